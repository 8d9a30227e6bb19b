/*
 * Tests the editing option objects of the editor control: selection, special characters, tabs,
 * word wrap, sync edit, matching pairs and undo. Each test builds a fresh object, changes it
 * through its setters, and checks the stored values, how often the change handler fires, or the
 * pixels of a drawn picture. Defaults are given as property names paired with expected values,
 * where a dotted name such as LineBreak.Color addresses a sub-object.
 */
#include "VellocOptionsTestSupport.h"

#include "Velloc.MatchingPairs.h"
#include "Velloc.Selection.h"
#include "Velloc.SpecialChars.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Tabs.h"
#include "Velloc.Undo.h"
#include "Velloc.WordWrap.h"

using namespace OptionsTest;

// Each object sits in its own block, so every check starts from a newly constructed object.
TEST(VellocEditingOptionsTest, Defaults)
{
  {
    using enum TVellocSelectionOption;
    TVellocSelection LSelection;
    ExpectDefaults(LSelection, {{"Mode", V(TVellocSelectionMode::smNormal)},
                                {"Options", V(TVellocSelectionOptions{soHighlightSimilarTerms, soTermsCaseSensitive})},
                                {"PrefixCharacters", V(QStringLiteral("$%:@"))},
                                {"Visible", V(true)},
                                {"ActiveMode", V(TVellocSelectionMode::smNormal)}});
    // While the prefix string holds its default value, it is reported as not needing to be stored.
    EXPECT_FALSE(LSelection.IsPrefixCharactersStored());
  }
  {
    TVellocSpecialChars LSpecialChars;
    ExpectDefaults(LSpecialChars,
                   {{"Color", V(TColor(clBlack))},
                    {"Options", V(TVellocSpecialCharsOptions{TVellocSpecialCharsOption::scoMiddleColor})},
                    {"Style", V(TVellocSpecialCharsStyle::scsDot)},
                    {"Visible", V(false)},
                    {"LineBreak.Color", V(TColor(clBlack))},
                    {"LineBreak.Style", V(TVellocSpecialCharsLineBreakStyle::eolArrow)},
                    {"LineBreak.Visible", V(false)},
                    {"Selection.Color", V(TColor(clBlack))},
                    {"Selection.Visible", V(false)}});
  }
  {
    TVellocTabs LTabs;
    ExpectDefaults(
        LTabs, {{"Options", V(TVellocTabOptions{TVellocTabOption::toColumns, TVellocTabOption::toSelectedBlockIndent})},
                {"WantTabs", V(true)},
                {"Width", V(int32_t(2))}});
  }
  {
    TVellocWordWrap LWordWrap;
    ExpectDefaults(LWordWrap, {{"Active", V(false)},
                               {"Width", V(TVellocWordWrapWidth::wwwPage)},
                               {"Indicator.Left", V(int32_t(2))},
                               {"Indicator.MaskColor", V(TColor(clNone))},
                               {"Indicator.Visible", V(true)}});
    // No indicator picture exists until CreateIndicatorBitmap is called, so both the internal flag
    // and the image show it as absent.
    EXPECT_FALSE(LWordWrap.Indicator()->HasInternalBitmap());
    EXPECT_TRUE(LWordWrap.IndicatorBitmap().isNull());
  }
  {
    TVellocSyncEdit LSyncEdit;
    ExpectDefaults(LSyncEdit, {{"Active", V(true)},
                               {"Options", V(TVellocSyncEditOptions{TVellocSyncEditOption::seCaseSensitive})},
                               {"ShortCut", V(TShortCut(24650))},
                               {"Visible", V(false)},
                               {"BlockBeginPosition", V(TVellocTextPosition())},
                               {"BlockEndPosition", V(TVellocTextPosition())},
                               {"BlockSelected", V(false)},
                               {"EditBeginPosition", V(TVellocTextPosition())},
                               {"EditEndPosition", V(TVellocTextPosition())},
                               {"EditWidth", V(int32_t(0))},
                               {"InEditor", V(false)},
                               {"Activator.Left", V(int32_t(2))},
                               {"Activator.MaskColor", V(TColor(clNone))},
                               {"Activator.Visible", V(true)}});
    // A new sync edit holds no sync items.
    EXPECT_TRUE(LSyncEdit.SyncItems().empty());
  }
  {
    TVellocMatchingPairs LPairs;
    ExpectDefaults(LPairs, {{"Active", V(true)},
                            {"AutoComplete", V(false)},
                            {"Options", V(TVellocMatchingPairOptions{TVellocMatchingPairOption::mpoUseMatchedColor})}});
  }
  {
    TVellocUndo LUndo;
    ExpectDefaults(LUndo, {{"Options", V(TVellocUndoOptions{TVellocUndoOption::uoGroupUndo})}});
  }
}

// SetOptions drops scoMiddleColor whenever scoTextColor is also given, keeps every other flag, and
// leaves an empty set empty, so {scoTextColor, scoMiddleColor} is stored as {scoTextColor}.
TEST(VellocEditingOptionsTest, SpecialCharsColourOptionsExcludeEachOther)
{
  using enum TVellocSpecialCharsOption;
  const struct
  {
    TVellocSpecialCharsOptions Set;
    TVellocSpecialCharsOptions Stored;
  } LRows[] = {
      {{scoTextColor, scoMiddleColor}, {scoTextColor}},
      {{scoTextColor, scoMiddleColor, scoShowOnlyInSelection}, {scoTextColor, scoShowOnlyInSelection}},
      {{scoMiddleColor, scoShowOnlyInSelection}, {scoMiddleColor, scoShowOnlyInSelection}},
      {{}, {}},
  };
  for (const auto& LRow : LRows)
  {
    TVellocSpecialChars LSpecialChars;
    LSpecialChars.SetOptions(LRow.Set);
    // The raw value of the input set is printed so that a failing row can be identified.
    EXPECT_EQ(LSpecialChars.Options(), LRow.Stored) << int(LRow.Set.Raw());
  }
  // A new object starts with scoMiddleColor set, so switching on scoTextColor by itself leaves
  // both flags set.
  TVellocSpecialChars LSpecialChars;
  LSpecialChars.SetOption(scoTextColor, true); // SetOption knows no such rule
  EXPECT_EQ(LSpecialChars.Options(), (TVellocSpecialCharsOptions{scoTextColor, scoMiddleColor}));
}

// SetWidth clamps to the range 1 to 256: 0 and -7 are stored as 1, 1000 as 256, while 256 and 8
// are kept unchanged.
TEST(VellocEditingOptionsTest, TabWidthIsKeptInRange)
{
  const struct
  {
    int32_t Set;
    int32_t Stored;
  } LRows[] = {{0, 1}, {1000, 256}, {-7, 1}, {256, 256}, {8, 8}};
  for (const auto& LRow : LRows)
  {
    TVellocTabs LTabs;
    LTabs.SetWidth(LRow.Set);
    EXPECT_EQ(LTabs.Width(), LRow.Stored) << LRow.Set;
  }
}

// SetMode writes both Mode and ActiveMode, and the handler fires once for each value that changes,
// so going from smNormal to smColumn counts 2.
TEST(VellocEditingOptionsTest, SelectionModeAlsoSetsTheActiveMode)
{
  TVellocSelection LSelection;
  int LCount = 0;
  LSelection.SetOnChange([&LCount](QObject*) { ++LCount; });
  LSelection.SetMode(TVellocSelectionMode::smColumn);
  EXPECT_EQ(LSelection.ActiveMode(), TVellocSelectionMode::smColumn);
  EXPECT_EQ(LCount, 2);
  // The control may switch the mode in force on its own; Mode then only fires once.
  LSelection.SetActiveMode(TVellocSelectionMode::smNormal);
  // The count is reset after SetActiveMode so that any notification from that call is not counted.
  // ActiveMode is then already smNormal, and only the change to Mode fires.
  LCount = 0;
  LSelection.SetMode(TVellocSelectionMode::smNormal);
  EXPECT_EQ(LCount, 1);
  EXPECT_EQ(LSelection.ActiveMode(), TVellocSelectionMode::smNormal);
}

TEST(VellocEditingOptionsTest, SyncEditRangesAreHalfOpen)
{
  TVellocSyncEdit LSyncEdit;
  LSyncEdit.SetEditBeginPosition(GetPosition(5, 3));
  LSyncEdit.SetEditEndPosition(GetPosition(9, 3));
  LSyncEdit.SetBlockBeginPosition(GetPosition(1, 2));
  LSyncEdit.SetBlockEndPosition(GetPosition(1, 6));
  const struct
  {
    TVellocTextPosition Position;
    bool InEdit;
    bool InBlock;
  } LRows[] = {
      {GetPosition(5, 3), true, true},  {GetPosition(9, 3), false, true},   {GetPosition(8, 3), true, true},
      {GetPosition(4, 3), false, true}, {GetPosition(7, 2), false, true},   {GetPosition(1, 6), false, false},
      {GetPosition(1, 2), false, true}, {GetPosition(99, 1), false, false},
  };
  for (const auto& LRow : LRows)
  {
    EXPECT_EQ(LSyncEdit.IsTextPositionInEdit(LRow.Position), LRow.InEdit)
        << LRow.Position.Line << "," << LRow.Position.Char;
    EXPECT_EQ(LSyncEdit.IsTextPositionInBlock(LRow.Position), LRow.InBlock)
        << LRow.Position.Line << "," << LRow.Position.Char;
  }
  // Only the character is shifted and the line stays 3: the begin moves from 5 by 2 to 7, and the
  // end moves from 9 by -1 to 8.
  LSyncEdit.MoveBeginPositionChar(2);
  LSyncEdit.MoveEndPositionChar(-1);
  EXPECT_EQ(LSyncEdit.EditBeginPosition(), GetPosition(7, 3));
  EXPECT_EQ(LSyncEdit.EditEndPosition(), GetPosition(8, 3));
}

// The handler fires on every SetVisible call, even when the value does not change, so two calls
// count 2. Abort hides the sync edit without firing the handler.
TEST(VellocEditingOptionsTest, SyncEditVisibleAndAbort)
{
  TVellocSyncEdit LSyncEdit;
  int LCount = 0;
  LSyncEdit.SetOnChange([&LCount](QObject*) { ++LCount; });
  LSyncEdit.SetVisible(true);
  LSyncEdit.SetVisible(true);
  EXPECT_EQ(LCount, 2);
  LSyncEdit.Abort();
  EXPECT_FALSE(LSyncEdit.Visible());
  EXPECT_EQ(LCount, 2);
  // The sync items are owned through unique_ptr, so ClearSyncItems destroys them as it empties the
  // list.
  LSyncEdit.SyncItems().push_back(std::make_unique<TVellocTextPosition>(GetPosition(1, 1)));
  LSyncEdit.SyncItems().push_back(std::make_unique<TVellocTextPosition>(GetPosition(4, 1)));
  LSyncEdit.ClearSyncItems();
  EXPECT_TRUE(LSyncEdit.SyncItems().empty());
}

// The indicator is a 15 by 14 image filled with magenta. The arrow is drawn in the first color and
// the short text lines in the second. The end point of each line is left undrawn: the red line on
// row 4 stops at x 12, and x 13 stays magenta.
TEST(VellocEditingOptionsTest, WordWrapIndicatorPicture)
{
  TVellocWordWrap LWordWrap;
  LWordWrap.CreateIndicatorBitmap(clRed, clBlue);
  const QImage& LImage = LWordWrap.IndicatorBitmap();
  // ASSERT ends the test on a wrong size, so the pixel reads below never fall outside the image.
  ASSERT_EQ(LImage.size(), QSize(15, 14));
  const QColor LRed(255, 0, 0), LBlue(0, 0, 255), LMagenta(255, 0, 255);
  const struct
  {
    int X, Y;
    QColor Color;
  } LPixels[] = {
      {6, 4, LRed},     {12, 4, LRed},     {13, 4, LMagenta}, // end points are not drawn
      {13, 5, LRed},    {13, 8, LRed},     {13, 9, LMagenta}, {12, 9, LRed},      {8, 9, LRed},
      {7, 9, LMagenta}, {10, 7, LRed},     {10, 11, LRed},    {10, 12, LMagenta}, {9, 8, LRed},
      {9, 10, LRed},    {9, 11, LMagenta}, {2, 6, LBlue},     {6, 6, LBlue},      {7, 6, LMagenta},
      {2, 8, LBlue},    {4, 8, LBlue},     {5, 8, LMagenta},  {2, 10, LBlue},     {4, 10, LBlue},
      {2, 12, LBlue},   {6, 12, LBlue},    {7, 12, LMagenta}, {0, 0, LMagenta},   {14, 13, LMagenta},
  };
  for (const auto& LPixel : LPixels)
    EXPECT_EQ(LImage.pixelColor(LPixel.X, LPixel.Y), LPixel.Color) << LPixel.X << "," << LPixel.Y;
  int LDrawn = 0;
  for (int LY = 0; LY < LImage.height(); ++LY)
    for (int LX = 0; LX < LImage.width(); ++LX)
      LDrawn += LImage.pixelColor(LX, LY) != LMagenta;
  // 40 line pixels, two of them where the arrow lines cross.
  EXPECT_EQ(LDrawn, 38);
  // The mask color equals the magenta fill left wherever nothing is drawn.
  EXPECT_EQ(LWordWrap.Indicator()->MaskColor(), TColor(0xFF00FF));
  EXPECT_EQ(LWordWrap.Indicator()->Bitmap(), LImage);
}

// While a picture exists, CreateIndicatorBitmap keeps it and ignores the new colors, so pixel
// (6,4) stays red. Only after FreeIndicatorBitmap does the next call draw again, this time in
// lime.
TEST(VellocEditingOptionsTest, WordWrapIndicatorIsDrawnAgainOnlyAfterFree)
{
  TVellocWordWrap LWordWrap;
  LWordWrap.CreateIndicatorBitmap(clRed, clBlue);
  LWordWrap.CreateIndicatorBitmap(clLime, clLime);
  EXPECT_EQ(LWordWrap.Indicator()->Bitmap().pixelColor(6, 4), QColor(255, 0, 0));
  LWordWrap.FreeIndicatorBitmap();
  LWordWrap.CreateIndicatorBitmap(clLime, clLime);
  EXPECT_EQ(LWordWrap.Indicator()->Bitmap().pixelColor(6, 4), QColor(0, 255, 0));
}

// A handler set on the parent object receives changes made on its sub-objects. The sender is the
// sub-object itself, in the order the changes are made.
TEST(VellocEditingOptionsTest, TheHandlerReachesSubObjects)
{
  TVellocSpecialChars LSpecialChars;
  TVellocWordWrap LWordWrap;
  QList<QObject*> LSenders;
  const auto LHandler = [&LSenders](QObject* ASender) { LSenders << ASender; };
  LSpecialChars.SetOnChange(LHandler);
  LWordWrap.SetOnChange(LHandler);
  LSpecialChars.LineBreak()->SetVisible(true);
  LSpecialChars.Selection()->SetColor(clRed);
  LWordWrap.Indicator()->SetVisible(false);
  EXPECT_EQ(LSenders, (QList<QObject*>{LSpecialChars.LineBreak(), LSpecialChars.Selection(), LWordWrap.Indicator()}));
}
