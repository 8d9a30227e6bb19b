/*
 * Copies, scales and sets the bookmark settings of the left margin; Assign and a changed image
 * list report through DoChange.
 */
#include "Velloc.LeftMargin.Bookmarks.h"

TVellocLeftMarginBookmarks::TVellocLeftMarginBookmarks(QObject* AOwner) : TVellocPersistent(AOwner) {}

void TVellocLeftMarginBookmarks::Assign(const TVellocLeftMarginBookmarks& ASource)
{
  FImages = ASource.FImages;
  FLeftMargin = ASource.FLeftMargin;
  FShortCuts = ASource.FShortCuts;
  FVisible = ASource.FVisible;
  DoChange();
}

void TVellocLeftMarginBookmarks::ChangeScale(int32_t AMultiplier, int32_t ADivider)
{
  // Nothing is notified here; TVellocLeftMargin::ChangeScale calls DoChange once after scaling
  // every child.
  FLeftMargin *= WholeScaleFactor(AMultiplier, ADivider);
}

void TVellocLeftMarginBookmarks::SetImages(QObject* AValue)
{
  // The guarded pointer forgets a list that is freed.
  if (FImages == AValue)
    return;
  FImages = AValue;
  DoChange();
}
