/*
 * Declares the sync-edit settings together with the state the control keeps while it edits every
 * occurrence of a word at once. Active, Options and ShortCut change through ChangeOption, and
 * SetVisible assigns and then calls DoChange. The position, selection, width and in-editor setters
 * only assign, and their properties are marked not stored. The control sets the block range and
 * the edited occurrence's range and fills SyncItems with the other occurrences.
 * IsTextPositionInEdit and IsTextPositionInBlock test positions against these ranges.
 */
#pragma once

#include "Keyboard.h"
#include "Velloc.Glyph.h"
#include "Velloc.Types.h"
#include "Velloc.Utils.h"
#include <memory>
#include <vector>

// Option flags. seCaseSensitive is the only one and is on by default.
enum class TVellocSyncEditOption : uint8_t
{
  seCaseSensitive
};
using TVellocSyncEditOptions = TSet<TVellocSyncEditOption, uint8_t>;

// Editing every occurrence of a word in a block at once, with its run-time state.
class TVellocSyncEdit : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(TVellocGlyph* Activator READ Activator)
  Q_PROPERTY(bool Active READ Active WRITE SetActive)
  Q_PROPERTY(TVellocSyncEditOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(TShortCut ShortCut READ ShortCut WRITE SetShortCut)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible STORED false)
  Q_PROPERTY(TVellocTextPosition BlockBeginPosition READ BlockBeginPosition WRITE SetBlockBeginPosition STORED false)
  Q_PROPERTY(TVellocTextPosition BlockEndPosition READ BlockEndPosition WRITE SetBlockEndPosition STORED false)
  Q_PROPERTY(bool BlockSelected READ BlockSelected WRITE SetBlockSelected STORED false)
  Q_PROPERTY(TVellocTextPosition EditBeginPosition READ EditBeginPosition WRITE SetEditBeginPosition STORED false)
  Q_PROPERTY(TVellocTextPosition EditEndPosition READ EditEndPosition WRITE SetEditEndPosition STORED false)
  Q_PROPERTY(int32_t EditWidth READ EditWidth WRITE SetEditWidth STORED false)
  Q_PROPERTY(bool InEditor READ InEditor WRITE SetInEditor STORED false)

public:
  explicit TVellocSyncEdit(QObject* AOwner = nullptr);
  ~TVellocSyncEdit() override;

  void Assign(const TVellocSyncEdit& ASource);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocSyncEditOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
  using TSyncItems = std::vector<std::unique_ptr<TVellocTextPosition>>;
  // The other occurrences, filled by the control.
  TSyncItems& SyncItems() { return FSyncItems; }
  // Each occurrence is owned through unique_ptr, so clearing or destroying the vector frees the
  // positions.
  const TSyncItems& SyncItems() const { return FSyncItems; }
  void ClearSyncItems() { ClearList(FSyncItems); }
  // Whether the position lies in [begin, end) of the edited occurrence, or of the block.
  bool IsTextPositionInEdit(const TVellocTextPosition& APosition) const;
  bool IsTextPositionInBlock(const TVellocTextPosition& APosition) const;
  // Only the column of the edited occurrence's begin moves, and its line stays. ACount may be
  // negative.
  void MoveBeginPositionChar(int32_t ACount) { FEditBeginPosition.Char += ACount; }
  void MoveEndPositionChar(int32_t ACount) { FEditEndPosition.Char += ACount; }
  // Ends sync edit without a notification.
  void Abort() { FVisible = false; }

  TVellocGlyph* Activator() const { return FActivator; }
  // Copies the given glyph's settings into the owned glyph. The pointer Activator returns stays
  // the same.
  void SetActivator(const TVellocGlyph& AValue) { FActivator->Assign(AValue); }
  bool Active() const { return FActive; }
  void SetActive(bool AValue) { ChangeOption(*this, FActive, AValue); }
  TVellocSyncEditOptions Options() const { return FOptions; }
  void SetOptions(TVellocSyncEditOptions AValue) { ChangeOption(*this, FOptions, AValue); }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut AValue) { ChangeOption(*this, FShortCut, AValue); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue)
  {
    FVisible = AValue;
    DoChange();
  }
  TVellocTextPosition BlockBeginPosition() const { return FBlockBeginPosition; }
  void SetBlockBeginPosition(TVellocTextPosition AValue) { FBlockBeginPosition = AValue; }
  TVellocTextPosition BlockEndPosition() const { return FBlockEndPosition; }
  void SetBlockEndPosition(TVellocTextPosition AValue) { FBlockEndPosition = AValue; }
  bool BlockSelected() const { return FBlockSelected; }
  void SetBlockSelected(bool AValue) { FBlockSelected = AValue; }
  TVellocTextPosition EditBeginPosition() const { return FEditBeginPosition; }
  void SetEditBeginPosition(TVellocTextPosition AValue) { FEditBeginPosition = AValue; }
  TVellocTextPosition EditEndPosition() const { return FEditEndPosition; }
  void SetEditEndPosition(TVellocTextPosition AValue) { FEditEndPosition = AValue; }
  int32_t EditWidth() const { return FEditWidth; }
  void SetEditWidth(int32_t AValue) { FEditWidth = AValue; }
  bool InEditor() const { return FInEditor; }
  void SetInEditor(bool AValue) { FInEditor = AValue; }

private:
  TSyncItems FSyncItems;

  // Set once in the constructor and never null afterwards. Assign and SetActivator copy into it
  // rather than replace it.
  TVellocGlyph* FActivator; // child
  bool FActive = true;
  TVellocSyncEditOptions FOptions = {TVellocSyncEditOption::seCaseSensitive};
  TShortCut FShortCut = TShortCut(scCtrl | scShift | 0x4A);
  bool FVisible = false;
  TVellocTextPosition FBlockBeginPosition;
  TVellocTextPosition FBlockEndPosition;
  bool FBlockSelected = false;
  TVellocTextPosition FEditBeginPosition;
  TVellocTextPosition FEditEndPosition;
  int32_t FEditWidth = 0;
  bool FInEditor = false;
};
