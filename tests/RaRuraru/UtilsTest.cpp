/*
 * Tests the general utility routines: digit-string and colour conversions, version comparison,
 * text and file-name clean-ups, path shortening, key state, file access checks, directory removal,
 * opening files through a replaceable process starter, icon indexes and writing a section of the
 * UTF-16 settings file. Error messages go through a TMessageDialogAnswerer, which records each
 * question so the tests can compare its text and type. Some tests run the separate probe program
 * from ProbePath(), so exit codes, standard streams and a change of user can be checked away from
 * the test process. Temporary folders hold the files and links the tests create, and TTempHome
 * holds the settings file.
 */
#include "FoundationTestSupport.h"
#include "ImageList.h"
#include "Keyboard.h"
#include "ProcessStarter.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Utils.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UtilsTest
{

namespace
{

// One call of a digit-string routine: its result and the message it showed.
struct TConversionCase
{
  // Names the routine RunConversion calls; an empty Message means no dialog is expected.
  const char* Routine;
  QString Input;
  QString Result;
  QString Message;
};

// Dispatches by name. An unknown name returns a text no case expects, so a misspelt routine in the
// table fails the comparison.
QString RunConversion(const TConversionCase& ACase)
{
  const QString LName = QString::fromLatin1(ACase.Routine);
  if (LName == u"HexToBin")
    return HexToBin(ACase.Input);
  if (LName == u"BinToHex")
    return BinToHex(ACase.Input);
  if (LName == u"BinToInt")
    return QString::number(BinToInt(ACase.Input));
  return QStringLiteral("unknown routine");
}

class Conversion : public testing::TestWithParam<TConversionCase>
{
};

TEST_P(Conversion, GivesTheDigitsOrShowsTheError)
{
  const TConversionCase& LCase = GetParam();
  // Created before the call, so any dialog the routine shows is recorded rather than shown.
  TMessageDialogAnswerer LAnswerer;
  EXPECT_EQ(RunConversion(LCase), LCase.Result);
  if (LCase.Message.isEmpty())
    EXPECT_TRUE(LAnswerer.Questions().isEmpty());
  else
  {
    ASSERT_EQ(LAnswerer.Questions().size(), 1);
    EXPECT_EQ(LAnswerer.Questions().first().Message, LCase.Message);
    EXPECT_EQ(LAnswerer.Questions().first().DialogType, TMsgDlgType::mtError);
  }
}

const QString CNotHex = QStringLiteral("This is not hexadecimal number.");
const QString CNotBinary = QStringLiteral("This is not binary number");

// Leading zeros go: "00" gives "0". BinToHex takes four binary digits per hex digit from the right
// and keeps a leading zero in a group, so "00001111" gives "0F" and the nine digits "111110000"
// give "1F0". For BinToInt only the 32-digit limit counts, not leading zeros, and 40 ones give 0
// along with the message.
INSTANTIATE_TEST_SUITE_P(
    Table, Conversion,
    testing::Values(TConversionCase{"HexToBin", "0F", "1111", ""}, TConversionCase{"HexToBin", "00", "0", ""},
                    TConversionCase{"HexToBin", "a5", "10100101", ""}, TConversionCase{"HexToBin", "", "", ""},
                    TConversionCase{"HexToBin", "1G", "", CNotHex}, TConversionCase{"BinToHex", "101", "5", ""},
                    TConversionCase{"BinToHex", "00001111", "0F", ""},
                    TConversionCase{"BinToHex", "111110000", "1F0", ""},
                    TConversionCase{"BinToHex", "1 0", "", CNotBinary}, TConversionCase{"BinToInt", "000101", "5", ""},
                    // 32 significant digits still fit; the sign bit is no sign here.
                    TConversionCase{"BinToInt", QString(32, u'1'), "4294967295", ""},
                    TConversionCase{"BinToInt", QString(8, u'0') + QString(32, u'1'), "4294967295", ""},
                    TConversionCase{"BinToInt", QString(40, u'1'), "0",
                                    "This binary number has more than 32 digits."}));

TEST(Utils, IntToBinKeepsExactlyTheDigitsAsked)
{
  // Only the lowest digits asked for are kept: 300 is 100101100 in binary, and eight digits give
  // "00101100". A negative value gives zeros, INT32_MAX in 40 digits is padded with nine zeros,
  // and zero digits give an empty text.
  EXPECT_EQ(IntToBin(5, 8), QStringLiteral("00000101"));
  EXPECT_EQ(IntToBin(300, 8), QStringLiteral("00101100"));
  EXPECT_EQ(IntToBin(-7, 4), QStringLiteral("0000"));
  EXPECT_EQ(IntToBin(INT32_MAX, 40), QString(9, u'0') + QString(31, u'1'));
  EXPECT_EQ(IntToBin(3, 0), QString());
}

TEST(Utils, ColourAndVersionTexts)
{
  // Red lands in the low byte: "#102030" gives 0x00302010.
  EXPECT_EQ(HexColorToColor(QStringLiteral("#FF0000")), TColor(0x000000FF));
  EXPECT_EQ(HexColorToColor(QStringLiteral("#102030")), TColor(0x00302010));
  // The first character is not examined; anything but seven characters is none.
  EXPECT_EQ(HexColorToColor(QStringLiteral("x00ff00")), TColor(0x0000FF00));
  EXPECT_EQ(HexColorToColor(QStringLiteral("FF0000")), clNone);
  EXPECT_EQ(HexColorToColor(QStringLiteral("#GG0000")), clNone);

  EXPECT_TRUE(IsDarkColor(clBlack));
  EXPECT_TRUE(IsDarkColor(0x00303030));
  EXPECT_FALSE(IsDarkColor(clWhite));
  // Green weighs most: the same level is light in green and dark in blue.
  EXPECT_FALSE(IsDarkColor(RGB(0, 160, 0)));
  EXPECT_TRUE(IsDarkColor(RGB(0, 0, 255)));

  struct TVersions
  {
    const char* First;
    const char* Second;
    int Result;
  };
  // 1 means the second version is newer. Parts compare as numbers (2 < 10); an extra part counts
  // even when it is 0; "1.x" against "1.0" shows that a part that is not a number ranks below 0.
  for (const TVersions& LCase : {TVersions{"1.2", "1.10", 1}, TVersions{"1.2", "1.2.0", 1}, TVersions{"2.0", "2.0", 0},
                                 TVersions{"3.0.1", "3.0", -1}, TVersions{"1.x", "1.0", 1}, TVersions{"", "", 0}})
    EXPECT_EQ(CompareVersions(QString::fromLatin1(LCase.First), QString::fromLatin1(LCase.Second)), LCase.Result)
        << LCase.First << " " << LCase.Second;
}

TEST(Utils, TextCleanUps)
{
  // With false no blank survives and the colon becomes "_"; with true blanks are kept. The nine
  // forbidden characters give only five underscores, so the output is not one underscore per
  // character.
  EXPECT_EQ(MakeValidFileName(QStringLiteral("a:  b"), false), QStringLiteral("a__b"));
  EXPECT_EQ(MakeValidFileName(QStringLiteral("a: b  c"), true), QStringLiteral("a_ b  c"));
  EXPECT_EQ(MakeValidFileName(QStringLiteral("\"*/:<>?\\|"), true), QStringLiteral("_____"));
  // Every ampersand goes, both in "&&" and at the ends, leaving the two blanks around it.
  EXPECT_EQ(RemoveAmpersands(QStringLiteral("&File && more&")), QStringLiteral("File  more"));

  // The extension is matched without regard to case. The filter is split at ";" without trimming,
  // so " *.ini" matches nothing, and ".in" must match a whole pattern, not its start.
  EXPECT_TRUE(IsExtInFilter(QStringLiteral(".TXT"), QStringLiteral("*.txt;*.ini")));
  EXPECT_TRUE(IsExtInFilter(QStringLiteral(".ini"), QStringLiteral("*.txt;*.ini")));
  EXPECT_FALSE(IsExtInFilter(QStringLiteral(".ini"), QStringLiteral("*.txt; *.ini")));
  EXPECT_FALSE(IsExtInFilter(QStringLiteral(".in"), QStringLiteral("*.ini")));

  EXPECT_TRUE(IntegerInArray(3, {1, 2, 3}));
  EXPECT_FALSE(IntegerInArray(4, {1, 2, 3}));
  int32_t LCounter = 7;
  EXPECT_EQ(PostInc(LCounter), 7);
  EXPECT_EQ(LCounter, 8);
}

TEST(Utils, PathEllipsisDropsMiddleFoldersUntilItFits)
{
  // A fixed font and pixel size keep the widths the same on every run.
  QFont LFont(QStringLiteral("DejaVu Sans"));
  LFont.setPixelSize(12);
  const QFontMetrics LMetrics(LFont);
  const QString LPath = QStringLiteral("/home/user/projects/deep/folder/report.txt");
  EXPECT_EQ(GetPathEllipsis(LPath, LFont, 0, LMetrics.horizontalAdvance(LPath) + 5), LPath);

  // One pixel beyond the shortened text, so "/home/user/.../report.txt" fits and no further folder
  // has to go. The width available is the fourth argument minus the third, as 10 and 10 + LWidth
  // show.
  const int LWidth = LMetrics.horizontalAdvance(QStringLiteral("/home/user/.../report.txt")) + 1;
  const QString LShort = GetPathEllipsis(LPath, LFont, 10, 10 + LWidth);
  EXPECT_EQ(LShort, QStringLiteral("/home/user/.../report.txt"));
  // However narrow, the result fits and ends in the file name's start.
  const QString LNarrow = GetPathEllipsis(LPath, LFont, 0, 40);
  EXPECT_LE(LMetrics.horizontalAdvance(LNarrow), 40);
  EXPECT_TRUE(LNarrow.startsWith(QStringLiteral("...")));
}

TEST(Utils, KeyStateFollowsTheKeyEventsOfOurWindows)
{
  QLineEdit LEdit;
  LEdit.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LEdit));
  // Derived from vkF1 on the assumption that the codes for F2 and F1 are adjacent.
  constexpr uint16_t vkF2 = vkF1 + 1;
  EXPECT_FALSE(IsKeyDown(vkF2));
  // Key events sent to one of the program's windows change what IsKeyDown reports; the F1 check
  // shows that only the pressed key is marked.
  QTest::keyPress(&LEdit, Qt::Key_F2);
  EXPECT_TRUE(IsKeyDown(vkF2));
  EXPECT_FALSE(IsKeyDown(vkF1));
  QTest::keyRelease(&LEdit, Qt::Key_F2);
  EXPECT_FALSE(IsKeyDown(vkF2));
  QTest::keyPress(&LEdit, Qt::Key_A);
  EXPECT_TRUE(IsKeyDown(vkA));
  QTest::keyRelease(&LEdit, Qt::Key_A);
}

// True only when the whole content was written.
bool WriteFile(const QString& APath, const QByteArray& AContent = "x")
{
  QFile LFile(APath);
  return LFile.open(QIODevice::WriteOnly) && LFile.write(AContent) == AContent.size();
}

struct TProbeUtilCase
{
  QStringList Arguments;
  int ExitCode;
  QString Out;
  QString Error;
};

TEST(Utils, ProbeRunsTheTextRoutines)
{
  // Exit code 0 prints the result; 1 prints an empty or zero result and the message on standard
  // error; 2 is an unknown routine. A TColor prints as "$" and eight hex digits.
  for (const TProbeUtilCase& LCase :
       {TProbeUtilCase{{"HexToBin", "0F"}, 0, "1111\n", ""},
        TProbeUtilCase{{"HexToBin", "1G"}, 1, "\n", "This is not hexadecimal number.\n"},
        TProbeUtilCase{{"BinToInt", QString(40, u'1')}, 1, "0\n", "This binary number has more than 32 digits.\n"},
        TProbeUtilCase{{"HexColorToColor", "#FF0000"}, 0, "$000000FF\n", ""},
        TProbeUtilCase{{"MakeValidFileName", "a:  b", "false"}, 0, "a__b\n", ""},
        TProbeUtilCase{{"IsExtInFilter", ".ini", "*.txt; *.ini"}, 0, "false\n", ""},
        TProbeUtilCase{{"NoSuchRoutine"}, 2, "", ""}})
  {
    // A runtime folder of our own (mode 0700), so Qt writes no warning of its own.
    const QTemporaryDir LRuntime;
    QProcess LProbe;
    QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
    // Each run gets its own runtime folder in the child's environment; the parent's stays
    // untouched.
    LEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), LRuntime.path());
    LProbe.setProcessEnvironment(LEnvironment);
    LProbe.start(ProbePath(), QStringList{QStringLiteral("util")} + LCase.Arguments);
    ASSERT_TRUE(LProbe.waitForFinished(60000));
    EXPECT_EQ(LProbe.exitCode(), LCase.ExitCode) << LCase.Arguments.join(u' ').toStdString();
    EXPECT_EQ(QString::fromUtf8(LProbe.readAllStandardOutput()), LCase.Out);
    const QString LError = QString::fromUtf8(LProbe.readAllStandardError());
    // For an unknown routine standard error is not compared.
    if (LCase.ExitCode != 2)
    {
      EXPECT_EQ(LError, LCase.Error);
    }
  }
}

TEST(Utils, FileAccessByMask)
{
  QTemporaryDir LDir;
  const QString LPlain = LDir.filePath(QStringLiteral("plain.txt"));
  const QString LScript = LDir.filePath(QStringLiteral("run.sh"));
  ASSERT_TRUE(WriteFile(LPlain));
  ASSERT_TRUE(WriteFile(LScript));
  ASSERT_EQ(::chmod(QFile::encodeName(LPlain).constData(), 0644), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(LScript).constData(), 0755), 0);

  // With mode 0644 the owner may read and write, a folder counts as readable, and a missing path
  // or an empty name gives false.
  EXPECT_TRUE(CheckFileAccess(FILE_GENERIC_READ, LPlain));
  EXPECT_TRUE(CheckFileAccess(GENERIC_READ | GENERIC_WRITE, LPlain));
  EXPECT_TRUE(CheckFileAccess(FILE_GENERIC_READ, LDir.path()));
  EXPECT_TRUE(CheckFileAccess(FILE_GENERIC_EXECUTE, LScript));
  // No execute bit stops even the superuser.
  EXPECT_FALSE(CheckFileAccess(FILE_GENERIC_EXECUTE, LPlain));
  EXPECT_FALSE(CheckFileAccess(GENERIC_EXECUTE, LPlain));
  EXPECT_FALSE(CheckFileAccess(FILE_GENERIC_READ, LDir.filePath(QStringLiteral("missing"))));
  EXPECT_FALSE(CheckFileAccess(FILE_GENERIC_READ, QString()));
  // Only for an ordinary user: the superuser may write a 0400 file anyway.
  if (::geteuid() != 0)
  {
    ASSERT_EQ(::chmod(QFile::encodeName(LPlain).constData(), 0400), 0);
    EXPECT_TRUE(CheckFileAccess(FILE_GENERIC_READ, LPlain));
    EXPECT_FALSE(CheckFileAccess(FILE_GENERIC_WRITE, LPlain));
  }
}

TEST(Utils, RemoveDirectoryTreeUnlinksLinksAndSparesTheirTargets)
{
  QTemporaryDir LDir;
  const QString LOutside = LDir.filePath(QStringLiteral("outside"));
  ASSERT_TRUE(QDir().mkpath(LOutside + QStringLiteral("/inner")));
  ASSERT_TRUE(WriteFile(LOutside + QStringLiteral("/keep.txt")));
  ASSERT_TRUE(WriteFile(LOutside + QStringLiteral("/inner/keep2.txt")));
  const QString LOutsideFile = LDir.filePath(QStringLiteral("single.txt"));
  ASSERT_TRUE(WriteFile(LOutsideFile));

  const QString LTree = LDir.filePath(QStringLiteral("tree"));
  ASSERT_TRUE(QDir().mkpath(LTree + QStringLiteral("/a/b")));
  ASSERT_TRUE(WriteFile(LTree + QStringLiteral("/top.txt")));
  ASSERT_TRUE(WriteFile(LTree + QStringLiteral("/a/b/deep.txt")));
  ASSERT_TRUE(WriteFile(LTree + QStringLiteral("/.hidden")));
  // A link to a folder, a link to a file and a dangling link; the tree must lose them without
  // following the first two into their targets.
  ASSERT_TRUE(QFile::link(LOutside, LTree + QStringLiteral("/a/folder-link")));
  ASSERT_TRUE(QFile::link(LOutsideFile, LTree + QStringLiteral("/file-link")));
  ASSERT_TRUE(QFile::link(LDir.filePath(QStringLiteral("nowhere")), LTree + QStringLiteral("/dangling")));

  // A trailing slash on the folder is accepted.
  EXPECT_TRUE(RemoveDirectoryTree(LTree + u'/'));
  EXPECT_FALSE(QFileInfo::exists(LTree));
  EXPECT_TRUE(QFileInfo::exists(LOutside + QStringLiteral("/keep.txt")));
  EXPECT_TRUE(QFileInfo::exists(LOutside + QStringLiteral("/inner/keep2.txt")));
  EXPECT_TRUE(QFileInfo::exists(LOutsideFile));

  // A link handed over as the folder goes itself; its target stays whole.
  const QString LLink = LDir.filePath(QStringLiteral("link-to-outside"));
  ASSERT_TRUE(QFile::link(LOutside, LLink));
  EXPECT_TRUE(RemoveDirectoryTree(LLink));
  EXPECT_FALSE(QFileInfo(LLink).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(LOutside + QStringLiteral("/keep.txt")));

  // A missing path, a plain file (which stays) and an empty name all give false.
  EXPECT_FALSE(RemoveDirectoryTree(LDir.filePath(QStringLiteral("missing"))));
  EXPECT_FALSE(RemoveDirectoryTree(LOutsideFile));
  EXPECT_TRUE(QFileInfo::exists(LOutsideFile));
  EXPECT_FALSE(RemoveDirectoryTree(QString()));
}

// The probe as an unprivileged user: as the superuser every folder is writable.
TEST(Utils, RemoveDirectoryTreeStopsAtAFolderItMayNotWrite)
{
  QTemporaryDir LDir;
  // 0755 so the unprivileged user can still reach the tree beneath the temporary folder.
  ASSERT_EQ(::chmod(QFile::encodeName(LDir.path()).constData(), 0755), 0);
  const QString LTree = LDir.filePath(QStringLiteral("tree"));
  ASSERT_TRUE(QDir().mkpath(LTree + QStringLiteral("/locked")));
  ASSERT_TRUE(WriteFile(LTree + QStringLiteral("/locked/stays.txt")));
  ASSERT_TRUE(WriteFile(LTree + QStringLiteral("/other.txt")));
  // As the superuser the tree is handed to the user and group CNobody, and the probe drops to
  // them, so it owns the tree yet still cannot write into "locked".
  const bool LRoot = ::geteuid() == 0;
  constexpr uid_t CNobody = 65534;
  if (LRoot)
  {
    for (const QString& LPath : {LTree, LTree + QStringLiteral("/locked"), LTree + QStringLiteral("/locked/stays.txt"),
                                 LTree + QStringLiteral("/other.txt")})
      ASSERT_EQ(::chown(QFile::encodeName(LPath).constData(), CNobody, CNobody), 0);
  }
  // Without write permission on "locked" its file cannot go, so "locked" and the tree stay; the
  // last line gives back 0755 so the temporary folder can be deleted.
  ASSERT_EQ(::chmod(QFile::encodeName(LTree + QStringLiteral("/locked")).constData(), 0555), 0);

  QProcess LProbe;
  if (LRoot)
    LProbe.setChildProcessModifier(
        []
        {
          // Runs in the child before the probe starts; the group goes first because after setuid
          // the child may no longer change it. Exit 99 keeps a failed drop apart from the expected
          // 1.
          if (::setgid(CNobody) != 0 || ::setuid(CNobody) != 0)
            ::_exit(99);
        });
  LProbe.start(ProbePath(), {QStringLiteral("remove-tree"), LTree});
  ASSERT_TRUE(LProbe.waitForFinished(60000));
  // 1 is the probe's exit code for a tree that could not be removed entirely.
  EXPECT_EQ(LProbe.exitCode(), 1) << LProbe.readAllStandardError().toStdString();
  EXPECT_TRUE(QFileInfo::exists(LTree + QStringLiteral("/locked/stays.txt")));
  EXPECT_TRUE(QFileInfo(LTree).isDir());
  ::chmod(QFile::encodeName(LTree + QStringLiteral("/locked")).constData(), 0755);
}

TEST(Utils, OpenWithShellHandsTheNameOverAsOneArgument)
{
  QStringList LCalls;
  // Records the program and arguments instead of starting anything; the previous starter is put
  // back before the check.
  const TProcessStarter LPrevious = SetProcessStarter(
      [&LCalls](const QString& AProgram, const QStringList& AArguments, const QString&)
      {
        LCalls << AProgram + u'|' + AArguments.join(u'|');
        return true;
      });
  EXPECT_TRUE(OpenWithShell(QStringLiteral("/tmp/my file.txt")));
  EXPECT_TRUE(OpenWithShell(QStringLiteral("https://example.org/a?b=1&c=2"), QStringLiteral("firefox")));
  EXPECT_TRUE(OpenWithShell(QStringLiteral("-rf.txt"), QStringLiteral("viewer")));
  EXPECT_FALSE(OpenWithShell(QString()));
  SetProcessStarter(LPrevious);
  // Without a program xdg-open is used; the URL stays one argument with "&" intact; a name
  // starting with "-" gets "./" so the program cannot take it for an option; the empty name starts
  // nothing and gives false.
  EXPECT_EQ(LCalls,
            QStringList({QStringLiteral("xdg-open|/tmp/my file.txt"),
                         QStringLiteral("firefox|https://example.org/a?b=1&c=2"), QStringLiteral("viewer|./-rf.txt")}));
}

TEST(Utils, OpenWithShellStartsNoShell)
{
  QTemporaryDir LDir;
  const QString LRecorder = LDir.filePath(QStringLiteral("recorder.sh"));
  const QString LRecord = LDir.filePath(QStringLiteral("record.txt"));
  // The recorder writes its argument count and first argument to a temporary file and renames it,
  // so record.txt only ever appears complete.
  ASSERT_TRUE(WriteFile(LRecorder, QStringLiteral("#!/bin/sh\ncd \"$(dirname \"$0\")\"\nprintf '%s\\n' \"$#\" "
                                                  "\"$1\" > record.tmp && mv record.tmp record.txt\n")
                                       .toUtf8()));
  ASSERT_EQ(::chmod(QFile::encodeName(LRecorder).constData(), 0755), 0);
  // A name with quotes and a semicolon, which a shell would split into a second command.
  const QString LDocument = LDir.filePath(QStringLiteral("x\"; touch pwned; \".txt"));
  const QString LOldCurrent = QDir::currentPath();
  // The current folder is the temporary one, so a command run through a shell would leave its file
  // there; it is restored before any assertion can leave the test early.
  QDir::setCurrent(LDir.path());
  const bool LStarted = OpenWithShell(LDocument, LRecorder);
  QDir::setCurrent(LOldCurrent);
  ASSERT_TRUE(LStarted);
  ASSERT_TRUE(SpinUntil([&] { return QFileInfo::exists(LRecord); }));
  QFile LFile(LRecord);
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  // One argument, the whole name, and no file from the embedded command.
  EXPECT_EQ(QString::fromUtf8(LFile.readAll()), QStringLiteral("1\n") + LDocument + u'\n');
  EXPECT_FALSE(QFileInfo::exists(LDir.filePath(QStringLiteral("pwned"))));
}

TEST(Utils, IconIndexesShareOneListPerKind)
{
  // The same extension gives the same index whether or not the path exists.
  const int32_t LText = GetSysImageIndex(QStringLiteral("notes.txt"));
  ASSERT_GE(LText, 0);
  EXPECT_EQ(GetSysImageIndex(QStringLiteral("/nowhere/other.txt")), LText);
  // A folder named by its attribute and a real folder share one index; a missing file without
  // SHGFI_USEFILEATTRIBUTES gives -1, as does an empty name and a folder without an overlay.
  const int32_t LFolder = GetIconIndex(QStringLiteral("x"), FILE_ATTRIBUTE_DIRECTORY, SHGFI_USEFILEATTRIBUTES);
  ASSERT_GE(LFolder, 0);
  EXPECT_NE(LFolder, LText);
  QTemporaryDir LDir;
  EXPECT_EQ(GetIconIndex(LDir.path(), 0, 0), LFolder);
  EXPECT_EQ(GetIconIndex(LDir.filePath(QStringLiteral("missing.txt")), FILE_ATTRIBUTE_NORMAL, 0), -1);
  EXPECT_EQ(GetSysImageIndex(QString()), -1);
  EXPECT_LT(std::max(LText, LFolder), SystemImageList().Count());
  EXPECT_EQ(GetOverlayIconIndex(LDir.path(), 0, 0), -1);
}

TEST(Utils, WriteUniIniStringsReplacesTheSectionInUtf16)
{
  TTempHome LHome;
  // AppParams is global: it is saved here and restored after the UseIni change below.
  const TAppParams LOld = AppParams;
  ReadAppParams({});
  const QString LFile = GetAppFilename(TAppFileType::aftUniIni);
  {
    TIniFile LIni(LFile, QStringConverter::Utf16LE);
    LIni.WriteString(QStringLiteral("TextToFindItems"), QStringLiteral("7"), QStringLiteral("old"));
    LIni.WriteString(QStringLiteral("Other"), QStringLiteral("0"), QStringLiteral("stays"));
    LIni.UpdateFile();
  }
  WriteUniIniStrings(QStringLiteral("TextToFindItems"), {QStringLiteral("ä one"), QStringLiteral("two=2")});
  QFile LRaw(LFile);
  ASSERT_TRUE(LRaw.open(QIODevice::ReadOnly));
  // The UTF-16 little-endian byte order mark.
  EXPECT_TRUE(LRaw.readAll().startsWith("\xFF\xFE"));
  TIniFile LIni(LFile, QStringConverter::Utf16LE);
  QStringList LValues;
  LIni.ReadSectionValues(QStringLiteral("TextToFindItems"), LValues);
  // The section is replaced, not merged: the old key "7" is gone, the keys count from 0, an "="
  // inside a value is kept, and the section "Other" stays as it was.
  EXPECT_EQ(LValues, QStringList({QStringLiteral("0=ä one"), QStringLiteral("1=two=2")}));
  EXPECT_EQ(LIni.ReadString(QStringLiteral("Other"), QStringLiteral("0"), QString()), QStringLiteral("stays"));

  // Without the settings file nothing is written.
  AppParams.UseIni = false;
  // Restored at once, so a failure below leaves no other test with UseIni off.
  WriteUniIniStrings(QStringLiteral("TextToFindItems"), {QStringLiteral("new")});
  AppParams = LOld;
  TIniFile LAgain(LFile, QStringConverter::Utf16LE);
  EXPECT_EQ(LAgain.ReadString(QStringLiteral("TextToFindItems"), QStringLiteral("0"), QString()),
            QStringLiteral("ä one"));
}

} // namespace

} // namespace UtilsTest
