#pragma once

#include "HexEditor.Editor.MemoryStream.h"
#include "HexEditor.Types.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QObject;
class THexEditorUndoStorage;

// The editing state that an undo or redo step brings back.
struct THexEditorState
{
  int32_t CursorPosition = 0;
  bool InCharField = false;
  bool SecondDigit = false; // the cursor is on the low digit of its byte in the hex column
  bool InsertMode = false;
  bool UnicodeChars = false;
  bool UnicodeBigEndian = false;
  THexEditorTranslationKind Translation = THexEditorTranslationKind::tkAsIs;
  int32_t BytesPerUnit = 1;

  friend bool operator==(const THexEditorState&, const THexEditorState&) = default;
};

// The non-visual side of the hex editor: the document's bytes, their changed
// marks, the modified flag, the ten bookmarks, the undo history and the state
// it restores, and every change to the data. The control derives from it and
// overrides the hooks (sizes, repaint, cursor moves, notifications); alone it
// is a complete hex document that can be edited, undone and searched.
class THexEditorDocument
{
public:
  THexEditorDocument();
  virtual ~THexEditorDocument();
  THexEditorDocument(const THexEditorDocument&) = delete;
  THexEditorDocument& operator=(const THexEditorDocument&) = delete;

  // --- data
  THexEditorMemoryStream& DataStorage() { return FDataStorage; }
  const THexEditorMemoryStream& DataStorage() const { return FDataStorage; }
  int32_t DataSize() const { return FDataStorage.Size(); }
  // Sets the size as one undoable step; added bytes get SetDataSizeFillByte.
  void SetDataSize(int32_t ANewSize);
  uint8_t GetDataAt(int32_t AIndex) const;
  void SetDataAt(int32_t AIndex, uint8_t AValue);
  void ReadBuffer(void* ABuffer, int32_t AIndex, int32_t ACount) const;
  virtual void WriteBuffer(const void* ABuffer, int32_t AIndex, int32_t ACount);
  // The address of the range inside the store, after the range test; valid
  // until the next change of the size.
  uint8_t* GetFastPointer(int32_t AIndex, int32_t ACount) { return FDataStorage.GetAddress(AIndex, ACount); }
  QByteArray Bytes() const;
  // Takes the bytes as a freshly loaded document: no undo history, no marks,
  // not modified, the cursor on the first byte.
  void LoadFromBytes(const QByteArray& ABytes);
  // Replaces everything, recorded as one step of all data.
  void SetBytes(const QByteArray& ABytes, const QString& AUndoDesc = QString());

  // --- files and streams
  // Opens the file and shows it at once: its pages are read when they are
  // first shown or used. A file that cannot be opened raises "Cannot open
  // %s.\r\n(%s.)" and leaves the document as it was.
  void LoadFromFile(const QString& AFilename);
  // Reads the whole stream from its start.
  void LoadFromStream(QIODevice& AStream);
  // Writes a new file beside the target and renames it over the target, so a
  // failed save leaves the old file whole; saving over the loaded file works.
  // With AUnModify the file becomes the document's file.
  void SaveToFile(const QString& AFilename, bool AUnModify);
  void SaveToStream(QIODevice& AStream);
  void SaveRangeToStream(QIODevice& AStream, int32_t APosition, int32_t ACount);
  // An empty document named ATempName ("Untitled" when empty).
  void CreateEmptyFile(const QString& ATempName);
  // Raises "Cannot save readonly file %s." when the loaded file may not be written.
  virtual void CheckReadOnly();
  bool ReadOnlyFile() const { return FReadOnlyFile; }
  // Can only switch it on.
  void SetReadOnlyFile(bool AValue) { FReadOnlyFile = FReadOnlyFile || AValue; }
  // The loaded file shrank or changed under the document: some bytes shown or
  // saved may be zeros or newer than the rest.
  bool LoadIncomplete() const { return FDataStorage.LoadIncomplete(); }
  // A copy of ACount bytes from APosition; ACount shrinks to what remains.
  QByteArray BufferFromFile(int32_t APosition, int32_t& ACount);

  // --- the data as text
  QByteArray AsText() const;
  void SetAsText(const QByteArray& AText);
  QString AsHex() const;
  void SetAsHex(const QString& AText);
  QByteArray SelectionAsText() const;
  void SetSelectionAsText(const QByteArray& AText);
  QString SelectionAsHex() const;
  void SetSelectionAsHex(const QString& AText);
  // Two upper-case digits per byte, no separators; with ASwapNibbles the low digit first.
  static QString BytesToHex(const QByteArray& ABytes, bool ASwapNibbles);
  // Every character that is not a hex digit is skipped; an odd last digit is dropped.
  static QByteArray HexToBytes(const QString& AText, bool ASwapNibbles);
  virtual bool SwapNibbles() const { return false; }
  // The character translation that typed text goes through; the control's.
  virtual THexEditorTranslationKind InputTranslation() const { return FState.Translation; }

  // True while LoadFromBytes replaces the data.
  bool IsLoading() const { return FLoading; }
  const QString& Filename() const { return FFilename; }
  void SetFilename(const QString& AFilename) { FFilename = AFilename; }
  bool HasFile() const { return FHasFile; }
  void SetHasFile(bool AValue) { FHasFile = AValue; }
  bool FixedFileSize() const { return FFixedFileSize && !FFixedFileSizeOverride; }
  void SetFixedFileSize(bool AValue) { FFixedFileSize = AValue; }
  uint8_t SetDataSizeFillByte() const { return FSetDataSizeFillByte; }
  void SetSetDataSizeFillByte(uint8_t AValue) { FSetDataSizeFillByte = AValue; }

  // --- changed marks (one bit per position; not used in insert mode)
  bool GetByteChanged(int32_t APosition) const;
  void SetByteChanged(int32_t APosition, bool AValue);
  const std::vector<bool>& ModifiedBytes() const { return FModifiedBytes; }
  void DropMarksFrom(int32_t APosition);
  void ClearMarks() { FModifiedBytes.clear(); }

  // --- modified flag
  bool Modified() const;
  bool ModifiedFlag() const { return FModified; }
  // Setting it false also forgets the undo history and the changed marks.
  void SetModified(bool AValue);
  // The flag alone, as undo and redo bring it back.
  void SetModifiedFlag(bool AValue) { FModified = AValue; }

  // --- editing state
  const THexEditorState& State() const { return FState; }
  int32_t CursorPosition() const { return FState.CursorPosition; }
  bool InCharField() const { return FState.InCharField; }
  bool InsertMode() const { return FState.InsertMode; }
  void SetInsertMode(bool AValue);
  // Puts the cursor on a position (clamped to the valid cells).
  virtual void MoveCursor(int32_t APosition, bool AInCharField, bool ASecondDigit);
  // Brings back a recorded state (undo and redo); the control maps it to its cells.
  virtual void RestoreState(const THexEditorState& AState);
  // The cursor to APosition on the current side, clamped; -1 for empty data.
  int32_t Seek(int32_t APosition);

  // --- selection (-1 = none)
  bool HasSelection() const { return FSelectionPosition >= 0; }
  // The lowest and highest selected position, -1 without a selection.
  int32_t SelectionLow() const { return FSelectionStart; }
  int32_t SelectionHigh() const { return FSelectionEnd; }
  // The anchor and the end away from it, as the selection was made; the
  // cursor's position for both without a selection.
  int32_t SelectionStart() const { return HasSelection() ? FSelectionPosition : FState.CursorPosition; }
  int32_t SelectionEnd() const;
  int32_t SelectionPosition() const { return FSelectionPosition; }
  int32_t SelectedCount() const { return HasSelection() ? FSelectionEnd - FSelectionStart + 1 : 0; }
  // Sets anchor, start and end directly, each clamped to -1 .. data size - 1.
  void SetSelection(int32_t ADataPosition, int32_t AStartPosition, int32_t AEndPosition);
  void ResetSelection();
  // Selects ACount bytes from APosition (the anchor on the first).
  void Select(int32_t APosition, int32_t ACount);

  // --- bookmarks
  const THexEditorBookmarks& Bookmarks() const { return FBookmarks; }
  void SetBookmarks(const THexEditorBookmarks& ABookmarks) { FBookmarks = ABookmarks; }
  THexEditorBookmark Bookmark(int32_t AIndex) const;
  void SetBookmarkValues(int32_t AIndex, int32_t APosition, bool AInCharField);
  void AdjustBookmarks(int32_t AFrom, int32_t AOffset);
  void ClearBookmarks();
  bool BookmarksFound() const;

  // --- undo
  THexEditorUndoStorage& UndoStorage() { return *FUndoStorage; }
  int32_t MaxUndo() const { return FMaxUndo; }
  void SetMaxUndo(int32_t AValue) { FMaxUndo = AValue; }
  void RecordUndo(THexEditorUndoFlag AKind, int32_t APosition, int32_t ACount, int32_t AReplaceCount,
                  const QString& SDescription = QString());
  virtual bool CanCreateUndo(THexEditorUndoFlag AKind, int32_t ACount, int32_t AReplaceCount);
  virtual int32_t UndoBeginUpdate();
  virtual int32_t UndoEndUpdate();
  void ResetUndo();
  bool CanUndo() const;
  bool CanRedo() const;
  void Undo();
  bool Redo();
  QString UndoDescription() const;
  // Groups the last ACount steps into one.
  void CombineUndo(int32_t ACount, const QString& sDesc = QString());
  void AddSelectionUndo(int32_t AStart, int32_t ACount);

  // --- recorded changes
  void ChangeByte(uint8_t AOld, uint8_t ANew, int32_t AIndex, const QString& AUndoDesc = QString());
  void ChangeWord(uint16_t AOld, uint16_t ANew, int32_t AIndex, const QString& AUndoDesc = QString());
  void InsertBuffer(const void* ABuffer, int32_t ASize, int32_t APosition, const QString& AUndoDesc = QString(),
                    bool AMoveCursor = true);
  void AppendBuffer(const void* ABuffer, int32_t ASize, const QString& AUndoDesc = QString(), bool AMoveCursor = true);
  void ReplaceSelection(const void* ABuffer, int32_t ASize, const QString& AUndoDesc = QString(),
                        bool AMoveCursor = true);
  int32_t Replace(const void* ABuffer, int32_t APosition, int32_t AOldCount, int32_t ANewCount,
                  const QString& AUndoDesc = QString(), bool AMoveCursor = false);
  // Deletes the selection, or the byte at the cursor without one.
  void DeleteSelection(const QString& AUndoDesc = QString());
  void ConvertRange(int32_t AFrom, int32_t ATo, THexEditorTranslationKind ATranslationFrom,
                    THexEditorTranslationKind ATranslationTo, const QString& AUndoDesc = QString());
  // Shift every following digit by one hex digit; false outside the data.
  bool InsertNibble(int32_t APosition, bool HighNibble, const QString& UndoDesc = QString());
  bool DeleteNibble(int32_t APosition, bool HighNibble, const QString& UndoDesc = QString());

  // --- changes that record nothing (used by the above and by undo and redo)
  void InternalInsertBuffer(const void* ABuffer, int32_t ASize, int32_t APosition);
  void InternalAppendBuffer(const void* ABuffer, int32_t ASize);
  // Removes AStartPosition .. AEndPosition - 1. ACursorPosition -1 keeps the
  // cursor where it is (moved back onto the data when it fell off).
  void InternalDelete(int32_t AStartPosition, int32_t AEndPosition, int32_t ACursorPosition = -1);
  // Replaces AOldCount bytes at APosition by ANewCount bytes of ABuffer,
  // moving the rest of the data once; the cursor and selection as InternalDelete.
  void InternalReplace(int32_t APosition, int32_t AOldCount, const void* ABuffer, int32_t ANewCount);
  bool InternalInsertNibble(int32_t APosition, bool AHighNibble);
  bool InternalDeleteNibble(int32_t APosition, bool AHighNibble);

  // --- search
  // The first position in aStart .. aEnd where the bytes, mapped through
  // FindTable (FindTableI when IgnoreCase), equal the aCount pattern
  // characters; -1 when there is none. OnFind, when set, decides instead.
  int32_t Find(const QChar* aBuffer, int32_t aCount, int32_t aStart, int32_t aEnd, bool IgnoreCase);
  // Identity in FindTable; Latin-1 lower case in FindTableI (so an ignore-case
  // pattern is given in lower case).
  TZorFindTable FindTable;
  TZorFindTable FindTableI;
  bool FindProgress = false;

  // --- events
  TZorFindEvent OnFind;
  THexEditorProgressEvent OnProgress;
  std::function<void(QObject* ASender)> OnChange;
  std::function<void(QObject* ASender)> OnBookmarkChanged;

  // Hooks of the control.
  // Long operations show the wait cursor; the calls nest.
  virtual void WaitCursor() {}
  virtual void RestoreCursor() {}
  virtual void CalcSizes();
  virtual void Invalidate() {}
  virtual void Changed();
  virtual void BookmarkChanged();

protected:
  // The sender handed to events: the control, or none for a bare document.
  virtual QObject* EventSender() const { return nullptr; }
  int32_t LastValidPosition() const;
  // The control's own setters change the display state directly.
  THexEditorState& MutableState() { return FState; }

private:
  void CheckDataRange(int64_t APosition, int64_t ACount) const;
  // What every load ends with, also a failed one.
  void FinishLoad();
  void FailLoad();
  // Reports progress for a copy of ACount bytes of which ARemaining are left;
  // raises "Operation cancelled" when the handler asks.
  void ReportCopy(THexEditorProgressKind AKind, int64_t ACount, int64_t ARemaining, int& ALastPercent);
  void WriteRange(QIODevice& AStream, int64_t APosition, int64_t ACount);
  QString FStreamFilename;
  bool FReadOnlyFile = true;

  THexEditorMemoryStream FDataStorage;
  std::unique_ptr<THexEditorUndoStorage> FUndoStorage;
  std::vector<bool> FModifiedBytes;
  bool FModified = false;
  bool FLoading = false;
  QString FFilename;
  bool FHasFile = false;
  bool FFixedFileSize = false;
  bool FFixedFileSizeOverride = false;
  uint8_t FSetDataSizeFillByte = 0;
  int32_t FMaxUndo = 1024 * 1024;
  THexEditorState FState;
  int32_t FSelectionStart = -1;
  int32_t FSelectionEnd = -1;
  int32_t FSelectionPosition = -1;
  THexEditorBookmarks FBookmarks;
};
