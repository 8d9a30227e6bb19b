#include "Velloc.HighlightLine.h"

#include <benchmark/benchmark.h>

namespace
{

// Colouring one screen of lines with a few rules, as every paint does: the
// rules are compiled once, so a paint costs only the matching.
void BM_HighlightLineColors(benchmark::State& AState)
{
  TVellocHighlightLine LHighlightLine;
  LHighlightLine.SetActive(true);
  const char* LPatterns[] = {"^\\s*//\\s*TODO", "error|fatal", "^#(if|endif)", "\\bdeprecated\\b"};
  for (const char* LPattern : LPatterns)
    LHighlightLine.Items().Add()->SetPattern(QString::fromLatin1(LPattern));
  QStringList LLines;
  for (int LIndex = 0; LIndex < int(AState.range(0)); ++LIndex)
    LLines << QStringLiteral("  int value%1 = compute(%1, other); // a line of ordinary code").arg(LIndex);
  for (auto _ : AState)
  {
    int LColoured = 0;
    for (const QString& LLine : LLines)
    {
      TColor LForeground = clNone;
      TColor LBackground = clNone;
      LColoured += LHighlightLine.GetLineColors(LLine, LForeground, LBackground);
    }
    benchmark::DoNotOptimize(LColoured);
  }
  AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_HighlightLineColors)->Arg(60)->Arg(1000);

} // namespace
