#include "MyControl.PageControl.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace PageControlDragTest
{
namespace
{

// Page controls A and B (Tag 1, A left of B) and C (Tag 2) in one window,
// each with tabs X0 X1 X2 and a trailing button page "+".
struct TControls
{
  QWidget Window;
  TMyPageControl* Controls[3] = {};
  int AfterDragDrop[3] = {};
  int Changes[3] = {};

  explicit TControls(bool AShiftOnly = false, bool ARightClickSelect = false)
  {
    auto* LLayout = new QHBoxLayout(&Window);
    for (int LControl = 0; LControl < 3; ++LControl)
    {
      auto* LPageControl = new TMyPageControl(&Window);
      const QChar LName = QChar(u'A' + LControl);
      LPageControl->SetTag(LControl == 2 ? 2 : 1);
      LPageControl->SetTabDragDrop(true);
      LPageControl->SetHoldShiftToDragDrop(AShiftOnly);
      LPageControl->SetRightClickSelect(ARightClickSelect);
      for (int LIndex = 0; LIndex <= 3; ++LIndex)
      {
        auto* LPage = new TMyTabSheet();
        LPage->SetCaption(LIndex < 3 ? QString(LName) + QString::number(LIndex) : QStringLiteral("+"));
        if (LIndex == 3)
          LPage->SetTabType(TTabType::ttButton);
        LPage->SetPageControl(LPageControl);
      }
      LPageControl->SetActivePage(LPageControl->widget(0));
      LPageControl->OnChange = [this, LControl](TMyPageControl*) { ++Changes[LControl]; };
      LPageControl->OnAfterDragDrop = [this, LControl](TMyPageControl*) { ++AfterDragDrop[LControl]; };
      LLayout->addWidget(LPageControl);
      Controls[LControl] = LPageControl;
    }
    Window.resize(900, 200);
    Window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }
  TMyPageControl* Control(char AName) const { return Controls[AName - 'A']; }
  // A real drag: press on tab AFrom of AFromControl, a move past the drag
  // distance, one jump onto tab ATo of AToControl (-1: its last page, -2:
  // the middle of its page), release.
  void Drag(char AFromControl, int AFrom, char AToControl, int ATo, Qt::KeyboardModifiers AModifiers = {}) const
  {
    QTabBar* LBar = Control(AFromControl)->tabBar();
    QTabBar* LTarget = Control(AToControl)->tabBar();
    const QPoint LStart = LBar->tabRect(AFrom).center();
    const QPoint LEnd =
        ATo == -2 ? LBar->mapFromGlobal(Control(AToControl)->mapToGlobal(Control(AToControl)->rect().center()))
                  : LBar->mapFromGlobal(
                        LTarget->mapToGlobal(LTarget->tabRect(ATo < 0 ? LTarget->count() - 1 : ATo).center()));
    QTest::mousePress(LBar, Qt::LeftButton, AModifiers, LStart);
    QTest::mouseMove(LBar, LStart + QPoint(QApplication::startDragDistance() + 1, 0));
    QTest::mouseMove(LBar, LEnd);
    QTest::mouseRelease(LBar, Qt::LeftButton, AModifiers, LEnd);
  }
  QString Pages(char AName) const
  {
    QStringList LPages;
    for (int LIndex = 0; LIndex < Control(AName)->count(); ++LIndex)
      LPages.append(Control(AName)->tabText(LIndex));
    return LPages.join(u' ');
  }
  int Active(char AName) const
  {
    const QWidget* LPage = Control(AName)->ActivePage();
    return LPage ? Control(AName)->indexOf(LPage) : -1;
  }
};

} // namespace

TEST(PageControlDrag, TabsMoveWithinAControlAndBetweenControlsOfOneTagOnly)
{
  struct TRow
  {
    const char* Name;
    char From;
    int Index;
    char To;
    int Target;
    const char* A;
    const char* B;
    int ActiveA;
    int AfterDragDropB;
  };
  const TRow LRows[] = {
      // From the left: first in B, B's "+" still last; A shows its last tab.
      {"into the right neighbour", 'A', 0, 'B', 0, "A1 A2 +", "A0 B0 B1 B2 +", 1, 1},
      // Qt would make the trailing page current after the last tab left.
      {"the last tab out", 'A', 2, 'B', 0, "A0 A1 +", "A2 B0 B1 B2 +", 1, 1},
      // From the right: before the trailing page, then where it is let go.
      {"into the left neighbour's page", 'B', 2, 'A', -2, "A0 A1 A2 B2 +", "B0 B1 +", 3, 0},
      {"onto a tab of the left neighbour", 'B', 2, 'A', 1, "A0 B2 A1 A2 +", "B0 B1 +", 1, 0},
      {"another Tag", 'A', 0, 'C', 0, "A0 A1 A2 +", "B0 B1 B2 +", 0, 0},
      {"onto its own trailing page", 'A', 0, 'A', -1, "A0 A1 A2 +", "B0 B1 B2 +", 0, 0},
      {"within the control", 'A', 0, 'A', 2, "A1 A2 A0 +", "B0 B1 B2 +", 2, 0},
  };
  for (const TRow& LRow : LRows)
  {
    TControls L;
    L.Drag(LRow.From, LRow.Index, LRow.To, LRow.Target);
    EXPECT_EQ(L.Pages('A'), LRow.A) << LRow.Name;
    EXPECT_EQ(L.Pages('B'), LRow.B) << LRow.Name;
    EXPECT_EQ(L.Pages('C'), "C0 C1 C2 +") << LRow.Name;
    EXPECT_EQ(L.Active('A'), LRow.ActiveA) << LRow.Name;
    EXPECT_EQ(L.AfterDragDrop[1], LRow.AfterDragDropB) << LRow.Name;
    EXPECT_EQ(L.AfterDragDrop[0] + L.AfterDragDrop[2], LRow.From == 'B' ? 1 : 0) << LRow.Name;
  }
}

TEST(PageControlDrag, TheSourceNeverKeepsOnlyItsTrailingPageActive)
{
  TControls L;
  for (int LTab = 0; LTab < 3; ++LTab)
  {
    const int LChanges = L.Changes[0];
    L.Drag('A', 0, 'B', 0);
    // The source is told, with the target as sender, after the tab left.
    EXPECT_GT(L.Changes[0], LChanges) << LTab;
    EXPECT_EQ(L.Active('A'), LTab < 2 ? L.Control('A')->count() - 2 : -1) << LTab;
  }
  EXPECT_EQ(L.Pages('A'), "+");
  EXPECT_EQ(L.Pages('B'), "A2 A1 A0 B0 B1 B2 +");
  EXPECT_EQ(L.AfterDragDrop[1], 3);
  // A click on the lone "+" page still shows nothing.
  QTest::mouseClick(L.Control('A')->tabBar(), Qt::LeftButton, {}, L.Control('A')->tabBar()->tabRect(0).center());
  EXPECT_EQ(L.Active('A'), -1);
}

TEST(PageControlDrag, ShiftAndRightClickSelectAreAskedFor)
{
  {
    TControls L(true);
    L.Drag('A', 0, 'B', 0);
    EXPECT_EQ(L.Pages('B'), "B0 B1 B2 +");
    L.Drag('A', 0, 'B', 0, Qt::ShiftModifier);
    EXPECT_EQ(L.Pages('B'), "A0 B0 B1 B2 +");
  }
  for (const bool LSelect : {false, true})
  {
    TControls L(false, LSelect);
    QTabBar* LBar = L.Control('A')->tabBar();
    QTest::mouseClick(LBar, Qt::RightButton, {}, LBar->tabRect(2).center());
    EXPECT_EQ(L.Active('A'), LSelect ? 2 : 0) << LSelect;
    EXPECT_EQ(L.Changes[0], LSelect ? 1 : 0) << LSelect;
    // The trailing button page is never selected by it.
    QTest::mouseClick(LBar, Qt::RightButton, {}, LBar->tabRect(3).center());
    EXPECT_EQ(L.Active('A'), LSelect ? 2 : 0) << LSelect;
  }
}

TEST(PageControlDrag, APressOnTheButtonPageIsAClickAndNeverADrag)
{
  TControls L;
  int LClicks = 0;
  L.Control('A')->OnButtonPageClick = [&LClicks](TMyPageControl*, TMyTabSheet*) { ++LClicks; };
  L.Drag('A', 3, 'B', 0);
  EXPECT_EQ(LClicks, 1);
  EXPECT_EQ(L.Pages('A'), "A0 A1 A2 +");
  EXPECT_EQ(L.Pages('B'), "B0 B1 B2 +");
  EXPECT_EQ(L.Active('A'), 0);
}

TEST(PageControlDrag, GetVisiblePageIndexCountsVisibleTabsOnly)
{
  TControls L;
  TMyPageControl* A = L.Control('A');
  qobject_cast<TMyTabSheet*>(A->widget(1))->SetTabVisible(false);
  const std::pair<int, int> LRows[] = {{0, 0}, {1, 2}, {2, 3}, {3, -1}, {-1, -1}};
  for (const auto& [LVisible, LPage] : LRows)
    EXPECT_EQ(A->GetVisiblePageIndex(LVisible), LPage) << LVisible;
}

TEST(PageControlDrag, AControlHoldingOnlyAButtonPageHasNoActivePage)
{
  TMyPageControl LControl;
  auto* LPage = new TMyTabSheet();
  LPage->SetTabType(TTabType::ttButton);
  LPage->SetPageControl(&LControl);
  EXPECT_EQ(LControl.ActivePage(), nullptr);
  EXPECT_EQ(LControl.minimumSize(), QSize(80, 40));
}

} // namespace PageControlDragTest