// The find-in-files worker over the system headers, each hit handed to a
// receiver on the main thread, against grep over the same tree.

#include "Scrivora.FindInFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace
{

// Times the worker over every *.h file under /usr/include with the benchmark clock, then grep over
// the same tree with that clock paused. The ratio counter divides the worker's total time by
// grep's, so 900 ms against 300 ms gives 3.
void BM_FindInFilesHeaders(benchmark::State& AState)
{
  if (!QCoreApplication::instance() || !QFileInfo(QStringLiteral("/usr/include")).isDir())
  {
    AState.SkipWithError("no application or no /usr/include");
    return;
  }
  double LOurs = 0;
  double LPeer = 0;
  int64_t LHits = 0;
  for (auto _ : AState)
  {
    QElapsedTimer LTimer;
    LTimer.start();
    TFindInFilesThread LThread(QStringLiteral("*.h"), QStringLiteral("/usr/include"), true, false, nullptr, false);
    LThread.SetSearch(QStringLiteral("uint32_t"), TVellocSearchEngine::seNormal, true, false);
    int64_t LReceived = 0;
    // Hits arrive in batches, and the lambda adds each batch's size, so LReceived ends as the
    // run's total hit count.
    LThread.BindReceiver(qApp, nullptr, [&LReceived](const TFindInFilesHits& AHits) { LReceived += AHits.size(); });
    QEventLoop LLoop;
    QObject::connect(&LThread, &QThread::finished, &LLoop, &QEventLoop::quit);
    LThread.start();
    LLoop.exec();
    // Handles events still pending after the loop quits, so hits delivered through the event queue
    // near the end are counted before the time is read.
    QCoreApplication::processEvents();
    LOurs += double(LTimer.nsecsElapsed());
    LHits = LReceived;

    // Grep gets its own QElapsedTimer while the benchmark clock is paused, so the reported time is
    // the worker's alone.
    AState.PauseTiming();
    QProcess LGrep;
    LGrep.setStandardOutputFile(QProcess::nullDevice());
    LTimer.restart();
    LGrep.start(QStringLiteral("grep"), {QStringLiteral("-rnF"), QStringLiteral("--include=*.h"),
                                         QStringLiteral("uint32_t"), QStringLiteral("/usr/include")});
    // The wait is 600000 ms, ten minutes; a timeout or a grep that failed to start ends the
    // benchmark as skipped.
    if (!LGrep.waitForFinished(600000))
    {
      AState.SkipWithError("grep failed");
      return;
    }
    LPeer += double(LTimer.nsecsElapsed());
    AState.ResumeTiming();
  }
  // With no grep time recorded, the ratio is reported as 0 rather than dividing by zero.
  AState.counters["ratio"] = LPeer > 0 ? LOurs / LPeer : 0;
  AState.counters["hits"] = double(LHits);
}

} // namespace

BENCHMARK(BM_FindInFilesHeaders)->Unit(benchmark::kMillisecond)->Iterations(3);
