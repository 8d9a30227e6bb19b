#include "Velloc.Search.Normal.h"

#include "Exception.h"
#include "Velloc.Lines.h"

#include <new>

namespace
{

inline uint8_t LowByte(char16_t AChar)
{
  return static_cast<uint8_t>(AChar & 0xFF);
}

} // namespace

void SearchLowerCase(QString& AText)
{
  char16_t* LData = reinterpret_cast<char16_t*>(AText.data());
  const qsizetype LSize = AText.size();
  for (qsizetype i = 0; i < LSize; ++i)
  {
    const char16_t C = LData[i];
    if (C < 128)
    {
      if (C >= u'A' && C <= u'Z')
        LData[i] = C | 0x20;
    }
    else if (!QChar::isSurrogate(C))
      LData[i] = static_cast<char16_t>(QChar::toLower(char32_t(C)));
  }
}

TVellocNormalSearch::TVellocNormalSearch(bool AExtended, const QString& ALineBreak)
  : FExtended(AExtended), FLineBreak(ALineBreak)
{
}

int32_t TVellocNormalSearch::GetLength(int32_t) const
{
  return FPatternLength;
}

void TVellocNormalSearch::SetPattern(const QString& AValue)
{
  QString LValue = AValue;
  if (FExtended)
  {
    LValue.replace(QStringLiteral("\\n"), FLineBreak);
    LValue.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    // The searched text holds a NUL of the file as U+0000, so that is what
    // "\0" has to find.
    LValue.replace(QStringLiteral("\\0"), QString(QChar(u'\0')));
  }
  if (LValue != FCasedPattern)
  {
    FCasedPattern = LValue;
    CaseSensitiveChanged();
  }
  FCount = 0;
}

void TVellocNormalSearch::CaseSensitiveChanged()
{
  FPattern = FCasedPattern;
  if (!FCaseSensitive)
    SearchLowerCase(FPattern);
  FShiftInitialized = false;
}

void TVellocNormalSearch::InitShiftTable()
{
  const qsizetype n = FPattern.size();
  FPatternLength = static_cast<int32_t>(n);
  if (n == 0)
    FStatus = QStringLiteral("Pattern is empty");
  FPatternLengthSuccessor = FPatternLength + 1;
  FShift.fill(FPatternLengthSuccessor);
  const char16_t* P = reinterpret_cast<const char16_t*>(FPattern.constData());
  for (qsizetype j = 1; j <= n; ++j)
    FShift[LowByte(P[j - 1])] = FPatternLengthSuccessor - static_cast<int32_t>(j);
  FLookAt = 1;
  while (FLookAt < n && P[n - 1] != P[n - 1 - FLookAt])
    ++FLookAt;
  FShiftInitialized = true;
}

bool TVellocNormalSearch::Finished() const
{
  return FRun >= FTextLength || FPatternLength >= FTextLength;
}

int32_t TVellocNormalSearch::FindFirst(QString AText)
{
  if (!FShiftInitialized)
    InitShiftTable();
  FTextLength = AText.size();
  if (FTextLength < FPatternLength || FPatternLength == 0)
  {
    FRun = FTextLength;
    return 0;
  }
  FTextToSearch = std::move(AText);
  if (!FCaseSensitive)
    SearchLowerCase(FTextToSearch);
  FRun = -1;
  return Next();
}

bool TVellocNormalSearch::IsWholeWord(qsizetype AFirst, qsizetype AAfter) const
{
  const char16_t* T = reinterpret_cast<const char16_t*>(FTextToSearch.constData());
  if (AFirst > 0)
  {
    char32_t LBefore = T[AFirst - 1];
    if (QChar::isLowSurrogate(LBefore) && AFirst > 1 && QChar::isHighSurrogate(T[AFirst - 2]))
      LBefore = QChar::surrogateToUcs4(T[AFirst - 2], T[AFirst - 1]);
    if (!IsSearchWordBreakChar(LBefore))
      return false;
  }
  if (AAfter < FTextLength)
  {
    char32_t LAfter = T[AAfter];
    if (QChar::isHighSurrogate(LAfter) && AAfter + 1 < FTextLength && QChar::isLowSurrogate(T[AAfter + 1]))
      LAfter = QChar::surrogateToUcs4(T[AAfter], T[AAfter + 1]);
    if (!IsSearchWordBreakChar(LAfter))
      return false;
  }
  return true;
}

int32_t TVellocNormalSearch::Next()
{
  const qsizetype n = FPatternLength;
  if (n == 0 || FTextToSearch.isNull())
    return 0;
  // The text is zero-terminated, so the character after the last window is
  // always readable.
  const char16_t* T = reinterpret_cast<const char16_t*>(FTextToSearch.constData());
  const char16_t* P = reinterpret_cast<const char16_t*>(FPattern.constData());
  const char16_t LLast = P[n - 1];
  const qsizetype LEnd = FTextLength;
  qsizetype LRun = FRun + n;
  while (LRun < LEnd)
  {
    if (T[LRun] != LLast)
    {
      LRun += FShift[LowByte(T[LRun + 1])];
      continue;
    }
    const qsizetype LFirst = LRun - n + 1;
    qsizetype i = 0;
    while (i < n - 1 && T[LFirst + i] == P[i])
      ++i;
    if (i == n - 1 && (!FWholeWordsOnly || IsWholeWord(LFirst, LRun + 1)))
    {
      FRun = LRun;
      ++FCount;
      return static_cast<int32_t>(LFirst + 1);
    }
    LRun += FLookAt;
    if (LRun >= LEnd)
      break;
    LRun += FShift[LowByte(T[LRun])] - 1;
  }
  FRun = LEnd;
  return 0;
}

int32_t TVellocNormalSearch::SearchAll(TVellocLines& ALines)
{
  FStatus.clear();
  Clear();
  if (!FShiftInitialized)
    InitShiftTable();
  if (FPatternLength == 0)
    return 0;
  try
  {
    for (int32_t LResult = FindFirst(ALines.GetTextStr()); LResult > 0; LResult = Next())
      FResults.append(LResult);
  }
  catch (const Exception& E)
  {
    FStatus = E.Message();
  }
  catch (const std::bad_alloc&)
  {
    FStatus = QStringLiteral("Out of memory");
  }
  FTextToSearch = QString();
  FTextLength = 0;
  return GetResultCount();
}
