/*
 * Measures painting the compare scroll bar over a million lines against the same strip over 1000
 * lines. Each TStripView builds a window with two editors and the strip between them, marks
 * changed and filler lines, wires the editors to the strip and scrolls to the middle.
 * PaintMilliseconds renders the strip 20 times into an offscreen image; the benchmark keeps the
 * best per-paint time of each view and reports the large view's time as the manual iteration time.
 */
#include "Velloc.Compare.ScrollBar.h"
#include "Velloc.Lines.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace
{

constexpr int StripHeight = 1000;
constexpr int StripWidth = 46;

// Two editors holding ALines aligned lines, with changed lines and fillers
// spread over them, and the strip between them.
class TStripView
{
public:
  // FWindow owns both editors and the strip as its children.
  explicit TStripView(int32_t ALines)
  {
    FWindow.resize(2 * 300 + StripWidth, StripHeight);
    auto* LLeft = new TVelloc(&FWindow);
    auto* LRight = new TVelloc(&FWindow);
    Strip = new TVellocCompareScrollBar(&FWindow);
    Strip->SetBorderStyle(TBorderStyle::bsNone);
    LLeft->setGeometry(0, 0, 300, StripHeight);
    Strip->setGeometry(300, 0, StripWidth, StripHeight);
    LRight->setGeometry(300 + StripWidth, 0, 300, StripHeight);
    const QString LText = QStringLiteral("  if (index < count) return items[index];");
    for (TVelloc* LEditor : {LLeft, LRight})
    {
      QStringList LLines;
      LLines.reserve(ALines);
      for (int32_t i = 0; i < ALines; ++i)
        LLines.append(LText);
      LEditor->Lines()->LoadFromStrings(LLines);
    }
    for (int32_t i = 0; i < ALines; ++i)
      if (i % 7 == 0)
      {
        LLeft->Lines()->IncludeFlag(i, TVellocStringFlag::sfModify);
        LRight->Lines()->IncludeFlag(i, TVellocStringFlag::sfModify);
      }
      else if (i % 11 == 0)
        LRight->Lines()->IncludeFlag(i, TVellocStringFlag::sfEmptyLine);
      else if (i % 13 == 0)
        LLeft->Lines()->IncludeFlag(i, TVellocStringFlag::sfEmptyLine);
    FWindow.show();
    // The window is shown and its events handled before the editors are attached to the strip.
    QCoreApplication::processEvents();
    Strip->SetEditorLeft(LLeft);
    Strip->SetEditorRight(LRight);
    Strip->SetTopLine(ALines / 2);
    // The image matches the strip's size, so render covers the whole strip.
    Image = QImage(Strip->size(), QImage::Format_ARGB32_Premultiplied);
  }

  // Milliseconds per paint, over enough paints to be measured.
  double PaintMilliseconds()
  {
    constexpr int LPaints = 20;
    QElapsedTimer LTimer;
    LTimer.start();
    for (int i = 0; i < LPaints; ++i)
    {
      Strip->render(&Image);
      benchmark::DoNotOptimize(Image.constBits());
    }
    return double(LTimer.nsecsElapsed()) / 1e6 / LPaints;
  }

  TVellocCompareScrollBar* Strip;
  QImage Image;

private:
  QWidget FWindow;
};

// A 1000-pixel strip over a million lines against the same strip over 1000
// lines: the paint costs the strip's height, not the text's length.
void BM_CompareStripPaint(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TStripView LLarge(1000000);
  TStripView LSmall(1000);
  // Both start at 1e300 so the first run sets the minimum.
  double LLargeMs = 1e300, LSmallMs = 1e300;
  for (auto _ : AState)
  {
    const double LLargeRun = LLarge.PaintMilliseconds();
    const double LSmallRun = LSmall.PaintMilliseconds();
    LLargeMs = std::min(LLargeMs, LLargeRun);
    LSmallMs = std::min(LSmallMs, LSmallRun);
    // SetIterationTime takes seconds, hence milliseconds / 1000.
    AState.SetIterationTime(LLargeRun / 1000.0);
  }
  AState.counters["large_ms"] = LLargeMs;
  AState.counters["small_ms"] = LSmallMs;
  // Best time over best time, so the ratio is near 1 when the paint does not grow with the line
  // count.
  AState.counters["ratio"] = LLargeMs / LSmallMs;
  AState.counters["lines"] = double(LLarge.Strip->EditorLeft()->LineNumbersCount());
}

} // namespace

BENCHMARK(BM_CompareStripPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
