/*
 * Copies and scales the settings of the modified-line marks.
 */
#include "Velloc.LeftMargin.LineState.h"

TVellocLeftMarginLineState::TVellocLeftMarginLineState(QObject* AOwner) : TVellocPersistent(AOwner) {}

void TVellocLeftMarginLineState::Assign(const TVellocLeftMarginLineState& ASource)
{
  FAlign = ASource.FAlign;
  FOffset = ASource.FOffset;
  FShowOnlyModified = ASource.FShowOnlyModified;
  FVisible = ASource.FVisible;
  FWidth = ASource.FWidth;
  DoChange();
}

void TVellocLeftMarginLineState::ChangeScale(int32_t AMultiplier, int32_t ADivider)
{
  // Offset and Width are scaled by the same multiplier and divider; the owning margin's
  // ChangeScale does the notifying.
  FOffset = ScaleValue(FOffset, AMultiplier, ADivider);
  FWidth = ScaleValue(FWidth, AMultiplier, ADivider);
}
