/*
 * Declares the editor font options page as pure data and exposes a factory for it. The declaration
 * has one checkbox followed by six group boxes: text, ruler, minimap, line numbers, completion
 * proposal and code folding hint. Each group holds a font combo box and a font size spin edit. No
 * subclass is defined, so loading and saving rest entirely on the base frame and this list. The
 * factory and the registration both build the page from the same declaration function.
 */
#include "Scrivora.Frame.Options.Editor.Font.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

// Each call returns a new declaration. The registration keeps a pointer to this function, and the
// factory calls it directly.
TOptionPageDeclaration OptionsEditorFontFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // All twelve font and size entries list CheckBoxUseSameSettingsForAllColorThemes in EnabledWhen,
  // but the group boxes do not, so the group frames carry no condition. The size entries use the
  // mkSpinValue mapping with Min 1 and give no Fallback. Option keys follow the pattern of an area
  // prefix plus FontName or FontSize, for example RulerFontName and RulerFontSize. A new area
  // needs a group box entry plus both controls naming it in Group.
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxUseSameSettingsForAllColorThemes",
               .Caption = " Use same settings for all color themes",
               .Option = "UseSameFontSettingsForAllColorThemes"},
              {.Control = ocGroupBox, .Name = "GroupBoxText", .Caption = "Text"},
              {.Control = ocFontComboBox,
               .Name = "FontComboBoxText",
               .Caption = "Font",
               .Option = "TextFontName",
               .Group = "GroupBoxText",
               .EnabledWhen = {"CheckBoxUseSameSettingsForAllColorThemes"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditText",
               .Caption = "Font size",
               .Option = "TextFontSize",
               .Mapping = mkSpinValue,
               .Min = 1,
               .Group = "GroupBoxText",
               .EnabledWhen = {"CheckBoxUseSameSettingsForAllColorThemes"}},
              {.Control = ocGroupBox, .Name = "GroupBoxRuler", .Caption = "Ruler"},
              {.Control = ocFontComboBox,
               .Name = "FontComboBoxRuler",
               .Caption = "Font",
               .Option = "RulerFontName",
               .Group = "GroupBoxRuler",
               .EnabledWhen = {"CheckBoxUseSameSettingsForAllColorThemes"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditRuler",
               .Caption = "Font size",
               .Option = "RulerFontSize",
               .Mapping = mkSpinValue,
               .Min = 1,
               .Group = "GroupBoxRuler",
               .EnabledWhen = {"CheckBoxUseSameSettingsForAllColorThemes"}},
              {.Control = ocGroupBox, .Name = "GroupBoxMinimap", .Caption = "Minimap"},
              {.Control = ocFontComboBox,
               .Name = "FontComboBoxMinimap",
               .Caption = "Font",
               .Option = "MinimapFontName",
               .Group = "GroupBoxMinimap",
               .EnabledWhen = {"CheckBoxUseSameSettingsForAllColorThemes"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditMinimap",
               .Caption = "Font size",
               .Option = "MinimapFontSize",
               .Mapping = mkSpinValue,
               .Min = 1,
               .Group = "GroupBoxMinimap",
               .EnabledWhen = {"CheckBoxUseSameSettingsForAllColorThemes"}},
              {.Control = ocGroupBox, .Name = "GroupBoxLineNumbers", .Caption = "Line numbers"},
              {.Control = ocFontComboBox,
               .Name = "FontComboBoxLineNumbers",
               .Caption = "Font",
               .Option = "LineNumbersFontName",
               .Group = "GroupBoxLineNumbers",
               .EnabledWhen = {"CheckBoxUseSameSettingsForAllColorThemes"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditLineNumbers",
               .Caption = "Font size",
               .Option = "LineNumbersFontSize",
               .Mapping = mkSpinValue,
               .Min = 1,
               .Group = "GroupBoxLineNumbers",
               .EnabledWhen = {"CheckBoxUseSameSettingsForAllColorThemes"}},
              {.Control = ocGroupBox, .Name = "GroupBoxCompletionProposal", .Caption = "Completion proposal"},
              {.Control = ocFontComboBox,
               .Name = "FontComboBoxCompletionProposal",
               .Caption = "Font",
               .Option = "CompletionProposalFontName",
               .Group = "GroupBoxCompletionProposal",
               .EnabledWhen = {"CheckBoxUseSameSettingsForAllColorThemes"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditCompletionProposal",
               .Caption = "Font size",
               .Option = "CompletionProposalFontSize",
               .Mapping = mkSpinValue,
               .Min = 1,
               .Group = "GroupBoxCompletionProposal",
               .EnabledWhen = {"CheckBoxUseSameSettingsForAllColorThemes"}},
              {.Control = ocGroupBox, .Name = "GroupBoxCodeFoldingHint", .Caption = "Code folding hint"},
              {.Control = ocFontComboBox,
               .Name = "FontComboBoxCodeFoldingHint",
               .Caption = "Font",
               .Option = "CodeFoldingHintFontName",
               .Group = "GroupBoxCodeFoldingHint",
               .EnabledWhen = {"CheckBoxUseSameSettingsForAllColorThemes"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditCodeFoldingHint",
               .Caption = "Font size",
               .Option = "CodeFoldingHintFontSize",
               .Mapping = mkSpinValue,
               .Min = 1,
               .Group = "GroupBoxCodeFoldingHint",
               .EnabledWhen = {"CheckBoxUseSameSettingsForAllColorThemes"}},
          }};
}

// Registers the builder under the page name during dynamic initialisation; the factory below uses
// the same name.
const bool GOptionsEditorFontFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsEditorFontFrame"), &OptionsEditorFontFrameDeclaration);

} // namespace

// Builds a plain base frame, because this page needs no code beyond its declaration.
TMyOptionsBaseFrame* OptionsEditorFontFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorFontFrame"), OptionsEditorFontFrameDeclaration());
}
