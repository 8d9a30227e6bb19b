/*
 * Runs the editor's fold commands: collapsing or expanding every range in a line span or within a
 * band of nesting levels, opening or closing the range at the caret, and moving the caret to the
 * next or previous line that starts a range. The bulk commands only flip each range's Collapsed
 * flag. They then call EndCollapseAll or EndExpandAll, which refresh the parent-collapsed state,
 * the highlighted range, the line-number cache and the scroll bars once. Code that changes ranges
 * in a loop should end the same way.
 */
#include "Velloc.h"
#include "Velloc.CodeFolding.h"

// The commands collapse many ranges at once: the tables, the row map and
// the scroll bars are brought up to them once at the end.

void TCustomVelloc::CollapseAll(int32_t AFromLineNumber, int32_t AToLineNumber)
{
  // Line numbers are 1-based, and -1 means "from the first line" or "to the last line".
  // RangeFromLine is indexed by 1-based line, so the loop also stops at its size.
  const int32_t LFrom = AFromLineNumber == -1 ? 1 : AFromLineNumber;
  const int32_t LTo = AToLineNumber == -1 ? FLines->Count() : AToLineNumber;
  // The caret is saved before lines are hidden, so that EndCollapseAll can put it back.
  const TVellocTextPosition LCaret = TextPosition();
  ClearMatchingPair();
  FLineNumbers.ResetCache = true;
  for (int32_t LLine = std::max(LFrom, 1); LLine <= LTo && size_t(LLine) < FCodeFoldings.RangeFromLine.size(); ++LLine)
    if (TVellocCodeFoldingRange* LRange = FCodeFoldings.RangeFromLine[size_t(LLine)];
        LRange && !LRange->Collapsed() && LRange->Collapsable())
    {
      // Which ranges are hidden is worked out once, at the end.
      LRange->SetCollapsed(true);
      FCodeFoldings.AnyCollapsed = true;
    }
  EndCollapseAll(LCaret);
}

void TCustomVelloc::EndCollapseAll(const TVellocTextPosition& ACaret)
{
  RefreshParentCollapsed();
  UpdateHighlightedFoldRange();
  CreateLineNumbersCache(true);
  UpdateScrollBars();
  TVellocTextPosition LCaret = ACaret;
  LCaret.Line = std::clamp(LCaret.Line, 0, std::max(FLines->Count() - 1, 0));
  SetTextPosition(LCaret);
  Invalidate();
}

void TCustomVelloc::ExpandAll(int32_t AFromLineNumber, int32_t AToLineNumber)
{
  const int32_t LFrom = AFromLineNumber == -1 ? 0 : AFromLineNumber;
  const int32_t LTo = AToLineNumber == -1 ? FLines->Count() : AToLineNumber;
  ClearMatchingPair();
  FLineNumbers.ResetCache = true;
  for (int32_t LLine = std::max(LFrom, 1); LLine <= LTo && size_t(LLine) < FCodeFoldings.RangeFromLine.size(); ++LLine)
    if (TVellocCodeFoldingRange* LRange = FCodeFoldings.RangeFromLine[size_t(LLine)];
        LRange && LRange->Collapsed() && LRange->Collapsable())
      LRange->SetCollapsed(false);
  EndExpandAll();
}

void TCustomVelloc::EndExpandAll()
{
  // A range inside one that stays collapsed stays hidden.
  RefreshParentCollapsed();
  // Other ranges may still be collapsed, so the flag is recomputed rather than cleared.
  FCodeFoldings.AnyCollapsed = IsAnyFoldRangeCollapsed();
  UpdateHighlightedFoldRange();
  CreateLineNumbersCache(true);
  UpdateScrollBars();
  Invalidate();
}

void TCustomVelloc::FoldAllByLevel(bool ACollapse, int32_t AFromLevel, int32_t AToLevel)
{
  // Without a selection the whole text is used. With one, its 0-based start and end lines are
  // turned into 1-based lines.
  int32_t LFrom = 1;
  int32_t LTo = FLines->Count();
  if (SelectionAvailable())
  {
    LFrom = SelectionStartPosition().Line + 1;
    LTo = SelectionEndPosition().Line + 1;
  }
  const TVellocTextPosition LCaret = TextPosition();
  ClearMatchingPair();
  FLineNumbers.ResetCache = true;
  bool LBaseFound = false;
  int32_t LBase = 0;
  for (int32_t LLine = std::max(LFrom, 1); LLine <= LTo && size_t(LLine) < FCodeFoldings.RangeFromLine.size(); ++LLine)
  {
    TVellocCodeFoldingRange* LRange = FCodeFoldings.RangeFromLine[size_t(LLine)];
    if (!LRange)
      continue;
    // Levels are counted from the first range met in the span. If that range has level 2, a range
    // at level 3 counts as 1, so AFromLevel 0 to AToLevel 0 touches only ranges at the first one's
    // level.
    if (!LBaseFound)
    {
      LBaseFound = true;
      LBase = LRange->FoldRangeLevel();
    }
    const int32_t LLevel = LRange->FoldRangeLevel() - LBase;
    if (LLevel < AFromLevel || LLevel > AToLevel || !LRange->Collapsable() || LRange->Collapsed() == ACollapse)
      continue;
    LRange->SetCollapsed(ACollapse);
    if (ACollapse)
      FCodeFoldings.AnyCollapsed = true;
  }
  if (ACollapse)
    EndCollapseAll(LCaret);
  else
    EndExpandAll();
}

void TCustomVelloc::CollapseAllByLevel(int32_t AFromLevel, int32_t AToLevel)
{
  FoldAllByLevel(true, AFromLevel, AToLevel);
}

void TCustomVelloc::ExpandAllByLevel(int32_t AFromLevel, int32_t AToLevel)
{
  FoldAllByLevel(false, AFromLevel, AToLevel);
}

void TCustomVelloc::FoldingCollapseLine()
{
  if (FSimpleMode || !FCodeFolding->Visible() || FLines->Count() == 0)
    return;
  // The caret's 0-based line becomes the 1-based line the range lookup takes.
  if (TVellocCodeFoldingRange* LRange = CodeFoldingCollapsableFoldRangeForLine(TextPosition().Line + 1))
  {
    if (!LRange->Collapsed())
      CodeFoldingCollapse(LRange);
    // Repaints whenever a range is found, even if it was already in the wanted state.
    Invalidate();
  }
}

void TCustomVelloc::FoldingExpandLine()
{
  if (FSimpleMode || !FCodeFolding->Visible() || FLines->Count() == 0)
    return;
  if (TVellocCodeFoldingRange* LRange = CodeFoldingCollapsableFoldRangeForLine(TextPosition().Line + 1))
  {
    if (LRange->Collapsed())
      CodeFoldingExpand(LRange);
    Invalidate();
  }
}

void TCustomVelloc::FoldingGoToNext()
{
  if (FSimpleMode || !FCodeFolding->Visible() || FLines->Count() == 0)
    return;
  TVellocTextPosition LCaret = TextPosition();
  const int32_t LLast = FLines->Count() - 1;
  do
    ++LCaret.Line;
  while (LCaret.Line < LLast && !CodeFoldingRangeFromLine(LCaret.Line + 1));
  // From the last line the step goes one past it; this brings the caret back.
  LCaret.Line = std::min(LCaret.Line, LLast);
  SetTextPosition(LCaret);
  EnsureCursorPositionVisible();
  Invalidate();
}

void TCustomVelloc::FoldingGoToPrevious()
{
  if (FSimpleMode || !FCodeFolding->Visible() || FLines->Count() == 0)
    return;
  TVellocTextPosition LCaret = TextPosition();
  do
    --LCaret.Line;
  while (LCaret.Line > 0 && !CodeFoldingRangeFromLine(LCaret.Line + 1));
  LCaret.Line = std::max(LCaret.Line, 0);
  SetTextPosition(LCaret);
  EnsureCursorPositionVisible();
  Invalidate();
}
