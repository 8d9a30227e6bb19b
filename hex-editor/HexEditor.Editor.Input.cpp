/*
 * Turns keys, typed text, mouse presses and drags and wheel turns into cursor moves, selections
 * and recorded edits of the hex grid. Rows 0 and 1 and columns 0 and 1 are fixed; columns 2 .. D +
 * 1 hold two hex digits per byte, column D + 2 separates the fields, and the character columns
 * start at D + 3. Every move goes through MoveToCell, whose SelectCell applies the cell rules and
 * may put the cursor on a substitute cell; DoMoveColRow then sets the document cursor.
 * FIsSelecting and the anchor FSelectionStartPosition decide whether a move extends the selection,
 * and SelectionChanged coalesces its notices into one per event-loop pass.
 */
#include "ErrorBoundary.h"
#include "HexDigits.h"
#include "HexEditor.Consts.h"
#include "HexEditor.Editor.UndoStorage.h"
#include "HexEditor.Editor.h"

#include <QApplication>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

using namespace HexEditorConsts;

namespace
{

// Rounds down to a multiple of the unit, e.g. position 7 with unit 4 gives 4; a unit of 1 or less
// leaves the position as it is.
int32_t AlignDown(int32_t APosition, int32_t AUnit)
{
  return AUnit > 1 ? APosition / AUnit * AUnit : APosition;
}

} // namespace

// --- cells and positions

int32_t TCustomHexEditor::OtherFieldColumn(int32_t ACol) const
{
  // Maps a column to the matching column of the other field in the same row, e.g. with D 32 the
  // hex columns 12 and 13 (byte 5) both map to character column 40, and column 40 maps back to 12.
  const int32_t D = FBytesPerRowDuplicate;
  if (GetIsCharFieldCol(ACol))
  {
    // The byte offset within the row; a Unicode character column covers two bytes, so character
    // index 2 gives byte 4 and hex column 10.
    const int32_t LIndex = (ACol - D - 3) * (UnicodeChars() ? 2 : 1);
    return 2 + 2 * LIndex;
  }
  // The clamp keeps the separator or any stray column on the hex field; in Unicode two bytes share
  // one character column.
  const int32_t LByte = std::clamp(ACol - 2, 0, D - 1) / 2;
  return D + 3 + (UnicodeChars() ? LByte / 2 : LByte);
}

int32_t TCustomHexEditor::GetCursorPos() const
{
  // Clamped onto an existing byte, so an insert-mode cursor one past the end reports the last
  // byte, and empty data reports 0.
  return std::clamp(CursorPosition(), 0, std::max(DataSize() - 1, 0));
}

int32_t TCustomHexEditor::CurrentValue() const
{
  const int32_t LPosition = CursorPosition();
  // -1 when the cursor stands past the end (insert mode) or the data is empty.
  return LPosition >= 0 && LPosition < DataSize() ? GetDataAt(LPosition) : -1;
}

void TCustomHexEditor::SetInCharField(bool AValue)
{
  // Goes through MoveToCell so the cell rules of SelectCell still apply to the switch.
  if (DataSize() > 0 && AValue != InCharField())
    MoveToCell(OtherFieldColumn(Col()), Row());
}

void TCustomHexEditor::DoMoveColRow(int32_t ACol, int32_t ARow, bool, bool AShow)
{
  const bool LChars = GetIsCharFieldCol(ACol);
  // Odd offsets in the hex field are the low digit, e.g. column 3 is the second digit of the row's
  // first byte.
  const bool LSecond = !LChars && ACol >= 2 && (ACol - 2) % 2 == 1;
  // The document's MoveCursor is called directly, so scrolling happens only when AShow asks for
  // it.
  THexEditorDocument::MoveCursor(GetPosAtCursor(ACol, ARow), LChars, LSecond);
  if (AShow)
    ScrollIntoView();
  UpdateCaretPosition();
  viewport()->update();
}

void TCustomHexEditor::MoveCursor(int32_t APosition, bool AInCharField, bool ASecondDigit)
{
  // The control's override adds scrolling, caret placement and a repaint to every document cursor
  // move.
  THexEditorDocument::MoveCursor(APosition, AInCharField, ASecondDigit);
  ScrollIntoView();
  UpdateCaretPosition();
  viewport()->update();
}

void TCustomHexEditor::RestoreState(const THexEditorState& AState)
{
  THexEditorDocument::RestoreState(AState);
  ScrollIntoView();
  UpdateCaretShape();
  if (!hasFocus())
  {
    // Without focus no caret is kept, so its blink timer stops as well.
    FCaretCreated = false;
    FCaretTimer.stop();
  }
}

void TCustomHexEditor::ScrollIntoView()
{
  // Nothing to do until the column widths exist and FColPositions holds their running offsets, one
  // entry more than the widths.
  if (FColWidths.size() < 3 || FColPositions.size() != FColWidths.size() + 1)
    return;
  const int32_t LRow = Row();
  // Rows that fit below the header row, at least one; e.g. a viewport of 420 pixels, a header of
  // 20 and rows of 16 give 25.
  const int32_t LRowsShown = std::max((viewport()->height() - RowHeights(0)) / std::max(FCharHeight, 1), 1);
  // Scrolls just far enough: the cursor's row becomes the top row or the bottom row shown.
  if (LRow < FTopRow)
    SetTopRow(LRow);
  else if (LRow >= FTopRow + LRowsShown)
    SetTopRow(LRow - LRowsShown + 1);
  const int32_t LCol = std::min(Col(), ColCount() - 1);
  if (LCol < FLeftCol)
    SetLeftCol(LCol);
  else
  {
    // The width left for scrolling columns after the fixed columns 0 and 1.
    const int32_t LAvailable = viewport()->width() - FColWidths[0] - FColWidths[1];
    int32_t LLeft = FLeftCol;
    // Columns from the leftmost one up to the cursor's must fit.
    auto LWidthFrom = [this, LCol](int32_t AFrom)
    { return FColPositions[size_t(LCol) + 1] - FColPositions[size_t(AFrom)]; };
    // Moves the left column right until the columns through the cursor's fit; it stops at the
    // cursor's column even when that alone is too wide.
    while (LLeft < LCol && LWidthFrom(LLeft) > LAvailable)
      ++LLeft;
    if (LLeft != FLeftCol)
      SetLeftCol(LLeft);
  }
}

int32_t TCustomHexEditor::Seek(int32_t AOffset, int32_t AOrigin)
{
  if (DataSize() == 0)
    return -1;
  int64_t LTarget;
  // Origin 0 counts from the first byte, 1 from the cursor, 2 from the last byte; any other origin
  // keeps the cursor. E.g. 100 bytes and Seek(-10, 2) give 89.
  switch (AOrigin)
  {
  case 0: LTarget = AOffset; break;
  case 1: LTarget = int64_t(GetCursorPos()) + AOffset; break;
  case 2: LTarget = int64_t(DataSize()) - 1 + AOffset; break;
  default: LTarget = GetCursorPos(); break;
  }
  // The target is summed in 64 bits and clamped, so a huge offset lands on the first or last byte
  // instead of wrapping.
  const int32_t LResult = int32_t(std::clamp<int64_t>(LTarget, 0, DataSize() - 1));
  // SetSelectionStart drops the selection and moves the cursor there.
  SetSelectionStart(LResult);
  return LResult;
}

void TCustomHexEditor::SeekToEOF()
{
  ResetSelection(true);
  // Only insert mode may stand one past the last byte.
  MoveCursor(InsertMode() ? DataSize() : std::max(DataSize() - 1, 0), InCharField(), false);
  SelectionChanged();
}

void TCustomHexEditor::CenterCursorPosition()
{
  const int32_t LVisible = VisibleRowCount();
  // Puts the cursor's row in the middle, between the first data row 2 and the last top row that
  // still fills the view; e.g. row 50 with 20 rows shown gives top row 40.
  SetTopRow(std::clamp(Row() - LVisible / 2, 2, std::max(2, FRowCount - LVisible)));
}

int32_t TCustomHexEditor::GetTopLeftPosition(bool& AInCharField) const
{
  AInCharField = InCharField();
  // The side is the cursor's, not that of the top-left cell; columns below 2 are treated as the
  // first hex column.
  return GetPosAtCursor(std::max(FLeftCol, 2), FTopRow);
}

void TCustomHexEditor::SetTopLeftPosition(int32_t APosition, bool AInCharField)
{
  const QPoint LCell = GetCursorAtPos(std::max(APosition, 0), AInCharField);
  SetTopRow(LCell.y());
  SetLeftCol(LCell.x());
}

// --- the cell rules

bool TCustomHexEditor::SelectCell(int32_t ACol, int32_t ARow)
{
  const int32_t D = FBytesPerRowDuplicate;
  // Empty data accepts only the first hex or character cell of row 2, moved to here; false tells
  // MoveToCell there is nothing more to do.
  if (DataSize() == 0)
  {
    if (ARow == 2 && (ACol == 2 || ACol == D + 3))
    {
      DoMoveColRow(ACol, ARow, true, true);
      return false; // moved already
    }
    return false;
  }
  // The moves made below can lead back here; the guard resets the flag on every return and on an
  // exception.
  if (FInSelectCell)
    return false;
  FInSelectCell = true;
  struct TGuard
  {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } LGuard{FInSelectCell};

  // Fixed cells and cells outside the grid are refused without moving.
  if (ACol < 2 || ARow < 2 || ACol >= ColCount() || ARow >= FRowCount)
    return false;
  // Only Shift or a held left button keeps the selection.
  if (!FShiftDown && !FMouseLeftDown)
    ResetSelection(true);
  // False: this cell is refused and the cursor moved to another one here.
  bool LResult = true;
  // The separator is only entered by a drag, and then the cursor goes to the row's last hex
  // column, D + 1.
  if (ACol == D + 2)
  {
    if (!FMouseLeftDown)
      return false;
    ACol = std::max(ACol - 1, 2);
    LResult = false;
  }
  const bool LChars = GetIsCharFieldCol(ACol);
  const int32_t LPosition = GetPosAtCursor(ACol, ARow);
  // A cell on an existing byte, or in insert mode the cell just past the end, on the character
  // side or the high digit; e.g. with 10 bytes the low digit of position 10 is refused.
  const bool LAccepted =
      LPosition < DataSize() || (InsertMode() && LPosition == DataSize() && (LChars || (ACol - 2) % 2 == 0));
  if (!LAccepted)
  {
    // Beyond the data: the last valid position on the same side instead.
    const QPoint LCell = GetCursorAtPos(LastValidPosition(), LChars);
    ACol = LCell.x();
    ARow = LCell.y();
    LResult = false;
  }
  const int32_t LNewPosition = GetPosAtCursor(ACol, ARow);
  if (ACol != Col() || ARow != Row())
    viewport()->update();
  // While extending, the new position becomes the selection's far end; otherwise no selection
  // remains.
  if (FIsSelecting)
    ExtendSelection(LNewPosition);
  else
    ResetSelection(true);
  // A substitute cell is moved to here; an accepted one is left to the caller, told by true.
  if (!LResult)
    DoMoveColRow(ACol, ARow, true, true);
  SelectionChanged();
  return LResult;
}

bool TCustomHexEditor::MoveToCell(int32_t ACol, int32_t ARow)
{
  // Refused cells were already handled inside SelectCell, so only accepted ones are moved to here.
  if (!SelectCell(ACol, ARow))
    return false;
  DoMoveColRow(ACol, ARow, true, true);
  return true;
}

void TCustomHexEditor::ExtendSelection(int32_t ANewPosition)
{
  // The first extension anchors at the cursor.
  if (FSelectionStartPosition < 0)
    FSelectionStartPosition = CursorPosition();
  const int32_t LUnit = BytesPerUnit();
  const int32_t LAnchor = FSelectionStartPosition;
  if (!InsertMode())
  {
    // Overwrite mode selects whole units from the anchor through the new position; e.g. unit 4,
    // anchor 5, position 13 select 4 .. 15, cut at the last byte.
    const int32_t LStart = AlignDown(std::min(LAnchor, ANewPosition), LUnit);
    const int32_t LEnd = std::min(AlignDown(std::max(LAnchor, ANewPosition), LUnit) + LUnit - 1, DataSize() - 1);
    SetSelection(LAnchor, LStart, LEnd);
  }
  else
  {
    // The cursor stands between units, so the unit it stands before is out.
    const int32_t LFrom = AlignDown(LAnchor, LUnit);
    // E.g. unit 2, anchor 6, position 3: from 6 and to 2 select 2 .. 5; equal units leave no
    // selection.
    const int32_t LTo = AlignDown(ANewPosition, LUnit);
    if (LTo < LFrom)
      SetSelection(LFrom, LTo, LFrom - 1);
    else if (LTo > LFrom)
      SetSelection(LFrom, LFrom, LTo - 1);
    else
      THexEditorDocument::ResetSelection();
  }
  viewport()->update();
  SelectionChanged();
}

void TCustomHexEditor::StartExtending()
{
  // Repeated Shift presses keep the anchor already taken.
  if (FIsSelecting)
    return;
  FIsSelecting = true;
  // Without a selection the anchor is taken from the cursor at the first extension; with one it is
  // the selection's anchor.
  if (!HasSelection())
    FSelectionStartPosition = -1;
  else if (FSelectionStartPosition < 0)
    FSelectionStartPosition = SelectionPosition();
}

// --- selection

void TCustomHexEditor::ResetSelection(bool ADraw)
{
  const bool LHad = HasSelection();
  FIsSelecting = false;
  FSelectionStartPosition = -1;
  THexEditorDocument::ResetSelection();
  // Repaints only when a selection actually went away.
  if (ADraw && LHad)
    viewport()->update();
}

void TCustomHexEditor::SetSelectionStart(int32_t AValue)
{
  // Clamps instead of raising, also for empty data.
  const int32_t LPosition = std::clamp(AValue, 0, std::max(DataSize() - 1, 0));
  ResetSelection(true);
  MoveCursor(LPosition, InCharField(), false);
  SelectionChanged();
}

void TCustomHexEditor::SetSelectionEnd(int32_t AValue)
{
  // -1 .. DataSize is accepted; DataSize is cut to the last byte below, and -1 or empty data
  // leaves no selection and sends no notice.
  if (AValue < -1 || AValue > DataSize())
    RaiseHexEditor(ERR_INVALID_SELEND);
  // The anchor is kept: the selection's own, or the cursor's byte.
  const int32_t LAnchor = HasSelection() ? SelectionPosition() : GetCursorPos();
  ResetSelection(true);
  if (AValue >= 0 && DataSize() > 0)
  {
    const int32_t LUnit = BytesPerUnit();
    // Aligned to units as ExtendSelection does in overwrite mode.
    const int32_t LStart = AlignDown(std::min(LAnchor, AValue), LUnit);
    const int32_t LEnd = std::min(AlignDown(std::max(LAnchor, AValue), LUnit) + LUnit - 1, DataSize() - 1);
    SetSelection(LAnchor, LStart, LEnd);
    viewport()->update();
    SelectionChanged();
  }
}

void TCustomHexEditor::SetSelectedCount(int32_t AValue)
{
  const int32_t LStart = HasSelection() ? SelectionPosition() : GetCursorPos();
  // Summed in 64 bits and cut at the last byte, so a huge count selects to the end.
  SetSelectionEnd(int32_t(std::min<int64_t>(int64_t(LStart) + AValue - 1, DataSize() - 1)));
}

void TCustomHexEditor::SelectAll()
{
  if (DataSize() == 0)
    return;
  // The cursor goes to the end (past it in insert mode) and the anchor is byte 0.
  MoveCursor(InsertMode() ? DataSize() : DataSize() - 1, InCharField(), false);
  SetSelection(0, 0, DataSize() - 1);
  viewport()->update();
  SelectionChanged();
}

bool TCustomHexEditor::IsSelected(int32_t APosition) const
{
  return HasSelection() && APosition >= SelectionLow() && APosition <= SelectionHigh();
}

bool TCustomHexEditor::MouseOverSelection() const
{
  // The pointer is read from the global cursor, so this works outside mouse events; fixed cells
  // and the separator never count.
  const QPoint LPoint = viewport()->mapFromGlobal(QCursor::pos());
  const int32_t LCol = ColumnAt(LPoint.x());
  const int32_t LRow = RowAt(LPoint.y());
  return LCol >= 2 && LRow >= 2 && LCol != FBytesPerRowDuplicate + 2 && IsSelected(GetPosAtCursor(LCol, LRow));
}

void TCustomHexEditor::SelectionChanged()
{
  // No notices while a load replaces the data.
  if (IsLoading())
    return;
  // One notice per pass of the event loop, after the code that changed it.
  if (FSelectionChangedCount++ == 0)
    QMetaObject::invokeMethod(
        this,
        [this]
        {
          // Only the first call queues this; later ones just count, and the queued call clears the
          // count and notifies once.
          const bool LPending = FSelectionChangedCount != 0;
          FSelectionChangedCount = 0;
          if (LPending && OnSelectionChanged)
            OnSelectionChanged(this);
        },
        Qt::QueuedConnection);
}

void TCustomHexEditor::Changed()
{
  // A load starts over, so a load that is incomplete again gets its own notice.
  if (IsLoading())
    FIncompleteNoticed = false;
  THexEditorDocument::Changed();
  SelectionChanged();
  NoticeLoadIncomplete();
}

void TCustomHexEditor::RaiseInvalidKey()
{
  // Only tells OnInvalidKey; nothing is thrown.
  if (OnInvalidKey)
    OnInvalidKey(this);
}

// --- data changes of the keys

void TCustomHexEditor::DeleteAtCursor(bool ABackwards, const QString& AUndoDesc)
{
  // Empty data has nothing to delete.
  const int32_t LSize = DataSize();
  if (LSize == 0)
    return;
  const int32_t LUnit = BytesPerUnit();
  // The cursor is clamped onto the data and aligned to the start of its unit.
  const int32_t LStart = AlignDown(std::clamp(CursorPosition(), 0, LSize - 1), LUnit);
  if (ABackwards)
  {
    // Overwrite mode or a selection removes the whole unit before the cursor's unit.
    int32_t LEnd = LStart;
    int32_t LCount = LUnit;
    if (InsertMode() && !HasSelection())
    {
      // Insert mode removes the unit before the gap; at the end of data whose size is not a
      // multiple of the unit only the trailing byte goes, e.g. unit 2, size 7, cursor 7 removes
      // byte 6.
      LEnd = CursorPosition();
      if (LEnd == LSize && LSize % LUnit != 0)
        LCount = 1;
      else
        LEnd = AlignDown(LEnd, LUnit);
    }
    // Nothing before the cursor, nothing removed.
    if (LEnd <= 0)
      return;
    // Never reaches before byte 0.
    LCount = std::min(LCount, LEnd);
    const int32_t LFirst = LEnd - LCount;
    // Marks are dropped and the undo step recorded before the bytes are removed, and bookmarks
    // shift back by the removed count.
    DropMarksFrom(LFirst);
    RecordUndo(ufKindByteRemoved, LFirst, LCount, 0, AUndoDesc);
    AdjustBookmarks(LEnd, -LCount);
    InternalDelete(LFirst, LEnd);
    // The cursor stands where the removed unit began.
    MoveCursor(LFirst, InCharField(), false);
  }
  else
  {
    // The cursor's unit, shortened at the end, e.g. unit 4, size 10, cursor 9 removes bytes 8 and
    // 9.
    const int32_t LCount = std::min(LUnit, LSize - LStart);
    DropMarksFrom(LStart);
    RecordUndo(ufKindByteRemoved, LStart, LCount, 0, AUndoDesc);
    AdjustBookmarks(LStart + LCount, -LCount);
    InternalDelete(LStart, LStart + LCount);
    // Moves to the same position again, so the cursor ends on valid data and the control scrolls
    // to it.
    MoveCursor(CursorPosition(), InCharField(), State().SecondDigit);
  }
  Changed();
}

bool TCustomHexEditor::GoToBookmark(int32_t AIndex)
{
  const THexEditorBookmark LBookmark = Bookmark(AIndex);
  // A negative position is an unset bookmark.
  if (LBookmark.Position < 0)
    return false;
  ResetSelection(true);
  // A bookmark past the data, or at its end outside insert mode, is cleared and not followed.
  if (LBookmark.Position > DataSize() || (LBookmark.Position == DataSize() && !InsertMode()))
  {
    SetBookmarkValues(AIndex, -1, LBookmark.InCharField);
    return false;
  }
  MoveCursor(LBookmark.Position, LBookmark.InCharField, false);
  SelectionChanged();
  return true;
}

// --- keys

void TCustomHexEditor::MoveHorizontal(bool ARight, TShiftState AShift)
{
  const int32_t LRow = Row();
  // Ctrl jumps to the row's first hex or last character column.
  if (AShift.Contains(TShiftStateFlag::ssCtrl))
  {
    MoveToCell(ARight ? ColCount() - 1 : 2, LRow);
    return;
  }
  const int32_t LPosition = CursorPosition();
  const bool LChars = InCharField();
  const int32_t LUnit = BytesPerUnit();
  // A whole unit while extending or in a Unicode character field, one byte otherwise.
  const int32_t LStep = FIsSelecting || (LChars && UnicodeChars()) ? LUnit : 1;
  int32_t LTarget = ARight ? LPosition + LStep : LPosition - LStep;
  // These move by position: the hex side aligns to the unit, then right stops at LastValidPosition
  // and left at 0.
  if (LChars || FIsSelecting)
  {
    if (!LChars)
      LTarget = AlignDown(std::max(LTarget, 0), LUnit);
    LTarget = ARight ? std::min(LTarget, LastValidPosition()) : std::max(LTarget, 0);
    const QPoint LCell = GetCursorAtPos(LTarget, LChars);
    MoveToCell(LCell.x(), LCell.y());
    return;
  }
  const int32_t LCol = Col();
  const bool LSecond = State().SecondDigit;
  if (!ARight)
  {
    // Left from the low digit goes to the high digit of the same byte; from the high digit to the
    // low digit of the previous byte, nowhere at byte 0.
    if (LSecond)
      MoveToCell(LCol - 1, LRow);
    else if (LPosition > 0)
    {
      const QPoint LCell = GetCursorAtPos(LPosition - 1, false);
      MoveToCell(LCell.x() + 1, LCell.y());
    }
    return;
  }
  if (!LSecond)
  {
    // Right from the high digit goes to the low digit, but not at the insert position past the
    // end.
    if (LPosition < DataSize())
      MoveToCell(LCol + 1, LRow);
    return;
  }
  const int32_t LNext = LPosition + 1;
  // From the low digit on to the next byte's high digit, past the end only in insert mode.
  if (LNext < DataSize() || (InsertMode() && LNext == DataSize()))
  {
    const QPoint LCell = GetCursorAtPos(LNext, false);
    MoveToCell(LCell.x(), LCell.y());
  }
}

void TCustomHexEditor::KeyDown(uint16_t& AKey, TShiftState AShift)
{
  // The handler can swallow the key by setting it to 0.
  if (OnKeyDown)
    OnKeyDown(this, AKey, AShift);
  if (AKey == 0)
    return;
  using enum TShiftStateFlag;
  const bool LShift = AShift.Contains(ssShift);
  const bool LCtrl = AShift.Contains(ssCtrl);
  const bool LAlt = AShift.Contains(ssAlt);
  // A plain key other than Shift in overwrite mode drops the selection first.
  if (AKey != vkShift && !LShift && !LCtrl && !LAlt && !InsertMode())
    ResetSelection(true);
  // SelectCell keeps the selection while this is set.
  FShiftDown = LShift;
  const int32_t D = FBytesPerRowDuplicate;
  const bool LChars = InCharField();
  const int32_t LCol = Col();
  const int32_t LRow = Row();
  const int32_t LLastRow = FRowCount - 1;
  // A page is one row less than shown, so one row stays in view.
  const int32_t LPageRows = std::max(VisibleRowCount() - 1, 0);
  switch (AKey)
  {
  case vkLeft: MoveHorizontal(false, AShift); break;
  case vkRight: MoveHorizontal(true, AShift); break;
  case vkBack:
    // Backspace deletes only in insert mode and when editable; otherwise it moves left as Left
    // does.
    if (InsertMode() && !FReadOnlyView)
    {
      if (HasSelection())
        DeleteSelection();
      else
        DeleteAtCursor(true);
    }
    else if (!LCtrl)
      MoveHorizontal(false, AShift);
    break;
  case vkUp:
    // Rows stay between the first data row 2 and the last row.
    if (!LCtrl)
      MoveToCell(LCol, std::max(LRow - 1, 2));
    break;
  case vkDown:
    if (!LCtrl)
      MoveToCell(LCol, std::min(LRow + 1, LLastRow));
    break;
  case vkPrior:
    // Ctrl goes to the top row shown instead of paging.
    if (LCtrl)
      MoveToCell(LCol, FTopRow);
    else
    {
      SetTopRow(std::max(FTopRow - LPageRows, 2));
      MoveToCell(LCol, std::max(LRow - LPageRows, 2));
    }
    break;
  case vkNext:
    if (LCtrl)
      MoveToCell(LCol, std::min(FTopRow + VisibleRowCount() - 1, LLastRow));
    else
    {
      // The top row never goes below 2 or past the last full page.
      SetTopRow(std::min(FTopRow + LPageRows, std::max(FRowCount - VisibleRowCount(), 2)));
      MoveToCell(LCol, std::min(LRow + LPageRows, LLastRow));
    }
    break;
  // Home goes to the first column of the current field; Ctrl also goes to the first data row.
  case vkHome: MoveToCell(LChars ? D + 3 : 2, LCtrl ? 2 : LRow); break;
  case vkEnd:
    if (LCtrl)
    {
      const QPoint LCell = GetCursorAtPos(LastValidPosition(), LChars);
      MoveToCell(LCell.x(), LCell.y());
    }
    else
    {
      // Row r holds bytes (r - 2) * BytesPerRow .. (r - 1) * BytesPerRow - 1, so with 16 bytes per
      // row, row 3 ends at 31; cut at LastValidPosition.
      const int32_t LLast =
          std::min(int32_t(std::min<int64_t>(int64_t(LRow - 1) * FBytesPerRow - 1, INT32_MAX)), LastValidPosition());
      const QPoint LCell = GetCursorAtPos(LLast, LChars);
      // On the hex side an existing byte's low digit is taken, so the cursor stands at the row's
      // very end.
      MoveToCell(LCell.x() + (!LChars && LLast < DataSize() ? 1 : 0), LCell.y());
    }
    break;
  case vkTab:
    // Tab switches fields while the grid wants tabs (see focusNextPrevChild).
    if ((!LCtrl && !LAlt) && DataSize() > 0)
      MoveToCell(OtherFieldColumn(LCol), LRow);
    break;
  // The T key: Ctrl+T switches fields as well, but not with Shift.
  case vkA + ('T' - 'A'):
    if (LCtrl && !LShift && DataSize() > 0)
      MoveToCell(OtherFieldColumn(LCol), LRow);
    break;
  case vkInsert:
    if (!LShift && !LCtrl && !LAlt)
      SetInsertMode(!InsertMode());
    break;
  case vkDelete:
    if (FReadOnlyView)
      break;
    // In overwrite mode a plain Delete does nothing; Ctrl+Delete deletes there too.
    if (InsertMode() || LCtrl)
    {
      if (HasSelection())
        DeleteSelection();
      else
        DeleteAtCursor(false);
    }
    break;
  case vkShift:
    if (!LAlt)
      StartExtending();
    break;
  default:
    // Ctrl+1 .. Ctrl+9 give bookmark indexes 0 .. 8, e.g. Ctrl+3 is index 2; with Shift the
    // cursor's cell is stored, without it the bookmark is followed.
    if (LCtrl && AKey >= vk0 + 1 && AKey <= vk0 + 9)
    {
      const int32_t LIndex = AKey - vk0 - 1;
      if (LShift)
        SetBookmarkValues(LIndex, GetPosAtCursor(LCol, LRow), LChars);
      else
        GoToBookmark(LIndex);
    }
    break;
  }
}

void TCustomHexEditor::KeyPressed(QChar AKey)
{
  // The key is passed by value, so the handler can watch but not change it.
  if (OnKeyPress)
    OnKeyPress(this, AKey);
  if (AKey.isNull() || FReadOnlyView || FMaskedChars.contains(AKey))
    return;
  const int32_t LPosition = CursorPosition();
  // Past the end only insert mode can type.
  if (LPosition >= DataSize() && !InsertMode())
    return;
  const bool LTaken = InCharField() ? TypeCharacter(AKey, LPosition) : TypeHexDigit(AKey, LPosition);
  if (!LTaken)
    return;
  // On to the next digit or character, as the Right key goes.
  uint16_t LKey = vkRight;
  // An empty shift state makes the step a plain move that ends any extension.
  FShiftDown = false;
  KeyDown(LKey, TShiftState());
}

bool TCustomHexEditor::TypeHexDigit(QChar AKey, int32_t APosition)
{
  // A non-hex key is refused and the cursor stays.
  const int LDigit = HexDigitValue(AKey.unicode());
  if (LDigit < 0)
  {
    RaiseInvalidKey();
    return false;
  }
  if (!InsertMode())
    ResetSelection(true);
  const bool LSecond = State().SecondDigit;
  // Usually the high digit is the first one, swapped nibbles reverse that, and over a selection
  // the digit always goes high.
  const bool LHigh = (FSwapNibbles ? LSecond : !LSecond) || HasSelection();
  const uint8_t LOld = APosition < DataSize() ? GetDataAt(APosition) : 0;
  // E.g. old 0x3C and digit A give 0xAC in the high nibble, 0x3A in the low one.
  const uint8_t LNew = LHigh ? uint8_t((LOld & 0x0F) | (LDigit << 4)) : uint8_t((LOld & 0xF0) | LDigit);
  const int32_t LUnit = BytesPerUnit();
  const bool LUnitStart = !LSecond && APosition % LUnit == 0;
  // Overwrite mode, or insert mode inside a unit without a selection, changes the byte in place
  // and never past the end.
  if (!InsertMode() || (!LUnitStart && !HasSelection()))
  {
    if (APosition < DataSize())
      ChangeByte(LOld, LNew, APosition);
  }
  else
  {
    // Otherwise a new zero-filled unit is entered with the digit in the first byte's typed nibble,
    // e.g. unit 2 and digit 7 give 70 00.
    QByteArray LBuffer(LUnit, '\0');
    LBuffer[0] = char(FSwapNibbles ? LDigit : LDigit << 4);
    if (DataSize() == 0)
      AppendBuffer(LBuffer.constData(), LUnit);
    else if (HasSelection())
      ReplaceSelection(LBuffer.constData(), LUnit);
    else
      InsertBuffer(LBuffer.constData(), LUnit, APosition);
  }
  // Typing ends any extension in progress.
  FIsSelecting = false;
  FSelectionStartPosition = -1;
  return true;
}

bool TCustomHexEditor::TypeCharacter(QChar AKey, int32_t APosition)
{
  uint16_t LValue = AKey.unicode();
  if (LValue < 256)
  {
    // Values below 256 go through TranslateFromAnsiChar unless Unicode, and the masked characters
    // are checked again after that.
    LValue = UnicodeChars() ? LValue : TranslateFromAnsiChar(AKey);
    if (FMaskedChars.contains(QChar(char16_t(LValue))))
    {
      RaiseInvalidKey();
      return false;
    }
  }
  else if (!UnicodeChars())
  {
    // One byte cannot hold it; cutting it would enter another character.
    RaiseInvalidKey();
    return false;
  }
  if (!InsertMode())
    ResetSelection(true);
  uint8_t LBuffer[8] = {};
  if (UnicodeChars())
  {
    // The value is stored low byte first, so big-endian swaps it first: 0x0041 is entered as 00
    // 41.
    const uint16_t LUnitValue = UnicodeBigEndian() ? uint16_t((LValue >> 8) | (LValue << 8)) : LValue;
    LBuffer[0] = uint8_t(LUnitValue & 0xFF);
    LBuffer[1] = uint8_t(LUnitValue >> 8);
  }
  else
    LBuffer[0] = uint8_t(LValue);
  const int32_t LUnit = BytesPerUnit();
  if (InsertMode())
  {
    // Insert mode replaces a selection, appends at the end, overwrites one byte inside a unit, and
    // inserts a unit at a unit start.
    if (HasSelection())
      ReplaceSelection(LBuffer, LUnit);
    else if (APosition == DataSize())
      AppendBuffer(LBuffer, LUnit);
    else if (APosition % LUnit != 0)
      ChangeByte(GetDataAt(APosition), LBuffer[0], APosition);
    else
      InsertBuffer(LBuffer, LUnit, APosition);
    FIsSelecting = false;
    FSelectionStartPosition = -1;
  }
  else if (UnicodeChars())
  {
    // Overwrite in Unicode changes a whole 16-bit word and only when both bytes exist.
    if (APosition + 2 <= DataSize())
    {
      uint16_t LOld = 0;
      ReadBuffer(&LOld, APosition, 2);
      ChangeWord(LOld, uint16_t(LBuffer[0] | (LBuffer[1] << 8)), APosition);
    }
  }
  else
    ChangeByte(GetDataAt(APosition), LBuffer[0], APosition);
  // True also when nothing was written, so the cursor still advances.
  return true;
}

// --- Qt events

void TCustomHexEditor::keyPressEvent(QKeyEvent* AEvent)
{
  // ProtectEvent keeps failures of the handlers from leaving the event.
  ProtectEvent(
      [this, AEvent]
      {
        uint16_t LKey = 0;
        TShiftState LShift;
        const bool LHasKey = KeyEventToKeyStroke(*AEvent, LKey, LShift);
        const QString LText = AEvent->text();
        // Printable means the first character is not a control character.
        const bool LPrintable = !LText.isEmpty() && LText.at(0).unicode() >= 32;
        using enum TShiftStateFlag;
        // A key without Shift ends extending.
        if (!LShift.Contains(ssShift))
          FIsSelecting = false;
        // Qt reports Shift with the key it modifies; a press of Shift itself
        // starts extending, as it would have before this key.
        else if (LHasKey && LKey != vkShift && !LPrintable && !LShift.Contains(ssAlt))
        {
          uint16_t LShiftKey = vkShift;
          KeyDown(LShiftKey, LShift);
        }
        // The translated key runs first, then the text it typed.
        if (LHasKey)
          KeyDown(LKey, LShift);
        // Characters as the keyboard types them; Ctrl only gives control characters.
        // X11 gives Delete the text DEL; it types nothing.
        if (!LText.isEmpty() && !LShift.Contains(ssAlt) && (!LShift.Contains(ssCtrl) || !LPrintable) &&
            !(LHasKey && LKey == vkDelete))
          for (QChar LChar : LText)
            KeyPressed(LChar);
        // Cleared after every key, so only keys that carry Shift keep the selection.
        FShiftDown = false;
      });
  // Accepted always, so the event does not go on to the parent.
  AEvent->accept();
}

void TCustomHexEditor::inputMethodEvent(QInputMethodEvent* AEvent)
{
  const QString LText = AEvent->commitString();
  ProtectEvent(
      [this, &LText]
      {
        // Each committed character is typed as if pressed.
        for (QChar LChar : LText)
          KeyPressed(LChar);
      });
  AEvent->accept();
}

bool TCustomHexEditor::focusNextPrevChild(bool ANext)
{
  // Tab is a key of the grid while it wants tabs.
  if (FWantTabs)
    return false;
  return QAbstractScrollArea::focusNextPrevChild(ANext);
}

QPoint TCustomHexEditor::MouseCell(QPoint APoint) const
{
  int32_t LCol = ColumnAt(APoint.x());
  int32_t LRow = RowAt(APoint.y());
  // Outside insert mode, and on fixed cells, the cell under the pointer.
  if (!InsertMode() || LCol < 2 || LRow < 2)
    return QPoint(LCol, LRow);
  // In insert mode the cursor lands between units, as in a text editor.
  const int32_t LInCell = APoint.x() - ColumnX(LCol);
  // The left half of a cell keeps it, the right half takes the next; the last column of either
  // field wraps to the first of the next row.
  if (LInCell < FCharWidth / 2)
    return QPoint(LCol, LRow);
  const int32_t D = FBytesPerRowDuplicate;
  if (LCol == ColCount() - 1)
    return QPoint(D + 3, LRow + 1);
  if (LCol == D + 1)
    return QPoint(2, LRow + 1);
  return QPoint(LCol + 1, LRow);
}

void TCustomHexEditor::UpdateMouseCursor(QPoint APoint, Qt::MouseButtons AButtons, Qt::KeyboardModifiers AModifiers)
{
  Qt::CursorShape LShape = Qt::IBeamCursor;
  // Over fixed cells or the selection the arrow shows, but only with no buttons or modifiers held.
  if (AButtons == Qt::NoButton && (AModifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0)
  {
    const int32_t LCol = ColumnAt(APoint.x());
    const int32_t LRow = RowAt(APoint.y());
    const bool LFixed = LCol < 2 || LRow < 2;
    const bool LOverSelection = !LFixed && LCol != FBytesPerRowDuplicate + 2 && IsSelected(GetPosAtCursor(LCol, LRow));
    if (LFixed || LOverSelection)
      LShape = Qt::ArrowCursor;
  }
  // Only a changed shape is set.
  if (viewport()->cursor().shape() != LShape)
    viewport()->setCursor(LShape);
}

void TCustomHexEditor::mousePressEvent(QMouseEvent* AEvent)
{
  ProtectEvent(
      [this, AEvent]
      {
        const QPoint LPoint = AEvent->position().toPoint();
        // A press ends any extension; the point is kept for DragScroll.
        FIsSelecting = false;
        FLastMousePoint = LPoint;
        const int32_t LCol = ColumnAt(LPoint.x());
        const int32_t LRow = RowAt(LPoint.y());
        const bool LFixed = LCol < 2 || LRow < 2;
        const bool LOverSelection =
            !LFixed && LCol != FBytesPerRowDuplicate + 2 && IsSelected(GetPosAtCursor(LCol, LRow));
        const bool LLeft = AEvent->button() == Qt::LeftButton;
        const TShiftState LShift = QtModifiersToShiftState(AEvent->modifiers(), AEvent->buttons());
        const auto LNotify = [&]
        {
          if (hasFocus() && OnMouseDown)
            OnMouseDown(this, QtButtonToMouseButton(AEvent->button()), LShift, LPoint.x(), LPoint.y());
        };
        // Focus first, so OnMouseDown sees it.
        if (CanFocus() && !hasFocus())
          setFocus(Qt::MouseFocusReason);
        // Focused in a window that is not the active one: the window follows.
        if (hasFocus() && !isActiveWindow())
          activateWindow();
        // Fixed cells and the selection do not move the cursor; a left press on the selection
        // remembers the cell for the release.
        if (LOverSelection || LFixed)
        {
          if (LLeft && LOverSelection)
            FMouseDownCell = QPoint(LCol, LRow);
          LNotify();
          return;
        }
        FMouseDownCell = QPoint(-1, -1);
        // Only the left button moves the cursor, as in the grid.
        if (LLeft)
        {
          // FMouseLeftDown keeps SelectCell from dropping the selection during the drag and lets
          // it take the separator.
          FMouseLeftDown = true;
          FShiftDown = AEvent->modifiers().testFlag(Qt::ShiftModifier);
          const QPoint LCell = MouseCell(LPoint);
          MoveToCell(LCell.x(), LCell.y());
          // The press always drops the selection; the first drag move anchors at the pressed cell,
          // since ExtendSelection takes the cursor when no anchor is set.
          ResetSelection(true);
          FIsSelecting = true;
          FMouseDragging = true;
        }
        FShiftDown = false;
        LNotify();
      });
}

void TCustomHexEditor::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
  ProtectEvent(
      [this, AEvent]
      {
        // A double click moves the cursor but does not start a drag.
        const QPoint LPoint = AEvent->position().toPoint();
        FIsSelecting = false;
        const int32_t LCol = ColumnAt(LPoint.x());
        const int32_t LRow = RowAt(LPoint.y());
        // Fixed and selected cells are ignored.
        if (LCol < 2 || LRow < 2 || IsSelected(GetPosAtCursor(LCol, LRow)))
          return;
        const QPoint LCell = MouseCell(LPoint);
        MoveToCell(LCell.x(), LCell.y());
      });
}

void TCustomHexEditor::mouseMoveEvent(QMouseEvent* AEvent)
{
  ProtectEvent(
      [this, AEvent]
      {
        const QPoint LPoint = AEvent->position().toPoint();
        FLastMousePoint = LPoint;
        // Leaving the pressed cell cancels the click on the selection.
        if (FMouseDownCell.x() >= 0 && QPoint(ColumnAt(LPoint.x()), RowAt(LPoint.y())) != FMouseDownCell)
          FMouseDownCell = QPoint(-1, -1);
        // Only a drag with the left button alone.
        if (FMouseDragging && AEvent->buttons() == Qt::LeftButton)
        {
          if (OutsideTheCells(LPoint))
          {
            // Outside the cells FDragTimer keeps scrolling.
            if (!FDragTimer.isActive())
              FDragTimer.start();
          }
          else
          {
            FDragTimer.stop();
            const QPoint LCell = MouseCell(LPoint);
            // Moves only to another data cell.
            if (LCell.x() >= 2 && LCell.y() >= 2 && (LCell.x() != Col() || LCell.y() != Row()))
            {
              FMouseLeftDown = true;
              MoveToCell(LCell.x(), LCell.y());
            }
          }
        }
        UpdateMouseCursor(LPoint, AEvent->buttons(), AEvent->modifiers());
      });
}

bool TCustomHexEditor::OutsideTheCells(QPoint APoint) const
{
  // As the grid: beside the fixed parts, or past the last row or column shown.
  return APoint.y() < RowHeights(0) || APoint.y() >= viewport()->height() || RowAt(APoint.y()) < 0 ||
         APoint.x() < ColWidths(0) + ColWidths(1) || APoint.x() >= viewport()->width() || ColumnAt(APoint.x()) < 0;
}

void TCustomHexEditor::DragScroll()
{
  ProtectEvent(
      [this]
      {
        // The timer stops once the drag ends or the pointer is back over the cells.
        if (!FMouseDragging || !FIsSelecting || !OutsideTheCells(FLastMousePoint))
        {
          FDragTimer.stop();
          return;
        }
        const QPoint LPoint = FLastMousePoint;
        const int32_t LFixedWidth = ColWidths(0) + ColWidths(1);
        const int32_t LRowsShown = std::max((viewport()->height() - RowHeights(0)) / std::max(FCharHeight, 1), 1);
        const int32_t LLastRow = FRowCount - 1;
        // Above or below the rows: scroll one row and take the row at that edge;
        // otherwise the pointer's row.
        int32_t LRow;
        // Above the rows: one row up, not above 2; below: the row just past those shown, which
        // scrolls one row.
        if (LPoint.y() < RowHeights(0))
          LRow = std::max(FTopRow - 1, 2);
        else if (LPoint.y() >= viewport()->height() || RowAt(LPoint.y()) < 0)
          LRow = std::min(FTopRow + LRowsShown, LLastRow);
        else
          LRow = std::clamp(RowAt(LPoint.y()), 2, LLastRow);
        // Left or right of the columns: one column further that way from the
        // cursor's, which scrolls into view; otherwise the pointer's column.
        const int32_t LSeparator = FBytesPerRowDuplicate + 2;
        int32_t LCol;
        // Left of the columns: one column left of the cursor's, skipping the separator; e.g. with
        // D 32 column 35 goes to 33.
        if (LPoint.x() < LFixedWidth)
        {
          LCol = std::max(Col() - 1, 2);
          if (LCol == LSeparator)
            --LCol;
        }
        else if (LPoint.x() >= viewport()->width() || ColumnAt(LPoint.x()) < 0)
        {
          LCol = std::min(Col() + 1, ColCount() - 1);
          if (LCol == LSeparator)
            ++LCol;
        }
        else
          LCol = std::max(ColumnAt(LPoint.x()), 2);
        // Keeps SelectCell in the extending path, as a drag move does.
        FMouseLeftDown = true;
        MoveToCell(LCol, LRow);
      });
}

void TCustomHexEditor::mouseReleaseEvent(QMouseEvent* AEvent)
{
  ProtectEvent(
      [this, AEvent]
      {
        const QPoint LPoint = AEvent->position().toPoint();
        FDragTimer.stop();
        FMouseLeftDown = false;
        FMouseDragging = false;
        // Released on the same selected cell it was pressed on.
        if (FMouseDownCell.x() >= 0 && QPoint(ColumnAt(LPoint.x()), RowAt(LPoint.y())) == FMouseDownCell)
        {
          // A click on the selection drops it and puts the cursor there.
          FMouseDownCell = QPoint(-1, -1);
          ResetSelection(true);
          const QPoint LCell = MouseCell(LPoint);
          MoveToCell(LCell.x(), LCell.y());
        }
        FMouseDownCell = QPoint(-1, -1);
        // A click without a drag leaves nothing to extend.
        if (!HasSelection())
          FIsSelecting = false;
        UpdateMouseCursor(LPoint, AEvent->buttons(), AEvent->modifiers());
      });
}

void TCustomHexEditor::wheelEvent(QWheelEvent* AEvent)
{
  // With a modifier the scroll area's own handling applies.
  if (AEvent->modifiers() != Qt::NoModifier)
  {
    QAbstractScrollArea::wheelEvent(AEvent);
    return;
  }
  const int LDelta = AEvent->angleDelta().y();
  if (LDelta != 0)
    ProtectEvent(
        [this, LDelta]
        {
          // One page per event whatever the delta, one row less than shown and at least one;
          // turning down moves forward.
          const int32_t LPage = std::max(VisibleRowCount() - 1, 1);
          if (LDelta < 0)
            SetTopRow(std::min(FTopRow + LPage, std::max(FRowCount - VisibleRowCount(), 2)));
          else
            SetTopRow(std::max(FTopRow - LPage, 2));
          // The caret follows the scrolled rows.
          UpdateCaretPosition();
        });
  AEvent->accept();
}

bool TCustomHexEditor::CanFocus() const
{
  const QWidget* LWindow = window();
  // A window that is disabled or hidden also refuses focus.
  return isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus &&
         (!LWindow || (LWindow->isEnabled() && LWindow->isVisible()));
}

// Makes this editor show what ASource shows.
void TCustomHexEditor::SyncView(TCustomHexEditor& ASource, int32_t ASyncOffset)
{
  // Editors may sync each other; the flags stop the echo and a sync with itself.
  if (FSyncing || ASource.FSyncing || &ASource == this)
    return;
  FSyncing = true;
  struct TGuard
  {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } LGuard{FSyncing};
  const int32_t LSourcePosition = ASource.CursorPosition();
  const bool LSourceChars = ASource.InCharField();
  // Nothing is moved when this editor has no data.
  if (DataSize() == 0)
    return;
  const int32_t LLast = DataSize() - 1;
  // Same layout, no offset and a position that exists here: the view and cursor are copied
  // exactly, low digit included.
  if (ASource.BytesPerRow() == BytesPerRow() && ASource.BytesPerColumn() == BytesPerColumn() &&
      ASource.BytesPerUnit() == BytesPerUnit() && ASyncOffset == 0 && LSourcePosition < DataSize())
  {
    SetTopRow(ASource.TopRow());
    SetLeftCol(ASource.LeftCol());
    THexEditorDocument::MoveCursor(LSourcePosition, LSourceChars, ASource.State().SecondDigit);
    UpdateCaretPosition();
  }
  else
  {
    const QRect LCell = ASource.CellRect(ASource.Col(), ASource.Row());
    // The source cursor counts as visible when its cell rect is not null and lies above the
    // viewport's bottom.
    const bool LVisible = !LCell.isNull() && LCell.bottom() < ASource.viewport()->height();
    SetLeftCol(ASource.LeftCol());
    if (LVisible)
    {
      const int32_t LTarget = int32_t(std::clamp<int64_t>(int64_t(LSourcePosition) + ASyncOffset, 0, LLast));
      // A visible cursor is followed, shifted by the offset and clamped; MoveCursor scrolls to it.
      MoveCursor(LTarget, LSourceChars, false);
    }
    else
    {
      bool LChars = false;
      const int32_t LTopLeft = ASource.GetTopLeftPosition(LChars);
      // Otherwise the top-left position is followed, so both editors show the same region.
      const int32_t LTarget = int32_t(std::clamp<int64_t>(int64_t(LTopLeft) + ASyncOffset, 0, LLast));
      const QPoint LTargetCell = GetCursorAtPos(LTarget, LChars);
      SetTopRow(LTargetCell.y());
      THexEditorDocument::MoveCursor(LTarget, LChars, false);
      UpdateCaretPosition();
    }
  }
  if (ASource.HasSelection())
  {
    // Offsets are summed in 64 bits and clamped onto this editor's data.
    const auto LShift = [&](int32_t AValue)
    { return int32_t(std::clamp<int64_t>(int64_t(AValue) + ASyncOffset, 0, LLast)); };
    const int32_t LAnchor = LShift(ASource.SelectionPosition());
    const int32_t LOther = LShift(ASource.SelectionEnd());
    const int32_t LUnit = BytesPerUnit();
    // Aligned to this editor's unit, e.g. offset 16, source anchor 4 and end 9, unit 4 select 20
    // .. 27.
    SetSelection(LAnchor, AlignDown(std::min(LAnchor, LOther), LUnit),
                 std::min(AlignDown(std::max(LAnchor, LOther), LUnit) + LUnit - 1, LLast));
  }
  else
    ResetSelection(false);
  // Repaints and notifies also when only the selection changed.
  viewport()->update();
  SelectionChanged();
}
