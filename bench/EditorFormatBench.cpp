// Formatting a 10 MB JSON document in a tab, against the formatter alone on
// the same text: the rewrite around it (undo, bookmarks, trimming, caret)
// should cost no more than the formatting itself.

#include "MyControl.PageControl.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Utils.Text.h"
#include "Velloc.Lines.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <benchmark/benchmark.h>

namespace
{

// About 10 MB of indented JSON: a list of records.
const QString& LargeJSON()
{
  static const QString LText = []
  {
    QString L = QStringLiteral("[\n");
    for (int i = 0; L.size() < 10 * 1024 * 1024; ++i)
      L += QStringLiteral("  {\"id\": %1, \"name\": \"record %1\", \"tags\": [\"a\", \"b\"], \"value\": %1.5},\n")
               .arg(i);
    L += QStringLiteral("  null\n]");
    return L;
  }();
  return LText;
}

// The formatter alone, writing the line breaks a new tab writes.
void BM_FormatFileJSONFloor(benchmark::State& AState)
{
  const QString& LText = LargeJSON();
  const QString LLineBreak = TVellocLines().DefaultLineBreak();
  for (auto _ : AState)
    benchmark::DoNotOptimize(FormatJSON(LText, 2, LLineBreak).size());
}

void BM_FormatFileJSON(benchmark::State& AState)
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
  TVelloc* LText = LEditor.GetActiveEditor();
  if (!LText)
  {
    AState.SkipWithError("no editor");
    return;
  }
  for (auto _ : AState)
  {
    AState.PauseTiming();
    LText->SetText(LargeJSON());
    AState.ResumeTiming();
    LEditor.FormatFile(TFormatType::ftJSON2);
    benchmark::DoNotOptimize(LText->Lines()->Count());
  }
}

} // namespace

BENCHMARK(BM_FormatFileJSONFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FormatFileJSON)->Unit(benchmark::kMillisecond)->Iterations(3);
