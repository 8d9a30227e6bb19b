#include "Velloc.h"
#include "VellocEditorTestFixture.h"

#include <gtest/gtest.h>

namespace
{

using VellocInsertReviewTest = TVellocEditorTest;

TEST_F(VellocInsertReviewTest, TextBetweenIsReplacedAsAStreamAlsoWhileAColumnSelectionIsActive)
{
  for (const TVellocSelectionMode LMode : {TVellocSelectionMode::smNormal, TVellocSelectionMode::smColumn})
  {
    Editor.SetText(QStringLiteral("abc\ndef\nghi"));
    Editor.Selection()->SetMode(LMode);
    Editor.Selection()->SetActiveMode(TVellocSelectionMode::smColumn);
    Editor.SetTextBetween(GetPosition(2, 0), GetPosition(3, 1), QStringLiteral("X"));
    EXPECT_EQ(Editor.Text(), QStringLiteral("aXf\nghi"));
    EXPECT_EQ(Editor.Selection()->Mode(), LMode);
    EXPECT_EQ(Editor.Selection()->ActiveMode(), LMode);
  }
}

} // namespace

namespace
{

// Lines selected whole, the selection ending at the start of the next line:
// indenting again indents the same lines, and the next line stays out.
TEST_F(VellocInsertReviewTest, IndentingWholeLinesTwiceLeavesTheNextLineAlone)
{
  Editor.SetText(QStringLiteral("a\nb\nc\nd"));
  Select(GetPosition(1, 0), GetPosition(1, 2));
  Editor.CommandProcessor(TKeyCommands::BlockIndent);
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(1, 2));
  Editor.CommandProcessor(TKeyCommands::BlockIndent);
  EXPECT_EQ(Editor.Text(), QStringLiteral("\t\ta\n\t\tb\nc\nd"));
  EXPECT_EQ(Editor.SelectionStartPosition(), GetPosition(3, 0));
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(1, 2));
  Editor.CommandProcessor(TKeyCommands::BlockUnindent);
  Editor.CommandProcessor(TKeyCommands::BlockUnindent);
  EXPECT_EQ(Editor.Text(), QStringLiteral("a\nb\nc\nd"));
}

} // namespace

namespace
{

// Replacing a column selection removes it: a second replacement inserts at
// the same place and cuts nothing more out of the lines.
TEST_F(VellocInsertReviewTest, AReplacedColumnSelectionIsGone)
{
  Editor.SetText(QStringLiteral("abcdef\nabcdef\nabcdef"));
  Editor.Selection()->SetMode(TVellocSelectionMode::smColumn);
  Select(GetPosition(2, 0), GetPosition(4, 2));
  Editor.SetSelectedText(QStringLiteral("X"));
  EXPECT_EQ(Editor.Text(), QStringLiteral("aXdef\nadef\nadef"));
  EXPECT_FALSE(Editor.SelectionAvailable());
  Editor.SetSelectedText(QStringLiteral("Y"));
  EXPECT_EQ(Editor.Text(), QStringLiteral("aXYdef\nadef\nadef"));
}

} // namespace
