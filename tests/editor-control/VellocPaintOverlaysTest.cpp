/*
 * Paints the editor control through TPaintFixture and checks pixels of its overlays: ruler ticks,
 * labels, selection band and moving edge, search-map hits, minimap blending and shadow, scroll
 * shadow, and sync-edit frames. Each test first sets distinct colours so that parts can be told
 * apart by exact pixel colour, then grabs an image and samples chosen pixels. Shadow alpha ramps
 * are read through TVellocPaintTestAccess rather than from pixels.
 */
#include "Velloc.Colors.h"
#include "Velloc.Minimap.h"
#include "Velloc.Ruler.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.SyncEdit.h"
#include "VellocPaintTestSupport.h"

#include <QFile>
#include <cmath>
#include <set>

namespace
{

QColor Rgb(TColor AColor)
{
  return ColorToQColor(AColor);
}

// Compares channels within ATolerance and ignores alpha, so blended pixels can differ from Blend
// by small rounding amounts.
bool Near(const QColor& A, const QColor& B, int ATolerance = 3)
{
  return std::abs(A.red() - B.red()) <= ATolerance && std::abs(A.green() - B.green()) <= ATolerance &&
         std::abs(A.blue() - B.blue()) <= ATolerance;
}

QColor Blend(const QColor& ABelow, const QColor& AOver, int AAlpha)
{
  // Rounded integer blend (below*(255-a) + over*a + 127)/255. With a=128, below 255 and over 0
  // gives (32385+127)/255 = 127; below and over both 255 gives 255.
  auto LChannel = [&](int B, int O) { return (B * (255 - AAlpha) + O * AAlpha + 127) / 255; };
  return QColor(LChannel(ABelow.red(), AOver.red()), LChannel(ABelow.green(), AOver.green()),
                LChannel(ABelow.blue(), AOver.blue()));
}

// ACount lines of ALength x's joined by newlines, with no trailing newline.
QString LongLines(int ACount, int ALength)
{
  QStringList LLines;
  for (int i = 0; i < ACount; ++i)
    LLines << QString(ALength, QLatin1Char('x'));
  return LLines.join(u'\n');
}

// A control with the ruler showing, in colours that tell its parts apart.
void ShowRuler(TPaintFixture& F)
{
  TVellocColors* C = F.Edit->Colors();
  C->SetRulerBackground(0x00FFFFFF);
  C->SetRulerLines(0x000000FF);
  C->SetRulerNumbers(0x00008000);
  C->SetRulerSelection(0x00FFFF00);
  C->SetRulerBorder(0x00808080);
  C->SetSelectionBackground(0x00FF00FF);
  F.Edit->Ruler()->SetVisible(true);
  F.Edit->SizeOrFontChanged(true);
}

// Whether a label's ink shows in the box.
bool AnyBut(const QImage& AImage, const QRect& ARect, const QColor& AColor)
{
  // Clips the box to the image and returns at the first pixel that differs from AColor; an empty
  // or off-image box gives false.
  for (int y = std::max(ARect.top(), 0); y <= ARect.bottom() && y < AImage.height(); ++y)
    for (int x = std::max(ARect.left(), 0); x <= ARect.right() && x < AImage.width(); ++x)
      if (AImage.pixelColor(x, y) != AColor)
        return true;
  return false;
}

} // namespace

TEST(VellocPaintOverlays, RulerMarksEveryTenthCharacterAlsoWhenScrolled)
{
  TPaintFixture F(LongLines(3, 200));
  ShowRuler(F);
  const int H = F.Edit->Ruler()->Height();
  const int CW = F.CharWidth();
  const QColor LLines = Rgb(F.Edit->Colors()->RulerLines());
  const QColor LBackground = Rgb(F.Edit->Colors()->RulerBackground());
  // (horizontal scroll in characters, character boundary after the text's left edge, long tick with a label)
  const struct
  {
    int Scroll;
    int Boundary;
    bool Long;
  } LCases[] = {{0, 0, true},  {0, 10, true},  {0, 20, true},  {0, 1, false}, {0, 15, false},
                {25, 5, true}, {25, 3, false}, {25, 0, false}, {25, 15, true}};
  for (const auto& LCase : LCases)
  {
    SCOPED_TRACE(QStringLiteral("scroll %1, boundary %2").arg(LCase.Scroll).arg(LCase.Boundary).toStdString());
    // Scroll is set in pixels as whole cells and read back, to catch the control clamping it.
    F.Edit->SetHorizontalScrollPosition(LCase.Scroll * CW);
    ASSERT_EQ(F.Edit->HorizontalScrollPosition(), LCase.Scroll * CW);
    const QImage LImage = F.Grab();
    const int X = LCase.Boundary * CW;
    // Every boundary has a tick reaching 3 pixels above the ruler's bottom; only long ones reach 5
    // pixels above it.
    EXPECT_EQ(LImage.pixelColor(X, H - 3), LLines);
    EXPECT_EQ(LImage.pixelColor(X, H - 5) == LLines, LCase.Long);
    // A box just under one cell wide, centred on the tick and above the tick area, must hold label
    // ink exactly for long ticks.
    EXPECT_EQ(AnyBut(LImage, QRect(X - CW / 2 + 1, 0, CW - 2, H - 5), LBackground), LCase.Long);
  }
}

TEST(VellocPaintOverlays, RulerBandRunsFromTheAnchorToTheCaret)
{
  TPaintFixture F(LongLines(3, 40));
  ShowRuler(F);
  const int CW = F.CharWidth();
  const QColor LBand = Rgb(F.Edit->Colors()->RulerSelection());
  const QColor LAnchorLine = Rgb(F.Edit->Colors()->SelectionBackground());
  const QColor LBackground = Rgb(F.Edit->Colors()->RulerBackground());
  const QColor LLines = Rgb(F.Edit->Colors()->RulerLines());
  // (anchor, caret, band shows)
  const struct
  {
    int Anchor;
    int Caret;
    bool Band;
  } LCases[] = {{3, 8, true}, {8, 3, false}};
  for (const auto& LCase : LCases)
  {
    SCOPED_TRACE(QStringLiteral("anchor %1, caret %2").arg(LCase.Anchor).arg(LCase.Caret).toStdString());
    F.Edit->SetTextPosition(GetPosition(LCase.Caret, 1));
    F.Edit->SetSelectionStartPosition(GetPosition(LCase.Anchor, 1));
    F.Edit->SetSelectionEndPosition(GetPosition(LCase.Caret, 1));
    const QImage LImage = F.Grab();
    // Column c starts at (c-1) cells from the left edge, so anchor 3 is at 2 cells.
    const int LAnchorX = (LCase.Anchor - 1) * CW;
    const int LCaretX = (LCase.Caret - 1) * CW;
    // At the anchor the ruler shows the selection background colour, and at the caret the line
    // colour.
    EXPECT_EQ(LImage.pixelColor(LAnchorX, 1), LAnchorLine);
    EXPECT_EQ(LImage.pixelColor(LCaretX, 1), LLines);
    // One pixel right of the midpoint; for anchor 3, caret 8 and a cell width of 8 this is
    // (16+56)/2+1 = 37.
    const int LMiddle = (LAnchorX + LCaretX) / 2 + 1;
    EXPECT_EQ(LImage.pixelColor(LMiddle, 1), LCase.Band ? LBand : LBackground);
  }
}

TEST(VellocPaintOverlays, SearchMapMarksEveryHitAtItsProportionalRow)
{
  const QString LPath = QStringLiteral("/usr/share/common-licenses/GPL-3");
  QFile LFile(LPath);
  // A license text shipped with the system gives a long file with many hits; the test stops if it
  // cannot be read.
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly)) << "base-files ships the GPL-3 text";
  const QStringList LLines = QString::fromUtf8(LFile.readAll()).split(u'\n');
  TPaintFixture F(QString(), 640, 300);
  F.Edit->LoadFromFile(LPath);
  TVellocColors* C = F.Edit->Colors();
  C->SetSearchMapBackground(0x00FF0000);
  C->SetSearchMapForeground(0x000000FF);
  C->SetEditorBackground(0x00FFFFFF);
  // Cleared map options and a case-sensitive search, matching the case-sensitive contains used for
  // the expected rows.
  F.Edit->Search()->Map()->SetOptions({});
  F.Edit->Search()->Map()->SetVisible(true);
  F.Edit->Search()->SetOption(TVellocSearchOption::soCaseSensitive, true);
  F.Edit->Search()->SetEnabled(true);
  F.Edit->SizeOrFontChanged(true);

  const int LHeight = F.Edit->ClientHeight();
  const int LCount = F.Edit->Lines()->Count();
  std::set<int> LExpected;
  for (int i = 0; i < LCount && i < LLines.size(); ++i)
    if (LLines.at(i).contains(QLatin1String("GNU"), Qt::CaseSensitive))
    {
      const int Y = int(std::nearbyint(double(i) * LHeight / LCount));
      LExpected.insert({Y, Y + 1});
    }
  // More than ten distinct rows, so a map with only a few marks cannot pass.
  ASSERT_GT(LExpected.size(), 10u);

  const QColor LHit = Rgb(C->SearchMapForeground());
  const QColor LStripBackground = Rgb(C->SearchMapBackground());
  // Samples the middle column of the strip at the right edge.
  const int X = F.Edit->ClientWidth() - F.Edit->Search()->Map()->GetWidth() / 2 - 1;
  F.Edit->Search()->SetSearchText(QStringLiteral("GNU"));
  QImage LImage = F.Grab();
  // Each row is checked both ways: the hit colour at expected rows and never at others.
  for (int Y = 0; Y < LHeight; ++Y)
    EXPECT_EQ(LImage.pixelColor(X, Y) == LHit, LExpected.count(Y) == 1) << "row " << Y;

  // No hit: the strip keeps its background, and no text shows through it.
  F.Edit->Selection()->SetOption(TVellocSelectionOption::soHighlightSimilarTerms, false);
  // A case-sensitive search for a string that is not in the file, leaving the map without hits.
  F.Edit->Search()->SetSearchText(QStringLiteral("gNu-not-there"));
  LImage = F.Grab();
  for (int Y = 0; Y < LHeight; ++Y)
    for (int LX = F.Edit->ClientWidth() - F.Edit->Search()->Map()->GetWidth(); LX < F.Edit->ClientWidth(); ++LX)
      ASSERT_EQ(LImage.pixelColor(LX, Y), LStripBackground) << LX << "," << Y;
}

TEST(VellocPaintOverlays, MinimapBlendingTintsTheVisibleRowsOrTheRest)
{
  // Eighty three-letter lines: more minimap rows than the editor shows, with background to the
  // right of the text.
  TPaintFixture F(LongLines(80, 3));
  TVellocColors* C = F.Edit->Colors();
  C->SetMinimapVisibleRows(0x000000FF);
  C->SetMinimapBackground(0x00FFFFFF);
  C->SetEditorBackground(0x00FFFFFF);
  const QColor LBackground(Qt::white);
  F.Edit->Minimap()->SetVisible(true);
  F.Edit->Minimap()->Indicator()->SetAlphaBlending(128);
  F.Edit->SizeOrFontChanged(true);
  const int LCharHeight = F.Edit->Minimap()->CharHeight();
  const QColor LTint = Rgb(C->MinimapVisibleRows());
  // Right of the short lines, where the minimap shows its background.
  const int X = F.Edit->ClientWidth() - 4;
  // (top line, inverted)
  const struct
  {
    int TopLine;
    bool Invert;
  } LCases[] = {{1, false}, {1, true}, {20, false}, {20, true}};
  for (const auto& LCase : LCases)
  {
    SCOPED_TRACE(QStringLiteral("top %1, inverted %2").arg(LCase.Invert ? 1 : 0).arg(LCase.TopLine).toStdString());
    F.Edit->SetTopLine(LCase.TopLine);
    // Blending is on in every case, and inversion is added per case.
    TVellocMinimapIndicatorOptions LOptions{TVellocMinimapIndicatorOption::ioUseBlending};
    if (LCase.Invert)
      LOptions.Include(TVellocMinimapIndicatorOption::ioInvertBlending);
    F.Edit->Minimap()->Indicator()->SetOptions(LOptions);
    // The minimap stays at its first line in every case, so minimap row y shows line y/CharHeight
    // + 1.
    ASSERT_EQ(F.Edit->Minimap()->TopLine(), 1);
    const QImage LImage = F.Grab();
    const int LVisibleTop = (LCase.TopLine - 1) * LCharHeight;
    const int LVisibleBottom = LVisibleTop + F.Edit->VisibleLineCount() * LCharHeight;
    const int LBelow = LVisibleBottom + 2;
    // The sample two pixels below the band must still fall within the 80 lines.
    ASSERT_LT(LBelow, 79 * LCharHeight);
    // Without inversion the visible rows are tinted and the rest keep the background; with
    // inversion it is the other way round. A row above the band is checked only when the band does
    // not start at the top.
    std::vector<std::pair<int, bool>> LRows = {{LVisibleTop + 1, !LCase.Invert}, {LBelow, LCase.Invert}};
    if (LVisibleTop > 2)
      LRows.push_back({LVisibleTop - 2, LCase.Invert});
    for (const auto& [Y, LTinted] : LRows)
    {
      const QColor LExpected = LTinted ? Blend(LBackground, LTint, 128) : LBackground;
      EXPECT_TRUE(Near(LImage.pixelColor(X, Y), LExpected))
          << "row " << Y << ": " << LImage.pixelColor(X, Y).name().toStdString() << " for "
          << LExpected.name().toStdString();
    }
  }
}

TEST(VellocPaintOverlays, ScrollShadowDarkensTheFirstColumnsOnlyWhenScrolled)
{
  // One long line to allow horizontal scrolling, followed by empty lines whose rows show plain
  // background.
  TPaintFixture F(QString(200, QLatin1Char('x')) + QStringLiteral("\n\n\n\n"));
  F.Edit->Colors()->SetEditorBackground(0x00FFFFFF);
  F.Edit->Scroll()->Shadow()->SetVisible(true);
  F.Edit->Scroll()->Shadow()->SetColor(clBlack);
  F.Edit->Scroll()->Shadow()->SetWidth(8);
  const int Y = F.RowY(3) + 1;
  const QColor LWhite(Qt::white);
  QImage LImage = F.Grab();
  // Unscrolled, the first columns show no shadow.
  for (int X = 0; X < 10; ++X)
    EXPECT_EQ(LImage.pixelColor(X, Y), LWhite) << "unscrolled, column " << X;

  // Scrolled by 3 cells, the shadow is darkest at column 0. It lightens strictly over the first
  // columns, never darkens across its 8-pixel width, and column 8 is white again.
  F.Edit->SetHorizontalScrollPosition(3 * F.CharWidth());
  LImage = F.Grab();
  EXPECT_LT(LImage.pixelColor(0, Y).red(), 255);
  for (int X = 1; X < 5; ++X)
    EXPECT_LT(LImage.pixelColor(X - 1, Y).red(), LImage.pixelColor(X, Y).red()) << "column " << X;
  for (int X = 1; X < 8; ++X)
    EXPECT_LE(LImage.pixelColor(X - 1, Y).red(), LImage.pixelColor(X, Y).red()) << "column " << X;
  EXPECT_EQ(LImage.pixelColor(8, Y), LWhite);
}

TEST(VellocPaintOverlays, SyncEditFramesFollowRowsBelowACollapsedRange)
{
  TVellocCodeFoldingRegionItem LItem;
  LItem.SetOpenToken(QStringLiteral("{"));
  LItem.SetCloseToken(QStringLiteral("}"));
  TPaintFixture F(QStringLiteral("a {\nb\n}\nword x word\nzzword"));
  TVellocColors* C = F.Edit->Colors();
  C->SetSyncEditEditBorder(0x000000FF);
  C->SetSyncEditWordBorder(0x00FF0000);
  // Lines 1 to 3 fold into the first row, so line 4 is row 2.
  TVellocPaintTestAccess::Collapse(*F.Edit, 1, 3, &LItem);
  TVellocSyncEdit* S = F.Edit->SyncEdit();
  // Sync edit starts on the selected word; the items are then set by hand,
  // so that one of them also stands inside a longer word.
  F.Edit->SetSelectionStartPosition(GetPosition(5, 3));
  F.Edit->SetSelectionEndPosition(GetPosition(1, 3));
  S->SetVisible(true);
  ASSERT_TRUE(S->Active());
  ASSERT_EQ(S->EditBeginPosition(), GetPosition(1, 3));
  S->SyncItems().clear();
  S->SyncItems().push_back(std::make_unique<TVellocTextPosition>(GetPosition(8, 3)));
  S->SyncItems().push_back(std::make_unique<TVellocTextPosition>(GetPosition(3, 4)));
  const QImage LImage = F.Grab();
  const QColor LEdit = Rgb(C->SyncEditEditBorder());
  const QColor LWord = Rgb(C->SyncEditWordBorder());
  const int LH = F.LineHeight();
  // (column, row from 0, colour of the frame's left edge)
  const struct
  {
    int Column;
    int Row;
    QColor Color;
  } LFrames[] = {{1, 1, LEdit}, {8, 1, LWord}, {3, 2, LWord}};
  for (const auto& LFrame : LFrames)
  {
    SCOPED_TRACE(QStringLiteral("column %1, row %2").arg(LFrame.Column).arg(LFrame.Row).toStdString());
    // Each frame spans four cells, the word's length. Its left and right edges are sampled at
    // mid-row, and its top and bottom one pixel inside the left edge.
    const int LLeft = F.CellX(LFrame.Column);
    const int LRight = F.CellX(LFrame.Column + 4) - 1;
    EXPECT_EQ(LImage.pixelColor(LLeft, LFrame.Row * LH + LH / 2), LFrame.Color);
    EXPECT_EQ(LImage.pixelColor(LRight, LFrame.Row * LH + LH / 2), LFrame.Color);
    EXPECT_EQ(LImage.pixelColor(LLeft + 1, LFrame.Row * LH), LFrame.Color);
    EXPECT_EQ(LImage.pixelColor(LLeft + 1, LFrame.Row * LH + LH - 1), LFrame.Color);
  }
  // Nothing where the lines would sit without the fold.
  EXPECT_NE(LImage.pixelColor(F.CellX(1), 3 * LH + LH / 2), LEdit);
}

TEST(VellocPaintOverlays, RulerMovingEdgeIsDottedAtItsPosition)
{
  TPaintFixture F(LongLines(10, 20));
  ShowRuler(F);
  F.Edit->Colors()->SetRulerMovingEdge(0x0000FF00);
  const QColor LEdge = Rgb(F.Edit->Colors()->RulerMovingEdge());
  // Two pixels past the fifth cell boundary, inside a cell.
  const int X = 5 * F.CharWidth() + 2;
  TVellocPaintTestAccess::SetRulerMovePosition(*F.Edit, X);
  F.Edit->Ruler()->SetMoving(true);
  const QImage LImage = F.Grab();
  const int LTop = F.Edit->Ruler()->Height();
  int LOn = 0;
  int LOff = 0;
  // Counts edge-coloured and other pixels down this column below the ruler; the neighbouring
  // columns must never show the edge colour, so the line is one pixel wide.
  for (int Y = LTop; Y < F.Edit->ClientHeight(); ++Y)
  {
    (LImage.pixelColor(X, Y) == LEdge ? LOn : LOff) += 1;
    EXPECT_NE(LImage.pixelColor(X - 1, Y), LEdge);
    EXPECT_NE(LImage.pixelColor(X + 1, Y), LEdge);
  }
  EXPECT_NE(LImage.pixelColor(X, LTop - 2), LEdge) << "the ruler stays clear";
  // Both counts must exceed a fifth of the height: a solid line would leave LOff near zero, and a
  // missing one would leave LOn at zero.
  EXPECT_GT(LOn, F.Edit->ClientHeight() / 5);
  EXPECT_GT(LOff, F.Edit->ClientHeight() / 5) << "dotted, not solid";
}

// Alpha bytes of both shadows for widths 8 and 0 and both minimap alignments. The test expects the
// minimap's ramp reversed when the minimap is on the right, and a single byte at width 0.
TEST(VellocPaintOverlays, ShadowAlphaFallsOffFromTheEdgeTheShadowFallsFrom)
{
  using B = std::vector<uint8_t>;
  // (shadow width, minimap aligned right, scroll shadow bytes, minimap shadow bytes)
  const struct
  {
    int Width;
    bool Right;
    B Scroll;
    B Minimap;
  } LCases[] = {
      {8, false, {255, 149, 81, 39, 16, 5, 1, 0}, {255, 149, 81, 39, 16, 5, 1, 0}},
      {8, true, {255, 149, 81, 39, 16, 5, 1, 0}, {0, 0, 1, 5, 16, 39, 81, 149}},
      {0, false, {255}, {255}},
      {0, true, {255}, {0}},
  };
  for (const auto& LCase : LCases)
  {
    SCOPED_TRACE(QStringLiteral("width %1, right %2").arg(LCase.Width).arg(LCase.Right).toStdString());
    // A fresh fixture per case, so settings from one case do not carry into the next.
    TPaintFixture F(QStringLiteral("x"));
    F.Edit->Minimap()->SetAlign(LCase.Right ? TVellocMinimapAlign::maRight : TVellocMinimapAlign::maLeft);
    F.Edit->Scroll()->Shadow()->SetWidth(LCase.Width);
    F.Edit->Scroll()->Shadow()->SetVisible(true);
    F.Edit->Minimap()->Shadow()->SetWidth(LCase.Width);
    F.Edit->Minimap()->Shadow()->SetVisible(true);
    F.Edit->Minimap()->SetVisible(true);
    // false reads the scroll shadow's bytes and true the minimap's, as the expected columns pair
    // them.
    EXPECT_EQ(TVellocPaintTestAccess::ShadowAlphaBytes(*F.Edit, false), LCase.Scroll);
    EXPECT_EQ(TVellocPaintTestAccess::ShadowAlphaBytes(*F.Edit, true), LCase.Minimap);
  }
}

TEST(VellocPaintOverlays, MinimapShadowFallsOnTheTextBesideTheMinimap)
{
  TPaintFixture F(QStringLiteral("x\n\n\n"));
  F.Edit->Colors()->SetEditorBackground(0x00FFFFFF);
  F.Edit->Minimap()->Shadow()->SetColor(clBlack);
  F.Edit->Minimap()->Shadow()->SetWidth(8);
  F.Edit->Minimap()->Shadow()->SetVisible(true);
  F.Edit->Minimap()->SetVisible(true);
  const QImage LImage = F.Grab();
  // The minimap sits at the right; its shadow ends at its left edge, darkest there.
  const int LEdge = F.Edit->ClientWidth() - F.Edit->Minimap()->GetWidth() - 2;
  const int Y = F.RowY(2) + 1;
  // Nine pixels away, beyond the 8-pixel width, the background is untouched.
  EXPECT_EQ(LImage.pixelColor(LEdge - 9, Y), QColor(Qt::white));
  EXPECT_LT(LImage.pixelColor(LEdge - 1, Y).red(), 255);
  // Towards the edge each column is strictly darker than the one to its left.
  for (int X = LEdge - 4; X < LEdge; ++X)
    EXPECT_LT(LImage.pixelColor(X, Y).red(), LImage.pixelColor(X - 1, Y).red()) << "column " << X;
}
