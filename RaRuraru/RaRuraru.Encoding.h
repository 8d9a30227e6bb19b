#pragma once

#include "Exception.h"
#include "Velloc.Encoding.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// A file whose encoding was asked for that cannot be read.
class EEncodingError : public Exception
{
public:
  using Exception::Exception;
};

// The shared UTF-8 encoding without byte-order mark: the editor control's
// object, so that both compare equal by identity.
TVellocEncoding* GetUTF8WithoutBOMEncoding();

// Whether a buffer is UTF-8: it begins with the byte-order mark (AFoundBOM),
// or its first byte above 7F begins a well-formed sequence. Later bytes are
// not looked at. Plain ASCII and an empty buffer are not UTF-8.
bool IsUTF8Buffer(const QByteArray& ABuffer, bool& AFoundBOM);

// The encoding a stream is written in: UTF-8 with or without mark, UTF-16 by
// its mark, UTF-8 without mark for plain ASCII (also an empty stream), else
// the ANSI code page. Reads the whole stream from its start
// and leaves it at position 0. The objects returned are shared.
TVellocEncoding* DetectEncoding(QIODevice& AStream);
// The same for a file; raises EEncodingError when it cannot be read.
TVellocEncoding* GetFileEncoding(const QString& AFileName);
