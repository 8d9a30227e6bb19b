/*
 * Builds the output options page: an align combo, indent and margin spin edits and display check
 * boxes, all in the options store. After the base frame creates the controls, the factory limits
 * the margin spin edit's text field to one character, matching its maximum of 9.
 */
#include "Scrivora.Frame.Options.Output.h"

#include "MyControl.SpinEdit.h"
#include "Scrivora.Frame.Options.Base.h"

#include <QLineEdit>

namespace
{

TOptionPageDeclaration OptionsOutputFrameDeclaration()
{
  using enum TOptionControl;
  return {TOptionStore::osOptions,
          {
              {.Control = ocComboBox,
               .Name = "ComboBoxAlign",
               .Caption = "Align",
               .Option = "OutputAlign",
               .Items = {"Bottom", "Right"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditIndent",
               .Caption = "Indent",
               .Option = "OutputIndent",
               .Fallback = 20},
              // A fallback of 2, not the default 1, as the page always had.
              {.Control = ocSpinEdit,
               .Name = "SpinEditMargin",
               .Caption = "Margin",
               .Option = "OutputMargin",
               .Fallback = 2,
               .Max = 9},
              {.Name = "CheckBoxShowOnlyLineNumbers",
               .Caption = "Show only line numbers",
               .Option = "OutputShowOnlyLineNumbers"},
              {.Name = "CheckBoxFollowResults",
               .Caption = "Use up and down arrow keys to follow results in editor",
               .Option = "OutputFollowResults"},
              {.Name = "CheckBoxShowTreeLines", .Caption = "Show tree lines", .Option = "OutputShowTreeLines"},
              {.Name = "CheckBoxShowCheckBox", .Caption = "Show check box", .Option = "OutputShowCheckBox"},
              {.Name = "CheckBoxUseExplorerTheme", .Caption = "Use explorer theme", .Option = "OutputUseExplorerTheme"},
          }};
}

} // namespace

TMyOptionsBaseFrame* OptionsOutputFrame(QWidget* AOwner)
{
  // The margin control is looked up after construction because the base frame creates it from the
  // declaration; findChild reaches the spin edit's inner line edit, and the limit is skipped if
  // there is none.
  auto* LPage = new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsOutputFrame"), OptionsOutputFrameDeclaration());
  // The margin takes one digit.
  if (auto* LEdit = LPage->Control(QStringLiteral("SpinEditMargin"))->findChild<QLineEdit*>())
    LEdit->setMaxLength(1);
  return LPage;
}
