/*
 * Copies, scales and sets the mark settings; Assign and a changed image list report through
 * DoChange.
 */
#include "Velloc.LeftMargin.Marks.h"

TVellocLeftMarginMarks::TVellocLeftMarginMarks(QObject* AOwner) : TVellocPersistent(AOwner) {}

void TVellocLeftMarginMarks::Assign(const TVellocLeftMarginMarks& ASource)
{
  FDefaultImageIndex = ASource.FDefaultImageIndex;
  FImages = ASource.FImages;
  FLeftMargin = ASource.FLeftMargin;
  FOverlappingOffset = ASource.FOverlappingOffset;
  FVisible = ASource.FVisible;
  DoChange();
}

void TVellocLeftMarginMarks::ChangeScale(int32_t AMultiplier, int32_t ADivider)
{
  // The factor is computed once and applied to both LeftMargin and OverlappingOffset; nothing is
  // notified until the margin's ChangeScale calls DoChange.
  const int32_t LFactor = WholeScaleFactor(AMultiplier, ADivider);
  FLeftMargin *= LFactor;
  FOverlappingOffset *= LFactor;
}

void TVellocLeftMarginMarks::SetImages(QObject* AValue)
{
  // The guarded pointer forgets a list that is freed.
  if (FImages == AValue)
    return;
  FImages = AValue;
  DoChange();
}
