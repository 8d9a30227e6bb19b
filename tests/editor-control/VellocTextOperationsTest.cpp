/*
 * Checks the editor's text operations (sorting, line deletion, trimming, comment deletion, case
 * toggling, counts and ReplaceLine) and snippet insertion and expansion. Each case sets its text
 * with Start, which fixes LF line breaks and puts the caret at the start, so Text() can be
 * compared with LF literals. Positions are written as GetPosition(character, line), with
 * characters counted from 1 and lines from 0. Most cases also undo through ProbeUndo and require
 * the undo list to be empty again, which shows the operation was recorded as one step.
 */
#include "TestSupport.h"
#include "Velloc.CompletionProposal.Snippets.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.Selection.h"
#include "Velloc.Tabs.h"
#include "Velloc.Undo.List.h"
#include "Velloc.h"
#include "VellocEditorTestFixture.h"

#include "../tools/probe/ProbeUndo.h"

#include <gtest/gtest.h>

namespace
{

// Folder of highlighter definitions; the C++ one lets DeleteComments find comments.
const QString CHighlighters = FixturePath(QStringLiteral("../../Source/Highlighters/"));

struct VellocTextOperationsTest : public TVellocEditorTest
{
  void SetUp() override
  {
    TVellocEditorTest::SetUp();
    Parent.show();
    Editor.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
  }
  // The line break is set again after SetText, and the caret goes to the first character of the
  // first line.
  void Start(const QString& AText)
  {
    Editor.SetText(AText);
    Editor.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
    Editor.SetTextPosition(GetPosition(1, 0));
  }
  QString Text() { return Editor.Lines()->GetTextStr(); }
  void Undo() { ProbeUndo(Editor); }
};

TEST_F(VellocTextOperationsTest, SortOfASelectionEndingAtCharacterOneLeavesItsEndLine)
{
  Start(QStringLiteral("e\nd\nc\nb\na\nz"));
  Select(GetPosition(1, 0), GetPosition(1, 4));
  Editor.Sort(TVellocSortOptions({TVellocSortOption::soAsc}));
  EXPECT_EQ(Text(), QStringLiteral("b\nc\nd\ne\na\nz"));
  EXPECT_EQ(Editor.SelectionStartPosition(), GetPosition(1, 0));
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(2, 3));
  Undo();
  EXPECT_EQ(Text(), QStringLiteral("e\nd\nc\nb\na\nz"));
}

// Blank lines are those holding only whitespace. DeleteLines takes a 1-based first line and a
// count, so DeleteLines(2, 2) on "a\nb\nc" removes b and c along with the break before b. An empty
// undo list after one undo means each operation was a single step.
TEST_F(VellocTextOperationsTest, LineDeletionsJoinWhatIsLeftAndUndoAsOneStep)
{
  struct TCase
  {
    const char* Name;
    QString Text;
    std::function<void(TVelloc&)> Run;
    QString Expected;
  };
  const TCase LCases[] = {
      {"three blank lines between two text lines", "one\n\n  \n\t\ntwo", [](TVelloc& E) { E.DeleteEmptyLines(); },
       "one\ntwo"},
      {"scattered blank lines, one at the end", "\na\n \nb\n\nc\n  ", [](TVelloc& E) { E.DeleteEmptyLines(); },
       "a\nb\nc"},
      {"only blank lines", " \n\n\t", [](TVelloc& E) { E.DeleteEmptyLines(); }, ""},
      {"the last two lines take the break before them", "a\nb\nc", [](TVelloc& E) { E.DeleteLines(2, 2); }, "a"},
      {"lines in the middle", "a\nb\nc\nd", [](TVelloc& E) { E.DeleteLines(2, 2); }, "a\nd"},
      {"a run past the end stops there", "a\nb", [](TVelloc& E) { E.DeleteLines(2, 9); }, "a"},
      {"blank lines at the beginning", "\n \nx\n\ny", [](TVelloc& E) { E.TrimBeginning(); }, "x\n\ny"},
      {"blank lines at the end keep the final break", "x\n\ny\n \n\n", [](TVelloc& E) { E.TrimEnd(); }, "x\n\ny\n"},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Name);
    Start(LCase.Text);
    LCase.Run(Editor);
    EXPECT_EQ(Text(), LCase.Expected);
    Undo();
    EXPECT_EQ(Text(), LCase.Text);
    EXPECT_EQ(Editor.UndoList()->ItemCount(), 0);
  }
}

TEST_F(VellocTextOperationsTest, OperationsWithNothingToDoChangeNothing)
{
  const std::function<void(TVelloc&)> LOperations[] = {
      [](TVelloc& E) { E.TrimBeginning(); },      [](TVelloc& E) { E.TrimEnd(); },
      [](TVelloc& E) { E.DeleteEmptyLines(); },   [](TVelloc& E) { E.DeleteLines(0, 1); },
      [](TVelloc& E) { E.DeleteLines(9, 1); },    [](TVelloc& E) { E.DeleteLines(1, 0); },
      [](TVelloc& E) { E.ToggleSelectedCase(); },
  };
  for (const QString& LText : {QStringLiteral("abc\ndef"), QString()})
    for (const auto& LOperation : LOperations)
    {
      Start(LText);
      LOperation(Editor);
      EXPECT_EQ(Text(), LText);
      EXPECT_EQ(Editor.UndoList()->ItemCount(), 0);
    }
  // Sorting and trimming an empty text still record their step.
  Start(QString());
  Editor.Sort(TVellocSortOptions({TVellocSortOption::soAsc}));
  EXPECT_EQ(Text(), QString());
  EXPECT_GT(Editor.UndoList()->ItemCount(), 0);
}

// Every operation below must leave a read-only text unchanged and record no undo item.
TEST_F(VellocTextOperationsTest, AReadOnlyControlIsLeftAsItIs)
{
  Editor.Highlighter()->LoadFromFile(CHighlighters + QStringLiteral("C++.json"));
  const QString LText = QStringLiteral("\n b // c\n\n a /* d */\n\n");
  Start(LText);
  Editor.RescanHighlighterRanges();
  Editor.SetReadOnly(true);
  Editor.DeleteComments();
  Editor.DeleteEmptyLines();
  Editor.TrimBeginning();
  Editor.TrimEnd();
  Editor.TrimText(TVellocTrimStyle::tsBoth);
  Editor.Sort(TVellocSortOptions({TVellocSortOption::soAsc}));
  Editor.DeleteWhitespace();
  Editor.DeleteLines(1, 2);
  EXPECT_EQ(Text(), LText);
  EXPECT_EQ(Editor.UndoList()->ItemCount(), 0);
}

// Only the comment text goes; the blanks around it and its line breaks stay, so the two-line
// comment leaves an empty line. Markers inside the string literal are kept. The ranges are
// rescanned after Start so that the comments are known.
TEST_F(VellocTextOperationsTest, DeleteCommentsKeepsTheCodeAroundComments)
{
  Editor.Highlighter()->LoadFromFile(CHighlighters + QStringLiteral("C++.json"));
  const QString LText = QStringLiteral("int a; /* x */ int b; // y\n/* a\n b */ c(); /*z*/\nd(\"/* no */\");");
  Start(LText);
  Editor.RescanHighlighterRanges();
  Editor.DeleteComments();
  EXPECT_EQ(Text(), QStringLiteral("int a;  int b; \n\n c(); \nd(\"/* no */\");"));
  Undo();
  EXPECT_EQ(Text(), LText);
}

// Seven calls walk the cycle from upper case back to upper case; the sixth state leaves "Hello
// World." unchanged. Selecting other text restarts the cycle at upper case, so "more" becomes
// "MORE".
TEST_F(VellocTextOperationsTest, ToggleSelectedCaseCyclesAndRestartsForAnotherSelection)
{
  Start(QStringLiteral("hello wORLD. more"));
  Select(GetPosition(1, 0), GetPosition(13, 0));
  // Alternating case swaps the case of each letter.
  const char* LExpected[] = {"HELLO WORLD.", "hello world.", "HELLO WORLD.", "Hello world.",
                             "Hello World.", "Hello World.", "HELLO WORLD."};
  for (const char* LCase : LExpected)
  {
    Editor.ToggleSelectedCase(-1);
    EXPECT_EQ(Editor.SelectedText(), QString::fromLatin1(LCase));
  }
  Editor.ToggleSelectedCase(-1); // lower
  Select(GetPosition(14, 0), GetPosition(18, 0));
  Editor.ToggleSelectedCase(-1);
  EXPECT_EQ(Text(), QStringLiteral("hello world. MORE"));
}

// Only tokens made of letters count as words, so "a1" and "a_b" are not counted, while a hyphen
// splits "four-five" into two words. Characters exclude blanks, tabs and line breaks: 8 + 18 = 26.
// Typing 'x' over the selected "three" gives 26 - 5 + 1 = 22.
TEST_F(VellocTextOperationsTest, CountsAndEmptiness)
{
  Start(QStringLiteral("abc a1 a_b"));
  EXPECT_EQ(Editor.WordCount(), 1);
  Start(QStringLiteral("One, two;\nthree\tfour-five caf\u00e9"));
  EXPECT_EQ(Editor.WordCount(), 6);
  EXPECT_EQ(Editor.CharacterCount(), 26);
  Select(GetPosition(1, 1), GetPosition(6, 1));
  EXPECT_EQ(Editor.WordCount(true), 1);
  EXPECT_EQ(Editor.CharacterCount(true), 5);
  // The cached count follows the edits.
  Editor.CommandProcessor(TKeyCommands::Char, QChar(u'x'));
  EXPECT_EQ(Editor.CharacterCount(), 22);
  Start(QStringLiteral(" \t\nx"));
  EXPECT_FALSE(Editor.IsEmpty());
  Start(QStringLiteral(" \t\n\n "));
  EXPECT_TRUE(Editor.IsEmpty());
}

TEST_F(VellocTextOperationsTest, ReplaceLineMarksPlaceholdersAndUndoes)
{
  Start(QStringLiteral("a\nb\nc"));
  Editor.ReplaceLine(2, QStringLiteral("new"), {});
  EXPECT_EQ(Text(), QStringLiteral("a\nnew\nc"));
  Editor.ReplaceLine(3, QString(), TVellocStringFlags({TVellocStringFlag::sfEmptyLine}));
  EXPECT_TRUE(Editor.Lines()->GetFlags(2).Contains(TVellocStringFlag::sfEmptyLine));
  Undo();
  EXPECT_FALSE(Editor.Lines()->GetFlags(2).Contains(TVellocStringFlag::sfEmptyLine));
  Undo();
  EXPECT_EQ(Text(), QStringLiteral("a\nb\nc"));
  Editor.ReplaceLine(4, QStringLiteral("x"), {});
  EXPECT_EQ(Text(), QStringLiteral("a\nb\nc"));
}

// --- Snippets ----------------------------------------------------------------------

struct VellocSnippetTest : public VellocTextOperationsTest
{
  // Adds a snippet item for a keyword. The default AExecuteWith of -1 is used for snippets that
  // are only inserted directly.
  TVellocCompletionProposalSnippetItem* AddSnippet(const QString& AKeyword, const QStringList& ALines,
                                                   int8_t AExecuteWith = -1)
  {
    TVellocCompletionProposalSnippetItem* LItem = Editor.CompletionProposal()->Snippets()->Items().Add();
    LItem->SetKeyword(AKeyword);
    LItem->SetSnippet(ALines);
    LItem->SetExecuteWith(AExecuteWith);
    return LItem;
  }
};

// {SelectedText} takes the selected "word" in place of the selection, and the caret ends after the
// inserted text, at character 11. Placeholder names must match case exactly, broken braces stay,
// and a filled-in "{Text}" is not expanded again.
TEST_F(VellocSnippetTest, PlaceholdersAreFilledOnceAndOthersStay)
{
  Start(QStringLiteral("say word now"));
  TVellocCompletionProposalSnippetItem* LItem = AddSnippet(QStringLiteral("s"), {QStringLiteral("<{SelectedText}>")});
  Select(GetPosition(5, 0), GetPosition(9, 0));
  Editor.InsertSnippet(LItem, GetPosition(9, 0));
  EXPECT_EQ(Text(), QStringLiteral("say <word> now"));
  EXPECT_EQ(Editor.TextPosition(), GetPosition(11, 0));
  // A selected text that holds a placeholder is not filled again.
  Start(QStringLiteral("{Text}"));
  LItem->SetSnippet({QStringLiteral("[{SelectedText}|{selectedtext}|{|{CurrentWord]")});
  Editor.SelectAll();
  Editor.InsertSnippet(LItem, Editor.TextPosition());
  EXPECT_EQ(Text(), QStringLiteral("[{Text}|{selectedtext}|{|{CurrentWord]"));
  Undo();
  EXPECT_EQ(Text(), QStringLiteral("{Text}"));
}

// The word around the insert position is replaced and fills {CurrentWord}. Row 2 and column 4 put
// the caret on the second snippet line after "end". That line gets the first line's indent,
// written as a tab or as four spaces according to the tab option.
TEST_F(VellocSnippetTest, LaterLinesAreIndentedAsTheFirstStands)
{
  TVellocCompletionProposalSnippetItem* LItem =
      AddSnippet(QStringLiteral("b"), {QStringLiteral("begin {CurrentWord}"), QStringLiteral("end")});
  LItem->Position()->SetActive(true);
  LItem->Position()->SetRow(2);
  LItem->Position()->SetColumn(4);
  for (const bool LTabsToSpaces : {false, true})
  {
    SCOPED_TRACE(LTabsToSpaces);
    Editor.Tabs()->SetWidth(4);
    Editor.Tabs()->SetOption(TVellocTabOption::toTabsToSpaces, LTabsToSpaces);
    Start(QStringLiteral("\tword"));
    Editor.InsertSnippet(LItem, GetPosition(3, 0));
    const QString LIndent = LTabsToSpaces ? QStringLiteral("    ") : QStringLiteral("\t");
    EXPECT_EQ(Text(), QStringLiteral("\tbegin word\n") + LIndent + QStringLiteral("end"));
    EXPECT_EQ(Editor.TextPosition(), GetPosition(int32_t(LIndent.size()) + 4, 1));
  }
}

// ExecuteWith 0 expands on a line break and 1 on a blank, and a keyword's surrounding blanks do
// not stop " fo " from matching "fo". The selection covers characters 6 to 7 of "for (;;)", which
// is the first ';'. ExecuteSnippet(0, ...) fails because "fo" expands only on a blank.
TEST_F(VellocSnippetTest, AKeywordBeforeTheCaretExpandsOnBlankOrLineBreak)
{
  AddSnippet(QStringLiteral("fi"), {QStringLiteral("first")}, 0);
  TVellocCompletionProposalSnippetItem* LItem = AddSnippet(QStringLiteral(" fo "), {QStringLiteral("for (;;)")}, 1);
  LItem->Selection()->SetActive(true);
  LItem->Selection()->SetFromRow(1);
  LItem->Selection()->SetFromColumn(6);
  LItem->Selection()->SetToRow(1);
  LItem->Selection()->SetToColumn(7);
  Start(QStringLiteral("x fo"));
  EXPECT_FALSE(Editor.ExecuteSnippet(0, GetPosition(5, 0)));
  EXPECT_TRUE(Editor.ExecuteSnippet(1, GetPosition(5, 0)));
  EXPECT_EQ(Text(), QStringLiteral("x for (;;)"));
  EXPECT_EQ(Editor.SelectedText(), QStringLiteral(";"));
  // Typed: the blank expands the keyword and is not inserted.
  Start(QStringLiteral("fo"));
  Editor.SetTextPosition(GetPosition(3, 0));
  Editor.CommandProcessor(TKeyCommands::Char, QChar(u' '));
  EXPECT_EQ(Text(), QStringLiteral("for (;;)"));
  Start(QStringLiteral("fi"));
  Editor.SetTextPosition(GetPosition(3, 0));
  Editor.CommandProcessor(TKeyCommands::LineBreak);
  EXPECT_EQ(Text(), QStringLiteral("first"));
  Undo();
  EXPECT_EQ(Text(), QStringLiteral("fi"));
  // Another word does not expand.
  Start(QStringLiteral("fox"));
  Editor.SetTextPosition(GetPosition(4, 0));
  Editor.CommandProcessor(TKeyCommands::Char, QChar(u' '));
  EXPECT_EQ(Text(), QStringLiteral("fox "));
}

} // namespace
