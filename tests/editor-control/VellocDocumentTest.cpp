// Views that share one document: every edit in either view reaches both, and
// each keeps a row map, a caret and a history that agree with the text.

#include "HighlighterTestSupport.h"
#include "TestSupport.h"
#include "Velloc.RightMargin.h"
#include "Velloc.h"
#include "VellocCoreTestAccess.h"

#include <QRandomGenerator>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using namespace HighlighterTestSupport;

// Two views side by side in one shown window, the second wrapping its rows at a right margin of
// 20, joined by ShareDocument at the end of each SetUp.
class VellocDocumentTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FWindow = std::make_unique<QWidget>();
    FWindow->resize(900, 500);
    for (int i = 0; i < 2; ++i)
    {
      FViews[i] = new TVelloc(FWindow.get());
      FViews[i]->setGeometry(i * 450, 0, 440, 400);
      FViews[i]->Highlighter()->LoadFromFile(FixturePath("editor-control/highlighters/c-like.json"));
    }
    FWindow->show();
    // The second view wraps its rows, the first does not.
    FViews[1]->RightMargin()->SetPosition(20);
    FViews[1]->WordWrap()->SetWidth(TVellocWordWrapWidth::wwwRightMargin);
    FViews[1]->WordWrap()->SetActive(true);
    ShareDocument();
  }

  // Joins the views by handing the second view the first one's document; the chained fixture
  // overrides this, so the same tests also run over a chain.
  virtual void ShareDocument() { FViews[1]->SetDocument(FViews[0]->Document()); }
  void RandomEditsKeepBothConsistent();

  // The row map of a view follows each edit as a fresh layout gives it.
  void ExpectRowMapFollowed(TVelloc& AView, int AEdit)
  {
    // The map is built with false and then with true, and the two must match; a row left stale by
    // the edits since the last build makes them differ.
    AView.CreateLineNumbersCache(false);
    const std::vector<std::vector<int32_t>> LFollowed = TVellocCoreTestAccess::RowMap(AView);
    AView.CreateLineNumbersCache(true);
    ASSERT_EQ(LFollowed, TVellocCoreTestAccess::RowMap(AView)) << "edit " << AEdit;
  }

  std::unique_ptr<QWidget> FWindow;
  TVelloc* FViews[2] = {nullptr, nullptr};
};

TEST_F(VellocDocumentTest, ViewsShareTheStoreTheHistoryTheMarksAndTheFile)
{
  TVelloc& A = *FViews[0];
  TVelloc& B = *FViews[1];
  EXPECT_EQ(A.Document(), B.Document());
  EXPECT_EQ(A.Lines(), B.Lines());
  EXPECT_EQ(A.UndoList(), B.UndoList());
  EXPECT_EQ(A.RedoList(), B.RedoList());
  EXPECT_EQ(A.Bookmarks(), B.Bookmarks());
  EXPECT_EQ(A.Marks(), B.Marks());

  // Each handler counts a call only when the sender is its own view, so one change must notify
  // each view exactly once, with itself as sender.
  int LModifiedA = 0;
  int LModifiedB = 0;
  A.Events().OnModified = [&](QObject* ASender) { LModifiedA += ASender == &A; };
  B.Events().OnModified = [&](QObject* ASender) { LModifiedB += ASender == &B; };
  A.SetText(QStringLiteral("one\ntwo"));
  B.SetTextPosition(TVellocTextPosition(4, 1));
  B.InsertTextAtCaret(QStringLiteral("!"));
  EXPECT_EQ(A.Lines()->Get(1), QStringLiteral("two!"));
  // A change one view records makes the document modified for both.
  const TVellocTextPosition LPosition = GetPosition(5, 1);
  // The change is recorded through B's undo list only, yet A must report itself modified and both
  // handlers must fire once.
  B.UndoList()->AddChange(TVellocChangeReason::crInsert, LPosition, GetPosition(4, 1), LPosition, QStringLiteral("!"),
                          TVellocSelectionMode::smNormal);
  EXPECT_TRUE(A.Modified());
  EXPECT_EQ(LModifiedA, 1);
  EXPECT_EQ(LModifiedB, 1);
  EXPECT_EQ(A.UndoList()->ItemCount(), 1);
  // Clearing the flag through A clears it for B, since both read the one document.
  A.SetModified(false);
  EXPECT_FALSE(B.Modified());
  // A line the other view inserts above the caret keeps the caret on its text.
  A.SetTextPosition(TVellocTextPosition(1, 0));
  A.InsertTextAtCaret(QStringLiteral("zero\n"));
  EXPECT_EQ(B.TextPosition().Line, 2);
  EXPECT_EQ(B.Lines()->Get(B.TextPosition().Line), QStringLiteral("two!"));

  // The full name is split into a file name and a path that keeps its trailing slash.
  A.SetFullFilename(QStringLiteral("/tmp/shared.c"));
  EXPECT_EQ(B.Filename(), QStringLiteral("shared.c"));
  EXPECT_EQ(B.FilePath(), QStringLiteral("/tmp/"));

  // A view given a document of its own leaves the shared one to the other.
  B.SetDocument(nullptr);
  EXPECT_NE(A.Lines(), B.Lines());
  EXPECT_TRUE(B.Text().isEmpty());
  EXPECT_EQ(B.Document()->WatcherCount(), 1);
  // From here B's text lives in its own store, so A's lines and A's watcher count stay as they
  // were.
  B.SetText(QStringLiteral("own"));
  EXPECT_EQ(A.Lines()->Get(0), QStringLiteral("zero"));
  EXPECT_EQ(A.Document()->WatcherCount(), 1);
}

TEST_F(VellocDocumentTest, ABookmarkFollowsAnEditOfEitherViewOnce)
{
  TVelloc& A = *FViews[0];
  TVelloc& B = *FViews[1];
  A.SetText(QStringLiteral("a\nb\nc\nd\ne"));
  A.SetBookmark(0, GetPosition(1, 3));
  B.SetTextPosition(GetPosition(1, 0));
  B.CommandProcessor(TKeyCommands::DeleteLine);
  EXPECT_EQ(A.Bookmarks()->Items(0)->Line(), 2);
  B.CommandProcessor(TKeyCommands::InsertLine);
  B.CommandProcessor(TKeyCommands::InsertLine);
  EXPECT_EQ(A.Bookmarks()->Items(0)->Line(), 4);
  A.CommandProcessor(TKeyCommands::GoToNextBookmark);
  EXPECT_EQ(A.TextPosition(), GetPosition(1, 4));
  EXPECT_EQ(A.Lines()->Get(4), QStringLiteral("d"));
}

// The second view chained to the first: the same text through the relays.
class VellocChainedDocumentTest : public VellocDocumentTest
{
protected:
  // Chains the second view to the first instead of handing it the document.
  void ShareDocument() override { FViews[1]->ChainEditor(FViews[0]); }
};

TEST_F(VellocDocumentTest, RandomEditsInEitherViewKeepBothConsistent)
{
  RandomEditsKeepBothConsistent();
}

TEST_F(VellocChainedDocumentTest, RandomEditsInEitherChainedViewKeepBothConsistent)
{
  ASSERT_EQ(FViews[1]->ChainedEditor(), FViews[0]);
  RandomEditsKeepBothConsistent();
}

// Starts from 120 generated lines and runs 400 random edits from a fixed seed, so a failure
// repeats at the same edit number on every run.
void VellocDocumentTest::RandomEditsKeepBothConsistent()
{
  FViews[0]->SetText(GenerateCLikeLines(120, 3).join(QLatin1Char('\n')));
  const QString CPieces[] = {QStringLiteral("x"),
                             QStringLiteral("/*"),
                             QStringLiteral("*/"),
                             QStringLiteral("\n"),
                             QStringLiteral("a b c d e f g h i j"),
                             QStringLiteral("\t"),
                             QStringLiteral("\n/* two\nlines */\n")};
  QRandomGenerator LRandom(20261216);
  TVellocLines& LLines = *FViews[0]->Lines();
  int LChanges = 0;
  for (int LEdit = 0; LEdit < 400; ++LEdit)
  {
    TVelloc& LView = *FViews[LRandom.bounded(2)];
    // Line and column are drawn from the shared store; the column runs from 1 to one past the line
    // end, so edits also land at line ends.
    const int32_t LLine = int32_t(LRandom.bounded(LLines.Count()));
    const int32_t LChar = 1 + int32_t(LRandom.bounded(LLines.StringLength(LLine) + 1));
    LView.SetTextPosition(TVellocTextPosition(LChar, LLine));
    // Of the six outcomes, four edit through a view and count as changes; two insert into or
    // delete from the store directly, past both views.
    switch (LRandom.bounded(6))
    {
    case 0:
    case 1:
      // Typing or pasting at the caret.
      LView.InsertTextAtCaret(CPieces[LRandom.bounded(int(std::size(CPieces)))]);
      ++LChanges;
      break;
    case 2:
    case 3:
    {
      // A selection over up to three lines replaced, or deleted.
      const int32_t LEndLine = std::min(LLines.Count() - 1, LLine + int32_t(LRandom.bounded(3)));
      const int32_t LEndChar = 1 + int32_t(LRandom.bounded(LLines.StringLength(LEndLine) + 1));
      LView.SetSelectionStartPosition(TVellocTextPosition(LChar, LLine));
      LView.SetSelectionEndPosition(TVellocTextPosition(LEndChar, LEndLine));
      LView.SetSelectedText(LRandom.bounded(2) ? QString() : QStringLiteral("z\nw"));
      ++LChanges;
      break;
    }
    case 4:
      // The store changed directly.
      LLines.Insert(LLine, QStringLiteral("int q = 0; /* direct */"));
      break;
    default:
      // At least one line is kept, and the count is capped so the deletion stops before the last
      // line.
      if (LLines.Count() > 1)
        LLines.DeleteLines(LLine, std::min<int32_t>(1 + int32_t(LRandom.bounded(3)), LLines.Count() - LLine - 1));
      break;
    }
    // After each edit both views must show one store, the same text and modified flag, and
    // highlighter ranges equal to a full scan of the lines.
    ASSERT_EQ(FViews[0]->Lines(), FViews[1]->Lines());
    ASSERT_EQ(FViews[0]->Text(), FViews[1]->Text()) << "edit " << LEdit;
    ASSERT_EQ(FViews[0]->Modified(), FViews[1]->Modified()) << "edit " << LEdit;
    ASSERT_EQ(StoredRanges(LLines), FullScan(*FViews[1]->Highlighter(), LLines)) << "edit " << LEdit;
    // Each view is checked on its own, since only the second wraps its rows.
    for (TVelloc* LEach : FViews)
    {
      ExpectRowMapFollowed(*LEach, LEdit);
      // Each caret stands on a line of the text, in a row of the view.
      const TVellocTextPosition LCaret = LEach->TextPosition();
      ASSERT_GE(LCaret.Line, 0) << "edit " << LEdit;
      ASSERT_LT(LCaret.Line, std::max(LLines.Count(), 1)) << "edit " << LEdit;
      ASSERT_LE(LEach->ViewPosition().Row, std::max(LEach->LineNumbersCount(), 1)) << "edit " << LEdit;
    }
  }
  // The direct store edits are not counted, so this shows that edits through the views made up a
  // real share of the 400.
  ASSERT_GT(LChanges, 100);
  EXPECT_EQ(FViews[0]->UndoList(), FViews[1]->UndoList());
}

// Deleting the first view must leave the lines and the bookmark with the second, which becomes the
// document's only watcher and can still edit it.
TEST_F(VellocDocumentTest, AViewOutlivesTheOtherAndKeepsTheDocument)
{
  FViews[0]->SetText(QStringLiteral("kept\ntext"));
  auto LMark = std::make_unique<TVellocMark>();
  LMark->SetLine(1);
  LMark->SetIndex(0);
  FViews[0]->Bookmarks()->Add(std::move(LMark));
  delete FViews[0];
  FViews[0] = nullptr;
  EXPECT_EQ(FViews[1]->Lines()->Count(), 2);
  EXPECT_EQ(FViews[1]->Bookmarks()->Count(), 1);
  EXPECT_EQ(FViews[1]->Document()->WatcherCount(), 1);
  FViews[1]->InsertTextAtCaret(QStringLiteral("still "));
  EXPECT_EQ(FViews[1]->Lines()->Get(0), QStringLiteral("still kept"));
}

} // namespace
