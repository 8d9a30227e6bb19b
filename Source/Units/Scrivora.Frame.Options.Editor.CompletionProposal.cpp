/*
 * Describes the completion proposal options page as pure data and builds it through the base
 * frame. Most entries are enabled only with the Active box, while the border and shadow boxes
 * stand apart from it. The factory and the static registration share one declaration function and
 * page name.
 */
#include "Scrivora.Frame.Options.Editor.CompletionProposal.h"

#include "Keyboard.h"
#include "Scrivora.Frame.Options.Base.h"

namespace
{

// ShortCutChoiceTexts is called on every build of the declaration, so the shortcut list is read
// afresh each time.
TOptionPageDeclaration OptionsEditorCompletionProposalFrameDeclaration()
{
  using enum TOptionControl;
  // Shared by every entry that depends only on the Active box.
  const QStringList LActive{"CheckBoxActive"};
  // Match case is stored under CompletionProposalCaseSensitive. The shortcut combo uses
  // mkComboText and ignores case, and the rows spin edit uses mkSpinText, with Fallback 8 and Min
  // 1.
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxActive", .Caption = "Active", .Option = "CompletionProposalActive"},
              {.Name = "CheckBoxAddHighlighterKeywords",
               .Caption = "Add highlighter keywords",
               .Option = "CompletionProposalAddHighlighterKeywords",
               .EnabledWhen = LActive},
              {.Name = "CheckBoxAutoInvoke",
               .Caption = "Auto invoke",
               .Option = "CompletionProposalAutoInvoke",
               .EnabledWhen = LActive},
              {.Name = "CheckBoxMatchCase",
               .Caption = "Match case",
               .Option = "CompletionProposalCaseSensitive",
               .EnabledWhen = LActive},
              {.Name = "CheckBoxParseWordsFromText",
               .Caption = "Parse words from text",
               .Option = "CompletionProposalParseWordsFromText",
               .EnabledWhen = LActive},
              {.Name = "CheckBoxShowSnippets",
               .Caption = "Show snippets",
               .Option = "CompletionProposalShowSnippets",
               .EnabledWhen = LActive},
              {.Name = "CheckBoxShowBorder", .Caption = "Show border", .Option = "CompletionProposalShowBorder"},
              {.Name = "CheckBoxShowShadow", .Caption = "Show shadow", .Option = "CompletionProposalShowShadow"},
              {.Control = ocComboBox,
               .Name = "ComboBoxKeywordCase",
               .Caption = "Keyword case",
               .Option = "CompletionProposalKeywordCase",
               .Items = {"LowerCase", "UpperCase", "SentenceCase"},
               .EnabledWhen = LActive},
              // A stored short cut outside the list is shown marked and kept.
              {.Control = ocComboBox,
               .Name = "ComboBoxShortcut",
               .Caption = "Shortcut",
               .Option = "CompletionProposalShortcut",
               .Mapping = TOptionMapping::mkComboText,
               .Items = ShortCutChoiceTexts(),
               .EnabledWhen = LActive,
               .IgnoreCase = true},
              {.Control = ocSpinEdit,
               .Name = "SpinEditNumberOfRows",
               .Caption = "Number of rows",
               .Option = "CompletionProposalNumberOfRows",
               .Mapping = TOptionMapping::mkSpinText,
               .Fallback = 8,
               .Min = 1,
               .EnabledWhen = LActive},
          }};
}

// Registers under the page name that the factory also passes to the base frame.
const bool GOptionsEditorCompletionProposalFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsEditorCompletionProposalFrame"), &OptionsEditorCompletionProposalFrameDeclaration);

} // namespace

// No subclass is needed; the base frame is built straight from the declaration.
TMyOptionsBaseFrame* OptionsEditorCompletionProposalFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorCompletionProposalFrame"),
                                 OptionsEditorCompletionProposalFrameDeclaration());
}
