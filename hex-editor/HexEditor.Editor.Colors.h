/*
 * Declares the colour ids, their count and the colour set class. Each id indexes both the name
 * table and the value array, so HexEditorColorCount must equal the number of enumerators. The
 * macro gives every id a named getter and setter that forward to Get and Set, so each change made
 * through them goes through Set's change check and notification.
 */
#pragma once

#include "Color.h"

#include <QString>

#include <array>
#include <functional>

// The colours of the hex editor control, in the order they are listed.
enum class THexEditorColorId : uint8_t
{
  ActiveFieldBackground,
  ActiveRowBackground,
  Background,
  ChangedBackground,
  ChangedForeground,
  CursorFrame,
  EvenColumn,
  Foreground,
  Grid,
  LeftMarginActiveBackground,
  LeftMarginActiveForeground,
  LeftMarginBackground,
  LeftMarginForeground,
  NonFocusCursorFrame,
  OddColumn,
  SelectedBackground,
  SelectedForeground,
  SelectionBackground,
  SelectionForeground
};
// Kept equal to the enumerator count by hand; it sizes both the value array and the name table.
constexpr int HexEditorColorCount = 19;

// The colour set of a hex editor. Values are TColor ($00BBGGRR or system
// colours); OnChange tells the owner to repaint.
class THexEditorColors
{
public:
  THexEditorColors();

  // Copies all 19 colours.
  void Assign(const THexEditorColors& ASource);

  // No range check: the id is used as an array index as it is.
  TColor Get(THexEditorColorId AId) const { return FColors[size_t(AId)]; }
  void Set(THexEditorColorId AId, TColor AValue);
  static QString Name(THexEditorColorId AId);
  // The colour of a name, false when no colour has it.
  static bool IdOf(const QString& AName, THexEditorColorId& AId);

// For colour N it defines N() and SetN(), e.g. Grid() and SetGrid(); it is undefined right after
// the list so the name does not leak.
#define HEX_EDITOR_COLOR(N)                                                                                            \
  TColor N() const                                                                                                     \
  {                                                                                                                    \
    return Get(THexEditorColorId::N);                                                                                  \
  }                                                                                                                    \
  void Set##N(TColor AValue)                                                                                           \
  {                                                                                                                    \
    Set(THexEditorColorId::N, AValue);                                                                                 \
  }
  HEX_EDITOR_COLOR(ActiveFieldBackground)
  HEX_EDITOR_COLOR(ActiveRowBackground)
  HEX_EDITOR_COLOR(Background)
  HEX_EDITOR_COLOR(ChangedBackground)
  HEX_EDITOR_COLOR(ChangedForeground)
  HEX_EDITOR_COLOR(CursorFrame)
  HEX_EDITOR_COLOR(EvenColumn)
  HEX_EDITOR_COLOR(Foreground)
  HEX_EDITOR_COLOR(Grid)
  HEX_EDITOR_COLOR(LeftMarginActiveBackground)
  HEX_EDITOR_COLOR(LeftMarginActiveForeground)
  HEX_EDITOR_COLOR(LeftMarginBackground)
  HEX_EDITOR_COLOR(LeftMarginForeground)
  HEX_EDITOR_COLOR(NonFocusCursorFrame)
  HEX_EDITOR_COLOR(OddColumn)
  HEX_EDITOR_COLOR(SelectedBackground)
  HEX_EDITOR_COLOR(SelectedForeground)
  HEX_EDITOR_COLOR(SelectionBackground)
  HEX_EDITOR_COLOR(SelectionForeground)
#undef HEX_EDITOR_COLOR

  std::function<void()> OnChange;

private:
  // One value per id, in enum order, filled with defaults by the constructor and changed only
  // through Set and Assign.
  std::array<TColor, HexEditorColorCount> FColors;
};
