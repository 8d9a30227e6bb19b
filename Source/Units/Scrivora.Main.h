#pragma once

#include "Scrivora.Main.Actions.h"
#include "Scrivora.Main.Settings.h"
#include "Scrivora.Startup.h"
#include "Scrivora.Types.h"
#include "Skin.h"
#include "Velloc.Types.h"

#include <QFont>
#include <QHash>
#include <QIcon>
#include <QJsonObject>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <array>
#include <initializer_list>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QToolBar;
class QToolButton;
class QMenu;
class QSessionManager;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QSocketNotifier;
class QSplitter;
class QSystemTrayIcon;
class QPainter;
class QSlider;
class QStatusBar;
class QTimer;
class QHelpEvent;
class QToolButton;
class TOptionsContainer;
class TStatusPanels;
class TVelloc;
class TDirectory;
class TEditor;
class TMyPageControl;
class TMyProgressBar;
class TImageList;
class TFormPopupMenu;
class TPopupEncodingDialog;
class TPopupFilesDialog;
class TPopupHighlighterDialog;
class TPopupHighlighterColorDialog;
class TMyTabSheet;
class TOutput;
struct TScriptCommand;
class TVellocSpellCheck;
class QHBoxLayout;
class QMenuBar;
class QToolButton;
class TButtonBar;
class TButtonBarControl;
class TRollOutPanel;
class TMyClipboardMonitor;
class TMagnifier;
class TToolOutputRun;
class TMyPopupSearchEngineDialog;
struct TActionStates;

// The program's main window: the editor columns with their document tabs,
// the directory and output panels, the status bar. It takes the texts a
// later start hands on once its first showing is over.
class TMainForm : public QMainWindow, public THandOffReceiver
{
  Q_OBJECT

public:
  // AArguments: the command line without the program. Creation runs here.
  explicit TMainForm(const QStringList& AArguments, QWidget* AParent = nullptr);
  ~TMainForm() override;

  // THandOffReceiver
  bool HandOffReady() const override { return FProgramStarted && !FScriptSleeping; }
  void WMRestoreFromTray() override;
  void HandleCopyDataText(const QString& AText) override;

  // The queue is told when the window becomes ready.
  void SetHandOffQueue(THandOffQueue* AQueue) { FHandOffQueue = AQueue; }

  bool ProgramStarted() const { return FProgramStarted; }
  // A find in files runs, from its start to its end routine.
  bool FindInFilesRunning() const;
  // The batches of hits the last find in files handed to this thread.
  int32_t FindInFilesDeliveries() const;
  TEditor* ActiveEditor() const { return FEditor; }
  // Column 1 to 3; null where the layout has none.
  TEditor* EditorColumn(int32_t AColumn) const;
  TMyPageControl* PageControlEditor(int32_t AColumn) const;
  int32_t ColumnCount() const;
  TDirectory* Directory() const { return FDirectory; }
  TOutput* Output() const { return FOutput; }
  TMyPageControl* PageControlDirectory() const { return FPageControlDirectory; }
  TMyPageControl* PageControlOutput() const { return FPageControlOutput; }
  TMyProgressBar* ProgressBar() const { return FProgressBar; }
  // The action images at 16 and 32 pixels, which the user may replace by
  // PNG files of the icons folder.
  TImageList* ImageList16 = nullptr;
  TImageList* ImageList32 = nullptr;
  const TSkinSettings& SkinSettings() const { return FSkinSettings; }
  const TWindowPlacementSettings& Placement() const { return FPlacement; }
  const QStringList& HandedOff() const { return FHandedOff; }
  // Null without the spell-check library.
  TVellocSpellCheck* SpellCheck() const { return FSpellCheck.get(); }
  // An action of the window by name; null for an unknown one.
  QAction* FindAction(const QString& AName) const;
  // Every action of the window, with its category and table row.
  TActionList ActionList;
  // Runs an enabled action's handler with ASender as the object that
  // triggered it (a menu item of a list); false for an unknown or disabled
  // action.
  bool ExecuteAction(const QString& AName, QObject* ASender = nullptr);
  // What the last refresh gave the title row and the status panels.
  const TActionStates& ActionStates() const { return *FActionStates; }

  // The next "Untitled<n>" no tab of any column carries.
  QString GetUntitledFilename();
  // Layout 0, 1 or 2: one to three columns.
  void SetLayout(int32_t ALayout, bool AStarting);
  void SetScalingOptions();

  // Carries out one application command on the window's targets and then
  // refreshes the window's state, unless the command skips that. Does
  // nothing before the first column exists or when the command is not
  // available.
  void ProcessCommand(TEditorCommand ACommand, const TCommandArg& AData = TCommandArg());
  // How often the state was refreshed after a command, and the title bar
  // repainted.
  int32_t CommandRefreshCount() const { return FCommandRefreshCount; }
  int32_t TitleBarRepaintCount() const { return FTitleBarRepaintCount; }

  // The test hook's state: caption, hand-off texts, the columns' tabs and
  // the actions.
  QByteArray TestStateJson() const;
  // The enabled, checked and visible states of every action, the caption,
  // the title row and the status texts, from the active document.
  void RefreshActionStates() { UpdateActionStates(); }

  // The language: stored (written at once with ASaveOptions and the settings
  // file in use), then applied to the window.
  void SetLanguage(const QString& AName, bool ASaveOptions);
  // The screen point below a title-row item, and the title row's drawing
  // locked and unlocked.
  QPoint GetTitleBarItemPopupPoint(int32_t AIndex) const;
  void BeginTitleBarUpdate();
  void EndTitleBarUpdate();
  // Drops down the picker of title-row item 4, 8, 10 or 12 below it.
  void DropTitleBarPicker(int32_t AIndex);

  // True when the program may end: nothing modified, or every modified
  // document saved or copied as the user (or "HotExit") chose.
  bool CanCloseApplication();
  // The session's end asked for: the close check, without any change to the
  // window. False vetoes the end.
  bool QueryEndSession();
  void CommitDataRequest(QSessionManager& AManager);
  // The end of the session and SIGTERM and SIGHUP reach this window.
  void InstallSessionGuard();
  // The exit code a termination signal left for the event loop.
  int SignalExitCode() const { return FSignalExitCode; }
  // The status bar, at the window's bottom or under the editor columns, its
  // panels, and the options applied to the window.
  QStatusBar* StatusBar() const { return FStatusBar; }
  TStatusPanels* StatusPanels() const { return FStatusPanels; }
  void SetOptions();
  // Selection texts composed; a caret move that keeps the selection reuses it.
  int32_t SelectionInfoCount() const;
  // Texts of the status bar measured; a caret move measures only what changed.
  int32_t StatusTextMeasureCount() const;
  QStringList& ClipboardHistoryItems() { return FClipboardHistoryItems; }
  // The clipboard history: texts this program put on the clipboard, most
  // recent first, each once; the dialog over it inserts into the editor.
  TMyClipboardMonitor* ClipboardMonitor() const { return FClipboardMonitor; }
  void ClipboardMonitorChange();
  void OpenClipboardHistory();
  void InsertClipboardHistoryItem(const QString& AText);
  // The screen magnifier, made on first showing; while it shows its action
  // has Esc as its key. Where the screen cannot be read it never shows.
  TMagnifier* Magnifier() const { return FMagnifier; }
  bool MagnifierVisible() const;
  bool MagnifierAvailable() const;
  void ShowMagnifier(bool AShow);
  // The selection, or the whole text, of the focused editor replaced by its
  // translation between the languages of these indexes as one undo step; a
  // failed or empty translation changes nothing and says why.
  void TranslateSelection(int32_t ASourceIndex, int32_t ATargetIndex);

  // The search bar's toggles, engine popup, history and button, the replace
  // dialog's quick actions, the macro commands with their shared button and
  // the menu pages (Scrivora.Main.SearchBar.cpp).
  // AToggle 0 match case, 1 whole words, 2 in selection: the check flips;
  // the focused editor takes it as its option and, but for in selection,
  // searches again; the bar's label follows.
  void ActionSearchToggleExecute(int32_t AToggle);
  void ActionSearchEngineExecute();
  void SelectedSearchEngineClick(TVellocSearchEngine ASearchEngine);
  void GetSelectedSearchEngine(TVellocSearchEngine& ASearchEngine) const;
  // The active tab's search history in the item-list dialog, newest first;
  // OK gives it to every tab of the column and, with the settings file in
  // use, rewrites the column's history section with the oldest under "0".
  void ActionSearchTextItemsExecute();
  void ActionSearchSearchButtonExecute();
  void RecordMacro();
  void PauseMacro();
  void StopMacro();
  // Record while the active editor does not record, else Pause: what the
  // status bar's button and the two menu items show.
  QAction* MacroRecordPauseAction() const;
  void ShowMacroRecordPauseAction();
  // The action the record-or-pause item of AMenu shows; null without one.
  QAction* MacroRecordPauseItem(const QMenu* AMenu) const;
  // AMenuPage: 0 File to 5 Help; the menu bar's page, or the roll-out
  // menu's panel, opens; nothing with neither shown.
  void ActionMenuExecute(int32_t AMenuPage);
  // A page of the menu bar, or a roll-out panel, made the one shown.
  void ActivateMenuPage(QObject* APage);
  // The tool windows and the language editor (Scrivora.Main.Tools.cpp).
  void OpenLanguageEditor();
  // Reopen menus' items: a file opened in the active column with the
  // window's refreshes, or a macro loaded; the name is the item's data.
  void ActionSelectReopenFileExecute(QAction* AItem);
  void ReopenMacroFile(QAction* AItem);

  // Window plumbing: the deferred refresh, the poll, the settled resize, the
  // column widths, and the handlers the panels and columns are given.
  // Message 1124: marks the refresh due; it runs once at the next turn of the
  // event loop, and only while the timer runs.
  void WMUpdateActions();
  // The deferred refresh runs: not while the timer is held for a dialog.
  bool ActionRefreshAllowed() const;
  // Refreshes the deferred requests gave, and resizes that settled.
  int32_t DeferredRefreshCount() const { return FDeferredRefreshCount; }
  int32_t ExitSizeMoveCount() const { return FExitSizeMoveCount; }
  QTimer* Timer() const { return FTimer; }
  // Each column's share of the width the columns have; 0 for a missing one.
  double EditorSizeFactor(int32_t AColumn) const;
  // The actions with an image, copied for the options dialog; the caller owns them.
  TActionUsedList GetActionUsedList() const;
  // The languages of the in-place translate commands, as the translate
  // window reports them.
  void SetTranslateLanguages(int32_t ALeftIndex, int32_t ARightIndex)
  {
    FTranslateLeftIndex = ALeftIndex;
    FTranslateRightIndex = ARightIndex;
  }
  int32_t TranslateLeftIndex() const { return FTranslateLeftIndex; }
  int32_t TranslateRightIndex() const { return FTranslateRightIndex; }
  void RemoveVellocPointerFromDirectory(TVelloc* AEditor);
  void OutputOpenAll(const QStringList& AFiles);
  void DirectoryAddOutput(const QString& ACaption, TVelloc*& AEditor);
  // Opens the file of the output panel's selected hit at its place.
  void OutputOpenSelectedLine();
  QWidget* PanelRollOutMenu() const { return FPanelRollOutMenu; }
  QWidget* PanelSideBarMenu() const { return FPanelSideBarMenu; }
  // Refreshes the application's events asked for (coalesced by the deferred refresh).
  int32_t ApplicationEventRequests() const { return FApplicationEventRequests; }
  QSlider* TrackBarEditorZoom() const { return FTrackBarZoom; }
  // The file name in the title row, shortened to the room left of the first
  // visible picker; the star enabled for a name and filled for a favourite.
  void SetTitleBarFilename(const QString& AFilename);
  void SetTitleBarFavourite(const QString& AFilename);
  // The file-change timer runs only while the program is in front.
  void ApplicationEventsActivate();
  void ApplicationEventsDeactivate();

  // Files, favourites and the item lists (Scrivora.Main.Files.cpp).
  enum class TEditedList : uint8_t
  {
    elCommandPrompt,
    elPowerShell,
    elReopen,
    elMacroReopen,
    elFavourites
  };
  // The list edited in the item-list dialog, then its menus rebuilt.
  void EditItemList(TEditedList AList);
  // Save of the active document: one of an SFTP server is only uploaded.
  void SaveActiveFile();
  // AForce selects also while the directory's automatic selection is off.
  void SelectActiveFileInDirectory(bool AForce);
  void ShowDirectoryContextMenu();
  void ShowFileOpeningTime();

  // External tools, terminals and the file manager (Scrivora.Main.Execute.cpp).
  // The tool of a tool action run: detached, or into the output tab of its
  // name while the window goes on.
  void ExecuteTool(QAction* AAction);
  void RunAndCaptureOutput(const QString& ACaption, const QString& AProgram, const QStringList& AArguments,
                           const QString& AWorkingDirectory);
  // A captured run of a tool is still going.
  bool ToolsRunning() const;
  // The command text runs in a terminal, in the user's shell for APowerShell,
  // under pkexec when it holds "(admin)"; the terminal stays open after it.
  void ExecuteConsoleItem(bool APowerShell, const QString& AText);
  // A terminal in the active document's folder (else the home folder).
  void OpenTerminal(bool APowerShell);
  // The file manager shows the active document, or opens the home folder.
  void ShowActiveFileInExplorer();

protected:
  void showEvent(QShowEvent* AEvent) override;
  bool event(QEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;

public:
  // Page controls, popup menus, pickers and the file drop (Scrivora.Main.Tabs.cpp).
  // True while the window must not change its active column: an event is
  // being handled, there is no column, or the active one is busy.
  bool IsProcessing() const;
  // The dropped names opened in the active column; AEffect is what the drop
  // source is told (a move becomes a copy, so it never deletes anything).
  void DropFileTargetDrop(const QStringList& ANames, const QPoint& APoint, Qt::DropAction& AEffect);
  // The context menus as a right click opens them: the File menu of a tab of
  // column AColumn, the editor menu of a text view at a point of its viewport.
  void PopupMenuFileShow(int32_t AColumn, int32_t ATabIndex, const QPoint& AScreenPoint);
  void PopupMenuEditorShow(TVelloc* AEditor, const QPoint& AScreenPoint);

private:
  friend class TContextMenuFilter;
  void CreatePopupMenuItems();
  void BindPageControlEvents(TMyPageControl* APageControl, int32_t AColumn);
  void BindPanelPageControlEvents();
  void PageControlEditorChange(int32_t AColumn);
  void PageControlEditorCloseBtnClick(int32_t AColumn, int32_t ATabIndex, bool& ACanClose);
  void PageControlEditorDblClick(int32_t AColumn);
  void PageControlEditorMouseDown(int32_t AColumn, Qt::MouseButton AButton, const QPoint& APos);
  void PageControlEditorNewPage(int32_t AColumn);
  // A tab dragged into column AColumn: its editor's events go to that column.
  void PageControlEditorAfterDragDrop(int32_t AColumn);
  void PageControlDirectoryChange();
  void PageControlDirectoryCloseBtnClick(int32_t ATabIndex, bool& ACanClose);
  void PageControlDirectoryDblClick();
  void PageControlDirectoryMouseDown(Qt::MouseButton AButton, const QPoint& APos);
  void PageControlOutputChange();
  void PageControlOutputCloseBtnClick(int32_t ATabIndex, bool& ACanClose);
  void PageControlOutputDblClick();
  void PageControlOutputMouseDown(Qt::MouseButton AButton, const QPoint& APos);
  // A tab's close button: the tab closes as the close command closes it.
  void CloseEditorTab(int32_t AColumn, int32_t ATabIndex, bool& ACanClose);
  void CloseActiveTabByDblClick();
  void CloseTabByMiddleClick(Qt::MouseButton AButton, const QPoint& APos);
  void PopupMenuFilePopup();
  void PopupMenuFileCloseEvent();
  void PopupMenuEditorPopup();
  void PopupMenuOutputPopup();
  void PopupMenuDirectoryPopup();
  void PopupMenuBookmarkListPopup();
  void PopupMenuToolbarClose();
  void OnSnippetClick(QAction* ASender);
  void OnSuggestionClick(QAction* ASender);
  void OpenTitleBarPicker(int32_t AItem, bool AAlwaysAtItem);
  void UpdateFavouriteTitleBarItem();
  // The editor the editor menu was opened over.
  QPointer<TVelloc> FPopupEditor;
  bool FShowHint = true;

private:
  friend class TCommandDispatch;

  void FormCreate();
  void FormShow();

  // Creation.
  void AddFontsFromParams();
  void CreateProgressBar();
  void CreateActions();
  void RegisterPopupMenus();
  void CreateDirectoryPageControl();
  TMyPageControl* CreateEditorPageControl(int32_t AColumn);
  void ReadIniFile();
  void NoIni();
  void SetSkins();
  void SetLibraryFlags();
  void CreateFirstEditor();
  void SetSpellCheckDictionary();
  void ReadWindowSize();
  void OpenStartUpDocuments();
  bool OpenFilesFromParams();
  TEditor* CreateEditor(TMyPageControl* APageControl, const QString& AINIPostFix);
  void CreateFurtherColumn(int32_t AColumn, bool AStarting);
  void ReadEditorWidths();
  void ReadWindowPlacement();
  void SetViewActionStates();
  void SetMagnifierActionStates();

  // Filled by later work on the window: language menu, status panels and
  // title bar, menu bar and toolbar, action states, menus of the lists,
  // external definitions, system images, the tab change, roll-out panel,
  // bookmark captions, menu images, the timer, update check and scripts.
  void CreateLanguageMenu();
  void BindStatusPanels();
  void CreateTitleBarPopups();
  void ShowMenuBarFileSheet();
  void UseExternalHighlightersThemesAndIcons();
  void CreateImageLists();
  void FillSystemImageList();
  void CreateMenuBar(bool AForce = true);
  void CreateToolbar(bool AForce = true);
  void UpdateUTF8EncodingNames();
  void UpdateActionStates();
  void CreateRollOutMenu(bool AForce = true);
  void SetDummyActionHandlers();
  void SetTitleBarSelectorItems();
  void ApplyLanguage(const QString& ALanguage);
  void CreateCommandPromptList();
  void CreatePowerShellList();
  void CreateFileReopenList();
  void CreateMacroReopenList();
  void CreateFavouriteFileList();
  void CreateExecuteMenu();
  void UpdateActiveTab();
  void ArrangeRollOutPanel();
  void SetBookmarkActionCaptions();
  void CheckForUpdates();
  // Icons of the menus' actions from their image lists; only after a menu,
  // an image list or the two options changed.
  void SetMenuImages();
  void MenuImagesChanged() { ++FMenuImagesGeneration; }
  void SetFavouriteButtonHint();
  void PlaceZoomTrackBar();
  void SetBookmarks();
  void SetTitleBarMenuCaptions();
  // The title row's encoding item names the encoding AEditor's next save
  // writes; refreshed with the status bar, so that both agree.
  void UpdateTitleBarEncoding(const TVelloc* AEditor);
  void UpdateAllBookmarkLists();
  void EditorCaretChanged(QObject* ASender);
  // The editors' caret and text changes: the panels follow once per turn of
  // the event loop, however many keys it brought.
  void RequestCaretStatus(QObject* ASender);
  void EditorAllTabsClosed(QObject* ASender);
  void ClearStatusBarHint(QObject* ASender);
  void TimerTimer();
  void ProgressBarShow(QObject* ASender);
  void ProgressBarHide(QObject* ASender);
  void ProgressBarStepChange(QObject* ASender);
  // The script interpreter and the command-file runner.
  void RunCommand(const QString& ACommand);
  void RunCommandFile(const QString& AFilename);

  // After a command.
  void RefreshAfterCommand(TEditorCommand ACommand);
  void RepaintTitleBar();
  void HandleDeferredHandOffs();

  void ActivateEditor(int32_t AColumn);
  void PageControlButtonClick(TMyPageControl* ASender, TMyTabSheet* APage);
  void WriteTestState() const;
  void TakeTestScreenshot();
  // The test hook also tells where things are on the screen, and writes the
  // state again after each refresh and whenever a window opens or closes.
  void InstallTestStateHook();
  void ScheduleTestState();
  void AddTestStateDetails(QJsonObject& AState) const;
  QTimer* FTestStateTimer = nullptr;
  int32_t FTestPollCount = 0;
  int32_t FTestInputCount = 0;

  QStringList FArguments;
  TEditor* FEditor = nullptr;
  std::array<TEditor*, 3> FEditors{};
  std::array<TMyPageControl*, 3> FPageControlEditors{};
  TMyPageControl* FPageControlEditor = nullptr;
  QSplitter* FPanelMiddle = nullptr;
  QSplitter* FSplitterDirectory = nullptr;
  QSplitter* FSplitterOutput = nullptr;
  TMyPageControl* FPageControlDirectory = nullptr;
  TMyPageControl* FPageControlOutput = nullptr;
  TDirectory* FDirectory = nullptr;
  TOutput* FOutput = nullptr;
  TMyProgressBar* FProgressBar = nullptr;
  QTimer* FTimer = nullptr;
  std::unique_ptr<TVellocSpellCheck> FSpellCheck;
  TSkinProvider FSkinProvider;
  QObject* FSkinProviderObject = nullptr;
  TSkinSettings FSkinSettings;
  TWindowPlacementSettings FPlacement;
  TAddedFonts FAddedFonts;
  QHash<QString, QMenu*> FPopupMenus;
  QAction* FTitleBarSpacerAction = nullptr;
  bool FTitleBarFilenameQueued = false;
  uint32_t FMenuImagesGeneration = 0;
  // The generation and options the menu images were last set for.
  uint64_t FMenuImagesApplied = UINT64_MAX;
  QStringList FClipboardHistoryItems;
  TMyClipboardMonitor* FClipboardMonitor = nullptr;
  TMagnifier* FMagnifier = nullptr;
  void ConnectMagnifierActions();
  void CreateToolsActions();
  void RegisterToolsOperations();
  void CreateSearchBarHandlers();
  void CreateOneLineActions();
  // Items of the actions that exist (null: a divider) in a menu no other
  // part of the window has filled.
  void FillEmptyMenu(const char* AMenu, std::initializer_list<const char*> AItems);
  void RegisterSearchBarOperations();
  TMyPopupSearchEngineDialog* FPopupSearchEngineDialog = nullptr;
  QStringList FHandedOff;
  QString FDefaultMenuFontName;
  int32_t FDefaultMenuFontSize = 0;
  bool FPDFiumDLLFound = false;
  bool FSFTPDLLFound = false;
  bool FSpellCheckDLLFound = false;
  bool FTidyDLLFound = false;
  bool FProcessingEventHandler = false;
  bool FProgramStarted = false;
  bool FStatusBarShowHints = true;
  int32_t FTranslateLeftIndex = -1;
  int32_t FTranslateRightIndex = -1;
  int32_t FNumberOfNewEditor = 0;
  QPointer<THandOffQueue> FHandOffQueue;
  // Commands running (a dialog of one may start another), the hand-off
  // texts that arrived meanwhile, and the refresh counters.
  int32_t FCommandDepth = 0;
  // With the report writer each was handed on with.
  QList<QPair<QString, std::function<void(const QString&)>>> FDeferredHandOffs;
  int32_t FCommandRefreshCount = 0;
  int32_t FTitleBarRepaintCount = 0;
  // The frame and geometry that leaving full screen gives back.
  QRect FNormalGeometry;
  QString FTestStateFile;
  QString FTestScreenshotFile;

  // Closing, session end, termination signals and the settings written at exit.
  void FormClose(QCloseEvent* AEvent);
  void FormDestroy();
  void WriteIniFile();
  // Step 2 of FormDestroy, once: false when a write failed (reported once).
  bool WriteSettingsAtExit();
  void MinimizeToTray();
  // The tray icon's click, also a later start's restore message: only while
  // the icon shows.
  void TrayIconClick();
  // Every modified document copied to "HotSaves"; false when one could not be.
  bool CopyModifiedDocuments();
  void TerminateBySignal(int ASignal);
  QSocketNotifier* FSignalNotifier = nullptr;
  QSystemTrayIcon* FTrayIcon = nullptr;
  bool FSettingsWritten = false;
  bool FDestroyed = false;
  bool FTerminating = false;
  int FSignalExitCode = 0;

  // The menu bar, roll-out menu, toolbar, side bar and main menu.
  void CreateMenuPanels();
  void CreateBarActions();
  void UpdateBarPanels();
  QAction* AddBarAction(const QString& AName, const QString& ACaption);
  void CreateMainMenu();
  void ActionDummyExecute(QObject* ASender);
  void ToggleMainMenu();
  void UpdateMainMenu(bool AHideWhileChanging);
  void ToggleMenuBar();
  void ToggleRollOutMenu();
  void ToggleToolbar();
  void ToggleSidebarMenu();
  void UpdateSidebarMenu();
  void ShowSideBarMenu(QMenu* AMenuItem);
  void ShowOptions();
  // The options dialog of every column, with the window's actions.
  bool ExecuteOptionsDialog();
  void ExportIcons();
  void ExportHighlighters();
  void ExportColorThemes();
  void SetMenuBarVisible(bool AVisible);
  void SetRollOutMenuVisible(bool AVisible);
  void SetToolbarVisible(bool AVisible);
  void SetMainMenuAttached(bool AAttached, bool AHideWhileChanging);
  QList<TButtonBar*> MenuBarButtonBars() const;
  QList<TButtonBar*> RollOutButtonBars() const;
  QJsonObject BarsStateJson() const;
  QJsonObject VisibleStateJson() const;
  QWidget* FPanelMenuBar = nullptr;
  TMyPageControl* FPageControlMenuBar = nullptr;
  QWidget* FPanelToolbar = nullptr;
  QWidget* FPanelRollOutMenu = nullptr;
  QList<TRollOutPanel*> FRollOutPanels;
  QSplitter* FSplitterVerticalLeft = nullptr;
  QWidget* FPanelSideBarMenu = nullptr;
  TButtonBar* FButtonBarSideBar = nullptr;
  QHBoxLayout* FBarRow = nullptr;
  QMenuBar* FMainMenu = nullptr;
  QMenu* FPopupMenuSideBar = nullptr;
  QPointer<TButtonBarControl> FSearchButton;
  // What each bar was built from, by the names as read.
  QHash<QObject*, QStringList> FBarEntries;
  QStringList FToolbarEntries;

  // Status bar and the options applied to the window.
  TVelloc* FocusedEditor() const;
  void CreateStatusBarActions();
  void StatusBarShowActionExecute(bool (TOptionsContainer::*AGet)() const,
                                  void (TOptionsContainer::*ASet)(const bool&));
  void PopupMenuStatusBarPopup();
  void PopupMenuKeyStatePopup();
  void PopupMenuLineBreakPopup();
  void KeyStateExecute(size_t AIndex);
  void LineBreakExecute(TVellocLineBreak AValue);
  void SetStatusBarKeyStateWidths();
  QString SelectionInfo(TVelloc& AEditor);
  void UpdateStatusBarDocumentTexts();
  void UpdateStatusBar(bool AUpdateActionStates);
  void MoveStatusBar(bool AUnderEditor);
  void StatusBarDrawPanel(QPainter& APainter, int32_t AIndex, const QRect& ARect);
  void StatusBarMouseDown(Qt::MouseButton AButton, const QPoint& APos);
  QAction* EnsureAction(const QString& AName, bool ACheckable);
  void SetSkinAndAppearance();
  void SetPanelAlignments();
  // Every column's tab bar looks alike, also a column made after the options.
  void SetDocumentTabSizes(TMyPageControl* APageControl);
  QStatusBar* FStatusBar = nullptr;
  TStatusPanels* FStatusPanels = nullptr;
  QWidget* FPanelContent = nullptr;
  QSlider* FTrackBarZoom = nullptr;
  std::array<QToolButton*, 3> FMacroButtons{};
  QString FCaretInfo;
  QPointer<QObject> FCaretStatusSender;
  int32_t FStatusBarPanelDefaultWidth = 88;
  int32_t FStatusBarPanelSpacing = 12;
  int32_t FStatusBarImage16Width = 20;
  int32_t FStatusBarInsertKeyStateWidth = 0;
  int32_t FStatusBarModifiedInfoWidth = 0;
  struct TSelectionInfoCache
  {
    const TVelloc* Editor = nullptr;
    TVellocTextPosition Start;
    TVellocTextPosition End;
    int32_t Characters = -1;
    int32_t Lines = -1;
    QString Text;
  } FSelectionInfo;
  int32_t FSelectionInfoCount = 0;
  // The widths of each panel's recent texts in the bar's font: a text is
  // measured once, the caret's too as the caret goes back and forth.
  std::array<QHash<QString, int32_t>, 9> FStatusTextWidths; // by panel index
  // The widest digit of the status bar's font: texts are measured with every
  // digit as it, so a count that grows by one is not measured again.
  QChar FStatusWidestDigit = u'0';
  // Each panel's last text and width: most keys leave most panels as they were.
  std::array<QString, 9> FStatusLastTexts;
  std::array<int32_t, 9> FStatusLastWidths{};
  QFont FStatusTextFont;
  int32_t FStatusTextMeasureCount = 0;
  // The translated words of the panels, read at each language change.
  struct TStatusWords
  {
    QString CharacterCount;
    QString LineCount;
    QString Insert;
    QString Overwrite;
    QString ReadOnly;
    QString Modified;
    QString AutoSave;
    bool Read = false;
  } FStatusWords;
  const TStatusWords& StatusWords();
  int32_t StatusTextWidth(int32_t APanel, const QString& AText);
  // The action table and the action states.
  void ExecuteAction(int32_t AIndex, QObject* ASender);
  void ConnectClipboard();
  void UpdateClipboardHasText();
  QJsonObject ActionsStateJson() const;
  std::unique_ptr<TActionStates> FActionStates;
  bool FClipboardHasText = false;
  QString FActiveFullFilename;

  // Script commands and command files (Scrivora.RunCommands.cpp).
  void RunScriptCommand(QStringView ACommand);
  void RunScriptCommand(const TScriptCommand& ACommand, QStringView AReceived);
  void ScriptSleep(int32_t AMilliseconds);
  void ClickScriptButton(const QString& AName);
  void SelectScriptMenuPage(const QString& APage);
  void CreateRunCommandActions();
  void ActionToolsRunCommandFileExecute();
  // A "Sleep" runs: no other hand-off text runs until it ends.
  bool FScriptSleeping = false;

  // Title row, selectors, reopen menus, bookmark captions and the language menu.
  QMenu* ListMenu(const QString& AName, const char* AOwner);
  QAction* EnsureListAction(const QString& AName, const QString& ACaption);
  void CreateListActions();
  void CreateReopenList(const QStringList& AFiles, int32_t AMaxCount, bool AMacros);
  QJsonObject MenusStateJson() const;
  void LanguageMenuClick(QAction* AItem);
  void SetMenuBarCaptions();
  void BindSelectorEvents();
  bool TitleBarFullScreen() const;
  void UpdateTitleBarItems();
  void ApplyTitleBarFavourite();
  void TitleBarItems4Click();
  void TitleBarItems4MouseEnter();
  void TitleBarItems4MouseLeave();
  void TitleBarDropDownClosed(int32_t AIndex, bool ASkipMenuShowing);
  QList<std::pair<QString, int32_t>> TitleBarOpenFiles() const;
  void CreatePopupPickers();
  void PopupFilesSelectedFileClick(int32_t APageIndex);
  void SelectedEncodingChange();
  void SelectedHighlighterChange();
  void SelectedHighlighterColorChange();
  // The skin picker switches the skin at once; the manager keeps it for the exit.
  void SelectedSkinChange(int32_t AIndex);
  void SelectedEncodingClick(int32_t AIndex);
  void SelectedHighlighterClick(const QString& AHighlighterName);
  void SelectedHighlighterColorClick(const QString& AHighlighterColorName);
  QToolBar* FTitleBar = nullptr;
  QWidget* FTitleBarRow = nullptr;
  QAction* FTitleBarRowAction = nullptr;
  QAction* FPanelSelectorsAction = nullptr;
  std::array<QToolButton*, 16> FTitleBarItems{};
  std::array<TFormPopupMenu*, 16> FTitleBarPopups{};
  TPopupEncodingDialog* FPopupEncodingDialog = nullptr;
  TPopupFilesDialog* FPopupFilesDialog = nullptr;
  TPopupHighlighterDialog* FPopupHighlighterDialog = nullptr;
  TPopupHighlighterColorDialog* FPopupHighlighterColorDialog = nullptr;
  QWidget* FPanelSelectors = nullptr;
  QComboBox* FSelectorComboBoxEncoding = nullptr;
  QComboBox* FSelectorComboBoxHighlighter = nullptr;
  QComboBox* FSelectorComboBoxHighlighterColor = nullptr;
  QComboBox* FSkinSelector = nullptr;
  QMenu* FLanguageMenu = nullptr;
  QActionGroup* FLanguageGroup = nullptr;
  QHash<QString, QIcon> FReopenIcons;
  enum class TFileList : uint8_t
  {
    flCommandPrompt,
    flPowerShell,
    flFavourites
  };
  QList<QMenu*> FileListMenus(TFileList AList);
  void CreateConsoleItemList(TFileList AList);
  // Runs a command-prompt or PowerShell item; its entry is in AItem's data.
  void SelectConsoleItem(QAction* AItem, bool APowerShell);
  void CreateFileActions();
  QString ActiveDocumentFullFilename() const;
  void AddActiveFileToFavourites();
  void RemoveActiveFileFromFavourites();
  void RenameActiveTab();
  bool UploadActiveFile();
  void OpenAllFilesOfDirectory();
  void ShowFileContextMenu(const QString& AFilename);
  void SortFileTabs();
  void CreateExecuteActions();
  QList<TToolOutputRun*> ToolRuns() const;
  void AddExecuteTestState(QJsonObject& AState) const;
  // Window plumbing.
  friend class TWindowPlumbingFilter;
  void CreatePlumbing();
  void RunDueActionRefresh();
  void WMExitSizeMove();
  void SetEditorWidths(int32_t ALayout, bool AUseFactors);
  void SetEditorSizeFactors(int32_t ALayout, int32_t AWidth, const QList<int>& ASizes = {});
  int32_t GetDirectoryWidth() const;
  void SplitterMouseUp();
  // False while keys must not be taken as shortcuts.
  bool ShortCutsAllowed() const;
  void EditorEnter(int32_t AColumn);
  void PageControlTabHint(TMyPageControl* APageControl, int32_t ATabIndex);
  void MenuBarPageChange();
  void ActionEditConvertXMLToJSONExecute();
  // Find in files from the window: the dialog, a result tab, the search on
  // a copy of the current text or on the worker, and its one end.
  friend class TFindInFilesRun;
  void FindInFiles(const QString& AFolder);
  void OnTerminateFindInFiles();
  void OutputDblClickActionExecute(QObject* ASender);
  void FileTreeViewClickActionExecute(QObject* ASender);
  void FileTreeViewDblClickActionExecute(QObject* ASender);
  // The selected remote file in a new tab that Save uploads again.
  void SFTPTreeViewDblClickActionExecute(QObject* ASender);
  void RegisterFindInFilesOperations();
  class TFindInFilesRun* FFindInFilesRun = nullptr;
  QObject* FPlumbingFilter = nullptr;
  QTimer* FTimerExitSizeMove = nullptr;
  std::array<double, 3> FEditorSizeFactors{};
  bool FActionRefreshDue = false;
  bool FActionRefreshPosted = false;
  int32_t FDeferredRefreshCount = 0;
  int32_t FExitSizeMoveCount = 0;
  int32_t FTabHintIndex = -1;
  // View commands, zoom slider, tray and the application's events.
  friend class TApplicationEventsFilter;
  void CreateViewActions();
  void RegisterViewOperations();
  void ZoomEditor(int32_t ADelta, bool AReset);
  void TrackBarEditorZoomChange();
  void ApplicationEventsWindowState();
  void ApplicationEventsMessage(int32_t AType);
  // A widget's or menu item's hint into the status bar's hint panel.
  void ApplicationEventsHint(const QString& AHint);
  // Whether a tool tip may show (not while the status bar shows hints);
  // when it may, it shows for "HintHideInterval".
  bool AlphaHintsShowHint(QHelpEvent* AEvent, QWidget* AWidget);
  // The skin manager's show-hint event of the main window: the status bar
  // takes the hints of this window while it shows them, else the tips take
  // the hint options.
  void AlphaHintsShowHintEvent(QString& AHint, bool& ACanShow, QWidget* AControl);
  // The timer's rule for the output panel: Output is offered only while the
  // panel has a page besides its own.
  void TimerOutputPanelRule();
  // The modified documents of the columns a layout removes: asked about once;
  // false keeps the layout.
  bool SaveColumnsThatGo(int32_t ALayout);
  void AddViewTestState(QJsonObject& AState) const;
  QObject* FApplicationEventsFilter = nullptr;
  int32_t FLastMessage = 0;
  int32_t FApplicationEventRequests = 0;
};

// The first instance's run: the window over the queue, shown, and the event
// loop until it closes.
int RunMainWindow(THandOffQueue& AQueue, const QStringList& AArguments);
