/*
 * Describes the caret options page as pure data and builds it through the base frame. Its check
 * boxes, two color combos and two style combos sit in three group boxes. No entry declares an
 * enabled-state dependency, so each control stands on its own. The factory and the static
 * registration share one declaration function and page name.
 */
#include "Scrivora.Frame.Options.Editor.Caret.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

// Called by both the factory and the registration, each getting its own copy of the declaration.
TOptionPageDeclaration OptionsEditorCaretFrameDeclaration()
{
  using enum TOptionControl;
  // Stored as the index of the style.
  const QStringList LStyles{"VerticalLine",       "ThinVerticalLine", "HorizontalLine",
                            "ThinHorizontalLine", "HalfBlock",        "Block"};
  // The insert and overwrite combos share LStyles, so both options index the same list; reordering
  // LStyles or inserting into it changes what stored values mean, while appending keeps them. The
  // non-blinking color combos are not linked to that group's Active box.
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxVisible", .Caption = "Visible", .Option = "ShowCaret"},
              {.Name = "CheckBoxRightMouseClickMovesCaret",
               .Caption = "Right mouse click moves caret",
               .Option = "RightMouseClickMovesCaret"},
              {.Control = ocGroupBox, .Name = "GroupBoxNonblinkingCaret", .Caption = " Non-blinking caret"},
              {.Name = "CheckBoxNonblinkingCaretActive",
               .Caption = "Active",
               .Option = "ShowNonblinkingCaret",
               .Group = "GroupBoxNonblinkingCaret"},
              {.Control = ocColorComboBox,
               .Name = "ColorComboBoxNonblinkingCaretBackground",
               .Caption = "Background color",
               .Option = "NonblinkingCaretBackgroundColor",
               .Group = "GroupBoxNonblinkingCaret"},
              {.Control = ocColorComboBox,
               .Name = "ColorComboBoxNonblinkingCaretForeground",
               .Caption = "Foreground color",
               .Option = "NonblinkingCaretForegroundColor",
               .Group = "GroupBoxNonblinkingCaret"},
              {.Control = ocGroupBox, .Name = "GroupBoxStyles", .Caption = " Styles"},
              {.Control = ocComboBox,
               .Name = "ComboBoxStylesInsertCaret",
               .Caption = "Insert",
               .Option = "InsertCaret",
               .Items = LStyles,
               .Group = "GroupBoxStyles"},
              {.Control = ocComboBox,
               .Name = "ComboBoxStylesOverwriteCaret",
               .Caption = "Overwrite",
               .Option = "OverwriteCaret",
               .Items = LStyles,
               .Group = "GroupBoxStyles"},
              {.Control = ocGroupBox, .Name = "GroupBoxMultipleCarets", .Caption = "Multiple carets"},
              {.Name = "CheckBoxMultipleCaretsActive",
               .Caption = "Active",
               .Option = "MultipleCaretsActive",
               .Group = "GroupBoxMultipleCarets"},
              {.Name = "CheckBoxMultipleCaretsShowActiveLine",
               .Caption = "Show active line",
               .Option = "MultipleCaretsShowActiveLine",
               .Group = "GroupBoxMultipleCarets"},
              {.Name = "CheckBoxMultipleCaretsShowGhost",
               .Caption = "Show ghost",
               .Option = "MultipleCaretsShowGhost",
               .Group = "GroupBoxMultipleCarets"},
          }};
}

// Registers the declaration function under the page name that the factory also uses.
const bool GOptionsEditorCaretFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsEditorCaretFrame"), &OptionsEditorCaretFrameDeclaration);

} // namespace

// Builds a plain base frame, since this page needs no behaviour beyond its declaration.
TMyOptionsBaseFrame* OptionsEditorCaretFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorCaretFrame"),
                                 OptionsEditorCaretFrameDeclaration());
}
