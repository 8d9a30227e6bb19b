// The main window's handlers of the document search bar (its toggles, the
// search-engine popup, the remembered search texts and the search button),
// the replace dialog's two quick actions, the macro commands with the one
// button and two menu items they share, and the keys that open the menu
// pages.

#include "Scrivora.Main.h"

#include "Action.h"
#include "ButtonBar.Control.h"
#include "ErrorBoundary.h"
#include "ModalRunner.h"
#include "MyControl.ComboBox.h"
#include "MyControl.PageControl.h"
#include "RaRuraru.Utils.Forms.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.ItemList.h"
#include "Scrivora.Dialog.Popup.SearchEngine.h"
#include "Scrivora.Dialog.Replace.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Bars.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Search.h"
#include "Velloc.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QToolButton>

namespace MainSearchBar
{

// The array's order is the toggle index used by ActionSearchToggleExecute: 0 match case, 1 whole
// words, 2 in selection.
constexpr const char* CToggleActions[] = {"ActionSearchMatchCase", "ActionSearchWholeWords", "ActionSearchInSelection"};
// The index of a page in this array is the page number for ActionMenuExecute. The names also build
// the action names, such as "ActionMenuFile", and the names looked up, such as "TabSheetFile" and
// "RollOutPanelFile".
constexpr const char* CMenuPages[] = {"File", "Edit", "Search", "View", "Tools", "Help"};

// The item of AMenu that shows one of the two actions; null without one.
QAction* ItemOf(const QMenu* AMenu, const QAction* AFirst, const QAction* ASecond)
{
  if (!AMenu)
    return nullptr;
  // The first matching item in menu order wins.
  for (QAction* LItem : AMenu->actions())
    if (LItem && (LItem == AFirst || LItem == ASecond))
      return LItem;
  return nullptr;
}

// The menu's record-or-pause item shows AShown, in the same place.
void ShowInMenu(QMenu* AMenu, QAction* AShown, const QAction* AOther)
{
  QAction* LItem = ItemOf(AMenu, AShown, AOther);
  // Nothing changes when neither action is in the menu or when AShown is already the item shown.
  if (!LItem || LItem == AShown)
    return;
  // Inserting before the old item and then removing it keeps the item's place in the menu.
  AMenu->insertAction(LItem, AShown);
  AMenu->removeAction(LItem);
}

} // namespace MainSearchBar

void TMainForm::CreateSearchBarHandlers()
{
  for (int32_t LToggle = 0; LToggle < 3; ++LToggle)
    ActionList.SetHandler(QString::fromLatin1(MainSearchBar::CToggleActions[LToggle]),
                          [this, LToggle](QObject*) { ActionSearchToggleExecute(LToggle); });
  ActionList.SetHandler(QStringLiteral("ActionSearchEngine"), [this](QObject*) { ActionSearchEngineExecute(); });
  ActionList.SetHandler(QStringLiteral("ActionSearchTextItems"), [this](QObject*) { ActionSearchTextItemsExecute(); });
  ActionList.SetHandler(QStringLiteral("ActionSearchSearchButton"),
                        [this](QObject*) { ActionSearchSearchButtonExecute(); });
  // The dialog's action is read through a member pointer at click time, so each click uses
  // whatever action ReplaceDialog() holds then; a null action does nothing.
  const std::pair<const char*, TAction * TReplaceDialog::*> LReplaces[] = {
      {"ActionSearchReplaceNext", &TReplaceDialog::ActionReplace},
      {"ActionSearchReplaceAll", &TReplaceDialog::ActionReplaceAll}};
  for (const auto& [LName, LMember] : LReplaces)
    ActionList.SetHandler(QString::fromLatin1(LName),
                          [AMember = LMember](QObject*)
                          {
                            if (TAction* LAction = ReplaceDialog()->*AMember)
                              LAction->trigger();
                          });
  for (int32_t LPage = 0; LPage < int32_t(std::size(MainSearchBar::CMenuPages)); ++LPage)
    ActionList.SetHandler(QStringLiteral("ActionMenu") + QLatin1String(MainSearchBar::CMenuPages[LPage]),
                          [this, LPage](QObject*) { ActionMenuExecute(LPage); });

  // The menus these commands are offered in.
  FillEmptyMenu("PopupMenuSearch", {"ActionSearchEngine", "ActionSearchTextItems"});
  FillEmptyMenu("PopupMenuReplace", {"ActionSearchReplaceNext", "ActionSearchReplaceAll"});
  FillEmptyMenu("PopupMenuEditorMacro",
                {"ActionToolsMacroRecord", "ActionToolsMacroStop", nullptr, "ActionToolsMacroPlayback",
                 "ActionToolsMacroPlaybackUntilEndOfFile", nullptr, "ActionToolsMacroOpen", "ActionToolsMacroSaveAs"});
}

void TMainForm::RegisterSearchBarOperations()
{
  using enum TEditorCommand;
  SetCommandOperation(ecMacroRecord, [](TMainForm& F, const TCommandArg&) { F.RecordMacro(); });
  SetCommandOperation(ecMacroPause, [](TMainForm& F, const TCommandArg&) { F.PauseMacro(); });
  SetCommandOperation(ecMacroStop, [](TMainForm& F, const TCommandArg&) { F.StopMacro(); });
  // ActionMenuExecute sends the page or panel it found through this command; ActivateMenuPage
  // takes it from the argument's object.
  SetCommandOperation(ecActivePage, [](TMainForm& F, const TCommandArg& AData) { F.ActivateMenuPage(AData.Object()); });
}

// The new state comes from the editor's search and not from the check, and is then written back to
// the check. Case and whole-word changes run the search again at once; in-selection does not.
void TMainForm::ActionSearchToggleExecute(int32_t AToggle)
{
  QAction* LAction = FindAction(QString::fromLatin1(MainSearchBar::CToggleActions[AToggle]));
  if (!LAction)
    return;
  TVelloc* LEditor = FEditor ? FEditor->GetFocusedEditor() : nullptr;
  // Without an editor only the check changes, as the click flipped it.
  if (!LEditor)
    return;
  // The editor's search keeps the option; the check only shows it.
  TVellocSearch* LSearch = LEditor->Search();
  bool LOn = false;
  if (AToggle == 2)
  {
    LOn = !LSearch->InSelection()->Active();
    LSearch->InSelection()->SetActive(LOn);
  }
  else
  {
    const TVellocSearchOption LOption =
        AToggle == 0 ? TVellocSearchOption::soCaseSensitive : TVellocSearchOption::soWholeWordsOnly;
    LOn = !LSearch->Options().Contains(LOption);
    LSearch->SetOption(LOption, LOn);
    LSearch->Execute();
  }
  LAction->setChecked(LOn);
  // FEditor is not null here, because the editor was obtained through it.
  FEditor->SetSearchMatchesFound();
}

void TMainForm::ActionSearchEngineExecute()
{
  // The popup is created once and kept for later calls.
  if (!FPopupSearchEngineDialog)
  {
    FPopupSearchEngineDialog = new TMyPopupSearchEngineDialog(this);
    FPopupSearchEngineDialog->OnSelectSearchEngine = [this](QObject*, TVellocSearchEngine AEngine)
    { ProtectEvent([&] { SelectedSearchEngineClick(AEngine); }); };
    FPopupSearchEngineDialog->OnGetSelectSearchEngine = [this](QObject*, TVellocSearchEngine& AEngine)
    { GetSelectedSearchEngine(AEngine); };
  }
  BeginTitleBarUpdate();
  // The title-bar update is ended on every way out of Execute.
  const auto LEnd = qScopeGuard([this] { EndTitleBarUpdate(); });
  FPopupSearchEngineDialog->Execute();
}

// Without a focused editor, the engine passed in is left unchanged.
void TMainForm::GetSelectedSearchEngine(TVellocSearchEngine& ASearchEngine) const
{
  if (const TVelloc* LEditor = FEditor ? FEditor->GetFocusedEditor() : nullptr)
    ASearchEngine = LEditor->Search()->Engine();
}

void TMainForm::SelectedSearchEngineClick(TVellocSearchEngine ASearchEngine)
{
  if (!FEditor)
    return;
  // Both the active editor and its split view get the engine, skipping whichever is missing.
  for (TVelloc* LEditor : {FEditor->GetActiveEditor(), FEditor->GetActiveSplitEditor()})
    if (LEditor)
      LEditor->Search()->SetEngine(ASearchEngine);
}

void TMainForm::ActionSearchTextItemsExecute()
{
  TItemListDialog LDialog(this);
  const QString LCaption = LanguageDataModule().GetConstant(QStringLiteral("SearchItems"));
  SetFormCaption(&LDialog, nullptr, LCaption.isEmpty() ? QStringLiteral("Search items") : LCaption);
  TMyComboBox* LBox = FEditor ? FEditor->GetActiveComboBoxSearchText() : nullptr;
  // Without a search box the dialog is never shown, even though its caption was already set.
  if (!LBox)
    return;
  // The box lists the history in the order it was searched; the dialog
  // shows the newest first.
  QStringList LItems;
  // For example, box items [a, b, c] appear in the dialog as [c, b, a]. After editing, the list is
  // reversed back before it is stored.
  for (int LIndex = LBox->count() - 1; LIndex >= 0; --LIndex)
    LItems.append(LBox->itemText(LIndex));
  LDialog.SetItems(LItems);
  if (RunModal(&LDialog) != QDialog::Accepted)
    return;
  const QStringList LEdited = LDialog.Items();
  const QStringList LOldestFirst(LEdited.crbegin(), LEdited.crend());
  FEditor->UpdateSearchItems(LOldestFirst);
  // Only with the settings file in use; the oldest text under "0".
  WriteUniIniStrings(QStringLiteral("SearchItems") + FEditor->INIPostFix, LOldestFirst);
}

void TMainForm::ActionSearchSearchButtonExecute()
{
  using enum TEditorCommand;
  QAction* LAction = FindAction(QStringLiteral("ActionSearchSearchButton"));
  TVelloc* LFocused = FEditor ? FEditor->GetFocusedEditor() : nullptr;
  const TOptionsContainer& LOptions = OptionsContainer();
  if (LFocused)
  {
    // The search command runs when the option asks for a toggle or the bar is hidden. Otherwise
    // ToggleSearch's result sets the check.
    if (LOptions.ToggleSearchBar() || !LFocused->Search()->Visible())
      ProcessCommand(ecFileToggleSearch);
    else if (LAction)
      LAction->setChecked(FEditor->ToggleSearch(true));
  }
  // A PDF tab has a search bar of its own.
  else if (const QWidget* LPanel = FEditor ? FEditor->GetPDFSearchPanel() : nullptr)
    ProcessCommand(LOptions.PDFViewSearchToggleSearchBar() && !LPanel->isHidden() ? ecPDFSearchClose
                                                                                  : ecPDFToggleSearch);
  // The button's down state follows the action's check after every branch, including when nothing
  // was done.
  if (FSearchButton && LAction)
    FSearchButton->SetDown(LAction->isChecked());
}

QAction* TMainForm::MacroRecordPauseAction() const
{
  // Without an editor, the record action is chosen.
  const bool LRecording = FEditor && FEditor->GetMacroRecordPauseImageIndex() == 89;
  return FindAction(LRecording ? QStringLiteral("ActionToolsMacroPause") : QStringLiteral("ActionToolsMacroRecord"));
}

QAction* TMainForm::MacroRecordPauseItem(const QMenu* AMenu) const
{
  return MainSearchBar::ItemOf(AMenu, FindAction(QStringLiteral("ActionToolsMacroRecord")),
                               FindAction(QStringLiteral("ActionToolsMacroPause")));
}

// Swaps which of the record and pause actions appears, in both the editor macro popup and the main
// menu's macro menu.
void TMainForm::ShowMacroRecordPauseAction()
{
  QAction* LRecord = FindAction(QStringLiteral("ActionToolsMacroRecord"));
  QAction* LPause = FindAction(QStringLiteral("ActionToolsMacroPause"));
  QAction* LShown = MacroRecordPauseAction();
  if (!LRecord || !LPause || !LShown)
    return;
  QAction* LOther = LShown == LRecord ? LPause : LRecord;
  MainSearchBar::ShowInMenu(FPopupMenus.value(QStringLiteral("PopupMenuEditorMacro")), LShown, LOther);
  // The main menu's copy is filled from the drop-down when it opens.
  if (FMainMenu)
    MainSearchBar::ShowInMenu(FMainMenu->findChild<QMenu*>(QStringLiteral("MenuItemMainMenuToolsMacro")), LShown,
                              LOther);
}

void TMainForm::RecordMacro()
{
  // Starts or resumes; a question about the macro there may end it unstarted.
  if (FEditor)
    FEditor->RecordMacro();
  // The status bar is refreshed even without an editor.
  UpdateStatusBar(false);
}

void TMainForm::PauseMacro()
{
  if (FEditor)
    FEditor->RecordMacro();
  UpdateStatusBar(false);
}

void TMainForm::StopMacro()
{
  if (FEditor)
    FEditor->StopMacro();
  UpdateStatusBar(false);
}

void TMainForm::ActionMenuExecute(int32_t AMenuPage)
{
  // Page numbers outside the six pages are ignored.
  if (AMenuPage < 0 || AMenuPage >= int32_t(std::size(MainSearchBar::CMenuPages)))
    return;
  const QLatin1String LName(MainSearchBar::CMenuPages[AMenuPage]);
  QObject* LPage = nullptr;
  // The menu-bar tabs are searched when that panel is shown, otherwise the roll-out panels. When
  // neither is shown, nothing happens.
  if (FPanelMenuBar && !FPanelMenuBar->isHidden() && FPageControlMenuBar)
    LPage = FPageControlMenuBar->findChild<QWidget*>(QStringLiteral("TabSheet") + LName);
  else if (FPanelRollOutMenu && !FPanelRollOutMenu->isHidden())
    for (TRollOutPanel* LPanel : FRollOutPanels)
      if (LPanel->objectName() == QStringLiteral("RollOutPanel") + LName)
        LPage = LPanel;
  if (LPage)
    ProcessCommand(TEditorCommand::ecActivePage, TCommandArg(LPage));
}

void TMainForm::ActivateMenuPage(QObject* APage)
{
  // A roll-out panel is acted on only if it is one of the window's own panels. Any other widget
  // must be a page of the menu-bar page control.
  if (auto* LPanel = qobject_cast<TRollOutPanel*>(APage); LPanel && FRollOutPanels.contains(LPanel))
  {
    // As a click on its title: the others close.
    if (LPanel->OnBeforeExpand)
      LPanel->OnBeforeExpand(LPanel);
    LPanel->SetCollapsed(false);
    return;
  }
  auto* LSheet = qobject_cast<QWidget*>(APage);
  if (LSheet && FPageControlMenuBar && FPageControlMenuBar->indexOf(LSheet) >= 0)
    FPageControlMenuBar->SetActivePage(LSheet);
}
