#pragma once

#include "Exception.h"
#include "Keyboard.h"
#include "MethodRef.h"
#include "Velloc.Types.h"

#include <QChar>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

// An editor command: what a key stroke asks the control to do. Codes above
// 1000 are user commands; codes without a name are legal values.
using TVellocCommand = uint16_t;

struct TKeyCommands
{
  static constexpr TVellocCommand None = 0;
  // Caret moves; the selecting form of each is its code plus 100.
  static constexpr TVellocCommand Left = 1;
  static constexpr TVellocCommand Right = 2;
  static constexpr TVellocCommand Up = 3;
  static constexpr TVellocCommand Down = 4;
  static constexpr TVellocCommand WordLeft = 5;
  static constexpr TVellocCommand WordRight = 6;
  static constexpr TVellocCommand LineBegin = 7;
  static constexpr TVellocCommand LineEnd = 8;
  static constexpr TVellocCommand PageUp = 9;
  static constexpr TVellocCommand PageDown = 10;
  static constexpr TVellocCommand PageLeft = 11;
  static constexpr TVellocCommand PageRight = 12;
  static constexpr TVellocCommand PageTop = 13;
  static constexpr TVellocCommand PageBottom = 14;
  static constexpr TVellocCommand EditorTop = 15;
  static constexpr TVellocCommand EditorBottom = 16;
  static constexpr TVellocCommand GoToXY = 17;
  static constexpr TVellocCommand SelectionLeft = 101;
  static constexpr TVellocCommand SelectionRight = 102;
  static constexpr TVellocCommand SelectionUp = 103;
  static constexpr TVellocCommand SelectionDown = 104;
  static constexpr TVellocCommand SelectionWordLeft = 105;
  static constexpr TVellocCommand SelectionWordRight = 106;
  static constexpr TVellocCommand SelectionLineBegin = 107;
  static constexpr TVellocCommand SelectionLineEnd = 108;
  static constexpr TVellocCommand SelectionPageUp = 109;
  static constexpr TVellocCommand SelectionPageDown = 110;
  static constexpr TVellocCommand SelectionPageLeft = 111;
  static constexpr TVellocCommand SelectionPageRight = 112;
  static constexpr TVellocCommand SelectionPageTop = 113;
  static constexpr TVellocCommand SelectionPageBottom = 114;
  static constexpr TVellocCommand SelectionEditorTop = 115;
  static constexpr TVellocCommand SelectionEditorBottom = 116;
  static constexpr TVellocCommand SelectionGoToXY = 117;
  static constexpr TVellocCommand SelectionWord = 121;
  static constexpr TVellocCommand SelectAll = 122;
  static constexpr TVellocCommand ScrollUp = 211;
  static constexpr TVellocCommand ScrollDown = 212;
  static constexpr TVellocCommand ScrollLeft = 213;
  static constexpr TVellocCommand ScrollRight = 214;
  static constexpr TVellocCommand InsertMode = 221;
  static constexpr TVellocCommand OverwriteMode = 222;
  static constexpr TVellocCommand ToggleMode = 223;
  static constexpr TVellocCommand ToggleBookmark = 300;
  static constexpr TVellocCommand GoToBookmark1 = 310; // bookmark n is 309 + n
  static constexpr TVellocCommand GoToBookmark2 = 311;
  static constexpr TVellocCommand GoToBookmark3 = 312;
  static constexpr TVellocCommand GoToBookmark4 = 313;
  static constexpr TVellocCommand GoToBookmark5 = 314;
  static constexpr TVellocCommand GoToBookmark6 = 315;
  static constexpr TVellocCommand GoToBookmark7 = 316;
  static constexpr TVellocCommand GoToBookmark8 = 317;
  static constexpr TVellocCommand GoToBookmark9 = 318;
  static constexpr TVellocCommand SetBookmark1 = 320; // bookmark n is 319 + n
  static constexpr TVellocCommand SetBookmark2 = 321;
  static constexpr TVellocCommand SetBookmark3 = 322;
  static constexpr TVellocCommand SetBookmark4 = 323;
  static constexpr TVellocCommand SetBookmark5 = 324;
  static constexpr TVellocCommand SetBookmark6 = 325;
  static constexpr TVellocCommand SetBookmark7 = 326;
  static constexpr TVellocCommand SetBookmark8 = 327;
  static constexpr TVellocCommand SetBookmark9 = 328;
  static constexpr TVellocCommand GoToNextBookmark = 330;
  static constexpr TVellocCommand GoToPreviousBookmark = 331;
  static constexpr TVellocCommand Backspace = 501;
  static constexpr TVellocCommand Clear = 502;
  static constexpr TVellocCommand DeleteBeginningOfLine = 503;
  static constexpr TVellocCommand DeleteChar = 504;
  static constexpr TVellocCommand DeleteEndOfLine = 505;
  static constexpr TVellocCommand DeleteLine = 506;
  static constexpr TVellocCommand DeleteWhitespaceBackward = 507;
  static constexpr TVellocCommand DeleteWhitespaceForward = 508;
  static constexpr TVellocCommand DeleteWord = 509;
  static constexpr TVellocCommand DeleteWordBackward = 510;
  static constexpr TVellocCommand DeleteWordForward = 511;
  static constexpr TVellocCommand LineBreak = 512;
  static constexpr TVellocCommand InsertLine = 513;
  static constexpr TVellocCommand Char = 514; // carries the typed character
  static constexpr TVellocCommand Text = 515;
  static constexpr TVellocCommand ImeStr = 550; // carries an input-method string in its data
  static constexpr TVellocCommand Undo = 601;
  static constexpr TVellocCommand Redo = 602;
  static constexpr TVellocCommand Copy = 603;
  static constexpr TVellocCommand Cut = 604;
  static constexpr TVellocCommand Paste = 605;
  static constexpr TVellocCommand BlockIndent = 610;
  static constexpr TVellocCommand BlockUnindent = 611;
  static constexpr TVellocCommand Tab = 612;
  static constexpr TVellocCommand ShiftTab = 613;
  static constexpr TVellocCommand UpperCase = 620;
  static constexpr TVellocCommand LowerCase = 621;
  static constexpr TVellocCommand AlternatingCase = 622;
  static constexpr TVellocCommand SentenceCase = 623;
  static constexpr TVellocCommand TitleCase = 624;
  static constexpr TVellocCommand UpperCaseBlock = 625;
  static constexpr TVellocCommand LowerCaseBlock = 626;
  static constexpr TVellocCommand AlternatingCaseBlock = 627;
  static constexpr TVellocCommand MoveLineUp = 701;
  static constexpr TVellocCommand MoveLineDown = 702;
  static constexpr TVellocCommand SearchNext = 800;
  static constexpr TVellocCommand SearchPrevious = 801;
  static constexpr TVellocCommand LineComment = 900;
  static constexpr TVellocCommand BlockComment = 901;
  static constexpr TVellocCommand FoldingCollapseLine = 910;
  static constexpr TVellocCommand FoldingExpandLine = 911;
  static constexpr TVellocCommand FoldingGoToNext = 912;
  static constexpr TVellocCommand FoldingGoToPrevious = 913;
  static constexpr TVellocCommand UserFirst = 1001;
};

// What a command carries: nothing, a text position (the go-to and set-bookmark
// commands) or a text (ImeStr).
using TVellocCommandData = std::variant<std::monostate, TVellocTextPosition, QString>;

// (sender, after processing, in/out handled, in/out command, in/out char, the command's data)
using TVellocHookedCommandEvent =
    TMethodRef<void(QObject* ASender, bool AAfterProcessing, bool& AHandled, TVellocCommand& ACommand, QChar& AChar,
                    const TVellocCommandData& AData)>;
using TVellocProcessCommandEvent =
    std::function<void(QObject* ASender, TVellocCommand& ACommand, QChar AChar, const TVellocCommandData& AData)>;

class EVellocKeyCommandException : public Exception
{
public:
  using Exception::Exception;
};

// Command names are "TKeyCommands.<Name>", as key commands are written to and
// read from files. The identifier is matched ignoring the case of ASCII letters.
bool CommandIdentToCode(const QString& AIdent, TVellocCommand& ACode);
bool CommandCodeToIdent(TVellocCommand ACode, QString& AIdent);
// The identifier, or the decimal number for a code without a name.
QString CommandCodeToText(TVellocCommand ACode);
// All named codes in code order.
std::vector<TVellocCommand> NamedCommandCodes();

class TVellocKeyCommands;

// One binding of a command to a key stroke, or to a sequence of two strokes.
class TVellocKeyCommand
{
public:
  explicit TVellocKeyCommand(TVellocKeyCommands* ACollection = nullptr) : FCollection(ACollection) {}

  void Assign(const TVellocKeyCommand& ASource);

  TVellocKeyCommands* Collection() const { return FCollection; }
  // Position in the collection, -1 outside one.
  int32_t Index() const;

  TVellocCommand Command() const { return FCommand; }
  void SetCommand(TVellocCommand AValue) { FCommand = AValue; }
  uint16_t Key() const { return FKey; }
  void SetKey(uint16_t AValue) { FKey = AValue; }
  TShiftState ShiftState() const { return FShiftState; }
  void SetShiftState(TShiftState AValue) { FShiftState = AValue; }
  // 0 marks a single-stroke binding.
  uint16_t SecondaryKey() const { return FSecondaryKey; }
  void SetSecondaryKey(uint16_t AValue) { FSecondaryKey = AValue; }
  TShiftState SecondaryShiftState() const { return FSecondaryShiftState; }
  void SetSecondaryShiftState(TShiftState AValue) { FSecondaryShiftState = AValue; }

  TShortCut ShortCut() const { return ::ShortCut(FKey, FShiftState); }
  TShortCut SecondaryShortCut() const { return ::ShortCut(FSecondaryKey, FSecondaryShiftState); }
  // Raise EVellocKeyCommandException when another item of the collection
  // holds the resulting pair of short cuts; 0 clears the stroke.
  void SetShortCut(TShortCut AValue);
  void SetSecondaryShortCut(TShortCut AValue);

  // "TKeyCommands.Copy - Ctrl+C", a blank and the second stroke when there is one.
  QString DisplayName() const;

private:
  void CheckUnique(TShortCut AShortCut, TShortCut ASecondaryShortCut) const;

  TVellocKeyCommands* FCollection;
  TVellocCommand FCommand = TKeyCommands::None;
  uint16_t FKey = 0;
  TShiftState FShiftState;
  uint16_t FSecondaryKey = 0;
  TShiftState FSecondaryShiftState;
};

// The control's key bindings; lookups return the first match in order.
class TVellocKeyCommands
{
public:
  // AOwner is the control; it is not owned.
  explicit TVellocKeyCommands(QObject* AOwner = nullptr) : FOwner(AOwner) {}
  TVellocKeyCommands(const TVellocKeyCommands&) = delete;
  TVellocKeyCommands& operator=(const TVellocKeyCommands&) = delete;

  QObject* Owner() const { return FOwner; }

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Raise EListError outside the collection; writing assigns to the entry.
  TVellocKeyCommand* Items(int32_t AIndex) const;
  void SetItems(int32_t AIndex, const TVellocKeyCommand& AValue);
  int32_t IndexOf(const TVellocKeyCommand* AItem) const;

  TVellocKeyCommand* NewItem();
  // Sets key, shift state and command, in that order; checks nothing.
  TVellocKeyCommand* Add(TVellocCommand ACommand, TShiftState AShift, uint16_t AKey);
  void Delete(int32_t AIndex);
  void Clear();
  void Assign(const TVellocKeyCommands& ASource);

  int32_t FindCommand(TVellocCommand ACommand) const;
  // Single-stroke bindings only.
  int32_t FindKeyCode(uint16_t AKey, TShiftState AShift) const;
  int32_t FindKeyCodes(uint16_t AKey, TShiftState AShift, uint16_t ASecondaryKey, TShiftState ASecondaryShift) const;
  int32_t FindShortcut(TShortCut AShortCut) const;
  int32_t FindShortcuts(TShortCut AShortCut, TShortCut ASecondaryShortCut) const;

  // Clears the collection and fills it with the default keymap.
  void ResetDefaults();

private:
  // Index of the first item that satisfies APredicate, else -1.
  template <typename TPredicate> int32_t IndexWhere(TPredicate&& APredicate) const
  {
    for (size_t LIndex = 0; LIndex < FItems.size(); ++LIndex)
      if (APredicate(*FItems[LIndex]))
        return static_cast<int32_t>(LIndex);
    return -1;
  }

  QObject* FOwner;
  std::vector<std::unique_ptr<TVellocKeyCommand>> FItems;
};

// A registration of outside code that watches or vetoes commands. Data is
// kept with the registration; the control passes the command's own data.
class TVellocHookedCommandHandler
{
public:
  TVellocHookedCommandHandler(const TVellocHookedCommandEvent& AEvent, void* AData) : Event(AEvent), Data(AData) {}

  // Same code and object; the data is not compared.
  bool Equals(const TVellocHookedCommandEvent& AEvent) const { return Event == AEvent; }

  TVellocHookedCommandEvent Event;
  void* Data;
};
