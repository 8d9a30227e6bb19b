/*
 * Checks the editor's left margin and its six sub-objects: bookmarks, border, line numbers, line
 * state, marks and marks panel. It covers their defaults, the pixel width the margin takes, the
 * digit count that follows the line count, the text of a line number, the clamping of stored
 * values, change notifications and scaling. Each row builds a fresh TVellocLeftMargin, so no
 * setting or handler carries over from one case to the next. Several tests count calls to the
 * handler set on the margin, which proves that a setter notifies once, or not at all when the
 * stored value stays the same.
 */
#include "VellocOptionsTestSupport.h"

#include "Velloc.LeftMargin.h"

#include <memory>

using namespace OptionsTest;

TEST(VellocLeftMarginTest, Defaults)
{
  TVellocLeftMargin LMargin;
  // Each name pairs with the value a new margin must report; a dotted name such as
  // LineNumbers.DigitCount stands for a property of the sub-object named before the dot, and
  // AutosizeDigitCount starts equal to DigitCount.
  ExpectDefaults(
      LMargin,
      {{"Autosize", V(true)},
       {"Cursor", V(TCursor(0))},
       {"Visible", V(true)},
       {"Width", V(int32_t(50))},
       {"Bookmarks.Images", V<QObject*>(nullptr)},
       {"Bookmarks.LeftMargin", V(int32_t(2))},
       {"Bookmarks.Scaled", V(true)},
       {"Bookmarks.ShortCuts", V(true)},
       {"Bookmarks.Visible", V(true)},
       {"Border.Style", V(TVellocLeftMarginBorderStyle::mbsNone)},
       {"LineNumbers.DigitCount", V(int32_t(4))},
       {"LineNumbers.Options", V(TVellocLeftMarginLineNumberOptions{TVellocLeftMarginLineNumberOption::lnoIntens})},
       {"LineNumbers.StartFrom", V(int32_t(1))},
       {"LineNumbers.Visible", V(true)},
       {"LineNumbers.AutosizeDigitCount", V(int32_t(4))},
       {"LineState.Align", V(TVellocLeftMarginLineStateAlign::lsLeft)},
       {"LineState.Offset", V(int32_t(0))},
       {"LineState.ShowOnlyModified", V(true)},
       {"LineState.Visible", V(true)},
       {"LineState.Width", V(int32_t(2))},
       {"Marks.DefaultImageIndex", V(int32_t(-1))},
       {"Marks.Images", V<QObject*>(nullptr)},
       {"Marks.LeftMargin", V(int32_t(2))},
       {"Marks.OverlappingOffset", V(int32_t(4))},
       {"Marks.Visible", V(true)},
       {"MarksPanel.Options",
        V(TVellocLeftMarginBookmarkPanelOptions{TVellocLeftMarginBookmarkPanelOption::bpoToggleBookmarkByClick})},
       {"MarksPanel.Visible", V(true)},
       {"MarksPanel.Width", V(int32_t(20))}});
}

TEST(VellocLeftMarginTest, RealWidth)
{
  // One row per combination of visibilities, measured with a character width of 8: hiding the
  // panel and bookmarks takes 59 down to 39, the 20 of the panel's default width.
  const struct
  {
    bool MarginVisible;
    bool NumbersVisible;
    bool PanelVisible;
    bool BookmarksVisible;
    bool MarksVisible;
    bool LineStateVisible;
    int32_t Expected;
  } LRows[] = {
      {true, true, true, true, true, true, 59},   {true, true, false, false, false, true, 39},
      {true, true, false, true, false, true, 59}, // the panel counts while bookmarks show
      {true, true, true, true, true, false, 59},  // the line state counts even when hidden
      {true, false, true, true, true, true, 50},  {false, true, true, true, true, true, 0},
  };
  // A visible Bookmarks keeps the panel counted even when the panel is hidden, hiding the line
  // numbers gives 50, and a hidden margin gives 0 whatever its parts say.
  for (const auto& LRow : LRows)
  {
    TVellocLeftMargin LMargin;
    LMargin.SetVisible(LRow.MarginVisible);
    LMargin.LineNumbers()->SetVisible(LRow.NumbersVisible);
    LMargin.MarksPanel()->SetVisible(LRow.PanelVisible);
    LMargin.Bookmarks()->SetVisible(LRow.BookmarksVisible);
    LMargin.Marks()->SetVisible(LRow.MarksVisible);
    LMargin.LineState()->SetVisible(LRow.LineStateVisible);
    // The streamed value is the row's index in the table, which names the failing row.
    EXPECT_EQ(LMargin.RealLeftMarginWidth(8), LRow.Expected) << &LRow - LRows;
  }
}

TEST(VellocLeftMarginTest, AutosizeDigitCountFollowsTheHighestNumberShown)
{
  // The digits follow the highest number shown, StartFrom + LineCount - 1, and never go below
  // DigitCount (4). StartFrom 1 with 10000 lines reaches 10000, so five digits; StartFrom 0 ends
  // at 9999, so four; 5 with 9996 reaches 10000; no lines at all keeps 4.
  const struct
  {
    int32_t StartFrom;
    int32_t LineCount;
    int32_t Digits;
  } LRows[] = {
      {0, 10000, 4},  {1, 10000, 5},     {1, 9999, 4}, {1, 0, 4},    {2, 9999, 5},
      {0, 100001, 6}, {1, 123456789, 9}, {5, 9995, 4}, {5, 9996, 5},
  };
  for (const auto& LRow : LRows)
  {
    TVellocLeftMargin LMargin;
    LMargin.LineNumbers()->SetStartFrom(LRow.StartFrom);
    LMargin.AutosizeDigitCount(LRow.LineCount);
    EXPECT_EQ(LMargin.LineNumbers()->AutosizeDigitCount(), LRow.Digits) << LRow.StartFrom << "/" << LRow.LineCount;
  }
}

TEST(VellocLeftMarginTest, AutosizeDigitCountNotifiesOnlyWhenItChanges)
{
  TVellocLeftMargin LMargin;
  int LCount = 0;
  LMargin.SetOnChange([&LCount](QObject*) { ++LCount; });
  // 500 lines need 3 digits, below the minimum of 4, so the value stays and no notification is
  // sent.
  LMargin.AutosizeDigitCount(500);
  EXPECT_EQ(LCount, 0);
  // 12345 needs 5 digits, a real change, so one call.
  LMargin.AutosizeDigitCount(12345);
  EXPECT_EQ(LCount, 1);
  // 54321 also needs 5 digits, so the value is unchanged and there is no second call.
  LMargin.AutosizeDigitCount(54321);
  EXPECT_EQ(LCount, 1);
  LMargin.SetAutosize(false);
  // The count is reset here so that only the call below is measured.
  LCount = 0;
  LMargin.AutosizeDigitCount(12345);
  EXPECT_EQ(LMargin.LineNumbers()->AutosizeDigitCount(), 4); // back to DigitCount, silently
  EXPECT_EQ(LCount, 0);
}

TEST(VellocLeftMarginTest, FormatLineNumber)
{
  const struct
  {
    int32_t Line;
    int32_t StartFrom;
    int32_t Places;
    bool LeadingZeros;
    const char* Text;
  } LRows[] = {
      {7, 1, 4, false, "   7"},     {7, 1, 4, true, "0007"},   {1, 0, 4, false, "   0"},
      {1, 0, 4, true, "0000"},      {1, 10, 4, false, "  10"}, {12345, 1, 4, false, "12345"},
      {12345, 1, 4, true, "12345"}, {9, 1, 2, true, "09"},     {100, 1, 5, true, "00100"},
  };
  for (const auto& LRow : LRows)
  {
    TVellocLeftMargin LMargin;
    LMargin.LineNumbers()->SetStartFrom(LRow.StartFrom);
    LMargin.LineNumbers()->SetDigitCount(LRow.Places);
    LMargin.LineNumbers()->SetOption(TVellocLeftMarginLineNumberOption::lnoLeadingZeros, LRow.LeadingZeros);
    EXPECT_EQ(LMargin.FormatLineNumber(LRow.Line), QString::fromLatin1(LRow.Text)) << LRow.Text;
  }
}

TEST(VellocLeftMarginTest, DigitCountAndStartFromAreKeptInRange)
{
  const struct
  {
    // DigitCount is held between 2 and 12: 1 and -4 store 2, 20 stores 12, 7 stays;
    // AutosizeDigitCount follows the stored value.
    int32_t Set;
    int32_t Stored;
  } LDigitRows[] = {{1, 2}, {20, 12}, {-4, 2}, {7, 7}};
  for (const auto& LRow : LDigitRows)
  {
    TVellocLeftMarginLineNumbers LNumbers;
    LNumbers.SetDigitCount(LRow.Set);
    EXPECT_EQ(LNumbers.DigitCount(), LRow.Stored);
    EXPECT_EQ(LNumbers.AutosizeDigitCount(), LRow.Stored);
  }
  TVellocLeftMarginLineNumbers LNumbers;
  int LCount = 0;
  LNumbers.SetOnChange([&LCount](QObject*) { ++LCount; });
  // A negative start stores 0, and that still counts as one change.
  LNumbers.SetStartFrom(-3);
  EXPECT_EQ(LNumbers.StartFrom(), 0);
  EXPECT_EQ(LCount, 1);
  // 3 and then 2 each change the stored value, two more calls, which makes 3 in all.
  LNumbers.SetDigitCount(3);
  LNumbers.SetDigitCount(2);
  LNumbers.SetDigitCount(1); // clamps to the 2 it holds: nothing changes
  EXPECT_EQ(LCount, 3);
}

TEST(VellocLeftMarginTest, NegativeWidthsStoreZero)
{
  TVellocLeftMargin LMargin;
  // Negative widths store 0 on the margin and on the marks panel, and GetWidth then reports 0 as
  // well.
  LMargin.SetWidth(-1);
  LMargin.MarksPanel()->SetWidth(-9);
  EXPECT_EQ(LMargin.Width(), 0);
  EXPECT_EQ(LMargin.MarksPanel()->Width(), 0);
  EXPECT_EQ(LMargin.GetWidth(), 0);
}

TEST(VellocLeftMarginTest, GetWidthIsZeroWhileHidden)
{
  TVellocLeftMargin LMargin;
  // GetWidth gives the default Width of 50 while the margin is visible and 0 once it is hidden.
  EXPECT_EQ(LMargin.GetWidth(), 50);
  LMargin.SetVisible(false);
  EXPECT_EQ(LMargin.GetWidth(), 0);
}

TEST(VellocLeftMarginTest, TheHandlerReachesEverySubObjectIncludingMarks)
{
  TVellocLeftMargin LMargin;
  QList<QObject*> LSenders;
  // The recorded sender is the sub-object whose setter ran, in call order, so all six sub-objects,
  // Marks among them, reach the one handler on the margin.
  LMargin.SetOnChange([&LSenders](QObject* ASender) { LSenders << ASender; });
  LMargin.Bookmarks()->SetVisible(false);
  LMargin.Border()->SetStyle(TVellocLeftMarginBorderStyle::mbsRight);
  LMargin.LineState()->SetWidth(3);
  LMargin.LineNumbers()->SetVisible(false);
  LMargin.MarksPanel()->SetWidth(10);
  LMargin.Marks()->SetVisible(false);
  EXPECT_EQ(LSenders, (QList<QObject*>{LMargin.Bookmarks(), LMargin.Border(), LMargin.LineState(),
                                       LMargin.LineNumbers(), LMargin.MarksPanel(), LMargin.Marks()}));
}

TEST(VellocLeftMarginTest, ImageListsAreForgottenWhenFreed)
{
  TVellocLeftMargin LMargin;
  auto LImages = std::make_unique<QObject>();
  int LCount = 0;
  LMargin.SetOnChange([&LCount](QObject*) { ++LCount; });
  // Each SetImages is one notification, two in all.
  LMargin.Bookmarks()->SetImages(LImages.get());
  LMargin.Marks()->SetImages(LImages.get());
  EXPECT_EQ(LCount, 2);
  // Freeing the image list clears the pointer in both sub-objects, so neither keeps a pointer to a
  // destroyed object.
  LImages.reset();
  EXPECT_EQ(LMargin.Bookmarks()->Images(), nullptr);
  EXPECT_EQ(LMargin.Marks()->Images(), nullptr);
}

TEST(VellocLeftMarginTest, ChangeScale)
{
  const struct
  {
    int32_t Multiplier;
    // Lengths scale by Multiplier/96: 144 gives 1.5, so Width 50 becomes 75 and the panel's 20
    // becomes 30; 192 doubles them to 100 and 40.
    int32_t Width, BookmarkMargin, MarkMargin, Overlapping, LineStateWidth, LineStateOffset, PanelWidth;
  } LRows[] = {{144, 75, 2, 2, 4, 3, 5, 30}, {192, 100, 4, 4, 8, 4, 6, 40}};
  for (const auto& LRow : LRows)
  {
    TVellocLeftMargin LMargin;
    // The offset is made non-zero so that its scaling shows: 3 becomes 5 at 144 and 6 at 192.
    LMargin.LineState()->SetOffset(3);
    int LCount = 0;
    LMargin.SetOnChange([&LCount](QObject*) { ++LCount; });
    LMargin.ChangeScale(LRow.Multiplier, 96);
    EXPECT_EQ(LMargin.Width(), LRow.Width);
    EXPECT_EQ(LMargin.Bookmarks()->LeftMargin(), LRow.BookmarkMargin);
    EXPECT_EQ(LMargin.Marks()->LeftMargin(), LRow.MarkMargin);
    EXPECT_EQ(LMargin.Marks()->OverlappingOffset(), LRow.Overlapping);
    EXPECT_EQ(LMargin.LineState()->Width(), LRow.LineStateWidth);
    EXPECT_EQ(LMargin.LineState()->Offset(), LRow.LineStateOffset);
    EXPECT_EQ(LMargin.MarksPanel()->Width(), LRow.PanelWidth);
    // DigitCount counts characters, not pixels, and stays 4.
    EXPECT_EQ(LMargin.LineNumbers()->DigitCount(), 4);
    // The whole rescale sends one notification, not one per property.
    EXPECT_EQ(LCount, 1);
  }
}
