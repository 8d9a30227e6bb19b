/*
 * Tests the rule objects a highlighter scans with (ranges, key lists, sets, tokens and attributes)
 * one parser read at a time rather than through a whole scan. ReadAt looks up the parser that a
 * prepared range keeps for a character and calls its GetToken, so each case sees exactly the span
 * and token one read gives. A range must be prepared before ReadAt is used: Prepare fills the
 * symbol list that ReadAt indexes, and Reset empties it again.
 */
#include "HighlighterTestSupport.h"
#include "Velloc.Highlighter.Rules.h"

#include <gtest/gtest.h>

using namespace HighlighterTestSupport;

namespace
{

// The result of one parser read at position 0 of a line.
struct TRead
{
  bool Found;
  // Absolute position after the read: the token's end when found; the failing cases here expect
  // one past the start.
  int32_t End;
  // Null when a temporary token was deleted; only read when a case expects a symbol.
  TVellocToken* Token;
};

// APosition must lie inside the line, since the character there picks the parser.
TRead ReadAt(TVellocRange& ARange, const QString& ALine, int32_t APosition = 0)
{
  const QString LLine = ALine; // zero-terminated copy
  const auto* L = reinterpret_cast<const char16_t*>(LLine.utf16());
  // The list is indexed by the low byte of the character after the range's case function, so
  // characters whose folded codes differ only above bit 7 share one entry.
  TVellocAbstractParser* LParser = ARange.SymbolList()[ARange.CaseFunct()(LLine[APosition]).unicode() & 0xFF];
  // GetToken moves LRun forward in place; starting it at APosition makes End an offset from the
  // line start.
  int32_t LRun = APosition;
  TVellocToken* LToken = nullptr;
  const bool LFound = LParser->GetToken(ARange, L, LRun, LToken);
  if (LFound && LToken->Temporary())
  {
    // The scanner frees these; here we only look at the span.
    delete LToken;
    LToken = nullptr;
  }
  return {LFound, LRun, LToken};
}

// A key word matches only when the character after it ends the word: "and(", "and " and the
// terminating zero do, "andy" and "and_x" do not. "AND" matches under the range's default case
// setting.
TEST(VellocHighlighterRules, TokensFollowTheBreakRules)
{
  TVellocRange LRange;
  AddKeyList(&LRange, {QStringLiteral("and"), QStringLiteral("<="), QStringLiteral("end.")}, QStringLiteral("R"));
  LRange.Prepare();
  TVellocToken* LAnd = LRange.FindToken(QStringLiteral("and"));
  ASSERT_NE(LAnd, nullptr);

  struct TCase
  {
    const char16_t* Line;
    int32_t Position;
    bool Found;
    int32_t End;
    const char16_t* Symbol;
  };
  // Worked case: "andy" fails at 0 with End 1, so a failed read still advances one character;
  // "end." ends with a non-word character and matches before the 'x' with End 4.
  const TCase CCases[] = {
      {u"and(", 0, true, 3, u"and"}, {u"and ", 0, true, 3, u"and"},   {u"and", 0, true, 3, u"and"},
      {u"AND ", 0, true, 3, u"and"}, {u"andy", 0, false, 1, nullptr}, {u"and_x", 0, false, 1, nullptr},
      {u"a<=b", 1, true, 3, u"<="},  {u"end.x", 0, true, 4, u"end."},
  };
  for (const TCase& LCase : CCases)
  {
    SCOPED_TRACE(QString::fromUtf16(LCase.Line).toStdString());
    const TRead LRead = ReadAt(LRange, QString::fromUtf16(LCase.Line), LCase.Position);
    EXPECT_EQ(LRead.Found, LCase.Found);
    EXPECT_EQ(LRead.End, LCase.End);
    if (LCase.Symbol)
    {
      ASSERT_NE(LRead.Token, nullptr);
      EXPECT_EQ(LRead.Token->Symbol(), QString::fromUtf16(LCase.Symbol));
    }
  }
}

// A set reads its characters to the first one outside them: "123+" ends at 3 on '+'; in "123abc"
// the run goes into letters, so the read fails and End falls back to 1; "42" ends on the
// terminating zero at 2.
TEST(VellocHighlighterRules, SetRunsEndOnADelimiter)
{
  TVellocRange LRange;
  LRange.AddSet(std::make_unique<TVellocSet>(Digits()));
  LRange.Prepare();
  const TRead LNumber = ReadAt(LRange, QStringLiteral("123+"));
  EXPECT_TRUE(LNumber.Found);
  EXPECT_EQ(LNumber.End, 3);
  const TRead LWord = ReadAt(LRange, QStringLiteral("123abc"));
  EXPECT_FALSE(LWord.Found);
  EXPECT_EQ(LWord.End, 1);
  const TRead LEnd = ReadAt(LRange, QStringLiteral("42"));
  EXPECT_TRUE(LEnd.Found);
  EXPECT_EQ(LEnd.End, 2);
}

TEST(VellocHighlighterRules, EscapedCloseTokenIsNotRecognised)
{
  TVellocRange LMain;
  auto* LString = AddRange(&LMain, QStringLiteral("\""), QStringLiteral("\""), TVellocRangeType::ttString,
                           QStringLiteral("String"));
  LString->Attribute()->SetEscapeChar(QLatin1Char('\\'));
  LMain.Prepare();
  // The read is made on the string range itself because the close token belongs to the range it
  // closes; the main range's Prepare has prepared it too.
  EXPECT_TRUE(ReadAt(*LString, QStringLiteral("a\""), 1).Found);
  EXPECT_FALSE(ReadAt(*LString, QStringLiteral("\\\""), 1).Found);
  // Only the one character before counts.
  EXPECT_FALSE(ReadAt(*LString, QStringLiteral("\\\\\""), 2).Found);
}

// AddKey keeps the first spelling and drops later words equal to it ignoring case, so a
// case-sensitive range matches "BEGIN" only and the other spellings are lost rather than kept as
// separate words.
TEST(VellocHighlighterRules, KeyListHoldsAWordOnceWhateverItsCase)
{
  TVellocKeyList LKeyList;
  for (const char* LWord : {"BEGIN", "Begin", "begin"})
    LKeyList.AddKey(QString::fromLatin1(LWord));
  ASSERT_EQ(LKeyList.KeyList().size(), 1u);
  EXPECT_EQ(LKeyList.KeyList()[0], QStringLiteral("BEGIN"));

  for (const bool LCaseSensitive : {false, true})
  {
    TVellocRange LRange;
    LRange.SetCaseSensitive(LCaseSensitive);
    AddKeyList(&LRange, {QStringLiteral("BEGIN"), QStringLiteral("Begin"), QStringLiteral("begin")},
               QStringLiteral("R"));
    LRange.Prepare();
    EXPECT_TRUE(ReadAt(LRange, QStringLiteral("BEGIN ")).Found);
    EXPECT_EQ(ReadAt(LRange, QStringLiteral("begin ")).Found, !LCaseSensitive);
    EXPECT_EQ(ReadAt(LRange, QStringLiteral("Begin ")).Found, !LCaseSensitive);
  }
}

TEST(VellocHighlighterRules, NonAsciiWordsMatchInAnyCase)
{
  TVellocRange LRange;
  AddKeyList(&LRange, {QStringLiteral("größe"), QStringLiteral("щит")}, QStringLiteral("R"));
  LRange.Prepare();
  for (const char16_t* LLine : {u"größe ", u"GRÖßE ", u"Größe"})
  {
    const TRead LRead = ReadAt(LRange, QString::fromUtf16(LLine));
    EXPECT_TRUE(LRead.Found) << QString::fromUtf16(LLine).toStdString();
    // Each spelling is five UTF-16 units long, so End 5 means the whole word and nothing after it.
    EXPECT_EQ(LRead.End, 5);
  }
  // A word whose first character folds above 255 never becomes a token.
  EXPECT_EQ(LRange.SymbolList()[u'a'], LRange.SymbolList()[u'b']);
}

// "Ab" and "a" share one first-character entry; the read of "a " must still fall back to the
// one-character word when the longer one fails, while "ab " finds "Ab".
TEST(VellocHighlighterRules, OneCharacterWordIsNotLostBehindALongerOne)
{
  TVellocRange LRange;
  AddKeyList(&LRange, {QStringLiteral("Ab"), QStringLiteral("a")}, QStringLiteral("R"));
  LRange.Prepare();
  const TRead LRead = ReadAt(LRange, QStringLiteral("a "));
  ASSERT_TRUE(LRead.Found);
  EXPECT_EQ(LRead.Token, LRange.FindToken(QStringLiteral("a")));
  EXPECT_EQ(ReadAt(LRange, QStringLiteral("ab ")).Token, LRange.FindToken(QStringLiteral("Ab")));
}

// After Prepare no symbol list entry is null and child ranges are prepared too; Reset clears the
// prepared flags down the tree, empties every entry and drops all tokens.
TEST(VellocHighlighterRules, PrepareFillsEveryEntryAndResetEmptiesThem)
{
  TVellocRange LMain;
  AddRange(&LMain, QStringLiteral("{"), QStringLiteral("}"), TVellocRangeType::ttBlockComment, QStringLiteral("C"));
  AddKeyList(&LMain, {QStringLiteral("if")}, QStringLiteral("R"));
  LMain.AddSet(std::make_unique<TVellocSet>(Digits()));
  LMain.Prepare();
  EXPECT_TRUE(LMain.Prepared());
  EXPECT_TRUE(LMain.GetRange(0)->Prepared());
  for (TVellocAbstractParser* LParser : LMain.SymbolList())
    EXPECT_NE(LParser, nullptr);
  // The terminating zero always has the end-of-line parser.
  EXPECT_NE(dynamic_cast<TDelimitersParser*>(LMain.SymbolList()[0]), nullptr);
  LMain.Reset();
  EXPECT_FALSE(LMain.Prepared());
  EXPECT_FALSE(LMain.GetRange(0)->Prepared());
  for (TVellocAbstractParser* LParser : LMain.SymbolList())
    EXPECT_EQ(LParser, nullptr);
  EXPECT_EQ(LMain.TokenCount(), 0);
}

// When a word both opens a range and sits in a key list, one token serves both: it keeps its
// pairing with the range's close token.
TEST(VellocHighlighterRules, OpenAndCloseTokensArePairedAndKeyListsWin)
{
  TVellocRange LMain;
  auto* LComment = AddRange(&LMain, QStringLiteral("rem"), QStringLiteral("end"), TVellocRangeType::ttLineComment,
                            QStringLiteral("Comment"));
  auto* LKeys = AddKeyList(&LMain, {QStringLiteral("rem")}, QStringLiteral("ReservedWord"));
  LMain.Prepare();
  TVellocToken* LOpen = LMain.FindToken(QStringLiteral("rem"));
  ASSERT_NE(LOpen, nullptr);
  EXPECT_EQ(LOpen->OpenRule(), LComment);
  EXPECT_EQ(LOpen->ClosingToken(), LComment->FindToken(QStringLiteral("end")));
  // The word keeps opening the range but takes the key list's look.
  EXPECT_EQ(LOpen->Attribute(), LKeys->Attribute());
  EXPECT_EQ(LOpen->ClosingToken()->Attribute(), LComment->Attribute());
}

// AddToken keeps tokens sorted by UTF-16 code unit, so "B" (66) comes before "a" (97) and "b"
// (98); the second "b" is dropped, leaving 3.
TEST(VellocHighlighterRules, TokensAreSortedByCodeUnitAndUnique)
{
  TVellocRange LRange;
  for (const char* LSymbol : {"b", "B", "a", "b"})
  {
    auto LToken = std::make_unique<TVellocToken>();
    LToken->SetSymbol(QString::fromLatin1(LSymbol));
    LRange.AddToken(std::move(LToken));
  }
  ASSERT_EQ(LRange.TokenCount(), 3);
  EXPECT_EQ(LRange.GetToken(0)->Symbol(), QStringLiteral("B"));
  EXPECT_EQ(LRange.GetToken(1)->Symbol(), QStringLiteral("a"));
  EXPECT_EQ(LRange.GetToken(2)->Symbol(), QStringLiteral("b"));
  EXPECT_EQ(LRange.FindToken(QStringLiteral("c")), nullptr);
}

// The range has an open symbol but no close symbol, so its close list is shorter than its open
// list and Prepare throws EListError.
TEST(VellocHighlighterRules, ShortCloseListFailsToPrepare)
{
  TVellocRange LMain;
  auto* LRange = LMain.AddRange(std::make_unique<TVellocRange>());
  LRange->OpenToken()->AddSymbol(QStringLiteral("<"));
  EXPECT_THROW(LMain.Prepare(), EListError);
}

// Assign copies the name, the colours and the parent-background flag, but leaves the target's
// element empty and its escape character null.
TEST(VellocHighlighterRules, AttributeAssignKeepsElementAndEscape)
{
  TVellocHighlighterAttribute LSource(QStringLiteral("S"));
  LSource.SetElement(QStringLiteral("String"));
  LSource.SetForeground(clRed);
  LSource.SetParentBackground(true);
  LSource.SetEscapeChar(QLatin1Char('\\'));
  TVellocHighlighterAttribute LTarget;
  LTarget.Assign(LSource);
  EXPECT_EQ(LTarget.Name(), QStringLiteral("S"));
  EXPECT_EQ(LTarget.Foreground(), clRed);
  EXPECT_TRUE(LTarget.ParentBackground());
  EXPECT_TRUE(LTarget.Element().isEmpty());
  EXPECT_TRUE(LTarget.EscapeChar().isNull());
}

} // namespace
