/*
 * Checks the probe's mouse statements by writing an input text and a script into a temporary
 * directory, running edit-script on them and comparing what the script prints. In scripts and
 * printed positions, rows count from 0 and columns from 1, with an end column one past the last
 * character. One test repeats a real drag under a virtual X display and compares the saved file;
 * it skips where xvfb-run is absent.
 */
#include "TestSupport.h"
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ProbeMouseTest
{

namespace
{

struct TScriptRun
{
  int ExitCode = -1;
  QString Out;
  QString Error;
};

// Each call gets its own temporary directory, which is removed on return. A failed open or a
// timeout is only recorded through EXPECT, so the caller still goes on to its own checks.
TScriptRun RunMouseScript(const QByteArray& AInput, const QByteArray& AScript)
{
  QTemporaryDir LDir;
  const QString LIn = LDir.filePath(QStringLiteral("in.txt"));
  const QString LScript = LDir.filePath(QStringLiteral("script.txt"));
  for (const auto& [LPath, LBytes] : {std::pair{LIn, AInput}, std::pair{LScript, AScript}})
  {
    QFile LFile(LPath);
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(LBytes);
  }
  QProcess LProbe;
  LProbe.start(ProbePath(), {"edit-script", LIn, LScript, LDir.filePath(QStringLiteral("out.txt"))});
  EXPECT_TRUE(LProbe.waitForFinished(60000));
  return {LProbe.exitCode(), QString::fromUtf8(LProbe.readAllStandardOutput()),
          QString::fromUtf8(LProbe.readAllStandardError())};
}

} // namespace

TEST(ProbeMouse, ScriptsClickSelectScrollFoldAndDrop)
{
  struct TCase
  {
    const char* Name;
    const char* Script;
    const char* Out;
  };
  // Worked positions: with soExpandRealNumbers, a double click at row 0, column 5 of "x=1.5e10;"
  // selects "1.5e10", printed as columns 3 to 9. A triple click on row 1 selects all of "second
  // line", printed as columns 1 to 12.
  const QByteArray LText = "x=1.5e10;\nsecond line\nthird\n";
  for (const TCase& C : {
           // The Shift+click extends the selection from the first click at row 1, column 3 back to
           // row 0, column 2, and the earlier position is printed first.
           TCase{"click and Shift+click", "click 1 3\nclick 0 2 Shift\nprint selection\n", "selection 0 2 1 3\n"},
           TCase{"double click", "set Selection.Options soExpandRealNumbers\ndclick 0 5\nprint selection\n",
                 "selection 0 3 0 9\n"},
           TCase{"triple click", "set Selection.Options soTripleClickRowSelect\ntclick 1 3\nprint selection\n",
                 "selection 1 1 1 12\n"},
           TCase{"drag", "drag 0 1 1 4\nprint selection\n", "selection 0 1 1 4\n"},
           TCase{"wheel", "wheel -120\nprint top\n", "top 1\n"},
       })
  {
    SCOPED_TRACE(C.Name);
    const TScriptRun LRun = RunMouseScript(LText, C.Script);
    EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
    EXPECT_EQ(LRun.Out, QString::fromLatin1(C.Out));
  }
  QByteArray LLong;
  for (int i = 0; i < 200; ++i)
    LLong += "line\n";
  // On a 200-line text two wheel steps of -60 add up to move the top to 4, and a Ctrl wheel of 120
  // then brings it back to 1.
  const TScriptRun LWheel = RunMouseScript(LLong, "wheel -60\nwheel -60\nprint top\nwheel 120 Ctrl\nprint top\n");
  EXPECT_EQ(LWheel.Out, QStringLiteral("top 4\ntop 1\n"));

  const QByteArray LFoldScript = "highlighter " +
                                 FixturePath(QStringLiteral("../../Source/Highlighters/C++.json")).toUtf8() +
                                 "\nset CodeFolding.Visible true\nclick-margin 0 fold\nprint folds\n"
                                 "click-margin 0 fold\nprint folds\n";
  // Row 0 opens the brace of f, so it holds a fold mark. Clicking it once must report the range
  // collapsed, and clicking it again must report it not collapsed.
  const TScriptRun LFold = RunMouseScript("int f() {\n  g();\n}\nint x;\n", LFoldScript);
  EXPECT_EQ(LFold.ExitCode, 0) << LFold.Error.toStdString();
  const QStringList LFolds = LFold.Out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(LFolds.size(), 2) << LFold.Out.toStdString();
  EXPECT_NE(LFolds.at(0), LFolds.at(1));
  EXPECT_TRUE(LFolds.at(0).contains(QStringLiteral("collapsed"))) << LFold.Out.toStdString();
  EXPECT_FALSE(LFolds.at(1).contains(QStringLiteral("collapsed"))) << LFold.Out.toStdString();
}

TEST(ProbeMouse, DroppedFileNamesArePrintedWhole)
{
  const QString LLong = QStringLiteral("/tmp/") + QString(310, u'n') + QStringLiteral(".txt");
  // Without eoDropFiles a drop prints nothing. With it each name is printed whole on its own line,
  // including one over 300 characters long, and the caret stays at row 0, column 1.
  const TScriptRun LOff = RunMouseScript("text\n", "drop-files /tmp/a.txt\n");
  EXPECT_EQ(LOff.Out, QString());
  const TScriptRun LRun =
      RunMouseScript("text\n", "set Options eoDropFiles\ndrop-files /tmp/a.txt " + LLong.toUtf8() + "\nprint caret\n");
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  EXPECT_EQ(LRun.Out, QStringLiteral("dropped /tmp/a.txt\ndropped %1\ncaret 0 1\n").arg(LLong));
}

TEST(ProbeMouse, BadMouseStatementsAreReported)
{
  for (const char* LScript : {"click 0\n", "click 9 1\n", "click 0 1 Hyper\n", "click-margin 0 left\n"})
  {
    SCOPED_TRACE(LScript);
    const TScriptRun LRun = RunMouseScript("text\n", LScript);
    EXPECT_NE(LRun.ExitCode, 0);
    EXPECT_TRUE(LRun.Error.contains(QStringLiteral("script.txt:1:"))) << LRun.Error.toStdString();
  }
}

// Qt's -platform switch puts the probe on the virtual display, where the
// drag is a real one.
TEST(ProbeMouse, ScriptedDragUnderXvfbMovesOrWithCtrlCopies)
{
  const QString LXvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (LXvfbRun.isEmpty())
    GTEST_SKIP() << "xvfb-run is not installed (package xvfb): no real drag is run";
  struct TCase
  {
    const char* Keys;
    const char* Saved;
  };
  // Selecting columns 1 to 4 takes "abc". A plain drag to column 8, just past "def", moves it and
  // leaves " defabc". With Ctrl the text is copied, giving "abc defabc".
  for (const TCase& C : {TCase{"", " defabc\n"}, TCase{" Ctrl", "abc defabc\n"}})
  {
    SCOPED_TRACE(C.Keys);
    QTemporaryDir LDir;
    const QString LIn = LDir.filePath(QStringLiteral("in.txt"));
    const QString LScript = LDir.filePath(QStringLiteral("script.txt"));
    const QString LOut = LDir.filePath(QStringLiteral("out.txt"));
    for (const auto& [LPath, LBytes] : {std::pair{LIn, QByteArray("abc def\n")},
                                        std::pair{LScript, QByteArray("select 0 1 0 4\ndrag 0 2 0 8") + C.Keys + "\n"}})
    {
      QFile LFile(LPath);
      ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
      LFile.write(LBytes);
    }
    QProcess LProcess;
    // Merged channels let a failure message from xvfb-run or from the probe show up in a single
    // readAll.
    LProcess.setProcessChannelMode(QProcess::MergedChannels);
    // The -a option picks a free display number and -s passes the screen size to the X server;
    // "-platform xcb" comes after edit-script and goes on to the probe as a Qt option.
    LProcess.start(LXvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                              ProbePath(), QStringLiteral("edit-script"), QStringLiteral("-platform"),
                              QStringLiteral("xcb"), LIn, LScript, LOut});
    ASSERT_TRUE(LProcess.waitForFinished(60000));
    EXPECT_EQ(LProcess.exitCode(), 0) << LProcess.readAll().toStdString();
    QFile LSaved(LOut);
    ASSERT_TRUE(LSaved.open(QIODevice::ReadOnly));
    EXPECT_EQ(LSaved.readAll(), QByteArray(C.Saved));
  }
}

} // namespace ProbeMouseTest
