/*
 * Tests the window's menu bar, roll-out menu, toolbar, side bar and classic main menu: the
 * built-in lists, lists read from the settings file, rebuild markers, which forms show together,
 * mouse clicks and what the options dialog exports. Each test makes a TBarsHome, calls Start, may
 * write the settings file, and only then builds a TMainForm from the returned arguments. Results
 * are read in two ways. The helpers State, Strings and PageCounts unpack the "bars" and "visible"
 * members of the form's TestStateJson, and the widgets themselves are found by object name. The
 * options dialog is replaced through ExecuteOptionsDialog, so each test decides what it writes and
 * whether it succeeds.
 */
#include "Action.h"
#include "ButtonBar.Control.h"
#include "Exception.h"
#include "ImageList.h"
#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.BuiltInData.h"
#include "Scrivora.DataModule.Images.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Bars.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Scrivora.Types.h"

#include "../RaRuraru/FoundationTestSupport.h"
#include "MainFormHome.h"
#include "RecordingErrorHook.h"
#include "TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

using enum TEditorCommand;

// The settings folder of one start, and its switches.
class TBarsHome
{
public:
  // Keeps a copy of the global AppParams, and the destructor puts it back, so one test's switches
  // do not reach the next.
  TBarsHome() : FSavedParams(AppParams) {}
  ~TBarsHome() { AppParams = FSavedParams; }

  // Resets the global parameters to their defaults before parsing, so switches from an earlier
  // start are dropped. It returns the same list, so the caller can hand it straight to TMainForm.
  QStringList Start(const QStringList& AArguments) const
  {
    AppParams = TAppParams();
    ReadAppParams(AArguments);
    return AArguments;
  }
  // The settings file path, as GetAppFilename gives it for the parameters in force.
  QString Settings() const { return GetAppFilename(TAppFileType::aftIni); }
  // Makes the parent folder first, because opening the file would fail without it. A failed open
  // ends only this helper, through ASSERT_TRUE, and the test goes on without the file written.
  void WriteSettings(const QByteArray& AText) const
  {
    QDir().mkpath(QFileInfo(Settings()).path());
    QFile LFile(Settings());
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    LFile.write(AText);
  }
  // Gives an empty array when the file cannot be opened, for example when it was never written.
  QByteArray ReadSettings() const
  {
    QFile LFile(Settings());
    return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
  }

private:
  // Declared before FSavedParams, so it is built first and destroyed last.
  TTempHome FHome;
  TAppParams FSavedParams;
};

// Invalid JSON or a missing key both give an empty object, so later lookups find nothing instead
// of failing.
QJsonObject State(const TMainForm& AForm, const char* AKey)
{
  return QJsonDocument::fromJson(AForm.TestStateJson()).object().value(QLatin1String(AKey)).toObject();
}

// A value that is not an array gives an empty list, and each item that is not a string becomes an
// empty string.
QStringList Strings(const QJsonValue& AValue)
{
  QStringList LList;
  for (const QJsonValue& LItem : AValue.toArray())
    LList.append(LItem.toString());
  return LList;
}

// Entries per page, in the page order of the bar.
QList<qsizetype> PageCounts(const QJsonObject& ABar, const QStringList& APages)
{
  // A page missing from the bar counts as 0. For example, {"TabSheetFile":[a,b]} read with
  // CMenuPages gives {2,0,0,0,0,0}.
  QList<qsizetype> LCounts;
  for (const QString& LPage : APages)
    LCounts.append(ABar.value(LPage).toArray().size());
  return LCounts;
}

// The order here is the order of the expected count lists in the tests below.
const QStringList CMenuPages{"TabSheetFile", "TabSheetEdit",  "TabSheetSearch",
                             "TabSheetView", "TabSheetTools", "TabSheetHelp"};
const QStringList CRollOutPanels{"RollOutPanelFile", "RollOutPanelEdit",  "RollOutPanelSearch",
                                 "RollOutPanelView", "RollOutPanelTools", "RollOutPanelHelp"};

// Which of the menu bar, roll-out menu and toolbar show.
QStringList Shown(const TMainForm& AForm)
{
  // The order of the result comes from this loop, not from the JSON, so tests can compare whole
  // lists such as {"toolbar","mainMenu"}.
  const QJsonObject LVisible = State(AForm, "visible");
  QStringList LShown;
  for (const char* LName : {"menuBar", "rollOutMenu", "toolbar", "sideBar", "mainMenu"})
    if (LVisible.value(QLatin1String(LName)).toBool())
      LShown.append(QLatin1String(LName));
  return LShown;
}

// Gives nullptr when no such bar exists. Callers dereference the result at once.
TButtonBar* Bar(const TMainForm& AForm, const char* AName)
{
  return AForm.findChild<TButtonBar*>(QLatin1String(AName));
}

// Only the panel's direct button children count. A button without a default action, such as a
// divider, is named by its own object name.
QStringList ToolbarNames(const TMainForm& AForm)
{
  QStringList LNames;
  const auto* LPanel = AForm.findChild<QWidget*>("PanelToolbar");
  for (const QToolButton* LButton : LPanel->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    LNames.append(LButton->defaultAction() ? LButton->defaultAction()->objectName() : LButton->objectName());
  return LNames;
}

} // namespace

TEST(MenuBarsDefaults, AMissingOrEmptyListGivesTheBuiltInEntries)
{
  struct TRow
  {
    const char* Name;
    QStringList Arguments;
    QByteArray Settings;
  };
  // Three ways to have no lists: no sections at all, empty sections, and no settings file under
  // -noini.
  const TRow LRows[] = {
      {"missing", {"-mi"}, ""},
      {"empty", {"-mi"}, "[MenuBarItems]\r\n[RollOutMenuItems]\r\n[ToolbarItems]\r\n"},
      {"no settings file", {"-noini"}, ""},
  };
  for (const TRow& LRow : LRows)
  {
    SCOPED_TRACE(LRow.Name);
    TBarsHome LHome;
    const QStringList LArguments = LHome.Start(LRow.Arguments);
    // An empty text writes no file, so the "missing" row starts with no settings file even though
    // it runs with -mi.
    if (!LRow.Settings.isEmpty())
      LHome.WriteSettings(LRow.Settings);
    TMainForm LForm(LArguments);
    // The menu bar is built at the start, the others when switched on.
    LForm.ProcessCommand(ecToggleRollOutMenu);
    LForm.ProcessCommand(ecToggleToolbar);
    const QJsonObject LBars = State(LForm, "bars");
    // The counts add up to 111, the size of DefaultMenuBarItems checked at the end of the test.
    EXPECT_EQ(PageCounts(LBars.value("menuBar").toObject(), CMenuPages), (QList<qsizetype>{23, 24, 19, 23, 15, 7}));
    // The roll-out leaves out what is hidden when it is built: the XML tree
    // toggle, hidden while no XML document is open.
    EXPECT_EQ(PageCounts(LBars.value("rollOutMenu").toObject(), CRollOutPanels),
              (QList<qsizetype>{22, 20, 19, 22, 15, 7}));
    // The toolbar has no pages, so its count is the length of one flat array.
    EXPECT_EQ(LBars.value("toolbar").toArray().size(), 43);
    // The widget bar must agree with the state. ButtonBarFile holds as many items as TabSheetFile
    // lists.
    EXPECT_EQ(Bar(LForm, "ButtonBarFile")->Items().Count(), 23);
    EXPECT_EQ(Bar(LForm, "ButtonBarRollOutEdit")->Items().Count(), 20);
    EXPECT_EQ(ToolbarNames(LForm).size(), 43);
    EXPECT_EQ(Strings(LBars.value("menuBar").toObject().value("TabSheetSearch")).first(), "ActionSearchSearchButton");
    EXPECT_EQ(Strings(LBars.value("rollOutMenu").toObject().value("RollOutPanelEdit")).last(), "ActionEditSort");
    // The absence of the file is checked only when settings are off.
    if (!AppParams.UseIni)
    {
      EXPECT_FALSE(QFileInfo::exists(LHome.Settings()));
    }
  }
  EXPECT_EQ(DefaultMenuBarItems().size(), 111);
  // The roll-out counts above add up to 105, one fewer than these 106 defaults. The difference is
  // the XML tree toggle left out while it is hidden.
  EXPECT_EQ(DefaultRollOutMenuItems().size(), 106);
  EXPECT_FALSE(DefaultRollOutMenuItems().contains("RollOutPanelFile:ActionFileUpload"));
}

// The option pages leave their lists and markers while the dialog runs; the
// window rebuilds exactly the bars whose own markers say so.
TEST(MenuBarsMarkers, OnlyAMarkerOfTheBarsOwnListRebuildsIt)
{
  struct TRow
  {
    const char* Markers;
    bool MenuBarRebuilt;
    bool ToolbarRebuilt;
  };
  // Rows cover no markers, a section name in other letter case, a marker that reads False, reset
  // markers, and a mix of a true and a false marker. Changed=1 counts as true, the same as True.
  const TRow LRows[] = {
      {"", false, false},
      {"[MenuBarItemsChanged]\r\nChanged=True\r\n", true, false},
      {"[MenubarItemsChanged]\r\nChanged=True\r\n", true, false},
      {"[MenuBarItemsChanged]\r\nChanged=False\r\n", false, false},
      {"[MenuBarItemsReset]\r\nReset=True\r\n", true, false},
      {"[ToolbarItemsReset]\r\nReset=True\r\n", false, true},
      {"[ToolbarItemsChanged]\r\nChanged=1\r\n[MenuBarItemsReset]\r\nReset=False\r\n", false, true},
  };
  for (const TRow& LRow : LRows)
  {
    SCOPED_TRACE(LRow.Markers);
    TBarsHome LHome;
    // Both bars are set visible, so both are built before the dialog runs and a rebuild can be
    // seen in either.
    const QStringList LArguments = LHome.Start({"-mi"});
    LHome.WriteSettings("[Options]\r\nMenuBarVisible=True\r\nToolbarVisible=True\r\n");
    TMainForm LForm(LArguments);
    LForm.ActiveEditor()->ExecuteOptionsDialog = [&LHome, &LRow]
    {
      {
        TIniFile LIniFile(LHome.Settings());
        LIniFile.WriteString("MenuBarItems", "0", "TabSheetFile:ActionFileSave");
        LIniFile.WriteString("ToolbarItems", "0", "ActionFileSave");
      }
      QFile LFile(LHome.Settings());
      EXPECT_TRUE(LFile.open(QIODevice::Append));
      // The leading line break keeps the marker section header on a line of its own.
      LFile.write(QByteArray("\r\n") + LRow.Markers);
      // Returning true stands for an accepted dialog.
      return true;
    };
    LForm.ProcessCommand(ecOptions);
    const QJsonObject LBars = State(LForm, "bars");
    // A rebuilt menu bar holds only the one entry written by the dialog, giving {1,0,0,0,0,0}.
    // Otherwise the defaults stay: 23, 24, 19, 23, 15, 7.
    EXPECT_EQ(PageCounts(LBars.value("menuBar").toObject(), CMenuPages),
              LRow.MenuBarRebuilt ? (QList<qsizetype>{1, 0, 0, 0, 0, 0}) : (QList<qsizetype>{23, 24, 19, 23, 15, 7}));
    EXPECT_EQ(Strings(LBars.value("toolbar")).size(), LRow.ToolbarRebuilt ? 1 : 43);
    // Read markers are gone, also those that read false.
    const QByteArray LSettings = LHome.ReadSettings().toLower();
    EXPECT_FALSE(LSettings.contains("changed]")) << LSettings.constData();
    EXPECT_FALSE(LSettings.contains("itemsreset]")) << LSettings.constData();
  }
}

TEST(MenuBarsEntries, RepeatedUnknownAndMalformedEntriesLeaveTheRestInPlace)
{
  TBarsHome LHome;
  const QStringList LArguments = LHome.Start({"-mi"});
  // The menu bar list holds later duplicates (entries 1 and 9), a page that does not exist (2), an
  // entry without a page part (3), an unknown action (4) and a divider (5). It also puts a View
  // action on the Edit page (7).
  LHome.WriteSettings("[Options]\r\nMenuBarVisible=True\r\nToolbarVisible=True\r\n"
                      "[MenuBarItems]\r\n"
                      "0=TabSheetFile:ActionSearchFindNext\r\n"
                      "1=TabSheetFile:ActionSearchFindNext\r\n"
                      "2=TabSheetNowhere:ActionSearchFindPrevious\r\n"
                      "3=no container at all\r\n"
                      "4=TabSheetFile:ActionDoesNotExist\r\n"
                      "5=TabSheetFile:-\r\n"
                      "6=TabSheetFile:ActionToolsCompareFiles\r\n"
                      "7=TabSheetEdit:ActionViewWordWrap\r\n"
                      "8=TabSheetFile:ActionSearchFindAll\r\n"
                      "9=TabSheetFile:ActionSearchFindNext\r\n"
                      "[ToolbarItems]\r\n"
                      "0=ActionToolsCompareFiles\r\n"
                      "1=ActionSearchFindNext\r\n"
                      "2=ActionSearchFindNext\r\n"
                      "3=-\r\n"
                      "4=NoSuchAction\r\n");
  // None of the bad entries may raise an error message while the form is built.
  TRecordingErrorHook LErrors;
  TMainForm LForm(LArguments);
  EXPECT_TRUE(LErrors.Messages.isEmpty()) << LErrors.Messages.join("\n").toStdString();

  const QJsonObject LMenuBar = State(LForm, "bars").value("menuBar").toObject();
  // Duplicates keep only their first place, and entries with an unknown page or no page part are
  // dropped. Unknown actions and dividers stay where they were listed.
  EXPECT_EQ(Strings(LMenuBar.value("TabSheetFile")), (QStringList{"ActionSearchFindNext", "ActionDoesNotExist", "-",
                                                                  "ActionToolsCompareFiles", "ActionSearchFindAll"}));
  // An action is placed on the page its entry names, even when that is not its own menu's page.
  EXPECT_EQ(Strings(LMenuBar.value("TabSheetEdit")), QStringList{"ActionViewWordWrap"});
  EXPECT_TRUE(Strings(LMenuBar.value("TabSheetSearch")).isEmpty());
  TButtonBar* LFile = Bar(LForm, "ButtonBarFile");
  // Five items, matching the five names kept in the state.
  ASSERT_EQ(LFile->Items().Count(), 5);
  ASSERT_NE(LForm.FindAction("ActionSearchFindNext"), nullptr);
  EXPECT_EQ(LFile->Items().Items(0)->Action(), LForm.FindAction("ActionSearchFindNext"));
  // The unknown action keeps an item, but with no action bound to it.
  EXPECT_EQ(LFile->Items().Items(1)->Action(), nullptr);
  EXPECT_EQ(LFile->Items().Items(2)->Style(), TButtonBarItemStyle::stDivider);
  // The old name is the toolbar's alone.
  EXPECT_EQ(LFile->Items().Items(3)->Action(), nullptr);
  EXPECT_EQ(LFile->Items().Items(4)->Action(), LForm.FindAction("ActionSearchFindAll"));

  // The toolbar drops its duplicate but, like the menu bar, keeps the unknown name and the
  // divider.
  EXPECT_EQ(Strings(State(LForm, "bars").value("toolbar")),
            (QStringList{"ActionToolsCompareFiles", "ActionSearchFindNext", "-", "NoSuchAction"}));
  const auto* LPanel = LForm.findChild<QWidget*>("PanelToolbar");
  const QList<QToolButton*> LButtons = LPanel->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(LButtons.size(), 4);
  // On the toolbar the old name ActionToolsCompareFiles is bound to
  // ActionToolsSelectForTextCompare.
  EXPECT_EQ(LButtons[0]->defaultAction(), LForm.FindAction("ActionToolsSelectForTextCompare"));
  ASSERT_NE(LButtons[0]->defaultAction(), nullptr);
  // Dividers are 7 pixels wide, and the spacing checks below rely on that width.
  EXPECT_EQ(LButtons[2]->width(), 7);
  EXPECT_EQ(LButtons[2]->property("ButtonStyle").toString(), "tbsDivider");
  EXPECT_EQ(LButtons[3]->defaultAction(), nullptr);
  // The unknown entry becomes a text button with no action.
  EXPECT_EQ(LButtons[3]->property("ButtonStyle").toString(), "tbsTextButton");
  // Side by side from the left.
  EXPECT_EQ(LButtons[1]->x(), LButtons[0]->x() + LButtons[0]->width());
  // There is no gap after the divider either: the next button starts 7 pixels after it.
  EXPECT_EQ(LButtons[3]->x(), LButtons[2]->x() + 7);
}

TEST(MenuBarsEntries, ButtonsShowTheirWholeCaptionAndNoneStandsForAnActionNotThere)
{
  TBarsHome LHome;
  const QStringList LArguments = LHome.Start({"-mi"});
  LHome.WriteSettings("[Options]\r\nMenuBarVisible=True\r\nToolbarVisible=True\r\n"
                      "[MenuBarItems]\r\n"
                      "0=TabSheetFile:ActionFileSave\r\n"
                      "1=TabSheetFile:ActionDoesNotExist\r\n"
                      "2=TabSheetFile:ActionFileSaveAs\r\n"
                      "[ToolbarItems]\r\n"
                      "0=ActionFileSave\r\n"
                      "1=NoSuchAction\r\n"
                      "2=ActionFileSaveAs\r\n");
  TMainForm LForm(LArguments);
  // The form is shown so that the buttons get real positions and sizes.
  LForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
  // The menu bar: the missing action's item is there, but shows nothing.
  TButtonBar* LFile = Bar(LForm, "ButtonBarFile");
  ASSERT_EQ(LFile->Items().Count(), 3);
  // The item for the missing action exists but is hidden.
  EXPECT_FALSE(LFile->Items().Items(1)->Visible());
  ASSERT_NE(LFile->Items().Items(2)->Button(), nullptr);
  // The third button starts where the first ends, so the hidden item takes no width.
  EXPECT_EQ(LFile->Items().Items(2)->Button()->x(),
            LFile->Items().Items(0)->Button()->x() + LFile->Items().Items(0)->Button()->width());
  // The toolbar: no images yet, so the captions, whole; nothing for the
  // missing action.
  LForm.ProcessCommand(ecToggleToolbar);
  LForm.ProcessCommand(ecToggleToolbar);
  const auto* LPanel = LForm.findChild<QWidget*>("PanelToolbar");
  ASSERT_TRUE(LPanel->isVisible());
  const QList<QToolButton*> LButtons = LPanel->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(LButtons.size(), 3);
  for (const QToolButton* LButton : {LButtons[0], LButtons[2]})
  {
    ASSERT_NE(LButton->defaultAction(), nullptr);
    // Without images, buttons show text only.
    EXPECT_EQ(LButton->toolButtonStyle(), Qt::ToolButtonTextOnly);
    // Each caption must fit its button whole. Its width is at least the caption's pixel advance in
    // the button's font.
    EXPECT_GE(LButton->width(), LButton->fontMetrics().horizontalAdvance(LButton->text()))
        << LButton->text().toStdString();
  }
  // The button for the missing action is there, but hidden.
  EXPECT_TRUE(LButtons[1]->isHidden());
  EXPECT_EQ(LButtons[2]->x(), LButtons[0]->x() + LButtons[0]->width());
}

TEST(MenuBarsEntries, TheMenuTabShowsOnlyWhenAskedAndDropsDownItsMenu)
{
  for (const bool LShown : {false, true})
  {
    TBarsHome LHome;
    const QStringList LArguments = LHome.Start({"-mi"});
    // MenuBarTabsShowMenu is written as True or False to match the pass of the loop.
    LHome.WriteSettings(QByteArray("[Options]\r\nMenuBarVisible=True\r\nMenuBarTabsShowMenu=") +
                        (LShown ? "True" : "False") + "\r\n");
    TMainForm LForm(LArguments);
    LForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
    auto* LPages = LForm.findChild<TMyPageControl*>("PageControlMenuBar");
    ASSERT_NE(LPages, nullptr);
    // The menu tab must be the first tab.
    const int LIndex = LPages->indexOf(LPages->findChild<QWidget*>("TabSheetButton"));
    ASSERT_EQ(LIndex, 0);
    // The tab is shown only when the setting asks for it. When hidden there is nothing to click,
    // so the rest of the pass is skipped.
    EXPECT_EQ(LPages->isTabVisible(LIndex), LShown);
    if (!LShown)
      continue;
    QWidget* LCurrent = LPages->currentWidget();
    // Clicks the middle of the tab's rectangle on the tab bar itself.
    QTest::mouseClick(LPages->tabBar(), Qt::LeftButton, {}, LPages->tabBar()->tabRect(LIndex).center());
    // Its menu drops down; the page shown stays.
    EXPECT_EQ(LPages->currentWidget(), LCurrent);
    QMenu* LMenu = LForm.findChild<QMenu*>("PopupMenuToolbar");
    ASSERT_NE(LMenu, nullptr);
    // Waits until the popup shows, since it may not be visible as soon as the click returns.
    EXPECT_TRUE(QTest::qWaitFor([LMenu] { return LMenu->isVisible(); }));
    // Closing the popup keeps an open menu from outliving this pass.
    LMenu->hide();
  }
}

TEST(MenuBarsEntries, AHiddenActionIsLeftOutOfTheRollOutMenuOnly)
{
  TBarsHome LHome;
  // -noini gives the built-in lists with no settings file.
  TMainForm LForm(LHome.Start({"-noini"}));
  QAction* LHidden = LForm.FindAction("ActionSearchFindAll");
  ASSERT_NE(LHidden, nullptr);
  // The action is hidden before the roll-out menu is built, since the roll-out leaves out what is
  // hidden when it is built.
  LHidden->setVisible(false);
  LForm.ProcessCommand(ecToggleRollOutMenu);
  // Showing the roll-out hides the menu bar, and this toggle shows it again.
  LForm.ProcessCommand(ecToggleMenuBar);
  const QJsonObject LBars = State(LForm, "bars");
  const QStringList LRollOut = Strings(LBars.value("rollOutMenu").toObject().value("RollOutPanelSearch"));
  // The search panel drops from 19 entries to 18.
  EXPECT_EQ(LRollOut.size(), 18);
  EXPECT_FALSE(LRollOut.contains("ActionSearchFindAll"));
  // The menu bar still lists the hidden action in its place, at index 3 of the search page.
  EXPECT_EQ(Strings(LBars.value("menuBar").toObject().value("TabSheetSearch")).at(3), "ActionSearchFindAll");
  TButtonBarCollectionItem* LItem = Bar(LForm, "ButtonBarSearch")->Items().Items(3);
  EXPECT_EQ(LItem->Action(), LHidden);
  // The item stays bound to its action but is not visible.
  EXPECT_FALSE(LItem->Visible());
}

TEST(MenuBarsVisibility, TheThreeFormsExcludeOneAnotherAndTheMainMenuGoesWithTheMenuBar)
{
  TBarsHome LHome;
  TMainForm LForm(LHome.Start({"-noini"}));
  // After a -noini start only the menu bar shows.
  EXPECT_EQ(Shown(LForm), QStringList{"menuBar"});
  LForm.ProcessCommand(ecToggleToolbar);
  // Showing the toolbar hides the menu bar, and the View action's check mark follows the toolbar.
  EXPECT_EQ(Shown(LForm), QStringList{"toolbar"});
  EXPECT_TRUE(LForm.FindAction("ActionViewToolbar")->isChecked());
  LForm.ProcessCommand(ecToggleToolbar);
  // Toggling the shown form off leaves none of them showing.
  EXPECT_EQ(Shown(LForm), QStringList{});

  LForm.ProcessCommand(ecToggleRollOutMenu);
  EXPECT_EQ(Shown(LForm), QStringList{"rollOutMenu"});
  LForm.ProcessCommand(ecToggleToolbar);
  EXPECT_EQ(Shown(LForm), QStringList{"toolbar"});

  // The main menu removes nothing; the menu bar removes it.
  LForm.ProcessCommand(ecToggleMainMenu);
  EXPECT_EQ(Shown(LForm), (QStringList{"toolbar", "mainMenu"}));
  EXPECT_EQ(LForm.menuWidget()->objectName(), "MainMenu");
  LForm.ProcessCommand(ecToggleMenuBar);
  // Showing the menu bar hides the toolbar and takes the main menu off the window, clearing its
  // option.
  EXPECT_EQ(Shown(LForm), QStringList{"menuBar"});
  EXPECT_EQ(LForm.menuWidget(), nullptr);
  EXPECT_FALSE(OptionsContainer().MainMenuVisible());
  // Taken off, not deleted: it comes back.
  LForm.ProcessCommand(ecToggleMainMenu);
  // The main menu returns next to the menu bar without hiding it.
  EXPECT_EQ(Shown(LForm), (QStringList{"menuBar", "mainMenu"}));

  LForm.ProcessCommand(ecToggleSidebarMenu);
  // The side bar is toggled on and off independently; only its own entry is checked.
  EXPECT_TRUE(Shown(LForm).contains("sideBar"));
  LForm.ProcessCommand(ecToggleSidebarMenu);
  EXPECT_FALSE(Shown(LForm).contains("sideBar"));
}

TEST(MenuBarsMainMenu, TheClassicMenuHoldsTheBarsActionsInTheirOrder)
{
  TBarsHome LHome;
  TMainForm LForm(LHome.Start({"-noini"}));
  // The main menu is shown before the form's menu widget is read as a QMenuBar.
  LForm.ProcessCommand(ecToggleMainMenu);
  auto* LMainMenu = qobject_cast<QMenuBar*>(LForm.menuWidget());
  ASSERT_NE(LMainMenu, nullptr);
  QStringList LMenus;
  // Each top-level action is expected to carry a submenu.
  for (QAction* LAction : LMainMenu->actions())
    LMenus.append(LAction->menu()->objectName());
  EXPECT_EQ(LMenus, (QStringList{"MenuItemMainMenuFile", "MenuItemMainMenuEdit", "MenuItemMainMenuSearch",
                                 "MenuItemMainMenuView", "MenuItemMainMenuTools", "MenuItemMainMenuHelp"}));
  // In the order of the menu bar's defaults.
  const QList<QAction*> LSearch = LMainMenu->findChild<QMenu*>("MenuItemMainMenuSearch")->actions();
  const qsizetype LPrevious = LSearch.indexOf(LForm.FindAction("ActionSearchFindPrevious"));
  EXPECT_GE(LPrevious, 0);
  EXPECT_EQ(LSearch.indexOf(LForm.FindAction("ActionSearchFindNext")), LPrevious + 1);
  EXPECT_EQ(LSearch.indexOf(LForm.FindAction("ActionSearchFindAll")), LPrevious + 2);
  EXPECT_TRUE(LSearch.value(LPrevious + 3)->isSeparator());
  auto* LFile = LMainMenu->findChild<QMenu*>("MenuItemMainMenuFile");
  for (const char* LName : {"MenuItemMainMenuFileReopen", "MenuItemMainMenuFileFavourites"})
    EXPECT_NE(LFile->findChild<QMenu*>(LName), nullptr) << LName;
  auto* LTools = LMainMenu->findChild<QMenu*>("MenuItemMainMenuTools");
  for (const char* LName : {"MenuItemMainMenuToolsExecute", "MenuItemMainMenuToolsMacro"})
    EXPECT_NE(LTools->findChild<QMenu*>(LName), nullptr) << LName;
  // The reopen item shows what the reopen list put into its popup menu.
  QMenu* LPopup = PopupMenuRegistry().Find("FileReopen");
  ASSERT_NE(LPopup, nullptr);
  QAction* LEntry = LPopup->addAction("0 /tmp/a.txt");
  auto* LReopen = LFile->findChild<QMenu*>("MenuItemMainMenuFileReopen");
  Q_EMIT LReopen->aboutToShow();
  EXPECT_TRUE(LReopen->actions().contains(LEntry));
  // Deleting the action takes it out of every menu that holds it, so no test entry is left behind.
  delete LEntry;

  // The side bar's File item pops up a copy of the File branch, bound to the
  // same actions.
  LForm.FindAction("ActionSideBarFile")->trigger();
  auto* LSideMenu = LForm.findChild<QMenu*>("PopupMenuSideBar");
  ASSERT_NE(LSideMenu, nullptr);
  EXPECT_NE(LSideMenu->findChild<QMenu*>("MenuItemMainMenuFileReopen"), nullptr);
  LForm.FindAction("ActionSideBarSearch")->trigger();
  EXPECT_TRUE(LSideMenu->actions().contains(LForm.FindAction("ActionSearchFindNext")));
  EXPECT_EQ(LSideMenu->findChild<QMenu*>("MenuItemMainMenuFileReopen"), nullptr);
  LSideMenu->hide();
}

TEST(MenuBarsClicks, AButtonOrMenuItemClickedWithTheMouseRunsItsAction)
{
  TBarsHome LHome;
  TMainForm LForm(LHome.Start({"-noini"}));
  LForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
  QAction* LWrap = LForm.FindAction("ActionViewWordWrap");
  ASSERT_NE(LWrap, nullptr);
  // Counts the action's triggered signal across all three ways of clicking.
  QSignalSpy LSpy(LWrap, &QAction::triggered);
  // Word wrap acts only once its command can: a recorder stands in for it.
  int LToggles = 0;
  // Swaps in a counter for the word wrap command and keeps the old operation. The scope guard puts
  // it back even when an assertion ends the test early.
  const TCommandOperation LOld = SetCommandOperation(TEditorCommand::ecToggleWordWrap,
                                                     [&LToggles](TMainForm&, const TCommandArg&) { ++LToggles; });
  const auto LRestore = qScopeGuard([&LOld] { SetCommandOperation(TEditorCommand::ecToggleWordWrap, LOld); });
  // Refreshes the action states so that the action is enabled under the new operation.
  LForm.RefreshActionStates();
  ASSERT_TRUE(LWrap->isEnabled());

  // The menu bar's View page.
  auto* LPages = LForm.findChild<TMyPageControl*>("PageControlMenuBar");
  // Making the View page current shows its buttons, and a click needs a visible button.
  LPages->setCurrentWidget(LPages->findChild<QWidget*>("TabSheetView"));
  // In the built-in View list, word wrap is the sixth item, index 5.
  TButtonBarCollectionItem* LItem = Bar(LForm, "ButtonBarView")->Items().Items(5);
  ASSERT_EQ(LItem->Action(), LWrap);
  ASSERT_NE(LItem->Button(), nullptr);
  ASSERT_TRUE(LItem->Button()->isVisible());
  QTest::mouseClick(LItem->Button(), Qt::LeftButton);
  EXPECT_EQ(LSpy.count(), 1);

  // The toolbar's button.
  LForm.ProcessCommand(ecToggleToolbar);
  // Toolbar buttons are named "ToolButton" followed by their action's name.
  auto* LToolButton = LForm.findChild<QToolButton*>("ToolButtonActionViewWordWrap");
  ASSERT_NE(LToolButton, nullptr);
  ASSERT_TRUE(LToolButton->isVisible());
  QTest::mouseClick(LToolButton, Qt::LeftButton);
  EXPECT_EQ(LSpy.count(), 2);

  // The main menu: View, then Word wrap.
  LForm.ProcessCommand(ecToggleMainMenu);
  auto* LMainMenu = qobject_cast<QMenuBar*>(LForm.menuWidget());
  ASSERT_NE(LMainMenu, nullptr);
  auto* LView = LMainMenu->findChild<QMenu*>("MenuItemMainMenuView");
  // Opens View by clicking its title on the menu bar, and waits for the dropdown before clicking
  // the word wrap entry.
  QTest::mouseClick(LMainMenu, Qt::LeftButton, {}, LMainMenu->actionGeometry(LView->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([LView] { return LView->isVisible(); }));
  QTest::mouseClick(LView, Qt::LeftButton, {}, LView->actionGeometry(LWrap).center());
  EXPECT_EQ(LSpy.count(), 3);
  // Each of the three clicks reached the command itself, not only the signal.
  EXPECT_EQ(LToggles, 3);
  LForm.hide();
}

// The real program on a display of its own shows its menu bar; a later start
// switches to the toolbar.
TEST(MenuBarsUnderXvfb, TheProgramShowsTheMenuBarAndALaterStartSwitchesToTheToolbar)
{
  // Skipped under QEMU and when xvfb-run is missing, since the test runs the real program on a
  // virtual display.
  if (RunsUnderQemu())
    GTEST_SKIP() << QemuSignalSkipReason;
  const TProgramOnXvfb LRun;
  if (!LRun.Available())
    GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
  // The script starts the program in the background and waits up to 300 × 0.1 s = 30 s for the
  // screenshot file to be non-empty, then copies the state. A second start with -rc ToggleToolbar
  // follows, then a wait of up to 10 s for the state to show the toolbar. Last, the first instance
  // is killed. PROGRAM, DIR, SHOT and STATE must be set from outside the script. The final exit 0
  // keeps the kill's exit status out of the result.
  const char* const CScript = R"(
"$PROGRAM" -noini 2> "$DIR/first.err" &
first=$!
i=0
while [ ! -s "$SHOT" ] && [ $i -lt 300 ]; do i=$((i+1)); sleep 0.1; done
cp "$STATE" "$DIR/first.json"
"$PROGRAM" -rc ToggleToolbar
i=0
while ! grep -q '"toolbar":true' "$STATE" && [ $i -lt 100 ]; do i=$((i+1)); sleep 0.1; done
kill $first
wait $first
exit 0
)";
  ASSERT_TRUE(LRun.Run(CScript));
  QFile LErrors(LRun.File("first.err"));
  LErrors.open(QIODevice::ReadOnly);
  // The first instance's error output is used only as a message when the screenshot is missing.
  const QByteArray LErrorText = LErrors.readAll();

  // The menu bar's row is painted: more than the page's background.
  QImage LShot(LRun.File("shot.png"));
  ASSERT_FALSE(LShot.isNull()) << LErrorText.constData();
  QSet<QRgb> LColours;
  // Samples every second pixel of the top 120 rows. More than four distinct colours counts as a
  // painted bar.
  for (int LY = 0; LY < std::min(LShot.height(), 120); LY += 2)
    for (int LX = 0; LX < LShot.width(); LX += 2)
      LColours.insert(LShot.pixel(LX, LY));
  EXPECT_GT(LColours.size(), 4) << "the menu bar is blank";

  auto LRead = [](const QString& AName)
  {
    QFile LFile(AName);
    LFile.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(LFile.readAll()).object();
  };
  const QJsonObject LFirst = LRead(LRun.File("first.json"));
  const QJsonObject LMenuBar = LFirst.value("bars").toObject().value("menuBar").toObject();
  // One key for each of the six menu pages.
  EXPECT_EQ(LMenuBar.keys().size(), 6);
  EXPECT_EQ(Strings(LMenuBar.value("TabSheetFile")).value(0), "ActionFileNew");
  EXPECT_EQ(Strings(LMenuBar.value("TabSheetEdit")).value(0), "ActionEditUndo");
  EXPECT_EQ(Strings(LMenuBar.value("TabSheetSearch")).value(0), "ActionSearchSearchButton");
  EXPECT_TRUE(LFirst.value("visible").toObject().value("menuBar").toBool());

  // The state as the script leaves it, after the second start asked for the toolbar.
  const QJsonObject LLast = LRead(LRun.File("state.json"));
  const QJsonObject LVisible = LLast.value("visible").toObject();
  EXPECT_TRUE(LVisible.value("toolbar").toBool()) << QJsonDocument(LLast).toJson().constData();
  EXPECT_FALSE(LVisible.value("menuBar").toBool());
  EXPECT_FALSE(LVisible.value("rollOutMenu").toBool());
  // After the switch the toolbar carries its 43 built-in entries.
  EXPECT_EQ(LLast.value("bars").toObject().value("toolbar").toArray().size(), 43);
}

// While the dialog runs no file is polled; polling comes back also when the
// dialog fails.
TEST(MenuBarsOptions, TheFileTimerRunsAgainAfterTheDialogAlsoWhenItFails)
{
  TBarsHome LHome;
  TMainForm LForm(LHome.Start({"-noini"}));
  LForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
  auto* LTimer = LForm.findChild<QTimer*>("Timer");
  ASSERT_NE(LTimer, nullptr);
  // The file timer must already run before the first dialog, or the check that it stopped would
  // say nothing.
  ASSERT_TRUE(LTimer->isActive());
  for (const bool LFails : {false, true})
  {
    SCOPED_TRACE(LFails);
    bool LStoppedMeanwhile = false;
    LForm.ActiveEditor()->ExecuteOptionsDialog = [&]
    {
      LStoppedMeanwhile = !LTimer->isActive();
      if (LFails)
        throw Exception("the dialog failed");
      return false;
    };
    if (LFails)
      EXPECT_THROW(LForm.ProcessCommand(ecOptions), Exception);
    else
      LForm.ProcessCommand(ecOptions);
    EXPECT_TRUE(LStoppedMeanwhile);
    // Whether the dialog returned or threw, the timer runs again afterwards.
    EXPECT_TRUE(LTimer->isActive());
  }
  LForm.hide();
}

// The built-in highlighters and themes go into the user's folders; a file
// the user has there stays as it is.
TEST(MenuBarsOptions, ExportsWriteTheBuiltInDocumentsAndKeepTheUsersFiles)
{
  TBarsHome LHome;
  const QStringList LArguments = LHome.Start({"-mi"});
  TMainForm LForm(LArguments);
  const QStringList LHighlighters = LanguageDataModule().GetHighlighters();
  const QStringList LThemes = LanguageDataModule().GetHighlighterColors();
  ASSERT_FALSE(LHighlighters.isEmpty());
  ASSERT_FALSE(LThemes.isEmpty());
  const QString LHighlighterFolder = GetUserProgramFolderPath("Highlighters");
  const QString LThemeFolder = GetUserProgramFolderPath("Themes");
  QDir().mkpath(LHighlighterFolder);
  // The first highlighter's file is written with the user's own text before the export, and the
  // export must leave it alone.
  const QString LKept = LHighlighterFolder + LHighlighters.first() + ".json";
  {
    QFile LFile(LKept);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write("mine");
  }
  LForm.ActiveEditor()->ExecuteOptionsDialog = []
  {
    OptionsContainer().SetUseExternalHighlighters(true);
    OptionsContainer().SetUseExternalColorThemes(true);
    OptionsContainer().SetUseExternalIcons(true);
    return true;
  };
  LForm.ProcessCommand(ecOptions);
  QFile LFile(LKept);
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(LFile.readAll(), "mine");
  int LWritten = 0;
  // Every other highlighter that has a built-in document must be written byte for byte. Names with
  // an empty document are skipped.
  for (const QString& LName : LHighlighters)
    if (!BuiltInHighlighterDocument(LName).isEmpty() && LName != LHighlighters.first())
    {
      QFile LExported(LHighlighterFolder + LName + ".json");
      ASSERT_TRUE(LExported.open(QIODevice::ReadOnly)) << LName.toStdString();
      EXPECT_EQ(LExported.readAll(), BuiltInHighlighterDocument(LName));
      ++LWritten;
    }
  // Guards against a pass that checked nothing.
  EXPECT_GT(LWritten, 0);
  for (const QString& LName : LThemes)
  {
    if (!BuiltInThemeDocument(LName).isEmpty())
    {
      EXPECT_TRUE(QFileInfo::exists(LThemeFolder + LName + ".json")) << LName.toStdString();
    }
  }
  // The icon option creates both size folders.
  EXPECT_TRUE(QFileInfo(GetIconsPath() + "Png16x16").isDir());
  EXPECT_TRUE(QFileInfo(GetIconsPath() + "Png32x32").isDir());
}

// The action images become the user's icon sets once, and the next start
// takes them back from there; the "Properties" actions show the properties
// image of the file icons.
TEST(MenuBarsOptions, IconSetsAreWrittenOnceAndReadBackAtTheNextStart)
{
  TBarsHome LHome;
  const QStringList LArguments = LHome.Start({"-mi"});
  // External icons are on from the start, yet the icon folder must not exist until the dialog has
  // run.
  LHome.WriteSettings("[Options]\r\nUseExternalIcons=True\r\n");
  const QString L16 = GetIconsPath() + "Png16x16/";
  const QString L32 = GetIconsPath() + "Png32x32/";
  {
    TMainForm LForm(LArguments);
    ASSERT_TRUE(OptionsContainer().UseExternalIcons());
    ASSERT_FALSE(QFileInfo::exists(GetIconsPath()));
    LForm.ActiveEditor()->ExecuteOptionsDialog = [] { return true; };
    LForm.ProcessCommand(ecOptions);
    // Both folders must hold one PNG for each image index, from 0 to Count − 1, at 16 and 32
    // pixels, with an alpha channel and transparent corners. Nothing is written at index Count.
    for (const auto& [LFolder, LSide] : {std::pair{L16, 16}, std::pair{L32, 32}})
    {
      for (int LIndex = 0; LIndex < LForm.ImageList16->Count(); ++LIndex)
      {
        const QImage LImage(LFolder + QString::number(LIndex) + ".png");
        EXPECT_EQ(LImage.size(), QSize(LSide, LSide)) << LFolder.toStdString() << LIndex;
        EXPECT_TRUE(LImage.hasAlphaChannel());
        EXPECT_EQ(qAlpha(LImage.pixel(0, 0)), 0) << "the corners stay transparent";
      }
      EXPECT_FALSE(QFileInfo::exists(LFolder + QString::number(LForm.ImageList16->Count()) + ".png"));
    }
  }
  // The form above is gone. A red image now replaces file 1 of the small set, and file 2 of the
  // large set is removed before the second start.
  QImage LRed(16, 16, QImage::Format_ARGB32);
  LRed.fill(Qt::red);
  ASSERT_TRUE(LRed.save(L16 + "1.png"));
  ASSERT_TRUE(QFile::remove(L32 + "2.png"));
  TMainForm LForm(LArguments);
  // The second start reads the small set back, so icon 1 is red at its centre while icon 0 is not.
  ASSERT_EQ(LForm.ImageList16->Count(), 6);
  EXPECT_EQ(LForm.ImageList16->Icon(1).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
  EXPECT_NE(LForm.ImageList16->Icon(0).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
  EXPECT_EQ(LForm.ImageList32->Count(), 6);
  // The removed file exists again after the start.
  EXPECT_TRUE(QFileInfo::exists(L32 + "2.png")) << "a missing file is written again from the built-in image";
  // All three Properties actions must share the reopen properties image index.
  const int32_t LProperties = DataModuleImages()->ImageIndexReopenProperties();
  for (const char* LName :
       {"ActionFileReopenProperties", "ActionFileFavouritesProperties", "ActionToolsMacroReopenProperties"})
    EXPECT_EQ(ActionImageIndex(LForm.FindAction(LName)), LProperties) << LName;
}

TEST(MenuBarsSideBar, HoverOpensTheBranchWhenAskedAndTheRollOutPanelsOpenOneAtATime)
{
  TBarsHome LHome;
  TMainForm LForm(LHome.Start({"-noini"}));
  LForm.ProcessCommand(ecToggleSidebarMenu);
  LForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
  TButtonBar* LSideBar = Bar(LForm, "ButtonBarSideBar");
  // Six items with spaces between them.
  ASSERT_EQ(LSideBar->Items().Count(), 11);
  TButtonBarControl* LSearch = LSideBar->Items().Items(4)->Button();
  ASSERT_EQ(LSideBar->Items().Items(4)->Action(), LForm.FindAction("ActionSideBarSearch"));
  auto* LPopup = LForm.findChild<QMenu*>("PopupMenuSideBar");
  for (const bool LOnHover : {false, true})
  {
    SCOPED_TRACE(LOnHover);
    // Clearing the popup first means its contents show only what this hover added.
    OptionsContainer().SetSidebarMenuShowMenuOnHover(LOnHover);
    LPopup->clear();
    const QPointF LInside(LSearch->rect().center());
    // A synthetic enter event at the button's centre, in local and global coordinates, stands for
    // the mouse arriving.
    QEnterEvent LEnter(LInside, LSearch->mapToGlobal(LInside), LSearch->mapToGlobal(LInside));
    QCoreApplication::sendEvent(LSearch, &LEnter);
    // The Search branch fills the popup on hover only when the option asks for it.
    EXPECT_EQ(LPopup->actions().contains(LForm.FindAction("ActionSearchFindNext")), LOnHover);
    LPopup->hide();
  }

  LForm.ProcessCommand(ecToggleRollOutMenu);
  auto* LFile = LForm.findChild<TRollOutPanel*>("RollOutPanelFile");
  auto* LEdit = LForm.findChild<TRollOutPanel*>("RollOutPanelEdit");
  ASSERT_TRUE(LFile && LEdit);
  // When the roll-out menu first shows, File is open and Edit is collapsed.
  EXPECT_FALSE(LFile->Collapsed());
  EXPECT_TRUE(LEdit->Collapsed());
  // Opening Edit through its title collapses File, so only one panel is open at a time.
  QTest::mouseClick(LEdit->TitleButton(), Qt::LeftButton);
  EXPECT_FALSE(LEdit->Collapsed());
  EXPECT_TRUE(LFile->Collapsed());
  LForm.hide();
}
