/*
 * Keeps one process-wide list of registered names, guarded by a mutex. A format's number is 0xC000
 * plus its index in the list. The list only grows, so a number keeps its name for the life of the
 * process.
 */
#include "ClipboardFormats.h"

#include <QMutex>
#include <QStringList>

namespace
{

constexpr TClipboardFormat FirstRegisteredFormat = 0xC000;

QMutex GMutex;
QStringList GNames;

} // namespace

TClipboardFormat RegisterClipboardFormat(const QString& AName)
{
  QMutexLocker LLock(&GMutex);
  // Case is ignored, so registering "html format" returns the number "HTML Format" already has.
  for (qsizetype i = 0; i < GNames.size(); ++i)
    if (GNames[i].compare(AName, Qt::CaseInsensitive) == 0)
      return static_cast<TClipboardFormat>(FirstRegisteredFormat + i);
  GNames.append(AName);
  return static_cast<TClipboardFormat>(FirstRegisteredFormat + GNames.size() - 1);
}

QString ClipboardFormatName(TClipboardFormat AFormat)
{
  QMutexLocker LLock(&GMutex);
  // A number below 0xC000 gives a negative index and so an empty name.
  const int LIndex = int(AFormat) - int(FirstRegisteredFormat);
  return LIndex >= 0 && LIndex < GNames.size() ? GNames[LIndex] : QString();
}

QString ClipboardFormatMimeType(TClipboardFormat AFormat)
{
  const QString LName = ClipboardFormatName(AFormat);
  if (LName.compare(QLatin1String("HTML Format"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("text/html");
  if (LName.compare(QLatin1String("Rich Text Format"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("text/rtf");
  if (LName.isEmpty())
    return QString();
  // Other names become a private type: lowercased, with spaces as hyphens, so "My Data" ends in
  // "my-data".
  return QStringLiteral("application/x-scrivora-") + LName.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}
