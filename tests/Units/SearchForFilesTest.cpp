// The search-for-files window: the files below a folder counted and listed,
// narrowed by a typed filter, opened by a double-click; the probe's runs and
// the main window's command.

#include "MyControl.Edit.h"
#include "Scrivora.Form.SearchForFiles.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace SearchForFilesTest
{
namespace
{

// Tests the search-for-files window against the system's own tools. Probe runs walk a folder and
// print key-value lines, and their counts are checked against what find reports for the same tree.
// Other probe runs check the case-insensitive name filter, the elapsed-time text and a close
// during the walk. One test drives the window in this process with clicks and typed keys. The last
// test writes a settings file so the main window's ViewFiles command has a selected folder to work
// on.
void WriteText(const QString& APath)
{
  // The parent folder is made first so nested paths such as sub/deeper/last.md can be written in
  // one call.
  QDir().mkpath(QFileInfo(APath).path());
  QFile LFile(APath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write("x");
}

// What find counts: entries that are no folder and no link to one.
int FindCount(const QString& ARoot, const QString& AName = QString())
{
  // -mindepth 1 leaves out the root itself, and "! -xtype d" also leaves out links that point to a
  // folder, such as a link back to a parent.
  QStringList LArguments{ARoot, "-mindepth", "1", "!", "-type", "d", "!", "-xtype", "d"};
  // Wildcards on both sides with -iname make this a case-insensitive substring match, the same as
  // the window's filter.
  if (!AName.isEmpty())
    LArguments << "-iname"
               << "*" + AName + "*";
  QProcess LFind;
  LFind.start("find", LArguments);
  LFind.waitForFinished(60000);
  // find prints one path per line, so the number of newlines is the number of entries.
  return int(LFind.readAllStandardOutput().count('\n'));
}

QString Value(const QStringList& ALines, const QString& AKey)
{
  for (const QString& LLine : ALines)
    if (LLine.startsWith(AKey + u' '))
      return LLine.mid(AKey.size() + 1);
  return QStringLiteral("<none>");
}

TEST(SearchForFilesProbe, ListsWhatFindCountsAndFiltersByAnyCase)
{
  const QString LDoc = QStringLiteral("/usr/share/doc");
  if (!QFileInfo(LDoc).isDir())
    GTEST_SKIP() << "no documentation folder";
  int LExit = 0;
  QStringList LLines = RunProbeLines({"search-for-files", LDoc}, LExit);
  ASSERT_EQ(LExit, 0);
  const int LCount = FindCount(LDoc);
  ASSERT_GT(LCount, 0);
  EXPECT_EQ(Value(LLines, "rows"), QString::number(LCount));
  EXPECT_TRUE(Value(LLines, "status").startsWith(QStringLiteral("%1 file(s) have been found in ").arg(LCount)))
      << Value(LLines, "status").toStdString();

  // The filter hides rows but does not drop them: "rows" stays the full count and only "visible"
  // shrinks.
  LLines = RunProbeLines({"search-for-files", LDoc, "--filter", "copyright"}, LExit);
  ASSERT_EQ(LExit, 0);
  EXPECT_EQ(Value(LLines, "rows"), QString::number(LCount));
  EXPECT_EQ(Value(LLines, "visible"), QString::number(FindCount(LDoc, "copyright")));
  // Row lines are tab-separated, with the file name in field 1 and its folder from field 2 on.
  for (const QString& LLine : LLines.filter(QRegularExpression("^row\t")))
    ASSERT_TRUE(LLine.section(u'\t', 1, 1).contains("copyright", Qt::CaseInsensitive)) << LLine.toStdString();
}

TEST(SearchForFilesProbe, ALinkToAParentEndsAndAnEmptyFolderReportsNoFiles)
{
  QTemporaryDir LDir;
  const QString R = LDir.path();
  WriteText(R + "/top.txt");
  WriteText(R + "/sub/inner.txt");
  WriteText(R + "/sub/deeper/last.md");
  // sub/up points back at the root; the expected rows show the walk neither lists it nor descends
  // through it. The link to a file is listed as a file.
  ASSERT_TRUE(QFile::link(R, R + "/sub/up"));
  ASSERT_TRUE(QFile::link(R + "/top.txt", R + "/sub/top-link.txt"));
  QDir().mkpath(R + "/empty");
  int LExit = 0;
  QStringList LLines = RunProbeLines({"search-for-files", R}, LExit);
  ASSERT_EQ(LExit, 0);
  QStringList LRows = LLines.filter(QRegularExpression("^row\t"));
  for (QString& LRow : LRows)
    LRow = LRow.section(u'\t', 2) + u'/' + LRow.section(u'\t', 1, 1);
  LRows.sort();
  EXPECT_EQ(LRows,
            (QStringList{R + "/sub/deeper/last.md", R + "/sub/inner.txt", R + "/sub/top-link.txt", R + "/top.txt"}));
  LLines = RunProbeLines({"search-for-files", R + "/empty"}, LExit);
  EXPECT_EQ(Value(LLines, "rows"), "0");
  EXPECT_TRUE(Value(LLines, "status").startsWith("0 file(s) have been found in "));
}

TEST(SearchForFilesProbe, ElapsedTimesShowTheirMinutesOnlyWhenThereAreAny)
{
  // For example, 65123 ms is 65 s, shown as 1 min 5.123 s. 3661000 ms stays 61 min rather than
  // rolling over into hours.
  const std::pair<const char*, const char*> LCases[] = {
      {"65123", "1 min 5.123 s"}, {"59900", "59.900 s"}, {"3661000", "61 min 1.000 s"}, {"0", "0.000 s"}};
  for (const auto& [LMilliseconds, LText] : LCases)
  {
    int LExit = 0;
    EXPECT_EQ(RunProbeLines({"search-for-files", "--elapsed", LMilliseconds}, LExit), QStringList{LText});
  }
}

TEST(SearchForFilesProbe, ClosingDuringTheWalkStopsItWithoutASummary)
{
  // Only "closed" is printed, so no count or status line follows a close during the walk.
  const TProbeRun LRun = RunProbeProgram({"search-for-files", "/usr", "--close-after", "1000"});
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  EXPECT_EQ(LRun.Lines(), QStringList{"closed"});
}

// The window in this process, over a small tree.
TEST(SearchForFilesForm, ADoubleClickOpensTheRowsFileAndASecondOpenAddsToTheList)
{
  QTemporaryDir LDir;
  WriteText(LDir.path() + "/b.txt");
  WriteText(LDir.path() + "/A.md");
  QTemporaryDir LOther;
  WriteText(LOther.path() + "/c.txt");
  // A QPointer becomes null once the form is deleted, and the close check below relies on that.
  QPointer<TSearchForFilesForm> LForm = SearchForFilesForm();
  QStringList LOpened;
  LForm->OnOpenFile = [&LOpened](const QString& AFilename) { LOpened.append(AFilename); };
  LForm->Open(LDir.path());
  ASSERT_EQ(LForm->Model()->Count(), 2);
  // Sorted by name without regard to case.
  EXPECT_EQ(LForm->Model()->index(0).data().toString(), "A.md");
  QTreeView* LTree = LForm->VirtualDrawTreeSearch;
  // Nothing selected: nothing opens.
  QTest::mouseDClick(LTree->viewport(), Qt::LeftButton, {}, QPoint(5, LTree->viewport()->height() - 3));
  EXPECT_TRUE(LOpened.isEmpty());
  const QRect LSecond = LTree->visualRect(LForm->Model()->index(1));
  // The row is selected first, because a double-click opens only the selected row.
  QTest::mouseClick(LTree->viewport(), Qt::LeftButton, {}, LSecond.center());
  QTest::mouseDClick(LTree->viewport(), Qt::LeftButton, {}, LSecond.center());
  EXPECT_EQ(LOpened, QStringList{LDir.path() + "/b.txt"});
  // Typing narrows the rows; the clear button brings them back.
  LForm->EditSearchFor->setFocus();
  // "B." matches b.txt and not A.md, because the match ignores case.
  QTest::keyClicks(LForm->EditSearchFor, "B.");
  EXPECT_EQ(LForm->Model()->VisibleCount(), 1);
  EXPECT_FALSE(LForm->ButtonClear->isHidden());
  LForm->ButtonClear->click();
  EXPECT_EQ(LForm->Model()->VisibleCount(), 2);
  // A second Open adds to the list, giving 3 rows, while the status counts only the latest walk.
  LForm->Open(LOther.path());
  EXPECT_EQ(LForm->Model()->Count(), 3);
  EXPECT_TRUE(LForm->StatusTextValue().startsWith("1 file(s) have been found in "));
  LForm->close();
  EXPECT_TRUE(SpinUntil([&LForm] { return LForm.isNull(); }));
  EXPECT_EQ(SearchForFilesFormIfAny(), nullptr);
}

// The main window's command, through the directory panel's selected folder.
class ViewFilesCommand : public ::testing::Test
{
protected:
  TProbeRun Run(const QString& ARoot, const QStringList& ASteps)
  {
    // The probe's settings are named after it.
    QDir().mkpath(Home.filePath("config/probe"));
    // The file turns the directory panel on and puts ARoot in its LastPaths entry, which is how
    // the selected folder reaches the command.
    QFile LFile(Home.filePath("config/probe/probe.ini"));
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(QStringLiteral("[Options]\r\nShowDirectory=True\r\n[LastPaths]\r\n0=T;%1;%1;1;0;0;*.*\r\n")
                    .arg(ARoot)
                    .toUtf8());
    LFile.close();
    TProbeOptions LOptions;
    LOptions.Home = Home.path();
    LOptions.WorkingDirectory = Home.path();
    return RunProbeProgram(QStringList{"main-window", "--arg", "-mi"} + ASteps, LOptions);
  }
  QJsonObject LastState(const TProbeRun& ARun)
  {
    QJsonObject LState;
    // Each "state" step prints one JSON line, and the last one wins.
    for (const QString& LLine : ARun.Lines())
      if (LLine.startsWith(u'{'))
        LState = QJsonDocument::fromJson(LLine.toUtf8()).object();
    return LState;
  }
  QTemporaryDir Home;
};

TEST_F(ViewFilesCommand, TheRootAsksForAFolderAndAFolderOpensTheWindowOnIt)
{
  // With "/" selected, the command shows an info message and opens no window.
  TProbeRun LRun = Run("/", {"rc:ViewFiles", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  EXPECT_TRUE(LRun.Lines().contains("info Select file path from directory"));
  EXPECT_FALSE(LastState(LRun).contains("searchForFiles"));

  const QString LFolder = Home.filePath("files");
  WriteText(LFolder + "/one.txt");
  WriteText(LFolder + "/two/three.txt");
  LRun = Run(LFolder + "/", {"rc:ViewFiles", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QJsonObject LSearch = LastState(LRun).value("searchForFiles").toObject();
  EXPECT_TRUE(LSearch.value("visible").toBool());
  // The count includes three.txt in the subfolder, so the walk goes below the top level.
  EXPECT_EQ(LSearch.value("rows").toInt(), 2);
  EXPECT_TRUE(LSearch.value("status").toString().startsWith("2 file(s) have been found in "));
  EXPECT_TRUE(LSearch.value("caption").toString().endsWith(LFolder + "/"));
}

} // namespace
} // namespace SearchForFilesTest
