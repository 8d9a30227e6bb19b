#include "Velloc.Caret.NonBlinking.h"

TVellocCaretNonBlinking::TVellocCaretNonBlinking(QObject* AOwner) : QObject(AOwner) {}

void TVellocCaretNonBlinking::Assign(const TVellocCaretNonBlinking& ASource)
{
  FActive = ASource.FActive;
  DoChange();
}
