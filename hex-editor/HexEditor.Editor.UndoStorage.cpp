/*
 * Keeps the undo history as one byte stream of variable-length records, each written at the end. A
 * record holds a head, at least one data byte, an optional UTF-16 description followed by its
 * length, an optional selection block and a trailer repeating the record's length, so
 * ReadLastRecord can find the newest record from the end. CreateUndo copies the bytes a step will
 * replace before the step is made, and trims the oldest records to MaxUndo. Undo reads and checks
 * the last record, captures a single redo step, reverts the data, restores the state and moves the
 * record into FLastUndo; Redo replays the capture and appends FLastUndo again.
 * BeginUpdate/EndUpdate nest to pause both recording and undo.
 */
#include "HexEditor.Editor.UndoStorage.h"

#include "HexEditor.Consts.h"
#include "HexEditor.Editor.Document.h"

#include <algorithm>
#include <cstring>

using namespace HexEditorConsts;
using enum THexEditorUndoFlag;

namespace
{

// The head is copied with memcpy, so its stored layout is the in-memory layout of
// THexEditorUndoRec.
constexpr int32_t HeadSize = static_cast<int32_t>(sizeof(THexEditorUndoRec));
constexpr int32_t TrailerSize = 4;
constexpr int32_t SelectionBlockSize = 12;

int32_t ReadInt(const uint8_t* AAt)
{
  int32_t LValue;
  std::memcpy(&LValue, AAt, sizeof(LValue));
  return LValue;
}

void WriteInt(uint8_t* AAt, int32_t AValue)
{
  std::memcpy(AAt, &AValue, sizeof(AValue));
}

// The kind of a record: the lowest kind member in its flags.
bool KindOf(THexEditorUndoFlags AFlags, THexEditorUndoFlag& AKind)
{
  // A record's flags hold its kind as one member below HexEditorUndoKindCount; when none is set,
  // KindOf returns false and the record is treated as damaged.
  for (int LIndex = 0; LIndex < HexEditorUndoKindCount; ++LIndex)
    if (AFlags.Contains(static_cast<THexEditorUndoFlag>(LIndex)))
    {
      AKind = static_cast<THexEditorUndoFlag>(LIndex);
      return true;
    }
  return false;
}

THexEditorUndoFlags StateFlags(const THexEditorDocument& AEditor)
{
  const THexEditorState& LState = AEditor.State();
  THexEditorUndoFlags LFlags;
  LFlags.Set(ufFlagModified, AEditor.ModifiedFlag());
  // The second-digit flag is recorded only in the hex field.
  LFlags.Set(ufFlag2ndByteCol, LState.SecondDigit && !LState.InCharField);
  LFlags.Set(ufFlagInCharField, LState.InCharField);
  LFlags.Set(ufFlagInsertMode, LState.InsertMode);
  LFlags.Set(ufFlagIsUnicode, LState.UnicodeChars);
  LFlags.Set(ufFlagIsUnicodeBigEndian, LState.UnicodeBigEndian);
  return LFlags;
}

THexEditorState StateFromHead(const THexEditorUndoRec& AHead, bool ADataEmpty)
{
  const auto LFlags = THexEditorUndoFlags::FromRaw(AHead.Flags);
  THexEditorState LState;
  LState.CursorPosition = AHead.CurrentPosition;
  LState.InCharField = LFlags.Contains(ufFlagInCharField);
  // A stored second digit is dropped in the char field and when the data is now empty.
  LState.SecondDigit = !LState.InCharField && LFlags.Contains(ufFlag2ndByteCol) && !ADataEmpty;
  LState.InsertMode = LFlags.Contains(ufFlagInsertMode);
  LState.UnicodeChars = LFlags.Contains(ufFlagIsUnicode);
  LState.UnicodeBigEndian = LFlags.Contains(ufFlagIsUnicodeBigEndian);
  // Stored values above 3 are read as translation kind 3.
  LState.Translation = static_cast<THexEditorTranslationKind>(std::min<uint8_t>(AHead.CurrentTranslation, 3));
  LState.BytesPerUnit = AHead.CurrentBytesPerUnit;
  return LState;
}

// Replaces the whole document by a stored copy.
void PutAllData(THexEditorDocument& AEditor, const uint8_t* ABytes, int32_t ACount)
{
  // CalcSizes runs after the size change so that the editor's layout follows the restored data.
  AEditor.DataStorage().SetSize(ACount);
  AEditor.DataStorage().WriteBufferAt(ABytes, 0, ACount);
  AEditor.CalcSizes();
}

} // namespace

// One record of the stream, located and checked.
struct THexEditorUndoStorage::TRecord
{
  size_t Start = 0;
  THexEditorUndoRec Head;
  THexEditorUndoFlags Flags;
  THexEditorUndoFlag Kind = ufKindBytesChanged;
  size_t DataStart = 0;
  int64_t DataLength = 0;
  bool HasDescription = false;
  QString Description;
  bool HasSelection = false;
  int32_t SelStart = -1, SelEnd = -1, SelPosition = -1;
};

// The step undone last: head, data, and the bookmarks and selection after it.
struct THexEditorUndoStorage::TRedoRecord
{
  THexEditorUndoRec Head;
  THexEditorUndoFlag Kind = ufKindBytesChanged;
  std::vector<uint8_t> Data;
  THexEditorBookmarks Bookmarks;
  int32_t SelStart = -1, SelEnd = -1, SelPosition = -1;
};

THexEditorUndoStorage::THexEditorUndoStorage(THexEditorDocument& AEditor) : FEditor(AEditor)
{
  Reset(true);
}

THexEditorUndoStorage::~THexEditorUndoStorage() = default;

void THexEditorUndoStorage::Damaged()
{
  // The history cannot be trusted any more; the document itself is untouched.
  Reset(true);
  RaiseHexEditor(ERR_UNDO_DAMAGED);
}

void THexEditorUndoStorage::SetCount(int32_t AValue)
{
  // A count of zero or less empties the stream but keeps the redo step.
  if (AValue <= 0)
    Reset(false);
  else
    FCount = AValue;
}

void THexEditorUndoStorage::SetSize(int64_t ANewSize)
{
  if (ANewSize < 0 || ANewSize > INT32_MAX)
    RaiseHexEditor(ERR_DATA_BOUNDS);
  FStream.resize(static_cast<size_t>(ANewSize), 0);
  // Below MinRecordSize no whole record remains, so the count drops to zero.
  if (ANewSize < MinRecordSize)
    FCount = 0;
}

bool THexEditorUndoStorage::CanUndo() const
{
  // Undo is off while any BeginUpdate is open.
  return FCount > 0 && FUpdateCount == 0 && !FStream.empty();
}

int32_t THexEditorUndoStorage::BeginUpdate()
{
  return ++FUpdateCount;
}

int32_t THexEditorUndoStorage::EndUpdate()
{
  // EndUpdate never takes the nesting below zero.
  if (FUpdateCount > 0)
    --FUpdateCount;
  return FUpdateCount;
}

void THexEditorUndoStorage::FreeRedo()
{
  // Drops the redo capture and the record saved for it, and releases their memory.
  FRedo.reset();
  FLastUndo.clear();
  FLastUndo.shrink_to_fit();
  FLastUndoDesc.clear();
}

void THexEditorUndoStorage::Reset(bool AResetRedo)
{
  FStream.clear();
  FStream.shrink_to_fit();
  FCount = 0;
  FUpdateCount = 0;
  FDescription.clear();
  if (AResetRedo)
    FreeRedo();
}

void THexEditorUndoStorage::CreateUndo(THexEditorUndoFlag aKind, int32_t APosition, int32_t ACount,
                                       int32_t AReplaceCount, const QString& SDescription)
{
  // Steps made inside BeginUpdate/EndUpdate leave no record.
  if (FUpdateCount > 0)
    return;
  if (static_cast<int>(aKind) >= HexEditorUndoKindCount || APosition < 0 || ACount < 0 || AReplaceCount < 0)
    RaiseHexEditor(ERR_DATA_BOUNDS);

  const THexEditorMemoryStream& LData = FEditor.DataStorage();
  const int32_t LSize = LData.Size();

  // What the record copies from the data; checked before anything changes.
  int64_t LCopyFrom = 0, LCopyCount = 0;
  QString LCombinedText;
  THexEditorUndoFlags LFlags = StateFlags(FEditor) + aKind;
  int32_t LCurrentPosition = FEditor.CursorPosition();
  uint32_t LCount = static_cast<uint32_t>(ACount);
  // For a replace, AReplaceCount old bytes are kept, and ACount is the length of the new bytes.
  // Insert and append kinds copy nothing, since undo only removes them.
  switch (aKind)
  {
  case ufKindBytesChanged:
  case ufKindByteRemoved:
  case ufKindConvert:
    LCopyFrom = APosition;
    LCopyCount = ACount;
    break;
  case ufKindReplace:
    LCopyFrom = APosition;
    LCopyCount = AReplaceCount;
    break;
  case ufKindNibbleInsert:
  case ufKindNibbleDelete:
    LCopyFrom = APosition;
    LCopyCount = 1;
    break;
  case ufKindAllData:
    LCopyCount = LSize;
    LCount = static_cast<uint32_t>(LSize);
    break;
  case ufKindSelection: LCurrentPosition = APosition; break;
  case ufKindCombined:
    // Capped at 255 characters because its length is stored in one byte.
    LCombinedText = (SDescription.isEmpty() ? UndoKindDescription(aKind) : SDescription).left(255);
    break;
  default: break;
  }
  // The range is checked before the redo step or any old record is discarded, so a bad range
  // changes nothing.
  if (!LData.IsInside(LCopyFrom, LCopyCount))
    RaiseHexEditor(ERR_DATA_BOUNDS);
  // Keeps the changed marks of the one or two saved bytes, so that undo can put the marks back
  // with the bytes.
  if (aKind == ufKindBytesChanged || aKind == ufKindNibbleInsert || aKind == ufKindNibbleDelete)
  {
    LFlags.Set(ufFlagByte1Changed, FEditor.GetByteChanged(APosition));
    if (aKind == ufKindBytesChanged && ACount == 2)
      LFlags.Set(ufFlagByte2Changed, FEditor.GetByteChanged(APosition + 1));
  }

  // A new step makes the captured redo step meaningless.
  FreeRedo();
  FDescription = SDescription.isEmpty() ? UndoKindDescription(aKind) : SDescription;

  // The budget, applied before the new record: the stream may exceed
  // MaxUndo by the newest record.
  const int32_t LMaxUndo = FEditor.MaxUndo();
  if (LMaxUndo > 0 && FCount > 0 && Size() > LMaxUndo)
  {
    size_t LDrop = 0;
    // Walks from the front, reading each record's first four bytes as its length. It drops records
    // until the stream fits MaxUndo or none is left; for example, with MaxUndo 1000 and records of
    // 400, 500 and 400, one is dropped, leaving 900. A bad length discards the whole stream.
    while (FCount > 0 && Size() - static_cast<int64_t>(LDrop) > LMaxUndo)
    {
      const size_t LLeft = FStream.size() - LDrop;
      const int32_t LLength = LLeft >= 4 ? ReadInt(FStream.data() + LDrop) : 0;
      if (LLength < MinRecordSize || static_cast<size_t>(LLength) > LLeft)
      {
        LDrop = FStream.size();
        FCount = 0;
        break;
      }
      LDrop += static_cast<size_t>(LLength);
      --FCount;
    }
    FStream.erase(FStream.begin(), FStream.begin() + static_cast<ptrdiff_t>(LDrop));
    // A large record that went must not keep its memory.
    if (FStream.capacity() > 4 * FStream.size() + 1024 * 1024)
      FStream.shrink_to_fit();
  }

  // Every record has at least one data byte, which the minimum length checked in ReadLastRecord
  // relies on.
  const int64_t LDataBytes = aKind == ufKindCombined ? 1 + 2 * LCombinedText.size() : std::max<int64_t>(LCopyCount, 1);
  const bool LHasDescription = !SDescription.isEmpty();
  const bool LHasSelection = FEditor.HasSelection();
  LFlags.Set(ufFlagHasDescription, LHasDescription);
  LFlags.Set(ufFlagHasSelection, LHasSelection);
  // For example, a 2-byte BytesChanged record with a selection and no description is HeadSize + 2
  // + 12 + 4 bytes long.
  const int64_t LLength = HeadSize + LDataBytes + (LHasDescription ? 2 * SDescription.size() + 4 : 0) +
                          (LHasSelection ? SelectionBlockSize : 0) + TrailerSize;
  // Keeps both the record and the whole stream within int32 sizes, since lengths are stored as
  // int32.
  if (LLength > INT32_MAX || Size() + LLength > INT32_MAX)
    RaiseHexEditor(ERR_OUT_OF_MEMORY);

  THexEditorUndoRec LHead;
  LHead.DataLength = static_cast<int32_t>(LLength);
  LHead.Flags = LFlags.Raw();
  LHead.CurrentPosition = LCurrentPosition;
  LHead.Position = static_cast<uint32_t>(APosition);
  LHead.Count = LCount;
  LHead.ReplaceCount = static_cast<uint32_t>(AReplaceCount);
  LHead.CurrentTranslation = static_cast<uint8_t>(FEditor.State().Translation);
  LHead.CurrentBytesPerUnit = FEditor.State().BytesPerUnit;

  const size_t LStart = FStream.size();
  try
  {
    // If std::vector::resize throws here, the stream stays as it was.
    FStream.resize(LStart + static_cast<size_t>(LLength), 0);
  }
  catch (const std::bad_alloc&)
  {
    RaiseHexEditor(ERR_OUT_OF_MEMORY);
  }
  uint8_t* LAt = FStream.data() + LStart;
  std::memcpy(LAt, &LHead, HeadSize);
  LAt += HeadSize;
  if (aKind == ufKindCombined)
  {
    LAt[0] = static_cast<uint8_t>(LCombinedText.size());
    std::memcpy(LAt + 1, LCombinedText.utf16(), static_cast<size_t>(2 * LCombinedText.size()));
  }
  else if (LCopyCount > 0)
    LData.ReadBufferAt(LAt, LCopyFrom, LCopyCount);
  LAt += LDataBytes;
  if (LHasDescription)
  {
    std::memcpy(LAt, SDescription.utf16(), static_cast<size_t>(2 * SDescription.size()));
    LAt += 2 * SDescription.size();
    // The character count follows the text so that a reader going backward from the trailer finds
    // the count first.
    WriteInt(LAt, static_cast<int32_t>(SDescription.size()));
    LAt += 4;
  }
  if (LHasSelection)
  {
    WriteInt(LAt, FEditor.SelectionLow());
    WriteInt(LAt + 4, FEditor.SelectionHigh());
    WriteInt(LAt + 8, FEditor.SelectionPosition());
    LAt += SelectionBlockSize;
  }
  WriteInt(LAt, static_cast<int32_t>(LLength));
  ++FCount;

  // Bookmarks shift against the size before the change.
  switch (aKind)
  {
  case ufKindByteRemoved: FEditor.AdjustBookmarks(APosition + ACount, -ACount); break;
  case ufKindInsertBuffer: FEditor.AdjustBookmarks(APosition, ACount); break;
  case ufKindReplace: FEditor.AdjustBookmarks(APosition + ACount, ACount - AReplaceCount); break;
  // A Selection record saves no data; AddSelection writes the selection into the record just made.
  case ufKindSelection: AddSelection(APosition, ACount); break;
  default: break;
  }
}

THexEditorUndoStorage::TRecord THexEditorUndoStorage::ReadLastRecord()
{
  TRecord LRecord;
  const size_t LSize = FStream.size();
  if (LSize < static_cast<size_t>(MinRecordSize))
    Damaged();
  // The trailer gives the record's length, which must match the length in its head.
  const int32_t LLength = ReadInt(FStream.data() + LSize - TrailerSize);
  if (LLength < HeadSize + 1 + TrailerSize || static_cast<size_t>(LLength) > LSize)
    Damaged();
  LRecord.Start = LSize - static_cast<size_t>(LLength);
  std::memcpy(&LRecord.Head, FStream.data() + LRecord.Start, HeadSize);
  LRecord.Flags = THexEditorUndoFlags::FromRaw(LRecord.Head.Flags);
  if (LRecord.Head.DataLength != LLength || !KindOf(LRecord.Flags, LRecord.Kind))
    Damaged();

  int64_t LRest = LLength - HeadSize - TrailerSize; // data, description and selection
  size_t LTail = LSize - TrailerSize;               // end of the description and selection
  LRecord.HasSelection = LRecord.Flags.Contains(ufFlagHasSelection);
  // The optional parts are peeled off the tail in reverse order of writing: the selection block
  // first, then the description count and text. What remains after the head is the data.
  if (LRecord.HasSelection)
  {
    LRest -= SelectionBlockSize;
    LTail -= SelectionBlockSize;
    if (LRest < 1)
      Damaged();
    LRecord.SelStart = ReadInt(FStream.data() + LTail);
    LRecord.SelEnd = ReadInt(FStream.data() + LTail + 4);
    LRecord.SelPosition = ReadInt(FStream.data() + LTail + 8);
  }
  LRecord.HasDescription = LRecord.Flags.Contains(ufFlagHasDescription);
  if (LRecord.HasDescription)
  {
    if (LRest < 5)
      Damaged();
    const int32_t LChars = ReadInt(FStream.data() + LTail - 4);
    // The description plus its count must leave at least one data byte.
    if (LChars < 0 || 2 * int64_t(LChars) + 4 > LRest - 1)
      Damaged();
    const size_t LTextStart = LTail - 4 - 2 * static_cast<size_t>(LChars);
    LRecord.Description = QString(static_cast<qsizetype>(LChars), Qt::Uninitialized);
    std::memcpy(LRecord.Description.data(), FStream.data() + LTextStart, 2 * static_cast<size_t>(LChars));
    LRest -= 2 * int64_t(LChars) + 4;
  }
  LRecord.DataStart = LRecord.Start + HeadSize;
  LRecord.DataLength = LRest;
  // A Combined record's data begins with its text length, and that text must fit within the data.
  if (LRecord.Kind == ufKindCombined && 1 + 2 * int64_t(FStream[LRecord.DataStart]) > LRecord.DataLength)
    Damaged();
  return LRecord;
}

// Whether the record can be replayed on the data as it stands.
void THexEditorUndoStorage::CheckAgainstData(const TRecord& ARecord)
{
  const THexEditorMemoryStream& LData = FEditor.DataStorage();
  const int64_t LSize = LData.Size();
  const int64_t LPosition = ARecord.Head.Position;
  const int64_t LCount = ARecord.Head.Count;
  const int64_t LReplaceCount = ARecord.Head.ReplaceCount;
  bool LFits = true;
  switch (ARecord.Kind)
  {
  case ufKindBytesChanged:
  case ufKindConvert: LFits = ARecord.DataLength >= LCount && LData.IsInside(LPosition, LCount); break;
  case ufKindByteRemoved:
    // Undoing a removal inserts Count bytes again, so the grown data must stay within MaxSize.
    LFits = ARecord.DataLength >= LCount && LPosition <= LSize && LSize + LCount <= THexEditorMemoryStream::MaxSize;
    break;
  case ufKindInsertBuffer: LFits = LData.IsInside(LPosition, LCount); break;
  case ufKindReplace:
    // The new bytes must be present, and swapping them for ReplaceCount old ones must keep the
    // size within MaxSize.
    LFits = ARecord.DataLength >= LReplaceCount && LData.IsInside(LPosition, LCount) &&
            LSize - LCount + LReplaceCount <= THexEditorMemoryStream::MaxSize;
    break;
  case ufKindAppendBuffer: LFits = LPosition <= LSize; break;
  case ufKindNibbleInsert: LFits = LPosition + 1 < LSize; break;
  case ufKindNibbleDelete: LFits = LPosition < LSize; break;
  case ufKindAllData: LFits = ARecord.DataLength >= LCount && LCount <= THexEditorMemoryStream::MaxSize; break;
  default: break;
  }
  if (!LFits)
    Damaged();
}

QString THexEditorUndoStorage::RecordDescription(const TRecord& ARecord) const
{
  if (ARecord.Kind == ufKindCombined)
  {
    // A Combined record's own text comes first; an empty text falls back to the description or the
    // kind name.
    const uint8_t LChars = FStream[ARecord.DataStart];
    if (LChars > 0)
    {
      QString LText(LChars, Qt::Uninitialized);
      std::memcpy(LText.data(), FStream.data() + ARecord.DataStart + 1, 2 * size_t(LChars));
      return LText;
    }
  }
  if (ARecord.HasDescription)
    return ARecord.Description;
  return UndoKindDescription(ARecord.Kind);
}

void THexEditorUndoStorage::RemoveLastUndo()
{
  if (FStream.size() < static_cast<size_t>(MinRecordSize))
  {
    Reset(false);
    return;
  }
  const TRecord LRecord = ReadLastRecord();
  // The record is kept in FLastUndo with the description of the step being undone, so Redo can
  // append it again.
  FLastUndo.assign(FStream.begin() + static_cast<ptrdiff_t>(LRecord.Start), FStream.end());
  FLastUndoDesc = FDescription;
  FStream.resize(LRecord.Start);
  FCount = std::max(FCount - 1, 0);
  // FDescription now names the new last record; Reset(false) leaves FLastUndo in place.
  if (FStream.size() >= static_cast<size_t>(MinRecordSize))
    FDescription = RecordDescription(ReadLastRecord());
  else
    Reset(false);
}

void THexEditorUndoStorage::AddSelection(int32_t aPos, int32_t ACount)
{
  if (!CanUndo())
    return;
  TRecord LRecord = ReadLastRecord();
  if (!LRecord.HasSelection)
  {
    // The old trailer's four bytes become the start of the new block and are overwritten below;
    // the trailer is rewritten at the new end.
    const size_t LOldEnd = FStream.size();
    FStream.resize(LOldEnd + SelectionBlockSize, 0);
    LRecord.Head.DataLength += SelectionBlockSize;
    LRecord.Flags.Include(ufFlagHasSelection);
    LRecord.Head.Flags = LRecord.Flags.Raw();
    WriteInt(FStream.data() + FStream.size() - TrailerSize, LRecord.Head.DataLength);
  }
  LRecord.Head.CurrentPosition = aPos;
  std::memcpy(FStream.data() + LRecord.Start, &LRecord.Head, HeadSize);
  uint8_t* LBlock = FStream.data() + FStream.size() - TrailerSize - SelectionBlockSize;
  WriteInt(LBlock, aPos);
  // An empty selection is stored with an end of -1, which RestoreFromRecord turns into a plain
  // Seek.
  WriteInt(LBlock + 4, ACount > 0 ? aPos + ACount - 1 : -1);
  WriteInt(LBlock + 8, aPos);
}

// Runs before Revert and copies the bytes that Revert is about to replace or remove, along with
// the current state, bookmarks and selection.
void THexEditorUndoStorage::CaptureRedo(const TRecord& ARecord)
{
  FreeRedo();
  if (ARecord.Kind == ufKindCombined)
    return; // a grouped step cannot be redone

  auto LRedo = std::make_unique<TRedoRecord>();
  LRedo->Kind = ARecord.Kind;
  THexEditorUndoRec& LHead = LRedo->Head;
  LHead.Position = ARecord.Head.Position;
  LHead.Count = ARecord.Head.Count;
  LHead.ReplaceCount = ARecord.Head.ReplaceCount;
  THexEditorUndoFlags LFlags = StateFlags(FEditor) + ARecord.Kind;
  LHead.CurrentPosition = FEditor.CursorPosition();
  LHead.CurrentTranslation = static_cast<uint8_t>(FEditor.State().Translation);
  LHead.CurrentBytesPerUnit = FEditor.State().BytesPerUnit;

  const THexEditorMemoryStream& LData = FEditor.DataStorage();
  const int64_t LPosition = ARecord.Head.Position;
  const auto CopyData = [&](int64_t AFrom, int64_t ACount)
  {
    LRedo->Data.resize(static_cast<size_t>(ACount));
    LData.ReadBufferAt(LRedo->Data.data(), AFrom, ACount);
  };
  switch (ARecord.Kind)
  {
  case ufKindBytesChanged:
    CopyData(LPosition, LHead.Count);
    LFlags.Set(ufFlagByte1Changed, FEditor.GetByteChanged(static_cast<int32_t>(LPosition)));
    if (LHead.Count == 2)
      LFlags.Set(ufFlagByte2Changed, FEditor.GetByteChanged(static_cast<int32_t>(LPosition + 1)));
    break;
  case ufKindInsertBuffer:
  case ufKindReplace:
  case ufKindConvert: CopyData(LPosition, LHead.Count); break;
  case ufKindAppendBuffer:
    // An append is redone from the bytes from Position to the end, and Count becomes their length.
    CopyData(LPosition, LData.Size() - LPosition);
    LHead.Count = static_cast<uint32_t>(LData.Size() - LPosition);
    break;
  case ufKindNibbleInsert:
  case ufKindNibbleDelete:
    // Everything after the byte at Position is the same for a high and a low
    // digit shift, so that byte alone lets redo repeat the shift exactly.
    CopyData(LPosition, 1);
    break;
  case ufKindAllData:
    CopyData(0, LData.Size());
    LHead.Count = static_cast<uint32_t>(LData.Size());
    break;
  default: break;
  }
  LHead.Flags = LFlags.Raw();
  LRedo->Bookmarks = FEditor.Bookmarks();
  LRedo->SelStart = FEditor.SelectionLow();
  LRedo->SelEnd = FEditor.SelectionHigh();
  LRedo->SelPosition = FEditor.SelectionPosition();
  FRedo = std::move(LRedo);
}

void THexEditorUndoStorage::Revert(const TRecord& ARecord)
{
  const uint8_t* LBytes = FStream.data() + ARecord.DataStart;
  const auto LPosition = static_cast<int32_t>(ARecord.Head.Position);
  const auto LCount = static_cast<int32_t>(ARecord.Head.Count);
  const auto LReplaceCount = static_cast<int32_t>(ARecord.Head.ReplaceCount);
  const bool LByte1 = ARecord.Flags.Contains(ufFlagByte1Changed);
  THexEditorMemoryStream& LData = FEditor.DataStorage();
  switch (ARecord.Kind)
  {
  case ufKindBytesChanged:
    FEditor.WriteBuffer(LBytes, LPosition, LCount);
    FEditor.SetByteChanged(LPosition, LByte1);
    if (LCount == 2)
      FEditor.SetByteChanged(LPosition + 1, ARecord.Flags.Contains(ufFlagByte2Changed));
    break;
  case ufKindByteRemoved:
    // Puts the removed bytes back and marks from Position onward are dropped.
    FEditor.InternalInsertBuffer(LBytes, LCount, LPosition);
    // Bookmarks that the removal moved down to Position and beyond go back up.
    FEditor.AdjustBookmarks(LPosition, LCount);
    FEditor.DropMarksFrom(LPosition);
    break;
  case ufKindInsertBuffer:
    FEditor.InternalDelete(LPosition, LPosition + LCount);
    FEditor.AdjustBookmarks(LPosition, -LCount);
    FEditor.DropMarksFrom(LPosition);
    break;
  case ufKindReplace:
    FEditor.InternalReplace(LPosition, LCount, LBytes, LReplaceCount);
    FEditor.AdjustBookmarks(LPosition + LReplaceCount, LReplaceCount - LCount);
    FEditor.DropMarksFrom(std::max(LPosition - 1, 0));
    break;
  case ufKindAppendBuffer:
    LData.SetSize(LPosition);
    FEditor.CalcSizes();
    FEditor.DropMarksFrom(LPosition);
    break;
  case ufKindNibbleInsert:
  case ufKindNibbleDelete:
    if (ARecord.Kind == ufKindNibbleInsert)
      FEditor.InternalDeleteNibble(LPosition, false);
    else
      FEditor.InternalInsertNibble(LPosition, false);
    // After the shift back, the saved byte at Position is written again and the data drops its
    // last byte.
    LData.WriteBufferAt(LBytes, LPosition, 1);
    FEditor.SetByteChanged(LPosition, LByte1);
    FEditor.DropMarksFrom(LPosition);
    LData.SetSize(int64_t(LData.Size()) - 1);
    FEditor.CalcSizes();
    break;
  case ufKindConvert:
    FEditor.WriteBuffer(LBytes, LPosition, LCount);
    FEditor.DropMarksFrom(LPosition);
    break;
  case ufKindAllData: PutAllData(FEditor, LBytes, LCount); break;
  default: break;
  }
}

void THexEditorUndoStorage::RestoreFromRecord(const TRecord& ARecord)
{
  const bool LEmpty = FEditor.DataSize() == 0;
  FEditor.RestoreState(StateFromHead(ARecord.Head, LEmpty));
  FEditor.SetModifiedFlag(ARecord.Flags.Contains(ufFlagModified));
  if (ARecord.HasSelection)
  {
    if (ARecord.SelEnd == -1)
      FEditor.Seek(ARecord.SelStart);
    else
      FEditor.SetSelection(ARecord.SelPosition, ARecord.SelStart, ARecord.SelEnd);
  }
  FEditor.Invalidate();
  FEditor.Changed();
}

void THexEditorUndoStorage::Undo()
{
  if (!CanUndo())
  {
    Reset(false);
    return;
  }
  if (FStream.size() < static_cast<size_t>(MinRecordSize))
  {
    Reset(true);
    return;
  }
  // Checked before anything changes, so a record that cannot fit the data clears the history
  // without touching the data.
  const TRecord LRecord = ReadLastRecord();
  CheckAgainstData(LRecord);
  if (LRecord.Kind == ufKindCombined)
  {
    // A Combined record marks a group: the marker goes first, then up to Count steps are undone.
    // The group leaves no redo.
    RemoveLastUndo();
    for (uint32_t LStep = 0; LStep < LRecord.Head.Count && CanUndo(); ++LStep)
      Undo();
    FreeRedo();
    return;
  }
  // The order matters: CaptureRedo needs the data before Revert changes it, and it clears
  // FLastUndo, which RemoveLastUndo then refills.
  CaptureRedo(LRecord);
  Revert(LRecord);
  RestoreFromRecord(LRecord);
  if (LRecord.Kind != ufKindSelection && LRecord.Kind != ufKindAllData)
    FEditor.Invalidate();
  RemoveLastUndo();
}

bool THexEditorUndoStorage::Redo()
{
  if (!FRedo)
    return false;
  // The redo step is taken over, so that a failure cannot replay it twice.
  std::unique_ptr<TRedoRecord> LRedo = std::move(FRedo);
  const THexEditorUndoRec& LHead = LRedo->Head;
  const auto LPosition = static_cast<int32_t>(LHead.Position);
  const auto LCount = static_cast<int32_t>(LHead.Count);
  const uint8_t* LBytes = LRedo->Data.data();
  THexEditorMemoryStream& LData = FEditor.DataStorage();
  switch (LRedo->Kind)
  {
  case ufKindBytesChanged: FEditor.WriteBuffer(LBytes, LPosition, LCount); break;
  case ufKindByteRemoved: FEditor.InternalDelete(LPosition, LPosition + LCount); break;
  case ufKindInsertBuffer: FEditor.InternalInsertBuffer(LBytes, LCount, LPosition); break;
  case ufKindReplace:
    // The arguments are swapped compared with Revert: the ReplaceCount bytes that undo put back
    // are replaced by the Count bytes captured.
    FEditor.InternalReplace(LPosition, static_cast<int32_t>(LHead.ReplaceCount), LBytes, LCount);
    break;
  case ufKindConvert: FEditor.WriteBuffer(LBytes, LPosition, LCount); break;
  case ufKindAppendBuffer: FEditor.InternalAppendBuffer(LBytes, LCount); break;
  case ufKindNibbleInsert:
  case ufKindNibbleDelete:
    if (LRedo->Kind == ufKindNibbleInsert)
      FEditor.InternalInsertNibble(LPosition, true);
    else
      FEditor.InternalDeleteNibble(LPosition, true);
    LData.WriteBufferAt(LBytes, LPosition, 1);
    FEditor.CalcSizes();
    break;
  case ufKindAllData: PutAllData(FEditor, LBytes, LCount); break;
  default: break;
  }

  const auto LFlags = THexEditorUndoFlags::FromRaw(LHead.Flags);
  // The state, bookmarks and selection come from the moment before the undo, as captured.
  FEditor.SetBookmarks(LRedo->Bookmarks);
  FEditor.RestoreState(StateFromHead(LHead, FEditor.DataSize() == 0));
  FEditor.SetModifiedFlag(LFlags.Contains(ufFlagModified));
  FEditor.SetSelection(LRedo->SelPosition, LRedo->SelStart, LRedo->SelEnd);
  if (LPosition < FEditor.DataSize())
  {
    FEditor.SetByteChanged(LPosition, LFlags.Contains(ufFlagByte1Changed));
    if (LRedo->Kind == ufKindBytesChanged && LCount == 2)
      FEditor.SetByteChanged(LPosition + 1, LFlags.Contains(ufFlagByte2Changed));
  }
  if (!FLastUndo.empty())
  {
    // The undone record goes back on the stream, so the redone step can be undone again.
    FStream.insert(FStream.end(), FLastUndo.begin(), FLastUndo.end());
    ++FCount;
    FLastUndo.clear();
    FLastUndo.shrink_to_fit();
  }
  FDescription = FLastUndoDesc;
  FEditor.Invalidate();
  FEditor.BookmarkChanged();
  FEditor.Changed();
  return true;
}
