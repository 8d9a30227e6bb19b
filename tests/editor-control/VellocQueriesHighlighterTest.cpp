/*
 * Checks the editor's highlighter-driven queries: matching of paired tokens, the token and
 * attribute at a text position, and whether a folding keyword or comment sits at or after the
 * caret. Each test loads a highlighter definition, from an inline JSON string through a buffer or
 * from a fixture file, then sets text and probes positions given as a one-based character and a
 * zero-based line. The last test compares the editor's search for folding keywords after the caret
 * with a reference routine that walks the line word by word and tests each folding region's open
 * and close tokens.
 */
#include "TestSupport.h"
#include "Velloc.CodeFolding.Regions.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Highlighter.Rules.h"
#include "Velloc.h"
#include "VellocEditorTestFixture.h"

#include <QBuffer>
#include <QWidget>
#include <gtest/gtest.h>

#include <random>

namespace
{

// Inline definition with "begin" and "end" as reserved words, parentheses and the double quote as
// symbols, and three matching pairs; the quote pair uses the same token to open and to close.
const char* const CPairs = R"json({"Highlighter": {"MainRules": {"Name": "Pairs", "Attributes": {"Element": "Editor"},
  "SubRules": {"KeyList": [
    {"Type": "ReservedWord", "Words": ["begin", "end"], "Attributes": {"Element": "ReservedWord"}},
    {"Type": "Symbol", "Words": ["(", ")", "\""], "Attributes": {"Element": "Symbol"}}]}}},
  "MatchingPair": {"Pairs": [{"OpenToken": "(", "CloseToken": ")"}, {"OpenToken": "\"", "CloseToken": "\""},
                             {"OpenToken": "begin", "CloseToken": "end"}]}})json";

struct VellocQueriesHighlighterTest : public TVellocEditorTest
{

  // The JSON is read from a read-only QBuffer and loaded under the name "Pairs"; Loaded must
  // report true afterwards.
  void Load(const QByteArray& AJSON)
  {
    QBuffer LBuffer;
    LBuffer.setData(AJSON);
    ASSERT_TRUE(LBuffer.open(QIODevice::ReadOnly));
    Editor.Highlighter()->LoadFromStream(LBuffer, QStringLiteral("Pairs"));
    ASSERT_TRUE(Editor.Highlighter()->Loaded());
  }
  // The output match is reset first so fields left from an earlier call cannot satisfy a later
  // check, and the text position is turned into a view position before the editor is asked.
  TVellocMatchingTokenResult Match(int32_t AChar, int32_t ALine, TVellocMatchingPairMatch& AMatch)
  {
    AMatch = TVellocMatchingPairMatch();
    return Editor.GetMatchingToken(Editor.TextToViewPosition(GetPosition(AChar, ALine)), AMatch);
  }
};

TEST_F(VellocQueriesHighlighterTest, MatchingTokensAcrossNestingAndLines)
{
  Load(CPairs);
  Editor.SetText(QStringLiteral("f((a) b)\nbegin x\n  begin y end\nEnd\n\"a\" \""));
  using enum TVellocMatchingTokenResult;
  struct TCase
  {
    TVellocTextPosition At;
    TVellocMatchingTokenResult Result;
    TVellocTextPosition Partner;
  };
  for (const TCase& LCase :
       {TCase{{2, 0}, trOpenAndCloseTokenFound, {8, 0}}, TCase{{3, 0}, trOpenAndCloseTokenFound, {5, 0}},
        TCase{{8, 0}, trCloseAndOpenTokenFound, {2, 0}}, TCase{{5, 0}, trCloseAndOpenTokenFound, {3, 0}},
        TCase{{1, 1}, trOpenAndCloseTokenFound, {1, 3}}, TCase{{12, 2}, trCloseAndOpenTokenFound, {3, 2}},
        TCase{{2, 3}, trCloseAndOpenTokenFound, {1, 1}}, TCase{{1, 0}, trNotFound, {0, 0}}})
  {
    TVellocMatchingPairMatch LMatch;
    EXPECT_EQ(Match(LCase.At.Char, LCase.At.Line, LMatch), LCase.Result) << LCase.At.Char << ":" << LCase.At.Line;
    if (LCase.Result == trOpenAndCloseTokenFound)
    {
      EXPECT_EQ(LMatch.CloseTokenPos, LCase.Partner) << LCase.At.Char << ":" << LCase.At.Line;
    }
    else if (LCase.Result == trCloseAndOpenTokenFound)
    {
      EXPECT_EQ(LMatch.OpenTokenPos, LCase.Partner) << LCase.At.Char << ":" << LCase.At.Line;
    }
  }
  // The partner keeps its case as written.
  TVellocMatchingPairMatch LMatch;
  Match(1, 1, LMatch);
  EXPECT_EQ(LMatch.CloseToken, QStringLiteral("End"));
  // Quotes: two stand before the last one, so it opens, and nothing closes it.
  EXPECT_EQ(Match(5, 4, LMatch), trOpenTokenFound);
  EXPECT_EQ(Match(3, 4, LMatch), trCloseAndOpenTokenFound);
  EXPECT_EQ(LMatch.OpenTokenPos, GetPosition(1, 4));
}

TEST_F(VellocQueriesHighlighterTest, TokensOfOneKindAreJoined)
{
  Editor.Highlighter()->LoadFromFile(FixturePath(QStringLiteral("editor-control/highlighters/c-like.json")));
  ASSERT_TRUE(Editor.Highlighter()->Loaded());
  // Chars 4 to 9 (a space, "main" and "(") come back as one unspecified token starting at 4, and
  // the comment starting at 16 runs to the end of the line.
  Editor.SetText(QStringLiteral("int main(void) // note"));
  struct TCase
  {
    int32_t Char;
    const char* Token;
    TVellocRangeType Type;
    int32_t Start;
  };
  for (const TCase& LCase :
       {TCase{2, "int", TVellocRangeType::ttReservedWord, 1}, TCase{5, " main(", TVellocRangeType::ttUnspecified, 4},
        TCase{18, "// note", TVellocRangeType::ttLineComment, 16}})
  {
    QString LToken;
    TVellocRangeType LType;
    int32_t LStart = 0;
    TVellocHighlighterAttribute* LAttribute = nullptr;
    ASSERT_TRUE(
        Editor.GetHighlighterTokenAtTextPosition(GetPosition(LCase.Char, 0), LToken, LType, LStart, LAttribute));
    EXPECT_EQ(LToken, QString::fromUtf8(LCase.Token));
    EXPECT_EQ(LType, LCase.Type);
    EXPECT_EQ(LStart, LCase.Start);
    EXPECT_NE(LAttribute, nullptr);
  }
  QString LToken;
  TVellocRangeType LType;
  int32_t LStart = 0;
  TVellocHighlighterAttribute* LAttribute = nullptr;
  // Char 40 lies past the end of the 22-character line; in simple mode even a real token yields
  // nothing.
  EXPECT_FALSE(Editor.GetHighlighterTokenAtTextPosition(GetPosition(40, 0), LToken, LType, LStart, LAttribute));
  Editor.SetSimpleMode(true);
  EXPECT_FALSE(Editor.GetHighlighterTokenAtTextPosition(GetPosition(2, 0), LToken, LType, LStart, LAttribute));
}

TEST_F(VellocQueriesHighlighterTest, FoldingKeywordsAndCommentsAtTheCaret)
{
  Editor.Highlighter()->LoadFromFile(FixturePath(QStringLiteral("editor-control/highlighters/c-like.json")));
  Editor.CodeFolding()->SetVisible(true);
  Editor.SetText(QStringLiteral("int f() {\n  x /* c */\n\n} y"));
  struct TCase
  {
    TVellocTextPosition Caret;
    bool Keyword;
    bool Comment;
  };
  for (const TCase& LCase : {TCase{{10, 0}, true, false}, TCase{{3, 0}, false, false}, TCase{{7, 1}, false, true},
                             TCase{{3, 1}, false, false}, TCase{{1, 2}, false, false}, TCase{{2, 3}, true, false}})
  {
    Editor.SetTextPosition(LCase.Caret);
    Editor.TextPosition();
    EXPECT_EQ(Editor.IsKeywordAtCaretPosition(), LCase.Keyword) << LCase.Caret.Char << ":" << LCase.Caret.Line;
    EXPECT_EQ(Editor.IsCommentAtCaretPosition(), LCase.Comment) << LCase.Caret.Char << ":" << LCase.Caret.Line;
  }
  bool LOpen = false;
  Editor.SetTextPosition(GetPosition(10, 0));
  // LOpen reports that the keyword found, "{", opens a region.
  EXPECT_TRUE(Editor.IsKeywordAtCaretPosition(&LOpen));
  EXPECT_TRUE(LOpen);
  EXPECT_TRUE(Editor.IsKeywordAtCaretPositionOrAfter(GetPosition(1, 0)));
  EXPECT_FALSE(Editor.IsKeywordAtCaretPositionOrAfter(GetPosition(1, 1)));
  // Hidden folding answers no.
  Editor.CodeFolding()->SetVisible(false);
  Editor.SetTextPosition(GetPosition(10, 0));
  EXPECT_FALSE(Editor.IsKeywordAtCaretPosition());
}

// The keyword search after the caret, read word by word with a copy of every
// token as the control once did, on random lines of the shipped definitions
// (one matching case, one ignoring it).
bool KeywordAtOrAfterByCopies(TVelloc& AEditor, const QString& ALine, qsizetype AIndex)
{
  TVellocHighlighter* LHighlighter = AEditor.Highlighter();
  if (ALine.isEmpty())
    return false;
  // With a case function both sides are compared after applying it; without one, only an exact
  // match counts.
  const TVellocStringCaseFunction LCase = LHighlighter->MainRules()->StringCaseFunct();
  // Only an ASCII digit or uppercase letter next to a hit rejects it; any other neighbour,
  // lowercase letters included, counts as a boundary.
  const auto LIsUpperOrDigit = [](QChar C) { return (C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'Z'); };
  const auto LHitAt = [&](qsizetype APos, const QString& AToken)
  {
    if (AToken.isEmpty() || APos + AToken.size() > ALine.size())
      return false;
    const QString LPart = ALine.mid(APos, AToken.size());
    if (LCase ? LCase(LPart) != LCase(AToken) : LPart != AToken)
      return false;
    const qsizetype LAfter = APos + AToken.size();
    return (APos == 0 || !LIsUpperOrDigit(ALine.at(APos - 1))) &&
           (LAfter >= ALine.size() || !LIsUpperOrDigit(ALine.at(LAfter)));
  };
  // The index is clamped into the line, so the -1 passed for a caret at char 1 becomes 0; a
  // position inside a word then backs up to that word's start.
  qsizetype LPos = std::clamp<qsizetype>(AIndex, 0, ALine.size() - 1);
  if (!AEditor.IsWordBreakChar(ALine.at(LPos)))
    while (LPos > 0 && !AEditor.IsWordBreakChar(ALine.at(LPos - 1)))
      --LPos;
  while (LPos < ALine.size())
  {
    // Characters with code 32 or less separate words. Each word start is tested against the open
    // and close token of every item in every folding region, then the rest of the word is skipped,
    // so a token that begins inside a word is never tried.
    while (LPos < ALine.size() && ALine.at(LPos).unicode() <= 32)
      ++LPos;
    if (LPos >= ALine.size())
      break;
    for (int32_t LRegion = 0; LRegion < LHighlighter->CodeFoldingRangeCount(); ++LRegion)
      for (int32_t LItem = 0; LItem < LHighlighter->CodeFoldingRegions(LRegion)->Count(); ++LItem)
      {
        const TVellocCodeFoldingRegionItem* LFold = LHighlighter->CodeFoldingRegions(LRegion)->GetItem(LItem);
        if (LHitAt(LPos, LFold->OpenToken()) || LHitAt(LPos, LFold->CloseToken()))
          return true;
      }
    while (LPos < ALine.size() && ALine.at(LPos).unicode() > 32)
      ++LPos;
  }
  return false;
}

TEST_F(VellocQueriesHighlighterTest, FoldingKeywordsAfterTheCaretAsReadByCopies)
{
  const QStringList LWords{
      QStringLiteral("{"),   QStringLiteral("}"),       QStringLiteral("begin"), QStringLiteral("BEGIN"),
      QStringLiteral("End"), QStringLiteral("end;"),    QStringLiteral("xEND"),  QStringLiteral("ENDx"),
      QStringLiteral("/*"),  QStringLiteral("#region"), QStringLiteral("a"),     QStringLiteral("if"),
      QStringLiteral("ß"),   QStringLiteral("\t"),      QStringLiteral("--"),    QStringLiteral("\"")};
  // The fixed seed keeps the random lines the same on every run.
  std::mt19937 LRandom(87);
  for (const char* LName : {"C.json", "Ada.json"})
  {
    Editor.Highlighter()->LoadFromFile(FixturePath(QStringLiteral("../../Source/Highlighters/") + LName));
    ASSERT_TRUE(Editor.Highlighter()->Loaded()) << LName;
    Editor.CodeFolding()->SetVisible(true);
    for (int LRound = 0; LRound < 300; ++LRound)
    {
      QString LLine;
      // Each line gets 0 to 7 words, each followed by a space two times in three (remainder 1 or
      // 2).
      const int LCount = int(LRandom() % 8);
      for (int i = 0; i < LCount; ++i)
        LLine += LWords[int(LRandom() % LWords.size())] + (LRandom() % 3 ? QStringLiteral(" ") : QString());
      Editor.SetText(LLine);
      // The caret runs from char 1 to one past the line end. The reference gets LChar - 2, the
      // zero-based index of the character before the caret, so char 1 gives -1, which it clamps to
      // 0.
      for (int32_t LChar = 1; LChar <= LLine.size() + 1; ++LChar)
        EXPECT_EQ(Editor.IsKeywordAtCaretPositionOrAfter(GetPosition(LChar, 0)),
                  KeywordAtOrAfterByCopies(Editor, LLine, LChar - 2))
            << LName << " [" << LLine.toStdString() << "] at " << LChar;
    }
  }
}

} // namespace
