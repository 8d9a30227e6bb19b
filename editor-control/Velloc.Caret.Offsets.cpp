/*
 * Copies the left and top pixel offsets from another instance, then calls DoChange once.
 */
#include "Velloc.Caret.Offsets.h"

TVellocCaretOffsets::TVellocCaretOffsets(QObject* AOwner) : TVellocPersistent(AOwner) {}

void TVellocCaretOffsets::Assign(const TVellocCaretOffsets& ASource)
{
  FLeft = ASource.FLeft;
  FTop = ASource.FTop;
  DoChange();
}
