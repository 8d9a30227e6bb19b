/*
 * Tests drive the probe's edit-script mode: RunScript writes an input text and a script into a
 * temporary directory, runs the probe on both and collects its exit code, printed lines, error
 * text and the file it saved. Each test exercises a group of statements, such as set, caret, cmd,
 * select, keys, type, bind, macro, folding, ticks and the print variants, and checks the printed
 * lines and saved bytes against traced expectations. The failing-script tests expect exit code 1,
 * an error naming the script line as ":N:", and no saved file. One test runs the open-link mode
 * directly through QProcess instead of a script.
 */
#include "TestSupport.h"
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Result of one script run; Saved stays empty when the probe wrote no output file, which the error
// tests rely on.
struct TScriptRun
{
  int ExitCode = -1;
  QString Out;
  QString Error;
  QByteArray Saved;
};

// The temporary directory and its files are removed when LDir goes out of scope on return, so the
// saved file is read back before that.
TScriptRun RunScript(const QByteArray& AInput, const QByteArray& AScript)
{
  QTemporaryDir LDir;
  const QString LIn = LDir.filePath(QStringLiteral("in.txt"));
  const QString LScript = LDir.filePath(QStringLiteral("script.txt"));
  const QString LOut = LDir.filePath(QStringLiteral("out.txt"));
  // Each QFile is destroyed at the end of its iteration, which closes and flushes it before the
  // probe starts reading.
  for (const auto& [LPath, LBytes] : {std::pair{LIn, AInput}, std::pair{LScript, AScript}})
  {
    QFile LFile(LPath);
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(LBytes);
  }
  QProcess LProbe;
  // Arguments are input file, script file and output file, in that order.
  LProbe.start(ProbePath(), {"edit-script", LIn, LScript, LOut});
  // EXPECT, not ASSERT, so a run that times out still returns whatever was collected, letting the
  // checks below report it.
  EXPECT_TRUE(LProbe.waitForFinished(60000));
  TScriptRun LRun;
  LRun.ExitCode = LProbe.exitCode();
  LRun.Out = QString::fromUtf8(LProbe.readAllStandardOutput());
  LRun.Error = QString::fromUtf8(LProbe.readAllStandardError());
  QFile LSaved(LOut);
  // A missing output file leaves Saved empty instead of failing here.
  if (LSaved.open(QIODevice::ReadOnly))
    LRun.Saved = LSaved.readAll();
  return LRun;
}

} // namespace

TEST(ProbeEditScriptTest, RunsTheStatementsAndSavesInTheFilesEncoding)
{
  const TScriptRun LRun = RunScript("abc\r\ndef\n\xc3\xa9\n", "set Tabs.Options toColumns,toTabsToSpaces\n"
                                                              "set Tabs.Width 4\n"
                                                              "caret 0 2\n"
                                                              "cmd Tab\n"
                                                              "cmd Char x\n"
                                                              "select 1 3 1 1\n"
                                                              "print selection\n"
                                                              "cmd Cut\n"
                                                              "print clipboard\n"
                                                              "clipboard 1\\n2\\t\\u00e9\\\\\n"
                                                              "cmd 605\n"
                                                              "print caret\n"
                                                              "print clipboard\n");
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  EXPECT_EQ(LRun.Out, QStringLiteral("selection 1 1 1 3\nclipboard de\ncaret 2 5\nclipboard 1\\n2\\t\u00e9\\\\\n"));
  // The first line keeps its "\r\n" and the rest keep "\n", and the two-byte UTF-8 character is
  // written back unchanged.
  EXPECT_EQ(LRun.Saved, QByteArray("a   xbc\r\n1\n2\t\xc3\xa9\\f\n\xc3\xa9\n"));
}

TEST(ProbeEditScriptTest, ABadStatementNamesItsLine)
{
  const struct
  {
    const char* Script;
    const char* Error;
  } LCases[] = {
      {"caret 0 1\nfrobnicate\n", ":2: unknown statement \"frobnicate\""},
      {"set Tabs.Options toNothing\n", ":1: \"toNothing\" is no member of TVellocTabOptions"},
      {"set Tabs.Nothing 1\n", ":1: no property \"Tabs.Nothing\""},
      {"\ncmd NoSuchCommand\n", ":2: unknown command \"NoSuchCommand\""},
      {"caret x 1\n", ":1: \"x\" is no number"},
      {"hscroll 40\nhscroll wide\n", ":2: \"wide\" is no number"},
      {"set Search.Nothing 1\n", ":1: no property \"Search.Nothing\""},
      {"set Search.NearOperator.Far 1\n", ":1: no property \"Search.NearOperator.Far\""},
      {"set Search.Map 1\n", ":1: \"Search.Map\" cannot be set to \"1\""},
      {"set MaxLength many\n", ":1: \"many\" is no number for MaxLength"},
      {"set Search.Engine seFuzzy\n", ":1: \"seFuzzy\" is no member of TVellocSearchEngine"},
      {"print property Search\n", ":1: \"Search\" is not a value"},
  };
  for (const auto& LCase : LCases)
  {
    const TScriptRun LRun = RunScript("abc\n", LCase.Script);
    EXPECT_EQ(LRun.ExitCode, 1) << LCase.Script;
    EXPECT_TRUE(LRun.Error.contains(QString::fromUtf8(LCase.Error))) << LRun.Error.toStdString();
    EXPECT_TRUE(LRun.Saved.isEmpty()) << LCase.Script;
  }
}

TEST(ProbeEditScriptTest, PrintsTheViewAndTheBookmarks)
{
  QByteArray LInput;
  // One hundred lines give enough text to scroll by a page.
  for (int i = 0; i < 100; ++i)
    LInput += "line " + QByteArray::number(i) + "\n";
  const TScriptRun LRun = RunScript(LInput, "set Scroll.Options soHalfPage\n"
                                            "print rows\n"
                                            "print top\n"
                                            "cmd PageDown\n"
                                            "print top\n"
                                            "caret 4 2\n"
                                            "cmd SetBookmark3\n"
                                            "caret 7 3\n"
                                            "cmd ToggleBookmark\n"
                                            "print bookmarks\n"
                                            "print marks\n"
                                            "cmd GoToNextBookmark\n"
                                            "print caret\n");
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  const QStringList LLines = LRun.Out.split(u'\n', Qt::SkipEmptyParts);
  // Six lines: rows, two tops, two bookmarks and the caret.
  ASSERT_EQ(LLines.size(), 6) << LRun.Out.toStdString();
  ASSERT_TRUE(LLines[0].startsWith(QStringLiteral("rows ")));
  // mid(5) skips the "rows " prefix.
  const int LRows = LLines[0].mid(5).toInt();
  // More than two rows are needed so half a page moves the top by at least one line.
  ASSERT_GT(LRows, 2);
  EXPECT_EQ(LLines.mid(1), (QStringList{QStringLiteral("top 1"), QStringLiteral("top %1").arg(1 + LRows / 2),
                                        QStringLiteral("bookmark 2 4 2"), QStringLiteral("bookmark 10 7 3"),
                                        QStringLiteral("caret 4 2")}));
}

TEST(ProbeEditScriptTest, OpenLinkTellsWhatWouldBeOpened)
{
  const struct
  {
    const char* Text;
    const char* Out;
  } LCases[] = {
      {"https://example.org/x", "open https://example.org/x\n"},
      {"www.example.org", "open http://www.example.org\n"},
      {"mailto:a@example.org", "open mailto:a@example.org\n"},
      {"file:///bin/sh", "refused\n"},
      {"javascript:alert(1)", "refused\n"},
      {"/bin/sh", "refused\n"},
  };
  for (const auto& LCase : LCases)
  {
    QProcess LProbe;
    LProbe.start(ProbePath(), {"open-link", QString::fromUtf8(LCase.Text)});
    ASSERT_TRUE(LProbe.waitForFinished(60000));
    EXPECT_EQ(LProbe.exitCode(), 0) << LCase.Text;
    EXPECT_EQ(QString::fromUtf8(LProbe.readAllStandardOutput()), QString::fromUtf8(LCase.Out)) << LCase.Text;
  }
}

TEST(ProbeEditScriptTest, CompletionTickOpensTheListAndPrintPopupShowsItsRows)
{
  // Before the completion tick no popup exists; after it the popup reports its place, which may be
  // negative, a width and height of at least 1, and its first row as both top and selected. The
  // rows come back as "alpha" then "beta" although "beta" comes first in the text, and focus stays
  // with the editor.
  const TScriptRun LRun = RunScript("beta alpha\n", "caret 1 1\n"
                                                    "print popup\n"
                                                    "tick completion\n"
                                                    "print popup\n"
                                                    "print focus\n");
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  const QStringList LLines = LRun.Out.split(u'\n');
  // Split without SkipEmptyParts, so the final newline adds the empty sixth entry checked below.
  ASSERT_EQ(LLines.size(), 6) << LRun.Out.toStdString();
  EXPECT_EQ(LLines.at(0), QStringLiteral("popup none"));
  const QRegularExpression LPopup(QStringLiteral("^popup -?\\d+ -?\\d+ [1-9]\\d* [1-9]\\d* top 0 selected 0$"));
  EXPECT_TRUE(LPopup.match(LLines.at(1)).hasMatch()) << LLines.at(1).toStdString();
  EXPECT_EQ(LLines.mid(2), (QStringList{"row alpha", "row beta", "focus editor", ""}));
}

TEST(ProbeEditScriptTest, TypesKeysBindingsAndInputMethodText)
{
  const TScriptRun LRun = RunScript("x\xc3\xa9\n", "caret 0 1\n"
                                                   "type ab\n"
                                                   "keys End Enter\n"
                                                   "type q\n"
                                                   "bind DeleteLine Ctrl+K Ctrl+D\n"
                                                   "keys Ctrl+K Ctrl+D\n"
                                                   "ime-preedit \\u306b\\u307b\n"
                                                   "ime-commit \\u65e5\\u672c\n"
                                                   "print caret\n");
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  EXPECT_EQ(LRun.Out, QStringLiteral("caret 1 3\n"));
  EXPECT_EQ(QString::fromUtf8(LRun.Saved), QStringLiteral("abx\u00e9\n日本"));
}

TEST(ProbeEditScriptTest, BadKeyStrokeIsAnError)
{
  // A modifier with no key, an unknown key name, and a binding to an unknown command must each
  // exit non-zero with an error text.
  for (const char* LScript : {"keys Ctrl+\n", "bind DeleteLine Nokey+Q\n", "bind NoSuchCommand Ctrl+Q\n"})
  {
    const TScriptRun LRun = RunScript("x\n", LScript);
    EXPECT_NE(LRun.ExitCode, 0) << LScript;
    EXPECT_FALSE(LRun.Error.isEmpty()) << LScript;
  }
}

TEST(ProbeEditScriptTest, FoldsCollapseExpandAndThePairAtTheCaret)
{
  const TScriptRun LRun = RunScript("int f(int a)\n{\n  return (a);\n}\n",
                                    QStringLiteral("highlighter %1\n"
                                                   "tick folding\n"
                                                   "print folds\n"
                                                   "collapse 2\n"
                                                   "print folds\n"
                                                   "expand 2\n"
                                                   "print folds\n"
                                                   "caret 1 2\n"
                                                   "print pair\n"
                                                   "caret 0 1\n"
                                                   "print pair\n")
                                        .arg(FixturePath(QStringLiteral("../../Source/Highlighters/C.json")))
                                        .toUtf8());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  EXPECT_EQ(LRun.Out.split(u'\n', Qt::SkipEmptyParts),
            (QStringList{"range 2 4 0 expanded", "range 2 4 0 collapsed", "range 2 4 0 expanded", "pair 1 1 3 1",
                         "pair none"}));
  // A line where no range starts is refused with the script's line.
  EXPECT_NE(RunScript("a\n", "collapse 1\n").ExitCode, 0);
}

TEST(ProbeEditScriptTest, BracketPairOfTheShippedDefinitionFromEitherHalf)
{
  const TScriptRun LRun =
      RunScript("f(\n(b)\n)\n", QStringLiteral("highlighter %1\n"
                                               "caret 0 3\n"
                                               "cmd Left\n"
                                               "print pair\n"
                                               "caret 2 1\n"
                                               "print pair\n"
                                               "caret 1 3\n"
                                               "print pair\n")
                                    .arg(FixturePath(QStringLiteral("../../Source/Highlighters/C.json")))
                                    .toUtf8());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  EXPECT_EQ(LRun.Out.split(u'\n', Qt::SkipEmptyParts), (QStringList{"pair 0 2 2 1", "pair 0 2 2 1", "pair 1 1 1 3"}));
}

TEST(ProbeEditScriptTest, RecordsSavesLoadsAndPlaysAMacro)
{
  QTemporaryDir LDir;
  const QString LSaved = LDir.filePath(QStringLiteral("keys.mcr"));
  const QString LBad = LDir.filePath(QStringLiteral("bad.mcr"));
  {
    QFile LFile(LBad);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    // Bytes that do not form a macro file, used to check that a failed load leaves the recording
    // in place.
    LFile.write(QByteArray::fromHex("ffffffff"));
  }
  const QByteArray LScript = QStringLiteral("macro record\n"
                                            "type ab\n"
                                            "macro pause\n"
                                            "type Z\n"
                                            "macro resume\n"
                                            "keys Return\n"
                                            "macro stop\n"
                                            "print macro\n"
                                            "macro save %1\n"
                                            "macro load %2\n"
                                            "print macro\n"
                                            "macro load %1\n"
                                            "print macro\n"
                                            "macro play\n"
                                            "print caret\n")
                                 .arg(LSaved, LBad)
                                 .toUtf8();
  const TScriptRun LRun = RunScript("x\ny\n", LScript);
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  const QStringList LOut = LRun.Out.split(u'\n');
  // The trailing newline makes a sixth, empty entry.
  ASSERT_EQ(LOut.size(), 6) << LRun.Out.toStdString();
  EXPECT_EQ(LOut.at(0), QStringLiteral("macro msStopped 3 unnamed"));
  // The damaged file is refused and the recording stays.
  EXPECT_TRUE(LOut.at(1).startsWith(QStringLiteral("macro-error Invalid macro file"))) << LOut.at(1).toStdString();
  EXPECT_EQ(LOut.at(2), QStringLiteral("macro msStopped 3 unnamed"));
  EXPECT_EQ(LOut.at(3), QStringLiteral("macro msStopped 3 keys"));
  EXPECT_EQ(LOut.at(4), QStringLiteral("caret 2 1"));
  EXPECT_EQ(LRun.Saved, QByteArray("abZ\nab\nx\ny\n"));
}

TEST(ProbeEditScriptTest, AMacroStatementOutOfItsStateNamesItsLine)
{
  const TScriptRun LRun = RunScript("x\n", "macro record\nmacro resume\n");
  EXPECT_EQ(LRun.ExitCode, 1);
  EXPECT_TRUE(LRun.Error.contains(QStringLiteral(":2: "))) << LRun.Error.toStdString();
}

TEST(ProbeEditScriptTest, AMacroPlayedUntilTheEndOfTheFileReachesTheLastLine)
{
  // The recorded steps prefix line "a" once; "until-eof" replays them on "b" and "c" and stops at
  // the last line, which has no final newline and gains none.
  const TScriptRun LRun = RunScript("a\nb\nc", "macro record\n"
                                               "keys Home\n"
                                               "type #\n"
                                               "keys Down\n"
                                               "macro stop\n"
                                               "macro play until-eof\n"
                                               "print macro\n");
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  EXPECT_EQ(LRun.Out, QStringLiteral("macro msStopped 3 unnamed\n"));
  EXPECT_EQ(LRun.Saved, QByteArray("#a\n#b\n#c"));
}

TEST(ProbeEditScriptTest, PrintsTheModifiedStateAndTheUndoCounts)
{
  // Typing two characters counts as 4 undo steps here, and a single Ctrl+Z undoes all of them,
  // turning the modified state back to false. Ctrl+Shift+Z redoes the whole group at once, so the
  // saved text starts with "ab" again.
  const TScriptRun LRun = RunScript("one\ntwo\n", "print modified\n"
                                                  "type ab\n"
                                                  "print modified\n"
                                                  "print undo\n"
                                                  "keys Ctrl+Z\n"
                                                  "print modified\n"
                                                  "print undo\n"
                                                  "keys Ctrl+Shift+Z\n"
                                                  "print undo\n");
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  EXPECT_EQ(LRun.Out, QStringLiteral("modified false\n"
                                     "modified true\n"
                                     "undo 4 redo 0\n"
                                     "modified false\n"
                                     "undo 0 redo 4\n"
                                     "undo 4 redo 0\n"));
  EXPECT_TRUE(LRun.Saved.startsWith("abone\n"));
}

TEST(ProbeEditScriptTest, TheCaretBlinksByTicksFollowsTheFocusAndShadowsPrintTheirBytes)
{
  const TScriptRun LRun = RunScript("hello world\nsecond line\n", "set Caret.Styles.Insert csBlock\n"
                                                                  "print layout\n"
                                                                  "print caret-shape\n"
                                                                  "type ab\n"
                                                                  "print caret-shape\n"
                                                                  "tick blink\n"
                                                                  "print caret-shape\n"
                                                                  "tick blink\n"
                                                                  "print caret-shape\n"
                                                                  "focus-out\n"
                                                                  "print caret-shape\n"
                                                                  "focus-in\n"
                                                                  "print caret-shape\n"
                                                                  "tick autoscroll\n"
                                                                  "tick wheelscroll\n"
                                                                  "tick multicaret\n"
                                                                  "print caret\n"
                                                                  "set Scroll.Shadow.Width 8\n"
                                                                  "print shadow scroll\n"
                                                                  "set Minimap.Align maRight\n"
                                                                  "set Minimap.Shadow.Visible true\n"
                                                                  "set Minimap.Visible true\n"
                                                                  "print shadow minimap\n"
                                                                  "set Scroll.Shadow.Width 0\n"
                                                                  "print shadow scroll\n");
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  const QStringList LLines = LRun.Out.split(u'\n', Qt::SkipEmptyParts);
  int LCharWidth = 0;
  int LLineHeight = 0;
  QList<QStringList> LShapes;
  QStringList LRest;
  // Keeps char-width and line-height, collects each caret shape, and drops the remaining layout
  // lines so only the caret and shadow lines are left to compare.
  for (const QString& LLine : LLines)
  {
    const QStringList LParts = LLine.split(u' ');
    if (LParts.first() == u"char-width")
      LCharWidth = LParts.at(1).toInt();
    else if (LParts.first() == u"line-height")
      LLineHeight = LParts.at(1).toInt();
    else if (LParts.first() == u"caret-shape")
      LShapes.append(LParts.mid(1));
    else if (!LLine.startsWith(u"client") && !LLine.startsWith(u"margin") && !LLine.startsWith(u"fold") &&
             !LLine.startsWith(u"text") && !LLine.startsWith(u"ruler") && !LLine.startsWith(u"minimap") &&
             !LLine.startsWith(u"search-map"))
      LRest.append(LLine);
  }
  ASSERT_GT(LCharWidth, 0);
  ASSERT_EQ(LShapes.size(), 6) << LRun.Out.toStdString();
  // Caret shapes print x, y, width, height and on or off; a block caret is one character wide and
  // one line tall.
  const int X = LShapes.at(0).at(0).toInt();
  const QString LSize = QStringLiteral("%1 %2").arg(LCharWidth).arg(LLineHeight);
  // After typing "ab" the caret is two character widths further right on the same row.
  const QString LAfter = QStringLiteral("%1 %2 %3").arg(X + 2 * LCharWidth).arg(LShapes.at(0).at(1), LSize);
  EXPECT_EQ(LShapes.at(0).mid(2, 3).join(u' '), LSize + QStringLiteral(" on"));
  EXPECT_EQ(LShapes.at(1).join(u' '), LAfter + QStringLiteral(" on"));
  EXPECT_EQ(LShapes.at(2).join(u' '), LAfter + QStringLiteral(" off"));
  EXPECT_EQ(LShapes.at(3).join(u' '), LAfter + QStringLiteral(" on"));
  // Without focus the caret is hidden with an empty rectangle.
  EXPECT_EQ(LShapes.at(4).join(u' '), QStringLiteral("0 0 0 0 off"));
  EXPECT_EQ(LShapes.at(5).join(u' '), LAfter + QStringLiteral(" on"));
  // Timer ticks without a drag or extra carets move nothing.
  EXPECT_EQ(LRest, (QStringList{QStringLiteral("caret 0 3"), QStringLiteral("shadow 255 149 81 39 16 5 1 0"),
                                QStringLiteral("shadow 0 0 1 5 16 39 81 149"), QStringLiteral("shadow 255")}));
}

// "set" reaches the control's own published properties and those of its
// search, search map, NEAR operator and replace options; "print property"
// reads them back as a script writes them.
TEST(ProbeEditScriptTest, SetReachesEveryPublishedProperty)
{
  // "abcd" already exceeds a limit of 3, so "x" is refused; a limit of 0 lets "y" in. Left then
  // Right returns the caret to its column, so any change in its x comes from the search map alone.
  // A setting that was never set, MinDistance, is read back as 1, and sets print in brackets as
  // they were written.
  const TScriptRun LRun = RunScript("abcd\n", "set MaxLength 3\n"
                                              "caret 0 1\n"
                                              "keys x\n"
                                              "print property MaxLength\n"
                                              "set MaxLength 0\n"
                                              "keys y\n"
                                              "print rows\n"
                                              "set LineSpacing 1\n"
                                              "print property LineSpacing\n"
                                              "print rows\n"
                                              "print caret-shape\n"
                                              "set Search.Map.Align saLeft\n"
                                              "set Search.Map.Visible true\n"
                                              "keys Left Right\n"
                                              "print caret-shape\n"
                                              "print property Search.Map.Visible\n"
                                              "set Search.Map.Width 9\n"
                                              "print property Search.Map.Width\n"
                                              "set Search.NearOperator.MaxDistance 7\n"
                                              "print property Search.NearOperator.MaxDistance\n"
                                              "print property Search.NearOperator.MinDistance\n"
                                              "set Search.Options [soCaseSensitive,soWrapAround]\n"
                                              "print property Search.Options\n"
                                              "set Search.Engine seRegularExpression\n"
                                              "print property Search.Engine\n"
                                              "set Search.InSelection.Active true\n"
                                              "print property Search.InSelection.Active\n"
                                              "set Replace.Options []\n"
                                              "print property Replace.Options\n"
                                              "set Replace.Action rtaDeleteLine\n"
                                              "print property Replace.Action\n"
                                              "set UnknownChars.ReplaceChar #\n"
                                              "print property UnknownChars.ReplaceChar\n"
                                              "set CodeFolding.DelayInterval 77\n"
                                              "print property CodeFolding.DelayInterval\n"
                                              "set WantReturns false\n"
                                              "print property WantReturns\n");
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  // Typing stops once the text is longer than the limit.
  EXPECT_EQ(LRun.Saved, QByteArray("yabcd\n"));
  QStringList LLines = LRun.Out.split(u'\n', Qt::SkipEmptyParts);
  // Eighteen lines: MaxLength, rows, LineSpacing, rows, two caret shapes and the twelve property
  // lines.
  ASSERT_EQ(LLines.size(), 18) << LRun.Out.toStdString();
  EXPECT_EQ(LLines.takeFirst(), "MaxLength 3");
  // A taller row: fewer rows fit.
  const int LRows = LLines.takeFirst().mid(5).toInt();
  EXPECT_EQ(LLines.takeFirst(), "LineSpacing 1");
  EXPECT_LT(LLines.takeFirst().mid(5).toInt(), LRows);
  // The search map on the left moves the text by its width.
  const int LLeft = LLines.takeFirst().split(u' ').at(1).toInt();
  EXPECT_EQ(LLines.takeFirst().split(u' ').at(1).toInt(), LLeft + 5);
  EXPECT_EQ(LLines, (QStringList{"Search.Map.Visible true", "Search.Map.Width 9", "Search.NearOperator.MaxDistance 7",
                                 "Search.NearOperator.MinDistance 1", "Search.Options [soCaseSensitive,soWrapAround]",
                                 "Search.Engine seRegularExpression", "Search.InSelection.Active true",
                                 "Replace.Options []", "Replace.Action rtaDeleteLine", "UnknownChars.ReplaceChar #",
                                 "CodeFolding.DelayInterval 77", "WantReturns false"}));
}

// "keys" takes the keymap's own names, as the keymap and shortcut texts
// write them, and sends real key events: with Shift a key types what a US
// layout types there.
TEST(ProbeEditScriptTest, KeysTakeTheKeymapsNames)
{
  const TScriptRun LRun = RunScript("one two\nthree\nfour\n", "caret 0 1\n"
                                                              "keys End BkSp\n"
                                                              "keys Ctrl+BkSp\n"
                                                              "print caret\n"
                                                              "keys Shift+A Shift+1 Shift+= ; Space Backspace\n"
                                                              "keys Ctrl+End\n"
                                                              "print caret\n"
                                                              "keys PgUp\n"
                                                              "print caret\n"
                                                              "keys Shift+Ctrl+End\n"
                                                              "print selection\n");
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  EXPECT_EQ(LRun.Out, QStringLiteral("caret 0 5\ncaret 3 1\ncaret 0 1\nselection 0 1 3 1\n"));
  EXPECT_EQ(LRun.Saved, QByteArray("one A!+;\nthree\nfour\n"));
}

// Any Unicode text is typed, as a keyboard layout and an input method give
// it: one key event with its text for each character, a pair as one.
TEST(ProbeEditScriptTest, TypesAnyUnicodeText)
{
  // Columns count UTF-16 units: starting at 1, the five characters advance the caret by 6 because
  // the emoji is a surrogate pair, ending at column 7.
  const TScriptRun LRun = RunScript("x\n", "type \u00e9\u4e2d\U0001F600\u00fcA\n"
                                           "print caret\n");
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  EXPECT_EQ(LRun.Out, QStringLiteral("caret 0 7\n"));
  EXPECT_EQ(QString::fromUtf8(LRun.Saved), QStringLiteral("\u00e9\u4e2d\U0001F600\u00fcAx\n"));
}
