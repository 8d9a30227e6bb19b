#include "Velloc.Lines.h"

#include "Velloc.ScanPoint.h"
#include "Velloc.Utils.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QFile>
#include <QIODevice>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScopeGuard>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

using enum TVellocStringFlag;

constexpr char16_t CNul = 0x0000;
constexpr char16_t CSub = 0x001A;
constexpr char16_t CTab = u'\t';
// A genuine SUB character of the file, told apart from the SUB that stands
// for a NUL.
constexpr char16_t CGenuineSub = 0xF81A;
constexpr char16_t CCR = u'\r';
constexpr char16_t CLF = u'\n';
// Slices of a line too long for one conversion.
constexpr int32_t CLongLineSlice = 1 << 27;
// The characters of whole lines a save converts and writes at once.
constexpr int64_t CSavePiece = 1 << 20;

// Runs at the end of a scope, however it is left.
template <typename F> class TFinally
{
public:
  explicit TFinally(F AAction) : FAction(AAction) {}
  ~TFinally() { FAction(); }
  TFinally(const TFinally&) = delete;
  TFinally& operator=(const TFinally&) = delete;

private:
  F FAction;
};

// Runs ABody inside BeginUpdate and EndUpdate. EndUpdate runs also when the
// body fails; it fires OnChange, so it must not run from a destructor.
template <typename F> void InUpdate(TVellocLines& ALines, F ABody)
{
  ALines.BeginUpdate();
  try
  {
    ABody();
  }
  catch (...)
  {
    ALines.EndUpdate();
    throw;
  }
  ALines.EndUpdate();
}

// Copies a line into built text: the SUB that stands for a NUL becomes NUL
// again, a genuine SUB becomes SUB.
inline char16_t* CopyForOutput(char16_t* AOut, QStringView AText)
{
  const char16_t* LIn = AText.utf16();
  const qsizetype LSize = AText.size();
  qsizetype i = 0;
#ifdef __SSE2__
  // Eight units at a time where none of them is a SUB of either kind.
  const __m128i LSub = _mm_set1_epi16(short(CSub));
  const __m128i LGenuine = _mm_set1_epi16(short(CGenuineSub));
  for (; i + 8 <= LSize; i += 8)
  {
    const __m128i LChars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(LIn + i));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(LChars, LSub), _mm_cmpeq_epi16(LChars, LGenuine))) != 0)
      break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut + i), LChars);
  }
#endif
  for (; i < LSize; ++i)
  {
    const char16_t C = LIn[i];
    AOut[i] = C == CSub ? CNul : C == CGenuineSub ? CSub : C;
  }
  return AOut + LSize;
}

// The first position from APos on that holds a character below 0x1B (breaks,
// NUL, SUB) or U+F81A, or ASize: the load looks closer only at those.
inline qsizetype SkipPlainCharacters(const char16_t* ABuffer, qsizetype APos, qsizetype ASize)
{
#ifdef __SSE2__
  const __m128i LBias = _mm_set1_epi16(short(0x8000));
  const __m128i LLimit = _mm_set1_epi16(short(0x1B ^ 0x8000));
  const __m128i LGenuine = _mm_set1_epi16(short(CGenuineSub));
  while (APos + 8 <= ASize)
  {
    const __m128i LChars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ABuffer + APos));
    const __m128i LLow = _mm_cmplt_epi16(_mm_xor_si128(LChars, LBias), LLimit); // unsigned below 0x1B
    const int LMask = _mm_movemask_epi8(_mm_or_si128(LLow, _mm_cmpeq_epi16(LChars, LGenuine)));
    if (LMask != 0)
      return APos + std::countr_zero(unsigned(LMask)) / 2;
    APos += 8;
  }
#endif
  while (APos < ASize && ABuffer[APos] >= 0x1B && ABuffer[APos] != CGenuineSub)
    ++APos;
  return APos;
}

QString Slice(const QString& AText, qsizetype AFrom, qsizetype ALength)
{
  QString LResult(ALength, Qt::Uninitialized);
  CopyForOutput(reinterpret_cast<char16_t*>(LResult.data()), QStringView(AText).sliced(AFrom, ALength));
  return LResult;
}

} // namespace

// A new text is UTF-8, which holds whatever is typed into it.
TVellocLines::TVellocLines(QObject* AOwner) : QObject(nullptr), FOwner(AOwner), FEncoding(GetUTF8WithoutBOM())
{
  Add(QString());
}

TVellocLines::~TVellocLines()
{
  OnChange = nullptr;
  OnChanging = nullptr;
  for (int32_t i = 0; i < FCount; ++i)
    FList[i].~TVellocStringRecord();
  std::free(FList);
}

// --- The array ---------------------------------------------------------------

void TVellocLines::ReallocList(int32_t ANewCapacity)
{
  if (ANewCapacity == FCapacity)
    return;
  if (ANewCapacity == 0)
  {
    std::free(FList);
    FList = nullptr;
    FCapacity = 0;
    return;
  }
  // Records move by their bytes: a QString is relocatable. A large array
  // grown from one that holds few lines (a text replaced as a whole) takes a
  // fresh block: only the live records are copied, not the old capacity, and
  // the block is hinted to huge pages before anything is written to it.
  const size_t LBytes = size_t(ANewCapacity) * sizeof(TVellocStringRecord);
  if (FList && ANewCapacity > FCapacity && LBytes >= 2 * CHugePage && FCount < FCapacity / 2)
  {
    void* LList = std::malloc(LBytes);
    if (!LList)
      throw std::bad_alloc();
    AdviseHugePages(LList, LBytes);
    std::memcpy(LList, static_cast<void*>(FList), size_t(FCount) * sizeof(TVellocStringRecord));
    std::free(FList);
    FList = static_cast<TVellocStringRecord*>(LList);
    FCapacity = ANewCapacity;
    return;
  }
  void* LList = std::realloc(static_cast<void*>(FList), LBytes);
  if (!LList)
    throw std::bad_alloc();
  FList = static_cast<TVellocStringRecord*>(LList);
  FCapacity = ANewCapacity;
  // A text of millions of lines fills its fresh array in one pass: in huge
  // pages that is a few hundred faults instead of tens of thousands.
  AdviseHugePages(LList, LBytes);
}

void TVellocLines::SetCapacity(int32_t AValue)
{
  if (AValue < FCount)
    throw EListError(QStringLiteral("List capacity cannot be smaller than count"));
  ReallocList(AValue);
}

void TVellocLines::Grow()
{
  if (FCount < FCapacity)
    return;
  int64_t LCapacity = FCapacity;
  while (LCapacity < int64_t(FCount) + 1)
  {
    if (LCapacity > 64)
      LCapacity = LCapacity * 3 / 2;
    else if (LCapacity > 8)
      LCapacity += 16;
    else
      LCapacity += 4;
  }
  if (LCapacity > std::numeric_limits<int32_t>::max())
  {
    if (FCount == std::numeric_limits<int32_t>::max())
      throw std::bad_alloc();
    LCapacity = std::numeric_limits<int32_t>::max();
  }
  ReallocList(static_cast<int32_t>(LCapacity));
}

void TVellocLines::GrowTo(int64_t ANeeded)
{
  if (ANeeded > std::numeric_limits<int32_t>::max())
    throw std::bad_alloc();
  if (ANeeded > FCapacity)
    ReallocList(static_cast<int32_t>(ANeeded));
}

void TVellocLines::OpenGap(int32_t AIndex, int32_t ACount)
{
  if (AIndex < FCount)
    std::memmove(static_cast<void*>(FList + AIndex + ACount), static_cast<void*>(FList + AIndex),
                 size_t(FCount - AIndex) * sizeof(TVellocStringRecord));
}

TVellocStringRecord& TVellocLines::NewRecord(int32_t AIndex, QString AText, TVellocStringFlags AFlags)
{
  auto* LRecord = new (static_cast<void*>(FList + AIndex)) TVellocStringRecord;
  // An inserted line takes the number of the line before it, so that the
  // numbers stay in order for the look-up of original lines; one inserted
  // before the first line takes -1, so that no inserted line is taken for
  // an original one.
  LRecord->OriginalLineNumber = AIndex > 0 ? FList[AIndex - 1].OriginalLineNumber : FCount > 0 ? -1 : 0;
  LRecord->Flags = AFlags;
  LRecord->TextLine = std::move(AText);
  return *LRecord;
}

// --- Line access -------------------------------------------------------------

QString TVellocLines::Get(int32_t AIndex) const
{
  if (AIndex < 0 || AIndex >= FCount)
    return QString();
  return FList[AIndex].TextLine;
}

void TVellocLines::Put(int32_t AIndex, const QString& AValue)
{
  if ((FCount == 0 && AIndex == 0) || AIndex == FCount)
  {
    const int32_t LIndex = Add(AValue);
    FList[LIndex].Flags.Include(sfLineStateModified);
    return;
  }
  if (AIndex < 0 || AIndex > FCount)
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  if (OnBeforePutted)
    OnBeforePutted(this, AIndex, 1);
  TVellocStringRecord& LRecord = FList[AIndex];
  // A long line without tabs stays without them when the changed text holds
  // none: the line is not searched again at every key.
  bool LNoTabs = false;
  if (AValue.size() >= TVellocCommonEndsMemo::CLongText && LRecord.Flags.Contains(sfHasNoTabs) &&
      !LRecord.Flags.Contains(sfExpandedLengthUnknown))
  {
    const TVellocCommonEnds LEnds = TVellocCommonEndsMemo::Of(LRecord.TextLine, AValue);
    LNoTabs = !QStringView(AValue).sliced(LEnds.Prefix, AValue.size() - LEnds.Prefix - LEnds.Suffix).contains(u'\t');
  }
  LRecord.Flags.Include(sfExpandedLengthUnknown);
  LRecord.Flags.Exclude(sfHasTabs).Exclude(sfHasNoTabs).Exclude(sfEmptyLine);
  LRecord.TextLine = AValue;
  if (LNoTabs)
  {
    LRecord.ExpandedLength = int32_t(AValue.size());
    LRecord.Flags.Exclude(sfExpandedLengthUnknown).Include(sfHasNoTabs);
  }
  LRecord.Flags.Include(sfLineStateModified).Exclude(sfLineStateNormal);
  FollowChangedLine(AIndex);
  if (OnPutted)
    OnPutted(this, AIndex, 1);
}

int32_t TVellocLines::StringLength(int32_t AIndex) const
{
  if (AIndex < 0 || AIndex >= FCount)
    return 0;
  return static_cast<int32_t>(FList[AIndex].TextLine.size());
}

void TVellocLines::IncludeFlag(int32_t AIndex, TVellocStringFlag AFlag)
{
  if (AIndex >= 0 && AIndex < FCount)
    FList[AIndex].Flags.Include(AFlag);
}

void TVellocLines::ExcludeFlag(int32_t AIndex, TVellocStringFlag AFlag)
{
  if (AIndex >= 0 && AIndex < FCount)
    FList[AIndex].Flags.Exclude(AFlag);
}

void TVellocLines::SetLineBreakFlags(int32_t AIndex, TVellocStringFlags ABreak)
{
  if (AIndex < 0 || AIndex >= FCount)
    return;
  for (const TVellocStringFlag LFlag : {sfLineBreakCR, sfLineBreakLF})
    FList[AIndex].Flags.Set(LFlag, ABreak.Contains(LFlag));
}

TVellocStringFlags TVellocLines::GetLineBreakFlags(int32_t AIndex) const
{
  if (AIndex < 0 || AIndex >= FCount)
    return {};
  return FList[AIndex].Flags * TVellocStringFlags{sfLineBreakCR, sfLineBreakLF};
}

void* TVellocLines::GetRanges(int32_t AIndex) const
{
  if (AIndex < 0 || AIndex >= FCount)
    return nullptr;
  if (AIndex >= FRangesScannedTo && FScanRanges)
    FScanRanges(AIndex);
  return FList[AIndex].Range;
}

void TVellocLines::SetRangesScanner(const void* AOwner, std::function<void(int32_t ALine)> AScan)
{
  FRangesScanner = AOwner;
  FScanRanges = std::move(AScan);
}

void TVellocLines::FollowRangesScan(int32_t AIndex, int32_t ACount)
{
  if (FRangesScannedTo == CAllRangesScanned)
    return;
  // Inserted lines before the first unscanned one are scanned by the
  // insertion's own rescan; lines deleted across it leave it where they were.
  if (ACount >= 0)
  {
    if (AIndex < FRangesScannedTo)
      FRangesScannedTo += ACount;
  }
  else if (AIndex - ACount <= FRangesScannedTo)
    FRangesScannedTo += ACount;
  else if (AIndex < FRangesScannedTo)
    FRangesScannedTo = AIndex;
  if (FRangesScannedTo >= FCount)
    FRangesScannedTo = CAllRangesScanned;
}

QString TVellocLines::GetExpandedString(int32_t AIndex)
{
  if (AIndex < 0 || AIndex >= FCount)
    return QString();
  TVellocStringRecord& LRecord = FList[AIndex];
  if (LRecord.Flags.Contains(sfHasNoTabs))
    return LRecord.TextLine;
  if (LRecord.TextLine.isEmpty())
  {
    LRecord.ExpandedLength = 0;
    LRecord.Flags.Exclude(sfHasTabs).Exclude(sfExpandedLengthUnknown).Include(sfHasNoTabs);
    return QString();
  }
  bool LHasTabs = false;
  QString LResult = ConvertTabs(LRecord.TextLine, FTabWidth, LHasTabs, FColumns);
  LRecord.ExpandedLength = static_cast<int32_t>(LResult.size());
  LRecord.Flags.Exclude(sfExpandedLengthUnknown).Set(sfHasTabs, LHasTabs).Set(sfHasNoTabs, !LHasTabs);
  return LResult;
}

int32_t TVellocLines::GetExpandedStringLength(int32_t AIndex)
{
  if (AIndex < 0 || AIndex >= FCount)
    return 0;
  if (!FList[AIndex].Flags.Contains(sfExpandedLengthUnknown))
    return FList[AIndex].ExpandedLength;
  return static_cast<int32_t>(GetExpandedString(AIndex).size());
}

int32_t TVellocLines::GetLengthOfLongestLine()
{
  if (FIndexOfLongestLine == -1)
  {
    int32_t LMax = -1;
    for (int32_t i = 0; i < FCount; ++i)
    {
      if (FList[i].Flags.Contains(sfExpandedLengthUnknown))
        GetExpandedString(i);
      if (FList[i].ExpandedLength > LMax)
      {
        LMax = FList[i].ExpandedLength;
        FIndexOfLongestLine = i;
      }
    }
  }
  if (FIndexOfLongestLine < 0 || FIndexOfLongestLine >= FCount)
    return 0;
  return FList[FIndexOfLongestLine].ExpandedLength;
}

QString TVellocLines::DefaultLineBreak() const
{
  switch (FLineBreak)
  {
  case TVellocLineBreak::lbLF: return QStringLiteral("\n");
  case TVellocLineBreak::lbCR: return QStringLiteral("\r");
  default: return QStringLiteral("\r\n");
  }
}

QString TVellocLines::GetLineBreak(int32_t AIndex) const
{
  if (AIndex >= 0 && AIndex < FCount)
  {
    const TVellocStringFlags LFlags = FList[AIndex].Flags;
    const bool LCR = LFlags.Contains(sfLineBreakCR);
    const bool LLF = LFlags.Contains(sfLineBreakLF);
    if (LCR && LLF)
      return QStringLiteral("\r\n");
    if (LLF)
      return QStringLiteral("\n");
    if (LCR)
      return QStringLiteral("\r");
  }
  return DefaultLineBreak();
}

int32_t TVellocLines::LineBreakLength(int32_t AIndex) const
{
  if (AIndex < 0 || AIndex >= FCount || (AIndex == FCount - 1 && !FTrailingLineBreak))
    return 0;
  const TVellocStringFlags LFlags = FList[AIndex].Flags;
  const bool LCR = LFlags.Contains(sfLineBreakCR);
  const bool LLF = LFlags.Contains(sfLineBreakLF);
  if (LCR || LLF)
    return LCR && LLF ? 2 : 1;
  return FLineBreak == TVellocLineBreak::lbCRLF ? 2 : 1;
}

TVellocLineState TVellocLines::GetLineState(int32_t AIndex) const
{
  if (AIndex < 0 || AIndex >= FCount)
    return TVellocLineState::lsNone;
  if (FList[AIndex].Flags.Contains(sfLineStateNormal))
    return TVellocLineState::lsNormal;
  if (FList[AIndex].Flags.Contains(sfLineStateModified))
    return TVellocLineState::lsModified;
  return TVellocLineState::lsNone;
}

void TVellocLines::SetLineState(int32_t AIndex, TVellocLineState AValue)
{
  if (AIndex < 0 || AIndex >= FCount)
    return;
  if (AValue == TVellocLineState::lsNormal)
    FList[AIndex].Flags.Include(sfLineStateNormal).Exclude(sfLineStateModified);
  else if (AValue == TVellocLineState::lsModified)
    FList[AIndex].Flags.Include(sfLineStateModified).Exclude(sfLineStateNormal);
}

void TVellocLines::SetLineStates(int32_t AFrom, int32_t ATo, TVellocLineState AValue)
{
  for (int32_t i = AFrom; i <= ATo; ++i)
  {
    TVellocStringFlags& LFlags = FList[i].Flags;
    if (AValue == TVellocLineState::lsNormal)
    {
      if (LFlags.Contains(sfLineStateModified))
        LFlags.Include(sfLineStateNormal).Exclude(sfLineStateModified);
    }
    else if (AValue == TVellocLineState::lsModified)
      LFlags.Include(sfLineStateModified).Exclude(sfLineStateNormal);
  }
}

// --- Structure ---------------------------------------------------------------

int32_t TVellocLines::Add(const QString& AValue)
{
  Grow();
  const int32_t LIndex = FCount;
  NewRecord(LIndex, AValue, {sfExpandedLengthUnknown});
  ++FCount;
  FollowLongestLine(LIndex, 1);
  if (OnInserted)
    OnInserted(this, LIndex, 1);
  return LIndex;
}

int32_t TVellocLines::AddLine(const QString& AValue)
{
  return Add(AValue + DefaultLineBreak());
}

void TVellocLines::Insert(int32_t AIndex, const QString& AValue)
{
  if (AIndex < 0 || AIndex > FCount)
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  InUpdate(*this,
           [&]
           {
             Grow();
             OpenGap(AIndex, 1);
             NewRecord(AIndex, AValue, {sfExpandedLengthUnknown});
             ++FCount;
             FollowLongestLine(AIndex, 1);
           });
  if (OnInserted)
    OnInserted(this, AIndex, 1);
}

void TVellocLines::InsertLine(int32_t AIndex, TVellocStringFlag AFlag)
{
  if (AIndex < 0 || AIndex > FCount)
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  GrowTo(int64_t(FCount) + 1);
  OpenGap(AIndex, 1);
  NewRecord(AIndex, QString(), {AFlag});
  ++FCount;
  FollowLongestLine(AIndex, 1);
  if (AFlag != sfEmptyLine && OnInserted)
    OnInserted(this, AIndex, 1);
}

void TVellocLines::InsertFillerLines(const std::vector<int32_t>& ARows)
{
  if (ARows.empty())
    return;
  const int64_t LNewCount = int64_t(FCount) + int64_t(ARows.size());
  for (size_t i = 0; i < ARows.size(); ++i)
    if (ARows[i] < 0 || ARows[i] >= LNewCount || (i > 0 && ARows[i] <= ARows[i - 1]))
      throw EListError(QStringLiteral("List index out of bounds (%1)").arg(ARows[i]));
  GrowTo(LNewCount);
  // From the end: each kept line moves down once, by the fillers before it.
  int32_t LTo = int32_t(LNewCount) - 1;
  int32_t LFrom = FCount - 1;
  for (size_t k = ARows.size(); k > 0; --k)
  {
    const int32_t LRow = ARows[k - 1];
    const int32_t LMoved = LTo - LRow;
    if (LMoved > 0)
    {
      std::memmove(static_cast<void*>(FList + LRow + 1), static_cast<void*>(FList + LFrom - LMoved + 1),
                   size_t(LMoved) * sizeof(TVellocStringRecord));
      LFrom -= LMoved;
    }
    auto* LRecord = new (static_cast<void*>(FList + LRow)) TVellocStringRecord;
    LRecord->Flags = {sfEmptyLine};
    LTo = LRow - 1;
  }
  // A filler takes the number of the line before it, as InsertLine gives.
  for (const int32_t LRow : ARows)
    FList[LRow].OriginalLineNumber = LRow > 0 ? FList[LRow - 1].OriginalLineNumber : FCount > 0 ? -1 : 0;
  if (FIndexOfLongestLine != -1)
  {
    // The fillers at or before its new place push it down.
    int32_t LPushed = 0;
    for (const int32_t LRow : ARows)
    {
      if (LRow > FIndexOfLongestLine + LPushed)
        break;
      ++LPushed;
    }
    FIndexOfLongestLine += LPushed;
  }
  FCount = int32_t(LNewCount);
  if (FRangesScannedTo != CAllRangesScanned)
    SetRangesScannedTo(std::min(FRangesScannedTo, ARows.front()));
}

void TVellocLines::InsertLines(int32_t AIndex, int32_t ACount, bool AModified, const QStringList* AStrings,
                               qsizetype AFirst)
{
  InsertLines(AIndex, ACount, AModified,
              [AStrings, AFirst](int32_t i, TVellocStringFlags&)
              { return AStrings && AFirst + i < AStrings->size() ? AStrings->at(AFirst + i) : QString(); });
}

void TVellocLines::InsertLines(int32_t AIndex, int32_t ACount, bool AModified, const TLineSource& ASource)
{
  if (ACount <= 0)
    return;
  if (AIndex < 0 || AIndex > FCount)
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  GrowTo(int64_t(FCount) + ACount);
  const TVellocStringFlags LFlags = AModified ? TVellocStringFlags{sfExpandedLengthUnknown, sfLineStateModified}
                                              : TVellocStringFlags{sfExpandedLengthUnknown};
  OpenGap(AIndex, ACount);
  int32_t LMade = 0;
  int32_t LLongestNew = -1;
  int32_t LLongestLength = -1;
  bool LAllMeasured = true;
  try
  {
    for (; LMade < ACount; ++LMade)
    {
      TVellocStringFlags LBreak;
      QString LText = ASource(LMade, LBreak);
      if (LBreak.Contains(sfHasNoTabs))
      {
        // Measured by the source: the line's width is its length.
        const int32_t LLength = int32_t(LText.size());
        NewRecord(AIndex + LMade, std::move(LText), (LFlags + LBreak).Exclude(sfExpandedLengthUnknown)).ExpandedLength =
            LLength;
        if (LLength > LLongestLength)
        {
          LLongestLength = LLength;
          LLongestNew = AIndex + LMade;
        }
      }
      else
      {
        NewRecord(AIndex + LMade, std::move(LText), LFlags + LBreak);
        LAllMeasured = false;
      }
    }
  }
  catch (...)
  {
    // A source that fails leaves the store as it was.
    for (int32_t i = AIndex; i < AIndex + LMade; ++i)
      FList[i].~TVellocStringRecord();
    if (AIndex < FCount)
      std::memmove(static_cast<void*>(FList + AIndex), static_cast<void*>(FList + AIndex + ACount),
                   size_t(FCount - AIndex) * sizeof(TVellocStringRecord));
    throw;
  }
  FCount += ACount;
  FollowLongestLine(AIndex, ACount, LAllMeasured ? LLongestNew : -1);
  if (OnInserted)
    OnInserted(this, AIndex, ACount);
}

// Inserted lines cannot shorten the longest line: it moves with its text,
// and only a longer new line takes its place. Measuring the new lines is
// cheaper than walking a long text again, unless they are most of it (lines
// added to the end piece by piece are never walked again).
//
// New lines measured as they came tell their longest at no cost: a text
// that replaces nearly all lines then needs no walk of its millions of lines
// to find it. The longest is the first of the longest, as the walk finds it.
void TVellocLines::FollowLongestLine(int32_t AIndex, int32_t ACount, int32_t ALongestNew)
{
  FollowRangesScan(AIndex, ACount);
  constexpr int32_t CFewLines = 64;
  if (ALongestNew >= 0 && FIndexOfLongestLine == -1 && FCount - ACount <= CFewLines)
  {
    const auto LLongerOf = [this](int32_t AFrom, int32_t ATo, int32_t& ALongest)
    {
      for (int32_t i = AFrom; i < ATo; ++i)
        if (GetExpandedStringLength(i) > (ALongest < 0 ? -1 : FList[ALongest].ExpandedLength))
          ALongest = i;
    };
    int32_t LLongest = -1;
    LLongerOf(0, AIndex, LLongest);
    if (LLongest < 0 || FList[ALongestNew].ExpandedLength > FList[LLongest].ExpandedLength)
      LLongest = ALongestNew;
    LLongerOf(AIndex + ACount, FCount, LLongest);
    FIndexOfLongestLine = LLongest;
    return;
  }
  if (FIndexOfLongestLine == -1)
    return;
  if (FIndexOfLongestLine >= AIndex)
    FIndexOfLongestLine += ACount;
  if (ALongestNew >= 0)
  {
    if (FList[ALongestNew].ExpandedLength > FList[FIndexOfLongestLine].ExpandedLength)
      FIndexOfLongestLine = ALongestNew;
    return;
  }
  if (ACount > 64 && ACount > FCount - ACount)
  {
    FIndexOfLongestLine = -1;
    return;
  }
  for (int32_t i = AIndex; i < AIndex + ACount; ++i)
    if (!FList[i].TextLine.isEmpty() && GetExpandedStringLength(i) > FList[FIndexOfLongestLine].ExpandedLength)
      FIndexOfLongestLine = i;
}

// Called once the line's text is set and its length marked unknown (its old
// length still in the record). The line is measured only while the longest
// line is known: the longest must never report a length it no longer has.
void TVellocLines::FollowChangedLine(int32_t AIndex)
{
  if (FIndexOfLongestLine == -1)
    return;
  const int32_t LLongest = FList[FIndexOfLongestLine].ExpandedLength;
  const int32_t LLength = GetExpandedStringLength(AIndex);
  if (LLength > LLongest)
    FIndexOfLongestLine = AIndex;
  else if (AIndex == FIndexOfLongestLine && LLength < LLongest)
    FIndexOfLongestLine = -1;
}

// Lines that go cannot lengthen any other: only losing the longest line
// itself calls for a new search.
void TVellocLines::FollowDeletedLines(int32_t AIndex, int32_t ACount)
{
  FollowRangesScan(AIndex, -ACount);
  if (FIndexOfLongestLine < AIndex)
    return;
  if (FIndexOfLongestLine < AIndex + ACount)
    FIndexOfLongestLine = -1;
  else
    FIndexOfLongestLine -= ACount;
}

void TVellocLines::InsertText(int32_t AIndex, const QString& AText)
{
  if (AText.isEmpty())
    return;
  QStringList LLines;
  qsizetype LStart = 0;
  const qsizetype LSize = AText.size();
  while (LStart < LSize)
  {
    qsizetype LEnd = LStart;
    while (LEnd < LSize && AText[LEnd] != QChar(CCR) && AText[LEnd] != QChar(CLF))
      ++LEnd;
    LLines.append(AText.mid(LStart, LEnd - LStart));
    if (LEnd < LSize && AText[LEnd] == QChar(CCR))
      ++LEnd;
    if (LEnd < LSize && AText[LEnd] == QChar(CLF))
      ++LEnd;
    LStart = LEnd;
  }
  InsertLines(AIndex, static_cast<int32_t>(LLines.size()), true, &LLines);
}

void TVellocLines::Delete(int32_t AIndex)
{
  if (AIndex < 0 || AIndex >= FCount)
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  FList[AIndex].~TVellocStringRecord();
  std::memmove(static_cast<void*>(FList + AIndex), static_cast<void*>(FList + AIndex + 1),
               size_t(FCount - AIndex - 1) * sizeof(TVellocStringRecord));
  --FCount;
  FollowDeletedLines(AIndex, 1);
  if (OnDeleted)
    OnDeleted(this, AIndex, 1);
}

void TVellocLines::DeleteLines(int32_t AIndex, int32_t ACount)
{
  if (ACount <= 0 || AIndex < 0 || AIndex >= FCount)
    return;
  if (ACount > FCount - AIndex)
    ACount = FCount - AIndex;
  for (int32_t i = AIndex; i < AIndex + ACount; ++i)
    FList[i].~TVellocStringRecord();
  std::memmove(static_cast<void*>(FList + AIndex), static_cast<void*>(FList + AIndex + ACount),
               size_t(FCount - AIndex - ACount) * sizeof(TVellocStringRecord));
  FCount -= ACount;
  FollowDeletedLines(AIndex, ACount);
  if (OnDeleted)
    OnDeleted(this, AIndex, ACount);
}

void TVellocLines::DeleteLines(const std::vector<int32_t>& AIndexes)
{
  if (AIndexes.empty())
    return;
  const int32_t LFirst = AIndexes.front();
  if (LFirst < 0 || AIndexes.back() >= FCount ||
      std::adjacent_find(AIndexes.begin(), AIndexes.end(), std::greater_equal<int32_t>()) != AIndexes.end())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(LFirst));
  if (AIndexes.back() - LFirst + 1 == int32_t(AIndexes.size()))
  {
    DeleteLines(LFirst, int32_t(AIndexes.size()));
    return;
  }
  // The kept records slide down over the deleted ones, each moved once.
  int32_t LTo = LFirst;
  size_t k = 0;
  for (int32_t i = LFirst; i < FCount; ++i)
  {
    if (k < AIndexes.size() && AIndexes[k] == i)
    {
      FList[i].~TVellocStringRecord();
      ++k;
      continue;
    }
    if (LTo != i)
      std::memcpy(static_cast<void*>(FList + LTo), static_cast<const void*>(FList + i), sizeof(TVellocStringRecord));
    ++LTo;
  }
  const int32_t LCount = FCount - LTo;
  FCount = LTo;
  if (FRangesScannedTo != CAllRangesScanned)
    SetRangesScannedTo(std::min(FRangesScannedTo, LFirst));
  if (FIndexOfLongestLine >= LFirst)
  {
    const auto LBelow = std::lower_bound(AIndexes.begin(), AIndexes.end(), FIndexOfLongestLine);
    if (LBelow != AIndexes.end() && *LBelow == FIndexOfLongestLine)
      FIndexOfLongestLine = -1;
    else
      FIndexOfLongestLine -= int32_t(LBelow - AIndexes.begin());
  }
  // The end first: each listener then sees the store as long as it expects.
  if (OnDeleted)
    OnDeleted(this, FCount, LCount);
  if (OnPutted && LFirst < FCount)
    OnPutted(this, LFirst, FCount - LFirst);
}

void TVellocLines::Clear()
{
  if (FCount > 0)
  {
    for (int32_t i = 0; i < FCount; ++i)
      FList[i].~TVellocStringRecord();
    FCount = 0;
    FRangesScannedTo = CAllRangesScanned;
    ReallocList(0);
    if (OnCleared)
      OnCleared(this);
  }
  FIndexOfLongestLine = -1;
}

void TVellocLines::BeginUpdate()
{
  if (FUpdateCount++ == 0)
    SetUpdateState(true);
}

void TVellocLines::EndUpdate()
{
  if (FUpdateCount == 0)
    return;
  if (--FUpdateCount == 0)
    SetUpdateState(false);
}

void TVellocLines::SetUpdateState(bool AUpdating)
{
  if (AUpdating)
  {
    if (OnChanging)
      OnChanging(this);
  }
  else if (OnChange)
    OnChange(this);
}

// A caret move trims the lines it leaves and enters: a line with nothing to
// trim keeps its measured length, the longest line and its watchers as they are.
void TVellocLines::Trim(TVellocTrimStyle ATrimStyle, int32_t ABeginLine, int32_t AEndLine)
{
  int32_t LFirst = -1;
  int32_t LLast = -1;
  for (int32_t i = ABeginLine; i <= AEndLine; ++i)
  {
    QString& LText = FList[i].TextLine;
    // Most lines end in something kept: no copy is made to find that out.
    if (ATrimStyle == TVellocTrimStyle::tsRight &&
        (LText.isEmpty() || std::as_const(LText).back().unicode() > 32 || std::as_const(LText).back() == QChar(CSub)))
      continue;
    QString LTrimmed;
    switch (ATrimStyle)
    {
    case TVellocTrimStyle::tsBoth: LTrimmed = TextTrim(LText); break;
    case TVellocTrimStyle::tsLeft: LTrimmed = TextTrimLeft(LText); break;
    case TVellocTrimStyle::tsRight: LTrimmed = TextTrimRight(LText); break;
    }
    // Trimming only removes characters: the same size is the same text.
    if (LTrimmed.size() == LText.size())
      continue;
    LText = std::move(LTrimmed);
    FList[i].Flags.Exclude(sfHasTabs).Exclude(sfHasNoTabs).Include(sfExpandedLengthUnknown);
    FollowChangedLine(i);
    if (LFirst == -1)
      LFirst = i;
    LLast = i;
  }
  if (LFirst != -1 && OnPutted)
    OnPutted(this, LFirst, LLast - LFirst + 1);
}

void TVellocLines::DoTrimTrailingSpaces(int32_t AIndex)
{
  Trim(TVellocTrimStyle::tsRight, AIndex, AIndex);
}

void TVellocLines::ClearCompareFlags()
{
  int32_t LKept = 0;
  int32_t LLongest = -1;
  for (int32_t i = 0; i < FCount; ++i)
  {
    FList[i].Flags.Exclude(sfModify);
    if (FList[i].Flags.Contains(sfEmptyLine))
      FList[i].~TVellocStringRecord();
    else
    {
      if (LKept != i)
        std::memcpy(static_cast<void*>(FList + LKept), static_cast<void*>(FList + i), sizeof(TVellocStringRecord));
      if (i == FIndexOfLongestLine)
        LLongest = LKept;
      ++LKept;
    }
  }
  // The longest line moves down with the kept ones; a removed placeholder
  // that was the longest leaves it to be found again.
  FIndexOfLongestLine = LLongest;
  FCount = LKept;
}

bool TVellocLines::InternationalCharacterFound(int32_t& AChar, int32_t& ALine) const
{
  for (int32_t i = 0; i < FCount; ++i)
  {
    const QString& LText = FList[i].TextLine;
    for (qsizetype j = 0; j < LText.size(); ++j)
      if (LText[j].unicode() >= 256)
      {
        ALine = i;
        AChar = static_cast<int32_t>(j + 1);
        return true;
      }
  }
  return false;
}

void TVellocLines::SetTabWidth(int32_t AValue)
{
  if (AValue == FTabWidth)
    return;
  FTabWidth = AValue;
  FIndexOfLongestLine = -1;
  for (int32_t i = 0; i < FCount; ++i)
  {
    FList[i].ExpandedLength = -1;
    FList[i].Flags.Exclude(sfHasNoTabs).Include(sfExpandedLengthUnknown);
  }
}

void TVellocLines::SetEncoding(TVellocEncoding* AEncoding)
{
  FEncoding = AEncoding ? AEncoding : GetUTF8WithoutBOM();
  FUnknownCharHigh = 0;
  if (FUnknownCharsVisible)
  {
    if (FEncoding == TVellocEncoding::ANSI())
      FUnknownCharHigh = 255;
    else if (FEncoding == TVellocEncoding::ASCII())
      FUnknownCharHigh = 127;
  }
}

// --- Text --------------------------------------------------------------------

int32_t TVellocLines::LineTextLength(int32_t AIndex)
{
  TVellocStringRecord& LRecord = FList[AIndex];
  if (FSavingToStream && FTrimTrailingSpaces)
  {
    QString LTrimmed = TextTrimRight(LRecord.TextLine);
    if (LTrimmed.size() != LRecord.TextLine.size())
    {
      // The line got shorter: its measured length and the longest line may
      // be stale.
      LRecord.TextLine = std::move(LTrimmed);
      LRecord.Flags.Exclude(sfHasTabs).Exclude(sfHasNoTabs).Include(sfExpandedLengthUnknown);
      FollowChangedLine(AIndex);
    }
  }
  return static_cast<int32_t>(LRecord.TextLine.size());
}

int64_t TVellocLines::RangeTextLength(int32_t AFrom, int32_t ATo)
{
  int64_t LLength = 0;
  for (int32_t i = AFrom; i < ATo; ++i)
  {
    if (FSavingToStream && FList[i].Flags.Contains(sfEmptyLine))
      continue;
    LLength += LineTextLength(i) + LineBreakLength(i);
  }
  return LLength;
}

int32_t TVellocLines::GetTextLength()
{
  const int64_t LLength = RangeTextLength(0, FCount);
  if (LLength > std::numeric_limits<int32_t>::max())
    throw EVellocLinesException(QStringLiteral("Out of memory"));
  return static_cast<int32_t>(LLength);
}

QString TVellocLines::BuildText(int32_t AFrom, int32_t ATo)
{
  const int64_t LLength = FTextLength ? FTextLength : RangeTextLength(AFrom, ATo);
  FTextLength = 0;
  QString LResult = UninitializedLargeString(LLength);
  auto* LBegin = reinterpret_cast<char16_t*>(LResult.data());
  char16_t* LOut = LBegin;
  for (int32_t i = AFrom; i < ATo; ++i)
  {
    const TVellocStringRecord& LRecord = FList[i];
    if (FSavingToStream && LRecord.Flags.Contains(sfEmptyLine))
      continue;
    LOut = CopyForOutput(LOut, LRecord.TextLine);
    if (FTrailingLineBreak || i != FCount - 1)
    {
      const bool LCR = LRecord.Flags.Contains(sfLineBreakCR);
      const bool LLF = LRecord.Flags.Contains(sfLineBreakLF);
      if (LCR || LLF)
      {
        if (LCR)
          *LOut++ = CCR;
        if (LLF)
          *LOut++ = CLF;
      }
      else
      {
        if (FLineBreak != TVellocLineBreak::lbLF)
          *LOut++ = CCR;
        if (FLineBreak != TVellocLineBreak::lbCR)
          *LOut++ = CLF;
      }
    }
  }
  Assert(LOut - LBegin == LLength);
  return LResult;
}

QString TVellocLines::GetTextStr()
{
  return BuildText(0, FCount);
}

void TVellocLines::SetTextStr(const QString& AValue)
{
  if (OnBeforeSetText)
    OnBeforeSetText(this);
  InUpdate(*this,
           [&]
           {
             Clear();
             FIndexOfLongestLine = -1;
             FLoadIncomplete = false;
             const auto* LText = reinterpret_cast<const char16_t*>(AValue.constData());
             const qsizetype LSize = AValue.size();
             qsizetype LPos = 0;
             // Lines without a tab are measured as they are cut, so that the
             // text is shown without another walk to find its longest line.
             bool LAllMeasured = true;
             int32_t LLongest = -1;
             qsizetype LLongestLength = -1;
             while (LPos < LSize)
             {
               const qsizetype LStart = LPos;
               bool LHasSub = false;
               bool LHasTab = false;
               while (LPos < LSize && LText[LPos] != CCR && LText[LPos] != CLF)
               {
                 LHasSub |= LText[LPos] == CSub;
                 LHasTab |= LText[LPos++] == CTab;
               }
               const qsizetype LLineEnd = LPos;
               TVellocStringFlags LFlags{sfExpandedLengthUnknown};
               if (LHasTab)
                 LAllMeasured = false;
               else
               {
                 LFlags = {sfHasNoTabs};
                 if (LLineEnd - LStart > LLongestLength)
                 {
                   LLongestLength = LLineEnd - LStart;
                   LLongest = FCount;
                 }
               }
               if (LPos < LSize && LText[LPos] == CCR)
               {
                 LFlags.Include(sfLineBreakCR);
                 ++LPos;
               }
               if (LPos < LSize && LText[LPos] == CLF)
               {
                 LFlags.Include(sfLineBreakLF);
                 ++LPos;
               }
               Grow();
               TVellocStringRecord& LRecord = NewRecord(FCount, AValue.mid(LStart, LLineEnd - LStart), LFlags);
               LRecord.OriginalLineNumber = FCount;
               if (!LHasTab)
                 LRecord.ExpandedLength = int32_t(LLineEnd - LStart);
               // The text writes a genuine SUB as U+001A, which the store
               // holds as U+F81A (its U+001A stands for a NUL).
               if (LHasSub)
                 std::replace(LRecord.TextLine.begin(), LRecord.TextLine.end(), QChar(CSub), QChar(CGenuineSub));
               ++FCount;
             }
             // As after a load: a final break is followed by an empty last
             // line, unless the save adds that break anyway.
             if (LSize > 0 && (LText[LSize - 1] == CCR || LText[LSize - 1] == CLF) && !FTrailingLineBreak)
             {
               Grow();
               NewRecord(FCount, QString(), {sfExpandedLengthUnknown}).OriginalLineNumber = FCount;
               ++FCount;
             }
             if (LAllMeasured && LLongest >= 0)
               FIndexOfLongestLine = LLongest;
           });
  NotifyTextSet();
}

void TVellocLines::NotifyTextSet()
{
  if (OnInserted)
    OnInserted(this, 0, FCount);
  if (OnChange)
    OnChange(this);
  if (OnAfterSetText)
    OnAfterSetText(this);
}

void TVellocLines::LoadFromStrings(QStringList& AStrings)
{
  FStreaming = true;
  {
    TFinally LStreaming([this] { FStreaming = false; });
    InUpdate(*this,
             [&]
             {
               if (OnBeforeSetText)
                 OnBeforeSetText(this);
               Clear();
               FLoadIncomplete = false;
               const int32_t LCount = static_cast<int32_t>(AStrings.size());
               GrowTo(std::max<int64_t>(AStrings.capacity(), LCount));
               for (int32_t i = 0; i < LCount; ++i)
                 NewRecord(i, AStrings.at(i), {sfExpandedLengthUnknown}).OriginalLineNumber = i;
               FCount = LCount;
               FIndexOfLongestLine = -1;
               AStrings.clear();
             });
    NotifyTextSet();
  }
}

// --- Loading -----------------------------------------------------------------

namespace
{

// Why a file of this type is no document; empty for a regular file.
QString NotARegularFile(mode_t AMode)
{
  if (S_ISREG(AMode))
    return QString();
  if (S_ISDIR(AMode))
    return QStringLiteral("It is a folder.");
  if (S_ISCHR(AMode))
    return QStringLiteral("It is a character device, not a file.");
  if (S_ISBLK(AMode))
    return QStringLiteral("It is a block device, not a file.");
  if (S_ISFIFO(AMode))
    return QStringLiteral("It is a FIFO (named pipe), not a file.");
  if (S_ISSOCK(AMode))
    return QStringLiteral("It is a socket, not a file.");
  return QStringLiteral("It is not a regular file.");
}

[[noreturn]] void CannotOpen(const QString& AFileName, const QString& AReason)
{
  throw EVellocLinesException(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, AReason));
}

// A handle of a regular file, still non-blocking, with its size. Checked
// before the open, which would wait for a writer on a FIFO, and again on
// the open file, which may have been replaced in between. A device would be
// read for ever.
int OpenRegularFile(const QString& AFileName, struct stat& AStat)
{
  const QByteArray LPath = QFile::encodeName(AFileName);
  if (::stat(LPath.constData(), &AStat) != 0)
    CannotOpen(AFileName, qt_error_string(errno));
  if (const QString LReason = NotARegularFile(AStat.st_mode); !LReason.isEmpty())
    CannotOpen(AFileName, LReason);
  const int LHandle = ::open(LPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (LHandle < 0)
    CannotOpen(AFileName, qt_error_string(errno));
  const QString LReason = ::fstat(LHandle, &AStat) != 0 ? qt_error_string(errno) : NotARegularFile(AStat.st_mode);
  if (!LReason.isEmpty())
  {
    ::close(LHandle);
    CannotOpen(AFileName, LReason);
  }
  return LHandle;
}

} // namespace

void TVellocLines::OpenForReading(QFile& AFile, const QString& AFileName)
{
  struct stat LStat
  {
  };
  const int LHandle = OpenRegularFile(AFileName, LStat);
  if (::fcntl(LHandle, F_SETFL, ::fcntl(LHandle, F_GETFL) & ~O_NONBLOCK) != 0)
  {
    const QString LReason = qt_error_string(errno);
    ::close(LHandle);
    CannotOpen(AFileName, LReason);
  }
  AFile.setFileName(AFileName);
  if (!AFile.open(LHandle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
  {
    ::close(LHandle);
    CannotOpen(AFileName, AFile.errorString());
  }
}

void TVellocLines::LoadFromFile(const QString& AFileName, TVellocEncoding* AEncoding)
{
  QFile LFile;
  OpenForReading(LFile, AFileName);
  LoadFromStream(LFile, AEncoding);
}

namespace
{

QByteArray ReadBlock(QIODevice& AStream, int64_t ASize)
{
  QByteArray LBlock(ASize, Qt::Uninitialized);
  int64_t LRead = 0;
  while (LRead < ASize)
  {
    const qint64 LCount = AStream.read(LBlock.data() + LRead, ASize - LRead);
    if (LCount < 0)
      throw EVellocLinesException(AStream.errorString());
    if (LCount == 0 && !AStream.waitForReadyRead(-1))
      break;
    LRead += LCount;
  }
  LBlock.truncate(LRead);
  return LBlock;
}

// The encoding that a byte-order mark at the start names, and the mark's length.
TVellocEncoding* MarkEncoding(const QByteArray& ABytes, qsizetype& ALength)
{
  ALength = 0;
  if (ABytes.startsWith("\xEF\xBB\xBF"))
  {
    ALength = 3;
    return TVellocEncoding::UTF8();
  }
  if (ABytes.startsWith("\xFF\xFE"))
  {
    ALength = 2;
    return TVellocEncoding::Unicode();
  }
  if (ABytes.startsWith("\xFE\xFF"))
  {
    ALength = 2;
    return TVellocEncoding::BigEndianUnicode();
  }
  return nullptr;
}

qsizetype FirstNonAscii(const QByteArray& ABytes, qsizetype AFrom = 0)
{
  const char* LData = ABytes.constData();
  const qsizetype LSize = ABytes.size();
  qsizetype i = AFrom;
  // Eight bytes at a time: a whole file searched for its first such byte.
  for (; i + 8 <= LSize; i += 8)
  {
    uint64_t LWord = 0;
    std::memcpy(&LWord, LData + i, 8);
    if ((LWord & 0x8080808080808080u) != 0)
      break;
  }
  for (; i < LSize; ++i)
    if (uint8_t(LData[i]) >= 0x80)
      return i;
  return -1;
}

// UTF-16 without a mark, told by its zero bytes: the text of most files is
// mostly below U+0100, so one byte of many code units is zero, always the
// same one of the pair. A control character other than a break or a tab, a
// NUL code unit (binary data, UTF-32), a broken surrogate pair, an odd length
// of a whole file or fewer than four characters rule it out.
TVellocEncoding* UTF16ByZeroBytes(const QByteArray& ASample, bool AWholeFile)
{
  const qsizetype LUnits = ASample.size() / 2;
  if (LUnits < 4 || (AWholeFile && ASample.size() % 2 != 0))
    return nullptr;
  const auto* LBytes = reinterpret_cast<const uint8_t*>(ASample.constData());
  int64_t LZeros[2] = {0, 0};
  for (qsizetype i = 0; i < LUnits; ++i)
  {
    const bool LFirst = LBytes[2 * i] == 0;
    const bool LSecond = LBytes[2 * i + 1] == 0;
    if (LFirst && LSecond)
      return nullptr;
    LZeros[0] += LFirst;
    LZeros[1] += LSecond;
  }
  const bool LLittleEndian = LZeros[1] > LZeros[0];
  const int64_t LMany = LZeros[LLittleEndian ? 1 : 0];
  const int64_t LFew = LZeros[LLittleEndian ? 0 : 1];
  if (LMany * 8 < LUnits || LFew * 8 > LMany)
    return nullptr;
  bool LAfterHigh = false;
  for (qsizetype i = 0; i < LUnits; ++i)
  {
    const char16_t LUnit = LLittleEndian ? char16_t(LBytes[2 * i] | LBytes[2 * i + 1] << 8)
                                         : char16_t(LBytes[2 * i] << 8 | LBytes[2 * i + 1]);
    if (LUnit < 0x20 && LUnit != u'\t' && LUnit != u'\n' && LUnit != u'\r' && LUnit != u'\f')
      return nullptr;
    const bool LHigh = QChar::isHighSurrogate(LUnit);
    if (LAfterHigh != QChar::isLowSurrogate(LUnit) || (LAfterHigh && LHigh))
      return nullptr;
    LAfterHigh = LHigh;
  }
  if (LAfterHigh && AWholeFile && LUnits * 2 == ASample.size())
    return nullptr;
  return LLittleEndian ? TVellocEncoding::UnicodeWithoutBOM() : TVellocEncoding::BigEndianUnicodeWithoutBOM();
}

} // namespace

void TVellocLines::LoadFromStream(QIODevice& AStream, TVellocEncoding* AEncoding)
{
  FStreaming = true;
  TFinally LStreaming([this] { FStreaming = false; });
  FDecodingErrors = 0;
  try
  {
    if (!AStream.isSequential())
      AStream.seek(0);
    int64_t LBlockSize = FBufferSize > 0 ? FBufferSize : CDefaultBufferSize;
    // A size of 0 is also what the kernel's own files (/proc) report, and
    // they have content all the same: they are read to their end.
    const int64_t LSize = AStream.isSequential() ? 0 : AStream.size();
    if (LSize > 0)
      LBlockSize = std::min(LBlockSize, LSize);
    // The first read takes at least a byte-order mark and a sample to tell
    // UTF-16 by, whatever the block size.
    const int64_t LFirstSize = std::max<int64_t>(LBlockSize, 64);
    QByteArray LFirst = ReadBlock(AStream, LFirstSize);
    const bool LMore = LSize > 0 ? LSize > LFirst.size() : LFirst.size() == LFirstSize;

    qsizetype LSkip = 0;
    bool LDecideLater = false;
    // Plain ASCII so far, with no encoding asked for: a file that is ASCII
    // to its end is UTF-8, so that what is typed into it can be kept.
    bool LAscii = false;
    TVellocEncoding* LEncoding = AEncoding;
    // A byte-order mark names the encoding even against the one asked for:
    // the text is read in it, so it must also be written in it.
    if (TVellocEncoding* LMark = MarkEncoding(LFirst, LSkip))
      LEncoding = LMark;
    else if (LEncoding)
      LEncoding = LEncoding->WithBOM(false);
    else if (TVellocEncoding* LUTF16 = UTF16ByZeroBytes(LFirst, !LMore))
      LEncoding = LUTF16;
    else
    {
      // A first non-ASCII character cut off by the end of the block is
      // completed from the next one before it is judged.
      const qsizetype LNonAscii = FirstNonAscii(LFirst);
      if (LMore && LNonAscii >= 0 && LFirst.size() - LNonAscii < 4)
        LFirst.append(ReadBlock(AStream, 4));
      bool LWithBOM = false;
      const bool LSample = LSize > 0 ? LSize > LFirst.size() : LFirst.size() >= LFirstSize;
      if (IsUTF8(LFirst, LWithBOM, LSample))
        LEncoding = GetUTF8WithoutBOM();
      else
      {
        // A block of plain ASCII says nothing: the rest of the file decides
        // while it is read.
        LEncoding = TVellocEncoding::ANSI();
        LAscii = LNonAscii < 0;
        LDecideLater = LAscii && LMore;
      }
    }
    SetEncoding(LEncoding);

    InUpdate(*this,
             [&]
             {
               Clear();
               FLoadIncomplete = true;
               ReadLines(AStream, std::move(LFirst), LBlockSize, LSkip, LDecideLater);
               // ASCII reads the same in UTF-8, byte for byte.
               if (LAscii && (LDecideLater || !LMore))
                 SetEncoding(GetUTF8WithoutBOM());
               FLoadIncomplete = false;
             });
  }
  catch (const EVellocLinesException&)
  {
    throw;
  }
  catch (const Exception& E)
  {
    throw EVellocLinesException(E.Message());
  }
  catch (const std::bad_alloc&)
  {
    throw EVellocLinesException(QStringLiteral("Out of memory"));
  }
  catch (const std::exception& E)
  {
    throw EVellocLinesException(QString::fromLocal8Bit(E.what()));
  }
}

TVellocEncoding* TVellocLines::ReadForSearch(const QString& AFileName, QByteArray& ABytes, qsizetype& ASkip)
{
  // A search reads thousands of files: each one straight from its handle,
  // in few system calls, with the checks of OpenForReading.
  struct stat LStat
  {
  };
  const int LHandle = OpenRegularFile(AFileName, LStat);
  const auto LClose = qScopeGuard([LHandle] { ::close(LHandle); });
  // Reads of a regular file do not heed O_NONBLOCK.
  const auto LRead = [&](char* ATo, qsizetype AMax)
  {
    for (;;)
    {
      const ssize_t LCount = ::read(LHandle, ATo, size_t(AMax));
      if (LCount >= 0)
        return qsizetype(LCount);
      if (errno != EINTR)
        throw EVellocLinesException(qt_error_string(errno));
    }
  };
  const auto LSize = qsizetype(LStat.st_size);
  ABytes.resize(LSize);
  qsizetype LDone = 0;
  while (LDone < LSize)
  {
    const qsizetype LCount = LRead(ABytes.data() + LDone, LSize - LDone);
    if (LCount == 0)
      break;
    LDone += LCount;
  }
  ABytes.truncate(LDone);
  // A file that tells no size (as under /proc) is read to its end.
  if (LSize == 0)
  {
    char LBlock[16384];
    for (qsizetype LCount = LRead(LBlock, sizeof LBlock); LCount > 0; LCount = LRead(LBlock, sizeof LBlock))
      ABytes.append(LBlock, LCount);
  }
  // The choice LoadFromStream makes on its first block and, after a first
  // block of ASCII, on the block of the first other byte.
  if (TVellocEncoding* LMark = MarkEncoding(ABytes, ASkip))
    return LMark;
  const char* LData = ABytes.constData();
  const qsizetype LAll = ABytes.size();
  const qsizetype LFirstSize = std::min<qsizetype>(LAll, CDefaultBufferSize);
  // Without a zero byte the sample cannot be UTF-16.
  if (std::memchr(LData, 0, size_t(LFirstSize)))
    if (TVellocEncoding* LUTF16 = UTF16ByZeroBytes(QByteArray::fromRawData(LData, LFirstSize), LAll == LFirstSize))
      return LUTF16;
  const qsizetype LNonAscii = FirstNonAscii(ABytes);
  // ASCII to its end reads the same in UTF-8.
  if (LNonAscii < 0)
    return GetUTF8WithoutBOM();
  const bool LInFirst = LNonAscii < LFirstSize;
  const qsizetype LBlockStart = LInFirst ? 0 : LNonAscii / CDefaultBufferSize * CDefaultBufferSize;
  qsizetype LBlockEnd = LInFirst ? LFirstSize : std::min<qsizetype>(LAll, LBlockStart + CDefaultBufferSize);
  // A character cut off by the end of the block is completed from the next.
  if (LBlockEnd - LNonAscii < 4)
    LBlockEnd = std::min<qsizetype>(LAll, LBlockEnd + 4);
  bool LWithBOM = false;
  const qsizetype LFrom = LInFirst ? 0 : LNonAscii;
  const bool LSample = LInFirst ? LAll > LBlockEnd : LBlockEnd - LNonAscii >= 4;
  return IsUTF8(LData + LFrom, LBlockEnd - LFrom, LWithBOM, LSample) ? GetUTF8WithoutBOM() : TVellocEncoding::ANSI();
}

void TVellocLines::ReadLines(QIODevice& AStream, QByteArray AFirstBlock, int64_t ABlockSize, qsizetype ASkip,
                             bool& ADecideLater)
{
  auto LDecoder = FEncoding->CreateDecoder();
  int64_t LEarlierInvalid = 0; // of a decoder replaced when the encoding was decided
  std::vector<char16_t> LBuffer;

  QString LPending;           // text of a line cut off by the end of a block
  bool LAfterBlockCR = false; // the last line ended in a CR at the very end of a block
  int64_t LGenuineSubs = 0;
  int64_t LConsumed = 0;
  int64_t LThreshold = FProgressStep;

  auto LLineDone = [&](int64_t AChars)
  {
    if (!FShowProgress)
      return;
    LConsumed += AChars;
    if (LConsumed > LThreshold)
    {
      ++FProgressPosition;
      if (PaintProgress)
        PaintProgress(nullptr);
      LThreshold += FProgressStep;
    }
  };

  auto LProcess = [&](char16_t* ABuffer, qsizetype ASize)
  {
    qsizetype LPos = 0;
    if (LAfterBlockCR)
    {
      LAfterBlockCR = false;
      if (ASize > 0 && ABuffer[0] == CLF)
      {
        FList[FCount - 1].Flags.Include(sfLineBreakLF);
        LPos = 1;
        LLineDone(1);
      }
    }
    while (LPos < ASize)
    {
      const qsizetype LStart = LPos;
      for (;;)
      {
        LPos = SkipPlainCharacters(ABuffer, LPos, ASize);
        if (LPos >= ASize)
          break;
        const char16_t C = ABuffer[LPos];
        if (C == CCR || C == CLF)
          break;
        if (C == CNul)
          ABuffer[LPos] = CSub;
        else if (C == CSub)
          ABuffer[LPos] = CGenuineSub;
        else if (C == CGenuineSub)
          ++LGenuineSubs; // would be written back as SUB
        ++LPos;
      }
      const qsizetype LLength = LPos - LStart;
      if (LPos == ASize)
      {
        LPending.append(QStringView(ABuffer + LStart, LLength));
        break;
      }
      TVellocStringFlags LFlags{sfExpandedLengthUnknown};
      if (ABuffer[LPos] == CCR)
      {
        LFlags.Include(sfLineBreakCR);
        ++LPos;
        if (LPos == ASize)
          LAfterBlockCR = true;
      }
      if (LPos < ASize && ABuffer[LPos] == CLF)
      {
        LFlags.Include(sfLineBreakLF);
        ++LPos;
      }
      Grow();
      TVellocStringRecord& LRecord = NewRecord(FCount, QString(), LFlags);
      LRecord.OriginalLineNumber = FCount;
      if (LPending.isEmpty())
      {
        if (LLength > 0)
          LRecord.TextLine = QString(reinterpret_cast<const QChar*>(ABuffer + LStart), LLength);
      }
      else
      {
        LPending.append(QStringView(ABuffer + LStart, LLength));
        LPending.squeeze(); // a line longer than a block keeps no spare room
        LRecord.TextLine = std::move(LPending);
        LPending = QString();
      }
      ++FCount;
      LLineDone(LRecord.TextLine.size() + (LPos - LStart - LLength));
    }
  };

  // Until a block with a byte above 127 comes, everything read was ASCII,
  // which reads the same in UTF-8 and in the ANSI code page; that block
  // decides, and the decoder is replaced between two whole characters.
  auto LDecide = [&](QByteArray& ABlock)
  {
    const qsizetype LNonAscii = FirstNonAscii(ABlock);
    if (LNonAscii < 0)
      return;
    ADecideLater = false;
    if (ABlock.size() - LNonAscii < 4)
      ABlock.append(ReadBlock(AStream, 4));
    const bool LSample = ABlock.size() - LNonAscii >= 4;
    bool LWithBOM = false;
    if (!IsUTF8(ABlock.constData() + LNonAscii, ABlock.size() - LNonAscii, LWithBOM, LSample))
      return;
    LEarlierInvalid += LDecoder->InvalidCount();
    SetEncoding(GetUTF8WithoutBOM());
    LDecoder = FEncoding->CreateDecoder();
  };

  QByteArray LBlock = std::move(AFirstBlock);
  qsizetype LSkip = ASkip;
  for (;;)
  {
    if (ADecideLater && LSkip == 0)
      LDecide(LBlock);
    const QByteArrayView LBytes = QByteArrayView(LBlock).sliced(LSkip);
    LSkip = 0;
    if (!LBytes.isEmpty())
    {
      const size_t LNeeded = size_t(LDecoder->RequiredSpace(LBytes.size())) + 1;
      if (LBuffer.size() < LNeeded)
        LBuffer.resize(LNeeded);
      char16_t* LEnd = LDecoder->Decode(LBytes, LBuffer.data());
      if (LEnd > LBuffer.data())
        LProcess(LBuffer.data(), LEnd - LBuffer.data());
    }
    if (LBlock.isEmpty())
      break;
    LBlock = ReadBlock(AStream, ABlockSize);
  }
  if (LBuffer.size() < 2)
    LBuffer.resize(2);
  char16_t* LEnd = LDecoder->Finish(LBuffer.data());
  if (LEnd > LBuffer.data())
    LProcess(LBuffer.data(), LEnd - LBuffer.data());
  if (!LPending.isEmpty())
  {
    LPending.squeeze();
    Grow();
    NewRecord(FCount, std::move(LPending), {sfExpandedLengthUnknown}).OriginalLineNumber = FCount;
    ++FCount;
  }
  FDecodingErrors = LEarlierInvalid + LDecoder->InvalidCount() + LGenuineSubs;
  if (FCount == 0)
    return;
  const TVellocStringFlags LLast = FList[FCount - 1].Flags;
  // With a trailing line break on, the final break is the one the save adds,
  // so it is not also held as an empty last line.
  if ((LLast.Contains(sfLineBreakCR) || LLast.Contains(sfLineBreakLF)) && !FTrailingLineBreak)
  {
    Grow();
    NewRecord(FCount, QString(), {sfExpandedLengthUnknown}).OriginalLineNumber = FCount;
    ++FCount;
  }
  const TVellocStringFlags LFirst = FList[0].Flags;
  if (LFirst.Contains(sfLineBreakCR) && LFirst.Contains(sfLineBreakLF))
    FLineBreak = TVellocLineBreak::lbCRLF;
  else if (LFirst.Contains(sfLineBreakCR))
    FLineBreak = TVellocLineBreak::lbCR;
  else if (LFirst.Contains(sfLineBreakLF))
    FLineBreak = TVellocLineBreak::lbLF;
}

// --- Saving ------------------------------------------------------------------

void TVellocLines::SaveToFile(const QString& AFileName, TVellocEncoding* AEncoding)
{
  const QByteArray LPath = QFile::encodeName(AFileName);
  struct stat LOld
  {
  };
  const bool LExisted = ::stat(LPath.constData(), &LOld) == 0;
  QSaveFile LFile(AFileName);
  // Unbuffered, so that a write cut short is seen here: a buffered save file
  // can drop the rest at commit and still report success.
  if (!LFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw EVellocLinesException(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, LFile.errorString()));
  SaveToStream(LFile, AEncoding);
  // The new file would belong to whoever saved it: it gets the old one's
  // owner and group before it takes its place, where that is allowed.
  struct stat LNew
  {
  };
  if (LExisted && ::fstat(LFile.handle(), &LNew) == 0 && (LNew.st_uid != LOld.st_uid || LNew.st_gid != LOld.st_gid))
    (void)!::fchown(LFile.handle(), LOld.st_uid, LOld.st_gid);
  if (!LFile.commit())
    throw EVellocLinesException(QStringLiteral("Cannot write file \"%1\". %2").arg(AFileName, LFile.errorString()));
}

void WriteAllBytes(QIODevice& AStream, const char* AData, int64_t ASize)
{
  while (ASize > 0)
  {
    errno = 0;
    const qint64 LWritten = AStream.write(AData, ASize);
    if (LWritten > 0)
    {
      AData += LWritten;
      ASize -= LWritten;
      continue;
    }
    // A write that was cut short sets no error; the one after it fails with
    // the cause, which is read here before anything else can change it.
    const int LError = errno;
    const auto* LFile = qobject_cast<QFileDevice*>(&AStream);
    QString LMessage;
    if (LFile ? LFile->error() != QFileDevice::NoError : !AStream.errorString().isEmpty())
      LMessage = AStream.errorString();
    if ((LMessage.isEmpty() || LMessage == QLatin1String("Unknown error")) && LError != 0)
      LMessage = qt_error_string(LError);
    throw EVellocLinesException(LMessage.isEmpty() ? QStringLiteral("Write error") : LMessage);
  }
}

void TVellocLines::WriteBytes(QIODevice& AStream, const QByteArray& ABytes)
{
  WriteAllBytes(AStream, ABytes.constData(), ABytes.size());
}

void TVellocLines::WriteRange(QIODevice& AStream, int32_t AFrom, int32_t ATo)
{
  WriteBytes(AStream, FEncoding->GetBytes(BuildText(AFrom, ATo), FEncodingErrors));
}

void TVellocLines::WriteLongLine(QIODevice& AStream, int32_t AIndex)
{
  // One line too long for a single conversion goes in slices that never
  // split a surrogate pair.
  const QString& LText = FList[AIndex].TextLine;
  const qsizetype LSlice = std::max<qsizetype>(std::min(CLongLineSlice, FMaxTextChunk), 2);
  qsizetype LPos = 0;
  while (LPos < LText.size())
  {
    qsizetype LLength = std::min(LSlice, LText.size() - LPos);
    if (LPos + LLength < LText.size() && LText[LPos + LLength - 1].isHighSurrogate())
      --LLength;
    WriteBytes(AStream, FEncoding->GetBytes(Slice(LText, LPos, LLength), FEncodingErrors));
    LPos += LLength;
  }
  if (LineBreakLength(AIndex) > 0)
    WriteBytes(AStream, FEncoding->GetBytes(GetLineBreak(AIndex)));
}

void TVellocLines::SaveToStream(QIODevice& AStream, TVellocEncoding* AEncoding)
{
  if (AEncoding)
    SetEncoding(AEncoding);
  FWriteBOM = !FEncoding->Preamble().isEmpty();
  FEncodingErrors = 0;
  FStreaming = true;
  FSavingToStream = true;
  TFinally LEnd(
      [this]
      {
        FStreaming = false;
        FSavingToStream = false;
        FTextLength = 0;
      });
  try
  {
    WriteBytes(AStream, FEncoding->Preamble());
    // Whole lines go in pieces of a bounded size, so that the text is never
    // held whole in both its forms; a line too long for one piece goes in
    // slices of its own.
    const int64_t LPiece = std::min<int64_t>(FMaxTextChunk, CSavePiece);
    int32_t LStart = 0;
    int64_t LLength = 0;
    const auto LFlush = [&](int32_t AEnd)
    {
      if (LLength > 0)
      {
        FTextLength = static_cast<int32_t>(LLength);
        WriteRange(AStream, LStart, AEnd);
      }
      LStart = AEnd;
      LLength = 0;
    };
    for (int32_t i = 0; i < FCount; ++i)
    {
      if (FList[i].Flags.Contains(sfEmptyLine))
        continue;
      const int64_t LLine = LineTextLength(i) + LineBreakLength(i);
      if (LLine >= FMaxTextChunk)
      {
        LFlush(i);
        WriteLongLine(AStream, i);
        LStart = i + 1;
        continue;
      }
      if (LLength > 0 && LLength + LLine > LPiece)
        LFlush(i);
      LLength += LLine;
    }
    LFlush(FCount);
  }
  catch (const std::bad_alloc&)
  {
    throw EVellocLinesException(QStringLiteral("Out of memory"));
  }
}

int64_t TVellocLines::CountEncodingErrors(TVellocEncoding* AEncoding)
{
  // Every save asks this first, so the text is not converted whole: UTF-8
  // misses only lone surrogates, and an encoding that holds ASCII needs to
  // see the other characters only.
  const TVellocEncoding* LEncoding = AEncoding ? AEncoding : FEncoding;
  int64_t LCount = 0;
  if (LEncoding == TVellocEncoding::UTF8() || LEncoding == TVellocEncoding::UTF8WithoutBOM())
  {
    for (int32_t i = 0; i < FCount; ++i)
    {
      const QString& LText = FList[i].TextLine;
      const ushort* LUnits = LText.utf16();
      const qsizetype LSize = LText.size();
      // Most lines hold no surrogate at all; this test runs wide.
      bool LAny = false;
      for (qsizetype j = 0; j < LSize; ++j)
        LAny |= (LUnits[j] & 0xF800) == 0xD800;
      if (!LAny)
        continue;
      for (qsizetype j = 0; j < LSize; ++j)
        if (LText[j].isSurrogate())
        {
          if (LText[j].isHighSurrogate() && j + 1 < LSize && LText[j + 1].isLowSurrogate())
            ++j;
          else
            ++LCount;
        }
    }
    return LCount;
  }
  QString LAscii(128, Qt::Uninitialized);
  for (char16_t C = 0; C < 128; ++C)
    LAscii[C] = QChar(C);
  int64_t LAsciiErrors = 0;
  (void)LEncoding->GetBytes(LAscii, LAsciiErrors);
  if (LAsciiErrors != 0)
  {
    for (int32_t i = 0; i < FCount; ++i)
    {
      const QString& LText = FList[i].TextLine;
      if (!LText.isEmpty())
        (void)LEncoding->GetBytes(Slice(LText, 0, LText.size()), LCount);
    }
    return LCount;
  }
  // The characters above ASCII in one piece; a break where ASCII (or a line
  // end) stood between two of them keeps a lone surrogate lone.
  constexpr qsizetype CPiece = 1 << 20;
  QString LOthers;
  bool LGap = false;
  for (int32_t i = 0; i < FCount; ++i)
  {
    for (const QChar C : FList[i].TextLine)
    {
      // A genuine SUB is written as the ASCII byte 1A.
      if (C.unicode() < 0x80 || C.unicode() == CGenuineSub)
      {
        LGap = true;
        continue;
      }
      if (LGap && !LOthers.isEmpty() && LOthers.back().isHighSurrogate())
        LOthers += u'\n';
      LGap = false;
      LOthers += C;
    }
    LGap = true;
    if (LOthers.size() >= CPiece && !LOthers.back().isHighSurrogate())
    {
      (void)LEncoding->GetBytes(LOthers, LCount);
      LOthers.clear();
    }
  }
  if (!LOthers.isEmpty())
    (void)LEncoding->GetBytes(LOthers, LCount);
  return LCount;
}

// --- Sorting -----------------------------------------------------------------

namespace
{

// The POSIX locale has no collation rules (Qt then compares code units and
// cannot sort digits as numbers), so it sorts as English does.
QCollator SortCollator(TVellocSortOptions AOptions)
{
  using enum TVellocSortOption;
  QLocale LLocale;
  if (LLocale.language() == QLocale::C)
    LLocale = QLocale(QLocale::English, QLocale::UnitedStates);
  QCollator LCollator(LLocale);
  LCollator.setCaseSensitivity(AOptions.Contains(soIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive);
  LCollator.setNumericMode(AOptions.Contains(soNatural));
  return LCollator;
}

} // namespace

int TVellocLines::CompareStrings(const QString& AS1, const QString& AS2) const
{
  using enum TVellocSortOption;
  if (FSortOptions.Contains(soRandom))
    return static_cast<int>(QRandomGenerator::global()->bounded(2)) - 1;
  // A custom sort compares through here for every pair: keep the collator.
  if (!FCollator || FCollatorOptions != FSortOptions)
  {
    FCollator = std::make_unique<QCollator>(SortCollator(FSortOptions));
    FCollatorOptions = FSortOptions;
  }
  const int LResult = FCollator->compare(AS1, AS2);
  const int LSign = LResult < 0 ? -1 : LResult > 0 ? 1 : 0;
  return FSortOptions.Contains(soDesc) ? -LSign : LSign;
}

void TVellocLines::ExchangeItems(int32_t AIndex1, int32_t AIndex2)
{
  TVellocStringRecord& L1 = FList[AIndex1];
  TVellocStringRecord& L2 = FList[AIndex2];
  std::swap(L1.TextLine, L2.TextLine);
  std::swap(L1.Range, L2.Range);
  std::swap(L1.Flags, L2.Flags);
  std::swap(L1.ExpandedLength, L2.ExpandedLength);
  // The longest line goes where its text goes.
  if (FIndexOfLongestLine == AIndex1)
    FIndexOfLongestLine = AIndex2;
  else if (FIndexOfLongestLine == AIndex2)
    FIndexOfLongestLine = AIndex1;
}

void TVellocLines::SortRange(int32_t AL, int32_t AR, const std::function<int(int32_t, int32_t)>& ACompare,
                             const std::function<void(int32_t, int32_t)>& AExchange)
{
  while (AL < AR)
  {
    int32_t I = AL;
    int32_t J = AR;
    int32_t P = AL + (AR - AL) / 2;
    do
    {
      // The bounds keep a comparison that contradicts itself inside the range.
      while (I < AR && ACompare(I, P) < 0)
        ++I;
      while (J > AL && ACompare(J, P) > 0)
        --J;
      if (I <= J)
      {
        if (I != J)
          AExchange(I, J);
        if (P == I)
          P = J;
        else if (P == J)
          P = I;
        ++I;
        --J;
      }
    } while (I <= J);
    // The smaller part recursively, the larger in this loop: the depth stays
    // logarithmic.
    if (J - AL < AR - I)
    {
      if (AL < J)
        SortRange(AL, J, ACompare, AExchange);
      AL = I;
    }
    else
    {
      if (I < AR)
        SortRange(I, AR, ACompare, AExchange);
      AR = J;
    }
  }
}

void TVellocLines::CustomSort(int32_t ABeginLine, int32_t AEndLine, const TVellocStringListSortCompare& ACompare)
{
  if (FCount <= 1)
    return;
  ABeginLine = std::max(ABeginLine, 0);
  AEndLine = std::min(AEndLine, FCount - 1);
  SortRange(
      ABeginLine, AEndLine, [&](int32_t A, int32_t B) { return ACompare(this, A, B); },
      [this](int32_t A, int32_t B) { ExchangeItems(A, B); });
  NotifySorted(ABeginLine, AEndLine);
}

// Sorting moves lines without inserting or deleting any: listeners hear of
// the range as changed lines.
void TVellocLines::NotifySorted(int32_t ABeginLine, int32_t AEndLine)
{
  if (AEndLine > ABeginLine && OnPutted)
    OnPutted(this, ABeginLine, AEndLine - ABeginLine + 1);
}

void TVellocLines::Sort(int32_t ABeginLine, int32_t AEndLine)
{
  using enum TVellocSortOption;
  if (FCount <= 1)
    return;
  ABeginLine = std::max(ABeginLine, 0);
  AEndLine = std::min(AEndLine, FCount - 1);
  if (ABeginLine >= AEndLine)
    return;
  if (FSortOptions.Contains(soRandom))
  {
    // A random order is a shuffle of exactly the range.
    auto* LRandom = QRandomGenerator::global();
    for (int32_t i = AEndLine; i > ABeginLine; --i)
      ExchangeItems(i, ABeginLine + static_cast<int32_t>(LRandom->bounded(i - ABeginLine + 1)));
    NotifySorted(ABeginLine, AEndLine);
    return;
  }
  // One collation key per line instead of a collation per comparison; the
  // order is the same.
  const QCollator LCollator = SortCollator(FSortOptions);
  const bool LDesc = FSortOptions.Contains(soDesc);
  std::vector<QCollatorSortKey> LKeys;
  LKeys.reserve(size_t(AEndLine - ABeginLine + 1));
  for (int32_t i = ABeginLine; i <= AEndLine; ++i)
    LKeys.push_back(LCollator.sortKey(FList[i].TextLine));
  SortRange(
      ABeginLine, AEndLine,
      [&](int32_t A, int32_t B)
      {
        const int LResult = LKeys[size_t(A - ABeginLine)].compare(LKeys[size_t(B - ABeginLine)]);
        const int LSign = LResult < 0 ? -1 : LResult > 0 ? 1 : 0;
        return LDesc ? -LSign : LSign;
      },
      [&](int32_t A, int32_t B)
      {
        ExchangeItems(A, B);
        std::swap(LKeys[size_t(A - ABeginLine)], LKeys[size_t(B - ABeginLine)]);
      });
  NotifySorted(ABeginLine, AEndLine);
}
