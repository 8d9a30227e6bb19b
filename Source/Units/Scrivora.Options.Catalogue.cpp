/*
 * Turns the option table into a vector of catalogue entries, built once and kept for the rest of
 * the run, and gives each option type a display name.
 */
#include "Scrivora.Options.Catalogue.h"

const std::vector<TOptionCatalogueEntry>& OptionCatalogue()
{
  // Plain data first: one initializer of QString rows takes the optimizer
  // far longer than this loop takes to run.
  struct TRow
  {
    const char* Name;
    const char* Key;
    TOptionType Type;
    const char* Default;
  };
// Stringizes the property name, pastes the type word onto ot to pick the enumerator, and drops the
// accessor column.
#define SCRIVORA_CATALOGUE_ROW(AType, AName, AKey, ADefault, AAccess) {#AName, AKey, TOptionType::ot##AType, ADefault},
  static constexpr TRow CRows[] = {SCRIVORA_OPTIONS(SCRIVORA_CATALOGUE_ROW)};
#undef SCRIVORA_CATALOGUE_ROW
  // Built on the first call only; later calls return the same vector.
  static const std::vector<TOptionCatalogueEntry> LCatalogue = []
  {
    std::vector<TOptionCatalogueEntry> LResult;
    LResult.reserve(std::size(CRows));
    const QString LSection = QString::fromLatin1(COptionsSection);
    for (const TRow& LRow : CRows)
      LResult.push_back({QString::fromUtf8(LRow.Name), QString::fromUtf8(LRow.Key), LSection, LRow.Type,
                         QString::fromUtf8(LRow.Default)});
    return LResult;
  }();
  return LCatalogue;
}

QString OptionTypeName(TOptionType AType)
{
  switch (AType)
  {
  case TOptionType::otBoolean: return QStringLiteral("Boolean");
  case TOptionType::otInteger: return QStringLiteral("Integer");
  case TOptionType::otCardinal: return QStringLiteral("Cardinal");
  case TOptionType::otString: return QStringLiteral("String");
  case TOptionType::otAnsiString: return QStringLiteral("AnsiString");
  case TOptionType::otChar: return QStringLiteral("Char");
  }
  // Reached only for a value outside the six enumerators.
  return QString();
}
