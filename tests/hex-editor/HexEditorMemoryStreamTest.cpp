/*
 * Tests the hex editor's in-memory byte store: bounds checks on reads, writes and address lookups,
 * size limits, overlapping moves, hex text output and byte translation. Each test fills a store
 * through Fill, acts on it, and compares the raw bytes read back by Content with what it expects.
 * Raised errors are caught by HexErrorOf and compared as text with the bounds message. Cases that
 * must fail also check that the store is unchanged, so a failing call has to check its range
 * before it touches any byte.
 */
#include "HexEditor.Consts.h"
#include "HexEditor.Editor.MemoryStream.h"
#include "HexEditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// The message every out-of-range call must raise; comparing texts lets one value cover reads,
// writes, address lookups, sizing and moves.
const QString GBounds = QString::fromLatin1(HexEditorConsts::ERR_DATA_BOUNDS);

// Sizes the store first, because WriteBufferAt raises on any range past the current size.
void Fill(THexEditorMemoryStream& AStore, const QByteArray& ABytes)
{
  AStore.SetSize(ABytes.size());
  AStore.WriteBufferAt(ABytes.constData(), 0, ABytes.size());
}

QByteArray Content(const THexEditorMemoryStream& AStore)
{
  // Wraps the store's memory as a byte array of its current size, for comparison with expected
  // arrays.
  return QByteArray(reinterpret_cast<const char*>(AStore.Memory()), AStore.Size());
}

TEST(HexEditorMemoryStream, AccessOutsideTheDataRaisesAndChangesNothing)
{
  struct TCase
  {
    // A range of Count bytes from Index, and whether a store of ten bytes must accept it.
    int64_t Index, Count;
    bool Ok;
  };
  // A ten-byte store accepts a range only when Index >= 0, Count >= 0 and Index + Count <= 10.
  // {10, 0} is an empty range at the end and passes, while {10, 1} reaches one byte past it. {1,
  // INT64_MAX} would overflow a plain Index + Count, so it checks that the sum cannot wrap to a
  // small value.
  const TCase LCases[] = {
      {0, 0, true},          {0, 10, true},         {9, 1, true},          {10, 0, true},
      {10, 1, false},        {-1, 1, false},        {0, 11, false},        {5, -1, false},
      {INT32_MAX, 1, false}, {1, INT64_MAX, false}, {INT64_MIN, 0, false},
  };
  THexEditorMemoryStream LStore;
  Fill(LStore, Counting(10));
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(testing::Message() << LCase.Index << "," << LCase.Count);
    char LBuffer[16] = {};
    // The read count is clamped to the 16-byte buffer; a negative count stays negative through
    // std::min.
    const QString LRead =
        HexErrorOf([&] { LStore.ReadBufferAt(LBuffer, LCase.Index, std::min<int64_t>(LCase.Count, 16)); });
    const QString LAddress = HexErrorOf([&] { LStore.GetAddress(LCase.Index, LCase.Count); });
    const QString LWrite = HexErrorOf(
        [&]
        {
          // The write count is clamped to the literal's eleven bytes, so even an accepted write
          // never reads past it; {1, INT64_MAX} becomes {1, 11}, still past the end.
          LStore.WriteBufferAt("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", LCase.Index,
                               std::min<int64_t>(LCase.Count, 11));
        });
    EXPECT_EQ(LAddress, LCase.Ok ? QString() : GBounds);
    // Only cases whose count is not cut by the clamp still describe the failing range for the read
    // and write checks; {1, INT64_MAX} is checked only through GetAddress.
    if (!LCase.Ok && LCase.Count <= 16)
    {
      EXPECT_EQ(LRead, GBounds);
      EXPECT_EQ(LWrite, GBounds);
    }
    if (!LCase.Ok)
    {
      // A failing call must leave all ten bytes as they were.
      EXPECT_EQ(Content(LStore), Counting(10));
    }
    // Refilled so that bytes written by an accepted case cannot affect the next one.
    Fill(LStore, Counting(10));
  }
}

TEST(HexEditorMemoryStream, SizesOutsideTheLimitRaise)
{
  THexEditorMemoryStream LStore;
  Fill(LStore, Bytes({1, 2, 3}));
  // Sizes of -1 and above INT32_MAX are rejected and leave the content unchanged.
  for (int64_t LSize : {int64_t(-1), int64_t(INT32_MAX) + 1, INT64_MAX})
  {
    EXPECT_EQ(HexErrorOf([&] { LStore.SetSize(LSize); }), GBounds) << LSize;
    EXPECT_EQ(Content(LStore), Bytes({1, 2, 3}));
  }
  // Growing pads with zero bytes, and shrinking keeps the leading bytes.
  LStore.SetSize(5);
  EXPECT_EQ(Content(LStore), Bytes({1, 2, 3, 0, 0})) << "new bytes are zero";
  LStore.SetSize(1);
  EXPECT_EQ(Content(LStore), Bytes({1}));
}

TEST(HexEditorMemoryStream, MoveCopiesOverlappingRangesAsThroughABuffer)
{
  struct TCase
  {
    int From, To, Count;
    QByteArray Expected;
  };
  // Traced on bytes 0..7: moving 4 bytes from 0 to 2 gives 0 1 0 1 2 3 6 7, so the whole source is
  // read before the overlap is overwritten. Moving from 2 to 0 gives 2 3 4 5 4 5 6 7, and From
  // equal to To changes nothing.
  const TCase LCases[] = {
      {0, 2, 4, Bytes({0, 1, 0, 1, 2, 3, 6, 7})},
      {2, 0, 4, Bytes({2, 3, 4, 5, 4, 5, 6, 7})},
      {0, 4, 4, Bytes({0, 1, 2, 3, 0, 1, 2, 3})},
      {3, 3, 2, Counting(8)},
  };
  for (const TCase& LCase : LCases)
  {
    THexEditorMemoryStream LStore;
    Fill(LStore, Counting(8));
    LStore.Move(LCase.From, LCase.To, LCase.Count);
    EXPECT_EQ(Content(LStore), LCase.Expected) << LCase.From << "->" << LCase.To;
  }
  THexEditorMemoryStream LStore;
  Fill(LStore, Counting(8));
  // The destination end 5 + 4 = 9 passes the 8-byte size, so the move raises and leaves the store
  // unchanged.
  EXPECT_EQ(HexErrorOf([&] { LStore.Move(0, 5, 4); }), GBounds);
  EXPECT_EQ(Content(LStore), Counting(8));
}

TEST(HexEditorMemoryStream, GetAsHex)
{
  THexEditorMemoryStream LStore;
  Fill(LStore, Bytes({0x0A, 0xBC, 0x12, 0xF0}));
  // Each byte gives two upper-case digits. With the last argument true, the two digits of each
  // byte swap (0xBC gives CB) while the byte order stays.
  EXPECT_EQ(LStore.GetAsHex(0, 4, false), QStringLiteral("0ABC12F0"));
  EXPECT_EQ(LStore.GetAsHex(1, 2, true), QStringLiteral("CB21"));
  // An empty range at the end gives an empty text, while 3 + 2 passes the 4-byte end and raises.
  EXPECT_EQ(LStore.GetAsHex(4, 0, false), QString());
  EXPECT_EQ(HexErrorOf([&] { LStore.GetAsHex(3, 2, false); }), GBounds);
}

TEST(HexEditorMemoryStream, OnlyTheCustomTranslationChangesBytes)
{
  // The custom tables are shared through a reference, so a copy is kept and put back at the end
  // for other tests.
  THexEditorCustomTranslation& LTables = HexEditorCustomTranslation();
  const THexEditorCustomTranslation LSaved = LTables;
  LTables.Display[0x41] = QChar(u'z'); // stored 0x41 means 'z'
  LTables.Input[u'z'] = 0x41;
  // 0x42's display character does not fit in one byte; the custom translation below leaves 0x42
  // unchanged.
  LTables.Display[0x42] = QChar(u'\x263A'); // a character beyond one byte

  THexEditorMemoryStream LStore;
  Fill(LStore, Bytes({0x41, 0x42, 0x43}));
  // For these three kinds, the test only requires that translating there and back restores the
  // original bytes.
  for (auto LKind :
       {THexEditorTranslationKind::tkAsIs, THexEditorTranslationKind::tkDos8, THexEditorTranslationKind::tkASCII})
  {
    LStore.TranslateToAnsi(LKind, 0, 3);
    LStore.TranslateFromAnsi(LKind, 0, 3);
    EXPECT_EQ(Content(LStore), Bytes({0x41, 0x42, 0x43}));
  }
  // Custom maps 0x41 to 'z' through Display and back through Input, while 0x42 and 0x43 stay as
  // they are.
  LStore.TranslateToAnsi(THexEditorTranslationKind::tkCustom, 0, 3);
  EXPECT_EQ(Content(LStore), Bytes({'z', 0x42, 0x43}));
  LStore.TranslateFromAnsi(THexEditorTranslationKind::tkCustom, 0, 3);
  EXPECT_EQ(Content(LStore), Bytes({0x41, 0x42, 0x43}));
  // Start 2 with count 2 ends past the three bytes and raises.
  EXPECT_EQ(HexErrorOf([&] { LStore.TranslateToAnsi(THexEditorTranslationKind::tkCustom, 2, 2); }), GBounds);
  LTables = LSaved;
}

} // namespace
