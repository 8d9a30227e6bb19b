// The command dispatcher of the main window: the command list, what reaches
// the targets, the refresh after a command and the window's own toggles.

#include "../RaRuraru/FoundationTestSupport.h"
#include "FileDialog.h"
#include "MyControl.PageControl.h"
#include "ProcessStarter.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Types.h"

#include "TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSet>
#include <QSplitter>
#include <QTest>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace CommandDispatcherTest
{

namespace
{

using enum TEditorCommand;

// A window over an empty settings folder, with the options it changes put
// back afterwards.
class TDispatcherHome
{
public:
  // Saves the parameters and the five options the tests change, then resets the parameters and
  // reads "-noini" so the windows use no settings file.
  TDispatcherHome() : FSavedParams(AppParams)
  {
    const TOptionsContainer& L = OptionsContainer();
    // The order of FSaved must match the indexes the destructor restores from.
    FSaved = {L.SortCaseSensitive(), L.SortNaturalSortOrder(), L.DocShowFileExtension(), L.TitlebarFilenameVisible(),
              L.ShowHighlighterColorSelection()};
    FSavedBrowser = L.DefaultBrowser();
    AppParams = TAppParams();
    ReadAppParams({"-noini"});
  }
  ~TDispatcherHome()
  {
    // Puts back every option in the same index order, and the parameters last.
    TOptionsContainer& L = OptionsContainer();
    L.SetSortCaseSensitive(FSaved[0]);
    L.SetSortNaturalSortOrder(FSaved[1]);
    L.SetDocShowFileExtension(FSaved[2]);
    L.SetTitlebarFilenameVisible(FSaved[3]);
    L.SetShowHighlighterColorSelection(FSaved[4]);
    L.SetDefaultBrowser(FSavedBrowser);
    AppParams = FSavedParams;
  }
  // Creates AName in the temporary home with one line of text and returns its full path; the
  // result of open is not checked.
  QString File(const QString& AName) const
  {
    QFile LFile(FHome.Path() + "/" + AName);
    LFile.open(QIODevice::WriteOnly);
    LFile.write("text\n");
    return LFile.fileName();
  }

private:
  TTempHome FHome;
  TAppParams FSavedParams;
  std::array<bool, 5> FSaved{};
  QString FSavedBrowser;
};

// Checks integer, then text, then object; anything else is "none". The same strings fill the
// expected rows and the failure messages.
QString Describe(const TCommandArg& AArg)
{
  if (AArg.IsInteger())
    return "int:" + QString::number(AArg.Integer());
  if (AArg.IsText())
    return "text:" + AArg.Text();
  if (AArg.IsObject())
    return "object";
  return "none";
}

QString SortBits(std::initializer_list<TVellocSortOption> AOptions)
{
  // Packs the options into their raw integer so they compare with what a recorder describes; for
  // example, only soDesc gives "int:" followed by that flag's raw value.
  return "int:" + QString::number(TVellocSortOptions(AOptions).Raw());
}

// Records what reaches the operation of a command while it lives.
class TRecorder
{
public:
  // Installs an operation that appends each argument's description and keeps the one it replaced.
  // The destructor puts the old operation back, so the replacement lasts exactly as long as the
  // recorder. The lambda captures this, so a recorder must stay where it was constructed.
  explicit TRecorder(TEditorCommand ACommand) : FCommand(ACommand)
  {
    FOld =
        SetCommandOperation(ACommand, [this](TMainForm&, const TCommandArg& AData) { Calls.append(Describe(AData)); });
  }
  ~TRecorder() { SetCommandOperation(FCommand, FOld); }
  QStringList Calls;

private:
  TEditorCommand FCommand;
  TCommandOperation FOld;
};

// The files of the first column's tabs.
QStringList TabFiles(const TMainForm& AForm)
{
  QStringList LFiles;
  // Reads columns[0].tabs[i].file from the window's state JSON; a missing column gives an empty
  // list.
  const QJsonObject LState = QJsonDocument::fromJson(AForm.TestStateJson()).object();
  for (const QJsonValue& LTab : LState.value("columns").toArray().at(0).toObject().value("tabs").toArray())
    LFiles.append(LTab.toObject().value("file").toString());
  return LFiles;
}

} // namespace

TEST(CommandDispatcherList, ProbeListsEveryCommandAsWritten)
{
  QFile LGolden(FixturePath("Units/commands.txt"));
  ASSERT_TRUE(LGolden.open(QIODevice::ReadOnly));
  // The golden file holds one line per command in enum order.
  const QStringList LExpected = QString::fromUtf8(LGolden.readAll()).split('\n', Qt::SkipEmptyParts);
  int LExitCode = -1;
  const QStringList LLines = RunProbeLines({"commands"}, LExitCode);
  ASSERT_EQ(LExitCode, 0);
  // 271 commands are expected; index 271, one past the last, is checked to have no name below.
  ASSERT_EQ(LLines.size(), 271);
  for (int LIndex = 0; LIndex < LLines.size(); ++LIndex)
  {
    // Each line has four space-separated fields. The last is the availability, and the first three
    // must equal the golden line. Field 1 is the name, which must map back to this index.
    QStringList LFields = LLines[LIndex].split(' ');
    ASSERT_EQ(LFields.size(), 4) << LLines[LIndex].toStdString();
    const QString LAvailability = LFields.takeLast();
    EXPECT_EQ(LFields.join(' '), LExpected[LIndex]);
    const auto LCommand = static_cast<TEditorCommand>(LIndex);
    EXPECT_EQ(LAvailability, IsCommandAvailable(LCommand) ? "available" : "unavailable");
    // Preset so the check shows that the lookup itself set the command.
    TEditorCommand LFound = ecAbout;
    ASSERT_TRUE(EditorCommandFromName(LFields[1], LFound));
    EXPECT_EQ(LFound, LCommand);
  }
  for (const TEditorCommand LCommand : {ecFavourite, ecPDFPrint, ecPDFSaveAs})
    EXPECT_TRUE(LLines[static_cast<int>(LCommand)].endsWith("nothing unavailable"));
  // Preset to ecExit: the failed lookups below must leave it untouched. Lookups are exact, so
  // wrong case, unknown names, an empty name, a suffix or a trailing space all fail.
  TEditorCommand LFound = ecExit;
  for (const char* LName : {"ecabout", "ecNothing", "", "ecXMLToJSONx", "ecAbout "})
    EXPECT_FALSE(EditorCommandFromName(LName, LFound)) << LName;
  EXPECT_EQ(LFound, ecExit);
  EXPECT_EQ(EditorCommandName(static_cast<TEditorCommand>(271)), "");
}

TEST(CommandDispatcherTargets, ArgumentsReachTheOperationCheckedAndTranslated)
{
  TDispatcherHome LHome;
  TMainForm LForm({"-noini"});
  // The menu text escapes the ampersand as "&&"; what reaches the operation is the item's data,
  // the plain path.
  QAction LReopenItem("1 /tmp/a&&b.mac");
  LReopenItem.setData("/tmp/a&b.mac");
  struct TRow
  {
    TEditorCommand Command;
    TCommandArg Argument;
    bool CaseSensitive;
    bool Natural;
    QStringList Reached;
  };
  // Each row sets the two sort options, runs the command and lists what reaches the operation; an
  // empty list means the argument was refused. Case-insensitive sorting adds soIgnoreCase and
  // natural order adds soNatural, while random ignores both. A bookmark argument of 3 becomes 2,
  // and no argument becomes -1. Bookmark 10 and 0, zoom 0 and 5000, a one-character insert and a
  // reopen without an item are refused.
  const TRow LRows[] = {
      {ecSortAsc,
       {},
       false,
       true,
       {SortBits({TVellocSortOption::soAsc, TVellocSortOption::soIgnoreCase, TVellocSortOption::soNatural})}},
      {ecSortDesc, {}, true, false, {SortBits({TVellocSortOption::soDesc})}},
      {ecSortRandom, {}, false, true, {SortBits({TVellocSortOption::soRandom})}},
      {ecToggleBookmark, {}, true, true, {"int:-1"}},
      {ecToggleBookmark, 3, true, true, {"int:2"}},
      {ecToggleBookmark, 10, true, true, {}},
      {ecToggleBookmark, 0, true, true, {}},
      {ecGoToBookmark, 9, true, true, {"int:9"}},
      {ecGoToBookmark, 0, true, true, {}},
      {ecEditorZoom, 150, true, true, {"int:150"}},
      {ecEditorZoom, 0, true, true, {}},
      {ecEditorZoom, 5000, true, true, {}},
      {ecInsertChar, QString("xY"), true, true, {"text:Y"}},
      {ecInsertChar, QString("x"), true, true, {}},
      {ecTrimLeft, {}, true, true, {"int:1"}},
      {ecCopyWithLineNumbers, {}, true, true, {"int:1"}},
      {ecLineWrap, {}, true, true, {"int:0"}},
      {ecMacroReopenFile, &LReopenItem, true, true, {"text:/tmp/a&b.mac"}},
      {ecMacroReopenFile, {}, true, true, {}},
      {ecDecode, 20, true, true, {"int:20"}},
  };
  for (const TRow& LRow : LRows)
  {
    OptionsContainer().SetSortCaseSensitive(LRow.CaseSensitive);
    OptionsContainer().SetSortNaturalSortOrder(LRow.Natural);
    // Each row gets its own recorder, created after the options are set and gone when the
    // iteration ends.
    TRecorder LRecorder(LRow.Command);
    LForm.ProcessCommand(LRow.Command, LRow.Argument);
    EXPECT_EQ(LRecorder.Calls, LRow.Reached)
        << EditorCommandName(LRow.Command).toStdString() << " " << Describe(LRow.Argument).toStdString();
  }
}

TEST(CommandDispatcherTargets, FileOpenWithoutANameAsksAndAHandOffWaitsForTheCommand)
{
  TDispatcherHome LHome;
  const QString LChosen = LHome.File("chosen.txt");
  const QString LHanded = LHome.File("handed.txt");
  TMainForm LForm({"-noini"});
  LForm.show();
  QStringList LSeenDuringDialog;
  int LDialogs = 0;
  const TOpenDialogRunner LOld = SetOpenDialogRunner(
      [&](const TOpenDialogRequest&)
      {
        ++LDialogs;
        LForm.HandleCopyDataText(LHanded);
        LSeenDuringDialog = LForm.HandedOff();
        return QStringList{LChosen};
      });
  // The scope guard restores the real dialog runner even when an expectation fails.
  const auto LRestore = qScopeGuard([&] { SetOpenDialogRunner(LOld); });
  LForm.ProcessCommand(ecFileOpen);
  EXPECT_EQ(LDialogs, 1);
  EXPECT_TRUE(LSeenDuringDialog.isEmpty());
  EXPECT_EQ(LForm.HandedOff(), QStringList{LHanded});
  const QString LFiles = TabFiles(LForm).join(',');
  EXPECT_TRUE(LFiles.contains("chosen.txt")) << LFiles.toStdString();
  EXPECT_TRUE(LFiles.contains("handed.txt")) << LFiles.toStdString();
}

TEST(CommandDispatcherTargets, OpenInBrowserHandsTheFullNameToTheBrowser)
{
  TDispatcherHome LHome;
  const QString LFile = LHome.File("page.html");
  TMainForm LForm({"-noini"});
  // Hiding extensions in the tabs must not shorten the path given to the browser.
  OptionsContainer().SetDocShowFileExtension(false);
  OptionsContainer().SetDefaultBrowser("my-browser");
  LForm.ActiveEditor()->Open(LFile, true);
  QStringList LStarted;
  const TProcessStarter LOld = SetProcessStarter(
      [&](const QString& AProgram, const QStringList& AArguments, const QString&)
      {
        LStarted = QStringList{AProgram} + AArguments;
        return true;
      });
  const auto LRestore = qScopeGuard([&] { SetProcessStarter(LOld); });
  const int32_t LRefreshes = LForm.CommandRefreshCount();
  LForm.ProcessCommand(ecFileOpenInBrowser);
  EXPECT_EQ(LStarted.join(u'|').toStdString(), ("my-browser|" + LFile).toStdString());
  // Opening in a browser does not trigger a command refresh.
  EXPECT_EQ(LForm.CommandRefreshCount(), LRefreshes);
}

// What a window registers goes with it, so that what a test finds does not
// depend on the windows of the tests before it.
TEST(CommandDispatcherTargets, AWindowThatGoesTakesItsOperationsWithIt)
{
  TDispatcherHome LHome;
  // Operations this window registers; they must disappear with it.
  const TEditorCommand LRegistered[] = {ecToggleMainMenu, ecToggleMenuBar,     ecToggleRollOutMenu,
                                        ecToggleToolbar,  ecToggleSidebarMenu, ecOptions};
  // The second round shows that a new window registers them again after the first one took them
  // away.
  for (int LRound = 0; LRound < 2; ++LRound)
  {
    auto LForm = std::make_unique<TMainForm>(QStringList{"-noini"});
    for (const TEditorCommand LCommand : LRegistered)
      EXPECT_TRUE(IsCommandAvailable(LCommand)) << EditorCommandName(LCommand).toStdString();
    // A recorder the test sets while the window lives goes with it too.
    SetCommandOperation(ecSortAsc, [](TMainForm&, const TCommandArg&) {});
    const uint32_t LVersion = CommandOperationsVersion();
    LForm.reset();
    // Destroying the window changes the operations version, which tells users of the table to look
    // again.
    EXPECT_NE(CommandOperationsVersion(), LVersion);
    for (const TEditorCommand LCommand : LRegistered)
      EXPECT_FALSE(IsCommandAvailable(LCommand)) << EditorCommandName(LCommand).toStdString();
    EXPECT_FALSE(IsCommandAvailable(ecSortAsc));
    // What the window carries out itself stays.
    EXPECT_TRUE(IsCommandAvailable(ecFileNew));
  }
}

TEST(CommandDispatcherRefresh, OnlyAvailableCommandsWithARefreshRefreshOnce)
{
  TDispatcherHome LHome;
  TMainForm LForm({"-noini"});
  // Every command the window does not carry out itself reaches a recorder;
  // each is given an argument it accepts.
  QAction LItem("1 /tmp/x");
  LItem.setData("/tmp/x");
  // Gives each command an argument it accepts: a bookmark number, a zoom level, a two-character
  // text, or the menu item for the commands that take one.
  auto LArgument = [&LItem](TEditorCommand ACommand) -> TCommandArg
  {
    switch (ACommand)
    {
    case ecGoToBookmark: return 1;
    case ecEditorZoom: return 100;
    case ecInsertChar: return QString("ab");
    case ecActivePage:
    case ecMacroReopenFile: return &LItem;
    default: return {};
    }
  };
  // Commands already available before any recorder is set are collected here and skipped below.
  QSet<int32_t> LBuiltIn;
  for (int32_t LIndex = 0; LIndex < KEditorCommandCount; ++LIndex)
    if (IsCommandAvailable(static_cast<TEditorCommand>(LIndex)))
      LBuiltIn.insert(LIndex);
  // The first pass runs without recorders, where nothing may reach and nothing may refresh; the
  // second pass runs with a recorder on each remaining command.
  for (const bool LRegistered : {false, true})
    for (int32_t LIndex = 0; LIndex < KEditorCommandCount; ++LIndex)
    {
      const auto LCommand = static_cast<TEditorCommand>(LIndex);
      if (LBuiltIn.contains(LIndex))
        continue; // carried out by the window itself
      std::optional<TRecorder> LRecorder;
      if (LRegistered)
        LRecorder.emplace(LCommand);
      const int32_t LBefore = LForm.CommandRefreshCount();
      LForm.ProcessCommand(LCommand, LArgument(LCommand));
      const bool LReached = LRecorder && !LRecorder->Calls.isEmpty();
      const TCommandRefresh LKind = CommandRefresh(LCommand);
      // Nothing may reach and no refresh may happen when there is no recorder, when the command's
      // refresh kind is crNothing, or when the command stays unavailable even with a recorder.
      if (!LRecorder || LKind == TCommandRefresh::crNothing || !IsCommandAvailable(LCommand))
      {
        EXPECT_FALSE(LReached) << EditorCommandName(LCommand).toStdString();
        EXPECT_EQ(LForm.CommandRefreshCount(), LBefore) << EditorCommandName(LCommand).toStdString();
        continue;
      }
      EXPECT_TRUE(LReached) << EditorCommandName(LCommand).toStdString();
      // crRefresh must refresh exactly once; any other kind must not refresh.
      EXPECT_EQ(LForm.CommandRefreshCount() - LBefore, LKind == TCommandRefresh::crRefresh ? 1 : 0)
          << EditorCommandName(LCommand).toStdString();
    }
  // What the window carries out itself cannot be replaced.
  EXPECT_FALSE(SetCommandOperation(ecFileNew, [](TMainForm&, const TCommandArg&) {}));
}

TEST(CommandDispatcherWindow, TitleBarAndSelectorToggles)
{
  TDispatcherHome LHome;
  TMainForm LForm({"-noini"});
  TOptionsContainer& LOptions = OptionsContainer();
  const bool LFilename = LOptions.TitlebarFilenameVisible();
  const int32_t LRefreshes = LForm.CommandRefreshCount();
  // Toggling the filename flips the option, repaints the title bar once and refreshes once.
  LForm.ProcessCommand(ecToggleTitleBarFilename);
  EXPECT_EQ(LOptions.TitlebarFilenameVisible(), !LFilename);
  EXPECT_EQ(LForm.TitleBarRepaintCount(), 1);
  EXPECT_EQ(LForm.CommandRefreshCount(), LRefreshes + 1);

  const bool LColor = LOptions.ShowHighlighterColorSelection();
  // The colour-selection toggle flips its option but neither refreshes nor repaints the title bar,
  // so both counts stay as they were after the first toggle.
  LForm.ProcessCommand(ecToggleColorSelection);
  EXPECT_EQ(LOptions.ShowHighlighterColorSelection(), !LColor);
  EXPECT_EQ(LForm.CommandRefreshCount(), LRefreshes + 1);
  EXPECT_EQ(LForm.TitleBarRepaintCount(), 1);
}

TEST(CommandDispatcherWindow, DirectoryPanelShowsAndHidesWithItsSplitter)
{
  TDispatcherHome LHome;
  TMainForm LForm({"-noini"});
  // Without a directory tab the refresh would hide the panel again.
  const bool LAutoHide = OptionsContainer().DirAutoHide();
  OptionsContainer().SetDirAutoHide(false);
  const auto LRestore = qScopeGuard([LAutoHide] { OptionsContainer().SetDirAutoHide(LAutoHide); });
  LForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
  TMyPageControl* LPanel = LForm.PageControlDirectory();
  // The panel must sit directly in a splitter, whose handle must follow the panel's visibility.
  auto* LSplitter = qobject_cast<QSplitter*>(LPanel->parentWidget());
  ASSERT_NE(LSplitter, nullptr);
  const bool LShown = LPanel->isVisible();
  // The first toggle flips the panel, and the second brings it back to where it started.
  for (const bool LExpected : {!LShown, LShown})
  {
    LForm.ProcessCommand(ecToggleDirectory);
    EXPECT_EQ(LPanel->isVisible(), LExpected);
    // The splitter lays its handles out when its events run.
    QCoreApplication::sendPostedEvents();
    // Handle 1 lies between the splitter's first and second widget.
    EXPECT_EQ(LSplitter->handle(1)->isVisible(), LExpected);
  }
}

TEST(CommandDispatcherWindow, FullScreenThereAndBackRestoresFrameAndGeometry)
{
  TDispatcherHome LHome;
  TMainForm LForm({"-noini"});
  LForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
  // The geometry from before full screen must come back exactly after the second toggle.
  const QRect LGeometry = LForm.geometry();
  LForm.ProcessCommand(ecToggleFullScreen);
  EXPECT_TRUE(LForm.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(LForm.isMaximized());
  LForm.ProcessCommand(ecToggleFullScreen);
  EXPECT_FALSE(LForm.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_FALSE(LForm.isMaximized());
  // Changing window flags hides a Qt widget, so the way back from full screen must show the window
  // again.
  EXPECT_TRUE(LForm.isVisible());
  EXPECT_EQ(LForm.geometry(), LGeometry);
}

} // namespace CommandDispatcherTest
