// A key in a long line lays the line out again only from a kept state before
// the change and to where the state meets the old layout behind it: the
// stops stay those of a layout of the whole line from its start.

#include "TestSupport.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Fonts.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"
#include "VellocFoldingTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTest>
#include <QWidget>
#include <array>
#include <gtest/gtest.h>
#include <memory>

namespace VellocLongLineLayoutTest
{

struct TLongLineCase
{
  const char* Name;
  const char* Font;
  bool WordWrap;
  bool TabColumns;
};

class VellocLongLineLayout : public ::testing::TestWithParam<TLongLineCase>
{
protected:
  void SetUp() override
  {
    FWindow = std::make_unique<QWidget>();
    FWindow->resize(760, 460);
    FEditor = new TVelloc(FWindow.get());
    FEditor->setGeometry(0, 0, 700, 400);
    FEditor->Highlighter()->LoadFromFile(FixturePath("editor-control/highlighters/c-like.json"));
    FEditor->Fonts()->Text()->SetName(QString::fromLatin1(GetParam().Font));
    FEditor->Lines()->SetColumns(GetParam().TabColumns);
    FWindow->show();
    if (GetParam().WordWrap)
    {
      FEditor->WordWrap()->SetWidth(TVellocWordWrapWidth::wwwPage);
      FEditor->WordWrap()->SetActive(true);
    }
    FEditor->SizeOrFontChanged(true);
    FEditor->setFocus();
  }

  // The line's stops as the view keeps them, against a layout from scratch.
  void ExpectWholeLayout(int32_t ALine, int AEdit)
  {
    const QString LText = FEditor->Lines()->GetTextLines(ALine);
    std::vector<TVellocLayoutStop> LKept;
    FEditor->MeasureLine(ALine, LText, LKept);
    TVellocLineLayout LFresh;
    FEditor->LayOutText(*FEditor->PaintHelper(), nullptr, ALine > 0 ? FEditor->Lines()->GetRanges(ALine - 1) : nullptr,
                        LText, TCustomVelloc::TVellocMeasureLimit(), 0, LFresh);
    for (size_t i = 0; i < std::min(LKept.size(), LFresh.Stops.size()); ++i)
    {
      const TVellocLayoutStop& A = LKept[i];
      const TVellocLayoutStop& B = LFresh.Stops[i];
      ASSERT_TRUE(A.Char == B.Char && A.Column == B.Column && A.X == B.X && A.Break == B.Break &&
                  A.RightToLeft == B.RightToLeft)
          << "edit " << AEdit << " stop " << i << ": " << A.Char << "/" << A.Column << "/" << A.X << " against "
          << B.Char << "/" << B.Column << "/" << B.X << " flags " << A.Break << A.RightToLeft << "/" << B.Break
          << B.RightToLeft;
    }
    ASSERT_EQ(LKept.size(), LFresh.Stops.size()) << "edit " << AEdit;
  }

  // Each row of the line starts where a fresh cut of the line starts one,
  // and the row map has as many rows for it.
  void ExpectWholeRows(int32_t ALine, int AEdit)
  {
    const QString LLineText = FEditor->Lines()->GetTextLines(ALine);
    TVellocLineLayout LCut;
    FEditor->LayOutText(*FEditor->PaintHelper(), nullptr, ALine > 0 ? FEditor->Lines()->GetRanges(ALine - 1) : nullptr,
                        LLineText, TCustomVelloc::TVellocMeasureLimit(), FEditor->GetWordWrapWidth(), LCut);
    const int32_t LFirstRow = FEditor->GetViewLineNumber(ALine + 1);
    int32_t LRows = 0;
    while (FEditor->GetViewTextLineNumber(LFirstRow + LRows) == ALine + 1)
      ++LRows;
    ASSERT_EQ(LRows, int32_t(LCut.RowEnds.size())) << "edit " << AEdit;
    for (size_t r = 1; r < LCut.RowEnds.size(); ++r)
      ASSERT_EQ(FEditor->ViewToTextPosition({1, LFirstRow + int32_t(r)}).Char - 1,
                LCut.Stops[size_t(LCut.RowEnds[r - 1])].Char)
          << "edit " << AEdit << " row " << r;
  }

  std::unique_ptr<QWidget> FWindow;
  TVelloc* FEditor = nullptr;
};

// Each character as a key with its text, as a keyboard of its script sends it.
void TypeText(QWidget* AWidget, const QString& AText)
{
  for (const QChar C : AText)
  {
    QKeyEvent LPress(QEvent::KeyPress, C == u'\t' ? Qt::Key_Tab : 0, Qt::NoModifier, QString(C));
    QApplication::sendEvent(AWidget, &LPress);
    QKeyEvent LRelease(QEvent::KeyRelease, C == u'\t' ? Qt::Key_Tab : 0, Qt::NoModifier, QString(C));
    QApplication::sendEvent(AWidget, &LRelease);
  }
}

QString LongLine(qsizetype ASize)
{
  const QString CPieces[] = {
      QStringLiteral("for (int i = 0; i < n; ++i) "),
      QStringLiteral("x = \"a string\\\" here\"; "),
      QStringLiteral("\tvalue\t= 12345.5;\t"),
      QStringLiteral("/* a comment */ "),
      QStringLiteral("caf\u00e9 e\u0301t\u00e9 "),
      QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd "),
      QStringLiteral("\u6f22\u5b57 "),
      QStringLiteral("return f(a[i], b) + g('c', d); "),
  };
  QString LLine;
  for (int i = 0; LLine.size() < ASize; ++i)
    LLine += CPieces[(i * 7 + i / 3) % std::size(CPieces)];
  return LLine;
}

TEST_P(VellocLongLineLayout, KeysKeepTheLayoutOfTheWholeLine)
{
  FEditor->SetText(QStringLiteral("int a;\n") + LongLine(24000) + QStringLiteral("\nint b; /* open\n") +
                   LongLine(12000) + QStringLiteral("\n*/ end"));
  const QString CTyped[] = {QStringLiteral("x"),      QStringLiteral(" "),      QStringLiteral("\""),
                            QStringLiteral("/*"),     QStringLiteral("*/"),     QStringLiteral("\t"),
                            QStringLiteral("\u05d0"), QStringLiteral("\u0301"), QStringLiteral("for"),
                            QStringLiteral("//")};
  QRandomGenerator LRandom(20261216);
  for (int LEdit = 0; LEdit < 120; ++LEdit)
  {
    const int32_t LLine = LRandom.bounded(3) == 0 ? 3 : 1;
    const int32_t LLength = FEditor->Lines()->StringLength(LLine);
    // Mostly where the last key was, as typing goes; now and then anywhere.
    const int32_t LChar = LRandom.bounded(4) == 0 ? 1 + int32_t(LRandom.bounded(LLength + 1))
                                                  : std::min(LLength + 1, 9000 + int32_t(LRandom.bounded(200)));
    FEditor->SetTextPosition(TVellocTextPosition(LChar, LLine));
    switch (LRandom.bounded(4))
    {
    case 0: QTest::keyClick(FEditor, Qt::Key_Backspace); break;
    case 1: QTest::keyClick(FEditor, Qt::Key_Delete); break;
    default: TypeText(FEditor, CTyped[LRandom.bounded(int(std::size(CTyped)))]); break;
    }
    // Under an emulator, where a whole layout of a proportional line takes
    // seconds, every fourth key is compared.
    if (RunsUnderQemu() && LEdit % 4 != 0)
      continue;
    ASSERT_NO_FATAL_FAILURE(ExpectWholeLayout(LLine, LEdit));
    if (LEdit % 10 == 0)
    {
      ASSERT_NO_FATAL_FAILURE(ExpectWholeLayout(1, LEdit));
      ASSERT_NO_FATAL_FAILURE(ExpectWholeLayout(3, LEdit));
    }
  }
}

// A number is a token only when a delimiter follows its digits: the tokens
// before a change at the end of a long run of digits read it, so that the
// layout is not taken up among them.
TEST_P(VellocLongLineLayout, TokensThatReadTheChangedTextAreLaidOutAgain)
{
  const QString LRun = QStringLiteral("a ") + QString(3000, QLatin1Char('7'));
  FEditor->SetText(LRun + QStringLiteral("x ") + LongLine(12000));
  std::vector<TVellocLayoutStop> LStops;
  FEditor->MeasureLine(0, FEditor->Lines()->GetTextLines(0), LStops);
  FEditor->SetTextPosition(TVellocTextPosition(int32_t(LRun.size()) + 1, 0));
  QTest::keyClick(FEditor, Qt::Key_Delete);
  ASSERT_NO_FATAL_FAILURE(ExpectWholeLayout(0, 0));
  TypeText(FEditor, QStringLiteral(";"));
  ASSERT_NO_FATAL_FAILURE(ExpectWholeLayout(0, 1));
  TypeText(FEditor, QStringLiteral("x"));
  ASSERT_NO_FATAL_FAILURE(ExpectWholeLayout(0, 2));
}

// A line that keys make shorter than a long one is laid out on from its
// kept points as well.
TEST_P(VellocLongLineLayout, ALineThatGetsShortIsLaidOutWhole)
{
  FEditor->SetText(LongLine(8200));
  std::vector<TVellocLayoutStop> LStops;
  FEditor->MeasureLine(0, FEditor->Lines()->GetTextLines(0), LStops);
  FEditor->SetTextPosition(TVellocTextPosition(8100, 0));
  for (int i = 0; i < 40; ++i)
    QTest::keyClick(FEditor, Qt::Key_Backspace);
  ASSERT_LT(FEditor->Lines()->StringLength(0), 8192);
  ASSERT_NO_FATAL_FAILURE(ExpectWholeLayout(0, 0));
  TypeText(FEditor, QStringLiteral("/* x"));
  ASSERT_NO_FATAL_FAILURE(ExpectWholeLayout(0, 1));
}

// A definition loaded again gives new tokens: nothing kept of the old ones
// is taken up.
TEST_P(VellocLongLineLayout, ANewDefinitionLaysTheLineOutFromItsStart)
{
  FEditor->SetText(LongLine(20000));
  FEditor->SetTextPosition(TVellocTextPosition(15000, 0));
  TypeText(FEditor, QStringLiteral("ab"));
  FEditor->Highlighter()->LoadFromFile(FixturePath("editor-control/highlighters/c-like.json"));
  FEditor->SetTextPosition(TVellocTextPosition(15001, 0));
  TypeText(FEditor, QStringLiteral("/*"));
  ASSERT_NO_FATAL_FAILURE(ExpectWholeLayout(0, 0));
}

// What a key in a long line keeps and takes up again (the rows word wrap
// cut, the folding scan's states, the last folding token of the line) is
// what a whole recomputation gives, after every key.
TEST_P(VellocLongLineLayout, KeysKeepRowsFoldsAndTokensOfAWholeScan)
{
  FEditor->CodeFolding()->SetVisible(true);
  // The long line ends in plain words, where a comment typed stays open to
  // its end and hides the brace of the next line.
  // Braces in comments are folding tokens of the text, not of the scan.
  const QString LText = QStringLiteral("int a;\n") + LongLine(18000) +
                        (QStringLiteral("/* { } */ ") + QStringLiteral("alpha beta gamma ").repeated(150)).repeated(5) +
                        QStringLiteral("\nint b; {\n") + QStringLiteral("delta epsilon ").repeated(500) +
                        LongLine(9000) + QStringLiteral(" }\n}\n");
  FEditor->SetText(LText);
  QWidget LParent;
  TVelloc LFresh(&LParent);
  LFresh.Highlighter()->LoadFromFile(FixturePath("editor-control/highlighters/c-like.json"));
  LFresh.CodeFolding()->SetVisible(true);
  LFresh.Lines()->SetColumns(GetParam().TabColumns);
  // Braces come last: the long line gets them only in the second half, so
  // that until then its scan has done nothing to the ranges.
  const QString CTyped[] = {QStringLiteral("x"),  QStringLiteral(" "),  QStringLiteral("\""),  QStringLiteral("\\"),
                            QStringLiteral("'"),  QStringLiteral("/*"), QStringLiteral("*/"),  QStringLiteral("//"),
                            QStringLiteral("ab"), QStringLiteral("\t"), QStringLiteral(" { "), QStringLiteral(" } ")};
  QRandomGenerator LRandom(1216);
  int32_t LNear = 29500;
  for (int LEdit = 0; LEdit < 90; ++LEdit)
  {
    // First comments opened and closed in the plain words at the end of the
    // long line; then mostly near the last key, now and then anywhere.
    // Later braces there, behind the line's last folding token.
    const bool LPlainEnd = LEdit < 12 || (LEdit >= 60 && LEdit < 72);
    const int32_t LLine = LPlainEnd || LRandom.bounded(4) != 0 ? 1 : 3;
    const int32_t LLength = FEditor->Lines()->StringLength(LLine);
    if (LEdit == 60)
      LNear = LLength - 1500;
    else if (!LPlainEnd && LRandom.bounded(5) == 0)
      LNear = 1 + int32_t(LRandom.bounded(LLength + 1));
    const int32_t LChar = std::clamp(LNear + int32_t(LRandom.bounded(40)) - 20, 1, LLength + 1);
    FEditor->SetTextPosition(TVellocTextPosition(LChar, LLine));
    if (LPlainEnd)
      TypeText(FEditor, CTyped[LEdit < 12 ? std::array{0, 2, 5, 6}[LRandom.bounded(4)]
                                          : std::array{0, 10, 10, 11}[LRandom.bounded(4)]]);
    else
      switch (LRandom.bounded(5))
      {
      case 0: QTest::keyClick(FEditor, Qt::Key_Backspace); break;
      case 1: QTest::keyClick(FEditor, Qt::Key_Delete); break;
      default:
        TypeText(FEditor, CTyped[LRandom.bounded(int(std::size(CTyped)) - (LLine == 1 && LEdit < 60 ? 2 : 0))]);
        break;
      }
    FEditor->CodeFoldingDelayTimerTick();
    // Under an emulator every sixth key is compared with a whole scan.
    if (RunsUnderQemu() && LEdit % 6 != 0)
      continue;
    ASSERT_NO_FATAL_FAILURE(ExpectWholeLayout(LLine, LEdit));
    LFresh.SetText(FEditor->Text());
    const int32_t LCount = FEditor->Lines()->Count();
    ASSERT_EQ(FoldingTest::Ranges(*FEditor, true) + FoldingTest::Tables(*FEditor, LCount),
              FoldingTest::Ranges(LFresh, true) + FoldingTest::Tables(LFresh, LCount))
        << "edit " << LEdit;
    const int32_t LNow = FEditor->Lines()->StringLength(LLine);
    for (const int32_t LQuery : {LChar - 30, LChar - 3, LChar, LChar + 2, 1 + int32_t(LRandom.bounded(LNow + 1))})
    {
      const TVellocTextPosition LAt(std::clamp(LQuery, 1, LNow + 1), LLine);
      ASSERT_EQ(FEditor->IsKeywordAtCaretPositionOrAfter(LAt), LFresh.IsKeywordAtCaretPositionOrAfter(LAt))
          << "edit " << LEdit << " at " << LAt.Char;
      // The caret's column, tabs expanded, and back.
      if (!GetParam().WordWrap)
      {
        const TVellocViewPosition LView = FEditor->TextToViewPosition(LAt);
        ASSERT_EQ(LView, LFresh.TextToViewPosition(LAt)) << "edit " << LEdit << " at " << LAt.Char;
        ASSERT_EQ(FEditor->ViewToTextPosition(LView), LFresh.ViewToTextPosition(LView)) << "edit " << LEdit;
      }
    }
    if (GetParam().WordWrap)
    {
      ASSERT_NO_FATAL_FAILURE(ExpectWholeRows(LLine, LEdit));
    }
  }
}

// Rows of a text that repeats a short piece may never start where the old
// ones did again behind a key: they are cut to the end of the line, and the
// row map takes every one of them. Keys far apart move the kept stops
// back and forth.
TEST_P(VellocLongLineLayout, RowsThatNeverMeetTheOldOnesAgainAreCutToTheEnd)
{
  if (!GetParam().WordWrap)
    GTEST_SKIP() << "rows only with word wrap";
  const QString LPiece = QStringLiteral("f(a[i], b) + g(\"s\", c) * ");
  FEditor->SetText(QStringLiteral("int a;\n") + LPiece.repeated(1200) + QStringLiteral("\tx\t\u05e9\u05dc ") +
                   LPiece.repeated(600) + QStringLiteral("\nint b;"));
  const int32_t CPlaces[] = {15000, 15001, 15002, 200, 40000, 15003, 31210, 31211};
  const QString CTyped[] = {QStringLiteral("typed "), QStringLiteral("w"), QStringLiteral("\t"),
                            QStringLiteral("\u05d0")};
  for (int LEdit = 0; LEdit < 24; ++LEdit)
  {
    const int32_t LLength = FEditor->Lines()->StringLength(1);
    FEditor->SetTextPosition(TVellocTextPosition(std::min(CPlaces[LEdit % std::size(CPlaces)], LLength + 1), 1));
    if (LEdit % 5 == 4)
      QTest::keyClick(FEditor, Qt::Key_Backspace);
    else
      TypeText(FEditor, CTyped[size_t(LEdit) % std::size(CTyped)]);
    if (RunsUnderQemu() && LEdit % 4 != 0)
      continue;
    ASSERT_NO_FATAL_FAILURE(ExpectWholeLayout(1, LEdit));
    ASSERT_NO_FATAL_FAILURE(ExpectWholeRows(1, LEdit));
  }
}

// Every row of a cut takes each token that still fits and no more: its last
// break is within the width and the token after it is not. Tokens wider than
// a row, tabs, marks and right-to-left words stand among fitting ones.
TEST_P(VellocLongLineLayout, RowsOfALongLineTakeEveryTokenThatFits)
{
  const QString LWide = QStringLiteral("a_name_that_is_wider_than_the_narrow_rows_of_the_cut ");
  const QString LText =
      QStringLiteral("f(a[i], b) + g(\"s\", c) * ").repeated(12) + LWide +
      QStringLiteral("x\ty = e\u0301t\u00E9; \u05E9\u05DC\u05D5\u05DD \u0639\u0631\u0628\u064A z; ").repeated(8) +
      LWide.repeated(3) + QStringLiteral("q(r) ").repeated(20);
  for (const int32_t LWidth : {30, 97, 250, 611})
  {
    TVellocLineLayout LCut;
    FEditor->LayOutText(*FEditor->PaintHelper(), nullptr, nullptr, LText, TCustomVelloc::TVellocMeasureLimit(), LWidth,
                        LCut);
    const TVellocLayoutStops& LStops = LCut.Stops;
    const size_t LLast = LStops.size() - 1;
    const auto LNextBreak = [&](size_t AFrom)
    {
      size_t LNext = AFrom + 1;
      while (LNext < LLast && !LStops[LNext].Break)
        ++LNext;
      return LNext;
    };
    ASSERT_FALSE(LCut.RowEnds.empty());
    ASSERT_EQ(size_t(LCut.RowEnds.back()), LLast) << LWidth;
    size_t LStart = 0;
    for (const int32_t LEndAt : LCut.RowEnds)
    {
      const size_t LEnd = size_t(LEndAt);
      ASSERT_GT(LEnd, LStart) << LWidth;
      if (LEnd < LLast && LStops[LEnd].Break && LNextBreak(LStart) <= LEnd)
      {
        EXPECT_LE(LStops[LEnd].X - LStops[LStart].X, LWidth) << LWidth << " row from " << LStart;
        EXPECT_GT(LStops[LNextBreak(LEnd)].X - LStops[LStart].X, LWidth) << LWidth << " row from " << LStart;
      }
      LStart = LEnd;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, VellocLongLineLayout,
                         ::testing::Values(TLongLineCase{"Mono", "DejaVu Sans Mono", false, false},
                                           TLongLineCase{"MonoTabColumns", "DejaVu Sans Mono", false, true},
                                           TLongLineCase{"MonoWrapped", "DejaVu Sans Mono", true, false},
                                           TLongLineCase{"Proportional", "DejaVu Sans", false, false},
                                           TLongLineCase{"ProportionalWrapped", "DejaVu Sans", true, false},
                                           TLongLineCase{"ProportionalTabColumnsWrapped", "DejaVu Sans", true, true}),
                         [](const ::testing::TestParamInfo<TLongLineCase>& AInfo)
                         { return std::string(AInfo.param.Name); });

} // namespace VellocLongLineLayoutTest
