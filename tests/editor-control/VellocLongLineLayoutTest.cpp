// A key in a long line lays the line out again only from a kept state before
// the change and to where the state meets the old layout behind it: the
// stops stay those of a layout of the whole line from its start.

#include "TestSupport.h"
#include "Velloc.Fonts.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTest>
#include <QWidget>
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

INSTANTIATE_TEST_SUITE_P(Fonts, VellocLongLineLayout,
                         ::testing::Values(TLongLineCase{"Mono", "DejaVu Sans Mono", false, false},
                                           TLongLineCase{"MonoTabColumns", "DejaVu Sans Mono", false, true},
                                           TLongLineCase{"ProportionalWrapped", "DejaVu Sans", true, false},
                                           TLongLineCase{"ProportionalTabColumnsWrapped", "DejaVu Sans", true, true}),
                         [](const ::testing::TestParamInfo<TLongLineCase>& AInfo)
                         { return std::string(AInfo.param.Name); });

} // namespace VellocLongLineLayoutTest
