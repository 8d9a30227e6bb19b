/*
 * Turns command lines into editor actions and runs them on the main form, either alone or as a
 * whole command file. CEntries lists every command with its parameter kind. TCommandIndex matches
 * a trimmed line to an entry, ReadPlain maps plain entries to dispatcher commands and
 * ReadParameterised reads the argument, which fills a TScriptCommand with a kind, command,
 * argument and any reports. RunScriptCommand writes those reports through WriteCommandError, then
 * checks availability and argument before ProcessCommand. RunCommandFile reads a file with
 * ReadCommandFile, parses each distinct line once, and keeps FCommandDepth above zero so deferred
 * hand-offs wait until the file ends.
 */
#include "Scrivora.RunCommands.h"

#include "FileDialog.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.RunCommands.Utils.h"
#include "ScrivoraVersion.h"
#include "Velloc.Types.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

using enum TEditorCommand;

namespace
{

// The kind of argument an entry takes decides both the look-up in TCommandIndex and how
// ReadParameterised reads it: pInteger and pText from the parentheses, pQuoted from a quoted name
// inside them.
enum class TParam : uint8_t
{
  pNone,
  pInteger,
  pText,
  pQuoted
};

struct TEntry
{
  // The name as shown in the command list, with its placeholder; EntryName cuts it at the first
  // parenthesis for matching.
  const char16_t* Listed;
  TParam Param;
  // Null: the name as a short phrase.
  const char16_t* Description;
};

// One-letter aliases keep the table below to one line per command.
constexpr TParam N = TParam::pNone;
constexpr TParam I = TParam::pInteger;
constexpr TParam T = TParam::pText;
constexpr TParam Q = TParam::pQuoted;

// The commands in the order of the command list. LineWrap takes its width in
// parentheses but is listed without a placeholder.
constexpr TEntry CEntries[] = {
    {u"About", N, u"Display information about Scrivora"},
    {u"CharacterMap", N, u"Insert characters to the active file by double-clicking"},
    {u"CheckForUpdates", N, nullptr},
    {u"Clear", N, nullptr},
    {u"ClearBookmarks", N, nullptr},
    {u"ClickButton(button)", T, u"Click a button. button = OK|Cancel|Yes|No|YesToAll"},
    {u"ClipboardCopy", N, u"Copy the selection and put it on the clipboard"},
    {u"ClipboardCopyWithLineNumbers", N, u"Copy the selection and put it on the clipboard"},
    {u"ClipboardCut", N, u"Cut the selection and put it on the clipboard"},
    {u"ClipboardPaste", N, u"Insert the contents of the clipboard"},
    {u"CommandPromptProperties", N, nullptr},
    {u"Convert", N, u"Convert between numerical units"},
    {u"Decode(coding)", T, nullptr},
    {u"DecreaseIndent", N, nullptr},
    {u"DecryptAES", N, nullptr},
    {u"DeleteBeginningOfLine", N, nullptr},
    {u"DeleteCharForward", N, nullptr},
    {u"DeleteComments", N, nullptr},
    {u"DeleteDuplicateLines", N, nullptr},
    {u"DeleteEmptyLines", N, nullptr},
    {u"DeleteEndOfLine", N, nullptr},
    {u"DeleteLine", N, nullptr},
    {u"DeleteWhitespace", N, u"Remove all whitespace from selected text"},
    {u"DeleteWhitespaceBackward", N, nullptr},
    {u"DeleteWhitespaceForward", N, nullptr},
    {u"DeleteWord", N, nullptr},
    {u"DeleteWordBackward", N, nullptr},
    {u"DeleteWordForward", N, nullptr},
    {u"DirectoryClose", N, nullptr},
    {u"DirectoryDeleteSelected", N, nullptr},
    {u"DirectoryEdit", N, nullptr},
    {u"DirectoryFileProperties", N, u"See the file properties"},
    {u"DirectoryFindInFiles", N, u"Search for a string in multiple files"},
    {u"DirectoryNewFolder", N, nullptr},
    {u"DirectoryOpen", N, nullptr},
    {u"DirectoryRefresh", N, nullptr},
    {u"DirectoryRename", N, nullptr},
    {u"DirectoryShowContextMenu", N, nullptr},
    {u"EasterEgg", N, nullptr},
    {u"Encode(coding)", T, nullptr},
    {u"EncryptAES", N, nullptr},
    {u"Exit", N, u"Quit the application"},
    {u"FavouriteProperties", N, nullptr},
    {u"FileClose", N, nullptr},
    {u"FileCloseModified", N, nullptr},
    {u"FileCloseSelected", N, nullptr},
    {u"FileCloseUnmodified", N, nullptr},
    {u"FileClose\u00C4ll", N, u"Close all files"},
    {u"FileClose\u00C4llOther", N, u"Close all other files"},
    {u"FileInfo", N, nullptr},
    {u"FileNew", N, nullptr},
    {u"FileNext", N, u"Go to next page"},
    {u"FileOpen(\"filename\")", Q, nullptr},
    {u"FileOpenInBrowser", N, u"Open current file in default browser"},
    {u"FilePrevious", N, u"Go to previous page"},
    {u"FileProperties", N, nullptr},
    {u"FileReload", N, nullptr},
    {u"FileSave", N, nullptr},
    {u"FileSaveAll", N, nullptr},
    {u"FileSaveAs(\"filename\")", Q, nullptr},
    {u"FileSearchClose", N, nullptr},
    {u"FileToggleCanClose", N, u"Toggle whether the tab can be closed or not"},
    {u"FileToggleReadOnly", N, nullptr},
    {u"FileToggleSearch", N, nullptr},
    {u"FindAll", N, nullptr},
    {u"FindDuplicates", N, nullptr},
    {u"FindInFiles", N, nullptr},
    {u"FindNext", N, nullptr},
    {u"FindPrevious", N, nullptr},
    {u"FoldingCollapseAll", N, nullptr},
    {u"FoldingCollapseAllDownFromSelectedLine", N, nullptr},
    {u"FoldingCollapseAllUpFromSelectedLine", N, nullptr},
    {u"FoldingCollapseLine", N, nullptr},
    {u"FoldingExpandAll", N, nullptr},
    {u"FoldingExpandAllDownFromSelectedLine", N, nullptr},
    {u"FoldingExpandAllUpFromSelectedLine", N, nullptr},
    {u"FoldingExpandLine", N, nullptr},
    {u"FoldingNext", N, nullptr},
    {u"FoldingPrevious", N, nullptr},
    {u"FormatFile(format)", T, u"Format text. format = JSON|JSON2|JSON3|JSON4|SQL|XML|XMLMinify"},
    {u"GoToBookmark(bookmark)", I, u"Go to bookmark. bookmark = 1..9"},
    {u"GoToLine", N, nullptr},
    {u"GoToNextBookmark", N, nullptr},
    {u"GoToPreviousBookmark", N, nullptr},
    {u"HTMLExport(\"filename\")", Q, nullptr},
    {u"ImageViewRotateClockwise", N, nullptr},
    {u"ImageViewRotateCounterClockwise", N, nullptr},
    {u"ImageViewZoomIn", N, nullptr},
    {u"ImageViewZoomOut", N, nullptr},
    {u"IncreaseIndent", N, nullptr},
    {u"InsertBackspace", N, nullptr},
    {u"InsertChar(\"character\")", T, nullptr},
    {u"InsertControlCharacter(character)", T, nullptr},
    {u"InsertDateTime", N, nullptr},
    {u"InsertGUID", N, nullptr},
    {u"InsertHexColor", N, nullptr},
    {u"InsertLine", N, nullptr},
    {u"InsertLineBreak", N, nullptr},
    {u"InsertMode", N, nullptr},
    {u"InsertNull", N, nullptr},
    {u"InsertTab", N, nullptr},
    {u"InsertTag", N, u"Insert HTML/XML tags"},
    {u"InsertText(\"text\")", Q, nullptr},
    {u"JoinText(separator)", T, u"Join text with separator"},
    {u"LanguageEditor", N, nullptr},
    {u"LineWrap", I, u"Wrap lines with width"},
    {u"MacroOpen(\"filename\")", Q, nullptr},
    {u"MacroPause", N, nullptr},
    {u"MacroPlayback", N, nullptr},
    {u"MacroPlaybackUntilEndOfFile", N, nullptr},
    {u"MacroRecord", N, nullptr},
    {u"MacroSave(\"filename\")", Q, nullptr},
    {u"MacroStop", N, nullptr},
    {u"MoveCaretBottom", N, nullptr},
    {u"MoveCaretDown", N, nullptr},
    {u"MoveCaretLeft", N, nullptr},
    {u"MoveCaretLineBegin", N, nullptr},
    {u"MoveCaretLineEnd", N, nullptr},
    {u"MoveCaretPageBottom", N, nullptr},
    {u"MoveCaretPageDown", N, nullptr},
    {u"MoveCaretPageLeft", N, nullptr},
    {u"MoveCaretPageRight", N, nullptr},
    {u"MoveCaretPageTop", N, nullptr},
    {u"MoveCaretPageUp", N, nullptr},
    {u"MoveCaretRight", N, nullptr},
    {u"MoveCaretTop", N, nullptr},
    {u"MoveCaretUp", N, nullptr},
    {u"MoveCaretX(position)", I, nullptr},
    {u"MoveCaretY(position)", I, nullptr},
    {u"MoveLineDown", N, nullptr},
    {u"MoveLineUp", N, nullptr},
    {u"MoveNextWord", N, nullptr},
    {u"MovePreviousWord", N, nullptr},
    {u"MoveSelection(direction)", T, u"Move selection. direction = Up|Down|Left|Right"},
    {u"OpenClipboardHistory", N, nullptr},
    {u"Options", N, nullptr},
    {u"OutputClose", N, nullptr},
    {u"OutputCloseAll", N, nullptr},
    {u"OutputCloseAllOther", N, nullptr},
    {u"OutputCloseSelected", N, nullptr},
    {u"OutputCollapseAll", N, nullptr},
    {u"OutputCopySelectedToClipboard", N, nullptr},
    {u"OutputCopyToClipboard", N, nullptr},
    {u"OutputExpandAll", N, nullptr},
    {u"OutputOpenFiles", N, nullptr},
    {u"OutputOpenSelectedFiles", N, nullptr},
    {u"OutputRefresh", N, nullptr},
    {u"OutputSelectAll", N, nullptr},
    {u"OutputUnselectAll", N, nullptr},
    {u"OverwriteMode", N, nullptr},
    {u"PDFFindNext", N, nullptr},
    {u"PDFFindPrevious", N, nullptr},
    {u"PDFNextPage", N, nullptr},
    {u"PDFPreviousPage", N, nullptr},
    {u"PDFRotatePageClockwise", N, nullptr},
    {u"PDFRotatePageCounterClockwise", N, nullptr},
    {u"PDFSearchClose", N, nullptr},
    {u"PDFToggleSearch", N, nullptr},
    {u"PDFZoomIn", N, nullptr},
    {u"PDFZoomOut", N, nullptr},
    {u"PowerShellProperties", N, nullptr},
    {u"Print", N, nullptr},
    {u"PrintPreview", N, nullptr},
    {u"Redo", N, nullptr},
    {u"RefreshXMLTree", N, nullptr},
    {u"ReopenProperties", N, nullptr},
    {u"Replace", N, nullptr},
    {u"SFTPConnect", N, u"Show SFTP connect dialog"},
    {u"SFTPDisconnect", N, nullptr},
    {u"SFTPDownloadFile", N, nullptr},
    {u"SFTPEdit", N, u"Show SFTP connect dialog"},
    {u"SFTPUploadFile", N, nullptr},
    {u"ScrollDown", N, nullptr},
    {u"ScrollLeft", N, nullptr},
    {u"ScrollRight", N, nullptr},
    {u"ScrollUp", N, nullptr},
    {u"SelectActiveFileForTextCompare", N, u"Open text compare with active file selected for it"},
    {u"SelectActiveFileFromDirectory", N, nullptr},
    {u"SelectActiveMenuPage(page)", T, u"Select active menu page. page = File|Edit|Search|View|Tools|Help"},
    {u"SelectAll", N, nullptr},
    {u"SelectionCaretX(position)", I, nullptr},
    {u"SelectionCaretY(position)", I, nullptr},
    {u"SelectionDown", N, nullptr},
    {u"SelectionEditorBottom", N, nullptr},
    {u"SelectionEditorTop", N, nullptr},
    {u"SelectionLeft", N, nullptr},
    {u"SelectionLineBegin", N, nullptr},
    {u"SelectionLineEnd", N, nullptr},
    {u"SelectionPageBottom", N, nullptr},
    {u"SelectionPageDown", N, nullptr},
    {u"SelectionPageLeft", N, nullptr},
    {u"SelectionPageRight", N, nullptr},
    {u"SelectionPageTop", N, nullptr},
    {u"SelectionPageUp", N, nullptr},
    {u"SelectionRight", N, nullptr},
    {u"SelectionUp", N, nullptr},
    {u"SelectionWord", N, nullptr},
    {u"SelectionWordLeft", N, nullptr},
    {u"SelectionWordRight", N, nullptr},
    {u"SendFeedback", N, nullptr},
    {u"Shortcuts", N, nullptr},
    {u"ShowOutputBookmarks", N, nullptr},
    {u"Sleep(ms)", I, u"Delay program execution for a specified number of milliseconds"},
    {u"SortAsc", N, nullptr},
    {u"SortDesc", N, nullptr},
    {u"SortRandom", N, nullptr},
    {u"SpacesToTabs", N, nullptr},
    {u"SpeakingPause", N, nullptr},
    {u"SpeakingStart", N, nullptr},
    {u"SpeakingStop", N, nullptr},
    {u"SpellCheckFindNextError", N, nullptr},
    {u"SpellCheckFindPreviousError", N, nullptr},
    {u"SplitText(separator)", T, u"Split text with separator"},
    {u"TabsToSpaces", N, nullptr},
    {u"TextCompare", N, nullptr},
    {u"ToggleBlockComment", N, nullptr},
    {u"ToggleBookmark(bookmark)", I, u"Toggle bookmark on active line. bookmark = 1..9"},
    {u"ToggleBookmarkList", N, nullptr},
    {u"ToggleCase(case)", T,
     u"Toggle case. case = Upper|Lower|Alternating|Sentence|Title|Original|KeywordsUpper|KeywordsLower|KeywordsTitle"},
    {u"ToggleColorSelection", N, nullptr},
    {u"ToggleDirectory", N, nullptr},
    {u"ToggleEncodingSelection", N, nullptr},
    {u"ToggleFullScreen", N, nullptr},
    {u"ToggleHexEditor", N, nullptr},
    {u"ToggleHighlighterSelection", N, nullptr},
    {u"ToggleLayout", N, nullptr},
    {u"ToggleLineComment", N, nullptr},
    {u"ToggleLineNumbers", N, nullptr},
    {u"ToggleMainMenu", N, nullptr},
    {u"ToggleMenuBar", N, nullptr},
    {u"ToggleMiniMap", N, nullptr},
    {u"ToggleMoveCaretAtTheEndAfterReload", N, nullptr},
    {u"ToggleOutput", N, nullptr},
    {u"ToggleReloadAutomatically", N, nullptr},
    {u"ToggleRollOutMenu", N, nullptr},
    {u"ToggleRuler", N, nullptr},
    {u"ToggleSelectionMode", N, nullptr},
    {u"ToggleSkinSelector", N, nullptr},
    {u"ToggleSpecialChars", N, nullptr},
    {u"ToggleSpellCheck", N, nullptr},
    {u"ToggleSplit", N, nullptr},
    {u"ToggleStatusBar", N, nullptr},
    {u"ToggleSyncEdit", N, nullptr},
    {u"ToggleTitleBarApplicationName", N, nullptr},
    {u"ToggleTitleBarFavourite", N, nullptr},
    {u"ToggleTitleBarFavouriteList", N, nullptr},
    {u"ToggleTitleBarFileList", N, nullptr},
    {u"ToggleTitleBarFilename", N, nullptr},
    {u"ToggleTitleBarMagnifier", N, nullptr},
    {u"ToggleTitleBarOptions", N, nullptr},
    {u"ToggleToolbar", N, nullptr},
    {u"ToggleTrimTrailingSpaces", N, nullptr},
    {u"ToggleWordWrap", N, nullptr},
    {u"ToggleXMLTree", N, nullptr},
    {u"Translate", N, nullptr},
    {u"TrimBoth", N, nullptr},
    {u"TrimLeft", N, nullptr},
    {u"TrimRight", N, nullptr},
    {u"Undo", N, nullptr},
    {u"ValidateXML", N, nullptr},
    {u"ViewFiles", N, u"Search files from the selected directory and its subdirectories"},
    {u"VisitHomepage", N, nullptr},
    {u"ZoomEditor(percentage)", I, u"Zoom text editor"},
};
// ReadPlain's look-up is built with one slot per entry and indexed by an entry's position here, so
// the table must stay a single fixed array.
static_assert(std::size(CEntries) == 263);

// Plain commands whose dispatcher command is not "ec" and their name.
struct TPlainRow
{
  const char16_t* Name;
  TEditorCommand Command;
  int32_t Argument; // -1: none
};
// Matched by exact name in ReadPlain and taking precedence over the "ec" prefixed name; a row
// whose name is not a plain entry is never used.
constexpr TPlainRow CPlainRows[] = {
    {u"ClipboardCopy", ecCopy, -1},
    {u"ClipboardCopyWithLineNumbers", ecCopyWithLineNumbers, -1},
    {u"ClipboardCut", ecCut, -1},
    {u"ClipboardPaste", ecPaste, -1},
    {u"DirectoryClose", ecCloseDirectory, -1},
    {u"DirectoryEdit", ecEditDirectory, -1},
    {u"FileClose\u00C4ll", ecFileCloseAll, -1},
    {u"FileClose\u00C4llOther", ecFileCloseAllOther, -1},
    {u"FoldingCollapseAll", ecCollapseAll, -1},
    {u"FoldingCollapseAllDownFromSelectedLine", ecCollapseAllDownFromSelectedLine, -1},
    {u"FoldingCollapseAllUpFromSelectedLine", ecCollapseAllUpFromSelectedLine, -1},
    {u"FoldingCollapseLine", ecCollapseLine, -1},
    {u"FoldingExpandAll", ecExpandAll, -1},
    {u"FoldingExpandAllDownFromSelectedLine", ecExpandAllDownFromSelectedLine, -1},
    {u"FoldingExpandAllUpFromSelectedLine", ecExpandAllUpFromSelectedLine, -1},
    {u"FoldingExpandLine", ecExpandLine, -1},
    {u"OutputSelectAll", ecOutputSelection, 2},
    {u"OutputUnselectAll", ecOutputSelection, 0},
    {u"ShowOutputBookmarks", ecOutputBookmarks, -1},
    {u"ToggleMiniMap", ecToggleMinimap, -1},
};

// ReadParameterised passes the index of the matched name as the argument of ecDecode and ecEncode;
// the assert ties the count to TVellocCoding::eNone.
constexpr const char16_t* CCodings[] = {
    u"ASCIIDecimal", u"Base32",   u"Base64",           u"Base85",   u"Base91",
    u"Base128",      u"Base256",  u"Base1024",         u"Base4096", u"Base64WithLineBreaks",
    u"Binary",       u"Hex",      u"HexWithoutSpaces", u"HTML",     u"Octal",
    u"Rotate5",      u"Rotate13", u"Rotate18",         u"Rotate47", u"URL"};
static_assert(std::size(CCodings) == size_t(TVellocCoding::eNone));
// The index of the matched name is the ecFormatFile argument, e.g. "XML" gives 5.
constexpr const char16_t* CFormats[] = {u"JSON", u"JSON2", u"JSON3", u"JSON4", u"SQL", u"XML", u"XMLMinify"};
// The index is the ecToggleCase argument; "Title" gives 4.
constexpr const char16_t* CCases[] = {u"Upper",    u"Lower",         u"Alternating",   u"Sentence",     u"Title",
                                      u"Original", u"KeywordsUpper", u"KeywordsLower", u"KeywordsTitle"};
// From mdUp (1) on.
constexpr const char16_t* CDirections[] = {u"Up", u"Down", u"Left", u"Right"};
// Only the matched name goes on, as the object name suffix that SelectScriptMenuPage searches for.
constexpr const char16_t* CMenuPages[] = {u"File", u"Edit", u"Search", u"View", u"Tools", u"Help"};

// A name accepted by InsertControlCharacter and the single character it inserts.
struct TControlCharacter
{
  const char16_t* Name;
  char16_t Character;
};
// In the order of the command list's description. NUL is the substitute
// character: the null character has its own command.
constexpr TControlCharacter CControlCharacters[] = {
    {u"ACK", 0x0006}, {u"BS", 0x0008},  {u"BEL", 0x0007}, {u"CAN", 0x0018}, {u"CR", 0x000D},  {u"DLE", 0x0010},
    {u"DC1", 0x0011}, {u"DC2", 0x0012}, {u"DC3", 0x0013}, {u"DC4", 0x0014}, {u"EM", 0x0019},  {u"ETX", 0x0003},
    {u"EOT", 0x0004}, {u"ETB", 0x0017}, {u"ENQ", 0x0005}, {u"ESC", 0x001B}, {u"FS", 0x001C},  {u"FF", 0x000C},
    {u"GS", 0x001D},  {u"LF", 0x000A},  {u"LS", 0x2028},  {u"NAK", 0x0015}, {u"NEL", 0x0085}, {u"NUL", 0x001A},
    {u"PS", 0x2029},  {u"RS", 0x001E},  {u"SI", 0x000F},  {u"SO", 0x000E},  {u"SOH", 0x0001}, {u"STX", 0x0002},
    {u"SYN", 0x0016}, {u"US", 0x001F},  {u"VT", 0x000B},  {u"ZWSP", 0x200B}};
static_assert(std::size(CControlCharacters) == 34);

// Only A to Z are folded, so matching is the same under every locale and non-ASCII letters must
// match exactly.
char16_t AsciiLower(char16_t AChar)
{
  return AChar >= u'A' && AChar <= u'Z' ? char16_t(AChar + 32) : AChar;
}

// ASCII letters without regard to case, every other character exactly.
bool SameText(QStringView ALeft, QStringView ARight)
{
  // Only ASCII letters fold and each keeps its length, so texts of differing sizes can never
  // match.
  if (ALeft.size() != ARight.size())
    return false;
  for (qsizetype LIndex = 0; LIndex < ALeft.size(); ++LIndex)
    if (AsciiLower(ALeft[LIndex].unicode()) != AsciiLower(ARight[LIndex].unicode()))
      return false;
  return true;
}

bool StartsWithText(QStringView AText, QStringView APrefix)
{
  return AText.size() >= APrefix.size() && SameText(AText.left(APrefix.size()), APrefix);
}

// Index of the name in the table, -1 for none.
template <size_t ASize> int32_t IndexOfName(const char16_t* const (&ANames)[ASize], QStringView AName)
{
  // A linear scan is enough: each table holds at most twenty names.
  for (size_t LIndex = 0; LIndex < ASize; ++LIndex)
    if (SameText(AName, QStringView(ANames[LIndex])))
      return int32_t(LIndex);
  return -1;
}

QStringView EntryName(const TEntry& AEntry)
{
  // E.g. "GoToBookmark(bookmark)" gives "GoToBookmark"; a name with no parenthesis is returned
  // whole.
  const QStringView LListed(AEntry.Listed);
  const qsizetype LParen = LListed.indexOf(u'(');
  return LParen < 0 ? LListed : LListed.left(LParen);
}

bool IsTrimmed(QChar AChar)
{
  // Every control character and the space count as blanks, the same rule the command file reader
  // trims lines by.
  return AChar.unicode() <= 32;
}

QStringView TrimControls(QStringView AText)
{
  qsizetype LFirst = 0;
  qsizetype LLast = AText.size();
  while (LFirst < LLast && IsTrimmed(AText[LFirst]))
    ++LFirst;
  while (LLast > LFirst && IsTrimmed(AText[LLast - 1]))
    --LLast;
  return AText.mid(LFirst, LLast - LFirst);
}

// The text between the first "(" and the next ")"; false when either is
// missing.
bool Parenthesised(QStringView AText, QStringView& AInner)
{
  // Only the first "(" counts, so "Sleep((5))" yields "(5" as the inner text.
  const qsizetype LOpen = AText.indexOf(u'(');
  if (LOpen < 0)
    return false;
  const qsizetype LClose = AText.indexOf(u')', LOpen + 1);
  if (LClose < 0)
    return false;
  AInner = AText.mid(LOpen + 1, LClose - LOpen - 1);
  return true;
}

// Blanks before the number, nothing after it; "$", "x" or "0x" for
// hexadecimal. Anything else is 0.
int32_t GetIntegerParameter(QStringView AText)
{
  QStringView LView;
  if (!Parenthesised(AText, LView))
    return 0;
  while (!LView.isEmpty() && LView.front() == u' ')
    LView = LView.mid(1);
  bool LNegative = false;
  if (!LView.isEmpty() && (LView.front() == u'-' || LView.front() == u'+'))
  {
    LNegative = LView.front() == u'-';
    LView = LView.mid(1);
  }
  int LBase = 10;
  // "$" and a single x or X mark hexadecimal; "0x1F" begins with neither, so it falls to the
  // second test.
  if (LView.startsWith(u'$') || LView.startsWith(u'x', Qt::CaseInsensitive))
  {
    LBase = 16;
    LView = LView.mid(1);
  }
  else if (LView.startsWith(u"0x", Qt::CaseInsensitive))
  {
    LBase = 16;
    LView = LView.mid(2);
  }
  if (LView.isEmpty())
    return 0;
  // Sixty-four bits let one digit past the limit be detected before the value wraps.
  int64_t LValue = 0;
  for (const QChar LChar : LView)
  {
    // Only ASCII digits count, and the letters a to f only in hexadecimal, so "1A" in decimal
    // fails and gives 0.
    const int LDigit = LChar.isDigit() && LChar.unicode() < 128 ? LChar.unicode() - u'0'
                       : LBase == 16 && AsciiLower(LChar.unicode()) >= u'a' && AsciiLower(LChar.unicode()) <= u'f'
                           ? AsciiLower(LChar.unicode()) - u'a' + 10
                           : -1;
    if (LDigit < 0 || LDigit >= LBase)
      return 0;
    LValue = LValue * LBase + LDigit;
    // Decimal allows one more than INT32_MAX so that "-2147483648" can be read; hexadecimal allows
    // the full 32 bits.
    if (LValue > (LBase == 16 ? int64_t(0xFFFFFFFF) : int64_t(INT32_MAX) + 1))
      return 0;
  }
  // Hexadecimal is taken as the bit pattern of a 32-bit value: "$FFFFFFFF" becomes -1, and
  // "-$FFFFFFFF" becomes 1.
  if (LBase == 16)
    LValue = int64_t(int32_t(uint32_t(LValue)));
  if (LNegative)
    LValue = -LValue;
  // A positive 2147483648, let through the loop for the negative case, ends here as 0.
  if (LValue < INT32_MIN || LValue > INT32_MAX)
    return 0;
  return int32_t(LValue);
}

QString GetTextParameter(QStringView AText, QStringList& AReports)
{
  QStringView LInner;
  // Empty parentheses count as missing and are reported; the caller receives an empty string
  // either way.
  if (!Parenthesised(AText, LInner) || LInner.isEmpty())
  {
    AReports.append(QStringLiteral("Invalid command parameter in ") + AText.toString());
    return QString();
  }
  return LInner.toString();
}

// From the first "(" directly followed by a double quote to the next double
// quote directly followed by ")".
QString GetQuotedParameter(QStringView AText, QStringList& AReports)
{
  QString LInner;
  // E.g. FileOpen("my file.txt") gives my file.txt; a double quote inside the name stays unless a
  // ")" follows it.
  if (AText.contains(u'"'))
  {
    const qsizetype LOpen = AText.indexOf(u"(\"");
    const qsizetype LClose = LOpen < 0 ? -1 : AText.indexOf(u"\")", LOpen + 2);
    if (LClose >= 0)
      LInner = AText.mid(LOpen + 2, LClose - LOpen - 2).toString();
  }
  // An empty name, as in FileOpen(""), is reported like a missing one.
  if (LInner.isEmpty())
    AReports.append(QStringLiteral("Invalid file parameter in ") + AText.toString());
  return LInner;
}

// The names looked up without regard to ASCII case, built once: a command
// file may hold many thousand lines.
class TCommandIndex
{
public:
  // Lower-cases every name once; plain entries go into a hash map keyed by views into FKeys,
  // parameterised ones into a list scanned by prefix.
  TCommandIndex()
  {
    // Reserving the full count first keeps FKeys from reallocating: a move could relocate a short
    // string's characters and leave the map's views dangling.
    FKeys.reserve(std::size(CEntries));
    for (const TEntry& LEntry : CEntries)
    {
      const QStringView LName = EntryName(LEntry);
      std::u16string LKey(LName.utf16(), LName.utf16() + LName.size());
      for (char16_t& LChar : LKey)
        LChar = AsciiLower(LChar);
      FKeys.push_back(std::move(LKey));
      if (LEntry.Param == TParam::pNone)
        FPlain.emplace(FKeys.back(), &LEntry);
      else
        FParameterised.push_back({&LEntry, LName});
    }
  }

  // Returns the entry for a trimmed command text, or null when no name fits.
  const TEntry* Match(QStringView AText) const
  {
    // A plain command must be the whole text, compared without regard to case; texts over 64
    // characters cannot be a plain name and skip the hash look-up, which also bounds the stack
    // buffer.
    if (AText.size() <= KLongestName)
    {
      char16_t LKey[KLongestName];
      for (qsizetype LIndex = 0; LIndex < AText.size(); ++LIndex)
        LKey[LIndex] = AsciiLower(AText[LIndex].unicode());
      const auto LFound = FPlain.find(std::u16string_view(LKey, size_t(AText.size())));
      if (LFound != FPlain.end())
        return LFound->second;
    }
    // The longest name wins among the parameterised ones.
    const TEntry* LMatch = nullptr;
    qsizetype LLength = 0;
    // A parameterised name need only be a prefix, so "MoveCaretX(5)" matches MoveCaretX, while a
    // plain name followed by extra text matches nothing.
    for (const TNamed& LNamed : FParameterised)
      if (LNamed.Name.size() > LLength && StartsWithText(AText, LNamed.Name))
      {
        LMatch = LNamed.Entry;
        LLength = LNamed.Name.size();
      }
    return LMatch;
  }

private:
  static constexpr qsizetype KLongestName = 64;
  struct TNamed
  {
    const TEntry* Entry;
    QStringView Name;
  };
  // Owns the lower-case keys the map's views point into; it must outlive FPlain and never
  // reallocate under it.
  std::vector<std::u16string> FKeys;
  std::unordered_map<std::u16string_view, const TEntry*> FPlain;
  std::vector<TNamed> FParameterised;
};

const TEntry* MatchEntry(QStringView AText)
{
  // Built on first use and shared by every later call.
  static const TCommandIndex GIndex;
  return GIndex.Match(AText);
}

// Marks the result as a dispatcher command; with no argument given, a default TCommandArg is
// stored.
void SetCommand(TScriptCommand& AResult, TEditorCommand ACommand, const TCommandArg& AArgument = TCommandArg())
{
  AResult.Kind = TScriptCommand::TKind::skCommand;
  AResult.Command = ACommand;
  AResult.Argument = AArgument;
}

void ReadPlain(const TEntry& AEntry, TScriptCommand& AResult)
{
  // The dispatcher command of every plain entry, found once.
  struct TPlain
  {
    bool Known = false;
    TEditorCommand Command = ecAbout;
    int32_t Argument = -1;
  };
  // Built on the first call with one slot per CEntries line in the same order, so an entry's
  // address minus CEntries is its slot.
  static const std::vector<TPlain> GPlain = []
  {
    std::vector<TPlain> LPlain(std::size(CEntries));
    for (size_t LIndex = 0; LIndex < std::size(CEntries); ++LIndex)
    {
      const QStringView LName = EntryName(CEntries[LIndex]);
      bool LSpecial = false;
      for (const TPlainRow& LRow : CPlainRows)
        if (LName == QStringView(LRow.Name))
        {
          // A row of CPlainRows overrides the name rule: "OutputUnselectAll" becomes
          // ecOutputSelection with argument 0.
          LPlain[LIndex] = {true, LRow.Command, LRow.Argument};
          LSpecial = true;
        }
      TEditorCommand LCommand;
      // Otherwise the dispatcher command is looked up as "ec" plus the name, e.g. "Undo" under
      // ecUndo; a name found neither way leaves the slot unknown.
      if (!LSpecial && EditorCommandFromName(QStringLiteral("ec") + LName.toString(), LCommand))
        LPlain[LIndex] = {true, LCommand, -1};
    }
    return LPlain;
  }();
  // AEntry must point into CEntries, as every entry from TCommandIndex does.
  const TPlain& LPlain = GPlain[size_t(&AEntry - CEntries)];
  // An unknown plain command leaves AResult untouched and adds no report.
  if (LPlain.Known)
    SetCommand(AResult, LPlain.Command, LPlain.Argument < 0 ? TCommandArg() : TCommandArg(LPlain.Argument));
}

// Reads the argument from AReceived, the command as received, and sets the matching kind;
// ill-formed arguments are reported in R.Reports, and some leave R without a command so nothing
// runs.
void ReadParameterised(QStringView AName, QStringView AReceived, TScriptCommand& R)
{
  QStringList& LReports = R.Reports;
  // Reports a name missing from its table and tells the caller whether to go on.
  auto LNamed = [&](const char* AWhat, const QString& AValue, int32_t AIndex)
  {
    if (AIndex < 0)
      LReports.append(QString::fromLatin1(AWhat) + QStringLiteral(" \"") + AValue +
                      QStringLiteral("\" does not exists."));
    return AIndex >= 0;
  };
  // The name is passed on raw; ClickScriptButton looks it up as a widget name only when it runs.
  if (AName == u"ClickButton")
  {
    R.Name = GetTextParameter(AReceived, LReports);
    R.Kind = TScriptCommand::TKind::skClickButton;
  }
  else if (AName == u"Decode" || AName == u"Encode")
  {
    const QString LName = GetTextParameter(AReceived, LReports);
    const int32_t LIndex = IndexOfName(CCodings, LName);
    if (LNamed("Coding", LName, LIndex))
      SetCommand(R, AName == u"Decode" ? ecDecode : ecEncode, LIndex);
  }
  else if (AName == u"FileOpen" || AName == u"FileSaveAs")
  {
    const QString LName = GetQuotedParameter(AReceived, LReports);
    // FileOpen and FileSaveAs still dispatch when no name could be read, with an empty argument.
    SetCommand(R, AName == u"FileOpen" ? ecFileOpen : ecFileSaveAs,
               LName.isEmpty() ? TCommandArg() : TCommandArg(LName));
  }
  else if (AName == u"FormatFile")
  {
    const QString LName = GetTextParameter(AReceived, LReports);
    const int32_t LIndex = IndexOfName(CFormats, LName);
    if (LNamed("Format", LName, LIndex))
      SetCommand(R, ecFormatFile, LIndex);
  }
  else if (AName == u"GoToBookmark")
    SetCommand(R, ecGoToBookmark, GetIntegerParameter(AReceived));
  else if (AName == u"HTMLExport" || AName == u"MacroOpen" || AName == u"MacroSave")
  {
    const QString LName = GetQuotedParameter(AReceived, LReports);
    // These three dispatch only with a name; the report has already been added.
    if (!LName.isEmpty())
      SetCommand(R, AName == u"HTMLExport" ? ecHTMLExport : AName == u"MacroOpen" ? ecMacroOpen : ecMacroSave, LName);
  }
  else if (AName == u"InsertChar")
  {
    const QString LText = GetTextParameter(AReceived, LReports);
    // A character outside the basic plane stays whole.
    const qsizetype LLength = LText.size() > 1 && LText[0].isHighSurrogate() && LText[1].isLowSurrogate() ? 2 : 1;
    if (!LText.isEmpty())
      SetCommand(R, ecInsertControlCharacter, LText.left(LLength));
  }
  else if (AName == u"InsertControlCharacter")
  {
    const QString LName = GetTextParameter(AReceived, LReports);
    int32_t LIndex = -1;
    // The table is searched by hand because its rows are pairs; e.g. "esc" gives U+001B.
    for (size_t LRow = 0; LRow < std::size(CControlCharacters); ++LRow)
      if (SameText(LName, QStringView(CControlCharacters[LRow].Name)))
        LIndex = int32_t(LRow);
    if (LNamed("Control character", LName, LIndex))
      SetCommand(R, ecInsertControlCharacter, QString(QChar(CControlCharacters[LIndex].Character)));
  }
  else if (AName == u"InsertText")
    SetCommand(R, ecInsertText, GetQuotedParameter(AReceived, LReports));
  else if (AName == u"JoinText" || AName == u"SplitText")
    SetCommand(R, AName == u"JoinText" ? ecJoinText : ecSplitText, GetTextParameter(AReceived, LReports));
  else if (AName == u"LineWrap")
    SetCommand(R, ecLineWrap, GetIntegerParameter(AReceived));
  else if (AName == u"MoveCaretX" || AName == u"MoveCaretY" || AName == u"SelectionCaretX" ||
           AName == u"SelectionCaretY" || AName == u"ToggleBookmark")
  {
    // Zero, a negative value or an unreadable one (read as 0) leaves the command unset, so nothing
    // runs and nothing is reported.
    const int32_t LValue = GetIntegerParameter(AReceived);
    const TEditorCommand LCommand = AName == u"MoveCaretX"        ? ecMoveCaretX
                                    : AName == u"MoveCaretY"      ? ecMoveCaretY
                                    : AName == u"SelectionCaretX" ? ecSelectionCaretX
                                    : AName == u"SelectionCaretY" ? ecSelectionCaretY
                                                                  : ecToggleBookmark;
    if (LValue > 0)
      SetCommand(R, LCommand, LValue);
  }
  else if (AName == u"MoveSelection")
  {
    // An unknown direction is dropped without a command; "Left" gives index 2, sent as 2 plus
    // mdUp.
    const int32_t LIndex = IndexOfName(CDirections, GetTextParameter(AReceived, LReports));
    if (LIndex >= 0)
      SetCommand(R, ecMoveSelection, LIndex + int32_t(TVellocMoveDirection::mdUp));
  }
  else if (AName == u"SelectActiveMenuPage")
  {
    // The page name is stored in its table spelling, whatever case was typed; an unknown page
    // stores an empty name, which SelectScriptMenuPage ignores.
    const int32_t LIndex = IndexOfName(CMenuPages, GetTextParameter(AReceived, LReports));
    R.Kind = TScriptCommand::TKind::skSelectMenuPage;
    R.Name = LIndex < 0 ? QString() : QString::fromUtf16(CMenuPages[LIndex]);
  }
  else if (AName == u"Sleep")
  {
    R.Kind = TScriptCommand::TKind::skSleep;
    // A negative time would wait for ever.
    R.Milliseconds = std::max(0, GetIntegerParameter(AReceived));
  }
  else if (AName == u"ToggleCase")
  {
    const int32_t LIndex = IndexOfName(CCases, GetTextParameter(AReceived, LReports));
    if (LIndex >= 0)
      SetCommand(R, ecToggleCase, LIndex);
  }
  else if (AName == u"ZoomEditor")
    SetCommand(R, ecEditorZoom, GetIntegerParameter(AReceived));
}

// "DeleteWordBackward" as "Delete word backward"; words in capitals stay.
QString PhraseOf(QStringView AName)
{
  // Splits before a capital that follows a non-capital, or before the last capital of a run when a
  // small letter follows it: "SFTPConnect" gives "SFTP" and "Connect".
  QStringList LWords;
  QString LWord;
  for (qsizetype LIndex = 0; LIndex < AName.size(); ++LIndex)
  {
    const QChar LChar = AName[LIndex];
    const bool LUpper = LChar.isUpper();
    const bool LAfterLower = LIndex > 0 && !AName[LIndex - 1].isUpper();
    const bool LEndOfCapitals =
        LIndex > 0 && AName[LIndex - 1].isUpper() && LIndex + 1 < AName.size() && AName[LIndex + 1].isLower();
    if (LUpper && !LWord.isEmpty() && (LAfterLower || LEndOfCapitals))
    {
      LWords.append(LWord);
      LWord.clear();
    }
    LWord.append(LChar);
  }
  if (!LWord.isEmpty())
    LWords.append(LWord);
  // Words after the first are lower-cased only when they hold a small letter, so "SFTP connect"
  // and "HTML export" keep their capitals.
  for (qsizetype LIndex = 1; LIndex < LWords.size(); ++LIndex)
  {
    bool LHasLower = false;
    for (const QChar LChar : LWords[LIndex])
      LHasLower = LHasLower || LChar.isLower();
    if (LHasLower)
      LWords[LIndex] = LWords[LIndex].toLower();
  }
  return LWords.join(u' ');
}

QString DescriptionOf(const TEntry& AEntry)
{
  const QStringView LName = EntryName(AEntry);
  // These descriptions list their tables' names, so they stay in step with what ReadParameterised
  // accepts.
  if (LName == u"Decode" || LName == u"Encode")
  {
    QStringList LNames;
    for (const char16_t* LCoding : CCodings)
      LNames.append(QString::fromUtf16(LCoding));
    return QString(LName == u"Decode" ? QStringLiteral("Decode") : QStringLiteral("Encode")) +
           QStringLiteral(" text. coding = ") + LNames.join(u'|');
  }
  if (LName == u"InsertControlCharacter")
  {
    QStringList LNames;
    for (const TControlCharacter& LCharacter : CControlCharacters)
      LNames.append(QString::fromUtf16(LCharacter.Name));
    return QStringLiteral("Insert control character. character = ") + LNames.join(u'|');
  }
  if (LName == u"SendFeedback")
    return QStringLiteral("Send feedback to ") + QStringLiteral(SCRIVORA_FEEDBACK_ADDRESS);
  if (LName == u"VisitHomepage")
    return QStringLiteral("Visit Scrivora homepage - ") + QStringLiteral(SCRIVORA_HOMEPAGE_URL);
  return AEntry.Description ? QString::fromUtf16(AEntry.Description) : PhraseOf(LName);
}

TCommandErrorWriter& ErrorWriter()
{
  // One writer serves the whole process; SetCommandErrorWriter swaps it and WriteCommandError
  // consults it first.
  static TCommandErrorWriter LWriter;
  return LWriter;
}

} // namespace

// Every outcome, including unknown or empty text, comes back as a TScriptCommand; problems go into
// its Reports, and the kind stays as constructed unless a reader sets it.
TScriptCommand ParseScriptCommand(QStringView ACommand)
{
  TScriptCommand LResult;
  QStringView LText = TrimControls(ACommand);
  if (LText.startsWith(u':'))
    // Blanks behind the colon of a hand-off count as around the name.
    LText = TrimControls(LText.mid(1));
  // Blank text yields the default result with no report.
  if (LText.isEmpty())
    return LResult;
  const TEntry* LEntry = MatchEntry(LText);
  if (!LEntry)
  {
    // Also a name whose first letter is that of a command: a mistyped
    // command in a file is reported, not skipped unseen.
    LResult.Reports.append(QStringLiteral("Unknown command: ") + LText.toString());
    return LResult;
  }
  const QStringView LName = EntryName(*LEntry);
  // Plain entries take no argument, so anything after their name would already have failed the
  // exact match.
  if (LEntry->Param == TParam::pNone)
    ReadPlain(*LEntry, LResult);
  else
    ReadParameterised(LName, ACommand, LResult);
  return LResult;
}

QStringList ScriptCommandNames()
{
  QStringList LNames;
  for (const TEntry& LEntry : CEntries)
    LNames.append(QString::fromUtf16(LEntry.Listed));
  return LNames;
}

QString CommandListText()
{
  QString LText;
  for (const TEntry& LEntry : CEntries)
  {
    const QString LListed = QString::fromUtf16(LEntry.Listed);
    // Names are padded to 40 columns; a longer one is not cut and pushes its description to the
    // right.
    LText += LListed.leftJustified(40, u' ') + DescriptionOf(LEntry) + QStringLiteral("\r\n");
  }
  return LText;
}

void ShowCommandList()
{
  // Prints the whole list in one write, with a final line break added by PrintToConsole.
  PrintToConsole(CommandListText());
}

void WriteCommandError(const QString& AMessage)
{
  // An installed writer takes every message, ahead of standard output and the message box.
  if (ErrorWriter())
  {
    ErrorWriter()(AMessage);
    return;
  }
  if (StandardOutputTakesReports())
  {
    // The write counts only if every byte got out and the flush succeeded; otherwise the error
    // flag is cleared so later writes can try again, and the message falls back to
    // ShowErrorMessage.
    const QByteArray LBytes = (AMessage + u'\n').toUtf8();
    if (std::fwrite(LBytes.constData(), 1, size_t(LBytes.size()), stdout) == size_t(LBytes.size()) &&
        std::fflush(stdout) == 0)
      return;
    std::clearerr(stdout);
  }
  ShowErrorMessage(AMessage);
}

TCommandErrorWriter SetCommandErrorWriter(TCommandErrorWriter AWriter)
{
  // Returns the writer it replaces, so a caller can put it back afterwards.
  return std::exchange(ErrorWriter(), std::move(AWriter));
}

TCommandErrorWriter CommandErrorWriter()
{
  return ErrorWriter();
}

bool ReadCommandFile(const QString& AFilename, QString& AText)
{
  // Reports a missing, irregular or oversized file through WriteCommandError and returns false; a
  // file that cannot be opened or read throws ERunCommands instead. On success AText holds the
  // decoded text.
  const QString LQuoted = QStringLiteral("\"") + AFilename + u'"';
  const QByteArray LPath = QFile::encodeName(AFilename);
  struct stat LStat
  {
  };
  // stat follows links; the regular-file test below refuses directories, devices and pipes before
  // anything is opened.
  if (AFilename.isEmpty() || ::stat(LPath.constData(), &LStat) != 0)
  {
    // stat failing for any reason, not only absence, is reported as a missing file.
    WriteCommandError(QStringLiteral("File ") + LQuoted + QStringLiteral(" does not exists."));
    return false;
  }
  auto LNotRegular = [&LQuoted]
  { WriteCommandError(QStringLiteral("File ") + LQuoted + QStringLiteral(" is not a regular file.")); };
  if (!S_ISREG(LStat.st_mode))
  {
    LNotRegular();
    return false;
  }
  // Not blocking, and checked again on what was opened: the name may have
  // changed in between.
  const int LFile = ::open(LPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (LFile < 0)
    throw ERunCommands(QStringLiteral("Cannot read file ") + LQuoted + QStringLiteral(": ") +
                       QString::fromLocal8Bit(std::strerror(errno)));
  // Closes the descriptor on every return and on a thrown read error.
  const auto LClose = qScopeGuard([LFile] { ::close(LFile); });
  if (::fstat(LFile, &LStat) != 0 || !S_ISREG(LStat.st_mode))
  {
    LNotRegular();
    return false;
  }
  // A file of exactly 16 MiB is still accepted.
  if (LStat.st_size > KMaxCommandFileSize)
  {
    WriteCommandError(QStringLiteral("File ") + LQuoted + QStringLiteral(" is larger than 16 MiB."));
    return false;
  }
  // Read whole into a buffer of the size found; a file that grew meanwhile
  // is read up to the limit and then refused.
  QByteArray LBytes(qsizetype(LStat.st_size) + 1, Qt::Uninitialized);
  qsizetype LLength = 0;
  for (;;)
  {
    // A full buffer means the file is at least one byte longer than stat said; e.g. 10 bytes found
    // gives a buffer of 11, so a file still of 10 ends on a zero read without growing.
    if (LLength == LBytes.size())
    {
      if (LBytes.size() > KMaxCommandFileSize)
      {
        WriteCommandError(QStringLiteral("File ") + LQuoted + QStringLiteral(" is larger than 16 MiB."));
        return false;
      }
      // Growth is capped at one byte over the limit, so a file that reaches it fills the buffer
      // once more and is refused above.
      LBytes.resize(std::min<qsizetype>(LBytes.size() * 2, KMaxCommandFileSize + 1));
    }
    const ssize_t LRead = ::read(LFile, LBytes.data() + LLength, size_t(LBytes.size() - LLength));
    // A read broken by a signal is retried.
    if (LRead < 0 && errno == EINTR)
      continue;
    if (LRead < 0)
      throw ERunCommands(QStringLiteral("Cannot read file ") + LQuoted + QStringLiteral(": ") +
                         QString::fromLocal8Bit(std::strerror(errno)));
    if (LRead == 0)
      break;
    LLength += LRead;
  }
  LBytes.truncate(LLength);
  AText = DecodeCommandFile(LBytes);
  return true;
}

QStringList StartUpScriptTexts(const QStringList& AArguments)
{
  // Keeps the hand-off texts that are commands (":") or command files ("~"), in their order, and
  // drops the rest.
  QStringList LTexts;
  for (const QString& LText : HandOffTexts(AArguments, QDir::currentPath()))
    if (LText.startsWith(u':') || LText.startsWith(u'~'))
      LTexts.append(LText);
  return LTexts;
}

void TMainForm::RunCommand(const QString& ACommand)
{
  RunScriptCommand(ACommand);
}

void TMainForm::RunScriptCommand(QStringView ACommand)
{
  RunScriptCommand(ParseScriptCommand(ACommand), ACommand);
}

void TMainForm::RunScriptCommand(const TScriptCommand& ACommand, QStringView AReceived)
{
  // Parse reports are written first, so a command can both report and run.
  for (const QString& LReport : ACommand.Reports)
    WriteCommandError(LReport);
  using enum TScriptCommand::TKind;
  switch (ACommand.Kind)
  {
  case skNothing: break;
  case skCommand:
    // Availability and argument are checked each time the command runs, since a parsed command is
    // reused for repeated lines.
    if (!IsCommandAvailable(ACommand.Command))
      WriteCommandError(QStringLiteral("Command not available: ") + AReceived.toString());
    else if (!IsCommandArgumentAccepted(ACommand.Command, ACommand.Argument))
      WriteCommandError(QStringLiteral("Invalid command parameter in ") + AReceived.toString());
    else
      ProcessCommand(ACommand.Command, ACommand.Argument);
    break;
  case skClickButton: ClickScriptButton(ACommand.Name); break;
  case skSleep: ScriptSleep(ACommand.Milliseconds); break;
  case skSelectMenuPage: SelectScriptMenuPage(ACommand.Name); break;
  }
}

void TMainForm::RunCommandFile(const QString& AFilename)
{
  // The name as given: paths are case-sensitive here.
  const QString LFilename = AFilename.startsWith(u'~') ? AFilename.mid(1) : AFilename;
  QString LText;
  // A read failure has already been reported; an exception from reading passes on to the caller.
  if (!ReadCommandFile(LFilename, LText))
    return;
  // Texts handed on meanwhile wait for the end of the file.
  QPointer<TMainForm> LSelf(this);
  // The guard lowers FCommandDepth on every exit, return or throw, and only when it reaches zero
  // does it schedule the deferred hand-offs on a zero timer, outside this call's stack.
  ++FCommandDepth;
  const auto LDone = qScopeGuard(
      [LSelf]
      {
        // A command may have deleted the form; then nothing of it is touched.
        if (!LSelf)
          return;
        --LSelf->FCommandDepth;
        if (LSelf->FCommandDepth == 0 && !LSelf->FDeferredHandOffs.isEmpty())
          QTimer::singleShot(0, LSelf, [LSelf] { LSelf->HandleDeferredHandOffs(); });
      });
  // A window that was hidden when the run began does not stop the run by being hidden.
  const bool LWasVisible = isVisible();
  // Reading a text gives the same each time, and files repeat their lines.
  std::unordered_map<std::u16string_view, TScriptCommand> LRead;
  // Views in LRead point into LText, which lives until the function returns; unordered_map nodes
  // do not move on rehash, so LPrevious stays valid as entries are added.
  const TScriptCommand* LPrevious = nullptr;
  std::u16string_view LPreviousKey;
  TCommandFileCursor LCursor;
  QStringView LCommand;
  while (NextCommandFileCommand(LText, LCursor, LCommand))
  {
    // A command that closed the window ends the run.
    if (!LSelf || (LWasVisible && !isVisible()))
      return;
    // A line like the one before (a command repeated) needs no look-up.
    const std::u16string_view LKey(LCommand.utf16(), size_t(LCommand.size()));
    // The cache is searched only when the line differs from the last one; a new text is parsed
    // once and kept with its reports, which are then written each time it runs.
    if (!LPrevious || LKey.size() != LPreviousKey.size() ||
        std::memcmp(LKey.data(), LPreviousKey.data(), LKey.size() * sizeof(char16_t)) != 0)
    {
      auto LFound = LRead.find(LKey);
      if (LFound == LRead.end())
        LFound = LRead.emplace(LKey, ParseScriptCommand(LCommand)).first;
      LPrevious = &LFound->second;
      LPreviousKey = LKey;
    }
    RunScriptCommand(*LPrevious, LCommand);
  }
}

void TMainForm::ScriptSleep(int32_t AMilliseconds)
{
  // Zero, the value of an unreadable or negative Sleep argument, returns at once.
  if (AMilliseconds <= 0)
    return;
  // The window keeps painting; user input and other hand-offs wait.
  QPointer<TMainForm> LSelf(this);
  // Set for the time of the wait and cleared once it ends, unless the form was deleted meanwhile.
  FScriptSleeping = true;
  QElapsedTimer LElapsed;
  LElapsed.start();
  // Each pass waits only for the time still left, at least 1 ms, until the clock shows the full
  // span: e.g. 100 ms with 98 gone waits 2 ms more.
  while (LElapsed.elapsed() < AMilliseconds)
  {
    QEventLoop LLoop;
    QTimer LTimer;
    LTimer.setTimerType(Qt::PreciseTimer);
    LTimer.setSingleShot(true);
    QObject::connect(&LTimer, &QTimer::timeout, &LLoop, &QEventLoop::quit);
    LTimer.start(int(std::max<qint64>(1, AMilliseconds - LElapsed.elapsed())));
    LLoop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (!LSelf)
    return;
  FScriptSleeping = false;
  // Hand-offs held back during the wait are delivered by a queued call, after this function has
  // returned to the event loop.
  if (FHandOffQueue)
    QMetaObject::invokeMethod(FHandOffQueue, &THandOffQueue::Deliver, Qt::QueuedConnection);
  // Deferred hand-offs run only outside any command file, as in RunCommandFile's guard.
  if (FCommandDepth == 0 && !FDeferredHandOffs.isEmpty())
    QTimer::singleShot(0, this, [this] { HandleDeferredHandOffs(); });
}

void TMainForm::ClickScriptButton(const QString& AName)
{
  // A modal dialog takes precedence over the active window, so ClickButton(OK) presses the open
  // dialog's button named ButtonOK.
  QWidget* LWindow = QApplication::activeModalWidget();
  if (!LWindow)
    LWindow = QApplication::activeWindow();
  if (!LWindow || AName.isEmpty())
    return;
  // The search is by object name through all descendants; no match does nothing and reports
  // nothing.
  if (auto* LButton = LWindow->findChild<QAbstractButton*>(QStringLiteral("Button") + AName))
    LButton->click();
}

void TMainForm::SelectScriptMenuPage(const QString& APage)
{
  QObject* LPage = nullptr;
  // The visible menu panel decides which object name is searched: page "Edit" is TabSheetEdit with
  // the menu bar and RollOutPanelEdit with the roll-out menu.
  const auto* LMenuBar = findChild<QWidget*>(QStringLiteral("PanelMenuBar"));
  const auto* LRollOut = findChild<QWidget*>(QStringLiteral("PanelRollOutMenu"));
  if (LMenuBar && LMenuBar->isVisible())
    LPage = APage.isEmpty() ? nullptr : findChild<QObject*>(QStringLiteral("TabSheet") + APage);
  else if (LRollOut && LRollOut->isVisible())
    LPage = APage.isEmpty() ? nullptr : findChild<QObject*>(QStringLiteral("RollOutPanel") + APage);
  else
    return;
  // With no panel visible the function has already returned; a page object that is not found is
  // dropped in the same way, without a report.
  if (!LPage)
    return;
  // The page object itself is the argument of ecActivePage.
  if (!IsCommandAvailable(ecActivePage))
    WriteCommandError(QStringLiteral("Command not available: SelectActiveMenuPage(") + APage + u')');
  else
    ProcessCommand(ecActivePage, TCommandArg(LPage));
}

void TMainForm::CreateRunCommandActions()
{
  // Owned by the form; ActionList files it under Tools, and triggering it opens the file dialog
  // below.
  auto* LAction = new QAction(QStringLiteral("Run command file"), this);
  LAction->setObjectName(QStringLiteral("ActionToolsRunCommandFile"));
  addAction(LAction);
  ActionList.Add(LAction, QStringLiteral("Tools"));
  connect(LAction, &QAction::triggered, this, [this] { ActionToolsRunCommandFileExecute(); });
}

void TMainForm::ActionToolsRunCommandFileExecute()
{
  TOpenDialogRequest LRequest;
  LRequest.Parent = this;
  LRequest.Title = LanguageDataModule().GetConstant(QStringLiteral("Open"));
  LRequest.Filter = QStringLiteral("Command files (*.cf)");
  // The directory panel has no selected folder yet.
  LRequest.InitialDir = QDir::currentPath();
  LRequest.MultiSelect = false;
  // Cancelling the dialog returns no files and ends here.
  const QStringList LFiles = RunOpenDialog(LRequest);
  if (LFiles.isEmpty())
    return;
  // Errors thrown while reading the file or running its commands are shown as messages instead of
  // leaving the slot.
  try
  {
    RunCommandFile(LFiles.first());
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
  catch (const std::exception& E)
  {
    ShowErrorMessage(QString::fromUtf8(E.what()));
  }
}
