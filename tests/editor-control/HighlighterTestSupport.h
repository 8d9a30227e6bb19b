/*
 * Builds highlighter definitions in code and provides a fake editor for the highlighter to call,
 * so tests can see which editor services were requested without a real editor. TFakeVellocEditor
 * logs each logging call in Calls and answers from public fields that a test sets beforehand. It
 * owns its colours, fonts, styles, folding, highlight-line and word-wrap objects for its whole
 * lifetime. The builders add ranges, key lists and sets to the main rules. ScanTokens, FullScan
 * and StoredRanges read back tokens and per-line end ranges, so a fresh scan can be compared with
 * what the line store kept.
 */
#pragma once

// Definitions built in code and a fake editor, shared by the highlighter
// tests, the probe and the benchmarks.

#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.EditorServices.h"
#include "Velloc.Fonts.h"
#include "Velloc.HighlightLine.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.WordWrap.h"

#include <QBuffer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace HighlighterTestSupport
{

// Records what the highlighter asks of its editor.
class TFakeVellocEditor : public IVellocEditorServices
{
public:
  // Each logging override appends its name alone, so a test can check calls and their order with a
  // plain list comparison.
  void ClearCodeFolding() override { Calls << QStringLiteral("ClearCodeFolding"); }
  void ClearHighlightLine() override { Calls << QStringLiteral("ClearHighlightLine"); }
  void ClearMatchingPair() override { Calls << QStringLiteral("ClearMatchingPair"); }
  void InitCodeFolding() override { Calls << QStringLiteral("InitCodeFolding"); }
  void RescanHighlighterRanges() override { Calls << QStringLiteral("RescanHighlighterRanges"); }
  bool IsTextEmpty() const override { return TextEmpty; }
  // The search calls only log and report false, so the fake never finds a match.
  bool FindNext(bool) override
  {
    Calls << QStringLiteral("FindNext");
    return false;
  }
  bool FindPrevious(bool) override
  {
    Calls << QStringLiteral("FindPrevious");
    return false;
  }
  void MoveCaretToBeginning() override { Calls << QStringLiteral("MoveCaretToBeginning"); }
  bool ReplaceSelectedText(const QString&, const QString&, TVellocReplaceTextAction) override
  {
    Calls << QStringLiteral("ReplaceSelectedText");
    return false;
  }
  // Logs the highlighter's name with the call. It returns false and leaves AKeywords untouched
  // unless HasAdditionalKeywords is set.
  bool DoAdditionalKeywords(const QString& AHighlighterName, QStringList& AKeywords) override
  {
    Calls << QStringLiteral("AdditionalKeywords:") + AHighlighterName;
    if (!HasAdditionalKeywords)
      return false;
    AKeywords = AdditionalKeywords;
    return true;
  }

  // Serves included definitions from Definitions by exact name. An unknown name gives nullptr,
  // which the caller must handle. The buffer is opened read-only with its position at the start.
  std::unique_ptr<QIODevice> CreateHighlighterStream(const QString& AName) override
  {
    Calls << QStringLiteral("CreateHighlighterStream:") + AName;
    const auto LIt = Definitions.constFind(AName);
    if (LIt == Definitions.constEnd())
      return nullptr;
    auto LBuffer = std::make_unique<QBuffer>();
    LBuffer->setData(*LIt);
    LBuffer->open(QIODevice::ReadOnly);
    return LBuffer;
  }
  bool IsDesigning() const override { return Designing; }
  // Every option is on unless its integer value is listed in ThemeOptionsOff, so a default fake
  // has all options enabled.
  bool ThemeOption(TVellocThemeOption AOption) const override { return !ThemeOptionsOff.contains(int(AOption)); }
  // The pointers stay owned by the fake and are valid only while it lives.
  TVellocColors* Colors() const override { return FColors.get(); }
  TVellocFonts* Fonts() const override { return FFonts.get(); }
  TVellocFontStyles* FontStyles() const override { return FFontStyles.get(); }
  TVellocCodeFolding* CodeFolding() const override { return FCodeFolding.get(); }
  TVellocHighlightLine* HighlightLine() const override { return FHighlightLine.get(); }
  TVellocWordWrap* WordWrap() const override { return FWordWrap.get(); }
  void SetURIOpener(bool AValue) override { URIOpener = AValue; }
  void UpdateColors() override { Calls << QStringLiteral("UpdateColors"); }
  void ClearMinimapBuffer() override { Calls << QStringLiteral("ClearMinimapBuffer"); }
  void SizeOrFontChanged(bool) override { Calls << QStringLiteral("SizeOrFontChanged"); }
  void Invalidate() override { Calls << QStringLiteral("Invalidate"); }

  // Holds the names of calls in the order they arrived. Calls that take a name get it appended
  // after a colon.
  QStringList Calls;
  // Definitions that includes can name.
  QHash<QString, QByteArray> Definitions;
  bool Designing = false;
  QList<int> ThemeOptionsOff;
  bool URIOpener = false;
  bool TextEmpty = true;
  bool HasAdditionalKeywords = false;
  QStringList AdditionalKeywords;

private:
  // These objects are created with the fake, so every accessor above returns a non-null object
  // from the start.
  std::unique_ptr<TVellocColors> FColors = std::make_unique<TVellocColors>();
  std::unique_ptr<TVellocFonts> FFonts = std::make_unique<TVellocFonts>();
  std::unique_ptr<TVellocFontStyles> FFontStyles = std::make_unique<TVellocFontStyles>();
  std::unique_ptr<TVellocCodeFolding> FCodeFolding = std::make_unique<TVellocCodeFolding>();
  std::unique_ptr<TVellocHighlightLine> FHighlightLine = std::make_unique<TVellocHighlightLine>();
  std::unique_ptr<TVellocWordWrap> FWordWrap = std::make_unique<TVellocWordWrap>();
};

inline TVellocCharSet Digits()
{
  // An inclusive range from '0' to '9'.
  return TVellocCharSet::Range(u'0', u'9');
}

inline TVellocRange* AddRange(TVellocRange* AParent, const QString& AOpen, const QString& AClose,
                              TVellocRangeType AType, const QString& AElement)
{
  // The parent takes ownership of the new range; the returned pointer is only for further setup.
  auto* LRange = AParent->AddRange(std::make_unique<TVellocRange>());
  // The default open and close tokens are cleared, so only the pair added next remains. An empty
  // AClose is combined with SetCloseOnEndOfLine for ranges that end at the line's end.
  LRange->OpenToken()->Clear();
  LRange->CloseToken()->Clear();
  LRange->AddTokenRange(AOpen, TVellocBreakType::btUnspecified, AClose, TVellocBreakType::btUnspecified);
  LRange->SetTokenType(AType);
  LRange->Attribute()->SetElement(AElement);
  return LRange;
}

inline TVellocKeyList* AddKeyList(TVellocRange* ARange, const QStringList& AWords, const QString& AElement,
                                  TVellocRangeType AType = TVellocRangeType::ttReservedWord)
{
  // ARange owns the list. Each word becomes a key of the given token type, which is reserved word
  // by default.
  auto* LKeyList = ARange->AddKeyList(std::make_unique<TVellocKeyList>());
  LKeyList->SetTokenType(AType);
  LKeyList->Attribute()->SetElement(AElement);
  for (const QString& LWord : AWords)
    LKeyList->AddKey(LWord);
  return LKeyList;
}

inline QStringList CKeywords()
{
  // The string is split on single spaces, so a doubled space would add an empty keyword.
  return QStringLiteral(
             "alignas alignof and asm auto bitand bitor bool break case catch char char16_t char32_t char8_t class "
             "compl concept const consteval constexpr constinit const_cast continue co_await co_return co_yield "
             "decltype default delete do double dynamic_cast else enum explicit export extern false float for friend "
             "goto if inline int long mutable namespace new noexcept not not_eq nullptr operator or or_eq private "
             "protected public register reinterpret_cast requires return short signed sizeof static static_assert "
             "static_cast struct switch template this thread_local throw true try typedef typeid typename union "
             "unsigned using virtual void volatile wchar_t while xor xor_eq int8_t int16_t int32_t int64_t uint8_t "
             "uint16_t uint32_t uint64_t size_t override final")
      .split(QLatin1Char(' '));
}

// A C-like definition: about a hundred case-sensitive keywords, block and
// line comments, double- and single-quoted strings with a backslash escape,
// and a digit set.
inline void BuildCLikeDefinition(TVellocHighlighter& AHighlighter)
{
  // Clear comes first, so the builder also works on a highlighter that already holds rules.
  AHighlighter.Clear();
  TVellocRange* LMain = AHighlighter.MainRules();
  LMain->SetCaseSensitive(true);
  LMain->Attribute()->SetElement(QStringLiteral("Editor"));
  auto* LBlock = AddRange(LMain, QStringLiteral("/*"), QStringLiteral("*/"), TVellocRangeType::ttBlockComment,
                          QStringLiteral("Comment"));
  LBlock->SetCaseSensitive(true);
  auto* LLine =
      AddRange(LMain, QStringLiteral("//"), QString(), TVellocRangeType::ttLineComment, QStringLiteral("Comment"));
  // A line comment has no close token and ends with its line.
  LLine->SetCloseOnEndOfLine(true);
  for (const QString& LQuote : {QStringLiteral("\""), QStringLiteral("'")})
  {
    auto* LString = AddRange(LMain, LQuote, LQuote, TVellocRangeType::ttString, QStringLiteral("String"));
    // The escape character keeps a backslash-quote from closing the string. Closing at the line's
    // end stops an unclosed quote from running into the next line.
    LString->Attribute()->SetEscapeChar(QLatin1Char('\\'));
    LString->SetCloseOnEndOfLine(true);
  }
  auto* LDirective =
      AddRange(LMain, QStringLiteral("#"), QString(), TVellocRangeType::ttDirective, QStringLiteral("Directive"));
  LDirective->SetCloseOnEndOfLine(true);
  // "#" opens a directive only at the beginning of a line, so a "#" later in a line is not a
  // directive.
  LDirective->SetOpenBeginningOfLine(true);
  AddKeyList(LMain, CKeywords(), QStringLiteral("ReservedWord"));
  // Digits and the dot share one character set for number tokens.
  auto* LNumbers = LMain->AddSet(std::make_unique<TVellocSet>(Digits() + TVellocCharSet{u'.'}));
  LNumbers->SetTokenType(TVellocRangeType::ttNumber);
  LNumbers->Attribute()->SetElement(QStringLiteral("Number"));
  // Comment strings are registered apart from the ranges and must match the open and close tokens
  // used above.
  AHighlighter.Comments()->AddBlockComment(QStringLiteral("/*"), QStringLiteral("*/"));
  AHighlighter.Comments()->AddLineComment(QStringLiteral("//"));
  // Called last, once every rule and its element name is in place.
  AHighlighter.UpdateAttributes();
}

struct TScannedToken
{
  int32_t Position;
  QString Text;
  TVellocToken* Token; // a set's token is gone after its step
  TVellocHighlighterAttribute* Attribute;
  // The range in effect after this token was read, which is the range a line ending here would
  // carry.
  TVellocRange* RangeAfter;
};

// Every token of one line, scanned from ARange (the main rules when none).
inline std::vector<TScannedToken> ScanTokens(TVellocHighlighter& AHighlighter, const QString& ALine,
                                             TVellocRange* ARange = nullptr)
{
  // Setting or resetting the range first keeps a scan from inheriting state left by an earlier
  // scan.
  if (ARange)
    AHighlighter.SetRange(ARange);
  else
    AHighlighter.ResetRange();
  std::vector<TScannedToken> LTokens;
  AHighlighter.SetLine(ALine);
  while (!AHighlighter.EndOfLine())
  {
    // Read before Next, which moves the highlighter on; a set's token does not outlive its step.
    LTokens.push_back({AHighlighter.TokenPosition(), AHighlighter.GetToken(), AHighlighter.Token(),
                       AHighlighter.TokenAttribute(), AHighlighter.Range()});
    AHighlighter.Next();
  }
  return LTokens;
}

// The end range of every line, scanned from the top.
inline std::vector<void*> FullScan(TVellocHighlighter& AHighlighter, const TVellocLines& ALines)
{
  // Each line starts from the range the previous line ended in, giving the chain of end ranges a
  // line store should hold. A test compares this with StoredRanges.
  std::vector<void*> LRanges;
  AHighlighter.ResetRange();
  for (int32_t i = 0; i < ALines.Count(); ++i)
  {
    AHighlighter.SetLine(ALines.GetTextLines(i));
    // Runs the rest of the line, so only the final range is kept.
    AHighlighter.NextToEndOfLine();
    LRanges.push_back(AHighlighter.Range());
  }
  return LRanges;
}

// The end range the store keeps for every line.
inline std::vector<void*> StoredRanges(const TVellocLines& ALines)
{
  std::vector<void*> LRanges;
  for (int32_t i = 0; i < ALines.Count(); ++i)
    LRanges.push_back(ALines.GetRanges(i));
  return LRanges;
}

// Generated C-like text with multi-line comments and strings.
inline QStringList GenerateCLikeLines(int32_t ACount, uint32_t ASeed)
{
  static const char* const CLines[] = {
      "int main(int argc, char** argv)",
      "{",
      "  for (size_t i = 0; i < 1024; ++i) { total += values[i] * 3.25; }",
      "  const char* text = \"a string with \\\"escapes\\\" and // no comment\";",
      "  /* a block comment that spans",
      "     more than one line */",
      "  if (flags & 0x40) return static_cast<uint32_t>(count); // trailing comment",
      "#include <vector>",
      "  std::vector<int32_t> list{1, 2, 3, 42, 1000000};",
      "  while (x != 'q') x = next(x, \"value\");",
      "  switch (kind) { case 1: break; default: continue; }",
      "}",
      "",
      "  virtual void paint(QPainter& painter) const override final;",
  };
  // Fourteen lines, so indices run from 0 to 13.
  constexpr int CCount = int(sizeof(CLines) / sizeof(CLines[0]));
  QStringList LLines;
  LLines.reserve(ACount);
  uint32_t LState = ASeed;
  for (int32_t i = 0; i < ACount; ++i)
  {
    // A linear congruential step with 32-bit unsigned wraparound, so the same seed always gives
    // the same text.
    LState = LState * 1664525u + 1013904223u;
    // The upper bits pick the line, since the low bits of such a generator repeat with a short
    // period. For example, seed 0 gives state 1013904223, whose upper 16 bits are 15470, and 15470
    // % 14 = 0 picks "int main(...)".
    LLines.append(QString::fromLatin1(CLines[(LState >> 16) % CCount]));
  }
  return LLines;
}

} // namespace HighlighterTestSupport
