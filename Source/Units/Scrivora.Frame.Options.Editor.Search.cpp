/*
 * Builds the search options page in three stages: six fixed rows, fourteen check rows from a
 * triple table, then three group boxes. Each group box holds an Enabled check box and the spins it
 * controls. TOptionsEditorSearchFrame gives that list to the base frame and then adds a syntax
 * tooltip to the NEAR group box. The same declaration function is registered under the same key
 * the frame uses.
 */
#include "Scrivora.Frame.Options.Editor.Search.h"

#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Frame.Options.Base.h"

namespace
{

// Returns a new list on each call; rows keep the order in which they are added, so the six fixed
// rows come first.
TOptionPageDeclaration OptionsEditorSearchFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // The three combos here set Items but no Mapping, so they use TOptionRow's default mapping; the
  // only check rows are Visible, Toggle search bar and Show search map.
  TOptionPageDeclaration LDeclaration{
      TOptionStore::osOptions,
      {
          {.Name = "CheckBoxVisible", .Caption = "Visible", .Option = "SearchVisible"},
          {.Control = ocComboBox,
           .Name = "ComboBoxSearchBarAlign",
           .Caption = "Search bar align",
           .Option = "SearchBarAlign",
           .Items = {"Bottom", "Top"}},
          {.Name = "CheckBoxToggleSearchBar", .Caption = "Toggle search bar", .Option = "ToggleSearchBar"},
          {.Name = "CheckBoxShowSearchMap", .Caption = "Show search map", .Option = "ShowSearchMap"},
          {.Control = ocComboBox,
           .Name = "ComboBoxSearchMapAlign",
           .Caption = "Search map align",
           .Option = "SearchMapAlign",
           .Items = {"Left", "Right"}},
          {.Control = ocComboBox,
           .Name = "ComboBoxResultPosition",
           .Caption = "Result position",
           .Option = "SearchResultPosition",
           .Items = {"Bottom", "Middle", "Top"}},
      }};
  // Caption and option key often differ, as Match case binds to SearchCaseSensitive and Whole
  // words to SearchWholeWordsOnly, so edit the Option column, not the caption, to rebind a row.
  const struct
  {
    const char* Name;
    const char* Caption;
    const char* Option;
  } LBoxes[] = {
      {"CheckBoxFileSpecificSearch", "File-specific search", "FileSpecificSearch"},
      {"CheckBoxFindWordAtCursor", "Find word at cursor", "FindWordAtCursor"},
      {"CheckBoxHighlightResult", "Highlight results", "SearchHighlightResult"},
      {"CheckBoxClearWhenClosed", "Clear when closed", "SearchClearWhenClosed"},
      {"CheckBoxEntireScope", "Entire scope", "SearchEntireScope"},
      {"CheckBoxMatchCase", "Match case", "SearchCaseSensitive"},
      {"CheckBoxWholeWords", "Whole words", "SearchWholeWordsOnly"},
      {"CheckBoxWrapAround", "Wrap around", "SearchWrapAround"},
      {"CheckBoxIgnoreComments", "Ignore comments", "SearchIgnoreComments"},
      {"CheckBoxUseUpAndDownArrowKeysToFind", "Use up and down arrow keys to find",
       "SearchUseUpAndDownArrowKeysToFind"},
      {"CheckBoxSetFocusIntoEditorWithEnter", "Set focus into editor with enter", "SearchSetFocusIntoEditorWithEnter"},
      {"CheckBoxBeepIfSearchStringNotFound", "Beep if search string not found", "SearchBeepIfSearchStringNotFound"},
      {"CheckBoxShowSearchMatchNotFound", "Show search match not found", "SearchShowSearchMatchNotFound"},
      {"CheckBoxShowSearchStringNotFound", "Show search string not found", "SearchShowSearchStringNotFound"},
  };
  // These fourteen rows set only Name, Caption and Option and land after the six fixed rows,
  // before the group boxes.
  for (const auto& LBox : LBoxes)
    LDeclaration.Rows.push_back({.Name = QString::fromLatin1(LBox.Name),
                                 .Caption = QString::fromLatin1(LBox.Caption),
                                 .Option = QString::fromLatin1(LBox.Option)});
  // The delay options are unsigned; their spin edits start at 1.
  const std::vector<TOptionRow> LGroups{
      {.Control = ocGroupBox, .Name = "GroupBoxAutoComplete", .Caption = " Auto complete "},
      {.Name = "CheckBoxAutoCompleteEnabled",
       .Caption = "Enabled",
       .Option = "SearchAutoComplete",
       .Group = "GroupBoxAutoComplete"},
      {.Control = ocSpinEdit,
       .Name = "SpinEditAutoCompleteDelayInterval",
       .Caption = "Delay interval (ms)",
       .Option = "SearchAutoCompleteDelayInterval",
       .Mapping = mkSpinValue,
       .Min = 1,
       .Group = "GroupBoxAutoComplete",
       .EnabledWhen = {"CheckBoxAutoCompleteEnabled"}},
      {.Control = ocGroupBox, .Name = "GroupBoxSearchOnTyping", .Caption = " Search on typing "},
      {.Name = "CheckBoxSearchOnTypingEnabled",
       .Caption = "Enabled",
       .Option = "SearchSearchOnTyping",
       .Group = "GroupBoxSearchOnTyping"},
      {.Control = ocSpinEdit,
       .Name = "SpinEditSearchOnTypingDelayInterval",
       .Caption = "Delay interval (ms)",
       .Option = "SearchSearchOnTypingDelayInterval",
       .Mapping = mkSpinValue,
       .Min = 1,
       .Group = "GroupBoxSearchOnTyping",
       .EnabledWhen = {"CheckBoxSearchOnTypingEnabled"}},
      {.Control = ocGroupBox, .Name = "GroupBoxNearOperator", .Caption = " NEAR operator "},
      {.Name = "CheckBoxNearOperatorEnabled",
       .Caption = "Enabled",
       .Option = "SearchNearOperatorEnabled",
       .Group = "GroupBoxNearOperator"},
      {.Control = ocSpinEdit,
       .Name = "SpinEditNearOperatorMinimumDistance",
       .Caption = "Minimum distance",
       .Option = "SearchNearOperatorMinimumDistance",
       .Mapping = mkSpinValue,
       .Min = 1,
       .Group = "GroupBoxNearOperator",
       .EnabledWhen = {"CheckBoxNearOperatorEnabled"}},
      {.Control = ocSpinEdit,
       .Name = "SpinEditNearOperatorMaximumDistance",
       .Caption = "Maximum distance",
       .Option = "SearchNearOperatorMaximumDistance",
       .Mapping = mkSpinValue,
       .Min = 1,
       .Group = "GroupBoxNearOperator",
       .EnabledWhen = {"CheckBoxNearOperatorEnabled"}},
  };
  // Each group box row precedes the check box and spins that name it in Group, and each spin's
  // EnabledWhen names the check box of its own group; all four spins use mkSpinValue with Min 1.
  LDeclaration.Rows.insert(LDeclaration.Rows.end(), LGroups.begin(), LGroups.end());
  return LDeclaration;
}

class TOptionsEditorSearchFrame : public TMyOptionsBaseFrame
{
public:
  // Passes the same key the registration below uses.
  explicit TOptionsEditorSearchFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorSearchFrame"), OptionsEditorSearchFrameDeclaration())
  {
    // Control can only find the group box after the base constructor has built the page from the
    // declaration; the pointer is used without a null check, so the GroupBoxNearOperator row must
    // keep this Name.
    Control(QStringLiteral("GroupBoxNearOperator"))
        ->setToolTip(QStringLiteral(
            "Syntax: Word1 NEAR Word2 or Word1 NEAR:d Word2, where d is the maximum distance of words."));
  }
};

// Initialising this constant registers the declaration during static initialization.
const bool GOptionsEditorSearchFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsEditorSearchFrame"), &OptionsEditorSearchFrameDeclaration);

} // namespace

// Returns the subclass so the tooltip is added; the caller gets a new frame for AOwner.
TMyOptionsBaseFrame* OptionsEditorSearchFrame(QWidget* AOwner)
{
  return new TOptionsEditorSearchFrame(AOwner);
}
