#include "Velloc.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Tabs.h"

#include <algorithm>

// The folding of the control: the range scan, the per-line tables, collapse
// and expand, and how the ranges follow the line store's changes.

namespace
{

bool EnteredInTables(const TVellocCodeFoldingRange* ARange)
{
  // Ranges hidden inside a collapsed one keep their entries, so that they
  // have their marks again as soon as it is expanded.
  if (!ARange)
    return false;
  return ARange->FromLine() != ARange->ToLine() ||
         (ARange->RegionItem() && ARange->RegionItem()->TokenEndIsPreviousLine());
}

// The range that RangeFromLine holds for ALine: of the ranges that start on
// the line, the first one made. Ranges are made line by line, so that is
// the first in pre-order of the tree among those that start there.
TVellocCodeFoldingRange* FirstRangeOfLine(TVellocAllCodeFoldingRanges& AAll, int32_t ALine, int32_t ACount)
{
  struct TFrame
  {
    TVellocCodeFoldingRanges* Level;
    size_t Next;
    bool Started;
  };
  std::vector<TFrame> LStack{{&AAll, 0, false}};
  while (!LStack.empty())
  {
    TFrame& LFrame = LStack.back();
    const std::vector<TVellocCodeFoldingRange*>& LList = LFrame.Level->List();
    if (!LFrame.Started)
    {
      LFrame.Started = true;
      const auto LIt = std::lower_bound(LList.begin(), LList.end(), ALine,
                                        [](const TVellocCodeFoldingRange* R, int32_t L) { return R->FromLine() < L; });
      LFrame.Next = size_t(LIt - LList.begin());
      // A range opened above the line holds the ranges made while it was open.
      if (LFrame.Next > 0)
        LStack.push_back({LList[LFrame.Next - 1]->SubCodeFoldingRanges(), 0, false});
      continue;
    }
    if (LFrame.Next < LList.size() && LList[LFrame.Next]->FromLine() == ALine)
    {
      TVellocCodeFoldingRange* LRange = LList[LFrame.Next++];
      if (EnteredInTables(LRange) && LRange->ToLine() <= ACount)
        return LRange;
      LStack.push_back({LRange->SubCodeFoldingRanges(), 0, false});
      continue;
    }
    LStack.pop_back();
  }
  return nullptr;
}

bool EarlierMade(const TVellocCodeFoldingRange* A, const TVellocCodeFoldingRange* B)
{
  return A->FromLine() < B->FromLine() || (A->FromLine() == B->FromLine() && A->Sequence() < B->Sequence());
}

} // namespace

bool TCustomVelloc::CodeFoldingShown() const
{
  return !FSimpleMode && FCodeFolding && FCodeFolding->Visible() && FLines;
}

TVellocCodeFoldingScanner::TContext TCustomVelloc::CodeFoldingScanContext()
{
  TVellocCodeFoldingScanner::TContext LContext;
  LContext.Lines = FLines;
  LContext.Highlighter = FHighlighter.get();
  LContext.Ranges = FCodeFoldings.AllRanges.get();
  TVellocCodeFoldingScanSettings& LSettings = LContext.Settings;
  const TVellocTextFolding* LText = FCodeFolding->TextFolding();
  LSettings.TextFolding = LText->Active();
  LSettings.Outlining = FCodeFolding->Outlining();
  LSettings.OutlinedBySpacesAndTabs = LText->OutlinedBySpacesAndTabs();
  LSettings.OutlineCharacter = LText->OutlineCharacter();
  LSettings.FoldMultilineComments =
      FCodeFolding->Options().Contains(TVellocCodeFoldingOption::cfoFoldMultilineComments);
  LSettings.GuideLinesVisible = FCodeFolding->GuideLines()->Visible();
  LSettings.TabWidth = FTabs->Width();
  LSettings.Columns = FLines->Columns();
  if (FLines->ShowProgress())
  {
    FLines->SetProgressPosition(0);
    FLines->SetProgressType(TVellocProgressType::ptProcessing);
    LContext.Progress = [this](int32_t AScanned, int32_t ATotal)
    {
      FLines->SetProgressPosition(uint8_t(std::min<int64_t>(int64_t(AScanned) * 100 / std::max(ATotal, 1), 100)));
      if (FEvents.OnLoadingProgress)
        FEvents.OnLoadingProgress(this);
      else if (!FDestroying && isVisible())
        viewport()->repaint();
    };
  }
  return LContext;
}

void TCustomVelloc::InitCodeFolding()
{
  if (!FLines || FLines->UpdateCount() > 0)
    return;
  ClearCodeFolding();
  // A new text: the long line's folding tokens are looked for anew.
  FKeywordLine = TVellocKeywordLine();
  if (isVisible())
    CreateLineNumbersCache(true);
  if (CodeFoldingShown())
  {
    ScanCodeFoldingRanges();
    UpdateFoldRangeTables();
  }
  Invalidate();
}

void TCustomVelloc::ScanCodeFoldingRanges()
{
  if (!CodeFoldingShown() || FLines->Count() < 2 || FHighlighter->Loading())
  {
    FCodeFoldingScanner.Reset();
    if (FCodeFoldings.AllRanges)
      FCodeFoldings.AllRanges->ClearAll();
    return;
  }
  FCodeFoldingScanner.FullScan(CodeFoldingScanContext());
  FCodeFoldings.AnyCollapsed = false;
  FLineNumbers.ResetCache = FLineNumbers.ResetCache || FLineNumbers.HiddenLines;
}

void TCustomVelloc::RescanCodeFoldingRanges()
{
  if (!CodeFoldingShown())
    return;
  FCodeFoldings.Rescan = false;
  CatchUpCodeFolding();
}

void TCustomVelloc::CatchUpCodeFolding()
{
  if (!CodeFoldingShown() || FHighlighter->Loading() || FLines->Streaming() || FLines->UpdateCount() > 0)
    return;
  if (FLines->Count() < 2)
  {
    if (FCodeFoldings.AllRanges->AllCount() > 0 || FCodeFoldingScanner.Valid())
    {
      ScanCodeFoldingRanges();
      UpdateFoldRangeTables();
    }
    return;
  }
  if (!FCodeFoldingScanner.Dirty())
    return;
  // A scan of the whole text drops collapsed ranges; they are collapsed again
  // where a range still starts on their line.
  QList<int32_t> LCollapsed;
  if (!FCodeFoldingScanner.Valid())
    LCollapsed = CollapsedFromLines();
  const TVellocCodeFoldingScanResult LResult = FCodeFoldingScanner.Rescan(CodeFoldingScanContext());
  // Ranges that came, went or moved change marks and guide lines on rows
  // the edit did not touch.
  const bool LRangesChanged = LResult.Full || !LResult.Changed.empty() || !LResult.Removed.empty() ||
                              !LResult.Collapsed.empty() || !LResult.Lines.empty();
  if (LResult.Full)
  {
    if (LCollapsed.isEmpty() && FCodeFoldings.AnyCollapsed)
      LCollapsed = FCodeFoldings.CollapsedBackup;
    UpdateFoldRangeTables();
  }
  else
    FollowFoldingScan(LResult);
  for (const int32_t LLine : LResult.Collapsed)
    LCollapsed.append(LLine);
  if (FCodeFoldings.AnyCollapsed || !LCollapsed.isEmpty())
  {
    // New ranges inside collapsed ones are hidden as well; the other
    // ranges kept their places in the tree.
    if (!LResult.Full)
      HideInsideCollapsed(LResult.Changed);
    for (const int32_t LLine : LCollapsed)
      if (TVellocCodeFoldingRange* LRange = CodeFoldingCollapsableFoldRangeForLine(LLine);
          LRange && !LRange->Collapsed())
        CollapseCodeFoldingRange(LRange);
    // A collapsed range that no longer spans lines has no mark to expand
    // it by, and would hide lines once it spans them again: it opens.
    bool LExpanded = LResult.Full;
    for (const std::vector<TVellocCodeFoldingRange*>* LList : {&LResult.Changed, &LResult.OpenAtStart})
      for (TVellocCodeFoldingRange* LRange : *LList)
        if (LRange->Collapsed() && !LRange->Collapsable())
        {
          LRange->SetCollapsed(false);
          LRange->UpdateParentCollapsedOfSubCodeFoldingRanges();
          LExpanded = true;
        }
    if (LExpanded)
      FCodeFoldings.AnyCollapsed = IsAnyFoldRangeCollapsed();
    // The hidden lines change with the ranges; changed line counts reset
    // the row map by themselves.
    if (LRangesChanged || LExpanded)
      FLineNumbers.ResetCache = true;
  }
  FHighlightedFoldRange = nullptr;
  UpdateHighlightedFoldRange();
  if (LRangesChanged || FRepaint.Scope == 0)
    Invalidate();
}

void TCustomVelloc::HideInsideCollapsed(std::vector<TVellocCodeFoldingRange*> ARanges)
{
  // A range is made after the range around it: in that order each one finds
  // the range around it already right.
  std::sort(ARanges.begin(), ARanges.end(), EarlierMade);
  for (TVellocCodeFoldingRange* LRange : ARanges)
  {
    const TVellocCodeFoldingRanges* LLevel = LRange->ParentLevel();
    const TVellocCodeFoldingRange* LOuter = LLevel ? LLevel->OwnerRange() : nullptr;
    const bool LHidden = LOuter && (LOuter->Collapsed() || LOuter->ParentCollapsed());
    LRange->SetParentCollapsed(LHidden);
    LRange->SetCollapsedBy(!LHidden ? -1 : LOuter->Collapsed() ? LOuter->FoldRangeLevel() : LOuter->CollapsedBy());
  }
}

QList<int32_t> TCustomVelloc::CollapsedFromLines() const
{
  QList<int32_t> LResult;
  if (FCodeFoldings.AllRanges)
    for (int32_t i = 0; i < FCodeFoldings.AllRanges->AllCount(); ++i)
      if (const TVellocCodeFoldingRange* LRange = FCodeFoldings.AllRanges->GetItem(i); LRange->Collapsed())
        LResult.append(LRange->FromLine());
  return LResult;
}

void TCustomVelloc::RefreshParentCollapsed()
{
  TVellocAllCodeFoldingRanges* LAll = FCodeFoldings.AllRanges.get();
  for (int32_t i = 0; i < LAll->AllCount(); ++i)
  {
    TVellocCodeFoldingRange* LRange = LAll->GetItem(i);
    LRange->SetParentCollapsed(false);
    LRange->SetCollapsedBy(-1);
  }
  for (int32_t i = 0; i < LAll->Count(); ++i)
    LAll->GetRootItem(i)->UpdateParentCollapsedOfSubCodeFoldingRanges();
}

// --- Tables -----------------------------------------------------------------------

void TCustomVelloc::UpdateFoldRangeTables()
{
  FCodeFoldings.Exists = false;
  FCodeFoldings.RangeFromLine.clear();
  FCodeFoldings.RangeToLine.clear();
  FCodeFoldings.TreeLine.clear();
  FCodeFoldingFromCount = 0;
  FCodeFoldingTreeLineDirty = false;
  if (!CodeFoldingShown())
    return;
  const int32_t LCount = FLines->Count();
  // With room for the lines that editing adds.
  const size_t LRoom = size_t(LCount) + 1 + size_t(LCount) / 8 + 64;
  FCodeFoldings.RangeFromLine.reserve(LRoom);
  FCodeFoldings.RangeToLine.reserve(LRoom);
  FCodeFoldings.RangeFromLine.assign(size_t(LCount) + 1, nullptr);
  FCodeFoldings.RangeToLine.assign(size_t(LCount) + 1, nullptr);
  TVellocAllCodeFoldingRanges* LAll = FCodeFoldings.AllRanges.get();
  for (int32_t i = LAll->AllCount() - 1; i >= 0; --i)
  {
    TVellocCodeFoldingRange* LRange = LAll->GetItem(i);
    if (!EnteredInTables(LRange) || LRange->FromLine() <= 0 || LRange->FromLine() > LCount)
      continue;
    FCodeFoldings.RangeFromLine[size_t(LRange->FromLine())] = LRange;
    if (LRange->Collapsable() && LRange->ToLine() > 0 && LRange->ToLine() <= LCount)
      FCodeFoldings.RangeToLine[size_t(LRange->ToLine())] = LRange;
  }
  FCodeFoldingFromCount = int32_t(
      std::count_if(FCodeFoldings.RangeFromLine.begin(), FCodeFoldings.RangeFromLine.end(), [](auto* R) { return R; }));
  FCodeFoldings.Exists = FCodeFoldingFromCount > 0;
  BuildTreeLine();
}

void TCustomVelloc::BuildTreeLine()
{
  FCodeFoldingTreeLineDirty = false;
  FCodeFoldings.TreeLine.clear();
  if (!CodeFoldingShown() || !FCodeFolding->Options().Contains(TVellocCodeFoldingOption::cfoShowTreeLine))
    return;
  const size_t LSize = FCodeFoldings.RangeFromLine.size();
  FCodeFoldings.TreeLine.assign(LSize, false);
  for (size_t i = 1; i < LSize; ++i)
  {
    const TVellocCodeFoldingRange* LRange = FCodeFoldings.RangeFromLine[i];
    if (!LRange)
      continue;
    size_t j = i + 1;
    for (; j < LSize && FCodeFoldings.RangeToLine[j] != LRange; ++j)
      FCodeFoldings.TreeLine[j] = true;
    i = j - 1;
  }
}

const std::vector<bool>& TCustomVelloc::CodeFoldingTreeLine()
{
  if (FCodeFoldingTreeLineDirty)
    BuildTreeLine();
  return FCodeFoldings.TreeLine;
}

void TCustomVelloc::SetFoldTableEntry(std::vector<TVellocCodeFoldingRange*>& ATable, int32_t ALine,
                                      TVellocCodeFoldingRange* ARange)
{
  if (ALine <= 0 || size_t(ALine) >= ATable.size())
    return;
  TVellocCodeFoldingRange*& LEntry = ATable[size_t(ALine)];
  if (&ATable == &FCodeFoldings.RangeFromLine)
    FCodeFoldingFromCount += (ARange ? 1 : 0) - (LEntry ? 1 : 0);
  LEntry = ARange;
}

// After a scan of a few lines only the entries of the lines it touched change.
void TCustomVelloc::FollowFoldingScan(const TVellocCodeFoldingScanResult& AResult)
{
  if (FCodeFoldings.RangeFromLine.size() != size_t(FLines->Count()) + 1 ||
      FCodeFoldings.RangeToLine.size() != FCodeFoldings.RangeFromLine.size())
  {
    UpdateFoldRangeTables();
    return;
  }
  std::vector<int32_t> LLines = AResult.Lines;
  for (const TVellocCodeFoldingRange* LRange : AResult.Changed)
  {
    LLines.push_back(LRange->FromLine());
    LLines.push_back(LRange->ToLine());
  }
  // A deletion that took the end of a range open where the scan started may
  // have left it one line long, before the scan: its first line's entry goes.
  for (const TVellocCodeFoldingRange* LRange : AResult.OpenAtStart)
    if (const int32_t LFrom = LRange->FromLine(); !EnteredInTables(LRange) && LFrom > 0 &&
                                                  size_t(LFrom) < FCodeFoldings.RangeFromLine.size() &&
                                                  FCodeFoldings.RangeFromLine[size_t(LFrom)] == LRange)
      LLines.push_back(LFrom);
  std::sort(LLines.begin(), LLines.end());
  LLines.erase(std::unique(LLines.begin(), LLines.end()), LLines.end());
  // Each line is looked up through the tree; many lines are cheaper built
  // all at once.
  if (LLines.size() > 256)
  {
    UpdateFoldRangeTables();
    return;
  }
  const int32_t LCount = FLines->Count();
  // An end entry goes when its range went or changed; one of a range that
  // stayed as it was stays.
  std::vector<const void*> LGone(AResult.Removed.begin(), AResult.Removed.end());
  LGone.insert(LGone.end(), AResult.Changed.begin(), AResult.Changed.end());
  std::sort(LGone.begin(), LGone.end());
  for (const int32_t LLine : LLines)
    if (LLine > 0 && size_t(LLine) < FCodeFoldings.RangeToLine.size() &&
        std::binary_search(LGone.begin(), LGone.end(),
                           static_cast<const void*>(FCodeFoldings.RangeToLine[size_t(LLine)])))
      SetFoldTableEntry(FCodeFoldings.RangeToLine, LLine, nullptr);
  for (const int32_t LLine : LLines)
    if (LLine > 0 && LLine <= LCount)
      SetFoldTableEntry(FCodeFoldings.RangeFromLine, LLine, FirstRangeOfLine(*FCodeFoldings.AllRanges, LLine, LCount));
  std::vector<TVellocCodeFoldingRange*> LCandidates = AResult.Changed;
  LCandidates.insert(LCandidates.end(), AResult.OpenAtStart.begin(), AResult.OpenAtStart.end());
  for (TVellocCodeFoldingRange* LRange : LCandidates)
  {
    if (!EnteredInTables(LRange) || !LRange->Collapsable() || LRange->FromLine() <= 0 || LRange->FromLine() > LCount ||
        LRange->ToLine() <= 0 || LRange->ToLine() > LCount)
      continue;
    TVellocCodeFoldingRange* LEntry = FCodeFoldings.RangeToLine[size_t(LRange->ToLine())];
    if (!LEntry || EarlierMade(LRange, LEntry))
      SetFoldTableEntry(FCodeFoldings.RangeToLine, LRange->ToLine(), LRange);
  }
  FCodeFoldings.Exists = FCodeFoldingFromCount > 0;
  FCodeFoldingTreeLineDirty = true;
}

TVellocCodeFoldingRange* TCustomVelloc::CodeFoldingCollapsableFoldRangeForLine(int32_t ALine) const
{
  if (ALine < 1 || size_t(ALine) >= FCodeFoldings.RangeFromLine.size())
    return nullptr;
  TVellocCodeFoldingRange* LRange = FCodeFoldings.RangeFromLine[size_t(ALine)];
  return LRange && LRange->Collapsable() ? LRange : nullptr;
}

bool TCustomVelloc::IsAnyFoldRangeCollapsed() const
{
  // Every range, also one that is not the first on its line.
  TVellocAllCodeFoldingRanges* LAll = FCodeFoldings.AllRanges.get();
  for (int32_t i = 0; LAll && i < LAll->AllCount(); ++i)
    if (LAll->GetItem(i)->Collapsed())
      return true;
  return false;
}

// --- Collapse and expand ----------------------------------------------------------

void TCustomVelloc::CollapseCodeFoldingRange(TVellocCodeFoldingRange* ARange)
{
  if (!ARange)
    return;
  ClearMatchingPair();
  FLineNumbers.ResetCache = true;
  ARange->SetCollapsed(true);
  ARange->UpdateParentCollapsedOfSubCodeFoldingRanges();
  FCodeFoldings.AnyCollapsed = true;
  UpdateHighlightedFoldRange();
  UpdateScrollBars();
  Invalidate();
}

void TCustomVelloc::CodeFoldingExpand(TVellocCodeFoldingRange* ARange)
{
  if (!ARange)
    return;
  ClearMatchingPair();
  FLineNumbers.ResetCache = true;
  ARange->SetCollapsed(false);
  ARange->UpdateParentCollapsedOfSubCodeFoldingRanges();
  FCodeFoldings.AnyCollapsed = IsAnyFoldRangeCollapsed();
  UpdateHighlightedFoldRange();
  UpdateScrollBars();
  Invalidate();
}

bool TCustomVelloc::ClickCollapseMark(const QPoint& APoint)
{
  const int32_t LLine = GetViewTextLineNumber(GetRowFromY(APoint.y()));
  TVellocCodeFoldingRange* LRange = CodeFoldingCollapsableFoldRangeForLine(LLine);
  if (!LRange || !LRange->Collapsed())
    return false;
  QRect LRect = LRange->CollapseMarkRect();
  LRect.translate(-FLeftMarginWidth, 0);
  if (LRect.right() <= FLeftMarginWidth || !LRect.contains(APoint))
    return false;
  FreeCodeFoldingHintForm();
  ExpandCodeFoldingRange(LRange);
  return true;
}

void TCustomVelloc::UpdateHighlightedFoldRange()
{
  const int32_t LLine = FPosition.Text.Line + 1;
  bool LOpenKeyword = false;
  TVellocCodeFoldingRange* LCandidate = nullptr;
  if (LLine > 0 && size_t(LLine) < FCodeFoldings.RangeFromLine.size() && IsKeywordAtCaretPosition(&LOpenKeyword))
  {
    if (LOpenKeyword)
      LCandidate = FCodeFoldings.RangeFromLine[size_t(LLine)];
    else if (TVellocCodeFoldingRange* LRange = FCodeFoldings.RangeToLine[size_t(LLine)];
             LRange && LRange->ToLine() == LLine && !LRange->ParentCollapsed())
      LCandidate = LRange;
  }
  FHighlightedFoldRange = LCandidate;
}

void TCustomVelloc::CodeFoldingChanged(TVellocCodeFoldingChanges AEvent)
{
  if (FDestroying)
    return;
  if (AEvent == TVellocCodeFoldingChanges::fcVisible)
  {
    if (FSimpleMode || !FCodeFolding->Visible())
    {
      for (TVellocCodeFoldingRange* LRange : FCodeFoldings.RangeFromLine)
        if (LRange && LRange->Collapsed())
          ExpandCodeFoldingRange(LRange);
      ClearCodeFolding();
    }
    else
      InitCodeFolding();
  }
  FLeftMarginWidth = GetLeftMarginWidth();
  if (FCodeFoldings.DelayTimer)
    FCodeFoldings.DelayTimer->SetInterval(int(FCodeFolding->DelayInterval()));
  FLineNumbers.ResetCache = true;
  Invalidate();
}

void TCustomVelloc::CodeFoldingDelayTimerTick()
{
  FCodeFoldings.DelayTimer->SetEnabled(false);
  if (FCodeFoldings.Rescan)
    RescanCodeFoldingRanges();
}

void TCustomVelloc::RestoreCollapsedRanges()
{
  if (!CodeFoldingShown() || !FCodeFoldings.AnyCollapsed)
  {
    FCodeFoldings.CollapsedBackup.clear();
    return;
  }
  for (const int32_t LLine : FCodeFoldings.CollapsedBackup)
    if (LLine > 0 && size_t(LLine) < FCodeFoldings.RangeFromLine.size())
      if (TVellocCodeFoldingRange* LRange = FCodeFoldings.RangeFromLine[size_t(LLine)]; LRange && !LRange->Collapsed())
        CollapseCodeFoldingRange(LRange);
  FCodeFoldings.CollapsedBackup.clear();
}

// --- Following the line store -------------------------------------------------------

void TCustomVelloc::MoveCollapsedBackup(int32_t ALine, int32_t ACount)
{
  if (!CodeFoldingShown() || !FCodeFoldings.AnyCollapsed)
    return;
  QList<int32_t>& LBackup = FCodeFoldings.CollapsedBackup;
  // A range whose first line was deleted is not collapsed again.
  if (ACount < 0)
    LBackup.removeIf([&](int32_t L) { return L >= ALine && L < ALine - ACount; });
  for (int32_t& LLine : LBackup)
    if (LLine >= ALine)
      LLine += ACount;
}

void TCustomVelloc::MoveCodeFoldingRanges(int32_t ALine, int32_t ACount)
{
  TVellocAllCodeFoldingRanges* LAll = FCodeFoldings.AllRanges.get();
  if (!LAll)
    return;
  // Collapsed or hidden, every range follows its lines: an undo, a replace
  // or the other view of a shared text changes lines inside collapsed ranges
  // too, and a range left at its old end would hide lines after its own.
  for (int32_t i = 0; i < LAll->AllCount(); ++i)
  {
    TVellocCodeFoldingRange* LRange = LAll->GetItem(i);
    if (ALine <= LRange->FromLine())
      LRange->MoveBy(ACount);
    else if (LRange->ToLine() >= ALine)
      LRange->Widen(ACount);
  }
}

void TCustomVelloc::CodeFoldingLinesDeleted(int32_t AFirstLine, int32_t ACount)
{
  if (ACount <= 0 || !FCodeFoldings.AllRanges)
    return;
  // The ranges of the deleted lines are taken out by the next scan, which
  // starts there; until then they stand on the first line after the gap and
  // are expanded.
  const int32_t LLast = AFirstLine + ACount - 1;
  TVellocAllCodeFoldingRanges* LAll = FCodeFoldings.AllRanges.get();
  std::vector<TVellocCodeFoldingRange*> LGone;
  for (int32_t i = 0; i < LAll->AllCount(); ++i)
    if (TVellocCodeFoldingRange* LRange = LAll->GetItem(i);
        LRange->FromLine() >= AFirstLine && LRange->FromLine() <= LLast)
      LGone.push_back(LRange);
  for (TVellocCodeFoldingRange* LRange : LGone)
    if (LRange->Collapsed())
    {
      LRange->SetCollapsed(false);
      LRange->UpdateParentCollapsedOfSubCodeFoldingRanges();
    }
  std::vector<int32_t> LGoneToLines;
  for (TVellocCodeFoldingRange* LRange : LGone)
  {
    LGoneToLines.push_back(LRange->ToLine());
    // Out of the move's way.
    LRange->SetFromLine(INT32_MIN / 2);
    LRange->SetToLine(INT32_MIN / 2);
  }
  MoveCodeFoldingRanges(AFirstLine, -ACount);
  for (size_t i = 0; i < LGone.size(); ++i)
  {
    LGone[i]->SetFromLine(AFirstLine);
    LGone[i]->SetToLine(LGoneToLines[i] <= LLast ? AFirstLine : LGoneToLines[i] - ACount);
  }
  // Ranges that ended inside the gap end where it was.
  for (int32_t i = 0; i < LAll->AllCount(); ++i)
    if (TVellocCodeFoldingRange* LRange = LAll->GetItem(i); LRange->ToLine() < LRange->FromLine())
      LRange->SetToLine(LRange->FromLine());
  FCodeFoldings.AnyCollapsed = FCodeFoldings.AnyCollapsed && !CollapsedFromLines().isEmpty();
}

void TCustomVelloc::CodeFoldingLinesInserted(int32_t AIndex, int32_t ACount)
{
  ++FTextGeneration;
  if (!CodeFoldingShown() || ACount <= 0)
    return;
  if (FLines->UpdateCount() > 0)
    MoveCollapsedBackup(AIndex + 1, ACount);
  if (!FLines->Streaming())
    MoveCodeFoldingRanges(AIndex + 1, ACount);
  FCodeFoldingScanner.LinesInserted(AIndex, ACount);
  // The tables keep their lines in step; the scan fills in what changed.
  for (std::vector<TVellocCodeFoldingRange*>* LTable : {&FCodeFoldings.RangeFromLine, &FCodeFoldings.RangeToLine})
    if (size_t(AIndex) + 1 <= LTable->size() && !LTable->empty())
    {
      // Room to grow, so that a typed line break moves the entries rather
      // than copying a table of a long document each time.
      if (LTable->size() + size_t(ACount) > LTable->capacity())
        LTable->reserve(LTable->size() + size_t(ACount) + LTable->size() / 8 + 64);
      LTable->insert(LTable->begin() + AIndex + 1, size_t(ACount), nullptr);
    }
  FCodeFoldingTreeLineDirty = true;
  FCodeFoldings.Rescan = true;
  CatchUpCodeFolding();
}

void TCustomVelloc::CodeFoldingLinesRemoved(int32_t AIndex, int32_t ACount)
{
  ++FTextGeneration;
  if (!CodeFoldingShown() || ACount <= 0)
    return;
  if (FLines->UpdateCount() > 0)
    MoveCollapsedBackup(AIndex + 1, -ACount);
  CodeFoldingLinesDeleted(AIndex + 1, ACount);
  FCodeFoldingScanner.LinesDeleted(AIndex, ACount);
  for (std::vector<TVellocCodeFoldingRange*>* LTable : {&FCodeFoldings.RangeFromLine, &FCodeFoldings.RangeToLine})
    if (size_t(AIndex) + 1 + size_t(ACount) <= LTable->size())
    {
      if (LTable == &FCodeFoldings.RangeFromLine)
        FCodeFoldingFromCount -= int32_t(std::count_if(
            LTable->begin() + AIndex + 1, LTable->begin() + AIndex + 1 + ACount, [](auto* R) { return R; }));
      LTable->erase(LTable->begin() + AIndex + 1, LTable->begin() + AIndex + 1 + ACount);
    }
    else
      LTable->clear();
  // Entries of ranges moved onto the gap's line are set by the scan.
  FHighlightedFoldRange = nullptr;
  FCodeFoldingTreeLineDirty = true;
  FCodeFoldings.Rescan = true;
  CatchUpCodeFolding();
}

void TCustomVelloc::CodeFoldingLinesChanged(int32_t AIndex, int32_t ACount)
{
  ++FTextGeneration;
  if (!CodeFoldingShown() || ACount <= 0)
    return;
  FCodeFoldingScanner.LinesChanged(AIndex, ACount);
  FCodeFoldings.Rescan = true;
  CatchUpCodeFolding();
}

int32_t TCustomVelloc::RescanHighlighterRangesFrom(int32_t ALine)
{
  if (!FLines || ALine >= FLines->Count())
    return ALine;
  if (!FHighlighter->Loaded())
    return ALine;
  const bool LProgress = FLines->ShowProgress();
  if (LProgress)
  {
    FLines->SetProgressPosition(0);
    FLines->SetProgressType(TVellocProgressType::ptProcessing);
  }
  const int32_t LResult = FHighlighter->RescanRangesFrom(*FLines, std::max(ALine, 0));
  if (LProgress)
  {
    FLines->SetProgressPosition(100);
    if (FEvents.OnLoadingProgress)
      FEvents.OnLoadingProgress(this);
    else if (!FDestroying && isVisible())
      viewport()->repaint();
  }
  return LResult;
}
