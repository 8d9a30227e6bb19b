#include "TestSupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const QString CLicence = QStringLiteral("/usr/share/common-licenses/GPL-3");
const QString CAlgorithms = QStringLiteral("/usr/include/c++/12/bits/stl_algo.h");

QByteArray ReadAll(const QString& APath)
{
  QFile LFile(APath);
  EXPECT_TRUE(LFile.open(QIODevice::ReadOnly)) << APath.toStdString();
  return LFile.readAll();
}

// Runs caret-ops on AFile and gives the saved text.
QByteArray CaretOps(const QString& AFile, const QStringList& AOps, QByteArray* AOut = nullptr)
{
  QTemporaryDir LDir;
  const QString LSaved = LDir.filePath(QStringLiteral("out.txt"));
  const TProbeRun LRun = RunProbeProgram(QStringList{"caret-ops", AFile, LSaved} + AOps, LDir.path());
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  if (AOut)
    *AOut = LRun.Out;
  return ReadAll(LSaved);
}

// A rectangle of a grid of characters moved by one cell: the cells it
// reaches take its characters, the cells it leaves become blanks, and lines
// too short for the cells involved are padded with blanks first.
QByteArray MovedRectangle(const QByteArray& AText, int ATop, int ABottom, int ALeft, int ARight, int ADeltaLine,
                          int ADeltaChar)
{
  QList<QByteArray> LLines = AText.split('\n');
  const QList<QByteArray> LOld = LLines;
  auto LCell = [&](int ALine, int AChar) { return AChar - 1 < LOld[ALine].size() ? LOld[ALine][AChar - 1] : ' '; };
  auto LInside = [&](int ALine, int AChar, int ADy, int ADx)
  { return ALine >= ATop + ADy && ALine <= ABottom + ADy && AChar >= ALeft + ADx && AChar < ARight + ADx; };
  const int LLastChar = std::max(ARight, ARight + ADeltaChar) - 1;
  for (int LLine = std::min(ATop, ATop + ADeltaLine); LLine <= std::max(ABottom, ABottom + ADeltaLine); ++LLine)
  {
    QByteArray& LText = LLines[LLine];
    if (LText.size() < LLastChar)
      LText.append(QByteArray(LLastChar - LText.size(), ' '));
    for (int LChar = 1; LChar <= LLastChar; ++LChar)
      if (LInside(LLine, LChar, ADeltaLine, ADeltaChar))
        LText[LChar - 1] = LCell(LLine - ADeltaLine, LChar - ADeltaChar);
      else if (LInside(LLine, LChar, 0, 0))
        LText[LChar - 1] = ' ';
  }
  return LLines.join('\n');
}

TEST(ProbeCaretOpsTest, ABlockMovesAsARectangleAndFiveUndosGiveTheFileBack)
{
  const QByteArray LOriginal = ReadAll(CLicence);
  // Lines 13-17 (from 0: 12-16), characters 5 to 11.
  QByteArray LExpected = LOriginal;
  int LTop = 12, LBottom = 16, LLeft = 5, LRight = 12;
  for (int i = 0; i < 3; ++i, ++LLeft, ++LRight)
    LExpected = MovedRectangle(LExpected, LTop, LBottom, LLeft, LRight, 0, 1);
  for (int i = 0; i < 2; ++i, --LTop, --LBottom)
    LExpected = MovedRectangle(LExpected, LTop, LBottom, LLeft, LRight, -1, 0);
  ASSERT_NE(LExpected, LOriginal);

  const QStringList LMoves{"move:right", "move:right", "move:right", "move:up", "move:up"};
  // The same block made in each of its four directions.
  for (const char* LSelect : {"select:13:5:17:12", "select:17:12:13:5", "select:13:12:17:5", "select:17:5:13:12"})
  {
    SCOPED_TRACE(LSelect);
    EXPECT_EQ(CaretOps(CLicence, QStringList{"column", LSelect} + LMoves), LExpected);
    EXPECT_EQ(CaretOps(CLicence,
                       QStringList{"column", LSelect} + LMoves + QStringList{"undo", "undo", "undo", "undo", "undo"}),
              LOriginal);
  }
}

TEST(ProbeCaretOpsTest, BlocksThatCannotMoveLeaveTheText)
{
  const QByteArray LOriginal = ReadAll(CLicence);
  const QStringList LCases[] = {
      {"column", "select:1:5:3:12", "move:up"},     // nothing above the first line
      {"column", "select:13:1:17:6", "move:left"},  // nothing left of the first character
      {"column", "select:13:5:17:5", "move:right"}, // no width
      {"column", "select:13:5:17:5", "move:down"},
  };
  for (const QStringList& LOps : LCases)
    EXPECT_EQ(CaretOps(CLicence, LOps), LOriginal) << LOps.join(' ').toStdString();
}

TEST(ProbeCaretOpsTest, ClearEmptiesTheTextAndOneUndoGivesTheFileBack)
{
  const QByteArray LOriginal = ReadAll(CLicence);
  EXPECT_TRUE(CaretOps(CLicence, {"clear"}).isEmpty());
  EXPECT_EQ(CaretOps(CLicence, {"clear", "undo"}), LOriginal);
  EXPECT_EQ(CaretOps(CLicence, {"select-all", "clear", "undo"}), LOriginal);
}

TEST(ProbeCaretOpsTest, OriginalLinesAreFoundAfterLinesWereInserted)
{
  const QByteArray LOriginal = ReadAll(CAlgorithms);
  const int LLines = int(LOriginal.count('\n'));
  ASSERT_GT(LLines, 1000);
  // Fifty insertions at places spread over the text as it grows, the first
  // line among them.
  QRandomGenerator LRandom(20261215);
  QStringList LOps{"insert-lines:1:2"};
  int LCount = LLines;
  for (int i = 1; i < 50; ++i)
  {
    const int LAt = int(LRandom.bounded(LCount + 1)) + 1;
    const int LInserted = int(LRandom.bounded(1, 4));
    LOps.append(QStringLiteral("insert-lines:%1:%2").arg(LAt).arg(LInserted));
    LCount += LInserted;
  }
  LOps.append(QStringLiteral("goto-original:all"));
  QByteArray LOut;
  CaretOps(CAlgorithms, LOps, &LOut);
  EXPECT_EQ(LOut, LOriginal);
}

} // namespace
