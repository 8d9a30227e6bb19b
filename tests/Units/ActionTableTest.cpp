// The main window's action table: names, categories, captions, shortcuts and
// check marks as written, the arguments each row hands to its command, and
// the window's shortcuts against the focused editor's own keys.

#include "../RaRuraru/FoundationTestSupport.h"
#include "Action.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Actions.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Translate.h"
#include "Velloc.Lines.h"
#include "Velloc.Selection.h"
#include "Velloc.h"

#include "TestSupport.h"

#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

using enum TEditorCommand;

// One row as the action table writes it, used to check what the form's action list holds.
struct TPartRow
{
  const char* Name;
  // The category the list stores for the action. Some rows have an empty category.
  const char* Category;
  const char* Caption;
  // Key text in the table's form. It is read with ReadShortCutText, and an empty string means no
  // key.
  const char* ShortCut;
  // Whether the action is expected to be checkable. Three search toggles are checkable without
  // this flag.
  bool AutoCheck;
};

// As the table of the window's file, edit, search and help actions writes
// them; "Stop" gives Ctrl+Shift+S to "Save all" alone.
constexpr TPartRow CPartRows[] = {
    {"ActionFileNew", "File", "New", "Ctrl+N", false},
    {"ActionFileOpen", "File", "Open", "Ctrl+O", false},
    {"ActionFileReload", "File", "Reload", "", false},
    {"ActionFileOpenInBrowser", "File", "Browser", "Alt+B", false},
    {"ActionFileSave", "File", "Save", "Ctrl+S", false},
    {"ActionFileSaveAs", "File", "Save as", "Ctrl+Alt+S", false},
    {"ActionFileSaveAll", "File", "Save all", "Ctrl+Shift+S", false},
    {"ActionFileCloseActive", "File", "Active", "Ctrl+F4", false},
    {"ActionFileCloseAll", "File", "All", "", false},
    {"ActionFileCloseAllOther", "File", "All other", "Ctrl+Shift+F4", false},
    {"ActionFileCloseSelected", "File", "Selected", "", false},
    {"ActionFileCloseModified", "File", "Modified", "", false},
    {"ActionFileCloseUnmodified", "File", "Unmodified", "", false},
    {"ActionFilePrint", "File", "Print", "Ctrl+P", false},
    {"ActionFilePrintPreview", "File", "Print preview", "", false},
    {"ActionFileExit", "File", "Exit", "Alt+F4", false},
    {"ActionFileInfo", "File", "Info", "", false},
    {"ActionFileReopenProperties", "File", "Properties...", "", false},
    {"ActionFileProperties", "File", "Properties...", "", false},
    {"ActionFileContextMenu", "File", "Context menu", "", false},
    {"ActionFileSelectFromDirectory", "File", "Select from directory", "", false},
    {"ActionFileHTMLExport", "File", "HTML Export", "", false},
    {"ActionFileCanClose", "File", "Can close", "", true},
    {"ActionFileReadOnly", "File", "Read only", "", true},
    {"ActionFileReloadAutomatically", "File", "Reload automatically", "", true},
    {"ActionFileMoveCaretAtTheEndAfterReload", "File", "Move caret at the end after reload", "", true},
    {"ActionFileTrimTrailingSpaces", "File", "Trim trailing spaces", "", true},
    {"ActionFileSimpleEditorMode", "File", "Simple editor mode", "", true},
    {"ActionFileAddToFavourites", "File", "Add to favourites", "Ctrl+D", false},
    {"ActionFileRemoveFromFavourites", "File", "Remove from favourites", "", false},
    {"ActionFileFavouritesProperties", "File", "Properties...", "", false},
    {"ActionFileUpload", "File", "Upload", "", false},
    {"ActionFileRenameTab", "File", "Rename tab", "F4", false},
    {"ActionMarkdownSaveAs", "File", "Save as...", "", false},
    {"ActionFileSortFilesByNone", "File", "None", "", true},
    {"ActionFileSortFilesByDateTime", "File", "Date time", "", true},
    {"ActionFileSortFilesByName", "File", "Name", "", true},
    {"ActionFileSortFilesByPath", "File", "Path", "", true},
    {"ActionFileRunCommandFile", "File", "Run command file", "", false},
    {"ActionDirectoryFindInFiles", "Directory", "&Find in Files...", "", false},
    {"ActionDirectoryRefresh", "Directory", "&Refresh", "F5", false},
    {"ActionDirectoryRename", "Directory", "Re&name", "", false},
    {"ActionDirectoryDelete", "Directory", "&Delete", "", false},
    {"ActionDirectoryProperties", "Directory", "&Properties", "", false},
    {"ActionDirectoryContextMenu", "Directory", "Context Menu", "", false},
    {"ActionDirectoryOpenAllFiles", "Directory", "Open all files", "", false},
    {"ActionDirectoryNewFolder", "Directory", "New folder", "", false},
    {"ActionDirectorySFTPDownload", "Directory", "Download", "", false},
    {"ActionDirectorySFTPUpload", "Directory", "Upload", "", false},
    {"ActionDirectoryOpenFileExplorer", "Directory", "File explorer", "", false},
    {"ActionEditUndo", "Edit", "Undo", "Ctrl+Z", false},
    {"ActionEditRedo", "Edit", "Redo", "Ctrl+Shift+Z", false},
    {"ActionEditCut", "Edit", "Cut", "Ctrl+X", false},
    {"ActionEditCopy", "Edit", "Copy", "Ctrl+C", false},
    {"ActionEditCopyWithLineNumbers", "Edit", "Copy with line numbers", "Ctrl+Alt+C", false},
    {"ActionEditPaste", "Edit", "Paste", "Ctrl+V", false},
    {"ActionEditSelectAll", "Edit", "Select all", "Ctrl+A", false},
    {"ActionEditDeleteDuplicateLines", "EditDelete", "Duplicate lines", "", false},
    {"ActionEditDeleteLine", "EditDelete", "Line", "Ctrl+Y", false},
    {"ActionEditDeleteBeginningOfLine", "EditDelete", "Beginning of line", "Ctrl+Shift+T", false},
    {"ActionEditDeleteEndOfLine", "EditDelete", "End of line", "Ctrl+Shift+Y", false},
    {"ActionEditDeleteCharForward", "EditDelete", "Char forward", "Shift+Backspace", false},
    {"ActionEditDeleteWord", "EditDelete", "Word", "Ctrl+W", false},
    {"ActionEditDeleteWordBackward", "EditDelete", "Word backward", "Ctrl+Backspace", false},
    {"ActionEditDeleteWordForward", "EditDelete", "Word forward", "Ctrl+Del", false},
    {"ActionEditDeleteWhitespace", "EditDelete", "Whitespace", "", false},
    {"ActionEditDeleteComments", "EditDelete", "Comments", "", false},
    {"ActionEditDeleteEmptyLines", "EditDelete", "Empty lines", "", false},
    {"ActionEditDeleteWhitespaceBackward", "EditDelete", "Whitespace backward", "Ctrl+Shift+Backspace", false},
    {"ActionEditDeleteWhitespaceForward", "EditDelete", "Whitespace forward", "Ctrl+Shift+Del", false},
    {"ActionEditInsertHexColor", "EditInsert", "Hex color", "Shift+Alt+C", false},
    {"ActionEditInsertLine", "EditInsert", "Line", "Ctrl+Enter", false},
    {"ActionEditInsertTag", "EditInsert", "HTML/XML tags", "Ctrl+T", false},
    {"ActionEditInsertDateTime", "EditInsert", "Date and time", "Shift+Alt+D", false},
    {"ActionEditInsertBlockComment", "EditInsert", "Block comment", "", false},
    {"ActionEditInsertLineComment", "EditInsert", "Line comment", "", false},
    {"ActionEditInsertGUID", "EditInsert", "GUID", "Ctrl+Shift+G", false},
    {"ActionEditInsertNull", "EditInsert", "Null", "Ctrl+Shift+N", false},
    {"ActionEditInsertText", "EditInsert", "Text", "Ctrl+I", false},
    {"ActionEditInsertControlCharacterACK", "EditInsert", "Acknowledge (ACK)", "", false},
    {"ActionEditInsertControlCharacterBS", "EditInsert", "Backspace (BS)", "", false},
    {"ActionEditInsertControlCharacterBEL", "EditInsert", "Bell (BEL)", "", false},
    {"ActionEditInsertControlCharacterCAN", "EditInsert", "Cancel (CAN)", "", false},
    {"ActionEditInsertControlCharacterDLE", "EditInsert", "Data link escape (DLE)", "", false},
    {"ActionEditInsertControlCharacterDC1", "EditInsert", "Device control 1 (DC1)", "", false},
    {"ActionEditInsertControlCharacterDC2", "EditInsert", "Device control 2 (DC2)", "", false},
    {"ActionEditInsertControlCharacterDC3", "EditInsert", "Device control 3 (DC3)", "", false},
    {"ActionEditInsertControlCharacterDC4", "EditInsert", "Device control 4 (DC4)", "", false},
    {"ActionEditInsertControlCharacterEM", "EditInsert", "End of medium (EM)", "", false},
    {"ActionEditInsertControlCharacterETX", "EditInsert", "End of text (ETX)", "", false},
    {"ActionEditInsertControlCharacterEOT", "EditInsert", "End of transmission (EOT)", "", false},
    {"ActionEditInsertControlCharacterETB", "EditInsert", "End of transmission block (ETB)", "", false},
    {"ActionEditInsertControlCharacterENQ", "EditInsert", "Enquiry (ENQ)", "", false},
    {"ActionEditInsertControlCharacterESC", "EditInsert", "Escape (ESC)", "", false},
    {"ActionEditInsertControlCharacterFS", "EditInsert", "File separator (FS)", "", false},
    {"ActionEditInsertControlCharacterFF", "EditInsert", "Form feed (FF)", "", false},
    {"ActionEditInsertControlCharacterGS", "EditInsert", "Group separator (GS)", "", false},
    {"ActionEditInsertControlCharacterLS", "EditInsert", "Line separator (LS)", "", false},
    {"ActionEditInsertControlCharacterNAK", "EditInsert", "Negative acknowledge (NAK)", "", false},
    {"ActionEditInsertControlCharacterNEL", "EditInsert", "Next line (NEL)", "", false},
    {"ActionEditInsertControlCharacterPS", "EditInsert", "Paragraph separator (PS)", "", false},
    {"ActionEditInsertControlCharacterRS", "EditInsert", "Record separator (RS)", "", false},
    {"ActionEditInsertControlCharacterSI", "EditInsert", "Shift in (SI)", "", false},
    {"ActionEditInsertControlCharacterSO", "EditInsert", "Shift out (SO)", "", false},
    {"ActionEditInsertControlCharacterSOH", "EditInsert", "Start of heading (SOH)", "", false},
    {"ActionEditInsertControlCharacterSTX", "EditInsert", "Start of text (STX)", "", false},
    {"ActionEditInsertControlCharacterSYN", "EditInsert", "Synchronous idle (SYN)", "", false},
    {"ActionEditInsertControlCharacterUS", "EditInsert", "Unit separator (US)", "", false},
    {"ActionEditInsertControlCharacterVT", "EditInsert", "Vertical tab (VT)", "", false},
    {"ActionEditInsertControlCharacterZWSP", "EditInsert", "Zero width space (ZWSP)", "", false},
    {"ActionEditIndentIncrease", "EditMove", "Increase indent", "Ctrl+Shift+I", false},
    {"ActionEditIndentDecrease", "EditMove", "Decrease indent", "Ctrl+Shift+U", false},
    {"ActionEditMoveSelectionDown", "EditMove", "Selection down", "Shift+Alt+Down", false},
    {"ActionEditMoveSelectionLeft", "EditMove", "Selection left", "Shift+Alt+Left", false},
    {"ActionEditMoveSelectionRight", "EditMove", "Selection right", "Shift+Alt+Right", false},
    {"ActionEditMoveSelectionUp", "EditMove", "Selection up", "Shift+Alt+Up", false},
    {"ActionEditMoveLineDown", "EditMove", "Line down", "Ctrl+Shift+Alt+Down", false},
    {"ActionEditMoveLineUp", "EditMove", "Line up", "Ctrl+Shift+Alt+Up", false},
    {"ActionEditMoveNextWord", "EditMove", "Next word", "Ctrl+Right", false},
    {"ActionEditMovePreviousWord", "EditMove", "Previous word", "Ctrl+Left", false},
    {"ActionEditSortAsc", "EditSort", "Ascending", "Ctrl+Shift+A", false},
    {"ActionEditSortDesc", "EditSort", "Descending", "Ctrl+Shift+D", false},
    {"ActionEditSortRandom", "EditSort", "Random", "", false},
    {"ActionEditConvertSplit", "EditConvert", "Split", "", false},
    {"ActionEditConvertJoin", "EditConvert", "Join", "", false},
    {"ActionEditConvertLineWrap", "EditConvert", "Line wrap", "", false},
    {"ActionEditConvertTabsToSpaces", "EditConvert", "Tabs to spaces", "", false},
    {"ActionEditConvertSpacesToTabs", "EditConvert", "Spaces to tabs", "", false},
    {"ActionEditConvertJSONToXML", "EditConvert", "JSON to XML", "", false},
    {"ActionEditFormatSQL", "EditFormat", "Format SQL", "", false},
    {"ActionEditFormatXMLFormat", "EditFormat", "Format", "Ctrl+Shift+X", false},
    {"ActionEditFormatXMLMinify", "EditFormat", "Minify", "", false},
    {"ActionEditFormatJSONMinify", "EditFormat", "Minify", "", false},
    {"ActionEditFormatJSONIndent2", "EditFormat", "Indent 2", "Ctrl+Shift+J", false},
    {"ActionEditFormatJSONIndent3", "EditFormat", "Indent 3", "", false},
    {"ActionEditFormatJSONIndent4", "EditFormat", "Indent 4", "", false},
    {"ActionEditValidateXML", "EditFormat", "Validate XML", "", false},
    {"ActionEditEncodeASCIIDecimal", "EditEncode", "ASCII decimal", "", false},
    {"ActionEditEncodeBase32", "EditEncode", "32", "", false},
    {"ActionEditEncodeBase64", "EditEncode", "64", "", false},
    {"ActionEditEncodeBase85", "EditEncode", "85", "", false},
    {"ActionEditEncodeBase91", "EditEncode", "91", "", false},
    {"ActionEditEncodeBase128", "EditEncode", "128", "", false},
    {"ActionEditEncodeBase256", "EditEncode", "256", "", false},
    {"ActionEditEncodeBase1024", "EditEncode", "1024", "", false},
    {"ActionEditEncodeBase4096", "EditEncode", "4096", "", false},
    {"ActionEditEncodeBase64WithLineBreaks", "EditEncode", "64 (with line breaks)", "", false},
    {"ActionEditEncodeBinary", "EditEncode", "Binary", "", false},
    {"ActionEditEncodeHex", "EditEncode", "Hex", "", false},
    {"ActionEditEncodeHexWithoutSpaces", "EditEncode", "Hex (without spaces)", "", false},
    {"ActionEditEncodeHTML", "EditEncode", "HTML", "", false},
    {"ActionEditEncodeOctal", "EditEncode", "Octal", "", false},
    {"ActionEditEncodeRotate5", "EditEncode", "5", "", false},
    {"ActionEditEncodeRotate13", "EditEncode", "13", "", false},
    {"ActionEditEncodeRotate18", "EditEncode", "18", "", false},
    {"ActionEditEncodeRotate47", "EditEncode", "47", "", false},
    {"ActionEditEncodeURL", "EditEncode", "URL", "", false},
    {"ActionEditDecodeASCIIDecimal", "EditDecode", "ASCII decimal", "", false},
    {"ActionEditDecodeBase32", "EditDecode", "32", "", false},
    {"ActionEditDecodeBase85", "EditDecode", "85", "", false},
    {"ActionEditDecodeBase91", "EditDecode", "91", "", false},
    {"ActionEditDecodeBase128", "EditDecode", "128", "", false},
    {"ActionEditDecodeBase256", "EditDecode", "256", "", false},
    {"ActionEditDecodeBase1024", "EditDecode", "1024", "", false},
    {"ActionEditDecodeBase4096", "EditDecode", "4096", "", false},
    {"ActionEditDecodeBase64", "EditDecode", "64", "", false},
    {"ActionEditDecodeBinary", "EditDecode", "Binary", "", false},
    {"ActionEditDecodeHex", "EditDecode", "Hex", "", false},
    {"ActionEditDecodeHexWithoutSpaces", "EditDecode", "Hex (without spaces)", "", false},
    {"ActionEditDecodeHTML", "EditDecode", "HTML", "", false},
    {"ActionEditDecodeOctal", "EditDecode", "Octal", "", false},
    {"ActionEditDecodeRotate5", "EditDecode", "5", "", false},
    {"ActionEditDecodeRotate13", "EditDecode", "13", "", false},
    {"ActionEditDecodeRotate18", "EditDecode", "18", "", false},
    {"ActionEditDecodeRotate47", "EditDecode", "47", "", false},
    {"ActionEditDecodeURL", "EditDecode", "URL", "", false},
    {"ActionEditEncryptAES", "EditEncrypt", "AES", "", false},
    {"ActionEditDecryptAES", "EditDecrypt", "AES", "", false},
    {"ActionEditToggleCase", "EditToggleCase", "Toggle case", "Ctrl+Shift+C", false},
    {"ActionEditToggleCaseKeywordsUpper", "EditToggleCase", "Upper", "", false},
    {"ActionEditToggleCaseKeywordsLower", "EditToggleCase", "Lower", "", false},
    {"ActionEditToggleCaseKeywordsTitle", "EditToggleCase", "Title", "", false},
    {"ActionEditTidyAnalyze", "EditTidy", "Analyze", "", false},
    {"ActionEditTidyRun", "EditTidy", "Run", "", false},
    {"ActionSearchSearchButton", "Search", "Search", "Ctrl+F", true},
    {"ActionSearchReplace", "Search", "Replace", "Ctrl+R", false},
    {"ActionSearchReplaceNext", "Search", "Replace next", "Ctrl+Shift+R", false},
    {"ActionSearchReplaceAll", "Search", "Replace all", "Ctrl+Alt+Enter", false},
    {"ActionSearchFindInFiles", "Search", "Find in files", "Ctrl+Shift+F", false},
    {"ActionSearchFindDuplicates", "Search", "Find duplicates", "", false},
    {"ActionSearchFindAll", "Search", "Find all", "Alt+Enter", false},
    {"ActionSearchFindNext", "Search", "Find next", "F3", false},
    {"ActionSearchFindPrevious", "Search", "Find previous", "Shift+F3", false},
    {"ActionSearchToggleBookmark", "Search", "Toggle bookmark", "Ctrl+F2", false},
    {"ActionSearchBookmarks", "Search", "Bookmarks", "", false},
    {"ActionSearchClearBookmarks", "Search", "Clear bookmarks", "", false},
    {"ActionSearchGoToLine", "Search", "Go to line", "Ctrl+G", false},
    {"ActionSearchSpellCheck", "Search", "Spell check", "F6", true},
    {"ActionSearchSpellCheckPreviousError", "Search", "Previous error", "Ctrl+Shift+F6", false},
    {"ActionSearchSpellCheckNextError", "Search", "Next error", "Ctrl+F6", false},
    {"ActionSearchClose", "Search", "", "", false},
    {"ActionSearchTextItems", "Search", "Search items", "", false},
    {"ActionSearchEngine", "Search", "Search engine", "", false},
    {"ActionSearchMatchCase", "Search", "Match case", "", false},
    {"ActionSearchWholeWords", "Search", "Whole words", "", false},
    {"ActionSearchInSelection", "Search", "In selection", "", false},
    {"ActionGoToNextBookmark", "GoToBookmarks", "Next", "F2", false},
    {"ActionGoToPreviousBookmark", "GoToBookmarks", "Previous", "Shift+F2", false},
    {"ActionBookmarkListShowFilters", "BoomarkList", "Show filters", "", false},
    {"ActionToolsMacroPlayback", "Macro", "Playback", "Ctrl+Shift+P", false},
    {"ActionToolsMacroPlaybackUntilEndOfFile", "Macro", "Playback until the end of file", "", false},
    {"ActionToolsMacroRecord", "Macro", "Record", "Ctrl+Shift+Alt+R", false},
    {"ActionToolsMacroPause", "Macro", "Pause", "", false},
    {"ActionToolsMacroStop", "Macro", "Stop", "", false},
    {"ActionToolsMacroOpen", "Macro", "Open...", "", false},
    {"ActionToolsMacroSaveAs", "Macro", "Save as...", "", false},
    {"ActionToolsMacroSelectReopenFile", "Macro", "", "", false},
    {"ActionToolsMacroReopenProperties", "Macro", "Properties...", "", false},
    {"ActionMenuFile", "Menu", "File", "Alt+F", false},
    {"ActionMenuEdit", "Menu", "Edit", "Alt+E", false},
    {"ActionMenuSearch", "Menu", "Search", "Alt+S", false},
    {"ActionMenuView", "Menu", "View", "Alt+V", false},
    {"ActionMenuTools", "Menu", "Tools", "Alt+T", false},
    {"ActionMenuHelp", "Menu", "Help", "Alt+H", false},
    {"ActionOutputRefresh", "Output", "Refresh", "", false},
    {"ActionOutputCloseActive", "Output", "Active", "", false},
    {"ActionOutputCloseAll", "Output", "All", "", false},
    {"ActionOutputCloseAllOtherPages", "Output", "All other pages", "", false},
    {"ActionOutputCloseSelected", "Output", "Selected", "", false},
    {"ActionOutputCopyAllToClipboard", "Output", "C&opy all to Clipboard", "", false},
    {"ActionOutputCopySelectedToClipboard", "Output", "Cop&y selected to Clipboard", "", false},
    {"ActionOutputOpenAll", "Output", "O&pen all", "", false},
    {"ActionOutputOpenSelected", "Output", "Op&en selected", "", false},
    {"ActionOutputSelectAll", "Output", "Select all", "", false},
    {"ActionOutputCollapseAll", "Output", "Collapse all", "", false},
    {"ActionHelpCheckForUpdates", "Help", "Check for updates", "", false},
    {"ActionHelpVisitHomepage", "Help", "Visit homepage", "", false},
    {"ActionHelpSendFeedback", "Help", "Send feedback", "", false},
    {"ActionHelpAboutScrivora", "Help", "About Scrivora", "", false},
    {"ActionHelpShortcuts", "Help", "Shortcuts", "Ctrl+F1", false},
    {"ActionOpenFileList", "", "Files", "Alt+F12", false},
    {"ActionOpenEncoding", "", "Encoding", "Alt+F9", false},
    {"ActionOpenHighlighter", "", "Highlighter", "Alt+F10", false},
    {"ActionOpenColorTheme", "", "Color theme", "Alt+F11", false},
    {"ActionEasterEgg", "", "Easter egg", "Ctrl+Shift+Alt+E", false},
    {"ActionImageViewZoomToFit", "", "", "", false},
    {"ActionImageViewZoomOut", "", "", "", false},
    {"ActionImageViewZoomIn", "", "", "", false},
    {"ActionImageViewRotateCounterClockwise", "", "", "", false},
    {"ActionImageViewRotateClockwise", "", "", "", false},
    {"ActionPDFFindNext", "", "Find next", "", false},
    {"ActionPDFFindPrevious", "", "Find previous", "", false},
    {"ActionPDFNextPage", "", "Next page", "", false},
    {"ActionPDFPreviousPage", "", "Previous page", "", false},
    {"ActionPDFRotatePageClockwise", "", "Rotate page clockwise", "", false},
    {"ActionPDFRotatePageCounterClockwise", "", "Rotate page counter clockwise", "", false},
    {"ActionPDFZoomIn", "", "Zoom in", "", false},
    {"ActionPDFZoomOut", "", "Zoom out", "", false},
    {"ActionPDFSearchClose", "", "", "", false},
};

// Saves AppParams, resets it to the "-noini" defaults and restores it on destruction. It writes
// and reads files in its temporary folder, and unlike the states home it registers no operations.
class TActionHome
{
public:
  TActionHome() : FSavedParams(AppParams)
  {
    AppParams = TAppParams();
    ReadAppParams({"-noini"});
  }
  // Runs before FHome is destroyed, since members go after the destructor body.
  ~TActionHome() { AppParams = FSavedParams; }
  // Writes AText to AName in FHome's folder and returns the full path. An existing file of that
  // name is truncated.
  QString File(const QString& AName, const QByteArray& AText) const
  {
    QFile LFile(FHome.Path() + "/" + AName);
    LFile.open(QIODevice::WriteOnly);
    LFile.write(AText);
    return LFile.fileName();
  }
  // The file's bytes, or an empty array when it cannot be opened.
  QByteArray Read(const QString& AFilename) const
  {
    QFile LFile(AFilename);
    return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
  }

private:
  TTempHome FHome;
  TAppParams FSavedParams;
};

// Turns a command argument into a string that can be compared. Integer is checked first, then
// text, then object, and anything else is "none". Text is spelled out in UTF-16 units as U+XXXX,
// so control characters stay readable: a single NEL character gives "text:U+0085", while a
// character outside the BMP would show as two surrogate units.
QString Describe(const TCommandArg& AArg)
{
  if (AArg.IsInteger())
    return "int:" + QString::number(AArg.Integer());
  if (AArg.IsText())
  {
    QString LCodes;
    for (QChar LChar : AArg.Text())
      LCodes += QString::asprintf("U+%04X", LChar.unicode());
    return "text:" + LCodes;
  }
  if (AArg.IsObject())
    return "object";
  return "none";
}

// Records what reaches a command's operation while it lives.
class TRecorder
{
public:
  // Swaps in an operation that appends Describe of each argument to Calls, and keeps the previous
  // operation. The destructor puts that operation back, so recorders for the same command have to
  // end in reverse order.
  explicit TRecorder(TEditorCommand ACommand) : FCommand(ACommand)
  {
    FOld =
        SetCommandOperation(ACommand, [this](TMainForm&, const TCommandArg& AData) { Calls.append(Describe(AData)); });
  }
  ~TRecorder() { SetCommandOperation(FCommand, FOld); }
  // One entry per call of the command, in call order.
  QStringList Calls;

private:
  TEditorCommand FCommand;
  TCommandOperation FOld;
};

// Qt's warnings while it lives.
class TWarnings
{
public:
  // Collects every Qt message of any type while alive. A QtMessageHandler is a plain function
  // pointer, so the capture-free lambda reaches the list through a static pointer. Two instances
  // alive at once would therefore share and break that pointer.
  TWarnings()
  {
    GMessages = &Messages;
    FOld = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& AText)
                                  { GMessages->append(AText); });
  }
  ~TWarnings()
  {
    // The previous handler goes back before the pointer is nulled, so no message can reach the
    // lambda once the pointer is null.
    qInstallMessageHandler(FOld);
    GMessages = nullptr;
  }
  QStringList Messages;

private:
  static inline QStringList* GMessages = nullptr;
  QtMessageHandler FOld;
};

// Shows the form and waits until it is the active window. Key clicks only reach window shortcuts
// when the window is active.
void ShowActive(TMainForm& AForm)
{
  AForm.show();
  AForm.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&AForm));
}

} // namespace

// Checks that the form's action list holds exactly CPartRows as written: names, parent, category,
// caption, key, checkability and tag. The state JSON must report the same values.
TEST(ActionTable, TheRegistryHoldsTheTableAsWritten)
{
  TActionHome LHome;
  TMainForm LForm({"-noini"});
  const TActionList& LList = LForm.ActionList;
  QList<const TPartRow*> LMissing;
  int32_t LTableActions = 0;
  // Only actions that came from the table have a definition. Actions created elsewhere are
  // skipped, so the count equals the table's size only if the table has no extra or missing rows.
  for (int32_t LIndex = 0; LIndex < LList.Count(); ++LIndex)
    LTableActions += LList.Definition(LIndex) ? 1 : 0;
  EXPECT_EQ(LTableActions, int32_t(std::size(CPartRows)));
  for (const TPartRow& LRow : CPartRows)
  {
    SCOPED_TRACE(LRow.Name);
    // -1 when the name is missing, which stops this test at the ASSERT.
    const int32_t LIndex = LList.IndexOf(LRow.Name);
    ASSERT_GE(LIndex, 0);
    const QAction* LAction = LList.Action(LIndex);
    ASSERT_NE(LList.Definition(LIndex), nullptr);
    EXPECT_EQ(LAction->objectName(), LRow.Name);
    // Parented to the form, so Qt deletes the actions with it.
    EXPECT_EQ(LAction->parent(), &LForm);
    EXPECT_EQ(LList.Category(LIndex), LRow.Category);
    EXPECT_EQ(LAction->text(), QString::fromUtf8(LRow.Caption));
    // The expected key goes through the same parsing as the table's text, so "Ctrl+Enter" is
    // compared as whatever ShortCutToKeySequence makes of it.
    EXPECT_EQ(LAction->shortcut(), ShortCutToKeySequence(ReadShortCutText(LRow.ShortCut)));
    // An action has a key exactly when its row's key text is non-empty.
    EXPECT_EQ(LAction->shortcut().isEmpty(), !*LRow.ShortCut);
    // The search toggles show a mark their handlers set; Qt shows marks
    // only on checkable actions.
    const bool LMarked =
        QSet<QString>{"ActionSearchMatchCase", "ActionSearchWholeWords", "ActionSearchInSelection"}.contains(LRow.Name);
    EXPECT_EQ(LAction->isCheckable(), LRow.AutoCheck || LMarked);
    // Only these three rows carry tag 999, and every other row has 0.
    const bool LHolder =
        QSet<QString>{"ActionEditCopy", "ActionEditToggleCase", "ActionSearchReplace"}.contains(LRow.Name);
    EXPECT_EQ(ActionTag(LAction), LHolder ? 999 : 0);
  }
  // The state hook names each action with its category, caption and key.
  const QJsonObject LActions = QJsonDocument::fromJson(LForm.TestStateJson()).object().value("actions").toObject();
  const QJsonObject LRow = LActions.value("ActionEditInsertLine").toObject();
  EXPECT_EQ(LRow.value("category").toString(), "EditInsert");
  EXPECT_EQ(LRow.value("caption").toString(), "Line");
  // The table's "Ctrl+Enter" is reported as "Ctrl+Return", the Enter key of the main block.
  EXPECT_EQ(LRow.value("shortcut").toString(), "Ctrl+Return");
  EXPECT_TRUE(LRow.contains("enabled") && LRow.contains("checked") && LRow.contains("visible"));
  // The category is reported exactly as the table spells it.
  EXPECT_EQ(LActions.value("ActionBookmarkListShowFilters").toObject().value("category").toString(), "BoomarkList");
  // A row without a key is reported with an empty shortcut string.
  EXPECT_EQ(LActions.value("ActionToolsMacroStop").toObject().value("shortcut").toString(), "");
}

// Triggering each listed action must call its command exactly once, with the argument given in the
// row.
TEST(ActionTable, RowsHandTheirArgumentToTheCommand)
{
  TActionHome LHome;
  TMainForm LForm({"-noini"});
  LForm.show();
  TVelloc* LEditor = LForm.ActiveEditor()->GetActiveEditor();
  ASSERT_NE(LEditor, nullptr);
  // Both lines are selected so that actions which need a selection are enabled before they are
  // triggered.
  LEditor->SetText("one\ntwo");
  LEditor->SelectAll();
  struct TRow
  {
    const char* Action;
    TEditorCommand Command;
    QString Reached;
  };
  // Each row pairs an action with its command and the Describe string that must arrive.
  // DecodeBase64 hands eBase64WithLineBreaks, not eBase64, and plain ToggleCase hands -1.
  const TRow LRows[] = {
      {"ActionEditDecodeBase64", ecDecode, "int:" + QString::number(int(TVellocCoding::eBase64WithLineBreaks))},
      {"ActionEditEncodeBase64", ecEncode, "int:" + QString::number(int(TVellocCoding::eBase64))},
      {"ActionEditEncodeBase64WithLineBreaks", ecEncode,
       "int:" + QString::number(int(TVellocCoding::eBase64WithLineBreaks))},
      {"ActionEditDecodeURL", ecDecode, "int:" + QString::number(int(TVellocCoding::eURL))},
      {"ActionEditFormatJSONMinify", ecFormatFile, "int:0"},
      {"ActionEditFormatJSONIndent4", ecFormatFile, "int:3"},
      {"ActionEditFormatXMLMinify", ecFormatFile, "int:6"},
      {"ActionEditInsertControlCharacterNEL", ecInsertControlCharacter, "text:U+0085"},
      {"ActionEditInsertControlCharacterLS", ecInsertControlCharacter, "text:U+2028"},
      {"ActionEditInsertControlCharacterPS", ecInsertControlCharacter, "text:U+2029"},
      {"ActionEditInsertControlCharacterZWSP", ecInsertControlCharacter, "text:U+200B"},
      {"ActionEditInsertControlCharacterESC", ecInsertControlCharacter, "text:U+001B"},
      {"ActionEditToggleCase", ecToggleCase, "int:-1"},
      {"ActionEditToggleCaseKeywordsUpper", ecToggleCase, "int:6"},
      {"ActionEditToggleCaseKeywordsLower", ecToggleCase, "int:7"},
      {"ActionEditToggleCaseKeywordsTitle", ecToggleCase, "int:8"},
      {"ActionEditMoveSelectionLeft", ecMoveSelection, "int:" + QString::number(int(TVellocMoveDirection::mdLeft))},
      {"ActionHelpCheckForUpdates", ecCheckForUpdates, "int:1"},
      {"ActionOutputSelectAll", ecOutputSelection, "int:2"},
      {"ActionEditSelectAll", ecSelectAll, "none"},
  };
  for (const TRow& LRow : LRows)
  {
    SCOPED_TRACE(LRow.Action);
    // Lives for one row. Its destructor restores the command's operation before the next row
    // records.
    TRecorder LRecorder(LRow.Command);
    QAction* LAction = LForm.FindAction(LRow.Action);
    ASSERT_NE(LAction, nullptr);
    // Moving a selection needs a column selection.
    LEditor->Selection()->SetActiveMode(LRow.Command == ecMoveSelection ? TVellocSelectionMode::smColumn
                                                                        : TVellocSelectionMode::smNormal);
    LForm.RefreshActionStates();
    // QAction::trigger does nothing on a disabled action, so without this check an empty Calls
    // could hide a rule problem.
    ASSERT_TRUE(LAction->isEnabled());
    // Cleared so that only what this one trigger hands is compared.
    LRecorder.Calls.clear();
    LAction->trigger();
    EXPECT_EQ(LRecorder.Calls, QStringList{LRow.Reached});
  }
  // A reopen item hands itself: the dispatcher takes its file name.
  TRecorder LReopen(ecMacroReopenFile);
  LForm.RefreshActionStates();
  // The item's text carries a number in front, and its data holds the bare path. The expectation
  // spells out "/tmp/m.mcr", so the command receives the data and not the text.
  QAction LItem("1 /tmp/m.mcr");
  LItem.setData("/tmp/m.mcr");
  // True when the form finds the action and runs it with the item as sender.
  ASSERT_TRUE(LForm.ExecuteAction("ActionToolsMacroSelectReopenFile", &LItem));
  EXPECT_EQ(LReopen.Calls, QStringList{"text:U+002FU+0074U+006DU+0070U+002FU+006DU+002EU+006DU+0063U+0072"});
}

// Every key is a single non-empty chord owned by exactly one action, and every non-empty key text
// in the table parses. Translating with an unknown language must leave keys unchanged.
TEST(ActionTable, NoTwoActionsShareAShortcutAndEachParses)
{
  TActionHome LHome;
  TMainForm LForm({"-noini"});
  // Maps each key sequence to the first action found with it. value() returns an empty string for
  // a sequence not yet seen.
  QHash<QKeySequence, QString> LOwners;
  for (int32_t LIndex = 0; LIndex < LForm.ActionList.Count(); ++LIndex)
  {
    const QAction* LAction = LForm.ActionList.Action(LIndex);
    // All of an action's sequences are checked, not only the primary one.
    for (const QKeySequence& LSequence : LAction->shortcuts())
    {
      EXPECT_FALSE(LSequence.isEmpty()) << LAction->objectName().toStdString();
      // One chord per sequence: no action is bound to a multi-key sequence.
      EXPECT_EQ(LSequence.count(), 1) << LAction->objectName().toStdString();
      const QString LOwner = LOwners.value(LSequence);
      EXPECT_TRUE(LOwner.isEmpty()) << LSequence.toString().toStdString() << " on " << LOwner.toStdString() << " and "
                                    << LAction->objectName().toStdString();
      LOwners.insert(LSequence, LAction->objectName());
    }
  }
  for (const TPartRow& LRow : CPartRows)
  {
    if (*LRow.ShortCut)
    {
      // ReadShortCutText returns 0 for text it cannot parse.
      EXPECT_NE(ReadShortCutText(LRow.ShortCut), 0) << LRow.ShortCut;
    }
  }
  EXPECT_EQ(LOwners.value(QKeySequence("Ctrl+Shift+S")), "ActionFileSaveAll");
  // The Enter of the main block, not the keypad's.
  EXPECT_EQ(LOwners.value(QKeySequence("Ctrl+Return")), "ActionEditInsertLine");
  EXPECT_EQ(LOwners.value(QKeySequence("Ctrl+Alt+Return")), "ActionSearchReplaceAll");
  // Translation keeps every key as it was.
  TranslateActions(&LForm, ".lng", "NoSuchLanguage", true);
  EXPECT_EQ(LForm.FindAction("ActionEditDeleteCharForward")->shortcut(), QKeySequence("Shift+Backspace"));
}

// With a modified document, pressing Ctrl+Shift+S in the editor must trigger Save all exactly once
// and save the file. Macro stop must not fire, and Qt must log no ambiguity message.
TEST(ActionTable, CtrlShiftSSavesAllOnceAndNeverStopsTheMacro)
{
  TActionHome LHome;
  const QString LFile = LHome.File("a.txt", "old\n");
  TMainForm LForm({"-noini"});
  LForm.ActiveEditor()->Open(LFile, true);
  ShowActive(LForm);
  TVelloc* LEditor = LForm.ActiveEditor()->GetActiveEditor();
  ASSERT_NE(LEditor, nullptr);
  // Modified and listed as modified, so Save all is enabled at the refresh.
  LEditor->SetText("new");
  LForm.ActiveEditor()->SetEditorModified(LEditor, true);
  LForm.ActiveEditor()->UpdateModifiedEditors();
  // Catches any run of the macro stop command, whatever path would reach it.
  TRecorder LStop(ecMacroStop);
  LForm.RefreshActionStates();
  QAction* LSaveAll = LForm.FindAction("ActionFileSaveAll");
  QAction* LMacroStop = LForm.FindAction("ActionToolsMacroStop");
  ASSERT_TRUE(LSaveAll->isEnabled());
  // Stop could act: only its key keeps it out.
  LMacroStop->setEnabled(true);
  QSignalSpy LSaveAllSpy(LSaveAll, &QAction::triggered);
  QSignalSpy LStopSpy(LMacroStop, &QAction::triggered);
  // Qt logs an "Ambiguous" shortcut message when two enabled actions claim the same key.
  // "mbiguous" matches it with either case of the first letter.
  TWarnings LWarnings;
  LEditor->setFocus();
  QTest::keyClick(LEditor, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(LSaveAllSpy.count(), 1);
  EXPECT_EQ(LStopSpy.count(), 0);
  EXPECT_TRUE(LStop.Calls.isEmpty());
  // startsWith, because the saved file may end with a line break after "new".
  EXPECT_TRUE(LHome.Read(LFile).startsWith("new")) << LHome.Read(LFile).constData();
  for (const QString& LMessage : LWarnings.Messages)
    EXPECT_FALSE(LMessage.contains("mbiguous")) << LMessage.toStdString();
}

// The window's actions take these keys before the editor's keymap can act on them. Once the
// window's action has no operation, the key belongs to the editor again.
TEST(ActionTable, TheWindowsKeysComeBeforeTheEditorsKeymap)
{
  TActionHome LHome;
  TMainForm LForm({"-noini"});
  ShowActive(LForm);
  TVelloc* LEditor = LForm.ActiveEditor()->GetActiveEditor();
  ASSERT_NE(LEditor, nullptr);
  LEditor->SetText("one\ntwo\nthree");
  LEditor->setFocus();
  struct TRow
  {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    TEditorCommand Command;
  };
  // Keys the editor's keymap acts on by itself.
  const TRow LRows[] = {
      {Qt::Key_Y, Qt::ControlModifier, ecDeleteLine},
      {Qt::Key_Backspace, Qt::ControlModifier, ecDeleteWordBackward},
      {Qt::Key_Right, Qt::ControlModifier, ecMoveNextWord},
      {Qt::Key_A, Qt::ControlModifier, ecSelectAll},
  };
  for (const TRow& LRow : LRows)
  {
    SCOPED_TRACE(EditorCommandName(LRow.Command).toStdString());
    // With the recorder as the command's operation, the key reaches only the recorder. The text
    // stays as it was and no selection appears, even for Ctrl+A.
    TRecorder LRecorder(LRow.Command);
    LForm.RefreshActionStates();
    const QString LBefore = LEditor->Text();
    QTest::keyClick(LEditor, LRow.Key, LRow.Modifiers);
    // These rows hand no argument.
    EXPECT_EQ(LRecorder.Calls, QStringList{"none"});
    EXPECT_EQ(LEditor->Text(), LBefore);
    EXPECT_FALSE(LEditor->SelectionAvailable());
  }
  // The tab manager's own operation deletes the caret's line, once.
  LForm.RefreshActionStates();
  ASSERT_TRUE(LForm.FindAction("ActionEditDeleteLine")->isEnabled());
  QTest::keyClick(LEditor, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(LEditor->Lines()->Count(), 2);
  // Without its operation the action is disabled and the key is the
  // editor's again.
  LEditor->SetText("one\ntwo\nthree");
  const TCommandOperation LOperation = SetCommandOperation(ecDeleteLine, {});
  const auto LRestore = qScopeGuard([&LOperation] { SetCommandOperation(ecDeleteLine, LOperation); });
  LForm.RefreshActionStates();
  ASSERT_FALSE(LForm.FindAction("ActionEditDeleteLine")->isEnabled());
  // The action is disabled, so the editor's keymap handles Ctrl+Y and the text changes.
  QTest::keyClick(LEditor, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_NE(LEditor->Text(), "one\ntwo\nthree");
}

// A fixture language file translates captions and status tips. It keeps Save all's key and gives
// Insert line a new one.
TEST(ActionTable, TheLanguageFileTranslatesCaptionsHintsAndKeys)
{
  TActionHome LHome;
  TMainForm LForm({"-noini"});
  // The guard resets the path to empty so later tests see no fixture languages.
  SetLanguagesPath(FixturePath("language/main"));
  const auto LRestore = qScopeGuard([] { SetLanguagesPath(QString()); });
  TranslateComponent(&LForm, "Deutsch", ".lng");
  TranslateActions(&LForm, ".lng", "Deutsch", true);
  EXPECT_EQ(LForm.FindAction("ActionFileSaveAll")->text(), "Alle speichern");
  // The caption is translated while the key stays the same.
  EXPECT_EQ(LForm.FindAction("ActionFileSaveAll")->shortcut(), QKeySequence("Ctrl+Shift+S"));
  EXPECT_EQ(LForm.FindAction("ActionEditDeleteLine")->statusTip(), QString::fromUtf8("Zeile löschen"));
  // The file's key replaces the table's Ctrl+Enter for this action.
  EXPECT_EQ(LForm.FindAction("ActionEditInsertLine")->shortcut(), QKeySequence("Ctrl+Shift+L"));
  // What the file does not name keeps its English caption.
  EXPECT_EQ(LForm.FindAction("ActionFileSave")->text(), "Save");
}
