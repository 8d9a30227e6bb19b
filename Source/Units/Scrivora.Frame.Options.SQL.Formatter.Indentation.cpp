/*
 * Declares the SQL formatter indentation page in the osSQLFormatter store: an indent length spin
 * edit with a fallback of 2, and two check boxes, one for tabs and one for padding column names.
 * The plain base frame handles all three, and the page is registered under its name at load time.
 */
#include "Scrivora.Frame.Options.SQL.Formatter.Indentation.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsSQLFormatterIndentationFrameDeclaration()
{
  using enum TOptionControl;
  return {TOptionStore::osSQLFormatter,
          {
              {.Control = ocSpinEdit,
               .Name = "SpinEditIndentLength",
               .Caption = "Indent length",
               .Option = "IndentLength",
               .Fallback = 2},
              {.Name = "CheckBoxUseTab", .Caption = "Use tab", .Option = "IndentUseTab"},
              {.Name = "CheckBoxRightPadColumnNames",
               .Caption = "Right pad column names in CREATE TABLE or VIEW",
               .Option = "RightPadColumnNames"},
          }};
}

// Registration runs during static initialization.
const bool GOptionsSQLFormatterIndentationFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsSQLFormatterIndentationFrame"), &OptionsSQLFormatterIndentationFrameDeclaration);

} // namespace

TMyOptionsBaseFrame* OptionsSQLFormatterIndentationFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsSQLFormatterIndentationFrame"),
                                 OptionsSQLFormatterIndentationFrameDeclaration());
}
