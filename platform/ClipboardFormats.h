#pragma once

#include <QString>
#include <cstdint>

// Named clipboard formats get a process-wide number, the same for the same
// name (compared without case), as programs that exchange them expect.
using TClipboardFormat = uint16_t;

TClipboardFormat RegisterClipboardFormat(const QString& AName);
// The name a number was registered under; empty for an unknown number.
QString ClipboardFormatName(TClipboardFormat AFormat);
// The MIME type the desktop's clipboard carries a format as.
QString ClipboardFormatMimeType(TClipboardFormat AFormat);
