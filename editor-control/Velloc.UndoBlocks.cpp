/*
 * Forwards the control's undo operations to its undo list; lock, unlock and clear act on the redo
 * list as well.
 */
#include "Velloc.h"
#include "Velloc.Undo.List.h"

void TCustomVelloc::BeginUndoBlock()
{
  FUndoList->BeginBlock(0);
}

void TCustomVelloc::EndUndoBlock()
{
  FUndoList->EndBlock();
}

void TCustomVelloc::LockUndo()
{
  FUndoList->Lock();
  FRedoList->Lock();
}

void TCustomVelloc::UnlockUndo()
{
  FUndoList->Unlock();
  FRedoList->Unlock();
}

void TCustomVelloc::ClearUndo()
{
  FUndoList->Clear();
  FRedoList->Clear();
}
