#include "ErrorBoundary.h"
#include "RecordingErrorHook.h"
#include "TestSupport.h"
#include "Velloc.ActiveLine.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.Fonts.h"
#include "Velloc.HighlightLine.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Minimap.h"
#include "Velloc.Renderer.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.SpecialChars.h"
#include "Velloc.Tabs.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"
#include "VellocPaintTestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace
{

QColor Rgb(TColor AColor)
{
  return ColorToQColor(AColor);
}

TEST(VellocPaint, KeywordCellShowsTheThemeColours)
{
  TPaintFixture F;
  const QImage LImage = F.Grab();
  TVellocColors* C = F.Edit->Colors();
  // "int" opens line 1.
  for (int LColumn = 1; LColumn <= 3; ++LColumn)
  {
    EXPECT_EQ(F.CellBackground(LImage, 1, LColumn), Rgb(C->EditorReservedWordBackground())) << LColumn;
    EXPECT_TRUE(F.CellHas(LImage, 1, LColumn, Rgb(C->EditorReservedWordForeground()))) << LColumn;
  }
  // The plain text after it has the editor's colours.
  EXPECT_EQ(F.CellBackground(LImage, 1, 5), Rgb(C->EditorBackground()));
  EXPECT_TRUE(F.CellHas(LImage, 1, 5, Rgb(C->EditorForeground())));
  EXPECT_FALSE(F.CellHas(LImage, 1, 5, Rgb(C->EditorReservedWordForeground()), 8));
  // Right of the text, and below the last line, the background.
  EXPECT_EQ(F.CellBackground(LImage, 1, 40), Rgb(C->EditorBackground()));
  EXPECT_EQ(LImage.pixelColor(5, F.RowY(12)), Rgb(C->EditorBackground()));
}

TEST(VellocPaint, SelectionUsesTheFocusedAndUnfocusedColours)
{
  struct TCase
  {
    const char* Name;
    int BeginChar;
    int EndChar;
  };
  // A whole token ("main") and a part of one ("ai").
  const TCase LCases[] = {{"whole run", 5, 9}, {"part of a run", 6, 8}};
  for (const TCase& LCase : LCases)
  {
    TPaintFixture F;
    TVellocColors* C = F.Edit->Colors();
    F.Select(1, LCase.BeginChar, 1, LCase.EndChar);
    F.Focus(true);
    QImage LImage = F.Grab();
    EXPECT_EQ(F.CellBackground(LImage, 1, LCase.BeginChar), Rgb(C->SelectionBackground())) << LCase.Name;
    EXPECT_EQ(F.CellBackground(LImage, 1, LCase.EndChar - 1), Rgb(C->SelectionBackground())) << LCase.Name;
    EXPECT_NE(F.CellBackground(LImage, 1, LCase.EndChar), Rgb(C->SelectionBackground())) << LCase.Name;
    EXPECT_NE(F.CellBackground(LImage, 1, LCase.BeginChar - 1), Rgb(C->SelectionBackground())) << LCase.Name;
    EXPECT_TRUE(F.CellHas(LImage, 1, LCase.BeginChar, Rgb(C->SelectionForeground()))) << LCase.Name;

    F.Focus(false);
    LImage = F.Grab();
    EXPECT_EQ(F.CellBackground(LImage, 1, LCase.BeginChar), Rgb(C->SelectionBackgroundUnfocused())) << LCase.Name;
    EXPECT_EQ(F.CellBackground(LImage, 1, LCase.EndChar - 1), Rgb(C->SelectionBackgroundUnfocused())) << LCase.Name;
  }
}

TEST(VellocPaint, SelectionContinuingToTheNextLineFillsTheRowEnd)
{
  TPaintFixture F;
  TVellocColors* C = F.Edit->Colors();
  F.Select(1, 5, 2, 1);
  F.Focus(true);
  QImage LImage = F.Grab();
  // "int main(void)" has 14 characters: its row is selected to the right edge.
  EXPECT_EQ(F.CellBackground(LImage, 1, 20), Rgb(C->SelectionBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 1, 4), Rgb(C->EditorBackground()));

  F.Edit->Selection()->SetOptions(F.Edit->Selection()->Options() + TVellocSelectionOption::soToEndOfLine);
  LImage = F.Grab();
  EXPECT_EQ(F.CellBackground(LImage, 1, 14), Rgb(C->SelectionBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 1, 20), Rgb(C->EditorBackground()));
}

TEST(VellocPaint, ColumnSelectionCoversTheSameColumnsOnEveryRow)
{
  TPaintFixture F(QStringLiteral("abcdefgh\nab\nabcdefgh"));
  TVellocColors* C = F.Edit->Colors();
  F.Select(0, 3, 2, 6);
  F.Edit->Selection()->SetActiveMode(TVellocSelectionMode::smColumn);
  F.Focus(true);
  const QImage LImage = F.Grab();
  for (int LLine = 0; LLine <= 2; ++LLine)
  {
    EXPECT_EQ(F.CellBackground(LImage, LLine, 2), Rgb(C->EditorBackground())) << LLine;
    EXPECT_EQ(F.CellBackground(LImage, LLine, 3), Rgb(C->SelectionBackground())) << LLine;
    EXPECT_EQ(F.CellBackground(LImage, LLine, 5), Rgb(C->SelectionBackground())) << LLine;
    EXPECT_EQ(F.CellBackground(LImage, LLine, 6), Rgb(C->EditorBackground())) << LLine;
  }
}

// The line-end glyph in the "enter" style is drawn with a pen, so its pixels
// have exactly the colour it is drawn in.
class TLineBreakFixture : public TPaintFixture
{
public:
  TLineBreakFixture() : TPaintFixture(QStringLiteral("abc\ndef\nghi"))
  {
    TVellocSpecialChars* S = Edit->SpecialChars();
    S->SetVisible(true);
    S->LineBreak()->SetVisible(true);
    S->LineBreak()->SetStyle(TVellocSpecialCharsLineBreakStyle::eolEnter);
    S->LineBreak()->SetColor(RGB(255, 0, 0));
    S->Selection()->SetVisible(true);
    S->Selection()->SetColor(RGB(0, 255, 0));
  }

  // The colour in the middle of the glyph's horizontal stroke of a line.
  QColor GlyphColor(const QImage& AImage, int ALine, int ALength) const
  {
    const int L = CellX(ALength + 1) + 4;
    const int m = RowY(ALine) + LineHeight() / 2;
    return AImage.pixelColor(L + 6, m);
  }
};

TEST(VellocPaint, LineBreakGlyphIsSelectedOnlyWhenTheSelectionGoesOn)
{
  TLineBreakFixture F;
  F.Focus(true);
  F.Select(0, 1, 0, 4);
  QImage LImage = F.Grab();
  EXPECT_EQ(F.GlyphColor(LImage, 0, 3), QColor(255, 0, 0));

  F.Select(0, 2, 1, 2);
  LImage = F.Grab();
  EXPECT_EQ(F.GlyphColor(LImage, 0, 3), QColor(0, 255, 0));
  EXPECT_EQ(F.GlyphColor(LImage, 1, 3), QColor(255, 0, 0));
}

TEST(VellocPaint, LastLineShowsItsBreakOnlyWithTrailingLineBreak)
{
  TLineBreakFixture F;
  QImage LImage = F.Grab();
  EXPECT_EQ(F.GlyphColor(LImage, 1, 3), QColor(255, 0, 0));
  EXPECT_EQ(F.GlyphColor(LImage, 2, 3), Rgb(F.Edit->Colors()->EditorBackground()));
  F.Edit->SetOptions(F.Edit->Options() + TVellocOption::eoTrailingLineBreak);
  LImage = F.Grab();
  EXPECT_EQ(F.GlyphColor(LImage, 2, 3), QColor(255, 0, 0));
}

TEST(VellocPaint, LineBreakNamesTheLineBreakInTheCRLFStyle)
{
  TLineBreakFixture F;
  F.Edit->SpecialChars()->LineBreak()->SetStyle(TVellocSpecialCharsLineBreakStyle::eolCRLF);
  F.SetText(QStringLiteral("ab\r\ncd\ref\nlast"));
  const QImage LImage = F.Grab();
  const QColor LBox = Rgb(F.Edit->Colors()->EditorForeground());
  // The inverse box right of the text is as wide as its name plus 2.
  const auto LBoxWidth = [&](int ALine)
  {
    int LLeft = INT_MAX;
    int LRight = -1;
    for (int y = F.RowY(ALine); y < F.RowY(ALine + 1); ++y)
      for (int x = F.CellX(3); x < F.CellX(20); ++x)
        if (LImage.pixelColor(x, y) == LBox)
        {
          LLeft = std::min(LLeft, x);
          LRight = std::max(LRight, x);
        }
    return LRight - LLeft + 1;
  };
  EXPECT_EQ(LBoxWidth(0), 4 * F.CharWidth() + 2);
  EXPECT_EQ(LBoxWidth(1), 2 * F.CharWidth() + 2);
  EXPECT_EQ(LBoxWidth(2), 2 * F.CharWidth() + 2);
}

TEST(VellocPaint, ControlCharactersDrawAsNamedBoxes)
{
  TPaintFixture F(QStringLiteral("a \x01\x01\x01 z"));
  TVellocColors* C = F.Edit->Colors();
  QImage LImage = F.Grab();
  // Three boxes, each as wide as its name plus 3 (control characters never
  // share a run), shrunk by one pixel at the left and one at the right, in
  // inverse video.
  const int LBox = 3 * F.CharWidth() + 3;
  const int LRun = 3 * LBox;
  const int y = F.RowY(0) + 1;
  for (int i = 0; i < 3; ++i)
  {
    const int x = F.CellX(3) + i * LBox;
    EXPECT_EQ(LImage.pixelColor(x, y), Rgb(C->EditorBackground())) << i;
    EXPECT_EQ(LImage.pixelColor(x + 1, y), Rgb(C->EditorForeground())) << i;
    EXPECT_EQ(LImage.pixelColor(x + LBox - 2, y), Rgb(C->EditorForeground())) << i;
    EXPECT_EQ(LImage.pixelColor(x + LBox - 1, y), Rgb(C->EditorBackground())) << i;
  }
  // "z" follows the boxes and the blank after them.
  EXPECT_TRUE(F.CellHas(LImage, 0, 1, Rgb(C->EditorForeground())));
  const int LZ = F.CellX(3) + LRun + F.CharWidth();
  bool LInk = false;
  for (int x = LZ; x < LZ + F.CharWidth(); ++x)
    for (int yy = F.RowY(0); yy < F.RowY(1); ++yy)
      LInk = LInk || LImage.pixelColor(x, yy) != Rgb(C->EditorBackground());
  EXPECT_TRUE(LInk);

  F.Edit->SetOptions(F.Edit->Options() - TVellocOption::eoShowControlCharacters);
  LImage = F.Grab();
  // Without the option they take no room: "z" is in column 4.
  for (int x = F.CellX(3); x < F.CellX(3) + LRun; ++x)
    EXPECT_NE(LImage.pixelColor(x, y), Rgb(C->EditorForeground())) << x;
  EXPECT_TRUE(F.CellHas(LImage, 0, 4, Rgb(C->EditorForeground())));
}

TEST(VellocPaint, InvalidHighlightLinePatternLeavesTheRowPainted)
{
  TPaintFixture F;
  TVellocHighlightLine* H = F.Edit->HighlightLine();
  H->SetActive(true);
  TVellocHighlightLineItem* LValid = H->Items().Add();
  LValid->SetPattern(QStringLiteral("^int"));
  LValid->SetBackground(RGB(0, 200, 0));
  TVellocHighlightLineItem* LBroken = H->Items().Add();
  LBroken->SetPattern(QStringLiteral("(["));
  LBroken->SetBackground(RGB(200, 0, 0));
  const QImage LImage = F.Grab();
  TVellocColors* C = F.Edit->Colors();
  // Line 1 matches the valid rule: the row takes its background, the keyword
  // keeps its text colour.
  EXPECT_EQ(F.CellBackground(LImage, 1, 1), QColor(0, 200, 0));
  EXPECT_EQ(F.CellBackground(LImage, 1, 5), QColor(0, 200, 0));
  EXPECT_EQ(F.CellBackground(LImage, 1, 30), QColor(0, 200, 0));
  EXPECT_TRUE(F.CellHas(LImage, 1, 1, Rgb(C->EditorReservedWordForeground())));
  // The other rows are painted as always.
  EXPECT_EQ(F.CellBackground(LImage, 3, 3), Rgb(C->EditorReservedWordBackground()));
  EXPECT_TRUE(F.CellHas(LImage, 3, 3, Rgb(C->EditorReservedWordForeground())));
  EXPECT_EQ(F.CellBackground(LImage, 5, 2), Rgb(C->EditorBackground()));
  EXPECT_FALSE(LBroken->ErrorMessage().isEmpty());
}

TEST(VellocPaint, ARunawayHighlightLineRuleIsStoppedAndReportedOnce)
{
  TRecordingErrorHook LHook;
  const QString LRunaway = QString(10000, QLatin1Char('a')) + QLatin1Char('b');
  TPaintFixture F(QStringLiteral("int x;\n") + LRunaway + QStringLiteral("\nint y;\n") + LRunaway);
  TVellocHighlightLine* H = F.Edit->HighlightLine();
  H->SetActive(true);
  H->SetMaxLineLength(20000);
  TVellocHighlightLineItem* LValid = H->Items().Add();
  LValid->SetPattern(QStringLiteral("^int"));
  LValid->SetBackground(RGB(0, 200, 0));
  TVellocHighlightLineItem* LRunawayRule = H->Items().Add();
  LRunawayRule->SetPattern(QStringLiteral("(a+)+$"));
  LRunawayRule->SetBackground(RGB(200, 0, 0));
  const QImage LImage = F.Grab();
  // The report is queued, not shown from inside the paint.
  EXPECT_TRUE(LHook.Messages.isEmpty());
  QCoreApplication::sendPostedEvents();
  F.Grab();
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(LHook.Messages.size(), 1) << LHook.Messages.join(u'|').toStdString();
  EXPECT_TRUE(LHook.Messages.first().contains(QStringLiteral("(a+)+$")));
  EXPECT_TRUE(LRunawayRule->LimitReported());
  // The stopped rule colours nothing; the other rows are painted as always.
  EXPECT_EQ(F.CellBackground(LImage, 0, 1), QColor(0, 200, 0));
  EXPECT_EQ(F.CellBackground(LImage, 2, 1), QColor(0, 200, 0));
  EXPECT_EQ(F.CellBackground(LImage, 1, 1), Rgb(F.Edit->Colors()->EditorBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 3, 1), Rgb(F.Edit->Colors()->EditorBackground()));
}

TEST(VellocPaint, SearchHitsAreHighlighted)
{
  TPaintFixture F;
  TVellocColors* C = F.Edit->Colors();
  F.Edit->Search()->SetOptions(F.Edit->Search()->Options() + TVellocSearchOption::soHighlightResults);
  // "answer" on line 3 (after a tab two columns wide) and on line 4.
  F.Edit->Search()->Items() << TVellocSearchItem{GetPosition(6, 3), GetPosition(12, 3)}
                            << TVellocSearchItem{GetPosition(24, 4), GetPosition(30, 4)};
  const QImage LImage = F.Grab();
  EXPECT_EQ(F.CellBackground(LImage, 3, 5), Rgb(C->EditorReservedWordBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 3, 6), Rgb(C->EditorBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 3, 7), Rgb(C->SearchHighlighterBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 3, 12), Rgb(C->SearchHighlighterBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 3, 13), Rgb(C->EditorBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 4, 24), Rgb(C->EditorBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 4, 25), Rgb(C->SearchHighlighterBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 4, 30), Rgb(C->SearchHighlighterBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 4, 31), Rgb(C->EditorBackground()));
}

TEST(VellocPaint, SelectedWordHighlightsItsOtherOccurrences)
{
  TPaintFixture F;
  TVellocColors* C = F.Edit->Colors();
  // "answer" on line 3 selected (after the tab); its twin on line 4 shows as
  // a similar term, "main" does not.
  F.Select(3, 6, 3, 12);
  F.Focus(true);
  const QImage LImage = F.Grab();
  EXPECT_EQ(F.CellBackground(LImage, 3, 7), Rgb(C->SelectionBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 4, 25), Rgb(C->SearchHighlighterBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 4, 30), Rgb(C->SearchHighlighterBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 1, 5), Rgb(C->EditorBackground()));
}

TEST(VellocPaint, PartlySelectedRightToLeftWordShowsOnlyItsSelectedPart)
{
  TPaintFixture F(QStringLiteral("x \u05E9\u05DC\u05D5\u05DD y"));
  TVellocColors* C = F.Edit->Colors();
  F.Select(0, 4, 0, 6);
  F.Focus(true);
  const QImage LImage = F.Grab();
  // The selected columns lie together inside the word and cover less than
  // all of it.
  int LSelected = 0;
  int LLeft = INT_MAX;
  int LRight = -1;
  for (int x = 0; x < F.CellX(20); ++x)
  {
    bool LColumn = false;
    for (int y = F.RowY(0); y < F.RowY(1); ++y)
      LColumn = LColumn || LImage.pixelColor(x, y) == Rgb(C->SelectionBackground());
    if (LColumn)
    {
      ++LSelected;
      LLeft = std::min(LLeft, x);
      LRight = std::max(LRight, x);
    }
  }
  EXPECT_GT(LSelected, 0);
  EXPECT_EQ(LRight - LLeft + 1, LSelected);
  EXPECT_GE(LLeft, F.CellX(3));
  const int LWordWidth = F.Edit->GetTokenWidth(F.Edit->Lines()->GetTextLines(0).constData() + 2, 4, 2, false, true);
  EXPECT_LT(LSelected, LWordWidth);
  // The Latin text around it keeps its place.
  EXPECT_TRUE(F.CellHas(LImage, 0, 1, Rgb(C->EditorForeground())));
}

TEST(VellocPaint, UnderlinesStayUnderTheirRun)
{
  const TVellocUnderline LStyles[] = {TVellocUnderline::ulUnderline, TVellocUnderline::ulDoubleUnderline,
                                      TVellocUnderline::ulWaveLine, TVellocUnderline::ulWavyZigzag};
  for (const TVellocUnderline LStyle : LStyles)
  {
    TPaintFixture F;
    F.Edit->Events().OnCustomTokenAttribute = [LStyle](QObject*, const QString& AText, int32_t, int32_t, TColor&,
                                                       TColor&, TFontStyles&, TVellocUnderline& AUnderline,
                                                       TColor& AColor)
    {
      if (AText == QStringLiteral("main"))
      {
        AUnderline = LStyle;
        AColor = RGB(255, 0, 0);
      }
    };
    const QImage LImage = F.Grab();
    // "main" fills columns 5 to 8 of line 1; its lines lie in the row's
    // three bottom pixel rows.
    int LInside = 0;
    int LOutside = 0;
    for (int y = F.RowY(1); y < F.RowY(2); ++y)
      for (int x = 0; x < F.CellX(20); ++x)
        if (LImage.pixelColor(x, y) == QColor(255, 0, 0))
        {
          const bool LIn = x >= F.CellX(5) && x < F.CellX(9) && y >= F.RowY(2) - 3;
          (LIn ? LInside : LOutside) += 1;
        }
    EXPECT_GT(LInside, F.CharWidth()) << int(LStyle);
    EXPECT_EQ(LOutside, 0) << int(LStyle);
  }
}

TEST(VellocPaint, ActiveLineFollowsTheFocus)
{
  TPaintFixture F;
  TVellocColors* C = F.Edit->Colors();
  F.Edit->ActiveLine()->SetVisible(true);
  // The caret is on the first line.
  F.Focus(true);
  QImage LImage = F.Grab();
  EXPECT_EQ(F.CellBackground(LImage, 0, 2), Rgb(C->ActiveLineBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 0, 30), Rgb(C->ActiveLineBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 1, 30), Rgb(C->EditorBackground()));
  F.Focus(false);
  LImage = F.Grab();
  EXPECT_EQ(F.CellBackground(LImage, 0, 30), Rgb(C->ActiveLineBackgroundUnfocused()));
}

TEST(VellocPaint, RunsHoldAtMost128Characters)
{
  struct TCase
  {
    QString Text;
    int Runs;
  };
  // Two hundred one-character tokens of one kind, and one token of 200.
  const TCase LCases[] = {{QString(200, QLatin1Char(';')), 2}, {QString(200, QLatin1Char('a')), 1}};
  for (const TCase& LCase : LCases)
  {
    TPaintFixture F(LCase.Text, 1600, 60);
    F.Grab();
    EXPECT_EQ(F.Edit->PaintedRunCount(), LCase.Runs) << LCase.Text.left(1).toStdString();
  }
}

TEST(VellocPaint, GlyphsStayOnTheCellGridOnLongLines)
{
  // The same character in column 1 and in column 150 has the same pixels.
  TPaintFixture F(QString(160, QLatin1Char('x')), 1200, 60);
  F.Edit->SetHorizontalScrollPosition(0);
  const QImage LImage = F.Grab();
  const int LFar = 150;
  for (int y = 0; y < F.LineHeight(); ++y)
    for (int x = 0; x < F.CharWidth(); ++x)
      ASSERT_EQ(LImage.pixelColor(F.CellX(1) + x, y), LImage.pixelColor(F.CellX(LFar) + x, y)) << x << "," << y;
}

TEST(VellocPaint, ScrolledTextNeverShowsOverTheLeftMargin)
{
  TPaintFixture F;
  F.Edit->LeftMargin()->SetVisible(true);
  F.Edit->SizeOrFontChanged(true);
  // The margin shows what it shows unscrolled, whatever text lies under it.
  F.Edit->SetHorizontalScrollPosition(0);
  const QImage LUnscrolled = F.Grab();
  F.Edit->SetHorizontalScrollPosition(3 * F.CharWidth());
  const QImage LImage = F.Grab();
  const int LMargin = F.Edit->LeftMargin()->GetWidth();
  ASSERT_GT(LMargin, 0);
  for (int y = 0; y < 6 * F.LineHeight(); ++y)
    for (int x = 0; x < LMargin; ++x)
      ASSERT_EQ(LImage.pixelColor(x, y), LUnscrolled.pixelColor(x, y)) << x << "," << y;
}

TEST(VellocPaint, EmptyDocumentPaintsOneRow)
{
  TPaintFixture F;
  F.SetText(QString());
  F.Grab();
  EXPECT_EQ(F.Edit->PaintedRunCount(), 0);
  const QImage LImage = F.Grab();
  EXPECT_EQ(LImage.pixelColor(3, 3), Rgb(F.Edit->Colors()->EditorBackground()));
}

TEST(VellocPaint, LoadingProgressDrawsOnlyTheBar)
{
  TPaintFixture F;
  const QColor LBar(1, 2, 3);
  F.Edit->Colors()->SetLeftMarginLineNumbers(RGB(1, 2, 3));
  F.Edit->Lines()->SetShowProgress(true);
  F.Edit->Lines()->SetProgressPosition(50);
  const QImage LImage = F.Grab();
  F.Edit->Lines()->SetShowProgress(false);
  // No text is drawn; the bar runs from x = 4 to half the width less 8.
  EXPECT_EQ(F.Edit->PaintedRunCount(), 0);
  const int LHeight = F.Edit->viewport()->height();
  const int LEnd = F.Edit->viewport()->width() / 2 - 8;
  EXPECT_EQ(LImage.pixelColor(4, LHeight - 10), LBar);
  EXPECT_EQ(LImage.pixelColor(LEnd - 1, LHeight - 14), LBar);
  EXPECT_EQ(LImage.pixelColor(LEnd - 1, LHeight - 7), LBar);
  EXPECT_NE(LImage.pixelColor(LEnd + 1, LHeight - 10), LBar);
  EXPECT_NE(LImage.pixelColor(3, LHeight - 10), LBar);
  EXPECT_NE(LImage.pixelColor(10, LHeight - 5), LBar);
}

TEST(VellocPaint, OnCustomLineColorsOverridesTheRowColours)
{
  TPaintFixture F;
  F.Edit->Events().OnCustomLineColors = [](QObject*, int32_t ALine, bool& AUse, TColor&, TColor& ABackground)
  {
    if (ALine == 5)
    {
      AUse = true;
      ABackground = RGB(10, 20, 30);
    }
  };
  int LAfterLinePaints = 0;
  F.Edit->Events().OnAfterLinePaint = [&](QObject*, QPainter*, const QRect&, int32_t, bool) { ++LAfterLinePaints; };
  const QImage LImage = F.Grab();
  EXPECT_EQ(F.CellBackground(LImage, 5, 1), QColor(10, 20, 30));
  EXPECT_EQ(F.CellBackground(LImage, 5, 30), QColor(10, 20, 30));
  EXPECT_EQ(F.CellBackground(LImage, 4, 30), Rgb(F.Edit->Colors()->EditorBackground()));
  EXPECT_EQ(LAfterLinePaints, F.Edit->Lines()->Count());
}

// The same rows of two images, from column AFromX on.
void ExpectSameRows(const QImage& A, const QImage& B, int ATop, int ABottom, int AFromX)
{
  for (int y = ATop; y < ABottom; ++y)
    for (int x = AFromX; x < A.width(); ++x)
      ASSERT_EQ(A.pixelColor(x, y), B.pixelColor(x, y)) << x << "," << y;
}

// A region that folds from "{" to "}".
static TVellocCodeFoldingRegionItem& BraceRegion()
{
  static TVellocCodeFoldingRegionItem LItem = []
  {
    TVellocCodeFoldingRegionItem LBraces;
    LBraces.SetOpenToken(QStringLiteral("{"));
    LBraces.SetOpenTokenEnd(QStringLiteral("{"));
    LBraces.SetCloseToken(QStringLiteral("}"));
    return LBraces;
  }();
  return LItem;
}

TEST(VellocPaint, CollapsedRangeShowsItsSummary)
{
  // The first "{" of the open line is inside a string: the summary ends at
  // the one after it and shows the close line's token after "..". Text off
  // the cell grid (a proportional font, a character above U+00FF) is laid
  // out; the summary is laid out as the same text would be.
  const std::pair<const char*, const char*> LCases[] = {
      {"", ""}, {"DejaVu Sans", "\u20acW"}, {"DejaVu Sans Mono", "\u20ac"}};
  for (const auto& [LFont, LWide] : LCases)
  {
    SCOPED_TRACE(LFont);
    const auto LPrepare = [LFont = LFont](TPaintFixture& F)
    {
      if (*LFont)
        F.Edit->Fonts()->Text()->SetName(QString::fromLatin1(LFont));
      F.Edit->CodeFolding()->SetVisible(true);
      F.Edit->CodeFolding()->Hint()->Indicator()->SetVisible(false);
      F.Edit->CodeFolding()->SetOptions(F.Edit->CodeFolding()->Options() -
                                        TVellocCodeFoldingOption::cfoShowCollapsedLine);
      F.Edit->SizeOrFontChanged(true);
    };
    const QString LOpen = QStringLiteral("s = \"%1{\"; if (x) {").arg(QString::fromUtf8(LWide));
    TPaintFixture LFolded(LOpen + QStringLiteral(" // {\n  y();\n  }\nz();"));
    LPrepare(LFolded);
    TVellocPaintTestAccess::Collapse(*LFolded.Edit, 1, 3, &BraceRegion());
    TPaintFixture LExpected(LOpen + QStringLiteral("..}\nz();"));
    LPrepare(LExpected);
    const QImage LImage = LFolded.Grab();
    EXPECT_EQ(LFolded.Edit->LineNumbersCount(), 2);
    ExpectSameRows(LImage, LExpected.Grab(), 0, 2 * LFolded.LineHeight(), LFolded.Edit->GetLeftMarginWidth());
  }
}

// The renderer paints the frame the control shows, into any painter.
TEST(VellocPaint, TheRendererPaintsTheShownFrameIntoAnyPainter)
{
  // Each case changes the plain view of the sample.
  const std::pair<const char*, std::function<void(TVelloc&)>> LCases[] = {
      {"plain", [](TVelloc&) {}},
      {"minimap", [](TVelloc& E) { E.Minimap()->SetVisible(true); }},
      {"proportional, wrapped, minimap",
       [](TVelloc& E)
       {
         E.Fonts()->Text()->SetName(QStringLiteral("DejaVu Sans"));
         E.WordWrap()->SetActive(true);
         E.Minimap()->SetVisible(true);
       }},
      {"folded",
       [](TVelloc& E)
       {
         E.Fonts()->Text()->SetName(QStringLiteral("DejaVu Sans"));
         E.CodeFolding()->SetVisible(true);
         E.SizeOrFontChanged(true);
         TVellocPaintTestAccess::Collapse(E, 1, 3, &BraceRegion());
       }},
  };
  for (const auto& [LName, LChange] : LCases)
  {
    SCOPED_TRACE(LName);
    TPaintFixture F;
    F.Edit->LeftMargin()->SetVisible(true);
    LChange(*F.Edit);
    F.Edit->SizeOrFontChanged(true);
    const QImage LShown = F.Grab();

    QImage LImage(LShown.size(), QImage::Format_RGB32);
    LImage.fill(Qt::magenta);
    {
      QPainter LPainter(&LImage);
      TVellocRenderer(*F.Edit).Paint(LPainter);
    }
    EXPECT_TRUE(LImage == LShown);

    // A printer's page: another paint engine and resolution. The control's
    // own frame stays as it was.
    QBuffer LPdf;
    LPdf.open(QIODevice::WriteOnly);
    {
      QPdfWriter LWriter(&LPdf);
      QPainter LPainter(&LWriter);
      TVellocRenderer(*F.Edit).Paint(LPainter);
    }
    EXPECT_GT(LPdf.size(), 0);
    EXPECT_TRUE(F.Grab() == LShown);
  }
}

TEST(VellocPaint, MatchingPairShowsInItsColour)
{
  TPaintFixture F(QStringLiteral("f(x);"));
  TVellocColors* C = F.Edit->Colors();
  TVellocPaintTestAccess::Match(*F.Edit, GetPosition(2, 0), GetPosition(4, 0));
  const QImage LImage = F.Grab();
  EXPECT_EQ(F.CellBackground(LImage, 0, 2), Rgb(C->MatchingPairMatched()));
  EXPECT_EQ(F.CellBackground(LImage, 0, 3), Rgb(C->EditorBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 0, 4), Rgb(C->MatchingPairMatched()));
}

TEST(VellocPaint, MatchedCloseTokenMovesOntoTheCollapsedSummary)
{
  TVellocCodeFoldingRegionItem LItem;
  LItem.SetOpenToken(QStringLiteral("{"));
  LItem.SetCloseToken(QStringLiteral("}"));
  TPaintFixture F(QStringLiteral("if (x) {\n  y();\n  }"));
  F.Edit->CodeFolding()->SetVisible(true);
  F.Edit->CodeFolding()->Hint()->Indicator()->SetVisible(false);
  F.Edit->SizeOrFontChanged(true);
  TVellocPaintTestAccess::Collapse(*F.Edit, 1, 3, &LItem);
  TVellocPaintTestAccess::Match(*F.Edit, GetPosition(8, 0), GetPosition(3, 2));
  const QImage LImage = F.Grab();
  // "if (x) {..}": the "}" stands in column 11.
  const int LLeft = F.Edit->GetLeftMarginWidth();
  const QColor LMatched = Rgb(F.Edit->Colors()->MatchingPairMatched());
  EXPECT_EQ(LImage.pixelColor(LLeft + F.CellX(8), F.RowY(0)), LMatched);
  EXPECT_EQ(LImage.pixelColor(LLeft + F.CellX(11), F.RowY(0)), LMatched);
  EXPECT_NE(LImage.pixelColor(LLeft + F.CellX(10), F.RowY(0)), LMatched);
}

TEST(VellocPaint, UprightTextAfterItalicStaysOnTheCellGrid)
{
  // The comment is italic; the text after it must stand where the caret
  // arithmetic puts it, as in a line without the italic part.
  const auto LItalicComments = [](TPaintFixture& F)
  {
    F.Edit->Events().OnCustomTokenAttribute = [](QObject*, const QString& AText, int32_t, int32_t, TColor&, TColor&,
                                                 TFontStyles& AStyles, TVellocUnderline&, TColor&)
    {
      if (AText.startsWith(QStringLiteral("/*")))
        AStyles = TFontStyles{TFontStyle::fsItalic};
    };
  };
  TPaintFixture LItalic(QStringLiteral("/*c*/x=1;x=1;x=1;x=1;"));
  LItalicComments(LItalic);
  TPaintFixture LUpright(QStringLiteral("     x=1;x=1;x=1;x=1;"));
  const QImage LA = LItalic.Grab();
  const QImage LB = LUpright.Grab();
  // From the second "x" on (the first may be touched by the italic tail).
  for (int y = 0; y < LItalic.LineHeight(); ++y)
    for (int x = LItalic.CellX(10); x < LItalic.CellX(22); ++x)
      ASSERT_EQ(LA.pixelColor(x, y), LB.pixelColor(x, y)) << x << "," << y;
}

TEST(VellocPaint, SpacesAndTabsShowAsDotsAndArrows)
{
  TPaintFixture F(QStringLiteral("a b\tc"));
  TVellocSpecialChars* S = F.Edit->SpecialChars();
  S->SetVisible(true);
  S->SetOptions({});
  S->SetColor(RGB(255, 0, 0));
  S->SetStyle(TVellocSpecialCharsStyle::scsSolid);
  const QImage LImage = F.Grab();
  const QColor LRed(255, 0, 0);
  const int m = F.RowY(0) + F.LineHeight() / 2;
  // The dot of the space in column 2: 2 × 2 pixels in its middle.
  const int LDot = F.CellX(2) + F.CharWidth() / 2;
  EXPECT_EQ(LImage.pixelColor(LDot, m), LRed);
  EXPECT_EQ(LImage.pixelColor(LDot + 1, m + 1), LRed);
  EXPECT_EQ(LImage.pixelColor(LDot - 1, m), Rgb(F.Edit->Colors()->EditorBackground()));
  // The tab after "a b" stands in column 4 and, aligned to tab stops of
  // width 2, reaches the stop one column on: its arrow runs from 2 pixels
  // after its start to 2 before the stop.
  const int LTabStart = F.CellX(4);
  const int LArrowEnd = F.CellX(5) - 2;
  EXPECT_EQ(LImage.pixelColor(LTabStart + 1, m), Rgb(F.Edit->Colors()->EditorBackground()));
  EXPECT_EQ(LImage.pixelColor(LTabStart + 2, m), LRed);
  EXPECT_EQ(LImage.pixelColor(LArrowEnd, m), LRed);
  EXPECT_TRUE(F.CellHas(LImage, 0, 1, Rgb(F.Edit->Colors()->EditorForeground())));
}

TEST(VellocPaint, WrappedLineContinuesOnTheNextRow)
{
  // Forty "ab " words in a view about 20 columns wide.
  QString LText;
  for (int i = 0; i < 40; ++i)
    LText += QStringLiteral("ab ");
  TPaintFixture F(LText + QStringLiteral("\nint"), 200, 300);
  F.Edit->WordWrap()->SetActive(true);
  F.Edit->SizeOrFontChanged(true);
  const QImage LImage = F.Grab();
  const int LRows = F.Edit->LineNumbersCount();
  ASSERT_GT(LRows, 3);
  // Every row of the wrapped line starts with "a"; the keyword line follows.
  for (int LRow = 0; LRow < LRows - 1; ++LRow)
    EXPECT_TRUE(F.CellHas(LImage, LRow, 1, Rgb(F.Edit->Colors()->EditorForeground()))) << LRow;
  EXPECT_EQ(F.CellBackground(LImage, LRows - 1, 1), Rgb(F.Edit->Colors()->EditorReservedWordBackground()));
}

TEST(VellocPaint, SimpleModePaintsPlainTextAndTheSelection)
{
  TPaintFixture F;
  F.Edit->SetSimpleMode(true);
  F.Select(1, 5, 1, 9);
  F.Focus(true);
  const QImage LImage = F.Grab();
  TVellocColors* C = F.Edit->Colors();
  // No highlighting: the keyword has the editor's colours.
  EXPECT_EQ(F.CellBackground(LImage, 1, 1), Rgb(C->EditorBackground()));
  EXPECT_TRUE(F.CellHas(LImage, 1, 1, Rgb(C->EditorForeground())));
  EXPECT_EQ(F.CellBackground(LImage, 1, 5), Rgb(C->SelectionBackground()));
  EXPECT_EQ(F.CellBackground(LImage, 1, 8), Rgb(C->SelectionBackground()));
  EXPECT_NE(F.CellBackground(LImage, 1, 9), Rgb(C->SelectionBackground()));
}

TEST(VellocPaint, MinimapShowsTheTextRowsAndReusesItsBuffer)
{
  TPaintFixture F;
  F.Edit->Minimap()->SetVisible(true);
  F.Edit->SizeOrFontChanged(true);
  const QImage LFirst = F.Grab();
  const int LWidth = F.Edit->viewport()->width();
  const int LLeft = LWidth - F.Edit->Minimap()->GetWidth();
  // Some ink in the minimap's first rows.
  bool LInk = false;
  for (int y = 0; y < 6 * std::max(1, F.Edit->Minimap()->CharHeight()); ++y)
    for (int x = LLeft; x < LWidth; ++x)
      LInk = LInk || LFirst.pixelColor(x, y) != LFirst.pixelColor(LWidth - 1, F.Edit->viewport()->height() - 1);
  EXPECT_TRUE(LInk);
  // Nothing moved: the next paint shows the same minimap.
  const QImage LSecond = F.Grab();
  ExpectSameRows(LFirst, LSecond, 0, LFirst.height(), LLeft);
}

// Whether the pixel rows [ATop, ABottom) of two images agree between AFromX and AToX.
bool SameRows(const QImage& A, const QImage& B, int ATop, int ABottom, int AFromX, int AToX)
{
  for (int y = ATop; y < ABottom; ++y)
    for (int x = AFromX; x < AToX; ++x)
      if (A.pixel(x, y) != B.pixel(x, y))
        return false;
  return true;
}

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

TEST(VellocPaint, CollapseIndicatorLeavesTheLaterRowsOfAWrappedLineAlone)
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

TEST(VellocPaint, WrappedCollapsedSummaryShowsItsCloseToken)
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
  const QImage C = [&]
  {
    TPaintFixture LLast(QStringLiteral("z();"), 200, 240);
    LLast.Edit->CodeFolding()->SetVisible(true);
    LLast.Edit->SizeOrFontChanged(true);
    return LLast.Grab();
  }();
  for (int y = 0; y < h; ++y)
    for (int x = LLeft; x < A.width(); ++x)
      ASSERT_EQ(A.pixel(x, 3 * h + y), C.pixel(x, y)) << x << "," << y;
}

TEST(VellocPaint, CollapseIndicatorFollowsTheSummaryAfterATab)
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
  const int LExpected = F.Edit->GetLeftMarginWidth() + (4 + 11 + 1) * F.CharWidth() - LIndicator->Padding()->Left();
  EXPECT_EQ(LRange->CollapseMarkRect().left() - F.Edit->GetLeftMarginWidth(), LExpected);
}

// The left edge of the first pixel column in which two grabs of one row differ.
int FirstDifferentColumn(const QImage& A, const QImage& B, int AHeight)
{
  for (int x = 0; x < A.width(); ++x)
    for (int y = 0; y < AHeight; ++y)
      if (A.pixel(x, y) != B.pixel(x, y))
        return x;
  return -1;
}

TEST(VellocPaint, GlyphsStandWhereTheCaretDoes)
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

TEST(VellocPaint, TextAfterANulCharacterIsPainted)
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

TEST(VellocPaint, SimpleModeSelectionAfterATabCoversTheSelectedText)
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

TEST(VellocPaint, GlyphsStandWhereTheCaretDoesFarIntoAVeryLongLine)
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

TEST(VellocPaint, SelectionInsideAWordEndsWhereTheCaretDoes)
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

TEST(VellocPaint, ItalicRunsOfAWrappedRowStayWhereTheCaretIs)
{
  // Italic words on the first row of a wrapped line: each run's background
  // begins at its caret, as on a row that is not wrapped.
  QString LText;
  for (int i = 0; i < 12; ++i)
    LText += QStringLiteral("word%1 ").arg(i);
  TPaintFixture F(LText, 300, 200);
  F.Edit->Fonts()->Text()->SetName(QStringLiteral("DejaVu Sans Mono"));
  F.Edit->Events().OnCustomTokenAttribute =
      [](QObject*, const QString&, int32_t, int32_t, TColor&, TColor&, TFontStyles& AStyles, TVellocUnderline&, TColor&)
  { AStyles = TFontStyles{TFontStyle::fsItalic}; };
  F.Edit->WordWrap()->SetActive(true);
  F.Edit->SizeOrFontChanged(true);
  ASSERT_GT(F.Edit->LineNumbersCount(), 1);
  ASSERT_EQ(F.Edit->TextToViewPosition(GetPosition(29, 0)).Row, 1);
  // "word4" on, within the first row.
  F.Select(0, 25, 0, 29);
  F.Focus(true);
  const QImage LImage = F.Grab();
  const QColor LSelected = ColorToQColor(F.Edit->Colors()->SelectionBackground());
  int LLeft = -1;
  for (int x = 0; x < LImage.width() && LLeft < 0; ++x)
    if (LImage.pixelColor(x, 0) == LSelected)
      LLeft = x;
  EXPECT_EQ(LLeft, F.Edit->ViewPositionToPixels(F.Edit->TextToViewPosition(GetPosition(25, 0))).x());
}

TEST(VellocPaint, FailingMinimapPainterLeavesThePaintHelperOnTheTextFont)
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

// The build tree: the first folder above the test program that holds the
// CMake cache.
QString BuildDirectory()
{
  QDir LDir(QCoreApplication::applicationDirPath());
  do
    if (LDir.exists(QStringLiteral("CMakeCache.txt")))
      return LDir.absolutePath();
  while (LDir.cdUp());
  return QCoreApplication::applicationDirPath();
}

const char* const CScreenshotVariable = "SCRIVORA_PAINT_SCREENSHOT";

TEST(VellocPaintScreenshot, FixtureWithSelectionAndSearchHitIsShotUnderXvfb)
{
  const QString LXvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (LXvfbRun.isEmpty())
    GTEST_SKIP() << "xvfb-run is not installed (package xvfb): no screenshot is taken";
  const QString LFile = BuildDirectory() + QStringLiteral("/screenshots/velloc-paint.png");
  QDir().mkpath(QFileInfo(LFile).absolutePath());
  QFile::remove(LFile);

  QProcess LProcess;
  QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
  LEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  LEnvironment.insert(QString::fromLatin1(CScreenshotVariable), LFile);
  LProcess.setProcessEnvironment(LEnvironment);
  LProcess.setProcessChannelMode(QProcess::MergedChannels);
  LProcess.start(LXvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                            QCoreApplication::applicationFilePath(),
                            QStringLiteral("--gtest_filter=VellocPaintScreenshotShot.*")});
  ASSERT_TRUE(LProcess.waitForFinished(120000)) << LProcess.readAll().toStdString();
  ASSERT_EQ(LProcess.exitCode(), 0) << LProcess.readAll().toStdString();

  QImage LImage(LFile);
  ASSERT_FALSE(LImage.isNull()) << LFile.toStdString();
  // Not blank: text, selection and hit give many colours.
  QSet<QRgb> LColors;
  for (int y = 0; y < LImage.height(); y += 2)
    for (int x = 0; x < LImage.width(); x += 2)
      LColors.insert(LImage.pixel(x, y));
  EXPECT_GT(LColors.size(), 8);
}

// Run by the test above in a process of its own on the virtual display.
TEST(VellocPaintScreenshotShot, ShowsTheFixture)
{
  const QString LFile = qEnvironmentVariable(CScreenshotVariable);
  if (LFile.isEmpty())
    GTEST_SKIP() << "runs only on the virtual display of the screenshot test";
  TPaintFixture F;
  F.Edit->LeftMargin()->SetVisible(true);
  F.Edit->SizeOrFontChanged(true);
  F.Select(1, 5, 3, 4);
  F.Edit->Search()->SetOptions(F.Edit->Search()->Options() + TVellocSearchOption::soHighlightResults);
  F.Edit->Search()->Items() << TVellocSearchItem{GetPosition(24, 4), GetPosition(30, 4)};
  F.Focus(true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(F.Window()));
  QTest::qWait(200);
  const QPixmap LShot = F.Window()->screen()->grabWindow(F.Window()->winId());
  ASSERT_FALSE(LShot.isNull());
  ASSERT_TRUE(LShot.save(LFile));
}

} // namespace
