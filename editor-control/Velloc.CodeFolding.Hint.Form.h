#pragma once

#include "Color.h"
#include "Velloc.PopupWindow.h"

#include <QChar>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class TCustomVelloc;
class TFont;

// The hidden lines of a collapsed range, shown while the mouse rests on the
// range's collapsed-text mark. Owned by its editor, which keeps the keyboard:
// a key that still reaches the window runs as the editor's command.
class TVellocCodeFoldingHintForm : public TVellocPopupWindow
{
  Q_OBJECT

public:
  explicit TVellocCodeFoldingHintForm(TCustomVelloc* AOwner);
  ~TVellocCodeFoldingHintForm() override;

  // Sizes the window to its items and shows it at the screen point, moved to
  // stay on the screen: left from the right edge, above the line at the bottom.
  void Execute(int32_t X, int32_t Y);

  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor AValue);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor AValue);
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont& AValue);
  int32_t FormWidth() const { return FFormWidth; }
  void SetFormWidth(int32_t AValue) { FFormWidth = AValue; }
  int32_t ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int32_t AValue);
  QStringList& ItemList() { return FItemList; }
  const QStringList& ItemList() const { return FItemList; }
  void SetItemList(const QStringList& AValue) { FItemList = AValue; }
  int32_t Margin() const { return FMargin; }
  void SetMargin(int32_t AValue) { FMargin = AValue; }
  int32_t VisibleLines() const { return FVisibleLines; }
  void SetVisibleLines(int32_t AValue) { FVisibleLines = AValue; }

  // The text height of "X" in Font, and the row height in use.
  int32_t FontHeight() const { return FFontHeight; }
  int32_t EffectiveItemHeight() const { return FEffectiveItemHeight; }
  // Where item AIndex is written, in the window's pixels.
  QPoint ItemPosition(int32_t AIndex) const;
  const QImage& BufferBitmap() const { return FBufferBitmap; }

  std::function<void(QObject* ASender, QChar& AKey)> OnKeyPress;

protected:
  bool event(QEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  // Tab is a key for the editor, not a focus move.
  bool focusNextPrevChild(bool ANext) override;

private:
  void CalculateHeights();
  void ResizeBuffer();
  void FontChanged(QObject* ASender);

  TCustomVelloc* FEditor;
  TColor FBackgroundColor = clWindow;
  QImage FBufferBitmap;
  TColor FBorderColor = clBtnFace;
  int32_t FEffectiveItemHeight = 0;
  std::unique_ptr<TFont> FFont;
  int32_t FFontHeight = 0;
  int32_t FFormWidth = 0;
  int32_t FHeightBuffer = 0;
  int32_t FItemHeight = 0;
  QStringList FItemList;
  int32_t FMargin = 2;
  int32_t FVisibleLines = 0;
};
