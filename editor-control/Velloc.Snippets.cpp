/*
 * Inserts completion snippets into the text and expands a keyword before a position into its
 * snippet. InsertSnippet fills the placeholders and indents each later line to the start column.
 * It then replaces the selection and places the caret and selection from the snippet's row and
 * column targets, all within one update and one undo block. ExecuteSnippet matches the word or
 * character before a position against each snippet's keyword, selects it and passes it to
 * InsertSnippet.
 */
#include "Velloc.h"
#include "Velloc.CompletionProposal.Snippets.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.Scroll.h"
#include "Velloc.Selection.h"
#include "Velloc.Tabs.h"
#include "Velloc.Utils.h"

#include <QScopeGuard>
#include <algorithm>
#include <array>

namespace
{

// Fills the placeholders of one snippet line in one pass, so that a filled
// in text is never read for placeholders again. Anything else, a lone "{"
// or a name in another case among it, stays as it is.
QString FillPlaceholders(const QString& ALine,
                         const std::array<std::pair<QString, std::function<QString()>>, 3>& AValues)
{
  QString LResult;
  qsizetype LFrom = 0;
  // A match moves i past the placeholder, and a '{' that starts no name moves i by one, so the
  // search always advances. Example: "a{Text}b{x" with {Text} giving "T" yields "aTb{x".
  for (qsizetype i = ALine.indexOf(u'{'); i >= 0; i = ALine.indexOf(u'{', i))
  {
    bool LFound = false;
    for (const auto& [LName, LValue] : AValues)
      if (QStringView(ALine).mid(i).startsWith(LName))
      {
        LResult += QStringView(ALine).mid(LFrom, i - LFrom);
        LResult += LValue();
        i += LName.size();
        LFrom = i;
        LFound = true;
        break;
      }
    if (!LFound)
      ++i;
  }
  LResult += QStringView(ALine).mid(LFrom);
  return LResult;
}

} // namespace

void TCustomVelloc::InsertSnippet(TVellocCompletionProposalSnippetItem* AItem, const TVellocTextPosition& ATextPosition)
{
  if (!AItem || ReadOnly())
    return;
  BeginUpdate();
  // The guards run on every return path and are destroyed in reverse order, so the undo block ends
  // before the update does.
  const auto LUpdate = qScopeGuard([this] { EndUpdate(); });
  BeginUndoBlock();
  const auto LBlock = qScopeGuard([this] { EndUndoBlock(); });
  // Records the caret and selection before any change, so undo restores them.
  FUndoList->AddChange(TVellocChangeReason::crCaret, TextPosition(), SelectionStartPosition(), SelectionEndPosition(),
                       QString(), FSelection->ActiveMode());
  const TVellocTextPosition LPosition =
      GetPosition(std::max(ATextPosition.Char, 1), std::clamp(ATextPosition.Line, 0, std::max(FLines->Count() - 1, 0)));
  WordAtTextPosition(LPosition, true);
  // When the word lookup left nothing selected, the snippet goes in at the position itself.
  if (!SelectionAvailable())
  {
    SetTextPosition(LPosition);
    FPosition.SelectionStart = LPosition;
    FPosition.SelectionEnd = LPosition;
  }

  // The values are read only where a snippet asks for them: the whole text
  // may be large.
  QString LText;
  bool LTextRead = false;
  const std::array<std::pair<QString, std::function<QString()>>, 3> LValues{{
      {QStringLiteral("{CurrentWord}"), [this, LPosition] { return WordAtTextPosition(LPosition); }},
      {QStringLiteral("{SelectedText}"), [this] { return SelectedText(); }},
      {QStringLiteral("{Text}"),
       [&]
       {
         if (!LTextRead)
           LText = Text();
         LTextRead = true;
         return LText;
       }},
  }};

  // Later lines start under the column the snippet starts at.
  const TVellocTextPosition LStart = SelectionAvailable() ? SelectionStartPosition() : TextPosition();
  const QString LLineText = LStart.Line < FLines->Count() ? FLines->GetTextLines(LStart.Line) : QString();
  // A tab counts as the tab width, at least 1, and every other character as one column; each
  // column past the line end also counts as one. Example: line "\tab" with Char 4 and tab width 4
  // gives 4+1+1 = 6.
  const int32_t LTabWidth = std::max(FTabs->Width(), 1);
  int32_t LWidth = 0;
  for (qsizetype i = 0; i < std::min<qsizetype>(LStart.Char - 1, LLineText.size()); ++i)
    LWidth += LLineText.at(i) == u'\t' ? LTabWidth : 1;
  LWidth += std::max<int32_t>(LStart.Char - 1 - int32_t(LLineText.size()), 0);
  const QString LIndent = IndentText(LWidth);
  QStringList LLines;
  const QStringList& LSnippet = AItem->Snippet();
  for (qsizetype i = 0; i < LSnippet.size(); ++i)
    LLines.append((i > 0 ? LIndent : QString()) + FillPlaceholders(LSnippet.at(i), LValues));

  // A row and column of the snippet, from 1, as a text position.
  const auto LTarget = [&](int32_t ARow, int32_t AColumn)
  {
    // Row 1 is offset from the start column, and later rows from just after the indent. Example:
    // start Char 5, an indent of 4 characters and column 3 give 7 on row 1 and 4+1+3-1 = 7 on row
    // 2.
    const int32_t LChar = (ARow <= 1 ? LStart.Char : int32_t(LIndent.size()) + 1) + AColumn - 1;
    return GetPosition(std::max(LChar, 1), LStart.Line + std::max(ARow, 1) - 1);
  };
  const TVellocCompletionProposalSnippetItemPosition* LPositionTarget = AItem->Position();
  const TVellocCompletionProposalSnippetItemSelection* LSelectionTarget = AItem->Selection();
  // The targets are worked out before the text changes, because LStart describes the position
  // before insertion.
  const TVellocTextPosition LCaretTarget = LTarget(LPositionTarget->Row(), LPositionTarget->Column());
  const TVellocTextPosition LFrom = LTarget(LSelectionTarget->FromRow(), LSelectionTarget->FromColumn());
  const TVellocTextPosition LTo = LTarget(LSelectionTarget->ToRow(), LSelectionTarget->ToColumn());

  SetSelectedText(LLines.join(FLines->DefaultLineBreak()));
  SetFocus();
  const bool LPastEndOfLine = FScroll->Options().Contains(TVellocScrollOption::soPastEndOfLine);
  // Past-end-of-line is switched on so that targets beyond a line's end can be reached; the guard
  // restores the earlier setting.
  FScroll->SetOption(TVellocScrollOption::soPastEndOfLine, true);
  const auto LRestore =
      qScopeGuard([this, LPastEndOfLine] { FScroll->SetOption(TVellocScrollOption::soPastEndOfLine, LPastEndOfLine); });
  // Targets past the last line stay on it.
  const auto LInText = [this](TVellocTextPosition APosition)
  {
    APosition.Line = std::clamp(APosition.Line, 0, std::max(FLines->Count() - 1, 0));
    return APosition;
  };
  TVellocTextPosition LCaret = TextPosition();
  // The position target wins over the selection end. With neither target active, the caret stays
  // where the insertion left it.
  if (LPositionTarget->Active())
    LCaret = LInText(LCaretTarget);
  else if (LSelectionTarget->Active())
    LCaret = LInText(LTo);
  SetTextPosition(LCaret);
  if (LSelectionTarget->Active())
  {
    FPosition.SelectionStart = LInText(LFrom);
    FPosition.SelectionEnd = LInText(LTo);
  }
  else
  {
    FPosition.SelectionStart = LCaret;
    FPosition.SelectionEnd = LCaret;
  }
  EnsureCursorPositionVisible();
}

bool TCustomVelloc::ExecuteSnippet(int8_t AExecuteWith, const TVellocTextPosition& ATextPosition)
{
  const TVellocCompletionProposalSnippetItems& LItems = FCompletionProposal->Snippets()->Items();
  // A position at Char 1 has no character before it to match.
  if (LItems.Count() == 0 || ReadOnly() || ATextPosition.Char < 2)
    return false;
  const TVellocTextPosition LBefore = GetPosition(ATextPosition.Char - 1, ATextPosition.Line);
  QString LWord = TextTrim(WordAtTextPosition(LBefore));
  // Without a word, the single character before the position is used, so a keyword made of one
  // symbol can still match.
  if (LWord.isEmpty())
  {
    const QChar LChar = GetCharAtTextPosition(LBefore);
    if (!LChar.isNull())
      LWord = LChar;
  }
  if (LWord.isEmpty())
    return false;
  for (int32_t i = 0; i < LItems.Count(); ++i)
  {
    TVellocCompletionProposalSnippetItem* LItem = LItems.Items(i);
    // Only the first snippet whose trimmed keyword and execute-with value both match is run.
    if (LItem->ExecuteWith() != AExecuteWith || TextTrim(LItem->Keyword()) != LWord)
      continue;
    // The keyword is what the snippet replaces, as when it is chosen from
    // the completion list; left in place it would stand twice. Undo gives
    // back the caret and selection of before.
    BeginUndoBlock();
    const auto LBlock = qScopeGuard([this] { EndUndoBlock(); });
    FUndoList->AddChange(TVellocChangeReason::crCaret, TextPosition(), SelectionStartPosition(), SelectionEndPosition(),
                         QString(), FSelection->ActiveMode());
    SetTextPosition(ATextPosition);
    // The true argument selects the word before the position, or the single character when there
    // is no word, so InsertSnippet replaces it.
    if (WordAtTextPosition(LBefore, true).isEmpty())
      GetCharAtTextPosition(LBefore, true);
    InsertSnippet(LItem, LBefore);
    return true;
  }
  return false;
}
