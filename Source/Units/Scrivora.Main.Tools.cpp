// The main window's tool commands: the clipboard history fed by the
// clipboard monitor and the dialog over it, the screen magnifier and the
// translation of the selection.

#include "Scrivora.Main.h"

#include "Action.h"
#include "ErrorBoundary.h"
#include "MyComponent.ClipboardMonitor.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.ClipboardHistory.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Form.Translate.h"
#include "Scrivora.Magnifier.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

namespace MainTools
{

// The clipboard holds what this program put there. The offscreen and
// minimal platforms keep a clipboard inside the process, so whatever it
// holds came from here; the others report their owner.
bool ClipboardIsOurs()
{
  // On these platforms the in-process clipboard can only hold this program's data.
  const QString LPlatform = QGuiApplication::platformName();
  if (LPlatform == QLatin1String("offscreen") || LPlatform == QLatin1String("minimal"))
    return true;
  return QGuiApplication::clipboard()->ownsClipboard();
}

// A tool or edit command of one line: its action runs the command with the
// number, or without one for -1.
struct TOneLineAction
{
  // The action's object name, which FindAction looks up.
  const char* Name;
  // The text the action gets when this table creates it.
  const char* Caption;
  // An empty sequence gives the action no shortcut.
  QKeySequence Shortcut;
  // Registered with ActionList for the action and run through ProcessCommand when triggered.
  TEditorCommand Command;
  // Passed as the command's argument when 0 or more; the toggle-case rows use 0 to 4 to pick the
  // case on one command.
  int32_t Data;
  // Stored on the action with SetTag; only the "Bookmark n" row sets one, 100.
  int32_t Tag;
};

// A row whose action already exists is skipped, so that action keeps its own caption, shortcut and
// connections.
const TOneLineAction COneLineActions[] = {
    {"ActionEditToggleCaseUpper", "Upper", QKeySequence(Qt::CTRL | Qt::Key_U), TEditorCommand::ecToggleCase, 0, 0},
    {"ActionEditToggleCaseLower", "Lower", QKeySequence(Qt::CTRL | Qt::Key_L), TEditorCommand::ecToggleCase, 1, 0},
    {"ActionEditToggleCaseAlternating", "Alternating", QKeySequence(), TEditorCommand::ecToggleCase, 2, 0},
    {"ActionEditToggleCaseSentence", "Sentence", QKeySequence(), TEditorCommand::ecToggleCase, 3, 0},
    {"ActionEditToggleCaseTitle", "Title", QKeySequence(), TEditorCommand::ecToggleCase, 4, 0},
    {"ActionEditTrimBoth", "Both", QKeySequence(), TEditorCommand::ecTrimBoth, -1, 0},
    {"ActionEditTrimLeft", "Left", QKeySequence(), TEditorCommand::ecTrimLeft, -1, 0},
    {"ActionEditTrimRight", "Right", QKeySequence(), TEditorCommand::ecTrimRight, -1, 0},
    {"ActionToolsStartSpeaking", "Start speaking", QKeySequence(), TEditorCommand::ecSpeakingStart, -1, 0},
    {"ActionToolsPauseSpeaking", "Pause speaking", QKeySequence(), TEditorCommand::ecSpeakingPause, -1, 0},
    {"ActionToolsStopSpeaking", "Stop speaking", QKeySequence(), TEditorCommand::ecSpeakingStop, -1, 0},
    {"ActionToggleBookmarksN", "Bookmark n", QKeySequence(Qt::CTRL | Qt::Key_B), TEditorCommand::ecToggleBookmark, -1,
     100},
    {"ActionOutputUnselectAll", "Unselect all", QKeySequence(), TEditorCommand::ecOutputSelection, 0, 0},
    {"ActionOutputExpandAll", "Expand all", QKeySequence(), TEditorCommand::ecOutputExpandAll, -1, 0},
    {"ActionToolsLanguageEditor", "Language editor", QKeySequence(), TEditorCommand::ecLanguageEditor, -1, 0},
};

} // namespace MainTools

// Creates the clipboard monitor, enabled per the options, and adds the tool actions. Each action
// is created and connected only when FindAction does not find it yet.
void TMainForm::CreateToolsActions()
{
  FClipboardMonitor = new TMyClipboardMonitor(this);
  FClipboardMonitor->setObjectName(QStringLiteral("ClipboardMonitor"));
  FClipboardMonitor->SetEnabled(OptionsContainer().ClipboardHistoryEnabled());
  // The sender is ignored; every change goes to ClipboardMonitorChange.
  FClipboardMonitor->OnChange = [this](QObject*) { ClipboardMonitorChange(); };

  // The magnifier's button toggles it; its drop-down holds the choices.
  if (!FindAction(QStringLiteral("ActionToolsMagnifier")))
  {
    QAction* LAction = AddBarAction(QStringLiteral("ActionToolsMagnifier"), QStringLiteral("Magnifier"));
    LAction->setCheckable(true);
    // Each trigger flips the magnifier between shown and hidden.
    connect(LAction, &QAction::triggered, this, [this] { ProtectEvent([&] { ShowMagnifier(!MagnifierVisible()); }); });
  }
  if (!FindAction(QStringLiteral("ActionToolsMagnifierClose")))
    connect(AddBarAction(QStringLiteral("ActionToolsMagnifierClose"), QStringLiteral("Close")), &QAction::triggered,
            this, [this] { ProtectEvent([&] { ShowMagnifier(false); }); });

  if (!FindAction(QStringLiteral("ActionToolsClipboardHistory")))
  {
    QAction* LAction = AddBarAction(QStringLiteral("ActionToolsClipboardHistory"), QStringLiteral("Clipboard history"));
    // The command is registered with ActionList. The trigger goes through ProcessCommand, which
    // runs the operation RegisterToolsOperations binds to ecOpenClipboardHistory.
    ActionList.SetCommand(LAction->objectName(), TEditorCommand::ecOpenClipboardHistory);
    connect(LAction, &QAction::triggered, this,
            [this] { ProtectEvent([&] { ProcessCommand(TEditorCommand::ecOpenClipboardHistory); }); });
  }
  CreateOneLineActions();
  CreateSearchBarHandlers();
}

void TMainForm::CreateOneLineActions()
{
  for (const MainTools::TOneLineAction& LRow : MainTools::COneLineActions)
  {
    const QString LName = QString::fromLatin1(LRow.Name);
    if (FindAction(LName))
      continue;
    auto* LAction = static_cast<TAction*>(AddBarAction(LName, QString::fromLatin1(LRow.Caption)));
    LAction->setShortcut(LRow.Shortcut);
    // The shortcut fires only while this window is active.
    LAction->setShortcutContext(Qt::WindowShortcut);
    LAction->SetTag(LRow.Tag);
    ActionList.SetCommand(LName, LRow.Command);
    // The language editor command is routed through OpenLanguageEditor rather than the numbered
    // path.
    if (LRow.Command == TEditorCommand::ecLanguageEditor)
      connect(LAction, &QAction::triggered, this, [this] { ProtectEvent([&] { OpenLanguageEditor(); }); });
    else
      connect(LAction, &QAction::triggered, this,
              [this, ACommand = LRow.Command, AData = LRow.Data]
              {
                ProtectEvent(
                    [&]
                    {
                      // A negative Data sends no argument: the Upper row sends 0, while the Trim
                      // rows send none.
                      if (AData < 0)
                        ProcessCommand(ACommand);
                      else
                        ProcessCommand(ACommand, AData);
                    });
              });
  }
  // The numbered bookmarks act on the number their Tag holds.
  for (int32_t LNumber = 1; LNumber <= 9; ++LNumber)
    for (const auto& [LFormat, LCommand] : {std::pair{"ActionToggleBookmarks%1", TEditorCommand::ecToggleBookmark},
                                            std::pair{"ActionGoToBookmarks%1", TEditorCommand::ecGoToBookmark}})
      if (QAction* LAction = FindAction(QString::fromLatin1(LFormat).arg(LNumber)))
        connect(LAction, &QAction::triggered, this,
                [this, ACommand = LCommand, LNumber] { ProtectEvent([&] { ProcessCommand(ACommand, LNumber); }); });

  // The menus that offer them.
  FillEmptyMenu("PopupMenuToggleCase", {"ActionEditToggleCaseUpper", "ActionEditToggleCaseLower",
                                        "ActionEditToggleCaseAlternating", "ActionEditToggleCaseSentence",
                                        "ActionEditToggleCaseTitle", nullptr, "ActionEditToggleCaseKeywordsUpper",
                                        "ActionEditToggleCaseKeywordsLower", "ActionEditToggleCaseKeywordsTitle"});
  // FillEmptyMenu leaves any menu that already has items alone, so running this again adds nothing
  // twice.
  FillEmptyMenu("PopupMenuToolsSpeech",
                {"ActionToolsStartSpeaking", "ActionToolsPauseSpeaking", "ActionToolsStopSpeaking"});
  // The null entry puts a separator before "Bookmark n".
  FillEmptyMenu("PopupMenuSearchToggleBookmarks",
                {"ActionToggleBookmarks1", "ActionToggleBookmarks2", "ActionToggleBookmarks3", "ActionToggleBookmarks4",
                 "ActionToggleBookmarks5", "ActionToggleBookmarks6", "ActionToggleBookmarks7", "ActionToggleBookmarks8",
                 "ActionToggleBookmarks9", nullptr, "ActionToggleBookmarksN"});
  FillEmptyMenu("PopupMenuSearchGoToBookmarks",
                {"ActionGoToBookmarks1", "ActionGoToBookmarks2", "ActionGoToBookmarks3", "ActionGoToBookmarks4",
                 "ActionGoToBookmarks5", "ActionGoToBookmarks6", "ActionGoToBookmarks7", "ActionGoToBookmarks8",
                 "ActionGoToBookmarks9"});
  // The output menu was made before these two: each goes after its twin.
  if (QMenu* LOutput = FPopupMenus.value(QStringLiteral("PopupMenuOutput")))
    for (const auto& [LTwin, LName] : {std::pair{"ActionOutputSelectAll", "ActionOutputUnselectAll"},
                                       std::pair{"ActionOutputCollapseAll", "ActionOutputExpandAll"}})
    {
      // For each pair, the item goes into the output menu right after its twin.
      QAction* LAction = FindAction(QString::fromLatin1(LName));
      const QList<QAction*> LItems = LOutput->actions();
      const qsizetype LTwinAt = LItems.indexOf(FindAction(QString::fromLatin1(LTwin)));
      // A missing action or twin skips the pair, and so does an item already in the menu, so a
      // second run changes nothing.
      if (!LAction || LTwinAt < 0 || LItems.contains(LAction))
        continue;
      // Insertion goes before the twin's next item, or at the end when the twin is last. For
      // example, [SelectAll, CollapseAll] becomes [SelectAll, UnselectAll, CollapseAll], and
      // ExpandAll is then appended after CollapseAll. The item list is read again for each pair,
      // so the first insertion is counted.
      LOutput->insertAction(LTwinAt + 1 < LItems.size() ? LItems[LTwinAt + 1] : nullptr, LAction);
    }
}

// Fills a menu only if it exists and is empty. A null name adds a separator; names with no action
// are skipped, and the separators stay even so.
void TMainForm::FillEmptyMenu(const char* AMenu, std::initializer_list<const char*> AItems)
{
  QMenu* LMenu = FPopupMenus.value(QString::fromLatin1(AMenu));
  if (!LMenu || !LMenu->isEmpty())
    return;
  for (const char* LItem : AItems)
    if (!LItem)
      LMenu->addSeparator();
    else if (QAction* LAction = FindAction(QString::fromLatin1(LItem)))
      LMenu->addAction(LAction);
}

void TMainForm::OpenLanguageEditor()
{
  // The command opens the language's file, then applies the language again.
  ProcessCommand(TEditorCommand::ecLanguageEditor);
}

// Binds the clipboard history command to its dialog, wires the magnifier choices and connects the
// two translation actions.
void TMainForm::RegisterToolsOperations()
{
  RegisterSearchBarOperations();
  SetCommandOperation(TEditorCommand::ecOpenClipboardHistory,
                      [](TMainForm& F, const TCommandArg&) { F.OpenClipboardHistory(); });
  ConnectMagnifierActions();
  const std::pair<const char*, QKeySequence> LTranslations[] = {
      {"ActionEditTranslateFromTo", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T)},
      {"ActionEditTranslateToFrom", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_T)}};
  for (const auto& [LName, LKey] : LTranslations)
    if (QAction* LAction = FindAction(QString::fromLatin1(LName)))
    {
      // The default key is set only when the action has none, so a shortcut already on it is kept.
      if (LAction->shortcut().isEmpty())
        LAction->setShortcut(LKey);
      // The direction is fixed by the action's name when it is connected.
      const bool LFromTo = qstrcmp(LName, "ActionEditTranslateFromTo") == 0;
      connect(LAction, &QAction::triggered, this,
              [this, LFromTo]
              {
                ProtectEvent(
                    [&]
                    {
                      // The indices are read when the action fires, not when it is connected, so a
                      // later change of the language pair takes effect. FromTo translates left to
                      // right; ToFrom swaps them.
                      if (LFromTo)
                        TranslateSelection(FTranslateLeftIndex, FTranslateRightIndex);
                      else
                        TranslateSelection(FTranslateRightIndex, FTranslateLeftIndex);
                    });
              });
    }
}

// Records new clipboard text in the history, but only text this program put on the clipboard and
// only while the monitor is enabled.
void TMainForm::ClipboardMonitorChange()
{
  if (!FClipboardMonitor || !FClipboardMonitor->Enabled() || !MainTools::ClipboardIsOurs())
    return;
  const QMimeData* LData = QGuiApplication::clipboard()->mimeData();
  if (!LData || !LData->hasText())
    return;
  const QString LText = LData->text();
  // An empty text is nothing to insert again; a known one keeps its place.
  if (LText.isEmpty() || FClipboardHistoryItems.contains(LText, Qt::CaseSensitive))
    return;
  // The newest text goes first, and the list is then cut to the option's count. With a limit of 3,
  // [c, b, a] plus d becomes [d, c, b, a], then [d, c, b]. A limit of 0 or less empties the list.
  FClipboardHistoryItems.prepend(LText);
  const qsizetype LCount = std::max(0, OptionsContainer().ClipboardHistoryItemsCount());
  while (FClipboardHistoryItems.size() > LCount)
    FClipboardHistoryItems.removeLast();
  // An already open dialog is reloaded to show the new item.
  if (TClipboardHistoryDialog* LDialog = ClipboardHistoryDialogIfAny())
    LDialog->Reload();
}

// The dialog is given the history list itself, not a copy. Its insert handler is set again on
// every open and runs inside ProtectEvent.
void TMainForm::OpenClipboardHistory()
{
  TClipboardHistoryDialog* LDialog = ClipboardHistoryDialog();
  LDialog->OnInsertInEditor = [this](const QString& AText)
  { ProtectEvent([&] { InsertClipboardHistoryItem(AText); }); };
  LDialog->Open(&FClipboardHistoryItems);
}

void TMainForm::InsertClipboardHistoryItem(const QString& AText)
{
  // Empty text or no editor does nothing. Inserted text marks the active editor as modified.
  if (AText.isEmpty() || !FEditor)
    return;
  TVelloc* LVelloc = FEditor->GetActiveEditor();
  if (!LVelloc)
    return;
  LVelloc->InsertText(AText);
  FEditor->SetEditorModified(LVelloc, true);
}

namespace MainTools
{

// A choice of the magnifier: its action, the value it sets and the setting
// it belongs to (0 border style, 1 style, 2 scaling).
struct TMagnifierChoice
{
  // The action's object name.
  const char* Name;
  // The text used only when the action has none.
  const char* Caption;
  // Picks the field of FSkinSettings the choice sets: 0 border style, 1 style, 2 scaling.
  int32_t Kind;
  // The value stored in that field, e.g. 4 for the 4x scaling.
  int32_t Value;
};

// Rows of one kind are kept together, because ConnectMagnifierActions adds a separator whenever
// the kind changes.
constexpr TMagnifierChoice CMagnifierChoices[] = {
    {"ActionToolsMagnifierStyleRectangle", "Rectangle", 1, 0},
    {"ActionToolsMagnifierStyleLens", "Lens", 1, 1},
    {"ActionToolsMagnifierBorderStyleDefault", "Default", 0, 0},
    {"ActionToolsMagnifierBorderStyleFlat", "Flat", 0, 1},
    {"ActionToolsMagnifierBorderStyleNone", "None", 0, 2},
    {"ActionToolsMagnifierScaling2x", "2x", 2, 2},
    {"ActionToolsMagnifierScaling4x", "4x", 2, 4},
    {"ActionToolsMagnifierScaling8x", "8x", 2, 8},
    {"ActionToolsMagnifierScaling16x", "16x", 2, 16},
};

} // namespace MainTools

// Gives each magnifier choice its text, makes it checkable and connects it. The menu is filled
// only when it exists and is still empty.
void TMainForm::ConnectMagnifierActions()
{
  QMenu* LMenu = FPopupMenus.value(QStringLiteral("PopupMenuToolsMagnifier"));
  const bool LFillMenu = LMenu && LMenu->isEmpty();
  // The bar's button opens this menu, so it holds the toggle too.
  if (LFillMenu)
    for (const char* LName : {"ActionToolsMagnifier", "ActionToolsMagnifierClose"})
      if (QAction* LAction = FindAction(QString::fromLatin1(LName)))
        LMenu->addAction(LAction);
  // Starting at -1 puts a separator before the first group, parting it from the toggle and close
  // items. A skipped action does not update the kind.
  int32_t LKind = -1;
  for (const MainTools::TMagnifierChoice& LChoice : MainTools::CMagnifierChoices)
  {
    QAction* LAction = FindAction(QString::fromLatin1(LChoice.Name));
    if (!LAction)
      continue;
    if (LAction->text().isEmpty())
      LAction->setText(QString::fromLatin1(LChoice.Caption));
    LAction->setCheckable(true);
    if (LFillMenu)
    {
      if (LChoice.Kind != LKind)
        LMenu->addSeparator();
      LMenu->addAction(LAction);
    }
    LKind = LChoice.Kind;
    connect(LAction, &QAction::triggered, this,
            [this, LAction, LChoice]
            {
              ProtectEvent(
                  [&]
                  {
                    LAction->setChecked(true);
                    // A reference to the chosen setting is taken, so one assignment covers all
                    // three kinds.
                    int32_t& LSetting = LChoice.Kind == 0   ? FSkinSettings.MagnifierBorderStyle
                                        : LChoice.Kind == 1 ? FSkinSettings.MagnifierStyle
                                                            : FSkinSettings.MagnifierScaling;
                    LSetting = LChoice.Value;
                    SetMagnifierActionStates();
                    // An existing magnifier gets all three settings at once. Without one,
                    // ShowMagnifier applies them when it next shows.
                    if (FMagnifier)
                    {
                      FMagnifier->SetBorderStyle(FSkinSettings.MagnifierBorderStyle);
                      FMagnifier->SetStyle(FSkinSettings.MagnifierStyle);
                      FMagnifier->SetScaling(FSkinSettings.MagnifierScaling);
                    }
                  });
            });
  }
}

bool TMainForm::MagnifierVisible() const
{
  return FMagnifier && FMagnifier->isVisible();
}

bool TMainForm::MagnifierAvailable() const
{
  return TMagnifier::Available();
}

// Shows or hides the magnifier, creating it on first show and only hiding it afterwards. A request
// to show when no magnifier is available goes to the hide branch.
void TMainForm::ShowMagnifier(bool AShow)
{
  QAction* LAction = FindAction(QStringLiteral("ActionToolsMagnifier"));
  if (AShow && MagnifierAvailable())
  {
    if (!FMagnifier)
    {
      FMagnifier = new TMagnifier(this);
      FMagnifier->OnDblClick = [this] { ProtectEvent([&] { ShowMagnifier(false); }); };
    }
    FMagnifier->SetBorderStyle(FSkinSettings.MagnifierBorderStyle);
    FMagnifier->SetStyle(FSkinSettings.MagnifierStyle);
    FMagnifier->SetScaling(FSkinSettings.MagnifierScaling);
    // At first over the window's top right, clear of the text's start.
    if (!FMagnifier->isVisible())
      FMagnifier->move(mapToGlobal(QPoint(std::max(0, width() - FMagnifier->width() - 24), 48)));
    FMagnifier->show();
    // While the magnifier is shown, Escape triggers the toggle, which hides it again; the key is
    // removed on hide.
    if (LAction)
      LAction->setShortcut(QKeySequence(Qt::Key_Escape));
  }
  else
  {
    if (FMagnifier)
      FMagnifier->hide();
    if (LAction)
      LAction->setShortcut(QKeySequence());
  }
  // Action states are refreshed, and the main window takes focus back after the magnifier shows or
  // hides.
  UpdateActionStates();
  activateWindow();
}

void TMainForm::TranslateSelection(int32_t ASourceIndex, int32_t ATargetIndex)
{
  TVelloc* LVelloc = FEditor ? FEditor->GetFocusedEditor() : nullptr;
  // LAlive becomes null if the editor is destroyed while the translation runs. The modified flag
  // is then only copied to an editor that still exists.
  const QPointer<TVelloc> LAlive(LVelloc);
  if (::TranslateSelection(LVelloc, ASourceIndex, ATargetIndex) && LAlive && FEditor)
    FEditor->SetEditorModified(LVelloc, LVelloc->Modified());
}
