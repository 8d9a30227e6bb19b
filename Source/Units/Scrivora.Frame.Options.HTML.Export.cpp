/*
 * Builds the HTML export options page: a declaration of two check boxes bound to entries of the
 * options store, passed with the page name to the shared base frame, which builds the controls
 * from it.
 */
#include "Scrivora.Frame.Options.HTML.Export.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsHTMLExportFrameDeclaration()
{
  return {
      TOptionStore::osOptions,
      {
          {.Name = "CheckBoxShowLineNumbers", .Caption = "Show line numbers", .Option = "HTMLExportShowLineNumbers"},
          {.Name = "CheckBoxAddToClipboard", .Caption = "Add to clipboard", .Option = "AddHTMLCodeToClipboard"},
      }};
}

} // namespace

TMyOptionsBaseFrame* OptionsHTMLExportFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsHTMLExportFrame"), OptionsHTMLExportFrameDeclaration());
}
