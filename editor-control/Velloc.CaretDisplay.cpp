// The caret on screen: Qt has no system caret, so the control draws its own
// into the paint buffer where UpdateCaret placed it, blinking by a timer.

#include "Velloc.h"
#include "Velloc.Caret.MultiEdit.h"
#include "Velloc.Caret.NonBlinking.h"
#include "Velloc.Caret.Offsets.h"
#include "Velloc.Caret.Styles.h"
#include "Velloc.Caret.h"
#include "Velloc.Colors.h"
#include "Velloc.Fonts.h"

#include "ErrorBoundary.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>

namespace
{

// Where a caret shape sits inside one character cell: its width and height in pixels, its top
// offset from the row top, and the x at which PaintCaretBlock draws the cell's character.
struct TCaretCell
{
  int32_t Width;
  int32_t Height;
  int32_t Top;
  int32_t CharX;
};

// The cell of a caret style within a row of height H and cell width W.
TCaretCell CaretCell(TVellocCaretStyle AStyle, int32_t W, int32_t H)
{
  using enum TVellocCaretStyle;
  // Example with W = 8 and H = 16: csHalfBlock gives an 8×8 strip at top 8 (the lower half), and
  // csThinHorizontalLine gives an 8×1 strip at top 15.
  switch (AStyle)
  {
  case csVerticalLine: return {2, H, 0, 1};
  case csThinVerticalLine: return {1, H, 0, 1};
  case csHorizontalLine: return {W, 2, H - 2, 0};
  case csThinHorizontalLine: return {W, 1, H - 1, 0};
  case csHalfBlock: return {W, H / 2, H / 2, 0};
  case csBlock: break;
  }
  // csBlock, and any value outside the enum, fill the whole cell.
  return {W, H, 0, 0};
}

} // namespace

// Recomputes the caret's size from the current mode's shape and hides the caret. It then shows the
// caret again when the control has focus or ShowAlways is set.
void TCustomVelloc::ResetCaret()
{
  // While extra carets exist the painter draws them, so the single caret is left alone.
  if (FDestroying || (FMultiEdit.Carets && !FMultiEdit.Carets->isEmpty()))
    return;
  const TVellocCaretStyle LStyle =
      FOvertypeMode == TVellocOvertypeMode::omInsert ? FCaret->Styles()->Insert() : FCaret->Styles()->Overwrite();
  // Both sizes are raised to at least 1, so a zero character width or line height still gives a
  // non-empty cell.
  const TCaretCell LCell = CaretCell(LStyle, std::max(CharWidth(), 1), std::max(LineHeight(), 1));
  // The y holds the configured top offset plus the shape's top within the row; CaretRect uses only
  // this y.
  FCaretHelper.Offset = QPoint(FCaret->Offsets()->Left(), FCaret->Offsets()->Top() + LCell.Top);
  FCaretHelper.Size = QSize(LCell.Width, LCell.Height);
  // Taken while Created still holds its former value, so a caret that was showing gets its area
  // repainted.
  const QRect LOld = CaretRect();
  // Clearing the flag lets ShowCaretIfNeeded, called below, pass its guard and start the blink
  // again.
  FState.Flags.Exclude(TVellocStateFlag::sfCaretVisible);
  FCaretHelper.Created = hasFocus() || FCaretHelper.ShowAlways;
  if (FCaretHelper.BlinkTimer)
    FCaretHelper.BlinkTimer->SetEnabled(false);
  if (!LOld.isEmpty())
    viewport()->update(LOld);
  if (!FCaretHelper.Created)
    return;
  UpdateCaret();
  ShowCaretIfNeeded();
}

void TCustomVelloc::ShowCaretIfNeeded()
{
  // Returns at once when the caret is already visible, so repeated calls neither restart the timer
  // nor repaint.
  if (FDestroying || !FCaretHelper.Created || !FCaret->Visible() || FCaret->NonBlinking()->Active() ||
      FState.Flags.Contains(TVellocStateFlag::sfCaretVisible))
    return;
  FState.Flags.Include(TVellocStateFlag::sfCaretVisible);
  FCaretHelper.BlinkOn = true;
  // The flash time is a whole on-and-off cycle; none means a steady caret.
  const int LFlashTime = QGuiApplication::styleHints()->cursorFlashTime();
  if (!FCaretHelper.BlinkTimer)
  {
    // Created once and reused afterwards; each tick runs CaretBlinkTimerTick inside ProtectEvent.
    FCaretHelper.BlinkTimer = std::make_unique<TVellocTimer>(this);
    FCaretHelper.BlinkTimer->SetEnabled(false);
    FCaretHelper.BlinkTimer->SetOnTimer([this](QObject*) { ProtectEvent([this] { CaretBlinkTimerTick(); }); });
  }
  // Each toggle takes half the flash time: 1000 ms gives a 500 ms interval. The max with 1 keeps
  // the interval positive for a flash time of 0 or 1.
  FCaretHelper.BlinkTimer->SetInterval(std::max(LFlashTime / 2, 1));
  // With a flash time of zero or less the timer stays off, and BlinkOn stays true, so the caret
  // stays drawn.
  FCaretHelper.BlinkTimer->SetEnabled(LFlashTime > 0);
  const QRect LRect = CaretRect();
  if (!LRect.isEmpty())
    viewport()->update(LRect);
}

void TCustomVelloc::HideCaretIfShown()
{
  // Only clears the visible flag and stops the timer. Created is left as it was, so
  // ShowCaretIfNeeded can show the caret again later.
  if (!FState.Flags.Contains(TVellocStateFlag::sfCaretVisible))
    return;
  FState.Flags.Exclude(TVellocStateFlag::sfCaretVisible);
  if (FCaretHelper.BlinkTimer)
    FCaretHelper.BlinkTimer->SetEnabled(false);
  const QRect LRect = CaretRect();
  // The viewport is not touched while the control is being destroyed.
  if (!LRect.isEmpty() && !FDestroying)
    viewport()->update(LRect);
}

void TCustomVelloc::SetOvertypeMode(TVellocOvertypeMode AValue)
{
  if (FOvertypeMode == AValue)
    return;
  // The mode decides between the insert shape and the overwrite shape, so the caret is rebuilt.
  FOvertypeMode = AValue;
  ResetCaret();
  ShowCaretIfNeeded();
}

void TCustomVelloc::SetAlwaysShowCaret(bool AValue)
{
  if (FCaretHelper.ShowAlways == AValue)
    return;
  FCaretHelper.ShowAlways = AValue;
  // While the control has focus, only the flag changes and the caret is left as it is.
  if (FDestroying || hasFocus())
    return;
  if (AValue)
    ResetCaret();
  else
  {
    HideCaretIfShown();
    // With Created cleared, CaretRect returns an empty rect and CaretDrawn returns false until the
    // next ResetCaret.
    FCaretHelper.Created = false;
  }
}

// Example: offsets (2, 3) and a shape top of 14 give an Offset y of 17. A row at y 100 gives
// FCaretPoint y 103, so the rect top is 103 + 17 − 3 = 117, which is the row y plus the top offset
// plus the shape top.
QRect TCustomVelloc::CaretRect() const
{
  if (!FCaretHelper.Created)
    return QRect();
  // The caret point holds the offsets already; the style adds its top.
  return QRect(FCaretPoint + QPoint(0, FCaretHelper.Offset.y() - FCaret->Offsets()->Top()), FCaretHelper.Size);
}

bool TCustomVelloc::CaretDrawn() const
{
  // True only when every condition for the blinking caret holds, including the current blink
  // phase; it is false while extra carets exist, because PaintCarets draws those.
  return FCaretHelper.Created && FCaretHelper.BlinkOn && FCaretShown &&
         FState.Flags.Contains(TVellocStateFlag::sfCaretVisible) && FCaret->Visible() &&
         !FCaret->NonBlinking()->Active() && !(FMultiEdit.Carets && !FMultiEdit.Carets->isEmpty());
}

void TCustomVelloc::CaretBlinkTimerTick()
{
  // A tick that arrives while the control goes away, or after the caret was
  // hidden, has nothing to draw.
  if (FDestroying || !FCaret || !FState.Flags.Contains(TVellocStateFlag::sfCaretVisible))
    return;
  // Each tick flips the phase; the area is repainted only while the caret lies inside the text
  // area.
  FCaretHelper.BlinkOn = !FCaretHelper.BlinkOn;
  const QRect LRect = CaretRect();
  if (!LRect.isEmpty() && FCaretShown)
    viewport()->update(LRect);
}

void TCustomVelloc::PaintCaretOverlays()
{
  // Paints all caret marks for a frame, in order: solid cells for a steady caret or for extra
  // carets, the drag position, the multi-edit position, and last the blinking caret.
  const bool LMultiCarets = FMultiEdit.Carets && !FMultiEdit.Carets->isEmpty();
  // MultiCaretTimerTick flips FMultiEdit.Draw, so extra carets blink by being painted on alternate
  // frames.
  if (FCaret->NonBlinking()->Active() || (LMultiCarets && FMultiEdit.Draw))
    PaintCarets();
  if (FState.Flags.Contains(TVellocStateFlag::sfDragging))
    PaintCaretBlock(FViewPosition);
  if (!FCompletionProposalPopupWindow && FCaret->MultiEdit()->Active() && FMultiEdit.Position.Row != -1)
    PaintCaretBlock(FMultiEdit.Position);
  // Extra carets, a steady caret, or a caret that was never created leave nothing more to draw.
  if (LMultiCarets || FCaret->NonBlinking()->Active() || !FCaretHelper.Created)
    return;
  // The caret as the frame shows it, then drawn inverting what lies under it.
  UpdateCaret();
  if (!CaretDrawn() || !FCanvas)
    return;
  FCanvas->save();
  // Difference mode with white inverts the pixels underneath, so the caret shows on any
  // background.
  FCanvas->setCompositionMode(QPainter::CompositionMode_Difference);
  FCanvas->fillRect(CaretRect(), Qt::white);
  FCanvas->restore();
}

void TCustomVelloc::PaintCarets()
{
  // Nothing is drawn while a selection exists.
  if (SelectionAvailable())
    return;
  if (FMultiEdit.Carets && !FMultiEdit.Carets->isEmpty())
  {
    // The range is inclusive, so it covers VisibleCount + 1 rows: TopLine 10 and VisibleCount 20
    // draw carets on rows 10 to 30.
    const int32_t LLast = FLineNumbers.TopLine + FLineNumbers.VisibleCount;
    for (const TVellocViewPosition& LCaret : std::as_const(*FMultiEdit.Carets))
      if (LCaret.Row >= FLineNumbers.TopLine && LCaret.Row <= LLast)
        PaintCaretBlock(LCaret);
  }
  else
    PaintCaretBlock(FViewPosition);
}

// Draws one steady caret. It paints a full cell image in the background color with the character
// under the caret in the foreground color, then copies only the shape's strip of that image onto
// the canvas.
void TCustomVelloc::PaintCaretBlock(const TVellocViewPosition& AViewPosition)
{
  if (!FCanvas)
    return;
  const QPoint LPoint = ViewPositionToPixels(AViewPosition);
  // The multi-edit colors and style apply when extra carets exist or a multi-edit position is set;
  // otherwise the non-blinking colors and the current mode's shape apply.
  const bool LMultiEdit = (FMultiEdit.Carets && !FMultiEdit.Carets->isEmpty()) || FMultiEdit.Position.Row != -1;
  TColor LForeground;
  TColor LBackground;
  TVellocCaretStyle LStyle;
  if (LMultiEdit)
  {
    LForeground = FColors->CaretMultiEditForeground();
    LBackground = FColors->CaretMultiEditBackground();
    LStyle = FCaret->MultiEdit()->Style();
  }
  else
  {
    LForeground = FColors->CaretNonBlinkingForeground();
    LBackground = FColors->CaretNonBlinkingBackground();
    LStyle =
        FOvertypeMode == TVellocOvertypeMode::omInsert ? FCaret->Styles()->Insert() : FCaret->Styles()->Overwrite();
  }
  const int32_t H = std::max(LineHeight(), 1);
  const int32_t W = std::max(CharWidth(), 1);
  const TCaretCell LCell = CaretCell(LStyle, W, H);
  int32_t X = LPoint.x();
  using enum TVellocCaretStyle;
  // The block-like shapes move one pixel right, as ComputeCaretPoint does for the blinking caret.
  if (LStyle == csHorizontalLine || LStyle == csThinHorizontalLine || LStyle == csHalfBlock || LStyle == csBlock)
    ++X;

  QImage LCellImage(W, H, QImage::Format_ARGB32_Premultiplied);
  LCellImage.fill(ColorToQColor(LBackground));
  // The character shown in the cell, through the row map, so that folded
  // and wrapped rows and tabs before it show their own character.
  const TVellocTextPosition LText = ViewToTextPosition(AViewPosition);
  // Char is 1-based. A position past the line end, or a tab, leaves only the background in the
  // cell.
  if (LText.Line >= 0 && LText.Line < FLines->Count())
  {
    const QString& LLine = FLines->GetTextLines(LText.Line);
    if (LText.Char >= 1 && LText.Char <= LLine.size() && LLine.at(LText.Char - 1) != u'\t')
    {
      QPainter LCellPainter(&LCellImage);
      QFont LFont = FFonts->Text()->ToQFont();
      LCellPainter.setFont(LFont);
      LCellPainter.setPen(ColorToQColor(LForeground));
      const QFontMetrics LMetrics(LFont);
      // The baseline is placed at the font's ascent from the cell top, and x is the shape's CharX.
      LCellPainter.drawText(LCell.CharX, LMetrics.ascent(), QString(LLine.at(LText.Char - 1)));
    }
  }
  const QPoint LTarget(X + FCaret->Offsets()->Left(), LPoint.y() + FCaret->Offsets()->Top() + LCell.Top);
  // Only the strip (0, Top, Width, Height) of the image is copied. For csHalfBlock with H = 16,
  // image rows 8 to 15 land 8 pixels below the row top plus the offset.
  FCanvas->drawImage(LTarget, LCellImage, QRect(0, LCell.Top, LCell.Width, LCell.Height));
}

void TCustomVelloc::RemoveMultipleCarets()
{
  // Drops the extra carets, their timer and their selection starts, then rebuilds the single caret
  // and repaints.
  FMultiEdit.SelectionAvailable = false;
  if (FMultiEdit.Carets)
  {
    FMultiEdit.Timer.reset();
    FMultiEdit.Carets.reset();
    FMultiCaretSelectionStarts.clear();
  }
  FMultiEdit.Draw = false;
  // The carets are reset first because ResetCaret returns at once while any remain.
  ResetCaret();
  UpdateCaret();
  Invalidate();
}
