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
  FPagePlace.clear();
}

void THexEditorMemoryStream::AttachFile(int AHandle, int64_t AFileSize)
{
  if (AFileSize < 0 || AFileSize > MaxSize)
  {
    ::close(AHandle);
    RaiseHexEditor(ERR_DATA_BOUNDS);
  }
  // Fresh memory from calloc is not touched until a page is written, so this
  // costs address space, not memory.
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
  FPagePlace.resize(size_t((AFileSize + PageSize - 1) / PageSize));
  for (size_t LPage = 0; LPage < FPagePlace.size(); ++LPage)
    FPagePlace[LPage] = int64_t(LPage) * PageSize;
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
  if (FHandle >= 0)
    ::close(FHandle);
  FHandle = AHandle;
  // The file holds the data as it is: a page not in memory is at its own place.
  FPagePlace.resize(size_t((FSize + PageSize - 1) / PageSize), -1);
  for (size_t LPage = 0; LPage < FPagePlace.size(); ++LPage)
    if (FPagePlace[LPage] >= 0)
      FPagePlace[LPage] = int64_t(LPage) * PageSize;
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

int64_t THexEditorMemoryStream::PagesInMemory() const
{
  const int64_t LPages = (FSize + PageSize - 1) / PageSize;
  if (FHandle < 0)
    return LPages;
  return int64_t(std::count(FPagePlace.begin(), FPagePlace.end(), int64_t(-1)));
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
      // The file ended early or could not be read: what is missing is zero.
      std::memset(LAt, 0, static_cast<size_t>(ACount));
      FLoadIncomplete = true;
      return;
    }
    LAt += LRead;
    APosition += LRead;
    ACount -= LRead;
  }
}

void THexEditorMemoryStream::LoadPage(int64_t APage) const
{
  if (!FLoadIncomplete)
    CheckFileUnchanged();
  ReadFile(FData + APage * PageSize, FPagePlace[size_t(APage)], PageLength(APage));
  FPagePlace[size_t(APage)] = -1;
}

void THexEditorMemoryStream::LoadRange(int64_t AIndex, int64_t ACount) const
{
  const int64_t LLast = std::min(AIndex + ACount, FSize) - 1;
  for (int64_t LPage = AIndex / PageSize; LPage <= LLast / PageSize; ++LPage)
    if (FPagePlace[size_t(LPage)] >= 0)
      LoadPage(LPage);
}

int64_t THexEditorMemoryStream::FilePlace(int64_t APage, int64_t AOffset, int64_t ACount) const
{
  // The range may run on into the next page, whose bytes must follow in the file.
  const int64_t LPlace = FPagePlace[size_t(APage)];
  if (LPlace < 0)
    return -1;
  if (AOffset + ACount > PageSize && FPagePlace[size_t(APage) + 1] != LPlace + PageSize)
    return -1;
  return LPlace + AOffset;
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
  while (ACount > 0)
  {
    const int64_t LPage = APosition / PageSize;
    const int64_t LCount = std::min(ACount, (LPage + 1) * PageSize - APosition);
    if (FHandle >= 0 && FPagePlace[size_t(LPage)] >= 0)
    {
      if (!FLoadIncomplete)
        CheckFileUnchanged();
      ReadFile(LOut, FPagePlace[size_t(LPage)] + APosition - LPage * PageSize, LCount);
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
  // A last page still in the file that the new bytes extend is read first:
  // a page is either all in the file or all in memory.
  if (FHandle >= 0 && ANewSize > FSize && FSize % PageSize != 0)
    EnsureLoaded(FSize - 1, 1);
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
  if (FHandle >= 0)
    FPagePlace.resize(size_t((FSize + PageSize - 1) / PageSize), -1);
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
  if (!IsInside(AFromPos, ACount) || !IsInside(AToPos, ACount))
    RaiseHexEditor(ERR_DATA_BOUNDS);
  if (ACount == 0 || AFromPos == AToPos)
    return;
  if (FHandle < 0)
  {
    std::memmove(FData + AToPos, FData + AFromPos, static_cast<size_t>(ACount));
    return;
  }
  // Whole target pages whose bytes still lie unread in the file take the new
  // place of those bytes; only the rest is read and copied. All places are
  // worked out from the pages as they were, before anything is read.
  const int64_t LEnd = AToPos + ACount;
  const int64_t LShift = AFromPos - AToPos;
  std::vector<std::pair<int64_t, int64_t>> LPlaces; // page, new place
  std::vector<std::pair<int64_t, int64_t>> LCopies; // target start, count
  auto LCopy = [&LCopies](int64_t AStart, int64_t AStop)
  {
    if (AStop <= AStart)
      return;
    if (!LCopies.empty() && LCopies.back().first + LCopies.back().second == AStart)
      LCopies.back().second += AStop - AStart;
    else
      LCopies.emplace_back(AStart, AStop - AStart);
  };
  int64_t LAt = AToPos;
  while (LAt < LEnd)
  {
    const int64_t LPage = LAt / PageSize;
    const int64_t LPageStart = LPage * PageSize;
    const int64_t LPageStop = LPageStart + PageLength(LPage);
    const int64_t LStop = std::min(LPageStop, LEnd);
    int64_t LPlace = -1;
    if (LAt == LPageStart && LStop == LPageStop)
    {
      const int64_t LSource = LAt + LShift;
      LPlace = FilePlace(LSource / PageSize, LSource % PageSize, LStop - LAt);
    }
    if (LPlace >= 0)
      LPlaces.emplace_back(LPage, LPlace);
    else
      LCopy(LAt, LStop);
    LAt = LStop;
  }
  // The bytes copied and the pages they land in are read while the places are
  // as they were; pages taking a new place are not touched.
  for (const auto& [LStart, LCount] : LCopies)
  {
    EnsureLoaded(LStart + LShift, LCount);
    EnsureLoaded(LStart, LCount);
  }
  // In the order memmove would copy, so that no source is overwritten first.
  if (AToPos > AFromPos)
    for (auto LIt = LCopies.rbegin(); LIt != LCopies.rend(); ++LIt)
      std::memmove(FData + LIt->first, FData + LIt->first + LShift, static_cast<size_t>(LIt->second));
  else
    for (const auto& [LStart, LCount] : LCopies)
      std::memmove(FData + LStart, FData + LStart + LShift, static_cast<size_t>(LCount));
  for (const auto& [LPage, LPlace] : LPlaces)
    FPagePlace[size_t(LPage)] = LPlace;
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
