/*
 * Assign copies the three folding settings and, unlike the tab and sync-edit settings, sends no
 * change notification.
 */
#include "Velloc.TextFolding.h"

TVellocTextFolding::TVellocTextFolding(QObject* AOwner) : QObject(AOwner) {}

void TVellocTextFolding::Assign(const TVellocTextFolding& ASource)
{
  FActive = ASource.FActive;
  FOutlinedBySpacesAndTabs = ASource.FOutlinedBySpacesAndTabs;
  FOutlineCharacter = ASource.FOutlineCharacter;
}
