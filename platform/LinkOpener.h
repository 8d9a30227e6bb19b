#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Opening links found in documents: only web and mail links are handed to the
// desktop, never programs, local files or other schemes.

// The URL a link text stands for, parsed strictly ("www." gets "http://");
// invalid for a text that does not parse, holds blanks or control characters,
// or whose scheme is not http, https, ftp or mailto.
QUrl WebLinkUrl(const QString& AText);

// What hands an accepted URL to the desktop, false when nothing took it
// (no browser or mail program); tests replace it.
using TLinkOpener = std::function<bool(const QUrl& AUrl)>;
// Installs AOpener (an empty one restores the desktop's) and returns the one
// it replaces.
TLinkOpener SetLinkOpener(TLinkOpener AOpener);

// Opens the text when WebLinkUrl accepts it; false when it is refused or
// nothing on the desktop opened it.
bool OpenWebLink(const QString& AText);
