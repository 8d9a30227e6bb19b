// The token-pair search after edits: what the editor keeps of each line must
// follow every change, so that the pair at any bracket is the one a reading
// of the whole new text gives.

#include "Velloc.h"
#include "VellocEditorTestFixture.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{

using K = TKeyCommands;

// Brackets are symbols; block comments span lines, strings end at the line
// end, so an edit can change how the lines below it read.
const char* const CDefinition = R"json({"Highlighter": {"MainRules": {"Name": "Brackets",
  "Attributes": {"Element": "Editor"},
  "SubRules": {
    "Range": [
      {"Type": "BlockComment", "Attributes": {"Element": "Comment"}, "TokenRange": {"Open": "/*", "Close": "*/"}},
      {"Type": "String", "Attributes": {"Element": "String"}, "Properties": {"CloseOnEndOfLine": true},
       "TokenRange": {"Open": "\"", "Close": "\""}}],
    "KeyList": [{"Type": "Symbol", "Words": ["(", ")", "[", "]", "{", "}"], "Attributes": {"Element": "Symbol"}}]}}},
  "MatchingPair": {"Pairs": [{"OpenToken": "(", "CloseToken": ")"}, {"OpenToken": "[", "CloseToken": "]"},
                             {"OpenToken": "{", "CloseToken": "}"}]}})json";

// Char counts from 1 and Line from 0. operator< orders by line, then by char, so TPosition can key
// a std::map.
struct TPosition
{
  int32_t Char;
  int32_t Line;
  bool operator<(const TPosition& A) const { return Line != A.Line ? Line < A.Line : Char < A.Char; }
};

// The pairs of the text, read without the highlighter: brackets outside
// comments and strings, each kind nested on its own. Unmatched ones map to
// nothing.
std::map<TPosition, TPosition> ReferencePairs(const QStringList& ALines)
{
  std::map<TPosition, TPosition> LPairs;
  // Each opening bracket has its own stack of open positions, so the kinds nest on their own. In
  // "( [ ) ]" both pairs match.
  std::map<QChar, std::vector<TPosition>> LOpen;
  // The comment state carries across line ends, while the string state starts afresh on each line,
  // matching CloseOnEndOfLine in the definition.
  bool LComment = false;
  for (int32_t LLine = 0; LLine < ALines.size(); ++LLine)
  {
    const QString& L = ALines[LLine];
    bool LString = false;
    for (qsizetype i = 0; i < L.size(); ++i)
    {
      const QChar C = L[i];
      if (LComment)
      {
        // The '*' and '/' of the closer are used up together, so the '/' is not read again as the
        // start of a new comment.
        if (C == u'*' && i + 1 < L.size() && L[i + 1] == u'/')
        {
          LComment = false;
          ++i;
        }
        continue;
      }
      if (LString)
      {
        // Inside a string the next quote ends it; a backslash is not treated as an escape.
        LString = C != u'"';
        continue;
      }
      if (C == u'/' && i + 1 < L.size() && L[i + 1] == u'*')
      {
        LComment = true;
        ++i;
        continue;
      }
      if (C == u'"')
      {
        LString = true;
        continue;
      }
      const TPosition P{int32_t(i) + 1, LLine};
      static const QString COpen = QStringLiteral("([{");
      static const QString CClose = QStringLiteral(")]}");
      if (COpen.contains(C))
      {
        LOpen[C].push_back(P);
        // {0, -1} marks a bracket with no partner; ExpectPairsOfTheText tests for it with Line <
        // 0.
        LPairs[P] = {0, -1};
      }
      else if (const qsizetype k = CClose.indexOf(C); k >= 0)
      {
        std::vector<TPosition>& LStack = LOpen[COpen[k]];
        // A closer with no open bracket of its kind keeps the no-partner mark.
        LPairs[P] = {0, -1};
        if (!LStack.empty())
        {
          LPairs[LStack.back()] = P;
          LPairs[P] = LStack.back();
          LStack.pop_back();
        }
      }
    }
  }
  return LPairs;
}

struct VellocMatchingTokensTest : public TVellocEditorTest
{
  void SetUp() override
  {
    TVellocEditorTest::SetUp();
    ASSERT_TRUE(LoadHighlighterDefinition(Editor, CDefinition, QStringLiteral("Brackets")));
  }

  // Every bracket outside comments and strings finds the reference's partner
  // from its own half.
  void ExpectPairsOfTheText(const std::string& AStep)
  {
    // The lines come from the editor's own text, so the reference reads exactly what the editor
    // holds after each edit.
    const QStringList LLines = Editor.Lines()->GetTextStr().split(u'\n');
    for (const auto& [At, Partner] : ReferencePairs(LLines))
    {
      TVellocMatchingPairMatch LMatch;
      const TVellocMatchingTokenResult LResult =
          Editor.GetMatchingToken(Editor.TextToViewPosition(GetPosition(At.Char, At.Line)), LMatch);
      // Whether At is an opener decides which end of the match holds the partner, and which result
      // means both halves were found.
      const bool LOpen = QStringLiteral("([{").contains(LLines[At.Line][At.Char - 1]);
      const TVellocTextPosition LFound = LOpen ? LMatch.CloseTokenPos : LMatch.OpenTokenPos;
      const TVellocMatchingTokenResult LBoth = LOpen ? TVellocMatchingTokenResult::trOpenAndCloseTokenFound
                                                     : TVellocMatchingTokenResult::trCloseAndOpenTokenFound;
      // For a bracket with no partner, only the both-found result is ruled out; any other result
      // is accepted.
      if (Partner.Line < 0)
        EXPECT_NE(LResult, LBoth) << AStep << " at " << At.Line << ":" << At.Char;
      else
      {
        EXPECT_EQ(LResult, LBoth) << AStep << " at " << At.Line << ":" << At.Char;
        EXPECT_EQ(LFound, GetPosition(Partner.Char, Partner.Line)) << AStep << " at " << At.Line << ":" << At.Char;
      }
      // Stops at the first failure, so one broken step does not repeat the same error for every
      // bracket.
      if (::testing::Test::HasFailure())
        return;
    }
  }
};

TEST_F(VellocMatchingTokensTest, PairsFollowEveryEditUndoAndRedo)
{
  // LF line breaks make GetTextStr split cleanly on '\n'.
  Editor.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
  // The start text has a '(' inside a comment that spans two lines, a ']' inside that same
  // comment, a '(' inside a string, a '{' closed two lines lower, and an unmatched '(' on the last
  // line.
  Editor.SetText(QStringLiteral("f(a) {\n  g[(b)] /* (\n  ] */ \"(\" {\n  }\n}\n(x\n"));
  ExpectPairsOfTheText("start");
  // A fixed seed makes the 400 steps the same on every run, so a failing step can be repeated.
  QRandomGenerator LRandom(87153);
  const QStringList CTyped{"(", ")", "{", "}", "[", "]", "/*", "*/", "\"", "x", " "};
  for (int LStep = 0; LStep < 400 && !HasFailure(); ++LStep)
  {
    const int32_t LLine = int32_t(LRandom.bounded(Editor.Lines()->Count()));
    // Char runs from 1 to length + 1, so the caret can also stand just past the end of the line.
    const int32_t LChar = 1 + int32_t(LRandom.bounded(Editor.Lines()->StringLength(LLine) + 1));
    Editor.SetTextPosition(GetPosition(LChar, LLine));
    std::string LWhat;
    // Values 0 to 4 run commands and 5 to 8 type an entry, so about 4 steps in 9 type text.
    switch (LRandom.bounded(9))
    {
    case 0:
      Editor.CommandProcessor(K::LineBreak);
      LWhat = "line break";
      break;
    case 1:
      Editor.CommandProcessor(K::DeleteChar);
      LWhat = "delete";
      break;
    case 2:
      Editor.CommandProcessor(K::DeleteLine);
      LWhat = "delete line";
      break;
    case 3:
      Editor.CommandProcessor(K::Undo);
      LWhat = "undo";
      break;
    case 4:
      Editor.CommandProcessor(K::Redo);
      LWhat = "redo";
      break;
    default:
    {
      const QString LTyped = CTyped[LRandom.bounded(CTyped.size())];
      for (const QChar C : LTyped)
        Editor.CommandProcessor(K::Char, C);
      LWhat = "type " + LTyped.toStdString();
      break;
    }
    }
    // A caret that then stands beside brackets asks the search, as moves do.
    Editor.ScanMatchingPair();
    ExpectPairsOfTheText("step " + std::to_string(LStep) + " (" + LWhat + ")");
  }
  // And the same text read afresh agrees.
  TVelloc LFresh(&Parent);
  ASSERT_TRUE(LoadHighlighterDefinition(LFresh, CDefinition, QStringLiteral("Brackets")));
  LFresh.SetText(Editor.Text());
  const QStringList LLines = Editor.Lines()->GetTextStr().split(u'\n');
  for (const auto& [At, Partner] : ReferencePairs(LLines))
  {
    TVellocMatchingPairMatch A, B;
    const TVellocViewPosition P = Editor.TextToViewPosition(GetPosition(At.Char, At.Line));
    EXPECT_EQ(Editor.GetMatchingToken(P, A),
              LFresh.GetMatchingToken(LFresh.TextToViewPosition(GetPosition(At.Char, At.Line)), B));
    EXPECT_EQ(A.OpenTokenPos, B.OpenTokenPos);
    EXPECT_EQ(A.CloseTokenPos, B.CloseTokenPos);
  }
}

// A bracket far from its partner, asked again and again as a caret passes it
// and as lines are typed between them.
TEST_F(VellocMatchingTokensTest, FarPartnerAcrossManyLinesAndEdits)
{
  QString LText = QStringLiteral("{ (\n");
  for (int i = 0; i < 3000; ++i)
    LText += i % 7 == 0 ? QStringLiteral("  f(a[i]) { }\n") : QStringLiteral("  x = y;\n");
  LText += QStringLiteral(") }\n");
  Editor.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
  Editor.SetText(LText);
  const int32_t LLast = Editor.Lines()->Count() - 2;
  const auto LPartnerOf = [&](const TVellocTextPosition& AAt)
  {
    TVellocMatchingPairMatch LMatch;
    const TVellocMatchingTokenResult LResult = Editor.GetMatchingToken(Editor.TextToViewPosition(AAt), LMatch);
    // (0, -1) stands for no partner found.
    return LResult == TVellocMatchingTokenResult::trCloseAndOpenTokenFound   ? LMatch.OpenTokenPos
           : LResult == TVellocMatchingTokenResult::trOpenAndCloseTokenFound ? LMatch.CloseTokenPos
                                                                             : TVellocTextPosition(0, -1);
  };
  EXPECT_EQ(LPartnerOf(GetPosition(3, LLast)), GetPosition(1, 0));
  EXPECT_EQ(LPartnerOf(GetPosition(1, LLast)), GetPosition(3, 0));
  EXPECT_EQ(LPartnerOf(GetPosition(1, 0)), GetPosition(3, LLast));
  // An opener typed in the middle takes the closer from below.
  Editor.SetTextPosition(GetPosition(1, 1500));
  Editor.CommandProcessor(K::Char, QChar(u'('));
  EXPECT_EQ(LPartnerOf(GetPosition(1, LLast)), GetPosition(1, 1500));
  EXPECT_EQ(LPartnerOf(GetPosition(3, LLast)), GetPosition(1, 0));
  // A comment opened above hides it, and the old pair is back.
  Editor.SetTextPosition(GetPosition(1, 1400));
  Editor.CommandProcessor(K::Char, QChar(u'/'));
  Editor.CommandProcessor(K::Char, QChar(u'*'));
  Editor.SetTextPosition(GetPosition(1, 1600));
  Editor.CommandProcessor(K::Char, QChar(u'*'));
  Editor.CommandProcessor(K::Char, QChar(u'/'));
  EXPECT_EQ(LPartnerOf(GetPosition(1, LLast)), GetPosition(3, 0));
  // Lines inserted and deleted between the halves.
  Editor.SetTextPosition(GetPosition(1, 10));
  for (int i = 0; i < 5; ++i)
    Editor.CommandProcessor(K::LineBreak);
  EXPECT_EQ(LPartnerOf(GetPosition(1, LLast + 5)), GetPosition(3, 0));
  for (int i = 0; i < 8; ++i)
    Editor.CommandProcessor(K::DeleteLine);
  EXPECT_EQ(LPartnerOf(GetPosition(1, LLast - 3)), GetPosition(3, 0));
  EXPECT_EQ(LPartnerOf(GetPosition(3, 0)), GetPosition(1, LLast - 3));
}

// Two views of one text: an edit in either one changes the pairs that both
// show.
TEST_F(VellocMatchingTokensTest, AnEditInAChainedViewReachesBoth)
{
  QString LText = QStringLiteral("{\n");
  for (int i = 0; i < 500; ++i)
    LText += QStringLiteral("  g(x[%1]);\n").arg(i);
  LText += QStringLiteral("}\n");
  Editor.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
  Editor.SetText(LText);
  TVelloc LView(&Parent);
  ASSERT_TRUE(LoadHighlighterDefinition(LView, CDefinition, QStringLiteral("Brackets")));
  // After chaining, both views share one line list, which is checked by comparing the pointers.
  LView.ChainEditor(&Editor);
  ASSERT_EQ(LView.Lines(), Editor.Lines());
  const auto LOpenerOf = [](TVelloc& AEditor, const TVellocTextPosition& AAt)
  {
    TVellocMatchingPairMatch LMatch;
    return AEditor.GetMatchingToken(AEditor.TextToViewPosition(AAt), LMatch) ==
                   TVellocMatchingTokenResult::trCloseAndOpenTokenFound
               ? LMatch.OpenTokenPos
               : TVellocTextPosition(0, -1);
  };
  EXPECT_EQ(LOpenerOf(Editor, GetPosition(1, 501)), GetPosition(1, 0));
  EXPECT_EQ(LOpenerOf(LView, GetPosition(1, 501)), GetPosition(1, 0));
  LView.SetTextPosition(GetPosition(1, 250));
  LView.CommandProcessor(K::Char, QChar(u'{'));
  LView.CommandProcessor(K::LineBreak);
  EXPECT_EQ(LOpenerOf(Editor, GetPosition(1, 502)), GetPosition(1, 250));
  EXPECT_EQ(LOpenerOf(LView, GetPosition(1, 502)), GetPosition(1, 250));
  Editor.CommandProcessor(K::Undo);
  Editor.CommandProcessor(K::Undo);
  EXPECT_EQ(LOpenerOf(Editor, GetPosition(1, 501)), GetPosition(1, 0));
  EXPECT_EQ(LOpenerOf(LView, GetPosition(1, 501)), GetPosition(1, 0));
}

} // namespace
