/*
 * Holds the search map's layout settings; each setter that changes something reports it to
 * OnChange as scSearch.
 */
#include "Velloc.Search.Map.h"

#include "Font.h"

#include <algorithm>

void TVellocSearchMap::DoChange()
{
  if (OnChange)
    OnChange(TVellocSearchChanges::scSearch);
}

void TVellocSearchMap::SetAlign(TVellocSearchMapAlign AValue)
{
  if (FAlign != AValue)
  {
    FAlign = AValue;
    DoChange();
  }
}

void TVellocSearchMap::SetOptions(TVellocSearchMapOptions AValue)
{
  if (FOptions != AValue)
  {
    FOptions = AValue;
    DoChange();
  }
}

void TVellocSearchMap::SetVisible(bool AValue)
{
  if (FVisible != AValue)
  {
    FVisible = AValue;
    DoChange();
  }
}

void TVellocSearchMap::SetWidth(int32_t AValue)
{
  FWidth = std::max(AValue, 0);
  DoChange();
}

void TVellocSearchMap::ChangeScale(int32_t AMultiplier, int32_t ADivider)
{
  // Scales the width by AMultiplier/ADivider: width 10 with 144 and 96 becomes 15.
  FWidth = MulDiv(FWidth, AMultiplier, ADivider);
  DoChange();
}

void TVellocSearchMap::Assign(const TVellocSearchMap& ASource)
{
  FAlign = ASource.FAlign;
  FVisible = ASource.FVisible;
  FOptions = ASource.FOptions;
  FWidth = ASource.FWidth;
  FCursor = ASource.FCursor;
  // Every field, the cursor included, is copied before the single notification.
  DoChange();
}
