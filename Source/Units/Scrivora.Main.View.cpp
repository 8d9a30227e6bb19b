// The View menu's actions, the zoom slider, the tray on minimizing and the
// application-wide events that ask for an action refresh.

#include "Action.h"
#include "ErrorBoundary.h"
#include "ImageList.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Images.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Directory.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Form.Compare.h"
#include "Scrivora.Form.SearchForFiles.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.StatusBar.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"

#include <QApplication>
#include <QEvent>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QWindowStateChangeEvent>

using enum TEditorCommand;

namespace
{

// One row of CViewActions. CreateViewActions turns it into a TAction named Name with Caption as
// its text, and triggering the action calls ProcessCommand with Command. Example: the Two columns
// row has Data 1, so it runs ProcessCommand(ecToggleLayout, TCommandArg(1)), while word wrap's -1
// passes an empty TCommandArg.
struct TViewAction
{
  // Serves both as the action's object name and as the key for FindAction and
  // ActionList.SetCommand; when an action of this name already exists, the row is skipped and that
  // action keeps its own handler.
  const char* Name;
  const char* Caption;
  TEditorCommand Command;
  int32_t Data; // -1: none
  // Passed to QAction::setCheckable: the toggles carry a check mark that Qt flips on each trigger,
  // and the one-shot commands such as Collapse all or Connect carry none.
  bool Checkable;
};

// The actions that only run their command; those another part of the window
// made already keep their own.
constexpr TViewAction CViewActions[] = {
    {"ActionViewWordWrap", "Word wrap", ecToggleWordWrap, -1, true},
    {"ActionViewLineNumbers", "Line numbers", ecToggleLineNumbers, -1, true},
    {"ActionViewSpecialChars", "Special chars", ecToggleSpecialChars, -1, true},
    {"ActionViewSelectionMode", "Selection mode", ecToggleSelectionMode, -1, true},
    {"ActionViewMinimap", "Minimap", ecToggleMinimap, -1, true},
    {"ActionViewRuler", "Ruler", ecToggleRuler, -1, true},
    {"ActionViewSyncEdit", "Sync edit", ecToggleSyncEdit, -1, true},
    {"ActionViewHexEditor", "Hex editor", ecToggleHexEditor, -1, true},
    {"ActionViewBookmarkList", "Bookmark list", ecToggleBookmarkList, -1, true},
    {"ActionViewXMLTree", "XML tree", ecToggleXMLTree, -1, true},
    {"ActionXMLTreeRefresh", "&Refresh", ecRefreshXMLTree, -1, false},
    {"ActionViewFoldingCollapseAll", "Collapse all", ecCollapseAll, -1, false},
    {"ActionViewFoldingCollapseAllDownFromActiveLine", "Collapse all down from active line",
     ecCollapseAllDownFromSelectedLine, -1, false},
    {"ActionViewFoldingCollapseAllUpFromActiveLine", "Collapse all up from active line",
     ecCollapseAllUpFromSelectedLine, -1, false},
    {"ActionViewFoldingCollapseLine", "Collapse line", ecCollapseLine, -1, false},
    {"ActionViewFoldingExpandAll", "Expand all", ecExpandAll, -1, false},
    {"ActionViewFoldingExpandAllDownFromActiveLine", "Expand all down from active line",
     ecExpandAllDownFromSelectedLine, -1, false},
    {"ActionViewFoldingExpandAllUpFromActiveLine", "Expand all up from active line", ecExpandAllUpFromSelectedLine, -1,
     false},
    {"ActionViewFoldingExpandLine", "Expand line", ecExpandLine, -1, false},
    {"ActionViewFoldingNext", "Next", ecFoldingNext, -1, false},
    {"ActionViewFoldingPrevious", "Previous", ecFoldingPrevious, -1, false},
    {"ActionViewNextPage", "Next page", ecFileNext, -1, false},
    {"ActionViewPreviousPage", "Previous page", ecFilePrevious, -1, false},
    {"ActionViewDirectoryVisibility", "Directory", ecToggleDirectory, -1, true},
    {"ActionViewDirectoryOpen", "Open", ecDirectoryOpen, -1, false},
    {"ActionViewDirectoryClose", "Close", ecCloseDirectory, -1, false},
    {"ActionViewDirectoryEdit", "Edit", ecEditDirectory, -1, false},
    {"ActionViewSFTPConnect", "Connect", ecSFTPConnect, -1, false},
    {"ActionViewSFTPDisconnect", "Disconnect", ecSFTPDisconnect, -1, false},
    {"ActionViewSFTPEdit", "Edit", ecSFTPEdit, -1, false},
    {"ActionViewFiles", "Files", ecViewFiles, -1, false},
    {"ActionViewOutput", "Output", ecToggleOutput, -1, true},
    {"ActionViewStatusBar", "Status bar", ecToggleStatusBar, -1, true},
    {"ActionViewFullScreen", "Full screen", ecToggleFullScreen, -1, true},
    {"ActionViewEncodingSelection", "Encoding", ecToggleEncodingSelection, -1, true},
    {"ActionViewHighlighterSelection", "Highlighter", ecToggleHighlighterSelection, -1, true},
    {"ActionViewColorThemeSelection", "Color theme", ecToggleColorSelection, -1, true},
    {"ActionViewSkinSelector", "Skin selector", ecToggleSkinSelector, -1, true},
    {"ActionViewTitleBarApplicationName", "Application name", ecToggleTitleBarApplicationName, -1, true},
    {"ActionViewTitleBarFavourite", "Favourite", ecToggleTitleBarFavourite, -1, true},
    {"ActionViewTitleBarFavouriteList", "Favourite list", ecToggleTitleBarFavouriteList, -1, true},
    {"ActionViewTitleBarFileList", "File list", ecToggleTitleBarFileList, -1, true},
    {"ActionViewTitleBarFilename", "Filename", ecToggleTitleBarFilename, -1, true},
    {"ActionViewTitleBarMagnifier", "Magnifier", ecToggleTitleBarMagnifier, -1, true},
    {"ActionViewTitleBarOptions", "Options", ecToggleTitleBarOptions, -1, true},
    {"ActionToolbarMenuLayoutSingle", "Single", ecToggleLayout, 0, false},
    {"ActionToolbarMenuLayoutTwoColumns", "Two columns", ecToggleLayout, 1, false},
    {"ActionToolbarMenuLayoutThreeColumns", "Three columns", ecToggleLayout, 2, false},
};

// Events a person causes that can change what the actions offer.
bool AsksForRefresh(QEvent::Type AType)
{
  // Only the listed types return true. Paint, timer, mouse-move and every other frequent event
  // fall to default, so for them the filter costs this one switch.
  switch (AType)
  {
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::FocusIn:
  case QEvent::FocusOut:
  case QEvent::WindowActivate:
  case QEvent::WindowDeactivate:
  case QEvent::Show:
  case QEvent::Hide:
  case QEvent::Close:
  case QEvent::ContextMenu: return true;
  default: return false;
  }
}

} // namespace

// One switch on the event type: typing pays nothing more for it.
class TApplicationEventsFilter : public QObject
{
public:
  // The form is the QObject parent, so the filter is deleted along with it, and FForm stays valid
  // for the filter's whole life.
  explicit TApplicationEventsFilter(TMainForm* AForm) : QObject(AForm), FForm(AForm) {}

  // Installed on qApp, the filter sees the events of every object before they arrive. Three
  // independent checks run in order: a window-state change of the form itself, a refresh request
  // for any type AsksForRefresh accepts, and a ToolTip on a widget. Only the ToolTip branch can
  // return true and swallow the event; every other event goes on to its receiver.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    const QEvent::Type LType = AEvent->type();
    // Comparing AWatched with FForm keeps state changes of dialogs and other top-level windows
    // away from the tray logic.
    if (LType == QEvent::WindowStateChange && AWatched == FForm)
      ProtectEvent([this] { FForm->ApplicationEventsWindowState(); });
    // Runs for the events of any object, not only the form's; ApplicationEventsMessage then drops
    // repeats and busy states.
    if (AsksForRefresh(LType))
      FForm->ApplicationEventsMessage(int32_t(LType));
    // isWidgetType makes the static_cast to QWidget below valid; a ToolTip sent to a plain QObject
    // is passed on.
    if (LType == QEvent::ToolTip && AWatched->isWidgetType())
    {
      bool LHandled = false;
      ProtectEvent(
          [&]
          { LHandled = FForm->AlphaHintsShowHint(static_cast<QHelpEvent*>(AEvent), static_cast<QWidget*>(AWatched)); });
      // LHandled stays false unless AlphaHintsShowHint ran and reported that the skin manager
      // showed the hint; true keeps Qt from also showing its own tool tip.
      return LHandled;
    }
    return false;
  }

private:
  TMainForm* FForm;
};

// Builds the View actions from CViewActions and adds three zoom actions. Each name that FindAction
// already knows is skipped, so actions created elsewhere in the window keep their handlers and a
// second call adds nothing. Each new action is added to the window and to ActionList under View.
// Table rows also get their command registered, while the zoom actions call their method directly.
void TMainForm::CreateViewActions()
{
  for (const TViewAction& LRow : CViewActions)
  {
    const QString LName = QString::fromLatin1(LRow.Name);
    if (FindAction(LName))
      continue;
    auto* LAction = new TAction(QString::fromUtf8(LRow.Caption), this);
    LAction->setObjectName(LName);
    LAction->setCheckable(LRow.Checkable);
    // WindowShortcut lets the key fire anywhere in this window, not only while one particular
    // widget has focus.
    LAction->setShortcutContext(Qt::WindowShortcut);
    addAction(LAction);
    ActionList.Add(LAction, QStringLiteral("View"));
    ActionList.SetCommand(LName, LRow.Command);
    // The trigger lambda captures command and data by value, so each action keeps its own row's
    // values.
    const TEditorCommand LCommand = LRow.Command;
    const int32_t LData = LRow.Data;
    connect(LAction, &QAction::triggered, this,
            [this, LCommand, LData]
            { ProtectEvent([&] { ProcessCommand(LCommand, LData < 0 ? TCommandArg() : TCommandArg(LData)); }); });
  }
  // Helper for actions that call a method instead of a command: no SetCommand, not checkable,
  // default shortcut context.
  auto LAdd = [this](const char* AName, const char* ACaption, std::function<void()> AExecute)
  {
    const QString LName = QString::fromLatin1(AName);
    if (FindAction(LName))
      return;
    auto* LAction = new TAction(QString::fromUtf8(ACaption), this);
    LAction->setObjectName(LName);
    addAction(LAction);
    ActionList.Add(LAction, QStringLiteral("View"));
    connect(LAction, &QAction::triggered, this, [AExecute] { ProtectEvent(AExecute); });
  };
  // Moves the zoom slider in steps of 10. Reset sets the value 0, which the slider turns into its
  // minimum. ZoomEditor ignores all three while the status-bar zoom is off or there is no slider.
  LAdd("ActionViewZoomEditorIn", "Zoom in", [this] { ZoomEditor(10, false); });
  LAdd("ActionViewZoomEditorOut", "Zoom out", [this] { ZoomEditor(-10, false); });
  LAdd("ActionViewZoomEditorReset", "Reset zoom", [this] { ZoomEditor(0, true); });
}

// Registers the view command operations, then connects the zoom slider and installs the
// application-wide event filter and the application state handler. Each call creates and installs
// one more filter; FormCreate calls this method once.
void TMainForm::RegisterViewOperations()
{
  using TMethod = void (TEditor::*)();
  // These five only call the matching TEditor member on the active column; their check marks are
  // left to QAction's own toggling.
  const std::pair<TEditorCommand, TMethod> LRows[] = {{ecToggleWordWrap, &TEditor::ToggleWordWrap},
                                                      {ecToggleLineNumbers, &TEditor::ToggleLineNumbers},
                                                      {ecToggleSelectionMode, &TEditor::ToggleSelectionMode},
                                                      {ecToggleMinimap, &TEditor::ToggleMiniMap},
                                                      {ecToggleRuler, &TEditor::ToggleRuler}};
  // Each closure holds its member pointer. F.ActiveEditor() is looked up at each run, so the
  // command reaches whichever column is active at that moment.
  for (const auto& [LCommand, LMethod] : LRows)
    SetCommandOperation(LCommand,
                        [AMethod = LMethod](TMainForm& F, const TCommandArg&) { (F.ActiveEditor()->*AMethod)(); });
  // Unlike the five above, ToggleSpecialChars returns the new state, and the action's check mark
  // is set to it, so the mark follows the editor rather than the previous check state.
  SetCommandOperation(ecToggleSpecialChars,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        const bool LVisible = F.ActiveEditor()->ToggleSpecialChars();
                        if (QAction* LAction = F.FindAction(QStringLiteral("ActionViewSpecialChars")))
                          LAction->setChecked(LVisible);
                      });
  // The files below the folder chosen in the directory panel; "/" or none
  // asks for one.
  SetCommandOperation(ecViewFiles,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        const QString LPath = F.Directory() ? F.Directory()->SelectedPath() : QString();
                        // The test is on length only: any path shorter than five characters is
                        // refused, the empty path from a missing directory panel included.
                        if (LPath.size() < 5)
                        {
                          ShowInformationMessage(
                              LanguageDataModule().GetMessage(QStringLiteral("SelectFilePathFromDirectory")));
                          return;
                        }
                        // Both callbacks are assigned again on each run, before Open, so they
                        // refer to this form.
                        TSearchForFilesForm* LForm = SearchForFilesForm(&F);
                        // QPointer becomes null once the form is destroyed, so a file chosen after
                        // the window has closed opens nothing; with no active editor, nothing
                        // opens either.
                        LForm->OnOpenFile = [LMain = QPointer<TMainForm>(&F)](const QString& AFilename)
                        {
                          if (LMain && LMain->ActiveEditor())
                            LMain->ActiveEditor()->Open(AFilename, true, true, true);
                        };
                        LForm->OnSearchDone = [LMain = QPointer<TMainForm>(&F)]
                        {
                          if (LMain)
                            LMain->ScheduleTestState();
                        };
                        LForm->Open(LPath);
                      });
  if (FTrackBarZoom)
    connect(FTrackBarZoom, &QSlider::valueChanged, this,
            [this] { ProtectEvent([this] { TrackBarEditorZoomChange(); }); });
  // Parented to the form, so it is deleted with it. Because it is installed on qApp, key and mouse
  // input anywhere in the application reaches ApplicationEventsMessage.
  FApplicationEventsFilter = new TApplicationEventsFilter(this);
  qApp->installEventFilter(FApplicationEventsFilter);
  // Qt::ApplicationActive resumes polling through ApplicationEventsActivate; any other state
  // (inactive, hidden or suspended) stops the timer.
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState AState)
          {
            ProtectEvent(
                [&]
                {
                  if (AState == Qt::ApplicationActive)
                    ApplicationEventsActivate();
                  else
                    ApplicationEventsDeactivate();
                });
          });
}

// Decides on polling when the application comes to the front. FTimer exists only after FormShow,
// and FProgramStarted becomes true at the end of the first show, so until then the timer stays
// stopped. After that, it runs only while the PollFileChanges option is on.
void TMainForm::ApplicationEventsActivate()
{
  if (!FTimer)
    return;
  if (FProgramStarted && OptionsContainer().PollFileChanges())
    FTimer->start();
  else
    FTimer->stop();
}

void TMainForm::ApplicationEventsDeactivate()
{
  if (FTimer)
    FTimer->stop();
}

// Keeps the Output action and panel in line with the output pages. CreateDirectoryPageControl
// gives the output control a trailing "+" page, so a count above 1 means a real output tab exists.
// Example: with only the "+" page, PageCount() is 1, the action is disabled and a visible panel is
// hidden. This method never shows the panel.
void TMainForm::TimerOutputPanelRule()
{
  if (!FPageControlOutput)
    return;
  QAction* LOutput = FindAction(QStringLiteral("ActionViewOutput"));
  const bool LHasOutput = FPageControlOutput->PageCount() > 1;
  if (LOutput)
    LOutput->setEnabled(LHasOutput);
  // The splitter's handle goes with the panel.
  if (!LHasOutput && !FPageControlOutput->isHidden())
    FPageControlOutput->hide();
}

// Qt sends the status tips of hovered actions and menus to the main window, where QMainWindow
// would put them in the status bar. Here they go to ApplicationEventsHint instead, and returning
// true marks them handled; every other event takes the base path.
bool TMainForm::event(QEvent* AEvent)
{
  if (AEvent->type() == QEvent::StatusTip)
  {
    ProtectEvent([&] { ApplicationEventsHint(static_cast<QStatusTipEvent*>(AEvent)->tip()); });
    return true;
  }
  return QMainWindow::event(AEvent);
}

// Routes a hint. When the compare window is active, the hint goes to it. Otherwise it goes to the
// status bar's hint panel, but only when the form's flag and the option both allow hints, this
// window is active, the panels are bound and the status bar is visible. In every other case the
// hint is dropped.
void TMainForm::ApplicationEventsHint(const QString& AHint)
{
  if (TCompareForm* LCompare = CompareFormIfAny(); LCompare && LCompare->isActiveWindow())
  {
    LCompare->ShowHint(AHint);
    return;
  }
  if (FStatusBarShowHints && isActiveWindow() && OptionsContainer().StatusBarShowHints() && FStatusPanels &&
      statusBar()->isVisible())
    FStatusPanels->SetText(FStatusPanelHint, AHint);
}

bool TMainForm::AlphaHintsShowHint(QHelpEvent* AEvent, QWidget* AWidget)
{
  // Only the fixed hints of this window's widgets: tips a widget makes for
  // the place under the mouse (tabs, items, the editor) stay its own.
  if (AWidget->toolTip().isEmpty() || AWidget->window() != this)
    return false;
  // The skin manager's answer goes back to the event filter, where true swallows the ToolTip
  // event.
  return FSkinProvider.Manager().ShowHint(AWidget, AEvent->globalPos());
}

// The skin manager's OnShowHint, set in SetSkins. For a control of this window, while status-bar
// hints are on and the bar is visible, the hint goes to the status bar, and setting ACanShow to
// false suppresses the floating hint. Otherwise the floating hint is allowed, and the manager's
// hint settings are reloaded from the options, so a changed option applies to the next hint.
void TMainForm::AlphaHintsShowHintEvent(QString& AHint, bool& ACanShow, QWidget* AControl)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  if (AControl && AControl->window() == this && FStatusBarShowHints && LOptions.StatusBarShowHints() &&
      statusBar()->isVisible())
  {
    ApplicationEventsHint(AHint);
    ACanShow = false;
    return;
  }
  FSkinProvider.Manager().SetHints(HintsOfOptions(LOptions));
}

// ADelta is added to the slider's current value, e.g. 100 + 10 = 110. QSlider clamps the value and
// emits valueChanged only when it really changes; that signal runs TrackBarEditorZoomChange
// through the connection made in RegisterViewOperations.
void TMainForm::ZoomEditor(int32_t ADelta, bool AReset)
{
  if (!OptionsContainer().StatusBarShowEditorZoom() || !FTrackBarZoom)
    return;
  // The slider keeps its own range: 0 becomes its minimum, 405 its maximum.
  FTrackBarZoom->setValue(AReset ? 0 : FTrackBarZoom->value() + ADelta);
}

// Sends the slider position to the active editor as ecEditorZoom and writes it into the slider's
// tool tip. The command is sent only while the status-bar zoom option is on; the tool tip is
// updated either way. Example: position 120 with no translated Zoom constant gives "Zoom 120%".
void TMainForm::TrackBarEditorZoomChange()
{
  const int32_t LPosition = FTrackBarZoom->value();
  if (OptionsContainer().StatusBarShowEditorZoom())
    ProcessCommand(ecEditorZoom, TCommandArg(LPosition));
  QString LZoom = LanguageDataModule().GetConstant(QStringLiteral("Zoom"));
  if (LZoom.isEmpty())
    LZoom = QStringLiteral("Zoom");
  FTrackBarZoom->setToolTip(LZoom + u' ' + QString::number(LPosition) + u'%');
}

// Called from the event filter on the form's own WindowStateChange. Nothing happens unless the
// window is minimized and the tray option is on; the isVisible check leaves out a window that is
// already hidden.
void TMainForm::ApplicationEventsWindowState()
{
  if (!isMinimized() || !OptionsContainer().MinimizeToSystemTray())
    return;
  // Without a tray the window stays minimized where the task bar reaches it.
  if (QSystemTrayIcon::isSystemTrayAvailable() && isVisible())
    MinimizeToTray();
}

// Turns a user event into an action refresh. It is skipped while FProcessingEventHandler is set
// (FormCreate sets it, the first FormShow clears it), before any editor exists, while the editor
// is processing, and when the type equals the last one taken. Example: KeyPress, KeyPress,
// KeyRelease gives two refreshes, one per change of type. FApplicationEventRequests counts the
// refreshes requested.
void TMainForm::ApplicationEventsMessage(int32_t AType)
{
  if (FProcessingEventHandler || !FEditor || FEditor->Processing() || AType == FLastMessage)
    return;
  FLastMessage = AType;
  ++FApplicationEventRequests;
  WMUpdateActions();
}

namespace
{

// Actions that carry an index into AList show its image; the others keep
// the icon they were made with (the file icons of the list menus).
void ApplyMenuImages(const QList<QAction*>& AActions, const TImageList* AList)
{
  // Submenus are walked recursively, so nested menus use the same list; an action that has a
  // submenu can still get an image of its own.
  for (QAction* LAction : AActions)
  {
    if (QMenu* LSubMenu = LAction->menu())
      ApplyMenuImages(LSubMenu->actions(), AList);
    // A negative or out-of-range index, or no list at all, leaves the action's current icon in
    // place.
    const int32_t LIndex = ActionImageIndex(LAction);
    if (AList && LIndex >= 0 && LIndex < AList->Count())
      LAction->setIcon(AList->Icon(LIndex));
  }
}

} // namespace

// Applies images only when something that decides them has changed. The key holds
// FMenuImagesGeneration shifted left by 2, bit 0 for a visible main menu and bit 1 for the
// status-bar macro buttons. Example: generation 3, main menu visible, macros hidden gives (3 << 2)
// | 1 = 13; a second call in the same state returns at once.
void TMainForm::SetMenuImages()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  const uint64_t LKey = (uint64_t(FMenuImagesGeneration) << 2) | (LOptions.MainMenuVisible() ? 1U : 0U) |
                        (LOptions.StatusBarShowMacro() ? 2U : 0U);
  if (LKey == FMenuImagesApplied)
    return;
  FMenuImagesApplied = LKey;
  const TDataModuleImages* LImages = DataModuleImages();
  // Null when the images data module does not exist; ApplyMenuImages then changes no icon in the
  // list menus.
  const TImageList* LSystem = LImages ? LImages->SysImageList : nullptr;
  // FPopupMenus.value gives null for a name that was never registered, and LApply skips null
  // menus.
  auto LMenu = [this](const char* AName) -> QMenu* { return FPopupMenus.value(QString::fromLatin1(AName)); };
  auto LApply = [](QMenu* AMenu, const TImageList* AList)
  {
    if (AMenu)
      ApplyMenuImages(AMenu->actions(), AList);
  };
  if (LOptions.MainMenuVisible() && FMainMenu)
  {
    ApplyMenuImages(FMainMenu->actions(), ImageList16);
    for (const char* LName :
         {"MenuItemMainMenuFileReopen", "MenuItemMainMenuFileFavourites", "MenuItemMainMenuToolsMacroReopen"})
      LApply(LMenu(LName), LSystem);
  }
  // The macro actions get images only while the status bar shows them; each is passed as a
  // one-element list.
  if (LOptions.StatusBarShowMacro())
    for (const char* LName : {"ActionToolsMacroPlayback", "ActionToolsMacroRecord", "ActionToolsMacroStop"})
      if (QAction* LAction = FindAction(QString::fromLatin1(LName)))
        ApplyMenuImages({LAction}, ImageList16);
  for (const char* LName : {"PopupMenuFile", "PopupMenuEditor", "PopupMenuMarkdown", "PopupMenuDirectory",
                            "PopupMenuCommandPrompt", "PopupMenuPowerShell"})
    LApply(LMenu(LName), ImageList16);
  for (const char* LName : {"MenuItemFileFavourites", "MenuItemFileReopen", "PopupMenuFileReopen",
                            "PopupMenuFileFavourites", "PopupMenuToolsExecute", "PopupMenuMacroReopen"})
    LApply(LMenu(LName), LSystem);
}

// Adds the view part of the test state. The refresh count is deferred plus command refreshes, the
// zoom entry appears only when a slider exists, and trayVisible is false when there is no tray
// icon.
void TMainForm::AddViewTestState(QJsonObject& AState) const
{
  AState.insert(QStringLiteral("refreshes"), FDeferredRefreshCount + FCommandRefreshCount);
  if (FTrackBarZoom)
    AState.insert(QStringLiteral("zoom"), QJsonObject{{QStringLiteral("position"), FTrackBarZoom->value()},
                                                      {QStringLiteral("hint"), FTrackBarZoom->toolTip()}});
  AState.insert(QStringLiteral("trayVisible"), FTrayIcon && FTrayIcon->isVisible());
  AState.insert(QStringLiteral("window"),
                QJsonObject{{QStringLiteral("visible"), isVisible()}, {QStringLiteral("minimized"), isMinimized()}});
}
