// The main window's search-bar toggles and button, the remembered search
// texts, the macro commands' shared button and menu items, the keys of the
// menu pages, the one-line tool commands, and the clipboard history and the
// magnifier through the probe on a real display.

#include "Scrivora.Main.h"

#include "Action.h"
#include "MyControl.ComboBox.h"
#include "MyControl.PageControl.h"
#include "MyControl.Panel.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Bars.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Search.h"
#include "Velloc.h"

#include "MainFormHome.h"
#include "TestSupport.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace MainWindowSearchBarTest
{
namespace
{

// A main-form home whose settings file holds an Options section made of the given lines. Each test
// row builds its own home, so one row's settings never reach the next.
class TSearchBarHome : public TMainFormHome
{
public:
  // The text goes straight after the section header, so it must be whole "Key=Value\r\n" lines. An
  // empty string leaves the Options section with no keys.
  explicit TSearchBarHome(const QByteArray& ASettings) { StartWithSettings("[Options]\r\n" + ASettings); }
};

// The tests send keys and check focus, which needs an active window. Waiting here keeps a key
// click from going to a window that has not yet been activated.
void ShowActive(TMainForm& AForm)
{
  AForm.show();
  AForm.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&AForm));
}

// Reads the result label from the active page's search bar. It returns "(no label)" when there is
// no page or the widget is not a QLabel, so a comparison fails with a readable value instead of
// dereferencing null.
QString Label(TMainForm& AForm)
{
  TsTabSheet* LPage = AForm.ActiveEditor()->GetActivePage();
  const auto* LLabel = LPage ? qobject_cast<const QLabel*>(LPage->Search().LabelSearchResult) : nullptr;
  return LLabel ? LLabel->text() : QStringLiteral("(no label)");
}

// What the bar's label says for the editor's results.
QString ExpectedLabel(const TVelloc* AEditor)
{
  // The label is derived from the editor's own result list. Compared with the bar's label, this
  // shows that the bar follows each change of options.
  const int32_t LCount = int32_t(AEditor->Search()->Items().size());
  // With no results the label is the language constant PhraseNotFound. Otherwise the count and the
  // current item index go through SearchMatchesText.
  if (LCount == 0)
    return LanguageDataModule().GetConstant(QStringLiteral("PhraseNotFound"));
  return EditorSearchUnit::SearchMatchesText(LCount, AEditor->Search()->ItemIndex);
}

// Takes the text before the first newline and drops any carriage return. That way "MIXED CASE\r\n"
// compares equal to "MIXED CASE", whatever line ending the editor keeps.
QString FirstLine(const TVelloc* AEditor)
{
  return AEditor->Text().section(u'\n', 0, 0).remove(u'\r');
}

// The text searched for in the open search bar, as a person types it.
TVelloc* SearchFor(TMainForm& AForm, const QString& AText, const QString& AFind)
{
  // Sets the text first, then gives the editor focus so the search-button action acts on this
  // editor. The action opens the bar; the find text is then typed into the bar's combo box, and
  // Return runs the search. The editor is returned so callers can read its results.
  TVelloc* LVelloc = AForm.ActiveEditor()->GetActiveEditor();
  LVelloc->SetText(AText);
  LVelloc->setFocus();
  EXPECT_TRUE(AForm.ExecuteAction(QStringLiteral("ActionSearchSearchButton")));
  TMyComboBox* LBox = AForm.ActiveEditor()->GetActiveComboBoxSearchText();
  EXPECT_NE(LBox, nullptr);
  LBox->setEditText(AFind);
  QTest::keyClick(LBox, Qt::Key_Return);
  return LVelloc;
}

} // namespace

// Searches "Alpha alpha alphabet ALPHA" for "alpha". Without options there are 4 hits, because
// "alphabet" contains it and case is ignored. Each toggle then narrows or widens that count.
TEST(MainWindowSearchBar, MatchCaseAndWholeWordsSearchAgainAndInSelectionOnlyRelabels)
{
  TSearchBarHome LHome("");
  TMainForm LForm({"-mi"});
  ShowActive(LForm);
  TVelloc* LVelloc = SearchFor(LForm, QStringLiteral("Alpha alpha alphabet ALPHA"), QStringLiteral("alpha"));
  // Alpha, alpha, the start of alphabet, and ALPHA make 4.
  ASSERT_EQ(LVelloc->Search()->Items().size(), 4);
  EXPECT_EQ(Label(LForm), ExpectedLabel(LVelloc));

  QAction* LMatchCase = LForm.FindAction(QStringLiteral("ActionSearchMatchCase"));
  QAction* LWholeWords = LForm.FindAction(QStringLiteral("ActionSearchWholeWords"));
  QAction* LInSelection = LForm.FindAction(QStringLiteral("ActionSearchInSelection"));
  ASSERT_TRUE(LMatchCase->isEnabled() && LWholeWords->isEnabled() && LInSelection->isEnabled());
  // The bar's button is the action's: a click on it toggles.
  auto* LButton = LForm.ActiveEditor()->GetActivePage()->Search().SpeedButtonMatchCase;
  ASSERT_NE(LButton, nullptr);
  // Clicking the bar's match-case button must check the shared action and set soCaseSensitive in
  // the editor's search options.
  QTest::mouseClick(LButton, Qt::LeftButton);
  EXPECT_TRUE(LMatchCase->isChecked());
  EXPECT_TRUE(LVelloc->Search()->Options().Contains(TVellocSearchOption::soCaseSensitive));
  // With case counting, only "alpha" and the prefix of "alphabet" are left, so 2.
  ASSERT_EQ(LVelloc->Search()->Items().size(), 2);
  EXPECT_EQ(Label(LForm), ExpectedLabel(LVelloc));

  LWholeWords->trigger();
  EXPECT_TRUE(LWholeWords->isChecked());
  // With whole words added, "alphabet" drops out and a single hit remains. For one hit the label
  // is the MatchFound constant.
  ASSERT_EQ(LVelloc->Search()->Items().size(), 1);
  EXPECT_EQ(Label(LForm), LanguageDataModule().GetConstant(QStringLiteral("MatchFound")));

  // The refresh reads the checks back from the editor.
  LForm.RefreshActionStates();
  // After a refresh the checks still hold, because they are read back from the editor's options
  // and not only kept in the actions.
  EXPECT_TRUE(LMatchCase->isChecked());
  EXPECT_TRUE(LWholeWords->isChecked());

  // In-selection is toggled on and then off. The editor's InSelection state follows each trigger,
  // and the label is checked again while it is on.
  LInSelection->trigger();
  EXPECT_TRUE(LInSelection->isChecked());
  EXPECT_TRUE(LVelloc->Search()->InSelection()->Active());
  EXPECT_EQ(Label(LForm), ExpectedLabel(LVelloc));
  LInSelection->trigger();
  EXPECT_FALSE(LInSelection->isChecked());
  EXPECT_FALSE(LVelloc->Search()->InSelection()->Active());

  // Match case off again: every case of the whole word counts.
  LMatchCase->trigger();
  EXPECT_FALSE(LMatchCase->isChecked());
  // Whole words without case: Alpha, alpha and ALPHA count; alphabet does not. That makes 3.
  EXPECT_EQ(LVelloc->Search()->Items().size(), 3);
}

// The ToggleSearchBar option decides what a second Ctrl+F does. With False the bar stays open and
// focus moves to its text box. With True the bar closes and the button unchecks.
TEST(MainWindowSearchBar, TheSearchButtonTogglesTheBarOnlyWhenTheOptionSaysSo)
{
  struct TRow
  {
    const char* Name;
    const char* Settings;
    bool OpenAfterSecond;
  };
  const TRow LRows[] = {{"the bar stays and takes the focus", "ToggleSearchBar=False\r\n", true},
                        {"the bar closes", "ToggleSearchBar=True\r\n", false}};
  for (const TRow& LRow : LRows)
  {
    TSearchBarHome LHome(LRow.Settings);
    TMainForm LForm({"-mi"});
    ShowActive(LForm);
    TVelloc* LVelloc = LForm.ActiveEditor()->GetActiveEditor();
    LVelloc->setFocus();
    QAction* LButton = LForm.FindAction(QStringLiteral("ActionSearchSearchButton"));
    // The first Ctrl+F opens the bar and checks the button in both rows.
    QTest::keyClick(LVelloc, Qt::Key_F, Qt::ControlModifier);
    TsTabSheet* LPage = LForm.ActiveEditor()->GetActivePage();
    ASSERT_FALSE(LPage->Search().PanelSearch->isHidden()) << LRow.Name;
    EXPECT_TRUE(LButton->isChecked()) << LRow.Name;
    // Focus goes back to the editor because the open bar may hold it. This makes the second Ctrl+F
    // start from the same place as the first.
    LVelloc->setFocus();
    QTest::keyClick(LVelloc, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(!LPage->Search().PanelSearch->isHidden(), LRow.OpenAfterSecond) << LRow.Name;
    EXPECT_EQ(LButton->isChecked(), LRow.OpenAfterSecond) << LRow.Name;
    if (LRow.OpenAfterSecond)
    {
      EXPECT_TRUE(LPage->Search().ComboBoxSearchText->hasFocus()) << LRow.Name;
    }
  }
}

// Record and pause share one slot, and that slot shows up in three places: the status-bar button,
// the editor's macro popup, and the main menu's macro menu. All three must show the same action
// after each step.
TEST(MainWindowSearchBar, RecordPauseRecordStopShowPauseRecordPauseRecordOnTheButtonAndBothMenuItems)
{
  TSearchBarHome LHome("StatusBarShowMacro=True\r\n");
  TMainForm LForm({"-mi"});
  ShowActive(LForm);
  LForm.ActiveEditor()->GetActiveEditor()->setFocus();
  auto* LButton = LForm.findChild<QToolButton*>(QStringLiteral("SpeedButtonMacroRecordPause"));
  ASSERT_NE(LButton, nullptr);
  QMenu* LPopup = LForm.findChild<QMenu*>(QStringLiteral("PopupMenuEditorMacro"));
  QMenu* LMainMenu = LForm.findChild<QMenu*>(QStringLiteral("MenuItemMainMenuToolsMacro"));
  ASSERT_NE(LPopup, nullptr);
  ASSERT_NE(LMainMenu, nullptr);
  // The main menu's copy is made when it opens.
  Q_EMIT LMainMenu->aboutToShow();
  // Gathers the object name of the action each place currently shows, using "(none)" for a missing
  // one so a gap shows up in the failure text.
  auto LShown = [&]
  {
    auto LName = [](const QAction* AAction) { return AAction ? AAction->objectName() : QStringLiteral("(none)"); };
    return QStringList{LName(LButton->defaultAction()), LName(LForm.MacroRecordPauseItem(LPopup)),
                       LName(LForm.MacroRecordPauseItem(LMainMenu))};
  };
  const QStringList LRecord(3, QStringLiteral("ActionToolsMacroRecord"));
  const QStringList LPause(3, QStringLiteral("ActionToolsMacroPause"));
  EXPECT_EQ(LShown(), LRecord);
  // Record shows Pause, Pause shows Record again, Record shows Pause, and Stop returns to Record.
  // The two arrays must stay the same length.
  const char* const CSteps[] = {"ActionToolsMacroRecord", "ActionToolsMacroPause", "ActionToolsMacroRecord",
                                "ActionToolsMacroStop"};
  const QStringList* const CExpected[] = {&LPause, &LRecord, &LPause, &LRecord};
  for (size_t LStep = 0; LStep < std::size(CSteps); ++LStep)
  {
    ASSERT_TRUE(LForm.ExecuteAction(QString::fromLatin1(CSteps[LStep]))) << CSteps[LStep];
    EXPECT_EQ(LShown(), *CExpected[LStep]) << "after " << CSteps[LStep];
    // The item keeps its place in the menu.
    EXPECT_EQ(LPopup->actions().indexOf(LForm.MacroRecordPauseItem(LPopup)), 0);
  }
}

// Alt+letter picks a page of the menu-bar page control when the menu bar shows. When only the
// roll-out menu shows, it expands one panel. When neither shows, the current page stays as it was.
TEST(MainWindowSearchBar, AltLettersOpenTheMenuBarsPageOrTheRollOutPanel)
{
  struct TRow
  {
    const char* Name;
    const char* Settings;
    Qt::Key Key;
    const char* Page;
  };
  const TRow LRows[] = {
      {"menu bar, Alt+T", "", Qt::Key_T, "TabSheetTools"},
      {"menu bar, Alt+H", "", Qt::Key_H, "TabSheetHelp"},
      {"roll-out menu, Alt+F", "RollOutMenuVisible=True\r\nMenuBarVisible=False\r\n", Qt::Key_F, "RollOutPanelFile"},
      {"roll-out menu, Alt+V", "RollOutMenuVisible=True\r\nMenuBarVisible=False\r\n", Qt::Key_V, "RollOutPanelView"},
      {"neither", "MenuBarVisible=False\r\n", Qt::Key_E, ""},
  };
  for (const TRow& LRow : LRows)
  {
    TSearchBarHome LHome(LRow.Settings);
    TMainForm LForm({"-mi"});
    ShowActive(LForm);
    TVelloc* LVelloc = LForm.ActiveEditor()->GetActiveEditor();
    LVelloc->setFocus();
    auto* LMenuBar = LForm.findChild<TMyPageControl*>(QStringLiteral("PageControlMenuBar"));
    ASSERT_NE(LMenuBar, nullptr) << LRow.Name;
    // Keeps the page that was current before the key. The "neither" row needs it to prove nothing
    // moved.
    const QString LBefore = LMenuBar->currentWidget() ? LMenuBar->currentWidget()->objectName() : QString();
    // Another panel open first: the accordion closes it.
    const QList<TRollOutPanel*> LPanels = LForm.findChildren<TRollOutPanel*>();
    // The Edit panel is expanded first. A roll-out row then has to collapse it, which shows the
    // panels act as an accordion.
    for (TRollOutPanel* LPanel : LPanels)
      if (LPanel->objectName() == u"RollOutPanelEdit")
        LPanel->SetCollapsed(false);
    QTest::keyClick(LVelloc, LRow.Key, Qt::AltModifier);
    const QString LPage = QString::fromLatin1(LRow.Page);
    // The expected name picks the check. A "TabSheet" name checks the page control, an empty name
    // checks that the page did not change, and any other name checks the panels.
    if (LPage.startsWith(u"TabSheet"))
    {
      EXPECT_EQ(LMenuBar->currentWidget()->objectName(), LPage) << LRow.Name;
    }
    else if (LPage.isEmpty())
    {
      EXPECT_EQ(LMenuBar->currentWidget() ? LMenuBar->currentWidget()->objectName() : QString(), LBefore) << LRow.Name;
    }
    else
    {
      // Each panel must be collapsed exactly when its name differs from the expected one. That
      // includes the Edit panel opened above.
      for (TRollOutPanel* LPanel : LPanels)
        EXPECT_EQ(LPanel->Collapsed(), LPanel->objectName() != LPage)
            << LRow.Name << " " << LPanel->objectName().toStdString();
    }
  }
}

// Each edit action runs on a one-line selection. The case rows show upper, lower and title case.
// The trim rows show that left trim keeps trailing spaces, e.g. "  left  " becomes "left  ".
TEST(MainWindowSearchBar, TheOneLineToolCommandsRunTheirCommandWithTheirNumber)
{
  TSearchBarHome LHome("");
  TMainForm LForm({"-mi"});
  ShowActive(LForm);
  TVelloc* LVelloc = LForm.ActiveEditor()->GetActiveEditor();
  struct TRow
  {
    const char* Action;
    const char* Text;
    const char* After;
  };
  const TRow LRows[] = {{"ActionEditToggleCaseUpper", "mixed Case", "MIXED CASE"},
                        {"ActionEditToggleCaseLower", "Mixed CASE", "mixed case"},
                        {"ActionEditToggleCaseTitle", "mixed case", "Mixed Case"},
                        {"ActionEditTrimBoth", "  both  ", "both"},
                        {"ActionEditTrimLeft", "  left  ", "left  "},
                        {"ActionEditTrimRight", "  right  ", "  right"}};
  for (const TRow& LRow : LRows)
  {
    // Set the text, select all of it, and refresh so that actions which need a selection are
    // enabled before they run.
    LVelloc->SetText(QString::fromLatin1(LRow.Text));
    LVelloc->SelectAll();
    LForm.RefreshActionStates();
    ASSERT_TRUE(LForm.ExecuteAction(QString::fromLatin1(LRow.Action))) << LRow.Action;
    EXPECT_EQ(FirstLine(LVelloc), QString::fromLatin1(LRow.After)) << LRow.Action;
  }
  EXPECT_EQ(LForm.FindAction(QStringLiteral("ActionEditToggleCaseUpper"))->shortcut(),
            QKeySequence(Qt::CTRL | Qt::Key_U));
  // The numbered bookmark actions carry their number, and the N action's tag is 100.
  EXPECT_EQ(qobject_cast<TAction*>(LForm.FindAction(QStringLiteral("ActionToggleBookmarksN")))->Tag(), 100);

  // The numbered bookmarks act on their number.
  LVelloc->SetText(QStringLiteral("one\ntwo\nthree\n"));
  LVelloc->SetTextPosition(TVellocTextPosition{1, 2});
  LVelloc->setFocus();
  ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionToggleBookmarks3")));
  ASSERT_EQ(LVelloc->Bookmarks()->Count(), 1);
  LVelloc->SetTextPosition(TVellocTextPosition{1, 0});
  // Refreshing after the bookmark exists is what lets the go-to action run.
  LForm.RefreshActionStates();
  ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionGoToBookmarks3")));
  EXPECT_EQ(LVelloc->TextPosition().Line, 2);

  // The tool windows' openers are there to use.
  for (const char* LName : {"ActionToolsCharacterMap", "ActionToolsConvert", "ActionToolsASCIIArt",
                            "ActionToolsLanguageEditor", "ActionToolsRunCommandFile"})
  {
    // Each tool-window opener must exist, be enabled and have a visible label. The windows
    // themselves are not opened.
    QAction* LAction = LForm.FindAction(QString::fromLatin1(LName));
    ASSERT_NE(LAction, nullptr) << LName;
    EXPECT_TRUE(LAction->isEnabled()) << LName;
    EXPECT_FALSE(LAction->text().isEmpty()) << LName;
  }
}

// The remembered search texts through the probe: the dialog shows the
// history newest first and writes the column's section oldest first.
class MainWindowSearchItems : public ::testing::Test
{
protected:
  // Layout=1 goes into the probe's settings, and a.txt is the file each run opens and types into.
  void SetUp() override
  {
    ASSERT_TRUE(FHome.isValid());
    ASSERT_TRUE(QDir(FHome.path()).mkpath("config/probe"));
    Write("config/probe/probe.ini", "[Options]\r\nLayout=1\r\n");
    Write("a.txt", "some text\n");
  }
  void Write(const QString& AName, const QByteArray& AText) const
  {
    QFile LFile(FHome.filePath(AName));
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(AText);
  }
  QString UniFile() const { return FHome.filePath("config/probe/probeUni.ini"); }
  // Writes the FF FE byte-order mark, then the string's UTF-16 code units at two bytes each. For
  // example, "[S" becomes four bytes after the mark.
  void WriteUni(const QString& AText) const
  {
    QFile LFile(UniFile());
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write("\xFF\xFE");
    const QString LText = AText;
    LFile.write(reinterpret_cast<const char*>(LText.utf16()), LText.size() * 2);
  }
  // A missing file reads as an empty array, so a comparison with it fails instead of erroring.
  QByteArray ReadUni() const
  {
    QFile LFile(UniFile());
    return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
  }
  // The given arguments follow "main-window --arg -mi". Home and the working folder are both the
  // temporary folder, so relative names such as a.txt resolve there.
  TProbeRun Run(const QStringList& AArguments) const
  {
    TProbeOptions LOptions;
    LOptions.Home = FHome.path();
    LOptions.WorkingDirectory = FHome.path();
    LOptions.TimeoutMilliseconds = 60000;
    return RunProbeProgram(QStringList{"main-window", "--arg", "-mi"} + AArguments, LOptions);
  }
  QTemporaryDir FHome;
};

// The two --list values answer the two openings of the search-items dialog in order. column:2
// makes the second column active before typing, so the edits land in SearchItems2.
TEST_F(MainWindowSearchItems, TheListEditedInColumnTwoIsWrittenOldestFirstUnderItsOwnSection)
{
  WriteUni("[SearchItems]\r\n0=first column\r\n[SearchItems2]\r\n0=older\r\n1=newer\r\n");
  const QByteArray LBefore = ReadUni();
  const TProbeRun LRun = Run({"--list", "A|B|C", "--list", "A|B|C", "column:2", "open:a.txt", "type:x",
                              "action:ActionSearchTextItems", "action:ActionSearchTextItems", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData() << LRun.Out.constData();
  // The dialog showed the history newest first.
  EXPECT_TRUE(LRun.Lines().contains("ask list Search items\tnewer|older")) << LRun.Out.constData();

  const QByteArray LAfter = ReadUni();
  ASSERT_TRUE(LAfter.startsWith("\xFF\xFE")) << LAfter.toHex().constData();
  const QString LText =
      QString::fromUtf16(reinterpret_cast<const char16_t*>(LAfter.constData() + 2), (LAfter.size() - 2) / 2);
  // The edited list A|B|C is newest first, so it is written as 0=C, 1=B, 2=A. The old entries are
  // replaced; none are kept.
  EXPECT_TRUE(LText.contains("[SearchItems2]\r\n0=C\r\n1=B\r\n2=A\r\n")) << LText.toStdString();
  // The first column's section stays as it was written.
  EXPECT_TRUE(LText.contains("[SearchItems]\r\n0=first column\r\n")) << LText.toStdString();
  EXPECT_FALSE(LText.contains("older"));
  EXPECT_NE(LAfter, LBefore);

  // The column's search box took the edited list: the next edit shows it as it was left.
  EXPECT_TRUE(LRun.Lines().contains("ask list Search items\tA|B|C")) << LRun.Out.constData();
  // The state is printed as one JSON line. The loop keeps the last line that starts with "{".
  QJsonObject LState;
  for (const QString& LLine : LRun.Lines())
    if (LLine.startsWith(u'{'))
      LState = QJsonDocument::fromJson(LLine.toUtf8()).object();
  EXPECT_EQ(LState.value("activeColumn").toInt(), 2);
}

TEST_F(MainWindowSearchItems, WithoutTheSettingsFileNothingIsWritten)
{
  // With -noini there is no settings file. The dialog opens on an empty history, and nothing may
  // be created under any name ending in Uni.ini.
  const TProbeRun LRun =
      Run({"--arg", "-noini", "--list", "A|B|C", "open:a.txt", "type:x", "action:ActionSearchTextItems", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData() << LRun.Out.constData();
  EXPECT_TRUE(LRun.Lines().contains("ask list Search items\t")) << LRun.Out.constData();
  EXPECT_FALSE(QFileInfo::exists(UniFile()));
  EXPECT_TRUE(QDir(FHome.filePath("config/probe")).entryList({"*Uni.ini"}, QDir::Files).isEmpty());
}

// The real display: only this program's copies are kept, and the
// magnifier's action holds Esc while it shows.
TEST(MainWindowToolsUnderXvfb, TheHistoryKeepsOwnCopiesAndTheMagnifierTakesAndGivesBackEsc)
{
  // Runs like these are skipped under QEMU, as are runs without xvfb-run.
  if (RunsUnderQemu())
    GTEST_SKIP() << QemuSignalSkipReason;
  const TProgramOnXvfb LRun;
  if (!LRun.Available())
    GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
  // A is copied twice, then B, then C through xcopy. State is printed after the copies, after the
  // magnifier opens, and after Escape. The exit status is appended so a crash shows up in the
  // output.
  const char* const CScript = R"(
"$PROBE" main-window --own-platform --arg -mi copy:A copy:B copy:A xcopy:C state action:ActionToolsMagnifier state \
  key:Escape state > "$DIR/out" 2> "$DIR/err"
echo "exit=$?" >> "$DIR/out"
)";
  ASSERT_TRUE(LRun.Run(CScript, {{"PROBE", ProbePath()}}));
  QFile LOut(LRun.File("out"));
  ASSERT_TRUE(LOut.open(QIODevice::ReadOnly));
  const QByteArray LText = LOut.readAll();
  QFile LErrors(LRun.File("err"));
  LErrors.open(QIODevice::ReadOnly);
  const QByteArray LErrorText = LErrors.readAll();
  QList<QJsonObject> LStates;
  // Each line starting with "{" is one state, and the script prints three of them.
  for (const QByteArray& LLine : LText.split('\n'))
    if (LLine.startsWith('{'))
      LStates.append(QJsonDocument::fromJson(LLine).object());
  ASSERT_EQ(LStates.size(), 3) << LText.constData() << LErrorText.constData();
  EXPECT_TRUE(LText.contains("exit=0")) << LText.constData() << LErrorText.constData();
  // The history holds A once, despite two copies, and leaves C out. Escape does not change it.
  EXPECT_EQ(LStates[0].value("clipboardHistory").toArray(), (QJsonArray{"B", "A"}));
  EXPECT_EQ(LStates[2].value("clipboardHistory").toArray(), (QJsonArray{"B", "A"}));
  const QJsonObject LShown = LStates[1].value("magnifier").toObject();
  EXPECT_TRUE(LShown.value("visible").toBool()) << LErrorText.constData();
  // While the magnifier shows, its action holds Esc. After Escape hides it, the shortcut is empty
  // again.
  EXPECT_EQ(LShown.value("shortcut").toString(), "Esc");
  const QJsonObject LHidden = LStates[2].value("magnifier").toObject();
  EXPECT_FALSE(LHidden.value("visible").toBool());
  EXPECT_EQ(LHidden.value("shortcut").toString(), "");
}

} // namespace MainWindowSearchBarTest
