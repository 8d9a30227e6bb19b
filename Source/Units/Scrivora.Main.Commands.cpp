/*
 * Routes each editor command to the code that carries it out and decides what the window does
 * afterwards. TMainForm::ProcessCommand first checks availability, then either runs a handler the
 * window owns, taken from TCommandDispatch::BuiltIn with the untouched argument, or checks and
 * translates the argument through TranslateArgument and calls the operation registered for that
 * command in a table indexed by its number. After the call, the CommandRefresh table decides
 * whether RefreshAfterCommand runs. Once the outermost command returns, text hand-offs queued in
 * the meantime are handled. A version counter goes up on each registration or reset, so callers
 * can cache availability answers.
 */
#include "Scrivora.Main.Commands.h"

#include "MyControl.PageControl.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Directory.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.RunCommands.h"
#include "ScrivoraVersion.h"
#include "Velloc.Types.h"
#include "Velloc.h"

#include <QAction>
#include <QDesktopServices>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <array>
#include <utility>

using enum TEditorCommand;

namespace
{

// The commands that skip the refresh after them.
constexpr TEditorCommand CNoRefresh[] = {ecAbout,
                                         ecActivePage,
                                         ecCharacterMap,
                                         ecCheckForUpdates,
                                         ecCommandPromptProperties,
                                         ecConvert,
                                         ecDirectoryDeleteSelected,
                                         ecDirectoryFileProperties,
                                         ecDirectoryFindInFiles,
                                         ecDirectoryNewFolder,
                                         ecDirectoryRefresh,
                                         ecDirectoryRename,
                                         ecDirectoryShowContextMenu,
                                         ecEditorZoom,
                                         ecExit,
                                         ecFavouriteProperties,
                                         ecFileInfo,
                                         ecFileOpenInBrowser,
                                         ecFileProperties,
                                         ecFileSearchClose,
                                         ecFindDuplicates,
                                         ecFindInFiles,
                                         ecGoToBookmark,
                                         ecGoToLine,
                                         ecGoToNextBookmark,
                                         ecGoToPreviousBookmark,
                                         ecHTMLExport,
                                         ecImageViewRotateClockwise,
                                         ecImageViewRotateCounterClockwise,
                                         ecLanguageEditor,
                                         ecMacroReopenProperties,
                                         ecMacroSave,
                                         ecOpenClipboardHistory,
                                         ecOutputBookmarks,
                                         ecOutputClose,
                                         ecOutputCloseAll,
                                         ecOutputCloseAllOther,
                                         ecOutputCloseSelected,
                                         ecOutputCollapseAll,
                                         ecOutputCopySelectedToClipboard,
                                         ecOutputCopyToClipboard,
                                         ecOutputExpandAll,
                                         ecOutputOpenFiles,
                                         ecOutputOpenSelectedFiles,
                                         ecOutputRefresh,
                                         ecOutputSelection,
                                         ecPDFRotatePageClockwise,
                                         ecPDFRotatePageCounterClockwise,
                                         ecPowerShellProperties,
                                         ecPrint,
                                         ecPrintPreview,
                                         ecRefreshXMLTree,
                                         ecReopenProperties,
                                         ecSFTPDownloadFile,
                                         ecSFTPUploadFile,
                                         ecSelectActiveFileForTextCompare,
                                         ecSelectActiveFileFromDirectory,
                                         ecSendFeedback,
                                         ecShortcuts,
                                         ecSpeakingPause,
                                         ecSpeakingStart,
                                         ecSpeakingStop,
                                         ecTextCompare,
                                         ecToggleBookmark,
                                         ecToggleColorSelection,
                                         ecToggleEncodingSelection,
                                         ecToggleHighlighterSelection,
                                         ecToggleSkinSelector,
                                         ecTranslate,
                                         ecValidateXML,
                                         ecViewFiles,
                                         ecVisitHomepage};
// Pins the entry count, so adding or removing a command above breaks the build until this number
// is changed to match.
static_assert(std::size(CNoRefresh) == 72);

// Printing a PDF is part of ecPrint, saving one under another name part of
// the save routines, and favourites have their own action handlers.
constexpr TEditorCommand CNothing[] = {ecFavourite, ecPDFPrint, ecPDFSaveAs};

// Works by numeric range, so it holds only while the seven title bar toggles stay contiguous in
// TEditorCommand; any command placed between them in the enum would count as a toggle too.
bool IsTitleBarToggle(TEditorCommand ACommand)
{
  return ACommand >= ecToggleTitleBarApplicationName && ACommand <= ecToggleTitleBarOptions;
}

// A function-local static, created on first use and shared by every registration and lookup; a
// slot is indexed by the command's number, and an empty std::function means nothing is registered.
std::array<TCommandOperation, KEditorCommandCount>& Operations()
{
  static std::array<TCommandOperation, KEditorCommandCount> LOperations;
  return LOperations;
}

// Falls back to the English text whenever the language data has no message under that name and
// returns an empty string.
QString ErrorOrEnglish(const QString& AName, const QString& AEnglish)
{
  const QString LText = LanguageDataModule().GetErrorMessage(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

} // namespace

// The routines of the window the commands run; a friend of the window.
class TCommandDispatch
{
public:
  using THandler = void (*)(TMainForm& AForm, const TCommandArg& AData);

  // Null for every command the window does not carry out itself; a non-null handler wins over any
  // registered operation and receives the argument without translation.
  static THandler BuiltIn(TEditorCommand ACommand);
  // False where the argument is out of range and the command does nothing.
  static bool TranslateArgument(TEditorCommand ACommand, const TCommandArg& AData, TCommandArg& AResult);

private:
  // Dereferences FEditor unchecked; ProcessCommand returns before dispatch when FEditor is null,
  // so handlers reached through it always have an editor.
  static TEditor& Editor(TMainForm& AForm) { return *AForm.FEditor; }
  // Empty without a directory panel, which for FileOpen then means the open dialog.
  static QString DirectorySelectedPath(TMainForm& AForm)
  {
    return AForm.FDirectory ? AForm.FDirectory->SelectedPath() : QString();
  }
  static QString MenuItemFilename(const TCommandArg& AData);

  static void FileOpen(TMainForm& AForm, const TCommandArg& AData);
  static void FileOpenInBrowser(TMainForm& AForm, const TCommandArg& AData);
  static void FileSaveAs(TMainForm& AForm, const TCommandArg& AData);
  static void ReopenFile(TMainForm& AForm, const TCommandArg& AData);
  static void ToggleSelection(TMainForm& AForm, TEditorCommand ACommand);
  static void ToggleTitleBar(TEditorCommand ACommand);
  // One plain function per toggle, because THandler is a function pointer and cannot carry the
  // command as captured state.
  template <TEditorCommand ACommand> static void TitleBarToggle(TMainForm&, const TCommandArg&)
  {
    ToggleTitleBar(ACommand);
  }
  static void ToggleDirectory(TMainForm& AForm);
  static void ToggleOutput(TMainForm& AForm);
  static void ToggleFullScreen(TMainForm& AForm);
  static void ToggleStatusBar(TMainForm& AForm);
  static void ToggleSkinSelector(TMainForm& AForm);
  static void VisitHomepage(TMainForm& AForm);
  static void SendFeedback(TMainForm& AForm);
};

// Each case yields either a static member or a captureless lambda, which converts to the function
// pointer implicitly.
TCommandDispatch::THandler TCommandDispatch::BuiltIn(TEditorCommand ACommand)
{
  switch (ACommand)
  {
  case ecExit: return [](TMainForm& F, const TCommandArg&) { F.close(); };
  case ecEasterEgg: return [](TMainForm& F, const TCommandArg&) { Editor(F).EasterEgg(); };
  case ecFileClose: return [](TMainForm& F, const TCommandArg&) { Editor(F).Close(-1); };
  case ecFileCloseAll: return [](TMainForm& F, const TCommandArg&) { Editor(F).CloseAll(); };
  case ecFileCloseAllOther: return [](TMainForm& F, const TCommandArg&) { Editor(F).CloseAllOtherPages(); };
  case ecFileCloseModified: return [](TMainForm& F, const TCommandArg&) { Editor(F).CloseModified(); };
  case ecFileCloseSelected: return [](TMainForm& F, const TCommandArg&) { Editor(F).CloseSelected(); };
  case ecFileCloseUnmodified: return [](TMainForm& F, const TCommandArg&) { Editor(F).CloseUnmodified(); };
  case ecFileNew: return [](TMainForm& F, const TCommandArg&) { Editor(F).New(); };
  case ecFileNext: return [](TMainForm& F, const TCommandArg&) { Editor(F).NextPage(); };
  case ecFilePrevious: return [](TMainForm& F, const TCommandArg&) { Editor(F).PreviousPage(); };
  case ecFileOpen: return &FileOpen;
  case ecFileOpenInBrowser: return &FileOpenInBrowser;
  case ecFileSave: return [](TMainForm& F, const TCommandArg&) { F.SaveActiveFile(); };
  case ecFileSaveAll: return [](TMainForm& F, const TCommandArg&) { Editor(F).SaveAll(false); };
  case ecFileSaveAs: return &FileSaveAs;
  case ecFileToggleCanClose: return [](TMainForm& F, const TCommandArg&) { Editor(F).ToggleCanClose(); };
  case ecReopenFile: return &ReopenFile;
  case ecToggleColorSelection:
    return [](TMainForm& F, const TCommandArg&) { ToggleSelection(F, ecToggleColorSelection); };
  case ecToggleEncodingSelection:
    return [](TMainForm& F, const TCommandArg&) { ToggleSelection(F, ecToggleEncodingSelection); };
  case ecToggleHighlighterSelection:
    return [](TMainForm& F, const TCommandArg&) { ToggleSelection(F, ecToggleHighlighterSelection); };
  case ecToggleDirectory: return [](TMainForm& F, const TCommandArg&) { ToggleDirectory(F); };
  case ecToggleOutput: return [](TMainForm& F, const TCommandArg&) { ToggleOutput(F); };
  case ecToggleFullScreen: return [](TMainForm& F, const TCommandArg&) { ToggleFullScreen(F); };
  // The integer goes straight to SetLayout, since handlers of the window get the raw argument with
  // no range check.
  case ecToggleLayout: return [](TMainForm& F, const TCommandArg& A) { F.SetLayout(A.Integer(), false); };
  case ecToggleStatusBar: return [](TMainForm& F, const TCommandArg&) { ToggleStatusBar(F); };
  case ecToggleSkinSelector: return [](TMainForm& F, const TCommandArg&) { ToggleSkinSelector(F); };
  case ecToggleTitleBarApplicationName: return &TitleBarToggle<ecToggleTitleBarApplicationName>;
  case ecToggleTitleBarFavourite: return &TitleBarToggle<ecToggleTitleBarFavourite>;
  case ecToggleTitleBarFavouriteList: return &TitleBarToggle<ecToggleTitleBarFavouriteList>;
  case ecToggleTitleBarFileList: return &TitleBarToggle<ecToggleTitleBarFileList>;
  case ecToggleTitleBarFilename: return &TitleBarToggle<ecToggleTitleBarFilename>;
  case ecToggleTitleBarMagnifier: return &TitleBarToggle<ecToggleTitleBarMagnifier>;
  case ecToggleTitleBarOptions: return &TitleBarToggle<ecToggleTitleBarOptions>;
  case ecVisitHomepage: return [](TMainForm& F, const TCommandArg&) { VisitHomepage(F); };
  case ecSendFeedback: return [](TMainForm& F, const TCommandArg&) { SendFeedback(F); };
  // Every other command falls through to the registered operations.
  default: return nullptr;
  }
}

// AResult starts as a copy of AData, so commands without a case pass their argument on unchanged.
// False comes only from an out-of-range or non-integer bookmark or zoom, text shorter than two
// code units for ecInsertChar, a null object for ecActivePage, or a reopen item without a file
// name.
bool TCommandDispatch::TranslateArgument(TEditorCommand ACommand, const TCommandArg& AData, TCommandArg& AResult)
{
  using enum TVellocSortOption;
  const TOptionsContainer& LOptions = OptionsContainer();
  // The direction plus soNatural when natural order is on and soIgnoreCase unless sorting is
  // case-sensitive, passed on as the set's raw bits in an integer.
  auto LSortOptions = [&LOptions](TVellocSortOption ADirection)
  {
    TVellocSortOptions LSet{ADirection};
    if (LOptions.SortNaturalSortOrder())
      LSet.Include(soNatural);
    if (!LOptions.SortCaseSensitive())
      LSet.Include(soIgnoreCase);
    return TCommandArg(static_cast<int32_t>(LSet.Raw()));
  };
  // True only for an integer within the inclusive bounds; with bookmarks 1 to 9, both 0 and 10 are
  // refused, and so is any text.
  auto LInRange = [&AData](int32_t AMin, int32_t AMax)
  { return AData.IsInteger() && AData.Integer() >= AMin && AData.Integer() <= AMax; };
  AResult = AData;
  switch (ACommand)
  {
  case ecSortAsc: AResult = LSortOptions(soAsc); return true;
  case ecSortDesc: AResult = LSortOptions(soDesc); return true;
  case ecSortRandom: AResult = TCommandArg(static_cast<int32_t>(TVellocSortOptions{soRandom}.Raw())); return true;
  case ecTrimBoth: AResult = TCommandArg(static_cast<int32_t>(TVellocTrimStyle::tsBoth)); return true;
  case ecTrimLeft: AResult = TCommandArg(static_cast<int32_t>(TVellocTrimStyle::tsLeft)); return true;
  case ecTrimRight: AResult = TCommandArg(static_cast<int32_t>(TVellocTrimStyle::tsRight)); return true;
  case ecCopy: AResult = TCommandArg(0); return true;
  case ecCopyWithLineNumbers: AResult = TCommandArg(1); return true;
  case ecMacroPlayback: AResult = TCommandArg(0); return true;
  case ecMacroPlaybackUntilEndOfFile: AResult = TCommandArg(1); return true;
  case ecCheckForUpdates:
  case ecLineWrap:
  case ecMoveCaretX:
  case ecMoveCaretY:
  case ecSelectionCaretX:
  // Re-wrapped as an integer argument whatever kind came in.
  case ecSelectionCaretY: AResult = TCommandArg(AData.Integer()); return true;
  case ecToggleBookmark:
    // Without a number the caret line gets an unnumbered bookmark.
    if (AData.IsNone())
    {
      AResult = TCommandArg(-1);
      return true;
    }
    // A number 1 to 9 becomes the zero-based index 0 to 8, so bookmark 3 is passed as 2.
    if (!LInRange(KFirstBookmarkNumber, KLastBookmarkNumber))
      return false;
    AResult = TCommandArg(AData.Integer() - 1);
    return true;
  // Unlike ecToggleBookmark, the number is checked but passed on still one-based.
  case ecGoToBookmark: return LInRange(KFirstBookmarkNumber, KLastBookmarkNumber);
  // 100 to 400 passes unchanged; 50 or 500 makes the command do nothing.
  case ecEditorZoom: return LInRange(KMinEditorZoom, KMaxEditorZoom);
  case ecInsertChar:
    // The character is the text's second code unit.
    if (AData.Text().size() < 2)
      return false;
    // For the text "xA", or "xAB", the operation receives "A" alone.
    AResult = TCommandArg(AData.Text().mid(1, 1));
    return true;
  case ecActivePage: return AData.Object() != nullptr;
  case ecMacroReopenFile:
  {
    // An argument that is not a menu action gives an empty name, and the command is refused.
    const QString LFilename = MenuItemFilename(AData);
    AResult = TCommandArg(LFilename);
    return !LFilename.isEmpty();
  }
  default: return true;
  }
}

// qobject_cast yields null for a null object or one that is not a QAction, so the name is then
// empty.
QString TCommandDispatch::MenuItemFilename(const TCommandArg& AData)
{
  // The name travels in the item's data: a caption carries its key prefix
  // and "&" doubled for display.
  const auto* LAction = qobject_cast<const QAction*>(AData.Object());
  return LAction ? LAction->data().toString() : QString();
}

// With no argument the path selected in the directory panel is used; otherwise the argument's
// text.
void TCommandDispatch::FileOpen(TMainForm& AForm, const TCommandArg& AData)
{
  const QString LFilename = AData.IsNone() ? DirectorySelectedPath(AForm) : AData.Text();
  // An empty name shows the open dialog.
  Editor(AForm).Open(LFilename, true);
}

// Does nothing without an active editor or when the document has no name yet.
void TCommandDispatch::FileOpenInBrowser(TMainForm& AForm, const TCommandArg&)
{
  // The document's own name: ActiveFullFilename has the tab caption's form,
  // which may lack the extension or carry the modified mark.
  const TVelloc* LEditor = Editor(AForm).GetActiveEditor();
  const QString LFilename = LEditor ? LEditor->FullFilename() : QString();
  if (!LFilename.isEmpty())
    OpenWithShell(LFilename, OptionsContainer().DefaultBrowser());
}

void TCommandDispatch::FileSaveAs(TMainForm& AForm, const TCommandArg& AData)
{
  // Chooses the name the same way as FileOpen.
  Editor(AForm).SaveAs(AData.IsNone() ? DirectorySelectedPath(AForm) : AData.Text());
}

void TCommandDispatch::ReopenFile(TMainForm& AForm, const TCommandArg& AData)
{
  const QString LFilename = MenuItemFilename(AData);
  // An argument without a file name is ignored.
  if (!LFilename.isEmpty())
    Editor(AForm).Open(LFilename, true);
}

// Any command other than the colour and encoding toggles flips the highlighter selection; BuiltIn
// passes only these three.
void TCommandDispatch::ToggleSelection(TMainForm& AForm, TEditorCommand ACommand)
{
  TOptionsContainer& LOptions = OptionsContainer();
  if (ACommand == ecToggleColorSelection)
    LOptions.SetShowHighlighterColorSelection(!LOptions.ShowHighlighterColorSelection());
  else if (ACommand == ecToggleEncodingSelection)
    LOptions.SetShowEncodingSelection(!LOptions.ShowEncodingSelection());
  else
    LOptions.SetShowHighlighterSelection(!LOptions.ShowHighlighterSelection());
  // Brings checked states and menu captions in line with the option just flipped.
  AForm.UpdateActionStates();
  AForm.SetTitleBarMenuCaptions();
}

// The default branch is ecToggleTitleBarOptions; none of these commands is in CNoRefresh, so
// RefreshAfterCommand repaints the title bar after them.
void TCommandDispatch::ToggleTitleBar(TEditorCommand ACommand)
{
  TOptionsContainer& L = OptionsContainer();
  switch (ACommand)
  {
  case ecToggleTitleBarApplicationName: L.SetTitleBarApplicationNameVisible(!L.TitleBarApplicationNameVisible()); break;
  case ecToggleTitleBarFavourite: L.SetTitlebarFavouriteVisible(!L.TitlebarFavouriteVisible()); break;
  case ecToggleTitleBarFavouriteList: L.SetTitlebarFavouriteListVisible(!L.TitlebarFavouriteListVisible()); break;
  case ecToggleTitleBarFileList: L.SetTitlebarFileListVisible(!L.TitlebarFileListVisible()); break;
  case ecToggleTitleBarFilename: L.SetTitlebarFilenameVisible(!L.TitlebarFilenameVisible()); break;
  case ecToggleTitleBarMagnifier: L.SetTitlebarMagnifierVisible(!L.TitlebarMagnifierVisible()); break;
  default: L.SetTitlebarOptionsVisible(!L.TitlebarOptionsVisible()); break;
  }
}

void TCommandDispatch::ToggleDirectory(TMainForm& AForm)
{
  // The splitter's handle goes with the panel.
  AForm.FPageControlDirectory->setHidden(!AForm.FPageControlDirectory->isHidden());
}

void TCommandDispatch::ToggleOutput(TMainForm& AForm)
{
  AForm.FPageControlOutput->setHidden(!AForm.FPageControlOutput->isHidden());
}

// Whether to enter is read from the frameless flag, not the window state: a maximized window with
// a frame still enters.
void TCommandDispatch::ToggleFullScreen(TMainForm& AForm)
{
  // Full screen is the maximized window without a frame.
  const bool LEnter = !AForm.windowFlags().testFlag(Qt::FramelessWindowHint);
  if (LEnter)
  {
    // While maximized, geometry() is the maximized rectangle, so the size to return to is
    // normalGeometry().
    AForm.FNormalGeometry = AForm.isMaximized() ? AForm.normalGeometry() : AForm.geometry();
    // Changing window flags hides a shown window in Qt; the show call below makes it visible
    // again.
    AForm.setWindowFlag(Qt::FramelessWindowHint, true);
    AForm.StatusBar()->setSizeGripEnabled(false);
    AForm.showMaximized();
  }
  else
  {
    AForm.setWindowFlag(Qt::FramelessWindowHint, false);
    AForm.StatusBar()->setSizeGripEnabled(true);
    AForm.showNormal();
    // A start in full screen had only the stored placement.
    AForm.setGeometry(AForm.FNormalGeometry.isValid() ? AForm.FNormalGeometry : AForm.FPlacement.NormalRect);
  }
  AForm.SetTitleBarMenuCaptions();
}

void TCommandDispatch::ToggleStatusBar(TMainForm& AForm)
{
  AForm.StatusBar()->setHidden(!AForm.StatusBar()->isHidden());
  // Called after the flip, so the update sees the bar's new visibility.
  AForm.UpdateStatusBar(false);
}

void TCommandDispatch::ToggleSkinSelector(TMainForm& AForm)
{
  TOptionsContainer& LOptions = OptionsContainer();
  LOptions.SetSkinSelectorVisible(!LOptions.SkinSelectorVisible());
  // Keeps the menu item's check mark in step with the option; without the action only the option
  // changes.
  if (QAction* LAction = AForm.FindAction(QStringLiteral("ActionViewSkinSelector")))
    LAction->setChecked(LOptions.SkinSelectorVisible());
  AForm.SetTitleBarMenuCaptions();
}

void TCommandDispatch::VisitHomepage(TMainForm&)
{
  QDesktopServices::openUrl(QUrl(QStringLiteral(SCRIVORA_HOMEPAGE_URL)));
}

void TCommandDispatch::SendFeedback(TMainForm&)
{
  // A mailto URL with the address as its path; when no program opens it, a translated error, or
  // the English text, is shown.
  QUrl LUrl;
  LUrl.setScheme(QStringLiteral("mailto"));
  LUrl.setPath(QStringLiteral(SCRIVORA_FEEDBACK_ADDRESS));
  if (!QDesktopServices::openUrl(LUrl))
    ShowErrorMessage(ErrorOrEnglish(QStringLiteral("DefaultEmailProgramNotFound"),
                                    QStringLiteral("Default e-mail program not found.")));
}

// Built once at compile time: every entry starts as crRefresh, CNoRefresh entries are set next and
// CNothing last, so a command in both lists ends as crNothing. Numbers outside the table get
// crRefresh.
TCommandRefresh CommandRefresh(TEditorCommand ACommand)
{
  // Looked up on every command, so a table by number.
  static constexpr auto CRefresh = []
  {
    std::array<TCommandRefresh, KEditorCommandCount> LTable{};
    LTable.fill(TCommandRefresh::crRefresh);
    for (TEditorCommand LCommand : CNoRefresh)
      LTable[static_cast<size_t>(LCommand)] = TCommandRefresh::crNoRefresh;
    for (TEditorCommand LCommand : CNothing)
      LTable[static_cast<size_t>(LCommand)] = TCommandRefresh::crNothing;
    return LTable;
  }();
  const auto LIndex = static_cast<size_t>(ACommand);
  return LIndex < CRefresh.size() ? CRefresh[LIndex] : TCommandRefresh::crRefresh;
}

bool IsCommandAvailable(TEditorCommand ACommand)
{
  const auto LIndex = static_cast<size_t>(ACommand);
  // Out-of-range numbers and crNothing commands are unavailable even when an operation is
  // registered for them.
  if (LIndex >= static_cast<size_t>(KEditorCommandCount) || CommandRefresh(ACommand) == TCommandRefresh::crNothing)
    return false;
  return TCommandDispatch::BuiltIn(ACommand) || Operations()[LIndex];
}

namespace
{
// Rises on every accepted SetCommandOperation, removals included, and on every reset.
uint32_t GOperationsVersion = 0;
}

uint32_t CommandOperationsVersion()
{
  return GOperationsVersion;
}

// Commands of the window accept any argument; others are tried through translation and the result
// discarded. Availability is not checked.
bool IsCommandArgumentAccepted(TEditorCommand ACommand, const TCommandArg& AData)
{
  TCommandArg LArgument;
  return TCommandDispatch::BuiltIn(ACommand) || TCommandDispatch::TranslateArgument(ACommand, AData, LArgument);
}

// Out-of-range and built-in commands leave the table and the version untouched and get an empty
// operation back. Otherwise the old operation, empty if none, is returned and the new one,
// possibly empty, takes its slot.
TCommandOperation SetCommandOperation(TEditorCommand ACommand, TCommandOperation AOperation)
{
  const auto LIndex = static_cast<size_t>(ACommand);
  if (LIndex >= static_cast<size_t>(KEditorCommandCount) || TCommandDispatch::BuiltIn(ACommand))
    return {};
  ++GOperationsVersion;
  return std::exchange(Operations()[LIndex], std::move(AOperation));
}

// Raises the version even when no slot held an operation.
void ResetCommandOperations()
{
  ++GOperationsVersion;
  for (TCommandOperation& LOperation : Operations())
    LOperation = nullptr;
}

void TMainForm::ProcessCommand(TEditorCommand ACommand, const TCommandArg& AData)
{
  if (!FEditor || !IsCommandAvailable(ACommand))
    return;
  TCommandArg LArgument;
  TCommandDispatch::THandler LHandler = TCommandDispatch::BuiltIn(ACommand);
  // Built-in handlers skip translation and get AData itself; other commands stop here when their
  // argument is refused.
  if (!LHandler && !TCommandDispatch::TranslateArgument(ACommand, AData, LArgument))
    return;
  // A copy: a registration made by the operation itself leaves it intact.
  const TCommandOperation LOperation = LHandler ? TCommandOperation() : Operations()[static_cast<size_t>(ACommand)];
  // FCommandDepth counts commands in progress, nested ones included; deferred hand-offs run only
  // at depth zero.
  ++FCommandDepth;
  try
  {
    if (LHandler)
      LHandler(*this, AData);
    else
      LOperation(*this, LArgument);
  }
  catch (...)
  {
    // The refresh is skipped; texts that waited run once the caller is done.
    --FCommandDepth;
    // The depth is restored and, at the outermost level, pending hand-offs are put on a zero-delay
    // timer rather than run now; the refresh is skipped and the exception passes on.
    if (FCommandDepth == 0 && !FDeferredHandOffs.isEmpty())
      QTimer::singleShot(0, this, [this] { HandleDeferredHandOffs(); });
    throw;
  }
  --FCommandDepth;
  // crNothing cannot get here, as such commands are unavailable; crNoRefresh skips the refresh.
  if (CommandRefresh(ACommand) == TCommandRefresh::crRefresh)
    RefreshAfterCommand(ACommand);
  // Nested commands leave pending hand-offs to the outermost one.
  if (FCommandDepth == 0)
    HandleDeferredHandOffs();
}

void TMainForm::RefreshAfterCommand(TEditorCommand ACommand)
{
  // No event loop runs here: a hand-off or a deferred delete inside a
  // command would find the window half-way.
  if (IsTitleBarToggle(ACommand))
    RepaintTitleBar();
  // Each step runs after every refreshing command, whichever part of the state the command
  // changed.
  UpdateActionStates();
  SetMenuImages();
  SetFavouriteButtonHint();
  ++FCommandRefreshCount;
}

void TMainForm::RepaintTitleBar()
{
  // update() only schedules a repaint; the counter records each request.
  ++FTitleBarRepaintCount;
  update();
}

void TMainForm::HandleDeferredHandOffs()
{
  // Rechecked on each pass, since handling a text may start commands or put a script to sleep,
  // which leaves the rest queued.
  while (FCommandDepth == 0 && !FScriptSleeping && !FDeferredHandOffs.isEmpty())
  {
    auto [LText, LWriter] = FDeferredHandOffs.takeFirst();
    // It reports to where it came from, then the writer in place returns.
    TCommandErrorWriter LPrevious = SetCommandErrorWriter(std::move(LWriter));
    // The scope guard restores the previous writer even when handling the text throws.
    const auto LRestore = qScopeGuard([&LPrevious] { SetCommandErrorWriter(std::move(LPrevious)); });
    HandleCopyDataText(LText);
  }
}
