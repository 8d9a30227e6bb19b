/*
 * Copies the selection settings from another instance and changes the mode. Both paths end in a
 * single DoChange call, and a new mode also becomes the active mode.
 */
#include "Velloc.Selection.h"

TVellocSelection::TVellocSelection(QObject* AOwner) : TVellocPersistent(AOwner) {}

void TVellocSelection::Assign(const TVellocSelection& ASource)
{
  FActiveMode = ASource.FActiveMode;
  FMode = ASource.FMode;
  FOptions = ASource.FOptions;
  FVisible = ASource.FVisible;
  DoChange();
}

void TVellocSelection::SetMode(TVellocSelectionMode AValue)
{
  if (FMode == AValue)
    return;
  FMode = AValue;
  SetActiveMode(AValue);
  DoChange();
}
