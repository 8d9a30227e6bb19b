/*
 * Declares the SQL formatter capitalization page in the osSQLFormatter store. It has three combo
 * boxes, for keywords, names and parameters, each offering the same four case constants, and the
 * plain base frame builds and saves them. The declaration is registered under the page name at
 * load time.
 */
#include "Scrivora.Frame.Options.SQL.Formatter.Capitalization.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

// Language constants, in the order of the stored values.
const QStringList CCapitalizationCases = {QStringLiteral("Uppercase"), QStringLiteral("Lowercase"),
                                          QStringLiteral("SentenceCase"), QStringLiteral("NoChange")};

// The Names combo is stored under CapitalizationLabels. All three combos share
// CCapitalizationCases, so reordering that list changes what every stored value means.
TOptionPageDeclaration OptionsSQLFormatterCapitalizationFrameDeclaration()
{
  using enum TOptionControl;
  return {TOptionStore::osSQLFormatter,
          {
              {.Control = ocComboBox,
               .Name = "ComboBoxKeywords",
               .Caption = "Keywords",
               .Option = "CapitalizationKeywords",
               .Items = CCapitalizationCases},
              {.Control = ocComboBox,
               .Name = "ComboBoxNames",
               .Caption = "Names",
               .Option = "CapitalizationLabels",
               .Items = CCapitalizationCases},
              {.Control = ocComboBox,
               .Name = "ComboBoxParameters",
               .Caption = "Parameters",
               .Option = "CapitalizationParameters",
               .Items = CCapitalizationCases},
          }};
}

// Runs the registration during static initialization.
const bool GOptionsSQLFormatterCapitalizationFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsSQLFormatterCapitalizationFrame"), &OptionsSQLFormatterCapitalizationFrameDeclaration);

} // namespace

TMyOptionsBaseFrame* OptionsSQLFormatterCapitalizationFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsSQLFormatterCapitalizationFrame"),
                                 OptionsSQLFormatterCapitalizationFrameDeclaration());
}
