/*
 * Holds the visibility flag and the indicator glyph of the caret line, and passes copying and the
 * change handler on to the glyph along with the flag.
 */
#include "Velloc.ActiveLine.h"

TVellocActiveLine::TVellocActiveLine(QObject* AOwner)
    : TVellocPersistent(AOwner),
      FIndicator(new TVellocGlyph(this, QStringLiteral("VELLOCACTIVELINE"), TColor(0xFF00FF)))
{
  // The indicator starts hidden, while the line marking itself starts visible.
  FIndicator->SetVisible(false);
}

void TVellocActiveLine::Assign(const TVellocActiveLine& ASource)
{
  FVisible = ASource.FVisible;
  FIndicator->Assign(*ASource.FIndicator);
  DoChange();
}

void TVellocActiveLine::SetOnChange(const TNotifyEvent& AValue)
{
  TVellocPersistent::SetOnChange(AValue);
  FIndicator->SetOnChange(AValue);
}
