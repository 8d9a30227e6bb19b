// Two generated 60,000-line files sharing 1 % of their lines in blocks:
// the duplicate finder against reading and hashing the same two files.

#include "Scrivora.FindDuplicates.h"
#include "Scrivora.Hash.h"
#include "Velloc.Lines.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace FindDuplicatesBench
{

constexpr int CLines = 60000;

// The two files, made once: unique lines, and every 500 lines a block of
// five lines both files hold.
const QStringList& Files()
{
  // Static, so the files stay until the program ends, when the folder is removed.
  static QTemporaryDir LDir;
  static const QStringList LFiles = []
  {
    QStringList LNames{LDir.filePath(QStringLiteral("one.txt")), LDir.filePath(QStringLiteral("two.txt"))};
    // Fixed seed, so the unique lines' values repeat across runs.
    QRandomGenerator LRandom(42);
    for (int LFile = 0; LFile < 2; ++LFile)
    {
      QFile LOut(LNames[LFile]);
      // A failed open returns an empty list in place of the names.
      if (!LOut.open(QIODevice::WriteOnly))
        return QStringList();
      QByteArray LText;
      for (int LLine = 0; LLine < CLines; ++LLine)
        if (LLine % 500 < 5)
          LText += "  shared statement number " + QByteArray::number(LLine / 500 * 5 + LLine % 500) + ";\n";
        else
          LText += "  file " + QByteArray::number(LFile) + " line " + QByteArray::number(LLine) + " value " +
                   QByteArray::number(LRandom.generate()) + ";\n";
      LOut.write(LText);
    }
    return LNames;
  }();
  return LFiles;
}

} // namespace FindDuplicatesBench

namespace
{

void BM_FindDuplicatesFloor(benchmark::State& AState)
{
  const QStringList& LFiles = FindDuplicatesBench::Files();
  for (auto _ : AState)
  {
    // Combining the hashes gives DoNotOptimize one value that depends on every line.
    uint32_t LSum = 0;
    for (const QString& LName : LFiles)
    {
      TVellocLines LLines;
      LLines.LoadFromFile(LName);
      for (int32_t LIndex = 0; LIndex < LLines.Count(); ++LIndex)
        LSum ^= HashLine(LLines.Get(LIndex), true, true);
    }
    benchmark::DoNotOptimize(LSum);
  }
}

void BM_FindDuplicates(benchmark::State& AState)
{
  const QStringList& LFiles = FindDuplicatesBench::Files();
  double LOurs = 0;
  double LFloor = 0;
  for (auto _ : AState)
  {
    QElapsedTimer LTimer;
    LTimer.start();
    // Default options; the report's size is the result kept from optimization.
    const QString LReport = TFindDuplicates(LFiles, TFindDuplicatesOptions()).Execute();
    benchmark::DoNotOptimize(LReport.size());
    LOurs += double(LTimer.nsecsElapsed());
    // The floor repeats with the framework's clock paused and its own timer, so the reported time
    // is the finder's alone.
    AState.PauseTiming();
    LTimer.restart();
    uint32_t LSum = 0;
    for (const QString& LName : LFiles)
    {
      TVellocLines LLines;
      LLines.LoadFromFile(LName);
      for (int32_t LIndex = 0; LIndex < LLines.Count(); ++LIndex)
        LSum ^= HashLine(LLines.Get(LIndex), true, true);
    }
    benchmark::DoNotOptimize(LSum);
    LFloor += double(LTimer.nsecsElapsed());
    AState.ResumeTiming();
  }
  // Summed finder time over summed floor time; zero when the floor took none.
  AState.counters["ratio"] = LFloor > 0 ? LOurs / LFloor : 0;
}

} // namespace

BENCHMARK(BM_FindDuplicatesFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindDuplicates)->Unit(benchmark::kMillisecond)->Iterations(3);
