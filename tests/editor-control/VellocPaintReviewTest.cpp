#include "ErrorBoundary.h"
#include "RecordingErrorHook.h"
#include "TestSupport.h"
#include "Velloc.h"
#include "VellocPaintTestSupport.h"

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Whether the pixel rows [ATop, ABottom) of two images agree between AFromX and AToX.
bool SameRows(const QImage& A, const QImage& B, int ATop, int ABottom, int AFromX, int AToX)
{
  for (int y = ATop; y < ABottom; ++y)
    for (int x = AFromX; x < AToX; ++x)
      if (A.pixel(x, y) != B.pixel(x, y))
        return false;
  return true;
}

} // namespace

namespace
{

// A collapsed block whose open line is wider than the view, so that word wrap
// splits its summary over rows.
struct TWrappedCollapse
{
  TVellocCodeFoldingRegionItem Item;
  TPaintFixture F{QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefghijklmn + b + c + d {\n  y();\n}\nz();"), 200, 240};
  TVellocCodeFoldingRange* Range = nullptr;

  explicit TWrappedCollapse(bool AIndicator)
  {
    Item.SetOpenToken(QStringLiteral("{"));
    Item.SetCloseToken(QStringLiteral("}"));
    F.Edit->CodeFolding()->SetVisible(true);
    F.Edit->CodeFolding()->SetOptions(F.Edit->CodeFolding()->Options() -
                                      TVellocCodeFoldingOption::cfoShowCollapsedLine);
    F.Edit->CodeFolding()->Hint()->Indicator()->SetVisible(AIndicator);
    F.Edit->WordWrap()->SetActive(true);
    F.Edit->SizeOrFontChanged(true);
    Range = TVellocPaintTestAccess::Collapse(*F.Edit, 1, 3, &Item);
  }
};

} // namespace

TEST(VellocPaintReview, CollapseIndicatorLeavesTheLaterRowsOfAWrappedLineAlone)
{
  TWrappedCollapse LWith(true);
  TWrappedCollapse LWithout(false);
  const QImage A = LWith.F.Grab();
  const QImage B = LWithout.F.Grab();
  ASSERT_EQ(LWith.F.Edit->LineNumbersCount(), 4);
  const int LLeft = LWith.F.Edit->GetLeftMarginWidth();
  const int h = LWith.F.LineHeight();
  // The first two rows hold the long word and " + b + c +": the same glyphs
  // whether or not an indicator follows the summary on the third row.
  EXPECT_TRUE(SameRows(A, B, 0, 2 * h, LLeft, A.width()));
  EXPECT_TRUE(SameRows(A, B, 2 * h, 3 * h, LLeft, LLeft + 6 * LWith.F.CharWidth()));
  EXPECT_FALSE(SameRows(A, B, 2 * h, 3 * h, LLeft, A.width()));
}

TEST(VellocPaintReview, WrappedCollapsedSummaryShowsItsCloseToken)
{
  TWrappedCollapse LFolded(false);
  TPaintFixture LPlain(QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefghijklmn + b + c + d {..}\nz();"), 200, 240);
  LPlain.Edit->CodeFolding()->SetVisible(true);
  LPlain.Edit->WordWrap()->SetActive(true);
  LPlain.Edit->SizeOrFontChanged(true);
  const QImage A = LFolded.F.Grab();
  const QImage B = LPlain.Grab();
  const int h = LFolded.F.LineHeight();
  // "d {..}" on the third row, "z();" after it.
  const int LLeft = LFolded.F.Edit->GetLeftMarginWidth();
  EXPECT_TRUE(SameRows(A, B, 0, 3 * h, LLeft, A.width()));
  const QImage C = [&] {
    TPaintFixture LLast(QStringLiteral("z();"), 200, 240);
    LLast.Edit->CodeFolding()->SetVisible(true);
    LLast.Edit->SizeOrFontChanged(true);
    return LLast.Grab();
  }();
  for (int y = 0; y < h; ++y)
    for (int x = LLeft; x < A.width(); ++x)
      ASSERT_EQ(A.pixel(x, 3 * h + y), C.pixel(x, y)) << x << "," << y;
}

TEST(VellocPaintReview, CollapseIndicatorFollowsTheSummaryAfterATab)
{
  TVellocCodeFoldingRegionItem LItem;
  LItem.SetOpenToken(QStringLiteral("{"));
  LItem.SetCloseToken(QStringLiteral("}"));
  TPaintFixture F(QStringLiteral("\tif (x) {\n\ty();\n\t}\nz();"));
  F.Edit->Tabs()->SetWidth(4);
  F.Edit->CodeFolding()->SetVisible(true);
  F.Edit->CodeFolding()->Hint()->Indicator()->SetVisible(true);
  F.Edit->SizeOrFontChanged(true);
  TVellocCodeFoldingRange* LRange = TVellocPaintTestAccess::Collapse(*F.Edit, 1, 3, &LItem);
  F.Grab();
  // "\tif (x) {..}": the tab takes 4 columns, the rest 11; the indicator
  // starts one blank column after the text.
  const TVellocCodeFoldingHintIndicator* LIndicator = F.Edit->CodeFolding()->Hint()->Indicator();
  const int LExpected =
      F.Edit->GetLeftMarginWidth() + (4 + 11 + 1) * F.CharWidth() - LIndicator->Padding()->Left();
  EXPECT_EQ(LRange->CollapseMarkRect().left() - F.Edit->GetLeftMarginWidth(), LExpected);
}

namespace
{

// The left edge of the first pixel column in which two grabs of one row differ.
int FirstDifferentColumn(const QImage& A, const QImage& B, int AHeight)
{
  for (int x = 0; x < A.width(); ++x)
    for (int y = 0; y < AHeight; ++y)
      if (A.pixel(x, y) != B.pixel(x, y))
        return x;
  return -1;
}

} // namespace

TEST(VellocPaintReview, GlyphsStandWhereTheCaretDoes)
{
  // Each line ends in a letter that is then swapped for another: the ink
  // changes first where the glyph is drawn, which must be where the caret
  // before it stands.
  const QString LPrefixes[] = {
      QStringLiteral("foo.bar"),
      QStringLiteral("a\tb\t\tc.d\tfoo.bar"),
      QStringLiteral("x\u00e9\u20ac\u03b1\u03b2 foo.bar"),
      QStringLiteral("s = \"caf\u00e9 \u20ac \u03b1\u03b2\u03b3 d\"; foo.bar"),
      QStringLiteral("// comment \u2019 with \u20ac and a few more words to go "),
      QStringLiteral("a\x01\x02 b \x1b foo.bar"),
      QStringLiteral("a\uF81A b foo.bar"),
      QStringLiteral("\u4e2d\u6587 x foo.bar"),
      QStringLiteral("x\u20ac\u03b1\u03b2\u03b3\u03b4\u03b5\u03b6\u03b7\u03b8abcdefghijklmnopqrstuvwxyz"),
      // Many short tokens of one colour, which a run joins.
      QString(QStringLiteral("a.b.c.d.e.f.g.h.i.j.k.l.m.")).repeated(8) + QStringLiteral("bar"),
      QString(QStringLiteral("\t;;x;; ")).repeated(20) + QStringLiteral("bar"),
  };
  for (const char* LFont : {"DejaVu Sans Mono", "DejaVu Sans"})
    for (const QString& LPrefix : LPrefixes)
    {
      TPaintFixture F(LPrefix + QStringLiteral("o tail"), 1800, 60);
      F.Edit->SetOptions(F.Edit->Options() + TVellocOption::eoShowControlCharacters);
      F.Edit->Fonts()->Text()->SetName(QString::fromLatin1(LFont));
      F.Edit->SizeOrFontChanged(true);
      const QImage A = F.Grab();
      F.SetText(LPrefix + QStringLiteral("W tail"));
      const int LInk = FirstDifferentColumn(A, F.Grab(), F.LineHeight());
      const TVellocTextPosition LPosition = GetPosition(int(LPrefix.size()) + 1, 0);
      const int LCaret = F.Edit->ViewPositionToPixels(F.Edit->TextToViewPosition(LPosition)).x();
      ASSERT_GT(LCaret, 0);
      ASSERT_LT(LCaret, 1700) << LPrefix.toStdString();
      EXPECT_GE(LInk, LCaret - 1) << LFont << ": " << LPrefix.toStdString();
      EXPECT_LE(LInk, LCaret + 2) << LFont << ": " << LPrefix.toStdString();
    }
}

TEST(VellocPaintReview, TextAfterANulCharacterIsPainted)
{
  // The highlighter ends its scan at a NUL character kept in the line; the
  // text after it is still there, where the caret arithmetic places it.
  QString LText = QStringLiteral("ab");
  LText += QChar(0);
  TPaintFixture F(LText);
  const QImage LNulOnly = F.Grab();
  F.SetText(QStringLiteral("ab"));
  EXPECT_EQ(LNulOnly, F.Grab());

  const QString LBefore = LText + QStringLiteral("cd;x = ");
  F.SetText(LBefore + QStringLiteral("o"));
  const QImage A = F.Grab();
  F.SetText(LBefore + QStringLiteral("W"));
  const int LInk = FirstDifferentColumn(A, F.Grab(), F.LineHeight());
  const int LCaret =
      F.Edit->ViewPositionToPixels(F.Edit->TextToViewPosition(GetPosition(int(LBefore.size()) + 1, 0))).x();
  EXPECT_EQ(LInk, LCaret);
  EXPECT_EQ(LCaret, 9 * F.CharWidth());
}

TEST(VellocPaintReview, SimpleModeSelectionAfterATabCoversTheSelectedText)
{
  TPaintFixture F(QStringLiteral("\tabc def\nx"));
  F.Edit->Tabs()->SetWidth(4);
  F.Edit->SetSimpleMode(true);
  F.Edit->SetSelectionStartPosition(GetPosition(2, 0));
  F.Edit->SetSelectionEndPosition(GetPosition(5, 0));
  F.Edit->setFocus();
  const QImage LImage = F.Grab();
  const QColor LSelected = ColorToQColor(F.Edit->Colors()->SelectionBackground());
  // "abc" stands after the tab's four columns, where the caret before it is.
  const int LBegin = F.Edit->ViewPositionToPixels(F.Edit->TextToViewPosition(GetPosition(2, 0))).x();
  const int LEnd = F.Edit->ViewPositionToPixels(F.Edit->TextToViewPosition(GetPosition(5, 0))).x();
  ASSERT_EQ(LBegin, 4 * F.CharWidth());
  EXPECT_NE(LImage.pixelColor(LBegin - 1, 1), LSelected);
  EXPECT_EQ(LImage.pixelColor(LBegin, 1), LSelected);
  EXPECT_EQ(LImage.pixelColor(LEnd - 1, 1), LSelected);
  EXPECT_NE(LImage.pixelColor(LEnd, 1), LSelected);
}

TEST(VellocPaintReview, GlyphsStandWhereTheCaretDoesFarIntoAVeryLongLine)
{
  // Tabs, wide characters and control-character boxes over a hundred
  // thousand characters; the tail makes the line long enough to scroll to
  // the probe.
  for (const char* LFont : {"DejaVu Sans Mono", "DejaVu Sans"})
  {
    const QString LPrefix = QString(QStringLiteral("ab\tc.d \u20ac\x01 ")).repeated(10000);
    TPaintFixture F(LPrefix + QStringLiteral("o tail ") + QString(200000, QLatin1Char(0x7A)), 800, 60);
    F.Edit->SetOptions(F.Edit->Options() + TVellocOption::eoShowControlCharacters);
    F.Edit->Fonts()->Text()->SetName(QString::fromLatin1(LFont));
    F.Edit->SizeOrFontChanged(true);
    const TVellocTextPosition LPosition = GetPosition(int(LPrefix.size()) + 1, 0);
    const int LAbsolute = F.Edit->ViewPositionToPixels(F.Edit->TextToViewPosition(LPosition)).x();
    F.Edit->SetHorizontalScrollPosition(LAbsolute - 400);
    const int LCaret = F.Edit->ViewPositionToPixels(F.Edit->TextToViewPosition(LPosition)).x();
    const QImage A = F.Grab();
    F.SetText(LPrefix + QStringLiteral("W tail ") + QString(200000, QLatin1Char(0x7A)));
    F.Edit->SetHorizontalScrollPosition(LAbsolute - 400);
    const int LInk = FirstDifferentColumn(A, F.Grab(), F.LineHeight());
    ASSERT_EQ(F.Edit->HorizontalScrollPosition(), LAbsolute - 400) << LFont;
    EXPECT_EQ(LCaret, 400) << LFont;
    EXPECT_GE(LInk, LCaret - 1) << LFont;
    EXPECT_LE(LInk, LCaret + 2) << LFont;
  }
}

TEST(VellocPaintReview, SelectionInsideAWordEndsWhereTheCaretDoes)
{
  struct TCase
  {
    const char* Font;
    bool Italic;
  };
  // Text that may draw beyond its cells: a proportional font, or italics.
  const TCase LCases[] = {{"DejaVu Sans", false}, {"DejaVu Sans Mono", true}};
  for (const TCase& LCase : LCases)
  {
    TPaintFixture F(QStringLiteral("hello wonderful world;"));
    F.Edit->Fonts()->Text()->SetName(QString::fromLatin1(LCase.Font));
    if (LCase.Italic)
      F.Edit->Events().OnCustomTokenAttribute = [](QObject*, const QString&, int32_t, int32_t, TColor&, TColor&,
                                                   TFontStyles& AStyles, TVellocUnderline&, TColor&)
      { AStyles = TFontStyles{TFontStyle::fsItalic}; };
    F.Edit->SizeOrFontChanged(true);
    // "nderf" of "wonderful".
    F.Select(0, 9, 0, 14);
    F.Focus(true);
    const QImage LImage = F.Grab();
    const QColor LSelected = ColorToQColor(F.Edit->Colors()->SelectionBackground());
    int LLeft = -1;
    int LRight = -1;
    for (int x = 0; x < LImage.width(); ++x)
      if (LImage.pixelColor(x, 0) == LSelected)
      {
        if (LLeft < 0)
          LLeft = x;
        LRight = x + 1;
      }
    const int LBegin = F.Edit->ViewPositionToPixels(F.Edit->TextToViewPosition(GetPosition(9, 0))).x();
    const int LEnd = F.Edit->ViewPositionToPixels(F.Edit->TextToViewPosition(GetPosition(14, 0))).x();
    EXPECT_NEAR(LLeft, LBegin, 1) << LCase.Font;
    // The selected part is drawn after the rest of the word: its background
    // must not cover the "ul" that follows it.
    EXPECT_NEAR(LRight, LEnd, 1) << LCase.Font;
  }
}

TEST(VellocPaintReview, FailingMinimapPainterLeavesThePaintHelperOnTheTextFont)
{
  TRecordingErrorHook LHook;
  TPaintFixture F;
  F.Edit->Minimap()->SetVisible(true);
  F.Edit->SizeOrFontChanged(true);
  const QImage LGood = F.Grab();
  const int LCharWidth = F.Edit->CharWidth();
  F.Edit->Events().OnAfterLinePaint = [](QObject*, QPainter*, const QRect&, int32_t, bool AMinimap)
  {
    if (AMinimap)
      throw Exception(QStringLiteral("broken line painter"));
  };
  F.Edit->Minimap()->SetWidth(F.Edit->Minimap()->Width() + 10); // no buffer to reuse
  F.Edit->SizeOrFontChanged(true);
  F.Grab();
  ASSERT_FALSE(LHook.Messages.isEmpty());
  EXPECT_EQ(LHook.Messages.front(), QStringLiteral("broken line painter"));
  // The painter that failed is gone: the helper draws on nothing and
  // measures in the text font again.
  EXPECT_EQ(F.Edit->PaintHelper()->DrawingCount(), 0);
  EXPECT_EQ(F.Edit->PaintHelper()->Handle(), nullptr);
  EXPECT_EQ(F.Edit->CharWidth(), LCharWidth);
  EXPECT_EQ(F.Edit->ViewPositionToPixels(TVellocViewPosition(5, 2)).x(), 4 * LCharWidth);
}
