#pragma once

#include "HexEditor.Types.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class THexEditorDocument;

// The undo history of one hex editor: variable-length records in one byte
// stream, oldest first, each ending in its own length so that the stream can
// be walked from its end; plus one step of redo. The byte budget is the
// editor's MaxUndo. Every record is checked against the stream and the data
// before it is replayed, so a damaged history raises EHexEditor and leaves the
// document as it was.
class THexEditorUndoStorage
{
public:
  // Head (29) + one data byte; a stream shorter than this holds no record.
  static constexpr int32_t MinRecordSize = 30;

  explicit THexEditorUndoStorage(THexEditorDocument& AEditor);
  ~THexEditorUndoStorage();
  THexEditorUndoStorage(const THexEditorUndoStorage&) = delete;
  THexEditorUndoStorage& operator=(const THexEditorUndoStorage&) = delete;

  int32_t Count() const { return FCount; }
  // 0 or less resets the storage, keeping the redo step.
  void SetCount(int32_t AValue);
  int32_t UpdateCount() const { return FUpdateCount; }
  const QString& Description() const { return FDescription; }

  // The record stream itself.
  int64_t Size() const { return static_cast<int64_t>(FStream.size()); }
  void SetSize(int64_t ANewSize);
  const uint8_t* Memory() const { return FStream.data(); }

  void CreateUndo(THexEditorUndoFlag aKind, int32_t APosition, int32_t ACount, int32_t AReplaceCount,
                  const QString& SDescription = QString());
  bool CanUndo() const;
  bool CanRedo() const { return FRedo != nullptr; }
  void Undo();
  bool Redo();
  void RemoveLastUndo();
  void AddSelection(int32_t aPos, int32_t ACount);
  int32_t BeginUpdate();
  int32_t EndUpdate();
  void Reset(bool AResetRedo = true);

private:
  struct TRecord;
  struct TRedoRecord;

  TRecord ReadLastRecord();
  void CheckAgainstData(const TRecord& ARecord);
  QString RecordDescription(const TRecord& ARecord) const;
  void CaptureRedo(const TRecord& ARecord);
  void Revert(const TRecord& ARecord);
  void RestoreFromRecord(const TRecord& ARecord);
  void FreeRedo();
  [[noreturn]] void Damaged();

  THexEditorDocument& FEditor;
  std::vector<uint8_t> FStream;
  int32_t FCount = 0;
  int32_t FUpdateCount = 0;
  QString FDescription;
  std::unique_ptr<TRedoRecord> FRedo;
  std::vector<uint8_t> FLastUndo; // the record the last undo removed, for redo
  QString FLastUndoDesc;
};
