/*
 * Finds the pair current at the caret and stores it in FMatchingPair, where Current holds the kind
 * of result and CurrentMatch holds the tokens and their positions. ScanMatchingPair runs the token
 * search first and falls back to ScanTagMatchingPair or ScanRegionMatchingPair only when that
 * search found nothing, so these two set Current only when they succeed. Tag pairs come from a
 * TVellocTagPairIndex that BuildTagPairs fills in one pass over all lines. That index is kept in
 * FTagPairIndex and made anew whenever its Generation differs from FTextGeneration.
 */
#include "Velloc.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.MatchingPairs.h"

#include "Velloc.Utils.h"

#include <QHash>

// Which pair is current at the caret: the token pairs of the highlighter,
// else the tag pair (highlighters that fold tags) or the folding region.

// Every opening tag that a closing tag of its name pops, over the whole
// text, by name; made once per text and asked at every caret move.
struct TVellocTagPairIndex
{
  struct TPair
  {
    int32_t OpenChar;   // 1-based index of the opening "<"
    int32_t OpenLength; // index just after its ">"
    int32_t OpenLine;   // from 0
    int32_t CloseChar;  // 1-based index of the closing "<"
    int32_t CloseEnd;   // index just after its ">"
    int32_t CloseLine;
  };
  uint64_t Generation = 0;
  // Keyed by the tag name exactly as written, so names that differ in letter case never pair;
  // within one name, pairs are listed in the order their closing tags appear.
  QHash<QString, std::vector<TPair>> Pairs;
  bool Complete = true; // false when a NUL ended the scan
};

namespace
{

// Lets indexOf find a token given in capitals in a line written in any letter case.
QString UpperCase(const QString& AText)
{
  QString LResult = AText;
  for (QChar& C : LResult)
    C = CaseUpper(C);
  return LResult;
}

// A line break ends a name too, since LAt reports one at the end of every line but the last.
bool IsTagNameEnd(QChar C)
{
  return C.isNull() || C == u' ' || C == u'\t' || C.unicode() == 0x1A || C == u'/' || C == u'>' || C == u'\r' ||
         C == u'\n';
}

void BuildTagPairs(const TVellocLines& ALines, TVellocTagPairIndex& AIndex)
{
  struct TOpen
  {
    int32_t Char;
    int32_t Length;
    int32_t Line;
  };
  QHash<QString, std::vector<TOpen>> LStacks;
  const int32_t LCount = ALines.Count();
  int32_t LLine = 0;
  qsizetype i = 0;
  // The text is read as one stream; a line break ends each line.
  const auto LText = [&]() -> const QString& { return ALines.GetTextLines(LLine); };
  // Past the end of a line this yields a line break, or NUL after the last line, so the tag reader
  // sees the text as one stream.
  const auto LAt = [&](qsizetype k) -> QChar
  { return k < LText().size() ? LText().at(k) : (LLine + 1 < LCount ? QChar(u'\n') : QChar()); };
  const auto LAdvance = [&]()
  {
    if (i < LText().size())
      ++i;
    else
    {
      ++LLine;
      i = 0;
    }
  };
  // The end is the end of the last line; with no lines at all, LLine 0 already counts as the end.
  const auto LAtEnd = [&]() { return LLine >= LCount || (LLine == LCount - 1 && i >= LText().size()); };
  // Compares only within the current line, so a token split by a line break is not recognised.
  const auto LStartsWith = [&](const char16_t* AToken)
  {
    const QString& L = LText();
    for (qsizetype k = 0; AToken[k]; ++k)
      if (i + k >= L.size() || L.at(i + k) != QChar(AToken[k]))
        return false;
    return true;
  };
  // When the token never comes, the rest of the text is skipped and the build ends with what it
  // has.
  const auto LSkipPast = [&](const char16_t* AToken)
  {
    while (!LAtEnd())
    {
      if (LStartsWith(AToken))
      {
        for (qsizetype k = 0; AToken[k]; ++k)
          LAdvance();
        return;
      }
      LAdvance();
    }
  };
  while (!LAtEnd())
  {
    if (LAt(i) != u'<')
    {
      // Straight to the next "<" of the line.
      const qsizetype LNext = LText().indexOf(u'<', i + 1);
      if (LNext >= 0)
        i = LNext;
      else
      {
        ++LLine;
        i = 0;
      }
      continue;
    }
    // Comments and CDATA sections are skipped whole, so tags written inside them never pair.
    if (LStartsWith(u"<!--"))
    {
      LSkipPast(u"-->");
      continue;
    }
    if (LStartsWith(u"<![C"))
    {
      LSkipPast(u"]]>");
      continue;
    }
    const int32_t LTagLine = LLine;
    const int32_t LTagChar = int32_t(i) + 1;
    LAdvance();
    const bool LClosing = LAt(i) == u'/';
    if (LClosing)
      LAdvance();
    QString LName;
    while (!LAtEnd() && !IsTagNameEnd(LAt(i)))
    {
      LName += LAt(i);
      LAdvance();
    }
    bool LSelfClosing = false;
    QChar LQuote;
    while (!LAtEnd())
    {
      const QChar C = LAt(i);
      // A NUL character inside a tag stops the whole build; pairs closed so far stay in the index,
      // and Complete becomes false.
      if (C.isNull())
      {
        AIndex.Complete = false;
        return;
      }
      if (!LQuote.isNull())
      {
        if (C == u'"' || C == u'\'')
          LQuote = QChar();
      }
      else if (C == u'"' || C == u'\'')
        LQuote = C;
      else if (C == u'/')
        LSelfClosing = true;
      else if (C == u'>')
        break;
      LAdvance();
    }
    // A tag that reaches the end of the text without its ">" ends the scan.
    if (LAtEnd())
      break;
    // For example, ">" at 0-based column 4 gives 6.
    const int32_t LEnd = int32_t(i) + 2; // the index after ">"
    LAdvance();
    // Nameless tags such as "<>" or "< a" are passed over.
    if (LName.isEmpty())
      continue;
    // Self-closing tags are not pushed. A closing tag pops the newest open tag of its name, so
    // "<b><b></b>" pairs the second "<b>" and leaves the first unpaired; a closing tag with
    // nothing to pop is ignored, and openers still on the stacks at the end are dropped.
    if (!LClosing && !LSelfClosing)
      LStacks[LName].push_back({LTagChar, LEnd, LTagLine});
    else if (LClosing)
    {
      std::vector<TOpen>& LStack = LStacks[LName];
      if (LStack.empty())
        continue;
      const TOpen O = LStack.back();
      LStack.pop_back();
      AIndex.Pairs[LName].push_back({O.Char, O.Length, O.Line, LTagChar, LEnd, LLine});
    }
  }
}

} // namespace

void TCustomVelloc::ScanMatchingPair()
{
  using enum TVellocMatchingTokenResult;
  // Nothing is looked up in simple mode, with no lines, or when the highlighter does not highlight
  // matching pairs; Current then keeps its earlier value.
  if (!FHighlighter->MatchingPairHighlight() || FSimpleMode || !FLines || FLines->Count() == 0)
    return;
  TVellocViewPosition LPosition = FViewPosition;
  FMatchingPair.Current = GetMatchingToken(LPosition, FMatchingPair.CurrentMatch);
  // With mpoHighlightAfterToken, a caret just after a token, say after ")" at column 6, is tried
  // again at column 5 so that the token before it counts.
  if (FMatchingPair.Current == trNotFound &&
      FMatchingPairs->Options().Contains(TVellocMatchingPairOption::mpoHighlightAfterToken) && LPosition.Column > 1)
  {
    --LPosition.Column;
    FMatchingPair.Current = GetMatchingToken(LPosition, FMatchingPair.CurrentMatch);
  }
  if (FMatchingPair.Current != trNotFound)
    return;
  // For highlighters that fold tags, tag pairs take the place of folding regions.
  if (FHighlighter->FoldTags())
    ScanTagMatchingPair();
  else
    ScanRegionMatchingPair();
}

void TCustomVelloc::ScanTagMatchingPair()
{
  const TVellocTextPosition LCaret = FPosition.Text;
  if (LCaret.Line < 0 || LCaret.Line >= FLines->Count())
    return;
  const QString& LLine = FLines->GetTextLines(LCaret.Line);
  // i is the 0-based column of the character under the caret; a caret on "<" or past the line end
  // finds nothing.
  qsizetype i = LCaret.Char - 1;
  if (i < 0 || i >= LLine.size() || LLine.at(i) == u'<')
    return;
  // A caret on ">" steps back first, so that this ">" is not taken as the end of an earlier tag.
  if (LLine.at(i) == u'>')
    --i;
  while (i >= 0 && LLine.at(i) != u'<' && LLine.at(i) != u'>')
    --i;
  // Meeting ">" first means the caret is in the text between tags. Only the caret's line is
  // searched, so a tag whose "<" is on an earlier line is not found.
  if (i < 0 || LLine.at(i) == u'>')
    return;
  qsizetype j = i + 1;
  if (j < LLine.size() && LLine.at(j) == u'/')
    ++j;
  QString LName;
  while (j < LLine.size() && !IsTagNameEnd(LLine.at(j)))
    LName += LLine.at(j++);
  if (LName.isEmpty())
    return;
  // The pairs are read from the whole text once per change of it.
  if (!FTagPairIndex || FTagPairIndex->Generation != FTextGeneration)
  {
    FTagPairIndex = std::make_shared<TVellocTagPairIndex>();
    FTagPairIndex->Generation = FTextGeneration;
    BuildTagPairs(*FLines, *FTagPairIndex);
  }
  const auto LPairs = FTagPairIndex->Pairs.constFind(LName);
  if (LPairs == FTagPairIndex->Pairs.constEnd())
    return;
  const int32_t LNameLength = int32_t(LName.size());
  // For "</ab>" starting at column 1, CloseEnd is 6, and the close test accepts columns 3 to 6,
  // from the name to just after ">".
  for (const TVellocTagPairIndex::TPair& P : *LPairs)
    if ((LCaret.Line == P.OpenLine && LCaret.Char >= P.OpenChar &&
         LCaret.Char <= P.OpenChar + LNameLength + P.OpenLength + 1) ||
        (LCaret.Line == P.CloseLine && LCaret.Char >= P.CloseEnd - LNameLength - 1 && LCaret.Char <= P.CloseEnd))
    {
      TVellocMatchingPairMatch& LMatch = FMatchingPair.CurrentMatch;
      LMatch.OpenToken = QLatin1Char('<') + LName;
      // Both positions point at the name: one column past "<" and two past "</".
      LMatch.OpenTokenPos = GetPosition(P.OpenChar + 1, P.OpenLine);
      LMatch.CloseToken = QLatin1String("</") + LName;
      LMatch.CloseTokenPos = GetPosition(P.CloseChar + 2, P.CloseLine);
      FMatchingPair.Current = TVellocMatchingTokenResult::trOpenAndCloseTokenFound;
      return;
    }
}

void TCustomVelloc::ScanRegionMatchingPair()
{
  if (!FCodeFolding->Options().Contains(TVellocCodeFoldingOption::cfoHighlightMatchingPair))
    return;
  // A range that starts on the caret's line wins; one that ends there counts only when its parent
  // is not collapsed.
  const int32_t LLine = GetViewTextLineNumber(FViewPosition.Row);
  TVellocCodeFoldingRange* LRange = CodeFoldingRangeFromLine(LLine);
  if (!LRange)
    if (TVellocCodeFoldingRange* LTo = CodeFoldingRangeToLine(LLine); LTo && !LTo->ParentCollapsed())
      LRange = LTo;
  if (!LRange || !LRange->RegionItem() || !IsKeywordAtCaretPosition())
    return;
  const TVellocCodeFoldingRegionItem* LItem = LRange->RegionItem();
  const int32_t LFirst = LRange->FromLine() - 1;
  const int32_t LLast = LRange->ToLine() - 1;
  if (LFirst < 0 || LFirst >= FLines->Count() || LLast < 0 || LLast >= FLines->Count())
    return;
  const bool LTags = FHighlighter->FoldTags();
  TVellocMatchingPairMatch& LMatch = FMatchingPair.CurrentMatch;
  const QString& LOpenLine = FLines->GetTextLines(LFirst);
  const qsizetype LOpenAt = UpperCase(LOpenLine).indexOf(LItem->OpenToken());
  if (LOpenAt < 0)
    return;
  // The open text is as long as the open token plus OpenTokenCanBeFollowedBy, and it is copied
  // from the line so it keeps its letter case.
  LMatch.OpenToken = LOpenLine.mid(LOpenAt, LItem->OpenToken().size() + LItem->OpenTokenCanBeFollowedBy().size());
  // Columns become 1-based; for tags, one more column skips "<", and below, two more skip "</".
  LMatch.OpenTokenPos = GetPosition(int32_t(LOpenAt) + 1 + (LTags ? 1 : 0), LFirst);
  const QString& LCloseLine = FLines->GetTextLines(LLast);
  const qsizetype LCloseAt = UpperCase(LCloseLine).indexOf(LItem->CloseToken());
  // A collapsed range hides its last line, so it still matches without its close token and takes
  // the item's own CloseToken text instead.
  if (LCloseAt < 0 && !LRange->Collapsed())
    return;
  LMatch.CloseToken = LCloseAt >= 0 ? LCloseLine.mid(LCloseAt, LItem->CloseToken().size()) : LItem->CloseToken();
  LMatch.CloseTokenPos = GetPosition(int32_t(LCloseAt) + 1 + (LTags ? 2 : 0), LLast);
  if (LRange->Collapsed())
    LMatch.CloseTokenPos = GetPosition(int32_t(LMatch.OpenToken.size()) + LMatch.OpenTokenPos.Char + 2, LFirst);
  FMatchingPair.Current = TVellocMatchingTokenResult::trOpenAndCloseTokenFound;
}
