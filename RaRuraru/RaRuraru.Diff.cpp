#include "RaRuraru.Diff.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace
{

struct TExecutingGuard
{
  bool& Flag;
  explicit TExecutingGuard(bool& AFlag) : Flag(AFlag) { Flag = true; }
  ~TExecutingGuard() { Flag = false; }
};

struct TCancelled
{
};

// How far the search of a range goes before it asks whether the cost bound
// is certain to be reached, and lines are added or appended per report.
constexpr int32_t KDiscardCheckCost = 256;
constexpr int32_t KRowsPerReport = 4096;

} // namespace

TDiff::TDiff(QObject* AOwner) : QObject(AOwner) {}

TDiff::~TDiff()
{
  Clear();
}

void TDiff::Clear()
{
  FCompareList.clear();
  FCompareList.shrink_to_fit();
  FLastCompareRec = TCompareRec();
  FPairRunListSize = 0;
  FInts1 = {};
  FInts2 = {};
}

TCompareRec TDiff::GetCompare(int32_t AIndex) const
{
  if (AIndex < 0 || AIndex >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return FCompareList[size_t(AIndex)];
}

bool TDiff::Execute(const std::vector<int32_t>& AInts1, const std::vector<int32_t>& AInts2)
{
  if (AInts1.size() > size_t(std::numeric_limits<int32_t>::max() / 2) ||
      AInts2.size() > size_t(std::numeric_limits<int32_t>::max() / 2))
    throw EDiff(QStringLiteral("Too many lines to compare"));
  return Execute(AInts1.data(), AInts2.data(), int32_t(AInts1.size()), int32_t(AInts2.size()));
}

void TDiff::FreeSearchBuffers()
{
  FDiagF = {};
  FDiagB = {};
  FDiffList = {};
}

bool TDiff::Execute(const int32_t* AInts1, const int32_t* AInts2, int32_t ALen1, int32_t ALen2)
{
  if (FExecuting)
    return false;
  if (ALen1 < 0 || ALen2 < 0 || int64_t(ALen1) + ALen2 > std::numeric_limits<int32_t>::max() - 3)
    throw EDiff(QStringLiteral("Invalid line count"));
  TExecutingGuard LGuard(FExecuting);
  FCancelled = false;
  FCostBoundReached = false;
  Clear();
  FInts1.assign(AInts1, AInts1 + ALen1);
  FInts2.assign(AInts2, AInts2 + ALen2);
  FCompareList.reserve(size_t(ALen1) + size_t(ALen2));
  // Sized from the input (in InitDiagonals), so no line count overruns them.
  FDiagF.clear();
  FDiagB.clear();
  FDiffList.clear();
  try
  {
    PushRange(0, 0, ALen1, ALen2);
    TRange LRange;
    for (uint32_t LRanges = 1; PopRange(LRange); ++LRanges)
    {
      if (LRanges % 4096 == 0 && !ReportProgress())
        throw TCancelled();
      CompareRange(LRange);
    }
  }
  catch (const TCancelled&)
  {
    FreeSearchBuffers();
    Clear();
    return false;
  }
  catch (...)
  {
    FreeSearchBuffers();
    Clear();
    throw;
  }
  FreeSearchBuffers();

  for (TCompareRec& LRec : FCompareList)
    if (LRec.Kind == TChangeKind::ckModify && LRec.Int1 == LRec.Int2)
      LRec.Kind = TChangeKind::ckNone;
  const int32_t LLast = FLastCompareRec.OldIndex1;
  AppendChanges(LLast, ALen1 - LLast - 1, TChangeKind::ckNone);
  // Pairing moves the later index into the first row of a run; the rows after
  // it must still name the line at or before them.
  int32_t LIndex1 = -1, LIndex2 = -1;
  for (TCompareRec& LRec : FCompareList)
  {
    if (LRec.Kind == TChangeKind::ckDelete)
      LRec.OldIndex2 = LIndex2;
    else if (LRec.Kind == TChangeKind::ckAdd)
      LRec.OldIndex1 = LIndex1;
    LIndex1 = LRec.OldIndex1;
    LIndex2 = LRec.OldIndex2;
  }
  if (OnProgress)
    OnProgress(this, ALen1, ALen1);
  return true;
}

void TDiff::PushRange(int32_t AOffset1, int32_t AOffset2, int32_t ALen1, int32_t ALen2)
{
  FDiffList.push_back(TRange{AOffset1, AOffset2, ALen1, ALen2});
}

bool TDiff::PopRange(TRange& ARange)
{
  if (FDiffList.empty())
    return false;
  ARange = FDiffList.back();
  FDiffList.pop_back();
  return true;
}

void TDiff::InitDiagonals(int32_t ALen1, int32_t ALen2)
{
  // Diagonals -(D + 1) to D + 1 for every cost D the range can need.
  FDiagBase = (int64_t(ALen1) + ALen2) / 2 + 2;
  const size_t LCount = size_t(2 * FDiagBase + 1);
  if (FDiagF.size() < LCount)
  {
    FDiagF.resize(LCount);
    FDiagB.resize(LCount);
  }
  F(1) = 0;
  B(1) = 0;
}

bool TDiff::ReportProgress()
{
  if (FCancelled)
    return false;
  if (OnProgress && !OnProgress(this, FLastCompareRec.OldIndex1 + 1, int64_t(FInts1.size())))
    FCancelled = true;
  return !FCancelled;
}

void TDiff::CompareRange(const TRange& ARange)
{
  TRange R = ARange;
  while (R.Len1 > 0 && R.Len2 > 0 && FInts1[size_t(R.Offset1)] == FInts2[size_t(R.Offset2)])
  {
    ++R.Offset1;
    ++R.Offset2;
    --R.Len1;
    --R.Len2;
  }
  while (R.Len1 > 0 && R.Len2 > 0 && FInts1[size_t(R.Offset1 + R.Len1 - 1)] == FInts2[size_t(R.Offset2 + R.Len2 - 1)])
  {
    --R.Len1;
    --R.Len2;
  }
  if (R.Len1 == 0)
  {
    AppendChanges(R.Offset1, R.Len2, TChangeKind::ckAdd);
    return;
  }
  if (R.Len2 == 0)
  {
    AppendChanges(R.Offset1, R.Len1, TChangeKind::ckDelete);
    return;
  }
  if (R.Len1 == 1 && R.Len2 == 1)
  {
    AppendChanges(R.Offset1, 1, TChangeKind::ckDelete);
    AppendChanges(R.Offset1, 1, TChangeKind::ckAdd);
    return;
  }

  // The middle snake: forward paths from the start and backward paths from
  // the end, one cost step at a time, until they meet on a path of least
  // cost. F(k) is the furthest x on diagonal k = x - y from the start; B(k)
  // the furthest distance back from the end on diagonal k = (len1 - x) -
  // (len2 - y). Splitting there keeps both halves minimal.
  InitDiagonals(R.Len1, R.Len2);
  const int32_t* L1 = FInts1.data() + R.Offset1;
  const int32_t* L2 = FInts2.data() + R.Offset2;
  const int32_t N = R.Len1, M = R.Len2;
  const int32_t LDelta = N - M;
  const bool LOdd = (LDelta & 1) != 0;
  const int32_t LCheckAt = FMaxCost > 0 ? std::min(FMaxCost, KDiscardCheckCost) : -1;
  for (int32_t D = 0;; ++D)
  {
    // Progress and cancel are asked here; window events are never processed.
    if (D % 1024 == 1023 && !ReportProgress())
      throw TCancelled();
    if (D == LCheckAt && CompareWithoutUnmatchedLines(R))
      return;
    if (FMaxCost > 0 && D > FMaxCost)
    {
      FCostBoundReached = true;
      SplitAtFurthestPoint(R, D - 1);
      return;
    }
    for (int32_t k = -D; k <= D; k += 2)
    {
      int32_t x = (k == -D || (k != D && F(k - 1) < F(k + 1))) ? F(k + 1) : F(k - 1) + 1;
      int32_t y = x - k;
      while (x < N && y < M && L1[x] == L2[y])
      {
        ++x;
        ++y;
      }
      F(k) = x;
      const int32_t LBack = LDelta - k;
      if (LOdd && LBack >= -(D - 1) && LBack <= D - 1 && F(k) + B(LBack) >= N)
      {
        Split(R, x, y);
        return;
      }
    }
    // Backward from the last diagonal down, so that of two equal paths the
    // one that adds before it deletes is taken.
    for (int32_t k = D; k >= -D; k -= 2)
    {
      int32_t x = (k == -D || (k != D && B(k - 1) < B(k + 1))) ? B(k + 1) : B(k - 1) + 1;
      int32_t y = x - k;
      while (x < N && y < M && L1[N - 1 - x] == L2[M - 1 - y])
      {
        ++x;
        ++y;
      }
      B(k) = x;
      const int32_t LForward = LDelta - k;
      if (!LOdd && LForward >= -D && LForward <= D && F(LForward) + B(k) >= N)
      {
        Split(R, N - x, M - y);
        return;
      }
    }
  }
}

bool TDiff::CompareWithoutUnmatchedLines(const TRange& R)
{
  // Only where the bound is sure to be reached: below it the search's own
  // choice among equally short alignments is kept. No alignment can match
  // more lines of a key than the smaller side has, which bounds the cost
  // from below.
  const int32_t N = R.Len1, M = R.Len2;
  const int32_t* L1 = FInts1.data() + R.Offset1;
  const int32_t* L2 = FInts2.data() + R.Offset2;
  std::unordered_map<int32_t, std::pair<int32_t, int32_t>> LCounts;
  LCounts.reserve(size_t(N) + size_t(M));
  for (int32_t i = 0; i < N; ++i)
    ++LCounts[L1[i]].first;
  for (int32_t j = 0; j < M; ++j)
    ++LCounts[L2[j]].second;
  int64_t LCommon = 0;
  for (const auto& LCount : LCounts)
    LCommon += std::min(LCount.second.first, LCount.second.second);
  const int64_t LLeastCost = int64_t(N) + M - 2 * LCommon;
  // The two searches meet after half the least cost, rounded up.
  if ((LLeastCost + 1) / 2 <= FMaxCost)
    return false;

  // A line whose key the other side lacks is added or deleted in every
  // alignment; leaving those out keeps the longest common part, and the
  // search of what remains is much cheaper (for unrelated files, nothing).
  std::vector<int32_t> LAt1, LAt2, LKeys1, LKeys2;
  for (int32_t i = 0; i < N; ++i)
    if (LCounts[L1[i]].second > 0)
    {
      LAt1.push_back(i);
      LKeys1.push_back(L1[i]);
    }
  for (int32_t j = 0; j < M; ++j)
    if (LCounts[L2[j]].first > 0)
    {
      LAt2.push_back(j);
      LKeys2.push_back(L2[j]);
    }
  if (int32_t(LAt1.size()) == N && int32_t(LAt2.size()) == M)
    return false;
  LCounts = {};
  TDiff LRest;
  LRest.SetMaxCost(FMaxCost);
  LRest.OnProgress = [this](QObject*, int64_t, int64_t) { return ReportProgress(); };
  if (!LRest.Execute(LKeys1, LKeys2))
    throw TCancelled();
  FCostBoundReached = FCostBoundReached || LRest.CostBoundReached();

  // The remaining search's equal rows are the matches; around them every
  // line is deleted or added, which pairs into modifications as anywhere.
  int32_t LNext1 = 0, LNext2 = 0;
  const auto LChangesUpTo = [&](int32_t ATo1, int32_t ATo2)
  {
    AppendChangesReporting(R.Offset1 + LNext1, ATo1 - LNext1, TChangeKind::ckDelete);
    AppendChangesReporting(R.Offset1 + ATo1, ATo2 - LNext2, TChangeKind::ckAdd);
  };
  for (const TCompareRec& LRow : LRest.Rows())
    if (LRow.Kind == TChangeKind::ckNone)
    {
      const int32_t i = LAt1[size_t(LRow.OldIndex1)], j = LAt2[size_t(LRow.OldIndex2)];
      LChangesUpTo(i, j);
      AppendChanges(R.Offset1 + i, 1, TChangeKind::ckNone);
      LNext1 = i + 1;
      LNext2 = j + 1;
    }
  LChangesUpTo(N, M);
  return true;
}

void TDiff::AppendChangesReporting(int32_t AOffset1, int32_t ACount, TChangeKind AKind)
{
  for (;;)
  {
    const int32_t LPart = std::min(ACount, KRowsPerReport);
    AppendChanges(AOffset1, LPart, AKind);
    ACount -= LPart;
    if (ACount == 0)
      return;
    if (AKind == TChangeKind::ckDelete)
      AOffset1 += LPart;
    if (!ReportProgress())
      throw TCancelled();
  }
}

void TDiff::Split(const TRange& R, int32_t AX, int32_t AY)
{
  // The later part is pushed first, so the earlier one is compared first and
  // rows are appended in line order.
  PushRange(R.Offset1 + AX, R.Offset2 + AY, R.Len1 - AX, R.Len2 - AY);
  PushRange(R.Offset1, R.Offset2, AX, AY);
}

void TDiff::SplitAtFurthestPoint(const TRange& R, int32_t ACost)
{
  // The forward path that got furthest along both sequences, or the backward
  // one that got furthest back; the range is split there.
  const int32_t N = R.Len1, M = R.Len2;
  int64_t LBestGain = 0;
  int32_t LX = 0, LY = 0;
  for (int32_t k = -ACost; k <= ACost; k += 2)
  {
    const int32_t xf = F(k), yf = xf - k;
    if (xf >= 0 && xf <= N && yf >= 0 && yf <= M && int64_t(xf) + yf > LBestGain)
    {
      LBestGain = int64_t(xf) + yf;
      LX = xf;
      LY = yf;
    }
    const int32_t xb = B(k), yb = xb - k;
    if (xb >= 0 && xb <= N && yb >= 0 && yb <= M && int64_t(xb) + yb > LBestGain)
    {
      LBestGain = int64_t(xb) + yb;
      LX = N - xb;
      LY = M - yb;
    }
  }
  if ((LX == 0 && LY == 0) || (LX == N && LY == M))
  {
    // No point to split at: the whole range is deleted and added.
    AppendChanges(R.Offset1, N, TChangeKind::ckDelete);
    AppendChanges(R.Offset1 + N, M, TChangeKind::ckAdd);
    return;
  }
  Split(R, LX, LY);
}

void TDiff::AppendMatch()
{
  ++FLastCompareRec.OldIndex1;
  ++FLastCompareRec.OldIndex2;
  FLastCompareRec.Int1 = FInts1[size_t(FLastCompareRec.OldIndex1)];
  FLastCompareRec.Int2 = FInts2[size_t(FLastCompareRec.OldIndex2)];
  FLastCompareRec.Kind = TChangeKind::ckNone;
  FCompareList.push_back(FLastCompareRec);
}

void TDiff::AppendChanges(int32_t AOffset1, int32_t ACount, TChangeKind AKind)
{
  while (FLastCompareRec.OldIndex1 < AOffset1 - 1)
    AppendMatch();
  if (AKind == TChangeKind::ckNone)
  {
    for (int32_t i = 0; i < ACount; ++i)
      AppendMatch();
    return;
  }
  if (AKind == TChangeKind::ckModify)
    return;
  const bool LAdd = AKind == TChangeKind::ckAdd;
  const TChangeKind LOpposite = LAdd ? TChangeKind::ckDelete : TChangeKind::ckAdd;
  for (int32_t i = 0; i < ACount; ++i)
  {
    if (FLastCompareRec.Kind == LOpposite)
    {
      // Pair with the first row of the trailing run of the opposite kind.
      // Pairing walks that run forward one row at a time, so the start found
      // last time is kept while no row was appended: a long run of deletions
      // followed by as many additions stays linear.
      size_t LIndex;
      if (FPairRunListSize == FCompareList.size() && FPairRunKind == LOpposite)
        LIndex = FPairRunStart;
      else
      {
        LIndex = FCompareList.size() - 1;
        while (LIndex > 0 && FCompareList[LIndex - 1].Kind == LOpposite)
          --LIndex;
      }
      FPairRunListSize = FCompareList.size();
      FPairRunKind = LOpposite;
      FPairRunStart = LIndex + 1;
      TCompareRec& LRow = FCompareList[LIndex];
      LRow.Kind = TChangeKind::ckModify;
      if (LAdd)
      {
        ++FLastCompareRec.OldIndex2;
        LRow.OldIndex2 = FLastCompareRec.OldIndex2;
        LRow.Int2 = FInts2[size_t(LRow.OldIndex2)];
      }
      else
      {
        ++FLastCompareRec.OldIndex1;
        LRow.OldIndex1 = FLastCompareRec.OldIndex1;
        LRow.Int1 = FInts1[size_t(LRow.OldIndex1)];
      }
      if (LIndex == FCompareList.size() - 1)
        FLastCompareRec.Kind = TChangeKind::ckModify;
    }
    else
    {
      FLastCompareRec.Kind = AKind;
      if (LAdd)
      {
        FLastCompareRec.Int1 = 0;
        ++FLastCompareRec.OldIndex2;
        FLastCompareRec.Int2 = FInts2[size_t(FLastCompareRec.OldIndex2)];
      }
      else
      {
        FLastCompareRec.Int2 = 0;
        ++FLastCompareRec.OldIndex1;
        FLastCompareRec.Int1 = FInts1[size_t(FLastCompareRec.OldIndex1)];
      }
      FCompareList.push_back(FLastCompareRec);
    }
  }
}
