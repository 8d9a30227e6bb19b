/*
 * Times copying a whole million-line editor document to the clipboard with line numbers, against
 * joining the same lines into one string. The lines are built once; each iteration times the copy
 * and the join back to back with a steady clock, and "ratio" is total copy time over total join
 * time.
 */
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <chrono>

namespace
{

constexpr int CLineCount = 1'000'000;

const QStringList& DocumentLines()
{
  static const QStringList LLines = []
  {
    QStringList LResult;
    LResult.reserve(CLineCount);
    for (int i = 0; i < CLineCount; ++i)
      LResult << QStringLiteral("  value_%1 = compute(%1, \"text\"); // line").arg(i);
    return LResult;
  }();
  return LLines;
}

// A whole 1 M-line document copied with line numbers, against joining the
// same lines once (counter ratio: copy time over join time, same run).
void BM_CopyWithLineNumbers(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TVelloc LEditor;
  // LF breaks make the editor's text match the lines joined with '\n'.
  LEditor.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
  LEditor.SetText(DocumentLines().join(QLatin1Char('\n')));
  LEditor.SelectAll();
  using TClock = std::chrono::steady_clock;
  double LCopy = 0;
  double LJoin = 0;
  for (auto _ : AState)
  {
    const auto LStart = TClock::now();
    LEditor.CopyToClipboard(true);
    const auto LMiddle = TClock::now();
    const QString LJoined = DocumentLines().join(QLatin1Char('\n'));
    const auto LEnd = TClock::now();
    benchmark::DoNotOptimize(LJoined.size());
    LCopy += std::chrono::duration<double>(LMiddle - LStart).count();
    LJoin += std::chrono::duration<double>(LEnd - LMiddle).count();
  }
  // With line numbers added, the copy can be no shorter than the plain joined text.
  if (QGuiApplication::clipboard()->text().size() < DocumentLines().join(QLatin1Char('\n')).size())
    AState.SkipWithError("the copy is short");
  AState.counters["ratio"] = LJoin > 0 ? LCopy / LJoin : 0;
}
BENCHMARK(BM_CopyWithLineNumbers)->Unit(benchmark::kMillisecond);

} // namespace
