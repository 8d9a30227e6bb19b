/*
 * Exercises TVellocLines, the line store, by loading bytes through the shared Load helper and
 * saving them back through Save. The tests cover encoding detection, per-line breaks, block sizes,
 * events, structural edits, the kept longest line, sorting and failed file input and output. Texts
 * and BreakText turn a store into lists and strings that can be compared. TFailingDevice makes a
 * read or write fail after a set number of bytes, and TEventSpy records each callback as a string
 * in firing order. Some tests run the separate probe program with its lines-roundtrip and
 * lines-load commands and check its output and exit code.
 */
#include "Velloc.Lines.h"

#include "TestSupport.h"
#include "Velloc.ScanPoint.h"
#include "Velloc.Utils.h"
#include "VellocLinesTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace
{

using enum TVellocStringFlag;

// A SUB byte (0x1A) read from a file becomes this character inside a line, because code 0x1A
// itself is what a loaded NUL byte becomes. NulAndGenuineSubAreKeptApart shows both mappings.
constexpr char16_t GenuineSub = 0xF81A;

using VellocLinesTestSupport::Load;
using VellocLinesTestSupport::Save;

// Collects GetTextLines for every index in order, giving a list that tests compare against the
// expected line texts.
QStringList Texts(const TVellocLines& ALines)
{
  QStringList LResult;
  for (int32_t i = 0; i < ALines.Count(); ++i)
    LResult.append(ALines.GetTextLines(i));
  return LResult;
}

// Gives "CR", "LF", "CRLF" or an empty string from the line's break flags. CR is written first, so
// a line with both flags reads "CRLF".
QString BreakText(const TVellocLines& ALines, int32_t AIndex)
{
  const TVellocStringFlags LFlags = ALines.GetFlags(AIndex);
  return QString(LFlags.Contains(sfLineBreakCR) ? "CR" : "") + QString(LFlags.Contains(sfLineBreakLF) ? "LF" : "");
}

// Reads and writes like a file until a given number of bytes, then fails.
class TFailingDevice : public QIODevice
{
public:
  // FFailAfter limits reading and writing alike: the device serves reads up to that many bytes,
  // and accepts writes totalling at most that many.
  TFailingDevice(const QByteArray& AData, qint64 AFailAfter) : FData(AData), FFailAfter(AFailAfter) {}
  // Reporting the device as sequential means the store has to read it as a stream, without seeking
  // or asking its size.
  bool isSequential() const override { return true; }
  // Public, so that a test can see what was accepted before a write was refused.
  QByteArray Written;

protected:
  // Serves bytes until FPos reaches FFailAfter, then returns -1 with an error string. Example:
  // 9000 bytes with FFailAfter 3000, asked for 1024 bytes at a time, gives 1024, 1024 and then
  // min(1024, 6952, 952) = 952 bytes. After that FPos is 3000 and every further read fails.
  qint64 readData(char* AData, qint64 AMaxSize) override
  {
    if (FPos >= FFailAfter)
    {
      setErrorString(QStringLiteral("Input/output error"));
      return -1;
    }
    // The count stops both at the end of the data and at the failure point, so the last successful
    // read ends exactly at FFailAfter.
    const qint64 LCount = std::min({AMaxSize, qint64(FData.size()) - FPos, FFailAfter - FPos});
    std::memcpy(AData, FData.constData() + FPos, size_t(LCount));
    FPos += LCount;
    return LCount;
  }
  // A write that would take the total past FFailAfter is refused whole, and none of it is
  // appended. With a limit of 100, any write that crosses 100 bytes fails.
  qint64 writeData(const char* AData, qint64 ASize) override
  {
    if (Written.size() + ASize > FFailAfter)
    {
      setErrorString(QStringLiteral("No space left on device"));
      return -1;
    }
    Written.append(AData, ASize);
    return ASize;
  }

private:
  QByteArray FData;
  qint64 FFailAfter;
  qint64 FPos = 0;
};

// Records the store's events in the order they fire.
struct TEventSpy
{
  // The store keeps lambdas that capture this, so the spy must stay alive as long as the store can
  // fire events.
  explicit TEventSpy(TVellocLines& ALines)
  {
    // LNotify and LChange build one handler per event name. Change events are recorded as
    // "Name(index,count)", for example "Inserted(0,3)".
    auto LNotify = [this](const char* AName) { return [this, AName](QObject*) { Events.append(AName); }; };
    auto LChange = [this](const char* AName)
    {
      return [this, AName](QObject*, int32_t AIndex, int32_t ACount)
      { Events.append(QStringLiteral("%1(%2,%3)").arg(QLatin1String(AName)).arg(AIndex).arg(ACount)); };
    };
    ALines.OnChanging = LNotify("Changing");
    ALines.OnChange = LNotify("Change");
    ALines.OnCleared = LNotify("Cleared");
    ALines.OnBeforeSetText = LNotify("BeforeSetText");
    ALines.OnAfterSetText = LNotify("AfterSetText");
    ALines.OnInserted = LChange("Inserted");
    ALines.OnDeleted = LChange("Deleted");
    ALines.OnBeforePutted = LChange("BeforePutted");
    ALines.OnPutted = LChange("Putted");
  }
  QStringList Events;
};

} // namespace

// A new store is not empty: it holds one empty line whose expanded length is still unknown. Its
// defaults are CRLF breaks and a tab width of 4.
TEST(VellocLinesTest, NewStoreHoldsOneEmptyLine)
{
  TVellocLines LLines;
  EXPECT_EQ(LLines.Count(), 1);
  EXPECT_EQ(LLines.Get(0), QString());
  // A new text is UTF-8 without a mark, which holds whatever is typed.
  EXPECT_EQ(LLines.Encoding(), GetUTF8WithoutBOM());
  EXPECT_EQ(LLines.LineBreak(), TVellocLineBreak::lbCRLF);
  EXPECT_EQ(LLines.TabWidth(), 4);
  EXPECT_EQ(LLines.GetFlags(0), TVellocStringFlags{sfExpandedLengthUnknown});
}

// Every fixture loads and saves back byte for byte, in one block and in the
// smallest blocks the control uses.
TEST(VellocLinesTest, FixturesRoundTripByteForByte)
{
  // Count is the number of lines the fixture must load into, including an empty last line after a
  // final break.
  struct TCase
  {
    const char* File;
    TVellocEncoding* Encoding;
    int32_t Count;
  };
  const TCase LCases[] = {
      {"breaks-mixed.txt", GetUTF8WithoutBOM(), 4},
      {"all-bytes.bin", TVellocEncoding::ANSI(), 3},
      {"utf8.txt", GetUTF8WithoutBOM(), 4},
      {"utf8-bom.txt", TVellocEncoding::UTF8(), 4},
      {"utf16le-bom.txt", TVellocEncoding::Unicode(), 4},
      {"utf16be-bom.txt", TVellocEncoding::BigEndianUnicode(), 4},
      {"utf16le.txt", TVellocEncoding::UnicodeWithoutBOM(), 5},
      {"utf16be.txt", TVellocEncoding::BigEndianUnicodeWithoutBOM(), 5},
      {"ends-sub.txt", GetUTF8WithoutBOM(), 2},
      {"nuls.txt", GetUTF8WithoutBOM(), 3},
      {"no-final-break.txt", GetUTF8WithoutBOM(), 2},
  };
  // Each fixture is loaded twice: at the default block size and at 1024, the smallest block used.
  for (const auto& LCase : LCases)
    for (int32_t LBufferSize : {TVellocLines::CDefaultBufferSize, 1024})
    {
      const QByteArray LBytes = ReadFixture(QStringLiteral("editor-control/lines/") + LCase.File);
      TVellocLines LLines;
      // Passing no encoding leaves the choice to the store's detection, which the expected
      // encoding then checks.
      Load(LLines, LBytes, nullptr, LBufferSize);
      EXPECT_EQ(LLines.Encoding(), LCase.Encoding) << LCase.File;
      EXPECT_EQ(LLines.Count(), LCase.Count) << LCase.File;
      EXPECT_EQ(LLines.DecodingErrors(), 0) << LCase.File;
      EXPECT_FALSE(LLines.LoadIncomplete());
      EXPECT_EQ(Save(LLines), LBytes) << LCase.File;
      // WriteBOM must follow the chosen encoding: it is set exactly when that encoding has a
      // non-empty preamble.
      EXPECT_EQ(LLines.WriteBOM(), !LCase.Encoding->Preamble().isEmpty());
    }
}

// The probe round-trips each fixture in a separate process, and its output file must equal the
// fixture byte for byte. The final run asks for windows-1251 and checks the printed summary of
// encoding, mixed LF breaks and 4 lines.
TEST(VellocLinesTest, ProbeRoundTripIsIdentical)
{
  QTemporaryDir LDir;
  for (const char* LFile :
       {"breaks-mixed.txt", "all-bytes.bin", "utf8.txt", "utf8-bom.txt", "utf16le-bom.txt", "utf16be-bom.txt",
        "utf16le.txt", "utf16be.txt", "ends-sub.txt", "nuls.txt", "no-final-break.txt"})
  {
    const QString LIn = FixturePath(QStringLiteral("editor-control/lines/") + LFile);
    const QString LOut = LDir.filePath(QString::fromLatin1(LFile));
    QProcess LProbe;
    LProbe.start(ProbePath(), {QStringLiteral("lines-roundtrip"), LIn, LOut});
    // A probe that does not finish within 30 seconds fails the test here, before its exit code is
    // read.
    ASSERT_TRUE(LProbe.waitForFinished(30000));
    EXPECT_EQ(LProbe.exitCode(), 0) << LFile << LProbe.readAllStandardError().toStdString();
    EXPECT_EQ(ReadFixture(QStringLiteral("editor-control/lines/") + LFile),
              [&]
              {
                QFile LResult(LOut);
                LResult.open(QIODevice::ReadOnly);
                return LResult.readAll();
              }())
        << LFile;
  }
  QProcess LProbe;
  LProbe.start(ProbePath(),
               {QStringLiteral("lines-roundtrip"), FixturePath(QStringLiteral("editor-control/lines/breaks-mixed.txt")),
                LDir.filePath(QStringLiteral("x")), QStringLiteral("--encoding"), QStringLiteral("windows-1251")});
  ASSERT_TRUE(LProbe.waitForFinished(30000));
  EXPECT_EQ(QString::fromUtf8(LProbe.readAllStandardOutput()),
            QStringLiteral("encoding: windows-1251\nline break: LF (mixed)\nlines: 4\n"));
}

TEST(VellocLinesTest, ProbeLoadReportsLinesTimeAndMemory)
{
  QProcess LProbe;
  LProbe.start(ProbePath(),
               {QStringLiteral("lines-load"), FixturePath(QStringLiteral("editor-control/lines/breaks-mixed.txt"))});
  ASSERT_TRUE(LProbe.waitForFinished(30000));
  EXPECT_EQ(LProbe.exitCode(), 0);
  const QString LOutput = QString::fromUtf8(LProbe.readAllStandardOutput());
  // Time and memory vary from run to run, so only the shape of the three lines is matched,
  // anchored at both ends.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^lines: 4\ntime: \\d+ ms\npeak memory: [0-9.]+ MB\n$"))
                  .match(LOutput)
                  .hasMatch())
      << LOutput.toStdString();
  // "/" is a directory and cannot be loaded, so the probe must exit with 1.
  LProbe.start(ProbePath(), {QStringLiteral("lines-load"), QStringLiteral("/")});
  ASSERT_TRUE(LProbe.waitForFinished(30000));
  EXPECT_EQ(LProbe.exitCode(), 1);
}

TEST(VellocLinesTest, AsciiReportsBytesItCannotHold)
{
  TVellocLines LLines;
  // With ASCII asked for, the byte 0xEF cannot be held. It becomes '?' and counts as one decoding
  // error.
  Load(LLines, QByteArray("na\xEFve"), TVellocEncoding::ASCII());
  EXPECT_EQ(LLines.Get(0), QStringLiteral("na?ve"));
  EXPECT_EQ(LLines.DecodingErrors(), 1);
}

TEST(VellocLinesTest, EachLineKeepsItsOwnBreak)
{
  TVellocLines LLines;
  // The final CR ends line "c" and leaves a fourth, empty line without a break. That line reports
  // "\n", the break of the store's LF setting.
  Load(LLines, QByteArray("a\nb\r\nc\r"));
  EXPECT_EQ(Texts(LLines), QStringList({"a", "b", "c", ""}));
  EXPECT_EQ(BreakText(LLines, 0), "LF");
  EXPECT_EQ(BreakText(LLines, 1), "CRLF");
  EXPECT_EQ(BreakText(LLines, 2), "CR");
  EXPECT_EQ(BreakText(LLines, 3), "");
  EXPECT_EQ(LLines.LineBreak(), TVellocLineBreak::lbLF);
  EXPECT_EQ(LLines.GetLineBreak(3), QStringLiteral("\n"));

  Load(LLines, QByteArray("a\r\nb"));
  EXPECT_EQ(Texts(LLines), QStringList({"a", "b"}));
  EXPECT_EQ(LLines.LineBreak(), TVellocLineBreak::lbCRLF);
  EXPECT_EQ(Save(LLines), QByteArray("a\r\nb"));

  // A final CRLF likewise leaves an empty last line, so three lines are loaded.
  Load(LLines, QByteArray("a\r\nb\r\n"));
  EXPECT_EQ(Texts(LLines), QStringList({"a", "b", ""}));

  // Two CRs in a row are two breaks with an empty line between them, not one CRLF.
  Load(LLines, QByteArray("a\r\rb"));
  EXPECT_EQ(Texts(LLines), QStringList({"a", "", "b"}));
  EXPECT_EQ(LLines.LineBreak(), TVellocLineBreak::lbCR);
}

// An empty file is plain ASCII: UTF-8, so that anything typed into it keeps.
TEST(VellocLinesTest, EmptyStreamLoadsNoLinesAsUTF8)
{
  TVellocLines LLines;
  // The encoding is set to UTF-16 first, to show that an empty load replaces it. Such a load also
  // leaves zero lines, unlike a new store's one.
  LLines.SetEncoding(TVellocEncoding::Unicode());
  Load(LLines, QByteArray());
  EXPECT_EQ(LLines.Count(), 0);
  EXPECT_EQ(LLines.Encoding(), GetUTF8WithoutBOM());
  EXPECT_EQ(Save(LLines), QByteArray());
}

TEST(VellocLinesTest, NulAndGenuineSubAreKeptApart)
{
  TVellocLines LLines;
  // The explicit length of 4 keeps the NUL. In UTF-16 the NUL is saved as 0 and the SUB as 0x1A,
  // with the mark in front.
  Load(LLines, QByteArray("a\x00"
                          "b\x1A",
                          4));
  ASSERT_EQ(LLines.Count(), 1);
  EXPECT_EQ(LLines.Get(0), QString::fromUtf16(u"a\u001Ab") + QChar(GenuineSub));
  // Built text gives the characters back as the file had them.
  EXPECT_EQ(LLines.GetTextStr(), QString::fromUtf16(u"a") + QChar(0) + "b" + QChar(0x1A));
  EXPECT_EQ(Save(LLines), QByteArray("a\x00"
                                     "b\x1A",
                                     4));
  EXPECT_EQ(Save(LLines, TVellocEncoding::Unicode()), QByteArray("\xFF\xFE"
                                                                 "a\x00\x00\x00"
                                                                 "b\x00\x1A\x00",
                                                                 10));
}

TEST(VellocLinesTest, SpecialCharactersAreFoundAnywhereInALongLine)
{
  // Breaks, NUL and SUB at every offset of a line long enough for the fast scan.
  for (int LOffset = 0; LOffset < 40; ++LOffset)
    for (const char LSpecial : {'\0', '\x1A', '\n', '\r', '\t'})
    {
      // 40 'x' bytes and "tail" make a 44-byte file. The special byte is placed at each offset
      // from 0 to 39.
      QByteArray LBytes(40, 'x');
      LBytes[LOffset] = LSpecial;
      LBytes += "tail";
      TVellocLines LLines;
      Load(LLines, LBytes);
      QString LExpected = QString::fromLatin1(LBytes);
      // The expected text follows the load's mapping: NUL becomes 0x1A and SUB becomes GenuineSub.
      // Tab, CR and LF stay as they are.
      if (LSpecial == '\0')
        LExpected[LOffset] = QChar(0x1A);
      else if (LSpecial == '\x1A')
        LExpected[LOffset] = QChar(GenuineSub);
      // A CR or LF splits the file into the text before the offset and the text after it.
      if (LSpecial == '\n' || LSpecial == '\r')
        EXPECT_EQ(Texts(LLines), QStringList({LExpected.left(LOffset), LExpected.mid(LOffset + 1)}));
      else
        EXPECT_EQ(Texts(LLines), QStringList({LExpected})) << LOffset;
      EXPECT_EQ(Save(LLines), LBytes);
    }
}

TEST(VellocLinesTest, AGenuinePrivateUseSubIsReported)
{
  TVellocLines LLines;
  // The file already holds GenuineSub, encoded as UTF-8, followed by a valid multi-byte sequence.
  // It is still detected as UTF-8, but that character counts as one decoding error. The second
  // load puts it after 21 other bytes and expects the same count.
  Load(LLines, QString(QChar(GenuineSub)).toUtf8() + "\xC3\xA9");
  EXPECT_EQ(LLines.Encoding(), GetUTF8WithoutBOM());
  EXPECT_EQ(LLines.DecodingErrors(), 1);
  Load(LLines, QByteArray(21, 'x') + QString(QChar(GenuineSub)).toUtf8() + QByteArray(21, 'x') + "\xC3\xA9");
  EXPECT_EQ(LLines.DecodingErrors(), 1);
}

TEST(VellocLinesTest, ByteOrderMarkRules)
{
  TVellocLines LLines;
  // Without a mark the text is UTF-8 without a mark and is written back without one.
  Load(LLines, QByteArray("caf\xC3\xA9\r\n"));
  EXPECT_EQ(LLines.Encoding(), GetUTF8WithoutBOM());
  EXPECT_EQ(Save(LLines), QByteArray("caf\xC3\xA9\r\n"));
  EXPECT_FALSE(LLines.WriteBOM());

  Load(LLines, QByteArray("\xEF\xBB\xBF"
                          "caf\xC3\xA9"));
  EXPECT_EQ(LLines.Encoding(), TVellocEncoding::UTF8());
  EXPECT_EQ(LLines.Get(0), QString::fromUtf16(u"caf\u00E9"));
  EXPECT_EQ(Save(LLines), QByteArray("\xEF\xBB\xBF"
                                     "caf\xC3\xA9"));
  EXPECT_TRUE(LLines.WriteBOM());

  // A mark decides how the text is read, and so how it is written, also
  // against the encoding asked for.
  Load(LLines,
       QByteArray("\xEF\xBB\xBF"
                  "caf\xC3\xA9"),
       TVellocEncoding::ANSI());
  EXPECT_EQ(LLines.Get(0), QString::fromUtf16(u"caf\u00E9"));
  EXPECT_EQ(LLines.Encoding(), TVellocEncoding::UTF8());

  // The UTF-16LE mark followed by "a" and a zero byte, 4 bytes in all, is one line "a".
  Load(LLines, QByteArray("\xFF\xFE"
                          "a\x00",
                          4));
  EXPECT_EQ(LLines.Encoding(), TVellocEncoding::Unicode());
  EXPECT_EQ(Texts(LLines), QStringList({"a"}));

  // A mark-like character after the mark is text and stays.
  Load(LLines, QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx"));
  EXPECT_EQ(LLines.Get(0), QString(QChar(0xFEFF)) + "x");
  EXPECT_EQ(Save(LLines), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx"));
}

TEST(VellocLinesTest, Utf8DetectedFromTheFirstBlockStillReportsLaterInvalidBytes)
{
  // The file starts with 6 bytes and grows by 16-byte lines to 4006 bytes, so the two Latin-1
  // bytes come in the fourth 1024-byte block. The first block has already decided UTF-8, and each
  // lone byte then counts as one error.
  QByteArray LBytes = QByteArray("caf\xC3\xA9\n");
  while (LBytes.size() < 4000)
    LBytes += "plain text line\n";
  LBytes += "Latin-1 \xE9t\xE9\n";
  TVellocLines LLines;
  Load(LLines, LBytes, nullptr, 1024);
  EXPECT_EQ(LLines.Encoding(), GetUTF8WithoutBOM());
  EXPECT_EQ(LLines.DecodingErrors(), 2);

  // A sequence cut off by the end of the file counts too.
  Load(LLines, QByteArray("caf\xC3\xA9 \xE2\x82"), GetUTF8WithoutBOM());
  EXPECT_EQ(LLines.DecodingErrors(), 1);
  // Whole, the same bytes are not UTF-8, and as ANSI they keep every byte.
  Load(LLines, QByteArray("caf\xC3\xA9 \xE2\x82"));
  EXPECT_EQ(LLines.Encoding(), TVellocEncoding::ANSI());
  EXPECT_EQ(LLines.DecodingErrors(), 0);
  Load(LLines, QByteArray("caf\xC3\xA9"));
  EXPECT_EQ(LLines.DecodingErrors(), 0);
}

// Block boundaries must not change what is loaded: a CR LF, a three-byte
// UTF-8 character and a UTF-16 surrogate pair across the boundary.
TEST(VellocLinesTest, BlockBoundariesDoNotChangeTheLines)
{
  // 524288 is 512 * 1024. Used as the block size, it puts the boundary between bytes 524287 and
  // 524288.
  constexpr int LBoundary = 524288;
  // LF bytes every 97 bytes from 100 on. A CR and LF are then placed on either side of the
  // boundary, with 'y' before them and 'z' after to mark the two lines.
  QByteArray LCrLf(600000, 'x');
  for (int i = 100; i < LCrLf.size(); i += 97)
    LCrLf[i] = '\n';
  LCrLf[LBoundary - 1] = '\r';
  LCrLf[LBoundary] = '\n';
  LCrLf[LBoundary - 2] = 'y';
  LCrLf[LBoundary + 1] = 'z';

  QByteArray LUtf8(600000, 'x');
  for (int i = 50; i < LUtf8.size(); i += 80)
    LUtf8[i] = '\n';
  LUtf8[0] = '\xC3'; // an early multi-byte character makes the first block UTF-8
  LUtf8[1] = '\xA9';
  // Each three-byte sequence crosses one boundary: at 524287 the 524288 one, at 7166 the 1024-byte
  // boundary at 7168, and at 3074 the 1025-byte boundary at 3075.
  for (int LStart : {LBoundary - 1, 1024 * 7 - 2, 1025 * 3 - 1})
  {
    LUtf8[LStart] = '\xE2';
    LUtf8[LStart + 1] = '\x82';
    LUtf8[LStart + 2] = '\xAC';
  }

  // 3000 units, each a surrogate pair or, every 40th, a CRLF, saved as UTF-16LE with a mark. Each
  // pair takes 4 bytes, and with odd block sizes some boundaries fall inside a code unit.
  QString LWide;
  for (int i = 0; i < 3000; ++i)
    LWide += (i % 40 == 39) ? QStringLiteral("\r\n") : QString::fromUtf16(u"\U0001F600");
  const QByteArray LUtf16 =
      QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(LWide.utf16()), LWide.size() * 2);

  for (const QByteArray* LBytes : {&std::as_const(LCrLf), &std::as_const(LUtf8), &LUtf16})
  {
    TVellocLines LWhole;
    // A block of 1 << 30 bytes loads each text in one piece and gives the reference that the
    // block-wise loads must match.
    Load(LWhole, *LBytes, nullptr, 1 << 30);
    EXPECT_EQ(Save(LWhole), *LBytes);
    for (int32_t LBufferSize : {LBoundary, 1024, 1025})
    {
      TVellocLines LLines;
      Load(LLines, *LBytes, nullptr, LBufferSize);
      EXPECT_EQ(LLines.Encoding(), LWhole.Encoding()) << LBufferSize;
      ASSERT_EQ(Texts(LLines), Texts(LWhole)) << LBufferSize;
      for (int32_t i = 0; i < LLines.Count(); ++i)
        ASSERT_EQ(LLines.GetFlags(i), LWhole.GetFlags(i)) << "line " << i << " buffer " << LBufferSize;
      EXPECT_EQ(LLines.DecodingErrors(), 0);
      EXPECT_EQ(Save(LLines), *LBytes) << LBufferSize;
    }
  }
  // Loaded at the default block size, the line ending in 'y' must carry CRLF and the next must
  // start with 'z'. The CR and LF at 524287 and 524288 therefore form one break, not two.
  TVellocLines LLines;
  Load(LLines, LCrLf);
  const QStringList LTexts = Texts(LLines);
  const qsizetype LLine =
      std::find_if(LTexts.begin(), LTexts.end(), [](const QString& A) { return A.endsWith('y'); }) - LTexts.begin();
  ASSERT_LT(LLine + 1, LTexts.size());
  EXPECT_EQ(BreakText(LLines, int32_t(LLine)), "CRLF");
  EXPECT_TRUE(LTexts[LLine + 1].startsWith('z'));
}

TEST(VellocLinesTest, LargeFileRoundTripsThroughTheProbeAtBothBlockSizes)
{
  QTemporaryDir LDir;
  // LF bytes every 61 bytes from 60 on, with a CRLF at 524287 and 524288. The UTF-8 copy replaces
  // that CRLF with a three-byte sequence crossing 524288 and starts with a two-byte sequence.
  QByteArray LCrLf(600000, 'a');
  for (int i = 60; i < LCrLf.size(); i += 61)
    LCrLf[i] = '\n';
  LCrLf[524287] = '\r';
  LCrLf[524288] = '\n';
  QByteArray LUtf8 = LCrLf;
  LUtf8[524288] = 'a';
  LUtf8[0] = '\xC3';
  LUtf8[1] = '\xA9';
  LUtf8[524287] = '\xE2';
  LUtf8[524288] = '\x82';
  LUtf8[524289] = '\xAC';
  for (const auto& [LName, LBytes, LEncoding] :
       {std::tuple{"crlf.txt", LCrLf, "UTF-8"}, std::tuple{"utf8.txt", LUtf8, "UTF-8"}})
  {
    const QString LIn = LDir.filePath(QString::fromLatin1(LName));
    {
      QFile LFile(LIn);
      ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
      LFile.write(LBytes);
    }
    for (const char* LBufferSize : {"524288", "1024"})
    {
      const QString LOut = LIn + QStringLiteral(".out");
      QProcess LProbe;
      LProbe.start(ProbePath(),
                   {QStringLiteral("lines-roundtrip"), LIn, LOut, QStringLiteral("--buffer-size"), LBufferSize});
      ASSERT_TRUE(LProbe.waitForFinished(30000));
      EXPECT_EQ(LProbe.exitCode(), 0);
      const QString LOutput = QString::fromUtf8(LProbe.readAllStandardOutput());
      // Both files must be reported as UTF-8, the pure ASCII one included, and neither may report
      // decoding errors.
      EXPECT_TRUE(LOutput.startsWith(QStringLiteral("encoding: %1\n").arg(LEncoding))) << LOutput.toStdString();
      EXPECT_FALSE(LOutput.contains(QStringLiteral("decoding errors")));
      QFile LFile(LOut);
      ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
      EXPECT_TRUE(LFile.readAll() == LBytes) << LName << " " << LBufferSize;
    }
  }
}

// With the option set, a final break does not leave an empty last line: "a\r\nb\r\n" loads as two
// lines and saves with one break at the end. Repeated loads and saves therefore stay at the same
// bytes.
TEST(VellocLinesTest, TrailingLineBreakDoesNotAddABreakAtEachSave)
{
  TVellocLines LLines;
  LLines.SetTrailingLineBreak(true);
  QByteArray LBytes("a\r\nb\r\n");
  for (int i = 0; i < 3; ++i)
  {
    Load(LLines, LBytes);
    EXPECT_EQ(Texts(LLines), QStringList({"a", "b"}));
    LBytes = Save(LLines);
    EXPECT_EQ(LBytes, QByteArray("a\r\nb\r\n"));
  }
  // Without a final break the option adds the default one.
  Load(LLines, QByteArray("a\r\nb"));
  EXPECT_EQ(Save(LLines), QByteArray("a\r\nb\r\n"));
  LLines.SetTrailingLineBreak(false);
  Load(LLines, QByteArray("a\r\nb"));
  EXPECT_EQ(Save(LLines), QByteArray("a\r\nb"));
}

TEST(VellocLinesTest, LoadingFiresChangingClearedAndChangeOnly)
{
  TVellocLines LLines;
  LLines.SetText(QStringLiteral("x\ny"));
  TEventSpy LSpy(LLines);
  Load(LLines, QByteArray("a\r\nb\r\nc"));
  // A load fires only these three events, with no Inserted, and ends with streaming off and the
  // update count back at 0.
  EXPECT_EQ(LSpy.Events, QStringList({"Changing", "Cleared", "Change"}));
  EXPECT_FALSE(LLines.Streaming());
  EXPECT_EQ(LLines.UpdateCount(), 0);

  LSpy.Events.clear();
  // Inserting a placeholder line fires nothing, while a line flagged sfModify fires Inserted.
  LLines.InsertLine(1, sfEmptyLine);
  EXPECT_TRUE(LSpy.Events.isEmpty());
  LLines.InsertLine(1, sfModify);
  EXPECT_EQ(LSpy.Events, QStringList({"Inserted(1,1)"}));

  LSpy.Events.clear();
  LLines.SetText(QStringLiteral("1\r\n2\r\n3"));
  EXPECT_EQ(LSpy.Events,
            QStringList({"BeforeSetText", "Changing", "Cleared", "Change", "Inserted(0,3)", "Change", "AfterSetText"}));

  LSpy.Events.clear();
  // Put at index 3, equal to Count, adds a line and fires Inserted(3,1) rather than the put
  // events. Insert at 0 is wrapped in Changing and Change before its Inserted.
  LLines.Put(1, QStringLiteral("two"));
  LLines.Put(3, QStringLiteral("four"));
  LLines.Delete(0);
  LLines.Insert(0, QStringLiteral("one"));
  EXPECT_EQ(LSpy.Events, QStringList({"BeforePutted(1,1)", "Putted(1,1)", "Inserted(3,1)", "Deleted(0,1)", "Changing",
                                      "Change", "Inserted(0,1)"}));
}

TEST(VellocLinesTest, SetTextSplitsAtEveryBreakAndKeepsNuls)
{
  TVellocLines LLines;
  // A final break is followed by an empty last line, as after a load, so
  // that the text comes back whole.
  LLines.SetText(QStringLiteral("a\r\nb\r\n"));
  EXPECT_EQ(Texts(LLines), QStringList({"a", "b", ""}));
  EXPECT_EQ(BreakText(LLines, 1), "CRLF");
  EXPECT_EQ(LLines.GetTextStr(), QStringLiteral("a\r\nb\r\n"));
  LLines.SetText(QStringLiteral("a\r\rb"));
  EXPECT_EQ(Texts(LLines), QStringList({"a", "", "b"}));
  LLines.SetText(QString());
  EXPECT_EQ(LLines.Count(), 0);
  LLines.SetText(QString::fromUtf16(u"a\u0000b", 3));
  EXPECT_EQ(LLines.Get(0), QString::fromUtf16(u"a\u0000b", 3));
  LLines.SetText(QStringLiteral("x\ny\nz"));
  EXPECT_EQ(LLines.GetTextStr(), QStringLiteral("x\ny\nz"));
  // The length is 5 because each LF break counts as one character.
  EXPECT_EQ(LLines.GetTextLength(), 5);
  // A line without a tab is measured as it is cut; a tab's width is left to
  // the tab width.
  EXPECT_EQ(LLines.GetFlags(2).Raw(), TVellocStringFlags{sfHasNoTabs}.Raw());
  // After SetText each line's original number is its index.
  EXPECT_EQ(LLines.Items()[2].OriginalLineNumber, 2);
  LLines.SetText(QStringLiteral("ab\nlonger\nlonger\nc"));
  EXPECT_EQ(LLines.GetLengthOfLongestLine(), 6);
  LLines.SetTabWidth(8);
  LLines.SetText(QStringLiteral("ab\n\tc\nlonger"));
  EXPECT_TRUE(LLines.GetFlags(1).Contains(sfExpandedLengthUnknown));
  // With width 8, "\tc" expands to 9 characters, longer than "longer" at 6, although that line's
  // flags still leave its expanded length unknown.
  EXPECT_EQ(LLines.GetLengthOfLongestLine(), 9);
}

TEST(VellocLinesTest, LoadFromStringsTakesTheList)
{
  TVellocLines LLines;
  TEventSpy LSpy(LLines);
  QStringList LSource({"p", "q"});
  // The store takes the list's contents and leaves the source empty. Changing fires here before
  // BeforeSetText, the other way round from SetText.
  LLines.LoadFromStrings(LSource);
  EXPECT_TRUE(LSource.isEmpty());
  EXPECT_EQ(Texts(LLines), QStringList({"p", "q"}));
  EXPECT_EQ(LSpy.Events,
            QStringList({"Changing", "BeforeSetText", "Cleared", "Change", "Inserted(0,2)", "Change", "AfterSetText"}));
}

TEST(VellocLinesTest, StructureOperations)
{
  TVellocLines LLines;
  LLines.SetText(QStringLiteral("0\n1\n2\n3\n4\n5\n6\n7"));
  TEventSpy LSpy(LLines);
  // Only three lines remain from index 5, so the count of 100 is cut down to 3.
  LLines.DeleteLines(5, 100);
  EXPECT_EQ(LSpy.Events, QStringList({"Deleted(5,3)"}));
  EXPECT_EQ(LLines.Count(), 5);

  EXPECT_THROW(LLines.SetCapacity(LLines.Count() - 1), EListError);
  // The same call again, to check the exception's message text.
  try
  {
    LLines.SetCapacity(LLines.Count() - 1);
  }
  catch (const EListError& E)
  {
    EXPECT_EQ(E.Message(), QStringLiteral("List capacity cannot be smaller than count"));
  }

  // "a\r\nb\n" becomes two lines at index 1 without an empty third line. The inserted lines are
  // marked modified, and the untouched ones stay lsNone.
  LLines.InsertText(1, QStringLiteral("a\r\nb\n"));
  EXPECT_EQ(Texts(LLines), QStringList({"0", "a", "b", "1", "2", "3", "4"}));
  EXPECT_EQ(LLines.GetLineState(1), TVellocLineState::lsModified);
  EXPECT_EQ(LLines.GetLineState(0), TVellocLineState::lsNone);
  LLines.InsertLines(0, 2, false);
  EXPECT_EQ(LLines.Get(0), QString());
  EXPECT_EQ(LLines.Count(), 9);

  const int32_t LIndex = LLines.AddLine(QStringLiteral("z"));
  // AddLine keeps the store's CRLF break as part of the line text.
  EXPECT_EQ(LLines.Get(LIndex), QStringLiteral("z\r\n")); // the break becomes part of the text
  // Out-of-range indexes give empty results instead of throwing: an empty string, length 0 and no
  // ranges.
  EXPECT_EQ(LLines.Get(-1), QString());
  EXPECT_EQ(LLines.Get(LLines.Count()), QString());
  EXPECT_EQ(LLines.StringLength(1000), 0);
  EXPECT_EQ(LLines.GetRanges(-3), nullptr);

  // Clear leaves no lines and no capacity. Put at index 0 of an empty store then adds a modified
  // line.
  LLines.Clear();
  EXPECT_EQ(LLines.Count(), 0);
  EXPECT_EQ(LLines.Capacity(), 0);
  LLines.Put(0, QStringLiteral("first"));
  EXPECT_EQ(LLines.Count(), 1);
  EXPECT_EQ(LLines.GetLineState(0), TVellocLineState::lsModified);
}

TEST(VellocLinesTest, InsertedLinesKeepOriginalNumbersInOrder)
{
  TVellocLines LLines;
  // Traced: 0,1,2,3. Insert at 2 takes the number of the line above, giving 0,1,1,2,3. Two lines
  // at the top get -1. The placeholder at 5 sits after "new" and takes 1, and the added line takes
  // 3, the number of the last line.
  Load(LLines, QByteArray("0\n1\n2\n3"));
  LLines.Insert(2, QStringLiteral("new"));
  LLines.InsertLines(0, 2, true);
  LLines.InsertLine(5, sfEmptyLine);
  LLines.Add(QStringLiteral("end"));
  QList<int32_t> LNumbers;
  for (int32_t i = 0; i < LLines.Count(); ++i)
    LNumbers.append(LLines.Items()[i].OriginalLineNumber);
  // Lines put before the first line are -1: none of them is an original line.
  EXPECT_EQ(LNumbers, QList<int32_t>({-1, -1, 0, 1, 1, 1, 2, 3, 3}));
}

TEST(VellocLinesTest, CapacityGrowsByTheGrowthSteps)
{
  TVellocLines LLines;
  // Clear first, so that the capacity starts from 0 and the recorded steps start at the first
  // growth.
  LLines.Clear();
  QList<int32_t> LCapacities;
  for (int i = 0; i < 120; ++i)
  {
    LLines.Add(QString::number(i));
    if (LCapacities.isEmpty() || LCapacities.last() != LLines.Capacity())
      LCapacities.append(LLines.Capacity());
  }
  // The sequence grows by 4 up to 12, then by 16 up to 76, then by half: 76 + 38 = 114 and 114 +
  // 57 = 171.
  EXPECT_EQ(LCapacities, QList<int32_t>({4, 8, 12, 28, 44, 60, 76, 114, 171}));
}

// A large array that holds few lines grows into a fresh block that copies
// only those lines: they keep their texts, flags and ranges, and the lines
// inserted after them are all there.
TEST(VellocLinesTest, AFewLinesLeftInALargeArrayGrowIntact)
{
  TVellocLines LLines;
  QString LText;
  for (int i = 0; i < 100000; ++i)
    LText += QStringLiteral("\nline %1").arg(i);
  // The text starts with a break, so the first line is cut off to make exactly 100000 lines.
  LLines.SetTextStr(LText.mid(1));
  LLines.DeleteLines(2, LLines.Count() - 3);
  ASSERT_EQ(LLines.Count(), 3);
  LLines.SetRanges(1, &LText);
  LLines.IncludeFlag(1, sfLineStateModified);
  const int32_t LOldCapacity = LLines.Capacity();
  constexpr int32_t CNew = 250000;
  // The generator gets each new line's index within the inserted run and its flags. It sets the LF
  // break itself and returns the text.
  LLines.InsertLines(2, CNew, false,
                     [](int32_t i, TVellocStringFlags& ABreak)
                     {
                       ABreak.Include(sfLineBreakLF);
                       return QString::number(i);
                     });
  EXPECT_GT(LLines.Capacity(), LOldCapacity);
  ASSERT_EQ(LLines.Count(), CNew + 3);
  EXPECT_EQ(LLines[0], QStringLiteral("line 0"));
  EXPECT_EQ(LLines[1], QStringLiteral("line 1"));
  EXPECT_EQ(LLines.GetRanges(1), &LText);
  EXPECT_TRUE(LLines.GetFlags(1).Contains(sfLineStateModified));
  EXPECT_EQ(LLines[CNew + 2], QStringLiteral("line 99999"));
  for (const int32_t i : {0, 1, CNew / 2, CNew - 1})
    EXPECT_EQ(LLines[2 + i], QString::number(i)) << i;
}

TEST(VellocLinesTest, LineStates)
{
  TVellocLines LLines;
  LLines.SetText(QStringLiteral("a\nb\nc"));
  // Setting lsNormal on a line that has not been changed does not stop a later Put from marking it
  // modified.
  LLines.SetLineState(0, TVellocLineState::lsNormal);
  LLines.Put(0, QStringLiteral("A"));
  EXPECT_EQ(LLines.GetLineState(0), TVellocLineState::lsModified);
  LLines.Put(1, QStringLiteral("B"));
  LLines.SetLineStates(0, LLines.Count() - 1, TVellocLineState::lsNormal);
  EXPECT_EQ(LLines.GetLineState(0), TVellocLineState::lsNormal);
  EXPECT_EQ(LLines.GetLineState(1), TVellocLineState::lsNormal);
  EXPECT_EQ(LLines.GetLineState(2), TVellocLineState::lsNone);
  LLines.SetLineStates(0, 2, TVellocLineState::lsModified);
  EXPECT_EQ(LLines.GetLineState(2), TVellocLineState::lsModified);
  // Reading a state out of range gives lsNone, and setting one out of range does not throw.
  EXPECT_EQ(LLines.GetLineState(7), TVellocLineState::lsNone);
  LLines.SetLineState(7, TVellocLineState::lsNormal); // tolerated
}

TEST(VellocLinesTest, TabExpansionAndLongestLine)
{
  TVellocLines LLines;
  LLines.SetText(QStringLiteral("a\tb\nlonger line\n\n\tx"));
  // With columns off, a tab expands to exactly the tab width: "a", 4 spaces, "b". "\tx" is 5 long,
  // and "longer line" at 11 is the longest.
  EXPECT_EQ(LLines.GetExpandedString(0), QStringLiteral("a    b"));
  EXPECT_TRUE(LLines.GetFlags(0).Contains(sfHasTabs));
  EXPECT_FALSE(LLines.GetFlags(0).Contains(sfExpandedLengthUnknown));
  EXPECT_EQ(LLines.GetExpandedString(2), QString());
  EXPECT_TRUE(LLines.GetFlags(2).Contains(sfHasNoTabs));
  EXPECT_EQ(LLines.GetExpandedStringLength(3), 5);
  EXPECT_EQ(LLines.GetLengthOfLongestLine(), 11);

  LLines.SetColumns(true);
  LLines.SetTabWidth(8);
  EXPECT_TRUE(LLines.GetFlags(0).Contains(sfExpandedLengthUnknown));
  // With columns on, the tab runs to the next multiple of 8, so "a" is followed by 7 spaces.
  // Changing the tab width marks every line's expanded length as unknown again.
  EXPECT_EQ(LLines.GetExpandedString(0), QStringLiteral("a       b"));
  EXPECT_EQ(LLines.GetLengthOfLongestLine(), 11);

  // A line put longer becomes the longest; the longest made shorter gives way.
  LLines.Put(2, QStringLiteral("\t\tmuch longer"));
  // Two tabs at 8 each and 11 more characters give 27.
  EXPECT_EQ(LLines.GetLengthOfLongestLine(), 27);
  LLines.Put(2, QString());
  EXPECT_EQ(LLines.GetLengthOfLongestLine(), 11);
  // Of equal lines the first is the longest.
  LLines.Put(3, QStringLiteral("same length"));
  EXPECT_EQ(LLines.GetLengthOfLongestLine(), 11);
}

// Every line expanded afresh: what the kept longest line must agree with.
static int32_t LongestByScan(const TVellocLines& ALines, int32_t ATabWidth, bool AColumns)
{
  int32_t LMax = 0;
  for (int32_t i = 0; i < ALines.Count(); ++i)
  {
    bool LHasTabs = false;
    LMax = std::max(LMax, int32_t(ConvertTabs(ALines.Get(i), ATabWidth, LHasTabs, AColumns).size()));
  }
  return LMax;
}

TEST(VellocLinesTest, TheKeptLongestLineFollowsEveryKindOfEdit)
{
  TVellocLines LLines;
  LLines.SetText(QStringLiteral("short\n\tlongest one  \nmiddle line\nx\n\tb"));
  const struct
  {
    const char* Edit;
    std::function<void(TVellocLines&)> Apply;
  } LCases[] = {
      {"a line grows past the longest",
       [](TVellocLines& L) { L.Put(0, QStringLiteral("short, and now the longest")); }},
      {"the longest shrinks", [](TVellocLines& L) { L.Put(0, QStringLiteral("s")); }},
      {"another line shrinks", [](TVellocLines& L) { L.Put(2, QStringLiteral("mid")); }},
      {"trimming touches nothing", [](TVellocLines& L) { L.Trim(TVellocTrimStyle::tsRight, 2, 3); }},
      {"trimming shortens the longest", [](TVellocLines& L) { L.Trim(TVellocTrimStyle::tsRight, 1, 1); }},
      {"trimming the front of a tabbed line", [](TVellocLines& L) { L.Trim(TVellocTrimStyle::tsLeft, 4, 4); }},
      {"a longer line is inserted above", [](TVellocLines& L) { L.Insert(0, QStringLiteral("\t\tinserted long")); }},
      {"a shorter line is inserted above", [](TVellocLines& L) { L.Insert(0, QStringLiteral("ab")); }},
      {"a line above the longest goes", [](TVellocLines& L) { L.Delete(0); }},
      {"the longest goes", [](TVellocLines& L) { L.Delete(0); }},
      {"a longer line is added", [](TVellocLines& L) { L.Add(QStringLiteral("added at the very end, long")); }},
      {"lines are inserted",
       [](TVellocLines& L)
       {
         const QStringList LNew{QStringLiteral("one"), QStringLiteral("two\t\t\t\t\t\tthree")};
         L.InsertLines(1, 2, true, &LNew);
       }},
      {"a range without the longest goes", [](TVellocLines& L) { L.DeleteLines(0, 1); }},
      {"a range with the longest goes", [](TVellocLines& L) { L.DeleteLines(0, 1); }},
      {"scattered lines go, the longest kept",
       [](TVellocLines& L) {
         L.DeleteLines(std::vector<int32_t>{0, 2});
       }},
      {"the lines are sorted", [](TVellocLines& L) { L.Sort(0, L.Count() - 1); }},
      {"placeholders are dropped",
       [](TVellocLines& L)
       {
         L.InsertLine(0, sfEmptyLine);
         L.InsertLine(2, sfEmptyLine);
         L.ClearCompareFlags();
       }},
      {"the tab width changes", [](TVellocLines& L) { L.SetTabWidth(8); }},
      {"a line of tabs grows", [](TVellocLines& L) { L.Put(1, QStringLiteral("\t\t\t\t\t\t\t\t\t")); }},
      {"scattered lines with the longest go",
       [](TVellocLines& L) {
         L.DeleteLines(std::vector<int32_t>{0, 1});
       }},
      {"everything goes", [](TVellocLines& L) { L.Clear(); }},
      {"a line comes back", [](TVellocLines& L) { L.Add(QStringLiteral("last")); }},
  };
  // Columns stay off for the whole run, as in a new store, so the reference scan uses false.
  int32_t LTabWidth = 4;
  EXPECT_EQ(LLines.GetLengthOfLongestLine(), LongestByScan(LLines, LTabWidth, false));
  for (const auto& LCase : LCases)
  {
    LCase.Apply(LLines);
    // The tab width is read back after each edit, because one of the edits sets it to 8.
    LTabWidth = LLines.TabWidth();
    EXPECT_EQ(LLines.GetLengthOfLongestLine(), LongestByScan(LLines, LTabWidth, false)) << LCase.Edit;
  }
}

// The one-pass insertion gives what one InsertLine per filler gives: the
// same texts, flags, original numbers and longest line.
TEST(VellocLinesTest, FillersInsertedInOnePassMatchOneByOne)
{
  // Each list gives rows in ascending order as final positions. {5, 6} on five lines appends at 5
  // and then at 6.
  const std::vector<std::vector<int32_t>> LCases = {{}, {0}, {5}, {0, 1, 2}, {1, 3, 4, 7}, {5, 6}, {0, 2, 4, 6, 8}};
  for (const std::vector<int32_t>& LRows : LCases)
  {
    TVellocLines LBulk, LSingle;
    for (TVellocLines* L : {&LBulk, &LSingle})
      L->SetText(QStringLiteral("a\nbb\nlongest line\nc\n\td"));
    ASSERT_GT(LBulk.GetLengthOfLongestLine(), 0);
    ASSERT_GT(LSingle.GetLengthOfLongestLine(), 0);
    // The bulk call must give what one InsertLine per row gives, in the same order, and must keep
    // the longest line right.
    LBulk.InsertFillerLines(LRows);
    for (const int32_t LRow : LRows)
      LSingle.InsertLine(LRow, sfEmptyLine);
    ASSERT_EQ(LBulk.Count(), LSingle.Count());
    for (int32_t i = 0; i < LBulk.Count(); ++i)
    {
      EXPECT_EQ(LBulk.Get(i), LSingle.Get(i)) << i;
      EXPECT_EQ(LBulk.GetFlags(i).Contains(sfEmptyLine), LSingle.GetFlags(i).Contains(sfEmptyLine)) << i;
      EXPECT_EQ(LBulk.Items()[i].OriginalLineNumber, LSingle.Items()[i].OriginalLineNumber) << i;
    }
    EXPECT_EQ(LBulk.GetLengthOfLongestLine(), LongestByScan(LBulk, 4, false));
    // Dropping the compare flags removes every filler and must restore the five original texts.
    LBulk.ClearCompareFlags();
    EXPECT_EQ(Texts(LBulk), QStringList({"a", "bb", "longest line", "c", "\td"}));
  }
  TVellocLines LLines;
  LLines.SetText(QStringLiteral("a\nb"));
  // A row past the end and a repeated row are both rejected with EListError. The unchanged count
  // shows that a rejected list inserts nothing.
  EXPECT_THROW(LLines.InsertFillerLines({3}), EListError);
  EXPECT_THROW(LLines.InsertFillerLines({1, 1}), EListError);
  EXPECT_EQ(LLines.Count(), 2);
}

TEST(VellocLinesTest, SavingSkipsPlaceholdersAndTrimsWhenAsked)
{
  TVellocLines LLines;
  Load(LLines, QByteArray("a  \r\nb\t\r\nc"));
  LLines.InsertLine(1, sfEmptyLine);
  // The placeholder now sits at 1, so index 2 is the old second line "b\t".
  LLines.IncludeFlag(2, sfModify);
  // The placeholder is skipped on save, and without trimming the trailing spaces and the tab are
  // kept.
  EXPECT_EQ(Save(LLines), QByteArray("a  \r\nb\t\r\nc"));
  LLines.SetTrimTrailingSpaces(true);
  // With trimming on, the spaces after "a" and the tab after "b" are left out of the saved bytes.
  EXPECT_EQ(Save(LLines), QByteArray("a\r\nb\r\nc"));
  LLines.ClearCompareFlags();
  EXPECT_EQ(Texts(LLines), QStringList({"a", "b", "c"}));
  EXPECT_FALSE(LLines.GetFlags(1).Contains(sfModify));
}

TEST(VellocLinesTest, TrimmingAndInternationalCharacters)
{
  TVellocLines LLines;
  LLines.SetText(QStringLiteral("  a  \n  b  \n  c  "));
  // Trim takes a style and an inclusive range of lines. Each call here trims a single line.
  LLines.Trim(TVellocTrimStyle::tsLeft, 0, 0);
  LLines.Trim(TVellocTrimStyle::tsRight, 1, 1);
  LLines.Trim(TVellocTrimStyle::tsBoth, 2, 2);
  EXPECT_EQ(Texts(LLines), QStringList({"a  ", "  b", "c"}));
  int32_t LChar = 0, LLine = 0;
  EXPECT_FALSE(LLines.InternationalCharacterFound(LChar, LLine));
  LLines.Put(1, QString::fromUtf16(u"x\u00E9\u0101"));
  ASSERT_TRUE(LLines.InternationalCharacterFound(LChar, LLine));
  EXPECT_EQ(LLine, 1);
  EXPECT_EQ(LChar, 3);
}

// Huge texts go out in chunks; the bytes must be those of a one-piece save,
// also for a single line above the limit and a surrogate pair at a slice edge.
TEST(VellocLinesTest, ChunkedSaveWritesTheSameBytes)
{
  QString LText;
  for (int i = 0; i < 40; ++i)
    LText += QStringLiteral("line %1 ").arg(i) + QString::fromUtf16(u"\U0001F600\u00E9") + QChar(0) +
             (i % 3 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
  LText += QStringLiteral("a single line much longer than the limit ") +
           QString::fromUtf16(u"\U0001F600\U0001F600\U0001F600");
  for (TVellocEncoding* LEncoding : {GetUTF8WithoutBOM(), TVellocEncoding::Unicode(), TVellocEncoding::UTF8()})
    for (bool LTrailing : {false, true})
    {
      TVellocLines LLines;
      Load(LLines, LEncoding->Preamble() + LEncoding->GetBytes(LText));
      LLines.SetTrailingLineBreak(LTrailing);
      const QByteArray LWhole = Save(LLines);
      // A limit of 2 characters splits the text at nearly every position, so some slice edges fall
      // inside a surrogate pair.
      for (int32_t LLimit : {30, 17, 2})
      {
        LLines.SetMaxTextChunk(LLimit);
        EXPECT_EQ(Save(LLines), LWhole) << LEncoding->EncodingName().toStdString() << " limit " << LLimit;
      }
      // The store is reset to the default chunk size so that each encoding starts from the same
      // state.
      LLines.SetMaxTextChunk(TVellocLines::CMaxTextChunk);
    }
  TVellocLines LOne;
  LOne.SetText(QStringLiteral("just one line"));
  LOne.SetMaxTextChunk(4);
  // A single 13-character line saved with a 4-character limit must still come out whole in ASCII.
  EXPECT_EQ(Save(LOne, TVellocEncoding::ASCII()), QByteArray("just one line"));
}

TEST(VellocLinesTest, SortingOrdersAndShuffles)
{
  using enum TVellocSortOption;
  TVellocLines LLines;
  LLines.SetText(QStringLiteral("b10\nb9\nB1"));
  LLines.SetSortOptions({soIgnoreCase, soNatural});
  LLines.Sort(0, LLines.Count() - 1);
  // Ignoring case and comparing numbers by value puts "B1", "b9" and "b10" in that order.
  EXPECT_EQ(Texts(LLines), QStringList({"B1", "b9", "b10"}));
  LLines.SetSortOptions({soIgnoreCase, soNatural, soDesc});
  LLines.Sort(0, LLines.Count() - 1);
  EXPECT_EQ(Texts(LLines), QStringList({"b10", "b9", "B1"}));
  // With soDesc set, CompareStrings reverses its result, so "a" compares as greater than "b".
  EXPECT_GT(LLines.CompareStrings(QStringLiteral("a"), QStringLiteral("b")), 0);

  // Original line numbers stay with the positions.
  EXPECT_EQ(LLines.Items()[0].OriginalLineNumber, 0);

  // A random order is a permutation of exactly the sorted range.
  LLines.SetSortOptions({soRandom});
  // For each size the range 1 to LCount is shuffled. The first and last lines must stay in place,
  // and sorting the result numerically must give back exactly the source.
  for (int32_t LCount : {2, 3, 10, 1000})
  {
    QStringList LSource;
    for (int32_t i = 0; i < LCount + 2; ++i)
      LSource.append(QString::number(i));
    LLines.SetText(LSource.join('\n'));
    LLines.Sort(1, LCount);
    QStringList LResult = Texts(LLines);
    EXPECT_EQ(LResult.first(), "0");
    EXPECT_EQ(LResult.last(), QString::number(LCount + 1));
    std::sort(LResult.begin(), LResult.end(), [](const QString& A, const QString& B) { return A.toInt() < B.toInt(); });
    EXPECT_EQ(LResult, LSource);
  }

  // A comparison that contradicts itself never leaves the range.
  LLines.SetText(QStringLiteral("0\n1\n2\n3\n4\n5\n6\n7"));
  for (int i = 0; i < 200; ++i)
    LLines.CustomSort(2, 5,
                      [](TVellocLines*, int32_t, int32_t)
                      { return static_cast<int>(QRandomGenerator::global()->bounded(3)) - 1; });
  const QStringList LResult = Texts(LLines);
  EXPECT_EQ(LResult.mid(0, 2), QStringList({"0", "1"}));
  EXPECT_EQ(LResult.mid(6), QStringList({"6", "7"}));
  EXPECT_EQ(QSet<QString>(LResult.begin(), LResult.end()).size(), 8);

  LLines.SetText(QStringLiteral("c\na\nb"));
  // The callback gets the store and two indexes and reads the texts itself, here for a plain
  // ascending sort.
  LLines.CustomSort(
      0, 2, [](TVellocLines* AList, int32_t A, int32_t B) { return QString::compare(AList->Get(A), AList->Get(B)); });
  EXPECT_EQ(Texts(LLines), QStringList({"a", "b", "c"}));
}

TEST(VellocLinesTest, UnknownCharacterLimitFollowsTheEncoding)
{
  TVellocLines LLines;
  LLines.SetEncoding(TVellocEncoding::ANSI());
  // While unknown characters are hidden, the limit stays 0. Only after showing them and setting
  // the encoding again does it read 255.
  EXPECT_EQ(LLines.UnknownCharHigh(), 0);
  LLines.SetUnknownCharsVisible(true);
  LLines.SetEncoding(TVellocEncoding::ANSI());
  EXPECT_EQ(LLines.UnknownCharHigh(), 255);
  LLines.SetEncoding(TVellocEncoding::ASCII());
  EXPECT_EQ(LLines.UnknownCharHigh(), 127);
  LLines.SetEncoding(GetUTF8WithoutBOM());
  EXPECT_EQ(LLines.UnknownCharHigh(), 0);
}

TEST(VellocLinesTest, ProgressIsPaintedOncePerStep)
{
  TVellocLines LLines;
  // With a 100-character step, a 1000-character file and 1024-byte blocks, PaintProgress runs 9
  // times with no sender, and the progress position ends at 9.
  int LPaints = 0;
  LLines.PaintProgress = [&](QObject* ASender)
  {
    EXPECT_EQ(ASender, nullptr);
    ++LPaints;
  };
  LLines.SetShowProgress(true);
  LLines.SetProgressStep(100);
  QByteArray LBytes;
  for (int i = 0; i < 100; ++i)
    LBytes += "123456789\n"; // 1000 characters
  Load(LLines, LBytes, nullptr, 1024);
  EXPECT_EQ(LPaints, 9);
  EXPECT_EQ(LLines.ProgressPosition(), 9);
}

TEST(VellocLinesTest, AFailedReadIsReportedAndMarked)
{
  QByteArray LBytes;
  for (int i = 0; i < 500; ++i)
    LBytes += "some line of text\n";
  // 500 lines of 18 bytes make 9000 bytes, and the read fails after 3000.
  TFailingDevice LDevice(LBytes, 3000);
  LDevice.open(QIODevice::ReadOnly);
  TVellocLines LLines;
  LLines.SetBufferSize(1024);
  TEventSpy LSpy(LLines);
  // The load throws, but the lines read before the failure stay. The store is marked incomplete,
  // streaming and updates are closed, and Change is the last event fired.
  EXPECT_THROW(LLines.LoadFromStream(LDevice), EVellocLinesException);
  EXPECT_TRUE(LLines.LoadIncomplete());
  EXPECT_GT(LLines.Count(), 0);
  EXPECT_FALSE(LLines.Streaming());
  EXPECT_EQ(LLines.UpdateCount(), 0);
  EXPECT_EQ(LSpy.Events.last(), "Change");

  // A later load that succeeds clears the incomplete mark.
  Load(LLines, QByteArray("fine"));
  EXPECT_FALSE(LLines.LoadIncomplete());
}

TEST(VellocLinesTest, AFailedWriteIsReported)
{
  TVellocLines LLines;
  LLines.SetText(QString(5000, 'x'));
  // The device accepts 100 bytes in all, while the text is 5000 characters. The save must throw
  // and leave streaming off.
  TFailingDevice LDevice(QByteArray(), 100);
  LDevice.open(QIODevice::WriteOnly);
  EXPECT_THROW(LLines.SaveToStream(LDevice), EVellocLinesException);
  EXPECT_FALSE(LLines.Streaming());
}

TEST(VellocLinesTest, ASaveCutShortFailsAndKeepsTheOldFile)
{
  // A file-size limit cuts the write short even for root.
  QTemporaryDir LDir;
  const QString LName = LDir.filePath(QStringLiteral("doc.txt"));
  {
    QFile LFile(LName);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write("old text\n");
  }
  TVellocLines LLines;
  LLines.SetText(QString(300, 'x'));
  rlimit LOld;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &LOld), 0);
  // With SIGXFSZ ignored, passing the size limit makes the write fail instead of ending the
  // process.
  const auto LOldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit LSmall = LOld;
  // A 64-byte limit is well below the 300 characters saved.
  LSmall.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &LSmall), 0);
  bool LThrown = false;
  try
  {
    LLines.SaveToFile(LName, TVellocEncoding::UTF8WithoutBOM());
  }
  catch (const EVellocLinesException&)
  {
    LThrown = true;
  }
  // The old limit and handler are restored before any check, so a failed check cannot leave them
  // in place for later tests.
  setrlimit(RLIMIT_FSIZE, &LOld);
  std::signal(SIGXFSZ, LOldHandler);
  EXPECT_TRUE(LThrown);
  QFile LFile(LName);
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(LFile.readAll(), QByteArray("old text\n"));
}

TEST(VellocLinesTest, FilesLoadAndSaveThroughAReplacement)
{
  QTemporaryDir LDir;
  const QString LName = LDir.filePath(QStringLiteral("doc.txt"));
  TVellocLines LLines;
  EXPECT_THROW(LLines.LoadFromFile(LDir.filePath(QStringLiteral("missing.txt"))), EVellocLinesException);
  // The failed load leaves the new store's single empty line.
  EXPECT_EQ(LLines.Count(), 1); // a missing file changes nothing

  {
    QFile LFile(LName);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write("old\r\ntext");
  }
  // Owner-only permissions are set so that the save is seen to keep them on the replaced file. The
  // user flags also show up because the test's own user owns the file.
  QFile::setPermissions(LName, QFile::ReadOwner | QFile::WriteOwner);
  LLines.LoadFromFile(LName);
  EXPECT_EQ(Texts(LLines), QStringList({"old", "text"}));
  LLines.Put(1, QStringLiteral("new"));
  LLines.SaveToFile(LName);
  QFile LFile(LName);
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(LFile.readAll(), QByteArray("old\r\nnew"));
  EXPECT_EQ(QFile::permissions(LName), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

  // Saving through a link replaces the file it points to and keeps the link.
  const QString LLink = LDir.filePath(QStringLiteral("link.txt"));
  ASSERT_TRUE(QFile::link(LName, LLink));
  LLines.Put(0, QStringLiteral("via link"));
  LLines.SaveToFile(LLink);
  EXPECT_TRUE(QFileInfo(LLink).isSymLink());
  QFile LTarget(LName);
  ASSERT_TRUE(LTarget.open(QIODevice::ReadOnly));
  EXPECT_EQ(LTarget.readAll(), QByteArray("via link\r\nnew"));

  // Saving into a folder that does not exist and loading a directory both throw.
  EXPECT_THROW(LLines.SaveToFile(LDir.filePath(QStringLiteral("no/such/folder/x.txt"))), EVellocLinesException);
  EXPECT_THROW(LLines.LoadFromFile(LDir.path()), EVellocLinesException);
}

// A save onto a full file system fails and leaves the old file as it was.
TEST(VellocLinesTest, SaveOntoAFullFileSystemKeepsTheOldFile)
{
  QTemporaryDir LDir;
  const QString LBig = LDir.filePath(QStringLiteral("big.txt"));
  {
    QFile LFile(LBig);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    // 20000 lines of 50 bytes make 1000000 bytes, far more than the 256 KB file system holds.
    for (int i = 0; i < 20000; ++i)
      LFile.write("a line that will not fit on the small file system\n");
  }
  const QString LMount = LDir.filePath(QStringLiteral("mnt"));
  QDir().mkpath(LMount);
  // Within a private mount namespace the script mounts a 256 KB tmpfs and writes a small doc.txt.
  // It copies doc.txt as a snapshot, fills the rest of the space with dd, then saves the big file
  // over doc.txt through the probe and compares it with the snapshot. Exit code 77 means the mount
  // failed.
  const QString LScript = QStringLiteral("mount -t tmpfs -o size=256k tmpfs \"$1\" || exit 77\n"
                                         "printf 'the old content\\r\\nstays\\r\\n' > \"$1/doc.txt\"\n"
                                         "cp \"$1/doc.txt\" \"$2/snapshot\"\n"
                                         "dd if=/dev/zero of=\"$1/filler\" bs=1k 2>/dev/null\n"
                                         "\"$3\" lines-roundtrip \"$4\" \"$1/doc.txt\"; echo \"probe exit $?\"\n"
                                         "cmp \"$1/doc.txt\" \"$2/snapshot\" && echo unchanged\n");
  QProcess LShell;
  // After the script, "sh" is $0, followed by the mount point, the directory for the snapshot, the
  // probe and the big file as $1 to $4.
  LShell.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), LScript,
                                           QStringLiteral("sh"), LMount, LDir.path(), ProbePath(), LBig});
  ASSERT_TRUE(LShell.waitForFinished(60000));
  // Where a private tmpfs cannot be set up, the test is skipped rather than failed.
  if (LShell.exitStatus() != QProcess::NormalExit || LShell.exitCode() == 77 ||
      LShell.error() == QProcess::FailedToStart)
    GTEST_SKIP() << "no private tmpfs here: " << LShell.readAllStandardError().toStdString();
  const QString LOutput = QString::fromUtf8(LShell.readAllStandardOutput());
  const QString LErrors = QString::fromUtf8(LShell.readAllStandardError());
  EXPECT_TRUE(LOutput.contains(QStringLiteral("probe exit 1"))) << LOutput.toStdString();
  EXPECT_TRUE(LOutput.contains(QStringLiteral("unchanged"))) << LOutput.toStdString();
  // The probe must exit with 1, doc.txt must match the snapshot, and some error must be written to
  // stderr.
  EXPECT_FALSE(LErrors.isEmpty());
}

TEST(VellocLinesTest, InsertedLinesKeepTheLongestLineKnown)
{
  TVellocLines LLines;
  LLines.SetText(QStringLiteral("ab\nabcdef\nx"));
  ASSERT_EQ(LLines.GetLengthOfLongestLine(), 6);
  // Two empty lines at the top do not change the longest line, which moves down with the lines
  // below it.
  LLines.InsertLines(0, 2, true);
  EXPECT_EQ(LLines.GetLengthOfLongestLine(), 6);
  LLines.Insert(1, QStringLiteral("a longer line"));
  EXPECT_EQ(LLines.GetLengthOfLongestLine(), 13);
  const QStringList LShort{QStringLiteral("z")};
  LLines.InsertLines(5, 1, false, &LShort);
  EXPECT_EQ(LLines.GetLengthOfLongestLine(), 13);
  // The longest line moved with the insertions: taking it out finds the next.
  LLines.Delete(1);
  EXPECT_EQ(LLines.GetLengthOfLongestLine(), 6);
  LLines.Put(3, QString());
  EXPECT_EQ(LLines.GetLengthOfLongestLine(), 2);
}

// The common ends of a long line before and after an edit, whether told by
// the edit or found by comparing, are those the two compares give; a pair
// asked again is the same.
TEST(VellocLinesTest, CommonEndsOfALongLineAreThoseOfAWholeCompare)
{
  // "ab ab x " repeated 2000 times is 16000 characters, with the middle at 8000. The repeats make
  // a typed letter match its neighbours.
  const QString LOld = QStringLiteral("ab ab x ").repeated(2000);
  const qsizetype LMiddle = LOld.size() / 2;
  const struct
  {
    const char* Edit;
    QString New;
    qsizetype KnownPrefix, KnownSuffix;
  } LCases[] = {
      {"a letter typed", QString(LOld).insert(LMiddle, u'q'), LMiddle, LOld.size() - LMiddle},
      // The typed letter is the one after it: the prefix reaches past it.
      {"the next letter typed again", QString(LOld).insert(LMiddle, LOld.at(LMiddle)), LMiddle, LOld.size() - LMiddle},
      {"the previous letter typed again", QString(LOld).insert(LMiddle, LOld.at(LMiddle - 1)), LMiddle,
       LOld.size() - LMiddle},
      {"typed at the start", QString(LOld).insert(0, u'a'), 0, LOld.size()},
      {"typed at the end", LOld + u'a', LOld.size(), 0},
      {"a letter removed", QString(LOld).remove(LMiddle, 1), LMiddle, LOld.size() - LMiddle - 1},
      {"nothing known", QString(LOld).replace(100, 3, QStringLiteral("zz")), 0, 0},
  };
  for (const auto& C : LCases)
  {
    SCOPED_TRACE(C.Edit);
    const qsizetype LPrefix = VellocCommonPrefix(LOld, C.New);
    // The suffix is limited to what the prefix leaves of the shorter text, so the two never
    // overlap. For "typed at the end" the prefix is 16000, which leaves 0 for the suffix.
    const qsizetype LSuffix = VellocCommonSuffix(LOld, C.New, std::min(LOld.size(), C.New.size()) - LPrefix);
    // The known ends given to Note can fall short of the true ones, as when a typed letter repeats
    // the next one. Note must still report the ends of a full compare, and Of must then return the
    // same pair.
    const TVellocCommonEnds LTold = TVellocCommonEndsMemo::Note(LOld, C.New, C.KnownPrefix, C.KnownSuffix);
    EXPECT_EQ(LTold.Prefix, LPrefix);
    EXPECT_EQ(LTold.Suffix, LSuffix);
    const TVellocCommonEnds LAsked = TVellocCommonEndsMemo::Of(LOld, C.New);
    EXPECT_EQ(LAsked.Prefix, LPrefix);
    EXPECT_EQ(LAsked.Suffix, LSuffix);
  }
  // Equal texts of other data are compared, not taken for a kept pair.
  QString LCopy = LOld;
  // The copy gets its own data before one character is changed, so Of must compare it rather than
  // take it for the original, and it finds a prefix of 5.
  LCopy.detach();
  LCopy[5] = u'!';
  EXPECT_EQ(TVellocCommonEndsMemo::Of(LOld, LCopy).Prefix, 5);
}

// A long line without tabs keeps its expanded length through edits that
// add none, and gets it anew when a tab comes or goes.
TEST(VellocLinesTest, ALongLineFollowsItsTabsThroughEdits)
{
  for (const bool LColumns : {false, true})
  {
    SCOPED_TRACE(LColumns ? "columns" : "tab width");
    TVellocLines LLines;
    LLines.SetColumns(LColumns);
    // The middle line is "word " 4000 times, 20000 characters without tabs, and it is the longest
    // line.
    LLines.SetText(QStringLiteral("short\n") + QStringLiteral("word ").repeated(4000) + QStringLiteral("\nend"));
    const auto LExpect = [&](const char* AEdit)
    {
      bool LHasTabs = false;
      const QString LExpanded = ConvertTabs(LLines.Get(1), LLines.TabWidth(), LHasTabs, LColumns);
      EXPECT_EQ(LLines.GetExpandedStringLength(1), LExpanded.size()) << AEdit;
      EXPECT_EQ(LLines.GetExpandedString(1), LExpanded) << AEdit;
      EXPECT_EQ(LLines.GetFlags(1).Contains(sfHasNoTabs), !LHasTabs) << AEdit;
      // This line is the longest, so the store's longest line must always equal its freshly
      // expanded length.
      EXPECT_EQ(LLines.GetLengthOfLongestLine(), LExpanded.size()) << AEdit;
    };
    LExpect("loaded");
    QString LLine = LLines.Get(1);
    const struct
    {
      const char* Edit;
      std::function<void(QString&)> Apply;
    } LEdits[] = {
        {"a letter typed", [](QString& A) { A.insert(9000, u'x'); }},
        {"a tab typed", [](QString& A) { A.insert(9001, u'\t'); }},
        {"a letter typed after the tab", [](QString& A) { A.insert(12000, u'y'); }},
        {"the tab removed", [](QString& A) { A.remove(9001, 1); }},
        {"a letter removed", [](QString& A) { A.remove(100, 1); }},
        {"a tab at the end", [](QString& A) { A.append(u'\t'); }},
        {"the end cut", [](QString& A) { A.chop(1); }},
    };
    for (const auto& E : LEdits)
    {
      const QString LBefore = LLine;
      E.Apply(LLine);
      // As typing tells them, for some of the edits.
      if (LLine.size() > LBefore.size())
        TVellocCommonEndsMemo::Note(LBefore, LLine);
      LLines.Put(1, LLine);
      LExpect(E.Edit);
    }
  }
}
