/*
 * Exercises the undo list on its own, without an editor: block numbering, nested block state,
 * which change reasons count as text changes, popping, group breaks, locking, the added-item
 * callback, clearing, copying between lists and replacing single items. Items are added through a
 * helper with fixed positions, so only the reason, block number and text vary. Automatic block
 * numbers come from a counter kept by each list; the first outer block in a fresh list gets 11,
 * and the counter is not reset by Clear or copied by Assign.
 */
#include "Velloc.Undo.List.h"

#include "Exception.h"

#include <gtest/gtest.h>

namespace
{

using enum TVellocChangeReason;

void Add(TVellocUndoList& AList, TVellocChangeReason AReason, int32_t ABlock = 0, const QString& AText = {})
{
  AList.AddChange(AReason, GetPosition(3, 1), GetPosition(1, 1), GetPosition(5, 1), AText,
                  TVellocSelectionMode::smNormal, ABlock);
}

// Block numbers the items get from a script of calls: 'B' BeginBlock(0),
// 'F' BeginBlock(500), 'E' EndBlock, 'a' AddChange(crInsert), 'f' AddChange
// with the fixed number 7.
std::vector<int32_t> BlockNumbersOf(const char* AScript)
{
  TVellocUndoList LList;
  for (const char* LStep = AScript; *LStep; ++LStep)
    switch (*LStep)
    {
    case 'B': LList.BeginBlock(); break;
    case 'F': LList.BeginBlock(500); break;
    case 'E': LList.EndBlock(); break;
    case 'a': Add(LList, crInsert); break;
    case 'f': Add(LList, crInsert, 7); break;
    }
  std::vector<int32_t> LNumbers;
  for (int32_t LIndex = 0; LIndex < LList.ItemCount(); ++LIndex)
    LNumbers.push_back(LList.Items(LIndex)->ChangeBlockNumber());
  return LNumbers;
}

} // namespace

TEST(VellocUndoListTest, BlockNumbering)
{
  struct TCase
  {
    const char* Script;
    std::vector<int32_t> Expected;
  };
  // For example, "BaBaEEBaE": the outer B takes 11, the inner B shares it, so both items get 11;
  // after both Es, the next B takes 12. Items outside any block get 0.
  const TCase LCases[] = {
      {"a", {0}},
      {"BaEBaE", {11, 12}},
      {"FaEBaE", {500, 11}},         // a fixed number does not use up an automatic one
      {"BaBaEaEa", {11, 11, 11, 0}}, // nested blocks share the outer number
      {"FBaEaE", {500, 500}},        // a nested automatic block takes no new number
      {"BfaE", {7, 11}},             // an item's own number wins over the block's
      {"BaBaEEBaE", {11, 11, 12}},
  };
  for (const TCase& LCase : LCases)
    EXPECT_EQ(BlockNumbersOf(LCase.Script), LCase.Expected) << LCase.Script;
}

TEST(VellocUndoListTest, BlockStateAndEndBlockWithoutBlock)
{
  TVellocUndoList LList;
  // EndBlock with no open block throws EAssertionFailed, both on a fresh list and after every
  // block is closed.
  EXPECT_THROW(LList.EndBlock(), EAssertionFailed);
  LList.BeginBlock();
  LList.BeginBlock();
  LList.EndBlock();
  // BlockCount holds the number of open nesting levels; the list is inside a block while it is
  // above zero.
  EXPECT_TRUE(LList.InsideUndoBlock());
  EXPECT_EQ(LList.BlockCount(), 1);
  LList.EndBlock();
  EXPECT_FALSE(LList.InsideUndoBlock());
  EXPECT_EQ(LList.BlockCount(), 0);
  try
  {
    LList.EndBlock();
    FAIL() << "EndBlock without a block must fail";
  }
  catch (const EAssertionFailed& E)
  {
    EXPECT_EQ(E.Message(), "Assertion failure");
  }
}

TEST(VellocUndoListTest, BlockNumbersAreNotReusedAfterClear)
{
  TVellocUndoList LList;
  LList.BeginBlock();
  LList.EndBlock();
  LList.Clear();
  LList.BeginBlock();
  Add(LList, crInsert);
  // Clear keeps the counter: the first block used 11, so the block opened after Clear gives 12.
  EXPECT_EQ(LList.LastChangeBlockNumber(), 12);
}

TEST(VellocUndoListTest, ChangedAndChangeCountFollowTextChangingReasons)
{
  struct TCase
  {
    TVellocChangeReason Reason;
    bool TextChanging;
  };
  // Only the seven text-changing reasons set Changed and raise ChangeCount; the other five are
  // still stored as items.
  const TCase LCases[] = {
      {crInsert, true},      {crPaste, true},      {crDragDropInsert, true}, {crDelete, true},
      {crLineBreak, true},   {crIndent, true},     {crUnindent, true},       {crCaret, false},
      {crMultiCaret, false}, {crSelection, false}, {crNothing, false},       {crGroupBreak, false},
  };
  for (const TCase& LCase : LCases)
  {
    TVellocUndoList LList;
    Add(LList, LCase.Reason);
    EXPECT_EQ(LList.ItemCount(), 1);
    EXPECT_EQ(LList.Changed(), LCase.TextChanging) << int(LCase.Reason);
    EXPECT_EQ(LList.ChangeCount(), LCase.TextChanging ? 1 : 0) << int(LCase.Reason);
  }
}

TEST(VellocUndoListTest, ChangedStaysSetAfterANonChangingItemAndPopTakesItFromThePoppedItem)
{
  TVellocUndoList LList;
  Add(LList, crInsert);
  Add(LList, crSelection);
  EXPECT_TRUE(LList.Changed());
  EXPECT_EQ(LList.ChangeCount(), 1);

  // Popping sets Changed from the popped item: the selection item makes it false while ChangeCount
  // keeps the insert's 1; popping the insert makes it true and drops the count to 0.
  std::unique_ptr<TVellocUndoItem> LItem = LList.PopItem();
  ASSERT_TRUE(LItem);
  EXPECT_EQ(LItem->ChangeReason(), crSelection);
  EXPECT_FALSE(LList.Changed());
  EXPECT_EQ(LList.ChangeCount(), 1);

  LItem = LList.PopItem();
  EXPECT_TRUE(LList.Changed());
  EXPECT_EQ(LList.ChangeCount(), 0);
  // An empty list pops a null pointer and peeks nullptr.
  EXPECT_FALSE(LList.PopItem());
  EXPECT_EQ(LList.PeekItem(), nullptr);
}

TEST(VellocUndoListTest, AddChangeFillsTheItem)
{
  TVellocUndoList LList;
  LList.AddChange(crDelete, GetPosition(4, 2), GetPosition(1, 2), GetPosition(9, 3), "gone",
                  TVellocSelectionMode::smColumn);
  const TVellocUndoItem* LItem = LList.PeekItem();
  ASSERT_NE(LItem, nullptr);
  EXPECT_EQ(LItem->ChangeReason(), crDelete);
  EXPECT_EQ(LItem->ChangeCaretPosition(), GetPosition(4, 2));
  EXPECT_EQ(LItem->ChangeBeginPosition(), GetPosition(1, 2));
  EXPECT_EQ(LItem->ChangeEndPosition(), GetPosition(9, 3));
  EXPECT_EQ(LItem->ChangeString(), "gone");
  EXPECT_EQ(LItem->ChangeSelectionMode(), TVellocSelectionMode::smColumn);
  // Outside a block and with no explicit number, the item's block is 0 and it carries no data
  // pointer.
  EXPECT_EQ(LItem->ChangeBlockNumber(), 0);
  EXPECT_EQ(LItem->ChangeData(), nullptr);
  EXPECT_EQ(LList.LastChangeString(), "gone");
  EXPECT_EQ(LList.LastChangeReason(), crDelete);
}

TEST(VellocUndoListTest, EmptyListQueries)
{
  TVellocUndoList LList;
  EXPECT_FALSE(LList.CanUndo());
  EXPECT_EQ(LList.LastChangeReason(), crNothing);
  EXPECT_EQ(LList.LastChangeBlockNumber(), 0);
  EXPECT_EQ(LList.LastChangeString(), "");
  // Items checks its index, so index 0 of an empty list throws EListError.
  EXPECT_THROW(LList.Items(0), EListError);
}

TEST(VellocUndoListTest, GroupBreaks)
{
  struct TCase
  {
    const char* Name;
    std::function<void(TVellocUndoList&)> Prepare;
    int32_t ExpectedItems;
  };
  // A break is added to an empty list, dropped right after another break, skipped after an item
  // that has a block number, and never added while the list is locked.
  const TCase LCases[] = {
      {"empty list", [](TVellocUndoList&) {}, 1},
      {"twice", [](TVellocUndoList& L) { L.AddGroupBreak(); }, 1},
      {"after a block item", [](TVellocUndoList& L) { Add(L, crInsert, 11); }, 1},
      {"after a plain item", [](TVellocUndoList& L) { Add(L, crInsert); }, 2},
      {"locked", [](TVellocUndoList& L) { L.Lock(); }, 0},
  };
  for (const TCase& LCase : LCases)
  {
    TVellocUndoList LList;
    LCase.Prepare(LList);
    LList.AddGroupBreak();
    EXPECT_EQ(LList.ItemCount(), LCase.ExpectedItems) << LCase.Name;
  }

  TVellocUndoList LList;
  LList.AddGroupBreak();
  const TVellocUndoItem* LBreak = LList.PeekItem();
  EXPECT_EQ(LBreak->ChangeReason(), crGroupBreak);
  EXPECT_EQ(LBreak->ChangeSelectionMode(), TVellocSelectionMode::smNormal);
  // A break item carries position (0, 0) and normal selection mode, and it does not set Changed.
  EXPECT_EQ(LBreak->ChangeCaretPosition(), GetPosition(0, 0));
  EXPECT_FALSE(LList.Changed());
}

TEST(VellocUndoListTest, LockingStopsRecordingAndUnlockNeverGoesBelowZero)
{
  TVellocUndoList LList;
  LList.Lock();
  Add(LList, crInsert);
  EXPECT_EQ(LList.ItemCount(), 0);
  EXPECT_FALSE(LList.Changed());
  EXPECT_EQ(LList.ChangeCount(), 0);
  LList.Unlock();
  // Extra Unlock calls are ignored, so after two Unlocks for one Lock, a single Lock stops
  // recording again.
  LList.Unlock();
  Add(LList, crInsert);
  EXPECT_EQ(LList.ItemCount(), 1);
  // A second Unlock did not leave a credit: one Lock locks again.
  LList.Lock();
  Add(LList, crInsert);
  EXPECT_EQ(LList.ItemCount(), 1);
}

TEST(VellocUndoListTest, OnAddedUndoFiresForEveryItemButGroupBreaks)
{
  TVellocUndoList LList;
  int LCalls = 0;
  QObject* LSender = nullptr;
  LList.OnAddedUndo = [&](QObject* ASender)
  {
    ++LCalls;
    LSender = ASender;
  };
  Add(LList, crCaret);
  LList.AddGroupBreak();
  // Neither a pushed break nor a null push calls the callback; the null push stores nothing, which
  // leaves the caret item, the added break and the pushed break.
  auto LBreak = std::make_unique<TVellocUndoItem>();
  LBreak->SetChangeReason(crGroupBreak);
  LList.PushItem(std::move(LBreak));
  LList.PushItem(nullptr);
  EXPECT_EQ(LCalls, 1);
  EXPECT_EQ(LSender, &LList);
  EXPECT_EQ(LList.ItemCount(), 3);
}

TEST(VellocUndoListTest, ClearKeepsChangedLockAndRedoState)
{
  TVellocUndoList LList;
  LList.BeginBlock();
  Add(LList, crInsert);
  LList.SetInsideRedo(true);
  LList.Lock();
  // Clear drops the items, ChangeCount and BlockCount, but Changed, the inside-block flag, the
  // redo flag and the lock all stay.
  LList.Clear();
  EXPECT_EQ(LList.ItemCount(), 0);
  EXPECT_EQ(LList.ChangeCount(), 0);
  EXPECT_EQ(LList.BlockCount(), 0);
  EXPECT_TRUE(LList.Changed());
  EXPECT_TRUE(LList.InsideUndoBlock());
  EXPECT_TRUE(LList.InsideRedo());
  Add(LList, crInsert);
  EXPECT_EQ(LList.ItemCount(), 0) << "still locked";
}

TEST(VellocUndoListTest, AssignCopiesItemsAndBlockStateButNotCounters)
{
  TVellocUndoList LSource;
  // Three empty blocks use 11, 12 and 13, so the next outer block takes 14.
  for (int LBlock = 0; LBlock < 3; ++LBlock)
  {
    LSource.BeginBlock();
    LSource.EndBlock();
  }
  LSource.BeginBlock(); // 14
  LSource.BeginBlock();
  Add(LSource, crInsert, 0, "a");
  Add(LSource, crCaret, 0, "b");
  LSource.Lock();
  LSource.SetInsideRedo(true);

  TVellocUndoList LTarget;
  LTarget.BeginBlock(); // uses 11; the target's counter stays its own
  LTarget.EndBlock();
  // Assign copies the items as new objects, along with block nesting, the current block number,
  // the redo flag and the lock count, but not Changed, ChangeCount or the automatic counter.
  LTarget.Assign(LSource);
  ASSERT_EQ(LTarget.ItemCount(), 2);
  EXPECT_NE(LTarget.Items(0), LSource.Items(0));
  EXPECT_EQ(LTarget.Items(0)->ChangeString(), "a");
  EXPECT_EQ(LTarget.Items(1)->ChangeReason(), crCaret);
  EXPECT_EQ(LTarget.Items(1)->ChangeBlockNumber(), 14);
  EXPECT_TRUE(LTarget.InsideUndoBlock());
  EXPECT_EQ(LTarget.BlockCount(), 2);
  EXPECT_EQ(LTarget.ChangeBlockNumber(), 14);
  EXPECT_TRUE(LTarget.InsideRedo());
  EXPECT_EQ(LTarget.ChangeCount(), 0);
  EXPECT_FALSE(LTarget.Changed());
  Add(LTarget, crInsert);
  EXPECT_EQ(LTarget.ItemCount(), 2) << "the lock count is copied";

  // The copied BlockCount of 2 needs two EndBlocks; the next block then takes 12, because the
  // target's own counter had only used 11.
  LTarget.Unlock();
  LTarget.EndBlock();
  EXPECT_TRUE(LTarget.InsideUndoBlock());
  LTarget.EndBlock();
  EXPECT_FALSE(LTarget.InsideUndoBlock());
  LTarget.BeginBlock();
  Add(LTarget, crInsert);
  EXPECT_EQ(LTarget.LastChangeBlockNumber(), 12) << "the next number comes from the target's own counter";
}

TEST(VellocUndoListTest, WritingAnItemHandsTheOldOneBack)
{
  TVellocUndoList LList;
  Add(LList, crInsert, 0, "old");
  auto LNew = std::make_unique<TVellocUndoItem>();
  LNew->SetChangeString("new");
  // SetItems hands back the replaced item; a null item throws EAssertionFailed and an index past
  // the end throws EListError.
  std::unique_ptr<TVellocUndoItem> LOld = LList.SetItems(0, std::move(LNew));
  ASSERT_TRUE(LOld);
  EXPECT_EQ(LOld->ChangeString(), "old");
  EXPECT_EQ(LList.Items(0)->ChangeString(), "new");
  EXPECT_THROW(LList.SetItems(0, nullptr), EAssertionFailed);
  EXPECT_THROW(LList.SetItems(1, std::make_unique<TVellocUndoItem>()), EListError);
}

TEST(VellocUndoListTest, ItemAssignCopiesAllFields)
{
  TVellocUndoItem LSource;
  int LData = 0;
  LSource.SetChangeBeginPosition(GetPosition(1, 2));
  LSource.SetChangeBlockNumber(42);
  LSource.SetChangeCaretPosition(GetPosition(3, 4));
  LSource.SetChangeData(&LData);
  LSource.SetChangeEndPosition(GetPosition(5, 6));
  LSource.SetChangeReason(crPaste);
  LSource.SetChangeSelectionMode(TVellocSelectionMode::smNormal);
  LSource.SetChangeString("text");
  TVellocUndoItem LTarget;
  LTarget.Assign(LSource);
  EXPECT_EQ(LTarget.ChangeBeginPosition(), GetPosition(1, 2));
  EXPECT_EQ(LTarget.ChangeBlockNumber(), 42);
  EXPECT_EQ(LTarget.ChangeCaretPosition(), GetPosition(3, 4));
  // The data pointer itself is copied, so both items point to the same LData.
  EXPECT_EQ(LTarget.ChangeData(), &LData);
  EXPECT_EQ(LTarget.ChangeEndPosition(), GetPosition(5, 6));
  EXPECT_EQ(LTarget.ChangeReason(), crPaste);
  EXPECT_EQ(LTarget.ChangeSelectionMode(), TVellocSelectionMode::smNormal);
  EXPECT_EQ(LTarget.ChangeString(), "text");
}
