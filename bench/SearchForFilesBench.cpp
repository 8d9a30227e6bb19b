// The search-for-files window over a generated tree of 100,000 files (100
// folders of 1,000), counted, walked, listed and sorted, against the floor
// of a plain QDirIterator walk of the same tree collecting the names. The
// counter "ratio" is the window's time over the floor's.

#include "Scrivora.Form.SearchForFiles.h"
#include "WidgetBenchApplication.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace SearchForFilesBench
{
namespace
{

// The tree holds CFolders * CFilesPerFolder files, 100,000, the count that BM_SearchForFiles
// requires the window's model to list.
constexpr int CFolders = 100;
constexpr int CFilesPerFolder = 1000;

struct TTree
{
  QTemporaryDir Root;

  // Each file name cycles through five endings by its index modulo 5: for example, file7 gets ".h"
  // (7 % 5 = 2), and file4 gets no extension.
  TTree()
  {
    const char* const CExtensions[] = {".txt", ".cpp", ".h", ".md", ""};
    for (int LFolder = 0; LFolder < CFolders; ++LFolder)
    {
      const QString LPath = Root.path() + QStringLiteral("/folder%1/").arg(LFolder);
      QDir().mkpath(LPath);
      for (int LFile = 0; LFile < CFilesPerFolder; ++LFile)
      {
        const QByteArray LName =
            QFile::encodeName(LPath + QStringLiteral("file%1%2").arg(LFile).arg(QLatin1String(CExtensions[LFile % 5])));
        // POSIX open with O_CREAT makes each empty file, which is closed at once; a file that
        // cannot be created is passed over, so the count check in BM_SearchForFiles would report
        // it.
        const int LHandle = ::open(LName.constData(), O_CREAT | O_WRONLY, 0644);
        if (LHandle >= 0)
          ::close(LHandle);
      }
    }
  }
};

TTree& Tree()
{
  // A function-local static, so the tree is built on first use and shared by both benchmarks;
  // QTemporaryDir removes it when the process exits.
  static TTree LTree;
  return LTree;
}

// Written by the floor benchmark and read by BM_SearchForFiles, so "ratio" is 0 unless the floor
// has already run in this process, as registration order gives.
double GFloorSeconds = 0;

void BM_SearchForFilesFloor(benchmark::State& AState)
{
  const QString LRoot = Tree().Root.path();
  double LSeconds = 0;
  int64_t LRuns = 0;
  for (auto _ : AState)
  {
    QElapsedTimer LTimer;
    LTimer.start();
    QStringList LNames;
    // Only files are collected, including hidden and system entries, recursing into every
    // subfolder; the folders themselves are not listed.
    QDirIterator LIterator(LRoot, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (LIterator.hasNext())
    {
      LIterator.next();
      LNames.append(LIterator.fileName());
    }
    benchmark::DoNotOptimize(LNames.size());
    LSeconds += LTimer.nsecsElapsed() / 1e9;
    ++LRuns;
  }
  // Mean seconds per run, or 0 when no run took place.
  GFloorSeconds = LRuns ? LSeconds / double(LRuns) : 0;
  AState.counters["files"] = CFolders * CFilesPerFolder;
}

void BM_SearchForFiles(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  const QString LRoot = Tree().Root.path();
  double LSeconds = 0;
  int64_t LRuns = 0;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    // Creating the form falls outside the timed region, so only Open is measured.
    QPointer<TSearchForFilesForm> LForm = SearchForFilesForm();
    AState.ResumeTiming();
    QElapsedTimer LTimer;
    LTimer.start();
    LForm->Open(LRoot);
    LSeconds += LTimer.nsecsElapsed() / 1e9;
    ++LRuns;
    AState.PauseTiming();
    if (LForm->Model()->Count() != CFolders * CFilesPerFolder)
      AState.SkipWithError("the tree was not listed whole");
    // The form is deleted while timing is paused, so each iteration starts from a new one.
    delete LForm.data();
    AState.ResumeTiming();
  }
  const double LOurs = LRuns ? LSeconds / double(LRuns) : 0;
  AState.counters["ratio"] = GFloorSeconds > 0 ? LOurs / GFloorSeconds : 0;
}

BENCHMARK(BM_SearchForFilesFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchForFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace SearchForFilesBench
