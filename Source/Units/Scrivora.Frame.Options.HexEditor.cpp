/*
 * Builds the hex editor options page from a declaration of four check boxes and a caret style
 * combo box, all kept in the options store; the base frame creates and fills the controls from
 * these rows.
 */
#include "Scrivora.Frame.Options.HexEditor.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsHexEditorFrameDeclaration()
{
  using enum TOptionControl;
  // The first four rows set no Control and take the check box their names say; only the caret
  // style row names ocComboBox.
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxAutosize", .Caption = "Autosize", .Option = "HexEditorAutosize"},
              {.Name = "CheckBoxHexLowerCase", .Caption = "Hex lower case", .Option = "HexEditorHexLowerCase"},
              {.Name = "CheckBoxInsertMode", .Caption = "Insert mode", .Option = "HexEditorInsertMode"},
              {.Name = "CheckBoxShowRuler", .Caption = "Show ruler", .Option = "HexEditorShowRuler"},
              {.Control = ocComboBox,
               .Name = "ComboBoxCaretStyle",
               .Caption = "Caret style",
               .Option = "HexEditorCaretStyle",
               .Items = {"VerticalLine", "HorizontalLine", "Block"}},
          }};
}

} // namespace

TMyOptionsBaseFrame* OptionsHexEditorFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsHexEditorFrame"), OptionsHexEditorFrameDeclaration());
}
