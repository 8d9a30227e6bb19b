/*
 * Builds and runs the main editor window. The constructor's FormCreate creates image lists,
 * actions, menus, page controls, the first editor and the command operations in a fixed order,
 * then reads the settings and opens the start-up documents. FormShow completes the start on the
 * first show: it places the window, starts file polling and delivers the hand-off queue. Up to
 * three editor columns live in FEditors and FPageControlEditors, at index column minus one, with
 * FEditor and FPageControlEditor naming the active one; SetLayout adds or removes columns 2 and 3
 * and moves their documents left. When environment variables name files, the window writes its
 * state as JSON and takes a screenshot of itself.
 */
#include "Scrivora.Main.h"

#include "Scrivora.DataModule.Images.h"
#include "Scrivora.Form.CharacterMap.h"
#include "Scrivora.Form.Compare.h"
#include "Scrivora.Form.Convert.h"
#include "Scrivora.Form.LanguageEditor.h"
#include "Scrivora.Form.Shortcuts.h"
#include "Scrivora.Form.Translate.h"
#include "Scrivora.Update.h"

#include "Action.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "ImageList.h"
#include "MessageDialog.h"
#include "MyControl.PageControl.h"
#include "MyControl.ProgressBar.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.SQL.Formatter.Options.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Directory.h"
#include "Scrivora.Editor.Image.h"
#include "Scrivora.Editor.PDF.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Encoding.h"
#include "Scrivora.Form.Options.h"
#include "Scrivora.Form.SearchForFiles.h"
#include "Scrivora.Main.ActionStates.h"
#include "Scrivora.Main.Clipboard.h"
#include "Scrivora.Main.FindDuplicates.h"
#include "Scrivora.Main.Markdown.h"
#include "Scrivora.Main.Print.h"
#include "Scrivora.Main.StatusBar.h"
#include "Scrivora.Main.Tidy.h"
#include "Scrivora.Markdown.Preview.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Scrivora.Output.h"
#include "Scrivora.RunCommands.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.SpellCheck.h"
#include "Velloc.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPixmap>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace
{

// Tabs are dragged only between page controls of one kind.
constexpr int32_t CEditorPageControlTag = 1;
// Directory and output pages get tags of their own, so their tabs cannot be dropped into an editor
// column.
constexpr int32_t CDirectoryPageControlTag = 2;
constexpr int32_t COutputPageControlTag = 3;

// Texts the built-in table does not hold: a language file may translate
// them under these names.
QString ErrorText(const QString& AName, const QString& AEnglish)
{
  // An empty lookup result falls back to the English text passed in.
  const QString LText = LanguageDataModule().GetErrorMessage(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

// The popup menus the bars refer to by name, with the menu of each.
struct TPopupMenuName
{
  // The key under which RegisterPopupMenus enters the menu in PopupMenuRegistry.
  const char* Name;
  // The QMenu's object name and its key in FPopupMenus; the menu is created the first time this
  // name is seen.
  const char* Menu;
};
// The names do not always follow one pattern, e.g. EditToggleCase maps to PopupMenuToggleCase and
// SearchReplace to PopupMenuReplace.
constexpr TPopupMenuName CPopupMenus[] = {{"EditConvert", "PopupMenuEditConvert"},
                                          {"EditCopy", "PopupMenuEditCopy"},
                                          {"EditDecode", "PopupMenuEditDecode"},
                                          {"EditDecrypt", "PopupMenuEditDecrypt"},
                                          {"EditDelete", "PopupMenuEditDelete"},
                                          {"EditEncode", "PopupMenuEditEncode"},
                                          {"EditEncrypt", "PopupMenuEditEncrypt"},
                                          {"EditFormatJSON", "PopupMenuEditFormatJSON"},
                                          {"EditFormatXML", "PopupMenuEditFormatXML"},
                                          {"EditInsert", "PopupMenuEditInsert"},
                                          {"EditMove", "PopupMenuEditMove"},
                                          {"EditSort", "PopupMenuEditSort"},
                                          {"EditTidy", "PopupMenuEditTidy"},
                                          {"EditToggleCase", "PopupMenuToggleCase"},
                                          {"FileClose", "PopupMenuFileClose"},
                                          {"FileFavourites", "PopupMenuFileFavourites"},
                                          {"FileOpenCommandPrompt", "PopupMenuCommandPrompt"},
                                          {"FileOpenPowerShell", "PopupMenuPowerShell"},
                                          {"FileReopen", "PopupMenuFileReopen"},
                                          {"SearchGoToBookmarks", "PopupMenuSearchGoToBookmarks"},
                                          {"SearchReplace", "PopupMenuReplace"},
                                          {"SearchToggleBookmarks", "PopupMenuSearchToggleBookmarks"},
                                          {"ToolsExecute", "PopupMenuToolsExecute"},
                                          {"ToolsMacro", "PopupMenuEditorMacro"},
                                          {"ToolsMacroReopen", "PopupMenuToolsMacroReopen"},
                                          {"ToolsMagnifier", "PopupMenuToolsMagnifier"},
                                          {"ToolsSpeech", "PopupMenuToolsSpeech"},
                                          {"ViewDirectory", "PopupMenuViewDirectory"},
                                          {"ViewFolding", "PopupMenuViewFolding"},
                                          {"ViewSFTP", "PopupMenuViewSFTP"},
                                          {"ViewSplit", "PopupMenuViewSplit"}};

// Menus handed to every column.
constexpr const char* CEditorPopupMenus[] = {"PopupMenuEditor",       "PopupMenuSearch",    "PopupMenuXMLTree",
                                             "PopupMenuBookmarkList", "PopupMenuDirectory", "PopupMenuFile"};

// The trailing page of a page control: never a document.
TMyTabSheet* AddTrailingPage(TMyPageControl* APageControl)
{
  auto* LPage = new TMyTabSheet();
  LPage->setObjectName(APageControl->objectName() + QStringLiteral("TabSheetNew"));
  // The button tab type is how DocumentPages tells this page apart from document pages.
  LPage->SetTabType(TTabType::ttButton);
  LPage->SetTabSkin(QStringLiteral("TRANSPARENT"));
  // Its clicks reach PageControlButtonClick through OnButtonPageClick, which opens a directory or
  // a new document depending on the sender.
  LPage->SetCaption(QStringLiteral("+"));
  LPage->SetPageControl(APageControl);
  return LPage;
}

// Returns pages in tab order, skipping button pages and any widget that is not a TsTabSheet; a
// null page control gives an empty list. Document counts come from here, e.g. OpenFilesFromParams
// compares the count before and after opening.
QList<TsTabSheet*> DocumentPages(const TMyPageControl* APageControl)
{
  QList<TsTabSheet*> LPages;
  if (!APageControl)
    return LPages;
  for (int LIndex = 0; LIndex < APageControl->count(); ++LIndex)
    if (auto* LPage = qobject_cast<TsTabSheet*>(APageControl->widget(LIndex));
        LPage && LPage->TabType() != TTabType::ttButton)
      LPages.append(LPage);
  return LPages;
}

} // namespace

// The test paths come from the environment; when they are empty, WriteTestState and the screenshot
// do nothing. The skin provider object and the action states exist before FormCreate, because the
// editors built there are handed the provider object.
TMainForm::TMainForm(const QStringList& AArguments, QWidget* AParent) : QMainWindow(AParent), FArguments(AArguments)
{
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Scrivora"));
  FTestStateFile = qEnvironmentVariable("SCRIVORA_TEST_STATE");
  FTestScreenshotFile = qEnvironmentVariable("SCRIVORA_TEST_SCREENSHOT");
  FSkinProviderObject = new QObject(this);
  FSkinProviderObject->setObjectName(QStringLiteral("SkinProvider"));
  FSkinProvider.SkinManager = &DefaultSkinManager();
  FActionStates = std::make_unique<TActionStates>();
  InstallTestStateHook();
  FormCreate();
}

// DefaultSkinManager is shared beyond the form, so its OnShowHint, which captures this, is cleared
// before FormDestroy.
TMainForm::~TMainForm()
{
  DefaultSkinManager().OnShowHint = nullptr;
  FormDestroy();
}

// Columns are numbered 1 to 3. Any other number gives null, and so does a slot whose column has
// not been created.
TEditor* TMainForm::EditorColumn(int32_t AColumn) const
{
  return AColumn >= 1 && AColumn <= 3 ? FEditors[size_t(AColumn - 1)] : nullptr;
}

TMyPageControl* TMainForm::PageControlEditor(int32_t AColumn) const
{
  return AColumn >= 1 && AColumn <= 3 ? FPageControlEditors[size_t(AColumn - 1)] : nullptr;
}

// Counts the slots that hold an editor, not the highest column number.
int32_t TMainForm::ColumnCount() const
{
  int32_t LCount = 0;
  for (TEditor* LEditor : FEditors)
    LCount += LEditor ? 1 : 0;
  return LCount;
}

// Runs once, from the constructor. Order matters: image lists before actions, actions and popup
// menus before the editors that look them up by name in CreateEditor, the ini file before the
// skins and bars that use its settings, and library flags before the first editor copies them.
// FProcessingEventHandler true keeps ApplicationEventsMessage quiet until FormShow clears it, and
// FProgramStarted false keeps ApplicationEventsActivate from starting the timer.
void TMainForm::FormCreate()
{
  TOptionsContainer& LOptions = OptionsContainer();
  // 1
  FProgramStarted = false;
  const QFont LMenuFont = QApplication::font("QMenu");
  FDefaultMenuFontName = LMenuFont.family();
  FDefaultMenuFontSize = LMenuFont.pointSize();
  FStatusBarShowHints = true;
  FProcessingEventHandler = true;
  CreateImageLists();
  // 2
  AddFontsFromParams();
  // 3
  CreateLanguageMenu();
  // 4
  CreateProgressBar();
  // 5
  BindStatusPanels();
  CreateTitleBarPopups();
  CreateActions();
  CreateRunCommandActions();
  RegisterPopupMenus();
  CreateHexSplitActions(*this);
  CreatePopupMenuItems();
  CreateListActions();
  CreateToolsActions();
  CreateExecuteActions();
  // 6
  ShowMenuBarFileSheet();
  // 7
  CreateDirectoryPageControl();
  // Column 1's page control is built here; its editor follows in CreateFirstEditor once skins and
  // library flags are set.
  FPageControlEditors[0] = CreateEditorPageControl(1);
  CreateMenuPanels();
  // 8
  ReadIniFile();
  // 9, 10
  UseExternalHighlightersThemesAndIcons();
  FillSystemImageList();
  // 11, 12
  SetSkins();
  SetScalingOptions();
  // 13
  UpdateBarPanels();
  // The menu bar and toolbar are built only when the options just read from the ini ask for them.
  if (LOptions.MenuBarVisible())
    CreateMenuBar();
  if (LOptions.ToolbarVisible())
    CreateToolbar();
  // 14, 15
  SetLibraryFlags();
  CreateFirstEditor();
  // The editing commands reach the active column's focused editor.
  RegisterEditorCommandOperations();
  RegisterEditorFormatOperations();
  RegisterEditorMacroOperations();
  RegisterBookmarkListOperations(*this);
  RegisterXMLTreeOperations(*this);
  RegisterImageViewCommandOperations();
  RegisterPDFViewCommandOperations();
  RegisterSearchOperations(*this);
  RegisterCharacterMapOperations();
  RegisterLanguageEditorOperations();
  RegisterCompareOperations();
  RegisterUpdateOperations();
  RegisterConvertOperations();
  RegisterTranslateOperations();
  RegisterHexSplitCommandOperations();
  RegisterPrintCommandOperations();
  RegisterMainPrintOperations();
  RegisterMainClipboardOperations();
  RegisterMainFindDuplicatesOperations();
  RegisterMainTidyHandlers(*this);
  RegisterMarkdownSaveAsHandler(*this);
  RegisterHelpWindowOperations();
  RegisterViewOperations();
  RegisterDirectoryOperations();
  RegisterOutputOperations();
  RegisterFindInFilesOperations();
  RegisterToolsOperations();
  // 16 to 19
  UpdateUTF8EncodingNames();
  UpdateActionStates();
  if (LOptions.RollOutMenuVisible())
    CreateRollOutMenu();
  SetDummyActionHandlers();
  // The translated highlighter and color names are stored before SetTitleBarSelectorItems, which
  // comes next.
  LOptions.HighlighterStrings = LanguageDataModule().GetHighlighters();
  LOptions.HighlighterColorStrings = LanguageDataModule().GetHighlighterColors();
  SetTitleBarSelectorItems();
  // 20 to 23
  SetSpellCheckDictionary();
  FClipboardHistoryItems.clear();
  SetLanguage(LOptions.Language(), false);
  // Applying a language applies the options too; without one they still are.
  if (LOptions.Language().isEmpty())
    SetOptions();
  // Only the size is restored here; position, window state and splitter sizes wait for
  // ReadWindowPlacement in the first FormShow.
  ReadWindowSize();
  // 24
  OpenStartUpDocuments();
  // 25
  CreateFileActions();
  // The file actions and lists are built after the start-up documents are open.
  CreateCommandPromptList();
  CreatePowerShellList();
  CreateFileReopenList();
  CreateMacroReopenList();
  CreateFavouriteFileList();
  CreateExecuteMenu();
  // 26
  SetLayout(ValidLayout(LOptions.Layout()), true);
  // The layout above is applied with AStarting true, so no save question comes up and new columns
  // stay empty. This loop then lets columns 2 and 3 reopen their saved files, giving a new
  // document to any column that had none; column 1 was filled by OpenStartUpDocuments.
  for (int32_t LColumn = 2; LColumn <= 3; ++LColumn)
    if (TEditor* LEditor = EditorColumn(LColumn); LEditor && !LEditor->ReadIniOpenFiles())
      LEditor->New();
  // 27
  ReadEditorWidths();
  // Comes after ReadEditorWidths, which needs the columns SetLayout has created.
  CreatePlumbing();
}

// Each font file that could not be added gives its own error message, with the file name in place
// of %s.
void TMainForm::AddFontsFromParams()
{
  const QStringList LFailed = FAddedFonts.AddFromParams(FArguments);
  for (const QString& LFile : LFailed)
    ReportErrorMessage(Format(
        ErrorText(QStringLiteral("FontNotAdded"), QStringLiteral("The font file \"%s\" cannot be added.")), {LFile}));
}

// Created hidden in the status bar's permanent area. CreateEditor hands the same bar to every
// editor, and its show, hide and step callbacks come back to the form.
void TMainForm::CreateProgressBar()
{
  FProgressBar = new TMyProgressBar(statusBar());
  FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  FProgressBar->OnShow = [this](QObject* ASender) { ProgressBarShow(ASender); };
  FProgressBar->OnHide = [this](QObject* ASender) { ProgressBarHide(ASender); };
  FProgressBar->OnStepChange = [this](QObject* ASender) { ProgressBarStepChange(ASender); };
  statusBar()->addPermanentWidget(FProgressBar);
  FProgressBar->setVisible(false);
}

// Creates each menu once, keyed by object name in FPopupMenus; LMenu returns the existing menu
// when a name repeats. The editor menus come first, then every CPopupMenus entry is registered
// under its short name.
void TMainForm::RegisterPopupMenus()
{
  auto LMenu = [this](const QString& AName)
  {
    QMenu* LMenu = FPopupMenus.value(AName);
    if (!LMenu)
    {
      LMenu = new QMenu(this);
      LMenu->setObjectName(AName);
      FPopupMenus.insert(AName, LMenu);
    }
    return LMenu;
  };
  for (const char* LName : CEditorPopupMenus)
    LMenu(QString::fromLatin1(LName));
  for (const TPopupMenuName& LItem : CPopupMenus)
    PopupMenuRegistry().Add(QString::fromLatin1(LItem.Name), LMenu(QString::fromLatin1(LItem.Menu)));
}

// Builds the central layout. A vertical splitter holds the horizontal directory splitter above and
// the output page control below. The horizontal splitter holds the directory page control on the
// left and FPanelMiddle, which receives the editor columns, on the right. Stretch factors give
// extra space to the middle (index 1) and to the upper part (index 0), so the directory and output
// keep their size when the window is resized.
void TMainForm::CreateDirectoryPageControl()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  FSplitterOutput = new QSplitter(Qt::Vertical, this);
  FSplitterOutput->setObjectName(QStringLiteral("SplitterOutput"));
  // Not collapsible, so dragging a handle never hides a panel completely.
  FSplitterOutput->setChildrenCollapsible(false);
  FSplitterDirectory = new QSplitter(Qt::Horizontal, FSplitterOutput);
  FSplitterDirectory->setObjectName(QStringLiteral("SplitterDirectory"));
  FSplitterDirectory->setChildrenCollapsible(false);
  FPageControlDirectory = new TMyPageControl(FSplitterDirectory);
  FPageControlDirectory->setObjectName(QStringLiteral("PageControlDirectory"));
  FPageControlDirectory->setContextMenuPolicy(Qt::CustomContextMenu);
  FPageControlDirectory->SetTag(CDirectoryPageControlTag);
  FPageControlDirectory->SetTabDragDrop(true);
  FPageControlDirectory->SetHoldShiftToDragDrop(false);
  AddTrailingPage(FPageControlDirectory);
  FPanelMiddle = new QSplitter(Qt::Horizontal, FSplitterDirectory);
  FPanelMiddle->setObjectName(QStringLiteral("PanelMiddle"));
  FPanelMiddle->setChildrenCollapsible(false);
  FPageControlOutput = new TMyPageControl(FSplitterOutput);
  FPageControlOutput->setObjectName(QStringLiteral("PageControlOutput"));
  FPageControlOutput->SetTag(COutputPageControlTag);
  FPageControlOutput->SetTabDragDrop(true);
  FPageControlOutput->SetHoldShiftToDragDrop(false);
  AddTrailingPage(FPageControlOutput);
  for (QSplitter* LSplitter : {FSplitterOutput, FSplitterDirectory, FPanelMiddle})
    LSplitter->setHandleWidth(std::max(1, LOptions.SplitterSize()));
  FSplitterDirectory->setStretchFactor(1, 1);
  FSplitterOutput->setStretchFactor(0, 1);
  setCentralWidget(FSplitterOutput);
  FPageControlDirectory->OnButtonPageClick = [this](TMyPageControl* ASender, TMyTabSheet* APage)
  { PageControlButtonClick(ASender, APage); };
  // Output shares the directory's handler; PageControlButtonClick tells the two apart by sender.
  FPageControlOutput->OnButtonPageClick = FPageControlDirectory->OnButtonPageClick;
  BindPanelPageControlEvents();
}

// Adds the column's page control at the end of the middle splitter, so columns appear in creation
// order. Stretch factor 1 for each shares new space equally among the columns.
TMyPageControl* TMainForm::CreateEditorPageControl(int32_t AColumn)
{
  auto* LPageControl = new TMyPageControl(FPanelMiddle);
  LPageControl->setObjectName(QStringLiteral("PageControlEditor%1").arg(AColumn));
  // One Tag for every column: document tabs move between them.
  LPageControl->SetTag(CEditorPageControlTag);
  LPageControl->SetTabDragDrop(true);
  AddTrailingPage(LPageControl);
  BindPageControlEvents(LPageControl, AColumn);
  FPanelMiddle->setStretchFactor(FPanelMiddle->indexOf(LPageControl), 1);
  return LPageControl;
}

// The directory's button opens a directory. An editor column's button makes that column active and
// adds a new document to it. A click on the output control matches neither and does nothing here.
void TMainForm::PageControlButtonClick(TMyPageControl* ASender, TMyTabSheet*)
{
  if (ASender == FPageControlDirectory)
  {
    ProcessCommand(TEditorCommand::ecDirectoryOpen);
    return;
  }
  // The directory and output pages open their own dialogs, built with them.
  for (size_t LIndex = 0; LIndex < FPageControlEditors.size(); ++LIndex)
    if (FPageControlEditors[LIndex] == ASender && FEditors[LIndex])
    {
      ActivateEditor(int32_t(LIndex) + 1);
      FEditors[LIndex]->New();
    }
}

// Copies five options into the check marks of their actions. The five actions must already exist,
// because FindAction's result is used directly.
void TMainForm::SetViewActionStates()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  FindAction(QStringLiteral("ActionViewWordWrap"))->setChecked(LOptions.WordWrapActive());
  FindAction(QStringLiteral("ActionViewLineNumbers"))->setChecked(LOptions.LineNumbersEnabled());
  FindAction(QStringLiteral("ActionViewSpecialChars"))->setChecked(LOptions.SpecialCharsVisible());
  FindAction(QStringLiteral("ActionViewSelectionMode"))->setChecked(LOptions.SelectionModeEnabled());
  FindAction(QStringLiteral("ActionViewSkinSelector"))->setChecked(LOptions.SkinSelectorVisible());
}

// For a value in range, exactly one entry of each group is checked; a stored value outside the
// listed ones (e.g. scaling 3) leaves its whole group unchecked. Style 0 checks Rectangle and
// style 1 checks Lens.
void TMainForm::SetMagnifierActionStates()
{
  auto LCheck = [this](const char* AName, bool AValue) { FindAction(QString::fromLatin1(AName))->setChecked(AValue); };
  LCheck("ActionToolsMagnifierBorderStyleDefault", FSkinSettings.MagnifierBorderStyle == 0);
  LCheck("ActionToolsMagnifierBorderStyleFlat", FSkinSettings.MagnifierBorderStyle == 1);
  LCheck("ActionToolsMagnifierBorderStyleNone", FSkinSettings.MagnifierBorderStyle == 2);
  LCheck("ActionToolsMagnifierScaling2x", FSkinSettings.MagnifierScaling == 2);
  LCheck("ActionToolsMagnifierScaling4x", FSkinSettings.MagnifierScaling == 4);
  LCheck("ActionToolsMagnifierScaling8x", FSkinSettings.MagnifierScaling == 8);
  LCheck("ActionToolsMagnifierScaling16x", FSkinSettings.MagnifierScaling == 16);
  LCheck("ActionToolsMagnifierStyleLens", FSkinSettings.MagnifierStyle == 1);
  LCheck("ActionToolsMagnifierStyleRectangle", FSkinSettings.MagnifierStyle == 0);
}

// Without an ini, NoIni supplies the defaults. Otherwise this reads the options, the SQL formatter
// options, the item sections, the skin settings and the translate indexes, sets the status bar and
// directory visibility, and makes the check marks match. MigrateOldSettings runs last, so it sees
// everything read before it. An Exception stops all the reads after it.
void TMainForm::ReadIniFile()
{
  if (!AppParams.UseIni)
  {
    NoIni();
    return;
  }
  TOptionsContainer& LOptions = OptionsContainer();
  try
  {
    LOptions.ReadIniFile();
    SQLFormatterOptionsContainer().ReadIniFile();
    TIniFile LIniFile(GetAppFilename(TAppFileType::aftIni));
    ReadItemSections(LIniFile, LOptions);
    StatusBar()->setVisible(LOptions.StatusBarVisible());
    // The directory panel is hidden when the ini has no ShowDirectory key.
    FPageControlDirectory->setVisible(
        LIniFile.ReadBoolean(QStringLiteral("Options"), QStringLiteral("ShowDirectory"), false));
    SetViewActionStates();
    FSkinSettings.ReadIniFile(LIniFile);
    SetMagnifierActionStates();
    // Both translate indexes are -1 when their keys are absent.
    FTranslateLeftIndex = LIniFile.ReadInteger(QStringLiteral("Translate"), QStringLiteral("LeftIndex"), -1);
    FTranslateRightIndex = LIniFile.ReadInteger(QStringLiteral("Translate"), QStringLiteral("RightIndex"), -1);
    MigrateOldSettings(LIniFile, LOptions);
  }
  catch (const Exception& E)
  {
    // The start goes on with what was read; the rest keeps its defaults.
    ReportErrorMessage(E.Message());
  }
}

// The ini-free version of ReadIniFile: default options, item lists and skin settings, status bar
// shown, directory hidden, and the three selector actions checked before the other view states are
// copied.
void TMainForm::NoIni()
{
  TOptionsContainer& LOptions = OptionsContainer();
  LOptions.NoIni();
  ClearItemLists(LOptions);
  FSkinSettings = TSkinSettings::NoIni();
  StatusBar()->setVisible(true);
  FPageControlDirectory->setVisible(false);
  for (const char* LName :
       {"ActionViewEncodingSelection", "ActionViewHighlighterSelection", "ActionViewColorThemeSelection"})
    FindAction(QString::fromLatin1(LName))->setChecked(true);
  SetViewActionStates();
  SetMagnifierActionStates();
}

// A skin turned off on the command line overrides the stored option, and AppParams.SkinActive then
// carries the result. Stored values are clamped to each enum's range, e.g. ArrowStyle 9 becomes 5
// and OptimizingPriority -1 becomes 0. SkinExtendedBordersMode 1 selects shadow; any other value
// selects full.
void TMainForm::SetSkins()
{
  TOptionsContainer& LOptions = OptionsContainer();
  TSkinManager& LManager = DefaultSkinManager();
  if (!AppParams.SkinActive)
    LOptions.SetEnableSkinEngine(false);
  AppParams.SkinActive = LOptions.EnableSkinEngine();
  // Inside one update: the skin is drawn once, with everything read.
  LManager.BeginUpdate();
  LManager.SetSkinsFolders(
      {GetUserProgramFolderPath(QStringLiteral("Skins")), GetProgramFolderPath(QStringLiteral("Skins"))});
  LManager.SetSkinName(FSkinSettings.SelectedSkin);
  LManager.SetHueOffset(FSkinSettings.SkinHueOffset);
  LManager.SetSaturation(FSkinSettings.SkinSaturation);
  LManager.SetBrightness(FSkinSettings.SkinBrightness);
  LManager.SetBlendOnMoving(FSkinSettings.SkinBlendOnMoving);
  LManager.SetExtendedBorders(FSkinSettings.SkinExtendedBorders);
  LManager.SetExtBordersMode(FSkinSettings.SkinExtendedBordersMode == 1 ? TacExtBordersMode::ebmShadow
                                                                        : TacExtBordersMode::ebmFull);
  SetSkinAnimation(LManager, LOptions.SkinAllowAnimation());
  LManager.SetEffects(
      {FSkinSettings.SkinAllowAeroBluring, FSkinSettings.SkinAllowGlowing, FSkinSettings.SkinAllowOuterEffects});
  LManager.SetArrowStyle(TacArrowsStyle(std::clamp(FSkinSettings.ArrowStyle, 0, 5)));
  LManager.SetOptimizingPriority(TacOptimizingPriority(std::clamp(FSkinSettings.OptimizingPriority, 0, 1)));
  LManager.SetFonts({TacFontMode(std::clamp(FSkinSettings.SkinFontMode, 0, 2)), FSkinSettings.SkinFont});
  LManager.SetHints(HintsOfOptions(LOptions));
  LManager.SetCommonSections(GetHighlightTabSkinSection(LManager, LOptions.HighlightActiveTabUseSkinColors(),
                                                        LOptions.HighlightActiveTabBackgroundColor(),
                                                        LOptions.HighlightActiveTabForegroundColor()));
  LManager.SetActive(AppParams.SkinActive);
  // The title bar's "system font" is the skin's.
  SetSkinFontsSource(
      []
      {
        // When the current skin names no font family, the system's general font family is used.
        const TSkinManager& LSkin = DefaultSkinManager();
        const QString LFamily = LSkin.SkinFontFamily(LSkin.SkinName());
        return TSkinFonts{LSkin.Fonts().MainMode, LSkin.Fonts().MainFont,
                          LFamily.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() : LFamily};
      });
  // The callback captures this; the destructor clears it.
  LManager.OnShowHint = [this](QObject*, QString& AHint, bool& ACanShow, QWidget* AControl)
  { AlphaHintsShowHintEvent(AHint, ACanShow, AControl); };
  LManager.EndUpdate(true, LOptions.SkinAllowAnimation());
}

// Any nonzero Scaling option selects the custom PPI mode and 0 selects smVCL; the PPI is set to 96
// in both cases.
void TMainForm::SetScalingOptions()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  TSkinManager& LManager = DefaultSkinManager();
  // Qt scales for the screen itself: sizes stay in logical pixels, at a
  // factor of 1.0, whatever the stored resolution.
  LManager.SetScaleMode(LOptions.Scaling() != 0 ? TacScaleMode::smCustomPPI : TacScaleMode::smVCL);
  LManager.SetPixelsPerInch(96);
}

// Spell checking exists only when its library was found; otherwise FSpellCheck stays null and
// SetSpellCheckDictionary returns at once. CreateEditor copies these flags into each editor, so
// this runs before CreateFirstEditor.
void TMainForm::SetLibraryFlags()
{
  const TLibraryFlags LFlags = GetLibraryFlags();
  FPDFiumDLLFound = LFlags.PDFium;
  FSFTPDLLFound = LFlags.SFTP;
  FSpellCheckDLLFound = LFlags.SpellCheck;
  FTidyDLLFound = LFlags.Tidy;
  if (FSpellCheckDLLFound)
    FSpellCheck = std::make_unique<TVellocSpellCheck>();
}

// Builds one column's editor and wires it to the form: popup menus looked up by name, callbacks
// that call back into the form, action pointers found by name, and the shared progress bar and
// spell checker. An empty post-fix names it Editor1; columns 2 and 3 pass their number, which also
// becomes INIPostFix.
TEditor* TMainForm::CreateEditor(TMyPageControl* APageControl, const QString& AINIPostFix)
{
  auto* LEditor = new TEditor(APageControl, FSkinProviderObject);
  LEditor->setObjectName(QStringLiteral("Editor") + (AINIPostFix.isEmpty() ? QStringLiteral("1") : AINIPostFix));
  LEditor->PopupMenuEditor = FPopupMenus.value(QStringLiteral("PopupMenuEditor"));
  LEditor->PopupMenuSearch = FPopupMenus.value(QStringLiteral("PopupMenuSearch"));
  LEditor->PopupMenuXMLTree = FPopupMenus.value(QStringLiteral("PopupMenuXMLTree"));
  LEditor->PopupMenuBookmarkList = FPopupMenus.value(QStringLiteral("PopupMenuBookmarkList"));
  // The open, save and colour dialogs are services of their own.
  LEditor->OpenDialog = nullptr;
  LEditor->SaveDialog = nullptr;
  LEditor->ColorDialog = nullptr;
  LEditor->SetBookmarks = [this] { SetBookmarks(); };
  LEditor->SetTitleBarMenuCaptions = [this] { SetTitleBarMenuCaptions(); };
  LEditor->CreateFileReopenList = [this] { CreateFileReopenList(); };
  LEditor->CreateMacroReopenList = [this] { CreateMacroReopenList(); };
  LEditor->BookmarkListUpdateForAllBookmarkLists = [this] { UpdateAllBookmarkLists(); };
  LEditor->GetActionList = [this] { return GetActionUsedList(); };
  LEditor->ExecuteOptionsDialog = [this] { return ExecuteOptionsDialog(); };
  LEditor->GetNewFilename = [this] { return GetUntitledFilename(); };
  LEditor->OnCaretChanged = [this](QObject* ASender) { RequestCaretStatus(ASender); };
  LEditor->OnAllTabsClosed = [this](QObject* ASender) { EditorAllTabsClosed(ASender); };
  LEditor->ClearStatusPanelHint = [this](QObject* ASender) { ClearStatusBarHint(ASender); };
  LEditor->ActionRefreshReceiver = [this] { WMUpdateActions(); };
  TEditor::TActions& A = LEditor->Actions;
  auto LAction = [this](const char* AName) { return FindAction(QString::fromLatin1(AName)); };
  A.ActionSearchMatchCase = LAction("ActionSearchMatchCase");
  A.ActionSearchTextItems = LAction("ActionSearchTextItems");
  A.ActionSearchEngine = LAction("ActionSearchEngine");
  A.ActionSearchFindAll = LAction("ActionSearchFindAll");
  A.ActionSearchFindPrevious = LAction("ActionSearchFindPrevious");
  A.ActionSearchFindNext = LAction("ActionSearchFindNext");
  A.ActionSearchInSelection = LAction("ActionSearchInSelection");
  A.ActionSearchClose = LAction("ActionSearchClose");
  A.ActionSearchWholeWords = LAction("ActionSearchWholeWords");
  A.ActionImageViewRotateClockwise = LAction("ActionImageViewRotateClockwise");
  A.ActionImageViewRotateCounterClockwise = LAction("ActionImageViewRotateCounterClockwise");
  A.ActionImageViewZoomIn = LAction("ActionImageViewZoomIn");
  A.ActionImageViewZoomOut = LAction("ActionImageViewZoomOut");
  A.ActionImageViewZoomToFit = LAction("ActionImageViewZoomToFit");
  A.ActionPDFFindNext = LAction("ActionPDFFindNext");
  A.ActionPDFFindPrevious = LAction("ActionPDFFindPrevious");
  A.ActionPDFNextPage = LAction("ActionPDFNextPage");
  A.ActionPDFPreviousPage = LAction("ActionPDFPreviousPage");
  A.ActionPDFRotatePageClockwise = LAction("ActionPDFRotatePageClockwise");
  A.ActionPDFRotatePageCounterClockwise = LAction("ActionPDFRotatePageCounterClockwise");
  A.ActionPDFSearchClose = LAction("ActionPDFSearchClose");
  A.ActionPDFSearchHighlightAll = LAction("ActionPDFSearchHighlightAll");
  A.ActionPDFSearchMatchCase = LAction("ActionPDFSearchMatchCase");
  A.ActionPDFSearchWholeWords = LAction("ActionPDFSearchWholeWords");
  A.ActionPDFZoomIn = LAction("ActionPDFZoomIn");
  A.ActionPDFZoomOut = LAction("ActionPDFZoomOut");
  LEditor->ProgressBar = FProgressBar;
  LEditor->INIPostFix = AINIPostFix;
  // Shared, not owned: the checker stays with the form and may be null.
  LEditor->SpellCheck = FSpellCheck.get();
  LEditor->PDFiumDLLFound = FPDFiumDLLFound;
  LEditor->TidyDLLFound = FTidyDLLFound;
  LEditor->AddAdditionalKeywords(true);
  return LEditor;
}

void TMainForm::CreateFirstEditor()
{
  FEditors[0] = CreateEditor(FPageControlEditors[0], QString());
  // The window is still being made: the first column is active without the
  // refreshes of a change.
  FEditor = FEditors[0];
  FPageControlEditor = FPageControlEditors[0];
  // The output and directory panels are created together with the first column, on the page
  // controls from CreateDirectoryPageControl.
  FOutput = new TOutput(FPageControlOutput, FSkinProviderObject);
  FDirectory = new TDirectory(FPageControlDirectory, FSkinProviderObject);
  FDirectory->PopupMenu = FPopupMenus.value(QStringLiteral("PopupMenuDirectory"));
  // Restored connections that show output get their tabs while they connect.
  FDirectory->OnAddOutputEvent = [this](const QString& ACaption, TVelloc*& AEditor)
  { DirectoryAddOutput(ACaption, AEditor); };
  // The handler is assigned before ReadIniFile, so connections restored there can already add
  // output tabs.
  FDirectory->ReadIniFile();
}

// Searches the dictionary folders in order for a name that has both a .dic and a .aff file. The
// first complete pair is used and the search ends there, even when loading it throws; no match
// leaves the checker unchanged. Example: en_US needs en_US.dic and en_US.aff in the same folder.
void TMainForm::SetSpellCheckDictionary()
{
  if (!FSpellCheck)
    return;
  const QString LName = OptionsContainer().SpellCheckDictionary();
  if (LName.isEmpty())
    return;
  // Looked up in the dictionary folders, never against the working folder,
  // which depends on where the program was started.
  for (const QString& LFolder : GetDictionarySearchPaths())
  {
    const QString LBase = QDir(LFolder).filePath(LName);
    if (!QFileInfo(LBase + QStringLiteral(".dic")).isFile() || !QFileInfo(LBase + QStringLiteral(".aff")).isFile())
      continue;
    try
    {
      FSpellCheck->SetFilename(LBase);
    }
    catch (const Exception& E)
    {
      ShowErrorMessage(E.Message());
    }
    return;
  }
}

// An ini file that cannot be opened counts as none: ReadWindowPlacementSettings then gets null
// along with the monitors.
void TMainForm::ReadWindowSize()
{
  std::unique_ptr<TIniFile> LIniFile;
  if (AppParams.UseIni)
    try
    {
      LIniFile = std::make_unique<TIniFile>(GetAppFilename(TAppFileType::aftIni));
    }
    catch (const Exception&)
    {
      LIniFile.reset();
    }
  const TWindowPlacementSettings LPlacement = ReadWindowPlacementSettings(LIniFile.get(), Monitors());
  resize(LPlacement.NormalRect.size());
}

// Column 1 gets an empty new document only when neither the reopened files nor the command-line
// files added a page.
void TMainForm::OpenStartUpDocuments()
{
  const bool LReopened = FEditors[0]->ReadIniOpenFiles();
  const bool LOpened = OpenFilesFromParams();
  if (!LReopened && !LOpened)
    FEditors[0]->New();
}

// Returns true only when command-line files added document pages to the active column. With
// combining on, a -combine or -c switch followed by a target and files makes CombineFiles do the
// work, and false is returned so the caller still ensures a document exists.
bool TMainForm::OpenFilesFromParams()
{
  if (!FEditor)
    return false;
  if (AppParams.Combine)
  {
    QString LTarget;
    QStringList LFiles;
    for (qsizetype LIndex = 0; LIndex < FArguments.size(); ++LIndex)
    {
      const QString& LArgument = FArguments[LIndex];
      if (LArgument.compare(u"-combine", Qt::CaseInsensitive) != 0 &&
          LArgument.compare(u"-c", Qt::CaseInsensitive) != 0)
        continue;
      // A target and more than two files: with fewer the files are opened.
      if (FArguments.size() - LIndex - 1 <= 3)
        continue;
      // Reached only when more than three arguments follow the switch. With "-c out a b c"
      // starting at index 0, 5 - 0 - 1 = 4 follow, so out is the target; "-c out a b" leaves 3, is
      // skipped, and its names open as files below.
      LTarget = FArguments[LIndex + 1];
      // Every later argument that is neither empty nor a switch joins the file list.
      for (const QString& LFile : FArguments.mid(LIndex + 2))
        if (!LFile.isEmpty() && !LFile.startsWith(u'-'))
          LFiles.append(LFile);
    }
    if (!LTarget.isEmpty() && !LFiles.isEmpty())
    {
      FEditor->CombineFiles(LTarget, LFiles);
      return false;
    }
  }
  // The count before opening; comparing it with the count after tells whether any file opened.
  const int32_t LBefore = int32_t(DocumentPages(FEditor->PageControl()).size());
  for (qsizetype LIndex = 0; LIndex < FArguments.size(); ++LIndex)
  {
    const QString& LArgument = FArguments[LIndex];
    // A script command or command file runs after the first show.
    if (LArgument.startsWith(u"-rc") || LArgument.startsWith(u"-runcommand"))
      ++LIndex;
    // After -rc or -runcommand, the increment has skipped the next argument; the switch itself
    // stops here like any other argument that starts with "-".
    if (LArgument.isEmpty() || LArgument.startsWith(u'-'))
      continue;
    TEditorOpenParams LParams = TEditorOpenParams::New();
    LParams.StartUp = true;
    LParams.Filename = LArgument;
    LParams.SearchText = AppParams.SearchText;
    FEditor->Open(LParams);
  }
  // The search text applies only to this start and is cleared, so later opens do not reuse it.
  AppParams.SearchText.clear();
  return DocumentPages(FEditor->PageControl()).size() > LBefore;
}

// Does nothing for a column that exists. During start-up the new column stays empty, so FormCreate
// can fill it from the ini; otherwise it gets a new document.
void TMainForm::CreateFurtherColumn(int32_t AColumn, bool AStarting)
{
  const size_t LIndex = size_t(AColumn - 1);
  if (FEditors[LIndex])
    return;
  FPageControlEditors[LIndex] = CreateEditorPageControl(AColumn);
  FEditors[LIndex] = CreateEditor(FPageControlEditors[LIndex], QString::number(AColumn));
  if (!AStarting)
    FEditors[LIndex]->New();
}

// ALayout counts the extra columns, after ValidLayout: 0 is a single column, 1 two, 2 three.
// Columns beyond ALayout + 1 are removed, column 2 before column 3, after moving their documents.
// Missing columns up to ALayout + 1 are created, then each remaining further column gets its tab
// sizes and options, and the widths are set.
void TMainForm::SetLayout(int32_t ALayout, bool AStarting)
{
  ALayout = ValidLayout(ALayout);
  // Columns that go offer their changes first: Cancel, or a save that
  // failed, keeps the layout.
  if (!AStarting && !SaveColumnsThatGo(ALayout))
    return;
  OptionsContainer().SetLayout(ALayout);
  // Painting of the middle panel is off while columns are torn down and built; the scope guard
  // turns it back on at every return.
  FPanelMiddle->setUpdatesEnabled(false);
  const auto LShow = qScopeGuard([this] { FPanelMiddle->setUpdatesEnabled(true); });
  // Columns may go: the first is active, also while an event is handled.
  FEditor = FEditors[0];
  FPageControlEditor = FPageControlEditors[0];
  // Columns beyond the layout hand their documents to the column left of
  // them and go, column 2's before column 3's: files by name, documents
  // without a file with their text.
  for (int32_t LColumn = ALayout + 2; LColumn <= 3; ++LColumn)
  {
    const size_t LIndex = size_t(LColumn - 1);
    if (!FEditors[LIndex])
      continue;
    // Target index is min(ALayout, LColumn - 2). With layout 0, columns 2 and 3 both go to index
    // 0, column 1; with layout 1, column 3 goes to index 1, column 2, which stays.
    TEditor* LTarget = FEditors[size_t(std::min(ALayout, LColumn - 2))];
    for (TsTabSheet* LPage : DocumentPages(FPageControlEditors[LIndex]))
    {
      TVelloc* LEditor = LPage->Editor();
      if (!LEditor)
        continue;
      // A document with a file is reopened from disk in the target. An untitled document with no
      // text is not moved.
      if (QFileInfo(LEditor->FullFilename()).isFile())
        LTarget->Open(LEditor->FullFilename());
      else if (const QString LText = LEditor->Text(); !LText.isEmpty())
      {
        LTarget->New();
        if (TVelloc* LNew = LTarget->GetActiveEditor())
        {
          LNew->SetText(LText);
          // Marked modified, so the moved text will be offered for saving later.
          LTarget->SetEditorModified(LNew, true);
        }
      }
    }
    // Each editor is deleted before its page control, and both slots are cleared so later lookups
    // see no column.
    delete FEditors[LIndex];
    FEditors[LIndex] = nullptr;
    delete FPageControlEditors[LIndex];
    FPageControlEditors[LIndex] = nullptr;
  }
  for (int32_t LColumn = 2; LColumn <= ALayout + 1; ++LColumn)
    CreateFurtherColumn(LColumn, AStarting);
  for (int32_t LColumn = 2; LColumn <= 3; ++LColumn)
    if (TEditor* LEditor = EditorColumn(LColumn))
    {
      SetDocumentTabSizes(PageControlEditor(LColumn));
      LEditor->SetOptions();
    }
  SetEditorWidths(ALayout, false);
}

// Returns whether the layout may change. Only modified documents in the columns that go bring up
// the dialog. Cancel stops the change, and any answer other than Yes lets it proceed without
// saving. Yes runs SaveAll for each going column, and a non-empty result keeps the layout.
bool TMainForm::SaveColumnsThatGo(int32_t ALayout)
{
  // Slot 0 holds column 2 and slot 1 column 3, when they go.
  std::array<TEditor*, 2> LGoing{};
  bool LModified = false;
  for (int32_t LColumn = ALayout + 2; LColumn <= 3; ++LColumn)
    if (TEditor* LEditor = FEditors[size_t(LColumn - 1)])
    {
      LGoing[size_t(LColumn - 2)] = LEditor;
      LEditor->UpdateModifiedEditors();
      LModified = LModified || LEditor->ModifiedEditors();
    }
  if (!LModified)
    return true;
  // Example: going from layout 2 to 1 removes only column 3, so LGoing is {null, column 3}, LFirst
  // is column 3 and LSecond is null.
  TEditor* LFirst = LGoing[0] ? LGoing[0] : LGoing[1];
  TEditor* LSecond = LGoing[0] ? LGoing[1] : nullptr;
  const int32_t LAnswer = ShowSaveChangesDialog(LFirst, LFirst->ImageList16, LSecond);
  if (LAnswer == mrCancel)
    return false;
  if (LAnswer != mrYes)
    return true;
  for (TEditor* LEditor : LGoing)
  {
    if (!LEditor)
      continue;
    // Documents without a file move with their text: no name is asked for.
    for (TsTabSheet* LPage : DocumentPages(LEditor->PageControl()))
      if (LPage->Editor() && !QFileInfo(LPage->Editor()->FullFilename()).isFile())
        LPage->Flags().SaveChanges = false;
    // SaveAll sets the flags back when it is done.
    if (!LEditor->SaveAll(false).isEmpty())
      return false;
  }
  return true;
}

// With one column nothing is set. Otherwise the default share splits the window width, less the
// handles between the columns, equally: width 1000, handle 4 and three columns give (1000 - 8) / 3
// = 330. Stored EditorNWidth values replace the share, except zero or negative ones.
void TMainForm::ReadEditorWidths()
{
  const int32_t LCount = ColumnCount();
  if (LCount <= 1)
    return;
  // std::max keeps at least one pixel per column when the window is very narrow.
  const int32_t LWidth = std::max(LCount, width() - FPanelMiddle->handleWidth() * (LCount - 1));
  const int32_t LShare = LWidth / LCount;
  QList<int> LSizes;
  std::unique_ptr<TIniFile> LIniFile;
  if (AppParams.UseIni)
    try
    {
      LIniFile = std::make_unique<TIniFile>(GetAppFilename(TAppFileType::aftIni));
    }
    catch (const Exception&)
    {
      LIniFile.reset();
    }
  for (int32_t LColumn = 1; LColumn <= LCount; ++LColumn)
  {
    int32_t LValue = LShare;
    if (LIniFile)
      LValue = LIniFile->ReadInteger(QStringLiteral("Options"), QStringLiteral("Editor%1Width").arg(LColumn), LShare);
    LSizes.append(LValue > 0 ? LValue : LShare);
  }
  FPanelMiddle->setSizes(LSizes);
  // The window is not laid out yet: the shares are taken of what was read.
  int32_t LSum = 0;
  for (const int LSize : LSizes)
    LSum += LSize;
  // The number of handles, the sum of the widths and the widths themselves are passed on.
  SetEditorSizeFactors(LCount - 1, LSum, LSizes);
}

// The counter only increases, so numbers are never reused within a run. A name already used as a
// tab caption in any column is skipped: if Untitled3 is open and the counter stands at 2, the next
// result is Untitled4.
QString TMainForm::GetUntitledFilename()
{
  const QString LUntitled = LanguageDataModule().GetConstant(QStringLiteral("Untitled"));
  QString LName;
  bool LInUse = true;
  while (LInUse)
  {
    LName = LUntitled + QString::number(++FNumberOfNewEditor);
    LInUse = false;
    for (TMyPageControl* LPageControl : FPageControlEditors)
      for (TsTabSheet* LPage : DocumentPages(LPageControl))
        if (GetTabCaption(LPage->Caption(), false) == LName)
          LInUse = true;
  }
  return LName;
}

// The base handler runs first; an Exception from FormShow is reported instead of leaving the event
// handler.
void TMainForm::showEvent(QShowEvent* AEvent)
{
  QMainWindow::showEvent(AEvent);
  try
  {
    FormShow();
  }
  catch (const Exception& E)
  {
    ReportErrorMessage(E.Message());
  }
}

// The first show completes the start: active tab, output file, polling timer, window placement,
// then clearing FProcessingEventHandler so user events start refreshing actions. Every later show
// only refreshes the action states. FProgramStarted is set near the end; from then on
// ApplicationEventsActivate may start the timer, and the queued hand-offs are delivered.
void TMainForm::FormShow()
{
  // 1
  if (FProgramStarted)
  {
    UpdateActionStates();
    return;
  }
  const TOptionsContainer& LOptions = OptionsContainer();
  // 2
  UpdateActiveTab();
  FOutput->ReadOutputFile();
  if (!FTimer)
  {
    FTimer = new QTimer(this);
    FTimer->setObjectName(QStringLiteral("Timer"));
    connect(FTimer, &QTimer::timeout, this, [this] { TimerTimer(); });
  }
  // The interval is at least 1 ms, even when the option holds 0 or less.
  FTimer->setInterval(std::max(1, LOptions.FilePollingInterval()));
  ReadWindowPlacement();
  ArrangeRollOutPanel();
  SetBookmarkActionCaptions();
  FProcessingEventHandler = false;
  // 3
  FPageControlOutput->setVisible(FOutput->OutputTabCount() > 0);
  // 4
  FEditor = FEditors[0];
  // Column 1 is made active again, whichever column was active during start-up.
  FPageControlEditor = FPageControlEditors[0];
  for (TEditor* LEditor : FEditors)
    if (LEditor)
      LEditor->SetOptions();
  // The panels show the first document until the tab-change refresh fills them.
  EditorCaretChanged(FEditor ? FEditor->GetActiveEditor() : nullptr);
  // 5
  if (TVelloc* LActive = FEditor ? FEditor->GetActiveEditor() : nullptr)
  {
    if (LOptions.StatusBarShowEditorZoom())
      PlaceZoomTrackBar();
    LActive->setFocus();
  }
  // 6
  if (LOptions.CheckForUpdatesAtStartup())
    CheckForUpdates();
  // 7
  UpdateActionStates();
  SetMenuImages();
  SetFavouriteButtonHint();
  // 8
  if (LOptions.PollFileChanges())
    FTimer->start();
  else
    FTimer->stop();
  // 9, 10
  if (LOptions.StatusBarShowEditorZoom())
    PlaceZoomTrackBar();
  // Set only once the timer, the placement and the action states are in place.
  FProgramStarted = true;
  // Delivered through the event queue, after this show event has returned, so handed-off texts
  // reach a window that is already shown.
  if (FHandOffQueue)
    QMetaObject::invokeMethod(FHandOffQueue, &THandOffQueue::Deliver, Qt::QueuedConnection);
  WriteTestState();
  if (!FTestScreenshotFile.isEmpty())
    QTimer::singleShot(0, this, [this] { TakeTestScreenshot(); });
}

// Full screen removes the frame and the size grip before the geometry is set. Splitter sizes come
// from the stored normal size, e.g. width 1200 with directory width 250 gives {250, 950}; each
// remainder is at least 1.
void TMainForm::ReadWindowPlacement()
{
  std::unique_ptr<TIniFile> LIniFile;
  if (AppParams.UseIni)
    try
    {
      LIniFile = std::make_unique<TIniFile>(GetAppFilename(TAppFileType::aftIni));
    }
    catch (const Exception&)
    {
      LIniFile.reset();
    }
  FPlacement = ReadWindowPlacementSettings(LIniFile.get(), Monitors());
  if (FPlacement.FullScreen)
  {
    setWindowFlag(Qt::FramelessWindowHint, true);
    StatusBar()->setSizeGripEnabled(false);
  }
  setGeometry(FPlacement.NormalRect);
  if (FPlacement.Maximized)
    setWindowState(windowState() | Qt::WindowMaximized);
  const int32_t LWidth = FPlacement.NormalRect.width();
  const int32_t LHeight = FPlacement.NormalRect.height();
  FSplitterDirectory->setSizes({FPlacement.DirectoryWidth, std::max(1, LWidth - FPlacement.DirectoryWidth)});
  FSplitterOutput->setSizes({std::max(1, LHeight - FPlacement.OutputPanelHeight), FPlacement.OutputPanelHeight});
}

void TMainForm::WMRestoreFromTray()
{
  TrayIconClick();
}

// Text starting with ":" is run as a command, text starting with "~" as a command file, and
// anything else is opened as a file in the active column. The window is then restored and brought
// to the front. Each accepted text is recorded in FHandedOff, and the guard writes the test state
// on every exit after that point.
void TMainForm::HandleCopyDataText(const QString& AText)
{
  if (AText.isEmpty())
    return;
  // A running command ends first; only a button press for its dialog goes in,
  // and nothing during a script's "Sleep".
  if (FScriptSleeping || (FCommandDepth > 0 && !QStringView(AText).startsWith(u":ClickButton", Qt::CaseInsensitive)))
  {
    // Example: while a command is running, text starting with ":ClickButton" in any case goes on,
    // and any other text waits here together with the current error writer.
    FDeferredHandOffs.append({AText, CommandErrorWriter()});
    return;
  }
  FHandedOff.append(AText);
  const auto LState = qScopeGuard([this] { WriteTestState(); });
  // The count is taken before running, so a different count afterwards shows that this text opened
  // the compare window.
  const int32_t LCompareOpenings = TCompareForm::ExecuteCount();
  if (AText.startsWith(u':'))
    RunCommand(AText);
  else if (AText.startsWith(u'~'))
    RunCommandFile(AText);
  else
  {
    TEditorOpenParams LParams = TEditorOpenParams::New();
    LParams.Filename = AText;
    // Files that arrive before the first show are opened as start-up files.
    LParams.StartUp = !FProgramStarted;
    if (FEditor)
      FEditor->Open(LParams);
  }
  if (isMinimized())
    showNormal();
  raise();
  activateWindow();
  // A command that opened the compare window leaves that in front.
  if (TCompareForm* LCompare = CompareFormIfAny();
      LCompare && LCompare->isVisible() && TCompareForm::ExecuteCount() != LCompareOpenings)
  {
    LCompare->raise();
    LCompare->activateWindow();
  }
}

// Serialises the window for tests. For each existing column it lists the document tabs (button
// pages left out) with caption, file, modified flag, encoding, up to 1000 characters of text and
// viewer states. It also records the active column, 1-based and 0 when FEditor matches no slot,
// and the active tab, -1 when the current widget is not a document page, followed by panels, skin,
// dialogs and view details.
QByteArray TMainForm::TestStateJson() const
{
  QJsonArray LColumns;
  int32_t LActiveColumn = 0;
  for (size_t LIndex = 0; LIndex < FEditors.size(); ++LIndex)
  {
    if (!FEditors[LIndex])
      continue;
    if (FEditors[LIndex] == FEditor)
      LActiveColumn = int32_t(LIndex) + 1;
    const QList<TsTabSheet*> LPages = DocumentPages(FPageControlEditors[LIndex]);
    QJsonArray LTabs;
    int32_t LActiveTab = -1;
    for (qsizetype LPage = 0; LPage < LPages.size(); ++LPage)
    {
      const TsTabSheet* LSheet = LPages[LPage];
      if (FPageControlEditors[LIndex]->currentWidget() == LSheet)
        LActiveTab = int32_t(LPage);
      const TVelloc* LEditor = LSheet->Editor();
      QJsonObject LTab{
          {QStringLiteral("caption"), LSheet->Caption()},
          {QStringLiteral("file"), LEditor ? LEditor->FullFilename() : QString()},
          {QStringLiteral("modified"), LEditor && LEditor->Modified()},
          {QStringLiteral("encoding"), LEditor ? GetEncodingName(LEditor->Lines()->Encoding()) : QString()},
          {QStringLiteral("previews"), PreviewsTestState(const_cast<TsTabSheet*>(LSheet))}};
      if (LEditor)
      {
        const int32_t LEncoding = Encodings().IndexOf(LEditor->Lines()->Encoding());
        // codePage is 0 when the editor's encoding is not in the Encodings list.
        LTab.insert(QStringLiteral("codePage"), LEncoding >= 0 ? Encodings().CodePage(LEncoding) : 0);
        LTab.insert(QStringLiteral("text"), LEditor->Lines()->Text().left(1000));
      }
      LTab.insert(QStringLiteral("xmlTree"), XMLTreeTestState(const_cast<TsTabSheet*>(LSheet)));
      LTab.insert(QStringLiteral("editorMargins"), EditorMarginsTestState(const_cast<TsTabSheet*>(LSheet)));
      const QJsonObject LImage = ImageViewStateJson(const_cast<TsTabSheet*>(LSheet));
      if (!LImage.isEmpty())
        LTab.insert(QStringLiteral("image"), LImage);
      const QJsonObject LPDF = PDFViewStateJson(const_cast<TsTabSheet*>(LSheet));
      if (!LPDF.isEmpty())
        LTab.insert(QStringLiteral("pdf"), LPDF);
      if (const QJsonObject LPDFSearch = PDFSearchStateJson(const_cast<TsTabSheet*>(LSheet)); !LPDFSearch.isEmpty())
        LTab.insert(QStringLiteral("pdfSearch"), LPDFSearch);
      // A non-empty PDF state wins over an image state; with neither, the view is text.
      LTab.insert(QStringLiteral("view"), !LPDF.isEmpty()     ? QStringLiteral("pdf")
                                          : !LImage.isEmpty() ? QStringLiteral("image")
                                                              : QStringLiteral("text"));
      if (LEditor && LEditor->Highlighter())
        LTab.insert(QStringLiteral("highlighter"), LEditor->Highlighter()->Name());
      AddHexSplitState(const_cast<TsTabSheet*>(LSheet), LTab);
      LTabs.append(LTab);
    }
    LColumns.append(QJsonObject{{QStringLiteral("activeTab"), LActiveTab}, {QStringLiteral("tabs"), LTabs}});
  }
  QJsonArray LPanels;
  // The status panels appear only once FStatusPanels is bound; until then the array is empty.
  for (int32_t LIndex = 0; FStatusPanels && LIndex < KStatusPanelCount; ++LIndex)
    LPanels.append(QJsonObject{{QStringLiteral("text"), FStatusPanels->Panel(LIndex).Text},
                               {QStringLiteral("width"), FStatusPanels->Panel(LIndex).Width}});
  QJsonObject LState{{QStringLiteral("caption"), windowTitle()},
                     {QStringLiteral("handOff"), QJsonArray::fromStringList(FHandedOff)},
                     {QStringLiteral("activeColumn"), LActiveColumn},
                     {QStringLiteral("columns"), LColumns},
                     {QStringLiteral("bars"), BarsStateJson()},
                     {QStringLiteral("visible"), VisibleStateJson()},
                     {QStringLiteral("statusPanels"), LPanels},
                     {QStringLiteral("opacity"), windowOpacity()},
                     {QStringLiteral("actions"), ActionsStateJson()},
                     {QStringLiteral("menus"), MenusStateJson()},
                     {QStringLiteral("timerActive"), FTimer && FTimer->isActive()}};
  const TOptionsDialogRecord& LOptionsDialog = OptionsDialogRecord();
  LState.insert(QStringLiteral("optionsDialog"),
                QJsonObject{{QStringLiteral("runs"), LOptionsDialog.Runs},
                            {QStringLiteral("caption"), LOptionsDialog.Caption},
                            {QStringLiteral("accepted"), LOptionsDialog.Accepted},
                            {QStringLiteral("searchHits"), LOptionsDialog.SearchHits}});
  const TSkinManager& LSkin = DefaultSkinManager();
  LState.insert(QStringLiteral("skin"),
                QJsonObject{{QStringLiteral("active"), LSkin.Active()},
                            {QStringLiteral("name"), LSkin.SkinName()},
                            {QStringLiteral("hue"), LSkin.HueOffset()},
                            {QStringLiteral("saturation"), LSkin.Saturation()},
                            {QStringLiteral("brightness"), LSkin.Brightness()},
                            {QStringLiteral("highlight"),
                             QApplication::palette().color(QPalette::Active, QPalette::Highlight).name().toUpper()}});
  AddViewTestState(LState);
  if (FDirectory)
    LState.insert(QStringLiteral("directory"), DirectoryStateJson(*FDirectory));
  if (const TSearchForFilesForm* LSearch = SearchForFilesFormIfAny())
    LState.insert(QStringLiteral("searchForFiles"),
                  QJsonObject{{QStringLiteral("visible"), LSearch->isVisible()},
                              {QStringLiteral("caption"), LSearch->windowTitle()},
                              {QStringLiteral("rows"), LSearch->Model()->Count()},
                              {QStringLiteral("visibleRows"), LSearch->Model()->VisibleCount()},
                              {QStringLiteral("status"), LSearch->StatusTextValue()}});
  AddExecuteTestState(LState);
  // The extra details are added only when a state file is named.
  if (!FTestStateFile.isEmpty())
    AddTestStateDetails(LState);
  return QJsonDocument(LState).toJson(QJsonDocument::Compact);
}

void TMainForm::WriteTestState() const
{
  if (FTestStateFile.isEmpty())
    return;
  // Places are read after the layouts a change asked for, also when a loaded
  // machine let the timer fire before they ran.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // QSaveFile writes to a temporary file and replaces the target on commit, so a reader never sees
  // half a document. A file that cannot be opened is skipped without a message.
  QSaveFile LFile(FTestStateFile);
  if (LFile.open(QIODevice::WriteOnly))
  {
    LFile.write(TestStateJson());
    LFile.commit();
  }
}

void TMainForm::TakeTestScreenshot()
{
  // Painted now, then taken from the screen once the display has it.
  repaint();
  // Without a screen or a native window handle, no file is written.
  QTimer::singleShot(300, this,
                     [this]
                     {
                       QScreen* LScreen = screen();
                       if (!LScreen || !windowHandle())
                         return;
                       const QPixmap LPixmap = LScreen->grabWindow(winId());
                       LPixmap.save(FTestScreenshotFile, "PNG");
                     });
}

// Both lists receive the program images. Only changes to ImageList16 call MenuImagesChanged, since
// the menus draw from it.
void TMainForm::CreateImageLists()
{
  ImageList16 = new TImageList(16, 16, this);
  ImageList16->setObjectName(QStringLiteral("ImageList16"));
  ImageList32 = new TImageList(32, 32, this);
  ImageList32->setObjectName(QStringLiteral("ImageList32"));
  AddProgramImages(*ImageList16);
  AddProgramImages(*ImageList32);
  connect(ImageList16, &TImageList::Changed, this, &TMainForm::MenuImagesChanged);
}

void TMainForm::FillSystemImageList()
{
  TDataModuleImages& LImages = CreateDataModuleImages();
  LImages.FillSysImageList();
  // UniqueConnection keeps repeated calls from connecting the signal twice.
  if (LImages.SysImageList)
    connect(LImages.SysImageList, &TImageList::Changed, this, &TMainForm::MenuImagesChanged, Qt::UniqueConnection);
  // The four properties actions get the reopen-properties image; a missing action, or one that is
  // not a TAction, is skipped.
  for (const char* LName : {"ActionFileReopenProperties", "ActionFileFavouritesProperties",
                            "ActionToolsExecuteConfigure", "ActionToolsMacroReopenProperties"})
    if (auto* LAction = qobject_cast<TAction*>(FindAction(QLatin1String(LName))))
      LAction->SetImageIndex(LImages.ImageIndexReopenProperties());
}

// Creates the images module, then the form, which becomes the application main form and the
// queue's receiver. SetHandOffQueue gives FormShow the queue it delivers from, and the start-up
// script texts are posted before the window is shown. Runs the event loop until the application
// quits.
int RunMainWindow(THandOffQueue& AQueue, const QStringList& AArguments)
{
  CreateDataModuleImages();
  TMainForm LForm(AArguments);
  SetApplicationMainForm(&LForm);
  AQueue.SetReceiver(&LForm);
  LForm.SetHandOffQueue(&AQueue);
  for (const QString& LText : StartUpScriptTexts(AArguments))
    AQueue.Post(LText);
  LForm.InstallSessionGuard();
  // Declared after LForm, so this guard runs first at return and detaches the queue and the
  // main-form pointer before the form is destroyed.
  const auto LCleanUp = qScopeGuard(
      [&AQueue]
      {
        AQueue.SetReceiver(nullptr);
        SetApplicationMainForm(nullptr);
      });
  LForm.show();
  return QApplication::exec();
}
