/*
 * Copies another attribute's name, colours, styles and parent flags, doing nothing on
 * self-assignment.
 */
#include "Velloc.Highlighter.Attributes.h"

void TVellocHighlighterAttribute::Assign(const TVellocHighlighterAttribute& ASource)
{
  if (&ASource == this)
    return;
  FName = ASource.FName;
  FBackground = ASource.FBackground;
  FForeground = ASource.FForeground;
  FFontStyles = ASource.FFontStyles;
  FParentForeground = ASource.FParentForeground;
  FParentBackground = ASource.FParentBackground;
}
