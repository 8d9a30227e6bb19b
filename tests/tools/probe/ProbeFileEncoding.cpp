/*
 * Implements the "file-encoding" probe command, which prints the encoding that GetFileEncoding
 * reports for a file as kind, byte-order-mark flag and name. With --decode it rereads the file,
 * drops the encoding's preamble if the file starts with it, and writes the decoded text as UTF-8
 * to the output path. Open and write failures are thrown as Exception and caught in Run, which
 * prints the message and returns 1.
 */
#include "Probe.h"

#include "RaRuraru.Encoding.h"

#include <QFile>
#include <QSaveFile>

namespace ProbeFileEncodingCommand
{
namespace
{

// Compares pointers against the UTF-8, UTF-16 little-endian and big-endian instances; any other
// encoding, including nullptr, is reported as "ansi".
QString Kind(TVellocEncoding* AEncoding)
{
  if (AEncoding == TVellocEncoding::UTF8() || AEncoding == GetUTF8WithoutBOMEncoding())
    return QStringLiteral("utf-8");
  if (AEncoding == TVellocEncoding::Unicode())
    return QStringLiteral("utf-16le");
  if (AEncoding == TVellocEncoding::BigEndianUnicode())
    return QStringLiteral("utf-16be");
  return QStringLiteral("ansi");
}

// Tells the encoding GetFileEncoding finds, and writes the text read in it.
int Run(const QStringList& AArguments)
{
  // Accepted shapes are FILE alone or FILE --decode OUT, with --decode exactly second; anything
  // else prints usage and returns 2.
  const bool LDecode = AArguments.size() == 3 && AArguments[1] == QLatin1String("--decode");
  if (AArguments.size() != 1 && !LDecode)
  {
    ProbeError(QStringLiteral("usage: probe file-encoding FILE [--decode OUT]\n"));
    return 2;
  }
  try
  {
    TVellocEncoding* LEncoding = GetFileEncoding(AArguments[0]);
    ProbeOut(QStringLiteral("%1 %2 %3\n")
                 .arg(Kind(LEncoding),
                      LEncoding->Preamble().isEmpty() ? QStringLiteral("nobom") : QStringLiteral("bom"),
                      LEncoding->EncodingName()));
    if (!LDecode)
      return 0;
    QFile LFile(AArguments[0]);
    if (!LFile.open(QIODevice::ReadOnly))
      throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(AArguments[0], LFile.errorString()));
    QByteArray LBytes = LFile.readAll();
    // The preamble is removed only when the file actually begins with it, so a file without the
    // mark is decoded whole.
    if (!LEncoding->Preamble().isEmpty() && LBytes.startsWith(LEncoding->Preamble()))
      LBytes.remove(0, LEncoding->Preamble().size());
    QSaveFile LOut(AArguments[2]);
    // QSaveFile writes to a temporary file and commit replaces OUT; the checks short-circuit in
    // order open, write, commit, and any failure throws with the file's error string.
    if (!LOut.open(QIODevice::WriteOnly) || LOut.write(LEncoding->GetString(LBytes).toUtf8()) < 0 || !LOut.commit())
      throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(AArguments[2], LOut.errorString()));
    return 0;
  }
  catch (const Exception& E)
  {
    ProbeError(E.Message() + QLatin1Char('\n'));
    return 1;
  }
}

const TProbeRegistration GRegistration({"file-encoding", "FILE [--decode OUT]",
                                        "prints the encoding of a file (KIND MARK NAME) as combining files finds it, "
                                        "and with --decode writes its text as UTF-8",
                                        Run});

} // namespace
} // namespace ProbeFileEncodingCommand
