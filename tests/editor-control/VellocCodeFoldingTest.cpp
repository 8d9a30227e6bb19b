/*
 * Checks TVellocCodeFolding as a settings object without an editor: its defaults, how setters
 * clamp and scale values, and which OnChange events each change sends. TEvents replaces OnChange
 * with a handler that appends every event, so each test compares the full list of events with the
 * one it expects.
 */
#include "VellocOptionsTestSupport.h"

#include "Velloc.CodeFolding.h"

using namespace OptionsTest;

namespace
{

struct TEvents
{
  std::vector<TVellocCodeFoldingChanges> List;

  void Hook(TVellocCodeFolding& ACodeFolding)
  {
    // Hook overwrites any earlier OnChange, and the lambda keeps this, so the TEvents must outlive
    // every change made after hooking.
    ACodeFolding.OnChange = [this](TVellocCodeFoldingChanges AEvent) { List.push_back(AEvent); };
  }
};

constexpr auto Refresh = TVellocCodeFoldingChanges::fcRefresh;
constexpr auto VisibleChange = TVellocCodeFoldingChanges::fcVisible;

} // namespace

TEST(VellocCodeFoldingTest, Defaults)
{
  using enum TVellocCodeFoldingOption;
  TVellocCodeFolding LCodeFolding;
  // ExpectDefaults compares each named property with the value given; dotted names reach the sub
  // objects.
  ExpectDefaults(LCodeFolding,
                 {{"CollapsedRowCharacterCount", V(int32_t(20))},
                  {"DelayInterval", V(uint32_t(300))},
                  {"MarkStyle", V(TVellocCodeFoldingMarkStyle::msSquare)},
                  {"Options", V(TVellocCodeFoldingOptions{cfoAutoPadding, cfoAutoWidth, cfoHighlightMatchingPair,
                                                          cfoShowTreeLine, cfoExpandByHintClick})},
                  {"Outlining", V(false)},
                  {"Padding", V(int32_t(2))},
                  {"Visible", V(false)},
                  {"Width", V(int32_t(14))},
                  {"MouseOverHint", V(false)},
                  {"GuideLines.HighlightStyle", V(TVellocCodeFoldingGuideLineStyle::lsDash)},
                  {"GuideLines.Options",
                   V(TVellocCodeFoldingGuideLineOptions{TVellocCodeFoldingGuideLineOption::cfgHideOverText})},
                  {"GuideLines.Padding", V(int32_t(3))},
                  {"GuideLines.Style", V(TVellocCodeFoldingGuideLineStyle::lsDash)},
                  {"GuideLines.Visible", V(true)},
                  {"Hint.Cursor", V(TCursor(-21))},
                  {"Hint.RowCount", V(int32_t(40))},
                  {"Hint.Visible", V(true)},
                  {"Hint.Indicator.MarkStyle", V(TVellocCodeFoldingHintIndicatorMarkStyle::imsThreeDots)},
                  {"Hint.Indicator.Options",
                   V(TVellocCodeFoldingHintIndicatorOptions{TVellocCodeFoldingHintIndicatorOption::hioShowBorder,
                                                            TVellocCodeFoldingHintIndicatorOption::hioShowMark})},
                  {"Hint.Indicator.Visible", V(true)},
                  {"Hint.Indicator.Width", V(int32_t(26))},
                  {"Hint.Indicator.Glyph.Left", V(int32_t(2))},
                  {"Hint.Indicator.Glyph.MaskColor", V(TColor(clNone))},
                  {"Hint.Indicator.Glyph.Visible", V(false)},
                  {"TextFolding.Active", V(false)},
                  {"TextFolding.OutlinedBySpacesAndTabs", V(true)},
                  {"TextFolding.OutlineCharacter", V(QChar(u'.'))}});
  const TVellocCodeFoldingHintIndicatorPadding* LPadding = LCodeFolding.Hint()->Indicator()->Padding();
  EXPECT_EQ(LPadding->Left(), 0);
  EXPECT_EQ(LPadding->Top(), 1);
  EXPECT_EQ(LPadding->Right(), 0);
  EXPECT_EQ(LPadding->Bottom(), 1);
  EXPECT_FALSE(LCodeFolding.Hint()->Indicator()->Glyph()->HasInternalBitmap());
  EXPECT_FALSE(LCodeFolding.Hint()->Indicator()->IsGlyphStored());
  // cfoExpandByHintClick has the value 8, which needs a ninth bit, so the option set takes two
  // bytes.
  EXPECT_EQ(sizeof(TVellocCodeFoldingOptions), 2u);
  EXPECT_EQ(int(TVellocCodeFoldingOption::cfoExpandByHintClick), 8);
}

TEST(VellocCodeFoldingTest, NegativeWidthStoresZeroAndRefreshesOnce)
{
  TVellocCodeFolding LCodeFolding;
  TEvents LEvents;
  LEvents.Hook(LCodeFolding);
  // A negative width is stored as 0 with a single Refresh; -1 again also gives 0, so nothing
  // changes and no event is sent.
  LCodeFolding.SetWidth(-5);
  EXPECT_EQ(LCodeFolding.Width(), 0);
  EXPECT_EQ(LEvents.List, std::vector{Refresh});
  LCodeFolding.SetWidth(-1);
  EXPECT_EQ(LEvents.List.size(), 1u); // already 0
}

TEST(VellocCodeFoldingTest, VisibleSendsOnlyItsOwnEvent)
{
  TVellocCodeFolding LCodeFolding;
  TEvents LEvents;
  LEvents.Hook(LCodeFolding);
  // Visible is already false, so this sends no event; turning it on sends fcVisible and no
  // Refresh.
  LCodeFolding.SetVisible(false);
  EXPECT_TRUE(LEvents.List.empty());
  LCodeFolding.SetVisible(true);
  EXPECT_EQ(LEvents.List, std::vector{VisibleChange});
}

TEST(VellocCodeFoldingTest, OptionsRefreshEvenWhenUnchanged)
{
  TVellocCodeFolding LCodeFolding;
  TEvents LEvents;
  LEvents.Hook(LCodeFolding);
  // Setting the same options still sends Refresh, while SetOption adds the flag without sending
  // any event.
  LCodeFolding.SetOptions(LCodeFolding.Options());
  EXPECT_EQ(LEvents.List, std::vector{Refresh});
  LCodeFolding.SetOption(TVellocCodeFoldingOption::cfoShowCollapsedLine, true);
  EXPECT_EQ(LEvents.List.size(), 1u);
  EXPECT_TRUE(LCodeFolding.Options().Contains(TVellocCodeFoldingOption::cfoShowCollapsedLine));
}

TEST(VellocCodeFoldingTest, GetWidthIsZeroWhileHidden)
{
  TVellocCodeFolding LCodeFolding;
  // The width of 30 is kept while folding is hidden, but GetWidth reports 0 until it is visible.
  LCodeFolding.SetWidth(30);
  EXPECT_EQ(LCodeFolding.GetWidth(), 0);
  LCodeFolding.SetVisible(true);
  EXPECT_EQ(LCodeFolding.GetWidth(), 30);
}

TEST(VellocCodeFoldingTest, ChangeScaleRoundsSizesAndKeepsTheGlyphAtOneAndAHalf)
{
  TVellocCodeFolding LCodeFolding;
  TVellocGlyph* LGlyph = LCodeFolding.Hint()->Indicator()->Glyph();
  QImage LPicture(10, 10, QImage::Format_RGB32);
  LPicture.fill(Qt::red);
  LGlyph->SetBitmap(LPicture);
  TEvents LEvents;
  LEvents.Hook(LCodeFolding);
  // 144/96 is 1.5: width goes from 14 to 21, padding from 2 to 3, and guide line padding from 3 to
  // 4.5, rounded to 5. The 10-pixel glyph stays at 10, and the whole call sends one Refresh.
  LCodeFolding.ChangeScale(144, 96);
  EXPECT_EQ(LCodeFolding.Width(), 21);
  EXPECT_EQ(LCodeFolding.Padding(), 3);
  EXPECT_EQ(LCodeFolding.GuideLines()->Padding(), 5);
  EXPECT_EQ(LGlyph->Width(), 10);
  EXPECT_EQ(LEvents.List, std::vector{Refresh});
  // 192/96 is 2 and applies to the values already scaled: width goes from 21 to 42 and the glyph
  // from 10 to 20.
  LCodeFolding.ChangeScale(192, 96);
  EXPECT_EQ(LGlyph->Width(), 20);
  EXPECT_EQ(LCodeFolding.Width(), 42);
}

TEST(VellocCodeFoldingTest, AssignRefreshesOnceAndCopiesTheIndicatorPadding)
{
  TVellocCodeFolding LSource;
  LSource.Hint()->Indicator()->Padding()->SetLeft(4);
  LSource.Hint()->Indicator()->Glyph()->SetLeft(7);
  TVellocCodeFolding LTarget;
  TEvents LEvents;
  LEvents.Hook(LTarget);
  // The whole Assign sends one Refresh; the indicator padding and the glyph's left come across,
  // and the target then reports its glyph as stored.
  LTarget.Assign(LSource);
  EXPECT_EQ(LEvents.List, std::vector{Refresh});
  EXPECT_EQ(LTarget.Hint()->Indicator()->Padding()->Left(), 4);
  EXPECT_EQ(LTarget.Hint()->Indicator()->Glyph()->Left(), 7);
  EXPECT_TRUE(LTarget.Hint()->Indicator()->IsGlyphStored());
}
