#pragma once

#include "Velloc.ScanPoint.h"

#include <QFont>
#include <QString>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

// One place in a measured line where a caret may stand.
struct TVellocLayoutStop
{
  int32_t Char;     // characters before it, from 0
  int32_t Column;   // columns before it, tabs expanded
  int32_t X;        // pixels from the line's start, in reading order
  bool Break;       // a highlighter token begins here
  bool RightToLeft; // inside a right-to-left token, or at its start
};

// The index of the first stop at or after character AChar, AStops.size()
// when there is none. Stops go up by character, so on a line of characters
// that are one unit each stop k stands at character k.
inline size_t FirstStopFrom(const std::vector<TVellocLayoutStop>& AStops, int32_t AChar)
{
  if (AChar >= 0 && size_t(AChar) < AStops.size() && AStops[size_t(AChar)].Char == AChar)
    return size_t(AChar);
  size_t LLow = 0;
  size_t LHigh = AStops.size();
  while (LLow < LHigh)
  {
    const size_t LMiddle = LLow + (LHigh - LLow) / 2;
    if (AStops[LMiddle].Char < AChar)
      LLow = LMiddle + 1;
    else
      LHigh = LMiddle;
  }
  return LLow;
}

// What every line's layout depends on besides its own text and the
// highlighter state before it.
struct TVellocLayoutKey
{
  QFont Font;
  int32_t CharWidth = 0;
  bool FixedSize = false;
  int32_t TabWidth = 0;
  bool Columns = false;
  uint32_t Options = 0; // the special characters shown with a width
  const void* Highlighter = nullptr;
  uint64_t Styles = 0; // the font styles of the highlighter's attributes

  bool operator==(const TVellocLayoutKey& AOther) const = default;
};

// The layout of one line: the pixel offset of every caret stop, and the rows
// that word wrap cuts it into at one width. A long line may be laid out only
// as far as it was needed; its stops are then the first of the full line.
struct TVellocLineLayout
{
  QString Text;                // the text laid out, shared with the store
  const void* Range = nullptr; // the highlighter state before the line
  std::vector<TVellocLayoutStop> Stops;
  bool Complete = false;
  int32_t WrapWidth = -1;       // the width RowEnds were cut for; -1 none
  std::vector<int32_t> RowEnds; // the stop that ends each row
  // On a long line, where laying out may be taken up again after a change
  // behind them: the highlighter's state and the stop at a token's end.
  struct TPoint
  {
    TVellocScanPoint Scan;
    size_t Stop = 0;
  };
  std::vector<TPoint> Points;
  uint64_t Generation = 0; // the highlighter definition's the points are of
};

// What a layout lays out: a line of the text area, the same line in the
// minimap's font and measure, or the summary a collapsed range shows in
// place of its first line. Each kind is kept apart, so that one never
// pushes out another's layout of the same line.
enum class TVellocLayoutKind : uint8_t
{
  lkText,
  lkMinimap,
  lkSummary
};

// The layouts of the lines in use (the rows in view, the lines just
// measured), kept until a line, the font, the tabs, the special characters
// or the highlighter change. Line indexes are the store's, from 0.
class TVellocLineLayoutCache
{
public:
  explicit TVellocLineLayoutCache(size_t ACapacity = 4096) : FCapacity(ACapacity) {}

  // Forgets every layout of the kind when the key is another than before.
  void SetKey(const TVellocLayoutKey& AKey, TVellocLayoutKind AKind = TVellocLayoutKind::lkText);
  // The layout kept for the line, if it was made from this text and state.
  TVellocLineLayout* Find(int32_t ALine, const QString& AText, const void* ARange,
                          TVellocLayoutKind AKind = TVellocLayoutKind::lkText);
  // A place for the line's layout, emptied.
  TVellocLineLayout& Make(int32_t ALine, TVellocLayoutKind AKind = TVellocLayoutKind::lkText);
  // The layout the line had before its last change, if it was long, as the
  // line's layout again (its stops and text as they were), else null.
  TVellocLineLayout* TakePrevious(int32_t ALine, TVellocLayoutKind AKind = TVellocLayoutKind::lkText);

  void LinesInserted(int32_t AIndex, int32_t ACount);
  void LinesDeleted(int32_t AIndex, int32_t ACount);
  void LinesChanged(int32_t AFirst, int32_t ALast);
  void Clear();
  int32_t Count(TVellocLayoutKind AKind = TVellocLayoutKind::lkText) const
  {
    return int32_t(FKinds[size_t(AKind)].Lines.size());
  }

private:
  using TLines = std::unordered_map<int32_t, TVellocLineLayout>;
  struct TKind
  {
    TVellocLayoutKey Key;
    TLines Lines;
    std::vector<TLines::node_type> Spare; // put aside, storage kept
    TLines::node_type Previous;           // a long changed line's, text kept
  };
  static void Shift(TLines& ALines, int32_t AFrom, int32_t ADelta, int32_t ADropTo);
  // The changed layouts put aside at most, with their storage.
  static constexpr size_t CSpareChanged = 16;
  static void Drop(TKind& AKind, int32_t AFirst, int32_t ALast);

  size_t FCapacity;
  std::array<TKind, 3> FKinds;
};
