/*
 * Answers questions about the editor's text and turns positions into other forms. It covers the
 * caret's position and character, the selected text in normal and column mode, the word or comment
 * run around a position, code folding keywords at or after the caret, highlighter tokens,
 * character indexes and leading white space widths. It also moves the caret by words. Text
 * positions count Char from 1 and Line from 0. TextPosition stores the caret's text position in
 * FPosition.Text as it converts, and the keyword and folding queries read that field directly.
 * Word boundaries come from IsWordBreakChar throughout, and a few queries can also select what
 * they find.
 */
#include "Velloc.h"
#include "Velloc.Caret.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.ScanPoint.h"
#include "Velloc.Selection.h"
#include "Velloc.Tabs.h"
#include "Velloc.Utils.h"

#include "Velloc.Highlighter.Rules.h"

#include <QCursor>
#include <QScopeGuard>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>

namespace
{

// Digits, letters and the underscore fall outside these ranges, so they join words. Everything
// else listed ends a word unless the loaded highlighter excludes it in IsWordBreakChar.
constexpr TVellocCharSet CWordBreakChars = TVellocCharSet::Range(0, 32) + TVellocCharSet::Range(33, 47) +
                                           TVellocCharSet::Range(58, 64) + TVellocCharSet::Range(91, 94) +
                                           TVellocCharSet{u'`'} + TVellocCharSet::Range(123, 126) +
                                           TVellocCharSet{0xA7, 0xB0, 0xB4};

// Only digits and capitals count as gluing a token to its neighbour in
// IsKeywordAtCaretPositionOrAfter, so a lowercase letter right beside a token does not stop a
// match.
bool IsASCIIDigitOrUpper(QChar AChar)
{
  const char16_t C = AChar.unicode();
  return (C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'Z');
}

// Whether AText holds AToken at APos (0-based), compared after ACase.
bool TokenAt(const QString& AText, qsizetype APos, const QString& AToken, TVellocStringCaseFunction ACase)
{
  // An empty token or a span past either end is no match. This lets callers pass APos of -1, as
  // IsKeywordAtCaretPosition does when BeginWithBreakChar moves the start before index 0.
  if (AToken.isEmpty() || APos < 0 || APos + AToken.size() > AText.size())
    return false;
  const QString LPart = AText.mid(APos, AToken.size());
  // With a case function both sides go through it before the compare, so two spellings match
  // whenever the function maps them to the same string.
  return ACase ? ACase(LPart) == ACase(AToken) : LPart == AToken;
}

} // namespace

// --- Property getters ---------------------------------------------------------

bool TCustomVelloc::CanUndo() const
{
  // A read-only editor reports nothing to undo or redo, whatever the lists hold.
  return !ReadOnly() && FUndoList->CanUndo();
}

bool TCustomVelloc::CanRedo() const
{
  // The redo list answers through the same CanUndo query as the undo list.
  return !ReadOnly() && FRedoList->CanUndo();
}

int32_t TCustomVelloc::CaretIndex()
{
  // The 0-based index into the whole text, with every line break counted (see
  // TextPositionToCharIndex).
  return TextPositionToCharIndex(TextPosition());
}

TVellocTextPosition TCustomVelloc::TextPosition()
{
  // Converting also stores the result, so later direct reads of FPosition.Text see the current
  // caret.
  FPosition.Text = ViewToTextPosition(FViewPosition);
  return FPosition.Text;
}

QChar TCustomVelloc::CharAtCursor()
{
  return GetCharAtTextPosition(TextPosition(), false);
}

QChar TCustomVelloc::GetCharAtTextPosition(const TVellocTextPosition& ATextPosition, bool ASelect)
{
  // Any line outside the text gives a null QChar, as does a character outside 1 … line length.
  if (ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
    return QChar();
  const QString& LLine = FLines->GetTextLines(ATextPosition.Line);
  if (LLine.isEmpty() || ATextPosition.Char < 1 || ATextPosition.Char > LLine.size())
    return QChar();
  if (ASelect)
  {
    // Selecting covers exactly this one character: the end is the position after it.
    FPosition.SelectionStart = ATextPosition;
    FPosition.SelectionEnd = GetPosition(ATextPosition.Char + 1, ATextPosition.Line);
    Invalidate();
  }
  // Char is 1-based, so position (line, 3) returns the character at index 2.
  return LLine.at(ATextPosition.Char - 1);
}

QChar TCustomVelloc::PreviousCharAtCursor()
{
  const TVellocTextPosition LPosition = TextPosition();
  // At the line start there is no previous character; the previous line is not looked at.
  if (LPosition.Char <= 1)
    return QChar();
  return GetCharAtTextPosition(GetPosition(LPosition.Char - 1, LPosition.Line), false);
}

bool TCustomVelloc::SelectionAvailable() const
{
  if (!FSelection->Visible())
    return false;
  const TVellocTextPosition& LStart = FPosition.SelectionStart;
  const TVellocTextPosition& LEnd = FPosition.SelectionEnd;
  // Different characters always make a selection. Equal characters on different lines count only
  // in normal mode, because a column selection with no width selects nothing.
  return LStart.Char != LEnd.Char ||
         (LStart.Line != LEnd.Line && FSelection->ActiveMode() == TVellocSelectionMode::smNormal);
}

TVellocTextPosition TCustomVelloc::ClippedSelectionEnd(TVellocTextPosition APosition) const
{
  // In normal mode a position past the line end is pulled back to just after the last character:
  // for "abc", Char 10 becomes 4. Column mode keeps positions beyond the text.
  if (FSelection->Mode() == TVellocSelectionMode::smNormal && APosition.Line >= 0 && APosition.Line < FLines->Count())
    APosition.Char = std::min(APosition.Char, FLines->StringLength(APosition.Line) + 1);
  return APosition;
}

TVellocTextPosition TCustomVelloc::SelectionStartPosition() const
{
  const TVellocTextPosition& LStart = FPosition.SelectionStart;
  const TVellocTextPosition& LEnd = FPosition.SelectionEnd;
  // The two ends are ordered first, so a selection made backwards still yields its earlier end
  // here.
  const bool LInOrder = LEnd.Line > LStart.Line || (LEnd.Line == LStart.Line && LEnd.Char > LStart.Char);
  return ClippedSelectionEnd(LInOrder ? LStart : LEnd);
}

TVellocTextPosition TCustomVelloc::SelectionEndPosition() const
{
  const TVellocTextPosition& LStart = FPosition.SelectionStart;
  const TVellocTextPosition& LEnd = FPosition.SelectionEnd;
  const bool LInOrder = LEnd.Line > LStart.Line || (LEnd.Line == LStart.Line && LEnd.Char > LStart.Char);
  return ClippedSelectionEnd(LInOrder ? LEnd : LStart);
}

int32_t TCustomVelloc::SelectionStart() const
{
  // The 0-based character index of the selection's earlier end, clipped as above.
  return TextPositionToCharIndex(SelectionStartPosition());
}

QString TCustomVelloc::SelectedText()
{
  if (!SelectionAvailable())
    return QString();
  // A column selection is gathered row by row in ColumnSelectedText.
  if (FSelection->ActiveMode() == TVellocSelectionMode::smColumn)
    return ColumnSelectedText();
  const TVellocTextPosition LBegin = SelectionStartPosition();
  const TVellocTextPosition LEnd = SelectionEndPosition();
  const int32_t LCount = FLines->Count();
  if (LBegin.Line < 0 || LBegin.Line >= LCount)
    return QString();
  const QString& LFirst = FLines->GetTextLines(LBegin.Line);
  if (LBegin.Line == LEnd.Line)
    return LFirst.mid(LBegin.Char - 1, std::max(LEnd.Char - LBegin.Char, 0));
  // An end line past the text is clipped here, so the middle loop copies to the last line and the
  // end part below is skipped.
  const int32_t LLast = std::min(LEnd.Line, LCount);
  // Room for it all at once: a large selection is not copied as it grows.
  qsizetype LSize = LFirst.size() + 2;
  // Each line gets two characters for its break, and the end line is counted whole. This is at
  // least what is written below; the surplus is cut off at the end.
  for (int32_t LLine = LBegin.Line + 1; LLine <= std::min(LEnd.Line, LCount - 1); ++LLine)
    LSize += FLines->GetTextLines(LLine).size() + 2;
  // Written in place: appending each of a million lines costs more than
  // copying it.
  QString LResult = UninitializedLargeString(LSize);
  QChar* LOut = LResult.data();
  // LPut copies with no check of room, so the size counted above must cover everything put.
  const auto LPut = [&LOut](QStringView APart)
  {
    std::memcpy(static_cast<void*>(LOut), APart.data(), size_t(APart.size()) * sizeof(QChar));
    LOut += APart.size();
  };
  // A start past the line end is clamped to the line length and adds nothing but the break.
  LPut(QStringView(LFirst).mid(std::min<qsizetype>(std::max(LBegin.Char - 1, 0), LFirst.size())));
  LPut(FLines->GetLineBreak(LBegin.Line));
  for (int32_t LLine = LBegin.Line + 1; LLine < LLast; ++LLine)
  {
    LPut(FLines->GetTextLines(LLine));
    // A line flagged sfEmptyLine adds its text but no line break.
    if (!FLines->GetFlags(LLine).Contains(TVellocStringFlag::sfEmptyLine))
      LPut(FLines->GetLineBreak(LLine));
  }
  // Only the part before the end character is taken from the last line, since the end position is
  // exclusive.
  if (LEnd.Line < LCount)
    LPut(QStringView(FLines->GetTextLines(LEnd.Line)).left(std::max(LEnd.Char - 1, 0)));
  // Drops the unused part of the reserved room, so the length is what was written.
  LResult.truncate(LOut - LResult.constData());
  return LResult;
}

QString TCustomVelloc::ColumnSelectedText()
{
  // The rectangle is taken in view columns and rows, then each row's corners go back to text
  // positions, so the span per line is in characters.
  const TVellocViewPosition LBegin = TextToViewPosition(SelectionStartPosition());
  const TVellocViewPosition LEnd = TextToViewPosition(SelectionEndPosition());
  const int32_t LFirstColumn = std::min(LBegin.Column, LEnd.Column);
  const int32_t LLastColumn = std::max(LBegin.Column, LEnd.Column);
  const bool LTrim = FOptions.Contains(TVellocOption::eoTrimTrailingSpaces);
  QString LResult;
  for (int32_t LRow = std::min(LBegin.Row, LEnd.Row); LRow <= std::max(LBegin.Row, LEnd.Row); ++LRow)
  {
    const TVellocTextPosition LFrom = ViewToTextPosition(GetViewPosition(LFirstColumn, LRow));
    const TVellocTextPosition LTo = ViewToTextPosition(GetViewPosition(LLastColumn, LRow));
    // Rows below the last line end the gathering.
    if (LFrom.Line < 0 || LFrom.Line >= FLines->Count())
      break;
    const QString& LLine = FLines->GetTextLines(LFrom.Line);
    const int32_t LWanted = std::max(LTo.Char - LFrom.Char, 0);
    const QString LPart = LLine.mid(LFrom.Char - 1, LWanted);
    LResult += LPart;
    // A line that ends inside the rectangle is padded to its width unless trailing spaces are
    // trimmed. Needing 5 characters with 3 present adds 2 spaces. A line ending before the left
    // column adds nothing.
    if (!LTrim && !LPart.isEmpty() && LPart.size() < LWanted)
      LResult += QString(LWanted - LPart.size(), QLatin1Char(' '));
    // Every row is followed by its line break, except the last line when it has none.
    if (FLines->LineBreakLength(LFrom.Line) > 0 || LFrom.Line < FLines->Count() - 1)
      LResult += FLines->GetLineBreak(LFrom.Line);
  }
  return LResult;
}

QString TCustomVelloc::Text() const
{
  // While the editor is being destroyed the lines are not read.
  return FDestroying ? QString() : FLines->GetTextStr();
}

bool TCustomVelloc::FoldingOnCurrentLine() const
{
  // RangeFromLine is indexed by line number counting from 1, hence the +1. A bounds check comes
  // first, and an empty entry means no fold.
  const size_t LIndex = size_t(FPosition.Text.Line + 1);
  return LIndex < FCodeFoldings.RangeFromLine.size() && FCodeFoldings.RangeFromLine[LIndex];
}

// --- Words and characters -------------------------------------------------------

bool TCustomVelloc::IsWordBreakChar(QChar AChar) const
{
  // A highlighter can take characters out of the fixed break set, for example to let them belong
  // to words in its language.
  return CWordBreakChars.Contains(AChar) && !FHighlighter->ExludedWordBreakCharacters.Contains(AChar);
}

QString TCustomVelloc::GetTextBetween(const TVellocTextPosition& ATextBeginPosition,
                                      const TVellocTextPosition& ATextEndPosition)
{
  // The active mode too: a column selection made in normal mode (with Alt)
  // would otherwise cut a column out of the span.
  const TVellocSelectionMode LMode = FSelection->Mode();
  const TVellocSelectionMode LActiveMode = FSelection->ActiveMode();
  FSelection->SetMode(TVellocSelectionMode::smNormal);
  FSelection->SetActiveMode(TVellocSelectionMode::smNormal);
  // The guard puts both modes back even if SelectedText throws.
  const auto LRestore = qScopeGuard(
      [this, LMode, LActiveMode]
      {
        FSelection->SetMode(LMode);
        FSelection->SetActiveMode(LActiveMode);
      });
  // Only the modes are restored: after the call the editor's selection is the span asked for.
  FPosition.SelectionStart = ATextBeginPosition;
  FPosition.SelectionEnd = ATextEndPosition;
  return SelectedText();
}

QString TCustomVelloc::WordAtTextPosition(const TVellocTextPosition& ATextPosition, bool ASelect,
                                          const TVellocCharSet& AAllowedBreakChars)
{
  if (ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
    return QString();
  const QString& LLine = FLines->GetTextLines(ATextPosition.Line);
  const qsizetype LLength = LLine.size();
  // A position on a break character has no word.
  if (LLine.isEmpty() || ATextPosition.Char < 1 || ATextPosition.Char > LLength ||
      IsWordBreakChar(LLine.at(ATextPosition.Char - 1)))
    return QString();
  // Characters in AAllowedBreakChars count as word characters for this call only.
  const auto LWordChar = [&](QChar AChar) { return !IsWordBreakChar(AChar) || AAllowedBreakChars.Contains(AChar); };
  // Both ends as 1-based characters, inclusive.
  qsizetype LEnd = ATextPosition.Char;
  // LEnd and LStart are 1-based and inclusive, so LLine.at(LEnd) is the character after the word's
  // end. In "foo bar" at Char 2 they stop at 3 and 1, giving "foo".
  while (LEnd < LLength && LWordChar(LLine.at(LEnd)))
    ++LEnd;
  qsizetype LStart = ATextPosition.Char;
  while (LStart > 1 && LWordChar(LLine.at(LStart - 2)))
    --LStart;
  const TVellocSelectionOptions LOptions = FSelection->Options();
  // Real numbers extend leftwards over digits, '.', 'E' and 'e'. For "x=1.5" at the '5' the word
  // grows from "5" to "1.5", and stops at '='.
  if (LOptions.Contains(TVellocSelectionOption::soExpandRealNumbers))
    while (LStart > 1)
    {
      const QChar C = LLine.at(LStart - 2);
      if (!(C.unicode() >= u'0' && C.unicode() <= u'9') && C != u'.' && C != u'E' && C != u'e')
        break;
      --LStart;
    }
  // Prefix characters extend the word only to the left, after any number extension.
  if (LOptions.Contains(TVellocSelectionOption::soExpandPrefix))
    while (LStart > 1 && FSelection->PrefixCharacters().contains(LLine.at(LStart - 2)))
      --LStart;
  // A surrogate pair is one character of a word.
  if (LEnd < LLength && LLine.at(LEnd - 1).isHighSurrogate())
    ++LEnd;
  if (LStart > 1 && LLine.at(LStart - 1).isLowSurrogate())
    --LStart;
  if (ASelect)
  {
    // The selection end is exclusive, one past LEnd.
    FPosition.SelectionStart = GetPosition(int32_t(LStart), ATextPosition.Line);
    FPosition.SelectionEnd = GetPosition(int32_t(LEnd) + 1, ATextPosition.Line);
    Invalidate();
  }
  return LLine.mid(LStart - 1, LEnd - LStart + 1);
}

bool TCustomVelloc::GetTextPositionOfMouse(TVellocTextPosition& ATextPosition)
{
  const QPoint LPoint = viewport()->mapFromGlobal(QCursor::pos());
  // A cursor outside the viewport has no text position.
  if (LPoint.x() < 0 || LPoint.y() < 0 || LPoint.x() >= viewport()->width() || LPoint.y() >= viewport()->height())
    return false;
  ATextPosition = PixelsToTextPosition(LPoint.x(), LPoint.y());
  const int32_t LLast = FLines->Count() - 1;
  // Past the end of the last line there is no character, so that case fails. Past the end of any
  // other line the position is still returned.
  return !(ATextPosition.Line == LLast && ATextPosition.Char > FLines->StringLength(LLast) + 1);
}

QString TCustomVelloc::WordAtMouse(bool ASelect)
{
  TVellocTextPosition LPosition;
  if (!GetTextPositionOfMouse(LPosition))
    return QString();
  return WordAtTextPosition(LPosition, ASelect);
}

QString TCustomVelloc::WordAtCursor()
{
  // No extra characters are allowed into the word, unlike the mouse query's default.
  return WordAtTextPosition(TextPosition(), false, TVellocCharSet());
}

bool TCustomVelloc::IsWordSelected() const
{
  const TVellocTextPosition& LStart = FPosition.SelectionStart;
  const TVellocTextPosition& LEnd = FPosition.SelectionEnd;
  // A word selection lies on one existing line.
  if (LStart.Line != LEnd.Line || LStart.Line < 0 || LStart.Line >= FLines->Count())
    return false;
  const QString& LLine = FLines->GetTextLines(LStart.Line);
  if (LLine.isEmpty())
    return false;
  // Every selected character must be a word character. A check that reaches outside the line stops
  // with true, and an empty span on a non-empty line is also true.
  for (int32_t LChar = LStart.Char; LChar < LEnd.Char; ++LChar)
  {
    if (LChar < 1 || LChar > LLine.size())
      return true;
    if (IsWordBreakChar(LLine.at(LChar - 1)))
      return false;
  }
  return true;
}

bool TCustomVelloc::IsCaretOnFirstLine()
{
  return TextPosition().Line == 0;
}

bool TCustomVelloc::IsCaretOnLastLine()
{
  return TextPosition().Line == FLines->Count() - 1;
}

bool TCustomVelloc::IsMultiEditCaretFound(int32_t ALine) const
{
  // Carets are found only when the multi-edit options show the active line and a caret list
  // exists. ALine is matched against caret rows, so it is a view row.
  if (!FCaret->MultiEdit()->Options().Contains(TVellocCaretMultiEditOption::meoShowActiveLine) || !FMultiEdit.Carets)
    return false;
  for (const TVellocViewPosition& LCaret : *FMultiEdit.Carets)
    if (LCaret.Row == ALine)
      return true;
  return false;
}

bool TCustomVelloc::IsCommentChar(QChar AChar) const
{
  // Only characters below 256 are looked up in the comment character set; any other character is
  // never a comment character.
  return FHighlighter->Loaded() && AChar.unicode() < 256 && FHighlighter->Comments()->Chars().Contains(AChar);
}

QString TCustomVelloc::GetCommentAtTextPosition(const TVellocTextPosition& ATextPosition) const
{
  if (ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
    return QString();
  const QString& LLine = FLines->GetTextLines(ATextPosition.Line);
  const qsizetype LIndex = ATextPosition.Char - 1;
  if (LIndex < 0 || LIndex >= LLine.size() || !IsCommentChar(LLine.at(LIndex)))
    return QString();
  // Widens the run of comment characters both ways from the position. In "x // y", at the second
  // '/', the result is "//" when '/' is in the set.
  qsizetype LStart = LIndex;
  while (LStart > 0 && IsCommentChar(LLine.at(LStart - 1)))
    --LStart;
  qsizetype LEnd = LIndex + 1;
  while (LEnd < LLine.size() && IsCommentChar(LLine.at(LEnd)))
    ++LEnd;
  return LLine.mid(LStart, LEnd - LStart);
}

bool TCustomVelloc::FoldingKeywordQueriesApply() const
{
  // Folding keyword queries need the full editor, visible code folding with text folding off, and
  // a loaded highlighter.
  return !FSimpleMode && FCodeFolding->Visible() && !FCodeFolding->TextFolding()->Active() && FHighlighter->Loaded();
}

bool TCustomVelloc::IsCommentAtCaretPosition() const
{
  if (!FoldingKeywordQueriesApply())
    return false;
  const TVellocHighlighterComments* LComments = FHighlighter->Comments();
  if (!LComments->BlockCommentsFound() && !LComments->LineCommentsFound())
    return false;
  // The character left of the caret is looked at, so a caret right after "//" sits in the run.
  const QString LComment = GetCommentAtTextPosition(GetPosition(FPosition.Text.Char - 1, FPosition.Text.Line));
  if (LComment.isEmpty())
    return false;
  // The run must start with one of the highlighter's block or line comment tokens; a run that only
  // contains one later does not count.
  for (const QString& LToken : LComments->BlockComments())
    if (!LToken.isEmpty() && LComment.startsWith(LToken))
      return true;
  for (const QString& LToken : LComments->LineComments())
    if (!LToken.isEmpty() && LComment.startsWith(LToken))
      return true;
  return false;
}

qsizetype TCustomVelloc::KeywordScanStart(const QString& ALine, qsizetype AIndex) const
{
  // The index is clamped into the line first, so Char - 2 of a caret at column 1 (index -1)
  // becomes 0.
  qsizetype LIndex = std::clamp<qsizetype>(AIndex, 0, std::max<qsizetype>(ALine.size() - 1, 0));
  if (ALine.isEmpty())
    return 0;
  if (FHighlighter->FoldTags())
  {
    // For tag folding the scan goes back to the nearest '<' or '>', or to the line start.
    while (LIndex > 0 && ALine.at(LIndex) != u'<' && ALine.at(LIndex) != u'>')
      --LIndex;
  }
  else if (!IsWordBreakChar(ALine.at(LIndex)))
  {
    // Otherwise, on a word character it goes back to the word's first character; on a break
    // character it stays put.
    while (LIndex > 0 && !IsWordBreakChar(ALine.at(LIndex - 1)))
      --LIndex;
  }
  return LIndex;
}

bool TCustomVelloc::IsKeywordAtCaretPosition(bool* APOpenKeyWord) const
{
  if (!FoldingKeywordQueriesApply() || FHighlighter->CodeFoldingRangeCount() == 0)
    return false;
  const int32_t LLineIndex = FPosition.Text.Line;
  if (LLineIndex < 0 || LLineIndex >= FLines->Count())
    return false;
  const QString& LLine = FLines->GetTextLines(LLineIndex);
  if (LLine.trimmed().isEmpty())
    return false;
  // Char - 2 is the 0-based index of the character left of the caret.
  const qsizetype LStart = KeywordScanStart(LLine, FPosition.Text.Char - 2);
  const TVellocStringCaseFunction LCase = FHighlighter->MainRules()->StringCaseFunct();
  for (int32_t LRegion = 0; LRegion < FHighlighter->CodeFoldingRangeCount(); ++LRegion)
  {
    const TVellocCodeFoldingRegion* LFoldRegion = FHighlighter->CodeFoldingRegions(LRegion);
    for (int32_t LItemIndex = 0; LItemIndex < LFoldRegion->Count(); ++LItemIndex)
    {
      const TVellocCodeFoldingRegionItem* LItem = LFoldRegion->GetItem(LItemIndex);
      // Items whose tokens begin with a break character are compared from one character earlier,
      // in front of the word. At index 0 that is -1, which TokenAt rejects.
      const qsizetype LFrom = LItem->BeginWithBreakChar() ? LStart - 1 : LStart;
      const bool LOpen = TokenAt(LLine, LFrom, LItem->OpenToken(), LCase);
      // An open token, its follow-up form or a close token all count as a keyword, but only the
      // plain open token sets APOpenKeyWord.
      if (LOpen || TokenAt(LLine, LFrom, LItem->OpenTokenCanBeFollowedBy(), LCase) ||
          TokenAt(LLine, LFrom, LItem->CloseToken(), LCase))
      {
        if (LOpen && APOpenKeyWord)
          *APOpenKeyWord = true;
        return true;
      }
    }
  }
  return false;
}

bool TCustomVelloc::IsKeywordAtCaretPositionOrAfter(const TVellocTextPosition& ATextPosition) const
{
  if (!FoldingKeywordQueriesApply() || FHighlighter->CodeFoldingRangeCount() == 0)
    return false;
  if (ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
    return false;
  const QString& LLine = FLines->GetTextLines(ATextPosition.Line);
  if (LLine.isEmpty())
    return false;
  const TVellocStringCaseFunction LCase = FHighlighter->MainRules()->StringCaseFunct();
  // A token matches only as a whole word: no digit or capital may touch either end.
  const auto LHitAt = [&](qsizetype APos, const QString& AToken)
  {
    if (!TokenAt(LLine, APos, AToken, LCase))
      return false;
    const qsizetype LAfter = APos + AToken.size();
    return (APos == 0 || !IsASCIIDigitOrUpper(LLine.at(APos - 1))) &&
           (LAfter >= LLine.size() || !IsASCIIDigitOrUpper(LLine.at(LAfter)));
  };
  // A word can only hold a token that starts with its first character, so the
  // tokens are compared only where that character is one of theirs: a long
  // line is then read once, without a copy at every word.
  const bool LPlain = !LCase || LCase == &StringCaseNone;
  // Cases ASCII characters once each and reuses the result for the rest of the call. A character
  // whose cased form is not one character maps to 0.
  std::array<char16_t, 128> LAsciiCase{};
  std::array<bool, 128> LAsciiKnown{};
  const auto LCased = [&](QChar AChar) -> char16_t
  {
    if (LPlain)
      return AChar.unicode();
    if (AChar.unicode() < 128)
    {
      if (!LAsciiKnown[AChar.unicode()])
      {
        LAsciiKnown[AChar.unicode()] = true;
        const QString LOne = LCase(QString(AChar));
        LAsciiCase[AChar.unicode()] = LOne.size() == 1 ? LOne.at(0).unicode() : 0;
      }
      return LAsciiCase[AChar.unicode()];
    }
    const QString LOne = LCase(QString(AChar));
    return LOne.size() == 1 ? LOne.at(0).unicode() : 0;
  };
  QVarLengthArray<char16_t, 32> LFirsts;
  std::vector<QString> LTokens;
  qsizetype LLongest = 0;
  for (int32_t LRegion = 0; LRegion < FHighlighter->CodeFoldingRangeCount(); ++LRegion)
  {
    const TVellocCodeFoldingRegion* LFoldRegion = FHighlighter->CodeFoldingRegions(LRegion);
    for (int32_t LItemIndex = 0; LItemIndex < LFoldRegion->Count(); ++LItemIndex)
    {
      const TVellocCodeFoldingRegionItem* LItem = LFoldRegion->GetItem(LItemIndex);
      // Only open and close tokens are searched here. Every one, empty ones included, goes into
      // LTokens, the key under which FKeywordLine keeps its result.
      for (const QString* LToken : {&LItem->OpenToken(), &LItem->CloseToken()})
      {
        LTokens.push_back(*LToken);
        if (!LToken->isEmpty())
        {
          LLongest = std::max(LLongest, LToken->size());
          // A case function that does not keep one character as one is compared in full.
          const QString LCasedToken = LPlain ? *LToken : LCase(*LToken);
          // A first character of 0 marks a token the first-character filter cannot judge.
          if (LCasedToken.size() != LToken->size() || LCasedToken.isEmpty())
            LFirsts.push_back(0);
          else
            LFirsts.push_back(LCasedToken.at(0).unicode());
        }
      }
    }
  }
  // With no non-empty token there is nothing to find.
  if (LFirsts.isEmpty())
    return false;
  // One unfilterable token makes every position a full compare.
  const bool LAlwaysCompare = std::find(LFirsts.begin(), LFirsts.end(), char16_t(0)) != LFirsts.end();
  const QChar* LData = LLine.constData();
  const qsizetype LSize = LLine.size();
  // Whether a token starts at APos; it reads from the character before to
  // the one after the longest token.
  const auto LHit = [&](qsizetype APos)
  {
    // A position whose cased character starts no token is skipped without the full compare over
    // all regions.
    if (!LAlwaysCompare && std::find(LFirsts.begin(), LFirsts.end(), LCased(LData[APos])) == LFirsts.end())
      return false;
    for (int32_t LRegion = 0; LRegion < FHighlighter->CodeFoldingRangeCount(); ++LRegion)
    {
      const TVellocCodeFoldingRegion* LFoldRegion = FHighlighter->CodeFoldingRegions(LRegion);
      for (int32_t LItemIndex = 0; LItemIndex < LFoldRegion->Count(); ++LItemIndex)
      {
        const TVellocCodeFoldingRegionItem* LItem = LFoldRegion->GetItem(LItemIndex);
        if (LHitAt(APos, LItem->OpenToken()) || LHitAt(APos, LItem->CloseToken()))
          return true;
      }
    }
    return false;
  };
  // Scanning starts at the word under or left of the caret, past any blanks (code 32 and below).
  qsizetype LPos = KeywordScanStart(LLine, ATextPosition.Char - 2);
  while (LPos < LSize && LData[LPos].unicode() <= 32)
    ++LPos;
  if (LPos >= LSize)
    return false;
  if (LHit(LPos))
    return true;
  // After the first word every word starts behind a blank.
  const auto LWordStart = [&](qsizetype APos) { return LData[APos].unicode() > 32 && LData[APos - 1].unicode() <= 32; };
  // The last word of the line that holds a token, from AFrom down to ATo.
  const auto LLastHit = [&](qsizetype AFrom, qsizetype ATo) -> qsizetype
  {
    // Scans from AFrom down to ATo but never below 1, returning the first word start with a hit,
    // which is the last in the line.
    for (qsizetype p = std::min(AFrom, LSize - 1); p >= std::max<qsizetype>(ATo, 1); --p)
      if (LWordStart(p) && LHit(p))
        return p;
    return -1;
  };
  constexpr qsizetype CLongLine = 8192;
  // Short lines and tag folding are scanned forward on each call, and any word with a token after
  // the first word answers true.
  if (LSize < CLongLine || FHighlighter->FoldTags())
  {
    for (qsizetype p = LPos + 1; p < LSize; ++p)
      if (LWordStart(p) && LHit(p))
        return true;
    return false;
  }
  // A long line: the last word with a token is followed from the line it
  // was found in, behind and before the change.
  TVellocKeywordLine& LKept = FKeywordLine;
  qsizetype LLast = -1;
  // The line, token list or case function differs from what FKeywordLine holds, so the kept hit
  // cannot be used and the whole line is scanned from its end.
  if (LKept.Text.isNull() || LKept.Tokens != LTokens || LKept.Case != LCase)
    LLast = LLastHit(LSize - 1, 1);
  else if (SameCharacters(LKept.Text, LLine))
    LLast = LKept.LastHit;
  else
  {
    const QString& LOld = LKept.Text;
    const TVellocCommonEnds LEnds = TVellocCommonEndsMemo::Of(LOld, LLine);
    const qsizetype LPrefix = LEnds.Prefix;
    const qsizetype LSuffix = LEnds.Suffix;
    const qsizetype LOldSuffixStart = LOld.size() - LSuffix;
    const qsizetype LDelta = LSize - LOld.size();
    // Words that read only text before the change found what they found.
    const qsizetype LBefore = LPrefix - LLongest - 2;
    // A kept hit in the unchanged suffix, with the character before it there too, moves by the
    // length change. A hit at 9000 with the suffix from 5000, after 3 characters are inserted,
    // becomes 9003.
    if (LKept.LastHit >= 0 && LKept.LastHit - 1 >= LOldSuffixStart)
      LLast = LKept.LastHit + LDelta;
    else
    {
      // Otherwise the changed stretch is scanned from the suffix start down to LBefore. Failing
      // that, a kept hit below LBefore is still the last; if not, the rest of the prefix is
      // scanned.
      LLast = LLastHit(LSize - LSuffix, std::max<qsizetype>(LBefore, 1));
      if (LLast < 0)
        LLast = LKept.LastHit < LBefore ? LKept.LastHit : LLastHit(LBefore - 1, 1);
    }
  }
  // The result is kept for the next call on this line.
  LKept.Text = LLine;
  LKept.Tokens = std::move(LTokens);
  LKept.Case = LCase;
  LKept.LastHit = LLast;
  // Any word after the first with a token makes the last such word come after LPos too, so
  // comparing the last hit answers the question.
  return LLast > LPos;
}

void TCustomVelloc::SetHighlighterLine(int32_t ALine)
{
  void* LRange = ALine > 0 ? FLines->GetRanges(ALine - 1) : nullptr;
  if (LRange)
    FHighlighter->SetRange(static_cast<TVellocRange*>(LRange));
  else
    FHighlighter->ResetRange();
  FHighlighter->SetLine(FLines->GetTextLines(ALine));
}

bool TCustomVelloc::GetHighlighterTokenAtTextPosition(const TVellocTextPosition& ATextPosition, QString& AToken,
                                                      TVellocRangeType& ATokenType, int32_t& AStart,
                                                      TVellocHighlighterAttribute*& AHighlighterAttribute)
{
  AToken.clear();
  AHighlighterAttribute = nullptr;
  AStart = 0;
  ATokenType = TVellocRangeType::ttUnspecified;
  // All outputs are cleared first, so a false result leaves an empty token and no attribute.
  if (FSimpleMode || !FHighlighter->Loaded() || ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
    return false;
  SetHighlighterLine(ATextPosition.Line);
  while (!FHighlighter->EndOfLine())
  {
    const TVellocRangeType LType = FHighlighter->TokenType();
    // Token positions are 0-based, so 1 is added to compare with Char.
    const int32_t LStart = FHighlighter->TokenPosition() + 1;
    TVellocHighlighterAttribute* LAttribute = FHighlighter->TokenAttribute();
    QString LToken = FHighlighter->GetToken();
    FHighlighter->Next();
    // Neighbouring tokens of the same type are merged into one. With "//" at Char 5 and " x" after
    // it, both comments, the token is "// x", covering Char 5 to 8.
    while (!FHighlighter->EndOfLine() && FHighlighter->TokenType() == LType)
    {
      LToken += FHighlighter->GetToken();
      FHighlighter->Next();
    }
    if (ATextPosition.Char >= LStart && ATextPosition.Char < LStart + LToken.size())
    {
      AToken = LToken;
      ATokenType = LType;
      AStart = LStart;
      AHighlighterAttribute = LAttribute;
      return true;
    }
  }
  return false;
}

// --- Character indexes ------------------------------------------------------------

int32_t TCustomVelloc::TextPositionToCharIndex(const TVellocTextPosition& ATextPosition) const
{
  // Sums in 64 bits so that a large text cannot overflow while adding. Lines past the text are not
  // counted. With lines "ab" plus a two-character break and "cd", position (1, 2) gives 4 + 1 = 5.
  int64_t LResult = 0;
  const int32_t LLines = std::min(ATextPosition.Line, FLines->Count());
  for (int32_t LLine = 0; LLine < LLines; ++LLine)
    LResult += FLines->StringLength(LLine) + FLines->LineBreakLength(LLine);
  return int32_t(LResult + ATextPosition.Char - 1);
}

TVellocTextPosition TCustomVelloc::CharIndexToTextPosition(int32_t AIndex) const
{
  int64_t LLeft = AIndex;
  for (int32_t LLine = 0; LLine < FLines->Count(); ++LLine)
  {
    const int64_t LRemaining = FLines->StringLength(LLine) + FLines->LineBreakLength(LLine);
    // An index that falls on a line's break maps to a Char past the line end on that line.
    if (LRemaining > LLeft)
      return GetPosition(int32_t(LLeft) + 1, LLine);
    LLeft -= LRemaining;
  }
  // An index past the whole text gives a position on line Count, below the last line.
  return GetPosition(int32_t(LLeft) + 1, FLines->Count());
}

// --- Leading white space and mark colours ------------------------------------------

int32_t TCustomVelloc::GetLeadingSpaceColumns(const QString& AText, int32_t ACount) const
{
  const int32_t LTabWidth = std::max(FTabs->Width(), 1);
  // ACount of 0 or less reads the whole text.
  const qsizetype LCount = ACount <= 0 ? AText.size() : std::min<qsizetype>(ACount, AText.size());
  int32_t LColumns = 0;
  for (qsizetype i = 0; i < LCount; ++i)
  {
    const QChar C = AText.at(i);
    // A tab jumps to the next multiple of the tab width: with width 4, " \t" gives 4 columns.
    if (C == u'\t')
      LColumns = (LColumns / LTabWidth + 1) * LTabWidth;
    else if (C == u' ' || C == QChar(0x1A))
      ++LColumns;
    else
      break;
  }
  return LColumns;
}

int32_t TCustomVelloc::GetLeadingWhiteSpaceColumns(const QString& AText) const
{
  const int32_t LTabWidth = std::max(FTabs->Width(), 1);
  // With toColumns a tab goes to the next tab stop; otherwise it adds the full width. With width
  // 4, " \t" gives 4 or 5.
  const bool LToColumns = FTabs->Options().Contains(TVellocTabOption::toColumns);
  int32_t LColumns = 0;
  for (const QChar C : AText)
  {
    // Any character above code 32 ends the leading white space; every other one counts one column.
    if (C.unicode() > 32)
      break;
    if (C == u'\t')
      LColumns = LToColumns ? (LColumns / LTabWidth + 1) * LTabWidth : LColumns + LTabWidth;
    else
      ++LColumns;
  }
  return LColumns;
}

bool TCustomVelloc::AllWhiteSpaceBefore(const QString& ALineText, int32_t AChar)
{
  // Position 1 and an empty line have nothing before them. Only the first AChar - 1 characters are
  // checked.
  if (AChar == 1 || ALineText.isEmpty())
    return true;
  for (qsizetype i = 0; i < std::min<qsizetype>(AChar - 1, ALineText.size()); ++i)
    if (ALineText.at(i).unicode() > 32)
      return false;
  return true;
}

TColor TCustomVelloc::GetMarkBackgroundColor(int32_t ALine) const
{
  // ALine counts from 1, while marks store lines from 0. A bookmark gives the bookmark background,
  // but the first mark on the line with its own background wins over it.
  TColor LResult = clNone;
  if (FColors->BookmarkLineBackground() != clNone)
    for (int32_t i = 0; i < FBookmarkList->Count(); ++i)
      if (FBookmarkList->Items(i)->Line() + 1 == ALine)
      {
        LResult = FColors->BookmarkLineBackground();
        break;
      }
  for (int32_t i = 0; i < FMarkList->Count(); ++i)
  {
    const TVellocMark* LMark = FMarkList->Items(i);
    if (LMark->Line() + 1 == ALine && LMark->Background() != clNone)
      return LMark->Background();
  }
  return LResult;
}

// --- Word positions ------------------------------------------------------------------

TVellocTextPosition TCustomVelloc::WordStart(const TVellocTextPosition& ATextPosition) const
{
  if (ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
    return ATextPosition;
  const QString& LLine = FLines->GetTextLines(ATextPosition.Line);
  // A mark belongs to the character before it: it breaks a word as that
  // character does, and no word starts between them.
  const auto LBreakBefore = [&](int32_t AIndex)
  {
    // Combining marks are skipped back to their base character, which decides whether a break lies
    // before. Index 0 is never skipped.
    int32_t j = AIndex - 1;
    while (j > 0 && IsCombiningCharacter(LLine.at(j)))
      --j;
    return IsWordBreakChar(LLine.at(j));
  };
  // Walks left from the caret's character to the first word character, not a mark, that follows a
  // break. In "ab cd" at Char 5 that is 'c', giving Char 4. With none found, the word starts at
  // Char 1.
  for (int32_t i = std::min<int32_t>(ATextPosition.Char, int32_t(LLine.size())); i >= 2; --i)
    if (!IsWordBreakChar(LLine.at(i - 1)) && !IsCombiningCharacter(LLine.at(i - 1)) && LBreakBefore(i - 1))
      return GetPosition(i, ATextPosition.Line);
  return GetPosition(1, ATextPosition.Line);
}

TVellocTextPosition TCustomVelloc::WordEnd(const TVellocTextPosition& ATextPosition) const
{
  if (ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
    return ATextPosition;
  const QString& LLine = FLines->GetTextLines(ATextPosition.Line);
  const int32_t LLength = int32_t(LLine.size());
  if (ATextPosition.Char < 1 || ATextPosition.Char > LLength)
    return ATextPosition;
  // Finds the next word character followed by a break or the line end and returns the position
  // after it. In "ab cd" from Char 1 that is Char 3. From a break character it goes on to the end
  // of the next word.
  for (int32_t i = ATextPosition.Char; i <= LLength; ++i)
    if (!IsWordBreakChar(LLine.at(i - 1)) && (i == LLength || IsWordBreakChar(LLine.at(i))))
      return GetPosition(i + 1, ATextPosition.Line);
  return GetPosition(LLength + 1, ATextPosition.Line);
}

TVellocTextPosition TCustomVelloc::PreviousWordPosition(const TVellocTextPosition& ATextPosition) const
{
  TVellocTextPosition LPosition = ATextPosition;
  for (;;)
  {
    if (LPosition.Line < 0 || LPosition.Line >= FLines->Count())
      return LPosition;
    const QString& LLine = FLines->GetTextLines(LPosition.Line);
    // The last character before the position; at or past the line end, the
    // line's last character.
    const int32_t n = std::min<int32_t>(int32_t(LLine.size()), LPosition.Char - 1);
    // With nothing before the position the move goes to the end of the previous line. On the first
    // line it wraps to the end of the text, or, when a selection exists, to the end of the first
    // line.
    if (n < 1)
    {
      if (LPosition.Line > 0)
        return GetPosition(FLines->StringLength(LPosition.Line - 1) + 1, LPosition.Line - 1);
      if (!SelectionAvailable())
        return GetPosition(FLines->StringLength(FLines->Count() - 1) + 1, FLines->Count() - 1);
      return GetPosition(int32_t(LLine.size()) + 1, 0);
    }
    int32_t i = n;
    // Skips breaks left of the position.
    while (i >= 1 && IsWordBreakChar(LLine.at(i - 1)))
      --i;
    if (i < 1)
    {
      // Only breaks before the position: on the first line the move stops at its start; otherwise
      // the search goes on from the previous line's end.
      if (LPosition.Line == 0)
        return GetPosition(1, 0);
      LPosition = GetPosition(FLines->StringLength(LPosition.Line - 1) + 1, LPosition.Line - 1);
      continue;
    }
    // Then goes back over the word to its first character.
    while (i > 1 && !IsWordBreakChar(LLine.at(i - 1)))
      --i;
    if (IsWordBreakChar(LLine.at(i - 1)))
      return GetPosition(i + 1, LPosition.Line);
    return GetPosition(1, LPosition.Line);
  }
}

TVellocTextPosition TCustomVelloc::NextWordPosition(const TVellocTextPosition& ATextPosition) const
{
  TVellocTextPosition LPosition = ATextPosition;
  for (;;)
  {
    if (LPosition.Line < 0 || LPosition.Line >= FLines->Count())
      return SelectionAvailable() ? LPosition : GetPosition(1, 0);
    const QString& LLine = FLines->GetTextLines(LPosition.Line);
    const int32_t LLength = int32_t(LLine.size());
    if (LPosition.Char <= LLength)
    {
      int32_t i = std::max(LPosition.Char, 1);
      // Skips the rest of the current word, then the breaks after it, landing at the next word's
      // start or just past the line end.
      while (i <= LLength && !IsWordBreakChar(LLine.at(i - 1)))
        ++i;
      while (i <= LLength && IsWordBreakChar(LLine.at(i - 1)))
        ++i;
      return GetPosition(i, LPosition.Line);
    }
    // Past the line end: a next line that starts with a word character is the target. Otherwise
    // the loop goes on from that line's start, and an empty line is passed over.
    LPosition = GetPosition(1, LPosition.Line + 1);
    if (LPosition.Line < FLines->Count())
    {
      const QString& LNext = FLines->GetTextLines(LPosition.Line);
      if (!LNext.isEmpty() && !IsWordBreakChar(LNext.at(0)))
        return LPosition;
    }
  }
}

void TCustomVelloc::MoveCaretWordLeft(TVellocCommand ACommand)
{
  MoveCaretByWord(ACommand, false);
}

void TCustomVelloc::MoveCaretWordRight(TVellocCommand ACommand)
{
  MoveCaretByWord(ACommand, true);
}

void TCustomVelloc::MoveCaretByWord(TVellocCommand ACommand, bool ARight)
{
  // Block and caret record put the move into undo as one step; the guard ends the block on every
  // exit.
  FUndoList->BeginBlock();
  const auto LEnd = qScopeGuard([this] { FUndoList->EndBlock(); });
  const TVellocTextPosition LCaret = TextPosition();
  FUndoList->AddChange(TVellocChangeReason::crCaret, LCaret, LCaret, LCaret, QString(), FSelection->ActiveMode());
  // Within the word first; from its edge, or for the plain moves, on to the
  // next word.
  TVellocTextPosition LTarget = ARight ? WordEnd(LCaret) : WordStart(LCaret);
  // Moves within the word first. From the word's edge, or for the plain word-left and word-right
  // commands, the caret goes on to the neighbouring word.
  if (LTarget == LCaret || ACommand == TKeyCommands::WordLeft || ACommand == TKeyCommands::WordRight)
    LTarget = ARight ? NextWordPosition(LCaret) : PreviousWordPosition(LCaret);
  // Only the selection commands extend the selection from its anchor.
  MoveCaretAndSelection(SelectionAnchor(), LTarget,
                        ACommand == TKeyCommands::SelectionWordLeft || ACommand == TKeyCommands::SelectionWordRight);
}

const QChar* TCustomVelloc::FindNextLineBreak(const QChar* AText)
{
  // Stops at CR, LF or a null character, so AText must end with a null QChar.
  while (*AText != QChar() && *AText != u'\r' && *AText != u'\n')
    ++AText;
  return AText;
}
