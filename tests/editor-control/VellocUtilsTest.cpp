/*
 * Checks the free helper functions of the editor's utility header one table of cases at a time. It
 * covers trimming, ASCII case changes, tab expansion, UTF-8 detection, character classes, colour
 * text, the HTML clipboard payload, auto cursors, the message dialog, text metrics and list
 * freeing. Each table row streams its input into the failure message, so a broken row names
 * itself. Out-parameters start at the opposite of the expected value, so a function that never
 * writes them fails. The last test compares the block-of-eight scanners against simple
 * per-character loops.
 */
#include "Velloc.Utils.h"

#include "TestSupport.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{

// A single code unit below the space; the trim cases below show that trimming stops at it rather
// than removing it like other control characters.
const QString Sub = QString(QChar(0x1A));

// Turns a string of hex digits into raw bytes, so the UTF-8 tables can spell byte sequences
// exactly.
QByteArray Hex(const char* AHex)
{
  return QByteArray::fromHex(AHex);
}

} // namespace

TEST(VellocUtilsTest, TrimsStopAtTheSubstituteCharacter)
{
  struct TCase
  {
    QString (*Trim)(const QString&);
    QString Text;
    QString Expected;
  };
  // Each trim removes spaces, tabs, CR and LF from its side only, and never removes Sub, so " Sub
  // x Sub " keeps both Sub characters and the x between them.
  const TCase LCases[] = {
      {TextTrim, " " + Sub + " ", Sub},
      {TextTrim, Sub + " ", Sub},
      {TextTrim, "   ", ""},
      {TextTrim, "", ""},
      {TextTrim, "\t a b \r\n", "a b"},
      {TextTrim, " " + Sub + "x" + Sub + " ", Sub + "x" + Sub},
      {TextTrimRight, "ab ", "ab"},
      {TextTrimRight, " ", ""},
      {TextTrimRight, " ab", " ab"},
      {TextTrimRight, "a " + Sub + " ", "a " + Sub},
      {TextTrimLeft, "\t\tx", "x"},
      {TextTrimLeft, "x ", "x "},
      {TextTrimLeft, " " + Sub + " x", Sub + " x"},
  };
  // The input is streamed into the failure message so a failing row can be identified.
  for (const TCase& LCase : LCases)
    EXPECT_EQ(LCase.Trim(LCase.Text), LCase.Expected) << LCase.Text.toStdString();
}

TEST(VellocUtilsTest, CaseHelpersTouchAsciiLettersOnly)
{
  // Only the ASCII letters swap case; the digit and the two-byte UTF-8 letter come back unchanged.
  EXPECT_EQ(ToggleCase(QString::fromUtf8("aB1\xC3\xA9")), QString::fromUtf8("Ab1\xC3\xA9"));
  EXPECT_EQ(TitleCase("HELLO wORLD"), "Hello World");
  // TitleCase raises only an ASCII letter at the start of a word and lowers the other ASCII
  // letters, while the non-ASCII letters keep their case.
  EXPECT_EQ(TitleCase(QString::fromUtf8("\xC3\xA9T\xC3\x89 x")), QString::fromUtf8("\xC3\xA9t\xC3\x89 X"));
  EXPECT_EQ(CaseUpper('q'), QChar('Q'));
  // These non-ASCII code points map to plain ASCII capitals, while 0x00E9 further down is returned
  // unchanged, so CaseUpper does not follow the general Unicode upper-case rules.
  EXPECT_EQ(CaseUpper(QChar(0x0131)), QChar('I'));
  EXPECT_EQ(CaseUpper(QChar(0x0130)), QChar('I'));
  EXPECT_EQ(CaseUpper(QChar(0x015F)), QChar('S'));
  EXPECT_EQ(CaseUpper(QChar(0x011E)), QChar('G'));
  EXPECT_EQ(CaseUpper(QChar(0x00E7)), QChar('C'));
  EXPECT_EQ(CaseUpper(QChar(0x00E9)), QChar(0x00E9));
  EXPECT_EQ(CaseNone('a'), QChar('a'));
  EXPECT_EQ(StringCaseNone("aB"), "aB");
}

TEST(VellocUtilsTest, ConvertTabs)
{
  struct TCase
  {
    QString Text;
    int Width;
    bool Columns;
    QString Expected;
    bool HasTabs;
  };
  // Column mode pads to the next multiple of Width: "abcd\te" at width 4 has the tab at column 4,
  // so 4 spaces reach column 8. With Columns false every tab becomes Width spaces, and width 0
  // gives a single space.
  const TCase LCases[] = {
      {"a\tb", 4, true, "a   b", true},        {"a\tb", 4, false, "a    b", true},
      {"\ta", 4, true, "    a", true},         {"ab\t\tc", 4, true, "ab      c", true},
      {"abcd\te", 4, true, "abcd    e", true}, {"a\tb\tc", 3, true, "a  b  c", true},
      {"plain", 4, true, "plain", false},      {"", 4, true, "", false},
      {"a\tb", 0, true, "a b", true},
  };
  for (const TCase& LCase : LCases)
  {
    // Starts at the opposite of the expected flag, so the check only passes if ConvertTabs writes
    // the flag in both the true and the false case.
    bool LHasTabs = !LCase.HasTabs;
    EXPECT_EQ(ConvertTabs(LCase.Text, LCase.Width, LHasTabs, LCase.Columns), LCase.Expected)
        << LCase.Text.toStdString() << " width " << LCase.Width;
    EXPECT_EQ(LHasTabs, LCase.HasTabs);
  }
}

TEST(VellocUtilsTest, IsUTF8)
{
  struct TCase
  {
    const char* Bytes;
    bool Utf8;
    bool WithBOM;
  };
  // ASCII-only input and empty input both report false, so a true result needs at least one whole
  // multi-byte sequence or the mark.
  const TCase LCases[] = {
      {"48C3A9", true, false},   {"48E920", false, false},        {"E0A4B9", true, false}, // Devanagari
      {"E08080", false, false},                                                            // overlong
      {"EDA080", false, false},                                                            // a surrogate
      {"F09F9880", true, false},                                                           // an emoji
      {"4142", false, false},                                                              // ASCII only
      {"EFBBBF", true, true},                                                              // the mark alone
      {"", false, false},        {"48C3A9E9", false, false}, // valid first, then a Latin-1 byte
      {"C3A9C3", false, false},                              // cut off by the end
      {"C3A9A9", false, false},                              // one continuation too many
      {"80", false, false},                                  // continuation without a lead
      {"C0AF", false, false},    {"F5808080", false, false},      {"F4908080", false, false}, // beyond U+10FFFF
      {"F48F8080", true, false}, {"41C3A942E282AC", true, false},
  };
  for (const TCase& LCase : LCases)
  {
    // Primed with the opposite of the expected answer so IsUTF8 must set it either way.
    bool LWithBOM = !LCase.WithBOM;
    EXPECT_EQ(IsUTF8(Hex(LCase.Bytes), LWithBOM), LCase.Utf8) << LCase.Bytes;
    EXPECT_EQ(LWithBOM, LCase.WithBOM) << LCase.Bytes;
  }
}

TEST(VellocUtilsTest, IsUTF8OfASampleForgivesOnlyTheCutOffEnd)
{
  // With the third argument true, an incomplete sequence is forgiven only at the very end and only
  // after at least one whole sequence, as with a sample cut from a longer buffer.
  bool LWithBOM = false;
  EXPECT_TRUE(IsUTF8(Hex("48C3A9E282"), LWithBOM, true));
  EXPECT_FALSE(IsUTF8(Hex("48C3A9E282"), LWithBOM, false));
  // The cut-off sequence is followed by another byte, so it is not at the end and the sample is
  // rejected.
  EXPECT_FALSE(IsUTF8(Hex("48C3A9E28241"), LWithBOM, true));
  EXPECT_TRUE(IsUTF8(Hex("48C3A9E9"), LWithBOM, true)); // E9 may begin a sequence
  EXPECT_FALSE(IsUTF8(Hex("48C3A9E920"), LWithBOM, true));
  EXPECT_FALSE(IsUTF8(Hex("41E2"), LWithBOM, true)); // nothing whole to go by
}

TEST(VellocUtilsTest, CharacterClasses)
{
  EXPECT_TRUE(IsCombiningCharacter(QChar(0x0301)));
  EXPECT_FALSE(IsCombiningCharacter('e'));
  EXPECT_TRUE(IsRightToLeftCharacter(QChar(0x05D0), false));
  EXPECT_TRUE(IsRightToLeftCharacter(QChar(0x0760), false));
  EXPECT_FALSE(IsRightToLeftCharacter(QChar(0x0700), false));
  // The second argument makes a space count as right-to-left; a tab is still excluded without it.
  EXPECT_TRUE(IsRightToLeftCharacter(' ', true));
  EXPECT_FALSE(IsRightToLeftCharacter('\t', false));
  int LCount = 0;
  // Walks the whole 16-bit range to pin down exactly how many code units IsCP1252Char accepts.
  for (int C = 0; C < 0x10000; ++C)
    LCount += IsCP1252Char(QChar(char16_t(C))) ? 1 : 0;
  EXPECT_EQ(LCount, 25);
  EXPECT_TRUE(IsCP1252Char(QChar(0x20AC)));
  EXPECT_FALSE(IsCP1252Char(QChar(0x201A)));
  EXPECT_FALSE(IsCP1252Char(QChar(0x2026)));
  // Every character except a, b and c is removed, including the two-byte UTF-8 character and the
  // trailing newline.
  EXPECT_EQ(RemoveWhiteSpace(QString::fromUtf8("a b\t\xC2\xA0"
                                               "c\n")),
            "abc");
  EXPECT_TRUE(CharInString('b', "abc"));
  EXPECT_FALSE(CharInString('z', "abc"));
}

TEST(VellocUtilsTest, Colours)
{
  // The hex string gives red, green and blue in that order, two upper-case digits each.
  EXPECT_EQ(ColorToHex(clRed), "#FF0000");
  EXPECT_EQ(ColorToHex(RGB(0x0A, 0xBC, 0x01)), "#0ABC01");
  // Each component is averaged with the remainder dropped: (0+3)/2 = 1, (10+20)/2 = 15, (255+0)/2
  // = 127.
  EXPECT_EQ(MiddleColor(RGB(0, 10, 255), RGB(3, 20, 0)), RGB(1, 15, 127));
  // The top byte of the blended value stays zero.
  EXPECT_EQ(MiddleColor(clWhite, clBlack) >> 24, 0u);
}

TEST(VellocUtilsTest, HTMLClipboardTextMatchesTheFormatByteForByte)
{
  // The whole payload is compared with a stored fixture, including its header and line endings.
  EXPECT_EQ(GetHTMLClipboardText("b"), ReadFixture("editor-control/html-clipboard-b.txt"));

  // Offsets count UTF-8 bytes of the fragment.
  const QByteArray LText = GetHTMLClipboardText(QString::fromUtf8("<b>\xC3\xA9</b>"));
  EXPECT_TRUE(LText.contains("EndFragment:00000148\r\n"));
  EXPECT_TRUE(LText.contains("EndHTML:00000180\r\n"));
  EXPECT_EQ(LText.size(), 180);
  EXPECT_EQ(LText.indexOf("<!DOCTYPE>"), 97);
  EXPECT_EQ(LText.indexOf("<b>"), 139);
  EXPECT_EQ(LText.indexOf("<!--EndFragment-->"), 148);

  EXPECT_NE(GetHTMLClipboardFormat(), 0);
  // Repeated calls must return the same registered format, and the format maps to the text/html
  // MIME type.
  EXPECT_EQ(GetHTMLClipboardFormat(), GetHTMLClipboardFormat());
  EXPECT_EQ(ClipboardFormatMimeType(GetHTMLClipboardFormat()), "text/html");
}

TEST(VellocUtilsTest, AutoCursorsRestoreInAnyOrder)
{
  {
    // Two nested auto cursors are released in the wrong order on purpose; the screen must still
    // come back to crDefault with no override cursor left.
    auto LOuter = SetAutoCursor(crHourGlass);
    auto LInner = SetAutoCursor(crIBeam);
    EXPECT_EQ(ScreenCursor(), crIBeam);
    LOuter.reset();
    LInner.reset();
  }
  EXPECT_EQ(ScreenCursor(), crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // BeginCursor and EndCursor stack on top of the cursor given to the constructor; the last
  // BeginCursor is left open so the destructor has to end it.
  TAutoCursor LCursor(crHourGlass);
  LCursor.BeginCursor(crHandPoint);
  EXPECT_EQ(ScreenCursor(), crHandPoint);
  LCursor.EndCursor();
  EXPECT_EQ(ScreenCursor(), crHourGlass);
  LCursor.BeginCursor(crCross);
}

TEST(VellocUtilsTest, AutoCursorDestructionRestoresTheFirstCursor)
{
  {
    // The cursor begun inside the scope is never ended; destruction must still leave crDefault and
    // an empty override stack.
    TAutoCursor LCursor(crHourGlass);
    LCursor.BeginCursor(crCross);
  }
  EXPECT_EQ(ScreenCursor(), crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(VellocUtilsTest, ShowMessageDialogAsksThroughTheApplicationDialog)
{
  // The answerer supplies queued results in place of a real dialog and records each question it
  // was asked.
  TMessageDialogAnswerer LAnswerer;
  LAnswerer.Queue(mrNo);
  // The result is the queued mrNo even though mbYes is the default button, and exactly one
  // confirmation question is recorded.
  EXPECT_EQ(ShowMessageDialog("Search from the beginning?", TMsgDlgType::mtConfirmation,
                              {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes),
            mrNo);
  ASSERT_EQ(LAnswerer.Questions().size(), 1);
  EXPECT_EQ(LAnswerer.Questions()[0].DialogType, TMsgDlgType::mtConfirmation);
}

TEST(VellocUtilsTest, TextExtentAndResize)
{
  // Only relative widths are compared, so the test holds whichever font is substituted if this one
  // is missing.
  QFont LFont(QStringLiteral("DejaVu Sans Mono"), 10);
  EXPECT_GT(TextWidth(LFont, "WWW"), TextWidth(LFont, "W"));
  EXPECT_GT(TextHeight(LFont, "x"), 0);
  QImage LImage(4, 2, QImage::Format_RGB32);
  LImage.fill(Qt::red);
  {
    QPainter LPainter(&LImage);
    LPainter.setFont(LFont);
    EXPECT_EQ(TextWidth(LPainter, "ab"), QFontMetrics(LFont, &LImage).horizontalAdvance("ab"));
  }
  // The image was filled with red, so the new bottom-right pixel is red whether the old contents
  // are stretched or extended; the format must stay RGB32.
  ResizeBitmap(LImage, 8, 6);
  EXPECT_EQ(LImage.size(), QSize(8, 6));
  EXPECT_EQ(LImage.format(), QImage::Format_RGB32);
  EXPECT_EQ(LImage.pixelColor(7, 5), QColor(Qt::red));
}

TEST(VellocUtilsTest, ClearListFreesFromTheLastEntry)
{
  std::vector<int> LOrder;
  struct TEntry
  {
    TEntry(std::vector<int>* AOrder, int AIndex) : Order(AOrder), Index(AIndex) {}
    ~TEntry() { Order->push_back(Index); }
    std::vector<int>* Order;
    int Index;
  };
  auto LList = std::make_unique<std::vector<std::unique_ptr<TEntry>>>();
  for (int i = 0; i < 3; ++i)
    LList->push_back(std::make_unique<TEntry>(&LOrder, i));
  (*LList)[1].reset();
  FreeList(LList);
  EXPECT_EQ(LList, nullptr);
  // Entry 1 was destroyed by the reset; FreeList then destroys from the back (2, then 0) and nulls
  // the owning pointer.
  EXPECT_EQ(LOrder, (std::vector<int>{1, 2, 0}));
}

// The eight-at-a-time paths against a plain count: every length round a
// block of eight, code units at both sides of the blank and of the sign bit.
TEST(VellocUtilsTest, VisibleCharactersAndTheSkipToAControlMatchACharacterByCharacterScan)
{
  // Units on both sides of 32 and 13, zero, and units with the top bit set, which a signed
  // comparison would misread.
  const char16_t CUnits[] = {u' ', u'!', u'\t', u'\r', u'\n', 0x0E, 0, 0x1A, 0x7FFF, 0x8000, 0x800D, 0xFFFF, u'a'};
  const auto LPlainCount = [](const QString& A)
  { return int32_t(std::count_if(A.begin(), A.end(), [](QChar C) { return C.unicode() > 32; })); };
  const auto LPlainSkip = [](const QString& A, qsizetype AFrom)
  {
    // Reference rule: advance while the code unit is above '\r'.
    while (AFrom < A.size() && A.at(AFrom).unicode() > u'\r')
      ++AFrom;
    return AFrom;
  };
  for (const char16_t LUnit : CUnits)
    for (qsizetype LSize = 0; LSize <= 19; ++LSize)
      for (qsizetype LAt = 0; LAt <= LSize; ++LAt)
      {
        QString LText(LSize, QChar(u'x'));
        // LAt equal to LSize places no special unit, so the all-'x' string of each length is
        // checked as well.
        if (LAt < LSize)
          LText[LAt] = QChar(LUnit);
        EXPECT_EQ(CountVisibleCharacters(LText), LPlainCount(LText)) << int(LUnit) << " " << LSize << " " << LAt;
        for (qsizetype LFrom = 0; LFrom <= LSize; ++LFrom)
          EXPECT_EQ(SkipAboveCR(LText, LFrom), LPlainSkip(LText, LFrom)) << int(LUnit) << " " << LSize << " " << LAt;
      }
  // Longer than one round of the eight counters.
  QString LLong(8 * 70000 + 5, QChar(u'y'));
  // Index 0 and every seventh index after it become spaces: 80001 spaces among 560005 units,
  // leaving 480004 visible.
  for (qsizetype i = 0; i < LLong.size(); i += 7)
    LLong[i] = QChar(u' ');
  EXPECT_EQ(CountVisibleCharacters(LLong), LPlainCount(LLong));
}
