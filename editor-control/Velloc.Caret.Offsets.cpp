#include "Velloc.Caret.Offsets.h"

TVellocCaretOffsets::TVellocCaretOffsets(QObject* AOwner) : QObject(AOwner) {}

void TVellocCaretOffsets::Assign(const TVellocCaretOffsets& ASource)
{
  FLeft = ASource.FLeft;
  FTop = ASource.FTop;
  DoChange();
}
