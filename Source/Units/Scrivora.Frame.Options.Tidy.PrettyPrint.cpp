/*
 * Declares the Tidy pretty print page, with fourteen check boxes, three combo boxes and three spin
 * edits, each bound to one options store key, and shows it on the plain base frame with no
 * subclass.
 */
#include "Scrivora.Frame.Options.Tidy.PrettyPrint.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

// Rows without .Control take the default control kind. Most names are CheckBox plus the key
// without its Tidy prefix, but CheckBoxTidyMetaMark binds TidyMetaMark, so read the key from
// .Option rather than deriving it from .Name.
TOptionPageDeclaration OptionsTidyPrettyPrintFrameDeclaration()
{
  using enum TOptionControl;
  // The Sort attributes combo has two items, None and Alpha, unlike the three-item Auto/No/Yes
  // combos. The three spin edits all use mkSpinValue with a minimum of 1, so indent spaces, tab
  // size and wrap length are not offered below 1 here.
  return {
      TOptionStore::osOptions,
      {
          {.Name = "CheckBoxIndentAttributes", .Caption = "Indent attributes", .Option = "TidyIndentAttributes"},
          {.Name = "CheckBoxBreakBeforeBR", .Caption = "Break before BR", .Option = "TidyBreakBeforeBR"},
          {.Name = "CheckBoxIndentCDATA", .Caption = "Indent CDATA", .Option = "TidyIndentCDATA"},
          {.Name = "CheckBoxIndentWithTabs", .Caption = "Indent with tabs", .Option = "TidyIndentWithTabs"},
          {.Name = "CheckBoxKeepTabs", .Caption = "Keep tabs", .Option = "TidyKeepTabs"},
          {.Name = "CheckBoxOmitOptionalTags", .Caption = "Omit optional tags", .Option = "TidyOmitOptionalTags"},
          {.Name = "CheckBoxTidyMetaMark", .Caption = "Tidy meta mark", .Option = "TidyMetaMark"},
          {.Name = "CheckBoxPunctuationWrap", .Caption = "Punctuation wrap", .Option = "TidyPunctuationWrap"},
          {.Name = "CheckBoxWrapASP", .Caption = "Wrap ASP", .Option = "TidyWrapASP"},
          {.Name = "CheckBoxWrapAttibutes", .Caption = "Wrap attibutes", .Option = "TidyWrapAttibutes"},
          {.Name = "CheckBoxWrapJSTE", .Caption = "Wrap JSTE", .Option = "TidyWrapJSTE"},
          {.Name = "CheckBoxWrapPHP", .Caption = "Wrap PHP", .Option = "TidyWrapPHP"},
          {.Name = "CheckBoxWrapScriptLiterals", .Caption = "Wrap script literals", .Option = "TidyWrapScriptLiterals"},
          {.Name = "CheckBoxWrapSections", .Caption = "Wrap sections", .Option = "TidyWrapSections"},
          {.Control = ocComboBox,
           .Name = "ComboBoxIndent",
           .Caption = "Indent",
           .Option = "TidyIndent",
           .Items = {"Auto", "No", "Yes"}},
          {.Control = ocComboBox,
           .Name = "ComboBoxVerticalSpace",
           .Caption = "Vertical space",
           .Option = "TidyVerticalSpace",
           .Items = {"Auto", "No", "Yes"}},
          {.Control = ocComboBox,
           .Name = "ComboBoxSortAttributes",
           .Caption = "Sort attributes",
           .Option = "TidySortAttributes",
           .Items = {"None", "Alpha"}},
          {.Control = ocSpinEdit,
           .Name = "SpinEditIndentSpaces",
           .Caption = "Indent spaces",
           .Option = "TidyIndentSpaces",
           .Mapping = TOptionMapping::mkSpinValue,
           .Min = 1},
          {.Control = ocSpinEdit,
           .Name = "SpinEditTabSize",
           .Caption = "Tab size",
           .Option = "TidyTabSize",
           .Mapping = TOptionMapping::mkSpinValue,
           .Min = 1},
          {.Control = ocSpinEdit,
           .Name = "SpinEditWrapLength",
           .Caption = "Wrap length",
           .Option = "TidyWrapLength",
           .Mapping = TOptionMapping::mkSpinValue,
           .Min = 1},
      }};
}

} // namespace

// Each call returns a new base frame for AOwner.
TMyOptionsBaseFrame* OptionsTidyPrettyPrintFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsTidyPrettyPrintFrame"),
                                 OptionsTidyPrettyPrintFrameDeclaration());
}
