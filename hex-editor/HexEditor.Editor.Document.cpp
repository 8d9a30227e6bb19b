/*
 * Implements the document's data model: byte storage, changed-byte marks, cursor and selection
 * state, ten bookmarks, undo recording and search. Recorded edits check bounds and call RecordUndo
 * before touching FDataStorage. RecordUndo raises when a step is refused, so nothing changes then.
 * After the data change they drop marks past it, fix cursor and selection, and call Invalidate and
 * Changed. The Internal methods change the data without recording, and CalcSizes trims the marks
 * to the data size after size changes.
 */
#include "HexEditor.Editor.Document.h"

#include "HexEditor.Consts.h"
#include "HexEditor.Editor.UndoStorage.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstring>

using namespace HexEditorConsts;
using enum THexEditorUndoFlag;

namespace
{

// Reads eight bytes through memcpy, so any alignment works, and swaps them so that on a
// little-endian host the first byte is the highest.
uint64_t LoadBigEndian(const uint8_t* AAt)
{
  uint64_t LValue;
  std::memcpy(&LValue, AAt, sizeof(LValue));
  return __builtin_bswap64(LValue);
}

void StoreBigEndian(uint8_t* AAt, uint64_t AValue)
{
  AValue = __builtin_bswap64(AValue);
  std::memcpy(AAt, &AValue, sizeof(AValue));
}

// Lifts the fixed-size rule while the size is set on purpose.
class TFixedSizeOverride
{
public:
  // Saves the flag, sets it for the object's life and restores the saved value on destruction, so
  // a raise leaves it as it was.
  explicit TFixedSizeOverride(bool& AFlag) : FFlag(AFlag), FOld(AFlag) { FFlag = true; }
  ~TFixedSizeOverride() { FFlag = FOld; }

private:
  bool& FFlag;
  bool FOld;
};

} // namespace

THexEditorDocument::THexEditorDocument()
    : FUndoStorage(std::make_unique<THexEditorUndoStorage>(*this)), FFilename(QString::fromLatin1(UNNAMED_FILE))
{
  // FindTable maps each byte to the character of the same code, FindTableI to its lower case for
  // searches that ignore case.
  for (int LIndex = 0; LIndex < 256; ++LIndex)
  {
    FindTable[LIndex] = QChar(char16_t(LIndex));
    FindTableI[LIndex] = QChar(char16_t(LIndex)).toLower();
  }
}

THexEditorDocument::~THexEditorDocument() = default;

void THexEditorDocument::CheckDataRange(int64_t APosition, int64_t ACount) const
{
  if (!FDataStorage.IsInside(APosition, ACount))
    RaiseHexEditor(ERR_DATA_BOUNDS);
}

int32_t THexEditorDocument::LastValidPosition() const
{
  // In insert mode the cursor may sit just past the last byte; otherwise on the last byte, or at 0
  // when empty.
  return FState.InsertMode ? DataSize() : std::max(DataSize() - 1, 0);
}

// --- data

void THexEditorDocument::SetDataSize(int32_t ANewSize)
{
  const int32_t LOldSize = DataSize();
  if (ANewSize == LOldSize)
    return;
  if (ANewSize < 0)
    RaiseHexEditor(ERR_DATA_BOUNDS);
  // A fixed size still allows filling empty data or emptying it.
  if (LOldSize > 0 && ANewSize > 0 && FixedFileSize())
    RaiseHexEditor(ERR_FIXED_FILESIZE);
  const int32_t LOldCursor = FState.CursorPosition;
  {
    // FFixedFileSizeOverride is true inside this block and is restored even when RecordUndo
    // raises.
    TFixedSizeOverride LOverride(FFixedFileSizeOverride);
    // Shrinking records the removed tail, growing the appended bytes.
    if (ANewSize < LOldSize)
      RecordUndo(ufKindByteRemoved, ANewSize, LOldSize - ANewSize, 0);
    else
      RecordUndo(ufKindAppendBuffer, LOldSize, ANewSize - LOldSize, 0);
    FDataStorage.SetSize(ANewSize);
  }
  // New bytes are filled with FSetDataSizeFillByte after the resize.
  if (ANewSize > LOldSize)
    std::memset(FDataStorage.GetAddress(LOldSize, ANewSize - LOldSize), FSetDataSizeFillByte,
                static_cast<size_t>(ANewSize - LOldSize));
  FModified = true;
  CalcSizes();
  // Only a cursor beyond the new size moves: to the new end in insert mode, else to the last byte,
  // or to 0 when empty.
  if (LOldCursor >= ANewSize)
  {
    ResetSelection();
    if (ANewSize == 0 && !FState.InsertMode)
      MoveCursor(0, FState.InCharField, false);
    else
      MoveCursor(FState.InsertMode ? ANewSize : ANewSize - 1, FState.InCharField, false);
  }
  Invalidate();
  Changed();
}

uint8_t THexEditorDocument::GetDataAt(int32_t AIndex) const
{
  return *FDataStorage.GetAddress(AIndex, 1);
}

// Writes straight to storage: no undo step, no changed mark, no repaint request, only the Changed
// notice.
void THexEditorDocument::SetDataAt(int32_t AIndex, uint8_t AValue)
{
  *FDataStorage.GetAddress(AIndex, 1) = AValue;
  Changed();
}

void THexEditorDocument::ReadBuffer(void* ABuffer, int32_t AIndex, int32_t ACount) const
{
  FDataStorage.ReadBufferAt(ABuffer, AIndex, ACount);
}

void THexEditorDocument::WriteBuffer(const void* ABuffer, int32_t AIndex, int32_t ACount)
{
  FDataStorage.WriteBufferAt(ABuffer, AIndex, ACount);
  Changed();
}

QByteArray THexEditorDocument::Bytes() const
{
  return QByteArray(reinterpret_cast<const char*>(FDataStorage.GetAddress(0, DataSize())), DataSize());
}

void THexEditorDocument::LoadFromBytes(const QByteArray& ABytes)
{
  // The size is checked before the old data is cleared, so an oversized array leaves the document
  // untouched.
  if (ABytes.size() > THexEditorMemoryStream::MaxSize)
    RaiseHexEditor(ERR_DATA_BOUNDS);
  // The selection notices of a load are not the user's.
  FLoading = true;
  try
  {
    FDataStorage.Clear();
    FDataStorage.SetSize(ABytes.size());
    FDataStorage.WriteBufferAt(ABytes.constData(), 0, ABytes.size());
    if (FUndoStorage->UpdateCount() == 0)
      ResetUndo();
    ClearMarks();
    ResetSelection();
    FModified = false;
    CalcSizes();
    MoveCursor(0, false, false);
    Changed();
  }
  catch (...)
  {
    FLoading = false;
    throw;
  }
  FLoading = false;
}

void THexEditorDocument::SetBytes(const QByteArray& ABytes, const QString& AUndoDesc)
{
  if (ABytes.size() > THexEditorMemoryStream::MaxSize)
    RaiseHexEditor(ERR_DATA_BOUNDS);
  // The whole old range is recorded before anything changes; if recording raises, the data stays.
  RecordUndo(ufKindAllData, 0, DataSize(), 0, AUndoDesc);
  ResetSelection();
  FDataStorage.SetSize(ABytes.size());
  FDataStorage.WriteBufferAt(ABytes.constData(), 0, ABytes.size());
  ClearMarks();
  CalcSizes();
  // Re-clamps the cursor to the new size.
  MoveCursor(FState.CursorPosition, FState.InCharField, FState.SecondDigit);
  Invalidate();
  Changed();
}

// --- changed marks

bool THexEditorDocument::GetByteChanged(int32_t APosition) const
{
  // Marks exist only in overwrite mode; the vector may be shorter than the data, and bytes past
  // its end count as unchanged.
  return !FState.InsertMode && APosition >= 0 && static_cast<size_t>(APosition) < FModifiedBytes.size() &&
         FModifiedBytes[static_cast<size_t>(APosition)];
}

void THexEditorDocument::SetByteChanged(int32_t APosition, bool AValue)
{
  // Insert mode keeps no marks, so any left are dropped first.
  if (FState.InsertMode)
    ClearMarks();
  // Out of range: setting a mark raises, clearing one is ignored.
  if (APosition < 0 || APosition >= DataSize())
  {
    if (AValue)
      RaiseHexEditor(ERR_DATA_BOUNDS);
    return;
  }
  const auto LIndex = static_cast<size_t>(APosition);
  // The vector grows only to set a mark: marking 9 on an empty vector resizes it to 10, while
  // clearing past its end does nothing.
  if (AValue || LIndex < FModifiedBytes.size())
  {
    if (LIndex >= FModifiedBytes.size())
      FModifiedBytes.resize(LIndex + 1, false);
    FModifiedBytes[LIndex] = AValue;
  }
}

void THexEditorDocument::DropMarksFrom(int32_t APosition)
{
  // A negative position clears all marks.
  const auto LFrom = static_cast<size_t>(std::max(APosition, 0));
  if (LFrom < FModifiedBytes.size())
    FModifiedBytes.resize(LFrom);
}

// --- modified flag

bool THexEditorDocument::Modified() const
{
  // A new document emptied again is not modified.
  return FModified && (DataSize() > 0 || (FHasFile && QFileInfo::exists(FFilename)));
}

void THexEditorDocument::SetModified(bool AValue)
{
  FModified = AValue;
  // Clearing the flag also clears the undo history and the marks.
  if (!AValue)
  {
    ResetUndo();
    ClearMarks();
    Invalidate();
  }
}

// --- editing state

void THexEditorDocument::SetInsertMode(bool AValue)
{
  // Insert mode is refused while the size is fixed.
  if (AValue == FState.InsertMode || (AValue && FixedFileSize()))
    return;
  FState.InsertMode = AValue;
  // Leaving insert mode pulls a cursor at the end back onto the last byte.
  if (!AValue && FState.CursorPosition >= DataSize())
    MoveCursor(DataSize() - 1, FState.InCharField, false);
  ClearMarks();
  CalcSizes();
  Invalidate();
}

void THexEditorDocument::MoveCursor(int32_t APosition, bool AInCharField, bool ASecondDigit)
{
  FState.CursorPosition = std::clamp(APosition, 0, LastValidPosition());
  FState.InCharField = AInCharField;
  // The second-digit state exists only in the hex field of non-empty data.
  FState.SecondDigit = ASecondDigit && !AInCharField && DataSize() > 0;
}

void THexEditorDocument::RestoreState(const THexEditorState& AState)
{
  FState = AState;
  // A restored unit size below 1 is raised to 1.
  if (FState.BytesPerUnit < 1)
    FState.BytesPerUnit = 1;
  // The cursor is clamped to the current data, which may differ from the data at the time the
  // state was saved.
  MoveCursor(AState.CursorPosition, AState.InCharField, AState.SecondDigit);
  CalcSizes();
}

int32_t THexEditorDocument::Seek(int32_t APosition)
{
  // -1 for empty data; otherwise the clamped position, e.g. Seek(5000) on 1000 bytes returns 999.
  if (DataSize() == 0)
    return -1;
  const int32_t LPosition = std::clamp(APosition, 0, DataSize() - 1);
  ResetSelection();
  MoveCursor(LPosition, FState.InCharField, false);
  return LPosition;
}

// --- selection

void THexEditorDocument::SetSelection(int32_t ADataPosition, int32_t AStartPosition, int32_t AEndPosition)
{
  const int32_t LLast = DataSize() - 1;
  // Each value is clamped to -1 through the last byte; -1 means none.
  FSelectionPosition = std::clamp(ADataPosition, -1, LLast);
  FSelectionStart = std::clamp(AStartPosition, -1, LLast);
  FSelectionEnd = std::clamp(AEndPosition, -1, LLast);
}

int32_t THexEditorDocument::SelectionEnd() const
{
  if (!HasSelection())
    return FState.CursorPosition;
  // With units the anchor may lie inside the first or last unit, and in insert
  // mode just past the range, so the end farther from it is the other one.
  return FSelectionPosition - FSelectionStart < FSelectionEnd - FSelectionPosition ? FSelectionEnd : FSelectionStart;
}

void THexEditorDocument::ResetSelection()
{
  // -1 in all three means no selection.
  FSelectionPosition = FSelectionStart = FSelectionEnd = -1;
}

// A count of zero or less clears; the end is start + count - 1, capped at INT32_MAX, so Select(10,
// 4) covers 10 to 13.
void THexEditorDocument::Select(int32_t APosition, int32_t ACount)
{
  if (ACount <= 0)
    ResetSelection();
  else
    SetSelection(APosition, APosition,
                 static_cast<int32_t>(std::min<int64_t>(int64_t(APosition) + ACount - 1, INT32_MAX)));
}

// --- bookmarks

THexEditorBookmark THexEditorDocument::Bookmark(int32_t AIndex) const
{
  // Ten bookmarks, indexes 0 to 9.
  if (AIndex < 0 || AIndex > 9)
    RaiseHexEditor(ERR_INVALID_BOOKMARK);
  return FBookmarks[static_cast<size_t>(AIndex)];
}

void THexEditorDocument::SetBookmarkValues(int32_t AIndex, int32_t APosition, bool AInCharField)
{
  if (AIndex < 0 || AIndex > 9)
    RaiseHexEditor(ERR_INVALID_BOOKMARK);
  THexEditorBookmark& LBookmark = FBookmarks[static_cast<size_t>(AIndex)];
  // Setting a bookmark again at the same place and side clears it.
  if (LBookmark.Position == APosition && LBookmark.InCharField == AInCharField)
    LBookmark.Position = -1;
  else
    LBookmark.Position = std::max(APosition, -1);
  LBookmark.InCharField = AInCharField;
  Invalidate();
  BookmarkChanged();
}

void THexEditorDocument::AdjustBookmarks(int32_t AFrom, int32_t AOffset)
{
  if (AFrom < 0)
    return;
  bool LMoved = false;
  for (THexEditorBookmark& LBookmark : FBookmarks)
    if (LBookmark.Position >= AFrom)
    {
      // Bookmarks at or after AFrom shift by AOffset, and one that would fall below 0 or past the
      // end becomes -1; after deleting 4 bytes at 10, one at 20 moves to 16.
      const int64_t LPosition = int64_t(LBookmark.Position) + AOffset;
      LBookmark.Position = LPosition < 0 || LPosition > DataSize() ? -1 : static_cast<int32_t>(LPosition);
      LMoved = true;
    }
  // BookmarkChanged fires only when some bookmark lay at or after AFrom.
  if (LMoved)
    BookmarkChanged();
}

void THexEditorDocument::ClearBookmarks()
{
  // Sets all ten to the default bookmark and sends no notice.
  FBookmarks.fill(THexEditorBookmark());
}

bool THexEditorDocument::BookmarksFound() const
{
  return std::any_of(FBookmarks.begin(), FBookmarks.end(),
                     [](const THexEditorBookmark& ABookmark) { return ABookmark.Position >= 0; });
}

// --- undo

void THexEditorDocument::RecordUndo(THexEditorUndoFlag AKind, int32_t APosition, int32_t ACount, int32_t AReplaceCount,
                                    const QString& SDescription)
{
  // A refused step raises before anything changes, which is why recorded edits call this first.
  if (!CanCreateUndo(AKind, ACount, AReplaceCount))
    RaiseHexEditor(ERR_NOUNDO);
  FUndoStorage->CreateUndo(AKind, APosition, ACount, AReplaceCount, SDescription);
  // Any recorded step marks the document modified.
  FModified = true;
}

bool THexEditorDocument::CanCreateUndo(THexEditorUndoFlag AKind, int32_t ACount, int32_t AReplaceCount)
{
  // Steps on existing bytes need data; inserts, appends and whole-data steps do not.
  bool LResult = DataSize() > 0 || AKind == ufKindInsertBuffer || AKind == ufKindAppendBuffer || AKind == ufKindAllData;
  // With a fixed size every step that changes the length is refused, including a replace whose
  // counts differ.
  if (FixedFileSize() && (AKind == ufKindByteRemoved || AKind == ufKindInsertBuffer || AKind == ufKindAppendBuffer ||
                          AKind == ufKindNibbleInsert || AKind == ufKindNibbleDelete ||
                          (AKind == ufKindReplace && ACount != AReplaceCount)))
    LResult = false;
  // On empty data a combined step is allowed only when at least ACount steps are stored, whatever
  // the checks above gave.
  if (AKind == ufKindCombined && DataSize() == 0)
    LResult = FUndoStorage->Count() >= ACount;
  return LResult;
}

int32_t THexEditorDocument::UndoBeginUpdate()
{
  return FUndoStorage->BeginUpdate();
}

int32_t THexEditorDocument::UndoEndUpdate()
{
  return FUndoStorage->EndUpdate();
}

void THexEditorDocument::ResetUndo()
{
  FUndoStorage->Reset(true);
}

bool THexEditorDocument::CanUndo() const
{
  return FUndoStorage->CanUndo();
}

bool THexEditorDocument::CanRedo() const
{
  return FUndoStorage->CanRedo();
}

void THexEditorDocument::Undo()
{
  FUndoStorage->Undo();
}

bool THexEditorDocument::Redo()
{
  return FUndoStorage->Redo();
}

QString THexEditorDocument::UndoDescription() const
{
  return CanUndo() ? FUndoStorage->Description() : QString::fromLatin1(UNDO_NODESCR);
}

void THexEditorDocument::CombineUndo(int32_t ACount, const QString& sDesc)
{
  // ACount is the count CanCreateUndo compares with the number of stored steps.
  RecordUndo(ufKindCombined, 0, ACount, 0, sDesc);
}

void THexEditorDocument::AddSelectionUndo(int32_t AStart, int32_t ACount)
{
  RecordUndo(ufKindSelection, AStart, ACount, 0);
}

// --- recorded changes

void THexEditorDocument::ChangeByte(uint8_t AOld, uint8_t ANew, int32_t AIndex, const QString& AUndoDesc)
{
  // Equal values record nothing.
  if (AOld == ANew)
    return;
  CheckDataRange(AIndex, 1);
  RecordUndo(ufKindBytesChanged, AIndex, 1, 0, AUndoDesc);
  FDataStorage.WriteBufferAt(&ANew, AIndex, 1);
  if (!FState.InsertMode)
    SetByteChanged(AIndex, true);
  Invalidate();
  Changed();
}

void THexEditorDocument::ChangeWord(uint16_t AOld, uint16_t ANew, int32_t AIndex, const QString& AUndoDesc)
{
  if (AOld == ANew)
    return;
  CheckDataRange(AIndex, 2);
  RecordUndo(ufKindBytesChanged, AIndex, 2, 0, AUndoDesc);
  // Stored low byte first: ANew 0x1234 writes 0x34, then 0x12.
  const uint8_t LBytes[2] = {static_cast<uint8_t>(ANew & 0xFF), static_cast<uint8_t>(ANew >> 8)};
  FDataStorage.WriteBufferAt(LBytes, AIndex, 2);
  if (!FState.InsertMode)
  {
    // Only bytes whose value changed get a mark.
    if ((AOld & 0xFF) != (ANew & 0xFF))
      SetByteChanged(AIndex, true);
    if ((AOld >> 8) != (ANew >> 8))
      SetByteChanged(AIndex + 1, true);
  }
  Invalidate();
  Changed();
}

void THexEditorDocument::InsertBuffer(const void* ABuffer, int32_t ASize, int32_t APosition, const QString& AUndoDesc,
                                      bool AMoveCursor)
{
  // The sum is taken in 64 bits so it cannot overflow before the MaxSize check.
  if (ASize < 0 || APosition < 0 || APosition > DataSize() ||
      int64_t(DataSize()) + ASize > THexEditorMemoryStream::MaxSize)
    RaiseHexEditor(ERR_DATA_BOUNDS);
  // Zero bytes make no undo step.
  if (ASize == 0)
    return;
  RecordUndo(ufKindInsertBuffer, APosition, ASize, 0, AUndoDesc);
  InternalInsertBuffer(ABuffer, ASize, APosition);
  // Marks from the insert point on no longer match their bytes, so they go.
  DropMarksFrom(APosition);
  // The inserted bytes become the selection; a moved cursor sits on the last of them.
  Select(APosition, ASize);
  if (AMoveCursor)
    MoveCursor(APosition + ASize - 1, FState.InCharField, false);
  Invalidate();
  Changed();
}

void THexEditorDocument::AppendBuffer(const void* ABuffer, int32_t ASize, const QString& AUndoDesc, bool AMoveCursor)
{
  // A null buffer or a size of zero or less does nothing, where InsertBuffer raises on a negative
  // size.
  if (!ABuffer || ASize <= 0)
    return;
  const int32_t LOldSize = DataSize();
  if (int64_t(LOldSize) + ASize > THexEditorMemoryStream::MaxSize)
    RaiseHexEditor(ERR_DATA_BOUNDS);
  RecordUndo(ufKindAppendBuffer, LOldSize, ASize, 0, AUndoDesc);
  InternalAppendBuffer(ABuffer, ASize);
  Select(LOldSize, ASize);
  if (AMoveCursor)
    MoveCursor(LOldSize, FState.InCharField, false);
  Invalidate();
  Changed();
}

void THexEditorDocument::ReplaceSelection(const void* ABuffer, int32_t ASize, const QString& AUndoDesc,
                                          bool AMoveCursor)
{
  if (!HasSelection())
  {
    // With no selection this is an insert at the cursor.
    InsertBuffer(ABuffer, ASize, FState.CursorPosition, AUndoDesc, AMoveCursor);
    return;
  }
  if (ASize < 0)
    RaiseHexEditor(ERR_DATA_BOUNDS);
  const int32_t LStart = FSelectionStart;
  int32_t LCount = SelectedCount();
  // A fixed size needs equal counts, so the shorter one wins: 3 bytes over a 5-byte selection
  // replace only the first 3.
  if (FixedFileSize())
  {
    if (ASize > LCount)
      ASize = LCount;
    else
      LCount = ASize;
  }
  if (int64_t(DataSize()) - LCount + ASize > THexEditorMemoryStream::MaxSize)
    RaiseHexEditor(ERR_DATA_BOUNDS);
  RecordUndo(ufKindReplace, LStart, ASize, LCount, AUndoDesc);
  InternalReplace(LStart, LCount, ABuffer, ASize);
  DropMarksFrom(LStart);
  // The new bytes become the selection with the cursor on the last; otherwise InternalReplace has
  // already cleared the selection.
  if (AMoveCursor && ASize > 0)
  {
    MoveCursor(LStart + ASize - 1, FState.InCharField, false);
    SetSelection(LStart + ASize - 1, LStart, LStart + ASize - 1);
  }
  Invalidate();
  Changed();
}

int32_t THexEditorDocument::Replace(const void* ABuffer, int32_t APosition, int32_t AOldCount, int32_t ANewCount,
                                    const QString& AUndoDesc, bool AMoveCursor)
{
  if (APosition < 0 || APosition > DataSize() || AOldCount < 0 || ANewCount < 0 || (!ABuffer && ANewCount > 0))
    RaiseHexEditor(ERR_DATA_BOUNDS);
  const int32_t LRemaining = DataSize() - APosition;
  if (LRemaining == 0 && ANewCount > 0)
  {
    // Nothing left to overwrite (empty data, or the position is the end):
    // the bytes are inserted, or refused when the size may not change, rather
    // than dropped while a step says something was replaced.
    if (FixedFileSize())
      RaiseHexEditor(ERR_FIXED_FILESIZE);
    InsertBuffer(ABuffer, ANewCount, APosition, AUndoDesc, false);
    if (AMoveCursor)
      MoveCursor(APosition, FState.InCharField, false);
    return ANewCount;
  }
  // The old count is trimmed to the bytes there, and an equal-size replace is trimmed too: 8 over
  // 8 with 5 left becomes 5 over 5.
  if (LRemaining < AOldCount)
  {
    if (AOldCount == ANewCount)
      ANewCount = LRemaining;
    AOldCount = LRemaining;
  }
  if (FixedFileSize())
    AOldCount = ANewCount = std::min(AOldCount, ANewCount);
  if (AOldCount == 0 && ANewCount == 0)
    return 0; // nothing to replace: no step, no change
  if (int64_t(DataSize()) - AOldCount + ANewCount > THexEditorMemoryStream::MaxSize)
    RaiseHexEditor(ERR_DATA_BOUNDS);
  RecordUndo(ufKindReplace, APosition, ANewCount, AOldCount, AUndoDesc);
  if (!AMoveCursor && FUndoStorage->UpdateCount() == 0)
    FUndoStorage->AddSelection(APosition, AOldCount);
  // Equal counts overwrite in place; others shift the tail.
  if (AOldCount == ANewCount)
    FDataStorage.WriteBufferAt(ABuffer, APosition, ANewCount);
  else
    InternalReplace(APosition, AOldCount, ABuffer, ANewCount);
  DropMarksFrom(APosition);
  if (AMoveCursor)
    MoveCursor(APosition, FState.InCharField, false);
  Invalidate();
  Changed();
  // Returns the count written, which may be less than asked.
  return ANewCount;
}

void THexEditorDocument::DeleteSelection(const QString& AUndoDesc)
{
  const int32_t LStart = HasSelection() ? FSelectionStart : FState.CursorPosition;
  // Without a selection the byte at the cursor is deleted.
  const int32_t LCount = HasSelection() ? SelectedCount() : 1;
  // In insert mode the cursor can be at the end, where there is no byte.
  if (LStart < 0 || LStart >= DataSize())
    return; // no byte at the cursor
  DropMarksFrom(LStart);
  RecordUndo(ufKindByteRemoved, LStart, LCount, 0, AUndoDesc);
  // The cursor stays at the start of the removed range.
  InternalDelete(LStart, LStart + LCount, LStart);
  Changed();
}

void THexEditorDocument::ConvertRange(int32_t AFrom, int32_t ATo, THexEditorTranslationKind ATranslationFrom,
                                      THexEditorTranslationKind ATranslationTo, const QString& AUndoDesc)
{
  // Inclusive range; a reversed or out-of-range range, or the same kind on both sides, does
  // nothing.
  if (ATo < AFrom || ATranslationFrom == ATranslationTo || ATo >= DataSize() || AFrom < 0)
    return;
  const int32_t LCount = ATo - AFrom + 1;
  RecordUndo(ufKindConvert, AFrom, LCount, 0, AUndoDesc);
  // Converted in two steps: into the intermediate form, then into the target kind.
  FDataStorage.TranslateToAnsi(ATranslationFrom, AFrom, LCount);
  FDataStorage.TranslateFromAnsi(ATranslationTo, AFrom, LCount);
  Invalidate();
  Changed();
}

bool THexEditorDocument::InsertNibble(int32_t APosition, bool HighNibble, const QString& UndoDesc)
{
  // Empty data gets one zero byte appended instead, selected, with the cursor on it.
  if (DataSize() == 0)
  {
    ResetSelection();
    const uint8_t LZero = 0;
    AppendBuffer(&LZero, 1, UndoDesc, true);
    return true;
  }
  // Refused out of range, or when one more byte would pass MaxSize.
  if (APosition < 0 || APosition >= DataSize() || DataSize() >= THexEditorMemoryStream::MaxSize)
    return false;
  RecordUndo(ufKindNibbleInsert, APosition, 1, 0, UndoDesc);
  ResetSelection();
  InternalInsertNibble(APosition, HighNibble);
  DropMarksFrom(APosition);
  CalcSizes();
  Invalidate();
  Changed();
  return true;
}

bool THexEditorDocument::DeleteNibble(int32_t APosition, bool HighNibble, const QString& UndoDesc)
{
  if (APosition < 0 || APosition >= DataSize())
    return false;
  RecordUndo(ufKindNibbleDelete, APosition, 1, 0, UndoDesc);
  ResetSelection();
  InternalDeleteNibble(APosition, HighNibble);
  DropMarksFrom(APosition);
  CalcSizes();
  Invalidate();
  Changed();
  return true;
}

// --- changes that record nothing

void THexEditorDocument::InternalInsertBuffer(const void* ABuffer, int32_t ASize, int32_t APosition)
{
  const int32_t LOldSize = DataSize();
  if (ASize < 0 || APosition < 0 || APosition > LOldSize)
    RaiseHexEditor(ERR_DATA_BOUNDS);
  // Inserting into empty data drops any leftover marks.
  if (LOldSize == 0)
    ClearMarks();
  // Grow first, then move the tail up, then fill the gap: 3 bytes at 2 in "ABCDE" move "CDE" to 5.
  FDataStorage.SetSize(int64_t(LOldSize) + ASize);
  if (APosition < LOldSize)
    FDataStorage.Move(APosition, int64_t(APosition) + ASize, LOldSize - APosition);
  // A null buffer fills the gap with zeros.
  if (ABuffer)
    FDataStorage.WriteBufferAt(ABuffer, APosition, ASize);
  else if (ASize > 0)
    std::memset(FDataStorage.GetAddress(APosition, ASize), 0, static_cast<size_t>(ASize));
  CalcSizes();
}

void THexEditorDocument::InternalAppendBuffer(const void* ABuffer, int32_t ASize)
{
  InternalInsertBuffer(ABuffer, ASize, DataSize());
}

void THexEditorDocument::InternalDelete(int32_t AStartPosition, int32_t AEndPosition, int32_t ACursorPosition)
{
  // AEndPosition is exclusive.
  InternalReplace(AStartPosition, AEndPosition - AStartPosition, nullptr, 0);
  // A cursor target out of range is ignored; InternalReplace has already kept the cursor on the
  // data.
  if (ACursorPosition >= 0 && ACursorPosition <= LastValidPosition())
    MoveCursor(ACursorPosition, FState.InCharField, false);
}

void THexEditorDocument::InternalReplace(int32_t APosition, int32_t AOldCount, const void* ABuffer, int32_t ANewCount)
{
  const int32_t LOldSize = DataSize();
  // The old range must lie inside the data.
  if (AOldCount < 0 || ANewCount < 0 || !FDataStorage.IsInside(APosition, AOldCount) ||
      int64_t(LOldSize) - AOldCount + ANewCount > THexEditorMemoryStream::MaxSize)
    RaiseHexEditor(ERR_DATA_BOUNDS);
  const int64_t LTail = int64_t(LOldSize) - APosition - AOldCount;
  const int64_t LNewSize = int64_t(LOldSize) - AOldCount + ANewCount;
  // Growing resizes before moving so the tail has room, and shrinking moves before cutting so no
  // tail byte is lost; 2 bytes replaced by 5 at 4 in 10 bytes gives size 13, and the 4-byte tail
  // moves from 6 to 9.
  if (ANewCount > AOldCount)
  {
    FDataStorage.SetSize(LNewSize);
    FDataStorage.Move(int64_t(APosition) + AOldCount, int64_t(APosition) + ANewCount, LTail);
  }
  else if (ANewCount < AOldCount)
  {
    FDataStorage.Move(int64_t(APosition) + AOldCount, int64_t(APosition) + ANewCount, LTail);
    FDataStorage.SetSize(LNewSize);
  }
  if (ANewCount > 0)
  {
    // A null buffer writes zeros.
    if (ABuffer)
      FDataStorage.WriteBufferAt(ABuffer, APosition, ANewCount);
    else
      std::memset(FDataStorage.GetAddress(APosition, ANewCount), 0, static_cast<size_t>(ANewCount));
  }
  // The cursor stays on the data: the first cell when it became empty, the
  // last valid one when the data ended before it.
  if (DataSize() == 0)
    MoveCursor(0, FState.InCharField, false);
  else if (FState.CursorPosition > LastValidPosition())
    MoveCursor(LastValidPosition(), FState.InCharField, false);
  CalcSizes();
  // Every internal replace clears the selection; callers that want one set it afterwards.
  ResetSelection();
  Invalidate();
}

bool THexEditorDocument::InternalInsertNibble(int32_t APosition, bool AHighNibble)
{
  const int64_t LSize = DataSize();
  if (LSize == 0)
    return false;
  if (APosition < 0 || APosition >= LSize)
    RaiseHexEditor(ERR_DATA_BOUNDS);
  FDataStorage.SetSize(LSize + 1);
  uint8_t* LData = FDataStorage.GetAddress(0, LSize + 1);
  // One pass from the end, in place: each byte takes the low digit of the one
  // before it as its high digit. Eight bytes at a time as one big-endian word.
  LData[LSize] = static_cast<uint8_t>(LData[LSize - 1] << 4);
  int64_t LIndex = LSize - 1;
  // The eight bytes from LBase to LIndex shift right by one digit as a word, and the low digit of
  // the byte before LBase comes in at the top; LBase stays above APosition, so that byte is still
  // unchanged.
  while (LIndex - 7 >= APosition + 1)
  {
    const int64_t LBase = LIndex - 7;
    const uint64_t LWord = LoadBigEndian(LData + LBase);
    StoreBigEndian(LData + LBase, (LWord >> 4) | (uint64_t(LData[LBase - 1] & 0x0F) << 60));
    LIndex -= 8;
  }
  // The remaining bytes, one at a time, down to APosition + 1.
  for (; LIndex >= APosition + 1; --LIndex)
    LData[LIndex] = static_cast<uint8_t>((LData[LIndex - 1] << 4) | (LData[LIndex] >> 4));
  const uint8_t LOld = LData[APosition];
  // Inserting a high digit turns 0xAB into 0x0A; inserting a low one turns it into 0xA0, and later
  // bytes carry the digits moved along.
  LData[APosition] = AHighNibble ? static_cast<uint8_t>(LOld >> 4) : static_cast<uint8_t>(LOld & 0xF0);
  return true;
}

bool THexEditorDocument::InternalDeleteNibble(int32_t APosition, bool AHighNibble)
{
  const int64_t LSize = DataSize();
  if (LSize == 0)
    return false;
  if (APosition < 0 || APosition >= LSize)
    RaiseHexEditor(ERR_DATA_BOUNDS);
  uint8_t* LData = FDataStorage.GetAddress(0, LSize);
  // Kept to restore the high digit when a low one is deleted.
  const uint8_t LOld = LData[APosition];
  // One pass forward, in place: each byte takes the high digit of the next one
  // as its low digit; a zero digit comes in at the end.
  int64_t LIndex = APosition;
  // Eight bytes at a time while a ninth byte after them exists to supply the incoming digit.
  while (LIndex + 8 <= LSize - 1)
  {
    const uint64_t LWord = LoadBigEndian(LData + LIndex);
    StoreBigEndian(LData + LIndex, (LWord << 4) | (LData[LIndex + 8] >> 4));
    LIndex += 8;
  }
  for (; LIndex < LSize - 1; ++LIndex)
    LData[LIndex] = static_cast<uint8_t>((LData[LIndex] << 4) | (LData[LIndex + 1] >> 4));
  // The last byte takes its low digit up and zero comes in as its new low digit.
  LData[LSize - 1] = static_cast<uint8_t>(LData[LSize - 1] << 4);
  // For "AB CD", deleting the low digit at 0 gives "AC D0", and deleting the high one gives "BC
  // D0".
  if (!AHighNibble)
    LData[APosition] = static_cast<uint8_t>((LOld & 0xF0) | (LData[APosition] & 0x0F));
  return true;
}

// --- search

int32_t THexEditorDocument::Find(const QChar* aBuffer, int32_t aCount, int32_t aStart, int32_t aEnd, bool IgnoreCase)
{
  // A set OnFind handler replaces the built-in search entirely.
  if (OnFind)
  {
    int32_t LFound = -1;
    OnFind(EventSender(), aBuffer, aCount, aStart, aEnd, IgnoreCase, QChar(0), LFound);
    return LFound;
  }
  const int64_t LSize = DataSize();
  if (!aBuffer || aCount <= 0 || LSize == 0)
    return -1;
  // The end is clamped to the last byte and the start to 0; a range shorter than the pattern finds
  // nothing.
  const int64_t LEnd = std::min<int64_t>(aEnd, LSize - 1);
  const int64_t LStart = std::max<int32_t>(aStart, 0);
  const int64_t LLength = aCount;
  if (LEnd - LStart + 1 < LLength)
    return -1;
  const TZorFindTable& LTable = IgnoreCase ? FindTableI : FindTable;

  // Horspool over the mapped bytes: the shift of a byte is the distance from
  // the last place (before the pattern's end) of the character it maps to.
  QHash<char16_t, int64_t> LLastPlace;
  // Last place of each pattern character except the final one; later places overwrite earlier
  // ones.
  for (int64_t LIndex = 0; LIndex < LLength - 1; ++LIndex)
    LLastPlace.insert(aBuffer[LIndex].unicode(), LIndex);
  std::array<int64_t, 256> LShift;
  for (int LByte = 0; LByte < 256; ++LByte)
  {
    const auto LPlace = LLastPlace.constFind(LTable[LByte].unicode());
    // For pattern "abc" the shift is 2 for a byte mapping to 'a', 1 for 'b' and 3 for any other.
    LShift[LByte] = LPlace == LLastPlace.cend() ? LLength : LLength - 1 - *LPlace;
  }

  // Only the range searched is read in.
  const uint8_t* LData = FDataStorage.GetAddress(LStart, LEnd - LStart + 1) - LStart;
  const bool LReport = FindProgress && OnProgress;
  // Reports about every 1/500 of the data, e.g. every 2000 bytes for 1000000.
  const int64_t LStep = std::max<int64_t>(LSize / 500, 1);
  int64_t LNextReport = LStart;
  for (int64_t LAt = LStart; LAt + LLength - 1 <= LEnd;)
  {
    if (LReport && LAt >= LNextReport)
    {
      bool LCancel = false;
      OnProgress(EventSender(), THexEditorProgressKind::pkFind, FFilename, static_cast<uint8_t>(LAt * 100 / LSize),
                 LCancel);
      LNextReport = (LAt / LStep + 1) * LStep;
    }
    int64_t LIndex = LLength - 1;
    // Compares from the pattern's end backwards.
    while (LIndex >= 0 && LTable[LData[LAt + LIndex]] == aBuffer[LIndex])
      --LIndex;
    if (LIndex < 0)
      return static_cast<int32_t>(LAt);
    // Shifts by the text byte under the pattern's last place.
    LAt += LShift[LData[LAt + LLength - 1]];
  }
  return -1;
}

// --- hooks

void THexEditorDocument::CalcSizes()
{
  // Marks past the end of the data are dropped.
  DropMarksFrom(DataSize());
}

void THexEditorDocument::Changed()
{
  if (OnChange)
    OnChange(EventSender());
}

void THexEditorDocument::BookmarkChanged()
{
  if (OnBookmarkChanged)
    OnBookmarkChanged(EventSender());
}
