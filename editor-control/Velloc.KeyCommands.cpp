/*
 * Maps editor command codes to and from their identifier texts, and keeps a collection of key
 * bindings, each tying a command to a primary shortcut and an optional secondary one. Lookups by
 * identifier fold ASCII case and scan one name table, and a code without an entry is shown as its
 * number. Each binding refers to its owning collection, which it asks for its own position and for
 * a clash check when a nonzero shortcut is set. The collection owns its bindings through unique
 * pointers, copies them deeply on Assign, searches them by command, key or shortcut, and
 * ResetDefaults refills it from the built-in keymap.
 */
#include "Velloc.KeyCommands.h"

#include <cstring>
#include <iterator>

namespace
{

// One row of the name table: a command code and its full identifier, including the "TKeyCommands."
// prefix.
struct TCommandName
{
  TVellocCommand Code;
  const char* Ident;
};

// The single source for both directions of name lookup and for NamedCommandCodes. The identifiers
// are ASCII, which SameIdentIgnoringAsciiCase relies on. An identifier must be given with its
// prefix to match: "Left" alone finds nothing.
constexpr TCommandName KCommandNames[] = {
    {TKeyCommands::None, "TKeyCommands.None"},
    {TKeyCommands::Left, "TKeyCommands.Left"},
    {TKeyCommands::Right, "TKeyCommands.Right"},
    {TKeyCommands::Up, "TKeyCommands.Up"},
    {TKeyCommands::Down, "TKeyCommands.Down"},
    {TKeyCommands::WordLeft, "TKeyCommands.WordLeft"},
    {TKeyCommands::WordRight, "TKeyCommands.WordRight"},
    {TKeyCommands::LineBegin, "TKeyCommands.LineBegin"},
    {TKeyCommands::LineEnd, "TKeyCommands.LineEnd"},
    {TKeyCommands::PageUp, "TKeyCommands.PageUp"},
    {TKeyCommands::PageDown, "TKeyCommands.PageDown"},
    {TKeyCommands::PageLeft, "TKeyCommands.PageLeft"},
    {TKeyCommands::PageRight, "TKeyCommands.PageRight"},
    {TKeyCommands::PageTop, "TKeyCommands.PageTop"},
    {TKeyCommands::PageBottom, "TKeyCommands.PageBottom"},
    {TKeyCommands::EditorTop, "TKeyCommands.EditorTop"},
    {TKeyCommands::EditorBottom, "TKeyCommands.EditorBottom"},
    {TKeyCommands::GoToXY, "TKeyCommands.GoToXY"},
    {TKeyCommands::SelectionLeft, "TKeyCommands.SelectionLeft"},
    {TKeyCommands::SelectionRight, "TKeyCommands.SelectionRight"},
    {TKeyCommands::SelectionUp, "TKeyCommands.SelectionUp"},
    {TKeyCommands::SelectionDown, "TKeyCommands.SelectionDown"},
    {TKeyCommands::SelectionWordLeft, "TKeyCommands.SelectionWordLeft"},
    {TKeyCommands::SelectionWordRight, "TKeyCommands.SelectionWordRight"},
    {TKeyCommands::SelectionLineBegin, "TKeyCommands.SelectionLineBegin"},
    {TKeyCommands::SelectionLineEnd, "TKeyCommands.SelectionLineEnd"},
    {TKeyCommands::SelectionPageUp, "TKeyCommands.SelectionPageUp"},
    {TKeyCommands::SelectionPageDown, "TKeyCommands.SelectionPageDown"},
    {TKeyCommands::SelectionPageLeft, "TKeyCommands.SelectionPageLeft"},
    {TKeyCommands::SelectionPageRight, "TKeyCommands.SelectionPageRight"},
    {TKeyCommands::SelectionPageTop, "TKeyCommands.SelectionPageTop"},
    {TKeyCommands::SelectionPageBottom, "TKeyCommands.SelectionPageBottom"},
    {TKeyCommands::SelectionEditorTop, "TKeyCommands.SelectionEditorTop"},
    {TKeyCommands::SelectionEditorBottom, "TKeyCommands.SelectionEditorBottom"},
    {TKeyCommands::SelectionGoToXY, "TKeyCommands.SelectionGoToXY"},
    {TKeyCommands::SelectionWord, "TKeyCommands.SelectionWord"},
    {TKeyCommands::SelectAll, "TKeyCommands.SelectAll"},
    {TKeyCommands::ScrollUp, "TKeyCommands.ScrollUp"},
    {TKeyCommands::ScrollDown, "TKeyCommands.ScrollDown"},
    {TKeyCommands::ScrollLeft, "TKeyCommands.ScrollLeft"},
    {TKeyCommands::ScrollRight, "TKeyCommands.ScrollRight"},
    {TKeyCommands::InsertMode, "TKeyCommands.InsertMode"},
    {TKeyCommands::OverwriteMode, "TKeyCommands.OverwriteMode"},
    {TKeyCommands::ToggleMode, "TKeyCommands.ToggleMode"},
    {TKeyCommands::ToggleBookmark, "TKeyCommands.ToggleBookmark"},
    {TKeyCommands::GoToBookmark1, "TKeyCommands.GoToBookmark1"},
    {TKeyCommands::GoToBookmark2, "TKeyCommands.GoToBookmark2"},
    {TKeyCommands::GoToBookmark3, "TKeyCommands.GoToBookmark3"},
    {TKeyCommands::GoToBookmark4, "TKeyCommands.GoToBookmark4"},
    {TKeyCommands::GoToBookmark5, "TKeyCommands.GoToBookmark5"},
    {TKeyCommands::GoToBookmark6, "TKeyCommands.GoToBookmark6"},
    {TKeyCommands::GoToBookmark7, "TKeyCommands.GoToBookmark7"},
    {TKeyCommands::GoToBookmark8, "TKeyCommands.GoToBookmark8"},
    {TKeyCommands::GoToBookmark9, "TKeyCommands.GoToBookmark9"},
    {TKeyCommands::SetBookmark1, "TKeyCommands.SetBookmark1"},
    {TKeyCommands::SetBookmark2, "TKeyCommands.SetBookmark2"},
    {TKeyCommands::SetBookmark3, "TKeyCommands.SetBookmark3"},
    {TKeyCommands::SetBookmark4, "TKeyCommands.SetBookmark4"},
    {TKeyCommands::SetBookmark5, "TKeyCommands.SetBookmark5"},
    {TKeyCommands::SetBookmark6, "TKeyCommands.SetBookmark6"},
    {TKeyCommands::SetBookmark7, "TKeyCommands.SetBookmark7"},
    {TKeyCommands::SetBookmark8, "TKeyCommands.SetBookmark8"},
    {TKeyCommands::SetBookmark9, "TKeyCommands.SetBookmark9"},
    {TKeyCommands::GoToNextBookmark, "TKeyCommands.GoToNextBookmark"},
    {TKeyCommands::GoToPreviousBookmark, "TKeyCommands.GoToPreviousBookmark"},
    {TKeyCommands::Backspace, "TKeyCommands.Backspace"},
    {TKeyCommands::Clear, "TKeyCommands.Clear"},
    {TKeyCommands::DeleteBeginningOfLine, "TKeyCommands.DeleteBeginningOfLine"},
    {TKeyCommands::DeleteChar, "TKeyCommands.DeleteChar"},
    {TKeyCommands::DeleteEndOfLine, "TKeyCommands.DeleteEndOfLine"},
    {TKeyCommands::DeleteLine, "TKeyCommands.DeleteLine"},
    {TKeyCommands::DeleteWhitespaceBackward, "TKeyCommands.DeleteWhitespaceBackward"},
    {TKeyCommands::DeleteWhitespaceForward, "TKeyCommands.DeleteWhitespaceForward"},
    {TKeyCommands::DeleteWord, "TKeyCommands.DeleteWord"},
    {TKeyCommands::DeleteWordBackward, "TKeyCommands.DeleteWordBackward"},
    {TKeyCommands::DeleteWordForward, "TKeyCommands.DeleteWordForward"},
    {TKeyCommands::LineBreak, "TKeyCommands.LineBreak"},
    {TKeyCommands::InsertLine, "TKeyCommands.InsertLine"},
    {TKeyCommands::Char, "TKeyCommands.Char"},
    {TKeyCommands::Text, "TKeyCommands.Text"},
    {TKeyCommands::ImeStr, "TKeyCommands.ImeStr"},
    {TKeyCommands::Undo, "TKeyCommands.Undo"},
    {TKeyCommands::Redo, "TKeyCommands.Redo"},
    {TKeyCommands::Copy, "TKeyCommands.Copy"},
    {TKeyCommands::Cut, "TKeyCommands.Cut"},
    {TKeyCommands::Paste, "TKeyCommands.Paste"},
    {TKeyCommands::BlockIndent, "TKeyCommands.BlockIndent"},
    {TKeyCommands::BlockUnindent, "TKeyCommands.BlockUnindent"},
    {TKeyCommands::Tab, "TKeyCommands.Tab"},
    {TKeyCommands::ShiftTab, "TKeyCommands.ShiftTab"},
    {TKeyCommands::UpperCase, "TKeyCommands.UpperCase"},
    {TKeyCommands::LowerCase, "TKeyCommands.LowerCase"},
    {TKeyCommands::AlternatingCase, "TKeyCommands.AlternatingCase"},
    {TKeyCommands::SentenceCase, "TKeyCommands.SentenceCase"},
    {TKeyCommands::TitleCase, "TKeyCommands.TitleCase"},
    {TKeyCommands::UpperCaseBlock, "TKeyCommands.UpperCaseBlock"},
    {TKeyCommands::LowerCaseBlock, "TKeyCommands.LowerCaseBlock"},
    {TKeyCommands::AlternatingCaseBlock, "TKeyCommands.AlternatingCaseBlock"},
    {TKeyCommands::MoveLineUp, "TKeyCommands.MoveLineUp"},
    {TKeyCommands::MoveLineDown, "TKeyCommands.MoveLineDown"},
    {TKeyCommands::SearchNext, "TKeyCommands.SearchNext"},
    {TKeyCommands::SearchPrevious, "TKeyCommands.SearchPrevious"},
    {TKeyCommands::LineComment, "TKeyCommands.LineComment"},
    {TKeyCommands::BlockComment, "TKeyCommands.BlockComment"},
    {TKeyCommands::FoldingCollapseLine, "TKeyCommands.FoldingCollapseLine"},
    {TKeyCommands::FoldingExpandLine, "TKeyCommands.FoldingExpandLine"},
    {TKeyCommands::FoldingGoToNext, "TKeyCommands.FoldingGoToNext"},
    {TKeyCommands::FoldingGoToPrevious, "TKeyCommands.FoldingGoToPrevious"},
    {TKeyCommands::UserFirst, "TKeyCommands.UserFirst"},
};

// One default binding. It has a single key and shift state, so every default binding has no
// secondary key.
struct TDefaultKey
{
  TVellocCommand Command;
  TShiftState Shift;
  uint16_t Key;
};
// The default keymap, in the order ResetDefaults appends it.
const TDefaultKey* DefaultKeymap(size_t& ACount)
{
  using enum TShiftStateFlag;
  // A function-local static, built once on first call and shared by every later call. A command
  // may appear more than once with different keys, as SelectionDown does with Alt+Down and
  // Shift+Down, so each such row becomes its own binding.
  static const TDefaultKey KKeymap[] = {
      {TKeyCommands::Down, {}, vkDown},
      {TKeyCommands::EditorBottom, {ssCtrl}, vkEnd},
      {TKeyCommands::EditorTop, {ssCtrl}, vkHome},
      {TKeyCommands::Left, {}, vkLeft},
      {TKeyCommands::LineBegin, {}, vkHome},
      {TKeyCommands::LineEnd, {}, vkEnd},
      {TKeyCommands::PageBottom, {ssCtrl}, vkNext},
      {TKeyCommands::PageDown, {}, vkNext},
      {TKeyCommands::PageTop, {ssCtrl}, vkPrior},
      {TKeyCommands::PageUp, {}, vkPrior},
      {TKeyCommands::Right, {}, vkRight},
      {TKeyCommands::ScrollDown, {ssCtrl}, vkDown},
      {TKeyCommands::ScrollUp, {ssCtrl}, vkUp},
      {TKeyCommands::SelectionDown, {ssAlt}, vkDown},
      {TKeyCommands::SelectionDown, {ssShift}, vkDown},
      {TKeyCommands::SelectionEditorBottom, {ssShift, ssCtrl}, vkEnd},
      {TKeyCommands::SelectionEditorTop, {ssShift, ssCtrl}, vkHome},
      {TKeyCommands::SelectionLeft, {ssAlt}, vkLeft},
      {TKeyCommands::SelectionLeft, {ssShift}, vkLeft},
      {TKeyCommands::SelectionLineBegin, {ssShift}, vkHome},
      {TKeyCommands::SelectionLineEnd, {ssShift}, vkEnd},
      {TKeyCommands::SelectionPageBottom, {ssShift, ssCtrl}, vkNext},
      {TKeyCommands::SelectionPageDown, {ssShift}, vkNext},
      {TKeyCommands::SelectionPageTop, {ssShift, ssCtrl}, vkPrior},
      {TKeyCommands::SelectionPageUp, {ssShift}, vkPrior},
      {TKeyCommands::SelectionRight, {ssAlt}, vkRight},
      {TKeyCommands::SelectionRight, {ssShift}, vkRight},
      {TKeyCommands::SelectionUp, {ssAlt}, vkUp},
      {TKeyCommands::SelectionUp, {ssShift}, vkUp},
      {TKeyCommands::SelectionWordLeft, {ssShift, ssCtrl}, vkLeft},
      {TKeyCommands::SelectionWordRight, {ssShift, ssCtrl}, vkRight},
      {TKeyCommands::Up, {}, vkUp},
      {TKeyCommands::WordLeft, {ssCtrl}, vkLeft},
      {TKeyCommands::WordRight, {ssCtrl}, vkRight},
      {TKeyCommands::ToggleMode, {}, vkInsert},
      {TKeyCommands::DeleteChar, {}, vkDelete},
      {TKeyCommands::Backspace, {}, vkBack},
      {TKeyCommands::Backspace, {ssShift}, vkBack},
      {TKeyCommands::SearchNext, {}, vkF1 + 2 /* F3 */},
      {TKeyCommands::SearchPrevious, {ssShift}, vkF1 + 2 /* F3 */},
      {TKeyCommands::LineBreak, {}, vkReturn},
      {TKeyCommands::Tab, {}, vkTab},
      {TKeyCommands::ShiftTab, {ssShift}, vkTab},
      {TKeyCommands::Undo, {ssCtrl}, 'Z'},
      {TKeyCommands::Redo, {ssShift, ssCtrl}, 'Z'},
      {TKeyCommands::Cut, {ssCtrl}, 'X'},
      {TKeyCommands::Cut, {ssShift}, vkDelete},
      {TKeyCommands::Copy, {ssCtrl}, 'C'},
      {TKeyCommands::Copy, {ssCtrl}, vkInsert},
      {TKeyCommands::Paste, {ssCtrl}, 'V'},
      {TKeyCommands::Paste, {ssShift}, vkInsert},
      {TKeyCommands::SelectAll, {ssCtrl}, 'A'},
      {TKeyCommands::BlockIndent, {ssShift, ssCtrl}, 'I'},
      {TKeyCommands::BlockUnindent, {ssShift, ssCtrl}, 'U'},
      {TKeyCommands::DeleteWord, {ssCtrl}, 'W'},
      {TKeyCommands::DeleteWhitespaceBackward, {ssShift, ssCtrl}, vkBack},
      {TKeyCommands::DeleteWhitespaceForward, {ssShift, ssCtrl}, vkDelete},
      {TKeyCommands::DeleteWordBackward, {ssCtrl}, vkBack},
      {TKeyCommands::DeleteWordForward, {ssCtrl}, vkDelete},
      {TKeyCommands::InsertLine, {ssCtrl}, 'M'},
      {TKeyCommands::MoveLineUp, {ssShift, ssAlt, ssCtrl}, vkUp},
      {TKeyCommands::MoveLineDown, {ssShift, ssAlt, ssCtrl}, vkDown},
      {TKeyCommands::DeleteLine, {ssCtrl}, 'Y'},
      {TKeyCommands::DeleteEndOfLine, {ssShift, ssCtrl}, 'Y'},
      {TKeyCommands::ToggleBookmark, {ssCtrl}, vkF1 + 1 /* F2 */},
      {TKeyCommands::GoToBookmark1, {ssCtrl}, '1'},
      {TKeyCommands::GoToBookmark2, {ssCtrl}, '2'},
      {TKeyCommands::GoToBookmark3, {ssCtrl}, '3'},
      {TKeyCommands::GoToBookmark4, {ssCtrl}, '4'},
      {TKeyCommands::GoToBookmark5, {ssCtrl}, '5'},
      {TKeyCommands::GoToBookmark6, {ssCtrl}, '6'},
      {TKeyCommands::GoToBookmark7, {ssCtrl}, '7'},
      {TKeyCommands::GoToBookmark8, {ssCtrl}, '8'},
      {TKeyCommands::GoToBookmark9, {ssCtrl}, '9'},
      {TKeyCommands::SetBookmark1, {ssShift, ssCtrl}, '1'},
      {TKeyCommands::SetBookmark2, {ssShift, ssCtrl}, '2'},
      {TKeyCommands::SetBookmark3, {ssShift, ssCtrl}, '3'},
      {TKeyCommands::SetBookmark4, {ssShift, ssCtrl}, '4'},
      {TKeyCommands::SetBookmark5, {ssShift, ssCtrl}, '5'},
      {TKeyCommands::SetBookmark6, {ssShift, ssCtrl}, '6'},
      {TKeyCommands::SetBookmark7, {ssShift, ssCtrl}, '7'},
      {TKeyCommands::SetBookmark8, {ssShift, ssCtrl}, '8'},
      {TKeyCommands::SetBookmark9, {ssShift, ssCtrl}, '9'},
      {TKeyCommands::GoToNextBookmark, {}, vkF1 + 1 /* F2 */},
      {TKeyCommands::GoToPreviousBookmark, {ssShift}, vkF1 + 1 /* F2 */},
      {TKeyCommands::LineComment, {ssCtrl}, vkSlash},
      {TKeyCommands::BlockComment, {ssShift, ssCtrl}, vkSlash},
      {TKeyCommands::FoldingCollapseLine, {ssAlt, ssCtrl}, vkLeft},
      {TKeyCommands::FoldingExpandLine, {ssAlt, ssCtrl}, vkRight},
      {TKeyCommands::FoldingGoToNext, {ssAlt, ssCtrl}, vkDown},
      {TKeyCommands::FoldingGoToPrevious, {ssAlt, ssCtrl}, vkUp},
  };
  // The count goes back through the out-parameter because callers only get a pointer to the first
  // row.
  ACount = std::size(KKeymap);
  return KKeymap;
}

// Folds ASCII letters only, so "ä" never matches "Ä".
bool SameIdentIgnoringAsciiCase(QStringView A, const char* B)
{
  // B is measured with strlen and compared unit by unit with A. This holds only while B is ASCII,
  // as every identifier in KCommandNames is, so that each byte matches one UTF-16 unit.
  const qsizetype LLength = static_cast<qsizetype>(std::strlen(B));
  // Unequal lengths cannot match, which also keeps the loop below within the bounds of both
  // strings.
  if (A.size() != LLength)
    return false;
  for (qsizetype LIndex = 0; LIndex < LLength; ++LIndex)
  {
    char16_t LA = A[LIndex].unicode();
    char16_t LB = static_cast<unsigned char>(B[LIndex]);
    // Lower-case ASCII letters are moved to upper case by subtracting 32 ('a' 97 becomes 'A' 65).
    // As a result, "tkeycommands.left" matches "TKeyCommands.Left".
    if (LA >= u'a' && LA <= u'z')
      LA -= 32;
    if (LB >= u'a' && LB <= u'z')
      LB -= 32;
    if (LA != LB)
      return false;
  }
  return true;
}

} // namespace

// The table is scanned in order, and the first case-insensitive match sets ACode. On no match,
// ACode is left untouched and the result is false.
bool CommandIdentToCode(const QString& AIdent, TVellocCommand& ACode)
{
  for (const TCommandName& LName : KCommandNames)
    if (SameIdentIgnoringAsciiCase(AIdent, LName.Ident))
    {
      ACode = LName.Code;
      return true;
    }
  return false;
}

// The reverse of CommandIdentToCode: it gives the identifier of the first row carrying ACode,
// exactly as written in the table. AIdent changes only when the result is true.
bool CommandCodeToIdent(TVellocCommand ACode, QString& AIdent)
{
  for (const TCommandName& LName : KCommandNames)
    if (LName.Code == ACode)
    {
      AIdent = QString::fromLatin1(LName.Ident);
      return true;
    }
  return false;
}

// Falls back to the decimal code, so a command without a table row, such as one above UserFirst,
// still gets a readable text.
QString CommandCodeToText(TVellocCommand ACode)
{
  QString LIdent;
  if (CommandCodeToIdent(ACode, LIdent))
    return LIdent;
  return QString::number(ACode);
}

// All codes that have a name, in table order, one per row.
std::vector<TVellocCommand> NamedCommandCodes()
{
  std::vector<TVellocCommand> LCodes;
  for (const TCommandName& LName : KCommandNames)
    LCodes.push_back(LName.Code);
  return LCodes;
}

// TVellocKeyCommand

void TVellocKeyCommand::Assign(const TVellocKeyCommand& ASource)
{
  // Only the command and the key data are copied. FCollection is not, so the item stays in the
  // collection it was created for. No uniqueness check runs here either, so Assign can give two
  // items the same shortcuts.
  FCommand = ASource.FCommand;
  FKey = ASource.FKey;
  FSecondaryKey = ASource.FSecondaryKey;
  FShiftState = ASource.FShiftState;
  FSecondaryShiftState = ASource.FSecondaryShiftState;
}

int32_t TVellocKeyCommand::Index() const
{
  // -1 when the item belongs to no collection. Otherwise it is a search by address in that
  // collection.
  return FCollection ? FCollection->IndexOf(this) : -1;
}

void TVellocKeyCommand::CheckUnique(TShortCut AShortCut, TShortCut ASecondaryShortCut) const
{
  // A free-standing item has nothing to clash with.
  if (!FCollection)
    return;
  // A match on the same item is allowed, so setting an item's shortcut to the value it already has
  // does not raise.
  const int32_t LFound = FCollection->FindShortcuts(AShortCut, ASecondaryShortCut);
  if (LFound >= 0 && FCollection->Items(LFound) != this)
    throw EVellocKeyCommandException(QStringLiteral("Shortcut already exists"));
}

void TVellocKeyCommand::SetShortCut(TShortCut AValue)
{
  // A zero shortcut skips the check, so clearing a shortcut never raises. The check pairs the new
  // value with the current secondary shortcut and runs before anything is written, so a clash
  // leaves the old key and shift state in place.
  if (AValue != 0)
    CheckUnique(AValue, SecondaryShortCut());
  // Splits the shortcut into the stored key and shift state. ShortCut() is then built back from
  // these fields.
  ShortCutToKey(AValue, FKey, FShiftState);
}

void TVellocKeyCommand::SetSecondaryShortCut(TShortCut AValue)
{
  // The mirror of SetShortCut: the new secondary shortcut is checked together with the current
  // primary one.
  if (AValue != 0)
    CheckUnique(ShortCut(), AValue);
  ShortCutToKey(AValue, FSecondaryKey, FSecondaryShiftState);
}

QString TVellocKeyCommand::DisplayName() const
{
  // For example, "TKeyCommands.Undo - " followed by the shortcut text, with the secondary
  // shortcut's text appended after a space when it is set.
  QString LText = CommandCodeToText(FCommand) + QStringLiteral(" - ") + ShortCutToText(ShortCut());
  if (SecondaryShortCut() != 0)
    LText += QLatin1Char(' ') + ShortCutToText(SecondaryShortCut());
  return LText;
}

// TVellocKeyCommands

TVellocKeyCommand* TVellocKeyCommands::Items(int32_t AIndex) const
{
  // Every access by position goes through this check. Delete and SetItems rely on it to raise
  // EListError before they touch the vector.
  if (AIndex < 0 || AIndex >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return FItems[static_cast<size_t>(AIndex)].get();
}

// Copies into the existing item rather than replacing it. Pointers to that item stay valid, and it
// keeps its collection.
void TVellocKeyCommands::SetItems(int32_t AIndex, const TVellocKeyCommand& AValue)
{
  Items(AIndex)->Assign(AValue);
}

int32_t TVellocKeyCommands::IndexOf(const TVellocKeyCommand* AItem) const
{
  // Matches by address, not by contents. A copy with equal data is not found.
  return IndexWhere([&](const TVellocKeyCommand& AEntry) { return &AEntry == AItem; });
}

TVellocKeyCommand* TVellocKeyCommands::NewItem()
{
  // Each item is a separate heap object that is told its owning collection. Pointers handed out
  // stay valid when the vector grows, and stop being valid only when the item is deleted or the
  // collection is cleared.
  FItems.push_back(std::make_unique<TVellocKeyCommand>(this));
  return FItems.back().get();
}

TVellocKeyCommand* TVellocKeyCommands::Add(TVellocCommand ACommand, TShiftState AShift, uint16_t AKey)
{
  // The item is appended before its fields are set. It is therefore already in the collection by
  // the time SetKey, SetShiftState and SetCommand run.
  TVellocKeyCommand* LItem = NewItem();
  LItem->SetKey(AKey);
  LItem->SetShiftState(AShift);
  LItem->SetCommand(ACommand);
  return LItem;
}

void TVellocKeyCommands::Delete(int32_t AIndex)
{
  // Called only for its bounds check. Without it, erase would be given an iterator outside the
  // vector.
  Items(AIndex);
  FItems.erase(FItems.begin() + AIndex);
}

void TVellocKeyCommands::Clear()
{
  // Destroys every item. Any pointer obtained from Items, NewItem or Add no longer refers to a
  // live item.
  FItems.clear();
}

void TVellocKeyCommands::Assign(const TVellocKeyCommands& ASource)
{
  // Without this guard, Clear would destroy the source's items before they were copied.
  if (&ASource == this)
    return;
  Clear();
  // The new items belong to this collection, because NewItem passes this. Only the command and the
  // key data come from the source.
  for (const auto& LSourceItem : ASource.FItems)
    NewItem()->Assign(*LSourceItem);
}

int32_t TVellocKeyCommands::FindCommand(TVellocCommand ACommand) const
{
  // When a command is bound to several keys, the entry this search returns depends on IndexWhere.
  // The search does not tell which key was pressed.
  return IndexWhere([&](const TVellocKeyCommand& AItem) { return AItem.Command() == ACommand; });
}

int32_t TVellocKeyCommands::FindKeyCode(uint16_t AKey, TShiftState AShift) const
{
  // Matches only bindings with no secondary key. A two-key binding that starts with the same key
  // and shift state is never returned here.
  return IndexWhere([&](const TVellocKeyCommand& AItem)
                    { return AItem.Key() == AKey && AItem.ShiftState() == AShift && AItem.SecondaryKey() == 0; });
}

int32_t TVellocKeyCommands::FindKeyCodes(uint16_t AKey, TShiftState AShift, uint16_t ASecondaryKey,
                                         TShiftState ASecondaryShift) const
{
  // Needs all four values to be equal. Pass 0 and an empty shift state as the secondary pair to
  // find a single-key binding.
  return IndexWhere(
      [&](const TVellocKeyCommand& AItem)
      {
        return AItem.Key() == AKey && AItem.ShiftState() == AShift && AItem.SecondaryKey() == ASecondaryKey &&
               AItem.SecondaryShiftState() == ASecondaryShift;
      });
}

int32_t TVellocKeyCommands::FindShortcut(TShortCut AShortCut) const
{
  // Compares only the primary shortcut. The secondary shortcut is ignored, so a two-key binding
  // with that first shortcut can match.
  return IndexWhere([&](const TVellocKeyCommand& AItem) { return AItem.ShortCut() == AShortCut; });
}

int32_t TVellocKeyCommands::FindShortcuts(TShortCut AShortCut, TShortCut ASecondaryShortCut) const
{
  // The same pair test that CheckUnique uses to refuse duplicate shortcuts.
  return IndexWhere([&](const TVellocKeyCommand& AItem)
                    { return AItem.ShortCut() == AShortCut && AItem.SecondaryShortCut() == ASecondaryShortCut; });
}

void TVellocKeyCommands::ResetDefaults()
{
  // Every current binding, including ones the user added, is dropped before the defaults are
  // appended.
  Clear();
  size_t LCount = 0;
  const TDefaultKey* LKeymap = DefaultKeymap(LCount);
  // Add sets fields directly rather than going through SetShortCut. No uniqueness check runs here,
  // and the rows are appended in table order.
  for (size_t LIndex = 0; LIndex < LCount; ++LIndex)
    Add(LKeymap[LIndex].Command, LKeymap[LIndex].Shift, LKeymap[LIndex].Key);
}
