/*
 * Holds the replacement character and visibility flag; changing visibility fires OnChange, while
 * Assign copies both fields without notifying.
 */
#include "Velloc.UnknownChars.h"

TVellocUnknownChars::TVellocUnknownChars(QObject* AParent) : QObject(AParent) {}

void TVellocUnknownChars::Assign(const TVellocUnknownChars& ASource)
{
  FReplaceChar = ASource.FReplaceChar;
  FVisible = ASource.FVisible;
}

void TVellocUnknownChars::SetVisible(bool AValue)
{
  if (FVisible == AValue)
    return;
  FVisible = AValue;
  if (OnChange)
    OnChange(this);
}
