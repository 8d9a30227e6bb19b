/*
 * Colours whole editor lines by matching them against per-rule PCRE2 regular expressions in
 * UTF-16. Each rule compiles its pattern lazily into a TVellocCompiledPattern and keeps it until
 * the pattern or options change. GetLineColors cuts the line to MaxLineLength and asks the rules
 * from last to first through Matches, taking the colours of the first rule that answers yes.
 * Matching runs under a match context with step and depth limits. A rule that hits a limit reports
 * it once, through the event loop, until its pattern or options change.
 */
#include "Velloc.HighlightLine.h"

#include "ErrorBoundary.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QCoreApplication>
#include <algorithm>

namespace
{
// A rule runs on every painted line, so a pattern that backtracks without end
// ((a+)+$ on a long line) must give up after a bounded amount of work. The
// limits stay far above what an ordinary rule needs on a line.
constexpr uint32_t KMatchLimit = 100000;
constexpr uint32_t KDepthLimit = 5000;
} // namespace

TVellocHighlightLineItem::TVellocHighlightLineItem(QObject* AOwner) : QObject(AOwner) {}

void TVellocHighlightLineItem::Assign(const TVellocHighlightLineItem& ASource)
{
  FBackground = ASource.FBackground;
  FForeground = ASource.FForeground;
  FOptions = ASource.FOptions;
  FPattern = ASource.FPattern;
  // The compiled form is not copied. The next Matches compiles this item's own pattern and options
  // afresh, and the once-per-pattern limit report starts over.
  FCompiled.reset();
  FLimitReported = false;
}

TVellocHighlightLine::TVellocHighlightLine(QObject* AOwner) : QObject(AOwner) {}

void TVellocHighlightLine::Assign(const TVellocHighlightLine& ASource)
{
  FActive = ASource.FActive;
  FItems.Assign(ASource.FItems);
  FMaxLineLength = ASource.FMaxLineLength;
}

bool TVellocHighlightLine::GetLineColors(QStringView ALine, TColor& AForeground, TColor& ABackground) const
{
  // An empty line or switched-off rules return before any pattern is compiled or run.
  if (!FActive || ALine.isEmpty())
    return false;
  // std::max turns a negative MaxLineLength into 0, so the rules see an empty view rather than an
  // error. With the default 200, a 500-character line is matched on its first 200 characters only.
  // A shorter line is taken whole.
  const QStringView LText = ALine.left(std::max(FMaxLineLength, 0));
  // Walking from the last item down makes later rules win, and the first match ends the search.
  for (int32_t LIndex = FItems.Count() - 1; LIndex >= 0; --LIndex)
  {
    const TVellocHighlightLineItem* LItem = FItems.Items(LIndex);
    if (LItem->Matches(LText))
    {
      AForeground = LItem->Foreground();
      ABackground = LItem->Background();
      return true;
    }
  }
  return false;
}

void TVellocHighlightLine::DeleteHighlighterItems()
{
  // Going backwards keeps the indices still to be visited valid after Delete shifts the later
  // items down.
  for (int32_t LIndex = FItems.Count() - 1; LIndex >= 0; --LIndex)
    if (FItems.Items(LIndex)->Options().Contains(TVellocHighlightLineItemOption::hlDeleteOnHighlighterLoad))
      FItems.Delete(LIndex);
}

// Owns the three PCRE2 objects of one compiled rule. Copying is deleted so that two instances
// never free the same handles. Code is null when compiling failed, and Error then holds the
// reason.
struct TVellocCompiledPattern
{
  pcre2_code_16* Code = nullptr;
  pcre2_match_data_16* MatchData = nullptr;
  pcre2_match_context_16* MatchContext = nullptr;
  QString Error;

  TVellocCompiledPattern() = default;
  TVellocCompiledPattern(const TVellocCompiledPattern&) = delete;
  TVellocCompiledPattern& operator=(const TVellocCompiledPattern&) = delete;
  // The PCRE2 free functions return at once on null, so a pattern that failed part-way is
  // destroyed without checks.
  ~TVellocCompiledPattern()
  {
    pcre2_match_context_free_16(MatchContext);
    pcre2_match_data_free_16(MatchData);
    pcre2_code_free_16(Code);
  }
};

// Defined here rather than in the header because unique_ptr needs the complete
// TVellocCompiledPattern type to delete it.
TVellocHighlightLineItem::~TVellocHighlightLineItem() = default;

void TVellocHighlightLineItem::SetOptions(TVellocHighlightLineItemOptions AValue)
{
  // The cache is dropped only on a real change, so setting the same options again keeps the
  // compiled code.
  if (SetIfChanged(FOptions, AValue))
  {
    FCompiled.reset();
    FLimitReported = false;
  }
}

void TVellocHighlightLineItem::SetOption(TVellocHighlightLineItemOption AOption, bool AEnabled)
{
  // Goes through SetOptions so that flipping one flag also invalidates the compiled pattern.
  SetOptions(TVellocHighlightLineItemOptions(FOptions).Set(AOption, AEnabled));
}

void TVellocHighlightLineItem::SetPattern(const QString& AValue)
{
  if (SetIfChanged(FPattern, AValue))
  {
    FCompiled.reset();
    FLimitReported = false;
  }
}

QString TVellocHighlightLineItem::DisplayName() const
{
  return FPattern.isEmpty() ? QStringLiteral("(unnamed)") : FPattern;
}

const TVellocCompiledPattern& TVellocHighlightLineItem::Compiled() const
{
  if (FCompiled)
    return *FCompiled;
  // The entry exists before compiling, so a failed compile is cached too. Its error stays and no
  // retry happens until the pattern or options change.
  FCompiled = std::make_unique<TVellocCompiledPattern>();
  // Line text may hold lone surrogates: such a line is matched as it is, not refused.
  uint32_t LFlags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  if (FOptions.Contains(TVellocHighlightLineItemOption::hlIgnoreCase))
    LFlags |= PCRE2_CASELESS;
  if (FOptions.Contains(TVellocHighlightLineItemOption::hlMultiline))
    LFlags |= PCRE2_MULTILINE;
  int LErrorCode = 0;
  PCRE2_SIZE LErrorOffset = 0;
  // The length is passed in UTF-16 code units, so no terminator is needed and an embedded NUL is
  // part of the pattern.
  FCompiled->Code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(FPattern.utf16()), PCRE2_SIZE(FPattern.length()),
                                     LFlags, &LErrorCode, &LErrorOffset, nullptr);
  if (!FCompiled->Code)
  {
    PCRE2_UCHAR16 LBuffer[256];
    pcre2_get_error_message_16(LErrorCode, LBuffer, 256);
    FCompiled->Error = QStringLiteral("%1 at offset %2")
                           .arg(QString::fromUtf16(reinterpret_cast<const char16_t*>(LBuffer)))
                           .arg(qulonglong(LErrorOffset));
    return *FCompiled;
  }
  pcre2_jit_compile_16(FCompiled->Code, PCRE2_JIT_COMPLETE); // falls back to the interpreter
  // One match-data block, sized from the pattern, is reused by every Matches call on this item.
  FCompiled->MatchData = pcre2_match_data_create_from_pattern_16(FCompiled->Code, nullptr);
  FCompiled->MatchContext = pcre2_match_context_create_16(nullptr);
  // If the context cannot be created, the limits are never set, and Matches then refuses to match
  // instead of running unbounded.
  if (FCompiled->MatchContext)
  {
    pcre2_set_match_limit_16(FCompiled->MatchContext, KMatchLimit);
    pcre2_set_depth_limit_16(FCompiled->MatchContext, KDepthLimit);
  }
  return *FCompiled;
}

bool TVellocHighlightLineItem::Matches(QStringView AText) const
{
  const TVellocCompiledPattern& LCompiled = Compiled();
  // A failed compile or a missing match block or context counts as no match.
  if (!LCompiled.Code || !LCompiled.MatchData || !LCompiled.MatchContext)
    return false;
  const int LResult = pcre2_match_16(LCompiled.Code, reinterpret_cast<PCRE2_SPTR16>(AText.utf16()),
                                     PCRE2_SIZE(AText.length()), 0, 0, LCompiled.MatchData, LCompiled.MatchContext);
  // Any of the three resource limits ends in the same way.
  if (LResult == PCRE2_ERROR_MATCHLIMIT || LResult == PCRE2_ERROR_DEPTHLIMIT || LResult == PCRE2_ERROR_HEAPLIMIT)
  {
    // The line is left uncoloured by this rule; saying so on every paint
    // would flood the user, so once per pattern is enough. The report waits
    // for the event loop: a message box must not open inside a paint.
    if (!FLimitReported)
    {
      FLimitReported = true;
      // The message, with the pattern's display name, is built now and carried as an exception_ptr
      // into the deferred call to HandleException.
      auto LReport = [LException = std::make_exception_ptr(EVellocHighlightLineException(
                          QStringLiteral("The line highlighting rule \"%1\" was stopped: it takes too long to "
                                         "match a line.")
                              .arg(DisplayName())))] { HandleException(LException); };
      // Without an application object there is no event loop to queue on, so the report runs at
      // once.
      if (QCoreApplication* LApplication = QCoreApplication::instance())
        QMetaObject::invokeMethod(LApplication, LReport, Qt::QueuedConnection);
      else
        LReport();
    }
    return false;
  }
  // Any non-negative result is a match. PCRE2_ERROR_NOMATCH and every other negative code give
  // false.
  return LResult >= 0;
}

QString TVellocHighlightLineItem::ErrorMessage() const
{
  // Asking for the message compiles the pattern if it has not been compiled yet.
  return Compiled().Error;
}
