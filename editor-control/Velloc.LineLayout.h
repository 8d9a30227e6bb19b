#pragma once

#include "Velloc.ScanPoint.h"

#include <QFont>
#include <QString>
#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <initializer_list>
#include <iterator>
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

// The stops of a layout. A key in a long line moves every stop behind it:
// those are kept behind a gap, last first, with the move they still owe, so
// that a key moves only the stops between its place and the last key's.
class TVellocLayoutStops
{
public:
  class const_iterator
  {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TVellocLayoutStop;
    using difference_type = ptrdiff_t;
    using reference = TVellocLayoutStop;
    struct pointer
    {
      TVellocLayoutStop Stop;
      const TVellocLayoutStop* operator->() const { return &Stop; }
    };
    const_iterator() = default;
    const_iterator(const TVellocLayoutStops* AStops, size_t AIndex) : FStops(AStops), FIndex(AIndex) {}
    TVellocLayoutStop operator*() const { return (*FStops)[FIndex]; }
    pointer operator->() const { return {(*FStops)[FIndex]}; }
    TVellocLayoutStop operator[](difference_type N) const { return (*FStops)[size_t(difference_type(FIndex) + N)]; }
    const_iterator& operator++()
    {
      ++FIndex;
      return *this;
    }
    const_iterator operator++(int)
    {
      const_iterator LWas = *this;
      ++FIndex;
      return LWas;
    }
    const_iterator& operator--()
    {
      --FIndex;
      return *this;
    }
    const_iterator operator--(int)
    {
      const_iterator LWas = *this;
      --FIndex;
      return LWas;
    }
    const_iterator& operator+=(difference_type N)
    {
      FIndex = size_t(difference_type(FIndex) + N);
      return *this;
    }
    const_iterator& operator-=(difference_type N) { return *this += -N; }
    friend const_iterator operator+(const_iterator A, difference_type N) { return A += N; }
    friend const_iterator operator+(difference_type N, const_iterator A) { return A += N; }
    friend const_iterator operator-(const_iterator A, difference_type N) { return A -= N; }
    friend difference_type operator-(const const_iterator& A, const const_iterator& B)
    {
      return difference_type(A.FIndex) - difference_type(B.FIndex);
    }
    friend bool operator==(const const_iterator& A, const const_iterator& B) { return A.FIndex == B.FIndex; }
    friend auto operator<=>(const const_iterator& A, const const_iterator& B) { return A.FIndex <=> B.FIndex; }

  private:
    const TVellocLayoutStops* FStops = nullptr;
    size_t FIndex = 0;
  };

  TVellocLayoutStops() = default;
  TVellocLayoutStops(std::initializer_list<TVellocLayoutStop> AStops) : FHead(AStops) {}

  size_t size() const { return FHead.size() + FTail.size(); }
  bool empty() const { return FHead.empty() && FTail.empty(); }
  TVellocLayoutStop operator[](size_t AIndex) const
  {
    return AIndex < FHead.size() ? FHead[AIndex] : Moved(FTail[FTail.size() - 1 - (AIndex - FHead.size())]);
  }
  TVellocLayoutStop front() const { return (*this)[0]; }
  TVellocLayoutStop back() const { return FTail.empty() ? FHead.back() : Moved(FTail.front()); }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  void Set(size_t AIndex, const TVellocLayoutStop& AStop)
  {
    if (AIndex < FHead.size())
      FHead[AIndex] = AStop;
    else
      FTail[FTail.size() - 1 - (AIndex - FHead.size())] = Owed(AStop);
  }
  // The last stop, to be changed in place: the gap goes to the end.
  TVellocLayoutStop& Last()
  {
    MoveGap(size());
    return FHead.back();
  }
  void push_back(const TVellocLayoutStop& AStop)
  {
    MoveGap(size());
    FHead.push_back(AStop);
  }
  void clear()
  {
    FHead.clear();
    FTail.clear();
    FOwed = {};
  }
  void resize(size_t ASize)
  {
    if (ASize <= FHead.size())
    {
      FHead.resize(ASize);
      FTail.clear();
      FOwed = {};
      return;
    }
    MoveGap(std::min(ASize, size()));
    FTail.clear();
    FOwed = {};
    FHead.resize(ASize);
  }
  void assign(size_t ACount, const TVellocLayoutStop& AStop)
  {
    clear();
    FHead.assign(ACount, AStop);
  }
  TVellocLayoutStops& operator=(std::initializer_list<TVellocLayoutStop> AStops)
  {
    clear();
    FHead.assign(AStops);
    return *this;
  }
  size_t capacity() const { return FHead.capacity(); }
  void reserve(size_t ACapacity) { FHead.reserve(ACapacity); }
  // The storage of the stops before the gap.
  const TVellocLayoutStop* data() const { return FHead.data(); }

  // Puts AWith in place of the stops [AFrom, ATo) and moves those behind by
  // ADelta characters, AColumns columns and AX pixels: only the stops between
  // ATo and the gap are touched.
  void Splice(size_t AFrom, size_t ATo, const TVellocLayoutStop* AWith, size_t ACount, int32_t ADelta, int32_t AColumns,
              int32_t AX)
  {
    MoveGap(ATo);
    FOwed.Char += ADelta;
    FOwed.Column += AColumns;
    FOwed.X += AX;
    FHead.resize(AFrom);
    FHead.insert(FHead.end(), AWith, AWith + ACount);
  }

private:
  TVellocLayoutStop Moved(TVellocLayoutStop AStop) const
  {
    AStop.Char += FOwed.Char;
    AStop.Column += FOwed.Column;
    AStop.X += FOwed.X;
    return AStop;
  }
  TVellocLayoutStop Owed(TVellocLayoutStop AStop) const
  {
    AStop.Char -= FOwed.Char;
    AStop.Column -= FOwed.Column;
    AStop.X -= FOwed.X;
    return AStop;
  }
  // Makes the stops before AIndex those of the head.
  void MoveGap(size_t AIndex)
  {
    while (FHead.size() > AIndex)
    {
      FTail.push_back(Owed(FHead.back()));
      FHead.pop_back();
    }
    if (FHead.size() < AIndex)
    {
      const size_t LCount = AIndex - FHead.size();
      FHead.reserve(FHead.size() + FTail.size());
      for (size_t i = 0; i < LCount; ++i)
      {
        FHead.push_back(Moved(FTail.back()));
        FTail.pop_back();
      }
    }
    if (FTail.empty())
      FOwed = {};
  }

  std::vector<TVellocLayoutStop> FHead;
  std::vector<TVellocLayoutStop> FTail; // behind the gap, the last first
  struct
  {
    int32_t Char = 0;
    int32_t Column = 0;
    int32_t X = 0;
  } FOwed; // what the stops behind the gap are still to be moved by
};

// The index of the first stop at or after character AChar, AStops.size()
// when there is none. Stops go up by character, so on a line of characters
// that are one unit each stop k stands at character k.
template <typename TStops> size_t FirstStopFrom(const TStops& AStops, int32_t AChar)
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
  TVellocLayoutStops Stops;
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
