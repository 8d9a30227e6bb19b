/*
 * Copies every setting of another right margin except its mouse-over and moving states, then calls
 * DoChange once.
 */
#include "Velloc.RightMargin.h"

TVellocRightMargin::TVellocRightMargin(QObject* AOwner) : TVellocPersistent(AOwner) {}

void TVellocRightMargin::Assign(const TVellocRightMargin& ASource)
{
  FVisible = ASource.FVisible;
  FPosition = ASource.FPosition;
  FOptions = ASource.FOptions;
  FCursor = ASource.FCursor;
  DoChange();
}
