// Bookmarks and marks with their events, and editors chained to another
// editor's text.

#include "Velloc.KeyCommands.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"
#include "VellocEditorTestFixture.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

// Tests the bookmark and mark lists with their placement and deletion events, and editors that
// chain to another editor's lines, undo lists and bookmarks. Lines builds the shared fixture text,
// and Bookmarks flattens the list into (number, line) pairs so whole lists can be compared.
// VellocBookmarksTest loads 100 lines, counts placed and deleted events, and checks in each
// deletion that the bookmark has already left the list. VellocChainTest puts an owner and a
// chained editor side by side and gives the chained one its own typed text, so the tests can check
// that this text comes back.
QString Lines(int32_t ACount)
{
  QStringList LLines;
  for (int32_t i = 1; i <= ACount; ++i)
    LLines << (i % 5 == 0 ? QString() : QStringLiteral("line %1").arg(i));
  return LLines.join(u'\n');
}

// Index and line (from 0) of each bookmark, in list order.
std::vector<std::pair<int32_t, int32_t>> Bookmarks(const TCustomVelloc& AEditor)
{
  std::vector<std::pair<int32_t, int32_t>> LResult;
  for (int32_t i = 0; i < AEditor.Bookmarks()->Count(); ++i)
    LResult.emplace_back(AEditor.Bookmarks()->Items(i)->Index(), AEditor.Bookmarks()->Items(i)->Line());
  return LResult;
}

struct VellocBookmarksTest : TVellocEditorTest
{
  int Placed = 0;
  int Deleted = 0;

  void SetUp() override
  {
    TVellocEditorTest::SetUp();
    Editor.SetText(Lines(100));
    Editor.Events().OnAfterBookmarkPlaced = [this](QObject*, int32_t, int32_t, const TVellocTextPosition&)
    { ++Placed; };
    Editor.Events().OnAfterDeleteBookmark = [this](QObject*, TVellocMark* ABookmark)
    {
      // The event sees the bookmark still whole, out of the list.
      EXPECT_EQ(Editor.Bookmarks()->IndexOf(ABookmark), -1);
      ++Deleted;
    };
  }
};

TEST_F(VellocBookmarksTest, ANumberSetAgainMovesTheBookmark)
{
  Editor.SetBookmark(3, GetPosition(1, 9));
  Editor.SetBookmark(3, GetPosition(1, 19));
  EXPECT_EQ(Bookmarks(Editor), (std::vector<std::pair<int32_t, int32_t>>{{3, 19}}));
  EXPECT_EQ(Placed, 2);
  // Setting number 3 again deletes the old bookmark (one deletion) and places the new one, so
  // there are two placed events in all.
  EXPECT_EQ(Deleted, 1);
  // Lines outside the text are ignored.
  Editor.SetBookmark(4, GetPosition(1, 100));
  Editor.SetBookmark(4, GetPosition(1, -1));
  EXPECT_EQ(Editor.Bookmarks()->Count(), 1);
  EXPECT_EQ(Placed, 2);
}

TEST_F(VellocBookmarksTest, AnUnnumberedToggleTakesTheNextNumberFromTen)
{
  // Each case lists the numbers already in use and the number an unnumbered toggle must pick,
  // which is one above the highest in use but never below 10: {0, 2, 11} gives 12, {9} gives 10
  // and {8, 30} gives 31.
  const struct
  {
    std::vector<int32_t> Present;
    int32_t Expected;
  } LCases[] = {{{0, 2, 11}, 12}, {{0, 1, 2, 3, 4, 5}, 10}, {{}, 10}, {{9}, 10}, {{8, 30}, 31}};
  for (const auto& LCase : LCases)
  {
    Editor.ClearBookmarks();
    for (size_t i = 0; i < LCase.Present.size(); ++i)
      Editor.SetBookmark(LCase.Present[i], GetPosition(1, int32_t(i)));
    // Line 50 is empty.
    Editor.SetTextPosition(GetPosition(1, 49));
    Editor.ToggleBookmark(-1);
    const TVellocMark* LNew = Editor.Bookmarks()->Last();
    EXPECT_EQ(LNew->Index(), LCase.Expected);
    EXPECT_EQ(LNew->Line(), 49);
    EXPECT_EQ(LNew->ImageIndex(), 9);
    // Toggled again, it goes and nothing else changes.
    Editor.ToggleBookmark(-1);
    EXPECT_EQ(Editor.Bookmarks()->Count(), int32_t(LCase.Present.size()));
  }
}

TEST_F(VellocBookmarksTest, ANumberedToggleReplacesWhatTheLineHolds)
{
  Editor.SetBookmark(7, GetPosition(1, 30));
  Editor.SetBookmark(4, GetPosition(1, 60));
  Editor.SetTextPosition(GetPosition(3, 30));
  Deleted = 0;
  Editor.ToggleBookmark(4);
  EXPECT_EQ(Bookmarks(Editor), (std::vector<std::pair<int32_t, int32_t>>{{4, 30}}));
  EXPECT_EQ(Deleted, 2);
  Editor.ToggleBookmark(4);
  EXPECT_EQ(Editor.Bookmarks()->Count(), 0);
}

TEST_F(VellocBookmarksTest, GetAndGoToFindOnlyBookmarksThatExist)
{
  // The editor is shown and pending events are run before VisibleLineCount and TopLine are read
  // for the centring check.
  Parent.show();
  QCoreApplication::processEvents();
  Editor.SetBookmark(2, GetPosition(4, 80));
  TVellocTextPosition LPosition = GetPosition(9, 9);
  EXPECT_FALSE(Editor.GetBookmark(5, LPosition));
  EXPECT_EQ(LPosition, GetPosition(9, 9));
  ASSERT_TRUE(Editor.GetBookmark(2, LPosition));
  EXPECT_EQ(LPosition, GetPosition(4, 80));

  Editor.SetTextPosition(GetPosition(2, 3));
  Editor.GoToBookmark(5);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(2, 3));
  Editor.SetSelectionStartPosition(GetPosition(1, 1));
  Editor.GoToBookmark(2);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(4, 80));
  EXPECT_FALSE(Editor.SelectionAvailable());
  // The line stands in the middle of the rows shown.
  const int32_t LVisible = Editor.VisibleLineCount();
  ASSERT_GT(LVisible, 4);
  // Line index 80 is row 81 counted from one; with 20 visible rows the expected top line is 81 -
  // 10 + 1 = 72.
  EXPECT_EQ(Editor.TopLine(), 81 - LVisible / 2 + 1);
}

TEST_F(VellocBookmarksTest, DeletingByLineSurvivesAHandlerThatDeletesToo)
{
  Editor.SetBookmark(1, GetPosition(1, 5));
  Editor.SetBookmark(2, GetPosition(1, 5));
  Editor.SetBookmark(3, GetPosition(1, 5));
  // The handler deletes bookmark 3 while the deletion by line is still running, so the list
  // shrinks under that loop; each of the three deletions is counted once.
  Editor.Events().OnAfterDeleteBookmark = [this](QObject*, TVellocMark*)
  {
    ++Deleted;
    if (TVellocMark* LOther = Editor.Bookmarks()->Find(3))
      Editor.DeleteBookmark(LOther);
  };
  EXPECT_TRUE(Editor.DeleteBookmark(5, 2));
  EXPECT_EQ(Editor.Bookmarks()->Count(), 0);
  EXPECT_EQ(Deleted, 3);
}

TEST_F(VellocBookmarksTest, DeleteMarkDeletesTheMarkTheHandlerNames)
{
  Editor.SetMark(1, GetPosition(1, 1), 0, clNone);
  Editor.SetMark(2, GetPosition(1, 2), 0, clNone);
  TVellocMark* LFirst = Editor.Marks()->Find(1);
  TVellocMark* LSecond = Editor.Marks()->Find(2);
  int LAfter = 0;
  // The before-event takes the mark by reference, so a handler can swap the mark about to go;
  // here, deleting the first mark deletes the second instead.
  Editor.Events().OnBeforeDeleteMark = [&](QObject*, TVellocMark*& AMark)
  {
    if (AMark == LFirst)
      AMark = LSecond;
  };
  Editor.Events().OnAfterDeleteMark = [&](QObject*) { ++LAfter; };
  Editor.DeleteMark(LFirst);
  ASSERT_EQ(Editor.Marks()->Count(), 1);
  EXPECT_EQ(Editor.Marks()->Items(0), LFirst);
  EXPECT_EQ(LAfter, 1);
  Editor.DeleteMark(nullptr);
  EXPECT_EQ(LAfter, 1);
  // A handler that keeps every mark does not hold ClearMarks in a loop.
  Editor.Events().OnBeforeDeleteMark = [](QObject*, TVellocMark*& AMark) { AMark = nullptr; };
  Editor.ClearMarks();
  EXPECT_EQ(Editor.Marks()->Count(), 1);
  Editor.Events().OnBeforeDeleteMark = nullptr;
  Editor.ClearMarks();
  EXPECT_EQ(Editor.Marks()->Count(), 0);
  EXPECT_EQ(LAfter, 3);
}

TEST_F(VellocBookmarksTest, MarksAreSortedBeforeTheAfterEvent)
{
  Editor.SetMark(1, GetPosition(1, 40), 0, clNone);
  std::vector<int32_t> LOrder;
  // Copies the line of each mark, in list order, at the moment the after-event fires.
  Editor.Events().OnAfterMarkPlaced = [&](QObject*)
  {
    LOrder.clear();
    for (int32_t i = 0; i < Editor.Marks()->Count(); ++i)
      LOrder.push_back(Editor.Marks()->Items(i)->Line());
  };
  Editor.SetMark(2, GetPosition(1, 10), 0, clNone);
  EXPECT_EQ(LOrder, (std::vector<int32_t>{10, 40}));
}

// Two editors in one window; the second is chained to the first.
struct VellocChainTest : ::testing::Test
{
  // The window parents both editors; holding them in unique_ptr lets a test destroy either one
  // first.
  QWidget Window;
  std::unique_ptr<TVelloc> Owner = std::make_unique<TVelloc>(&Window);
  std::unique_ptr<TVelloc> Chained = std::make_unique<TVelloc>(&Window);

  void SetUp() override
  {
    Window.resize(800, 400);
    Owner->setGeometry(0, 0, 390, 400);
    Chained->setGeometry(400, 0, 390, 400);
    Window.show();
    Owner->SetText(Lines(30));
    Chained->SetText(QStringLiteral("own\ntext"));
    // Typing rather than SetText puts an item on the chained editor's own undo list, so the tests
    // can check that "own\ntext!" and its undo return after unchaining.
    TypeAtEnd(*Chained, QStringLiteral("!"));
  }

  static void TypeAtEnd(TVelloc& AEditor, const QString& AText)
  {
    // Moves to the end of the text and types through CommandProcessor, one character or line break
    // per command, so the edits take the same path as keystrokes.
    AEditor.CommandProcessor(TKeyCommands::EditorBottom);
    for (const QChar LChar : AText)
      if (LChar == u'\n')
        AEditor.CommandProcessor(TKeyCommands::LineBreak);
      else
        AEditor.CommandProcessor(TKeyCommands::Char, LChar);
  }

  static int32_t Rows(TVelloc& AEditor)
  {
    // Rebuilds the line-number cache first, so the count reflects the editor's current lines.
    AEditor.CreateLineNumbersCache();
    return AEditor.LineNumbersCount();
  }
};

TEST_F(VellocChainTest, BothEditorsEditAndUndoOneText)
{
  int LOwnerInserted = 0;
  // Wraps the owner's existing OnInserted and still calls the previous handler, to show that
  // chaining leaves the owner's handler in the call chain.
  Owner->Lines()->OnInserted =
      [&, LBefore = Owner->Lines()->OnInserted](QObject* ASender, int32_t AIndex, int32_t ACount)
  {
    ++LOwnerInserted;
    LBefore(ASender, AIndex, ACount);
  };
  Chained->WordWrap()->SetActive(true);
  // Word wrap is switched on before chaining, so the test can see it survive the change.
  Chained->ChainEditor(Owner.get());
  ASSERT_EQ(Chained->ChainedEditor(), Owner.get());
  EXPECT_EQ(Chained->Lines(), Owner->Lines());
  EXPECT_EQ(Chained->UndoList(), Owner->UndoList());
  EXPECT_EQ(Chained->Bookmarks(), Owner->Bookmarks());
  EXPECT_TRUE(Chained->WordWrap()->Active()) << "word wrap comes back after the change";
  EXPECT_EQ(Rows(*Chained), 30);

  TypeAtEnd(*Chained, QStringLiteral("\nadded"));
  EXPECT_EQ(Owner->Lines()->Get(30), QStringLiteral("added"));
  EXPECT_EQ(LOwnerInserted, 1) << "the owner's own handler still hears the store";
  EXPECT_EQ(Rows(*Owner), 31);
  EXPECT_EQ(Rows(*Chained), 31);
  EXPECT_TRUE(Owner->Modified());

  // Undo in the owner takes back the chained editor's typing, and the other way.
  while (Owner->Lines()->Count() > 30 && Owner->UndoList()->CanUndo())
    Owner->DoUndo();
  EXPECT_EQ(Owner->Lines()->Count(), 30);
  TypeAtEnd(*Owner, QStringLiteral("z"));
  // Index 29 was the owner's blank thirtieth line and now holds the typed "z".
  ASSERT_EQ(Chained->Lines()->Get(29), QStringLiteral("z"));
  Chained->DoUndo();
  EXPECT_EQ(Owner->Lines()->Get(29), QString());
}

TEST_F(VellocChainTest, FreeingTheOwnerGivesTheChainedEditorItsOwnTextBack)
{
  Chained->ChainEditor(Owner.get());
  TypeAtEnd(*Chained, QStringLiteral("x"));
  // The QPointer shows whether freeing the owner also destroyed the chained editor.
  QPointer<TVelloc> LChained(Chained.get());
  Owner.reset();
  ASSERT_TRUE(LChained);
  EXPECT_EQ(Chained->ChainedEditor(), nullptr);
  EXPECT_EQ(Chained->Text(), QStringLiteral("own\ntext!"));
  // The chained editor's document again reports a single watcher.
  EXPECT_EQ(Chained->Document()->WatcherCount(), 1);
  EXPECT_EQ(Rows(*Chained), 2);
  // Undo acts on the chained editor's own list again and takes back the "!" typed in SetUp.
  Chained->DoUndo();
  EXPECT_EQ(Chained->Text(), QStringLiteral("own\ntext"));
  TypeAtEnd(*Chained, QStringLiteral("?"));
  EXPECT_EQ(Chained->Lines()->Get(1), QStringLiteral("text?"));
}

TEST_F(VellocChainTest, FreeingTheChainedEditorGivesTheOwnerItsHandlersBack)
{
  int LOwnerChanged = 0;
  // Wraps the owner's OnChange around its previous handler, so the test can see the owner's own
  // handlers still run after the chained editor is freed.
  Owner->Lines()->OnChange = [&, LBefore = Owner->Lines()->OnChange](QObject* ASender)
  {
    ++LOwnerChanged;
    LBefore(ASender);
  };
  Chained->ChainEditor(Owner.get());
  Chained.reset();
  EXPECT_EQ(Owner->Document()->WatcherCount(), 1);
  LOwnerChanged = 0;
  TypeAtEnd(*Owner, QStringLiteral("\nafter"));
  EXPECT_GT(LOwnerChanged, 0);
  EXPECT_EQ(Rows(*Owner), 31);
  for (int i = 0; i < 10 && Owner->Lines()->Count() > 30; ++i)
    Owner->DoUndo();
  EXPECT_EQ(Owner->Lines()->Count(), 30);
}

TEST_F(VellocChainTest, ChainingToASecondOwnerLeavesTheFirst)
{
  TVelloc LSecond(&Window);
  LSecond.SetText(QStringLiteral("second"));
  Chained->ChainEditor(Owner.get());
  Chained->ChainEditor(&LSecond);
  EXPECT_EQ(Chained->Lines(), LSecond.Lines());
  EXPECT_EQ(Chained->ChainedEditor(), &LSecond);
  // The first owner's edits reach no one else; the second's reach the chained one.
  const int32_t LChainedRows = Rows(*Chained);
  TypeAtEnd(*Owner, QStringLiteral("\n\n"));
  EXPECT_EQ(Rows(*Chained), LChainedRows);
  EXPECT_EQ(Rows(*Owner), 32);
  TypeAtEnd(LSecond, QStringLiteral("\nmore"));
  // The second owner's "second" plus one new line gives two rows in the chained editor.
  EXPECT_EQ(Rows(*Chained), 2);
  // Gone, the first owner has nothing to tell the chained editor.
  Owner.reset();
  EXPECT_EQ(Chained->ChainedEditor(), &LSecond);
  Chained->RemoveChainedEditor();
  EXPECT_EQ(Chained->Text(), QStringLiteral("own\ntext!"));
  EXPECT_EQ(LSecond.Document()->WatcherCount(), 1);
}

TEST_F(VellocChainTest, LoopsAndForeignListsAreRefused)
{
  Chained->ChainEditor(Chained.get());
  EXPECT_EQ(Chained->ChainedEditor(), nullptr);
  Chained->ChainEditor(Owner.get());
  // Chaining the owner to the editor already chained to it would form a loop, so the call is
  // refused and the owner keeps no chain.
  Owner->ChainEditor(Chained.get());
  EXPECT_EQ(Owner->ChainedEditor(), nullptr);
  EXPECT_EQ(Owner->Lines(), Chained->Lines());
  Chained.reset();
  EXPECT_EQ(Owner->Text(), Lines(30)) << "the owner keeps its own text";
  // Objects of two documents, or of none, are not hooked.
  TVelloc LThird(&Window);
  // These are the owner's lines and redo list with the third editor's own undo list, which belong
  // to two documents.
  LThird.HookEditorLines(Owner->Lines(), LThird.UndoList(), Owner->RedoList());
  EXPECT_NE(LThird.Lines(), Owner->Lines());
  TVellocLines LLoose;
  TVellocUndoList LUndo;
  TVellocUndoList LRedo;
  LThird.HookEditorLines(&LLoose, &LUndo, &LRedo);
  EXPECT_NE(LThird.Lines(), &LLoose);
}

TEST_F(VellocChainTest, ThreeEditorsLeaveInAnyOrder)
{
  auto LThird = std::make_unique<TVelloc>(&Window);
  Chained->ChainEditor(Owner.get());
  LThird->ChainEditor(Owner.get());
  // The one chained first leaves first: the later one keeps hearing the text.
  Chained.reset();
  TypeAtEnd(*Owner, QStringLiteral("\nfor the third"));
  EXPECT_EQ(Rows(*LThird), 31);
  TypeAtEnd(*LThird, QStringLiteral("\n!"));
  EXPECT_EQ(Rows(*Owner), 32);
  LThird.reset();
  // After both chained editors are freed, the owner's document reports one watcher and the owner
  // keeps working alone.
  EXPECT_EQ(Owner->Document()->WatcherCount(), 1);
  TypeAtEnd(*Owner, QStringLiteral("\nalone"));
  EXPECT_EQ(Rows(*Owner), 33);
}

} // namespace
