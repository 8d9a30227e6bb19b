/*
 * Reads a direction, option pairs and one file name, loads the file as UTF-8 text and passes it to
 * the same AES encrypt or decrypt call the dialog uses, writing the result to stdout as UTF-8. Any
 * usage error returns 2, and so does a file that cannot be opened. An Exception thrown while
 * converting the key or IV, or while ciphering, prints its message and returns 1.
 */
#include "Probe.h"

#include "Scrivora.AES.h"

#include <QFile>
#include <cstdio>

namespace ProbeAESCommand
{
namespace
{

int Usage()
{
  ProbeError(QStringLiteral("usage: probe aes encrypt|decrypt --mode ecb|cbc --bits 128|192|256 --key TEXT "
                            "[--iv TEXT] FILE\n"));
  return 2;
}

int Run(const QStringList& AArguments)
{
  if (AArguments.size() < 2)
    return Usage();
  const QString LDirection = AArguments[0];
  if (LDirection != u"encrypt" && LDirection != u"decrypt")
    return Usage();
  QString LMode;
  QString LBits;
  QString LKey;
  QString LIV;
  QString LFile;
  for (qsizetype LIndex = 1; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments[LIndex];
    // Each known option points at the string it fills and takes the next argument as its value.
    // The first bare argument becomes the file. A second bare argument, an unknown --option or an
    // option with no value after it is a usage error. For example, "encrypt --mode cbc --bits 128
    // --key k in.txt" fills mode, bits, key and file.
    QString* LTarget = LArgument == u"--mode"   ? &LMode
                       : LArgument == u"--bits" ? &LBits
                       : LArgument == u"--key"  ? &LKey
                       : LArgument == u"--iv"   ? &LIV
                                                : nullptr;
    if (LTarget && LIndex + 1 < AArguments.size())
      *LTarget = AArguments[++LIndex];
    else if (!LTarget && LFile.isEmpty() && !LArgument.startsWith(u"--"))
      LFile = LArgument;
    else
      return Usage();
  }
  // Only mode, bits and file are checked here, so --key and --iv may stay empty.
  if ((LMode != u"ecb" && LMode != u"cbc") || (LBits != u"128" && LBits != u"192" && LBits != u"256") ||
      LFile.isEmpty())
    return Usage();
  QFile LInput(LFile);
  if (!LInput.open(QIODevice::ReadOnly))
  {
    ProbeError(QStringLiteral("cannot open %1: %2\n").arg(LFile, LInput.errorString()));
    return 2;
  }
  const QString LText = QString::fromUtf8(LInput.readAll());
  const TAESMode LCipherMode = LMode == u"ecb" ? TAESMode::amECB : TAESMode::amCBC;
  try
  {
    const QByteArray LKeyBytes = AESTextBytes(LKey);
    const QByteArray LIVBytes = AESTextBytes(LIV);
    const QString LResult = LDirection == u"encrypt"
                                ? AESEncrypt(LCipherMode, LBits.toInt(), LKeyBytes, LIVBytes, LText)
                                : AESDecrypt(LCipherMode, LBits.toInt(), LKeyBytes, LIVBytes, LText);
    const QByteArray LBytes = LResult.toUtf8();
    // No newline is added, so stdout holds exactly the result's bytes.
    std::fwrite(LBytes.constData(), 1, size_t(LBytes.size()), stdout);
    return 0;
  }
  catch (const Exception& E)
  {
    ProbeOut(E.Message() + u'\n');
    return 1;
  }
}

const TProbeRegistration GRegistration({"aes",
                                        "encrypt|decrypt --mode ecb|cbc --bits 128|192|256 --key TEXT "
                                        "[--iv TEXT] FILE",
                                        "encrypts or decrypts a file's text as the AES dialog does", Run});

} // namespace
} // namespace ProbeAESCommand
