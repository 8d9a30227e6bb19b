/*
 * Builds the indicator with a hidden glyph of its own, and copies visibility, mark style, width,
 * glyph and padding from another indicator into this one.
 */
#include "Velloc.CodeFolding.Hint.Indicator.h"

TVellocCodeFoldingHintIndicator::TVellocCodeFoldingHintIndicator(QObject* AOwner)
    : QObject(AOwner), FGlyph(new TVellocGlyph(this, QString(), TColor(0xFF00FF)))
{
  FGlyph->SetVisible(false);
}

void TVellocCodeFoldingHintIndicator::Assign(const TVellocCodeFoldingHintIndicator& ASource)
{
  FVisible = ASource.FVisible;
  FMarkStyle = ASource.FMarkStyle;
  FWidth = ASource.FWidth;
  FGlyph->Assign(*ASource.FGlyph);
  FPadding.Assign(ASource.FPadding);
}
