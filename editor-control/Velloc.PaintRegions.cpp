#include "Velloc.h"

#include <QPainter>

// The regions around the text that have no painter of their own yet show
// their background, so that nothing stale shows through.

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

void TCustomVelloc::PaintGuideLines(int32_t AFirstRow, int32_t ALastRow)
{
  Q_UNUSED(AFirstRow);
  Q_UNUSED(ALastRow);
}
