// Replacing hits: one, all, or each after a question.
#include "Velloc.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Lines.h"
#include "Velloc.MatchingPairs.h"
#include "Velloc.Replace.h"
#include "Velloc.Search.RegularExpressions.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"

#include <QScopeGuard>
#include <algorithm>
#include <optional>
#include <vector>

namespace
{

// Strict order by line, then by character; equal positions are not before each other.
bool PositionBefore(const TVellocTextPosition& A, const TVellocTextPosition& B)
{
  return A.Line < B.Line || (A.Line == B.Line && A.Char < B.Char);
}

// The selection path and the replace-all path both compile with these options, so they match
// alike; multi-line and not-empty are always set, and case is ignored unless roCaseSensitive is
// set.
TVellocRegexOptions ReplaceRegexOptions(const TVellocReplace& AReplace)
{
  TVellocRegexOptions LOptions{TVellocRegexOption::rxMultiLine, TVellocRegexOption::rxNotEmpty};
  LOptions.Set(TVellocRegexOption::rxIgnoreCase, !AReplace.Options().Contains(TVellocReplaceOption::roCaseSensitive));
  return LOptions;
}

} // namespace

// The replacement of the selected hit. A regular expression substitutes from
// the match found in its context, so that look-behind, \b and anchors give
// what the search found.
QString TCustomVelloc::ReplacementOfSelection(const QString& ASearchText, const QString& AReplaceText)
{
  // Only the regular-expression engine goes on below; extended expands its escapes with the
  // document's default line break.
  switch (FReplace->Engine())
  {
  case TVellocSearchEngine::seNormal:
  case TVellocSearchEngine::seWildcard: return AReplaceText;
  case TVellocSearchEngine::seExtended: return ExpandExtendedReplaceText(AReplaceText, FLines->DefaultLineBreak());
  case TVellocSearchEngine::seRegularExpression: break;
  }
  const QString LSelected = SelectedText();
  const QString LText = FLines->GetTextStr();
  // The selection start as a character index into the whole text, which is where the accepted
  // match has to begin.
  const qsizetype LOffset = TextPositionToCharIndex(SelectionStartPosition());
  TVellocRegex LRegex;
  QString LError;
  // A pattern that fails to compile raises EVellocBaseException with the engine's message.
  if (!LRegex.Compile(ASearchText, ReplaceRegexOptions(*FReplace), LError))
    throw EVellocBaseException(LError);
  QString LResult;
  bool LFound = false;
  if (!LRegex.MatchFrom(
          LText, LOffset, 1,
          [&](qsizetype AOffset, qsizetype ALength, const size_t* AVector, int ACount)
          {
            // Only a match with the selection's exact start and length counts: a selection at
            // index 40 of length 5 needs AOffset 40 and ALength 5.
            if (AOffset != LOffset || ALength != LSelected.size())
              return;
            LFound = true;
            AppendRegexReplacement(LResult, LText, AReplaceText, LRegex, AVector, ACount);
          },
          LError))
    throw EVellocBaseException(LError);
  if (LFound)
    return LResult;
  // A selection that is no hit in its context: its own matches are replaced.
  LResult = RegexReplace(LSelected, ASearchText, AReplaceText,
                         FReplace->Options().Contains(TVellocReplaceOption::roCaseSensitive), LError);
  if (!LError.isEmpty())
    throw EVellocBaseException(LError);
  return LResult;
}

bool TCustomVelloc::ReplaceSelectedText(const QString& AReplaceText, const QString& ASearchText,
                                        TVellocReplaceTextAction AAction)
{
  // Without a selection nothing is opened or changed, and the result is false.
  if (!SelectionAvailable())
    return false;
  BeginUndoBlock();
  {
    // The guard closes the undo block even if ReplacementOfSelection throws, so the removal and
    // the command that follows undo as one step.
    const auto LEnd = qScopeGuard([this] { EndUndoBlock(); });
    switch (AAction)
    {
    case TVellocReplaceTextAction::rtaAddLineBreak:
      SetSelectedText(QString());
      ExecuteCommand(TKeyCommands::LineBreak, QChar(), {});
      break;
    case TVellocReplaceTextAction::rtaDeleteLine:
      SetSelectedText(QString());
      ExecuteCommand(TKeyCommands::DeleteLine, QChar(), {});
      break;
    case TVellocReplaceTextAction::rtaReplace:
      SetSelectedText(ReplacementOfSelection(ASearchText, AReplaceText));
      break;
    }
  }
  // Runs after the undo block is closed, on the text as edited.
  ResetCharacterCount();
  return true;
}

// Replace-all over the hit list, from the last hit to the first so that no
// replacement moves a hit still to come. Hits on one line are rewritten in one
// edit of that line, so that the work stays linear in the text.
int32_t TCustomVelloc::ReplaceAllHits(const QString& ASearchText, const QString& AReplaceText,
                                      TVellocReplaceTextAction AAction, const TVellocTextPosition& AStart,
                                      bool ABackwards, bool AUseStart)
{
  std::vector<TVellocSearchItem> LHits;
  LHits.reserve(size_t(FSearch->Items().size()));
  // With AUseStart, going forward keeps hits that begin at or after AStart and going backwards
  // keeps those that begin at or before it; from (3,5) forward, (3,5) and (4,1) stay and (3,2)
  // goes.
  for (const TVellocSearchItem& LItem : FSearch->Items())
    if (!AUseStart || (ABackwards ? !PositionBefore(AStart, LItem.BeginTextPosition)
                                  : !PositionBefore(LItem.BeginTextPosition, AStart)))
      LHits.push_back(LItem);
  // The hits live on only as the copies in LHits, which the loop below works from.
  FSearch->ClearItems();
  if (LHits.empty())
    return 0;
  // The replacement of each hit, worked out before the text changes.
  std::vector<QString> LReplacements;
  // The delete-line and add-line-break actions use no replacement text, so they need no matching.
  const bool LRegex =
      AAction == TVellocReplaceTextAction::rtaReplace && FReplace->Engine() == TVellocSearchEngine::seRegularExpression;
  QString LFixed = AReplaceText;
  if (FReplace->Engine() == TVellocSearchEngine::seExtended)
    LFixed = ExpandExtendedReplaceText(AReplaceText, FLines->DefaultLineBreak());
  if (LRegex)
  {
    std::vector<int64_t> LLineStarts(size_t(FLines->Count()) + 1, 0);
    for (int32_t i = 0; i < FLines->Count(); ++i)
      LLineStarts[size_t(i) + 1] = LLineStarts[size_t(i)] + FLines->StringLength(i) + FLines->LineBreakLength(i);
    const auto LOffsetOf = [&](const TVellocTextPosition& P) { return LLineStarts[size_t(P.Line)] + P.Char - 1; };
    LReplacements.resize(LHits.size());
    const QString LText = FLines->GetTextStr();
    TVellocRegex LPattern;
    QString LError;
    if (!LPattern.Compile(ASearchText, ReplaceRegexOptions(*FReplace), LError))
      throw EVellocBaseException(LError);
    size_t LNext = 0;
    if (!LPattern.MatchAll(
            LText,
            [&](qsizetype AOffset, qsizetype, const size_t* AVector, int ACount)
            {
              // Matches come in text order while LNext walks the hits alongside them: hits that
              // begin before the match are passed over, and the hit that begins exactly at it
              // takes its replacement. A hit that no match begins at keeps an empty string.
              while (LNext < LHits.size() && LOffsetOf(LHits[LNext].BeginTextPosition) < AOffset)
                ++LNext;
              if (LNext < LHits.size() && LOffsetOf(LHits[LNext].BeginTextPosition) == AOffset)
                AppendRegexReplacement(LReplacements[LNext++], LText, AReplaceText, LPattern, AVector, ACount);
            },
            LError))
      throw EVellocBaseException(LError);
  }
  // Set to -1 so the first hit's line never counts as already deleted.
  FLast.DeletedLine = -1;
  // Selects a hit as a user would: the caret at its end and the selection over it.
  const auto LSelect = [this](const TVellocSearchItem& AItem)
  {
    SetTextPosition(AItem.EndTextPosition);
    FPosition.SelectionStart = AItem.BeginTextPosition;
    FPosition.SelectionEnd = AItem.EndTextPosition;
  };
  // One update over all the edits, also when asked at each hit first.
  const TVellocDocument::TEditScope LEditing(*FDocument, this);
  BeginUpdate();
  bool LCaretRecorded = false;
  bool LDeleted = false;
  std::optional<TVellocSearchItem> LLastRewrite;
  // Runs on every exit, exceptions included: the caret goes to the last fast rewrite if that was
  // the final edit, the update ends, and OnAfterDeleteSelection fires once if any fast rewrite
  // removed text.
  const auto LEndUpdate = qScopeGuard(
      [&]
      {
        // The caret and selection as the general path leaves them.
        if (LLastRewrite)
        {
          SetTextPosition(LLastRewrite->EndTextPosition);
          FPosition.SelectionStart = LLastRewrite->BeginTextPosition;
          FPosition.SelectionEnd = LLastRewrite->EndTextPosition;
        }
        EndUpdate();
        if (LDeleted && FEvents.OnAfterDeleteSelection)
          FEvents.OnAfterDeleteSelection(this);
      });
  // Replacement texts with breaks or NUL go through the general path, which
  // splits them into lines and keeps NUL as the line store does.
  const auto LPlain = [](const QString& AText) {
    // Plain means no CR, no LF and no null character.
    return std::none_of(AText.cbegin(), AText.cend(), [](QChar C) { return C == u'\r' || C == u'\n' || C.isNull(); });
  };
  const bool LFixedPlain = LPlain(LFixed);
  // Here i moves by hand, by one hit or by a whole run of one line.
  for (qsizetype i = qsizetype(LHits.size()) - 1; i >= 0;)
  {
    const TVellocSearchItem& LHit = LHits[size_t(i)];
    const int32_t LLine = LHit.BeginTextPosition.Line;
    if (AAction == TVellocReplaceTextAction::rtaDeleteLine)
    {
      // One line is deleted once, however many hits it holds.
      if (LLine != FLast.DeletedLine || LHit.EndTextPosition.Line != LLine)
      {
        LLastRewrite.reset();
        LSelect(LHit);
        ReplaceSelectedText(AReplaceText, ASearchText, AAction);
      }
      FLast.DeletedLine = LLine;
      --i;
      continue;
    }
    // Hits that span lines, and every hit of add-line-break, go one at a time through the
    // selection; LLastRewrite is cleared so the guard does not move the caret back to an earlier
    // fast rewrite.
    if (AAction == TVellocReplaceTextAction::rtaAddLineBreak || LHit.EndTextPosition.Line != LLine)
    {
      LLastRewrite.reset();
      LSelect(LHit);
      if (AAction == TVellocReplaceTextAction::rtaReplace)
      {
        BeginUndoBlock();
        const auto LEnd = qScopeGuard([this] { EndUndoBlock(); });
        // Index i lines up with LReplacements, which was filled in hit order.
        SetSelectedText(LRegex ? LReplacements[size_t(i)] : LFixed);
      }
      else
        ReplaceSelectedText(AReplaceText, ASearchText, AAction);
      FLast.DeletedLine = LLine;
      --i;
      continue;
    }
    // The run of hits on this line, rewritten at once.
    qsizetype LFirst = i;
    while (LFirst > 0 && LHits[size_t(LFirst - 1)].BeginTextPosition.Line == LLine &&
           LHits[size_t(LFirst - 1)].EndTextPosition.Line == LLine)
      --LFirst;
    const QString LLineText = FLines->GetTextLines(LLine);
    const TVellocTextPosition LBegin = LHits[size_t(LFirst)].BeginTextPosition;
    // Zero-based bounds of the run: LFrom is where its first hit begins and LTo is where its last
    // hit ends, end exclusive.
    const int32_t LFrom = LBegin.Char - 1;
    const int32_t LTo = LHit.EndTextPosition.Char - 1;
    // The line as it becomes; the new text of the run ends at LMiddleEnd.
    QString LNew;
    LNew.reserve(LLineText.size() + 16);
    LNew += QStringView(LLineText).first(LFrom);
    bool LLinePlain = LFixedPlain;
    int32_t LCopied = LFrom;
    // In "a foo b foo" with hits at 3–6 and 9–12 and the replacement "x", LNew becomes "a x b x":
    // each hit adds the gap before it and then its replacement, and LCopied moves to the hit's end
    // (5, then 11).
    for (qsizetype k = LFirst; k <= i; ++k)
    {
      const TVellocSearchItem& LItem = LHits[size_t(k)];
      LNew += QStringView(LLineText).sliced(LCopied, LItem.BeginTextPosition.Char - 1 - LCopied);
      if (LRegex)
      {
        LLinePlain = LLinePlain && LPlain(LReplacements[size_t(k)]);
        LNew += LReplacements[size_t(k)];
      }
      else
        LNew += LFixed;
      LCopied = LItem.EndTextPosition.Char - 1;
    }
    const qsizetype LMiddleEnd = LNew.size();
    // True when the index falls between the high and the low half of a surrogate pair.
    const auto LSplitsPair = [&](qsizetype AIndex)
    {
      return AIndex > 0 && AIndex < LLineText.size() && LLineText.at(AIndex).isLowSurrogate() &&
             LLineText.at(AIndex - 1).isHighSurrogate();
    };
    // Breaks, NUL characters or an edge inside a surrogate pair send the run through
    // SetTextBetween, which gets only its new middle part.
    if (!LLinePlain || LSplitsPair(LFrom) || LSplitsPair(LTo))
    {
      SetTextBetween(LBegin, LHit.EndTextPosition, LNew.mid(LFrom, LMiddleEnd - LFrom));
      LLastRewrite.reset();
    }
    else
    {
      // The line is written once, with one undo item: an insertion over the
      // old text, as typing over records it, so undo puts that text back.
      // The character count is worked out anew after the replacement.
      if (!LCaretRecorded)
      {
        // A single caret item is recorded before the first fast rewrite, holding the caret and the
        // selection start from before any of them.
        FUndoList->AddChange(TVellocChangeReason::crCaret, TextPosition(), FPosition.SelectionStart,
                             FPosition.SelectionStart, QString(), FSelection->ActiveMode());
        LCaretRecorded = true;
      }
      LNew += QStringView(LLineText).sliced(LTo);
      FLines->Put(LLine, LNew);
      // The character just after the new text; in the example above LMiddleEnd is 7, so the new
      // end is character 8.
      const TVellocTextPosition LNewEnd = GetPosition(int32_t(LMiddleEnd) + 1, LLine);
      // The old text of the run, "foo b foo" in the example, is kept in the item for undo to
      // restore.
      FUndoList->AddChange(TVellocChangeReason::crInsert, LNewEnd, LBegin, LNewEnd, LLineText.mid(LFrom, LTo - LFrom),
                           TVellocSelectionMode::smNormal);
      // A fast rewrite counts as a deletion only when the old run held any characters.
      LDeleted = LDeleted || LTo > LFrom;
      LLastRewrite = TVellocSearchItem{LBegin, LNewEnd};
    }
    FLast.DeletedLine = LLine;
    // The next step starts at the hit just before the run.
    i = LFirst - 1;
  }
  // Counts every hit the start filter kept, including hits skipped on a line that was already
  // deleted.
  return int32_t(LHits.size());
}

int32_t TCustomVelloc::ReplaceText(const QString& ASearchText, const QString& AReplaceText, bool AReplaceAll,
                                   int32_t APageIndex)
{
  using enum TVellocReplaceOption;
  // Raises even for an empty search text, since the check comes first.
  if (!FSearchEngine)
    throw EVellocBaseException(QStringLiteral("Search engine has not been assigned"));
  int32_t LResult = 0;
  FState.ReplaceCanceled = false;
  // ReplaceCanceled is already reset here, before the guard exists, so an empty search touches
  // nothing else.
  if (ASearchText.isEmpty())
    return 0;
  TVellocTextPosition LStart = TextPosition();
  const TVellocReplaceOptions LOptions = FReplace->Options();
  TVellocReplaceTextParams LParams;
  LParams.AddLineBreak = FReplace->Action() == TVellocReplaceTextAction::rtaAddLineBreak;
  LParams.Backwards = LOptions.Contains(roBackwards);
  LParams.DeleteLine = FReplace->Action() == TVellocReplaceTextAction::rtaDeleteLine;
  LParams.Prompt = LOptions.Contains(roPrompt);
  LParams.ReplaceAll = LOptions.Contains(roReplaceAll);
  LParams.ReplaceText = AReplaceText;
  LParams.SearchText = ASearchText;
  LParams.ReplaceTextAction = FReplace->Action();
  const bool LPrompt = LParams.Prompt;
  const bool LWrapAround = FSearch->Options().Contains(TVellocSearchOption::soWrapAround);
  // Wrap-around is off while replacing; the guard turns it back on only if it was on before.
  FSearch->SetOption(TVellocSearchOption::soWrapAround, false);
  ++FSearchFollowLock;
  // Tell the guard which of the undo block and the update it has to close.
  bool LUndoBlock = false;
  bool LUpdate = false;
  // Whatever happens below, the control ends up whole again.
  const auto LFinish = qScopeGuard(
      [&]
      {
        FSearch->ClearItems();
        if (LWrapAround)
          FSearch->SetOption(TVellocSearchOption::soWrapAround, true);
        if (LUndoBlock)
          EndUndoBlock();
        ResetCharacterCount();
        const TVellocTextPosition LSelectionStart = SelectionStartPosition();
        FPosition.SelectionStart = LSelectionStart;
        FPosition.SelectionEnd = LSelectionStart;
        --FSearchFollowLock;
        FSearchItemsStale = false;
        if (LUpdate)
          EndUpdate();
        if (FCodeFolding->Visible())
          InitCodeFolding();
        if (LPrompt)
        {
          FLineNumbers.ResetCache = true;
          CreateLineNumbersCache(true);
          EnsureCursorPositionVisible(false, false);
          if (FMatchingPairs->Active())
            ScanMatchingPair();
        }
        // The search's own hits come back on the changed text.
        SearchAll();
        if (LPrompt)
          DoChange();
        Invalidate();
      });
  // Folding is cleared before any edit; the guard builds it again if it is visible.
  ClearCodeFolding();
  SearchAll(ASearchText);
  // The hit count before any replacement is what OnReplaceSearchCount is told, with APageIndex.
  LResult = int32_t(FSearch->Items().size());
  if (FEvents.OnReplaceSearchCount)
    FEvents.OnReplaceSearchCount(this, LResult, APageIndex);
  BeginUndoBlock();
  LUndoBlock = true;
  // Entire scope starts at the far end that the direction runs from.
  if (LOptions.Contains(roEntireScope))
  {
    if (LParams.Backwards)
      MoveCaretToEnd();
    else
      MoveCaretToBeginning();
  }
  // The caret goes to the selection's start, so a hit that is already selected is found again.
  if (SelectionAvailable())
    SetTextPosition(SelectionStartPosition());
  // Without a prompt all edits share one update; with a prompt, each one shows as it is made.
  if (!LPrompt)
  {
    BeginUpdate();
    LUpdate = true;
  }
  TVellocReplaceAction LAction = AReplaceAll ? TVellocReplaceAction::raReplaceAll : TVellocReplaceAction::raReplace;
  // With a prompt, the result counts what is really replaced and starts from zero; without one, it
  // stays the hit count.
  if (LPrompt)
    LResult = 0;
  // Entire scope without a prompt replaces every hit, so ReplaceAllHits then ignores the start.
  const bool LEntireScopeAll = LOptions.Contains(roEntireScope) && !LPrompt;
  while (LParams.Backwards ? FindPrevious(false) : FindNext(false))
  {
    if (LPrompt && FEvents.OnReplaceText)
    {
      const TVellocTextPosition LCaret = TextPosition();
      LParams.Char = LCaret.Char;
      LParams.Line = LCaret.Line;
      // A handler that leaves the action as it is cancels the replace.
      LAction = TVellocReplaceAction::raCancel;
      FEvents.OnReplaceText(this, LParams, LAction);
      if (LAction == TVellocReplaceAction::raCancel)
      {
        FState.ReplaceCanceled = true;
        break;
      }
      if (LAction == TVellocReplaceAction::raReplaceAll)
      {
        // From the hit at hand on, this one included, whatever its length.
        LStart = SelectionStartPosition();
        SearchAll(ASearchText);
      }
    }
    if (LAction == TVellocReplaceAction::raSkip)
    {
      --LResult;
      continue;
    }
    // Without a prompt, LResult already holds the count, so only prompted runs add to it.
    if (LAction == TVellocReplaceAction::raReplaceAll)
    {
      const int32_t LDone = ReplaceAllHits(ASearchText, AReplaceText, LParams.ReplaceTextAction, LStart,
                                           LParams.Backwards, !LEntireScopeAll);
      if (LPrompt)
        LResult += LDone;
      break;
    }
    // Without a prompt, one replacement ends the loop.
    ReplaceSelectedText(AReplaceText, ASearchText, LParams.ReplaceTextAction);
    if (!LPrompt)
      break;
    // Going backwards, the replacement itself is not met again.
    if (LParams.Backwards)
      SetTextPosition(SelectionStartPosition());
    ++LResult;
    // The hits are searched again on the changed text, for the next find.
    SearchAll(ASearchText);
  }
  return LResult;
}
