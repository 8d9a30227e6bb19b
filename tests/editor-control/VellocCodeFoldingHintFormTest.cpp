#include "Font.h"
#include "TestSupport.h"
#include "Velloc.CodeFolding.Hint.Form.h"
#include "Velloc.CodeFolding.Hint.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.Fonts.h"
#include "Velloc.Tabs.h"
#include "Velloc.h"
#include "VellocFoldingTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// A shown, focused editor with brace folding, driven by real mouse and key
// events.
struct THintEditor
{
  explicit THintEditor(const QString& AText)
  {
    Editor.resize(500, 300);
    FoldingTest::LoadDefinition(Editor,
                                FoldingTest::Definition(R"({"FoldRegion": [{"OpenToken": "{", "CloseToken": "}"}]})"));
    Editor.CodeFolding()->SetVisible(true);
    Editor.Tabs()->SetWidth(4);
    Editor.SetText(AText);
    Editor.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Editor));
    Editor.activateWindow();
    Editor.setFocus();
    EXPECT_TRUE(SpinUntil([&] { return Editor.hasFocus(); }));
    // Qt drops a move to where the pointer already is, and an earlier test
    // may have left it on the very mark this one hovers first.
    MoveTo(QPoint(Editor.viewport()->width() - 1, Editor.viewport()->height() - 1));
  }
  // The collapsed-text mark of the range that starts on ALine (from 1), as
  // painted, in viewport pixels.
  QRect Mark(int32_t ALine)
  {
    TVellocCodeFoldingRange* LRange = Editor.CodeFoldingRangeFromLine(ALine);
    if (!LRange)
      return QRect();
    if (!LRange->Collapsed())
      Editor.CollapseCodeFoldingRange(LRange);
    Editor.viewport()->repaint();
    return LRange->CollapseMarkRect().translated(-Editor.GetLeftMarginWidth(), 0);
  }
  void MoveTo(const QPoint& APoint)
  {
    QTest::mouseMove(Editor.viewport(), APoint);
    QApplication::processEvents();
  }
  TVelloc Editor;
};

void DeleteLater()
{
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QColor PixelOf(const QImage& AImage, int X, int Y)
{
  return AImage.pixelColor(X, Y);
}

} // namespace

TEST(VellocCodeFoldingHintForm, StartsWithItsDefaultsAndRecomputesTheRowHeight)
{
  TVelloc LEditor;
  TVellocCodeFoldingHintForm LForm(&LEditor);
  EXPECT_EQ(LForm.BackgroundColor(), clWindow);
  EXPECT_EQ(LForm.BorderColor(), clBtnFace);
  EXPECT_EQ(LForm.Font()->Name(), QStringLiteral("Courier New"));
  EXPECT_EQ(LForm.Font()->Size(), 8);
  EXPECT_EQ(LForm.ItemHeight(), 0);
  EXPECT_EQ(LForm.Margin(), 2);
  EXPECT_TRUE(LForm.ItemList().isEmpty());
  EXPECT_FALSE(LForm.isVisible());
  EXPECT_TRUE(LForm.isWindow());
  EXPECT_TRUE(LForm.windowFlags().testFlag(Qt::ToolTip));
  EXPECT_TRUE(LForm.testAttribute(Qt::WA_ShowWithoutActivating));

  const int32_t LSmall = LForm.FontHeight();
  ASSERT_GT(LSmall, 0);
  EXPECT_EQ(LForm.EffectiveItemHeight(), LSmall);

  // The row height follows ItemHeight while it is at least 1, the font else;
  // a font changed in place counts as much as one assigned.
  TFont LLarge;
  LLarge.Assign(*LForm.Font());
  LLarge.SetSize(20);
  const struct
  {
    const char* Step;
    std::function<void()> Change;
    std::function<int32_t()> Expected;
  } LSteps[] = {
      {"item height 20", [&] { LForm.SetItemHeight(20); }, [] { return 20; }},
      {"larger font, item height 20", [&] { LForm.SetFont(LLarge); }, [] { return 20; }},
      {"item height 0", [&] { LForm.SetItemHeight(0); }, [&] { return LForm.FontHeight(); }},
      {"font changed in place", [&] { LForm.Font()->SetSize(8); }, [&] { return LSmall; }},
  };
  for (const auto& LStep : LSteps)
  {
    LStep.Change();
    EXPECT_EQ(LForm.EffectiveItemHeight(), LStep.Expected()) << LStep.Step;
  }
  LForm.SetFont(LLarge);
  EXPECT_GT(LForm.FontHeight(), LSmall);
  EXPECT_EQ(LForm.Font()->Size(), 20);
}

TEST(VellocCodeFoldingHintForm, PaintsItsFrameBackgroundAndRows)
{
  TVelloc LEditor;
  TVellocCodeFoldingHintForm LForm(&LEditor);
  LForm.SetBackgroundColor(TColor(0x00FFFF)); // yellow
  LForm.SetBorderColor(TColor(0xFF0000));     // blue
  LForm.SetItemHeight(2 * LForm.FontHeight());
  LForm.SetItemList({QStringLiteral("XXXX"), QStringLiteral("XXXX")});
  LForm.Execute(50, 50);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
  const QImage LImage = LForm.grab().toImage();
  ASSERT_EQ(LImage.size(), LForm.size());
  const QColor LYellow(255, 255, 0), LBlue(0, 0, 255);
  const int W = LForm.width(), H = LForm.height();
  for (const QPoint P : {QPoint(0, 0), QPoint(W - 1, 0), QPoint(0, H - 1), QPoint(W - 1, H - 1), QPoint(W / 2, 0)})
    EXPECT_EQ(PixelOf(LImage, P.x(), P.y()), LBlue) << P.x() << "," << P.y();
  EXPECT_EQ(PixelOf(LImage, 1, 1), LYellow);

  // Text is drawn from each row's top down by the font height; the rest of
  // the taller row stays background.
  const auto LInked = [&](int ATop, int AHeight)
  {
    for (int y = ATop; y < ATop + AHeight; ++y)
      for (int x = 2; x < W - 2; ++x)
        if (PixelOf(LImage, x, y) != LYellow)
          return true;
    return false;
  };
  for (int32_t i = 0; i < 2; ++i)
  {
    const QPoint LRow = LForm.ItemPosition(i);
    EXPECT_EQ(LRow, QPoint(LForm.Margin() + 1, LForm.Margin() + i * LForm.EffectiveItemHeight()));
    EXPECT_TRUE(LInked(LRow.y(), LForm.FontHeight())) << "row " << i;
    EXPECT_FALSE(LInked(LRow.y() + LForm.FontHeight() + 1, LForm.FontHeight() - 2)) << "row " << i;
  }
}

TEST(VellocCodeFoldingHintForm, HoverOnACollapsedMarkShowsTheRangeWhileTheEditorKeepsWorking)
{
  THintEditor W(QStringLiteral("a {\n\tb\n  c\n}\nd"));
  W.Editor.Colors()->SetCodeFoldingHintBackground(TColor(0x00FFFF));
  W.Editor.Colors()->SetCodeFoldingHintBorder(TColor(0xFF0000));
  W.Editor.Fonts()->CodeFoldingHint()->SetName(QStringLiteral("DejaVu Sans Mono"));
  const QRect LMark = W.Mark(1);
  ASSERT_FALSE(LMark.isEmpty());
  W.MoveTo(LMark.center());

  QPointer<TVellocCodeFoldingHintForm> LForm = W.Editor.CodeFoldingHintForm();
  ASSERT_TRUE(LForm);
  EXPECT_TRUE(LForm->isVisible());
  EXPECT_TRUE(W.Editor.CodeFolding()->MouseOverHint());
  EXPECT_EQ(LForm->ItemList(), QStringList({"a {", "    b", "  c", "}"}));
  EXPECT_EQ(LForm->BackgroundColor(), TColor(0x00FFFF));
  EXPECT_EQ(LForm->BorderColor(), TColor(0xFF0000));
  EXPECT_EQ(LForm->Font()->Name(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_EQ(LForm->pos(),
            W.Editor.viewport()->mapToGlobal(QPoint(W.Editor.GetLeftMarginWidth(), LMark.y() + LMark.height() + 2)));
  // The editor keeps the focus, and typing goes on in it.
  EXPECT_TRUE(W.Editor.hasFocus());
  W.Editor.SetTextPosition(GetPosition(1, 4));
  QTest::keyClicks(&W.Editor, QStringLiteral("xy"));
  EXPECT_EQ(W.Editor.Lines()->Get(4), QStringLiteral("xyd"));

  // A key that reaches the window runs as the editor's command; its
  // character goes to the window's own handler, not into the text.
  QString LPressed;
  LForm->OnKeyPress = [&](QObject* ASender, QChar& AKey)
  {
    EXPECT_EQ(ASender, LForm.data());
    LPressed += AKey;
  };
  QTest::keyClick(LForm.data(), Qt::Key_Home);
  EXPECT_EQ(W.Editor.TextPosition(), GetPosition(1, 4));
  QTest::keyClick(LForm.data(), Qt::Key_Q);
  EXPECT_EQ(LPressed, QStringLiteral("q"));
  EXPECT_EQ(W.Editor.Lines()->Get(4), QStringLiteral("xyd"));

  // Moving off the mark frees the hint.
  W.MoveTo(LMark.center() + QPoint(0, 2 * W.Editor.LineHeight()));
  EXPECT_EQ(W.Editor.CodeFoldingHintForm(), nullptr);
  EXPECT_FALSE(W.Editor.CodeFolding()->MouseOverHint());
  DeleteLater();
  EXPECT_TRUE(LForm.isNull());
}

TEST(VellocCodeFoldingHintForm, ShowsAtMostRowCountHiddenLinesAndThenAnEllipsis)
{
  const struct
  {
    int32_t RowCount;
    QStringList Items;
  } LCases[] = {
      {40, {"f {", "1", "2", "3", "4", "}"}},
      {4, {"f {", "1", "2", "3", "4", "}", "..."}}, // as many as the range hides still gets the ellipsis
      {2, {"f {", "1", "2", "3", "..."}},
      {0, {"f {", "1", "..."}},
  };
  for (const auto& LCase : LCases)
  {
    THintEditor W(QStringLiteral("f {\n1\n2\n3\n4\n}\nafter"));
    W.Editor.CodeFolding()->Hint()->SetRowCount(LCase.RowCount);
    // The pointer moves: Qt drops a move to where it already is.
    W.MoveTo(QPoint(0, 0));
    W.MoveTo(W.Mark(1).center());
    ASSERT_TRUE(W.Editor.CodeFoldingHintForm()) << LCase.RowCount;
    EXPECT_EQ(W.Editor.CodeFoldingHintForm()->ItemList(), LCase.Items) << LCase.RowCount;
  }
}

TEST(VellocCodeFoldingHintForm, EachMarkGetsItsOwnHintAndTheLeaveFreesIt)
{
  THintEditor W(QStringLiteral("a {\n1\n}\nb {\n2\n}"));
  const QRect LFirst = W.Mark(1);
  const QRect LSecond = W.Mark(4);
  ASSERT_FALSE(LFirst.isEmpty());
  ASSERT_FALSE(LSecond.isEmpty());
  W.MoveTo(LFirst.center());
  QPointer<TVellocCodeFoldingHintForm> LOld = W.Editor.CodeFoldingHintForm();
  ASSERT_TRUE(LOld);
  // Staying on the mark keeps the window.
  W.MoveTo(LFirst.center() + QPoint(1, 0));
  EXPECT_EQ(W.Editor.CodeFoldingHintForm(), LOld.data());
  // Straight onto the other mark: a new hint with that range's lines.
  W.MoveTo(LSecond.center());
  ASSERT_TRUE(W.Editor.CodeFoldingHintForm());
  EXPECT_NE(W.Editor.CodeFoldingHintForm(), LOld.data());
  EXPECT_EQ(W.Editor.CodeFoldingHintForm()->ItemList(), QStringList({"b {", "2", "}"}));
  DeleteLater();
  EXPECT_TRUE(LOld.isNull());

  QEvent LLeave(QEvent::Leave);
  QCoreApplication::sendEvent(&W.Editor, &LLeave);
  EXPECT_EQ(W.Editor.CodeFoldingHintForm(), nullptr);
  EXPECT_FALSE(W.Editor.CodeFolding()->MouseOverHint());
}

TEST(VellocCodeFoldingHintForm, GoesWithItsEditor)
{
  QPointer<TVellocCodeFoldingHintForm> LForm;
  {
    THintEditor W(QStringLiteral("a {\n1\n}"));
    W.MoveTo(W.Mark(1).center());
    LForm = W.Editor.CodeFoldingHintForm();
    ASSERT_TRUE(LForm);
    ASSERT_TRUE(LForm->isVisible());
  }
  EXPECT_TRUE(LForm.isNull());
  DeleteLater();
}
