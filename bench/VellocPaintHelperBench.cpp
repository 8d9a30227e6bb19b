#include "Velloc.PaintHelper.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace
{

// Fonts need a GUI application; the benchmark main makes none.
void EnsureGuiApplication()
{
  if (QCoreApplication::instance())
    return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int LArgc = 1;
  static char LName[] = "scrivora-bench";
  static char* LArgv[] = {LName, nullptr};
  static QGuiApplication LApplication(LArgc, LArgv);
}

constexpr int SwitchCount = 1000000;

// Token runs alternate between the styles of their highlighter elements.
const TFontStyles Styles[4] = {
    TFontStyles(),
    TFontStyles{TFontStyle::fsBold},
    TFontStyles{TFontStyle::fsItalic},
    TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic},
};

TFont& TextFont()
{
  static TFont LFont;
  LFont.SetName(QStringLiteral("Courier New"));
  LFont.SetSize(9);
  return LFont;
}

void BM_FontStock_SetStyle_1M(benchmark::State& AState)
{
  EnsureGuiApplication();
  TVellocFontStock LStock(&TextFont());
  for (const TFontStyles& LStyle : Styles)
    LStock.SetStyle(LStyle);
  for (auto _ : AState)
  {
    for (int LIndex = 0; LIndex < SwitchCount; ++LIndex)
      LStock.SetStyle(Styles[LIndex & 3]);
    benchmark::DoNotOptimize(LStock.FontHandle());
  }
}
BENCHMARK(BM_FontStock_SetStyle_1M)->Unit(benchmark::kMillisecond);

void BM_PaintHelper_SetStyle_1M(benchmark::State& AState)
{
  EnsureGuiApplication();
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
  EnsureGuiApplication();
  TVellocPaintHelper LHelper(TFontStyles(), &TextFont());
  QImage LImage(64, 64, QImage::Format_RGB32);
  QPainter LPainter(&LImage);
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
