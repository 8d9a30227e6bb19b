#pragma once

#include "Exception.h"

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

enum class TChangeKind : uint8_t
{
  ckNone,
  ckAdd,
  ckDelete,
  ckModify
};

// One aligned row. ckNone and ckModify consume a line of each sequence, ckAdd
// one of sequence 2, ckDelete one of sequence 1. OldIndex1/2 is the line of
// each sequence at or before the row (-1 before the first); Int1/2 its key
// (0 in a row that consumes no line of that sequence).
struct TCompareRec
{
  TChangeKind Kind = TChangeKind::ckNone;
  int32_t OldIndex1 = -1;
  int32_t OldIndex2 = -1;
  int32_t Int1 = 0;
  int32_t Int2 = 0;
};

class EDiff : public Exception
{
public:
  using Exception::Exception;
};

// Aligns two sequences of line keys (equal keys mean equal lines) with the
// linear-space O(ND) difference search and pairs deletions with additions
// into modifications.
class TDiff : public QObject
{
  Q_OBJECT

public:
  // Position and total count the progress in lines of sequence 1; returning
  // false from the handler cancels the comparison.
  using TProgressEvent = std::function<bool(QObject* ASender, int64_t APosition, int64_t ATotal)>;

  explicit TDiff(QObject* AOwner = nullptr);
  ~TDiff() override;

  // False when a comparison is already running or was cancelled (then there
  // are no rows); true with the rows in the list. The keys are copied, so the
  // caller's arrays may go away at any time.
  bool Execute(const int32_t* AInts1, const int32_t* AInts2, int32_t ALen1, int32_t ALen2);
  bool Execute(const std::vector<int32_t>& AInts1, const std::vector<int32_t>& AInts2);
  void Clear();

  int32_t Count() const { return static_cast<int32_t>(FCompareList.size()); }
  TCompareRec GetCompare(int32_t AIndex) const;
  const std::vector<TCompareRec>& Rows() const { return FCompareList; }

  // Asks a running comparison to stop; safe from any thread.
  void Cancel() { FCancelled = true; }
  bool Executing() const { return FExecuting; }

  // Past this many steps of the search in one range, the range is split at
  // the furthest point reached instead: the result stays a valid alignment,
  // though not always a minimal one. Files that differ everywhere would
  // otherwise cost time quadratic in their length. 0 means no bound.
  // The default lets files with tens of thousands of changes stay minimal.
  int32_t MaxCost() const { return FMaxCost; }
  void SetMaxCost(int32_t AValue) { FMaxCost = AValue; }
  // Whether the last comparison hit the bound.
  bool CostBoundReached() const { return FCostBoundReached; }

  TProgressEvent OnProgress;

private:
  struct TRange
  {
    int32_t Offset1, Offset2, Len1, Len2;
  };

  void PushRange(int32_t AOffset1, int32_t AOffset2, int32_t ALen1, int32_t ALen2);
  bool PopRange(TRange& ARange);
  void InitDiagonals(int32_t ALen1, int32_t ALen2);
  void CompareRange(const TRange& ARange);
  void Split(const TRange& ARange, int32_t AX, int32_t AY);
  void SplitAtFurthestPoint(const TRange& ARange, int32_t ACost);
  // A range sure to exceed the bound, compared without the lines whose key
  // the other side lacks; false (nothing done) when none or not sure.
  bool CompareWithoutUnmatchedLines(const TRange& ARange);
  void AppendChangesReporting(int32_t AOffset1, int32_t ACount, TChangeKind AKind);
  void AppendChanges(int32_t AOffset1, int32_t ACount, TChangeKind AKind);
  void AppendMatch();
  int32_t& F(int32_t AK) { return FDiagF[size_t(int64_t(AK) + FDiagBase)]; }
  int32_t& B(int32_t AK) { return FDiagB[size_t(int64_t(AK) + FDiagBase)]; }
  bool ReportProgress();
  void FreeSearchBuffers();

  std::vector<TCompareRec> FCompareList;
  std::vector<int32_t> FDiagB;
  std::vector<int32_t> FDiagF;
  int64_t FDiagBase = 0;
  std::vector<TRange> FDiffList;
  bool FExecuting = false;
  std::atomic<bool> FCancelled{false};
  std::vector<int32_t> FInts1;
  std::vector<int32_t> FInts2;
  TCompareRec FLastCompareRec;
  // Where the next pairing starts, valid while the list has this size.
  size_t FPairRunListSize = 0;
  size_t FPairRunStart = 0;
  TChangeKind FPairRunKind = TChangeKind::ckNone;
  int32_t FMaxCost = 4096;
  bool FCostBoundReached = false;
};
