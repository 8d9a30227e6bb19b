/*
 * Checks the main window's messaging and layout duties. Refresh requests posted in one turn must
 * collapse into a single deferred refresh, which the poll timer gates. Each timer tick asks only
 * the active editor column to check its files, and a visible completion list keeps Ctrl+S from the
 * save action. Editor columns must keep their splitter shares through resizes, and opening many
 * files from the output must use one nested progress bar and one reopen entry. Each test builds a
 * TMessagesHome, whose constructor writes the settings before the TMainForm is made, and uses
 * RunTurns to drain posted work.
 */
#include "Scrivora.Main.h"

#include "../RaRuraru/FoundationTestSupport.h"
#include "ButtonBar.Control.h"
#include "MyControl.PageControl.h"
#include "MyControl.ProgressBar.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Plumbing.h"
#include "Scrivora.Main.StatusBar.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Output.h"
#include "Velloc.CompletionProposal.PopupWindow.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include "MainFormHome.h"
#include "TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSlider>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// One start of the window over its own settings file and documents.
class TMessagesHome : public TMainFormHome
{
public:
  // Every start keeps the directory panel 200 wide. ASettings is appended to the same [Options]
  // section, so it must consist of whole CRLF-ended lines.
  explicit TMessagesHome(const QByteArray& ASettings = QByteArray())
  {
    StartWithSettings("[Options]\r\nDirectoryWidth=200\r\n" + ASettings);
  }
  // New text with a stamp the open document cannot have.
  static void Rewrite(const QString& AFilename, const QByteArray& AText, int ASeconds)
  {
    QFile LFile(AFilename);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    LFile.write(AText);
    LFile.close();
    ASSERT_TRUE(LFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(LFile.setFileTime(QDateTime::currentDateTime().addSecs(ASeconds), QFileDevice::FileModificationTime));
  }
};

// Every posted request, and the refresh it asks for, run.
void RunTurns()
{
  // processEvents handles what was posted before the call, and work done then can post more; five
  // passes cover a request and the refresh it posts.
  for (int LTurn = 0; LTurn < 5; ++LTurn)
    QCoreApplication::processEvents();
}

// The whole text of the editor on page APage of the column AEditor.
QString EditorText(TEditor* AEditor, int32_t APage)
{
  return AEditor->DocumentPage(APage)->Editor()->Lines()->Text();
}

} // namespace

// With the timer running, 1000 requests give exactly one refresh. With the timer stopped before
// the requests, or stopped after one pass has handled them, they give none. Then, with the timer
// restarted, ten more requests give exactly one more.
TEST(MainWindowMessages, ManyRequestsInOneTurnGiveOneRefreshAndNoneWhileTheTimerIsStopped)
{
  struct TRow
  {
    const char* Name;
    bool StopBefore;
    bool StopAfter;
    int32_t Refreshes;
  };
  const TRow LRows[] = {
      {"timer running", false, false, 1},
      {"timer stopped, as while the options dialog is open", true, false, 0},
      {"timer stopped before the turn ran", false, true, 0},
  };
  for (const TRow& LRow : LRows)
  {
    TMessagesHome LHome;
    TMainForm LForm({"-mi"});
    LForm.show();
    ASSERT_TRUE(LForm.Timer()->isActive()) << "PollFileChanges is on by default";
    RunTurns();
    // Counted from here, so refreshes from the window's start are left out.
    const int32_t LBefore = LForm.DeferredRefreshCount();
    if (LRow.StopBefore)
      LForm.Timer()->stop();
    for (int LRequest = 0; LRequest < 1000; ++LRequest)
      LForm.ActiveEditor()->RequestActionRefresh();
    // The requests are posted: nothing runs inside the current turn.
    EXPECT_EQ(LForm.DeferredRefreshCount(), LBefore) << LRow.Name;
    // One pass lets the posted requests be handled; stopping the timer right after must still keep
    // the refresh they asked for from running.
    if (LRow.StopAfter)
    {
      QCoreApplication::processEvents();
      LForm.Timer()->stop();
    }
    RunTurns();
    EXPECT_EQ(LForm.DeferredRefreshCount() - LBefore, LRow.Refreshes) << LRow.Name;
    // A later burst is not lost to the first.
    LForm.Timer()->start();
    for (int LRequest = 0; LRequest < 10; ++LRequest)
      LForm.WMUpdateActions();
    RunTurns();
    EXPECT_EQ(LForm.DeferredRefreshCount() - LBefore, LRow.Refreshes + 1) << LRow.Name;
  }
}

TEST(MainWindowMessages, EachTickAsksOnlyTheActiveColumnToCheckItsFiles)
{
  TMessagesHome LHome("Layout=1\r\n");
  const QString LFirst = LHome.File("first.txt", "first\n");
  const QString LSecond = LHome.File("second.txt", "second\n");
  TMainForm LForm({"-mi"});
  LForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&LForm));
  // With both options on, a checked file that changed on disk shows its new text in the editor,
  // which the expectations below rely on.
  OptionsContainer().SetReloadAutomaticallyModifiedFiles(true);
  OptionsContainer().SetAskToReloadModifiedFiles(true);
  TEditor* LColumn1 = LForm.EditorColumn(1);
  TEditor* LColumn2 = LForm.EditorColumn(2);
  LColumn1->Open(LFirst);
  LColumn2->Open(LSecond);
  RunTurns();
  const int32_t LPage1 = LColumn1->PageControl()->currentIndex();
  const int32_t LPage2 = LColumn2->PageControl()->currentIndex();
  // Column 1 is entered by the focus, as a click into its editor does.
  LColumn1->GetActiveEditor()->setFocus();
  ASSERT_EQ(LForm.ActiveEditor(), LColumn1);
  // Both files get new text and stamps 60 s ahead, so either column would find its file changed if
  // asked.
  TMessagesHome::Rewrite(LFirst, "first changed\n", 60);
  TMessagesHome::Rewrite(LSecond, "second changed\n", 60);
  // The tick right away, before the columns' own watchers could see anything.
  QMetaObject::invokeMethod(LForm.Timer(), "timeout");
  EXPECT_EQ(EditorText(LColumn1, LPage1), "first changed\n");
  EXPECT_EQ(EditorText(LColumn2, LPage2), "second\n");
  // Entering column 2 makes it the one the tick asks.
  LColumn2->GetActiveEditor()->setFocus();
  ASSERT_EQ(LForm.ActiveEditor(), LColumn2);
  // Column 1's file changes again, but the tick asks only column 2, so column 1 keeps its earlier
  // text.
  TMessagesHome::Rewrite(LFirst, "first again\n", 120);
  QMetaObject::invokeMethod(LForm.Timer(), "timeout");
  EXPECT_EQ(EditorText(LColumn2, LPage2), "second changed\n");
  EXPECT_EQ(EditorText(LColumn1, LPage1), "first changed\n");
}

TEST(MainWindowMessages, TheCompletionListKeepsCtrlSFromTheSaveAction)
{
  TMessagesHome LHome;
  const QString LFile = LHome.File("words.txt", "alpha alphabet alpine\n");
  TMainForm LForm({"-mi", LFile});
  LForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&LForm));
  QAction* LSave = LForm.FindAction("ActionFileSave");
  ASSERT_NE(LSave, nullptr);
  int32_t LSaves = 0;
  QObject::connect(LSave, &QAction::triggered, [&LSaves] { ++LSaves; });
  TVelloc* LEditor = LForm.ActiveEditor()->GetActiveEditor();
  ASSERT_NE(LEditor, nullptr);
  // Saving is offered for a modified document.
  LEditor->SetModified(true);
  LForm.RefreshActionStates();
  ASSERT_TRUE(LSave->isEnabled());
  LEditor->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return LEditor->hasFocus(); }));
  LEditor->SetTextPosition(TVellocTextPosition(0, 0));
  LEditor->ExecuteCompletionProposal(false);
  ASSERT_NE(LEditor->CompletionProposalPopupWindow(), nullptr);
  ASSERT_TRUE(LEditor->CompletionProposalPopupWindow()->isVisible());
  // With the completion list shown, Ctrl+S must not reach the save action; after the list is
  // freed, the same key saves once.
  QTest::keyClick(LEditor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(LSaves, 0);
  LEditor->FreeCompletionProposalPopupWindow();
  QTest::keyClick(LEditor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(LSaves, 1);
}

TEST(MainWindowMessages, ColumnsKeepTheProportionsTheSplitterLeft)
{
  struct TRow
  {
    const char* Name;
    bool ShowDirectory;
    int32_t DragBy;
  };
  // 0: the halves as the layout gave them; else the splitter dragged.
  const TRow LRows[] = {
      {"halves, directory hidden", false, 0},
      {"dragged, directory hidden", false, -200},
      {"dragged, directory shown", true, 150},
  };
  for (const TRow& LRow : LRows)
  {
    // The directory panel stays without a directory tab.
    TMessagesHome LHome(QByteArray("Layout=1\r\nDirAutoHide=False\r\nShowDirectory=") +
                        (LRow.ShowDirectory ? "True" : "False") + "\r\n");
    TMainForm LForm({"-mi"});
    LForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
    LForm.resize(1000, 600);
    // The resize settles through the window's settle step. Waiting for its count to grow makes
    // sure the columns have their widths before the splitter is dragged.
    const int32_t LSettled = LForm.ExitSizeMoveCount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return LForm.ExitSizeMoveCount() > LSettled; })) << LRow.Name;
    ASSERT_EQ(!LForm.PageControlDirectory()->isHidden(), LRow.ShowDirectory) << LRow.Name;
    auto* LMiddle = LForm.findChild<QSplitter*>("PanelMiddle");
    ASSERT_NE(LMiddle, nullptr);
    ASSERT_EQ(LMiddle->count(), 2);
    QSplitterHandle* LHandle = LMiddle->handle(1);
    const QPoint LAt = LHandle->rect().center();
    // Press, optional move and release on the handle; with DragBy 0 it is a click that leaves the
    // halves.
    QTest::mousePress(LHandle, Qt::LeftButton, Qt::NoModifier, LAt);
    if (LRow.DragBy != 0)
      QTest::mouseMove(LHandle, LAt + QPoint(LRow.DragBy, 0));
    QTest::mouseRelease(LHandle, Qt::LeftButton, Qt::NoModifier, LAt + QPoint(LRow.DragBy, 0));
    // The factors are shares of the width the columns have: the directory
    // panel and the splitters taken off first.
    const QList<int> LSizes = LMiddle->sizes();
    // For instance, a 1000-wide SplitterDirectory with a shown 200-wide directory, a 5-wide
    // directory handle and a 5-wide middle handle leaves 790. Sizes of 395 and 395 then give
    // factors of 0.5 each.
    const int32_t LDirectory = LRow.ShowDirectory ? LForm.PageControlDirectory()->width() +
                                                        LForm.findChild<QSplitter*>("SplitterDirectory")->handleWidth()
                                                  : 0;
    const int32_t LAvailable =
        LForm.findChild<QSplitter*>("SplitterDirectory")->width() - LDirectory - LMiddle->handleWidth();
    EXPECT_EQ(LSizes[0] + LSizes[1], LAvailable) << LRow.Name;
    EXPECT_DOUBLE_EQ(LForm.EditorSizeFactor(1), double(LSizes[0]) / LAvailable) << LRow.Name;
    EXPECT_DOUBLE_EQ(LForm.EditorSizeFactor(2), double(LSizes[1]) / LAvailable) << LRow.Name;
    if (LRow.DragBy == 0)
    {
      EXPECT_NEAR(LForm.EditorSizeFactor(1), 0.5, 0.001) << LRow.Name;
    }
    const double LShare = LForm.EditorSizeFactor(1);
    // A burst of resizes settles once, with the proportions kept.
    const int32_t LBefore = LForm.ExitSizeMoveCount();
    // Six resizes from 1100 to 1600 wide, each followed by one event pass, form the burst.
    for (int32_t LWidth = 1100; LWidth <= 1600; LWidth += 100)
    {
      LForm.resize(LWidth, 600);
      QCoreApplication::processEvents();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return LForm.ExitSizeMoveCount() > LBefore; })) << LRow.Name;
    // Waiting twice the settle delay gives a second settle time to show up if the burst was split.
    QTest::qWait(2 * CResizeSettleDelay);
    // The burst is one only while its resizes come faster than the settle
    // delay, which an emulator's pace does not keep.
    if (!RunsUnderQemu())
    {
      EXPECT_EQ(LForm.ExitSizeMoveCount(), LBefore + 1) << LRow.Name;
    }
    const QList<int> LAfter = LMiddle->sizes();
    EXPECT_NEAR(double(LAfter[0]) / (LAfter[0] + LAfter[1]), LShare, 1.0 / 1000) << LRow.Name;
    // The window grew from 1000 to 1600, so the columns together must have gained more than 500.
    EXPECT_GT(LAfter[0] + LAfter[1], LSizes[0] + LSizes[1] + 500) << LRow.Name;
  }
}

TEST(MainWindowMessages, OpenAllFromTheOutputOpensEveryFileWithOneReopenEntry)
{
  TMessagesHome LHome;
  const QString LFirst = LHome.File("first.txt", "first\n");
  QStringList LFiles;
  for (int LIndex = 0; LIndex < 50; ++LIndex)
    LFiles.append(LHome.File(QString("file%1.txt").arg(LIndex), "text\n"));
  TMainForm LForm({"-mi", LFirst});
  LForm.show();
  TMyPageControl* LPages = LForm.PageControlEditor(1);
  ASSERT_EQ(LPages->currentIndex(), 0);
  // Cleared so the check at the end sees only what opening the fifty files adds.
  OptionsContainer().ReopenFileStrings.clear();
  TMyProgressBar* LBar = LForm.ProgressBar();
  int64_t LShownWith = -1;
  int64_t LStepsAtHide = -1;
  // The original handlers are kept and called from the wrappers, which record the bar's count when
  // shown and its steps when hidden.
  const auto LShow = LBar->OnShow;
  const auto LHide = LBar->OnHide;
  LBar->OnShow = [&](QObject* ASender)
  {
    LShownWith = LBar->Count();
    LShow(ASender);
  };
  LBar->OnHide = [&](QObject* ASender)
  {
    LStepsAtHide = LBar->Steps();
    LHide(ASender);
  };
  ASSERT_TRUE(LForm.Output()->OnOpenAll);
  // Opening every file in the list shows the bar once with a count of 50 and hides it after 50
  // steps.
  LForm.Output()->OnOpenAll(LFiles);
  EXPECT_EQ(LShownWith, 50);
  EXPECT_EQ(LStepsAtHide, 50);
  EXPECT_FALSE(LBar->isVisible());
  // The first document, the fifty and the trailing page, every tab shown.
  ASSERT_EQ(LPages->PageCount(), 52);
  for (int LIndex = 0; LIndex < LPages->PageCount(); ++LIndex)
    EXPECT_TRUE(qobject_cast<TMyTabSheet*>(LPages->widget(LIndex))->TabVisible()) << LIndex;
  EXPECT_EQ(LPages->currentIndex(), 0);
  // Of the fifty files, only the last one is added to the reopen list.
  EXPECT_EQ(OptionsContainer().ReopenFileStrings, QStringList{LFiles.last()});
}

TEST(MainWindowMessages, TheProgressBarNestsAndSitsOverTheHintPanel)
{
  struct TRow
  {
    QRect Panel;
    bool Zoom;
    QRect Place;
  };
  // Panel (600, 2, 300, 20) without zoom is moved 3 left, made 3 narrower and 1 lower: (597, 2,
  // 297, 19). With zoom, the slider's 100 is taken off as well, giving width 197. A 2 by 1 panel
  // would go negative and ends with width and height 0.
  const TRow LRows[] = {
      {QRect(600, 2, 300, 20), false, QRect(597, 2, 297, 19)},
      {QRect(600, 2, 300, 20), true, QRect(597, 2, 197, 19)},
      {QRect(10, 0, 2, 1), true, QRect(7, 0, 0, 0)},
  };
  for (const TRow& LRow : LRows)
    EXPECT_EQ(ProgressBarPlace(LRow.Panel, LRow.Zoom, 100), LRow.Place);

  TMessagesHome LHome;
  TMainForm LForm({"-mi"});
  LForm.show();
  TMyProgressBar* LBar = LForm.ProgressBar();
  // Nested shows: the outer one with 4, the inner one with 100; each needs its own Hide.
  LBar->Show(4);
  LBar->Show(100);
  EXPECT_TRUE(LBar->isVisible());
  ASSERT_EQ(LBar->parentWidget(), LForm.StatusPanels());
  // Placed by the same function as the rows above, from the hint panel, the zoom option and the
  // zoom slider's width.
  EXPECT_EQ(LBar->geometry(), ProgressBarPlace(LForm.StatusPanels()->PanelRect(FStatusPanelHint),
                                               OptionsContainer().StatusBarShowEditorZoom(),
                                               LForm.findChild<QSlider*>("TrackBarZoom")->width()));
  for (int LStep = 0; LStep < 3; ++LStep)
    LBar->StepIt();
  EXPECT_EQ(LBar->Position(), 50);
  LBar->Hide();
  EXPECT_TRUE(LBar->isVisible()) << "the inner operation's hide leaves the outer one's bar";
  LBar->Hide();
  EXPECT_FALSE(LBar->isVisible());
}

TEST(MainWindowMessages, TabHintsShowTheFileNameOnlyWhenAsked)
{
  TMessagesHome LHome;
  const QString LFile = LHome.File("hinted.txt", "text\n");
  TMainForm LForm({"-mi", LFile});
  LForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
  TMyPageControl* LPages = LForm.PageControlEditor(1);
  QTabBar* LTabs = LPages->tabBar();
  const QPoint LOnTab = LTabs->tabRect(0).center();
  // For each setting the mouse first moves near the tab's top-left corner and then to its centre,
  // so the second move changes the hovered point on the same tab.
  for (const bool LOption : {false, true})
  {
    OptionsContainer().SetDocShowFileNameAsHint(LOption);
    QTest::mouseMove(LForm.windowHandle(), LTabs->mapTo(&LForm, LTabs->tabRect(0).topLeft() + QPoint(4, 4)));
    QTest::mouseMove(LForm.windowHandle(), LTabs->mapTo(&LForm, LOnTab));
    EXPECT_EQ(LPages->toolTip(), LOption ? LFile : QString());
  }
  // Leaving the tab bar clears the hint whatever the option.
  QEvent LLeave(QEvent::Leave);
  QCoreApplication::sendEvent(LTabs, &LLeave);
  EXPECT_EQ(LPages->toolTip(), QString());
}

TEST(MainWindowMessages, TheActionListCopiesTheActionsWithAnImage)
{
  TMessagesHome LHome;
  TMainForm LForm({"-mi"});
  auto* LSave = new TAction(&LForm);
  LSave->setObjectName("ActionTestSave");
  LSave->setText("&Save");
  LSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  LSave->SetHint("Save (Ctrl+S)");
  LSave->SetImageIndex(5);
  LSave->SetTag(7);
  auto* LOpen = new TAction(&LForm);
  LOpen->setObjectName("ActionTestOpen");
  LOpen->setText("&Open...");
  LOpen->SetImageIndex(6);
  auto* LConfigure = new TAction(&LForm);
  LConfigure->setObjectName("ActionToolsExecuteConfigure");
  LConfigure->SetImageIndex(40);
  auto* LSameImage = new TAction(&LForm);
  LSameImage->setObjectName("ActionTestSameImage");
  LSameImage->SetImageIndex(40);
  auto* LNoImage = new TAction(&LForm);
  LNoImage->setObjectName("ActionTestNoImage");
  // Five actions go into the window's list under one category.
  for (TAction* LAction : {LSave, LOpen, LConfigure, LSameImage, LNoImage})
    LForm.ActionList.Add(LAction, "Test");
  // Not in the window's list: not offered.
  auto* LOther = new TAction(&LForm);
  LOther->setObjectName("ActionTestOther");
  LOther->SetImageIndex(9);
  // Each entry carries its own parentless copy of an action, with Used false.
  const TActionUsedList LList = LForm.GetActionUsedList();
  QHash<QString, const TActionUsed*> LByName;
  for (const auto& LEntry : LList)
  {
    LByName.insert(LEntry->Action->objectName(), LEntry.get());
    EXPECT_FALSE(LEntry->Used);
    EXPECT_EQ(LEntry->Action->parent(), nullptr) << "the entry owns its copy";
  }
  ASSERT_TRUE(LByName.contains("ActionTestSave"));
  // The copy's text drops the '&' and its hint drops the part in parentheses; the image index and
  // tag carry over.
  EXPECT_EQ(LByName["ActionTestSave"]->Action->text(), "Save");
  EXPECT_EQ(LByName["ActionTestSave"]->Action->Hint(), "Save");
  EXPECT_EQ(LByName["ActionTestSave"]->Action->ImageIndex(), 5);
  EXPECT_EQ(LByName["ActionTestSave"]->Action->Tag(), 7);
  EXPECT_EQ(LByName["ActionTestOpen"]->Action->text(), "Open...");
  // This action shares image 40 with ActionToolsExecuteConfigure, and its copy is expected to
  // carry another index.
  EXPECT_EQ(LByName["ActionTestSameImage"]->Action->ImageIndex(), 86);
  // Actions without an image are not offered.
  EXPECT_FALSE(LByName.contains("ActionTestNoImage"));
  EXPECT_FALSE(LByName.contains("ActionTestOther"));
  // The column hands the list on to its caller.
  EXPECT_EQ(LForm.ActiveEditor()->GetActionList().size(), LList.size());
}
