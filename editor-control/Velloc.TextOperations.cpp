/*
 * Implements the control's commands on whole lines and text: sorting, trimming, deleting lines,
 * comments and white space, toggling case, replacing a line, and counting words and characters.
 * The editing commands open an update and an undo block through scope guards. They record the old
 * span as an undo deletion and the new span as an undo insertion, then place the caret. Line
 * ranges come from LineOperationRange and TextLineCount, which leave out a final empty line that
 * has no break before it. Every line deletion here goes through DeleteLineSet, and a column
 * selection is sorted or trimmed as its own store and written back as the selected text.
 */
#include "Velloc.h"
#include "Velloc.Highlighter.Rules.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.Marks.h"
#include "Velloc.Selection.h"
#include "Velloc.Utils.h"

#include <QScopeGuard>
#include <algorithm>

namespace
{

using enum TVellocChangeReason;
using K = TKeyCommands;

// Blank as a trim sees it: nothing but characters up to the blank, U+001A
// (a NUL of the file) not among them.
bool IsBlankLine(const QString& AText)
{
  // Example: "\t  " and an empty line are blank, and a line holding only U+001A is not.
  return std::all_of(AText.cbegin(), AText.cend(), [](QChar C) { return C.unicode() <= 32 && C.unicode() != 0x1A; });
}

// Upper case unit by unit, so that lengths stay.
QString UnitsUpper(const QString& AText)
{
  // QChar::toUpper maps one unit to one unit, whereas QString::toUpper can lengthen text, such as
  // 'ß' to "SS".
  QString LResult = AText;
  for (QChar& C : LResult)
    C = C.toUpper();
  return LResult;
}

// The rows of a column block's text; AFinalBreak tells whether the text
// ended with a break after its last row.
QStringList BlockRows(const QString& AText, bool& AFinalBreak)
{
  // Example: "a\r\nb\n" gives "a" and "b" with a final break, and "a\nb" gives the same rows
  // without one. A lone "\r\n" counts as one break.
  QStringList LRows;
  qsizetype LStart = 0;
  for (qsizetype i = 0; i < AText.size(); ++i)
    if (AText.at(i) == u'\r' || AText.at(i) == u'\n')
    {
      LRows.append(AText.mid(LStart, i - LStart));
      if (AText.at(i) == u'\r' && i + 1 < AText.size() && AText.at(i + 1) == u'\n')
        ++i;
      LStart = i + 1;
    }
  // Empty text yields one empty row and no final break, so the list is never empty.
  AFinalBreak = LStart == AText.size() && !LRows.isEmpty();
  if (!AFinalBreak)
    LRows.append(AText.mid(LStart));
  return LRows;
}

bool IsCommentType(TVellocRangeType AType)
{
  return AType == TVellocRangeType::ttBlockComment || AType == TVellocRangeType::ttLineComment;
}

// Whether the range or one that encloses it is a comment. Definitions may
// link ranges in a circle, so the walk up is bounded.
bool InComment(const TVellocRange* ARange)
{
  // An enclosing comment more than 32 levels up is not found.
  for (int LDepth = 0; ARange && LDepth < 32; ++LDepth, ARange = ARange->Parent())
    if (IsCommentType(ARange->TokenType()))
      return true;
  return false;
}

} // namespace

// --- Shared steps --------------------------------------------------------------------

int32_t TCustomVelloc::TextLineCount() const
{
  // Example: a store of "a", "b", "" with no trailing break counts 2 text lines. With a trailing
  // break, or a non-empty last line, it counts 3. A store of one empty line counts 1.
  const int32_t LCount = FLines->Count();
  return LCount > 1 && !FLines->TrailingLineBreak() && FLines->GetTextLines(LCount - 1).isEmpty() ? LCount - 1 : LCount;
}

void TCustomVelloc::LineOperationRange(int32_t& AFirst, int32_t& ALast) const
{
  AFirst = 0;
  ALast = TextLineCount() - 1;
  if (!SelectionAvailable())
    return;
  ALast = FLines->Count() - 1;
  const TVellocTextPosition LStart = SelectionStartPosition();
  const TVellocTextPosition LEnd = SelectionEndPosition();
  AFirst = std::clamp(LStart.Line, 0, std::max(ALast, 0));
  const int32_t LLast = LEnd.Char == 1 && LEnd.Line > LStart.Line ? LEnd.Line - 1 : LEnd.Line;
  ALast = std::clamp(LLast, AFirst, ALast);
}

TVellocTextPosition TCustomVelloc::LinesEnd(int32_t ALast) const
{
  if (ALast < FLines->Count() - 1)
    return GetPosition(1, ALast + 1);
  return GetPosition(ALast >= 0 ? FLines->StringLength(ALast) + 1 : 1, std::max(ALast, 0));
}

// Lines keep their own breaks, and the store's last line gets none. Two units per line are
// reserved for a CR LF break, and AFirst past LLast gives an empty string.
QString TCustomVelloc::LinesText(int32_t AFirst, int32_t ALast) const
{
  const int32_t LLast = std::min(ALast, FLines->Count() - 1);
  qsizetype LSize = 0;
  for (int32_t i = AFirst; i <= LLast; ++i)
    LSize += FLines->StringLength(i) + 2;
  QString LText;
  LText.reserve(LSize);
  for (int32_t i = AFirst; i <= LLast; ++i)
  {
    LText += FLines->GetTextLines(i);
    if (i < FLines->Count() - 1)
      LText += FLines->GetLineBreak(i);
  }
  return LText;
}

// Wraps a store operation over a line range with undo, update and caret handling.
void TCustomVelloc::SortOrTrim(
    const std::function<void(TVellocLines& ALines, int32_t AFirst, int32_t ALast)>& AOperation)
{
  if (ReadOnly())
    return;
  BeginUpdate();
  // The guards run in reverse order on every return or exception, so EndUndoBlock comes before
  // EndUpdate.
  const auto LUpdate = qScopeGuard([this] { EndUpdate(); });
  BeginUndoBlock();
  const auto LBlock = qScopeGuard([this] { EndUndoBlock(); });
  const TVellocTextPosition LCaret = TextPosition();
  if (FSelection->ActiveMode() == TVellocSelectionMode::smColumn)
  {
    // The block's rows go through a store of their own and come back as
    // the selected text.
    if (!SelectionAvailable())
      SelectAll();
    bool LFinalBreak = false;
    const QStringList LRows = BlockRows(SelectedText(), LFinalBreak);
    TVellocLines LBlockLines;
    // A new store holds one empty line.
    LBlockLines.Clear();
    LBlockLines.SetSortOptions(FLines->SortOptions());
    for (const QString& LRow : LRows)
      LBlockLines.Add(LRow);
    AOperation(LBlockLines, 0, LBlockLines.Count() - 1);
    QStringList LResult;
    for (int32_t i = 0; i < LBlockLines.Count(); ++i)
      LResult.append(LBlockLines.GetTextLines(i));
    // Rows are rejoined with the store's default break, not the ones they had, and the trailing
    // break comes back only if the block had one.
    QString LText = LResult.join(FLines->DefaultLineBreak());
    if (LFinalBreak)
      LText += FLines->DefaultLineBreak();
    SetSelectedText(LText);
    return;
  }
  const bool LSelection = SelectionAvailable();
  int32_t LFirst = 0;
  int32_t LLast = 0;
  LineOperationRange(LFirst, LLast);
  if (!LSelection)
    FUndoList->AddChange(crSelection, LCaret, LCaret, LCaret, QString(), TVellocSelectionMode::smNormal);
  const TVellocTextPosition LBegin = GetPosition(1, LFirst);
  // The break after the range goes with it, so that undoing gives every
  // line its own break back.
  AddUndoDelete(LCaret, LBegin, LinesEnd(LLast), LinesText(LFirst, LLast), TVellocSelectionMode::smNormal);
  AOperation(*FLines, LFirst, LLast);
  if (LLast >= LFirst)
    FLines->SetLineStates(LFirst, LLast, TVellocLineState::lsModified);
  for (int32_t i = LFirst; i <= LLast; ++i)
    FollowCharacterCount(FLines->GetTextLines(i));
  AddUndoInsert(LCaret, LBegin, LinesEnd(LLast), QString(), TVellocSelectionMode::smNormal);
  // With a selection, the result is selected from its first line's start to its last line's end,
  // with the caret at the end. Without one, the caret keeps its line and its char is clamped: char
  // 20 on a line now 8 long becomes 9.
  if (LSelection)
  {
    const TVellocTextPosition LEnd = GetPosition(FLines->StringLength(LLast) + 1, LLast);
    SetTextPositionAndSelection(LEnd, LBegin, LEnd);
  }
  else if (LCaret.Line < FLines->Count())
    SetTextPosition(GetPosition(std::min(LCaret.Char, FLines->StringLength(LCaret.Line) + 1), LCaret.Line));
}

// --- Sorting and trimming ------------------------------------------------------------

void TCustomVelloc::Sort(TVellocSortOptions AOptions)
{
  if (ReadOnly())
    return;
  // A random order comes from the line store's generator, which the system
  // seeds.
  FLines->SetSortOptions(AOptions);
  SortOrTrim([](TVellocLines& ALines, int32_t AFirst, int32_t ALast) { ALines.Sort(AFirst, ALast); });
}

void TCustomVelloc::TrimText(TVellocTrimStyle ATrimStyle)
{
  // SortOrTrim checks ReadOnly itself.
  SortOrTrim([ATrimStyle](TVellocLines& ALines, int32_t AFirst, int32_t ALast)
             { ALines.Trim(ATrimStyle, AFirst, ALast); });
}

void TCustomVelloc::TrimBeginning()
{
  if (ReadOnly())
    return;
  std::vector<int32_t> LLines;
  const int32_t LCount = TextLineCount();
  // Collects blank lines from the top and stops at the first line that is not blank.
  for (int32_t i = 0; i < LCount && IsBlankLine(FLines->GetTextLines(i)); ++i)
    LLines.push_back(i);
  DeleteLineSet(LLines);
}

void TCustomVelloc::TrimEnd()
{
  if (ReadOnly())
    return;
  const int32_t LCount = TextLineCount();
  // Walks back from the last text line, then lists the blank tail in ascending order as
  // DeleteLineSet needs.
  int32_t LFirst = LCount;
  while (LFirst > 0 && IsBlankLine(FLines->GetTextLines(LFirst - 1)))
    --LFirst;
  std::vector<int32_t> LLines;
  for (int32_t i = LFirst; i < LCount; ++i)
    LLines.push_back(i);
  DeleteLineSet(LLines);
}

// --- Deleting lines ------------------------------------------------------------------

void TCustomVelloc::DeleteLineSet(const std::vector<int32_t>& AIndexes)
{
  // Expects indexes sorted ascending, without duplicates and inside the store. DeleteLines with a
  // vector checks this, and the other callers build the indexes in order. A store of one empty
  // line is left alone.
  const int32_t LCount = FLines->Count();
  if (AIndexes.empty() || (LCount == 1 && FLines->GetTextLines(0).isEmpty()))
    return;
  const int32_t LFirst = AIndexes.front();
  const int32_t LLast = AIndexes.back();
  const int32_t LDeleted = int32_t(AIndexes.size());
  const bool LAll = LDeleted == LCount;
  // The last line kept, when the deletion reaches the end of the text.
  int32_t LLastKept = LLast;
  // Example: 10 lines with indexes 2, 8 and 9 give LLastKept 7, and indexes 7, 8 and 9 give
  // LLastKept 6, which is below LFirst.
  for (size_t k = AIndexes.size(); LLastKept >= 0 && k > 0 && AIndexes[k - 1] == LLastKept; --k)
    --LLastKept;
  const bool LReachesEnd = LLast == LCount - 1;

  TVellocTextPosition LBegin = GetPosition(1, LFirst);
  TVellocTextPosition LOldEnd = LinesEnd(LLast);
  QString LOldText;
  // The last line has no break after it, so deleting only the final lines takes the break before
  // them. Otherwise an empty line would stay behind.
  if (LReachesEnd && !LAll && LLastKept < LFirst)
  {
    // Only lines at the end go: with the break before them.
    LBegin = GetPosition(FLines->StringLength(LLastKept) + 1, LLastKept);
    LOldText = FLines->GetLineBreak(LLastKept) + LinesText(LFirst, LLast);
  }
  else if (LAll)
  {
    LBegin = GetPosition(1, 0);
    LOldText = LinesText(0, LCount - 1);
  }
  else
    LOldText = LinesText(LFirst, LLast);

  BeginUpdate();
  const auto LUpdate = qScopeGuard([this] { EndUpdate(); });
  BeginUndoBlock();
  const auto LBlock = qScopeGuard([this] { EndUndoBlock(); });
  const TVellocDocument::TEditScope LEditing(*FDocument, this);
  const TVellocTextPosition LCaret = TextPosition();
  FUndoList->AddChange(crCaret, LCaret, SelectionStartPosition(), SelectionEndPosition(), QString(),
                       FSelection->ActiveMode());
  AddUndoDelete(LCaret, LBegin, LOldEnd, LOldText, TVellocSelectionMode::smNormal);
  // A line's new index: its own less the deleted lines before it; a deleted
  // line's is that of the line that follows it up.
  const auto LNewLine = [&](int32_t ALine)
  {
    const auto LBefore = std::lower_bound(AIndexes.begin(), AIndexes.end(), ALine) - AIndexes.begin();
    return std::clamp(ALine - int32_t(LBefore), 0, std::max(LCount - LDeleted - 1, 0));
  };
  if (LAll)
  {
    // Deleting every line still leaves the store with one empty line.
    FLines->DeleteLines(1, LCount - 1);
    if (!FLines->GetTextLines(0).isEmpty())
      FLines->Put(0, QString());
  }
  else if (LLast - LFirst + 1 == LDeleted)
    FLines->DeleteLines(LFirst, LDeleted);
  else
  {
    // The store tells of scattered deletions as one change: the marks are
    // moved here, each once.
    for (TVellocMarkList* LList : {FBookmarkList, FMarkList})
      for (int32_t i = 0; i < LList->Count(); ++i)
        LList->Items(i)->SetLine(LNewLine(LList->Items(i)->Line()));
    FLines->DeleteLines(AIndexes);
  }
  // What stands between the begin and the old end now.
  TVellocTextPosition LNewEnd = LBegin;
  if (!LAll && LLastKept > LFirst)
  {
    const int32_t LKeptLast = LReachesEnd ? LNewLine(LLastKept) : LNewLine(LLast);
    LNewEnd = LReachesEnd ? GetPosition(FLines->StringLength(LKeptLast) + 1, LKeptLast) : GetPosition(1, LKeptLast);
    for (int32_t i = LFirst; i <= LKeptLast - (LReachesEnd ? 0 : 1); ++i)
      FollowCharacterCount(FLines->GetTextLines(i));
    AddUndoInsert(LCaret, LBegin, LNewEnd, QString(), TVellocSelectionMode::smNormal);
  }
  // The caret follows its line's new index, and its char is clamped to that line's length plus 1.
  const int32_t LCaretLine = LAll ? 0 : LNewLine(LCaret.Line);
  const TVellocTextPosition LNewCaret =
      GetPosition(std::min(LCaret.Char, FLines->StringLength(LCaretLine) + 1), LCaretLine);
  SetTextPositionAndSelection(LNewCaret, LNewCaret, LNewCaret);
}

void TCustomVelloc::DeleteEmptyLines()
{
  if (ReadOnly())
    return;
  std::vector<int32_t> LLines;
  const int32_t LCount = TextLineCount();
  for (int32_t i = 0; i < LCount; ++i)
    if (IsBlankLine(FLines->GetTextLines(i)))
      LLines.push_back(i);
  DeleteLineSet(LLines);
}

void TCustomVelloc::DeleteLines(int32_t ALineNumber, int32_t ACount)
{
  if (ReadOnly() || ACount <= 0 || ALineNumber < 1 || ALineNumber > FLines->Count())
    return;
  const int32_t LEnd = std::min(int64_t(ALineNumber) - 1 + ACount, int64_t(FLines->Count()));
  std::vector<int32_t> LLines;
  for (int32_t i = ALineNumber - 1; i < LEnd; ++i)
    LLines.push_back(i);
  DeleteLineSet(LLines);
}

void TCustomVelloc::DeleteLines(const std::vector<int32_t>& AIndexes)
{
  if (ReadOnly() || AIndexes.empty() || AIndexes.front() < 0 || AIndexes.back() >= FLines->Count() ||
      !std::is_sorted(AIndexes.begin(), AIndexes.end()) ||
      std::adjacent_find(AIndexes.begin(), AIndexes.end()) != AIndexes.end())
    return;
  DeleteLineSet(AIndexes);
}

// --- Comments and white space --------------------------------------------------------

void TCustomVelloc::DeleteComments()
{
  // The highlighter range is reset once and carried from line to line, so a comment spanning lines
  // is followed.
  if (ReadOnly() || !FHighlighter->Loaded() || FLines->Count() == 0)
    return;
  // Every token read inside a comment goes, its closing token too; what
  // follows a closed comment stays.
  QStringList LNew;
  LNew.reserve(FLines->Count());
  FHighlighter->ResetRange();
  for (int32_t i = 0; i < FLines->Count(); ++i)
  {
    const QString& LOld = FLines->GetTextLines(i);
    QString LLine;
    TVellocRange* LBefore = FHighlighter->Range();
    FHighlighter->SetLine(LOld);
    while (!FHighlighter->EndOfLine())
    {
      // A token is kept only when the range before it, the range after reading it and its own type
      // are all outside comments. A token that enters or leaves a comment range therefore goes
      // too.
      if (!InComment(LBefore) && !InComment(FHighlighter->Range()) && !IsCommentType(FHighlighter->TokenType()))
        LLine += QStringView(LOld).mid(FHighlighter->TokenPosition(), FHighlighter->TokenLength());
      LBefore = FHighlighter->Range();
      FHighlighter->Next();
    }
    // Kept tokens are substrings of the old line, so an equal length means nothing was removed,
    // and the old string is reused.
    LNew.append(LLine.size() == LOld.size() ? LOld : LLine);
  }
  int32_t LFirst = 0;
  // Only the span from the first to the last changed line is rewritten and recorded. If no line
  // changed, nothing is done, and the backward loop needs no bound because some line differs.
  while (LFirst < FLines->Count() && LNew.at(LFirst) == FLines->GetTextLines(LFirst))
    ++LFirst;
  if (LFirst == FLines->Count())
    return;
  int32_t LLast = FLines->Count() - 1;
  while (LNew.at(LLast) == FLines->GetTextLines(LLast))
    --LLast;
  BeginUpdate();
  const auto LUpdate = qScopeGuard([this] { EndUpdate(); });
  BeginUndoBlock();
  const auto LBlock = qScopeGuard([this] { EndUndoBlock(); });
  const TVellocDocument::TEditScope LEditing(*FDocument, this);
  const TVellocTextPosition LCaret = TextPosition();
  FUndoList->AddChange(crCaret, LCaret, SelectionStartPosition(), SelectionEndPosition(), QString(),
                       FSelection->ActiveMode());
  const TVellocTextPosition LBegin = GetPosition(1, LFirst);
  AddUndoDelete(LCaret, LBegin, LinesEnd(LLast), LinesText(LFirst, LLast), TVellocSelectionMode::smNormal);
  for (int32_t i = LFirst; i <= LLast; ++i)
  {
    if (LNew.at(i) != FLines->GetTextLines(i))
      FLines->Put(i, LNew.at(i));
    FollowCharacterCount(LNew.at(i));
  }
  AddUndoInsert(LCaret, LBegin, LinesEnd(LLast), QString(), TVellocSelectionMode::smNormal);
  // The caret goes to the beginning of the text with no selection.
  SetTextPositionAndSelection(GetBOFPosition(), GetBOFPosition(), GetBOFPosition());
}

// Without a selection the whole text is used. If nothing changes, the earlier caret and selection
// come back and no undo entry is made.
void TCustomVelloc::DeleteWhitespace()
{
  if (ReadOnly())
    return;
  BeginUpdate();
  const auto LUpdate = qScopeGuard([this] { EndUpdate(); });
  BeginUndoBlock();
  const auto LBlock = qScopeGuard([this] { EndUndoBlock(); });
  const TVellocTextPosition LCaret = TextPosition();
  const TVellocTextPosition LSelectionStart = FPosition.SelectionStart;
  const TVellocTextPosition LSelectionEnd = FPosition.SelectionEnd;
  if (!SelectionAvailable())
    SelectAll();
  const QString LOld = SelectedText();
  const QString LNew = RemoveWhiteSpace(LOld);
  if (LNew == LOld)
  {
    SetTextPositionAndSelection(LCaret, LSelectionStart, LSelectionEnd);
    return;
  }
  // The caret entry records the selection as it was before SelectAll.
  FUndoList->AddChange(crCaret, LCaret, LSelectionStart, LSelectionEnd, QString(), FSelection->ActiveMode());
  const TVellocTextPosition LStart = SelectionStartPosition();
  SetSelectedText(LNew);
  SetTextPositionAndSelection(LStart, LStart, LStart);
}

// --- Letter case ---------------------------------------------------------------------

void TCustomVelloc::ToggleSelectedCase(int32_t ACase)
{
  // An ACase of -1 continues the cycle, and 0 to 8 choose a step. The cycle restarts when the
  // selection differs from the stored text other than by case. Example: "abc" turned into "ABC"
  // still matches, so the next call lowers it.
  if (ReadOnly() || ACase < -1 || ACase > 8 || !SelectionAvailable())
    return;
  BeginUpdate();
  const auto LUpdate = qScopeGuard([this] { EndUpdate(); });
  const QString LSelected = SelectedText();
  if (UnitsUpper(LSelected) != UnitsUpper(FToggleCase.Text))
  {
    FToggleCase.Cycle = 0;
    FToggleCase.Text = LSelected;
  }
  if (ACase != -1)
    FToggleCase.Cycle = ACase;
  const bool LColumn = FSelection->ActiveMode() == TVellocSelectionMode::smColumn;
  TVellocCommand LCommand = 0;
  // Step 5 runs no command. Steps 6 to 8 are reached only through ACase and map to three
  // consecutive command values.
  switch (FToggleCase.Cycle)
  {
  case 0: LCommand = LColumn ? K::UpperCaseBlock : K::UpperCase; break;
  case 1: LCommand = LColumn ? K::LowerCaseBlock : K::LowerCase; break;
  case 2: LCommand = LColumn ? K::AlternatingCaseBlock : K::AlternatingCase; break;
  case 3: LCommand = K::SentenceCase; break;
  case 4: LCommand = K::TitleCase; break;
  case 6:
  case 7:
  case 8: LCommand = TVellocCommand(628 + FToggleCase.Cycle - 6); break;
  default: break;
  }
  const TVellocTextPosition LCaret = TextPosition();
  const TVellocTextPosition LStart = FPosition.SelectionStart;
  const TVellocTextPosition LEnd = FPosition.SelectionEnd;
  const TVellocSelectionMode LMode = FSelection->ActiveMode();
  if (LCommand != 0)
    CommandProcessor(LCommand);
  // The caret, selection and selection mode are put back as they were before the command.
  SetTextPositionAndSelection(LCaret, LStart, LEnd);
  FSelection->SetActiveMode(LMode);
  // Steps advance 0, 1 and so on to 5 and then wrap to 0. After steps 6 to 8 the next step is also
  // 0.
  FToggleCase.Cycle = FToggleCase.Cycle + 1 > 5 ? 0 : FToggleCase.Cycle + 1;
}

// --- Single lines --------------------------------------------------------------------

void TCustomVelloc::ReplaceLine(int32_t ALineNumber, const QString& AValue, TVellocStringFlags AFlags)
{
  // ALineNumber is 1-based. A value outside the store does nothing.
  if (ALineNumber < 1 || ALineNumber > FLines->Count())
    return;
  const int32_t LLine = ALineNumber - 1;
  BeginUpdate();
  const auto LUpdate = qScopeGuard([this] { EndUpdate(); });
  BeginUndoBlock();
  const auto LBlock = qScopeGuard([this] { EndUndoBlock(); });
  const TVellocDocument::TEditScope LEditing(*FDocument, this);
  const TVellocTextPosition LCaret = TextPosition();
  const QString LOld = FLines->GetTextLines(LLine);
  const TVellocTextPosition LBegin = GetPosition(1, LLine);
  // The old text comes back on undo in place of the new one: recorded as a
  // deletion and an insertion, which the undo engine reverses exactly.
  AddUndoDelete(LCaret, LBegin, GetPosition(int32_t(LOld.size()) + 1, LLine), LOld, TVellocSelectionMode::smNormal);
  FLines->Put(LLine, AValue);
  if (AFlags.Contains(TVellocStringFlag::sfEmptyLine))
    FLines->IncludeFlag(LLine, TVellocStringFlag::sfEmptyLine);
  else
    FLines->ExcludeFlag(LLine, TVellocStringFlag::sfEmptyLine);
  // An empty value has nothing to insert, so undo records only the deletion.
  if (!AValue.isEmpty())
    AddUndoInsert(LCaret, LBegin, GetPosition(int32_t(AValue.size()) + 1, LLine), QString(),
                  TVellocSelectionMode::smNormal);
  FollowCharacterCount(AValue);
}

// --- Counts --------------------------------------------------------------------------

int32_t TCustomVelloc::WordCount(bool ASelected)
{
  // Words are runs between characters with a code of 32 or less and word-break characters. A run
  // counts only when all of it is letters, and a surrogate pair is tested as one code point.
  // Example: "abc d2 ef" counts 2, and lines are counted separately so no run spans a break.
  int32_t LCount = 0;
  int32_t LRun = 0;
  bool LLetters = true;
  const auto LEndRun = [&]
  {
    if (LRun > 0 && LLetters)
      ++LCount;
    LRun = 0;
    LLetters = true;
  };
  const auto LCountText = [&](const QString& AText)
  {
    for (qsizetype i = 0; i < AText.size(); ++i)
    {
      const QChar C = AText.at(i);
      if (C.unicode() <= 32 || IsWordBreakChar(C))
      {
        LEndRun();
        continue;
      }
      ++LRun;
      if (C.isHighSurrogate() && i + 1 < AText.size() && AText.at(i + 1).isLowSurrogate())
      {
        LLetters = LLetters && QChar::isLetter(QChar::surrogateToUcs4(C, AText.at(i + 1)));
        ++i;
      }
      else
        LLetters = LLetters && C.isLetter();
    }
    LEndRun();
  };
  if (ASelected)
    LCountText(SelectedText());
  else
    for (int32_t i = 0; i < FLines->Count(); ++i)
      LCountText(FLines->GetTextLines(i));
  return LCount;
}

int32_t TCustomVelloc::CharacterCount(bool ASelected)
{
  // A selection is counted fresh each time. The whole-text count is cached until Calculate is set
  // again.
  if (ASelected)
    return CountVisibleCharacters(SelectedText());
  if (FCharacterCount.Calculate)
  {
    int32_t LCount = 0;
    for (int32_t i = 0; i < FLines->Count(); ++i)
      LCount += CountVisibleCharacters(FLines->GetTextLines(i));
    FCharacterCount.Value = LCount;
    FCharacterCount.Calculate = false;
  }
  return FCharacterCount.Value;
}

// True also when every line holds only spaces, tabs or other codes up to 32 except U+001A.
bool TCustomVelloc::IsEmpty() const
{
  for (int32_t i = 0; i < FLines->Count(); ++i)
    if (!IsBlankLine(FLines->GetTextLines(i)))
      return false;
  return true;
}
