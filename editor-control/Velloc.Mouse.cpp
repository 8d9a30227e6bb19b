// Mouse input: presses, moves and releases in each zone, double and triple
// clicks, the wheel, extra carets, dragging the selection and dropped files.

#include "Velloc.h"
#include "Velloc.Caret.MultiEdit.h"
#include "Velloc.Caret.h"
#include "Velloc.CodeFolding.Hint.Form.h"
#include "Velloc.CodeFolding.Hint.Indicator.h"
#include "Velloc.CodeFolding.Hint.h"
#include "Velloc.CodeFolding.Ranges.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.CompletionProposal.PopupWindow.h"
#include "Velloc.Fonts.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.KeyboardHandler.h"
#include "Velloc.LeftMargin.Bookmarks.h"
#include "Velloc.LeftMargin.MarksPanel.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.MatchingPairs.h"
#include "Velloc.Minimap.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Ruler.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.Map.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Texts.h"
#include "Velloc.Undo.List.h"
#include "Velloc.Undo.h"

#include "Cursor.h"
#include "ErrorBoundary.h"
#include "HintWindow.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStyleHints>
#include <QUrl>
#include <QWheelEvent>

namespace
{

uint32_t SystemTickCount()
{
  // A function-local static, started on the first call, so the result counts milliseconds from
  // that first call.
  static QElapsedTimer LTimer = []
  {
    QElapsedTimer LStarted;
    LStarted.start();
    return LStarted;
  }();
  // Never 0: that value means "no double click".
  return uint32_t(LTimer.elapsed()) + 1;
}

// Tests whether the held modifier keys and mouse buttons are exactly AFlags. For example, {ssLeft,
// ssDouble} against {ssLeft} is true, while {ssLeft, ssShift} against {ssLeft} is false.
bool ShiftIsExactly(TShiftState AShift, std::initializer_list<TShiftStateFlag> AFlags)
{
  TShiftState LWanted;
  for (const TShiftStateFlag LFlag : AFlags)
    LWanted.Include(LFlag);
  // Only keys and buttons count; ssDouble and the pointer kinds do not.
  TShiftState LHeld;
  for (const TShiftStateFlag LFlag : {TShiftStateFlag::ssShift, TShiftStateFlag::ssAlt, TShiftStateFlag::ssCtrl,
                                      TShiftStateFlag::ssLeft, TShiftStateFlag::ssRight, TShiftStateFlag::ssMiddle})
    if (AShift.Contains(LFlag))
      LHeld.Include(LFlag);
  return LHeld == LWanted;
}

} // namespace

uint32_t TCustomVelloc::TickCount() const
{
  // Uses the injected source when one is set, otherwise the process timer. Both feed the
  // triple-click timing in MouseDown.
  return FTickCount ? FTickCount() : SystemTickCount();
}

void TCustomVelloc::SetTickCountSource(std::function<uint32_t()> AValue)
{
  // An empty function restores the system timer, because TickCount tests FTickCount before calling
  // it.
  FTickCount = std::move(AValue);
}

// ---- Qt's events ----

void TCustomVelloc::mousePressEvent(QMouseEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        // The middle button scrolls the view and leaves an open list alone.
        if (AEvent->button() == Qt::LeftButton || AEvent->button() == Qt::RightButton)
          FreeCompletionProposalPopupWindow();
        // The position is rounded to whole pixels for the int-based handlers.
        const QPoint LPoint = AEvent->position().toPoint();
        MouseDown(QtButtonToMouseButton(AEvent->button()),
                  QtModifiersToShiftState(AEvent->modifiers(), AEvent->buttons()), LPoint.x(), LPoint.y());
      });
}

void TCustomVelloc::mouseMoveEvent(QMouseEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        const QPoint LPoint = AEvent->position().toPoint();
        FLastMoveShift = AEvent->modifiers().testFlag(Qt::ShiftModifier);
        // MouseMove runs before FLast.MouseMovePoint is updated, so its "point changed" test
        // compares against the previous move.
        MouseMove(QtModifiersToShiftState(AEvent->modifiers(), AEvent->buttons()), LPoint.x(), LPoint.y());
        // Also the point that Ctrl tests for a link under the mouse.
        FLast.MouseMovePoint = LPoint;
        UpdateMouseCursor(LPoint);
      });
}

void TCustomVelloc::mouseReleaseEvent(QMouseEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        const QPoint LPoint = AEvent->position().toPoint();
        MouseUp(QtButtonToMouseButton(AEvent->button()),
                QtModifiersToShiftState(AEvent->modifiers(), AEvent->buttons()), LPoint.x(), LPoint.y());
        // OnClick fires only for a left release inside the widget's rect, after MouseUp has run.
        if (AEvent->button() == Qt::LeftButton && rect().contains(LPoint) && FEvents.OnClick)
          FEvents.OnClick(this);
        UpdateMouseCursor(LPoint);
      });
}

void TCustomVelloc::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        // The second press of a double click.
        if (AEvent->button() == Qt::LeftButton || AEvent->button() == Qt::RightButton)
          FreeCompletionProposalPopupWindow();
        const QPoint LPoint = AEvent->position().toPoint();
        // Qt delivers the second press of a double click here, so it becomes a MouseDown with
        // ssDouble. Step 11a of MouseDown records its time and row for the triple-click test.
        TShiftState LShift = QtModifiersToShiftState(AEvent->modifiers(), AEvent->buttons());
        LShift.Include(TShiftStateFlag::ssDouble);
        MouseDown(QtButtonToMouseButton(AEvent->button()), LShift, LPoint.x(), LPoint.y());
        // Runs after MouseDown, whose step 11a returns before moving the caret, so the word is
        // taken around the caret placed by the first press.
        if (AEvent->button() == Qt::LeftButton)
          DblClick(LPoint.x(), LPoint.y());
      });
}

void TCustomVelloc::wheelEvent(QWheelEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        // angleDelta is in eighths of a degree, and a standard notch is 120, the unit that
        // DoMouseWheel divides by.
        const QPoint LDelta = AEvent->angleDelta();
        // A horizontal wheel (or Shift on some systems) is left to the scroll bar.
        if (LDelta.y() == 0)
        {
          QAbstractScrollArea::wheelEvent(AEvent);
          return;
        }
        const TShiftState LShift = QtModifiersToShiftState(AEvent->modifiers(), AEvent->buttons());
        if (DoMouseWheel(LShift, LDelta.y(), AEvent->position().toPoint()))
          AEvent->accept();
        else if (!AEvent->isAccepted())
          AEvent->ignore();
      });
}

// ---- Press ----

void TCustomVelloc::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y)
{
  using enum TShiftStateFlag;
  using enum TVellocStateFlag;
  // Read before any step changes the selection, so every later test sees the selection as it was
  // at the press.
  const bool LSelectionAvailable = SelectionAvailable();
  const int32_t LRow = GetRowFromY(Y);
  const bool LRulerShown = FRuler->Visible() && !FSimpleMode;
  const bool LLeft = AButton == TMouseButton::mbLeft;

  // 1. The press point, and extra carets.
  if (LLeft)
  {
    FMouse.Down.setX(X);
    // A press on the ruler leaves the stored Y unchanged, so the drag-threshold tests keep the
    // last Y pressed below the ruler.
    if (!LRulerShown || Y > FRuler->Height())
      FMouse.Down.setY(Y);
    if (FMinimap->Visible())
      ClearMinimapBuffer();
    if (!ReadOnly() && FCaret->MultiEdit()->Active() && !FMouse.OverURI)
    {
      // With multi-edit active and no link under the mouse, Ctrl without Alt adds carets and ends
      // the press. Ctrl+Shift adds several through AddMultipleCarets. Plain Ctrl first adds the
      // current caret when no extra carets exist, so the first Ctrl-click leaves two carets.
      if (AShift.Contains(ssCtrl) && !AShift.Contains(ssAlt))
      {
        const TVellocViewPosition LClicked = PixelsToViewPosition(X, Y);
        if (AShift.Contains(ssShift))
          AddMultipleCarets(LClicked);
        else
        {
          if (!FMultiEdit.Carets || FMultiEdit.Carets->isEmpty())
            AddCaret(FViewPosition);
          AddCaret(LClicked);
        }
        Invalidate();
        return;
      }
      // Any other left press drops the extra carets before the remaining steps run.
      FreeMultiCarets();
    }
  }

  // 2. Search map.
  if (FSearch->Map()->Visible())
  {
    const int32_t LMapWidth = FSearch->Map()->Width();
    // For a right-aligned map, with client width 800 and map width 20, clicks at X 781 to 800
    // count. For a left-aligned map, X 0 to 20 counts.
    const bool LOnMap =
        FSearch->Map()->Align() == TVellocSearchMapAlign::saRight ? X > ClientWidth() - LMapWidth : X <= LMapWidth;
    if (LOnMap)
    {
      SearchMapClick(Y);
      return;
    }
  }

  // 3. Sync edit activator.
  if (!ReadOnly() && FSyncEdit->Active() && !FSyncEdit->Visible() && LSelectionAvailable &&
      X < FLeftMargin->MarksPanel()->Width() && LRow == TextToViewPosition(FPosition.SelectionEnd).Row)
  {
    // A press in the marks panel on the row where the selection ends shows sync edit for that
    // selection and ends the press.
    FSyncEdit->SetVisible(true);
    return;
  }

  // 4. and 5. Sync edit.
  const TVellocTextPosition P = PixelsToTextPosition(X, Y);
  // A press outside the selection hides sync edit. Inside a visible sync edit, the press only
  // moves the caret and anchors the selection there, skipping all later steps.
  if (!FSimpleMode && !ReadOnly() && FSyncEdit->Active())
  {
    if (LSelectionAvailable && !IsTextPositionInSelection(P))
      FSyncEdit->SetVisible(false);
    if (FSyncEdit->Visible())
    {
      if (FSyncEdit->IsTextPositionInEdit(P))
      {
        SetTextPosition(P);
        SetSelectionStartPosition(TextPosition());
        return;
      }
      FSyncEdit->SetVisible(false);
    }
  }

  // 6. Minimap.
  if (FMinimap->Visible() && !FScroll->Dragging() && X >= FMinimapHelper.Left && X <= FMinimapHelper.Right)
  {
    // Only inside the minimap's columns from FMinimapHelper and while no scroll drag is running;
    // the press ends here.
    MinimapClick(Y);
    Invalidate();
    return;
  }

  // 7. The public event, 8. the right-margin grab.
  if (FEvents.OnMouseDown)
    FEvents.OnMouseDown(this, AButton, AShift, X, Y);
  // The grab zone is within 2 pixels of the margin line. For example, position 80, char width 8,
  // left margin 50 and scroll 0 put the line at X 690, so presses at 688 to 692 grab it.
  const int32_t LCharWidth = CharWidth();
  if (LLeft && FRightMargin->Visible() && FRightMargin->Options().Contains(TVellocRightMarginOption::rmoMouseMove) &&
      std::abs(FRightMargin->Position() * LCharWidth + FLeftMarginWidth - X - FScrollHelper.HorizontalPosition) < 3)
  {
    FRightMargin->SetMoving(true);
    // MouseMove replaces this with the pointer X while dragging, and MouseUp turns it back into a
    // column.
    FRightMarginMovePosition = FRightMargin->Position() * LCharWidth + FLeftMarginWidth;
    return;
  }

  // 9. The mark of a collapsed range expands it.
  if (LLeft && !FSimpleMode && FCodeFolding->Visible() && FCodeFolding->Hint()->Indicator()->Visible() &&
      FCodeFolding->Options().Contains(TVellocCodeFoldingOption::cfoExpandByHintClick) && FLines->Count() > 0 &&
      ClickCollapseMark(QPoint(X, Y)))
  {
    FreeCodeFoldingHintForm();
    // The flag makes SelectToPoint skip the selection update on the next move; SelectToPoint then
    // clears it.
    FState.Flags.Include(sfCodeFoldingCollapseMarkClicked);
    FCodeFolding->SetMouseOverHint(false);
    UpdateMouseCursor(QPoint(X, Y));
    Invalidate();
    return;
  }

  // 10. Focus.
  if (FTabStop || focusPolicy() != Qt::NoFocus)
    setFocus(Qt::MouseFocusReason);

  // 11. Text area; three pixels left of it still count.
  if (X + 4 > FLeftMarginWidth)
  {
    if (!LRulerShown || Y > FRuler->Height())
    {
      // Gives the 0-based visible row under the press. For example, ruler 20, line height 16 and Y
      // 60 give (60-20)/16 = 2. LineHeight is floored at 1 so the division never uses zero.
      const int32_t LVisibleRow = std::max(Y - (LRulerShown ? FRuler->Height() : 0), 0) / std::max(LineHeight(), 1);
      // With TopLine 10, that row is row 12; it counts as text only if 12 is at most
      // FLineNumbers.Count.
      FMouse.DownInText = LVisibleRow + FLineNumbers.TopLine <= FLineNumbers.Count;
      if (!FMouse.DownInText)
      {
        // Below the last row, caret and anchor go just past the end of the last line, or to column
        // 1 in an empty document.
        const int32_t LLast = std::max(FLines->Count() - 1, 0);
        const TVellocTextPosition LEnd = GetPosition(FLines->Count() > 0 ? FLines->StringLength(LLast) + 1 : 1, LLast);
        SetTextPosition(LEnd);
        SetSelectionStartPosition(LEnd);
        // A drag may still begin here and select upwards.
        if (LLeft)
          FMouseCaptured = true;
      }
      else
      {
        IncPaintLock();
        // Painting stays locked for the rest of this branch, and the guard releases the lock on
        // every return below.
        const auto LUnlock = qScopeGuard([this] { DecPaintLock(); });
        FKeyboardHandler->ExecuteMouseDown(this, AButton, AShift, X, Y);
        // a. The second press of a double click: DblClick selects the word.
        if (LLeft && AShift.Contains(ssDouble))
        {
          // Time and row of the double click, which step b compares against the next press.
          FLast.DblClick = TickCount();
          FLast.Row = LRow;
          return;
        }
        // b. A third press.
        if (FSelection->Options().Contains(TVellocSelectionOption::soTripleClickRowSelect) &&
            ShiftIsExactly(AShift, {ssLeft}) && FLast.DblClick != 0)
        {
          // A third press within FDoubleClickTime of the double click on the same row selects the
          // line. For example, with a double click at 5000 and a time of 500, a press at 5400
          // selects, while one at 5600 clears the record.
          if (TickCount() - FLast.DblClick < FDoubleClickTime && FLast.Row == LRow)
          {
            SelectLineAtCaret();
            Invalidate();
            return;
          }
          FLast.DblClick = 0;
        }
        // c.
        if (LLeft)
        {
          // Before moving on, trailing spaces are trimmed on the line of the previous press;
          // FLast.Row is a view row, mapped to a 0-based line.
          if (FLast.Row >= 1 && FLast.Row <= FLines->Count() && FOptions.Contains(TVellocOption::eoTrimTrailingSpaces))
            DoTrimTrailingSpaces(GetViewTextLineNumber(FLast.Row) - 1);
          FLast.Row = LRow;
          // Records the caret and selection from before the move in the undo list.
          FUndoList->AddChange(TVellocChangeReason::crCaret, TextPosition(), SelectionStartPosition(),
                               SelectionEndPosition(), QString(), FSelection->ActiveMode());
          SetTextPosition(P);
          FMouseCaptured = true;
          FState.Flags.Exclude(sfWaitForDragging);
          // A left press inside a normal-mode selection with drag-and-drop editing only arms a
          // drag. MouseMove starts the drag after the threshold, and MouseUp places the caret if
          // no drag began.
          if (LSelectionAvailable && FOptions.Contains(TVellocOption::eoDragDropEditing) && X > FLeftMarginWidth &&
              FSelection->Mode() == TVellocSelectionMode::smNormal && IsTextPositionInSelection(P))
            FState.Flags.Include(sfWaitForDragging);
        }
        else if (AButton == TMouseButton::mbRight)
        {
          // A right press moves the caret only with coRightMouseClickMove. A right press inside
          // the selection leaves the selection intact.
          if (!FCaret->Options().Contains(TVellocCaretOption::coRightMouseClickMove))
            return;
          if (LSelectionAvailable && IsTextPositionInSelection(P))
            return;
          Invalidate();
          SetSelectionStartPosition(SelectionStartPosition());
          SetTextPosition(P);
        }
        // d.
        if (!FState.Flags.Contains(sfWaitForDragging) && !FState.Flags.Contains(sfDblClicked))
        {
          // Shift keeps the anchor and moves the selection end to the caret.
          if (AShift.Contains(ssShift))
            SetSelectionEndPosition(TextPosition());
          else
          {
            // Ending Alt mode restores the selection mode and the past-end-of-line scroll option
            // kept in FSaveSelectionMode and FSaveScrollOption.
            if (!AShift.Contains(ssAlt) && !AShift.Contains(ssCtrl) && FState.AltDown)
            {
              FSelection->SetMode(FSaveSelectionMode);
              TVellocScrollOptions LScrollOptions = FScroll->Options();
              LScrollOptions.Set(TVellocScrollOption::soPastEndOfLine, FSaveScrollOption);
              FScroll->SetOptions(LScrollOptions);
              FState.AltDown = false;
            }
            SetTextPosition(P);
            SetSelectionStartPosition(P);
            // Collapses an existing selection to the press point.
            if (LSelectionAvailable)
              SetSelectionEndPosition(P);
          }
        }
      }
    }
    else
    {
      // The ruler.
      SetTextPositionChar(P.Char);
      // -1 means no guide position; ShowRulerPositionHint sets one at once from the press point.
      // The guide only moves with roShowGuideLine.
      FRulerMovePosition = -1;
      FRuler->SetMoving(FRuler->Options().Contains(TVellocRulerOption::roShowGuideLine));
      ShowRulerPositionHint(X, Y);
      return;
    }
  }

  // 12. Wheel-click scrolling.
  if (FScroll->Options().Contains(TVellocScrollOption::soWheelClickMove))
  {
    // The first middle press starts wheel-click scrolling from that point. While scrolling is on,
    // the next press of any button reaching here stops it and its timer.
    if (AButton == TMouseButton::mbMiddle && !FMouse.IsScrolling)
    {
      FMouse.IsScrolling = true;
      FMouse.ScrollingPoint = QPoint(X, Y);
      UpdateMouseCursor(QPoint(X, Y));
      Invalidate();
      return;
    }
    if (FMouse.IsScrolling)
    {
      FMouse.IsScrolling = false;
      FMouse.ScrollTimer->SetEnabled(false);
      UpdateMouseCursor(QPoint(X, Y));
      Invalidate();
      return;
    }
  }

  // 13. Left margin.
  if (X + 4 < FLeftMarginWidth && (!LRulerShown || Y > FRuler->Height()))
    LeftMarginClick(AButton, AShift, X, Y);

  // 14.
  if (FMatchingPairs->Active())
    ScanMatchingPair();
}

// Moves the caret to the start of the clicked row (Shift extends the selection instead). Then
// bookmarks, code folding and the OnLeftMarginClick event act on that row.
void TCustomVelloc::LeftMarginClick(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y)
{
  const int32_t LRow = GetRowFromY(Y);
  // LLine is the row's 1-based text line; LLine - 1 is used wherever a 0-based line is needed.
  const int32_t LLine = GetViewTextLineNumber(LRow);
  const TVellocTextPosition LStart = ViewToTextPosition(GetViewPosition(1, LRow));
  SetTextPosition(LStart);
  if (AShift.Contains(TShiftStateFlag::ssShift))
    SetSelectionEndPosition(TextPosition());
  else
    SetSelectionStartPosition(TextPosition());

  // The same row test as step 11 of MouseDown, and false when the view has no rows.
  const bool LOnTextRow =
      FLineNumbers.Count > 0 &&
      (std::max(Y - (FRuler->Visible() && !FSimpleMode ? FRuler->Height() : 0), 0) / std::max(LineHeight(), 1)) +
              FLineNumbers.TopLine <=
          FLineNumbers.Count;
  TVellocLeftMarginMarksPanel* LPanel = FLeftMargin->MarksPanel();
  if (FLeftMargin->Bookmarks()->Visible() && X < LPanel->Width() && LOnTextRow)
  {
    using enum TVellocLeftMarginBookmarkPanelOption;
    if (AButton == TMouseButton::mbLeft)
    {
      // When both options are set, only the bookmark toggles.
      if (LPanel->Options().Contains(bpoToggleBookmarkByClick))
        DoToggleBookmark(-1);
      else if (LPanel->Options().Contains(bpoToggleMarkByClick))
        DoToggleMark();
    }
    else if (AButton == TMouseButton::mbRight && LPanel->Options().Contains(bpoShowBookmarkColorsPopup))
      ShowBookmarkColorsPopup(X, Y);
  }

  // The fold column is the last GetWidth pixels of the left margin. For example, margin 60 and
  // fold width 14 give X 46 to 60.
  if (X >= FLeftMarginWidth - FCodeFolding->GetWidth() && X <= FLeftMarginWidth && !FSimpleMode &&
      FCodeFolding->Visible() && FLines->Count() > 0)
  {
    TVellocCodeFoldingRange* LRange = CodeFoldingRangeFromLine(LLine);
    if (!LRange && FCodeFolding->Options().Contains(TVellocCodeFoldingOption::cfoShowCollapseMarkAtTheEnd))
    {
      LRange = CodeFoldingRangeToLine(LLine);
      if (LRange && LRange->ParentCollapsed())
        LRange = nullptr;
      if (LRange)
      {
        const TVellocTextPosition LFirst = GetPosition(1, LRange->FromLine() - 1);
        SetTextPosition(LFirst);
        SetSelectionStartPosition(LFirst);
        FState.Flags.Include(TVellocStateFlag::sfCodeFoldingCollapseMarkClicked);
      }
    }
    if (LRange)
    {
      if (LRange->Collapsed())
        ExpandCodeFoldingRange(LRange);
      else
        CollapseCodeFoldingRange(LRange);
      Invalidate();
      return;
    }
  }

  // The 0-based line must exist. The first mark on that line, found by a linear scan, is passed;
  // otherwise null is passed.
  if (FEvents.OnLeftMarginClick && LLine - 1 >= 0 && LLine - 1 < FLines->Count())
  {
    TVellocMark* LMark = nullptr;
    for (int32_t i = 0; i < FMarkList->Count(); ++i)
      if (FMarkList->Items(i)->Line() == LLine - 1)
      {
        LMark = FMarkList->Items(i);
        break;
      }
    FEvents.OnLeftMarginClick(this, AButton, X, Y, LLine - 1, LMark);
  }
}

void TCustomVelloc::ShowBookmarkColorsPopup(int32_t X, int32_t Y)
{
  // Owned by the control: a later menu replaces this one.
  delete FBookmarkColorsMenu;
  FBookmarkColorsMenu = new QMenu(this);
  FBookmarkColorsMenu->setObjectName(QStringLiteral("BookmarkColorsMenu"));
  static const char* const CNames[] = {"BookmarkYellow", "BookmarkRed", "BookmarkGreen", "BookmarkBlue",
                                       "BookmarkPurple"};
  for (int32_t i = 0; i < 5; ++i)
  {
    QAction* LAction = FBookmarkColorsMenu->addAction(VellocText(QString::fromLatin1(CNames[i])));
    // The five actions toggle with tags 9 to 13 in name order. LTag is captured by value, so each
    // action keeps its own tag.
    const int32_t LTag = 9 + i;
    LAction->setData(LTag);
    connect(LAction, &QAction::triggered, this, [this, LTag] { ProtectEvent([&] { DoToggleBookmark(LTag); }); });
  }
  // The press point is in viewport coordinates, so it is mapped to the screen for popup.
  FBookmarkColorsMenu->popup(viewport()->mapToGlobal(QPoint(X, Y)));
}

void TCustomVelloc::SearchMapClick(int32_t Y)
{
  const int32_t LCount = std::max(FLines->Count(), 1);
  const int32_t LHeight = ClientHeight();
  // A zero height gives no scale; a click at the bottom stays on the last line.
  const int32_t LLine =
      LHeight > 0 ? std::clamp(int32_t(qRound(double(Y) / (double(LHeight) / LCount))), 0, LCount - 1) : 0;
  GoToLineAndSetPosition(LLine, 1, TVellocResultPosition::rpMiddle);
}

void TCustomVelloc::MinimapClick(int32_t Y)
{
  FMinimap->SetClicked(true);
  // The target line is the minimap row under Y plus the minimap's top line, at least 1. For
  // example, CharHeight 4, Y 100 and TopLine 1 give 26.
  int32_t LTarget = std::max(Y / std::max(FMinimap->CharHeight(), 1) + FMinimap->TopLine(), 1);
  const int32_t LVisible = FLineNumbers.VisibleCount;
  // A target outside the view is centred in about five repainted steps. For example, TopLine 1, 40
  // visible lines and target 200 aim for 180 with step 35: 36, 71, 106, 141, 176, then 180. A
  // target already in view only moves the caret.
  if (LTarget < FLineNumbers.TopLine || LTarget > FLineNumbers.TopLine + LVisible)
  {
    LTarget -= LVisible / 2;
    const int32_t LStep = std::abs(LTarget - FLineNumbers.TopLine) / 5;
    while (LStep > 0 && std::abs(LTarget - FLineNumbers.TopLine) > LStep)
    {
      const int32_t LBefore = FLineNumbers.TopLine;
      SetTopLine(FLineNumbers.TopLine + (LTarget > FLineNumbers.TopLine ? LStep : -LStep));
      viewport()->repaint();
      // Stops when SetTopLine left the top line unchanged, so a clamped value cannot loop forever.
      if (FLineNumbers.TopLine == LBefore)
        break;
    }
    SetTopLine(LTarget);
  }
  else
    SetViewPosition(GetViewPosition(FViewPosition.Column, LTarget));
  // The target's offset from the new top line is stored in FMinimapHelper.
  FMinimapHelper.ClickOffsetY = LTarget - FLineNumbers.TopLine;
}

// ---- Double and triple click ----

void TCustomVelloc::DblClick(int32_t X, int32_t Y)
{
  // The text area is the client rect without the minimap, the search map and the left margin.
  QRect LTextArea = ClientRect();
  AdjustForMinimapAndSearchMap(LTextArea);
  LTextArea.setLeft(std::max(LTextArea.left(), FLeftMarginWidth));
  if (LTextArea.contains(X, Y))
  {
    // The word is selected only when the press began on a text row.
    if (FSelection->Visible() && FMouse.DownInText)
      SetWordBlock(TextPosition());
    if (FEvents.OnDblClick)
      FEvents.OnDblClick(this);
    // sfDblClicked keeps step 11d of MouseDown and MouseUp from treating the press as a plain
    // click until the release.
    FState.Flags.Include(TVellocStateFlag::sfDblClicked);
    // Ends the capture, so the moves that follow do not extend the selection.
    FMouseCaptured = false;
  }
  else if (FEvents.OnDblClick)
    FEvents.OnDblClick(this);
}

void TCustomVelloc::SetWordBlock(const TVellocTextPosition& APosition)
{
  if (FLines->Count() == 0)
    return;
  const int32_t LLine = std::clamp(APosition.Line, 0, FLines->Count() - 1);
  int32_t LChar = std::max(APosition.Char, 1);
  // Char may be one past the line end, and then it lands on the appended character.
  const QString T = FLines->Get(LLine) + QChar(0);
  // Beyond even that column, the caret goes to the appended character's column and nothing is
  // selected.
  if (LChar > T.length())
  {
    SetTextPosition(GetPosition(int32_t(T.length()), LLine));
    return;
  }
  FState.ExecutingSelectionCommand = true;
  const auto LDone = qScopeGuard([this] { FState.ExecutingSelectionCommand = false; });
  // 1-based indexes into T.
  const auto At = [&T](int32_t AIndex) { return T[AIndex - 1]; };
  // LEnd stops on the first break character, one past the word. For example, in "foo bar" with
  // Char 2, LEnd becomes 4 and LBegin 1, so "foo" is selected.
  int32_t LEnd = LChar;
  while (LEnd < T.length() && !IsWordBreakChar(At(LEnd)))
    ++LEnd;
  int32_t LBegin = LChar;
  while (LBegin > 1 && !IsWordBreakChar(At(LBegin - 1)))
    --LBegin;
  const TVellocSelectionOptions LOptions = FSelection->Options();
  // When the word found starts with a digit, both ends are searched again from the clicked column
  // over digits, '.', 'E' and 'e'. For example, in "1.5e3;" a click on 5 gives columns 1 to 6,
  // selecting 1.5e3.
  if (LOptions.Contains(TVellocSelectionOption::soExpandRealNumbers) && At(LBegin).isDigit())
  {
    const auto IsNumberChar = [](QChar C) { return C == u'.' || C == u'E' || C == u'e' || (C >= u'0' && C <= u'9'); };
    LBegin = LChar;
    while (LBegin > 1 && IsNumberChar(At(LBegin - 1)))
      --LBegin;
    LEnd = LChar;
    while (LEnd < T.length() && IsNumberChar(At(LEnd)))
      ++LEnd;
  }
  // Prefix characters directly before the word join it. For example, with '$' among them, a click
  // in $name also takes the $.
  if (LOptions.Contains(TVellocSelectionOption::soExpandPrefix))
    while (LBegin > 1 && FSelection->PrefixCharacters().contains(At(LBegin - 1)))
      --LBegin;
  // The caret ends at the word's end, which is also the selection end.
  SetTextPosition(GetPosition(LEnd, LLine));
  SetSelectionStartPosition(GetPosition(LBegin, LLine));
  SetSelectionEndPosition(GetPosition(LEnd, LLine));
  Invalidate();
}

void TCustomVelloc::SelectLineAtCaret()
{
  const TVellocTextPosition LCaret = TextPosition();
  if (LCaret.Line < 0 || LCaret.Line >= FLines->Count())
    return;
  // Selects from column 1 to just past the line's last character.
  SetSelectionStartPosition(GetPosition(1, LCaret.Line));
  SetSelectionEndPosition(GetPosition(FLines->StringLength(LCaret.Line) + 1, LCaret.Line));
  // Cleared so a fourth quick press does not select the line again.
  FLast.DblClick = 0;
  if (FEvents.OnCaretChanged)
    FEvents.OnCaretChanged(this, LCaret.Char, LCaret.Line, 0);
}

// ---- Move ----

bool TCustomVelloc::IsCtrlCommandKeyDown() const
{
  // True when a key held now is bound to a command with Ctrl or Shift+Ctrl. MouseMove then leaves
  // the ghost caret alone for plain Ctrl.
  const TShiftState LCtrl{TShiftStateFlag::ssCtrl};
  const TShiftState LShiftCtrl{TShiftStateFlag::ssShift, TShiftStateFlag::ssCtrl};
  for (int32_t i = 0; i < FKeyCommands->Count(); ++i)
  {
    const TVellocKeyCommand* LCommand = FKeyCommands->Items(i);
    if ((LCommand->ShiftState() == LCtrl || LCommand->ShiftState() == LShiftCtrl) &&
        FHeldKeys.contains(LCommand->Key()))
      return true;
  }
  return false;
}

void TCustomVelloc::MouseMove(TShiftState AShift, int32_t X, int32_t Y)
{
  using enum TShiftStateFlag;
  using enum TVellocStateFlag;
  // While a drag runs, moves belong to the drag.
  if (FState.Flags.Contains(sfDragging))
    return;

  // 1. The ghost caret.
  if (FCaret->MultiEdit()->Active() && hasFocus())
  {
    // The ghost caret follows the mouse with Ctrl+Shift, or with Ctrl alone unless a Ctrl shortcut
    // key is held. It repaints only when the position changes.
    if (ShiftIsExactly(AShift, {ssShift, ssCtrl}) || (ShiftIsExactly(AShift, {ssCtrl}) && !IsCtrlCommandKeyDown()))
    {
      const TVellocViewPosition LPosition = PixelsToViewPosition(X, Y);
      if (FCaret->MultiEdit()->Options().Contains(TVellocCaretMultiEditOption::meoShowGhost) && !FMouse.OverURI &&
          LPosition.Row <= FLineNumbers.Count && LPosition != FMultiEdit.Position)
      {
        FMultiEdit.Position = LPosition;
        Invalidate();
      }
    }
    // While extra carets exist, moves do nothing else.
    if (FMultiEdit.Carets && !FMultiEdit.Carets->isEmpty())
      return;
  }

  // 2. Wheel-click scrolling.
  if (FMouse.IsScrolling)
  {
    ComputeScrollDelta(QPoint(X, Y));
    return;
  }

  // A held minimap press skips all text handling and only drives the minimap drag at the end.
  const bool LMinimapPressed = FMinimap->Clicked() && FMinimap->Visible();
  if (!LMinimapPressed)
  {
    if (FSearch->Map()->Visible())
    {
      const int32_t LMapWidth = FSearch->Map()->Width();
      // Moves over the search map are ignored, the same zone test as in MouseDown.
      if (FSearch->Map()->Align() == TVellocSearchMapAlign::saRight ? X > ClientWidth() - LMapWidth : X <= LMapWidth)
        return;
    }
    if (FEvents.OnMouseMove)
      FEvents.OnMouseMove(this, AShift, X, Y);
    // Without Ctrl, no link counts as under the mouse.
    if (!AShift.Contains(ssCtrl))
      FMouse.OverURI = false;

    if (FRightMargin->Options().Contains(TVellocRightMarginOption::rmoMouseMove))
    {
      // Uses the same 2-pixel grab zone as MouseDown.
      FRightMargin->SetMouseOver(std::abs(FRightMargin->Position() * CharWidth() + FLeftMarginWidth - X -
                                          FScrollHelper.HorizontalPosition) < 3);
      if (FRightMargin->Moving())
      {
        // The margin cannot move into the left margin; an X at or left of it keeps the last
        // position.
        if (X > FLeftMarginWidth)
          FRightMarginMovePosition = X;
        if (FRightMargin->Options().Contains(TVellocRightMarginOption::rmoShowMovingHint))
          ShowRightMarginPositionHint();
        Invalidate();
        return;
      }
    }

    if (FRuler->Moving() && X > FLeftMarginWidth && Y <= FRuler->Height())
      ShowRulerPositionHint(X, Y);
    else
    {
      FRulerMovePosition = -1;
      // The fold hint appears only while no button or modifier is held.
      const bool LNothingHeld = !AShift.Contains(ssLeft) && !AShift.Contains(ssRight) && !AShift.Contains(ssMiddle) &&
                                !AShift.Contains(ssShift) && !AShift.Contains(ssCtrl) && !AShift.Contains(ssAlt);
      if (LNothingHeld && !FSimpleMode && FCodeFolding->Visible() && FCodeFolding->Hint()->Indicator()->Visible() &&
          FCodeFolding->Hint()->Visible())
        ShowCodeFoldingHint(X, Y);
      if (FMouseCaptured)
      {
        if (FState.Flags.Contains(sfWaitForDragging))
        {
          // The drag starts once the movement reaches the system drag distance on either axis.
          // With 4 and 4, a move of 3,3 waits, while 4,0 starts.
          if (std::abs(FMouse.Down.x() - X) < FSystemMetrics.HorizontalDrag &&
              std::abs(FMouse.Down.y() - Y) < FSystemMetrics.VerticalDrag)
            return;
          FState.Flags.Exclude(sfWaitForDragging);
          FState.Flags.Include(sfDragging);
          // Does not return until the drop or cancel.
          StartSelectionDrag();
          return;
        }
        const bool LBelowRuler = !(FRuler->Visible() && !FSimpleMode) || Y > FRuler->Height();
        // The selection extends only with the left button held, below the ruler, and when the
        // point differs from the previous move.
        if (AShift.Contains(ssLeft) && QPoint(X, Y) != FLast.MouseMovePoint && LBelowRuler)
          SelectToPoint(X, Y);
      }
    }
  }

  // 4. Dragging the minimap view.
  if (FMinimap->Clicked() && X > FMinimapHelper.Left && X < FMinimapHelper.Right)
  {
    // During a scroll drag, the view follows Y. The drag begins once the left button has moved at
    // least VerticalDrag pixels from the press.
    if (FScroll->Dragging())
      ScrollByMinimapPosition(Y);
    else if (AShift.Contains(ssLeft) && FMouseCaptured && std::abs(FMouse.Down.y() - Y) >= FSystemMetrics.VerticalDrag)
      FScroll->SetDragging(true);
  }
}

void TCustomVelloc::SelectToPoint(int32_t X, int32_t Y)
{
  using enum TVellocStateFlag;
  TVellocViewPosition V = PixelsToViewPosition(X, Y);
  // The row under the pointer by pixel arithmetic, not limited to existing rows. V.Row is clamped
  // to 1 to Count, so V.Row < LRowUnderMouse means the pointer is below the last row.
  const int32_t LRowUnderMouse =
      FLineNumbers.TopLine +
      std::max(Y - (FRuler->Visible() && !FSimpleMode ? FRuler->Height() : 0), 0) / std::max(LineHeight(), 1);
  V.Row = std::clamp(V.Row, 1, std::max(FLineNumbers.Count, 1));
  // On an axis being auto-scrolled, the caret keeps its current column or row instead of following
  // the pointer.
  if (FScrollHelper.Delta.x() != 0)
    V.Column = FViewPosition.Column;
  if (FScrollHelper.Delta.y() != 0)
    V.Row = FViewPosition.Row;
  if (!FState.Flags.Contains(sfCodeFoldingCollapseMarkClicked))
  {
    if (V.Row < LRowUnderMouse && ClientRect().contains(X, Y))
    {
      // Below the last row: the end of that row's own line, through the row map.
      const int32_t LLine = std::clamp(GetViewTextLineNumber(V.Row) - 1, 0, std::max(FLines->Count() - 1, 0));
      const TVellocTextPosition LEnd = GetPosition(FLines->Count() > 0 ? FLines->StringLength(LLine) + 1 : 1, LLine);
      if (TextPosition() != LEnd)
        SetTextPosition(LEnd);
      if (SelectionEndPosition() != LEnd)
        SetSelectionEndPosition(LEnd);
    }
    else
    {
      const TVellocTextPosition LText = ViewToTextPosition(V);
      if (TextPosition() != LText)
      {
        SetTextPosition(LText);
        // With undo grouping on and something to undo, each caret move adds a group break.
        if (FUndo->Options().Contains(TVellocUndoOption::uoGroupUndo) && FUndoList->CanUndo())
          FUndoList->AddGroupBreak();
      }
      FState.ExecutingSelectionCommand = false;
      if (SelectionEndPosition() != TextPosition())
      {
        FState.ExecutingSelectionCommand = true;
        const auto LDone = qScopeGuard([this] { FState.ExecutingSelectionCommand = false; });
        SetSelectionEndPosition(TextPosition());
      }
    }
  }
  // The auto-scroll timer starts here when the point is outside the text area.
  ComputeScrollDelta(QPoint(X, Y));
  // sfInSelection marks a drag-select in progress until MouseUp; the collapse-mark flag lasts only
  // one move.
  FState.Flags.Include(sfInSelection);
  FState.Flags.Exclude(sfCodeFoldingCollapseMarkClicked);
  Invalidate();
}

void TCustomVelloc::StartSelectionDrag()
{
  using enum TVellocStateFlag;
  // The drag's own event loop runs until the drop: the press is over.
  FMouseCaptured = false;
  auto* LDrag = new QDrag(viewport());
  // QDrag takes ownership of the mime data.
  LDrag->setMimeData(CreateDragMimeData().release());
  // exec runs its own event loop, and the QPointer shows whether the control was destroyed
  // meanwhile, after which no member may be touched.
  const QPointer<TCustomVelloc> LSelf(this);
  // Offers copy and move, with move as the default.
  const Qt::DropAction LAction = LDrag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  if (!LSelf)
    return;
  // When nothing took the drop and the drag flag is still set, the caret is moved back.
  if (LAction == Qt::IgnoreAction && FState.Flags.Contains(sfDragging))
    DragCanceled();
  FState.Flags.Exclude(sfDragging);
}

void TCustomVelloc::DragCanceled()
{
  // Stops the auto-scroll timer the drag may have started.
  FScrollHelper.Timer->SetEnabled(false);
  FState.Flags.Exclude(TVellocStateFlag::sfDragging);
  // The caret went with the drag; it goes back to where it was pressed.
  SetTextPosition(PixelsToTextPosition(FMouse.Down.x(), FMouse.Down.y()));
  Invalidate();
}

// ---- Release ----

void TCustomVelloc::MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y)
{
  using enum TVellocStateFlag;
  // The minimap press, scroll drag and drag-select end on any release, before any handler runs.
  FMinimap->SetClicked(false);
  FScroll->SetDragging(false);
  FState.Flags.Exclude(sfInSelection);
  if (FEvents.OnMouseUp)
    FEvents.OnMouseUp(this, AButton, AShift, X, Y);
  FKeyboardHandler->ExecuteMouseUp(this, AButton, AShift, X, Y);
  if (!FSimpleMode && FCodeFolding->Visible())
    UpdateHighlightedFoldRange();

  // A left release over a link in the text opens it, or passes the token to OnLinkClick when one
  // is set; the release ends here.
  if (FMouse.OverURI && AButton == TMouseButton::mbLeft && X > FLeftMarginWidth)
  {
    FMouseCaptured = false;
    QString LToken;
    TVellocRangeType LType = TVellocRangeType::ttUnspecified;
    int32_t LStart = 0;
    TVellocHighlighterAttribute* LAttribute = nullptr;
    if (GetHighlighterTokenAtTextPosition(PixelsToTextPosition(X, Y), LToken, LType, LStart, LAttribute))
    {
      if (FEvents.OnLinkClick)
        FEvents.OnLinkClick(this, LToken);
      else
        OpenLink(LToken);
    }
    return;
  }

  if (FRightMargin->Visible() && FRightMargin->Moving() &&
      FRightMargin->Options().Contains(TVellocRightMarginOption::rmoMouseMove))
  {
    FMouseCaptured = false;
    FRightMargin->SetMoving(false);
    if (FRightMargin->Options().Contains(TVellocRightMarginOption::rmoShowMovingHint))
      GetHintWindow()->ReleaseHandle();
    // Turns the pixel position back into a column. For example, X 500, scroll 40, margin 50 and
    // char width 8 give (500+40-50)/8 = 61.
    FRightMargin->SetPosition((FRightMarginMovePosition + FScrollHelper.HorizontalPosition - FLeftMarginWidth) /
                              std::max(CharWidth(), 1));
    if (FEvents.OnRightMarginMouseUp)
      FEvents.OnRightMarginMouseUp(this);
    Invalidate();
    return;
  }

  if (FRuler->Moving() && FRuler->Visible() && !FSimpleMode)
  {
    FMouseCaptured = false;
    // Releasing a ruler drag sets the caret column at the release point.
    SetTextPositionChar(PixelsToTextPosition(X, Y).Char);
    GetHintWindow()->ReleaseHandle();
    FRuler->SetMoving(false);
    FRulerMovePosition = -1;
    Invalidate();
    return;
  }

  FMouse.ScrollTimer->SetEnabled(false);
  FScrollHelper.Timer->SetEnabled(false);
  // A plain right release is left to the context menu when the policy allows one, and the capture
  // and drag-wait flags stay as they are.
  if (AButton == TMouseButton::mbRight && ShiftIsExactly(AShift, {TShiftStateFlag::ssRight}) &&
      contextMenuPolicy() != Qt::NoContextMenu && contextMenuPolicy() != Qt::PreventContextMenu)
    return;

  FMouseCaptured = false;
  // An armed drag that never started acts as a plain click at the release point, with Shift
  // extending the selection.
  if (FState.Flags.Contains(sfWaitForDragging) && !FState.Flags.Contains(sfDblClicked))
  {
    const TVellocTextPosition LPosition = PixelsToTextPosition(X, Y);
    SetTextPosition(LPosition);
    if (AShift.Contains(TShiftStateFlag::ssShift))
      SetSelectionEndPosition(LPosition);
    else
      SetSelectionStartPosition(LPosition);
    ClearMinimapBuffer();
    FState.Flags.Exclude(sfWaitForDragging);
  }
  // sfDblClicked lasts until the release that follows the double click.
  FState.Flags.Exclude(sfDblClicked);
}

// ---- Wheel ----

bool TCustomVelloc::DoMouseWheel(TShiftState AShift, int32_t AWheelDelta, const QPoint&)
{
  using enum TShiftStateFlag;
  if (FCompletionProposalPopupWindow && FCompletionProposalPopupWindow->isVisible())
  {
    // The open list scrolls instead of the text.
    QWheelEvent LEvent(QPointF(0, 0), QPointF(0, 0), QPoint(), QPoint(0, AWheelDelta), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    // The open list gets a synthetic vertical wheel event. Returning false tells wheelEvent that
    // the text did not scroll.
    QCoreApplication::sendEvent(FCompletionProposalPopupWindow, &LEvent);
    return false;
  }
  int32_t LLinesPerNotch = 0;
  // Ctrl without Alt scrolls a page per notch, or half a page with soHalfPage.
  if (AShift.Contains(ssCtrl) && !AShift.Contains(ssAlt))
  {
    LLinesPerNotch = FLineNumbers.VisibleCount;
    if (FScroll->Options().Contains(TVellocScrollOption::soHalfPage))
      LLinesPerNotch /= 2;
  }
  else
  {
    // A system value of -1 means a page; 0 or less means 3 lines.
    LLinesPerNotch = QApplication::wheelScrollLines();
    if (LLinesPerNotch == -1)
      LLinesPerNotch = FLineNumbers.VisibleCount;
    else if (LLinesPerNotch <= 0)
      LLinesPerNotch = 3;
  }
  // Deltas accumulate, so fine-grained devices scroll once 120 units add up, with the signed
  // remainder kept. For example, 50, 50 and 50 give nothing, nothing, then 1 notch with 30 left.
  FMouse.WheelAccumulator += AWheelDelta;
  const int32_t LNotches = FMouse.WheelAccumulator / 120;
  FMouse.WheelAccumulator %= 120;
  if (LNotches != 0)
    SetTopLine(FLineNumbers.TopLine - LNotches * LLinesPerNotch);
  if (FEvents.OnScroll)
    FEvents.OnScroll(this, TScrollBarKind::sbVertical);
  Invalidate();
  return true;
}

// ---- Hints ----

void TCustomVelloc::ShowRulerPositionHint(int32_t X, int32_t Y)
{
  const TVellocTextPosition P = PixelsToTextPosition(X, Y);
  // The guide's X in viewport pixels for the column before P.Char. For example, Char 11, char
  // width 8, margin 50 and scroll 0 give 130.
  FRulerMovePosition = (P.Char - 1) * CharWidth() + FLeftMarginWidth - FScrollHelper.HorizontalPosition;
  const QString LText = VellocText(QStringLiteral("PositionHint")).arg(P.Char - 1);
  THintWindow* LHint = GetHintWindow();
  QRect LRect = LHint->CalcHintRect(200, LText);
  // The hint sits at the top right, 4 pixels in from the edge and 4 below the ruler.
  const QPoint LAt = viewport()->mapToGlobal(QPoint(ClientWidth() - LRect.width() - 4, FRuler->Height() + 4));
  LHint->ActivateHint(LRect.translated(LAt), LText);
  Invalidate();
}

void TCustomVelloc::ShowRightMarginPositionHint()
{
  // Uses the same pixel-to-column formula that MouseUp uses to set the margin's position.
  const QString LText = VellocText(QStringLiteral("PositionHint"))
                            .arg((FRightMarginMovePosition + FScrollHelper.HorizontalPosition - FLeftMarginWidth) /
                                 std::max(CharWidth(), 1));
  THintWindow* LHint = GetHintWindow();
  QRect LRect = LHint->CalcHintRect(200, LText);
  const QPoint LAt = viewport()->mapToGlobal(QPoint(ClientWidth() - LRect.width() - 4, 4));
  LHint->ActivateHint(LRect.translated(LAt), LText);
}

void TCustomVelloc::ShowCodeFoldingHint(int32_t X, int32_t Y)
{
  const int32_t LLine = GetViewTextLineNumber(GetRowFromY(Y));
  TVellocCodeFoldingRange* LRange = CodeFoldingRangeFromLine(LLine);
  // Only a collapsed range whose parent is not collapsed has a mark to hover.
  if (LRange && LRange->Collapsed() && !LRange->ParentCollapsed())
  {
    const QRect LMark = LRange->CollapseMarkRect().translated(-FLeftMarginWidth, 0);
    if (LMark.right() > FLeftMarginWidth)
    {
      const bool LOnMark = LMark.contains(X, Y);
      // The cursor is refreshed only when the hover state changes.
      if (LOnMark != FCodeFolding->MouseOverHint())
      {
        FCodeFolding->SetMouseOverHint(LOnMark);
        UpdateMouseCursor(QPoint(X, Y));
      }
      if (LOnMark)
      {
        // A move straight onto another range's mark gets that range's hint.
        if (!FCodeFoldings.HintForm || FCodeFoldings.HintFromLine != LRange->FromLine())
          OpenCodeFoldingHintForm(*LRange, LMark.y() + LMark.height() + 2);
        return;
      }
    }
  }
  // Any other case closes the hint form.
  FreeCodeFoldingHintForm();
}

namespace
{

// Hidden at once and deleted later: a key the window itself handles may be
// what led here.
void DiscardHintForm(QPointer<TVellocCodeFoldingHintForm>& AForm)
{
  if (TVellocCodeFoldingHintForm* LForm = AForm)
  {
    // Cleared before deletion is scheduled, so the member never points at a form that is going
    // away.
    AForm = nullptr;
    LForm->hide();
    LForm->ItemList().clear();
    LForm->deleteLater();
  }
}

} // namespace

void TCustomVelloc::OpenCodeFoldingHintForm(const TVellocCodeFoldingRange& ARange, int32_t ATop)
{
  DiscardHintForm(FCodeFoldings.HintForm);
  auto* LForm = new TVellocCodeFoldingHintForm(this);
  FCodeFoldings.HintForm = LForm;
  FCodeFoldings.HintFromLine = ARange.FromLine();
  LForm->SetBackgroundColor(FColors->CodeFoldingHintBackground());
  LForm->SetBorderColor(FColors->CodeFoldingHintBorder());
  LForm->SetFont(*FFonts->CodeFoldingHint());
  // The range's first line and the lines it hides, at most RowCount + 1 of
  // them; "..." stands for the rest.
  const int32_t LRowCount = FCodeFolding->Hint()->RowCount();
  const int32_t LCount = std::min(LRowCount, ARange.ToLine() - ARange.FromLine() - 1);
  const int32_t LFirst = ARange.FromLine() - 1;
  QStringList& LItems = LForm->ItemList();
  for (int32_t i = std::max(LFirst, 0); i <= LFirst + LCount + 1 && i < FLines->Count(); ++i)
    LItems.append(FLines->GetExpandedString(i));
  if (LCount == LRowCount)
    LItems.append(QStringLiteral("..."));
  // Placed at the left margin's edge, with ATop just below the mark.
  const QPoint LAt = viewport()->mapToGlobal(QPoint(FLeftMarginWidth, ATop));
  LForm->Execute(LAt.x(), LAt.y());
}

void TCustomVelloc::FreeCodeFoldingHintForm()
{
  DiscardHintForm(FCodeFoldings.HintForm);
  // Also reached while the control is taken down.
  if (FCodeFolding && FCodeFolding->MouseOverHint())
  {
    FCodeFolding->SetMouseOverHint(false);
    // Restores the cursor at the last move point.
    UpdateMouseCursor(FLast.MouseMovePoint);
  }
}

TVellocCodeFoldingHintForm* TCustomVelloc::CodeFoldingHintForm() const
{
  return FCodeFoldings.HintForm;
}

// ---- Cursor ----

void TCustomVelloc::UpdateMouseCursor(const QPoint& APoint)
{
  // The 4-pixel shift applies only to the left-margin test; the other zones use APoint.x().
  const int32_t X = APoint.x() + 4;
  const int32_t Y = APoint.y();
  TCursor LCursor = FCursor;
  bool LScrollCursor = false;
  if (FMouse.IsScrolling)
  {
    // While wheel-click scrolling, the cursor shows the scroll direction, or is blank when no
    // cursor exists for that index.
    const int32_t LIndex = MouseScrollCursorIndexAt(APoint);
    if (const QCursor* LScroll = GetMouseScrollCursors(LIndex))
      viewport()->setCursor(*LScroll);
    else
      viewport()->setCursor(Qt::BlankCursor);
    LScrollCursor = true;
  }
  if (LScrollCursor)
    return;
  // The left margin starts after whatever is docked on the left. The minimap adds nothing while
  // hidden, because its GetWidth is then 0.
  int32_t LLeftDocked = 0;
  if (FMinimap->Align() == TVellocMinimapAlign::maLeft)
    LLeftDocked += FMinimap->GetWidth();
  if (FSearch->Map()->Align() == TVellocSearchMapAlign::saLeft)
    LLeftDocked += FSearch->Map()->GetWidth();
  const int32_t LMapWidth = FSearch->Map()->GetWidth();
  const bool LOnSearchMap = FSearch->Map()->Visible() && (FSearch->Map()->Align() == TVellocSearchMapAlign::saRight
                                                              ? APoint.x() > ClientWidth() - LMapWidth
                                                              : APoint.x() <= LMapWidth);
  const bool LOnMinimap =
      FMinimap->Visible() && APoint.x() >= FMinimapHelper.Left && APoint.x() <= FMinimapHelper.Right;
  // The zones are tested in order: left margin, minimap, search map, then the text area's own
  // cases.
  if (X > LLeftDocked && X < LLeftDocked + FLeftMarginWidth)
    LCursor = FLeftMargin->Cursor();
  else if (LOnMinimap)
    LCursor = FMinimap->Cursor();
  else if (LOnSearchMap)
    LCursor = FSearch->Map()->Cursor();
  else
  {
    const TVellocTextPosition LPosition = PixelsToTextPosition(APoint.x(), Y);
    // Over a selection that can be dragged, the arrow wins over the right margin, ruler, link and
    // fold-hint cursors.
    if (FOptions.Contains(TVellocOption::eoDragDropEditing) && !FMouseCaptured && SelectionAvailable() &&
        IsTextPositionInSelection(LPosition))
      LCursor = crArrow;
    else if (FRightMargin->Moving() || FRightMargin->MouseOver())
      LCursor = FRightMargin->Cursor();
    else if (FRuler->Visible() && !FSimpleMode && Y <= FRuler->Height())
      LCursor = FRuler->Cursor();
    else if (FMouse.OverURI)
      LCursor = crHandPoint;
    else if (FCodeFolding->MouseOverHint())
      LCursor = FCodeFolding->Hint()->Cursor();
    // The chosen cursor goes to the keyboard handler's cursor handlers last, before it is applied.
    FKeyboardHandler->ExecuteMouseCursor(this, LPosition, LCursor);
  }
  viewport()->setCursor(QCursor(CursorToShape(LCursor)));
}

// ---- Dropped files ----

bool TCustomVelloc::CanDropFiles(const QMimeData* AData) const
{
  // Refuses when file drops are off, the data is null or there are no URLs. Otherwise one local
  // file is enough.
  if (!FOptions.Contains(TVellocOption::eoDropFiles) || !AData || !AData->hasUrls())
    return false;
  for (const QUrl& LUrl : AData->urls())
    if (LUrl.isLocalFile())
      return true;
  return false;
}

bool TCustomVelloc::DropFiles(const QDropEvent& AEvent)
{
  const QMimeData* LData = AEvent.mimeData();
  if (!CanDropFiles(LData))
    return false;
  QStringList LFiles;
  // Names are taken whole, however long; other URLs are no files.
  for (const QUrl& LUrl : LData->urls())
    if (LUrl.isLocalFile())
      LFiles.append(LUrl.toLocalFile());
  // Returns true once CanDropFiles accepts, even with no OnDropFiles handler set.
  if (FEvents.OnDropFiles)
    FEvents.OnDropFiles(this, AEvent.position().toPoint(), LFiles);
  return true;
}
