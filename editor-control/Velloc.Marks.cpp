/*
 * Keeps an owning, ordered list of editor marks and reports changes through the single OnChange
 * callback, which Changed calls only when set. Index access is bounds-checked and raises
 * EListError. Additions, deletions, replacements, extraction and clearing each end in Changed.
 * Place wraps Add with the owning control's before/after placement events, so a handler can swap
 * or refuse a mark first. Lookups by bookmark number or line scan the whole list.
 */
#include "Velloc.Marks.h"

#include "Exception.h"

#include <algorithm>

TVellocMarkList::TVellocMarkList(QObject* AOwner) : FOwner(AOwner) {}

TVellocMarkList::~TVellocMarkList()
{
  // No notifications from a list that is going away.
  OnChange = nullptr;
  FItems.clear();
}

void TVellocMarkList::Changed()
{
  if (OnChange)
    OnChange(this);
}

// Valid indices run from 0 to Count() - 1, so an empty list rejects every index, including the 0
// that First passes.
void TVellocMarkList::CheckIndex(int32_t AIndex) const
{
  if (AIndex < 0 || AIndex >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

TVellocMark* TVellocMarkList::Items(int32_t AIndex) const
{
  CheckIndex(AIndex);
  return FItems[static_cast<size_t>(AIndex)].get();
}

void TVellocMarkList::SetItems(int32_t AIndex, std::unique_ptr<TVellocMark> AMark)
{
  CheckIndex(AIndex);
  Assert(AMark != nullptr);
  std::unique_ptr<TVellocMark>& LEntry = FItems[static_cast<size_t>(AIndex)];
  if (LEntry == AMark)
    return;
  // The old mark is freed before any notification, so handlers never see it.
  std::unique_ptr<TVellocMark> LOld = std::exchange(LEntry, std::move(AMark));
  LOld.reset();
  Changed();
  Changed();
}

TVellocMark* TVellocMarkList::First() const
{
  return Items(0);
}

TVellocMark* TVellocMarkList::Last() const
{
  return Items(Count() - 1);
}

int32_t TVellocMarkList::Add(std::unique_ptr<TVellocMark> AMark)
{
  Insert(Count(), std::move(AMark));
  return Count() - 1;
}

void TVellocMarkList::Insert(int32_t AIndex, std::unique_ptr<TVellocMark> AMark)
{
  // Unlike CheckIndex, Count() itself is accepted here, meaning append; on an empty list only 0
  // passes.
  if (AIndex < 0 || AIndex > Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  Assert(AMark != nullptr);
  FItems.insert(FItems.begin() + AIndex, std::move(AMark));
  Changed();
}

void TVellocMarkList::Delete(int32_t AIndex)
{
  CheckIndex(AIndex);
  // The mark is moved out before the erase, so it is freed after the list has shrunk and before
  // OnChange fires.
  std::unique_ptr<TVellocMark> LMark = std::move(FItems[static_cast<size_t>(AIndex)]);
  FItems.erase(FItems.begin() + AIndex);
  LMark.reset();
  Changed();
}

int32_t TVellocMarkList::Remove(TVellocMark* AMark)
{
  const int32_t LIndex = IndexOf(AMark);
  if (LIndex >= 0)
    Delete(LIndex);
  return LIndex;
}

int32_t TVellocMarkList::IndexOf(const TVellocMark* AMark) const
{
  // Matches by pointer identity; Insert and SetItems assert against null entries, so a null
  // argument finds nothing and gives -1.
  for (size_t LIndex = 0; LIndex < FItems.size(); ++LIndex)
    if (FItems[LIndex].get() == AMark)
      return static_cast<int32_t>(LIndex);
  return -1;
}

std::unique_ptr<TVellocMark> TVellocMarkList::Extract(TVellocMark* AItem)
{
  const int32_t LIndex = IndexOf(AItem);
  if (LIndex < 0)
    return nullptr;
  std::unique_ptr<TVellocMark> LMark = std::move(FItems[static_cast<size_t>(LIndex)]);
  FItems.erase(FItems.begin() + LIndex);
  Changed();
  return LMark;
}

void TVellocMarkList::Clear()
{
  std::vector<std::unique_ptr<TVellocMark>> LItems;
  // Swapping first leaves FItems empty, so each OnChange in the loop sees an empty list; clearing
  // an empty list fires nothing.
  LItems.swap(FItems);
  for (std::unique_ptr<TVellocMark>& LMark : LItems)
  {
    LMark.reset();
    Changed();
  }
}

void TVellocMarkList::Sort(const std::function<int(const TVellocMark* A, const TVellocMark* B)>& ACompare)
{
  std::stable_sort(FItems.begin(), FItems.end(),
                   [&](const std::unique_ptr<TVellocMark>& A, const std::unique_ptr<TVellocMark>& B)
                   { return ACompare(A.get(), B.get()) < 0; });
}

TVellocMark* TVellocMarkList::Find(int32_t AIndex) const
{
  // Scanning from the end makes the most recently placed mark win when two share a bookmark
  // number.
  for (auto LIt = FItems.rbegin(); LIt != FItems.rend(); ++LIt)
    if ((*LIt)->Index() == AIndex)
      return LIt->get();
  return nullptr;
}

void TVellocMarkList::ClearLine(int32_t ALine)
{
  // Backwards, and re-checked each step, because an OnChange handler may change the list.
  for (int32_t LIndex = Count() - 1; LIndex >= 0; --LIndex)
    if (LIndex < Count() && FItems[static_cast<size_t>(LIndex)]->Line() == ALine)
      Delete(LIndex);
}

void TVellocMarkList::GetMarksForLine(int32_t ALine, TVellocMarks& AMarks) const
{
  AMarks.clear();
  for (const std::unique_ptr<TVellocMark>& LMark : FItems)
    if (LMark->Line() == ALine)
      AMarks.append(LMark.get());
}

void TVellocMarkList::Place(std::unique_ptr<TVellocMark> AMark)
{
  // The dynamic_cast gives null when the owner lacks the interface, and the mark is then just
  // added.
  Place(std::move(AMark), dynamic_cast<IVellocMarkPlacement*>(FOwner));
}

void TVellocMarkList::Place(std::unique_ptr<TVellocMark> AMark, IVellocMarkPlacement* APlacement)
{
  IVellocMarkPlacement* LControl = APlacement;
  TVellocMark* LMark = AMark.get();
  if (LControl)
    LControl->DoBeforeMarkPlaced(LMark);
  // A handler changes LMark to a new mark to replace it, or to null to refuse it.
  if (LMark != AMark.get())
  {
    // Replaced or refused: the original goes; a replacement is adopted unless the list holds it already.
    AMark.reset();
    // A replacement the list already holds is not adopted, since two owners would free it twice.
    if (LMark != nullptr && IndexOf(LMark) < 0)
      AMark.reset(LMark);
  }
  if (AMark)
    Add(std::move(AMark));
  // Called whether the mark was added, replaced or refused.
  if (LControl)
    LControl->DoAfterMarkPlaced();
}
