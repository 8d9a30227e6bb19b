// A folder of 100,000 files expanded into the folder tree, against the floor
// of listing the folder with QDir and making the collator's sort keys of its
// names. The counter "ratio" is the tree's time over the floor's.

#include "MyControl.FileControl.h"
#include "WidgetBenchApplication.h"

#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace FileTreeBench
{
namespace
{

constexpr int CFiles = 100000;

// The fixture folder, made once: "big" under a temporary root.
struct TBigFolder
{
  // Removes the folder and its files when destroyed.
  QTemporaryDir Root;
  QString Big;

  TBigFolder()
  {
    Big = Root.path() + QStringLiteral("/big/");
    QDir().mkpath(Big);
    // Cycles through five extensions, the last none, so index 7 makes File7.h.
    const char* const CExtensions[] = {".txt", ".cpp", ".h", ".md", ""};
    for (int LIndex = 0; LIndex < CFiles; ++LIndex)
    {
      const QByteArray LName =
          QFile::encodeName(Big + QStringLiteral("File%1%2").arg(LIndex).arg(QLatin1String(CExtensions[LIndex % 5])));
      // Each file is created with POSIX open and closed at once, leaving it empty; a failed create
      // is skipped.
      const int LFile = ::open(LName.constData(), O_CREAT | O_WRONLY, 0644);
      if (LFile >= 0)
        ::close(LFile);
    }
  }
};

TBigFolder& BigFolder()
{
  // Built on first use by either benchmark and reused by the other.
  static TBigFolder LFolder;
  return LFolder;
}

// Average floor seconds per run, set by the floor benchmark and read by the tree one, so the floor
// must run first, as its registration order gives.
double GFloorSeconds = 0;

void BM_FileTreeExpandFloor(benchmark::State& AState)
{
  TBigFolder& LFolder = BigFolder();
  // US English, numeric and case-insensitive, so File9 sorts before File10.
  QCollator LCollator(QLocale(QLocale::English, QLocale::UnitedStates));
  LCollator.setNumericMode(true);
  LCollator.setCaseSensitivity(Qt::CaseInsensitive);
  double LSeconds = 0;
  int64_t LRuns = 0;
  for (auto _ : AState)
  {
    QElapsedTimer LTimer;
    LTimer.start();
    const QFileInfoList LEntries =
        QDir(LFolder.Big).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    std::vector<QCollatorSortKey> LKeys;
    LKeys.reserve(size_t(LEntries.size()));
    for (const QFileInfo& LEntry : LEntries)
      LKeys.push_back(LCollator.sortKey(LEntry.fileName()));
    benchmark::DoNotOptimize(LKeys.data());
    LSeconds += LTimer.nsecsElapsed() / 1e9;
    ++LRuns;
  }
  // With no runs the average stays zero, which makes the tree's ratio zero.
  GFloorSeconds = LRuns ? LSeconds / double(LRuns) : 0;
  AState.counters["files"] = CFiles;
}

void BM_FileTreeExpand(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TBigFolder& LFolder = BigFolder();
  double LSeconds = 0;
  int64_t LRuns = 0;
  for (auto _ : AState)
  {
    // The tree is made, shown and opened at the root with timing paused, so only expanding big is
    // measured.
    AState.PauseTiming();
    auto LTree = std::make_unique<TMyFileTreeView>();
    LTree->resize(300, 600);
    LTree->show();
    LTree->OpenPath(LFolder.Root.path(), QString(), false);
    const QModelIndex LBig = LTree->FindPath(LFolder.Root.path() + QStringLiteral("/big"));
    AState.ResumeTiming();
    QElapsedTimer LTimer;
    LTimer.start();
    LTree->expand(LBig);
    // Pending events are handled inside the timing, so work the expansion queues is counted.
    QCoreApplication::processEvents();
    LSeconds += LTimer.nsecsElapsed() / 1e9;
    ++LRuns;
    AState.PauseTiming();
    // A listing short of 100,000 rows skips the run with an error.
    if (LTree->model()->rowCount(LBig) != CFiles)
      AState.SkipWithError("the folder did not list whole");
    LTree.reset();
    AState.ResumeTiming();
  }
  const double LOurs = LRuns ? LSeconds / double(LRuns) : 0;
  // E.g. a 0.6 s average over a 0.2 s floor gives 3.
  AState.counters["ratio"] = GFloorSeconds > 0 ? LOurs / GFloorSeconds : 0;
}

BENCHMARK(BM_FileTreeExpandFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FileTreeExpand)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace FileTreeBench
