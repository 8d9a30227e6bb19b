#pragma once

#include "HexEditor.Types.h"

#include <QString>

#include <cstdint>

// The whole document's bytes, contiguous in memory. Positions and sizes are
// 32-bit, so a document holds at most 2 GiB - 1 bytes. Every access is range
// tested; a failed call leaves the bytes as they were.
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
  // Read-only view of all bytes (null when empty).
  const uint8_t* Memory() const { return FData; }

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

  uint8_t* FData = nullptr;
  int64_t FSize = 0;
  int64_t FCapacity = 0;
};
