/*
 * Builds a shadow with a chosen starting visibility, and copies alpha, color and visibility from
 * another shadow.
 */
#include "Velloc.Minimap.Shadow.h"

TVellocShadow::TVellocShadow(QObject* AOwner, bool AVisible) : TVellocPersistent(AOwner)
{
  // The argument replaces the field's default of false.
  FVisible = AVisible;
}

void TVellocShadow::Assign(const TVellocShadow& ASource)
{
  FAlphaBlending = ASource.FAlphaBlending;
  FColor = ASource.FColor;
  FVisible = ASource.FVisible;
  DoChange();
}
