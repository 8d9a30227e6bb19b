/*
 * Copies and rescales the folding column's settings and reports each change through DoChange.
 * Assign copies the source's children into this object's own guide-line, hint and text-folding
 * children rather than replacing them. ChangeScale rescales the padding, the width, the guide-line
 * padding and the hint indicator glyph together.
 */
#include "Velloc.CodeFolding.h"

#include <algorithm>

TVellocCodeFolding::TVellocCodeFolding(QObject* AOwner)
    : QObject(AOwner), FGuideLines(new TVellocCodeFoldingGuideLines(this)), FHint(new TVellocCodeFoldingHint(this)),
      FTextFolding(new TVellocTextFolding(this))
{
}

void TVellocCodeFolding::Assign(const TVellocCodeFolding& ASource)
{
  FCollapsedRowCharacterCount = ASource.FCollapsedRowCharacterCount;
  FDelayInterval = ASource.FDelayInterval;
  FGuideLines->Assign(*ASource.FGuideLines);
  FHint->Assign(*ASource.FHint);
  FOptions = ASource.FOptions;
  FPadding = ASource.FPadding;
  FTextFolding->Assign(*ASource.FTextFolding);
  FVisible = ASource.FVisible;
  FWidth = ASource.FWidth;
  // One DoChange follows all the copies, so a listener sees the settings only once they are
  // complete. MarkStyle, Outlining and MouseOverHint are not copied.
  DoChange();
}

void TVellocCodeFolding::ChangeScale(int32_t AMultiplier, int32_t ADivider)
{
  FGuideLines->SetPadding(ScaleValue(FGuideLines->Padding(), AMultiplier, ADivider));
  FHint->Indicator()->Glyph()->ChangeScale(AMultiplier, ADivider);
  FPadding = ScaleValue(FPadding, AMultiplier, ADivider);
  FWidth = ScaleValue(FWidth, AMultiplier, ADivider);
  DoChange();
}

void TVellocCodeFolding::SetVisible(bool AValue)
{
  if (SetIfChanged(FVisible, AValue))
    DoChange(TVellocCodeFoldingChanges::fcVisible);
}

void TVellocCodeFolding::SetWidth(int32_t AValue)
{
  // Negative widths are stored as 0; for example, -5 gives 0.
  ChangeOption(*this, FWidth, std::max(AValue, 0));
}
