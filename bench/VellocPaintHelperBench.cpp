/*
 * Times a million style switches on the font stock and on the paint helper, with and without a
 * painter attached. Each loop cycles through four style sets. All three benchmarks share one font
 * from TextFont, and each reports only the wall time per million switches.
 */
#include "Velloc.PaintHelper.h"
#include "WidgetBenchApplication.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

constexpr int SwitchCount = 1000000;

// Token runs alternate between the styles of their highlighter elements.
const TFontStyles Styles[4] = {
    TFontStyles(),
    TFontStyles{TFontStyle::fsBold},
    TFontStyles{TFontStyle::fsItalic},
    TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic},
};

// Kept until the benchmarks end: a font goes before the application.
TFont& TextFont()
{
  // The pointer is made once and never freed before the run ends, while the name and size below
  // are set again on every call.
  static TFont* const LFont = KeepUntilTheEnd(std::make_unique<TFont>());
  LFont->SetName(QStringLiteral("Courier New"));
  LFont->SetSize(9);
  return *LFont;
}

void BM_FontStock_SetStyle_1M(benchmark::State& AState)
{
  TVellocFontStock LStock(&TextFont());
  // Each of the four styles is set once before timing, so the timed loop asks only for styles the
  // stock has already been given.
  for (const TFontStyles& LStyle : Styles)
    LStock.SetStyle(LStyle);
  for (auto _ : AState)
  {
    // LIndex & 3 walks 0, 1, 2, 3, 0, ..., so no two switches in a row ask for the same style.
    for (int LIndex = 0; LIndex < SwitchCount; ++LIndex)
      LStock.SetStyle(Styles[LIndex & 3]);
    benchmark::DoNotOptimize(LStock.FontHandle());
  }
}
BENCHMARK(BM_FontStock_SetStyle_1M)->Unit(benchmark::kMillisecond);

void BM_PaintHelper_SetStyle_1M(benchmark::State& AState)
{
  TVellocPaintHelper LHelper(TFontStyles(), &TextFont());
  for (auto _ : AState)
  {
    for (int LIndex = 0; LIndex < SwitchCount; ++LIndex)
      LHelper.SetStyle(Styles[LIndex & 3]);
    benchmark::DoNotOptimize(LHelper.CurrentFont());
  }
}
BENCHMARK(BM_PaintHelper_SetStyle_1M)->Unit(benchmark::kMillisecond);

// As in painting: every switch also selects the font into the painter.
void BM_PaintHelper_SetStyleWhileDrawing_1M(benchmark::State& AState)
{
  TVellocPaintHelper LHelper(TFontStyles(), &TextFont());
  QImage LImage(64, 64, QImage::Format_RGB32);
  QPainter LPainter(&LImage);
  // BeginDrawing comes before the loop and EndDrawing after it, while LPainter is still alive, so
  // every timed switch runs with the painter attached.
  LHelper.BeginDrawing(&LPainter);
  for (auto _ : AState)
  {
    for (int LIndex = 0; LIndex < SwitchCount; ++LIndex)
      LHelper.SetStyle(Styles[LIndex & 3]);
    benchmark::DoNotOptimize(LHelper.CurrentFont());
  }
  LHelper.EndDrawing();
}
BENCHMARK(BM_PaintHelper_SetStyleWhileDrawing_1M)->Unit(benchmark::kMillisecond);

} // namespace
