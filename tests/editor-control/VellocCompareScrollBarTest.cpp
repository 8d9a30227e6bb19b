/*
 * Exercises the compare strip that sits between two editors. It paints each line's change flags as
 * a left and a right half, strong inside the frame of visible lines and pale outside it, and
 * outlines that frame in the highlight colour. It also scrolls both editors whenever its top line
 * changes. The fixture builds a window with two editors and a recording strip, fills the editors
 * from two-letter row codes, and only then binds the strip. Each test then sets a top line, or
 * drives clicks, drags or the strip's own scroll bar through QTest, and checks pixels, LineAtRow
 * mappings and the top lines of both editors.
 */
#include "TestSupport.h"
#include "Velloc.Colors.h"
#include "Velloc.Compare.ScrollBar.h"
#include "Velloc.Lines.h"
#include "Velloc.Scroll.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <iterator>

namespace
{

using enum TVellocStringFlag;

// The colour the tests expect for a change mark inside the frame; GPale is the one they expect for
// a mark outside it.
const QRgb GStrong = qRgb(255, 107, 107);
const QRgb GPale = qRgb(252, 230, 230);

// Records the top line at every repaint, so a click's travel can be followed.
class TRecordingStrip : public TVellocCompareScrollBar
{
public:
  using TVellocCompareScrollBar::TVellocCompareScrollBar;

  // Repaints first, then logs the top line unless it equals the last entry, so Steps holds each
  // distinct position in order. Tests seed Steps with the starting top line before a click, so the
  // first move already counts as a step.
  void Invalidate() override
  {
    TVellocCompareScrollBar::Invalidate();
    if (Steps.isEmpty() || Steps.last() != TopLine())
      Steps.append(TopLine());
  }

  // The top lines seen at repaints, with no two equal entries in a row; each test clears or seeds
  // it before use.
  QList<int32_t> Steps;
};

// Two editors side by side with the strip between them, as in the compare
// window. Each row is given as two letters, left and right: "-" a plain line,
// "M" a changed line, "E" a filler line.
class TCompareStripTest : public ::testing::Test
{
protected:
  // The strip's width in pixels. The quarter and three-quarter columns sample the left and right
  // halves, and columns 0 and StripWidth - 1 sample the frame's sides.
  static constexpr int StripWidth = 40;

  // Places the right editor at x = 300 + StripWidth, leaving a gap for the strip, whose geometry
  // waits for Show to know the height. With no border the client area is the whole widget, so a
  // pixel row equals a strip row.
  void SetUp() override
  {
    FWindow.resize(2 * 300 + StripWidth, 400);
    Left = new TVelloc(&FWindow);
    Right = new TVelloc(&FWindow);
    Strip = new TRecordingStrip(&FWindow);
    Strip->SetBorderStyle(TBorderStyle::bsNone);
    Left->setGeometry(0, 0, 300, 300);
    Right->setGeometry(300 + StripWidth, 0, 300, 300);
  }

  void Fill(TVelloc* AEditor, const QStringList& ARows, int ASide)
  {
    QStringList LLines;
    for (qsizetype i = 0; i < ARows.size(); ++i)
      LLines.append(ARows[i][ASide] == QLatin1Char('E') ? QString() : QStringLiteral("line %1").arg(i + 1));
    AEditor->Lines()->LoadFromStrings(LLines);
    for (qsizetype i = 0; i < ARows.size(); ++i)
      if (ARows[i][ASide] == QLatin1Char('M'))
        AEditor->Lines()->IncludeFlag(int32_t(i), sfModify);
      else if (ARows[i][ASide] == QLatin1Char('E'))
        AEditor->Lines()->IncludeFlag(int32_t(i), sfEmptyLine);
  }

  // Fills both editors, shows the window with a strip AHeight pixels high and
  // binds the strip; the top line is not set yet.
  void Show(const QStringList& ARows, int AHeight, const QStringList& ARightRows = {})
  {
    Fill(Left, ARows, 0);
    Fill(Right, ARightRows.isEmpty() ? ARows : ARightRows, 1);
    Strip->setGeometry(300, 0, StripWidth, AHeight);
    // Grows the window to at least the strip's height, so a tall strip is not cut off.
    FWindow.resize(FWindow.width(), std::max(AHeight, 400));
    FWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FWindow));
    // Waits until the left editor's line-number count matches its line count before binding the
    // strip.
    ASSERT_TRUE(SpinUntil([&] { return Left->LineNumbersCount() == Left->Lines()->Count(); }));
    Strip->SetEditorLeft(Left);
    Strip->SetEditorRight(Right);
    // Visible is the number of lines the strip frames. Later arithmetic relies on it being above 4
    // and equal to the left editor's own visible count.
    Visible = Strip->VisibleLines();
    ASSERT_GT(Visible, 4);
    ASSERT_EQ(Visible, Left->VisibleLineCount());
  }

  // Builds ACount identical rows, plain on both sides by default; tests then overwrite single
  // rows.
  static QStringList Rows(int ACount, const QString& AFlags = QStringLiteral("--"))
  {
    QStringList LRows;
    for (int i = 0; i < ACount; ++i)
      LRows.append(AFlags);
    return LRows;
  }

  QImage Grab() const { return Strip->grab().toImage(); }
  static QRgb At(const QImage& AImage, int AX, int AY) { return AImage.pixelColor(AX, AY).rgb(); }
  // The empty-strip colour is taken from the left editor's background colour.
  QRgb Background() const { return ColorToQColor(Left->Colors()->EditorBackground()).rgb(); }
  QRgb Highlight() const { return Strip->palette().highlight().color().rgb(); }
  // A point in the strip's middle column at row AY, used for clicks.
  QPoint Row(int AY) const { return QPoint(StripWidth / 2, AY); }

  QWidget FWindow;
  TVelloc* Left = nullptr;
  TVelloc* Right = nullptr;
  TRecordingStrip* Strip = nullptr;
  int32_t Visible = 0;
};

TEST_F(TCompareStripTest, HalvesFollowTheFlagsStrongInsideTheFrameAndPaleOutside)
{
  // A text shorter than the strip: row y shows line y.
  QStringList LRows = Rows(120);
  // A half is expected to carry a mark when its own side is "M" or the other side is "E". So "-E"
  // marks only the left half, and "E-" only the right half.
  const struct
  {
    const char* Flags;
    bool LeftHalf;
    bool RightHalf;
  } LCases[] = {
      {"MM", true, true},  {"-E", true, false}, {"ME", true, false}, {"M-", true, false},
      {"E-", false, true}, {"EM", false, true}, {"-M", false, true}, {"--", false, false},
  };
  // With 120 lines in a 200-pixel strip, row y shows line y. The eight cases at rows 3 to 10 fall
  // inside the frame of rows 1 to Visible, and those at rows 80 to 87 fall below it, as the
  // asserts after Show confirm.
  const int LInside = 3;   // lines 3.. lie inside the frame of top line 1
  const int LOutside = 80; // and lines 80.. below it
  for (size_t i = 0; i < std::size(LCases); ++i)
  {
    LRows[LInside - 1 + qsizetype(i)] = QLatin1String(LCases[i].Flags);
    LRows[LOutside - 1 + qsizetype(i)] = QLatin1String(LCases[i].Flags);
  }
  Show(LRows, 200);
  ASSERT_GT(Visible, LInside + int(std::size(LCases)));
  ASSERT_LT(Visible, LOutside);
  Strip->SetTopLine(1);
  // The text is shorter than the strip, so the strip needs no scrolling of its own and its offset
  // stays 0.
  ASSERT_EQ(Strip->ScrollBarTopLine(), 0);
  const QImage LImage = Grab();
  for (size_t i = 0; i < std::size(LCases); ++i)
    for (const int LFirst : {LInside, LOutside})
    {
      const int LY = LFirst + int(i);
      ASSERT_EQ(Strip->LineAtRow(LY), LY);
      const QRgb LMark = LFirst == LInside ? GStrong : GPale;
      EXPECT_EQ(At(LImage, StripWidth / 4, LY), LCases[i].LeftHalf ? LMark : Background()) << LCases[i].Flags << LY;
      EXPECT_EQ(At(LImage, StripWidth * 3 / 4, LY), LCases[i].RightHalf ? LMark : Background())
          << LCases[i].Flags << LY;
      // The halves meet in the middle.
      EXPECT_EQ(At(LImage, StripWidth / 2 - 1, LY), LCases[i].LeftHalf ? LMark : Background());
      // Column StripWidth/2 - 1 is the last column of the left half and StripWidth/2 the first of
      // the right, so the two halves leave no gap.
      EXPECT_EQ(At(LImage, StripWidth / 2, LY), LCases[i].RightHalf ? LMark : Background());
    }
  // The frame outlines the visible rows 1 to Visible from outside: its
  // edges lie in rows 0 and Visible + 1, the rows between keep their marks.
  for (const int LX : {0, StripWidth / 4, StripWidth - 1})
  {
    // The frame's top and bottom edges span the full width, covering even the columns that would
    // otherwise show marks.
    EXPECT_EQ(At(LImage, LX, 0), Highlight());
    EXPECT_EQ(At(LImage, LX, Visible + 1), Highlight());
  }
  for (const int LY : {1, Visible / 2, Visible})
  {
    EXPECT_EQ(At(LImage, 0, LY), Highlight());
    EXPECT_EQ(At(LImage, StripWidth - 1, LY), Highlight());
  }
  // Rows 1 and Visible hold plain lines, so inside the side edges they stay background: the frame
  // outlines its rows without filling them.
  EXPECT_EQ(At(LImage, StripWidth / 4, 1), Background());
  EXPECT_EQ(At(LImage, StripWidth / 4, Visible), Background());
  EXPECT_EQ(At(LImage, StripWidth / 4, Visible + 2), Background());
  // Below the last line the strip stays background.
  for (int LY = 121; LY < 200; ++LY)
  {
    EXPECT_EQ(Strip->LineAtRow(LY), 0);
    ASSERT_EQ(At(LImage, StripWidth / 4, LY), Background()) << LY;
    ASSERT_EQ(At(LImage, StripWidth * 3 / 4, LY), Background()) << LY;
  }
}

TEST_F(TCompareStripTest, FirstLineStaysInTheFirstRowOnceTheTopLineIsSet)
{
  QStringList LRows = Rows(100);
  LRows[0] = QStringLiteral("MM");
  LRows[1] = QStringLiteral("-E");
  Show(LRows, 150);
  for (const int32_t LTop : {40, 1, 30})
  {
    Strip->SetTopLine(LTop);
    ASSERT_EQ(Strip->TopLine(), LTop);
    EXPECT_EQ(Strip->ScrollBarTopLine(), 0) << LTop;
    EXPECT_EQ(Strip->LineAtRow(1), 1);
    if (LTop == 1)
      continue; // the frame covers the first rows
    const QImage LImage = Grab();
    EXPECT_EQ(At(LImage, StripWidth * 3 / 4, 1), GPale) << "line 1, changed on both sides";
    EXPECT_EQ(At(LImage, StripWidth * 3 / 4, 2), Background()) << "line 2, only on the left";
    EXPECT_EQ(At(LImage, StripWidth / 4, 2), GPale);
    EXPECT_EQ(At(LImage, StripWidth / 4, 0), Background());
  }
}

TEST_F(TCompareStripTest, FrameSlidesDownALongTextAndReachesTheLastLine)
{
  QStringList LRows = Rows(5000);
  LRows.last() = QStringLiteral("MM");
  Show(LRows, 200);
  Strip->SetTopLine(1);
  EXPECT_EQ(Strip->TopLine() - Strip->ScrollBarTopLine(), 1) << "the frame starts at the top, over line 1";
  Strip->SetTopLine(2500);
  const int32_t LFrameTop = Strip->TopLine() - Strip->ScrollBarTopLine();
  // Mid-text the strip scrolls so the frame sits roughly in the middle. In 200 rows, the frame's
  // top row is about (200 - Visible) / 2.
  EXPECT_NEAR(LFrameTop, (200 - Visible) / 2, 1);
  EXPECT_EQ(Strip->LineAtRow(LFrameTop), 2500);
  Strip->SetTopLine(5000);
  EXPECT_EQ(Strip->TopLine(), 5000 - Visible + 1);
  // The frame's start row plus Visible equals 200, so the frame ends in row 199, the strip's
  // bottom row.
  EXPECT_EQ(Strip->TopLine() - Strip->ScrollBarTopLine() + Visible, 200) << "the frame ends at the bottom";
  EXPECT_EQ(Strip->LineAtRow(199), 5000);
  // The last row is inside the frame and shows its mark; the frame's sides
  // reach it.
  EXPECT_EQ(At(Grab(), StripWidth / 4, 199), GStrong);
  EXPECT_EQ(At(Grab(), 0, 199), Highlight());
}

TEST_F(TCompareStripTest, AChangeOnLineOneOfALongTextIsMarked)
{
  QStringList LRows = Rows(5000);
  LRows[0] = QStringLiteral("MM");
  LRows[1] = QStringLiteral("-E");
  Show(LRows, 200);
  Strip->SetTopLine(1);
  EXPECT_EQ(Strip->ScrollBarTopLine(), 0);
  EXPECT_EQ(Strip->LineAtRow(1), 1);
  EXPECT_EQ(Strip->LineAtRow(2), 2);
  const QImage LImage = Grab();
  EXPECT_EQ(At(LImage, StripWidth / 4, 1), GStrong) << "line 1, changed on both sides";
  EXPECT_EQ(At(LImage, StripWidth * 3 / 4, 1), GStrong);
  EXPECT_EQ(At(LImage, StripWidth / 4, 2), GStrong) << "line 2, only on the left";
  EXPECT_EQ(At(LImage, StripWidth * 3 / 4, 2), Background());
  EXPECT_EQ(At(LImage, StripWidth / 4, 0), Highlight()) << "the frame's edge above line 1";
  // A click on line 1 keeps the top of the text in view.
  QTest::mousePress(Strip, Qt::LeftButton, Qt::NoModifier, Row(1));
  QTest::mouseRelease(Strip, Qt::LeftButton, Qt::NoModifier, Row(1));
  EXPECT_EQ(Strip->TopLine(), 1);
  // Scrolled on, the strip shows the lines around the frame.
  Strip->SetTopLine(100);
  EXPECT_EQ(Strip->LineAtRow(Strip->TopLine() - Strip->ScrollBarTopLine()), 100);
}

TEST_F(TCompareStripTest, WithoutMatchingEditorsOnlyTheBackgroundIsPainted)
{
  // The right editor gets one extra line, so the two editors' line counts differ.
  QStringList LRows = Rows(50, QStringLiteral("MM"));
  QStringList LRightRows = LRows;
  LRightRows.append(QStringLiteral("MM"));
  Show(LRows, 100, LRightRows);
  Strip->SetTopLine(5);
  // Checks every pixel of a fresh grab and reports the first one that differs, giving the colour
  // in hex.
  const auto OnlyColor = [&](QRgb AColor)
  {
    const QImage LImage = Grab();
    for (int LY = 0; LY < LImage.height(); ++LY)
      for (int LX = 0; LX < LImage.width(); ++LX)
        if (At(LImage, LX, LY) != AColor)
          return testing::AssertionFailure() << LX << "," << LY << " is " << std::hex << At(LImage, LX, LY);
    return testing::AssertionSuccess();
  };
  EXPECT_FALSE(Strip->MarksShown());
  EXPECT_TRUE(OnlyColor(Background())) << "different line counts: no marks, no frame";

  // Once an editor is missing, the expected fill changes from the editor background to the window
  // colour.
  const QRgb LWindowColor = ColorToQColor(clWindow).rgb();
  Strip->SetEditorRight(nullptr);
  EXPECT_TRUE(OnlyColor(LWindowColor));
  Strip->SetEditorRight(Right);
  // Destroying a bound editor must leave the strip holding null for it.
  delete Right;
  Right = nullptr;
  EXPECT_EQ(Strip->EditorRight(), nullptr) << "a destroyed editor is let go";
  EXPECT_TRUE(OnlyColor(LWindowColor));
  Strip->SetEditorLeft(nullptr);
  Strip->SetTopLine(9);
  EXPECT_EQ(Strip->TopLine(), 5) << "nothing bounds the top line without the left editor";
  // Row 60 lies past the 50 lines, and with no left editor the click leaves the top line
  // unchanged.
  QTest::mousePress(Strip, Qt::LeftButton, Qt::NoModifier, Row(60));
  QTest::mouseRelease(Strip, Qt::LeftButton, Qt::NoModifier, Row(60));
  EXPECT_EQ(Strip->TopLine(), 5);
  EXPECT_TRUE(OnlyColor(LWindowColor));
}

TEST_F(TCompareStripTest, TopLineIsBoundedAndBothEditorsFollowIt)
{
  Show(Rows(300), 200);
  // Before SetTopLine the strip reports 0.
  EXPECT_EQ(Strip->TopLine(), 0) << "not set yet";
  // The last top line that still fills a screen: with 300 lines it is 300 - Visible + 1.
  const int32_t LLast = 300 - Visible + 1;
  const struct
  {
    int32_t Value;
    int32_t Expected;
  } LCases[] = {{0, 1}, {7, 7}, {-5, 1}, {LLast, LLast}, {LLast + 1, LLast}, {100000, LLast}, {150, 150}};
  for (const auto& LCase : LCases)
  {
    Strip->SetTopLine(LCase.Value);
    EXPECT_EQ(Strip->TopLine(), LCase.Expected) << LCase.Value;
    EXPECT_EQ(Left->TopLine(), LCase.Expected) << LCase.Value;
    EXPECT_EQ(Right->TopLine(), LCase.Expected) << LCase.Value;
    // The flag is on only while the editor follows.
    EXPECT_FALSE(Left->Scroll()->Dragging());
    EXPECT_FALSE(Right->Scroll()->Dragging());
  }
  // A value equal to the top line leaves the editors alone.
  Left->SetTopLine(10);
  Strip->SetTopLine(150);
  EXPECT_EQ(Left->TopLine(), 10);
}

TEST_F(TCompareStripTest, ClickBelowTheFrameTravelsInFifthsAndCentresTheClickedLine)
{
  Show(Rows(180), 200);
  Strip->SetTopLine(1);
  const int LClickY = 150;
  const int32_t LClicked = Strip->LineAtRow(LClickY);
  ASSERT_EQ(LClicked, 150);
  Strip->Steps = {Strip->TopLine()};
  QTest::mousePress(Strip, Qt::LeftButton, Qt::NoModifier, Row(LClickY));
  // The clicked state is held only between press and release.
  EXPECT_TRUE(Strip->ScrollBarClicked());
  QTest::mouseRelease(Strip, Qt::LeftButton, Qt::NoModifier, Row(LClickY));
  EXPECT_FALSE(Strip->ScrollBarClicked());

  const int32_t LTarget = LClicked - Visible / 2;
  const int32_t LStep = (LTarget - 1) / 5;
  EXPECT_EQ(Strip->TopLine(), LTarget);
  EXPECT_EQ(Strip->TopLine() + Visible / 2, LClicked) << "the clicked line is in the middle";
  EXPECT_EQ(Left->TopLine(), LTarget);
  EXPECT_EQ(Right->TopLine(), LTarget);
  ASSERT_GE(Strip->Steps.size(), 5) << "travels in steps";
  for (qsizetype i = 1; i < Strip->Steps.size(); ++i)
  {
    EXPECT_GT(Strip->Steps[i], Strip->Steps[i - 1]);
    EXPECT_LE(Strip->Steps[i] - Strip->Steps[i - 1], LStep);
  }

  // A press inside the frame makes the pressed line the top line.
  const int32_t LFrameTop = Strip->TopLine() - Strip->ScrollBarTopLine();
  // Two rows below the frame's top lies inside the frame.
  const int32_t LPressed = Strip->LineAtRow(LFrameTop + 2);
  Strip->Steps.clear();
  QTest::mousePress(Strip, Qt::LeftButton, Qt::NoModifier, Row(LFrameTop + 2));
  QTest::mouseRelease(Strip, Qt::LeftButton, Qt::NoModifier, Row(LFrameTop + 2));
  EXPECT_EQ(Strip->TopLine(), LPressed);
  EXPECT_EQ(Strip->Steps.size(), 1) << "in one step";

  // Above the frame: the travel goes up.
  Strip->Steps = {Strip->TopLine()};
  QTest::mousePress(Strip, Qt::LeftButton, Qt::NoModifier, Row(3));
  QTest::mouseRelease(Strip, Qt::LeftButton, Qt::NoModifier, Row(3));
  EXPECT_EQ(Strip->TopLine(), 1);
  for (qsizetype i = 1; i < Strip->Steps.size(); ++i)
    EXPECT_LT(Strip->Steps[i], Strip->Steps[i - 1]);
}

TEST_F(TCompareStripTest, DragPastTheDragDistanceScrollsBothEditors)
{
  Show(Rows(3000), 200);
  Strip->SetTopLine(1);
  // Moves shorter than the platform's start-drag distance must not begin a drag.
  const int LDistance = QApplication::startDragDistance();
  const int LFromY = 3;
  const int32_t LPressedLine = Strip->LineAtRow(LFromY);
  QTest::mousePress(Strip, Qt::LeftButton, Qt::NoModifier, Row(LFromY));
  const int32_t LPressedTop = Strip->TopLine();
  EXPECT_EQ(LPressedTop, LPressedLine) << "a press in the frame makes its line the top line";
  for (int LY = LFromY + 1; LY < LFromY + LDistance; ++LY)
    QTest::mouseMove(Strip, Row(LY));
  EXPECT_FALSE(Strip->ScrollBarDragging()) << "not yet past the drag distance";
  EXPECT_EQ(Strip->TopLine(), LPressedTop);
  int32_t LLastTop = Strip->TopLine();
  for (int LY = LFromY + LDistance; LY <= 150; LY += 3)
  {
    QTest::mouseMove(Strip, Row(LY));
    EXPECT_TRUE(Strip->ScrollBarDragging());
    EXPECT_GE(Strip->TopLine(), LLastTop);
    LLastTop = Strip->TopLine();
  }
  QTest::mouseMove(Strip, Row(150));
  // 3000 lines in 200 rows make each strip row stand for many lines, so dragging to row 150 moves
  // the top line by more than 1000.
  EXPECT_GT(Strip->TopLine(), LPressedTop + 1000);
  EXPECT_EQ(Left->TopLine(), Strip->TopLine());
  EXPECT_EQ(Right->TopLine(), Strip->TopLine());
  // The frame follows the mouse.
  EXPECT_NEAR(Strip->TopLine() - Strip->ScrollBarTopLine(), 150, 1);
  // To the bottom: the last screen.
  QTest::mouseMove(Strip, Row(199));
  // Dragging to the bottom row reaches the last full screen.
  EXPECT_EQ(Strip->TopLine(), 3000 - Visible + 1);
  QTest::mouseRelease(Strip, Qt::LeftButton, Qt::NoModifier, Row(199));
  EXPECT_FALSE(Strip->ScrollBarDragging());
  EXPECT_FALSE(Strip->ScrollBarClicked());
  // Without a press a move does nothing.
  const int32_t LTop = Strip->TopLine();
  // After release, a move with no button held leaves the top line as it was.
  QTest::mouseMove(Strip, Row(20));
  EXPECT_EQ(Strip->TopLine(), LTop);
}

TEST_F(TCompareStripTest, OwnScrollBarScrollsBothEditors)
{
  Show(Rows(500), 200);
  Strip->SetTopLine(1);
  QScrollBar* LBar = Strip->ScrollBar();
  // The strip's own bar starts hidden, and the client area then uses the full width.
  EXPECT_TRUE(LBar->isHidden());
  EXPECT_EQ(Strip->ClientRect().width(), StripWidth);
  Strip->SetScrollBarVisible(true);
  ASSERT_FALSE(LBar->isHidden());
  EXPECT_TRUE(LBar->isEnabled());
  EXPECT_EQ(Strip->ClientRect().width(), StripWidth - LBar->width());
  // The range runs from 1 to the last full-screen top line, with a page of Visible lines.
  EXPECT_EQ(LBar->minimum(), 1);
  EXPECT_EQ(LBar->maximum(), 500 - Visible + 1);
  EXPECT_EQ(LBar->pageStep(), Visible);
  const int32_t LLast = 500 - Visible + 1;
  // Each action starts from the previous position: 1 + 1 = 2, then one page on, then one line
  // back, then to the end, then one page back, then to the start.
  const struct
  {
    QAbstractSlider::SliderAction Action;
    int32_t Expected;
  } LCases[] = {
      {QAbstractSlider::SliderSingleStepAdd, 2},
      {QAbstractSlider::SliderPageStepAdd, 2 + Visible},
      {QAbstractSlider::SliderSingleStepSub, 1 + Visible},
      {QAbstractSlider::SliderToMaximum, LLast},
      {QAbstractSlider::SliderPageStepSub, LLast - Visible},
      {QAbstractSlider::SliderToMinimum, 1},
  };
  for (const auto& LCase : LCases)
  {
    LBar->triggerAction(LCase.Action);
    EXPECT_EQ(Strip->TopLine(), LCase.Expected) << LCase.Action;
    EXPECT_EQ(LBar->value(), LCase.Expected) << LCase.Action;
    EXPECT_EQ(Left->TopLine(), LCase.Expected);
    EXPECT_EQ(Right->TopLine(), LCase.Expected);
  }
  // Moving the slider directly also drives the strip and both editors.
  LBar->setSliderPosition(250);
  EXPECT_EQ(Strip->TopLine(), 250);
  EXPECT_EQ(Right->TopLine(), 250);

  Strip->SetScrollBarVisible(false);
  EXPECT_TRUE(LBar->isHidden());
  EXPECT_EQ(Strip->ClientRect().width(), StripWidth);
}

TEST_F(TCompareStripTest, OwnScrollBarHidesWhenAllLinesFit)
{
  Show(Rows(3), 200);
  Strip->SetScrollBarVisible(true);
  // With 3 lines everything fits, so asking for the bar still leaves it hidden.
  EXPECT_TRUE(Strip->ScrollBar()->isHidden());
  EXPECT_EQ(Strip->TopLine(), 1);
  EXPECT_EQ(Left->TopLine(), 1);
}

TEST_F(TCompareStripTest, BorderAndBorderWidthNarrowTheClientArea)
{
  Show(Rows(100), 200);
  const QRect LPlain = Strip->ClientRect();
  EXPECT_EQ(LPlain, QRect(0, 0, StripWidth, 200));
  // A single border shrinks the client area inside the plain one.
  Strip->SetBorderStyle(TBorderStyle::bsSingle);
  const QRect LBordered = Strip->ClientRect();
  EXPECT_TRUE(LPlain.contains(LBordered) && LBordered != LPlain);
  Strip->SetBorderWidth(3);
  // The border width narrows each side by its value.
  EXPECT_EQ(Strip->ClientRect(), LBordered.adjusted(3, 3, -3, -3));
  // Clicks count from the client area's top.
  Strip->SetTopLine(50);
  const QPoint LAt = Strip->ClientRect().topLeft() + QPoint(5, 10);
  QTest::mousePress(Strip, Qt::LeftButton, Qt::NoModifier, LAt);
  QTest::mouseRelease(Strip, Qt::LeftButton, Qt::NoModifier, LAt);
  EXPECT_EQ(Strip->TopLine(), 1) << "line 10, above the frame, comes to the middle";
  EXPECT_EQ(Strip->LineAtRow(10), 10);
}

} // namespace
