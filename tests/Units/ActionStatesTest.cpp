// The refresh of the main window's action states: the rules by scenario,
// the caption and the title row's file name, the clipboard flag, and a
// refresh that changes nothing when nothing changed.

#include "../RaRuraru/FoundationTestSupport.h"
#include "MyControl.ComboBox.h"
#include "MyControl.PageControl.h"
#include "PDFium.Control.h"
#include "PDFium.Writer.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.ActionStates.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Types.h"
#include "Velloc.Selection.h"
#include "Velloc.h"

#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace
{

using enum TEditorCommand;

// A window over an empty settings folder whose every command can act, so
// that the rules alone decide; the operations go again with the home.
class TStatesHome
{
public:
  // Snapshots AppParams in the initializer list before the body resets it. For every command that
  // has no operation yet and whose refresh kind is not crNothing, it then installs an operation
  // that does nothing. That way the refresh rules alone decide each action's state, and no command
  // is disabled just because nothing registered it in the test binary.
  TStatesHome() : FSavedParams(AppParams)
  {
    // Defaults first, then the same "-noini" reading the form gets, so each home starts from the
    // same parameters whatever an earlier test left in the global.
    AppParams = TAppParams();
    ReadAppParams({"-noini"});
    // The cast below assumes every index from 0 to KEditorCommandCount - 1 is a valid
    // TEditorCommand.
    for (int32_t LIndex = 0; LIndex < KEditorCommandCount; ++LIndex)
    {
      const auto LCommand = static_cast<TEditorCommand>(LIndex);
      // A command that already has an operation keeps it untouched, and a command whose refresh is
      // crNothing gets nothing, so only the gaps are filled.
      if (!IsCommandAvailable(LCommand) && CommandRefresh(LCommand) != TCommandRefresh::crNothing)
      {
        // The operation ignores the form and the argument: triggering these commands changes
        // nothing, and only their availability matters here.
        SetCommandOperation(LCommand, [](TMainForm&, const TCommandArg&) {});
        // Recorded so the destructor clears exactly these commands and never the operations that
        // were there before the home.
        FRegistered.push_back(LCommand);
      }
    }
  }
  // Undoes the constructor in reverse: the operations it added go first, then AppParams gets its
  // snapshot back. FHome is destroyed after this body, since members die in reverse declaration
  // order.
  ~TStatesHome()
  {
    // An empty operation makes the command unavailable again, as it was before the home.
    for (TEditorCommand LCommand : FRegistered)
      SetCommandOperation(LCommand, {});
    AppParams = FSavedParams;
  }
  // Writes AText to AName inside FHome's folder and returns the full path. WriteOnly on a QFile
  // truncates, so writing the same name twice keeps only the second text.
  QString File(const QString& AName, const QByteArray& AText) const
  {
    QFile LFile(FHome.Path() + "/" + AName);
    LFile.open(QIODevice::WriteOnly);
    LFile.write(AText);
    // fileName() returns the path as it was built, "<home>/a.txt" for instance, which is the form
    // the caption checks compare against.
    return LFile.fileName();
  }
  QString Path() const { return FHome.Path(); }

private:
  // Declared first so it is constructed first and destroyed last, after the destructor body has
  // run.
  TTempHome FHome;
  // Filled from AppParams before the constructor body resets it.
  TAppParams FSavedParams;
  // The commands this home gave an operation, in index order.
  std::vector<TEditorCommand> FRegistered;
};

// Actions other parts of the window create, standing in for them.
void AddOtherActions(TMainForm& AForm)
{
  // Each name is an action some expectation reads. FindAction must find it, or the scenario's
  // ASSERT stops the test.
  for (const char* LName :
       {"ActionViewNextPage", "ActionViewPreviousPage", "ActionViewFullScreen", "ActionViewXMLTree",
        "ActionEditFormatJSON", "ActionEditFormatXML", "ActionViewDirectoryVisibility", "ActionFileClose"})
  {
    // Parented to the form, so the actions are deleted along with it.
    auto* LAction = new QAction(&AForm);
    LAction->setObjectName(LName);
    // Checkable, because otherwise isChecked would stay false and a 'c' expectation such as
    // ActionViewFullScreen's could never pass.
    LAction->setCheckable(true);
    // Added with an empty category, the same as the table's rows that have no category.
    AForm.ActionList.Add(LAction, QString());
  }
}

// One expected property of one action after a refresh.
struct TExpect
{
  // The action's object name, looked up with FindAction.
  const char* Action;
  // 'e'nabled, 'c'hecked or 'v'isible.
  char Property;
  // The value the property must have after the scenario's refresh.
  bool Value;
};

// Maps the expectation letter to the matching QAction getter.
bool Property(const QAction* AAction, char AProperty)
{
  switch (AProperty)
  {
  case 'e': return AAction->isEnabled();
  case 'c': return AAction->isChecked();
  // Any letter other than 'e' or 'c' reads visibility, so an unknown letter is checked as 'v'.
  default: return AAction->isVisible();
  }
}

// The text editor of the active tab. It is read without a null check, so the form must have an
// active editor when this is called.
TVelloc* ActiveText(TMainForm& AForm)
{
  return AForm.ActiveEditor()->GetActiveEditor();
}

} // namespace

// Each scenario gets a fresh home and form. It runs its setup, refreshes once, then checks its
// listed action properties, the key state text, whether the file name is shown, and that the
// directory panel is hidden.
TEST(ActionStates, ScenariosGiveTheStatesTheRulesSay)
{
  // One named situation of the window and what a refresh must make of it.
  struct TScenario
  {
    const char* Name;
    // Takes the home too, so a setup can write the files it opens.
    std::function<void(TMainForm&, const TStatesHome&)> Setup;
    std::vector<TExpect> Expected;
    // The expected KeyStateText: empty with no document, "Read only" for a read-only text, and
    // "Insert" otherwise.
    QString KeyState;
    // Whether the file name item must be visible after the refresh.
    bool FilenameVisible;
  };
  // The rows list only the properties each situation decides. Anything unlisted is not checked in
  // that scenario.
  const TScenario LScenarios[] = {
      {"no document",
       [](TMainForm& F, const TStatesHome&) { F.ActiveEditor()->Close(-1); },
       {{"ActionFileClose", 'e', false},
        {"ActionFileCloseAll", 'e', false},
        {"ActionFileSave", 'e', false},
        {"ActionFileSaveAs", 'e', false},
        {"ActionFilePrint", 'e', false},
        {"ActionViewNextPage", 'e', false},
        {"ActionEditSelectAll", 'e', false},
        {"ActionEditUndo", 'e', false},
        {"ActionEditDeleteLine", 'e', false},
        {"ActionSearchGoToLine", 'e', false},
        {"ActionFileReload", 'e', false}},
       "",
       false},
      {"one document",
       [](TMainForm&, const TStatesHome&) {},
       {{"ActionViewNextPage", 'e', false},
        {"ActionViewPreviousPage", 'e', false},
        {"ActionFileClose", 'e', true},
        {"ActionFileCloseActive", 'e', true},
        {"ActionEditSelectAll", 'e', true},
        {"ActionEditDeleteLine", 'e', true},
        {"ActionEditCut", 'e', false},
        {"ActionEditCopy", 'e', false},
        {"ActionEditToggleCase", 'e', false},
        {"ActionEditIndentIncrease", 'e', false},
        {"ActionFileSave", 'e', false},
        {"ActionFileSaveAll", 'e', false},
        {"ActionFileReload", 'v', true},
        {"ActionFileRenameTab", 'v', true},
        {"ActionViewXMLTree", 'v', false},
        {"ActionViewFullScreen", 'c', false}},
       "Insert",
       true},
      {"two documents",
       [](TMainForm& F, const TStatesHome& H)
       {
         // A file in the first tab: an untouched untitled tab is taken over.
         F.ActiveEditor()->Open(H.File("a.txt", "a\n"), true);
         // The file sits in the first tab, so this makes a second tab. Two tabs are what enable
         // next and previous page.
         F.ActiveEditor()->New();
       },
       {{"ActionViewNextPage", 'e', true}, {"ActionViewPreviousPage", 'e', true}, {"ActionFileClose", 'e', true}},
       "Insert",
       true},
      {"read-only with a selection",
       [](TMainForm& F, const TStatesHome&)
       {
         // The text and the selection are made before the editor turns read-only. The copy actions
         // then have a selection to act on, while every action that writes is expected to be off.
         ActiveText(F)->SetText("one\ntwo");
         ActiveText(F)->SelectAll();
         ActiveText(F)->SetReadOnly(true);
       },
       {{"ActionEditCopy", 'e', true},
        {"ActionEditCopyWithLineNumbers", 'e', true},
        {"ActionEditCut", 'e', false},
        {"ActionEditPaste", 'e', false},
        {"ActionEditDeleteLine", 'e', false},
        {"ActionEditEncodeURL", 'e', false},
        {"ActionEditSortAsc", 'e', false},
        {"ActionEditInsertTag", 'e', false},
        {"ActionSearchReplace", 'e', false},
        {"ActionToolsMacroRecord", 'e', false},
        {"ActionEditMoveLineDown", 'e', false},
        {"ActionEditToggleCase", 'e', true},
        {"ActionEditSelectAll", 'e', true}},
       "Read only",
       true},
      {"selection in normal mode",
       [](TMainForm& F, const TStatesHome&)
       {
         // Both lines are selected in normal mode, so the line and case actions act on the
         // selection. The move-selection actions stay off because they need column mode.
         ActiveText(F)->SetText("one\ntwo");
         ActiveText(F)->SelectAll();
       },
       {{"ActionEditToggleCase", 'e', true},
        {"ActionEditToggleCaseKeywordsTitle", 'e', true},
        {"ActionEditIndentIncrease", 'e', true},
        {"ActionEditIndentDecrease", 'e', true},
        {"ActionEditCut", 'e', true},
        {"ActionEditCopy", 'e', true},
        {"ActionEditMoveLineDown", 'e', true},
        {"ActionEditMoveSelectionDown", 'e', false},
        {"ActionEditMoveSelectionUp", 'e', false},
        {"ActionEditMoveSelectionLeft", 'e', false},
        {"ActionEditMoveSelectionRight", 'e', false}},
       "Insert",
       true},
      {"selection in column mode",
       [](TMainForm& F, const TStatesHome&)
       {
         // The same selection switched to column mode, which is what the four move-selection
         // actions are expected to require.
         ActiveText(F)->SetText("one\ntwo");
         ActiveText(F)->SelectAll();
         ActiveText(F)->Selection()->SetActiveMode(TVellocSelectionMode::smColumn);
       },
       {{"ActionEditMoveSelectionDown", 'e', true},
        {"ActionEditMoveSelectionUp", 'e', true},
        {"ActionEditMoveSelectionLeft", 'e', true},
        {"ActionEditMoveSelectionRight", 'e', true}},
       "Insert",
       true},
      {"editable XML",
       [](TMainForm& F, const TStatesHome& H) { F.ActiveEditor()->Open(H.File("a.xml", "<a>\n</a>\n"), true); },
       {{"ActionViewXMLTree", 'v', true},
        {"ActionEditValidateXML", 'v', true},
        {"ActionEditFormatXML", 'v', true},
        {"ActionEditFormatJSON", 'v', false}},
       "Insert",
       true},
      {"editable JSON",
       [](TMainForm& F, const TStatesHome& H) { F.ActiveEditor()->Open(H.File("a.json", "{\"a\": 1}\n"), true); },
       {{"ActionViewXMLTree", 'v', false},
        {"ActionEditValidateXML", 'v', false},
        {"ActionEditFormatXML", 'v', false},
        {"ActionEditFormatJSON", 'v', true}},
       "Insert",
       true},
      {"automatic reload",
       [](TMainForm& F, const TStatesHome&) { F.FindAction("ActionFileReloadAutomatically")->setChecked(true); },
       {{"ActionFileReload", 'v', false}, {"ActionFileReloadAutomatically", 'e', true}},
       "Insert",
       true},
      {"maximized",
       [](TMainForm& F, const TStatesHome&) { F.setWindowState(F.windowState() | Qt::WindowMaximized); },
       {{"ActionViewFullScreen", 'c', true}},
       "Insert",
       true},
      {"DirAutoHide without a directory tab",
       [](TMainForm& F, const TStatesHome&)
       {
         // Auto-hide is on and the panel is forced visible while it has no directory tab. The
         // refresh must hide it, as the check after the loop requires.
         OptionsContainer().SetDirAutoHide(true);
         F.PageControlDirectory()->show();
       },
       {{"ActionViewDirectoryVisibility", 'e', false}},
       "Insert",
       true},
  };
  // Each pass builds and tears down its own home and form, so no scenario's state reaches the
  // next.
  for (const TScenario& LScenario : LScenarios)
  {
    // Failures then carry the scenario's name.
    SCOPED_TRACE(LScenario.Name);
    // Declared before the form, so the form is destroyed first and the home then restores
    // AppParams and clears its operations.
    TStatesHome LHome;
    TMainForm LForm({"-noini"});
    // The extra actions must exist before the refresh, so the rules that read them see them.
    AddOtherActions(LForm);
    LForm.show();
    // The setup runs after show() and before the one refresh the expectations describe.
    LScenario.Setup(LForm, LHome);
    LForm.RefreshActionStates();
    for (const TExpect& LExpect : LScenario.Expected)
    {
      const QAction* LAction = LForm.FindAction(LExpect.Action);
      // An ASSERT here returns from the whole test function, so a missing action also skips every
      // later scenario.
      ASSERT_NE(LAction, nullptr) << LExpect.Action;
      // The message names the action and the property letter, for example "ActionFileSave e".
      EXPECT_EQ(Property(LAction, LExpect.Property), LExpect.Value) << LExpect.Action << " " << LExpect.Property;
    }
    EXPECT_EQ(LForm.ActionStates().KeyStateText, LScenario.KeyState);
    EXPECT_EQ(LForm.ActionStates().Filename.Visible, LScenario.FilenameVisible);
    // None of these scenarios gives the directory panel a tab, so after every refresh the panel
    // must be hidden, including in the one that showed it explicitly.
    EXPECT_TRUE(LForm.PageControlDirectory()->isHidden());
  }
}

// A three-page PDF is opened in its view. The zoom, page and find actions are then checked at each
// end of their ranges.
TEST(ActionStates, ThePDFActionsFollowTheViewsPageZoomAndMatches)
{
  TStatesHome LHome;
  TMainForm LForm({"-noini"});
  AddOtherActions(LForm);
  LForm.show();
  const QString LPdf = LHome.Path() + QStringLiteral("/three.pdf");
  // Three equal pages whose texts are "one word", "two words" and "three". The word "word"
  // therefore occurs on pages 1 and 2 only, which is where the match count of 2 below comes from.
  ASSERT_TRUE(WritePdfFile(LPdf, {{QSizeF(595, 842), QStringLiteral("one word")},
                                  {QSizeF(595, 842), QStringLiteral("two words")},
                                  {QSizeF(595, 842), QStringLiteral("three")}}));
  TEditor* LEditor = LForm.ActiveEditor();
  // Set before Open. The page must end up with a PDFium control, as the next assertion requires.
  LEditor->PDFiumDLLFound = true;
  LEditor->Open(LPdf, true);
  // The page the PDF was opened in. Its PDF view holds the zoom box and the control that the rules
  // read.
  TsTabSheet* LPage = LEditor->GetActivePage();
  ASSERT_NE(LPage->PDFView().PDFiumControl, nullptr);
  // Refreshes before every read, so each check sees the state after the last step instead of a
  // stale one.
  const auto LEnabled = [&LForm](const char* AName)
  {
    LForm.RefreshActionStates();
    return LForm.FindAction(QString::fromLatin1(AName))->isEnabled();
  };
  // At 400 % zoom in can go no further, out can; on page 1 only forward.
  LPage->PDFView().PDFComboBoxZoom->setCurrentIndex(10);
  EXPECT_FALSE(LEnabled("ActionPDFZoomIn"));
  EXPECT_TRUE(LEnabled("ActionPDFZoomOut"));
  EXPECT_TRUE(LEnabled("ActionPDFNextPage"));
  EXPECT_FALSE(LEnabled("ActionPDFPreviousPage"));
  // From index 3 the expectations below have zoom out disabled while zoom in is enabled.
  LPage->PDFView().PDFComboBoxZoom->setCurrentIndex(3);
  // Two steps forward from page 1 reach page 3, the last of three. So next page goes off and
  // previous page comes on.
  LEditor->PDFNextPage();
  LEditor->PDFNextPage();
  EXPECT_TRUE(LEnabled("ActionPDFZoomIn"));
  EXPECT_FALSE(LEnabled("ActionPDFZoomOut"));
  EXPECT_FALSE(LEnabled("ActionPDFNextPage"));
  EXPECT_TRUE(LEnabled("ActionPDFPreviousPage"));
  // The match steps, for the PDF's and the search bar's find actions alike.
  ASSERT_EQ(LPage->PDFView().PDFiumControl->SearchAll(QStringLiteral("word"), true, false, false), 2);
  EXPECT_TRUE(LEnabled("ActionPDFFindNext"));
  EXPECT_TRUE(LEnabled("ActionSearchFindNext"));
  EXPECT_FALSE(LEnabled("ActionPDFFindPrevious"));
  // One step lands on the second and last match. Next turns off and both previous actions turn on.
  LEditor->PDFFindNext();
  EXPECT_FALSE(LEnabled("ActionPDFFindNext"));
  EXPECT_TRUE(LEnabled("ActionPDFFindPrevious"));
  EXPECT_TRUE(LEnabled("ActionSearchFindPrevious"));
}

// An action whose command cannot act is disabled even where its rule would enable it, and the same
// holds for a part's routine with no handler. It also checks that the state JSON reports the
// results.
TEST(ActionStates, AnActionThatCannotActIsDisabledWhateverItsRule)
{
  TStatesHome LHome;
  TMainForm LForm({"-noini"});
  // No extra actions are added here. Every action read is one of the form's own.
  LForm.show();
  LForm.RefreshActionStates();
  QAction* LDeleteLine = LForm.FindAction("ActionEditDeleteLine");
  // The untitled tab's text is editable and the home gave the command an operation, so this is the
  // baseline the next steps move away from.
  ASSERT_TRUE(LDeleteLine->isEnabled());
  // No operation for the command: disabled although the text is editable.
  const TCommandOperation LOld = SetCommandOperation(ecDeleteLine, {});
  LForm.RefreshActionStates();
  EXPECT_FALSE(LDeleteLine->isEnabled());
  // A row no rule names follows its command alone.
  QAction* LCharForward = LForm.FindAction("ActionEditDeleteCharForward");
  EXPECT_TRUE(LCharForward->isEnabled());
  // Same check for a command with no rule of its own: emptying its operation is enough to disable
  // it.
  const TCommandOperation LOldForward = SetCommandOperation(ecDeleteCharForward, {});
  LForm.RefreshActionStates();
  EXPECT_FALSE(LCharForward->isEnabled());
  // Both operations go back before the check, so DeleteLine is enabled again once the refresh
  // runs.
  SetCommandOperation(ecDeleteLine, LOld);
  SetCommandOperation(ecDeleteCharForward, LOldForward);
  LForm.RefreshActionStates();
  EXPECT_TRUE(LDeleteLine->isEnabled());
  // A routine of a part: disabled while that part has set none.
  QAction* LSearch = LForm.FindAction("ActionSearchTextItems");
  // SetHandler returns true when an action of that name exists. An empty handler leaves the action
  // with nothing to run.
  ASSERT_TRUE(LForm.ActionList.SetHandler("ActionSearchTextItems", {}));
  LForm.RefreshActionStates();
  EXPECT_FALSE(LSearch->isEnabled());
  int LRuns = 0;
  // The handler counts its runs. trigger() calls it synchronously, so the count is 1 right after.
  ASSERT_TRUE(LForm.ActionList.SetHandler("ActionSearchTextItems", [&LRuns](QObject*) { ++LRuns; }));
  LForm.RefreshActionStates();
  ASSERT_TRUE(LSearch->isEnabled());
  LSearch->trigger();
  EXPECT_EQ(LRuns, 1);
  // The state JSON keeps one object per action under "actions". Its values are the ones from the
  // last refresh.
  const QJsonObject LActions = QJsonDocument::fromJson(LForm.TestStateJson()).object().value("actions").toObject();
  EXPECT_TRUE(LActions.value("ActionSearchTextItems").toObject().value("enabled").toBool());
  // Cut is off because the untitled tab has no selection.
  EXPECT_FALSE(LActions.value("ActionEditCut").toObject().value("enabled").toBool());
  EXPECT_TRUE(LActions.value("ActionFileReload").toObject().value("visible").toBool());
}

// The window caption and the file name item are checked as the active document changes, then under
// the skin and title bar options. The file name item's change counter must move once per new
// document and not on repeated refreshes.
TEST(ActionStates, TheCaptionNamesTheDocumentAndTheFileNameItemChangesOnlyWithIt)
{
  TStatesHome LHome;
  // Both files are written before the form exists. The form only opens them.
  const QString LA = LHome.File("a.txt", "a\n");
  const QString LB = LHome.File("b.txt", "b\n");
  TMainForm LForm({"-noini"});
  LForm.show();
  LForm.ActiveEditor()->Open(LA, true);
  LForm.RefreshActionStates();
  // The caption is the application name, " - ", then the full path the home built.
  EXPECT_EQ(LForm.windowTitle(), "Scrivora - " + LHome.Path() + "/a.txt");
  EXPECT_EQ(LForm.ActionStates().Filename.Caption, LHome.Path() + "/a.txt");
  // The baseline for FilenameChanges, taken after the first document's refresh.
  const int32_t LChanges = LForm.ActionStates().FilenameChanges;
  // Five refreshes with the same document leave the counter where it was.
  for (int LRun = 0; LRun < 5; ++LRun)
    LForm.RefreshActionStates();
  EXPECT_EQ(LForm.ActionStates().FilenameChanges, LChanges);
  // Two refreshes after switching to b.txt raise the counter by exactly one: the second refresh
  // finds nothing new to change.
  LForm.ActiveEditor()->Open(LB, true);
  LForm.RefreshActionStates();
  LForm.RefreshActionStates();
  EXPECT_EQ(LForm.ActionStates().FilenameChanges, LChanges + 1);
  EXPECT_EQ(LForm.windowTitle(), "Scrivora - " + LHome.Path() + "/b.txt");

  // With the skin the title row's item has the short form; the window
  // manager's title still names the document.
  const bool LSkin = AppParams.SkinActive;
  // The guard puts the original flag back even if an expectation fails before the explicit reset.
  AppParams.SkinActive = true;
  const auto LRestore = qScopeGuard([LSkin] { AppParams.SkinActive = LSkin; });
  LForm.RefreshActionStates();
  // The short form is the application name followed by two spaces and a dash, with no path.
  EXPECT_EQ(LForm.ActionStates().ApplicationName.Caption, "Scrivora  -");
  EXPECT_EQ(LForm.windowTitle(), "Scrivora - " + LHome.Path() + "/b.txt");
  // Reset by hand so the option checks below run without the skin. The guard still restores the
  // saved value at the end.
  AppParams.SkinActive = false;

  // Without the application name only the document; without the file name
  // only the application.
  OptionsContainer().SetTitleBarApplicationNameVisible(false);
  LForm.RefreshActionStates();
  // With the name hidden, the caption is the path alone, with no separator.
  EXPECT_EQ(LForm.windowTitle(), LHome.Path() + "/b.txt");
  OptionsContainer().SetTitleBarApplicationNameVisible(true);
  OptionsContainer().SetTitlebarFilenameVisible(false);
  LForm.RefreshActionStates();
  // With the file name hidden, only the application name is left.
  EXPECT_EQ(LForm.windowTitle(), "Scrivora");
  OptionsContainer().SetTitlebarFilenameVisible(true);
}

// Paste follows the clipboard's text, but the refresh reads a kept flag instead of asking the
// clipboard each time.
TEST(ActionStates, PasteFollowsTheClipboardWithoutAskingItOnARefresh)
{
  TStatesHome LHome;
  TMainForm LForm({"-noini"});
  LForm.show();
  QClipboard* LClipboard = QGuiApplication::clipboard();
  // Cleared first, so Paste starts from a known disabled state.
  LClipboard->clear();
  LForm.RefreshActionStates();
  QAction* LPaste = LForm.FindAction("ActionEditPaste");
  EXPECT_FALSE(LPaste->isEnabled());
  LClipboard->setText("text");
  // ClipboardTextQueries counts the reads of the clipboard's text. The baseline is taken after
  // setText, so any read the change itself causes is not counted.
  const int32_t LQueries = ClipboardTextQueries();
  // A thousand refreshes with no change in the query count, yet Paste ends up enabled. The flag
  // must therefore have been updated from the clipboard's change, not asked for by the refresh.
  for (int LRun = 0; LRun < 1000; ++LRun)
    LForm.RefreshActionStates();
  EXPECT_EQ(ClipboardTextQueries(), LQueries);
  EXPECT_TRUE(LPaste->isEnabled());
  // Clearing turns Paste off again at the next refresh.
  LClipboard->clear();
  LForm.RefreshActionStates();
  EXPECT_FALSE(LPaste->isEnabled());
}

namespace
{

// Counts the paints, title changes and action changes it sees.
class TEventCounter : public QObject
{
public:
  // Paint and update request events.
  int Paints = 0;
  // WindowTitleChange events.
  int TitleChanges = 0;
  // ActionChanged events. Qt sends one when an action's text, enabled state, checked state,
  // visibility or similar property changes.
  int ActionChanges = 0;

protected:
  // Installed on the application, so it sees events for every object. It only counts, and
  // returning false lets each event reach its target as usual.
  bool eventFilter(QObject*, QEvent* AEvent) override
  {
    switch (AEvent->type())
    {
    case QEvent::Paint:
    // UpdateRequest is counted with Paint, because a repaint that is scheduled but not yet painted
    // shows up as an UpdateRequest.
    case QEvent::UpdateRequest: ++Paints; break;
    case QEvent::WindowTitleChange: ++TitleChanges; break;
    case QEvent::ActionChanged: ++ActionChanges; break;
    default: break;
    }
    return false;
  }
};

} // namespace

// Once the window has settled, a thousand refreshes must create no objects or windows, and cause
// no paints, title changes or action changes. The state JSON must stay the same apart from its
// refresh counter.
TEST(ActionStates, ARefreshWithNothingChangedChangesNothing)
{
  // A steady caret: a blink during a slow run (an emulator) is a paint the
  // refreshes did not cause.
  const int LFlashTime = QGuiApplication::styleHints()->cursorFlashTime();
  QGuiApplication::styleHints()->setCursorFlashTime(0);
  // Puts the user's flash time back even if an expectation fails.
  const auto LFlash = qScopeGuard([LFlashTime] { QGuiApplication::styleHints()->setCursorFlashTime(LFlashTime); });
  TStatesHome LHome;
  TMainForm LForm({"-noini"});
  // A file in the first tab and an untitled second tab, so the refreshes have two documents and
  // several rules to evaluate.
  LForm.ActiveEditor()->Open(LHome.File("a.xml", "<a/>\n"), true);
  LForm.ActiveEditor()->New();
  LForm.show();
  // Waiting for exposure lets the first show's paints happen before any counting starts.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
  LForm.RefreshActionStates();
  // The status bar follows the caret a turn of the event loop later, and
  // its repaint one turn after that.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  // Baselines taken before counting. Refreshes that created widgets or helper objects would change
  // these numbers.
  const int LWindows = int(QApplication::topLevelWidgets().size());
  const int LChildren = int(LForm.findChildren<QObject*>().size());
  TEventCounter LCounter;
  // Installed only after the window has settled, so it counts nothing but what the refreshes
  // cause.
  qApp->installEventFilter(&LCounter);
  // The guard is declared after the counter, so it is destroyed first and the filter is removed
  // before the counter object goes.
  const auto LRemove = qScopeGuard([&] { qApp->removeEventFilter(&LCounter); });
  // The snapshot is taken before the thousand refreshes, and the comparison is made after them.
  const QByteArray LBefore = LForm.TestStateJson();
  for (int LRun = 0; LRun < 1000; ++LRun)
    LForm.RefreshActionStates();
  EXPECT_EQ(int(LForm.findChildren<QObject*>().size()), LChildren);
  // Delivers whatever the refreshes posted, such as update requests or title changes, so the
  // counters can see them.
  QCoreApplication::processEvents();
  EXPECT_EQ(LCounter.Paints, 0);
  EXPECT_EQ(LCounter.TitleChanges, 0);
  EXPECT_EQ(LCounter.ActionChanges, 0);
  EXPECT_EQ(int(QApplication::topLevelWidgets().size()), LWindows);

  // The refresh counter may move; nothing else may.
  const auto LWithoutCount = [](const QByteArray& AJson)
  {
    QJsonObject LObject = QJsonDocument::fromJson(AJson).object();
    LObject.remove(QStringLiteral("refreshes"));
    return LObject;
  };
  EXPECT_EQ(LWithoutCount(LForm.TestStateJson()), LWithoutCount(LBefore));
}

// Runs the built program offscreen with a state file and one document. It waits for the file to
// appear, then checks the caption and the actions it names.
TEST(ActionStates, TheProgramsStateHookNamesEveryActionAfterTheFirstShow)
{
  // The program is expected at "../scrivora" next to the directory of ProbePath(). cleanPath folds
  // the ".." into the path.
  const QString LProgram = QDir::cleanPath(QFileInfo(ProbePath()).absolutePath() + "/../scrivora");
  ASSERT_TRUE(QFileInfo::exists(LProgram)) << LProgram.toStdString();
  // Removed with its contents when the test ends.
  QTemporaryDir LDir;
  const QString LState = LDir.path() + "/state.json";
  const QString LFile = LDir.path() + "/doc.txt";
  {
    QFile LOut(LFile);
    ASSERT_TRUE(LOut.open(QIODevice::WriteOnly));
    LOut.write("one\ntwo\n");
  }
  QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
  // Configuration, data and runtime folders all point into the temporary directory, so the run
  // reads no user settings. The offscreen platform needs no display.
  LEnvironment.insert("XDG_CONFIG_HOME", LDir.path() + "/config");
  LEnvironment.insert("XDG_DATA_HOME", LDir.path() + "/data");
  LEnvironment.insert("XDG_RUNTIME_DIR", LDir.path());
  LEnvironment.insert("QT_QPA_PLATFORM", "offscreen");
  // Names the file the test waits for and then reads as the program's state.
  LEnvironment.insert("SCRIVORA_TEST_STATE", LState);
  QProcess LProcess;
  LProcess.setProcessEnvironment(LEnvironment);
  LProcess.start(LProgram, {"-noini", "-mi", LFile});
  // Stops waiting when the file exists or the process has ended, with a limit of 15000. If the
  // process ends first, the assertion below fails and shows its standard error.
  const bool LWritten =
      SpinUntil([&] { return QFileInfo::exists(LState) || LProcess.state() == QProcess::NotRunning; }, 15000);
  // Killed in either case, then awaited, so the process is gone and its standard error can be
  // read.
  LProcess.kill();
  LProcess.waitForFinished(10000);
  ASSERT_TRUE(LWritten && QFileInfo::exists(LState)) << LProcess.readAllStandardError().constData();
  QFile LIn(LState);
  ASSERT_TRUE(LIn.open(QIODevice::ReadOnly));
  const QJsonObject LObject = QJsonDocument::fromJson(LIn.readAll()).object();
  // The caption is the application name, " - ", then the document's path as passed on the command
  // line.
  EXPECT_EQ(LObject.value("caption").toString(), "Scrivora - " + LFile);
  const QJsonObject LActions = LObject.value("actions").toObject();
  const QJsonObject LSaveAll = LActions.value("ActionFileSaveAll").toObject();
  EXPECT_EQ(LSaveAll.value("category").toString(), "File");
  EXPECT_EQ(LSaveAll.value("caption").toString(), "Save all");
  EXPECT_EQ(LSaveAll.value("shortcut").toString(), "Ctrl+Shift+S");
  // The document was just opened and has no changes, so Save all is off.
  EXPECT_FALSE(LSaveAll.value("enabled").toBool());
  EXPECT_TRUE(LActions.value("ActionFileCloseActive").toObject().value("enabled").toBool());
  EXPECT_TRUE(LActions.value("ActionFileReload").toObject().value("visible").toBool());
  // A lower bound, so adding actions does not break the check.
  EXPECT_GE(LActions.size(), 249);
}

// Rules that read other actions, the close holder and the directory panel, are checked together
// with a modified document.
TEST(ActionStates, RulesThatReadAnotherActionHoldBeforeThatActionExists)
{
  TStatesHome LHome;
  TMainForm LForm({"-noini"});
  LForm.show();
  // The View actions exist from the start now: the rules hold with them too.
  ASSERT_NE(LForm.FindAction("ActionViewDirectoryVisibility"), nullptr);
  // The close holder comes with the bars: the rule for closing the modified
  // tabs reads its state.
  ASSERT_NE(LForm.FindAction("ActionFileClose"), nullptr);
  // A directory tab keeps the panel although auto-hide is on.
  auto* LTab = new TMyTabSheet();
  LTab->SetPageControl(LForm.PageControlDirectory());
  // Auto-hide is on and the panel is shown while a directory tab exists, which is the case that
  // must keep the panel visible.
  OptionsContainer().SetDirAutoHide(true);
  LForm.PageControlDirectory()->show();
  TVelloc* LText = ActiveText(LForm);
  // The text is marked modified and the editor's modified list is updated. Close modified, Save,
  // Save all and the "Modified" info text all depend on that.
  LText->SetText("changed");
  LForm.ActiveEditor()->SetEditorModified(LText, true);
  LForm.ActiveEditor()->UpdateModifiedEditors();
  LForm.RefreshActionStates();
  // The panel stays because a directory tab exists, even though auto-hide is on.
  EXPECT_FALSE(LForm.PageControlDirectory()->isHidden());
  EXPECT_TRUE(LForm.FindAction("ActionFileCloseModified")->isEnabled());
  EXPECT_TRUE(LForm.FindAction("ActionFileSelectFromDirectory")->isEnabled());
  EXPECT_TRUE(LForm.FindAction("ActionFileSave")->isEnabled());
  EXPECT_TRUE(LForm.FindAction("ActionFileSaveAll")->isEnabled());
  EXPECT_EQ(LForm.ActionStates().ModifiedInfoText, "Modified");
  // The last directory tab goes: the panel goes at the next refresh.
  delete LTab;
  LForm.RefreshActionStates();
  EXPECT_TRUE(LForm.PageControlDirectory()->isHidden());
  // Cleared, so the form is destroyed with no modified editor.
  LForm.ActiveEditor()->SetEditorModified(LText, false);
}

namespace
{

// Five event loop turns. That covers refreshes that are queued one or more turns after the change
// that asks for them.
void RunRefreshTurns()
{
  for (int LTurn = 0; LTurn < 5; ++LTurn)
    QCoreApplication::processEvents();
}

// The file's bytes, or an empty array when it cannot be opened.
QByteArray FileBytes(const QString& AName)
{
  QFile LFile(AName);
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
}

} // namespace

// Edits, key selections, a direct save and tab switches must each update the actions and caption
// within a few event loop turns, without any explicit refresh call.
TEST(ActionStates, EveryChangeOfWhatTheActionsActOnRefreshesThemAtTheNextTurn)
{
  // Also with polling off, when the timer that holds the refresh for the
  // options dialog never runs.
  for (const bool LPolling : {true, false})
  {
    SCOPED_TRACE(LPolling ? "polling" : "no polling");
    TStatesHome LHome;
    const QString LFirst = LHome.File("first.txt", "first line\nsecond line\n");
    const QString LSecond = LHome.File("second.txt", "other\n");
    // Set before the form is built, so the form starts under this polling setting.
    OptionsContainer().SetPollFileChanges(LPolling);
    // The file is opened from the form's command line, the same way the program opens one.
    TMainForm LForm({"-noini", LFirst});
    LForm.show();
    RunRefreshTurns();
    TVelloc* LText = ActiveText(LForm);
    ASSERT_NE(LText, nullptr);
    QAction* LSave = LForm.FindAction("ActionFileSave");
    QAction* LCopy = LForm.FindAction("ActionEditCopy");
    // A freshly opened file has no changes, so Save starts off.
    ASSERT_FALSE(LSave->isEnabled());
    // An edit: Save and Undo.
    QTest::keyClick(LText, Qt::Key_X);
    RunRefreshTurns();
    EXPECT_TRUE(LSave->isEnabled());
    EXPECT_TRUE(LForm.FindAction("ActionEditUndo")->isEnabled());
    // A selection made with the keys: Copy.
    ASSERT_FALSE(LCopy->isEnabled());
    // Shift+Right selects one character, which is enough for Copy.
    QTest::keyClick(LText, Qt::Key_Right, Qt::ShiftModifier);
    RunRefreshTurns();
    EXPECT_TRUE(LCopy->isEnabled());
    // A save outside any command.
    LForm.ActiveEditor()->Save();
    RunRefreshTurns();
    EXPECT_FALSE(LSave->isEnabled());
    EXPECT_EQ(FileBytes(LFirst), "xfirst line\nsecond line\n");
    // Another tab in front: the caption names its document.
    LForm.ActiveEditor()->Open(LSecond);
    RunRefreshTurns();
    EXPECT_TRUE(LForm.windowTitle().endsWith(LSecond)) << LForm.windowTitle().toStdString();
    // Switching back to the first tab through the page control must also update the caption.
    LForm.PageControlEditor(1)->setCurrentIndex(0);
    RunRefreshTurns();
    EXPECT_TRUE(LForm.windowTitle().endsWith(LFirst)) << LForm.windowTitle().toStdString();
    // The option is global, so it is put back to on after each pass.
    OptionsContainer().SetPollFileChanges(true);
  }
}

TEST(ActionStates, WhatCannotActIsDisabledAndNamed)
{
  // No command registered here: the window's own routines only.
  TTempHome LHome;
  // A manual version of the home's save, reset and restore, with a guard so AppParams comes back
  // even on failure.
  const TAppParams LSaved = AppParams;
  const auto LRestore = qScopeGuard([&LSaved] { AppParams = LSaved; });
  AppParams = TAppParams();
  ReadAppParams({"-noini"});
  TMainForm LForm({"-noini"});
  LForm.show();
  LForm.RefreshActionStates();
  // The view actions have their captions and act only through their
  // commands.
  for (const char* LName : {"ActionViewSFTPDisconnect", "ActionViewSFTPEdit", "ActionViewDirectoryEdit"})
  {
    QAction* LAction = LForm.FindAction(QString::fromLatin1(LName));
    ASSERT_NE(LAction, nullptr) << LName;
    EXPECT_FALSE(LAction->text().isEmpty()) << LName;
    EXPECT_FALSE(LAction->isEnabled()) << LName;
  }
  // A bar action that runs a command that has no operation.
  {
    // The guard returns the operation at the end of this block, before the refresh that follows
    // it.
    TCommandOperation LOperation = SetCommandOperation(TEditorCommand::ecSelectActiveFileForTextCompare, {});
    const auto LBack = qScopeGuard(
        [&LOperation] { SetCommandOperation(TEditorCommand::ecSelectActiveFileForTextCompare, LOperation); });
    LForm.RefreshActionStates();
    EXPECT_FALSE(LForm.FindAction("ActionToolsSelectForTextCompare")->isEnabled());
  }
  LForm.RefreshActionStates();
  // The toolbar toggle stays enabled even though the test registered no commands.
  EXPECT_TRUE(LForm.FindAction("ActionViewToolbar")->isEnabled());
  // Options: only with an options dialog to run, which the window gives
  // every column.
  QAction* LOptions = LForm.FindAction("ActionToolsOptions");
  EXPECT_TRUE(LOptions->isEnabled());
  // Removing the routine disables Options at the next refresh. Nothing in this test restores it.
  LForm.ActiveEditor()->ExecuteOptionsDialog = nullptr;
  LForm.RefreshActionStates();
  EXPECT_FALSE(LOptions->isEnabled());
  // A drop-down holder with nothing in its menu is disabled; something to choose there
  // enables it.
  QAction* LSpeech = LForm.FindAction("ActionToolsSpeech");
  ASSERT_NE(LSpeech, nullptr);
  // Its menu offers to start speaking.
  EXPECT_TRUE(LSpeech->isEnabled());
  // The menu is looked up in the shared registry, which is why it is put back the way it was at
  // the end.
  QMenu* LMenu = PopupMenuRegistry().Find(QStringLiteral("ToolsSpeech"));
  ASSERT_NE(LMenu, nullptr);
  // A copy of the original items, kept so they can be added back afterwards.
  const QList<QAction*> LItems = LMenu->actions();
  for (QAction* LOwn : LItems)
    LMenu->removeAction(LOwn);
  LForm.RefreshActionStates();
  EXPECT_FALSE(LSpeech->isEnabled());
  // The menu creates and owns this action. One enabled item is enough to enable the holder.
  QAction* LItem = LMenu->addAction(QStringLiteral("Speak"));
  LForm.RefreshActionStates();
  EXPECT_TRUE(LSpeech->isEnabled());
  // A disabled item does not count, so the holder goes off again.
  LItem->setEnabled(false);
  LForm.RefreshActionStates();
  EXPECT_FALSE(LSpeech->isEnabled());
  // The added item is removed and deleted, and the original items go back in their order, so the
  // shared menu ends as it began.
  LMenu->removeAction(LItem);
  delete LItem;
  LMenu->addActions(LItems);
}
