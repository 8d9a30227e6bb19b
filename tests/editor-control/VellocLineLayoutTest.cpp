// One layout per line serves painting and the position mapping: every glyph
// the renderer draws stands at the x the mapping gives the caret before it.

#include "TestSupport.h"
#include "Velloc.Fonts.h"
#include "Velloc.Minimap.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"

#include <QFile>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>

struct TVellocLayoutTestAccess
{
  static void SetGlyphHook(TCustomVelloc& AEditor, std::function<void(int32_t, int32_t, double)> AHook)
  {
    AEditor.FPaintGlyphHook = std::move(AHook);
  }
};

namespace
{

QString SystemHeader(const char* AName)
{
  QFile LFile(QStringLiteral("/usr/include/") + QString::fromLatin1(AName));
  if (!LFile.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromUtf8(LFile.readAll());
}

// Tabs, wide characters, a combining mark, a surrogate pair, a NUL, a 0x1A
// byte of the file and a control character, over and over on long lines.
QString LongLines()
{
  const QString LPiece = QStringLiteral("ab\tc.d \u20ac\x01 e\u0301 x = \"\U0001F600\"; \x1A q\uF81Ar /* c */ ");
  QStringList LLines;
  for (int i = 0; i < 6; ++i)
    LLines.append(LPiece.repeated(400 + i * 50) + QStringLiteral("end"));
  return LLines.join(QLatin1Char('\n'));
}

struct TLayoutCase
{
  const char* Name;
  const char* File; // a system header, or nullptr for the long lines
  const char* Font;
  bool WordWrap;
  bool Minimap = false; // painted beside the text, in a font of its own
};

class VellocLineLayoutTest : public ::testing::TestWithParam<TLayoutCase>
{
protected:
  void SetUp() override
  {
    FWindow = std::make_unique<QWidget>();
    FWindow->resize(760, 460);
    FEditor = new TVelloc(FWindow.get());
    FEditor->setGeometry(0, 0, 700, 400);
    FEditor->Highlighter()->LoadFromFile(FixturePath("editor-control/highlighters/c-like.json"));
    FEditor->SetOptions(FEditor->Options() + TVellocOption::eoShowControlCharacters +
                        TVellocOption::eoShowNullCharacters);
    FEditor->Fonts()->Text()->SetName(QString::fromLatin1(GetParam().Font));
    FEditor->Minimap()->SetVisible(GetParam().Minimap);
    FWindow->show();
    if (GetParam().WordWrap)
    {
      FEditor->WordWrap()->SetWidth(TVellocWordWrapWidth::wwwPage);
      FEditor->WordWrap()->SetActive(true);
    }
    FEditor->SizeOrFontChanged(true);
    TVellocLayoutTestAccess::SetGlyphHook(*FEditor,
                                          [this](int32_t ALine, int32_t AChar, double AX) {
                                            FGlyphs[{ALine, AChar}] = AX;
                                          });
  }

  // Paints the view and compares each glyph drawn with the caret mapping.
  void PaintAndCompare(const char* AWhere)
  {
    FGlyphs.clear();
    QImage LImage(FEditor->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    FEditor->viewport()->render(&LImage);
    ASSERT_FALSE(FGlyphs.empty()) << AWhere;
    for (const auto& [LAt, X] : FGlyphs)
    {
      const TVellocTextPosition LPosition = GetPosition(LAt.second + 1, LAt.first);
      const int LCaret = FEditor->ViewPositionToPixels(FEditor->TextToViewPosition(LPosition)).x();
      if (qRound(X) != LCaret && FOff++ == 0)
        FFirstOff = QStringLiteral("%1: line %2, character %3 drawn at %4, its caret at %5")
                        .arg(QLatin1String(AWhere))
                        .arg(LAt.first)
                        .arg(LAt.second)
                        .arg(X)
                        .arg(LCaret)
                        .toStdString();
      ASSERT_EQ(X, std::floor(X)) << "glyphs stand on whole pixels";
    }
    FCompared += FGlyphs.size();
  }

  std::unique_ptr<QWidget> FWindow;
  TVelloc* FEditor = nullptr;
  std::map<std::pair<int32_t, int32_t>, double> FGlyphs;
  size_t FCompared = 0;
  size_t FOff = 0; // glyphs drawn off their caret's x
  std::string FFirstOff;
};

TEST_P(VellocLineLayoutTest, EveryGlyphStandsWhereTheCaretBeforeItIs)
{
  const TLayoutCase& LCase = GetParam();
  const QString LText = LCase.File ? SystemHeader(LCase.File) : LongLines();
  if (LText.isEmpty())
    GTEST_SKIP() << "no " << LCase.File;
  FEditor->SetText(LText);
  FEditor->SizeOrFontChanged(false);
  const int32_t LPage = std::max(1, FEditor->VisibleLineCount());
  // A header is walked through to its end, the long lines for 12 views.
  const int32_t LRows = LCase.File ? FEditor->LineNumbersCount() : std::min(FEditor->LineNumbersCount(), 12 * LPage);
  for (int32_t LTop = 1; LTop <= LRows; LTop += LPage)
  {
    FEditor->SetTopLine(LTop);
    PaintAndCompare("top row");
  }
  if (!LCase.WordWrap && !LCase.File)
  {
    // Far into the long lines, scrolled sideways.
    FEditor->SetTopLine(1);
    FEditor->UpdateScrollBars();
    for (const int LScroll : {1000, 5017, 20011})
    {
      FEditor->SetHorizontalScrollPosition(LScroll);
      ASSERT_EQ(FEditor->HorizontalScrollPosition(), LScroll);
      PaintAndCompare("scrolled");
    }
  }
  EXPECT_EQ(FOff, 0u) << FOff << " of " << FCompared << " glyphs; the first: " << FFirstOff;
  EXPECT_GT(FCompared, 1000u);
}

TEST(VellocLineLayoutCacheTest, EditsDropTheirLinesAndMoveTheOthers)
{
  TVellocLineLayoutCache LCache;
  const auto LName = [](int i) { return QStringLiteral("L%1").arg(i); };
  for (int i = 0; i < 6; ++i)
  {
    TVellocLineLayout& LLayout = LCache.Make(i);
    LLayout.Text = LName(i);
    LLayout.Stops = {{0, 0, 0, true, false}};
  }
  // Lines 2 and 3 new: the old line 2 is line 4 now.
  LCache.LinesInserted(2, 2);
  EXPECT_NE(LCache.Find(1, LName(1), nullptr), nullptr);
  EXPECT_EQ(LCache.Find(2, LName(2), nullptr), nullptr);
  EXPECT_NE(LCache.Find(4, LName(2), nullptr), nullptr);
  EXPECT_NE(LCache.Find(7, LName(5), nullptr), nullptr);
  // The first line goes; line 3 (the old line 2) is changed.
  LCache.LinesDeleted(0, 1);
  LCache.LinesChanged(3, 3);
  EXPECT_NE(LCache.Find(0, LName(1), nullptr), nullptr);
  EXPECT_EQ(LCache.Find(3, LName(2), nullptr), nullptr);
  EXPECT_NE(LCache.Find(4, LName(3), nullptr), nullptr);
  EXPECT_EQ(LCache.Count(), 4);
  // Another text or another highlighter state before the line is no match.
  EXPECT_EQ(LCache.Find(0, QStringLiteral("other"), nullptr), nullptr);
  EXPECT_EQ(LCache.Find(0, LName(1), &LCache), nullptr);
  // Another font, tab width or highlighter: all of it is laid out again.
  TVellocLayoutKey LKey;
  LKey.TabWidth = 8;
  LCache.SetKey(LKey);
  EXPECT_EQ(LCache.Count(), 0);
}

TEST(VellocLineLayoutCacheTest, KindsAreKeptApart)
{
  using enum TVellocLayoutKind;
  TVellocLineLayoutCache LCache;
  const QString LText = QStringLiteral("line");
  for (const TVellocLayoutKind LKind : {lkText, lkMinimap, lkSummary})
  {
    TVellocLineLayout& LLayout = LCache.Make(3, LKind);
    LLayout.Text = LText;
    LLayout.Stops = {{0, 0, 0, true, false}, {4, 4, 4 + int32_t(LKind), true, false}};
  }
  // One line has a layout of each kind, none in place of another.
  for (const TVellocLayoutKind LKind : {lkText, lkMinimap, lkSummary})
  {
    const TVellocLineLayout* LFound = LCache.Find(3, LText, nullptr, LKind);
    ASSERT_NE(LFound, nullptr);
    EXPECT_EQ(LFound->Stops.back().X, 4 + int32_t(LKind));
  }
  // The minimap's font changes: only its layouts go.
  TVellocLayoutKey LMinimapKey;
  LMinimapKey.CharWidth = 2;
  LCache.SetKey(LMinimapKey, lkMinimap);
  EXPECT_EQ(LCache.Count(lkMinimap), 0);
  EXPECT_EQ(LCache.Count(lkText), 1);
  EXPECT_EQ(LCache.Count(lkSummary), 1);
  // Edits move and drop the layouts of every kind.
  LCache.LinesInserted(0, 2);
  EXPECT_NE(LCache.Find(5, LText, nullptr, lkText), nullptr);
  EXPECT_NE(LCache.Find(5, LText, nullptr, lkSummary), nullptr);
  LCache.LinesChanged(5, 5);
  EXPECT_EQ(LCache.Find(5, LText, nullptr, lkText), nullptr);
  EXPECT_EQ(LCache.Find(5, LText, nullptr, lkSummary), nullptr);
}

TEST(VellocLineLayoutCacheTest, AFullCacheTakesNewLinesInTheStorageOfTheOld)
{
  TVellocLineLayoutCache LCache(4);
  const auto LName = [](int i) { return QStringLiteral("L%1").arg(i); };
  std::vector<const TVellocLayoutStop*> LStorage;
  for (int i = 0; i < 12; ++i)
  {
    TVellocLineLayout& LLayout = LCache.Make(i);
    // A layout put aside comes back empty.
    EXPECT_TRUE(LLayout.Stops.empty());
    EXPECT_EQ(LLayout.WrapWidth, -1);
    LLayout.Text = LName(i);
    LLayout.Stops.assign(8, TVellocLayoutStop{0, 0, 0, true, false});
    if (i < 4)
      LStorage.push_back(LLayout.Stops.data());
    else
      // The walk goes on in the storage of the first lines.
      EXPECT_NE(std::find(LStorage.begin(), LStorage.end(), LLayout.Stops.data()), LStorage.end()) << i;
    EXPECT_LE(LCache.Count(), 4);
    EXPECT_NE(LCache.Find(i, LName(i), nullptr), nullptr);
  }
  // What is kept is the lines laid out last.
  EXPECT_NE(LCache.Find(11, LName(11), nullptr), nullptr);
  EXPECT_EQ(LCache.Find(3, LName(3), nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, VellocLineLayoutTest,
    ::testing::Values(TLayoutCase{"StdioMono", "stdio.h", "DejaVu Sans Mono", false},
                      TLayoutCase{"StdioProportionalWrapped", "stdio.h", "DejaVu Sans", true},
                      TLayoutCase{"StringProportional", "string.h", "DejaVu Sans", false},
                      TLayoutCase{"StringMonoWrapped", "string.h", "DejaVu Sans Mono", true},
                      TLayoutCase{"LongLinesMono", nullptr, "DejaVu Sans Mono", false},
                      TLayoutCase{"LongLinesProportional", nullptr, "DejaVu Sans", false},
                      TLayoutCase{"LongLinesProportionalWrapped", nullptr, "DejaVu Sans", true},
                      TLayoutCase{"LongLinesProportionalMinimap", nullptr, "DejaVu Sans", false, true},
                      TLayoutCase{"StdioMonoMinimap", "stdio.h", "DejaVu Sans Mono", false, true},
                      TLayoutCase{"StdioProportionalMinimapWrapped", "stdio.h", "DejaVu Sans", true, true},
                      TLayoutCase{"StdioMonoMinimapWrapped", "stdio.h", "DejaVu Sans Mono", true, true},
                      TLayoutCase{"ZlibMonoMinimapWrapped", "zlib.h", "DejaVu Sans Mono", true, true}),
    [](const ::testing::TestParamInfo<TLayoutCase>& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
