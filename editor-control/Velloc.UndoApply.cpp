/*
 * Applies undo and redo to the editor's text: each step moves items from one list to the other,
 * reversing each change and recording its opposite so it can be applied again. ApplyUndoStep wraps
 * a step in an update with trailing-space trimming switched off, ApplyUndoItems decides how many
 * items make one step, and UndoItem and RedoItem each handle one item by its change reason.
 * Positions taken from items are clamped to the current text before use. While an item is applied,
 * the caret may go past the line end and painting is held.
 */
#include "Velloc.h"
#include "Velloc.Scroll.h"
#include "Velloc.Selection.h"
#include "Velloc.Tabs.h"
#include "Velloc.Undo.h"
#include "Velloc.Utils.h"

#include <QScopeGuard>

namespace
{

using enum TVellocChangeReason;

bool IsBlank(QChar AChar)
{
  // Only space and tab count; no other white space does.
  return AChar == u' ' || AChar == u'\t';
}

// The pieces of a recorded text between its line breaks.
QStringList SplitAtBreaks(const QString& AText)
{
  // A CRLF pair counts as one break, and a trailing break leaves an empty last piece, so
  // "a\r\nb\n" gives "a", "b", "" and an empty text gives one empty piece.
  QStringList LPieces;
  QString LPiece;
  for (qsizetype i = 0; i < AText.size(); ++i)
  {
    const QChar C = AText.at(i);
    if (C == u'\r' || C == u'\n')
    {
      LPieces.append(LPiece);
      LPiece.clear();
      if (C == u'\r' && i + 1 < AText.size() && AText.at(i + 1) == u'\n')
        ++i;
    }
    else
      LPiece.append(C);
  }
  LPieces.append(LPiece);
  return LPieces;
}

} // namespace

void TCustomVelloc::undo()
{
  DoUndo();
}

void TCustomVelloc::DoUndo()
{
  ApplyUndoStep(false);
}

void TCustomVelloc::DoRedo()
{
  ApplyUndoStep(true);
}

// One step of undo or redo: the top item and those grouped with it.
void TCustomVelloc::ApplyUndoStep(bool ARedo)
{
  // A read-only control neither undoes nor redoes, and both lists stay untouched.
  if (ReadOnly())
    return;
  const bool LTrim = FOptions.Contains(TVellocOption::eoTrimTrailingSpaces);
  // Trimming is off for the whole step, so trailing spaces that are put back survive; the guard
  // turns it on again only if it was on, also when the step throws.
  FOptions.Exclude(TVellocOption::eoTrimTrailingSpaces);
  const auto LRestoreTrim = qScopeGuard(
      [this, LTrim]
      {
        if (LTrim)
          FOptions.Include(TVellocOption::eoTrimTrailingSpaces);
      });
  // All items of the step share one update; EndUpdate is reached on the normal path and on the
  // failing one.
  BeginUpdate();
  try
  {
    ApplyUndoItems(ARedo);
  }
  catch (...)
  {
    // The update closes also when a step failed; a handler that fails again
    // while it closes does not hide the first failure.
    try
    {
      EndUpdate();
    }
    catch (...)
    {
    }
    // The exception from the step goes on to the caller once the update is closed.
    throw;
  }
  EndUpdate();
}

void TCustomVelloc::ApplyUndoItems(bool ARedo)
{
  // Undo moves items from the undo list to the redo list, and redo the other way.
  TVellocUndoList* LFrom = ARedo ? FRedoList : FUndoList;
  TVellocUndoList* LTo = ARedo ? FUndoList : FRedoList;
  // A group break on top stays a group break on the other side.
  if (LFrom->LastChangeReason() == crGroupBreak)
  {
    LFrom->PopItem();
    LTo->AddGroupBreak();
  }
  const TVellocUndoItem* LTop = LFrom->PeekItem();
  if (LTop)
  {
    // The top item's block, reason and text are the reference for deciding which following items
    // join the step.
    const int32_t LBlockNumber = LTop->ChangeBlockNumber();
    TVellocChangeReason LPrevious = LTop->ChangeReason();
    const QString LFirstString = LTop->ChangeString();
    const bool LPaste = LPrevious == crPaste;
    const bool LGroup = FUndo->Options().Contains(TVellocUndoOption::uoGroupUndo);
    const auto LCursor = SetAutoCursor();
    for (;;)
    {
      if (ARedo)
        RedoItem();
      else
        UndoItem();
      LTop = LFrom->PeekItem();
      // Without grouping, each step applies exactly one item.
      if (!LTop || !LGroup)
        break;
      const int32_t LBlock = LTop->ChangeBlockNumber();
      // The next item joins when it repeats the same pasted text, has the same reason and the same
      // block (both 0 included), or shares a non-zero block. Example: three crInsert items at
      // block 0 go in one step, while a crInsert followed by a crDelete, both at block 0, stops
      // after the first.
      const bool LContinue = (LPaste && LTop->ChangeString() == LFirstString) ||
                             (LTop->ChangeReason() == LPrevious && LBlock == LBlockNumber) ||
                             (LBlock != 0 && LBlock == LBlockNumber);
      if (!LContinue)
        break;
      // Each item is compared with the reason of the one just applied, not with the first item's.
      LPrevious = LTop->ChangeReason();
    }
  }
  // After a redo, a group break now on top of the redo list is moved over too, so the next redo
  // starts at a real change and the undo side keeps the boundary.
  if (ARedo && FRedoList->LastChangeReason() == crGroupBreak)
  {
    FRedoList->PopItem();
    FUndoList->AddGroupBreak();
  }
}

TVellocTextPosition TCustomVelloc::ClampUndoPosition(const TVellocTextPosition& APosition,
                                                     TVellocSelectionMode AMode) const
{
  TVellocTextPosition LResult = APosition;
  const int32_t LCount = FLines->Count();
  const int32_t LLastLine = std::max(LCount - 1, 0);
  LResult.Line = std::clamp(LResult.Line, 0, LLastLine);
  LResult.Char = std::max(LResult.Char, 1);
  if (AMode == TVellocSelectionMode::smNormal)
    LResult.Char = std::min(LResult.Char, (LResult.Line < LCount ? FLines->StringLength(LResult.Line) : 0) + 1);
  return LResult;
}

void TCustomVelloc::SetUndoCaretAndSelection(const TVellocTextPosition& ACaret, const TVellocTextPosition& AStart,
                                             const TVellocTextPosition& AEnd)
{
  const TVellocSelectionMode LMode = FSelection->ActiveMode();
  // The caret is clamped as a column position and may stay past the line end; the selection ends
  // follow the active mode.
  SetTextPosition(ClampUndoPosition(ACaret, TVellocSelectionMode::smColumn));
  FPosition.SelectionStart = ClampUndoPosition(AStart, LMode);
  FPosition.SelectionEnd = ClampUndoPosition(AEnd, LMode);
}

void TCustomVelloc::ApplyCaretItem(TVellocUndoList& ATarget, TVellocChangeReason AReason,
                                   const TVellocTextPosition& ACaret, const TVellocTextPosition& ABegin,
                                   const TVellocTextPosition& AEnd, TVellocSelectionMode AMode, int32_t ABlock)
{
  if (AReason == crCaret)
  {
    // The current caret and selection go to the other list first, so applying that item later puts
    // them back.
    ATarget.AddChange(crCaret, FPosition.Text, FPosition.SelectionStart, FPosition.SelectionEnd, QString(),
                      FSelection->ActiveMode(), ABlock);
    SetUndoCaretAndSelection(ACaret, ABegin, AEnd);
    return;
  }
  // A multi-caret item with no carets present is dropped, and no opposite is recorded.
  if (!FMultiEdit.Carets || FMultiEdit.Carets->isEmpty())
    return;
  const TVellocTextPosition LFirst = ViewToTextPosition(FMultiEdit.Carets->first());
  // The first caret's current place is recorded so that the other side can shift the carets back.
  ATarget.AddChange(crMultiCaret, LFirst, ABegin, AEnd, QString(), AMode, ABlock);
  for (TVellocViewPosition& LView : *FMultiEdit.Carets)
  {
    TVellocTextPosition LText = ViewToTextPosition(LView);
    // Every caret moves by the offset from the first caret to the recorded caret. Example: first
    // caret at (3, 5) and recorded (1, 4) move each caret 2 characters left and 1 line up.
    LText.Char += ACaret.Char - LFirst.Char;
    LText.Line += ACaret.Line - LFirst.Line;
    LView = TextToViewPosition(ClampUndoPosition(LText, TVellocSelectionMode::smColumn));
  }
}

void TCustomVelloc::UndoItem()
{
  // The popped item is owned here and freed when the function returns.
  std::unique_ptr<TVellocUndoItem> LItem = FUndoList->PopItem();
  if (!LItem)
    return;
  const TVellocSelectionMode LMode = LItem->ChangeSelectionMode();
  // The item's mode is made active before its positions are clamped and its text is read.
  FSelection->SetActiveMode(LMode);
  IncPaintLock();
  const bool LPastEndOfLine = FScroll->Options().Contains(TVellocScrollOption::soPastEndOfLine);
  // Positions past the line end must be reachable while the item is applied; the guard restores
  // the option, clamps the caret again if the option was off, and lifts the paint lock, on every
  // exit.
  FScroll->SetOption(TVellocScrollOption::soPastEndOfLine, true);
  const auto LFinally = qScopeGuard(
      [this, LPastEndOfLine]
      {
        FScroll->SetOption(TVellocScrollOption::soPastEndOfLine, LPastEndOfLine);
        if (!LPastEndOfLine)
          SetTextPosition(ClampUndoPosition(FPosition.Text, FSelection->ActiveMode()));
        DecPaintLock();
      });
  const int32_t LBlock = LItem->ChangeBlockNumber();
  const TVellocTextPosition LCaret = LItem->ChangeCaretPosition();
  const TVellocTextPosition LBegin = LItem->ChangeBeginPosition();
  const TVellocTextPosition LEnd = LItem->ChangeEndPosition();
  const QString& LString = LItem->ChangeString();
  switch (LItem->ChangeReason())
  {
  case crDelete:
  {
    // The deleted text goes back where it was taken from.
    const TVellocTextPosition LAt = ClampUndoPosition(LBegin, LMode);
    FPosition.SelectionStart = LAt;
    FPosition.SelectionEnd = LAt;
    // With an empty selection at LAt, the deleted text goes back without replacing anything.
    DoInsertText(LMode, LString, false, LAt, LBlock);
    FollowCharacterCount(LString);
    // The redo item carries no text: redo selects LBegin to LEnd again and deletes what is there.
    FRedoList->AddChange(crDelete, LCaret, LBegin, LEnd, QString(), LMode, LBlock);
    SetUndoCaretAndSelection(LCaret, LBegin, LEnd);
    EnsureCursorPositionVisible();
    break;
  }
  case crLineBreak:
  {
    // Undoing a break joins the line at LBegin.Line with the recorded text and with the line the
    // break created.
    SetTextPosition(ClampUndoPosition(LCaret, TVellocSelectionMode::smColumn));
    const int32_t LLine = LBegin.Line;
    if (LLine >= 0 && LLine < FLines->Count())
    {
      QString LText = FLines->Get(LLine);
      // A break made past the line end is padded with spaces up to LBegin.Char - 1, unless the
      // recorded text starts with a blank. Example: line "ab" with LBegin.Char 5 gets two spaces,
      // making length 4 before the text is added.
      if (LText.size() < LBegin.Char - 1 && (LString.isEmpty() || !IsBlank(LString.at(0))))
        LText += QString(LBegin.Char - 1 - LText.size(), QLatin1Char(' '));
      LText += LString;
      // LEnd.Line names the line the break created.
      const int32_t LRemoved = LEnd.Line;
      const bool LJoin = LRemoved == LLine + 1 && LRemoved < FLines->Count();
      // The line taken out has given its text up already; should any be left,
      // it joins the line rather than being lost.
      if (LJoin)
        LText += FLines->Get(LRemoved);
      if (FOptions.Contains(TVellocOption::eoTrimTrailingSpaces))
        LText = TextTrimRight(LText);
      FLines->Put(LLine, LText);
      if (LJoin)
      {
        // The joined line ends with the break that ended the second half.
        FLines->SetLineBreakFlags(LLine, FLines->GetLineBreakFlags(LRemoved));
        FLines->Delete(LRemoved);
      }
      else if (LRemoved == LLine && FLines->Count() > 1)
        FLines->Delete(LRemoved);
    }
    // Redo runs the line break again at LBegin, so the item needs no text.
    FRedoList->AddChange(crLineBreak, LCaret, LBegin, LEnd, QString(), LMode, LBlock);
    break;
  }
  case crIndent:
    // No text changes here: only the caret and selection are restored, and the item moves to the
    // redo list.
    SetUndoCaretAndSelection(LCaret, LBegin, LEnd);
    FRedoList->AddChange(crIndent, LCaret, LBegin, LEnd, LString, LMode, LBlock);
    break;
  case crUnindent:
  {
    // In column mode the text goes back at the block's left edge, in normal mode at column 1; the
    // line range is kept within the existing lines.
    const int32_t LColumn = LMode == TVellocSelectionMode::smColumn ? std::min(LBegin.Char, LEnd.Char) : 1;
    const int32_t LLast = std::min(LEnd.Line, std::max(FLines->Count() - 1, 0));
    const int32_t LFirst = std::clamp(LBegin.Line, 0, LLast);
    // LString holds what the unindent removed, and it goes back as a block over lines LFirst to
    // LLast.
    InsertBlock(GetPosition(LColumn, LFirst), GetPosition(LColumn, LLast), LString, false);
    FRedoList->AddChange(crUnindent, LCaret, LBegin, LEnd, LString, LMode, LBlock);
    break;
  }
  case crCaret:
  case crMultiCaret: ApplyCaretItem(*FRedoList, LItem->ChangeReason(), LCaret, LBegin, LEnd, LMode, LBlock); break;
  case crSelection:
    // After a selection item is undone, the caret and both selection ends collapse to its begin
    // position.
    FRedoList->AddChange(crSelection, LCaret, LBegin, LEnd, LString, LMode, LBlock);
    SetUndoCaretAndSelection(LBegin, LBegin, LBegin);
    break;
  case crNothing:
  case crGroupBreak: break;
  case crInsert:
  case crPaste:
  case crDragDropInsert:
  {
    const bool LColumnPaste = LItem->ChangeReason() == crPaste && LMode == TVellocSelectionMode::smColumn;
    const TVellocTextPosition LFrom = ClampUndoPosition(LBegin, LMode);
    const TVellocTextPosition LTo = ClampUndoPosition(LEnd, LMode);
    if (LColumnPaste)
    {
      // The items of its lines take the text back.
      FRedoList->AddChange(crPaste, LCaret, LBegin, LEnd, LString, LMode, LBlock);
      break;
    }
    // A span on one line is the same in either mode; normal mode reads it
    // without going through the view.
    if (LFrom.Line == LTo.Line)
      FSelection->SetActiveMode(TVellocSelectionMode::smNormal);
    FPosition.SelectionStart = LFrom;
    FPosition.SelectionEnd = LTo;
    SetTextPosition(ClampUndoPosition(LCaret, TVellocSelectionMode::smColumn));
    // The inserted span is read before it is replaced, so the redo item can insert it again.
    const QString LRemoved = FPosition.SelectionStart == FPosition.SelectionEnd ? QString() : SelectedText();
    // What the insertion replaced (typing over) comes back; a paste's item
    // holds the pasted text only to group repeated pastes.
    const QString LRestored = LItem->ChangeReason() == crPaste ? QString() : LString;
    // With the inserted span selected, inserting LRestored at LFrom replaces it; for a plain
    // insert, LRestored holds what was typed over, and an empty one only removes the span.
    DoInsertText(LMode, LRestored, false, LFrom, LBlock);
    // After the insert the caret stands at the end of the restored text, which becomes the end of
    // the redo span.
    const TVellocTextPosition LRestoredEnd = LRestored.isEmpty() ? LFrom : FPosition.Text;
    FollowCharacterCount(LRestored, LRemoved);
    FSelection->SetActiveMode(LMode);
    // The redo item names the span the undo put back, which redo replaces.
    FRedoList->AddChange(LItem->ChangeReason(), LCaret, LBegin, LRestoredEnd, LRemoved, LMode, LBlock);
    break;
  }
  }
  if (FEvents.OnChange)
    FEvents.OnChange(this);
  // Once the undo list holds no text changes and Saved is not set, the document counts as
  // unmodified again.
  if (!FDocument->File().Saved && FUndoList->ChangeCount() == 0)
    SetModified(false);
}

void TCustomVelloc::RedoItem()
{
  std::unique_ptr<TVellocUndoItem> LItem = FRedoList->PopItem();
  if (!LItem)
    return;
  const TVellocSelectionMode LMode = LItem->ChangeSelectionMode();
  FSelection->SetActiveMode(LMode);
  IncPaintLock();
  const bool LPastEndOfLine = FScroll->Options().Contains(TVellocScrollOption::soPastEndOfLine);
  FScroll->SetOption(TVellocScrollOption::soPastEndOfLine, true);
  // InsideRedo stays set while the opposite of this item is recorded on the undo list; the guard
  // clears it on every exit.
  FUndoList->SetInsideRedo(true);
  const auto LFinally = qScopeGuard(
      [this, LPastEndOfLine]
      {
        FUndoList->SetInsideRedo(false);
        FScroll->SetOption(TVellocScrollOption::soPastEndOfLine, LPastEndOfLine);
        if (!LPastEndOfLine)
          SetTextPosition(ClampUndoPosition(FPosition.Text, FSelection->ActiveMode()));
        DecPaintLock();
      });
  const int32_t LBlock = LItem->ChangeBlockNumber();
  const TVellocTextPosition LCaret = LItem->ChangeCaretPosition();
  const TVellocTextPosition LBegin = LItem->ChangeBeginPosition();
  const TVellocTextPosition LEnd = LItem->ChangeEndPosition();
  const QString& LString = LItem->ChangeString();
  // The caret and selection from before the redo are put back after delete and insert items.
  const TVellocTextPosition LOldCaret = FPosition.Text;
  const TVellocTextPosition LOldStart = FPosition.SelectionStart;
  const TVellocTextPosition LOldEnd = FPosition.SelectionEnd;
  switch (LItem->ChangeReason())
  {
  case crDelete:
  {
    const TVellocTextPosition LFrom = ClampUndoPosition(LBegin, LMode);
    const TVellocTextPosition LTo = ClampUndoPosition(LEnd, LMode);
    if (LFrom.Line == LTo.Line)
      FSelection->SetActiveMode(TVellocSelectionMode::smNormal);
    FPosition.SelectionStart = LFrom;
    FPosition.SelectionEnd = LTo;
    SetTextPosition(ClampUndoPosition(LCaret, TVellocSelectionMode::smColumn));
    // The text is read before it is deleted, so the undo item can put it back.
    const QString LText = LFrom == LTo ? QString() : SelectedText();
    // Inserting an empty string over the selection deletes it.
    DoInsertText(LMode, QString(), false, LFrom, LBlock);
    FSelection->SetActiveMode(LMode);
    FollowCharacterCount({}, LText);
    FUndoList->AddChange(crDelete, LCaret, LBegin, LEnd, LText, LMode, LBlock);
    SetTextPosition(ClampUndoPosition(LCaret, TVellocSelectionMode::smColumn));
    FPosition.SelectionStart = ClampUndoPosition(LOldStart, LMode);
    FPosition.SelectionEnd = ClampUndoPosition(LOldEnd, LMode);
    break;
  }
  case crLineBreak:
  {
    // A begin line past the last line moves to the end of the last line.
    TVellocTextPosition LAt = LBegin;
    // A line that a column insertion added after the last one.
    if (FLines->Count() > 0 && LAt.Line >= FLines->Count())
      LAt = GetPosition(FLines->StringLength(FLines->Count() - 1) + 1, FLines->Count() - 1);
    LAt = ClampUndoPosition(LAt, TVellocSelectionMode::smNormal);
    FSelection->SetActiveMode(TVellocSelectionMode::smNormal);
    SetTextPosition(LAt);
    FPosition.SelectionStart = LAt;
    FPosition.SelectionEnd = LAt;
    // The routine records its own items; they stay in the item's block.
    if (LBlock != 0)
      FUndoList->BeginBlock(LBlock);
    // The guard closes the reopened block even if DoLineBreak throws.
    const auto LEndBlock = qScopeGuard(
        [this, LBlock]
        {
          if (LBlock != 0)
            FUndoList->EndBlock();
        });
    DoLineBreak(false);
    break;
  }
  case crIndent:
    SetUndoCaretAndSelection(LCaret, LBegin, LEnd);
    FUndoList->AddChange(crIndent, LCaret, LBegin, LEnd, LString, LMode, LBlock);
    break;
  case crUnindent:
  {
    const bool LColumnMode = LMode == TVellocSelectionMode::smColumn;
    const int32_t LColumn = LColumnMode ? std::min(LBegin.Char, LEnd.Char) : 1;
    // Each piece is what was removed from one line, starting at LBegin.Line; an empty piece leaves
    // its line as it is.
    const QStringList LPieces = SplitAtBreaks(LString);
    int32_t LLine = std::max(LBegin.Line, 0);
    for (const QString& LPiece : LPieces)
    {
      if (LLine >= FLines->Count())
        break;
      if (!LPiece.isEmpty())
      {
        QString LText = FLines->Get(LLine);
        // The removal point is capped at the line length; on a shorter line remove takes fewer
        // characters.
        const int32_t LAt = std::min<int32_t>(LColumn - 1, int32_t(LText.size()));
        LText.remove(LAt, LPiece.size());
        FLines->Put(LLine, LText);
      }
      ++LLine;
    }
    if (LColumnMode)
      SetUndoCaretAndSelection(LCaret, LBegin, LEnd);
    else
    {
      // In normal mode the start moves left by one tab width, but not below column 1, and the end
      // moves left by the length of the last piece. Example: tab width 4 and begin char 9 give a
      // start of 5.
      const TVellocTextPosition LStart = GetPosition(std::max(1, LBegin.Char - FTabs->Width()), LBegin.Line);
      SetUndoCaretAndSelection(LStart, LStart, GetPosition(LEnd.Char - int32_t(LPieces.last().size()), LEnd.Line));
    }
    FUndoList->AddChange(crUnindent, LCaret, LBegin, LEnd, LString, LMode, LBlock);
    break;
  }
  case crCaret:
  case crMultiCaret: ApplyCaretItem(*FUndoList, LItem->ChangeReason(), LCaret, LBegin, LEnd, LMode, LBlock); break;
  case crSelection:
    FUndoList->AddChange(crSelection, LCaret, LBegin, LEnd, LString, LMode, LBlock);
    SetUndoCaretAndSelection(LCaret, LBegin, LEnd);
    break;
  case crNothing:
  case crGroupBreak: break;
  case crInsert:
  case crPaste:
  case crDragDropInsert:
  {
    const bool LPasteItem = LItem->ChangeReason() == crPaste;
    // As in undo, a column paste item only moves across.
    if (LPasteItem && LMode == TVellocSelectionMode::smColumn)
    {
      FUndoList->AddChange(crPaste, LCaret, LBegin, LEnd, LString, LMode, LBlock);
      break;
    }
    // The span that the undo put back is replaced by the text again.
    const TVellocTextPosition LFrom = ClampUndoPosition(LBegin, LMode);
    const TVellocTextPosition LTo = ClampUndoPosition(LEnd, LMode);
    if (LFrom.Line == LTo.Line)
      FSelection->SetActiveMode(TVellocSelectionMode::smNormal);
    FPosition.SelectionStart = LFrom;
    FPosition.SelectionEnd = LTo;
    SetTextPosition(ClampUndoPosition(LCaret, TVellocSelectionMode::smColumn));
    const QString LReplaced = LFrom == LTo ? QString() : SelectedText();
    DoInsertText(LMode, LString, false, LFrom, LBlock);
    FSelection->SetActiveMode(LMode);
    const TVellocTextPosition LInsertedEnd = LString.isEmpty() ? LFrom : FPosition.Text;
    FollowCharacterCount(LString, LReplaced);
    // A paste item keeps its pasted text for grouping; other items record what they replaced,
    // which undo puts back.
    FUndoList->AddChange(LItem->ChangeReason(), LCaret, LBegin, LInsertedEnd, LPasteItem ? LString : LReplaced, LMode,
                         LBlock);
    SetTextPosition(ClampUndoPosition(LOldCaret, TVellocSelectionMode::smColumn));
    FPosition.SelectionStart = ClampUndoPosition(LOldStart, LMode);
    FPosition.SelectionEnd = ClampUndoPosition(LOldEnd, LMode);
    break;
  }
  }
  if (FEvents.OnChange)
    FEvents.OnChange(this);
}
