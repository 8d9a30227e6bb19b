/*
 * Keeps the main window's actions in step with the active tab. UpdateActionStates runs at input
 * rate. When the action list or the command operations change version, it resolves every name of
 * the macro list to a cached action, index and can-execute flag, and finds the table actions and
 * the menu-only holders. Each refresh then applies one rule per action through small setters for
 * enabled, checked and visible, stamping every action whose enabled state a rule set. Finally the
 * unstamped table actions and holders get their defaults. The clipboard flag, caption, title bar
 * items and status panels are kept from cached state.
 */
#include "Scrivora.Main.ActionStates.h"

#include "Action.h"
#include "MyControl.PageControl.h"
#include "MyControl.Panel.h"
#include "PDFium.Control.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.SQL.Formatter.Options.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Replace.h"
#include "Scrivora.Directory.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Bars.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.StatusBar.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Output.h"
#include "Velloc.CodeFolding.Ranges.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Highlighter.Comments.h"
#include "Velloc.Highlighter.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.MacroRecorder.h"
#include "Velloc.Marks.h"
#include "Velloc.Minimap.h"
#include "Velloc.Ruler.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.SpecialChars.h"
#include "Velloc.SpellCheck.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScopeGuard>
#include <QStatusBar>

namespace
{

// Every action the refresh names, including those other parts of the
// window create; one that does not exist is skipped.
#define SCRIVORA_STATE_ACTIONS(X)                                                                                      \
  X(ActionViewMainMenu)                                                                                                \
  X(ActionViewToolbar)                                                                                                 \
  X(ActionViewMenuBar)                                                                                                 \
  X(ActionViewRollOutMenu)                                                                                             \
  X(ActionViewSidebarMenu)                                                                                             \
  X(ActionViewStatusBar)                                                                                               \
  X(ActionViewOutput)                                                                                                  \
  X(ActionViewDirectoryVisibility)                                                                                     \
  X(ActionViewSpecialChars)                                                                                            \
  X(ActionViewLineNumbers)                                                                                             \
  X(ActionViewWordWrap)                                                                                                \
  X(ActionViewEncodingSelection)                                                                                       \
  X(ActionViewHighlighterSelection)                                                                                    \
  X(ActionViewColorThemeSelection)                                                                                     \
  X(ActionViewBookmarkList)                                                                                            \
  X(ActionViewXMLTree)                                                                                                 \
  X(ActionViewTitleBarApplicationName)                                                                                 \
  X(ActionViewTitleBarFavourite)                                                                                       \
  X(ActionViewTitleBarFilename)                                                                                        \
  X(ActionViewTitleBarMagnifier)                                                                                       \
  X(ActionViewTitleBarOptions)                                                                                         \
  X(ActionViewTitleBarFileList)                                                                                        \
  X(ActionViewTitleBarFavouriteList)                                                                                   \
  X(ActionFileProperties)                                                                                              \
  X(ActionFileReopen)                                                                                                  \
  X(ActionFileFavourites)                                                                                              \
  X(ActionFileClose)                                                                                                   \
  X(ActionFileCloseActive)                                                                                             \
  X(ActionFileCloseAll)                                                                                                \
  X(ActionFileCloseAllOther)                                                                                           \
  X(ActionFileCloseSelected)                                                                                           \
  X(ActionFileCloseUnmodified)                                                                                         \
  X(ActionFileCloseModified)                                                                                           \
  X(ActionFileSaveAs)                                                                                                  \
  X(ActionFileSave)                                                                                                    \
  X(ActionFileSaveAll)                                                                                                 \
  X(ActionFilePrint)                                                                                                   \
  X(ActionFilePrintPreview)                                                                                            \
  X(ActionFileSelectFromDirectory)                                                                                     \
  X(ActionFileCanClose)                                                                                                \
  X(ActionFileReadOnly)                                                                                                \
  X(ActionFileReload)                                                                                                  \
  X(ActionFileReloadAutomatically)                                                                                     \
  X(ActionFileTrimTrailingSpaces)                                                                                      \
  X(ActionFileMoveCaretAtTheEndAfterReload)                                                                            \
  X(ActionFileAddToFavourites)                                                                                         \
  X(ActionFileRenameTab)                                                                                               \
  X(ActionFileHTMLExport)                                                                                              \
  X(ActionFileOpenInBrowser)                                                                                           \
  X(ActionFileInfo)                                                                                                    \
  X(ActionEditUndo)                                                                                                    \
  X(ActionEditRedo)                                                                                                    \
  X(ActionEditCut)                                                                                                     \
  X(ActionEditCopy)                                                                                                    \
  X(ActionEditCopyWithLineNumbers)                                                                                     \
  X(ActionEditPaste)                                                                                                   \
  X(ActionEditSelectAll)                                                                                               \
  X(ActionEditInsertNull)                                                                                              \
  X(ActionEditInsertBlockComment)                                                                                      \
  X(ActionEditInsertLineComment)                                                                                       \
  X(ActionEditMoveLineDown)                                                                                            \
  X(ActionEditMoveLineUp)                                                                                              \
  X(ActionEditMoveSelectionDown)                                                                                       \
  X(ActionEditMoveSelectionRight)                                                                                      \
  X(ActionEditMoveSelectionLeft)                                                                                       \
  X(ActionEditMoveSelectionUp)                                                                                         \
  X(ActionEditFormatJSON)                                                                                              \
  X(ActionEditFormatXML)                                                                                               \
  X(ActionEditFormatSQL)                                                                                               \
  X(ActionEditTidy)                                                                                                    \
  X(ActionEditValidateXML)                                                                                             \
  X(ActionEditIndentIncrease)                                                                                          \
  X(ActionEditIndentDecrease)                                                                                          \
  X(ActionEditToggleCase)                                                                                              \
  X(ActionEditToggleCaseUpper)                                                                                         \
  X(ActionEditToggleCaseLower)                                                                                         \
  X(ActionEditToggleCaseAlternating)                                                                                   \
  X(ActionEditToggleCaseSentence)                                                                                      \
  X(ActionEditToggleCaseTitle)                                                                                         \
  X(ActionEditToggleCaseKeywords)                                                                                      \
  X(ActionEditToggleCaseKeywordsUpper)                                                                                 \
  X(ActionEditToggleCaseKeywordsLower)                                                                                 \
  X(ActionEditToggleCaseKeywordsTitle)                                                                                 \
  X(ActionEditTrim)                                                                                                    \
  X(ActionEditTrimBoth)                                                                                                \
  X(ActionEditTrimLeft)                                                                                                \
  X(ActionEditTrimRight)                                                                                               \
  X(ActionEditInsert)                                                                                                  \
  X(ActionEditInsertHexColor)                                                                                          \
  X(ActionEditInsertTag)                                                                                               \
  X(ActionEditInsertDateTime)                                                                                          \
  X(ActionEditInsertGUID)                                                                                              \
  X(ActionEditInsertLine)                                                                                              \
  X(ActionEditInsertText)                                                                                              \
  X(ActionEditInsertControlCharacter)                                                                                  \
  X(ActionEditConvert)                                                                                                 \
  X(ActionEditConvertSplit)                                                                                            \
  X(ActionEditConvertJoin)                                                                                             \
  X(ActionEditConvertLineWrap)                                                                                         \
  X(ActionEditConvertTabsToSpaces)                                                                                     \
  X(ActionEditConvertSpacesToTabs)                                                                                     \
  X(ActionEditConvertXMLToJSON)                                                                                        \
  X(ActionEditConvertJSONToXML)                                                                                        \
  X(ActionEditDelete)                                                                                                  \
  X(ActionEditDeleteDuplicateLines)                                                                                    \
  X(ActionEditDeleteWord)                                                                                              \
  X(ActionEditDeleteWordBackward)                                                                                      \
  X(ActionEditDeleteWordForward)                                                                                       \
  X(ActionEditDeleteLine)                                                                                              \
  X(ActionEditDeleteBeginningOfLine)                                                                                   \
  X(ActionEditDeleteEndOfLine)                                                                                         \
  X(ActionEditDeleteComments)                                                                                          \
  X(ActionEditDeleteWhitespace)                                                                                        \
  X(ActionEditDeleteWhitespaceBackward)                                                                                \
  X(ActionEditDeleteWhitespaceForward)                                                                                 \
  X(ActionEditDeleteEmptyLines)                                                                                        \
  X(ActionEditMove)                                                                                                    \
  X(ActionEditSort)                                                                                                    \
  X(ActionEditSortAsc)                                                                                                 \
  X(ActionEditSortDesc)                                                                                                \
  X(ActionEditSortRandom)                                                                                              \
  X(ActionEditEncode)                                                                                                  \
  X(ActionEditEncodeBase64WithLineBreaks)                                                                              \
  X(ActionEditEncodeHTML)                                                                                              \
  X(ActionEditEncodeURL)                                                                                               \
  X(ActionEditDecode)                                                                                                  \
  X(ActionEditDecodeBase64)                                                                                            \
  X(ActionEditDecodeHTML)                                                                                              \
  X(ActionEditDecodeURL)                                                                                               \
  X(ActionEditEncrypt)                                                                                                 \
  X(ActionEditEncryptAES)                                                                                              \
  X(ActionEditDecrypt)                                                                                                 \
  X(ActionEditDecryptAES)                                                                                              \
  X(ActionSearchReplace)                                                                                               \
  X(ActionToolsMacro)                                                                                                  \
  X(ActionToolsMacroRecord)                                                                                            \
  X(ActionToolsMacroPause)                                                                                             \
  X(ActionToolsMacroOpen)                                                                                              \
  X(ActionViewSelectionMode)                                                                                           \
  X(ActionViewSplit)                                                                                                   \
  X(ActionViewSplitMenu)                                                                                               \
  X(ActionViewMinimap)                                                                                                 \
  X(ActionViewRuler)                                                                                                   \
  X(ActionViewSyncEdit)                                                                                                \
  X(ActionViewHexEditor)                                                                                               \
  X(ActionViewNextPage)                                                                                                \
  X(ActionViewPreviousPage)                                                                                            \
  X(ActionViewFullScreen)                                                                                              \
  X(ActionViewFolding)                                                                                                 \
  X(ActionViewFoldingNext)                                                                                             \
  X(ActionViewFoldingPrevious)                                                                                         \
  X(ActionViewFoldingCollapseAll)                                                                                      \
  X(ActionViewFoldingCollapseAllDownFromActiveLine)                                                                    \
  X(ActionViewFoldingCollapseAllUpFromActiveLine)                                                                      \
  X(ActionViewFoldingExpandAll)                                                                                        \
  X(ActionViewFoldingExpandAllDownFromActiveLine)                                                                      \
  X(ActionViewFoldingExpandAllUpFromActiveLine)                                                                        \
  X(ActionViewFoldingCollapseLine)                                                                                     \
  X(ActionViewFoldingExpandLine)                                                                                       \
  X(ActionSearchSearchButton)                                                                                          \
  X(ActionSearchGoToLine)                                                                                              \
  X(ActionSearchInSelection)                                                                                           \
  X(ActionSearchReplaceNext)                                                                                           \
  X(ActionSearchReplaceAll)                                                                                            \
  X(ActionSearchFindInFiles)                                                                                           \
  X(ActionSearchFindAll)                                                                                               \
  X(ActionSearchFindNext)                                                                                              \
  X(ActionSearchFindPrevious)                                                                                          \
  X(ActionSearchToggleBookmark)                                                                                        \
  X(ActionSearchToggleBookmarks)                                                                                       \
  X(ActionSearchGoToBookmarks)                                                                                         \
  X(ActionSearchClearBookmarks)                                                                                        \
  X(ActionSearchSpellCheck)                                                                                            \
  X(ActionSearchSpellCheckPreviousError)                                                                               \
  X(ActionSearchSpellCheckNextError)                                                                                   \
  X(ActionGoToNextBookmark)                                                                                            \
  X(ActionGoToPreviousBookmark)                                                                                        \
  X(ActionSearchMatchCase)                                                                                             \
  X(ActionSearchWholeWords)                                                                                            \
  X(ActionPDFSearchHighlightAll)                                                                                       \
  X(ActionPDFSearchMatchCase)                                                                                          \
  X(ActionPDFSearchWholeWords)                                                                                         \
  X(ActionPDFNextPage)                                                                                                 \
  X(ActionPDFPreviousPage)                                                                                             \
  X(ActionPDFZoomIn)                                                                                                   \
  X(ActionPDFZoomOut)                                                                                                  \
  X(ActionPDFFindNext)                                                                                                 \
  X(ActionPDFFindPrevious)                                                                                             \
  X(ActionToolsSelectForTextCompare)                                                                                   \
  X(ActionViewDirectoryEdit)                                                                                           \
  X(ActionViewDirectoryClose)                                                                                          \
  X(ActionViewFiles)                                                                                                   \
  X(ActionDirectoryContextMenu)                                                                                        \
  X(ActionFileUpload)                                                                                                  \
  X(ActionViewSFTP)                                                                                                    \
  X(ActionViewSFTPEdit)                                                                                                \
  X(ActionViewSFTPDisconnect)                                                                                          \
  X(ActionToolsMacroStop)                                                                                              \
  X(ActionToolsMacroPlayback)                                                                                          \
  X(ActionToolsMacroPlaybackUntilEndOfFile)                                                                            \
  X(ActionToolsMacroSaveAs)                                                                                            \
  X(ActionToolsMacroReopen)                                                                                            \
  X(ActionOutputCopySelectedToClipboard)                                                                               \
  X(ActionOutputOpenSelected)                                                                                          \
  X(ActionOutputSelectAll)                                                                                             \
  X(ActionOutputUnselectAll)                                                                                           \
  X(ActionToolsMagnifier)                                                                                              \
  X(ActionToolsMagnifierClose)                                                                                         \
  X(ActionToolsClipboardHistory)                                                                                       \
  X(ActionToolsStartSpeaking)                                                                                          \
  X(ActionToolsPauseSpeaking)                                                                                          \
  X(ActionToolsStopSpeaking)                                                                                           \
  X(ActionToolsAIChat)                                                                                                 \
  X(ActionToolsOptions)

// Each listed name becomes an s-prefixed enumerator in list order, so sActionViewMainMenu is 0 and
// KStateActionCount is the number of names. These values index the Named, NamedIndex and
// NamedCanExecute vectors.
enum TStateAction : int32_t
{
#define SCRIVORA_STATE_ENUM(AName) s##AName,
  SCRIVORA_STATE_ACTIONS(SCRIVORA_STATE_ENUM)
#undef SCRIVORA_STATE_ENUM
      KStateActionCount
};

// The same list turned into strings, so CStateActionNames[sActionFileSave] is "ActionFileSave".
// The static_assert keeps both expansions the same length.
constexpr const char* CStateActionNames[] = {
#define SCRIVORA_STATE_NAME(AName) #AName,
    SCRIVORA_STATE_ACTIONS(SCRIVORA_STATE_NAME)
#undef SCRIVORA_STATE_NAME
};
static_assert(std::size(CStateActionNames) == KStateActionCount);

// The enabled-by-selection and enabled-by-editable lists of the edit rules.
constexpr TStateAction CSelectionActions[] = {
    sActionEditIndentIncrease,          sActionEditIndentDecrease,          sActionEditToggleCase,
    sActionEditToggleCaseUpper,         sActionEditToggleCaseLower,         sActionEditToggleCaseAlternating,
    sActionEditToggleCaseSentence,      sActionEditToggleCaseTitle,         sActionEditToggleCaseKeywords,
    sActionEditToggleCaseKeywordsUpper, sActionEditToggleCaseKeywordsLower, sActionEditToggleCaseKeywordsTitle};
// Enabled when the focused text is shown and not read-only; the macro record, pause and open
// actions are ruled here as well.
constexpr TStateAction CEditableActions[] = {sActionEditTrim,
                                             sActionEditTrimBoth,
                                             sActionEditTrimLeft,
                                             sActionEditTrimRight,
                                             sActionEditInsert,
                                             sActionEditInsertHexColor,
                                             sActionEditInsertTag,
                                             sActionEditInsertDateTime,
                                             sActionEditInsertGUID,
                                             sActionEditInsertLine,
                                             sActionEditInsertText,
                                             sActionEditInsertControlCharacter,
                                             sActionEditConvert,
                                             sActionEditConvertSplit,
                                             sActionEditConvertJoin,
                                             sActionEditConvertLineWrap,
                                             sActionEditConvertTabsToSpaces,
                                             sActionEditConvertSpacesToTabs,
                                             sActionEditConvertXMLToJSON,
                                             sActionEditConvertJSONToXML,
                                             sActionEditDelete,
                                             sActionEditDeleteDuplicateLines,
                                             sActionEditDeleteWord,
                                             sActionEditDeleteWordBackward,
                                             sActionEditDeleteWordForward,
                                             sActionEditDeleteLine,
                                             sActionEditDeleteBeginningOfLine,
                                             sActionEditDeleteEndOfLine,
                                             sActionEditDeleteComments,
                                             sActionEditDeleteWhitespace,
                                             sActionEditDeleteWhitespaceBackward,
                                             sActionEditDeleteWhitespaceForward,
                                             sActionEditDeleteEmptyLines,
                                             sActionEditMove,
                                             sActionEditSort,
                                             sActionEditSortAsc,
                                             sActionEditSortDesc,
                                             sActionEditSortRandom,
                                             sActionEditEncode,
                                             sActionEditEncodeBase64WithLineBreaks,
                                             sActionEditEncodeHTML,
                                             sActionEditEncodeURL,
                                             sActionEditDecode,
                                             sActionEditDecodeBase64,
                                             sActionEditDecodeHTML,
                                             sActionEditDecodeURL,
                                             sActionEditEncrypt,
                                             sActionEditEncryptAES,
                                             sActionEditDecrypt,
                                             sActionEditDecryptAES,
                                             sActionSearchReplace,
                                             sActionToolsMacro,
                                             sActionToolsMacroRecord,
                                             sActionToolsMacroPause,
                                             sActionToolsMacroOpen};
// Enabled only when the text shows its folding and has at least one folding range; collapsing or
// expanding the current line has its own rule.
constexpr TStateAction CFoldingActions[] = {sActionViewFolding,
                                            sActionViewFoldingNext,
                                            sActionViewFoldingPrevious,
                                            sActionViewFoldingCollapseAll,
                                            sActionViewFoldingCollapseAllDownFromActiveLine,
                                            sActionViewFoldingCollapseAllUpFromActiveLine,
                                            sActionViewFoldingExpandAll,
                                            sActionViewFoldingExpandAllDownFromActiveLine,
                                            sActionViewFoldingExpandAllUpFromActiveLine};

const QString& ApplicationTitle()
{
  // Built on first call and kept from then on.
  static const QString LTitle = QStringLiteral("Scrivora");
  return LTitle;
}

// Counts clipboard reads; ClipboardTextQueries exposes the count, so it can be seen that a refresh
// reads the cached flag and not the clipboard.
int32_t GClipboardTextQueries = 0;

// The folder part of a path, with its separator; empty without one.
QString FilePath(const QString& AFilename)
{
  // Only '/' is looked for: "a/b/c.txt" gives "a/b/", and "c.txt" gives "".
  const qsizetype LSlash = AFilename.lastIndexOf(u'/');
  return LSlash < 0 ? QString() : AFilename.left(LSlash + 1);
}

bool VisibleIn(const QWidget* AWidget, const QWidget* AWindow)
{
  // Null counts as hidden. isVisibleTo asks whether the widget would show with AWindow, so the
  // answer also holds while the window itself is hidden.
  return AWidget && AWidget->isVisibleTo(AWindow);
}

// The tag of the actions whose buttons only drop down a menu.
constexpr int32_t KHolderActionTag = 999;

int32_t ItemCount(const QPointer<QMenu>& AMenu)
{
  // A menu deleted since it was looked up leaves the QPointer null and counts as 0 items.
  return AMenu ? int32_t(AMenu->actions().size()) : 0;
}

// Something in the menu a person can choose: a shown, enabled item or a
// sub-menu that holds one.
bool MenuHasChoice(const QMenu* AMenu, int32_t ADepth = 0)
{
  // The depth cap stops after four levels (0 to 3); a choice nested deeper does not count.
  if (!AMenu || ADepth > 3)
    return false;
  for (const QAction* LItem : AMenu->actions())
  {
    if (LItem->isSeparator() || !LItem->isVisible() || !LItem->isEnabled())
      continue;
    // A plain item counts at once; a sub-menu counts only when it holds a choice itself. A menu
    // holding a separator, a hidden item and a disabled one has no choice.
    if (!LItem->menu() || MenuHasChoice(LItem->menu(), ADepth + 1))
      return true;
  }
  return false;
}

} // namespace

int32_t ClipboardTextQueries()
{
  return GClipboardTextQueries;
}

void TMainForm::ConnectClipboard()
{
  // The refresh reads a flag: asking the clipboard owner can block.
  if (QClipboard* LClipboard = QGuiApplication::clipboard())
    connect(LClipboard, &QClipboard::dataChanged, this, [this] { UpdateClipboardHasText(); });
  // The signal fires only on later changes, so the flag is read once now.
  UpdateClipboardHasText();
}

void TMainForm::UpdateClipboardHasText()
{
  ++GClipboardTextQueries;
  const QClipboard* LClipboard = QGuiApplication::clipboard();
  const QMimeData* LData = LClipboard ? LClipboard->mimeData() : nullptr;
  // No clipboard or no data gives false. Only hasText is asked, so other content, an image say,
  // leaves paste disabled.
  FClipboardHasText = LData && LData->hasText();
}

void TMainForm::UpdateActionStates()
{
  // Before FActionStates is set the refresh changes nothing.
  if (!FActionStates)
    return;
  TActionStates& S = *FActionStates;
  const TOptionsContainer& LOptions = OptionsContainer();
  // 1 (the bars that lock their drawing come with the menu bar and the
  // roll-out menu)
  const bool LWasProcessing = FProcessingEventHandler;
  // The flag is raised for the whole refresh, and the guard restores the value it had rather than
  // false. A refresh run from inside a handler therefore leaves that handler's flag set.
  FProcessingEventHandler = true;
  const auto LDone = qScopeGuard([this, LWasProcessing] { FProcessingEventHandler = LWasProcessing; });
  // RefreshCount is 1 on the first refresh; the caption step uses this to set the title at least
  // once.
  ++S.RefreshCount;

  // The lookup below is redone only when either version moves. The can-execute flags read here
  // stay cached until then, so each refresh costs only the rules themselves.
  if (S.ListVersion != ActionList.Version() || S.CommandsVersion != CommandOperationsVersion())
  {
    S.ListVersion = ActionList.Version();
    S.CommandsVersion = CommandOperationsVersion();
    S.Named.assign(KStateActionCount, nullptr);
    S.NamedIndex.assign(KStateActionCount, -1);
    S.NamedCanExecute.assign(KStateActionCount, 0);
    for (int32_t LId = 0; LId < KStateActionCount; ++LId)
    {
      // A name that is not in the list gets index -1, a null action and can-execute 0, and every
      // setter then skips it.
      const int32_t LIndex = ActionList.IndexOf(QLatin1String(CStateActionNames[LId]));
      S.NamedIndex[size_t(LId)] = LIndex;
      S.Named[size_t(LId)] = LIndex < 0 ? nullptr : ActionList.Action(LIndex);
      S.NamedCanExecute[size_t(LId)] = LIndex >= 0 && ActionCanExecute(ActionList, LIndex);
    }
    // Every per-action vector is sized to the action count, so Stamp, HolderMenus and HolderRule
    // can be indexed by a named action's list index. TableCanExecute starts at 1, but only rows
    // with a table action read it.
    S.TableActions.assign(size_t(ActionList.Count()), nullptr);
    S.TableCanExecute.assign(size_t(ActionList.Count()), 1);
    S.Stamp.assign(size_t(ActionList.Count()), 0);
    S.Holders.clear();
    S.HolderMenus.assign(size_t(ActionList.Count()), nullptr);
    S.HolderRule.assign(size_t(ActionList.Count()), 0);
    for (int32_t LIndex = 0; LIndex < ActionList.Count(); ++LIndex)
    {
      // The table's rows and the actions that run a command.
      if (ActionList.Definition(LIndex) || ActionList.HasCommand(LIndex))
      {
        // Only rows with a definition or a command take part in the fallback at the end; the
        // others keep a null entry. Their fallback flag is also taken at rebuild time, not per
        // refresh.
        S.TableActions[size_t(LIndex)] = ActionList.Action(LIndex);
        S.TableCanExecute[size_t(LIndex)] = ActionCanExecute(ActionList, LIndex);
      }
      // A holder outside the table has no routine of its own: it opens its
      // menu (through an empty handler of the window's or a bar's).
      if (QAction* LAction = ActionList.Action(LIndex);
          LAction && !ActionList.Definition(LIndex) && ActionTag(LAction) == KHolderActionTag)
      {
        // The menu is found under the bar item name of the action's object name. It may be null,
        // and MenuHasChoice then gives false.
        QMenu* LMenu = PopupMenuRegistry().Find(BarItemName(LAction->objectName()));
        S.Holders.push_back({LIndex, LAction, LMenu});
        // HolderMenus marks the row as a holder for E and IsEnabled, which judge such actions by
        // their menu.
        S.HolderMenus[size_t(LIndex)] = LMenu;
      }
    }
    // Looked up once per rebuild; their item counts are read on every refresh.
    S.PopupMenuFileReopen = FPopupMenus.value(QStringLiteral("PopupMenuFileReopen"));
    S.PopupMenuFileFavourites = FPopupMenus.value(QStringLiteral("PopupMenuFileFavourites"));
    S.PopupMenuToolsMacroReopen = FPopupMenus.value(QStringLiteral("PopupMenuToolsMacroReopen"));
  }
  // Each refresh gets a new generation. E writes it into Stamp for every action it sets, and the
  // two loops at the end skip those. A table action or holder whose rule did not call E this time
  // falls back to its default instead. Examples are the PDF page actions without a PDF tab, and an
  // action that was only shown or hidden.
  const uint32_t LGeneration = ++S.Generation;
  // An action that cannot act stays disabled whatever its rule gives.
  // A holder only opens its menu: with nothing there to choose it is
  // disabled too.
  auto E = [&S, LGeneration](TStateAction AId, bool AValue)
  {
    if (QAction* LNamed = S.Named[size_t(AId)])
    {
      const int32_t LIndex = S.NamedIndex[size_t(AId)];
      // The rule's value is and-ed with the can-execute flag cached at the last rebuild. An index
      // of -1 would fail the bound check as a huge size_t, but Named is null then and this branch
      // is never reached.
      bool LValue = AValue && S.NamedCanExecute[size_t(AId)];
      if (size_t(LIndex) < S.Stamp.size())
      {
        S.Stamp[size_t(LIndex)] = LGeneration;
        // HolderRule keeps the rule's value before the menu check, so another rule reading this
        // action through IsEnabled sees the rule and not an empty menu.
        S.HolderRule[size_t(LIndex)] = LValue;
        // For a holder with a menu, an enabled rule still gives disabled when MenuHasChoice finds
        // nothing to pick. For any other action the menu entry is null and this step is skipped.
        if (LValue && S.HolderMenus[size_t(LIndex)])
          LValue = MenuHasChoice(S.HolderMenus[size_t(LIndex)]);
      }
      LNamed->setEnabled(LValue);
    }
  };
  auto C = [&S](TStateAction AId, bool AValue)
  {
    // A missing action is skipped. C and V never touch Stamp, so they do not keep an action out of
    // the fallback.
    if (QAction* LNamed = S.Named[size_t(AId)])
      LNamed->setChecked(AValue);
  };
  auto V = [&S](TStateAction AId, bool AValue)
  {
    if (QAction* LNamed = S.Named[size_t(AId)])
      LNamed->setVisible(AValue);
  };
  // A rule that reads another action's state takes the value that action's
  // own rule gives while the action does not exist yet.
  auto IsEnabled = [&S](TStateAction AId, bool AWithout = false)
  {
    const QAction* LNamed = S.Named[size_t(AId)];
    // For a holder with a menu, the stored rule value is returned. That is an earlier refresh's
    // value if E has not reached the holder yet this time, and 0 if E never has since the rebuild.
    // Any other action reports its QAction state, and AWithout is used only when the action does
    // not exist.
    if (const int32_t LIndex = S.NamedIndex[size_t(AId)];
        LNamed && size_t(LIndex) < S.HolderMenus.size() && S.HolderMenus[size_t(LIndex)])
      return bool(S.HolderRule[size_t(LIndex)]);
    return LNamed ? LNamed->isEnabled() : AWithout;
  };
  auto IsChecked = [&S](TStateAction AId)
  {
    const QAction* LNamed = S.Named[size_t(AId)];
    // A missing action counts as unchecked, and in IsVisible as hidden.
    return LNamed && LNamed->isChecked();
  };
  auto IsVisible = [&S](TStateAction AId)
  {
    const QAction* LNamed = S.Named[size_t(AId)];
    return LNamed && LNamed->isVisible();
  };

  // 2
  TEditor* LEditor = FEditor;
  const TMyPageControl* LPageControl = FPageControlEditor;
  // More than one page is needed to count as having documents, so a control holding a single page
  // counts as none.
  const bool LHasDocuments = LPageControl && LPageControl->PageCount() > 1;
  TsTabSheet* LPage = LEditor ? LEditor->GetActivePage() : nullptr;
  // Every view pointer is null without an active page, so the rules below only need to test the
  // pointers.
  TVelloc* LText = LPage ? LEditor->GetFocusedEditor() : nullptr;
  const TVelloc* LSplit = LPage ? LEditor->GetActiveSplitEditor() : nullptr;
  const THexEditor* LHex = LPage ? LEditor->GetFocusedHexEditor() : nullptr;
  const TPDFiumControl* LPDF = LPage ? LEditor->GetPDFiumControl() : nullptr;
  const TImage32* LImage = LPage ? LEditor->GetImageView() : nullptr;
  // LTextShown adds that the editor would show in this window. Most edit rules build on it rather
  // than on LText alone; the ruler, reload and save rules need only LText.
  const bool LTextShown = LText && LText->isVisibleTo(this);
  // Editable adds that the text is not read-only. Cut, paste, the editable list, the formatters
  // and the macro actions rely on it.
  const bool LEditable = LTextShown && !LText->ReadOnly();
  // Closable also takes the page's own CanClose flag; only close-active reads it.
  const bool LClosable = LTextShown && LPage->Flags().CanClose;
  const bool LSelection = LTextShown && LText->SelectionAvailable();
  // The hex view reports its selection, changes, bookmarks and ruler once
  // it is built; until then a tab has none.
  const bool LHexSelection = false;
  // LModified, LBookmarks and the search and spelling flags read LText even when it is not shown.
  const bool LModified = LText && LText->Modified();
  const bool LBookmarks = LText && LText->Bookmarks() && LText->Bookmarks()->Count() > 0;
  const bool LSearchResults = LText && !LText->Search()->Items().isEmpty();
  const bool LSpellingErrors = LText && LText->SpellCheck() && !LText->SpellCheck()->Items().isEmpty();
  const bool LSplitShown = LSplit && LSplit->isVisibleTo(this);
  // The ruler counts as shown only when the text itself would show.
  const bool LRulerShown = LText && LText->isVisibleTo(this) && LText->Ruler()->Visible();
  // These stay 0 or false when no text is shown, so a PDF or image tab leaves every text-only rule
  // off.
  int32_t LKind = 0;
  bool LMinimap = false, LSyncEdit = false, LFoldingVisible = false, LFoldingOnLine = false, LFoldingRanges = false;
  bool LReadOnly = false, LSearchBar = false, LRecording = false, LStopped = false, LCaseSensitive = false;
  bool LWholeWords = false, LSpellCheckOn = false, LColumnSelection = false;
  if (LTextShown)
  {
    // The Tag is the kind SetHighlighter gives from the highlighter name, and 0 for names it does
    // not know.
    LKind = LText->Tag();
    LMinimap = LText->Minimap()->Visible();
    LSyncEdit = LText->SyncEdit()->Visible();
    LFoldingVisible = LText->CodeFolding()->Visible();
    LFoldingOnLine = LText->FoldingOnCurrentLine();
    // Needs both a range list and at least one range in it; a null list counts as none.
    LFoldingRanges = LText->AllCodeFoldingRanges() && LText->AllCodeFoldingRanges()->Count() > 0;
    LReadOnly = LText->ReadOnly();
    // The search bar flag comes from the text page's panel, or, on a PDF tab, from the PDF search
    // panel.
    LSearchBar = VisibleIn(LPage->Search().PanelSearch, this);
    if (const TVellocMacroRecorder* LRecorder = LText->MacroRecorder())
    {
      // A missing recorder leaves both macro flags false, so stop and playback stay disabled.
      LRecording = LRecorder->State() == TVellocMacroState::msRecording;
      LStopped = LRecorder->State() == TVellocMacroState::msStopped;
    }
    LCaseSensitive = LText->Search()->Options().Contains(TVellocSearchOption::soCaseSensitive);
    LWholeWords = LText->Search()->Options().Contains(TVellocSearchOption::soWholeWordsOnly);
    LSpellCheckOn = LText->Options().Contains(TVellocOption::eoSpellCheck);
    // Column mode is what enables the four move-selection actions and checks the selection-mode
    // action.
    LColumnSelection = LText->Selection()->ActiveMode() == TVellocSelectionMode::smColumn;
  }
  else if (LPDF)
    // The PDF view gives its search states once it is built.
    LSearchBar = VisibleIn(LEditor->GetPDFSearchPanel(), this);
  // Kinds 2 and 7 both count as XML-like; HighlighterTag gives 2 for the XML highlighter.
  const bool LXMLLike = LKind == 2 || LKind == 7;
  QString LDocumentName;
  // Reset on every refresh and raised only for image and PDF tabs.
  S.CaretInfoCleared = false;
  // A text name is built only for a plain tab. Other tab types leave LDocumentName empty, which
  // keeps the document out of the caption and disables the properties action.
  if (LText && LPage->TabType() == TTabType::ttTab)
  {
    // Composed only when a part changed: the refresh runs at input rate.
    const QString& LFullFilename = LText->FullFilename();
    const QString LTabCaption = LPage->Caption();
    if (LFullFilename != S.DocumentFullFilename || LTabCaption != S.DocumentTabCaption)
    {
      S.DocumentFullFilename = LFullFilename;
      S.DocumentTabCaption = LTabCaption;
      // "a/b/c.txt" under the caption "c.txt" gives "a/b/c.txt"; renamed to "Notes" it gives
      // "a/b/Notes".
      S.DocumentName = FilePath(LFullFilename) + LTabCaption;
    }
    LDocumentName = S.DocumentName;
  }
  else if (LImage)
  {
    // An image tab is named by its bitmap file.
    LDocumentName = LPage->ImageView().Bitmap32Filename;
    S.CaretInfoCleared = true;
  }
  else if (LPDF)
    S.CaretInfoCleared = true;

  // 3
  C(sActionViewMainMenu, FMainMenu && menuWidget() == FMainMenu);
  // Each bar or panel action is checked by whether its widget would show in this window.
  C(sActionViewToolbar, VisibleIn(FPanelToolbar, this));
  C(sActionViewMenuBar, VisibleIn(FPanelMenuBar, this));
  C(sActionViewRollOutMenu, VisibleIn(FPanelRollOutMenu, this));
  C(sActionViewSidebarMenu, VisibleIn(FPanelSideBarMenu, this));
  C(sActionViewStatusBar, VisibleIn(statusBar(), this));
  C(sActionViewOutput, VisibleIn(FPageControlOutput, this));
  // As the file timer's rule has it: the panel is offered once it has a page
  // besides its own.
  E(sActionViewOutput, FPageControlOutput && FPageControlOutput->PageCount() > 1);
  const bool LAnyDirectory = FDirectory && FDirectory->IsAnyDirectory();
  const bool LDirectoryVisible = VisibleIn(FPageControlDirectory, this);
  // The directory action is enabled when any directory is open and checked when the panel shows.
  // The auto-hide further down reads this enabled state.
  E(sActionViewDirectoryVisibility, LAnyDirectory);
  C(sActionViewDirectoryVisibility, LDirectoryVisible);
  C(sActionViewSpecialChars, LText && LText->SpecialChars()->Visible());
  C(sActionViewLineNumbers, LText && LText->LeftMargin()->LineNumbers()->Visible());
  C(sActionViewWordWrap, LText && LText->WordWrap()->Active());

  // 4
  S.Encoding.Visible = LTextShown && LOptions.ShowEncodingSelection();
  // Each selector needs a shown text and its option, and its spacing item shows and hides with it.
  S.Highlighter.Visible = LTextShown && LOptions.ShowHighlighterSelection();
  S.ColorTheme.Visible = LTextShown && LOptions.ShowHighlighterColorSelection();
  S.EncodingSpacing.Visible = S.Encoding.Visible;
  S.HighlighterSpacing.Visible = S.Highlighter.Visible;
  S.ColorThemeSpacing.Visible = S.ColorTheme.Visible;
  // Checked from the options alone, while the selectors themselves also need a shown text.
  C(sActionViewEncodingSelection, LOptions.ShowEncodingSelection());
  C(sActionViewHighlighterSelection, LOptions.ShowHighlighterSelection());
  C(sActionViewColorThemeSelection, LOptions.ShowHighlighterColorSelection());

  // 5
  E(sActionViewBookmarkList, LTextShown);
  // Checked only when a text shows and its page's bookmark list panel is visible.
  C(sActionViewBookmarkList, LTextShown && VisibleIn(LPage->BookmarkList().BookmarkListPanel, this));

  // 6
  if (LOptions.RollOutMenuVisible())
    E(sActionViewXMLTree, LTextShown && LXMLLike);
  else
    V(sActionViewXMLTree, LTextShown && LXMLLike);
  // With the roll-out menu, the XML tree action stays visible and only its enabled state follows
  // the rule. Otherwise it is only shown or hidden, and its enabled state is whatever the fallback
  // or an earlier refresh left. The check reads that enabled state, taking the rule's value for an
  // action that does not exist.
  C(sActionViewXMLTree,
    IsEnabled(sActionViewXMLTree, LTextShown && LXMLLike) && LTextShown && VisibleIn(LPage->Previews().XMLTree, this));

  // 7
  const bool LSkin = AppParams.SkinActive;
  const bool LApplicationName = LOptions.TitleBarApplicationNameVisible();
  const bool LShowDocument = !LDocumentName.isEmpty() && LOptions.TitlebarFilenameVisible();
  // The title is rebuilt only when one of its four inputs changed, or on the first refresh, when
  // the cached inputs may already equal the current ones.
  if (LDocumentName != S.CaptionDocumentName || LApplicationName != S.CaptionApplicationName ||
      LShowDocument != S.CaptionShowDocument || LSkin != S.CaptionSkin || S.RefreshCount == 1)
  {
    S.CaptionDocumentName = LDocumentName;
    S.CaptionApplicationName = LApplicationName;
    S.CaptionShowDocument = LShowDocument;
    S.CaptionSkin = LSkin;
    // The window manager shows the native title: it names the document as
    // without skin; with skin the title row's own item gets the short form.
    QString LCaption = LApplicationName ? ApplicationTitle() : QString();
    // With the application name on and document "a/b.txt", the title is the application title, " -
    // " and "a/b.txt", and the skin caption is the application title and "  -". With the name off
    // both start empty, so the skin caption stays empty.
    QString LSkinCaption = LCaption;
    if (LShowDocument)
    {
      if (LApplicationName)
      {
        LCaption += QStringLiteral(" - ");
        LSkinCaption += QStringLiteral("  -");
      }
      LCaption += LDocumentName;
    }
    if (windowTitle() != LCaption)
      setWindowTitle(LCaption);
    // Only with a skin does the title row item take the short caption; without one it keeps what
    // it had.
    if (LSkin && S.ApplicationName.Caption != LSkinCaption)
      S.ApplicationName.Caption = LSkinCaption;
  }

  // 8
  C(sActionViewTitleBarApplicationName, LApplicationName);
  // The title bar toggles are checked from the options alone. The items' visibility is copied into
  // the states for UpdateTitleBarItems.
  C(sActionViewTitleBarFavourite, LOptions.TitlebarFavouriteVisible());
  C(sActionViewTitleBarFilename, LOptions.TitlebarFilenameVisible());
  C(sActionViewTitleBarMagnifier, LOptions.TitlebarMagnifierVisible());
  C(sActionViewTitleBarOptions, LOptions.TitlebarOptionsVisible());
  S.Magnifier.Visible = LOptions.TitlebarMagnifierVisible();
  S.Options.Visible = LOptions.TitlebarOptionsVisible();
  S.ApplicationName.Visible = LApplicationName;
  S.Filename.DropDown = LOptions.TitlebarFileListVisible();
  // The file name item also needs LHasDocuments. The favourite list item needs the favourite item
  // shown.
  S.Filename.Visible = LHasDocuments && LOptions.TitlebarFilenameVisible();
  S.Favourite.Visible = LOptions.TitlebarFavouriteVisible();
  S.FavouriteList.Visible = S.Favourite.Visible && LOptions.TitlebarFavouriteListVisible();
  // FActiveFullFilename holds the name last shown. The caption, change counter, favourite hint and
  // favourite state are updated only when the document name moves. The favourite state takes the
  // editor's full file name, not the composed name.
  if (LDocumentName != FActiveFullFilename)
  {
    S.Filename.Caption = LDocumentName;
    ++S.FilenameChanges;
    SetFavouriteButtonHint();
    if (LText)
      SetTitleBarFavourite(LText->FullFilename());
    FActiveFullFilename = LDocumentName;
  }
  // The file list is checked only while the file name item shows and its option is on. Both list
  // actions are shown only with a skin, and each is enabled only while its title bar item shows.
  C(sActionViewTitleBarFileList, S.Filename.Visible && LOptions.TitlebarFileListVisible());
  E(sActionViewTitleBarFileList, S.Filename.Visible);
  V(sActionViewTitleBarFileList, LSkin);
  C(sActionViewTitleBarFavouriteList, S.Favourite.Visible && LOptions.TitlebarFavouriteListVisible());
  E(sActionViewTitleBarFavouriteList, S.Favourite.Visible);
  V(sActionViewTitleBarFavouriteList, LSkin);

  // 9
  E(sActionFileProperties, LText && !LDocumentName.isEmpty());
  // Reopen needs more than two items in its menu; favourites needs one.
  E(sActionFileReopen, ItemCount(S.PopupMenuFileReopen) > 2);
  E(sActionFileFavourites, ItemCount(S.PopupMenuFileFavourites) >= 1);
  // Close needs documents the editor lets close, or a PDF or image tab.
  const bool LCanClose = (LHasDocuments && LEditor->CanClosePages()) || LPDF || LImage;
  E(sActionFileClose, LCanClose);
  // Close-active does not need documents: a shown closable text, a PDF or an image is enough.
  E(sActionFileCloseActive, LPDF || LClosable || LImage);
  // Close all, all other, selected and unmodified share the close rule.
  for (TStateAction LId :
       {sActionFileCloseAll, sActionFileCloseAllOther, sActionFileCloseSelected, sActionFileCloseUnmodified})
    E(LId, LCanClose);
  // Reads the close action's state just set, taking LCanClose if that action is missing, and also
  // needs LEditor->ModifiedEditors() to be true.
  E(sActionFileCloseModified, IsEnabled(sActionFileClose, LCanClose) && LEditor && LEditor->ModifiedEditors());
  E(sActionFileSaveAs, (LText && LHasDocuments) || LPDF);
  // A filled PDF form is saved into its file as a changed text is.
  E(sActionFileSave, (LText && (LModified || LOptions.SaveUnmodified())) || (LPDF && LPDF->FormModified()));
  // Save all needs only the editor's ModifiedEditors, whichever tab is active.
  E(sActionFileSaveAll, LEditor && LEditor->ModifiedEditors());
  // Print takes a text with documents, a PDF or an image; preview takes only the text.
  E(sActionFilePrint, (LText && LHasDocuments) || LPDF || LImage);
  E(sActionFilePrintPreview, LText && LHasDocuments);
  // Needs a text, a shown directory panel, and the directory action enabled by its own rule.
  E(sActionFileSelectFromDirectory,
    LText && LDirectoryVisible && IsEnabled(sActionViewDirectoryVisibility, LAnyDirectory));
  // These need a text editor, but not that it is shown.
  for (TStateAction LId :
       {sActionFileCanClose, sActionFileReadOnly, sActionFileReload, sActionFileReloadAutomatically,
        sActionFileTrimTrailingSpaces, sActionFileMoveCaretAtTheEndAfterReload, sActionFileAddToFavourites})
    E(LId, LText != nullptr);
  // Reload is hidden while automatic reload is checked. A missing automatic-reload action counts
  // as unchecked, which leaves reload shown.
  V(sActionFileReload, !IsChecked(sActionFileReloadAutomatically));
  // Every text tab can take a caption of its own.
  V(sActionFileRenameTab, LText != nullptr);
  // Enabled exactly when the rename action is visible.
  E(sActionFileRenameTab, IsVisible(sActionFileRenameTab));
  // HTML export, open in browser and file info need a shown text.
  for (TStateAction LId : {sActionFileHTMLExport, sActionFileOpenInBrowser, sActionFileInfo})
    E(LId, LTextShown);

  // 10
  E(sActionEditUndo, LHasDocuments && LEditor->CanUndo() && LText);
  // Undo and redo need documents and a text, whether or not the text is shown.
  E(sActionEditRedo, LHasDocuments && LText && LEditor->CanRedo());
  E(sActionEditCut, (LEditable && LSelection) || LHexSelection);
  E(sActionEditCopy, (LTextShown && LSelection) || LHexSelection);
  E(sActionEditCopyWithLineNumbers, LTextShown && LSelection);
  // Reads the cached clipboard flag. A hex view enables paste whether or not a text is editable.
  E(sActionEditPaste, (LHex || LEditable) && FClipboardHasText);
  E(sActionEditSelectAll, LTextShown);
  E(sActionEditInsertNull, LEditable && LOptions.ShowNullCharacters());
  // The comment actions need the loaded highlighter to define that kind of comment.
  const TVellocHighlighterComments* LComments =
      LTextShown && LText->Highlighter() ? LText->Highlighter()->Comments() : nullptr;
  E(sActionEditInsertBlockComment, LEditable && LComments && !LComments->BlockComments().empty());
  E(sActionEditInsertLineComment, LEditable && LComments && !LComments->LineComments().empty());
  // Needs at least two lines, since a single line has nowhere to move.
  const bool LMoreThanOneLine = LEditable && LText->Lines()->Count() > 1;
  E(sActionEditMoveLineDown, LMoreThanOneLine);
  E(sActionEditMoveLineUp, LMoreThanOneLine);
  // The four move-selection actions need an editable text, a selection and column mode.
  for (TStateAction LId : {sActionEditMoveSelectionDown, sActionEditMoveSelectionRight, sActionEditMoveSelectionLeft,
                           sActionEditMoveSelectionUp})
    E(LId, LEditable && LSelection && LColumnSelection);
  // The formatter actions are shown, not enabled, by kind: 1 for JSON, 2 or 7 for XML, 3 for SQL
  // and 5 for HTML with tidy. Each also shows whenever its always-visible option is set, and tidy
  // needs FTidyDLLFound as well.
  V(sActionEditFormatJSON, LEditable && (LKind == 1 || LOptions.JSONFormatterAlwaysVisible()));
  V(sActionEditFormatXML, LEditable && (LXMLLike || LOptions.XMLFormatterAlwaysVisible()));
  V(sActionEditFormatSQL, LEditable && (LKind == 3 || SQLFormatterOptionsContainer().AlwaysVisible));
  V(sActionEditTidy, LEditable && FTidyDLLFound && (LXMLLike || LOptions.TidyAlwaysVisible() || LKind == 5));
  // Validate shows only for XML-like kinds in an editable text; unlike the formatters, no option
  // keeps it shown.
  V(sActionEditValidateXML, LEditable && LXMLLike);
  // The case and indent actions need only a selection, which itself needs a shown text, so a
  // read-only text does not disable them.
  for (TStateAction LId : CSelectionActions)
    E(LId, LSelection);
  // Every action in CEditableActions needs only an editable text.
  for (TStateAction LId : CEditableActions)
    E(LId, LEditable);

  // 11
  E(sActionViewSelectionMode, LTextShown);
  C(sActionViewSelectionMode, LTextShown && LColumnSelection);
  for (TStateAction LId : {sActionViewSplit, sActionViewSplitMenu})
  {
    E(LId, LTextShown);
    // Both split actions are checked while the split editor shows.
    C(LId, LSplitShown);
  }
  // Minimap is enabled with a shown text and checked while its minimap shows.
  E(sActionViewMinimap, LTextShown);
  C(sActionViewMinimap, LTextShown && LMinimap);
  // The ruler and hex editor actions need only a text, shown or not.
  E(sActionViewRuler, LText != nullptr);
  C(sActionViewRuler, LText && LRulerShown);
  // Sync edit can be turned on with a selection and off while active, in an editable text only.
  E(sActionViewSyncEdit, LEditable && (LSyncEdit || LSelection));
  C(sActionViewSyncEdit, LEditable && LSyncEdit);
  E(sActionViewHexEditor, LText != nullptr);
  C(sActionViewHexEditor, LHex != nullptr);
  // Next and previous page need more than two pages, one more than LHasDocuments needs.
  const bool LTwoDocuments = LPageControl && LPageControl->PageCount() > 2;
  E(sActionViewNextPage, LTwoDocuments);
  E(sActionViewPreviousPage, LTwoDocuments);
  // Full screen is checked from the maximized flag of the window state.
  C(sActionViewFullScreen, windowState().testFlag(Qt::WindowMaximized));
  for (TStateAction LId : CFoldingActions)
    E(LId, LFoldingRanges && LFoldingVisible);
  // Collapse and expand line need a folding range on the current line, with folding shown.
  E(sActionViewFoldingCollapseLine, LFoldingOnLine && LFoldingVisible);
  E(sActionViewFoldingExpandLine, LFoldingOnLine && LFoldingVisible);
  // Word wrap, line numbers and special chars take their checked state from LText alone, but are
  // enabled only while it shows.
  for (TStateAction LId : {sActionViewWordWrap, sActionViewLineNumbers, sActionViewSpecialChars})
    E(LId, LTextShown);

  // 12 and 19 (the PDF view's page, zoom and match states come with it)
  E(sActionSearchSearchButton, LTextShown || LHex || LPDF);
  // Checked while the search panel of the text or the PDF view shows.
  C(sActionSearchSearchButton, LSearchBar);
  E(sActionSearchGoToLine, LTextShown);
  // Go to line and search in selection need a shown text.
  E(sActionSearchInSelection, LTextShown);
  // The replace dialog's two commands while it shows.
  E(sActionSearchReplaceNext, IsReplaceDialogVisible());
  E(sActionSearchReplaceAll, IsReplaceDialogVisible());
  // Find in files is off without output and while the output is processing a tab.
  E(sActionSearchFindInFiles, FOutput && !FOutput->ProcessingTabSheet);
  // A search text counts as known when the text has results, or when a shared search text exists
  // and file-specific search is off.
  const bool LSearchTextKnown =
      LSearchResults || (!LOptions.FileSpecificSearchText.isEmpty() && !LOptions.FileSpecificSearch());
  // Find all needs a shown text; find next and previous also accept a hex view.
  E(sActionSearchFindAll, LTextShown && LSearchTextKnown);
  E(sActionSearchFindNext, (LTextShown || LHex) && LSearchTextKnown);
  E(sActionSearchFindPrevious, (LTextShown || LHex) && LSearchTextKnown);
  E(sActionSearchToggleBookmark, LOptions.LeftMarginShowBookmarks() && LTextShown);
  // A hex view can toggle and go to bookmarks on its own; otherwise both follow the single toggle
  // action. Clearing also needs at least one bookmark.
  E(sActionSearchToggleBookmarks, LHex || IsEnabled(sActionSearchToggleBookmark));
  E(sActionSearchGoToBookmarks, LHex || IsEnabled(sActionSearchToggleBookmark));
  E(sActionSearchClearBookmarks, IsEnabled(sActionSearchToggleBookmarks) && LBookmarks);
  E(sActionSearchSpellCheck, FSpellCheckDLLFound && LTextShown);
  // Spell check needs its library and a shown text, and is checked when the text's spell check
  // option is on.
  C(sActionSearchSpellCheck, IsEnabled(sActionSearchSpellCheck) && LSpellCheckOn);
  // The error steps follow whether the spell check action is visible, not whether it is enabled,
  // and need at least one error.
  E(sActionSearchSpellCheckPreviousError, IsVisible(sActionSearchSpellCheck) && LSpellingErrors);
  E(sActionSearchSpellCheckNextError, IsVisible(sActionSearchSpellCheck) && LSpellingErrors);
  // Bookmark stepping needs a shown text with at least one bookmark.
  E(sActionGoToNextBookmark, LTextShown && LText->Bookmarks() && LText->Bookmarks()->Count() > 0);
  E(sActionGoToPreviousBookmark, LTextShown && LText->Bookmarks() && LText->Bookmarks()->Count() > 0);
  // Match case and whole words mirror the text's search options; with no text shown both are
  // unchecked.
  C(sActionSearchMatchCase, LCaseSensitive);
  C(sActionSearchWholeWords, LWholeWords);
  // The PDF search options are unchecked on every refresh, whatever the PDF view holds.
  C(sActionPDFSearchHighlightAll, false);
  C(sActionPDFSearchMatchCase, false);
  C(sActionPDFSearchWholeWords, false);

  // 13
  E(sActionToolsSelectForTextCompare, LTextShown && !LModified);

  // 14
  if (LOptions.DirAutoHide() && !IsEnabled(sActionViewDirectoryVisibility, LAnyDirectory) && FPageControlDirectory &&
      !FPageControlDirectory->isHidden())
    // The splitter's handle goes with the panel.
    FPageControlDirectory->hide();
  // Read after the auto-hide just above, so the rules below see a panel hidden during this refresh
  // as hidden.
  const bool LDirectoryShown = VisibleIn(FPageControlDirectory, this);
  // On an SFTP tab the local directory commands are disabled, the context menu is hidden and
  // upload is shown.
  const bool LSFTPTab = FDirectory && FDirectory->IsActiveSFTP();
  // Directory edit, close and files need the panel shown and a tab that is not SFTP.
  for (TStateAction LId : {sActionViewDirectoryEdit, sActionViewDirectoryClose, sActionViewFiles})
    E(LId, LDirectoryShown && !LSFTPTab);
  V(sActionDirectoryContextMenu, !LSFTPTab);
  V(sActionFileUpload, LSFTPTab);
  // The SFTP actions need FSFTPDLLFound; edit and disconnect also need a shown panel on an SFTP
  // tab.
  V(sActionViewSFTP, FSFTPDLLFound);
  E(sActionViewSFTPEdit, LDirectoryShown && FSFTPDLLFound && LSFTPTab);
  E(sActionViewSFTPDisconnect, LDirectoryShown && FSFTPDLLFound && LSFTPTab);

  // 15
  {
    QString LModifiedInfo;
    // Modified info is asked for only with an editable text and its status option on; otherwise
    // the panel gets an empty text.
    if (LEditable && LOptions.StatusBarShowModified())
      LModifiedInfo = LEditor->GetModifiedInfo(LText);
    if (S.ModifiedInfoText != LModifiedInfo)
      S.ModifiedInfoText = LModifiedInfo;
    QString LKeyState;
    const auto LConstant = [](const char* AName)
    { return LanguageDataModule().GetConstant(QString::fromLatin1(AName)); };
    // A shown read-only text says read-only whatever the key-state option. Otherwise, with the
    // option on, the overtype mode picks Insert or Overwrite, looked up as language constants.
    if (LTextShown && LReadOnly)
      LKeyState = LConstant("ReadOnly");
    else if (LText && LOptions.StatusBarShowKeyState())
      LKeyState = LConstant(LText->OvertypeMode() == TVellocOvertypeMode::omInsert ? "Insert" : "Overwrite");
    if (S.KeyStateText != LKeyState)
      S.KeyStateText = LKeyState;
    // The status panels show them; a text set again unchanged repaints nothing.
    if (FStatusPanels)
    {
      FStatusPanels->SetText(FStatusPanelInsertKeystate, S.KeyStateText);
      FStatusPanels->SetText(FStatusPanelModifiedInfo, S.ModifiedInfoText);
    }
  }

  // 16
  E(sActionToolsMacroStop, LEditable && LRecording);
  // Stop needs a recording, and playback needs a stopped recorder. Playback to the end of file and
  // save-as follow playback's own enabled state.
  E(sActionToolsMacroPlayback, LEditable && LStopped);
  E(sActionToolsMacroPlaybackUntilEndOfFile, IsEnabled(sActionToolsMacroPlayback));
  E(sActionToolsMacroSaveAs, IsEnabled(sActionToolsMacroPlayback));
  // The macro reopen menu needs more than two items, as the file reopen menu does.
  E(sActionToolsMacroReopen, ItemCount(S.PopupMenuToolsMacroReopen) > 2);

  // 17
  for (TStateAction LId : {sActionOutputCopySelectedToClipboard, sActionOutputOpenSelected, sActionOutputSelectAll,
                           sActionOutputUnselectAll})
    V(LId, LOptions.OutputShowCheckBox());

  // 18
  E(sActionToolsMagnifier, MagnifierAvailable());
  // The magnifier action is enabled when the screen can be read and checked while the magnifier
  // shows; close follows the showing.
  C(sActionToolsMagnifier, MagnifierVisible());
  E(sActionToolsMagnifierClose, MagnifierVisible());
  E(sActionToolsClipboardHistory, LOptions.ClipboardHistoryEnabled());
  // Speaking and paused come from the editor, not the text, so they hold on any tab.
  const bool LSpeaking = LEditor && LEditor->Speaking();
  const bool LPaused = LEditor && LEditor->SpeakingPaused();
  // Start shows when a text is shown and not speaking, or when speech is paused. Pause shows only
  // while speaking and not paused.
  V(sActionToolsStartSpeaking, (LTextShown && !LSpeaking) || LPaused);
  V(sActionToolsPauseSpeaking, LSpeaking && !LPaused);
  // Stop is enabled while speaking with a shown text, or while paused.
  E(sActionToolsStopSpeaking, (LTextShown && LSpeaking) || LPaused);

  // 19: in enlarges, up to 400 %; out down to 50 %.
  if (LPDF)
  {
    const int32_t LPageNumber = LPDF->PageNumber();
    // Pages count from 1: with 5 pages, next is off on page 5 and previous is off on page 1.
    E(sActionPDFNextPage, LPageNumber < LPDF->PageCount());
    E(sActionPDFPreviousPage, LPageNumber > 1);
    E(sActionPDFZoomIn, LPDF->ZoomPercent() < 400);
    E(sActionPDFZoomOut, LPDF->ZoomPercent() > 50);
    // Match indexes count from 0: with 3 matches, next is on at index 0 or 1. With none, index 0
    // fails both tests.
    const bool LNextMatch = LPDF->SearchIndex() < LPDF->SearchCount() - 1;
    const bool LPreviousMatch = LPDF->SearchIndex() > 0;
    E(sActionPDFFindNext, LNextMatch);
    E(sActionPDFFindPrevious, LPreviousMatch);
    // These call E a second time in the same refresh, so on a PDF tab the search actions end up
    // with the PDF's match state rather than the earlier search rule's.
    E(sActionSearchFindNext, LNextMatch);
    E(sActionSearchFindPrevious, LPreviousMatch);
  }

  // 20
  E(sActionToolsAIChat, !LOptions.AIChatAPIKey().isEmpty());
  // The options command runs the options dialog, which a column may not have.
  E(sActionToolsOptions, LEditor && LEditor->ExecuteOptionsDialog);

  // The table's actions no rule names: as their command allows.
  for (size_t LIndex = 0; LIndex < S.TableActions.size(); ++LIndex)
    if (QAction* LTableAction = S.TableActions[LIndex]; LTableAction && S.Stamp[LIndex] != LGeneration)
      LTableAction->setEnabled(S.TableCanExecute[LIndex]);
  // The holders no rule names: as their menus.
  for (const TActionStates::THolder& LHolder : S.Holders)
    if (LHolder.Action && S.Stamp[size_t(LHolder.Index)] != LGeneration)
      LHolder.Action->setEnabled(MenuHasChoice(LHolder.Menu));
  // The title row shows what the refresh gave its items.
  UpdateTitleBarItems();
  // Called once every action has its state for this refresh.
  ScheduleTestState();
  // 21: the flag goes back with LDone.
}

// Lists every existing action by object name with its category, caption, shortcut and states; of
// two actions with one name, only the later is kept.
QJsonObject TMainForm::ActionsStateJson() const
{
  QJsonObject LActions;
  for (int32_t LIndex = 0; LIndex < ActionList.Count(); ++LIndex)
  {
    const QAction* LAction = ActionList.Action(LIndex);
    if (!LAction)
      continue;
    // "available" asks ActionCanExecute afresh rather than using the flag cached at the last
    // rebuild, so it can differ from what the refresh used.
    LActions.insert(LAction->objectName(),
                    QJsonObject{{QStringLiteral("category"), ActionList.Category(LIndex)},
                                {QStringLiteral("caption"), LAction->text()},
                                {QStringLiteral("shortcut"), LAction->shortcut().toString(QKeySequence::PortableText)},
                                {QStringLiteral("enabled"), LAction->isEnabled()},
                                {QStringLiteral("checked"), LAction->isChecked()},
                                {QStringLiteral("visible"), LAction->isVisible()},
                                {QStringLiteral("available"), ActionCanExecute(ActionList, LIndex)}});
  }
  return LActions;
}
