#pragma once

#include "ClipboardFormats.h"

#include <QByteArray>

// The desktop's clipboard carries HTML as a plain document on "text/html".
// The "HTML Format" text, with its "Version:1.0" header of byte offsets, is
// only made for callers that ask for that format by name.
//
// The "HTML Format" text of an HTML document (UTF-8) whose fragment is the
// byte range [AFragmentStart, AFragmentEnd) of it.
QByteArray HTMLFormatText(const QByteArray& AHtml, qsizetype AFragmentStart, qsizetype AFragmentEnd);
// Data of a format as the desktop clipboard carries it under
// ClipboardFormatMimeType: "HTML Format" text gives the HTML its header frames
// (text without a valid header is taken as HTML already); other formats
// unchanged.
QByteArray ClipboardFormatToMimeData(TClipboardFormat AFormat, const QByteArray& AData);
// And back, for a caller that asks for the format: plain HTML gets the header,
// the fragment being the marked one, else the body, else the whole document.
QByteArray ClipboardFormatFromMimeData(TClipboardFormat AFormat, const QByteArray& AData);
