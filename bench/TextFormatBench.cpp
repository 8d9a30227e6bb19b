#include "Scrivora.Utils.Text.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace
{

// About 50 MB of one-line JSON: records with strings (escapes included),
// numbers, arrays and nested objects, from a fixed seed.
QByteArray GenerateJSON(qsizetype ASize)
{
  std::mt19937 LRandom(50);
  QByteArray LJson;
  LJson.reserve(ASize + 1024);
  LJson.append('[');
  for (int i = 0; LJson.size() < ASize; ++i)
  {
    if (i > 0)
      LJson.append(',');
    LJson.append("{\"id\":" + QByteArray::number(i) + ",\"name\":\"item \\\"" + QByteArray::number(LRandom() % 100000) +
                 "\\\\ ok\",\"tags\":[\"a\",\"b,c\",\"{d}\"],\"value\":" + QByteArray::number(double(LRandom()) / 7.0) +
                 ",\"nested\":{\"x\":" + QByteArray::number(LRandom() % 1000) + ",\"y\":[1,2,3],\"z\":null}}");
  }
  LJson.append(']');
  return LJson;
}

// Ours against python3 -m json.tool on the same file; counter ratio = ours / peer.
void BM_FormatJSON50MB(benchmark::State& AState)
{
  const QByteArray LBytes = GenerateJSON(50 * 1024 * 1024);
  const QString LText = QString::fromUtf8(LBytes);
  QTemporaryDir LDir;
  const QString LFile = LDir.filePath(QStringLiteral("big.json"));
  {
    QFile LOut(LFile);
    LOut.open(QIODevice::WriteOnly);
    LOut.write(LBytes);
  }
  double LOurs = 0;
  double LPeer = 0;
  for (auto _ : AState)
  {
    QElapsedTimer LTimer;
    LTimer.start();
    const QString LResult = FormatJSON(LText, 4, QStringLiteral("\n"));
    benchmark::DoNotOptimize(LResult.size());
    LOurs += double(LTimer.nsecsElapsed());

    AState.PauseTiming();
    QProcess LPython;
    LPython.setStandardOutputFile(QProcess::nullDevice());
    LTimer.restart();
    LPython.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("json.tool"),
                                              QStringLiteral("--indent"), QStringLiteral("4"), LFile});
    if (!LPython.waitForFinished(600000) || LPython.exitCode() != 0)
    {
      AState.SkipWithError("python3 -m json.tool failed");
      return;
    }
    LPeer += double(LTimer.nsecsElapsed());
    AState.ResumeTiming();
  }
  AState.counters["ratio"] = LPeer > 0 ? LOurs / LPeer : 0;
  AState.counters["bytes"] = double(LBytes.size());
}

} // namespace

BENCHMARK(BM_FormatJSON50MB)->Unit(benchmark::kMillisecond)->Iterations(1);
