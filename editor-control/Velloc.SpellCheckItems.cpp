// The control's list of misspelt words, kept in step with the line store.
#include "Velloc.h"
#include "Velloc.Highlighter.Comments.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.SpellCheck.h"

#include <algorithm>

namespace
{
// An empty token also passes, since all_of holds on an empty range. CheckSpelling therefore also
// requires at least two characters.
bool LettersOnly(const QString& AToken)
{
  return std::all_of(AToken.begin(), AToken.end(), [](QChar C) { return C.isLetter(); });
}

// Strict order by line, then by character, used to re-sort the items after appending.
bool ItemBefore(const TVellocTextPosition& A, const TVellocTextPosition& B)
{
  return A.Line < B.Line || (A.Line == B.Line && A.Char < B.Char);
}

// The list is sorted: walk from its end, skip the items beyond ALast, then
// drop them while they are at or below AFirst.
void RemoveItems(QList<TVellocTextPosition>& AItems, int32_t AFirst, int32_t ALast)
{
  int32_t i = AItems.size() - 1;
  while (i >= 0 && AItems[i].Line > ALast)
    --i;
  int32_t LEnd = i + 1;
  while (i >= 0 && AItems[i].Line >= AFirst)
    --i;
  AItems.remove(i + 1, LEnd - (i + 1));
}
} // namespace

void TCustomVelloc::MarkListChanged(QObject*)
{
  Invalidate();
}

// Appends items for the lines in range without removing older ones. Callers drop the stale items
// for those lines first and sort afterwards. ALastLine is clamped to the store, and nothing is
// checked in simple mode or without a checker or line store.
void TCustomVelloc::CheckSpelling(int32_t AFirstLine, int32_t ALastLine)
{
  if (FSimpleMode || !FSpellCheck || !FLines)
    return;
  ALastLine = std::min(ALastLine, FLines->Count() - 1);
  QList<TVellocTextPosition>& LItems = FSpellCheck->Items();
  const bool LHighlighted = FHighlighter && FHighlighter->Loaded();
  const TVellocHighlighterComments* LComments = LHighlighted ? FHighlighter->Comments() : nullptr;
  // With a loaded highlighter that found comments, only comment and string tokens are checked.
  // Otherwise every token is checked.
  const bool LAnyComments = LComments && (LComments->BlockCommentsFound() || LComments->LineCommentsFound());
  const auto LCheck = [&](const QString& AToken, int32_t AStart, int32_t ALine)
  {
    // AStart is a 0-based index and is stored 1-based. A token like "x1" or "a" is never looked
    // up.
    if (AToken.size() >= 2 && LettersOnly(AToken) && !FSpellCheck->IsCorrectlyWritten(AToken))
      LItems.append({AStart + 1, ALine});
  };
  for (int32_t LLine = std::max(AFirstLine, 0); LLine <= ALastLine; ++LLine)
  {
    if (!LHighlighted)
    {
      // No tokens to go by: every word of letters counts.
      const QString LText = FLines->GetTextLines(LLine);
      int32_t LPos = 0;
      while (LPos < LText.size())
      {
        const int32_t LStart = LPos;
        // The line splits into alternating runs of word characters (letters, digits, underscore)
        // and other characters. Only word runs go on, and a run such as "ab_c" is then rejected by
        // LettersOnly.
        const bool LWord = LText[LPos].isLetterOrNumber() || LText[LPos] == u'_';
        while (LPos < LText.size() && (LText[LPos].isLetterOrNumber() || LText[LPos] == u'_') == LWord)
          ++LPos;
        if (LWord)
          LCheck(LText.mid(LStart, LPos - LStart), LStart, LLine);
      }
      continue;
    }
    SetHighlighterLine(LLine);
    while (!FHighlighter->EndOfLine())
    {
      const TVellocRangeType LType = FHighlighter->TokenType();
      if (!LAnyComments || LType == TVellocRangeType::ttBlockComment || LType == TVellocRangeType::ttLineComment ||
          LType == TVellocRangeType::ttString)
        LCheck(FHighlighter->GetToken(), FHighlighter->TokenPosition(), LLine);
      FHighlighter->Next();
    }
  }
}

void TCustomVelloc::UpdateSpellCheckItems(int32_t ALine, int32_t ACount, int32_t ALastChanged)
{
  if (!FSpellCheck)
    return;
  QList<TVellocTextPosition>& LItems = FSpellCheck->Items();
  if (ACount < 0)
    RemoveItems(LItems, ALine, ALine - ACount - 1);
  if (ACount != 0)
    for (TVellocTextPosition& LItem : LItems)
      if (LItem.Line >= ALine)
        LItem.Line += ACount;
  // The lines whose text or highlighter state changed are checked again.
  const int32_t LFirst = ALine;
  // With a deletion and ALastChanged below ALine, no line needs checking again, and the shift
  // alone suffices.
  const int32_t LLast = std::max(ACount > 0 ? ALine + ACount - 1 : ALine, ALastChanged);
  if (ACount < 0 && LLast < ALine)
    return;
  // After an insertion the new lines hold no items yet, so removal starts past them at ALine +
  // ACount.
  RemoveItems(LItems, ACount > 0 ? ALine + ACount : LFirst, LLast);
  CheckSpelling(LFirst, LLast);
  // CheckSpelling appended its finds at the end, and searches over the list need it in position
  // order again.
  std::stable_sort(LItems.begin(), LItems.end(), ItemBefore);
}

void TCustomVelloc::DoSpellCheck()
{
  if (!FSpellCheck)
    return;
  // A full pass: the list starts empty, and every line is checked only when the spell-check option
  // is set.
  FSpellCheck->ClearItems();
  if (FOptions.Contains(TVellocOption::eoSpellCheck))
  {
    try
    {
      CheckSpelling(0, FLines->Count() - 1);
      const QList<TVellocTextPosition>& LItems = FSpellCheck->Items();
      if (!LItems.isEmpty())
      {
        const TVellocTextPosition LFirst = LItems.first();
        const QString LText = FLines->GetTextLines(LFirst.Line);
        // The caret goes just past the first misspelt word. Example: an item at Char 5 on "the
        // wrod here" starts at index 4, runs while letters to index 8, and puts the caret at char
        // 9.
        int32_t LEnd = LFirst.Char - 1;
        while (LEnd < LText.size() && LText[LEnd].isLetter())
          ++LEnd;
        SetTextPosition(GetPosition(LEnd + 1, LFirst.Line));
      }
    }
    catch (...)
    {
      // On a failure the minimap is still cleared and a repaint requested, then the exception goes
      // on.
      ClearMinimapBuffer();
      Invalidate();
      throw;
    }
  }
  ClearMinimapBuffer();
  Invalidate();
}
