/*
 * Declares a fold region item, which pairs an open token with a close token and carries flags and
 * extra strings that tune how a block is matched, and the region that holds such items in
 * open-token order together with escape characters and skip regions. The region owns its items
 * through unique pointers, so pointers returned by Add and GetItem stay valid while the region
 * lives, even as later items are inserted. The item's setters only store values; the two token
 * setters also store the token's length.
 */
#pragma once

#include "Velloc.SkipRegions.h"

#include <QChar>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// One fold region of a definition: what opens and closes a foldable block.
class TVellocCodeFoldingRegionItem
{
public:
  const QString& OpenToken() const { return FOpenToken; }
  void SetOpenToken(const QString& AValue)
  {
    FOpenToken = AValue;
    // The length is in UTF-16 code units, so a character outside the Basic Multilingual Plane
    // counts as 2. A later SetOpenTokenLength overrides it without touching the token.
    FOpenTokenLength = int32_t(AValue.size());
  }
  const QString& CloseToken() const { return FCloseToken; }
  void SetCloseToken(const QString& AValue)
  {
    FCloseToken = AValue;
    // Same rule as for the open token.
    FCloseTokenLength = int32_t(AValue.size());
  }
  int32_t OpenTokenLength() const { return FOpenTokenLength; }
  void SetOpenTokenLength(int32_t AValue) { FOpenTokenLength = AValue; }
  int32_t CloseTokenLength() const { return FCloseTokenLength; }
  void SetCloseTokenLength(int32_t AValue) { FCloseTokenLength = AValue; }
  // Mutable access; its size is what SkipIfFoundAfterOpenTokenArrayCount reports.
  std::vector<QString>& SkipIfFoundAfterOpenTokenArray() { return FSkipIfFoundAfterOpenTokenArray; }
  const std::vector<QString>& SkipIfFoundAfterOpenTokenArray() const { return FSkipIfFoundAfterOpenTokenArray; }
  int32_t SkipIfFoundAfterOpenTokenArrayCount() const { return int32_t(FSkipIfFoundAfterOpenTokenArray.size()); }
  // A negative count gives an empty array; growing appends empty strings and shrinking drops the
  // last entries.
  void SetSkipIfFoundAfterOpenTokenArrayCount(int32_t AValue)
  {
    FSkipIfFoundAfterOpenTokenArray.resize(size_t(AValue < 0 ? 0 : AValue));
  }
  const QString& OpenTokenCanBeFollowedBy() const { return FOpenTokenCanBeFollowedBy; }
  void SetOpenTokenCanBeFollowedBy(const QString& AValue) { FOpenTokenCanBeFollowedBy = AValue; }
  const QString& OpenTokenEnd() const { return FOpenTokenEnd; }
  void SetOpenTokenEnd(const QString& AValue) { FOpenTokenEnd = AValue; }
  const QString& BreakIfNotFoundBeforeNextRegion() const { return FBreakIfNotFoundBeforeNextRegion; }
  void SetBreakIfNotFoundBeforeNextRegion(const QString& AValue) { FBreakIfNotFoundBeforeNextRegion = AValue; }
  bool BeginWithBreakChar() const { return FBeginWithBreakChar; }
  void SetBeginWithBreakChar(bool AValue) { FBeginWithBreakChar = AValue; }
  bool BreakCharFollows() const { return FBreakCharFollows; }
  void SetBreakCharFollows(bool AValue) { FBreakCharFollows = AValue; }
  bool CheckIfThenOneLiner() const { return FCheckIfThenOneLiner; }
  void SetCheckIfThenOneLiner(bool AValue) { FCheckIfThenOneLiner = AValue; }
  bool CloseAtNextToken() const { return FCloseAtNextToken; }
  void SetCloseAtNextToken(bool AValue) { FCloseAtNextToken = AValue; }
  bool CloseTokenBeginningOfLine() const { return FCloseTokenBeginningOfLine; }
  void SetCloseTokenBeginningOfLine(bool AValue) { FCloseTokenBeginningOfLine = AValue; }
  bool NoDuplicateClose() const { return FNoDuplicateClose; }
  void SetNoDuplicateClose(bool AValue) { FNoDuplicateClose = AValue; }
  bool NoSubs() const { return FNoSubs; }
  void SetNoSubs(bool AValue) { FNoSubs = AValue; }
  bool OpenIsClose() const { return FOpenIsClose; }
  void SetOpenIsClose(bool AValue) { FOpenIsClose = AValue; }
  bool OpenTokenBeginningOfLine() const { return FOpenTokenBeginningOfLine; }
  void SetOpenTokenBeginningOfLine(bool AValue) { FOpenTokenBeginningOfLine = AValue; }
  bool OpenTokenBreaksLine() const { return FOpenTokenBreaksLine; }
  void SetOpenTokenBreaksLine(bool AValue) { FOpenTokenBreaksLine = AValue; }
  bool RemoveRange() const { return FRemoveRange; }
  void SetRemoveRange(bool AValue) { FRemoveRange = AValue; }
  bool SharedClose() const { return FSharedClose; }
  void SetSharedClose(bool AValue) { FSharedClose = AValue; }
  bool ShowGuideLine() const { return FShowGuideLine; }
  void SetShowGuideLine(bool AValue) { FShowGuideLine = AValue; }
  bool TokenEndIsPreviousLine() const { return FTokenEndIsPreviousLine; }
  void SetTokenEndIsPreviousLine(bool AValue) { FTokenEndIsPreviousLine = AValue; }
  // Not owned by the item.
  TVellocCodeFoldingRegionItem* ParentRegionItem() const { return FParentRegionItem; }
  void SetParentRegionItem(TVellocCodeFoldingRegionItem* AValue) { FParentRegionItem = AValue; }

private:
  QString FOpenToken;
  QString FCloseToken;
  // Zero until a token is set.
  int32_t FOpenTokenLength = 0;
  int32_t FCloseTokenLength = 0;
  std::vector<QString> FSkipIfFoundAfterOpenTokenArray;
  QString FOpenTokenCanBeFollowedBy;
  QString FOpenTokenEnd;
  QString FBreakIfNotFoundBeforeNextRegion;
  bool FBeginWithBreakChar = false;
  // The only flag of the item that starts true.
  bool FBreakCharFollows = true;
  bool FCheckIfThenOneLiner = false;
  bool FCloseAtNextToken = false;
  bool FCloseTokenBeginningOfLine = false;
  bool FNoDuplicateClose = false;
  bool FNoSubs = false;
  bool FOpenIsClose = false;
  bool FOpenTokenBeginningOfLine = false;
  bool FOpenTokenBreaksLine = false;
  bool FRemoveRange = false;
  bool FSharedClose = false;
  bool FShowGuideLine = false;
  bool FTokenEndIsPreviousLine = false;
  // Not owned; only the setter changes it.
  TVellocCodeFoldingRegionItem* FParentRegionItem = nullptr;
};

// The fold regions of one definition item, sorted by open token (ASCII
// letters compared without case), with the skip regions they step over.
class TVellocCodeFoldingRegion
{
public:
  // Not copyable, because it owns its items through unique pointers.
  TVellocCodeFoldingRegion() = default;
  TVellocCodeFoldingRegion(const TVellocCodeFoldingRegion&) = delete;
  TVellocCodeFoldingRegion& operator=(const TVellocCodeFoldingRegion&) = delete;

  // Inserted after the last item whose open token is not greater.
  TVellocCodeFoldingRegionItem* Add(const QString& AOpenToken, const QString& ACloseToken);
  // Uses the same case rule as the sort order, so "End" finds an item added as "END".
  bool Contains(const QString& AOpenToken) const;
  int32_t Count() const { return int32_t(FItems.size()); }
  // No bounds check: AIndex must be in 0..Count()-1.
  TVellocCodeFoldingRegionItem* GetItem(int32_t AIndex) const { return FItems[size_t(AIndex)].get(); }

  // A default-constructed QChar, the null character, until set.
  QChar EscapeChar() const { return FEscapeChar; }
  void SetEscapeChar(QChar AValue) { FEscapeChar = AValue; }
  QChar StringEscapeChar() const { return FStringEscapeChar; }
  void SetStringEscapeChar(QChar AValue) { FStringEscapeChar = AValue; }
  // A non-const reference, so callers fill the skip regions in place.
  TVellocSkipRegions& SkipRegions() { return FSkipRegions; }
  const TVellocSkipRegions& SkipRegions() const { return FSkipRegions; }

private:
  // Kept sorted by Add; Contains relies on that order.
  std::vector<std::unique_ptr<TVellocCodeFoldingRegionItem>> FItems;
  QChar FEscapeChar;
  QChar FStringEscapeChar;
  TVellocSkipRegions FSkipRegions;
};
