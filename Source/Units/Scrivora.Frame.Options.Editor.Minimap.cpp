/*
 * Declares the minimap options page as data. It registers the declaration under its page name and
 * exposes a factory that builds a plain base frame from it.
 */
#include "Scrivora.Frame.Options.Editor.Minimap.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsEditorMinimapFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // No entry has EnabledWhen, so none of these controls is tied to CheckBoxVisible or to the
  // blending checkbox. The width spin edit has Fallback 100 and Min 1. The drag checkbox's option
  // key is spelled MinimapDragsScrollbar, unlike its control name, and it is the key that is read
  // and stored.
  return {
      TOptionStore::osOptions,
      {
          {.Name = "CheckBoxVisible", .Caption = "Visible", .Option = "MinimapChecked"},
          {.Control = ocComboBox,
           .Name = "ComboBoxAlign",
           .Caption = "Align",
           .Option = "MinimapAlign",
           .Items = {"Left", "Right"}},
          {.Control = ocSpinEdit,
           .Name = "SpinEditWidth",
           .Caption = "Width",
           .Option = "MinimapWidth",
           .Fallback = 100,
           .Min = 1},
          {.Name = "CheckBoxMinimapDragsScrollBar",
           .Caption = "Minimap drags scroll bar",
           .Option = "MinimapDragsScrollbar"},
          {.Name = "CheckBoxShowBookmarks", .Caption = "Show bookmarks", .Option = "MinimapShowBookmarks"},
          {.Name = "CheckBoxShowBorder", .Caption = "Show border", .Option = "MinimapShowBorder"},
          {.Name = "CheckBoxShowSearchResults", .Caption = "Show search results", .Option = "MinimapShowSearchResults"},
          {.Name = "CheckBoxShowSelection", .Caption = "Show selection", .Option = "MinimapShowSelection"},
          {.Name = "CheckBoxShowShadow", .Caption = "Show shadow", .Option = "MinimapShowShadow"},
          {.Control = ocGroupBox, .Name = "GroupBoxBlending", .Caption = " Blending "},
          {.Name = "CheckBoxBlendingEnabled",
           .Caption = "Enabled",
           .Option = "MinimapUseBlending",
           .Group = "GroupBoxBlending"},
          {.Name = "CheckBoxBlendingInvert",
           .Caption = "Invert",
           .Option = "MinimapInvertBlending",
           .Group = "GroupBoxBlending"},
      }};
}

// Registers the builder during dynamic initialisation under the factory's page name.
const bool GOptionsEditorMinimapFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsEditorMinimapFrame"), &OptionsEditorMinimapFrameDeclaration);

} // namespace

// Returns a new frame built from a fresh declaration.
TMyOptionsBaseFrame* OptionsEditorMinimapFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorMinimapFrame"),
                                 OptionsEditorMinimapFrameDeclaration());
}
