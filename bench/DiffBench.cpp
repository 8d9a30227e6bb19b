#include "RaRuraru.Diff.h"

#include <benchmark/benchmark.h>
#include <random>

namespace
{

// Two files of AState.range(0) distinct lines with the given per mille of
// lines changed, inserted or deleted.
void MakeVersions(int64_t ALines, int APerMille, std::vector<int32_t>& A, std::vector<int32_t>& B)
{
  std::mt19937 LGenerator(42);
  A.clear();
  B.clear();
  for (int32_t i = 0; i < ALines; ++i)
    A.push_back(i + 1);
  int32_t LNew = int32_t(ALines) + 1;
  for (int32_t LKey : A)
  {
    if (int(LGenerator() % 1000) >= APerMille)
    {
      B.push_back(LKey);
      continue;
    }
    switch (LGenerator() % 3)
    {
    case 0: B.push_back(LNew++); break; // changed
    case 1: break;                      // deleted
    default:
      B.push_back(LKey);
      B.push_back(LNew++);
      break; // inserted after
    }
  }
}

void BM_Diff(benchmark::State& AState)
{
  std::vector<int32_t> A, B;
  MakeVersions(AState.range(0), int(AState.range(1)), A, B);
  TDiff LDiff;
  LDiff.SetMaxCost(int32_t(AState.range(2)));
  for (auto _ : AState)
  {
    LDiff.Execute(A, B);
    benchmark::DoNotOptimize(LDiff.Count());
  }
  AState.counters["bounded"] = LDiff.CostBoundReached();
  int64_t LChanged = 0;
  for (const TCompareRec& LRow : LDiff.Rows())
    LChanged += LRow.Kind == TChangeKind::ckNone ? 0 : LRow.Kind == TChangeKind::ckModify ? 2 : 1;
  AState.counters["changed"] = double(LChanged);
}
BENCHMARK(BM_Diff)
    ->Args({1000000, 10, 4096})
    ->Args({1000000, 10, 0})
    ->Args({100000, 10, 4096})
    ->Args({100000, 100, 4096})
    ->Args({100000, 1000, 4096})
    ->Unit(benchmark::kMillisecond);

void BM_DiffUnrelated(benchmark::State& AState)
{
  std::vector<int32_t> A, B;
  for (int32_t i = 0; i < AState.range(0); ++i)
  {
    A.push_back(i + 1);
    B.push_back(-i - 1);
  }
  TDiff LDiff;
  LDiff.SetMaxCost(int32_t(AState.range(1)));
  for (auto _ : AState)
  {
    LDiff.Execute(A, B);
    benchmark::DoNotOptimize(LDiff.Count());
  }
}
BENCHMARK(BM_DiffUnrelated)->Args({100000, 4096})->Args({100000, 1024})->Unit(benchmark::kMillisecond);

// Two unrelated files of about 1 MB each (37,603 and 39,062 lines of some 26
// bytes), with the given share in tenths of lines both have ("}" and empty
// lines, as unrelated source files share). To compare with the system's diff
// on files of the same make.
void BM_DiffUnrelatedFiles(benchmark::State& AState)
{
  std::mt19937 LGenerator(1);
  const int LShared = int(AState.range(0));
  std::vector<int32_t> A, B;
  auto Fill = [&](std::vector<int32_t>& AKeys, int32_t ALines, int32_t AFirstKey)
  {
    for (int32_t i = 0; i < ALines; ++i)
    {
      const int LPick = int(LGenerator() % 10);
      AKeys.push_back(LPick < LShared ? 1 + LPick % 2 : AFirstKey + i);
    }
  };
  Fill(A, 37603, 10);
  Fill(B, 39062, 100000);
  TDiff LDiff;
  for (auto _ : AState)
  {
    LDiff.Execute(A, B);
    benchmark::DoNotOptimize(LDiff.Count());
  }
  AState.counters["bounded"] = LDiff.CostBoundReached();
}
BENCHMARK(BM_DiffUnrelatedFiles)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
