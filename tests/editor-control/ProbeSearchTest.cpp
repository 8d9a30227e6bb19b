/*
 * Checks the probe's search command against grep on license texts and a mixed UTF-8 fixture. The
 * probe prints one tab-separated line per match, holding the line, the character and the length,
 * then a last line with the count. grep -o -n prints one "line:match" line per hit, so both
 * outputs reduce to lists of line numbers and counts that must agree. Further tests pin exact
 * positions and the failures on bad patterns and arguments.
 */
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

namespace
{

struct TOutput
{
  int ExitCode = -1;
  QStringList Lines;
};

TOutput RunProgram(const QString& AProgram, const QStringList& AArguments)
{
  QProcess LProcess;
  QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
  LEnvironment.insert("LC_ALL", "C.UTF-8");
  LProcess.setProcessEnvironment(LEnvironment);
  LProcess.start(AProgram, AArguments);
  EXPECT_TRUE(LProcess.waitForFinished(60000)) << AProgram.toStdString();
  return {LProcess.exitCode(), QString::fromUtf8(LProcess.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)};
}

// The line numbers of the matches, as the probe and as grep -on print them.
QStringList ProbeMatchLines(const TOutput& AOutput)
{
  QStringList LResult;
  // Stops one line short so that the probe's closing count line is skipped.
  for (qsizetype i = 0; i + 1 < AOutput.Lines.size(); ++i)
    LResult.append(AOutput.Lines[i].section('\t', 0, 0));
  return LResult;
}

QStringList GrepMatchLines(const TOutput& AOutput)
{
  QStringList LResult;
  for (const QString& LLine : AOutput.Lines)
    LResult.append(LLine.section(':', 0, 0));
  return LResult;
}

struct TComparison
{
  QString Engine;
  QString Pattern;
  QStringList ProbeFlags;
  QStringList GrepFlags;
};

TEST(ProbeSearchTest, FindsWhatGrepFindsInRealText)
{
  const QStringList LFiles = {"gpl-3.txt", "apache-2.0.txt", "mpl-2.0.txt", "mixed-utf8.txt"};
  // Each case pairs probe flags with grep flags of the same meaning: no --case means grep -i,
  // --whole-word means -w, and plain and regex map to -F and -P.
  const TComparison LComparisons[] = {
      {"plain", "the", {}, {"-F", "-i"}},
      {"plain", "The", {"--case"}, {"-F"}},
      {"plain", "license", {"--whole-word"}, {"-F", "-i", "-w"}},
      {"plain", "Work", {"--case", "--whole-word"}, {"-F", "-w"}},
      {"plain", "ing ", {}, {"-F", "-i"}},
      {"plain", "(c)", {}, {"-F", "-i"}},
      {"plain", "Straße", {"--case"}, {"-F"}},
      {"plain", "привет", {}, {"-F", "-i"}},
      {"regex", "\\b\\w+ing\\b", {}, {"-P", "-i"}},
      {"regex", "^[ \\t]*\\d+\\.", {"--case"}, {"-P"}},
      {"regex", "[Ll]icen[cs]e[sd]?", {"--case"}, {"-P"}},
      {"regex", "copy\\w*", {}, {"-P", "-i"}},
      {"regex", "\\(\\w\\)", {"--case"}, {"-P"}},
      {"regex", "[a-z]+[.!]$", {"--case"}, {"-P"}},
      {"regex", "😀", {"--case"}, {"-P"}},
  };
  for (const QString& LFile : LFiles)
  {
    const QString LPath = FixturePath("editor-control/search/" + LFile);
    for (const TComparison& C : LComparisons)
    {
      const TOutput LProbe = RunProgram(ProbePath(), QStringList{"search", C.Engine, C.Pattern, LPath} + C.ProbeFlags);
      const TOutput LGrep =
          RunProgram("grep", QStringList{"-o", "-n"} + C.GrepFlags + QStringList{"--", C.Pattern, LPath});
      const std::string LWhat = (LFile + ": " + C.Engine + " " + C.Pattern).toStdString();
      ASSERT_EQ(LProbe.ExitCode, 0) << LWhat;
      ASSERT_FALSE(LProbe.Lines.isEmpty()) << LWhat;
      // grep prints each hit on its own line, so its line count must equal the count on the
      // probe's last line.
      EXPECT_EQ(LProbe.Lines.last().toInt(), LGrep.Lines.size()) << LWhat;
      EXPECT_EQ(ProbeMatchLines(LProbe), GrepMatchLines(LGrep)) << LWhat;
    }
  }
}

TEST(ProbeSearchTest, PrintsLineCharacterAndLength)
{
  const QString LPath = FixturePath("editor-control/search/mixed-utf8.txt");
  const TOutput LOutput = RunProgram(ProbePath(), {"search", "regex", "running", LPath});
  EXPECT_EQ(LOutput.ExitCode, 0);
  // The emoji before the first "running" counts two units.
  EXPECT_EQ(LOutput.Lines, (QStringList{"3\t15\t7", "5\t10\t7", "2"}));
  const TOutput LWildcard = RunProgram(ProbePath(), {"search", "wildcard", "g?ing", LPath});
  EXPECT_EQ(LWildcard.Lines, (QStringList{"3\t30\t4", "3\t38\t5", "2"}));
}

TEST(ProbeSearchTest, ReportsBadPatternsAndArguments)
{
  const QString LPath = FixturePath("editor-control/search/mpl-2.0.txt");
  // An unbalanced group, an empty plain pattern, the unknown engine "fuzzy", a missing file and a
  // missing file argument must each give a nonzero exit.
  EXPECT_NE(RunProgram(ProbePath(), {"search", "regex", "(", LPath}).ExitCode, 0);
  EXPECT_NE(RunProgram(ProbePath(), {"search", "plain", "", LPath}).ExitCode, 0);
  EXPECT_NE(RunProgram(ProbePath(), {"search", "fuzzy", "x", LPath}).ExitCode, 0);
  EXPECT_NE(RunProgram(ProbePath(), {"search", "plain", "x", LPath + ".missing"}).ExitCode, 0);
  EXPECT_NE(RunProgram(ProbePath(), {"search", "plain", "x"}).ExitCode, 0);
}

} // namespace
