#include "Velloc.Search.Wildcard.h"

QString WildcardToRegularExpression(const QString& AValue)
{
  // In this order, each throughout: later steps must not touch what earlier
  // ones wrote, and "\" is doubled before the escapes that add one.
  static const std::pair<const char16_t*, const char16_t*> CSteps[] = {
      {u".", u"[.]"}, {u"*", u".*"},  {u"?", u".?"},  {u"#", u"[0-9]"}, {u"\\", u"\\\\"},
      {u"|", u"\\|"}, {u"(", u"\\("}, {u")", u"\\)"}, {u"^", u"\\^"},   {u"$", u"\\$"}};
  QString LResult = AValue;
  for (const auto& [LFrom, LTo] : CSteps)
    LResult.replace(QString::fromUtf16(LFrom), QString::fromUtf16(LTo));
  return LResult;
}

void TVellocWildcardSearch::SetPattern(const QString& AValue)
{
  TVellocRegexSearch::SetPattern(WildcardToRegularExpression(AValue));
}
