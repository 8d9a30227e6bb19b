/*
 * Builds the special-character settings with their line-break and selection parts as Qt children
 * of this object. It keeps copying, change handlers and the colour-option rule consistent across
 * all three.
 */
#include "Velloc.SpecialChars.h"

TVellocSpecialChars::TVellocSpecialChars(QObject* AOwner)
    : TVellocPersistent(AOwner), FLineBreak(new TVellocSpecialCharsLineBreak(this)),
      FSelection(new TVellocSpecialCharsSelection(this))
{
}

void TVellocSpecialChars::Assign(const TVellocSpecialChars& ASource)
{
  FColor = ASource.FColor;
  // Each child's Assign notifies on its own, so one Assign can raise three change notifications.
  FLineBreak->Assign(*ASource.FLineBreak);
  FOptions = ASource.FOptions;
  FSelection->Assign(*ASource.FSelection);
  FVisible = ASource.FVisible;
  DoChange();
}

void TVellocSpecialChars::SetOnChange(const TNotifyEvent& AValue)
{
  TVellocPersistent::SetOnChange(AValue);
  FLineBreak->SetOnChange(AValue);
  FSelection->SetOnChange(AValue);
}

void TVellocSpecialChars::SetOptions(TVellocSpecialCharsOptions AValue)
{
  // The comparison uses the options as given, before the colour rule applies. Example:
  // {scoTextColor, scoMiddleColor} is stored as {scoTextColor}.
  if (FOptions == AValue)
    return;
  // The text colour and the middle colour exclude each other; the text colour wins.
  if (AValue.Contains(TVellocSpecialCharsOption::scoTextColor))
    AValue.Exclude(TVellocSpecialCharsOption::scoMiddleColor);
  if (AValue.Contains(TVellocSpecialCharsOption::scoMiddleColor))
    AValue.Exclude(TVellocSpecialCharsOption::scoTextColor);
  FOptions = AValue;
  DoChange();
}
