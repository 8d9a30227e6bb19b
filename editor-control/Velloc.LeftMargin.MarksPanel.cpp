/*
 * Copies, scales and sets the width of the bookmark and mark column; a width set through SetWidth
 * never goes below zero.
 */
#include "Velloc.LeftMargin.MarksPanel.h"

#include <algorithm>

TVellocLeftMarginMarksPanel::TVellocLeftMarginMarksPanel(QObject* AOwner) : TVellocPersistent(AOwner) {}

void TVellocLeftMarginMarksPanel::Assign(const TVellocLeftMarginMarksPanel& ASource)
{
  FVisible = ASource.FVisible;
  FWidth = ASource.FWidth;
  DoChange();
}

void TVellocLeftMarginMarksPanel::ChangeScale(int32_t AMultiplier, int32_t ADivider)
{
  FWidth = ScaleValue(FWidth, AMultiplier, ADivider);
}

void TVellocLeftMarginMarksPanel::SetWidth(int32_t AValue)
{
  // A negative width is stored as 0, so -5 becomes 0 before ChangeOption compares it.
  ChangeOption(*this, FWidth, std::max(AValue, 0));
}
