/*
 * Keeps an owned list of skip regions: Add creates an item with both tokens set and returns a
 * pointer to it, and Contains looks for an exact token pair.
 */
#include "Velloc.SkipRegions.h"

TVellocSkipRegionItem* TVellocSkipRegions::Add(const QString& AOpenToken, const QString& ACloseToken)
{
  auto LItem = std::make_unique<TVellocSkipRegionItem>();
  LItem->SetOpenToken(AOpenToken);
  LItem->SetCloseToken(ACloseToken);
  FItems.push_back(std::move(LItem));
  return FItems.back().get();
}

bool TVellocSkipRegions::Contains(const QString& AOpenToken, const QString& ACloseToken) const
{
  for (const auto& LItem : FItems)
    if (LItem->OpenToken() == AOpenToken && LItem->CloseToken() == ACloseToken)
      return true;
  return false;
}
