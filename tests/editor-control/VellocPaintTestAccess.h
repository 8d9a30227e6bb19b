#pragma once

#include "Velloc.h"

// Folding ranges come from the range scanner; the paint tests place one by hand.
struct TVellocPaintTestAccess
{
  static TVellocCodeFoldingRange* Collapse(TCustomVelloc& AEdit, int32_t AFromLine, int32_t AToLine,
                                           TVellocCodeFoldingRegionItem* AItem)
  {
    TVellocAllCodeFoldingRanges* LAll = AEdit.FCodeFoldings.AllRanges.get();
    TVellocCodeFoldingRange* LRange = LAll->Add(LAll, AFromLine, 0, 0, AItem, AToLine);
    LRange->SetCollapsed(true);
    AEdit.FCodeFoldings.RangeFromLine.assign(size_t(AEdit.Lines()->Count() + 2), nullptr);
    AEdit.FCodeFoldings.RangeFromLine[size_t(AFromLine)] = LRange;
    AEdit.FCodeFoldings.AnyCollapsed = true;
    AEdit.FLineNumbers.ResetCache = true;
    return LRange;
  }

  // What the matching-pair scan finds at the caret.
  static void Match(TCustomVelloc& AEdit, const TVellocTextPosition& AOpen, const TVellocTextPosition& AClose)
  {
    AEdit.FMatchingPair.Current = TVellocMatchingTokenResult::trOpenAndCloseTokenFound;
    AEdit.FMatchingPair.CurrentMatch.OpenTokenPos = AOpen;
    AEdit.FMatchingPair.CurrentMatch.CloseTokenPos = AClose;
  }
};
