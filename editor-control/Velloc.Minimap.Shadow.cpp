#include "Velloc.Minimap.Shadow.h"

TVellocMinimapShadow::TVellocMinimapShadow(QObject* AOwner) : QObject(AOwner) {}

void TVellocMinimapShadow::Assign(const TVellocMinimapShadow& ASource)
{
  FAlphaBlending = ASource.FAlphaBlending;
  FColor = ASource.FColor;
  FVisible = ASource.FVisible;
  DoChange();
}
