/*
 * Times the print component against a floor of plain font-metric and drawText calls on the same
 * lines. One benchmark counts the pages of 100 000 wrapped lines and the other draws one page of
 * very long unwrapped lines. Each builds an editor with the text and hands it to a print component
 * with fixed A4 metrics. The floor's font comes from PrintFont, so both sides measure with the
 * same font. Only the component's time goes to manual timing, and the best of each side gives the
 * "ratio" counter.
 */
#include "Velloc.Print.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

// A4 at 600 dpi with the usual unprintable border.
const TVellocPrinterMetrics A4At600{4960, 7016, 4840, 6896, 60, 60, 600, 600};

// Words of varied length; every seventh line runs over two printed rows.
QString Line(int AIndex, int AWords)
{
  static const char* const Words[] = {"alpha", "be", "gamma,", "delta", "epsilon-zeta", "eta", "theta;", "iota"};
  QString LLine;
  for (int i = 0; i < AWords; ++i)
    LLine += QLatin1String(Words[(AIndex + i) % 8]) + QLatin1Char(' ');
  return LLine;
}

std::unique_ptr<TVellocPrint> MakePrint(const QStringList& ALines, bool AWrap)
{
  auto LEditor = std::make_unique<TVelloc>();
  LEditor->SetText(ALines.join(QLatin1Char('\n')));
  auto LPrint = std::make_unique<TVellocPrint>();
  LPrint->PrinterInfo()->SetFixedMetrics(A4At600);
  // The editor is moved into the print component, which holds it from here on.
  LPrint->SetEditor(std::move(LEditor));
  LPrint->SetWrap(AWrap);
  return LPrint;
}

// The layout font as the print component makes it at the printer's resolution.
QFont PrintFont(const TVellocPrint& APrint)
{
  TFont LFont;
  LFont.Assign(*APrint.Font());
  // The size is read before the resolution changes and set again after it, so the font keeps its
  // size at 600 pixels per inch.
  const int32_t LSize = LFont.Size();
  LFont.SetPixelsPerInch(600);
  LFont.SetSize(LSize);
  return LFont.ToQFont();
}

// Counting 100 000 lines with wrap against its floor: one width measurement a line.
void BM_CountPages(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  QStringList LLines;
  for (int i = 0; i < 100000; ++i)
    LLines.append(Line(i, i % 7 == 0 ? 30 : 8));
  const std::unique_ptr<TVellocPrint> LPrint = MakePrint(LLines, true);
  LPrint->PageCount();
  QImage LImage(1, 1, QImage::Format_RGB32);
  const QFont LFont = PrintFont(*LPrint);
  // Each side keeps its fastest iteration, and the large start values give way to the first
  // measurement.
  double LCountMs = 1e300, LFloorMs = 1e300;
  for (auto _ : AState)
  {
    QElapsedTimer LTimer;
    LTimer.start();
    LPrint->SetFont(LPrint->Font()); // makes the count stale
    benchmark::DoNotOptimize(LPrint->PageCount());
    const double LCount = double(LTimer.nsecsElapsed()) / 1e6;
    LTimer.restart();
    // The floor measures each line's width once with the layout font on a 1×1 image, with no
    // wrapping or layout.
    const QFontMetrics LMetrics(LFont, &LImage);
    int64_t LWidth = 0;
    for (const QString& LLine : LLines)
      LWidth += LMetrics.horizontalAdvance(LLine);
    benchmark::DoNotOptimize(LWidth);
    const double LFloor = double(LTimer.nsecsElapsed()) / 1e6;
    LCountMs = std::min(LCountMs, LCount);
    LFloorMs = std::min(LFloorMs, LFloor);
    // Only the count is given to the benchmark as the iteration time, so the floor shows up in the
    // counters alone.
    AState.SetIterationTime(LCount / 1000.0);
  }
  AState.counters["pages"] = LPrint->PageCount();
  AState.counters["count_ms"] = LCountMs;
  AState.counters["floor_ms"] = LFloorMs;
  AState.counters["ratio"] = LCountMs / LFloorMs;
}

// One page of 60 lines of 5 000 characters without wrap against its floor:
// one drawText a line of what shows of it.
void BM_PrintPage(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  QStringList LLines;
  for (int i = 0; i < 60; ++i)
  {
    QString LLine;
    while (LLine.size() < 5000)
      LLine += Line(i, 8);
    LLines.append(LLine.left(5000));
  }
  const std::unique_ptr<TVellocPrint> LPrint = MakePrint(LLines, false);
  LPrint->SetHighlight(false);
  // Sixty lines without wrap are expected on a single page; otherwise the comparison with a
  // one-page floor would not hold.
  if (LPrint->PageCount() != 1)
  {
    AState.SkipWithError("the lines do not fit one page");
    return;
  }
  // A quarter of the printer's resolution, as a preview at 150 dpi shows it.
  QImage LImage(1240, 1754, QImage::Format_RGB32);
  const QFont LFont = PrintFont(*LPrint);
  const QFontMetrics LMetrics(LFont, &LImage);
  const int LTextWidth = LPrint->Margins()->PixelRight() - LPrint->Margins()->PixelLeft();
  QStringList LShown;
  for (const QString& LLine : LLines)
  {
    int LLength = 0;
    // The longest prefix that fits between the margins is found by growing it one character at a
    // time. This runs before timing, so its cost is in neither side.
    while (LLength < LLine.size() && LMetrics.horizontalAdvance(LLine.left(LLength + 1)) <= LTextWidth)
      ++LLength;
    LShown.append(LLine.left(LLength));
  }
  double LPageMs = 1e300, LFloorMs = 1e300;
  for (auto _ : AState)
  {
    LImage.fill(Qt::white);
    QElapsedTimer LTimer;
    LTimer.start();
    {
      QPainter LCanvas(&LImage);
      LCanvas.scale(0.25, 0.25);
      LPrint->PrintToCanvas(LCanvas, 1);
    }
    const double LPage = double(LTimer.nsecsElapsed()) / 1e6;
    LImage.fill(Qt::white);
    LTimer.restart();
    {
      QPainter LCanvas(&LImage);
      LCanvas.scale(0.25, 0.25);
      LCanvas.setFont(LFont);
      const int LHeight = LMetrics.lineSpacing();
      for (int i = 0; i < LShown.size(); ++i)
        LCanvas.drawText(QPoint(LPrint->Margins()->PixelLeft(), 300 + i * LHeight), LShown[i]);
    }
    const double LFloor = double(LTimer.nsecsElapsed()) / 1e6;
    LPageMs = std::min(LPageMs, LPage);
    LFloorMs = std::min(LFloorMs, LFloor);
    AState.SetIterationTime(LPage / 1000.0);
  }
  AState.counters["page_ms"] = LPageMs;
  AState.counters["floor_ms"] = LFloorMs;
  AState.counters["ratio"] = LPageMs / LFloorMs;
}

} // namespace

BENCHMARK(BM_CountPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PrintPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
