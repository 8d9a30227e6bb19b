/*
 * Copies the Active flag from another instance, then calls DoChange once.
 */
#include "Velloc.Caret.NonBlinking.h"

TVellocCaretNonBlinking::TVellocCaretNonBlinking(QObject* AOwner) : TVellocPersistent(AOwner) {}

void TVellocCaretNonBlinking::Assign(const TVellocCaretNonBlinking& ASource)
{
  FActive = ASource.FActive;
  DoChange();
}
