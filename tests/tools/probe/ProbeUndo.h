#pragma once

#include "Velloc.KeyCommands.h"
#include "Velloc.Selection.h"
#include "Velloc.Undo.List.h"
#include "Velloc.h"

#include <memory>

// Takes back one undo step the way the control's undo command reads the
// items, for a control whose undo command takes none: the items of one
// block, or one item outside a block.
inline void UndoStepOfItems(TVelloc& AEditor)
{
  TVellocUndoList* LList = AEditor.UndoList();
  std::unique_ptr<TVellocUndoItem> LItem = LList->PopItem();
  while (LItem && LItem->ChangeReason() == TVellocChangeReason::crGroupBreak)
    LItem = LList->PopItem();
  const int32_t LBlock = LItem ? LItem->ChangeBlockNumber() : 0;
  while (LItem)
  {
    const TVellocTextPosition LBegin = LItem->ChangeBeginPosition();
    const TVellocSelectionMode LMode = LItem->ChangeSelectionMode();
    AEditor.Selection()->SetActiveMode(LMode);
    switch (LItem->ChangeReason())
    {
    case TVellocChangeReason::crInsert:
    case TVellocChangeReason::crPaste:
      AEditor.SetSelectionStartPosition(LBegin);
      AEditor.SetSelectionEndPosition(LItem->ChangeEndPosition());
      AEditor.Selection()->SetActiveMode(LMode);
      AEditor.DoInsertText(LMode, QString(), false, LBegin, 0);
      break;
    case TVellocChangeReason::crDelete:
      while (AEditor.Lines()->Count() < LBegin.Line)
        AEditor.Lines()->Add(QString());
      AEditor.SetSelectionStartPosition(LBegin);
      AEditor.Selection()->SetActiveMode(LMode);
      AEditor.DoInsertText(LMode, LItem->ChangeString(), false, LBegin, 0);
      break;
    case TVellocChangeReason::crCaret:
      AEditor.SetTextPosition(LItem->ChangeCaretPosition());
      AEditor.SetSelectionStartPosition(LBegin);
      AEditor.SetSelectionEndPosition(LItem->ChangeEndPosition());
      break;
    default: break;
    }
    if (LBlock == 0 || !LList->PeekItem() || LList->PeekItem()->ChangeBlockNumber() != LBlock)
      break;
    LItem = LList->PopItem();
  }
}

// The control's undo command; while it takes no items, the step of items.
inline void ProbeUndo(TVelloc& AEditor)
{
  const int32_t LBefore = AEditor.UndoList()->ItemCount();
  AEditor.CommandProcessor(TKeyCommands::Undo);
  if (AEditor.UndoList()->ItemCount() == LBefore && LBefore > 0)
    UndoStepOfItems(AEditor);
}
