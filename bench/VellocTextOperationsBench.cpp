/*
 * Builds a million-line file in a temporary directory, loads it into a shown editor and times
 * DeleteEmptyLines against an external sed run that deletes the same blank or whitespace-only
 * lines. Loading and the sed run fall outside the benchmark's own timing; each side is summed with
 * a QElapsedTimer instead. The counters report our total over sed's total, and how many lines were
 * left after the last run.
 */
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace
{

// A million lines, every other one blank (some of blanks and tabs), against
// sed deleting the same lines of the same file; counter ratio = ours / sed.
void BM_DeleteEmptyLines(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  QTemporaryDir LDir;
  const QString LFile = LDir.filePath(QStringLiteral("lines.txt"));
  {
    QFile LOut(LFile);
    if (!LOut.open(QIODevice::WriteOnly))
    {
      AState.SkipWithError("cannot write the file");
      return;
    }
    QByteArray LText;
    uint32_t LSeed = 7;
    for (int i = 0; i < 1000000; ++i)
    {
      LSeed = LSeed * 1103515245u + 12345u;
      // The seed's top bit makes about half the lines blank; bit 8 then chooses between an empty
      // line and one of blanks and a tab.
      if (LSeed >> 31)
        LText += (LSeed & 0x100) ? QByteArray(" \t ") : QByteArray();
      else
        LText += "line " + QByteArray::number(i) + " of some text to keep";
      LText += '\n';
    }
    LOut.write(LText);
  }
  QWidget LWindow;
  LWindow.resize(800, 600);
  TVelloc* LEditor = new TVelloc(&LWindow);
  LEditor->setGeometry(0, 0, 800, 600);
  LWindow.show();
  double LOurs = 0;
  double LPeer = 0;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    // Deleting changes the document, so every iteration reloads the original file first.
    LEditor->LoadFromFile(LFile);
    AState.ResumeTiming();
    QElapsedTimer LTimer;
    LTimer.start();
    LEditor->DeleteEmptyLines();
    LOurs += double(LTimer.nsecsElapsed());
    AState.PauseTiming();
    QProcess LSed;
    LSed.setStandardOutputFile(QProcess::nullDevice());
    LTimer.restart();
    LSed.start(QStringLiteral("sed"), {QStringLiteral("/^[[:space:]]*$/d"), LFile});
    // sed without -i leaves the file as it is; the wait is at most 600000 ms, ten minutes.
    if (!LSed.waitForFinished(600000) || LSed.exitCode() != 0)
    {
      AState.SkipWithError("sed failed");
      return;
    }
    LPeer += double(LTimer.nsecsElapsed());
    AState.ResumeTiming();
  }
  // A zero sed total reports a ratio of 0 rather than dividing by zero.
  AState.counters["ratio"] = LPeer > 0 ? LOurs / LPeer : 0;
  AState.counters["lines_left"] = double(LEditor->Lines()->Count());
}

} // namespace

BENCHMARK(BM_DeleteEmptyLines)->Unit(benchmark::kMillisecond)->Iterations(3);
