/*
 * Paints an editor into an image and checks its left margin, folding column and indent guides by
 * counting pixels of known colours. Each test sets colours that differ from one another, strips
 * away the parts it does not check, grabs the image and measures the pixels in the rows it checks.
 * NumbersOnly leaves a margin of line numbers, TFoldFixture a folding column with one open range
 * and one that the test collapses, and TGuideFixture an indented range with a guide line. Rgb
 * turns the TColor constants into the QColor that the image holds, so pixels can be compared
 * exactly.
 */
#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Tabs.h"
#include "VellocPaintTestSupport.h"

#include "ImageList.h"

#include <QIcon>
#include <QPixmap>
#include <QStringList>

// The left margin, the folding column and the indent guides as painted.

namespace
{

constexpr TColor LBackground = 0xFFFFFF;
constexpr TColor LNumbersColor = 0x800000;
constexpr TColor LTickColor = 0x0000FF;
constexpr TColor LFoldColor = 0x008000;
constexpr TColor LGuideColor = 0x00FF00;

QColor Rgb(TColor AColor)
{
  // TColor keeps red in the low byte, then green, then blue: 0x0000FF becomes QColor(255, 0, 0).
  return QColor(int(AColor & 0xFF), int((AColor >> 8) & 0xFF), int((AColor >> 16) & 0xFF));
}

QString Lines(int ACount)
{
  // ACount lines of "x" joined by LF, giving one short line per margin row.
  QStringList LLines;
  for (int i = 0; i < ACount; ++i)
    LLines << QStringLiteral("x");
  return LLines.join(QLatin1Char('\n'));
}

// The pixels of one margin row that differ from the background.
struct TRowInk
{
  int Pixels = 0;
  int Scanlines = 0;
};

// Counts non-background pixels in rows ATop to ATop + AHeight - 1 and columns ALeft to ARight - 1;
// a one-pixel tick gives Pixels 1 and Scanlines 1, and a digit spans several scanlines.
TRowInk RowInk(const QImage& AImage, int ATop, int AHeight, int ALeft, int ARight, const QColor& ABackground)
{
  TRowInk LInk;
  for (int y = ATop; y < ATop + AHeight; ++y)
  {
    int LLine = 0;
    for (int x = ALeft; x < ARight; ++x)
      if (AImage.pixelColor(x, y) != ABackground)
        ++LLine;
    LInk.Pixels += LLine;
    LInk.Scanlines += LLine > 0;
  }
  return LInk;
}

// A margin of numbers only: no panel, border, line states or folding column.
void NumbersOnly(TPaintFixture& F, TVellocLeftMarginLineNumberOptions AOptions)
{
  TVellocLeftMargin* LMargin = F.Edit->LeftMargin();
  LMargin->SetVisible(true);
  LMargin->MarksPanel()->SetVisible(false);
  LMargin->LineState()->SetVisible(false);
  LMargin->Border()->SetStyle(TVellocLeftMarginBorderStyle::mbsNone);
  LMargin->LineNumbers()->SetOptions(AOptions);
  F.Edit->Colors()->SetLeftMarginBackground(LBackground);
  F.Edit->Colors()->SetLeftMarginLineNumbers(LNumbersColor);
  // The active line's number gets the same colour as the others, so the caret's row is not told
  // apart by colour.
  F.Edit->Colors()->SetLeftMarginActiveLineNumber(LNumbersColor);
  F.Edit->Colors()->SetLeftMarginLineNumberLine(LTickColor);
  // Applies the changed parts so the margin width is computed anew.
  F.Edit->SizeOrFontChanged(true);
}

} // namespace

TEST(VellocLeftMarginPaint, IntensifiedNumbersShowEveryTenthLineAndTicksBetween)
{
  TPaintFixture F(Lines(30), 400, 800);
  NumbersOnly(F, TVellocLeftMarginLineNumberOptions{TVellocLeftMarginLineNumberOption::lnoIntens});
  // The caret goes on the first row, whose number shows in any case.
  F.Edit->SetTextPosition(TVellocTextPosition{0, 0});
  const QImage LImage = F.Grab();
  const int LWidth = F.Edit->LeftMargin()->GetWidth();
  const int LHalf = F.Edit->PaintHelper()->CharWidth() / 2;
  for (int LLine = 1; LLine <= 30; ++LLine)
  {
    SCOPED_TRACE(LLine);
    const TRowInk LInk = RowInk(LImage, (LLine - 1) * F.LineHeight(), F.LineHeight(), 0, LWidth, Rgb(LBackground));
    if (LLine == 1 || LLine % 10 == 0)
      EXPECT_GT(LInk.Scanlines, 2) << "digits";
    else if (LLine % 5 == 0)
    {
      EXPECT_EQ(LInk.Scanlines, 1);
      EXPECT_EQ(LInk.Pixels, LHalf) << "a long tick";
    }
    else
    {
      EXPECT_EQ(LInk.Scanlines, 1);
      EXPECT_EQ(LInk.Pixels, 1) << "a short tick";
    }
  }
}

TEST(VellocLeftMarginPaint, ComparePlaceholderHasNoNumberAndTheNextRowsCountWithoutIt)
{
  const TVellocLeftMarginLineNumberOptions LCompare{TVellocLeftMarginLineNumberOption::lnoCompareMode};
  TPaintFixture LPlain(Lines(5), 400, 200);
  NumbersOnly(LPlain, {});
  TPaintFixture LCompared(Lines(5), 400, 200);
  NumbersOnly(LCompared, LCompare);
  // The comparison marks its placeholders, then has the rows mapped anew.
  LCompared.Edit->Lines()->IncludeFlag(1, TVellocStringFlag::sfEmptyLine);
  LCompared.Edit->CreateLineNumbersCache(true);
  // The carets sit on lines that the rows compared do not show.
  LPlain.Edit->SetTextPosition(TVellocTextPosition{0, 4});
  LCompared.Edit->SetTextPosition(TVellocTextPosition{0, 4});
  const QImage LPlainImage = LPlain.Grab();
  const QImage LComparedImage = LCompared.Grab();
  const int LWidth = LCompared.Edit->LeftMargin()->GetWidth();
  // Equal widths let the row images below be compared pixel for pixel.
  ASSERT_EQ(LWidth, LPlain.Edit->LeftMargin()->GetWidth());
  const int LH = LCompared.LineHeight();
  EXPECT_EQ(RowInk(LComparedImage, LH, LH, 0, LWidth, Rgb(LBackground)).Pixels, 0) << "the placeholder row";
  // Row 3 shows "2" and row 4 "3", as rows 2 and 3 do without the placeholder.
  for (const auto& [LComparedRow, LPlainRow] : {std::pair{3, 2}, std::pair{4, 3}})
    EXPECT_EQ(LComparedImage.copy(0, (LComparedRow - 1) * LH, LWidth, LH),
              LPlainImage.copy(0, (LPlainRow - 1) * LH, LWidth, LH))
        << "row " << LComparedRow;
}

namespace
{

// Two ranges of braces: lines 1 to 4, which stays open, and 6 to 8, collapsed.
class TFoldFixture : public TPaintFixture
{
public:
  // Nine lines "a {", "  b", "  c", "}", "d", "e {", "  f", "}", "g"; the caret on line index 8,
  // "g", lies outside both ranges. The highlight colour equals the plain one and the active line
  // has no background, so the caret does not change the colours.
  TFoldFixture() : TPaintFixture(QStringLiteral("a {\n  b\n  c\n}\nd\ne {\n  f\n}\ng"), 400, 240)
  {
    Edit->LeftMargin()->SetVisible(false);
    Edit->CodeFolding()->SetVisible(true);
    Edit->CodeFolding()->SetPadding(2);
    Edit->Colors()->SetCodeFoldingBackground(LBackground);
    Edit->Colors()->SetCodeFoldingFoldingLine(LFoldColor);
    Edit->Colors()->SetCodeFoldingFoldingLineHighlight(LFoldColor);
    Edit->Colors()->SetCodeFoldingActiveLineBackground(clNone);
    Edit->CodeFolding()->SetOptions(Edit->CodeFolding()->Options() + TVellocCodeFoldingOption::cfoShowTreeLine -
                                    TVellocCodeFoldingOption::cfoShowCollapseMarkAtTheEnd);
    Edit->SizeOrFontChanged(true);
    Edit->SetTextPosition(TVellocTextPosition{0, 8});
  }

  // The bounding box of the fold-coloured pixels in the column's cell of a row.
  QRect Ink(const QImage& AImage, int ARow) const
  {
    // Each matching pixel widens the box; a row with no fold colour leaves it empty.
    QRect LBox;
    for (int y = (ARow - 1) * LineHeight(); y < ARow * LineHeight(); ++y)
      for (int x = 0; x < Edit->CodeFolding()->GetWidth(); ++x)
        if (AImage.pixelColor(x, y) == Rgb(LFoldColor))
          LBox |= QRect(x, y, 1, 1);
    return LBox;
  }
  bool Fold(const QImage& AImage, int X, int Y) const { return AImage.pixelColor(X, Y) == Rgb(LFoldColor); }
};

} // namespace

TEST(VellocLeftMarginPaint, CollapsedMarksHoldThePlusStrokeAndOpenRangesTheTreeLine)
{
  TFoldFixture F;
  ASSERT_TRUE(F.Edit->CodeFoldingRangeFromLine(1));
  TVellocCodeFoldingRange* LSecond = F.Edit->CodeFoldingRangeFromLine(6);
  ASSERT_TRUE(LSecond);
  F.Edit->CollapseCodeFoldingRange(LSecond);
  // Rows: 1 a {, 2 b, 3 c, 4 }, 5 d, 6 e { (collapsed), 7 g.
  for (const TVellocCodeFoldingMarkStyle LStyle :
       {TVellocCodeFoldingMarkStyle::msSquare, TVellocCodeFoldingMarkStyle::msCircle,
        TVellocCodeFoldingMarkStyle::msTriangle})
  {
    SCOPED_TRACE(int(LStyle));
    F.Edit->CodeFolding()->SetMarkStyle(LStyle);
    const QImage LImage = F.Grab();
    const QRect LOpen = F.Ink(LImage, 1);
    const QRect LCollapsed = F.Ink(LImage, 6);
    ASSERT_FALSE(LOpen.isEmpty());
    ASSERT_FALSE(LCollapsed.isEmpty());
    // The plus stroke crosses the upper half of the mark at its middle; a
    // collapsed triangle points right, so it fills its left edge down its height.
    const auto Stroke = [&](const QRect& ABox)
    {
      if (LStyle == TVellocCodeFoldingMarkStyle::msTriangle)
        return F.Fold(LImage, ABox.left(), ABox.top() + ABox.height() * 3 / 4);
      return F.Fold(LImage, ABox.left() + (ABox.width() + 1) / 2, ABox.top() + ABox.height() / 3);
    };
    EXPECT_TRUE(Stroke(LCollapsed));
    EXPECT_FALSE(Stroke(LOpen));
    // The middle of the column inside its 2-pixel padding on each side, one pixel left: a width of
    // 14 gives 2 + 5 - 1 = 6.
    const int LTreeX = 2 + (F.Edit->CodeFolding()->GetWidth() - 4) / 2 - 1;
    for (const int LRow : {2, 3})
      EXPECT_TRUE(F.Fold(LImage, LTreeX, (LRow - 1) * F.LineHeight() + F.LineHeight() / 2)) << "row " << LRow;
    EXPECT_FALSE(F.Fold(LImage, LTreeX, 4 * F.LineHeight() + F.LineHeight() / 2)) << "row 5 is outside";
  }
}

namespace
{

// A range whose closing line starts with two tabs; the lines inside are
// indented further, so the guide's column holds no text.
class TGuideFixture : public TPaintFixture
{
public:
  explicit TGuideFixture(TVellocCodeFoldingGuideLineStyle AStyle)
      : TPaintFixture(QStringLiteral("\t\ta {\n\t\t\tb\n\t\t\tc\n\t\t\td\n\t\t}\ne"), 400, 240)
  {
    // At width 4 the closing line's two tabs put its indent at column 8, where GuideX looks.
    Edit->Tabs()->SetWidth(4);
    Edit->CodeFolding()->SetVisible(true);
    Edit->CodeFolding()->GuideLines()->SetVisible(true);
    Edit->CodeFolding()->GuideLines()->SetStyle(AStyle);
    Edit->CodeFolding()->GuideLines()->SetOptions({});
    // No padding, so the guide stands exactly at the indent's pixel.
    Edit->CodeFolding()->GuideLines()->SetPadding(0);
    Edit->Colors()->SetCodeFoldingIndent(LGuideColor);
    // An odd row height shows whether the dashes restart on each row.
    if (LineHeight() % 2 == 0)
      Edit->SetLineSpacing(Edit->LineSpacing() + 1);
    Edit->SizeOrFontChanged(true);
    // Line index 5, "e", lies after the range.
    Edit->SetTextPosition(TVellocTextPosition{0, 5});
  }
  // Left margin plus eight character widths, the x of the closing line's indent.
  int GuideX() const { return Edit->GetLeftMarginWidth() + 8 * CharWidth(); }
  bool Guide(const QImage& AImage, int X, int Y) const { return AImage.pixelColor(X, Y) == Rgb(LGuideColor); }
};

} // namespace

TEST(VellocLeftMarginPaint, SolidGuideStandsAtTheClosingLinesIndent)
{
  TGuideFixture F(TVellocCodeFoldingGuideLineStyle::lsSolid);
  ASSERT_TRUE(F.Edit->CodeFoldingRangeFromLine(1));
  const QImage LImage = F.Grab();
  const int LH = F.LineHeight();
  // From just below row 2's top to the end of row 4, the three lines inside, the guide must be one
  // pixel wide.
  for (int y = LH + 1; y < 4 * LH; ++y)
  {
    EXPECT_TRUE(F.Guide(LImage, F.GuideX(), y)) << y;
    EXPECT_FALSE(F.Guide(LImage, F.GuideX() - 1, y)) << y;
    EXPECT_FALSE(F.Guide(LImage, F.GuideX() + 1, y)) << y;
  }
  EXPECT_FALSE(F.Guide(LImage, F.GuideX(), LH / 2)) << "not on the first line";
  EXPECT_FALSE(F.Guide(LImage, F.GuideX(), 4 * LH + LH / 2)) << "not on the last line";
}

TEST(VellocLeftMarginPaint, DottedGuideKeepsItsPhaseAcrossRows)
{
  TGuideFixture F(TVellocCodeFoldingGuideLineStyle::lsDot);
  ASSERT_EQ(F.LineHeight() % 2, 1);
  const QImage LImage = F.Grab();
  const int LH = F.LineHeight();
  const int LTop = LH; // the row of the first line inside the range
  for (int y = LTop; y < LTop + 3 * LH; ++y)
    EXPECT_EQ(F.Guide(LImage, F.GuideX(), y), (y - LTop) % 2 == 1) << "y " << y;
}

TEST(VellocLeftMarginPaint, MarksMoveRightPastTheBookmarksOfTheirLineAndFollowTheirVisible)
{
  struct TCase
  {
    const char* Name;
    int Bookmarks;
    bool MarksVisible;
    int MarkX; // -1: no mark shows
  };
  QImage LRed(4, 4, QImage::Format_RGB32);
  LRed.fill(qRgb(255, 0, 0));
  TImageList LImages(4, 4);
  LImages.Add(QIcon(QPixmap::fromImage(LRed)));
  // The mark's first red column is the marks' left margin 20 plus the overlap offset 5 for each
  // bookmark on its line: 20, 25, 30; -1 means no red pixel is found.
  for (const TCase& C : {TCase{"no bookmark", 0, true, 20}, TCase{"one bookmark", 1, true, 25},
                         TCase{"two bookmarks", 2, true, 30}, TCase{"marks hidden", 2, false, -1}})
  {
    SCOPED_TRACE(C.Name);
    TPaintFixture F(Lines(3), 400, 120);
    NumbersOnly(F, {});
    TVellocLeftMargin* LMargin = F.Edit->LeftMargin();
    LMargin->SetWidth(80);
    LMargin->MarksPanel()->SetVisible(true);
    LMargin->MarksPanel()->SetWidth(60);
    LMargin->Marks()->SetImages(&LImages);
    LMargin->Marks()->SetLeftMargin(20);
    LMargin->Marks()->SetOverlappingOffset(5);
    LMargin->Marks()->SetVisible(C.MarksVisible);
    F.Edit->Colors()->SetLeftMarginBookmarkPanelBackground(LBackground);
    for (int i = 0; i < C.Bookmarks; ++i)
      F.Edit->SetBookmark(i, TVellocTextPosition{i, 1});
    auto LMark = std::make_unique<TVellocMark>(F.Edit);
    LMark->SetLine(1);
    LMark->SetImageIndex(0);
    LMark->SetVisible(true);
    F.Edit->Marks()->Add(std::move(LMark));
    F.Edit->SizeOrFontChanged(true);
    const QImage LImage = F.Grab();
    int LFirstRed = -1;
    // The outer condition stops at the first column with red; the inner break only ends the scan
    // down that column.
    for (int x = 0; x < 80 && LFirstRed < 0; ++x)
      for (int y = F.LineHeight(); y < 2 * F.LineHeight(); ++y)
        if (LImage.pixel(x, y) == qRgb(255, 0, 0))
        {
          LFirstRed = x;
          break;
        }
    EXPECT_EQ(LFirstRed, C.MarkX);
  }
}
