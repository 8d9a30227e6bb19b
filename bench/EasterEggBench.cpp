/*
 * Times one animation frame of TEasterEgg written into a real editor against computing the same
 * frame's rows with no editor.
 */
#include "Scrivora.EasterEgg.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace
{

// An 80 by 25 frame written into a shown, focused editor.
void BM_EasterEggFrame(benchmark::State& AState)
{
  TVelloc* LEditor = KeepUntilTheEnd(std::make_unique<TVelloc>());
  auto* LEgg = KeepUntilTheEnd(std::make_unique<TEasterEgg>(LEditor));
  // The egg's own timer is stopped, so only the frames the loop calls are drawn.
  LEgg->Timer()->stop();
  LEditor->show();
  LEditor->activateWindow();
  if (!QTest::qWaitForWindowActive(LEditor))
  {
    AState.SkipWithError("no active window");
    return;
  }
  LEditor->setFocus();
  // Half a character and half a line extra, so exactly 80 columns and 25 rows fit; the check after
  // the loop confirms it.
  LEditor->resize(80 * LEditor->CharWidth() + LEditor->CharWidth() / 2,
                  25 * LEditor->LineHeight() + LEditor->LineHeight() / 2);
  QCoreApplication::processEvents();
  for (auto _ : AState)
    LEgg->Frame();
  if (LEgg->Columns() != 80 || LEgg->Rows() != 25)
    AState.SkipWithError("the editor is not 80 by 25 characters");
}
BENCHMARK(BM_EasterEggFrame)->Unit(benchmark::kMillisecond);

// The same frame computed into a string list, no editor.
void BM_EasterEggFrameFloor(benchmark::State& AState)
{
  double LA = 1;
  double LB = 1;
  for (auto _ : AState)
  {
    LA += 0.07;
    LB += 0.03;
    benchmark::DoNotOptimize(TEasterEgg::FrameRows(LA, LB, 80, 25));
  }
}
BENCHMARK(BM_EasterEggFrameFloor)->Unit(benchmark::kMillisecond);

} // namespace
