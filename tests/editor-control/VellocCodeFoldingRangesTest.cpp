/*
 * Checks the fold range tree and the fold region items on their own, without an editor. Every Add,
 * at any depth, is handed &LAll, and the tests read LAll both as the top level (Count) and as the
 * flat list of all ranges (AllCount, GetItem). Collapse and Expand set a range's flag and then
 * push it down so that its sub ranges update ParentCollapsed and CollapsedBy.
 */
#include "Velloc.CodeFolding.Ranges.h"
#include "Velloc.CodeFolding.Regions.h"

#include <gtest/gtest.h>

namespace
{

void Collapse(TVellocCodeFoldingRange* ARange)
{
  ARange->SetCollapsed(true);
  ARange->UpdateParentCollapsedOfSubCodeFoldingRanges();
}

void Expand(TVellocCodeFoldingRange* ARange)
{
  ARange->SetCollapsed(false);
  ARange->UpdateParentCollapsedOfSubCodeFoldingRanges();
}

TEST(VellocCodeFoldingRanges, InnerCollapseSurvivesOuterExpand)
{
  TVellocAllCodeFoldingRanges LAll;
  auto* LOuter = LAll.Add(&LAll, 1, 0, 1, nullptr, 20);
  auto* LMiddle = LOuter->SubCodeFoldingRanges()->Add(&LAll, 2, 2, 2, nullptr, 10);
  auto* LChild = LMiddle->SubCodeFoldingRanges()->Add(&LAll, 3, 4, 3, nullptr, 5);
  EXPECT_EQ(LAll.AllCount(), 3);
  EXPECT_EQ(LAll.Count(), 1);

  // Collapsing the middle range gives the child CollapsedBy 2, and collapsing the outer one
  // afterwards leaves that 2, so the child keeps the nearest collapsed range rather than the
  // outermost one.
  Collapse(LMiddle);
  EXPECT_TRUE(LChild->ParentCollapsed());
  EXPECT_EQ(LChild->CollapsedBy(), 2);
  Collapse(LOuter);
  EXPECT_EQ(LChild->CollapsedBy(), 2);
  EXPECT_TRUE(LMiddle->ParentCollapsed());
  EXPECT_EQ(LMiddle->CollapsedBy(), 1);
  // Expanding the outer range clears only what it set: the middle range returns to -1, while the
  // child stays collapsed by the middle one.
  Expand(LOuter);
  EXPECT_FALSE(LMiddle->ParentCollapsed());
  EXPECT_EQ(LMiddle->CollapsedBy(), -1);
  EXPECT_TRUE(LChild->ParentCollapsed());
  EXPECT_EQ(LChild->CollapsedBy(), 2);
  Expand(LMiddle);
  EXPECT_FALSE(LChild->ParentCollapsed());
  EXPECT_EQ(LChild->CollapsedBy(), -1);
}

TEST(VellocCodeFoldingRanges, CollapsableAndMoves)
{
  TVellocCodeFoldingRegion LRegion;
  auto* LItem = LRegion.Add(QStringLiteral("{"), QStringLiteral("}"));
  TVellocAllCodeFoldingRanges LAll;
  auto* LOneLine = LAll.Add(&LAll, 4, 0, 1, LItem, 4);
  EXPECT_FALSE(LOneLine->Collapsable());
  LItem->SetTokenEndIsPreviousLine(true);
  EXPECT_TRUE(LOneLine->Collapsable());
  // MoveBy shifts both ends and Widen moves only the end, so 4..4 becomes 7..7 and then 7..9.
  LOneLine->MoveBy(3);
  LOneLine->Widen(2);
  EXPECT_EQ(LOneLine->FromLine(), 7);
  EXPECT_EQ(LOneLine->ToLine(), 9);
  EXPECT_TRUE(LOneLine->Collapsable());
}

TEST(VellocCodeFoldingRanges, FlatListLookupAndDelete)
{
  TVellocAllCodeFoldingRanges LAll;
  auto* LOuter = LAll.Add(&LAll, 1, 0, 1, nullptr, 9);
  auto* LInner = LOuter->SubCodeFoldingRanges()->Add(&LAll, 2, 2, 2, nullptr, 4);
  auto* LDeepest = LInner->SubCodeFoldingRanges()->Add(&LAll, 3, 4, 3, nullptr, 4);
  // Indexes below 0 or at AllCount give nullptr, and the flat list keeps the order of adding, so
  // index 1 is LInner.
  EXPECT_EQ(LAll.GetItem(-1), nullptr);
  EXPECT_EQ(LAll.GetItem(LAll.AllCount()), nullptr);
  EXPECT_EQ(LAll.GetItem(1), LInner);

  // Deleting LInner takes it out of the flat list and out of LOuter's level; LDeepest stays in the
  // list but loses its parent level.
  LAll.Delete(LInner);
  EXPECT_EQ(LAll.AllCount(), 2);
  // No level refers to the freed range any more, so walking is safe.
  EXPECT_EQ(LOuter->SubCodeFoldingRanges()->Count(), 0);
  EXPECT_EQ(LDeepest->ParentLevel(), nullptr);
  Collapse(LOuter);
  LAll.Delete(LInner); // not in the list any more: nothing happens
  LAll.Delete(LDeepest);
  LAll.Delete(LOuter);
  EXPECT_EQ(LAll.AllCount(), 0);
  EXPECT_EQ(LAll.Count(), 0);

  LAll.Add(&LAll, 1, 0, 1, nullptr, 2);
  LAll.ClearAll();
  EXPECT_EQ(LAll.AllCount(), 0);
  EXPECT_EQ(LAll.Count(), 0);
}

TEST(VellocCodeFoldingRegions, ItemsAreSortedByOpenTokenWithoutAsciiCase)
{
  TVellocCodeFoldingRegion LRegion;
  LRegion.Add(QStringLiteral("begin"), QStringLiteral("end"));
  LRegion.Add(QStringLiteral("CASE"), QStringLiteral("end"));
  LRegion.Add(QStringLiteral("Begin"), QStringLiteral("End"));
  ASSERT_EQ(LRegion.Count(), 3);
  // "begin" and "Begin" compare equal, so they keep the order in which they were added, and both
  // sort before "CASE".
  EXPECT_EQ(LRegion.GetItem(0)->OpenToken(), QStringLiteral("begin"));
  EXPECT_EQ(LRegion.GetItem(1)->OpenToken(), QStringLiteral("Begin"));
  EXPECT_EQ(LRegion.GetItem(2)->OpenToken(), QStringLiteral("CASE"));
  EXPECT_EQ(LRegion.GetItem(2)->OpenTokenLength(), 4);
  EXPECT_TRUE(LRegion.GetItem(2)->BreakCharFollows());
  // Contains finds "CASE" from the lowercase "case".
  EXPECT_TRUE(LRegion.Contains(QStringLiteral("case")));
  EXPECT_FALSE(LRegion.Contains(QStringLiteral("if")));
}

} // namespace
