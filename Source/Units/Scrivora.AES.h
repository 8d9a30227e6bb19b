#pragma once

#include "Exception.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// Raised for any input that does not decrypt: not strict Base64, no whole
// number of blocks, bad padding, or a result that is not UTF-8.
class EAESError : public Exception
{
public:
  using Exception::Exception;
};

// A key or IV character the ANSI code page cannot hold.
class EAESKeyTextError : public Exception
{
public:
  using Exception::Exception;
};

enum class TAESMode
{
  amECB,
  amCBC
};

// The key (or IV) text as ANSI bytes; EAESKeyTextError when a character
// cannot be held, rather than turned into "?".
QByteArray AESTextBytes(const QString& AText);

// Both texts are ANSI bytes as AESTextBytes gives them: the key its first
// 16/24/32 bytes by the bit count (fewer bytes are filled with zeros), the
// IV its first 16 bytes, zeros when empty; ECB ignores the IV. The format
// is fixed (PKCS#7, no IV written, one-line Base64) because texts users
// encrypted earlier depend on it.
QString AESEncrypt(TAESMode AMode, int32_t ABits, const QByteArray& AKey, const QByteArray& AIV, const QString& APlain);
// EAESError for anything that does not decrypt to valid UTF-8.
QString AESDecrypt(TAESMode AMode, int32_t ABits, const QByteArray& AKey, const QByteArray& AIV,
                   const QString& ACipher);

// The same over bytes: plain bytes to Base64 text and back.
QByteArray AESEncryptBytes(TAESMode AMode, int32_t ABits, const QByteArray& AKey, const QByteArray& AIV,
                           const QByteArray& APlain);
QByteArray AESDecryptBytes(TAESMode AMode, int32_t ABits, const QByteArray& AKey, const QByteArray& AIV,
                           const QByteArray& ABase64);

// RFC 4648 Base64 with "=" padding only at the end and nothing else; false
// for any other text.
bool StrictBase64Decode(const QByteArray& AText, QByteArray& ABytes);
