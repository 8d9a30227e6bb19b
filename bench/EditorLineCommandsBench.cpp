// Deleting the repeated lines of a large text in a document tab, against the
// same lines through a hash set into one text.

#include "MyControl.PageControl.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Lines.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QSet>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace
{

// 200 000 lines, every other one a repeat of an earlier one.
const QStringList& DuplicateLines()
{
  // Built once on first call; the floor and the editor benchmark share these lines.
  static const QStringList LLines = []
  {
    QStringList L;
    uint32_t LSeed = 11;
    for (int i = 0; i < 200000; ++i)
    {
      // Linear congruential step from a fixed seed, so the same lines repeat on every run.
      LSeed = LSeed * 1103515245u + 12345u;
      if (i % 2 && i > 1)
        L << L.at(int((LSeed >> 8) % uint32_t(i)));
      else
        L << QStringLiteral("line %1 of some text that is kept").arg(i);
    }
    return L;
  }();
  return LLines;
}

void BM_DeleteDuplicateLinesFloor(benchmark::State& AState)
{
  const QStringList& LLines = DuplicateLines();
  for (auto _ : AState)
  {
    QSet<QString> LSeen;
    // Reserved for every line, the most the set can hold, so it does not grow during the loop.
    LSeen.reserve(LLines.size());
    QString LText;
    for (const QString& LLine : LLines)
      if (!LSeen.contains(LLine))
      {
        LSeen.insert(LLine);
        // Keeps each line's first occurrence in order, a newline after each.
        LText += LLine;
        LText += u'\n';
      }
    benchmark::DoNotOptimize(LText.size());
  }
}

void BM_DeleteDuplicateLines(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  OptionsContainer().NoIni();
  TMyPageControl LControl;
  auto* LNewTab = new TsTabSheet();
  LNewTab->SetTabType(TTabType::ttButton);
  LNewTab->SetPageControl(&LControl);
  LControl.SetActivePage(nullptr);
  LControl.resize(800, 600);
  LControl.show();
  TEditor LEditor(&LControl, nullptr);
  LEditor.GetNewFilename = [] { return QStringLiteral("Untitled"); };
  LEditor.New();
  TVelloc* LText = LEditor.GetFocusedEditor();
  if (!LText)
  {
    AState.SkipWithError("no editor");
    return;
  }
  const QString LWhole = DuplicateLines().join(u'\n');
  for (auto _ : AState)
  {
    // The text is reset with timing paused, since each delete leaves only unique lines and the
    // next pass needs the repeats back.
    AState.PauseTiming();
    LText->SetText(LWhole);
    AState.ResumeTiming();
    LEditor.DeleteDuplicateLines();
    benchmark::DoNotOptimize(LText->Lines()->Count());
  }
}

} // namespace

BENCHMARK(BM_DeleteDuplicateLinesFloor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DeleteDuplicateLines)->Unit(benchmark::kMillisecond)->Iterations(5);
