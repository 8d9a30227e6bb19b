/*
 * Tests the keyboard layer: the packed TShortCut and its texts, the list of short-cut choices, and
 * how Qt keys, modifiers, buttons and native key events map to virtual keys and shift states. A
 * short cut keeps the key in the low byte and Shift, Ctrl and Alt as 0x2000, 0x4000 and 0x8000.
 * Key events are checked both through a widget, whose handler stores the converted stroke, and by
 * calling QtKeyToVirtualKey directly, and the two paths must agree.
 */
#include "Keyboard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

using enum TShiftStateFlag;

// Records the key strokes of the key events it receives.
class TKeyCatcher : public QWidget
{
public:
  // 0xFFFF is preset so that an event which never reaches the handler leaves a value no case
  // expects.
  uint16_t Key = 0xFFFF;
  TShiftState Shift;

protected:
  // Each key press overwrites Key and Shift with the converted stroke.
  void keyPressEvent(QKeyEvent* AEvent) override { KeyEventToKeyStroke(*AEvent, Key, Shift); }
};

} // namespace

TEST(KeyboardTest, ShortCutEncoding)
{
  // vkF1 is 0x70, so Shift+Ctrl adds 0x6000. 'J' (0x4A) with the same modifiers gives 0x604A,
  // which is 24650.
  EXPECT_EQ(ShortCut(vkF1, {ssShift, ssCtrl}), 0x6070);
  EXPECT_EQ(ShortCut('J', {ssShift, ssCtrl}), 24650);
  EXPECT_EQ(ShortCut(vkSpace, {ssCtrl}), 16416);
  EXPECT_EQ(ShortCut(vkBack, {ssAlt}), 0x8008);
  // Only Shift, Ctrl and Alt are encoded; a key beyond a byte has no short cut.
  EXPECT_EQ(ShortCut('A', {ssLeft, ssDouble}), 'A');
  EXPECT_EQ(ShortCut(0x100, {ssCtrl}), 0);

  uint16_t LKey = 0;
  TShiftState LShift{ssLeft};
  // 0xE041 is all three modifier bits over 'A'. The output shift state is replaced, so the ssLeft
  // set beforehand is gone.
  ShortCutToKey(0xE041, LKey, LShift);
  EXPECT_EQ(LKey, 'A');
  EXPECT_EQ(LShift, (TShiftState{ssShift, ssCtrl, ssAlt}));
}

TEST(KeyboardTest, ShortCutTexts)
{
  struct TCase
  {
    TShortCut ShortCut;
    const char* Text;
  };
  // Texts list modifiers as Shift, Ctrl, Alt whatever order the set was built in, so Alt and Shift
  // on F24 write as Shift+Alt+F24. A key with no name writes as $ and two hex digits.
  const TCase LCases[] = {
      {ShortCut(vkF1, {ssShift, ssCtrl}), "Shift+Ctrl+F1"},
      {ShortCut(vkBack, {ssAlt}), "Alt+BkSp"},
      {ShortCut('J', {ssShift, ssCtrl}), "Shift+Ctrl+J"},
      {ShortCut(vkDelete, {ssShift}), "Shift+Del"},
      {ShortCut(vkInsert, {ssCtrl}), "Ctrl+Ins"},
      {ShortCut(vkNext, {}), "PgDn"},
      {ShortCut(vkSlash, {ssCtrl}), "Ctrl+/"},
      {ShortCut(vkNumpad0 + 7, {}), "Num 7"},
      {ShortCut(vkF24, {ssAlt, ssShift}), "Shift+Alt+F24"},
      {ShortCut('5', {ssCtrl, ssAlt}), "Ctrl+Alt+5"},
      {ShortCut(0xE7, {}), "$E7"},
  };
  for (const TCase& LCase : LCases)
  {
    EXPECT_EQ(ShortCutToText(LCase.ShortCut), LCase.Text);
    EXPECT_EQ(TextToShortCut(LCase.Text), LCase.ShortCut) << LCase.Text;
  }
  // Zero is no short cut and writes as empty text.
  EXPECT_EQ(ShortCutToText(0), "");
}

TEST(KeyboardTest, TheShortCutChoicesHoldTheirTextsInOrder)
{
  const QStringList& LTexts = ShortCutChoiceTexts();
  // The sampled indices pin the layout: index 0 is empty, Ctrl+A to Ctrl+Z sit at 1 to 26,
  // Ctrl+Alt letters start at 27, and the blocks of twelve F keys start at 53, 65, 77 and 89,
  // followed by eleven special keys.
  ASSERT_EQ(LTexts.size(), 112);
  const struct
  {
    int Index;
    const char* Text;
  } LCases[] = {
      {0, ""},
      {1, "Ctrl+A"},
      {26, "Ctrl+Z"},
      {27, "Ctrl+Alt+A"},
      {53, "F1"},
      {65, "Ctrl+F1"},
      {77, "Shift+F1"},
      {89, "Shift+Ctrl+F1"},
      {100, "Shift+Ctrl+F12"},
      {101, "Ctrl+Enter"},
      {102, "Ctrl+Space"},
      {103, "Shift+Enter"},
      {104, "Alt+BkSp"},
      {105, "Shift+Alt+BkSp"},
      {106, "Del"},
      {107, "Ctrl+Del"},
      {108, "Shift+Del"},
      {109, "Ins"},
      {110, "Ctrl+Ins"},
      {111, "Shift+Ins"},
  };
  for (const auto& LCase : LCases)
    EXPECT_EQ(LTexts[LCase.Index], LCase.Text) << LCase.Index;
  // Each one reads back as the short cut it was written from.
  for (qsizetype LIndex = 1; LIndex < LTexts.size(); ++LIndex)
    EXPECT_EQ(ShortCutToText(TextToShortCut(LTexts[LIndex])), LTexts[LIndex]);
  // removeDuplicates returns how many entries it removed, so 0 means every text is distinct.
  QStringList LUnique = LTexts;
  EXPECT_EQ(LUnique.removeDuplicates(), 0);
}

TEST(KeyboardTest, ReadingShortCutTexts)
{
  struct TCase
  {
    const char* Text;
    TShortCut Expected;
  };
  // Reading ignores letter case and modifier order. A lone modifier name after + is taken as the
  // key, so Ctrl+Shift is the Shift key with Ctrl. Anything unreadable gives 0, including a name
  // past F24 or a two-letter key.
  const TCase LCases[] = {
      {"Ctrl+Shift+J", ShortCut('J', {ssShift, ssCtrl})},
      {"alt+bksp", ShortCut(vkBack, {ssAlt})},
      {"CTRL+c", ShortCut('C', {ssCtrl})},
      {"Ctrl+Shift", ShortCut(vkShift, {ssCtrl})},
      {"", 0},
      {"Ctrl+", 0},
      {"Ctrl+Nothing", 0},
      {"Ctrl+CC", 0},
      {"Shift+Ctrl+F25", 0},
  };
  for (const TCase& LCase : LCases)
    EXPECT_EQ(TextToShortCut(LCase.Text), LCase.Expected) << LCase.Text;
}

TEST(KeyboardTest, EveryShortCutSurvivesItsText)
{
  // The eight values are every combination of the Shift, Ctrl and Alt bits. Paired with every key
  // code from 1 to 255, that makes 2040 short cuts, and each must survive writing and reading.
  for (TShortCut LModifiers : {0, 0x2000, 0x4000, 0x6000, 0x8000, 0xA000, 0xC000, 0xE000})
    for (TShortCut LKey = 1; LKey <= 0xFF; ++LKey)
    {
      const TShortCut LShortCut = LModifiers | LKey;
      EXPECT_EQ(TextToShortCut(ShortCutToText(LShortCut)), LShortCut) << ShortCutToText(LShortCut).toStdString();
    }
}

TEST(KeyboardTest, QtKeysBecomeVirtualKeys)
{
  struct TCase
  {
    int QtKey;
    Qt::KeyboardModifiers Modifiers;
    uint16_t Expected;
  };
  // Shifted punctuation maps to the key of its unshifted character, so Shift+: gives the same 0xBA
  // as ;, and shifted digit-row symbols give their digit. With the keypad modifier, digits and
  // operators get numpad codes while Home keeps its own. Key_Adiaeresis and Key_unknown give 0.
  const Qt::KeyboardModifiers None = Qt::NoModifier;
  const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
  const Qt::KeyboardModifiers Pad = Qt::KeypadModifier;
  const TCase LCases[] = {
      {Qt::Key_A, None, 'A'},
      {Qt::Key_Z, Qt::ControlModifier, 'Z'},
      {Qt::Key_0, None, '0'},
      {Qt::Key_9, None, '9'},
      {Qt::Key_F1, None, vkF1},
      {Qt::Key_F12, None, 0x7B},
      {Qt::Key_F24, None, vkF24},
      {Qt::Key_Backspace, None, 8},
      {Qt::Key_Tab, None, 9},
      {Qt::Key_Backtab, Shift, 9},
      {Qt::Key_Return, None, 13},
      {Qt::Key_Enter, Pad, 13},
      {Qt::Key_Escape, None, 27},
      {Qt::Key_Space, None, 32},
      {Qt::Key_PageUp, None, 33},
      {Qt::Key_PageDown, None, 34},
      {Qt::Key_End, None, 35},
      {Qt::Key_Home, None, 36},
      {Qt::Key_Left, None, 37},
      {Qt::Key_Up, None, 38},
      {Qt::Key_Right, None, 39},
      {Qt::Key_Down, None, 40},
      {Qt::Key_Insert, None, 45},
      {Qt::Key_Delete, None, 46},
      {Qt::Key_Home, Pad, 36},
      {Qt::Key_0, Pad, 0x60},
      {Qt::Key_9, Pad, 0x69},
      {Qt::Key_Asterisk, Pad, 0x6A},
      {Qt::Key_Plus, Pad, 0x6B},
      {Qt::Key_Minus, Pad, 0x6D},
      {Qt::Key_Period, Pad, 0x6E},
      {Qt::Key_Comma, Pad, 0x6E},
      {Qt::Key_Slash, Pad, 0x6F},
      {Qt::Key_Clear, Pad, 0x0C},
      {Qt::Key_Semicolon, None, 0xBA},
      {Qt::Key_Colon, Shift, 0xBA},
      {Qt::Key_Equal, None, 0xBB},
      {Qt::Key_Plus, Shift, 0xBB},
      {Qt::Key_Comma, None, 0xBC},
      {Qt::Key_Less, Shift, 0xBC},
      {Qt::Key_Minus, None, 0xBD},
      {Qt::Key_Underscore, Shift, 0xBD},
      {Qt::Key_Period, None, 0xBE},
      {Qt::Key_Greater, Shift, 0xBE},
      {Qt::Key_Slash, None, 0xBF},
      {Qt::Key_Question, Shift, 0xBF},
      {Qt::Key_QuoteLeft, None, 0xC0},
      {Qt::Key_AsciiTilde, Shift, 0xC0},
      {Qt::Key_BracketLeft, None, 0xDB},
      {Qt::Key_BraceLeft, Shift, 0xDB},
      {Qt::Key_Backslash, None, 0xDC},
      {Qt::Key_Bar, Shift, 0xDC},
      {Qt::Key_BracketRight, None, 0xDD},
      {Qt::Key_BraceRight, Shift, 0xDD},
      {Qt::Key_Apostrophe, None, 0xDE},
      {Qt::Key_QuoteDbl, Shift, 0xDE},
      {Qt::Key_Exclam, Shift, '1'},
      {Qt::Key_At, Shift, '2'},
      {Qt::Key_NumberSign, Shift, '3'},
      {Qt::Key_Dollar, Shift, '4'},
      {Qt::Key_Percent, Shift, '5'},
      {Qt::Key_AsciiCircum, Shift, '6'},
      {Qt::Key_Ampersand, Shift, '7'},
      {Qt::Key_Asterisk, Shift, '8'},
      {Qt::Key_ParenLeft, Shift, '9'},
      {Qt::Key_ParenRight, Shift, '0'},
      {Qt::Key_Shift, Shift, vkShift},
      {Qt::Key_Control, None, vkControl},
      {Qt::Key_Alt, None, vkMenu},
      {Qt::Key_Adiaeresis, None, 0},
      {Qt::Key_unknown, None, 0},
  };
  for (const TCase& LCase : LCases)
    EXPECT_EQ(QtKeyToVirtualKey(LCase.QtKey, LCase.Modifiers), LCase.Expected) << std::hex << LCase.QtKey;
}

TEST(KeyboardTest, ModifiersAndButtonsBecomeShiftState)
{
  // Keypad and Meta have no shift-state flag and are dropped. Mouse buttons add ssLeft, ssRight or
  // ssMiddle alongside the keyboard flags.
  EXPECT_EQ(QtModifiersToShiftState(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier),
            (TShiftState{ssShift, ssCtrl, ssAlt}));
  EXPECT_EQ(QtModifiersToShiftState(Qt::KeypadModifier | Qt::MetaModifier), TShiftState{});
  EXPECT_EQ(QtModifiersToShiftState(Qt::NoModifier, Qt::LeftButton | Qt::MiddleButton),
            (TShiftState{ssLeft, ssMiddle}));
  EXPECT_EQ(QtModifiersToShiftState(Qt::ControlModifier, Qt::RightButton), (TShiftState{ssCtrl, ssRight}));
  EXPECT_EQ(QtButtonToMouseButton(Qt::LeftButton), TMouseButton::mbLeft);
  EXPECT_EQ(QtButtonToMouseButton(Qt::RightButton), TMouseButton::mbRight);
  EXPECT_EQ(QtButtonToMouseButton(Qt::MiddleButton), TMouseButton::mbMiddle);
}

TEST(KeyboardTest, KeyEventsOfAWidgetBecomeKeyStrokes)
{
  struct TCase
  {
    Qt::Key QtKey;
    Qt::KeyboardModifiers Modifiers;
    uint16_t Key;
    TShiftState Shift;
  };
  const TCase LCases[] = {
      {Qt::Key_F3, Qt::ShiftModifier, vkF1 + 2, {ssShift}},
      {Qt::Key_Insert, Qt::ShiftModifier, vkInsert, {ssShift}},
      {Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier, 'Z', {ssShift, ssCtrl}},
      {Qt::Key_Slash, Qt::ControlModifier, vkSlash, {ssCtrl}},
      {Qt::Key_Left, Qt::AltModifier, vkLeft, {ssAlt}},
      {Qt::Key_Backtab, Qt::ShiftModifier, vkTab, {ssShift}},
  };
  // keyClick sends a press and a release, and the widget catches only the press, so it holds each
  // case's stroke afterwards.
  TKeyCatcher LWidget;
  for (const TCase& LCase : LCases)
  {
    QTest::keyClick(&LWidget, LCase.QtKey, LCase.Modifiers);
    EXPECT_EQ(LWidget.Key, LCase.Key) << LCase.QtKey;
    EXPECT_EQ(LWidget.Shift, LCase.Shift) << LCase.QtKey;
  }
}

namespace
{

// A key event as the X11 and Wayland platforms deliver it: the key's code
// (its position) as native scan code and the layout's keysym as native key.
void SendNativeKey(QWidget& AWidget, int AQtKey, Qt::KeyboardModifiers AModifiers, quint32 AScanCode, quint32 AKeysym)
{
  // The native modifiers stay 0; only the scan code and keysym carry the native side of each case.
  QKeyEvent LEvent(QEvent::KeyPress, AQtKey, AModifiers, AScanCode, AKeysym, 0);
  QCoreApplication::sendEvent(&AWidget, &LEvent);
}

} // namespace

TEST(KeyboardTest, DigitRowAndPunctuationFollowTheKeyPositionOnOtherLayouts)
{
  struct TCase
  {
    const char* What;
    int QtKey;
    Qt::KeyboardModifiers Modifiers;
    quint32 ScanCode;
    quint32 Keysym;
    uint16_t Key;
  };
  const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
  const Qt::KeyboardModifiers ShiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
  // On the digit row and punctuation keys, position decides: the French & at scan code 10 gives
  // '1', and the German ß gives vkMinus. Letters follow the layout's own letter instead, so the
  // French A and the German Z and Y keep their letters. With a scan code of 0, & gives '7', the
  // digit it shares a key with on a US layout.
  const TCase LCases[] = {
      // French AZERTY
      {"fr Ctrl+&", Qt::Key_Ampersand, Ctrl, 10, 0x26, '1'},
      {"fr Shift+Ctrl+1", Qt::Key_1, ShiftCtrl, 10, 0x31, '1'},
      {"fr Ctrl+é", Qt::Key_Eacute, Ctrl, 11, 0xE9, '2'},
      {"fr Ctrl+(", Qt::Key_ParenLeft, Ctrl, 14, 0x28, '5'},
      {"fr Ctrl+-", Qt::Key_Minus, Ctrl, 15, 0x2D, '6'},
      {"fr Ctrl+à", Qt::Key_Agrave, Ctrl, 19, 0xE0, '0'},
      {"fr )", Qt::Key_ParenRight, Qt::NoModifier, 20, 0x29, vkMinus},
      {"fr dead ^", Qt::Key_Dead_Circumflex, Qt::NoModifier, 34, 0xFE52, vkLeftBracket},
      {"fr Ctrl+A", Qt::Key_A, Ctrl, 24, 0x61, 'A'},
      {"fr Ctrl+Z", Qt::Key_Z, Ctrl, 25, 0x7A, 'Z'},
      {"fr Ctrl+Q", Qt::Key_Q, Ctrl, 38, 0x71, 'Q'},
      {"fr Ctrl+M", Qt::Key_M, Ctrl, 47, 0x6D, 'M'},
      {"fr Ctrl+ù", Qt::Key_Ugrave, Ctrl, 48, 0xF9, vkQuote},
      {"fr Ctrl+W", Qt::Key_W, Ctrl, 52, 0x77, 'W'},
      {"fr Ctrl+,", Qt::Key_Comma, Ctrl, 58, 0x2C, vkComma},
      {"fr Ctrl+!", Qt::Key_Exclam, Ctrl, 61, 0x21, vkSlash},
      {"fr <", Qt::Key_Less, Qt::NoModifier, 94, 0x3C, vkOem102},
      {"fr Num 1", Qt::Key_1, Qt::KeypadModifier, 87, 0xFFB1, vkNumpad0 + 1},
      // German QWERTZ
      {"de Shift+Ctrl+7", Qt::Key_Slash, ShiftCtrl, 16, 0x2F, '7'},
      {"de Shift+Ctrl+0", Qt::Key_Equal, ShiftCtrl, 19, 0x3D, '0'},
      {"de Ctrl+ß", Qt::Key_ssharp, Ctrl, 20, 0xDF, vkMinus},
      {"de Ctrl+Z", Qt::Key_Z, Ctrl, 29, 0x7A, 'Z'},
      {"de Ctrl+Y", Qt::Key_Y, Ctrl, 52, 0x79, 'Y'},
      {"de Ctrl+ü", Qt::Key_Udiaeresis, Ctrl, 34, 0xFC, vkLeftBracket},
      {"de Ctrl++", Qt::Key_Plus, Ctrl, 35, 0x2B, vkRightBracket},
      {"de Ctrl+ö", Qt::Key_Odiaeresis, Ctrl, 47, 0xF6, vkSemicolon},
      {"de Ctrl+ä", Qt::Key_Adiaeresis, Ctrl, 48, 0xE4, vkQuote},
      {"de #", Qt::Key_NumberSign, Qt::NoModifier, 51, 0x23, vkBackslash},
      {"de Ctrl+-", Qt::Key_Minus, Ctrl, 61, 0x2D, vkSlash},
      // Russian: a Cyrillic letter is the US letter of its key
      {"ru Ctrl+с", 0x0421, Ctrl, 54, 0x6D3, 'C'},
      // Keys outside the main block keep their own codes
      {"Home", Qt::Key_Home, Qt::NoModifier, 110, 0xFF50, vkHome},
      {"Space", Qt::Key_Space, Ctrl, 65, 0x20, vkSpace},
      // Without a position the character decides, as before
      {"no position Ctrl+&", Qt::Key_Ampersand, Ctrl, 0, 0, '7'},
  };
  TKeyCatcher LWidget;
  for (const TCase& LCase : LCases)
  {
    // Reset on each pass so a case whose event goes unhandled cannot pass with the previous case's
    // key.
    LWidget.Key = 0xFFFF;
    SendNativeKey(LWidget, LCase.QtKey, LCase.Modifiers, LCase.ScanCode, LCase.Keysym);
    EXPECT_EQ(LWidget.Key, LCase.Key) << LCase.What;
    // Called directly with the same key, modifiers and scan code, but no keysym, QtKeyToVirtualKey
    // must give what the widget path gave.
    EXPECT_EQ(QtKeyToVirtualKey(LCase.QtKey, LCase.Modifiers, LCase.ScanCode), LCase.Key) << LCase.What;
  }
}
