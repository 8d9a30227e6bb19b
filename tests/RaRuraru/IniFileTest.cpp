/*
 * Checks TIniFile, a line-based settings store that loads a file on first use, answers typed reads
 * and writes from its lines, and writes the whole file back when flushed, released or destroyed
 * while modified. Rewrites use CR LF breaks and start with the encoding's byte order mark. Each
 * test writes its input into a fresh temporary folder through the fixture's Write helper, drives
 * the store, then compares the raw bytes read back with Read. Tests that check the disk scope the
 * store in braces so its destructor has written before the bytes are compared. Error paths are
 * observed through TErrorCollector and TMessageDialogAnswerer.
 */
#include "FoundationTestSupport.h"
#include "RaRuraru.IniFile.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The UTF-8 byte order mark; every file the store rewrites in its default encoding starts with it,
// even when the input had none.
const QByteArray KBom("\xEF\xBB\xBF");

class IniFileTest : public ::testing::Test
{
protected:
  // Creates or truncates AName in the temporary folder with exactly the given bytes and returns
  // the full path; the QFile closes at the end of the scope, so the bytes are on disk before the
  // path is used.
  QString Write(const QString& AName, const QByteArray& ABytes)
  {
    const QString LPath = FDir.filePath(AName);
    QFile LFile(LPath);
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(ABytes);
    return LPath;
  }
  // Whole file as raw bytes, or an empty array when it cannot be opened.
  static QByteArray Read(const QString& APath)
  {
    QFile LFile(APath);
    return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
  }
  // Copies the shared hand-edited fixture into the temporary folder, so each test may change its
  // own copy freely.
  QString Fixture()
  {
    return Write(QStringLiteral("hand-edited.ini"), ReadFixture(QStringLiteral("RaRuraru/hand-edited.ini")));
  }

  // Removed with its contents when the fixture is destroyed, so every test starts in an empty
  // folder.
  QTemporaryDir FDir;
};

TEST_F(IniFileTest, HandEditedFileReadsByTheLineRules)
{
  TIniFile LIni(Fixture());
  // Twelve lines, as the rewrite in the next test shows them: the comment, [General], Key, Other,
  // the empty line, the rejected [Options] line, Layout, Indented, and two [Dup] headers with one
  // A line each.
  EXPECT_EQ(LIni.Count(), 12);
  // The name is trimmed at the '=' but the value keeps the blank that followed it.
  EXPECT_EQ(LIni.ReadString("General", "Key", "-"), " Value");
  EXPECT_EQ(LIni.ReadString("General", "Other", "-"), "1");
  // "[Options] " has a blank after the bracket: no header, so its keys belong to General.
  EXPECT_FALSE(LIni.SectionExists("Options"));
  EXPECT_EQ(LIni.ReadString("General", "Layout", "-"), "1");
  EXPECT_EQ(LIni.ReadString("General", "Indented", "-"), " yes");
  // Section and key names match without regard to case by default.
  EXPECT_EQ(LIni.ReadString("general", "KEY", "-"), " Value");
  // The later of two equal headers is the one found; the last line had no break.
  EXPECT_EQ(LIni.ReadString("Dup", "A", "-"), "second");
  EXPECT_EQ(LIni.ReadString("Dup", "Missing", "-"), "-");
  EXPECT_EQ(LIni.ReadString("Nowhere", "A", "-"), "-");
  QStringList LSections;
  LIni.ReadSections(LSections);
  // A duplicated header is listed each time it occurs, in file order.
  EXPECT_EQ(LSections, QStringList({"General", "Dup", "Dup"}));
  QStringList LNames;
  LIni.ReadSection("General", LNames);
  // Layout and Indented sit under the rejected header line, so they count as General's keys: four
  // in all.
  EXPECT_EQ(LNames, QStringList({"Key", "Other", "Layout", "Indented"}));
  EXPECT_EQ(LIni.SectionItemCount("General"), 4);
  EXPECT_EQ(LIni.SectionItemCount("Nowhere"), 0);
}

TEST_F(IniFileTest, OneWriteRewritesWithCrLfAndKeepsUntouchedLines)
{
  const QString LPath = Fixture();
  {
    TIniFile LIni(LPath);
    // Options has no real header, so a new section is appended after an empty line; lines the
    // lookup never parsed, such as "Key = Value", keep their text, and the last line gains its
    // missing break.
    LIni.WriteString("Options", "Layout", "2");
  }
  EXPECT_EQ(Read(LPath), KBom + "; settings written by hand\r\n[General]\r\nKey = Value\r\nOther=1\r\n\r\n"
                                "[Options] \r\nLayout=1\r\nIndented = yes\r\n[Dup]\r\nA=first\r\n[Dup]\r\n"
                                "A=second\r\n\r\n[Options]\r\nLayout=2\r\n");
  TIniFile LAgain(LPath);
  EXPECT_EQ(LAgain.ReadString("Options", "Layout", "-"), "2");
}

TEST_F(IniFileTest, LinesALookupPassedOverAreWrittenAsNameEqualsValue)
{
  const QString LPath = Fixture();
  {
    TIniFile LIni(LPath);
    // Other already exists, so its line is replaced where it stands and no section is appended.
    LIni.WriteString("General", "Other", "2");
  }
  // "Key = Value" was parsed on the way to Other; the lines after it were not.
  EXPECT_EQ(Read(LPath), KBom + "; settings written by hand\r\n[General]\r\nKey= Value\r\nOther=2\r\n\r\n"
                                "[Options] \r\nLayout=1\r\nIndented = yes\r\n[Dup]\r\nA=first\r\n[Dup]\r\n"
                                "A=second\r\n");
}

TEST_F(IniFileTest, ReadingAndWritingAnEqualValueLeaveTheFileAlone)
{
  const QString LPath = Fixture();
  // Moves the modification time into the past, so that any rewrite would change it.
  const QDateTime LOld = SetOldModificationTime(LPath);
  ASSERT_TRUE(LOld.isValid());
  const QByteArray LBytes = Read(LPath);
  {
    TIniFile LIni(LPath);
    LIni.ReadString("General", "Key", "");
    QStringList LValues;
    LIni.ReadSectionValues("Dup", LValues);
    // Both writes repeat values already in the file, so Modified stays false and UpdateFile has
    // nothing to write, even though the reads parsed lines.
    LIni.WriteString("General", "Other", "1");
    LIni.WriteString("Dup", "A", "second");
    EXPECT_FALSE(LIni.Modified());
    LIni.UpdateFile();
  }
  EXPECT_EQ(Read(LPath), LBytes);
  EXPECT_EQ(QFileInfo(LPath).lastModified(), LOld);
}

TEST_F(IniFileTest, NewKeyGoesAfterTheLastKeyLineOfItsSection)
{
  const QString LPath = Write("keys.ini", "[A]\r\nx=1\r\n\r\n\r\n[B]\r\ny=2\r\n");
  {
    TIniFile LIni(LPath);
    // The name is trimmed to z, and the new line goes straight after x=1, ahead of the two empty
    // lines that close A's block.
    LIni.WriteString("A", " z ", "3");
    LIni.WriteString("B", "w", "4");
  }
  EXPECT_EQ(Read(LPath), KBom + "[A]\r\nx=1\r\nz=3\r\n\r\n\r\n[B]\r\ny=2\r\nw=4\r\n");
}

TEST_F(IniFileTest, LfPairIsOneBreakAndBlankOnlyLineIsEmpty)
{
  TIniFile LIni(Write("breaks.ini", "a=1\n\nb=2\r\r   \t\r\nc=3"));
  // a=1 | b=2 | (blank line of blanks) | c=3
  EXPECT_EQ(LIni.Count(), 4);
  // c=3 comes before any header, so an empty section name does not find it.
  EXPECT_EQ(LIni.ReadString("", "c", "-"), "-");
  EXPECT_TRUE(LIni.AppendSection("S"));
  LIni.WriteString("S", "k", "v");
  // 4 lines plus the empty separator, [S] and k=v make 7.
  EXPECT_EQ(LIni.Count(), 7);
}

TEST_F(IniFileTest, EmptyValueInANewSectionDoesNotMarkModified)
{
  const QString LPath = Write("empty.ini", "[A]\r\nx=1\r\n");
  const QByteArray LBefore = Read(LPath);
  {
    TIniFile LIni(LPath);
    // The empty value creates the section and key in memory but is not counted as a change, so the
    // destructor leaves the file as it was.
    LIni.WriteString("New", "Key", "");
    EXPECT_FALSE(LIni.Modified());
    EXPECT_TRUE(LIni.SectionExists("New"));
    EXPECT_TRUE(LIni.ValueExist("New", "Key"));
  }
  EXPECT_EQ(Read(LPath), LBefore);
  {
    TIniFile LIni(LPath);
    LIni.WriteString("New", "Key", "");
    // With the second argument true, the buffers are written although Modified is false.
    LIni.FlushBuffers(false, true);
  }
  // A new section is preceded by one empty line.
  EXPECT_EQ(Read(LPath), KBom + "[A]\r\nx=1\r\n\r\n[New]\r\nKey=\r\n");
}

TEST_F(IniFileTest, EmptyKeyErasesTheSectionOrFlushes)
{
  const QString LPath = Write("erase.ini", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n[C]\r\nz=3\r\n");
  TIniFile LIni(LPath);
  // An empty key with a non-empty value leaves the section in place.
  LIni.WriteString("B", "", "something");
  EXPECT_TRUE(LIni.SectionExists("B"));
  // An empty key with an empty value erases the whole section.
  LIni.WriteString("B", "", "");
  EXPECT_FALSE(LIni.SectionExists("B"));
  EXPECT_EQ(LIni.ReadString("C", "z", "-"), "3");
  // An empty section, key and value write the buffers at once and clear Modified, so the file can
  // be checked while the store is still open.
  LIni.WriteString("", "", "");
  EXPECT_FALSE(LIni.Modified());
  EXPECT_EQ(Read(LPath), KBom + "[A]\r\nx=1\r\n\r\n[C]\r\nz=3\r\n");
}

TEST_F(IniFileTest, SectionOperationsKeepLaterSectionsFindable)
{
  const QString LPath = Write("sections.ini", "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nb=1\r\n[C]\r\nc=1\r\n");
  {
    TIniFile LIni(LPath);
    // Clearing A removes its key lines but keeps the header and the empty line after it, as the
    // final bytes show.
    LIni.ClearSection("A");
    EXPECT_EQ(LIni.ReadString("B", "b", "-"), "1");
    // Each insert adds a header followed by an empty line: before-section puts it ahead of [C],
    // after-section puts it after the section's last line.
    EXPECT_TRUE(LIni.InsertSection("C", "BeforeC", TInsertPosition::ipBeforeSection));
    EXPECT_TRUE(LIni.InsertSection("A", "AfterA", TInsertPosition::ipAfterSection));
    EXPECT_TRUE(LIni.InsertSection("C", "AfterC", TInsertPosition::ipAfterSection));
    // ipBeforeIdent is refused, and Never appears nowhere in the file.
    EXPECT_FALSE(LIni.InsertSection("C", "Never", TInsertPosition::ipBeforeIdent));
    // Renaming onto an existing name, or from a missing one, fails and changes nothing.
    EXPECT_FALSE(LIni.RenameSection("B", "C"));
    EXPECT_FALSE(LIni.RenameSection("Missing", "D"));
    EXPECT_TRUE(LIni.RenameSection("B", "Bee"));
    EXPECT_FALSE(LIni.SectionExists("B"));
    LIni.DeleteKey("C", "c");
    LIni.WriteString("Bee", "b2", "2");
    // The renamed section keeps its lines, and b2 lands after b.
    EXPECT_EQ(LIni.ReadString("Bee", "b", "-"), "1");
    // C still exists, so appending it is refused.
    EXPECT_FALSE(LIni.AppendSection("C"));
  }
  EXPECT_EQ(Read(LPath), KBom + "[A]\r\n\r\n[AfterA]\r\n\r\n[Bee]\r\nb=1\r\nb2=2\r\n[BeforeC]\r\n\r\n[C]\r\n"
                                "\r\n[AfterC]\r\n");
}

TEST_F(IniFileTest, ManySectionsStayFindableAfterEditsInTheMiddle)
{
  QByteArray LText;
  // Section Sn holds k=n, giving 1200 lines, so edits in the middle shift the positions of many
  // later headers.
  for (int I = 0; I < 600; ++I)
    LText += "[S" + QByteArray::number(I) + "]\r\nk=" + QByteArray::number(I) + "\r\n";
  TIniFile LIni(Write("many.ini", LText));
  // Erases S100, S107 and so on up to S597.
  for (int I = 100; I < 600; I += 7)
    LIni.EraseSection(QString("S%1").arg(I));
  // Writing every fifth section recreates erased ones that are multiples of 5, such as S135 (135 -
  // 100 = 35, a multiple of 7); this is why the check below accepts I % 5 == 0, and their k is
  // gone, so the loop does not read it.
  for (int I = 0; I < 600; I += 5)
    LIni.WriteString(QString("S%1").arg(I), "extra", "x");
  // S3 loses k, so the loop skips reading it.
  LIni.ClearSection("S3");
  for (int I = 0; I < 600; ++I)
  {
    const bool LErased = I >= 100 && (I - 100) % 7 == 0;
    const QString LSection = QString("S%1").arg(I);
    EXPECT_EQ(LIni.SectionExists(LSection), !LErased || I % 5 == 0) << I;
    if (!LErased && I != 3)
    {
      EXPECT_EQ(LIni.ReadString(LSection, "k", "-"), QString::number(I)) << I;
    }
  }
}

TEST_F(IniFileTest, EraseSectionMarksModifiedEvenWhenMissing)
{
  const QString LPath = Write("erase2.ini", "[A]\r\nx=1\r\n");
  TIniFile LIni(LPath);
  LIni.EraseSection("Missing");
  // Even a missing section marks the store modified.
  EXPECT_TRUE(LIni.Modified());
}

// A key whose name starts with "[" and whose value ends with "]" must not
// come back as a section header after a rewrite.
TEST_F(IniFileTest, KeyThatLooksLikeAHeaderStaysAKey)
{
  const QString LPath = Write("header.ini", "[S]\r\n[a=b]\x13\r\nx=1\r\n");
  {
    TIniFile LIni(LPath);
    // The line splits at the first '=', so its name starts with '[' and its value ends with ']'.
    EXPECT_EQ(LIni.ReadString("S", "[a", "-"), "b]");
    LIni.WriteString("S", "x", "2");
    LIni.WriteString("S", "[new", "value]");
  }
  TIniFile LAgain(LPath);
  QStringList LSections;
  LAgain.ReadSections(LSections);
  // Only S is a header after the rewrite: neither the old line nor the new [new=value] line is
  // read as one.
  EXPECT_EQ(LSections, QStringList({"S"}));
  EXPECT_EQ(LAgain.ReadString("S", "[a", "-"), "b]");
  EXPECT_EQ(LAgain.ReadString("S", "x", "-"), "2");
  EXPECT_EQ(LAgain.ReadString("S", "[new", "-"), "value]");
}

TEST_F(IniFileTest, SortedFlushOrdersSectionsAndKeysAndDropsComments)
{
  const QString LPath = Write("sorted.ini", "; note\r\n[b]\r\nz=1\r\nA=2\r\n[A]\r\nk=v\r\n");
  {
    TIniFile LIni(LPath);
    // True, true sorts and forces the write: sections and keys are ordered without regard to case
    // (A before b, A before z), the comment line is dropped, and every section, the last one
    // included, ends with an empty line.
    LIni.FlushBuffers(true, true);
  }
  EXPECT_EQ(Read(LPath), KBom + "[A]\r\nk=v\r\n\r\n[b]\r\nA=2\r\nz=1\r\n\r\n");
}

TEST_F(IniFileTest, ValueWithLineBreaksCannotForgeLines)
{
  const QString LPath = Write("inject.ini", "[General]\r\nKey=1\r\n[Options]\r\nLayout=1\r\n");
  {
    TIniFile LIni(LPath);
    // Each CR LF pair becomes one blank and the NUL becomes a blank, so each value stays on one
    // line and [Options] is never written as a header.
    LIni.WriteString("General", "Key", "a\r\n[Options]\r\nLayout=2");
    LIni.WriteString("General", "Nul", QString("b") + QChar(0) + "[Options]");
  }
  TIniFile LIni(LPath);
  EXPECT_EQ(LIni.ReadString("General", "Key", "-"), "a [Options] Layout=2");
  EXPECT_EQ(LIni.ReadString("General", "Nul", "-"), "b [Options]");
  // Options keeps its original Layout.
  EXPECT_EQ(LIni.ReadString("Options", "Layout", "-"), "1");
  QStringList LSections;
  LIni.ReadSections(LSections);
  EXPECT_EQ(LSections, QStringList({"General", "Options"}));
}

TEST_F(IniFileTest, TypedReads)
{
  TIniFile LIni(Write("typed.ini", "[T]\r\nT1=True\r\nT2=true\r\nT3=1\r\nT4=0\r\nH1=0x1F\r\nH2=$1F\r\nH3=abc\r\n"
                                   "H4=0x\r\nH5=-12\r\nH6=$FFFFFFFF\r\nH7=99999999999\r\nH8=0X1f\r\n"));
  struct TBoolCase
  {
    const char* Key;
    bool Default;
    bool Expected;
  };
  // True and 1 read as true, while true in lower case and 0 read as false, whatever the default;
  // the default applies only to the missing key.
  for (const TBoolCase& LCase :
       {TBoolCase{"T1", false, true}, TBoolCase{"T2", true, false}, TBoolCase{"T3", false, true},
        TBoolCase{"T4", true, false}, TBoolCase{"Missing", true, true}, TBoolCase{"Missing", false, false}})
    EXPECT_EQ(LIni.ReadBoolean("T", LCase.Key, LCase.Default), LCase.Expected) << LCase.Key;
  struct TIntCase
  {
    const char* Key;
    int32_t Expected;
  };
  // Hex takes 0x, 0X or $; $FFFFFFFF wraps to -1 in 32 bits, while 99999999999, abc and a bare 0x
  // fall back to the default 7.
  for (const TIntCase& LCase :
       {TIntCase{"H1", 31}, TIntCase{"H2", 31}, TIntCase{"H3", 7}, TIntCase{"H4", 7}, TIntCase{"H5", -12},
        TIntCase{"H6", -1}, TIntCase{"H7", 7}, TIntCase{"H8", 31}, TIntCase{"Missing", 7}})
    EXPECT_EQ(LIni.ReadInteger("T", LCase.Key, 7), LCase.Expected) << LCase.Key;
  // The 64-bit read accepts the value the 32-bit read refused.
  EXPECT_EQ(LIni.ReadInt64("T", "H7", 0), 99999999999LL);
  struct TInt64Case
  {
    const char* Text;
    bool Valid;
    int64_t Expected;
  };
  // Decimal text outside the int64 range is rejected; 16 hex digits wrap to -1 but 17 are
  // rejected; a leading blank is accepted, but a trailing blank and empty text are not.
  for (const TInt64Case& LCase :
       {TInt64Case{"9223372036854775807", true, INT64_MAX}, TInt64Case{"-9223372036854775808", true, INT64_MIN},
        TInt64Case{"9223372036854775808", false, 0}, TInt64Case{"90000000000000000000", false, 0},
        TInt64Case{"$FFFFFFFFFFFFFFFF", true, -1}, TInt64Case{"$10000000000000000", false, 0},
        TInt64Case{" 12", true, 12}, TInt64Case{"12 ", false, 0}, TInt64Case{"", false, 0}})
  {
    int64_t LValue = 0;
    EXPECT_EQ(IniTryStrToInt64(LCase.Text, LValue), LCase.Valid) << LCase.Text;
    if (LCase.Valid)
    {
      EXPECT_EQ(LValue, LCase.Expected) << LCase.Text;
    }
  }
}

TEST_F(IniFileTest, DateTimeIsWrittenAsUtcIsoText)
{
  // An empty path is given; everything below is read back from memory.
  TIniFile LIni{QString()};
  const QDateTime LValue(QDate(2026, 12, 15), QTime(1, 2, 3, 4), QTimeZone::utc());
  LIni.WriteDateTime("D", "When", LValue);
  // Stored as ISO text with milliseconds and a Z suffix.
  EXPECT_EQ(LIni.ReadString("D", "When", ""), "2026-12-15T01:02:03.004Z");
  EXPECT_EQ(LIni.ReadDateTime("D", "When", QDateTime()), LValue);
  const QDateTime LDefault(QDate(2000, 1, 1), QTime(0, 0), QTimeZone::utc());
  LIni.WriteString("D", "Bad", "yesterday");
  // Text that does not parse yields the default, just like a missing key.
  EXPECT_EQ(LIni.ReadDateTime("D", "Bad", LDefault), LDefault);
  EXPECT_EQ(LIni.ReadDateTime("D", "Missing", LDefault), LDefault);
}

TEST_F(IniFileTest, StringListsRoundTripAndAnEqualListChangesNothing)
{
  const QString LPath = FDir.filePath("lists.ini");
  const QStringList LItems({"one", "", "three=3"});
  {
    TIniFile LIni(LPath);
    // Stored as a Count key followed by one numbered key per item; the empty item keeps its line,
    // and three=3 keeps its '=' because a line splits at the first one.
    LIni.WriteStrings("L", "Items", LItems);
    EXPECT_TRUE(LIni.Modified());
  }
  const QByteArray LBytes = Read(LPath);
  EXPECT_EQ(LBytes, KBom + "[L]\r\nItemsCount=3\r\nItems0=one\r\nItems1=\r\nItems2=three=3\r\n");
  {
    TIniFile LIni(LPath);
    QStringList LRead;
    LIni.ReadStrings("L", "Items", LRead);
    EXPECT_EQ(LRead, LItems);
    // An equal list is not a change; the shorter list rewrites Count and removes Items1 and
    // Items2.
    LIni.WriteStrings("L", "Items", LItems);
    EXPECT_FALSE(LIni.Modified());
    LIni.WriteStrings("L", "Items", {"one"});
    EXPECT_TRUE(LIni.Modified());
  }
  EXPECT_EQ(Read(LPath), KBom + "[L]\r\nItemsCount=1\r\nItems0=one\r\n");
}

TEST_F(IniFileTest, EncodingIsTheInstancesAndNeverGuessed)
{
  const QString LText = QStringLiteral("[Ü]\r\nKey=Wert €\r\n");
  QByteArray LUtf16("\xFF\xFE");
  // The FF FE mark followed by QString's 16-bit units, copied as they lie in memory.
  LUtf16.append(reinterpret_cast<const char*>(LText.utf16()), LText.size() * 2);
  const QString LUtf16Path = Write("utf16.ini", LUtf16);
  {
    // The store is given its encoding, and the rewrite keeps the FF FE mark and that byte layout.
    TIniFile LIni(LUtf16Path, QStringConverter::Utf16LE);
    EXPECT_EQ(LIni.ReadString("Ü", "Key", "-"), "Wert €");
    LIni.WriteString("Ü", "Key", "neu");
  }
  const QString LNew = QStringLiteral("[Ü]\r\nKey=neu\r\n");
  QByteArray LExpected("\xFF\xFE");
  LExpected.append(reinterpret_cast<const char*>(LNew.utf16()), LNew.size() * 2);
  EXPECT_EQ(Read(LUtf16Path), LExpected);

  // A file with no mark is read in the store's default encoding, which decodes this UTF-8 text.
  TIniFile LNoBom(Write("nobom.ini", LText.toUtf8()));
  EXPECT_EQ(LNoBom.ReadString("Ü", "Key", "-"), "Wert €");
  // A UTF-8 file opened as UTF-16 is read by its mark, but is not the
  // store's to rewrite (see below).
  TErrorCollector LErrors;
  TIniFile LWrong(Write("wrong.ini", KBom + LText.toUtf8()), QStringConverter::Utf16LE);
  EXPECT_EQ(LWrong.ReadString("Ü", "Key", "-"), "Wert €");
  // The value is read, but ReadFailed reports that the bytes do not match the instance's encoding,
  // and that blocks any rewrite.
  EXPECT_TRUE(LWrong.ReadFailed());
}

// Encodes each 16-bit unit as two bytes in the requested order: U+00DC gives DC 00 little-endian
// and 00 DC big-endian.
QByteArray Utf16Bytes(const QString& AText, bool ABigEndian)
{
  QByteArray LBytes;
  for (const QChar LChar : AText)
  {
    const char LHigh = char(LChar.unicode() >> 8);
    const char LLow = char(LChar.unicode() & 0xFF);
    LBytes.append(ABigEndian ? LHigh : LLow).append(ABigEndian ? LLow : LHigh);
  }
  return LBytes;
}

// What the store could not read faithfully it never writes back: a rewrite
// would turn undecodable bytes into U+FFFD or shred a file of another
// encoding. Values still read; one message names the file.
TEST_F(IniFileTest, FileThatDoesNotDecodeIsReadButNeverRewritten)
{
  struct TRow
  {
    const char* Name;
    QByteArray Bytes;
    QStringConverter::Encoding Encoding;
    const char* Value; // of [A] x, as read
  };
  // Each row has a mark or byte layout the instance cannot decode faithfully, yet x still reads as
  // 1 from every row.
  const TRow LRows[] = {
      {"Latin-1 in UTF-8", "[A]\r\nx=1\r\nName=Caf\xe9\r\n", QStringConverter::Utf8, "1"},
      {"Latin-1 after a UTF-8 mark", KBom + "[A]\r\nName=Caf\xe9\r\nx=1\r\n", QStringConverter::Utf8, "1"},
      {"cut off at the end", "[A]\r\nx=1\r\nName=Caf\xc3", QStringConverter::Utf8, "1"},
      {"UTF-16 LE mark in UTF-8", "\xFF\xFE" + Utf16Bytes("[A]\r\nx=1\r\n", false), QStringConverter::Utf8, "1"},
      {"UTF-16 BE mark in UTF-8", "\xFE\xFF" + Utf16Bytes("[A]\r\nx=1\r\n", true), QStringConverter::Utf8, "1"},
      {"UTF-8 mark in UTF-16", KBom + "[A]\r\nx=1\r\n", QStringConverter::Utf16LE, "1"},
      {"odd byte in UTF-16", "\xFF\xFE" + Utf16Bytes("[A]\r\nx=1\r\n", false) + "z", QStringConverter::Utf16LE, "1"},
  };
  for (const TRow& LRow : LRows)
  {
    const QString LPath = Write("undecodable.ini", LRow.Bytes);
    // Outlives the store, so messages from UpdateFile and from destruction are all counted.
    TErrorCollector LErrors;
    {
      TIniFile LIni(LPath, LRow.Encoding);
      EXPECT_EQ(LIni.ReadString("A", "x", "-"), LRow.Value) << LRow.Name;
      EXPECT_TRUE(LIni.ReadFailed()) << LRow.Name;
      LIni.WriteString("A", "x", "2");
      LIni.WriteString("B", "new", "3");
      LIni.UpdateFile();
    }
    // Neither the changed x nor the new section reached the disk, and UpdateFile together with
    // destruction produced one message.
    EXPECT_EQ(Read(LPath), LRow.Bytes) << LRow.Name;
    ASSERT_EQ(LErrors.Messages.size(), 1) << LRow.Name;
    EXPECT_TRUE(LErrors.Messages[0].contains(LPath)) << LRow.Name;
    EXPECT_TRUE(LErrors.Messages[0].contains("not written")) << LErrors.Messages[0].toStdString();
  }
}

// A mark of the same encoding in the other byte order reads right and may be
// written (in the store's own order): nothing is lost.
TEST_F(IniFileTest, Utf16OfTheOtherByteOrderReadsAndWrites)
{
  const QString LPath = Write("be.ini", "\xFE\xFF" + Utf16Bytes(QStringLiteral("[Ü]\r\nKey=Wert €\r\n"), true));
  TErrorCollector LErrors;
  {
    // A big-endian file opened by a little-endian instance.
    TIniFile LIni(LPath, QStringConverter::Utf16LE);
    EXPECT_EQ(LIni.ReadString("Ü", "Key", "-"), "Wert €");
    EXPECT_FALSE(LIni.ReadFailed());
    LIni.WriteString("Ü", "Key", "neu");
  }
  // Written back with the instance's FF FE mark and little-endian units.
  EXPECT_EQ(Read(LPath), "\xFF\xFE" + Utf16Bytes(QStringLiteral("[Ü]\r\nKey=neu\r\n"), false));
  EXPECT_TRUE(LErrors.Messages.isEmpty());
}

// Written by root over another user's settings, the file stays theirs.
TEST_F(IniFileTest, WriteKeepsTheOwnerAndGroup)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "giving a file to another user needs root";
  const QString LPath = Write("owned.ini", "[A]\r\nx=1\r\n");
  ASSERT_EQ(::chown(QFile::encodeName(LPath).constData(), 65534, 65534), 0);
  {
    TIniFile LIni(LPath);
    LIni.WriteString("A", "x", "2");
  }
  EXPECT_EQ(Read(LPath), KBom + "[A]\r\nx=2\r\n");
  struct stat LStat;
  ASSERT_EQ(::stat(QFile::encodeName(LPath).constData(), &LStat), 0);
  // The rewrite kept both ids instead of handing the file to root.
  EXPECT_EQ(LStat.st_uid, 65534u);
  EXPECT_EQ(LStat.st_gid, 65534u);
}

TEST_F(IniFileTest, CaseRulesFollowTheComparisonInUse)
{
  TIniFile LIni(Write("case.ini", "[Straße]\r\nÄpfel=1\r\n"));
  // The default comparison folds case letter by letter: ß does not match SS, but Ä matches ä.
  EXPECT_EQ(LIni.ReadString("STRASSE", "äpfel", "-"), "-");
  EXPECT_EQ(LIni.ReadString("STRAßE", "äPFEL", "-"), "1");
  LIni.SetUseAnsiCompare(false);
  // With the other comparison only ASCII letters fold: straße matches Straße, yet äpfel no longer
  // matches Äpfel.
  EXPECT_EQ(LIni.ReadString("straße", "Äpfel", "-"), "1");
  EXPECT_EQ(LIni.ReadString("straße", "äpfel", "-"), "-");
  LIni.SetCaseSensitive(true);
  // A case-sensitive store compares names exactly.
  EXPECT_EQ(LIni.ReadString("straße", "Äpfel", "-"), "-");
  EXPECT_EQ(LIni.ReadString("Straße", "Äpfel", "-"), "1");
}

TEST_F(IniFileTest, FailedWriteShowsOneErrorAndKeepsTheOldFile)
{
  // A file size limit makes the write fail even for root.
  const QString LPath = Write("big.ini", "[A]\r\nx=1\r\n");
  const QByteArray LBefore = Read(LPath);
  rlimit LOld;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &LOld), 0);
  // SIGXFSZ is ignored, so passing the limit makes the write return an error instead of ending the
  // test process.
  const auto LOldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit LSmall = LOld;
  // 64 bytes: the 200-character value makes the new content larger than that, while the input file
  // was written before the limit was set.
  LSmall.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &LSmall), 0);
  TMessageDialogAnswerer LAnswerer;
  {
    TIniFile LIni(LPath);
    LIni.WriteString("A", "x", QString(200, u'y'));
    LIni.UpdateFile();
    // The failed write clears Modified, so destruction does not try again and only one error is
    // shown.
    EXPECT_FALSE(LIni.Modified());
  }
  // Restored before the checks, so later tests run without the limit.
  setrlimit(RLIMIT_FSIZE, &LOld);
  std::signal(SIGXFSZ, LOldHandler);
  ASSERT_EQ(LAnswerer.Questions().size(), 1);
  EXPECT_TRUE(LAnswerer.Questions()[0].Message.startsWith("Cannot create file \"" + LPath + "\". "));
  EXPECT_EQ(LAnswerer.Questions()[0].DialogType, TMsgDlgType::mtError);
  EXPECT_EQ(Read(LPath), LBefore);
  // Listing hidden files too shows that nothing but the original was left in the folder.
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"big.ini"}));
}

TEST_F(IniFileTest, WriteUnderARegularFileReportsAndDoesNotRetry)
{
  // A plain file named plain makes plain/settings.ini impossible to create.
  Write("plain", "not a folder");
  const QString LPath = FDir.filePath("plain/settings.ini");
  TErrorCollector LErrors;
  {
    TIniFile LIni(LPath);
    LIni.WriteString("A", "x", "1");
    LIni.UpdateFile();
    // One attempt gives one message, and Modified is cleared, so destruction does not retry.
    EXPECT_FALSE(LIni.Modified());
  }
  ASSERT_EQ(LErrors.Messages.size(), 1);
  EXPECT_TRUE(LErrors.Messages[0].startsWith("Cannot create file \"" + LPath + "\". "));
}

TEST_F(IniFileTest, UnreadableFileRaisesAndStaysUnloaded)
{
  const QString LPath = FDir.filePath("folder.ini");
  // A folder in place of the file makes loading fail.
  ASSERT_TRUE(QDir().mkdir(LPath));
  TIniFile LIni(LPath);
  try
  {
    LIni.ReadString("A", "x", "");
    FAIL() << "no exception";
  }
  catch (const EIniFileError& E)
  {
    EXPECT_TRUE(E.Message().startsWith("Cannot open file \"" + LPath + "\". ")) << E.Message().toStdString();
  }
  EXPECT_FALSE(LIni.Loaded());
}

TEST_F(IniFileTest, FileThatFailsToReadIsNeverWrittenOver)
{
  // Opens, then fails on the first read.
  const QString LPath = QStringLiteral("/proc/self/mem");
  TErrorCollector LErrors;
  {
    TIniFile LIni(LPath);
    // The failed read yields the default, and the later write is refused without a second message.
    EXPECT_EQ(LIni.ReadString("A", "x", "none"), "none");
    LIni.WriteString("A", "x", "1");
    LIni.UpdateFile();
  }
  ASSERT_EQ(LErrors.Messages.size(), 1);
  EXPECT_TRUE(LErrors.Messages[0].startsWith("Cannot read file \"" + LPath + "\". "))
      << LErrors.Messages[0].toStdString();
}

TEST_F(IniFileTest, WriteKeepsALinkedFileAndItsMode)
{
  const QString LReal = Write("real.ini", "[A]\r\nx=1\r\n");
  ASSERT_TRUE(QFile::setPermissions(LReal, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  const QString LLink = FDir.filePath("link.ini");
  // The relative target is resolved from the link's own folder.
  ASSERT_TRUE(QFile::link("real.ini", LLink));
  {
    TIniFile LIni(LLink);
    LIni.WriteString("A", "x", "2");
  }
  // The link was not replaced by a regular file, the target got the new bytes, and its owner-only
  // mode survived.
  EXPECT_TRUE(QFileInfo(LLink).isSymLink());
  EXPECT_EQ(Read(LReal), KBom + "[A]\r\nx=2\r\n");
  const QFileDevice::Permissions LOthers =
      QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
  EXPECT_EQ(QFile::permissions(LReal) & LOthers, QFileDevice::Permissions());
  EXPECT_TRUE(QFile::permissions(LReal) & QFileDevice::WriteOwner);
}

TEST_F(IniFileTest, ReleaseWritesAndRereads)
{
  const QString LPath = Write("release.ini", "[A]\r\nx=1\r\n");
  TIniFile LIni(LPath);
  LIni.WriteString("A", "x", "2");
  // Release writes the pending change and unloads, so the next read loads the file again and sees
  // text written outside the store.
  LIni.Release();
  EXPECT_FALSE(LIni.Loaded());
  Write("release.ini", "[A]\r\nx=3\r\n");
  EXPECT_EQ(LIni.ReadString("A", "x", "-"), "3");
  // Rename points the store at other.ini, and the read that follows returns that file's value.
  LIni.Rename(Write("other.ini", "[A]\r\nx=4\r\n"), true);
  EXPECT_EQ(LIni.ReadString("A", "x", "-"), "4");
}

TEST_F(IniFileTest, BinaryStreamsAndFloatsRoundTrip)
{
  TIniFile LIni{QString()};
  QByteArray LBytes("\x00\x01\xFE\xFF", 4);
  QBuffer LIn(&LBytes);
  LIn.open(QIODevice::ReadOnly);
  LIni.WriteBinaryStream("B", "Data", LIn);
  // Each byte becomes two upper-case hex digits.
  EXPECT_EQ(LIni.ReadString("B", "Data", ""), "0001FEFF");
  QByteArray LOutBytes;
  QBuffer LOut(&LOutBytes);
  LOut.open(QIODevice::WriteOnly);
  // Returns the number of bytes decoded.
  EXPECT_EQ(LIni.ReadBinaryStream("B", "Data", LOut), 4);
  EXPECT_EQ(LOutBytes, LBytes);
  LIni.WriteFloat("B", "F", 12345.25);
  // 12345.25 is exact in binary, so equality holds after the round trip through text.
  EXPECT_EQ(LIni.ReadFloat("B", "F", 0), 12345.25);
}

} // namespace
