#pragma once

#include "Exception.h"
#include "Set.h"

#include <QChar>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QObject;
class QPainter;

// The failure of every hex editor operation; the texts are fixed English.
class EHexEditor : public Exception
{
public:
  explicit EHexEditor(const QString& AMessage);
};

// A file that cannot be opened, created, read or written, or a save over a
// file that may not be written.
class EHexEditorFileError : public EHexEditor
{
public:
  using EHexEditor::EHexEditor;
};

enum class THexEditorCaretKind : uint8_t
{
  ckFull,
  ckLeft,
  ckBottom,
  ckAuto
};

// How bytes map to the characters of the character column.
enum class THexEditorTranslationKind : uint8_t
{
  tkAsIs,
  tkDos8,
  tkASCII,
  tkCustom
};

enum class THexEditorProgressKind : uint8_t
{
  pkLoad,
  pkSave,
  pkFind
};

struct THexEditorBookmark
{
  int32_t Position = -1; // -1: unset
  bool InCharField = false;

  friend bool operator==(const THexEditorBookmark&, const THexEditorBookmark&) = default;
};

using THexEditorBookmarks = std::array<THexEditorBookmark, 10>;

// The character a pattern character must equal, by byte value.
using TZorFindTable = std::array<QChar, 256>;

using TZorFindEvent = std::function<void(QObject* Sender, const QChar* Pattern, int32_t PatLength, int32_t SearchFrom,
                                         int32_t SearchUntil, bool IgnoreCase, QChar Wildcard, int32_t& FoundPos)>;
using THexEditorProgressEvent = std::function<void(QObject* Sender, THexEditorProgressKind AProgressType,
                                                   const QString& AName, uint8_t APercent, bool& ACancel)>;
using THexEditorGetOffsetTextEvent = std::function<void(QObject* Sender, int64_t ANumber, QString& AOffsetText)>;
using THexEditorDrawCellEvent = std::function<void(QObject* Sender, QPainter* ACanvas, int32_t ACol, int32_t ARow,
                                                   QString& AWideText, const QRect& ARect, bool& ADefaultDraw)>;

enum class THexEditorOffsetFormatFlag : uint8_t
{
  offCalcWidth,
  offCalcRow,
  offCalcColumn,
  offBytesPerUnit
};
using THexEditorOffsetFormatFlags = TSet<THexEditorOffsetFormatFlag, uint8_t>;

struct THexEditorOffsetFormat
{
  QString Format;
  QString Prefix;
  QString Suffix;
  int32_t MinWidth = 0;
  THexEditorOffsetFormatFlags Flags;
  uint8_t Radix = 16;
  uint8_t BytesPerUnit = 1;
};

// Kinds (0 to 10) and state flags of an undo record, stored as a 32-bit mask.
enum class THexEditorUndoFlag : uint8_t
{
  ufKindBytesChanged,
  ufKindByteRemoved,
  ufKindInsertBuffer,
  ufKindReplace,
  ufKindAppendBuffer,
  ufKindNibbleInsert,
  ufKindNibbleDelete,
  ufKindConvert,
  ufKindSelection,
  ufKindCombined,
  ufKindAllData,
  ufFlagByte1Changed,
  ufFlagByte2Changed,
  ufFlagModified,
  ufFlag2ndByteCol,
  ufFlagInCharField,
  ufFlagHasSelection,
  ufFlagInsertMode,
  ufFlagIsUnicode,
  ufFlagIsUnicodeBigEndian,
  ufFlagHasDescription
};
using THexEditorUndoFlags = TSet<THexEditorUndoFlag, uint32_t>;

constexpr int HexEditorUndoKindCount = 11;

// The packed head of an undo or redo record (little-endian on disk and in memory).
#pragma pack(push, 1)
struct THexEditorUndoRec
{
  int32_t DataLength = 0; // the whole record, trailer included
  uint32_t Flags = 0;     // THexEditorUndoFlags
  int32_t CurrentPosition = 0;
  uint32_t Position = 0;
  uint32_t Count = 0;
  uint32_t ReplaceCount = 0;
  uint8_t CurrentTranslation = 0; // THexEditorTranslationKind
  int32_t CurrentBytesPerUnit = 1;
};
#pragma pack(pop)
static_assert(sizeof(THexEditorUndoRec) == 29, "the undo head is 29 packed bytes");
using PHexEditorUndoRec = THexEditorUndoRec*;

// The custom translation: the display table (byte to shown character) and the
// input table (typed character code to stored byte). Both start as the identity.
struct THexEditorCustomTranslation
{
  std::array<QChar, 256> Display;
  std::array<uint8_t, 256> Input;
};
THexEditorCustomTranslation& HexEditorCustomTranslation();
