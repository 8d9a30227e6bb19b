#pragma once

#include "Velloc.Types.h"
#include "Velloc.Undo.Item.h"

#include <QObject>
#include <memory>
#include <vector>

// The changes the control can take back (or, as its redo list, forward again).
// The last item is the next to be applied.
class TVellocUndoList : public QObject
{
  Q_OBJECT

public:
  explicit TVellocUndoList(QObject* AParent = nullptr);
  ~TVellocUndoList() override;

  void AddChange(TVellocChangeReason AReason, const TVellocTextPosition& ACaretPosition,
                 const TVellocTextPosition& ASelectionStartPosition, const TVellocTextPosition& ASelectionEndPosition,
                 const QString& AChangeText, TVellocSelectionMode SelectionMode, int32_t AChangeBlockNumber = 0);
  // 0 asks for a new number from the counter; nested blocks share the number
  // of the outermost one.
  void BeginBlock(int32_t AChangeBlockNumber = 0);
  // Raises EAssertionFailed when no block is open.
  void EndBlock();

  // The list takes ownership; an empty pointer is ignored.
  void PushItem(std::unique_ptr<TVellocUndoItem> AItem);
  // The caller owns the returned item; empty for an empty list.
  std::unique_ptr<TVellocUndoItem> PopItem();
  TVellocUndoItem* PeekItem() const;

  TVellocChangeReason LastChangeReason() const;
  int32_t LastChangeBlockNumber() const;
  QString LastChangeString() const;

  void AddGroupBreak();
  void Clear();
  void Lock();
  void Unlock();
  // Copies the items and the block and lock state; the change counters and
  // the block counter stay this list's own.
  void Assign(const TVellocUndoList& ASource);

  int32_t BlockCount() const { return FBlockCount; }
  int32_t ChangeBlockNumber() const { return FChangeBlockNumber; }
  void SetChangeBlockNumber(int32_t AValue) { FChangeBlockNumber = AValue; }
  bool InsideUndoBlock() const { return FInsideUndoBlock; }
  void SetInsideUndoBlock(bool AValue) { FInsideUndoBlock = AValue; }
  bool Changed() const { return FChanged; }
  void SetChanged(bool AValue) { FChanged = AValue; }
  int32_t ChangeCount() const { return FChangeCount; }
  bool InsideRedo() const { return FInsideRedo; }
  void SetInsideRedo(bool AValue) { FInsideRedo = AValue; }

  bool CanUndo() const { return !FItems.empty(); }
  int32_t ItemCount() const { return static_cast<int32_t>(FItems.size()); }
  // Raises EListError outside the list.
  TVellocUndoItem* Items(int32_t AIndex) const;
  // Replaces the entry and hands the item it held back to the caller.
  std::unique_ptr<TVellocUndoItem> SetItems(int32_t AIndex, std::unique_ptr<TVellocUndoItem> AItem);

  TNotifyEvent OnAddedUndo;

private:
  void CheckIndex(int32_t AIndex) const;

  std::vector<std::unique_ptr<TVellocUndoItem>> FItems;
  int32_t FBlockCount = 0;
  int32_t FBlockNumber = 10; // last number handed out; the first block is 11
  int32_t FChangeBlockNumber = 0;
  bool FInsideUndoBlock = false;
  int32_t FInsideUndoBlockCount = 0;
  bool FChanged = false;
  int32_t FChangeCount = 0;
  int32_t FLockCount = 0;
  bool FInsideRedo = false;
};

// crInsert to crUnindent change the text; the other reasons record caret,
// selection and grouping only.
bool IsTextChangingReason(TVellocChangeReason AReason);
