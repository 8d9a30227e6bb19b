// Bookmarks, marks and the go-to routines of TCustomVelloc, and the link
// opener.
#include "Velloc.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Ruler.h"
#include "Velloc.Search.h"

#include "LinkOpener.h"

#include <QScopeGuard>
#include <algorithm>

namespace
{

// Both lists are kept in text order; marks at one position keep their order.
void SortByPosition(TVellocMarkList& AList)
{
  // Orders by line, then by character, and answers -1, 0 or 1 rather than a bool.
  AList.Sort(
      [](const TVellocMark* A, const TVellocMark* B)
      {
        if (A->Line() != B->Line())
          return A->Line() < B->Line() ? -1 : 1;
        return A->Char() < B->Char() ? -1 : A->Char() > B->Char() ? 1 : 0;
      });
}

} // namespace

void TCustomVelloc::SetBookmark(int32_t AIndex, const TVellocTextPosition& ATextPosition, int32_t AImageIndex)
{
  if (ATextPosition.Line < 0 || ATextPosition.Line > std::max(FLines->Count() - 1, 0))
    return;
  // Any bookmark still found with this index is deleted, and the lookup repeats until none is
  // left.
  while (TVellocMark* LOld = FBookmarkList->Find(AIndex))
    DeleteBookmark(LOld);
  auto LMark = std::make_unique<TVellocMark>(this);
  LMark->SetLine(ATextPosition.Line);
  // Char counts from 1 and may sit one past the line's end: on a line of 5 characters, 0 becomes 1
  // and 20 becomes 6.
  LMark->SetChar(std::clamp(ATextPosition.Char, 1, FLines->StringLength(ATextPosition.Line) + 1));
  // Without an explicit image, indexes 0 to 8 use their own image and any other index uses image
  // 9; index 3 shows image 3, index 12 shows image 9.
  LMark->SetImageIndex(AImageIndex != -1 ? AImageIndex : AIndex >= 0 && AIndex <= 8 ? AIndex : 9);
  LMark->SetIndex(AIndex);
  LMark->SetVisible(true);
  FBookmarkList->Add(std::move(LMark));
  // Sorting after each add keeps the list in text order for the next and previous routines.
  SortByPosition(*FBookmarkList);
  // The event gets AImageIndex as passed, -1 included, not the image chosen above.
  if (FEvents.OnAfterBookmarkPlaced)
    FEvents.OnAfterBookmarkPlaced(this, AIndex, AImageIndex, ATextPosition);
  Invalidate();
}

bool TCustomVelloc::DeleteBookmark(int32_t ALine, int32_t AIndex)
{
  // Looked up again after each event: a handler may delete bookmarks too.
  TVellocMarks LOnLine;
  bool LFound = false;
  // Every bookmark on the line is deleted whatever its index; the result tells only whether one of
  // them had AIndex.
  for (FBookmarkList->GetMarksForLine(ALine, LOnLine); !LOnLine.isEmpty();
       FBookmarkList->GetMarksForLine(ALine, LOnLine))
  {
    LFound = LFound || LOnLine.first()->Index() == AIndex;
    DeleteBookmark(LOnLine.first());
  }
  Invalidate();
  return LFound;
}

bool TCustomVelloc::GetBookmark(int32_t AIndex, TVellocTextPosition& ATextPosition) const
{
  const TVellocMark* LMark = FBookmarkList->Find(AIndex);
  if (!LMark)
    return false;
  ATextPosition.Char = LMark->Char();
  ATextPosition.Line = LMark->Line();
  return true;
}

void TCustomVelloc::ToggleBookmark(int32_t AIndex)
{
  // For a numbered bookmark, the bookmarks on the caret's line are removed, and the numbered one
  // is placed at the caret unless it was among them.
  if (AIndex == -1)
    DoToggleBookmark(-1);
  else if (!DeleteBookmark(TextPosition().Line, AIndex))
    SetBookmark(AIndex, TextPosition(), -1);
}

void TCustomVelloc::GoToMark(const TVellocMark& AMark)
{
  GoToLineAndSetPosition(AMark.Line(), AMark.Char(), TVellocResultPosition::rpMiddle);
}

void TCustomVelloc::GoToBookmark(int32_t AIndex)
{
  if (const TVellocMark* LMark = FBookmarkList->Find(AIndex))
    GoToMark(*LMark);
}

void TCustomVelloc::GoToNextBookmark()
{
  if (FBookmarkList->Count() == 0)
    return;
  const TVellocTextPosition LCaret = TextPosition();
  // Takes the first bookmark strictly after the caret in the sorted list; when there is none, it
  // wraps round to the first bookmark.
  for (int32_t i = 0; i < FBookmarkList->Count(); ++i)
  {
    const TVellocMark* LMark = FBookmarkList->Items(i);
    if (LMark->Line() > LCaret.Line || (LMark->Line() == LCaret.Line && LMark->Char() > LCaret.Char))
    {
      GoToMark(*LMark);
      return;
    }
  }
  GoToMark(*FBookmarkList->First());
}

void TCustomVelloc::GoToPreviousBookmark()
{
  if (FBookmarkList->Count() == 0)
    return;
  const TVellocTextPosition LCaret = TextPosition();
  // Walks the list backwards for the first bookmark strictly before the caret, and wraps round to
  // the last one when there is none.
  for (int32_t i = FBookmarkList->Count() - 1; i >= 0; --i)
  {
    const TVellocMark* LMark = FBookmarkList->Items(i);
    if (LMark->Line() < LCaret.Line || (LMark->Line() == LCaret.Line && LMark->Char() < LCaret.Char))
    {
      GoToMark(*LMark);
      return;
    }
  }
  GoToMark(*FBookmarkList->Last());
}

void TCustomVelloc::SetMark(int32_t AIndex, const TVellocTextPosition& ATextPosition, int32_t AImageIndex,
                            TColor AColor)
{
  if (ATextPosition.Line < 0 || ATextPosition.Line > std::max(FLines->Count() - 1, 0))
    return;
  // A deletion handler may keep the mark; the count check stops the loop from retrying the same
  // mark forever.
  while (TVellocMark* LOld = FMarkList->Find(AIndex))
  {
    const int32_t LCount = FMarkList->Count();
    DeleteMark(LOld);
    if (FMarkList->Count() == LCount)
      break; // a handler kept it
  }
  auto LNew = std::make_unique<TVellocMark>(this);
  LNew->SetLine(ATextPosition.Line);
  LNew->SetChar(std::clamp(ATextPosition.Char, 1, FLines->StringLength(ATextPosition.Line) + 1));
  LNew->SetBackground(AColor);
  LNew->SetImageIndex(AImageIndex);
  LNew->SetIndex(AIndex);
  LNew->SetVisible(true);
  // The list is the document's: this control's events decide.
  FMarkList->Place(std::move(LNew), this);
  Invalidate();
}

void TCustomVelloc::DoBeforeMarkPlaced(TVellocMark*& AMark)
{
  if (FEvents.OnBeforeMarkPlaced)
    FEvents.OnBeforeMarkPlaced(this, AMark);
}

void TCustomVelloc::DoAfterMarkPlaced()
{
  // The mark list is sorted before the placement is announced, so handlers see it in text order.
  SortByPosition(*FMarkList);
  if (FEvents.OnAfterMarkPlaced)
    FEvents.OnAfterMarkPlaced(this);
}

void TCustomVelloc::DeleteMark(TVellocMark* AMark)
{
  if (!AMark)
    return;
  TVellocMark* LMark = AMark;
  if (FEvents.OnBeforeDeleteMark)
    FEvents.OnBeforeDeleteMark(this, LMark);
  // The before-event may swap the mark for another one or set it to null; the mark is freed here
  // only when it is a replacement that Remove did not find in the list.
  if (LMark && FMarkList->Remove(LMark) < 0 && LMark != AMark)
    delete LMark; // a replacement made for this call and not in the list
  if (FEvents.OnAfterDeleteMark)
    FEvents.OnAfterDeleteMark(this);
  Invalidate();
}

void TCustomVelloc::ClearMarks()
{
  while (FMarkList->Count() > 0)
  {
    const int32_t LCount = FMarkList->Count();
    DeleteMark(FMarkList->Items(0));
    // Stops when the first mark survives its deletion, since trying it again would never end.
    if (FMarkList->Count() >= LCount)
      break; // a handler kept it
  }
}

void TCustomVelloc::DoToggleBookmark(int32_t AImageIndex)
{
  const int32_t LLine = TextPosition().Line;
  int32_t LLargest = -1;
  for (int32_t i = 0; i < FBookmarkList->Count(); ++i)
  {
    TVellocMark* LMark = FBookmarkList->Items(i);
    if (LMark->Line() == LLine)
    {
      DeleteBookmark(LMark);
      // With -1 a bookmark on the caret's line is only removed; with an image index the loop is
      // left and a new bookmark is placed on that line.
      if (AImageIndex == -1)
        return;
      break;
    }
    // Only bookmarks passed before any on the caret's line count; with bookmarks 3 and 11 counted,
    // the new index is 12, and with none it is 10.
    LLargest = std::max(LLargest, LMark->Index());
  }
  // Unnumbered bookmarks never take the numbered slots 0 to 8.
  SetBookmark(std::max(LLargest + 1, 10), TextPosition(), AImageIndex);
}

void TCustomVelloc::DoSetBookmark(TVellocCommand ACommand, const TVellocTextPosition* APosition)
{
  // Bookmark commands run on from SetBookmark1, so the command's offset is the bookmark index;
  // SetBookmark1 itself gives 0.
  const int32_t LIndex = ACommand - TKeyCommands::SetBookmark1;
  const TVellocTextPosition LPosition = APosition ? *APosition : TextPosition();
  if (!DeleteBookmark(LPosition.Line, LIndex))
    SetBookmark(LIndex, LPosition, -1);
}

void TCustomVelloc::DoToggleMark()
{
  const int32_t LLine = TextPosition().Line;
  int32_t LLargest = -1;
  for (int32_t i = 0; i < FMarkList->Count(); ++i)
  {
    TVellocMark* LMark = FMarkList->Items(i);
    if (LMark->Line() == LLine)
    {
      DeleteMark(LMark);
      return;
    }
    LLargest = std::max(LLargest, LMark->Index());
  }
  // A new mark takes one past the largest index seen, with the margin's default image and no
  // background colour.
  SetMark(LLargest + 1, TextPosition(), FLeftMargin->Marks()->DefaultImageIndex(), clNone);
}

void TCustomVelloc::GoToLineAndSetPosition(int32_t ALine, int32_t AChar, TVellocResultPosition AResultPosition)
{
  if (ALine < 0 || ALine >= FLines->Count())
    return;
  // Collapsed ranges whose FromLine is at most ALine + 1 are expanded before the caret moves.
  if (!FSimpleMode && FCodeFolding->Visible() && FCodeFoldings.AllRanges)
    for (int32_t i = 0; i < FCodeFoldings.AllRanges->AllCount(); ++i)
      if (TVellocCodeFoldingRange* LRange = FCodeFoldings.AllRanges->GetItem(i);
          LRange && LRange->Collapsed() && LRange->FromLine() <= ALine + 1)
        CodeFoldingExpand(LRange);
  IncPaintLock();
  // The guard releases the paint lock on every path out of this function.
  const auto LUnlock = qScopeGuard([this] { DecPaintLock(); });
  SetTextPosition(GetPosition(AChar, ALine));
  const int32_t LRow = FViewPosition.Row;
  int32_t LVisible = FLineNumbers.VisibleCount;
  // When the visible line count is not known yet, it is worked out from the client height, less
  // one row for a shown ruler; 400 pixels at 20 per line with a ruler gives 19.
  if (LVisible == 0 && LineHeight() > 0)
    LVisible = ClientHeight() / LineHeight() - (FRuler->Visible() && !FSimpleMode ? 1 : 0);
  switch (AResultPosition)
  {
  case TVellocResultPosition::rpBottom: SetTopLine(std::max(1, LRow - LVisible + 1)); break;
  case TVellocResultPosition::rpMiddle: SetTopLine(std::max(1, LRow - LVisible / 2 + 1)); break;
  default: SetTopLine(LRow); break;
  }
  // The selection collapses to the new caret position.
  SetSelectionStartPosition(TextPosition());
  Invalidate();
}

bool TCustomVelloc::OpenLink(const QString& AURI)
{
  return OpenWebLink(AURI);
}
