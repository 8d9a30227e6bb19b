#pragma once

#include "Velloc.Types.h"

// One recorded change. Items that share a block number are undone and redone
// together.
class TVellocUndoItem
{
public:
  void Assign(const TVellocUndoItem& ASource);

  TVellocTextPosition ChangeBeginPosition() const { return FChangeBeginPosition; }
  void SetChangeBeginPosition(const TVellocTextPosition& AValue) { FChangeBeginPosition = AValue; }
  // 0 for an item outside any block.
  int32_t ChangeBlockNumber() const { return FChangeBlockNumber; }
  void SetChangeBlockNumber(int32_t AValue) { FChangeBlockNumber = AValue; }
  TVellocTextPosition ChangeCaretPosition() const { return FChangeCaretPosition; }
  void SetChangeCaretPosition(const TVellocTextPosition& AValue) { FChangeCaretPosition = AValue; }
  // Free for the control's use; the list never sets it and does not own it.
  void* ChangeData() const { return FChangeData; }
  void SetChangeData(void* AValue) { FChangeData = AValue; }
  TVellocTextPosition ChangeEndPosition() const { return FChangeEndPosition; }
  void SetChangeEndPosition(const TVellocTextPosition& AValue) { FChangeEndPosition = AValue; }
  TVellocChangeReason ChangeReason() const { return FChangeReason; }
  void SetChangeReason(TVellocChangeReason AValue) { FChangeReason = AValue; }
  TVellocSelectionMode ChangeSelectionMode() const { return FChangeSelectionMode; }
  void SetChangeSelectionMode(TVellocSelectionMode AValue) { FChangeSelectionMode = AValue; }
  const QString& ChangeString() const { return FChangeString; }
  void SetChangeString(const QString& AValue) { FChangeString = AValue; }

private:
  TVellocTextPosition FChangeBeginPosition;
  int32_t FChangeBlockNumber = 0;
  TVellocTextPosition FChangeCaretPosition;
  void* FChangeData = nullptr;
  TVellocTextPosition FChangeEndPosition;
  TVellocChangeReason FChangeReason = TVellocChangeReason::crInsert;
  TVellocSelectionMode FChangeSelectionMode = TVellocSelectionMode::smColumn;
  QString FChangeString;
};
