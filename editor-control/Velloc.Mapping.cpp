// Position mapping and measurement of TCustomVelloc: the row map with its
// word-wrap tables, conversions between text positions, view positions and
// client pixels, token widths and the widths that lay out the control.
#include "Velloc.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Minimap.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Ruler.h"
#include "Velloc.ScanPoint.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.Map.h"
#include "Velloc.Search.h"
#include "Velloc.WordWrap.h"

#include "Velloc.Utils.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{

bool IsHighSurrogate(char16_t C)
{
  return C >= 0xD800 && C <= 0xDBFF;
}
bool IsLowSurrogate(char16_t C)
{
  return C >= 0xDC00 && C <= 0xDFFF;
}

// Whether a caret may stand before the character at AIndex: never between the
// two halves of a surrogate pair, nor between a character and its marks.
bool IsClusterBoundary(const QChar* AText, int32_t ALength, int32_t AIndex)
{
  if (AIndex <= 0 || AIndex >= ALength)
    return true;
  const char16_t C = AText[AIndex].unicode();
  // No mark lies before the combining diacritics: most text needs no
  // look-up in the character tables.
  if (C < 0x300)
    return true;
  if (IsLowSurrogate(C) && IsHighSurrogate(AText[AIndex - 1].unicode()))
    return false;
  return !IsCombiningCharacter(AText[AIndex]);
}

// Measuring selects styles in the paint helper's font stock alone, so a
// measurement inside painting never touches the painter's font (setting it
// costs far more than the measuring); the stock's style is put back after.
class TStyleKeeper
{
public:
  explicit TStyleKeeper(TVellocPaintHelper& AHelper) : FHelper(AHelper)
  {
    if (const QFont* LFont = AHelper.CurrentFont())
    {
      FKeep = true;
      FStyle.Set(TFontStyle::fsBold, LFont->weight() >= QFont::Bold);
      FStyle.Set(TFontStyle::fsItalic, LFont->italic());
      FStyle.Set(TFontStyle::fsUnderline, LFont->underline());
      FStyle.Set(TFontStyle::fsStrikeOut, LFont->strikeOut());
    }
  }
  ~TStyleKeeper()
  {
    if (FKeep)
      FHelper.FontStock()->SetStyle(FStyle);
  }
  TStyleKeeper(const TStyleKeeper&) = delete;
  TStyleKeeper& operator=(const TStyleKeeper&) = delete;

private:
  TVellocPaintHelper& FHelper;
  TFontStyles FStyle;
  bool FKeep = false;
};

} // namespace

// ---- Row map ----

bool TCustomVelloc::WordWrapActive() const
{
  return FWordWrap->Active();
}

// A control without a parent is not laid out until its window exists.
bool TCustomVelloc::HasLayoutParent() const
{
  return parentWidget() || HandleAllocated();
}

void TCustomVelloc::CreateLineNumbersCache(bool AReset)
{
  if (!HasLayoutParent() || FLines->Streaming() || FHighlighter->Loading())
    return;
  if (!AReset && !FLineNumbers.ResetCache && FLineNumbersLineCount == FLines->Count())
    return;
  FLineNumbers.ResetCache = false;

  const int32_t LCount = FLines->Count();
  // Lines hidden by collapsed ranges, numbered from 1; none without a
  // collapsed range.
  std::vector<uint8_t> LHidden;
  TVellocAllCodeFoldingRanges* LAll = FCodeFoldings.AllRanges.get();
  for (int32_t i = 0; LAll && i < LAll->AllCount(); ++i)
  {
    const TVellocCodeFoldingRange* LRange = LAll->GetItem(i);
    if (!LRange || !LRange->Collapsed())
      continue;
    if (LHidden.empty())
      LHidden.assign(size_t(LCount) + 2, 0);
    const int32_t LTo = std::min(LRange->ToLine(), LCount);
    for (int32_t j = std::max(LRange->FromLine() + 1, 1); j <= LTo; ++j)
      LHidden[size_t(j)] = 1;
  }

  const bool LWordWrap = WordWrapActive();
  const bool LCompareMode =
      FLeftMargin->LineNumbers()->Options().Contains(TVellocLeftMarginLineNumberOption::lnoCompareMode);
  // Rows are split only while they can be measured: a hidden control or the
  // simple mode gives no wrapped rows.
  const bool LSplit = LWordWrap && !isHidden() && !FSimpleMode;

  auto& LCache = FLineNumbers.Cache;
  LCache.clear();
  FWordWrapLine.Length.clear();
  FWordWrapLine.ViewLength.clear();
  FWordWrapLine.Width.clear();
  FCompareLineNumberOffsetCache.clear();
  LCache.reserve(size_t(LCount) + 1);
  LCache.push_back(0);
  if (LWordWrap)
  {
    FWordWrapLine.Length.assign(1, 0);
    FWordWrapLine.ViewLength.assign(1, 0);
    FWordWrapLine.Width.assign(1, 0);
  }
  if (LCompareMode)
    FCompareLineNumberOffsetCache.push_back(0);

  const int32_t LWrapWidth = LSplit ? GetWordWrapWidth() : 0;
  FLineNumbers.HiddenLines = !LHidden.empty();
  FLineNumbers.CompareMode = LCompareMode;
  FLineNumbers.WordWrap = LWordWrap;
  FLineNumbers.WrapWidth = LWrapWidth;
  TVellocRowTables LRows = RowTables();
  int32_t LEmptyLines = 0;
  RefreshLayoutKey();
  // Word wrap that cannot measure gives no rows: nothing to walk for.
  const int32_t LWalkTo = LWordWrap && !LSplit && !LCompareMode ? 0 : LCount;
  for (int32_t LLine = 1; LLine <= LWalkTo; ++LLine)
  {
    if (!LHidden.empty() && LHidden[size_t(LLine)])
      continue;
    if (!LWordWrap)
      LCache.push_back(LLine);
    else if (LSplit)
    {
      const TVellocLineLayout& LLayout = WrappedLineLayout(LLine - 1, FLines->GetTextLines(LLine - 1), LWrapWidth);
      AddWrappedRows(LRows, LLine, LLayout);
    }
    if (LCompareMode)
    {
      if (FLines->GetFlags(LLine - 1).Contains(TVellocStringFlag::sfEmptyLine))
        ++LEmptyLines;
      FCompareLineNumberOffsetCache.push_back(LEmptyLines);
    }
  }
  FLineNumbers.Count = int32_t(LCache.size()) - 1;
  FLineNumbersLineCount = LCount;
  // A hidden control's map is empty under word wrap; build it when it shows.
  if (LWordWrap && !LSplit && !FSimpleMode)
    FLineNumbers.ResetCache = true;
}

TCustomVelloc::TVellocRowTables TCustomVelloc::RowTables()
{
  return {FLineNumbers.Cache, FWordWrapLine.Length, FWordWrapLine.ViewLength, FWordWrapLine.Width};
}

void TCustomVelloc::AddWrappedRow(TVellocRowTables& ARows, int32_t ALine, const TVellocLayoutStop& AFrom,
                                  const TVellocLayoutStop& ATo)
{
  ARows.Lines.push_back(ALine);
  ARows.Length.push_back(ATo.Char - AFrom.Char);
  ARows.ViewLength.push_back(ATo.Column - AFrom.Column);
  ARows.Width.push_back(ATo.X - AFrom.X);
}

// Cuts one measured line into rows of at most AWidth pixels, at token
// boundaries where it can, inside a token only where the token alone is wider.
// A row always holds at least one character (with its marks, a surrogate pair
// whole). AEnds gets the stop that ends each row.
void TCustomVelloc::CutIntoRows(const TVellocLayoutStops& AStops, int32_t AWidth, std::vector<int32_t>& AEnds,
                                const TVellocOldRows* AOld, TVellocRecutRows* ARecut)
{
  AEnds.clear();
  if (ARecut)
  {
    ARecut->OldCount = AOld ? AOld->Ends.size() : 0;
    ARecut->First = 0;
    ARecut->MetOld = ARecut->OldCount;
    ARecut->MetNew = SIZE_MAX; // the new count, once known
  }
  const auto LDone = [&]
  {
    if (ARecut && ARecut->MetNew == SIZE_MAX)
      ARecut->MetNew = AEnds.size();
  };
  const size_t LLast = AStops.size() - 1;
  if (LLast == 0)
  {
    AEnds.push_back(0);
    return LDone();
  }
  size_t LRowStart = 0;
  if (AOld)
  {
    // A row is cut by the stops from its start to the break after its end:
    // the old rows stand as far as that reads only the kept stops.
    const auto LNextBreak = [&](size_t AFrom)
    {
      size_t LNext = AFrom + 1;
      while (LNext < LLast && !AStops[LNext].Break)
        ++LNext;
      return LNext;
    };
    // Row ends go up, and so do the breaks after them: the rows that stand
    // are found by halving, not by reading every row before the change.
    const size_t LRows =
        size_t(std::partition_point(AOld->Ends.begin(), AOld->Ends.end(),
                                    [&](int32_t AEnd)
                                    { return size_t(AEnd) < LLast && LNextBreak(size_t(AEnd)) <= AOld->Kept; }) -
               AOld->Ends.begin());
    AEnds.assign(AOld->Ends.begin(), AOld->Ends.begin() + ptrdiff_t(LRows));
    LRowStart = LRows > 0 ? size_t(AEnds.back()) : 0;
    if (ARecut)
      ARecut->First = LRows;
  }
  // Once a row starts where an old one did among the moved stops, the rest
  // are the old rows, moved. Row starts go up, and so do the old ends looked
  // for: they are searched once, then walked.
  size_t LOldRow = SIZE_MAX;
  const auto LMet = [&]() -> bool
  {
    if (!AOld || LRowStart < AOld->MovedFrom)
      return false;
    const std::vector<int32_t>& LOldEnds = AOld->Ends;
    const int32_t LOldStart = int32_t(ptrdiff_t(LRowStart) - AOld->Shift);
    if (LOldRow == SIZE_MAX)
      LOldRow = size_t(std::lower_bound(LOldEnds.begin(), LOldEnds.end(), LOldStart) - LOldEnds.begin());
    while (LOldRow < LOldEnds.size() && LOldEnds[LOldRow] < LOldStart)
      ++LOldRow;
    if (LOldRow == LOldEnds.size() || LOldEnds[LOldRow] != LOldStart)
      return false;
    if (ARecut)
    {
      ARecut->MetOld = LOldRow + 1;
      ARecut->MetNew = AEnds.size();
    }
    for (size_t r = LOldRow + 1; r < LOldEnds.size(); ++r)
      AEnds.push_back(int32_t(ptrdiff_t(LOldEnds[r]) + AOld->Shift));
    return true;
  };
  size_t LTokenStart = LRowStart;
  while (LTokenStart < LLast)
  {
    // Token ends go up in x (each token is as wide as it measures), so a row
    // takes every token up to any break within its width: one found by
    // halving saves reading the stops one by one. The stops inside a
    // right-to-left token may not go up; a break found beyond the width is
    // just not taken.
    if (LTokenStart == LRowStart && LLast - LRowStart > 64)
    {
      const int64_t LLimit = int64_t(AStops[LRowStart].X) + AWidth;
      // A row is short against a long line: the search gallops from the
      // row's start before it halves. Any break within the width it finds
      // gives the same row.
      size_t LLow = LRowStart + 1;
      size_t LHigh = LLast;
      for (size_t LStep = 64; LLow + LStep < LLast; LStep *= 2)
      {
        if (AStops[LLow + LStep].X > LLimit)
        {
          LHigh = LLow + LStep;
          break;
        }
        LLow += LStep;
      }
      size_t LFar = size_t(std::partition_point(AStops.begin() + ptrdiff_t(LLow), AStops.begin() + ptrdiff_t(LHigh),
                                                [&](const TVellocLayoutStop& AStop) { return AStop.X <= LLimit; }) -
                           AStops.begin()) -
                    1;
      while (LFar > LRowStart && (LFar >= LLast || !AStops[LFar].Break))
        --LFar;
      if (LFar > LRowStart && AStops[LFar].X <= LLimit)
        LTokenStart = LFar;
    }
    size_t LTokenEnd = LTokenStart + 1;
    while (LTokenEnd < LLast && !AStops[LTokenEnd].Break)
      ++LTokenEnd;
    const int32_t LRowWidth = AStops[LTokenStart].X - AStops[LRowStart].X;
    const int32_t LTokenWidth = AStops[LTokenEnd].X - AStops[LTokenStart].X;
    if (LRowWidth + LTokenWidth <= AWidth)
    {
      LTokenStart = LTokenEnd;
      continue;
    }
    if (LTokenWidth <= AWidth)
    {
      // Starts the next row, where it fits.
      if (LTokenStart > LRowStart)
      {
        AEnds.push_back(int32_t(LTokenStart));
        LRowStart = LTokenStart;
        if (LMet())
          return LDone();
      }
      else
        LTokenStart = LTokenEnd; // unreachable: an empty row takes a token that fits
      continue;
    }
    // Wider than a row by itself: take what fits, at least one character on
    // an otherwise empty row.
    size_t LTaken = LTokenStart;
    while (LTaken < LTokenEnd && AStops[LTaken + 1].X - AStops[LRowStart].X < AWidth)
      ++LTaken;
    if (LTaken == LRowStart)
      LTaken = LRowStart + 1;
    if (LTaken > LRowStart)
    {
      AEnds.push_back(int32_t(LTaken));
      LRowStart = LTaken;
      if (LMet())
        return LDone();
    }
    LTokenStart = LTaken;
  }
  if (LRowStart < LLast)
    AEnds.push_back(int32_t(LLast));
  LDone();
}

void TCustomVelloc::AddWrappedRows(TVellocRowTables& ARows, int32_t ALine, const TVellocLineLayout& ALayout)
{
  int32_t LFrom = 0;
  for (const int32_t LEnd : ALayout.RowEnds)
  {
    AddWrappedRow(ARows, ALine, ALayout.Stops[size_t(LFrom)], ALayout.Stops[size_t(LEnd)]);
    LFrom = LEnd;
  }
}

// ---- Following edits ----

namespace
{

// Replaces the entries [AFrom, ATo) of AInto by AWith, moving the tail once.
void Splice(std::vector<int32_t>& AInto, size_t AFrom, size_t ATo, const std::vector<int32_t>& AWith)
{
  const size_t LOld = ATo - AFrom;
  const size_t LCommon = std::min(LOld, AWith.size());
  std::copy_n(AWith.begin(), LCommon, AInto.begin() + ptrdiff_t(AFrom));
  if (AWith.size() > LOld)
    AInto.insert(AInto.begin() + ptrdiff_t(ATo), AWith.begin() + ptrdiff_t(LCommon), AWith.end());
  else if (LOld > AWith.size())
    AInto.erase(AInto.begin() + ptrdiff_t(AFrom + AWith.size()), AInto.begin() + ptrdiff_t(ATo));
}

} // namespace

bool TCustomVelloc::RowMapFollows(int32_t ALineCountBefore) const
{
  if (FLineNumbers.ResetCache || FLineNumbersLineCount != ALineCountBefore || FLineNumbers.Cache.empty() ||
      FLineNumbers.HiddenLines || FLineNumbers.CompareMode || !HasLayoutParent() || FLines->Streaming() ||
      FHighlighter->Loading())
    return false;
  const bool LWordWrap = WordWrapActive();
  if (LWordWrap != FLineNumbers.WordWrap)
    return false;
  if (!LWordWrap)
    return true;
  // A map of wrapped rows is followed only while it can be measured as built.
  return !isHidden() && !FSimpleMode && FLineNumbers.WrapWidth > 0 &&
         FWordWrapLine.Length.size() == FLineNumbers.Cache.size() && GetWordWrapWidth() == FLineNumbers.WrapWidth;
}

void TCustomVelloc::SplitLines(int32_t AFirst, int32_t ALast, TVellocRowTables& ARows)
{
  RefreshLayoutKey();
  for (int32_t LLine = AFirst; LLine <= ALast; ++LLine)
    AddWrappedRows(ARows, LLine, WrappedLineLayout(LLine - 1, FLines->GetTextLines(LLine - 1), FLineNumbers.WrapWidth));
}

void TCustomVelloc::RowMapLinesInserted(int32_t AIndex, int32_t ACount)
{
  if (!RowMapFollows(FLines->Count() - ACount))
  {
    FLineNumbers.ResetCache = true;
    return;
  }
  auto& LCache = FLineNumbers.Cache;
  if (!FLineNumbers.WordWrap)
  {
    // Without hidden lines and word wrap row r shows line r.
    for (int32_t i = 0; i < ACount; ++i)
      LCache.push_back(int32_t(LCache.size()));
  }
  else
  {
    const size_t LAt = size_t(std::lower_bound(LCache.begin() + 1, LCache.end(), AIndex + 1) - LCache.begin());
    for (size_t r = LAt; r < LCache.size(); ++r)
      LCache[r] += ACount;
    std::vector<int32_t> LLines, LLength, LViewLength, LWidth;
    TVellocRowTables LNew{LLines, LLength, LViewLength, LWidth};
    SplitLines(AIndex + 1, AIndex + ACount, LNew);
    TVellocRowTables LRows = RowTables();
    Splice(LRows.Lines, LAt, LAt, LLines);
    Splice(LRows.Length, LAt, LAt, LLength);
    Splice(LRows.ViewLength, LAt, LAt, LViewLength);
    Splice(LRows.Width, LAt, LAt, LWidth);
  }
  FLineNumbers.Count = int32_t(LCache.size()) - 1;
  FLineNumbersLineCount = FLines->Count();
}

void TCustomVelloc::RowMapLinesDeleted(int32_t AIndex, int32_t ACount)
{
  if (!RowMapFollows(FLines->Count() + ACount))
  {
    FLineNumbers.ResetCache = true;
    return;
  }
  auto& LCache = FLineNumbers.Cache;
  if (!FLineNumbers.WordWrap)
    LCache.resize(size_t(FLines->Count()) + 1);
  else
  {
    const size_t LFrom = size_t(std::lower_bound(LCache.begin() + 1, LCache.end(), AIndex + 1) - LCache.begin());
    const size_t LTo =
        size_t(std::upper_bound(LCache.begin() + ptrdiff_t(LFrom), LCache.end(), AIndex + ACount) - LCache.begin());
    static const std::vector<int32_t> CNone;
    TVellocRowTables LRows = RowTables();
    Splice(LRows.Lines, LFrom, LTo, CNone);
    Splice(LRows.Length, LFrom, LTo, CNone);
    Splice(LRows.ViewLength, LFrom, LTo, CNone);
    Splice(LRows.Width, LFrom, LTo, CNone);
    for (size_t r = LFrom; r < LCache.size(); ++r)
      LCache[r] -= ACount;
  }
  FLineNumbers.Count = int32_t(LCache.size()) - 1;
  FLineNumbersLineCount = FLines->Count();
}

void TCustomVelloc::RowMapLinesChanged(int32_t AFirst, int32_t ALast)
{
  ALast = std::min(ALast, FLines->Count() - 1);
  if (ALast < AFirst)
    return;
  if (!RowMapFollows(FLines->Count()))
  {
    FLineNumbers.ResetCache = true;
    return;
  }
  if (!FLineNumbers.WordWrap)
    return; // one row per line whatever its text
  auto& LCache = FLineNumbers.Cache;
  const size_t LFrom = size_t(std::lower_bound(LCache.begin() + 1, LCache.end(), AFirst + 1) - LCache.begin());
  const size_t LTo =
      size_t(std::upper_bound(LCache.begin() + ptrdiff_t(LFrom), LCache.end(), ALast + 1) - LCache.begin());
  std::vector<int32_t> LLines, LLength, LViewLength, LWidth;
  TVellocRowTables LNew{LLines, LLength, LViewLength, LWidth};
  if (AFirst == ALast)
  {
    // A key in a long line cuts its rows from the old ones: only the rows
    // that may differ from those are put in place of them.
    RefreshLayoutKey();
    FRecutRows.Layout = nullptr;
    const TVellocLineLayout& LLayout = WrappedLineLayout(AFirst, FLines->GetTextLines(AFirst), FLineNumbers.WrapWidth);
    const TVellocRecutRows LRecut = FRecutRows;
    FRecutRows.Layout = nullptr;
    if (LRecut.Layout == &LLayout && LRecut.Line == AFirst && LRecut.OldCount == LTo - LFrom &&
        LRecut.First <= LRecut.MetNew && LRecut.MetNew <= LLayout.RowEnds.size() && LRecut.First <= LRecut.MetOld &&
        LRecut.MetOld <= LRecut.OldCount)
    {
      for (size_t r = LRecut.First; r < LRecut.MetNew; ++r)
        AddWrappedRow(LNew, AFirst + 1, LLayout.Stops[r == 0 ? 0 : size_t(LLayout.RowEnds[r - 1])],
                      LLayout.Stops[size_t(LLayout.RowEnds[r])]);
      TVellocRowTables LRows = RowTables();
      const size_t LAt = LFrom + LRecut.First;
      const size_t LOldTo = LFrom + LRecut.MetOld;
      Splice(LRows.Lines, LAt, LOldTo, LLines);
      Splice(LRows.Length, LAt, LOldTo, LLength);
      Splice(LRows.ViewLength, LAt, LOldTo, LViewLength);
      Splice(LRows.Width, LAt, LOldTo, LWidth);
      FLineNumbers.Count = int32_t(LCache.size()) - 1;
      return;
    }
  }
  SplitLines(AFirst + 1, ALast + 1, LNew);
  TVellocRowTables LRows = RowTables();
  Splice(LRows.Lines, LFrom, LTo, LLines);
  Splice(LRows.Length, LFrom, LTo, LLength);
  Splice(LRows.ViewLength, LFrom, LTo, LViewLength);
  Splice(LRows.Width, LFrom, LTo, LWidth);
  FLineNumbers.Count = int32_t(LCache.size()) - 1;
}

// ---- Measuring a line ----

int32_t TCustomVelloc::TabColumns(int32_t AColumn) const
{
  const int32_t LWidth = FLayoutTabWidth;
  return FLines->Columns() ? LWidth - AColumn % LWidth : LWidth;
}

// The caret stops of a line from its start: character index (from 0), column
// (tabs expanded) and pixel offset of each place where a caret may stand.
// Break marks the stops where a highlighter token begins, where word wrap may
// end a row. Offsets inside a right-to-left token are measured from its
// start in reading order; the pixel conversions mirror them.
void TCustomVelloc::MeasureLine(int32_t ALine, const QString& AText, std::vector<TVellocLayoutStop>& AStops,
                                const TVellocMeasureLimit& ALimit)
{
  RefreshLayoutKey();
  const TVellocLayoutStops& LStops = LineLayout(ALine, AText, ALimit).Stops;
  // As far as asked: the layout may reach further.
  size_t LEnd = 1;
  while (LEnd < LStops.size())
  {
    const TVellocLayoutStop LStop = LStops[LEnd++];
    if (!LStop.RightToLeft && (LStop.Char >= ALimit.Char || LStop.Column > ALimit.Column || LStop.X > ALimit.X))
      break;
  }
  AStops.assign(LStops.begin(), LStops.begin() + ptrdiff_t(std::min(LEnd, LStops.size())));
}

namespace
{

// Whether a layout made so far answers a measure as far as ALimit.
// Lines from this length keep layout points, one about every
// CLayoutPointGap characters.
constexpr int32_t CLayoutPointLine = 8192;
constexpr int32_t CLayoutPointGap = 1024;

bool LayoutCovers(const TVellocLineLayout& ALayout, const TCustomVelloc::TVellocMeasureLimit& ALimit)
{
  if (ALayout.Complete)
    return true;
  const TVellocLayoutStop LLast = ALayout.Stops.back();
  return LLast.Char >= ALimit.Char || LLast.Column > ALimit.Column || LLast.X > ALimit.X;
}

// Doubling from at least AAtLeast, but never more than a quarter of that past
// what is asked: a layout cut at the caret by a key is then laid out again
// only a little past the view, not to the end of the line, at every key.
int32_t Grown(int32_t AAsked, int32_t AHad, int32_t AAtLeast)
{
  if (AAsked == INT32_MAX)
    return AAsked;
  const int64_t LGrown = std::max<int64_t>(
      {int64_t(AAsked), std::min<int64_t>(int64_t(AHad) * 2, int64_t(AAsked) + AAtLeast / 4), int64_t(AAtLeast)});
  return int32_t(std::min<int64_t>(LGrown, INT32_MAX));
}

} // namespace

void TCustomVelloc::RefreshLayoutKey(TVellocLayoutKind AKind)
{
  TVellocLayoutKey LKey;
  if (const TFont* LBase = FPaintHelper->FontStock()->BaseFont())
    LKey.Font = LBase->ToQFont();
  LKey.CharWidth = FPaintHelper->CharWidth();
  LKey.FixedSize = FPaintHelper->FixedSizeFont();
  LKey.TabWidth = FLayoutTabWidth;
  LKey.Columns = FLines->Columns();
  using enum TVellocOption;
  LKey.Options = uint32_t(FOptions.Contains(eoShowControlCharacters)) |
                 uint32_t(FOptions.Contains(eoShowNullCharacters)) << 1 |
                 uint32_t(FOptions.Contains(eoShowZeroWidthSpaces)) << 2;
  LKey.Highlighter = FHighlighter.get();
  uint64_t LStyles = FHighlighter->Loaded() ? 1 : 0;
  for (int32_t i = 0; i < FHighlighter->AttributeCount(); ++i)
    if (const TVellocHighlighterAttribute* LAttribute = FHighlighter->GetAttribute(i))
      LStyles = LStyles * 31 + uint64_t(LAttribute->FontStyles().Raw()) + 1;
  LKey.Styles = LStyles;
  FLayoutCache->SetKey(LKey, AKind);
  // A summary is laid out as its line is.
  if (AKind == TVellocLayoutKind::lkText)
    FLayoutCache->SetKey(LKey, TVellocLayoutKind::lkSummary);
}

const TVellocLineLayout& TCustomVelloc::LineLayout(int32_t ALine, const QString& AText,
                                                   const TVellocMeasureLimit& ALimit, TVellocLayoutKind AKind)
{
  const bool LStored = ALine >= 0 && ALine < FLines->Count();
  const void* LRange = ALine > 0 && ALine <= FLines->Count() ? FLines->GetRanges(ALine - 1) : nullptr;
  TVellocMeasureLimit LLimit = ALimit;
  // A layout of the line whose beginning may still stand.
  TVellocLineLayout* LOld = nullptr;
  if (LStored)
  {
    if (TVellocLineLayout* LKept = FLayoutCache->Find(ALine, AText, LRange, AKind))
    {
      if (LayoutCovers(*LKept, ALimit))
        return *LKept;
      // A long line is laid out further in steps that double.
      const TVellocLayoutStop LLast = LKept->Stops.back();
      LLimit.Char = Grown(ALimit.Char, LLast.Char, 4096);
      LLimit.Column = Grown(ALimit.Column, LLast.Column, 4096);
      LLimit.X = Grown(ALimit.X, LLast.X, 32768);
      LOld = LKept;
    }
    else
      LOld = FLayoutCache->TakePrevious(ALine, AKind);
  }
  qsizetype LPrefix = 0;
  const size_t LResume = LOld ? LayoutResumePoint(*LOld, AText, LRange, LPrefix) : 0;
  TVellocLineLayout& LLayout = LOld ? *LOld : LStored ? FLayoutCache->Make(ALine, AKind) : FScratchLayout;
  const bool LWholeOld = LOld && LOld->Complete;
  const QString LOldText = LOld ? LOld->Text : QString();
  FOldRows.Line = -1;
  FOldRows.Width = -1;
  if (LOld && LWholeOld && LOld->WrapWidth > 0 && AKind == TVellocLayoutKind::lkText)
  {
    FOldRows.Width = LOld->WrapWidth;
    FOldRows.Ends.swap(LOld->RowEnds);
  }
  if (LOld || !LStored)
  {
    LLayout.Complete = false;
    LLayout.WrapWidth = -1;
    LLayout.RowEnds.clear();
  }
  LLayout.Text = AText;
  LLayout.Range = LRange;
  const TVellocMeasureSource LSource{*FPaintHelper, *FHighlighter, LRange, nullptr,
                                     AKind == TVellocLayoutKind::lkMinimap};
  // A whole layout of another text keeps its stops behind the change: the
  // new ones are measured apart, from the point on, until they meet the
  // old ones (or the limit), and then put in their place.
  if (LResume > 0 && LWholeOld && LPrefix < AText.size())
  {
    const qsizetype LOldLength = LOldText.size();
    const qsizetype LSuffix = TVellocCommonEndsMemo::Of(LOldText, AText).Suffix;
    TVellocLayoutTail LTail;
    LTail.Stops = &LLayout.Stops;
    LTail.Points = &LLayout.Points;
    LTail.Delta = int32_t(AText.size() - LOldLength);
    LTail.SuffixStart = int32_t(AText.size() - LSuffix);
    LTail.TabStops = FLines->Columns() && LastTab(AText) >= LTail.SuffixStart;
    const size_t LFrom = LLayout.Points[LResume - 1].Stop;
    FTailPoints.assign(1, LLayout.Points[LResume - 1]);
    FTailPoints[0].Stop = 0;
    FTailStops.assign(1, LLayout.Stops[LFrom]);
    // The token after it marks its first stop.
    FTailStops.Last().RightToLeft = false;
    MeasureLineStops(LSource, AText, FTailStops, LLimit, &FTailPoints, true, &LTail);
    const size_t LOldMetStop = LTail.Met == SIZE_MAX ? SIZE_MAX : LLayout.Points[LTail.Met].Stop;
    SpliceLayoutTail(LLayout, LTail, LResume, LFrom);
    if (FOldRows.Width > 0 && !FOldRows.Ends.empty())
    {
      FOldRows.Line = ALine;
      FOldRows.Kept = LFrom;
      FOldRows.MovedFrom = SIZE_MAX;
      if (LOldMetStop != SIZE_MAX)
      {
        FOldRows.Shift = ptrdiff_t(FTailStops.size() - 1) - ptrdiff_t(LOldMetStop - LFrom);
        FOldRows.MovedFrom = size_t(ptrdiff_t(LOldMetStop) + 1 + FOldRows.Shift);
      }
    }
  }
  else
  {
    if (LResume > 0)
    {
      LLayout.Points.resize(LResume);
      LLayout.Stops.resize(LLayout.Points.back().Stop + 1);
      // The token after it marks its first stop.
      LLayout.Stops.Last().RightToLeft = false;
    }
    else
    {
      LLayout.Points.clear();
      LLayout.Stops.clear();
    }
    MeasureLineStops(LSource, AText, LLayout.Stops, LLimit, LStored ? &LLayout.Points : nullptr, LResume > 0);
  }
  LLayout.Generation = FHighlighter->Generation();
  LLayout.Complete = LLayout.Stops.back().Char >= int32_t(AText.size());
  return LLayout;
}

size_t TCustomVelloc::LayoutResumePoint(const TVellocLineLayout& AOld, const QString& AText, const void* ARange,
                                        qsizetype& APrefix) const
{
  APrefix = 0;
  if (AOld.Points.empty() || AOld.Range != ARange || AOld.Generation != FHighlighter->Generation())
    return 0;
  const qsizetype LPrefix =
      SameCharacters(AOld.Text, AText) ? AText.size() : TVellocCommonEndsMemo::Of(AOld.Text, AText).Prefix;
  APrefix = LPrefix;
  // Nothing before the point read the changed text: not the tokens, nor a
  // cluster's end, which reads one character on.
  size_t LResume = 0;
  int32_t LRead = -1;
  for (size_t i = 0; i < AOld.Points.size(); ++i)
  {
    const TVellocLineLayout::TPoint& LPoint = AOld.Points[i];
    LRead = std::max(LRead, LPoint.Scan.ReadTo);
    if (LRead >= LPrefix || LPoint.Scan.Position + 1 >= LPrefix || LPoint.Stop >= AOld.Stops.size() ||
        !LPoint.Scan.Range || !LPoint.Scan.Range->Prepared())
      break;
    LResume = i + 1;
  }
  return LResume;
}

const TVellocLineLayout& TCustomVelloc::WrappedLineLayout(int32_t ALine, const QString& AText, int32_t AWidth)
{
  const TVellocLineLayout& LMeasured = LineLayout(ALine, AText, TVellocMeasureLimit());
  auto& LLayout = const_cast<TVellocLineLayout&>(LMeasured);
  if (LLayout.WrapWidth != AWidth)
  {
    const bool LFromOld = FOldRows.Line == ALine && FOldRows.Width == AWidth;
    CutIntoRows(LLayout.Stops, AWidth, LLayout.RowEnds, LFromOld ? &FOldRows : nullptr,
                LFromOld ? &FRecutRows : nullptr);
    LLayout.WrapWidth = AWidth;
    FRecutRows.Layout = LFromOld ? &LLayout : nullptr;
    FRecutRows.Line = ALine;
  }
  FOldRows.Line = -1;
  return LLayout;
}

void TCustomVelloc::LayOutText(TVellocPaintHelper& AHelper, TVellocHighlighter* AHighlighter, const void* ARange,
                               const QString& AText, const TVellocMeasureLimit& ALimit, int32_t AWrapWidth,
                               TVellocLineLayout& ALayout, const TFontStyles* AStyle)
{
  ALayout.Text = AText;
  ALayout.Range = ARange;
  MeasureLineStops({AHelper, AHighlighter ? *AHighlighter : *FHighlighter, ARange, AStyle, false}, AText, ALayout.Stops,
                   ALimit);
  ALayout.Complete = ALayout.Stops.back().Char >= int32_t(AText.size());
  if (AWrapWidth > 0)
    CutIntoRows(ALayout.Stops, AWrapWidth, ALayout.RowEnds);
  else
    ALayout.RowEnds.assign(1, int32_t(ALayout.Stops.size()) - 1);
  ALayout.WrapWidth = AWrapWidth > 0 ? AWrapWidth : -1;
}

void TCustomVelloc::MeasureLineStops(const TVellocMeasureSource& ASource, const QString& AText,
                                     TVellocLayoutStops& AStops, const TVellocMeasureLimit& ALimit,
                                     std::vector<TVellocLineLayout::TPoint>* APoints, bool AFromLastPoint,
                                     TVellocLayoutTail* ATail)
{
  const int32_t LLength = int32_t(AText.size());
  const bool LFrom = AFromLastPoint && APoints && !APoints->empty() && !AStops.empty();
  if (!LFrom)
  {
    AStops.clear();
    AStops.push_back({0, 0, 0, true, false});
    if (APoints)
      APoints->clear();
  }
  if (LLength == 0)
    return;
  // Only long lines keep points, one about every CLayoutPointGap characters.
  std::vector<TVellocLineLayout::TPoint>* const LRecord = LLength >= CLayoutPointLine ? APoints : nullptr;
  const QChar* LText = AText.constData();
  // Grown by doubling, with room beyond the line's end: a limit that moves on
  // a character a key (the caret's, the end of a line typed into) would
  // otherwise copy every stop again at each key, into fresh memory.
  if (const size_t LNeeded = size_t(std::min(LLength, ALimit.Char)) + 1; AStops.capacity() < LNeeded)
    AStops.reserve(std::max(LNeeded + LNeeded / 16, AStops.capacity() * 2));
  TVellocPaintHelper& LHelper = ASource.Helper;
  const bool LMinimap = ASource.Minimap;
  const TStyleKeeper LKeeper(LHelper);

  TVellocHighlighter* LHighlighter = &ASource.Highlighter;
  int32_t LColumn = 0;
  int32_t LX = 0;
  int32_t LPosition = 0;
  if (LFrom)
  {
    const TVellocLineLayout::TPoint& LPoint = APoints->back();
    LHighlighter->ResumeLine(AText, LPoint.Scan);
    LPosition = LPoint.Scan.Position;
    LColumn = AStops.back().Column;
    LX = AStops.back().X;
  }
  else
  {
    if (ASource.Range)
      LHighlighter->SetRange(static_cast<TVellocRange*>(const_cast<void*>(ASource.Range)));
    else
      LHighlighter->ResetRange();
    LHighlighter->SetLine(AText);
  }
  int32_t LSegmentRead = LHighlighter->ReadTo();
  int32_t LLastPoint = LPosition;
  size_t LTailPoint = 0;

  bool LHaveStyle = false;
  TFontStyles LStyle;
  while (LPosition < LLength)
  {
    int32_t LTokenLength;
    bool LRightToLeft = false;
    TFontStyles LTokenStyle;
    bool LPointHere = false;
    TVellocScanPoint LScan;
    const TVellocLineLayout::TPoint* LMeet = nullptr;
    if (!LHighlighter->EndOfLine() && LHighlighter->TokenPosition() == LPosition && LHighlighter->TokenLength() > 0)
    {
      LTokenLength = std::min(LHighlighter->TokenLength(), LLength - LPosition);
      LRightToLeft = LHighlighter->RightToLeftToken();
      if (ASource.Style)
        LTokenStyle = *ASource.Style;
      else if (const TVellocHighlighterAttribute* LAttribute = LHighlighter->TokenAttribute())
        LTokenStyle = LAttribute->FontStyles();
      const int32_t LEnd = LPosition + LTokenLength;
      const bool LWhole = LRecord && !LRightToLeft && LTokenLength == LHighlighter->TokenLength();
      LPointHere = LWhole && LEnd - LLastPoint >= CLayoutPointGap;
      // Behind the changed text, a state the old layout had at the same
      // place reads the same text from there on.
      if (LWhole && ATail && LEnd - 1 >= ATail->SuffixStart)
      {
        const std::vector<TVellocLineLayout::TPoint>& LOld = *ATail->Points;
        while (LTailPoint < LOld.size() && LOld[LTailPoint].Scan.Position + ATail->Delta < LEnd)
          ++LTailPoint;
        if (LTailPoint < LOld.size() && LOld[LTailPoint].Scan.Position + ATail->Delta == LEnd)
        {
          LScan = LHighlighter->ScanPoint(LSegmentRead);
          if (LScan.SameState(LOld[LTailPoint].Scan))
            LMeet = &LOld[LTailPoint];
        }
      }
      if (LPointHere)
        LScan = LHighlighter->ScanPoint(LSegmentRead);
      else if (LMeet)
        LPointHere = true;
      LHighlighter->Next();
      if (LPointHere)
        LSegmentRead = LHighlighter->ReadTo();
      else
        LSegmentRead = std::max(LSegmentRead, LHighlighter->ReadTo());
    }
    else
    {
      // The scanner stopped early (it ends a line at a NUL character): each
      // character of the rest is measured on its own.
      if (ASource.Style)
        LTokenStyle = *ASource.Style;
      LTokenLength = 1;
      while (LPosition + LTokenLength < LLength && !IsClusterBoundary(LText, LLength, LPosition + LTokenLength))
        ++LTokenLength;
    }
    if (!LHaveStyle || LTokenStyle != LStyle)
    {
      LHelper.FontStock()->SetStyle(LTokenStyle);
      LStyle = LTokenStyle;
      LHaveStyle = true;
    }
    const QChar* LToken = LText + LPosition;
    const int32_t LTokenColumn = LColumn;
    if (LRightToLeft && AStops.back().Char == LPosition)
      AStops.Last().RightToLeft = true;
    // Text measured by its extent is laid out once; its inner stops come
    // from the layout instead of measuring every prefix again.
    // The minimap sets printable text on its cell grid.
    const int32_t LTokenWidth = TokenWidth(LHelper, LToken, LTokenLength, LTokenColumn, LMinimap, LRightToLeft);
    std::unique_ptr<QTextLayout> LLayout;
    if (!LMinimap && !LRightToLeft && LTokenLength > 1 && TokenMeasuredByExtent(LHelper, LToken, LTokenLength))
    {
      LLayout = std::make_unique<QTextLayout>(QString(LToken, LTokenLength), LHelper.StockBitmap().Font());
      LLayout->beginLayout();
      LLayout->createLine();
      LLayout->endLayout();
    }
    int32_t LPrevious = LX;
    for (int32_t k = 1; k <= LTokenLength; ++k)
    {
      LColumn += LToken[k - 1] == u'\t' ? TabColumns(LColumn) : 1;
      const int32_t LIndex = LPosition + k;
      if (k < LTokenLength && !IsClusterBoundary(LText, LLength, LIndex))
        continue;
      if (k == LTokenLength && LIndex < LLength && !IsClusterBoundary(LText, LLength, LIndex))
        continue;
      int32_t LStopX;
      if (k == LTokenLength)
        LStopX = LX + LTokenWidth;
      else if (LLayout)
        LStopX = std::clamp(LX + int32_t(qRound(LLayout->lineAt(0).cursorToX(k))), LPrevious, LX + LTokenWidth);
      else
        LStopX = LX + TokenWidth(LHelper, LToken, k, LTokenColumn, LMinimap, LRightToLeft);
      LPrevious = LStopX;
      AStops.push_back({LIndex, LColumn, LStopX, k == LTokenLength, LRightToLeft && k < LTokenLength});
      if (LPointHere && k == LTokenLength)
      {
        LRecord->push_back({LScan, AStops.size() - 1});
        LLastPoint = LIndex;
        LPointHere = false;
        if (LMeet && MeetsLayoutTail(*ATail, *LMeet, AStops.Last()))
          return;
      }
      // Long lines are measured only as far as asked.
      const TVellocLayoutStop LStop = AStops.back();
      if (!LRightToLeft && (LStop.Char >= ALimit.Char || LStop.Column > ALimit.Column || LStop.X > ALimit.X))
        return;
    }
    // A point without its stop keeps the reads it was to begin after.
    if (LPointHere)
      LSegmentRead = std::max(LSegmentRead, LScan.ReadTo);
    LX += LTokenWidth;
    LPosition += LTokenLength;
  }
}

bool TCustomVelloc::MeetsLayoutTail(TVellocLayoutTail& ATail, const TVellocLineLayout::TPoint& AMeet,
                                    TVellocLayoutStop& AHere) const
{
  const TVellocLayoutStop LThere = (*ATail.Stops)[AMeet.Stop];
  const int32_t LColumns = AHere.Column - LThere.Column;
  // Tabs on the columns' grid are as wide only a whole tab further on.
  if (ATail.TabStops && (FLayoutTabWidth <= 0 || LColumns % FLayoutTabWidth != 0))
    return false;
  // The token after it marks it as it did.
  AHere.RightToLeft = LThere.RightToLeft;
  ATail.Met = size_t(&AMeet - ATail.Points->data());
  ATail.Columns = LColumns;
  ATail.X = AHere.X - LThere.X;
  return true;
}

void TCustomVelloc::SpliceLayoutTail(TVellocLineLayout& ALayout, const TVellocLayoutTail& ATail, size_t AResume,
                                     size_t AFrom)
{
  TVellocLayoutStops& LStops = ALayout.Stops;
  std::vector<TVellocLineLayout::TPoint>& LPoints = ALayout.Points;
  const auto LNewPoints = [&](size_t AStopShift)
  {
    for (size_t i = 1; i < FTailPoints.size(); ++i)
    {
      TVellocLineLayout::TPoint LPoint = FTailPoints[i];
      LPoint.Stop += AStopShift;
      LPoints.push_back(LPoint);
    }
  };
  LStops.Set(AFrom, FTailStops[0]);
  if (ATail.Met == SIZE_MAX)
  {
    // Not as far as the old ones: the new stops end the layout.
    LStops.resize(AFrom + 1);
    for (size_t i = 1; i < FTailStops.size(); ++i)
      LStops.push_back(FTailStops[i]);
    LPoints.resize(AResume);
    LNewPoints(AFrom);
    return;
  }
  // The old stops from the one after AFrom to the meeting one give way to
  // the new ones; those behind move, behind the gap.
  const size_t LMetStop = LPoints[ATail.Met].Stop;
  const size_t LOld = LMetStop - AFrom;
  const size_t LNew = FTailStops.size() - 1;
  LStops.Splice(AFrom + 1, LMetStop + 1, FTailStops.data() + 1, LNew, ATail.Delta, ATail.Columns, ATail.X);
  const ptrdiff_t LShift = ptrdiff_t(LNew) - ptrdiff_t(LOld);
  std::vector<TVellocLineLayout::TPoint> LBehind(LPoints.begin() + ptrdiff_t(ATail.Met) + 1, LPoints.end());
  LPoints.resize(AResume);
  LNewPoints(AFrom);
  for (TVellocLineLayout::TPoint LPoint : LBehind)
  {
    LPoint.Scan.Position += ATail.Delta;
    if (LPoint.Scan.ReadTo >= 0)
      LPoint.Scan.ReadTo += ATail.Delta;
    LPoint.Stop = size_t(ptrdiff_t(LPoint.Stop) + LShift);
    LPoints.push_back(LPoint);
  }
}

bool TCustomVelloc::TokenMeasuredByExtent(const TVellocPaintHelper& AHelper, const QChar* AToken, int32_t ALength) const
{
  const char16_t C = AToken[0].unicode();
  if (C <= 0x20 || C == 0x200B)
    return false;
  if (!AHelper.FixedSizeFont())
    return true;
  if (C < 0x100)
    return false;
  for (int32_t i = 0; i < ALength; ++i)
    if (AToken[i].unicode() > 0x100)
      return true;
  return false;
}

int32_t TCustomVelloc::ShownNameWidth(const TVellocPaintHelper& AHelper, char16_t AChar, int32_t ALength,
                                      bool AMinimap) const
{
  const QString LName = ControlCharacterName(QChar(AChar));
  int32_t LWidth;
  if ((AHelper.FixedSizeFont() && AChar < 0x100) || AMinimap)
    LWidth = int32_t(LName.size()) * AHelper.FontStock()->CharWidth();
  else
    LWidth = AHelper.StockBitmap().TextWidth(LName);
  return (LWidth + 3) * ALength;
}

int32_t TCustomVelloc::GetTokenWidth(const QChar* AToken, int32_t ALength, int32_t AColumn, bool AMinimap,
                                     bool ARightToLeft) const
{
  return TokenWidth(*FPaintHelper, AToken, ALength, AColumn, AMinimap, ARightToLeft);
}

int32_t TCustomVelloc::TokenWidth(const TVellocPaintHelper& AHelper, const QChar* AToken, int32_t ALength,
                                  int32_t AColumn, bool AMinimap, bool ARightToLeft) const
{
  if (!AToken || ALength <= 0)
    return 0;
  const char16_t C = AToken[0].unicode();
  const int32_t LStockCharWidth = AHelper.FontStock()->CharWidth();
  const auto LMeasured = [&]() -> int32_t
  {
    bool LWide = false;
    for (int32_t i = 0; i < ALength && !LWide; ++i)
      LWide = AToken[i].unicode() > 0x100;
    if (!LWide)
      return ALength * LStockCharWidth;
    return AHelper.StockBitmap().TextWidth(QString(AToken, ALength));
  };
  if (ARightToLeft)
    return LMeasured();
  // Before the printable characters: a zero-width space shows as a name.
  if (C == 0x200B)
    return FOptions.Contains(TVellocOption::eoShowZeroWidthSpaces) ? ShownNameWidth(AHelper, C, ALength, AMinimap) : 0;
  // A 0x1A byte of the file is drawn like a control character.
  if (C == 0xF81A)
    return FOptions.Contains(TVellocOption::eoShowControlCharacters) ? ShownNameWidth(AHelper, C, ALength, AMinimap)
                                                                     : 0;
  if (C > 0x20)
  {
    if ((AHelper.FixedSizeFont() && C < 0x100) || AMinimap)
      return ALength * LStockCharWidth;
    if (AHelper.FixedSizeFont())
      return LMeasured();
    return AHelper.StockBitmap().TextWidth(QString(AToken, ALength));
  }
  const int32_t LCharWidth = AHelper.CharWidth();
  switch (C)
  {
  case u'\t':
  {
    return TabColumns(AColumn) * LCharWidth + (ALength - 1) * LCharWidth * FLayoutTabWidth;
  }
  case 0x1A:
    return FOptions.Contains(TVellocOption::eoShowNullCharacters) ? ShownNameWidth(AHelper, C, ALength, AMinimap) : 0;
  case u' ': return ALength * LCharWidth;
  default:
    if (FOptions.Contains(TVellocOption::eoShowControlCharacters) && !ControlCharacterName(QChar(C)).isEmpty())
      return ShownNameWidth(AHelper, C, ALength, AMinimap);
    return 0;
  }
}

// ---- Rows and lines ----

int32_t TCustomVelloc::GetViewTextLineNumber(int32_t ARow)
{
  if (FLineNumbers.ResetCache)
    CreateLineNumbersCache(false);
  if (ARow >= 1 && ARow <= FLineNumbers.Count && size_t(ARow) < FLineNumbers.Cache.size())
    return FLineNumbers.Cache[size_t(ARow)];
  return ARow;
}

int32_t TCustomVelloc::GetViewLineNumber(int32_t ALine)
{
  const auto& LCache = FLineNumbers.Cache;
  if (FLineNumbers.ResetCache)
    CreateLineNumbersCache(false);
  else if ((LCache.size() <= 1 || LCache.back() < ALine) && FLineNumbersLineCount != FLines->Count())
    CreateLineNumbersCache(true); // the map lags behind the store
  if (LCache.size() <= 1)
    return ALine;
  const auto LFound = std::lower_bound(LCache.begin() + 1, LCache.end(), ALine);
  if (LFound == LCache.end() || *LFound != ALine)
    return ALine; // hidden, or not in the map
  return int32_t(LFound - LCache.begin());
}

int32_t TCustomVelloc::GetRowFromY(int32_t Y)
{
  int32_t LOffset = Y;
  if (FRuler->Visible() && !FSimpleMode)
    LOffset -= FRuler->Height();
  const int32_t LLineHeight = LineHeight();
  LOffset = LLineHeight > 0 ? LOffset / LLineHeight : 0;
  return std::max(std::min(FLineNumbers.TopLine + LOffset, FLineNumbers.Count), 1);
}

bool TCustomVelloc::HasWrapTables(int32_t ARow) const
{
  return WordWrapActive() && ARow >= 1 && size_t(ARow) < FWordWrapLine.Length.size() &&
         size_t(ARow) < FLineNumbers.Cache.size();
}

TCustomVelloc::TVellocRowSpan TCustomVelloc::GetRowSpan(int32_t ARow, int32_t ALineLength)
{
  TVellocRowSpan LSpan;
  LSpan.Line = GetViewTextLineNumber(ARow);
  LSpan.Length = ALineLength;
  if (!HasWrapTables(ARow))
    return LSpan;
  for (int32_t r = ARow - 1; r >= 1 && FLineNumbers.Cache[size_t(r)] == LSpan.Line; --r)
  {
    LSpan.FirstChar += FWordWrapLine.Length[size_t(r)];
    LSpan.FirstColumn += FWordWrapLine.ViewLength[size_t(r)];
  }
  LSpan.FirstChar = std::min(LSpan.FirstChar, ALineLength);
  LSpan.Length = std::min(FWordWrapLine.Length[size_t(ARow)], ALineLength - LSpan.FirstChar);
  return LSpan;
}

QString TCustomVelloc::RowLineText(int32_t ALine, const QString* ALineText) const
{
  if (ALineText)
    return *ALineText;
  if (ALine >= 1 && ALine <= FLines->Count())
    return FLines->GetTextLines(ALine - 1);
  return QString();
}

// ---- Text and view positions ----

qsizetype TCustomVelloc::FirstTab(const QString& AText, qsizetype ABefore) const
{
  // A key converts the caret's place back and forth several times: a long
  // line is searched once.
  constexpr qsizetype CLongLine = 8192;
  if (AText.size() < CLongLine)
    return QStringView(AText).left(ABefore).indexOf(u'\t');
  if (!SameCharacters(FFirstTab.Text, AText))
  {
    // After a change of the line only the changed text is searched.
    const QString& LOld = FFirstTab.Text;
    qsizetype LAt = -1;
    if (LOld.size() >= CLongLine)
    {
      const TVellocCommonEnds LEnds = TVellocCommonEndsMemo::Of(LOld, AText);
      const qsizetype LOldAt = FFirstTab.At;
      const qsizetype LSuffixStart = AText.size() - LEnds.Suffix;
      if (LOldAt >= 0 && LOldAt < LEnds.Prefix)
        LAt = LOldAt;
      else if (const qsizetype LIn =
                   QStringView(AText).sliced(LEnds.Prefix, LSuffixStart - LEnds.Prefix).indexOf(u'\t');
               LIn >= 0)
        LAt = LEnds.Prefix + LIn;
      else if (LOldAt >= LOld.size() - LEnds.Suffix)
        LAt = LOldAt + AText.size() - LOld.size();
      else if (LOldAt >= 0)
        LAt = AText.indexOf(u'\t', LSuffixStart);
    }
    else
      LAt = AText.indexOf(u'\t');
    FFirstTab.Text = AText;
    FFirstTab.At = LAt;
  }
  return FFirstTab.At < ABefore ? FFirstTab.At : -1;
}

qsizetype TCustomVelloc::LastTab(const QString& AText) const
{
  if (SameCharacters(FLastTab.Text, AText))
    return FLastTab.At;
  // A key in a long line asks after every change: only the changed text is
  // searched.
  const QString& LOld = FLastTab.Text;
  qsizetype LAt = -1;
  if (!LOld.isNull())
  {
    const TVellocCommonEnds LEnds = TVellocCommonEndsMemo::Of(LOld, AText);
    const qsizetype LOldAt = FLastTab.At;
    const qsizetype LSuffixStart = AText.size() - LEnds.Suffix;
    if (LOldAt >= LOld.size() - LEnds.Suffix)
      LAt = LOldAt + AText.size() - LOld.size();
    else if (const qsizetype LIn =
                 QStringView(AText).sliced(LEnds.Prefix, LSuffixStart - LEnds.Prefix).lastIndexOf(u'\t');
             LIn >= 0)
      LAt = LEnds.Prefix + LIn;
    else if (LOldAt < LEnds.Prefix)
      LAt = LOldAt;
    else
      LAt = QStringView(AText).first(LEnds.Prefix).lastIndexOf(u'\t');
  }
  else
    LAt = AText.lastIndexOf(u'\t');
  FLastTab.Text = AText;
  FLastTab.At = LAt;
  return LAt;
}

TVellocViewPosition TCustomVelloc::TextToViewPosition(const TVellocTextPosition& ATextPosition)
{
  TVellocViewPosition LResult;
  LResult.Row = GetViewLineNumber(ATextPosition.Line + 1);
  const QString LText = RowLineText(ATextPosition.Line + 1, nullptr);
  const int32_t LLength = int32_t(LText.size());
  const int32_t LChars = std::max(ATextPosition.Char - 1, 0);
  // Up to the first tab a character is a column.
  const int32_t LBefore = std::min(LChars, LLength);
  const qsizetype LTab = FirstTab(LText, LBefore);
  int32_t LColumn = LTab < 0 ? LBefore : int32_t(LTab);
  for (int32_t i = LColumn; i < LBefore; ++i)
    LColumn += LText[i] == u'\t' ? TabColumns(LColumn) : 1;
  if (LChars > LLength)
    LColumn += LChars - LLength;
  LResult.Column = LColumn + 1;
  if (HasWrapTables(LResult.Row) && FLineNumbers.Cache[size_t(LResult.Row)] == ATextPosition.Line + 1)
  {
    const auto& LCache = FLineNumbers.Cache;
    // Past the end of a row the caret stands at the start of the next one.
    while (size_t(LResult.Row) + 1 < LCache.size() && LCache[size_t(LResult.Row) + 1] == ATextPosition.Line + 1 &&
           LResult.Column > FWordWrapLine.ViewLength[size_t(LResult.Row)])
    {
      LResult.Column -= FWordWrapLine.ViewLength[size_t(LResult.Row)];
      ++LResult.Row;
    }
  }
  return LResult;
}

TVellocTextPosition TCustomVelloc::ViewToTextPosition(const TVellocViewPosition& AViewPosition)
{
  TVellocTextPosition LResult;
  const int32_t LLine = GetViewTextLineNumber(AViewPosition.Row);
  LResult.Line = LLine - 1;
  const QString LText = RowLineText(LLine, nullptr);
  const int32_t LLength = int32_t(LText.size());
  int32_t LTarget = std::max(AViewPosition.Column, 1);
  if (HasWrapTables(AViewPosition.Row))
  {
    for (int32_t r = AViewPosition.Row - 1; r >= 1 && FLineNumbers.Cache[size_t(r)] == LLine; --r)
      LTarget += FWordWrapLine.ViewLength[size_t(r)];
    // A line has at least a column a character: only a target past its
    // length needs the line's columns counted.
    if (LTarget > LLength + 1)
    {
      const qsizetype LTab = FirstTab(LText, LLength);
      int32_t LExpanded = LTab < 0 ? LLength : int32_t(LTab);
      for (int32_t i = LExpanded; i < LLength; ++i)
        LExpanded += LText[i] == u'\t' ? TabColumns(LExpanded) : 1;
      LTarget = std::min(LTarget, LExpanded + 1);
    }
  }
  // Up to the first tab a character is a column; the tab is looked for only
  // as far as the target.
  const int32_t LBefore = std::clamp(LTarget - 1, 0, LLength);
  const qsizetype LFirstTab = FirstTab(LText, LBefore);
  int32_t i = LFirstTab < 0 ? LBefore : int32_t(LFirstTab);
  int32_t LColumn = 1 + i;
  while (i < LLength && LColumn < LTarget)
  {
    LColumn += LText[i] == u'\t' ? TabColumns(LColumn - 1) : 1;
    ++i;
  }
  // Never between a character and its marks, nor inside a surrogate pair.
  while (i < LLength && !IsClusterBoundary(LText.constData(), LLength, i))
    ++i;
  LResult.Char = i + 1;
  if (i == LLength && LColumn < LTarget)
    LResult.Char += LTarget - LColumn;
  return LResult;
}

int32_t TCustomVelloc::GetCompareLineNumberOffsetCache(int32_t ALine) const
{
  if (!FLeftMargin->LineNumbers()->Options().Contains(TVellocLeftMarginLineNumberOption::lnoCompareMode))
    return 0;
  if (ALine > 0 && size_t(ALine) < FCompareLineNumberOffsetCache.size())
    return FCompareLineNumberOffsetCache[size_t(ALine)];
  return 0;
}

// ---- Pixels ----

namespace
{

// The stops of the row [AFirst, ALast], found by their character index.
size_t StopAt(const TVellocLayoutStops& AStops, int32_t AChar)
{
  const auto LFound = std::lower_bound(AStops.begin(), AStops.end(), AChar,
                                       [](const TCustomVelloc::TVellocLayoutStop& AStop, int32_t AValue)
                                       { return AStop.Char < AValue; });
  return LFound == AStops.end() ? AStops.size() - 1 : size_t(LFound - AStops.begin());
}

// The token that holds stop AIndex: its first stop and its end stop.
void TokenOfStop(const TVellocLayoutStops& AStops, size_t AIndex, size_t& AStart, size_t& AEnd)
{
  AStart = AIndex;
  while (AStart > 0 && !AStops[AStart].Break)
    --AStart;
  AEnd = AIndex + 1;
  while (AEnd + 1 < AStops.size() && !AStops[AEnd].Break)
    ++AEnd;
  AEnd = std::min(AEnd, AStops.size() - 1);
}

// Where the caret before stop AIndex is drawn, from the line's start: a
// right-to-left token is read from its right edge.
int32_t StopPixel(const TVellocLayoutStops& AStops, size_t AIndex)
{
  if (!AStops[AIndex].RightToLeft || AIndex + 1 >= AStops.size())
    return AStops[AIndex].X;
  size_t LStart, LEnd;
  TokenOfStop(AStops, AIndex, LStart, LEnd);
  return AStops[LStart].X + AStops[LEnd].X - AStops[AIndex].X;
}

} // namespace

QPoint TCustomVelloc::ViewPositionToPixels(const TVellocViewPosition& AViewPosition, const QString* ALineText)
{
  const int32_t LCharWidth = CharWidth();
  int32_t Y = (AViewPosition.Row - FLineNumbers.TopLine) * LineHeight();
  if (FSimpleMode)
  {
    int32_t X = (AViewPosition.Column - 1) * LCharWidth + FLeftMarginWidth;
    const int32_t LScroll = FScrollHelper.HorizontalPosition;
    if (LScroll != 0 && LCharWidth > 0)
      X = X + LScroll % LCharWidth - LScroll;
    return QPoint(X, Y);
  }
  if (FRuler->Visible())
    Y += FRuler->Height();

  const int32_t LLine = GetViewTextLineNumber(AViewPosition.Row);
  const QString LText = RowLineText(LLine, ALineText);
  const TVellocRowSpan LSpan = GetRowSpan(AViewPosition.Row, int32_t(LText.size()));
  const int32_t LColumn = std::max(AViewPosition.Column, 1) - 1; // columns from the row's start
  TVellocMeasureLimit LLimit;
  LLimit.Char = LSpan.FirstChar + LSpan.Length;
  LLimit.Column = LSpan.FirstColumn + LColumn;
  RefreshLayoutKey();
  const TVellocLayoutStops& LStops = LineLayout(LLine - 1, LText, LLimit).Stops;
  const size_t LFirst = StopAt(LStops, LSpan.FirstChar);
  const size_t LLast = StopAt(LStops, LSpan.FirstChar + LSpan.Length);
  const int32_t LRowX = LStops[LFirst].X;

  // The last stop of the row at or before the column: columns go up stop by stop.
  const auto LAfter = std::upper_bound(
      LStops.begin() + ptrdiff_t(LFirst) + 1, LStops.begin() + ptrdiff_t(LLast) + 1, LSpan.FirstColumn + LColumn,
      [](int32_t AValue, const TVellocLayoutStop& AStop) { return AValue < AStop.Column; });
  const size_t k = size_t(LAfter - LStops.begin()) - 1;
  int32_t LWidth = StopPixel(LStops, k) - LRowX;
  const int32_t LInside = LColumn - (LStops[k].Column - LSpan.FirstColumn);
  if (LInside > 0 && (k == LLast || LText[LStops[k].Char] == u'\t'))
    LWidth += LInside * LCharWidth; // past the end, or inside a tab
  return QPoint(FLeftMarginWidth + LWidth - FScrollHelper.HorizontalPosition, Y);
}

TVellocViewPosition TCustomVelloc::PixelAndRowToViewPosition(int32_t X, int32_t ARow, const QString* ALineText)
{
  TVellocViewPosition LResult;
  LResult.Column = 1;
  LResult.Row = ARow;
  const int32_t LScroll = FScrollHelper.HorizontalPosition;
  if (LScroll == 0 && X < FLeftMarginWidth)
    return LResult;
  const int32_t LCharWidth = CharWidth();
  const int32_t D = X + LScroll + LCharWidth / 2 - FLeftMarginWidth;
  if (FSimpleMode)
  {
    if (LCharWidth > 0)
      LResult.Column = std::max((D + 1) / LCharWidth + 1, 1);
    return LResult;
  }

  const int32_t LLine = GetViewTextLineNumber(ARow);
  const QString LText = RowLineText(LLine, ALineText);
  const TVellocRowSpan LSpan = GetRowSpan(ARow, int32_t(LText.size()));
  TVellocMeasureLimit LLimit;
  LLimit.Char = LSpan.FirstChar + LSpan.Length;
  if (LSpan.FirstChar == 0)
    LLimit.X = std::max(D + 1, 0);
  RefreshLayoutKey();
  const TVellocLayoutStops& LStops = LineLayout(LLine - 1, LText, LLimit).Stops;
  const size_t LFirst = StopAt(LStops, LSpan.FirstChar);
  const size_t LLast = StopAt(LStops, LSpan.FirstChar + LSpan.Length);
  const int32_t LRowX = LStops[LFirst].X;
  const int32_t LTarget = D + 1;

  size_t LTokenStart = LFirst;
  while (LTokenStart < LLast)
  {
    size_t LTokenEnd = LTokenStart + 1;
    while (LTokenEnd < LLast && !LStops[LTokenEnd].Break)
      ++LTokenEnd;
    const int32_t LEndX = LStops[LTokenEnd].X - LRowX;
    if (LTarget < LEndX)
    {
      size_t LHit = LTokenStart;
      if (LStops[LTokenStart].RightToLeft)
      {
        // The stop drawn nearest to the point.
        const int32_t LPoint = LTarget - LCharWidth / 2 - 1;
        int32_t LBest = INT32_MAX;
        for (size_t k = LTokenStart; k < LTokenEnd; ++k)
        {
          const int32_t LDistance = std::abs(StopPixel(LStops, k) - LRowX - LPoint);
          if (LDistance < LBest)
          {
            LBest = LDistance;
            LHit = k;
          }
        }
      }
      else
      {
        while (LHit + 1 < LTokenEnd && LStops[LHit + 1].X - LRowX <= LTarget)
          ++LHit;
        if (LText[LStops[LHit].Char] == u'\t' && LCharWidth > 0)
        {
          // A tab is crossed column by column.
          const int32_t LColumns = LStops[LHit + 1].Column - LStops[LHit].Column;
          const int32_t LInside = (LTarget - (LStops[LHit].X - LRowX)) / LCharWidth;
          // A point far left of a scrolled view stays on the tab's first column.
          LResult.Column = LStops[LHit].Column - LSpan.FirstColumn + 1 + std::clamp(LInside, 0, LColumns - 1);
          return LResult;
        }
      }
      LResult.Column = LStops[LHit].Column - LSpan.FirstColumn + 1;
      return LResult;
    }
    LTokenStart = LTokenEnd;
  }
  // Past the end of the row.
  LResult.Column = LStops[LLast].Column - LSpan.FirstColumn + 1;
  if (!HasWrapTables(ARow) && LCharWidth > 0)
  {
    const int32_t LBeyond = X + LScroll - FLeftMarginWidth - (LStops[LLast].X - LRowX);
    if (LBeyond > 0)
      LResult.Column += LBeyond / LCharWidth;
  }
  return LResult;
}

TVellocViewPosition TCustomVelloc::PixelsToViewPosition(int32_t X, int32_t Y)
{
  return PixelAndRowToViewPosition(X, GetRowFromY(Y));
}

TVellocTextPosition TCustomVelloc::PixelsToTextPosition(int32_t X, int32_t Y)
{
  TVellocViewPosition LPosition = PixelsToViewPosition(X, Y);
  LPosition.Row = std::clamp(LPosition.Row, 1, std::max(FLineNumbers.Count, 1));
  if (HasWrapTables(LPosition.Row) && FWordWrapLine.ViewLength[size_t(LPosition.Row)] != 0)
    LPosition.Column = std::clamp(LPosition.Column, 1, FWordWrapLine.ViewLength[size_t(LPosition.Row)] + 1);
  return ViewToTextPosition(LPosition);
}

int32_t TCustomVelloc::CharWidth() const
{
  return FPaintHelper->CharWidth();
}

int32_t TCustomVelloc::LineHeight() const
{
  return FPaintHelper->CharHeight() + FLineSpacing;
}

// ---- Layout widths ----

int32_t TCustomVelloc::GetLeftMarginWidth() const
{
  int32_t LWidth = FLeftMargin->GetWidth();
  if (!FSimpleMode)
    LWidth += FCodeFolding->GetWidth();
  if (FMinimap->Align() == TVellocMinimapAlign::maLeft)
    LWidth += FMinimap->GetWidth();
  if (FSearch->Map()->Align() == TVellocSearchMapAlign::saLeft)
    LWidth += FSearch->Map()->GetWidth();
  return LWidth;
}

int32_t TCustomVelloc::CalculatePageWidth() const
{
  const int32_t LWidth = ClientWidth() - FLeftMargin->GetWidth() - FCodeFolding->GetWidth() - FMinimap->GetWidth() -
                         FSearch->Map()->GetWidth() - 2;
  return std::max(LWidth, 0);
}

int32_t TCustomVelloc::GetHorizontalScrollMax()
{
  const int64_t LPageWidth = FScrollHelper.PageWidth;
  int64_t LMax = std::max(LPageWidth, int64_t(FLines->GetLengthOfLongestLine()) * CharWidth());
  if (FScroll->Options().Contains(TVellocScrollOption::soPastEndOfLine))
    LMax += LPageWidth;
  // Pixel extents of very long lines do not fit 32 bits.
  return int32_t(std::min<int64_t>(LMax, INT32_MAX));
}

int32_t TCustomVelloc::GetWordWrapWidth() const
{
  switch (FWordWrap->Width())
  {
  case TVellocWordWrapWidth::wwwPage: return FScrollHelper.PageWidth;
  case TVellocWordWrapWidth::wwwRightMargin: return FRightMargin->Position() * CharWidth();
  }
  return 0;
}

void TCustomVelloc::AdjustForMinimapAndSearchMap(QRect& ARect) const
{
  const int32_t LClientWidth = ClientWidth();
  if (FMinimap->Align() == TVellocMinimapAlign::maRight)
    ARect.setRight(LClientWidth - FMinimap->GetWidth() - 1);
  else
    ARect.setLeft(FMinimap->GetWidth());
  if (FSearch->Map()->Align() == TVellocSearchMapAlign::saRight)
    ARect.setRight(ARect.right() - FSearch->Map()->GetWidth());
  else
    ARect.setLeft(ARect.left() + FSearch->Map()->GetWidth());
}

int32_t TCustomVelloc::GetVisibleChars(int32_t ARow, const QString* ALineText)
{
  if (WordWrapActive() && FWordWrap->Width() == TVellocWordWrapWidth::wwwRightMargin)
    return FRightMargin->Position();
  QRect LRect = ClientRect();
  AdjustForMinimapAndSearchMap(LRect);
  return PixelAndRowToViewPosition(LRect.right() + 1, ARow, ALineText).Column;
}

// ---- Mouse scrolling ----

int32_t TCustomVelloc::GetMouseScrollCursorIndex() const
{
  return MouseScrollCursorIndexAt(viewport()->mapFromGlobal(QCursor::pos()));
}

int32_t TCustomVelloc::MouseScrollCursorIndexAt(const QPoint& P) const
{
  const QPoint S = FMouse.ScrollingPoint;
  const int32_t LWidth = FScroll->Indicator()->Width();
  const int32_t LHeight = FScroll->Indicator()->Height();
  // Columns left, middle, right; rows above, level, below.
  const int LColumn = P.x() < S.x() - LWidth ? 0 : P.x() <= S.x() + 4 ? 1 : 2;
  const int LRow = P.y() < S.y() - LHeight ? 0 : P.y() <= S.y() + 4 ? 1 : 2;
  static constexpr int32_t CIndex[3][3] = {{7, 0, 1}, {6, 0, 2}, {5, 4, 3}};
  return CIndex[LRow][LColumn];
}

void TCustomVelloc::ComputeScrollDelta(const QPoint& APoint)
{
  const int32_t LCharWidth = std::max(CharWidth(), 1);
  const int32_t LLineHeight = std::max(LineHeight(), 1);
  QPoint& LDelta = FScrollHelper.Delta;
  if (FMouse.IsScrolling)
  {
    LDelta = QPoint(0, 0);
    if (ClientRect().contains(APoint))
    {
      const int32_t i = MouseScrollCursorIndexAt(APoint);
      const QPoint S = FMouse.ScrollingPoint;
      if (i >= 1 && i <= 3)
        LDelta.setX((APoint.x() - S.x()) / LCharWidth + 1);
      else if (i >= 5 && i <= 7)
        LDelta.setX((APoint.x() - S.x()) / LCharWidth - 1);
      if (i != 2 && i != 6)
      {
        const int32_t c = (i == 0 || i == 1 || i == 7) ? -1 : 1;
        LDelta.setY((APoint.y() - S.y()) / LLineHeight + c);
      }
    }
    FMouse.ScrollTimer->SetEnabled(LDelta != QPoint(0, 0));
    return;
  }
  if (!IsMouseCaptured() && !FState.Flags.Contains(TVellocStateFlag::sfDragging))
  {
    FScrollHelper.Timer->SetEnabled(false);
    return;
  }
  QRect LRect(FLeftMarginWidth, 0, FScrollHelper.PageWidth + 4, LLineHeight * FLineNumbers.VisibleCount);
  AdjustForMinimapAndSearchMap(LRect);
  if (BorderStyle() == TBorderStyle::bsNone)
    LRect.adjust(2, 2, -2, -2);
  const int32_t LRight = LRect.left() + LRect.width();
  const int32_t LBottom = LRect.top() + LRect.height();
  LDelta = QPoint(0, 0);
  if (APoint.x() < LRect.left())
    LDelta.setX((APoint.x() - LRect.left()) / LCharWidth - 1);
  else if (APoint.x() >= LRight)
    LDelta.setX((APoint.x() - LRight) / LCharWidth + 1);
  if (APoint.y() < LRect.top())
    LDelta.setY((APoint.y() - LRect.top()) / LLineHeight - 1);
  else if (APoint.y() >= LBottom)
    LDelta.setY((APoint.y() - LBottom) / LLineHeight + 1);
  FScrollHelper.Timer->SetEnabled(LDelta != QPoint(0, 0));
}

void TCustomVelloc::ScrollByMinimapPosition(int32_t Y)
{
  const int32_t M = FMinimap->VisibleLineCount();
  const int32_t R = FLineNumbers.Count - M;
  const int32_t V = std::max(M - FLineNumbers.VisibleCount, 1);
  int32_t r = Y / std::max(FMinimap->CharHeight(), 1) - FMinimapHelper.ClickOffsetY;
  if (r < 1)
    r = 0;
  int32_t LMinimapTop = std::max(int32_t(double(R) / V * r), 1);
  if (R > 0)
    LMinimapTop = std::min(LMinimapTop, R);
  FMinimap->SetTopLine(LMinimapTop);
  const int32_t LTopLine = std::max(r + LMinimapTop, 1);
  if (LTopLine == FLineNumbers.TopLine)
    return;
  SetTopLine(LTopLine);
  const int32_t LRange = std::max(std::max(FLineNumbers.Count, 1) - FLineNumbers.VisibleCount, 1);
  const int32_t LShift = std::abs(int32_t(double(M - FLineNumbers.VisibleCount) * FLineNumbers.TopLine / LRange));
  FMinimap->SetTopLine(std::max(FLineNumbers.TopLine - LShift, 1));
  viewport()->update();
}

const QCursor* TCustomVelloc::GetMouseScrollCursors(int32_t AIndex) const
{
  if (AIndex < 0 || AIndex >= int32_t(FMouse.ScrollCursors.size()))
    return nullptr;
  return &FMouse.ScrollCursors[size_t(AIndex)];
}

bool TCustomVelloc::IsMouseCaptured() const
{
  const QWidget* LGrabber = QWidget::mouseGrabber();
  // A press inside the control holds the mouse until its release.
  return LGrabber == this || LGrabber == viewport() || QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}
