#include "Scrivora.BuiltInData.h"

#include <QFile>

// Outside any namespace, as the resource initialiser requires. The documents
// live in a static library, so their resources must be pulled in by hand.
static void InitBuiltInThemesResource()
{
  Q_INIT_RESOURCE(BuiltInThemes);
}

static void InitBuiltInHighlightersResources()
{
  Q_INIT_RESOURCE(BuiltInHighlighters);
}

namespace
{

QByteArray ReadResource(const QString& AFolder, const QString& AName)
{
  // A name that reaches into another folder is not a built-in document.
  if (AName.isEmpty() || AName.contains(QLatin1Char('/')) || AName.contains(QLatin1Char('\\')))
    return QByteArray();
  QFile LFile(QStringLiteral(":/%1/%2.json").arg(AFolder, AName));
  if (!LFile.open(QIODevice::ReadOnly))
    return QByteArray();
  return LFile.readAll();
}

} // namespace

QByteArray BuiltInHighlighterDocument(const QString& AName)
{
  static const bool LInitialised = (InitBuiltInHighlightersResources(), true);
  (void)LInitialised;
  return ReadResource(QStringLiteral("highlighters"), AName);
}

QByteArray BuiltInThemeDocument(const QString& AName)
{
  static const bool LInitialised = (InitBuiltInThemesResource(), true);
  (void)LInitialised;
  return ReadResource(QStringLiteral("themes"), AName);
}
