#include "Velloc.HighlightLine.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>

TVellocHighlightLineItem::TVellocHighlightLineItem(QObject* AOwner) : QObject(AOwner) {}

void TVellocHighlightLineItem::Assign(const TVellocHighlightLineItem& ASource)
{
  FBackground = ASource.FBackground;
  FForeground = ASource.FForeground;
  FOptions = ASource.FOptions;
  FPattern = ASource.FPattern;
  FCompiled.reset();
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
  if (!FActive || ALine.isEmpty())
    return false;
  const QStringView LText = ALine.left(std::max(FMaxLineLength, 0));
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
  for (int32_t LIndex = FItems.Count() - 1; LIndex >= 0; --LIndex)
    if (FItems.Items(LIndex)->Options().Contains(TVellocHighlightLineItemOption::hlDeleteOnHighlighterLoad))
      FItems.Delete(LIndex);
}

struct TVellocCompiledPattern
{
  pcre2_code_16* Code = nullptr;
  pcre2_match_data_16* MatchData = nullptr;
  QString Error;

  TVellocCompiledPattern() = default;
  TVellocCompiledPattern(const TVellocCompiledPattern&) = delete;
  TVellocCompiledPattern& operator=(const TVellocCompiledPattern&) = delete;
  ~TVellocCompiledPattern()
  {
    pcre2_match_data_free_16(MatchData);
    pcre2_code_free_16(Code);
  }
};

TVellocHighlightLineItem::~TVellocHighlightLineItem() = default;

void TVellocHighlightLineItem::SetOptions(TVellocHighlightLineItemOptions AValue)
{
  if (SetIfChanged(FOptions, AValue))
    FCompiled.reset();
}

void TVellocHighlightLineItem::SetOption(TVellocHighlightLineItemOption AOption, bool AEnabled)
{
  SetOptions(TVellocHighlightLineItemOptions(FOptions).Set(AOption, AEnabled));
}

void TVellocHighlightLineItem::SetPattern(const QString& AValue)
{
  if (SetIfChanged(FPattern, AValue))
    FCompiled.reset();
}

QString TVellocHighlightLineItem::DisplayName() const
{
  return FPattern.isEmpty() ? QStringLiteral("(unnamed)") : FPattern;
}

const TVellocCompiledPattern& TVellocHighlightLineItem::Compiled() const
{
  if (FCompiled)
    return *FCompiled;
  FCompiled = std::make_unique<TVellocCompiledPattern>();
  // Line text may hold lone surrogates: such a line is matched as it is, not refused.
  uint32_t LFlags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  if (FOptions.Contains(TVellocHighlightLineItemOption::hlIgnoreCase))
    LFlags |= PCRE2_CASELESS;
  if (FOptions.Contains(TVellocHighlightLineItemOption::hlMultiline))
    LFlags |= PCRE2_MULTILINE;
  int LErrorCode = 0;
  PCRE2_SIZE LErrorOffset = 0;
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
  FCompiled->MatchData = pcre2_match_data_create_from_pattern_16(FCompiled->Code, nullptr);
  return *FCompiled;
}

bool TVellocHighlightLineItem::Matches(QStringView AText) const
{
  const TVellocCompiledPattern& LCompiled = Compiled();
  if (!LCompiled.Code || !LCompiled.MatchData)
    return false;
  const int LResult = pcre2_match_16(LCompiled.Code, reinterpret_cast<PCRE2_SPTR16>(AText.utf16()),
                                     PCRE2_SIZE(AText.length()), 0, 0, LCompiled.MatchData, nullptr);
  return LResult >= 0;
}

QString TVellocHighlightLineItem::ErrorMessage() const
{
  return Compiled().Error;
}
