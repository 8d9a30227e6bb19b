// A full repaint of a 4K character map against the floor: the same visible
// characters drawn one by one with QPainter::drawText into the same image.

#include "MyControl.CharacterMap.h"
#include "WidgetBenchApplication.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace CharacterMapBench
{

const QString CFontName = QStringLiteral("DejaVu Sans");
const QSize CMapSize(3840, 2160);

// The map scrolled to the Latin and Greek rows, where most cells have glyphs.
TMyCharacterMap& Map()
{
  // Built on first call and kept for the whole process, so both benchmarks paint one map with the
  // same size, font and scroll position.
  static TMyCharacterMap* GMap = []
  {
    auto* LMap = new TMyCharacterMap;
    LMap->resize(CMapSize);
    LMap->Invalidate();
    LMap->SetFontName(CFontName);
    LMap->SetTopRow(1);
    return LMap;
  }();
  return *GMap;
}

void BM_CharacterMapPaint(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TMyCharacterMap& LMap = Map();
  // The image has the viewport's size, so the map and the floor paint the same area.
  QImage LImage(LMap.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : AState)
  {
    QPainter LPainter(&LImage);
    LMap.PaintCells(LPainter, LImage.size());
  }
  // Cells per paint: columns times visible rows, e.g. 16 columns by 90 rows gives 1440.
  AState.counters["cells"] = double(LMap.ColCount()) * LMap.VisibleRowCount();
}

void BM_CharacterMapPaintFloor(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TMyCharacterMap& LMap = Map();
  QImage LImage(LMap.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  QFont LFont(CFontName);
  // The glyph pixel size is two under the row height; each glyph is placed one pixel in from its
  // cell's corner.
  LFont.setPixelSize(LMap.DefaultRowHeight() - 2);
  // Rounds up so a partly visible last row is drawn too, e.g. height 2160 and row height 20 gives
  // 2159 / 20 + 1 = 108.
  const int32_t LRows = (LImage.height() - 1) / LMap.DefaultRowHeight() + 1;
  for (auto _ : AState)
  {
    QPainter LPainter(&LImage);
    LPainter.setFont(LFont);
    const int32_t LAscent = LPainter.fontMetrics().ascent();
    for (int32_t LRow = 0; LRow < LRows; ++LRow)
      for (int32_t LCol = 0; LCol < LMap.ColCount(); ++LCol)
      {
        // Code of the cell, row by row from the top row, e.g. 16 columns, top row 1, row 0, column
        // 3 gives 16 * 1 + 3 = 19.
        const int32_t LCode = LMap.ColCount() * (LMap.TopRow() + LRow) + LCol;
        // Codes past the map's maximum and surrogate halves, which are no character alone, draw
        // nothing.
        if (LCode > TMyCharacterMap::CMaxCode || QChar::isSurrogate(char32_t(LCode)))
          continue;
        LPainter.drawText(QPoint(1 + LCol * LMap.DefaultColWidth(), 1 + LRow * LMap.DefaultRowHeight() + LAscent),
                          QString(QChar(char16_t(LCode))));
      }
  }
}

BENCHMARK(BM_CharacterMapPaintFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CharacterMapPaint)->Unit(benchmark::kMillisecond);

} // namespace CharacterMapBench
