/*
 * The constructor parents the object to its owner, and Assign copies every setting without
 * notifying anyone.
 */
#include "Velloc.CodeFolding.GuideLines.h"

TVellocCodeFoldingGuideLines::TVellocCodeFoldingGuideLines(QObject* AOwner) : QObject(AOwner) {}

void TVellocCodeFoldingGuideLines::Assign(const TVellocCodeFoldingGuideLines& ASource)
{
  FHighlightStyle = ASource.FHighlightStyle;
  FOptions = ASource.FOptions;
  FPadding = ASource.FPadding;
  FStyle = ASource.FStyle;
  FVisible = ASource.FVisible;
}
