/*
 * Checks link texts and hands the accepted ones to an opener kept in a function-local static slot;
 * SetLinkOpener and OpenWebLink share that slot, and while it is empty QDesktopServices opens the
 * URL.
 */
#include "LinkOpener.h"

#include <QDesktopServices>

namespace
{

TLinkOpener& Opener()
{
  static TLinkOpener LOpener;
  return LOpener;
}

bool HasBlankOrControl(const QString& AText)
{
  for (const QChar C : AText)
    if (C.isSpace() || C.category() == QChar::Other_Control || C.category() == QChar::Other_Format)
      return true;
  return false;
}

} // namespace

QUrl WebLinkUrl(const QString& AText)
{
  if (AText.isEmpty() || HasBlankOrControl(AText))
    return QUrl();
  QString LText = AText;
  if (LText.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
    LText.prepend(QLatin1String("http://"));
  const QUrl LUrl(LText, QUrl::StrictMode);
  if (!LUrl.isValid())
    return QUrl();
  const QString LScheme = LUrl.scheme();
  // A web link names a host; a mail link an address.
  if (LScheme == u"http" || LScheme == u"https" || LScheme == u"ftp")
    return LUrl.host().isEmpty() ? QUrl() : LUrl;
  if (LScheme == u"mailto")
    return LUrl.path().isEmpty() ? QUrl() : LUrl;
  return QUrl();
}

TLinkOpener SetLinkOpener(TLinkOpener AOpener)
{
  TLinkOpener LFormer = std::move(Opener());
  Opener() = std::move(AOpener);
  return LFormer;
}

bool OpenWebLink(const QString& AText)
{
  const QUrl LUrl = WebLinkUrl(AText);
  if (!LUrl.isValid())
    return false;
  // An installed opener fully replaces the desktop; its result is returned as is.
  return Opener() ? Opener()(LUrl) : QDesktopServices::openUrl(LUrl);
}
