/*
 * Declares the special-characters options page: a Visible flag and an arrow style, then Color,
 * Line break and Selection group boxes whose member rows name their box in Group. The page is
 * registered under its key and built as a plain base frame with no extra hooks.
 */
#include "Scrivora.Frame.Options.Editor.SpecialChars.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsEditorSpecialCharsFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // The three colour radio rows each map through mkCheckBox to a separate option, so the choice is
  // kept as three flags, not one index. The custom colour combo has no EnabledWhen, so it is not
  // tied to the Custom radio. The line-break style combo lists four Items inside its group; the
  // top-level arrow combo lists two.
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxVisible", .Caption = " Visible", .Option = "SpecialCharsVisible"},
              {.Control = ocComboBox,
               .Name = "ComboBoxArrowStyle",
               .Caption = "Arrow style",
               .Option = "SpecialCharsStyle",
               .Items = {"Dot", "Solid"}},
              {.Control = ocGroupBox, .Name = "GroupBoxColor", .Caption = " Color"},
              {.Control = ocRadioButton,
               .Name = "RadioButtonTextColor",
               .Caption = "Text",
               .Option = "SpecialCharsUseTextColor",
               .Mapping = mkCheckBox,
               .Group = "GroupBoxColor"},
              {.Control = ocRadioButton,
               .Name = "RadioButtonMiddleColor",
               .Caption = "Middle",
               .Option = "SpecialCharsUseMiddleColor",
               .Mapping = mkCheckBox,
               .Group = "GroupBoxColor"},
              {.Control = ocRadioButton,
               .Name = "RadioButtonCustomColor",
               .Caption = "Custom",
               .Option = "SpecialCharsUseColor",
               .Mapping = mkCheckBox,
               .Group = "GroupBoxColor"},
              {.Control = ocColorComboBox,
               .Name = "ColorComboBoxColor",
               .Caption = "Color",
               .Option = "SpecialCharsColor",
               .Group = "GroupBoxColor"},
              {.Control = ocGroupBox, .Name = "GroupBoxLineBreak", .Caption = " Line break "},
              {.Name = "CheckBoxLineBreakVisible",
               .Caption = "Visible",
               .Option = "SpecialCharsLineBreakVisible",
               .Group = "GroupBoxLineBreak"},
              {.Control = ocColorComboBox,
               .Name = "ColorComboBoxLineBreakColor",
               .Caption = "Color",
               .Option = "SpecialCharsLineBreakColor",
               .Group = "GroupBoxLineBreak"},
              {.Control = ocComboBox,
               .Name = "ComboBoxLineBreakStyle",
               .Caption = "Style",
               .Option = "SpecialCharsLineBreakStyle",
               .Items = {"Arrow", "CRLF", "Enter", "Pilcrow"},
               .Group = "GroupBoxLineBreak"},
              {.Control = ocGroupBox, .Name = "GroupBoxSelection", .Caption = " Selection"},
              {.Name = "CheckBoxSelectionVisible",
               .Caption = "Visible",
               .Option = "SpecialCharsSelectionVisible",
               .Group = "GroupBoxSelection"},
              {.Control = ocColorComboBox,
               .Name = "ColorComboBoxSelectionColor",
               .Caption = "Color",
               .Option = "SpecialCharsSelectionColor",
               .Group = "GroupBoxSelection"},
          }};
}

// Initialising this constant registers the declaration during static initialization; its value is
// not read here.
const bool GOptionsEditorSpecialCharsFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsEditorSpecialCharsFrame"), &OptionsEditorSpecialCharsFrameDeclaration);

} // namespace

// The key must equal the registered one so both refer to this page's declaration.
TMyOptionsBaseFrame* OptionsEditorSpecialCharsFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorSpecialCharsFrame"),
                                 OptionsEditorSpecialCharsFrameDeclaration());
}
