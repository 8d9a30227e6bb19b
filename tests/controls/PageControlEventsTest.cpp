/*
 * Checks how TMyPageControl reports user actions: OnChange fires only for tab changes the user
 * makes; OnCloseBtnClick can keep a page through its ACanClose flag; OnMouseDown reports the
 * button together with GetTabUnderMouse; and double clicks are reported on document tabs, while
 * the button page counts as a click. TControl builds two document pages and a trailing button page
 * with close buttons shown, and its helpers turn tab indexes into click points and close-button
 * widgets.
 */
#include "MyControl.PageControl.h"

#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace PageControlEventsTest
{
namespace
{

// Two document tabs and the trailing button page, shown.
struct TControl
{
  TMyPageControl PageControl;
  // Plain pointers to the sheets handed to the control, kept in insertion order so that Pages[i]
  // starts at tab i.
  QList<TMyTabSheet*> Pages;
  TControl()
  {
    for (const char* LCaption : {"one", "two", "+"})
    {
      auto* LPage = new TMyTabSheet();
      LPage->SetCaption(QString::fromLatin1(LCaption));
      LPage->SetPageControl(&PageControl);
      Pages.append(LPage);
    }
    Pages[2]->SetTabType(TTabType::ttButton);
    PageControl.SetShowCloseBtns(true);
    PageControl.resize(400, 200);
    PageControl.show();
  }
  QTabBar* Bar() const { return PageControl.tabBar(); }
  QPoint Tab(int AIndex) const { return Bar()->tabRect(AIndex).center(); }
  // Asks the style which side the close button sits on, because tabButton needs that side. The
  // result is nullptr when the tab has no button there.
  QWidget* CloseButton(int AIndex) const
  {
    const auto LSide =
        QTabBar::ButtonPosition(Bar()->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, Bar()));
    return Bar()->tabButton(AIndex, LSide);
  }
};

} // namespace

TEST(PageControlEvents, OnChangeTellsTheUsersTabChangesOnly)
{
  TControl L;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&L.PageControl));
  int32_t LChanges = 0;
  L.PageControl.OnChange = [&LChanges](TMyPageControl*) { ++LChanges; };
  // Changing the tab in code does not fire OnChange; only the click below does.
  L.PageControl.setCurrentIndex(1);
  EXPECT_EQ(LChanges, 0);
  QTest::mouseClick(L.Bar(), Qt::LeftButton, {}, L.Tab(0));
  EXPECT_EQ(L.PageControl.currentIndex(), 0);
  EXPECT_EQ(LChanges, 1);
  // The current tab again changes nothing; the button page is never shown.
  QTest::mouseClick(L.Bar(), Qt::LeftButton, {}, L.Tab(0));
  // The button page never becomes current and fires no OnChange.
  QTest::mouseClick(L.Bar(), Qt::LeftButton, {}, L.Tab(2));
  EXPECT_EQ(L.PageControl.currentIndex(), 0);
  EXPECT_EQ(LChanges, 1);
}

TEST(PageControlEvents, TheCloseButtonRemovesThePageUnlessTheHandlerKeepsIt)
{
  struct TRow
  {
    bool Keep;
    int PagesAfter;
  };
  // With Keep true, the handler clears ACanClose and all three pages stay; with Keep false, page 1
  // is removed. Either way page 0 stays at index 0.
  for (const TRow& LRow : {TRow{true, 3}, TRow{false, 2}})
  {
    TControl L;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&L.PageControl));
    QList<int32_t> LAsked;
    L.PageControl.OnCloseBtnClick = [&LAsked, &LRow](TMyPageControl*, int32_t AIndex, bool& ACanClose)
    {
      EXPECT_TRUE(ACanClose);
      LAsked.append(AIndex);
      ACanClose = !LRow.Keep;
    };
    ASSERT_EQ(L.CloseButton(2), nullptr) << "the button page has no close button";
    QTest::mouseClick(L.CloseButton(1), Qt::LeftButton);
    // The handler is asked exactly once, with the index of the tab whose button was clicked.
    EXPECT_EQ(LAsked, QList<int32_t>{1});
    EXPECT_EQ(L.PageControl.count(), LRow.PagesAfter);
    EXPECT_EQ(L.PageControl.indexOf(L.Pages[0]), 0);
  }
}

TEST(PageControlEvents, MouseDownTellsTheButtonAndTheTabUnderTheMouse)
{
  TControl L;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&L.PageControl));
  QList<std::pair<Qt::MouseButton, int32_t>> LPresses;
  L.PageControl.OnMouseDown = [&LPresses](TMyPageControl* ASender, Qt::MouseButton AButton, const QPoint&) {
    // The tab under the mouse is read inside the handler, so it reflects the press. For a press
    // beside the tabs it is compared with tabAt, which gives -1 when no tab is there.
    LPresses.append({AButton, ASender->GetTabUnderMouse()});
  };
  QTest::mouseClick(L.Bar(), Qt::MiddleButton, {}, L.Tab(1));
  QTest::mouseClick(L.Bar(), Qt::RightButton, {}, L.Tab(2));
  const QPoint LBeside(L.Bar()->width() - 2, L.Tab(0).y());
  QTest::mouseClick(L.Bar(), Qt::MiddleButton, {}, LBeside);
  const QList<std::pair<Qt::MouseButton, int32_t>> LExpected{
      {Qt::MiddleButton, 1}, {Qt::RightButton, 2}, {Qt::MiddleButton, L.Bar()->tabAt(LBeside)}};
  EXPECT_EQ(LPresses, LExpected);
  // A middle press neither activates nor closes a tab by itself.
  EXPECT_EQ(L.PageControl.currentIndex(), 0);
  EXPECT_EQ(L.PageControl.count(), 3);
}

TEST(PageControlEvents, ADoubleClickOnADocumentTabIsToldButNotOnTheButtonPage)
{
  TControl L;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&L.PageControl));
  int32_t LDoubleClicks = 0;
  int32_t LButtonClicks = 0;
  L.PageControl.OnDblClick = [&LDoubleClicks](TMyPageControl*) { ++LDoubleClicks; };
  L.PageControl.OnButtonPageClick = [&LButtonClicks](TMyPageControl*, TMyTabSheet*) { ++LButtonClicks; };
  // On tab 1 the click selects it and the double click fires OnDblClick; on the button page the
  // same clicks count as one button click, no double click is reported, and tab 1 stays current.
  for (const int LIndex : {1, 2})
  {
    QTest::mouseClick(L.Bar(), Qt::LeftButton, {}, L.Tab(LIndex));
    QTest::mouseDClick(L.Bar(), Qt::LeftButton, {}, L.Tab(LIndex));
    QTest::mouseRelease(L.Bar(), Qt::LeftButton, {}, L.Tab(LIndex));
  }
  EXPECT_EQ(LDoubleClicks, 1);
  EXPECT_EQ(LButtonClicks, 1);
  EXPECT_EQ(L.PageControl.currentIndex(), 1);
}

} // namespace PageControlEventsTest
