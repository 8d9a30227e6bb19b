#include "Velloc.Encoding.h"
#include "Velloc.Lines.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Two files of about 100 MB: 1.5 M lines of about 65 characters, and 10 M
// lines of 10 characters. Both UTF-8, made once per run with a fixed pattern.
const QString& LongLinesFile();
const QString& ShortLinesFile();

QString BenchFolder()
{
  static const QString GFolder = []
  {
    const QString LPath = QDir::temp().filePath(QStringLiteral("scrivora-bench-lines-%1").arg(getpid()));
    QDir().mkpath(LPath);
    std::atexit(
        []
        { QDir(QDir::temp().filePath(QStringLiteral("scrivora-bench-lines-%1").arg(getpid()))).removeRecursively(); });
    return LPath;
  }();
  return GFolder;
}

QString MakeFile(const QString& AName, int64_t ALines, int ALength)
{
  const QString LPath = BenchFolder() + QLatin1Char('/') + AName;
  QFile LFile(LPath);
  if (!LFile.open(QIODevice::WriteOnly))
    std::abort();
  const QByteArray LWords("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
                          "incididunt ut labore et dolore magna aliqua caf\xC3\xA9 na\xC3\xAFve r\xC3\xA9sum\xC3\xA9 ");
  QByteArray LChunk;
  uint32_t LSeed = 12345;
  for (int64_t i = 0; i < ALines; ++i)
  {
    LSeed = LSeed * 1103515245u + 12345u;
    const int LStart = int((LSeed >> 8) % uint32_t(LWords.size() - ALength - 4));
    QByteArray LLine = LWords.mid(LStart, ALength);
    // Never cut a two-byte character in half.
    while (!LLine.isEmpty() && (uint8_t(LLine.back()) & 0xC0) == 0xC0)
      LLine.chop(1);
    while (!LLine.isEmpty() && (uint8_t(LLine.front()) & 0xC0) == 0x80)
      LLine.remove(0, 1);
    LChunk += LLine;
    LChunk += '\n';
    if (LChunk.size() > (1 << 20))
    {
      LFile.write(LChunk);
      LChunk.clear();
    }
  }
  LFile.write(LChunk);
  return LPath;
}

const QString& LongLinesFile()
{
  static const QString GPath = MakeFile(QStringLiteral("long.txt"), 1500000, 66);
  return GPath;
}

const QString& ShortLinesFile()
{
  static const QString GPath = MakeFile(QStringLiteral("short.txt"), 10000000, 10);
  return GPath;
}

int64_t ResidentBytes()
{
  long LPages = 0, LResident = 0;
  if (FILE* LFile = std::fopen("/proc/self/statm", "r"))
  {
    if (std::fscanf(LFile, "%ld %ld", &LPages, &LResident) != 2)
      LResident = 0;
    std::fclose(LFile);
  }
  return int64_t(LResident) * sysconf(_SC_PAGESIZE);
}

struct TMeasure
{
  double Milliseconds = 0;
  double PeakBytes = 0;
  int64_t Lines = 0;
};

// Runs the load in a child process, so that its peak memory is its own.
template <typename F> TMeasure Measure(F ALoad)
{
  int LPipe[2];
  if (pipe(LPipe) != 0)
    std::abort();
  const pid_t LChild = fork();
  if (LChild == 0)
  {
    close(LPipe[0]);
    const int64_t LBase = ResidentBytes();
    QElapsedTimer LTimer;
    LTimer.start();
    TMeasure LResult;
    LResult.Lines = ALoad();
    LResult.Milliseconds = double(LTimer.nsecsElapsed()) / 1e6;
    rusage LUsage{};
    getrusage(RUSAGE_SELF, &LUsage);
    LResult.PeakBytes = double(int64_t(LUsage.ru_maxrss) * 1024 - LBase);
    if (write(LPipe[1], &LResult, sizeof LResult) != sizeof LResult)
      _exit(1);
    _exit(0);
  }
  close(LPipe[1]);
  TMeasure LResult;
  if (read(LPipe[0], &LResult, sizeof LResult) != sizeof LResult)
    std::abort();
  close(LPipe[0]);
  waitpid(LChild, nullptr, 0);
  return LResult;
}

int64_t LoadLineStore(const QString& APath)
{
  TVellocLines LLines;
  LLines.SetBufferSize(TVellocLines::CDefaultBufferSize);
  LLines.LoadFromFile(APath);
  return LLines.Count();
}

// The floor: read the whole file, decode it into one string, split it into
// one string per line.
int64_t LoadFloor(const QString& APath)
{
  QFile LFile(APath);
  if (!LFile.open(QIODevice::ReadOnly))
    std::abort();
  const QString LText = QString::fromUtf8(LFile.readAll());
  const QStringList LLines = LText.split(QLatin1Char('\n'));
  return LLines.size();
}

void Compare(benchmark::State& AState, const QString& APath)
{
  // The fastest of the runs counts for the times, the largest for the memory.
  TMeasure LStore{1e300, 0, 0}, LFloor{1e300, 0, 0};
  for (auto _ : AState)
  {
    const TMeasure LStoreRun = Measure([&] { return LoadLineStore(APath); });
    const TMeasure LFloorRun = Measure([&] { return LoadFloor(APath); });
    LStore = {std::min(LStore.Milliseconds, LStoreRun.Milliseconds), std::max(LStore.PeakBytes, LStoreRun.PeakBytes),
              LStoreRun.Lines};
    LFloor = {std::min(LFloor.Milliseconds, LFloorRun.Milliseconds), std::max(LFloor.PeakBytes, LFloorRun.PeakBytes),
              LFloorRun.Lines};
    AState.SetIterationTime(LStoreRun.Milliseconds / 1000.0);
  }
  AState.counters["store_ms"] = LStore.Milliseconds;
  AState.counters["floor_ms"] = LFloor.Milliseconds;
  AState.counters["time_ratio"] = LStore.Milliseconds / LFloor.Milliseconds;
  AState.counters["store_MB"] = LStore.PeakBytes / 1048576.0;
  AState.counters["floor_MB"] = LFloor.PeakBytes / 1048576.0;
  AState.counters["memory_ratio"] = LStore.PeakBytes / LFloor.PeakBytes;
  AState.counters["lines"] = double(LStore.Lines);
  AState.SetBytesProcessed(int64_t(AState.iterations()) * QFile(APath).size());
}

// Loading 100 MB into the line store against the naive floor; the counters
// give both times and peak memories and their ratios.
void BM_LinesLoad_LongLines(benchmark::State& AState)
{
  Compare(AState, LongLinesFile());
}
BENCHMARK(BM_LinesLoad_LongLines)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LinesLoad_ShortLines(benchmark::State& AState)
{
  Compare(AState, ShortLinesFile());
}
BENCHMARK(BM_LinesLoad_ShortLines)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Saving the long-line file back.
void BM_LinesSave_LongLines(benchmark::State& AState)
{
  TVellocLines LLines;
  LLines.LoadFromFile(LongLinesFile());
  const QString LOut = BenchFolder() + QStringLiteral("/saved.txt");
  for (auto _ : AState)
    LLines.SaveToFile(LOut);
  AState.SetBytesProcessed(int64_t(AState.iterations()) * QFile(LOut).size());
}
BENCHMARK(BM_LinesSave_LongLines)->Iterations(3)->Unit(benchmark::kMillisecond);

// What every save of a document asks first: the characters its encoding
// cannot hold, in UTF-8 (none) and in the ANSI code page (the few above
// Latin-1 added here), against the save itself above.
void BM_LinesCountEncodingErrors_LongLines(benchmark::State& AState)
{
  TVellocLines LLines;
  LLines.LoadFromFile(LongLinesFile());
  for (int32_t i = 0; i < LLines.Count(); i += 1000)
    LLines.Put(i, LLines.Get(i) + QStringLiteral(" \u4E2D"));
  TVellocEncoding* LEncoding = AState.range(0) == 0 ? TVellocEncoding::UTF8WithoutBOM() : TVellocEncoding::ANSI();
  int64_t LErrors = 0;
  for (auto _ : AState)
    benchmark::DoNotOptimize(LErrors = LLines.CountEncodingErrors(LEncoding));
  AState.counters["errors"] = double(LErrors);
  AState.SetBytesProcessed(int64_t(AState.iterations()) * QFile(LongLinesFile()).size());
}
BENCHMARK(BM_LinesCountEncodingErrors_LongLines)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

namespace
{

// Sorting a million lines, case-insensitive with digits as numbers.
void BM_LinesSort_Natural(benchmark::State& AState)
{
  QStringList LSource;
  uint32_t LSeed = 777;
  for (int i = 0; i < 1000000; ++i)
  {
    LSeed = LSeed * 1103515245u + 12345u;
    LSource.append(QStringLiteral("Item %1 of batch %2").arg(LSeed % 100000).arg((LSeed >> 16) % 50));
  }
  TVellocLines LLines;
  LLines.SetSortOptions({TVellocSortOption::soIgnoreCase, TVellocSortOption::soNatural});
  for (auto _ : AState)
  {
    AState.PauseTiming();
    QStringList LCopy = LSource;
    LLines.LoadFromStrings(LCopy);
    AState.ResumeTiming();
    LLines.Sort(0, LLines.Count() - 1);
  }
}
BENCHMARK(BM_LinesSort_Natural)->Iterations(2)->Unit(benchmark::kMillisecond);

// The longest line after one insert: a walk over a million cached lengths.
void BM_LinesLongestLineAfterInsert(benchmark::State& AState)
{
  TVellocLines LLines;
  for (int i = 0; i < 1000000; ++i)
    LLines.Add(QStringLiteral("\tline %1 with a tab").arg(i));
  LLines.GetLengthOfLongestLine();
  for (auto _ : AState)
  {
    LLines.Insert(500000, QStringLiteral("inserted"));
    benchmark::DoNotOptimize(LLines.GetLengthOfLongestLine());
  }
}
BENCHMARK(BM_LinesLongestLineAfterInsert)->Unit(benchmark::kMillisecond);

} // namespace
