/*
 * Tests the hex editor's view: offset formats, refused property values, the column and row layout,
 * character translation, caret shapes, and painted backgrounds and digits. Most tests build a
 * shown editor over counting bytes with Editor, then read back strings and widths, or capture
 * painted text through the OnDrawCell hook or by rendering the viewport into an image. The probe
 * tests run the "hex-view" program with step arguments and check its printed lines, or the JSON
 * state object it prints. Each test builds its own editors, so no state passes from one test to
 * another.
 */
#include "HexEditor.Editor.h"
#include "HexEditorTestSupport.h"
#include "TestSupport.h"

#include "Velloc.Encoding.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace HexEditorViewTest
{

// A shown control with ACount counting bytes.
std::unique_ptr<THexEditor> Editor(int ACount, QSize ASize = QSize(800, 400))
{
  // The caller owns the returned editor, so each test's editor is destroyed when the test ends.
  auto LEditor = std::make_unique<THexEditor>();
  LEditor->LoadFromBytes(Counting(ACount));
  LEditor->resize(ASize);
  LEditor->show();
  return LEditor;
}

// The characters a paint draws in the character column, by position, over
// every page of the data.
std::map<int32_t, QString> PaintedChars(THexEditor& AEditor)
{
  // Keyed by data position, so a row painted on two pages is stored once and the map comes out in
  // file order.
  std::map<int32_t, QString> LResult;
  AEditor.OnDrawCell = [&](QObject*, QPainter*, int32_t ACol, int32_t ARow, QString& AText, const QRect&, bool&)
  {
    // Rows 0 and 1 are the header rows (ruler and spacing), so only rows from 2 on hold data.
    if (ARow >= 2 && AEditor.GetIsCharFieldCol(ACol))
      LResult[AEditor.DrawDataPosition()] = AText;
  };
  // Each pass scrolls down by one visible page, starting at the first data row, so every data row
  // is painted at least once.
  for (int32_t LTop = 2; LTop < AEditor.RowCount(); LTop += AEditor.VisibleRowCount())
  {
    AEditor.SetTopRow(LTop);
    AEditor.viewport()->grab();
  }
  // The handler captures the local map by reference, so it is cleared before that map goes out of
  // scope.
  AEditor.OnDrawCell = nullptr;
  return LResult;
}

TEST(HexEditorViewOffsets, FormatsGiveTheRowOffsets)
{
  auto LEditor = Editor(640);
  struct TCase
  {
    QString Format;
    int32_t BytesPerRow;
    bool LowerCase;
    int64_t Position;
    QString Text;
  };
  // Worked cases: 160 is 0xA0, shown with three digits as "0x0A0"; "r%" with 8 bytes per row
  // divides by the row, so 640 / 8 = 80 in base A (10); "2%" divides by 2, so 34 / 2 = 17 = 0x11
  // in four digits; "!2" is base 2, so 5 gives "101".
  const TCase LCases[] = {
      {"-!10:0x|", 16, false, 0, "0x000"},
      {"-!10:0x|", 16, false, 160, "0x0A0"},
      {"-!10:0x|", 16, false, 624, "0x270"},
      {"-!10:0x|", 16, true, 160, "0x0a0"},
      {"8!A:|h", 16, false, 16, "00000016h"},
      {"r%8!A:|h", 8, false, 8, "00000001h"},
      {"r%8!A:|h", 8, false, 640, "00000080h"},
      {"2%4!10:|", 16, false, 34, "0011"},
      {"!2:|", 16, false, 5, "101"},
      {"0!10:|", 16, false, 0, ""},
      {"%-!10:<|>", 16, false, 255, "<0FF>"},
      {"-!10:0x|", 16, false, -16, "0x-010"},
  };
  for (const TCase& LCase : LCases)
  {
    // Each case starts from the same plain format, so its result does not depend on the case
    // before it.
    LEditor->SetOffsetFormat(QStringLiteral("-!10:0x|"));
    LEditor->SetBytesPerRow(LCase.BytesPerRow);
    LEditor->SetHexLowerCase(LCase.LowerCase);
    LEditor->SetOffsetFormat(LCase.Format);
    EXPECT_EQ(LEditor->GetOffsetString(LCase.Position), LCase.Text) << LCase.Format.toStdString();
  }
}

TEST(HexEditorViewOffsets, AnInvalidFormatIsRefusedAndTheOldOneStays)
{
  auto LEditor = Editor(640);
  struct TCase
  {
    QString Format;
    QString Message;
  };
  // The radix is written in hex, so "11" is 17 and "1" is 1, both outside 2..16; "r%" is refused
  // here because 16 bytes per row is not a valid unit.
  const TCase LCases[] = {
      {"10:", "Missing char in offset format: |"},
      {"-!10", "Missing char in offset format: :"},
      {"-!:|", "Missing char in offset format: number radix"},
      {"11:|", "Invalid radix in offset format (11h), allowed: 02h..10h"},
      {"1:|", "Invalid radix in offset format (1h), allowed: 02h..10h"},
      {"3%10:|", "Invalid bytes per unit value 3, allowed: 1,2,4,8"},
      {"r%8!A:|h", "Invalid bytes per unit value 16, allowed: 1,2,4,8"},
  };
  for (const TCase& LCase : LCases)
  {
    EXPECT_EQ(HexErrorOf([&] { LEditor->SetOffsetFormat(LCase.Format); }), LCase.Message) << LCase.Format.toStdString();
    // A refused format leaves the previous format and its output in effect.
    EXPECT_EQ(LEditor->OffsetFormat(), QStringLiteral("-!10:0x|"));
    EXPECT_EQ(LEditor->GetOffsetString(160), QStringLiteral("0x0A0"));
  }
  // The radix in the message is printed in hex; 'G' is not a base-16 digit and '9' is not a base-8
  // digit.
  EXPECT_EQ(HexErrorOf([] { TCustomHexEditor::RadixToInt(QStringLiteral("1G"), 16); }),
            QStringLiteral("Invalid character G, cannot convert using radix 10h"));
  EXPECT_EQ(HexErrorOf([] { TCustomHexEditor::RadixToInt(QStringLiteral("19"), 8); }),
            QStringLiteral("Invalid character 9, cannot convert using radix 8h"));
  // Digits are read without regard to case: "fF" is 15 * 16 + 15 = 255.
  EXPECT_EQ(TCustomHexEditor::RadixToInt(QStringLiteral("fF"), 16), 255);

  // A row unit that was valid when set simply follows a later row length.
  LEditor->SetBytesPerRow(8);
  LEditor->SetOffsetFormat(QStringLiteral("r%8!A:|h"));
  LEditor->SetBytesPerRow(16);
  // The row unit now divides by 16: 32 / 16 = 2.
  EXPECT_EQ(LEditor->GetOffsetString(32), QStringLiteral("00000002h"));
  EXPECT_EQ(HexErrorOf([&] { LEditor->SetOffsetFormat(QStringLiteral("10:")); }),
            QStringLiteral("Missing char in offset format: |"));
  EXPECT_EQ(LEditor->GetOffsetString(32), QStringLiteral("00000002h"));

  // Without a format the offsets are empty; the other texts are plain hexadecimal.
  LEditor->SetOffsetFormat(QString());
  EXPECT_EQ(LEditor->GetOffsetString(32), QString());
  // With no offset format, GetAnyOffsetString still gives plain uppercase hex: 0x2AB gives "2AB".
  EXPECT_EQ(LEditor->GetAnyOffsetString(0x2AB), QStringLiteral("2AB"));
  EXPECT_EQ(HexErrorOf([&] { LEditor->SetOffsetFormat(QStringLiteral("10:")); }),
            QStringLiteral("Missing char in offset format: |"));
  // A refused format does not replace an empty one either.
  EXPECT_EQ(LEditor->OffsetFormat(), QString());
}

TEST(HexEditorViewOffsets, TheHandlerGivesTheTextsAndTheWidestOne)
{
  auto LEditor = Editor(640);
  const int32_t LDefault = LEditor->ColWidths(0);
  std::vector<std::pair<int64_t, bool>> LAsked;
  // Records each number the editor asks for, together with whether it was asking for the widest
  // offset at that moment.
  LEditor->OnGetOffsetText = [&](QObject*, int64_t ANumber, QString& AText)
  {
    LAsked.emplace_back(ANumber, LEditor->IsMaxOffset());
    AText = QStringLiteral("row %1 of many").arg(ANumber);
  };
  LEditor->UpdateGetOffsetText();
  ASSERT_FALSE(LAsked.empty());
  // The last request is for 624, the start of the last row (640 bytes at 16 per row gives 39 *
  // 16), and it is flagged as the widest offset.
  EXPECT_EQ(LAsked.back(), std::make_pair(int64_t(624), true));
  // The column is sized from the widest text: "row 624 of many" has 15 characters, plus one, times
  // CharWidth, plus 21 pixels.
  EXPECT_EQ(LEditor->ColWidths(0), (int32_t(QStringLiteral("row 624 of many").size()) + 1) * LEditor->CharWidth() + 21);
  EXPECT_GT(LEditor->ColWidths(0), LDefault);
  EXPECT_EQ(LEditor->GetOffsetString(16), QStringLiteral("row 16 of many"));
  // The widest-offset flag is set only while that request runs.
  EXPECT_FALSE(LEditor->IsMaxOffset());
  LEditor->SetGutterWidth(50);
  // A gutter width that is set explicitly replaces the width computed from the texts.
  EXPECT_EQ(LEditor->ColWidths(0), 50);
}

TEST(HexEditorViewProperties, RefusedValuesChangeNothing)
{
  auto LEditor = Editor(640);
  EXPECT_EQ(HexErrorOf([&] { LEditor->SetBytesPerRow(300); }), QStringLiteral("Invalid bytes per line argument"));
  EXPECT_EQ(HexErrorOf([&] { LEditor->SetBytesPerRow(0); }), QStringLiteral("Invalid bytes per line argument"));
  EXPECT_EQ(HexErrorOf([&] { LEditor->SetBytesPerColumn(257); }), QStringLiteral("Invalid bytes per column argument"));
  EXPECT_EQ(HexErrorOf([&] { LEditor->SetBytesPerUnit(3); }),
            QStringLiteral("Invalid bytes per unit value 3, allowed: 1,2,4,8"));
  EXPECT_EQ(HexErrorOf([&] { LEditor->SetRulerBytesPerUnit(0); }),
            QStringLiteral("Invalid ruler bytes per unit value 0, allowed: -1,1,2,4,8"));
  // The defaults stay after the refusals: 16 per row, 2 per column, 1 per unit, ruler unit -1.
  EXPECT_EQ(LEditor->BytesPerRow(), 16);
  EXPECT_EQ(LEditor->BytesPerColumn(), 2);
  EXPECT_EQ(LEditor->BytesPerUnit(), 1);
  EXPECT_EQ(LEditor->RulerBytesPerUnit(), -1);

  EXPECT_EQ(HexErrorOf([&] { LEditor->SetBookmarkBitmap(QImage(14, 14, QImage::Format_RGB32)); }),
            QStringLiteral("Bookmark bitmap must be 126 x 14 pixels"));
  EXPECT_FALSE(LEditor->HasCustomBookmarkBitmap());
  QImage LStrip(126, 14, QImage::Format_RGB32);
  LStrip.fill(Qt::red);
  LEditor->SetBookmarkBitmap(LStrip);
  EXPECT_TRUE(LEditor->HasCustomBookmarkBitmap());
  LEditor->SetBookmarkBitmap(QImage());
  EXPECT_FALSE(LEditor->HasCustomBookmarkBitmap());
  // An empty image returns to the default strip, which has the same required size.
  EXPECT_EQ(LEditor->BookmarkBitmap().size(), QSize(126, 14));

  // Out-of-range ruler bases are ignored without an error, and the base stays 16.
  LEditor->SetRulerNumberBase(20);
  EXPECT_EQ(LEditor->RulerNumberBase(), 16);
  LEditor->SetRulerNumberBase(1);
  EXPECT_EQ(LEditor->RulerNumberBase(), 16);

  LEditor->SetUnicodeChars(true);
  EXPECT_TRUE(LEditor->UnicodeChars());
  EXPECT_EQ(LEditor->BytesPerUnit(), 2);
  // In unicode mode a character cell covers two bytes: 32 digit columns, 16 / 2 = 8 character
  // columns, and 3 more columns.
  EXPECT_EQ(LEditor->ColCount(), 2 * 16 + 8 + 3);
  // Unicode mode needs an even row length and a unit of 2, and it rules out translations.
  EXPECT_EQ(HexErrorOf([&] { LEditor->SetBytesPerRow(15); }), QStringLiteral("Invalid bytes per line argument"));
  EXPECT_EQ(HexErrorOf([&] { LEditor->SetBytesPerUnit(1); }),
            QStringLiteral("BytesPerUnit must be set to 2 in unicode mode"));
  EXPECT_EQ(HexErrorOf([&] { LEditor->SetTranslation(THexEditorTranslationKind::tkDos8); }),
            QStringLiteral("Translations cannot be used in unicode mode"));
  EXPECT_EQ(LEditor->BytesPerRow(), 16);
  LEditor->SetUnicodeChars(false);
  EXPECT_EQ(LEditor->BytesPerUnit(), 1);
  // Back in byte mode: 32 digit columns, 16 character columns and 3 more columns make 51.
  EXPECT_EQ(LEditor->ColCount(), 3 * 16 + 3);

  auto LOdd = Editor(641);
  // Unicode mode is refused for a file with an odd size (641 bytes) and stays off.
  EXPECT_EQ(HexErrorOf([&] { LOdd->SetUnicodeChars(true); }),
            QStringLiteral("Cannot use unicode mode with odd-sized files"));
  EXPECT_FALSE(LOdd->UnicodeChars());
  LOdd->SetBytesPerRow(15);
  // With an odd row length, the refusal names the row length rather than the file size.
  EXPECT_EQ(HexErrorOf([&] { LOdd->SetUnicodeChars(true); }), QStringLiteral("Invalid bytes per line argument"));
}

TEST(HexEditorViewProperties, BytesPerRowKeepsTheCursorAndTheSelection)
{
  auto LEditor = Editor(640);
  // Places the cursor at byte 37 on the hex side, on its second digit.
  LEditor->MoveCursor(37, false, true);
  LEditor->Select(30, 12);
  LEditor->SetBytesPerRow(10);
  EXPECT_EQ(LEditor->CursorPosition(), 37);
  EXPECT_TRUE(LEditor->State().SecondDigit);
  // With 10 bytes per row, byte 37 is in data row 3, which is grid row 5 after the two header
  // rows.
  EXPECT_EQ(LEditor->Row(), 37 / 10 + 2);
  // Byte 37 is byte 7 of its row: 2 leading columns, 2 digit columns for each earlier byte, plus 1
  // for the second digit gives 17.
  EXPECT_EQ(LEditor->Col(), 2 + 2 * 7 + 1);
  EXPECT_EQ(LEditor->SelectionStart(), 30);
  EXPECT_EQ(LEditor->SelectedCount(), 12);
  // A selection that no longer fits the unit is dropped.
  LEditor->Select(30, 3);
  // Three selected bytes do not fit a 2-byte unit, so the selection is dropped.
  LEditor->SetBytesPerUnit(2);
  EXPECT_FALSE(LEditor->HasSelection());
}

TEST(HexEditorViewProperties, AutoBytesPerRowFitsTheWidth)
{
  auto LEditor = Editor(640, QSize(120, 300));
  LEditor->SetAutoBytesPerRow(true);
  // At 120 pixels wide, only 2 bytes fit in a row.
  EXPECT_EQ(LEditor->BytesPerRow(), 2);
  LEditor->resize(1200, 300);
  EXPECT_GE(LEditor->BytesPerRow(), 16);
  // The fitted row length stays even.
  EXPECT_EQ(LEditor->BytesPerRow() % 2, 0);
  // Everything fits beside the offsets, two more bytes would not.
  const int32_t LAvailable = LEditor->viewport()->width() - LEditor->ColWidths(0) - LEditor->ColWidths(1) - 8;
  EXPECT_LE(LEditor->WidthForBytes(LEditor->BytesPerRow()), LAvailable);
  EXPECT_GT(LEditor->WidthForBytes(LEditor->BytesPerRow() + 2), LAvailable);
  // Set by hand it is ignored while fitting is on.
  const int32_t LFitted = LEditor->BytesPerRow();
  LEditor->SetBytesPerRow(8);
  // While fitting is on, a row length set by hand is ignored and the fitted value stays.
  EXPECT_EQ(LEditor->BytesPerRow(), LFitted);
  LEditor->resize(120, 300);
  EXPECT_EQ(LEditor->BytesPerRow(), 2);
}

TEST(HexEditorViewProperties, MaskCharIsStoredAsItsCode)
{
  THexEditor LEditor;
  QVariantMap LStored;
  LEditor.DefineProperties(LStored);
  // Nothing is stored while the mask character is the default.
  EXPECT_TRUE(LStored.isEmpty());
  LEditor.SetMaskChar(QLatin1Char('*'));
  LEditor.DefineProperties(LStored);
  EXPECT_EQ(LStored.value(QStringLiteral("MaskChar_AsInteger")).toInt(), int('*'));

  struct TCase
  {
    QString Name;
    QVariant Value;
    QChar Result;
  };
  // An integer code keeps only its low byte (0x12B gives '+'); a non-number or a string longer
  // than one character falls back to '.' rather than keeping the previous 'x'.
  const TCase LCases[] = {
      {"MaskChar_AsInteger", 0x2D, QLatin1Char('-')},
      {"MaskChar_AsInteger", 0x12B, QChar(char16_t(0x2B))},
      {"MaskChar_AsInteger", "not a number", QLatin1Char('.')},
      {"MaskChar", "#", QLatin1Char('#')},
      {"MaskChar", "##", QLatin1Char('.')},
  };
  for (const TCase& LCase : LCases)
  {
    LEditor.SetMaskChar(QLatin1Char('x'));
    LEditor.ReadProperty(LCase.Name, LCase.Value);
    EXPECT_EQ(LEditor.MaskChar(), LCase.Result) << LCase.Name.toStdString();
  }
}

TEST(HexEditorViewLayout, OneTableOfColumnsServesCellsAndPoints)
{
  auto LEditor = Editor(640, QSize(900, 400));
  // Blocks of 4 bytes add a gap after every fourth byte.
  LEditor->SetBytesPerBlock(4);
  const int32_t CW = LEditor->CharWidth();
  ASSERT_EQ(LEditor->ColCount(), 3 * 16 + 3);
  // Column 0 holds the offsets; column 1 is a fixed 6-pixel column before the first digit.
  EXPECT_EQ(LEditor->ColWidths(1), 6);
  // Digits of a group of two bytes, the block gap after four bytes, the last digit.
  EXPECT_EQ(LEditor->ColWidths(2), CW);
  // Column 5 is the last digit of byte 1, which ends a 2-byte group, so it is one character wider;
  // column 9 ends byte 3 and also its 4-byte block, so it is wider by two characters.
  EXPECT_EQ(LEditor->ColWidths(5), 2 * CW);
  EXPECT_EQ(LEditor->ColWidths(9), 3 * CW);
  EXPECT_EQ(LEditor->ColWidths(33), 2 * CW);
  EXPECT_EQ(LEditor->ColWidths(34), CW);
  EXPECT_EQ(LEditor->ColWidths(35), CW + 1);
  EXPECT_EQ(LEditor->ColWidths(38), 2 * CW + 1);
  EXPECT_EQ(LEditor->ColWidths(50), 2 * CW + 1);
  // Column x positions are running sums of the widths, so the same table serves both painting and
  // hit testing.
  for (int32_t LCol = 1; LCol < LEditor->ColCount(); ++LCol)
    EXPECT_EQ(LEditor->ColumnX(LCol), LEditor->ColumnX(LCol - 1) + LEditor->ColWidths(LCol - 1)) << LCol;
  // Points map back to the cells they lie in, cells to their positions.
  for (int32_t LCol = 0; LCol < LEditor->ColCount(); ++LCol)
  {
    // Both the first and the last pixel of a column map back to that column.
    EXPECT_EQ(LEditor->ColumnAt(LEditor->ColumnX(LCol)), LCol);
    EXPECT_EQ(LEditor->ColumnAt(LEditor->ColumnX(LCol) + LEditor->ColWidths(LCol) - 1), LCol);
  }
  EXPECT_EQ(LEditor->RowAt(LEditor->RowY(5) + LEditor->RowHeight() - 1), 5);
  // A cell found for a position maps back to the same position on either side, and the side is
  // recognised from its column.
  for (int32_t LPosition : {0, 15, 16, 333, 639})
    for (bool LInChar : {false, true})
    {
      const QPoint LCell = LEditor->GetCursorAtPos(LPosition, LInChar);
      EXPECT_EQ(LEditor->GetPosAtCursor(LCell.x(), LCell.y()), LPosition);
      EXPECT_EQ(LEditor->GetIsCharFieldCol(LCell.x()), LInChar);
    }
  // Rows: the data, one more for the cursor after a full last row in insert mode.
  EXPECT_EQ(LEditor->RowCount(), 42);
  LEditor->SetInsertMode(true);
  // The last row is full, so insert mode adds a row for the cursor after the end.
  EXPECT_EQ(LEditor->RowCount(), 43);
  auto LEmpty = Editor(0);
  // An empty file still has one data row after the two header rows, but no displayed range, which
  // is reported as -1.
  EXPECT_EQ(LEmpty->RowCount(), 3);
  EXPECT_EQ(LEmpty->DisplayStart(), -1);
  EXPECT_EQ(LEmpty->DisplayEnd(), -1);
  // Scrolled: the first shown row and the data it holds.
  LEditor->SetTopRow(10);
  // Row 9 lies above the top row, so it has no y position.
  EXPECT_EQ(LEditor->RowY(9), -1);
  // Top row 10 is data row 8: 8 * 16 = 128.
  EXPECT_EQ(LEditor->DisplayStart(), 8 * 16);
  EXPECT_GT(LEditor->DisplayEnd(), LEditor->DisplayStart());
  EXPECT_LE(LEditor->DisplayEnd(), 639);
}

TEST(HexEditorViewLayout, TheRulerCountsUnitsInItsBase)
{
  auto LEditor = Editor(64);
  // One unit per byte, each shown as two hex digits, counting 0 to 15 across the row.
  EXPECT_EQ(LEditor->RulerString(), QStringLiteral("000102030405060708090A0B0C0D0E0F"));
  LEditor->SetHexLowerCase(true);
  EXPECT_EQ(LEditor->RulerString(), QStringLiteral("000102030405060708090a0b0c0d0e0f"));
  LEditor->SetRulerBytesPerUnit(4);
  // Units of 4 bytes: 16 / 4 = 4 units, numbered 0 to 3, each shown as eight digits.
  EXPECT_EQ(LEditor->RulerString(), QStringLiteral("00000000000000010000000200000003"));
  LEditor->SetRulerBytesPerUnit(-1);
  LEditor->SetBytesPerRow(4);
  LEditor->SetRulerNumberBase(2);
  // Four one-byte units in base 2, each shown with two digits: 00, 01, 10, 11.
  EXPECT_EQ(LEditor->RulerString(), QStringLiteral("00011011"));
  // The ruler row has no height until the ruler is shown; it then takes one row plus a pixel and
  // pushes the data rows down.
  EXPECT_EQ(LEditor->RowHeights(0), 0);
  LEditor->SetShowRuler(true);
  EXPECT_EQ(LEditor->RowHeights(0), LEditor->RowHeight() + 1);
  EXPECT_EQ(LEditor->RowY(2), LEditor->RowHeight() + 1);
}

TEST(HexEditorViewChars, TheCharacterColumnShowsTheFile)
{
  // The test reads a plain-text license file from the system as real data.
  QFile LFile(QStringLiteral("/usr/share/common-licenses/GPL-3"));
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  const QByteArray LBytes = LFile.readAll();
  THexEditor LEditor;
  LEditor.LoadFromBytes(LBytes);
  LEditor.resize(900, 700);
  LEditor.show();
  std::map<int32_t, QString> LPainted = PaintedChars(LEditor);
  QString LJoined;
  QString LExpected;
  for (const auto& [LPosition, LText] : LPainted)
    LJoined += LText;
  // The expected text: bytes below 32 appear as '.', and every other byte appears as the character
  // with the same code.
  for (char LByte : LBytes)
    LExpected += uchar(LByte) < 32 ? QChar(u'.') : QChar(char16_t(uchar(LByte)));
  // Every byte of the file is painted exactly once across the pages.
  ASSERT_EQ(int(LPainted.size()), LBytes.size());
  EXPECT_EQ(LJoined, LExpected);

  // With mask character zero, control bytes are painted as themselves, so a line feed shows as
  // 0x0A.
  LEditor.SetMaskChar(QChar(char16_t(0)));
  LEditor.SetTopRow(2);
  LPainted = PaintedChars(LEditor);
  const int32_t LLineFeed = int32_t(LBytes.indexOf('\n'));
  EXPECT_EQ(LPainted[LLineFeed], QString(QChar(char16_t(0x0A))));
}

TEST(HexEditorViewChars, TranslationsAndMasking)
{
  THexEditor LEditor;
  using enum THexEditorTranslationKind;
  // The default translation replaces control bytes with '.' and passes high bytes such as 0xE9
  // through.
  EXPECT_EQ(LEditor.TranslateToAnsiChar(0x41), QLatin1Char('A'));
  EXPECT_EQ(LEditor.TranslateToAnsiChar(0x0A), QLatin1Char('.'));
  EXPECT_EQ(LEditor.TranslateToAnsiChar(0xE9), QChar(char16_t(0xE9)));
  LEditor.SetTranslation(tkASCII);
  // tkASCII replaces bytes above 0x7F with '.'.
  EXPECT_EQ(LEditor.TranslateToAnsiChar(0xE9), QLatin1Char('.'));
  EXPECT_EQ(LEditor.TranslateToAnsiChar(0x7A), QLatin1Char('z'));
  EXPECT_EQ(LEditor.TranslateFromAnsiChar(QLatin1Char('z')), 0x7A);
  // A control character typed on the character side translates to byte 0.
  EXPECT_EQ(LEditor.TranslateFromAnsiChar(QChar(char16_t(0x09))), 0);
  LEditor.SetMaskedChars(QStringLiteral("A"));
  LEditor.SetMaskChar(QLatin1Char('#'));
  EXPECT_EQ(LEditor.TranslateToAnsiChar(0x41), QLatin1Char('#'));
  // A masked-character list replaces the default set: 'A' is masked, and line feed is no longer
  // masked.
  EXPECT_EQ(LEditor.TranslateToAnsiChar(0x0A), QChar(char16_t(0x0A)));
}

TEST(HexEditorViewChars, TheDosCodePageOfTheLocale)
{
  struct TCase
  {
    QLocale::Language Language;
    int32_t CodePage;
  };
  // English, C and Japanese all give 437, the fallback; each of the other languages has its own
  // code page.
  const TCase LCases[] = {{QLocale::English, 437}, {QLocale::C, 437},       {QLocale::German, 850},
                          {QLocale::Polish, 852},  {QLocale::Russian, 866}, {QLocale::Greek, 737},
                          {QLocale::Turkish, 857}, {QLocale::Hebrew, 862},  {QLocale::Arabic, 720},
                          {QLocale::Latvian, 775}, {QLocale::Japanese, 437}};
  for (const TCase& LCase : LCases)
    EXPECT_EQ(OemCodePageForLocale(QLocale(LCase.Language)), LCase.CodePage) << int(LCase.Language);
  // Every one of them has a table of its own.
  for (int32_t LCodePage : {437, 850, 852, 866, 737, 857, 862, 720, 775})
    EXPECT_NE(TVellocEncoding::GetEncoding(LCodePage), nullptr) << LCodePage;
}

TEST(HexEditorViewCaret, ShapesAndPlace)
{
  auto LEditor = Editor(640);
  // The caret is shown only while the editor has focus, so the test waits for focus before
  // checking it.
  LEditor->activateWindow();
  LEditor->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(LEditor->hasFocus());
  // Byte 17 on the character side.
  LEditor->MoveCursor(17, true, false);
  const QRect LCell = LEditor->CellRect(LEditor->Col(), LEditor->Row());
  EXPECT_EQ(LEditor->CaretRect().topLeft(), LCell.topLeft());
  // The caret fills one character cell, less 2 pixels of the row height.
  EXPECT_EQ(LEditor->CaretRect().size(), QSize(LEditor->CharWidth(), LEditor->RowHeight() - 2));
  EXPECT_TRUE(LEditor->CaretShown());

  // The white part of the caret by kind, and for ckAuto by the editing state.
  const auto LShape = [&]
  {
    const QImage& LBitmap = LEditor->CaretBitmap();
    int32_t LWhite = 0;
    QRect LBounds;
    for (int y = 0; y < LBitmap.height(); ++y)
      for (int x = 0; x < LBitmap.width(); ++x)
        if (LBitmap.pixel(x, y) == qRgb(255, 255, 255))
        {
          ++LWhite;
          LBounds |= QRect(x, y, 1, 1);
        }
    EXPECT_EQ(LWhite, LBounds.width() * LBounds.height());
    return LBounds;
  };
  const int32_t W = LEditor->CharWidth();
  const int32_t H = LEditor->RowHeight() - 2;
  using enum THexEditorCaretKind;
  // ckAuto follows the editing state: a full cell when overwriting, a 2-pixel bar on the left when
  // inserting, and a 2-pixel bar at the bottom in a read-only view.
  EXPECT_EQ(LShape(), QRect(0, 0, W, H)); // ckAuto, overwrite
  LEditor->SetCaretKind(ckLeft);
  EXPECT_EQ(LShape(), QRect(0, 0, 2, H));
  LEditor->SetCaretKind(ckBottom);
  EXPECT_EQ(LShape(), QRect(0, H - 2, W, 2));
  LEditor->SetCaretKind(ckFull);
  EXPECT_EQ(LShape(), QRect(0, 0, W, H));
  LEditor->SetCaretKind(ckAuto);
  LEditor->SetInsertMode(true);
  EXPECT_EQ(LShape(), QRect(0, 0, 2, H));
  LEditor->SetReadOnlyView(true);
  EXPECT_EQ(LShape(), QRect(0, H - 2, W, 2));

  // With top row 20, the caret's row (row 3) is out of view, so the caret is parked off-screen at
  // -50, -50.
  LEditor->SetTopRow(20);
  EXPECT_EQ(LEditor->CaretRect().topLeft(), QPoint(-50, -50));
  LEditor->clearFocus();
  QApplication::processEvents();
  EXPECT_FALSE(LEditor->CaretShown());
}

// The probe's view of a file, from outside.
QJsonObject ProbeState(const QStringList& AArguments, const TProbeOptions& AOptions = {})
{
  // Every run gets the "hex-view" mode first; the state object is taken from the first printed
  // line that begins with '{', and an empty object is returned if there is none.
  const TProbeRun LRun = RunProbeProgram(QStringList{QStringLiteral("hex-view")} + AArguments, AOptions);
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  for (const QString& LLine : LRun.Lines())
    if (LLine.startsWith(u'{'))
      return QJsonDocument::fromJson(LLine.toUtf8()).object();
  return {};
}

TEST(HexEditorViewProbe, StepsAnswerAndErrorsGoOn)
{
  QTemporaryDir LDir;
  const QString LName = WriteBytes(LDir, QStringLiteral("data.bin"), Counting(640));
  ASSERT_FALSE(LName.isEmpty());
  // Each step is applied in order. Failed steps print an "error" line and the run goes on;
  // successful "set:" steps print nothing, while "offset:" and "get:" print their value.
  const TProbeRun LRun = RunProbeProgram({"hex-view", LName, "offset:160", "set:BytesPerRow=300", "set:Nothing=1",
                                          "set:RulerNumberBase=20", "get:RulerNumberBase", "set:MaskChar=U+0000",
                                          "get:MaskChar", "set:CaretKind=ckLeft", "get:CaretKind",
                                          "set:Colors.Background=$00C0FFEE", "get:Colors.Background"});
  EXPECT_EQ(LRun.ExitCode, 0);
  EXPECT_EQ(LRun.Lines(),
            (QStringList{"offset 0x0A0", "error Invalid bytes per line argument", "error no such property: Nothing",
                         "RulerNumberBase=16", "MaskChar=U+0000", "CaretKind=ckLeft", "Colors.Background=$00C0FFEE"}));
  // An unknown step ends the run with exit code 2; a file that cannot be opened ends it with exit
  // code 1.
  EXPECT_EQ(RunProbeProgram({"hex-view", LName, "bogus"}).ExitCode, 2);
  EXPECT_EQ(RunProbeProgram({"hex-view", LDir.filePath(QStringLiteral("missing"))}).ExitCode, 1);
}

TEST(HexEditorViewProbe, DosCharactersInTheCLocale)
{
  QTemporaryDir LDir;
  const QString LName = WriteBytes(LDir, QStringLiteral("b3.bin"), Bytes({0xB3, 0x41, 0x0A, 0xB3}));
  ASSERT_FALSE(LName.isEmpty());
  TProbeOptions LOptions;
  // Forces the C locale, which maps to code page 437.
  LOptions.Environment = {{"LC_ALL", "C"}, {"LANG", "C"}, {"LANGUAGE", ""}};
  const QJsonObject LDos = ProbeState({LName, "set:Translation=tkDos8", "state"}, LOptions);
  // In the DOS table 0xB3 is a box-drawing vertical line; line feed still shows as '.'.
  EXPECT_EQ(LDos.value("chars").toArray().at(0).toString(), QStringLiteral("│A.│"));
  EXPECT_EQ(LDos.value("hex").toArray().at(0).toString(), QStringLiteral("B3410AB3"));
  const QJsonObject LAscii = ProbeState({LName, "set:Translation=tkASCII", "state"}, LOptions);
  // ASCII translation replaces the high byte 0xB3 with '.'.
  EXPECT_EQ(LAscii.value("chars").toArray().at(0).toString(), QStringLiteral(".A.."));
}

TEST(HexEditorViewProbe, ScreenshotShowsSelectionChangesRulerAndBookmark)
{
  QTemporaryDir LDir;
  const QString LName = WriteBytes(LDir, QStringLiteral("all.bin"), Counting(256));
  ASSERT_FALSE(LName.isEmpty());
  const QString LPng = LDir.filePath(QStringLiteral("shot.png"));
  // Shows the ruler, selects 10 bytes from 16, sets byte 40 to FF, and puts bookmark 0 at byte 32
  // before printing the state.
  const QJsonObject LState = ProbeState({"--width", "900", "--height", "420", "--png", LPng, LName, "set:ShowRuler=1",
                                         "select:16:10", "change:40:FF", "bookmark:0:32", "state"});
  QImage LShot(LPng);
  ASSERT_FALSE(LShot.isNull());
  EXPECT_EQ(LState.value("ruler").toString(), QStringLiteral("000102030405060708090A0B0C0D0E0F"));
  EXPECT_EQ(LState.value("bytesPerRow").toInt(), 16);
  // 256 bytes at 16 per row fill 16 data rows, plus 2 header rows.
  EXPECT_EQ(LState.value("rowCount").toInt(), 18);
  const QJsonArray LHex = LState.value("hex").toArray();
  ASSERT_GE(LHex.size(), 3);
  EXPECT_EQ(LHex.at(1).toString(), QStringLiteral("101112131415161718191A1B1C1D1E1F"));
  // Byte 40 is byte 8 of the third data row and now reads FF.
  EXPECT_EQ(LHex.at(2).toString(), QStringLiteral("2021222324252627FF292A2B2C2D2E2F"));
  EXPECT_EQ(LState.value("chars").toArray().at(2).toString(), QString::fromUtf8(" !\"#$%&'\u00FF)*+,-./"));
  const QJsonArray LColX = LState.value("colX").toArray();
  const QJsonArray LRowY = LState.value("rowY").toArray();
  const int LRowHeight = LState.value("rowHeight").toInt();
  const auto LPixel = [&](int ACol, int ARow, int ADx, int ADy)
  { return QColor(LShot.pixel(LColX.at(ACol).toInt() + ADx, LRowY.at(ARow).toInt() + ADy)); };
  // Byte 17: row 3, its high digit in column 4, on black (the selection).
  EXPECT_EQ(LPixel(4, 3, 0, 0), QColor(0, 0, 0));
  // Byte 40 changed: row 4, column 2 + 2 * 8.
  EXPECT_EQ(LPixel(18, 4, 0, 0), QColor(255, 255, 168));
  // Bookmark 0 at byte 32: its image in the offset cell of row 4.
  EXPECT_EQ(LPixel(0, 4, 3 + 7, LRowHeight / 2), QColor(40, 90, 200));
  // The ruler over the digits: the margin colour around its text.
  EXPECT_EQ(LState.value("rowY").toArray().at(2).toInt() - LState.value("rowY").toArray().at(0).toInt(),
            LRowHeight + 1);
}

} // namespace HexEditorViewTest

namespace HexEditorViewPaintTest
{

QImage Render(THexEditor& AEditor)
{
  // Rendering the viewport into an image works for these editors, which are never shown.
  QImage LImage(AEditor.viewport()->size(), QImage::Format_RGB32);
  AEditor.viewport()->render(&LImage);
  return LImage;
}

QColor CellColor(THexEditor& AEditor, const QImage& AImage, int32_t APosition, bool AInCharField)
{
  // Samples the top-left pixel of the cell that holds the position on the chosen side.
  const QPoint LCell = AEditor.GetCursorAtPos(APosition, AInCharField);
  return QColor(AImage.pixel(AEditor.CellRect(LCell.x(), LCell.y()).topLeft()));
}

TEST(HexEditorViewPaint, BackgroundsFollowSideRowSelectionAndMirror)
{
  THexEditor LEditor;
  LEditor.LoadFromBytes(Counting(40));
  LEditor.resize(800, 300);
  THexEditorColors LColors;
  LColors.SetBackground(RGB(255, 255, 255));
  LColors.SetActiveFieldBackground(RGB(200, 255, 200));
  LColors.SetActiveRowBackground(RGB(255, 200, 200));
  LColors.SetSelectedBackground(RGB(0, 0, 200));
  LColors.SetSelectionBackground(RGB(0, 150, 0));
  LEditor.SetColors(LColors);
  // The cursor is at byte 0 on the hex side; bytes 33 and 34 are selected.
  LEditor.MoveCursor(0, false, false);
  LEditor.Select(33, 2);
  struct TCase
  {
    int32_t Position;
    bool InCharField;
    QColor Color;
  };
  // Byte 19 is in a row other than the cursor's, so it shows the field colour on the hex side
  // only; byte 0 on the character side mirrors the cursor in the selected colour; 40 bytes end
  // before 45.
  const TCase LFocusless[] = {
      {19, false, QColor(200, 255, 200)}, // the cursor's side
      {19, true, QColor(255, 255, 255)},  // the other side
      {5, false, QColor(255, 200, 200)},  // the cursor's row
      {0, true, QColor(0, 0, 200)},       // mirrors the cursor
      {33, false, QColor(0, 150, 0)},     // selected
      {34, true, QColor(0, 150, 0)},      {39, false, QColor(200, 255, 200)},
      {45, false, QColor(255, 255, 255)}, // beyond the data: nothing drawn
  };
  QImage LImage = Render(LEditor);
  for (const TCase& LCase : LFocusless)
    EXPECT_EQ(CellColor(LEditor, LImage, LCase.Position, LCase.InCharField), LCase.Color)
        << LCase.Position << (LCase.InCharField ? " char" : " hex");

  // Unfocused, the selection turns grey (its luminance) or goes.
  LEditor.SetGraySelectionIfNotFocused(true);
  LImage = Render(LEditor);
  // With gray selection on and no focus, the selected cell is drawn in a grey tone instead of its
  // colour.
  EXPECT_EQ(CellColor(LEditor, LImage, 33, false), QColor(85, 85, 85));
  LEditor.SetHideSelection(true);
  LImage = Render(LEditor);
  // Hidden, the selection shows the background it would have without one.
  EXPECT_EQ(CellColor(LEditor, LImage, 33, false), QColor(200, 255, 200));

  // The cursor moved to the character side takes the active background along.
  LEditor.MoveCursor(20, true, false);
  LImage = Render(LEditor);
  EXPECT_EQ(CellColor(LEditor, LImage, 3, true), QColor(200, 255, 200));
  EXPECT_EQ(CellColor(LEditor, LImage, 3, false), QColor(255, 255, 255));
  EXPECT_EQ(CellColor(LEditor, LImage, 20, false), QColor(0, 0, 200));
}

TEST(HexEditorViewPaint, DigitsAndUnicodeCharacters)
{
  THexEditor LEditor;
  // One data row of 8 bytes, chosen so the little- and big-endian unicode readings differ.
  LEditor.LoadFromBytes(Bytes({0x41, 0x00, 0x0A, 0x00, 0x3B, 0x04, 0x12, 0x34}));
  LEditor.resize(800, 300);
  std::map<int32_t, QString> LDigits;
  std::map<int32_t, QString> LChars;
  LEditor.OnDrawCell = [&](QObject*, QPainter*, int32_t ACol, int32_t ARow, QString& AText, const QRect&, bool&)
  {
    // Collects text by column for the data rows, keeping digits and characters apart.
    if (ARow >= 2 && ACol >= 2)
      (LEditor.GetIsCharFieldCol(ACol) ? LChars : LDigits)[ACol] += AText;
  };
  // Joins a map in column order and empties it for the next render.
  const auto LRow = [&](std::map<int32_t, QString>& AMap)
  {
    QString LResult;
    for (const auto& [LCol, LText] : AMap)
      LResult += LText;
    AMap.clear();
    return LResult;
  };
  Render(LEditor);
  EXPECT_EQ(LRow(LDigits), QStringLiteral("41000A003B041234"));
  // Discards the character text from the first render.
  LRow(LChars);
  LEditor.SetSwapNibbles(true);
  Render(LEditor);
  // Swapping nibbles reverses each digit pair (0x41 shows as "14") but leaves the characters
  // alone.
  EXPECT_EQ(LRow(LDigits), QStringLiteral("1400A000B3402143"));
  EXPECT_EQ(LRow(LChars), QStringLiteral("A...;..4"));
  LEditor.SetUnicodeChars(true);
  Render(LEditor);
  // Little-endian pairs: 0x0041 'A', 0x000A shown as '.', 0x043B, and 0x3412.
  EXPECT_EQ(LRow(LChars), QString::fromUtf8("A.\u043B\u3412"));
  LEditor.SetUnicodeBigEndian(true);
  Render(LEditor);
  // Big-endian pairs: 0x4100, 0x0A00, 0x3B04 and 0x1234.
  EXPECT_EQ(LRow(LChars), QString::fromUtf8("\u4100\u0A00\u3B04\u1234"));
}

} // namespace HexEditorViewPaintTest
