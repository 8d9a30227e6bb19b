/*
 * Builds the main window's actions and runs them when they are triggered. CreateActions makes one
 * action per row of the constant table, then the view toggles, then the checked actions that the
 * settings set. It registers each one in the TActionList, which maps object names to fixed indices
 * and bumps a version counter on every change, and it connects each trigger to a runner. Table
 * rows run through ExecuteAction by index, which builds the command argument from the row and acts
 * by the row's routine; view toggles run their command directly. ActionCanExecute answers, per
 * index, whether an action can act, judging by its row, its handler or its command, so SetHandler
 * and SetCommand calls must come after CreateActions has added their names.
 */
#include "Scrivora.Main.Actions.h"

#include "Action.h"
#include "ErrorBoundary.h"
#include "MyControl.PageControl.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Output.h"
#include "Scrivora.Translate.h"
#include "Velloc.Types.h"

#include <QApplication>
#include <QCursor>
#include <QScopeGuard>
#include <QSplitter>

namespace
{

using enum TEditorCommand;
using enum TActionRoutine;
using enum TActionArgument;

// Ctrl+Shift+S is "Save all" only: two enabled actions on one shortcut
// would make Qt run neither, so "Stop" has no default key.
constexpr TActionDefinition CActionTable[] = {
    {"ActionFileNew", "File", "New", "Ctrl+N", ecFileNew, arFileNew, aaNone, 0, false, 0},
    {"ActionFileOpen", "File", "Open", "Ctrl+O", ecFileOpen, arFileOpen, aaNone, 0, false, 0},
    {"ActionFileReload", "File", "Reload", "", ecFileReload, arCommand, aaNone, 0, false, 0},
    {"ActionFileOpenInBrowser", "File", "Browser", "Alt+B", ecFileOpenInBrowser, arCommand, aaNone, 0, false, 0},
    {"ActionFileSave", "File", "Save", "Ctrl+S", ecFileSave, arCommand, aaNone, 0, false, 0},
    {"ActionFileSaveAs", "File", "Save as", "Ctrl+Alt+S", ecFileSaveAs, arCommand, aaNone, 0, false, 0},
    {"ActionFileSaveAll", "File", "Save all", "Ctrl+Shift+S", ecFileSaveAll, arCommand, aaNone, 0, false, 0},
    {"ActionFileCloseActive", "File", "Active", "Ctrl+F4", ecFileClose, arCommand, aaNone, 0, false, 0},
    {"ActionFileCloseAll", "File", "All", "", ecFileCloseAll, arCommand, aaNone, 0, false, 0},
    {"ActionFileCloseAllOther", "File", "All other", "Ctrl+Shift+F4", ecFileCloseAllOther, arCommand, aaNone, 0, false,
     0},
    {"ActionFileCloseSelected", "File", "Selected", "", ecFileCloseSelected, arCommand, aaNone, 0, false, 0},
    {"ActionFileCloseModified", "File", "Modified", "", ecFileCloseModified, arCommand, aaNone, 0, false, 0},
    {"ActionFileCloseUnmodified", "File", "Unmodified", "", ecFileCloseUnmodified, arCommand, aaNone, 0, false, 0},
    {"ActionFilePrint", "File", "Print", "Ctrl+P", ecPrint, arCommand, aaNone, 0, false, 0},
    {"ActionFilePrintPreview", "File", "Print preview", "", ecPrintPreview, arCommand, aaNone, 0, false, 0},
    {"ActionFileExit", "File", "Exit", "Alt+F4", ecExit, arCommand, aaNone, 0, false, 0},
    {"ActionFileInfo", "File", "Info", "", ecFileInfo, arCommand, aaNone, 0, false, 0},
    {"ActionFileReopenProperties", "File", "Properties...", "", ecReopenProperties, arCommand, aaNone, 0, false, 0},
    {"ActionFileProperties", "File", "Properties...", "", ecFileProperties, arCommand, aaNone, 0, false, 0},
    {"ActionFileContextMenu", "File", "Context menu", "", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionFileSelectFromDirectory", "File", "Select from directory", "", ecSelectActiveFileFromDirectory, arCommand,
     aaNone, 0, false, 0},
    {"ActionFileHTMLExport", "File", "HTML Export", "", ecHTMLExport, arCommand, aaNone, 0, false, 0},
    {"ActionFileCanClose", "File", "Can close", "", ecFileToggleCanClose, arCommand, aaNone, 0, true, 0},
    {"ActionFileReadOnly", "File", "Read only", "", ecFileToggleReadOnly, arCommand, aaNone, 0, true, 0},
    {"ActionFileReloadAutomatically", "File", "Reload automatically", "", ecToggleReloadAutomatically, arCommand,
     aaNone, 0, true, 0},
    {"ActionFileMoveCaretAtTheEndAfterReload", "File", "Move caret at the end after reload", "",
     ecToggleMoveCaretAtTheEndAfterReload, arCommand, aaNone, 0, true, 0},
    {"ActionFileTrimTrailingSpaces", "File", "Trim trailing spaces", "", ecToggleTrimTrailingSpaces, arCommand, aaNone,
     0, true, 0},
    {"ActionFileSimpleEditorMode", "File", "Simple editor mode", "", ecToggleSimpleMode, arCommand, aaNone, 0, true, 0},
    {"ActionFileAddToFavourites", "File", "Add to favourites", "Ctrl+D", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionFileRemoveFromFavourites", "File", "Remove from favourites", "", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionFileFavouritesProperties", "File", "Properties...", "", ecFavouriteProperties, arCommand, aaNone, 0, false,
     0},
    {"ActionFileUpload", "File", "Upload", "", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionFileRenameTab", "File", "Rename tab", "F4", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionMarkdownSaveAs", "File", "Save as...", "", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionFileSortFilesByNone", "File", "None", "", ecAbout, arHandler, aaNone, 0, true, 0},
    {"ActionFileSortFilesByDateTime", "File", "Date time", "", ecAbout, arHandler, aaNone, 0, true, 0},
    {"ActionFileSortFilesByName", "File", "Name", "", ecAbout, arHandler, aaNone, 0, true, 0},
    {"ActionFileSortFilesByPath", "File", "Path", "", ecAbout, arHandler, aaNone, 0, true, 0},
    {"ActionFileRunCommandFile", "File", "Run command file", "", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionDirectoryFindInFiles", "Directory", "&Find in Files...", "", ecDirectoryFindInFiles, arCommand, aaNone, 0,
     false, 0},
    {"ActionDirectoryRefresh", "Directory", "&Refresh", "F5", ecDirectoryRefresh, arCommand, aaNone, 0, false, 0},
    {"ActionDirectoryRename", "Directory", "Re&name", "", ecDirectoryRename, arCommand, aaNone, 0, false, 0},
    {"ActionDirectoryDelete", "Directory", "&Delete", "", ecDirectoryDeleteSelected, arCommand, aaNone, 0, false, 0},
    {"ActionDirectoryProperties", "Directory", "&Properties", "", ecDirectoryFileProperties, arCommand, aaNone, 0,
     false, 0},
    {"ActionDirectoryContextMenu", "Directory", "Context Menu", "", ecDirectoryShowContextMenu, arCommand, aaNone, 0,
     false, 0},
    {"ActionDirectoryOpenAllFiles", "Directory", "Open all files", "", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionDirectoryNewFolder", "Directory", "New folder", "", ecDirectoryNewFolder, arCommand, aaNone, 0, false, 0},
    {"ActionDirectorySFTPDownload", "Directory", "Download", "", ecSFTPDownloadFile, arCommand, aaNone, 0, false, 0},
    {"ActionDirectorySFTPUpload", "Directory", "Upload", "", ecSFTPUploadFile, arCommand, aaNone, 0, false, 0},
    {"ActionDirectoryOpenFileExplorer", "Directory", "File explorer", "", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionEditUndo", "Edit", "Undo", "Ctrl+Z", ecUndo, arCommand, aaNone, 0, false, 0},
    {"ActionEditRedo", "Edit", "Redo", "Ctrl+Shift+Z", ecRedo, arCommand, aaNone, 0, false, 0},
    {"ActionEditCut", "Edit", "Cut", "Ctrl+X", ecCut, arCommand, aaNone, 0, false, 0},
    {"ActionEditCopy", "Edit", "Copy", "Ctrl+C", ecCopy, arCommand, aaNone, 0, false, 999},
    {"ActionEditCopyWithLineNumbers", "Edit", "Copy with line numbers", "Ctrl+Alt+C", ecCopyWithLineNumbers, arCommand,
     aaNone, 0, false, 0},
    {"ActionEditPaste", "Edit", "Paste", "Ctrl+V", ecPaste, arCommand, aaNone, 0, false, 0},
    {"ActionEditSelectAll", "Edit", "Select all", "Ctrl+A", ecSelectAll, arCommand, aaNone, 0, false, 0},
    {"ActionEditDeleteDuplicateLines", "EditDelete", "Duplicate lines", "", ecDeleteDuplicateLines, arCommand, aaNone,
     0, false, 0},
    {"ActionEditDeleteLine", "EditDelete", "Line", "Ctrl+Y", ecDeleteLine, arCommand, aaNone, 0, false, 0},
    {"ActionEditDeleteBeginningOfLine", "EditDelete", "Beginning of line", "Ctrl+Shift+T", ecDeleteBeginningOfLine,
     arCommand, aaNone, 0, false, 0},
    {"ActionEditDeleteEndOfLine", "EditDelete", "End of line", "Ctrl+Shift+Y", ecDeleteEndOfLine, arCommand, aaNone, 0,
     false, 0},
    {"ActionEditDeleteCharForward", "EditDelete", "Char forward", "Shift+Backspace", ecDeleteCharForward, arCommand,
     aaNone, 0, false, 0},
    {"ActionEditDeleteWord", "EditDelete", "Word", "Ctrl+W", ecDeleteWord, arCommand, aaNone, 0, false, 0},
    {"ActionEditDeleteWordBackward", "EditDelete", "Word backward", "Ctrl+Backspace", ecDeleteWordBackward, arCommand,
     aaNone, 0, false, 0},
    {"ActionEditDeleteWordForward", "EditDelete", "Word forward", "Ctrl+Del", ecDeleteWordForward, arCommand, aaNone, 0,
     false, 0},
    {"ActionEditDeleteWhitespace", "EditDelete", "Whitespace", "", ecDeleteWhitespace, arCommand, aaNone, 0, false, 0},
    {"ActionEditDeleteComments", "EditDelete", "Comments", "", ecDeleteComments, arCommand, aaNone, 0, false, 0},
    {"ActionEditDeleteEmptyLines", "EditDelete", "Empty lines", "", ecDeleteEmptyLines, arCommand, aaNone, 0, false, 0},
    {"ActionEditDeleteWhitespaceBackward", "EditDelete", "Whitespace backward", "Ctrl+Shift+Backspace",
     ecDeleteWhitespaceBackward, arCommand, aaNone, 0, false, 0},
    {"ActionEditDeleteWhitespaceForward", "EditDelete", "Whitespace forward", "Ctrl+Shift+Del",
     ecDeleteWhitespaceForward, arCommand, aaNone, 0, false, 0},
    {"ActionEditInsertHexColor", "EditInsert", "Hex color", "Shift+Alt+C", ecInsertHexColor, arCommand, aaNone, 0,
     false, 0},
    {"ActionEditInsertLine", "EditInsert", "Line", "Ctrl+Enter", ecInsertLine, arCommand, aaNone, 0, false, 0},
    {"ActionEditInsertTag", "EditInsert", "HTML/XML tags", "Ctrl+T", ecInsertTag, arCommand, aaNone, 0, false, 0},
    {"ActionEditInsertDateTime", "EditInsert", "Date and time", "Shift+Alt+D", ecInsertDateTime, arCommand, aaNone, 0,
     false, 0},
    {"ActionEditInsertBlockComment", "EditInsert", "Block comment", "", ecToggleBlockComment, arCommand, aaNone, 0,
     false, 0},
    {"ActionEditInsertLineComment", "EditInsert", "Line comment", "", ecToggleLineComment, arCommand, aaNone, 0, false,
     0},
    {"ActionEditInsertGUID", "EditInsert", "GUID", "Ctrl+Shift+G", ecInsertGUID, arCommand, aaNone, 0, false, 0},
    {"ActionEditInsertNull", "EditInsert", "Null", "Ctrl+Shift+N", ecInsertNull, arCommand, aaNone, 0, false, 0},
    {"ActionEditInsertText", "EditInsert", "Text", "Ctrl+I", ecInsertText, arCommand, aaNone, 0, false, 0},
    {"ActionEditInsertControlCharacterACK", "EditInsert", "Acknowledge (ACK)", "", ecInsertControlCharacter, arCommand,
     aaCharacter, 0x0006, false, 0},
    {"ActionEditInsertControlCharacterBS", "EditInsert", "Backspace (BS)", "", ecInsertControlCharacter, arCommand,
     aaCharacter, 0x0008, false, 0},
    {"ActionEditInsertControlCharacterBEL", "EditInsert", "Bell (BEL)", "", ecInsertControlCharacter, arCommand,
     aaCharacter, 0x0007, false, 0},
    {"ActionEditInsertControlCharacterCAN", "EditInsert", "Cancel (CAN)", "", ecInsertControlCharacter, arCommand,
     aaCharacter, 0x0018, false, 0},
    {"ActionEditInsertControlCharacterDLE", "EditInsert", "Data link escape (DLE)", "", ecInsertControlCharacter,
     arCommand, aaCharacter, 0x0010, false, 0},
    {"ActionEditInsertControlCharacterDC1", "EditInsert", "Device control 1 (DC1)", "", ecInsertControlCharacter,
     arCommand, aaCharacter, 0x0011, false, 0},
    {"ActionEditInsertControlCharacterDC2", "EditInsert", "Device control 2 (DC2)", "", ecInsertControlCharacter,
     arCommand, aaCharacter, 0x0012, false, 0},
    {"ActionEditInsertControlCharacterDC3", "EditInsert", "Device control 3 (DC3)", "", ecInsertControlCharacter,
     arCommand, aaCharacter, 0x0013, false, 0},
    {"ActionEditInsertControlCharacterDC4", "EditInsert", "Device control 4 (DC4)", "", ecInsertControlCharacter,
     arCommand, aaCharacter, 0x0014, false, 0},
    {"ActionEditInsertControlCharacterEM", "EditInsert", "End of medium (EM)", "", ecInsertControlCharacter, arCommand,
     aaCharacter, 0x0019, false, 0},
    {"ActionEditInsertControlCharacterETX", "EditInsert", "End of text (ETX)", "", ecInsertControlCharacter, arCommand,
     aaCharacter, 0x0003, false, 0},
    {"ActionEditInsertControlCharacterEOT", "EditInsert", "End of transmission (EOT)", "", ecInsertControlCharacter,
     arCommand, aaCharacter, 0x0004, false, 0},
    {"ActionEditInsertControlCharacterETB", "EditInsert", "End of transmission block (ETB)", "",
     ecInsertControlCharacter, arCommand, aaCharacter, 0x0017, false, 0},
    {"ActionEditInsertControlCharacterENQ", "EditInsert", "Enquiry (ENQ)", "", ecInsertControlCharacter, arCommand,
     aaCharacter, 0x0005, false, 0},
    {"ActionEditInsertControlCharacterESC", "EditInsert", "Escape (ESC)", "", ecInsertControlCharacter, arCommand,
     aaCharacter, 0x001B, false, 0},
    {"ActionEditInsertControlCharacterFS", "EditInsert", "File separator (FS)", "", ecInsertControlCharacter, arCommand,
     aaCharacter, 0x001C, false, 0},
    {"ActionEditInsertControlCharacterFF", "EditInsert", "Form feed (FF)", "", ecInsertControlCharacter, arCommand,
     aaCharacter, 0x000C, false, 0},
    {"ActionEditInsertControlCharacterGS", "EditInsert", "Group separator (GS)", "", ecInsertControlCharacter,
     arCommand, aaCharacter, 0x001D, false, 0},
    {"ActionEditInsertControlCharacterLS", "EditInsert", "Line separator (LS)", "", ecInsertControlCharacter, arCommand,
     aaCharacter, 0x2028, false, 0},
    {"ActionEditInsertControlCharacterNAK", "EditInsert", "Negative acknowledge (NAK)", "", ecInsertControlCharacter,
     arCommand, aaCharacter, 0x0015, false, 0},
    {"ActionEditInsertControlCharacterNEL", "EditInsert", "Next line (NEL)", "", ecInsertControlCharacter, arCommand,
     aaCharacter, 0x0085, false, 0},
    {"ActionEditInsertControlCharacterPS", "EditInsert", "Paragraph separator (PS)", "", ecInsertControlCharacter,
     arCommand, aaCharacter, 0x2029, false, 0},
    {"ActionEditInsertControlCharacterRS", "EditInsert", "Record separator (RS)", "", ecInsertControlCharacter,
     arCommand, aaCharacter, 0x001E, false, 0},
    {"ActionEditInsertControlCharacterSI", "EditInsert", "Shift in (SI)", "", ecInsertControlCharacter, arCommand,
     aaCharacter, 0x000F, false, 0},
    {"ActionEditInsertControlCharacterSO", "EditInsert", "Shift out (SO)", "", ecInsertControlCharacter, arCommand,
     aaCharacter, 0x000E, false, 0},
    {"ActionEditInsertControlCharacterSOH", "EditInsert", "Start of heading (SOH)", "", ecInsertControlCharacter,
     arCommand, aaCharacter, 0x0001, false, 0},
    {"ActionEditInsertControlCharacterSTX", "EditInsert", "Start of text (STX)", "", ecInsertControlCharacter,
     arCommand, aaCharacter, 0x0002, false, 0},
    {"ActionEditInsertControlCharacterSYN", "EditInsert", "Synchronous idle (SYN)", "", ecInsertControlCharacter,
     arCommand, aaCharacter, 0x0016, false, 0},
    {"ActionEditInsertControlCharacterUS", "EditInsert", "Unit separator (US)", "", ecInsertControlCharacter, arCommand,
     aaCharacter, 0x001F, false, 0},
    {"ActionEditInsertControlCharacterVT", "EditInsert", "Vertical tab (VT)", "", ecInsertControlCharacter, arCommand,
     aaCharacter, 0x000B, false, 0},
    {"ActionEditInsertControlCharacterZWSP", "EditInsert", "Zero width space (ZWSP)", "", ecInsertControlCharacter,
     arCommand, aaCharacter, 0x200B, false, 0},
    {"ActionEditIndentIncrease", "EditMove", "Increase indent", "Ctrl+Shift+I", ecIncreaseIndent, arCommand, aaNone, 0,
     false, 0},
    {"ActionEditIndentDecrease", "EditMove", "Decrease indent", "Ctrl+Shift+U", ecDecreaseIndent, arCommand, aaNone, 0,
     false, 0},
    {"ActionEditMoveSelectionDown", "EditMove", "Selection down", "Shift+Alt+Down", ecMoveSelection, arCommand,
     aaInteger, int32_t(TVellocMoveDirection::mdDown), false, 0},
    {"ActionEditMoveSelectionLeft", "EditMove", "Selection left", "Shift+Alt+Left", ecMoveSelection, arCommand,
     aaInteger, int32_t(TVellocMoveDirection::mdLeft), false, 0},
    {"ActionEditMoveSelectionRight", "EditMove", "Selection right", "Shift+Alt+Right", ecMoveSelection, arCommand,
     aaInteger, int32_t(TVellocMoveDirection::mdRight), false, 0},
    {"ActionEditMoveSelectionUp", "EditMove", "Selection up", "Shift+Alt+Up", ecMoveSelection, arCommand, aaInteger,
     int32_t(TVellocMoveDirection::mdUp), false, 0},
    {"ActionEditMoveLineDown", "EditMove", "Line down", "Ctrl+Shift+Alt+Down", ecMoveLineDown, arCommand, aaNone, 0,
     false, 0},
    {"ActionEditMoveLineUp", "EditMove", "Line up", "Ctrl+Shift+Alt+Up", ecMoveLineUp, arCommand, aaNone, 0, false, 0},
    {"ActionEditMoveNextWord", "EditMove", "Next word", "Ctrl+Right", ecMoveNextWord, arCommand, aaNone, 0, false, 0},
    {"ActionEditMovePreviousWord", "EditMove", "Previous word", "Ctrl+Left", ecMovePreviousWord, arCommand, aaNone, 0,
     false, 0},
    {"ActionEditSortAsc", "EditSort", "Ascending", "Ctrl+Shift+A", ecSortAsc, arCommand, aaNone, 0, false, 0},
    {"ActionEditSortDesc", "EditSort", "Descending", "Ctrl+Shift+D", ecSortDesc, arCommand, aaNone, 0, false, 0},
    {"ActionEditSortRandom", "EditSort", "Random", "", ecSortRandom, arCommand, aaNone, 0, false, 0},
    {"ActionEditConvertSplit", "EditConvert", "Split", "", ecSplitText, arCommand, aaNone, 0, false, 0},
    {"ActionEditConvertJoin", "EditConvert", "Join", "", ecJoinText, arCommand, aaNone, 0, false, 0},
    {"ActionEditConvertLineWrap", "EditConvert", "Line wrap", "", ecLineWrap, arCommand, aaNone, 0, false, 0},
    {"ActionEditConvertTabsToSpaces", "EditConvert", "Tabs to spaces", "", ecTabsToSpaces, arCommand, aaNone, 0, false,
     0},
    {"ActionEditConvertSpacesToTabs", "EditConvert", "Spaces to tabs", "", ecSpacesToTabs, arCommand, aaNone, 0, false,
     0},
    {"ActionEditConvertJSONToXML", "EditConvert", "JSON to XML", "", ecJSONToXML, arCommand, aaNone, 0, false, 0},
    {"ActionEditFormatSQL", "EditFormat", "Format SQL", "", ecFormatFile, arCommand, aaInteger,
     int32_t(TFormatType::ftSQL), false, 0},
    {"ActionEditFormatXMLFormat", "EditFormat", "Format", "Ctrl+Shift+X", ecFormatFile, arCommand, aaInteger,
     int32_t(TFormatType::ftXML), false, 0},
    {"ActionEditFormatXMLMinify", "EditFormat", "Minify", "", ecFormatFile, arCommand, aaInteger,
     int32_t(TFormatType::ftXMLMinify), false, 0},
    {"ActionEditFormatJSONMinify", "EditFormat", "Minify", "", ecFormatFile, arCommand, aaInteger,
     int32_t(TFormatType::ftJSON), false, 0},
    {"ActionEditFormatJSONIndent2", "EditFormat", "Indent 2", "Ctrl+Shift+J", ecFormatFile, arCommand, aaInteger,
     int32_t(TFormatType::ftJSON2), false, 0},
    {"ActionEditFormatJSONIndent3", "EditFormat", "Indent 3", "", ecFormatFile, arCommand, aaInteger,
     int32_t(TFormatType::ftJSON3), false, 0},
    {"ActionEditFormatJSONIndent4", "EditFormat", "Indent 4", "", ecFormatFile, arCommand, aaInteger,
     int32_t(TFormatType::ftJSON4), false, 0},
    {"ActionEditValidateXML", "EditFormat", "Validate XML", "", ecValidateXML, arCommand, aaNone, 0, false, 0},
    {"ActionEditEncodeASCIIDecimal", "EditEncode", "ASCII decimal", "", ecEncode, arCommand, aaInteger,
     int32_t(TVellocCoding::eASCIIDecimal), false, 0},
    {"ActionEditEncodeBase32", "EditEncode", "32", "", ecEncode, arCommand, aaInteger, int32_t(TVellocCoding::eBase32),
     false, 0},
    {"ActionEditEncodeBase64", "EditEncode", "64", "", ecEncode, arCommand, aaInteger, int32_t(TVellocCoding::eBase64),
     false, 0},
    {"ActionEditEncodeBase85", "EditEncode", "85", "", ecEncode, arCommand, aaInteger, int32_t(TVellocCoding::eBase85),
     false, 0},
    {"ActionEditEncodeBase91", "EditEncode", "91", "", ecEncode, arCommand, aaInteger, int32_t(TVellocCoding::eBase91),
     false, 0},
    {"ActionEditEncodeBase128", "EditEncode", "128", "", ecEncode, arCommand, aaInteger,
     int32_t(TVellocCoding::eBase128), false, 0},
    {"ActionEditEncodeBase256", "EditEncode", "256", "", ecEncode, arCommand, aaInteger,
     int32_t(TVellocCoding::eBase256), false, 0},
    {"ActionEditEncodeBase1024", "EditEncode", "1024", "", ecEncode, arCommand, aaInteger,
     int32_t(TVellocCoding::eBase1024), false, 0},
    {"ActionEditEncodeBase4096", "EditEncode", "4096", "", ecEncode, arCommand, aaInteger,
     int32_t(TVellocCoding::eBase4096), false, 0},
    {"ActionEditEncodeBase64WithLineBreaks", "EditEncode", "64 (with line breaks)", "", ecEncode, arCommand, aaInteger,
     int32_t(TVellocCoding::eBase64WithLineBreaks), false, 0},
    {"ActionEditEncodeBinary", "EditEncode", "Binary", "", ecEncode, arCommand, aaInteger,
     int32_t(TVellocCoding::eBinary), false, 0},
    {"ActionEditEncodeHex", "EditEncode", "Hex", "", ecEncode, arCommand, aaInteger, int32_t(TVellocCoding::eHex),
     false, 0},
    {"ActionEditEncodeHexWithoutSpaces", "EditEncode", "Hex (without spaces)", "", ecEncode, arCommand, aaInteger,
     int32_t(TVellocCoding::eHexWithoutSpaces), false, 0},
    {"ActionEditEncodeHTML", "EditEncode", "HTML", "", ecEncode, arCommand, aaInteger, int32_t(TVellocCoding::eHTML),
     false, 0},
    {"ActionEditEncodeOctal", "EditEncode", "Octal", "", ecEncode, arCommand, aaInteger, int32_t(TVellocCoding::eOctal),
     false, 0},
    {"ActionEditEncodeRotate5", "EditEncode", "5", "", ecEncode, arCommand, aaInteger, int32_t(TVellocCoding::eRotate5),
     false, 0},
    {"ActionEditEncodeRotate13", "EditEncode", "13", "", ecEncode, arCommand, aaInteger,
     int32_t(TVellocCoding::eRotate13), false, 0},
    {"ActionEditEncodeRotate18", "EditEncode", "18", "", ecEncode, arCommand, aaInteger,
     int32_t(TVellocCoding::eRotate18), false, 0},
    {"ActionEditEncodeRotate47", "EditEncode", "47", "", ecEncode, arCommand, aaInteger,
     int32_t(TVellocCoding::eRotate47), false, 0},
    {"ActionEditEncodeURL", "EditEncode", "URL", "", ecEncode, arCommand, aaInteger, int32_t(TVellocCoding::eURL),
     false, 0},
    {"ActionEditDecodeASCIIDecimal", "EditDecode", "ASCII decimal", "", ecDecode, arCommand, aaInteger,
     int32_t(TVellocCoding::eASCIIDecimal), false, 0},
    {"ActionEditDecodeBase32", "EditDecode", "32", "", ecDecode, arCommand, aaInteger, int32_t(TVellocCoding::eBase32),
     false, 0},
    {"ActionEditDecodeBase85", "EditDecode", "85", "", ecDecode, arCommand, aaInteger, int32_t(TVellocCoding::eBase85),
     false, 0},
    {"ActionEditDecodeBase91", "EditDecode", "91", "", ecDecode, arCommand, aaInteger, int32_t(TVellocCoding::eBase91),
     false, 0},
    {"ActionEditDecodeBase128", "EditDecode", "128", "", ecDecode, arCommand, aaInteger,
     int32_t(TVellocCoding::eBase128), false, 0},
    {"ActionEditDecodeBase256", "EditDecode", "256", "", ecDecode, arCommand, aaInteger,
     int32_t(TVellocCoding::eBase256), false, 0},
    {"ActionEditDecodeBase1024", "EditDecode", "1024", "", ecDecode, arCommand, aaInteger,
     int32_t(TVellocCoding::eBase1024), false, 0},
    {"ActionEditDecodeBase4096", "EditDecode", "4096", "", ecDecode, arCommand, aaInteger,
     int32_t(TVellocCoding::eBase4096), false, 0},
    {"ActionEditDecodeBase64", "EditDecode", "64", "", ecDecode, arCommand, aaInteger,
     int32_t(TVellocCoding::eBase64WithLineBreaks), false, 0},
    {"ActionEditDecodeBinary", "EditDecode", "Binary", "", ecDecode, arCommand, aaInteger,
     int32_t(TVellocCoding::eBinary), false, 0},
    {"ActionEditDecodeHex", "EditDecode", "Hex", "", ecDecode, arCommand, aaInteger, int32_t(TVellocCoding::eHex),
     false, 0},
    {"ActionEditDecodeHexWithoutSpaces", "EditDecode", "Hex (without spaces)", "", ecDecode, arCommand, aaInteger,
     int32_t(TVellocCoding::eHexWithoutSpaces), false, 0},
    {"ActionEditDecodeHTML", "EditDecode", "HTML", "", ecDecode, arCommand, aaInteger, int32_t(TVellocCoding::eHTML),
     false, 0},
    {"ActionEditDecodeOctal", "EditDecode", "Octal", "", ecDecode, arCommand, aaInteger, int32_t(TVellocCoding::eOctal),
     false, 0},
    {"ActionEditDecodeRotate5", "EditDecode", "5", "", ecDecode, arCommand, aaInteger, int32_t(TVellocCoding::eRotate5),
     false, 0},
    {"ActionEditDecodeRotate13", "EditDecode", "13", "", ecDecode, arCommand, aaInteger,
     int32_t(TVellocCoding::eRotate13), false, 0},
    {"ActionEditDecodeRotate18", "EditDecode", "18", "", ecDecode, arCommand, aaInteger,
     int32_t(TVellocCoding::eRotate18), false, 0},
    {"ActionEditDecodeRotate47", "EditDecode", "47", "", ecDecode, arCommand, aaInteger,
     int32_t(TVellocCoding::eRotate47), false, 0},
    {"ActionEditDecodeURL", "EditDecode", "URL", "", ecDecode, arCommand, aaInteger, int32_t(TVellocCoding::eURL),
     false, 0},
    {"ActionEditEncryptAES", "EditEncrypt", "AES", "", ecEncryptAES, arCommand, aaNone, 0, false, 0},
    {"ActionEditDecryptAES", "EditDecrypt", "AES", "", ecDecryptAES, arCommand, aaNone, 0, false, 0},
    {"ActionEditToggleCase", "EditToggleCase", "Toggle case", "Ctrl+Shift+C", ecToggleCase, arCommand, aaInteger, -1,
     false, 999},
    {"ActionEditToggleCaseKeywordsUpper", "EditToggleCase", "Upper", "", ecToggleCase, arCommand, aaInteger, 6, false,
     0},
    {"ActionEditToggleCaseKeywordsLower", "EditToggleCase", "Lower", "", ecToggleCase, arCommand, aaInteger, 7, false,
     0},
    {"ActionEditToggleCaseKeywordsTitle", "EditToggleCase", "Title", "", ecToggleCase, arCommand, aaInteger, 8, false,
     0},
    {"ActionEditTidyAnalyze", "EditTidy", "Analyze", "", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionEditTidyRun", "EditTidy", "Run", "", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionSearchSearchButton", "Search", "Search", "Ctrl+F", ecAbout, arHandler, aaNone, 0, true, 0},
    {"ActionSearchReplace", "Search", "Replace", "Ctrl+R", ecReplace, arCommand, aaNone, 0, false, 999},
    {"ActionSearchReplaceNext", "Search", "Replace next", "Ctrl+Shift+R", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionSearchReplaceAll", "Search", "Replace all", "Ctrl+Alt+Enter", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionSearchFindInFiles", "Search", "Find in files", "Ctrl+Shift+F", ecFindInFiles, arCommand, aaNone, 0, false,
     0},
    {"ActionSearchFindAll", "Search", "Find all", "Alt+Enter", ecFindAll, arCommand, aaNone, 0, false, 0},
    {"ActionSearchFindNext", "Search", "Find next", "F3", ecFindNext, arCommand, aaNone, 0, false, 0},
    {"ActionSearchFindPrevious", "Search", "Find previous", "Shift+F3", ecFindPrevious, arCommand, aaNone, 0, false, 0},
    {"ActionSearchToggleBookmark", "Search", "Toggle bookmark", "Ctrl+F2", ecToggleBookmark, arCommand, aaNone, 0,
     false, 0},
    {"ActionSearchBookmarks", "Search", "Bookmarks", "", ecOutputBookmarks, arCommand, aaNone, 0, false, 0},
    {"ActionSearchClearBookmarks", "Search", "Clear bookmarks", "", ecClearBookmarks, arCommand, aaNone, 0, false, 0},
    {"ActionSearchGoToLine", "Search", "Go to line", "Ctrl+G", ecGoToLine, arCommand, aaNone, 0, false, 0},
    {"ActionSearchSpellCheck", "Search", "Spell check", "F6", ecToggleSpellCheck, arCommand, aaNone, 0, true, 0},
    {"ActionSearchSpellCheckPreviousError", "Search", "Previous error", "Ctrl+Shift+F6", ecSpellCheckFindPreviousError,
     arCommand, aaNone, 0, false, 0},
    {"ActionSearchSpellCheckNextError", "Search", "Next error", "Ctrl+F6", ecSpellCheckFindNextError, arCommand, aaNone,
     0, false, 0},
    {"ActionSearchClose", "Search", "", "", ecFileSearchClose, arCommand, aaNone, 0, false, 0},
    {"ActionSearchTextItems", "Search", "Search items", "", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionSearchEngine", "Search", "Search engine", "", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionSearchMatchCase", "Search", "Match case", "", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionSearchWholeWords", "Search", "Whole words", "", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionSearchInSelection", "Search", "In selection", "", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionGoToNextBookmark", "GoToBookmarks", "Next", "F2", ecGoToNextBookmark, arCommand, aaNone, 0, false, 0},
    {"ActionGoToPreviousBookmark", "GoToBookmarks", "Previous", "Shift+F2", ecGoToPreviousBookmark, arCommand, aaNone,
     0, false, 0},
    {"ActionBookmarkListShowFilters", "BoomarkList", "Show filters", "", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionToolsMacroPlayback", "Macro", "Playback", "Ctrl+Shift+P", ecMacroPlayback, arCommand, aaNone, 0, false, 0},
    {"ActionToolsMacroPlaybackUntilEndOfFile", "Macro", "Playback until the end of file", "",
     ecMacroPlaybackUntilEndOfFile, arCommand, aaNone, 0, false, 0},
    {"ActionToolsMacroRecord", "Macro", "Record", "Ctrl+Shift+Alt+R", ecMacroRecord, arCommand, aaNone, 0, false, 0},
    {"ActionToolsMacroPause", "Macro", "Pause", "", ecMacroPause, arCommand, aaNone, 0, false, 0},
    {"ActionToolsMacroStop", "Macro", "Stop", "", ecMacroStop, arCommand, aaNone, 0, false, 0},
    {"ActionToolsMacroOpen", "Macro", "Open...", "", ecMacroOpen, arCommand, aaNone, 0, false, 0},
    {"ActionToolsMacroSaveAs", "Macro", "Save as...", "", ecMacroSave, arCommand, aaNone, 0, false, 0},
    {"ActionToolsMacroSelectReopenFile", "Macro", "", "", ecMacroReopenFile, arCommand, aaSender, 0, false, 0},
    {"ActionToolsMacroReopenProperties", "Macro", "Properties...", "", ecMacroReopenProperties, arCommand, aaNone, 0,
     false, 0},
    {"ActionMenuFile", "Menu", "File", "Alt+F", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionMenuEdit", "Menu", "Edit", "Alt+E", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionMenuSearch", "Menu", "Search", "Alt+S", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionMenuView", "Menu", "View", "Alt+V", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionMenuTools", "Menu", "Tools", "Alt+T", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionMenuHelp", "Menu", "Help", "Alt+H", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionOutputRefresh", "Output", "Refresh", "", ecOutputRefresh, arCommand, aaNone, 0, false, 0},
    {"ActionOutputCloseActive", "Output", "Active", "", ecOutputClose, arCommand, aaNone, 0, false, 0},
    {"ActionOutputCloseAll", "Output", "All", "", ecOutputCloseAll, arOutputCloseAll, aaNone, 0, false, 0},
    {"ActionOutputCloseAllOtherPages", "Output", "All other pages", "", ecOutputCloseAllOther, arCommand, aaNone, 0,
     false, 0},
    {"ActionOutputCloseSelected", "Output", "Selected", "", ecOutputCloseSelected, arCommand, aaNone, 0, false, 0},
    {"ActionOutputCopyAllToClipboard", "Output", "C&opy all to Clipboard", "", ecOutputCopyToClipboard, arCommand,
     aaNone, 0, false, 0},
    {"ActionOutputCopySelectedToClipboard", "Output", "Cop&y selected to Clipboard", "",
     ecOutputCopySelectedToClipboard, arCommand, aaNone, 0, false, 0},
    {"ActionOutputOpenAll", "Output", "O&pen all", "", ecOutputOpenFiles, arCommand, aaNone, 0, false, 0},
    {"ActionOutputOpenSelected", "Output", "Op&en selected", "", ecOutputOpenSelectedFiles, arCommand, aaNone, 0, false,
     0},
    {"ActionOutputSelectAll", "Output", "Select all", "", ecOutputSelection, arCommand, aaInteger, 2, false, 0},
    {"ActionOutputCollapseAll", "Output", "Collapse all", "", ecOutputCollapseAll, arCommand, aaNone, 0, false, 0},
    {"ActionHelpCheckForUpdates", "Help", "Check for updates", "", ecCheckForUpdates, arCommand, aaInteger, 1, false,
     0},
    {"ActionHelpVisitHomepage", "Help", "Visit homepage", "", ecVisitHomepage, arCommand, aaNone, 0, false, 0},
    {"ActionHelpSendFeedback", "Help", "Send feedback", "", ecSendFeedback, arCommand, aaNone, 0, false, 0},
    {"ActionHelpAboutScrivora", "Help", "About Scrivora", "", ecAbout, arCommand, aaNone, 0, false, 0},
    {"ActionHelpShortcuts", "Help", "Shortcuts", "Ctrl+F1", ecShortcuts, arCommand, aaNone, 0, false, 0},
    {"ActionOpenFileList", "", "Files", "Alt+F12", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionOpenEncoding", "", "Encoding", "Alt+F9", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionOpenHighlighter", "", "Highlighter", "Alt+F10", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionOpenColorTheme", "", "Color theme", "Alt+F11", ecAbout, arHandler, aaNone, 0, false, 0},
    {"ActionEasterEgg", "", "Easter egg", "Ctrl+Shift+Alt+E", ecEasterEgg, arCommand, aaNone, 0, false, 0},
    {"ActionImageViewZoomToFit", "", "", "", ecImageViewZoomToFit, arCommand, aaNone, 0, false, 0},
    {"ActionImageViewZoomOut", "", "", "", ecImageViewZoomOut, arCommand, aaNone, 0, false, 0},
    {"ActionImageViewZoomIn", "", "", "", ecImageViewZoomIn, arCommand, aaNone, 0, false, 0},
    {"ActionImageViewRotateCounterClockwise", "", "", "", ecImageViewRotateCounterClockwise, arCommand, aaNone, 0,
     false, 0},
    {"ActionImageViewRotateClockwise", "", "", "", ecImageViewRotateClockwise, arCommand, aaNone, 0, false, 0},
    {"ActionPDFFindNext", "", "Find next", "", ecPDFFindNext, arCommand, aaNone, 0, false, 0},
    {"ActionPDFFindPrevious", "", "Find previous", "", ecPDFFindPrevious, arCommand, aaNone, 0, false, 0},
    {"ActionPDFNextPage", "", "Next page", "", ecPDFNextPage, arCommand, aaNone, 0, false, 0},
    {"ActionPDFPreviousPage", "", "Previous page", "", ecPDFPreviousPage, arCommand, aaNone, 0, false, 0},
    {"ActionPDFRotatePageClockwise", "", "Rotate page clockwise", "", ecPDFRotatePageClockwise, arCommand, aaNone, 0,
     false, 0},
    {"ActionPDFRotatePageCounterClockwise", "", "Rotate page counter clockwise", "", ecPDFRotatePageCounterClockwise,
     arCommand, aaNone, 0, false, 0},
    {"ActionPDFZoomIn", "", "Zoom in", "", ecPDFZoomIn, arCommand, aaNone, 0, false, 0},
    {"ActionPDFZoomOut", "", "Zoom out", "", ecPDFZoomOut, arCommand, aaNone, 0, false, 0},
    {"ActionPDFSearchClose", "", "", "", ecPDFSearchClose, arCommand, aaNone, 0, false, 0},
};

// The actions each column is handed and the checked actions the settings
// set, which their own parts of the window fill.
constexpr const char* CCheckedActions[] = {"ActionViewSkinSelector",
                                           "ActionViewEncodingSelection",
                                           "ActionViewHighlighterSelection",
                                           "ActionViewColorThemeSelection",
                                           "ActionToolsMagnifierBorderStyleDefault",
                                           "ActionToolsMagnifierBorderStyleFlat",
                                           "ActionToolsMagnifierBorderStyleNone",
                                           "ActionToolsMagnifierScaling2x",
                                           "ActionToolsMagnifierScaling4x",
                                           "ActionToolsMagnifierScaling8x",
                                           "ActionToolsMagnifierScaling16x",
                                           "ActionToolsMagnifierStyleLens",
                                           "ActionToolsMagnifierStyleRectangle",
                                           "ActionPDFSearchHighlightAll",
                                           "ActionPDFSearchMatchCase",
                                           "ActionPDFSearchWholeWords"};

// The view toggles of the active document: each runs its command, and can
// act only while that command is available.
struct TViewToggle
{
  // Object name the action is filed under in the action list, and the name ExecuteAction and
  // FindAction look it up by.
  const char* Name;
  // Menu text, read as Latin-1 when the action is made.
  const char* Caption;
  // Run with no argument when the toggle fires, and handed to SetCommand so ActionCanExecute
  // follows its availability.
  TEditorCommand Command;
};
// Eight toggles, each made checkable in the View category with no table row, so ExecuteAction by
// index ignores them and their own trigger connection runs the command.
constexpr TViewToggle CViewToggles[] = {{"ActionViewWordWrap", "Word wrap", ecToggleWordWrap},
                                        {"ActionViewLineNumbers", "Line numbers", ecToggleLineNumbers},
                                        {"ActionViewSpecialChars", "Special chars", ecToggleSpecialChars},
                                        {"ActionViewSelectionMode", "Selection mode", ecToggleSelectionMode},
                                        {"ActionViewBookmarkList", "Bookmark list", ecToggleBookmarkList},
                                        {"ActionViewXMLTree", "XML tree", ecToggleXMLTree},
                                        {"ActionViewSyncEdit", "Sync edit", ecToggleSyncEdit},
                                        {"ActionViewHexEditor", "Hex editor", ecToggleHexEditor}};

// The search toggles of the table keep a check mark.
constexpr const char* CCheckableRows[] = {"ActionSearchMatchCase", "ActionSearchWholeWords", "ActionSearchInSelection"};

} // namespace

// Hands the whole constant table to code outside this file in table order. The span points at
// static storage, so it stays valid for the life of the program.
std::span<const TActionDefinition> ActionTable()
{
  return CActionTable;
}

// Registers an action under its object name. A new name is appended and keeps its index from then
// on. A name already present keeps its index, but its entry is replaced. A null action is ignored
// and leaves the version unchanged.
void TActionList::Add(QAction* AAction, const QString& ACategory, const TActionDefinition* ADefinition)
{
  if (!AAction)
    return;
  // Bumped for new and replaced entries alike, so anything that compares this counter to a stored
  // copy treats either one as a change of the list.
  ++FVersion;
  // The key is the name as it stands at this call. Renaming the action later leaves it filed under
  // the old name.
  const QString LName = AAction->objectName();
  // Built whole from the arguments, so on replacement nothing that SetHandler or SetCommand gave
  // the old entry is carried over.
  TEntry LEntry{AAction, ACategory, ADefinition, {}};
  // On a duplicate name the slot is overwritten in place, so indices already captured by trigger
  // connections still reach this name.
  if (const auto LFound = FIndex.constFind(LName); LFound != FIndex.constEnd())
  {
    // The old entry's action is dropped from the list, though it stays a child of whatever owns
    // it.
    FEntries[*LFound] = std::move(LEntry);
    return;
  }
  // The index is recorded before the append, so it equals the new entry's position. With three
  // entries already present, the new one is filed under 3 and becomes FEntries[3].
  FIndex.insert(LName, int32_t(FEntries.size()));
  FEntries.append(std::move(LEntry));
}

// Returns the action for a name, or null when the name was never added.
QAction* TActionList::Find(const QString& AName) const
{
  // Goes through IndexOf, so Find and IndexOf agree on which names are known.
  const int32_t LIndex = IndexOf(AName);
  // The sign test keeps the -1 of an unknown name away from FEntries.
  return LIndex < 0 ? nullptr : FEntries[LIndex].Action.data();
}

// Gives -1 for a name never added. Callers test for a negative index.
int32_t TActionList::IndexOf(const QString& AName) const
{
  return FIndex.value(AName, -1);
}

// Attaches the function that an arHandler row calls and that ActionCanExecute tests for. For an
// unknown name it returns false, changes nothing and leaves the version alone.
bool TActionList::SetHandler(const QString& AName, THandler AHandler)
{
  // Only names added by Add can take a handler, so this must follow CreateActions for the table's
  // names.
  const int32_t LIndex = IndexOf(AName);
  if (LIndex < 0)
    return false;
  // The version moves before the change, because whether a handler is present changes what
  // ActionCanExecute reports for this index.
  ++FVersion;
  FEntries[LIndex].Handler = std::move(AHandler);
  return true;
}

// Gives an entry a command whose availability ActionCanExecute then reports. It only matters for
// entries without a table row, since a row's own command is used instead. Unknown names return
// false with no change.
bool TActionList::SetCommand(const QString& AName, TEditorCommand ACommand)
{
  const int32_t LIndex = IndexOf(AName);
  if (LIndex < 0)
    return false;
  // Counted as a change of the list, like Add and SetHandler.
  ++FVersion;
  // HasCommand marks Command as meaningful. Without it, an entry that has no row counts as able to
  // act.
  FEntries[LIndex].HasCommand = true;
  FEntries[LIndex].Command = ACommand;
  return true;
}

// Decides whether the action at AIndex can act now, choosing between three cases by its row and
// routine.
bool ActionCanExecute(const TActionList& AList, int32_t AIndex)
{
  // Null for the view toggles and the settings' checked actions, which were added without a row.
  const TActionDefinition* LDefinition = AList.Definition(AIndex);
  // With no row, a command set by SetCommand decides. For example, ActionViewWordWrap follows
  // ecToggleWordWrap, while ActionToolsMagnifierScaling2x has no command and gives true.
  if (!LDefinition)
    return !AList.HasCommand(AIndex) || IsCommandAvailable(AList.Command(AIndex));
  // Handler rows ignore their command field and depend only on a handler being attached.
  // ActionFileAddToFavourites, for example, gives false until SetHandler has given it one.
  if (LDefinition->Routine == arHandler)
    return bool(AList.Handler(AIndex));
  // Every other routine follows the availability of the row's own command. This covers arCommand,
  // arFileNew, arFileOpen and arOutputCloseAll.
  return IsCommandAvailable(LDefinition->Command);
}

// Looks the action up by object name through the window's list, giving null for an unknown name.
QAction* TMainForm::FindAction(const QString& AName) const
{
  return ActionList.Find(AName);
}

// Creates the window's listed actions in a fixed order: the table rows, then the check flag of
// three search rows, then the view toggles, then the settings' checked actions. This order sets
// the list indices for new names, and the search rows must follow the table because their lookups
// need those actions to exist.
void TMainForm::CreateActions()
{
  // Shared by all three groups: it makes the action, names it, gives it window-wide shortcuts,
  // adds it to the window and registers it in the list.
  auto LAdd = [this](const QString& AName, const QString& ACategory, const TActionDefinition* ADefinition)
  {
    // Parented to the window, which deletes it along with itself.
    auto* LAction = new TAction(this);
    // The name is set before ActionList.Add, which files the action under its object name.
    LAction->setObjectName(AName);
    // The window's shortcuts: they reach the window before the focused
    // editor's own keys.
    LAction->setShortcutContext(Qt::WindowShortcut);
    // A shortcut only fires for an action that has been added to a widget, so adding it to the
    // window makes its key work while the window is active.
    addAction(LAction);
    ActionList.Add(LAction, ACategory, ADefinition);
    return LAction;
  };
  // The list keeps a pointer to each row as the entry's definition. This holds because the table
  // has static storage.
  for (const TActionDefinition& LRow : CActionTable)
  {
    // Table rows get their table category and their row, so ExecuteAction and ActionCanExecute can
    // read the row back by index.
    TAction* LAction = LAdd(QString::fromLatin1(LRow.Name), QString::fromLatin1(LRow.Category), &LRow);
    // Captions go through UTF-8 decoding, while names and categories are read as Latin-1.
    LAction->setText(QString::fromUtf8(LRow.Caption));
    // Only rows whose shortcut text has characters get a key. The text is parsed by
    // ReadShortCutText and turned into a key sequence, for example Ctrl+Shift+S for Save all; Stop
    // has no text, so it gets no key.
    if (*LRow.ShortCut)
      LAction->setShortcut(ShortCutToKeySequence(ReadShortCutText(QString::fromLatin1(LRow.ShortCut))));
    // AutoCheck makes a row checkable, as for ActionFileReadOnly. Rows with false stay plain until
    // a later step changes them.
    LAction->setCheckable(LRow.AutoCheck);
    // The row's tag is handed to the action unchanged. Most rows carry 0, and a few carry a
    // nonzero tag.
    LAction->SetTag(LRow.Tag);
    // Read back from the list rather than counted, so the index is correct even when the name was
    // already present and Add reused its slot.
    const int32_t LIndex = ActionList.IndexOf(LAction->objectName());
    // The trigger runs the row by its captured index with no sender, so handlers and aaSender rows
    // receive the action itself. Each run is wrapped in ProtectEvent.
    connect(LAction, &QAction::triggered, this,
            [this, LIndex] { ProtectEvent([&] { ExecuteAction(LIndex, nullptr); }); });
  }
  // These three search rows have AutoCheck false in the table and become checkable here. This must
  // follow the table loop, because Find returns only actions the loop has created.
  for (const char* LName : CCheckableRows)
    ActionList.Find(QString::fromLatin1(LName))->setCheckable(true);
  for (const TViewToggle& LToggle : CViewToggles)
  {
    // No row is passed, so ExecuteAction by index ignores these toggles, and ActionCanExecute
    // falls back to the command set just below.
    TAction* LAction = LAdd(QString::fromLatin1(LToggle.Name), QStringLiteral("View"), nullptr);
    LAction->setText(QString::fromLatin1(LToggle.Caption));
    // Every view toggle is checkable, whatever the table says.
    LAction->setCheckable(true);
    // Gives the toggle's command to ActionCanExecute, so the toggle can act only while that
    // command is available.
    ActionList.SetCommand(LAction->objectName(), LToggle.Command);
    // The command is captured by value and run with no argument, bypassing ExecuteAction.
    connect(LAction, &QAction::triggered, this,
            [this, ACommand = LToggle.Command] { ProtectEvent([&] { ProcessCommand(ACommand); }); });
  }
  // The settings' checked actions get an empty category and no row, command or trigger connection
  // here. ActionCanExecute reports them as able to act.
  for (const char* LName : CCheckedActions)
    LAdd(QString::fromLatin1(LName), QString(), nullptr)->setCheckable(true);
  CreateViewActions();
  ConnectClipboard();
}

// Runs a table row: it builds the argument from the row, then acts by the row's routine. A
// non-null ASender takes the place of the action as the object handed to handlers and aaSender
// commands. This overload does not check whether the action is enabled.
void TMainForm::ExecuteAction(int32_t AIndex, QObject* ASender)
{
  const TActionDefinition* LRow = ActionList.Definition(AIndex);
  // Indices without a row are ignored here, namely the view toggles and the checked actions; they
  // run through their own connections.
  if (!LRow)
    return;
  // Used only as the fallback sender, for aaSender rows and handlers.
  QAction* LAction = ActionList.Action(AIndex);
  // Stays default-constructed for aaNone rows and is passed as it is.
  TCommandArg LArgument;
  // Each row fixes its argument kind, and the command reads it from the argument.
  switch (LRow->Argument)
  {
  case aaNone: break;
  // Value is passed as an integer. ActionEditMoveSelectionDown, for example, passes the integer of
  // mdDown, and ActionOutputSelectAll passes 2.
  case aaInteger: LArgument = TCommandArg(LRow->Value); break;
  // Value becomes a one-character string of that UTF-16 code unit. Every character row's value
  // fits in 16 bits, so the ESC row gives a string of length 1.
  case aaCharacter: LArgument = TCommandArg(QString(QChar(char16_t(LRow->Value)))); break;
  // Only ActionToolsMacroSelectReopenFile uses this kind. It gets the sender, or the action itself
  // when fired by its trigger connection, which passes no sender.
  case aaSender: LArgument = TCommandArg(ASender ? ASender : static_cast<QObject*>(LAction)); break;
  }
  switch (LRow->Routine)
  {
  // Runs the row's command, then one follow-up chosen by command: after a reload the opening time
  // is shown, and after Save as SelectActiveFileInDirectory runs with false.
  case arCommand:
    // The follow-ups run after the command whether or not it did anything.
    ProcessCommand(LRow->Command, LArgument);
    if (LRow->Command == ecFileReload)
      ShowFileOpeningTime();
    else if (LRow->Command == ecFileSaveAs)
      SelectActiveFileInDirectory(false);
    break;
  // Calls the attached handler with the sender or the action. With no handler attached the run
  // does nothing, which matches ActionCanExecute reporting false for it.
  case arHandler:
    if (const TActionList::THandler& LHandler = ActionList.Handler(AIndex))
      LHandler(ASender ? ASender : LAction);
    break;
  // New file: UpdateActiveTab runs after the command, so the tab state follows the document the
  // command made.
  case arFileNew:
    ProcessCommand(LRow->Command, LArgument);
    UpdateActiveTab();
    break;
  // The braces give this case its own scope, so the guard can be declared here and is destroyed
  // when the case ends.
  case arFileOpen:
  {
    // One repaint for all the files chosen.
    setUpdatesEnabled(false);
    // Wait cursor for as long as the open takes.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor and turns repaints back on when this block ends, even when a
    // call inside throws, so the window is not left frozen or busy.
    const auto LRestore = qScopeGuard(
        [this]
        {
          // Pairs with the setOverrideCursor above. Qt keeps override cursors on a stack, so each
          // set needs one restore.
          QApplication::restoreOverrideCursor();
          setUpdatesEnabled(true);
        });
    // Runs with repaints off, so each file the command opens does not repaint the window.
    ProcessCommand(LRow->Command, LArgument);
    // Tab state and then action states are refreshed before the hint panel and the favourite
    // button are written.
    UpdateActiveTab();
    UpdateActionStates();
    // After the refresh, which sets the hint panel too.
    ShowFileOpeningTime();
    // Last, so the favourite hint reflects the document left active after the open.
    SetFavouriteButtonHint();
    break;
  }
  // Close all output: the output page control is hidden only when the command can act, and the
  // command then runs either way.
  case arOutputCloseAll:
    // Availability is read before the command runs, so it reflects the state the command starts
    // from.
    if (IsCommandAvailable(LRow->Command))
      FPageControlOutput->hide();
    // Runs even when it was unavailable and the control stayed visible.
    ProcessCommand(LRow->Command, LArgument);
    break;
  }
}

// Runs an action by name for callers outside the trigger connections. It returns false, doing
// nothing, for an unknown name, a null action or a disabled action, and true once the action has
// run.
bool TMainForm::ExecuteAction(const QString& AName, QObject* ASender)
{
  // A negative index means the name was never added.
  const int32_t LIndex = ActionList.IndexOf(AName);
  // The action pointer is read only for a known index.
  QAction* LAction = LIndex < 0 ? nullptr : ActionList.Action(LIndex);
  // The enabled check lives here, since the index overload does not make it.
  if (!LAction || !LAction->isEnabled())
    return false;
  // Actions outside the table run their own handler.
  if (!ActionList.Definition(LIndex))
  {
    // trigger() emits triggered, so the action's own connection runs, which for a view toggle is
    // its command. On a checkable action it also flips the check state. ASender is not passed on.
    LAction->trigger();
    return true;
  }
  // Table rows skip trigger(): ASender reaches the row directly, and a checkable row's check state
  // is not flipped by this call.
  ExecuteAction(LIndex, ASender);
  // True means the row was dispatched, not that its command or handler did anything.
  return true;
}
