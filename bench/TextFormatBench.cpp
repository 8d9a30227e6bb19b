#include "Scrivora.Utils.Text.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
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

namespace
{

// The bytes the heap has handed out and not taken back.
double HeapInUse()
{
  const struct mallinfo2 LInfo = mallinfo2();
  return double(LInfo.uordblks) + double(LInfo.hblkhd);
}

// A 10 MB document of real JSON: a file Debian ships, repeated inside an
// array. Ours against Python's json.dumps(indent=2) of the same text in the
// same run (its own time of the dump, measured inside Python): counter
// ratio = ours / Python's. memory_ratio is what formatting holds of the
// heap at its end, the result (it keeps nothing else and frees nothing it
// took on the way), against the size of the document.
void BM_FormatJSONDebian10MB(benchmark::State& AState)
{
  QFile LSource(QStringLiteral("/usr/share/iso-codes/json/iso_639-3.json"));
  if (!LSource.open(QIODevice::ReadOnly))
  {
    AState.SkipWithError("the iso-codes package is needed");
    return;
  }
  const QByteArray LPart = LSource.readAll().trimmed();
  QByteArray LBytes("[");
  while (LBytes.size() < 10 * 1024 * 1024)
    LBytes += (LBytes.size() > 1 ? "," : "") + LPart;
  LBytes += ']';
  QTemporaryDir LDir;
  const QString LFile = LDir.filePath(QStringLiteral("debian.json"));
  {
    QFile LOut(LFile);
    LOut.open(QIODevice::WriteOnly);
    LOut.write(LBytes);
  }
  const QString LText = QString::fromUtf8(LBytes);
  double LOurs = 0;
  double LPeer = 0;
  double LGrowth = 0;
  for (auto _ : AState)
  {
    const double LBefore = HeapInUse();
    QElapsedTimer LTimer;
    LTimer.start();
    {
      const QString LResult = FormatJSON(LText, 2, QStringLiteral("\n"));
      benchmark::DoNotOptimize(LResult.size());
      LOurs += double(LTimer.nsecsElapsed());
      LGrowth = std::max(LGrowth, HeapInUse() - LBefore);
    }

    AState.PauseTiming();
    QProcess LPython;
    LPython.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                              QStringLiteral("import json, sys, time\n"
                                                             "data = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                                                             "start = time.perf_counter()\n"
                                                             "text = json.dumps(data, indent=2)\n"
                                                             "print(time.perf_counter() - start)\n"),
                                              LFile});
    if (!LPython.waitForFinished(600000) || LPython.exitCode() != 0)
    {
      AState.SkipWithError("python3 failed");
      return;
    }
    LPeer += QString::fromUtf8(LPython.readAllStandardOutput()).trimmed().toDouble() * 1e9;
    AState.ResumeTiming();
  }
  AState.counters["ratio"] = LPeer > 0 ? LOurs / LPeer : 0;
  AState.counters["python_ms"] = LPeer / 1e6 / double(AState.iterations());
  AState.counters["memory_ratio"] = LGrowth / double(LBytes.size());
  AState.counters["bytes"] = double(LBytes.size());
}

} // namespace

BENCHMARK(BM_FormatJSONDebian10MB)->Unit(benchmark::kMillisecond)->Iterations(3);
