/*
 * Wraps PCRE2 in 16-bit mode for whole-text regex search and replace. TVellocRegex compiles a
 * pattern, with JIT when available, and walks the matches in windows of start positions, calling a
 * handler for each. TVellocRegexSearch compiles afresh for every search and stores 1-based offsets
 * and lengths. RegexReplace copies the text between matches and expands group references through
 * AppendRegexReplacement. Errors become status or error texts; allocation failures thrown as
 * std::bad_alloc are caught by TVellocRegexSearch.
 */
#include "Velloc.Search.RegularExpressions.h"

#include "Exception.h"
#include "Velloc.Lines.h"

// pcre2.h needs a code unit width; 16 matches QString's UTF-16 units.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <new>

namespace
{

// Work allowed for one match call; the text is handed to the matcher in
// windows of start positions, so the limit binds per window, not per
// document, and only a pattern that backtracks wildly reaches it.
constexpr uint32_t CDefaultMatchLimit = 10'000'000;
// Caps backtracking depth for the interpreter.
constexpr uint32_t CDepthLimit = 1'000'000;
// In KiB, so 256 MiB of heap for the interpreter's backtracking.
constexpr uint32_t CHeapLimitKiB = 256 * 1024;
// A match may start at most this many units past the first start of its window.
constexpr size_t CStartWindow = 65536;
// The JIT stack starts at 32 KiB and may grow to 16 MiB.
constexpr size_t CJitStackStart = 32 * 1024;
constexpr size_t CJitStackMax = 16 * 1024 * 1024;

QString ErrorMessage(int ACode)
{
  PCRE2_UCHAR16 LBuffer[256];
  const int LLength = pcre2_get_error_message_16(ACode, LBuffer, std::size(LBuffer));
  // A negative length means an unknown code or a too-small buffer; the number is shown instead.
  if (LLength < 0)
    return QStringLiteral("Regular expression error %1").arg(ACode);
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(LBuffer), LLength);
}

// Used as the pointer for null strings, so PCRE2 always gets valid memory.
const char16_t CEmpty[1] = {0};

} // namespace

// Code and match data belong to one pattern; the match context and the JIT stack are made once and
// reused by later compiles.
struct TVellocRegex::TImpl
{
  pcre2_code_16* Code = nullptr;
  pcre2_match_data_16* MatchData = nullptr;
  pcre2_match_context_16* MatchContext = nullptr;
  pcre2_jit_stack_16* JitStack = nullptr;
  bool Jit = false;

  // Frees only the per-pattern objects, leaving the context and the stack for the next Compile.
  void Free()
  {
    pcre2_match_data_free_16(MatchData);
    pcre2_code_free_16(Code);
    MatchData = nullptr;
    Code = nullptr;
  }

  ~TImpl()
  {
    Free();
    pcre2_match_context_free_16(MatchContext);
    pcre2_jit_stack_free_16(JitStack);
  }
};

// SetMatchLimit can change FMatchLimit; every match call applies it.
TVellocRegex::TVellocRegex() : FImpl(std::make_unique<TImpl>()), FMatchLimit(CDefaultMatchLimit) {}

TVellocRegex::~TVellocRegex() = default;

bool TVellocRegex::Compile(const QString& APattern, TVellocRegexOptions AOptions, QString& AError)
{
  using enum TVellocRegexOption;
  // Drops any previous pattern first; after a compile error Code stays null.
  FImpl->Free();
  FOptions = AOptions;
  // UTF mode gives "." and classes whole characters and Unicode case
  // folding; invalid UTF-16 (a lone surrogate) in a document then never
  // matches instead of failing the whole search. \w and \b stay ASCII, which
  // keeps word searches over large texts fast.
  uint32_t LOptions = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_USE_OFFSET_LIMIT;
  if (AOptions.Contains(rxMultiLine))
    LOptions |= PCRE2_MULTILINE;
  if (AOptions.Contains(rxIgnoreCase))
    LOptions |= PCRE2_CASELESS;
  pcre2_compile_context_16* LContext = pcre2_compile_context_create_16(nullptr);
  if (!LContext)
    throw std::bad_alloc();
  // CR, LF or CRLF each end a line for ^ and $ in multiline mode.
  pcre2_set_newline_16(LContext, PCRE2_NEWLINE_ANYCRLF);
  int LError = 0;
  PCRE2_SIZE LErrorOffset = 0;
  const auto* LPattern =
      reinterpret_cast<PCRE2_SPTR16>(APattern.isNull() ? CEmpty : reinterpret_cast<const char16_t*>(APattern.utf16()));
  FImpl->Code = pcre2_compile_16(LPattern, APattern.size(), LOptions, &LError, &LErrorOffset, LContext);
  pcre2_compile_context_free_16(LContext);
  if (!FImpl->Code)
  {
    // The offset counts UTF-16 units into the pattern.
    AError = QStringLiteral("Error in regular expression at offset %1: %2").arg(LErrorOffset).arg(ErrorMessage(LError));
    return false;
  }
  // Without JIT (an unsupported platform, no executable memory) the
  // interpreter runs under the same limits.
  FImpl->Jit = pcre2_jit_compile_16(FImpl->Code, PCRE2_JIT_COMPLETE) == 0;
  FImpl->MatchData = pcre2_match_data_create_from_pattern_16(FImpl->Code, nullptr);
  // Only the first successful Compile creates the context. The JIT stack is assigned to it and the
  // limits are set once.
  if (!FImpl->MatchContext)
  {
    FImpl->MatchContext = pcre2_match_context_create_16(nullptr);
    FImpl->JitStack = pcre2_jit_stack_create_16(CJitStackStart, CJitStackMax, nullptr);
    if (!FImpl->MatchContext || !FImpl->JitStack)
      throw std::bad_alloc();
    pcre2_jit_stack_assign_16(FImpl->MatchContext, nullptr, FImpl->JitStack);
    pcre2_set_depth_limit_16(FImpl->MatchContext, CDepthLimit);
    pcre2_set_heap_limit_16(FImpl->MatchContext, CHeapLimitKiB);
  }
  if (!FImpl->MatchData)
    throw std::bad_alloc();
  return true;
}

int32_t TVellocRegex::CaptureCount() const
{
  uint32_t LCount = 0;
  // 0 when no pattern is compiled.
  if (FImpl->Code)
    pcre2_pattern_info_16(FImpl->Code, PCRE2_INFO_CAPTURECOUNT, &LCount);
  return static_cast<int32_t>(LCount);
}

int32_t TVellocRegex::NameToNumber(const QString& AName) const
{
  if (!FImpl->Code)
    return -1;
  const int LNumber = pcre2_substring_number_from_name_16(FImpl->Code, reinterpret_cast<PCRE2_SPTR16>(AName.utf16()));
  // Every PCRE2 error, such as an unknown or duplicated name, becomes -1.
  return LNumber < 0 ? -1 : LNumber;
}

bool TVellocRegex::MatchAll(QStringView AText, const TMatchEvent& AOnMatch, QString& AError)
{
  // Starts at 0, with no limit on the number of matches.
  return MatchFrom(AText, 0, -1, AOnMatch, AError);
}

bool TVellocRegex::MatchFrom(QStringView AText, qsizetype AFrom, qsizetype AMaxCount, const TMatchEvent& AOnMatch,
                             QString& AError)
{
  // A successful Compile must come first.
  Assert(FImpl->Code != nullptr);
  const auto* LSubject =
      reinterpret_cast<PCRE2_SPTR16>(AText.isNull() ? CEmpty : reinterpret_cast<const char16_t*>(AText.utf16()));
  const size_t LLength = AText.size();
  // rxNotEmpty forbids empty matches, so "a*" never yields a zero-length hit.
  const uint32_t LMatchOptions = FOptions.Contains(TVellocRegexOption::rxNotEmpty) ? PCRE2_NOTEMPTY : 0;
  // Set on every call, since SetMatchLimit may have changed the limit after Compile.
  pcre2_set_match_limit_16(FImpl->MatchContext, FMatchLimit);
  // Never start inside a surrogate pair.
  auto LCharStart = [&](size_t APos)
  {
    // A position on the low half of a pair moves one unit on, to the next character.
    if (APos > 0 && APos < LLength && QChar::isLowSurrogate(LSubject[APos]) &&
        QChar::isHighSurrogate(LSubject[APos - 1]))
      ++APos;
    return APos;
  };
  // AFrom is clamped into 0..length: -5 starts at 0.
  size_t LStart = LCharStart(size_t(std::clamp<qsizetype>(AFrom, 0, qsizetype(LLength))));
  qsizetype LCount = 0;
  // LStart may equal the length, so an empty match at the very end can still be found.
  while (LStart <= LLength && (AMaxCount < 0 || LCount < AMaxCount))
  {
    const size_t LLimit = std::min(LStart + CStartWindow, LLength);
    // The offset limit keeps PCRE2 from trying starts beyond LLimit, which bounds one call's work.
    // In 200000 units without a match the windows begin at 0, 65537 and 131074.
    pcre2_set_offset_limit_16(FImpl->MatchContext, LLimit);
    // The JIT entry skips the argument checks, which hold for every call.
    const int LResult = FImpl->Jit ? pcre2_jit_match_16(FImpl->Code, LSubject, LLength, LStart, LMatchOptions,
                                                        FImpl->MatchData, FImpl->MatchContext)
                                   : pcre2_match_16(FImpl->Code, LSubject, LLength, LStart, LMatchOptions,
                                                    FImpl->MatchData, FImpl->MatchContext);
    if (LResult == PCRE2_ERROR_NOMATCH)
    {
      // No match anywhere up to the end, so the walk is over.
      if (LLimit >= LLength)
        break;
      LStart = LCharStart(LLimit + 1);
      continue;
    }
    if (LResult < 0)
    {
      // Any other failure, such as reaching a limit, stops the walk with PCRE2's message; matches
      // already given to AOnMatch remain.
      AError = ErrorMessage(LResult);
      return false;
    }
    const size_t* LVector = pcre2_get_ovector_pointer_16(FImpl->MatchData);
    const size_t LBegin = LVector[0];
    const size_t LEnd = std::max(LVector[0], LVector[1]); // \K in a look-ahead can end before the start
    AOnMatch(static_cast<qsizetype>(LBegin), static_cast<qsizetype>(LEnd - LBegin), LVector,
             LResult == 0 ? int(pcre2_get_ovector_count_16(FImpl->MatchData)) : LResult);
    ++LCount;
    // Continues after the match; an empty match moves one character on so the loop cannot stall.
    LStart = LEnd > LStart ? LEnd : LCharStart(LStart + 1);
  }
  return true;
}

// Multiline with no empty matches by default; the call adds rxIgnoreCase, as the base starts
// case-insensitive.
TVellocRegexSearch::TVellocRegexSearch() : FOptions{TVellocRegexOption::rxMultiLine, TVellocRegexOption::rxNotEmpty}
{
  CaseSensitiveChanged();
}

TVellocRegexSearch::~TVellocRegexSearch() = default;

int32_t TVellocRegexSearch::GetLength(int32_t AIndex) const
{
  // Unlike GetResult, an index outside the results throws.
  if (AIndex < 0 || AIndex >= FLengths.size())
    throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
  return FLengths[AIndex];
}

void TVellocRegexSearch::CaseSensitiveChanged()
{
  // Only the option is changed; each search compiles the pattern again.
  FOptions.Set(TVellocRegexOption::rxIgnoreCase, !FCaseSensitive);
}

void TVellocRegexSearch::Clear()
{
  TVellocSearchBase::Clear();
  FLengths.clear();
}

int32_t TVellocRegexSearch::SearchText(QStringView AText)
{
  Clear();
  FStatus.clear();
  try
  {
    // Compiled per search, so pattern and option changes always take effect.
    TVellocRegex LRegex;
    // 0 keeps TVellocRegex's default limit.
    if (FMatchLimit)
      LRegex.SetMatchLimit(FMatchLimit);
    QString LError;
    if (!LRegex.Compile(FPattern, FOptions, LError) ||
        !LRegex.MatchAll(
            AText,
            [this](qsizetype AOffset, qsizetype ALength, const size_t*, int)
            {
              // Results are 1-based: a match at index 0 is stored as 1.
              FResults.append(static_cast<int32_t>(AOffset + 1));
              FLengths.append(static_cast<int32_t>(ALength));
            },
            LError))
      FStatus = LError;
  }
  catch (const Exception& E)
  {
    FStatus = E.Message();
  }
  catch (const std::bad_alloc&)
  {
    FStatus = QStringLiteral("Out of memory");
  }
  return GetResultCount();
}

int32_t TVellocRegexSearch::SearchAll(TVellocLines& ALines)
{
  Clear();
  FStatus.clear();
  QString LText;
  try
  {
    // Building the whole text can fail for a huge document; that only sets Status and returns 0.
    LText = ALines.GetTextStr();
  }
  catch (const Exception& E)
  {
    FStatus = E.Message();
    return 0;
  }
  catch (const std::bad_alloc&)
  {
    FStatus = QStringLiteral("Out of memory");
    return 0;
  }
  // LText lives until the search ends, as SearchText only views it.
  return SearchText(LText);
}

namespace
{

// A group number of one or two digits at APos, the longest that names an
// existing group; -1 when there is no digit.
int ReadGroupNumber(const QString& AText, qsizetype& APos, int ACaptureCount)
{
  // isDigit also accepts digits of other scripts; they lie above "9" and are rejected here.
  if (APos >= AText.size() || !AText[APos].isDigit() || AText[APos].unicode() > u'9')
    return -1;
  int LNumber = AText[APos].unicode() - u'0';
  ++APos;
  if (APos < AText.size() && AText[APos].unicode() >= u'0' && AText[APos].unicode() <= u'9')
  {
    const int LTwo = LNumber * 10 + (AText[APos].unicode() - u'0');
    // A second digit is taken only when the two-digit group exists: with 3 groups "$12" is group 1
    // followed by "2", with 12 groups it is group 12.
    if (LTwo <= ACaptureCount)
    {
      LNumber = LTwo;
      ++APos;
    }
  }
  return LNumber;
}

// The group named or numbered by the text between braces or angle brackets.
int GroupByReference(const TVellocRegex& ARegex, const QString& AReference)
{
  bool LIsNumber = false;
  const int LNumber = AReference.toInt(&LIsNumber);
  // A number is used as given, even beyond the capture count; LAppendGroup then appends nothing.
  if (LIsNumber)
    return LNumber;
  return ARegex.NameToNumber(AReference);
}

} // namespace

void AppendRegexReplacement(QString& AResult, QStringView AText, const QString& AReplacement,
                            const TVellocRegex& ARegex, const size_t* AVector, int ACount)
{
  const int LCaptures = ARegex.CaptureCount();
  auto LAppendGroup = [&](int AGroup)
  {
    // A missing or unset group appends nothing, so "$2" for an unmatched optional group gives an
    // empty string.
    if (AGroup < 0 || AGroup >= ACount || AVector[2 * AGroup] == PCRE2_UNSET)
      return;
    // The ovector holds a start and an end offset for each group, in the pair at 2*AGroup.
    AResult += AText.sliced(AVector[2 * AGroup], AVector[2 * AGroup + 1] - AVector[2 * AGroup]);
  };
  const QString& R = AReplacement;
  for (qsizetype i = 0; i < R.size();)
  {
    const QChar C = R[i];
    if ((C == u'$' || C == u'\\') && i + 1 < R.size())
    {
      const QChar D = R[i + 1];
      // A doubled sign is literal: "$$" gives "$", and two backslashes give one.
      if (D == C)
      {
        AResult += C;
        i += 2;
        continue;
      }
      qsizetype LPos = i + 1;
      const int LNumber = ReadGroupNumber(R, LPos, LCaptures);
      // Digits are tried before the other forms, so "$1" and "\1" both give group 1 and "\0" gives
      // the whole match.
      if (LNumber >= 0)
      {
        LAppendGroup(LNumber);
        i = LPos;
        continue;
      }
      // "$&" is the whole match.
      if (C == u'$' && D == u'&')
      {
        LAppendGroup(0);
        i += 2;
        continue;
      }
      const bool LBraces = C == u'$' && D == u'{';
      const bool LAngles = C == u'\\' && D == u'g' && i + 2 < R.size() && R[i + 2] == u'<';
      if (LBraces || LAngles)
      {
        const qsizetype LOpen = i + (LBraces ? 2 : 3);
        const qsizetype LClose = R.indexOf(LBraces ? u'}' : u'>', LOpen);
        // An empty or unclosed reference falls through, and the sign is copied as it is.
        if (LClose > LOpen)
        {
          LAppendGroup(GroupByReference(ARegex, R.mid(LOpen, LClose - LOpen)));
          i = LClose + 1;
          continue;
        }
      }
    }
    // Any other character, a lone sign at the end included, is copied unchanged.
    AResult += C;
    ++i;
  }
}

QString RegexReplace(const QString& AText, const QString& APattern, const QString& AReplacement, bool ACaseSensitive,
                     QString& AError)
{
  using enum TVellocRegexOption;
  AError.clear();
  TVellocRegex LRegex;
  // Same defaults as TVellocRegexSearch: multiline, and no empty matches.
  TVellocRegexOptions LOptions{rxMultiLine, rxNotEmpty};
  LOptions.Set(rxIgnoreCase, !ACaseSensitive);
  // After a compile error the text comes back unchanged, with AError set.
  if (!LRegex.Compile(APattern, LOptions, AError))
    return AText;
  QString LResult;
  qsizetype LCopied = 0;
  const bool LOk = LRegex.MatchAll(
      AText,
      [&](qsizetype AOffset, qsizetype ALength, const size_t* AVector, int ACount)
      {
        // Copies the text between the previous match and this one, then appends the expanded
        // replacement.
        LResult += QStringView(AText).sliced(LCopied, AOffset - LCopied);
        LCopied = AOffset + ALength;
        AppendRegexReplacement(LResult, AText, AReplacement, LRegex, AVector, ACount);
      },
      AError);
  // A match failure also returns the original text, dropping the replacements made so far.
  if (!LOk)
    return AText;
  // The text after the last match.
  LResult += QStringView(AText).sliced(LCopied);
  return LResult;
}
