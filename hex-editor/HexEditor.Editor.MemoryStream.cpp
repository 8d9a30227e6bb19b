#include "HexEditor.Editor.MemoryStream.h"

#include "HexEditor.Consts.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace HexEditorConsts;

namespace
{

int64_t HexStoreFileTime(const struct stat& AStat)
{
  return int64_t(AStat.st_mtim.tv_sec) * 1000000000 + AStat.st_mtim.tv_nsec;
}

} // namespace

THexEditorMemoryStream::~THexEditorMemoryStream()
{
  CloseFile();
  std::free(FData);
}

void THexEditorMemoryStream::CloseFile()
{
  if (FHandle >= 0)
    ::close(FHandle);
  FHandle = -1;
  FBacked = 0;
  FLoaded.clear();
}

void THexEditorMemoryStream::AttachFile(int AHandle, int64_t AFileSize)
{
  if (AFileSize < 0 || AFileSize > MaxSize)
  {
    ::close(AHandle);
    RaiseHexEditor(ERR_DATA_BOUNDS);
  }
  // Fresh zeroed memory from calloc is not touched until a page is written,
  // so this costs address space, not memory.
  void* LData = std::calloc(static_cast<size_t>(std::max<int64_t>(AFileSize, 1)), 1);
  if (!LData)
  {
    ::close(AHandle);
    RaiseHexEditor(ERR_OUT_OF_MEMORY);
  }
  Clear();
  FData = static_cast<uint8_t*>(LData);
  FSize = FCapacity = AFileSize;
  FHandle = AHandle;
  FBacked = AFileSize;
  FLoaded.assign(size_t((AFileSize + PageSize * 64 - 1) / (PageSize * 64)), 0);
  FLoadIncomplete = false;
  struct stat LStat
  {
  };
  if (::fstat(AHandle, &LStat) == 0)
  {
    FFileSize = LStat.st_size;
    FFileTime = HexStoreFileTime(LStat);
  }
  if (FFileSize != AFileSize)
    FLoadIncomplete = true;
}

void THexEditorMemoryStream::Rebase(int AHandle)
{
  const int64_t LOldBacked = FHandle >= 0 ? FBacked : 0;
  std::vector<uint64_t> LLoaded = FHandle >= 0 ? FLoaded : std::vector<uint64_t>();
  if (FHandle >= 0)
    ::close(FHandle);
  FHandle = AHandle;
  FBacked = FSize;
  LLoaded.resize(size_t((FSize + PageSize * 64 - 1) / (PageSize * 64)), 0);
  // Pages from the old end of the file on are all in memory already.
  for (int64_t LPage = (LOldBacked + PageSize - 1) / PageSize; LPage * PageSize < FSize; ++LPage)
    LLoaded[size_t(LPage >> 6)] |= uint64_t(1) << (LPage & 63);
  FLoaded = std::move(LLoaded);
  struct stat LStat
  {
  };
  if (::fstat(AHandle, &LStat) == 0)
  {
    FFileSize = LStat.st_size;
    FFileTime = HexStoreFileTime(LStat);
  }
  FLoadIncomplete = FFileSize != FSize;
}

int64_t THexEditorMemoryStream::PagesRead() const
{
  int64_t LCount = 0;
  for (uint64_t LWord : FLoaded)
    LCount += std::popcount(LWord);
  return LCount;
}

void THexEditorMemoryStream::CheckFileUnchanged() const
{
  struct stat LStat
  {
  };
  if (::fstat(FHandle, &LStat) != 0 || LStat.st_size != FFileSize || HexStoreFileTime(LStat) != FFileTime)
    FLoadIncomplete = true;
}

void THexEditorMemoryStream::ReadFile(void* ABuffer, int64_t APosition, int64_t ACount) const
{
  auto* LAt = static_cast<uint8_t*>(ABuffer);
  while (ACount > 0)
  {
    const ssize_t LRead = ::pread(FHandle, LAt, static_cast<size_t>(ACount), static_cast<off_t>(APosition));
    if (LRead < 0 && errno == EINTR)
      continue;
    if (LRead <= 0)
    {
      // The file ended early or could not be read: what is missing stays zero.
      std::memset(LAt, 0, static_cast<size_t>(ACount));
      FLoadIncomplete = true;
      return;
    }
    LAt += LRead;
    APosition += LRead;
    ACount -= LRead;
  }
}

void THexEditorMemoryStream::LoadRange(int64_t AIndex, int64_t ACount) const
{
  const int64_t LEnd = std::min(AIndex + ACount, FBacked);
  bool LChecked = false;
  for (int64_t LPage = AIndex / PageSize; LPage * PageSize < LEnd; ++LPage)
  {
    if (PageLoaded(LPage))
      continue;
    if (!LChecked)
    {
      CheckFileUnchanged();
      LChecked = true;
    }
    const int64_t LStart = LPage * PageSize;
    ReadFile(FData + LStart, LStart, std::min(PageSize, FBacked - LStart));
    FLoaded[size_t(LPage >> 6)] |= uint64_t(1) << (LPage & 63);
  }
}

const uint8_t* THexEditorMemoryStream::Memory() const
{
  EnsureLoaded(0, FSize);
  return FData;
}

void THexEditorMemoryStream::CopyOut(void* ABuffer, int64_t APosition, int64_t ACount) const
{
  if (!IsInside(APosition, ACount) || (ACount > 0 && !ABuffer))
    RaiseHexEditor(ERR_DATA_BOUNDS);
  auto* LOut = static_cast<uint8_t*>(ABuffer);
  bool LChecked = false;
  while (ACount > 0)
  {
    const int64_t LPage = APosition / PageSize;
    const int64_t LCount = std::min(ACount, (LPage + 1) * PageSize - APosition);
    if (FHandle >= 0 && APosition < FBacked && !PageLoaded(LPage))
    {
      if (!LChecked)
      {
        CheckFileUnchanged();
        LChecked = true;
      }
      const int64_t LFromFile = std::min(LCount, FBacked - APosition);
      ReadFile(LOut, APosition, LFromFile);
      if (LCount > LFromFile)
        std::memcpy(LOut + LFromFile, FData + APosition + LFromFile, static_cast<size_t>(LCount - LFromFile));
    }
    else
      std::memcpy(LOut, FData + APosition, static_cast<size_t>(LCount));
    LOut += LCount;
    APosition += LCount;
    ACount -= LCount;
  }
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
  // What was cut off no longer comes from the file, even when the size grows again.
  if (FHandle >= 0 && ANewSize < FBacked)
    FBacked = ANewSize;
}

void THexEditorMemoryStream::Clear()
{
  CloseFile();
  FLoadIncomplete = false;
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
  EnsureLoaded(AIndex, ACount);
  return FData + AIndex;
}

const uint8_t* THexEditorMemoryStream::GetAddress(int64_t AIndex, int64_t ACount) const
{
  if (!IsInside(AIndex, ACount))
    RaiseHexEditor(ERR_DATA_BOUNDS);
  EnsureLoaded(AIndex, ACount);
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
