#include "Velloc.WordWrap.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

constexpr int LineCount = 1000000;

// Lines of program text of varied length, some longer than the view.
QString DocumentText()
{
  static const QString LPieces[] = {
      QStringLiteral("  if (index < count && items[index].visible)"),
      QStringLiteral("\treturn value;"),
      QString(),
      QStringLiteral("    // a comment that runs on past the right edge of an ordinary window, to be wrapped "
                     "onto a second and a third row when word wrap is on"),
      QStringLiteral("}"),
  };
  QStringList LLines;
  LLines.reserve(LineCount);
  for (int i = 0; i < LineCount; ++i)
    LLines.append(LPieces[i % 5]);
  return LLines.join(QLatin1Char('\n'));
}

// An editor of the document in a shown window; null without a widget
// application.
TVelloc* ShownEditor(benchmark::State& AState, QWidget& AParent, bool AWordWrap)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return nullptr;
  }
  AParent.resize(800, 600);
  auto* LEditor = new TVelloc(&AParent);
  LEditor->setGeometry(0, 0, 800, 600);
  AParent.show();
  LEditor->Lines()->SetTextStr(DocumentText());
  LEditor->WordWrap()->SetActive(AWordWrap);
  return LEditor;
}

void BuildRowMap(benchmark::State& AState, bool AWordWrap)
{
  QWidget LParent;
  TVelloc* LEditor = ShownEditor(AState, LParent, AWordWrap);
  if (!LEditor)
    return;
  for (auto _ : AState)
  {
    LEditor->CreateLineNumbersCache(true);
    benchmark::DoNotOptimize(LEditor->LineNumbersCount());
  }
  AState.counters["rows"] = double(LEditor->LineNumbersCount());
}

void BM_VellocRowMap(benchmark::State& AState)
{
  BuildRowMap(AState, false);
}
void BM_VellocRowMapWordWrap(benchmark::State& AState)
{
  BuildRowMap(AState, true);
}

// A click in the text of a 1 M-line document scrolled to its middle: the
// text position under the point, as a mouse press asks for it.
void HitTest(benchmark::State& AState, bool AWordWrap)
{
  QWidget LParent;
  TVelloc* LEditor = ShownEditor(AState, LParent, AWordWrap);
  if (!LEditor)
    return;
  LEditor->CreateLineNumbersCache(true);
  LEditor->SetTopLine(LEditor->LineNumbersCount() / 2);
  const int LLeft = LEditor->GetLeftMarginWidth();
  const int LWidth = std::max(1, LEditor->viewport()->width() - LLeft);
  const int LHeight = std::max(1, LEditor->VisibleLineCount() * LEditor->LineHeight());
  int LClick = 0;
  int64_t LLines = 0;
  for (auto _ : AState)
  {
    // A different point each time, over the whole text area.
    const int X = LLeft + (LClick * 37) % LWidth;
    const int Y = (LClick * 53) % LHeight;
    ++LClick;
    const TVellocTextPosition LPosition = LEditor->PixelsToTextPosition(X, Y);
    LLines += LPosition.Line;
    benchmark::DoNotOptimize(LPosition);
  }
  benchmark::DoNotOptimize(LLines);
  AState.counters["lines"] = double(LEditor->Lines()->Count());
}

void BM_VellocHitTestClick(benchmark::State& AState)
{
  HitTest(AState, false);
}
void BM_VellocHitTestClickWordWrap(benchmark::State& AState)
{
  HitTest(AState, true);
}

} // namespace

BENCHMARK(BM_VellocHitTestClick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VellocHitTestClickWordWrap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VellocRowMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VellocRowMapWordWrap)->Unit(benchmark::kMillisecond);
