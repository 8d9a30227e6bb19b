/*
 * Copies the border style from another border and reports it through DoChange.
 */
#include "Velloc.LeftMargin.Border.h"

TVellocLeftMarginBorder::TVellocLeftMarginBorder(QObject* AOwner) : TVellocPersistent(AOwner) {}

void TVellocLeftMarginBorder::Assign(const TVellocLeftMarginBorder& ASource)
{
  FStyle = ASource.FStyle;
  DoChange();
}
