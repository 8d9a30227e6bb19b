// The completion proposal of the control: opening and closing the list, and
// the items it gathers from the text, the highlighter and the snippets.

#include "Velloc.h"
#include "Velloc.CompletionProposal.PopupWindow.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.Texts.h"

#include <QSet>
#include <array>
#include <utility>

namespace
{

// Adds items that the list does not hold yet; equal means the same trimmed
// keyword and trimmed description. A hash keeps it linear on big texts.
class TItemAdder
{
public:
  // Seeds the key set with the items already in the list, so items added by the handler or by an
  // earlier source are not added again.
  explicit TItemAdder(TVellocCompletionProposalItems& AItems) : FItems(AItems)
  {
    FKeys.reserve(AItems.size());
    for (const TVellocCompletionProposalItem& LItem : AItems)
      FKeys.insert({LItem.Keyword.trimmed(), LItem.Description.trimmed()});
  }

  // A new key is detected by comparing the set's size before and after the insert. The item keeps
  // the untrimmed keyword and description; only the key is trimmed, so "foo " with an empty
  // description is rejected after "foo".
  void Add(const QString& AKeyword, const QString& ADescription, int32_t ASnippetIndex)
  {
    const qsizetype LBefore = FKeys.size();
    FKeys.insert({AKeyword.trimmed(), ADescription.trimmed()});
    if (FKeys.size() != LBefore)
      FItems.append({AKeyword, ADescription, ASnippetIndex});
  }

private:
  TVellocCompletionProposalItems& FItems;
  // Pairs of trimmed keyword and trimmed description, so the same keyword with two different
  // descriptions gives two items.
  QSet<std::pair<QString, QString>> FKeys;
};

// Only ASCII letters count, so a non-ASCII letter ends a word in the text scan and never starts
// one.
bool IsAsciiLetter(QChar C)
{
  return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z');
}

bool IsIdentifierStart(QChar C)
{
  return IsAsciiLetter(C) || C == u'_';
}

bool IsIdentifierChar(QChar C)
{
  return IsIdentifierStart(C) || (C >= u'0' && C <= u'9');
}

} // namespace

// A global screen point one line height below the given view position, so the list opens under the
// line instead of covering it.
QPoint TCustomVelloc::CompletionProposalPoint(const TVellocViewPosition& AViewPosition)
{
  const QPoint LPoint = viewport()->mapToGlobal(ViewPositionToPixels(AViewPosition));
  return QPoint(LPoint.x(), LPoint.y() + LineHeight());
}

// Builds a fresh popup and lets the OnCompletionProposalExecute handler add items or change the
// options. It then appends items from the text, the highlighter keywords and the snippets, and
// opens the list only if anything was gathered. ATriggered tells the handler whether the trigger
// timer started it.
void TCustomVelloc::ExecuteCompletionProposal(bool ATriggered)
{
  using enum TVellocCompletionProposalOption;
  // Taken from the caret's view position before the old popup is freed.
  const QPoint LPoint = CompletionProposalPoint(FViewPosition);
  FreeCompletionProposalPopupWindow();
  FCompletionProposalPopupWindow = new TVellocCompletionProposalPopupWindow(this);
  TVellocCompletionProposalPopupWindow* LPopup = FCompletionProposalPopupWindow;
  LPopup->Assign(*FCompletionProposal);
  LPopup->SetLines(FLines);

  TCompletionProposalParams LParams;
  LParams.Options.Triggered = ATriggered;
  LParams.Options.ParseItemsFromText = true;
  LParams.Options.AddHighlighterKeywords = true;
  LParams.Options.AddSnippets = FCompletionProposal->Snippets()->Active();
  // Descriptions are shown only when active snippets hold at least one item, so that snippets can
  // be told apart from plain words.
  LParams.Options.ShowDescription =
      FCompletionProposal->Snippets()->Active() && FCompletionProposal->Snippets()->Items().Count() > 0;
  LParams.Options.SortByKeyword = true;
  LParams.Options.SortByDescription = false;
  LParams.Options.CodeInsight = false;
  // The handler gets the popup's own list. Whatever it appends is kept, and each later source
  // skips entries that duplicate it.
  LPopup->Items().clear();
  LParams.Items = &LPopup->Items();
  LParams.LastWord = GetCompletionProposalWord();
  const QChar LPrevious = PreviousCharAtCursor();
  LParams.PreviousCharAtCursor = LPrevious.isNull() ? QString() : QString(LPrevious);
  if (FEvents.OnCompletionProposalExecute)
    FEvents.OnCompletionProposalExecute(this, LParams);
  // The handler may have closed the list or destroyed it through a new one.
  if (FCompletionProposalPopupWindow != LPopup)
    return;

  LPopup->SetShowDescription(LParams.Options.ShowDescription);
  LPopup->SetCodeInsight(LParams.Options.CodeInsight);
  // The handler can only switch text and keyword sources off: each needs both the handler's flag
  // and the proposal's option. Snippets need only the handler's flag.
  const TVellocCompletionProposalOptions LOptions = FCompletionProposal->Options();
  if (LParams.Options.ParseItemsFromText && LOptions.Contains(cpoParseItemsFromText))
    AddCompletionProposalItemsFromText(LPopup->Items(), LParams.Options.ShowDescription);
  if (LParams.Options.AddHighlighterKeywords && LOptions.Contains(cpoAddHighlighterKeywords))
    AddCompletionProposalKeywords(LPopup->Items(), LParams.Options.ShowDescription);
  if (LParams.Options.AddSnippets)
    AddCompletionProposalSnippets(LPopup->Items(), LParams.Options.ShowDescription);

  // Saved so that SetCompletionProposalPosition can move the open list later.
  FPosition.CompletionProposal = FViewPosition;
  // An empty list is never shown: the popup is freed and the proposal is marked hidden.
  if (LPopup->Items().isEmpty())
  {
    FreeCompletionProposalPopupWindow();
    return;
  }
  FCompletionProposal->SetVisible(true);
  LPopup->Execute(LPopup->GetCurrentInput(), LPoint, LParams.Options);
}

// Steps left from the char before the caret over word break chars, then takes the word at that
// position. E.g. "foo." with the caret at Char 5: LChar starts at 4, index 3 is '.', so LChar
// becomes 3, which lies inside "foo".
QString TCustomVelloc::GetCompletionProposalWord()
{
  const TVellocTextPosition LCaret = TextPosition();
  if (LCaret.Line < 0 || LCaret.Line >= FLines->Count())
    return QString();
  const QString& LLine = FLines->GetTextLines(LCaret.Line);
  // A caret in virtual space past the line's end gives no word.
  if (LLine.size() < LCaret.Char - 1)
    return QString();
  int32_t LChar = LCaret.Char - 1;
  while (LChar >= 1 && IsWordBreakChar(LLine.at(LChar - 1)))
    --LChar;
  return WordAtTextPosition(GetPosition(LChar, LCaret.Line));
}

void TCustomVelloc::SetCompletionProposalPosition()
{
  // Moves only an open list, to the position saved when it was executed.
  if (FCompletionProposalPopupWindow)
    FCompletionProposalPopupWindow->move(CompletionProposalPoint(FPosition.CompletionProposal));
}

// Also called when no list is open, only to mark the proposal hidden.
void TCustomVelloc::FreeCompletionProposalPopupWindow()
{
  if (FCompletionProposalPopupWindow)
  {
    // Taken out first: its destructor may hand the focus back, which must
    // not find it again.
    TVellocCompletionProposalPopupWindow* LPopup = std::exchange(FCompletionProposalPopupWindow, nullptr);
    delete LPopup;
  }
  if (FCompletionProposal)
    FCompletionProposal->SetVisible(false);
}

// The timer fires once: it is disabled before the list opens, and DoKeyPressW starts it again on
// the next trigger char.
void TCustomVelloc::CompletionProposalTimerTick()
{
  FCompletionProposalTimer->SetEnabled(false);
  ExecuteCompletionProposal(true);
}

// Collects every identifier of two or more chars from all lines, skipping text inside the
// highlighter's completion skip regions. An open region carries over to the next lines until its
// close token is found, so a comment spanning several lines hides the words on all of them.
void TCustomVelloc::AddCompletionProposalItemsFromText(TVellocCompletionProposalItems& AItems, bool AAddDescription)
{
  using enum TVellocSkipRegionItemType;
  TItemAdder LAdder(AItems);
  const QString LDescription = AAddDescription ? VellocText(QStringLiteral("CompletionProposalText")) : QString();
  const TVellocSkipRegions* LRegions = FHighlighter ? FHighlighter->CompletionProposalSkipRegions() : nullptr;
  const int32_t LRegionCount = LRegions ? LRegions->Count() : 0;
  // Indexed by the first code unit of each open or close token, so full token comparisons happen
  // only where a token can start. A token whose first char is at 256 or above is never matched.
  std::array<bool, 256> LOpenFirst{};
  std::array<bool, 256> LCloseFirst{};
  for (int32_t i = 0; i < LRegionCount; ++i)
  {
    const TVellocSkipRegionItem* LItem = LRegions->GetSkipRegionItem(i);
    if (!LItem->OpenToken().isEmpty() && LItem->OpenToken().at(0).unicode() < 256)
      LOpenFirst[LItem->OpenToken().at(0).unicode()] = true;
    if (!LItem->CloseToken().isEmpty() && LItem->CloseToken().at(0).unicode() < 256)
      LCloseFirst[LItem->CloseToken().at(0).unicode()] = true;
  }
  // Open strings and comments last across lines.
  std::vector<const TVellocSkipRegionItem*> LOpen;
  // Compares the token at AIndex without copying the rest of the line.
  const auto LMatches = [](const QString& ALine, qsizetype AIndex, const QString& AToken)
  { return !AToken.isEmpty() && QStringView(ALine).mid(AIndex).startsWith(AToken); };
  for (int32_t LLineIndex = 0; LLineIndex < FLines->Count(); ++LLineIndex)
  {
    const QString& LLine = FLines->GetTextLines(LLineIndex);
    const qsizetype n = LLine.size();
    qsizetype LWordStart = -1;
    // Ends the current word before AEnd and drops words of a single char; e.g. "x = ab" adds only
    // "ab".
    const auto LEndWord = [&](qsizetype AEnd)
    {
      if (LWordStart >= 0 && AEnd - LWordStart >= 2)
        LAdder.Add(LLine.mid(LWordStart, AEnd - LWordStart), LDescription, -1);
      LWordStart = -1;
    };
    qsizetype i = 0;
    while (i < n)
    {
      const QChar C = LLine.at(i);
      const char16_t LCode = C.unicode();
      if (!LOpen.empty())
      {
        // Inside a string or comment only its close token counts.
        if (LCode < 256 && LCloseFirst[LCode] && LMatches(LLine, i, LOpen.back()->CloseToken()))
        {
          // The whole close token is skipped, so its chars never start a word.
          i += LOpen.back()->CloseToken().size();
          LOpen.pop_back();
        }
        else
          ++i;
        continue;
      }
      if (LCode < 256 && LOpenFirst[LCode])
      {
        const TVellocSkipRegionItem* LFound = nullptr;
        // The first region in the list whose open token matches at this index is used, so the
        // order of the regions decides between tokens that share a start.
        for (int32_t r = 0; r < LRegionCount && !LFound; ++r)
          if (LMatches(LLine, i, LRegions->GetSkipRegionItem(r)->OpenToken()))
            LFound = LRegions->GetSkipRegionItem(r);
        if (LFound)
        {
          // A word directly before the token, as in foo"bar", is ended and kept.
          LEndWord(i);
          // A line comment hides the rest of the line and is not pushed.
          if (LFound->RegionType() == ritSingleLineComment)
          {
            i = n;
            break;
          }
          i += LFound->OpenToken().size();
          LOpen.push_back(LFound);
          continue;
        }
      }
      // Words start only on a letter or underscore, so "a1" is kept but "123" starts nothing.
      if (LWordStart >= 0)
      {
        if (!IsIdentifierChar(C))
          LEndWord(i);
      }
      else if (IsIdentifierStart(C))
        LWordStart = i;
      ++i;
    }
    // Ends a word that runs to the end of the line.
    LEndWord(n);
    // A region without a close token ends with its line.
    while (!LOpen.empty() && LOpen.back()->CloseToken().isEmpty())
      LOpen.pop_back();
  }
}

// Adds the highlighter's keywords, recased by the KeywordCase setting. As with text words,
// keywords shorter than two chars or not starting with a letter or underscore are skipped.
void TCustomVelloc::AddCompletionProposalKeywords(TVellocCompletionProposalItems& AItems, bool AAddDescription)
{
  using enum TVellocCompletionProposalKeywordCase;
  if (!FHighlighter)
    return;
  QStringList LKeywords;
  FHighlighter->GetKeywords(&LKeywords);
  TItemAdder LAdder(AItems);
  const QString LDescription = AAddDescription ? VellocText(QStringLiteral("CompletionProposalKeyword")) : QString();
  const TVellocCompletionProposalKeywordCase LCase = FCompletionProposal->KeywordCase();
  for (QString LKeyword : LKeywords)
  {
    if (LKeyword.size() < 2 || !IsIdentifierStart(LKeyword.at(0)))
      continue;
    // Per code unit, so the length never changes.
    for (qsizetype i = 0; i < LKeyword.size(); ++i)
    {
      const QChar C = LKeyword.at(i);
      // E.g. "begin" becomes "Begin" in sentence case and "BEGIN" in upper case; any other case
      // setting lowercases it.
      LKeyword[i] = LCase == kcUpperCase || (LCase == kcSentenceCase && i == 0) ? C.toUpper() : C.toLower();
    }
    LAdder.Add(LKeyword, LDescription, -1);
  }
}

// Each snippet item keeps its index in the snippet list, which Validate uses to insert the
// snippet's text instead of the keyword. A snippet without a description gets a generic text when
// descriptions are shown.
void TCustomVelloc::AddCompletionProposalSnippets(TVellocCompletionProposalItems& AItems, bool AAddDescription)
{
  TItemAdder LAdder(AItems);
  const TVellocCompletionProposalSnippetItems& LSnippets = FCompletionProposal->Snippets()->Items();
  for (int32_t i = 0; i < LSnippets.Count(); ++i)
  {
    const TVellocCompletionProposalSnippetItem* LSnippet = LSnippets.Items(i);
    QString LDescription;
    if (AAddDescription)
      LDescription = LSnippet->Description().isEmpty() ? VellocText(QStringLiteral("CompletionProposalSnippet"))
                                                       : LSnippet->Description();
    LAdder.Add(LSnippet->Keyword(), LDescription, i);
  }
}

void TCustomVelloc::DoKeyPressW(QChar AKey)
{
  // A trigger char restarts the timer, so the list opens once typing pauses for the interval; any
  // other char cancels a pending open. The OnKeyPressW handler may clear the key to swallow it.
  if (FCompletionProposal->Active() && FCompletionProposal->Trigger()->Active())
  {
    if (FCompletionProposal->Trigger()->Chars().contains(AKey))
    {
      FCompletionProposalTimer->SetInterval(FCompletionProposal->Trigger()->Interval());
      FCompletionProposalTimer->Restart();
    }
    else
      FCompletionProposalTimer->SetEnabled(false);
  }
  if (FEvents.OnKeyPressW)
    FEvents.OnKeyPressW(this, AKey);
  if (!AKey.isNull())
    KeyPressW(AKey);
}

void TCustomVelloc::KeyPressW(QChar& AKey)
{
  // The flag swallows exactly one char and is cleared here.
  if (FState.Flags.Contains(TVellocStateFlag::sfIgnoreNextChar))
  {
    FState.Flags.Exclude(TVellocStateFlag::sfIgnoreNextChar);
    return;
  }
  // The keyboard handler sees the char before the Char command processes it.
  FKeyboardHandler->ExecuteKeyPress(this, AKey);
  CommandProcessor(TKeyCommands::Char, AKey);
}
