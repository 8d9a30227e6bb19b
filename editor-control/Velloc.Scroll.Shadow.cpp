#include "Velloc.Scroll.Shadow.h"

TVellocScrollShadow::TVellocScrollShadow(QObject* AOwner) : QObject(AOwner) {}

void TVellocScrollShadow::Assign(const TVellocScrollShadow& ASource)
{
  FAlphaBlending = ASource.FAlphaBlending;
  FColor = ASource.FColor;
  FVisible = ASource.FVisible;
  DoChange();
}
