/*
 * Implements the small helpers declared with the control's shared types: a timer restart, the
 * padding's change-notifying setters, position builders and comparison, conversion of search
 * engines to and from names, and a duplicate check for completion proposals.
 */
#include "Velloc.Types.h"

#include <algorithm>

void TVellocTimer::Restart()
{
  // The order matters: going through disabled resets the countdown, while enabling first would
  // leave the timer stopped.
  SetEnabled(false);
  SetEnabled(true);
}

void TVellocCodeFoldingHintIndicatorPadding::Set(int32_t& AField, int32_t AValue)
{
  // Negative values are raised to 0, so SetLeft(-3) stores 0; OnChange fires only when the stored
  // value really changes, and with a null sender.
  AValue = std::max(AValue, 0);
  if (AField != AValue)
  {
    AField = AValue;
    if (OnChange)
      OnChange(nullptr);
  }
}

void TVellocCodeFoldingHintIndicatorPadding::Assign(const TVellocCodeFoldingHintIndicatorPadding& ASource)
{
  // Copying equal padding does nothing, so each Assign fires OnChange at most once, and only when
  // some margin differs.
  if (FLeft == ASource.FLeft && FTop == ASource.FTop && FRight == ASource.FRight && FBottom == ASource.FBottom)
    return;
  FLeft = ASource.FLeft;
  FTop = ASource.FTop;
  FRight = ASource.FRight;
  FBottom = ASource.FBottom;
  if (OnChange)
    OnChange(nullptr);
}

TVellocTextPosition GetPosition(int32_t AChar, int32_t ALine)
{
  return TVellocTextPosition{AChar, ALine};
}

TVellocViewPosition GetViewPosition(int32_t AColumn, int32_t ARow)
{
  return TVellocViewPosition{AColumn, ARow};
}

TVellocTextPosition GetBOFPosition()
{
  // Char counts from 1 and Line from 0, so the start of the file is (1, 0).
  return TVellocTextPosition{1, 0};
}

bool IsSamePosition(const TVellocTextPosition& A, const TVellocTextPosition& B)
{
  return A.Line == B.Line && A.Char == B.Char;
}

QString SearchEngineToString(TVellocSearchEngine AEngine)
{
  switch (AEngine)
  {
  case TVellocSearchEngine::seNormal: return QStringLiteral("Normal");
  case TVellocSearchEngine::seExtended: return QStringLiteral("Extended");
  case TVellocSearchEngine::seRegularExpression: return QStringLiteral("RegularExpression");
  case TVellocSearchEngine::seWildcard: return QStringLiteral("Wildcard");
  }
  // Reached only for a value outside the named enumerators; it falls back to the same name as
  // seNormal.
  return QStringLiteral("Normal");
}

TVellocSearchEngine StringToSearchEngine(const QString& AText)
{
  if (AText == QLatin1String("Extended"))
    return TVellocSearchEngine::seExtended;
  if (AText == QLatin1String("RegularExpression"))
    return TVellocSearchEngine::seRegularExpression;
  if (AText == QLatin1String("Wildcard"))
    return TVellocSearchEngine::seWildcard;
  // Any text not matched above, the empty one included, reads back as seNormal; the matching is
  // case-sensitive.
  return TVellocSearchEngine::seNormal;
}

bool CompletionProposalItemExists(const TVellocCompletionProposalItems& AItems,
                                  const TVellocCompletionProposalItem& AItem)
{
  // The searched item is trimmed once, outside the loop; each listed item is trimmed at every
  // comparison, and SnippetIndex takes no part.
  const QString LKeyword = AItem.Keyword.trimmed();
  const QString LDescription = AItem.Description.trimmed();
  return std::any_of(AItems.cbegin(), AItems.cend(),
                     [&](const TVellocCompletionProposalItem& LItem)
                     { return LItem.Keyword.trimmed() == LKeyword && LItem.Description.trimmed() == LDescription; });
}
