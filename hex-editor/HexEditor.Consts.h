#pragma once

#include "HexEditor.Types.h"

#include <QString>

// Fixed English texts of the hex editor; they are not translated.
namespace HexEditorConsts
{
inline constexpr char ERR_DATA_BOUNDS[] = "Data position/length out of data bounds";
inline constexpr char ERR_NOUNDO[] = "Cannot update undo storage";
inline constexpr char ERR_CANCELLED[] = "Operation cancelled";
inline constexpr char ERR_FILE_OPEN_FAILED[] = "Cannot open %s.\r\n(%s.)";
inline constexpr char ERR_FILE_READONLY[] = "Cannot save readonly file %s.";
inline constexpr char ERR_INVALID_BOOKMARK[] = "Invalid bookmark index";
inline constexpr char ERR_INVALID_SELEND[] = "Invalid selection end";
inline constexpr char ERR_INVALID_BYTESPERLINE[] = "Invalid bytes per line argument";
inline constexpr char ERR_INVALID_BYTESPERCOL[] = "Invalid bytes per column argument";
inline constexpr char ERR_INVALID_BUFFERFROMFILE[] = "Invalid buffer from file argument";
inline constexpr char ERR_MISSING_FORMATCHAR[] = "Missing char in offset format: %s";
inline constexpr char ERR_INVALID_FORMATRADIX[] = "Invalid radix in offset format (%xh), allowed: 02h..10h";
inline constexpr char ERR_INVALID_RADIXCHAR[] = "Invalid character %s, cannot convert using radix %xh";
inline constexpr char ERR_INVALID_BPU[] = "Invalid bytes per unit value %d, allowed: 1,2,4,8";
inline constexpr char ERR_INVALID_BPU_U[] = "BytesPerUnit must be set to 2 in unicode mode";
inline constexpr char ERR_INVALID_RBPU[] = "Invalid ruler bytes per unit value %d, allowed: -1,1,2,4,8";
inline constexpr char ERR_NO_TRANSLATION_IN_UNICODE_MODE[] = "Translations cannot be used in unicode mode";
inline constexpr char ERR_ODD_FILESIZE_UNICODE[] = "Cannot use unicode mode with odd-sized files";
inline constexpr char ERR_FIXED_FILESIZE[] = "Cannot change fixed filesize";
// Our own: a custom bookmark strip holds nine 14 x 14 images.
inline constexpr char ERR_BOOKMARK_BITMAP_SIZE[] = "Bookmark bitmap must be 126 x 14 pixels";
// Our own: the store could not get the memory a change needs.
inline constexpr char ERR_OUT_OF_MEMORY[] = "Not enough memory for the data";
// Our own: a file the 32-bit positions cannot address.
inline constexpr char ERR_FILE_TOO_LARGE[] =
    "Cannot open %s.\r\n(The file has %s bytes; at most 2147483647 can be edited.)";
// Our own: creating or writing the file of a save failed.
inline constexpr char ERR_FILE_CREATE_FAILED[] = "Cannot create file %s.\r\n(%s.)";
inline constexpr char ERR_FILE_WRITE_FAILED[] = "Cannot write file %s.\r\n(%s.)";
// Our own: an undo record that does not fit its storage or the data.
inline constexpr char ERR_UNDO_DAMAGED[] = "Undo data damaged";

inline constexpr char UNNAMED_FILE[] = "Untitled";
inline constexpr char UNDO_NODESCR[] = "No undo";

// The default description of an undo kind ("Change byte(s)" ... "All data saved").
const QString& UndoKindDescription(THexEditorUndoFlag AKind);

// Raises EHexEditor with one of the texts above.
[[noreturn]] void RaiseHexEditor(const char* AText);
} // namespace HexEditorConsts
