/*
 * Declares the editor tabulator options page as data: four check boxes and a tab width spin edit,
 * all kept in the options store. One function builds that declaration. It is registered under the
 * page name when the file's globals are initialized, and the factory calls it again, so both uses
 * see the same rows.
 */
#include "Scrivora.Frame.Options.Editor.Tabulator.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

// Builds a fresh declaration on each call. Rows that set no Control take the row type's default
// control. The tab width row gives 2 as its Fallback and 1 as its lowest value.
TOptionPageDeclaration OptionsEditorTabulatorFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  return {
      TOptionStore::osOptions,
      {
          {.Name = "CheckBoxColumns", .Caption = "Columns", .Option = "TabsColumns"},
          {.Name = "CheckBoxPreviousLineIndent", .Caption = "Previous line indent", .Option = "TabsPreviousLineIndent"},
          {.Name = "CheckBoxSelectedBlockIndent", .Caption = "Selected block indent", .Option = "SelectedBlockIndent"},
          {.Name = "CheckBoxTabsToSpaces", .Caption = "Tabs to spaces", .Option = "TabsToSpaces"},
          {.Control = ocSpinEdit,
           .Name = "SpinEditTabWidth",
           .Caption = "Tab width",
           .Option = "TabWidth",
           .Fallback = 2,
           .Min = 1},
      }};
}

// The call runs during static initialization, because its result initializes a namespace-scope
// constant.
const bool GOptionsEditorTabulatorFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsEditorTabulatorFrame"), &OptionsEditorTabulatorFrameDeclaration);

} // namespace

// Returns a new page built from the same declaration that was registered. The owner widget becomes
// its parent.
TMyOptionsBaseFrame* OptionsEditorTabulatorFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorTabulatorFrame"),
                                 OptionsEditorTabulatorFrameDeclaration());
}
