#include "Velloc.Search.RegularExpressions.h"

#include <benchmark/benchmark.h>

namespace
{

// A pattern that backtracks catastrophically on a long run it cannot match
// must end within the engine's match limit, well under a second, with a
// status rather than a hang.
void BM_RegexCatastrophicBacktrackingEnds(benchmark::State& AState)
{
  const QString LText = QStringLiteral("xax\n") + QString(100000, u'a') + u'b';
  TVellocRegexSearch LEngine;
  LEngine.SetPattern(QStringLiteral("(a+)+$"));
  for (auto _ : AState)
    LEngine.SearchText(LText);
  if (LEngine.Status().isEmpty())
    AState.SkipWithError("no status: the limit did not stop the match");
}
BENCHMARK(BM_RegexCatastrophicBacktrackingEnds)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
