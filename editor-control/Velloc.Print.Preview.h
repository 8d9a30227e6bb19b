#pragma once

#include "Color.h"
#include "Timer.h"
#include "Velloc.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <cstdint>
#include <functional>

class TVellocPrint;

enum class TVellocPreviewScale : uint8_t
{
  pscWholePage,
  pscPageWidth,
  pscUserScaled
};

using TVellocPreviewPageEvent = std::function<void(QObject* ASender, int32_t APageNumber)>;

// Shows one page of a print component as it will print: a sheet on a darker
// surround, scaled to the whole page, the page width or a percentage, drawn
// by the print component through a mapping from printer to screen pixels.
class TVellocPrintPreview : public QAbstractScrollArea
{
  Q_OBJECT

public:
  explicit TVellocPrintPreview(QWidget* AParent = nullptr);
  ~TVellocPrintPreview() override;

  // Created and owned on first reading when none is set.
  TVellocPrint* EditorPrint();
  // Not owned; the reference clears itself when the component goes.
  void SetEditorPrint(TVellocPrint* AValue);

  // Single draws the sunken client edge.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle AValue);
  TColor Color() const { return FColor; }
  void SetColor(TColor AValue);
  TColor PageBackgroundColor() const { return FPageBackgroundColor; }
  void SetPageBackgroundColor(TColor AValue);
  TVellocPreviewScale ScaleMode() const { return FScaleMode; }
  void SetScaleMode(TVellocPreviewScale AValue);
  int32_t ScalePercent() const { return FScalePercent; }
  void SetScalePercent(int32_t AValue);
  bool ShowScrollHint() const { return FShowScrollHint; }
  void SetShowScrollHint(bool AValue) { FShowScrollHint = AValue; }

  int32_t PageCount();
  int32_t PageNumber() const { return FPageNumber; }

  void FirstPage();
  void LastPage();
  void NextPage();
  void PreviousPage();
  void UpdatePreview();
  void Print();

  // Layout state in screen pixels.
  QSize PageSize() const { return FPageSize; }
  QPoint ScrollPosition() const { return FScrollPosition; }
  QPoint VirtualOffset() const { return FVirtualOffset; }
  QSize VirtualSize() const { return FVirtualSize; }

  TVellocPreviewPageEvent OnPreviewPage;
  TNotifyEvent OnScaleChange;

protected:
  virtual void ScrollHorzTo(int32_t AX);
  virtual void ScrollVertTo(int32_t AY);
  virtual void SizeChanged();
  virtual void UpdateScrollbars();

  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;

private:
  void Paint();
  void HorizontalAction(int AAction);
  void VerticalAction(int AAction);
  void DoPreviewPage();
  void DoScaleChange();
  int32_t ClientWidth() const;
  int32_t ClientHeight() const;

  QPointer<TVellocPrint> FEditorPrint;
  TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
  TColor FColor = clAppWorkSpace;
  TColor FPageBackgroundColor = clWhite;
  TVellocPreviewScale FScaleMode = TVellocPreviewScale::pscUserScaled;
  int32_t FScalePercent = 100;
  bool FShowScrollHint = true;
  int32_t FPageNumber = 1;
  QSize FPageSize;
  QPoint FScrollPosition;
  QPoint FVirtualOffset;
  QSize FVirtualSize;
  int32_t FWheelAccumulator = 0;
  bool FUpdatingScrollbars = false;
};
