/*
 * Draws a narrow strip beside two compared editors, one pixel row per line, marking differences in
 * the left and the right halves and outlining the rows of the lines currently visible; a click or
 * a drag on it moves both editors together. FTopLine, counted from 1, is the shared position:
 * SetTopLine clamps it against the left editor's line count, hands it to both editors and keeps a
 * Qt scroll bar, shown only when the lines do not all fit, in step. FScrollBarTopLine is the strip
 * line drawn in row 1, which PlaceStrip recomputes whenever the top line or the geometry changes.
 * Painting goes to an image the size of the client area, which is then copied to the widget, and
 * most actions do nothing without a left editor.
 */
#include "Velloc.Compare.ScrollBar.h"

#include "ErrorBoundary.h"
#include "Velloc.Colors.h"
#include "Velloc.Lines.h"
#include "Velloc.Scroll.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstdlib>

TVellocCompareScrollBar::TVellocCompareScrollBar(QWidget* AParent) : QFrame(AParent)
{
  // mouseMoveEvent turns a press into a drag only after the pointer has moved vertically by at
  // least this platform distance.
  FSystemMetricsCYDRAG = QApplication::startDragDistance();
  // The strip paints every pixel of itself from its own buffer.
  setAttribute(Qt::WA_OpaquePaintEvent);
  FScrollBar = new QScrollBar(Qt::Vertical, this);
  FScrollBar->hide();
  // The scroll bar's actions run through ScrollBarAction inside ProtectEvent.
  connect(FScrollBar, &QAbstractSlider::actionTriggered, this,
          [this](int AAction) { ProtectEvent([&] { ScrollBarAction(AAction); }); });
  ApplyBorderStyle();
}

TVellocCompareScrollBar::~TVellocCompareScrollBar() = default;

void TVellocCompareScrollBar::SetBorderStyle(TBorderStyle AValue)
{
  if (FBorderStyle == AValue)
    return;
  FBorderStyle = AValue;
  ApplyBorderStyle();
}

void TVellocCompareScrollBar::ApplyBorderStyle()
{
  if (FBorderStyle == TBorderStyle::bsSingle)
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  else
    setFrameStyle(QFrame::NoFrame);
  LayoutScrollBar();
}

void TVellocCompareScrollBar::SetBorderWidth(int32_t AValue)
{
  AValue = std::max(AValue, 0);
  if (FBorderWidth == AValue)
    return;
  FBorderWidth = AValue;
  LayoutScrollBar();
}

void TVellocCompareScrollBar::SetEditorLeft(TVelloc* AValue)
{
  FEditorLeft = AValue;
  Invalidate();
}

void TVellocCompareScrollBar::SetEditorRight(TVelloc* AValue)
{
  FEditorRight = AValue;
  Invalidate();
}

void TVellocCompareScrollBar::SetScrollBarVisible(bool AValue)
{
  if (FScrollBarVisible == AValue)
    return;
  FScrollBarVisible = AValue;
  UpdateScrollBars();
}

QRect TVellocCompareScrollBar::ClientRect() const
{
  // The client area is the contents less the border width on each side, less the scroll bar while
  // it is shown; when the border leaves no room, an empty rectangle at its top left is returned.
  QRect LRect = contentsRect().adjusted(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
  if (!FScrollBar->isHidden())
    LRect.setRight(FScrollBar->geometry().left() - 1);
  return LRect.isValid() ? LRect : QRect(LRect.topLeft(), QSize(0, 0));
}

void TVellocCompareScrollBar::LayoutScrollBar()
{
  const QRect LContents = contentsRect().adjusted(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
  // The bar takes its hinted width, capped at the width available, and is aligned to the right
  // edge.
  const int LWidth = std::min(FScrollBar->sizeHint().width(), std::max(LContents.width(), 0));
  FScrollBar->setGeometry(LContents.right() - LWidth + 1, LContents.top(), LWidth, std::max(LContents.height(), 0));
  PlaceStrip();
  update();
}

void TVellocCompareScrollBar::Invalidate()
{
  // Without a left editor there are no visible lines and FVisibleLines is 0.
  FVisibleLines = FEditorLeft ? FEditorLeft->VisibleLineCount() : 0;
  UpdateScrollBars();
  // The size, the line count or the visible lines may have changed since the
  // top line last did.
  PlaceStrip();
  update();
}

void TVellocCompareScrollBar::UpdateScrollBars()
{
  if (!FScrollBarVisible)
  {
    if (!FScrollBar->isHidden())
    {
      FScrollBar->hide();
      LayoutScrollBar();
    }
    return;
  }
  // The range runs over the possible top lines: 100 lines with 30 visible give 1 to 71. The signal
  // blocker keeps these settings from calling ScrollBarAction back.
  const int32_t LCount = FEditorLeft ? std::max(FEditorLeft->LineNumbersCount(), 1) : 1;
  // Qt's range is the top lines themselves, so no scaling is needed.
  {
    const QSignalBlocker LBlocker(FScrollBar);
    FScrollBar->setRange(1, std::max(LCount - FVisibleLines + 1, 1));
    FScrollBar->setPageStep(std::max(FVisibleLines, 1));
    FScrollBar->setSingleStep(1);
    FScrollBar->setValue(std::max(FTopLine, 1));
  }
  // When every line fits, the top line returns to 1 and the bar is hidden.
  if (FVisibleLines >= LCount)
    SetTopLine(1);
  FScrollBar->setEnabled(true);
  const bool LShow = FVisibleLines < LCount;
  // isHidden() equal to LShow means the visibility must change; the layout is redone so that
  // ClientRect follows.
  if (FScrollBar->isHidden() == LShow)
  {
    FScrollBar->setVisible(LShow);
    LayoutScrollBar();
  }
}

void TVellocCompareScrollBar::ScrollBarAction(int AAction)
{
  switch (AAction)
  {
  case QAbstractSlider::SliderSingleStepAdd: SetTopLine(FTopLine + 1); break;
  case QAbstractSlider::SliderSingleStepSub: SetTopLine(FTopLine - 1); break;
  case QAbstractSlider::SliderPageStepAdd: SetTopLine(FTopLine + FVisibleLines); break;
  case QAbstractSlider::SliderPageStepSub: SetTopLine(FTopLine - FVisibleLines); break;
  case QAbstractSlider::SliderMove: SetTopLine(FScrollBar->sliderPosition()); break;
  case QAbstractSlider::SliderToMinimum: SetTopLine(1); break;
  case QAbstractSlider::SliderToMaximum:
    // The last full screen, as far as the top line can go.
    if (FEditorLeft)
      SetTopLine(FEditorLeft->LineNumbersCount() - FVisibleLines + 1);
    break;
  default: break;
  }
  // The bar applies its own position after this; it must be ours.
  if (FScrollBarVisible)
  {
    const QSignalBlocker LBlocker(FScrollBar);
    FScrollBar->setValue(std::max(FTopLine, 1));
  }
}

int32_t TVellocCompareScrollBar::StripTopLineFor(int32_t ATopLine) const
{
  const int32_t LHeight = ClientRect().height();
  const int32_t LCount = FEditorLeft ? FEditorLeft->LineNumbersCount() : 0;
  // The top line counts from 1, the strip's lines from index 0 in row 1: at
  // the first top line the frame starts in row 1 over line 1, at the last
  // one the last line lies in the last row, and the frame slides in
  // proportion between.
  const int32_t LTopIndex = std::max(ATopLine, 1) - 1;
  const double LOffset =
      double(LHeight - 1 - FVisibleLines) * (double(LTopIndex) / double(std::max(LCount - FVisibleLines, 1)));
  const double LTop = double(LTopIndex) - std::trunc(std::abs(LOffset));
  return LTop <= 0 ? 0 : int32_t(std::min(LTop, double(LTopIndex)));
}

void TVellocCompareScrollBar::PlaceStrip()
{
  FScrollBarTopLine = StripTopLineFor(FTopLine);
}

void TVellocCompareScrollBar::SetEditorTopLine(TVelloc* AEditor, int32_t AValue)
{
  if (!AEditor)
    return;
  // While the flag is on the editor does not report the change back.
  TVellocScroll* LScroll = AEditor->Scroll();
  // The previous dragging state is restored after SetTopLine, also when it throws, as the catch
  // rethrows after restoring.
  const bool LDragging = LScroll->Dragging();
  LScroll->SetDragging(true);
  try
  {
    AEditor->SetTopLine(AValue);
  }
  catch (...)
  {
    LScroll->SetDragging(LDragging);
    throw;
  }
  LScroll->SetDragging(LDragging);
}

void TVellocCompareScrollBar::SetTopLine(int32_t AValue)
{
  // Without a left editor there is no line count to bound the value by.
  if (!FEditorLeft)
    return;
  // The bound is computed in 64 bits, and the lower limit of 1 applies last, so when all lines fit
  // any value becomes 1; with 100 lines and 30 visible, 90 becomes 71.
  const int64_t LMax = int64_t(FEditorLeft->LineNumbersCount()) - FVisibleLines + 1;
  const int32_t LValue = int32_t(std::max<int64_t>(std::min<int64_t>(AValue, LMax), 1));
  // An unchanged value returns early, which also ends the SetTopLine(1) call made from
  // UpdateScrollBars.
  if (LValue == FTopLine)
    return;
  FTopLine = LValue;
  PlaceStrip();
  SetEditorTopLine(FEditorLeft, LValue);
  SetEditorTopLine(FEditorRight, LValue);
  UpdateScrollBars();
  update();
}

bool TVellocCompareScrollBar::MarksShown() const
{
  // Marks are drawn only with both editors present and holding equal line counts, so that each
  // index means the same line on both sides.
  return FEditorLeft && FEditorRight && FEditorLeft->Lines()->Count() == FEditorRight->Lines()->Count();
}

int32_t TVellocCompareScrollBar::LineAtRow(int32_t AY) const
{
  // Row AY shows the line numbered FScrollBarTopLine + AY; row 0, rows past the client height and
  // rows beyond the last line give 0.
  if (!FEditorLeft || AY < 1 || AY >= ClientRect().height())
    return 0;
  const int64_t LLine = int64_t(FScrollBarTopLine) + AY;
  return LLine <= FEditorLeft->Lines()->Count() ? int32_t(LLine) : 0;
}

void TVellocCompareScrollBar::Paint()
{
  const QRect LClient = ClientRect();
  if (LClient.isEmpty())
  {
    FBuffer = QImage();
    return;
  }
  // The buffer is reallocated only when the client size changes.
  if (FBuffer.size() != LClient.size())
    FBuffer = QImage(LClient.size(), QImage::Format_RGB32);
  QPainter LPainter(&FBuffer);
  const bool LBothEditors = FEditorLeft && FEditorRight;
  // The editor's background is used only with both editors set; an invalid color falls back to the
  // palette's base color.
  QColor LBackground = ColorToQColor(LBothEditors ? FEditorLeft->Colors()->EditorBackground() : clWindow);
  if (!LBackground.isValid())
    LBackground = palette().base().color();
  LPainter.fillRect(FBuffer.rect(), LBackground);
  if (!MarksShown())
    return;

  using enum TVellocStringFlag;
  const TVellocLines* LLeft = FEditorLeft->Lines();
  const TVellocLines* LRight = FEditorRight->Lines();
  const int32_t LWidth = LClient.width();
  const int32_t LHeight = LClient.height();
  const int32_t LHalf = LWidth / 2;
  const QColor LVisibleColor = ColorToQColor(CVisibleMarkColor);
  const QColor LColor = ColorToQColor(CMarkColor);
  // Pixel row y shows the line of index FScrollBarTopLine + y - 1.
  const int64_t LFrameTop = int64_t(FTopLine) - FScrollBarTopLine;
  const int64_t LFrameBottom = LFrameTop + FVisibleLines;
  const int64_t LLast = std::min<int64_t>(int64_t(FScrollBarTopLine) + LHeight, int64_t(LLeft->Count()) - 1);
  for (int64_t LIndex = FScrollBarTopLine; LIndex <= LLast; ++LIndex)
  {
    const int32_t LY = int32_t(LIndex - FScrollBarTopLine + 1);
    if (LY >= LHeight)
      break;
    const TVellocStringFlags LLeftFlags = LLeft->GetFlags(int32_t(LIndex));
    const TVellocStringFlags LRightFlags = LRight->GetFlags(int32_t(LIndex));
    const QColor& LPen = LY >= LFrameTop && LY < LFrameBottom ? LVisibleColor : LColor;
    // The left half marks lines changed on the left or empty on the right, and the right half the
    // reverse; rows inside the frame use CVisibleMarkColor.
    if (LLeftFlags.Contains(sfModify) || LRightFlags.Contains(sfEmptyLine))
      LPainter.fillRect(0, LY, LHalf, 1, LPen);
    if (LLeftFlags.Contains(sfEmptyLine) || LRightFlags.Contains(sfModify))
      LPainter.fillRect(LHalf, LY, LWidth - LHalf, 1, LPen);
  }
  if (FVisibleLines > 0 && LFrameTop < LHeight && LFrameBottom > 0)
  {
    // A one-pixel outline around the rows of the visible lines, so that the
    // marks of the first and the last of them show: at the top of the text
    // its upper edge lies in row 0, above line 1.
    const QColor LFrame = palette().highlight().color();
    const int32_t LTop = int32_t(std::max<int64_t>(LFrameTop - 1, 0));
    const int32_t LBottom = int32_t(std::min<int64_t>(LFrameBottom, LHeight - 1));
    if (LFrameTop >= 1)
      LPainter.fillRect(0, LTop, LWidth, 1, LFrame);
    if (LFrameBottom <= LHeight - 1)
      LPainter.fillRect(0, LBottom, LWidth, 1, LFrame);
    LPainter.fillRect(0, LTop, 1, LBottom - LTop + 1, LFrame);
    LPainter.fillRect(LWidth - 1, LTop, 1, LBottom - LTop + 1, LFrame);
  }
}

void TVellocCompareScrollBar::paintEvent(QPaintEvent*)
{
  ProtectEvent(
      [&]
      {
        Paint();
        QPainter LPainter(this);
        const QRect LClient = ClientRect();
        // Everything outside the client area gets the window color, then the buffer is drawn, and
        // the frame goes on top last.
        for (const QRect& LRect : QRegion(rect()).subtracted(LClient))
          LPainter.fillRect(LRect, palette().window());
        if (!FBuffer.isNull())
          LPainter.drawImage(LClient.topLeft(), FBuffer);
        drawFrame(&LPainter);
      });
}

void TVellocCompareScrollBar::resizeEvent(QResizeEvent* AEvent)
{
  QFrame::resizeEvent(AEvent);
  ProtectEvent(
      [&]
      {
        LayoutScrollBar();
        Invalidate();
      });
}

void TVellocCompareScrollBar::ScrollToClick(int32_t AY)
{
  // The flag is set even without a left editor; mouseMoveEvent follows the mouse only while it is
  // set.
  FScrollBarClicked = true;
  if (!FEditorLeft)
    return;
  int32_t LTarget = std::max(AY + FScrollBarTopLine, 1);
  // A click inside the frame makes the clicked line the new top line; any other click first
  // centres that line.
  if (LTarget < FTopLine || LTarget > FTopLine + FVisibleLines)
  {
    // The clicked line comes to the middle of the editors; the top line
    // travels there in fifths of the way.
    LTarget -= FVisibleLines / 2;
    const int32_t LStep = (LTarget - FTopLine) / 5;
    while (std::abs(LTarget - FTopLine) > std::abs(LStep))
    {
      const int32_t LBefore = FTopLine;
      SetTopLine(FTopLine + LStep);
      Invalidate();
      if (FTopLine == LBefore)
        break;
    }
  }
  SetTopLine(LTarget);
  // FScrollBarOffsetY keeps the distance between the clicked line and the actual top line, and
  // DragScrollBar subtracts it from the mouse row.
  FScrollBarOffsetY = LTarget - FTopLine;
}

void TVellocCompareScrollBar::DragScrollBar(int32_t AY)
{
  if (!FEditorLeft)
    return;
  const int32_t LHeight = ClientRect().height();
  // LAbove is how many lines exceed the strip height. With 1000 lines, 200 rows and 40 visible
  // lines the scale is 800 / 160 = 5, so row 100 gives a strip top of 500 and a top line of 600.
  const int32_t LAbove = FEditorLeft->LineNumbersCount() - LHeight;
  int32_t LY = AY - FScrollBarOffsetY;
  if (LY < 1)
    LY = 0;
  // The mouse stands for the frame's top row: the strip line under it scales
  // so that the bottom of the drag reaches the last line.
  double LStripTop = std::trunc(double(LAbove) / double(std::max(LHeight - FVisibleLines, 1)) * LY);
  LStripTop = std::max(LStripTop, 0.0);
  if (LAbove > 0)
    LStripTop = std::min(LStripTop, double(LAbove));
  const int32_t LTopLine = int32_t(std::max<int64_t>(int64_t(LY) + int64_t(LStripTop), 1));
  if (LTopLine != FTopLine)
  {
    SetTopLine(LTopLine);
    PlaceStrip();
    repaint();
  }
}

void TVellocCompareScrollBar::mousePressEvent(QMouseEvent* AEvent)
{
  bool LHandled = false;
  ProtectEvent(
      [&]
      {
        const QRect LClient = ClientRect();
        const QPoint LPoint = AEvent->position().toPoint() - LClient.topLeft();
        if (AEvent->button() == Qt::LeftButton)
          FMouseDownY = LPoint.y();
        // Any button starts a click scroll while no drag is in progress, though only the left
        // button records the start row for a drag.
        if (!FScrollBarDragging && LPoint.x() >= 0 && LPoint.x() < LClient.width())
        {
          ScrollToClick(LPoint.y());
          Invalidate();
          LHandled = true;
        }
      });
  if (LHandled)
    AEvent->accept();
  else
    QFrame::mousePressEvent(AEvent);
}

void TVellocCompareScrollBar::mouseMoveEvent(QMouseEvent* AEvent)
{
  // Moves are followed only after a press on the strip; a drag begins once the left button has
  // moved the drag distance, and each later move repaints both editors.
  if (!FScrollBarClicked)
  {
    QFrame::mouseMoveEvent(AEvent);
    return;
  }
  ProtectEvent(
      [&]
      {
        const int32_t LY = AEvent->position().toPoint().y() - ClientRect().top();
        if (FScrollBarDragging)
        {
          DragScrollBar(LY);
          if (FEditorLeft)
            FEditorLeft->Invalidate();
          if (FEditorRight)
            FEditorRight->Invalidate();
        }
        else if (AEvent->buttons().testFlag(Qt::LeftButton) && std::abs(LY - FMouseDownY) >= FSystemMetricsCYDRAG)
          FScrollBarDragging = true;
      });
  AEvent->accept();
}

void TVellocCompareScrollBar::mouseReleaseEvent(QMouseEvent* AEvent)
{
  // Releasing ends both the click and the drag, so the next move goes to QFrame again.
  FScrollBarClicked = false;
  FScrollBarDragging = false;
  QFrame::mouseReleaseEvent(AEvent);
}
