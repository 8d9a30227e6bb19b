#pragma once

#include "Set.h"

#include <QString>
#include <QStringList>
#include <Qt>
#include <cstdint>

class QKeyEvent;

// Keys are kept as Windows virtual-key codes and short cuts in the 16-bit
// encoding (key in the low byte, Shift 0x2000, Ctrl 0x4000, Alt 0x8000),
// because keymaps, macros and settings files store them that way. Qt's key
// events are translated here, in one place.

enum class TShiftStateFlag : uint8_t
{
  ssShift,
  ssAlt,
  ssCtrl,
  ssLeft,
  ssRight,
  ssMiddle,
  ssDouble,
  ssTouch,
  ssPen,
  ssCommand,
  ssHorizontal
};
using TShiftState = TSet<TShiftStateFlag, uint16_t>;

enum class TMouseButton : uint8_t
{
  mbLeft,
  mbRight,
  mbMiddle
};

using TShortCut = uint16_t;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// Virtual-key codes.
constexpr uint16_t vkBack = 0x08;
constexpr uint16_t vkTab = 0x09;
constexpr uint16_t vkClear = 0x0C;
constexpr uint16_t vkReturn = 0x0D;
constexpr uint16_t vkShift = 0x10;
constexpr uint16_t vkControl = 0x11;
constexpr uint16_t vkMenu = 0x12;
constexpr uint16_t vkPause = 0x13;
constexpr uint16_t vkCapital = 0x14;
constexpr uint16_t vkEscape = 0x1B;
constexpr uint16_t vkSpace = 0x20;
constexpr uint16_t vkPrior = 0x21;
constexpr uint16_t vkNext = 0x22;
constexpr uint16_t vkEnd = 0x23;
constexpr uint16_t vkHome = 0x24;
constexpr uint16_t vkLeft = 0x25;
constexpr uint16_t vkUp = 0x26;
constexpr uint16_t vkRight = 0x27;
constexpr uint16_t vkDown = 0x28;
constexpr uint16_t vkSnapshot = 0x2C;
constexpr uint16_t vkInsert = 0x2D;
constexpr uint16_t vkDelete = 0x2E;
constexpr uint16_t vk0 = 0x30; // '0'..'9' are 0x30..0x39
constexpr uint16_t vkA = 0x41; // 'A'..'Z' are 0x41..0x5A
constexpr uint16_t vkLWin = 0x5B;
constexpr uint16_t vkRWin = 0x5C;
constexpr uint16_t vkApps = 0x5D;
constexpr uint16_t vkNumpad0 = 0x60; // ..vkNumpad9 = 0x69
constexpr uint16_t vkMultiply = 0x6A;
constexpr uint16_t vkAdd = 0x6B;
constexpr uint16_t vkSeparator = 0x6C;
constexpr uint16_t vkSubtract = 0x6D;
constexpr uint16_t vkDecimal = 0x6E;
constexpr uint16_t vkDivide = 0x6F;
constexpr uint16_t vkF1 = 0x70; // ..vkF24 = 0x87
constexpr uint16_t vkF24 = 0x87;
constexpr uint16_t vkNumLock = 0x90;
constexpr uint16_t vkScroll = 0x91;
constexpr uint16_t vkSemicolon = 0xBA;    // ";:"
constexpr uint16_t vkEqual = 0xBB;        // "=+"
constexpr uint16_t vkComma = 0xBC;        // ",<"
constexpr uint16_t vkMinus = 0xBD;        // "-_"
constexpr uint16_t vkPeriod = 0xBE;       // ".>"
constexpr uint16_t vkSlash = 0xBF;        // "/?"
constexpr uint16_t vkTilde = 0xC0;        // "`~"
constexpr uint16_t vkLeftBracket = 0xDB;  // "[{"
constexpr uint16_t vkBackslash = 0xDC;    // "\|"
constexpr uint16_t vkRightBracket = 0xDD; // "]}"
constexpr uint16_t vkQuote = 0xDE;        // "'\""
constexpr uint16_t vkOem102 = 0xE2;       // the extra key left of Z on ISO keyboards

// The short cut of a key stroke; 0 when the key does not fit in a byte. Only
// Shift, Ctrl and Alt are encoded.
TShortCut ShortCut(uint16_t AKey, TShiftState AShift);
void ShortCutToKey(TShortCut AShortCut, uint16_t& AKey, TShiftState& AShift);

// "Shift+Ctrl+F1", "Alt+BkSp": modifiers in the order Shift, Ctrl, Alt, then
// the key's name. A key without a name of its own is written as "$" and two
// hexadecimal digits, so every short cut survives a write and a read.
QString ShortCutToText(TShortCut AShortCut);
// The reverse: modifiers in any order and case; 0 for an empty or unknown text.
TShortCut TextToShortCut(const QString& AText);
// The name of a key alone, as ShortCutToText writes it.
QString KeyToText(uint16_t AKey);

// The 112 short cuts a person chooses from in the completion, snippet and
// external-tool lists, as ShortCutToText writes them: no short cut (empty),
// Ctrl+A..Z, Ctrl+Alt+A..Z, F1..F12, Ctrl+, Shift+ and Shift+Ctrl+F1..F12,
// then the editing keys.
const QStringList& ShortCutChoiceTexts();

// Qt to virtual keys. Qt reports the character a key produces, not the
// physical key, so without a key position punctuation is mapped as a US
// layout places it: Shift+1 arrives as "!" and becomes the key "1" with
// Shift, and a letter outside A to Z gives 0.
uint16_t QtKeyToVirtualKey(int AQtKey, Qt::KeyboardModifiers AModifiers);
// With the key's position (the native scan code of a key event, an X11 key
// code; 0 for none), the digit row and the punctuation keys are the US keys
// at that position whatever the layout types there, so "&" of an AZERTY
// layout is the key "1" and the German "ö" the ";:" key. Letters A to Z
// follow the layout, as their shortcuts follow the key caps.
uint16_t QtKeyToVirtualKey(int AQtKey, Qt::KeyboardModifiers AModifiers, quint32 ANativeScanCode);
TShiftState QtModifiersToShiftState(Qt::KeyboardModifiers AModifiers, Qt::MouseButtons AButtons = Qt::NoButton);
TMouseButton QtButtonToMouseButton(Qt::MouseButton AButton);
// The key stroke of a key event; false when the key has no virtual-key code.
bool KeyEventToKeyStroke(const QKeyEvent& AEvent, uint16_t& AKey, TShiftState& AShift);
