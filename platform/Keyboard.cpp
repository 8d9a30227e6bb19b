/*
 * Translates between Qt key events, the virtual-key codes shortcuts store, and the texts menus and
 * option files show for them. A shortcut packs a key of at most 0xFF in its low byte with the
 * modifier bits scShift, scCtrl and scAlt. ShortCutToText and TextToShortCut both go through
 * KeyToText, so a text reads back as a shortcut only for keys KeyToText can name. Key events pass
 * through the scan-code table first, so main-block keys other than letters map by their US
 * position, and through the character tables otherwise.
 */
#include "Keyboard.h"

#include <QKeyEvent>
#include <QList>
#include <iterator>

namespace
{

// Pairs a virtual key with the fixed English name KeyToText shows for it.
struct TKeyName
{
  uint16_t Key;
  const char* Name;
};

// Names of the keys that are not a letter, digit or function key.
constexpr TKeyName KKeyNames[] = {
    {vkBack, "BkSp"},
    {vkTab, "Tab"},
    {vkClear, "Clear"},
    {vkReturn, "Enter"},
    {vkShift, "Shift"},
    {vkControl, "Ctrl"},
    {vkMenu, "Alt"},
    {vkPause, "Pause"},
    {vkCapital, "Caps Lock"},
    {vkEscape, "Esc"},
    {vkSpace, "Space"},
    {vkPrior, "PgUp"},
    {vkNext, "PgDn"},
    {vkEnd, "End"},
    {vkHome, "Home"},
    {vkLeft, "Left"},
    {vkUp, "Up"},
    {vkRight, "Right"},
    {vkDown, "Down"},
    {vkSnapshot, "Print Screen"},
    {vkInsert, "Ins"},
    {vkDelete, "Del"},
    {vkLWin, "Left Windows"},
    {vkRWin, "Right Windows"},
    {vkApps, "Application"},
    {vkMultiply, "Num *"},
    {vkAdd, "Num +"},
    {vkSeparator, "Num Separator"},
    {vkSubtract, "Num -"},
    {vkDecimal, "Num ."},
    {vkDivide, "Num /"},
    {vkNumLock, "Num Lock"},
    {vkScroll, "Scroll Lock"},
    {vkSemicolon, ";"},
    {vkEqual, "="},
    {vkComma, ","},
    {vkMinus, "-"},
    {vkPeriod, "."},
    {vkSlash, "/"},
    {vkTilde, "`"},
    {vkLeftBracket, "["},
    {vkBackslash, "\\"},
    {vkRightBracket, "]"},
    {vkQuote, "'"},
};

// Maps one Qt key value to a virtual key; several Qt keys may share one virtual key, as shifted
// and unshifted punctuation do.
struct TQtKey
{
  int QtKey;
  uint16_t Key;
};

// Qt keys that do not share their value with the virtual key. Letters and
// digits do (Qt::Key_A is 0x41, Qt::Key_0 is 0x30) and are handled apart.
// The shifted punctuation of a US layout maps back to its key.
constexpr TQtKey KQtKeys[] = {
    {Qt::Key_Backspace, vkBack},
    {Qt::Key_Tab, vkTab},
    {Qt::Key_Backtab, vkTab}, // Shift+Tab
    {Qt::Key_Clear, vkClear},
    {Qt::Key_Return, vkReturn},
    {Qt::Key_Enter, vkReturn},
    {Qt::Key_Shift, vkShift},
    {Qt::Key_Control, vkControl},
    {Qt::Key_Alt, vkMenu},
    {Qt::Key_Pause, vkPause},
    {Qt::Key_CapsLock, vkCapital},
    {Qt::Key_Escape, vkEscape},
    {Qt::Key_Space, vkSpace},
    {Qt::Key_PageUp, vkPrior},
    {Qt::Key_PageDown, vkNext},
    {Qt::Key_End, vkEnd},
    {Qt::Key_Home, vkHome},
    {Qt::Key_Left, vkLeft},
    {Qt::Key_Up, vkUp},
    {Qt::Key_Right, vkRight},
    {Qt::Key_Down, vkDown},
    {Qt::Key_Print, vkSnapshot},
    {Qt::Key_Insert, vkInsert},
    {Qt::Key_Delete, vkDelete},
    {Qt::Key_Super_L, vkLWin},
    {Qt::Key_Super_R, vkRWin},
    {Qt::Key_Menu, vkApps},
    {Qt::Key_NumLock, vkNumLock},
    {Qt::Key_ScrollLock, vkScroll},
    {Qt::Key_Semicolon, vkSemicolon},
    {Qt::Key_Colon, vkSemicolon},
    {Qt::Key_Equal, vkEqual},
    {Qt::Key_Plus, vkEqual},
    {Qt::Key_Comma, vkComma},
    {Qt::Key_Less, vkComma},
    {Qt::Key_Minus, vkMinus},
    {Qt::Key_Underscore, vkMinus},
    {Qt::Key_Period, vkPeriod},
    {Qt::Key_Greater, vkPeriod},
    {Qt::Key_Slash, vkSlash},
    {Qt::Key_Question, vkSlash},
    {Qt::Key_QuoteLeft, vkTilde},
    {Qt::Key_AsciiTilde, vkTilde},
    {Qt::Key_BracketLeft, vkLeftBracket},
    {Qt::Key_BraceLeft, vkLeftBracket},
    {Qt::Key_Backslash, vkBackslash},
    {Qt::Key_Bar, vkBackslash},
    {Qt::Key_BracketRight, vkRightBracket},
    {Qt::Key_BraceRight, vkRightBracket},
    {Qt::Key_Apostrophe, vkQuote},
    {Qt::Key_QuoteDbl, vkQuote},
    {Qt::Key_Exclam, vk0 + 1},
    {Qt::Key_At, vk0 + 2},
    {Qt::Key_NumberSign, vk0 + 3},
    {Qt::Key_Dollar, vk0 + 4},
    {Qt::Key_Percent, vk0 + 5},
    {Qt::Key_AsciiCircum, vk0 + 6},
    {Qt::Key_Ampersand, vk0 + 7},
    {Qt::Key_Asterisk, vk0 + 8},
    {Qt::Key_ParenLeft, vk0 + 9},
    {Qt::Key_ParenRight, vk0},
};

// Keys of the numeric pad (Qt marks them with the keypad modifier). With Num
// Lock off the pad sends navigation keys, which keep their own codes. Layouts
// whose decimal key types a comma still give the decimal key.
constexpr TQtKey KQtPadKeys[] = {
    {Qt::Key_Asterisk, vkMultiply}, {Qt::Key_Plus, vkAdd},      {Qt::Key_Minus, vkSubtract},
    {Qt::Key_Period, vkDecimal},    {Qt::Key_Comma, vkDecimal}, {Qt::Key_Slash, vkDivide},
};

// Keys of the main block by position: X11 key codes (evdev + 8, as both the
// X11 and the Wayland platforms report them) and the key a US layout has
// there. The keymap's defaults are US keys, so Ctrl+1 must stay Ctrl+1 where
// the key types "&" (AZERTY) and Shift+Ctrl+7 where it types "/" (German).
constexpr uint16_t KPositionKeys[] = {
    // 10..21: the digit row, then "-" and "="
    '1',         '2', '3', '4', '5', '6', '7', '8', '9',     '0',         vkMinus,       vkEqual,
    0,           0, // 22 BkSp, 23 Tab
    'Q',         'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O',     'P',         vkLeftBracket, vkRightBracket,
    0,           0, // 36 Enter, 37 Ctrl
    'A',         'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L',     vkSemicolon, vkQuote,       vkTilde,
    0, // 50 Shift
    vkBackslash, 'Z', 'X', 'C', 'V', 'B', 'N', 'M', vkComma, vkPeriod,    vkSlash};
// Code 10 is the "1" key, the first entry of KPositionKeys.
constexpr quint32 KFirstPositionCode = 10;
constexpr quint32 KLessGreaterCode = 94; // the extra key of ISO keyboards

// Gives the US key at an X11 key code, or 0 for codes outside the table and for its zero gaps:
// code 24 is index 14, 'Q'.
uint16_t PositionKey(quint32 AScanCode)
{
  if (AScanCode == KLessGreaterCode)
    return vkOem102;
  // The table's 52 entries cover codes 10 to 61, the last being the slash.
  if (AScanCode < KFirstPositionCode || AScanCode >= KFirstPositionCode + std::size(KPositionKeys))
    return 0;
  return KPositionKeys[AScanCode - KFirstPositionCode];
}

// The modifiers always come out in Shift, Ctrl, Alt order; TextToShortCut accepts them in any
// order.
QString ModifierText(TShortCut AShortCut)
{
  QString LText;
  if (AShortCut & scShift)
    LText += QStringLiteral("Shift+");
  if (AShortCut & scCtrl)
    LText += QStringLiteral("Ctrl+");
  if (AShortCut & scAlt)
    LText += QStringLiteral("Alt+");
  return LText;
}

} // namespace

TShortCut ShortCut(uint16_t AKey, TShiftState AShift)
{
  // A key above 0xFF does not fit the low byte and gives 0, the empty shortcut.
  if (AKey > 0xFF)
    return 0;
  TShortCut LResult = AKey;
  if (AShift.Contains(TShiftStateFlag::ssShift))
    LResult |= scShift;
  if (AShift.Contains(TShiftStateFlag::ssCtrl))
    LResult |= scCtrl;
  if (AShift.Contains(TShiftStateFlag::ssAlt))
    LResult |= scAlt;
  return LResult;
}

void ShortCutToKey(TShortCut AShortCut, uint16_t& AKey, TShiftState& AShift)
{
  // Unpacks exactly the bits ShortCut packs; any other bits are dropped.
  AKey = AShortCut & 0xFF;
  AShift = {};
  AShift.Set(TShiftStateFlag::ssShift, (AShortCut & scShift) != 0);
  AShift.Set(TShiftStateFlag::ssCtrl, (AShortCut & scCtrl) != 0);
  AShift.Set(TShiftStateFlag::ssAlt, (AShortCut & scAlt) != 0);
}

QString KeyToText(uint16_t AKey)
{
  // Letters and digits show as themselves because their codes are their ASCII codes.
  if ((AKey >= vk0 && AKey <= vk0 + 9) || (AKey >= vkA && AKey <= vkA + 25))
    return QString(QChar(AKey));
  if (AKey >= vkF1 && AKey <= vkF24)
    return QStringLiteral("F%1").arg(AKey - vkF1 + 1);
  if (AKey >= vkNumpad0 && AKey <= vkNumpad0 + 9)
    return QStringLiteral("Num %1").arg(AKey - vkNumpad0);
  for (const TKeyName& LName : KKeyNames)
    if (LName.Key == AKey)
      return QString::fromLatin1(LName.Name);
  // At least two upper-case hexadecimal digits: a value of 10 reaching this line becomes "$0A".
  return QStringLiteral("$%1").arg(AKey, 2, 16, QLatin1Char('0')).toUpper();
}

QString ShortCutToText(TShortCut AShortCut)
{
  // Zero is the empty shortcut and shows as empty text rather than as a key.
  if (AShortCut == 0)
    return {};
  return ModifierText(AShortCut) + KeyToText(AShortCut & 0xFF);
}

const QStringList& ShortCutChoiceTexts()
{
  // Built once, on the first call: the empty choice, Ctrl and Ctrl+Alt with each letter, F1 to F12
  // plain and with Ctrl, Shift and Shift+Ctrl, then eleven editing keys, 1 + 52 + 48 + 11 = 112
  // texts.
  static const QStringList LTexts = []
  {
    QList<TShortCut> LShortCuts{0};
    for (const TShortCut LModifiers : {TShortCut(scCtrl), TShortCut(scCtrl | scAlt)})
      for (uint16_t LKey = vkA; LKey < vkA + 26; ++LKey)
        LShortCuts.append(LModifiers | LKey);
    for (const TShortCut LModifiers :
         {TShortCut(0), TShortCut(scCtrl), TShortCut(scShift), TShortCut(scShift | scCtrl)})
      for (uint16_t LKey = vkF1; LKey < vkF1 + 12; ++LKey)
        LShortCuts.append(LModifiers | LKey);
    LShortCuts << TShortCut(scCtrl | vkReturn) << TShortCut(scCtrl | vkSpace) << TShortCut(scShift | vkReturn)
               << TShortCut(scAlt | vkBack) << TShortCut(scShift | scAlt | vkBack) << TShortCut(vkDelete)
               << TShortCut(scCtrl | vkDelete) << TShortCut(scShift | vkDelete) << TShortCut(vkInsert)
               << TShortCut(scCtrl | vkInsert) << TShortCut(scShift | vkInsert);
    QStringList LResult;
    for (const TShortCut LShortCut : LShortCuts)
      LResult.append(ShortCutToText(LShortCut));
    return LResult;
  }();
  return LTexts;
}

TShortCut TextToShortCut(const QString& AText)
{
  static const struct
  {
    QLatin1String Prefix;
    TShortCut Bit;
  } KModifiers[] = {
      {QLatin1String("Shift+"), scShift}, {QLatin1String("Ctrl+"), scCtrl}, {QLatin1String("Alt+"), scAlt}};
  QStringView LRest(AText);
  TShortCut LModifiers = 0;
  // Prefixes are stripped repeatedly, in any order and case, so "ctrl+shift+A" equals
  // "Shift+Ctrl+A"; a prefix is taken only when text follows it.
  for (bool LFound = true; LFound;)
  {
    LFound = false;
    for (const auto& LModifier : KModifiers)
      if (LRest.size() > LModifier.Prefix.size() && LRest.startsWith(LModifier.Prefix, Qt::CaseInsensitive))
      {
        LModifiers |= LModifier.Bit;
        LRest = LRest.mid(LModifier.Prefix.size());
        LFound = true;
      }
  }
  if (LRest.isEmpty())
    return 0;
  // Every key's text is tried, without regard to case, and the lowest key whose text matches wins;
  // a text that no key produces gives 0.
  for (uint16_t LKey = 1; LKey <= 0xFF; ++LKey)
    if (LRest.compare(KeyToText(LKey), Qt::CaseInsensitive) == 0)
      return LModifiers | LKey;
  return 0;
}

uint16_t QtKeyToVirtualKey(int AQtKey, Qt::KeyboardModifiers AModifiers)
{
  // Pad keys are looked up first so that Num 5 or Num + differ from their main-block keys; a pad
  // key missing from both checks falls through, as navigation keys with Num Lock off do.
  if (AModifiers.testFlag(Qt::KeypadModifier))
  {
    if (AQtKey >= Qt::Key_0 && AQtKey <= Qt::Key_9)
      return vkNumpad0 + (AQtKey - Qt::Key_0);
    for (const TQtKey& LKey : KQtPadKeys)
      if (LKey.QtKey == AQtKey)
        return LKey.Key;
  }
  if ((AQtKey >= Qt::Key_0 && AQtKey <= Qt::Key_9) || (AQtKey >= Qt::Key_A && AQtKey <= Qt::Key_Z))
    return static_cast<uint16_t>(AQtKey);
  // Function keys run consecutively in both code sets: Key_F5 gives vkF1 + 4.
  if (AQtKey >= Qt::Key_F1 && AQtKey <= Qt::Key_F24)
    return vkF1 + (AQtKey - Qt::Key_F1);
  for (const TQtKey& LKey : KQtKeys)
    if (LKey.QtKey == AQtKey)
      return LKey.Key;
  return 0;
}

TShiftState QtModifiersToShiftState(Qt::KeyboardModifiers AModifiers, Qt::MouseButtons AButtons)
{
  using enum TShiftStateFlag;
  TShiftState LShift;
  LShift.Set(ssShift, AModifiers.testFlag(Qt::ShiftModifier));
  LShift.Set(ssCtrl, AModifiers.testFlag(Qt::ControlModifier));
  LShift.Set(ssAlt, AModifiers.testFlag(Qt::AltModifier));
  LShift.Set(ssLeft, AButtons.testFlag(Qt::LeftButton));
  LShift.Set(ssRight, AButtons.testFlag(Qt::RightButton));
  LShift.Set(ssMiddle, AButtons.testFlag(Qt::MiddleButton));
  return LShift;
}

TMouseButton QtButtonToMouseButton(Qt::MouseButton AButton)
{
  switch (AButton)
  {
  case Qt::RightButton: return TMouseButton::mbRight;
  case Qt::MiddleButton: return TMouseButton::mbMiddle;
  // Any button other than right and middle, extra buttons included, counts as the left one.
  default: return TMouseButton::mbLeft;
  }
}

uint16_t QtKeyToVirtualKey(int AQtKey, Qt::KeyboardModifiers AModifiers, quint32 ANativeScanCode)
{
  const bool LLetter = AQtKey >= Qt::Key_A && AQtKey <= Qt::Key_Z;
  // Position wins over the character for keys off the pad, so Ctrl+1 on AZERTY, where the key
  // types "&", still gives '1'; Qt letters A to Z skip this, so a layout's letters keep their own
  // keys.
  if (!AModifiers.testFlag(Qt::KeypadModifier) && !LLetter)
    if (const uint16_t LKey = PositionKey(ANativeScanCode))
    {
      // A letter key typing punctuation (the "," of AZERTY) keeps the
      // punctuation; one typing a letter outside A to Z gives the US letter.
      const bool LLetterPosition = LKey >= vkA && LKey <= vkA + 25;
      // Digit and punctuation positions return at once; only letter positions consult the
      // character.
      if (!LLetterPosition)
        return LKey;
      if (const uint16_t LCharKey = QtKeyToVirtualKey(AQtKey, AModifiers))
        return LCharKey;
      return LKey;
    }
  // Pad keys, A to Z and codes the position table lacks, or holds 0 for, go by the character
  // alone.
  return QtKeyToVirtualKey(AQtKey, AModifiers);
}

bool KeyEventToKeyStroke(const QKeyEvent& AEvent, uint16_t& AKey, TShiftState& AShift)
{
  // The native scan code brings in the position lookup; the shift state is read from the modifiers
  // alone, with no mouse buttons.
  AKey = QtKeyToVirtualKey(AEvent.key(), AEvent.modifiers(), AEvent.nativeScanCode());
  AShift = QtModifiersToShiftState(AEvent.modifiers());
  // False tells the caller the key has no virtual-key code.
  return AKey != 0;
}
