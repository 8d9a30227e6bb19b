/*
 * Declares the word wrap options page: an Active check box and a Width combo box offering Page and
 * RightMargin, both kept in the options store. The declaration is registered by page name at
 * static initialization.
 */
#include "Scrivora.Frame.Options.Editor.WordWrap.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsEditorWordWrapFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxActive", .Caption = "Active", .Option = "WordWrapActive"},
              {.Control = ocComboBox,
               .Name = "ComboBoxWidth",
               .Caption = "Width",
               .Option = "WordWrapWidth",
               .Items = {"Page", "RightMargin"}},
          }};
}

// Runs during static initialization, because it initializes a namespace-scope constant.
const bool GOptionsEditorWordWrapFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsEditorWordWrapFrame"), &OptionsEditorWordWrapFrameDeclaration);

} // namespace

TMyOptionsBaseFrame* OptionsEditorWordWrapFrame(QWidget* AOwner)
{
  // Builds the page from the same declaration that was registered.
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorWordWrapFrame"),
                                 OptionsEditorWordWrapFrameDeclaration());
}
