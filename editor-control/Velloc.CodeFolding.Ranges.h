#pragma once

#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TVellocCodeFoldingRegionItem;
class TVellocCodeFoldingRange;
class TVellocAllCodeFoldingRanges;

// One level of the fold-range tree; it does not own its ranges.
class TVellocCodeFoldingRanges
{
public:
  explicit TVellocCodeFoldingRanges(TVellocCodeFoldingRange* AOwnerRange = nullptr) : FOwnerRange(AOwnerRange) {}
  virtual ~TVellocCodeFoldingRanges() = default;
  TVellocCodeFoldingRanges(const TVellocCodeFoldingRanges&) = delete;
  TVellocCodeFoldingRanges& operator=(const TVellocCodeFoldingRanges&) = delete;

  // A new range on this level, owned by the flat list of AAllCodeFoldingRanges.
  TVellocCodeFoldingRange* Add(TVellocAllCodeFoldingRanges* AAllCodeFoldingRanges, int32_t AFromLine,
                               int32_t AIndentLevel, int32_t AFoldRangeLevel, TVellocCodeFoldingRegionItem* ARegionItem,
                               int32_t AToLine);
  void Clear() { FList.clear(); }
  int32_t Count() const { return int32_t(FList.size()); }
  TVellocCodeFoldingRange* GetItem(int32_t AIndex) const { return FList[size_t(AIndex)]; }
  // The range whose sub-ranges this level holds; none for the root.
  TVellocCodeFoldingRange* OwnerRange() const { return FOwnerRange; }
  void Remove(TVellocCodeFoldingRange* ARange);
  // Ranges added since the level was last in line order (the scanner adds
  // them at the end) go to their place by first line; equal lines keep
  // their order.
  void SortByFromLine();
  std::vector<TVellocCodeFoldingRange*>& List() { return FList; }

private:
  TVellocCodeFoldingRange* FOwnerRange;
  std::vector<TVellocCodeFoldingRange*> FList;
};

// A span of lines (numbered from 1) that can be collapsed to its first line.
class TVellocCodeFoldingRange
{
public:
  TVellocCodeFoldingRange(TVellocAllCodeFoldingRanges* AAllCodeFoldingRanges, TVellocCodeFoldingRanges* AParentLevel);
  ~TVellocCodeFoldingRange();
  TVellocCodeFoldingRange(const TVellocCodeFoldingRange&) = delete;
  TVellocCodeFoldingRange& operator=(const TVellocCodeFoldingRange&) = delete;

  int32_t FromLine() const { return FFromLine; }
  void SetFromLine(int32_t AValue) { FFromLine = AValue; }
  int32_t ToLine() const { return FToLine; }
  void SetToLine(int32_t AValue) { FToLine = AValue; }
  int32_t IndentLevel() const { return FIndentLevel; }
  void SetIndentLevel(int32_t AValue) { FIndentLevel = AValue; }
  int32_t FoldRangeLevel() const { return FFoldRangeLevel; }
  void SetFoldRangeLevel(int32_t AValue) { FFoldRangeLevel = AValue; }
  TVellocCodeFoldingRegionItem* RegionItem() const { return FRegionItem; }
  void SetRegionItem(TVellocCodeFoldingRegionItem* AValue) { FRegionItem = AValue; }
  bool Collapsed() const { return FCollapsed; }
  void SetCollapsed(bool AValue) { FCollapsed = AValue; }
  bool ParentCollapsed() const { return FParentCollapsed; }
  void SetParentCollapsed(bool AValue) { FParentCollapsed = AValue; }
  int32_t CollapsedBy() const { return FCollapsedBy; }
  void SetCollapsedBy(int32_t AValue) { FCollapsedBy = AValue; }
  TVellocCodeFoldingRanges* SubCodeFoldingRanges() const { return FSubCodeFoldingRanges.get(); }
  TVellocAllCodeFoldingRanges* AllCodeFoldingRanges() const { return FAllCodeFoldingRanges; }
  // The level this range was added to; none once that level's range is gone.
  TVellocCodeFoldingRanges* ParentLevel() const { return FParentLevel; }
  void SetParentLevel(TVellocCodeFoldingRanges* AValue) { FParentLevel = AValue; }
  const QRect& CollapseMarkRect() const { return FCollapseMarkRect; }
  void SetCollapseMarkRect(const QRect& AValue) { FCollapseMarkRect = AValue; }
  int32_t GuideLineOffset() const { return FGuideLineOffset; }
  void SetGuideLineOffset(int32_t AValue) { FGuideLineOffset = AValue; }
  bool IsExtraTokenFound() const { return FIsExtraTokenFound; }
  void SetIsExtraTokenFound(bool AValue) { FIsExtraTokenFound = AValue; }
  bool UndoListed() const { return FUndoListed; }
  void SetUndoListed(bool AValue) { FUndoListed = AValue; }
  // Creation order among ranges that start on one line.
  uint64_t Sequence() const { return FSequence; }
  void SetSequence(uint64_t AValue) { FSequence = AValue; }

  bool Collapsable() const;
  void MoveBy(int32_t ALineCount);
  void Widen(int32_t ALineCount) { FToLine += ALineCount; }
  // After this range was collapsed or expanded: every range inside it is
  // hidden while a range around it is collapsed, by the nearest such range
  // (CollapsedBy its level), whatever order they were collapsed in.
  void UpdateParentCollapsedOfSubCodeFoldingRanges();

private:
  int32_t FFromLine = 0;
  int32_t FToLine = 0;
  int32_t FIndentLevel = 0;
  int32_t FFoldRangeLevel = 0;
  TVellocCodeFoldingRegionItem* FRegionItem = nullptr;
  bool FCollapsed = false;
  bool FParentCollapsed = false;
  int32_t FCollapsedBy = -1;
  std::unique_ptr<TVellocCodeFoldingRanges> FSubCodeFoldingRanges;
  TVellocAllCodeFoldingRanges* FAllCodeFoldingRanges;
  TVellocCodeFoldingRanges* FParentLevel;
  QRect FCollapseMarkRect;
  int32_t FGuideLineOffset = 0;
  bool FIsExtraTokenFound = false;
  bool FUndoListed = false;
  uint64_t FSequence = 0;
};

// The root level of the tree and the flat list of every range, which owns them.
class TVellocAllCodeFoldingRanges : public TVellocCodeFoldingRanges
{
public:
  TVellocAllCodeFoldingRanges() = default;
  ~TVellocAllCodeFoldingRanges() override;

  int32_t AllCount() const { return int32_t(FList.size()); }
  // Nil for an index outside the flat list.
  TVellocCodeFoldingRange* GetItem(int32_t AIndex) const;
  // The root level's own entries.
  TVellocCodeFoldingRange* GetRootItem(int32_t AIndex) const { return TVellocCodeFoldingRanges::GetItem(AIndex); }
  void ClearAll();
  // Frees the range and takes it out of its level, so no walk meets it again.
  void Delete(TVellocCodeFoldingRange* ARange);
  // Frees every range of the flat list that the predicate names, in one walk.
  void DeleteIf(const std::function<bool(TVellocCodeFoldingRange*)>& APredicate);

  // The flat list is kept in line order (a scan of the whole text makes it
  // so), apart from the ranges a rescan adds at its end; that lets a rescan
  // of a few lines touch only the ranges of those lines.
  // The indexes [first, last) of the ranges among the first ACount that start
  // on lines AFromLine..AToLine.
  std::pair<int32_t, int32_t> LineSpan(int32_t ACount, int32_t AFromLine, int32_t AToLine) const;
  // After a rescan of lines AFromLine..AToLine: frees AGone, takes them out
  // of their levels, and puts the ranges added since (all on those lines)
  // into line order, in the flat list and in ALevels.
  void ReplaceLineSpan(int32_t AFromLine, int32_t AToLine, std::vector<TVellocCodeFoldingRange*> AGone,
                       std::vector<TVellocCodeFoldingRanges*> ALevels);

private:
  friend class TVellocCodeFoldingRanges;
  std::vector<std::unique_ptr<TVellocCodeFoldingRange>> FList;
};
