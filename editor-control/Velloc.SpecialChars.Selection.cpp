/*
 * Copies colour and visibility from another selection setting, then raises one change notification
 * through DoChange.
 */
#include "Velloc.SpecialChars.Selection.h"

TVellocSpecialCharsSelection::TVellocSpecialCharsSelection(QObject* AOwner) : TVellocPersistent(AOwner) {}

void TVellocSpecialCharsSelection::Assign(const TVellocSpecialCharsSelection& ASource)
{
  FColor = ASource.FColor;
  FVisible = ASource.FVisible;
  DoChange();
}
