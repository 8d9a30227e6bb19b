/*
 * Builds the JSON formatter options page from two check boxes kept in the options store. Besides
 * the factory function, the declaration function is registered under the page name when the
 * program starts.
 */
#include "Scrivora.Frame.Options.JSON.Formatter.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsJSONFormatterFrameDeclaration()
{
  using enum TOptionControl;
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxAlwaysVisible", .Caption = " Always visible", .Option = "JSONFormatterAlwaysVisible"},
              {.Name = "CheckBoxSelectJSONHighlighter",
               .Caption = " Select JSON highlighter",
               .Option = "JSONFormatterSelectJSONHighlighter"},
          }};
}

// Initialising this namespace-scope constant runs the registration during static initialisation,
// before main; the value itself is never read here.
const bool GOptionsJSONFormatterFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsJSONFormatterFrame"), &OptionsJSONFormatterFrameDeclaration);

} // namespace

TMyOptionsBaseFrame* OptionsJSONFormatterFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsJSONFormatterFrame"),
                                 OptionsJSONFormatterFrameDeclaration());
}
