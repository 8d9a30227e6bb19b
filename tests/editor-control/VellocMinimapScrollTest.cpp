/*
 * Checks the stored defaults of the minimap, scroll, ruler and right-margin option objects, and
 * how they scale and report changes. ExpectDefaults takes pairs of a property name and an expected
 * value, and a dotted name pairs a sub-object with one of its values. The other tests drive the
 * public setters and the OnChange handler directly. They record which sender reaches that handler,
 * and which values Assign carries over.
 */
#include "VellocOptionsTestSupport.h"

#include "Velloc.Minimap.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Ruler.h"
#include "Velloc.Scroll.h"

using namespace OptionsTest;

TEST(VellocMinimapTest, Defaults)
{
  TVellocMinimap LMinimap;
  // The minimap starts hidden at 140 pixels wide, with only moMinimapDragsScrollBar set and an
  // empty indicator option set.
  ExpectDefaults(LMinimap, {{"Align", V(TVellocMinimapAlign::maRight)},
                            {"Cursor", V(TCursor(-2))},
                            {"Options", V(TVellocMinimapOptions{TVellocMinimapOption::moMinimapDragsScrollBar})},
                            {"Visible", V(false)},
                            {"Width", V(int32_t(140))},
                            {"CharHeight", V(int32_t(0))},
                            {"TopLine", V(int32_t(1))},
                            {"VisibleLineCount", V(int32_t(0))},
                            {"Clicked", V(false)},
                            {"Indicator.AlphaBlending", V(uint8_t(96))},
                            {"Indicator.Options", V(TVellocMinimapIndicatorOptions())},
                            {"Shadow.AlphaBlending", V(uint8_t(96))},
                            {"Shadow.Color", V(TColor(clBlack))},
                            {"Shadow.Visible", V(false)},
                            {"Shadow.Width", V(int32_t(8))}});
}

TEST(VellocMinimapTest, WidthLayoutAndScale)
{
  TVellocMinimap LMinimap;
  // GetWidth gives the space the minimap takes, so it is 0 while the minimap is hidden, even
  // though the stored Width is 140.
  EXPECT_EQ(LMinimap.GetWidth(), 0);
  int LCount = 0;
  LMinimap.SetOnChange([&LCount](QObject*) { ++LCount; });
  // Scaling from 96 to 120 dpi multiplies the width by the ratio, so 140 * 120 / 96 = 175, and it
  // fires the handler exactly once.
  LMinimap.ChangeScale(120, 96);
  EXPECT_EQ(LMinimap.Width(), 175);
  EXPECT_EQ(LCount, 1);
  LMinimap.SetVisible(true);
  EXPECT_EQ(LMinimap.GetWidth(), 175);
  // A negative width is expected to be stored as 0.
  LMinimap.SetWidth(-20);
  EXPECT_EQ(LMinimap.Width(), 0);
}

TEST(VellocMinimapTest, TheHandlerReachesIndicatorAndShadow)
{
  TVellocMinimap LMinimap;
  QList<QObject*> LSenders;
  // The senders are the indicator and shadow objects themselves, not the minimap, and they arrive
  // in the order of the calls.
  LMinimap.SetOnChange([&LSenders](QObject* ASender) { LSenders << ASender; });
  LMinimap.Indicator()->SetAlphaBlending(10);
  LMinimap.Shadow()->SetWidth(2);
  EXPECT_EQ(LSenders, (QList<QObject*>{LMinimap.Indicator(), LMinimap.Shadow()}));
}

TEST(VellocMinimapTest, AssignLeavesIndicatorAndShadowWidthAlone)
{
  TVellocMinimap LSource;
  LSource.Indicator()->SetAlphaBlending(1);
  LSource.Indicator()->SetOption(TVellocMinimapIndicatorOption::ioShowBorder, true);
  LSource.Shadow()->SetWidth(30);
  LSource.Shadow()->SetColor(clRed);
  LSource.SetWidth(99);
  TVellocMinimap LTarget;
  // Only some values carry over: the width and shadow colour follow the source, while the
  // indicator and shadow width keep their defaults (96, empty options, 8).
  LTarget.Assign(LSource);
  EXPECT_EQ(LTarget.Indicator()->AlphaBlending(), 96);
  EXPECT_TRUE(LTarget.Indicator()->Options().IsEmpty());
  EXPECT_EQ(LTarget.Shadow()->Width(), 8);
  EXPECT_EQ(LTarget.Shadow()->Color(), clRed);
  EXPECT_EQ(LTarget.Width(), 99);
}

TEST(VellocScrollTest, Defaults)
{
  using enum TVellocScrollOption;
  TVellocScroll LScroll;
  ExpectDefaults(
      LScroll,
      {{"Bars", V(TScrollStyle::ssBoth)},
       {"Options", V(TVellocScrollOptions{soAutoDisableScrollButtons, soShowVerticalScrollHint, soWheelClickMove})},
       {"Dragging", V(false)},
       {"Hint.Format", V(TVellocScrollHintFormat::shfTopLineOnly)},
       {"Indicator.Left", V(int32_t(2))},
       {"Indicator.MaskColor", V(TColor(clNone))},
       {"Indicator.Visible", V(true)},
       {"Shadow.AlphaBlending", V(uint8_t(96))},
       {"Shadow.Color", V(TColor(clBlack))},
       {"Shadow.Visible", V(true)},
       {"Shadow.Width", V(int32_t(8))}});
}

TEST(VellocScrollTest, OnlyTheShadowReachesTheScrollHandler)
{
  TVellocScroll LScroll;
  QList<QObject*> LSenders;
  // Changes to the hint and the indicator are expected not to call this handler, so exactly one
  // sender is recorded.
  LScroll.SetOnChange([&LSenders](QObject* ASender) { LSenders << ASender; });
  LScroll.Shadow()->SetColor(clRed);
  LScroll.Hint()->SetFormat(TVellocScrollHintFormat::shfTopToBottom);
  LScroll.Indicator()->SetLeft(9);
  EXPECT_EQ(LSenders, QList<QObject*>{LScroll.Shadow()});
}

TEST(VellocScrollTest, HintTexts)
{
  TVellocScrollHint LHint;
  // Text takes the top and bottom visible line numbers. The default format prints only the top
  // one, and shfTopToBottom prints both as a range.
  EXPECT_EQ(LHint.Text(12, 40), QStringLiteral("Top line: 12"));
  LHint.SetFormat(TVellocScrollHintFormat::shfTopToBottom);
  EXPECT_EQ(LHint.Text(12, 40), QStringLiteral("12 - 40"));
}

TEST(VellocRulerTest, DefaultsAndScale)
{
  TVellocRuler LRuler;
  ExpectDefaults(
      LRuler,
      {{"Cursor", V(TCursor(0))},
       {"Height", V(int32_t(18))},
       {"Options", V(TVellocRulerOptions{TVellocRulerOption::roShowGuideLine, TVellocRulerOption::roShowSelection})},
       {"Visible", V(false)},
       {"Moving", V(false)}});
  int LCount = 0;
  LRuler.SetOnChange([&LCount](QObject*) { ++LCount; });
  // Scaling by 144/96 turns the default height of 18 into 27, again with a single change notice.
  LRuler.ChangeScale(144, 96);
  EXPECT_EQ(LRuler.Height(), 27);
  EXPECT_EQ(LCount, 1);
}

TEST(VellocRightMarginTest, Defaults)
{
  TVellocRightMargin LMargin;
  // The right margin starts visible at column 80, with mouse moving and the moving hint turned on.
  ExpectDefaults(LMargin, {{"Cursor", V(TCursor(-14))},
                           {"Options", V(TVellocRightMarginOptions{TVellocRightMarginOption::rmoMouseMove,
                                                                   TVellocRightMarginOption::rmoShowMovingHint})},
                           {"Position", V(int32_t(80))},
                           {"Visible", V(true)},
                           {"MouseOver", V(false)},
                           {"Moving", V(false)}});
}
