/*
 * Builds the editor code folding options page from a declaration list and adds the handling that
 * the list cannot express. The declaration names each control, its caption, the option key it
 * reads and writes, its group box and the controls listed in EnabledWhen, and it is handed to the
 * base frame. TOptionsEditorFoldingFrame builds on that. After the base GetData it picks the
 * second text-folding radio button and fills the one-character edit. After the base PutData it
 * stores that character. The same declaration builder is registered under the page name and is
 * also called by the frame's constructor.
 */
#include "Scrivora.Frame.Options.Editor.Folding.h"

#include "Scrivora.Frame.Options.Base.h"
#include <QAbstractButton>
#include <QLineEdit>

namespace
{

// Returns a new declaration on each call. Both the registration and the frame constructor call it,
// so a change here affects both.
TOptionPageDeclaration OptionsEditorFoldingFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // Every entry after CheckBoxVisible lists it in EnabledWhen, and deeper entries also list their
  // parent control. For example, the guide-line highlight style lists CheckBoxVisible,
  // CheckBoxGuideLinesVisible and CheckBoxGuideLinesHighlight. Each group box entry comes before
  // the entries that name it in Group. The first text-folding radio button is the only radio
  // button with an Option, mapped with mkCheckBox. The second radio button and the edit have none,
  // so the class below handles them.
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxVisible", .Caption = "Visible", .Option = "ShowCodeFolding"},
              {.Control = ocSpinEdit,
               .Name = "SpinEditDelayInterval",
               .Caption = "Delay interval (ms)",
               .Option = "CodeFoldingDelayInterval",
               .Fallback = 300,
               .Min = 1,
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxShowCollapsedCodeHint",
               .Caption = "Show collapsed code hint",
               .Option = "ShowCollapsedCodeHint",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditHintRowCount",
               .Caption = "Hint row count",
               .Option = "CodeFoldingHintRowCount",
               .Fallback = 40,
               .Min = 1,
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxExpandByHintClick",
               .Caption = "Expand by hint click",
               .Option = "ExpandByHintClick",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxShowTreeLine",
               .Caption = "Show tree line",
               .Option = "ShowTreeLine",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxShowCollapsedLine",
               .Caption = "Show collapsed line",
               .Option = "ShowCollapsedLine",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxShowCollapseMarkAtTheEnd",
               .Caption = "Show collapse mark at the end",
               .Option = "ShowCollapseMarkAtTheEnd",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Control = ocComboBox,
               .Name = "ComboBoxMarkStyle",
               .Caption = "Mark style",
               .Option = "CodeFoldingMarkStyle",
               .Items = {"Circle", "Square", "Triangle"},
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Control = ocGroupBox,
               .Name = "GroupBoxCodeFolding",
               .Caption = " Code folding ",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxFoldMultilineComments",
               .Caption = "Fold multiline comments",
               .Option = "FoldMultilineComments",
               .Group = "GroupBoxCodeFolding",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxHighlightMatchingPair",
               .Caption = "Highlight matching pair",
               .Option = "HighlightMatchingPair",
               .Group = "GroupBoxCodeFolding",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxShowCodeFoldingForBython",
               .Caption = "Show code folding for Bython",
               .Option = "ShowCodeFoldingForBython",
               .Group = "GroupBoxCodeFolding",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Control = ocGroupBox,
               .Name = "GroupBoxGuideLines",
               .Caption = " Guide lines ",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxGuideLinesVisible",
               .Caption = " Visible",
               .Option = "ShowIndentGuides",
               .Group = "GroupBoxGuideLines",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxGuideLinesHighlight",
               .Caption = " Highlight",
               .Option = "FoldingHighlightIndentGuides",
               .Group = "GroupBoxGuideLines",
               .EnabledWhen = {"CheckBoxVisible", "CheckBoxGuideLinesVisible"}},
              {.Control = ocComboBox,
               .Name = "ComboBoxGuideLinesStyle",
               .Caption = "Style",
               .Option = "FoldingGuideLineStyle",
               .Items = {"Dash", "Dot", "Solid"},
               .Group = "GroupBoxGuideLines",
               .EnabledWhen = {"CheckBoxVisible", "CheckBoxGuideLinesVisible"}},
              {.Control = ocComboBox,
               .Name = "ComboBoxGuideLinesHighlightStyle",
               .Caption = "Highlight style",
               .Option = "FoldingGuideLineHighlightStyle",
               .Items = {"Dash", "Dot", "Solid"},
               .Group = "GroupBoxGuideLines",
               .EnabledWhen = {"CheckBoxVisible", "CheckBoxGuideLinesVisible", "CheckBoxGuideLinesHighlight"}},
              {.Name = "CheckBoxGuideLinesHideInActiveRow",
               .Caption = " Hide in active row",
               .Option = "FoldingHideGuideLinesInActiveRow",
               .Group = "GroupBoxGuideLines",
               .EnabledWhen = {"CheckBoxVisible", "CheckBoxGuideLinesVisible"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditGuideLinesPadding",
               .Caption = "Padding",
               .Option = "FoldingGuideLinesPadding",
               .Fallback = 3,
               .Min = 1,
               .Group = "GroupBoxGuideLines",
               .EnabledWhen = {"CheckBoxVisible", "CheckBoxGuideLinesVisible"}},
              {.Control = ocComboBox,
               .Name = "ComboBoxGuideLinesHideAtFirstColumn",
               .Caption = "Hide at first column",
               .Option = "FoldingGuideLineHideAtFirstColumn",
               .Items = {"Default", "No", "Yes"},
               .Group = "GroupBoxGuideLines",
               .EnabledWhen = {"CheckBoxVisible", "CheckBoxGuideLinesVisible"}},
              {.Control = ocGroupBox,
               .Name = "GroupBoxTextFolding",
               .Caption = " Text folding ",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxTextFoldingActive",
               .Caption = "Active",
               .Option = "ShowTextFolding",
               .Group = "GroupBoxTextFolding",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditCollapsedRowCharacterCount",
               .Caption = "Collapsed row character count",
               .Option = "CodeFoldingCollapsedRowCharacterCount",
               .Fallback = 20,
               .Min = 1,
               .Group = "GroupBoxTextFolding",
               .EnabledWhen = {"CheckBoxVisible", "CheckBoxTextFoldingActive"}},
              {.Control = ocRadioButton,
               .Name = "RadioButtonOutlinedBySpacesAndTabs",
               .Caption = " Outlined by spaces and tabs",
               .Option = "TextFoldingOutlinedBySpacesAndTabs",
               .Mapping = mkCheckBox,
               .Group = "GroupBoxTextFolding",
               .EnabledWhen = {"CheckBoxVisible", "CheckBoxTextFoldingActive"}},
              {.Control = ocRadioButton,
               .Name = "RadioButtonOutlinedByACharacter",
               .Caption = " Outlined by a character",
               .Group = "GroupBoxTextFolding",
               .EnabledWhen = {"CheckBoxVisible", "CheckBoxTextFoldingActive"}},
              {.Control = ocEdit,
               .Name = "EditOutlinedByACharacter",
               .Group = "GroupBoxTextFolding",
               .EnabledWhen = {"CheckBoxVisible", "CheckBoxTextFoldingActive", "RadioButtonOutlinedByACharacter"}},
          }};
}

// The outline character: one character kept as typed, a blank box keeps the
// stored one; the second radio button stands for the option's False.
class TOptionsEditorFoldingFrame : public TMyOptionsBaseFrame
{
public:
  // Uses the same page name as the registration below, with a fresh declaration.
  explicit TOptionsEditorFoldingFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorFoldingFrame"), OptionsEditorFoldingFrameDeclaration())
  {
    // qobject_cast yields null when the control is missing or is not a QLineEdit, and the length
    // limit is then skipped.
    if (auto* LEdit = qobject_cast<QLineEdit*>(Control(QStringLiteral("EditOutlinedByACharacter"))))
      LEdit->setMaxLength(1);
  }

protected:
  // Loads the declared options through the base first, then sets the controls that the declaration
  // leaves unmapped.
  void GetData() override
  {
    TMyOptionsBaseFrame::GetData();
    // The comparison is exact and case-sensitive. A stored "True" leaves the base's choice
    // untouched, while "False", "true" or any other text, including an empty one, checks the
    // character radio button. This code only ever checks that button and never unchecks it.
    if (ReadOptionText(TOptionStore::osOptions, QStringLiteral("TextFoldingOutlinedBySpacesAndTabs")) != u"True")
      if (auto* LButton = qobject_cast<QAbstractButton*>(Control(QStringLiteral("RadioButtonOutlinedByACharacter"))))
        LButton->setChecked(true);
    // QLineEdit cuts text longer than the limit set in the constructor, so a stored "ab" would
    // show as "a".
    if (QLineEdit* LEdit = Edit())
      LEdit->setText(ReadOptionText(TOptionStore::osOptions, CCharacterOption));
  }
  // Saves the mapped options through the base, then the outline character.
  void PutData() override
  {
    TMyOptionsBaseFrame::PutData();
    // trimmed() makes a lone space or tab count as blank, so neither can be saved as the outline
    // character. left(1) caps what is written at one character even if the length limit was not
    // applied.
    if (QLineEdit* LEdit = Edit(); LEdit && !LEdit->text().trimmed().isEmpty())
      WriteOptionText(TOptionStore::osOptions, CCharacterOption, LEdit->text().left(1));
  }

private:
  // Option key read by GetData and written by PutData; the declaration has no entry for it.
  static inline const QString CCharacterOption = QStringLiteral("TextFoldingOutlineCharacter");
  // Looks the edit up by name on each call and yields null if it is absent or not a QLineEdit;
  // both callers check for that.
  QLineEdit* Edit() const { return qobject_cast<QLineEdit*>(Control(QStringLiteral("EditOutlinedByACharacter"))); }
};

// Registers the declaration builder under the page name during this file's dynamic initialisation.
// It is the same string the constructor passes to the base.
const bool GOptionsEditorFoldingFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsEditorFoldingFrame"), &OptionsEditorFoldingFrameDeclaration);

} // namespace

// Returns the subclass, typed as the base frame, so its GetData and PutData overrides take effect.
TMyOptionsBaseFrame* OptionsEditorFoldingFrame(QWidget* AOwner)
{
  auto* LPage = new TOptionsEditorFoldingFrame(AOwner);
  return LPage;
}
