#include "../tests/editor-control/HighlighterTestSupport.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"

#include <benchmark/benchmark.h>

namespace
{

// 1 M lines of generated C-like text, loaded once.
TVellocLines& MillionLines(int64_t& ABytes)
{
  static int64_t GBytes = 0;
  static TVellocLines* GLines = []
  {
    auto* LLines = new TVellocLines();
    QStringList LText = HighlighterTestSupport::GenerateCLikeLines(1000000, 5);
    for (const QString& LLine : LText)
      GBytes += LLine.size() + 1;
    LLines->LoadFromStrings(LText);
    return LLines;
  }();
  ABytes = GBytes;
  return *GLines;
}

// Every token of every line, as painting and the range rescan read them;
// bytes are counted as characters plus the line break.
void BM_ScanFile(benchmark::State& AState)
{
  int64_t LBytes = 0;
  TVellocLines& LLines = MillionLines(LBytes);
  TVellocHighlighter LHighlighter;
  HighlighterTestSupport::BuildCLikeDefinition(LHighlighter);
  for (auto _ : AState)
  {
    LHighlighter.ResetRange();
    int64_t LTokens = 0;
    for (int32_t i = 0; i < LLines.Count(); ++i)
    {
      LHighlighter.SetLine(LLines.GetTextLines(i));
      while (!LHighlighter.EndOfLine())
      {
        ++LTokens;
        LHighlighter.Next();
      }
      LLines.SetRanges(i, LHighlighter.Range());
    }
    benchmark::DoNotOptimize(LTokens);
  }
  AState.SetBytesProcessed(AState.iterations() * LBytes);
}
BENCHMARK(BM_ScanFile)->Unit(benchmark::kMillisecond);

// One character typed in the middle of the text, then the rescan the
// control runs for a changed line.
void BM_RescanAfterEdit(benchmark::State& AState)
{
  int64_t LBytes = 0;
  TVellocLines& LLines = MillionLines(LBytes);
  TVellocHighlighter LHighlighter;
  HighlighterTestSupport::BuildCLikeDefinition(LHighlighter);
  LHighlighter.RescanRanges(LLines);
  int32_t LLine = LLines.Count() / 2;
  while (LLines.StringLength(LLine) < 40)
    ++LLine;
  const QString LOriginal = LLines.Get(LLine);
  bool LToggle = false;
  for (auto _ : AState)
  {
    LToggle = !LToggle;
    LLines.Put(LLine, LToggle ? QStringLiteral("x") + LOriginal : LOriginal);
    LHighlighter.RescanChangedRanges(LLines, LLine, 1);
  }
}
BENCHMARK(BM_RescanAfterEdit)->Unit(benchmark::kMicrosecond);

} // namespace
