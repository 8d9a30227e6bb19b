/*
 * Runs the probe's fold-ranges command with the C definition on a braces fixture and in text mode
 * on an outline fixture, compares each printed range line exactly, and expects a nonzero exit for
 * a missing file.
 */
#include "TestSupport.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

TEST(ProbeFoldRangesTest, PrintsTheRangesOfADefinitionAndOfTextFolding)
{
  int LExitCode = -1;
  EXPECT_EQ(RunProbeLines({"fold-ranges", FixturePath(QStringLiteral("../../Source/Highlighters/C.json")),
                           FixturePath("editor-control/folding/braces.c")},
                          LExitCode),
            (QStringList{"range 2 7 0 expanded", "range 3 5 1 expanded"}));
  EXPECT_EQ(LExitCode, 0);
  EXPECT_EQ(RunProbeLines({"fold-ranges", "text", FixturePath("editor-control/folding/outline.txt")}, LExitCode),
            (QStringList{"range 1 4 0 expanded", "range 2 3 2 expanded"}));
  EXPECT_EQ(LExitCode, 0);
  RunProbeLines({"fold-ranges", "text", FixturePath("editor-control/folding/missing.txt")}, LExitCode);
  EXPECT_NE(LExitCode, 0);
}
