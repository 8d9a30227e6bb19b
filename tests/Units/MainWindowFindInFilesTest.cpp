// A find in files started from the main window: the dialog answered by a
// runner, the worker or the current text, the end routine, and the hits
// opened from the result tree.

#include "Scrivora.Main.h"

#include "MessageDialog.h"
#include "ModalRunner.h"
#include "MyControl.ProgressBar.h"
#include "Scrivora.Dialog.FindInFiles.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.FindInFiles.h"
#include "Scrivora.Main.StatusBar.h"
#include "Scrivora.Output.h"

#include "MainFormHome.h"
#include "TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace MainWindowFindInFilesTest
{
namespace
{

// Which search scope TAnswer picks in the dialog; it checks exactly one of the three radio buttons
// to match.
enum class TScope
{
  Directories,
  CurrentFile,
  OpenFiles
};

// Answers the find-in-files dialog with a request while it lives.
class TAnswer
{
public:
  // Installs a modal runner that fills a find-in-files dialog in the user's place. It sets the
  // text, the folder, the mask "*.*" and the scope, then returns AResult as the dialog's result.
  // The lambda copies the arguments and holds this, so Shown is counted on the live object. A test
  // builds the answer before running the command that opens the dialog.
  TAnswer(const QString& AText, TScope AScope, const QString& AFolder = QString(), int AResult = mrOk)
  {
    SetModalRunner(
        [=, this](QDialog* ADialog)
        {
          auto* LDialog = qobject_cast<TFindInFilesDialog*>(ADialog);
          // Any other dialog run while this answer lives is cancelled and is not counted in Shown.
          if (!LDialog)
            return int(mrCancel);
          ++Shown;
          LDialog->ComboBoxTextToFind->setCurrentText(AText);
          // The folder is written for every scope; it is empty unless the caller gives one, as the
          // current-file tests do.
          LDialog->ComboBoxDirectories->setCurrentText(AFolder);
          LDialog->ComboBoxFileMask->setCurrentText(QStringLiteral("*.*"));
          // Each radio button is set from its own comparison, so exactly one ends checked and the
          // other two are cleared, whatever the dialog held before.
          LDialog->RadioButtonSearchInDirectories->setChecked(AScope == TScope::Directories);
          LDialog->RadioButtonSearchInCurrentFile->setChecked(AScope == TScope::CurrentFile);
          LDialog->RadioButtonSearchAllOpenFiles->setChecked(AScope == TScope::OpenFiles);
          return AResult;
        });
  }
  // Clearing the runner matters: the installed lambda holds this, and a later dialog would
  // otherwise write to the Shown of a destroyed object.
  ~TAnswer() { SetModalRunner({}); }
  // How many find-in-files dialogs were answered; the tests expect exactly one per command.
  int Shown = 0;
};

// False both when the refresh action cannot be found and when it is disabled, so a missing action
// fails the check instead of crashing.
bool RefreshEnabled(TMainForm& AForm)
{
  const QAction* LAction = AForm.FindAction(QStringLiteral("ActionOutputRefresh"));
  return LAction && LAction->isEnabled();
}

// Reads the output's state as JSON and returns the label of each node of tab ATab, in order; a tab
// with no "nodes" key gives an empty list.
QStringList Labels(const TMainForm& AForm, int32_t ATab)
{
  QStringList LLabels;
  const QJsonObject LTab = AForm.Output()->StateJson()[QStringLiteral("tabs")].toArray()[ATab].toObject();
  for (const QJsonValue& LNode : LTab[QStringLiteral("nodes")].toArray())
    LLabels.append(LNode[QStringLiteral("label")].toString());
  return LLabels;
}

// Runs the command and waits for its end routine.
void Search(TMainForm& AForm)
{
  // Fires the same action the menu uses, which runs the dialog through the installed answer and
  // starts the search.
  ASSERT_TRUE(AForm.ExecuteAction(QStringLiteral("ActionSearchFindInFiles")));
  // Polls while the event loop runs, for up to 30 seconds, until the window reports the search
  // ended, so the end routine has written its lines before the caller reads the tree.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !AForm.FindInFilesRunning(); }, 30000));
}

} // namespace

// Minutes are counted in full, with no hours. 3723004 ms is 62 × 60000 = 3720000 ms plus 3004 ms,
// giving "62 min 3.004 s", and 75000 ms is 1 min plus 15000 ms. Below a minute only seconds with
// three decimals are shown.
TEST(MainWindowFindInFiles, TheTimeTextGivesTotalMinutesAndMilliseconds)
{
  const std::pair<int64_t, const char*> LRows[] = {
      {12, "0.012 s"}, {75000, "1 min 15.000 s"}, {3723004, "62 min 3.004 s"}};
  for (const auto& [LMilliseconds, LText] : LRows)
    EXPECT_EQ(FindInFilesTimeText(LMilliseconds), QString::fromLatin1(LText)) << LMilliseconds;
}

// Both rows end the same way: one tab whose first label says the string was not found and whose
// last label starts the zero summary. Refresh is back on and no tab is left marked as processing.
TEST(MainWindowFindInFiles, ScopesWithNothingToSearchSayTheStringIsNotFoundAndRefreshComesBack)
{
  struct TRow
  {
    const char* Name;
    TScope Scope;
  };
  // Only an untitled document is open: neither scope has a file to search.
  const TRow LRows[] = {{"open documents", TScope::OpenFiles}, {"folder none", TScope::Directories}};
  for (const TRow& LRow : LRows)
  {
    // A new home and window for each row, so one row's tab and history cannot leak into the next.
    TMainFormHome LHome;
    // The result count is turned on so that the end routine adds the summary line checked below.
    LHome.StartWithSettings("[Options]\r\nOutputShowResultCount=True\r\n");
    TMainForm LForm({"-mi"});
    LForm.show();
    // For the folder row the search points at a folder under the work directory that this test
    // never creates; the open-documents row ignores it.
    TAnswer LAnswer(QStringLiteral("__u32"), LRow.Scope, LHome.Work() + QStringLiteral("/none"));
    Search(LForm);
    EXPECT_EQ(LAnswer.Shown, 1) << LRow.Name;
    ASSERT_EQ(LForm.Output()->OutputTabCount(), 1) << LRow.Name;
    const QStringList LLabels = Labels(LForm, 0);
    ASSERT_FALSE(LLabels.isEmpty()) << LRow.Name;
    EXPECT_EQ(LLabels.first(), QStringLiteral("Cannot find the string ''__u32''")) << LRow.Name;
    EXPECT_TRUE(LLabels.last().startsWith(QStringLiteral("0 occurence(s) have been found in 0."))) << LRow.Name;
    EXPECT_TRUE(RefreshEnabled(LForm)) << LRow.Name;
    EXPECT_FALSE(LForm.Output()->ProcessingTabSheet) << LRow.Name;
  }
}

// The dialog returns mrCancel: the command ends without adding a result tab, and refresh stays
// enabled.
TEST(MainWindowFindInFiles, ACancelledDialogAddsNoTabAndLeavesRefreshEnabled)
{
  TMainFormHome LHome;
  LHome.StartWithSettings("[Options]\r\n");
  TMainForm LForm({"-mi"});
  LForm.show();
  TAnswer LAnswer(QStringLiteral("x"), TScope::Directories, LHome.Work(), mrCancel);
  Search(LForm);
  EXPECT_EQ(LAnswer.Shown, 1);
  EXPECT_EQ(LForm.Output()->OutputTabCount(), 0);
  EXPECT_TRUE(RefreshEnabled(LForm));
}

// The disk file holds three needles and typing "needle " in the editor adds a fourth, so a count
// of 4 proves the unsaved editor text is searched. Modified and CanUndo staying true prove the
// search left the editor itself alone.
TEST(MainWindowFindInFiles, TheCurrentFileIsSearchedInACopyThatLeavesItsStateAlone)
{
  TMainFormHome LHome;
  const QString LFile = LHome.File(QStringLiteral("doc.txt"), "one needle\ntwo\nneedle needle\n");
  LHome.StartWithSettings("[Options]\r\nOutputShowResultCount=True\r\n");
  TMainForm LForm({"-mi", LFile});
  LForm.show();
  TVelloc* LView = LForm.ActiveEditor()->GetActiveEditor();
  ASSERT_NE(LView, nullptr);
  // Typed through key events at the caret, which makes the document modified and leaves an undo
  // step.
  QTest::keyClicks(LView, QStringLiteral("needle "));
  ASSERT_TRUE(LView->Modified());
  TAnswer LAnswer(QStringLiteral("needle"), TScope::CurrentFile);
  Search(LForm);
  EXPECT_TRUE(LView->Modified());
  EXPECT_TRUE(LView->CanUndo());
  const QJsonObject LTab = LForm.Output()->StateJson()[QStringLiteral("tabs")].toArray()[0].toObject();
  // 3 needles from the file plus the 1 typed.
  EXPECT_EQ(LTab[QStringLiteral("hits")].toInt(), 4);
  EXPECT_EQ(LTab[QStringLiteral("files")].toInt(), 1);
  EXPECT_TRUE(Labels(LForm, 0).last().startsWith(QStringLiteral("4 occurence(s) have been found in ")));
}

TEST(MainWindowFindInFiles, AHitOpensItsFileAtItsLineAndOneWhoseFileWentOpensNothing)
{
  TMainFormHome LHome;
  const QString LFile = LHome.File(QStringLiteral("tree/a.txt"), "alpha\nbeta\nthe needle\n");
  LHome.StartWithSettings("[Options]\r\n");
  TMainForm LForm({"-mi"});
  LForm.show();
  TAnswer LAnswer(QStringLiteral("needle"), TScope::Directories, LHome.Work() + QStringLiteral("/tree"));
  Search(LForm);
  TOutput* LOutput = LForm.Output();
  ASSERT_EQ(LOutput->OutputTabCount(), 1);
  TOutput::TVirtualDrawTree* LTree = LOutput->OutputTab(0)->VirtualDrawTree;
  ASSERT_NE(LTree, nullptr);
  // The one file's node, expanded, and its hit below it.
  const QModelIndex LHit = LTree->model()->index(0, 0, LTree->model()->index(0, 0));
  ASSERT_TRUE(LHit.isValid());
  // The hit is both selected and made current, so the double-click handler finds it whichever of
  // the two it reads.
  LTree->selectionModel()->select(LHit, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  LTree->setCurrentIndex(LHit);
  // The file is removed after the search, so the tree still holds its hit.
  ASSERT_TRUE(QFile::remove(LFile));
  // Called directly, as the tab's double click would be, with the output as sender.
  LOutput->OnTabsheetDblClick(LOutput);
  EXPECT_FALSE(LForm.ActiveEditor()->GetOpenFilesList().contains(LFile));
  // Back on disk, the same hit opens it with the caret on the hit's line.
  LHome.File(QStringLiteral("tree/a.txt"), "alpha\nbeta\nthe needle\n");
  LOutput->OnTabsheetDblClick(LOutput);
  ASSERT_TRUE(LForm.ActiveEditor()->GetOpenFilesList().contains(LFile));
  TVelloc* LView = LForm.ActiveEditor()->GetActiveEditor();
  ASSERT_NE(LView, nullptr);
  EXPECT_EQ(LView->FullFilename(), LFile);
  // The needle is on the third line of a.txt and the caret's Line is 2, so lines are counted from
  // zero here.
  EXPECT_EQ(LView->TextPosition().Line, 2);
}

// A probe home whose find-in-files history holds "__u32" in ATree's headers,
// case sensitive, with subfolders; the count shown in the result tree.
void StoreRequest(const QTemporaryDir& AHome, const QString& ATree)
{
  // Written under config/probe of the temporary home, the same home that RunStoredRequest gives
  // the probe.
  QDir().mkpath(AHome.filePath("config/probe"));
  QFile LOptions(AHome.filePath("config/probe/probe.ini"));
  ASSERT_TRUE(LOptions.open(QIODevice::WriteOnly));
  LOptions.write("[Options]\r\nOutputShowResultCount=True\r\n");
  LOptions.close();
  // The dialog's history file as an accepted request left it.
  const QString LIni = QStringLiteral("[FindInFilesOptions]\r\nTextToFind=__u32\r\nFileMask=*.h\r\nDirectory=%1\r\n"
                                      "SearchInDirectories=1\r\nCaseSensitive=1\r\nIncludeSubDirectories=1\r\n"
                                      "[TextToFindItems]\r\n0=__u32\r\n"
                                      "[FindInFilesFileMasks]\r\n0=*.h\r\n[FindInFilesDirectories]\r\n0=%1\r\n")
                           .arg(ATree);
  // The history file is written as UTF-16: the two-byte byte-order mark, then LIni's code units as
  // they lie in memory, two bytes each, hence size() * 2.
  QFile LUni(AHome.filePath("config/probe/probeUni.ini"));
  ASSERT_TRUE(LUni.open(QIODevice::WriteOnly));
  LUni.write(QByteArray("\xff\xfe", 2));
  LUni.write(reinterpret_cast<const char*>(LIni.utf16()), LIni.size() * 2);
}

// Runs the probe program with the fixed steps first and ASteps after them, so the given steps run
// once the stored search has been waited for. Home and working directory are both AHome, and the
// run may take up to 180000 ms, three minutes.
TProbeRun RunStoredRequest(const QTemporaryDir& AHome, const QStringList& ASteps)
{
  TProbeOptions LRun;
  LRun.Home = AHome.path();
  LRun.WorkingDirectory = AHome.path();
  LRun.TimeoutMilliseconds = 180000;
  return RunProbeProgram(
      QStringList{"main-window", "--arg", "-mi", "--answers", "ok", "rc:FindInFiles", "wait:search"} + ASteps, LRun);
}

TEST(MainWindowFindInFiles, TheStoredRequestRunsFromAScriptAndItsHitOpensFromTheProbe)
{
  QTemporaryDir LHome;
  const QString LTree = LHome.filePath("tree");
  QDir().mkpath(LTree);
  const std::pair<const char*, QByteArray> LFiles[] = {
      {"a.h", "int __u32 x;\n__u32 __u32\n"}, {"b.h", "__U32 lower case\n"}, {"c.txt", "__u32 not a header\n"}};
  for (const auto& [LName, LText] : LFiles)
  {
    QFile LFile(LTree + "/" + LName);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(LText);
  }
  StoreRequest(LHome, LTree);
  const TProbeRun LResult = RunStoredRequest(LHome, {"openhit:2", "openhit:3"});
  const QStringList LLines = LResult.Lines();
  EXPECT_TRUE(LLines.contains(QStringLiteral("hit %1/a.h 2 7").arg(LTree)))
      << LLines.join('\n').left(2000).toStdString();
  // Case matters and only headers count: three hits, all in a.h.
  EXPECT_TRUE(LLines.contains(QStringLiteral("no hit 3"))) << LLines.join('\n').left(2000).toStdString();
}

// The kernel's headers: as many hits as grep finds, told in the last line.
TEST(MainWindowFindInFiles, TheStoredRequestOverACopyOfTheKernelHeadersCountsAsGrepDoes)
{
  // Skipped where the system has no kernel headers to copy.
  if (!QFileInfo(QStringLiteral("/usr/include/linux")).isDir())
    GTEST_SKIP() << "no /usr/include/linux";
  QTemporaryDir LHome;
  const QString LTree = LHome.filePath("linux");
  // A copy under the temporary home, so the search and grep read the same files and the probe can
  // open them.
  ASSERT_EQ(QProcess::execute("cp", {"-r", "/usr/include/linux", LTree}), 0);
  QProcess LGrep;
  LGrep.setWorkingDirectory(LTree);
  // -r recurses, -o prints each match on its own line, -n adds line numbers and -F takes the text
  // as fixed. Counting line feeds therefore gives the number of occurrences, case sensitive and
  // only in *.h files, as the stored request asks.
  LGrep.start("grep", {"-rnoF", "--include=*.h", "__u32"});
  ASSERT_TRUE(LGrep.waitForFinished(120000));
  const QByteArray LGrepOut = LGrep.readAllStandardOutput();
  const int LExpected = int(LGrepOut.count('\n'));
  ASSERT_GT(LExpected, 0);
  StoreRequest(LHome, LTree);
  // A state dump before and after opening hit 0; each dump is one line of JSON.
  const TProbeRun LResult = RunStoredRequest(LHome, {"state", "openhit:0", "state"});
  const QStringList LLines = LResult.Lines();
  QList<QJsonObject> LStates;
  for (const QString& LLine : LLines)
    if (LLine.startsWith(u'{'))
      LStates.append(QJsonDocument::fromJson(LLine.toUtf8()).object());
  ASSERT_EQ(LStates.size(), 2) << LResult.Error.constData();
  // The first dump's first output tab holds the search's results.
  const QJsonObject LTab = LStates[0][QStringLiteral("output")][QStringLiteral("tabs")].toArray().first().toObject();
  EXPECT_EQ(LTab[QStringLiteral("hits")].toInt(), LExpected);
  const QJsonArray LMessages = LTab[QStringLiteral("messages")].toArray();
  ASSERT_FALSE(LMessages.isEmpty());
  const QString LLast = LMessages.last().toString();
  // The summary ends with the time text, whose last token is " s", as FindInFilesTimeText writes
  // it.
  EXPECT_TRUE(LLast.startsWith(QStringLiteral("%1 occurence(s) have been found in ").arg(LExpected)) &&
              LLast.endsWith(QStringLiteral(" s")))
      << LLast.toStdString();
  // The first hit opens its file.
  QString LHitFile;
  // The second space-separated field of a "hit " line is the opened hit's file; the last such line
  // wins.
  for (const QString& LLine : LLines)
    if (LLine.startsWith(QStringLiteral("hit ")))
      LHitFile = LLine.section(u' ', 1, 1);
  ASSERT_FALSE(LHitFile.isEmpty());
  // The dump taken after the hit opened lists each editor column with its document tabs; the hit's
  // file must be among them.
  const QJsonArray LColumns = LStates[1][QStringLiteral("columns")].toArray();
  ASSERT_FALSE(LColumns.isEmpty());
  bool LOpened = false;
  for (const QJsonValue LColumn : LColumns)
    for (const QJsonValue LDocument : LColumn[QStringLiteral("tabs")].toArray())
      LOpened |= LDocument[QStringLiteral("file")].toString() == LHitFile;
  EXPECT_TRUE(LOpened) << LHitFile.toStdString();
}

// The current file's copy is searched as the worker searches a file.
TEST(MainWindowFindInFiles, TheGPL3AsTheCurrentFileGivesItsCountOfLicense)
{
  // grep -o prints each match on its own line and -i ignores case, so the line count is the number
  // of "License" in any case. TAnswer leaves the dialog's case option as it was.
  const QString LLicence = QStringLiteral("/usr/share/common-licenses/GPL-3");
  if (!QFileInfo(LLicence).isFile())
    GTEST_SKIP() << "no GPL-3";
  QProcess LGrep;
  LGrep.start("grep", {"-oi", "License", LLicence});
  ASSERT_TRUE(LGrep.waitForFinished(60000));
  const int LExpected = int(LGrep.readAllStandardOutput().count('\n'));
  TMainFormHome LHome;
  LHome.StartWithSettings("[Options]\r\nOutputShowResultCount=True\r\n");
  TMainForm LForm({"-mi", LLicence});
  LForm.show();
  TAnswer LAnswer(QStringLiteral("License"), TScope::CurrentFile);
  Search(LForm);
  const QJsonObject LTab = LForm.Output()->StateJson()[QStringLiteral("tabs")].toArray()[0].toObject();
  EXPECT_EQ(LTab[QStringLiteral("hits")].toInt(), LExpected);
  EXPECT_TRUE(LTab[QStringLiteral("messages")].toArray().last().toString().startsWith(
      QStringLiteral("%1 occurence(s) have been found in ").arg(LExpected)));
}

// A tree of many small files, each with AHits needles.
QString ManyFiles(const TMainFormHome& AHome, int AFiles, int AHits)
{
  // Files go 1000 to a folder: with 3000 files, folders 0, 1 and 2 are made and file 2500 lands in
  // 2/f2500.txt. Each file has AHits lines holding one needle each.
  const QString LTree = AHome.Work() + QStringLiteral("/many");
  for (int LFolder = 0; LFolder * 1000 < AFiles; ++LFolder)
    QDir().mkpath(LTree + QStringLiteral("/%1").arg(LFolder));
  const QByteArray LText = QByteArray("a needle here\n").repeated(AHits);
  for (int LIndex = 0; LIndex < AFiles; ++LIndex)
  {
    QFile LFile(LTree + QStringLiteral("/%1/f%2.txt").arg(LIndex / 1000).arg(LIndex));
    // EXPECT rather than ASSERT, since the helper returns a value; the loop goes on after a file
    // that failed to open.
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(LText);
  }
  return LTree;
}

// 3000 files of 2 needles give 6000 hits in 3000 files. Fewer than 6000 / 20 = 300 deliveries
// means hits arrive in batches of more than 20 on average.
TEST(MainWindowFindInFiles, HitsReachTheWindowInFarFewerDeliveriesThanHits)
{
  TMainFormHome LHome;
  const QString LTree = ManyFiles(LHome, 3000, 2);
  LHome.StartWithSettings("[Options]\r\nOutputShowResultCount=True\r\n");
  TMainForm LForm({"-mi"});
  LForm.show();
  TAnswer LAnswer(QStringLiteral("needle"), TScope::Directories, LTree);
  Search(LForm);
  const QJsonObject LTab = LForm.Output()->StateJson()[QStringLiteral("tabs")].toArray()[0].toObject();
  EXPECT_EQ(LTab[QStringLiteral("hits")].toInt(), 6000);
  EXPECT_EQ(LTab[QStringLiteral("files")].toInt(), 3000);
  EXPECT_GT(LForm.FindInFilesDeliveries(), 0);
  EXPECT_LT(LForm.FindInFilesDeliveries(), 6000 / 20);
  // The lines without a file: the summary after its empty line.
  const QJsonArray LMessages = LTab[QStringLiteral("messages")].toArray();
  // Only two message lines carry no file: a line holding one space, then the summary.
  ASSERT_EQ(LMessages.size(), 2);
  EXPECT_EQ(LMessages[0].toString(), QStringLiteral(" "));
  EXPECT_TRUE(LMessages[1].toString().startsWith(QStringLiteral("6000 occurence(s) have been found in ")))
      << LMessages[1].toString().toStdString();
}

// 20000 files keep the search going long enough to close its tab. Each row runs with the result
// count on and then off, and in neither may a summary reach the hint panel.
TEST(MainWindowFindInFiles, ClosingTheTabOfALargeSearchWithYesStopsItAndAddsNoSummary)
{
  for (const bool LShowCount : {true, false})
  {
    TMainFormHome LHome;
    const QString LTree = ManyFiles(LHome, 20000, 1);
    LHome.StartWithSettings(LShowCount ? "[Options]\r\nOutputShowResultCount=True\r\n"
                                       : "[Options]\r\nOutputShowResultCount=False\r\n");
    TMainForm LForm({"-mi"});
    LForm.show();
    TAnswer LAnswer(QStringLiteral("needle"), TScope::Directories, LTree);
    // Search is not used here because it would wait for the end, and this test must act while the
    // search runs.
    ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionSearchFindInFiles")));
    ASSERT_EQ(LForm.Output()->OutputTabCount(), 1);
    TOutput::TVirtualDrawTree* LResults = LForm.Output()->OutputTab(0)->VirtualDrawTree;
    ASSERT_NE(LResults, nullptr);
    // Waits until the result tree's Tag is above zero, which the test takes as the search being
    // under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return LResults->Tag() > 0; }, 30000));
    ASSERT_TRUE(LForm.FindInFilesRunning());
    // The queued mrYes answers the confirmation that closing a running search's tab asks for.
    TMessageDialogAnswerer LMessages;
    LMessages.Queue(mrYes);
    ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionOutputCloseActive")));
    ASSERT_EQ(LMessages.Questions().size(), 1);
    EXPECT_EQ(LMessages.Questions()[0].Message, QStringLiteral("Cancel search, are you sure?"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !LForm.FindInFilesRunning(); }, 30000));
    EXPECT_EQ(LForm.Output()->OutputTabCount(), 0);
    // Stopped early: far from every file was handed over.
    EXPECT_LT(LForm.ProgressBar()->Steps(), 20000);
    // The summary text contains "occurence", so its absence from the hint panel shows no end
    // summary was written.
    EXPECT_FALSE(LForm.StatusPanels()->Panel(FStatusPanelHint).Text.contains(QStringLiteral("occurence")));
  }
}

} // namespace MainWindowFindInFilesTest
