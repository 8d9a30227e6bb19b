/*
 * Runs the probe's tokens command, which prints one tab-separated record per token: one-based
 * line, zero-based start column, length, element name and text. A built-in definition name or a
 * JSON definition file selects the highlighter. The tests check that a block comment keeps its
 * state across lines, that a definition file gives a stored token table exactly, and that bad or
 * missing inputs end with a non-zero exit.
 */
#include "TestSupport.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace
{

TEST(ProbeTokensTest, PrintsTokensWithTheirElementsAcrossLines)
{
  int LExitCode = -1;
  const QStringList LLines =
      RunProbeLines({"tokens", "c-like", FixturePath("editor-control/highlighter/comments.c")}, LExitCode);
  EXPECT_EQ(LExitCode, 0);
  EXPECT_EQ(LLines.first(), "1\t0\t3\tReservedWord\tint");
  EXPECT_TRUE(LLines.contains("1\t8\t1\tNumber\t1"));
  EXPECT_TRUE(LLines.contains("1\t11\t2\tComment\t/*"));
  // The comment opened on line 1 goes on: the quotes of line 2 are no string.
  EXPECT_TRUE(LLines.contains("2\t6\t1\tComment\t\""));
  EXPECT_TRUE(LLines.contains("3\t0\t2\tComment\t*/"));
  EXPECT_TRUE(LLines.contains("3\t3\t1\tEditor\ty"));
  EXPECT_TRUE(LLines.contains("3\t5\t2\tComment\t//"));
}

TEST(ProbeTokensTest, ReadsADefinitionFileIntoTheReviewedTokenTable)
{
  int LExitCode = -1;
  const QStringList LLines = RunProbeLines({"tokens", FixturePath("editor-control/highlighters/c-like.json"),
                                            FixturePath("editor-control/highlighters/sample.c")},
                                           LExitCode);
  EXPECT_EQ(LExitCode, 0);
  const QStringList LExpected =
      QString::fromUtf8(ReadFixture("editor-control/highlighters/sample.c.tokens")).split('\n', Qt::SkipEmptyParts);
  // Whole-list equality: any added, missing or reordered token fails, so the definition and the
  // stored table change together.
  EXPECT_EQ(LLines, LExpected);
}

TEST(ProbeTokensTest, FailsOnAMalformedDefinition)
{
  int LExitCode = 0;
  QProcess LProbe;
  // A C source given as the definition is not JSON, so the run must fail with a parse error.
  LProbe.start(ProbePath(), {"tokens", FixturePath("editor-control/highlighter/comments.c"),
                             FixturePath("editor-control/highlighter/comments.c")});
  ASSERT_TRUE(LProbe.waitForFinished(30000));
  LExitCode = LProbe.exitCode();
  EXPECT_NE(LExitCode, 0);
  // The message is read from standard error, so the probe is started here with its own QProcess.
  EXPECT_TRUE(QString::fromUtf8(LProbe.readAllStandardError()).contains("JSON parse error on line 1"));
}

TEST(ProbeTokensTest, FailsOnAMissingDefinitionOrFile)
{
  int LExitCode = 0;
  // No file argument at all.
  RunProbeLines({"tokens", "c-like"}, LExitCode);
  EXPECT_NE(LExitCode, 0);
  RunProbeLines({"tokens", "/nonexistent/definition.json", FixturePath("editor-control/highlighter/comments.c")},
                LExitCode);
  EXPECT_NE(LExitCode, 0);
  RunProbeLines({"tokens", "c-like", "/nonexistent/file.c"}, LExitCode);
  EXPECT_NE(LExitCode, 0);
}

} // namespace
