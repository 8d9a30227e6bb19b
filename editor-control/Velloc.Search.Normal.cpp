/*
 * Searches plain text. When case does not matter, the pattern and the text are lower-cased per
 * UTF-16 unit. A shift table keyed on each unit's low byte skips windows whose last unit differs,
 * and with SSE2 eight window starts are tested at once. SetPattern expands the extended escapes;
 * CaseSensitiveChanged lower-cases the pattern and marks the table stale; FindFirst and SearchAll
 * rebuild it lazily; Next continues from FRun. SearchAll searches line by line when LineLocal
 * allows and the joined text otherwise, collecting 1-based offsets and turning failures into
 * Status.
 */
#include "Velloc.Search.Normal.h"

#include "Exception.h"
#include "Velloc.Lines.h"

#include <algorithm>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

// Index into the 256-entry shift table. Units that share a low byte share an entry, and the
// smallest shift among them wins, so a collision shortens skips but cannot skip a match.
inline uint8_t LowByte(char16_t AChar)
{
  return static_cast<uint8_t>(AChar & 0xFF);
}

} // namespace

namespace
{

// Lower-cases units in [AFrom, ATo): ASCII by setting the case bit, other units by Qt's
// single-character mapping. Surrogates are left alone so pairs stay intact.
inline void LowerUnits(char16_t* AData, qsizetype AFrom, qsizetype ATo)
{
  for (qsizetype i = AFrom; i < ATo; ++i)
  {
    const char16_t C = AData[i];
    if (C < 128)
    {
      // Only A..Z: setting 0x20 on other ASCII would turn "@" into "`".
      if (C >= u'A' && C <= u'Z')
        AData[i] = C | 0x20;
    }
    else if (!QChar::isSurrogate(C))
      AData[i] = static_cast<char16_t>(QChar::toLower(char32_t(C)));
  }
}

} // namespace

void SearchLowerCase(QString& AText)
{
  // The non-const data() detaches a shared QString, so only this copy is changed.
  char16_t* LData = reinterpret_cast<char16_t*>(AText.data());
  const qsizetype LSize = AText.size();
  qsizetype i = 0;
#ifdef __SSE2__
  // Eight ASCII units at a time; a block with anything else goes unit by unit.
  const __m128i LAsciiMax = _mm_set1_epi16(0x7F);
  // A..Z is tested as greater than "A"-1 and less than "Z"+1.
  const __m128i LBeforeA = _mm_set1_epi16(u'A' - 1);
  const __m128i LAfterZ = _mm_set1_epi16(u'Z' + 1);
  const __m128i LCaseBit = _mm_set1_epi16(0x20);
  // Whole blocks of eight only; up to seven leftover units go through LowerUnits at the end.
  for (; i + 8 <= LSize; i += 8)
  {
    auto* LBlock = reinterpret_cast<__m128i*>(LData + i);
    const __m128i LChars = _mm_loadu_si128(LBlock);
    // Signed compares: units from 0x8000 are negative, so test both ends.
    const __m128i LWide =
        _mm_or_si128(_mm_cmpgt_epi16(LChars, LAsciiMax), _mm_cmplt_epi16(LChars, _mm_setzero_si128()));
    // Any unit above 0x7F in the block sends the whole block unit by unit, since setting the bit
    // only lowers ASCII.
    if (_mm_movemask_epi8(LWide) != 0)
    {
      LowerUnits(LData, i, i + 8);
      continue;
    }
    const __m128i LUpper = _mm_and_si128(_mm_cmpgt_epi16(LChars, LBeforeA), _mm_cmplt_epi16(LChars, LAfterZ));
    // Adds 0x20 only in lanes holding A..Z; "Q" (0x51) becomes "q" (0x71).
    _mm_storeu_si128(LBlock, _mm_or_si128(LChars, _mm_and_si128(LUpper, LCaseBit)));
  }
#endif
  // The tail after the last full block, or the whole text without SSE2.
  LowerUnits(LData, i, LSize);
}

TVellocNormalSearch::TVellocNormalSearch(bool AExtended, const QString& ALineBreak)
    : FExtended(AExtended), FLineBreak(ALineBreak)
{
}

int32_t TVellocNormalSearch::GetLength(int32_t) const
{
  // Every match has the pattern's length, so the index is ignored; InitShiftTable sets the length.
  return FPatternLength;
}

void TVellocNormalSearch::SetPattern(const QString& AValue)
{
  QString LValue = AValue;
  if (FExtended)
  {
    // "\n" becomes the line break given at construction, so such a pattern can span lines;
    // LineLocal then makes SearchAll use the whole text.
    LValue.replace(QStringLiteral("\\n"), FLineBreak);
    LValue.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    // The searched text holds a NUL of the file as U+0000, so that is what
    // "\0" has to find.
    LValue.replace(QStringLiteral("\\0"), QString(QChar(u'\0')));
  }
  // Only a changed pattern resets the lowered copy and the shift table; the match count is reset
  // either way.
  if (LValue != FCasedPattern)
  {
    FCasedPattern = LValue;
    CaseSensitiveChanged();
  }
  FCount = 0;
}

void TVellocNormalSearch::CaseSensitiveChanged()
{
  // Rebuilt from the cased pattern, so switching case sensitivity back on restores the original
  // letters.
  FPattern = FCasedPattern;
  if (!FCaseSensitive)
    SearchLowerCase(FPattern);
  // The table depends on the lowered pattern, so the next search rebuilds it.
  FShiftInitialized = false;
}

void TVellocNormalSearch::InitShiftTable()
{
  const qsizetype n = FPattern.size();
  FPatternLength = static_cast<int32_t>(n);
  // An empty pattern only leaves a status; FindFirst and SearchAll then find nothing.
  if (n == 0)
    FStatus = QStringLiteral("Pattern is empty");
  FPatternLengthSuccessor = FPatternLength + 1;
  // A unit absent from the pattern shifts by n+1, moving the window past that unit.
  FShift.fill(FPatternLengthSuccessor);
  const char16_t* P = reinterpret_cast<const char16_t*>(FPattern.constData());
  for (qsizetype j = 1; j <= n; ++j)
    FShift[LowByte(P[j - 1])] = FPatternLengthSuccessor - static_cast<int32_t>(j);
  FLookAt = 1;
  // FLookAt is how far back the last unit occurs again; it is used after a failed comparison. For
  // "abca" it is 3; with no earlier occurrence it stops at n.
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
  // A too-short text or an empty pattern puts FRun at the end and clears FText, so Next returns 0.
  if (FTextLength < FPatternLength || FPatternLength == 0)
  {
    FRun = FTextLength;
    FText = nullptr;
    return 0;
  }
  // Kept in FTextToSearch so FText stays valid for the following Next calls.
  FTextToSearch = std::move(AText);
  if (!FCaseSensitive)
    SearchLowerCase(FTextToSearch);
  FText = reinterpret_cast<const char16_t*>(FTextToSearch.utf16());
  // Next puts the window's last unit at FRun + n, so -1 makes the first window end at index n-1.
  FRun = -1;
  return Next();
}

bool TVellocNormalSearch::IsWholeWord(qsizetype AFirst, qsizetype AAfter) const
{
  const char16_t* T = FText;
  if (AFirst > 0)
  {
    // A low surrogate before the match is joined with its high half, so a letter outside the BMP
    // counts as part of a word.
    char32_t LBefore = T[AFirst - 1];
    if (QChar::isLowSurrogate(LBefore) && AFirst > 1 && QChar::isHighSurrogate(T[AFirst - 2]))
      LBefore = QChar::surrogateToUcs4(T[AFirst - 2], T[AFirst - 1]);
    if (!IsSearchWordBreakChar(LBefore))
      return false;
  }
  // A match at the start or the end of the text needs no boundary on that side.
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
  if (n == 0 || !FText)
    return 0;
  // The text is zero-terminated, so the character after the last window is
  // always readable.
  const char16_t* T = FText;
  const char16_t* P = reinterpret_cast<const char16_t*>(FPattern.constData());
  const char16_t LLast = P[n - 1];
  const qsizetype LEnd = FTextLength;
  // LRun indexes the window's last unit. After a match ending at FRun the next window starts just
  // past it, so matches never overlap: "aa" in "aaaa" is found at 1 and 3.
  qsizetype LRun = FRun + n;
#ifdef __SSE2__
  // Eight window starts at a time, keeping those whose first and last
  // characters match; the shift loop below takes the tail. Both try every
  // window that can match, in order, so they find the same matches.
  if (n >= 2)
  {
    const __m128i LFirstChar = _mm_set1_epi16(static_cast<short>(P[0]));
    const __m128i LLastChar = _mm_set1_epi16(static_cast<short>(LLast));
    // The first unit of the first window to test.
    qsizetype LStart = LRun - n + 1;
    // A block needs eight heads and eight tails. The last tail read is at LStart + n + 6, so
    // LStart + n + 7 must not pass the end.
    while (LStart + n + 7 <= LEnd)
    {
      const __m128i LHeads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(T + LStart));
      const __m128i LTails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(T + LStart + n - 1));
      // movemask gives two bits per 16-bit lane, and 0x5555 keeps one of them, so bit 2k marks the
      // window at LStart + k.
      unsigned LMask = unsigned(_mm_movemask_epi8(
                           _mm_and_si128(_mm_cmpeq_epi16(LHeads, LFirstChar), _mm_cmpeq_epi16(LTails, LLastChar)))) &
                       0x5555u;
      while (LMask != 0)
      {
        // Bit 6 means lane 3, the window at LStart + 3.
        const qsizetype LFirst = LStart + (__builtin_ctz(LMask) >> 1);
        // Clears the lowest bit, so candidates are tried left to right.
        LMask &= LMask - 1;
        // The first and last units already match; only the n-2 units between them are compared.
        if (std::equal(P + 1, P + n - 1, T + LFirst + 1) && (!FWholeWordsOnly || IsWholeWord(LFirst, LFirst + n)))
        {
          FRun = LFirst + n - 1;
          ++FCount;
          // The returned offset is 1-based: a match at index 0 returns 1.
          return static_cast<int32_t>(LFirst + 1);
        }
      }
      LStart += 8;
    }
    // The shift loop takes over at the first untested window.
    LRun = LStart + n - 1;
  }
#endif
  while (LRun < LEnd)
  {
    if (T[LRun] != LLast)
    {
      // The shift is keyed on the unit after the window: with "abca" and an "x" there, LRun grows
      // by 5, past the "x".
      LRun += FShift[LowByte(T[LRun + 1])];
      continue;
    }
    const qsizetype LFirst = LRun - n + 1;
    qsizetype i = 0;
    // Compares from the window's start; its last unit already matched.
    while (i < n - 1 && T[LFirst + i] == P[i])
      ++i;
    if (i == n - 1 && (!FWholeWordsOnly || IsWholeWord(LFirst, LRun + 1)))
    {
      FRun = LRun;
      ++FCount;
      return static_cast<int32_t>(LFirst + 1);
    }
    // After a failed comparison the window moves by FLookAt. It then moves so that the pattern's
    // last occurrence of the unit now at LRun lines up with it: shift minus one, 0 when that unit
    // is the pattern's last.
    LRun += FLookAt;
    // Stops before reading at or past the end.
    if (LRun >= LEnd)
      break;
    LRun += FShift[LowByte(T[LRun])] - 1;
  }
  // No further match; FRun at the end makes Finished true.
  FRun = LEnd;
  return 0;
}

void TVellocNormalSearch::Clear()
{
  TVellocSearchBase::Clear();
  // Positions exist only after line-by-line searches and are reset with the results.
  FPositions.clear();
}

bool TVellocNormalSearch::LineLocal() const
{
  for (const QString* LText : {&FCasedPattern, &FPattern})
    for (const QChar C : *LText)
    {
      const char16_t U = C.unicode();
      if (U == u'\r' || U == u'\n' || U == 0x0000 || U == 0x001A || U == 0xF81A)
        return false;
    }
  return true;
}

// One line as the text to search, read where it is; without case sensitivity
// it is lower-cased into the buffer the last line used.
int32_t TVellocNormalSearch::FindFirstInLine(const QString& ALine)
{
  FTextLength = ALine.size();
  if (FTextLength < FPatternLength)
  {
    FRun = FTextLength;
    FText = nullptr;
    return 0;
  }
  if (FCaseSensitive)
    FText = reinterpret_cast<const char16_t*>(ALine.utf16());
  else
  {
    FTextToSearch.resize(FTextLength);
    std::copy(ALine.cbegin(), ALine.cend(), FTextToSearch.begin());
    SearchLowerCase(FTextToSearch);
    FText = reinterpret_cast<const char16_t*>(FTextToSearch.utf16());
  }
  FRun = -1;
  return Next();
}

int32_t TVellocNormalSearch::SearchAll(TVellocLines& ALines)
{
  // Status and results are cleared first, so a failure leaves only the matches found before it.
  FStatus.clear();
  Clear();
  if (!FShiftInitialized)
    InitShiftTable();
  if (FPatternLength == 0)
    return 0;
  try
  {
    if (LineLocal())
    {
      // No match crosses a line, so the whole text is never built; the
      // offsets are those of the text with each line's own break.
      int64_t LLineStart = 0;
      for (int32_t L = 0; L < ALines.Count(); ++L)
      {
        const QString& LLine = ALines.GetTextLines(L);
        for (int32_t LAt = FindFirstInLine(LLine); LAt > 0; LAt = Next())
        {
          FResults.append(static_cast<int32_t>(LLineStart + LAt));
          FPositions.append({LAt, L});
        }
        LLineStart += LLine.size() + ALines.LineBreakLength(L);
      }
    }
    else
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
  // The searched copy and the text pointer are dropped, so neither a large buffer nor a pointer
  // into a line outlives the search.
  FTextToSearch = QString();
  FText = nullptr;
  FTextLength = 0;
  return GetResultCount();
}
