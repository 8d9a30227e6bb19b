/*
 * Compares the probe's replace command with sed, perl and grep on the same files. In each case the
 * file the probe saves must equal the reference tool's standard output, and the single number the
 * probe prints must equal the number of grep -o hits. A second loop checks --delete-line against
 * grep -v. The last test checks that a bad regex gives exit code 1 and leaves no output file.
 */
#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The standard output of a program run on a file, as bytes.
QByteArray RunTool(const QString& AProgram, const QStringList& AArguments)
{
  QProcess LProcess;
  QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
  // Only LC_ALL is changed; the rest of the environment is inherited, so the tools are found on
  // the usual search path.
  LEnvironment.insert("LC_ALL", "C.UTF-8");
  LProcess.setProcessEnvironment(LEnvironment);
  LProcess.start(AProgram, AArguments);
  EXPECT_TRUE(LProcess.waitForFinished(60000)) << AProgram.toStdString();
  return LProcess.readAllStandardOutput();
}

QByteArray ReadFile(const QString& APath)
{
  QFile LFile(APath);
  // A missing or unreadable file reads as empty, so a missing output differs from any nonempty
  // tool output.
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
}

struct TComparison
{
  QStringList Probe;    // engine, search, replacement, flags after IN OUT
  QString Tool;         // the reference program
  QStringList ToolArgs; // its arguments before the file
  QString Count;        // grep -o -P pattern whose hit count the probe prints
  // grep flags with the same meaning as the probe flags: -i where --case is absent, -w for
  // --whole-word, -F for plain and -P for regex patterns.
  QStringList CountFlags;
};

// Replace-all in the control saves what sed, perl and grep write.
TEST(ProbeReplaceTest, ReplaceAllSavesWhatTheStreamEditorsWrite)
{
  const TComparison CComparisons[] = {
      {{"plain", "the", "THE", "--case"}, "sed", {"s/the/THE/g"}, "the", {"-F"}},
      {{"plain", "license", "permit", "--whole-word"},
       "perl",
       {"-pe", "s/\\blicense\\b/permit/gi"},
       "license",
       {"-F", "-i", "-w"}},
      {{"plain", "a", "aa", "--case"}, "sed", {"s/a/aa/g"}, "a", {"-F"}},
      {{"regex", "\\b(\\w+)ing\\b", "${1}ed"},
       "perl",
       {"-pe", "s/\\b(\\w+)ing\\b/${1}ed/gi"},
       "\\b(\\w+)ing\\b",
       {"-P", "-i"}},
      {{"extended", ", ", ",\\t"}, "perl", {"-pe", "s/, /,\\t/g"}, ", ", {"-F"}},
      {{"regex", "(?<=a)b", "X"}, "perl", {"-pe", "s/(?<=a)b/X/gi"}, "(?<=a)b", {"-P", "-i"}},
  };
  // The second input is the system's stdio.h header, so the test needs it to be installed.
  const QString LFiles[] = {FixturePath("editor-control/search/gpl-3.txt"), QStringLiteral("/usr/include/stdio.h")};
  QTemporaryDir LDir;
  ASSERT_TRUE(LDir.isValid());
  const QString LOut = LDir.filePath("out");
  for (const QString& LIn : LFiles)
    for (const TComparison& C : CComparisons)
    {
      const std::string LWhat = (LIn + ": " + C.Probe.join(' ')).toStdString();
      int LExit = -1;
      const QStringList LLines =
          RunProbeLines(QStringList{"replace"} + C.Probe.mid(0, 3) + QStringList{LIn, LOut} + C.Probe.mid(3), LExit);
      ASSERT_EQ(LExit, 0) << LWhat;
      EXPECT_EQ(ReadFile(LOut), RunTool(C.Tool, C.ToolArgs + QStringList{LIn})) << LWhat;
      const QByteArray LGrep = RunTool("grep", QStringList{"-o"} + C.CountFlags + QStringList{"--", C.Count, LIn});
      ASSERT_EQ(LLines.size(), 1) << LWhat;
      // grep -o prints one line per hit, so the count of line breaks is the number of hits.
      EXPECT_EQ(LLines.at(0).toInt(), LGrep.count('\n')) << LWhat;
    }
  // Deleting each line with a hit leaves what grep -v keeps.
  for (const QString& LIn : LFiles)
  {
    int LExit = -1;
    RunProbeLines({"replace", "plain", "include", "", LIn, LOut, "--case", "--delete-line"}, LExit);
    ASSERT_EQ(LExit, 0);
    EXPECT_EQ(ReadFile(LOut), RunTool("grep", {"-v", "-F", "include", LIn})) << LIn.toStdString();
  }
}

TEST(ProbeReplaceTest, ABadPatternIsReportedAndNothingIsSaved)
{
  QTemporaryDir LDir;
  const QString LOut = LDir.filePath("out");
  int LExit = -1;
  RunProbeLines({"replace", "regex", "(", "x", FixturePath("editor-control/search/gpl-3.txt"), LOut}, LExit);
  EXPECT_EQ(LExit, 1);
  EXPECT_FALSE(QFile::exists(LOut));
}

} // namespace
