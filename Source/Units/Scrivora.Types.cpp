/*
 * Builds lightweight TAction copies of QActions and keeps two process-wide lookups.
 * CreateActionUsed copies the source's name, its caption without the mnemonic, its hint without
 * the "(shortcut)" suffix, its image index, icon and tag into a new TAction owned by a
 * TActionUsed. TPopupMenuRegistry maps names, normalised by Key, to menus through QPointer, so
 * destroyed menus read as null and are dropped when a lookup finds them. The editor command table
 * turns a TEditorCommand into its name by index and back by binary search; the search works only
 * while the table stays sorted and in the enum's order.
 */
#include "Scrivora.Types.h"

#include "TextCase.h"
#include <QKeySequence>
#include <QMenu>
#include <algorithm>
#include <array>

namespace
{

// Image index given to an entry whose source has the caller's external-tools image index.
constexpr int32_t CExternalToolsImage = 86;

// Position i holds the name of the TEditorCommand whose value is i, and std::array rejects more
// than KEditorCommandCount names. The entries must stay sorted by UTF-16 code unit for
// EditorCommandFromName. A new command therefore goes in at its sorted place, and the enum must
// follow the same order.
constexpr std::array<const char16_t*, KEditorCommandCount> CEditorCommandNames = {
    u"ecAbout",
    u"ecActivePage",
    u"ecCharacterMap",
    u"ecCheckForUpdates",
    u"ecClear",
    u"ecClearBookmarks",
    u"ecCloseDirectory",
    u"ecCollapseAll",
    u"ecCollapseAllDownFromSelectedLine",
    u"ecCollapseAllUpFromSelectedLine",
    u"ecCollapseLine",
    u"ecCommandPromptProperties",
    u"ecConvert",
    u"ecCopy",
    u"ecCopyWithLineNumbers",
    u"ecCut",
    u"ecDecode",
    u"ecDecreaseIndent",
    u"ecDecryptAES",
    u"ecDeleteBeginningOfLine",
    u"ecDeleteCharForward",
    u"ecDeleteComments",
    u"ecDeleteDuplicateLines",
    u"ecDeleteEmptyLines",
    u"ecDeleteEndOfLine",
    u"ecDeleteLine",
    u"ecDeleteWhitespace",
    u"ecDeleteWhitespaceBackward",
    u"ecDeleteWhitespaceForward",
    u"ecDeleteWord",
    u"ecDeleteWordBackward",
    u"ecDeleteWordForward",
    u"ecDirectoryDeleteSelected",
    u"ecDirectoryFileProperties",
    u"ecDirectoryFindInFiles",
    u"ecDirectoryNewFolder",
    u"ecDirectoryOpen",
    u"ecDirectoryRefresh",
    u"ecDirectoryRename",
    u"ecDirectoryShowContextMenu",
    u"ecEasterEgg",
    u"ecEditDirectory",
    u"ecEditorZoom",
    u"ecEncode",
    u"ecEncryptAES",
    u"ecExit",
    u"ecExpandAll",
    u"ecExpandAllDownFromSelectedLine",
    u"ecExpandAllUpFromSelectedLine",
    u"ecExpandLine",
    u"ecFavourite",
    u"ecFavouriteProperties",
    u"ecFileClose",
    u"ecFileCloseAll",
    u"ecFileCloseAllOther",
    u"ecFileCloseModified",
    u"ecFileCloseSelected",
    u"ecFileCloseUnmodified",
    u"ecFileInfo",
    u"ecFileNew",
    u"ecFileNext",
    u"ecFileOpen",
    u"ecFileOpenInBrowser",
    u"ecFilePrevious",
    u"ecFileProperties",
    u"ecFileReload",
    u"ecFileSave",
    u"ecFileSaveAll",
    u"ecFileSaveAs",
    u"ecFileSearchClose",
    u"ecFileToggleCanClose",
    u"ecFileToggleReadOnly",
    u"ecFileToggleSearch",
    u"ecFindAll",
    u"ecFindDuplicates",
    u"ecFindInFiles",
    u"ecFindNext",
    u"ecFindPrevious",
    u"ecFoldingNext",
    u"ecFoldingPrevious",
    u"ecFormatFile",
    u"ecGoToBookmark",
    u"ecGoToLine",
    u"ecGoToNextBookmark",
    u"ecGoToPreviousBookmark",
    u"ecHTMLExport",
    u"ecImageViewRotateClockwise",
    u"ecImageViewRotateCounterClockwise",
    u"ecImageViewZoomIn",
    u"ecImageViewZoomOut",
    u"ecImageViewZoomToFit",
    u"ecIncreaseIndent",
    u"ecInsertBackspace",
    u"ecInsertChar",
    u"ecInsertControlCharacter",
    u"ecInsertDateTime",
    u"ecInsertGUID",
    u"ecInsertHexColor",
    u"ecInsertLine",
    u"ecInsertLineBreak",
    u"ecInsertMode",
    u"ecInsertNull",
    u"ecInsertTab",
    u"ecInsertTag",
    u"ecInsertText",
    u"ecJSONToXML",
    u"ecJoinText",
    u"ecLanguageEditor",
    u"ecLineWrap",
    u"ecMacroOpen",
    u"ecMacroPause",
    u"ecMacroPlayback",
    u"ecMacroPlaybackUntilEndOfFile",
    u"ecMacroRecord",
    u"ecMacroReopenFile",
    u"ecMacroReopenProperties",
    u"ecMacroSave",
    u"ecMacroStop",
    u"ecMoveCaretBottom",
    u"ecMoveCaretDown",
    u"ecMoveCaretLeft",
    u"ecMoveCaretLineBegin",
    u"ecMoveCaretLineEnd",
    u"ecMoveCaretPageBottom",
    u"ecMoveCaretPageDown",
    u"ecMoveCaretPageLeft",
    u"ecMoveCaretPageRight",
    u"ecMoveCaretPageTop",
    u"ecMoveCaretPageUp",
    u"ecMoveCaretRight",
    u"ecMoveCaretTop",
    u"ecMoveCaretUp",
    u"ecMoveCaretX",
    u"ecMoveCaretY",
    u"ecMoveLineDown",
    u"ecMoveLineUp",
    u"ecMoveNextWord",
    u"ecMovePreviousWord",
    u"ecMoveSelection",
    u"ecOpenClipboardHistory",
    u"ecOptions",
    u"ecOutputBookmarks",
    u"ecOutputClose",
    u"ecOutputCloseAll",
    u"ecOutputCloseAllOther",
    u"ecOutputCloseSelected",
    u"ecOutputCollapseAll",
    u"ecOutputCopySelectedToClipboard",
    u"ecOutputCopyToClipboard",
    u"ecOutputExpandAll",
    u"ecOutputOpenFiles",
    u"ecOutputOpenSelectedFiles",
    u"ecOutputRefresh",
    u"ecOutputSelection",
    u"ecOverwriteMode",
    u"ecPDFFindNext",
    u"ecPDFFindPrevious",
    u"ecPDFNextPage",
    u"ecPDFPreviousPage",
    u"ecPDFPrint",
    u"ecPDFRotatePageClockwise",
    u"ecPDFRotatePageCounterClockwise",
    u"ecPDFSaveAs",
    u"ecPDFSearchClose",
    u"ecPDFToggleSearch",
    u"ecPDFZoomIn",
    u"ecPDFZoomOut",
    u"ecPaste",
    u"ecPowerShellProperties",
    u"ecPrint",
    u"ecPrintPreview",
    u"ecRedo",
    u"ecRefreshXMLTree",
    u"ecReopenFile",
    u"ecReopenProperties",
    u"ecReplace",
    u"ecSFTPConnect",
    u"ecSFTPDisconnect",
    u"ecSFTPDownloadFile",
    u"ecSFTPEdit",
    u"ecSFTPUploadFile",
    u"ecScrollDown",
    u"ecScrollLeft",
    u"ecScrollRight",
    u"ecScrollUp",
    u"ecSelectActiveFileForTextCompare",
    u"ecSelectActiveFileFromDirectory",
    u"ecSelectAll",
    u"ecSelectionCaretX",
    u"ecSelectionCaretY",
    u"ecSelectionDown",
    u"ecSelectionEditorBottom",
    u"ecSelectionEditorTop",
    u"ecSelectionLeft",
    u"ecSelectionLineBegin",
    u"ecSelectionLineEnd",
    u"ecSelectionPageBottom",
    u"ecSelectionPageDown",
    u"ecSelectionPageLeft",
    u"ecSelectionPageRight",
    u"ecSelectionPageTop",
    u"ecSelectionPageUp",
    u"ecSelectionRight",
    u"ecSelectionUp",
    u"ecSelectionWord",
    u"ecSelectionWordLeft",
    u"ecSelectionWordRight",
    u"ecSendFeedback",
    u"ecShortcuts",
    u"ecSortAsc",
    u"ecSortDesc",
    u"ecSortRandom",
    u"ecSpacesToTabs",
    u"ecSpeakingPause",
    u"ecSpeakingStart",
    u"ecSpeakingStop",
    u"ecSpellCheckFindNextError",
    u"ecSpellCheckFindPreviousError",
    u"ecSplitText",
    u"ecTabsToSpaces",
    u"ecTextCompare",
    u"ecToggleBlockComment",
    u"ecToggleBookmark",
    u"ecToggleBookmarkList",
    u"ecToggleCase",
    u"ecToggleColorSelection",
    u"ecToggleDirectory",
    u"ecToggleEncodingSelection",
    u"ecToggleFullScreen",
    u"ecToggleHexEditor",
    u"ecToggleHighlighterSelection",
    u"ecToggleLayout",
    u"ecToggleLineComment",
    u"ecToggleLineNumbers",
    u"ecToggleMainMenu",
    u"ecToggleMenuBar",
    u"ecToggleMinimap",
    u"ecToggleMoveCaretAtTheEndAfterReload",
    u"ecToggleOutput",
    u"ecToggleReloadAutomatically",
    u"ecToggleRollOutMenu",
    u"ecToggleRuler",
    u"ecToggleSelectionMode",
    u"ecToggleSidebarMenu",
    u"ecToggleSimpleMode",
    u"ecToggleSkinSelector",
    u"ecToggleSpecialChars",
    u"ecToggleSpellCheck",
    u"ecToggleSplit",
    u"ecToggleStatusBar",
    u"ecToggleSyncEdit",
    u"ecToggleTitleBarApplicationName",
    u"ecToggleTitleBarFavourite",
    u"ecToggleTitleBarFavouriteList",
    u"ecToggleTitleBarFileList",
    u"ecToggleTitleBarFilename",
    u"ecToggleTitleBarMagnifier",
    u"ecToggleTitleBarOptions",
    u"ecToggleToolbar",
    u"ecToggleTrimTrailingSpaces",
    u"ecToggleWordWrap",
    u"ecToggleXMLTree",
    u"ecTranslate",
    u"ecTrimBoth",
    u"ecTrimLeft",
    u"ecTrimRight",
    u"ecUndo",
    u"ecValidateXML",
    u"ecViewFiles",
    u"ecVisitHomepage",
    u"ecXMLToJSON",
};

// Every registry operation passes names through this, so Add, Remove and Find all use the same
// form of a name.
QString Key(const QString& AName)
{
  return LowerCodeUnits(AName);
}

} // namespace

// The entry owns its TAction through the unique_ptr, so the action lives exactly as long as the
// entry.
TActionUsed::TActionUsed() : Action(std::make_unique<TAction>()) {}

TActionUsed::~TActionUsed() = default;

// Reads only the first chord of the primary shortcut; gives 0 when there is none or when its key
// has no virtual-key code.
TShortCut ActionShortCut(const QAction& AAction)
{
  const QKeySequence LSequence = AAction.shortcut();
  if (LSequence.isEmpty())
    return 0;
  const QKeyCombination LCombination = LSequence[0];
  const uint16_t LKey = QtKeyToVirtualKey(LCombination.key(), LCombination.keyboardModifiers());
  return LKey ? ShortCut(LKey, QtModifiersToShiftState(LCombination.keyboardModifiers())) : 0;
}

std::unique_ptr<TActionUsed> CreateActionUsed(const QAction& ASource, int32_t AExternalToolsImageIndex)
{
  auto LEntry = std::make_unique<TActionUsed>();
  TAction& LAction = *LEntry->Action;
  LAction.setObjectName(ASource.objectName());
  QString LCaption = ASource.text();
  // Only the first '&' is removed, which drops the mnemonic marker.
  const qsizetype LAmpersand = LCaption.indexOf(u'&');
  if (LAmpersand >= 0)
    LCaption.remove(LAmpersand, 1);
  LAction.setText(LCaption);
  QString LHint = ActionHint(&ASource);
  // Removes the first "(<shortcut>)" from the hint: with Ctrl+F, "Find (Ctrl+F)" becomes "Find "
  // with its space kept.
  const QString LShortCutText = u'(' + ShortCutToText(ActionShortCut(ASource)) + u')';
  const qsizetype LShortCutAt = LHint.indexOf(LShortCutText);
  if (LShortCutAt >= 0)
    LHint.remove(LShortCutAt, LShortCutText.length());
  LAction.SetHint(LHint);
  const int32_t LImageIndex = ActionImageIndex(&ASource);
  // Remapped only for a non-negative index equal to the argument, so passing -1 never remaps.
  LAction.SetImageIndex(LImageIndex >= 0 && LImageIndex == AExternalToolsImageIndex ? CExternalToolsImage
                                                                                    : LImageIndex);
  LAction.setIcon(ASource.icon());
  LAction.SetTag(ActionTag(&ASource));
  return LEntry;
}

void TPopupMenuRegistry::Add(const QString& AName, QMenu* AMenu)
{
  // Inserting under an existing key replaces the earlier menu; the QPointer lets later lookups
  // notice a deleted menu.
  FMenus.insert(Key(AName), QPointer<QMenu>(AMenu));
}

void TPopupMenuRegistry::Remove(const QString& AName)
{
  FMenus.remove(Key(AName));
}

void TPopupMenuRegistry::Clear()
{
  FMenus.clear();
}

// A menu that was destroyed is erased on lookup and reported as nullptr, just like an unknown
// name.
QMenu* TPopupMenuRegistry::Find(const QString& AName)
{
  const auto LFound = FMenus.find(Key(AName));
  if (LFound == FMenus.end())
    return nullptr;
  if (LFound->isNull())
  {
    FMenus.erase(LFound);
    return nullptr;
  }
  return LFound->data();
}

int32_t TPopupMenuRegistry::Count() const
{
  int32_t LCount = 0;
  // Counts only live menus and does not erase the dead entries it passes.
  for (const QPointer<QMenu>& LMenu : FMenus)
    if (!LMenu.isNull())
      ++LCount;
  return LCount;
}

TPopupMenuRegistry& PopupMenuRegistry()
{
  // Function-local static: created on first use and shared by every caller until the program
  // exits.
  static TPopupMenuRegistry LRegistry;
  return LRegistry;
}

QHash<QString, QString>& MenuBarCaptions()
{
  // One hash for the whole process, handed out by reference so that callers change it in place.
  static QHash<QString, QString> LCaptions;
  return LCaptions;
}

QString EditorCommandName(TEditorCommand ACommand)
{
  const auto LIndex = static_cast<size_t>(ACommand);
  // A value outside the table gives an empty string.
  return LIndex < CEditorCommandNames.size() ? QString::fromUtf16(CEditorCommandNames[LIndex]) : QString();
}

// Finds the first entry not less than AName by code-unit comparison and accepts only an exact,
// case-sensitive match. For example, "ecCopy" is at position 13, so ACommand becomes 13, and
// EditorCommandName(13) gives "ecCopy" back. On failure ACommand is left unchanged.
bool EditorCommandFromName(const QString& AName, TEditorCommand& ACommand)
{
  // The names are sorted by code unit, so a binary search finds them.
  const auto LFound = std::lower_bound(CEditorCommandNames.begin(), CEditorCommandNames.end(), AName,
                                       [](const char16_t* AItem, const QString& AValue)
                                       { return QStringView(AItem) < QStringView(AValue); });
  if (LFound == CEditorCommandNames.end() || QStringView(*LFound) != QStringView(AName))
    return false;
  ACommand = static_cast<TEditorCommand>(LFound - CEditorCommandNames.begin());
  return true;
}

// Kept through a QPointer, so the argument reads as null once the object is deleted.
TCommandArg::TCommandArg(QObject* AValue) : FValue(QPointer<QObject>(AValue)) {}
