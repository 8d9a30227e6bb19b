// Reading a ".out" file of a million hits into the output panel, against
// only decoding the file and splitting its lines at the separator.

#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Output.h"
#include "WidgetBenchApplication.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace OutputBench
{

// 1,000 files of 1,000 hits each make the million hit lines.
constexpr int CFiles = 1000;
constexpr int CHitsPerFile = 1000;
const QString CSeparator = QStringLiteral("@#/%&");

// The folder of the settings, with its ".out" file, made once.
const QTemporaryDir& OutFolder()
{
  static QTemporaryDir LFolder;
  // A function-local static initializer runs once, so the file is written on the first call only;
  // the bool result is kept just to force that single run.
  static const bool LWritten = []
  {
    QFile LFile(LFolder.filePath(QStringLiteral("scrivora.out")));
    if (!LFile.open(QIODevice::WriteOnly))
      return false;
    QStringEncoder LEncoder(QStringConverter::Utf16LE);
    LFile.write("\xFF\xFE", 2);
    // The buffer starts with one header line of nine separated fields. It then takes one file's
    // 1,000 hit lines of six fields before each write, so at most one file's text is held at a
    // time.
    QString LChunk = QStringLiteral("x:License") + CSeparator + QStringLiteral("*.*") + CSeparator +
                     QStringLiteral("/src") + CSeparator + QStringLiteral("0") + CSeparator + QStringLiteral("0") +
                     CSeparator + QStringLiteral("-1") + CSeparator + QStringLiteral("Normal") + CSeparator +
                     QStringLiteral("0") + CSeparator + QStringLiteral("0\r\n");
    for (int LFileIndex = 0; LFileIndex < CFiles; ++LFileIndex)
    {
      const QString LName = QStringLiteral("/src/project/module%1/file%1.cpp").arg(LFileIndex);
      for (int LHit = 0; LHit < CHitsPerFile; ++LHit)
        LChunk += LName + CSeparator + QString::number(LHit * 3) + CSeparator + QStringLiteral("17") + CSeparator +
                  QStringLiteral("  // Distributed under the License, see the file for details %1").arg(LHit) +
                  CSeparator + QStringLiteral("License") + CSeparator + QStringLiteral("7\r\n");
      // Each chunk goes through the same encoder and is written, then cleared for the next file.
      LFile.write(LEncoder.encode(LChunk));
      LChunk.clear();
    }
    return true;
  }();
  Q_UNUSED(LWritten);
  return LFolder;
}

// Decodes the file and splits every line at the separator.
qint64 ReadFloor(const QString& AFilename)
{
  QFile LFile(AFilename);
  if (!LFile.open(QIODevice::ReadOnly))
    return 0;
  QStringDecoder LDecoder(QStringConverter::Utf16LE);
  QString LPending;
  qint64 LFields = 0;
  while (!LFile.atEnd())
  {
    // Reads 1 MiB (1 << 20 bytes) at a time. The stateful decoder carries over a code unit split
    // between reads, and LPending keeps the unfinished last line for the next pass.
    LPending += LDecoder.decode(LFile.read(1 << 20));
    qsizetype LStart = 0;
    for (qsizetype LEnd = LPending.indexOf(u'\n'); LEnd >= 0; LEnd = LPending.indexOf(u'\n', LStart))
    {
      // Lines are cut at '\n' only, so the '\r' stays on the last field without changing the
      // count. For this file the total is 9 + 1,000,000 × 6 = 6,000,009.
      const QStringList LParts = QStringView(LPending).mid(LStart, LEnd - LStart).toString().split(CSeparator);
      LFields += LParts.size();
      LStart = LEnd + 1;
    }
    // Drops the finished lines; text after the last newline waits for more input.
    LPending.remove(0, LStart);
  }
  return LFields;
}

} // namespace OutputBench

namespace
{

void BM_OutputReadFileFloor(benchmark::State& AState)
{
  const QString LFile = OutputBench::OutFolder().filePath(QStringLiteral("scrivora.out"));
  for (auto _ : AState)
    benchmark::DoNotOptimize(OutputBench::ReadFloor(LFile));
}

void BM_OutputReadFile(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  // The global parameters are replaced so the app resolves its settings and output file inside the
  // temporary folder; they are restored after the loop.
  const TAppParams LSaved = AppParams;
  AppParams.UseIni = true;
  AppParams.IniPath = OutputBench::OutFolder().path();
  AppParams.ApplicationIniFilename = OutputBench::OutFolder().filePath(QStringLiteral("scrivora"));
  OptionsContainer().NoIni();
  const QString LFile = GetAppFilename(TAppFileType::aftOutput);
  double LOurs = 0;
  double LFloor = 0;
  int64_t LHits = 0;
  for (auto _ : AState)
  {
    TMyPageControl LControl;
    auto* LButton = new TMyTabSheet();
    LButton->SetTabType(TTabType::ttButton);
    LButton->SetPageControl(&LControl);
    TOutput LOutput(&LControl, nullptr);
    QElapsedTimer LTimer;
    LTimer.start();
    LOutput.ReadOutputFile();
    LOurs += double(LTimer.nsecsElapsed());
    // The hit count and the floor read run while benchmark timing is paused, so the reported time
    // covers the panel setup and ReadOutputFile. The ratio counter compares the two QElapsedTimer
    // sums, so 3 s against 1.5 s gives 2.
    AState.PauseTiming();
    LHits = LOutput.OutputTab(0) ? LOutput.OutputTab(0)->VirtualDrawTree->Tag() : 0;
    LTimer.restart();
    benchmark::DoNotOptimize(OutputBench::ReadFloor(LFile));
    LFloor += double(LTimer.nsecsElapsed());
    AState.ResumeTiming();
  }
  AppParams = LSaved;
  AState.counters["ratio"] = LFloor > 0 ? LOurs / LFloor : 0;
  AState.counters["hits"] = double(LHits);
}

} // namespace

// Two fixed iterations each, since one run reads a million lines.
BENCHMARK(BM_OutputReadFileFloor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OutputReadFile)->Unit(benchmark::kMillisecond)->Iterations(2);
