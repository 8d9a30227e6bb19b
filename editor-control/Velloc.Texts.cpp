/*
 * Keeps two name-to-text tables: a fixed one of English defaults and a working copy that starts as
 * those defaults and takes the application's texts. Lookups read only the working copy, and writes
 * are checked against the defaults, so the set of names never grows.
 */
#include "Velloc.Texts.h"

#include <QHash>

namespace
{

// Built once, on the first call; it is also the list of names that SetVellocText accepts.
const QHash<QString, QString>& Defaults()
{
  static const QHash<QString, QString> LDefaults{
      {QStringLiteral("CannotOpenClipboard"), QStringLiteral("Cannot open clipboard:")},
      {QStringLiteral("CompletionProposalText"), QStringLiteral("Text")},
      {QStringLiteral("CompletionProposalKeyword"), QStringLiteral("Keyword")},
      {QStringLiteral("CompletionProposalSnippet"), QStringLiteral("Snippet")},
      {QStringLiteral("SearchMatchNotFound"),
       QStringLiteral("Search match not found.%sRestart search from the beginning of the file?")},
      {QStringLiteral("SearchStringNotFound"), QStringLiteral("Search string '%s' not found")},
      {QStringLiteral("PositionHint"), QStringLiteral("Position: %1")},
      {QStringLiteral("BookmarkYellow"), QStringLiteral("Yellow")},
      {QStringLiteral("BookmarkRed"), QStringLiteral("Red")},
      {QStringLiteral("BookmarkGreen"), QStringLiteral("Green")},
      {QStringLiteral("BookmarkBlue"), QStringLiteral("Blue")},
      {QStringLiteral("BookmarkPurple"), QStringLiteral("Purple")},
  };
  return LDefaults;
}

QHash<QString, QString>& Current()
{
  // Copied from the defaults on first use, so a text read before any write is the English one.
  static QHash<QString, QString> LCurrent = Defaults();
  return LCurrent;
}

} // namespace

QString VellocText(const QString& AName)
{
  // A name that is not in the table yields an empty QString.
  return Current().value(AName);
}

void SetVellocText(const QString& AName, const QString& AText)
{
  const auto LDefault = Defaults().constFind(AName);
  if (LDefault == Defaults().constEnd())
    return;
  Current()[AName] = AText.isEmpty() ? *LDefault : AText;
}
