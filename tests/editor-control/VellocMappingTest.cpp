/*
 * Checks how the editor control converts between text positions (one-based character, zero-based
 * line), view positions (column, one-based row) and pixels. It also checks how the control builds
 * its row tables for folding and word wrap, and how it sizes margins, maps and scroll steps. Each
 * test gets a TVelloc placed in a shown parent widget by SetUp. Text goes in through SetText,
 * which also rebuilds the line-number cache. Results are read through public calls or through
 * TVellocMappingTestAccess, which reaches fields of TCustomVelloc directly. The round-trip tests
 * send every caret stop from CaretStops through TextToViewPosition, ViewToTextPosition,
 * ViewPositionToPixels and PixelsToTextPosition.
 */
#include "Velloc.CodeFolding.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Minimap.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Ruler.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.Map.h"
#include "Velloc.Search.h"
#include "Velloc.Tabs.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"

#include "TestSupport.h"
#include "Velloc.CodeFolding.Ranges.h"
#include "Velloc.Utils.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>

// Reaches the control's row tables and fold ranges.
struct TVellocMappingTestAccess
{
  static auto& LineNumbers(TCustomVelloc& AEditor) { return AEditor.FLineNumbers; }
  static auto& WordWrapLine(TCustomVelloc& AEditor) { return AEditor.FWordWrapLine; }
  static auto& ScrollHelper(TCustomVelloc& AEditor) { return AEditor.FScrollHelper; }
  static auto& Mouse(TCustomVelloc& AEditor) { return AEditor.FMouse; }
  // Dereferences AllRanges without a check, so the fold container must exist; tests add ranges
  // through it and then rebuild the row cache themselves.
  static TVellocAllCodeFoldingRanges& Ranges(TCustomVelloc& AEditor) { return *AEditor.FCodeFoldings.AllRanges; }
  // Tests that convert to pixels after a layout change first fill this stored width with
  // GetLeftMarginWidth, so both agree on where the text starts.
  static int32_t& LeftMarginWidth(TCustomVelloc& AEditor) { return AEditor.FLeftMarginWidth; }
  static bool& SimpleMode(TCustomVelloc& AEditor) { return AEditor.FSimpleMode; }
  static TVellocStateFlags& StateFlags(TCustomVelloc& AEditor) { return AEditor.FState.Flags; }
  // Exposes which wheel-scroll cursor index a point gives relative to the stored scrolling point.
  static int32_t ScrollIndexAt(TCustomVelloc& AEditor, const QPoint& APoint)
  {
    return AEditor.MouseScrollCursorIndexAt(APoint);
  }
};

namespace
{

using A = TVellocMappingTestAccess;

// True for a UTF-16 low surrogate unit; together with IsHigh it tells whether an index falls
// between the two halves of a pair.
bool IsLow(QChar C)
{
  return C.unicode() >= 0xDC00 && C.unicode() <= 0xDFFF;
}
bool IsHigh(QChar C)
{
  return C.unicode() >= 0xD800 && C.unicode() <= 0xDBFF;
}

// Where a caret may stand in the line: not inside a surrogate pair, not
// between a character and its marks.
std::vector<int32_t> CaretStops(const QString& AText)
{
  std::vector<int32_t> LStops;
  // Runs to AText.size() inclusive so the stop after the last character is included; an empty line
  // gives the single stop 1.
  for (int32_t i = 0; i <= AText.size(); ++i)
  {
    // Index 0 and index size are always stops; any other index is skipped when it would split a
    // pair or stand before a combining mark. For 'e' followed by a combining mark, index 1 is
    // skipped, giving stops 1 and 3.
    if (i > 0 && i < AText.size() && ((IsLow(AText[i]) && IsHigh(AText[i - 1])) || IsCombiningCharacter(AText[i])))
      continue;
    // Stored one-based, matching TVellocTextPosition::Char.
    LStops.push_back(i + 1);
  }
  return LStops;
}

class VellocMappingTest : public ::testing::Test
{
protected:
  // The parent is shown so the editor has a real geometry; a hidden control builds no wrapped
  // rows, as HiddenControlHasNoWrappedRowsUntilShown shows. FEditor is created with FParent as its
  // parent and is not deleted by the fixture.
  void SetUp() override
  {
    FParent = std::make_unique<QWidget>();
    FParent->resize(700, 500);
    FEditor = new TVelloc(FParent.get());
    FEditor->setGeometry(0, 0, 600, 400);
    FParent->show();
  }

  // Word wrap at the right margin, AColumns character widths from the text's start.
  void WrapAtRightMargin(int32_t AColumns)
  {
    // The position is in characters; with wwwRightMargin, GetWordWrapWidth becomes Position times
    // CharWidth. The tests call this before SetText, so the rows SetText builds already use this
    // width.
    FEditor->RightMargin()->SetPosition(AColumns);
    FEditor->WordWrap()->SetWidth(TVellocWordWrapWidth::wwwRightMargin);
    FEditor->WordWrap()->SetActive(true);
  }

  void SetText(const QString& AText)
  {
    FEditor->Lines()->SetTextStr(AText);
    // Rebuilds the row tables for the new text; tests that add fold ranges, flags or wrap settings
    // afterwards call it again themselves.
    FEditor->CreateLineNumbersCache(true);
  }

  std::unique_ptr<QWidget> FParent;
  TVelloc* FEditor = nullptr;
};

} // namespace

namespace
{

// Lines that mix everything the conversions must step over.
const QString GMixedText = QStringLiteral("plain text line\n"
                                          "\tone\ttab\t\tand two\n"
                                          "abcde\tafter five\n"
                                          "bell\u0007here and \u0001\u0002 two\n"
                                          "nul\u001A and zero\u200Bwidth\n"
                                          "cafe\u0301 and e\u0301\u0302 marks\n") +
                           QString::fromUtf8("pairs \xF0\x9D\x90\x80\xF0\x9D\x90\x81 and \xF0\x9F\x98\x80 end\n") +
                           QStringLiteral("x\tcafe\u0301\u0007\xF0\x9D\x90\x80") + QStringLiteral("\n") +
                           QStringLiteral("last");

// One configuration of the round trip: whether rows wrap, whether control characters are shown by
// name, whether tabs snap to tab columns (toColumns) or take a fixed width, and whether four lines
// are folded away. Name becomes the generated test's suffix.
struct TRoundTripCase
{
  const char* Name;
  bool WordWrap;
  bool ShowControlCharacters;
  bool TabColumns;
  bool Collapsed;
};

class VellocMappingRoundTripTest : public VellocMappingTest, public ::testing::WithParamInterface<TRoundTripCase>
{
};

// For each visible line and each caret stop, text to view to text must be exact, and the pixel of
// the stop must lead back to it, or to a later stop that shares its pixel.
TEST_P(VellocMappingRoundTripTest, PixelsOfEveryCaretStopLeadBackToIt)
{
  const TRoundTripCase& LCase = GetParam();
  auto LOptions = FEditor->Options();
  LOptions.Set(TVellocOption::eoShowControlCharacters, LCase.ShowControlCharacters);
  LOptions.Include(TVellocOption::eoShowZeroWidthSpaces);
  FEditor->SetOptions(LOptions);
  auto LTabOptions = FEditor->Tabs()->Options();
  LTabOptions.Set(TVellocTabOption::toColumns, LCase.TabColumns);
  FEditor->Tabs()->SetOptions(LTabOptions);
  // Width 4 with the case's tab mode; the mixed text has single, double and mid-word tabs, so the
  // two modes give different columns.
  FEditor->Tabs()->SetWidth(4);
  // Narrow enough that most lines wrap.
  FEditor->setGeometry(0, 0, FEditor->GetLeftMarginWidth() + 12 * FEditor->CharWidth(), 400);
  FEditor->WordWrap()->SetActive(LCase.WordWrap);
  QString LText = GMixedText;
  // Adds four lines after 'last', which the Collapsed cases fold, and a line after them so rows
  // below a fold are also checked.
  for (int i = 0; i < 4; ++i)
    LText += QStringLiteral("\nfolded line ") + QString::number(i);
  LText += QStringLiteral("\nafter the fold\t\u0007e\u0301");
  SetText(LText);
  if (LCase.Collapsed)
  {
    const int32_t LFrom = 9; // "last" (numbered from 1), then the four folded lines
    // Add takes the container, the first line, two zeros, a null pointer and the last line,
    // one-based 9 to 13. As CollapsedRangeHidesItsLinesFromTheRows shows, collapsing hides the
    // lines after the first, here one-based 10 to 13, which are zero-based 9 to 12 as skipped
    // below. The cache is rebuilt because the range was added after SetText.
    TVellocCodeFoldingRange* LRange = A::Ranges(*FEditor).Add(&A::Ranges(*FEditor), LFrom, 0, 0, nullptr, LFrom + 4);
    LRange->SetCollapsed(true);
    FEditor->CreateLineNumbersCache(true);
  }

  // Counts the stops tested, so the final check fails if the loops end up testing too few.
  int32_t LChecked = 0;
  for (int32_t LLine = 0; LLine < FEditor->Lines()->Count(); ++LLine)
  {
    if (LCase.Collapsed && LLine >= 9 && LLine <= 12)
      continue; // hidden
    const QString LLineText = FEditor->Lines()->Get(LLine);
    const std::vector<int32_t> LStops = CaretStops(LLineText);
    for (size_t s = 0; s < LStops.size(); ++s)
    {
      const TVellocTextPosition LPosition(LStops[s], LLine);
      const TVellocViewPosition LView = FEditor->TextToViewPosition(LPosition);
      EXPECT_EQ(FEditor->ViewToTextPosition(LView), LPosition) << "line " << LLine << " char " << LStops[s];
      const QPoint LPoint = FEditor->ViewPositionToPixels(LView);
      // A caret before characters that take no room stands where the caret
      // after them does; a click there gives the later one.
      TVellocTextPosition LExpected = LPosition;
      // Walks forward while each next character has zero width; the last stop reached is what a
      // click at this pixel returns. In the Hidden case, the stop before the bell in 'bell' + 0x07
      // + 'here' shares its pixel with the stop after it, so LExpected moves on by one.
      for (size_t t = s + 1; t < LStops.size(); ++t)
      {
        // LFrom is the zero-based index of the text between stops t-1 and t, which may be a whole
        // pair or a character with its marks.
        const int32_t LFrom = LStops[t - 1] - 1;
        // Only whether the width is zero matters here, so the starting-column argument is left at
        // 0.
        if (FEditor->GetTokenWidth(LLineText.constData() + LFrom, LStops[t] - 1 - LFrom, 0) != 0)
          break;
        LExpected.Char = LStops[t];
      }
      EXPECT_EQ(FEditor->PixelsToTextPosition(LPoint.x(), LPoint.y()), LExpected)
          << "line " << LLine << " char " << LStops[s] << " at " << LPoint.x() << "," << LPoint.y();
      ++LChecked;
    }
  }
  EXPECT_GT(LChecked, 150);
}

// The last lambda turns each case's Name into the suffix of the generated test name.
INSTANTIATE_TEST_SUITE_P(VellocMapping, VellocMappingRoundTripTest,
                         ::testing::Values(TRoundTripCase{"Plain", false, true, true, false},
                                           TRoundTripCase{"Hidden", false, false, true, false},
                                           TRoundTripCase{"TabsByWidth", false, true, false, false},
                                           TRoundTripCase{"Collapsed", false, true, true, true},
                                           TRoundTripCase{"WordWrap", true, true, true, false},
                                           TRoundTripCase{"WordWrapHidden", true, false, false, false},
                                           TRoundTripCase{"WordWrapCollapsed", true, true, true, true}),
                         [](const ::testing::TestParamInfo<TRoundTripCase>& AInfo)
                         { return std::string(AInfo.param.Name); });

} // namespace

namespace
{

TEST_F(VellocMappingTest, EmptyTextHasOneRowShowingItsLine)
{
  ASSERT_EQ(FEditor->Lines()->Count(), 1);
  // Built explicitly because no SetText ran; GetViewTextLineNumber takes a one-based row and
  // GetViewLineNumber a one-based line.
  FEditor->CreateLineNumbersCache(true);
  EXPECT_EQ(FEditor->LineNumbersCount(), 1);
  EXPECT_EQ(FEditor->GetViewTextLineNumber(1), 1);
  EXPECT_EQ(FEditor->GetViewLineNumber(1), 1);
}

TEST_F(VellocMappingTest, CollapsedRangeHidesItsLinesFromTheRows)
{
  QStringList LLines;
  for (int i = 1; i <= 30; ++i)
    LLines.append(QStringLiteral("line %1").arg(i));
  SetText(LLines.join(QLatin1Char('\n')));
  A::Ranges(*FEditor).Add(&A::Ranges(*FEditor), 10, 0, 0, nullptr, 20)->SetCollapsed(true);
  FEditor->CreateLineNumbersCache(true);

  EXPECT_EQ(FEditor->LineNumbersCount(), 20);
  EXPECT_EQ(FEditor->GetViewTextLineNumber(10), 10);
  EXPECT_EQ(FEditor->GetViewTextLineNumber(11), 21);
  EXPECT_EQ(FEditor->GetViewLineNumber(21), 11);
  EXPECT_EQ(FEditor->GetViewLineNumber(15), 15); // a hidden line maps to itself
  EXPECT_EQ(FEditor->TextToViewPosition(TVellocTextPosition(3, 20)), TVellocViewPosition(3, 11));
  EXPECT_EQ(FEditor->ViewToTextPosition(TVellocViewPosition(3, 11)), TVellocTextPosition(3, 20));
  const QPoint LPoint = FEditor->ViewPositionToPixels(TVellocViewPosition(1, 11));
  EXPECT_EQ(LPoint.y(), 10 * FEditor->LineHeight());
  EXPECT_EQ(FEditor->PixelsToTextPosition(LPoint.x(), LPoint.y() + 1), TVellocTextPosition(1, 20));
}

// One tab layout: mode and width, a line holding the tab(s), and expected columns; Char is
// one-based.
struct TTabCase
{
  bool Columns;
  int32_t TabWidth;
  QString Text;
  int32_t Char;       // the character after the tab
  int32_t TabColumns; // the columns the tab takes
};

TEST_F(VellocMappingTest, TabsTakeColumnsByTheTabMode)
{
  // With columns on, 'abcde' ends at column 5, so the tab fills columns 6 to 8, three columns; by
  // width it takes a full 4. In the last case 'ab' ends at column 2, so the first tab of width 3
  // fills column 3 alone and the second fills 4 to 6, 1 + 3.
  const TTabCase LCases[] = {
      {true, 4, QStringLiteral("abcde\tx"), 7, 3}, {false, 4, QStringLiteral("abcde\tx"), 7, 4},
      {true, 4, QStringLiteral("abcd\tx"), 6, 4},  {false, 2, QStringLiteral("a\tx"), 3, 2},
      {true, 8, QStringLiteral("\tx"), 2, 8},      {true, 3, QStringLiteral("ab\t\tx"), 5, 1 + 3},
  };
  for (const TTabCase& LCase : LCases)
  {
    auto LTabOptions = FEditor->Tabs()->Options();
    LTabOptions.Set(TVellocTabOption::toColumns, LCase.Columns);
    FEditor->Tabs()->SetOptions(LTabOptions);
    FEditor->Tabs()->SetWidth(LCase.TabWidth);
    SetText(LCase.Text);
    // The zero-based index of the first tab, which is also the number of one-column characters
    // before it.
    const int32_t LBefore = LCase.Text.indexOf(QLatin1Char('\t'));
    const TVellocViewPosition LView = FEditor->TextToViewPosition(TVellocTextPosition(LCase.Char, 0));
    // The view column after the tabs is one past the columns used: for 'abcde\tx' in column mode,
    // 5 + 3 + 1 = 9.
    EXPECT_EQ(LView.Column, LBefore + LCase.TabColumns + 1) << LCase.Text.toStdString();
    EXPECT_EQ(FEditor->ViewToTextPosition(LView), TVellocTextPosition(LCase.Char, 0));
    // The number of tab characters between LBefore and the character after them.
    const int32_t LTabs = LCase.Char - 1 - LBefore;
    // The starting column LBefore lets GetTokenWidth place the tabs on tab columns; the result is
    // in pixels, one CharWidth per column.
    EXPECT_EQ(FEditor->GetTokenWidth(LCase.Text.constData() + LBefore, LTabs, LBefore),
              LCase.TabColumns * FEditor->CharWidth())
        << LCase.Text.toStdString();
    const QPoint LAfter = FEditor->ViewPositionToPixels(LView);
    const QPoint LStart = FEditor->ViewPositionToPixels(TVellocViewPosition(1, 1));
    EXPECT_EQ(LAfter.x() - LStart.x(), (LBefore + LCase.TabColumns) * FEditor->CharWidth());
  }
}

TEST_F(VellocMappingTest, ControlCharactersTakeTheWidthOfTheirNameWhenShown)
{
  // The font cell width from the paint helper's font stock, the unit that named widths are built
  // from.
  const int32_t LCell = FEditor->PaintHelper()->FontStock()->CharWidth();
  struct TCase
  {
    QChar Char;
    TVellocOption Option;
    int32_t NameLength;
  };
  // NameLength is the number of cells in the name shown for each character; 0x1A follows
  // eoShowNullCharacters, not eoShowControlCharacters.
  const TCase LCases[] = {
      {QChar(0x07), TVellocOption::eoShowControlCharacters, 3},
      {QChar(0x1B), TVellocOption::eoShowControlCharacters, 3},
      {QChar(0x0E), TVellocOption::eoShowControlCharacters, 2},
      {QChar(0x1A), TVellocOption::eoShowNullCharacters, 3},
  };
  for (const TCase& LCase : LCases)
  {
    // Two copies, so the two-character call checks that widths add.
    const QString LText(2, LCase.Char);
    auto LOptions = FEditor->Options();
    LOptions.Exclude(LCase.Option);
    FEditor->SetOptions(LOptions);
    EXPECT_EQ(FEditor->GetTokenWidth(LText.constData(), 1, 0), 0);
    LOptions.Include(LCase.Option);
    FEditor->SetOptions(LOptions);
    // With its option on, each character takes NameLength cells plus 3 pixels; with the option
    // off, it takes none.
    EXPECT_EQ(FEditor->GetTokenWidth(LText.constData(), 1, 0), LCase.NameLength * LCell + 3);
    EXPECT_EQ(FEditor->GetTokenWidth(LText.constData(), 2, 0), 2 * (LCase.NameLength * LCell + 3));
  }
  // Line breaks and tabs are not shown by name.
  const QString LBreaks = QStringLiteral("\r\n");
  EXPECT_EQ(FEditor->GetTokenWidth(LBreaks.constData(), 1, 0), 0);
  EXPECT_EQ(FEditor->GetTokenWidth(LBreaks.constData() + 1, 1, 0), 0);
  // The zero-width space is measured as text through StockBitmap plus the same 3 pixels, not in
  // font cells.
  const QString LZero = QStringLiteral("\u200B");
  // Its width follows eoShowZeroWidthSpaces alone; the control-character options still set from
  // the loop leave it at 0.
  auto LOptions = FEditor->Options();
  LOptions.Exclude(TVellocOption::eoShowZeroWidthSpaces);
  FEditor->SetOptions(LOptions);
  EXPECT_EQ(FEditor->GetTokenWidth(LZero.constData(), 1, 0), 0);
  LOptions.Include(TVellocOption::eoShowZeroWidthSpaces);
  FEditor->SetOptions(LOptions);
  EXPECT_EQ(FEditor->GetTokenWidth(LZero.constData(), 1, 0),
            FEditor->PaintHelper()->StockBitmap().TextWidth(QStringLiteral("ZWSP")) + 3);
}

// A 0x1A byte of the file takes the width of the box it is drawn in, so the
// caret after it stays where the painter puts the next glyph.
TEST_F(VellocMappingTest, GenuineSubByteTakesTheWidthOfItsBox)
{
  const QString LSub(1, QChar(0xF81A));
  auto LOptions = FEditor->Options();
  LOptions.Exclude(TVellocOption::eoShowControlCharacters);
  FEditor->SetOptions(LOptions);
  // Unlike the 0x1A character above, this one follows eoShowControlCharacters, and its shown width
  // is measured text plus 3, as for the zero-width space.
  EXPECT_EQ(FEditor->GetTokenWidth(LSub.constData(), 1, 0), 0);
  LOptions.Include(TVellocOption::eoShowControlCharacters);
  FEditor->SetOptions(LOptions);
  EXPECT_EQ(FEditor->GetTokenWidth(LSub.constData(), 1, 0),
            FEditor->PaintHelper()->StockBitmap().TextWidth(QStringLiteral("SUB")) + 3);
}

} // namespace

namespace
{

// Unit is repeated, then cut to exactly 5000 UTF-16 units; the test asserts the cut does not end
// on a high surrogate.
struct TLongTokenCase
{
  const char* Name;
  QString Unit; // repeated to 5,000 characters
};

class VellocMappingWordWrapTest : public VellocMappingTest, public ::testing::WithParamInterface<TLongTokenCase>
{
};

TEST_P(VellocMappingWordWrapTest, OneLongTokenIsSplitIntoRowsOfWholeCharacters)
{
  QString LText;
  while (LText.size() < 5000)
    LText += GetParam().Unit;
  LText.truncate(5000);
  ASSERT_FALSE(IsHigh(LText.back()));
  // The limit is above the line's length, so word wrap finds no token boundary and must split
  // within the line.
  FEditor->Highlighter()->SetMaxLengthOfContinuousString(10000); // one token
  FEditor->setGeometry(0, 0, 400, 300);
  SetText(LText);
  // Wrap is turned on after SetText, so the cache is rebuilt to build the wrapped rows.
  FEditor->WordWrap()->SetActive(true);
  FEditor->CreateLineNumbersCache(true);

  // Length and Width are indexed by row from 1; index 0 holds 0.
  const auto& LRows = A::WordWrapLine(*FEditor);
  const int32_t LCount = FEditor->LineNumbersCount();
  ASSERT_GT(LCount, 1);
  const int32_t LWidth = FEditor->GetWordWrapWidth();
  int32_t LSum = 0;
  for (int32_t r = 1; r <= LCount; ++r)
  {
    EXPECT_EQ(FEditor->GetViewTextLineNumber(r), 1);
    const int32_t LLength = LRows.Length[size_t(r)];
    EXPECT_GE(LLength, 1) << "row " << r;
    // A row of one or two units may be wider than the wrap width, because one character or pair
    // must still go on a row; any longer row must fit.
    if (LLength > 2)
    {
      EXPECT_LE(LRows.Width[size_t(r)], LWidth) << "row " << r;
    }
    LSum += LLength;
    // LSum is the zero-based index of the first unit of the next row; a high unit just before it
    // would mean the row boundary split a pair.
    if (LSum < 5000)
    {
      EXPECT_FALSE(IsLow(LText[LSum]) && IsHigh(LText[LSum - 1])) << "row " << r << " splits a pair";
    }
  }
  EXPECT_EQ(LSum, 5000);
  // The caret at the end lands on the last row.
  EXPECT_EQ(FEditor->TextToViewPosition(TVellocTextPosition(5001, 0)).Row, LCount);
}

INSTANTIATE_TEST_SUITE_P(VellocMapping, VellocMappingWordWrapTest,
                         ::testing::Values(TLongTokenCase{"Letters", QStringLiteral("abcdefghij")},
                                           TLongTokenCase{"SurrogatePairs", QString::fromUtf8("\xF0\x9D\x90\x80")},
                                           TLongTokenCase{"Mixed",
                                                          QString::fromUtf8("\xF0\x9D\x90\x80\xF0\x9F\x98\x80")}),
                         [](const ::testing::TestParamInfo<TLongTokenCase>& AInfo)
                         { return std::string(AInfo.param.Name); });

TEST_F(VellocMappingTest, WordWrapNarrowerThanACharacterStillPutsOneOnEachRow)
{
  // A right margin of 0 makes the wrap width 0 * CharWidth, so every character overflows. Each row
  // still takes one whole character: 'a', 'b', the pair of two units, and 'e' with its mark, also
  // two units.
  WrapAtRightMargin(0);
  SetText(QString::fromUtf8("ab\xF0\x9D\x90\x80"
                            "e\xCC\x81"));
  ASSERT_EQ(FEditor->GetWordWrapWidth(), 0);
  const auto& LRows = A::WordWrapLine(*FEditor);
  ASSERT_EQ(FEditor->LineNumbersCount(), 4);
  const int32_t LExpected[] = {1, 1, 2, 2};
  for (int32_t r = 1; r <= 4; ++r)
    EXPECT_EQ(LRows.Length[size_t(r)], LExpected[r - 1]) << "row " << r;
}

TEST_F(VellocMappingTest, WordWrapBreaksBetweenWords)
{
  WrapAtRightMargin(10);
  SetText(QStringLiteral("alpha beta gamma\nx"));
  // Each word with its space fits ten columns; the next does not.
  ASSERT_EQ(FEditor->LineNumbersCount(), 3);
  EXPECT_EQ(FEditor->GetViewTextLineNumber(1), 1);
  EXPECT_EQ(FEditor->GetViewTextLineNumber(2), 1);
  EXPECT_EQ(FEditor->GetViewTextLineNumber(3), 2);
  const auto& LRows = A::WordWrapLine(*FEditor);
  // Rows 1 and 2 together hold all 16 characters of the first line: 10 + 6.
  EXPECT_EQ(LRows.Length[1], 11 - 1);
  EXPECT_EQ(LRows.Length[2], 6);
  EXPECT_EQ(FEditor->GetViewLineNumber(2), 3);
  // Row 2 starts at the space, character 11, so character 12, the 'g', is in its column 2.
  EXPECT_EQ(FEditor->TextToViewPosition(TVellocTextPosition(12, 0)), TVellocViewPosition(2, 2));
  EXPECT_EQ(FEditor->ViewToTextPosition(TVellocViewPosition(2, 2)), TVellocTextPosition(12, 0));
}

TEST_F(VellocMappingTest, HiddenControlHasNoWrappedRowsUntilShown)
{
  FEditor->hide();
  FEditor->WordWrap()->SetActive(true);
  // While hidden, SetText leaves no rows; after show() the rows are read without another call to
  // CreateLineNumbersCache.
  SetText(QStringLiteral("one\ntwo"));
  EXPECT_EQ(FEditor->LineNumbersCount(), 0);
  FEditor->show();
  EXPECT_EQ(FEditor->GetViewTextLineNumber(2), 2);
  EXPECT_EQ(FEditor->LineNumbersCount(), 2);
}

} // namespace

namespace
{

TEST_F(VellocMappingTest, PointsOutsideTheTextFallOnTheNearestRowAndColumn)
{
  SetText(QStringLiteral("first\nsecond\nthird"));
  // Pixel x counts from the control's left edge, so the text starts after the left margin. Row 2
  // starts at one line height, so LineHeight + 1 is inside it.
  const int32_t LLeft = FEditor->GetLeftMarginWidth();
  ASSERT_GT(LLeft, 0);
  // Left of the text area: the first character.
  EXPECT_EQ(FEditor->PixelsToTextPosition(LLeft / 2, FEditor->LineHeight() + 1), TVellocTextPosition(1, 1));
  // Below the last row: the last row.
  EXPECT_EQ(FEditor->PixelsToTextPosition(LLeft + 1, 100 * FEditor->LineHeight()), TVellocTextPosition(1, 2));
  // Past the end of a line: one column per character width.
  const QPoint LEnd = FEditor->ViewPositionToPixels(TVellocViewPosition(6, 1));
  // Column 6 is the end of 'first'. Three more character widths give column 9, returned as
  // character 9 even though the line is shorter. ViewPositionToPixels maps it back to the same x.
  EXPECT_EQ(FEditor->PixelsToTextPosition(LEnd.x() + 3 * FEditor->CharWidth(), LEnd.y()), TVellocTextPosition(9, 0));
  EXPECT_EQ(FEditor->ViewPositionToPixels(TVellocViewPosition(9, 1)).x(), LEnd.x() + 3 * FEditor->CharWidth());
}

TEST_F(VellocMappingTest, RowsCountFromTheTopLineBelowTheRuler)
{
  QStringList LLines;
  for (int i = 0; i < 100; ++i)
    LLines.append(QString::number(i));
  SetText(LLines.join(QLatin1Char('\n')));
  const int32_t LHeight = FEditor->LineHeight();
  // TopLine is written directly, so GetRowFromY counts from row 5: y 0 to LHeight - 1 is row 5, 3
  // * LHeight is row 8, and far below is the last row, 100.
  A::LineNumbers(*FEditor).TopLine = 5;
  EXPECT_EQ(FEditor->GetRowFromY(0), 5);
  EXPECT_EQ(FEditor->GetRowFromY(LHeight - 1), 5);
  EXPECT_EQ(FEditor->GetRowFromY(3 * LHeight), 8);
  EXPECT_EQ(FEditor->GetRowFromY(1000 * LHeight), 100);
  EXPECT_EQ(FEditor->ViewPositionToPixels(TVellocViewPosition(1, 8)).y(), 3 * LHeight);
  // With the ruler shown, both directions shift by its height.
  FEditor->Ruler()->SetVisible(true);
  const int32_t LRuler = FEditor->Ruler()->Height();
  EXPECT_EQ(FEditor->GetRowFromY(LRuler + 3 * LHeight), 8);
  EXPECT_EQ(FEditor->ViewPositionToPixels(TVellocViewPosition(1, 8)).y(), LRuler + 3 * LHeight);
}

TEST_F(VellocMappingTest, SimpleModeColumnsMoveByWholeCharactersWhenScrolled)
{
  SetText(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
  A::SimpleMode(*FEditor) = true;
  // The stored margin field is filled with the computed width, so the checks below can use
  // GetLeftMarginWidth as the text's left edge.
  A::LeftMarginWidth(*FEditor) = FEditor->GetLeftMarginWidth();
  const int32_t LCharWidth = FEditor->CharWidth();
  const int32_t LLeft = FEditor->GetLeftMarginWidth();
  // The scroll is taken in whole characters. With CharWidth 8, for example, 13 % 8 - 13 = -8, so
  // column 3 moves from left + 16 to left + 8, exactly one cell.
  A::ScrollHelper(*FEditor).HorizontalPosition = 13;
  EXPECT_EQ(FEditor->ViewPositionToPixels(TVellocViewPosition(3, 1)).x(),
            2 * LCharWidth + LLeft + 13 % LCharWidth - 13);
  A::ScrollHelper(*FEditor).HorizontalPosition = 0;
  EXPECT_EQ(FEditor->ViewPositionToPixels(TVellocViewPosition(3, 1)).x(), 2 * LCharWidth + LLeft);
  // The reverse mapping: one pixel into the third cell of row 1 gives column 3.
  EXPECT_EQ(FEditor->PixelAndRowToViewPosition(LLeft + 2 * LCharWidth + 1, 1).Column, 3);
}

TEST_F(VellocMappingTest, LeftMarginWidthAddsTheColumnsShownLeftOfTheText)
{
  const int32_t LMargin = FEditor->LeftMargin()->Width();
  EXPECT_EQ(FEditor->GetLeftMarginWidth(), LMargin);
  // The code folding column adds its width once it is visible.
  FEditor->CodeFolding()->SetVisible(true);
  const int32_t LFolding = FEditor->CodeFolding()->Width();
  EXPECT_EQ(FEditor->GetLeftMarginWidth(), LMargin + LFolding);
  FEditor->Minimap()->SetVisible(true);
  EXPECT_EQ(FEditor->GetLeftMarginWidth(), LMargin + LFolding); // aligned right
  FEditor->Minimap()->SetAlign(TVellocMinimapAlign::maLeft);
  EXPECT_EQ(FEditor->GetLeftMarginWidth(), LMargin + LFolding + FEditor->Minimap()->Width());
  FEditor->Search()->Map()->SetVisible(true);
  FEditor->Search()->Map()->SetAlign(TVellocSearchMapAlign::saLeft);
  EXPECT_EQ(FEditor->GetLeftMarginWidth(),
            LMargin + LFolding + FEditor->Minimap()->Width() + FEditor->Search()->Map()->Width());
  // In simple mode the code folding width drops out while the left margin and the maps aligned
  // left stay.
  A::SimpleMode(*FEditor) = true;
  EXPECT_EQ(FEditor->GetLeftMarginWidth(), LMargin + FEditor->Minimap()->Width() + FEditor->Search()->Map()->Width());
  // With the left margin hidden, only the maps aligned left remain.
  FEditor->LeftMargin()->SetVisible(false);
  EXPECT_EQ(FEditor->GetLeftMarginWidth(), FEditor->Minimap()->Width() + FEditor->Search()->Map()->Width());
}

TEST_F(VellocMappingTest, CompareModeCountsPlaceholderLinesUpToEachLine)
{
  SetText(QStringLiteral("a\n\nb\n\n\nc"));
  FEditor->Lines()->IncludeFlag(1, TVellocStringFlag::sfEmptyLine);
  FEditor->Lines()->IncludeFlag(3, TVellocStringFlag::sfEmptyLine);
  FEditor->Lines()->IncludeFlag(4, TVellocStringFlag::sfEmptyLine);
  FEditor->CreateLineNumbersCache(true);
  // Without lnoCompareMode the cache holds no offsets, even though lines are flagged.
  EXPECT_EQ(FEditor->GetCompareLineNumberOffsetCache(3), 0); // not in compare mode
  auto LOptions = FEditor->LeftMargin()->LineNumbers()->Options();
  LOptions.Include(TVellocLeftMarginLineNumberOption::lnoCompareMode);
  FEditor->LeftMargin()->LineNumbers()->SetOptions(LOptions);
  FEditor->CreateLineNumbersCache(true);
  const int32_t LExpected[] = {0, 0, 1, 1, 2, 3, 3};
  for (int32_t k = 0; k <= 6; ++k)
    EXPECT_EQ(FEditor->GetCompareLineNumberOffsetCache(k), LExpected[k]) << "line " << k;
  EXPECT_EQ(FEditor->GetCompareLineNumberOffsetCache(7), 0);
}

} // namespace

namespace
{

TEST_F(VellocMappingTest, ViewColumnsInsideACharacterGiveThePositionAfterIt)
{
  FEditor->Tabs()->SetWidth(4);
  auto LTabOptions = FEditor->Tabs()->Options();
  LTabOptions.Exclude(TVellocTabOption::toColumns);
  // Tabs by width, so the tab always takes 4 columns wherever it starts.
  FEditor->Tabs()->SetOptions(LTabOptions);
  // Columns: a 1, pair 2-3, b 4, e 5, mark 6, tab 7-10, z 11.
  SetText(QString::fromUtf8("a\xF0\x9D\x90\x80"
                            "be\xCC\x81\tz"));
  struct TCase
  {
    int32_t Column;
    int32_t Char;
  };
  // A column inside a character gives the position after it: column 3, the pair's second column,
  // gives 4. Column 6, the mark's column, gives 7, since no caret stands between 'e' and its mark.
  // Tab columns 8 to 10 give 8. Past the end, each column adds a character: 12 gives 9 and 15
  // gives 12.
  const TCase LCases[] = {{1, 1}, {2, 2}, {3, 4},  {4, 4},  {5, 5},  {6, 7},
                          {7, 7}, {8, 8}, {10, 8}, {11, 8}, {12, 9}, {15, 12}};
  for (const TCase& LCase : LCases)
    EXPECT_EQ(FEditor->ViewToTextPosition(TVellocViewPosition(LCase.Column, 1)).Char, LCase.Char)
        << "column " << LCase.Column;
}

TEST_F(VellocMappingTest, WordWrapInsideAWordKeepsTheRowsBelowTheWidth)
{
  WrapAtRightMargin(4);
  SetText(QStringLiteral("abcdefghij"));
  // Split inside the word, the characters taken stay below the wrap width;
  // the rest is wrapped again as a word of its own, which fits a whole row.
  ASSERT_EQ(FEditor->LineNumbersCount(), 3);
  const auto& LRows = A::WordWrapLine(*FEditor);
  // Rows take 3, 3 and 4 characters, 10 in all; with no tabs or wide characters, ViewLength equals
  // Length.
  EXPECT_EQ(LRows.Length, (std::vector<int32_t>{0, 3, 3, 4}));
  EXPECT_EQ(LRows.ViewLength, (std::vector<int32_t>{0, 3, 3, 4}));
  EXPECT_EQ(LRows.Width[3], 4 * FEditor->CharWidth());
  // Row 2 starts at character 4, so its column 2 is character 5. Row 3 starts at character 7 and
  // ends at 11. With wrap on, column 9 gives that end, 11, not a position past it.
  EXPECT_EQ(FEditor->ViewToTextPosition(TVellocViewPosition(2, 2)), TVellocTextPosition(5, 0));
  EXPECT_EQ(FEditor->ViewToTextPosition(TVellocViewPosition(9, 3)), TVellocTextPosition(11, 0));
  // Character 4 ends row 1 and starts row 2; it is placed at the start of row 2.
  EXPECT_EQ(FEditor->TextToViewPosition(TVellocTextPosition(4, 0)), TVellocViewPosition(1, 2));
  EXPECT_EQ(FEditor->TextToViewPosition(TVellocTextPosition(5, 0)), TVellocViewPosition(2, 2));
  EXPECT_EQ(FEditor->TextToViewPosition(TVellocTextPosition(11, 0)), TVellocViewPosition(5, 3));
  // Right of a row's end the click stays at that end.
  const QPoint LRowEnd = FEditor->ViewPositionToPixels(TVellocViewPosition(5, 3));
  EXPECT_EQ(FEditor->PixelsToTextPosition(LRowEnd.x() + 5 * FEditor->CharWidth(), LRowEnd.y()),
            TVellocTextPosition(11, 0));
  EXPECT_EQ(FEditor->GetViewLineNumber(1), 1);
}

TEST_F(VellocMappingTest, LayoutWidthsFollowTheMarginsAndMaps)
{
  SetText(QStringLiteral("short\n") + QString(300, QLatin1Char('x')));
  const int32_t LCharWidth = FEditor->CharWidth();
  const int32_t LClient = FEditor->ClientWidth();
  // Page width is the client width less the left margin and 2 pixels. With the folding column and
  // both maps shown, it is clamped at 0.
  EXPECT_EQ(FEditor->CalculatePageWidth(), LClient - FEditor->LeftMargin()->Width() - 2);
  FEditor->Minimap()->SetVisible(true);
  FEditor->Search()->Map()->SetVisible(true);
  FEditor->CodeFolding()->SetVisible(true);
  const int32_t LMaps = FEditor->Minimap()->Width() + FEditor->Search()->Map()->Width();
  EXPECT_EQ(FEditor->CalculatePageWidth(),
            std::max(LClient - FEditor->LeftMargin()->Width() - FEditor->CodeFolding()->Width() - LMaps - 2, 0));

  QRect LRect = FEditor->ClientRect();
  // Maps aligned right, as they are until SetAlign, trim the rect's right side; aligned left, they
  // move its left edge instead.
  FEditor->AdjustForMinimapAndSearchMap(LRect);
  EXPECT_EQ(LRect.left(), 0);
  EXPECT_EQ(LRect.left() + LRect.width(), LClient - LMaps);
  FEditor->Minimap()->SetAlign(TVellocMinimapAlign::maLeft);
  FEditor->Search()->Map()->SetAlign(TVellocSearchMapAlign::saLeft);
  LRect = FEditor->ClientRect();
  FEditor->AdjustForMinimapAndSearchMap(LRect);
  EXPECT_EQ(LRect.left(), LMaps);
  EXPECT_EQ(LRect.left() + LRect.width(), LClient);

  auto& LScroll = A::ScrollHelper(*FEditor);
  // PageWidth is written directly. The scroll maximum is the larger of the page and the widest
  // line, 300 x's. soPastEndOfLine adds one more page.
  LScroll.PageWidth = 100;
  EXPECT_EQ(FEditor->GetHorizontalScrollMax(), std::max(100, 300 * LCharWidth));
  auto LOptions = FEditor->Scroll()->Options();
  LOptions.Include(TVellocScrollOption::soPastEndOfLine);
  FEditor->Scroll()->SetOptions(LOptions);
  EXPECT_EQ(FEditor->GetHorizontalScrollMax(), std::max(100, 300 * LCharWidth) + 100);

  // Before the mode changes, the wrap width follows the page width, 100 here. With wwwRightMargin
  // it becomes the margin position times CharWidth.
  EXPECT_EQ(FEditor->GetWordWrapWidth(), 100);
  FEditor->WordWrap()->SetWidth(TVellocWordWrapWidth::wwwRightMargin);
  EXPECT_EQ(FEditor->GetWordWrapWidth(), FEditor->RightMargin()->Position() * LCharWidth);
}

TEST_F(VellocMappingTest, VisibleCharsReachTheRightEdgeOfTheText)
{
  SetText(QString(500, QLatin1Char('x')));
  A::LeftMarginWidth(*FEditor) = FEditor->GetLeftMarginWidth();
  // The number of columns row 1 shows; the pixel of that column must lie within about half a
  // character of the text area's right edge.
  const int32_t LColumns = FEditor->GetVisibleChars(1);
  QRect LRect = FEditor->ClientRect();
  FEditor->AdjustForMinimapAndSearchMap(LRect);
  const int32_t LEdge = LRect.left() + LRect.width();
  const int32_t LX = FEditor->ViewPositionToPixels(TVellocViewPosition(LColumns, 1)).x();
  EXPECT_LE(std::abs(LX - LEdge), FEditor->CharWidth() / 2 + 1);
  // With wrap at the right margin, the visible columns become the margin position, 33.
  WrapAtRightMargin(33);
  EXPECT_EQ(FEditor->GetVisibleChars(1), 33);
}

TEST_F(VellocMappingTest, WheelClickScrollingStepsByTheDistanceFromItsStart)
{
  auto& LMouse = A::Mouse(*FEditor);
  const QPoint S(300, 200);
  // ScrollingPoint is where wheel-click scrolling started; indexes depend on which side of it a
  // point lies.
  LMouse.ScrollingPoint = S;
  const int32_t w = FEditor->Scroll()->Indicator()->Width();
  const int32_t h = FEditor->Scroll()->Indicator()->Height();
  struct TCase
  {
    QPoint Offset;
    int32_t Index;
  };
  // The cases run clockwise from up-right (1) through right, down-right, down, down-left and left
  // to up-left (7). Index 0 is given both straight up and within the neutral zone, which reaches w
  // and h pixels left of and above S but stays under 5 pixels to the right and below.
  const TCase LCases[] = {
      {{-w - 1, -h - 1}, 7}, {{0, -h - 1}, 0}, {{5, -h - 1}, 1}, {{-w - 1, 0}, 6}, {{0, 0}, 0},
      {{5, 4}, 2},           {{-w - 1, 5}, 5}, {{4, 5}, 4},      {{5, 5}, 3},      {{-w, -h}, 0},
  };
  for (const TCase& LCase : LCases)
    EXPECT_EQ(A::ScrollIndexAt(*FEditor, S + LCase.Offset), LCase.Index) << LCase.Offset.x() << "," << LCase.Offset.y();

  // IsScrolling is set by hand, so ComputeScrollDelta works as in wheel-click scrolling and starts
  // or stops the mouse scroll timer.
  LMouse.IsScrolling = true;
  const int32_t LCharWidth = FEditor->CharWidth();
  const int32_t LLineHeight = FEditor->LineHeight();
  FEditor->ComputeScrollDelta(S + QPoint(3 * LCharWidth + 5, 2 * LLineHeight + 5));
  // Each axis steps by whole cells from the start plus one in the direction of motion: 3 widths
  // and 5 pixels right gives 3 + 1. Up-left it is the truncated negative quotient minus 1.
  EXPECT_EQ(A::ScrollHelper(*FEditor).Delta, QPoint(3 + 1, 2 + 1));
  EXPECT_TRUE(LMouse.ScrollTimer->Enabled());
  const QPoint LUpLeft = S - QPoint(3 * LCharWidth + w, 2 * LLineHeight + h);
  FEditor->ComputeScrollDelta(LUpLeft);
  EXPECT_EQ(A::ScrollHelper(*FEditor).Delta,
            QPoint((LUpLeft.x() - S.x()) / LCharWidth - 1, (LUpLeft.y() - S.y()) / LLineHeight - 1));
  // Level with the start: only sideways.
  FEditor->ComputeScrollDelta(S + QPoint(2 * LCharWidth + 5, 0));
  EXPECT_EQ(A::ScrollHelper(*FEditor).Delta, QPoint(2 + 1, 0));
  FEditor->ComputeScrollDelta(QPoint(-10, -10)); // outside the control
  EXPECT_EQ(A::ScrollHelper(*FEditor).Delta, QPoint(0, 0));
  EXPECT_FALSE(LMouse.ScrollTimer->Enabled());
}

TEST_F(VellocMappingTest, DraggingOutsideTheTextScrollsTowardsThePoint)
{
  A::LeftMarginWidth(*FEditor) = FEditor->GetLeftMarginWidth();
  auto& LScroll = A::ScrollHelper(*FEditor);
  LScroll.PageWidth = FEditor->CalculatePageWidth();
  // Ten visible rows put the text's bottom edge at 10 line heights; points are measured against
  // this edge and the left margin.
  A::LineNumbers(*FEditor).VisibleCount = 10;
  const int32_t LCharWidth = FEditor->CharWidth();
  const int32_t LLineHeight = FEditor->LineHeight();
  const int32_t LLeft = FEditor->GetLeftMarginWidth();
  const int32_t LBottom = 10 * LLineHeight;

  FEditor->ComputeScrollDelta(QPoint(LLeft - 1, LBottom + 1)); // not dragging
  EXPECT_FALSE(LScroll.Timer->Enabled());

  // While dragging, a point inside the text gives no delta. Outside, each axis steps by the cells
  // past the edge plus one. Two widths and 1 pixel left of the margin truncates to -2, then -2 - 1
  // = -3; three rows below the bottom gives 3 + 1 = 4.
  A::StateFlags(*FEditor).Include(TVellocStateFlag::sfDragging);
  FEditor->ComputeScrollDelta(QPoint(LLeft + 10, LLineHeight));
  EXPECT_EQ(LScroll.Delta, QPoint(0, 0));
  EXPECT_FALSE(LScroll.Timer->Enabled());
  const int32_t LX = LLeft - 2 * LCharWidth - 1;
  const int32_t LY = LBottom + 3 * LLineHeight;
  FEditor->ComputeScrollDelta(QPoint(LX, LY));
  EXPECT_EQ(LScroll.Delta, QPoint((LX - LLeft) / LCharWidth - 1, (LY - LBottom) / LLineHeight + 1));
  EXPECT_TRUE(LScroll.Timer->Enabled());
  // Above the top, at -2 line heights, y steps by -2 - 1.
  FEditor->ComputeScrollDelta(QPoint(LLeft + 10, -2 * LLineHeight));
  EXPECT_EQ(LScroll.Delta, QPoint(0, -2 - 1));
  // Once the flag is cleared, the next call stops the timer even outside the text.
  A::StateFlags(*FEditor).Exclude(TVellocStateFlag::sfDragging);
  FEditor->ComputeScrollDelta(QPoint(LLeft + 10, -2 * LLineHeight));
  EXPECT_FALSE(LScroll.Timer->Enabled());
}

TEST_F(VellocMappingTest, DraggingTheMinimapMovesTheTopLine)
{
  QStringList LLines;
  for (int i = 0; i < 1000; ++i)
    LLines.append(QString::number(i));
  SetText(LLines.join(QLatin1Char('\n')));
  FEditor->Minimap()->SetVisible(true);
  // Char height 2 times 200 visible lines makes the minimap 400 pixels tall, which is why 400 is
  // its bottom.
  FEditor->Minimap()->SetCharHeight(2);
  FEditor->Minimap()->SetVisibleLineCount(200);
  A::LineNumbers(*FEditor).VisibleCount = 20;
  FEditor->ScrollByMinimapPosition(0);
  EXPECT_EQ(FEditor->TopLine(), 1);
  FEditor->ScrollByMinimapPosition(400); // the bottom of the minimap
  // At the bottom, TopLine is the last line that still fills a page of 20: 1000 - 20 + 1 = 981.
  EXPECT_EQ(FEditor->TopLine(), 1000 - 20 + 1);
  EXPECT_GE(FEditor->Minimap()->TopLine(), 1);
  FEditor->ScrollByMinimapPosition(200);
  EXPECT_GT(FEditor->TopLine(), 1);
  EXPECT_LT(FEditor->TopLine(), 1000 - 20 + 1);
  // A minimap font of no height must not divide by zero.
  FEditor->Minimap()->SetCharHeight(0);
  FEditor->ScrollByMinimapPosition(100);
}

} // namespace

namespace
{

TEST_F(VellocMappingTest, HighlightedLinesRoundTripAndLeaveThePainterStyleAlone)
{
  FEditor->Highlighter()->LoadFromFile(FixturePath("editor-control/highlighters/c-like.json"));
  FEditor->Highlighter()->Colors()->LoadFromFile(FixturePath("editor-control/velloc/paint-theme.json"));
  FEditor->WordWrap()->SetActive(true);
  FEditor->setGeometry(0, 0, FEditor->GetLeftMarginWidth() + 20 * FEditor->CharWidth(), 300);
  FEditor->SetText(QString::fromUtf8(ReadFixture("editor-control/velloc/paint-sample.c")) +
                   QStringLiteral("\n\t/* e\u0301 \u0007 */ return \"\U0001D400\\t\";"));
  // Ranges are rescanned and rows rebuilt after SetText so tokens and rows match the new text; the
  // ASSERT requires wrapping to give more rows than lines.
  FEditor->Highlighter()->RescanRanges(*FEditor->Lines());
  FEditor->CreateLineNumbersCache(true);
  ASSERT_GT(FEditor->LineNumbersCount(), FEditor->Lines()->Count());

  // An italic style is set before mapping; the final checks require the measuring calls to leave
  // the painter's font italic and not bold.
  FEditor->PaintHelper()->SetStyle(TFontStyles{TFontStyle::fsItalic});
  int32_t LChecked = 0;
  for (int32_t LLine = 0; LLine < FEditor->Lines()->Count(); ++LLine)
    for (const int32_t LChar : CaretStops(FEditor->Lines()->Get(LLine)))
    {
      const TVellocTextPosition LPosition(LChar, LLine);
      const TVellocViewPosition LView = FEditor->TextToViewPosition(LPosition);
      ASSERT_EQ(FEditor->ViewToTextPosition(LView), LPosition) << "line " << LLine << " char " << LChar;
      const QPoint LPoint = FEditor->ViewPositionToPixels(LView);
      // Here the hit must equal the stop itself, with no adjustment for characters of zero width.
      EXPECT_EQ(FEditor->PixelsToTextPosition(LPoint.x(), LPoint.y()), LPosition)
          << "line " << LLine << " char " << LChar;
      ++LChecked;
    }
  EXPECT_GT(LChecked, 100);
  ASSERT_NE(FEditor->PaintHelper()->CurrentFont(), nullptr);
  EXPECT_TRUE(FEditor->PaintHelper()->CurrentFont()->italic());
  EXPECT_LT(FEditor->PaintHelper()->CurrentFont()->weight(), QFont::Bold);
}

} // namespace

namespace
{

TEST_F(VellocMappingTest, RightToLeftTextMapsInsideItsLine)
{
  // Latin text around a right-to-left run. Each caret pixel must stay between the line's start and
  // end pixels and hit somewhere on the same line; which character it hits is not fixed.
  const QString LLine = QStringLiteral("ab \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD cd");
  SetText(LLine);
  const QPoint LStart = FEditor->ViewPositionToPixels(TVellocViewPosition(1, 1));
  const QPoint LEnd = FEditor->ViewPositionToPixels(TVellocViewPosition(LLine.size() + 1, 1));
  for (int32_t LChar = 1; LChar <= LLine.size() + 1; ++LChar)
  {
    const TVellocTextPosition LPosition(LChar, 0);
    const TVellocViewPosition LView = FEditor->TextToViewPosition(LPosition);
    EXPECT_EQ(FEditor->ViewToTextPosition(LView), LPosition);
    const QPoint LPoint = FEditor->ViewPositionToPixels(LView);
    EXPECT_GE(LPoint.x(), LStart.x()) << "char " << LChar;
    EXPECT_LE(LPoint.x(), LEnd.x()) << "char " << LChar;
    const TVellocTextPosition LHit = FEditor->PixelsToTextPosition(LPoint.x(), LPoint.y());
    EXPECT_EQ(LHit.Line, 0);
    EXPECT_GE(LHit.Char, 1);
    EXPECT_LE(LHit.Char, LLine.size() + 1);
  }
  // The Latin text on either side keeps its places.
  EXPECT_EQ(FEditor->PixelsToTextPosition(LStart.x() + 1, LStart.y()), TVellocTextPosition(1, 0));
  EXPECT_EQ(FEditor->PixelsToTextPosition(LEnd.x(), LEnd.y()), TVellocTextPosition(LLine.size() + 1, 0));
}

} // namespace

namespace
{

TEST_F(VellocMappingTest, TextAfterANulCharacterKeepsItsWidth)
{
  QString LLine = QStringLiteral("ab");
  LLine += QChar(0);
  LLine += QStringLiteral("cd\tef");
  SetText(LLine);
  const QPoint LStart = FEditor->ViewPositionToPixels(TVellocViewPosition(1, 1));
  const int32_t LCharWidth = FEditor->CharWidth();
  // "cd" after the NUL, which takes no room.
  EXPECT_EQ(FEditor->ViewPositionToPixels(TVellocViewPosition(6, 1)).x() - LStart.x(), 4 * LCharWidth);
  // Character 3, before the NUL, is left out: it shares its pixel with character 4, and a click
  // there gives the later stop. Characters 7 to 9 check positions around the tab and at the end,
  // after the NUL.
  for (int32_t LChar : {1, 2, 4, 5, 6, 7, 8, 9})
  {
    const TVellocViewPosition LView = FEditor->TextToViewPosition(TVellocTextPosition(LChar, 0));
    const QPoint LPoint = FEditor->ViewPositionToPixels(LView);
    EXPECT_EQ(FEditor->PixelsToTextPosition(LPoint.x(), LPoint.y()), TVellocTextPosition(LChar, 0)) << "char " << LChar;
  }
}

} // namespace
