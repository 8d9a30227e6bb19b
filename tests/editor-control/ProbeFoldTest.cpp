/*
 * Exercises folding and undo through the probe program on large real files. The fold command
 * prints a line count, then ranges and a row count for each listed operation. Steps cuts that
 * output into one TFoldStep per rows line, and HiddenLines counts the distinct lines under
 * collapsed ranges, so the expected number of visible rows can be worked out. The undo-blocks test
 * compares the fields of the probe's single output line, and the saved file with its source.
 */
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace
{

// One parsed range line; Collapsed is true only when the fifth field reads "collapsed".
struct TRange
{
  int From = 0;
  int To = 0;
  int Level = 0;
  bool Collapsed = false;
};

// The output of the probe, cut at each "rows" line: the ranges printed
// before it, and its count.
struct TFoldStep
{
  std::vector<TRange> Ranges;
  // -1 until a rows line closes the step.
  int Rows = -1;
};

// Starts with one empty step, and each rows line closes the current step and opens another, so
// three rows lines give four steps, the last one empty.
std::vector<TFoldStep> Steps(const QStringList& ALines)
{
  std::vector<TFoldStep> LSteps(1);
  for (const QString& LLine : ALines)
  {
    const QStringList LParts = LLine.split(u' ');
    if (LParts.at(0) == u"range" && LParts.size() == 5)
      LSteps.back().Ranges.push_back(
          {LParts[1].toInt(), LParts[2].toInt(), LParts[3].toInt(), LParts[4] == u"collapsed"});
    else if (LParts.at(0) == u"rows")
    {
      LSteps.back().Rows = LParts.at(1).toInt();
      LSteps.emplace_back();
    }
  }
  return LSteps;
}

// Lines From + 1 to To of each collapsed range go into a set so that nested ranges count once;
// collapsed 10-20 and 12-15 hide 10 lines, not 13.
int HiddenLines(const std::vector<TRange>& ARanges)
{
  std::set<int> LHidden;
  for (const TRange& LRange : ARanges)
    if (LRange.Collapsed)
      for (int LLine = LRange.From + 1; LLine <= LRange.To; ++LLine)
        LHidden.insert(LLine);
  return int(LHidden.size());
}

const QString CHeader = QStringLiteral("/usr/include/c++/12/bits/stl_algo.h");

} // namespace

TEST(ProbeFoldTest, CollapsesAndExpandsTheWholeHeaderAndByLevel)
{
  ASSERT_TRUE(QFile::exists(CHeader));
  int LExitCode = -1;
  const QStringList LOut =
      RunProbeLines({"fold", CHeader, FixturePath(QStringLiteral("../../Source/Highlighters/C++.json")), "collapse-all",
                     "ranges", "rows", "expand-all", "ranges", "rows", "level:1:1", "ranges", "rows"},
                    LExitCode);
  ASSERT_EQ(LExitCode, 0);
  ASSERT_TRUE(LOut.value(0).startsWith(u"lines "));
  // The first line is "lines N", and mid(6) drops the "lines " prefix.
  const int LLines = LOut.at(0).mid(6).toInt();
  const std::vector<TFoldStep> LSteps = Steps(LOut.mid(1));
  ASSERT_EQ(LSteps.size(), 4u);

  const TFoldStep& LCollapsed = LSteps[0];
  ASSERT_GT(LCollapsed.Ranges.size(), 50u);
  // After collapse-all, only single-line ranges, where To equals From, may stay expanded.
  EXPECT_TRUE(std::all_of(LCollapsed.Ranges.begin(), LCollapsed.Ranges.end(),
                          [](const TRange& R) { return R.Collapsed || R.To == R.From; }));
  EXPECT_EQ(LCollapsed.Rows, LLines - HiddenLines(LCollapsed.Ranges));
  // The header collapses to fewer than a tenth of its lines.
  EXPECT_LT(LCollapsed.Rows, LLines / 10);

  const TFoldStep& LExpanded = LSteps[1];
  EXPECT_EQ(LExpanded.Ranges.size(), LCollapsed.Ranges.size());
  EXPECT_TRUE(
      std::none_of(LExpanded.Ranges.begin(), LExpanded.Ranges.end(), [](const TRange& R) { return R.Collapsed; }));
  EXPECT_EQ(LExpanded.Rows, LLines);

  // One level below the first range: no other level is touched.
  const TFoldStep& LLevel = LSteps[2];
  // level:1:1 is expected to collapse exactly the multi-line ranges one level below the first
  // range's level, and no others.
  const int LBase = LLevel.Ranges.front().Level;
  int LCollapsedCount = 0;
  for (const TRange& LRange : LLevel.Ranges)
  {
    if (LRange.Collapsed)
      ++LCollapsedCount;
    if (LRange.To > LRange.From)
    {
      EXPECT_EQ(LRange.Collapsed, LRange.Level == LBase + 1) << LRange.From << " " << LRange.Level;
    }
  }
  EXPECT_GT(LCollapsedCount, 10);
  EXPECT_EQ(LLevel.Rows, LLines - HiddenLines(LLevel.Ranges));
}

TEST(ProbeFoldTest, RefusesAnUnknownOperation)
{
  int LExitCode = -1;
  RunProbeLines({"fold", CHeader, FixturePath(QStringLiteral("../../Source/Highlighters/C++.json")), "fold-all"},
                LExitCode);
  // Any nonzero exit passes here; the exact code is not checked.
  EXPECT_NE(LExitCode, 0);
}

TEST(ProbeUndoBlocksTest, EachBlockTakesOneUndoAndOneRedo)
{
  QTemporaryDir LDir;
  // Each file must exist on the machine; the test asserts this rather than skipping.
  for (const char* LFile : {"/usr/share/common-licenses/GPL-3", "/usr/include/c++/12/bits/stl_algo.h",
                            "/usr/share/X11/locale/en_US.UTF-8/Compose"})
  {
    const QString LPath = QString::fromLatin1(LFile);
    ASSERT_TRUE(QFile::exists(LPath)) << LFile;
    const QString LOut = LDir.filePath(QStringLiteral("out"));
    int LExitCode = -1;
    const QStringList LLines = RunProbeLines({"undo-blocks", LPath, "17", LOut}, LExitCode);
    ASSERT_EQ(LExitCode, 0) << LFile;
    ASSERT_EQ(LLines.size(), 1) << LFile;
    const QStringList LParts = LLines.at(0).split(u' ');
    // Fields 1, 3 and 5 must all be the same positive count, and field 9 must equal field 7.
    ASSERT_EQ(LParts.size(), 10) << LLines.at(0).toStdString();
    EXPECT_GT(LParts[1].toInt(), 0);
    EXPECT_EQ(LParts[3], LParts[1]) << LFile << " undos";
    EXPECT_EQ(LParts[5], LParts[1]) << LFile << " redos";
    EXPECT_EQ(LParts[9], LParts[7]) << LFile << " redone text";
    QFile LOriginal(LPath), LSaved(LOut);
    ASSERT_TRUE(LOriginal.open(QIODevice::ReadOnly) && LSaved.open(QIODevice::ReadOnly));
    const QByteArray LBytes = LOriginal.readAll();
    EXPECT_TRUE(LSaved.readAll() == LBytes) << LFile;
    // The saved file equals the source bytes, yet field 7 must differ from the SHA-256 hex of
    // those bytes.
    EXPECT_NE(LParts[7], QString::fromLatin1(QCryptographicHash::hash(LBytes, QCryptographicHash::Sha256).toHex()));
  }
}
