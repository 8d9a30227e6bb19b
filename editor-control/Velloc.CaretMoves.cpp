// The caret, page and scroll commands of TCustomVelloc.
#include "Velloc.h"
#include "Velloc.Scroll.h"
#include "Velloc.WordWrap.h"

#include "Velloc.Utils.h"

#include <QScopeGuard>
#include <algorithm>

namespace
{

bool IsHiddenControlCharacter(char16_t C)
{
  // True for codes 1 to 31 except 9, 10, 13 and 26; CannotHoldCaret tests 26 on its own.
  return (C >= 1 && C <= 8) || C == 11 || C == 12 || (C >= 14 && C <= 25) || (C >= 27 && C <= 31);
}

// Whether the caret may not stand before the character at AIndex: inside a
// surrogate pair, before a mark, or before a character that is not shown.
bool CannotHoldCaret(const QString& AText, int32_t AIndex, TVellocOptions AOptions)
{
  // AIndex is 0-based and must lie inside AText.
  const QChar C = AText.at(AIndex);
  if (C.isLowSurrogate() && AIndex > 0 && AText.at(AIndex - 1).isHighSurrogate())
    return true;
  // A high surrogate can hold the caret unless the character it forms with the next unit is a
  // mark.
  if (C.isHighSurrogate() && AIndex + 1 < AText.size() && AText.at(AIndex + 1).isLowSurrogate())
  {
    const QChar::Category LCategory = QChar::category(QChar::surrogateToUcs4(C, AText.at(AIndex + 1)));
    return LCategory == QChar::Mark_NonSpacing || LCategory == QChar::Mark_SpacingCombining ||
           LCategory == QChar::Mark_Enclosing;
  }
  if (IsCombiningCharacter(C))
    return true;
  const char16_t U = C.unicode();
  // Each of the three checks below skips its character only while the matching show option is off.
  if (U == 0x1A)
    return !AOptions.Contains(TVellocOption::eoShowNullCharacters);
  if (IsHiddenControlCharacter(U))
    return !AOptions.Contains(TVellocOption::eoShowControlCharacters);
  if (U == 0x200B)
    return !AOptions.Contains(TVellocOption::eoShowZeroWidthSpaces);
  return false;
}

bool IsPageUp(TVellocCommand ACommand)
{
  return ACommand == TKeyCommands::PageUp || ACommand == TKeyCommands::SelectionPageUp;
}

} // namespace

void TCustomVelloc::TrimLinesOfMove(int32_t ALeft, int32_t AEntered)
{
  // Trims the line that was left and the line that was entered, only when the trim option is on
  // and the two lines differ. A line outside the document is skipped.
  if (!FOptions.Contains(TVellocOption::eoTrimTrailingSpaces) || ALeft == AEntered)
    return;
  for (const int32_t LLine : {ALeft, AEntered})
    if (LLine >= 0 && LLine < FLines->Count())
      DoTrimTrailingSpaces(LLine);
}

void TCustomVelloc::MoveCaretHorizontally(int32_t ADirection, bool ASelectionCommand)
{
  const TVellocTextPosition LCaret = TextPosition();
  // Without a selection, both ends collapse onto the caret, so the anchor passed at the end is the
  // caret itself.
  if (!SelectionAvailable())
  {
    FPosition.SelectionStart = LCaret;
    FPosition.SelectionEnd = LCaret;
  }
  // Bounded means the caret cannot pass the line end: either scrolling past the end of a line is
  // off, or word wrap is on.
  const bool LBounded = !FScroll->Options().Contains(TVellocScrollOption::soPastEndOfLine) || FWordWrap->Active();
  const bool LOnLine = LCaret.Line >= 0 && LCaret.Line < FLines->Count();
  const QString LText = LOnLine ? FLines->GetTextLines(LCaret.Line) : QString();
  const int32_t LLength = int32_t(LText.size());
  TVellocTextPosition LTarget = LCaret;
  if (LBounded && ADirection == -1 && LCaret.Char <= 1 && LCaret.Line > 0)
    LTarget = GetPosition(FLines->StringLength(LCaret.Line - 1) + 1, LCaret.Line - 1);
  else if (LBounded && ADirection == 1 && LCaret.Char > LLength)
  {
    // At the end of the last line, a rightward move does nothing.
    if (LCaret.Line >= FLines->Count() - 1)
      return;
    LTarget = GetPosition(1, LCaret.Line + 1);
  }
  else
  {
    // Example: Char 3 moved by −5 stops at 1. When bounded, a rightward move never passes LLength
    // + 1.
    LTarget.Char = std::max(LCaret.Char + ADirection, 1);
    if (LBounded && ADirection > 0)
      LTarget.Char = std::min(LTarget.Char, LLength + 1);
    const int32_t LStep = ADirection < 0 ? -1 : 1;
    // Skips over positions that cannot hold the caret, such as the second half of a surrogate
    // pair. A leftward skip stops at Char 1, and neither direction goes beyond LLength + 1.
    while (LTarget.Char <= LLength && (LTarget.Char > 1 || LStep > 0) &&
           CannotHoldCaret(LText, LTarget.Char - 1, FOptions))
      LTarget.Char += LStep;
  }
  // Only a plain move to another line trims. The char is clamped again afterwards because trimming
  // can shorten the target line.
  if (!ASelectionCommand && LTarget.Line != LCaret.Line)
  {
    TrimLinesOfMove(LCaret.Line, LTarget.Line);
    if (LBounded)
      LTarget.Char = std::min(LTarget.Char, FLines->StringLength(LTarget.Line) + 1);
  }
  MoveCaretAndSelection(FPosition.SelectionStart, LTarget, ASelectionCommand);
}

void TCustomVelloc::MoveCaretVertically(int32_t ADirection, bool ASelectionCommand)
{
  // The row cache must be current before rows are mapped to text positions.
  CreateLineNumbersCache(false);
  TVellocViewPosition LView = FViewPosition;
  LView.Row += ADirection;
  TVellocTextPosition LTarget;
  if (LView.Row > FLineNumbers.Count)
  {
    // The end of the line the last row shows, also below folds and wraps.
    const int32_t LLine = GetViewTextLineNumber(std::max(FLineNumbers.Count, 1)) - 1;
    LTarget = GetPosition(LLine >= 0 && LLine < FLines->Count() ? FLines->StringLength(LLine) + 1 : 1,
                          std::clamp(LLine, 0, std::max(FLines->Count() - 1, 0)));
  }
  else
  {
    // A move above the first row stops at row 1.
    LView.Row = std::max(LView.Row, 1);
    LTarget = ViewToTextPosition(LView);
  }
  const TVellocTextPosition LAnchor = SelectionAnchor();
  // The line that was left is taken from SelectionStart.
  if (!ASelectionCommand && LTarget.Line != FPosition.SelectionStart.Line)
    TrimLinesOfMove(FPosition.SelectionStart.Line, LTarget.Line);
  MoveCaretAndSelection(LAnchor, LTarget, ASelectionCommand);
}

void TCustomVelloc::DoPageUpOrDown(TVellocCommand ACommand)
{
  // Scrolls a page, or half a page with soHalfPage, and moves the caret the same number of rows,
  // so it keeps its place on screen. With 30 visible rows and soHalfPage, Page Up scrolls and
  // moves 15 rows up.
  int32_t LRows = FLineNumbers.VisibleCount;
  if (FScroll->Options().Contains(TVellocScrollOption::soHalfPage))
    LRows /= 2;
  if (IsPageUp(ACommand))
    LRows = -LRows;
  IncPaintLock();
  // The guard releases the paint lock on every exit from this method.
  const auto LUnlock = qScopeGuard([this] { DecPaintLock(); });
  SetTopLine(TopLine() + LRows);
  MoveCaretVertically(LRows, ACommand == TKeyCommands::SelectionPageUp || ACommand == TKeyCommands::SelectionPageDown);
}

void TCustomVelloc::DoPageLeftOrRight(TVellocCommand ACommand)
{
  // Only the left page: the right one has no effect.
  if (ACommand != TKeyCommands::PageLeft && ACommand != TKeyCommands::SelectionPageLeft)
    return;
  // Moves left by the number of characters visible on the caret's row.
  MoveCaretHorizontally(-GetVisibleChars(FViewPosition.Row), ACommand == TKeyCommands::SelectionPageLeft);
}

void TCustomVelloc::DoPageTopOrBottom(TVellocCommand ACommand)
{
  // Puts the caret on the top visible row, or on the last one for a bottom command, keeping its
  // column. TopLine 40 with 25 visible rows gives row 64, clamped to the rows that exist.
  CreateLineNumbersCache(false);
  TVellocViewPosition LView = FViewPosition;
  LView.Row = TopLine();
  if (ACommand == TKeyCommands::PageBottom || ACommand == TKeyCommands::SelectionPageBottom)
    LView.Row += FLineNumbers.VisibleCount - 1;
  LView.Row = std::clamp(LView.Row, 1, std::max(FLineNumbers.Count, 1));
  MoveCaretAndSelection(SelectionAnchor(), ViewToTextPosition(LView),
                        ACommand == TKeyCommands::SelectionPageTop || ACommand == TKeyCommands::SelectionPageBottom);
}

void TCustomVelloc::DoHomeKey(bool ASelectionCommand)
{
  // Without word wrap, the key first goes to the first non-blank character, then to column 1. With
  // "    x" and the caret at 9 it goes to 5; from 5 or less it goes to 1. With word wrap it goes
  // to the start of the current row.
  const TVellocTextPosition LCaret = TextPosition();
  TVellocTextPosition LTarget = GetPosition(1, LCaret.Line);
  if (FWordWrap->Active())
    LTarget = ViewToTextPosition(TVellocViewPosition{1, FViewPosition.Row});
  else if (LCaret.Line >= 0 && LCaret.Line < FLines->Count())
  {
    const QString LText = FLines->GetTextLines(LCaret.Line);
    int32_t LFirst = 0;
    while (LFirst < LText.size() && LText.at(LFirst).isSpace())
      ++LFirst;
    if (LCaret.Char > LFirst + 1)
      LTarget.Char = LFirst + 1;
  }
  MoveCaretAndSelection(SelectionAnchor(), LTarget, ASelectionCommand);
}

void TCustomVelloc::DoEndKey(bool ASelectionCommand)
{
  // Goes first to the end of the text without its trailing blanks, then to the true end. With "ab
  // " and the caret at 1 it goes to 3; from 3 on it goes to 5. Every code up to 32, control codes
  // included, counts as a blank.
  const TVellocTextPosition LCaret = TextPosition();
  TVellocTextPosition LTarget = GetPosition(1, LCaret.Line);
  if (LCaret.Line >= 0 && LCaret.Line < FLines->Count())
  {
    const QString LText = FLines->GetTextLines(LCaret.Line);
    int32_t LEnd = int32_t(LText.size());
    while (LEnd > 0 && LText.at(LEnd - 1).unicode() <= 32)
      --LEnd;
    LTarget.Char = LCaret.Char < LEnd + 1 ? LEnd + 1 : int32_t(LText.size()) + 1;
  }
  MoveCaretAndSelection(SelectionAnchor(), LTarget, ASelectionCommand);
}

void TCustomVelloc::DoScroll(TVellocCommand ACommand)
{
  const int32_t LRow = FViewPosition.Row;
  const int32_t LVisible = std::max(FLineNumbers.VisibleCount, 1);
  // A caret already outside the visible rows makes the command do nothing.
  if (LRow < TopLine() || LRow > TopLine() + LVisible - 1)
    return;
  if (ACommand == TKeyCommands::ScrollUp)
  {
    SetTopLine(TopLine() - 1);
    // Example: TopLine 10, 20 visible rows and the caret on row 29. After scrolling up, the last
    // visible row is 28, so the caret moves up one row.
    const int32_t LLastVisible = TopLine() + LVisible - 1;
    if (LRow > LLastVisible)
      MoveCaretVertically(LLastVisible - LRow, false);
  }
  else
  {
    // The caret moves down only if it fell above the new top row.
    SetTopLine(TopLine() + 1);
    if (LRow < TopLine())
      MoveCaretVertically(TopLine() - LRow, false);
  }
  EnsureCursorPositionVisible(false, false);
}
