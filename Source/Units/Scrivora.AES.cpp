/*
 * Encrypts and decrypts with AES through OpenSSL's EVP interface, in ECB or CBC mode with 128-,
 * 192- or 256-bit keys and PKCS#7 padding, and carries the cipher text as Base64. Run does the
 * work for both directions. The Bytes functions wrap Run with Base64 encoding or strict Base64
 * checking, and AESEncrypt and AESDecrypt add UTF-8 text on top. Key and IV bytes are copied into
 * buffers that are wiped when they leave scope. Failures raise EAESError, or EAESKeyTextError for
 * key text outside the ANSI code page.
 */
#include "Scrivora.AES.h"

#include "Velloc.Encoding.h"

#include <QStringDecoder>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace
{

struct TCipherContextFree
{
  // Used as the deleter, so the context is freed on every exit from Run, thrown errors included.
  void operator()(EVP_CIPHER_CTX* AContext) const { EVP_CIPHER_CTX_free(AContext); }
};

// Key bytes wiped when they go out of scope.
struct TWipedBytes
{
  // Sized for the largest key; a shorter key leaves the rest as zeros.
  unsigned char Data[32] = {};
  ~TWipedBytes() { OPENSSL_cleanse(Data, sizeof(Data)); }
};

// Any bit count other than 128 and 192 selects AES-256, matching KeyBytes.
const EVP_CIPHER* Cipher(TAESMode AMode, int32_t ABits)
{
  const bool LECB = AMode == TAESMode::amECB;
  switch (ABits)
  {
  case 128: return LECB ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
  case 192: return LECB ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
  default: return LECB ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
  }
}

int32_t KeyBytes(int32_t ABits)
{
  return ABits == 128 ? 16 : ABits == 192 ? 24 : 32;
}

QByteArray Run(bool AEncrypt, TAESMode AMode, int32_t ABits, const QByteArray& AKey, const QByteArray& AIV,
               const QByteArray& AInput)
{
  TWipedBytes LKey;
  TWipedBytes LIV;
  // A shorter key is zero-filled; extra bytes are ignored, so a 20-byte key for 128 bits uses only
  // its first 16.
  std::copy_n(AKey.constData(), std::min<qsizetype>(AKey.size(), KeyBytes(ABits)), LKey.Data);
  // ECB takes no IV. CBC uses 16 bytes, zero-filled when the IV is shorter.
  if (AMode == TAESMode::amCBC)
    std::copy_n(AIV.constData(), std::min<qsizetype>(AIV.size(), 16), LIV.Data);
  std::unique_ptr<EVP_CIPHER_CTX, TCipherContextFree> LContext(EVP_CIPHER_CTX_new());
  if (!LContext || EVP_CipherInit_ex(LContext.get(), Cipher(AMode, ABits), nullptr, LKey.Data,
                                     AMode == TAESMode::amCBC ? LIV.Data : nullptr, AEncrypt ? 1 : 0) != 1)
    throw EAESError(QStringLiteral("The cipher cannot be set up."));
  // PKCS#7 is the context's default; decryption checks it at the end.
  QByteArray LOutput(AInput.size() + 16, Qt::Uninitialized);
  // The buffer is one 16-byte block longer than the input, leaving room for the padding block that
  // encryption adds.
  auto* LOut = reinterpret_cast<unsigned char*>(LOutput.data());
  const auto* LIn = reinterpret_cast<const unsigned char*>(AInput.constData());
  qsizetype LWritten = 0;
  // EVP_CipherUpdate takes an int length, so the input goes in pieces of 1 GiB.
  constexpr qsizetype CChunk = qsizetype(1) << 30;
  for (qsizetype LDone = 0; LDone < AInput.size();)
  {
    const int LLength = int(std::min(CChunk, AInput.size() - LDone));
    int LOutLength = 0;
    if (EVP_CipherUpdate(LContext.get(), LOut + LWritten, &LOutLength, LIn + LDone, LLength) != 1)
      throw EAESError(QStringLiteral("Invalid input."));
    LDone += LLength;
    LWritten += LOutLength;
  }
  int LFinal = 0;
  // When encrypting, this writes the padding block; when decrypting, it checks the padding and
  // strips it.
  if (EVP_CipherFinal_ex(LContext.get(), LOut + LWritten, &LFinal) != 1)
  {
    // The partial plain text is wiped before the error is raised.
    OPENSSL_cleanse(LOutput.data(), size_t(LOutput.size()));
    throw EAESError(QStringLiteral("Invalid input."));
  }
  // Keeps only the bytes written: 20 plain bytes encrypt to 32.
  LOutput.truncate(LWritten + LFinal);
  return LOutput;
}

bool IsBase64Letter(char AChar)
{
  return (AChar >= 'A' && AChar <= 'Z') || (AChar >= 'a' && AChar <= 'z') || (AChar >= '0' && AChar <= '9') ||
         AChar == '+' || AChar == '/';
}

} // namespace

QByteArray AESTextBytes(const QString& AText)
{
  int64_t LUnmappable = 0;
  QByteArray LBytes = TVellocEncoding::ANSI()->GetBytes(AText, LUnmappable);
  if (LUnmappable > 0)
  {
    // The bytes are wiped before throwing, since the text may be key material.
    OPENSSL_cleanse(LBytes.data(), size_t(LBytes.size()));
    throw EAESKeyTextError(QStringLiteral("A character of the text is not in the ANSI code page."));
  }
  return LBytes;
}

bool StrictBase64Decode(const QByteArray& AText, QByteArray& ABytes)
{
  // Rejects lengths that are not a multiple of 4. At most two trailing "=" are allowed, and every
  // other character must be in A-Z, a-z, 0-9, "+" or "/", so blanks and line breaks fail. "QQ=="
  // passes.
  if (AText.size() % 4 != 0)
    return false;
  qsizetype LPadding = 0;
  while (LPadding < 2 && LPadding < AText.size() && AText[AText.size() - 1 - LPadding] == '=')
    ++LPadding;
  for (qsizetype LIndex = 0; LIndex < AText.size() - LPadding; ++LIndex)
    if (!IsBase64Letter(AText[LIndex]))
      return false;
  auto LResult = QByteArray::fromBase64Encoding(AText, QByteArray::AbortOnBase64DecodingErrors);
  if (!LResult)
    return false;
  ABytes = std::move(*LResult);
  return true;
}

QByteArray AESEncryptBytes(TAESMode AMode, int32_t ABits, const QByteArray& AKey, const QByteArray& AIV,
                           const QByteArray& APlain)
{
  return Run(true, AMode, ABits, AKey, AIV, APlain).toBase64();
}

QByteArray AESDecryptBytes(TAESMode AMode, int32_t ABits, const QByteArray& AKey, const QByteArray& AIV,
                           const QByteArray& ABase64)
{
  QByteArray LCipher;
  // The cipher text must be one or more whole 16-byte blocks.
  if (!StrictBase64Decode(ABase64, LCipher) || LCipher.isEmpty() || LCipher.size() % 16 != 0)
    throw EAESError(QStringLiteral("Invalid input."));
  return Run(false, AMode, ABits, AKey, AIV, LCipher);
}

QString AESEncrypt(TAESMode AMode, int32_t ABits, const QByteArray& AKey, const QByteArray& AIV, const QString& APlain)
{
  // Latin-1 is enough here, because Base64 output is ASCII.
  return QString::fromLatin1(AESEncryptBytes(AMode, ABits, AKey, AIV, APlain.toUtf8()));
}

QString AESDecrypt(TAESMode AMode, int32_t ABits, const QByteArray& AKey, const QByteArray& AIV, const QString& ACipher)
{
  const QByteArray LPlain = AESDecryptBytes(AMode, ABits, AKey, AIV, ACipher.toUtf8());
  // A wrong key passes the padding check about once in 256 tries; the UTF-8
  // check catches nearly all of those.
  QStringDecoder LDecoder(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  // ConvertInitialBom keeps a leading byte-order mark as a character, so the text comes back as it
  // was encrypted.
  QString LText = LDecoder(LPlain);
  // Plain text that is not valid UTF-8 counts as invalid input.
  if (LDecoder.hasError())
    throw EAESError(QStringLiteral("Invalid input."));
  return LText;
}
