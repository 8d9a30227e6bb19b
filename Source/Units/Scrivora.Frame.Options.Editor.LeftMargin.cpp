/*
 * Declares the left-margin options page as data. It registers the declaration under its page name
 * and supplies a factory that builds a plain base frame from it.
 */
#include "Scrivora.Frame.Options.Editor.LeftMargin.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsEditorLeftMarginFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // Dependencies nest two levels deep. Every entry after CheckBoxVisible lists it, and the
  // show-only-modified checkbox and the align combo box also list CheckBoxLineStateVisible. The
  // width spin edit has Fallback 57 and Min 1. The line-state group box comes before the three
  // entries that name it in Group.
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxVisible", .Caption = "Visible", .Option = "LeftMarginVisible"},
              {.Name = "CheckBoxAutosize",
               .Caption = "Autosize",
               .Option = "LeftMarginAutosize",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditWidth",
               .Caption = "Width",
               .Option = "LeftMarginWidth",
               .Fallback = 57,
               .Min = 1,
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Control = ocGroupBox,
               .Name = "GroupBoxLineState",
               .Caption = "Line state",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxLineStateVisible",
               .Caption = "Visible",
               .Option = "LeftMarginShowLineState",
               .Group = "GroupBoxLineState",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxLineStateShowOnlyModified",
               .Caption = "Show only modified",
               .Option = "LeftMarginLineStateShowOnlyModified",
               .Group = "GroupBoxLineState",
               .EnabledWhen = {"CheckBoxVisible", "CheckBoxLineStateVisible"}},
              {.Control = ocComboBox,
               .Name = "ComboBoxLineStateAlign",
               .Caption = "Align",
               .Option = "LeftMarginLineStateAlign",
               .Items = {"Left", "Right"},
               .Group = "GroupBoxLineState",
               .EnabledWhen = {"CheckBoxVisible", "CheckBoxLineStateVisible"}},
          }};
}

// Registers the builder during dynamic initialisation under the name the factory uses.
const bool GOptionsEditorLeftMarginFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsEditorLeftMarginFrame"), &OptionsEditorLeftMarginFrameDeclaration);

} // namespace

// Returns a new frame built from a fresh declaration.
TMyOptionsBaseFrame* OptionsEditorLeftMarginFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorLeftMarginFrame"),
                                 OptionsEditorLeftMarginFrameDeclaration());
}
