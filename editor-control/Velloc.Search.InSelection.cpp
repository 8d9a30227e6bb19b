/*
 * Switches searching inside a selection on and off and reports it to OnChange as
 * scInSelectionActive.
 */
#include "Velloc.Search.InSelection.h"

void TVellocSearchInSelection::SetActive(bool AValue)
{
  // Only a real change notifies.
  if (FActive != AValue)
  {
    FActive = AValue;
    if (OnChange)
      OnChange(TVellocSearchChanges::scInSelectionActive);
  }
}

void TVellocSearchInSelection::Assign(const TVellocSearchInSelection& ASource)
{
  FActive = ASource.FActive;
  SelectionStartPosition = ASource.SelectionStartPosition;
  SelectionEndPosition = ASource.SelectionEndPosition;
  // Unlike SetActive, Assign notifies even when nothing changed.
  if (OnChange)
    OnChange(TVellocSearchChanges::scInSelectionActive);
}
