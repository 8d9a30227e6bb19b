#pragma once

#include "Action.h"
#include "Keyboard.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <variant>
#include <vector>

class QObject;

class QMenu;

// The application commands that menus, shortcuts, scripts and command files
// hand to the main window. Sorted by name in ASCII order; the numbers are
// what scripts and every other caller rely on, so a new member shifts all
// behind it.
enum class TEditorCommand : uint16_t
{
  ecAbout,
  ecActivePage,
  ecCharacterMap,
  ecCheckForUpdates,
  ecClear,
  ecClearBookmarks,
  ecCloseDirectory,
  ecCollapseAll,
  ecCollapseAllDownFromSelectedLine,
  ecCollapseAllUpFromSelectedLine,
  ecCollapseLine,
  ecCommandPromptProperties,
  ecConvert,
  ecCopy,
  ecCopyWithLineNumbers,
  ecCut,
  ecDecode,
  ecDecreaseIndent,
  ecDecryptAES,
  ecDeleteBeginningOfLine,
  ecDeleteCharForward,
  ecDeleteComments,
  ecDeleteDuplicateLines,
  ecDeleteEmptyLines,
  ecDeleteEndOfLine,
  ecDeleteLine,
  ecDeleteWhitespace,
  ecDeleteWhitespaceBackward,
  ecDeleteWhitespaceForward,
  ecDeleteWord,
  ecDeleteWordBackward,
  ecDeleteWordForward,
  ecDirectoryDeleteSelected,
  ecDirectoryFileProperties,
  ecDirectoryFindInFiles,
  ecDirectoryNewFolder,
  ecDirectoryOpen,
  ecDirectoryRefresh,
  ecDirectoryRename,
  ecDirectoryShowContextMenu,
  ecEasterEgg,
  ecEditDirectory,
  ecEditorZoom,
  ecEncode,
  ecEncryptAES,
  ecExit,
  ecExpandAll,
  ecExpandAllDownFromSelectedLine,
  ecExpandAllUpFromSelectedLine,
  ecExpandLine,
  ecFavourite,
  ecFavouriteProperties,
  ecFileClose,
  ecFileCloseAll,
  ecFileCloseAllOther,
  ecFileCloseModified,
  ecFileCloseSelected,
  ecFileCloseUnmodified,
  ecFileInfo,
  ecFileNew,
  ecFileNext,
  ecFileOpen,
  ecFileOpenInBrowser,
  ecFilePrevious,
  ecFileProperties,
  ecFileReload,
  ecFileSave,
  ecFileSaveAll,
  ecFileSaveAs,
  ecFileSearchClose,
  ecFileToggleCanClose,
  ecFileToggleReadOnly,
  ecFileToggleSearch,
  ecFindAll,
  ecFindDuplicates,
  ecFindInFiles,
  ecFindNext,
  ecFindPrevious,
  ecFoldingNext,
  ecFoldingPrevious,
  ecFormatFile,
  ecGoToBookmark,
  ecGoToLine,
  ecGoToNextBookmark,
  ecGoToPreviousBookmark,
  ecHTMLExport,
  ecImageViewRotateClockwise,
  ecImageViewRotateCounterClockwise,
  ecImageViewZoomIn,
  ecImageViewZoomOut,
  ecImageViewZoomToFit,
  ecIncreaseIndent,
  ecInsertBackspace,
  ecInsertChar,
  ecInsertControlCharacter,
  ecInsertDateTime,
  ecInsertGUID,
  ecInsertHexColor,
  ecInsertLine,
  ecInsertLineBreak,
  ecInsertMode,
  ecInsertNull,
  ecInsertTab,
  ecInsertTag,
  ecInsertText,
  ecJSONToXML,
  ecJoinText,
  ecLanguageEditor,
  ecLineWrap,
  ecMacroOpen,
  ecMacroPause,
  ecMacroPlayback,
  ecMacroPlaybackUntilEndOfFile,
  ecMacroRecord,
  ecMacroReopenFile,
  ecMacroReopenProperties,
  ecMacroSave,
  ecMacroStop,
  ecMoveCaretBottom,
  ecMoveCaretDown,
  ecMoveCaretLeft,
  ecMoveCaretLineBegin,
  ecMoveCaretLineEnd,
  ecMoveCaretPageBottom,
  ecMoveCaretPageDown,
  ecMoveCaretPageLeft,
  ecMoveCaretPageRight,
  ecMoveCaretPageTop,
  ecMoveCaretPageUp,
  ecMoveCaretRight,
  ecMoveCaretTop,
  ecMoveCaretUp,
  ecMoveCaretX,
  ecMoveCaretY,
  ecMoveLineDown,
  ecMoveLineUp,
  ecMoveNextWord,
  ecMovePreviousWord,
  ecMoveSelection,
  ecOpenClipboardHistory,
  ecOptions,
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
  ecOverwriteMode,
  ecPDFFindNext,
  ecPDFFindPrevious,
  ecPDFNextPage,
  ecPDFPreviousPage,
  ecPDFPrint,
  ecPDFRotatePageClockwise,
  ecPDFRotatePageCounterClockwise,
  ecPDFSaveAs,
  ecPDFSearchClose,
  ecPDFToggleSearch,
  ecPDFZoomIn,
  ecPDFZoomOut,
  ecPaste,
  ecPowerShellProperties,
  ecPrint,
  ecPrintPreview,
  ecRedo,
  ecRefreshXMLTree,
  ecReopenFile,
  ecReopenProperties,
  ecReplace,
  ecSFTPConnect,
  ecSFTPDisconnect,
  ecSFTPDownloadFile,
  ecSFTPEdit,
  ecSFTPUploadFile,
  ecScrollDown,
  ecScrollLeft,
  ecScrollRight,
  ecScrollUp,
  ecSelectActiveFileForTextCompare,
  ecSelectActiveFileFromDirectory,
  ecSelectAll,
  ecSelectionCaretX,
  ecSelectionCaretY,
  ecSelectionDown,
  ecSelectionEditorBottom,
  ecSelectionEditorTop,
  ecSelectionLeft,
  ecSelectionLineBegin,
  ecSelectionLineEnd,
  ecSelectionPageBottom,
  ecSelectionPageDown,
  ecSelectionPageLeft,
  ecSelectionPageRight,
  ecSelectionPageTop,
  ecSelectionPageUp,
  ecSelectionRight,
  ecSelectionUp,
  ecSelectionWord,
  ecSelectionWordLeft,
  ecSelectionWordRight,
  ecSendFeedback,
  ecShortcuts,
  ecSortAsc,
  ecSortDesc,
  ecSortRandom,
  ecSpacesToTabs,
  ecSpeakingPause,
  ecSpeakingStart,
  ecSpeakingStop,
  ecSpellCheckFindNextError,
  ecSpellCheckFindPreviousError,
  ecSplitText,
  ecTabsToSpaces,
  ecTextCompare,
  ecToggleBlockComment,
  ecToggleBookmark,
  ecToggleBookmarkList,
  ecToggleCase,
  ecToggleColorSelection,
  ecToggleDirectory,
  ecToggleEncodingSelection,
  ecToggleFullScreen,
  ecToggleHexEditor,
  ecToggleHighlighterSelection,
  ecToggleLayout,
  ecToggleLineComment,
  ecToggleLineNumbers,
  ecToggleMainMenu,
  ecToggleMenuBar,
  ecToggleMinimap,
  ecToggleMoveCaretAtTheEndAfterReload,
  ecToggleOutput,
  ecToggleReloadAutomatically,
  ecToggleRollOutMenu,
  ecToggleRuler,
  ecToggleSelectionMode,
  ecToggleSidebarMenu,
  ecToggleSimpleMode,
  ecToggleSkinSelector,
  ecToggleSpecialChars,
  ecToggleSpellCheck,
  ecToggleSplit,
  ecToggleStatusBar,
  ecToggleSyncEdit,
  ecToggleTitleBarApplicationName,
  ecToggleTitleBarFavourite,
  ecToggleTitleBarFavouriteList,
  ecToggleTitleBarFileList,
  ecToggleTitleBarFilename,
  ecToggleTitleBarMagnifier,
  ecToggleTitleBarOptions,
  ecToggleToolbar,
  ecToggleTrimTrailingSpaces,
  ecToggleWordWrap,
  ecToggleXMLTree,
  ecTranslate,
  ecTrimBoth,
  ecTrimLeft,
  ecTrimRight,
  ecUndo,
  ecValidateXML,
  ecViewFiles,
  ecVisitHomepage,
  ecXMLToJSON,
};

constexpr int32_t KEditorCommandCount = 271;

// How ecFormatFile formats: JSON minified or indented by 2, 3 or 4, SQL, XML
// indented or minified.
enum class TFormatType : uint8_t
{
  ftJSON,
  ftJSON2,
  ftJSON3,
  ftJSON4,
  ftSQL,
  ftXML,
  ftXMLMinify,
  ftNone
};

// "ecAbout" for ecAbout; empty for a value outside the enumeration.
QString EditorCommandName(TEditorCommand ACommand);
// The member of that exact name; false for any other text.
bool EditorCommandFromName(const QString& AName, TEditorCommand& ACommand);

// The one argument of a command: nothing, a whole number (coding, kind,
// percentage, index), a text (a copy the argument owns) or an object (tab
// sheet, menu item). An object deleted meanwhile reads as null.
class TCommandArg
{
public:
  TCommandArg() = default;
  TCommandArg(int32_t AValue) : FValue(AValue) {}
  TCommandArg(const QString& AValue) : FValue(AValue) {}
  TCommandArg(const char16_t* AValue) : FValue(QString::fromUtf16(AValue)) {}
  TCommandArg(QObject* AValue);

  bool IsNone() const { return std::holds_alternative<std::monostate>(FValue); }
  bool IsInteger() const { return std::holds_alternative<int32_t>(FValue); }
  bool IsText() const { return std::holds_alternative<QString>(FValue); }
  bool IsObject() const { return std::holds_alternative<QPointer<QObject>>(FValue); }
  // 0 unless a whole number, as a missing value counted.
  int32_t Integer() const { return IsInteger() ? std::get<int32_t>(FValue) : 0; }
  // Empty unless a text.
  QString Text() const { return IsText() ? std::get<QString>(FValue) : QString(); }
  QObject* Object() const { return IsObject() ? std::get<QPointer<QObject>>(FValue).data() : nullptr; }

private:
  std::variant<std::monostate, int32_t, QString, QPointer<QObject>> FValue;
};

// An action offered to the user while a bar or menu is being edited: a copy
// of one of the main window's actions, owned by the entry. Used tells
// whether it is placed already.
class TActionUsed
{
public:
  TActionUsed();
  ~TActionUsed();
  TActionUsed(const TActionUsed&) = delete;
  TActionUsed& operator=(const TActionUsed&) = delete;

  const std::unique_ptr<TAction> Action;
  bool Used = false;
};

using TActionUsedList = std::vector<std::unique_ptr<TActionUsed>>;

// The entry for an action of the main window: name, caption without its first
// "&", hint without "(" + shortcut text + ")", image index and tag. An action
// showing the image of the external-tools action (AExternalToolsImageIndex)
// takes image 86.
std::unique_ptr<TActionUsed> CreateActionUsed(const QAction& ASource, int32_t AExternalToolsImageIndex);

// The first key stroke of an action's shortcut; 0 when it has none or the key
// has no virtual-key code.
TShortCut ActionShortCut(const QAction& AAction);

// Popup menus by name, for the bar builders: the main window registers its
// menus, the bars look their item names up. Names compare without regard to
// case. The registry does not own the menus; a menu deleted elsewhere is
// forgotten.
class TPopupMenuRegistry
{
public:
  // Registers or replaces.
  void Add(const QString& AName, QMenu* AMenu);
  void Remove(const QString& AName);
  void Clear();
  // Null for an unknown name or a deleted menu.
  QMenu* Find(const QString& AName);
  bool Contains(const QString& AName) { return Find(AName) != nullptr; }
  // The live entries.
  int32_t Count() const;

private:
  // Keyed by the lower-case name.
  QHash<QString, QPointer<QMenu>> FMenus;
};

// Both tables live from first use to the end of the process; main thread only.
TPopupMenuRegistry& PopupMenuRegistry();
// The translated caption of each menu-bar page ("TabSheetFile"); the main
// window empties and refills it whenever it translates.
QHash<QString, QString>& MenuBarCaptions();

// One external tool; its caption is the text of its list entry.
struct TExecuteItem
{
  QString Filename;
  QString WorkingDirectory;
  QString Parameters;
  QString Shortcut;
  bool SaveActiveFile = false;
  bool ShowOutput = false;
};

// A rule that colours the lines its pattern matches, for every highlighter
// (empty HighlighterName) or one. Colours are kept as their stored texts.
struct THighlightLineRecord
{
  QString Background;
  QString Foreground;
  QString HighlighterName;
  bool IgnoreCase = true;
  QString Pattern;
};

// A caret or selection end placed after a snippet is inserted.
struct TSnippetPoint
{
  int32_t Column = 1;
  int32_t Row = 1;
};

// A text template the completion proposal offers; its last line has no
// trailing line break.
struct TSnippetRecord
{
  QString Description;
  // The key that expands it; -1 for none.
  int8_t ExecuteWith = -1;
  QString GroupName;
  QString HighlighterName;
  QString Keyword;
  bool PositionActive = false;
  TSnippetPoint Position;
  bool SelectionActive = false;
  TSnippetPoint SelectionFrom;
  TSnippetPoint SelectionTo;
  TShortCut ShortCut = 0;
  QStringList Snippet;
};

// The files a search ran over when it was given files instead of folders.
using TFileList = QStringList;

// One node of an output tree.
struct TOutputRec
{
  // 0 file node, 1 hit line, 2 text line.
  uint8_t Level = 0;
  // The full file name; of a text line the text itself.
  QString Filename;
  int32_t Line = 0;
  // 1-based position of the hit in its line.
  int32_t Character = 0;
  // 1-based position of the hit in Text; 0 without a search string.
  uint32_t TextCharacter = 0;
  QString Text;
  QString SearchString;
  int32_t Length = 0;
};
