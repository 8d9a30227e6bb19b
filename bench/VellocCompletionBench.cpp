/*
 * Times opening the completion list on about 10 MB of text, against a baseline that only splits
 * the same text into words and puts them in a hash set. CompletionText builds the text once;
 * SplitIntoHashSetSeconds keeps the best of three runs. Each iteration times
 * ExecuteCompletionProposal, records how many items the popup holds and frees the popup with
 * timing paused. "ratio" is the mean time per iteration over the baseline.
 */
#include "Velloc.CompletionProposal.PopupWindow.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QSet>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace
{

constexpr int CDistinctWords = 300'000;
constexpr qsizetype CTextSize = 10 * 1024 * 1024;

// About 10 MB of lines of ten words each, cycling through 300,000 distinct
// identifiers.
const QString& CompletionText()
{
  static const QString LText = []
  {
    QString LResult;
    LResult.reserve(CTextSize + 64);
    for (int i = 0; LResult.size() < CTextSize; ++i)
    {
      // The word is "w" followed by n in base 26, least significant letter first: i = 27 gives 27
      // % 26 = 1 ("b"), then 1 ("b"), so "wbb"; i = 0 gives "wa".
      int n = i % CDistinctWords;
      LResult += u'w';
      do
      {
        LResult += QChar(u'a' + n % 26);
        n /= 26;
      } while (n > 0);
      // Every tenth word ends its line, so each line has ten words.
      LResult += (i % 10 == 9) ? u'\n' : u' ';
    }
    return LResult;
  }();
  return LText;
}

// The plain work the list cannot do without: split the text into words and
// put each into a hash set.
double SplitIntoHashSetSeconds(const QString& AText)
{
  double LBest = 1e9;
  for (int LRun = 0; LRun < 3; ++LRun)
  {
    const auto LStart = std::chrono::steady_clock::now();
    QSet<QString> LWords;
    qsizetype LWordStart = -1;
    for (qsizetype i = 0; i <= AText.size(); ++i)
    {
      // A space past the end closes a word that runs to the end of the text.
      const QChar C = i < AText.size() ? AText.at(i) : QChar(u' ');
      // A word starts with a letter or underscore and may go on with digits.
      const bool LLetter = (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || C == u'_';
      const bool LWordChar = LLetter || (C >= u'0' && C <= u'9');
      if (LWordStart >= 0 && !LWordChar)
      {
        // Words of fewer than two characters are not kept.
        if (i - LWordStart >= 2)
          LWords.insert(AText.mid(LWordStart, i - LWordStart));
        LWordStart = -1;
      }
      else if (LWordStart < 0 && LLetter)
        LWordStart = i;
    }
    benchmark::DoNotOptimize(LWords.size());
    LBest = std::min(LBest, std::chrono::duration<double>(std::chrono::steady_clock::now() - LStart).count());
  }
  return LBest;
}

// Opening the completion list on the whole text: gathering the words, sorting
// and filtering them, and showing the list.
void BM_CompletionFromText(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  QWidget LWindow;
  LWindow.resize(800, 600);
  auto* LEditor = new TVelloc(&LWindow);
  LEditor->setGeometry(0, 0, 800, 600);
  LEditor->SetText(CompletionText());
  LWindow.show();
  // The caret is set from the last line's index before completion is opened.
  LEditor->SetTextPosition(GetPosition(1, LEditor->Lines()->Count() - 1));
  const double LBaseline = SplitIntoHashSetSeconds(CompletionText());
  double LTotal = 0;
  int64_t LRows = 0;
  for (auto _ : AState)
  {
    const auto LStart = std::chrono::steady_clock::now();
    LEditor->ExecuteCompletionProposal(false);
    LTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - LStart).count();
    // Zero when no popup was made.
    LRows = LEditor->CompletionProposalPopupWindow() ? LEditor->CompletionProposalPopupWindow()->Items().size() : 0;
    AState.PauseTiming();
    // The popup is freed outside the timed region, so each iteration builds a new one.
    LEditor->FreeCompletionProposalPopupWindow();
    AState.ResumeTiming();
  }
  AState.counters["items"] = double(LRows);
  // Mean seconds per iteration divided by the best baseline seconds.
  AState.counters["ratio"] = LTotal / double(AState.iterations()) / LBaseline;
}
BENCHMARK(BM_CompletionFromText)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
