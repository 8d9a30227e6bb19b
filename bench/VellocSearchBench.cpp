/*
 * Times plain and regular-expression search over one shared text of about 100 million characters,
 * built on first use and kept for the whole run. Each benchmark makes its own engine and counts
 * all matches in each iteration. Report then gives the match count and text size.
 */
#include "Velloc.Lines.h"
#include "Velloc.Search.Normal.h"
#include "Velloc.Search.RegularExpressions.h"

#include <benchmark/benchmark.h>

namespace
{

// About 100 M characters of prose in 1.5 M lines, with the rare word
// "Zymurgic" in every 15,000th line. Made once per run.
TVellocLines& HundredMegabytes()
{
  // The text is never freed. One edit benchmark changes it, and the change stays for the
  // benchmarks that run after it.
  static TVellocLines* GLines = []
  {
    const QString LWords = QStringLiteral(
        "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor running incididunt ut labore "
        "et dolore magna aliqua string caf\u00E9 na\u00EFve r\u00E9sum\u00E9 singing along the winding road ");
    constexpr int64_t CLines = 1500000;
    constexpr int CLength = 66;
    QString LText;
    LText.reserve(CLines * (CLength + 1));
    // A fixed seed gives the same text on every run.
    uint32_t LSeed = 12345;
    for (int64_t i = 0; i < CLines; ++i)
    {
      LSeed = LSeed * 1103515245u + 12345u;
      // Each line is a 66-character slice of the word list from a pseudo-random start, and the
      // modulus keeps the slice inside the list.
      const int LStart = int((LSeed >> 8) % uint32_t(LWords.size() - CLength - 1));
      if (i % 15000 == 7000)
        LText += QStringLiteral("a Zymurgic line ") + LWords.mid(LStart, CLength - 16);
      else
        LText += LWords.mid(LStart, CLength);
      LText += u'\n';
    }
    auto* LLines = new TVellocLines();
    LLines->SetTextStr(LText);
    return LLines;
  }();
  return *GLines;
}

void Report(benchmark::State& AState, TVellocSearchBase& AEngine, int32_t ACount)
{
  AState.counters["matches"] = ACount;
  AState.counters["MB"] = double(HundredMegabytes().GetTextLength()) / 1e6;
  // A status left by the engine turns the run into an error, with that status as its message.
  if (!AEngine.Status().isEmpty())
    AState.SkipWithError(AEngine.Status().toUtf8().constData());
}

void BM_PlainCaseInsensitiveRareWord(benchmark::State& AState)
{
  TVellocLines& LLines = HundredMegabytes();
  TVellocNormalSearch LEngine(false, LLines.DefaultLineBreak());
  LEngine.SetPattern(QStringLiteral("zymurgic"));
  int32_t LCount = 0;
  for (auto _ : AState)
    LCount = LEngine.SearchAll(LLines);
  Report(AState, LEngine, LCount);
}

// The same after one keystroke, as when results are shown while typing.
void BM_PlainAfterAnEdit(benchmark::State& AState)
{
  TVellocLines& LLines = HundredMegabytes();
  TVellocNormalSearch LEngine(false, LLines.DefaultLineBreak());
  LEngine.SetPattern(QStringLiteral("zymurgic"));
  int32_t LCount = 0;
  for (auto _ : AState)
  {
    LLines.Put(1000, LLines.Get(1000) + u'x');
    LCount = LEngine.SearchAll(LLines);
  }
  Report(AState, LEngine, LCount);
}

void RegexSearch(benchmark::State& AState, const QString& APattern, bool ACaseSensitive)
{
  TVellocLines& LLines = HundredMegabytes();
  TVellocRegexSearch LEngine;
  LEngine.SetPattern(APattern);
  LEngine.SetCaseSensitive(ACaseSensitive);
  int32_t LCount = 0;
  for (auto _ : AState)
    LCount = LEngine.SearchAll(LLines);
  Report(AState, LEngine, LCount);
}

void BM_RegexLiteral(benchmark::State& AState)
{
  RegexSearch(AState, QStringLiteral("Zymurgic"), true);
}

void BM_RegexLiteralCaseInsensitive(benchmark::State& AState)
{
  RegexSearch(AState, QStringLiteral("zymurgic"), false);
}

void BM_RegexWordsEndingInIng(benchmark::State& AState)
{
  RegexSearch(AState, QStringLiteral("\\b\\w+ing\\b"), false);
}

BENCHMARK(BM_PlainCaseInsensitiveRareWord)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainAfterAnEdit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegexLiteral)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegexLiteralCaseInsensitive)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegexWordsEndingInIng)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
