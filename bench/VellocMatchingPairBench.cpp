#include "BenchFixtures.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryFile>
#include <QTest>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>

// The pair at the caret in long documents with the shipped definitions: caret
// steps beside brackets whose partners are far away, and typing in a very
// long line.

namespace
{

const QString CMatchingPairHighlighters = BenchFixturePath(QStringLiteral("../../Source/Highlighters/"));

// Headers from /usr/include joined to ALines lines.
QString HeaderLines(int32_t ALines)
{
  QString LText;
  int32_t LCount = 0;
  while (LCount < ALines)
  {
    QDirIterator LIt(QStringLiteral("/usr/include"), {QStringLiteral("*.h")}, QDir::Files,
                     QDirIterator::Subdirectories);
    const int32_t LBefore = LCount;
    while (LIt.hasNext() && LCount < ALines)
    {
      QFile LFile(LIt.next());
      if (!LFile.open(QIODevice::ReadOnly))
        continue;
      for (const QByteArray& LLine : LFile.readAll().split('\n'))
      {
        if (LCount >= ALines)
          break;
        LText += QString::fromUtf8(LLine) + QLatin1Char('\n');
        ++LCount;
      }
    }
    if (LCount == LBefore)
      break;
  }
  return LText;
}

// About ALines lines of JSON, with ANested arrays opened on the first lines
// and closed, one a line, on the last ones.
QString NestedJson(int32_t ALines, int ANested)
{
  QString LText;
  for (int i = 0; i < ANested; ++i)
    LText += QStringLiteral("[\n");
  for (int i = 0; i * 8 < ALines; ++i)
    LText += QStringLiteral("{\n  \"id\": %1,\n  \"name\": \"item %1\",\n  \"tags\": [\"a\", \"b\"],\n"
                            "  \"child\": {\n    \"x\": %2\n  }\n},\n")
                 .arg(i)
                 .arg(i % 10);
  LText += QStringLiteral("{}\n");
  for (int i = 0; i < ANested; ++i)
    LText += QStringLiteral("]\n");
  return LText;
}

// About ALines lines of SQL, with ANested parentheses opened on the first
// lines and closed, one a line, on the last ones.
QString NestedSql(int32_t ALines, int ANested)
{
  QString LText;
  for (int i = 0; i < ANested; ++i)
    LText += QStringLiteral("SELECT (\n");
  for (int i = 0; i * 2 < ALines; ++i)
    LText += QStringLiteral("INSERT INTO items (id, name, price) VALUES (%1, 'item (%1)', f(%2));\n"
                            "UPDATE items SET price = (price * 2) WHERE id IN (SELECT id FROM t);\n")
                 .arg(i)
                 .arg(i % 10);
  for (int i = 0; i < ANested; ++i)
    LText += QStringLiteral(")\n");
  return LText;
}

class TPairView
{
public:
  TPairView(const QString& ADefinition, const QString& AText, bool AWordWrap = false)
  {
    FWindow.resize(1000, 800);
    Edit = new TVelloc(&FWindow);
    Edit->setGeometry(0, 0, 900, 700);
    Edit->Highlighter()->LoadFromFile(CMatchingPairHighlighters + ADefinition);
    Edit->WordWrap()->SetActive(AWordWrap);
    FWindow.show();
    FFile.open();
    FFile.write(AText.toUtf8());
    FFile.flush();
    Edit->LoadFromFile(FFile.fileName());
    QCoreApplication::processEvents();
  }
  TVelloc* Edit;
  QWidget& Window() { return FWindow; }

private:
  QTemporaryFile FFile;
  QWidget FWindow;
};

struct TSteps
{
  double FirstMs = 0;
  double MaxMs = 0; // of the steps after the first
  double MeanMs = 0;
};

// Caret steps through the command processor, which runs the pair scan after
// each; nothing is read beforehand.
TSteps TimeSteps(TVelloc& AEdit, const TVellocTextPosition& AAt, const std::vector<TVellocCommand>& ACommands)
{
  AEdit.SetTextPosition(AAt);
  TSteps LSteps;
  double LTotal = 0;
  for (size_t i = 0; i < ACommands.size(); ++i)
  {
    QElapsedTimer LTimer;
    LTimer.start();
    AEdit.CommandProcessor(ACommands[i]);
    const double LMs = double(LTimer.nsecsElapsed()) / 1e6;
    if (i == 0)
      LSteps.FirstMs = LMs;
    else
      LSteps.MaxMs = std::max(LSteps.MaxMs, LMs);
    LTotal += LMs;
  }
  LSteps.MeanMs = LTotal / double(ACommands.size());
  return LSteps;
}

void SetCounters(benchmark::State& AState, const TSteps& ASteps, int32_t ALines, bool AFound)
{
  AState.counters["first_ms"] = ASteps.FirstMs;
  AState.counters["max_ms"] = ASteps.MaxMs;
  AState.counters["mean_ms"] = ASteps.MeanMs;
  AState.counters["lines"] = ALines;
  AState.counters["pair_found"] = AFound ? 1 : 0;
}

bool PairShown(TVelloc& AEdit)
{
  return AEdit.MatchingPairResult() == TVellocMatchingTokenResult::trCloseAndOpenTokenFound ||
         AEdit.MatchingPairResult() == TVellocMatchingTokenResult::trOpenAndCloseTokenFound;
}

// 200 k lines of C ending in an unmatched parenthesis: twenty steps to and
// fro beside it, with the shipped C definition.
void BM_PairStepsToAndFroC(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TPairView LView(QStringLiteral("C.json"), HeaderLines(200'000) + QStringLiteral("x = f(a) ) ;\n"));
  TVelloc& LEdit = *LView.Edit;
  const int32_t LLine =
      LEdit.Lines()->Count() - 1 - (LEdit.Lines()->GetTextLines(LEdit.Lines()->Count() - 1).isEmpty() ? 1 : 0);
  std::vector<TVellocCommand> LCommands;
  for (int i = 0; i < 20; ++i)
    LCommands.push_back(i % 2 == 0 ? TKeyCommands::Right : TKeyCommands::Left);
  TSteps LSteps;
  bool LFound = true;
  for (auto _ : AState)
  {
    // From the blank onto the unmatched parenthesis and back.
    LSteps = TimeSteps(LEdit, TVellocTextPosition(9, LLine), LCommands);
    LEdit.SetTextPosition(TVellocTextPosition(8, LLine));
    LEdit.ScanMatchingPair();
    LFound = PairShown(LEdit);
    AState.SetIterationTime(LSteps.MeanMs * double(LCommands.size()) / 1e3);
  }
  SetCounters(AState, LSteps, LEdit.Lines()->Count(), LFound);
}
BENCHMARK(BM_PairStepsToAndFroC)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Closing brackets one a line at the end of a long document, each with its
// partner at the top: twenty steps up, each beside another one.
void FarClosers(benchmark::State& AState, const QString& ADefinition, const QString& AText)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TPairView LView(ADefinition, AText);
  TVelloc& LEdit = *LView.Edit;
  int32_t LLast = LEdit.Lines()->Count() - 1;
  while (LLast > 0 && LEdit.Lines()->GetTextLines(LLast).isEmpty())
    --LLast;
  const std::vector<TVellocCommand> LCommands(20, TKeyCommands::Up);
  TSteps LSteps;
  bool LFound = false;
  for (auto _ : AState)
  {
    // The caret steps from the last line's end onto the closers above.
    LSteps = TimeSteps(LEdit, TVellocTextPosition(1, LLast + 1), LCommands);
    LEdit.ScanMatchingPair();
    LFound = PairShown(LEdit);
    AState.SetIterationTime(LSteps.MeanMs * double(LCommands.size()) / 1e3);
  }
  SetCounters(AState, LSteps, LEdit.Lines()->Count(), LFound);
}

void BM_PairStepsFarClosersJson(benchmark::State& AState)
{
  FarClosers(AState, QStringLiteral("JSON.json"), NestedJson(480'000, 24));
}
BENCHMARK(BM_PairStepsFarClosersJson)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PairStepsFarClosersSql(benchmark::State& AState)
{
  FarClosers(AState, QStringLiteral("SQL - PostgreSQL.json"), NestedSql(190'000, 24));
}
BENCHMARK(BM_PairStepsFarClosersSql)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Keys typed in the middle of one line of about ASize characters of C, as a
// person types them; the milliseconds a key.
double TypingMs(qsizetype ASize, bool AWordWrap, int AKeys)
{
  const QString LPiece = QStringLiteral("f(a[i], b) + g(\"s\", c) * ");
  QString LLine;
  while (LLine.size() < ASize)
    LLine += LPiece;
  LLine.truncate(ASize);
  TPairView LView(QStringLiteral("C.json"), LLine + QLatin1Char('\n'), AWordWrap);
  TVelloc& LEdit = *LView.Edit;
  LView.Window().activateWindow();
  LEdit.setFocus();
  // In a run of letters, as inside a word.
  const int32_t LAt = int32_t(LLine.indexOf(QLatin1Char('+'), LLine.size() / 2)) + 2;
  LEdit.SetTextPosition(TVellocTextPosition(LAt, 0));
  QCoreApplication::processEvents();
  const QString LTyped = QStringLiteral("typed words ").repeated(AKeys / 12 + 1).left(AKeys);
  QElapsedTimer LTimer;
  LTimer.start();
  QTest::keyClicks(&LEdit, LTyped);
  QCoreApplication::processEvents();
  return double(LTimer.nsecsElapsed()) / 1e6 / AKeys;
}

void BM_TypingInALongLine(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  const bool LWordWrap = AState.range(0) != 0;
  double LLong = 0;
  double LShort = 0;
  for (auto _ : AState)
  {
    LShort = TypingMs(100, LWordWrap, 200);
    LLong = TypingMs(1024 * 1024, LWordWrap, 40);
    AState.SetIterationTime((LShort * 200 + LLong * 40) / 1e3);
  }
  AState.counters["long_line_ms"] = LLong;
  AState.counters["short_line_ms"] = LShort;
  AState.counters["ratio"] = LShort > 0 ? LLong / LShort : 0;
}
BENCHMARK(BM_TypingInALongLine)
    ->ArgName("word_wrap")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
