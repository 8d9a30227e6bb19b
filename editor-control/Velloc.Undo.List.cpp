/*
 * Keeps a stack of owned change items, with counters for text-changing entries, open blocks and
 * locks. AddChange builds an item, tags it with a block number when a block is open, and pushes
 * it; PopItem hands the top item back and updates the change counters. BeginBlock and EndBlock
 * must come in pairs: nested blocks share the outer number, and only the outermost EndBlock closes
 * the block. Lock stops all recording until a matching Unlock.
 */
#include "Velloc.Undo.List.h"

#include "Exception.h"

bool IsTextChangingReason(TVellocChangeReason AReason)
{
  // Relies on the enumerator order, with crInsert through crUnindent declared first; reordering
  // TVellocChangeReason would change the result.
  return AReason <= TVellocChangeReason::crUnindent;
}

TVellocUndoList::TVellocUndoList(QObject* AParent) : QObject(AParent) {}

TVellocUndoList::~TVellocUndoList()
{
  // Clear releases the owned items; the ChangeData pointers they hold are not freed.
  Clear();
}

void TVellocUndoList::AddChange(TVellocChangeReason AReason, const TVellocTextPosition& ACaretPosition,
                                const TVellocTextPosition& ASelectionStartPosition,
                                const TVellocTextPosition& ASelectionEndPosition, const QString& AChangeText,
                                TVellocSelectionMode SelectionMode, int32_t AChangeBlockNumber)
{
  // While the list is locked nothing is recorded and no counter moves.
  if (FLockCount > 0)
    return;
  const bool LTextChanging = IsTextChangingReason(AReason);
  // FChanged turns true at the first text change, and later non-text items leave it as it is.
  if (!FChanged)
    FChanged = LTextChanging;
  // Only text-changing items are counted, so caret and selection moves do not make ChangeCount
  // non-zero.
  if (LTextChanging)
    ++FChangeCount;

  auto LItem = std::make_unique<TVellocUndoItem>();
  // An explicit number wins over the open block's; with neither, the item stays at 0, outside any
  // block.
  if (AChangeBlockNumber != 0)
    LItem->SetChangeBlockNumber(AChangeBlockNumber);
  else if (FInsideUndoBlock)
    LItem->SetChangeBlockNumber(FChangeBlockNumber);
  LItem->SetChangeReason(AReason);
  LItem->SetChangeSelectionMode(SelectionMode);
  LItem->SetChangeCaretPosition(ACaretPosition);
  LItem->SetChangeBeginPosition(ASelectionStartPosition);
  LItem->SetChangeEndPosition(ASelectionEndPosition);
  LItem->SetChangeString(AChangeText);
  PushItem(std::move(LItem));
}

void TVellocUndoList::BeginBlock(int32_t AChangeBlockNumber)
{
  // Every call raises the depth, but only the outermost one picks the number, so two nested
  // BeginBlock(0) calls both use the same number, e.g. 11.
  ++FBlockCount;
  if (FInsideUndoBlock)
    return;
  if (AChangeBlockNumber != 0)
    FChangeBlockNumber = AChangeBlockNumber;
  else
    FChangeBlockNumber = ++FBlockNumber;
  // The depth at which the block opened lets EndBlock tell the outermost close from the inner
  // ones.
  FInsideUndoBlockCount = FBlockCount;
  FInsideUndoBlock = true;
}

void TVellocUndoList::EndBlock()
{
  Assert(FBlockCount > 0);
  // Example: two BeginBlock calls leave depth 2 with 1 recorded; the first EndBlock sees 1 != 2
  // and only lowers the depth, the second sees 1 == 1 and closes the block.
  if (FInsideUndoBlockCount == FBlockCount)
    FInsideUndoBlock = false;
  --FBlockCount;
}

void TVellocUndoList::PushItem(std::unique_ptr<TVellocUndoItem> AItem)
{
  if (!AItem)
    return;
  // The reason is read before the move empties AItem; group breaks are pushed without notifying
  // OnAddedUndo.
  const bool LGroupBreak = AItem->ChangeReason() == TVellocChangeReason::crGroupBreak;
  FItems.push_back(std::move(AItem));
  if (!LGroupBreak && OnAddedUndo)
    OnAddedUndo(this);
}

std::unique_ptr<TVellocUndoItem> TVellocUndoList::PopItem()
{
  if (FItems.empty())
    return nullptr;
  std::unique_ptr<TVellocUndoItem> LItem = std::move(FItems.back());
  FItems.pop_back();
  // Unlike AddChange, popping overwrites FChanged with the kind of the popped item, and each
  // popped text change lowers ChangeCount.
  FChanged = IsTextChangingReason(LItem->ChangeReason());
  if (FChanged)
    --FChangeCount;
  return LItem;
}

TVellocUndoItem* TVellocUndoList::PeekItem() const
{
  return FItems.empty() ? nullptr : FItems.back().get();
}

TVellocChangeReason TVellocUndoList::LastChangeReason() const
{
  return FItems.empty() ? TVellocChangeReason::crNothing : FItems.back()->ChangeReason();
}

int32_t TVellocUndoList::LastChangeBlockNumber() const
{
  return FItems.empty() ? 0 : FItems.back()->ChangeBlockNumber();
}

QString TVellocUndoList::LastChangeString() const
{
  return FItems.empty() ? QString() : FItems.back()->ChangeString();
}

void TVellocUndoList::AddGroupBreak()
{
  // No break is added inside a block or right after another break, so breaks never pile up.
  if (LastChangeBlockNumber() != 0 || LastChangeReason() == TVellocChangeReason::crGroupBreak)
    return;
  const TVellocTextPosition LOrigin = GetPosition(0, 0);
  // Goes through AddChange, so a locked list drops it; it does not count as a text change.
  AddChange(TVellocChangeReason::crGroupBreak, LOrigin, LOrigin, LOrigin, QString(), TVellocSelectionMode::smNormal, 0);
}

void TVellocUndoList::Clear()
{
  // FChanged, the block number counter and the open-block flag keep their values.
  FBlockCount = 0;
  FItems.clear();
  FChangeCount = 0;
}

void TVellocUndoList::Lock()
{
  ++FLockCount;
}

void TVellocUndoList::Unlock()
{
  if (FLockCount > 0)
    --FLockCount;
}

void TVellocUndoList::Assign(const TVellocUndoList& ASource)
{
  if (&ASource == this)
    return;
  Clear();
  FItems.reserve(ASource.FItems.size());
  for (const auto& LSourceItem : ASource.FItems)
  {
    auto LItem = std::make_unique<TVellocUndoItem>();
    // Each item is copied into a new one, so the two lists never share an item.
    LItem->Assign(*LSourceItem);
    FItems.push_back(std::move(LItem));
  }
  FInsideUndoBlock = ASource.FInsideUndoBlock;
  FBlockCount = ASource.FBlockCount;
  FChangeBlockNumber = ASource.FChangeBlockNumber;
  FLockCount = ASource.FLockCount;
  FInsideRedo = ASource.FInsideRedo;
}

void TVellocUndoList::CheckIndex(int32_t AIndex) const
{
  // Items and SetItems both check here, so an index out of range throws before the vector is
  // touched.
  if (AIndex < 0 || AIndex >= ItemCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

TVellocUndoItem* TVellocUndoList::Items(int32_t AIndex) const
{
  CheckIndex(AIndex);
  return FItems[static_cast<size_t>(AIndex)].get();
}

std::unique_ptr<TVellocUndoItem> TVellocUndoList::SetItems(int32_t AIndex, std::unique_ptr<TVellocUndoItem> AItem)
{
  CheckIndex(AIndex);
  Assert(AItem != nullptr); // an empty entry would break every later pop
  // After the swap, AItem holds the old entry, which goes back to the caller.
  std::swap(FItems[static_cast<size_t>(AIndex)], AItem);
  return AItem;
}
