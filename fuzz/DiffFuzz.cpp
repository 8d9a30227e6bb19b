// Fuzz target of the line difference engine: the input gives two sequences
// of line keys and a cost bound. The rows must be a valid alignment (every
// line of each side consumed once and in order, equal rows with equal keys,
// modified rows with different ones), and while the bound is not reached the
// alignment must be minimal: as many changed lines as the longest common
// subsequence leaves.

#include "RaRuraru.Diff.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

void Check(bool ACondition)
{
  if (!ACondition)
    std::abort();
}

int64_t CheckedChangeCount(const TDiff& ADiff, const std::vector<int32_t>& A, const std::vector<int32_t>& B)
{
  int32_t LNext1 = 0, LNext2 = 0;
  int64_t LChanged = 0;
  for (const TCompareRec& LRow : ADiff.Rows())
  {
    const bool LTakes1 = LRow.Kind != TChangeKind::ckAdd;
    const bool LTakes2 = LRow.Kind != TChangeKind::ckDelete;
    if (LTakes1)
    {
      Check(LRow.OldIndex1 == LNext1 && LRow.Int1 == A[size_t(LNext1)]);
      ++LNext1;
    }
    else
      Check(LRow.OldIndex1 == LNext1 - 1 && LRow.Int1 == 0);
    if (LTakes2)
    {
      Check(LRow.OldIndex2 == LNext2 && LRow.Int2 == B[size_t(LNext2)]);
      ++LNext2;
    }
    else
      Check(LRow.OldIndex2 == LNext2 - 1 && LRow.Int2 == 0);
    if (LRow.Kind == TChangeKind::ckNone)
      Check(LRow.Int1 == LRow.Int2);
    if (LRow.Kind == TChangeKind::ckModify)
      Check(LRow.Int1 != LRow.Int2);
    LChanged += LRow.Kind == TChangeKind::ckNone ? 0 : LRow.Kind == TChangeKind::ckModify ? 2 : 1;
  }
  Check(LNext1 == int32_t(A.size()) && LNext2 == int32_t(B.size()));
  return LChanged;
}

int64_t MinimalChangeCount(const std::vector<int32_t>& A, const std::vector<int32_t>& B)
{
  std::vector<int32_t> LRow(B.size() + 1, 0), LPrevious(B.size() + 1, 0);
  for (size_t I = 1; I <= A.size(); ++I)
  {
    for (size_t J = 1; J <= B.size(); ++J)
      LRow[J] = A[I - 1] == B[J - 1] ? LPrevious[J - 1] + 1 : std::max(LPrevious[J], LRow[J - 1]);
    std::swap(LRow, LPrevious);
  }
  return int64_t(A.size() + B.size()) - 2 * int64_t(LPrevious[B.size()]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
  if (ASize < 2)
    return 0;
  // First byte: the alphabet (few keys make many equal lines) and the bound.
  const int LAlphabet = 1 + (AData[0] & 0x0F);
  const int32_t LMaxCost = (AData[0] & 0x80) ? 1 + (AData[1] & 0x1F) : 0;
  std::vector<int32_t> A, B;
  bool LSecond = false;
  for (size_t I = 2; I < ASize && A.size() + B.size() < 1200; ++I)
  {
    if (AData[I] == 0xFF)
    {
      LSecond = true;
      continue;
    }
    // Keys may be any value, negative and zero included.
    const int32_t LKey = int32_t(AData[I] % LAlphabet) - 2;
    (LSecond ? B : A).push_back(LKey);
  }
  TDiff LDiff;
  LDiff.SetMaxCost(LMaxCost);
  Check(LDiff.Execute(A, B));
  const int64_t LChanged = CheckedChangeCount(LDiff, A, B);
  if (!LDiff.CostBoundReached())
    Check(LChanged == MinimalChangeCount(A, B));
  // The engine is reusable, and the same input gives the same rows.
  const std::vector<TCompareRec> LRows = LDiff.Rows();
  Check(LDiff.Execute(A, B));
  Check(LDiff.Count() == int32_t(LRows.size()));
  for (size_t I = 0; I < LRows.size(); ++I)
  {
    const TCompareRec& L = LRows[I];
    const TCompareRec R = LDiff.GetCompare(int32_t(I));
    Check(L.Kind == R.Kind && L.OldIndex1 == R.OldIndex1 && L.OldIndex2 == R.OldIndex2 && L.Int1 == R.Int1 &&
          L.Int2 == R.Int2);
  }
  return 0;
}
