/*
 * Carries out the editing commands of a control: typing, line breaks, deletions, tab and
 * shift-tab, cut, copy and paste, case changes, comment toggles, moving lines and synchronized
 * edit. Each command reads lines from the store, writes them back with Put, Insert or Delete, and
 * records what it did on the undo list. The records sit between BeginBlock and an EndBlock held by
 * a scope guard, so an early return still closes the block. Caret and selection are set last. Line
 * break flags are moved by hand wherever lines are split, joined or moved, so each break stays
 * behind the text it ended. The running character count is kept by difference through
 * FollowCharacterCount.
 */
#include "Velloc.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.CompletionProposal.Snippets.h"
#include "Velloc.LeftMargin.LineNumbers.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.MatchingPairs.h"
#include "Velloc.RightMargin.h"
#include "Velloc.ScanPoint.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Tabs.h"

#include "Velloc.Clipboard.h"
#include "Velloc.Search.Normal.h"
#include "Velloc.Utils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScopeGuard>
#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace
{

using enum TVellocChangeReason;
using K = TKeyCommands;

// A long line typed into is built in one of a few kept buffers whose pages
// are in use already: on a megabyte's line, taking fresh memory at every key
// costs far more than copying the text. A buffer is used again once nothing
// else holds the text it has (the store, the parts that follow the line and
// the changes they compare keep the last few).
constexpr qsizetype CLongLineBuffers = 4 * 1024 * 1024;

// Returns ALine with AText inserted at unit AAt, built in one of the kept buffers. The result
// shares the buffer's data, so that buffer counts as in use until every copy of the result is
// gone.
QString InsertedInLongLine(const QString& ALine, qsizetype AAt, const QString& AText)
{
  // Each thread has its own set of eight buffers.
  static thread_local std::array<QString, 8> LBuffers;
  const qsizetype LSize = ALine.size() + AText.size();
  QString* LBuffer = nullptr;
  // A buffer is free when it was never filled or when no other string shares its data.
  for (QString& B : LBuffers)
    if (B.isNull() || B.isDetached())
    {
      // One too small or far too large for this line goes.
      if (!B.isNull() && (B.capacity() < LSize || B.capacity() > 2 * LSize))
        B = QString();
      // A free buffer that still holds pages is chosen over an empty one, so memory already in use
      // is filled again. Example: for a 1000-unit result, a free buffer with a capacity of 1000 to
      // 2000 is kept and any other is emptied.
      if (!LBuffer || (LBuffer->isNull() && !B.isNull()))
        LBuffer = &B;
    }
  // When no buffer is free, the rotation sends the oldest to the back, where a fresh string
  // replaces it; its holders keep their copy.
  if (!LBuffer)
  {
    // All in use: the oldest is left to its holders.
    std::rotate(LBuffers.begin(), LBuffers.begin() + 1, LBuffers.end());
    LBuffer = &LBuffers.back();
    *LBuffer = QString();
  }
  // A buffer that has to grow gets a sixteenth more than it needs, so the next few keys typed on
  // the same line still fit.
  if (LBuffer->capacity() < LSize)
    LBuffer->reserve(LSize + LSize / 16);
  LBuffer->resize(0);
  LBuffer->append(QStringView(ALine).first(AAt));
  LBuffer->append(AText);
  LBuffer->append(QStringView(ALine).sliced(AAt));
  return *LBuffer;
}

// The leading blanks of a line: characters up to the blank, but U+001A, which
// stands for a NUL of the text.
int32_t LeadingBlankCount(const QString& AText)
{
  int32_t i = 0;
  // Example: a space, a tab, U+001A and then x give 2, because U+001A ends the run like any
  // visible character.
  while (i < AText.size() && AText.at(i).unicode() < 33 && AText.at(i).unicode() != 0x1A)
    ++i;
  return i;
}

bool IsBlankOrTab(QChar AChar)
{
  return AChar == u' ' || AChar == u'\t';
}

// Case mapping per code unit, so that the text keeps its length.
QString MapUnits(const QString& AText, QChar (*AMap)(QChar))
{
  QString LResult = AText;
  for (QChar& C : LResult)
    C = AMap(C);
  return LResult;
}
QChar UnitUpper(QChar AChar)
{
  return AChar.toUpper();
}
QChar UnitLower(QChar AChar)
{
  return AChar.toLower();
}

QString SentenceCase(const QString& AText)
{
  // Example: "hELLO World" becomes "Hello world". Only unit 0 is raised, so a text that begins
  // with a blank ends up all lower case.
  QString LResult = MapUnits(AText, UnitLower);
  if (!LResult.isEmpty())
    LResult[0] = LResult.at(0).toUpper();
  return LResult;
}

// The width (1 or 2 units) of the character at AIndex and whether it breaks a
// word by the search engines' rule.
bool BreaksWordAt(const QString& AText, qsizetype AIndex, qsizetype& AWidth)
{
  const char16_t C = AText.at(AIndex).unicode();
  AWidth = 1;
  // A high surrogate with no low one after it is taken as a single unit and judged on its own.
  if (QChar::isHighSurrogate(C) && AIndex + 1 < AText.size() && AText.at(AIndex + 1).isLowSurrogate())
  {
    AWidth = 2;
    return IsSearchWordBreakChar(QChar::surrogateToUcs4(C, AText.at(AIndex + 1).unicode()));
  }
  return IsSearchWordBreakChar(C);
}

// Finds every whole-word occurrence of a list of keywords, ignoring case, as
// the normal search engine finds each of them. Keywords that are one word are
// looked up word by word in one walk over the text; the few others (with
// blanks or punctuation in them) are searched for by the engine itself.
class TKeywordMatcher
{
public:
  // The lowered copies of all keywords, empty ones included, go in first, so their indexes match
  // AKeywords. The map's keys are views into these copies, and they are taken only once the vector
  // is reserved and filled.
  explicit TKeywordMatcher(const QStringList& AKeywords)
  {
    FLowered.reserve(size_t(AKeywords.size()));
    for (qsizetype i = 0; i < AKeywords.size(); ++i)
    {
      QString LLower = AKeywords.at(i);
      SearchLowerCase(LLower);
      FLowered.push_back(LLower);
    }
    for (qsizetype i = 0; i < AKeywords.size(); ++i)
    {
      const QString& LKeyword = FLowered[size_t(i)];
      // An empty keyword can match nothing and is left out of both lookups.
      if (LKeyword.isEmpty())
        continue;
      bool LOneWord = true;
      qsizetype LWidth = 1;
      // A keyword counts as one word when none of its characters breaks a word; it is scanned by
      // character width, so a surrogate pair is judged as one.
      for (qsizetype j = 0; j < LKeyword.size() && LOneWord; j += LWidth)
        LOneWord = !BreaksWordAt(LKeyword, j, LWidth);
      if (LOneWord)
      {
        const std::u16string_view LKey(reinterpret_cast<const char16_t*>(LKeyword.utf16()), size_t(LKeyword.size()));
        const auto [LIt, LNew] = FWords.emplace(LKey, int32_t(i));
        // For keywords that are the same once lowered, the lowest index wins. That is the one a
        // replace from the last keyword to the first would leave in place.
        if (!LNew)
          LIt->second = std::min(LIt->second, int32_t(i));
      }
      else
        FOthers.push_back(int32_t(i));
    }
  }

  bool IsEmpty() const { return FWords.empty() && FOthers.empty(); }

  // Calls AReplace (start, keyword index) for each occurrence. Where two
  // overlap, the one of the earlier keyword comes later, as replacing the
  // keywords from the last to the first leaves it.
  template <typename F> void Apply(const QString& AText, F AReplace) const
  {
    std::vector<std::pair<int32_t, qsizetype>> LMatches; // keyword, start
    // Words are looked up in a lowered copy of the text, so the map needs only the lowered keys.
    QString LLower = AText;
    SearchLowerCase(LLower);
    const std::u16string_view LView(reinterpret_cast<const char16_t*>(LLower.utf16()), size_t(LLower.size()));
    qsizetype i = 0;
    qsizetype LWidth = 1;
    while (i < LLower.size())
    {
      // Break characters between words are skipped; each run of characters that break nothing is
      // one word, looked up whole, so parts of longer words never match.
      if (BreaksWordAt(LLower, i, LWidth))
      {
        i += LWidth;
        continue;
      }
      const qsizetype LStart = i;
      while (i < LLower.size() && !BreaksWordAt(LLower, i, LWidth))
        i += LWidth;
      const auto LIt = FWords.find(LView.substr(size_t(LStart), size_t(i - LStart)));
      if (LIt != FWords.end())
        LMatches.emplace_back(LIt->second, LStart);
    }
    if (!FOthers.empty())
    {
      TVellocNormalSearch LEngine(false, QString());
      LEngine.SetWholeWordsOnly(true);
      for (const int32_t LIndex : FOthers)
      {
        LEngine.SetPattern(FLowered[size_t(LIndex)]);
        // The engine's positions count from 1 and 0 means no further hit, hence the loop test and
        // the LAt - 1.
        for (int32_t LAt = LEngine.FindFirst(AText); LAt > 0; LAt = LEngine.Next())
          LMatches.emplace_back(LIndex, qsizetype(LAt - 1));
      }
    }
    // Stable sort by keyword index, high to low. Matches of one keyword keep their order, and
    // where spans overlap the earlier keyword's replacement comes last and wins.
    std::stable_sort(LMatches.begin(), LMatches.end(), [](const auto& A, const auto& B) { return A.first > B.first; });
    for (const auto& [LIndex, LStart] : LMatches)
      AReplace(LStart, LIndex);
  }

private:
  // Lowered keywords, one for each index of the list given.
  std::vector<QString> FLowered;
  // One-word keywords mapped to their lowest index; the keys view the strings in FLowered.
  std::unordered_map<std::u16string_view, int32_t> FWords;
  // Indexes of keywords that contain break characters; the normal search engine looks for these.
  std::vector<int32_t> FOthers;
};

} // namespace

// --- Counting and search refresh ----------------------------------------------------

void TCustomVelloc::FollowCharacterCount(QStringView AAdded, QStringView ARemoved)
{
  // The count is followed by difference only while Calculate is off; otherwise nothing is adjusted
  // here.
  if (!FCharacterCount.Calculate)
    FCharacterCount.Value += CountVisibleCharacters(AAdded) - CountVisibleCharacters(ARemoved);
}

void TCustomVelloc::SearchAllAfterLineEdit(const QString& ABefore, const QString& AAfter)
{
  // The line-store handlers follow the hits line by line; only hits that may
  // span lines are searched again.
  const QString& LText = FSearch->SearchText();
  // The full search runs only when the hits are already stale, searching is on, and the search
  // text appears in the line before or after the edit.
  if (FSearchItemsStale && FSearch->Enabled() && !LText.isEmpty() &&
      (ABefore.contains(LText) || AAfter.contains(LText)))
    SearchAll();
}

// --- Typed characters and line breaks --------------------------------------------------

void TCustomVelloc::DoChar(QChar AChar)
{
  // A blank typed after a keyword may expand its snippet instead.
  if (AChar == u' ' && !SelectionAvailable() && !FMultiEdit.Carets &&
      ExecuteSnippet(TVellocCompletionProposalSnippetItem::ExecuteWithBlank, TextPosition()))
    return;
  // Visible characters, those above U+0020, are counted. The selection branch takes this back,
  // because SetSelectedTextEmpty does the counting there.
  if (AChar.unicode() > 32)
    ++FCharacterCount.Value;
  FUndoList->BeginBlock(3);
  const auto LBlock = qScopeGuard([this] { FUndoList->EndBlock(); });
  if (SelectionAvailable() || FMultiEdit.SelectionAvailable)
  {
    if (FSyncEdit->Visible())
      FSyncEdit->MoveEndPositionChar(SelectionStartPosition().Char - SelectionEndPosition().Char + 1);
    // The typed character replaces the selection; its count is the engine's.
    if (AChar.unicode() > 32)
      --FCharacterCount.Value;
    SetSelectedTextEmpty(QString(AChar));
  }
  else
  {
    TVellocTextPosition P = TextPosition();
    // Past the right margin the line is broken first, and the character goes on the new line at
    // the caret the break left.
    if (FRightMargin->Options().Contains(TVellocRightMarginOption::rmoAutoLineBreak) &&
        FViewPosition.Column > FRightMargin->Position())
    {
      DoLineBreak(true);
      P = TextPosition();
    }
    if (FSyncEdit->Visible())
      FSyncEdit->MoveEndPositionChar(1);
    // An empty store gets one line, so the character has a line to go on; the caret line is then
    // clamped into the store.
    if (FLines->Count() == 0)
      FLines->Add(QString());
    P.Line = std::clamp(P.Line, 0, FLines->Count() - 1);
    const QString LLine = FLines->Get(P.Line);
    const int32_t n = int32_t(LLine.size());
    QString LFill;
    // The caret stands past the line's end, so the gap up to it is filled. Example: on "abc" with
    // the caret at char 7 the gap is 3, and typing x makes "abc   x". When tabs are kept and the
    // line is all blanks, the gap is filled with indent text instead.
    if (P.Char > n + 1)
    {
      const int32_t LGap = P.Char - n - 1;
      if (!FTabs->Options().Contains(TVellocTabOption::toTabsToSpaces) && AllWhiteSpaceBefore(LLine, n + 1))
        LFill = IndentText(LGap);
      else
        LFill = QString(LGap, QLatin1Char(' '));
    }
    const TVellocTextPosition LOld = P;
    QString LNew = LLine;
    TVellocTextPosition LCaret;
    if (FOvertypeMode == TVellocOvertypeMode::omOverwrite)
    {
      QString LReplaced;
      if (P.Char <= n)
      {
        // A surrogate pair is one character: both halves are typed over.
        const int32_t LWidth = LLine.at(P.Char - 1).isHighSurrogate() && P.Char < n ? 2 : 1;
        // The units typed over are kept in the undo item, so undo can put them back.
        LReplaced = LLine.mid(P.Char - 1, LWidth);
        LNew.replace(P.Char - 1, LWidth, AChar);
        FollowCharacterCount({}, LReplaced);
      }
      else
        LNew = LLine + LFill + AChar;
      FLines->Put(P.Line, LNew);
      FLines->ExcludeFlag(P.Line, TVellocStringFlag::sfEmptyLine);
      // Without fill, the item covers the one spot typed over. With fill, the item starts at the
      // old end of the line, so undo removes the padding too, and the caret goes after fill and
      // character (n + fill + 2).
      if (LFill.isEmpty())
      {
        LCaret = GetPosition(P.Char + 1, P.Line);
        FUndoList->AddChange(crInsert, LOld, LOld, LCaret, LReplaced, TVellocSelectionMode::smNormal);
      }
      else
      {
        LCaret = GetPosition(n + int32_t(LFill.size()) + 2, P.Line);
        FollowCharacterCount(LFill);
        FUndoList->AddChange(crInsert, LOld, GetPosition(n + 1, P.Line), LCaret, QString(),
                             TVellocSelectionMode::smNormal);
      }
    }
    else
    {
      QString LClose;
      // Auto-complete: the first pair whose opening token is the typed character, or ends with it
      // and completes the word before the caret, gives the closing text that is typed along with
      // it.
      if (FMatchingPairs->AutoComplete())
        for (const auto& LPair : FHighlighter->MatchingPairs())
        {
          if (LPair->OpenToken == QString(AChar))
          {
            if (LPair->CloseToken == QString(AChar))
            {
              // A quote closes an open one unless the quotes before the caret
              // are paired already.
              int32_t LQuotes = 0;
              // The highlighter walks the caret line, and only tokens that end before the caret
              // and equal this quote are counted. An odd count means a quote is open that this one
              // closes, so no closing quote is added and the next pair is tried.
              SetHighlighterLine(P.Line);
              while (!FHighlighter->EndOfLine())
              {
                if (FHighlighter->TokenPosition() + FHighlighter->TokenLength() <= P.Char - 1 &&
                    FHighlighter->GetToken() == QString(AChar))
                  ++LQuotes;
                FHighlighter->Next();
              }
              if (LQuotes % 2 == 1)
                continue;
            }
            LClose = LPair->CloseToken;
            break;
          }
          // A longer opening token matches when the word before the caret, followed by this
          // character, spells it.
          if (LPair->OpenToken.size() >= 2 && LPair->OpenToken.endsWith(AChar) &&
              WordAtTextPosition(GetPosition(P.Char - 1, P.Line)) + AChar == LPair->OpenToken)
          {
            LClose = LPair->CloseToken;
            break;
          }
        }
      const QString LTyped = QString(AChar) + LClose;
      int32_t LAt = P.Char;
      // Past the end, fill and typed text are appended, and LAt becomes the char just after the
      // fill.
      if (P.Char > n)
      {
        LNew = LLine + LFill + LTyped;
        LAt = n + int32_t(LFill.size()) + 1;
      }
      else
      {
        LAt = P.Char;
        // A caret between the halves of a surrogate pair inserts after the pair, so the pair stays
        // whole.
        if (LAt > 1 && LLine.at(LAt - 1).isLowSurrogate() && LLine.at(LAt - 2).isHighSurrogate())
          ++LAt;
        // What follows the line then knows where it changed without comparing.
        if (n >= TVellocCommonEndsMemo::CLongText && n <= CLongLineBuffers)
        {
          // Only lines from CLongText up to CLongLineBuffers units take the kept-buffer path;
          // shorter and longer ones are inserted into in place.
          LNew = InsertedInLongLine(LLine, LAt - 1, LTyped);
          TVellocCommonEndsMemo::Note(LLine, LNew, LAt - 1, n - (LAt - 1));
        }
        else
          LNew.insert(LAt - 1, LTyped);
      }
      FLines->Put(P.Line, LNew);
      FLines->ExcludeFlag(P.Line, TVellocStringFlag::sfEmptyLine);
      // The caret goes after the typed character and before any closing token added with it.
      LCaret = GetPosition(LAt + 1, P.Line);
      FollowCharacterCount(LFill + LClose);
      // With fill, the undo span starts at the old end of the line, so undo removes the padding
      // together with the text.
      const TVellocTextPosition LFrom = LFill.isEmpty() ? GetPosition(LAt, P.Line) : GetPosition(n + 1, P.Line);
      FUndoList->AddChange(crInsert, LOld, LFrom, GetPosition(LAt + int32_t(LTyped.size()), P.Line), QString(),
                           TVellocSelectionMode::smNormal);
      FLines->SetLineState(P.Line, TVellocLineState::lsModified);
      // The selection item records the new caret with the old position as its selection.
      FUndoList->AddChange(crSelection, LCaret, LOld, LOld, QString(), TVellocSelectionMode::smNormal);
    }
    FLines->SetLineState(P.Line, TVellocLineState::lsModified);
    FPosition.SelectionStart = LCaret;
    FPosition.SelectionEnd = LCaret;
    SetTextPosition(LCaret);
    // Hits that span lines may have been touched, so those are searched again when needed.
    SearchAllAfterLineEdit(LLine, LNew);
  }
  if (FSyncEdit->Visible())
    DoSyncEdit();
}

void TCustomVelloc::DoLineBreak(bool AAddIndent)
{
  // Not when redo replays a break (AAddIndent false).
  if (AAddIndent && !SelectionAvailable() && !FMultiEdit.Carets &&
      ExecuteSnippet(TVellocCompletionProposalSnippetItem::ExecuteWithLineBreak, TextPosition()))
    return;
  FUndoList->BeginBlock(4);
  const auto LBlock = qScopeGuard([this] { FUndoList->EndBlock(); });
  // A selection is removed first, and the break goes at the caret that removal left.
  if (SelectionAvailable())
    SetSelectedTextEmpty(QString());
  TVellocTextPosition P = TextPosition();
  // The caret item lets undo put the caret back where the key was pressed.
  FUndoList->AddChange(crCaret, P, P, P, QString(), TVellocSelectionMode::smNormal);
  if (FLines->Count() == 0)
    FLines->Add(QString());
  P.Line = std::clamp(P.Line, 0, FLines->Count() - 1);
  const QString L = FLines->Get(P.Line);
  const int32_t n = int32_t(L.size());
  const TVellocStringFlags LOwnBreak = FLines->GetLineBreakFlags(P.Line);
  TVellocTextPosition LCaret;
  // On an empty line, a new empty line goes before it and the caret moves down with the old line;
  // no indent is added.
  if (n == 0)
  {
    FLines->Insert(P.Line, QString());
    FLines->SetLineState(P.Line, TVellocLineState::lsModified);
    LCaret = GetPosition(1, std::min(P.Line + 1, FLines->Count() - 1));
    FUndoList->AddChange(crLineBreak, P, P, LCaret, QString(), TVellocSelectionMode::smNormal);
    FUndoList->AddChange(crCaret, LCaret, LCaret, LCaret, QString(), TVellocSelectionMode::smNormal);
  }
  else
  {
    // The indent copies the caret line's leading white space, measured in columns, when
    // auto-indent is on; redo replays pass AAddIndent false and get none.
    const int32_t LIndent = FOptions.Contains(TVellocOption::eoAutoIndent) ? GetLeadingWhiteSpaceColumns(L) : 0;
    const QString LIndentText = AAddIndent ? IndentText(LIndent) : QString();
    if (P.Char > n)
    {
      // The line keeps its text and its break; the new line after it has the
      // document's break, or the old line's when it was the last.
      FLines->Insert(P.Line + 1, LIndentText);
      FLines->SetLineBreakFlags(P.Line + 1, LOwnBreak);
      FLines->SetLineBreakFlags(P.Line, {});
      // The break is recorded at the line's end even when the caret stood past it.
      P.Char = n + 1;
      const TVellocTextPosition LNewLine = GetPosition(1, P.Line + 1);
      FUndoList->AddChange(crLineBreak, P, P, LNewLine, QString(), TVellocSelectionMode::smNormal);
      LCaret = GetPosition(int32_t(LIndentText.size()) + 1, P.Line + 1);
      // The indent typed on the new line is an undo item of its own, apart from the break.
      AddUndoInsert(LCaret, LNewLine, LCaret, LIndentText, TVellocSelectionMode::smNormal);
      FUndoList->AddChange(crCaret, LCaret, LCaret, LCaret, QString(), TVellocSelectionMode::smNormal);
      FLines->SetLineState(P.Line + 1, TVellocLineState::lsModified);
    }
    else if (P.Char <= 1)
    {
      // At the line's start, an empty line goes above it. The text and its break move down
      // unchanged, and no indent is added.
      FLines->Insert(P.Line, QString());
      FUndoList->AddChange(crLineBreak, P, P, P, QString(), TVellocSelectionMode::smNormal);
      LCaret = GetPosition(1, P.Line + 1);
      FLines->SetLineState(P.Line + 1, TVellocLineState::lsModified);
    }
    else
    {
      // In the middle, the right part is recorded as deleted and comes back on the new line after
      // the indent. Example: "  abcd" split after "ab" with auto-indent gives "  ab" and "  cd",
      // with the caret at char 3 of the new line.
      const QString LLeft = L.left(P.Char - 1);
      const QString LRight = L.mid(P.Char - 1);
      AddUndoDelete(P, P, GetPosition(P.Char + int32_t(LRight.size()), P.Line), LRight, TVellocSelectionMode::smNormal);
      const QString LNewText = (LIndent > 0 ? LIndentText : QString()) + LRight;
      FLines->Put(P.Line, LLeft);
      FLines->Insert(P.Line + 1, LNewText);
      // The break the line had stays behind its text, now on the new line.
      FLines->SetLineBreakFlags(P.Line + 1, LOwnBreak);
      FLines->SetLineBreakFlags(P.Line, {});
      const TVellocTextPosition LNewLine = GetPosition(1, P.Line + 1);
      FUndoList->AddChange(crLineBreak, LNewLine, P, LNewLine, QString(), TVellocSelectionMode::smNormal);
      AddUndoInsert(LNewLine, LNewLine, GetPosition(int32_t(LNewText.size()) + 1, P.Line + 1), LNewText,
                    TVellocSelectionMode::smNormal);
      FLines->SetLineState(P.Line, TVellocLineState::lsModified);
      FLines->SetLineState(P.Line + 1, TVellocLineState::lsModified);
      LCaret = GetPosition(int32_t(LNewText.size() - LRight.size()) + 1, P.Line + 1);
      FUndoList->AddChange(crCaret, LCaret, LCaret, LCaret, QString(), TVellocSelectionMode::smNormal);
    }
    // DoTrimTrailingSpaces gets the line the caret left, which now ends where the break was made.
    DoTrimTrailingSpaces(P.Line);
  }
  FPosition.SelectionStart = LCaret;
  FPosition.SelectionEnd = LCaret;
  SetTextPosition(LCaret);
  EnsureCursorPositionVisible(false, false);
  if (FEvents.OnAfterLineBreak)
    FEvents.OnAfterLineBreak(this);
}

void TCustomVelloc::DoInsertLine()
{
  FUndoList->BeginBlock();
  const auto LBlock = qScopeGuard([this] { FUndoList->EndBlock(); });
  const TVellocTextPosition P = TextPosition();
  FUndoList->AddChange(crCaret, P, P, P, QString(), TVellocSelectionMode::smNormal);
  if (FLines->Count() == 0)
    FLines->Add(QString());
  const int32_t LLine = std::clamp(P.Line, 0, FLines->Count() - 1);
  // A new empty line goes below the caret line; the caret itself does not move.
  FLines->Insert(LLine + 1, QString());
  // The caret line's break now ends the new line, which is where the text
  // after it begins; the caret line gets the document's break.
  FLines->SetLineBreakFlags(LLine + 1, FLines->GetLineBreakFlags(LLine));
  FLines->SetLineBreakFlags(LLine, {});
  // Recorded as an insert from the caret line's end to the new line's start, which is the break
  // now between them.
  AddUndoInsert(P, GetPosition(FLines->StringLength(LLine) + 1, LLine), GetPosition(1, LLine + 1), QString(),
                TVellocSelectionMode::smNormal);
  FLines->SetLineState(LLine + 1, TVellocLineState::lsModified);
  Invalidate();
}

void TCustomVelloc::DoImeStr(const QString& AText)
{
  // The text has its own length; nothing in it ends it early.
  InsertText(AText);
}

// --- Deletions -------------------------------------------------------------------------

void TCustomVelloc::DoBackspace()
{
  BeginUpdate();
  const auto LUpdate = qScopeGuard([this] { EndUpdate(); });
  FUndoList->BeginBlock();
  const auto LBlock = qScopeGuard([this] { FUndoList->EndBlock(); });
  const TVellocTextPosition P = TextPosition();
  // The caret item restores caret, selection and mode on undo.
  FUndoList->AddChange(crCaret, P, SelectionStartPosition(), SelectionEndPosition(), QString(),
                       FSelection->ActiveMode());
  const bool LSyncEdit = FSyncEdit->Visible();
  if (SelectionAvailable() || FMultiEdit.SelectionAvailable)
  {
    // In sync edit, a deletion whose caret lies before the edited range is refused.
    if (LSyncEdit && P.Char < FSyncEdit->EditBeginPosition().Char)
      return;
    if (LSyncEdit)
      FSyncEdit->MoveEndPositionChar(FPosition.SelectionStart.Char - FPosition.SelectionEnd.Char);
    SetSelectedTextEmpty(QString());
    FLineNumbers.ResetCache = true;
  }
  else
  {
    // Without a selection, the character before the caret must lie inside the edited range, so a
    // caret on its begin deletes nothing.
    if (LSyncEdit && P.Char <= FSyncEdit->EditBeginPosition().Char)
      return;
    if (LSyncEdit)
      FSyncEdit->MoveEndPositionChar(-1);
    if (P.Line < 0 || P.Line >= FLines->Count())
      return;
    const QString L = FLines->Get(P.Line);
    const int32_t n = int32_t(L.size());
    // With the caret past the line's end, nothing is deleted; the caret only moves back.
    if (P.Char > n + 1)
    {
      TVellocTextPosition LCaret = GetPosition(n + 1, P.Line);
      // On an empty line, the caret moves to the indent of the nearest earlier line that is
      // indented less than the caret's column. Example: caret at char 9 (8 columns) and earlier
      // lines indented 8 and then 4 put the caret at char 5. With no such line it goes to char 1.
      if (n == 0)
      {
        const int32_t t = P.Char - 1;
        LCaret.Char = 1;
        for (int32_t LLine = P.Line - 1; LLine >= 0; --LLine)
        {
          const int32_t w = GetLeadingWhiteSpaceColumns(FLines->GetTextLines(LLine));
          if (w < t)
          {
            LCaret.Char = w == t ? 1 : w + 1;
            break;
          }
        }
      }
      SetTextPosition(LCaret);
      FLineNumbers.ResetCache = true;
    }
    else if (P.Char <= 1)
    {
      // At the line's start, the line is joined to the one before it; on the first line nothing
      // happens.
      if (P.Line == 0)
        return;
      const QString LPrevious = FLines->Get(P.Line - 1);
      TVellocTextPosition J = GetPosition(int32_t(LPrevious.size()) + 1, P.Line - 1);
      // The break taken out is the previous line's own; the joined line
      // keeps the break that ended the later line.
      const QString LBreak = FLines->GetLineBreak(P.Line - 1);
      const TVellocStringFlags LLaterBreak = FLines->GetLineBreakFlags(P.Line);
      FUndoList->AddChange(crDelete, P, J, P, LBreak, TVellocSelectionMode::smNormal);
      // With trimming on, trailing blanks of the moved text are dropped before the join.
      const QString LMoved = FOptions.Contains(TVellocOption::eoTrimTrailingSpaces) ? TextTrimRight(L) : L;
      FLines->Put(P.Line - 1, LPrevious + LMoved);
      FLines->SetLineBreakFlags(P.Line - 1, LLaterBreak);
      FLines->Delete(P.Line);
      // Fold ranges count lines from 1, so LRow is the joined line's number and FromLine() - 1 is
      // the index of the range's first line. When the joined line ends a collapsed range that is
      // itself shown, the caret moves onto that first line.
      const int32_t LRow = J.Line + 1;
      if (size_t(LRow) < FCodeFoldings.RangeToLine.size())
        if (const TVellocCodeFoldingRange* LRange = FCodeFoldings.RangeToLine[size_t(LRow)];
            LRange && LRange->Collapsed() && !LRange->ParentCollapsed() && LRange->ToLine() == LRow)
        {
          const int32_t LFirst = LRange->FromLine() - 1;
          J = GetPosition(J.Char + FLines->StringLength(LFirst) + 1, LFirst);
        }
      SetTextPosition(J);
      FLineNumbers.ResetCache = true;
    }
    else
    {
      const QChar c = L.at(P.Char - 2);
      const int32_t LIndent = GetLeadingWhiteSpaceColumns(L);
      QString LNew = L;
      // A visible character before the caret, or a caret that is not at the indent's end, deletes
      // one character (both halves of a surrogate pair). Only a caret right after pure indent
      // unindents.
      if (c.unicode() > 32 || P.Char - 1 != LIndent)
      {
        const int32_t k = c.isLowSurrogate() && P.Char > 2 && L.at(P.Char - 3).isHighSurrogate() ? 2 : 1;
        const QString LRemoved = L.mid(P.Char - 1 - k, k);
        LNew.remove(P.Char - 1 - k, k);
        AddUndoDelete(P, GetPosition(P.Char - k, P.Line), P, LRemoved, TVellocSelectionMode::smNormal);
        FLines->Put(P.Line, LNew);
        // While Shift is held, the text changes but the caret stays.
        if (!QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier))
          SetTextPosition(GetPosition(P.Char - k, P.Line));
      }
      else
      {
        // Unindent: the target is the leading-space width of the nearest earlier line that is
        // indented less than this one; empty lines count as 0.
        const int32_t LCurrent = GetLeadingSpaceColumns(L);
        int32_t w = 0;
        int32_t LIndent2 = 0;
        for (int32_t LLine = P.Line - 1; LLine >= 0; --LLine)
        {
          const QString& LText = FLines->GetTextLines(LLine);
          w = LText.isEmpty() ? 0 : GetLeadingSpaceColumns(LText);
          if (w < LCurrent)
          {
            LIndent2 = GetLeadingWhiteSpaceColumns(LText);
            break;
          }
        }
        // An earlier line whose white-space width equals this line's counts as none.
        if (LIndent2 == LIndent)
          LIndent2 = 0;
        const int32_t LTabWidth = std::max(FTabs->Width(), 1);
        int32_t LTarget = w;
        // With no such line, the caret falls to the previous tab stop. Example: with tab width 4,
        // 6 columns go to 4, and 8 columns, already on a stop, also go to 4. Nothing falls below
        // 0.
        if (LIndent2 <= 0)
        {
          LTarget = LCurrent / LTabWidth * LTabWidth;
          if (LTarget == LCurrent)
            LTarget = std::max(LCurrent - LTabWidth, 0);
        }
        const auto LWidthOf = [&](int32_t ACount) { return ACount <= 0 ? 0 : GetLeadingSpaceColumns(L, ACount); };
        int32_t k = 0;
        // k is the number of leading units whose width still fits the target; the units from there
        // up to the caret go.
        while (k + 1 <= P.Char - 2 && LWidthOf(k + 1) <= LTarget)
          ++k;
        const QString LRemoved = L.mid(k, P.Char - 1 - k);
        LNew.remove(k, P.Char - 1 - k);
        AddUndoDelete(P, GetPosition(k + 1, P.Line), P, LRemoved, TVellocSelectionMode::smNormal);
        TVellocTextPosition LCaret = GetPosition(k + 1, P.Line);
        // When aiming at an earlier line's indent, spaces fill any gap between the width of the
        // units kept and the target.
        if (LIndent2 > 0)
        {
          const QString LSpaces(std::max(LTarget - LWidthOf(k), 0), QLatin1Char(' '));
          LNew.insert(k, LSpaces);
          LCaret.Char += int32_t(LSpaces.size());
          if (!LSpaces.isEmpty())
            AddUndoInsert(P, GetPosition(k + 1, P.Line), LCaret, QString(), TVellocSelectionMode::smNormal);
        }
        FLines->Put(P.Line, LNew);
        SetTextPosition(LCaret);
        FLineNumbers.ResetCache = true;
      }
      SearchAllAfterLineEdit(L, LNew);
    }
  }
  if (FSyncEdit->Visible())
    DoSyncEdit();
}

void TCustomVelloc::DoDeleteChar()
{
  const TVellocTextPosition P = TextPosition();
  if (SelectionAvailable() || FMultiEdit.SelectionAvailable)
  {
    SetSelectedTextEmpty(QString());
    FLineNumbers.ResetCache = true;
    return;
  }
  if (P.Line < 0 || P.Line >= FLines->Count())
    return;
  const QString L = FLines->Get(P.Line);
  const int32_t n = int32_t(L.size());
  QString LAfter;
  // Within the line, one character goes (both halves of a surrogate pair), and then trailing
  // blanks are trimmed.
  if (P.Char <= n)
  {
    // A surrogate pair goes as one character.
    const int32_t k = L.at(P.Char - 1).isHighSurrogate() && P.Char < n && L.at(P.Char).isLowSurrogate() ? 2 : 1;
    const QString LRemoved = L.mid(P.Char - 1, k);
    LAfter = L;
    LAfter.remove(P.Char - 1, k);
    FLines->Put(P.Line, LAfter);
    DoTrimTrailingSpaces(P.Line);
    AddUndoDelete(P, P, GetPosition(P.Char + k, P.Line), LRemoved, TVellocSelectionMode::smNormal);
  }
  else if (P.Line < FLines->Count() - 1)
  {
    // At or past the end of a line that has a next line, the next line is joined on, all in one
    // undo block.
    FUndoList->BeginBlock();
    const auto LBlock = qScopeGuard([this] { FUndoList->EndBlock(); });
    // A caret past the end keeps its column through padding spaces. Example: on "ab" with the
    // caret at char 5, two spaces go in before the next line's text.
    const int32_t s = P.Char - n - 1;
    const QString LPadding(std::max(s, 0), QLatin1Char(' '));
    if (s > 0)
      AddUndoInsert(P, GetPosition(P.Char - s, P.Line), P, QString(), TVellocSelectionMode::smNormal);
    const TVellocTextPosition LNext = GetPosition(1, P.Line + 1);
    // The break taken out is this line's own; the joined line ends with the
    // next line's break.
    FUndoList->AddChange(crDelete, LNext, P, LNext, FLines->GetLineBreak(P.Line), TVellocSelectionMode::smNormal);
    const TVellocStringFlags LLaterBreak = FLines->GetLineBreakFlags(P.Line + 1);
    LAfter = L + LPadding + FLines->Get(P.Line + 1);
    FLines->Put(P.Line, LAfter);
    FLines->SetLineBreakFlags(P.Line, LLaterBreak);
    FLines->SetLineState(P.Line, TVellocLineState::lsModified);
    FLines->Delete(P.Line + 1);
    FLineNumbers.ResetCache = true;
  }
  else
    return;
  // The last line at or past its end had nothing to delete and returned above; every path here
  // changed the text.
  SearchAllAfterLineEdit(L, LAfter);
}

void TCustomVelloc::DoDeleteText(TVellocCommand ACommand)
{
  const TVellocTextPosition P = TextPosition();
  if (P.Line < 0 || P.Line >= FLines->Count())
    return;
  const QString& L = FLines->GetTextLines(P.Line);
  const int32_t n = int32_t(L.size());
  TVellocTextPosition S = P;
  TVellocTextPosition E = P;
  switch (ACommand)
  {
  case K::DeleteBeginningOfLine:
    S.Char = 1;
    // The caret may stand past the end; the span stops at the end of the line.
    E.Char = std::min(P.Char, n + 1);
    break;
  case K::DeleteEndOfLine: E.Char = n + 1; break;
  // Blanks and tabs before the caret go; a caret past the line's end takes none.
  case K::DeleteWhitespaceBackward:
    while (S.Char > 1 && S.Char - 1 <= n && IsBlankOrTab(L.at(S.Char - 2)))
      --S.Char;
    break;
  case K::DeleteWhitespaceForward:
    while (E.Char <= n && IsBlankOrTab(L.at(E.Char - 1)))
      ++E.Char;
    break;
  case K::DeleteWord:
    // A caret past the end deletes nothing. On a break character, the run of breaks goes, and if
    // the run reaches the line's end and a line follows, the break to it goes too. On any other
    // character, the word runs from the caret to its end.
    if (P.Char >= 1 && P.Char <= n)
    {
      if (IsWordBreakChar(L.at(P.Char - 1)))
      {
        while (E.Char <= n && IsWordBreakChar(L.at(E.Char - 1)))
          ++E.Char;
        if (E.Char > n && P.Line + 1 < FLines->Count())
          E = GetPosition(1, P.Line + 1);
      }
      else
        while (E.Char <= n && !IsWordBreakChar(L.at(E.Char - 1)))
          ++E.Char;
    }
    break;
  case K::DeleteWordBackward: S = WordStart(P); break;
  case K::DeleteWordForward: E = WordEnd(P); break;
  default: return;
  }
  // A range that would run backwards holds nothing.
  if (E.Line < S.Line || (E.Line == S.Line && E.Char <= S.Char))
    return;
  const TVellocTextPosition LOldStart = SelectionStartPosition();
  const TVellocTextPosition LOldEnd = SelectionEndPosition();
  FUndoList->BeginBlock();
  const auto LFinally = qScopeGuard(
      [this]
      {
        FUndoList->EndBlock();
        FPosition.SelectionEnd = FPosition.SelectionStart;
      });
  // The range becomes a normal selection, so SelectedText can read it and DoInsertText is given
  // empty text for it. The guard collapses the selection on every exit.
  FPosition.SelectionStart = S;
  FPosition.SelectionEnd = E;
  FSelection->SetActiveMode(TVellocSelectionMode::smNormal);
  const QString LText = SelectedText();
  DoInsertText(TVellocSelectionMode::smNormal, QString(), false, S, 0);
  // The selection item keeps the caret and selection from before the command; the delete item
  // keeps the removed text.
  FUndoList->AddChange(crSelection, P, LOldStart, LOldEnd, QString(), TVellocSelectionMode::smNormal);
  AddUndoDelete(S, S, E, LText, TVellocSelectionMode::smNormal);
  SetTextPosition(S);
  FPosition.SelectionStart = S;
}

void TCustomVelloc::DoDeleteLine()
{
  BeginUpdate();
  const auto LUpdate = qScopeGuard([this] { EndUpdate(); });
  FUndoList->BeginBlock();
  bool LBlockOpen = true;
  const auto LBlock = qScopeGuard(
      [this, &LBlockOpen]
      {
        if (LBlockOpen)
          FUndoList->EndBlock();
      });
  const TVellocTextPosition P = TextPosition();
  FUndoList->AddChange(crCaret, P, SelectionStartPosition(), SelectionEndPosition(), QString(),
                       FSelection->ActiveMode());
  const int32_t LLine = std::clamp(P.Line, 0, FLines->Count() - 1);
  QString T = FLines->Get(LLine);
  TVellocTextPosition LBegin = GetPosition(1, LLine);
  TVellocTextPosition LEnd = GetPosition(int32_t(T.size()) + 1, LLine);
  // The break recorded is the one that goes with the line: its own, or for
  // the last line the break of the line before it.
  if (FLines->Count() > 1 && LLine < FLines->Count() - 1)
  {
    // For a line with one after it, the span runs to the next line's start and the text takes the
    // line's own break.
    LEnd = GetPosition(1, LLine + 1);
    T += FLines->GetLineBreak(LLine);
  }
  else if (FLines->Count() > 1)
  {
    // For the last of several lines, the span starts at the end of the line before it, and that
    // line's break goes with the text.
    LBegin = GetPosition(FLines->StringLength(LLine - 1) + 1, LLine - 1);
    T = FLines->GetLineBreak(LLine - 1) + T;
  }
  FLines->Delete(LLine);
  TVellocTextPosition LCaret = GetPosition(1, 0);
  // The caret goes to the end of the line now at the deleted index, or to the new last line.
  if (FLines->Count() > 0)
  {
    const int32_t LNew = std::clamp(LLine, 0, FLines->Count() - 1);
    LCaret = GetPosition(FLines->StringLength(LNew) + 1, LNew);
  }
  SetTextPosition(LCaret);
  AddUndoDelete(LCaret, LBegin, LEnd, T, TVellocSelectionMode::smNormal);
  FPosition.SelectionStart = LCaret;
  FPosition.SelectionEnd = LCaret;
  // The block ends here, not in the guard, so changes made by OnAfterDeleteLine stay outside it;
  // the flag stops the guard from ending the block a second time.
  LBlockOpen = false;
  FUndoList->EndBlock();
  if (FEvents.OnAfterDeleteLine)
    FEvents.OnAfterDeleteLine(this);
}

// --- Tab and shift-tab -------------------------------------------------------------------

QString TCustomVelloc::GetTabText(TVellocTextPosition& ATextPosition)
{
  const int32_t LTabWidth = std::max(FTabs->Width(), 1);
  // With no such line, the text is one tab, or tab-width spaces.
  if (ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
    return FTabs->Options().Contains(TVellocTabOption::toTabsToSpaces) ? QString(LTabWidth, QLatin1Char(' '))
                                                                       : QStringLiteral("\t");
  const int32_t LColumn = TextToViewPosition(ATextPosition).Column;
  // b is how many columns the caret stands past the line's expanded end; anywhere within the line
  // it counts as 1.
  int32_t b = LColumn - FLines->GetExpandedStringLength(ATextPosition.Line);
  if (b < 2)
    b = 1;
  // Within the line, the text is one tab width wide. Past the end, it is b columns wide and is
  // inserted right after the line's last character. Example: expanded length 4 and caret column 10
  // give b = 6 and a 6-column text.
  int32_t LWidth = b == 1 ? LTabWidth : b;
  const QString& LLine = FLines->GetTextLines(ATextPosition.Line);
  // On a blank line with this option, the width is what brings the line up to the indent of the
  // nearest earlier non-empty line, when the caret stands before that indent.
  if (FTabs->Options().Contains(TVellocTabOption::toPreviousLineIndent) && TextTrim(LLine).isEmpty())
    for (int32_t i = ATextPosition.Line - 1; i >= 0; --i)
      if (!FLines->GetTextLines(i).isEmpty())
      {
        const int32_t c = GetLeadingWhiteSpaceColumns(FLines->GetTextLines(i));
        if (ATextPosition.Char < c)
          LWidth = c - GetLeadingWhiteSpaceColumns(LLine);
        break;
      }
  if (b > 1)
    ATextPosition.Char = int32_t(LLine.size()) + 1;
  // A width of 0 or less gives no text.
  if (LWidth <= 0)
    return QString();
  if (FTabs->Options().Contains(TVellocTabOption::toTabsToSpaces))
  {
    // When Columns() is on, the spaces only reach the next tab stop. Example: tab width 4 at
    // column 3 gives 4 - 2 = 2 spaces.
    if (FLines->Columns())
      LWidth -= (LColumn - 1) % LTabWidth;
    return QString(std::max(LWidth, 0), QLatin1Char(' '));
  }
  // Tabs cover whole tab widths and spaces the rest. Example: width 6 with tab width 4 gives one
  // tab and two spaces.
  return QString(LWidth / LTabWidth, QLatin1Char('\t')) + QString(LWidth % LTabWidth, QLatin1Char(' '));
}

void TCustomVelloc::DoTabKey()
{
  // A selection over several lines is indented as a block when the option asks for it.
  if (FPosition.SelectionStart.Line != FPosition.SelectionEnd.Line &&
      FTabs->Options().Contains(TVellocTabOption::toSelectedBlockIndent))
  {
    DoBlockIndent();
    return;
  }
  FUndoList->BeginBlock(1);
  const auto LBlock = qScopeGuard([this] { FUndoList->EndBlock(); });
  TVellocTextPosition P = TextPosition();
  const TVellocTextPosition LCaretBefore = P;
  // A selection is deleted first, and the tab goes where it began.
  if (SelectionAvailable())
  {
    const TVellocTextPosition LStart = SelectionStartPosition();
    AddUndoDelete(P, LStart, SelectionEndPosition(), SelectedText(), FSelection->ActiveMode());
    DoInsertText(FSelection->ActiveMode(), QString(), false, LStart, 0);
    P = LStart;
  }
  if (FLines->Count() == 0)
    FLines->Add(QString());
  P.Line = std::clamp(P.Line, 0, FLines->Count() - 1);
  const QString T = GetTabText(P);
  QString LLine = FLines->Get(P.Line);
  // The position is held within the line, between 1 and length + 1.
  P.Char = std::clamp(P.Char, 1, int32_t(LLine.size()) + 1);
  LLine.insert(P.Char - 1, T);
  FLines->Put(P.Line, LLine);
  const TVellocTextPosition LCaret = GetPosition(P.Char + int32_t(T.size()), P.Line);
  FPosition.SelectionStart = LCaret;
  FPosition.SelectionEnd = LCaret;
  SetTextPosition(LCaret);
  EnsureCursorPositionVisible(false, false);
  // Recorded with the caret from before the key, so undo puts it back there.
  AddUndoInsert(LCaretBefore, P, LCaret, QString(), FSelection->ActiveMode());
  FollowCharacterCount(T);
  FUndoList->AddChange(crSelection, LCaret, LCaret, LCaret, QString(), FSelection->ActiveMode());
}

void TCustomVelloc::DoShiftTabKey()
{
  // With the option, any selection, even within one line, is unindented as a block; Tab needs
  // several lines for that.
  if (FTabs->Options().Contains(TVellocTabOption::toSelectedBlockIndent) && SelectionAvailable())
  {
    DoBlockUnindent();
    return;
  }
  const TVellocTextPosition P = TextPosition();
  if (P.Line < 0 || P.Line >= FLines->Count())
    return;
  const int32_t LTabWidth = std::max(FTabs->Width(), 1);
  const bool LSpaces = FTabs->Options().Contains(TVellocTabOption::toTabsToSpaces);
  // With spaces, only a caret on a tab stop takes one tab width of spaces back. Example: with tab
  // width 4 and the caret at char 9, chars 5 to 8 go if all are spaces; at char 7 nothing happens.
  // With tabs, only a tab just before the caret goes.
  if (LSpaces && (P.Char - 1) % LTabWidth != 0)
    return;
  const int32_t LStep = LSpaces ? LTabWidth : 1;
  const int32_t S = std::max(P.Char - LStep, 1);
  // At char 1 there is nothing before the caret to take.
  if (S == P.Char)
    return;
  QString LLine = FLines->Get(P.Line);
  const QString LRemoved = LLine.mid(S - 1, LStep);
  if (LRemoved != (LSpaces ? QString(LTabWidth, QLatin1Char(' ')) : QStringLiteral("\t")))
    return;
  LLine.remove(S - 1, LStep);
  FLines->Put(P.Line, LLine);
  const TVellocTextPosition LCaret = GetPosition(S, P.Line);
  FPosition.SelectionStart = LCaret;
  FPosition.SelectionEnd = LCaret;
  SetTextPosition(LCaret);
  AddUndoDelete(P, LCaret, P, LRemoved, TVellocSelectionMode::smNormal, 2);
}

// --- Cut, paste and input-method text ----------------------------------------------------

void TCustomVelloc::DoCutToClipboard()
{
  if (ReadOnly() || !(SelectionAvailable() || FMultiEdit.SelectionAvailable))
    return;
  const auto LCursor = SetAutoCursor();
  FUndoList->BeginBlock();
  const auto LBlock = qScopeGuard([this] { FUndoList->EndBlock(); });
  // Multi-caret selections are copied as GetMultiEditSelectedText joins them.
  const QString LText = FMultiEdit.SelectionAvailable ? GetMultiEditSelectedText() : SelectedText();
  // Copied first: a clipboard that stays held leaves the text as it was.
  DoCopyToClipboard(LText);
  SetSelectedTextEmpty(QString());
}

void TCustomVelloc::DoPasteFromClipboard()
{
  if (ReadOnly())
    return;
  const auto LCursor = SetAutoCursor();
  const QString LText = GetClipboardText();
  // An empty clipboard, or one without text, pastes nothing and keeps the
  // selection.
  if (!LText.isEmpty())
    DoPasteText(LText);
}

void TCustomVelloc::InsertText(const QString& AText)
{
  DoPasteText(AText);
}

void TCustomVelloc::DoPasteText(const QString& AText)
{
  // Multi-caret selections are replaced as a whole by SetSelectedTextEmpty, without the undo items
  // below.
  if (FMultiEdit.SelectionAvailable)
  {
    SetSelectedTextEmpty(AText);
    return;
  }
  BeginUpdate();
  const auto LUpdate = qScopeGuard([this] { EndUpdate(); });
  FUndoList->BeginBlock();
  const auto LBlock = qScopeGuard([this] { FUndoList->EndBlock(); });
  const TVellocTextPosition P = TextPosition();
  TVellocTextPosition S0 = SelectionStartPosition();
  const TVellocTextPosition E0 = SelectionEndPosition();
  // The mode is the control's selection mode, not the active one, so a paste without a selection
  // still goes in as that mode.
  const TVellocSelectionMode M = FSelection->Mode();
  FUndoList->AddChange(crCaret, P, S0, E0, QString(), FSelection->ActiveMode());
  if (SelectionAvailable())
  {
    // The raw ends are kept and put back after AddUndoDelete, so the insertion below works on the
    // selection as the user left it.
    const TVellocTextPosition LRawStart = FPosition.SelectionStart;
    const TVellocTextPosition LRawEnd = FPosition.SelectionEnd;
    AddUndoDelete(P, S0, E0, SelectedText(), FSelection->ActiveMode());
    FPosition.SelectionStart = LRawStart;
    FPosition.SelectionEnd = LRawEnd;
    // The sync edit range changes by the paste's net length. Example: 5 units pasted over 2
    // selected ones move its end by 3.
    if (FSyncEdit->Visible())
      FSyncEdit->MoveEndPositionChar(SelectionStartPosition().Char + int32_t(AText.size()) -
                                     SelectionEndPosition().Char);
  }
  else
  {
    FSelection->SetActiveMode(M);
    S0 = P;
    if (FSyncEdit->Visible())
      FSyncEdit->MoveEndPositionChar(int32_t(AText.size()));
  }
  // The whole text goes in at the caret, then the selection collapses to the caret after it.
  DoInsertText(M, AText, true, TextPosition(), 0);
  FPosition.SelectionStart = FPosition.SelectionEnd;
  const TVellocTextPosition LCaret = TextPosition();
  // Only a normal paste is counted here.
  if (M == TVellocSelectionMode::smNormal)
    FollowCharacterCount(AText);
  // The item keeps the pasted text, so that pasting it again joins the same
  // undo step. A column paste is taken back by the items of its lines.
  FUndoList->AddChange(crPaste, P, S0, M == TVellocSelectionMode::smColumn ? S0 : LCaret, AText, M);
}

bool TCustomVelloc::OpenClipboard()
{
  return OpenVellocClipboard();
}

QString TCustomVelloc::GetClipboardText()
{
  // The guard closes the clipboard on every return.
  OpenClipboard();
  const auto LClose = qScopeGuard([] { CloseVellocClipboard(); });
  const QClipboard* LClipboard = QGuiApplication::clipboard();
  const QMimeData* LData = LClipboard ? LClipboard->mimeData() : nullptr;
  if (!LData || !LData->hasText())
    return QString();
  return LData->text();
}

void TCustomVelloc::SetClipboardText(const QString& AText, const QString& AHTML)
{
  // An empty text leaves the clipboard as it is, HTML or not.
  if (AText.isEmpty())
    return;
  OpenClipboard();
  const auto LClose = qScopeGuard([] { CloseVellocClipboard(); });
  QString LText = AText;
  // NUL units are taken out of the text; the HTML is left as given.
  if (LText.contains(QChar(u'\0')))
    LText.remove(QChar(u'\0'));
  auto LData = std::make_unique<QMimeData>();
  LData->setText(LText);
  // Plain HTML on text/html; the header form is made for callers that ask
  // for "HTML Format" (ClipboardFormatFromMimeData).
  if (!AHTML.isEmpty())
    LData->setHtml(GetHTMLClipboardDocument(AHTML));
  SetVellocClipboardData(std::move(LData));
}

bool TCustomVelloc::CanPaste() const
{
  if (ReadOnly())
    return false;
  // The clipboard is read without OpenClipboard, unlike in GetClipboardText.
  const QClipboard* LClipboard = QGuiApplication::clipboard();
  const QMimeData* LData = LClipboard ? LClipboard->mimeData() : nullptr;
  return LData && LData->hasText();
}

void TCustomVelloc::DoCopyToClipboard(const QString& AText)
{
  if (AText.isEmpty())
    return;
  const auto LCursor = SetAutoCursor();
  QString LHTML;
  // HTML goes along only with the option, for a single selection over more than one line.
  if (FOptions.Contains(TVellocOption::eoAddHTMLCodeToClipboard) && !FMultiEdit.SelectionAvailable &&
      SelectionStartPosition().Line != SelectionEndPosition().Line)
    LHTML = TextToHTML(true);
  SetClipboardText(AText, LHTML);
}

QString TCustomVelloc::GetMultiEditSelectedText()
{
  if (!FMultiEdit.SelectionAvailable || !FMultiEdit.Carets)
    return QString();
  QString LResult;
  int32_t LLastRow = -1;
  for (qsizetype i = 0; i < FMultiEdit.Carets->size(); ++i)
  {
    const TVellocViewPosition LView = FMultiEdit.Carets->at(i);
    const TVellocTextPosition LCaret = ViewToTextPosition(LView);
    const TVellocTextPosition LStart = MultiCaretSelectionStart(i);
    // A caret on a new row starts a new line of the result, joined by CR LF; carets on the same
    // row are run together.
    if (LLastRow >= 0 && LView.Row != LLastRow)
      LResult += QStringLiteral("\r\n");
    LLastRow = LView.Row;
    // A caret outside the store adds nothing, though its row still counts for the break.
    if (LCaret.Line < 0 || LCaret.Line >= FLines->Count())
      continue;
    // Each caret gives the units between its selection start's char and its own, in either order,
    // on the caret's line.
    const int32_t LFrom = std::min(LStart.Char, LCaret.Char);
    const int32_t LTo = std::max(LStart.Char, LCaret.Char);
    LResult += FLines->GetTextLines(LCaret.Line).mid(LFrom - 1, LTo - LFrom);
  }
  return LResult;
}

namespace
{

// Each line as "N: text", N counted from AFirstNumber and padded on the left
// to the last number's width, joined by ABreak; with AFinalBreak a break
// also follows the last line.
QString NumberedLines(const std::vector<QStringView>& ALines, bool AFinalBreak, int32_t AFirstNumber,
                      const QString& ABreak)
{
  const qsizetype LCount = qsizetype(ALines.size());
  const int64_t LLastNumber = int64_t(AFirstNumber) + LCount - 1;
  // The width is that of the longer of the first and last numbers. Example: lines numbered 8 to 10
  // get width 2, so they read " 8: ", " 9: " and "10: ".
  const qsizetype LWidth = std::max(QString::number(LLastNumber).size(), QString::number(AFirstNumber).size());
  qsizetype LSize = 0;
  for (const QStringView LLine : ALines)
    LSize += LLine.size();
  QString LResult;
  // Reserved once: the text plus, for each line, number, ": " and break.
  LResult.reserve(LSize + LCount * (LWidth + 2 + ABreak.size()));
  constexpr int CDigits = 24;
  char16_t LDigits[CDigits];
  int64_t LNumber = AFirstNumber;
  for (qsizetype i = 0; i < LCount; ++i, ++LNumber)
  {
    // Digits are written from the buffer's end backwards, and a negative number gets its sign in
    // front of them.
    uint64_t LValue = LNumber < 0 ? uint64_t(-LNumber) : uint64_t(LNumber);
    int LLength = 0;
    do
    {
      LDigits[CDigits - 1 - LLength++] = char16_t(u'0' + LValue % 10);
      LValue /= 10;
    } while (LValue);
    if (LNumber < 0)
      LDigits[CDigits - 1 - LLength++] = u'-';
    for (qsizetype j = LLength; j < LWidth; ++j)
      LResult += QLatin1Char(' ');
    LResult.append(reinterpret_cast<const QChar*>(LDigits + CDigits - LLength), LLength);
    LResult += QLatin1String(": ");
    LResult += ALines[size_t(i)];
    if (i + 1 < LCount || AFinalBreak)
      LResult += ABreak;
  }
  return LResult;
}

// The lines of a text as a string list reads them: a final break ends the
// last line and starts no empty one.
std::vector<QStringView> StringListLines(QStringView AText, bool& AFinalBreak)
{
  std::vector<QStringView> LLines;
  qsizetype LStart = 0;
  const qsizetype LSize = AText.size();
  while (LStart < LSize)
  {
    qsizetype LEnd = LStart;
    // CR, LF or CR LF ends a line. Example: a, CR LF, CR LF, b gives "a", an empty line and "b".
    while (LEnd < LSize && AText[LEnd] != u'\r' && AText[LEnd] != u'\n')
      ++LEnd;
    LLines.push_back(AText.mid(LStart, LEnd - LStart));
    LStart = LEnd;
    if (LStart < LSize && AText[LStart] == u'\r')
      ++LStart;
    if (LStart < LSize && AText[LStart] == u'\n')
      ++LStart;
  }
  // A text that ends in a break reports it here instead of giving an empty last line.
  AFinalBreak = LSize > 0 && (AText.back() == u'\r' || AText.back() == u'\n');
  return LLines;
}

} // namespace

void TCustomVelloc::CopyToClipboard(bool AWithLineNumbers)
{
  QString LText;
  if (FMultiEdit.SelectionAvailable)
    LText = GetMultiEditSelectedText();
  else
  {
    if (!SelectionAvailable())
      return;
    const auto LCursor = SetAutoCursor();
    const TVellocOptions LOptions = FOptions;
    // A column copy keeps trailing blanks; the guard puts the options back on every way out.
    if (FSelection->ActiveMode() == TVellocSelectionMode::smColumn)
      FOptions.Exclude(TVellocOption::eoTrimTrailingSpaces);
    const auto LRestore = qScopeGuard([this, LOptions] { FOptions = LOptions; });
    const TVellocTextPosition LStart = SelectionStartPosition();
    const TVellocTextPosition LEnd = SelectionEndPosition();
    TVellocTextPosition LCopyEnd = LEnd;
    // When RangeFromLine holds a collapsed range for the selection's last line, the copy end moves
    // to the start of the next view row, so the folded lines are copied too.
    if (!FSimpleMode && FCodeFolding->Visible() && size_t(LEnd.Line + 1) < FCodeFoldings.RangeFromLine.size())
      if (const TVellocCodeFoldingRange* LRange = FCodeFoldings.RangeFromLine[size_t(LEnd.Line + 1)];
          LRange && LRange->Collapsed())
        LCopyEnd = ViewToTextPosition(GetViewPosition(1, TextToViewPosition(LEnd).Row + 1));
    const int32_t LLast = FLines->Count() - 1;
    // Whole means from the first character of the text to the end of its last line.
    const bool LWhole =
        LStart == GetPosition(1, 0) && LLast >= 0 && LCopyEnd == GetPosition(FLines->StringLength(LLast) + 1, LLast);
    // Numbers start from the margin's first number, offset by the selection's first line.
    const int32_t LFirstNumber = LStart.Line + FLeftMargin->LineNumbers()->StartFrom();
    if (AWithLineNumbers && FSelection->ActiveMode() != TVellocSelectionMode::smColumn)
    {
      // Numbered straight from the lines: a large copy is built once.
      std::vector<QStringView> LLines;
      const int32_t LLastLine = std::min(LCopyEnd.Line, LLast);
      for (int32_t i = LStart.Line; i <= LLastLine; ++i)
      {
        const QString& LLine = FLines->GetTextLines(i);
        // Only the first and last lines are cut at the selection's chars, and each cut is clamped
        // to its line.
        const qsizetype LFrom = i == LStart.Line ? std::clamp<qsizetype>(LStart.Char - 1, 0, LLine.size()) : 0;
        const qsizetype LTo =
            i == LCopyEnd.Line ? std::clamp<qsizetype>(LCopyEnd.Char - 1, LFrom, LLine.size()) : LLine.size();
        LLines.push_back(QStringView(LLine).mid(LFrom, LTo - LFrom));
      }
      bool LFinalBreak = false;
      // The text ends with a break on a whole copy with the trailing-break option, or when the
      // copy ends at char 1 of a later line, whose empty piece is dropped.
      if (LWhole && FOptions.Contains(TVellocOption::eoTrailingLineBreak))
        LFinalBreak = true;
      else if (LLines.size() > 1 && LCopyEnd.Char == 1 && LCopyEnd.Line <= LLast)
      {
        LLines.pop_back();
        LFinalBreak = true;
      }
      LText = NumberedLines(LLines, LFinalBreak, LFirstNumber, FLines->DefaultLineBreak());
    }
    else if (LWhole)
    {
      // As a save would write it.
      const bool LTrailing = FLines->TrailingLineBreak();
      // The store's trailing-break setting is swapped for the option's during GetTextStr and
      // restored by the guard.
      FLines->SetTrailingLineBreak(FOptions.Contains(TVellocOption::eoTrailingLineBreak));
      const auto LRestoreTrailing = qScopeGuard([this, LTrailing] { FLines->SetTrailingLineBreak(LTrailing); });
      LText = FLines->GetTextStr();
    }
    else
    {
      // The selection ends are set to the extended range for SelectedText and put back below.
      FPosition.SelectionStart = LStart;
      FPosition.SelectionEnd = LCopyEnd;
      LText = SelectedText();
    }
    // Looked for first: a replace would copy a large text even when it has
    // nothing to replace.
    if (LText.contains(QChar(0x1A)))
      LText.replace(QChar(0x1A), QChar(u'\0'));
    // Column copies are numbered afterwards, from the lines of their text.
    if (AWithLineNumbers && FSelection->ActiveMode() == TVellocSelectionMode::smColumn)
    {
      bool LFinalBreak = false;
      const std::vector<QStringView> LLines = StringListLines(LText, LFinalBreak);
      LText = NumberedLines(LLines, LFinalBreak, LFirstNumber, FLines->DefaultLineBreak());
    }
    FPosition.SelectionStart = LStart;
    FPosition.SelectionEnd = LEnd;
  }
  DoCopyToClipboard(LText);
}

void TCustomVelloc::CutToClipboard()
{
  CommandProcessor(K::Cut);
}

void TCustomVelloc::PasteFromClipboard()
{
  CommandProcessor(K::Paste);
}

// --- Case ----------------------------------------------------------------------------

void TCustomVelloc::DoChangeCase(TVellocCommand ACommand)
{
  Assert(ACommand >= K::UpperCase && ACommand <= 630);
  const TVellocTextPosition LStart = SelectionStartPosition();
  const TVellocTextPosition LEnd = SelectionEndPosition();
  const TVellocTextPosition LCaret = TextPosition();
  const TVellocSelectionMode LMode = FSelection->ActiveMode();
  // Selection, mode and caret are put back on every way out, an empty selection included.
  const auto LRestore = qScopeGuard(
      [&]
      {
        FPosition.SelectionStart = LStart;
        FPosition.SelectionEnd = LEnd;
        FSelection->SetActiveMode(LMode);
        SetTextPosition(LCaret);
      });
  const QString LText = SelectedText();
  if (LText.isEmpty())
    return;
  // Commands from 628 on change the keywords of the whole text, not only the selection.
  if (ACommand >= 628)
  {
    DoKeywordCase(ACommand);
    return;
  }
  QString LConverted;
  switch (ACommand)
  {
  case K::UpperCase:
  case K::UpperCaseBlock: LConverted = MapUnits(LText, UnitUpper); break;
  case K::LowerCase:
  case K::LowerCaseBlock: LConverted = MapUnits(LText, UnitLower); break;
  case K::AlternatingCase:
  case K::AlternatingCaseBlock: LConverted = ToggleCase(LText); break;
  case K::SentenceCase: LConverted = SentenceCase(LText); break;
  // Any other command in range gets title case.
  default: LConverted = TitleCase(LText); break;
  }
  FUndoList->BeginBlock();
  const auto LBlock = qScopeGuard([this] { FUndoList->EndBlock(); });
  // The converted text replaces the selection inside one undo block.
  SetSelectedTextEmpty(LConverted);
}

void TCustomVelloc::DoKeywordCase(TVellocCommand ACommand)
{
  // One pass over the words of the text gives what replacing every keyword in
  // turn (from the last to the first, whole words, ignoring case) gives.
  FReplace->SetOptions({TVellocReplaceOption::roReplaceAll, TVellocReplaceOption::roWholeWordsOnly});
  FReplace->SetEngine(TVellocSearchEngine::seNormal);
  QStringList LKeywords;
  FHighlighter->GetKeywords(&LKeywords);
  IncPaintLock();
  FUndoList->BeginBlock(7);
  // The search items are cleared and the paint lock released on every way out, the early ones
  // included.
  const auto LFinally = qScopeGuard(
      [this]
      {
        FSearch->ClearItems();
        FUndoList->EndBlock();
        DecPaintLock();
      });
  const auto LConvert = [ACommand](const QString& AKeyword)
  {
    // 628 gives upper case, 629 lower case, and anything else title case.
    if (ACommand == 628)
      return MapUnits(AKeyword, UnitUpper);
    if (ACommand == 629)
      return MapUnits(AKeyword, UnitLower);
    return TitleCase(AKeyword);
  };
  const TKeywordMatcher LMatcher(LKeywords);
  if (LMatcher.IsEmpty())
    return;
  BeginUpdate();
  const auto LUpdate = qScopeGuard([this] { EndUpdate(); });
  // Each keyword's new form is made once, by index, for the matcher's callback.
  std::vector<QString> LConverted(size_t(LKeywords.size()));
  for (qsizetype i = 0; i < LKeywords.size(); ++i)
    LConverted[size_t(i)] = LConvert(LKeywords.at(i));
  const QString LText = FLines->GetTextStr();
  QString LNew = LText;
  // replace takes out as many units as the new form has, so each replacement keeps the text's
  // length and the line offsets below still hold.
  LMatcher.Apply(LText, [&](qsizetype AAt, int32_t AKeyword)
                 { LNew.replace(AAt, LConverted[size_t(AKeyword)].size(), LConverted[size_t(AKeyword)]); });
  if (LNew == LText)
    return;
  // Line by line: each changed line gets one replacement of its changed span.
  qsizetype LOffset = 0;
  // Each line is cut from the new text at the old line's length, stepping over the line's break.
  for (int32_t LLine = 0; LLine < FLines->Count(); ++LLine)
  {
    const QString& LOld = FLines->GetTextLines(LLine);
    const qsizetype LLength = LOld.size();
    const QStringView LNewLine = QStringView(LNew).mid(LOffset, LLength);
    if (LNewLine != LOld)
    {
      // The lines differ, so the scans stop at the first and last differing units. Example: "begin
      // x end" against "BEGIN x END" gives units 0 to 10, so chars 1 to 11 are replaced as one
      // span.
      qsizetype LFirst = 0;
      while (LOld.at(LFirst) == LNewLine.at(LFirst))
        ++LFirst;
      qsizetype LLastDiff = LLength - 1;
      while (LOld.at(LLastDiff) == LNewLine.at(LLastDiff))
        --LLastDiff;
      const TVellocTextPosition LBegin = GetPosition(int32_t(LFirst) + 1, LLine);
      const TVellocTextPosition LEndSpan = GetPosition(int32_t(LLastDiff) + 2, LLine);
      const QString LReplaced = LOld.mid(LFirst, LLastDiff - LFirst + 1);
      // Each changed line is recorded as a delete of the old span and an insert of the new one,
      // and the line is marked modified.
      AddUndoDelete(LBegin, LBegin, LEndSpan, LReplaced, TVellocSelectionMode::smNormal);
      AddUndoInsert(LBegin, LBegin, LEndSpan, QString(), TVellocSelectionMode::smNormal);
      FollowCharacterCount(LNewLine.mid(LFirst, LLastDiff - LFirst + 1).toString());
      FLines->Put(LLine, LNewLine.toString());
      FLines->SetLineState(LLine, TVellocLineState::lsModified);
    }
    LOffset += LLength + FLines->LineBreakLength(LLine);
  }
}

// --- Comments --------------------------------------------------------------------------

void TCustomVelloc::DoToggleLineComment()
{
  const std::vector<QString>& LTokens = FHighlighter->Comments()->LineComments();
  // Without line comment tokens there is nothing to toggle.
  if (LTokens.empty())
    return;
  BeginUpdate();
  const auto LUpdate = qScopeGuard([this] { EndUpdate(); });
  FUndoList->BeginBlock();
  const auto LBlock = qScopeGuard([this] { FUndoList->EndBlock(); });
  const bool LSelection = SelectionAvailable();
  const TVellocTextPosition LCaret = TextPosition();
  const TVellocTextPosition LRawStart = FPosition.SelectionStart;
  const TVellocTextPosition LRawEnd = FPosition.SelectionEnd;
  if (FLines->Count() == 0)
    FLines->Add(QString());
  const int32_t LFirstLine = LSelection ? SelectionStartPosition().Line : LCaret.Line;
  const int32_t LLastLine = LSelection ? SelectionEndPosition().Line : LCaret.Line;
  // Each line of the selection, or the caret line alone, is handled on its own, after the folds on
  // it are opened.
  for (int32_t LLine = LFirstLine; LLine <= LLastLine && LLine < FLines->Count(); ++LLine)
  {
    ExpandCodeFoldingAtLine(LLine);
    const QString LText = FLines->Get(LLine);
    const int32_t LBlanks = LeadingBlankCount(LText);
    const QString LLeading = LText.left(LBlanks);
    QString R = LText.mid(LBlanks);
    size_t k = 0;
    bool LFound = false;
    // The first token found after the leading blanks is removed. The next token in the list, or
    // the first one if none was found, is put at column 1, before the blanks, and after the last
    // token the line is left bare. Example with tokens // and ;: "  x" becomes "//  x", then ";
    // x", then "  x" again.
    for (; k < LTokens.size(); ++k)
      if (!LTokens[k].isEmpty() && R.startsWith(LTokens[k]))
      {
        LFound = true;
        break;
      }
    if (LFound)
    {
      const TVellocTextPosition LAt = GetPosition(LBlanks + 1, LLine);
      AddUndoDelete(LCaret, LAt, GetPosition(LBlanks + 1 + int32_t(LTokens[k].size()), LLine), LTokens[k],
                    TVellocSelectionMode::smNormal);
      R.remove(0, LTokens[k].size());
    }
    const size_t LNext = LFound ? k + 1 : 0;
    const QString LToken = LNext < LTokens.size() ? LTokens[LNext] : QString();
    FLines->Put(LLine, LToken + LLeading + R);
    if (!LToken.isEmpty())
      AddUndoInsert(LCaret, GetPosition(1, LLine), GetPosition(int32_t(LToken.size()) + 1, LLine), QString(),
                    TVellocSelectionMode::smNormal);
    FollowCharacterCount(LToken);
  }
  FPosition.SelectionStart = LRawStart;
  FPosition.SelectionEnd = LRawEnd;
  // Without a selection the caret steps down a line, so repeated presses toggle one line after
  // another.
  if (LSelection)
    SetTextPosition(LCaret);
  else
    SetTextPosition(GetPosition(LCaret.Char, std::min(LCaret.Line + 1, std::max(FLines->Count() - 1, 0))));
}

void TCustomVelloc::DoToggleBlockComment()
{
  const std::vector<QString>& LTokens = FHighlighter->Comments()->BlockComments();
  // Tokens come as open and close pairs; fewer than two tokens make no pair.
  if (LTokens.size() < 2)
    return;
  BeginUpdate();
  const auto LUpdate = qScopeGuard([this] { EndUpdate(); });
  const bool LSelection = SelectionAvailable();
  const TVellocTextPosition LCaret = TextPosition();
  const TVellocTextPosition LRawStart = FPosition.SelectionStart;
  const TVellocTextPosition LRawEnd = FPosition.SelectionEnd;
  const int32_t F = LSelection ? SelectionStartPosition().Line : LCaret.Line;
  const int32_t G = LSelection ? SelectionEndPosition().Line : LCaret.Line;
  if (F < 0 || G >= FLines->Count())
    return;
  for (int32_t LLine = F; LLine <= G; ++LLine)
    ExpandCodeFoldingAtLine(LLine);
  const size_t LPairs = LTokens.size() / 2;
  const QString LFirstText = FLines->Get(F);
  const int32_t LBlanks = LeadingBlankCount(LFirstText);
  QString R = LFirstText.mid(LBlanks);
  size_t k = 0;
  bool LFound = false;
  // Only the first line is checked for an opening token after its blanks. Pairs cycle the way line
  // tokens do: the next pair, the first when none was found, and none after the last. Unlike a
  // line comment, the opening token goes after the blanks.
  for (; k < LPairs; ++k)
    if (!LTokens[2 * k].isEmpty() && R.startsWith(LTokens[2 * k]))
    {
      LFound = true;
      break;
    }
  FUndoList->BeginBlock();
  const auto LBlock = qScopeGuard([this] { FUndoList->EndBlock(); });
  FUndoList->AddChange(crCaret, LCaret, SelectionStartPosition(), SelectionEndPosition(), QString(),
                       FSelection->ActiveMode());
  if (LFound)
  {
    AddUndoDelete(LCaret, GetPosition(LBlanks + 1, F), GetPosition(LBlanks + 1 + int32_t(LTokens[2 * k].size()), F),
                  LTokens[2 * k], TVellocSelectionMode::smNormal);
    R.remove(0, LTokens[2 * k].size());
  }
  const size_t LNext = LFound ? k + 1 : 0;
  const QString LOpen = LNext < LPairs ? LTokens[2 * LNext] : QString();
  FLines->Put(F, LFirstText.left(LBlanks) + LOpen + R);
  if (!LOpen.isEmpty())
    AddUndoInsert(LCaret, GetPosition(LBlanks + 1, F), GetPosition(LBlanks + 1 + int32_t(LOpen.size()), F), QString(),
                  TVellocSelectionMode::smNormal);
  FollowCharacterCount(LOpen);
  QString LLast = FLines->Get(G);
  // The closing token is removed only if an opening one was found and the last line ends with its
  // partner; the next pair's closing token is then appended.
  if (LFound && LLast.endsWith(LTokens[2 * k + 1]))
  {
    const int32_t LAt = int32_t(LLast.size() - LTokens[2 * k + 1].size());
    AddUndoDelete(LCaret, GetPosition(LAt + 1, G), GetPosition(int32_t(LLast.size()) + 1, G), LTokens[2 * k + 1],
                  TVellocSelectionMode::smNormal);
    LLast.chop(LTokens[2 * k + 1].size());
  }
  const QString LClose = LNext < LPairs ? LTokens[2 * LNext + 1] : QString();
  FLines->Put(G, LLast + LClose);
  if (!LClose.isEmpty())
    AddUndoInsert(LCaret, GetPosition(int32_t(LLast.size()) + 1, G),
                  GetPosition(int32_t(LLast.size() + LClose.size()) + 1, G), QString(), TVellocSelectionMode::smNormal);
  FollowCharacterCount(LClose);
  SetTextPosition(LCaret);
  FPosition.SelectionStart = LRawStart;
  FPosition.SelectionEnd = LRawEnd;
}

// --- Moving lines ------------------------------------------------------------------------

void TCustomVelloc::DoMoveLineUp()
{
  DoMoveLine(false);
}

void TCustomVelloc::DoMoveLineDown()
{
  DoMoveLine(true);
}

void TCustomVelloc::DoMoveLine(bool ADown)
{
  TVellocTextPosition LCaret = TextPosition();
  if (FLines->Count() == 0 || (ADown && LCaret.Line >= FLines->Count() - 1) || (!ADown && LCaret.Line <= 0))
    return;
  FUndoList->BeginBlock();
  const auto LBlock = qScopeGuard([this] { FUndoList->EndBlock(); });
  TVellocTextPosition LStart = SelectionStartPosition();
  TVellocTextPosition LEnd = SelectionEndPosition();
  const int32_t LOld = LCaret.Line;
  const int32_t LOther = ADown ? LOld + 1 : LOld - 1;
  const QString LText = FLines->Get(LOld);
  // The line travels with its own break.
  const TVellocStringFlags LBreak = FLines->GetLineBreakFlags(LOld);
  const bool LWasLast = LOld == FLines->Count() - 1;
  // The move is a delete and an insert inside one undo block, and InsertLine counts lines from 1.
  DoDeleteLine();
  const int32_t LNumber = ADown ? std::min(LOld + 2, FLines->Count() + 1) : LOld;
  InsertLine(LNumber, LText);
  const int32_t LNewIndex = LNumber - 1;
  if (ADown && LNewIndex == FLines->Count() - 1)
  {
    // The line became the last: the line now before it ends with the break
    // the moved line had in the middle, and the moved line with the old
    // last line's.
    FLines->SetLineBreakFlags(LNewIndex, FLines->GetLineBreakFlags(LNewIndex - 1));
    FLines->SetLineBreakFlags(LNewIndex - 1, LBreak);
  }
  else if (LWasLast)
  {
    // The last line moved up: it takes the break that ended the line now
    // after it, which becomes the last line with the moved line's break.
    FLines->SetLineBreakFlags(LNewIndex, FLines->GetLineBreakFlags(LNewIndex + 1));
    FLines->SetLineBreakFlags(LNewIndex + 1, LBreak);
  }
  else
    FLines->SetLineBreakFlags(LNewIndex, LBreak);
  LCaret.Line = LNewIndex;
  const int32_t LShift = LNewIndex - LOld;
  // A selection that starts on the moved line goes with it; one that starts on the line it passed
  // moves the other way by one.
  if (LStart.Line == LOld)
  {
    LStart.Line += LShift;
    LEnd.Line += LShift;
  }
  else if (LStart.Line == LOther)
  {
    LStart.Line -= LShift;
    LEnd.Line -= LShift;
  }
  SetTextPositionAndSelection(LCaret, LStart, LEnd);
}

void TCustomVelloc::InsertLine(int32_t ALineNumber, const QString& AValue)
{
  BeginUpdate();
  const auto LUpdate = qScopeGuard([this] { EndUpdate(); });
  FUndoList->BeginBlock();
  const auto LBlock = qScopeGuard([this] { FUndoList->EndBlock(); });
  // Numbers outside 1 to count + 1 are clamped, so a line can also go after the last.
  const int32_t LNumber = std::clamp(ALineNumber, 1, FLines->Count() + 1);
  FUndoList->AddChange(crCaret, TextPosition(), SelectionStartPosition(), SelectionEndPosition(), QString(),
                       FSelection->ActiveMode());
  const int32_t LIndex = LNumber - 1;
  FLines->Insert(LIndex, AValue);
  FLines->SetLineState(LIndex, TVellocLineState::lsModified);
  // The items hold no text: undoing an insertion removes its span, and a
  // text in the item would be put back in its place.
  FollowCharacterCount(AValue);
  // A line with one after it is recorded from its start to the next line's start. A new last line
  // is recorded from the end of the line before it, taking the break there. An only line is
  // recorded as its own text.
  if (LIndex < FLines->Count() - 1)
    AddUndoInsert(GetPosition(1, LIndex), GetPosition(1, LIndex), GetPosition(1, LIndex + 1), QString(),
                  TVellocSelectionMode::smNormal);
  else if (LIndex > 0)
    AddUndoInsert(GetPosition(1, LIndex), GetPosition(FLines->StringLength(LIndex - 1) + 1, LIndex - 1),
                  GetPosition(int32_t(AValue.size()) + 1, LIndex), QString(), TVellocSelectionMode::smNormal);
  else
    AddUndoInsert(GetPosition(1, 0), GetPosition(1, 0), GetPosition(int32_t(AValue.size()) + 1, 0), QString(),
                  TVellocSelectionMode::smNormal);
}

// --- Synchronized edit -------------------------------------------------------------------

void TCustomVelloc::DoSyncEdit()
{
  if (!FSyncEdit->Visible())
    return;
  const int32_t LEditLine = FSyncEdit->EditBeginPosition().Line;
  if (LEditLine < 0 || LEditLine >= FLines->Count())
    return;
  // The text of the edited range, between its begin and end chars, read afresh from the store.
  const auto LEditedText = [&]
  {
    return FLines->GetTextLines(LEditLine).mid(
        FSyncEdit->EditBeginPosition().Char - 1,
        std::max(FSyncEdit->EditEndPosition().Char - FSyncEdit->EditBeginPosition().Char, 0));
  };
  const QString W = LEditedText();
  const int32_t LWidth = FSyncEdit->EditWidth();
  // The change in width, applied to every item. Example: a 3-unit name typed out to 5 units gives
  // 2.
  const int32_t LDelta = int32_t(W.size()) - LWidth;
  TVellocTextPosition LCaret = TextPosition();
  FLines->BeginUpdate();
  const auto LUpdate = qScopeGuard([this] { FLines->EndUpdate(); });
  TVellocSyncEdit::TSyncItems& LItems = FSyncEdit->SyncItems();
  for (size_t i = 0; i < LItems.size(); ++i)
  {
    TVellocTextPosition& LItem = *LItems[i];
    // An item before the edited range on its line pushes the range and the caret along by the
    // change once its own text is replaced. Other items on that line move by the change already
    // made there.
    if (LItem.Line == LEditLine && LItem.Char < FSyncEdit->EditBeginPosition().Char)
    {
      FSyncEdit->MoveBeginPositionChar(LDelta);
      FSyncEdit->MoveEndPositionChar(LDelta);
      LCaret.Char += LDelta;
    }
    else if (LItem.Line == LEditLine)
      LItem.Char += LDelta;
    if (LItem.Line < 0 || LItem.Line >= FLines->Count())
      continue;
    QString LLine = FLines->Get(LItem.Line);
    // Each item's old LWidth units are replaced by the edited text and recorded as a delete and an
    // insert that keeps them.
    const QString LReplaced = LLine.mid(LItem.Char - 1, LWidth);
    FUndoList->AddChange(crDelete, LItem, LItem, GetPosition(LItem.Char + LWidth, LItem.Line), QString(),
                         FSelection->ActiveMode());
    FUndoList->AddChange(crInsert, LItem, LItem, GetPosition(LItem.Char + int32_t(W.size()), LItem.Line), LReplaced,
                         FSelection->ActiveMode());
    FollowCharacterCount(W, LReplaced);
    LLine.replace(LItem.Char - 1, LWidth, W);
    FLines->Put(LItem.Line, LLine);
    // Later items on the same line move by the change this one made.
    for (size_t j = i + 1; j < LItems.size(); ++j)
      if (LItems[j]->Line == LItem.Line)
        LItems[j]->Char += LDelta;
  }
  // The new width is kept for the next call, which measures its change from it.
  FSyncEdit->SetEditWidth(FSyncEdit->EditEndPosition().Char - FSyncEdit->EditBeginPosition().Char);
  SetTextPosition(LCaret);
}
