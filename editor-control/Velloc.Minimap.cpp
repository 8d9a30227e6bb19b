/*
 * Creates the minimap with its indicator and shadow owned as children. It copies settings from
 * another minimap, rescales the width and clamps the width setter at 0. It also hands one change
 * handler to the minimap and to both children.
 */
#include "Velloc.Minimap.h"

#include <algorithm>

// Both children are created with this object as owner, and their pointers never change afterwards.
TVellocMinimap::TVellocMinimap(QObject* AOwner)
    : TVellocPersistent(AOwner), FIndicator(new TVellocMinimapIndicator(this)), FShadow(new TVellocMinimapShadow(this))
{
}

void TVellocMinimap::Assign(const TVellocMinimap& ASource)
{
  FAlign = ASource.FAlign;
  // Copies into the existing shadow object instead of replacing the pointer, so FShadow keeps its
  // own change handler.
  FShadow->Assign(*ASource.FShadow);
  FOptions = ASource.FOptions;
  FVisible = ASource.FVisible;
  FWidth = ASource.FWidth;
  FCursor = ASource.FCursor;
  // Runs once, after every copied field is set.
  DoChange();
}

void TVellocMinimap::ChangeScale(int32_t AMultiplier, int32_t ADivider)
{
  // The width passes through ScaleValue with both factors, and DoChange follows.
  FWidth = ScaleValue(FWidth, AMultiplier, ADivider);
  DoChange();
}

void TVellocMinimap::SetOnChange(const TNotifyEvent& AValue)
{
  // All three objects get the same handler, so a change to the indicator or the shadow reaches the
  // minimap's listener.
  TVellocPersistent::SetOnChange(AValue);
  FIndicator->SetOnChange(AValue);
  FShadow->SetOnChange(AValue);
}

void TVellocMinimap::SetWidth(int32_t AValue)
{
  // Negative widths become 0; for example, -5 stores 0. There is no upper limit.
  ChangeOption(*this, FWidth, std::max(AValue, 0));
}
