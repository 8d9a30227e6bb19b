/*
 * Checks the probe's text-op command, which loads a file, applies a list of operations in order
 * and saves the result, against standard tools and against its own undo. Whole-file operations on
 * a licence text and a C++ library header are compared with grep, sed and a sorted copy of the
 * lines. Each operation followed by one undo must give back the original bytes. Comment removal
 * uses a highlighter definition, and a small three-line block checks column-mode sorting, case
 * change and the word and character counts.
 */
#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ProbeTextOpsTest
{

namespace
{

// Two real files of different kinds, prose and heavily commented C++; both must exist on the
// machine running the tests.
const QString CLicence = QStringLiteral("/usr/share/common-licenses/GPL-3");
const QString CAlgorithms = QStringLiteral("/usr/include/c++/12/bits/stl_algo.h");

// A failed open only records a failure and returns an empty array, so the caller's comparison
// fails too.
QByteArray ReadAll(const QString& APath)
{
  QFile LFile(APath);
  EXPECT_TRUE(LFile.open(QIODevice::ReadOnly)) << APath.toStdString();
  return LFile.readAll();
}

// Runs text-op on AFile and gives the saved text.
QByteArray TextOps(const QString& AFile, const QStringList& AOps, QByteArray* AOut = nullptr)
{
  // The saved file lives in a temporary directory that is removed when this function returns, so
  // it is read back before then.
  QTemporaryDir LDir;
  const QString LSaved = LDir.filePath(QStringLiteral("out.txt"));
  // AOps follow the input and output paths, so the probe applies them in the given order.
  const TProbeRun LRun = RunProbeProgram(QStringList{"text-op", AFile, LSaved} + AOps, LDir.path());
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  // Standard output, such as the counts from chars or words, is handed back only when the caller
  // asks for it.
  if (AOut)
    *AOut = LRun.Out;
  return ReadAll(LSaved);
}

// What a tool makes of the file.
QByteArray Tool(const QString& AProgram, const QStringList& AArguments)
{
  QProcess LProcess;
  LProcess.start(AProgram, AArguments);
  // Output is returned whatever the exit status; grep exits non-zero when no line is printed, and
  // that is not looked at.
  EXPECT_TRUE(LProcess.waitForFinished(30000));
  return LProcess.readAllStandardOutput();
}

// The lines of a text ended by a line break, as the sort tool counts them.
QList<QByteArray> Lines(const QByteArray& AText)
{
  // split leaves an empty last piece after a final line break; dropping it keeps "a\nb\n" at two
  // lines, while a text with no final break keeps its last line.
  QList<QByteArray> LLines = AText.split('\n');
  if (!LLines.isEmpty() && LLines.back().isEmpty())
    LLines.removeLast();
  return LLines;
}

TEST(ProbeTextOpsTest, WholeFileOperationsMatchTheToolsAndOneUndoGivesTheFileBack)
{
  for (const QString& LFile : {CLicence, CAlgorithms})
  {
    SCOPED_TRACE(LFile.toStdString());
    const QByteArray LOriginal = ReadAll(LFile);
    // delete-empty must drop exactly the lines that are empty or hold only whitespace, the ones
    // grep -v leaves out.
    EXPECT_EQ(TextOps(LFile, {"delete-empty"}), Tool("grep", {"-v", "^[[:space:]]*$", LFile}));
    // trim:both must strip leading and trailing whitespace from every line, as the two sed
    // substitutions do.
    EXPECT_EQ(TextOps(LFile, {"trim:both"}), Tool("sed", {"s/^[[:space:]]*//;s/[[:space:]]*$//", LFile}));
    const QByteArray LSorted = TextOps(LFile, {"sort"});
    QList<QByteArray> LExpected = Lines(LOriginal);
    QList<QByteArray> LGot = Lines(LSorted);
    // Both sides are sorted again, so this check asks only that sort keeps the same lines, not
    // that its order matches std::sort's byte order.
    std::sort(LExpected.begin(), LExpected.end());
    std::sort(LGot.begin(), LGot.end());
    EXPECT_EQ(LGot, LExpected);
    QList<QByteArray> LDescending = Lines(TextOps(LFile, {"sort:desc"}));
    // Reversed descending output must equal ascending output, so both directions use one order.
    std::reverse(LDescending.begin(), LDescending.end());
    EXPECT_EQ(LDescending, Lines(LSorted));
    // One undo must restore each result byte for byte, so every operation here is a single undo
    // step; trim-end is checked only this way.
    for (const char* LOp : {"delete-empty", "trim:both", "sort", "sort:desc", "trim-end"})
      EXPECT_EQ(TextOps(LFile, {LOp, "undo"}), LOriginal) << LOp;
    QByteArray LOut;
    TextOps(LFile, {"chars"}, &LOut);
    const QString LText = QString::fromUtf8(LOriginal);
    // Characters above U+0020 count as visible, so spaces, tabs, line breaks and other control
    // characters are left out of the expected count.
    const auto LVisible = std::count_if(LText.cbegin(), LText.cend(), [](QChar C) { return C.unicode() > 32; });
    EXPECT_EQ(LOut.trimmed().toLongLong(), LVisible);
  }
}

TEST(ProbeTextOpsTest, CommentsGoAndTheCodeStays)
{
  // The definition that tells the operation what a comment is, found relative to the fixtures.
  const QString LDefinition = FixturePath(QStringLiteral("../../Source/Highlighters/C++.json"));
  const QByteArray LOriginal = ReadAll(CAlgorithms);
  const QByteArray LResult = TextOps(CAlgorithms, {"delete-comments:" + LDefinition});
  // Same number of line breaks: comments go without lines being joined or dropped, multi-line ones
  // included.
  EXPECT_EQ(LResult.count('\n'), LOriginal.count('\n'));
  EXPECT_FALSE(LResult.contains("//"));
  EXPECT_FALSE(LResult.contains("/*"));
  // A known code line is compared byte for byte, trailing blank included, so what is left of a
  // line must not be trimmed.
  EXPECT_TRUE(LResult.contains("      return __last; \n"));
  EXPECT_EQ(TextOps(CAlgorithms, {"delete-comments:" + LDefinition, "undo"}), LOriginal);
}

TEST(ProbeTextOpsTest, ColumnOperationsWorkOnTheBlock)
{
  QTemporaryDir LDir;
  const QString LFile = LDir.filePath(QStringLiteral("in.txt"));
  QFile LIn(LFile);
  ASSERT_TRUE(LIn.open(QIODevice::WriteOnly));
  LIn.write("1 cc x\n2 aa y\n3 bb z\n");
  LIn.close();
  EXPECT_EQ(TextOps(LFile, {"column", "select:1:3:3:5", "sort"}), QByteArray("1 aa x\n2 bb y\n3 cc z\n"));
  EXPECT_EQ(TextOps(LFile, {"column", "select:1:3:3:5", "sort:desc", "undo"}), QByteArray("1 cc x\n2 aa y\n3 bb z\n"));
  // case:0 upper-cases the block only; x, y and z outside it stay lower case.
  EXPECT_EQ(TextOps(LFile, {"column", "select:1:3:3:5", "case:0"}), QByteArray("1 CC x\n2 AA y\n3 BB z\n"));
  EXPECT_EQ(TextOps(LFile, {"select:1:1:2:1", "words", "chars"}).size(), 21);
  QByteArray LOut;
  TextOps(LFile, {"select:1:1:2:1", "words", "chars"}, &LOut);
  // The printed counts come in the order of the operations: words first, then chars.
  EXPECT_EQ(LOut, QByteArray("2\n4\n"));
}

} // namespace

} // namespace ProbeTextOpsTest
