// Starting the main window with five 4 MB files on the command line, to the
// end of its first showing, against loading the files into five bare editors.

#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Lines.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace
{

constexpr int KFileCount = 5;

// The process id in the name keeps concurrent runs apart, and the atexit handler rebuilds the same
// names from it.
QString StartupFile(int AIndex)
{
  return QDir::temp().filePath(QStringLiteral("scrivora-bench-startup-%1-%2.txt").arg(getpid()).arg(AIndex));
}

// Five texts of about 4 MB: lines of about 65 characters.
const QStringList& StartupFiles()
{
  static const QStringList GFiles = []
  {
    std::atexit(
        []
        {
          for (int LIndex = 0; LIndex < KFileCount; ++LIndex)
            QFile::remove(StartupFile(LIndex));
        });
    const QByteArray LWords("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
                            "incididunt ut labore et dolore magna aliqua ut enim ad minim veniam quis ");
    QStringList LFiles;
    for (int LIndex = 0; LIndex < KFileCount; ++LIndex)
    {
      QFile LFile(StartupFile(LIndex));
      if (!LFile.open(QIODevice::WriteOnly))
        std::abort();
      QByteArray LText;
      // A different seed per file makes the five texts differ.
      uint32_t LSeed = 777u + uint32_t(LIndex);
      while (LText.size() < 4 * 1024 * 1024)
      {
        // A linear congruential step; the offset stays below the text size minus 70, so each
        // 65-byte slice is whole. Each line is 66 bytes, about 63,600 lines per 4 MiB file.
        LSeed = LSeed * 1103515245u + 12345u;
        LText += LWords.mid(int((LSeed >> 8) % uint32_t(LWords.size() - 70)), 65);
        LText += '\n';
      }
      LFile.write(LText);
      LFiles.append(LFile.fileName());
    }
    return LFiles;
  }();
  return GFiles;
}

// The floor: the five files loaded into five bare editors, with the editors destroyed while the
// clock is paused.
void BM_MainWindowStartupFloor(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  const QStringList& LFiles = StartupFiles();
  for (auto _ : AState)
  {
    std::vector<std::unique_ptr<TVelloc>> LEditors;
    for (const QString& LFile : LFiles)
    {
      LEditors.push_back(std::make_unique<TVelloc>());
      LEditors.back()->LoadFromFile(LFile);
      benchmark::DoNotOptimize(LEditors.back()->Lines()->Count());
    }
    AState.PauseTiming();
    LEditors.clear();
    AState.ResumeTiming();
  }
}

void BM_MainWindowStartup(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  // "-noini" comes first, then the five paths as they would appear on a command line.
  const QStringList LArguments = QStringList{QStringLiteral("-noini")} + StartupFiles();
  // Each iteration overwrites the global AppParams, so the value from before is restored after the
  // loop.
  const TAppParams LSaved = AppParams;
  for (auto _ : AState)
  {
    // Resetting before reading keeps the previous iteration's parameters from carrying over.
    AppParams = TAppParams();
    ReadAppParams(LArguments);
    auto LForm = std::make_unique<TMainForm>(LArguments);
    LForm->show();
    // The five documents and the trailing page.
    if (!LForm->ProgramStarted() || LForm->PageControlEditor(1)->PageCount() != KFileCount + 1)
      AState.SkipWithError("the files did not open by the first show");
    benchmark::DoNotOptimize(LForm->ColumnCount());
    AState.PauseTiming();
    // The form is destroyed and pending events handled while the clock is paused, so deferred
    // deletions don't fall into the next timed span.
    LForm.reset();
    QCoreApplication::processEvents();
    AState.ResumeTiming();
  }
  AppParams = LSaved;
}

} // namespace

BENCHMARK(BM_MainWindowStartupFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MainWindowStartup)->Unit(benchmark::kMillisecond)->Iterations(3);
