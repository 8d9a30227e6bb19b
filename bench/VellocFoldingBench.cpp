#include "BenchFixtures.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryFile>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <tuple>
#include <utility>

// Folding on big documents: a whole scan against a whole highlighter rescan,
// a keystroke with the delay tick, and caret steps with the pair scan.

namespace
{

const QString CHighlighters = BenchFixturePath(QStringLiteral("../../Source/Highlighters/"));

// Headers from /usr/include joined until the text holds about ASize UTF-16
// units or ALines lines.
QString JoinedHeaders(qsizetype ASize, int32_t ALines)
{
  QString LText;
  int32_t LCount = 0;
  while (LText.size() < ASize && LCount < ALines)
  {
    QDirIterator LIt(QStringLiteral("/usr/include"), {QStringLiteral("*.h")}, QDir::Files,
                     QDirIterator::Subdirectories);
    const qsizetype LBefore = LText.size();
    while (LIt.hasNext() && LText.size() < ASize && LCount < ALines)
    {
      QFile LFile(LIt.next());
      if (!LFile.open(QIODevice::ReadOnly))
        continue;
      const QString LPart = QString::fromUtf8(LFile.readAll());
      LCount += int32_t(LPart.count(QLatin1Char('\n')));
      LText += LPart;
      if (!LText.endsWith(QLatin1Char('\n')))
        LText += QLatin1Char('\n');
    }
    if (LText.size() == LBefore)
      break;
  }
  if (LCount > ALines)
  {
    qsizetype LAt = -1;
    for (int32_t i = 0; i < ALines; ++i)
      LAt = LText.indexOf(QLatin1Char('\n'), LAt + 1);
    LText.truncate(LAt + 1);
  }
  return LText;
}

class TFoldingView
{
public:
  TFoldingView(const QString& ADefinition, const QString& AText)
  {
    FWindow.resize(1000, 800);
    Edit = new TVelloc(&FWindow);
    Edit->setGeometry(0, 0, 900, 700);
    Edit->Highlighter()->LoadFromFile(ADefinition.contains(QLatin1Char('/')) ? ADefinition
                                                                             : CHighlighters + ADefinition);
    Edit->CodeFolding()->SetVisible(true);
    FWindow.show();
    FFile.open();
    FFile.write(AText.toUtf8());
    FFile.flush();
    Edit->LoadFromFile(FFile.fileName());
    Edit->CreateLineNumbersCache(false);
  }
  TVelloc* Edit;

private:
  QTemporaryFile FFile;
  QWidget FWindow;
};

// A line inside a function body: the line after one that opens a brace.
int32_t BodyLine(TVelloc& AEdit, int32_t AFrom)
{
  for (int32_t i = AFrom; i + 1 < AEdit.Lines()->Count(); ++i)
    if (const TVellocCodeFoldingRange* LRange = AEdit.CodeFoldingRangeFromLine(i + 1);
        LRange && LRange->ToLine() > i + 3 && AEdit.Lines()->GetTextLines(i).contains(QLatin1Char('{')))
      return i + 1;
  return AFrom;
}

// AStrokes characters typed at the start of ALine, then as many line breaks,
// each with the folding rescan it asks for: nanoseconds a key of each kind.
std::pair<double, double> TypeCharsAndBreaks(TVelloc& AEdit, int32_t ALine, int AStrokes)
{
  QElapsedTimer LTimer;
  AEdit.SetTextPosition(TVellocTextPosition(1, ALine));
  LTimer.start();
  for (int i = 0; i < AStrokes; ++i)
  {
    AEdit.CommandProcessor(TKeyCommands::Char, QLatin1Char('x'));
    AEdit.CodeFoldingDelayTimerTick();
  }
  const double LChar = double(LTimer.nsecsElapsed()) / AStrokes;
  LTimer.restart();
  for (int i = 0; i < AStrokes; ++i)
  {
    AEdit.CommandProcessor(TKeyCommands::LineBreak);
    AEdit.CodeFoldingDelayTimerTick();
  }
  return {LChar, double(LTimer.nsecsElapsed()) / AStrokes};
}

void BM_FoldingFullScan(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  const QString LText = JoinedHeaders(100 * 1024 * 1024, INT32_MAX);
  TFoldingView LView(QStringLiteral("C.json"), LText);
  TVelloc& LEdit = *LView.Edit;
  double LFold = 0;
  double LHighlight = 0;
  for (auto _ : AState)
  {
    QElapsedTimer LTimer;
    LTimer.start();
    LEdit.InitCodeFolding();
    LFold = double(LTimer.nsecsElapsed());
    LTimer.restart();
    LEdit.RescanHighlighterRanges();
    LHighlight = double(LTimer.nsecsElapsed());
    AState.SetIterationTime((LFold + LHighlight) / 1e9);
  }
  AState.counters["MB"] = double(LText.size()) / (1024 * 1024);
  AState.counters["ranges"] = LEdit.AllCodeFoldingRanges()->AllCount();
  AState.counters["fold_ms"] = LFold / 1e6;
  AState.counters["highlight_ms"] = LHighlight / 1e6;
  AState.counters["ratio"] = LHighlight > 0 ? LFold / LHighlight : 0;
}
BENCHMARK(BM_FoldingFullScan)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FoldingKeystroke(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TFoldingView LView(QStringLiteral("C.json"), JoinedHeaders(INT32_MAX, 1'000'000));
  TVelloc& LEdit = *LView.Edit;
  const int32_t LLine = BodyLine(LEdit, LEdit.Lines()->Count() / 2);
  constexpr int CStrokes = 50;
  double LChar = 0;
  double LEnter = 0;
  for (auto _ : AState)
  {
    std::tie(LChar, LEnter) = TypeCharsAndBreaks(LEdit, LLine, CStrokes);
    AState.SetIterationTime((LChar + LEnter) * CStrokes / 1e9);
  }
  // The same with ranges collapsed above and below the edit: the catch-up
  // stays with the lines the edit reached.
  for (const int32_t LAt : {LLine / 2, LLine + (LEdit.Lines()->Count() - LLine) / 2})
    if (TVellocCodeFoldingRange* LRange = LEdit.CodeFoldingCollapsableFoldRangeForLine(BodyLine(LEdit, LAt)))
      LEdit.CollapseCodeFoldingRange(LRange);
  const auto [LCollapsedChar, LCollapsedEnter] = TypeCharsAndBreaks(LEdit, LLine, CStrokes);
  AState.counters["lines"] = LEdit.Lines()->Count();
  AState.counters["char_ms"] = LChar / 1e6;
  AState.counters["enter_ms"] = LEnter / 1e6;
  AState.counters["collapsed_char_ms"] = LCollapsedChar / 1e6;
  AState.counters["collapsed_enter_ms"] = LCollapsedEnter / 1e6;
  AState.counters["collapsed"] = LEdit.AnyCodeFoldingCollapsed() ? 1 : 0;
}
BENCHMARK(BM_FoldingKeystroke)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

QString LargeXml(qsizetype ASize)
{
  QString LText = QStringLiteral("<?xml version=\"1.0\"?>\n<catalog>\n");
  for (int i = 0; LText.size() < ASize; ++i)
    LText += QStringLiteral("  <book id=\"b%1\" lang=\"en\">\n    <title>Title %1</title>\n"
                            "    <price cur=\"EUR\">%2</price>\n  </book>\n")
                 .arg(i)
                 .arg(i % 100);
  return LText + QStringLiteral("</catalog>\n");
}

// Steps of the caret to and fro, each with the pair scan that the command
// runs. What the scan reads from the whole text once per change of it is
// read by a first step before the timing.
double CaretStepMs(TVelloc& AEdit, const TVellocTextPosition& AAt, int ASteps)
{
  AEdit.SetTextPosition(AAt);
  AEdit.CommandProcessor(TKeyCommands::Right);
  AEdit.CommandProcessor(TKeyCommands::Left);
  AEdit.SetTextPosition(AAt);
  QElapsedTimer LTimer;
  LTimer.start();
  for (int i = 0; i < ASteps; ++i)
    AEdit.CommandProcessor(i % 2 == 0 ? TKeyCommands::Right : TKeyCommands::Left);
  return double(LTimer.nsecsElapsed()) / ASteps / 1e6;
}

void BM_MatchingPairCaretMove(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TFoldingView LXml(QStringLiteral("XML.json"), LargeXml(20 * 1024 * 1024));
  QString LCode = JoinedHeaders(INT32_MAX, 1'000'000);
  LCode += QStringLiteral("x = f(a) ) ;\n");
  // A definition whose brackets are symbols, so that the token-pair search
  // runs for the unmatched one.
  QTemporaryFile LDefinition(QDir::tempPath() + QStringLiteral("/XXXXXX.json"));
  LDefinition.open();
  LDefinition.write(R"j({"Highlighter": {"MainRules": {"Name": "Brackets", "Attributes": {"Element": "Editor"},
    "SubRules": {"KeyList": [{"Type": "Symbol", "Words": ["(", ")", "{", "}"], "Attributes": {"Element": "Symbol"}}]}}},
    "MatchingPair": {"Pairs": [{"OpenToken": "(", "CloseToken": ")"}, {"OpenToken": "{", "CloseToken": "}"}]},
    "CodeFolding": {"Ranges": [{"FoldRegion": [{"OpenToken": "{", "CloseToken": "}"}]}]}})j");
  LDefinition.flush();
  TFoldingView LC(LDefinition.fileName(), LCode);
  const int32_t LXmlLine = LXml.Edit->Lines()->Count() / 2;
  int32_t LTagLine = LXmlLine;
  while (!LXml.Edit->Lines()->GetTextLines(LTagLine).contains(QLatin1String("<book")))
    ++LTagLine;
  const int32_t LLastLine = LC.Edit->Lines()->Count() - 1;
  const int32_t LBracketLine = LC.Edit->Lines()->GetTextLines(LLastLine).isEmpty() ? LLastLine - 1 : LLastLine;
  double LXmlMs = 0;
  double LBracketMs = 0;
  for (auto _ : AState)
  {
    LXmlMs = CaretStepMs(*LXml.Edit, TVellocTextPosition(5, LTagLine), 100);
    LBracketMs = CaretStepMs(*LC.Edit, TVellocTextPosition(10, LBracketLine), 100);
    AState.SetIterationTime((LXmlMs + LBracketMs) * 100 / 1e3);
  }
  AState.counters["xml_ms"] = LXmlMs;
  AState.counters["bracket_ms"] = LBracketMs;
}
BENCHMARK(BM_MatchingPairCaretMove)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// One pasted line in a 1 M-line highlighted document with folding shown:
// the update's catch-up rescans only what the edit reached, against one
// whole highlighter rescan of the same text.
void BM_EditInBigDocument(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TFoldingView LView(QStringLiteral("C.json"), JoinedHeaders(INT32_MAX, 1'000'000));
  TVelloc& LEdit = *LView.Edit;
  const int32_t LLine = BodyLine(LEdit, LEdit.Lines()->Count() / 2);
  // The widths of the lines are measured once, when the view first needs
  // them; the edit is timed after that.
  LEdit.Lines()->GetLengthOfLongestLine();
  double LEditTime = 0;
  double LRescan = 0;
  for (auto _ : AState)
  {
    LEdit.SetTextPosition(TVellocTextPosition(1, LLine));
    QElapsedTimer LTimer;
    LTimer.start();
    LEdit.InsertText(QStringLiteral("int pasted_value = 42; /* one line */\n"));
    LEditTime = double(LTimer.nsecsElapsed());
    LTimer.restart();
    LEdit.RescanHighlighterRanges();
    LRescan = double(LTimer.nsecsElapsed());
    AState.SetIterationTime(LEditTime / 1e9);
  }
  AState.counters["lines"] = LEdit.Lines()->Count();
  AState.counters["edit_ms"] = LEditTime / 1e6;
  AState.counters["rescan_ms"] = LRescan / 1e6;
  AState.counters["ratio"] = LRescan > 0 ? LEditTime / LRescan : 0;
}
BENCHMARK(BM_EditInBigDocument)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
