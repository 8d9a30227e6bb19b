/*
 * Tests the undo history a document keeps as one byte stream of records: their layout and budget,
 * and how undo and redo restore data, selection, cursor and changed marks. It also covers grouped
 * steps, descriptions, and how damaged records are refused. Each record starts with its total
 * length and flags, holds the old bytes plus an optional description and selection, and ends with
 * its length again. That trailer lets the newest record be found from the end of the stream.
 * Several tests write straight into the storage memory to read the layout or damage it, then
 * expect Undo to raise the damaged-history message and leave the document's bytes unchanged.
 */
#include "HexEditor.Consts.h"
#include "HexEditor.Editor.Document.h"
#include "HexEditor.Editor.UndoStorage.h"
#include "HexEditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using enum THexEditorUndoFlag;

namespace
{

// The one message Undo raises for any history it cannot read.
const QString GDamaged = QString::fromLatin1(HexEditorConsts::ERR_UNDO_DAMAGED);

TEST(HexEditorUndoStorage, TheBudgetDropsTheOldestRecordBeforeAddingOne)
{
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(Counting(16));
  // A 64-byte budget: the first 40-byte record fits, and the second brings the size to 80.
  LDoc.SetMaxUndo(64);
  // 29 head + 7 data + 4 trailer = 40 bytes a record.
  LDoc.RecordUndo(ufKindBytesChanged, 0, 7, 0);
  EXPECT_EQ(LDoc.UndoStorage().Size(), 40);
  LDoc.RecordUndo(ufKindBytesChanged, 1, 7, 0);
  EXPECT_EQ(LDoc.UndoStorage().Size(), 80) << "the newest record may exceed the budget";
  EXPECT_EQ(LDoc.UndoStorage().Count(), 2);
  // The oldest record is dropped before the third goes in, so the count stays 2 and the size 80
  // rather than 120.
  LDoc.RecordUndo(ufKindBytesChanged, 2, 7, 0);
  EXPECT_EQ(LDoc.UndoStorage().Count(), 2);
  EXPECT_EQ(LDoc.UndoStorage().Size(), 80);
  uint32_t LOldestPosition;
  // Offset 12 of a record holds its 32-bit position, and the oldest record starts the stream.
  std::memcpy(&LOldestPosition, LDoc.UndoStorage().Memory() + 12, 4);
  EXPECT_EQ(LOldestPosition, 1u) << "the record of position 0 went";
}

TEST(HexEditorUndoStorage, UndoAndRedoOfADeletion)
{
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(Counting(12));
  // Select(5, 3) covers bytes 5, 6 and 7, so SelectionEnd, which is inclusive, reads 7 after the
  // undo.
  LDoc.Select(5, 3);
  LDoc.DeleteSelection();
  QByteArray LAfter = Counting(12).remove(5, 3);
  ASSERT_EQ(LDoc.Bytes(), LAfter);
  EXPECT_TRUE(LDoc.Modified());

  LDoc.Undo();
  EXPECT_EQ(LDoc.Bytes(), Counting(12));
  EXPECT_FALSE(LDoc.ModifiedFlag()) << "back to the state before the first change";
  EXPECT_TRUE(LDoc.HasSelection()) << "the selection of the recording comes back";
  EXPECT_EQ(LDoc.SelectionStart(), 5);
  EXPECT_EQ(LDoc.SelectionEnd(), 7);
  // Undo moves the step to the redo side, so nothing is left to undo and one redo waits.
  EXPECT_FALSE(LDoc.CanUndo());
  ASSERT_TRUE(LDoc.CanRedo());

  EXPECT_TRUE(LDoc.Redo());
  EXPECT_EQ(LDoc.Bytes(), LAfter);
  EXPECT_TRUE(LDoc.ModifiedFlag());
  EXPECT_FALSE(LDoc.CanRedo());
  ASSERT_TRUE(LDoc.CanUndo()) << "the redone step can be undone again";
  // The redone deletion keeps its default description.
  EXPECT_EQ(LDoc.UndoDescription(), QStringLiteral("Remove data"));
  LDoc.Undo();
  EXPECT_EQ(LDoc.Bytes(), Counting(12));
}

TEST(HexEditorUndoStorage, OnlyTheStepUndoneLastIsRedoable)
{
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(Counting(4));
  LDoc.ChangeByte(0, 0xA0, 0);
  LDoc.ChangeByte(1, 0xA1, 1);
  LDoc.Undo();
  LDoc.Undo();
  EXPECT_EQ(LDoc.Bytes(), Counting(4));
  // Only one undone step is kept for redo. The second Undo reverted byte 0, and that step replaces
  // the earlier undone change to byte 1.
  EXPECT_TRUE(LDoc.Redo());
  EXPECT_EQ(LDoc.Bytes(), Bytes({0xA0, 1, 2, 3}));
  EXPECT_FALSE(LDoc.Redo()) << "the first undone step is gone";

  LDoc.Undo();
  ASSERT_TRUE(LDoc.CanRedo());
  // Any new change clears the waiting redo step.
  LDoc.ChangeByte(2, 0xA2, 2);
  EXPECT_FALSE(LDoc.CanRedo()) << "a new change drops the redo step";
}

TEST(HexEditorUndoStorage, AGroupedStepUndoesItsStepsInReverseAndCannotBeRedone)
{
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(Counting(8));
  LDoc.ChangeByte(0, 0x10, 0);
  const uint8_t LInsert[] = {0xEE, 0xEF};
  LDoc.InsertBuffer(LInsert, 2, 0); // depends on the first step's result
  // 0xEE is the byte the insert just placed at 0, so this step depends on the two before it, and
  // the group must undo them newest first.
  LDoc.ChangeByte(0xEE, 0x11, 0);
  // Groups the three newest steps under one description; the count of 4 shows the group adds a
  // record of its own.
  LDoc.CombineUndo(3, QStringLiteral("Paste twice"));
  EXPECT_EQ(LDoc.UndoStorage().Count(), 4);
  EXPECT_EQ(LDoc.UndoDescription(), QStringLiteral("Paste twice"));
  // One Undo reverts all three steps, and a grouped step leaves nothing to redo.
  LDoc.Undo();
  EXPECT_EQ(LDoc.Bytes(), Counting(8));
  EXPECT_FALSE(LDoc.CanRedo());
  EXPECT_FALSE(LDoc.CanUndo());
  EXPECT_EQ(LDoc.UndoDescription(), QStringLiteral("No undo"));
}

TEST(HexEditorUndoStorage, DescriptionsFollowTheNewestStep)
{
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(Counting(8));
  // A given description replaces the kind's default text for that step only.
  LDoc.ChangeByte(0, 9, 0, QStringLiteral("Typed 9"));
  EXPECT_EQ(LDoc.UndoStorage().Description(), QStringLiteral("Typed 9"));
  LDoc.ChangeByte(1, 9, 1);
  EXPECT_EQ(LDoc.UndoDescription(), QStringLiteral("Change byte(s)"));
  LDoc.Undo();
  // After the undo, the description is that of the step that is now newest.
  EXPECT_EQ(LDoc.UndoDescription(), QStringLiteral("Typed 9"));

  struct TCase
  {
    THexEditorUndoFlag Kind;
    const char* Text;
  };
  // Default text for each record kind.
  const TCase LDefaults[] = {
      {ufKindBytesChanged, "Change byte(s)"}, {ufKindByteRemoved, "Remove data"},
      {ufKindInsertBuffer, "Insert buffer"},  {ufKindReplace, "Replace"},
      {ufKindAppendBuffer, "Append buffer"},  {ufKindNibbleInsert, "Insert nibble"},
      {ufKindNibbleDelete, "Delete nibble"},  {ufKindConvert, "Convert"},
      {ufKindSelection, "Cursor movement"},   {ufKindCombined, "Multiple modification"},
      {ufKindAllData, "All data saved"},
  };
  for (const TCase& LCase : LDefaults)
    EXPECT_EQ(HexEditorConsts::UndoKindDescription(LCase.Kind), QString::fromLatin1(LCase.Text));
}

TEST(HexEditorUndoStorage, RecordLayoutWithDescriptionAndSelection)
{
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(Counting(8));
  LDoc.Select(2, 3);
  LDoc.RecordUndo(ufKindBytesChanged, 2, 3, 0, QStringLiteral("abc"));
  // 29 + 3 data + (2 x 3 + 4) description + 12 selection + 4 trailer
  ASSERT_EQ(LDoc.UndoStorage().Size(), 29 + 3 + 10 + 12 + 4);
  const uint8_t* LAt = LDoc.UndoStorage().Memory();
  int32_t LLength, LTrailer, LSel[3];
  uint32_t LFlags;
  std::memcpy(&LLength, LAt, 4);
  std::memcpy(&LFlags, LAt + 4, 4);
  // The trailer repeats the record length in its last four bytes, so a reader at the stream end
  // can step back to the record's start.
  std::memcpy(&LTrailer, LAt + LLength - 4, 4);
  // The three 32-bit selection values sit just before the trailer; Select(2, 3) saves start 2 and
  // inclusive end 4.
  std::memcpy(LSel, LAt + LLength - 16, 12);
  EXPECT_EQ(LLength, 58);
  EXPECT_EQ(LTrailer, 58);
  const auto LSet = THexEditorUndoFlags::FromRaw(LFlags);
  EXPECT_TRUE(LSet.Contains(ufKindBytesChanged));
  EXPECT_TRUE(LSet.Contains(ufFlagHasDescription));
  EXPECT_TRUE(LSet.Contains(ufFlagHasSelection));
  EXPECT_EQ(LSel[0], 2);
  EXPECT_EQ(LSel[1], 4);
  EXPECT_EQ(LSel[2], 2);
  // The old bytes follow the 29-byte head: positions 2..4 of 0..7 hold 2, 3 and 4.
  EXPECT_EQ(std::memcmp(LAt + 29, "\x02\x03\x04", 3), 0) << "the old bytes";
}

TEST(HexEditorUndoStorage, UndoWhileSuspendedEmptiesTheStorage)
{
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(Counting(4));
  LDoc.ChangeByte(0, 7, 0);
  // Each begin counts one suspension, and UndoEndUpdate returns the count left, here 0.
  EXPECT_EQ(LDoc.UndoBeginUpdate(), 1);
  LDoc.ChangeByte(1, 7, 1);
  EXPECT_EQ(LDoc.UndoStorage().Count(), 1) << "nothing recorded while suspended";
  // While suspended, CanUndo is false even though a record exists.
  EXPECT_FALSE(LDoc.CanUndo());
  // An Undo during suspension discards the whole history without reverting any byte.
  LDoc.Undo();
  EXPECT_EQ(LDoc.UndoStorage().Count(), 0);
  EXPECT_EQ(LDoc.UndoStorage().Size(), 0);
  EXPECT_EQ(LDoc.Bytes(), Bytes({7, 7, 2, 3})) << "the data stays";
  EXPECT_EQ(LDoc.UndoEndUpdate(), 0);
}

TEST(HexEditorUndoStorage, AllDataOfAnEmptyDocument)
{
  THexEditorDocument LDoc;
  // 34 is 29 head + one data byte + 4 trailer, although the document held nothing before.
  LDoc.SetBytes(Bytes({1, 2, 3}));
  EXPECT_EQ(LDoc.UndoStorage().Size(), 34) << "one zero data byte";
  LDoc.Undo();
  EXPECT_EQ(LDoc.DataSize(), 0);
  // Undo empties the document and Redo restores all three bytes.
  ASSERT_TRUE(LDoc.Redo());
  EXPECT_EQ(LDoc.Bytes(), Bytes({1, 2, 3}));
}

TEST(HexEditorUndoStorage, StateComesBackWithTheStep)
{
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(Counting(8));
  // The flags given here, char field off and second digit on, are what Undo must restore.
  LDoc.MoveCursor(3, false, true);
  LDoc.ChangeByte(3, 0x33, 3);
  LDoc.MoveCursor(6, true, false);
  // Undo restores the cursor state from before the change, not the later move to 6.
  LDoc.Undo();
  EXPECT_EQ(LDoc.CursorPosition(), 3);
  EXPECT_FALSE(LDoc.InCharField());
  EXPECT_TRUE(LDoc.State().SecondDigit);
  // The changed mark at 3 goes back along with the byte.
  EXPECT_FALSE(LDoc.GetByteChanged(3));
  ASSERT_TRUE(LDoc.Redo());
  EXPECT_EQ(LDoc.CursorPosition(), 6) << "redo brings back the state after the step";
  EXPECT_TRUE(LDoc.InCharField());
  EXPECT_TRUE(LDoc.GetByteChanged(3));
}

TEST(HexEditorUndoStorage, ADamagedHistoryRaisesAndLeavesTheDataAlone)
{
  struct TCase
  {
    const char* Name;
    std::function<void(THexEditorUndoStorage&)> Damage;
  };
  // Each damage hits the newest record, which Undo reads first. Cutting bytes breaks the trailer,
  // and a huge trailer length points before the stream start. In the last 40-byte record, offset
  // 12 is the position and offset 4 the flags, here set to bit 13 alone.
  const TCase LCases[] = {
      {"truncated", [](THexEditorUndoStorage& AStorage) { AStorage.SetSize(AStorage.Size() - 3); }},
      {"half a record", [](THexEditorUndoStorage& AStorage) { AStorage.SetSize(AStorage.Size() / 2 + 30); }},
      {"trailer too long",
       [](THexEditorUndoStorage& AStorage)
       {
         const int32_t LHuge = 0x7FFFFFF0;
         std::memcpy(const_cast<uint8_t*>(AStorage.Memory()) + AStorage.Size() - 4, &LHuge, 4);
       }},
      {"position beyond the data",
       [](THexEditorUndoStorage& AStorage)
       {
         const uint32_t LFar = 1000000;
         std::memcpy(const_cast<uint8_t*>(AStorage.Memory()) + AStorage.Size() - 40 + 12, &LFar, 4);
       }},
      {"no kind",
       [](THexEditorUndoStorage& AStorage)
       {
         const uint32_t LFlags = 1u << 13;
         std::memcpy(const_cast<uint8_t*>(AStorage.Memory()) + AStorage.Size() - 40 + 4, &LFlags, 4);
       }},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Name);
    THexEditorDocument LDoc;
    LDoc.LoadFromBytes(Counting(20));
    // Both RecordUndo records are 40 bytes and the newest is last, so it starts exactly 40 bytes
    // before the end.
    LDoc.RecordUndo(ufKindBytesChanged, 0, 7, 0); // 40 bytes
    LDoc.Select(4, 7);
    LDoc.DeleteSelection();
    LDoc.RecordUndo(ufKindBytesChanged, 1, 7, 0); // the newest, 40 bytes
    const QByteArray LBefore = LDoc.Bytes();
    LCase.Damage(LDoc.UndoStorage());
    // Undo refuses the newest record before changing any byte.
    EXPECT_EQ(HexErrorOf([&] { LDoc.Undo(); }), GDamaged);
    EXPECT_EQ(LDoc.Bytes(), LBefore);
    // After the raise no step remains to undo, and a further Undo does nothing.
    EXPECT_FALSE(LDoc.CanUndo());
    EXPECT_NO_THROW(LDoc.Undo());
  }
}

} // namespace

namespace
{

TEST(HexEditorUndoStorage, ASelectionStepBringsBackTheSelection)
{
  struct TCase
  {
    int Start, Count;
    bool Selected;
    int Cursor;
  };
  // With a count of 0 no selection comes back, and the cursor lands on the start position.
  const TCase LCases[] = {{5, 3, true, 5}, {6, 0, false, 6}};
  for (const TCase& LCase : LCases)
  {
    THexEditorDocument LDoc;
    LDoc.LoadFromBytes(Counting(16));
    LDoc.AddSelectionUndo(LCase.Start, LCase.Count);
    LDoc.MoveCursor(12, false, false);
    LDoc.Undo();
    EXPECT_EQ(LDoc.HasSelection(), LCase.Selected);
    if (LCase.Selected)
    {
      EXPECT_EQ(LDoc.SelectionStart(), LCase.Start);
      // SelectionEnd is inclusive: start 5 with count 3 gives 7.
      EXPECT_EQ(LDoc.SelectionEnd(), LCase.Start + LCase.Count - 1);
    }
    EXPECT_EQ(LDoc.CursorPosition(), LCase.Cursor);
    EXPECT_EQ(LDoc.Bytes(), Counting(16));
  }
}

TEST(HexEditorUndoStorage, ChangedMarksComeBackWithTheirBytes)
{
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(Counting(4));
  LDoc.ChangeByte(1, 0x51, 1);
  // The bytes 00 51 at 0 read as the word 0x5100; the new word 0x5177 differs only in the byte at
  // 0, which becomes 0x77.
  LDoc.ChangeWord(0x5100, 0x5177, 0); // only the first byte differs
  EXPECT_TRUE(LDoc.GetByteChanged(0));
  EXPECT_TRUE(LDoc.GetByteChanged(1));
  LDoc.Undo();
  EXPECT_EQ(LDoc.Bytes(), Bytes({0, 0x51, 2, 3}));
  EXPECT_FALSE(LDoc.GetByteChanged(0));
  EXPECT_TRUE(LDoc.GetByteChanged(1)) << "marked before the word change";
  ASSERT_TRUE(LDoc.Redo());
  EXPECT_EQ(LDoc.Bytes(), Bytes({0x77, 0x51, 2, 3}));
  EXPECT_TRUE(LDoc.GetByteChanged(0));
  // These two undos revert the word change and then the byte change, which clears mark 1.
  LDoc.Undo();
  LDoc.Undo();
  EXPECT_FALSE(LDoc.GetByteChanged(1));
  EXPECT_EQ(LDoc.Bytes(), Counting(4));
}

TEST(HexEditorUndoStorage, AppendedBytesAreRedone)
{
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(Counting(3));
  const char LTail[] = "xyz";
  // Appending selects the new bytes, 3 to 5 inclusive.
  LDoc.AppendBuffer(LTail, 3);
  EXPECT_EQ(LDoc.SelectionStart(), 3);
  EXPECT_EQ(LDoc.SelectionEnd(), 5);
  LDoc.Undo();
  EXPECT_EQ(LDoc.Bytes(), Counting(3));
  // Redo has to restore the appended bytes themselves.
  ASSERT_TRUE(LDoc.Redo());
  EXPECT_EQ(LDoc.Bytes(), Counting(3) + "xyz");
  LDoc.Undo();
  EXPECT_EQ(LDoc.Bytes(), Counting(3));
}

TEST(HexEditorUndoStorage, StreamSizesOutsideTheLimitRaise)
{
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(Counting(3));
  LDoc.ChangeByte(0, 1, 0);
  // Sizes below 0 or above INT32_MAX raise the same bounds message as the memory store and keep
  // the one record.
  for (int64_t LSize : {int64_t(-1), int64_t(INT32_MAX) + 1})
    EXPECT_EQ(HexErrorOf([&] { LDoc.UndoStorage().SetSize(LSize); }),
              QString::fromLatin1(HexEditorConsts::ERR_DATA_BOUNDS));
  EXPECT_EQ(LDoc.UndoStorage().Count(), 1);
  // 29 bytes cannot hold a head plus the 4-byte trailer, so no record is counted.
  LDoc.UndoStorage().SetSize(29);
  EXPECT_EQ(LDoc.UndoStorage().Count(), 0) << "too short for a record";
  // SetCount(0) also empties the stream.
  LDoc.UndoStorage().SetCount(0);
  EXPECT_EQ(LDoc.UndoStorage().Size(), 0);
}

} // namespace

namespace
{

// Flipped bytes anywhere in the history: undo either works or raises, and a
// raise leaves the data as it was.
TEST(HexEditorUndoStorage, RandomlyDamagedHistoryNeverBreaksTheData)
{
  // A fixed seed makes every round reproducible.
  std::mt19937 LRandom(5);
  for (int LRound = 0; LRound < 500; ++LRound)
  {
    THexEditorDocument LDoc;
    LDoc.LoadFromBytes(Counting(40));
    const char LBytes[] = "abcdef";
    LDoc.InsertBuffer(LBytes, 1 + int(LRandom() % 6), int(LRandom() % 40));
    LDoc.Select(int(LRandom() % 30), 1 + int(LRandom() % 5));
    LDoc.DeleteSelection(QStringLiteral("cut"));
    LDoc.InsertNibble(int(LRandom() % 30), LRandom() % 2);
    LDoc.Replace(LBytes, int(LRandom() % 30), int(LRandom() % 4), 1 + int(LRandom() % 5));
    // Between 0 and 2 steps are grouped in a round.
    LDoc.CombineUndo(int(LRandom() % 3));
    auto* LStream = const_cast<uint8_t*>(LDoc.UndoStorage().Memory());
    const int LSize = int(LDoc.UndoStorage().Size());
    // One to three bytes are each XORed with a value from 1 to 255, so each flip really changes
    // the byte. They fall within the last 80 bytes of the stream, or all of it when smaller, where
    // the newest records lie.
    for (int LFlip = 1 + int(LRandom() % 3); LFlip > 0; --LFlip)
      LStream[LSize - 1 - int(LRandom() % std::min(LSize, 80))] ^= uint8_t(1 + LRandom() % 255);
    // Five undos can reach past the newest records into older ones, and each must either succeed
    // or raise the damaged message with the bytes unchanged.
    for (int LStep = 0; LStep < 5; ++LStep)
    {
      const QByteArray LBefore = LDoc.Bytes();
      const QString LError = HexErrorOf([&] { LDoc.Undo(); });
      if (!LError.isEmpty())
      {
        EXPECT_EQ(LError, GDamaged);
        ASSERT_EQ(LDoc.Bytes(), LBefore);
      }
    }
  }
}

} // namespace
