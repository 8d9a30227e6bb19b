/*
 * Measures a whole line comparison in the compare window against its lower bound: keying every
 * line of two generated texts with TLineKeys and running TDiff on the two key lists. The texts are
 * built once and shared by both benchmarks. The window benchmark writes them to temporary files,
 * opens both through TCompareForm::Execute, and then, on each pass, times CompareLines and, with
 * the framework's clock paused, the floor work, reporting their ratio.
 */
#include "RaRuraru.Diff.h"
#include "Scrivora.Form.Compare.h"
#include "Scrivora.Hash.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace
{

constexpr int32_t CCompareLines = 200000;

// Two texts of 200,000 distinct lines, 1 % of the second's changed.
struct TCompareTexts
{
  QStringList Left;
  QStringList Right;
};

const TCompareTexts& CompareTexts()
{
  static const TCompareTexts LTexts = []
  {
    TCompareTexts L;
    // Fixed seed, so every run changes the same lines, about one in 100.
    std::mt19937 LGenerator(7);
    for (int32_t i = 0; i < CCompareLines; ++i)
    {
      // Each line carries its index, so all lines of a text are distinct.
      const QString LLine = QStringLiteral("line %1 of the text, with some words after it").arg(i);
      L.Left.append(LLine);
      L.Right.append(LGenerator() % 100 == 0 ? LLine + QStringLiteral(" changed") : LLine);
    }
    return L;
  }();
  return LTexts;
}

void WriteLines(const QString& APath, const QStringList& ALines)
{
  QFile LFile(APath);
  if (LFile.open(QIODevice::WriteOnly))
    LFile.write(ALines.join(u'\n').toUtf8());
}

// The keys and the line engine alone: the least a comparison costs.
void BM_CompareLinesFloor(benchmark::State& AState)
{
  const TCompareTexts& T = CompareTexts();
  TDiff LDiff;
  for (auto _ : AState)
  {
    // Made inside the loop, so each pass builds its keys from empty.
    TLineKeys LKeys(true, true);
    std::vector<int32_t> LLeft, LRight;
    LLeft.reserve(size_t(T.Left.size()));
    LRight.reserve(size_t(T.Right.size()));
    for (const QString& LLine : T.Left)
      LLeft.push_back(LKeys.Key(LLine));
    for (const QString& LLine : T.Right)
      LRight.push_back(LKeys.Key(LLine));
    LDiff.Execute(LLeft, LRight);
    benchmark::DoNotOptimize(LDiff.Count());
  }
}
BENCHMARK(BM_CompareLinesFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window's whole comparison: fillers out, keys, the engine, fillers in.
// The counter "ratio" is its time over the floor's.
void BM_CompareLines(benchmark::State& AState)
{
  const TCompareTexts& T = CompareTexts();
  QTemporaryDir LDir;
  const QString LLeftFile = LDir.filePath(QStringLiteral("left.txt"));
  const QString LRightFile = LDir.filePath(QStringLiteral("right.txt"));
  WriteLines(LLeftFile, T.Left);
  WriteLines(LRightFile, T.Right);
  // Opens the left file, then the right; the window is looked up afterwards, and the benchmark
  // skips if there is none.
  TCompareForm::Execute(nullptr, LLeftFile);
  TCompareForm::Execute(nullptr, LRightFile);
  TCompareForm* LForm = CompareFormIfAny();
  if (!LForm)
  {
    AState.SkipWithError("no compare window");
    return;
  }
  double LOurs = 0;
  double LFloor = 0;
  TDiff LDiff;
  for (auto _ : AState)
  {
    QElapsedTimer LTimer;
    LTimer.start();
    LForm->CompareLines();
    LOurs += double(LTimer.nsecsElapsed());
    // The floor is timed by its own timer with the framework paused, so the reported time is the
    // window's alone.
    AState.PauseTiming();
    LTimer.restart();
    TLineKeys LKeys(true, true);
    std::vector<int32_t> LLeft, LRight;
    for (const QString& LLine : T.Left)
      LLeft.push_back(LKeys.Key(LLine));
    for (const QString& LLine : T.Right)
      LRight.push_back(LKeys.Key(LLine));
    LDiff.Execute(LLeft, LRight);
    LFloor += double(LTimer.nsecsElapsed());
    AState.ResumeTiming();
  }
  // Summed times, e.g. 300 ms ours over 100 ms floor gives 3; zero if the floor measured nothing.
  AState.counters["ratio"] = LFloor > 0 ? LOurs / LFloor : 0;
  AState.counters["rows"] = double(LForm->EditorLeft->Lines()->Count());
  FreeCompareForm();
}
BENCHMARK(BM_CompareLines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
