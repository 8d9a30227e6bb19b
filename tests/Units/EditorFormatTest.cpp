// The rewrites of the document tabs (codings, formats, conversions, split,
// join and line wrap), as "probe tabs" drives them on a real tab manager,
// against real files of the system and Python as a second opinion.

#include "RaRuraru.IniFile.h"
#include "Scrivora.Editor.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace EditorFormatTest
{

// Each test opens one document, so the first entry of a printed state's "tabs" array is the tab
// under test.
QJsonObject Tab(const QJsonObject& AState)
{
  return AState[QStringLiteral("tabs")].toArray().at(0).toObject();
}

QString Text(const QJsonObject& AState)
{
  return Tab(AState)[QStringLiteral("text")].toString();
}

// The text with LF breaks: a document without a line break takes the
// program's default, CR LF, for the breaks a rewrite makes.
QString LFText(const QJsonObject& AState)
{
  return Text(AState).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Python's answer to a short program reading the file AInput; empty without python3.
QByteArray Python(const QString& AProgram, const QString& AInput)
{
  QProcess LPython;
  // AInput reaches the program as sys.argv[1]; callers pass absolute paths because the child runs
  // in the test process's current folder.
  LPython.start(QStringLiteral("python3"), {QStringLiteral("-c"), AProgram, AInput});
  // A process that fails to start, runs past a minute or exits non-zero gives an empty array,
  // which callers take as python3 missing and skip.
  if (!LPython.waitForFinished(60000) || LPython.exitCode() != 0)
    return {};
  return LPython.readAllStandardOutput();
}

// Each test gets its own temporary folder, removed with the fixture; files are written there by
// relative name, and its path goes to RunProbeTabs.
class EditorFormat : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(FHome.isValid()); }
  QString Path(const QString& AName) const { return FHome.filePath(AName); }
  void Write(const QString& AName, const QByteArray& ABytes) const
  {
    QDir().mkpath(QFileInfo(Path(AName)).absolutePath());
    QFile LFile(Path(AName));
    // An assertion here returns only from Write: a failed open marks the test failed, but the
    // calling test goes on.
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(ABytes);
  }
  QByteArray Read(const QString& AName) const
  {
    QFile LFile(Path(AName));
    return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
  }
  void Copy(const QString& AFrom, const QString& ATo) const { ASSERT_TRUE(QFile::copy(AFrom, Path(ATo))); }
  // The tests read ExitCode, StandardError, Errors, Asked and States, which holds one state per
  // "state" step in step order; each run may take up to 180000 ms.
  TTabsRun Run(const QStringList& AArguments) const { return RunProbeTabs(AArguments, FHome.path(), 180000); }

  QTemporaryDir FHome;
};

TEST_F(EditorFormat, BookmarksKeepTheirLinesClippedAndOneUndoGivesTextAndCaretBack)
{
  // 42 lines of one object with eight members; indented by two it is 10.
  QByteArray LText = "{\n";
  // A member spans five lines (key, colon, value, comma or nothing, blank), so 1 + 8 × 5 + 1 = 42;
  // indented by two, each member fits on one line, giving 1 + 8 + 1 = 10.
  for (int i = 0; i < 8; ++i)
    LText += QStringLiteral("  \"k%1\"\n  :\n  %1\n  %2\n\n").arg(i).arg(i < 7 ? "," : "").toUtf8();
  LText += "}";
  ASSERT_EQ(LText.count('\n') + 1, 42);
  Write("a.json", LText);
  // Bookmark steps give number then line, and caret steps give line then column; lines count from
  // 0 and columns from 1, as the caret {0, 1} after formatting shows.
  const TTabsRun LRun = Run({"open:a.json", "bookmark:1:3", "bookmark:2:40", "caret:20:2", "state",
                             "cmd:FormatFile:JSON2", "state", "cmd:Undo", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 3);
  const QJsonObject LFormatted = Tab(LRun.States[1]);
  EXPECT_EQ(LFormatted[QStringLiteral("lines")].toInt(), 10);
  // The first list under "bookmarks" is the main editor's; each mark is [number, line].
  const QJsonArray LMarks = LFormatted[QStringLiteral("bookmarks")].toArray().at(0).toArray();
  ASSERT_EQ(LMarks.size(), 2);
  EXPECT_EQ(LMarks.at(0).toArray().at(1).toInt(), 3);
  EXPECT_EQ(LMarks.at(1).toArray().at(1).toInt(), 9);
  EXPECT_EQ(LFormatted[QStringLiteral("caret")].toArray(), (QJsonArray{0, 1}));
  EXPECT_EQ(Text(LRun.States[2]), QString::fromUtf8(LText));
  EXPECT_EQ(Tab(LRun.States[2])[QStringLiteral("caret")], Tab(LRun.States[0])[QStringLiteral("caret")]);
}

TEST_F(EditorFormat, SQLOfAPlainTextDocumentTakesTheDefaultSQLHighlighterAndItsDialect)
{
  const QString LScript = QStringLiteral("/usr/share/postgresql/15/extension/amcheck--1.0.sql");
  ASSERT_TRUE(QFileInfo::exists(LScript)) << "postgresql-15 ships it";
  Copy(LScript, "amcheck.txt");
  // With this option, formatting SQL also switches a tab not highlighted as SQL to the standard
  // SQL highlighter, as the two states compare.
  Write("options.ini", "[SQLFormatter]\nSelectSQLHighlighter=True\n");
  const TTabsRun LRun = Run({"--options", "options.ini", "open:amcheck.txt", "state", "cmd:FormatFile:SQL", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 2);
  EXPECT_NE(Tab(LRun.States[0])[QStringLiteral("highlighter")].toString(), QStringLiteral("SQL - Standard"));
  EXPECT_EQ(Tab(LRun.States[1])[QStringLiteral("highlighter")].toString(), QStringLiteral("SQL - Standard"));
  const TProbeRun LReference = RunProbeProgram({QStringLiteral("sql-format"), QStringLiteral("Standard"), LScript});
  ASSERT_EQ(LReference.ExitCode, 0) << LReference.Error.constData();
  // The probe's sql-format formats the same script outside any tab; its output ends with one line
  // break that the tab's text lacks.
  EXPECT_EQ(Text(LRun.States[1]) + u'\n', QString::fromUtf8(LReference.Out));
  EXPECT_NE(Text(LRun.States[1]), Text(LRun.States[0]));
}

TEST_F(EditorFormat, JSONOfTheCountryCodesIsCompactAsPythonWritesItAndIndentedByFourParsesBackEqual)
{
  const QString LFile = QStringLiteral("/usr/share/iso-codes/json/iso_3166-1.json");
  ASSERT_TRUE(QFileInfo::exists(LFile)) << "iso-codes ships it";
  Copy(LFile, "iso.json");
  const TTabsRun LRun = Run({"open:iso.json", "cmd:FormatFile:JSON", "state", "cmd:FormatFile:JSON4", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 2);
  // Python reads the system file and writes it with no blanks after commas or colons, keeping
  // non-ASCII as characters.
  const QByteArray LCompact =
      Python(QStringLiteral("import json,sys\nd=json.load(open(sys.argv[1],encoding='utf-8'))\n"
                            "sys.stdout.buffer.write(json.dumps(d,separators=(',',':'),ensure_ascii=False).encode())"),
             LFile);
  if (LCompact.isEmpty())
    GTEST_SKIP() << "python3 is not on this machine";
  EXPECT_EQ(Text(LRun.States[0]), QString::fromUtf8(LCompact));
  const QString LIndented = Text(LRun.States[1]);
  // Parsed documents compare by value, whatever blanks and breaks the indented text uses; the
  // right side is the copy on disk.
  EXPECT_EQ(QJsonDocument::fromJson(LIndented.toUtf8()), QJsonDocument::fromJson(Read("iso.json")));
  // Depth 2 (an entry of the list) is eight blanks in.
  EXPECT_TRUE(LIndented.contains(QStringLiteral("\n    \"3166-1\": [\n        {\n            \"alpha_2\"")))
      << LIndented.left(200).toStdString();
}

TEST_F(EditorFormat, XMLToJSONOfTheCountryCodesIsTheConvertersJSONIndentedWithTheJSONHighlighter)
{
  const QString LFile = QStringLiteral("/usr/share/xml/iso-codes/iso_3166-1.xml");
  ASSERT_TRUE(QFileInfo::exists(LFile)) << "iso-codes ships it";
  Copy(LFile, "iso.xml");
  const TTabsRun LRun = Run({"open:iso.xml", "cmd:XMLToJSON", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 1);
  EXPECT_EQ(Tab(LRun.States[0])[QStringLiteral("highlighter")].toString(), QStringLiteral("JSON"));
  const QString LText = Text(LRun.States[0]);
  EXPECT_TRUE(LText.startsWith(QStringLiteral("{\n  \""))) << LText.left(80).toStdString();
  const TProbeRun LReference = RunProbeProgram({QStringLiteral("xml-to-json"), LFile});
  ASSERT_EQ(LReference.ExitCode, 0) << LReference.Error.constData();
  const QJsonDocument LExpected = QJsonDocument::fromJson(LReference.Out);
  ASSERT_FALSE(LExpected.isNull());
  // Values compare, not text: QJsonObject keeps its keys sorted, so key order and layout do not
  // matter.
  EXPECT_EQ(QJsonDocument::fromJson(LText.toUtf8()), LExpected);
}

TEST_F(EditorFormat, EveryCodingTurnsALicenceIntoAnotherTextAndBack)
{
  QFile LLicence(QStringLiteral("/usr/share/common-licenses/GPL-3"));
  ASSERT_TRUE(LLicence.open(QIODevice::ReadOnly));
  QByteArray LText;
  for (int i = 0; i < 60; ++i)
    LText += LLicence.readLine();
  Write("licence.txt", LText);
  const char* const CCodings[] = {"ASCIIDecimal", "Base32",   "Base64",           "Base85",   "Base91",
                                  "Base128",      "Base256",  "Base1024",         "Base4096", "Base64WithLineBreaks",
                                  "Binary",       "Hex",      "HexWithoutSpaces", "HTML",     "Octal",
                                  "Rotate5",      "Rotate13", "Rotate18",         "Rotate47", "URL"};
  QStringList LSteps{"open:licence.txt", "state"};
  // Four steps per coding; the steps chain, so each encode starts from whatever the previous
  // decode left.
  for (const char* LCoding : CCodings)
    LSteps << QStringLiteral("cmd:Encode:%1").arg(LCoding) << "state" << QStringLiteral("cmd:Decode:%1").arg(LCoding)
           << "state";
  const TTabsRun LRun = Run(LSteps);
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 1 + 2 * int(std::size(CCodings)));
  ASSERT_TRUE(LRun.Errors.isEmpty()) << LRun.Errors.join(u'\n').toStdString();
  const QString LOriginal = Text(LRun.States[0]);
  for (size_t i = 0; i < std::size(CCodings); ++i)
  {
    EXPECT_NE(Text(LRun.States[1 + 2 * i]), LOriginal) << CCodings[i];
    EXPECT_EQ(Text(LRun.States[2 + 2 * i]), LOriginal) << CCodings[i];
  }
  // Base64 in lines, as Python writes it.
  const QByteArray LPython = Python(QStringLiteral("import base64,sys\n"
                                                   "sys.stdout.write(base64.encodebytes(open(sys.argv[1],'rb').read())"
                                                   ".decode())"),
                                    Path("licence.txt"));
  if (LPython.isEmpty())
    GTEST_SKIP() << "python3 is not on this machine";
  // CCodings[9] is "Base64WithLineBreaks", so state 1 + 2 × 9 = 19 is its encoded text.
  const QString LCoded = Text(LRun.States[1 + 2 * 9]);
  // encodebytes ends every line, the last included, with a break; trimmed drops that last one so
  // both sides split into the same lines.
  EXPECT_EQ(LCoded.split(u'\n'), QString::fromLatin1(LPython).trimmed().split(u'\n'));
}

TEST_F(EditorFormat, SplitJoinAndWrapGiveTheirLines)
{
  // A case holds the file's bytes, the steps run after opening, and the expected text with LF
  // breaks.
  struct TRow
  {
    const char* Name;
    QByteArray Text;
    QStringList Steps;
    QString Expected;
  };
  const QByteArray LSeven = "l0\nl1\nl2\nl3\nl4\nl5\nl6\nl7\nl8";
  // Worked rows: in "a, b,,c" the piece " b" is trimmed to "b" and the piece between ",," stays as
  // an empty line; selections run line:column to line:column, so 5:1 to 7:3 takes l5 through the
  // end of l7, while an end at 7:1 leaves l7 out; "aaaa bbbb cccc" at 10 is cut at the blank after
  // bbbb, which goes.
  const TRow CRows[] = {
      {"split at a comma keeps the empty piece", "a, b,,c", {"cmd:SplitText:,"}, "a\nb\n\nc"},
      {"join whole lines 5 to 7", LSeven, {"select:5:1:7:3", "cmd:JoinText:; "}, "l0\nl1\nl2\nl3\nl4\nl5; l6; l7\nl8"},
      {"join from inside line 5 to inside 7",
       LSeven,
       {"select:5:2:7:2", "cmd:JoinText:; "},
       "l0\nl1\nl2\nl3\nl4\nl5; l6; l7\nl8"},
      {"join ending at the start of a line leaves it",
       LSeven,
       {"select:5:1:7:1", "cmd:JoinText:+"},
       "l0\nl1\nl2\nl3\nl4\nl5+l6\nl7\nl8"},
      {"wrap 25 letters at 10", "abcdefghijklmnopqrstuvwxy", {"cmd:LineWrap:10"}, "abcdefghij\nklmnopqrst\nuvwxy"},
      {"wrap at the last blank", "aaaa bbbb cccc", {"cmd:LineWrap:10"}, "aaaa bbbb\ncccc"},
      // A no-break space is a place to cut, but no blank a trim takes.
      {"wrap at a no-break space", "aaaa\u00a0bbbb cccc", {"cmd:LineWrap:6"}, "aaaa\u00a0\nbbbb\ncccc"},
      {"a width below 1 does nothing", "aaaa bbbb cccc", {"cmd:LineWrap:-3"}, "aaaa bbbb cccc"},
  };
  for (const TRow& LRow : CRows)
  {
    Write("a.txt", LRow.Text);
    // The Undo after the steps checks that the whole rewrite is one undo step.
    const TTabsRun LRun = Run(QStringList{"open:a.txt"} + LRow.Steps + QStringList{"state", "cmd:Undo", "state"});
    ASSERT_EQ(LRun.ExitCode, 0) << LRow.Name << LRun.StandardError.constData();
    ASSERT_EQ(LRun.States.size(), 2) << LRow.Name;
    // The rewrite is compared with LF breaks, the Undo text raw, against the file's own bytes.
    EXPECT_EQ(LFText(LRun.States[0]), LRow.Expected) << LRow.Name;
    EXPECT_EQ(Text(LRun.States[1]), QString::fromUtf8(LRow.Text)) << LRow.Name;
  }
}

TEST_F(EditorFormat, AnEmptySeparatorIsAskedForUntilGivenAndCancelChangesNothing)
{
  Write("a.txt", "a;b");
  // Answers are comma-separated and taken in order: empty text, ";", cancel; neither command names
  // a separator, so each asks.
  const TTabsRun LRun =
      Run({"--answers", "text:,text:;,cancel", "open:a.txt", "cmd:SplitText", "state", "cmd:JoinText", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 2);
  // The empty answer is asked again; the second one splits.
  EXPECT_EQ(LRun.Asked.size(), 3) << LRun.Asked.join(u'|').toStdString();
  EXPECT_EQ(LFText(LRun.States[0]), QStringLiteral("a\nb"));
  EXPECT_EQ(LFText(LRun.States[1]), QStringLiteral("a\nb"));
}

TEST_F(EditorFormat, WidthZeroAsksFromTheStoredWidthAndOnlyOKStoresIt)
{
  Write("a.txt", "aaaa bbbb cccc");
  // The probe reads its settings from the ini folder, and the prompt starts from the width stored
  // there.
  Write("ini/scrivora.ini", "[LineWrap]\nWidth=7\n");
  const QByteArray LBefore = Read("ini/scrivora.ini");
  TTabsRun LRun = Run({"--ini", "ini", "--answers", "cancel", "open:a.txt", "cmd:LineWrap:0", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.Asked.size(), 1);
  // Bounded to 1 and up, starting from the stored width.
  EXPECT_TRUE(LRun.Asked[0].startsWith(QStringLiteral("int "))) << LRun.Asked[0].toStdString();
  // The prompt ends with its lowest, highest and start value: 1, the largest int, and the stored
  // 7.
  EXPECT_TRUE(LRun.Asked[0].endsWith(QStringLiteral(" 1 2147483647 7"))) << LRun.Asked[0].toStdString();
  EXPECT_EQ(Text(LRun.States[0]), QStringLiteral("aaaa bbbb cccc"));
  EXPECT_EQ(Read("ini/scrivora.ini"), LBefore);

  LRun = Run({"--ini", "ini", "--answers", "int:5", "open:a.txt", "cmd:LineWrap:0", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  // At 5 each four-letter word fits alone, so every blank becomes a cut.
  EXPECT_EQ(LFText(LRun.States[0]), QStringLiteral("aaaa\nbbbb\ncccc"));
  EXPECT_EQ(TIniFile(Path("ini/scrivora.ini")).ReadInteger(QStringLiteral("LineWrap"), QStringLiteral("Width"), 0), 5);

  // A stored width that could never wrap is passed over for the right margin.
  Write("ini/scrivora.ini", "[LineWrap]\nWidth=0\n[Options]\nRightMarginPosition=33\n");
  LRun = Run({"--ini", "ini", "--answers", "cancel", "open:a.txt", "cmd:LineWrap:0"});
  ASSERT_EQ(LRun.Asked.size(), 1);
  // A stored 0 cannot wrap, so the prompt starts at the right margin, 33.
  EXPECT_TRUE(LRun.Asked[0].endsWith(QStringLiteral(" 33"))) << LRun.Asked[0].toStdString();
}

TEST_F(EditorFormat, WithoutTheSettingsFileTheWidthStartsFromTheRightMarginAndNothingIsWritten)
{
  Write("a.txt", "aaaa bbbb cccc");
  // This file also holds Width=7, yet the prompt below starts at 44, the right margin.
  Write("options.ini", "[Options]\nRightMarginPosition=44\n[LineWrap]\nWidth=7\n");
  const QByteArray LBefore = Read("options.ini");
  const TTabsRun LRun =
      Run({"--options", "options.ini", "--answers", "int:10", "open:a.txt", "cmd:LineWrap:0", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.Asked.size(), 1);
  EXPECT_TRUE(LRun.Asked[0].endsWith(QStringLiteral(" 44"))) << LRun.Asked[0].toStdString();
  // At 10, "aaaa bbbb" is nine characters and fits, so the cut falls at the second blank.
  EXPECT_EQ(LFText(LRun.States[0]), QStringLiteral("aaaa bbbb\ncccc"));
  EXPECT_EQ(Read("options.ini"), LBefore);
}

TEST_F(EditorFormat, AFailedStepShowsOneMessageAndLeavesTheTextByteForByte)
{
  struct TRow
  {
    const char* Name;
    QByteArray Text;
    const char* Command;
  };
  // Each text ends in blanks or tabs, so any trim on the failed step would show; the deep row is
  // 1500 opening brackets.
  const TRow CRows[] = {
      {"no JSON into XML", "not json  \nat all \t\n", "cmd:JSONToXML"},
      {"XML that does not parse", "<a>  \n<b>text  </a>\n  ", "cmd:FormatFile:XML"},
      {"JSON nested too deep", QByteArray(1500, '[') + "  \n", "cmd:FormatFile:JSON2"},
      {"no XML into JSON", "<a><b></a>  \n", "cmd:XMLToJSON"},
  };
  for (const TRow& LRow : CRows)
  {
    Write("a.txt", LRow.Text);
    const TTabsRun LRun = Run({"open:a.txt", "caret:1:2", "state", LRow.Command, "state", "cmd:Undo", "state"});
    ASSERT_EQ(LRun.ExitCode, 0) << LRow.Name << LRun.StandardError.constData();
    ASSERT_EQ(LRun.States.size(), 3) << LRow.Name;
    EXPECT_EQ(LRun.Errors.size(), 1) << LRow.Name;
    for (const QJsonObject& LState : LRun.States)
      EXPECT_EQ(Text(LState), QString::fromUtf8(LRow.Text)) << LRow.Name;
    const QJsonObject LAfter = Tab(LRun.States[1]);
    // A failed step marks nothing modified and leaves no undo step, so the Undo after it has
    // nothing to take back.
    EXPECT_FALSE(LAfter[QStringLiteral("modified")].toBool()) << LRow.Name;
    EXPECT_FALSE(LAfter[QStringLiteral("canUndo")].toBool()) << LRow.Name;
    EXPECT_EQ(LAfter[QStringLiteral("caret")], Tab(LRun.States[0])[QStringLiteral("caret")]) << LRow.Name;
  }
}

TEST_F(EditorFormat, FormattingASelectionLeavesTheLinesAroundItAsTheyWere)
{
  // "before " fills columns 1 to 7, so the JSON starts at column 8, and its 15 characters end
  // before column 23.
  Write("a.txt", "keep  \nbefore {\"a\" : [1,  2]}   after  \nkeep too  \n");
  // Compact, the JSON is {"a":[1,2]}, 11 characters, so the second selection ends before column
  // 19.
  const TTabsRun LRun = Run({"open:a.txt", "select:1:8:1:23", "cmd:FormatFile:JSON", "state", "select:1:8:1:19",
                             "cmd:FormatFile:JSON2", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 2);
  EXPECT_EQ(Text(LRun.States[0]), QStringLiteral("keep  \nbefore {\"a\":[1,2]}   after  \nkeep too  \n"));
  // The line the selection ends on is a rewritten one; the lines around it
  // keep their trailing blanks.
  const QStringList LLines = Text(LRun.States[1]).split(u'\n');
  // The selected line becomes six, "before {" down to "}   after  "; with the two kept lines and
  // the empty piece after the last break, that makes 9.
  ASSERT_EQ(LLines.size(), 9);
  EXPECT_EQ(LLines.mid(0, 6), (QStringList{"keep  ", "before {", "  \"a\": [", "    1,", "    2", "  ]"}));
  // The closing brace starts its line, and the rest of the old line follows it unchanged.
  EXPECT_TRUE(LLines[6].startsWith(QStringLiteral("}   after"))) << LLines[6].toStdString();
  EXPECT_EQ(LLines.mid(7), (QStringList{"keep too  ", ""}));
}

} // namespace EditorFormatTest
