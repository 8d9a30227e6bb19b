/*
 * Constructs the matching-pair settings under a Qt owner, and Assign copies Active and
 * AutoComplete, but not Options, from another object.
 */
#include "Velloc.MatchingPairs.h"

TVellocMatchingPairs::TVellocMatchingPairs(QObject* AOwner) : QObject(AOwner) {}

void TVellocMatchingPairs::Assign(const TVellocMatchingPairs& ASource)
{
  FActive = ASource.FActive;
  FAutoComplete = ASource.FAutoComplete;
}
