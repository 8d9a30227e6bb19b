/*
 * Keeps the editor's layout, scroll bars, caret and selection in step with its settings and its
 * text. A size or font change recomputes the page width, the visible row count and the minimap
 * metrics, then calls UpdateScrollBars. UpdateScrollBars drives ApplyScrollBars, which writes
 * ranges to Qt's bars only when the position or maximum differs from the Last* values in
 * FScrollHelper; setting those values to -1 forces the next write. Bar signals pass through
 * ScrollBarAction into DoHorizontalScroll or DoVerticalScroll, which land in
 * SetHorizontalScrollPosition or SetTopLine. Caret moves run under a paint lock and are released
 * even when an exception is thrown.
 */
#include "Velloc.h"
#include "Velloc.ActiveLine.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Fonts.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Minimap.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Ruler.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.Map.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.SpecialChars.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Tabs.h"
#include "Velloc.Undo.h"
#include "Velloc.UnknownChars.h"
#include "Velloc.WordWrap.h"

#include "ErrorBoundary.h"

#include <QScrollBar>
#include <QSignalBlocker>

// ---------------------------------------------------------------------------
// Layout.

void TCustomVelloc::GetMinimapLeftRight()
{
  // Places the minimap at the client's right or left edge, then moves it left by the search map's
  // width when that map sits on the right. For example, with client 800, minimap 100 and search
  // map 10: Left 690, Right 790.
  if (FMinimap->Align() == TVellocMinimapAlign::maRight)
  {
    FMinimapHelper.Left = ClientWidth() - FMinimap->GetWidth();
    FMinimapHelper.Right = ClientWidth();
  }
  else
  {
    FMinimapHelper.Left = 0;
    FMinimapHelper.Right = FMinimap->GetWidth();
  }
  if (FSearch->Map()->Align() == TVellocSearchMapAlign::saRight)
  {
    FMinimapHelper.Left -= FSearch->Map()->GetWidth();
    FMinimapHelper.Right -= FSearch->Map()->GetWidth();
  }
}

int32_t TCustomVelloc::MinimapTopLineFor(int32_t ATopLine) const
{
  // Moves the minimap's top more slowly than the text's top, so that its window reaches the
  // document's end together with the text. For example, with 1000 rows, 40 visible and a minimap
  // showing 200: top 481 gives a shift of 160*481/960, which truncates to 80, so the result is
  // 401. Top 1 gives 1.
  const int32_t LCount = qMax(FLineNumbers.Count, 1);
  const int32_t LVisible = FLineNumbers.VisibleCount;
  const double LShift = double(FMinimap->VisibleLineCount() - LVisible) * ATopLine / qMax(LCount - LVisible, 1);
  return qMax(ATopLine - qAbs(int32_t(LShift)), 1);
}

void TCustomVelloc::SizeOrFontChanged(bool AFontChanged)
{
  // Nothing is measured without a highlighter, a shown and allocated widget, a nonzero character
  // width and CanChangeSize.
  if (!FHighlighter || FHighlighter->Loading() || isHidden() || !HandleAllocated() || FPaintHelper->CharWidth() == 0 ||
      !FState.CanChangeSize)
    return;

  // CharHeight below must measure the text font.
  FPaintHelper->SetBaseFont(FFonts->Text());
  const int32_t LWidth = CalculatePageWidth();
  // A floor of 1 keeps the division from failing. For example, a height of 16 plus spacing 2 gives
  // 18; a client 500 high then holds 27 rows, or 26 with the ruler shown.
  const int32_t LLineHeight = qMax(FPaintHelper->CharHeight() + FLineSpacing, 1);
  int32_t LVisibleLines = ClientHeight() / LLineHeight;
  if (FRuler->Visible() && !FSimpleMode)
    --LVisibleLines;
  LVisibleLines = qMax(LVisibleLines, 0);

  // When the highlighter has not changed, the width and row count are unchanged and the font is
  // the same, the layout stays as it is.
  if (!FHighlighter->Changed() && LWidth == FScrollHelper.PageWidth && LVisibleLines == FLineNumbers.VisibleCount &&
      !AFontChanged)
    return;

  GetMinimapLeftRight();
  FItalic.OffsetCache.fill(0);
  const bool LWidthChanged = LWidth != FScrollHelper.PageWidth;
  FScrollHelper.PageWidth = LWidth;
  FLineNumbers.VisibleCount = LVisibleLines;

  if (FMinimap->Visible())
  {
    // The minimap is measured in its own font, and the text font is restored after it.
    FPaintHelper->SetBaseFont(FFonts->Minimap());
    // A 1-pt minimap font may measure one pixel: never divide by zero.
    FMinimap->SetCharHeight(qMax(FPaintHelper->CharHeight() - 1, 1));
    // For example, a client 500 high with a minimap row height of 3 shows 166 minimap rows.
    FMinimap->SetVisibleLineCount(ClientHeight() / FMinimap->CharHeight());
    FMinimap->SetTopLine(MinimapTopLineFor(FLineNumbers.TopLine));
    FPaintHelper->SetBaseFont(FFonts->Text());
  }

  // Another font measures the text anew: its wrapped rows change with it.
  if ((LWidthChanged || AFontChanged) && FWordWrap->Active())
  {
    // The caret is kept by its text position while the wrapped rows are rebuilt, then mapped back
    // to a view position.
    const TVellocTextPosition LCaret = ViewToTextPosition(FViewPosition);
    CreateLineNumbersCache(true);
    FViewPosition = TextToViewPosition(LCaret);
  }

  if (AFontChanged)
  {
    if (FLeftMargin->LineNumbers()->Visible())
      LeftMarginChanged(FLeftMargin.get());
    FState.Flags.Exclude(TVellocStateFlag::sfCaretChanged);
  }

  if (FCodeFolding->Options().Contains(TVellocCodeFoldingOption::cfoAutoWidth))
  {
    // The folding column follows the row height, rounded down to an even number: 17 becomes 16.
    int32_t LFoldingWidth = FPaintHelper->CharHeight();
    if (LFoldingWidth % 2 == 1)
      --LFoldingWidth;
    FCodeFolding->SetWidth(LFoldingWidth);
  }
  if (FCodeFolding->Options().Contains(TVellocCodeFoldingOption::cfoAutoPadding))
    FCodeFolding->SetPadding(2);

  DoLeftMarginAutoSize();
  // Both last positions are reset so that ApplyScrollBars writes new ranges to both bars.
  FScrollHelper.LastHorizontalPosition = -1;
  FScrollHelper.LastVerticalPosition = -1;
  UpdateScrollBars();
}

void TCustomVelloc::DoLeftMarginAutoSize()
{
  // Only an autosizing margin with a layout parent is measured. FLeftMarginWidth is refreshed at
  // the end in either case.
  if (HasLayoutParent() && FLeftMargin->Autosize())
  {
    // The flag is cleared on both the normal and the exceptional exit, so it is never left set.
    FLeftMarginAutoSizing = true;
    try
    {
      if (FLeftMargin->LineNumbers()->Visible())
        FLeftMargin->AutosizeDigitCount(FLines->Count());
      // The line numbers are measured in their own font, and the text font is put back before the
      // page width is computed.
      FPaintHelper->SetBaseFont(FFonts->LineNumbers());
      FLeftMarginCharWidth = FPaintHelper->CharWidth();
      const int32_t LWidth = FLeftMargin->RealLeftMarginWidth(FLeftMarginCharWidth);
      FPaintHelper->SetBaseFont(FFonts->Text());
      if (LWidth != FLeftMargin->Width())
      {
        // Set without running the margin's own change handler.
        FLeftMargin->SetWidth(LWidth);
        FLeftMarginWidth = GetLeftMarginWidth();
        FScrollHelper.PageWidth = CalculatePageWidth();
        // Wrapped rows depend on the page width, so their cache must be rebuilt.
        if (HandleAllocated() && FWordWrap->Active())
        {
          FLineNumbers.ResetCache = true;
          UpdateScrollBars();
        }
      }
    }
    catch (...)
    {
      FLeftMarginAutoSizing = false;
      throw;
    }
    FLeftMarginAutoSizing = false;
  }
  // This runs whether or not autosizing happened.
  FLeftMarginWidth = GetLeftMarginWidth();
}

// ---------------------------------------------------------------------------
// Scroll bars. Qt's bars take the range of the first visible item: a bar with
// page P over N items runs from 0 to N - P.

void TCustomVelloc::UpdateScrollBars()
{
  // Nothing is updated without a handle, while painting is locked, while lines stream in, while
  // the highlighter loads, or during a scroll drag unless the minimap option lets the drag move
  // the bar.
  if (!HandleAllocated() || FPaintLock > 0 || FLines->Streaming() || FHighlighter->Loading() ||
      (FScroll->Dragging() && !FMinimap->Options().Contains(TVellocMinimapOption::moMinimapDragsScrollBar)))
    return;
  if (FUpdatingScrollBars)
  {
    // Showing or hiding a bar resizes the view, which asks again.
    FScrollBarsOwed = true;
    return;
  }
  // The row count must be current before ApplyScrollBars reads it.
  CreateLineNumbersCache(false);
  FUpdatingScrollBars = true;
  // A request made during a pass sets FScrollBarsOwed, and the bars are applied again with forced
  // writes. There are at most three passes; any request still owed after the third is dropped.
  for (int LPass = 0; LPass < 3; ++LPass)
  {
    FScrollBarsOwed = false;
    ApplyScrollBars();
    if (!FScrollBarsOwed)
      break;
    FScrollHelper.LastHorizontalPosition = -1;
    FScrollHelper.LastVerticalPosition = -1;
  }
  FScrollBarsOwed = false;
  FUpdatingScrollBars = false;
}

void TCustomVelloc::ApplyScrollBars()
{
  using enum TVellocScrollOption;
  QScrollBar* LHorizontal = horizontalScrollBar();
  QScrollBar* LVertical = verticalScrollBar();
  // An empty line list hides both bars and leaves the positions as they are.
  if (FLines->Count() == 0)
  {
    SetScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
    SetScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
    return;
  }
  const TScrollStyle LBars = FScroll->Bars();

  if (FWordWrap->Active())
  {
    // Wrapped text never scrolls sideways.
    FScrollHelper.HorizontalPosition = 0;
    FScrollHelper.HorizontalVisible = false;
    SetScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
  }
  else
  {
    const int32_t LPageWidth = FScrollHelper.PageWidth;
    // The maximum is one below GetHorizontalScrollMax and never negative.
    const int32_t LMax = qMax(GetHorizontalScrollMax() - 1, 0);
    FScrollHelper.HorizontalScrollMax = LMax;
    // A view scrolled past a line that went back to the new end, so that
    // the bar's arrows move it again.
    FScrollHelper.HorizontalPosition = qMin(FScrollHelper.HorizontalPosition, LMax);
    const int32_t LPosition = FScrollHelper.HorizontalPosition;
    // The bar is touched only when the position or the maximum differs from the last values
    // written.
    if (LPosition != FScrollHelper.LastHorizontalPosition || LMax != FScrollHelper.LastHorizontalMax)
    {
      FScrollHelper.LastHorizontalPosition = LPosition;
      FScrollHelper.LastHorizontalMax = LMax;
      // The bar is needed only when the content is wider than the page. Without it, the view
      // returns to the left edge.
      FScrollHelper.HorizontalVisible = LPageWidth < LMax;
      if (!FScrollHelper.HorizontalVisible)
        FScrollHelper.HorizontalPosition = 0;
      // The bar's range ends at LMax - LPageWidth + 1, and it steps one character width. For
      // example, with max 2000 and page 600, the values run from 0 to 1401. The bar appears only
      // when the Bars setting includes this direction, although HorizontalVisible is still
      // recorded.
      ShowScrollBar(LHorizontal,
                    FScrollHelper.HorizontalVisible &&
                        (LBars == TScrollStyle::ssHorizontal || LBars == TScrollStyle::ssBoth),
                    LMax - LPageWidth + 1, LPageWidth, FPaintHelper->CharWidth(), FScrollHelper.HorizontalPosition);
    }
  }

  const int32_t LVisible = FLineNumbers.VisibleCount;
  // For example, with 100 rows and 30 visible, LMax is 100, TopLine is kept in 1..71 and the bar
  // runs 0..70. With the past-end option, LMax is 129, TopLine can reach 100 and the bar runs
  // 0..99.
  int32_t LMax = FLineNumbers.Count;
  if (FScroll->Options().Contains(soPastEndOfFileMarker))
    LMax += LVisible - 1;
  LMax = qMax(LMax, 0);
  // Rows that went leave the view on the last page, not past the end.
  FLineNumbers.TopLine = qBound(1, FLineNumbers.TopLine, qMax(LMax - LVisible + 1, 1));
  const int32_t LPosition = FLineNumbers.TopLine - 1;
  if (LPosition != FScrollHelper.LastVerticalPosition || LMax != FScrollHelper.LastVerticalMax)
  {
    FScrollHelper.LastVerticalPosition = LPosition;
    FScrollHelper.LastVerticalMax = LMax;
    // A text that fits in the view shows no bar and starts at row 1.
    FScrollHelper.VerticalVisible = LVisible < LMax;
    if (!FScrollHelper.VerticalVisible)
      FLineNumbers.TopLine = 1;
    ShowScrollBar(LVertical,
                  FScrollHelper.VerticalVisible && (LBars == TScrollStyle::ssVertical || LBars == TScrollStyle::ssBoth),
                  LMax - LVisible, LVisible, 1, FLineNumbers.TopLine - 1);
  }
}

void TCustomVelloc::ShowScrollBar(QScrollBar* ABar, bool AShow, int32_t AMaximum, int32_t APage, int32_t AStep,
                                  int32_t AValue)
{
  // The policy is applied whether the bar is shown or hidden. Only a shown bar receives a new
  // range and value.
  const Qt::ScrollBarPolicy LPolicy = AShow ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (AShow)
  {
    // The blocker keeps the bar from emitting signals while its range and value are set here.
    const QSignalBlocker LBlocker(ABar);
    // The range, page and step are clamped to 0, 1 and 1 so that Qt receives no invalid values.
    ABar->setRange(0, qMax(AMaximum, 0));
    ABar->setPageStep(qMax(APage, 1));
    ABar->setSingleStep(qMax(AStep, 1));
    ABar->setValue(AValue);
  }
  SetScrollBarPolicy(ABar->orientation(), LPolicy);
}

void TCustomVelloc::SetScrollBarPolicy(Qt::Orientation AOrientation, Qt::ScrollBarPolicy APolicy)
{
  // The scroll area lays its parts out again on every call, also for the
  // policy it has: typing must not pay for that.
  if (AOrientation == Qt::Horizontal)
  {
    if (horizontalScrollBarPolicy() != APolicy)
      setHorizontalScrollBarPolicy(APolicy);
  }
  else if (verticalScrollBarPolicy() != APolicy)
    setVerticalScrollBarPolicy(APolicy);
}

void TCustomVelloc::BindScrollBars()
{
  // The bars start hidden. ApplyScrollBars turns them on once there is text to scroll.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QScrollBar* LHorizontal = horizontalScrollBar();
  QScrollBar* LVertical = verticalScrollBar();
  // Each user action on a bar goes through ProtectEvent into ScrollBarAction with the bar's kind.
  connect(LHorizontal, &QAbstractSlider::actionTriggered, this,
          [this](int AAction) { ProtectEvent([&] { ScrollBarAction(TScrollBarKind::sbHorizontal, AAction); }); });
  connect(LVertical, &QAbstractSlider::actionTriggered, this,
          [this](int AAction) { ProtectEvent([&] { ScrollBarAction(TScrollBarKind::sbVertical, AAction); }); });
  // Releasing the thumb sends its final position and then an end scroll. For the vertical bar,
  // that end scroll clears IsScrolling and releases the hint.
  connect(LHorizontal, &QAbstractSlider::sliderReleased, this,
          [this]
          {
            ProtectEvent(
                [&]
                {
                  DoHorizontalScroll(TScrollCode::scThumbPosition, horizontalScrollBar()->sliderPosition());
                  DoHorizontalScroll(TScrollCode::scEndScroll);
                });
          });
  connect(LVertical, &QAbstractSlider::sliderReleased, this,
          [this]
          {
            ProtectEvent(
                [&]
                {
                  DoVerticalScroll(TScrollCode::scThumbPosition, verticalScrollBar()->sliderPosition());
                  DoVerticalScroll(TScrollCode::scEndScroll);
                });
          });
}

void TCustomVelloc::ScrollBarAction(TScrollBarKind AKind, int AAction)
{
  // Runs on every action, including those the switch below ignores.
  FreeCompletionProposalPopupWindow();
  QScrollBar* LBar = AKind == TScrollBarKind::sbHorizontal ? horizontalScrollBar() : verticalScrollBar();
  TScrollCode LCode;
  // Actions that have no scroll code are ignored.
  switch (AAction)
  {
  case QAbstractSlider::SliderSingleStepAdd: LCode = TScrollCode::scLineDown; break;
  case QAbstractSlider::SliderSingleStepSub: LCode = TScrollCode::scLineUp; break;
  case QAbstractSlider::SliderPageStepAdd: LCode = TScrollCode::scPageDown; break;
  case QAbstractSlider::SliderPageStepSub: LCode = TScrollCode::scPageUp; break;
  case QAbstractSlider::SliderToMinimum: LCode = TScrollCode::scTop; break;
  case QAbstractSlider::SliderToMaximum: LCode = TScrollCode::scBottom; break;
  case QAbstractSlider::SliderMove: LCode = TScrollCode::scThumbTrack; break;
  default: return;
  }
  const int32_t LTrack = LBar->sliderPosition();
  // SliderMove without the thumb held comes from the wheel or the keys. The position is set
  // directly, both bars are forced to update, and OnScroll fires without going through the scroll
  // codes.
  if (LCode == TScrollCode::scThumbTrack && !LBar->isSliderDown())
  {
    // The wheel or the keys over the bar: a move to a place, not tracking.
    if (AKind == TScrollBarKind::sbHorizontal)
    {
      SetHorizontalScrollPosition(LTrack);
      FScrollHelper.LastHorizontalPosition = -1;
    }
    else
    {
      SetTopLine(LTrack + 1);
      FScrollHelper.LastVerticalPosition = -1;
    }
    UpdateScrollBars();
    Invalidate();
    if (FEvents.OnScroll)
      FEvents.OnScroll(this, AKind);
    return;
  }
  if (AKind == TScrollBarKind::sbHorizontal)
    DoHorizontalScroll(LCode, LTrack);
  else
    DoVerticalScroll(LCode, LTrack);
}

void TCustomVelloc::DoHorizontalScroll(TScrollCode AScrollCode, int32_t ATrackPosition)
{
  using enum TScrollCode;
  const int32_t LCharWidth = FPaintHelper->CharWidth();
  switch (AScrollCode)
  {
  // Line steps move by one character width in pixels.
  case scLineUp: SetHorizontalScrollPosition(FScrollHelper.HorizontalPosition - LCharWidth); break;
  case scLineDown: SetHorizontalScrollPosition(FScrollHelper.HorizontalPosition + LCharWidth); break;
  case scPageUp:
  case scPageDown:
  {
    // The columns between the text area's edges, wherever it is scrolled.
    const int32_t LRow = FViewPosition.Row;
    // For example, if GetVisibleChars gives 120 and the left edge falls at column 41, a page is 79
    // columns; at 8 pixels each, that is 632 pixels.
    const int32_t LColumns = qMax(GetVisibleChars(LRow) - PixelAndRowToViewPosition(FLeftMarginWidth, LRow).Column, 1);
    const int32_t LStep = LColumns * LCharWidth;
    SetHorizontalScrollPosition(FScrollHelper.HorizontalPosition + (AScrollCode == scPageUp ? -LStep : LStep));
    break;
  }
  case scThumbPosition:
  case scThumbTrack:
    // IsScrolling stays set until scEndScroll arrives from the thumb's release.
    FScrollHelper.IsScrolling = true;
    SetHorizontalScrollPosition(ATrackPosition);
    viewport()->repaint();
    break;
  case scTop: SetHorizontalScrollPosition(0); break;
  case scBottom:
    // The last page of the longest line, as the thumb dragged to the end shows it.
    SetHorizontalScrollPosition(qMax(FScrollHelper.HorizontalScrollMax - FScrollHelper.PageWidth + 1, 0));
    break;
  case scEndScroll: FScrollHelper.IsScrolling = false; break;
  }
  // Codes ordered before scThumbPosition, plus scTop and scBottom, invalidate. The thumb codes
  // repaint at once instead.
  if (AScrollCode < scThumbPosition || AScrollCode == scTop || AScrollCode == scBottom)
    Invalidate();
  // The bar shows where the view really is, also where a value was clamped.
  FScrollHelper.LastHorizontalPosition = -1;
  UpdateScrollBars();
  if (FEvents.OnScroll)
    FEvents.OnScroll(this, TScrollBarKind::sbHorizontal);
}

void TCustomVelloc::DoVerticalScroll(TScrollCode AScrollCode, int32_t ATrackPosition)
{
  using enum TScrollCode;
  switch (AScrollCode)
  {
  case scLineUp: SetTopLine(FLineNumbers.TopLine - 1); break;
  case scLineDown: SetTopLine(FLineNumbers.TopLine + 1); break;
  // A page moves by the number of visible rows. SetTopLine clamps the result.
  case scPageUp: SetTopLine(FLineNumbers.TopLine - FLineNumbers.VisibleCount); break;
  case scPageDown: SetTopLine(FLineNumbers.TopLine + FLineNumbers.VisibleCount); break;
  case scThumbPosition:
  case scThumbTrack:
  {
    FScrollHelper.IsScrolling = true;
    // Bar value p stands for row p + 1: the top shows row 1, the end the
    // last page.
    SetTopLine(ATrackPosition + 1);
    if (FScroll->Options().Contains(TVellocScrollOption::soShowVerticalScrollHint))
    {
      THintWindow* LHint = GetHintWindow();
      const int32_t LTopLine = FLineNumbers.TopLine;
      const QString LText =
          FScroll->Hint()->Text(LTopLine, LTopLine + qMin(FLineNumbers.VisibleCount, FLineNumbers.Count - LTopLine));
      QRect LRect = LHint->CalcHintRect(200, LText);
      const int32_t LClientRight = ClientWidth();
      if (FScroll->Options().Contains(TVellocScrollOption::soHintFollows))
      {
        QScrollBar* LBar = verticalScrollBar();
        // The bar's whole span is its maximum plus its page, for example 70 + 30 = 100. The floor
        // of 1 keeps the division from failing.
        const int32_t LRange = qMax(LBar->maximum() + LBar->pageStep(), 1);
        // The hint follows the thumb down the track between the arrows. For example, value 35,
        // span 100, client 600 and arrows 17 give 198. Adding half of a hint 20 high, minus 2,
        // gives 206.
        const int32_t LY =
            qRound(double(ATrackPosition) / LRange * (ClientHeight() - 2 * FSystemMetrics.VerticalScroll)) +
            LRect.height() / 2 - 2;
        LRect.moveTopLeft(QPoint(LClientRight - LRect.width() - 4, LY));
      }
      else
        LRect.moveTopLeft(QPoint(LClientRight - LRect.width() - 4, 4));
      // The rectangle was built in viewport coordinates; the hint takes global ones.
      LRect.moveTopLeft(viewport()->mapToGlobal(LRect.topLeft()));
      LHint->ActivateHint(LRect, LText);
    }
    viewport()->repaint();
    break;
  }
  case scTop: SetTopLine(1); break;
  // SetTopLine clamps this to the last page unless the past-end option allows more.
  case scBottom: SetTopLine(FLineNumbers.Count); break;
  case scEndScroll:
    FScrollHelper.IsScrolling = false;
    if (FScroll->Options().Contains(TVellocScrollOption::soShowVerticalScrollHint))
      GetHintWindow()->ReleaseHandle();
    break;
  }
  if (AScrollCode < scThumbPosition || AScrollCode == scTop || AScrollCode == scBottom)
    Invalidate();
  FScrollHelper.LastVerticalPosition = -1;
  UpdateScrollBars();
  if (FEvents.OnScroll)
    FEvents.OnScroll(this, TScrollBarKind::sbVertical);
}

void TCustomVelloc::UpdateHorizontalScroll()
{
  // Applies the current position again: word wrap forces it to 0, and a position above the maximum
  // is left untouched.
  SetHorizontalScrollPosition(FScrollHelper.HorizontalPosition);
  UpdateScrollBars();
}

// ---------------------------------------------------------------------------
// Property setters.

void TCustomVelloc::SetTopLine(int32_t AValue)
{
  CreateLineNumbersCache(false);
  // Clamps to 1..count - visible + 1. For example, with 100 rows and 30 visible, the limit is 71.
  // With the past-end option it is 100, except while a selection is being made and the top
  // actually moves.
  const int32_t LCount = qMax(FLineNumbers.Count, 1);
  int32_t LMax = LCount - FLineNumbers.VisibleCount + 1;
  if (FScroll->Options().Contains(TVellocScrollOption::soPastEndOfFileMarker) &&
      !(FState.Flags.Contains(TVellocStateFlag::sfInSelection) && AValue != FLineNumbers.TopLine))
    LMax = LCount;
  const int32_t LValue = qBound(1, AValue, qMax(LMax, 1));
  // An unchanged top does nothing, so the bars and the paint are not touched.
  if (LValue == FLineNumbers.TopLine)
    return;
  FLineNumbers.TopLine = LValue;
  // The minimap follows the text unless a scroll drag is moving it.
  if (FMinimap->Visible() && !FScroll->Dragging())
    FMinimap->SetTopLine(MinimapTopLineFor(LValue));
  UpdateScrollBars();
  Invalidate();
}

void TCustomVelloc::SetHorizontalScrollPosition(int32_t AValue)
{
  int32_t LValue = AValue;
  // A value above HorizontalScrollMax is ignored, not clamped. A negative value, or any value
  // under word wrap, becomes 0.
  if (LValue > FScrollHelper.HorizontalScrollMax)
    return;
  if (FWordWrap->Active() || LValue < 0)
    LValue = 0;
  if (LValue == FScrollHelper.HorizontalPosition)
    return;
  FScrollHelper.HorizontalPosition = LValue;
  UpdateScrollBars();
  Invalidate();
}

void TCustomVelloc::SetActiveLine(const TVellocActiveLine& AValue)
{
  // Each of these setters copies into the object the editor owns instead of replacing it.
  FActiveLine->Assign(AValue);
}

void TCustomVelloc::SetLeftMargin(const TVellocLeftMargin& AValue)
{
  FLeftMargin->Assign(AValue);
}

void TCustomVelloc::SetRightMargin(const TVellocRightMargin& AValue)
{
  FRightMargin->Assign(AValue);
}

void TCustomVelloc::SetScroll(const TVellocScroll& AValue)
{
  FScroll->Assign(AValue);
}

void TCustomVelloc::SetSearch(const TVellocSearch& AValue)
{
  FSearch->Assign(AValue);
}

void TCustomVelloc::SetSelection(const TVellocSelection& AValue)
{
  FSelection->Assign(AValue);
}

void TCustomVelloc::SetSpecialChars(const TVellocSpecialChars& AValue)
{
  FSpecialChars->Assign(AValue);
}

void TCustomVelloc::SetSyncEdit(const TVellocSyncEdit& AValue)
{
  FSyncEdit->Assign(AValue);
}

void TCustomVelloc::SetTabs(const TVellocTabs& AValue)
{
  FTabs->Assign(AValue);
}

void TCustomVelloc::SetUndo(const TVellocUndo& AValue)
{
  FUndo->Assign(AValue);
}

void TCustomVelloc::SetUnknownChars(const TVellocUnknownChars& AValue)
{
  FState.UnknownChars->Assign(AValue);
}

void TCustomVelloc::SetWordWrap(const TVellocWordWrap& AValue)
{
  FWordWrap->Assign(AValue);
}

void TCustomVelloc::SetBorderStyle(TBorderStyle AValue)
{
  if (FBorderStyle == AValue)
    return;
  FBorderStyle = AValue;
  ApplyBorderStyle();
  Invalidate();
}

void TCustomVelloc::SetFileMaxReadBufferSize(int32_t AValue)
{
  // The buffer never drops below 1024.
  FDocument->File().MaxReadBufferSize = qMax(AValue, 1024);
}

void TCustomVelloc::SetFileMinShowProgressSize(int64_t AValue)
{
  FDocument->File().MinShowProgressSize = qMax<int64_t>(AValue, 1024);
}

void TCustomVelloc::SetKeyCommands(const TVellocKeyCommands* AValue)
{
  // A null argument clears every key command.
  if (AValue)
    FKeyCommands->Assign(*AValue);
  else
    FKeyCommands->Clear();
}

void TCustomVelloc::SetOptions(TVellocOptions AValue)
{
  if (FOptions == AValue)
    return;
  // Drops are re-enabled only when eoDropFiles itself flips. Other option changes only repaint.
  const bool LDropFilesChanged =
      FOptions.Contains(TVellocOption::eoDropFiles) != AValue.Contains(TVellocOption::eoDropFiles);
  FOptions = AValue;
  // The viewport takes every drag, since text comes from other editors;
  // files are taken only with eoDropFiles.
  if (LDropFilesChanged)
    setAcceptDrops(FOptions.Contains(TVellocOption::eoDropFiles));
  Invalidate();
}

void TCustomVelloc::SetDefaultKeyCommands()
{
  FKeyCommands->ResetDefaults();
}

int32_t TCustomVelloc::GetSelectionLineCount() const
{
  if (FPosition.SelectionStart == FPosition.SelectionEnd)
    return 0;
  return qAbs(FPosition.SelectionEnd.Line - FPosition.SelectionStart.Line) + 1;
}

// ---------------------------------------------------------------------------
// Change handlers that steer the layout.

void TCustomVelloc::WordWrapChanged(QObject*)
{
  // Does nothing while destroying, hidden, or without a layout parent.
  if (FDestroying || isHidden() || !HasLayoutParent())
    return;
  FScrollHelper.PageWidth = CalculatePageWidth();
  // The caret is kept by its text position across the rebuild of wrapped rows.
  const TVellocTextPosition LCaret = ViewToTextPosition(FViewPosition);
  CreateLineNumbersCache(true);
  FViewPosition = TextToViewPosition(LCaret);
  FScrollHelper.LastHorizontalPosition = -1;
  FScrollHelper.LastVerticalPosition = -1;
  UpdateScrollBars();
  if (!FHighlighter->Loading())
    Invalidate();
}

void TCustomVelloc::TabsChanged(QObject*)
{
  if (FDestroying)
    return;
  // The caret's view column counts tabs: it keeps its character, found with
  // the settings the view was laid out with.
  const TVellocTextPosition LCaret = ViewToTextPosition(FViewPosition);
  // The layout tab width is at least 1, whatever Width returns.
  FLayoutTabWidth = std::max(FTabs->Width(), 1);
  FLines->SetTabWidth(FTabs->Width());
  FLines->SetColumns(FTabs->Options().Contains(TVellocTabOption::toColumns));
  if (FWordWrap->Active())
    FLineNumbers.ResetCache = true;
  FViewPosition = TextToViewPosition(LCaret);
  UpdateScrollBars();
  Invalidate();
}

void TCustomVelloc::UnknownCharsChanged(QObject*)
{
  if (FDestroying)
    return;
  FLines->SetUnknownCharsVisible(FState.UnknownChars->Visible());
}

void TCustomVelloc::SetLines(const TVellocLines& AValue)
{
  ClearBookmarks();
  ClearCodeFolding();
  BeginUpdate();
  try
  {
    // Lines are copied one by one inside an update, and EndUpdate runs on both the normal and the
    // exceptional path.
    FLines->Clear();
    for (int32_t LIndex = 0; LIndex < AValue.Count(); ++LIndex)
      FLines->Add(AValue.Get(LIndex));
    // The editor is never left with no line at all.
    if (FLines->Count() == 0)
      FLines->Add(QString());
  }
  catch (...)
  {
    EndUpdate();
    throw;
  }
  EndUpdate();
  FLineNumbers.ResetCache = true;
  // Passing true forces a full relayout even when the sizes match.
  SizeOrFontChanged(true);
  InitCodeFolding();
}

void TCustomVelloc::SetText(const QString& AValue)
{
  // The count of the old text says nothing of the new one.
  ResetCharacterCount();
  // The view restarts at row 1 and column 0, with the caret at the beginning.
  FLines->SetTextStr(AValue);
  FLineNumbers.ResetCache = true;
  SetTopLine(1);
  // The caret goes to the beginning: the view shows it.
  FScrollHelper.HorizontalPosition = 0;
  MoveCaretToBeginning();
  // The new text starts with no undo or redo history.
  FUndoList->Clear();
  FRedoList->Clear();
}

void TCustomVelloc::SetCodeFolding(const TVellocCodeFolding& AValue)
{
  FCodeFolding->Assign(AValue);
  if (AValue.Visible())
    InitCodeFolding();
}

void TCustomVelloc::SetSimpleMode(bool AValue)
{
  if (FSimpleMode == AValue)
    return;
  FSimpleMode = AValue;
  // Folding is rebuilt only for a loaded file: simple mode drops it, and leaving simple mode
  // rescans a loaded highlighter first.
  if (FDocument->File().Loaded)
  {
    if (FSimpleMode)
      ClearCodeFolding();
    else if (FHighlighter->Loaded())
    {
      RescanHighlighterRanges();
      InitCodeFolding();
    }
  }
  // The folding column, the ruler and the wrapped rows come and go with the
  // mode: the text is laid out again.
  FLeftMarginWidth = GetLeftMarginWidth();
  FLineNumbers.ResetCache = true;
  SizeOrFontChanged(false);
  Invalidate();
}

void TCustomVelloc::SetSelectionStartPosition(const TVellocTextPosition& AValue)
{
  // Each new selection starts in the configured mode.
  FSelection->SetActiveMode(FSelection->Mode());
  TVellocTextPosition LValue = AValue;
  LValue.Line = qBound(0, LValue.Line, qMax(FLines->Count() - 1, 0));
  if (FSelection->ActiveMode() == TVellocSelectionMode::smNormal)
  {
    const int32_t LLength = LValue.Line < FLines->Count() ? FLines->StringLength(LValue.Line) : 0;
    // Normal mode keeps the character within the line plus one past its end; for example, Char 25
    // on a line of length 10 becomes 11. Other modes only keep it at 1 or more.
    LValue.Char = qBound(1, LValue.Char, LLength + 1);
  }
  else
    LValue.Char = qMax(LValue.Char, 1);
  // A new start also collapses the end onto it.
  FPosition.SelectionStart = LValue;
  FPosition.SelectionEnd = LValue;
  Invalidate();
}

void TCustomVelloc::SetSelectionEndPosition(const TVellocTextPosition& AValue)
{
  FSelection->SetActiveMode(FSelection->Mode());
  // A hidden selection leaves the end unchanged and raises no event.
  if (!FSelection->Visible())
    return;
  TVellocTextPosition LValue = AValue;
  if (LValue.Line < 0)
    LValue.Line = 0;
  const int32_t LLastLine = qMax(FLines->Count() - 1, 0);
  // A line past the last one becomes the end of the last line.
  if (LValue.Line > LLastLine)
  {
    LValue.Line = LLastLine;
    LValue.Char = (FLines->Count() > 0 ? FLines->StringLength(LLastLine) : 0) + 1;
  }
  if (FSelection->ActiveMode() == TVellocSelectionMode::smNormal)
  {
    const int32_t LLength = LValue.Line < FLines->Count() ? FLines->StringLength(LValue.Line) : 0;
    LValue.Char = qBound(1, LValue.Char, LLength + 1);
  }
  else
    LValue.Char = qMax(LValue.Char, 1);
  if (LValue != FPosition.SelectionEnd)
  {
    FPosition.SelectionEnd = LValue;
    Invalidate();
  }
  // The event fires even when the end did not move.
  if (FEvents.OnSelectionChanged)
    FEvents.OnSelectionChanged(this);
}

// ---------------------------------------------------------------------------
// The caret.

bool TCustomVelloc::CaretInView()
{
  return ClientRect().contains(ViewPositionToPixels(FViewPosition));
}

void TCustomVelloc::EnsureCursorPositionVisible(bool AForceToMiddle, bool AEvenIfVisible)
{
  // There is nothing to scroll before the page has a width or the handle exists.
  if (FScrollHelper.PageWidth <= 0 || !HandleAllocated())
    return;
  IncPaintLock();
  try
  {
    const int32_t LRow = FViewPosition.Row;
    const int32_t LVisible = FLineNumbers.VisibleCount;
    const int32_t LTopLine = FLineNumbers.TopLine;
    if (AForceToMiddle)
    {
      // Centres the caret's row. For example, with 30 visible and top 100: row 50 gives top 36,
      // and row 200 gives 184. A row already in view is centred only when AEvenIfVisible is set.
      if (LRow < LTopLine - 1)
        SetTopLine(LRow - LVisible / 2 < 0 ? 1 : LRow - LVisible / 2 + 1);
      else if (LRow > LTopLine + LVisible - 2)
        SetTopLine(LRow - LVisible + LVisible / 2 - 1);
      else if (AEvenIfVisible)
        SetTopLine(LRow - LVisible / 2 + 1);
    }
    else if (LRow < LTopLine)
      SetTopLine(LRow);
    else if (LRow > LTopLine + qMax(LVisible, 1) - 1)
      SetTopLine(LRow - qMax(LVisible, 1) + 1);

    // A caret on a line still to be highlighted, during an update, is put
    // in sight sideways when the update ends: measuring it now would
    // highlight every line before it (a large insertion whose caret moves
    // on afterwards).
    const bool LDeferred =
        FCaretSidewaysHeld || (FLines->UpdateCount() > 0 && FLines->RangesScannedTo() <= FPosition.Text.Line);
    if (!FWordWrap->Active() && !LDeferred)
    {
      // A caret outside the text area is centred in it; one at its left
      // edge brings the text back to its start.
      const int32_t LX = ViewPositionToPixels(FViewPosition).x();
      const int32_t LLeft = FLeftMarginWidth;
      const int32_t LWidth = FScrollHelper.PageWidth;
      // For example, with margin 40, page 600, position 0 and the caret at x 900, the view scrolls
      // to 900 - 40 - 300 = 560.
      if (LX < LLeft || LX >= LLeft + LWidth)
        SetHorizontalScrollPosition(qMax(LX + FScrollHelper.HorizontalPosition - LLeft - LWidth / 2, 0));
      else if (LX == LLeft)
        SetHorizontalScrollPosition(0);
    }
    // The page width is read again after any scrolling above.
    FScrollHelper.PageWidth = CalculatePageWidth();
  }
  catch (...)
  {
    DecPaintLock();
    throw;
  }
  DecPaintLock();
}

void TCustomVelloc::SetViewPosition(const TVellocViewPosition& AValue)
{
  IncPaintLock();
  try
  {
    CreateLineNumbersCache(false);
    TVellocViewPosition LValue = AValue;
    const int32_t LCount = FLineNumbers.Count;
    auto LLineLength = [this](int32_t ARow)
    {
      const int32_t LLine = GetViewTextLineNumber(ARow) - 1;
      return LLine >= 0 && LLine < FLines->Count() ? FLines->StringLength(LLine) : 0;
    };
    // A row past the last one becomes the end of the last row. Rows at or below 0 become row 1.
    if (LValue.Row > 0 && LValue.Row > LCount)
    {
      LValue.Row = qMax(LCount, 1);
      LValue.Column = LLineLength(LValue.Row) + 1;
    }
    else if (LValue.Row <= 0)
      LValue.Row = 1;
    // Without the past-end option, the column stops one past the line's end on this row.
    if (LValue.Column < 1)
      LValue.Column = 1;
    else if (!FScroll->Options().Contains(TVellocScrollOption::soPastEndOfLine))
    {
      // The view column of the line's end, on this row of it.
      const int32_t LLine = GetViewTextLineNumber(LValue.Row) - 1;
      const TVellocViewPosition LEnd = TextToViewPosition(GetPosition(LLineLength(LValue.Row) + 1, LLine));
      int32_t LLimit = LEnd.Column;
      // When the line continues on a later wrapped row, the limit is this row's own length plus 1.
      if (LEnd.Row > LValue.Row && size_t(LValue.Row) < FWordWrapLine.ViewLength.size())
        LLimit = FWordWrapLine.ViewLength[size_t(LValue.Row)] + 1;
      if (LValue.Column > LLimit)
        LValue.Column = LLimit;
    }
    FViewPosition = LValue;
    EnsureCursorPositionVisible(false, false);
    // Held by the paint lock: the caret is placed when it is released.
    UpdateCaret();
    // A typing command repaints the caret's rows before and after itself.
    if (FRepaint.Scope == 0)
      Invalidate();
  }
  catch (...)
  {
    DecPaintLock();
    throw;
  }
  DecPaintLock();
}

void TCustomVelloc::SetTextPosition(const TVellocTextPosition& AValue)
{
  // The position is stored first, so it keeps any value the view could not represent, such as a
  // column past the line's end.
  FPosition.Text = AValue;
  SetViewPosition(TextToViewPosition(AValue));
  // A position outside the text is kept where the view put the caret: the
  // painter and the queries read the stored one.
  const bool LPastEndOfLine = FScroll->Options().Contains(TVellocScrollOption::soPastEndOfLine);
  // Out-of-range positions are replaced by the text position of the clamped view position.
  if (AValue.Line < 0 || AValue.Line >= FLines->Count() || AValue.Char < 1 ||
      (!LPastEndOfLine && AValue.Char > FLines->StringLength(AValue.Line) + 1))
    FPosition.Text = ViewToTextPosition(FViewPosition);
}

void TCustomVelloc::SetTextPositionChar(int32_t AValue)
{
  SetTextPosition(GetPosition(AValue, ViewToTextPosition(FViewPosition).Line));
}

void TCustomVelloc::SetTextPositionLine(int32_t AValue)
{
  SetTextPosition(GetPosition(ViewToTextPosition(FViewPosition).Char, AValue));
}

void TCustomVelloc::SetCaretIndex(int32_t AValue)
{
  TVellocTextPosition LPosition = GetPosition(1, 0);
  int32_t LIndex = 0;
  for (int32_t LLine = 0; LLine < FLines->Count(); ++LLine)
  {
    const int32_t LLength = FLines->StringLength(LLine);
    LPosition = GetPosition(qBound(0, AValue - LIndex, LLength) + 1, LLine);
    if (AValue - LIndex <= LLength)
      break;
    LIndex += LLength;
    const int32_t LBreak = FLines->LineBreakLength(LLine);
    // An index inside a line break stays at the end of its line.
    if (AValue < LIndex + LBreak || LLine == FLines->Count() - 1)
      break;
    LIndex += LBreak;
  }
  SetTextPosition(LPosition);
}

void TCustomVelloc::UpdateWordWrap(bool AActive)
{
  if (AActive == FWordWrap->Active())
    return;
  // Whether the caret is in view is checked before the layout changes.
  const bool LCaretInView = CaretInView();
  if (AActive)
  {
    SetHorizontalScrollPosition(0);
    // Wrapping at the right margin shows that margin.
    if (FWordWrap->Width() == TVellocWordWrapWidth::wwwRightMargin)
      FRightMargin->SetVisible(true);
  }
  // Setting the current top again clamps it to the new row count.
  SetTopLine(FLineNumbers.TopLine);
  if (FScroll->Options().Contains(TVellocScrollOption::soPastEndOfLine))
  {
    // With the past-end option, both ends are set again so that they are clamped to the new
    // layout.
    const TVellocTextPosition LStart = FPosition.SelectionStart;
    const TVellocTextPosition LEnd = FPosition.SelectionEnd;
    SetSelectionStartPosition(LStart);
    SetSelectionEndPosition(LEnd);
  }
  if (LCaretInView)
    EnsureCursorPositionVisible(false, false);
}

// ---------------------------------------------------------------------------
// Selection by character index.

int32_t TCustomVelloc::GetSelectionLength() const
{
  if (FPosition.SelectionStart == FPosition.SelectionEnd)
    return 0;
  // The ends in order: a selection made backwards has the same length.
  return TextPositionToCharIndex(SelectionEndPosition()) - TextPositionToCharIndex(SelectionStartPosition());
}

void TCustomVelloc::SetSelectionLength(int32_t AValue)
{
  // The end lies AValue characters past the start's index. For example, start index 10 and length
  // 5 put the end at index 15.
  SetSelectionEndPosition(CharIndexToTextPosition(TextPositionToCharIndex(FPosition.SelectionStart) + AValue));
}

void TCustomVelloc::SetSelectionStart(int32_t AValue)
{
  SetSelectionStartPosition(CharIndexToTextPosition(AValue));
}

void TCustomVelloc::SelectWordAtCaret()
{
  TVellocTextPosition LCaret = TextPosition();
  // A caret right after a word, at the line's end or before a break, selects that word.
  if (WordAtTextPosition(LCaret).isEmpty() && LCaret.Char > 1)
    --LCaret.Char;
  if (WordAtTextPosition(LCaret, true).isEmpty())
    return;
  // The caret is placed at SelectionEnd as it stands after the call above.
  const TVellocTextPosition LEnd = FPosition.SelectionEnd;
  SetTextPosition(LEnd);
}
