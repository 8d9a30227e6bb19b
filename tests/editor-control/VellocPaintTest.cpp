#include "TestSupport.h"
#include "Velloc.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <memory>

namespace
{

QColor Rgb(TColor AColor)
{
  return ColorToQColor(AColor);
}

// A control over a small highlighted C sample, laid out with nothing left of
// the text, so that cell x = (column - 1) × CharWidth.
class TPaintFixture
{
public:
  explicit TPaintFixture(const QString& AText = QString(), int AWidth = 640, int AHeight = 240)
  {
    FWindow = std::make_unique<QWidget>();
    FWindow->resize(AWidth + 40, AHeight + 40);
    Edit = new TVelloc(FWindow.get());
    Edit->setGeometry(0, 0, AWidth, AHeight);
    FWindow->show();
    Edit->Highlighter()->LoadFromFile(FixturePath("editor-control/highlighters/c-like.json"));
    Edit->Highlighter()->Colors()->LoadFromFile(FixturePath("editor-control/velloc/paint-theme.json"));
    // The definition may bring folding settings of its own.
    Edit->LeftMargin()->SetVisible(false);
    Edit->CodeFolding()->SetVisible(false);
    Edit->Minimap()->SetVisible(false);
    Edit->Ruler()->SetVisible(false);
    Edit->Search()->Map()->SetVisible(false);
    Edit->ActiveLine()->SetVisible(false);
    SetText(AText.isEmpty() ? QString::fromUtf8(ReadFixture("editor-control/velloc/paint-sample.c")) : AText);
  }

  void SetText(const QString& AText)
  {
    Edit->SetText(AText);
    Edit->Highlighter()->RescanRanges(*Edit->Lines());
    Edit->SizeOrFontChanged(true);
  }

  QImage Grab()
  {
    QImage LImage = Edit->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!qEnvironmentVariableIsEmpty("PAINT_DUMP"))
      LImage.save(QStringLiteral("/tmp/dump-%1.png").arg(FDumps++));
    return LImage;
  }
  int FDumps = 0;

  int CharWidth() const { return Edit->PaintHelper()->CharWidth(); }
  int LineHeight() const { return Edit->PaintHelper()->CharHeight() + Edit->LineSpacing(); }
  // Left edge of the cell of a 1-based column on a 0-based line.
  int CellX(int AColumn) const { return (AColumn - 1) * CharWidth(); }
  int RowY(int ALine) const { return ALine * LineHeight(); }
  // A pixel near the top left of a cell, where no glyph draws.
  QColor CellBackground(const QImage& AImage, int ALine, int AColumn) const
  {
    return AImage.pixelColor(CellX(AColumn), RowY(ALine));
  }
  // Whether any pixel of the cell has (about) the colour.
  bool CellHas(const QImage& AImage, int ALine, int AColumn, const QColor& AColor, int ATolerance = 24) const
  {
    for (int y = RowY(ALine); y < RowY(ALine) + LineHeight(); ++y)
      for (int x = CellX(AColumn); x < CellX(AColumn) + CharWidth(); ++x)
      {
        const QColor P = AImage.pixelColor(x, y);
        if (std::abs(P.red() - AColor.red()) <= ATolerance && std::abs(P.green() - AColor.green()) <= ATolerance &&
            std::abs(P.blue() - AColor.blue()) <= ATolerance)
          return true;
      }
    return false;
  }

  void Focus(bool AFocused)
  {
    FWindow->show();
    QApplication::setActiveWindow(FWindow.get());
    if (AFocused)
    {
      Edit->setFocus();
      ASSERT_TRUE(SpinUntil([&] { return Edit->hasFocus(); }));
    }
    else
    {
      Edit->clearFocus();
      ASSERT_TRUE(SpinUntil([&] { return !Edit->hasFocus(); }));
    }
  }

  void Select(int ABeginLine, int ABeginChar, int AEndLine, int AEndChar)
  {
    Edit->SetSelectionStartPosition(GetPosition(ABeginChar, ABeginLine));
    Edit->SetSelectionEndPosition(GetPosition(AEndChar, AEndLine));
  }

  QWidget* Window() const { return FWindow.get(); }

  TVelloc* Edit;

private:
  std::unique_ptr<QWidget> FWindow;
};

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
  F.Edit->SetHorizontalScrollPosition(3 * F.CharWidth());
  const QImage LImage = F.Grab();
  const int LMargin = F.Edit->LeftMargin()->GetWidth();
  ASSERT_GT(LMargin, 0);
  const QColor LMarginColor = Rgb(F.Edit->Colors()->LeftMarginBackground());
  for (int y = 0; y < 6 * F.LineHeight(); ++y)
    for (int x = 0; x < LMargin; ++x)
      ASSERT_EQ(LImage.pixelColor(x, y), LMarginColor) << x << "," << y;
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
  F.Edit->Lines()->SetShowProgress(true);
  F.Edit->Lines()->SetProgressPosition(50);
  const QImage LImage = F.Grab();
  F.Edit->Lines()->SetShowProgress(false);
  const int LHeight = F.Edit->viewport()->height();
  EXPECT_EQ(LImage.pixelColor(10, LHeight - 10), Rgb(F.Edit->Colors()->LeftMarginLineNumbers()));
  EXPECT_NE(LImage.pixelColor(F.Edit->viewport()->width() * 3 / 4, LHeight - 10),
            Rgb(F.Edit->Colors()->LeftMarginLineNumbers()));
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
