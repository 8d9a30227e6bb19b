/*
 * Holds one editor's search settings and its result list, and finds the result next to a text
 * position. The search text and enabled setters ask the control to search again through the change
 * handler, while engine and visibility changes report their own change kinds. Setting the handler
 * also passes it to the map and in-selection objects, so all three report to one place. The
 * next/previous lookups binary-search the results, so they rely on the list being sorted in text
 * order by both begin and end.
 */
#include "Velloc.Search.h"

#include <algorithm>

bool SearchPositionBefore(const TVellocTextPosition& A, const TVellocTextPosition& B)
{
  return A.Line < B.Line || (A.Line == B.Line && A.Char < B.Char);
}

TVellocSearch::TVellocSearch(QObject* AParent)
    : QObject(AParent), FInSelection(new TVellocSearchInSelection(this)),
      FMap(new TVellocSearchMap(this)), FOptions{TVellocSearchOption::soBeepIfStringNotFound,
                                                 TVellocSearchOption::soHighlightResults,
                                                 TVellocSearchOption::soSearchOnTyping,
                                                 TVellocSearchOption::soShowSearchMatchNotFound}
{
}

TVellocSearch::~TVellocSearch()
{
  ClearItems();
}

void TVellocSearch::DoChange(TVellocSearchChanges AChange)
{
  // With no handler set, a change is dropped and nothing searches or repaints.
  if (FOnChange)
    FOnChange(AChange);
}

void TVellocSearch::Execute()
{
  DoChange(TVellocSearchChanges::scSearch);
}

void TVellocSearch::SetSearchText(const QString& AValue)
{
  FSearchText = AValue;
  Execute();
}

void TVellocSearch::SetEnabled(bool AValue)
{
  // Only a real change triggers a new search, unlike SetSearchText.
  if (FEnabled != AValue)
  {
    FEnabled = AValue;
    Execute();
  }
}

void TVellocSearch::SetEngine(TVellocSearchEngine AValue)
{
  if (FEngine != AValue)
  {
    FEngine = AValue;
    DoChange(TVellocSearchChanges::scEngineUpdate);
  }
}

void TVellocSearch::SetVisible(bool AValue)
{
  if (FVisible != AValue)
  {
    FVisible = AValue;
    DoChange(TVellocSearchChanges::scVisible);
  }
}

void TVellocSearch::SetOnChange(const TVellocSearchChangeEvent& AValue)
{
  FOnChange = AValue;
  FMap->OnChange = AValue;
  FInSelection->OnChange = AValue;
}

void TVellocSearch::Assign(const TVellocSearch& ASource)
{
  FEnabled = ASource.FEnabled;
  FSearchText = ASource.FSearchText;
  FEngine = ASource.FEngine;
  FOptions = ASource.FOptions;
  FMap->Assign(*ASource.FMap);
  FInSelection->Assign(*ASource.FInSelection);
  FNearOperator.Assign(ASource.FNearOperator);
  // ResultPosition, Visible, the handler and the results themselves are not copied; the target
  // then reports a single scRefresh.
  DoChange(TVellocSearchChanges::scRefresh);
}

int32_t TVellocSearch::GetNextSearchItemIndex(const TVellocTextPosition& APosition) const
{
  if (FItems.isEmpty())
    return -1;
  const auto LFound = std::lower_bound(FItems.cbegin(), FItems.cend(), APosition,
                                       [](const TVellocSearchItem& AItem, const TVellocTextPosition& APos)
                                       { return SearchPositionBefore(AItem.BeginTextPosition, APos); });
  if (LFound == FItems.cend())
    return FOptions.Contains(TVellocSearchOption::soWrapAround) ? 0 : -1;
  return static_cast<int32_t>(LFound - FItems.cbegin());
}

int32_t TVellocSearch::GetPreviousSearchItemIndex(const TVellocTextPosition& APosition) const
{
  if (FItems.isEmpty())
    return -1;
  // One rule for every result, the last one too: a result that ends at the
  // position lies before it.
  const auto LAfter = std::upper_bound(FItems.cbegin(), FItems.cend(), APosition,
                                       [](const TVellocTextPosition& APos, const TVellocSearchItem& AItem)
                                       { return SearchPositionBefore(APos, AItem.EndTextPosition); });
  if (LAfter == FItems.cbegin())
    return FOptions.Contains(TVellocSearchOption::soWrapAround) ? static_cast<int32_t>(FItems.size() - 1) : -1;
  // upper_bound stops at the first result whose end lies after APosition, so the one before it is
  // the last ending at or before it. For example, with ends (1, 4) and (3, 9), position (3, 9)
  // gives 2 - 1 = 1.
  return static_cast<int32_t>(LAfter - FItems.cbegin() - 1);
}
