// The View commands in a window of this process: the zoom slider and its
// actions, the split items, minimizing without a tray, and the refreshes
// the application's events ask for.

#include "Scrivora.Main.h"

#include "ModalRunner.h"
#include "MyControl.PageControl.h"
#include "Scrivora.Dialog.FileList.h"

#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.StatusBar.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"

#include "MainFormHome.h"
#include "TestSupport.h"

#include <QAction>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QSlider>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace MainWindowViewTest
{
namespace
{

// Test home whose settings file begins with the [Options] section header. Each test passes its own
// key=value lines, each ending in \r\n, so they fall inside that section; an empty argument leaves
// the section with no keys.
class TViewHome : public TMainFormHome
{
public:
  explicit TViewHome(const QByteArray& ASettings) { StartWithSettings("[Options]\r\n" + ASettings); }
};

// Records what reaches a command's operation while it lives; the operation
// before it comes back at the end.
class TRecordedCommand
{
public:
  // Puts a recording operation on ACommand for as long as this object lives. Each call appends the
  // argument's Integer() to FData, then runs AAlso if one was given, so AAlso sees the program's
  // state at the moment the command arrives. The lambda captures this, so the object must outlive
  // every call made through the command.
  explicit TRecordedCommand(TEditorCommand ACommand, std::function<void(const TCommandArg&)> AAlso = {})
      : FCommand(ACommand)
  {
    // SetCommandOperation hands back the operation it replaces. Keeping it in FPrevious is what
    // lets the destructor put the earlier operation back.
    FPrevious = SetCommandOperation(ACommand,
                                    [this, AAlso](TMainForm&, const TCommandArg& AData)
                                    {
                                      FData.append(AData.Integer());
                                      if (AAlso)
                                        AAlso(AData);
                                    });
  }
  ~TRecordedCommand() { SetCommandOperation(FCommand, FPrevious); }
  // Integer arguments in the order they arrived; stays empty when the command never ran.
  QList<int32_t> FData;

private:
  TEditorCommand FCommand;
  TCommandOperation FPrevious;
};

// Answers the save-changes question; counts how often it was asked.
class TSaveChangesAnswer
{
public:
  // Swaps the modal runner so every dialog run modally returns AAnswer at once, without showing.
  // Each run checks that the dialog is the save-changes dialog and adds one to Asked. The
  // destructor sets an empty runner again.
  explicit TSaveChangesAnswer(int AAnswer)
  {
    SetModalRunner(
        [this, AAnswer](QDialog* ADialog) -> int
        {
          EXPECT_NE(qobject_cast<TSaveChangesDialog*>(ADialog), nullptr);
          ++Asked;
          return AAnswer;
        });
  }
  ~TSaveChangesAnswer() { SetModalRunner({}); }
  int Asked = 0;
};

// "name" for a document with a file, "=text" for one without.
QStringList ColumnDocuments(TMainForm& AForm, int32_t AColumn)
{
  QStringList LDocuments;
  TEditor* LEditor = AForm.EditorColumn(AColumn);
  // Walks count() - 1 pages, so the control's last page is left out. A missing column editor ends
  // the loop at once and gives an empty list, and pages without an editor are skipped.
  for (int32_t LIndex = 0; LEditor && LIndex < AForm.PageControlEditor(AColumn)->count() - 1; ++LIndex)
    if (TsTabSheet* LPage = LEditor->DocumentPage(LIndex); LPage && LPage->Editor())
    {
      const QFileInfo LFile(LPage->Editor()->FullFilename());
      // A document without a file is listed by its trimmed text, so "kept text\n" becomes "=kept
      // text".
      LDocuments.append(LFile.isFile() ? LFile.fileName() : "=" + LPage->Editor()->Text().trimmed());
    }
  return LDocuments;
}

QByteArray DiskBytes(const QString& AFilename)
{
  QFile LFile(AFilename);
  // Reads the whole file. A file that cannot be opened gives an empty array, which matches none of
  // the expected contents.
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
}

void RunTurns()
{
  // Five rounds of event processing, so work posted while an earlier round ran is also handled
  // before the checks.
  for (int LTurn = 0; LTurn < 5; ++LTurn)
    QCoreApplication::processEvents();
}

} // namespace

// Each row gets a fresh home and window with the zoom control shown or hidden. It puts the slider
// at Start, runs one zoom action, then checks the slider and what reached ecEditorZoom. For
// example, ZoomIn at 395 stops at 400 instead of going past it, and ZoomOut at 105 stops at 100.
TEST(MainWindowView, ZoomActionsMoveTheSliderWithinItsRangeOnlyWhileItShows)
{
  struct TRow
  {
    const char* Name;
    bool Shown;
    int32_t Start;
    const char* Action;
    int32_t Position;
    QList<int32_t> Sent;
  };
  const TRow LRows[] = {
      {"in at 395 stops at the maximum", true, 395, "ActionViewZoomEditorIn", 400, {400}},
      {"out at 105 stops at the minimum", true, 105, "ActionViewZoomEditorOut", 100, {100}},
      {"reset at 250", true, 250, "ActionViewZoomEditorReset", 100, {100}},
      {"switched off: nothing moves", false, 250, "ActionViewZoomEditorReset", 250, {}},
  };
  for (const TRow& LRow : LRows)
  {
    // Builds one settings line, StatusBarShowEditorZoom=True or =False.
    TViewHome LHome(QByteArray("StatusBarShowEditorZoom=") + (LRow.Shown ? "True" : "False") + "\r\n");
    TMainForm LForm({"-mi"});
    LForm.show();
    QSlider* LSlider = LForm.TrackBarEditorZoom();
    ASSERT_NE(LSlider, nullptr);
    LSlider->setValue(LRow.Start);
    // The recorder is installed after setValue, so Sent holds only what the action itself sends.
    TRecordedCommand LZoom(TEditorCommand::ecEditorZoom);
    ASSERT_TRUE(LForm.ExecuteAction(QString::fromLatin1(LRow.Action))) << LRow.Name;
    EXPECT_EQ(LSlider->value(), LRow.Position) << LRow.Name;
    EXPECT_EQ(LZoom.FData, LRow.Sent) << LRow.Name;
    // The tooltip is checked only while the control shows; the first row expects "Zoom 400%".
    if (LRow.Shown)
    {
      EXPECT_EQ(LSlider->toolTip(), QStringLiteral("Zoom %1%").arg(LRow.Position)) << LRow.Name;
    }
  }
}

// With both the menu bar and the roll-out menu hidden, ActionViewSplit sends nothing. The
// horizontal and vertical items send 1 and 2, and the split-style option already holds that same
// value when ecToggleSplit runs.
TEST(MainWindowView, SplitFromTheMainMenuDoesNothingAndTheStylesAreStoredFirst)
{
  TViewHome LHome("MenuBarVisible=False\r\nRollOutMenuVisible=False\r\nSplitStyle=2\r\n");
  TMainForm LForm({"-mi"});
  LForm.show();
  QList<int32_t> LStyleWhenSplit;
  TRecordedCommand LSplit(TEditorCommand::ecToggleSplit,
                          [&](const TCommandArg&) { LStyleWhenSplit.append(OptionsContainer().SplitStyle()); });
  ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionViewSplit")));
  EXPECT_TRUE(LSplit.FData.isEmpty());
  ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionViewSplitHorizontal")));
  ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionViewSplitVertical")));
  EXPECT_EQ(LSplit.FData, (QList<int32_t>{1, 2}));
  EXPECT_EQ(LStyleWhenSplit, (QList<int32_t>{1, 2}));
  // With a menu bar the item splits in the stored style.
  OptionsContainer().SetMenuBarVisible(true);
  ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionViewSplit")));
  EXPECT_EQ(LSplit.FData, (QList<int32_t>{1, 2, 2}));
}

// Rows: Cancel keeps three columns and leaves c.txt unchanged on disk. Yes saves "c changed" and
// merges everything into one column. No merges without saving. Column 3 holds two modified
// documents, yet each row expects the question only once.
TEST(MainWindowView, FewerColumnsAskOnceAboutTheirChangesAndMoveEveryDocument)
{
  struct TRow
  {
    int Answer;
    int32_t Columns;
    QByteArray OnDisk;
  };
  const TRow LRows[] = {{mrCancel, 3, "c\n"}, {mrYes, 1, "c changed\n"}, {mrNo, 1, "c\n"}};
  for (const TRow& LRow : LRows)
  {
    // Layout=2 starts the window with three columns, as the assert below requires.
    TViewHome LHome("Layout=2\r\n");
    const QString LA = LHome.File("a.txt", "a\n");
    const QString LB = LHome.File("b.txt", "b\n");
    const QString LC = LHome.File("c.txt", "c\n");
    TMainForm LForm({"-mi", LA});
    LForm.show();
    ASSERT_EQ(LForm.ColumnCount(), 3);
    LForm.EditorColumn(2)->Open(LB);
    LForm.EditorColumn(3)->Open(LC);
    TVelloc* LText = LForm.EditorColumn(3)->GetActiveEditor();
    LText->SetText("c changed\n");
    LForm.EditorColumn(3)->SetEditorModified(LText, true);
    // Adds a second document to column 3, untitled and modified. With the modified c.txt that
    // makes two changed documents in the column that goes away.
    LForm.EditorColumn(3)->New();
    TVelloc* LUntitled = LForm.EditorColumn(3)->GetActiveEditor();
    LUntitled->SetText("kept text\n");
    LForm.EditorColumn(3)->SetEditorModified(LUntitled, true);
    // Installed just before the action, so Asked counts only the questions that this action
    // raises.
    TSaveChangesAnswer LAnswer(LRow.Answer);
    ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionToolbarMenuLayoutSingle")));
    EXPECT_EQ(LAnswer.Asked, 1) << LRow.Answer;
    EXPECT_EQ(LForm.ColumnCount(), LRow.Columns) << LRow.Answer;
    EXPECT_EQ(DiskBytes(LC), LRow.OnDisk) << LRow.Answer;
    if (LRow.Columns == 1)
    {
      const QStringList LDocuments = ColumnDocuments(LForm, 1);
      // Column 2's documents come before column 3's; the untitled text moves along.
      EXPECT_GT(LDocuments.indexOf("c.txt"), LDocuments.indexOf("b.txt")) << LDocuments.join(u',').toStdString();
      EXPECT_GT(LDocuments.indexOf("b.txt"), LDocuments.indexOf("a.txt")) << LDocuments.join(u',').toStdString();
      EXPECT_TRUE(LDocuments.contains("=kept text")) << LDocuments.join(u',').toStdString();
      // The Layout option follows the outcome: 0 after the merge, and still 2 when the merge was
      // cancelled.
      EXPECT_EQ(OptionsContainer().Layout(), 0);
    }
    else
      EXPECT_EQ(OptionsContainer().Layout(), 2);
  }
}

// Word wrap is toggled on the active document. Two runs must return it to where it started,
// whatever WordWrapActive set at startup.
TEST(MainWindowView, TheViewTogglesReachTheActiveDocument)
{
  TViewHome LHome("WordWrapActive=False\r\n");
  TMainForm LForm({"-mi"});
  LForm.show();
  TVelloc* LEditor = LForm.ActiveEditor()->GetActiveEditor();
  ASSERT_NE(LEditor, nullptr);
  // Compared against the starting state rather than a fixed value, so the test does not depend on
  // how startup applied the option.
  const bool LWrapped = LEditor->WordWrap()->Active();
  ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionViewWordWrap")));
  EXPECT_NE(LEditor->WordWrap()->Active(), LWrapped);
  ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionViewWordWrap")));
  EXPECT_EQ(LEditor->WordWrap()->Active(), LWrapped);
}

// MinimizeToSystemTray is on, but no tray icon is shown. Minimizing must therefore leave the
// window minimized and still visible, and a restore request sent to the tray must not bring it
// back.
TEST(MainWindowView, MinimizingToTheTrayWithoutATrayLeavesTheWindowMinimized)
{
  TViewHome LHome("MinimizeToSystemTray=True\r\n");
  TMainForm LForm({"-mi"});
  LForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
  LForm.showMinimized();
  RunTurns();
  EXPECT_TRUE(LForm.isMinimized());
  EXPECT_TRUE(LForm.isVisible()) << "no tray to come back from";
  // A later start's restore message clicks the tray icon, which is not shown.
  LForm.WMRestoreFromTray();
  RunTurns();
  EXPECT_TRUE(LForm.isMinimized());
}

// A thousand mouse moves over the editor must change neither counter. Two identical Close events
// in a row raise the request count by one, and a key click adds one or two more. All the pending
// requests then collapse into a single deferred refresh.
TEST(MainWindowEvents, MouseMovesAskForNoRefreshAndTheSameEventTwiceAsksOnce)
{
  TViewHome LHome("");
  TMainForm LForm({"-mi"});
  LForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
  LForm.activateWindow();
  RunTurns();
  QWidget* LTarget = LForm.ActiveEditor()->GetActiveEditor();
  ASSERT_NE(LTarget, nullptr);
  const int32_t LRequests = LForm.ApplicationEventRequests();
  const int32_t LRefreshes = LForm.DeferredRefreshCount();
  for (int LMove = 0; LMove < 1000; ++LMove)
    QTest::mouseMove(LTarget, QPoint(10 + LMove % 50, 10 + LMove % 30));
  RunTurns();
  EXPECT_EQ(LForm.ApplicationEventRequests(), LRequests);
  EXPECT_EQ(LForm.DeferredRefreshCount(), LRefreshes);
  // The same event twice in a row asks once; another kind asks again.
  QObject LReceiver;
  QEvent LClose(QEvent::Close);
  QCoreApplication::sendEvent(&LReceiver, &LClose);
  QCoreApplication::sendEvent(&LReceiver, &LClose);
  EXPECT_EQ(LForm.ApplicationEventRequests(), LRequests + 1);
  QTest::keyClick(LTarget, Qt::Key_Right);
  // Subtracts the one request from the Close pair. A key click is a press and a release, which may
  // count once or twice.
  const int32_t LKeyRequests = LForm.ApplicationEventRequests() - LRequests - 1;
  EXPECT_GE(LKeyRequests, 1);
  EXPECT_LE(LKeyRequests, 2);
  // All of them refresh once, at the next turn.
  RunTurns();
  EXPECT_EQ(LForm.DeferredRefreshCount(), LRefreshes + 1);
}

TEST(MainWindowView, ALongPathIsShortenedToTheRoomLeftOfTheEncodingPicker)
{
  TViewHome LHome("");
  AppParams.SkinActive = true;
  QString LFolder;
  // Adds segments until the folder is at least 200 characters long. Each segment is numbered by
  // the length so far, so no two segments have the same name.
  while (LFolder.size() < 200)
    LFolder += QStringLiteral("/folder-of-the-path-%1").arg(LFolder.size());
  // mid(1) drops the leading slash from the built folder before it is passed to File.
  const QString LFile = LHome.File(LFolder.mid(1) + "/long.txt");
  ASSERT_GE(LFile.size(), 200);

  // Before the row is laid out the name stands as it is.
  {
    // This form is never shown, so its title-bar row has no layout yet, and the item shows the
    // full path.
    TMainForm LHidden({"-mi"});
    LHidden.ActiveEditor()->Open(LFile, true);
    LHidden.RefreshActionStates();
    EXPECT_EQ(LHidden.findChild<QToolButton*>("TitleBarItem4")->text(), LFile);
  }

  TMainForm LForm({"-mi"});
  LForm.resize(900, 500);
  LForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
  LForm.ActiveEditor()->Open(LFile, true);
  LForm.RefreshActionStates();
  RunTurns();
  auto* LItem = LForm.findChild<QToolButton*>("TitleBarItem4");
  auto* LEncoding = LForm.findChild<QToolButton*>("TitleBarItem8");
  ASSERT_NE(LItem, nullptr);
  ASSERT_NE(LEncoding, nullptr);
  ASSERT_TRUE(LItem->isVisible());
  ASSERT_TRUE(LEncoding->isVisible());
  const QString LShown = LItem->text();
  EXPECT_TRUE(LShown.contains("...")) << LShown.toStdString();
  EXPECT_TRUE(LShown.endsWith("/long.txt")) << LShown.toStdString();
  // The room is the distance from the item's left edge to the picker's left edge, less 24 pixels.
  // The width of the shortened text, measured in the item's font, must fit inside it.
  const int LRoom = LEncoding->geometry().left() - 24 - LItem->geometry().left();
  EXPECT_LE(QFontMetrics(LItem->font()).horizontalAdvance(LShown), LRoom);
  EXPECT_LT(LItem->geometry().right(), LEncoding->geometry().left()) << "the picker stays where it was";
  EXPECT_EQ(LItem->toolTip(), LFile);
  // A wider window gives the name more room.
  LForm.resize(1400, 500);
  RunTurns();
  LForm.RefreshActionStates();
  EXPECT_GE(LItem->text().size(), LShown.size());
}

TEST(MainWindowView, TheStarIsOfferedForANameAndFilledForAFavourite)
{
  TViewHome LHome("");
  AppParams.SkinActive = true;
  const QString LFavourite = LHome.File("favourite.txt");
  TMainForm LForm({"-mi"});
  LForm.show();
  // The favourites list holds only favourite.txt. So other.txt gets the empty star, and an empty
  // name disables the button as well.
  OptionsContainer().FavouriteFileStrings = QStringList{LFavourite};
  auto* LStar = LForm.findChild<QToolButton*>("TitleBarItem5");
  ASSERT_NE(LStar, nullptr);
  struct TRow
  {
    QString Name;
    bool Enabled;
    QString Text;
  };
  const TRow LRows[] = {{LFavourite, true, QStringLiteral("\u2605")},
                        {LHome.File("other.txt"), true, QStringLiteral("\u2606")},
                        {QString(), false, QStringLiteral("\u2606")}};
  for (const TRow& LRow : LRows)
  {
    LForm.SetTitleBarFavourite(LRow.Name);
    EXPECT_EQ(LStar->isEnabled(), LRow.Enabled) << LRow.Name.toStdString();
    EXPECT_EQ(LStar->text(), LRow.Text) << LRow.Name.toStdString();
  }
}

TEST(MainWindowEvents, HintsGoToTheStatusBarOrShowAsTipsWhenItIsHidden)
{
  // HintHideInterval is set high so a tip, once shown, stays up long enough to be checked.
  TViewHome LHome("StatusBarShowHints=True\r\nHintHideInterval=60000\r\n");
  TMainForm LForm({"-mi"});
  LForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
  LForm.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&LForm));
  // The button is parented to the central widget, so it is deleted together with the form.
  auto* LButton = new QToolButton(LForm.centralWidget());
  LButton->setToolTip(QStringLiteral("A fixed hint"));
  LButton->show();
  auto LAskForTip = [&]
  {
    // The point (2,2) lies inside the button, and its global position is given so a tooltip could
    // be placed there.
    QHelpEvent LEvent(QEvent::ToolTip, QPoint(2, 2), LButton->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(LButton, &LEvent);
  };
  auto LHintPanel = [&] { return LForm.StatusPanels()->Panel(FStatusPanelHint).Text; };

  // Clears any tip left from earlier, so isVisible reflects only this request.
  QToolTip::hideText();
  LAskForTip();
  EXPECT_EQ(LHintPanel(), QStringLiteral("A fixed hint"));
  EXPECT_FALSE(QToolTip::isVisible()) << "the status bar shows it instead";
  // A menu item's status text reaches the same panel.
  QStatusTipEvent LTip(QStringLiteral("An item's hint"));
  QCoreApplication::sendEvent(&LForm, &LTip);
  EXPECT_EQ(LHintPanel(), QStringLiteral("An item's hint"));

  // Without the status bar the tip shows again.
  LForm.statusBar()->hide();
  LAskForTip();
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("A fixed hint"));
  QToolTip::hideText();
}

TEST(MainWindowEvents, TheFileTimerRunsOnlyWhileTheProgramIsActive)
{
  // FilePollingInterval=1 makes the timer tick as often as it can, so the wait near the end stays
  // short.
  TViewHome LHome("PollFileChanges=True\r\nFilePollingInterval=1\r\n");
  TMainForm LForm({"-mi"});
  LForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
  ASSERT_TRUE(LForm.Timer()->isActive());
  LForm.ApplicationEventsDeactivate();
  EXPECT_FALSE(LForm.Timer()->isActive());
  LForm.ApplicationEventsActivate();
  EXPECT_TRUE(LForm.Timer()->isActive());
  // Activation reads PollFileChanges again: with polling off, activating the application leaves
  // the timer stopped.
  OptionsContainer().SetPollFileChanges(false);
  LForm.ApplicationEventsActivate();
  EXPECT_FALSE(LForm.Timer()->isActive());
  OptionsContainer().SetPollFileChanges(true);
  LForm.ApplicationEventsActivate();

  // A tick offers Output only while the panel has a page besides its own.
  QAction* LOutput = LForm.FindAction(QStringLiteral("ActionViewOutput"));
  ASSERT_NE(LOutput, nullptr);
  // The output panel holds only its own page. Once it is shown, a tick should disable Output and
  // hide the panel again.
  ASSERT_EQ(LForm.PageControlOutput()->PageCount(), 1);
  LForm.PageControlOutput()->show();
  // The next tick, however late a loaded machine runs it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !LOutput->isEnabled() && LForm.PageControlOutput()->isHidden(); }));
  EXPECT_FALSE(LOutput->isEnabled());
  EXPECT_TRUE(LForm.PageControlOutput()->isHidden());
}

} // namespace MainWindowViewTest
