#include "Velloc.h"
#include "VellocEditorTestFixture.h"

#include <gtest/gtest.h>

namespace
{

using VellocQueriesReviewTest = TVellocEditorTest;

// The word before the caret is found from the character right before it,
// also for short lines and at a line's end.
TEST_F(VellocQueriesReviewTest, PreviousWordStartsAtTheWordBeforeTheCaret)
{
  Editor.SetText(QStringLiteral("xx\nab c\nab\n  \nq"));
  struct TCase
  {
    TVellocTextPosition From;
    TVellocTextPosition Expected;
  };
  for (const TCase& LCase : {TCase{{5, 1}, {4, 1}}, TCase{{4, 1}, {1, 1}}, TCase{{3, 2}, {1, 2}},
                             TCase{{2, 2}, {1, 2}}, TCase{{1, 2}, {5, 1}}, TCase{{3, 3}, {1, 2}},
                             TCase{{2, 4}, {1, 4}}})
    EXPECT_EQ(Editor.PreviousWordPosition(LCase.From), LCase.Expected) << LCase.From.Char << ":" << LCase.From.Line;
}

TEST_F(VellocQueriesReviewTest, WordLeftFromTheEndOfAShortLineStaysOnIt)
{
  Editor.SetText(QStringLiteral("first\nab c"));
  Editor.SetTextPosition(GetPosition(5, 1));
  Editor.CommandProcessor(TKeyCommands::WordLeft);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(4, 1));
  Editor.CommandProcessor(TKeyCommands::WordLeft);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(1, 1));
}

} // namespace

namespace
{

// A column selection made in normal mode (Alt with the mouse or the keys)
// leaves the mode normal and only the active mode column.
TEST_F(VellocQueriesReviewTest, TextBetweenIsAStreamAlsoWhileAColumnSelectionIsActive)
{
  Editor.SetText(QStringLiteral("abc\ndef\nghi"));
  Editor.Selection()->SetActiveMode(TVellocSelectionMode::smColumn);
  EXPECT_EQ(Editor.GetTextBetween(GetPosition(2, 0), GetPosition(3, 1)), QStringLiteral("bc\nde"));
  EXPECT_EQ(Editor.Selection()->Mode(), TVellocSelectionMode::smNormal);
  EXPECT_EQ(Editor.Selection()->ActiveMode(), TVellocSelectionMode::smColumn);
}

} // namespace
