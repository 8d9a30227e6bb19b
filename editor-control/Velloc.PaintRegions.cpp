#include "Velloc.h"

#include <QPainter>

// The regions around the text that have no painter of their own yet show
// their background, so that nothing stale shows through.

void TCustomVelloc::PaintRuler()
{
  FillPaintRect(TVellocPaintRect{0, 0, ClientWidth(), FRuler->Height()}, FColors->RulerBackground());
}

void TCustomVelloc::PaintSearchMap(const TVellocPaintRect& ARect)
{
  FillPaintRect(ARect, FColors->SearchMapBackground());
}

void TCustomVelloc::PaintRightMarginLine(const TVellocPaintRect& ARect)
{
  Q_UNUSED(ARect);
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
