#include "Scrivora.Options.Catalogue.h"

const std::vector<TOptionCatalogueEntry>& OptionCatalogue()
{
#define SCRIVORA_CATALOGUE_ROW(AType, AName, AKey, ADefault, AAccess)                                                  \
  {QStringLiteral(#AName), QStringLiteral(AKey), QString::fromLatin1(COptionsSection), TOptionType::ot##AType,         \
   QStringLiteral(ADefault)},
  static const std::vector<TOptionCatalogueEntry> LCatalogue = {SCRIVORA_OPTIONS(SCRIVORA_CATALOGUE_ROW)};
#undef SCRIVORA_CATALOGUE_ROW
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
  return QString();
}
