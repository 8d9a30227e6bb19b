/*
 * Copies the line-number settings and keeps the digit count and the starting number in range as
 * they are set.
 */
#include "Velloc.LeftMargin.LineNumbers.h"

#include <algorithm>

TVellocLeftMarginLineNumbers::TVellocLeftMarginLineNumbers(QObject* AOwner) : TVellocPersistent(AOwner) {}

void TVellocLeftMarginLineNumbers::Assign(const TVellocLeftMarginLineNumbers& ASource)
{
  FAutosizeDigitCount = ASource.FAutosizeDigitCount;
  FDigitCount = ASource.FDigitCount;
  FOptions = ASource.FOptions;
  FStartFrom = ASource.FStartFrom;
  FVisible = ASource.FVisible;
  DoChange();
}

void TVellocLeftMarginLineNumbers::SetDigitCount(int32_t AValue)
{
  // Out-of-range counts are pulled in before the equality check: 1 becomes 2 and 20 becomes 12.
  AValue = std::clamp(AValue, 2, 12);
  if (FDigitCount == AValue)
    return;
  FDigitCount = AValue;
  // The margin width uses the new count until TVellocLeftMargin::AutosizeDigitCount works it out
  // again.
  FAutosizeDigitCount = AValue;
  DoChange();
}

void TVellocLeftMarginLineNumbers::SetStartFrom(int32_t AValue)
{
  if (FStartFrom == AValue)
    return;
  FStartFrom = std::max(AValue, 0);
  DoChange();
}
