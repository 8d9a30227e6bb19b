// A keystroke repaints what it changed: the rows of the edit, down to the
// bottom when lines move, and no pixel is left stale by it.

#include "HighlighterTestSupport.h"
#include "TestSupport.h"
#include "Velloc.Fonts.h"
#include "Velloc.LeftMargin.LineState.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Minimap.h"
#include "Velloc.RightMargin.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <variant>
#include <vector>

namespace
{

// The regions the viewport is asked to paint.
class TPaintRegions : public QObject
{
public:
  // The union of every paint region seen, and the number of paint events seen.
  QRegion Region;
  int Count = 0;

protected:
  // The filter watches paint events on the viewport it is installed on.
  bool eventFilter(QObject* AObject, QEvent* AEvent) override
  {
    if (AEvent->type() == QEvent::Paint)
    {
      Region += static_cast<QPaintEvent*>(AEvent)->region();
      ++Count;
    }
    // The base filter doesn't stop the event, so each paint still happens.
    return QObject::eventFilter(AObject, AEvent);
  }
};

// A shown, focused control holding 200 lines of C, the caret in the middle
// of line 100 and the view a few rows above it; nothing blinks by itself.
struct TRepaintWindow
{
  QWidget Window;
  TVelloc* Editor;
  int Paints = 0;

  explicit TRepaintWindow(const QStringList& ALines, bool AWordWrap = false, bool AMinimap = false)
  {
    // With no caret blink there are no paints of the control's own, so Settle can tell when
    // painting has stopped.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    Editor = new TVelloc(&Window);
    auto* LLayout = new QVBoxLayout(&Window);
    // With no margins, the viewport's position in the window matches what Screen grabs.
    LLayout->setContentsMargins(0, 0, 0, 0);
    LLayout->addWidget(Editor);
    Window.setGeometry(0, 0, 520, 360);
    Editor->Fonts()->Text()->SetName(QStringLiteral("DejaVu Sans Mono"));
    Editor->Highlighter()->LoadFromFile(FixturePath("editor-control/highlighters/c-like.json"));
    if (AWordWrap)
    {
      // With word wrap, lines wrap at the right margin at 30, so one text line can take several
      // view rows.
      Editor->RightMargin()->SetPosition(30);
      Editor->WordWrap()->SetWidth(TVellocWordWrapWidth::wwwRightMargin);
      Editor->WordWrap()->SetActive(true);
    }
    Editor->Minimap()->SetVisible(AMinimap);
    Editor->SetText(ALines.join(u'\n'));
    // Each paint adds one to Paints, which Settle watches to know when painting has stopped.
    Editor->Events().OnPaint = [this](QObject*, QPainter*) { ++Paints; };
    Window.show();
    // Keys and focus need a window that is exposed on screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Window.activateWindow();
    Editor->setFocus();
    EXPECT_TRUE(SpinUntil([&] { return Editor->hasFocus(); }));
    // Char 6 of line index 99, the 100th line, which is "  int v100 = 100;" for Statements.
    Editor->SetTextPosition(GetPosition(6, 99));
    Editor->SetTopLine(Editor->GetViewLineNumber(100) - 4);
    Settle();
  }

  void Settle()
  {
    // The loop waits in steps of 40 ms until one step passes with no paint, for at most 50 steps.
    for (int LRound = 0; LRound < 50; ++LRound)
    {
      const int LBefore = Paints;
      QTest::qWait(40);
      if (Paints == LBefore)
        break;
    }
  }

  // What the keys repainted.
  template <typename F> QRegion RepaintedBy(F AKeys)
  {
    // The filter lives only for this call and is removed before it is destroyed.
    TPaintRegions LRegions;
    Editor->viewport()->installEventFilter(&LRegions);
    AKeys();
    // At least one paint must arrive before settling, or a slow first paint would be missed.
    EXPECT_TRUE(SpinUntil([&] { return LRegions.Count > 0; }));
    Settle();
    Editor->viewport()->removeEventFilter(&LRegions);
    return LRegions.Region;
  }

  // The rows as the view shows them, across its width.
  QRect Rows(int32_t AFirstRow, int32_t ALastRow) const
  {
    // Rows are view rows counted from TopLine, so with TopLine 96, row 100 starts 4 line heights
    // down. The result is clipped to the viewport.
    const int32_t LTop = (AFirstRow - Editor->TopLine()) * Editor->LineHeight();
    return QRect(0, LTop, Editor->viewport()->width(), (ALastRow - AFirstRow + 1) * Editor->LineHeight()) &
           Editor->viewport()->rect();
  }

  QRect Below(int32_t ARow) const
  {
    const int32_t LTop = (ARow - Editor->TopLine()) * Editor->LineHeight();
    // From the row's top to the bottom of the viewport, not clipped.
    return QRect(0, LTop, Editor->viewport()->width(), Editor->viewport()->height() - LTop);
  }

  // The pixels on screen, as the last paints left them.
  QImage Screen() const
  {
    // The grab uses the window's screen pixels at the viewport's offset, and RGB32 makes the two
    // grabs compare in the same format.
    const QPoint LAt = Editor->viewport()->mapTo(&Window, QPoint(0, 0));
    return Window.screen()
        ->grabWindow(Window.winId(), LAt.x(), LAt.y(), Editor->viewport()->width(), Editor->viewport()->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
};

// Statements without braces or comments: no range of any kind to change.
QStringList Statements()
{
  // Two hundred lines of the form "  int vN = N;".
  QStringList LLines;
  for (int i = 1; i <= 200; ++i)
    LLines << QStringLiteral("  int v%1 = %1;").arg(i);
  return LLines;
}

int StalePixels(const QImage& AShown, const QImage& AFull)
{
  // Returns -1 when the first image is null or the sizes differ, otherwise the number of pixels
  // that differ.
  if (AShown.isNull() || AShown.size() != AFull.size())
    return -1;
  int LCount = 0;
  for (int Y = 0; Y < AFull.height(); ++Y)
    for (int X = 0; X < AFull.width(); ++X)
      LCount += AShown.pixel(X, Y) != AFull.pixel(X, Y);
  return LCount;
}

bool Covers(const QRegion& ARegion, const QRect& ARect)
{
  // True when no part of the rectangle is left outside the region.
  return (QRegion(ARect) - ARegion).isEmpty();
}

TEST(VellocRepaintTest, ACharacterInTheMiddleRepaintsItsRowAndNotTheRowsFarBelow)
{
  TRepaintWindow W(Statements());
  TVelloc& E = *W.Editor;
  const int32_t LRow = E.GetViewLineNumber(100);
  // Typing at char 6 puts the 'q' right after "int".
  const QRegion LRegion = W.RepaintedBy([&] { QTest::keyClick(&E, Qt::Key_Q); });
  EXPECT_EQ(E.Lines()->Get(99), QStringLiteral("  intq v100 = 100;"));
  // The edited row must be repainted. One row above it and two below it may be painted too, but
  // nothing further away may be.
  EXPECT_TRUE(Covers(LRegion, W.Rows(LRow, LRow)));
  EXPECT_TRUE((LRegion & W.Below(LRow + 3)).isEmpty());
  EXPECT_TRUE((LRegion & W.Rows(E.TopLine(), LRow - 2)).isEmpty());
}

TEST(VellocRepaintTest, EnterRepaintsFromItsRowDownAndNotTheRowsAbove)
{
  TRepaintWindow W(Statements());
  TVelloc& E = *W.Editor;
  const int32_t LRow = E.GetViewLineNumber(100);
  const int32_t LCount = E.Lines()->Count();
  E.SetTextPosition(GetPosition(1, 99));
  W.Settle();
  const QRegion LRegion = W.RepaintedBy([&] { QTest::keyClick(&E, Qt::Key_Return); });
  EXPECT_EQ(E.Lines()->Count(), LCount + 1);
  EXPECT_TRUE(Covers(LRegion, W.Below(LRow)));
  EXPECT_TRUE((LRegion & W.Rows(E.TopLine(), LRow - 1)).isEmpty());
  // Backspace at the start of the new line joins them again: the same rows.
  const QRegion LJoin = W.RepaintedBy([&] { QTest::keyClick(&E, Qt::Key_Backspace); });
  EXPECT_EQ(E.Lines()->Count(), LCount);
  EXPECT_TRUE(Covers(LJoin, W.Below(LRow)));
  // Joining may also touch the row just above, so the check starts two rows up.
  EXPECT_TRUE((LJoin & W.Rows(E.TopLine(), LRow - 2)).isEmpty());
}

TEST(VellocRepaintTest, OpeningABlockCommentRepaintsDownToTheEndOfTheView)
{
  TRepaintWindow W(Statements());
  TVelloc& E = *W.Editor;
  const int32_t LRow = E.GetViewLineNumber(100);
  E.SetTextPosition(GetPosition(1, 99));
  W.Settle();
  const QRegion LRegion = W.RepaintedBy([&] { QTest::keyClicks(&E, QStringLiteral("/*")); });
  EXPECT_TRUE(Covers(LRegion, W.Below(LRow)));
}

struct TEditCase
{
  const char* Name;
  bool WordWrap;
  bool Minimap;
};

class VellocRepaintScreenTest : public ::testing::TestWithParam<TEditCase>
{
};

// Each keystroke repaints only part of the view; the screen it leaves is the
// one a full repaint of the same control draws.
TEST_P(VellocRepaintScreenTest, TheScreenAfterEditsIsWhatAFullRepaintAndAFreshControlDraw)
{
  const TEditCase& C = GetParam();
  // The same edits run with and without word wrap and the minimap, four layouts in all.
  TRepaintWindow W(HighlighterTestSupport::GenerateCLikeLines(200, 7), C.WordWrap, C.Minimap);
  TVelloc& E = *W.Editor;
  using TStep = std::variant<Qt::Key, const char*>;
  // A step is either one key or a text typed key by key. Some steps join and split lines, and some
  // open and close a block comment.
  const std::vector<TStep> CSteps = {"q",
                                     Qt::Key_Return,
                                     "int a = 1;",
                                     Qt::Key_Backspace,
                                     Qt::Key_Backspace,
                                     Qt::Key_Home,
                                     Qt::Key_Backspace,
                                     Qt::Key_End,
                                     Qt::Key_Delete,
                                     " a long tail that wraps into more rows",
                                     Qt::Key_Return,
                                     "/*",
                                     Qt::Key_Up,
                                     "*/",
                                     Qt::Key_Down,
                                     Qt::Key_Backspace,
                                     Qt::Key_Backspace,
                                     "(x)"};
  for (const TStep& LStep : CSteps)
  {
    if (const auto* LKey = std::get_if<Qt::Key>(&LStep))
      QTest::keyClick(&E, *LKey);
    else
      QTest::keyClicks(&E, QString::fromLatin1(std::get<const char*>(LStep)));
    // After each step, what the partial paints left on screen is compared with a synchronous full
    // repaint of the same view.
    W.Settle();
    const QImage LAfterEdit = W.Screen();
    E.viewport()->repaint();
    // The step's index comes from its address in the vector.
    ASSERT_EQ(StalePixels(LAfterEdit, W.Screen()), 0) << "after step " << (&LStep - CSteps.data());
  }

  // A fresh control holding the same text, caret and view draws the same
  // screen (the marks of modified lines aside).
  QTest::keyClick(&E, Qt::Key_Home);
  // The marks of modified lines differ from those of a fresh control, so they are hidden in both
  // before the compare.
  E.LeftMargin()->LineState()->SetVisible(false);
  W.Settle();
  E.viewport()->repaint();
  const QImage LEdited = W.Screen();
  QStringList LLines;
  for (int32_t i = 0; i < E.Lines()->Count(); ++i)
    LLines << E.Lines()->Get(i);
  // A second control built from the edited lines, in the same layout.
  TRepaintWindow LFresh(LLines, C.WordWrap, C.Minimap);
  TVelloc& F = *LFresh.Editor;
  F.LeftMargin()->LineState()->SetVisible(false);
  // The fresh control gets the edited control's caret and top line, and then Home like the first,
  // so both views show the same rows.
  F.SetTextPosition(E.TextPosition());
  F.SetTopLine(E.TopLine());
  QTest::keyClick(&F, Qt::Key_Home);
  LFresh.Settle();
  F.viewport()->repaint();
  EXPECT_EQ(StalePixels(LEdited, LFresh.Screen()), 0);
}

// Each case is named after its Name field.
INSTANTIATE_TEST_SUITE_P(Layouts, VellocRepaintScreenTest,
                         ::testing::Values(TEditCase{"Plain", false, false}, TEditCase{"WordWrap", true, false},
                                           TEditCase{"Minimap", false, true},
                                           TEditCase{"WordWrapAndMinimap", true, true}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
