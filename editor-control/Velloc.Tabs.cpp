/*
 * Implements the tab settings. Assign copies all three fields and then calls DoChange once.
 * SetWidth clamps before ChangeOption, so 0 becomes 1 and 300 becomes 256.
 */
#include "Velloc.Tabs.h"

#include <algorithm>

TVellocTabs::TVellocTabs(QObject* AOwner) : TVellocPersistent(AOwner) {}

void TVellocTabs::Assign(const TVellocTabs& ASource)
{
  FOptions = ASource.FOptions;
  FWantTabs = ASource.FWantTabs;
  FWidth = ASource.FWidth;
  DoChange();
}

void TVellocTabs::SetWidth(int32_t AValue)
{
  ChangeOption(*this, FWidth, std::clamp(AValue, 1, 256));
}
