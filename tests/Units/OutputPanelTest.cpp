/*
 * Tests the output panel, TOutput, set over a page control. TPanel builds it with default options
 * and private settings paths; the tests add text, result and bookmark tabs, feed hits through
 * AddTreeViewLine and read the outcome from the JSON that StateJson gives. Behaviour changes with
 * the options set on OptionsContainer before the tabs are built: grouping by file, separate tabs
 * per search, check boxes, saving tabs. The ".out" tests write UTF-16 records, read them back
 * through ReadOutputFile and compare what WriteOutputFile produces. Two tests run the real program
 * or the probe program as separate processes.
 */
#include "Scrivora.Output.h"

#include "../RaRuraru/FoundationTestSupport.h"
#include "ModalRunner.h"
#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.Dialog.FileList.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.h"

#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace OutputPanelTest
{
namespace
{

// The panel over a page control holding only its trailing find-in-files
// page, with the default options and the settings in a folder of its own.
class TPanel
{
public:
  // Saves the application parameters so the destructor can restore them, then points the settings
  // at a temporary folder.
  TPanel() : FSaved(AppParams)
  {
    AppParams.UseIni = true;
    AppParams.IniPath = FFolder.path();
    AppParams.ApplicationIniFilename = FFolder.filePath("scrivora");
    // Drops any loaded settings so the options start at their defaults.
    OptionsContainer().NoIni();
    // The button-type sheet is the page that trails the result tabs; the panel's own tabs are
    // added around it.
    auto* LButton = new TMyTabSheet();
    LButton->SetTabType(TTabType::ttButton);
    LButton->SetPageControl(&Control);
    // No page starts active, so the tests see which tab the panel itself activates.
    Control.SetActivePage(nullptr);
    Control.resize(900, 300);
    Output = std::make_unique<TOutput>(&Control, nullptr);
    // The panel reads the options once here; tests change options after construction and before
    // they add the tabs that depend on them.
    Output->SetOptions();
  }
  ~TPanel()
  {
    // The panel goes before the settings are reset and the parameters restored. The members are
    // still destroyed after this, in reverse order: Control before FSaved and FFolder.
    Output.reset();
    OptionsContainer().NoIni();
    AppParams = FSaved;
  }

  TOutput::TVirtualDrawTree* Tree(const QString& AFindWhat)
  {
    // Adds a result tab for a search of AFindWhat, then marks a tab as being filled, as during a
    // running search.
    TOutput::TVirtualDrawTree* LTree =
        Output->AddTreeView(AFindWhat, "*.*", "/src", false, false, false, true, false, "Normal", nullptr);
    Output->SetProcessingTabSheet(true);
    return LTree;
  }
  void Hit(TOutput::TVirtualDrawTree* ATree, const QString& AFile, int ALine, const QString& AText,
           const QString& AFound)
  {
    // The hit's column is 1-based: in "one x" the "x" is at index 4, so 5 is passed. A text
    // without AFound gives 0.
    const auto LChar = int32_t(AText.indexOf(AFound) + 1);
    Output->AddTreeViewLine(ATree, AFile, ALine, LChar, AText, AFound, int32_t(AFound.size()));
  }
  QJsonObject State() const { return Output->StateJson(); }
  // The tabs in the panel's state, in page order.
  QJsonArray Tabs() const { return State()["tabs"].toArray(); }
  // The "label" of every node of one tab, in the order StateJson lists them.
  QStringList Labels(int ATab) const
  {
    QStringList LLabels;
    for (const QJsonValue& LNode : Tabs()[ATab].toObject()["nodes"].toArray())
      LLabels.append(LNode.toObject()["label"].toString());
    return LLabels;
  }
  QString OutFile() const { return GetAppFilename(TAppFileType::aftOutput); }

  QTemporaryDir FFolder;
  TAppParams FSaved;
  TMyPageControl Control;
  std::unique_ptr<TOutput> Output;
};

// Writes the lines as UTF-16 little endian with a leading byte-order mark and CRLF endings, the
// form the tests expect WriteOutputFile to produce.
void WriteUtf16File(const QString& AFilename, const QStringList& ALines)
{
  QFile LFile(AFilename);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  QStringEncoder LEncoder(QStringConverter::Utf16LE);
  LFile.write("\xFF\xFE", 2);
  for (const QString& LLine : ALines)
    LFile.write(LEncoder.encode(LLine + "\r\n"));
}

QString ProgramPath()
{
  // The program's binary lies next to the folder that holds the probe.
  return QDir::cleanPath(QFileInfo(ProbePath()).absolutePath() + "/../scrivora");
}

QJsonObject ReadState(const QString& AFilename)
{
  QFile LFile(AFilename);
  // A missing or unreadable file, or text that is not JSON, gives an empty object, so the polling
  // below simply tries again.
  return LFile.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(LFile.readAll()).object() : QJsonObject();
}

} // namespace

TEST(OutputPanel, HitsAreGroupedByRunsOfOneFileAndTextLinesOnlyWhenGrouped)
{
  for (const bool LGrouped : {true, false})
  {
    TPanel P;
    // Set before the tree is built, as the grouping depends on it.
    OptionsContainer().SetOutputGroupResultsByFile(LGrouped);
    TOutput::TVirtualDrawTree* LTree = P.Tree("x");
    P.Hit(LTree, "/w/a.txt", 0, "one x", "x");
    P.Hit(LTree, "/w/a.txt", 1, "two x", "x");
    P.Hit(LTree, "/w/b.txt", 2, "x three", "x");
    P.Hit(LTree, "/w/a.txt", 3, "four x", "x");
    // A text line has no file, a line of -1 and no hit; it is only shown when hits are grouped.
    P.Output->AddTreeViewLine(LTree, QString(), -1, 0, "3 matches", QString(), 0);
    // Grouping goes by runs of the same file, not by file: a, a, b, a gives three groups, with
    // "[n]" counting the hits in each.
    if (LGrouped)
      EXPECT_EQ(P.Labels(0), (QStringList{"/w/a.txt [2]", "a.txt (1): one x", "a.txt (2): two x", "/w/b.txt [1]",
                                          "b.txt (3): x three", "/w/a.txt [1]", "a.txt (4): four x", "3 matches"}));
    else
      EXPECT_EQ(P.Labels(0), (QStringList{"/w/a.txt (1): one x", "/w/a.txt (2): two x", "/w/b.txt (3): x three",
                                          "/w/a.txt (4): four x"}));
    // Tag counts the four hits; the text line does not add to it.
    EXPECT_EQ(LTree->Tag(), 4);
    // The text line can be neither selected nor opened.
    if (LGrouped)
    {
      // Row 3 at the top level is the text line, after the three file groups.
      const QModelIndex LText = LTree->model()->index(3, 0);
      EXPECT_EQ(LTree->model()->flags(LText), Qt::NoItemFlags);
    }
  }
}

TEST(OutputPanel, ALongLineIsCutAroundTheHitAndTheHitIsDrawnBoldInRed)
{
  TPanel P;
  TOutput::TVirtualDrawTree* LTree = P.Tree("HIT");
  // A 1000-character line with the hit at index 299.
  const QString LLine = QString(299, 'x') + "HIT" + QString(698, 'y');
  P.Hit(LTree, "/w/long.txt", 0, LLine, "HIT");
  const QJsonObject LNode = P.Tabs()[0].toObject()["nodes"].toArray()[1].toObject();
  // The shown text starts 10 characters before the hit (299 - 10 = 289), is 251 characters long
  // and gets "..." appended, so the hit moves to column 11 while the stored column stays 300.
  EXPECT_EQ(LNode["text"].toString(), LLine.mid(289, 251) + "...");
  EXPECT_EQ(LNode["textCharacter"].toInt(), 11);
  EXPECT_EQ(LNode["character"].toInt(), 300);
  // The tree must be shown and exposed before a row has a visual rect and can be grabbed.
  P.Control.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&P.Control));
  P.Output->ExpandAll(true);
  QCoreApplication::processEvents();
  // The first child of the first group is the hit row.
  const QRect LRow = LTree->visualRect(LTree->model()->index(0, 0, LTree->model()->index(0, 0)));
  ASSERT_TRUE(LRow.isValid());
  const QImage LImage = LTree->viewport()->grab(LRow).toImage().convertToFormat(QImage::Format_RGB32);
  int LRed = 0;
  // Counts the pixels of the exact red the hit is drawn in; any such pixel passes.
  for (int Y = 0; Y < LImage.height(); ++Y)
    for (int X = 0; X < LImage.width(); ++X)
      LRed += LImage.pixel(X, Y) == qRgb(255, 107, 107) ? 1 : 0;
  EXPECT_GT(LRed, 0);
}

// What "grep -n License" finds in the licence, copied from a grouped tab.
TEST(OutputPanel, CopyingAGroupedTabGivesTheFileThenGrepsLines)
{
  const QString LLicence = "/usr/share/common-licenses/GPL-3";
  if (!QFileInfo::exists(LLicence))
    GTEST_SKIP() << "no GPL-3";
  QProcess LGrep;
  // grep -n gives "line:text" with 1-based line numbers, the same numbering the panel shows.
  LGrep.start("grep", {"-n", "License", LLicence});
  ASSERT_TRUE(LGrep.waitForFinished());
  const QStringList LGrepLines = QString::fromUtf8(LGrep.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_GT(LGrepLines.size(), 10);
  TPanel P;
  TOutput::TVirtualDrawTree* LTree = P.Tree("License");
  QFile LFile(LLicence);
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  const QStringList LLines = QString::fromUtf8(LFile.readAll()).split('\n');
  // Feeds the panel the same lines grep finds, with 0-based line numbers.
  for (int LIndex = 0; LIndex < LLines.size(); ++LIndex)
    if (LLines[LIndex].contains("License"))
      P.Hit(LTree, LLicence, LIndex, LLines[LIndex], "License");
  QString LExpected = LLicence + "\n";
  for (const QString& LLine : LGrepLines)
    LExpected += "GPL-3 " + LLine.section(':', 0, 0) + ": " + LLine.section(':', 1) + "\n";
  P.Output->CopyToClipboard(false);
  EXPECT_EQ(QApplication::clipboard()->text(), LExpected);
  // Only checked files: none once every check is taken away.
  P.Output->SetCheckedState(Qt::Unchecked);
  P.Output->CopyToClipboard(true);
  EXPECT_EQ(QApplication::clipboard()->text(), QString());
}

TEST(OutputPanel, ANewSearchReusesTheFirstResultTabUnlessEachHasItsOwn)
{
  for (const bool LSeparate : {false, true})
  {
    TPanel P;
    OptionsContainer().SetOutputDisplayResultsInSeparateTab(LSeparate);
    TVelloc* LEditor = nullptr;
    // A text tab and the bookmarks tab come before the results, so the result tab to reuse is not
    // the first tab overall.
    P.Output->AddOutput("Log", LEditor);
    P.Output->ShowBookmarks();
    TOutput::TVirtualDrawTree* LFirst = P.Tree("first");
    P.Hit(LFirst, "/w/a.txt", 0, "first", "first");
    const TFileList LFiles{"/w/b.txt"};
    // The second search passes other arguments and a file list, so a reused tab shows whether its
    // fields were replaced.
    TOutput::TVirtualDrawTree* LSecond =
        P.Output->AddTreeView("second", "*.txt", "/w", true, true, true, false, true, "RegularExpression", &LFiles);
    const QJsonArray LTabs = P.Tabs();
    QStringList LKinds;
    for (const QJsonValue& LTab : LTabs)
      LKinds.append(LTab.toObject()["kind"].toString() + "=" + LTab.toObject()["caption"].toString());
    if (LSeparate)
      EXPECT_EQ(LKinds, (QStringList{"text=Log", "bookmarks=Bookmarks", "result=Search for 'first'",
                                     "result=Search for 'second'"}));
    else
    {
      // Without separate tabs the same tree comes back, with the new caption, a hit count of 0 and
      // no rows left from the first search.
      EXPECT_EQ(LSecond, LFirst);
      EXPECT_EQ(LKinds, (QStringList{"text=Log", "bookmarks=Bookmarks", "result=Search for 'second'"}));
      EXPECT_EQ(LSecond->Tag(), 0);
      EXPECT_EQ(LSecond->model()->rowCount(), 0);
      const TOutput::TOutputTabSheet* LTab = P.Output->ActiveOutputTab();
      ASSERT_NE(LTab, nullptr);
      // The reused tab keeps the second search's files, search engine and flags.
      EXPECT_EQ(LTab->SearchFiles, LFiles);
      EXPECT_EQ(LTab->SearchEngine, TVellocSearchEngine::seRegularExpression);
      EXPECT_TRUE(LTab->SearchIgnoreComments && LTab->ShowOnlyResult && !LTab->IncludeSubdirectories);
    }
  }
}

TEST(OutputPanel, ClosingTheTabBeingFilledAsksWhetherToCancelTheSearch)
{
  for (const TModalResult LAnswer : {mrNo, mrYes})
  {
    TPanel P;
    OptionsContainer().SetOutputDisplayResultsInSeparateTab(true);
    P.Tree("a");
    // An ampersand in the search text is doubled in the caption, so Qt shows it instead of taking
    // it as a mnemonic.
    P.Output->AddTreeView("&b", "", "", false, false, false, false, false, "", nullptr);
    EXPECT_EQ(P.Tabs()[1].toObject()["caption"].toString(), "Search for '&&b'");
    // The first result tab, the one still being filled, becomes active.
    P.Control.SetActivePage(P.Control.widget(0));
    // Answers queued message dialogs and records each question asked.
    TMessageDialogAnswerer LAnswers;
    LAnswers.Queue(LAnswer);
    // Another tab closes without a question.
    EXPECT_TRUE(P.Output->Close(1));
    EXPECT_TRUE(LAnswers.Questions().isEmpty());
    // -1 closes the active tab; being filled, it asks first and only closes on Yes.
    EXPECT_EQ(P.Output->Close(-1), LAnswer == mrYes);
    ASSERT_EQ(LAnswers.Questions().size(), 1);
    EXPECT_EQ(LAnswers.Questions()[0].Message, "Cancel search, are you sure?");
    // Yes also sets CancelSearch, so the running search can stop.
    EXPECT_EQ(P.Output->CancelSearch, LAnswer == mrYes);
    EXPECT_EQ(P.Output->OutputTabCount(), LAnswer == mrYes ? 0 : 1);
    // After a cancel no hit reaches any tree.
    if (LAnswer == mrYes)
    {
      TOutput::TVirtualDrawTree* LTree =
          P.Output->AddTreeView("c", "", "", false, false, false, false, false, "", nullptr);
      P.Hit(LTree, "/w/a.txt", 0, "c", "c");
      // The cancel flag stays set, so even a tree added later takes no hit and its Tag stays 0.
      EXPECT_EQ(LTree->Tag(), 0);
    }
  }
}

TEST(OutputPanel, TextTabsAreReadOnlyFoundByCaptionAndForgottenWhenClosed)
{
  TPanel P;
  QList<TVelloc*> LForgotten;
  // Records each editor the panel gives up, so the test can see which ones are reported.
  P.Output->OnRemoveVellocPointer = [&LForgotten](TVelloc* AEditor) { LForgotten.append(AEditor); };
  TVelloc* LFirst = nullptr;
  TVelloc* LAgain = nullptr;
  P.Output->AddOutput("server", LFirst);
  P.Tree("x");
  // A caption already in use returns the same editor instead of a new tab, and activates its tab
  // again even though a result tab was added in between.
  P.Output->AddOutput("server", LAgain);
  ASSERT_NE(LFirst, nullptr);
  EXPECT_EQ(LAgain, LFirst);
  EXPECT_TRUE(LFirst->ReadOnly());
  EXPECT_TRUE(P.Output->IsActiveTextOutput());
  EXPECT_EQ(P.Output->OutputTabCount(), 2);
  // The text tab is active, so -1 closes it and its editor is reported once.
  EXPECT_TRUE(P.Output->Close(-1));
  EXPECT_EQ(LForgotten, (QList<TVelloc*>{LFirst}));
  // The result tab is active, never the trailing page.
  EXPECT_EQ(P.Control.ActivePage(), P.Control.widget(0));
  // A tab the page control frees after the panel has gone tells nobody.
  P.Output->AddOutput("later", LAgain);
  // The panel is destroyed first, then the page control frees the "later" tab; the list staying at
  // one entry shows the callback is not reached then.
  P.Output.reset();
  delete P.Control.widget(1);
  EXPECT_EQ(LForgotten.size(), 1);
}

TEST(OutputPanel, CloseOthersKeepsTheActiveTabFirstAndCloseSelectedTheUnticked)
{
  TPanel P;
  OptionsContainer().SetOutputDisplayResultsInSeparateTab(true);
  for (const char* LName : {"a", "b", "c", "d"})
    P.Tree(LName);
  // No tab is being filled, so closing asks nothing.
  P.Output->SetProcessingTabSheet(false);
  P.Control.SetActivePage(P.Control.widget(2));
  // Keeps "c" (widget 2) and closes the other result tabs; the trailing page stays too, so two
  // pages remain.
  P.Output->CloseAllOther();
  ASSERT_EQ(P.Control.PageCount(), 2);
  EXPECT_EQ(P.Output->OutputTab(0)->FindWhat, "c");
  EXPECT_EQ(P.Control.ActivePage(), P.Control.widget(0));
  P.Tree("e");
  P.Tree("f");
  // Replaces the modal run of the selection dialog. Any other dialog, or one without exactly the
  // three rows c, e and f, is cancelled so nothing closes by accident.
  SetModalRunner(
      [](QDialog* ADialog)
      {
        auto* LList = qobject_cast<TTabsSelectDialog*>(ADialog);
        if (!LList || LList->RowCount() != 3)
          return int(mrCancel);
        // Rows 0 and 2 are ticked; only "e" remains afterwards, so the ticked tabs are the ones
        // closed.
        LList->SetChecked(0, true);
        LList->SetChecked(2, true);
        return int(mrOk);
      });
  // Puts the default modal runner back even when an assertion leaves the test early.
  const auto LRestore = qScopeGuard([] { SetModalRunner({}); });
  P.Output->SetProcessingTabSheet(false);
  P.Output->CloseSelected();
  ASSERT_EQ(P.Output->OutputTabCount(), 1);
  EXPECT_EQ(P.Output->OutputTab(0)->FindWhat, "e");
  EXPECT_EQ(P.Control.ActivePage(), P.Control.widget(0));
}

TEST(OutputPanel, OpeningFilesTakesTheTopLevelNamesOrOnlyTheCheckedOnes)
{
  for (const bool LCheckBoxes : {true, false})
  {
    TPanel P;
    OptionsContainer().SetOutputShowCheckBox(LCheckBoxes);
    TOutput::TVirtualDrawTree* LTree = P.Tree("x");
    P.Hit(LTree, "/w/a.txt", 0, "x", "x");
    P.Hit(LTree, "/w/b.txt", 0, "x", "x");
    QStringList LOpened;
    P.Output->OnOpenAll = [&LOpened](const QStringList& AFiles) { LOpened = AFiles; };
    // Only the checked files: with check boxes shown, both files come back; without them, the list
    // is empty.
    P.Output->OpenFiles(true);
    EXPECT_EQ(LOpened, LCheckBoxes ? QStringList({"/w/a.txt", "/w/b.txt"}) : QStringList()) << LCheckBoxes;
    // All top-level file names, whatever the check boxes say.
    P.Output->OpenFiles(false);
    EXPECT_EQ(LOpened, (QStringList{"/w/a.txt", "/w/b.txt"}));
  }
}

// The ".out" file: a separator inside a text, a hit without its length, a
// line that is no number and garbage; read, then written back.
TEST(OutputPanel, TheOutputFileKeepsItsGoodRecordsAndSkipsTheBadOnes)
{
  TPanel P;
  OptionsContainer().SetOutputDisplayResultsInSeparateTab(true);
  // The field separator of the ".out" records; the first hit's text contains it, surrounded by
  // spaces.
  const QString S = "@#/%&";
  // Records: a header, a hit, a hit without its length, a hit whose line "six" is no number, a
  // garbage line, then a second header with empty and odd fields and one hit for it.
  WriteUtf16File(P.OutFile(),
                 {"x:abc" + S + "*.txt" + S + "/src" + S + "0" + S + "-1" + S + "-1" + S + "Normal" + S + "0" + S + "0",
                  "/src/a.txt" + S + "4" + S + "3" + S + "a abc " + S + " b" + S + "abc" + S + "3",
                  "/src/a.txt" + S + "5" + S + "1" + S + "abc" + S + "abc",
                  "/src/a.txt" + S + "six" + S + "1" + S + "abc" + S + "abc" + S + "3", "garbage",
                  "x:d" + S + S + S + "True" + S + "false" + S + "1" + S + "RegularExpression" + S + "7" + S + "x",
                  "/src/b.txt" + S + "0" + S + "2" + S + "od" + S + "d" + S + "1"});
  // Reading builds the tabs from the records and leaves no tab marked as being filled.
  P.Output->ReadOutputFile();
  EXPECT_FALSE(P.Output->ProcessingTabSheet);
  const QJsonArray LTabs = P.Tabs();
  ASSERT_EQ(LTabs.size(), 2);
  EXPECT_EQ(LTabs[0].toObject()["caption"].toString(), "Search for 'abc'");
  // The header line counts only the two good hits; the bad line and the garbage are dropped.
  EXPECT_EQ(LTabs[0].toObject()["hits"].toInt(), 2);
  const QJsonArray LNodes = LTabs[0].toObject()["nodes"].toArray();
  // The separator inside the text survives, so the text field is not cut at it.
  EXPECT_EQ(LNodes[1].toObject()["text"].toString(), "a abc " + S + " b");
  // The hit saved without a length gets 3, the length of its found text "abc".
  EXPECT_EQ(LNodes[2].toObject()["length"].toInt(), 3);
  const TOutput::TOutputTabSheet* LFirst = P.Output->OutputTab(0);
  EXPECT_TRUE(LFirst->WholeWordsOnly && LFirst->IncludeSubdirectories);
  EXPECT_FALSE(LFirst->SearchCaseSensitive || LFirst->ShowOnlyResult || LFirst->SearchIgnoreComments);
  const TOutput::TOutputTabSheet* LSecond = P.Output->OutputTab(1);
  EXPECT_TRUE(LSecond->SearchCaseSensitive && LSecond->IncludeSubdirectories && LSecond->ShowOnlyResult);
  EXPECT_FALSE(LSecond->WholeWordsOnly || LSecond->SearchIgnoreComments);
  EXPECT_EQ(LSecond->SearchEngine, TVellocSearchEngine::seRegularExpression);

  // Writing back leaves out the dropped records and gives the hit its length, 3.
  P.Output->WriteOutputFile();
  QFile LFile(P.OutFile());
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  const QByteArray LBytes = LFile.readAll();
  ASSERT_TRUE(LBytes.startsWith("\xFF\xFE"));
  const QString LText = QStringDecoder(QStringConverter::Utf16LE).decode(LBytes.mid(2));
  // The second header's flags come back normalised: "True", "1" and "7" become -1, while "false"
  // and "x" become 0.
  EXPECT_EQ(LText, "x:abc" + S + "*.txt" + S + "/src" + S + "0" + S + "-1" + S + "-1" + S + "Normal" + S + "0" + S +
                       "0\r\n/src/a.txt" + S + "4" + S + "3" + S + "a abc " + S + " b" + S + "abc" + S +
                       "3\r\n/src/a.txt" + S + "5" + S + "1" + S + "abc" + S + "abc" + S + "3\r\nx:d" + S + S + S +
                       "-1" + S + "0" + S + "-1" + S + "RegularExpression" + S + "-1" + S + "0\r\n/src/b.txt" + S +
                       "0" + S + "2" + S + "od" + S + "d" + S + "1\r\n");
  LFile.close();
  // With the tabs not saved, writing removes the file instead of writing it.
  OptionsContainer().SetOutputSaveTabs(false);
  P.Output->WriteOutputFile();
  EXPECT_FALSE(QFileInfo::exists(P.OutFile()));
}

TEST(OutputPanel, AHitBeyondColumn255ComesBackAsItWasSaved)
{
  QJsonObject LBefore;
  {
    TPanel P;
    TOutput::TVirtualDrawTree* LTree = P.Tree("HIT");
    // The same 1000-character line as in the drawing test, with the hit at column 300, well past
    // 255.
    P.Hit(LTree, "/w/long.txt", 7, QString(299, 'x') + "HIT" + QString(698, 'y'), "HIT");
    LBefore = P.Tabs()[0].toObject()["nodes"].toArray()[1].toObject();
    // "expanded" is left out on both sides, so only the hit's data is compared.
    LBefore.remove("expanded");
    // The tab is no longer being filled, so closing it below asks no question.
    P.Output->SetProcessingTabSheet(false);
    P.Output->WriteOutputFile();
    // Every tab is closed before reading, so the node read back can only come from the file.
    P.Output->CloseAll();
    ASSERT_EQ(P.Output->OutputTabCount(), 0);
    P.Output->ReadOutputFile();
    QJsonObject LAfter = P.Tabs()[0].toObject()["nodes"].toArray()[1].toObject();
    LAfter.remove("expanded");
    EXPECT_EQ(LAfter, LBefore);
  }
}

TEST(OutputPanel, TheBookmarksListOnlyLiveDocumentsAndForgetOnlyDeletedOnes)
{
  TPanel P;
  // Only this file exists; the deleted file is never created, and the third one lies in a folder
  // that does not exist.
  const QString LLive = P.FFolder.filePath("live.txt");
  {
    QFile LFile(LLive);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  }
  const QString LDeleted = P.FFolder.filePath("deleted.txt");
  const QString LAway = "/nonexistent-folder-of-the-test/away.txt";
  {
    TIniFile LIni(GetAppFilename(TAppFileType::aftBookmarks), QStringConverter::Utf8);
    LIni.WriteString("Bookmarks_b", "Filename", LLive);
    // Bookmark records are split on ";"; the text after the fourth field keeps its own semicolons.
    LIni.WriteString("Bookmarks_b", "0", "0;4;2;0;int a; int b;");
    // A line field that is no number drops this bookmark.
    LIni.WriteString("Bookmarks_b", "1", "1;x;2;0;broken");
    LIni.WriteString("Bookmarks_b", "2", "2;9;1;1;last");
    LIni.WriteString("Bookmarks_a", "Filename", LDeleted);
    LIni.WriteString("Bookmarks_a", "0", "0;1;1;0;gone");
    LIni.WriteString("Bookmarks_c", "Filename", LAway);
    LIni.WriteString("Bookmarks_c", "0", "0;1;1;0;away");
    LIni.UpdateFile();
  }
  P.Output->ShowBookmarks();
  // Line fields are 0-based and shown 1-based: 4 becomes (5), 9 becomes (10); "[2]" counts the two
  // good bookmarks.
  EXPECT_EQ(P.Labels(0), (QStringList{LLive + " [2]", LLive + " (5): int a; int b;", LLive + " (10): last"}));
  EXPECT_EQ(P.Tabs()[0].toObject()["kind"].toString(), "bookmarks");
  TIniFile LIni(GetAppFilename(TAppFileType::aftBookmarks), QStringConverter::Utf8);
  // Only the section of the file that is gone is removed; the one in the folder that does not
  // exist stays in the file but is not listed.
  EXPECT_FALSE(LIni.SectionExists("Bookmarks_a"));
  EXPECT_TRUE(LIni.SectionExists("Bookmarks_b"));
  EXPECT_TRUE(LIni.SectionExists("Bookmarks_c"));
  // Shown again, the same tab lists them anew.
  P.Output->ShowBookmarks();
  EXPECT_EQ(P.Output->OutputTabCount(), 1);
  EXPECT_EQ(P.Labels(0).size(), 3);
}

// The real program reads a prepared ".out" file at its start and writes the
// good records back when a signal ends it; with the tabs not saved the file goes.
TEST(OutputPanel, TheProgramBringsItsResultsBackAndWritesThemAtTheEnd)
{
  // The test ends the program with a signal, which a run under QEMU cannot rely on.
  if (RunsUnderQemu())
    GTEST_SKIP() << QemuSignalSkipReason;
  const QString S = "@#/%&";
  // The same kinds of records as in the file test above, except that the hit without a length has
  // "abcd" as its text.
  const QStringList LPrepared{"x:abc" + S + "*.txt" + S + "/src" + S + "0" + S + "-1" + S + "-1" + S + "Normal" + S +
                                  "0" + S + "0",
                              "/src/a.txt" + S + "4" + S + "3" + S + "a abc " + S + " b" + S + "abc" + S + "3",
                              "/src/a.txt" + S + "5" + S + "1" + S + "abcd" + S + "abc",
                              "/src/a.txt" + S + "six" + S + "1" + S + "abc" + S + "abc" + S + "3",
                              "garbage",
                              "x:d" + S + S + S + "0" + S + "0" + S + "-1" + S + "Normal" + S + "0" + S + "0",
                              "/src/b.txt" + S + "0" + S + "2" + S + "od" + S + "d" + S + "1"};
  // Expected after the program ends: the bad and garbage lines are gone and the hit without a
  // length has gained 3.
  const QString LWritten = "x:abc" + S + "*.txt" + S + "/src" + S + "0" + S + "-1" + S + "-1" + S + "Normal" + S + "0" +
                           S + "0\r\n/src/a.txt" + S + "4" + S + "3" + S + "a abc " + S + " b" + S + "abc" + S +
                           "3\r\n/src/a.txt" + S + "5" + S + "1" + S + "abcd" + S + "abc" + S + "3\r\nx:d" + S + S + S +
                           "0" + S + "0" + S + "-1" + S + "Normal" + S + "0" + S + "0\r\n/src/b.txt" + S + "0" + S +
                           "2" + S + "od" + S + "d" + S + "1\r\n";
  for (const bool LSaveTabs : {true, false})
  {
    TTempHome LHome;
    const QString LFolder = LHome.Config() + "/scrivora";
    QDir().mkpath(LFolder);
    QDir().mkpath(LHome.Path() + "/run");
    // Qt expects its runtime directory to be accessible to the owner only.
    QFile::setPermissions(LHome.Path() + "/run",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    {
      QFile LIni(LFolder + "/scrivora.ini");
      ASSERT_TRUE(LIni.open(QIODevice::WriteOnly));
      // Separate tabs give the two result tabs; OutputSaveTabs decides whether the file survives
      // the end of the run.
      LIni.write(QByteArray("[Options]\r\nOutputDisplayResultsInSeparateTab=True\r\nOutputSaveTabs=") +
                 (LSaveTabs ? "True" : "False") + "\r\n");
    }
    const QString LOut = LFolder + "/scrivora.out";
    WriteUtf16File(LOut, LPrepared);
    const QString LState = LHome.Path() + "/state.json";
    QProcess LProcess;
    QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
    LEnvironment.insert("QT_QPA_PLATFORM", "offscreen");
    LEnvironment.insert("XDG_CONFIG_HOME", LHome.Config());
    LEnvironment.insert("XDG_DATA_HOME", LHome.Data());
    LEnvironment.insert("XDG_RUNTIME_DIR", LHome.Path() + "/run");
    // The program writes its state to this file; the test polls it until both tabs appear or 30
    // seconds pass.
    LEnvironment.insert("SCRIVORA_TEST_STATE", LState);
    LProcess.setProcessEnvironment(LEnvironment);
    LProcess.start(ProgramPath(), {"-mi"});
    ASSERT_TRUE(LProcess.waitForStarted());
    ASSERT_TRUE(SpinUntil([&] { return ReadState(LState)["output"].toObject()["tabs"].toArray().size() == 2; }, 30000))
        << LProcess.readAllStandardError().constData();
    const QJsonObject LOutput = ReadState(LState)["output"].toObject();
    EXPECT_TRUE(LOutput["visible"].toBool());
    const QJsonArray LTabs = LOutput["tabs"].toArray();
    EXPECT_EQ(LTabs[0].toObject()["caption"].toString(), "Search for 'abc'");
    EXPECT_EQ(LTabs[1].toObject()["caption"].toString(), "Search for 'd'");
    const QJsonArray LNodes = LTabs[0].toObject()["nodes"].toArray();
    ASSERT_EQ(LNodes.size(), 3);
    EXPECT_EQ(LNodes[1].toObject()["text"].toString(), "a abc " + S + " b");
    EXPECT_EQ(LNodes[2].toObject()["length"].toInt(), 3);
    EXPECT_EQ(LTabs[1].toObject()["hits"].toInt(), 1);
    // Sends the signal that ends the program; it must still exit with code 0 after writing the
    // file.
    LProcess.terminate();
    ASSERT_TRUE(LProcess.waitForFinished(30000));
    EXPECT_EQ(LProcess.exitCode(), 0) << LProcess.readAllStandardError().constData();
    if (!LSaveTabs)
    {
      // With the tabs not saved, the prepared file is removed instead of rewritten.
      EXPECT_FALSE(QFileInfo::exists(LOut));
      continue;
    }
    QFile LFile(LOut);
    ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
    const QByteArray LBytes = LFile.readAll();
    ASSERT_TRUE(LBytes.startsWith("\xFF\xFE"));
    // The rewritten file matches LWritten byte for byte after the byte-order mark.
    EXPECT_EQ(QStringDecoder(QStringConverter::Utf16LE).decode(LBytes.mid(2)), LWritten);
  }
}

} // namespace OutputPanelTest

namespace OutputPanelTest
{

// The probe drives the panel from outside: its questions take the answers given.
TEST(OutputPanelProbe, TheCancelQuestionTakesTheNextAnswer)
{
  for (const char* LAnswer : {"no", "yes"})
  {
    // Answers the cancel question with LAnswer, builds a tab being filled with one hit, closes it
    // and prints the state.
    const TProbeRun LRun = RunProbeProgram(
        {"output", "--answers", LAnswer, "tree:a", "processing:1", "hit:/w/a.txt:0:1:1:a", "close", "state"});
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
    const QStringList LLines = LRun.Lines();
    // Exactly three lines: the question, the close result and the state JSON.
    ASSERT_EQ(LLines.size(), 3) << LRun.Out.constData();
    EXPECT_EQ(LLines[0], "ask question Cancel search, are you sure?");
    const bool LYes = QByteArray(LAnswer) == "yes";
    EXPECT_EQ(LLines[1], LYes ? "close true" : "close false");
    const QJsonObject LState = QJsonDocument::fromJson(LLines[2].toUtf8()).object();
    EXPECT_EQ(LState["cancelSearch"].toBool(), LYes);
    // Yes cancels the search and removes the tab; No keeps it.
    EXPECT_EQ(LState["tabs"].toArray().size(), LYes ? 0 : 1);
  }
}

} // namespace OutputPanelTest
