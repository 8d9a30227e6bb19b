/*
 * Keeps a region's items ordered by open token, with ASCII letters compared without case, placing
 * each new item and answering membership by binary search over that order.
 */
#include "Velloc.CodeFolding.Regions.h"

#include <algorithm>

namespace
{

// Three-way compare: only a..z are raised to upper case, other characters compare by UTF-16 code
// unit, and a token that is a prefix of the other sorts first. Example: "begin" against "BEGINS"
// gives -1.
int CompareOpenTokens(const QString& A, const QString& B)
{
  const qsizetype LLength = std::min(A.size(), B.size());
  for (qsizetype i = 0; i < LLength; ++i)
  {
    char16_t LA = A[i].unicode();
    char16_t LB = B[i].unicode();
    if (LA >= u'a' && LA <= u'z')
      LA -= 32;
    if (LB >= u'a' && LB <= u'z')
      LB -= 32;
    if (LA != LB)
      return LA < LB ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

} // namespace

TVellocCodeFoldingRegionItem* TVellocCodeFoldingRegion::Add(const QString& AOpenToken, const QString& ACloseToken)
{
  // upper_bound places a new item after existing items with an equal token, so duplicates keep the
  // order they were added in.
  const auto LIt = std::upper_bound(FItems.begin(), FItems.end(), AOpenToken,
                                    [](const QString& A, const std::unique_ptr<TVellocCodeFoldingRegionItem>& B)
                                    { return CompareOpenTokens(A, B->OpenToken()) < 0; });
  auto LItem = std::make_unique<TVellocCodeFoldingRegionItem>();
  LItem->SetOpenToken(AOpenToken);
  LItem->SetCloseToken(ACloseToken);
  return FItems.insert(LIt, std::move(LItem))->get();
}

bool TVellocCodeFoldingRegion::Contains(const QString& AOpenToken) const
{
  const auto LIt = std::lower_bound(FItems.begin(), FItems.end(), AOpenToken,
                                    [](const std::unique_ptr<TVellocCodeFoldingRegionItem>& A, const QString& B)
                                    { return CompareOpenTokens(A->OpenToken(), B) < 0; });
  // lower_bound gives the first item not less than AOpenToken; it is a match only if it compares
  // equal.
  return LIt != FItems.end() && CompareOpenTokens((*LIt)->OpenToken(), AOpenToken) == 0;
}
