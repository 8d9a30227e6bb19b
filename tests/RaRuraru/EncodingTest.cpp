/*
 * Tests the encoding detection helpers: IsUTF8Buffer on raw byte patterns, DetectEncoding on
 * streams, the ANSI fallback's byte round trip, the shared UTF-8 object without a mark, and
 * GetFileEncoding on paths it cannot open. The last test writes files with the iconv tool, runs
 * the probe program on them under chosen locales, and compares its printed verdict and its decoded
 * output. Test inputs are written as hex strings so each table row shows the exact bytes.
 */
#include "RaRuraru.Encoding.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <mutex>
#include <set>

namespace
{

// Turns a hex string such as "e282ac" into the three bytes e2 82 ac.
QByteArray Hex(const char* AHex)
{
  return QByteArray::fromHex(AHex);
}

// What one probe run returned: its exit code and the bytes it wrote to standard output and
// standard error.
struct TProbeResult
{
  int ExitCode;
  QByteArray Out;
  QByteArray Error;
};

TProbeResult RunProbe(const QStringList& AArguments, const QString& ALocale = QString())
{
  TProbeOptions LOptions;
  // LC_ALL is added only for a non-empty locale, so a call with no locale leaves the environment
  // as TProbeOptions sets it.
  if (!ALocale.isEmpty())
    LOptions.Environment = {{QStringLiteral("LC_ALL"), ALocale}};
  const TProbeRun LRun = RunProbeProgram(AArguments, LOptions);
  return {LRun.ExitCode, LRun.Out, LRun.Error};
}

QByteArray Iconv(const QByteArray& AUtf8, const QString& ACharset)
{
  // Closing the write channel marks the end of input; without it iconv would keep waiting and the
  // finish wait would time out after 10 seconds.
  QProcess LProcess;
  LProcess.start(QStringLiteral("iconv"),
                 {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), ACharset});
  // These are EXPECTs, not ASSERTs, so a failed conversion is reported, whatever iconv printed is
  // still returned, and the table build goes on.
  EXPECT_TRUE(LProcess.waitForStarted(10000));
  LProcess.write(AUtf8);
  LProcess.closeWriteChannel();
  EXPECT_TRUE(LProcess.waitForFinished(10000));
  EXPECT_EQ(LProcess.exitCode(), 0) << LProcess.readAllStandardError().toStdString();
  return LProcess.readAllStandardOutput();
}

// An ASSERT in a void helper returns only from the helper, so the calling test goes on with a
// short or missing file.
void WriteFile(const QString& APath, const QByteArray& ABytes)
{
  QFile LFile(APath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  ASSERT_EQ(LFile.write(ABytes), ABytes.size());
}

} // namespace

TEST(EncodingTest, IsUTF8BufferLooksAtTheFirstSequenceOnly)
{
  struct TCase
  {
    const char* Bytes;
    bool Utf8;
    bool BOM;
  };
  // A buffer counts as UTF-8 only when its first multi-byte sequence is valid, and the bytes after
  // that sequence are not checked. Empty or pure ASCII input is not UTF-8. A full mark at the
  // start sets the flag and wins over any bytes that follow it.
  const TCase LCases[] = {
      {"", false, false},
      {"48656c6c6f", false, false}, // ASCII only
      {"4142c3a4", true, false},    // ä after ASCII
      {"e441", false, false},       // Latin-1 ä before a letter
      {"c3a4a4", false, false},     // a continuation byte too many
      {"e08080", false, false},     // second byte below A0
      {"eda080", false, false},     // a surrogate
      {"f4908080", false, false},   // beyond U+10FFFF
      {"f0908080", true, false},    // U+10000
      {"f48fbfbf", true, false},    // U+10FFFF
      {"e282ac", true, false},      // €
      {"e282", false, false},       // cut off by the end
      {"c1bf", false, false},       // overlong
      {"80", false, false},         // continuation without lead
      {"efbbbf", true, true},       // the mark alone
      {"efbbbfff80c0", true, true}, // the mark, then garbage
      {"c3a9ffe4", true, false},    // valid first sequence, invalid bytes later
      {"41c3a941e441", true, false},
      {"efbb", false, false},     // half a mark
      {"fffe4100", false, false}, // UTF-16 mark
  };
  for (const TCase& LCase : LCases)
  {
    // LBOM starts as the opposite of the expected flag, so each row proves that IsUTF8Buffer
    // writes the flag on every path.
    bool LBOM = !LCase.BOM;
    EXPECT_EQ(IsUTF8Buffer(Hex(LCase.Bytes), LBOM), LCase.Utf8) << LCase.Bytes;
    EXPECT_EQ(LBOM, LCase.BOM) << LCase.Bytes;
  }
}

TEST(EncodingTest, DetectEncodingReadsTheWholeStreamAndRewindsIt)
{
  struct TCase
  {
    const char* Bytes;
    TVellocEncoding* Expected;
  };
  // Unlike IsUTF8Buffer, DetectEncoding maps empty and ASCII-only input to the shared UTF-8 object
  // without a mark. Invalid UTF-8 falls back to ANSI().
  const TCase LCases[] = {
      // Plain ASCII is UTF-8 as it stands.
      {"", GetUTF8WithoutBOMEncoding()},
      {"616263", GetUTF8WithoutBOMEncoding()},
      {"61000a", GetUTF8WithoutBOMEncoding()},
      {"61c3a4", GetUTF8WithoutBOMEncoding()},
      {"efbbbf61", TVellocEncoding::UTF8()},
      {"fffe6100", TVellocEncoding::Unicode()},
      {"feff0061", TVellocEncoding::BigEndianUnicode()},
      {"e441", TVellocEncoding::ANSI()},
  };
  for (const TCase& LCase : LCases)
  {
    QByteArray LBytes = Hex(LCase.Bytes);
    QBuffer LStream(&LBytes);
    ASSERT_TRUE(LStream.open(QIODevice::ReadOnly));
    // Each stream starts halfway through, which shows that detection begins at offset 0 and that
    // the stream is left rewound to 0.
    LStream.seek(LBytes.size() / 2);
    EXPECT_EQ(DetectEncoding(LStream), LCase.Expected) << LCase.Bytes;
    EXPECT_EQ(LStream.pos(), 0) << LCase.Bytes;
  }
  // A stream positioned after its ASCII start is judged by the whole of it.
  QByteArray LLate = QByteArray(100, 'a') + Hex("c3a4");
  QBuffer LStream(&LLate);
  ASSERT_TRUE(LStream.open(QIODevice::ReadOnly));
  LStream.seek(LLate.size());
  EXPECT_EQ(DetectEncoding(LStream), GetUTF8WithoutBOMEncoding());
}

TEST(EncodingTest, TheAnsiFallbackKeepsEveryByte)
{
  // All 256 byte values in order. The bare continuation bytes make detection fall back to ANSI,
  // and decoding then re-encoding must give back every one of the 256 bytes.
  QByteArray LAll;
  for (int b = 0; b < 256; ++b)
    LAll.append(char(b));
  QBuffer LStream(&LAll);
  ASSERT_TRUE(LStream.open(QIODevice::ReadOnly));
  TVellocEncoding* LEncoding = DetectEncoding(LStream);
  EXPECT_EQ(LEncoding, TVellocEncoding::ANSI());
  // The ANSI object must not report the code page that the shared UTF-8 object reports further
  // down.
  EXPECT_NE(LEncoding->CodePage(), 65001);
  EXPECT_EQ(LEncoding->GetBytes(LEncoding->GetString(LAll)), LAll);
}

TEST(EncodingTest, TheSharedUTF8WithoutBOMIsOneObjectForAllThreads)
{
  // Eight threads fetch the shared object at once. The mutex guards the set, which keeps one entry
  // per distinct pointer, so a size of 1 means every thread got the same object.
  std::set<TVellocEncoding*> LSeen;
  std::mutex LMutex;
  std::vector<std::unique_ptr<QThread>> LThreads;
  for (int i = 0; i < 8; ++i)
    LThreads.emplace_back(QThread::create(
        [&]
        {
          TVellocEncoding* LEncoding = GetUTF8WithoutBOMEncoding();
          const std::lock_guard<std::mutex> LLock(LMutex);
          LSeen.insert(LEncoding);
        }));
  for (auto& LThread : LThreads)
    LThread->start();
  for (auto& LThread : LThreads)
    ASSERT_TRUE(LThread->wait(10000));
  ASSERT_EQ(LSeen.size(), 1u);
  EXPECT_EQ(*LSeen.begin(), GetUTF8WithoutBOM());
  EXPECT_TRUE(GetUTF8WithoutBOMEncoding()->Preamble().isEmpty());
  EXPECT_EQ(GetUTF8WithoutBOMEncoding()->CodePage(), 65001);
}

TEST(EncodingTest, GetFileEncodingNamesTheFileItCannotRead)
{
  QTemporaryDir LDir;
  const QString LMissing = LDir.filePath(QStringLiteral("missing.txt"));
  struct TCase
  {
    QString File;
    QString Message;
  };
  // Each unreadable path raises EEncodingError, whose message quotes the path and says why it
  // failed: missing, a folder, or a character device.
  const TCase LCases[] = {
      {LMissing, QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(LMissing)},
      {LDir.path(), QStringLiteral("Cannot open file \"%1\". It is a folder.").arg(LDir.path())},
      {QStringLiteral("/dev/zero"),
       QStringLiteral("Cannot open file \"/dev/zero\". It is a character device, not a file.")},
  };
  for (const TCase& LCase : LCases)
  {
    // Stays empty when GetFileEncoding returns instead of throwing, so the comparison also catches
    // that case.
    QString LMessage;
    try
    {
      GetFileEncoding(LCase.File);
    }
    catch (const EEncodingError& E)
    {
      LMessage = E.Message();
    }
    EXPECT_EQ(LMessage, LCase.Message);
  }
  const QString LEmpty = LDir.filePath(QStringLiteral("empty.txt"));
  // An empty file is no error and gets the same shared UTF-8 object as an empty stream.
  WriteFile(LEmpty, QByteArray());
  EXPECT_EQ(GetFileEncoding(LEmpty), GetUTF8WithoutBOMEncoding());
}

// Files written by iconv from one text get the encoding the rule gives, and
// read back as the text in the code page of the locale they belong to.
TEST(EncodingTest, ProbeFindsTheEncodingOfFilesMadeByIconv)
{
  const QByteArray LRussian = QStringLiteral("Съешь же ещё этих мягких булок\r\n").toUtf8();
  const QByteArray LWestern = QStringLiteral("Preis: 5 € für café, Größe über\r\n").toUtf8();
  const QByteArray LLatin = QStringLiteral("Größe: très café\n").toUtf8();
  const QByteArray LJapanese = QStringLiteral("日本語のテキストです\n").toUtf8();
  // U+FEFF in UTF-8. Put in front of the text before iconv runs, it becomes the byte order mark of
  // the UTF-16 outputs, which the probe reports as "bom".
  const QByteArray LMark = QStringLiteral("\uFEFF").toUtf8();
  struct TCase
  {
    const char* Name;
    QByteArray Text;
    QByteArray Bytes;
    QString Locale;
    QByteArray Expected;
    bool DecodesToText;
  };
  // Each Expected line holds the kind, the mark state and the charset name. For single-byte files
  // without a mark the locale decides: under C the fallback is windows-1252, so Russian or
  // Japanese bytes decode to other text. Under the Russian or Japanese locale, that locale's code
  // page brings the text back.
  const TCase LCases[] = {
      {"utf8-bom.txt", LRussian, Hex("efbbbf") + LRussian, "C", "utf-8 bom UTF-8 BOM\n", true},
      {"utf8.txt", LRussian, LRussian, "C", "utf-8 nobom UTF-8\n", true},
      {"utf16le.txt", LWestern, Iconv(LMark + LWestern, "UTF-16LE"), "C", "utf-16le bom UTF-16LE\n", true},
      {"utf16be.txt", LJapanese, Iconv(LMark + LJapanese, "UTF-16BE"), "C", "utf-16be bom UTF-16BE\n", true},
      {"cp1251.txt", LRussian, Iconv(LRussian, "CP1251"), "ru_RU.UTF-8", "ansi nobom windows-1251\n", true},
      {"cp1251-c.txt", LRussian, Iconv(LRussian, "CP1251"), "C", "ansi nobom windows-1252\n", false},
      {"koi8r.txt", LRussian, Iconv(LRussian, "KOI8-R"), "C", "ansi nobom windows-1252\n", false},
      {"latin1.txt", LLatin, Iconv(LLatin, "ISO-8859-1"), "C", "ansi nobom windows-1252\n", true},
      {"cp1252.txt", LWestern, Iconv(LWestern, "CP1252"), "C", "ansi nobom windows-1252\n", true},
      {"sjis.txt", LJapanese, Iconv(LJapanese, "SHIFT_JIS"), "C", "ansi nobom windows-1252\n", false},
      {"sjis-ja.txt", LJapanese, Iconv(LJapanese, "SHIFT_JIS"), "ja_JP.UTF-8", "ansi nobom windows-932\n", true},
  };
  QTemporaryDir LDir;
  for (const TCase& LCase : LCases)
  {
    const QString LFile = LDir.filePath(QString::fromLatin1(LCase.Name));
    const QString LOut = LFile + QStringLiteral(".out");
    WriteFile(LFile, LCase.Bytes);
    const TProbeResult LResult =
        RunProbe({QStringLiteral("file-encoding"), LFile, QStringLiteral("--decode"), LOut}, LCase.Locale);
    EXPECT_EQ(LResult.ExitCode, 0) << LCase.Name << LResult.Error.toStdString();
    EXPECT_EQ(LResult.Out, LCase.Expected) << LCase.Name;
    QFile LDecoded(LOut);
    ASSERT_TRUE(LDecoded.open(QIODevice::ReadOnly)) << LCase.Name;
    EXPECT_EQ(LDecoded.readAll() == LCase.Text, LCase.DecodesToText) << LCase.Name;
  }
  // A missing file must end the probe with exit code 1 and the open error on stderr.
  const TProbeResult LMissing = RunProbe({QStringLiteral("file-encoding"), LDir.filePath(QStringLiteral("none"))});
  EXPECT_EQ(LMissing.ExitCode, 1);
  EXPECT_TRUE(LMissing.Error.startsWith("Cannot open file \"")) << LMissing.Error.toStdString();
}
