/*
 * Drives a real, shown editor window to check behaviour that needs painting, focus and mouse
 * input: option changes that must not repaint, copied highlight-line rules, zooming and scale
 * changes, focus handling and closing the completion list. TShownEditor builds the window, fills
 * the editor with 30 lines, counts paints through the OnPaint event and waits until the editor has
 * the focus and has painted. Tests call SettlePaints before a step so that any later paint can be
 * attributed to that step. Zoom tests compare font heights, margins and bitmap sizes before and
 * after to show that returning to 100 % restores the stored unzoomed values.
 */
#include "TestSupport.h"
#include "Velloc.ActiveLine.h"
#include "Velloc.CompletionProposal.PopupWindow.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.Fonts.h"
#include "Velloc.HighlightLine.h"
#include "Velloc.LeftMargin.Bookmarks.h"
#include "Velloc.LeftMargin.Marks.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Minimap.h"
#include "Velloc.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

namespace
{

// A shown editor in a window, with a line edit to take the focus away, and
// a count of the editor's paints.
struct TShownEditor
{
  // The window owns the editor and the line edit, so both are destroyed with the fixture.
  QWidget Window;
  TVelloc* Editor = new TVelloc(&Window);
  QLineEdit* Other = new QLineEdit(&Window);
  // Incremented by the OnPaint handler set in the constructor.
  int Paints = 0;

  TShownEditor()
  {
    // The caret's blink would paint between the counted paints.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    auto* LLayout = new QVBoxLayout(&Window);
    LLayout->addWidget(Editor);
    LLayout->addWidget(Other);
    Window.setGeometry(0, 0, 420, 240);
    QStringList LLines;
    for (int i = 0; i < 30; ++i)
      LLines << QStringLiteral("alpha beta gamma%1").arg(i);
    Editor->SetText(LLines.join(u'\n'));
    Editor->Events().OnPaint = [this](QObject*, QPainter*) { ++Paints; };
    Window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Window.activateWindow();
    Editor->setFocus();
    // Focus and the first paint arrive asynchronously, so both are polled rather than checked
    // once.
    EXPECT_TRUE(SpinUntil([&] { return Editor->hasFocus(); }));
    EXPECT_TRUE(SpinUntil([&] { return Paints > 0; }));
  }

  // Lets every pending paint happen (until 100 ms pass without one), then
  // forgets them.
  void SettlePaints()
  {
    // Waits at most 50 rounds of 100 ms and stops at the first quiet round; the count is then
    // reset so the next step starts from zero.
    for (int LRound = 0; LRound < 50; ++LRound)
    {
      const int LBefore = Paints;
      QTest::qWait(100);
      if (Paints == LBefore)
        break;
    }
    Paints = 0;
  }

  bool OpenList()
  {
    Editor->SetTextPosition(GetPosition(1, 0));
    Editor->ExecuteCompletionProposal(false);
    return Editor->CompletionProposalPopupWindow() && Editor->CompletionProposal()->Visible();
  }
};

// Adds one pattern rule; AOfHighlighter sets hlDeleteOnHighlighterLoad, which marks the rules that
// ClearHighlightLine later drops.
TVellocHighlightLineItem* AddRule(TVellocHighlightLine& ARules, const QString& APattern, bool AOfHighlighter)
{
  TVellocHighlightLineItem* LItem = ARules.Items().Add();
  LItem->SetPattern(APattern);
  LItem->SetOption(TVellocHighlightLineItemOption::hlDeleteOnHighlighterLoad, AOfHighlighter);
  return LItem;
}

} // namespace

TEST(VellocWindowEventsTest, SetOptionChangesOneFlagWithoutAPaintAndIgnoresLargeOrdinals)
{
  TShownEditor W;
  const struct
  {
    TVellocOption Option;
    bool Enabled;
    bool Changes;
  } LRows[] = {
      {TVellocOption::eoTrimTrailingSpaces, true, true},     {TVellocOption::eoTrimTrailingSpaces, false, true},
      {TVellocOption::eoAddHTMLCodeToClipboard, true, true}, {static_cast<TVellocOption>(16), true, false},
      {static_cast<TVellocOption>(200), true, false},
  };
  for (const auto& LRow : LRows)
  {
    W.SettlePaints();
    const TVellocOptions LBefore = W.Editor->Options();
    W.Editor->SetOption(LRow.Option, LRow.Enabled);
    // Two rounds of event processing let posted updates, and any update those post, run before the
    // paint count is read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(W.Paints, 0) << int(LRow.Option);
    if (LRow.Changes)
      EXPECT_EQ(W.Editor->Options().Contains(LRow.Option), LRow.Enabled) << int(LRow.Option);
    else
      EXPECT_EQ(W.Editor->Options().Raw(), LBefore.Raw()) << int(LRow.Option);
  }
  // The count does see paints: a resize repaints.
  W.SettlePaints();
  W.Window.resize(440, 260);
  EXPECT_TRUE(SpinUntil([&] { return W.Paints > 0; }));
}

TEST(VellocWindowEventsTest, HighlightLineIsCopiedAndLoadingAHighlighterDropsOnlyItsOwnRules)
{
  TVelloc LEditor;
  TVellocHighlightLine LRules;
  LRules.SetActive(true);
  AddRule(LRules, QStringLiteral("TODO"), false);
  AddRule(LRules, QStringLiteral("^#"), true);
  AddRule(LRules, QStringLiteral("FIXME"), false);
  // SetHighlightLine copies the rules: the edit and the delete made to LRules afterwards leave the
  // editor's own three rules unchanged.
  LEditor.SetHighlightLine(LRules);
  LRules.Items(0)->SetPattern(QStringLiteral("changed"));
  LRules.Items().Delete(2);

  TVellocHighlightLine* LOwn = LEditor.HighlightLine();
  ASSERT_EQ(LOwn->Items().Count(), 3);
  EXPECT_TRUE(LOwn->Active());
  EXPECT_EQ(LOwn->Items(0)->Pattern(), QStringLiteral("TODO"));
  EXPECT_EQ(LOwn->Items(2)->Pattern(), QStringLiteral("FIXME"));

  // Only the rule marked as belonging to a highlighter (the "^#" one) is removed; user rules keep
  // their order.
  LEditor.ClearHighlightLine();
  ASSERT_EQ(LOwn->Items().Count(), 2);
  EXPECT_EQ(LOwn->Items(0)->Pattern(), QStringLiteral("TODO"));
  EXPECT_EQ(LOwn->Items(1)->Pattern(), QStringLiteral("FIXME"));
}

TEST(VellocWindowEventsTest, AZoomReportsOneScaleChangeAndBadPercentagesAreIgnored)
{
  TShownEditor W;
  const int32_t LScale = W.Editor->logicalDpiY();
  std::vector<std::tuple<int32_t, int32_t, bool>> LEvents;
  W.Editor->Events().OnChangeScale = [&](QObject*, int32_t AMultiplier, int32_t ADivider, bool AIsDpiChange)
  { LEvents.emplace_back(AMultiplier, ADivider, AIsDpiChange); };
  const int32_t LText = W.Editor->Fonts()->Text()->Height();

  W.Editor->Zoom(150);
  W.Editor->Zoom(110);
  W.Editor->Zoom(100);
  // The multiplier is percent × dpi, rounded: at 96 dpi, 150 % gives (14400 + 50) / 100 = 144.
  // Going back to 100 % adds no event, so only two events are expected.
  const std::vector<std::tuple<int32_t, int32_t, bool>> LExpected = {{(150 * LScale + 50) / 100, LScale, false},
                                                                     {(110 * LScale + 50) / 100, LScale, false}};
  EXPECT_EQ(LEvents, LExpected);
  EXPECT_EQ(W.Editor->ZoomPercentage(), 100);
  EXPECT_EQ(W.Editor->Fonts()->Text()->Height(), LText);

  LEvents.clear();
  W.Editor->Zoom(125);
  const int32_t LZoomed = W.Editor->Fonts()->Text()->Height();
  // Zero and negative percentages are ignored: the percentage, the font height and the event count
  // all stay as they were after Zoom(125).
  for (const int32_t LBad : {0, -100})
  {
    W.Editor->Zoom(LBad);
    EXPECT_EQ(W.Editor->ZoomPercentage(), 125);
    EXPECT_EQ(W.Editor->Fonts()->Text()->Height(), LZoomed);
  }
  EXPECT_EQ(LEvents.size(), 1u);
  // Still restores from where it was.
  W.Editor->Zoom(100);
  // Returning from 125 % gives exactly the unzoomed height, so zoom scales from stored base sizes
  // rather than undoing the last step.
  EXPECT_EQ(W.Editor->Fonts()->Text()->Height(), LText);
}

// Whole-number offsets and pictures grow by whole factors only: undoing 200 %
// by 96/192 or 10 % by 96/10 rounds them to 0 or leaves them doubled.
TEST(VellocWindowEventsTest, ZoomingBackRestoresWholeFactorOffsetsAndPictures)
{
  TShownEditor W;
  TVellocLeftMargin* LMargin = W.Editor->LeftMargin();
  TVellocGlyph* LActiveLine = W.Editor->ActiveLine()->Indicator();
  // The indicator starts with its internal bitmap; a user bitmap is then set so both kinds of
  // picture are scaled.
  ASSERT_TRUE(LActiveLine->HasInternalBitmap());
  QImage LUserPicture(10, 6, QImage::Format_ARGB32);
  LUserPicture.fill(Qt::red);
  LActiveLine->SetBitmap(LUserPicture);
  const auto LSnapshot = [&]
  {
    // Three margin offsets, the internal bitmap's width and the user bitmap's width and height,
    // all expected to double at 200 %.
    return std::vector<int32_t>{LMargin->Bookmarks()->LeftMargin(),    LMargin->Marks()->LeftMargin(),
                                LMargin->Marks()->OverlappingOffset(), LActiveLine->InternalBitmap().width(),
                                LActiveLine->Bitmap().width(),         LActiveLine->Bitmap().height()};
  };
  const std::vector<int32_t> LBefore = LSnapshot();

  W.Editor->Zoom(200);
  const std::vector<int32_t> LDoubled = LSnapshot();
  for (size_t i = 0; i < LBefore.size(); ++i)
    EXPECT_EQ(LDoubled[i], 2 * LBefore[i]) << i;
  W.Editor->Zoom(100);
  EXPECT_EQ(LSnapshot(), LBefore);
  W.Editor->Zoom(10);
  // At 10 % the bookmark margin rounds to zero, yet the following Zoom(100) still brings every
  // value back.
  EXPECT_EQ(LMargin->Bookmarks()->LeftMargin(), 0);
  W.Editor->Zoom(100);
  EXPECT_EQ(LSnapshot(), LBefore);
}

// Options and colour themes set unzoomed sizes while a zoom is on: the next
// zoom starts from them, not from the sizes before.
TEST(VellocWindowEventsTest, ASizeSetBetweenZoomsIsTheNewUnzoomedSize)
{
  TShownEditor W;
  W.Editor->Zoom(150);
  // Sizes set while zoomed are taken as unzoomed values: after Zoom(100) the minimap width is the
  // 100 just set, and 200 % doubles it.
  W.Editor->Fonts()->Text()->SetSize(14);
  W.Editor->Minimap()->SetWidth(100);
  const int32_t LText = W.Editor->Fonts()->Text()->Height();
  W.Editor->Zoom(100);
  EXPECT_EQ(W.Editor->Fonts()->Text()->Height(), LText);
  EXPECT_EQ(W.Editor->Minimap()->Width(), 100);
  W.Editor->Zoom(200);
  EXPECT_EQ(W.Editor->Fonts()->Text()->Height(), 2 * LText);
  EXPECT_EQ(W.Editor->Minimap()->Width(), 200);
  W.Editor->Zoom(100);
  EXPECT_EQ(W.Editor->Minimap()->Width(), 100);
}

TEST(VellocWindowEventsTest, ChangeObjectScaleDoesNothingForEqualOrNonPositiveFactors)
{
  TShownEditor W;
  int LEvents = 0;
  W.Editor->Events().OnChangeScale = [&](QObject*, int32_t, int32_t, bool) { ++LEvents; };
  const int32_t LText = W.Editor->Fonts()->Text()->Height();
  const int32_t LMinimap = W.Editor->Minimap()->Width();
  // Equal factors, a zero divider, and a zero or negative multiplier are all ignored without
  // firing OnChangeScale.
  for (const auto& [LMultiplier, LDivider] : {std::pair{96, 96}, {144, 0}, {0, 96}, {-96, 96}})
  {
    W.Editor->ChangeObjectScale(LMultiplier, LDivider, false);
    EXPECT_EQ(W.Editor->Fonts()->Text()->Height(), LText) << LMultiplier << "/" << LDivider;
    EXPECT_EQ(W.Editor->Minimap()->Width(), LMinimap) << LMultiplier << "/" << LDivider;
  }
  EXPECT_EQ(LEvents, 0);
  // A real change fires one event, records 144 as the pixels per inch and scales sizes by 144/96,
  // so the minimap grows by 3/2.
  W.Editor->ChangeObjectScale(144, 96, false);
  EXPECT_EQ(LEvents, 1);
  EXPECT_EQ(W.Editor->PixelsPerInch(), 144);
  EXPECT_EQ(W.Editor->Minimap()->Width(), LMinimap * 3 / 2);
  EXPECT_EQ(W.Editor->Fonts()->Text()->Height(), MulDiv(LText, 144, 96));
}

TEST(VellocWindowEventsTest, SetFocusTakesTheFocusOnlyWhenTheControlCanTakeIt)
{
  TVelloc LHidden;
  // An editor that has never been shown cannot take the focus, and SetFocus leaves it without
  // focus.
  EXPECT_FALSE(LHidden.CanFocus());
  LHidden.SetFocus();
  EXPECT_FALSE(LHidden.hasFocus());

  TShownEditor W;
  int LEntered = 0;
  W.Editor->Events().OnEnter = [&](QObject*) { ++LEntered; };
  W.Other->setFocus();
  ASSERT_TRUE(SpinUntil([&] { return W.Other->hasFocus(); }));
  EXPECT_TRUE(W.Editor->CanFocus());
  W.Editor->SetFocus();
  EXPECT_TRUE(SpinUntil([&] { return W.Editor->hasFocus(); }));
  // OnEnter fires once when the focus moves back from the line edit.
  EXPECT_EQ(LEntered, 1);

  W.Other->setFocus();
  ASSERT_TRUE(SpinUntil([&] { return W.Other->hasFocus(); }));
  // Disabling the parent window makes CanFocus false; the short wait gives a focus change the
  // chance to happen if it wrongly would.
  W.Window.setEnabled(false);
  EXPECT_FALSE(W.Editor->CanFocus());
  W.Editor->SetFocus();
  QTest::qWait(20);
  EXPECT_FALSE(W.Editor->hasFocus());
}

// The presses of the left and the right button close the list; the middle
// button, which scrolls, leaves it open. Leaving the editor keeps the focus
// where it went.
TEST(VellocWindowEventsTest, LeftAndRightPressesAndAFocusChangeCloseTheList)
{
  TShownEditor W;
  // A point two characters into the text on the third line, clear of the left margin, so the press
  // lands on the text area.
  const QPoint LPoint(W.Editor->GetLeftMarginWidth() + 2 * W.Editor->CharWidth(), 2 * W.Editor->LineHeight() + 2);
  for (const auto& [LButton, LCloses] :
       {std::pair{Qt::LeftButton, true}, {Qt::RightButton, true}, {Qt::MiddleButton, false}})
  {
    ASSERT_TRUE(W.OpenList());
    QTest::mousePress(W.Editor->viewport(), LButton, Qt::NoModifier, LPoint);
    QTest::mouseRelease(W.Editor->viewport(), LButton, Qt::NoModifier, LPoint);
    EXPECT_EQ(W.Editor->CompletionProposalPopupWindow() == nullptr, LCloses) << int(LButton);
    EXPECT_EQ(W.Editor->CompletionProposal()->Visible(), !LCloses) << int(LButton);
    // Each round frees the popup so the next round opens a fresh list, even after the middle
    // button left it open.
    W.Editor->FreeCompletionProposalPopupWindow();
  }

  ASSERT_TRUE(W.OpenList());
  // Clicking the line edit moves the focus out of the editor; the list must close and the focus
  // must stay on the line edit.
  QTest::mouseClick(W.Other, Qt::LeftButton);
  QTest::qWait(20);
  EXPECT_EQ(W.Editor->CompletionProposalPopupWindow(), nullptr);
  EXPECT_TRUE(W.Other->hasFocus());
}
