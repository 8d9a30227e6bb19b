/*
 * Tests the hex editor document's byte operations together with their undo and redo records:
 * nibble shifts, bookmarks, resizing, fixed-size refusals, bounds errors, replace, custom
 * translation and find. Most tests load bytes with LoadFromBytes, perform one operation, check the
 * bytes as hex text, then undo and redo. Invalid input must raise a specific error through
 * HexErrorOf and leave both the data and the undo storage untouched. Two randomised tests compare
 * the document with plain models: a hex-digit string for nibble shifts, and a byte array with an
 * undo stack and one redo slot for mixed edits.
 */
#include "HexEditor.Consts.h"
#include "HexEditor.Editor.Document.h"
#include "HexEditor.Editor.UndoStorage.h"
#include "HexEditorTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <random>

using enum THexEditorUndoFlag;

namespace
{

// Error texts expected from out-of-range calls and from refused inserts.
const QString GBounds = QString::fromLatin1(HexEditorConsts::ERR_DATA_BOUNDS);
const QString GNoUndo = QString::fromLatin1(HexEditorConsts::ERR_NOUNDO);

// Lists the *.ZORT files in the temp folder, to show that a nibble shift creates no temporary
// file.
QStringList ZortFiles()
{
  return QDir(QDir::tempPath()).entryList({QStringLiteral("*.ZORT")}, QDir::Files);
}

TEST(HexEditorDocument, NibbleShiftsAndTheirUndo)
{
  struct TCase
  {
    bool Insert, High;
    int Position;
    QByteArray Start, Expected;
  };
  // Insert puts a 0 digit before the chosen nibble and grows the data by one byte; delete removes
  // the nibble and pads a 0 at the end. For example, deleting the low nibble at 0 in 12 34 leaves
  // digits 134, padded to 13 40.
  const TCase LCases[] = {
      {true, true, 0, Bytes({0x12, 0x34}), Bytes({0x01, 0x23, 0x40})},
      {true, false, 0, Bytes({0x12, 0x34}), Bytes({0x10, 0x23, 0x40})},
      {false, true, 0, Bytes({0x12, 0x34}), Bytes({0x23, 0x40})},
      {false, false, 0, Bytes({0x12, 0x34}), Bytes({0x13, 0x40})},
      {true, true, 1, Bytes({0x12, 0x34}), Bytes({0x12, 0x03, 0x40})},
      {false, false, 1, Bytes({0x12, 0x34}), Bytes({0x12, 0x30})},
      {true, true, 0, Bytes({0xAB}), Bytes({0x0A, 0xB0})},
      {false, true, 0, Bytes({0xAB}), Bytes({0xB0})},
  };
  const QStringList LZortBefore = ZortFiles();
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(testing::Message() << (LCase.Insert ? "insert " : "delete ") << (LCase.High ? "high " : "low ")
                                    << LCase.Position);
    THexEditorDocument LDoc;
    LDoc.LoadFromBytes(LCase.Start);
    const bool LDone =
        LCase.Insert ? LDoc.InsertNibble(LCase.Position, LCase.High) : LDoc.DeleteNibble(LCase.Position, LCase.High);
    ASSERT_TRUE(LDone);
    EXPECT_EQ(LDoc.Bytes().toHex(), LCase.Expected.toHex());
    LDoc.Undo();
    EXPECT_EQ(LDoc.Bytes().toHex(), LCase.Start.toHex());
    ASSERT_TRUE(LDoc.Redo());
    EXPECT_EQ(LDoc.Bytes().toHex(), LCase.Expected.toHex());
  }
  EXPECT_EQ(ZortFiles(), LZortBefore) << "the shift is done in memory";

  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(Bytes({0x12}));
  // Position 1 is past the only byte and -1 is before it: both shifts return false and record no
  // undo step.
  EXPECT_FALSE(LDoc.InsertNibble(1, true));
  EXPECT_FALSE(LDoc.DeleteNibble(-1, true));
  EXPECT_EQ(LDoc.Bytes(), Bytes({0x12}));
  EXPECT_FALSE(LDoc.CanUndo());
}

// Digit-string model of the nibble shift, over lengths that use the word path.
TEST(HexEditorDocument, NibbleShiftsMatchADigitModelOnLongData)
{
  std::mt19937 LRandom(7);
  for (int LRound = 0; LRound < 200; ++LRound)
  {
    const int LSize = 1 + int(LRandom() % 40);
    QByteArray LStart(LSize, Qt::Uninitialized);
    for (char& LByte : LStart)
      LByte = char(LRandom());
    const int LPosition = int(LRandom() % LSize);
    const bool LInsert = LRandom() % 2, LHigh = LRandom() % 2;
    QByteArray LDigits = LStart.toHex();
    // The nibble index in the hex string: two digits per byte, with the high nibble first.
    const int LDigit = 2 * LPosition + (LHigh ? 0 : 1);
    // The digit model: insert adds a 0 digit and pads another 0 at the end, delete removes one
    // digit and pads a 0.
    if (LInsert)
      LDigits.insert(LDigit, '0').append('0');
    else
      LDigits.remove(LDigit, 1).append('0');
    THexEditorDocument LDoc;
    LDoc.LoadFromBytes(LStart);
    LInsert ? LDoc.InsertNibble(LPosition, LHigh) : LDoc.DeleteNibble(LPosition, LHigh);
    ASSERT_EQ(LDoc.Bytes().toHex(), LDigits) << LStart.toHex().constData() << " at " << LPosition;
    LDoc.Undo();
    ASSERT_EQ(LDoc.Bytes(), LStart);
  }
}

TEST(HexEditorDocument, BookmarksFollowInsertsAndDeletions)
{
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(QByteArray(200, 'x'));
  // Bookmark 3 lies after the deleted block and bookmark 4 lies before it.
  LDoc.SetBookmarkValues(3, 100, false);
  LDoc.SetBookmarkValues(4, 45, true);
  int LEvents = 0;
  LDoc.OnBookmarkChanged = [&](QObject*) { ++LEvents; };
  LDoc.Select(50, 10);
  LDoc.DeleteSelection();
  // Deleting 10 bytes at 50 moves the bookmark at 100 back to 90; the one at 45 is ahead of the
  // block and stays.
  EXPECT_EQ(LDoc.Bookmark(3).Position, 90);
  EXPECT_EQ(LDoc.Bookmark(4).Position, 45);
  EXPECT_GE(LEvents, 1);
  LDoc.Undo();
  EXPECT_EQ(LDoc.Bookmark(3).Position, 100);
  EXPECT_EQ(LDoc.Bookmark(4).Position, 45) << "a bookmark before the deletion stays";

  // When the deleted range contains the bookmark, the bookmark keeps its position instead of
  // moving.
  LDoc.Select(95, 10); // covers 100: the bookmark stays where it is
  LDoc.DeleteSelection();
  EXPECT_EQ(LDoc.Bookmark(3).Position, 100);

  const char LTwo[] = "ab";
  // Two bytes inserted at 10 push both later bookmarks forward by 2: 45 to 47 and 100 to 102.
  LDoc.InsertBuffer(LTwo, 2, 10);
  EXPECT_EQ(LDoc.Bookmark(4).Position, 47);
  EXPECT_EQ(LDoc.Bookmark(3).Position, 102);
  LDoc.Undo();
  EXPECT_EQ(LDoc.Bookmark(4).Position, 45);

  LDoc.SetBookmarkValues(4, 45, true);
  // Setting a bookmark at its current position toggles it off, which reads back as -1.
  EXPECT_EQ(LDoc.Bookmark(4).Position, -1) << "setting it again at the same place clears it";
  EXPECT_EQ(HexErrorOf([&] { LDoc.SetBookmarkValues(10, 1, false); }), QStringLiteral("Invalid bookmark index"));
  EXPECT_EQ(HexErrorOf([&] { LDoc.Bookmark(-1); }), QStringLiteral("Invalid bookmark index"));
}

TEST(HexEditorDocument, SettingTheSize)
{
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(Counting(10));
  LDoc.SetSetDataSizeFillByte(0xFF);
  // Growing fills the new bytes with the chosen fill byte, and the resize is a single undo step.
  LDoc.SetDataSize(16);
  EXPECT_EQ(LDoc.Bytes(), Counting(10) + QByteArray(6, '\xFF'));
  EXPECT_EQ(LDoc.UndoStorage().Count(), 1);
  LDoc.Undo();
  EXPECT_EQ(LDoc.Bytes(), Counting(10));
  LDoc.SetDataSize(4);
  EXPECT_EQ(LDoc.Bytes(), Counting(4));
  LDoc.Undo();
  EXPECT_EQ(LDoc.Bytes(), Counting(10));
  EXPECT_EQ(HexErrorOf([&] { LDoc.SetDataSize(-1); }), GBounds);

  // With a fixed size, resizing raises its own error, inserts raise the no-undo error, and insert
  // mode cannot be switched on; overwriting still works and marks the byte as changed.
  LDoc.SetFixedFileSize(true);
  EXPECT_EQ(HexErrorOf([&] { LDoc.SetDataSize(12); }), QStringLiteral("Cannot change fixed filesize"));
  const char LByte = 'q';
  EXPECT_EQ(HexErrorOf([&] { LDoc.InsertBuffer(&LByte, 1, 0); }), GNoUndo);
  EXPECT_EQ(HexErrorOf([&] { LDoc.InsertNibble(0, true); }), GNoUndo);
  EXPECT_EQ(LDoc.Bytes(), Counting(10));
  LDoc.SetInsertMode(true);
  EXPECT_FALSE(LDoc.InsertMode()) << "no insert mode with a fixed size";
  // Arguments are old byte, new byte, position, matching the call in the random test below.
  LDoc.ChangeByte(0, 0x55, 0);
  EXPECT_EQ(LDoc.GetDataAt(0), 0x55) << "overwriting works";
  EXPECT_TRUE(LDoc.GetByteChanged(0));
}

TEST(HexEditorDocument, AnEmptiedNewDocumentIsNotModified)
{
  THexEditorDocument LDoc;
  LDoc.SetInsertMode(true);
  const char LText[] = "abc";
  LDoc.InsertBuffer(LText, 3, 0);
  EXPECT_TRUE(LDoc.Modified());
  LDoc.Select(0, 3);
  LDoc.DeleteSelection();
  EXPECT_EQ(LDoc.DataSize(), 0);
  // Deleting everything from a new document brings it back to unmodified, and position 0 of empty
  // data is out of bounds.
  EXPECT_FALSE(LDoc.Modified());
  EXPECT_EQ(HexErrorOf([&] { LDoc.ChangeByte(0, 1, 0); }), GBounds);
}

TEST(HexEditorDocument, ChangesOutsideTheDataRaiseAndChangeNothing)
{
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(Counting(8));
  const char LBuffer[4] = {};
  // Each action reaches past the 8 bytes or uses a negative or overflowing count; every one must
  // raise the bounds error before changing any byte or recording undo.
  const std::function<void()> LActions[] = {
      [&] { LDoc.GetDataAt(8); },
      [&] { LDoc.SetDataAt(-1, 0); },
      [&] { LDoc.WriteBuffer(LBuffer, 6, 4); },
      [&] { LDoc.WriteBuffer(nullptr, 0, 2); },
      [&] { LDoc.Replace(nullptr, 0, 2, 2); },
      [&] { LDoc.ChangeByte(0, 1, 8); },
      [&] { LDoc.ChangeWord(0, 1, 7); },
      [&] { LDoc.InsertBuffer(LBuffer, 4, 9); },
      [&] { LDoc.InsertBuffer(LBuffer, -4, 0); },
      [&] { LDoc.InsertBuffer(LBuffer, INT32_MAX, 0); },
      [&] { LDoc.Replace(LBuffer, 9, 1, 1); },
      [&] { LDoc.Replace(LBuffer, 0, 1, INT32_MAX); },
      [&] { LDoc.InternalDelete(6, 9); },
      [&] { LDoc.InternalDelete(5, 4); },
      [&] { LDoc.InternalInsertBuffer(LBuffer, 1, -1); },
      [&] { LDoc.InternalInsertNibble(8, true); },
      [&] { LDoc.RecordUndo(ufKindBytesChanged, 6, 3, 0); },
      [&] { LDoc.RecordUndo(ufKindReplace, 0, 1, -1); },
  };
  int LIndex = 0;
  for (const auto& LAction : LActions)
  {
    EXPECT_EQ(HexErrorOf(LAction), GBounds) << "action " << LIndex++;
    EXPECT_EQ(LDoc.Bytes(), Counting(8));
    EXPECT_EQ(LDoc.UndoStorage().Count(), 0);
  }
}

TEST(HexEditorDocument, ReplaceAndReplaceSelection)
{
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(Counting(8));
  const char LNew[] = "\xAA\xBB\xCC";
  // Replace(buffer, position, old count, new count) returns the number of bytes written: one byte
  // at 2 becomes three, so the data grows from 8 to 10.
  EXPECT_EQ(LDoc.Replace(LNew, 2, 1, 3), 3);
  EXPECT_EQ(LDoc.Bytes(), Bytes({0, 1, 0xAA, 0xBB, 0xCC, 3, 4, 5, 6, 7}));
  // Only 2 bytes remain from position 8 of the 10, so only 2 are written and the size stays 10.
  EXPECT_EQ(LDoc.Replace(LNew, 8, 5, 5), 2) << "cut to the bytes that remain";
  EXPECT_EQ(LDoc.Bytes(), Bytes({0, 1, 0xAA, 0xBB, 0xCC, 3, 4, 5, 0xAA, 0xBB}));
  LDoc.Undo();
  LDoc.Undo();
  EXPECT_EQ(LDoc.Bytes(), Counting(8));

  LDoc.Select(1, 4);
  LDoc.ReplaceSelection(LNew, 1);
  // Four selected bytes become one, and the selection collapses to an empty one at 1.
  EXPECT_EQ(LDoc.Bytes(), Bytes({0, 0xAA, 5, 6, 7}));
  EXPECT_EQ(LDoc.SelectionStart(), 1);
  EXPECT_EQ(LDoc.SelectionEnd(), 1);
  LDoc.Undo();
  EXPECT_EQ(LDoc.Bytes(), Counting(8));

  LDoc.SetFixedFileSize(true);
  LDoc.Select(1, 2);
  LDoc.ReplaceSelection(LNew, 3);
  // With a fixed size only as many new bytes as the selection holds (2 of the 3) are written.
  EXPECT_EQ(LDoc.Bytes(), Bytes({0, 0xAA, 0xBB, 3, 4, 5, 6, 7})) << "cut to the selection";
}

TEST(HexEditorDocument, ReplaceWithNothingLeftToOverwriteInsertsOrRefuses)
{
  const char LNew[] = "\xAA\xBB\xCC";
  struct TCase
  {
    const char* What;
    QByteArray Before;
    int32_t Position, OldCount, NewCount;
    bool Fixed;
    QByteArray After;
    int32_t Result;
    const char* Error;
  };
  const QByteArray LTwo = Bytes({1, 2});
  // At the end of the data there is nothing to overwrite, so the new bytes are appended; with a
  // fixed size this raises the fixed-size error instead, and zero counts do nothing without an
  // error.
  const TCase LCases[] = {
      {"empty data", QByteArray(), 0, 3, 3, false, Bytes({0xAA, 0xBB, 0xCC}), 3, nullptr},
      {"empty data, other counts", QByteArray(), 0, 1, 2, false, Bytes({0xAA, 0xBB}), 2, nullptr},
      {"at the end", LTwo, 2, 2, 2, false, Bytes({1, 2, 0xAA, 0xBB}), 2, nullptr},
      {"at the end, fixed size", LTwo, 2, 2, 2, true, LTwo, 0, HexEditorConsts::ERR_FIXED_FILESIZE},
      {"empty data, fixed size", QByteArray(), 0, 1, 1, true, QByteArray(), 0, HexEditorConsts::ERR_FIXED_FILESIZE},
      {"nothing at all", LTwo, 2, 0, 0, false, LTwo, 0, nullptr},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.What);
    THexEditorDocument LDoc;
    LDoc.LoadFromBytes(LCase.Before);
    LDoc.SetFixedFileSize(LCase.Fixed);
    int32_t LResult = 0;
    const QString LError =
        HexErrorOf([&] { LResult = LDoc.Replace(LNew, LCase.Position, LCase.OldCount, LCase.NewCount); });
    EXPECT_EQ(LError, LCase.Error ? QString::fromLatin1(LCase.Error) : QString());
    EXPECT_EQ(LResult, LCase.Result);
    EXPECT_EQ(LDoc.Bytes().toHex(), LCase.After.toHex());
    // A change is one undoable step; nothing done leaves no step and no mark.
    EXPECT_EQ(LDoc.UndoStorage().Count(), LCase.After == LCase.Before ? 0 : 1);
    EXPECT_EQ(LDoc.Modified(), LCase.After != LCase.Before);
    while (LDoc.CanUndo())
      LDoc.Undo();
    EXPECT_EQ(LDoc.Bytes().toHex(), LCase.Before.toHex());
  }
}

TEST(HexEditorDocument, ConvertRangeThroughTheCustomTranslation)
{
  // The translation tables are global, so they are saved first and restored at the end for later
  // tests.
  THexEditorCustomTranslation& LTables = HexEditorCustomTranslation();
  const THexEditorCustomTranslation LSaved = LTables;
  LTables.Input[0x41] = 0xC1;
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(QByteArray("AAA"));
  // Converts positions 1 to 2 inclusive through the custom input table, so 0x41 becomes 0xC1 in
  // both.
  LDoc.ConvertRange(1, 2, THexEditorTranslationKind::tkAsIs, THexEditorTranslationKind::tkCustom);
  EXPECT_EQ(LDoc.Bytes(), Bytes({0x41, 0xC1, 0xC1}));
  // The range 2..3 runs past the last index, 2, so nothing happens and no second undo step is
  // added.
  LDoc.ConvertRange(2, 3, THexEditorTranslationKind::tkAsIs, THexEditorTranslationKind::tkCustom);
  EXPECT_EQ(LDoc.UndoStorage().Count(), 1) << "a range beyond the data does nothing";
  LDoc.Undo();
  EXPECT_EQ(LDoc.Bytes(), QByteArray("AAA"));
  LTables = LSaved;
}

TEST(HexEditorDocument, FindInTheBytes)
{
  THexEditorDocument LDoc;
  LDoc.LoadFromBytes(QByteArray("abcabdABD\x00\xFFxyzabd", 17));
  struct TCase
  {
    QString Pattern;
    int Start, End;
    bool IgnoreCase;
    int Expected;
  };
  // End is the last index a match may touch: "abd" at 14 ends at 16, so End 16 finds it and End 15
  // does not. A negative start is treated as 0, and an empty pattern or one longer than the data
  // gives -1.
  const TCase LCases[] = {
      {QStringLiteral("abd"), 0, 100, false, 3},
      {QStringLiteral("abd"), 4, 100, false, 14},
      {QStringLiteral("abd"), 4, 16, false, 14},
      {QStringLiteral("abd"), 4, 15, false, -1},
      {QStringLiteral("abd"), 6, 100, true, 6},
      {QStringLiteral("ABD"), 0, 100, false, 6},
      {QStringLiteral("a"), 0, 0, false, 0},
      {QString(QChar(0)) + QChar(0xFF), 0, 100, false, 9},
      {QStringLiteral("abcabdABD\x00\xFFxyzabdX"), 0, 100, false, -1},
      {QString(), 0, 100, false, -1},
      {QStringLiteral("zab"), -5, 100, false, 13},
  };
  for (const TCase& LCase : LCases)
    EXPECT_EQ(
        LDoc.Find(LCase.Pattern.constData(), int32_t(LCase.Pattern.size()), LCase.Start, LCase.End, LCase.IgnoreCase),
        LCase.Expected)
        << LCase.Pattern.toStdString() << " " << LCase.Start;
}

TEST(HexEditorDocument, FindAgreesWithAPlainScan)
{
  std::mt19937 LRandom(11);
  for (int LRound = 0; LRound < 300; ++LRound)
  {
    // Data drawn from a three-letter alphabet gives many partial matches, which catches shift
    // mistakes; QByteArray::indexOf is the reference.
    QByteArray LData(int(LRandom() % 200), Qt::Uninitialized);
    for (char& LByte : LData)
      LByte = char('a' + LRandom() % 3);
    QByteArray LPattern(1 + int(LRandom() % 5), Qt::Uninitialized);
    for (char& LByte : LPattern)
      LByte = char('a' + LRandom() % 3);
    const int LStart = LData.isEmpty() ? 0 : int(LRandom() % LData.size());
    THexEditorDocument LDoc;
    LDoc.LoadFromBytes(LData);
    const QString LText = QString::fromLatin1(LPattern);
    EXPECT_EQ(LDoc.Find(LText.constData(), int32_t(LText.size()), LStart, INT32_MAX, false),
              int(LData.indexOf(LPattern, LStart)));
  }
}

TEST(HexEditorDocument, FindReportsProgressAndHandsOverToOnFind)
{
  THexEditorDocument LDoc;
  // 5000 'a' bytes then 'b' put the only match at 4999, so the search crosses most of the data
  // while reporting progress.
  LDoc.LoadFromBytes(QByteArray(5000, 'a') + "b");
  LDoc.FindProgress = true;
  QList<int> LPercents;
  LDoc.OnProgress = [&](QObject*, THexEditorProgressKind AKind, const QString& AName, uint8_t APercent, bool&)
  {
    EXPECT_EQ(AKind, THexEditorProgressKind::pkFind);
    // An unnamed document reports itself as "Untitled".
    EXPECT_EQ(AName, QStringLiteral("Untitled"));
    LPercents.append(APercent);
  };
  const QString LPattern = QStringLiteral("ab");
  EXPECT_EQ(LDoc.Find(LPattern.constData(), 2, 0, INT32_MAX, false), 4999);
  ASSERT_FALSE(LPercents.isEmpty());
  EXPECT_EQ(LPercents.first(), 0);
  EXPECT_GE(LPercents.last(), 90);

  // When OnFind is set the document returns the handler's position: 1000 plus the pattern length 2
  // gives 1002, and the wildcard passed in is QChar(0).
  LDoc.OnFind =
      [](QObject*, const QChar*, int32_t APatLength, int32_t, int32_t, bool, QChar AWildcard, int32_t& AFoundPos)
  {
    EXPECT_EQ(AWildcard, QChar(0));
    AFoundPos = 1000 + APatLength;
  };
  EXPECT_EQ(LDoc.Find(LPattern.constData(), 2, 0, 10, false), 1002);
}

// A plain model: the bytes, a stack of earlier states and one redo state.
struct TModel
{
  QByteArray Bytes;
  QList<QByteArray> Undo;
  // One redo slot: a new change clears it, and an undo overwrites it, so only the last undone
  // state can be redone.
  std::optional<QByteArray> Redo;

  // Every change pushes the old bytes onto the undo stack and drops the redo state.
  void Change(const QByteArray& ANew)
  {
    Undo.append(Bytes);
    Bytes = ANew;
    Redo.reset();
  }
};

TEST(HexEditorDocument, RandomEditsMatchAPlainModel)
{
  for (unsigned LSeed : {1u, 2u, 3u, 4u})
  {
    SCOPED_TRACE(LSeed);
    std::mt19937 LRandom(LSeed);
    // Returns a number from 0 to AMax-1, or 0 when AMax is not positive.
    const auto Next = [&](int AMax) { return AMax <= 0 ? 0 : int(LRandom() % unsigned(AMax)); };
    const QByteArray LOriginal = Counting(64);
    THexEditorDocument LDoc;
    // The undo count is compared with the model's after every one of up to 400 steps, so the test
    // relies on no step being dropped with this setting.
    LDoc.SetMaxUndo(0);
    LDoc.LoadFromBytes(LOriginal);
    TModel LModel{LOriginal, {}, {}};
    for (int LStep = 0; LStep < 400; ++LStep)
    {
      const int LSize = LModel.Bytes.size();
      QByteArray LBuffer(1 + Next(6), Qt::Uninitialized);
      for (char& LByte : LBuffer)
        LByte = char(LRandom());
      switch (Next(9))
      {
      case 0: // insert
      {
        const int LAt = Next(LSize + 1);
        LDoc.InsertBuffer(LBuffer.constData(), int32_t(LBuffer.size()), LAt);
        LModel.Change(QByteArray(LModel.Bytes).insert(LAt, LBuffer));
        break;
      }
      case 1: // delete
        if (LSize > 0)
        {
          const int LAt = Next(LSize);
          // At most 5 bytes, and never past the end: from LAt the count is 1 to min(5, LSize -
          // LAt).
          const int LCount = 1 + Next(std::min(5, LSize - LAt));
          LDoc.Select(LAt, LCount);
          LDoc.DeleteSelection();
          LModel.Change(QByteArray(LModel.Bytes).remove(LAt, LCount));
        }
        break;
      case 2: // replace, other length (nothing to replace in empty data)
      {
        if (LSize == 0)
          break;
        // LAt may equal LSize; the old count is then 0 and the replace becomes an append.
        const int LAt = Next(LSize + 1);
        const int LOld = std::min(Next(4), LSize - LAt);
        if (LOld == 0 && LBuffer.isEmpty())
          break;
        LDoc.Replace(LBuffer.constData(), LAt, LOld, int32_t(LBuffer.size()));
        LModel.Change(QByteArray(LModel.Bytes).replace(LAt, LOld, LBuffer));
        break;
      }
      case 3: // overwrite one byte
        if (LSize > 0)
        {
          const int LAt = Next(LSize);
          const uint8_t LOld = uint8_t(LModel.Bytes[LAt]);
          // Adds 1 to 200 modulo 256, so the new byte always differs from the old one (0xFF + 1
          // wraps to 0x00).
          const uint8_t LNew = uint8_t(LOld + 1 + Next(200));
          LDoc.ChangeByte(LOld, LNew, LAt);
          QByteArray LBytes = LModel.Bytes;
          LBytes[LAt] = char(LNew);
          LModel.Change(LBytes);
        }
        break;
      case 4: // nibble
        if (LSize > 0)
        {
          const int LAt = Next(LSize);
          const bool LInsert = Next(2), LHigh = Next(2);
          QByteArray LDigits = LModel.Bytes.toHex();
          if (LInsert)
            LDigits.insert(2 * LAt + (LHigh ? 0 : 1), '0').append('0');
          else
            LDigits.remove(2 * LAt + (LHigh ? 0 : 1), 1).append('0');
          LInsert ? LDoc.InsertNibble(LAt, LHigh) : LDoc.DeleteNibble(LAt, LHigh);
          LModel.Change(QByteArray::fromHex(LDigits));
        }
        break;
      case 5: // replace the selection
        if (LSize > 0)
        {
          const int LAt = Next(LSize);
          const int LCount = 1 + Next(std::min(4, LSize - LAt));
          LDoc.Select(LAt, LCount);
          LDoc.ReplaceSelection(LBuffer.constData(), int32_t(LBuffer.size()));
          LModel.Change(QByteArray(LModel.Bytes).replace(LAt, LCount, LBuffer));
        }
        break;
      // Undo has two of the nine cases, so it is drawn twice as often as any other action.
      case 6:
      case 7: // undo
        if (!LModel.Undo.isEmpty())
        {
          ASSERT_TRUE(LDoc.CanUndo());
          LDoc.Undo();
          LModel.Redo = LModel.Bytes;
          LModel.Bytes = LModel.Undo.takeLast();
        }
        else
          EXPECT_FALSE(LDoc.CanUndo());
        break;
      case 8: // redo
        // Redo must succeed exactly when the model holds a redo state.
        EXPECT_EQ(LDoc.Redo(), LModel.Redo.has_value());
        if (LModel.Redo)
        {
          LModel.Undo.append(LModel.Bytes);
          LModel.Bytes = *LModel.Redo;
          LModel.Redo.reset();
        }
        break;
      }
      ASSERT_EQ(LDoc.Bytes().toHex(), LModel.Bytes.toHex()) << "step " << LStep;
      ASSERT_EQ(LDoc.UndoStorage().Count(), LModel.Undo.size()) << "step " << LStep;
    }
    // Undoing every step must lead back to the 64 starting bytes.
    while (LDoc.CanUndo())
      LDoc.Undo();
    EXPECT_EQ(LDoc.Bytes(), LOriginal);
  }
}

} // namespace
