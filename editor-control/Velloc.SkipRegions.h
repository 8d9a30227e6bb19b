/*
 * Declares the kinds of skip region, one region's settings and the list that owns them. The list
 * holds each item through a unique pointer, so a pointer returned by Add or GetSkipRegionItem
 * stays valid until Clear runs or the list is destroyed.
 */
#pragma once

#include <QChar>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

enum class TVellocSkipRegionItemType : uint8_t
{
  ritUnspecified,
  ritMultiLineString,
  ritSingleLineString,
  ritMultiLineComment,
  ritSingleLineComment
};

// A region that folding and completion do not look into (strings, comments).
class TVellocSkipRegionItem
{
public:
  const QString& OpenToken() const { return FOpenToken; }
  void SetOpenToken(const QString& AValue) { FOpenToken = AValue; }
  const QString& CloseToken() const { return FCloseToken; }
  void SetCloseToken(const QString& AValue) { FCloseToken = AValue; }
  TVellocSkipRegionItemType RegionType() const { return FRegionType; }
  void SetRegionType(TVellocSkipRegionItemType AValue) { FRegionType = AValue; }
  bool SkipEmptyChars() const { return FSkipEmptyChars; }
  void SetSkipEmptyChars(bool AValue) { FSkipEmptyChars = AValue; }
  // 0 is none.
  QChar SkipIfNextCharIsNot() const { return FSkipIfNextCharIsNot; }
  void SetSkipIfNextCharIsNot(QChar AValue) { FSkipIfNextCharIsNot = AValue; }

private:
  QString FOpenToken;
  QString FCloseToken;
  TVellocSkipRegionItemType FRegionType = TVellocSkipRegionItemType::ritUnspecified;
  bool FSkipEmptyChars = false;
  QChar FSkipIfNextCharIsNot;
};

class TVellocSkipRegions
{
public:
  // Appends without checking for an existing pair, so the same tokens can be added twice; call
  // Contains first to avoid that.
  TVellocSkipRegionItem* Add(const QString& AOpenToken, const QString& ACloseToken);
  bool Contains(const QString& AOpenToken, const QString& ACloseToken) const;
  int32_t Count() const { return int32_t(FItems.size()); }
  // AIndex must lie in 0 to Count() - 1, because operator[] does not check the index.
  TVellocSkipRegionItem* GetSkipRegionItem(int32_t AIndex) const { return FItems[size_t(AIndex)].get(); }
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TVellocSkipRegionItem>> FItems;
};
