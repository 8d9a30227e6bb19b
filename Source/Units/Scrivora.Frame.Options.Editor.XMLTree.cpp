/*
 * Declares the XML tree options page: visibility, a Left or Right alignment, a width spin edit,
 * child counts and the explorer theme, all kept in the options store. One function gives the
 * declaration for both the name registration and the factory.
 */
#include "Scrivora.Frame.Options.Editor.XMLTree.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

// Builds a new declaration on each call. The width row gives 300 as its Fallback and 1 as its
// lowest value.
TOptionPageDeclaration OptionsEditorXMLTreeFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  return {
      TOptionStore::osOptions,
      {
          {.Name = "CheckBoxVisible", .Caption = "Visible", .Option = "XMLTreeVisible"},
          {.Control = ocComboBox,
           .Name = "ComboBoxAlign",
           .Caption = "Align",
           .Option = "XMLTreeAlign",
           .Items = {"Left", "Right"}},
          {.Control = ocSpinEdit,
           .Name = "SpinEditWidth",
           .Caption = "Width",
           .Option = "XMLTreeWidth",
           .Fallback = 300,
           .Min = 1},
          {.Name = "CheckBoxShowNodeChildCount",
           .Caption = "Show node child count",
           .Option = "XMLTreeShowNodeChildCount"},
          {.Name = "CheckBoxUseExplorerTheme", .Caption = "Use explorer theme", .Option = "XMLTreeUseExplorerTheme"},
      }};
}

// Runs during static initialization, because it initializes a namespace-scope constant.
const bool GOptionsEditorXMLTreeFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsEditorXMLTreeFrame"), &OptionsEditorXMLTreeFrameDeclaration);

} // namespace

// Builds the page from the same declaration that was registered.
TMyOptionsBaseFrame* OptionsEditorXMLTreeFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorXMLTreeFrame"),
                                 OptionsEditorXMLTreeFrameDeclaration());
}
