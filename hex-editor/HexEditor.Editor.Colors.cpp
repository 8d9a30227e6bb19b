/*
 * Holds the hex editor's colour set. A name table indexed by colour id supports lookup in both
 * directions, and the constructor fills the default values in the same order. OnChange fires after
 * Assign copies the set, and after Set changes a value.
 */
#include "HexEditor.Editor.Colors.h"

namespace
{

// Indexed by THexEditorColorId, so the names must stay in the enum's order; the array size ties
// the count to HexEditorColorCount.
const char* const CHexEditorColorNames[HexEditorColorCount] = {
    "ActiveFieldBackground",
    "ActiveRowBackground",
    "Background",
    "ChangedBackground",
    "ChangedForeground",
    "CursorFrame",
    "EvenColumn",
    "Foreground",
    "Grid",
    "LeftMarginActiveBackground",
    "LeftMarginActiveForeground",
    "LeftMarginBackground",
    "LeftMarginForeground",
    "NonFocusCursorFrame",
    "OddColumn",
    "SelectedBackground",
    "SelectedForeground",
    "SelectionBackground",
    "SelectionForeground",
};

} // namespace

// Defaults are positional: each entry fills the slot of the id at the same place, so reordering
// the enum means reordering this list too.
THexEditorColors::THexEditorColors()
    : FColors{
          clWindow,    // ActiveFieldBackground
          clBtnFace,   // ActiveRowBackground
          clWindow,    // Background
          0x00A8FFFF,  // ChangedBackground
          0x00000080,  // ChangedForeground
          0x00800000,  // CursorFrame
          0x00800000,  // EvenColumn
          clBlack,     // Foreground
          clBtnFace,   // Grid
          clBtnShadow, // LeftMarginActiveBackground
          clBtnHighlight,
          clBtnFace,  // LeftMarginBackground
          clBlack,    // LeftMarginForeground
          0x00FFFF00, // NonFocusCursorFrame
          0x00FF0000, // OddColumn
          clBlack,    // SelectedBackground
          clWhite,    // SelectedForeground
          clBlack,    // SelectionBackground
          clWhite,    // SelectionForeground
      }
{
}

void THexEditorColors::Assign(const THexEditorColors& ASource)
{
  // Self-assignment returns early and so fires no OnChange.
  if (&ASource == this)
    return;
  // The whole array is copied and OnChange fires once, even when every value was already equal.
  FColors = ASource.FColors;
  if (OnChange)
    OnChange();
}

void THexEditorColors::Set(THexEditorColorId AId, TColor AValue)
{
  TColor& LColor = FColors[size_t(AId)];
  // Setting the same value again sends no notice, so it causes no repaint.
  if (LColor == AValue)
    return;
  LColor = AValue;
  if (OnChange)
    OnChange();
}

QString THexEditorColors::Name(THexEditorColorId AId)
{
  return QString::fromLatin1(CHexEditorColorNames[size_t(AId)]);
}

// Case-sensitive linear search over the names; AId is left untouched when nothing matches.
bool THexEditorColors::IdOf(const QString& AName, THexEditorColorId& AId)
{
  for (int LIndex = 0; LIndex < HexEditorColorCount; ++LIndex)
    if (AName == QLatin1String(CHexEditorColorNames[LIndex]))
    {
      AId = THexEditorColorId(LIndex);
      return true;
    }
  return false;
}
