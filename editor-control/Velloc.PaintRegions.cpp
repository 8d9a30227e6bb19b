#include "Velloc.h"

#include <QPainter>

// The regions around the text that have no painter of their own yet show
// their background, so that nothing stale shows through.

void TCustomVelloc::PaintRuler()
{
  FillPaintRect(TVellocPaintRect{0, 0, ClientWidth(), FRuler->Height()}, FColors->RulerBackground());
}

void TCustomVelloc::PaintLeftMargin(const TVellocPaintRect& ARect, int32_t AFirstRow, int32_t ALastRow,
                                    int32_t ALastMarginRow)
{
  Q_UNUSED(AFirstRow);
  Q_UNUSED(ALastRow);
  Q_UNUSED(ALastMarginRow);
  FillPaintRect(ARect, FColors->LeftMarginBackground());
}

void TCustomVelloc::PaintCodeFoldingColumn(const TVellocPaintRect& ARect, int32_t AFirstRow, int32_t ALastRow)
{
  Q_UNUSED(AFirstRow);
  Q_UNUSED(ALastRow);
  FillPaintRect(ARect, FColors->CodeFoldingBackground());
}

void TCustomVelloc::PaintSearchMap(const TVellocPaintRect& ARect)
{
  FillPaintRect(ARect, FColors->SearchMapBackground());
}

void TCustomVelloc::PaintRightMarginLine(const TVellocPaintRect& ARect)
{
  Q_UNUSED(ARect);
}

void TCustomVelloc::PaintGuideLines(int32_t AFirstRow, int32_t ALastRow)
{
  Q_UNUSED(AFirstRow);
  Q_UNUSED(ALastRow);
}

void TCustomVelloc::PaintSyncEditFrames() {}

void TCustomVelloc::PaintRightMarginMoveLine() {}

void TCustomVelloc::PaintRulerMoveLine() {}

void TCustomVelloc::PaintMouseScrollPoint() {}

void TCustomVelloc::PaintMinimapIndicator(const TVellocPaintRect& ARect)
{
  Q_UNUSED(ARect);
}

void TCustomVelloc::PaintMinimapShadow(QPainter& ACanvas, const TVellocPaintRect& ARect)
{
  Q_UNUSED(ACanvas);
  Q_UNUSED(ARect);
}

void TCustomVelloc::PaintScrollShadow(QPainter& ACanvas, const TVellocPaintRect& ARect)
{
  Q_UNUSED(ACanvas);
  Q_UNUSED(ARect);
}
