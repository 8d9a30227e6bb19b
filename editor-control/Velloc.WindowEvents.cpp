// Focus and the small setters of the control.

#include "Velloc.h"
#include "Velloc.HighlightLine.h"

bool TCustomVelloc::CanFocus() const
{
  // Shown and enabled, as each parent is: Qt's answers include the parents.
  return isVisible() && isEnabled();
}

void TCustomVelloc::SetFocus()
{
  if (CanFocus())
    setFocus(Qt::OtherFocusReason);
}

void TCustomVelloc::SetOption(TVellocOption AOption, bool AEnabled)
{
  // Options holds 16 flags; a larger ordinal has no bit of its own.
  if (static_cast<uint8_t>(AOption) > 15)
    return;
  FOptions.Set(AOption, AEnabled);
}

void TCustomVelloc::SetHighlightLine(const TVellocHighlightLine& AValue)
{
  if (&AValue != FHighlightLine.get())
    FHighlightLine->Assign(AValue);
}
