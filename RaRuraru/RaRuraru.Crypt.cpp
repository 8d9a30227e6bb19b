/*
 * Turns a password into a sealed stored form through the secret store and back, and still reads
 * old values stored as plain Base64. Also converts text to and from Base64, taking each character
 * as one 8-bit byte. A failure while sealing is shown through ReportErrorMessage, as is a failure
 * to unseal that gives a reason, and either gives an empty text.
 */
#include "RaRuraru.Crypt.h"

#include "ErrorBoundary.h"
#include "SecretStore.h"

#include <QByteArray>

QString EncryptString(const QString& AText)
{
  if (AText.isEmpty())
    return QString();
  try
  {
    return SealSecret(AText.toUtf8());
  }
  catch (const ESecretStoreError& E)
  {
    ReportErrorMessage(E.Message());
    return QString();
  }
}

QString DecryptString(const QString& AInput)
{
  if (AInput.isEmpty())
    return QString();
  if (IsSealedSecret(AInput))
  {
    QByteArray LPlain;
    QString LReason;
    if (UnsealSecret(AInput, LPlain, &LReason))
      return QString::fromUtf8(LPlain);
    if (!LReason.isEmpty())
      ReportErrorMessage(LReason);
    return QString();
  }
  const auto LDecoded =
      QByteArray::fromBase64Encoding(AInput.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // AbortOnBase64DecodingErrors makes any invalid character fail the whole decode, so a malformed
  // old value gives an empty password rather than partial bytes.
  return LDecoded ? QString::fromLatin1(LDecoded.decoded) : QString();
}

QString EncodeMIME(const QString& AIn)
{
  QByteArray LBytes;
  LBytes.reserve(AIn.size());
  for (const QChar C : AIn)
    LBytes.append(C.unicode() <= 0xFF ? char(C.unicode()) : '?');
  return QString::fromLatin1(LBytes.toBase64());
}

QString DecodeMIME(const QString& AIn)
{
  return QString::fromLatin1(QByteArray::fromBase64(AIn.toLatin1()));
}
