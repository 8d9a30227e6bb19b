/*
 * Checks the hex editor control's keyboard, mouse and selection behaviour. InputEditor builds a
 * shown, focused editor over given bytes. CellPoint, BytePoint and ByteRightPoint turn byte
 * positions into viewport points through GetCursorAtPos and CellRect, and Press repeats key
 * clicks. Most tests are tables of cases, each run on a fresh editor. The mouse fixture loads a
 * system text file for enough rows and skips when it is missing. Two tests send the same kind of
 * input as steps to the probe program and parse its output lines.
 */
#include "HexEditor.Consts.h"
#include "HexEditor.Editor.h"
#include "HexEditorTestSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace HexEditorInputTest
{

// A shown, focused control over ABytes.
std::unique_ptr<THexEditor> InputEditor(const QByteArray& ABytes, bool AInsertMode = false)
{
  // processEvents runs last, so the show, activation and focus have taken effect before any key or
  // mouse event is sent.
  auto LEditor = std::make_unique<THexEditor>();
  LEditor->LoadFromBytes(ABytes);
  LEditor->SetInsertMode(AInsertMode);
  LEditor->resize(800, 400);
  LEditor->show();
  LEditor->activateWindow();
  LEditor->setFocus();
  QApplication::processEvents();
  return LEditor;
}

void Press(QWidget& AWidget, Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier, int ACount = 1)
{
  // QTest::keyClick sends a press and a release, repeated ACount times.
  for (int i = 0; i < ACount; ++i)
    QTest::keyClick(&AWidget, AKey, AModifiers);
}

// Returns a point inside the cell at grid column ACol and row ARow, centred vertically. The left
// half is hit 1 pixel in from the left edge, and the right half just past half a character width.
QPoint CellPoint(THexEditor& AEditor, int32_t ACol, int32_t ARow, bool ARightHalf)
{
  const QRect LRect = AEditor.CellRect(ACol, ARow);
  return QPoint(LRect.left() + (ARightHalf ? AEditor.CharWidth() / 2 + 1 : 1), LRect.center().y());
}

// The low digit's cell of a byte on the hex side.
QPoint ByteRightPoint(THexEditor& AEditor, int32_t APosition)
{
  // GetCursorAtPos with false gives the hex-side cell of the byte's first digit. One column to the
  // right is its second digit.
  const QPoint LCell = AEditor.GetCursorAtPos(APosition, false);
  return CellPoint(AEditor, LCell.x() + 1, LCell.y(), true);
}

QPoint BytePoint(THexEditor& AEditor, int32_t APosition)
{
  const QPoint LCell = AEditor.GetCursorAtPos(APosition, false);
  return CellPoint(AEditor, LCell.x(), LCell.y(), false);
}

// Each case types a string at a start position and checks the resulting bytes in hex, the cursor
// position, whether the cursor waits on a byte's second digit, and how many keys were refused.
TEST(HexEditorInputTyping, DigitsAndCharactersGiveTheirBytes)
{
  struct TCase
  {
    const char* Name;
    QByteArray Data;
    bool InsertMode;
    bool Swap;
    int32_t Unit;
    int32_t Start;
    bool Chars;
    const char* Typed;
    QByteArray Expected; // hex
    int32_t Position;
    bool SecondDigit;
    int InvalidKeys;
  };
  const TCase LCases[] = {
      {"empty insert", {}, true, false, 1, 0, false, "A", "a0", 0, true, 0},
      {"overwrite first", Bytes({0, 0}), false, false, 1, 0, false, "4", "4000", 0, true, 0},
      {"overwrite both digits", Bytes({0, 0}), false, false, 1, 0, false, "41", "4100", 1, false, 0},
      {"last byte", Bytes({0, 0}), false, false, 1, 1, false, "41", "0041", 1, true, 0},
      {"swapped nibbles", Bytes({0, 0}), false, true, 1, 0, false, "4", "0400", 0, true, 0},
      {"no hex digits", Bytes({1, 2}), false, false, 1, 0, false, "ZZ", "0102", 0, false, 2},
      {"insert digits", Bytes({1}), true, false, 1, 0, false, "ab", "ab01", 1, false, 0},
      {"overwrite characters", Bytes({0, 0, 0}), false, false, 1, 0, true, "AB", "414200", 2, false, 0},
      {"insert character unit", Counting(8), true, false, 4, 4, true, "x",
       "0001020378000000"
       "04050607",
       8, false, 0},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Name);
    auto LEditor = InputEditor(LCase.Data, LCase.InsertMode);
    LEditor->SetSwapNibbles(LCase.Swap);
    LEditor->SetBytesPerUnit(LCase.Unit);
    LEditor->MoveCursor(LCase.Start, LCase.Chars, false);
    int LInvalid = 0;
    LEditor->OnInvalidKey = [&](QObject*) { ++LInvalid; };
    // keyClicks sends one key click for each character in the string.
    QTest::keyClicks(LEditor.get(), QString::fromLatin1(LCase.Typed));
    EXPECT_EQ(LEditor->Bytes().toHex(), LCase.Expected);
    EXPECT_EQ(LEditor->CursorPosition(), LCase.Position);
    EXPECT_EQ(LEditor->State().SecondDigit, LCase.SecondDigit);
    EXPECT_EQ(LInvalid, LCase.InvalidKeys);
  }
}

TEST(HexEditorInputTyping, MaskedAndUntranslatableCharactersAreRefused)
{
  auto LEditor = InputEditor(Bytes({5, 6}));
  LEditor->MoveCursor(0, true, false);
  int LInvalid = 0;
  LEditor->OnInvalidKey = [&](QObject*) { ++LInvalid; };
  LEditor->KeyPressed(QChar(char16_t(1))); // masked: ignored without a word
  // The euro sign (U+20AC) counts as the first refused key.
  LEditor->KeyPressed(QChar(char16_t(0x20AC)));
  LEditor->SetTranslation(THexEditorTranslationKind::tkASCII);
  // Under the ASCII translation, é (0xE9) has no byte and is the second refused key.
  LEditor->KeyPressed(QChar(char16_t(0xE9)));
  EXPECT_EQ(LInvalid, 2);
  EXPECT_EQ(LEditor->Bytes().toHex(), "0506");
  // Delete arrives with the text DEL on X11 and types nothing.
  LEditor->SetInsertMode(true);
  // In insert mode, Delete removes byte 0, leaving only 06. It carries the DEL character but does
  // not type it and is not counted as refused.
  QKeyEvent LDelete(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(char16_t(0x7F))));
  QApplication::sendEvent(LEditor.get(), &LDelete);
  EXPECT_EQ(LInvalid, 2);
  EXPECT_EQ(LEditor->Bytes().toHex(), "06");
  // OnKeyPress may replace the character.
  LEditor->MoveCursor(0, false, false);
  LEditor->OnKeyPress = [](QObject*, QChar& AKey)
  {
    if (AKey == QLatin1Char('x'))
      AKey = QLatin1Char('9');
  };
  // Insert mode is still on, so the '9' that replaced 'x' inserts the byte 90 before 06.
  QTest::keyClicks(LEditor.get(), QStringLiteral("x"));
  EXPECT_EQ(LEditor->Bytes().toHex(), "9006");
  // A read-only view ignores typed characters.
  LEditor->SetReadOnlyView(true);
  LEditor->KeyPressed(QLatin1Char('x'));
  EXPECT_EQ(LEditor->Bytes().toHex(), "9006");
}

// With Unicode characters on, typing 'A' on the character side writes a 2-byte code unit, in the
// chosen byte order. Overwrite replaces two bytes, insert adds two, and the cursor moves two bytes
// forward either way.
TEST(HexEditorInputTyping, UnicodeCharactersFillTheirUnit)
{
  struct TCase
  {
    bool BigEndian;
    bool InsertMode;
    QByteArray Expected; // hex
  };
  const TCase LCases[] = {
      {false, false, "41000000"},
      {true, false, "00410000"},
      {true, true, "004100000000"},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Expected.constData());
    auto LEditor = InputEditor(Bytes({0, 0, 0, 0}), LCase.InsertMode);
    LEditor->SetUnicodeChars(true);
    LEditor->SetUnicodeBigEndian(LCase.BigEndian);
    LEditor->MoveCursor(0, true, false);
    QTest::keyClicks(LEditor.get(), QStringLiteral("A"));
    EXPECT_EQ(LEditor->Bytes().toHex(), LCase.Expected);
    EXPECT_EQ(LEditor->CursorPosition(), 2);
  }
}

TEST(HexEditorInputTyping, UndoBringsBackTheDigit)
{
  auto LEditor = InputEditor(Bytes({0, 0}));
  // Each digit is a separate undo step, so two undos are needed to get back to the original bytes.
  QTest::keyClicks(LEditor.get(), QStringLiteral("41"));
  ASSERT_EQ(LEditor->Bytes().toHex(), "4100");
  LEditor->Undo();
  // The first undo brings back the state after the first digit, with the cursor on byte 0's second
  // digit.
  EXPECT_EQ(LEditor->Bytes().toHex(), "4000");
  EXPECT_EQ(LEditor->CursorPosition(), 0);
  EXPECT_TRUE(LEditor->State().SecondDigit);
  LEditor->Undo();
  EXPECT_EQ(LEditor->Bytes().toHex(), "0000");
  EXPECT_EQ(LEditor->CursorPosition(), 0);
  EXPECT_FALSE(LEditor->State().SecondDigit);
  LEditor->Redo();
  EXPECT_EQ(LEditor->Bytes().toHex(), "4000");
}

// In overwrite mode, three Shift+Right presses from 10 select 10..13. In insert mode the cursor
// sits between bytes, so the same presses select 10..12. With a 4-byte unit each press covers a
// whole unit: 0..3, then 0..7. Without presses there is no selection, and both ends read -1.
TEST(HexEditorInputSelection, ShiftRightExtendsByTheModesRule)
{
  struct TCase
  {
    bool InsertMode;
    int32_t Unit;
    int32_t Start;
    int Presses;
    int32_t SelStart;
    int32_t SelEnd;
  };
  const TCase LCases[] = {
      {false, 1, 10, 3, 10, 13}, {true, 1, 10, 3, 10, 12},  {true, 4, 0, 1, 0, 3},
      {true, 4, 0, 2, 0, 7},     {false, 1, 10, 0, -1, -1},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(testing::Message() << LCase.InsertMode << " unit " << LCase.Unit << " x" << LCase.Presses);
    auto LEditor = InputEditor(Counting(64), LCase.InsertMode);
    LEditor->SetBytesPerUnit(LCase.Unit);
    LEditor->MoveCursor(LCase.Start, false, false);
    Press(*LEditor, Qt::Key_Right, Qt::ShiftModifier, LCase.Presses);
    EXPECT_EQ(LEditor->SelectionLow(), LCase.SelStart);
    EXPECT_EQ(LEditor->SelectionHigh(), LCase.SelEnd);
  }
}

// SelectionStart is the anchor and SelectionEnd is the end that moved, while Low and High are
// always ordered. For example, with a 4-byte unit one Shift+Left from 9 moves the end to 4, and
// the range widens to 4..11 so it covers the whole unit around 9.
TEST(HexEditorInputSelection, StartIsTheAnchorAndEndTheOtherEnd)
{
  struct TCase
  {
    const char* Name;
    bool InsertMode;
    int32_t Unit;
    int32_t From;
    Qt::Key Key; // Shift+Key, Presses times; Key_unknown for none
    int Presses;
    int32_t DragTo; // a mouse drag from From; -1 for none
    int32_t Start, End, Low, High;
  };
  const TCase LCases[] = {
      {"keys rightwards", false, 1, 10, Qt::Key_Right, 3, -1, 10, 13, 10, 13},
      {"keys leftwards", false, 1, 10, Qt::Key_Left, 3, -1, 10, 7, 7, 10},
      {"keys rightwards insert", true, 1, 10, Qt::Key_Right, 3, -1, 10, 12, 10, 12},
      {"keys leftwards insert", true, 1, 10, Qt::Key_Left, 3, -1, 10, 7, 7, 9},
      {"keys leftwards by units", false, 4, 9, Qt::Key_Left, 1, -1, 9, 4, 4, 11},
      {"mouse rightwards", false, 1, 3, Qt::Key_unknown, 0, 20, 3, 20, 3, 20},
      {"mouse leftwards", false, 1, 20, Qt::Key_unknown, 0, 3, 20, 3, 3, 20},
      {"no selection", false, 1, 10, Qt::Key_unknown, 0, -1, 10, 10, -1, -1},
      {"no selection after the data", true, 1, 64, Qt::Key_unknown, 0, -1, 64, 64, -1, -1},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Name);
    auto LEditor = InputEditor(Counting(64), LCase.InsertMode);
    LEditor->SetBytesPerUnit(LCase.Unit);
    if (LCase.DragTo >= 0)
    {
      // The drag passes through a midpoint before reaching the target, so the move handling sees
      // the selection grow over more than one event.
      QTest::mousePress(LEditor->viewport(), Qt::LeftButton, Qt::NoModifier, BytePoint(*LEditor, LCase.From));
      QTest::mouseMove(LEditor->viewport(), BytePoint(*LEditor, (LCase.From + LCase.DragTo) / 2));
      QTest::mouseMove(LEditor->viewport(), BytePoint(*LEditor, LCase.DragTo));
      QTest::mouseRelease(LEditor->viewport(), Qt::LeftButton, Qt::NoModifier, BytePoint(*LEditor, LCase.DragTo));
    }
    else
    {
      LEditor->MoveCursor(LCase.From, false, false);
      if (LCase.Key != Qt::Key_unknown)
        Press(*LEditor, LCase.Key, Qt::ShiftModifier, LCase.Presses);
    }
    EXPECT_EQ(LEditor->SelectionStart(), LCase.Start);
    EXPECT_EQ(LEditor->SelectionEnd(), LCase.End);
    EXPECT_EQ(LEditor->SelectionLow(), LCase.Low);
    EXPECT_EQ(LEditor->SelectionHigh(), LCase.High);
    // Setting the end again from the same anchor gives the same selection.
    if (LEditor->HasSelection() && !LCase.InsertMode)
    {
      LEditor->SetSelectionEnd(LEditor->SelectionEnd());
      EXPECT_EQ(LEditor->SelectionLow(), LCase.Low);
      EXPECT_EQ(LEditor->SelectionHigh(), LCase.High);
    }
  }
}

TEST(HexEditorInputSelection, ArrowWithoutShiftDropsTheSelection)
{
  auto LEditor = InputEditor(Counting(64));
  LEditor->MoveCursor(10, false, false);
  Press(*LEditor, Qt::Key_Right, Qt::ShiftModifier, 2);
  ASSERT_TRUE(LEditor->HasSelection());
  // Two Shift+Right presses from 10 end at 12. One Shift+Left then shrinks the selection back to
  // 11 from the same anchor.
  Press(*LEditor, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(LEditor->SelectionEnd(), 11);
  Press(*LEditor, Qt::Key_Right);
  EXPECT_FALSE(LEditor->HasSelection());
}

// With 10 bytes, 11 and -2 raise an error and leave the 2..5 selection as it was. 10, one past the
// last byte, is accepted but ends at 9.
TEST(HexEditorInputSelection, SelectionEndOutsideTheDataIsRefused)
{
  auto LEditor = InputEditor(Counting(10));
  LEditor->MoveCursor(2, false, false);
  LEditor->SetSelectionEnd(5);
  EXPECT_EQ(HexErrorOf([&] { LEditor->SetSelectionEnd(11); }), QStringLiteral("Invalid selection end"));
  EXPECT_EQ(HexErrorOf([&] { LEditor->SetSelectionEnd(-2); }), QStringLiteral("Invalid selection end"));
  EXPECT_EQ(LEditor->SelectionStart(), 2);
  EXPECT_EQ(LEditor->SelectionEnd(), 5);
  LEditor->SetSelectionEnd(10);
  EXPECT_EQ(LEditor->SelectionEnd(), 9);
}

TEST(HexEditorInputSelection, SeekAndSelectAllPlaceTheCursor)
{
  auto LEditor = InputEditor(Counting(40));
  // The origin is 0 for the start, 1 for the cursor and 2 for the end. For example, -9 from the
  // end of 40 bytes gives 30, counted from the last byte, 39.
  EXPECT_EQ(LEditor->Seek(5, 0), 5);
  EXPECT_EQ(LEditor->Seek(-2, 1), 3);
  EXPECT_EQ(LEditor->Seek(-9, 2), 30);
  // A target past the end is clamped to the last byte, 39. An unknown origin such as 9 also ends
  // at 39.
  EXPECT_EQ(LEditor->Seek(100, 1), 39);
  EXPECT_EQ(LEditor->Seek(7, 9), 39);
  EXPECT_EQ(LEditor->CursorPosition(), 39);
  LEditor->Seek(4, 0);
  // A count of 3 from position 4 gives a selection ending at 6, inclusive.
  LEditor->SetSelectedCount(3);
  EXPECT_EQ(LEditor->SelectionStart(), 4);
  EXPECT_EQ(LEditor->SelectionEnd(), 6);
  LEditor->SelectAll();
  EXPECT_EQ(LEditor->SelectedCount(), 40);
  EXPECT_EQ(LEditor->CursorPosition(), 39);
  LEditor->SetInsertMode(true);
  // In insert mode the cursor can go one past the last byte, to 40.
  LEditor->SeekToEOF();
  EXPECT_EQ(LEditor->CursorPosition(), 40);
  EXPECT_FALSE(LEditor->HasSelection());
  auto LEmpty = InputEditor(QByteArray());
  // Seeking in empty data returns -1.
  EXPECT_EQ(LEmpty->Seek(3, 0), -1);
}

TEST(HexEditorInputSelection, SyncViewShowsTheSourcesPlace)
{
  auto LSource = InputEditor(Counting(4000));
  auto LTarget = InputEditor(Counting(4000));
  LSource->MoveCursor(1000, true, false);
  LSource->SetSelectionEnd(1010);
  // The target copies the source's cursor, field, top row and selection.
  LTarget->SyncView(*LSource);
  EXPECT_EQ(LTarget->CursorPosition(), 1000);
  EXPECT_TRUE(LTarget->InCharField());
  EXPECT_EQ(LTarget->TopRow(), LSource->TopRow());
  EXPECT_EQ(LTarget->SelectionStart(), 1000);
  EXPECT_EQ(LTarget->SelectionEnd(), 1010);
  // An offset of 16 shifts both the cursor and the selection by 16 bytes in the target.
  LTarget->SyncView(*LSource, 16);
  EXPECT_EQ(LTarget->CursorPosition(), 1016);
  EXPECT_EQ(LTarget->SelectionStart(), 1016);
  EXPECT_EQ(LTarget->SelectionEnd(), 1026);
  LSource->ResetSelection(true);
  LTarget->SyncView(*LSource);
  EXPECT_FALSE(LTarget->HasSelection());
}

// The selection changes five times inside a single key handler. OnSelectionChanged must not fire
// during the handler, and it fires once after the event loop runs.
TEST(HexEditorInputSelection, ManyChangesInOneKeyGiveOneEventAfterIt)
{
  auto LEditor = InputEditor(Counting(64));
  int LEvents = 0;
  bool LDuringKey = false;
  LEditor->OnSelectionChanged = [&](QObject*)
  {
    ++LEvents;
    EXPECT_FALSE(LDuringKey);
  };
  // Events left from setting up the editor are handled first, and the counter is then reset, so
  // only the key's changes are counted.
  QApplication::processEvents();
  LEvents = 0;
  LEditor->OnKeyDown = [&](QObject*, uint16_t&, TShiftState)
  {
    LDuringKey = true;
    for (int i = 1; i <= 5; ++i)
      LEditor->SetSelectionEnd(i);
    LDuringKey = false;
  };
  Press(*LEditor, Qt::Key_F5);
  EXPECT_EQ(LEvents, 0);
  QApplication::processEvents();
  EXPECT_EQ(LEvents, 1);
  // Reloading the data, once events are processed, adds no further selection event in this case.
  LEditor->LoadFromBytes(Counting(8));
  QApplication::processEvents();
  EXPECT_EQ(LEvents, 1);
}

TEST(HexEditorInputKeys, BookmarksAndDeletion)
{
  auto LEditor = InputEditor(Counting(32));
  LEditor->MoveCursor(7, false, false);
  // Ctrl+Shift+3 sets bookmark index 2 at the cursor. Pressing it again where that bookmark
  // already is clears it back to -1.
  Press(*LEditor, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(LEditor->Bookmark(2).Position, 7);
  Press(*LEditor, Qt::Key_Home);
  Press(*LEditor, Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(LEditor->CursorPosition(), 7);
  Press(*LEditor, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(LEditor->Bookmark(2).Position, -1);

  // In overwrite mode, Delete alone removes nothing. Ctrl+Delete removes the byte at the cursor,
  // so byte 8 moves to position 7.
  Press(*LEditor, Qt::Key_Delete);
  EXPECT_EQ(LEditor->DataSize(), 32);
  Press(*LEditor, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(LEditor->DataSize(), 31);
  EXPECT_EQ(LEditor->GetDataAt(7), 8);

  Press(*LEditor, Qt::Key_Insert);
  ASSERT_TRUE(LEditor->InsertMode());
  // In insert mode, Backspace removes the byte before the cursor, 6, and the cursor moves back to
  // 6, now holding the byte 08.
  Press(*LEditor, Qt::Key_Backspace);
  EXPECT_EQ(LEditor->DataSize(), 30);
  EXPECT_EQ(LEditor->CursorPosition(), 6);
  EXPECT_EQ(LEditor->GetDataAt(6), 8);
}

TEST(HexEditorInputKeys, DeletingAtTheCursorTakesItsUnit)
{
  struct TCase
  {
    const char* Name;
    bool InsertMode;
    int32_t Unit;
    int32_t Start;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    QByteArray Expected; // hex
    int32_t Position;
  };
  const TCase LCases[] = {
      {"backspace at the end", true, 1, 10, Qt::Key_Backspace, Qt::NoModifier, "000102030405060708", 9},
      {"backspace at the start", true, 1, 0, Qt::Key_Backspace, Qt::NoModifier, "00010203040506070809", 0},
      {"backspace by units", true, 4, 8, Qt::Key_Backspace, Qt::NoModifier, "000102030809", 4},
      {"backspace odd tail", true, 4, 10, Qt::Key_Backspace, Qt::NoModifier, "000102030405060708", 9},
      {"backspace overwrite moves", false, 1, 5, Qt::Key_Backspace, Qt::NoModifier, "00010203040506070809", 4},
      {"delete by units", false, 4, 5, Qt::Key_Delete, Qt::ControlModifier, "000102030809", 5},
      {"delete in insert mode", true, 1, 3, Qt::Key_Delete, Qt::NoModifier, "000102040506070809", 3},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Name);
    auto LEditor = InputEditor(Counting(10), LCase.InsertMode);
    LEditor->SetBytesPerUnit(LCase.Unit);
    LEditor->MoveCursor(LCase.Start, false, false);
    Press(*LEditor, LCase.Key, LCase.Modifiers);
    EXPECT_EQ(LEditor->Bytes().toHex(), LCase.Expected);
    EXPECT_EQ(LEditor->CursorPosition(), LCase.Position);
  }
}

TEST(HexEditorInputKeys, MovesFollowTheKeyTable)
{
  struct TCase
  {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    int32_t Start;
    bool Chars;
    int32_t Position;
    bool InChars;
    bool SecondDigit;
  };
  // The data is 40 bytes with 16 per row. For example, Down from 5 goes to 21, and Down from 29
  // would reach 45, so it stops at the last byte, 39. On the hex side, Right and Left step by
  // digits, so Right from 5 lands on 5's second digit.
  const TCase LCases[] = {
      {Qt::Key_Right, Qt::NoModifier, 5, false, 5, false, true},
      {Qt::Key_Left, Qt::NoModifier, 5, false, 4, false, true},
      {Qt::Key_Left, Qt::NoModifier, 0, false, 0, false, false},
      {Qt::Key_Right, Qt::NoModifier, 5, true, 6, true, false},
      {Qt::Key_Down, Qt::NoModifier, 5, false, 21, false, false},
      {Qt::Key_Down, Qt::NoModifier, 29, false, 39, false, false},
      {Qt::Key_Up, Qt::NoModifier, 5, false, 5, false, false},
      {Qt::Key_Home, Qt::NoModifier, 20, true, 16, true, false},
      {Qt::Key_End, Qt::NoModifier, 20, false, 31, false, true},
      {Qt::Key_End, Qt::ControlModifier, 3, true, 39, true, false},
      {Qt::Key_Home, Qt::ControlModifier, 35, false, 0, false, false},
      {Qt::Key_Tab, Qt::NoModifier, 9, false, 9, true, false},
      {Qt::Key_T, Qt::ControlModifier, 9, true, 9, false, false},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(testing::Message() << QKeySequence(LCase.Key | LCase.Modifiers).toString().toStdString() << " from "
                                    << LCase.Start);
    auto LEditor = InputEditor(Counting(40));
    LEditor->MoveCursor(LCase.Start, LCase.Chars, false);
    Press(*LEditor, LCase.Key, LCase.Modifiers);
    EXPECT_EQ(LEditor->CursorPosition(), LCase.Position);
    EXPECT_EQ(LEditor->InCharField(), LCase.InChars);
    EXPECT_EQ(LEditor->State().SecondDigit, LCase.SecondDigit);
  }
}

class HexEditorInputMouse : public testing::Test
{
protected:
  // SetUp loads the text file, which gives enough rows for scrolling, and skips the test when the
  // file is absent.
  void SetUp() override
  {
    QFile LFile(QStringLiteral("/usr/share/common-licenses/GPL-3"));
    if (!LFile.open(QIODevice::ReadOnly))
      GTEST_SKIP() << "no GPL-3 text on this machine";
    FData = LFile.readAll();
  }
  QByteArray FData;
};

TEST_F(HexEditorInputMouse, ClicksAndDragsMoveAndSelect)
{
  auto LEditor = InputEditor(FData, true);
  // In insert mode, a click on the right half of byte 5's second digit puts the cursor after the
  // byte, at 6, on its first digit.
  QTest::mouseClick(LEditor->viewport(), Qt::LeftButton, Qt::NoModifier, ByteRightPoint(*LEditor, 5));
  EXPECT_EQ(LEditor->CursorPosition(), 6);
  EXPECT_FALSE(LEditor->State().SecondDigit);
  // The right half of a row's last cell on either side is the next row's first.
  QTest::mouseClick(LEditor->viewport(), Qt::LeftButton, Qt::NoModifier, ByteRightPoint(*LEditor, 15));
  EXPECT_EQ(LEditor->CursorPosition(), 16);
  EXPECT_FALSE(LEditor->InCharField());
  const QPoint LLastChar = LEditor->GetCursorAtPos(15, true);
  QTest::mouseClick(LEditor->viewport(), Qt::LeftButton, Qt::NoModifier,
                    CellPoint(*LEditor, LLastChar.x(), LLastChar.y(), true));
  EXPECT_EQ(LEditor->CursorPosition(), 16);
  EXPECT_TRUE(LEditor->InCharField());
  QTest::mouseClick(LEditor->viewport(), Qt::LeftButton, Qt::NoModifier, BytePoint(*LEditor, 5));
  EXPECT_EQ(LEditor->CursorPosition(), 5);
  EXPECT_FALSE(LEditor->HasSelection());

  LEditor->SetInsertMode(false);
  // The separator between the sides takes the last digit left of it.
  const QRect LSeparator = LEditor->CellRect(2 * LEditor->BytesPerRow() + 2, 3);
  QTest::mouseClick(LEditor->viewport(), Qt::LeftButton, Qt::NoModifier, LSeparator.center());
  EXPECT_EQ(LEditor->CursorPosition(), 31);
  EXPECT_TRUE(LEditor->State().SecondDigit);
  EXPECT_FALSE(LEditor->InCharField());

  QTest::mousePress(LEditor->viewport(), Qt::LeftButton, Qt::NoModifier, BytePoint(*LEditor, 3));
  QTest::mouseMove(LEditor->viewport(), BytePoint(*LEditor, 12));
  QTest::mouseMove(LEditor->viewport(), BytePoint(*LEditor, 20));
  QTest::mouseRelease(LEditor->viewport(), Qt::LeftButton, Qt::NoModifier, BytePoint(*LEditor, 20));
  EXPECT_EQ(LEditor->SelectionStart(), 3);
  EXPECT_EQ(LEditor->SelectionEnd(), 20);

  // Press and release on the selection: it goes, the cursor moves there.
  QTest::mouseClick(LEditor->viewport(), Qt::LeftButton, Qt::NoModifier, BytePoint(*LEditor, 8));
  EXPECT_FALSE(LEditor->HasSelection());
  EXPECT_EQ(LEditor->CursorPosition(), 8);
}

TEST_F(HexEditorInputMouse, PagesAndTheEndKeyReachTheirRows)
{
  auto LEditor = InputEditor(FData);
  LEditor->MoveCursor(3, false, false);
  const int32_t LCol = LEditor->Col();
  // Three PageDown presses from grid row 2 move the cursor more than three pages of visible rows
  // minus two, and scroll the view. Three PageUp presses bring both back to row 2, keeping the
  // column.
  Press(*LEditor, Qt::Key_PageDown, Qt::NoModifier, 3);
  EXPECT_GT(LEditor->Row(), 2 + 3 * (LEditor->VisibleRowCount() - 2));
  EXPECT_GT(LEditor->TopRow(), 2);
  Press(*LEditor, Qt::Key_PageUp, Qt::NoModifier, 3);
  EXPECT_EQ(LEditor->Row(), 2);
  EXPECT_EQ(LEditor->Col(), LCol);
  EXPECT_EQ(LEditor->TopRow(), 2);

  Press(*LEditor, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(LEditor->CursorPosition(), FData.size() - 1);
  EXPECT_LE(LEditor->TopRow(), LEditor->Row());
  // After Ctrl+End the cursor's row must be inside the visible rows.
  EXPECT_LT(LEditor->Row(), LEditor->TopRow() + LEditor->VisibleRowCount() + 1);

  // The wheel scrolls by a page without moving the cursor.
  LEditor->MoveCursor(0, false, false);
  int LTopLeftChanges = 0;
  LEditor->OnTopLeftChanged = [&](QObject*) { ++LTopLeftChanges; };
  const int32_t LPage = LEditor->VisibleRowCount() - 1;
  // One wheel notch downward, a vertical delta of -120.
  QWheelEvent LWheel(QPointF(100, 100), LEditor->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(LEditor->viewport(), &LWheel);
  // The view scrolls by VisibleRowCount - 1 rows, the cursor stays at 0, and OnTopLeftChanged
  // fires once.
  EXPECT_EQ(LEditor->TopRow(), 2 + LPage);
  EXPECT_EQ(LEditor->CursorPosition(), 0);
  EXPECT_EQ(LTopLeftChanges, 1);
}

TEST(HexEditorInputKeys, TabLeavesTheControlOnlyWhenTabsAreNotWanted)
{
  QWidget LWindow;
  auto* LEditor = new THexEditor(&LWindow);
  auto* LOther = new QWidget(&LWindow);
  LOther->setFocusPolicy(Qt::StrongFocus);
  LEditor->LoadFromBytes(Counting(8));
  LWindow.resize(600, 300);
  LEditor->resize(500, 250);
  LOther->move(0, 260);
  LWindow.show();
  LWindow.activateWindow();
  LEditor->setFocus();
  QApplication::processEvents();
  // While tabs are wanted, Tab only switches to the character side and focus stays in the control.
  Press(*LEditor, Qt::Key_Tab);
  EXPECT_TRUE(LEditor->InCharField());
  EXPECT_TRUE(LEditor->hasFocus());
  LEditor->SetWantTabs(false);
  // With tabs not wanted, Tab still switches the side and also passes focus to the next widget.
  Press(*LEditor, Qt::Key_Tab);
  EXPECT_TRUE(LEditor->InCharField());
  EXPECT_TRUE(LOther->hasFocus());
}

TEST_F(HexEditorInputMouse, DraggingBelowTheRowsScrollsAndSelects)
{
  auto LEditor = InputEditor(FData);
  QTest::mousePress(LEditor->viewport(), Qt::LeftButton, Qt::NoModifier, BytePoint(*LEditor, 2));
  // The pointer is held 20 pixels below the viewport while the button is down.
  QTest::mouseMove(LEditor->viewport(), QPoint(BytePoint(*LEditor, 2).x(), LEditor->viewport()->height() + 20));
  // The scroll timer keeps going while the pointer stays outside.
  for (int i = 0; i < 200 && LEditor->TopRow() < 5; ++i)
    QTest::qWait(20);
  QTest::mouseRelease(LEditor->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(BytePoint(*LEditor, 2).x(), LEditor->viewport()->height() + 20));
  EXPECT_GE(LEditor->TopRow(), 5);
  EXPECT_EQ(LEditor->SelectionStart(), 2);
  // The end must be more than a visible page of rows past the anchor, at 16 bytes per row, so the
  // selection followed the scrolling.
  EXPECT_GT(LEditor->SelectionEnd(), 2 + 16 * LEditor->VisibleRowCount());
  const int32_t LTop = LEditor->TopRow();
  // After the release the top row must stay put, which shows the scroll timer stopped.
  QTest::qWait(100);
  EXPECT_EQ(LEditor->TopRow(), LTop);
}

TEST_F(HexEditorInputMouse, DraggingBesideTheColumnsScrollsSideways)
{
  auto LEditor = InputEditor(FData);
  // At 200 pixels wide, a row no longer fits, so there is room to scroll sideways.
  LEditor->resize(200, 300);
  QApplication::processEvents();
  ASSERT_LT(LEditor->VisibleColCount(), LEditor->ColCount() - 2) << "the row must not fit";
  QWidget* LViewport = LEditor->viewport();
  const int LY = BytePoint(*LEditor, 17).y();
  QTest::mousePress(LViewport, Qt::LeftButton, Qt::NoModifier, BytePoint(*LEditor, 17));
  // Right of the control: the view scrolls right and the selection follows.
  const QPoint LRight(LViewport->width() + 20, LY);
  QTest::mouseMove(LViewport, LRight);
  // SpinUntil keeps the event loop running until the scrolling reaches the condition or gives up.
  EXPECT_TRUE(SpinUntil([&] { return LEditor->LeftCol() > 2 && LEditor->CursorPosition() >= 20; }))
      << "left column " << LEditor->LeftCol() << ", cursor " << LEditor->CursorPosition();
  // The drag stays on grid row 3, where byte 17 lies, and the view does not scroll vertically.
  EXPECT_EQ(LEditor->Row(), 3);
  EXPECT_EQ(LEditor->TopRow(), 2);
  EXPECT_EQ(LEditor->SelectionStart(), 17);
  EXPECT_GE(LEditor->SelectionEnd(), 20);
  // Over the offset column: back left, past the anchor, to the row's first byte.
  const QPoint LLeft(2, LY);
  QTest::mouseMove(LViewport, LLeft);
  EXPECT_TRUE(SpinUntil([&] { return LEditor->LeftCol() == 2 && LEditor->Col() == 2; }))
      << "left column " << LEditor->LeftCol() << ", column " << LEditor->Col();
  EXPECT_EQ(LEditor->SelectionStart(), 17);
  // The end moved past the anchor to the row's first byte, 16, so Low and High swap relative to
  // Start and End.
  EXPECT_EQ(LEditor->SelectionEnd(), 16);
  EXPECT_EQ(LEditor->SelectionLow(), 16);
  EXPECT_EQ(LEditor->SelectionHigh(), 17);
  // Right again, then the release ends the scrolling.
  QTest::mouseMove(LViewport, LRight);
  EXPECT_TRUE(SpinUntil([&] { return LEditor->LeftCol() > 2; }));
  QTest::mouseRelease(LViewport, Qt::LeftButton, Qt::NoModifier, LRight);
  const int32_t LLeftCol = LEditor->LeftCol();
  const int32_t LCursor = LEditor->CursorPosition();
  QTest::qWait(200);
  // No scrolling and no cursor movement after the release.
  EXPECT_EQ(LEditor->LeftCol(), LLeftCol);
  EXPECT_EQ(LEditor->CursorPosition(), LCursor);
}

TEST_F(HexEditorInputMouse, PointerIsAnArrowOverTheSelection)
{
  auto LEditor = InputEditor(FData);
  LEditor->SetSelectionEnd(20);
  QTest::mouseMove(LEditor->viewport(), BytePoint(*LEditor, 10));
  // Over a selected byte the pointer is an arrow. Over unselected data it is an I-beam, and over
  // the offset column at x = 2 it is an arrow again.
  EXPECT_EQ(LEditor->viewport()->cursor().shape(), Qt::ArrowCursor);
  QTest::mouseMove(LEditor->viewport(), BytePoint(*LEditor, 40));
  EXPECT_EQ(LEditor->viewport()->cursor().shape(), Qt::IBeamCursor);
  QTest::mouseMove(LEditor->viewport(), QPoint(2, BytePoint(*LEditor, 40).y()));
  EXPECT_EQ(LEditor->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST(HexEditorInputProbe, StepsDriveTheControl)
{
  QTemporaryDir LDir;
  const QString LName = WriteBytes(LDir, QStringLiteral("data.bin"), Counting(40));
  ASSERT_FALSE(LName.isEmpty());
  // Ctrl+Delete removes byte 0, and two Shift+Right presses select. The two Z characters are
  // refused, and "events" prints the counts so far. In insert mode the 7 adds a byte 70 before 03,
  // and Ctrl+Shift+3 sets bookmark 2 at the cursor.
  const TProbeRun LRun = RunProbeProgram({"hex-view", LName, "key:Ctrl+Delete", "key:Shift+Right", "key:Shift+Right",
                                          "type:ZZ", "events", "key:Insert", "type:7", "key:Ctrl+Shift+3", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QList<QByteArray> LLines = LRun.Out.trimmed().split('\n');
  ASSERT_EQ(LLines.size(), 2) << LRun.Out.constData();
  EXPECT_EQ(LLines[0], "selectionChanged 3 invalidKey 2");
  const QJsonObject LState = QJsonDocument::fromJson(LLines[1]).object();
  const QJsonObject LCursor = LState.value("cursor").toObject();
  EXPECT_EQ(LCursor.value("position").toInt(), 2);
  EXPECT_TRUE(LCursor.value("secondDigit").toBool());
  // The data starts 01 02 70 03, and the cursor waits at 2 on the new byte's second digit.
  EXPECT_EQ(LState.value("bytes").toString().left(8), QStringLiteral("01027003"));
  EXPECT_TRUE(LState.value("insertMode").toBool());
  EXPECT_EQ(LState.value("bookmarks").toArray().at(2).toInt(), 2);
  EXPECT_EQ(LState.value("selection").toArray().size(), 0);
}

TEST_F(HexEditorInputMouse, ProbeStepsClickDragWheelAndUndo)
{
  // key:Insert turns insert mode on, and the second key:Insert turns it off before the drag. The
  // digits typed after click:0 therefore overwrite byte 0.
  const TProbeRun LRun = RunProbeProgram({"hex-view", "/usr/share/common-licenses/GPL-3", "key:Insert", "click:5:right",
                                          "state", "key:Insert", "drag:3:20", "state", "click:0", "type:41", "undo",
                                          "state", "redo", "wheel:2", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QList<QByteArray> LLines = LRun.Out.trimmed().split('\n');
  ASSERT_EQ(LLines.size(), 4) << LRun.Out.constData();
  QList<QJsonObject> LStates;
  for (const QByteArray& LLine : LLines)
    LStates.append(QJsonDocument::fromJson(LLine).object());
  EXPECT_EQ(LStates[0].value("cursor").toObject().value("position").toInt(), 6);
  EXPECT_EQ(LStates[1].value("selection").toArray(), (QJsonArray{3, 20, 3}));
  // Undo takes back the second digit only, so byte 0 has 4 as its high digit and keeps its
  // original low nibble. QString::number(…, 16) writes it in lowercase hex.
  EXPECT_EQ(LStates[2].value("bytes").toString().left(2), QString::number(0x40 | (uint8_t(FData[0]) & 0x0F), 16));
  EXPECT_TRUE(LStates[2].value("cursor").toObject().value("secondDigit").toBool());
  // Redo restores the byte 41, and the two wheel steps moved the top row past 2.
  EXPECT_EQ(LStates[3].value("bytes").toString().left(2), QStringLiteral("41"));
  EXPECT_GT(LStates[3].value("topRow").toInt(), 2);
}

} // namespace HexEditorInputTest
