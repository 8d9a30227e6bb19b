/*
 * Drives the editor's search, replace and spell-check navigation commands and checks caret moves,
 * hits, beeps, dialog questions, text and undo. The fixture swaps in a beep handler that counts
 * beeps and puts the previous one back after each test. Search sets the options and then the
 * search text, so Hits() can be read right away. Dump turns a hit list into text, so the hits kept
 * up to date after edits can be compared with those of a full SearchAll.
 */
#include "TestSupport.h"
#include "Velloc.Beep.h"
#include "Velloc.Caret.MultiEdit.h"
#include "Velloc.Caret.h"
#include "Velloc.Lines.h"
#include "Velloc.Replace.h"
#include "Velloc.Search.h"
#include "Velloc.SpellCheck.h"
#include "Velloc.Texts.h"
#include "VellocEditorTestFixture.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace
{

using enum TVellocSearchOption;
using enum TVellocReplaceOption;

// Beeps counts the calls to the swapped-in handler, and PreviousBeep holds the handler to put
// back.
struct TSearchCommandsTest : public TVellocEditorTest
{
  int Beeps = 0;
  TVellocBeepHandler PreviousBeep;

  void SetUp() override
  {
    TVellocEditorTest::SetUp();
    // The handler is swapped only after the base setup has run.
    PreviousBeep = SetVellocBeepHandler([this] { ++Beeps; });
  }
  // Puts the previous beep handler back, so the counter doesn't outlive the test.
  void TearDown() override { SetVellocBeepHandler(PreviousBeep); }

  // The options come first, so the search text is searched under them.
  void Search(const QString& AText, TVellocSearchOptions AOptions)
  {
    Editor.Search()->SetOptions(AOptions);
    Editor.Search()->SetSearchText(AText);
  }
  QList<TVellocSearchItem> Hits() const { return Editor.Search()->Items(); }
  QString Text() const { return Editor.Lines()->GetTextStr(); }
  void SetUpReplace(TVellocSearchEngine AEngine, TVellocReplaceOptions AOptions,
                    TVellocReplaceTextAction AAction = TVellocReplaceTextAction::rtaReplace)
  {
    Editor.Replace()->SetEngine(AEngine);
    Editor.Replace()->SetOptions(AOptions);
    Editor.Replace()->SetAction(AAction);
  }
};

// Each hit becomes "line:char-line:char " from its begin and end positions, for example "0:3-0:5
// ".
std::string Dump(const QList<TVellocSearchItem>& AItems)
{
  std::string LText;
  for (const TVellocSearchItem& I : AItems)
    LText += std::to_string(I.BeginTextPosition.Line) + ':' + std::to_string(I.BeginTextPosition.Char) + '-' +
             std::to_string(I.EndTextPosition.Line) + ':' + std::to_string(I.EndTextPosition.Char) + ' ';
  return LText;
}

// --- Finding -------------------------------------------------------------------------------

TEST_F(TSearchCommandsTest, FindNextWithOneHitBehindTheCaretStaysAndSaysFound)
{
  // The only hit lies before the caret at char 9.
  Editor.SetText(QStringLiteral("alpha beta"));
  Search(QStringLiteral("alpha"), {soBeepIfStringNotFound});
  Editor.SetTextPosition(GetPosition(9, 0));
  // The result is still true, the caret stays at char 9, and the beep option sounds once.
  EXPECT_TRUE(Editor.FindNext(true));
  EXPECT_EQ(Editor.TextPosition(), GetPosition(9, 0));
  EXPECT_EQ(Beeps, 1);
}

TEST_F(TSearchCommandsTest, FindNextAndPreviousWrapAsTheOptionsSay)
{
  Editor.SetText(QStringLiteral("x ab ab y\nz"));
  struct TCase
  {
    bool Next;
    TVellocSearchOptions Options;
    TVellocTextPosition From;
    bool Found;
    TVellocTextPosition Caret;
    int Beeps;
  } const CCases[] = {
      // Wrap-around finds the first hit without a beep.
      {true, {soWrapAround, soBeepIfStringNotFound}, GetPosition(2, 1), true, GetPosition(5, 0), 0},
      // Without it the beep sounds and the restart question is not set: no move.
      {true, {soBeepIfStringNotFound}, GetPosition(2, 1), false, GetPosition(2, 1), 1},
      // Backwards the beep sounds before the wrap.
      {false, {soWrapAround, soBeepIfStringNotFound}, GetPosition(1, 0), true, GetPosition(6, 0), 1},
      {false, {soWrapAround}, GetPosition(1, 0), true, GetPosition(6, 0), 0},
  };
  for (const TCase& C : CCases)
  {
    Beeps = 0;
    Search(QStringLiteral("ab"), C.Options);
    Editor.SetTextPosition(C.From);
    // Going forward, the caret lands at the end of a hit, (5,0). Going back, it lands at the start
    // of a hit, (6,0).
    EXPECT_EQ(C.Next ? Editor.FindNext(true) : Editor.FindPrevious(true), C.Found);
    EXPECT_EQ(Editor.TextPosition(), C.Caret);
    EXPECT_EQ(Beeps, C.Beeps);
  }
}

TEST_F(TSearchCommandsTest, RestartQuestionDecidesTheWrap)
{
  Editor.SetText(QStringLiteral("ab ab x"));
  // With this option, a failed search asks whether to start again from the beginning.
  Search(QStringLiteral("ab"), {soShowSearchMatchNotFound});
  for (const TModalResult LAnswer : {mrYes, mrNo})
  {
    TMessageDialogAnswerer LAnswerer;
    LAnswerer.Queue(LAnswer);
    // Char 7 lies after both hits, so the search fails and asks the question.
    Editor.SetTextPosition(GetPosition(7, 0));
    EXPECT_EQ(Editor.FindNext(true), LAnswer == mrYes);
    ASSERT_EQ(LAnswerer.Questions().size(), 1);
    EXPECT_EQ(LAnswerer.Questions().at(0).Message,
              QStringLiteral("Search match not found.\n\nRestart search from the beginning of the file?"));
    // Yes wraps to the end of the first hit at char 3. No leaves the caret where it was.
    EXPECT_EQ(Editor.TextPosition(), LAnswer == mrYes ? GetPosition(3, 0) : GetPosition(7, 0));
  }
}

TEST_F(TSearchCommandsTest, StringNotFoundIsShownOnlyWhenHandled)
{
  Editor.SetText(QStringLiteral("nothing here"));
  Search(QStringLiteral("zebra"), {soShowSearchStringNotFound});
  TMessageDialogAnswerer LAnswerer;
  // The false argument shows no message.
  EXPECT_FALSE(Editor.FindNext(false));
  EXPECT_TRUE(LAnswerer.Questions().isEmpty());
  EXPECT_FALSE(Editor.FindNext(true));
  ASSERT_EQ(LAnswerer.Questions().size(), 1);
  EXPECT_EQ(LAnswerer.Questions().at(0).Message, QStringLiteral("Search string 'zebra' not found"));
  // The application's translation replaces the control's own text.
  SetVellocText(QStringLiteral("SearchStringNotFound"), QStringLiteral("'%s' fehlt"));
  EXPECT_FALSE(Editor.FindNext(true));
  // The question was stored when it was asked, so clearing the translation before the check still
  // leaves "%s" filled with the search text.
  SetVellocText(QStringLiteral("SearchStringNotFound"), QString());
  EXPECT_EQ(LAnswerer.Questions().at(1).Message, QStringLiteral("'zebra' fehlt"));
}

TEST_F(TSearchCommandsTest, FindAllMakesCaretsOnlyInMultiCaretMode)
{
  Editor.SetText(QStringLiteral("ab x ab\nab"));
  Search(QStringLiteral("ab"), {});
  Editor.Caret()->MultiEdit()->SetActive(false);
  Editor.FindAll();
  // With multi-edit off, finding all makes no carets.
  EXPECT_EQ(Editor.MultiCarets(), nullptr);
  Editor.Caret()->MultiEdit()->SetActive(true);
  Editor.FindAll();
  ASSERT_NE(Editor.MultiCarets(), nullptr);
  // One caret for each of the three hits.
  EXPECT_EQ(Editor.MultiCarets()->size(), 3);
}

// --- The result list -----------------------------------------------------------------------

TEST_F(TSearchCommandsTest, NearOperatorFindsBothOrdersWithEscapedTerms)
{
  // The lines are built so that some pairs are within the word distance of the near operator and
  // some are not.
  Editor.SetText(QStringLiteral("foo one bar\nbar one two foo\nfoo a b c bar\nc++ and java\na x b"));
  // The near operator is off unless it is enabled.
  Editor.Search()->NearOperator().Enabled = true;
  struct TCase
  {
    const char* Query;
    qsizetype Hits;
  } const CCases[] = {{"foo near:2 bar", 2}, {"c++ NEAR java", 1}, {"a NEAR:0 b", 1}};
  for (const TCase& C : CCases)
  {
    Search(QString::fromUtf8(C.Query), {});
    EXPECT_EQ(Hits().size(), C.Hits) << C.Query;
    // An empty status means no error was reported.
    EXPECT_EQ(Editor.SearchStatus(), QString()) << C.Query;
  }
  // Not three pieces: the query is searched as it stands.
  Search(QStringLiteral("foo NEAR bar baz"), {});
  EXPECT_TRUE(Hits().isEmpty());
  // The engine is still the normal one after the failed parse.
  EXPECT_EQ(Editor.SearchEngine()->Engine(), TVellocSearchEngine::seNormal);
}

TEST_F(TSearchCommandsTest, SearchInSelectionKeepsInnerLinesWhole)
{
  Editor.SetText(QStringLiteral("k\nk\nxx k\nk xx\nxx k xx\nk"));
  TVellocSearchInSelection* LArea = Editor.Search()->InSelection();
  LArea->SetActive(true);
  LArea->SelectionStartPosition = GetPosition(4, 2);
  LArea->SelectionEndPosition = GetPosition(3, 4);
  Search(QStringLiteral("k"), {});
  const QList<TVellocSearchItem> LHits = Hits();
  ASSERT_EQ(LHits.size(), 2);
  EXPECT_EQ(LHits.at(0).BeginTextPosition, GetPosition(4, 2));
  EXPECT_EQ(LHits.at(1).BeginTextPosition, GetPosition(1, 3));
}

TEST_F(TSearchCommandsTest, IgnoredCommentsHideHitsToTheirLastCharacter)
{
  Editor.Highlighter()->LoadFromFile(FixturePath(QStringLiteral("editor-control/highlighters/c-like.json")));
  ASSERT_TRUE(Editor.Highlighter()->Loaded());
  Editor.SetText(QStringLiteral("x = 1; // x\n/* x\nx */ x\nx"));
  Search(QStringLiteral("x"), {soIgnoreComments});
  QStringList LBegins;
  for (const TVellocSearchItem& LItem : Hits())
    LBegins << QStringLiteral("%1:%2").arg(LItem.BeginTextPosition.Line).arg(LItem.BeginTextPosition.Char);
  EXPECT_EQ(LBegins, QStringList({"0:1", "2:6", "3:1"}));
  // The hits follow an edit that opens a comment over the lines below it.
  Editor.SetTextPosition(GetPosition(1, 0));
  Editor.InsertTextAtCaret(QStringLiteral("/*"));
  const std::string LFollowed = Dump(Hits());
  Editor.SearchAll();
  // The hits kept up to date by the edit must equal those of a fresh full search.
  EXPECT_EQ(LFollowed, Dump(Hits()));
  EXPECT_EQ(Hits().size(), 2);
}

TEST_F(TSearchCommandsTest, BreakPositionsWidenToWholeWords)
{
  Editor.SetText(QStringLiteral("alpha beta.gamma"));
  // Char 3 widens back to the start of "alpha". Char 6 is the space after "alpha" and stays where
  // it is.
  EXPECT_EQ(Editor.GetPreviousBreakPosition(GetPosition(3, 0)), GetPosition(1, 0));
  EXPECT_EQ(Editor.GetPreviousBreakPosition(GetPosition(6, 0)), GetPosition(6, 0));
  // Inside "beta" the next break is char 11, the '.'. Inside "gamma" it is the line end at char
  // 17.
  EXPECT_EQ(Editor.GetNextBreakPosition(GetPosition(9, 0)), GetPosition(11, 0));
  EXPECT_EQ(Editor.GetNextBreakPosition(GetPosition(14, 0)), GetPosition(17, 0));
  EXPECT_EQ(Editor.GetNextBreakPosition(GetPosition(1, 0)), GetPosition(1, 0));
}

TEST_F(TSearchCommandsTest, InvalidPatternGivesStatusAndNoHits)
{
  Editor.SetText(QStringLiteral("a(b"));
  Editor.Search()->SetEngine(TVellocSearchEngine::seRegularExpression);
  // "(" doesn't compile as a regular expression.
  Search(QStringLiteral("("), {});
  EXPECT_TRUE(Hits().isEmpty());
  EXPECT_FALSE(Editor.SearchStatus().isEmpty());
  SetUpReplace(TVellocSearchEngine::seRegularExpression, {roEntireScope, roReplaceAll});
  // Replacing with the bad pattern returns 0 and leaves the text as it was.
  EXPECT_EQ(Editor.ReplaceText(QStringLiteral("("), QStringLiteral("x"), true, 0), 0);
  EXPECT_EQ(Text(), QStringLiteral("a(b"));
  // The wrap option is back after the replacement.
  Editor.Search()->SetOption(soWrapAround, true);
  // The search options are changed while replacing, so this checks that the wrap option comes
  // back.
  Editor.ReplaceText(QStringLiteral("("), QStringLiteral("x"), true, 0);
  EXPECT_TRUE(Editor.Search()->Options().Contains(soWrapAround));
}

// The hits follow edits line by line; they must equal a whole search.
TEST_F(TSearchCommandsTest, HitsFollowRandomEditsAsAWholeSearchFinds)
{
  // A fixed seed makes every run make the same 300 edits for each engine.
  QRandomGenerator LRandom(43);
  const QString CPieces[] = {QStringLiteral("ab"), QStringLiteral("a"), QStringLiteral("b"),
                             QStringLiteral("\n"), QStringLiteral(" "), QStringLiteral("xab\nab")};
  struct TEngine
  {
    TVellocSearchEngine Engine;
    const char* Pattern;
  } const CEngines[] = {{TVellocSearchEngine::seNormal, "ab"},
                        {TVellocSearchEngine::seRegularExpression, "a+b"},
                        {TVellocSearchEngine::seRegularExpression, "b\\s+a"}};
  for (const TEngine& E : CEngines)
  {
    Editor.SetText(QStringLiteral("ab ab\nxaab\n\nb a"));
    Editor.Search()->SetEngine(E.Engine);
    Search(QString::fromUtf8(E.Pattern), {});
    for (int i = 0; i < 300; ++i)
    {
      // Any line, and any char from 1 to one past the line end.
      const int32_t LLine = int32_t(LRandom.bounded(Editor.Lines()->Count()));
      const int32_t LChar = int32_t(LRandom.bounded(Editor.Lines()->StringLength(LLine) + 1)) + 1;
      Editor.SetTextPosition(GetPosition(LChar, LLine));
      // One edit in three is a backspace, and the rest insert a piece. Some pieces add line
      // breaks, so a hit can move to another line or span lines under "b\s+a".
      if (LRandom.bounded(3) == 0)
        Editor.CommandProcessor(TKeyCommands::Backspace);
      else
        Editor.InsertTextAtCaret(CPieces[LRandom.bounded(int(std::size(CPieces)))]);
      // The hits as kept up to date after the edit, taken before SearchAll recomputes them.
      const std::string LFollowed = Dump(Hits());
      Editor.SearchAll();
      ASSERT_EQ(LFollowed, Dump(Hits())) << E.Pattern << " after edit " << i;
    }
  }
}

// --- Replacing -----------------------------------------------------------------------------

TEST_F(TSearchCommandsTest, ReplaceAllVisitsFromTheEndAndKeepsToTheStart)
{
  // Over the entire scope, all three "a" become "aa", and the hits grow as they are replaced.
  SetUpReplace(TVellocSearchEngine::seNormal, {roEntireScope, roReplaceAll});
  Editor.SetText(QStringLiteral("a a a"));
  EXPECT_EQ(Editor.ReplaceText(QStringLiteral("a"), QStringLiteral("aa"), true, 0), 3);
  EXPECT_EQ(Text(), QStringLiteral("aa aa aa"));
  SetUpReplace(TVellocSearchEngine::seNormal, {roReplaceAll});
  Editor.SetText(QStringLiteral("a a a"));
  // Without the entire scope, the work starts at char 2, so the "a" before the caret stays as it
  // is.
  Editor.SetTextPosition(GetPosition(2, 0));
  EXPECT_EQ(Editor.ReplaceText(QStringLiteral("a"), QStringLiteral("aa"), true, 0), 3);
  EXPECT_EQ(Text(), QStringLiteral("a aa aa"));
  // One undo takes the whole replacement back.
  Editor.DoUndo();
  EXPECT_EQ(Text(), QStringLiteral("a a a"));
}

TEST_F(TSearchCommandsTest, ReplacementTextsByEngine)
{
  // In each row: the engine, the search text, the replacement, the text before and the text after.
  struct TCase
  {
    TVellocSearchEngine Engine;
    const char* Search;
    const char* Replace;
    const char* Before;
    const char* After;
  } const CCases[] = {
      {TVellocSearchEngine::seExtended, "-", "x\\ty", "a-b", "ax\tyb"},
      {TVellocSearchEngine::seExtended, "-", "x\\\\ty", "a-b", "ax\\tyb"},
      // The substitution sees the hit's context: look-behind, \b and anchors.
      {TVellocSearchEngine::seRegularExpression, "(?<=a)b", "X", "ab cb ab", "aX cb aX"},
      {TVellocSearchEngine::seRegularExpression, "\\b(\\w+)ing\\b", "${1}ed", "singing ring", "singed red"},
      {TVellocSearchEngine::seRegularExpression, "^b", "B", "bb\nb", "Bb\nB"},
  };
  // The extended engine turns "\t" in the replacement into a tab, and a doubled backslash into one
  // backslash. For "\b(\w+)ing\b", "singing" becomes "sing"+"ed" and "ring" becomes "r"+"ed". "^b"
  // matches at the start of each line.
  for (const TCase& C : CCases)
  {
    SetUpReplace(C.Engine, {roEntireScope, roReplaceAll});
    Editor.SetText(QString::fromUtf8(C.Before));
    Editor.ReplaceText(QString::fromUtf8(C.Search), QString::fromUtf8(C.Replace), true, 0);
    EXPECT_EQ(Text(), QString::fromUtf8(C.After)) << C.Search;
  }
}

TEST_F(TSearchCommandsTest, ReplaceAllOverLinesIsOneUndoAndRedoStep)
{
  struct TCase
  {
    TVellocSearchEngine Engine;
    const char* Search;
    const char* Replace;
    const char* Before;
    const char* After;
  } const CCases[] = {
      {TVellocSearchEngine::seNormal, "int", "long", "int a; int b;\nfloat c;\r\nprint(int)\nint",
       "long a; long b;\nfloat c;\r\nprlong(long)\nlong"},
      {TVellocSearchEngine::seNormal, "ab", "", "abab x ab\nab\ncab", " x \n\nc"},
      {TVellocSearchEngine::seNormal, "\xF0\x9F\x98\x80", "e",
       "\xF0\x9F\x98\x80"
       "a\xF0\x9F\x98\x80\nb\xF0\x9F\x98\x80",
       "eae\nbe"},
      // Replacements with a line break or a NUL take the general path.
      {TVellocSearchEngine::seExtended, ";", "\\n", "a;b;c\nd;e", "a\r\nb\r\nc\nd\r\ne"},
      {TVellocSearchEngine::seExtended, "-", "\\0", "a-b\n-", "a@b\n@"}, // "@" stands for NUL
  };
  for (const TCase& C : CCases)
  {
    // Case sensitive, all hits over the entire scope.
    SetUpReplace(C.Engine, {roEntireScope, roReplaceAll, roCaseSensitive});
    const QString LBefore = QString::fromUtf8(C.Before);
    // NUL can't be written in the expected C string, so '@' marks where it goes.
    const QString LAfter = QString::fromUtf8(C.After).replace(u'@', QChar(u'\0'));
    Editor.SetText(LBefore);
    // With the undo list cleared first, CanUndo being false after one undo proves that the whole
    // replacement was one step.
    Editor.ClearUndo();
    Editor.ReplaceText(QString::fromUtf8(C.Search), QString::fromUtf8(C.Replace), true, 0);
    EXPECT_EQ(Text(), LAfter) << C.Search;
    Editor.DoUndo();
    EXPECT_EQ(Text(), LBefore) << C.Search;
    EXPECT_FALSE(Editor.CanUndo()) << C.Search;
    Editor.DoRedo();
    EXPECT_EQ(Text(), LAfter) << C.Search;
  }
}

TEST_F(TSearchCommandsTest, PromptedReplaceFollowsTheAnswers)
{
  struct TCase
  {
    std::vector<TVellocReplaceAction> Answers;
    int32_t Result;
    const char* After;
    bool Canceled;
  } const CCases[] = {
      {{TVellocReplaceAction::raCancel}, 0, "abc abc abc x", true},
      {{TVellocReplaceAction::raSkip, TVellocReplaceAction::raSkip, TVellocReplaceAction::raReplace},
       -1,
       "abc abc Z x",
       false},
      // "All" at a hit of three characters replaces it and the rest.
      {{TVellocReplaceAction::raSkip, TVellocReplaceAction::raReplaceAll}, 1, "abc Z Z x", false},
  };
  for (const TCase& C : CCases)
  {
    SetUpReplace(TVellocSearchEngine::seNormal, {roEntireScope, roPrompt});
    Editor.SetText(QStringLiteral("abc abc abc x"));
    size_t LAsked = 0;
    // Each question takes the next queued answer and cancels once they run out.
    Editor.Events().OnReplaceText = [&](QObject*, const TVellocReplaceTextParams&, TVellocReplaceAction& AAction)
    { AAction = LAsked < C.Answers.size() ? C.Answers[LAsked++] : TVellocReplaceAction::raCancel; };
    // The expected results are 0 when cancelled at once, -1 when only prompted replacements were
    // made, and 1 when the rest were replaced with "All".
    EXPECT_EQ(Editor.ReplaceText(QStringLiteral("abc"), QStringLiteral("Z"), false, 0), C.Result);
    EXPECT_EQ(Text(), QString::fromUtf8(C.After));
    EXPECT_EQ(Editor.ReplaceCanceled(), C.Canceled);
    // The handler captures locals of this loop step, so it is cleared before they go out of scope.
    Editor.Events().OnReplaceText = nullptr;
  }
}

TEST_F(TSearchCommandsTest, DeleteLineActionDeletesALineOnce)
{
  // Each hit deletes its line instead of replacing text.
  SetUpReplace(TVellocSearchEngine::seNormal, {roEntireScope, roReplaceAll}, TVellocReplaceTextAction::rtaDeleteLine);
  Editor.SetText(QStringLiteral("keep\nq q q\nkeep too\nq"));
  // All four hits are counted, but "q q q" is deleted only once, so just the two "keep" lines
  // remain.
  EXPECT_EQ(Editor.ReplaceText(QStringLiteral("q"), QString(), true, 0), 4);
  EXPECT_EQ(Text(), QStringLiteral("keep\nkeep too"));
}

// --- Spell-check navigation ------------------------------------------------------------------

TEST_F(TSearchCommandsTest, SpellCheckErrorsAreWalkedWithoutWrap)
{
  TVellocSpellCheck LCheck;
  // Loads the en_US dictionary at a fixed system path; the test then expects it to mark "Teh" and
  // "teh" and nothing else.
  LCheck.SetFilename(QStringLiteral("/usr/share/hunspell/en_US"));
  Editor.SetSpellCheck(&LCheck);
  Editor.SetOption(TVellocOption::eoSpellCheck, true);
  Editor.SetText(QStringLiteral("Teh cat\nsat on teh mat"));
  Editor.DoSpellCheck();
  ASSERT_EQ(LCheck.Items().size(), 2);
  // The errors after the caret: the word it stands on is not one of them.
  Editor.SetTextPosition(GetBOFPosition());
  Editor.SpellCheckFindNextError();
  EXPECT_EQ(Editor.TextPosition(), GetPosition(11, 1));
  Editor.SpellCheckFindNextError();
  // There is no error after the last one, and the search doesn't wrap, so the caret stays.
  EXPECT_EQ(Editor.TextPosition(), GetPosition(11, 1));
  Editor.SpellCheckFindPreviousError();
  EXPECT_EQ(Editor.TextPosition(), GetPosition(4, 0));
  Editor.SpellCheckFindPreviousError();
  EXPECT_EQ(Editor.TextPosition(), GetPosition(4, 0));
  // Unsets the spell checker before the local LCheck goes out of scope.
  Editor.SetSpellCheck(nullptr);
}

} // namespace
