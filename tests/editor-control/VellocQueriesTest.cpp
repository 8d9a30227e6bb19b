/*
 * Checks the editor's read-only queries against small texts set up by the shared editor fixture:
 * selected text in stream and column modes, character indexes, words around a position or under
 * the mouse, word breaks and word moves, characters at the caret, leading white space and mark
 * colours. Each test sets its own text and options first, because every query reads the current
 * lines, tab settings and selection mode. Positions are written character first and line second,
 * with characters counted from 1 and lines from 0.
 */
#include "TestSupport.h"
#include "Velloc.Caret.h"
#include "Velloc.Colors.h"
#include "Velloc.Selection.h"
#include "Velloc.Tabs.h"
#include "Velloc.h"
#include "VellocEditorTestFixture.h"

#include <QCursor>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

using VellocQueriesTest = TVellocEditorTest;

TEST_F(VellocQueriesTest, SelectedTextIsTheSameInBothDirectionsAndEndsAtTheLineEnd)
{
  // Lines end in different breaks, so the expected texts show that each line keeps its own break,
  // CRLF after the first line and LF after the second.
  Editor.SetText(QStringLiteral("first line\r\nsecond\nthird"));
  struct TCase
  {
    TVellocTextPosition From, To;
    const char* Expected;
  };
  for (const TCase& LCase : {TCase{{3, 0}, {6, 0}, "rst"}, TCase{{7, 0}, {3, 2}, "line\r\nsecond\nth"},
                             TCase{{4, 1}, {99, 1}, "ond"}, TCase{{1, 0}, {1, 1}, "first line\r\n"}})
  {
    Select(LCase.From, LCase.To);
    EXPECT_EQ(Editor.SelectedText(), QString::fromUtf8(LCase.Expected));
    // The same pair swapped must give the same text, so the order of anchor and caret doesn't
    // matter.
    Select(LCase.To, LCase.From);
    EXPECT_EQ(Editor.SelectedText(), QString::fromUtf8(LCase.Expected));
  }
  // Equal start and end make an empty selection, which reads as a null string.
  Select({2, 1}, {2, 1});
  EXPECT_FALSE(Editor.SelectionAvailable());
  EXPECT_EQ(Editor.SelectedText(), QString());
}

TEST_F(VellocQueriesTest, ColumnSelectionFillsShortLinesUnlessTrimming)
{
  Editor.SetText(QStringLiteral("abcd\r\nab\r\na\r\nlast"));
  Editor.Selection()->SetMode(TVellocSelectionMode::smColumn);
  Select({2, 0}, {4, 2});
  ASSERT_TRUE(Editor.SelectionAvailable());
  EXPECT_EQ(Editor.SelectedText(), QStringLiteral("bc\r\nb \r\n\r\n"));
  // Trimming drops only the padding space and leaves the empty third piece and its break in place.
  Editor.SetOptions(Editor.Options() + TVellocOptions{TVellocOption::eoTrimTrailingSpaces});
  EXPECT_EQ(Editor.SelectedText(), QStringLiteral("bc\r\nb\r\n\r\n"));
  // On the last line no break follows.
  Select({2, 2}, {4, 3});
  EXPECT_EQ(Editor.SelectedText(), QStringLiteral("\r\nas"));
  // A column of no width is no selection.
  Select({2, 0}, {2, 2});
  EXPECT_FALSE(Editor.SelectionAvailable());
}

TEST_F(VellocQueriesTest, ColumnSelectionCountsTabsByTheirColumns)
{
  Editor.Tabs()->SetWidth(4);
  Editor.SetText(QStringLiteral("abcdefgh\n\tefgh\nab"));
  Editor.Selection()->SetMode(TVellocSelectionMode::smColumn);
  // Columns 5 to 7: "g" is the fourth character of the second line.
  Select({5, 0}, {4, 1});
  EXPECT_EQ(Editor.SelectedText(), QStringLiteral("ef\nef\n"));
}

TEST_F(VellocQueriesTest, CharacterIndexesRoundTripOverMixedBreaks)
{
  // The fixture file mixes break kinds, so a mistaken break length would shift every index after
  // it.
  Editor.LoadFromFile(FixturePath(QStringLiteral("editor-control/lines/breaks-mixed.txt")));
  const QString LText = Editor.Text();
  ASSERT_GT(Editor.Lines()->Count(), 2);
  int32_t LExpected = 0;
  for (int32_t LLine = 0; LLine < Editor.Lines()->Count(); ++LLine)
  {
    // The loop runs up to one past the line's last character, which is where that line's break
    // starts.
    for (int32_t LChar = 1; LChar <= Editor.Lines()->StringLength(LLine) + 1; ++LChar)
    {
      const TVellocTextPosition LPosition = GetPosition(LChar, LLine);
      const int32_t LIndex = Editor.TextPositionToCharIndex(LPosition);
      // The index of each position is the running count of earlier characters and breaks plus the
      // offset within the line.
      EXPECT_EQ(LIndex, LExpected + LChar - 1) << LLine << ":" << LChar;
      if (LChar <= Editor.Lines()->StringLength(LLine))
      {
        EXPECT_EQ(Editor.CharIndexToTextPosition(LIndex), LPosition) << LLine << ":" << LChar;
        EXPECT_EQ(LText.at(LIndex), Editor.Lines()->Get(LLine).at(LChar - 1));
      }
    }
    // Each line adds its length plus its own break length, which is 1 or 2, to the running index.
    LExpected += Editor.Lines()->StringLength(LLine) + Editor.Lines()->LineBreakLength(LLine);
  }
  // The sum over all lines equals the length of Text(), so Text() joins the lines with their own
  // breaks and adds nothing after the last one.
  EXPECT_EQ(LExpected, LText.size());
  Editor.SetText(QStringLiteral("ab\r\ncd"));
  EXPECT_EQ(Editor.CaretIndex(), 0);
  Editor.SetTextPosition(GetPosition(1, 1));
  EXPECT_EQ(Editor.CaretIndex(), 4);
  EXPECT_EQ(Editor.CharIndexToTextPosition(4), GetPosition(1, 1));
  EXPECT_EQ(Editor.CharIndexToTextPosition(100), GetPosition(95, 2));
}

TEST_F(VellocQueriesTest, WordsAtAPosition)
{
  struct TCase
  {
    const char* Line;
    int32_t Char;
    bool RealNumbers;
    bool Prefix;
    const char* Expected;
  };
  // Char 6 of "x=12.5" is '5', which gives the whole "12.5" only with real-number expansion, and
  // the '.' at char 5 gives nothing. In "a $var b", char 5 gives "$var" only with the prefix
  // option. Non-ASCII letters count as word characters, a leading symbol at char 1 gives nothing,
  // and an empty line or a position past the end give nothing.
  for (const TCase& LCase :
       {TCase{"x=12.5", 6, true, false, "12.5"}, TCase{"x=12.5", 6, false, false, "5"},
        TCase{"x=12.5", 5, true, false, ""}, TCase{"a $var b", 5, false, true, "$var"},
        TCase{"a $var b", 5, false, false, "var"}, TCase{"snake_case1 x", 3, false, false, "snake_case1"},
        TCase{"na\u00EFve caf\u00E9!", 9, false, false, "caf\u00E9"}, TCase{"\u00B0deg", 1, false, false, ""},
        TCase{"", 1, false, false, ""}, TCase{"abc", 4, false, false, ""}})
  {
    Editor.SetText(QString::fromUtf8(LCase.Line));
    Editor.Selection()->SetOption(TVellocSelectionOption::soExpandRealNumbers, LCase.RealNumbers);
    Editor.Selection()->SetOption(TVellocSelectionOption::soExpandPrefix, LCase.Prefix);
    EXPECT_EQ(Editor.WordAtTextPosition(GetPosition(LCase.Char, 0)), QString::fromUtf8(LCase.Expected))
        << LCase.Line << " " << LCase.Char;
  }
  Editor.SetText(QStringLiteral("one two-three"));
  // The true argument also selects the word, and the extra character set makes '-' part of it, so
  // the selection runs from char 5 to char 14.
  EXPECT_EQ(Editor.WordAtTextPosition(GetPosition(6, 0), true, TVellocCharSet{u'-'}), QStringLiteral("two-three"));
  EXPECT_EQ(Editor.SelectionStartPosition(), GetPosition(5, 0));
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(14, 0));
  // Under the normal word breaks, "two-three" is not one word, so this selection doesn't count as
  // a selected word.
  EXPECT_FALSE(Editor.IsWordSelected());
  Select({1, 0}, {4, 0});
  EXPECT_TRUE(Editor.IsWordSelected());
  Editor.SetTextPosition(GetPosition(2, 0));
  EXPECT_EQ(Editor.WordAtCursor(), QStringLiteral("one"));
}

TEST_F(VellocQueriesTest, WordUnderTheMouse)
{
  Editor.SetText(QStringLiteral("alpha beta"));
  Parent.show();
  Editor.CreateLineNumbersCache(true);
  // View positions map to pixels only once the line number cache exists. One pixel to the right
  // and half a line down puts the point inside the glyph at view char 8 instead of on its edge.
  const QPoint LBeta = Editor.ViewPositionToPixels(GetViewPosition(8, 1)) + QPoint(1, Editor.LineHeight() / 2);
  QCursor::setPos(Editor.viewport()->mapToGlobal(LBeta));
  // The true argument selects the word found under the mouse.
  EXPECT_EQ(Editor.WordAtMouse(true), QStringLiteral("beta"));
  EXPECT_EQ(Editor.SelectedText(), QStringLiteral("beta"));
  // A point above and to the left of the viewport has no word under it.
  QCursor::setPos(Editor.viewport()->mapToGlobal(QPoint(-5, -5)));
  EXPECT_EQ(Editor.WordAtMouse(), QString());
}

TEST_F(VellocQueriesTest, WordBreaksFollowTheHighlighterExclusions)
{
  // '-' breaks a word and '_' doesn't; of the two code points below, only the first one breaks a
  // word.
  EXPECT_TRUE(Editor.IsWordBreakChar(QChar(u'-')));
  EXPECT_FALSE(Editor.IsWordBreakChar(QChar(u'_')));
  EXPECT_TRUE(Editor.IsWordBreakChar(QChar(0xA7)));
  EXPECT_FALSE(Editor.IsWordBreakChar(QChar(0x2014)));
  // Adding a character to the highlighter's exclusions stops it from breaking a word.
  Editor.Highlighter()->ExludedWordBreakCharacters.Include(u'-');
  EXPECT_FALSE(Editor.IsWordBreakChar(QChar(u'-')));
}

TEST_F(VellocQueriesTest, WordStartsEndsAndMovesWrapAroundTheText)
{
  Editor.SetText(QStringLiteral("alpha beta\n  gamma;\n\nend"));
  struct TCase
  {
    TVellocTextPosition From;
    TVellocTextPosition Previous;
    TVellocTextPosition Next;
  };
  for (const TCase& LCase :
       {TCase{{8, 0}, {7, 0}, {11, 0}}, TCase{{1, 0}, {4, 3}, {7, 0}}, TCase{{11, 0}, {7, 0}, {3, 1}},
        TCase{{1, 3}, {1, 2}, {4, 3}}, TCase{{4, 3}, {1, 3}, {1, 0}}, TCase{{3, 1}, {7, 0}, {9, 1}}})
  {
    EXPECT_EQ(Editor.PreviousWordPosition(LCase.From), LCase.Previous) << LCase.From.Char << ":" << LCase.From.Line;
    EXPECT_EQ(Editor.NextWordPosition(LCase.From), LCase.Next) << LCase.From.Char << ":" << LCase.From.Line;
  }
  EXPECT_EQ(Editor.WordStart(GetPosition(9, 0)), GetPosition(7, 0));
  EXPECT_EQ(Editor.WordStart(GetPosition(3, 0)), GetPosition(1, 0));
  EXPECT_EQ(Editor.WordEnd(GetPosition(7, 0)), GetPosition(11, 0));
  EXPECT_EQ(Editor.WordEnd(GetPosition(2, 1)), GetPosition(8, 1));
  // A position past the line's end comes back unchanged.
  EXPECT_EQ(Editor.WordEnd(GetPosition(20, 1)), GetPosition(20, 1));
}

TEST_F(VellocQueriesTest, WordCommandsMoveAndSelect)
{
  Editor.SetText(QStringLiteral("one two three"));
  Editor.SetTextPosition(GetPosition(6, 0));
  // From char 6, the 'w' of "two", selecting right stops at the word end, char 8.
  Editor.CommandProcessor(TKeyCommands::SelectionWordRight);
  EXPECT_EQ(Editor.SelectedText(), QStringLiteral("wo"));
  // Moving right from the selection goes to char 9, the start of "three", and drops the selection.
  Editor.CommandProcessor(TKeyCommands::WordRight);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(9, 0));
  EXPECT_FALSE(Editor.SelectionAvailable());
  // Selecting left from char 9 goes back to char 5, so the trailing space is part of the
  // selection.
  Editor.CommandProcessor(TKeyCommands::SelectionWordLeft);
  EXPECT_EQ(Editor.SelectedText(), QStringLiteral("two "));
  Editor.CommandProcessor(TKeyCommands::WordLeft);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(1, 0));
}

TEST_F(VellocQueriesTest, CharactersAtTheCaret)
{
  Editor.SetText(QStringLiteral("xyz\nw"));
  Editor.SetTextPosition(GetPosition(2, 0));
  EXPECT_EQ(Editor.CharAtCursor(), QChar(u'y'));
  EXPECT_EQ(Editor.PreviousCharAtCursor(), QChar(u'x'));
  // Past the end of a line, and on a line that doesn't exist, the character is a null QChar.
  EXPECT_EQ(Editor.GetCharAtTextPosition(GetPosition(4, 0)), QChar());
  EXPECT_EQ(Editor.GetCharAtTextPosition(GetPosition(1, 2)), QChar());
  // The true argument also selects the character that was read.
  EXPECT_EQ(Editor.GetCharAtTextPosition(GetPosition(3, 0), true), QChar(u'z'));
  EXPECT_EQ(Editor.SelectedText(), QStringLiteral("z"));
  Editor.SetTextPosition(GetPosition(1, 0));
  // At char 1 there is no character before the caret.
  EXPECT_EQ(Editor.PreviousCharAtCursor(), QChar());
  EXPECT_TRUE(Editor.IsCaretOnFirstLine());
  EXPECT_FALSE(Editor.IsCaretOnLastLine());
  Editor.SetTextPosition(GetPosition(1, 1));
  EXPECT_TRUE(Editor.IsCaretOnLastLine());
}

TEST_F(VellocQueriesTest, TextBetweenTwoPositions)
{
  Editor.SetText(QStringLiteral("abc\ndef"));
  Editor.Selection()->SetMode(TVellocSelectionMode::smColumn);
  EXPECT_EQ(Editor.GetTextBetween(GetPosition(2, 0), GetPosition(3, 1)), QStringLiteral("bc\nde"));
  EXPECT_EQ(Editor.Selection()->Mode(), TVellocSelectionMode::smColumn);
}

TEST_F(VellocQueriesTest, LeadingWhiteSpace)
{
  Editor.Tabs()->SetWidth(4);
  struct TCase
  {
    const char* Text;
    int32_t Count;
    int32_t SpaceColumns;
    int32_t WhiteSpaceColumns;
  };
  // Each row holds a text, a count, its leading space columns and its leading white-space columns.
  // A tab goes to the next stop of 4, so "  \t" gives 4 columns and "   \t" also gives 4. A
  // nonzero count limits how many characters are measured: 1 on "\t\tx" gives 4, and 2 on "   \t"
  // gives 2. The control character in the third text counts as one column.
  for (const TCase& LCase : {TCase{"  \tx", 0, 4, 4}, TCase{"\t\tx", 1, 4, 8}, TCase{" \x1A y", 0, 3, 3},
                             TCase{"abc", 0, 0, 0}, TCase{"   \t", 2, 2, 4}})
  {
    EXPECT_EQ(Editor.GetLeadingSpaceColumns(QString::fromUtf8(LCase.Text), LCase.Count), LCase.SpaceColumns)
        << LCase.Text;
    EXPECT_EQ(Editor.GetLeadingWhiteSpaceColumns(QString::fromUtf8(LCase.Text)), LCase.WhiteSpaceColumns) << LCase.Text;
  }
  // Without tab stops a tab always takes the full width.
  Editor.Tabs()->SetOption(TVellocTabOption::toColumns, false);
  // Two spaces plus a tab of full width 4 give 6.
  EXPECT_EQ(Editor.GetLeadingWhiteSpaceColumns(QStringLiteral("  \tx")), 6);
  // Only the characters before char 3 are checked, a space and a tab. With char 4 the 'x' is
  // included.
  EXPECT_TRUE(TCustomVelloc::AllWhiteSpaceBefore(QStringLiteral(" \tx"), 3));
  EXPECT_FALSE(TCustomVelloc::AllWhiteSpaceBefore(QStringLiteral(" \tx"), 4));
  // An empty string has only white space before any position.
  EXPECT_TRUE(TCustomVelloc::AllWhiteSpaceBefore(QString(), 9));
}

TEST_F(VellocQueriesTest, MarksColourTheirLines)
{
  Editor.SetText(QStringLiteral("a\nb\nc"));
  auto LBookmark = std::make_unique<TVellocMark>();
  LBookmark->SetLine(1);
  Editor.Bookmarks()->Add(std::move(LBookmark));
  Editor.Colors()->SetBookmarkLineBackground(clYellow);
  EXPECT_EQ(Editor.GetMarkBackgroundColor(2), TColor(clYellow));
  EXPECT_EQ(Editor.GetMarkBackgroundColor(1), TColor(clNone));
  auto LMark = std::make_unique<TVellocMark>();
  LMark->SetLine(1);
  // A mark with its own background colour on the same line wins over the bookmark colour.
  LMark->SetBackground(clRed);
  Editor.Marks()->Add(std::move(LMark));
  EXPECT_EQ(Editor.GetMarkBackgroundColor(2), TColor(clRed));
}

TEST_F(VellocQueriesTest, ExtraCaretLinesShowOnlyWithTheOption)
{
  Editor.SetText(QStringLiteral("a\nb\nc"));
  Parent.show();
  Editor.CreateLineNumbersCache(true);
  // Extra carets are placed by view position, which needs the shown window and the line number
  // cache.
  Editor.AddCaret(GetViewPosition(1, 2));
  Editor.AddCaret(GetViewPosition(1, 3));
  EXPECT_TRUE(Editor.IsMultiEditCaretFound(2));
  EXPECT_FALSE(Editor.IsMultiEditCaretFound(1));
  // With the active-line option off, no line counts as holding an extra caret.
  Editor.Caret()->MultiEdit()->SetOption(TVellocCaretMultiEditOption::meoShowActiveLine, false);
  EXPECT_FALSE(Editor.IsMultiEditCaretFound(2));
}

TEST_F(VellocQueriesTest, FindNextLineBreak)
{
  const QString LText = QStringLiteral("ab\ncd");
  // The result points at the break character, here at offset 2.
  EXPECT_EQ(TCustomVelloc::FindNextLineBreak(LText.constData()) - LText.constData(), 2);
  const QString LNone = QStringLiteral("abc");
  // With no break, the result points at the end of the string, offset 3, which is its length.
  EXPECT_EQ(TCustomVelloc::FindNextLineBreak(LNone.constData()) - LNone.constData(), 3);
}

// The word before the caret is found from the character right before it,
// also for short lines and at a line's end.
TEST_F(VellocQueriesTest, PreviousWordStartsAtTheWordBeforeTheCaret)
{
  Editor.SetText(QStringLiteral("xx\nab c\nab\n  \nq"));
  struct TCase
  {
    TVellocTextPosition From;
    TVellocTextPosition Expected;
  };
  for (const TCase& LCase : {TCase{{5, 1}, {4, 1}}, TCase{{4, 1}, {1, 1}}, TCase{{3, 2}, {1, 2}}, TCase{{2, 2}, {1, 2}},
                             TCase{{1, 2}, {5, 1}}, TCase{{3, 3}, {1, 2}}, TCase{{2, 4}, {1, 4}}})
    EXPECT_EQ(Editor.PreviousWordPosition(LCase.From), LCase.Expected) << LCase.From.Char << ":" << LCase.From.Line;
}

TEST_F(VellocQueriesTest, WordLeftFromTheEndOfAShortLineStaysOnIt)
{
  Editor.SetText(QStringLiteral("first\nab c"));
  // Char 5 is one past the end of "ab c", so the first move goes to the start of "c" and not to an
  // earlier line.
  Editor.SetTextPosition(GetPosition(5, 1));
  Editor.CommandProcessor(TKeyCommands::WordLeft);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(4, 1));
  Editor.CommandProcessor(TKeyCommands::WordLeft);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(1, 1));
}

// A column selection made in normal mode (Alt with the mouse or the keys)
// leaves the mode normal and only the active mode column.
TEST_F(VellocQueriesTest, TextBetweenIsAStreamAlsoWhileAColumnSelectionIsActive)
{
  Editor.SetText(QStringLiteral("abc\ndef\nghi"));
  Editor.Selection()->SetActiveMode(TVellocSelectionMode::smColumn);
  // With only the active mode set to column, the stored mode stays normal and the result is a
  // stream.
  EXPECT_EQ(Editor.GetTextBetween(GetPosition(2, 0), GetPosition(3, 1)), QStringLiteral("bc\nde"));
  EXPECT_EQ(Editor.Selection()->Mode(), TVellocSelectionMode::smNormal);
  EXPECT_EQ(Editor.Selection()->ActiveMode(), TVellocSelectionMode::smColumn);
}

} // namespace
