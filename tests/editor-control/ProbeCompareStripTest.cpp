/*
 * Checks the probe's compare-strip command, which prints an overview strip for two files side by
 * side. It prints one row line per pixel row with flags and colours, plus keyed value lines such
 * as lines, visible, top, frame, editors and steps. The fixture writes an edited copy of the
 * license fixture, and diff --minimal supplies the expected line alignment. Each row's flags and
 * colours are compared with it; further tests check scrolling by --top, --click and --drag and the
 * refusal of bad arguments.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

QStringList RunLines(const QString& AProgram, const QStringList& AArguments, int* AExitCode = nullptr)
{
  QProcess LProcess;
  QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
  // A fixed locale keeps diff's and the probe's output from varying with the user's settings.
  LEnvironment.insert("LC_ALL", "C.UTF-8");
  LProcess.setProcessEnvironment(LEnvironment);
  LProcess.start(AProgram, AArguments);
  // A process still running after a minute fails the test, but its exit code is read anyway.
  EXPECT_TRUE(LProcess.waitForFinished(60000)) << AProgram.toStdString();
  if (AExitCode)
    *AExitCode = LProcess.exitCode();
  // Empty lines are dropped, so an empty output gives an empty list.
  return QString::fromUtf8(LProcess.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

struct TStripRow
{
  QString Line;
  QChar LeftFlag;
  QChar RightFlag;
  QString LeftColor;
  QString RightColor;
};

// What the probe prints about the strip.
struct TStrip
{
  int ExitCode = -1;
  QHash<QString, QStringList> Values;
  QList<TStripRow> Rows;

  // A missing key or field reads as 0.
  int Value(const QString& AKey, int AIndex = 0) const { return Values.value(AKey).value(AIndex).toInt(); }
};

// Row lines must carry six fields after the key and arrive numbered from 0 in order. Every other
// line is stored under its first word, and a repeated key keeps its last line.
TStrip RunProbe(const QStringList& AArguments)
{
  TStrip LStrip;
  for (const QString& LLine : RunLines(ProbePath(), QStringList{"compare-strip"} + AArguments, &LStrip.ExitCode))
  {
    QStringList LFields = LLine.split(' ');
    const QString LKey = LFields.takeFirst();
    if (LKey == QLatin1String("row"))
    {
      EXPECT_EQ(LFields.size(), 6) << LLine.toStdString();
      EXPECT_EQ(LFields[0].toInt(), LStrip.Rows.size()) << "rows in order";
      // Only the first character of each flag field is kept.
      LStrip.Rows.append({LFields[1], LFields[2][0], LFields[3][0], LFields[4], LFields[5]});
    }
    else
      LStrip.Values.insert(LKey, LFields);
  }
  return LStrip;
}

// The right file: the license with lines changed, deleted and inserted, some
// within the first screen and some further down.
QStringList EditedCopy(const QStringList& ALines)
{
  QStringList LLines = ALines;
  // From the bottom up, so the line numbers stay those of the original.
  LLines.removeAt(603);                                            // line 604
  LLines.insert(600, QStringLiteral("A second inserted remark.")); // after line 600
  LLines.insert(600, QStringLiteral("An inserted remark."));
  LLines[404] = QStringLiteral("by a separately written document, or as exceptions;"); // line 405
  LLines.remove(103, 3);                                                               // lines 104 to 106
  LLines.insert(10, QStringLiteral("Three lines"));                                    // after line 10
  LLines.insert(10, QStringLiteral("that the original"));
  LLines.insert(10, QStringLiteral("never had."));
  LLines[4] = QStringLiteral(" Anyone may hand out exact copies");        // line 5
  LLines[5] = QStringLiteral(" of this text, which must stay as it is."); // line 6
  return LLines;
}

// The flag letters of every aligned row as diff --minimal's hunks give them:
// a changed line on both sides "MM", a line only on the left "-E" (the right
// holds a filler), a line only on the right "E-".
QStringList ExpectedRows(const QStringList& ADiff, int ALeftCount)
{
  // Matches diff's normal-format hunk headers such as 104,106d103 or 10a11,13. Content lines that
  // start with "<", ">" or "---" do not match and are skipped.
  static const QRegularExpression LHunk(QStringLiteral("^(\\d+)(?:,(\\d+))?([acd])(\\d+)(?:,(\\d+))?$"));
  QStringList LRows;
  int LLeft = 1;
  for (const QString& LLine : ADiff)
  {
    const QRegularExpressionMatch LMatch = LHunk.match(LLine);
    if (!LMatch.hasMatch())
      continue;
    const int LFrom1 = LMatch.captured(1).toInt();
    const int LTo1 = LMatch.captured(2).isEmpty() ? LFrom1 : LMatch.captured(2).toInt();
    const int LFrom2 = LMatch.captured(4).toInt();
    const int LTo2 = LMatch.captured(5).isEmpty() ? LFrom2 : LMatch.captured(5).toInt();
    const QChar LKind = LMatch.captured(3)[0];
    // An addition follows its left line; the others start at theirs.
    const int LCommonTo = LKind == QLatin1Char('a') ? LFrom1 : LFrom1 - 1;
    for (; LLeft <= LCommonTo; ++LLeft)
      LRows.append(QStringLiteral("--"));
    if (LKind == QLatin1Char('c'))
    {
      // The line counts are differences, so 5,6c5,6 gives 1 on both sides.
      EXPECT_EQ(LTo1 - LFrom1, LTo2 - LFrom2) << "the edits change lines one for one";
      for (; LLeft <= LTo1; ++LLeft)
        LRows.append(QStringLiteral("MM"));
    }
    else if (LKind == QLatin1Char('d'))
      for (; LLeft <= LTo1; ++LLeft)
        LRows.append(QStringLiteral("-E"));
    else
      for (int i = LFrom2; i <= LTo2; ++i)
        LRows.append(QStringLiteral("E-"));
  }
  // Left lines after the last hunk are common.
  for (; LLeft <= ALeftCount; ++LLeft)
    LRows.append(QStringLiteral("--"));
  return LRows;
}

class ProbeCompareStripTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    LeftPath = FixturePath(QStringLiteral("editor-control/search/gpl-3.txt"));
    QFile LFile(LeftPath);
    ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
    LeftLines = QString::fromUtf8(LFile.readAll()).split('\n');
    // The fixture ends with a newline, so split leaves an empty last entry. Removing it leaves
    // only real lines.
    ASSERT_EQ(LeftLines.takeLast(), QString());
    RightPath = FDir.filePath(QStringLiteral("gpl-3-edited.txt"));
    QFile LRight(RightPath);
    ASSERT_TRUE(LRight.open(QIODevice::WriteOnly));
    // The trailing newline makes the copy end like the original, so diff reports no end-of-file
    // difference.
    LRight.write((EditedCopy(LeftLines).join('\n') + '\n').toUtf8());
  }

  // The directory and the edited copy are removed with the fixture.
  QTemporaryDir FDir;
  QString LeftPath;
  QString RightPath;
  QStringList LeftLines;
};

TEST_F(ProbeCompareStripTest, RowsFollowTheDifferencesThatDiffFinds)
{
  int LDiffExit = -1;
  const QStringList LDiff = RunLines(QStringLiteral("diff"), {"--minimal", LeftPath, RightPath}, &LDiffExit);
  // diff exits with 1 only when the files differ, so this checks both that it ran and that the
  // edits took effect.
  ASSERT_EQ(LDiffExit, 1) << "the files differ";
  const QStringList LExpected = ExpectedRows(LDiff, int(LeftLines.size()));
  const int LHeight = 800;
  // The row checks below assume that row y shows line y, which holds only when every aligned line
  // fits in the strip.
  ASSERT_LT(LExpected.size(), LHeight) << "the strip is taller than the text";

  const TStrip LStrip = RunProbe({LeftPath, RightPath, "--height", QString::number(LHeight)});
  ASSERT_EQ(LStrip.ExitCode, 0);
  ASSERT_EQ(LStrip.Rows.size(), LHeight);
  EXPECT_EQ(LStrip.Value("lines"), LExpected.size());
  const int LVisible = LStrip.Value("visible");
  ASSERT_GT(LVisible, 14) << "the first edits lie in the first screen";
  EXPECT_EQ(LStrip.Value("top"), 1);
  EXPECT_EQ(LStrip.Values.value("editors"), QStringList({"1", "1"}));
  const int LFrameTop = LStrip.Value("frame", 0);
  const int LFrameBottom = LStrip.Value("frame", 1);
  EXPECT_EQ(LFrameTop, 1);
  EXPECT_EQ(LFrameBottom, LVisible);
  const QString LBackground = LStrip.Values.value("background").value(0);
  const QString LHighlight = LStrip.Values.value("highlight").value(0);
  ASSERT_FALSE(LBackground.isEmpty());
  ASSERT_NE(LBackground, LHighlight);

  int LChanged = 0, LInside = 0, LOutside = 0;
  for (int LY = 0; LY < LHeight; ++LY)
  {
    const TStripRow& LRow = LStrip.Rows[LY];
    // The frame's edges lie around the visible lines, in the rows above and
    // below them.
    if (LY == LFrameTop - 1 || LY == LFrameBottom + 1)
    {
      EXPECT_EQ(LRow.LeftColor, LHighlight) << LY;
      EXPECT_EQ(LRow.RightColor, LHighlight) << LY;
      continue;
    }
    // Row 0, when it is not a frame edge, and rows below the last line show no line, only
    // background.
    if (LY == 0 || LY > LExpected.size())
    {
      EXPECT_EQ(LRow.Line, QStringLiteral("-")) << LY;
      EXPECT_EQ(LRow.LeftColor, LBackground) << LY;
      EXPECT_EQ(LRow.RightColor, LBackground) << LY;
      continue;
    }
    // A text shorter than the strip shows line y in row y, line 1 included.
    ASSERT_EQ(LRow.Line, QString::number(LY));
    const QString& LFlags = LExpected[LY - 1];
    ASSERT_EQ(QString(LRow.LeftFlag) + LRow.RightFlag, LFlags) << "row " << LY;
    LChanged += LRow.LeftFlag == QLatin1Char('M');
    const bool LInFrame = LY >= LFrameTop && LY <= LFrameBottom;
    // A marked half uses one colour inside the frame and another outside it.
    const QString LMark = LInFrame ? QStringLiteral("#ff6b6b") : QStringLiteral("#fce6e6");
    // Each half is marked where its own side holds a changed line or a line that the other side
    // lacks.
    const bool LLeftHalf = LFlags[0] == QLatin1Char('M') || LFlags[1] == QLatin1Char('E');
    const bool LRightHalf = LFlags[0] == QLatin1Char('E') || LFlags[1] == QLatin1Char('M');
    EXPECT_EQ(LRow.LeftColor, LLeftHalf ? LMark : LBackground) << "row " << LY << " " << LFlags.toStdString();
    EXPECT_EQ(LRow.RightColor, LRightHalf ? LMark : LBackground) << "row " << LY << " " << LFlags.toStdString();
    if (LLeftHalf || LRightHalf)
      ++(LInFrame ? LInside : LOutside);
  }
  // The changed lines diff reports: lines 5, 6 and 405.
  EXPECT_EQ(LChanged, LExpected.count(QStringLiteral("MM")));
  EXPECT_EQ(LChanged, 3);
  EXPECT_EQ(LInside, 5) << "two changed and three inserted lines in the first screen";
  EXPECT_EQ(LOutside, 7);
}

TEST_F(ProbeCompareStripTest, TopLineIsBoundedAndBothEditorsShowIt)
{
  const TStrip LFirst = RunProbe({LeftPath, RightPath, "--height", "800", "--top", "0"});
  ASSERT_EQ(LFirst.ExitCode, 0);
  EXPECT_EQ(LFirst.Value("top"), 1);
  EXPECT_EQ(LFirst.Values.value("editors"), QStringList({"1", "1"}));

  const TStrip LPast = RunProbe({LeftPath, RightPath, "--height", "800", "--top", "100000"});
  ASSERT_EQ(LPast.ExitCode, 0);
  // The largest top line still fills the screen. For example, 700 lines with 40 visible give 661.
  const int LLast = LPast.Value("lines") - LPast.Value("visible") + 1;
  EXPECT_EQ(LPast.Value("top"), LLast);
  EXPECT_EQ(LPast.Values.value("editors"), QStringList({QString::number(LLast), QString::number(LLast)}));
  EXPECT_EQ(LPast.Value("frame", 0), LLast) << "row y shows line y";
  // The row just above the frame's first row carries its upper edge.
  EXPECT_EQ(LPast.Rows[LLast - 1].LeftColor, LPast.Values.value("highlight").value(0)) << "the frame's edge above";

  // A strip shorter than the text: the frame ends at its bottom.
  const TStrip LShort = RunProbe({LeftPath, RightPath, "--height", "300", "--top", "100000"});
  ASSERT_EQ(LShort.ExitCode, 0);
  // With 300 rows (0 to 299) and more lines than rows, the frame stops at the last row, which
  // shows the last line.
  EXPECT_EQ(LShort.Value("frame", 1), 299);
  EXPECT_EQ(LShort.Rows[299].Line, LShort.Values.value("lines").value(0));
}

TEST_F(ProbeCompareStripTest, ClickWellBelowTheFrameTravelsInFifths)
{
  const TStrip LStrip = RunProbe({LeftPath, RightPath, "--height", "800", "--click", "600"});
  ASSERT_EQ(LStrip.ExitCode, 0);
  const int LVisible = LStrip.Value("visible");
  const QStringList LSteps = LStrip.Values.value("steps");
  ASSERT_GE(LSteps.size(), 6);
  EXPECT_EQ(LSteps.first(), QStringLiteral("1"));
  const int LTarget = 600 - LVisible / 2;
  const int LStep = (LTarget - 1) / 5;
  for (qsizetype i = 1; i < LSteps.size(); ++i)
  {
    const int LMove = LSteps[i].toInt() - LSteps[i - 1].toInt();
    EXPECT_GT(LMove, 0);
    EXPECT_LE(LMove, LStep);
  }
  EXPECT_EQ(LSteps.last().toInt(), LTarget);
  EXPECT_EQ(LStrip.Value("top"), LTarget);
  EXPECT_EQ(LStrip.Value("top") + LVisible / 2, 600) << "the clicked line is in the middle";
  EXPECT_EQ(LStrip.Values.value("editors"), QStringList({QString::number(LTarget), QString::number(LTarget)}));
}

TEST_F(ProbeCompareStripTest, DragPastTheDragDistanceScrollsBothEditors)
{
  // Presses at row 5 and drags to row 200.
  const TStrip LStrip = RunProbe({LeftPath, RightPath, "--height", "300", "--drag", "5", "200"});
  ASSERT_EQ(LStrip.ExitCode, 0);
  const int LTop = LStrip.Value("top");
  EXPECT_GT(LTop, 200) << "a strip shorter than the text scrolls faster than the mouse";
  EXPECT_EQ(LStrip.Values.value("editors"), QStringList({QString::number(LTop), QString::number(LTop)}));
  // A tolerance of one row is allowed.
  EXPECT_NEAR(LStrip.Value("frame", 0), 200, 1) << "the frame follows the mouse";

  // A move within the drag distance only presses.
  const TStrip LShortMove = RunProbe({LeftPath, RightPath, "--height", "300", "--drag", "5", "6"});
  ASSERT_EQ(LShortMove.ExitCode, 0);
  // At the top of the text row y shows line y, as in a text shorter than the
  // strip.
  EXPECT_EQ(LShortMove.Value("top"), 5) << "the pressed line became the top line";
}

TEST_F(ProbeCompareStripTest, BadArgumentsFail)
{
  // The cases are: no height, a height of zero or not a number, a single file, a missing file,
  // --drag with one value, and an unknown option.
  const QStringList LCases[] = {
      {LeftPath, RightPath},
      {LeftPath, RightPath, "--height", "0"},
      {LeftPath, RightPath, "--height", "x"},
      {LeftPath, "--height", "100"},
      {LeftPath, RightPath + ".missing", "--height", "100"},
      {LeftPath, RightPath, "--height", "100", "--drag", "5"},
      {LeftPath, RightPath, "--height", "100", "--wide"},
  };
  for (const QStringList& LArguments : LCases)
  {
    int LExit = 0;
    const QStringList LOutput = RunLines(ProbePath(), QStringList{"compare-strip"} + LArguments, &LExit);
    EXPECT_NE(LExit, 0) << LArguments.join(' ').toStdString();
    // A refused run prints nothing on standard output.
    EXPECT_TRUE(LOutput.isEmpty());
  }
}

} // namespace
