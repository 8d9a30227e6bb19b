// The bookmark list beside a text tab's editor: its rows, filters and sort
// orders, its place beside the editor, and a click on a row.

#include "EditorTabsFixture.h"
#include "MainFormHome.h"
#include "MyControl.ComboBox.h"
#include "MyControl.Panel.h"
#include "Scrivora.DataModule.Images.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"
#include "Velloc.Marks.h"
#include "Velloc.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace BookmarkListTest
{

class BookmarkList : public TEditorTabsFixture
{
protected:
  void SetUp() override
  {
    TEditorTabsFixture::SetUp();
    // The images data module is created after the base setup, before any test opens a page.
    CreateDataModuleImages();
  }

  // A document of 120 lines "line N", with a few of them marked.
  TsTabSheet* OpenLines(const QString& AName = QStringLiteral("lines.txt"))
  {
    QByteArray LText;
    for (int32_t LLine = 0; LLine < 120; ++LLine)
      LText += "line " + QByteArray::number(LLine) + (LLine % 10 == 5 ? " abc" : LLine % 10 == 7 ? " xAbC" : "") + "\n";
    FEditor->Open(Write(AName, LText), true);
    return FEditor->GetActivePage();
  }

  static void Mark(TsTabSheet* APage, int32_t AIndex, int32_t ALine, int32_t AImage = -1)
  {
    APage->Editor()->SetBookmark(AIndex, TVellocTextPosition{1, ALine}, AImage);
  }

  // The shown rows as (number, image).
  static QList<std::pair<int32_t, int32_t>> Rows(TsTabSheet* APage)
  {
    const TsTabSheet::TBookmarkList& LList = APage->BookmarkList();
    // The model's row count must match the item list, or the view would show rows other than the
    // ones checked.
    EXPECT_EQ(LList.BookmarkListBox->model()->rowCount(), LList.BookmarkListItems.size());
    QList<std::pair<int32_t, int32_t>> LResult;
    for (const TBookmarkListItem& LItem : LList.BookmarkListItems)
      LResult.append({LItem.Line + 1, LItem.ImageIndex});
    return LResult;
  }

  static QList<int32_t> Numbers(TsTabSheet* APage)
  {
    QList<int32_t> LResult;
    for (const auto& [LNumber, LImage] : Rows(APage))
      LResult.append(LNumber);
    return LResult;
  }

  static QMargins EditorMargins(TsTabSheet* APage) { return APage->PanelContent()->layout()->contentsMargins(); }
};

TEST_F(BookmarkList, NumbersFollowTheLinesAndTheColumnWidensForAThirdDigit)
{
  TsTabSheet* LPage = OpenLines();
  Mark(LPage, 0, 0);
  Mark(LPage, 1, 98);
  ASSERT_TRUE(FEditor->ToggleBookmarkList());
  EXPECT_TRUE(FEditor->BookmarkListVisible());
  EXPECT_EQ(Numbers(LPage), (QList<int32_t>{1, 99}));
  const int32_t LTwoDigits = BookmarkListNumberWidth(LPage);
  // With numbers up to two digits, the column is exactly as wide as "99" in the list's font.
  EXPECT_EQ(LTwoDigits, LPage->BookmarkList().BookmarkListBox->fontMetrics().horizontalAdvance(QStringLiteral("99")));
  // A bookmark placed while the list shows joins it at once.
  Mark(LPage, 2, 99);
  EXPECT_EQ(Numbers(LPage), (QList<int32_t>{1, 99, 100}));
  EXPECT_GT(BookmarkListNumberWidth(LPage), LTwoDigits);
  // And a deleted one leaves it.
  LPage->Editor()->DeleteBookmark(98, 1);
  EXPECT_EQ(Numbers(LPage), (QList<int32_t>{1, 100}));
  // Blanks and tabs around the line text are trimmed from the row text.
  EXPECT_EQ(BookmarkListRowText({3, 0, 0, QStringLiteral(" \tline 3 \t")}), QStringLiteral("line 3"));
}

TEST_F(BookmarkList, TheImageButtonsKeepOnlyTheirBookmarksAndReleasingBringsAllBack)
{
  TsTabSheet* LPage = OpenLines();
  Mark(LPage, 0, 10, 9);
  Mark(LPage, 1, 20, 10);
  Mark(LPage, 2, 30, 11);
  Mark(LPage, 3, 40, 12);
  ASSERT_TRUE(FEditor->ToggleBookmarkList());
  const QList<QToolButton*> LButtons = LPage->BookmarkList().BookmarkListFilterButtons;
  ASSERT_EQ(LButtons.size(), 5);
  for (QToolButton* LButton : LButtons)
    ASSERT_TRUE(LButton->isVisible());
  // Pressing buttons 1 and 2 keeps only the bookmarks with images 10 and 11, which are numbers 21
  // and 31.
  QTest::mouseClick(LButtons.at(1), Qt::LeftButton);
  QTest::mouseClick(LButtons.at(2), Qt::LeftButton);
  EXPECT_EQ(Rows(LPage), (QList<std::pair<int32_t, int32_t>>{{21, 10}, {31, 11}}));
  // A second click releases button 1, which leaves only image 11; releasing button 2 as well
  // brings all four back.
  QTest::mouseClick(LButtons.at(1), Qt::LeftButton);
  EXPECT_EQ(Rows(LPage), (QList<std::pair<int32_t, int32_t>>{{31, 11}}));
  QTest::mouseClick(LButtons.at(2), Qt::LeftButton);
  EXPECT_EQ(Numbers(LPage), (QList<int32_t>{11, 21, 31, 41}));
}

TEST_F(BookmarkList, TheThreeSortOrdersOnOneSet)
{
  struct TCase
  {
    int32_t SortBy;
    QList<int32_t> Numbers;
  };
  // line 51 "line 50", image 8; line 6 "line 5 abc", image 9; line 13 "line 12", image 9.
  const TCase LCases[] = {{0, {51, 6, 13}}, {1, {6, 13, 51}}, {2, {13, 6, 51}}};
  TsTabSheet* LPage = OpenLines();
  Mark(LPage, 0, 50, 8);
  Mark(LPage, 1, 12, 9);
  Mark(LPage, 2, 5, 9);
  for (const TCase& LCase : LCases)
  {
    OptionsContainer().SetBookmarkListSortBy(LCase.SortBy);
    ASSERT_TRUE(FEditor->ToggleBookmarkList());
    EXPECT_EQ(Numbers(LPage), LCase.Numbers) << LCase.SortBy;
    // The list is closed each round so that the next toggle rebuilds it with the new sort order.
    ASSERT_FALSE(FEditor->ToggleBookmarkList());
  }
  // By image first: the image decides before the line.
  Mark(LPage, 3, 1, 13);
  Mark(LPage, 4, 2, 10);
  OptionsContainer().SetBookmarkListSortBy(0);
  ASSERT_TRUE(FEditor->ToggleBookmarkList());
  // By image, the rows run 8, 9, 9, 10, 13, so number 3 (image 10) comes before number 2 (image
  // 13) even though its line is later.
  EXPECT_EQ(Numbers(LPage), (QList<int32_t>{51, 6, 13, 3, 2}));
}

TEST_F(BookmarkList, TypedFilterActsAfterThePauseOnTheTabItWasTypedIn)
{
  TsTabSheet* LFirst = OpenLines(QStringLiteral("first.txt"));
  for (int32_t LIndex = 0; LIndex < 6; ++LIndex)
    Mark(LFirst, LIndex, LIndex * 2 + 4); // lines 4 to 14, none with "abc"
  Mark(LFirst, 6, 15);
  Mark(LFirst, 7, 17);
  ASSERT_TRUE(FEditor->ToggleBookmarkList());
  const QList<int32_t> LAll = Numbers(LFirst);
  TMyComboBox* LCombo = LFirst->BookmarkList().ComboBoxBookmarkListFilter;
  ASSERT_TRUE(LCombo && LCombo->isVisible());
  QTest::keyClicks(LCombo->lineEdit(), QStringLiteral("abc"));
  // Right after typing, the filter has not acted yet; it waits for the pause.
  QCoreApplication::processEvents();
  EXPECT_EQ(Numbers(LFirst), LAll);
  // Another tab comes to the front before the timer fires.
  TsTabSheet* LSecond = OpenLines(QStringLiteral("second.txt"));
  Mark(LSecond, 0, 3);
  ASSERT_TRUE(FEditor->ToggleBookmarkList());
  ASSERT_EQ(FEditor->GetActivePage(), LSecond);
  // The wait lasts up to 5 seconds, for the pending filter to reach the first tab while the second
  // one is in front.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Numbers(LFirst).size() < LAll.size(); }, 5000));
  EXPECT_EQ(Numbers(LFirst), (QList<int32_t>{16, 18}));
  // The second tab's list is unaffected by text typed on the first tab.
  EXPECT_EQ(Numbers(LSecond), (QList<int32_t>{4}));
  // Enter keeps the text among the box's items, once.
  FControl->SetActivePage(LFirst);
  QTest::keyClick(LCombo->lineEdit(), Qt::Key_Return);
  QTest::keyClick(LCombo->lineEdit(), Qt::Key_Return);
  // The second Enter with the same text adds no duplicate.
  EXPECT_EQ(LCombo->count(), 1);
  EXPECT_EQ(LCombo->itemText(0), QStringLiteral("abc"));
}

TEST_F(BookmarkList, LeftOfTheEditorWithoutItsLeftMarginAndClosingGivesItBack)
{
  TOptionsContainer& LOptions = OptionsContainer();
  LOptions.SetBookmarkListAlign(0);
  LOptions.SetHighlightActiveTabFiles(false);
  LOptions.SetEditorMargin(3);
  // With no document tab open, the toggle has no list to show and returns false.
  EXPECT_FALSE(FEditor->ToggleBookmarkList()); // no document tab
  TsTabSheet* LPage = OpenLines();
  // Applying the options gives the editor the 3-pixel margin on every side.
  FEditor->SetTabSheetOptions(LPage, true);
  ASSERT_EQ(EditorMargins(LPage), QMargins(3, 3, 3, 3));
  ASSERT_TRUE(FEditor->ToggleBookmarkList());
  QSplitter* LSplitter = LPage->BookmarkList().SplitterBookmarkListBox;
  ASSERT_TRUE(LSplitter);
  EXPECT_EQ(LSplitter->indexOf(LPage->BookmarkList().BookmarkListPanel), 0);
  // With the list on the left, the editor drops its left margin and keeps the right one.
  EXPECT_EQ(EditorMargins(LPage).left(), 0);
  EXPECT_EQ(EditorMargins(LPage).right(), 3);
  // Pending layouts are flushed so that the mapped positions are real geometry.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  EXPECT_LT(LPage->BookmarkList().BookmarkListPanel->mapTo(LPage, QPoint()).x(),
            LPage->Editor()->mapTo(LPage, QPoint()).x());
  EXPECT_FALSE(FEditor->ToggleBookmarkList());
  EXPECT_FALSE(FEditor->BookmarkListVisible());
  EXPECT_EQ(EditorMargins(LPage), QMargins(3, 3, 3, 3));
  // After closing, the editor is back in the content panel with all of its margins.
  EXPECT_EQ(LPage->Editor()->parentWidget(), LPage->PanelContent());
  // Right of it by default.
  LOptions.SetBookmarkListAlign(1);
  ASSERT_TRUE(FEditor->ToggleBookmarkList());
  EXPECT_EQ(LPage->BookmarkList().SplitterBookmarkListBox->indexOf(LPage->BookmarkList().BookmarkListPanel), 1);
  EXPECT_EQ(EditorMargins(LPage).right(), 0);
  EXPECT_EQ(EditorMargins(LPage).left(), 3);
}

TEST_F(BookmarkList, AClickOnARowPutsTheCaretOnItsBookmark)
{
  TsTabSheet* LPage = OpenLines();
  Mark(LPage, 0, 10);
  Mark(LPage, 1, 90);
  ASSERT_TRUE(FEditor->ToggleBookmarkList());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QListView* LBox = LPage->BookmarkList().BookmarkListBox;
  const QRect LRow = LBox->visualRect(LBox->model()->index(1, 0));
  ASSERT_FALSE(LRow.isEmpty());
  QTest::mouseClick(LBox->viewport(), Qt::LeftButton, {}, LRow.center());
  EXPECT_EQ(LPage->Editor()->TextPosition().Line, 90);
}

TEST_F(BookmarkList, TheOptionShowsTheListOnOpenedDocumentsAndTheFilterRowFollowsItsToggle)
{
  OptionsContainer().SetBookmarkListVisible(true);
  TsTabSheet* LPage = OpenLines();
  EXPECT_TRUE(FEditor->BookmarkListVisible());
  EXPECT_TRUE(FEditor->BookmarkListShowFilters());
  FEditor->ToggleBookmarkListShowFilters();
  EXPECT_FALSE(FEditor->BookmarkListShowFilters());
  // Options applied again keep the list and its rows.
  Mark(LPage, 0, 7);
  // Applying the options again neither hides the list nor loses the bookmark added after it
  // opened.
  FEditor->SetTabSheetOptions(LPage, true);
  EXPECT_TRUE(FEditor->BookmarkListVisible());
  EXPECT_EQ(Numbers(LPage), (QList<int32_t>{8}));
}

TEST_F(BookmarkList, ADraggedSplitterStoresTheWidthOnlyWithTheOptionAndThenAsksForAllLists)
{
  TOptionsContainer& LOptions = OptionsContainer();
  int32_t LAllLists = 0;
  // The hook only counts its calls, so the test can see when all lists were asked to update.
  FEditor->BookmarkListUpdateForAllBookmarkLists = [&LAllLists] { ++LAllLists; };
  TsTabSheet* LPage = OpenLines();
  ASSERT_TRUE(FEditor->ToggleBookmarkList());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QSplitter* LSplitter = LPage->BookmarkList().SplitterBookmarkListBox;
  QWidget* LHandle = LSplitter->handle(1);
  const auto LDrag = [&](int32_t ADeltaX)
  {
    const QPoint LFrom = LHandle->rect().center();
    QTest::mousePress(LHandle, Qt::LeftButton, {}, LFrom);
    // The move is built by hand with the left button held, because QTest's mouse move carries no
    // pressed button and the handle would not drag.
    QMouseEvent LMove(QEvent::MouseMove, QPointF(LFrom + QPoint(ADeltaX, 0)),
                      QPointF(LHandle->mapToGlobal(LFrom + QPoint(ADeltaX, 0))), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(LHandle, &LMove);
    QTest::mouseRelease(LHandle, Qt::LeftButton, {}, LFrom + QPoint(ADeltaX, 0));
  };
  const int32_t LBefore = LPage->BookmarkList().BookmarkListPanel->width();
  // Dragging the handle 40 pixels left widens the list on the right.
  LDrag(-40);
  ASSERT_GT(LPage->BookmarkList().BookmarkListPanel->width(), LBefore);
  // Without the update option, the stored width stays at 300.
  EXPECT_EQ(LOptions.BookmarkListWidth(), 300);
  LOptions.SetBookmarkListUpdateWidthWhenResized(true);
  LDrag(-20);
  EXPECT_EQ(LOptions.BookmarkListWidth(), LPage->BookmarkList().BookmarkListPanel->width());
  // Storing the width alone does not ask the other lists to update.
  EXPECT_EQ(LAllLists, 0);
  LOptions.SetBookmarkListUpdateForAllBookmarkLists(true);
  LDrag(10);
  EXPECT_EQ(LAllLists, 1);
}

TEST_F(BookmarkList, TheProbeDrivesTheListAsAPersonDoes)
{
  QByteArray LText;
  for (int32_t LLine = 0; LLine < 40; ++LLine)
    LText += "  line " + QByteArray::number(LLine) + "\n";
  const QString LFile = Write(QStringLiteral("probe.txt"), LText);
  const TTabsRun LRun =
      RunProbeTabs({"open:" + LFile, "bookmark:0:5:10", "bookmark:1:17:11", "bookmark:2:30", "cmd:ToggleBookmarkList",
                    "bmimage:11", "state", "bmimage:11", "bmclick:2", "state", "cmd:ToggleBookmarkList", "state"},
                   FFolder.path(), 60000);
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  // One state is recorded for each "state" command, so there are three.
  ASSERT_EQ(LRun.States.size(), 3);
  const auto LList = [&](int32_t AState)
  { return LRun.States[AState][QStringLiteral("tabs")][0][QStringLiteral("bookmarkList")].toObject(); };
  EXPECT_EQ(LList(0)[QStringLiteral("rows")].toArray(), (QJsonArray{QJsonArray{18, 11, QStringLiteral("line 17")}}));
  EXPECT_EQ(LList(0)[QStringLiteral("align")].toString(), QStringLiteral("right"));
  EXPECT_EQ(LList(1)[QStringLiteral("rows")].toArray().size(), 3);
  EXPECT_EQ(LRun.States[1][QStringLiteral("caret")].toArray().at(0).toInt(), 30);
  EXPECT_FALSE(LList(2)[QStringLiteral("visible")].toBool());
  EXPECT_EQ(LList(2)[QStringLiteral("rows")].toArray(), QJsonArray());
}

// View, Bookmark list and the script command reach the list through the
// dispatcher; the action takes its answer, the filter-row action its handler.
TEST(BookmarkListDispatch, TheCommandShowsTheListAndTheActionsFollow)
{
  TMainFormHome LHome;
  const QStringList LArguments = LHome.Start({"-noini"});
  {
    // The form lives in its own block so that it is destroyed before the home that started it.
    TMainForm LForm(LArguments);
    LForm.show();
    EXPECT_TRUE(IsCommandAvailable(TEditorCommand::ecToggleBookmarkList));
    QAction* LView = LForm.FindAction(QStringLiteral("ActionViewBookmarkList"));
    ASSERT_NE(LView, nullptr);
    ASSERT_TRUE(LForm.ActiveEditor()->GetActivePage());
    // The command goes through the dispatcher, and the View action's check mark follows the list
    // it shows.
    LForm.ProcessCommand(TEditorCommand::ecToggleBookmarkList);
    EXPECT_TRUE(LForm.ActiveEditor()->BookmarkListVisible());
    EXPECT_TRUE(LView->isChecked());
    ASSERT_TRUE(LForm.ActiveEditor()->BookmarkListShowFilters());
    LForm.FindAction(QStringLiteral("ActionBookmarkListShowFilters"))->trigger();
    EXPECT_FALSE(LForm.ActiveEditor()->BookmarkListShowFilters());
    LView->trigger();
    EXPECT_FALSE(LForm.ActiveEditor()->BookmarkListVisible());
    EXPECT_FALSE(LView->isChecked());
  }
}

} // namespace BookmarkListTest
