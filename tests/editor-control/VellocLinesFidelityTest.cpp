// The line store keeps every byte: what it reads it writes back, it reads
// only what is a file, and what it cannot keep it says.

#include "Velloc.Lines.h"
#include "Velloc.h"

#include "TestSupport.h"
#include "VellocLinesTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

using VellocLinesTestSupport::Load;
using VellocLinesTestSupport::Save;

// On failure it returns "<unreadable>" rather than empty bytes, so a missing file cannot match an
// expected empty content by chance.
QByteArray ReadAll(const QString& AFileName)
{
  QFile LFile(AFileName);
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray("<unreadable>");
}

// ASSERT_TRUE ends only this helper on failure; the calling test goes on running.
void WriteAll(const QString& AFileName, const QByteArray& ABytes)
{
  QFile LFile(AFileName);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write(ABytes);
}

// It returns the message of the first EVellocLinesException the call throws, and "<no error>" when
// it returns normally, so a call that wrongly succeeds fails the comparison. Other exception types
// are not caught and reach the test. It is used for writes as well as loads.
QString LoadError(const std::function<void()>& ALoad)
{
  try
  {
    ALoad();
  }
  catch (const EVellocLinesException& E)
  {
    return E.Message();
  }
  return QStringLiteral("<no error>");
}

struct TProbeResult
{
  int ExitCode = -1;
  QString Output;
  QString Errors;
};

// It runs the probe program with the given arguments and decodes its exit code, standard output
// and standard error, taking both streams as UTF-8.
TProbeResult RunProbe(const QStringList& AArguments)
{
  const TProbeRun LRun = RunProbeProgram(AArguments);
  return {LRun.ExitCode, QString::fromUtf8(LRun.Out), QString::fromUtf8(LRun.Error)};
}

const QString GRussianAndChinese = QString::fromUtf16(u"\u041F\u0440 \u4E2D\u6587");

} // namespace

// Only a regular file is a document: the others are refused at once, with
// the reason, and are never read.
TEST(VellocLinesFidelityTest, OnlyARegularFileIsLoaded)
{
  QTemporaryDir LDir;
  const QString LFifo = LDir.filePath(QStringLiteral("fifo"));
  // A FIFO opened for reading with no writer would block, so refusing it must happen before any
  // open for reading.
  ASSERT_EQ(mkfifo(QFile::encodeName(LFifo).constData(), 0600), 0);
  const QString LSocket = LDir.filePath(QStringLiteral("socket"));
  // Binding the Unix socket creates the socket file at the path.
  const int LSocketHandle = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un LAddress{};
  LAddress.sun_family = AF_UNIX;
  // The last byte of sun_path is never written, so it keeps the zero from the value-initialisation
  // and the path stays terminated.
  std::strncpy(LAddress.sun_path, QFile::encodeName(LSocket).constData(), sizeof(LAddress.sun_path) - 1);
  ASSERT_EQ(bind(LSocketHandle, reinterpret_cast<sockaddr*>(&LAddress), sizeof(LAddress)), 0);
  const QString LDangling = LDir.filePath(QStringLiteral("dangling"));
  // The link points at a name that never exists, so following it fails like a missing file.
  ASSERT_TRUE(QFile::link(LDir.filePath(QStringLiteral("gone")), LDangling));

  const struct
  {
    QString File;
    QString Reason;
  } LCases[] = {
      {LDir.filePath(QStringLiteral("missing.txt")), QStringLiteral("No such file or directory")},
      {LDangling, QStringLiteral("No such file or directory")},
      {LDir.path(), QStringLiteral("It is a folder.")},
      {QStringLiteral("/dev/zero"), QStringLiteral("It is a character device, not a file.")},
      {LFifo, QStringLiteral("It is a FIFO (named pipe), not a file.")},
      {LSocket, QStringLiteral("It is a socket, not a file.")},
  };
  // Each kind must raise the same message, first from the store and then from the editor control.
  for (const auto& LCase : LCases)
  {
    const QString LExpected = QStringLiteral("Cannot open file \"%1\". %2").arg(LCase.File, LCase.Reason);
    TVellocLines LLines;
    // The earlier text has to survive a refused load unchanged.
    LLines.SetText(QStringLiteral("kept"));
    EXPECT_EQ(LoadError([&] { LLines.LoadFromFile(LCase.File); }), LExpected);
    EXPECT_EQ(LLines.GetTextStr(), QStringLiteral("kept")) << LCase.File.toStdString();
    TVelloc LEditor;
    EXPECT_EQ(LoadError([&] { LEditor.LoadFromFile(LCase.File, nullptr); }), LExpected);
  }
  close(LSocketHandle);
}

// The kernel's own files report a size of 0 and have content all the same.
TEST(VellocLinesFidelityTest, AFileThatReportsSizeZeroIsReadToItsEnd)
{
  const QString LProc = QStringLiteral("/proc/self/status");
  if (!QFile::exists(LProc))
    GTEST_SKIP() << "no /proc here";
  // The reported size is 0 although the file has content, so a reader that stops after the
  // reported size would load nothing.
  ASSERT_EQ(QFileInfo(LProc).size(), 0);
  // Buffer sizes down to 7 bytes force many reads past the reported size.
  for (int32_t LBufferSize : {TVellocLines::CDefaultBufferSize, 1024, 7})
  {
    TVellocLines LLines;
    LLines.SetBufferSize(LBufferSize);
    LLines.LoadFromFile(LProc);
    EXPECT_GT(LLines.Count(), 5) << LBufferSize;
    EXPECT_TRUE(LLines.Get(0).startsWith(QStringLiteral("Name:"))) << LBufferSize;
  }
}

TEST(VellocLinesFidelityTest, ProbeLoadReadsProcFilesAndRefusesDevices)
{
  if (QFile::exists(QStringLiteral("/proc/cpuinfo")))
  {
    // The "lines-load" probe must first print "lines: N" with N above 0.
    const TProbeResult LCpu = RunProbe({QStringLiteral("lines-load"), QStringLiteral("/proc/cpuinfo")});
    EXPECT_EQ(LCpu.ExitCode, 0) << LCpu.Errors.toStdString();
    const QRegularExpressionMatch LMatch = QRegularExpression(QStringLiteral("^lines: (\\d+)\n")).match(LCpu.Output);
    ASSERT_TRUE(LMatch.hasMatch()) << LCpu.Output.toStdString();
    EXPECT_GT(LMatch.captured(1).toInt(), 0);
  }
  // /dev/zero never ends if read, so the probe must refuse it by type, exit with 1 and print the
  // message to standard error.
  const TProbeResult LZero = RunProbe({QStringLiteral("lines-load"), QStringLiteral("/dev/zero")});
  EXPECT_EQ(LZero.ExitCode, 1);
  EXPECT_EQ(LZero.Errors, QStringLiteral("Cannot open file \"/dev/zero\". It is a character device, not a file.\n"));
}

TEST(VellocLinesFidelityTest, ProbeRoundTripOfAMissingFileFailsAndLeavesTheOutputAlone)
{
  QTemporaryDir LDir;
  const QString LOut = LDir.filePath(QStringLiteral("out"));
  // The output file is filled beforehand so it can be checked afterwards.
  WriteAll(LOut, "precious");
  const TProbeResult LResult =
      RunProbe({QStringLiteral("lines-roundtrip"), LDir.filePath(QStringLiteral("missing")), LOut});
  EXPECT_EQ(LResult.ExitCode, 1);
  EXPECT_TRUE(LResult.Errors.contains(QStringLiteral("No such file or directory"))) << LResult.Errors.toStdString();
  // The input fails to open, and the output still holds its old bytes, so the output is not
  // truncated before the input has been read.
  EXPECT_EQ(ReadAll(LOut), QByteArray("precious"));
}

// A byte-order mark says how the text was written; an encoding asked for
// cannot hold it the same way, so the mark's encoding is taken. A file
// without a mark keeps having none, also when its encoding was asked for.
TEST(VellocLinesFidelityTest, TheByteOrderMarkWinsOverTheEncodingAskedFor)
{
  // The string's UTF-16 code units are copied in host byte order after an FF FE mark.
  QByteArray LUtf16Bom("\xFF\xFE", 2);
  LUtf16Bom += QByteArray(reinterpret_cast<const char*>(GRussianAndChinese.utf16()), GRussianAndChinese.size() * 2);
  // The same text, big-endian with no mark.
  const QByteArray LUtf16BeNoBom = QStringEncoder(QStringConverter::Utf16BE).encode(GRussianAndChinese);
  const struct
  {
    QByteArray Bytes;
    TVellocEncoding* Asked;
    TVellocEncoding* Result;
  } LCases[] = {
      {LUtf16Bom, TVellocEncoding::GetEncoding(1251), TVellocEncoding::Unicode()},
      {LUtf16Bom, TVellocEncoding::BigEndianUnicode(), TVellocEncoding::Unicode()},
      {QByteArray("\xEF\xBB\xBF"
                  "caf\xC3\xA9"),
       TVellocEncoding::ANSI(), TVellocEncoding::UTF8()},
      {QByteArray("\xEF\xBB\xBF"
                  "caf\xC3\xA9"),
       TVellocEncoding::UTF8WithoutBOM(), TVellocEncoding::UTF8()},
      {QByteArray("caf\xC3\xA9"), TVellocEncoding::UTF8(), TVellocEncoding::UTF8WithoutBOM()},
      {LUtf16BeNoBom, TVellocEncoding::BigEndianUnicode(), TVellocEncoding::BigEndianUnicodeWithoutBOM()},
  };
  // Each case must load with no decoding errors, report the mark's encoding, or the unmarked
  // variant when there is no mark, and save back byte for byte.
  for (const auto& LCase : LCases)
  {
    TVellocLines LLines;
    Load(LLines, LCase.Bytes, LCase.Asked);
    EXPECT_EQ(LLines.Encoding(), LCase.Result) << LCase.Bytes.toHex().constData();
    EXPECT_EQ(LLines.DecodingErrors(), 0);
    EXPECT_EQ(Save(LLines), LCase.Bytes);
    EXPECT_EQ(LLines.EncodingErrors(), 0);
  }

  QTemporaryDir LDir;
  const QString LIn = LDir.filePath(QStringLiteral("in.txt"));
  const QString LOut = LDir.filePath(QStringLiteral("out.txt"));
  WriteAll(LIn, LUtf16Bom);
  // The probe is asked for windows-1251, yet it reports UTF-16LE and writes the input's bytes
  // back.
  const TProbeResult LResult = RunProbe(
      {QStringLiteral("lines-roundtrip"), LIn, LOut, QStringLiteral("--encoding"), QStringLiteral("windows-1251")});
  EXPECT_EQ(LResult.ExitCode, 0) << LResult.Errors.toStdString();
  EXPECT_TRUE(LResult.Output.startsWith(QStringLiteral("encoding: UTF-16LE\n"))) << LResult.Output.toStdString();
  EXPECT_EQ(ReadAll(LOut), LUtf16Bom);
}

// However small the blocks, the first read sees the whole mark.
TEST(VellocLinesFidelityTest, TinyBlocksStillSeeTheByteOrderMark)
{
  // The list holds marked and unmarked files, so a small block must neither lose a mark nor invent
  // one.
  for (const char* LFile : {"utf8-bom.txt", "utf16le-bom.txt", "utf16be-bom.txt", "utf8.txt", "utf16le.txt",
                            "utf16be.txt", "breaks-mixed.txt", "nuls.txt"})
  {
    const QByteArray LBytes = ReadFixture(QStringLiteral("editor-control/lines/") + LFile);
    TVellocLines LReference;
    Load(LReference, LBytes);
    // 1 and 2 bytes are shorter than the 3-byte UTF-8 mark, so the mark spans several reads.
    for (int32_t LBufferSize : {1, 2, 3, 5})
    {
      TVellocLines LLines;
      Load(LLines, LBytes, nullptr, LBufferSize);
      // A load with the default buffer serves as the reference for encoding, text and saved bytes.
      EXPECT_EQ(LLines.Encoding(), LReference.Encoding()) << LFile << " " << LBufferSize;
      EXPECT_EQ(LLines.GetTextStr(), LReference.GetTextStr()) << LFile << " " << LBufferSize;
      EXPECT_EQ(Save(LLines), LBytes) << LFile << " " << LBufferSize;
    }
  }
}

// A character of 932 or 950 that has two codes is written back with the
// other one: such codes count as bytes that do not decode.
TEST(VellocLinesFidelityTest, DuplicateCodesOfDoubleByteCodePagesAreReported)
{
  const struct
  {
    int32_t CodePage;
    QByteArray Bytes;
    int64_t Errors;
  } LCases[] = {
      {932, QByteArray("\x82\xA0 \x93\xFA\x96\x7B"), 0}, // kana and kanji of the JIS rows
      {932,
       QByteArray("a\xED\x40"
                  "b"),
       1},                                              // NEC-selected IBM extension
      {932, QByteArray("\x87\x90\x87\x40\xFA\x5C"), 1}, // NEC row 13: only the one that has a JIS twin
      {932, QByteArray("\x81\x40\xED\x40\xEE\xEC\x81\x40"), 2},
      {950, QByteArray("\xA2\xCC\xA4\x40"), 1},
      {936, QByteArray("\xD6\xD0\xCE\xC4"), 0},
  };
  // A buffer of 1 byte splits every two-byte character across two reads.
  for (const auto& LCase : LCases)
    for (int32_t LBufferSize : {TVellocLines::CDefaultBufferSize, 1})
    {
      TVellocLines LLines;
      Load(LLines, LCase.Bytes, TVellocEncoding::GetEncoding(LCase.CodePage), LBufferSize);
      EXPECT_EQ(LLines.DecodingErrors(), LCase.Errors) << LCase.Bytes.toHex().constData() << " " << LBufferSize;
      // With no error the save must equal the input; with one, the character is written with its
      // other code, so the bytes differ.
      if (LCase.Errors == 0)
        EXPECT_EQ(Save(LLines), LCase.Bytes);
      else
        EXPECT_NE(Save(LLines), LCase.Bytes);
    }
}

// A save counts what its encoding cannot hold; the count can also be asked
// for before writing.
TEST(VellocLinesFidelityTest, CharactersTheEncodingCannotHoldAreCounted)
{
  TVellocLines LLines;
  // Two lines: the Cyrillic and CJK text, then an emoji, a space and é.
  LLines.SetText(GRussianAndChinese + QStringLiteral("\n") + QString::fromUtf16(u"\U0001F600 \u00E9"));
  const struct
  {
    TVellocEncoding* Encoding;
    int64_t Errors;
  } LCases[] = {
      {TVellocEncoding::GetEncoding(1251), 4}, // two CJK, the emoji, é
      {TVellocEncoding::GetEncoding(1252), 5},
      {TVellocEncoding::GetEncoding(932), 2}, // the emoji and é
      {TVellocEncoding::ASCII(), 6},
      {TVellocEncoding::UTF8WithoutBOM(), 0},
      {TVellocEncoding::BigEndianUnicode(), 0},
  };
  // The count asked for before writing, the count the save records and the number of '?' bytes
  // written must all agree. In ASCII that is 6: two Cyrillic, two CJK, the emoji and é; the emoji
  // counts once, not once per surrogate.
  for (const auto& LCase : LCases)
  {
    EXPECT_EQ(LLines.CountEncodingErrors(LCase.Encoding), LCase.Errors) << LCase.Encoding->EncodingName().toStdString();
    const QByteArray LBytes = Save(LLines, LCase.Encoding);
    EXPECT_EQ(LLines.EncodingErrors(), LCase.Errors) << LCase.Encoding->EncodingName().toStdString();
    EXPECT_EQ(LBytes.count('?'), LCase.Errors);
  }

  // The count agrees with what a save writes as "?" also for lone
  // surrogates, pairs that a line break or ASCII parts, and genuine SUBs.
  LLines.SetText(QString::fromUtf16(u"\U0001F600a\xD83D") + QChar(0xDE00) + QStringLiteral("\n") + QChar(0xDC00) +
                 QStringLiteral("\u00E9\u4E2D\x1A") + QChar(0xD800) + QStringLiteral("\n") + QChar(0xDE00) +
                 QStringLiteral("\u0416\u00FC\u20AC\uFF21"));
  // It appends F81A and a lone D83D to the second line.
  LLines.Put(1, LLines.Get(1) + QChar(0xF81A) + QChar(0xD83D));
  for (TVellocEncoding* LEncoding :
       {TVellocEncoding::UTF8WithoutBOM(), TVellocEncoding::UTF8(), TVellocEncoding::Unicode(),
        TVellocEncoding::ASCII(), TVellocEncoding::GetEncoding(1251), TVellocEncoding::GetEncoding(1252),
        TVellocEncoding::GetEncoding(932), TVellocEncoding::GetEncoding(54936), TVellocEncoding::GetEncoding(50225),
        TVellocEncoding::GetEncoding(65000)})
  {
    // A code page for which GetEncoding returns null is skipped.
    if (!LEncoding)
      continue;
    const int64_t LCount = LLines.CountEncodingErrors(LEncoding);
    (void)Save(LLines, LEncoding);
    // The count given beforehand must equal the count the save records.
    EXPECT_EQ(LCount, LLines.EncodingErrors()) << LEncoding->EncodingName().toStdString();
  }
  // The lone code units are DC00, the D800 at the end of the second line, the appended D83D and
  // the DE00 that opens the third line; the D83D DE00 on the first line is a pair and encodes.
  EXPECT_EQ(LLines.CountEncodingErrors(TVellocEncoding::UTF8WithoutBOM()), 4); // the lone surrogates
  EXPECT_EQ(LLines.CountEncodingErrors(TVellocEncoding::GetEncoding(1252)), 9);

  LLines.SetText(GRussianAndChinese);
  // Each CJK character becomes one '?', so two errors.
  EXPECT_EQ(Save(LLines, TVellocEncoding::GetEncoding(QStringLiteral("windows-1251"))), QByteArray("\xCF\xF0 ??"));
  EXPECT_EQ(LLines.EncodingErrors(), 2);
  // A genuine SUB is written as one byte and is no error anywhere.
  LLines.SetText(QStringLiteral("a\x1A"));
  // The SUB is a character 1251 can write as one byte, so it counts as no error.
  EXPECT_EQ(LLines.CountEncodingErrors(TVellocEncoding::GetEncoding(1251)), 0);
  EXPECT_EQ(Save(LLines), QByteArray("a\x1A"));
}

// A write that fails names its cause: ENOSPC from /dev/full, EFBIG from a
// file-size limit.
TEST(VellocLinesFidelityTest, AFailedWriteNamesItsCause)
{
  {
    QFile LFull(QStringLiteral("/dev/full"));
    // Unbuffered sends each write to the device at once, so /dev/full's ENOSPC reaches the call
    // that wrote and is not held back for a later flush.
    ASSERT_TRUE(LFull.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray LBytes(100000, 'x');
    EXPECT_EQ(LoadError([&] { WriteAllBytes(LFull, LBytes.constData(), LBytes.size()); }),
              QStringLiteral("No space left on device"));
  }
  {
    TVellocLines LLines;
    LLines.SetText(QString(5000, 'x'));
    QFile LFull(QStringLiteral("/dev/full"));
    ASSERT_TRUE(LFull.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // The store's stream save must raise the same message.
    EXPECT_EQ(LoadError([&] { LLines.SaveToStream(LFull); }), QStringLiteral("No space left on device"));
  }
  {
    TVelloc LEditor;
    LEditor.SetText(QString(5000, 'x'));
    QFile LFull(QStringLiteral("/dev/full"));
    ASSERT_TRUE(LFull.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // The editor's stream save must raise the same message.
    EXPECT_EQ(LoadError([&] { LEditor.SaveToStream(LFull, nullptr, true); }),
              QStringLiteral("No space left on device"));
  }

  QTemporaryDir LDir;
  const QString LName = LDir.filePath(QStringLiteral("doc.txt"));
  WriteAll(LName, "old text\n");
  TVellocLines LLines;
  LLines.SetText(QString(300, 'x'));
  TVelloc LEditor;
  LEditor.SetText(QString(300, 'y'));
  rlimit LOld;
  // The old limit is kept so that it can be restored after the two saves.
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &LOld), 0);
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG and no signal ends the process.
  const auto LOldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit LSmall = LOld;
  // 64 bytes is below the 300 characters each save tries to write.
  LSmall.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &LSmall), 0);
  const QString LStoreError = LoadError([&] { LLines.SaveToFile(LName, TVellocEncoding::UTF8WithoutBOM()); });
  const QString LEditorError = LoadError([&] { LEditor.SaveToFile(LName, TVellocEncoding::UTF8WithoutBOM()); });
  // The limit and the handler are restored right after the two saves, before anything else writes.
  setrlimit(RLIMIT_FSIZE, &LOld);
  std::signal(SIGXFSZ, LOldHandler);
  EXPECT_EQ(LStoreError, QStringLiteral("File too large"));
  EXPECT_EQ(LEditorError, QStringLiteral("File too large"));
  // Neither failed save may leave a partial file: the old content stays as it was.
  EXPECT_EQ(ReadAll(LName), QByteArray("old text\n"));
}

TEST(VellocLinesFidelityTest, SaveKeepsTheOwnerAndGroup)
{
  // Giving a file to other ids needs superuser rights, so the test skips without them.
  if (geteuid() != 0)
    GTEST_SKIP() << "only the superuser can give a file to another user";
  QTemporaryDir LDir;
  const QString LName = LDir.filePath(QStringLiteral("theirs.txt"));
  WriteAll(LName, "old");
  // The file belongs to ids other than the test's own, so a save that put its own ids on a file it
  // made would fail the checks below.
  ASSERT_EQ(chown(QFile::encodeName(LName).constData(), 65534, 65533), 0);
  TVellocLines LLines;
  LLines.SetText(QStringLiteral("new"));
  LLines.SaveToFile(LName);
  struct stat LStat
  {
  };
  ASSERT_EQ(stat(QFile::encodeName(LName).constData(), &LStat), 0);
  EXPECT_EQ(LStat.st_uid, 65534u);
  EXPECT_EQ(LStat.st_gid, 65533u);
  EXPECT_EQ(ReadAll(LName), QByteArray("new"));
}

// Trimming while saving shortens lines: the cached lengths must follow.
TEST(VellocLinesFidelityTest, TrimmingOnSaveRefreshesTheLongestLine)
{
  TVellocLines LLines;
  // The first line has 18 characters, "ab" and 16 spaces; the second is x followed by a tab.
  Load(LLines, QByteArray("ab                \r\nx\t"));
  EXPECT_EQ(LLines.GetLengthOfLongestLine(), 18);
  EXPECT_EQ(LLines.GetExpandedStringLength(1), 5);
  LLines.SetTrimTrailingSpaces(true);
  // The save trims the spaces and the tab and keeps the CRLF break; the cached lengths then drop
  // to 2 and 1.
  EXPECT_EQ(Save(LLines), QByteArray("ab\r\nx"));
  EXPECT_EQ(LLines.GetLengthOfLongestLine(), 2);
  EXPECT_EQ(LLines.GetExpandedStringLength(1), 1);
}

// Replacing the whole text with the text itself changes no byte of the file,
// in the store and in the control.
TEST(VellocLinesFidelityTest, SettingTheTextToItsOwnTextChangesNoByte)
{
  // A 1 MiB line with one tab far from its start.
  QByteArray LLongLine(1 << 20, 'x');
  LLongLine[1000] = '\t';
  const struct
  {
    const char* Name;
    QByteArray Bytes;
  } LCases[] = {
      {"NUL", QByteArray("a\x00"
                         "b\r\n\x00\x00",
                         7)},
      {"genuine SUB", QByteArray("a\x00"
                                 "b\x1A",
                                 4)},
      {"SUB and NUL on lines", QByteArray("\x1A\n\x00\n\x1A\x00\x1A", 7)},
      {"lone CR", QByteArray("a\rb\r")},
      {"mixed breaks", QByteArray("a\nb\r\nc\rd\n")},
      {"no final break", QByteArray("a\r\nb")},
      {"only a break", QByteArray("\n")},
      {"empty lines", QByteArray("\r\n\r\n\r\n")},
      {"surrogate pairs", QByteArray("\xF0\x9F\x98\x80 \xF0\x9F\x98\x81\n")},
      {"UTF-16 surrogate pairs", QByteArray("\xFF\xFE\x3D\xD8\x00\xDE\n\x00", 8)},
      {"1 MB line", LLongLine + "\n"},
  };
  for (const auto& LCase : LCases)
  {
    TVellocLines LLines;
    Load(LLines, LCase.Bytes);
    // Setting the text read from the store back into the store must not change a byte of what is
    // saved: NUL, SUB, lone CR, mixed breaks, a missing final break and surrogates all survive.
    const QString LText = LLines.GetTextStr();
    LLines.SetTextStr(LText);
    EXPECT_EQ(LLines.GetTextStr(), LText) << LCase.Name;
    EXPECT_EQ(Save(LLines), LCase.Bytes) << LCase.Name;

    TVelloc LEditor;
    QByteArray LBytes = LCase.Bytes;
    QBuffer LIn(&LBytes);
    LIn.open(QIODevice::ReadOnly);
    LEditor.LoadFromStream(LIn, nullptr);
    // The editor control, loaded from a stream, must keep the same bytes through the same
    // replacement.
    LEditor.SetText(LEditor.Text());
    EXPECT_EQ(LEditor.Text(), LText) << LCase.Name;
    QByteArray LSaved;
    QBuffer LOut(&LSaved);
    LOut.open(QIODevice::WriteOnly);
    // Saving with no encoding given keeps the encoding found on load.
    LEditor.SaveToStream(LOut, nullptr, false);
    EXPECT_EQ(LSaved, LCase.Bytes) << LCase.Name;
  }

  QTemporaryDir LDir;
  for (const char* LFile : {"breaks-mixed.txt", "all-bytes.bin", "ends-sub.txt", "nuls.txt", "utf16le.txt"})
  {
    const QString LOut = LDir.filePath(QString::fromLatin1(LFile));
    // The "text-roundtrip" probe must write each fixture back unchanged, binary bytes included.
    const TProbeResult LResult = RunProbe(
        {QStringLiteral("text-roundtrip"), FixturePath(QStringLiteral("editor-control/lines/") + LFile), LOut});
    EXPECT_EQ(LResult.ExitCode, 0) << LFile << LResult.Errors.toStdString();
    EXPECT_EQ(ReadAll(LOut), ReadFixture(QStringLiteral("editor-control/lines/") + LFile)) << LFile;
  }
}

// A first block of plain ASCII does not decide: the first byte above 127,
// wherever it comes, does.
TEST(VellocLinesFidelityTest, TheEncodingIsFoundPastTheFirstBlock)
{
  // A 17-byte line repeated 36141 times is 614397 bytes of ASCII, well past the default buffer.
  const QByteArray LAscii = QByteArray("plain ASCII line\n").repeated(600 * 1024 / 17);
  const struct
  {
    const char* Name;
    QByteArray Bytes;
    int32_t BufferSize;
    // The first byte above 127 decides the encoding. A lead byte that ends one 1024-byte block and
    // is completed in the next is still UTF-8. C3 followed by '(' is not UTF-8 and gives ANSI. A
    // file that is only ASCII gives UTF-8 without a mark.
    TVellocEncoding* Encoding;
  } LCases[] = {
      {"UTF-8 after 600 KB", LAscii + "caf\xC3\xA9\n", TVellocLines::CDefaultBufferSize, GetUTF8WithoutBOM()},
      {"Latin-1 after 600 KB", LAscii + "caf\xE9\n", TVellocLines::CDefaultBufferSize, TVellocEncoding::ANSI()},
      {"UTF-8 across two blocks", QByteArray(1023, 'a') + "\xC3\xA9", 1024, GetUTF8WithoutBOM()},
      {"UTF-8 cut by the first block", QByteArray(1022, 'a') + "\xE2\x82\xAC" + QByteArray(2000, 'b'), 1024,
       GetUTF8WithoutBOM()},
      {"UTF-8 in a later small block", QByteArray(5000, 'a') + "\xF0\x9F\x98\x80", 3, GetUTF8WithoutBOM()},
      {"broken UTF-8 later", QByteArray(5000, 'a') + "\xC3(", 1024, TVellocEncoding::ANSI()},
      {"all ASCII", QByteArray(5000, 'a'), 1024, GetUTF8WithoutBOM()},
      {"all ASCII in one block", QByteArray(500, 'a'), 1024, GetUTF8WithoutBOM()},
  };
  // Each case must decode with no error and save back the same bytes.
  for (const auto& LCase : LCases)
  {
    TVellocLines LLines;
    Load(LLines, LCase.Bytes, nullptr, LCase.BufferSize);
    EXPECT_EQ(LLines.Encoding(), LCase.Encoding) << LCase.Name;
    EXPECT_EQ(LLines.DecodingErrors(), 0) << LCase.Name;
    EXPECT_EQ(Save(LLines), LCase.Bytes) << LCase.Name;
  }
  TVellocLines LLines;
  // The é after 600 KB must come back decoded as UTF-8.
  Load(LLines, LAscii + "caf\xC3\xA9");
  EXPECT_EQ(LLines.Get(LLines.Count() - 1), QString::fromUtf16(u"caf\u00E9"));
}

// UTF-16 without a mark is told by its zero bytes and saved without a mark;
// zero bytes of other kinds of files do not make them UTF-16.
TEST(VellocLinesFidelityTest, UTF16WithoutAMarkIsFoundByItsZeroBytes)
{
  // Zero bytes alone do not mean UTF-16. Four-byte units, an odd length, a lone surrogate, small
  // numbers with zero high bytes and 4 bytes are all too little to tell, and the table gives UTF-8
  // or ANSI for them.
  const struct
  {
    const char* Name;
    QByteArray Bytes;
    TVellocEncoding* Encoding;
  } LCases[] = {
      {"utf16le.txt", ReadFixture(QStringLiteral("editor-control/lines/utf16le.txt")),
       TVellocEncoding::UnicodeWithoutBOM()},
      {"utf16be.txt", ReadFixture(QStringLiteral("editor-control/lines/utf16be.txt")),
       TVellocEncoding::BigEndianUnicodeWithoutBOM()},
      {"nuls.txt", ReadFixture(QStringLiteral("editor-control/lines/nuls.txt")), GetUTF8WithoutBOM()},
      {"all-bytes.bin", ReadFixture(QStringLiteral("editor-control/lines/all-bytes.bin")), TVellocEncoding::ANSI()},
      {"UTF-32", QByteArray("a\0\0\0b\0\0\0\n\0\0\0", 12), GetUTF8WithoutBOM()},
      {"odd length", QByteArray("a\0b\0c\0d\0e", 9), GetUTF8WithoutBOM()},
      {"lone surrogate",
       QByteArray("a\0b\0\x00\xDC"
                  "c\0d\0",
                  10),
       TVellocEncoding::ANSI()},
      {"little-endian numbers", QByteArray("\x01\0\x02\0\x03\0\x04\0", 8), GetUTF8WithoutBOM()},
      {"too short to tell", QByteArray("a\0b\x1A", 4), GetUTF8WithoutBOM()},
  };
  // Each file must be read in the expected encoding and saved back byte for byte, without a mark
  // that was never there.
  for (const auto& LCase : LCases)
  {
    TVellocLines LLines;
    Load(LLines, LCase.Bytes);
    EXPECT_EQ(LLines.Encoding(), LCase.Encoding) << LCase.Name;
    EXPECT_EQ(Save(LLines), LCase.Bytes) << LCase.Name;
  }

  // The unmarked UTF-16LE fixture has 5 lines, and its Cyrillic line and its emoji line must
  // decode.
  TVellocLines LLines;
  Load(LLines, ReadFixture(QStringLiteral("editor-control/lines/utf16le.txt")));
  EXPECT_EQ(LLines.Get(1), QString::fromUtf16(u"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440"));
  EXPECT_EQ(LLines.Get(3), QString::fromUtf16(u"\U0001F600 done"));
  EXPECT_EQ(LLines.Count(), 5);
}
