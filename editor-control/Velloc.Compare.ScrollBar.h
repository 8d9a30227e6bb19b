#pragma once

#include "Velloc.h"

#include <QFrame>
#include <QImage>
#include <QPointer>
#include <cstdint>

class QScrollBar;

// The overview strip between the two editors of a file comparison: one pixel
// row per line of the aligned texts, the differing lines marked on the side
// that has them, the part the editors show framed. A click or a drag scrolls
// both editors together.
//
// Both editors must hold the same number of lines, flagged sfModify where a
// line differs and sfEmptyLine where a filler stands opposite a line that only
// the other side has. The editors are not owned.
class TVellocCompareScrollBar : public QFrame
{
  Q_OBJECT

public:
  // Mark colours, red in the lowest byte.
  static constexpr TColor CVisibleMarkColor = 0x6B6BFF;
  static constexpr TColor CMarkColor = 0xE6E6FC;

  explicit TVellocCompareScrollBar(QWidget* AParent = nullptr);
  ~TVellocCompareScrollBar() override;

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle AValue);
  int32_t BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int32_t AValue);
  TVelloc* EditorLeft() const { return FEditorLeft; }
  void SetEditorLeft(TVelloc* AValue);
  TVelloc* EditorRight() const { return FEditorRight; }
  void SetEditorRight(TVelloc* AValue);
  bool ScrollBarVisible() const { return FScrollBarVisible; }
  void SetScrollBarVisible(bool AValue);
  // The first visible line of both editors, from 1; 0 until it is first set.
  int32_t TopLine() const { return FTopLine; }
  void SetTopLine(int32_t AValue);

  // Takes the left editor's visible line count again, updates the own bar
  // and repaints.
  virtual void Invalidate();
  void UpdateScrollBars();

  // The strip's own vertical bar; hidden unless ScrollBarVisible.
  QScrollBar* ScrollBar() const { return FScrollBar; }
  // Where the strip paints, in widget coordinates: inside the border, the
  // border width and the own bar.
  QRect ClientRect() const;
  // The 0-based index of the line in pixel row 1 of the strip.
  int32_t ScrollBarTopLine() const { return FScrollBarTopLine; }
  // The left editor's visible line count as last taken.
  int32_t VisibleLines() const { return FVisibleLines; }
  // The line (from 1) that pixel row AY of the client area shows; 0 for none.
  int32_t LineAtRow(int32_t AY) const;
  // Marks and frame are painted only over two editors of equal line count.
  bool MarksShown() const;
  bool ScrollBarClicked() const { return FScrollBarClicked; }
  bool ScrollBarDragging() const { return FScrollBarDragging; }

protected:
  // Paints the client area into the off-screen buffer.
  void Paint();
  void ScrollToClick(int32_t AY);
  void DragScrollBar(int32_t AY);

  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

private:
  void ApplyBorderStyle();
  void LayoutScrollBar();
  // Places the strip's window for the current top line.
  void PlaceStrip();
  // The line index the strip would show in pixel row 1 for top line ATopLine.
  int32_t StripTopLineFor(int32_t ATopLine) const;
  void ScrollBarAction(int AAction);
  void SetEditorTopLine(TVelloc* AEditor, int32_t AValue);

  TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
  QPointer<TVelloc> FEditorLeft;
  QPointer<TVelloc> FEditorRight;
  int32_t FMouseDownY = 0;
  bool FScrollBarClicked = false;
  bool FScrollBarDragging = false;
  int32_t FScrollBarOffsetY = 0;
  int32_t FScrollBarTopLine = 0;
  bool FScrollBarVisible = false;
  int32_t FSystemMetricsCYDRAG = 0;
  int32_t FTopLine = 0;
  int32_t FVisibleLines = 0;

  int32_t FBorderWidth = 0;
  QScrollBar* FScrollBar = nullptr;
  QImage FBuffer;
};
