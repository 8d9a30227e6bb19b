// Chained editors: a control that shows and edits another control's
// document. The shared store's and undo lists' events run through relays of
// every control hooked to them, each passing the event on to the handler it
// found there before.
#include "Velloc.h"
#include "Velloc.WordWrap.h"

#include <QScopedValueRollback>

// Lets a control show and edit another control's shared document while every handler already on
// that document's events keeps running. Hook moves the handler found in each lines, undo and redo
// slot into this control's saved events and puts a relay there. The relay calls that saved handler
// first and this control's own document handler second, so the first handler runs first and the
// controls follow in the order they were hooked. While chained, FOriginal keeps the control's own
// document alive and marks it as chained. Unhook splices the relay out before the control switches
// back.
struct TCustomVelloc::TChainRelay
{
  // Names the slot a relay sits in; cePutted drives the changed-lines handler, and ceUndoRedoAdded
  // serves both the undo and the redo list.
  enum class TChainEvent : uint8_t
  {
    ceCleared,
    ceDeleted,
    ceInserted,
    cePutted,
    ceChanging,
    ceChanged,
    ceUndoRedoAdded
  };

  TCustomVelloc* Editor;
  TChainEvent Event;

  // Cleared, changing, changed and undo/redo events use the first overload, and deleted, inserted
  // and putted use the second; each overload ignores the other's events.
  void operator()(QObject* ASender) const;
  void operator()(QObject* ASender, int32_t AIndex, int32_t ACount) const;

  template <typename TEvent>
  static void Hook(TEvent& ASlot, TEvent TVellocEvents::*ASaved, TCustomVelloc* AEditor, TChainEvent AEvent)
  {
    AEditor->FEvents.*ASaved = std::move(ASlot);
    ASlot = TChainRelay{AEditor, AEvent};
  }

  // Walks down the relays to this control's own, so that controls hooked
  // after it keep theirs whatever order they leave in.
  template <typename TEvent> static void Unhook(TEvent& ASlot, TEvent TVellocEvents::*ASaved, TCustomVelloc* AEditor)
  {
    // Example: A hooked, then B. The slot holds B's relay, B's saved holds A's relay, and A's
    // saved holds the first handler. Unhooking A steps to B's saved and puts the first handler
    // there in place of A's relay.
    TEvent* LSlot = &ASlot;
    while (const TChainRelay* LRelay = LSlot->template target<TChainRelay>())
    {
      if (LRelay->Editor == AEditor)
      {
        *LSlot = std::move(AEditor->FEvents.*ASaved);
        break;
      }
      LSlot = &(LRelay->Editor->FEvents.*ASaved);
    }
    // When no relay of this control is found, the walk stops at the first plain handler and
    // nothing is spliced, but the saved handler is still dropped.
    AEditor->FEvents.*ASaved = nullptr;
  }
};

void TCustomVelloc::TChainRelay::operator()(QObject* ASender) const
{
  TCustomVelloc* const LEditor = Editor;
  TVellocEvents& LEvents = LEditor->FEvents;
  // The saved handler may destroy this control, so a QPointer checks that it survived before its
  // own handler runs.
  const QPointer<TCustomVelloc> LAlive(LEditor);
  const auto LOwn = [&](void (TCustomVelloc::*AOwn)())
  {
    if (!LAlive || !LEditor->FOriginal || LEditor->FDestroying)
      return;
    // FRelaying is true only while the own handler runs, and it goes back to its earlier value
    // afterwards, even on an exception.
    const QScopedValueRollback<bool> LRelaying(LEditor->FRelaying, true);
    (LEditor->*AOwn)();
  };
  const auto LSaved = [&](const TNotifyEvent& AHandler)
  {
    // The handler is called through a copy, so it stays valid if it replaces or clears its slot
    // while running.
    if (const TNotifyEvent LHandler = AHandler)
      LHandler(ASender);
  };
  switch (Event)
  {
  case TChainRelay::TChainEvent::ceCleared:
    LSaved(LEvents.OnChainLinesCleared);
    LOwn(&TCustomVelloc::DocumentCleared);
    break;
  case TChainRelay::TChainEvent::ceChanging:
    LSaved(LEvents.OnChainLinesChanging);
    LOwn(&TCustomVelloc::DocumentChanging);
    break;
  case TChainRelay::TChainEvent::ceChanged:
    LSaved(LEvents.OnChainLinesChanged);
    LOwn(&TCustomVelloc::DocumentChanged);
    break;
  case TChainRelay::TChainEvent::ceUndoRedoAdded:
    // The view keeps no undo state of its own: the modified state reaches
    // it from the document it watches.
    LSaved(ASender == LEditor->FUndoList ? LEvents.OnChainUndoAdded : LEvents.OnChainRedoAdded);
    break;
  default: break;
  }
}

void TCustomVelloc::TChainRelay::operator()(QObject* ASender, int32_t AIndex, int32_t ACount) const
{
  TCustomVelloc* const LEditor = Editor;
  const QPointer<TCustomVelloc> LAlive(LEditor);
  TStringListChangeEvent TVellocEvents::*LSaved = nullptr;
  void (TCustomVelloc::*LOwn)(int32_t, int32_t) = nullptr;
  switch (Event)
  {
  case TChainRelay::TChainEvent::ceDeleted:
    LSaved = &TVellocEvents::OnChainLinesDeleted;
    LOwn = &TCustomVelloc::DocumentLinesDeleted;
    break;
  case TChainRelay::TChainEvent::ceInserted:
    LSaved = &TVellocEvents::OnChainLinesInserted;
    LOwn = &TCustomVelloc::DocumentLinesInserted;
    break;
  case TChainRelay::TChainEvent::cePutted:
    LSaved = &TVellocEvents::OnChainLinesPutted;
    LOwn = &TCustomVelloc::DocumentLinesChanged;
    break;
  default: return;
  }
  // As in the first overload, the saved handler runs through a copy and before the control's own
  // reaction.
  if (const TStringListChangeEvent LHandler = LEditor->FEvents.*LSaved)
    LHandler(ASender, AIndex, ACount);
  if (!LAlive || !LEditor->FOriginal || LEditor->FDestroying)
    return;
  const QScopedValueRollback<bool> LRelaying(LEditor->FRelaying, true);
  (LEditor->*LOwn)(AIndex, ACount);
}

void TCustomVelloc::ChainEditor(TCustomVelloc* AEditor)
{
  // Itself, or a control that shows another one's text (this one's among
  // them), would make a loop or a chain whose owner never hears of it.
  if (!AEditor || AEditor == this || AEditor == FChainedEditor || AEditor->FOriginal || AEditor->FDestroying ||
      FDestroying)
    return;
  HookEditorLines(AEditor->FLines, AEditor->FUndoList, AEditor->FRedoList);
  // The hook can fail without a signal, for example when the lists do not belong to a shared
  // document. The link is recorded on both sides only when FDocument has become the other
  // control's document.
  if (!FOriginal || FDocument != AEditor->FDocument)
    return;
  FChainedEditor = AEditor;
  AEditor->FChainedControls.append(this);
  UpdateScrollBars();
}

void TCustomVelloc::RemoveChainedEditor()
{
  if (FChainedEditor)
  {
    FChainedEditor->FChainedControls.removeAll(QPointer<TCustomVelloc>(this));
    FChainedEditor = nullptr;
  }
  UnhookEditorLines();
}

// The owner's free notification: its chained controls go back to their own
// text while its store and lists still exist.
void TCustomVelloc::UnchainControls()
{
  // The list is emptied before the loop, so the removeAll in RemoveChainedEditor cannot change the
  // list being walked. Controls that are gone or chained elsewhere are skipped.
  const QList<QPointer<TCustomVelloc>> LControls = std::exchange(FChainedControls, {});
  for (const QPointer<TCustomVelloc>& LControl : LControls)
    if (LControl && LControl->FChainedEditor == this)
      LControl->RemoveChainedEditor();
}

void TCustomVelloc::HookEditorLines(TVellocLines* ALines, TVellocUndoList* AUndo, TVellocUndoList* ARedo)
{
  if (!ALines || FDestroying)
    return;
  auto* LOwner = dynamic_cast<TVellocDocument*>(ALines->Owner());
  // Only a document owned by a shared_ptr can be chained; for any other, weak_from_this locks to
  // null.
  std::shared_ptr<TVellocDocument> LShared = LOwner ? LOwner->weak_from_this().lock() : nullptr;
  if (!LShared || AUndo != LShared->UndoList() || ARedo != LShared->RedoList() || LShared == FDocument)
    return;
  // Any earlier chain is undone first, and that may switch FDocument back to this control's own
  // document.
  if (FChainedEditor)
    RemoveChainedEditor();
  else
    UnhookEditorLines();
  if (LShared == FDocument)
    return; // this control's own text again

  // The wrap state is saved and turned off across the switch, then set back, so a wrapping control
  // keeps wrapping on the new text.
  const bool LWordWrap = FWordWrap->Active();
  FWordWrap->SetActive(false);
  std::shared_ptr<TVellocDocument> LOwn = FDocument;
  SwitchDocument(LShared);
  // The own document is parked here; it stays alive and marks the control as chained until
  // UnhookEditorLines.
  FOriginal = std::move(LOwn);
  TChainRelay::Hook(ALines->OnCleared, &TVellocEvents::OnChainLinesCleared, this, TChainRelay::TChainEvent::ceCleared);
  TChainRelay::Hook(ALines->OnDeleted, &TVellocEvents::OnChainLinesDeleted, this, TChainRelay::TChainEvent::ceDeleted);
  TChainRelay::Hook(ALines->OnInserted, &TVellocEvents::OnChainLinesInserted, this,
                    TChainRelay::TChainEvent::ceInserted);
  TChainRelay::Hook(ALines->OnPutted, &TVellocEvents::OnChainLinesPutted, this, TChainRelay::TChainEvent::cePutted);
  TChainRelay::Hook(ALines->OnChanging, &TVellocEvents::OnChainLinesChanging, this,
                    TChainRelay::TChainEvent::ceChanging);
  TChainRelay::Hook(ALines->OnChange, &TVellocEvents::OnChainLinesChanged, this, TChainRelay::TChainEvent::ceChanged);
  // Undo and redo share one event kind, and the relay tells them apart by comparing the sender
  // with FUndoList.
  TChainRelay::Hook(AUndo->OnAddedUndo, &TVellocEvents::OnChainUndoAdded, this,
                    TChainRelay::TChainEvent::ceUndoRedoAdded);
  TChainRelay::Hook(ARedo->OnAddedUndo, &TVellocEvents::OnChainRedoAdded, this,
                    TChainRelay::TChainEvent::ceUndoRedoAdded);
  FWordWrap->SetActive(LWordWrap);
  SetHorizontalScrollPosition(FScrollHelper.HorizontalPosition);
  UpdateScrollBars();
}

void TCustomVelloc::UnhookEditorLines()
{
  // Only a chained control, one holding FOriginal, has relays to remove.
  if (!FOriginal)
    return;
  TChainRelay::Unhook(FLines->OnCleared, &TVellocEvents::OnChainLinesCleared, this);
  TChainRelay::Unhook(FLines->OnDeleted, &TVellocEvents::OnChainLinesDeleted, this);
  TChainRelay::Unhook(FLines->OnInserted, &TVellocEvents::OnChainLinesInserted, this);
  TChainRelay::Unhook(FLines->OnPutted, &TVellocEvents::OnChainLinesPutted, this);
  TChainRelay::Unhook(FLines->OnChanging, &TVellocEvents::OnChainLinesChanging, this);
  TChainRelay::Unhook(FLines->OnChange, &TVellocEvents::OnChainLinesChanged, this);
  TChainRelay::Unhook(FUndoList->OnAddedUndo, &TVellocEvents::OnChainUndoAdded, this);
  TChainRelay::Unhook(FRedoList->OnAddedUndo, &TVellocEvents::OnChainRedoAdded, this);
  std::shared_ptr<TVellocDocument> LOwn = std::move(FOriginal);
  if (FDestroying)
  {
    // Only the pointers: the view goes with its own document.
    DetachDocument();
    AttachDocument(std::move(LOwn));
    return;
  }
  const bool LWordWrap = FWordWrap->Active();
  FWordWrap->SetActive(false);
  SwitchDocument(std::move(LOwn));
  FWordWrap->SetActive(LWordWrap);
  SetHorizontalScrollPosition(FScrollHelper.HorizontalPosition);
  UpdateScrollBars();
}
