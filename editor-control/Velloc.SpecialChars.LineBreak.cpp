/*
 * Copies colour, style and visibility from another line-break setting, then raises one change
 * notification through DoChange.
 */
#include "Velloc.SpecialChars.LineBreak.h"

TVellocSpecialCharsLineBreak::TVellocSpecialCharsLineBreak(QObject* AOwner) : TVellocPersistent(AOwner) {}

void TVellocSpecialCharsLineBreak::Assign(const TVellocSpecialCharsLineBreak& ASource)
{
  FColor = ASource.FColor;
  FStyle = ASource.FStyle;
  FVisible = ASource.FVisible;
  DoChange();
}
