#pragma once

#include "HexEditor.Types.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

// The whole document's bytes, contiguous in memory. Positions and sizes are
// 32-bit, so a document holds at most 2 GiB - 1 bytes. Every access is range
// tested; a failed call leaves the bytes as they were.
//
// A store attached to a file holds its address space at once but reads the
// file one page at a time, when an access first touches that page; so opening
// a big file costs only the pages shown, and memory grows with what is read
// or changed. Each page not read yet remembers where in the file its bytes
// are, so inserting or deleting moves those pages by changing the place
// rather than reading them. The file is read with pread into our own memory
// (never mapped): another program shrinking or rewriting it cannot fault the
// process, it only makes the store report LoadIncomplete.
class THexEditorMemoryStream
{
public:
  static constexpr int64_t MaxSize = INT32_MAX;

  THexEditorMemoryStream() = default;
  ~THexEditorMemoryStream();
  THexEditorMemoryStream(const THexEditorMemoryStream&) = delete;
  THexEditorMemoryStream& operator=(const THexEditorMemoryStream&) = delete;

  int32_t Size() const { return static_cast<int32_t>(FSize); }
  // Grows (new bytes are zero) or shrinks; a size outside 0 .. MaxSize raises
  // "Data position/length out of data bounds". Growing keeps spare room, so a
  // run of small inserts does not reallocate each time.
  void SetSize(int64_t ANewSize);
  void Clear();
  // Read-only view of all bytes (null when empty); reads every page not read yet.
  const uint8_t* Memory() const;

  // Takes the open regular file AHandle of AFileSize bytes as the whole
  // content, read on demand; the store owns the handle from now on. When the
  // memory cannot be had, the handle is closed, "Not enough memory for the
  // data" is raised and the content stays as it was.
  void AttachFile(int AHandle, int64_t AFileSize);
  // After a save, AHandle is a file that holds exactly the data: pages not read
  // yet come from it from now on, at their own place (the old file may be
  // gone). Owns the handle.
  void Rebase(int AHandle);
  bool IsFileBacked() const { return FHandle >= 0; }
  // The attached file shrank or changed after it was opened: bytes read since
  // may be zeros or newer than the rest.
  bool LoadIncomplete() const { return FLoadIncomplete; }
  // Pages of the data held in memory (read, changed or new), for tests.
  int64_t PagesInMemory() const;
  // Copies a range as ReadBufferAt does, but reads pages not in memory
  // straight from the file without keeping them (saving a big file).
  void CopyOut(void* ABuffer, int64_t APosition, int64_t ACount) const;
  static constexpr int64_t PageSize = 64 * 1024;

  // Address of byte AIndex after testing that AIndex .. AIndex + ACount - 1 lies in the data.
  uint8_t* GetAddress(int64_t AIndex, int64_t ACount);
  const uint8_t* GetAddress(int64_t AIndex, int64_t ACount) const;
  // Whether the range lies in the data, without raising.
  bool IsInside(int64_t AIndex, int64_t ACount) const;

  void ReadBufferAt(void* ABuffer, int64_t APosition, int64_t ACount) const;
  void WriteBufferAt(const void* ABuffer, int64_t APosition, int64_t ACount);
  // Copies ACount bytes inside the store; overlapping ranges are safe.
  void Move(int64_t AFromPos, int64_t AToPos, int64_t ACount);

  // Two upper-case digits per byte; with ASwapNibbles the low digit first.
  QString GetAsHex(int64_t APosition, int64_t ACount, bool ASwapNibbles) const;

  // Convert a range in place between a translation and plain bytes; only
  // tkCustom changes bytes.
  void TranslateToAnsi(THexEditorTranslationKind AFromTranslation, int64_t APosition, int64_t ACount);
  void TranslateFromAnsi(THexEditorTranslationKind AToTranslation, int64_t APosition, int64_t ACount);

private:
  void Reserve(int64_t ACapacity);
  // Reads the pages of the file that the range touches and that are not in memory.
  void EnsureLoaded(int64_t AIndex, int64_t ACount) const
  {
    if (FHandle >= 0 && ACount > 0)
      LoadRange(AIndex, ACount);
  }
  void LoadRange(int64_t AIndex, int64_t ACount) const;
  void LoadPage(int64_t APage) const;
  int64_t PageLength(int64_t APage) const { return std::min(PageSize, FSize - APage * PageSize); }
  // Where in the file the page's ACount bytes from AOffset are, when they all
  // are still there unread; -1 otherwise.
  int64_t FilePlace(int64_t APage, int64_t AOffset, int64_t ACount) const;
  // Reads ACount bytes of the file at APosition; what the file no longer has
  // reads as zeros and marks the load incomplete.
  void ReadFile(void* ABuffer, int64_t APosition, int64_t ACount) const;
  void CheckFileUnchanged() const;
  void CloseFile();

  uint8_t* FData = nullptr;
  int64_t FSize = 0;
  int64_t FCapacity = 0;
  // The attached file, and for each page of the data the place in it of the
  // page's first byte, or -1 once the page is in memory.
  int FHandle = -1;
  mutable std::vector<int64_t> FPagePlace;
  mutable bool FLoadIncomplete = false;
  int64_t FFileSize = 0;
  int64_t FFileTime = 0; // last change of the file when attached, nanoseconds
};
