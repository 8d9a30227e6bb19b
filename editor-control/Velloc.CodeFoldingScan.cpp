/*
 * Finds folding ranges one line at a time: either by the highlighter's fold tokens, outside its
 * skip regions such as strings and comments, or, for text folding, by indentation or a leading
 * outline character. The state at the start of each line is stored in FStates as indices into
 * FNodes, a parent-linked stack that only grows. A state is therefore three integers, and states
 * share the tails of their chains. FullScan builds everything. Rescan restarts at the first dirty
 * line from its stored state, stops at a clean line whose stored state still matches, and splices
 * the new ranges into the range tree. LinesInserted, LinesDeleted and LinesChanged keep FStates in
 * line with the text between scans.
 */
#include "Velloc.CodeFoldingScan.h"

#include "Velloc.CodeFolding.Regions.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.ScanPoint.h"
#include "Velloc.Utils.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace
{

// ASCII letters and digits plus @, backslash and underscore. These are the characters that join a
// token to a longer word when BreakCharFollows is set.
bool IsFoldWordChar(QChar AChar)
{
  const char16_t C = AChar.unicode();
  return (C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'@' || C == u'\\' ||
         C == u'_';
}

// ASCII only. Used to step over the rest of a word once its first character has been judged.
bool IsAlphanumeric(QChar AChar)
{
  const char16_t C = AChar.unicode();
  return (C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z');
}

bool IsBlank(QChar AChar)
{
  return AChar == u' ' || AChar == u'\t' || AChar.unicode() == 0x1A;
}

// Any character with code 32 or below counts as blank, so an empty line is blank too.
bool IsBlankLine(const QString& AText)
{
  return std::all_of(AText.cbegin(), AText.cend(), [](QChar C) { return C.unicode() <= 32; });
}

// The open-range nodes carry whether the range's extra token was found by
// then, in the low bit of their value.
const void* OpenValue(const TVellocCodeFoldingRange* ARange)
{
  // Relies on range objects being aligned to at least two bytes, which leaves bit 0 of the pointer
  // free. OpenRange masks that bit off again.
  return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(ARange) |
                                       (ARange->IsExtraTokenFound() ? uintptr_t(1) : uintptr_t(0)));
}

TVellocCodeFoldingRange* OpenRange(const void* AValue)
{
  return reinterpret_cast<TVellocCodeFoldingRange*>(reinterpret_cast<uintptr_t>(AValue) & ~uintptr_t(1));
}

bool OpenExtraFound(const void* AValue)
{
  return (reinterpret_cast<uintptr_t>(AValue) & 1) != 0;
}

} // namespace

// --- States ---------------------------------------------------------------------

void TVellocCodeFoldingScanner::Reset()
{
  // Marks the scanner invalid, so the next Rescan does a FullScan. The dirty span is emptied as
  // INT32_MAX..-1, a pair that std::min and std::max can widen.
  FValid = false;
  FStates.clear();
  FNodes.clear();
  FLong = TLongLine();
  FDirtyFrom = INT32_MAX;
  FDirtyTo = -1;
}

// Appends a node and returns its index. Nodes are never removed here, so indices held in older
// states stay valid. A root node has depth 1 and is its own root, and a child takes its parent's
// root. Two chains can then be compared at their depth and outermost node before any walk.
int32_t TVellocCodeFoldingScanner::Push(int32_t AParent, const void* AValue)
{
  const int32_t LIndex = int32_t(FNodes.size());
  if (AParent < 0)
    FNodes.push_back({AValue, AParent, 1, LIndex});
  else
    FNodes.push_back({AValue, AParent, FNodes[size_t(AParent)].Depth + 1, FNodes[size_t(AParent)].Root});
  return LIndex;
}

TVellocCodeFoldingScanner::TState TVellocCodeFoldingScanner::CurrentState() const
{
  // The slots are reused. In outline scanning, Skip holds the open block-comment index and Region
  // holds the previous level; neither is a node index.
  if (FTextFolding)
    return {FOpenNode, FComment, FPreviousLevel};
  return {FOpenNode, FSkipNode, FRegionNode};
}

// Rebuilds FOpen and FSkip by walking their chains from the innermost node out, then reversing
// them. Each open range also gets back the extra-token flag saved in its node, because the range
// object may have changed that flag since the node was made.
void TVellocCodeFoldingScanner::RestoreState(const TState& AState)
{
  FOpenNode = AState.Open;
  FSkipNode = FTextFolding ? -1 : AState.Skip;
  FRegionNode = FTextFolding ? -1 : AState.Region;
  FPreviousLevel = FTextFolding ? AState.Region : -1;
  FComment = FTextFolding ? AState.Skip : -1;
  FOpen.clear();
  for (int32_t i = FOpenNode; i >= 0; i = FNodes[size_t(i)].Parent)
  {
    TVellocCodeFoldingRange* LRange = OpenRange(FNodes[size_t(i)].Value);
    LRange->SetIsExtraTokenFound(OpenExtraFound(FNodes[size_t(i)].Value));
    FOpen.push_back(LRange);
  }
  std::reverse(FOpen.begin(), FOpen.end());
  FSkip.clear();
  for (int32_t i = FSkipNode; i >= 0; i = FNodes[size_t(i)].Parent)
    FSkip.push_back(static_cast<const TVellocSkipRegionItem*>(FNodes[size_t(i)].Value));
  std::reverse(FSkip.begin(), FSkip.end());
  // The region node's value is a region index stored as a pointer; with no region node, index 0 is
  // used. An index out of range, or no highlighter, leaves FRegion null, and then OpenFoldRange
  // opens nothing.
  const intptr_t LRegion = FRegionNode >= 0 ? reinterpret_cast<intptr_t>(FNodes[size_t(FRegionNode)].Value) : 0;
  FRegion = FContext.Highlighter && LRegion < FContext.Highlighter->CodeFoldingRangeCount()
                ? FContext.Highlighter->CodeFoldingRegions(int32_t(LRegion))
                : nullptr;
}

bool TVellocCodeFoldingScanner::SameState(const TState& A, const TState& B) const
{
  // Invalid states never match, so a rescan never stops on a line whose start state is unknown.
  if (!A.Valid() || !B.Valid())
    return false;
  const auto LSameValue = [this](int32_t X, int32_t Y, bool AOpen)
  {
    const void* LX = FNodes[size_t(X)].Value;
    const void* LY = FNodes[size_t(Y)].Value;
    if (LX == LY)
      return true;
    // After a rescan, one range can be stood for by two objects. They count as the same when their
    // extra flags, region item, first line and level agree. Skip and region values must be
    // identical.
    if (!AOpen || OpenExtraFound(LX) != OpenExtraFound(LY))
      return false;
    const TVellocCodeFoldingRange* RX = OpenRange(LX);
    const TVellocCodeFoldingRange* RY = OpenRange(LY);
    return RX->RegionItem() == RY->RegionItem() && RX->FromLine() == RY->FromLine() &&
           RX->FoldRangeLevel() == RY->FoldRangeLevel();
  };
  const auto LSameChain = [&](int32_t X, int32_t Y, bool AOpen) -> bool
  {
    if (X == Y)
      return true;
    if (X < 0 || Y < 0)
      return false;
    // Deeply nested text that differs at its outermost range differs on
    // every line after: that is seen at once.
    if (FNodes[size_t(X)].Depth != FNodes[size_t(Y)].Depth ||
        !LSameValue(FNodes[size_t(X)].Root, FNodes[size_t(Y)].Root, AOpen))
      return false;
    // The depths are equal, so the two walks reach a shared node, or -1, at the same step.
    while (X != Y)
    {
      if (!LSameValue(X, Y, AOpen))
        return false;
      X = FNodes[size_t(X)].Parent;
      Y = FNodes[size_t(Y)].Parent;
    }
    return true;
  };
  // The outline scan keeps plain numbers there, not chains.
  if (FTextFolding)
    return A.Skip == B.Skip && A.Region == B.Region && LSameChain(A.Open, B.Open, true);
  return LSameChain(A.Region, B.Region, false) && LSameChain(A.Skip, B.Skip, false) && LSameChain(A.Open, B.Open, true);
}

// FStates[i] is the state before line i, with one more entry than there are lines. For example,
// with ACount 2 at index 5, states 6 and 7 are new and invalid, the dirty span takes in 5..6, and
// a dirty end already at or after 5 moves down by 2.
void TVellocCodeFoldingScanner::LinesInserted(int32_t AIndex, int32_t ACount)
{
  if (!FValid || ACount <= 0)
    return;
  // The long-line record names a line index that may no longer be right, so it is dropped.
  FLong.Line = -1;
  // A place past the stored states cannot be fitted in, so the next scan starts over.
  if (AIndex < 0 || size_t(AIndex) >= FStates.size())
  {
    Reset();
    return;
  }
  // The state at the start of the first new line is the one the old line
  // there started with; the new lines have none yet.
  // Room to grow: a line break in a long text moves the states only.
  if (FStates.size() + size_t(ACount) > FStates.capacity())
    FStates.reserve(FStates.size() + size_t(ACount) + FStates.size() / 8 + 64);
  FStates.insert(FStates.begin() + AIndex + 1, size_t(ACount), TState());
  if (FDirtyTo >= AIndex)
    FDirtyTo += ACount;
  FDirtyFrom = std::min(FDirtyFrom, AIndex);
  FDirtyTo = std::max(FDirtyTo, AIndex + ACount - 1);
  // The last non-blank line moves down when lines go in before it.
  if (AIndex < FLastNonBlank)
    FLastNonBlank += ACount;
}

// Removes the states of the deleted lines but keeps the state at AIndex. For example, deleting 3
// lines at index 4 removes states 5..7. A dirty end inside the deleted span is cut to AIndex, and
// one past it moves up by 3.
void TVellocCodeFoldingScanner::LinesDeleted(int32_t AIndex, int32_t ACount)
{
  if (!FValid || ACount <= 0)
    return;
  FLong.Line = -1;
  if (AIndex < 0 || size_t(AIndex) + size_t(ACount) >= FStates.size())
  {
    Reset();
    return;
  }
  // The line that follows starts where the first deleted one started.
  FStates.erase(FStates.begin() + AIndex + 1, FStates.begin() + AIndex + 1 + ACount);
  if (FDirtyTo >= AIndex + ACount)
    FDirtyTo -= ACount;
  else if (FDirtyTo >= AIndex)
    FDirtyTo = AIndex;
  FDirtyFrom = std::min(FDirtyFrom, AIndex);
  FDirtyTo = std::max(FDirtyTo, AIndex);
  if (AIndex + ACount < FLastNonBlank)
    FLastNonBlank -= ACount;
  else if (AIndex < FLastNonBlank)
    FLastNonBlank = AIndex;
}

void TVellocCodeFoldingScanner::LinesChanged(int32_t AIndex, int32_t ACount)
{
  if (!FValid || ACount <= 0)
    return;
  // Only widens the dirty span. The stored states stay until the rescan compares against them.
  FDirtyFrom = std::min(FDirtyFrom, AIndex);
  FDirtyTo = std::max(FDirtyTo, AIndex + ACount - 1);
}

// --- Scans ----------------------------------------------------------------------

void TVellocCodeFoldingScanner::BeginScan(const TContext& AContext)
{
  FContext = AContext;
  FTextFolding = AContext.Settings.TextFolding;
  // FCreated collects the ranges this scan adds. Rescan reports them and links them back into the
  // tree.
  FCreated.clear();
}

TVellocCodeFoldingScanResult TVellocCodeFoldingScanner::FullScan(const TContext& AContext)
{
  Reset();
  BeginScan(AContext);
  TVellocCodeFoldingScanResult LResult;
  LResult.Full = true;
  FContext.Ranges->ClearAll();
  TVellocLines* LLines = FContext.Lines;
  const int32_t LCount = LLines ? LLines->Count() : 0;
  TVellocHighlighter* LHighlighter = FContext.Highlighter;
  // Token folding needs a highlighter with at least one fold region; without one, the result is
  // full and empty.
  if (!FTextFolding && (!LHighlighter || LHighlighter->CodeFoldingRangeCount() == 0))
    return LResult;
  // With tag folding, the whole text is searched for tag names first, so that their regions exist
  // before any line is scanned.
  if (!FTextFolding && LHighlighter->FoldTags())
  {
    bool LAdded = false;
    AddTagRegions(0, LCount - 1, LAdded);
  }
  FOpen.clear();
  FSkip.clear();
  FOpenNode = -1;
  FSkipNode = -1;
  // The region chain starts with a root node that holds index 0, the highlighter's first region.
  FRegionNode = FTextFolding ? -1 : Push(-1, reinterpret_cast<const void*>(intptr_t(0)));
  FRegion = FTextFolding ? nullptr : LHighlighter->CodeFoldingRegions(0);
  FPreviousLevel = -1;
  FComment = -1;
  // With room for the lines that editing adds.
  FStates.reserve(size_t(LCount) + 1 + size_t(LCount) / 8 + 64);
  // One state for each line, plus one for the end of the text.
  FStates.assign(size_t(LCount) + 1, TState());
  // Progress is reported about once per hundredth of the lines, or on every line below 100 lines.
  // For example, 2500 lines report every 25.
  const int32_t LStep = std::max(LCount / 100, 1);
  for (int32_t i = 0; i < LCount; ++i)
  {
    // The state is stored before the line is scanned, as the state that line starts with.
    FStates[size_t(i)] = CurrentState();
    ScanLine(i);
    if (FContext.Progress && (i + 1) % LStep == 0)
      FContext.Progress(i + 1, LCount);
  }
  FStates[size_t(LCount)] = CurrentState();
  // Ends the ranges still open at the end of the text.
  FinishText();
  FLastNonBlank = LastNonBlankLine();
  FValid = true;
  return LResult;
}

TVellocCodeFoldingScanResult TVellocCodeFoldingScanner::Rescan(const TContext& AContext)
{
  TVellocLines* LLines = AContext.Lines;
  const int32_t LCount = LLines ? LLines->Count() : 0;
  // A full scan runs when nothing is stored, when the folding mode changed, or when the stored
  // states do not fit the line count.
  if (!FValid || FTextFolding != AContext.Settings.TextFolding || FStates.size() != size_t(LCount) + 1)
    return FullScan(AContext);
  TVellocCodeFoldingScanResult LResult;
  if (!Dirty())
    return LResult;
  BeginScan(AContext);
  const int32_t LFirst = std::clamp(FDirtyFrom, 0, std::max(LCount - 1, 0));
  const int32_t LLastDirty = std::min(FDirtyTo, LCount - 1);
  FDirtyFrom = INT32_MAX;
  FDirtyTo = -1;
  // With no valid state at the first dirty line there is nowhere to resume, so everything is
  // scanned again.
  if (LCount == 0 || !FStates[size_t(LFirst)].Valid())
    return FullScan(AContext);
  if (!FTextFolding && FContext.Highlighter->FoldTags())
  {
    // A tag name met for the first time may open ranges on lines above.
    bool LAdded = false;
    AddTagRegions(LFirst, LLastDirty, LAdded);
    // New tag regions change which tokens open ranges, so the whole text must be scanned again.
    if (LAdded)
      return FullScan(AContext);
  }

  TVellocAllCodeFoldingRanges* LAll = FContext.Ranges;
  const int32_t LOldCount = LAll->AllCount();
  RestoreState(FStates[size_t(LFirst)]);
  // The ranges open where the scan starts are closed anew; those still open
  // where it stops keep the end they had.
  std::vector<std::pair<TVellocCodeFoldingRange*, int32_t>> LOpenAtStart;
  for (TVellocCodeFoldingRange* LRange : FOpen)
  {
    LOpenAtStart.emplace_back(LRange, LRange->ToLine());
    // Setting the end back to the first line leaves the range without an end until this scan
    // closes it again.
    LRange->SetToLine(LRange->FromLine());
  }

  int32_t LLine = LFirst;
  bool LConverged = false;
  for (; LLine < LCount; ++LLine)
  {
    const TState LState = CurrentState();
    if (LLine > LLastDirty && SameState(LState, FStates[size_t(LLine)]))
    {
      LConverged = true;
      break;
    }
    FStates[size_t(LLine)] = LState;
    ScanLine(LLine);
  }

  // Ranges made by this scan that stand for old ones still open where it
  // stopped: the old ones stay (later lines refer to them) and take the new
  // ones' children.
  std::unordered_set<const TVellocCodeFoldingRange*> LKept;
  std::unordered_map<const TVellocCodeFoldingRange*, TVellocCodeFoldingRange*> LReplaced;
  if (LConverged)
  {
    std::vector<std::pair<TVellocCodeFoldingRange*, TVellocCodeFoldingRange*>> LPairs;
    // Walks the new and old open chains together from the innermost node until they share a node.
    // Each pair of different objects found is an old range that this scan opened again as a new
    // one.
    for (int32_t X = FOpenNode, Y = FStates[size_t(LLine)].Open; X >= 0 && Y >= 0 && X != Y;
         X = FNodes[size_t(X)].Parent, Y = FNodes[size_t(Y)].Parent)
      if (OpenRange(FNodes[size_t(X)].Value) != OpenRange(FNodes[size_t(Y)].Value))
        LPairs.emplace_back(OpenRange(FNodes[size_t(X)].Value), OpenRange(FNodes[size_t(Y)].Value));
    std::reverse(LPairs.begin(), LPairs.end()); // outermost first
    for (const auto& [LNew, LOld] : LPairs)
    {
      // The new range is unlinked from its level and its children move to the old range. The old
      // range keeps its identity and takes the new indent level and sequence.
      if (TVellocCodeFoldingRanges* LLevel = LNew->ParentLevel())
        LLevel->Remove(LNew);
      TVellocCodeFoldingRanges* LSubs = LNew->SubCodeFoldingRanges();
      for (int32_t k = 0; k < LSubs->Count(); ++k)
      {
        TVellocCodeFoldingRange* LChild = LSubs->GetItem(k);
        LChild->SetParentLevel(LOld->SubCodeFoldingRanges());
        LOld->SubCodeFoldingRanges()->List().push_back(LChild);
      }
      LSubs->Clear();
      LOld->SetIndentLevel(LNew->IndentLevel());
      LOld->SetSequence(LNew->Sequence());
      LKept.insert(LOld);
      LReplaced.emplace(LNew, LOld);
    }
    const std::unordered_set<const TVellocCodeFoldingRange*> LStillOpen(FOpen.begin(), FOpen.end());
    for (const auto& [LRange, LToLine] : LOpenAtStart)
      if (LStillOpen.count(LRange))
        LRange->SetToLine(LToLine);
  }
  else
  {
    // Without convergence the scan ran to the end of the text, so the final state is stored and
    // the open ranges are ended.
    FStates[size_t(LCount)] = CurrentState();
    FinishText();
  }

  // The old ranges of the scanned lines go (1-based lines LFirst + 1 ..
  // LLine, or to the end); they are found by their lines, not by a walk.
  const int32_t LFromLimit = LConverged ? LLine : INT32_MAX;
  std::vector<int32_t> LCollapsedGone;
  std::vector<TVellocCodeFoldingRange*> LGone;
  const auto [LSpanFirst, LSpanLast] = LAll->LineSpan(LOldCount, LFirst + 1, LFromLimit);
  for (int32_t i = LSpanFirst; i < LSpanLast; ++i)
  {
    TVellocCodeFoldingRange* LRange = LAll->GetItem(i);
    // Kept old ranges stay, and replaced new ones are handled below.
    if (LKept.count(LRange) || LReplaced.count(LRange))
      continue;
    // Both ends of each removed range go into Lines. Collapsed ones are also recorded by their
    // first line in Collapsed.
    LResult.Lines.push_back(LRange->FromLine());
    LResult.Lines.push_back(LRange->ToLine());
    if (LRange->Collapsed())
      LCollapsedGone.push_back(LRange->FromLine());
    LResult.Removed.push_back(LRange);
    LGone.push_back(LRange);
  }
  for (const auto& [LNew, LOld] : LReplaced)
  {
    LResult.Removed.push_back(LNew);
    LGone.push_back(const_cast<TVellocCodeFoldingRange*>(LNew));
  }
  // Levels that got ranges at their end put them in line order.
  std::vector<TVellocCodeFoldingRanges*> LLevels;
  for (TVellocCodeFoldingRange* LRange : FCreated)
    if (!LReplaced.count(LRange) && LRange->ParentLevel())
      LLevels.push_back(LRange->ParentLevel());
  for (const TVellocCodeFoldingRange* LRange : LKept)
    LLevels.push_back(LRange->SubCodeFoldingRanges());
  LAll->ReplaceLineSpan(LFirst + 1, LFromLimit, std::move(LGone), std::move(LLevels));
  // The states this scan stored refer to the kept ranges, not to the freed
  // ones that stood for them.
  if (!LReplaced.empty())
    FLong.Line = -1; // its state may name a freed range
  // Rebuilds each stored state whose open chain names a replaced range, outermost first, with the
  // old range in its place and each node's extra flag kept. Unaffected states keep their nodes.
  if (!LReplaced.empty())
    for (int32_t i = LFirst; i < LLine; ++i)
    {
      TState& LState = FStates[size_t(i)];
      std::vector<const void*> LValues;
      bool LAny = false;
      for (int32_t X = LState.Open; X >= 0; X = FNodes[size_t(X)].Parent)
      {
        const void* LValue = FNodes[size_t(X)].Value;
        if (LReplaced.count(OpenRange(LValue)))
          LAny = true;
        LValues.push_back(LValue);
      }
      if (!LAny)
        continue;
      int32_t LNode = -1;
      for (auto LIt = LValues.rbegin(); LIt != LValues.rend(); ++LIt)
      {
        const void* LValue = *LIt;
        TVellocCodeFoldingRange* LRange = OpenRange(LValue);
        if (const auto LIt = LReplaced.find(LRange); LIt != LReplaced.end())
          LValue = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(LIt->second) |
                                                 (OpenExtraFound(LValue) ? uintptr_t(1) : uintptr_t(0)));
        LNode = Push(LNode, LValue);
      }
      LState.Open = LNode;
    }

  // Changed lists the new ranges, the kept old ones, and the open-at-start ranges whose end moved.
  for (TVellocCodeFoldingRange* LRange : FCreated)
    if (!LReplaced.count(LRange))
      LResult.Changed.push_back(LRange);
  for (const TVellocCodeFoldingRange* LRange : LKept)
    LResult.Changed.push_back(const_cast<TVellocCodeFoldingRange*>(LRange));
  // Of the ranges open where the scan started only those whose end moved.
  for (const auto& [LRange, LToLine] : LOpenAtStart)
    LResult.OpenAtStart.push_back(LRange);
  // For example, a range that ended at 80 and now ends at 95 puts 80 into Lines and goes into
  // Changed.
  for (const auto& [LRange, LToLine] : LOpenAtStart)
    if (LRange->ToLine() != LToLine)
    {
      LResult.Lines.push_back(LToLine);
      LResult.Changed.push_back(LRange);
    }

  // The ranges closed at the end of the text follow its last non-blank line.
  if (LConverged && LastNonBlankLine() != FLastNonBlank)
  {
    // The open ranges of the end state are ended again at the new last non-blank line, and their
    // old ends go into Lines.
    RestoreState(FStates[size_t(LCount)]);
    for (TVellocCodeFoldingRange* LRange : FOpen)
    {
      LResult.Lines.push_back(LRange->ToLine());
      LRange->SetToLine(LRange->FromLine());
      LResult.Changed.push_back(LRange);
    }
    FinishText();
  }
  FLastNonBlank = LastNonBlankLine();
  LResult.Collapsed = std::move(LCollapsedGone);
  return LResult;
}

int32_t TVellocCodeFoldingScanner::LastNonBlankLine() const
{
  // Returns a 1-based line, or 0 when every line is blank or there are none. For example, 10 lines
  // whose last two are blank give 8.
  for (int32_t i = FContext.Lines ? FContext.Lines->Count() - 1 : -1; i >= 0; --i)
    if (!IsBlankLine(FContext.Lines->GetTextLines(i)))
      return i + 1;
  return 0;
}

void TVellocCodeFoldingScanner::ScanLine(int32_t AIndex)
{
  FText = &FContext.Lines->GetTextLines(AIndex);
  // FLine is the 1-based number that new ranges and their ends take.
  FLine = AIndex + 1;
  if (FTextFolding)
    ScanOutlineLine(AIndex);
  else
    ScanTokenLine(AIndex);
}

void TVellocCodeFoldingScanner::FinishText()
{
  const int32_t LLast = LastNonBlankLine();
  if (LLast == 0)
    return;
  if (!FTextFolding)
  {
    FinishTokenText(LLast);
    return;
  }
  // Every range still open ends at the last non-blank line, so that none ends
  // after the range around it.
  for (TVellocCodeFoldingRange* LRange : FOpen)
    LRange->SetToLine(LLast);
  while (!FOpen.empty())
    PopOpen();
}

// Pops the open ranges innermost first. After each pop, the close check runs at the start of the
// last non-blank line as if at its first token, so a close token there can end the next range out.
// Ranges whose item opens and closes with one token end at that line.
void TVellocCodeFoldingScanner::FinishTokenText(int32_t ALastLine)
{
  FText = &FContext.Lines->GetTextLines(ALastLine - 1);
  FLine = ALastLine;
  while (!FOpen.empty())
  {
    TVellocCodeFoldingRange* LRange = FOpen.back();
    const TVellocCodeFoldingRegionItem* LItem = LRange->RegionItem();
    if (LItem && LItem->OpenIsClose())
      LRange->SetToLine(std::max(ALastLine, LRange->FromLine()));
    PopOpen();
    int32_t LPos = 0;
    CloseFoldRanges(LPos, true);
  }
}

// --- Token scan -------------------------------------------------------------

void TVellocCodeFoldingScanner::PushOpen(TVellocCodeFoldingRange* ARange)
{
  // FEffects counts every change the scan makes. The long-line code compares it before and after a
  // line to see whether the line did anything.
  ++FEffects;
  FOpen.push_back(ARange);
  FOpenNode = Push(FOpenNode, OpenValue(ARange));
}

void TVellocCodeFoldingScanner::PopOpen()
{
  ++FEffects;
  FOpen.pop_back();
  FOpenNode = FNodes[size_t(FOpenNode)].Parent;
}

// Removes a range from the middle of the node stack: it walks up past the removed node and the
// ones after it, then pushes those again. For example, with A, B, C, D open and B removed, the
// walk goes up three nodes to A, then pushes C and D.
void TVellocCodeFoldingScanner::RemoveOpen(size_t AIndex)
{
  ++FEffects;
  if (AIndex + 1 == FOpen.size())
  {
    PopOpen();
    return;
  }
  FOpen.erase(FOpen.begin() + ptrdiff_t(AIndex));
  // The nodes above the removed one are pushed again.
  int32_t LNode = FOpenNode;
  for (size_t i = FOpen.size() + 1; i-- > AIndex;)
    LNode = FNodes[size_t(LNode)].Parent;
  for (size_t i = AIndex; i < FOpen.size(); ++i)
    LNode = Push(LNode, OpenValue(FOpen[i]));
  FOpenNode = LNode;
}

TVellocCodeFoldingRange* TVellocCodeFoldingScanner::AddRange(int32_t AFromLine, int32_t AIndentLevel,
                                                             int32_t AFoldRangeLevel,
                                                             TVellocCodeFoldingRegionItem* AItem)
{
  // A new range goes under the innermost open range, or at the top level when none is open. Its
  // sequence number grows with each range this scanner makes.
  TVellocCodeFoldingRanges* LLevel =
      FOpen.empty() ? static_cast<TVellocCodeFoldingRanges*>(FContext.Ranges) : FOpen.back()->SubCodeFoldingRanges();
  TVellocCodeFoldingRange* LRange =
      LLevel->Add(FContext.Ranges, AFromLine, AIndentLevel, AFoldRangeLevel, AItem, AFromLine);
  LRange->SetSequence(++FSequence);
  FCreated.push_back(LRange);
  ++FEffects;
  return LRange;
}

int32_t TVellocCodeFoldingScanner::IndentLevel(const QString& AText) const
{
  // Counts leading spaces and tabs in columns, treating a tab width below 1 as 1. With Columns, a
  // tab moves to the next multiple of the width; without it, a tab adds the width. With width 4, a
  // space then a tab gives 4 or 5.
  const int32_t LTabWidth = std::max(FContext.Settings.TabWidth, 1);
  int32_t LLevel = 0;
  for (const QChar C : AText)
  {
    if (C == u' ' || C.unicode() == 0x1A)
      ++LLevel;
    else if (C == u'\t')
      LLevel = FContext.Settings.Columns ? (LLevel / LTabWidth + 1) * LTabWidth : LLevel + LTabWidth;
    else
      break;
  }
  return LLevel;
}

// A character is escaped when an odd number of escape characters stand right before it. Three
// before a quote escape it; two do not.
bool TVellocCodeFoldingScanner::IsEscaped(int32_t APos) const
{
  if (!FRegion || FRegion->StringEscapeChar().isNull())
    return false;
  const QChar LEscape = FRegion->StringEscapeChar();
  int32_t LCount = 0;
  for (int32_t i = APos - 1; i >= 0 && FText->at(i) == LEscape; --i)
    ++LCount;
  return LCount % 2 == 1;
}

namespace
{

// Lines from this length keep places to scan on from, one about every
// CPlaceGap characters.
constexpr int32_t CPlaceLine = 8192;
constexpr int32_t CPlaceGap = 1024;
// A scan reads on past where it stands by a token's length, and over blanks
// between a token's characters: a place is taken up again only with this
// many non-blank characters between it and the change.
constexpr int32_t CReadAhead = 256;

} // namespace

void TVellocCodeFoldingScanner::ScanTokenLine(int32_t AIndex)
{
  // Scans one line left to right for skip and fold tokens. On long lines it records resume places
  // (position, skip chain, first-token flag) about every CPlaceGap characters while the line has
  // had no effect. A later scan of the same line with the same start state resumes from the last
  // place before the change. It may finish early by meeting the old places behind the change.
  const QString& LText = *FText;
  const int32_t LLength = int32_t(LText.size());
  const TVellocHighlighter* LHighlighter = FContext.Highlighter;
  const QChar* LData = LText.constData();
  int32_t LPos = 0;
  bool LFirstToken = true;

  const bool LLong = LLength >= CPlaceLine;
  if (!LLong)
  {
    // A short line at the remembered index drops the record.
    if (FLong.Line == AIndex)
      FLong.Line = -1;
  }
  const TState LStart = CurrentState();
  const uint64_t LEffectsBefore = FEffects;
  std::vector<TLinePlace> LPlaces;
  // The old scan of the line, to be met behind the change.
  std::vector<TLinePlace> LOld;
  size_t LOldNext = 0;
  int32_t LDelta = 0;
  int32_t LMeetFrom = INT32_MAX;
  int32_t LOldEndSkip = -1;
  if (LLong && FLong.Line == AIndex && SameState(LStart, FLong.Start))
  {
    const QString& LOldText = FLong.Text;
    // The length of the unchanged start of the line, comparing old text with new.
    const qsizetype LPrefix =
        SameCharacters(LOldText, LText) ? LText.size() : TVellocCommonEndsMemo::Of(LOldText, LText).Prefix;
    // The last place with enough unchanged text behind it.
    size_t LResume = FLong.Places.size();
    int32_t LNonBlank = 0;
    int32_t LCounted = int32_t(LPrefix);
    // Walks back over the places until one lies at or before that prefix with CReadAhead non-blank
    // characters between it and the prefix's end. The count carries on from place to place. For
    // example, with prefix 5000 and places up to 4096, place 4096 needs 256 non-blank characters
    // in 4096..5000.
    while (LResume > 0)
    {
      const TLinePlace& LPlace = FLong.Places[LResume - 1];
      if (LPlace.Pos <= LPrefix)
      {
        for (; LCounted > LPlace.Pos && LNonBlank < CReadAhead; --LCounted)
          if (LData[LCounted - 1].unicode() > 32)
            ++LNonBlank;
        if (LNonBlank >= CReadAhead)
          break;
      }
      --LResume;
    }
    if (LResume > 0)
    {
      const TLinePlace& LPlace = FLong.Places[LResume - 1];
      // Only the skip chain comes from the place. Places are kept only while a line has had no
      // effect, so the open ranges and region are as they were at the line's start.
      RestoreState({FOpenNode, LPlace.Skip, FRegionNode});
      LPos = LPlace.Pos;
      LFirstToken = LPlace.FirstToken;
      LPlaces.assign(FLong.Places.begin(), FLong.Places.begin() + ptrdiff_t(LResume));
    }
    // Behind the change, once backward reads (escapes, the character
    // before a token) see only unchanged text.
    if (!FLong.Effects && LPrefix < LText.size())
    {
      const qsizetype LSuffix = TVellocCommonEndsMemo::Of(LOldText, LText).Suffix;
      const int32_t LSuffixStart = int32_t(LText.size() - LSuffix);
      const QChar LEscape = FRegion ? FRegion->StringEscapeChar() : QChar();
      int32_t LPlain = LSuffixStart;
      // Escape characters at the start of the unchanged end are stepped over, so meeting comes
      // only after them. For example, with the unchanged end starting at 900 and no escape there,
      // meeting starts at 902.
      while (LPlain < LLength && !LEscape.isNull() && LData[LPlain] == LEscape)
        ++LPlain;
      LMeetFrom = std::max(LSuffixStart + 2, LPlain + 1);
      LDelta = int32_t(LText.size() - LOldText.size());
      LOld = std::move(FLong.Places);
      LOldEndSkip = FLong.EndSkip;
    }
  }
  int32_t LLastPlace = LPlaces.empty() ? 0 : LPlaces.back().Pos;

  while (LPos < LLength)
  {
    // Places are recorded, and meeting is tried, only while this line has had no effect.
    if (LLong && FEffects == LEffectsBefore)
    {
      if (LPos >= LMeetFrom)
      {
        // Old places are shifted by the change in length. For example, if the text grew by 10, an
        // old place at 3000 is met at 3010.
        while (LOldNext < LOld.size() && LOld[LOldNext].Pos + LDelta < LPos)
          ++LOldNext;
        // Meets only when an old place lands exactly here with the same first-token flag and skip
        // chain.
        if (LOldNext < LOld.size() && LOld[LOldNext].Pos + LDelta == LPos && LOld[LOldNext].FirstToken == LFirstToken &&
            SameState({0, FSkipNode, 0}, {0, LOld[LOldNext].Skip, 0}))
        {
          // From here on the line reads as it did, and did nothing then.
          for (size_t i = LOldNext; i < LOld.size(); ++i)
            LPlaces.push_back({LOld[i].Pos + LDelta, LOld[i].Skip, LOld[i].FirstToken});
          // The line ends with the skip chain the old scan ended with.
          RestoreState({FOpenNode, LOldEndSkip, FRegionNode});
          FLong = {AIndex, LText, LStart, LOldEndSkip, false, std::move(LPlaces)};
          return;
        }
      }
      if (LPos - LLastPlace >= CPlaceGap)
      {
        LPlaces.push_back({LPos, FSkipNode, LFirstToken});
        LLastPlace = LPos;
      }
    }
    while (LPos < LLength && LData[LPos].unicode() <= 32)
      ++LPos;
    if (LPos >= LLength)
      break;
    // Most characters are in no key set: step over them and their word.
    const QChar C = LData[LPos];
    const QChar LUpper = CaseUpper(C);
    // Skip key characters are compared as written, fold key characters in upper case.
    if (!LHighlighter->SkipOpenKeyChars.Contains(C) && !LHighlighter->SkipCloseKeyChars.Contains(C) &&
        !LHighlighter->FoldOpenKeyChars.Contains(LUpper) && !LHighlighter->FoldCloseKeyChars.Contains(LUpper))
    {
      ++LPos;
      while (LPos < LLength && IsAlphanumeric(LData[LPos]))
        ++LPos;
      LFirstToken = false;
      continue;
    }
    // A closed skip region leaves LPos after its close token, so the loop goes on from there.
    if (CloseSkipRegion(LPos))
      continue;
    bool LLineComment = false;
    OpenSkipRegion(LPos, LLineComment);
    // A line comment ends the scan of this line.
    if (LLineComment)
      break;
    while (LPos < LLength && LData[LPos].unicode() <= 32)
      ++LPos;
    if (LPos >= LLength)
      break;
    // Fold tokens count only outside skip regions, and closing is tried before opening at the same
    // place.
    if (FSkip.empty())
    {
      CloseFoldRanges(LPos, LFirstToken);
      // A range whose open token breaks the line ends the scan of this line.
      if (OpenFoldRange(LPos, LFirstToken))
        break;
    }
    // Steps one character on, past a token's last character where a call left LPos on it, then
    // over the rest of an alphanumeric word.
    if (LPos < LLength)
      ++LPos;
    while (LPos < LLength && IsAlphanumeric(LData[LPos]))
      ++LPos;
    LFirstToken = false;
  }
  // Remembers the line for the next scan. Effects records whether it did anything, and that bars
  // meeting it later.
  if (LLong)
    FLong = {AIndex, LText, LStart, FSkipNode, FEffects != LEffectsBefore, std::move(LPlaces)};
}

bool TVellocCodeFoldingScanner::CloseSkipRegion(int32_t& APos)
{
  const QString& LText = *FText;
  // Only the innermost skip region can close, and only at a close-key character that is not
  // escaped.
  if (FSkip.empty() || !FContext.Highlighter->SkipCloseKeyChars.Contains(LText.at(APos)) || IsEscaped(APos))
    return false;
  const TVellocSkipRegionItem* LItem = FSkip.back();
  const QString& LToken = LItem->CloseToken();
  int32_t i = APos;
  qsizetype j = 0;
  while (j < LToken.size() && i < LText.size())
  {
    const QChar C = LText.at(i);
    if (C == LToken.at(j))
    {
      ++i;
      ++j;
    }
    else if (LItem->SkipEmptyChars() && C.unicode() <= 32)
      ++i;
    else
      break;
  }
  if (j < LToken.size())
    return false;
  FSkip.pop_back();
  FSkipNode = FNodes[size_t(FSkipNode)].Parent;
  // Unlike fold tokens, LPos is left after the close token.
  APos = i;
  return true;
}

void TVellocCodeFoldingScanner::OpenSkipRegion(int32_t& APos, bool& ALineComment)
{
  const QString& LText = *FText;
  const QChar C = LText.at(APos);
  // Skip regions do not nest: nothing opens while one is open.
  if (!FSkip.empty() || !FRegion || !FContext.Highlighter->SkipOpenKeyChars.Contains(C))
    return;
  const TVellocSkipRegions& LRegions = FRegion->SkipRegions();
  for (int32_t k = 0; k < LRegions.Count(); ++k)
  {
    const TVellocSkipRegionItem* LItem = LRegions.GetSkipRegionItem(k);
    const QString& LOpen = LItem->OpenToken();
    if (LOpen.isEmpty() || LOpen.at(0) != C || IsEscaped(APos))
      continue;
    // An item is passed over when its SkipIfNextCharIsNot character follows its open token.
    if (!LItem->SkipIfNextCharIsNot().isNull() && APos + LOpen.size() < LText.size() &&
        LText.at(APos + LOpen.size()) == LItem->SkipIfNextCharIsNot())
      continue;
    int32_t i = APos;
    qsizetype j = 0;
    while (j < LOpen.size() && i < LText.size())
    {
      if (LText.at(i) == LOpen.at(j))
      {
        ++i;
        ++j;
      }
      else if (LItem->SkipEmptyChars() && IsBlank(LText.at(i)))
        ++i;
      else
        break;
    }
    if (j < LOpen.size())
      continue;
    switch (LItem->RegionType())
    {
    // A single-line string is stepped over within the line and never pushed. LPos goes to its
    // first unescaped closing character, or to the line's end when there is no close token.
    case TVellocSkipRegionItemType::ritSingleLineString:
    {
      const QString& LClose = LItem->CloseToken();
      int32_t LEnd = i;
      if (LClose.isEmpty())
        LEnd = int32_t(LText.size());
      else
        while (LEnd < LText.size() && !(LText.at(LEnd) == LClose.at(0) && !IsEscaped(LEnd)))
          ++LEnd;
      APos = LEnd;
      break;
    }
    case TVellocSkipRegionItemType::ritSingleLineComment: ALineComment = true; break;
    default:
      // Other kinds stay open across lines and become part of the line's state. LPos is left on
      // the token's last character.
      FSkip.push_back(LItem);
      FSkipNode = Push(FSkipNode, LItem);
      APos = i - 1;
      break;
    }
    // Only the first matching item counts.
    return;
  }
}

void TVellocCodeFoldingScanner::SetToLine(TVellocCodeFoldingRange* ARange)
{
  ++FEffects;
  int32_t LLine = FLine;
  if (ARange->RegionItem() && ARange->RegionItem()->TokenEndIsPreviousLine())
  {
    LLine = std::max(FLine - 1, 1);
    while (LLine > 1 && FContext.Lines->GetTextLines(LLine - 1).isEmpty())
      --LLine;
  }
  ARange->SetToLine(LLine);
}

void TVellocCodeFoldingScanner::CloseFoldRanges(int32_t& APos, bool AFirstToken)
{
  const QString& LText = *FText;
  if (!FSkip.empty() || FOpen.empty() || APos >= LText.size() ||
      !FContext.Highlighter->FoldCloseKeyChars.Contains(CaseUpper(LText.at(APos))))
    return;
  // The text is upper-cased character by character and compared with the token as stored.
  const auto LMatches = [&](const QString& AToken, int32_t AAt)
  {
    if (AToken.isEmpty() || AAt + AToken.size() > LText.size())
      return false;
    for (qsizetype j = 0; j < AToken.size(); ++j)
      if (CaseUpper(LText.at(AAt + j)) != AToken.at(j))
        return false;
    return true;
  };
  // Examines the open ranges from the innermost out. The walk goes past a range only when its item
  // has an extra token (BreakIfNotFoundBeforeNextRegion).
  size_t LExamined = 0;
  while (LExamined < FOpen.size())
  {
    const size_t LIndex = FOpen.size() - 1 - LExamined;
    TVellocCodeFoldingRange* LRange = FOpen[LIndex];
    const TVellocCodeFoldingRegionItem* LItem = LRange->RegionItem();
    // A range with no item, or one whose close token must start the line when this is not the
    // first token, ends the walk.
    if (!LItem || (LItem->CloseTokenBeginningOfLine() && !AFirstToken))
      return;
    const QString& LToken = LItem->CloseToken();
    const bool LBreak = !LItem->BreakIfNotFoundBeforeNextRegion().isEmpty();
    if (LMatches(LToken, APos))
    {
      const int32_t LEnd = APos + int32_t(LToken.size());
      // With BreakCharFollows the token may not touch word characters on either side, so END
      // inside APPEND or ENDING is not accepted.
      const bool LAccepted = !LItem->BreakCharFollows() || ((APos == 0 || !IsFoldWordChar(LText.at(APos - 1))) &&
                                                            (LEnd >= LText.size() || !IsFoldWordChar(LText.at(LEnd))));
      if (LAccepted)
      {
        RemoveOpen(LIndex);
        // A range that has an extra token it never saw leaves the open list without getting an end
        // line.
        if (!LRange->IsExtraTokenFound() && LBreak)
          return;
        SetToLine(LRange);
        // When the highlighter reports shared closes, the same token also ends outer open ranges
        // whose items have SharedClose and the same close token.
        if (FContext.Highlighter->IsSharedCloseFound())
          for (size_t k = std::min(LIndex, FOpen.size()); k-- > 0;)
          {
            TVellocCodeFoldingRange* LOther = FOpen[k];
            const TVellocCodeFoldingRegionItem* LOtherItem = LOther->RegionItem();
            if (LOtherItem && LOtherItem->SharedClose() && LMatches(LOtherItem->CloseToken(), APos))
            {
              SetToLine(LOther);
              RemoveOpen(k);
            }
          }
        // LPos is left on the token's last character, so the caller steps past it and it cannot
        // close another range.
        if (LItem->NoDuplicateClose())
          APos = LEnd - 1;
        // The walk goes on below the range just closed only for ranges that
        // wait for their extra token.
        if (!LBreak || FOpen.empty())
          return;
        ++LExamined;
        continue;
      }
    }
    if (!LBreak || LIndex == 0)
      return;
    ++LExamined;
  }
}

// Returns true when an accepted range's open token breaks the line, which ends the line's scan.
bool TVellocCodeFoldingScanner::OpenFoldRange(int32_t& APos, bool AFirstToken)
{
  const QString& LText = *FText;
  TVellocHighlighter* LHighlighter = FContext.Highlighter;
  if (!FSkip.empty() || !FRegion || APos >= LText.size() ||
      !LHighlighter->FoldOpenKeyChars.Contains(CaseUpper(LText.at(APos))))
    return false;
  // Nothing opens inside a range whose item has NoSubs.
  if (!FOpen.empty() && FOpen.back()->RegionItem() && FOpen.back()->RegionItem()->NoSubs())
    return false;
  const int32_t LLength = int32_t(LText.size());
  const auto LMatchAt = [&](const QString& AToken, int32_t AAt)
  {
    if (AToken.isEmpty() || AAt + AToken.size() > LLength)
      return false;
    for (qsizetype j = 0; j < AToken.size(); ++j)
      if (CaseUpper(LText.at(AAt + j)) != AToken.at(j))
        return false;
    return true;
  };
  int32_t LPos = APos;
  // Items are tried from last to first, and the first one accepted wins.
  for (int32_t k = FRegion->Count() - 1; k >= 0; --k)
  {
    TVellocCodeFoldingRegionItem* LItem = FRegion->GetItem(k);
    if (LItem->OpenTokenBeginningOfLine() && !AFirstToken)
      continue;
    // The extra token of the innermost open range.
    if (!FOpen.empty() && FOpen.back()->RegionItem())
    {
      const QString& LExtra = FOpen.back()->RegionItem()->BreakIfNotFoundBeforeNextRegion();
      if (!LExtra.isEmpty() && LPos < LLength && CaseUpper(LText.at(LPos)) == LExtra.at(0))
      {
        int32_t i = LPos;
        qsizetype j = 0;
        while (j < LExtra.size() && i < LLength)
        {
          if (CaseUpper(LText.at(i)) == LExtra.at(j))
          {
            ++i;
            ++j;
          }
          else if (IsBlank(LText.at(i)))
            ++i;
          else
            break;
        }
        // When the innermost range's extra token is found, with blanks allowed between its
        // characters, the flag is set and the range is pushed again so its node records it. The
        // search then goes on after it with the next item.
        if (j == LExtra.size())
        {
          ++FEffects;
          TVellocCodeFoldingRange* LTop = FOpen.back();
          LTop->SetIsExtraTokenFound(true);
          PopOpen();
          PushOpen(LTop);
          LPos = i;
          continue;
        }
      }
    }
    const QString& LOpen = LItem->OpenToken();
    if (!LMatchAt(LOpen, LPos))
      continue;
    // What follows may read the line to its end.
    ++FEffects;
    int32_t LEnd = LPos + int32_t(LOpen.size());
    // An optional following token is taken into the open token's length.
    if (!LItem->OpenTokenCanBeFollowedBy().isEmpty() && LMatchAt(LItem->OpenTokenCanBeFollowedBy(), LEnd))
      LEnd += int32_t(LItem->OpenTokenCanBeFollowedBy().size());
    if (LItem->BreakCharFollows() &&
        ((LPos > 0 && IsFoldWordChar(LText.at(LPos - 1))) || (LEnd < LLength && IsFoldWordChar(LText.at(LEnd)))))
      continue;
    // An escape character right before the token cancels it.
    if (LPos > 0 && !FRegion->EscapeChar().isNull() && LText.at(LPos - 1) == FRegion->EscapeChar())
      continue;
    const QStringView LRest = QStringView(LText).mid(LEnd);
    // With tag folding, a self-closing tag, where "/>" comes before any ">", opens no range.
    if (LHighlighter->FoldTags())
    {
      const qsizetype LClose = LRest.indexOf(u'>');
      const qsizetype LSelf = LRest.indexOf(u"/>");
      if (LSelf >= 0 && (LClose < 0 || LSelf < LClose))
        continue;
    }
    bool LSkip = false;
    for (const QString& LAfter : LItem->SkipIfFoundAfterOpenTokenArray())
    {
      if (LAfter.isEmpty())
        continue;
      // Each entry found anywhere after the token, starting at a non-blank character and compared
      // without case, cancels the match.
      for (qsizetype p = 0; p + LAfter.size() <= LRest.size() && !LSkip; ++p)
      {
        if (LRest.at(p).unicode() <= 32)
          continue;
        qsizetype j = 0;
        while (j < LAfter.size() && CaseUpper(LRest.at(p + j)) == CaseUpper(LAfter.at(j)))
          ++j;
        LSkip = j == LAfter.size();
      }
      if (LSkip)
        break;
    }
    if (LSkip)
      continue;
    // More than one character after THEN means a one-line statement, which opens no range. For
    // example, "X THEN Y := 1;" is skipped, while "X THEN" opens a range.
    if (LItem->CheckIfThenOneLiner())
    {
      const QString LUpper = LRest.trimmed().toString().toUpper();
      const qsizetype LThen = LUpper.indexOf(QLatin1String("THEN"));
      if (LThen >= 0 && LUpper.size() - (LThen + 4) > 1)
        continue;
    }
    // Accepted.
    if (!FOpen.empty() && FOpen.back()->RegionItem() &&
        !FOpen.back()->RegionItem()->BreakIfNotFoundBeforeNextRegion().isEmpty() &&
        !FOpen.back()->IsExtraTokenFound() && !LItem->RemoveRange())
      PopOpen();
    // The fold level is the number of ranges open around the new one.
    TVellocCodeFoldingRange* LRange = AddRange(FLine, IndentLevel(LText), int32_t(FOpen.size()), LItem);
    PushOpen(LRange);
    APos = LEnd - 1;
    // An item that both breaks the line and has RemoveRange is closed again at once.
    if (LItem->OpenTokenBreaksLine() && LItem->RemoveRange())
      PopOpen();
    return LItem->OpenTokenBreaksLine();
  }
  return false;
}

// Adds an item to region 0 for each new tag name found on the lines, upper-cased. Only opening
// tags that end in ">" count: not comments, closing or processing forms, void elements, or
// self-closing tags. For example, <div class="a>b"> adds <DIV closed by </DIV>; quoted values are
// stepped over, so the > inside the quotes does not end the tag.
void TVellocCodeFoldingScanner::AddTagRegions(int32_t AFirst, int32_t ALast, bool& AAdded)
{
  TVellocHighlighter* LHighlighter = FContext.Highlighter;
  if (!LHighlighter || LHighlighter->CodeFoldingRangeCount() == 0)
    return;
  TVellocCodeFoldingRegion* LRegion = LHighlighter->CodeFoldingRegions(0);
  for (int32_t LLine = std::max(AFirst, 0); LLine <= ALast && LLine < FContext.Lines->Count(); ++LLine)
  {
    const QString& LText = FContext.Lines->GetTextLines(LLine);
    const qsizetype LLength = LText.size();
    for (qsizetype i = LText.indexOf(u'<'); i >= 0 && i < LLength; i = LText.indexOf(u'<', i))
    {
      ++i;
      // Skips the <!, </ and <? forms.
      if (i < LLength && (LText.at(i) == u'!' || LText.at(i) == u'/' || LText.at(i) == u'?'))
        continue;
      QString LName;
      while (i < LLength && !IsBlank(LText.at(i)) && LText.at(i) != u'>')
        LName += CaseUpper(LText.at(i++));
      if (!LHighlighter->InCodeFoldingVoidElements(LName) && i < LLength && IsBlank(LText.at(i)))
        while (i < LLength && LText.at(i) != u'/' && LText.at(i) != u'>')
        {
          const QChar C = LText.at(i);
          if (C == u'"' || C == u'\'')
          {
            const qsizetype LEnd = LText.indexOf(C, i + 1);
            i = LEnd < 0 ? LLength : LEnd + 1;
          }
          else
            ++i;
        }
      if (LName.isEmpty() || i >= LLength || LText.at(i) != u'>' || LText.at(i - 1) == u'/' ||
          LHighlighter->InCodeFoldingVoidElements(LName))
        continue;
      const QString LOpen = QLatin1Char('<') + LName;
      // A name already present adds nothing, so AAdded tells Rescan whether a full scan is needed.
      if (LRegion->Contains(LOpen))
        continue;
      TVellocCodeFoldingRegionItem* LItem = LRegion->Add(LOpen, QLatin1String("</") + LName + QLatin1Char('>'));
      LItem->SetBreakCharFollows(false);
      LItem->SetShowGuideLine(FContext.Settings.GuideLinesVisible);
      AAdded = true;
    }
  }
  if (AAdded)
  {
    // '<' becomes both an open and a close key character, since the close tokens start with it
    // too.
    LHighlighter->AddKeyChar(TVellocKeyCharType::ctFoldOpen, u'<');
    LHighlighter->AddKeyChar(TVellocKeyCharType::ctFoldClose, u'<');
  }
}

// --- Outline scan -------------------------------------------------------------

void TVellocCodeFoldingScanner::ScanOutlineLine(int32_t)
{
  const QString& LText = *FText;
  const TVellocCodeFoldingScanSettings& LSettings = FContext.Settings;
  const bool LBlank = IsBlankLine(LText);
  const TVellocHighlighterComments* LComments = FContext.Highlighter ? FContext.Highlighter->Comments() : nullptr;
  // In outlining mode, comments are left out of the outline. That means a line starting with a
  // line comment and, unless FoldMultilineComments is set, the lines from an unclosed
  // block-comment opener up to the line holding its closer, which is itself scanned. Blank lines
  // are never left out.
  if (LSettings.Outlining && !LBlank && LComments)
  {
    const std::vector<QString>& LBlocks = LComments->BlockComments();
    // FComment holds the even index of the open token; the close token is the next one.
    if (FComment >= 0)
    {
      if (size_t(FComment) + 1 < LBlocks.size() && !LText.contains(LBlocks[size_t(FComment) + 1]))
        return;
      FComment = -1;
    }
    else
    {
      const QString LTrimmed = LText.trimmed();
      for (const QString& LToken : LComments->LineComments())
        if (!LToken.isEmpty() && LTrimmed.startsWith(LToken))
          return;
      if (!LSettings.FoldMultilineComments)
        for (size_t k = 0; k + 1 < LBlocks.size(); k += 2)
          if (!LBlocks[k].isEmpty())
          {
            const qsizetype LOpen = LText.indexOf(LBlocks[k]);
            if (LOpen >= 0 && LText.indexOf(LBlocks[k + 1], LOpen + LBlocks[k].size()) < 0)
            {
              FComment = int32_t(k);
              return;
            }
          }
    }
  }
  // The level is the indent in columns, or the count of leading outline characters. For example,
  // "##Title" with '#' gives 2.
  int32_t LLevel = 0;
  if (LSettings.OutlinedBySpacesAndTabs)
    LLevel = IndentLevel(LText);
  else
    while (LLevel < LText.size() && LText.at(LLevel) == LSettings.OutlineCharacter)
      ++LLevel;
  if (LBlank)
  {
    for (TVellocCodeFoldingRange* LRange : FOpen)
      LRange->SetToLine(std::max(FLine - 1, LRange->FromLine()));
    while (!FOpen.empty())
      PopOpen();
  }
  else if (LLevel > FPreviousLevel)
    PushOpen(AddRange(FLine, 0, LLevel, nullptr));
  else if (LLevel < FPreviousLevel && !FOpen.empty())
  {
    while (!FOpen.empty() && FOpen.back()->FoldRangeLevel() > LLevel)
    {
      FOpen.back()->SetToLine(std::max(FLine - 1, FOpen.back()->FromLine()));
      PopOpen();
    }
    // The new range goes under the innermost range still open.
    if (FOpen.empty() || FOpen.back()->FoldRangeLevel() != LLevel)
      PushOpen(AddRange(FLine, 0, LLevel, nullptr));
  }
  else if (FOpen.empty())
    PushOpen(AddRange(FLine, 0, LLevel, nullptr));
  // The level is kept for blank lines too, and the next line is compared against it.
  FPreviousLevel = LLevel;
}
