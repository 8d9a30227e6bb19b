/*
 * Tests the TVelloc editor control's setters and its scrolling. Plain setter tests use a bare
 * control, and TAccess reads the stored caret, selection and page width. Scroll tests build a
 * shown control with ShownEditor, sized so its text area holds an exact number of whole rows. That
 * fixed row count lets bar ranges, top lines and pixel positions be worked out exactly. Some
 * changes reach the bars, margins and wrapping only through the event loop, so those tests run
 * processEvents or SpinUntil before checking.
 */
#include "TestSupport.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Fonts.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Minimap.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Ruler.h"
#include "Velloc.Scroll.h"
#include "Velloc.Selection.h"
#include "Velloc.Tabs.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"
#include "VellocCoreTestAccess.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace VellocSettersTest
{

namespace
{
using TAccess = TVellocCoreTestAccess;

// Both sizes are raised to at least 1024. The progress size is 64-bit and keeps 2^40, while the
// read buffer size is set through int32_t.
TEST(VellocSettersTest, FileSizesHaveAFloorOf1024)
{
  TVelloc LEditor;
  const struct
  {
    int64_t Value;
    int64_t Expected;
  } LCases[] = {{1024, 1024}, {100, 1024}, {-5, 1024}, {1025, 1025}, {8000000, 8000000}};
  for (const auto& LCase : LCases)
  {
    LEditor.SetFileMaxReadBufferSize(int32_t(LCase.Value));
    LEditor.SetFileMinShowProgressSize(LCase.Value);
    EXPECT_EQ(LEditor.FileMaxReadBufferSize(), LCase.Expected) << LCase.Value;
    EXPECT_EQ(LEditor.FileMinShowProgressSize(), LCase.Expected) << LCase.Value;
  }
  LEditor.SetFileMinShowProgressSize(int64_t(1) << 40);
  EXPECT_EQ(LEditor.FileMinShowProgressSize(), int64_t(1) << 40);
}

// On "abc\nde", normal mode limits the character to one past the line's end, so (9,1) becomes
// (3,1). Lines outside 0..1 are clamped, and characters below 1 become 1. Column mode keeps
// characters past the end, so (9,1) stays. Setting the start moves the end to it too, so each case
// ends in an empty selection.
TEST(VellocSettersTest, SelectionStartIsClampedAndCollapsesTheSelection)
{
  TVelloc LEditor;
  LEditor.Lines()->SetTextStr(QStringLiteral("abc\nde"));
  const struct
  {
    TVellocSelectionMode Mode;
    TVellocTextPosition Value;
    TVellocTextPosition Expected;
  } LCases[] = {
      {TVellocSelectionMode::smNormal, {2, 0}, {2, 0}},  {TVellocSelectionMode::smNormal, {9, 1}, {3, 1}},
      {TVellocSelectionMode::smNormal, {0, -4}, {1, 0}}, {TVellocSelectionMode::smNormal, {2, 7}, {2, 1}},
      {TVellocSelectionMode::smColumn, {9, 1}, {9, 1}},  {TVellocSelectionMode::smColumn, {-3, 5}, {1, 1}},
  };
  for (const auto& LCase : LCases)
  {
    LEditor.Selection()->SetMode(LCase.Mode);
    LEditor.SetSelectionEndPosition(GetPosition(1, 0));
    LEditor.SetSelectionStartPosition(LCase.Value);
    EXPECT_EQ(LEditor.Selection()->ActiveMode(), LCase.Mode);
    EXPECT_EQ(TAccess::SelectionStart(LEditor), LCase.Expected) << LCase.Value.Char << "," << LCase.Value.Line;
    EXPECT_EQ(TAccess::SelectionEnd(LEditor), LCase.Expected);
  }
}

// A line past the last one selects to one past the end of the last line, "fghij", which is (6,2);
// from (2,0) that covers three lines.
TEST(VellocSettersTest, SelectionEndPastTheTextSelectsToTheEndOfTheLastLine)
{
  TVelloc LEditor;
  LEditor.Lines()->SetTextStr(QStringLiteral("abc\nde\nfghij"));
  int LNotifications = 0;
  LEditor.Events().OnSelectionChanged = [&](QObject*) { ++LNotifications; };
  LEditor.SetSelectionStartPosition(GetPosition(2, 0));
  LEditor.SetSelectionEndPosition(GetPosition(1, 99));
  EXPECT_EQ(TAccess::SelectionEnd(LEditor), GetPosition(6, 2));
  EXPECT_EQ(LEditor.GetSelectionLineCount(), 3);
  LEditor.SetSelectionEndPosition(GetPosition(1, 99));
  EXPECT_EQ(LNotifications, 2) << "notified also when nothing changed";

  // The end of the last line: a start there leaves no selection.
  LEditor.SetSelectionStartPosition(GetPosition(6, 2));
  LEditor.SetSelectionEndPosition(GetPosition(1, 99));
  EXPECT_EQ(LEditor.GetSelectionLineCount(), 0);
}

// While the selection is hidden, setting its end is ignored: the end stays at the start and
// OnSelectionChanged never fires.
TEST(VellocSettersTest, WithoutVisibleSelectionNothingIsSelected)
{
  TVelloc LEditor;
  LEditor.Lines()->SetTextStr(QStringLiteral("abc\nde"));
  LEditor.Selection()->SetVisible(false);
  int LNotifications = 0;
  LEditor.Events().OnSelectionChanged = [&](QObject*) { ++LNotifications; };
  LEditor.SetSelectionStartPosition(GetPosition(1, 0));
  LEditor.SetSelectionEndPosition(GetPosition(3, 1));
  EXPECT_EQ(TAccess::SelectionEnd(LEditor), GetPosition(1, 0));
  EXPECT_EQ(LNotifications, 0);
}

// SetTabs copies into the editor's own object, and the copy's handler passes the width on to the
// lines. Empty tab options leave Columns off.
TEST(VellocSettersTest, OptionObjectsAreCopiedNotShared)
{
  TVelloc LEditor;
  TVellocTabs LTabs;
  LTabs.SetWidth(3);
  LTabs.SetOptions(TVellocTabOptions());
  LEditor.SetTabs(LTabs);
  EXPECT_NE(LEditor.Tabs(), &LTabs);
  EXPECT_EQ(LEditor.Tabs()->Width(), 3);
  EXPECT_EQ(LEditor.Lines()->TabWidth(), 3) << "the tab handler runs on the copy";
  EXPECT_FALSE(LEditor.Lines()->Columns());

  TVellocSelection LSelection;
  LSelection.SetVisible(false);
  LEditor.SetSelection(LSelection);
  EXPECT_FALSE(LEditor.Selection()->Visible());
}

// SetKeyCommands copies the given list, and FindKeyCode returns the index 0 of its only entry. A
// null pointer clears the list, and SetDefaultKeyCommands restores as many commands as
// ResetDefaults gives.
TEST(VellocSettersTest, KeyCommandsAreCopiedOrCleared)
{
  TVelloc LEditor;
  TVellocKeyCommands LKeys;
  LKeys.Add(TKeyCommands::Copy, TShiftState(), vkF1);
  LEditor.SetKeyCommands(&LKeys);
  ASSERT_EQ(LEditor.KeyCommands()->Count(), 1);
  EXPECT_EQ(LEditor.KeyCommands()->FindKeyCode(vkF1, TShiftState()), 0);
  LEditor.SetKeyCommands(nullptr);
  EXPECT_EQ(LEditor.KeyCommands()->Count(), 0);
  LEditor.SetDefaultKeyCommands();
  TVellocKeyCommands LDefaults;
  LDefaults.ResetDefaults();
  EXPECT_EQ(LEditor.KeyCommands()->Count(), LDefaults.Count());
}

TEST(VellocSettersTest, TextReplacesTheDocumentAndForgetsItsHistory)
{
  TVelloc LEditor;
  const TVellocTextPosition LPosition = GetPosition(1, 0);
  LEditor.UndoList()->AddChange(TVellocChangeReason::crInsert, LPosition, LPosition, LPosition, QStringLiteral("x"),
                                TVellocSelectionMode::smNormal);
  LEditor.SetSelectionStartPosition(GetPosition(1, 0));
  LEditor.SetText(QStringLiteral("one\ntwo\nthree"));
  EXPECT_EQ(LEditor.Lines()->Count(), 3);
  EXPECT_EQ(LEditor.TopLine(), 1);
  EXPECT_EQ(LEditor.UndoList()->ItemCount(), 0);
  EXPECT_EQ(LEditor.RedoList()->ItemCount(), 0);
  EXPECT_EQ(LEditor.ViewPosition(), GetViewPosition(1, 1));
}

// SetLines copies the lines, removes the bookmark and leaves the paint lock at 0, so every lock it
// takes is released.
TEST(VellocSettersTest, LinesAreCopiedAndBookmarksCleared)
{
  TVelloc LEditor;
  LEditor.Bookmarks()->Add(std::make_unique<TVellocMark>(&LEditor));
  TVellocLines LSource;
  LSource.SetTextStr(QStringLiteral("a\nb\nc\nd"));
  LEditor.SetLines(LSource);
  EXPECT_EQ(LEditor.Lines()->Count(), 4);
  EXPECT_EQ(LEditor.Lines()->Get(3), QStringLiteral("d"));
  EXPECT_EQ(LEditor.Bookmarks()->Count(), 0);
  EXPECT_EQ(LEditor.PaintLock(), 0);
}

// The eoDropFiles option drives the widget's acceptDrops flag in both directions.
TEST(VellocSettersTest, OptionsSwitchFileDropping)
{
  TVelloc LEditor;
  TVellocOptions LOptions = LEditor.Options();
  EXPECT_FALSE(LEditor.acceptDrops());
  LOptions.Include(TVellocOption::eoDropFiles);
  LEditor.SetOptions(LOptions);
  EXPECT_TRUE(LEditor.acceptDrops());
  LOptions.Exclude(TVellocOption::eoDropFiles);
  LEditor.SetOptions(LOptions);
  EXPECT_FALSE(LEditor.acceptDrops());
}

// bsNone removes the frame; bsSingle brings a frame back.
TEST(VellocSettersTest, BorderStyleSetsTheFrame)
{
  TVelloc LEditor;
  EXPECT_NE(LEditor.frameShape(), QFrame::NoFrame);
  LEditor.SetBorderStyle(TBorderStyle::bsNone);
  EXPECT_EQ(LEditor.frameShape(), QFrame::NoFrame);
  LEditor.SetBorderStyle(TBorderStyle::bsSingle);
  EXPECT_NE(LEditor.frameShape(), QFrame::NoFrame);
}
} // namespace

namespace
{
QString NumberedLines(int ACount)
{
  QStringList LLines;
  for (int LIndex = 1; LIndex <= ACount; ++LIndex)
    LLines << QStringLiteral("line %1").arg(LIndex);
  return LLines.join(QLatin1Char('\n'));
}

// ACount lines "1 xxx", "2 xxx", ... of ALength characters each.
QString Lines(int ACount, int ALength)
{
  QStringList LLines;
  for (int LIndex = 1; LIndex <= ACount; ++LIndex)
    LLines << QStringLiteral("%1 ").arg(LIndex).leftJustified(ALength, QLatin1Char('x'));
  return LLines.join(QLatin1Char('\n'));
}

// A shown control whose text area holds exactly ARows whole rows.
std::unique_ptr<TVelloc> ShownEditor(const QString& AText, int ARows = 20)
{
  // The control is shown and exposed first so that LineHeight and the viewport size are real
  // values.
  auto LEditor = std::make_unique<TVelloc>();
  LEditor->SetText(AText);
  LEditor->resize(400, 300);
  LEditor->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(LEditor.get()));
  const int LLineHeight = LEditor->LineHeight();
  // Twice: the bars that the new size shows or hides take room too.
  for (int LPass = 0; LPass < 2; ++LPass)
  {
    // The height is the rows plus half a row plus the frame and bar overhead, taken as widget
    // height minus viewport height. With a line height of 16 and 20 rows, the text area is 328
    // pixels: room for 20 whole rows but not 21.
    LEditor->resize(400, ARows * LLineHeight + LLineHeight / 2 + LEditor->height() - LEditor->viewport()->height());
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(LEditor->VisibleLineCount(), ARows);
  return LEditor;
}

// Shows ALines numbered lines in ARows rows.
std::unique_ptr<TVelloc> ShownEditor(int ALines, int ARows)
{
  return ShownEditor(NumberedLines(ALines), ARows);
}

// Copies the bar's range, position and steps into a style option so the style returns the thumb's
// rectangle; a press at its centre grabs the thumb.
QPoint SliderCentre(QScrollBar* ABar)
{
  QStyleOptionSlider LOption;
  LOption.initFrom(ABar);
  LOption.orientation = ABar->orientation();
  LOption.minimum = ABar->minimum();
  LOption.maximum = ABar->maximum();
  LOption.sliderPosition = ABar->sliderPosition();
  LOption.sliderValue = ABar->value();
  LOption.pageStep = ABar->pageStep();
  LOption.singleStep = ABar->singleStep();
  return ABar->style()->subControlRect(QStyle::CC_ScrollBar, &LOption, QStyle::SC_ScrollBarSlider, ABar).center();
}

TEST(VellocSettersScrollTest, VerticalBarCoversTheRowsAndItsThumbReachesTheLastPage)
{
  auto LEditor = ShownEditor(100, 20);
  QScrollBar* LBar = LEditor->verticalScrollBar();
  ASSERT_TRUE(LBar->isVisible());
  EXPECT_EQ(LEditor->LineNumbersCount(), 100);
  EXPECT_EQ(LBar->minimum(), 0);
  EXPECT_EQ(LBar->maximum(), 80);
  EXPECT_EQ(LBar->pageStep(), 20);
  EXPECT_EQ(LBar->value(), 0);

  int LScrolls = 0;
  LEditor->Events().OnScroll = [&](QObject*, TScrollBarKind AKind)
  {
    if (AKind == TScrollBarKind::sbVertical)
      ++LScrolls;
  };
  const QPoint LFrom = SliderCentre(LBar);
  QTest::mousePress(LBar, Qt::LeftButton, Qt::NoModifier, LFrom);
  for (int LStep = 1; LStep <= 10; ++LStep)
    QTest::mouseMove(LBar, QPoint(LFrom.x(), LFrom.y() + LStep * LBar->height() / 10));
  EXPECT_TRUE(LEditor->IsScrolling());
  QTest::mouseRelease(LBar, Qt::LeftButton, Qt::NoModifier, QPoint(LFrom.x(), LBar->height() - 1));

  EXPECT_FALSE(LEditor->IsScrolling());
  EXPECT_GT(LScrolls, 0);
  EXPECT_EQ(LEditor->TopLine(), 81);
  EXPECT_EQ(LBar->value(), 80);
  // A y one pixel inside the last visible row.
  const int LLastRowY = (LEditor->VisibleLineCount() - 1) * LEditor->LineHeight() + 1;
  EXPECT_EQ(LEditor->GetViewTextLineNumber(LEditor->GetRowFromY(LLastRowY)), 100);

  // Back to the top by the bar's own action.
  LBar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(LEditor->TopLine(), 1);
  LBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(LEditor->TopLine(), 21);
  LBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(LEditor->TopLine(), 20);
  EXPECT_EQ(LBar->value(), 19);
}

// While the thumb is held down, moving it to 11 scrolls the top line to 12 and shows the hint in
// the chosen format. The hint's right edge lies 4 pixels left of the viewport's right edge, and
// releasing the thumb hides it.
TEST(VellocSettersScrollTest, TrackingTheThumbShowsTheTopLineHint)
{
  auto LEditor = ShownEditor(100, 20);
  QScrollBar* LBar = LEditor->verticalScrollBar();
  const struct
  {
    TVellocScrollHintFormat Format;
    QString Text;
  } LCases[] = {{TVellocScrollHintFormat::shfTopLineOnly, QStringLiteral("Top line: 12")},
                {TVellocScrollHintFormat::shfTopToBottom, QStringLiteral("12 - 32")}};
  for (const auto& LCase : LCases)
  {
    LEditor->Scroll()->Hint()->SetFormat(LCase.Format);
    LEditor->SetTopLine(1);
    LBar->setSliderDown(true);
    LBar->setSliderPosition(11);
    EXPECT_EQ(LEditor->TopLine(), 12);
    THintWindow* LHint = GetHintWindow();
    EXPECT_TRUE(LHint->isVisible());
    EXPECT_EQ(LHint->text(), LCase.Text);
    const QPoint LClientRight = LEditor->viewport()->mapToGlobal(QPoint(LEditor->viewport()->width(), 0));
    EXPECT_EQ(LHint->geometry().right() + 1, LClientRight.x() - 4);
    EXPECT_LE(LHint->width(), 200);
    LBar->setSliderDown(false);
    EXPECT_FALSE(LHint->isVisible());
  }
}

// 50 lines in 20 rows allow a top line of at most 31 (50 - 20 + 1). With the past-end-of-file
// marker the last line may reach the top, so the top line goes up to 50 and the bar maximum to 49.
TEST(VellocSettersScrollTest, TopLineIsClampedToTheLastPage)
{
  auto LEditor = ShownEditor(50, 20);
  LEditor->SetTopLine(10000);
  EXPECT_EQ(LEditor->TopLine(), 31);
  LEditor->SetTopLine(-3);
  EXPECT_EQ(LEditor->TopLine(), 1);

  TVellocScrollOptions LOptions = LEditor->Scroll()->Options();
  LOptions.Include(TVellocScrollOption::soPastEndOfFileMarker);
  LEditor->Scroll()->SetOptions(LOptions);
  LEditor->SetTopLine(10000);
  EXPECT_EQ(LEditor->TopLine(), 50);
  EXPECT_EQ(LEditor->verticalScrollBar()->maximum(), 49) << "room to scroll the last line to the top";
}

// 10 lines fit in 20 rows, so no bar shows and the top line stays at 1.
TEST(VellocSettersScrollTest, AShortTextNeedsNoBars)
{
  auto LEditor = ShownEditor(10, 20);
  EXPECT_FALSE(LEditor->verticalScrollBar()->isVisible());
  EXPECT_FALSE(LEditor->horizontalScrollBar()->isVisible());
  LEditor->SetTopLine(5);
  EXPECT_EQ(LEditor->TopLine(), 1);
}

// LMax is the last pixel of the 300-character line. The bar maximum is LMax minus the page plus 1,
// so the thumb's page ends exactly there.
TEST(VellocSettersScrollTest, HorizontalPositionIsClampedOrIgnored)
{
  auto LEditor = ShownEditor(30, 20);
  LEditor->Lines()->Put(3, QString(300, QLatin1Char('x')));
  LEditor->UpdateScrollBars();
  QScrollBar* LBar = LEditor->horizontalScrollBar();
  ASSERT_TRUE(LBar->isVisible());
  const int32_t LMax = 300 * LEditor->CharWidth() - 1;
  EXPECT_EQ(LBar->maximum(), LMax - LBar->pageStep() + 1);

  LEditor->SetHorizontalScrollPosition(40);
  EXPECT_EQ(LEditor->HorizontalScrollPosition(), 40);
  EXPECT_EQ(LBar->value(), 40);
  // A negative position clamps to 0. A position above LMax is ignored and keeps the current value,
  // which is 0 after the previous call.
  LEditor->SetHorizontalScrollPosition(-5);
  EXPECT_EQ(LEditor->HorizontalScrollPosition(), 0);
  LEditor->SetHorizontalScrollPosition(LMax + 1);
  EXPECT_EQ(LEditor->HorizontalScrollPosition(), 0) << "above the maximum the value is ignored";
  LEditor->SetHorizontalScrollPosition(LMax);
  EXPECT_EQ(LEditor->HorizontalScrollPosition(), LMax);

  // Word wrap hides the horizontal bar and pins the position at 0.
  LEditor->WordWrap()->SetActive(true);
  EXPECT_FALSE(LBar->isVisible());
  LEditor->SetHorizontalScrollPosition(10);
  EXPECT_EQ(LEditor->HorizontalScrollPosition(), 0);
}

TEST(VellocSettersScrollTest, ViewPositionIsClampedToTheText)
{
  auto LEditor = ShownEditor(30, 20);
  LEditor->Lines()->Put(29, QStringLiteral("end"));
  const struct
  {
    TVellocViewPosition Value;
    bool PastEndOfLine;
    TVellocViewPosition Expected;
  } LCases[] = {
      {{3, 2}, false, {3, 2}},  {{40, 2}, false, {7, 2}},  {{40, 2}, true, {40, 2}},
      {{0, -1}, false, {1, 1}}, {{9, 99}, false, {4, 30}}, {{9, 99}, true, {4, 30}},
  };
  for (const auto& LCase : LCases)
  {
    TVellocScrollOptions LOptions = LEditor->Scroll()->Options();
    LOptions.Set(TVellocScrollOption::soPastEndOfLine, LCase.PastEndOfLine);
    LEditor->Scroll()->SetOptions(LOptions);
    LEditor->SetViewPosition(LCase.Value);
    EXPECT_EQ(LEditor->ViewPosition(), LCase.Expected) << LCase.Value.Column << "," << LCase.Value.Row;
  }
  // The caret row is scrolled into view, as the last visible row.
  EXPECT_EQ(LEditor->TopLine(), 30 - LEditor->VisibleLineCount() + 1);
}

TEST(VellocSettersTest, CaretIndexCountsLineBreaksByTheirLength)
{
  TVelloc LEditor;
  LEditor.SetText(QStringLiteral("ab\r\ncd\nef"));
  const struct
  {
    int32_t Index;
    TVellocTextPosition Expected;
  } LCases[] = {{0, {1, 0}}, {2, {3, 0}}, {3, {3, 0}}, {4, {1, 1}}, {5, {2, 1}}, {7, {1, 2}}, {99, {3, 2}}};
  for (const auto& LCase : LCases)
  {
    LEditor.SetCaretIndex(LCase.Index);
    EXPECT_EQ(TAccess::Caret(LEditor), LCase.Expected) << LCase.Index;
  }
}

// Starting at index 1, the four characters b, CR, LF and c end at (2,1), so the selection covers
// two lines.
TEST(VellocSettersTest, SelectionByCharacterIndex)
{
  TVelloc LEditor;
  LEditor.SetText(QStringLiteral("ab\r\ncd\nef"));
  LEditor.SetSelectionStart(1);
  EXPECT_EQ(TAccess::SelectionStart(LEditor), GetPosition(2, 0));
  LEditor.SetSelectionLength(4);
  EXPECT_EQ(TAccess::SelectionEnd(LEditor), GetPosition(2, 1));
  EXPECT_EQ(LEditor.GetSelectionLength(), 4);
  EXPECT_EQ(LEditor.GetSelectionLineCount(), 2);
  LEditor.SetSelectionLength(0);
  EXPECT_EQ(LEditor.GetSelectionLength(), 0);
}
} // namespace

namespace
{
TEST(VellocSettersScrollTest, LongTextsNeedNoScaledRange)
{
  auto LEditor = ShownEditor(40000, 20);
  QScrollBar* LBar = LEditor->verticalScrollBar();
  EXPECT_EQ(LBar->maximum(), 40000 - 20);
  LBar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(LEditor->TopLine(), 40000 - 20 + 1);
  EXPECT_EQ(LBar->value(), LBar->maximum());
}

// Lines added through Lines() reach the bar only later, so the test waits until the maximum grows
// from 10 to 15.
TEST(VellocSettersScrollTest, TheBarsFollowTheText)
{
  auto LEditor = ShownEditor(30, 20);
  QScrollBar* LBar = LEditor->verticalScrollBar();
  EXPECT_EQ(LBar->maximum(), 10);
  for (int LIndex = 0; LIndex < 5; ++LIndex)
    LEditor->Lines()->Add(QStringLiteral("more"));
  EXPECT_TRUE(SpinUntil([&] { return LBar->maximum() == 15; }));
  LEditor->SetText(QStringLiteral("short"));
  EXPECT_TRUE(SpinUntil([&] { return !LBar->isVisible(); }));
}

// A visible ruler takes one row from the text area and from the bar's page step. SizeOrFontChanged
// is needed for the layout to take the change.
TEST(VellocSettersScrollTest, TheRulerTakesOneRow)
{
  auto LEditor = ShownEditor(100, 20);
  LEditor->Ruler()->SetVisible(true);
  LEditor->SizeOrFontChanged(false);
  EXPECT_EQ(LEditor->VisibleLineCount(), 19);
  EXPECT_EQ(LEditor->verticalScrollBar()->pageStep(), 19);
  LEditor->SetSimpleMode(true);
  LEditor->SizeOrFontChanged(false);
  EXPECT_EQ(LEditor->VisibleLineCount(), 20) << "the simple mode shows no ruler";
}

TEST(VellocSettersScrollTest, SwitchingWordWrapKeepsTheCaretOnItsCharacter)
{
  auto LEditor = ShownEditor(30, 20);
  LEditor->Lines()->Put(4, QString(200, QLatin1Char('w')));
  LEditor->SetTextPosition(GetPosition(3, 6));
  ASSERT_EQ(LEditor->ViewPosition(), GetViewPosition(3, 7));
  LEditor->WordWrap()->SetActive(true);
  EXPECT_GT(LEditor->LineNumbersCount(), 30) << "the long line wraps";
  EXPECT_EQ(LEditor->ViewToTextPosition(LEditor->ViewPosition()), GetPosition(3, 6));
  EXPECT_GT(LEditor->ViewPosition().Row, 7);
  EXPECT_EQ(TVellocCoreTestAccess::PageWidth(*LEditor), LEditor->CalculatePageWidth());
  LEditor->WordWrap()->SetActive(false);
  EXPECT_EQ(LEditor->ViewPosition(), GetViewPosition(3, 7));
  EXPECT_EQ(LEditor->LineNumbersCount(), 30);
}

// With automatic width and padding, the folding column becomes the character height rounded down
// to an even number, and the padding of 7 is replaced by 2.
TEST(VellocSettersScrollTest, AutomaticFoldingWidthFollowsTheTextHeight)
{
  auto LEditor = ShownEditor(30, 20);
  TVellocCodeFoldingOptions LOptions = LEditor->CodeFolding()->Options();
  LOptions.Include(TVellocCodeFoldingOption::cfoAutoWidth);
  LOptions.Include(TVellocCodeFoldingOption::cfoAutoPadding);
  LEditor->CodeFolding()->SetOptions(LOptions);
  LEditor->CodeFolding()->SetPadding(7);
  LEditor->SizeOrFontChanged(true);
  const int32_t LHeight = LEditor->PaintHelper()->CharHeight();
  EXPECT_EQ(LEditor->CodeFolding()->Width(), LHeight - LHeight % 2);
  EXPECT_EQ(LEditor->CodeFolding()->Padding(), 2);
}
} // namespace

namespace
{
// A single step moves by one character width. A page step moves by the visible characters minus
// one, so one character stays in view. Each of the six actions reports one horizontal scroll.
TEST(VellocSettersScrollTest, HorizontalBarActionsMoveByCharactersAndPages)
{
  auto LEditor = ShownEditor(30, 20);
  LEditor->Lines()->Put(0, QString(500, QLatin1Char('h')));
  LEditor->UpdateScrollBars();
  QScrollBar* LBar = LEditor->horizontalScrollBar();
  ASSERT_TRUE(LBar->isVisible());
  const int32_t LCharWidth = LEditor->CharWidth();
  int LScrolls = 0;
  LEditor->Events().OnScroll = [&](QObject*, TScrollBarKind AKind)
  {
    if (AKind == TScrollBarKind::sbHorizontal)
      ++LScrolls;
  };
  LBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(LEditor->HorizontalScrollPosition(), LCharWidth);
  LBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(LEditor->HorizontalScrollPosition(), 0);
  const int32_t LPage = (LEditor->GetVisibleChars(LEditor->ViewPosition().Row) - 1) * LCharWidth;
  LBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(LEditor->HorizontalScrollPosition(), LPage);
  LBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(LEditor->HorizontalScrollPosition(), 2 * LPage) << "every page is as wide";
  LBar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(LBar->value(), LBar->maximum());
  LBar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(LEditor->HorizontalScrollPosition(), 0);
  EXPECT_EQ(LScrolls, 6);
}

TEST(VellocSettersScrollTest, TheMinimapFollowsTheTopLine)
{
  auto LEditor = ShownEditor(400, 20);
  LEditor->Minimap()->SetVisible(true);
  LEditor->SizeOrFontChanged(false);
  const int32_t LMinimapRows = LEditor->Minimap()->VisibleLineCount();
  ASSERT_GT(LMinimapRows, LEditor->VisibleLineCount());
  for (const int32_t LTopLine : {1, 50, 200, 381})
  {
    LEditor->SetTopLine(LTopLine);
    ASSERT_EQ(LEditor->TopLine(), LTopLine);
    const int32_t LVisible = LEditor->VisibleLineCount();
    const int32_t LShift =
        int32_t(double(LMinimapRows - LVisible) * LTopLine / (LEditor->LineNumbersCount() - LVisible));
    EXPECT_EQ(LEditor->Minimap()->TopLine(), qMax(LTopLine - LShift, 1)) << LTopLine;
  }
}

// With wrap width tied to a hidden right margin, UpdateWordWrap(false) changes nothing.
// UpdateWordWrap(true) scrolls back to 0 and shows the right margin.
TEST(VellocSettersScrollTest, WordWrapUpdateForChainedLines)
{
  auto LEditor = ShownEditor(30, 20);
  LEditor->Lines()->Put(0, QString(500, QLatin1Char('h')));
  LEditor->UpdateScrollBars();
  LEditor->SetHorizontalScrollPosition(30);
  LEditor->RightMargin()->SetVisible(false);
  LEditor->WordWrap()->SetWidth(TVellocWordWrapWidth::wwwRightMargin);

  LEditor->UpdateWordWrap(false);
  EXPECT_EQ(LEditor->HorizontalScrollPosition(), 30) << "no change: nothing to do";
  LEditor->UpdateWordWrap(true);
  EXPECT_EQ(LEditor->HorizontalScrollPosition(), 0);
  EXPECT_TRUE(LEditor->RightMargin()->Visible());
}
} // namespace

namespace
{
// The underscore and the digit belong to the word, so the whole "two_2" is selected and the caret
// ends after it.
TEST(VellocSettersTest, SelectingTheWordAtTheCaret)
{
  QWidget LParent;
  TVelloc& LEditor = *new TVelloc(&LParent);
  LEditor.SetText(QStringLiteral("one two_2 three"));
  LEditor.SetTextPosition(GetPosition(6, 0));
  LEditor.SelectWordAtCaret();
  EXPECT_EQ(LEditor.SelectedText(), QStringLiteral("two_2"));
  EXPECT_EQ(TVellocCoreTestAccess::Caret(LEditor), GetPosition(10, 0));
}
} // namespace

namespace
{
// 123456 lines need more digits than 5 lines, so the autosized margin widens. The margin changes
// through the event loop, hence the wait. The total left width is the margin plus the folding
// column.
TEST(VellocSettersScrollTest, TheMarginGrowsWithTheDigitsOfTheLineCount)
{
  auto LEditor = ShownEditor(5, 20);
  ASSERT_TRUE(LEditor->LeftMargin()->Autosize());
  ASSERT_TRUE(LEditor->LeftMargin()->LineNumbers()->Visible());
  const int32_t LNarrow = LEditor->LeftMargin()->Width();
  LEditor->SetText(NumberedLines(123456));
  ASSERT_TRUE(SpinUntil([&] { return LEditor->LeftMargin()->Width() > LNarrow; }));
  EXPECT_EQ(TVellocCoreTestAccess::PageWidth(*LEditor), LEditor->CalculatePageWidth());
  EXPECT_EQ(LEditor->GetLeftMarginWidth(), LEditor->LeftMargin()->GetWidth() + LEditor->CodeFolding()->GetWidth());
}
} // namespace

namespace
{
// A left minimap adds its width to the left margin and takes the same amount from the page width;
// the first character is drawn right after it.
TEST(VellocSettersScrollTest, AMinimapOnTheLeftWidensTheMargin)
{
  auto LEditor = ShownEditor(30, 20);
  const int32_t LMargin = LEditor->GetLeftMarginWidth();
  const int32_t LPageWidth = TVellocCoreTestAccess::PageWidth(*LEditor);
  LEditor->Minimap()->SetAlign(TVellocMinimapAlign::maLeft);
  LEditor->Minimap()->SetVisible(true);
  const int32_t LMinimapWidth = LEditor->Minimap()->GetWidth();
  ASSERT_GT(LMinimapWidth, 0);
  EXPECT_EQ(LEditor->GetLeftMarginWidth(), LMargin + LMinimapWidth);
  EXPECT_EQ(TVellocCoreTestAccess::PageWidth(*LEditor), LPageWidth - LMinimapWidth);
  const QPoint LFirst = LEditor->ViewPositionToPixels(GetViewPosition(1, 1));
  EXPECT_EQ(LFirst.x(), LMargin + LMinimapWidth) << "the text starts right of the minimap";
  LEditor->Minimap()->SetVisible(false);
  EXPECT_EQ(LEditor->GetLeftMarginWidth(), LMargin);
  EXPECT_EQ(TVellocCoreTestAccess::PageWidth(*LEditor), LPageWidth);
}
} // namespace

namespace
{
// With the hint following the thumb, its top is 40/100 of the viewport height less two scroll-bar
// extents, plus half the hint's height, minus 2. Its right edge lies 4 pixels left of the
// viewport's right edge.
TEST(VellocSettersScrollTest, AFollowingHintStandsBesideTheThumb)
{
  auto LEditor = ShownEditor(100, 20);
  TVellocScrollOptions LOptions = LEditor->Scroll()->Options();
  LOptions.Include(TVellocScrollOption::soHintFollows);
  LEditor->Scroll()->SetOptions(LOptions);
  QScrollBar* LBar = LEditor->verticalScrollBar();
  LBar->setSliderDown(true);
  LBar->setSliderPosition(40);
  THintWindow* LHint = GetHintWindow();
  ASSERT_TRUE(LHint->isVisible());
  EXPECT_EQ(LHint->text(), QStringLiteral("Top line: 41"));
  const int32_t LArrow = LEditor->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, LEditor.get());
  const int32_t LY = qRound(40.0 / 100 * (LEditor->viewport()->height() - 2 * LArrow)) + LHint->height() / 2 - 2;
  const QPoint LTopRight = LEditor->viewport()->mapToGlobal(QPoint(LEditor->viewport()->width() - 4, LY));
  EXPECT_EQ(LHint->geometry().topRight() + QPoint(1, 0), LTopRight);
  LBar->setSliderDown(false);
  EXPECT_FALSE(LHint->isVisible());
  EXPECT_FALSE(LEditor->IsScrolling());
}
} // namespace

namespace
{
// Each scroll style shows only its bars, and the long first line makes both bars needed. Even with
// no bar, SetTopLine still scrolls.
TEST(VellocSettersScrollTest, OnlyTheChosenBarsShow)
{
  auto LEditor = ShownEditor(100, 20);
  LEditor->Lines()->Put(0, QString(500, QLatin1Char('h')));
  LEditor->UpdateScrollBars();
  const struct
  {
    TScrollStyle Bars;
    bool Horizontal;
    bool Vertical;
  } LCases[] = {{TScrollStyle::ssBoth, true, true},
                {TScrollStyle::ssNone, false, false},
                {TScrollStyle::ssHorizontal, true, false},
                {TScrollStyle::ssVertical, false, true}};
  for (const auto& LCase : LCases)
  {
    LEditor->Scroll()->SetBars(LCase.Bars);
    EXPECT_EQ(LEditor->horizontalScrollBar()->isVisible(), LCase.Horizontal) << int(LCase.Bars);
    EXPECT_EQ(LEditor->verticalScrollBar()->isVisible(), LCase.Vertical) << int(LCase.Bars);
  }
  // Without a bar the view still scrolls.
  LEditor->Scroll()->SetBars(TScrollStyle::ssNone);
  LEditor->SetTopLine(50);
  EXPECT_EQ(LEditor->TopLine(), 50);
}
} // namespace

namespace
{
// A wheel step of -120 over the bar scrolls down and keeps the bar value at the top line minus 1,
// without entering the dragging state or showing the hint.
TEST(VellocSettersScrollTest, TheWheelOverTheBarScrollsWithoutTheTrackingHint)
{
  auto LEditor = ShownEditor(100, 20);
  QScrollBar* LBar = LEditor->verticalScrollBar();
  const QPoint LPoint = LBar->rect().center();
  QWheelEvent LWheel(LPoint, LBar->mapToGlobal(LPoint), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
  QApplication::sendEvent(LBar, &LWheel);
  EXPECT_GT(LEditor->TopLine(), 1);
  EXPECT_EQ(LBar->value(), LEditor->TopLine() - 1);
  EXPECT_FALSE(LEditor->IsScrolling());
  EXPECT_FALSE(GetHintWindow()->isVisible());
}
} // namespace

namespace
{
// With the view scrolled three characters into the leading tab, any x left of the text still maps
// to column 1.
TEST(VellocSettersScrollTest, APointFarLeftOfAScrolledViewOnALeadingTabGivesColumnOne)
{
  auto LEditor = ShownEditor(QStringLiteral("\tabc\n") + QString(300, QLatin1Char('y')));
  const int32_t LCharWidth = LEditor->CharWidth();
  LEditor->SetHorizontalScrollPosition(3 * LCharWidth);
  ASSERT_EQ(LEditor->HorizontalScrollPosition(), 3 * LCharWidth);
  for (const int32_t X : {-1, -20, -100, -1000})
    EXPECT_EQ(LEditor->PixelAndRowToViewPosition(X, 1).Column, 1) << X;
}
} // namespace

namespace
{
// Hiding the margin and fixing the folding width leaves the text font as the only thing that
// changes size. Doubling the font must re-wrap inside SizeOrFontChanged, so a later rebuild of the
// cache finds the same row count.
TEST(VellocSettersTest, ABiggerTextFontWrapsTheLinesAgain)
{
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
  LEditor->SizeOrFontChanged(true);
  ASSERT_GT(LEditor->CharWidth(), 0);
  const int32_t LRowsAfter = LEditor->LineNumbersCount();
  EXPECT_GT(LRowsAfter, LRows + 2) << "twice as wide characters need more rows";
  LEditor->CreateLineNumbersCache(true);
  EXPECT_EQ(LRowsAfter, LEditor->LineNumbersCount()) << "the rows of the new font";
}
} // namespace

namespace
{
// A caret at a word's start, inside it or on the space right after it selects that word and moves
// the caret to the word's end. At the end of the line, the last word is selected.
TEST(VellocSettersTest, SelectingTheWordRightAfterTheCaretsWord)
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
// From index 1 back to index 10, the selection covers b, c, CR, LF, d, e, f, LF and g: 9
// characters, the same in either direction.
TEST(VellocSettersTest, TheSelectionLengthOfABackwardSelectionIsItsSize)
{
  QWidget LParent;
  TVelloc LEditor(&LParent);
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
// After SetText the view is scrolled back to the left edge and the caret is in view.
TEST(VellocSettersScrollTest, ANewTextIsShownFromItsBeginning)
{
  auto LEditor = ShownEditor(Lines(30, 400));
  LEditor->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  ASSERT_GT(LEditor->HorizontalScrollPosition(), 0);
  LEditor->SetText(Lines(30, 300));
  QCoreApplication::processEvents();
  EXPECT_EQ(LEditor->HorizontalScrollPosition(), 0);
  EXPECT_TRUE(LEditor->CaretInView());
}

// Removing the 2000-character line lowers the bar maximum later, through the event loop. The
// position must then lie within the new maximum so that a single step to the left moves the view.
TEST(VellocSettersScrollTest, AfterTheLongLinesGoTheViewScrollsBackWithTheArrows)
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
  LBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_LT(LEditor->HorizontalScrollPosition(), LBefore);
}

// When the text shrinks from 100 to 50 lines, the top line goes from 81 to the last page, 31, and
// the bar value to 30.
TEST(VellocSettersScrollTest, AfterTheLastLinesGoTheLastRowsStayInView)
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
// At the bar's maximum, the end of the 300-character line lies in the right half of the client
// area, not past it.
TEST(VellocSettersScrollTest, TheRightEndOfTheBarShowsTheEndOfTheLongestLine)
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
// Positions outside the text are clamped before being stored: (1,99) goes to the end of "fghi",
// (5,2). Characters below 1 become 1 and negative lines become 0. The stored caret and
// TextPosition agree.
TEST(VellocSettersTest, ACaretPlacedOutsideTheTextIsKeptWhereTheViewShowsIt)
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
// Folding and a ruler bring the text area to 19 rows. The simple mode drops the ruler's row, and
// in both modes the first character sits at the left margin's width.
TEST(VellocSettersScrollTest, TheSimpleModeLaysTheTextOutAtOnce)
{
  auto LEditor = ShownEditor(Lines(100, 5));
  LEditor->CodeFolding()->SetVisible(true);
  LEditor->Ruler()->SetVisible(true);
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
TEST(VellocSettersScrollTest, RewrappingAtTheRightMarginOrTabsKeepsTheCaretAndTheBar)
{
  auto LEditor = ShownEditor(Lines(30, 30));
  LEditor->RightMargin()->SetPosition(80);
  LEditor->WordWrap()->SetWidth(TVellocWordWrapWidth::wwwRightMargin);
  LEditor->WordWrap()->SetActive(true);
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
    EXPECT_EQ(LBar->maximum(), LEditor->LineNumbersCount() - LEditor->VisibleLineCount());
  }
}
} // namespace

namespace
{
// Every caret is checked under widths 8, 3 and 4 in turn, so the carets after tabs keep their text
// position whichever width came before.
TEST(VellocSettersTest, ANewTabWidthKeepsTheCaretOnItsCharacter)
{
  QWidget LParent;
  TVelloc LEditor(&LParent);
  LEditor.SetText(QStringLiteral("\tab\tcd\n\t\tx"));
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

} // namespace VellocSettersTest
