/*
 * Builds the editor's general options page from a declarative list of rows and registers that list
 * under the page key. OptionsEditorOptionsFrameDeclaration first turns a table of name, caption
 * and option triples into rows, then appends the line-break combo, three spin edits and the
 * international-characters group. TOptionsEditorOptionsFrame gives the same list to
 * TMyOptionsBaseFrame. In Init it looks up the encoding combo by its row Name and fills it. The
 * registration and the frame pass the same key string, so a renamed key must change in both
 * places.
 */
#include "Scrivora.Frame.Options.Editor.Options.h"

#include "Scrivora.Encoding.h"
#include "Scrivora.Frame.Options.Base.h"

#include <QComboBox>

namespace
{

// Builds a new declaration on each call, so each caller gets its own copy; osOptions is the store
// for the whole page.
TOptionPageDeclaration OptionsEditorOptionsFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  TOptionPageDeclaration LDeclaration{TOptionStore::osOptions, {}};
  // One entry per plain row: control name, caption and the option key the row is bound to.
  const struct
  {
    const char* Name;
    const char* Caption;
    const char* Option;
  } LBoxes[] = {
      {"CheckBoxAutoIndent", "Auto indent", "AutoIndent"},
      {"CheckBoxAutoSave", "Auto save", "AutoSave"},
      {"CheckBoxDragDropEditing", "Drag drop editing", "DragDropEditing"},
      {"CheckBoxGroupUndo", "Group undo", "GroupUndo"},
      {"CheckBoxSaveUnmodified", "Save unmodified", "SaveUnmodified"},
      {"CheckBoxShowControlCharacters", "Show control characters", "ShowControlCharacters"},
      {"CheckBoxShowNonBreakingSpaceAsSpace", "Show non-breaking space as space", "ShowNonBreakingSpaceAsSpace"},
      {"CheckBoxShowNullCharacters", "Show null characters", "ShowNullCharacters"},
      {"CheckBoxShowOpenClipboardErrorMessage", "Show open clipboard error message", "ShowOpenClipboardErrorMessage"},
      {"CheckBoxShowZeroWidthSpaceCharacters", "Show zero width space characters", "ShowZeroWidthSpaceCharacters"},
      {"CheckBoxTrailingLineBreak", "Line break after the last line", "TrailingLineBreak"},
      {"CheckBoxTrimTrailingSpaces", "Trim trailing spaces", "TrimTrailingSpaces"},
      {"CheckBoxUndoAfterSave", "Undo after save", "UndoAfterSave"},
  };
  // Each pushed row sets only Name, Caption and Option, leaving Control and the other fields at
  // TOptionRow's defaults; fromLatin1 requires the literals to stay Latin-1 text.
  for (const auto& LBox : LBoxes)
    LDeclaration.Rows.push_back({.Name = QString::fromLatin1(LBox.Name),
                                 .Caption = QString::fromLatin1(LBox.Caption),
                                 .Option = QString::fromLatin1(LBox.Option)});
  // The encoding combo has no caption or Items here and follows CheckBoxAutoChangeEncoding through
  // EnabledWhen; Init supplies its entries. The three spins map through mkSpinText with fallbacks
  // 1, 2 and 1.
  const std::vector<TOptionRow> LRows{
      {.Control = ocComboBox,
       .Name = "ComboBoxDefaultLineBreak",
       .Caption = "Default line break",
       .Option = "DefaultLineBreak",
       .Items = {"Windows", "Unix", "Mac"}},
      {.Control = ocSpinEdit,
       .Name = "SpinEditLineSpacing",
       .Caption = "Line spacing",
       .Option = "LineSpacing",
       .Mapping = mkSpinText,
       .Fallback = 1},
      {.Control = ocSpinEdit,
       .Name = "SpinEditMargin",
       .Caption = "Margin",
       .Option = "EditorMargin",
       .Mapping = mkSpinText,
       .Fallback = 2},
      {.Control = ocSpinEdit,
       .Name = "SpinEditBorderWidth",
       .Caption = "Border width",
       .Option = "EditorBorderWidth",
       .Mapping = mkSpinText,
       .Fallback = 1},
      {.Control = ocGroupBox,
       .Name = "GroupBoxInternationalCharacters",
       .Caption = " International characters with ASCII/ANSI encoding "},
      {.Name = "CheckBoxShowWarningBeforeSaving",
       .Caption = "Show warning before saving",
       .Option = "CheckInternationalCharacters",
       .Group = "GroupBoxInternationalCharacters"},
      {.Name = "CheckBoxAutoChangeEncoding",
       .Caption = "Auto change encoding when saved",
       .Option = "AutoChangeEncoding",
       .Group = "GroupBoxInternationalCharacters"},
      {.Control = ocComboBox,
       .Name = "ComboBoxEncoding",
       .Option = "AutoChangeEncodingIndex",
       .Group = "GroupBoxInternationalCharacters",
       .EnabledWhen = {"CheckBoxAutoChangeEncoding"}},
  };
  // Appending after the table keeps the thirteen check rows first, and the group box row still
  // precedes the three rows that name it in Group.
  LDeclaration.Rows.insert(LDeclaration.Rows.end(), LRows.begin(), LRows.end());
  return LDeclaration;
}

class TOptionsEditorOptionsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorOptionsFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorOptionsFrame"), OptionsEditorOptionsFrameDeclaration())
  {
  }

protected:
  // Uses static_cast, so the ComboBoxEncoding row must stay an ocComboBox row; the cap of 31 lets
  // that many encodings show before the list scrolls.
  void Init() override
  {
    auto* LCombo = static_cast<QComboBox*>(Control(QStringLiteral("ComboBoxEncoding")));
    FillEncodingComboBox(LCombo);
    LCombo->setMaxVisibleItems(31);
  }
};

// Initialising this constant runs the registration during static initialization; nothing in this
// file reads the value.
const bool GOptionsEditorOptionsFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsEditorOptionsFrame"), &OptionsEditorOptionsFrameDeclaration);

} // namespace

TMyOptionsBaseFrame* OptionsEditorOptionsFrame(QWidget* AOwner)
{
  return new TOptionsEditorOptionsFrame(AOwner);
}
