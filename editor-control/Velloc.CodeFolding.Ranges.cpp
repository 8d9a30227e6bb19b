/*
 * Keeps the fold-range tree of a text. Each range is owned by the flat list of the all-ranges
 * object, while each level (the root or a range's sub-level) holds plain pointers to its ranges.
 * Add appends a range to both at once. Delete, DeleteIf and ReplaceLineSpan free ranges, first
 * removing them from the levels that outlive them and cutting their children's links to the
 * sub-level about to be freed. Levels and the flat list are kept in line order with new ranges
 * appended at the end, so SortByFromLine and ReplaceLineSpan can merge those tails back cheaply
 * after a rescan of a few lines.
 */
#include "Velloc.CodeFolding.Ranges.h"

#include "Velloc.CodeFolding.Regions.h"

#include <algorithm>
#include <unordered_map>

namespace
{

// The order of a scan of the whole text: by first line, then as made.
bool MadeBefore(const TVellocCodeFoldingRange* A, const TVellocCodeFoldingRange* B)
{
  return A->FromLine() < B->FromLine() || (A->FromLine() == B->FromLine() && A->Sequence() < B->Sequence());
}

// AList holds a part in line order and then entries that all start on lines
// AFrom..ATo. Drops the entries that AIsGone names among those of the lines
// (the caller frees them) and merges the rest into order; only the entries of
// those lines are visited. Returns how many went.
template <typename T, typename TGet, typename TIsGone>
size_t MergeLineSpan(std::vector<T>& AList, int32_t AFrom, int32_t ATo, TGet AGet, TIsGone AIsGone)
{
  // True for an entry that starts inside AFrom..ATo.
  const auto LOnLines = [&](const T& AEntry)
  {
    const int32_t LLine = AGet(AEntry)->FromLine();
    return LLine >= AFrom && LLine <= ATo;
  };
  // Walks back over the trailing entries that start on the lines. An old entry on those lines at
  // the end of the ordered part is counted with them, which does no harm because both groups are
  // merged.
  size_t LTail = AList.size();
  while (LTail > 0 && LOnLines(AList[LTail - 1]))
    --LTail;
  const auto LPrefixEnd = AList.begin() + ptrdiff_t(LTail);
  // Binary search is valid here because [begin, LPrefixEnd) is in line order; [LLo, LHi) are the
  // old entries of the lines.
  const auto LLo = std::lower_bound(AList.begin(), LPrefixEnd, AFrom,
                                    [&](const T& AEntry, int32_t ALine) { return AGet(AEntry)->FromLine() < ALine; });
  const auto LHi = std::upper_bound(LLo, LPrefixEnd, ATo,
                                    [&](int32_t ALine, const T& AEntry) { return ALine < AGet(AEntry)->FromLine(); });
  const size_t LFirst = size_t(LLo - AList.begin());
  const size_t LLast = size_t(LHi - AList.begin());
  // No old entries on the lines and nothing appended: the list is left untouched.
  if (LFirst == LLast && LTail == AList.size())
    return 0;
  std::vector<T> LKeep;
  // Room for the old entries of the lines plus the appended ones.
  LKeep.reserve(LLast - LFirst + AList.size() - LTail);
  size_t LGone = 0;
  // Moves the survivors of [AFromIndex, AToIndex) into LKeep and counts the gone ones. The slots
  // left behind are all overwritten, erased or cut off below, which also frees gone entries held
  // by owning pointers.
  const auto LTake = [&](size_t AFromIndex, size_t AToIndex)
  {
    for (size_t i = AFromIndex; i < AToIndex; ++i)
      if (AIsGone(AGet(AList[i])))
        ++LGone;
      else
        LKeep.push_back(std::move(AList[i]));
  };
  LTake(LFirst, LLast);
  LTake(LTail, AList.size());
  // Stable, so entries that MadeBefore leaves equal keep the order they had in LKeep.
  std::stable_sort(LKeep.begin(), LKeep.end(), [&](const T& A, const T& B) { return MadeBefore(AGet(A), AGet(B)); });
  // Drops the tail; its survivors are already in LKeep.
  AList.resize(LTail);
  // The entries after the lines move only when their number changed.
  const size_t LOld = LLast - LFirst;
  // Example: with 3 old entries and 5 kept, 3 are written over slots LFirst..LFirst+2 and 2 are
  // inserted at LLast; with 1 kept, 1 is written and the other 2 slots are erased.
  const size_t LCommon = std::min(LOld, LKeep.size());
  std::move(LKeep.begin(), LKeep.begin() + ptrdiff_t(LCommon), AList.begin() + ptrdiff_t(LFirst));
  if (LKeep.size() < LOld)
    AList.erase(AList.begin() + ptrdiff_t(LFirst + LCommon), AList.begin() + ptrdiff_t(LLast));
  else if (LKeep.size() > LOld)
    AList.insert(AList.begin() + ptrdiff_t(LLast), std::make_move_iterator(LKeep.begin() + ptrdiff_t(LCommon)),
                 std::make_move_iterator(LKeep.end()));
  // Callers compare this with the number of gone entries they expected, to learn whether any still
  // lie outside the lines.
  return LGone;
}

} // namespace

// Both lists grow at their end, so either may leave line order until SortByFromLine or
// ReplaceLineSpan runs. Sequence is left at its default here.
TVellocCodeFoldingRange* TVellocCodeFoldingRanges::Add(TVellocAllCodeFoldingRanges* AAllCodeFoldingRanges,
                                                       int32_t AFromLine, int32_t AIndentLevel, int32_t AFoldRangeLevel,
                                                       TVellocCodeFoldingRegionItem* ARegionItem, int32_t AToLine)
{
  // The new range's parent level is this level.
  auto LRange = std::make_unique<TVellocCodeFoldingRange>(AAllCodeFoldingRanges, this);
  LRange->SetFromLine(AFromLine);
  LRange->SetIndentLevel(AIndentLevel);
  LRange->SetFoldRangeLevel(AFoldRangeLevel);
  LRange->SetRegionItem(ARegionItem);
  LRange->SetToLine(AToLine);
  TVellocCodeFoldingRange* LResult = LRange.get();
  FList.push_back(LResult);
  AAllCodeFoldingRanges->FList.push_back(std::move(LRange));
  return LResult;
}

void TVellocCodeFoldingRanges::SortByFromLine()
{
  const auto LLess = [](const TVellocCodeFoldingRange* A, const TVellocCodeFoldingRange* B)
  { return A->FromLine() < B->FromLine(); };
  // Mostly an ordered part and an ordered tail of new ranges: one merge.
  auto LTail = std::is_sorted_until(FList.begin(), FList.end(), LLess);
  // Already in order: nothing to do.
  if (LTail == FList.end())
    return;
  if (std::is_sorted(LTail, FList.end(), LLess))
    std::inplace_merge(FList.begin(), LTail, FList.end(), LLess);
  else
    std::stable_sort(FList.begin(), FList.end(), LLess);
}

// Takes out only the first matching pointer and frees nothing; a pointer that is not on this level
// is ignored.
void TVellocCodeFoldingRanges::Remove(TVellocCodeFoldingRange* ARange)
{
  const auto LIt = std::find(FList.begin(), FList.end(), ARange);
  if (LIt != FList.end())
    FList.erase(LIt);
}

// Each range owns its sub-level, whose owner range is this range.
TVellocCodeFoldingRange::TVellocCodeFoldingRange(TVellocAllCodeFoldingRanges* AAllCodeFoldingRanges,
                                                 TVellocCodeFoldingRanges* AParentLevel)
    : FSubCodeFoldingRanges(std::make_unique<TVellocCodeFoldingRanges>(this)),
      FAllCodeFoldingRanges(AAllCodeFoldingRanges), FParentLevel(AParentLevel)
{
}

TVellocCodeFoldingRange::~TVellocCodeFoldingRange() = default;

bool TVellocCodeFoldingRange::Collapsable() const
{
  return FFromLine < FToLine || (FFromLine == FToLine && FRegionItem && FRegionItem->TokenEndIsPreviousLine());
}

void TVellocCodeFoldingRange::MoveBy(int32_t ALineCount)
{
  // Both ends move, so the length stays the same; sub-ranges are not shifted by this call.
  FFromLine += ALineCount;
  FToLine += ALineCount;
}

void TVellocCodeFoldingRange::UpdateParentCollapsedOfSubCodeFoldingRanges()
{
  // Pre-order without recursion: deeply nested text must not exhaust the
  // stack. Each entry is a level, the next index to visit in it, whether a
  // range around it is collapsed and the level of the nearest such range.
  struct TFrame
  {
    TVellocCodeFoldingRanges* Level;
    int32_t Index;
    bool Hidden;
    int32_t CollapsedBy;
  };
  // The first frame is hidden if this range or one around it is collapsed, and names this range's
  // level if it collapsed itself, otherwise the level that already hides it.
  std::vector<TFrame> LStack{
      {FSubCodeFoldingRanges.get(), 0, FCollapsed || FParentCollapsed, FCollapsed ? FFoldRangeLevel : FCollapsedBy}};
  while (!LStack.empty())
  {
    // A reference into the vector, used only before the push below, since the push may reallocate
    // it.
    TFrame& LFrame = LStack.back();
    if (LFrame.Index >= LFrame.Level->Count())
    {
      LStack.pop_back();
      continue;
    }
    TVellocCodeFoldingRange* LRange = LFrame.Level->GetItem(LFrame.Index++);
    const bool LHidden = LFrame.Hidden;
    LRange->FParentCollapsed = LHidden;
    // -1 marks a range that nothing hides. Example: this range collapsed at level 1 with a child
    // collapsed at level 2: the child gets CollapsedBy 1 and the child's own ranges get 2, the
    // nearer one.
    LRange->FCollapsedBy = LHidden ? LFrame.CollapsedBy : -1;
    // Only levels that have entries get a frame, so leaves cost no push.
    if (LRange->FSubCodeFoldingRanges->Count() > 0)
      LStack.push_back({LRange->FSubCodeFoldingRanges.get(), 0, LHidden || LRange->FCollapsed,
                        LRange->FCollapsed ? LRange->FFoldRangeLevel : LRange->FCollapsedBy});
  }
}

TVellocAllCodeFoldingRanges::~TVellocAllCodeFoldingRanges()
{
  // ClearAll empties the root level before the ranges are freed.
  ClearAll();
}

TVellocCodeFoldingRange* TVellocAllCodeFoldingRanges::GetItem(int32_t AIndex) const
{
  // Bounds-checked index into the flat list, not the root level.
  if (AIndex < 0 || AIndex >= AllCount())
    return nullptr;
  return FList[size_t(AIndex)].get();
}

void TVellocAllCodeFoldingRanges::ClearAll()
{
  // Empties the root level first, then frees the ranges from last to first; each sub-level goes
  // with its range.
  Clear();
  for (auto LIt = FList.rbegin(); LIt != FList.rend(); ++LIt)
    LIt->reset();
  FList.clear();
}

void TVellocAllCodeFoldingRanges::DeleteIf(const std::function<bool(TVellocCodeFoldingRange*)>& APredicate)
{
  // Collects the ranges to free first, so each surviving level is edited once and not once per
  // range.
  std::vector<TVellocCodeFoldingRange*> LGone;
  for (const auto& LRange : FList)
    if (APredicate(LRange.get()))
      LGone.push_back(LRange.get());
  if (LGone.empty())
    return;
  // Sorted so that each membership test below is a binary search.
  std::sort(LGone.begin(), LGone.end());
  const auto LIsGone = [&](const TVellocCodeFoldingRange* ARange)
  { return std::binary_search(LGone.begin(), LGone.end(), ARange); };
  std::vector<TVellocCodeFoldingRanges*> LLevels;
  // A level owned by a range that is also going is freed with that range, so it is not edited.
  for (TVellocCodeFoldingRange* LRange : LGone)
    if (TVellocCodeFoldingRanges* LLevel = LRange->ParentLevel();
        LLevel && !(LLevel->OwnerRange() && LIsGone(LLevel->OwnerRange())))
      LLevels.push_back(LLevel);
  // Each level is kept once, even when several of its ranges go.
  std::sort(LLevels.begin(), LLevels.end());
  LLevels.erase(std::unique(LLevels.begin(), LLevels.end()), LLevels.end());
  for (TVellocCodeFoldingRanges* LLevel : LLevels)
    std::erase_if(LLevel->List(), LIsGone);
  // This loop reads sub-levels of ranges that are still alive; it must run before the final erase
  // frees them.
  for (TVellocCodeFoldingRange* LRange : LGone)
  {
    TVellocCodeFoldingRanges* LSubs = LRange->SubCodeFoldingRanges();
    for (int32_t k = 0; k < LSubs->Count(); ++k)
      LSubs->GetItem(k)->SetParentLevel(nullptr);
  }
  // Erasing the owning pointers frees the ranges and their sub-levels.
  std::erase_if(FList, [&](const std::unique_ptr<TVellocCodeFoldingRange>& ARange) { return LIsGone(ARange.get()); });
}

void TVellocAllCodeFoldingRanges::Delete(TVellocCodeFoldingRange* ARange)
{
  // Searches from the back; only the last matching entry is freed.
  for (size_t i = FList.size(); i-- > 0;)
    if (FList[i].get() == ARange)
    {
      // Taken out of its level before it is freed, so the level holds no pointer to it afterwards.
      if (TVellocCodeFoldingRanges* LLevel = ARange->ParentLevel())
        LLevel->Remove(ARange);
      // Its children stay in the flat list; their level goes with it.
      TVellocCodeFoldingRanges* LSubs = ARange->SubCodeFoldingRanges();
      for (int32_t k = 0; k < LSubs->Count(); ++k)
        LSubs->GetItem(k)->SetParentLevel(nullptr);
      // Erasing the owning pointer frees the range and its sub-level.
      FList.erase(FList.begin() + ptrdiff_t(i));
      return;
    }
}

std::pair<int32_t, int32_t> TVellocAllCodeFoldingRanges::LineSpan(int32_t ACount, int32_t AFromLine,
                                                                  int32_t AToLine) const
{
  // ACount outside 0..size is clamped.
  const auto LEnd = FList.begin() + std::clamp<ptrdiff_t>(ACount, 0, ptrdiff_t(FList.size()));
  const auto LLo =
      std::lower_bound(FList.begin(), LEnd, AFromLine,
                       [](const std::unique_ptr<TVellocCodeFoldingRange>& R, int32_t L) { return R->FromLine() < L; });
  const auto LHi =
      std::upper_bound(LLo, LEnd, AToLine,
                       [](int32_t L, const std::unique_ptr<TVellocCodeFoldingRange>& R) { return L < R->FromLine(); });
  return {int32_t(LLo - FList.begin()), int32_t(LHi - FList.begin())};
}

void TVellocAllCodeFoldingRanges::ReplaceLineSpan(int32_t AFromLine, int32_t AToLine,
                                                  std::vector<TVellocCodeFoldingRange*> AGone,
                                                  std::vector<TVellocCodeFoldingRanges*> ALevels)
{
  // Deduplicated so binary searches work and each gone range is counted once below.
  std::sort(AGone.begin(), AGone.end());
  AGone.erase(std::unique(AGone.begin(), AGone.end()), AGone.end());
  const auto LIsGone = [&](const TVellocCodeFoldingRange* ARange)
  { return std::binary_search(AGone.begin(), AGone.end(), ARange); };
  // How many of the gone ones each level holds.
  std::unordered_map<const TVellocCodeFoldingRanges*, size_t> LGoneIn;
  for (TVellocCodeFoldingRange* LRange : AGone)
    if (TVellocCodeFoldingRanges* LLevel = LRange->ParentLevel())
    {
      // The level of each gone range is added, so callers need not list it in ALevels.
      ALevels.push_back(LLevel);
      ++LGoneIn[LLevel];
    }
  std::sort(ALevels.begin(), ALevels.end());
  ALevels.erase(std::unique(ALevels.begin(), ALevels.end()), ALevels.end());
  const auto LSelf = [](TVellocCodeFoldingRange* ARange) { return ARange; };
  for (TVellocCodeFoldingRanges* LLevel : ALevels)
  {
    // A level goes with its range.
    if (LLevel->OwnerRange() && LIsGone(LLevel->OwnerRange()))
      continue;
    const auto LExpected = LGoneIn.find(LLevel);
    // The merge removes only the gone ranges on the lines; if it removed fewer than the level
    // holds, the rest lie elsewhere and a full walk removes them. Example: a level holds 3 gone
    // ranges, 2 on the lines: the merge drops 2 and erase_if the third.
    if (MergeLineSpan(LLevel->List(), AFromLine, AToLine, LSelf, LIsGone) <
        (LExpected == LGoneIn.end() ? 0 : LExpected->second))
      std::erase_if(LLevel->List(), LIsGone);
  }
  // Runs before the flat-list merge below, which frees these ranges and their sub-levels.
  for (TVellocCodeFoldingRange* LRange : AGone)
  {
    TVellocCodeFoldingRanges* LSubs = LRange->SubCodeFoldingRanges();
    for (int32_t k = 0; k < LSubs->Count(); ++k)
      LSubs->GetItem(k)->SetParentLevel(nullptr);
  }
  // In the flat list the merge frees the gone ranges, since their owning pointers are overwritten,
  // erased or cut off.
  const auto LGet = [](const std::unique_ptr<TVellocCodeFoldingRange>& ARange) { return ARange.get(); };
  // Gone ranges elsewhere than on the lines are rare: then one walk.
  if (MergeLineSpan(FList, AFromLine, AToLine, LGet, LIsGone) < AGone.size())
    std::erase_if(FList, [&](const std::unique_ptr<TVellocCodeFoldingRange>& ARange)
                  { return ARange && LIsGone(ARange.get()); });
}
