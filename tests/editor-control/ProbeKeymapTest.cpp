/*
 * Runs the probe's keymap command as a child process and checks the default keymap it prints, one
 * key and command per tab-separated line, by its line count and a few fixed positions. It then
 * checks that an extra argument makes the probe exit with a nonzero code.
 */
#include "TestSupport.h"
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

TEST(ProbeKeymapTest, PrintsTheDefaultKeymapInOrder)
{
  QProcess LProbe;
  LProbe.start(ProbePath(), {"keymap"});
  ASSERT_TRUE(LProbe.waitForFinished(30000));
  EXPECT_EQ(LProbe.exitCode(), 0);
  const QStringList LLines = QString::fromUtf8(LProbe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(LLines.size(), 91);
  EXPECT_EQ(LLines.first(), "Down\tTKeyCommands.Down");
  EXPECT_EQ(LLines[14], "Shift+Down\tTKeyCommands.SelectionDown");
  EXPECT_EQ(LLines[36], "BkSp\tTKeyCommands.Backspace");
  EXPECT_EQ(LLines[82], "Shift+Ctrl+9\tTKeyCommands.SetBookmark9");
  EXPECT_EQ(LLines[86], "Shift+Ctrl+/\tTKeyCommands.BlockComment");
  EXPECT_EQ(LLines.last(), "Ctrl+Alt+Up\tTKeyCommands.FoldingGoToPrevious");

  LProbe.start(ProbePath(), {"keymap", "extra"});
  ASSERT_TRUE(LProbe.waitForFinished(30000));
  EXPECT_NE(LProbe.exitCode(), 0);
}
