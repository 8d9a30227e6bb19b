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
