/*
 * Checks the code-folding hint window from outside, through the text the probe program prints.
 * FoldHint runs `fold-hint` with the given arguments and parses its hint, row and font-height
 * lines into a THint, which the geometry tests then compare with expected frame, row and
 * screen-edge positions. The zpipe test drives `edit-script` over a real C source and splits its
 * output into one block per `print hint`. The last test runs a small script under xvfb-run with
 * the xcb platform. The two tests that need files or tools from the machine skip when these are
 * absent.
 */
#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The folding hint window from outside: `probe fold-hint` places one on the
// offscreen 800 x 600 screen, `probe edit-script` hovers a real collapsed
// range of a C source.

namespace
{

struct THint
{
  // Filled from the five-field "hint" line; if FoldHint finds none, it sets four zeros so that the
  // tests can still index Rect[0] to Rect[3].
  QList<int> Rect;        // x y w h
  // Rows[i] is the position of row i; FoldHint expects each row line to carry its own index, so
  // the rows must arrive in order 0, 1, 2 and so on.
  QList<QList<int>> Rows; // x y per row
  // Everything after the fourth field, joined again with spaces, so a row text such as "first row"
  // survives the split on spaces.
  QStringList Texts;
  // Stays 0 until a font-height line is read; FoldHint expects it to end above 0.
  int FontHeight = 0;
};

THint FoldHint(const QStringList& AArguments)
{
  THint LHint;
  int LExit = -1;
  const QStringList LLines = RunProbeLines(QStringList{QStringLiteral("fold-hint")} + AArguments, LExit);
  EXPECT_EQ(LExit, 0) << AArguments.join(u' ').toStdString();
  for (const QString& LLine : LLines)
  {
    const QStringList LParts = LLine.split(u' ');
    // A line with the wrong field count falls through to the ADD_FAILURE branch instead of being
    // read partly.
    if (LParts.first() == u"hint" && LParts.size() == 5)
      LHint.Rect = {LParts[1].toInt(), LParts[2].toInt(), LParts[3].toInt(), LParts[4].toInt()};
    else if (LParts.first() == u"row" && LParts.size() >= 4)
    {
      // The index printed must equal the number of rows read so far, e.g. the third row line must
      // say 2.
      EXPECT_EQ(LParts[1].toInt(), LHint.Rows.size());
      LHint.Rows.append({LParts[2].toInt(), LParts[3].toInt()});
      LHint.Texts.append(LParts.mid(4).join(u' '));
    }
    else if (LParts.first() == u"font-height" && LParts.size() == 2)
      LHint.FontHeight = LParts[1].toInt();
    else
      ADD_FAILURE() << "unexpected line " << LLine.toStdString();
  }
  EXPECT_EQ(LHint.Rect.size(), 4);
  EXPECT_GT(LHint.FontHeight, 0);
  // The EXPECT above has already recorded the failure; the reset only keeps the callers' Rect[n]
  // access in range.
  if (LHint.Rect.size() != 4)
    LHint.Rect = {0, 0, 0, 0};
  return LHint;
}

// Builds rows of the same text, e.g. Repeated("x", 60) gives sixty "x" rows for a hint taller than
// the screen.
QStringList Repeated(const QString& AText, int ACount)
{
  QStringList LList;
  for (int i = 0; i < ACount; ++i)
    LList << AText;
  return LList;
}

} // namespace

// With only a position and no texts, the window is the frame alone: at 10 20, with width 10 and
// height 6.
TEST(ProbeCodeFoldingHintForm, AnEmptyHintIsOnlyItsFrame)
{
  const THint LHint = FoldHint({"10", "20"});
  EXPECT_EQ(LHint.Rect, QList<int>({10, 20, 2 * 2 + 6, 2 * 2 + 2}));
  EXPECT_TRUE(LHint.Rows.isEmpty());
}

TEST(ProbeCodeFoldingHintForm, StaysOnTheScreenNearItsEdges)
{
  // Forty W characters make a single row wide enough that, placed at x 700, the hint would pass
  // the 800-pixel screen edge.
  const QString LWide = QString(40, u'W');
  const struct
  {
    const char* Case;
    QStringList Arguments;
    std::function<void(const THint&)> Check;
  } LCases[] = {
      {"past the right edge: ends 5 pixels before it",
       {"700", "100", LWide},
       [](const THint& H)
       {
         // The right edge is pulled back to 795, so x is 795 minus the width.
         EXPECT_EQ(H.Rect[0] + H.Rect[2], 795);
         EXPECT_EQ(H.Rect[1], 100);
       }},
      {"wider than the screen: at its left edge",
       {"700", "100", QString(400, u'W')},
       [](const THint& H)
       {
         // Four hundred W characters are wider than the screen, so no x keeps it on screen, and x
         // is pinned to 0.
         EXPECT_GT(H.Rect[2], 800);
         EXPECT_EQ(H.Rect[0], 0);
       }},
      {"past the bottom: above the line",
       {"--line-height", "20", "30", "590", "a", "b"},
       [](const THint& H)
       {
         // Two rows are twice the font height plus 6 for the frame.
         EXPECT_EQ(H.Rect[3], 2 * H.FontHeight + 6);
         // Placed above the 20-pixel line at y 590, with 2 more pixels of gap; for a font height
         // of 15, the height is 36 and y is 590 - 36 - 20 - 2 = 532.
         EXPECT_EQ(H.Rect[1], 590 - H.Rect[3] - 20 - 2);
         EXPECT_EQ(H.Rect[0], 30);
       }},
      {"taller than the space above: at the top",
       QStringList{"--line-height", "20", "30", "599"} + Repeated(QStringLiteral("x"), 60),
       [](const THint& H) { EXPECT_EQ(H.Rect[1], 0); }},
      {"fits: where it was asked for",
       {"--line-height", "20", "30", "500", "a", "b"},
       [](const THint& H) {
         // Two rows at y 500 end well above 600, so neither coordinate moves.
         EXPECT_EQ(H.Rect.mid(0, 2), QList<int>({30, 500}));
       }},
  };
  for (const auto& LCase : LCases)
  {
    // Each case runs its own probe; the trace names the case in any failure.
    SCOPED_TRACE(LCase.Case);
    LCase.Check(FoldHint(LCase.Arguments));
  }
}

// An item height of 0 makes rows step by the font height; 20 makes them step by exactly 20.
TEST(ProbeCodeFoldingHintForm, RowsAreTheFontHeightOrTheItemHeightApart)
{
  for (const int LItemHeight : {0, 20})
  {
    SCOPED_TRACE(LItemHeight);
    const THint LHint =
        FoldHint({"--item-height", QString::number(LItemHeight), "40", "50", "first row", "second", "third"});
    const int LStep = LItemHeight > 0 ? LItemHeight : LHint.FontHeight;
    ASSERT_EQ(LHint.Rows.size(), 3);
    EXPECT_EQ(LHint.Texts, QStringList({"first row", "second", "third"}));
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(LHint.Rows[i], QList<int>({40 + 2 + 1, 50 + 2 + i * LStep})) << i;
    EXPECT_EQ(LHint.Rect[3], 3 * LStep + 6);
  }
}

// Each argument list must make the probe exit with exactly 2, not just any nonzero code.
TEST(ProbeCodeFoldingHintForm, BadArgumentsAreRefused)
{
  for (const QStringList& LArguments : QList<QStringList>{{"10"},
                                                          {"x", "10"},
                                                          {"--item-height", "a", "1", "2"},
                                                          {"--rows", "3", "1", "2"},
                                                          {"--line-height", "1", "1", "2"}})
  {
    // Starting at 0 rather than 2 means the check can only pass if the probe really reports 2.
    int LExit = 0;
    RunProbeLines(QStringList{QStringLiteral("fold-hint")} + LArguments, LExit);
    EXPECT_EQ(LExit, 2) << LArguments.join(u' ').toStdString();
  }
}

TEST(ProbeCodeFoldingHintForm, HoveringACollapsedFunctionOfZpipeShowsItsLines)
{
  const QString LSourceName = QStringLiteral("/usr/share/doc/zlib1g-dev/examples/zpipe.c");
  QFile LSource(LSourceName);
  if (!LSource.open(QIODevice::ReadOnly))
    GTEST_SKIP() << "no zlib examples on this machine";
  // Index i of LLines holds line i + 1 of the file.
  const QStringList LLines = QString::fromUtf8(LSource.readAll()).split(u'\n');
  // zerr(): its body from the brace on line 152 to the brace on line 173.
  const int LFrom = int(LLines.indexOf(QStringLiteral("void zerr(int ret)"))) + 2;
  // If the signature is not found, indexOf gives -1 and LFrom becomes 1, which this check refuses.
  ASSERT_GT(LFrom, 1);
  // LFrom - 1 is the index of the line after the signature, so LFrom is the 1-based number of the
  // opening brace.
  ASSERT_EQ(LLines.at(LFrom - 1), QStringLiteral("{"));
  // LTo is the 1-based number of the first line that is a bare "}" after the opening brace.
  const int LTo = int(LLines.indexOf(QStringLiteral("}"), LFrom)) + 1;
  // def(): longer than the 40 rows a hint shows.
  const int LDef = int(LLines.indexOf(QStringLiteral("int def(FILE *source, FILE *dest, int level)"))) + 2;
  // Found the same way as LFrom, so LDef is the 1-based line of def()'s opening brace.
  ASSERT_GT(LDef, 1);

  QTemporaryDir LDir;
  const QString LScript = LDir.filePath(QStringLiteral("script.txt"));
  {
    QFile LFile(LScript);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    // collapse and hover-fold take 1-based lines, while caret takes a 0-based one: caret LFrom - 2
    // is the signature line, as the prepend of "xy" to LExpected[LFrom - 2] below confirms.
    LFile.write(QStringLiteral("highlighter %1\n"
                               "set CodeFolding.Visible true\n"
                               "print hint\n"
                               "collapse %2\n"
                               "caret %3 0\n"
                               "hover-fold %2\n"
                               "print hint\n"
                               "type xy\n"
                               "print hint\n"
                               "mouse-leave\n"
                               "print hint\n"
                               "caret 0 0\n"
                               "collapse %4\n"
                               "hover-fold %4\n"
                               "print hint\n")
                    .arg(FixturePath(QStringLiteral("../../Source/Highlighters/C.json")))
                    .arg(LFrom)
                    .arg(LFrom - 2)
                    .arg(LDef)
                    .toUtf8());
  }
  const QString LOut = LDir.filePath(QStringLiteral("out.c"));
  int LExit = -1;
  const QStringList LOutput = RunProbeLines({"edit-script", LSourceName, LScript, LOut}, LExit);
  ASSERT_EQ(LExit, 0);

  // The output in blocks, one per "print hint".
  QList<QStringList> LBlocks;
  // A "hint " line opens a block, and the rows that follow are added without their 9-character
  // "hint-row " prefix; rows before any hint line are dropped.
  for (const QString& LLine : LOutput)
    if (LLine.startsWith(QStringLiteral("hint ")))
      LBlocks.append({LLine});
    else if (LLine.startsWith(QStringLiteral("hint-row ")) && !LBlocks.isEmpty())
      LBlocks.last().append(LLine.mid(9));
  // The five blocks are: before hovering, after hovering, after typing, after the mouse leaves,
  // and def()'s hover.
  ASSERT_EQ(LBlocks.size(), 5);
  EXPECT_EQ(LBlocks[0], QStringList({"hint none"}));
  // From the opening brace at index LFrom - 1 through the closing brace at index LTo - 1, i.e. LTo
  // - LFrom + 1 lines.
  const QStringList LZerr = LLines.mid(LFrom - 1, LTo - LFrom + 1);
  ASSERT_EQ(LZerr.last(), QStringLiteral("}"));
  for (const int LShown : {1, 2})
  {
    ASSERT_TRUE(LBlocks[LShown].first().startsWith(QStringLiteral("hint "))) << LShown;
    EXPECT_NE(LBlocks[LShown].first(), QStringLiteral("hint none")) << LShown;
    EXPECT_EQ(LBlocks[LShown].mid(1), LZerr) << LShown;
  }
  // Typing did not move or resize the hint: its header line is unchanged.
  EXPECT_EQ(LBlocks[1].first(), LBlocks[2].first());
  EXPECT_EQ(LBlocks[3], QStringList({"hint none"}));
  // Forty-two source lines from def()'s opening brace, then a "..." row marking the cut.
  QStringList LDefRows = LLines.mid(LDef - 1, 42);
  LDefRows << QStringLiteral("...");
  EXPECT_EQ(LBlocks[4].mid(1), LDefRows);

  // Typing while the hint showed went into the text.
  QFile LSaved(LOut);
  ASSERT_TRUE(LSaved.open(QIODevice::ReadOnly));
  QStringList LExpected = LLines;
  // Only the signature line changes, since the caret was at column 0 of index LFrom - 2.
  LExpected[LFrom - 2].prepend(QStringLiteral("xy"));
  EXPECT_EQ(QString::fromUtf8(LSaved.readAll()).split(u'\n'), LExpected);
}

// On a real X display the hint is a window of its own that takes no focus
// from the editor: typing still edits, and the leave takes the hint away.
TEST(ProbeCodeFoldingHintForm, UnderXvfbTheHintLeavesTheFocusWithTheEditor)
{
  const QString LXvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  // findExecutable returns an empty string when xvfb-run is not on the PATH.
  if (LXvfbRun.isEmpty())
    GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
  QTemporaryDir LDir;
  const QString LIn = LDir.filePath(QStringLiteral("in.c"));
  const QString LScript = LDir.filePath(QStringLiteral("script.txt"));
  const QString LOut = LDir.filePath(QStringLiteral("out.c"));
  for (const auto& [LPath, LBytes] :
       {std::pair{LIn, QByteArray("int f(void)\n{\n  return 1;\n}\n")},
        std::pair{LScript, "highlighter " + FixturePath(QStringLiteral("../../Source/Highlighters/C.json")).toUtf8() +
                               "\nset CodeFolding.Visible true\ncollapse 2\nhover-fold 2\nprint hint\nprint "
                               "focus\ncaret 0 0\ntype x\nmouse-leave\nprint hint\n"}})
  {
    QFile LFile(LPath);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(LBytes);
  }
  QProcess LProcess;
  // -a lets xvfb-run pick a free display, -s passes the screen geometry to the server, and
  // -platform xcb makes the probe open real X windows.
  LProcess.start(LXvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                            ProbePath(), QStringLiteral("edit-script"), QStringLiteral("-platform"),
                            QStringLiteral("xcb"), LIn, LScript, LOut});
  ASSERT_TRUE(LProcess.waitForFinished(60000));
  ASSERT_EQ(LProcess.exitCode(), 0) << LProcess.readAllStandardError().toStdString();
  // Empty lines are skipped; the six expected lines are the hint, its three rows, the focus and
  // the final "hint none".
  const QStringList LLines = QString::fromUtf8(LProcess.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(LLines.size(), 6) << LLines.join(u'|').toStdString();
  EXPECT_TRUE(LLines[0].startsWith(QStringLiteral("hint ")) && LLines[0] != QStringLiteral("hint none"));
  EXPECT_EQ(LLines.mid(1, 3), QStringList({"hint-row {", "hint-row   return 1;", "hint-row }"}));
  EXPECT_EQ(LLines[4], QStringLiteral("focus editor"));
  EXPECT_EQ(LLines[5], QStringLiteral("hint none"));
  QFile LSaved(LOut);
  ASSERT_TRUE(LSaved.open(QIODevice::ReadOnly));
  // The x typed while the hint showed landed at the start of the first line.
  EXPECT_EQ(LSaved.readAll(), QByteArray("xint f(void)\n{\n  return 1;\n}\n"));
}
