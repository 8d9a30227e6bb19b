// The find-in-files worker from outside, through the probe, against grep.

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace FindInFilesThreadTest
{
namespace
{

// What a run of the worker printed.
struct TWorkerRun
{
  // Each "hit" line after its prefix: file, line, character and length, then the text, separated
  // by tabs.
  QStringList Hits;
  QStringList Files;
  // Count and Ends stay at -1 when the probe printed no such line, so a missing summary fails the
  // checks on them.
  int Count = -1;
  int Ends = -1;
};

// Runs the probe's find-in-files command with a two-minute limit and sorts its output by line
// prefix, ignoring other lines; a later count or ends line overwrites an earlier one.
TWorkerRun RunWorker(const QStringList& AArguments)
{
  TProbeOptions LOptions;
  LOptions.TimeoutMilliseconds = 120000;
  const TProbeRun LRun = RunProbeProgram(QStringList{"find-in-files"} + AArguments, LOptions);
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  TWorkerRun LResult;
  for (const QString& LLine : QString::fromUtf8(LRun.Out).split('\n', Qt::SkipEmptyParts))
    if (LLine.startsWith("hit\t"))
      LResult.Hits.append(LLine.mid(4));
    else if (LLine.startsWith("file "))
      LResult.Files.append(LLine.mid(5));
    else if (LLine.startsWith("count "))
      LResult.Count = LLine.mid(6).toInt();
    else if (LLine.startsWith("ends "))
      LResult.Ends = LLine.mid(5).toInt();
  return LResult;
}

// "FILE:LINE:MATCH" of grep over the files, sorted; "FILE:LINE" without AMatches.
QStringList Grep(const QStringList& AOptions, const QString& APattern, const QStringList& AFiles, bool AMatches = true)
{
  QProcess LGrep;
  // -H names the file on each line, -n numbers lines from 1 and -o prints each match on its own
  // line; "--" stops a pattern that starts with '-' being read as an option.
  LGrep.start("grep", AOptions + QStringList{"-Hno", "--", APattern} + AFiles);
  EXPECT_TRUE(LGrep.waitForFinished(120000));
  QStringList LLines = QString::fromUtf8(LGrep.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  // Without matches each line is cut to FILE:LINE, so a line with two matches gives two equal
  // entries, e.g. "a.txt:2" twice, like the worker's two hits there.
  if (!AMatches)
    for (QString& LLine : LLines)
      LLine = LLine.section(':', 0, 1);
  LLines.sort();
  return LLines;
}

// The same from the worker's hits: FILE, LINE + 1 and the matched text.
QStringList HitsAsGrep(const TWorkerRun& ARun, bool AOnlyResult)
{
  QStringList LLines;
  for (const QString& LHit : ARun.Hits)
  {
    const QStringList F = LHit.split('\t');
    // A long line's text is cut; the matched text is whole only by itself.
    LLines.append(F[0] + ":" + QString::number(F[1].toInt() + 1) +
                  (AOnlyResult ? ":" + F.mid(4).join('\t') : QString()));
  }
  LLines.sort();
  return LLines;
}

bool HaveHeaders()
{
  // The header tests run only where this file exists.
  return QFileInfo("/usr/include/stdio.h").isFile();
}

} // namespace

TEST(FindInFilesThread, TheHitsInTheHeadersAreGrepsOverTheFilesRead)
{
  if (!HaveHeaders())
    GTEST_SKIP() << "no /usr/include";
  struct TRow
  {
    const char* Pattern;
    QStringList Options;
    QStringList GrepOptions;
    bool OnlyResult;
  };
  // Each row pairs the worker's options with the grep mode meant to match the same text: -F for a
  // plain search, -P for the regex engine.
  const TRow LRows[] = {
      {"uint32_t", {"--case"}, {"-F"}, false},
      {"\\bstatic[ \\t]+inline\\b", {"--case", "--engine", "regex"}, {"-P"}, false},
      {"uint(8|16|32)_t", {"--case", "--engine", "regex", "--only-result"}, {"-P"}, true},
  };
  for (const TRow& LRow : LRows)
  {
    const TWorkerRun LRun =
        RunWorker(QStringList{LRow.Pattern, "/usr/include", "--mask", "*.h", "--subdirs"} + LRow.Options);
    ASSERT_EQ(LRun.Ends, 1) << LRow.Pattern;
    // More than 100 hits keeps a near-empty search from passing the comparison with grep by
    // default.
    ASSERT_GT(LRun.Hits.size(), 100) << LRow.Pattern;
    EXPECT_EQ(LRun.Count, LRun.Hits.size()) << LRow.Pattern;
    // Grep runs only over the files the worker reported, so both sides search the same set.
    for (const QString& LFile : LRun.Files)
      ASSERT_TRUE(QFileInfo(LFile).isFile() && LFile.endsWith(".h")) << LFile.toStdString();
    EXPECT_EQ(HitsAsGrep(LRun, LRow.OnlyResult), Grep(LRow.GrepOptions, LRow.Pattern, LRun.Files, LRow.OnlyResult))
        << LRow.Pattern;
    // With only-result the text is the match alone, so every hit starts at character 1 and its
    // length equals that text's length.
    if (LRow.OnlyResult)
      for (const QString& LHit : LRun.Hits)
      {
        const QStringList F = LHit.split('\t');
        ASSERT_EQ(F[2], "1");
        ASSERT_EQ(F[3].toInt(), F.mid(4).join('\t').size());
      }
  }
}

TEST(FindInFilesThread, ACancelStopsTheWorkerAndTheCountCoversTheFilesRead)
{
  if (!HaveHeaders())
    GTEST_SKIP() << "no /usr/include";
  // A full run, whose file count the cancelled run must stay below.
  const TWorkerRun LAll = RunWorker({"uint32_t", "/usr/include", "--mask", "*.h", "--subdirs", "--case"});
  const TWorkerRun LRun =
      RunWorker({"uint32_t", "/usr/include", "--mask", "*.h", "--subdirs", "--case", "--cancel-after", "100"});
  EXPECT_EQ(LRun.Hits.size(), 100);
  EXPECT_EQ(LRun.Ends, 1);
  EXPECT_LT(LRun.Files.size(), LAll.Files.size());
  // The count is checked against grep over the files the cancelled run read, not against the 100
  // hits it delivered.
  EXPECT_EQ(LRun.Count, Grep({"-F"}, "uint32_t", LRun.Files).size());
}

TEST(FindInFilesThread, AMissingFileGivesOneWarningLineAndTheSearchGoesOn)
{
  QTemporaryDir LDir;
  for (const char* LName : {"a.txt", "b.txt"})
  {
    QFile LFile(LDir.filePath(LName));
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write("one x\nx two x\n");
  }
  const QString LMissing = LDir.filePath("missing.txt");
  // --files takes paths separated by ';'; the missing file sits between two real ones, so the
  // search must go on after it.
  const TWorkerRun LRun =
      RunWorker({"x", "--files", LDir.filePath("a.txt") + ";" + LMissing + ";" + LDir.filePath("b.txt")});
  // The warning takes the missing file's place in the order, with an empty file field, line -1 and
  // zero character and length; it adds nothing to the count of 6.
  EXPECT_EQ(
      LRun.Hits,
      (QStringList{LDir.filePath("a.txt") + "\t0\t5\t1\tone x", LDir.filePath("a.txt") + "\t1\t1\t1\tx two x",
                   LDir.filePath("a.txt") + "\t1\t7\t1\tx two x", "\t-1\t0\t0\tFile " + LMissing + " access error.",
                   LDir.filePath("b.txt") + "\t0\t5\t1\tone x", LDir.filePath("b.txt") + "\t1\t1\t1\tx two x",
                   LDir.filePath("b.txt") + "\t1\t7\t1\tx two x"}));
  EXPECT_EQ(LRun.Count, 6);
}

// A pattern that runs into the matcher's limit in one file keeps that file's
// matches before it, says so in one line and the next file is searched.
TEST(FindInFilesThread, APatternAtTheMatchLimitGivesOneWarningLineAndTheSearchGoesOn)
{
  QTemporaryDir LDir;
  const QString LBad = LDir.filePath("bad.txt");
  const QString LGood = LDir.filePath("good.txt");
  // In bad.txt the pattern matches "aa" on the first line at once, but on the lines of 40 'a'
  // before 'b' it can fail only after trying very many ways to split the run.
  for (const auto& [LName, LText] :
       {std::pair{LBad, QByteArray("aa\n") + QByteArray(40, 'a') + "b\n" + QByteArray(40, 'a') + "b\n"},
        std::pair{LGood, QByteArray("aa\n")}})
  {
    QFile LFile(LName);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(LText);
  }
  const TWorkerRun LRun = RunWorker({"(a+)+$", "--engine", "regex", "--files", LBad + ";" + LGood});
  // Three hits: bad.txt's "aa", one warning naming bad.txt, then good.txt's "aa"; the last line of
  // bad.txt yields nothing, and the count of 2 leaves the warning out.
  ASSERT_EQ(LRun.Hits.size(), 3) << LRun.Hits.join('\n').toStdString();
  EXPECT_EQ(LRun.Hits[0], LBad + "\t0\t1\t2\taa");
  EXPECT_TRUE(LRun.Hits[1].startsWith("\t-1\t0\t0\t" + LBad + ": ")) << LRun.Hits[1].toStdString();
  EXPECT_TRUE(LRun.Hits[1].contains("limit")) << LRun.Hits[1].toStdString();
  EXPECT_EQ(LRun.Hits[2], LGood + "\t0\t1\t2\taa");
  EXPECT_EQ(LRun.Files, (QStringList{LBad, LGood}));
  EXPECT_EQ(LRun.Count, 2);
  EXPECT_EQ(LRun.Ends, 1);
}

TEST(FindInFilesThread, ALinkedFolderLoopIsWalkedOnce)
{
  QTemporaryDir LDir;
  QDir().mkpath(LDir.filePath("a/b"));
  for (const char* LName : {"top.txt", "a/one.txt", "a/b/two.txt"})
  {
    QFile LFile(LDir.filePath(LName));
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write("needle\n");
  }
  // A link inside a/b back to the top folder makes a cycle, yet each of the three files must be
  // listed once and counted once.
  ASSERT_TRUE(QFile::link(LDir.path(), LDir.filePath("a/b/loop")));
  const TWorkerRun LRun = RunWorker({"needle", LDir.path(), "--subdirs"});
  QStringList LFiles = LRun.Files;
  LFiles.sort();
  EXPECT_EQ(LFiles, (QStringList{LDir.filePath("a/b/two.txt"), LDir.filePath("a/one.txt"), LDir.filePath("top.txt")}));
  EXPECT_EQ(LRun.Count, 3);
  // Open files with none named search nothing.
  const TWorkerRun LNone = RunWorker({"needle", LDir.path(), "--files", ""});
  EXPECT_TRUE(LNone.Files.isEmpty());
  // Even with nothing to search the worker still ends, once.
  EXPECT_EQ(LNone.Ends, 1);
}

} // namespace FindInFilesThreadTest

namespace FindInFilesThreadTest
{

// With "Ignore comments" each file's highlighter tells the comments apart.
TEST(FindInFilesThread, HitsInCommentsAreLeftOutWhenAsked)
{
  QTemporaryDir LDir;
  QFile LFile(LDir.filePath("a.c"));
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write("int x; // x in a comment\n/* x\n x */ int y = x;\nchar* s = \"x\";\n");
  LFile.close();
  for (const bool LIgnore : {false, true})
  {
    QStringList LArguments{"x", LDir.path(), "--mask", "*.c", "--whole-word", "--case"};
    if (LIgnore)
      LArguments.append("--ignore-comments");
    const TWorkerRun LRun = RunWorker(LArguments);
    QStringList LPlaces;
    for (const QString& LHit : LRun.Hits)
      LPlaces.append(LHit.section('\t', 1, 2));
    // Ignoring comments drops 0:11, 1:4 and 2:2 but keeps the x inside the string literal.
    EXPECT_EQ(LPlaces, LIgnore ? QStringList({"0\t5", "2\t15", "3\t12"})
                               : QStringList({"0\t5", "0\t11", "1\t4", "2\t2", "2\t15", "3\t12"}));
    EXPECT_EQ(LRun.Count, LPlaces.size());
  }
}

} // namespace FindInFilesThreadTest
