/*
 * Copies every field of one recorded change into another; ChangeData is copied as a pointer, and
 * what it points to is not touched.
 */
#include "Velloc.Undo.Item.h"

void TVellocUndoItem::Assign(const TVellocUndoItem& ASource)
{
  FChangeBeginPosition = ASource.FChangeBeginPosition;
  FChangeBlockNumber = ASource.FChangeBlockNumber;
  FChangeCaretPosition = ASource.FChangeCaretPosition;
  FChangeData = ASource.FChangeData;
  FChangeEndPosition = ASource.FChangeEndPosition;
  FChangeReason = ASource.FChangeReason;
  FChangeSelectionMode = ASource.FChangeSelectionMode;
  FChangeString = ASource.FChangeString;
}
