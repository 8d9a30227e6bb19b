// The search result list and the walk over it: building the hits, keeping
// them in step with edits, and the find commands.
#include "Velloc.h"
#include "Velloc.Beep.h"
#include "Velloc.Caret.MultiEdit.h"
#include "Velloc.Caret.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.Replace.h"
#include "Velloc.Search.Normal.h"
#include "Velloc.Search.RegularExpressions.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.SpellCheck.h"
#include "Velloc.Texts.h"
#include "Velloc.Utils.h"

#include <QRegularExpression>
#include <algorithm>

namespace
{

// Strict order: equal positions are not before each other. The filters below rely on this for ends
// that are inclusive or exclusive.
bool PositionBefore(const TVellocTextPosition& A, const TVellocTextPosition& B)
{
  return A.Line < B.Line || (A.Line == B.Line && A.Char < B.Char);
}

// The NEAR query "A NEAR[:n] B" as a regular expression, the terms escaped and
// the maximum distance never below the minimum; empty when the text is no
// such query.
QString NearOperatorPattern(const QString& AText, const TVellocSearchNearOperator& ANear)
{
  // The upper-cased copy only detects the operator in any letter case; the terms are taken from
  // the text as typed.
  const QString LUpper = AText.toUpper();
  if (!LUpper.contains(QStringLiteral(" NEAR ")) && !LUpper.contains(QStringLiteral(" NEAR:")))
    return QString();
  // Exactly three space-separated words are needed, for example "foo NEAR:3 bar" gives ["foo",
  // "NEAR:3", "bar"]. A term holding a space makes this no query.
  const QStringList LPieces = AText.split(u' ', Qt::SkipEmptyParts);
  if (LPieces.size() != 3 || !LPieces.at(1).toUpper().startsWith(QStringLiteral("NEAR")))
    return QString();
  // A number after the colon replaces MaxDistance only when it parses, so "NEAR:x" keeps the
  // configured maximum.
  int32_t LMax = ANear.MaxDistance;
  const QString& LOperator = LPieces.at(1);
  const qsizetype LColon = LOperator.indexOf(u':');
  if (LColon >= 0)
  {
    bool LOk = false;
    const int LValue = LOperator.mid(LColon + 1).toInt(&LOk);
    if (LOk)
      LMax = LValue;
  }
  // For example, MinDistance 2 with "NEAR:1" gives the range {2,2}, and a negative minimum becomes
  // 0.
  const int32_t LMin = std::max(ANear.MinDistance, 0);
  LMax = std::max(LMax, LMin);
  const QString A = QRegularExpression::escape(LPieces.at(0));
  const QString B = QRegularExpression::escape(LPieces.at(2));
  // Either term may come first, with min to max words between them, matched lazily and bounded by
  // \b. For example, "foo NEAR:3 bar" with minimum 0 gives
  // \b(?:foo(?:\W+\w+){0,3}?\W+bar|bar(?:\W+\w+){0,3}?\W+foo)\b.
  return QStringLiteral("\\b(?:%1(?:\\W+\\w+){%2,%3}?\\W+%4|%4(?:\\W+\\w+){%2,%3}?\\W+%1)\\b")
      .arg(A)
      .arg(LMin)
      .arg(LMax)
      .arg(B);
}

// Whether no match of the regular expression can hold or look across a line
// break; conservative: anything that might is refused.
bool RegexStaysOnLine(const QString& APattern)
{
  for (qsizetype i = 0; i < APattern.size(); ++i)
  {
    const QChar C = APattern.at(i);
    // A literal line break in the pattern can only match across lines.
    if (C == u'\n' || C == u'\r')
      return false;
    if (C == u'\\' && i + 1 < APattern.size())
    {
      const QChar D = APattern.at(i + 1);
      // Escapes with one of these letters are refused whatever they mean, among them \n, \r, \s,
      // \W, \D and \R, which can match a line break. Digit back-references and \Q quoting are
      // refused too, since their contents are not examined.
      if (QStringLiteral("nrsWDRXvAzZGCpPxoc0123456789QEK").contains(D))
        return false;
      // The escaped character is consumed, so "\[" or "\(" is not read below as a class or a group
      // opener.
      ++i;
    }
    else if (C == u'[' && i + 1 < APattern.size() && (APattern.at(i + 1) == u'^' || APattern.at(i + 1) == u':'))
      return false;
    else if (C == u'(' && i + 1 < APattern.size() && (APattern.at(i + 1) == u'*' || APattern.at(i + 1) == u'?'))
    {
      // Groups and look-arounds are fine; option settings and verbs may change
      // what "." and the line ends mean.
      const QChar E = i + 2 < APattern.size() ? APattern.at(i + 2) : QChar();
      // "(*" verbs are always refused, and so is "(?" followed by anything other than : = ! < > |.
      // For example, "(?i)abc" has E == 'i' and is refused, while "(?:ab)" passes.
      if (APattern.at(i + 1) == u'*' || (E != u':' && E != u'=' && E != u'!' && E != u'<' && E != u'>' && E != u'|'))
        return false;
    }
  }
  // Nothing suspicious was found, so edits may re-search only the changed lines for this pattern.
  return true;
}

} // namespace

// --- Building the list ----------------------------------------------------------------

bool TCustomVelloc::SearchAll(const QString& AText)
{
  // The hits of the whole text may move anywhere.
  Invalidate();
  // The list is emptied before any early return, so a disabled or empty search leaves no old hits
  // behind.
  FSearch->ClearItems();
  FSearchItemsStale = false;
  FSearchLineLocal = false;
  // An empty AText means the search's own text, and the search options apply. Any other text comes
  // from the replace side and uses the replace options.
  QString LText = AText.isEmpty() ? FSearch->SearchText() : AText;
  // This is the only false return; from here on the result is true even when nothing is found.
  if (!FSearch->Enabled() || LText.isEmpty() || !FSearchEngine)
    return false;
  bool LNear = false;
  if (FSearch->NearOperator().Enabled)
  {
    const QString LNearPattern = NearOperatorPattern(LText, FSearch->NearOperator());
    if (!LNearPattern.isEmpty())
    {
      LText = LNearPattern;
      LNear = true;
      // A NEAR query always runs on the regular-expression engine. Any other text restores the
      // engine of whichever side asked.
      SetSearchEngine(TVellocSearchEngine::seRegularExpression);
    }
    else
      SetSearchEngine(AText.isEmpty() ? FSearch->Engine() : FReplace->Engine());
  }
  FSearchEngine->SetPattern(LText);
  if (AText.isEmpty())
  {
    FSearchEngine->SetCaseSensitive(FSearch->Options().Contains(TVellocSearchOption::soCaseSensitive));
    FSearchEngine->SetWholeWordsOnly(FSearch->Options().Contains(TVellocSearchOption::soWholeWordsOnly));
  }
  else
  {
    FSearchEngine->SetCaseSensitive(FReplace->Options().Contains(TVellocReplaceOption::roCaseSensitive));
    FSearchEngine->SetWholeWordsOnly(FReplace->Options().Contains(TVellocReplaceOption::roWholeWordsOnly));
  }
  const int32_t LCount = FSearchEngine->SearchAll(*FLines);
  // Only hits searched with the search's own text follow the edits.
  if (AText.isEmpty())
  {
    // Plain text is line-bound when its cased pattern holds no CR or LF. A NEAR pattern is never
    // line-bound; another regex is line-bound when RegexStaysOnLine accepts it.
    if (const auto* LNormal = dynamic_cast<const TVellocNormalSearch*>(FSearchEngine.get()))
      FSearchLineLocal = !LNormal->CasedPattern().contains(u'\n') && !LNormal->CasedPattern().contains(u'\r');
    else
      FSearchLineLocal = !LNear && RegexStaysOnLine(FSearchEngine->Pattern());
  }
  // A pattern that failed part way finds nothing: a half-done search must not
  // drive a replacement.
  if (LCount == 0 || !FSearchEngine->Status().isEmpty())
    return true;
  QList<TVellocSearchItem> LItems;
  LItems.reserve(LCount);
  const auto* LLineSearch = dynamic_cast<const TVellocNormalSearch*>(FSearchEngine.get());
  // When the line-by-line engine reported one position per hit, every hit has the single length
  // GetLength(0), so each ends on its own line.
  if (LLineSearch && LLineSearch->Positions().size() == LCount)
  {
    // Searched line by line: the hits come as positions on their lines.
    const int32_t LLength = LLineSearch->GetLength(0);
    for (const TVellocTextPosition& P : LLineSearch->Positions())
      LItems.append({GetPosition(P.Char, P.Line), GetPosition(P.Char + LLength, P.Line)});
  }
  else
  {
    // The offsets ascend: one walk over the lines turns them into positions.
    int32_t LLine = 0;
    int64_t LLineStart = 0;
    const int32_t LLineCount = FLines->Count();
    const auto LPositionOf = [&](int64_t AOffset, int32_t& ALine, int64_t& AStart)
    {
      while (ALine < LLineCount - 1 && AOffset >= AStart + FLines->StringLength(ALine) + FLines->LineBreakLength(ALine))
      {
        AStart += FLines->StringLength(ALine) + FLines->LineBreakLength(ALine);
        ++ALine;
      }
      return GetPosition(int32_t(AOffset - AStart) + 1, ALine);
    };
    for (int32_t i = 0; i < LCount; ++i)
    {
      const int32_t LLength = FSearchEngine->GetLength(i);
      if (LLength <= 0)
        continue;
      // Engine results are 1-based offsets, so 1 is subtracted to count from 0.
      const int64_t LBegin = int64_t(FSearchEngine->GetResult(i)) - 1;
      TVellocSearchItem LItem;
      // The begin walk advances the shared cursor, which is correct only because the offsets
      // ascend.
      LItem.BeginTextPosition = LPositionOf(LBegin, LLine, LLineStart);
      int32_t LEndLine = LLine;
      int64_t LEndStart = LLineStart;
      LItem.EndTextPosition = LPositionOf(LBegin + LLength, LEndLine, LEndStart);
      LItems.append(LItem);
    }
  }
  // Replacing in the selection itself keeps to it.
  if (!AText.isEmpty() && FReplace->Options().Contains(TVellocReplaceOption::roSelectedOnly) && SelectionAvailable())
  {
    // Only hits lying wholly in the selection survive. A hit starting before its start or ending
    // after its end is dropped; a hit ending exactly at its end stays.
    const TVellocTextPosition LStart = SelectionStartPosition();
    const TVellocTextPosition LEnd = SelectionEndPosition();
    LItems.removeIf(
        [&](const TVellocSearchItem& AItem)
        { return PositionBefore(AItem.BeginTextPosition, LStart) || PositionBefore(LEnd, AItem.EndTextPosition); });
  }
  else
    FilterSearchMatches(0, LItems);
  // The list is replaced only once it is complete and filtered.
  FSearch->Items() = std::move(LItems);
  return true;
}

void TCustomVelloc::FilterSearchMatches(int32_t, QList<TVellocSearchItem>& AItems)
{
  if (FSearch->InSelection()->Active())
  {
    // B and E are the stored area, not the current selection.
    const TVellocTextPosition& B = FSearch->InSelection()->SelectionStartPosition;
    const TVellocTextPosition& E = FSearch->InSelection()->SelectionEndPosition;
    const bool LColumns = FSelection->ActiveMode() == TVellocSelectionMode::smColumn;
    AItems.removeIf(
        [&](const TVellocSearchItem& AItem)
        {
          const TVellocTextPosition& P = AItem.BeginTextPosition;
          const TVellocTextPosition& Q = AItem.EndTextPosition;
          // A hit beginning outside the area's lines is dropped. A hit beginning on a line
          // strictly between the first and last lines is kept without any character check.
          if (P.Line < B.Line || P.Line > E.Line)
            return true;
          if (P.Line > B.Line && P.Line < E.Line)
            return false;
          // A hit that ends just where the area ends lies in it.
          if (LColumns)
            return !IsInSearchInSelection(P) || Q.Char > E.Char;
          return !IsInSearchInSelection(P) || PositionBefore(E, Q);
        });
  }
  // The comment filter needs a loaded highlighter and is skipped in simple mode.
  if (FSearch->Options().Contains(TVellocSearchOption::soIgnoreComments) && FHighlighter && FHighlighter->Loaded() &&
      !FSimpleMode)
    AItems.removeIf([&](const TVellocSearchItem& AItem) { return SearchMatchInComment(AItem.BeginTextPosition); });
}

// Whether a hit begins inside a comment: on a line comment's characters, its
// last one included, or inside a block comment.
bool TCustomVelloc::SearchMatchInComment(const TVellocTextPosition& APosition)
{
  // A position outside the text is never in a comment.
  if (APosition.Line < 0 || APosition.Line >= FLines->Count())
    return false;
  SetHighlighterLine(APosition.Line);
  // Char is 1-based and is compared with token positions as 0-based offsets.
  const int32_t LChar = APosition.Char - 1;
  while (!FHighlighter->EndOfLine())
  {
    const TVellocRangeType LType = FHighlighter->TokenType();
    const int32_t LStart = FHighlighter->TokenPosition();
    // A line-comment token that starts at or before the character counts, even when the character
    // lies past that token.
    if (LType == TVellocRangeType::ttLineComment && LStart <= LChar)
      return true;
    // Tokens come in ascending positions, so once one starts past the character, the character
    // lies in no token.
    if (LStart > LChar)
      return false;
    // The character lies in this token, so the answer is whether the token is a block comment.
    if (LChar < LStart + int32_t(FHighlighter->GetToken().size()))
      return LType == TVellocRangeType::ttBlockComment;
    FHighlighter->Next();
  }
  return false;
}

bool TCustomVelloc::IsInSearchInSelection(const TVellocTextPosition& ATextPosition) const
{
  const TVellocTextPosition& B = FSearch->InSelection()->SelectionStartPosition;
  const TVellocTextPosition& E = FSearch->InSelection()->SelectionEndPosition;
  // In normal mode the area is the half-open range [B, E). In column mode both the line range and
  // the half-open column range must hold. For example, with B (2, 3) and E (6, 8), position (4, 7)
  // is inside and (4, 8) is not.
  if (FSelection->ActiveMode() == TVellocSelectionMode::smNormal)
    return !PositionBefore(ATextPosition, B) && PositionBefore(ATextPosition, E);
  return ATextPosition.Line >= B.Line && ATextPosition.Line <= E.Line && ATextPosition.Char >= B.Char &&
         ATextPosition.Char < E.Char;
}

// --- Following edits --------------------------------------------------------------------

void TCustomVelloc::SearchItemsLinesChanged(int32_t AIndex, int32_t ACount, int32_t ALastChanged)
{
  if (FDestroying)
    return;
  // While following is locked, or there is nothing to search, the list is emptied instead of being
  // updated.
  if (FSearchFollowLock > 0 || FSearch->SearchText().isEmpty() || !FSearch->Enabled())
  {
    FSearch->ClearItems();
    return;
  }
  if (!FSearchLineLocal)
  {
    // A hit may span the changed lines: searched again at once, or once at
    // the end of the update.
    FSearchItemsStale = true;
    // With no update pending, the whole text is searched at once; otherwise the stale flag stays
    // set.
    if (FLines->UpdateCount() == 0 && FSearchFollowLock == 0)
      SearchAll();
    return;
  }
  QList<TVellocSearchItem>& LItems = FSearch->Items();
  // Hits are sorted by begin line, so this binary search returns the index of the first hit on or
  // after ALine.
  const auto LFirstOnOrAfter = [&](int32_t ALine)
  {
    return std::lower_bound(LItems.begin(), LItems.end(), ALine,
                            [](const TVellocSearchItem& AItem, int32_t L)
                            { return AItem.BeginTextPosition.Line < L; }) -
           LItems.begin();
  };
  if (ACount < 0)
  {
    const qsizetype LFrom = LFirstOnOrAfter(AIndex);
    LItems.remove(LFrom, LFirstOnOrAfter(AIndex - ACount) - LFrom);
  }
  if (ACount != 0)
    for (qsizetype i = LFirstOnOrAfter(ACount < 0 ? AIndex - ACount : AIndex); i < LItems.size(); ++i)
    {
      LItems[i].BeginTextPosition.Line += ACount;
      LItems[i].EndTextPosition.Line += ACount;
    }
  // The changed lines are searched again; the comment filter also needs the
  // lines whose highlighter state changed.
  const int32_t LFirst = AIndex;
  // Inserted lines are re-searched in full; otherwise only line AIndex is.
  int32_t LLast = ACount > 0 ? AIndex + ACount - 1 : AIndex;
  if (FSearch->Options().Contains(TVellocSearchOption::soIgnoreComments))
    LLast = std::max(LLast, ALastChanged);
  // The range is clamped to the text; a range that ends up empty needs no search.
  LLast = std::min(LLast, FLines->Count() - 1);
  if (LLast < LFirst)
    return;
  const qsizetype LFrom = LFirstOnOrAfter(LFirst);
  // The old hits in the re-searched range are removed before the new ones are built.
  LItems.remove(LFrom, LFirstOnOrAfter(LLast + 1) - LFrom);
  // The lines joined by LF: no hit of a line-bound pattern reaches across one.
  QString LBlock;
  for (int32_t L = LFirst; L <= LLast; ++L)
  {
    if (L > LFirst)
      LBlock += u'\n';
    LBlock += FLines->GetTextLines(L);
  }
  QList<int32_t> LOffsets;
  QList<int32_t> LLengths;
  if (auto* LNormal = dynamic_cast<TVellocNormalSearch*>(FSearchEngine.get()))
  {
    // FindFirst and Next return 1-based offsets and stop at 0 or below; every hit has length
    // GetLength(0).
    for (int32_t LAt = LNormal->FindFirst(LBlock); LAt > 0; LAt = LNormal->Next())
    {
      LOffsets.append(LAt);
      LLengths.append(LNormal->GetLength(0));
    }
  }
  else if (auto* LRegex = dynamic_cast<TVellocRegexSearch*>(FSearchEngine.get()))
  {
    // A failed regex search adds no hits for these lines.
    LRegex->SearchText(LBlock);
    if (LRegex->Status().isEmpty())
    {
      LOffsets = LRegex->Results();
      LLengths = LRegex->Lengths();
    }
  }
  QList<TVellocSearchItem> LNew;
  int32_t LLine = LFirst;
  int32_t LLineStart = 0;
  for (qsizetype i = 0; i < LOffsets.size(); ++i)
  {
    if (LLengths[i] <= 0)
      continue;
    const int32_t LOffset = LOffsets[i] - 1;
    // Each LF counts as one character. An offset equal to the line's length stays on that line.
    // For example, in "ab\ncd" offset 3 is 'c' and maps to the next line, char 1.
    while (LLine < LLast && LOffset > LLineStart + FLines->StringLength(LLine))
    {
      LLineStart += FLines->StringLength(LLine) + 1;
      ++LLine;
    }
    TVellocSearchItem LItem;
    LItem.BeginTextPosition = GetPosition(LOffset - LLineStart + 1, LLine);
    // The end stays on the begin's line, which holds for a line-bound pattern.
    LItem.EndTextPosition = GetPosition(LOffset - LLineStart + LLengths[i] + 1, LLine);
    LNew.append(LItem);
  }
  // The new hits get the same area and comment filters as a full search.
  FilterSearchMatches(LFirst, LNew);
  const qsizetype LAt = LFirstOnOrAfter(LFirst);
  LItems.insert(LAt, LNew.size(), TVellocSearchItem());
  // The new hits go where the first re-searched line's hits belong, which keeps the list in
  // ascending order.
  std::copy(LNew.cbegin(), LNew.cend(), LItems.begin() + LAt);
}

// --- Option changes --------------------------------------------------------------------

void TCustomVelloc::SearchChanged(TVellocSearchChanges AEvent)
{
  if (FDestroying)
    return;
  switch (AEvent)
  {
  case TVellocSearchChanges::scSearch:
    if (FSearch->Enabled() && SearchAll())
    {
      // With no parent widget, the hits are built but the caret stays, and this return also skips
      // the margin, minimap and repaint steps at the end.
      if (!parentWidget())
        return;
      // A new search goes to its first hit from the start of the area, or of
      // the selection.
      TVellocTextPosition LStart = GetBOFPosition();
      const TVellocSearchInSelection* LArea = FSearch->InSelection();
      if (LArea->Active() && LArea->SelectionStartPosition != LArea->SelectionEndPosition)
        LStart = LArea->SelectionStartPosition;
      // The start of the file is replaced by the area's start when the area is not empty, and a
      // selection's start overrides both.
      if (SelectionAvailable())
        LStart = SelectionStartPosition();
      SetTextPosition(LStart);
      FPosition.SelectionStart = LStart;
      // The old selection is collapsed onto the start, so the found hit replaces it.
      FPosition.SelectionEnd = LStart;
      // Setting a search asks nothing: a miss shows no message here.
      FindNext(false);
    }
    break;
  case TVellocSearchChanges::scEngineUpdate:
    SetSearchEngine(FSearch->Engine());
    SearchAll();
    if (FEvents.OnSearchEngineChanged)
      FEvents.OnSearchEngineChanged(this);
    break;
  // Turning the area on widens it to whole words at both ends and collapses the selection onto the
  // caret. Turning it on or off searches again.
  case TVellocSearchChanges::scInSelectionActive:
  {
    TVellocSearchInSelection* LArea = FSearch->InSelection();
    if (LArea->Active())
    {
      LArea->SelectionStartPosition = GetPreviousBreakPosition(SelectionStartPosition());
      LArea->SelectionEndPosition = GetNextBreakPosition(SelectionEndPosition());
      FPosition.SelectionStart = FPosition.Text;
      FPosition.SelectionEnd = FPosition.Text;
    }
    SearchAll();
    break;
  }
  case TVellocSearchChanges::scVisible:
    // The search map's width changes the text area.
    SizeOrFontChanged(false);
    break;
  case TVellocSearchChanges::scRefresh: break;
  }
  // Every event, except a scSearch with no parent widget, ends with the margin width, a cleared
  // minimap buffer and a repaint.
  GetLeftMarginWidth();
  ClearMinimapBuffer();
  Invalidate();
}

void TCustomVelloc::ReplaceChanged(TVellocReplaceChanges AEvent)
{
  if (FDestroying)
    return;
  // Only an engine change matters here, and it switches the engine without searching again.
  if (AEvent == TVellocReplaceChanges::rcEngineUpdate)
    SetSearchEngine(FReplace->Engine());
}

// --- Word ends of the search area ----------------------------------------------------------

TVellocTextPosition TCustomVelloc::GetPreviousBreakPosition(const TVellocTextPosition& ATextPosition) const
{
  TVellocTextPosition P = ATextPosition;
  if (P.Line < 0 || P.Line >= FLines->Count())
    return P;
  const QString LText = FLines->GetTextLines(P.Line);
  const auto LWordAt = [&](int32_t AChar)
  { return AChar >= 1 && AChar <= LText.size() && !IsWordBreakChar(LText[AChar - 1]); };
  // A position not on a word character is returned unchanged.
  if (!LWordAt(P.Char))
    return P;
  // For example, if characters 5 to 7 are word characters and 4 is not, char 6 moves back to 5.
  while (P.Char > 1 && LWordAt(P.Char - 1))
    --P.Char;
  return P;
}

TVellocTextPosition TCustomVelloc::GetNextBreakPosition(const TVellocTextPosition& ATextPosition) const
{
  TVellocTextPosition P = ATextPosition;
  if (P.Line < 0 || P.Line >= FLines->Count())
    return P;
  const QString LText = FLines->GetTextLines(P.Line);
  const auto LWordAt = [&](int32_t AChar)
  { return AChar >= 1 && AChar <= LText.size() && !IsWordBreakChar(LText[AChar - 1]); };
  // This looks at the character just before the position. If that is a word character, the
  // position moves forward past the word; in the example above, char 6 goes to 8.
  if (P.Char <= 1 || !LWordAt(P.Char - 1))
    return P;
  while (LWordAt(P.Char))
    ++P.Char;
  return P;
}

// --- The find commands ------------------------------------------------------------------

void TCustomVelloc::GoToSearchItem(const TVellocSearchItem& AItem, bool AToEnd)
{
  const TVellocTextPosition& P = AToEnd ? AItem.EndTextPosition : AItem.BeginTextPosition;
  // The caret goes to one end of the hit and is scrolled by ResultPosition, while the selection
  // covers the whole hit.
  GoToLineAndSetPosition(P.Line, P.Char, FSearch->ResultPosition());
  SetSelectionStartPosition(AItem.BeginTextPosition);
  SetSelectionEndPosition(AItem.EndTextPosition);
}

bool TCustomVelloc::FindFirst()
{
  if (FSearch->Items().isEmpty())
    return false;
  GoToSearchItem(FSearch->Items().first(), false);
  return true;
}

bool TCustomVelloc::FindLast()
{
  if (FSearch->Items().isEmpty())
    return false;
  GoToSearchItem(FSearch->Items().last(), false);
  return true;
}

bool TCustomVelloc::FindNext(bool AHandleNotFound)
{
  using enum TVellocSearchOption;
  FSearch->ItemIndex = FSearch->GetNextSearchItemIndex(TextPosition());
  if (FSearch->ItemIndex >= 0)
  {
    // The caret lands at the hit's end, so the next call finds the first hit beginning at or after
    // it, which is the following hit.
    GoToSearchItem(FSearch->Items().at(FSearch->ItemIndex), true);
    return true;
  }
  // Without handling, or with no search text, a miss is silent.
  if (!AHandleNotFound || FSearch->SearchText().isEmpty())
    return false;
  const TVellocSearchOptions LOptions = FSearch->Options();
  // With wrap-around the lookup already returns 0 whenever hits exist, so this beep is only for
  // searches that do not wrap.
  if (LOptions.Contains(soBeepIfStringNotFound) && !LOptions.Contains(soWrapAround))
    VellocBeep();
  const qsizetype LCount = FSearch->Items().size();
  // A single hit that the caret is already past counts as found, and the caret does not move.
  if (LCount == 1)
    return true;
  if (LCount > 1)
  {
    // The restart moves the caret to the beginning and runs once more with handling on.
    if (LOptions.Contains(soWrapAround) || (LOptions.Contains(soShowSearchMatchNotFound) && AskSearchRestart()))
    {
      MoveCaretToBeginning();
      return FindNext(true);
    }
  }
  else if (LOptions.Contains(soShowSearchStringNotFound))
    ShowSearchStringNotFound();
  return false;
}

bool TCustomVelloc::FindPrevious(bool AHandleNotFound)
{
  using enum TVellocSearchOption;
  const TVellocTextPosition LCaret = TextPosition();
  FSearch->ItemIndex = FSearch->GetPreviousSearchItemIndex(LCaret);
  if (FSearch->ItemIndex >= 0)
  {
    // The lookup wrapped to the last hit: backwards that still beeps.
    if (FSearch->Options().Contains(soBeepIfStringNotFound) &&
        PositionBefore(LCaret, FSearch->Items().at(FSearch->ItemIndex).EndTextPosition))
      VellocBeep();
    // The caret lands at the hit's begin, so the next call looks for hits ending at or before it.
    GoToSearchItem(FSearch->Items().at(FSearch->ItemIndex), false);
    return true;
  }
  if (!AHandleNotFound || FSearch->SearchText().isEmpty())
    return false;
  const TVellocSearchOptions LOptions = FSearch->Options();
  // Going backwards beeps on a miss even with wrap-around, and no restart is offered.
  if (LOptions.Contains(soBeepIfStringNotFound))
    VellocBeep();
  const qsizetype LCount = FSearch->Items().size();
  if (LCount == 1)
    return true;
  if (LCount > 1)
  {
    if (LOptions.Contains(soWrapAround))
    {
      MoveCaretToEnd();
      return FindPrevious(true);
    }
  }
  else if (LOptions.Contains(soShowSearchStringNotFound))
    ShowSearchStringNotFound();
  return false;
}

void TCustomVelloc::FindAll()
{
  // This works only in multi-edit mode, adding a caret at each hit's end.
  if (!FCaret->MultiEdit()->Active())
    return;
  for (const TVellocSearchItem& LItem : FSearch->Items())
    AddCaret(TextToViewPosition(LItem.EndTextPosition));
  FPosition.SelectionEnd = FPosition.SelectionStart;
  Invalidate();
  SetFocus();
}

QString TCustomVelloc::SearchStatus() const
{
  // With no engine the status is empty.
  return FSearchEngine ? FSearchEngine->Status() : QString();
}

bool TCustomVelloc::AskSearchRestart()
{
  QString LText = VellocText(QStringLiteral("SearchMatchNotFound"));
  // "%s" in the message is replaced by a blank line; the dialog returns true only for Yes.
  LText.replace(QStringLiteral("%s"), QStringLiteral("\n\n"));
  return ShowMessageDialog(LText, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                           TMsgDlgBtn::mbYes) == mrYes;
}

void TCustomVelloc::ShowSearchStringNotFound()
{
  QString LText = VellocText(QStringLiteral("SearchStringNotFound"));
  LText.replace(QStringLiteral("%s"), FSearch->SearchText());
  ShowMessageDialog(LText, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
}

// --- Spell-check navigation ------------------------------------------------------------------

void TCustomVelloc::SpellCheckFindNextError()
{
  if (!FSpellCheck)
    return;
  const TVellocTextPosition LCaret = TextPosition();
  const int32_t LIndex = FSpellCheck->GetNextErrorItemIndex(LCaret);
  // The lookup wraps to the first error; the command does not.
  if (LIndex < 0 || !PositionBefore(LCaret, FSpellCheck->Items().at(LIndex)))
    return;
  const TVellocTextPosition LError = FSpellCheck->Items().at(LIndex);
  const QString LText = FLines->GetTextLines(LError.Line);
  int32_t LEnd = LError.Char - 1;
  // The caret goes past the letters of the faulty word. For example, an error at char 3 of "a bcd
  // e" leaves the caret at char 6.
  while (LEnd < LText.size() && LText[LEnd].isLetter())
    ++LEnd;
  SetTextPosition(GetPosition(LEnd + 1, LError.Line));
  Invalidate();
  SetFocus();
}

void TCustomVelloc::SpellCheckFindPreviousError()
{
  if (!FSpellCheck)
    return;
  // From one left of the caret back over the word there, so that the word
  // the caret ends is not found again.
  TVellocTextPosition P = TextPosition();
  // The position is never below char 1.
  P.Char = std::max(P.Char - 1, 1);
  if (P.Line >= 0 && P.Line < FLines->Count())
  {
    const QString LLine = FLines->GetTextLines(P.Line);
    // The position walks back while the character before it is a word character.
    while (P.Char > 1 && P.Char - 1 <= LLine.size() && !IsWordBreakChar(LLine[P.Char - 2]))
      --P.Char;
  }
  const int32_t LIndex = FSpellCheck->GetPreviousErrorItemIndex(P);
  // Only an error strictly before the starting point is taken; a wrapped lookup is ignored.
  if (LIndex < 0 || !PositionBefore(FSpellCheck->Items().at(LIndex), P))
    return;
  const TVellocTextPosition LError = FSpellCheck->Items().at(LIndex);
  const QString LText = FLines->GetTextLines(LError.Line);
  int32_t LEnd = LError.Char - 1;
  // As when going forward, the caret goes past the letters of the faulty word.
  while (LEnd < LText.size() && LText[LEnd].isLetter())
    ++LEnd;
  SetTextPosition(GetPosition(LEnd + 1, LError.Line));
  Invalidate();
  SetFocus();
}
