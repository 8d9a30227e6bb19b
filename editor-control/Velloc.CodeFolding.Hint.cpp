/*
 * Creates the hint with its own indicator as a child, and copies cursor, row count, visibility and
 * indicator settings from another hint.
 */
#include "Velloc.CodeFolding.Hint.h"

TVellocCodeFoldingHint::TVellocCodeFoldingHint(QObject* AOwner)
    : QObject(AOwner), FIndicator(new TVellocCodeFoldingHintIndicator(this))
{
}

void TVellocCodeFoldingHint::Assign(const TVellocCodeFoldingHint& ASource)
{
  FCursor = ASource.FCursor;
  FIndicator->Assign(*ASource.FIndicator);
  FRowCount = ASource.FRowCount;
  FVisible = ASource.FVisible;
}
