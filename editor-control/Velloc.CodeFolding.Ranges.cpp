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
  for (int32_t i = 0; i < FSubCodeFoldingRanges->Count(); ++i)
  {
    TVellocCodeFoldingRange* LRange = FSubCodeFoldingRanges->GetItem(i);
    LRange->SetParentCollapsedOfSubCodeFoldingRanges(AParentCollapsed, ACollapsedBy);
    if (LRange->FCollapsedBy == -1 || LRange->FCollapsedBy == ACollapsedBy)
    {
      LRange->FParentCollapsed = AParentCollapsed;
      LRange->FCollapsedBy = AParentCollapsed ? ACollapsedBy : -1;
    }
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
