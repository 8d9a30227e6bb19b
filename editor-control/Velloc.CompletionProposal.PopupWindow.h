#pragma once

#include "Velloc.PopupWindow.h"
#include "Velloc.h"

#include <QImage>
#include <QList>
#include <functional>

class QScrollBar;

using TVellocValidateEvent = std::function<void(QObject* ASender, QChar AEndToken)>;

// The list of completion proposals under the caret. It filters its items by
// the typed prefix, is driven by the editor's keys through the editor's key
// handler chains, and inserts the chosen keyword or snippet.
class TVellocCompletionProposalPopupWindow : public TVellocPopupWindow
{
  Q_OBJECT

public:
  explicit TVellocCompletionProposalPopupWindow(TCustomVelloc* AOwner);
  ~TVellocCompletionProposalPopupWindow() override;

  void Assign(const TVellocCompletionProposal& ACompletionProposal);
  void Execute(const QString& ACurrentString, const QPoint& APoint, const TCompletionProposalOptions& AOptions);
  // The word before the caret.
  QString GetCurrentInput() const;
  void MouseWheel(TShiftState AShift, int32_t AWheelDelta);

  bool CodeInsight() const { return FCodeInsight; }
  void SetCodeInsight(bool AValue) { FCodeInsight = AValue; }
  const QString& CurrentString() const { return FCurrentString; }
  void SetCurrentString(const QString& AValue);
  TVellocCompletionProposalItems& Items() { return FItems; }
  TVellocLines* Lines() const { return FLines; }
  void SetLines(TVellocLines* AValue) { FLines = AValue; }
  bool ShowDescription() const { return FShowDescription; }
  void SetShowDescription(bool AValue) { FShowDescription = AValue; }
  int32_t TopLine() const { return FTopLine; }
  void SetTopLine(int32_t AValue);
  int32_t SelectedLine() const { return FSelectedLine; }
  bool ValueSet() const { return FValueSet; }
  TVellocValidateEvent OnValidate;
  std::function<void(QObject* ASender, QChar& AKey)> OnKeyPress;

  // The rows shown, as indexes into Items, in display order.
  const QList<int32_t>& ItemIndexArray() const { return FItemIndexArray; }
  int32_t ItemHeight() const { return FItemHeight; }
  QScrollBar* ScrollBar() const { return FScrollBar; }

  // The handlers in the editor's key chains.
  void EditorKeyDown(QObject* ASender, uint16_t& AKey, TShiftState AShift);
  void EditorKeyPress(QObject* ASender, QChar& AKey);

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;

private:
  int32_t VisibleLines() const;
  int32_t RowCount() const { return int32_t(FItemIndexArray.size()); }
  int32_t MaxTopLine() const;
  void MoveSelectedLine(int32_t ALineCount);
  void SetSelectedLine(int32_t AValue);
  void RemoveLastInputChar();
  void UpdateScrollBar();
  void PlaceScrollBar();
  void ApplyHeight();
  void Validate(QObject* ASender, QChar AEndToken);
  QFont ItemFont() const;
  void PaintRows(QPainter& ACanvas);

  TCustomVelloc* FEditor;
  QScrollBar* FScrollBar;
  QImage FBitmapBuffer;
  TColor FBorderColor = 8421504;
  int32_t FBorderWidth = 0;
  bool FCaseSensitive = false;
  bool FCodeInsight = false;
  TVellocCompletionProposal* FCompletionProposal;
  QString FCurrentString;
  bool FFiltered = false;
  int32_t FFormWidth = 0;
  int32_t FItemDescriptionWidth = 0;
  int32_t FItemHeight = 0;
  QList<int32_t> FItemIndexArray;
  TVellocCompletionProposalItems FItems;
  int32_t FItemWidth = 0;
  TVellocLines* FLines = nullptr;
  int32_t FMargin = 2;
  int32_t FSelectedLine = 0;
  bool FShowDescription = false;
  int32_t FTopLine = 0;
  bool FValueSet = false;
  bool FUpdatingScrollBar = false;
  // Above the caret line the list keeps its bottom there as rows go.
  bool FAboveCaret = false;
  int32_t FAnchorBottom = 0;
};
