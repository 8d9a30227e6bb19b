/*
 * Declares the top SQL formatter page in the osSQLFormatter store with two check boxes, Always
 * visible and Select default SQL highlighter, handled entirely by the plain base frame.
 */
#include "Scrivora.Frame.Options.SQL.Formatter.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsSQLFormatterFrameDeclaration()
{
  using enum TOptionControl;
  return {TOptionStore::osSQLFormatter,
          {
              {.Name = "CheckBoxAlwaysVisible", .Caption = "Always visible", .Option = "AlwaysVisible"},
              {.Name = "CheckBoxSelectDefaultSQLHighlighter",
               .Caption = " Select default SQL highlighter",
               .Option = "SelectSQLHighlighter"},
          }};
}

// Registers the declaration under the page name when the unit is loaded.
const bool GOptionsSQLFormatterFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsSQLFormatterFrame"), &OptionsSQLFormatterFrameDeclaration);

} // namespace

TMyOptionsBaseFrame* OptionsSQLFormatterFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsSQLFormatterFrame"),
                                 OptionsSQLFormatterFrameDeclaration());
}
