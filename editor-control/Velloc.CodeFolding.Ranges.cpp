#include "Velloc.CodeFolding.Ranges.h"

#include "Velloc.CodeFolding.Regions.h"

#include <algorithm>

TVellocCodeFoldingRange* TVellocCodeFoldingRanges::Add(TVellocAllCodeFoldingRanges* AAllCodeFoldingRanges,
                                                       int32_t AFromLine, int32_t AIndentLevel, int32_t AFoldRangeLevel,
                                                       TVellocCodeFoldingRegionItem* ARegionItem, int32_t AToLine)
{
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
  if (LTail == FList.end())
    return;
  if (std::is_sorted(LTail, FList.end(), LLess))
    std::inplace_merge(FList.begin(), LTail, FList.end(), LLess);
  else
    std::stable_sort(FList.begin(), FList.end(), LLess);
}

void TVellocCodeFoldingRanges::Remove(TVellocCodeFoldingRange* ARange)
{
  const auto LIt = std::find(FList.begin(), FList.end(), ARange);
  if (LIt != FList.end())
    FList.erase(LIt);
}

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
  FFromLine += ALineCount;
  FToLine += ALineCount;
}

void TVellocCodeFoldingRange::SetParentCollapsedOfSubCodeFoldingRanges(bool AParentCollapsed, int32_t ACollapsedBy)
{
  // Post-order without recursion: deeply nested text must not exhaust the
  // stack. Each entry is a level and the next index to visit in it.
  std::vector<std::pair<TVellocCodeFoldingRanges*, int32_t>> LStack{{FSubCodeFoldingRanges.get(), 0}};
  while (!LStack.empty())
  {
    auto& [LLevel, LIndex] = LStack.back();
    if (LIndex >= LLevel->Count())
    {
      LStack.pop_back();
      if (LStack.empty())
        break;
      auto& [LParentLevel, LParentIndex] = LStack.back();
      TVellocCodeFoldingRange* LRange = LParentLevel->GetItem(LParentIndex++);
      if (LRange->FCollapsedBy == -1 || LRange->FCollapsedBy == ACollapsedBy)
      {
        LRange->FParentCollapsed = AParentCollapsed;
        LRange->FCollapsedBy = AParentCollapsed ? ACollapsedBy : -1;
      }
      continue;
    }
    LStack.emplace_back(LLevel->GetItem(LIndex)->FSubCodeFoldingRanges.get(), 0);
  }
}

TVellocAllCodeFoldingRanges::~TVellocAllCodeFoldingRanges()
{
  ClearAll();
}

TVellocCodeFoldingRange* TVellocAllCodeFoldingRanges::GetItem(int32_t AIndex) const
{
  if (AIndex < 0 || AIndex >= AllCount())
    return nullptr;
  return FList[size_t(AIndex)].get();
}

void TVellocAllCodeFoldingRanges::ClearAll()
{
  Clear();
  for (auto LIt = FList.rbegin(); LIt != FList.rend(); ++LIt)
    LIt->reset();
  FList.clear();
}

void TVellocAllCodeFoldingRanges::DeleteIf(const std::function<bool(TVellocCodeFoldingRange*)>& APredicate)
{
  std::vector<TVellocCodeFoldingRange*> LGone;
  for (const auto& LRange : FList)
    if (APredicate(LRange.get()))
      LGone.push_back(LRange.get());
  if (LGone.empty())
    return;
  std::sort(LGone.begin(), LGone.end());
  const auto LIsGone = [&](const TVellocCodeFoldingRange* ARange)
  { return std::binary_search(LGone.begin(), LGone.end(), ARange); };
  std::vector<TVellocCodeFoldingRanges*> LLevels;
  for (TVellocCodeFoldingRange* LRange : LGone)
    if (TVellocCodeFoldingRanges* LLevel = LRange->ParentLevel();
        LLevel && !(LLevel->OwnerRange() && LIsGone(LLevel->OwnerRange())))
      LLevels.push_back(LLevel);
  std::sort(LLevels.begin(), LLevels.end());
  LLevels.erase(std::unique(LLevels.begin(), LLevels.end()), LLevels.end());
  for (TVellocCodeFoldingRanges* LLevel : LLevels)
    std::erase_if(LLevel->List(), LIsGone);
  for (TVellocCodeFoldingRange* LRange : LGone)
  {
    TVellocCodeFoldingRanges* LSubs = LRange->SubCodeFoldingRanges();
    for (int32_t k = 0; k < LSubs->Count(); ++k)
      LSubs->GetItem(k)->SetParentLevel(nullptr);
  }
  std::erase_if(FList, [&](const std::unique_ptr<TVellocCodeFoldingRange>& ARange) { return LIsGone(ARange.get()); });
}

void TVellocAllCodeFoldingRanges::Delete(TVellocCodeFoldingRange* ARange)
{
  for (size_t i = FList.size(); i-- > 0;)
    if (FList[i].get() == ARange)
    {
      if (TVellocCodeFoldingRanges* LLevel = ARange->ParentLevel())
        LLevel->Remove(ARange);
      // Its children stay in the flat list; their level goes with it.
      TVellocCodeFoldingRanges* LSubs = ARange->SubCodeFoldingRanges();
      for (int32_t k = 0; k < LSubs->Count(); ++k)
        LSubs->GetItem(k)->SetParentLevel(nullptr);
      FList.erase(FList.begin() + ptrdiff_t(i));
      return;
    }
}
