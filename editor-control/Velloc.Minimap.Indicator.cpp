/*
 * Copies the blending level and options from another indicator, then calls DoChange once after
 * both are set.
 */
#include "Velloc.Minimap.Indicator.h"

TVellocMinimapIndicator::TVellocMinimapIndicator(QObject* AOwner) : TVellocPersistent(AOwner) {}

void TVellocMinimapIndicator::Assign(const TVellocMinimapIndicator& ASource)
{
  FAlphaBlending = ASource.FAlphaBlending;
  FOptions = ASource.FOptions;
  DoChange();
}
