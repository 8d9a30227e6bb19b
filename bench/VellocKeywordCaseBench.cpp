/*
 * Times the keyword-case commands on about 1 MB of SQL in a shown editor that uses the PostgreSQL
 * highlighter. Each case change is weighed against a full highlighter rescan of the same text.
 * RealSql gathers the text, and the benchmark loads it once. Each iteration then sets a selection,
 * runs one command timed, and runs one rescan, with the benchmark's own clock paused while the
 * rescan runs.
 */
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace
{

// The SQL scripts Debian ships with the database server, joined (and repeated)
// to about 1 MB.
QString RealSql()
{
  QStringList LFiles;
  QDirIterator LIt(QStringLiteral("/usr/share/postgresql/15"), {QStringLiteral("*.sql")}, QDir::Files,
                   QDirIterator::Subdirectories);
  while (LIt.hasNext())
    LFiles.append(LIt.next());
  // Sorting fixes the file order, so the joined text is the same on every run.
  LFiles.sort();
  QString LText;
  // The whole file set is appended again until the text reaches 1,000,000 characters. The
  // empty-list test keeps the loop from spinning when no files were found.
  while (!LFiles.isEmpty() && LText.size() < 1'000'000)
    for (const QString& LName : LFiles)
    {
      QFile LFile(LName);
      if (LFile.open(QIODevice::ReadOnly))
        LText += QString::fromUtf8(LFile.readAll()) + QLatin1Char('\n');
    }
  return LText;
}

// Upper and lower keyword case in turn over the whole text, each against one
// full rescan of the highlighter ranges of the same text.
void BM_KeywordCase(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  const QString LSql = RealSql();
  if (LSql.isEmpty())
  {
    AState.SkipWithError("no SQL files under /usr/share/postgresql/15");
    return;
  }
  QWidget LWindow;
  LWindow.resize(1000, 800);
  TVelloc* LEdit = new TVelloc(&LWindow);
  LEdit->setGeometry(0, 0, 900, 700);
  LEdit->Highlighter()->LoadFromFile(
      QStringLiteral(SCRIVORA_FIXTURES_DIR "/../../Source/Highlighters/SQL - PostgreSQL.json"));
  LWindow.show();
  LEdit->SetText(LSql);
  double LCaseSeconds = 0;
  double LRescanSeconds = 0;
  bool LUpper = true;
  for (auto _ : AState)
  {
    LEdit->SetSelectionStartPosition(TVellocTextPosition(1, 0));
    LEdit->SetSelectionEndPosition(TVellocTextPosition(2, 0));
    QElapsedTimer LTimer;
    LTimer.start();
    // LUpper flips after each iteration, so the two command codes alternate. With six iterations,
    // each code runs three times.
    LEdit->CommandProcessor(LUpper ? 628 : 629);
    LCaseSeconds += double(LTimer.nsecsElapsed()) / 1e9;
    // The rescan is excluded from the reported time but summed on its own clock for the counters.
    AState.PauseTiming();
    LUpper = !LUpper;
    LTimer.restart();
    LEdit->RescanHighlighterRanges();
    LRescanSeconds += double(LTimer.nsecsElapsed()) / 1e9;
    AState.ResumeTiming();
  }
  AState.counters["ratio"] = LRescanSeconds > 0 ? LCaseSeconds / LRescanSeconds : 0;
  // Mean rescan per iteration: 1.2 s over 6 iterations gives 200 ms. The max with 1 keeps the
  // divisor from being zero.
  AState.counters["rescan_ms"] = 1000 * LRescanSeconds / double(std::max<int64_t>(AState.iterations(), 1));
  AState.counters["chars"] = double(LSql.size());
}
BENCHMARK(BM_KeywordCase)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace
