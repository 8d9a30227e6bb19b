/*
 * Builds the scroll settings with their hint, indicator glyph and shadow as Qt children, copies a
 * whole set at once, and passes the change handler on to the shadow.
 */
#include "Velloc.Scroll.h"

TVellocScroll::TVellocScroll(QObject* AOwner)
    : TVellocPersistent(AOwner), FHint(new TVellocScrollHint(this)),
      FIndicator(new TVellocGlyph(this, QStringLiteral("VELLOCMOUSEMOVESCROLL"), TColor(0xFF00FF))),
      FShadow(new TVellocScrollShadow(this))
{
}

void TVellocScroll::Assign(const TVellocScroll& ASource)
{
  FBars = ASource.FBars;
  FHint->Assign(*ASource.FHint);
  FIndicator->Assign(*ASource.FIndicator);
  FShadow->Assign(*ASource.FShadow);
  FOptions = ASource.FOptions;
  // One notification after every field is copied; FDragging is left as it is.
  DoChange();
}

void TVellocScroll::SetOnChange(const TNotifyEvent& AValue)
{
  TVellocPersistent::SetOnChange(AValue);
  FShadow->SetOnChange(AValue);
}
