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

// A rule that backtracks without end ((a+)+$ on 10,000 "a" and a "b") is cut
// off by the match limit: one line must cost well under a millisecond.
void BM_HighlightLineRunawayRule(benchmark::State& AState)
{
  TVellocHighlightLine LHighlightLine;
  LHighlightLine.SetActive(true);
  LHighlightLine.SetMaxLineLength(20000);
  LHighlightLine.Items().Add()->SetPattern(QStringLiteral("(a+)+$"));
  const QString LLine = QString(10000, QLatin1Char('a')) + QLatin1Char('b');
  for (auto _ : AState)
  {
    TColor LForeground = clNone;
    TColor LBackground = clNone;
    benchmark::DoNotOptimize(LHighlightLine.GetLineColors(LLine, LForeground, LBackground));
  }
  AState.SetItemsProcessed(AState.iterations());
}
BENCHMARK(BM_HighlightLineRunawayRule)->Unit(benchmark::kMicrosecond);

} // namespace
