/*
 * Tests of the editor's layout and caret mapping on a real widget, checked through its public
 * state and scroll bars. ShownEditor builds a shown control whose text area holds a set number of
 * whole rows, and most tests start from it. Each test then changes the text, font, wrap, tabs or
 * scroll position and checks where the caret, the scroll position or the row count ended up.
 * Pending work is left to run through processEvents or SpinUntil before a check, because the
 * control applies some changes later. TAccess reads the caret as the control stores it, which can
 * differ from what the public getter returns.
 */
#include "TestSupport.h"
#include "Velloc.h"
#include "VellocCoreTestAccess.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using TAccess = TVellocCoreTestAccess;

// Builds ACount lines joined by LF with no final break, each line starting with its 1-based number
// and a space and padded with 'x' to ALength; Lines(2, 5) gives "1 xxx\n2 xxx". A number longer
// than ALength is not cut.
QString Lines(int ACount, int ALength)
{
  QStringList LLines;
  for (int LIndex = 1; LIndex <= ACount; ++LIndex)
    LLines << QStringLiteral("%1 ").arg(LIndex).leftJustified(ALength, QLatin1Char('x'));
  return LLines.join(QLatin1Char('\n'));
}

// A control on screen with ARows whole rows in its text area.
std::unique_ptr<TVelloc> ShownEditor(const QString& AText, int ARows = 20)
{
  auto LEditor = std::make_unique<TVelloc>();
  LEditor->SetText(AText);
  LEditor->resize(400, 300);
  LEditor->show();
  // EXPECT and not ASSERT, because gtest's ASSERT macros only work in functions that return void.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(LEditor.get()));
  const int LLineHeight = LEditor->LineHeight();
  // Twice: the bars that the new size shows or hides take room too.
  for (int LPass = 0; LPass < 2; ++LPass)
  {
    // The text area gets ARows rows plus half a row, and the check below wants VisibleLineCount to
    // count only whole rows: with 15-pixel rows and ARows 20 that is 300 + 7 = 307 pixels, still
    // 20. The height minus the viewport's height adds back the frame and scroll bars.
    LEditor->resize(400, ARows * LLineHeight + LLineHeight / 2 + LEditor->height() - LEditor->viewport()->height());
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(LEditor->VisibleLineCount(), ARows);
  return LEditor;
}

} // namespace

namespace
{
TEST(VellocLayoutReviewTest, APointFarLeftOfAScrolledViewOnALeadingTabGivesColumnOne)
{
  // The 300-character second line makes the view wide enough to scroll three characters to the
  // right.
  auto LEditor = ShownEditor(QStringLiteral("\tabc\n") + QString(300, QLatin1Char('y')));
  const int32_t LCharWidth = LEditor->CharWidth();
  LEditor->SetHorizontalScrollPosition(3 * LCharWidth);
  ASSERT_EQ(LEditor->HorizontalScrollPosition(), 3 * LCharWidth);
  // Every point left of the view, even one far beyond the three scrolled characters, must clamp to
  // column 1 and not to a column inside or before the tab.
  for (const int32_t X : {-1, -20, -100, -1000})
    EXPECT_EQ(LEditor->PixelAndRowToViewPosition(X, 1).Column, 1) << X;
}
} // namespace

namespace
{
TEST(VellocLayoutReviewTest, ABiggerTextFontWrapsTheLinesAgain)
{
  // Three short lines plus one line of 300 characters, which wraps into several rows at the page
  // width.
  auto LEditor = ShownEditor(Lines(3, 10) + QStringLiteral("\n") + QStringLiteral("word ").repeated(60));
  // Margins that keep their widths, so that only the text changes size.
  LEditor->LeftMargin()->SetVisible(false);
  LEditor->CodeFolding()->SetOption(TVellocCodeFoldingOption::cfoAutoWidth, false);
  LEditor->WordWrap()->SetWidth(TVellocWordWrapWidth::wwwPage);
  LEditor->WordWrap()->SetActive(true);
  const int32_t LRows = LEditor->LineNumbersCount();
  ASSERT_GT(LRows, 4);

  TFont* LFont = LEditor->Fonts()->Text();
  LFont->SetSize(LFont->Size() * 2);
  // The size is doubled, so each row holds about half the characters and the long line needs more
  // rows than before.
  LEditor->SizeOrFontChanged(true);
  ASSERT_GT(LEditor->CharWidth(), 0);
  const int32_t LRowsAfter = LEditor->LineNumbersCount();
  EXPECT_GT(LRowsAfter, LRows + 2) << "twice as wide characters need more rows";
  // A forced rebuild of the row cache must give the same count, so the font change had already
  // rewrapped the lines.
  LEditor->CreateLineNumbersCache(true);
  EXPECT_EQ(LRowsAfter, LEditor->LineNumbersCount()) << "the rows of the new font";
}
} // namespace

namespace
{
TEST(VellocLayoutReviewTest, SelectingTheWordRightAfterTheCaretsWord)
{
  QWidget LParent;
  TVelloc LEditor(&LParent);
  LEditor.SetText(QStringLiteral("one two three"));
  const struct
  {
    int32_t Char;
    QString Word;
    int32_t CaretChar;
  } LCases[] = {
      {5, QStringLiteral("two"), 8},     // at the word's start
      {6, QStringLiteral("two"), 8},     // inside
      {8, QStringLiteral("two"), 8},     // right after it, on the space
      {14, QStringLiteral("three"), 14}, // at the line's end
      {4, QStringLiteral("one"), 4},
  };
  for (const auto& LCase : LCases)
  {
    // The selection start is reset before each case so the previous case's word does not widen
    // this selection.
    LEditor.SetSelectionStartPosition(GetPosition(1, 0));
    LEditor.SetTextPosition(GetPosition(LCase.Char, 0));
    LEditor.SelectWordAtCaret();
    EXPECT_EQ(LEditor.SelectedText(), LCase.Word) << LCase.Char;
    EXPECT_EQ(TAccess::Caret(LEditor), GetPosition(LCase.CaretChar, 0)) << LCase.Char;
  }
}
} // namespace

namespace
{
TEST(VellocLayoutReviewTest, TheSelectionLengthOfABackwardSelectionIsItsSize)
{
  QWidget LParent;
  TVelloc LEditor(&LParent);
  // From (2,0) to (2,2) covers "bc", CR LF, "def", LF and "g": 2 + 2 + 3 + 1 + 1 = 9, so each
  // break counts by its own length.
  LEditor.SetText(QStringLiteral("abc\r\ndef\nghi"));
  LEditor.SetSelectionStartPosition(GetPosition(2, 2));
  LEditor.SetSelectionEndPosition(GetPosition(2, 0));
  EXPECT_EQ(LEditor.GetSelectionLength(), 9);
  EXPECT_EQ(LEditor.SelectedText().size(), 9);
  LEditor.SetSelectionStartPosition(GetPosition(2, 0));
  LEditor.SetSelectionEndPosition(GetPosition(2, 2));
  EXPECT_EQ(LEditor.GetSelectionLength(), 9);
}
} // namespace

namespace
{
TEST(VellocLayoutReviewTest, ANewTextIsShownFromItsBeginning)
{
  // 400-character lines are wider than the 400-pixel view, so the bar can move right; the new
  // 300-character lines are still wider, so only the reset can bring the position back to 0.
  auto LEditor = ShownEditor(Lines(30, 400));
  LEditor->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  ASSERT_GT(LEditor->HorizontalScrollPosition(), 0);
  LEditor->SetText(Lines(30, 300));
  QCoreApplication::processEvents();
  EXPECT_EQ(LEditor->HorizontalScrollPosition(), 0);
  EXPECT_TRUE(LEditor->CaretInView());
}

TEST(VellocLayoutReviewTest, AfterTheLongLinesGoTheViewScrollsBackWithTheArrows)
{
  auto LEditor = ShownEditor(Lines(30, 60) + QStringLiteral("\n") + QString(2000, QLatin1Char('z')));
  QScrollBar* LBar = LEditor->horizontalScrollBar();
  LBar->triggerAction(QAbstractSlider::SliderToMaximum);
  const int32_t LFar = LEditor->HorizontalScrollPosition();
  ASSERT_GT(LFar, 1000 * LEditor->CharWidth());

  // The long line goes; the others are still wider than the view.
  LEditor->Lines()->Delete(30);
  ASSERT_TRUE(SpinUntil([&] { return LBar->maximum() < LFar / 2; }));
  const int32_t LMax = LEditor->GetHorizontalScrollMax();
  EXPECT_LE(LEditor->HorizontalScrollPosition(), LMax);
  const int32_t LBefore = LEditor->HorizontalScrollPosition();
  // One step left must move the view, which fails if the position stays above the new maximum.
  LBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_LT(LEditor->HorizontalScrollPosition(), LBefore);
}

TEST(VellocLayoutReviewTest, AfterTheLastLinesGoTheLastRowsStayInView)
{
  auto LEditor = ShownEditor(Lines(100, 5));
  LEditor->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  ASSERT_EQ(LEditor->TopLine(), 81);
  LEditor->Lines()->SetTextStr(Lines(50, 5));
  ASSERT_TRUE(SpinUntil([&] { return LEditor->verticalScrollBar()->maximum() == 30; }));
  EXPECT_EQ(LEditor->TopLine(), 31);
  EXPECT_EQ(LEditor->verticalScrollBar()->value(), 30);
}
} // namespace

namespace
{
TEST(VellocLayoutReviewTest, TheRightEndOfTheBarShowsTheEndOfTheLongestLine)
{
  auto LEditor = ShownEditor(Lines(5, 20) + QStringLiteral("\n") + QString(300, QLatin1Char('w')));
  QScrollBar* LBar = LEditor->horizontalScrollBar();
  ASSERT_TRUE(LBar->isVisible());
  LBar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(LEditor->HorizontalScrollPosition(), LBar->maximum()) << "where dragging the thumb to the end goes";
  const QPoint LEnd = LEditor->ViewPositionToPixels(GetViewPosition(301, 6));
  // The line ends at the right edge, the view is full of it.
  EXPECT_GT(LEnd.x(), LEditor->ClientWidth() / 2);
  EXPECT_LE(LEnd.x(), LEditor->ClientWidth());
}
} // namespace

namespace
{
TEST(VellocLayoutReviewTest, ACaretPlacedOutsideTheTextIsKeptWhereTheViewShowsIt)
{
  QWidget LParent;
  TVelloc LEditor(&LParent);
  LEditor.SetText(QStringLiteral("abc\nde\nfghi"));
  const struct
  {
    TVellocTextPosition Value;
    TVellocTextPosition Expected;
  } LCases[] = {
      {{1, 99}, {5, 2}}, {{50, 0}, {4, 0}}, {{-3, 1}, {1, 1}}, {{2, 1}, {2, 1}}, {{3, -7}, {3, 0}},
  };
  for (const auto& LCase : LCases)
  {
    LEditor.SetTextPosition(LCase.Value);
    // The painter reads the stored caret: the active line is the caret's.
    EXPECT_EQ(TAccess::Caret(LEditor), LCase.Expected) << LCase.Value.Char << "," << LCase.Value.Line;
    EXPECT_EQ(LEditor.TextPosition(), LCase.Expected);
  }
}
} // namespace

namespace
{
TEST(VellocLayoutReviewTest, TheSimpleModeLaysTheTextOutAtOnce)
{
  auto LEditor = ShownEditor(Lines(100, 5));
  LEditor->CodeFolding()->SetVisible(true);
  LEditor->Ruler()->SetVisible(true);
  // Applies the newly shown folding column and ruler; with the ruler the text area fits 19 rows.
  LEditor->SizeOrFontChanged(false);
  ASSERT_GT(LEditor->CodeFolding()->GetWidth(), 0);
  ASSERT_EQ(LEditor->VisibleLineCount(), 19);

  for (const bool LSimple : {true, false})
  {
    LEditor->SetSimpleMode(LSimple);
    // No folding column and no ruler in the simple mode: the text starts where the margin ends.
    const int32_t LTextLeft = LEditor->GetLeftMarginWidth();
    EXPECT_EQ(LEditor->ViewPositionToPixels(GetViewPosition(1, 1)).x(), LTextLeft) << LSimple;
    EXPECT_EQ(LEditor->VisibleLineCount(), LSimple ? 20 : 19) << LSimple;
  }
}
} // namespace

namespace
{
TEST(VellocLayoutReviewTest, RewrappingAtTheRightMarginOrTabsKeepsTheCaretAndTheBar)
{
  auto LEditor = ShownEditor(Lines(30, 30));
  LEditor->RightMargin()->SetPosition(80);
  LEditor->WordWrap()->SetWidth(TVellocWordWrapWidth::wwwRightMargin);
  LEditor->WordWrap()->SetActive(true);
  // At a margin of 80, the 30-character lines do not wrap, so there is one row per line.
  ASSERT_EQ(LEditor->LineNumbersCount(), 30);
  QScrollBar* LBar = LEditor->verticalScrollBar();
  const TVellocTextPosition LCaret = GetPosition(12, 5);

  const std::function<void()> LChanges[] = {
      [&] { LEditor->RightMargin()->SetPosition(10); },
      [&] { LEditor->RightMargin()->SetPosition(80); },
      [&]
      {
        LEditor->Lines()->Put(2, QStringLiteral("\t\t\t\t\t\t\tx"));
        LEditor->Tabs()->SetWidth(20);
      },
  };
  for (const auto& LChange : LChanges)
  {
    LEditor->SetTextPosition(LCaret);
    LChange();
    QCoreApplication::processEvents();
    EXPECT_EQ(LEditor->TextPosition(), LCaret) << "typing goes where the caret was";
    // After each rewrap the bar range must be the rows that do not fit: rows minus visible rows.
    EXPECT_EQ(LBar->maximum(), LEditor->LineNumbersCount() - LEditor->VisibleLineCount());
  }
}
} // namespace

namespace
{
TEST(VellocLayoutReviewTest, ANewTabWidthKeepsTheCaretOnItsCharacter)
{
  QWidget LParent;
  TVelloc LEditor(&LParent);
  LEditor.SetText(QStringLiteral("\tab\tcd\n\t\tx"));
  // The carets sit after tabs and on characters whose view column moves as the tab width changes
  // from 8 to 3 to 4.
  const TVellocTextPosition LCarets[] = {{3, 0}, {4, 0}, {6, 0}, {3, 1}, {4, 1}};
  for (const TVellocTextPosition& LCaret : LCarets)
    for (const int32_t LWidth : {8, 3, 4})
    {
      LEditor.SetTextPosition(LCaret);
      LEditor.Tabs()->SetWidth(LWidth);
      EXPECT_EQ(LEditor.TextPosition(), LCaret) << LCaret.Char << "," << LCaret.Line << " width " << LWidth;
    }
}
} // namespace
