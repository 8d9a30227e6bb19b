/*
 * Holds an editor's replace settings and expands the escapes of extended-engine replacement texts;
 * OnChange fires only when SetEngine changes the engine.
 */
#include "Velloc.Replace.h"

void TVellocReplace::SetEngine(TVellocSearchEngine AValue)
{
  if (FEngine != AValue)
  {
    FEngine = AValue;
    if (OnChange)
      OnChange(TVellocReplaceChanges::rcEngineUpdate);
  }
}

void TVellocReplace::Assign(const TVellocReplace& ASource)
{
  // Copies all three settings without calling OnChange, even when the engine differs.
  FEngine = ASource.FEngine;
  FOptions = ASource.FOptions;
  FAction = ASource.FAction;
}

QString ExpandExtendedReplaceText(const QString& AText, const QString& ALineBreak)
{
  const QString LBackslash = QStringLiteral("\\");
  const QString LTab = QStringLiteral("\t");
  const QString LNul(QChar(u'\x1A'));
  QString LResult = AText;
  // Each escape is expanded first; a backslash left in front of the result then turns it back into
  // the two-character escape, so \\t becomes a backslash and a tab, then \t.
  LResult.replace(QStringLiteral("\\n"), ALineBreak);
  LResult.replace(LBackslash + ALineBreak, QStringLiteral("\\n"));
  LResult.replace(QStringLiteral("\\t"), LTab);
  LResult.replace(LBackslash + LTab, QStringLiteral("\\t"));
  LResult.replace(QStringLiteral("\\0"), LNul);
  LResult.replace(LBackslash + LNul, QStringLiteral("\\0"));
  return LResult;
}
