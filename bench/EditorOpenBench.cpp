// Opening a large text into a document tab, with the loading progress
// window, against loading it into a bare editor.

#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Lines.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QDir>
#include <QFile>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace
{

// About 100 MB: 1.5 million lines of about 65 characters, UTF-8.
const QString& LargeFile()
{
  // Written once on first call; the name carries the process id, so two processes running at once
  // write separate files, and an exit handler removes it.
  static const QString GPath = []
  {
    const QString LPath = QDir::temp().filePath(QStringLiteral("scrivora-bench-open-%1.txt").arg(getpid()));
    std::atexit([]
                { QFile::remove(QDir::temp().filePath(QStringLiteral("scrivora-bench-open-%1.txt").arg(getpid()))); });
    QFile LFile(LPath);
    // Both benchmarks need the file, so a failed open aborts.
    if (!LFile.open(QIODevice::WriteOnly))
      std::abort();
    const QByteArray LWords("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
                            "incididunt ut labore et dolore magna aliqua caf\xC3\xA9 na\xC3\xAFve ");
    QByteArray LChunk;
    uint32_t LSeed = 12345;
    for (int64_t LLine = 0; LLine < 1500000; ++LLine)
    {
      LSeed = LSeed * 1103515245u + 12345u;
      // A start below the size minus 70 keeps the 65-byte slice inside the word list.
      const int LStart = int((LSeed >> 8) % uint32_t(LWords.size() - 70));
      QByteArray LText = LWords.mid(LStart, 65);
      // Drops a trailing UTF-8 lead byte whose continuation byte the slice cut off.
      while (!LText.isEmpty() && (uint8_t(LText.back()) & 0xC0) == 0xC0)
        LText.chop(1);
      // Drops continuation bytes left when the slice starts inside a character, so each line holds
      // whole UTF-8 characters.
      while (!LText.isEmpty() && (uint8_t(LText.front()) & 0xC0) == 0x80)
        LText.remove(0, 1);
      LChunk += LText;
      LChunk += '\n';
      // Written in pieces of about 1 MB to keep the buffer small; the remainder is written after
      // the loop.
      if (LChunk.size() > (1 << 20))
      {
        LFile.write(LChunk);
        LChunk.clear();
      }
    }
    LFile.write(LChunk);
    return LPath;
  }();
  return GPath;
}

void BM_OpenLargeFileFloor(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  const QString& LFile = LargeFile();
  for (auto _ : AState)
  {
    // A new editor each pass, so each load starts from an empty text.
    auto LEditor = std::make_unique<TVelloc>();
    LEditor->LoadFromFile(LFile);
    benchmark::DoNotOptimize(LEditor->Lines()->Count());
    // Freeing the text is not part of the load.
    AState.PauseTiming();
    LEditor.reset();
    AState.ResumeTiming();
  }
}

void BM_OpenLargeFile(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  const QString& LFile = LargeFile();
  OptionsContainer().NoIni();
  AppParams.UseIni = false;
  TMyPageControl LControl;
  auto* LNewTab = new TsTabSheet();
  LNewTab->SetTabType(TTabType::ttButton);
  LNewTab->SetPageControl(&LControl);
  LControl.SetActivePage(nullptr);
  LControl.resize(800, 600);
  LControl.show();
  // The progress window is painted from the editor, which paints only on an
  // exposed window.
  while (!LControl.windowHandle() || !LControl.windowHandle()->isExposed())
    QCoreApplication::processEvents();
  TEditor LEditor(&LControl, nullptr);
  for (auto _ : AState)
  {
    LEditor.Open(LFile, true);
    benchmark::DoNotOptimize(LEditor.GetActiveEditor()->Lines()->Count());
    AState.PauseTiming();
    // Deletes tabs from the front until one remains, so each pass opens the file into the same
    // control state.
    while (LControl.PageCount() > 1)
      delete LControl.widget(0);
    AState.ResumeTiming();
  }
}

} // namespace

BENCHMARK(BM_OpenLargeFileFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenLargeFile)->Unit(benchmark::kMillisecond)->Iterations(3);
