/*
 * Implements the "encodings" probe command, which reports on the shared encoding list from
 * Encodings(). Run strips an optional leading --reverse-utf8, sets that option, and only then
 * calls UpdateUTF8EncodingNames, so the names it refreshes see the setting. With no further
 * arguments it lists every entry; otherwise it dumps the byte table of one single-byte entry, or
 * encodes or decodes a file with one entry. EntryEncoding and ReadFile report their own failures
 * through ProbeError, so Run only maps a failed step to exit code 1.
 */
#include "Probe.h"

#include "Scrivora.Encoding.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Encoding.h"

#include <QFile>

namespace ProbeEncodings
{

// Loads the whole file into ABytes; if it cannot be opened it prints the reason and returns false,
// leaving ABytes untouched.
bool ReadFile(const QString& AName, QByteArray& ABytes)
{
  QFile LFile(AName);
  if (!LFile.open(QIODevice::ReadOnly))
  {
    ProbeError(QStringLiteral("cannot open %1: %2\n").arg(AName, LFile.errorString()));
    return false;
  }
  ABytes = LFile.readAll();
  return true;
}

// The encoding of an entry given as a number, or nullptr with a message.
TVellocEncoding* EntryEncoding(const QString& AIndex)
{
  bool LNumber = false;
  const int32_t LIndex = AIndex.toInt(&LNumber);
  // Text that is not an integer (such as "abc"), a negative number, or a number equal to or above
  // Count() is rejected before the list is indexed.
  if (!LNumber || LIndex < 0 || LIndex >= Encodings().Count())
  {
    ProbeError(QStringLiteral("no encoding entry %1\n").arg(AIndex));
    return nullptr;
  }
  TVellocEncoding* LEncoding = Encodings().Encoding(LIndex);
  // A valid index can still yield nullptr; the entry then exists in the list but has no usable
  // encoding here, and its name is shown.
  if (!LEncoding)
    ProbeError(QStringLiteral("encoding entry %1 (%2) is missing here\n").arg(LIndex).arg(Encodings().Name(LIndex)));
  return LEncoding;
}

int Run(const QStringList& AArguments)
{
  const auto LUsage = []
  {
    ProbeError(QStringLiteral("usage: probe encodings [--reverse-utf8] [--bytes I] [--encode I FILE] "
                              "[--decode I FILE]\n"));
    return 2;
  };
  QStringList LArguments = AArguments;
  // The flag is recognised only as the very first argument; anywhere else it falls through to the
  // usage message.
  if (LArguments.value(0) == u"--reverse-utf8")
  {
    LArguments.removeFirst();
    OptionsContainer().SetUseReverseUTF8Naming(true);
  }
  UpdateUTF8EncodingNames();
  const TEncodingList& LList = Encodings();
  if (LArguments.isEmpty())
  {
    for (int32_t LIndex = 0; LIndex < LList.Count(); ++LIndex)
    {
      const TVellocEncoding* LEncoding = LList.Encoding(LIndex);
      // One line per entry: index, name, code page, and whether the entry has an encoding; only
      // entry 0 with an encoding shows that encoding's own code page, every other row the code
      // page the list records.
      ProbeOut(QStringLiteral("%1\t%2\t%3\t%4\n")
                   .arg(LIndex)
                   .arg(LList.Name(LIndex))
                   .arg(LEncoding && LIndex == 0 ? LEncoding->CodePage() : LList.CodePage(LIndex))
                   .arg(LEncoding ? QStringLiteral("available") : QStringLiteral("missing")));
    }
    return 0;
  }
  const QString LOption = LArguments.value(0);
  // --bytes needs exactly one index; any other argument count ends in the usage message.
  if (LOption == u"--bytes" && LArguments.size() == 2)
  {
    TVellocEncoding* LEncoding = EntryEncoding(LArguments[1]);
    if (!LEncoding)
      return 1;
    if (!LEncoding->IsSingleByte())
    {
      ProbeError(QStringLiteral("encoding entry %1 is not a single-byte code page\n").arg(LArguments[1]));
      return 1;
    }
    for (int LByte = 0; LByte < 256; ++LByte)
    {
      const char LChar = char(LByte);
      const QString LText = LEncoding->GetString(QByteArrayView(&LChar, 1));
      // A byte that decodes to nothing is shown as U+FFFD, otherwise only the first UTF-16 unit is
      // printed, padded to four hex digits: byte 0x41 decoding to "A" prints U+0041.
      const uint LCode = LText.isEmpty() ? 0xFFFDu : LText[0].unicode();
      ProbeOut(QStringLiteral("U+%1\n").arg(QString::number(LCode, 16).toUpper(), 4, QLatin1Char('0')));
    }
    return 0;
  }
  if ((LOption == u"--encode" || LOption == u"--decode") && LArguments.size() == 3)
  {
    TVellocEncoding* LEncoding = EntryEncoding(LArguments[1]);
    QByteArray LBytes;
    if (!LEncoding || !ReadFile(LArguments[2], LBytes))
      return 1;
    if (LOption == u"--encode")
    {
      int64_t LUnmappable = 0;
      // The input file is read as UTF-8, encoded with the entry and printed as lowercase hex on
      // one line; LUnmappable counts characters the entry could not represent.
      ProbeOut(QString::fromLatin1(LEncoding->GetBytes(QString::fromUtf8(LBytes), LUnmappable).toHex()) +
               QLatin1Char('\n'));
      if (LUnmappable > 0)
        ProbeError(QStringLiteral("%1 characters became \"?\"\n").arg(LUnmappable));
      return 0;
    }
    // Decoded text is written as-is, with no newline added.
    ProbeOut(LEncoding->GetString(LBytes));
    return 0;
  }
  // Any other option or argument count prints usage and exits with 2.
  return LUsage();
}

const TProbeRegistration GRegistration(
    {"encodings", "[--reverse-utf8] [--bytes I] [--encode I FILE] [--decode I FILE]",
     "lists the encodings list; the code points of a single-byte entry, or a file encoded or decoded by an entry",
     Run});

} // namespace ProbeEncodings
