// A command file of 10,000 commands run on the main window, against the same
// commands handed to the dispatcher directly.

#include "RaRuraru.FileUtils.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "WidgetBenchApplication.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>

#include <cstdlib>
#include <unistd.h>

namespace
{

// The command file holds this many identical lines, and both benchmarks expect this many title-bar
// repaints per iteration.
constexpr int KCommandCount = 10000;

const QString& CommandFile()
{
  static const QString GFile = []
  {
    // The process id in the name keeps concurrent runs from sharing one file.
    const QString LName = QDir::temp().filePath(QStringLiteral("scrivora-bench-commands-%1.cf").arg(getpid()));
    QFile LFile(LName);
    if (!LFile.open(QIODevice::WriteOnly))
      std::abort();
    for (int LIndex = 0; LIndex < KCommandCount; ++LIndex)
      LFile.write("ToggleTitleBarFilename\n");
    // The atexit handler must be a captureless lambda, so it reads the name from a static instead
    // of capturing LName.
    static const QString GRemove = LName;
    std::atexit([] { QFile::remove(GRemove); });
    return LName;
  }();
  return GFile;
}

// One window for both, over no settings file, kept until the benchmarks end.
TMainForm* Window()
{
  // Built once on the first call and shared by both benchmarks; the parameters are reset and read
  // with -noini before the form is constructed.
  static TMainForm* const GForm = []
  {
    AppParams = TAppParams();
    ReadAppParams({QStringLiteral("-noini")});
    TMainForm* LForm = KeepUntilTheEnd(std::make_unique<TMainForm>(QStringList{QStringLiteral("-noini")}));
    LForm->show();
    return LForm;
  }();
  return GForm;
}

void BM_CommandFileFloor(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TMainForm* LForm = Window();
  // Counts are taken as differences from LBefore, so repaints from earlier benchmarks on the
  // shared window do not matter. With 3 iterations, 30,000 repaints are expected.
  const int32_t LBefore = LForm->TitleBarRepaintCount();
  for (auto _ : AState)
    for (int LIndex = 0; LIndex < KCommandCount; ++LIndex)
      LForm->ProcessCommand(TEditorCommand::ecToggleTitleBarFilename);
  benchmark::DoNotOptimize(OptionsContainer().TitlebarFilenameVisible());
  // The same check as the command file's: every command ran and repainted.
  if (LForm->TitleBarRepaintCount() - LBefore != KCommandCount * int32_t(AState.iterations()))
    AState.SkipWithError("the commands did not all run");
}

void BM_CommandFile(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TMainForm* LForm = Window();
  // The file's path with a leading '~' is the text handed to HandleCopyDataText.
  const QString LText = QLatin1Char('~') + CommandFile();
  const int32_t LBefore = LForm->TitleBarRepaintCount();
  for (auto _ : AState)
    LForm->HandleCopyDataText(LText);
  if (LForm->TitleBarRepaintCount() - LBefore != KCommandCount * int32_t(AState.iterations()))
    AState.SkipWithError("the commands did not all run");
}

} // namespace

BENCHMARK(BM_CommandFileFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandFile)->Unit(benchmark::kMillisecond);
