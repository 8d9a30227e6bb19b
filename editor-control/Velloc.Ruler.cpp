/*
 * Copies a ruler's stored settings, leaving its moving state as it was, and scales its height with
 * ScaleValue; each of them then calls DoChange once.
 */
#include "Velloc.Ruler.h"

TVellocRuler::TVellocRuler(QObject* AOwner) : TVellocPersistent(AOwner) {}

void TVellocRuler::Assign(const TVellocRuler& ASource)
{
  FCursor = ASource.FCursor;
  FHeight = ASource.FHeight;
  FVisible = ASource.FVisible;
  FOptions = ASource.FOptions;
  DoChange();
}

void TVellocRuler::ChangeScale(int32_t AMultiplier, int32_t ADivider)
{
  FHeight = ScaleValue(FHeight, AMultiplier, ADivider);
  DoChange();
}
