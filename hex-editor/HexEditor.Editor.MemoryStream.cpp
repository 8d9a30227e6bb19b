#include "HexEditor.Editor.MemoryStream.h"

#include "HexEditor.Consts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace HexEditorConsts;

THexEditorMemoryStream::~THexEditorMemoryStream()
{
  std::free(FData);
}

void THexEditorMemoryStream::Reserve(int64_t ACapacity)
{
  // realloc of a large block remaps pages instead of copying them.
  void* LData = std::realloc(FData, static_cast<size_t>(std::max<int64_t>(ACapacity, 1)));
  if (!LData)
    RaiseHexEditor(ERR_OUT_OF_MEMORY);
  FData = static_cast<uint8_t*>(LData);
  FCapacity = ACapacity;
}

void THexEditorMemoryStream::SetSize(int64_t ANewSize)
{
  if (ANewSize < 0 || ANewSize > MaxSize)
    RaiseHexEditor(ERR_DATA_BOUNDS);
  if (ANewSize > FCapacity)
  {
    // Spare room of 1/8 (at least 64 KiB), so that typing in insert mode does
    // not reallocate on every byte.
    const int64_t LSpare = std::max<int64_t>(ANewSize / 8, 64 * 1024);
    const int64_t LWanted = std::min<int64_t>(ANewSize + LSpare, MaxSize);
    try
    {
      Reserve(LWanted);
    }
    catch (const EHexEditor&)
    {
      Reserve(ANewSize); // no room for spare: try the exact size
    }
  }
  else if (ANewSize < FCapacity / 4 && FCapacity > 1024 * 1024)
  {
    // Give back most of a large store that shrank; keeping the block is fine too.
    try
    {
      Reserve(ANewSize + ANewSize / 8);
    }
    catch (const EHexEditor&)
    {
    }
  }
  if (ANewSize > FSize)
    std::memset(FData + FSize, 0, static_cast<size_t>(ANewSize - FSize));
  FSize = ANewSize;
}

void THexEditorMemoryStream::Clear()
{
  std::free(FData);
  FData = nullptr;
  FSize = 0;
  FCapacity = 0;
}

bool THexEditorMemoryStream::IsInside(int64_t AIndex, int64_t ACount) const
{
  return AIndex >= 0 && ACount >= 0 && AIndex <= FSize && ACount <= FSize - AIndex;
}

uint8_t* THexEditorMemoryStream::GetAddress(int64_t AIndex, int64_t ACount)
{
  if (!IsInside(AIndex, ACount))
    RaiseHexEditor(ERR_DATA_BOUNDS);
  return FData + AIndex;
}

const uint8_t* THexEditorMemoryStream::GetAddress(int64_t AIndex, int64_t ACount) const
{
  if (!IsInside(AIndex, ACount))
    RaiseHexEditor(ERR_DATA_BOUNDS);
  return FData + AIndex;
}

void THexEditorMemoryStream::ReadBufferAt(void* ABuffer, int64_t APosition, int64_t ACount) const
{
  const uint8_t* LSource = GetAddress(APosition, ACount);
  if (ACount > 0 && !ABuffer)
    RaiseHexEditor(ERR_DATA_BOUNDS);
  if (ACount > 0)
    std::memcpy(ABuffer, LSource, static_cast<size_t>(ACount));
}

void THexEditorMemoryStream::WriteBufferAt(const void* ABuffer, int64_t APosition, int64_t ACount)
{
  uint8_t* LTarget = GetAddress(APosition, ACount);
  if (ACount > 0 && !ABuffer)
    RaiseHexEditor(ERR_DATA_BOUNDS);
  if (ACount > 0)
    std::memmove(LTarget, ABuffer, static_cast<size_t>(ACount));
}

void THexEditorMemoryStream::Move(int64_t AFromPos, int64_t AToPos, int64_t ACount)
{
  const uint8_t* LSource = GetAddress(AFromPos, ACount);
  uint8_t* LTarget = GetAddress(AToPos, ACount);
  if (ACount > 0)
    std::memmove(LTarget, LSource, static_cast<size_t>(ACount));
}

QString THexEditorMemoryStream::GetAsHex(int64_t APosition, int64_t ACount, bool ASwapNibbles) const
{
  static constexpr char16_t LDigits[] = u"0123456789ABCDEF";
  const uint8_t* LSource = GetAddress(APosition, ACount);
  if (ACount * 2 > MaxSize)
    RaiseHexEditor(ERR_DATA_BOUNDS);
  QString LResult(static_cast<qsizetype>(ACount * 2), Qt::Uninitialized);
  QChar* LOut = LResult.data();
  for (int64_t LIndex = 0; LIndex < ACount; ++LIndex)
  {
    const uint8_t LByte = LSource[LIndex];
    const QChar LHigh(LDigits[LByte >> 4]);
    const QChar LLow(LDigits[LByte & 0x0F]);
    *LOut++ = ASwapNibbles ? LLow : LHigh;
    *LOut++ = ASwapNibbles ? LHigh : LLow;
  }
  return LResult;
}

void THexEditorMemoryStream::TranslateToAnsi(THexEditorTranslationKind AFromTranslation, int64_t APosition,
                                             int64_t ACount)
{
  uint8_t* LData = GetAddress(APosition, ACount);
  if (AFromTranslation != THexEditorTranslationKind::tkCustom)
    return;
  const auto& LDisplay = HexEditorCustomTranslation().Display;
  for (int64_t LIndex = 0; LIndex < ACount; ++LIndex)
  {
    // A display character beyond one byte has no plain byte: keep the byte.
    const char16_t LChar = LDisplay[LData[LIndex]].unicode();
    if (LChar <= 0xFF)
      LData[LIndex] = static_cast<uint8_t>(LChar);
  }
}

void THexEditorMemoryStream::TranslateFromAnsi(THexEditorTranslationKind AToTranslation, int64_t APosition,
                                               int64_t ACount)
{
  uint8_t* LData = GetAddress(APosition, ACount);
  if (AToTranslation != THexEditorTranslationKind::tkCustom)
    return;
  const auto& LInput = HexEditorCustomTranslation().Input;
  for (int64_t LIndex = 0; LIndex < ACount; ++LIndex)
    LData[LIndex] = LInput[LData[LIndex]];
}
