// The character grid's geometry and keys, under real key events.

#include "MyControl.CharacterMap.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace CharacterMapControlTest
{

// One grid size and the counts it must give.
struct TGeometryCase
{
  int Width;
  int Height;
  int ColCount;
  int RowCount;
  int VisibleRowCount;
};

class CharacterMapGeometry : public testing::TestWithParam<TGeometryCase>
{
};

// Halves go to the even neighbour: 410 / 20 = 20.5 gives 20, 430 / 20 = 21.5
// gives 22, 50 / 20 = 2.5 gives 2, 70 / 20 = 3.5 gives 4.
TEST_P(CharacterMapGeometry, CountsRoundHalvesToEven)
{
  const TGeometryCase& C = GetParam();
  TMyCharacterMap LMap;
  LMap.resize(C.Width, C.Height);
  // Called after the resize, so the counts are read for the new size.
  LMap.Invalidate();
  EXPECT_EQ(LMap.ColCount(), C.ColCount);
  EXPECT_EQ(LMap.RowCount(), C.RowCount);
  EXPECT_EQ(LMap.VisibleRowCount(), C.VisibleRowCount);
  // The bar never takes a range a 16-bit bar could not hold, and reaches
  // the last rows.
  EXPECT_LE(LMap.verticalScrollBar()->maximum(), 32767);
  // Scrolling to the bar's maximum must bring the top row to within one row of the last full page.
  LMap.verticalScrollBar()->setValue(LMap.verticalScrollBar()->maximum());
  EXPECT_GE(LMap.TopRow(), LMap.RowCount() - LMap.VisibleRowCount() - 1);
}

// The visible row counts follow the halving rule above: 300 / 20 gives 15, 50 / 20 gives 2 and 70
// / 20 gives 4. A width of 30 still gives one column.
INSTANTIATE_TEST_SUITE_P(Sizes, CharacterMapGeometry,
                         testing::Values(TGeometryCase{387, 300, 18, 3641, 15}, TGeometryCase{410, 50, 19, 3449, 2},
                                         TGeometryCase{430, 70, 21, 3121, 4}, TGeometryCase{30, 100, 1, 65535, 5}));

// A start cell, a key and the cell the key must lead to. Name labels the failures.
struct TKeyCase
{
  const char* Name;
  int StartRow;
  int StartCol;
  Qt::Key Key;
  int Row;
  int Col;
};

class CharacterMapKeys : public testing::TestWithParam<TKeyCase>
{
};

TEST_P(CharacterMapKeys, MoveTheSelectionAsTheTableSays)
{
  const TKeyCase& C = GetParam();
  TMyCharacterMap LMap;
  LMap.resize(387, 300);
  LMap.show();
  int LChanges = 0;
  // LChanges counts every OnChange from here on, including any from SetRow and SetCol. Every row
  // of the table expects exactly one.
  LMap.OnChange = [&LChanges](QObject*) { ++LChanges; };
  LMap.SetRow(C.StartRow);
  LMap.SetCol(C.StartCol);
  QTest::keyClick(&LMap, C.Key);
  EXPECT_EQ(LMap.Row(), C.Row) << C.Name;
  EXPECT_EQ(LMap.Col(), C.Col) << C.Name;
  EXPECT_EQ(LChanges, 1) << C.Name;
}

// At 387 x 300 the grid has 18 columns. Right off the last column wraps to the next row, and left
// off column 0 wraps to the last column of the row above. The first cell and the top row hold
// their place. Page up clamps to row 0, and page down from row 3 lands on row 18, 15 visible rows
// further on.
INSTANTIATE_TEST_SUITE_P(Table, CharacterMapKeys,
                         testing::Values(TKeyCase{"right at the last column", 3, 17, Qt::Key_Right, 4, 0},
                                         TKeyCase{"left at column 0 of row 5", 5, 0, Qt::Key_Left, 4, 17},
                                         TKeyCase{"left at the first cell", 0, 0, Qt::Key_Left, 0, 0},
                                         TKeyCase{"up at the top", 0, 4, Qt::Key_Up, 0, 4},
                                         TKeyCase{"page up near the top", 3, 2, Qt::Key_PageUp, 0, 2},
                                         TKeyCase{"page down", 3, 2, Qt::Key_PageDown, 18, 2}));

TEST(CharacterMapKeys, DownHeldToTheEndStopsOnTheLastCode)
{
  TMyCharacterMap LMap;
  LMap.resize(387, 300);
  LMap.show();
  // Starts five rows of 18 before the last code, so ten presses of Down run past the end.
  LMap.SelectCode(65535 - 5 * 18);
  for (int LPress = 0; LPress < 10; ++LPress)
    QTest::keyClick(&LMap, Qt::Key_Down);
  // Down past the last full row stops on the last code, not on an empty cell.
  EXPECT_EQ(LMap.SelectedCode(), 65535);
  // In a real cell, so the selection stays visible.
  EXPECT_GE(LMap.Col(), 0);
  EXPECT_LT(LMap.Col(), LMap.ColCount());
  EXPECT_GE(LMap.Row(), LMap.TopRow());
  EXPECT_LT(LMap.Row(), LMap.TopRow() + LMap.VisibleRowCount());
  QTest::keyClick(&LMap, Qt::Key_Right);
  // Right on the last code also stays there.
  EXPECT_EQ(LMap.SelectedCode(), 65535);
}

TEST(CharacterMapKeys, ScrollingFollowsTheSelection)
{
  TMyCharacterMap LMap;
  LMap.resize(387, 300);
  LMap.show();
  // One press of Down per visible row moves the selection one row below the page, which scrolls
  // the view by one row.
  for (int LPress = 0; LPress < LMap.VisibleRowCount(); ++LPress)
    QTest::keyClick(&LMap, Qt::Key_Down);
  EXPECT_EQ(LMap.TopRow(), 1);
  EXPECT_EQ(LMap.verticalScrollBar()->value(), 1);
  LMap.SetRow(1);
  LMap.SetCol(0);
  // Left from column 0 of row 1 wraps to row 0, above the view, so the view scrolls back to the
  // top.
  QTest::keyClick(&LMap, Qt::Key_Left);
  EXPECT_EQ(LMap.TopRow(), 0);
}

TEST(CharacterMapMouse, APressSelectsTheCellUnderIt)
{
  TMyCharacterMap LMap;
  LMap.resize(387, 300);
  LMap.show();
  // Waits for the window to be exposed before it reads cell rectangles and clicks.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LMap));
  // With 18 columns, code 233 lies in row 12, inside the view when the top row is 10. It is in the
  // last column.
  LMap.SetTopRow(10);
  const QRect LCell = LMap.CellRect(233);
  ASSERT_FALSE(LCell.isEmpty());
  QTest::mouseClick(LMap.viewport(), Qt::LeftButton, {}, LCell.center());
  EXPECT_EQ(LMap.SelectedCode(), 233);
  // Right of the last column: the last column, not the next row.
  QTest::mouseClick(LMap.viewport(), Qt::LeftButton, {}, QPoint(LMap.viewport()->width() - 1, LCell.center().y()));
  EXPECT_EQ(LMap.Col(), LMap.ColCount() - 1);
  // The press also gives the map keyboard focus.
  EXPECT_TRUE(LMap.hasFocus());
}

TEST(CharacterMapCodes, OnlyWholeCharactersAreInsertable)
{
  // 0, both ends of the surrogate range 0xD800 to 0xDFFF, and anything above 0xFFFF cannot be
  // inserted. The codes just outside the surrogate range can.
  for (const int LCode : {0, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 65536})
    EXPECT_FALSE(TMyCharacterMap::IsInsertableCode(LCode)) << LCode;
  for (const int LCode : {1, 65, 233, 0xD7FF, 0xE000, 0xFFFF})
    EXPECT_TRUE(TMyCharacterMap::IsInsertableCode(LCode)) << LCode;
}

} // namespace CharacterMapControlTest
