/*
 * Tests the editor's key-command table: conversion between numeric command codes and their
 * "TKeyCommands." identifiers and texts, the default keymap built by ResetDefaults, and lookups by
 * key and shift state, including two-stroke bindings. A small widget runs each Qt key event
 * through KeyEventToKeyStroke and FindKeyCode. This lets the tests check the whole path from a
 * typed key to a command, using both QTest clicks and hand-built native events that carry US,
 * French and German scan codes and keysyms. Further tests cover setters that refuse a duplicate
 * shortcut, display names, Assign, and equality of hooked command handlers.
 */
#include "Velloc.KeyCommands.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <cstring>
#include <gtest/gtest.h>

namespace
{

using enum TShiftStateFlag;

// The default keymap as documented: command, code, modifiers (S Shift, A Alt,
// C Ctrl), virtual key, and the Qt key a US keyboard sends for that stroke.
struct TKeymapRow
{
  const char* Command;
  int Code;
  // Letters in any order; ShiftOf reads each character, so "S+C" and "C+S" give the same state and
  // the '+' is skipped.
  const char* Shift;
  // Virtual key compared with Items()->Key(); for digits and letters it equals the ASCII code,
  // e.g. 49 for '1' and 90 for 'Z'.
  uint16_t Key;
  // What QTest sends, which for Shift strokes on digits is the shifted symbol: SetBookmark1 is
  // clicked as Key_Exclam with Shift+Ctrl, because a US keyboard yields '!' there.
  Qt::Key QtKey;
};

// Rows are in the exact order ResetDefaults must produce, since the test below compares item and
// row index by index, so reordering rows breaks it. A command bound to two strokes, like
// SelectionDown under Alt and under Shift, takes two rows, giving 91 rows in all.
const TKeymapRow KDefaultKeymap[] = {
    {"Down", 4, "", 40, Qt::Key_Down},
    {"EditorBottom", 16, "C", 35, Qt::Key_End},
    {"EditorTop", 15, "C", 36, Qt::Key_Home},
    {"Left", 1, "", 37, Qt::Key_Left},
    {"LineBegin", 7, "", 36, Qt::Key_Home},
    {"LineEnd", 8, "", 35, Qt::Key_End},
    {"PageBottom", 14, "C", 34, Qt::Key_PageDown},
    {"PageDown", 10, "", 34, Qt::Key_PageDown},
    {"PageTop", 13, "C", 33, Qt::Key_PageUp},
    {"PageUp", 9, "", 33, Qt::Key_PageUp},
    {"Right", 2, "", 39, Qt::Key_Right},
    {"ScrollDown", 212, "C", 40, Qt::Key_Down},
    {"ScrollUp", 211, "C", 38, Qt::Key_Up},
    {"SelectionDown", 104, "A", 40, Qt::Key_Down},
    {"SelectionDown", 104, "S", 40, Qt::Key_Down},
    {"SelectionEditorBottom", 116, "S+C", 35, Qt::Key_End},
    {"SelectionEditorTop", 115, "S+C", 36, Qt::Key_Home},
    {"SelectionLeft", 101, "A", 37, Qt::Key_Left},
    {"SelectionLeft", 101, "S", 37, Qt::Key_Left},
    {"SelectionLineBegin", 107, "S", 36, Qt::Key_Home},
    {"SelectionLineEnd", 108, "S", 35, Qt::Key_End},
    {"SelectionPageBottom", 114, "S+C", 34, Qt::Key_PageDown},
    {"SelectionPageDown", 110, "S", 34, Qt::Key_PageDown},
    {"SelectionPageTop", 113, "S+C", 33, Qt::Key_PageUp},
    {"SelectionPageUp", 109, "S", 33, Qt::Key_PageUp},
    {"SelectionRight", 102, "A", 39, Qt::Key_Right},
    {"SelectionRight", 102, "S", 39, Qt::Key_Right},
    {"SelectionUp", 103, "A", 38, Qt::Key_Up},
    {"SelectionUp", 103, "S", 38, Qt::Key_Up},
    {"SelectionWordLeft", 105, "S+C", 37, Qt::Key_Left},
    {"SelectionWordRight", 106, "S+C", 39, Qt::Key_Right},
    {"Up", 3, "", 38, Qt::Key_Up},
    {"WordLeft", 5, "C", 37, Qt::Key_Left},
    {"WordRight", 6, "C", 39, Qt::Key_Right},
    {"ToggleMode", 223, "", 45, Qt::Key_Insert},
    {"DeleteChar", 504, "", 46, Qt::Key_Delete},
    {"Backspace", 501, "", 8, Qt::Key_Backspace},
    {"Backspace", 501, "S", 8, Qt::Key_Backspace},
    {"SearchNext", 800, "", 114, Qt::Key_F3},
    {"SearchPrevious", 801, "S", 114, Qt::Key_F3},
    {"LineBreak", 512, "", 13, Qt::Key_Return},
    {"Tab", 612, "", 9, Qt::Key_Tab},
    {"ShiftTab", 613, "S", 9, Qt::Key_Backtab},
    {"Undo", 601, "C", 90, Qt::Key_Z},
    {"Redo", 602, "S+C", 90, Qt::Key_Z},
    {"Cut", 604, "C", 88, Qt::Key_X},
    {"Cut", 604, "S", 46, Qt::Key_Delete},
    {"Copy", 603, "C", 67, Qt::Key_C},
    {"Copy", 603, "C", 45, Qt::Key_Insert},
    {"Paste", 605, "C", 86, Qt::Key_V},
    {"Paste", 605, "S", 45, Qt::Key_Insert},
    {"SelectAll", 122, "C", 65, Qt::Key_A},
    {"BlockIndent", 610, "S+C", 73, Qt::Key_I},
    {"BlockUnindent", 611, "S+C", 85, Qt::Key_U},
    {"DeleteWord", 509, "C", 87, Qt::Key_W},
    {"DeleteWhitespaceBackward", 507, "S+C", 8, Qt::Key_Backspace},
    {"DeleteWhitespaceForward", 508, "S+C", 46, Qt::Key_Delete},
    {"DeleteWordBackward", 510, "C", 8, Qt::Key_Backspace},
    {"DeleteWordForward", 511, "C", 46, Qt::Key_Delete},
    {"InsertLine", 513, "C", 77, Qt::Key_M},
    {"MoveLineUp", 701, "S+A+C", 38, Qt::Key_Up},
    {"MoveLineDown", 702, "S+A+C", 40, Qt::Key_Down},
    {"DeleteLine", 506, "C", 89, Qt::Key_Y},
    {"DeleteEndOfLine", 505, "S+C", 89, Qt::Key_Y},
    {"ToggleBookmark", 300, "C", 113, Qt::Key_F2},
    {"GoToBookmark1", 310, "C", 49, Qt::Key_1},
    {"GoToBookmark2", 311, "C", 50, Qt::Key_2},
    {"GoToBookmark3", 312, "C", 51, Qt::Key_3},
    {"GoToBookmark4", 313, "C", 52, Qt::Key_4},
    {"GoToBookmark5", 314, "C", 53, Qt::Key_5},
    {"GoToBookmark6", 315, "C", 54, Qt::Key_6},
    {"GoToBookmark7", 316, "C", 55, Qt::Key_7},
    {"GoToBookmark8", 317, "C", 56, Qt::Key_8},
    {"GoToBookmark9", 318, "C", 57, Qt::Key_9},
    {"SetBookmark1", 320, "S+C", 49, Qt::Key_Exclam},
    {"SetBookmark2", 321, "S+C", 50, Qt::Key_At},
    {"SetBookmark3", 322, "S+C", 51, Qt::Key_NumberSign},
    {"SetBookmark4", 323, "S+C", 52, Qt::Key_Dollar},
    {"SetBookmark5", 324, "S+C", 53, Qt::Key_Percent},
    {"SetBookmark6", 325, "S+C", 54, Qt::Key_AsciiCircum},
    {"SetBookmark7", 326, "S+C", 55, Qt::Key_Ampersand},
    {"SetBookmark8", 327, "S+C", 56, Qt::Key_Asterisk},
    {"SetBookmark9", 328, "S+C", 57, Qt::Key_ParenLeft},
    {"GoToNextBookmark", 330, "", 113, Qt::Key_F2},
    {"GoToPreviousBookmark", 331, "S", 113, Qt::Key_F2},
    {"LineComment", 900, "C", 191, Qt::Key_Slash},
    {"BlockComment", 901, "S+C", 191, Qt::Key_Question},
    {"FoldingCollapseLine", 910, "A+C", 37, Qt::Key_Left},
    {"FoldingExpandLine", 911, "A+C", 39, Qt::Key_Right},
    {"FoldingGoToNext", 912, "A+C", 40, Qt::Key_Down},
    {"FoldingGoToPrevious", 913, "A+C", 38, Qt::Key_Up},
};

// Sets one flag per recognised letter; any other character falls through the switch, and an empty
// string yields an empty state.
TShiftState ShiftOf(const char* AText)
{
  TShiftState LShift;
  for (const char* LChar = AText; *LChar; ++LChar)
    switch (*LChar)
    {
    case 'S': LShift.Include(ssShift); break;
    case 'A': LShift.Include(ssAlt); break;
    case 'C': LShift.Include(ssCtrl); break;
    }
  return LShift;
}

// Gives QTest the same modifiers the row binds, e.g. "S+A+C" sets Shift, Alt and Control, and ""
// clears all three.
Qt::KeyboardModifiers QtModifiersOf(const char* AText)
{
  Qt::KeyboardModifiers LModifiers;
  const TShiftState LShift = ShiftOf(AText);
  LModifiers.setFlag(Qt::ShiftModifier, LShift.Contains(ssShift));
  LModifiers.setFlag(Qt::AltModifier, LShift.Contains(ssAlt));
  LModifiers.setFlag(Qt::ControlModifier, LShift.Contains(ssCtrl));
  return LModifiers;
}

// Looks each key event up in a keymap, as the editor's key input does.
class TKeymapWidget : public QWidget
{
public:
  // Keeps only a reference, so the command collection must outlive the widget.
  explicit TKeymapWidget(const TVellocKeyCommands& ACommands) : FCommands(ACommands) {}
  // Public so tests can read the result of the latest press.
  TVellocCommand LastCommand = TKeyCommands::None;

protected:
  // Clearing LastCommand first makes an unbound stroke, or one the conversion rejects, read as
  // None instead of the previous press's result.
  void keyPressEvent(QKeyEvent* AEvent) override
  {
    uint16_t LKey = 0;
    TShiftState LShift;
    LastCommand = TKeyCommands::None;
    if (!KeyEventToKeyStroke(*AEvent, LKey, LShift))
      return;
    // FindKeyCode returns -1 when no item matches, which leaves LastCommand at None.
    const int32_t LIndex = FCommands.FindKeyCode(LKey, LShift);
    if (LIndex >= 0)
      LastCommand = FCommands.Items(LIndex)->Command();
  }

private:
  const TVellocKeyCommands& FCommands;
};

} // namespace

// Each named code must convert to an identifier and back to itself; the two sets then prove no
// code or name repeats.
TEST(VellocKeyCommandsTest, NamedCodesAreUniqueAndConvertBothWays)
{
  const std::vector<TVellocCommand> LCodes = NamedCommandCodes();
  // Asserting the count first means the set sizes of 109 below can only hold if all entries are
  // distinct.
  ASSERT_EQ(LCodes.size(), 109u);
  QSet<TVellocCommand> LSeenCodes;
  QSet<QString> LSeenNames;
  for (TVellocCommand LCode : LCodes)
  {
    QString LIdent;
    ASSERT_TRUE(CommandCodeToIdent(LCode, LIdent)) << LCode;
    EXPECT_TRUE(LIdent.startsWith("TKeyCommands.")) << LIdent.toStdString();
    TVellocCommand LBack = 0;
    ASSERT_TRUE(CommandIdentToCode(LIdent, LBack));
    EXPECT_EQ(LBack, LCode);
    LSeenCodes.insert(LCode);
    LSeenNames.insert(LIdent);
  }
  EXPECT_EQ(LSeenCodes.size(), 109);
  EXPECT_EQ(LSeenNames.size(), 109);
}

TEST(VellocKeyCommandsTest, CommandNamesAndTexts)
{
  struct TCase
  {
    TVellocCommand Code;
    const char* Text;
  };
  // Named codes print as their identifier and any unnamed code as its decimal value, e.g. 999, 18,
  // 1002 and 65535.
  const TCase LCases[] = {
      {0, "TKeyCommands.None"},
      {12, "TKeyCommands.PageRight"},
      {117, "TKeyCommands.SelectionGoToXY"},
      {122, "TKeyCommands.SelectAll"},
      {314, "TKeyCommands.GoToBookmark5"},
      {328, "TKeyCommands.SetBookmark9"},
      {514, "TKeyCommands.Char"},
      {550, "TKeyCommands.ImeStr"},
      {627, "TKeyCommands.AlternatingCaseBlock"},
      {913, "TKeyCommands.FoldingGoToPrevious"},
      {1001, "TKeyCommands.UserFirst"},
      {999, "999"},
      {18, "18"},
      {1002, "1002"},
      {65535, "65535"},
  };
  for (const TCase& LCase : LCases)
    EXPECT_EQ(CommandCodeToText(LCase.Code), LCase.Text);
  // Only the false return for the unnamed code 999 is checked here, not the contents of LIdent.
  QString LIdent = "unchanged";
  EXPECT_FALSE(CommandCodeToIdent(999, LIdent));
}

TEST(VellocKeyCommandsTest, IdentifiersMatchIgnoringAsciiCaseOnly)
{
  struct TCase
  {
    QString Ident;
    bool Found;
    TVellocCommand Code;
  };
  // Matching folds ASCII case only: U+0131 and U+212A, which Unicode case rules relate to 'I' and
  // 'K', must not match. A missing prefix, a trailing space and an empty string are rejected too.
  const TCase LCases[] = {
      {"tkeycommands.selectall", true, 122},
      {"TKEYCOMMANDS.SELECTALL", true, 122},
      {"TKeyCommands.Right", true, 2},
      {QString("TKeyCommands.R") + QChar(0x0131) + "ght", false, 0}, // dotless i
      {QString("T") + QChar(0x212A) + "eyCommands.Right", false, 0}, // Kelvin sign for K
      {"SelectAll", false, 0},
      {"TKeyCommands.SelectAll ", false, 0},
      {"", false, 0},
  };
  for (const TCase& LCase : LCases)
  {
    // The sentinel 7777 shows that the out parameter is left untouched when lookup fails.
    TVellocCommand LCode = 7777;
    EXPECT_EQ(CommandIdentToCode(LCase.Ident, LCode), LCase.Found) << LCase.Ident.toStdString();
    EXPECT_EQ(LCode, LCase.Found ? LCase.Code : 7777) << LCase.Ident.toStdString();
  }
}

TEST(VellocKeyCommandsTest, ResetDefaultsGivesTheDocumentedKeymapInOrder)
{
  TVellocKeyCommands LCommands;
  // A user item added before the reset must be gone afterwards, so the count is exactly 91 and not
  // 92.
  LCommands.Add(TKeyCommands::UserFirst, {}, 'Q');
  LCommands.ResetDefaults();
  ASSERT_EQ(LCommands.Count(), static_cast<int32_t>(std::size(KDefaultKeymap)));
  // Ties the table length and the collection count to one fixed number, so a change in either is
  // noticed.
  ASSERT_EQ(LCommands.Count(), 91);
  QSet<uint32_t> LStrokes;
  for (int32_t LIndex = 0; LIndex < LCommands.Count(); ++LIndex)
  {
    const TKeymapRow& LRow = KDefaultKeymap[LIndex];
    const TVellocKeyCommand* LItem = LCommands.Items(LIndex);
    EXPECT_EQ(CommandCodeToText(LItem->Command()), QString("TKeyCommands.") + LRow.Command) << "row " << LIndex + 1;
    EXPECT_EQ(LItem->Command(), LRow.Code) << "row " << LIndex + 1;
    EXPECT_EQ(LItem->Key(), LRow.Key) << "row " << LIndex + 1;
    EXPECT_EQ(LItem->ShiftState(), ShiftOf(LRow.Shift)) << "row " << LIndex + 1;
    // No default binding uses a second stroke.
    EXPECT_EQ(LItem->SecondaryKey(), 0) << "row " << LIndex + 1;
    EXPECT_EQ(LItem->Collection(), &LCommands);
    EXPECT_EQ(LItem->Index(), LIndex);
    // ShortCut packs key and shift state into one value; 91 distinct values mean no two defaults
    // share a stroke.
    LStrokes.insert(LItem->ShortCut());
  }
  EXPECT_EQ(LStrokes.size(), 91) << "no two rows share key and shift state";
}

// keyClick sends a press and a release; only the press is handled, and it sets LastCommand for
// each row in turn.
TEST(VellocKeyCommandsTest, EveryDefaultStrokeTypedOnAWidgetFindsItsCommand)
{
  TVellocKeyCommands LCommands;
  LCommands.ResetDefaults();
  TKeymapWidget LWidget(LCommands);
  for (const TKeymapRow& LRow : KDefaultKeymap)
  {
    QTest::keyClick(&LWidget, LRow.QtKey, QtModifiersOf(LRow.Shift));
    EXPECT_EQ(CommandCodeToText(LWidget.LastCommand), QString("TKeyCommands.") + LRow.Command)
        << LRow.Shift << " " << ShortCutToText(ShortCut(LRow.Key, ShiftOf(LRow.Shift))).toStdString();
  }
  // Ctrl+Q is bound by no default, so the widget must report None.
  QTest::keyClick(&LWidget, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(LWidget.LastCommand, TKeyCommands::None);
}

TEST(VellocKeyCommandsTest, Lookups)
{
  TVellocKeyCommands LCommands;
  LCommands.ResetDefaults();
  struct TCase
  {
    uint16_t Key;
    TShiftState Shift;
    TVellocCommand Expected;
  };
  // vkF1 + 1 is F2 (113 in the table), and '5' is the virtual key 53 that SetBookmark5 uses.
  const TCase LCases[] = {
      {vkDelete, {ssShift}, TKeyCommands::Cut},
      {vkF1 + 1, {}, TKeyCommands::GoToNextBookmark},
      {vkLeft, {ssAlt}, TKeyCommands::SelectionLeft},
      {vkSlash, {ssCtrl}, TKeyCommands::LineComment},
      {'5', {ssShift, ssCtrl}, TKeyCommands::SetBookmark5},
  };
  for (const TCase& LCase : LCases)
  {
    const int32_t LIndex = LCommands.FindKeyCode(LCase.Key, LCase.Shift);
    ASSERT_GE(LIndex, 0) << LCase.Key;
    EXPECT_EQ(LCommands.Items(LIndex)->Command(), LCase.Expected);
    // The packed single-value lookup must land on the same index as the key-and-shift lookup.
    EXPECT_EQ(LCommands.FindShortcut(ShortCut(LCase.Key, LCase.Shift)), LIndex);
  }
  EXPECT_EQ(LCommands.FindKeyCode(vkDelete, {ssAlt}), -1);
  // Cut is bound twice, as Ctrl+X at index 45 and Shift+Delete at 46; FindCommand returns the
  // first match.
  EXPECT_EQ(LCommands.FindCommand(TKeyCommands::Cut), 45);
  // PageLeft has a name but no default binding.
  EXPECT_EQ(LCommands.FindCommand(TKeyCommands::PageLeft), -1);
}

TEST(VellocKeyCommandsTest, TwoStrokeBindingsAreFoundOnlyWithBothStrokes)
{
  TVellocKeyCommands LCommands;
  LCommands.Add(TKeyCommands::UserFirst, {ssCtrl}, 'A');
  TVellocKeyCommand* LTwoStroke = LCommands.Add(TKeyCommands::UserFirst + 1, {ssCtrl}, 'K');
  LTwoStroke->SetSecondaryKey('B');
  LTwoStroke->SetSecondaryShiftState({ssCtrl});
  // An item with a second stroke is not found by a single-stroke lookup, even though its first
  // stroke matches.
  EXPECT_EQ(LCommands.FindKeyCode('K', {ssCtrl}), -1);
  EXPECT_EQ(LCommands.FindKeyCodes('K', {ssCtrl}, 'B', {ssCtrl}), 1);
  // Second stroke B with no modifiers differs from Ctrl+B, so nothing matches.
  EXPECT_EQ(LCommands.FindKeyCodes('K', {ssCtrl}, 'B', {}), -1);
  // A second stroke of 0 with an empty state matches a plain single-stroke item.
  EXPECT_EQ(LCommands.FindKeyCodes('A', {ssCtrl}, 0, {}), 0);
  // FindShortcut ignores the second stroke; FindShortcuts needs both.
  EXPECT_EQ(LCommands.FindShortcut(ShortCut('K', {ssCtrl})), 1);
  EXPECT_EQ(LCommands.FindShortcuts(ShortCut('K', {ssCtrl}), 0), -1);
  EXPECT_EQ(LCommands.FindShortcuts(ShortCut('K', {ssCtrl}), ShortCut('B', {ssCtrl})), 1);
}

TEST(VellocKeyCommandsTest, ShortCutSettersRefuseAPairAnotherItemHolds)
{
  TVellocKeyCommands LCommands;
  LCommands.ResetDefaults();
  TVellocKeyCommand* LCut = LCommands.Items(LCommands.FindCommand(TKeyCommands::Cut));
  const TShortCut LCtrlC = ShortCut('C', {ssCtrl});
  try
  {
    // Ctrl+C already belongs to the Copy row, so the setter must throw.
    LCut->SetShortCut(LCtrlC);
    FAIL() << "a duplicate short cut must be refused";
  }
  catch (const EVellocKeyCommandException& E)
  {
    EXPECT_EQ(E.Message(), "Shortcut already exists");
  }
  // A refused setter leaves the item's old Ctrl+X binding in place.
  EXPECT_EQ(LCut->Key(), 'X');
  EXPECT_EQ(LCut->ShiftState(), TShiftState{ssCtrl});

  // Its own pair is no conflict; a free one is taken; 0 clears without a test.
  LCut->SetShortCut(ShortCut('X', {ssCtrl}));
  // Ctrl+Alt+X is held by no other item, so it is accepted.
  LCut->SetShortCut(ShortCut('X', {ssCtrl, ssAlt}));
  EXPECT_EQ(LCut->ShiftState(), (TShiftState{ssCtrl, ssAlt}));
  LCut->SetShortCut(0);
  EXPECT_EQ(LCut->Key(), 0);
  EXPECT_TRUE(LCut->ShiftState().IsEmpty());

  // A different second stroke makes the pair a different one.
  LCut->SetShortCut(ShortCut('K', {ssCtrl}));
  LCut->SetSecondaryShortCut(ShortCut('C', {ssCtrl}));
  TVellocKeyCommand* LOther = LCommands.Add(TKeyCommands::UserFirst, {}, 0);
  // Ctrl+K alone does not clash, because Cut's binding includes its second stroke.
  LOther->SetShortCut(ShortCut('K', {ssCtrl}));
  // Adding Ctrl+C as the second stroke would repeat Cut's whole pair, so it throws and
  // SecondaryKey stays 0.
  EXPECT_THROW(LOther->SetSecondaryShortCut(ShortCut('C', {ssCtrl})), EVellocKeyCommandException);
  EXPECT_EQ(LOther->SecondaryKey(), 0);
  LOther->SetSecondaryShortCut(ShortCut('D', {ssCtrl}));
  EXPECT_EQ(LOther->SecondaryKey(), 'D');
  EXPECT_EQ(LOther->SecondaryShiftState(), TShiftState{ssCtrl});
}

TEST(VellocKeyCommandsTest, DisplayName)
{
  TVellocKeyCommands LCommands;
  // The state is passed as Ctrl then Shift, yet the text below lists Shift before Ctrl.
  TVellocKeyCommand* LItem = LCommands.Add(TKeyCommands::UserFirst, {ssCtrl, ssShift}, 'J');
  EXPECT_EQ(LItem->DisplayName(), "TKeyCommands.UserFirst - Shift+Ctrl+J");
  LItem->SetSecondaryShortCut(ShortCut(vkF1, {ssAlt}));
  // The second stroke's text follows the first after a single space.
  EXPECT_EQ(LItem->DisplayName(), "TKeyCommands.UserFirst - Shift+Ctrl+J Alt+F1");
  LItem->SetCommand(999);
  // An unnamed code shows as its number, as CommandCodeToText does.
  EXPECT_EQ(LItem->DisplayName(), "999 - Shift+Ctrl+J Alt+F1");
}

TEST(VellocKeyCommandsTest, AssignCopiesBindings)
{
  TVellocKeyCommands LSource;
  TVellocKeyCommand* LItem = LSource.Add(TKeyCommands::Copy, {ssCtrl}, 'C');
  LItem->SetSecondaryKey('V');
  LItem->SetSecondaryShiftState({ssShift});
  LSource.Add(TKeyCommands::Paste, {ssShift}, vkInsert);

  TVellocKeyCommands LTarget;
  // The 91 defaults in the target must be replaced, not kept, leaving exactly the two source
  // items.
  LTarget.ResetDefaults();
  LTarget.Assign(LSource);
  ASSERT_EQ(LTarget.Count(), 2);
  // Copied items belong to the target collection, not the source.
  EXPECT_EQ(LTarget.Items(0)->Collection(), &LTarget);
  EXPECT_EQ(LTarget.Items(0)->Command(), TKeyCommands::Copy);
  EXPECT_EQ(LTarget.Items(0)->SecondaryKey(), 'V');
  EXPECT_EQ(LTarget.Items(0)->SecondaryShiftState(), TShiftState{ssShift});
  EXPECT_EQ(LTarget.Items(1)->Key(), vkInsert);

  // Overwrites the item at index 1 with the source's Copy binding, so the Paste item there becomes
  // Copy.
  LTarget.SetItems(1, *LSource.Items(0));
  EXPECT_EQ(LTarget.Items(1)->Command(), TKeyCommands::Copy);
  // With two items, index 2 is out of range and must raise EListError.
  EXPECT_THROW(LTarget.Items(2), EListError);
  LTarget.Delete(0);
  EXPECT_EQ(LTarget.Count(), 1);
}

namespace
{

// Two methods with the same signature; only the identity of the bound object and method matters,
// so the bodies are empty.
struct THookOwner
{
  void Hook(QObject*, bool, bool&, TVellocCommand&, QChar&, const TVellocCommandData&) {}
  void OtherHook(QObject*, bool, bool&, TVellocCommand&, QChar&, const TVellocCommandData&) {}
};

} // namespace

TEST(VellocKeyCommandsTest, HookedHandlerEqualsComparesCodeAndObjectNotData)
{
  THookOwner LFirst;
  THookOwner LSecond;
  int LData = 0;
  // Built with an explicit signature, and the Make calls below must produce an event equal to it.
  const TVellocHookedCommandEvent LEvent =
      MakeMethod<void(QObject*, bool, bool&, TVellocCommand&, QChar&, const TVellocCommandData&)>(&LFirst,
                                                                                                  &THookOwner::Hook);
  // The data pointer is stored in the handler but is not part of Equals.
  TVellocHookedCommandHandler LHandler(LEvent, &LData);
  EXPECT_EQ(LHandler.Data, &LData);
  EXPECT_TRUE(LHandler.Equals(LEvent));
  EXPECT_TRUE(LHandler.Equals(TVellocHookedCommandEvent::Make(&LFirst, &THookOwner::Hook)));
  // Same method on a different object is not equal.
  EXPECT_FALSE(LHandler.Equals(TVellocHookedCommandEvent::Make(&LSecond, &THookOwner::Hook)));
  EXPECT_FALSE(LHandler.Equals(TVellocHookedCommandEvent::Make(&LFirst, &THookOwner::OtherHook)));
}

namespace
{

// X11 key codes of a US keyboard: the main block by rows, then the keys the
// default keymap uses outside it.
quint32 USKeyCode(uint16_t AKey)
{
  // Each string lists a keyboard row from left to right, and First is the code of its leftmost
  // key, so 'Q' gives 24, 'T' gives 28 and '5' gives 14.
  static const struct
  {
    const char* Keys;
    quint32 First;
  } KRows[] = {{"1234567890", 10}, {"QWERTYUIOP", 24}, {"ASDFGHJKL", 38}, {"ZXCVBNM", 52}};
  for (const auto& LRow : KRows)
    if (const char* LAt = std::strchr(LRow.Keys, AKey); AKey && LAt)
      return LRow.First + quint32(LAt - LRow.Keys);
  switch (AKey)
  {
  case vkBack: return 22;
  case vkTab: return 23;
  case vkReturn: return 36;
  case vkSlash: return 61;
  case vkF1 + 1: return 68;
  case vkF1 + 2: return 69;
  case vkHome: return 110;
  case vkUp: return 111;
  case vkPrior: return 112;
  case vkLeft: return 113;
  case vkRight: return 114;
  case vkEnd: return 115;
  case vkDown: return 116;
  case vkNext: return 117;
  case vkInsert: return 118;
  case vkDelete: return 119;
  }
  // 0 marks a key without a known position; the US-position test asserts it never occurs.
  return 0;
}

TVellocCommand CommandOfNativeKey(TKeymapWidget& AWidget, int AQtKey, Qt::KeyboardModifiers AModifiers,
                                  quint32 AScanCode, quint32 AKeysym)
{
  // Arguments are type, Qt key, modifiers, native scan code, native virtual key and native
  // modifiers; the keysym goes in as the native virtual key and native modifiers are 0.
  QKeyEvent LEvent(QEvent::KeyPress, AQtKey, AModifiers, AScanCode, AKeysym, 0);
  // sendEvent delivers synchronously, so LastCommand already holds this event's result on return.
  QCoreApplication::sendEvent(&AWidget, &LEvent);
  return AWidget.LastCommand;
}

} // namespace

TEST(VellocKeyCommandsTest, EveryDefaultStrokeWithUSKeyPositionsFindsItsCommand)
{
  TVellocKeyCommands LCommands;
  LCommands.ResetDefaults();
  TKeymapWidget LWidget(LCommands);
  for (const TKeymapRow& LRow : KDefaultKeymap)
  {
    const quint32 LCode = USKeyCode(LRow.Key);
    ASSERT_NE(LCode, 0u) << LRow.Command;
    // Printable ASCII Qt keys get the lowercase character as keysym, e.g. Key_Z (0x5A) gives 0x7A,
    // while keys from 0x80 up, such as Home or F2, get 0.
    const quint32 LKeysym = LRow.QtKey < 0x80 ? quint32(QChar(LRow.QtKey).toLower().unicode()) : 0;
    EXPECT_EQ(CommandCodeToText(CommandOfNativeKey(LWidget, LRow.QtKey, QtModifiersOf(LRow.Shift), LCode, LKeysym)),
              QString("TKeyCommands.") + LRow.Command)
        << LRow.Shift << " " << ShortCutToText(ShortCut(LRow.Key, ShiftOf(LRow.Shift))).toStdString();
  }
}

TEST(VellocKeyCommandsTest, BookmarkAndCommentKeysFollowTheKeyPositionOnFrenchAndGermanLayouts)
{
  struct TCase
  {
    const char* What;
    int QtKey;
    Qt::KeyboardModifiers Modifiers;
    quint32 ScanCode;
    quint32 Keysym;
    TVellocCommand Command;
  };
  const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
  const Qt::KeyboardModifiers ShiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
  // Letters follow the character typed, not the key position: French A sits at 24 (US Q) and
  // German Z at 29 (US Y), yet they give SelectAll and Undo. Digits and comment keys follow
  // position: French Ctrl+ç at 18 is the US '9' key, and German Ctrl+- at 61 is the US '/' key.
  const TCase LCases[] = {
      {"fr Ctrl+&", Qt::Key_Ampersand, Ctrl, 10, 0x26, TKeyCommands::GoToBookmark1},
      {"fr Ctrl+é", Qt::Key_Eacute, Ctrl, 11, 0xE9, TKeyCommands::GoToBookmark2},
      {"fr Ctrl+(", Qt::Key_ParenLeft, Ctrl, 14, 0x28, TKeyCommands::GoToBookmark5},
      {"fr Ctrl+ç", Qt::Key_Ccedilla, Ctrl, 18, 0xE7, TKeyCommands::GoToBookmark9},
      {"fr Shift+Ctrl+1", Qt::Key_1, ShiftCtrl, 10, 0x31, TKeyCommands::SetBookmark1},
      {"fr Shift+Ctrl+7", Qt::Key_7, ShiftCtrl, 16, 0x37, TKeyCommands::SetBookmark7},
      {"fr Ctrl+A", Qt::Key_A, Ctrl, 24, 0x61, TKeyCommands::SelectAll},
      {"fr Ctrl+Z", Qt::Key_Z, Ctrl, 25, 0x7A, TKeyCommands::Undo},
      {"fr Ctrl+!", Qt::Key_Exclam, Ctrl, 61, 0x21, TKeyCommands::LineComment},
      {"de Ctrl+1", Qt::Key_1, Ctrl, 10, 0x31, TKeyCommands::GoToBookmark1},
      {"de Shift+Ctrl+7", Qt::Key_Slash, ShiftCtrl, 16, 0x2F, TKeyCommands::SetBookmark7},
      {"de Shift+Ctrl+9", Qt::Key_ParenRight, ShiftCtrl, 18, 0x29, TKeyCommands::SetBookmark9},
      {"de Ctrl+Z", Qt::Key_Z, Ctrl, 29, 0x7A, TKeyCommands::Undo},
      {"de Ctrl+Y", Qt::Key_Y, Ctrl, 52, 0x79, TKeyCommands::DeleteLine},
      {"de Ctrl+-", Qt::Key_Minus, Ctrl, 61, 0x2D, TKeyCommands::LineComment},
      {"de Shift+Ctrl+_", Qt::Key_Underscore, ShiftCtrl, 61, 0x5F, TKeyCommands::BlockComment},
  };
  TVellocKeyCommands LCommands;
  LCommands.ResetDefaults();
  TKeymapWidget LWidget(LCommands);
  for (const TCase& LCase : LCases)
    EXPECT_EQ(
        CommandCodeToText(CommandOfNativeKey(LWidget, LCase.QtKey, LCase.Modifiers, LCase.ScanCode, LCase.Keysym)),
        CommandCodeToText(LCase.Command))
        << LCase.What;
}

TEST(VellocKeyCommandsTest, ALetterOutsideAToZCanBeBound)
{
  TVellocKeyCommands LCommands;
  // Binds Ctrl plus the vkSemicolon virtual key, which no letter from A to Z produces.
  LCommands.Add(TKeyCommands::UserFirst, {ssCtrl}, vkSemicolon);
  TKeymapWidget LWidget(LCommands);
  // German Ctrl+Ö, on the key a US keyboard has ";:" on.
  EXPECT_EQ(CommandOfNativeKey(LWidget, Qt::Key_Odiaeresis, Qt::ControlModifier, 47, 0xF6), TKeyCommands::UserFirst);
}
