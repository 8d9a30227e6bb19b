/*
 * Holds one text model that any number of views share. The constructor hooks each callback of the
 * line store, both undo lists and both mark lists, and turns each into a call on the registered
 * watchers through Notify. Line inserts and deletes also move bookmarks and marks and reset the
 * highlighter extent the views share. Additions to either undo list go through UndoAdded, which
 * keeps the modified flag and the redo list in step. The destructor drops the watchers before the
 * parts, so nothing raised while the parts go reaches a view.
 */
#include "Velloc.Document.h"

#include <algorithm>

TVellocDocument::TVellocDocument()
    : FLines(std::make_unique<TVellocLines>(this)), FUndoList(std::make_unique<TVellocUndoList>()),
      FRedoList(std::make_unique<TVellocUndoList>()), FBookmarks(std::make_unique<TVellocMarkList>(this)),
      FMarks(std::make_unique<TVellocMarkList>(this))
{
  TVellocLines* L = FLines.get();
  L->PaintProgress = [this](QObject*) { Notify([](IVellocDocumentWatcher* W) { W->DocumentProgress(); }); };
  L->OnBeforeSetText = [this](QObject*) { Notify([](IVellocDocumentWatcher* W) { W->DocumentBeforeSetText(); }); };
  L->OnAfterSetText = [this](QObject*) { Notify([](IVellocDocumentWatcher* W) { W->DocumentAfterSetText(); }); };
  L->OnChanging = [this](QObject*) { Notify([](IVellocDocumentWatcher* W) { W->DocumentChanging(); }); };
  L->OnChange = [this](QObject*) { Notify([](IVellocDocumentWatcher* W) { W->DocumentChanged(); }); };
  L->OnCleared = [this](QObject*) { Notify([](IVellocDocumentWatcher* W) { W->DocumentCleared(); }); };
  L->OnDeleted = [this](QObject*, int32_t AIndex, int32_t ACount)
  {
    // Any change in the store restarts the extent that views share through ShareChangedExtent, so
    // the next view to rescan reports it afresh.
    FChangedTo = -1;
    // Marks are moved before the watchers hear of the deletion, so a view that reads them in its
    // handler already sees their new lines.
    MoveMarksForDeletedLines(AIndex, ACount);
    Notify([=](IVellocDocumentWatcher* W) { W->DocumentLinesDeleted(AIndex, ACount); });
  };
  L->OnInserted = [this](QObject*, int32_t AIndex, int32_t ACount)
  {
    FChangedTo = -1;
    // A load places its own bookmarks afterwards.
    if (!FLines->Streaming())
      MoveMarksForInsertedLines(AIndex, ACount);
    Notify([=](IVellocDocumentWatcher* W) { W->DocumentLinesInserted(AIndex, ACount); });
  };
  L->OnPutted = [this](QObject*, int32_t AIndex, int32_t ACount)
  {
    FChangedTo = -1;
    Notify([=](IVellocDocumentWatcher* W) { W->DocumentLinesChanged(AIndex, ACount); });
  };

  // Both lists report through one handler; UndoAdded tells them apart by the sender.
  FUndoList->OnAddedUndo = [this](QObject* ASender) { UndoAdded(ASender); };
  FRedoList->OnAddedUndo = [this](QObject* ASender) { UndoAdded(ASender); };
  // One handler serves both mark lists, so a watcher hears only that some mark changed, not which
  // list it was in.
  const auto LMarksChanged = [this](QObject*) { Notify([](IVellocDocumentWatcher* W) { W->DocumentMarksChanged(); }); };
  FBookmarks->OnChange = LMarksChanged;
  FMarks->OnChange = LMarksChanged;
}

TVellocDocument::~TVellocDocument()
{
  // Nothing is told while the parts go.
  FWatchers.clear();
  // The parts go in the reverse of the order the constructor made them.
  FMarks.reset();
  FBookmarks.reset();
  FRedoList.reset();
  FUndoList.reset();
  FLines.reset();
}

template <typename TCall> void TVellocDocument::Notify(TCall&& ACall)
{
  // A watcher may leave (or another come) while the others are told.
  const std::vector<IVellocDocumentWatcher*> LWatchers = FWatchers;
  // The copy is walked, but each watcher is checked against the live list first. One removed
  // during an earlier call is skipped, and one added during the round is told nothing until the
  // next notification.
  for (IVellocDocumentWatcher* LWatcher : LWatchers)
    if (std::find(FWatchers.begin(), FWatchers.end(), LWatcher) != FWatchers.end())
      ACall(LWatcher);
}

// Bookmarks and marks stay on their text; those on deleted lines go to the
// line that follows them up.
void TVellocDocument::MoveMarksForDeletedLines(int32_t AIndex, int32_t ACount)
{
  // The last valid line, or 0 for an empty store; no mark is left past it.
  const int32_t LLast = std::max(FLines->Count() - 1, 0);
  for (TVellocMarkList* LList : {FBookmarks.get(), FMarks.get()})
    for (int32_t i = 0; i < LList->Count(); ++i)
    {
      TVellocMark* LMark = LList->Items(i);
      int32_t LLine = LMark->Line();
      // A mark inside the deleted range, or on the line just after it, lands on AIndex, which is
      // where that following line now is; later marks move up by ACount. Example: deleting 2 lines
      // at 5 puts marks on 5, 6 and 7 at 5, and moves a mark on 9 to 7.
      if (LLine >= AIndex && LLine <= AIndex + ACount)
        LLine = AIndex;
      else if (LLine > AIndex + ACount)
        LLine -= ACount;
      LMark->SetLine(std::min(LLine, LLast));
    }
}

void TVellocDocument::MoveMarksForInsertedLines(int32_t AIndex, int32_t ACount)
{
  const int32_t LLast = std::max(FLines->Count() - 1, 0);
  for (TVellocMarkList* LList : {FBookmarks.get(), FMarks.get()})
    for (int32_t i = 0; i < LList->Count(); ++i)
    {
      TVellocMark* LMark = LList->Items(i);
      // A mark on AIndex itself is pushed down with its text. Example: inserting 3 lines at 4
      // moves a mark on 4 to 7 and leaves a mark on 3 where it is.
      const int32_t LLine = LMark->Line() >= AIndex ? LMark->Line() + ACount : LMark->Line();
      LMark->SetLine(std::min(LLine, LLast));
    }
}

void TVellocDocument::SetModified(bool AValue)
{
  if (FModified == AValue)
    return;
  FModified = AValue;
  Notify([AValue](IVellocDocumentWatcher* W) { W->DocumentModified(AValue); });
}

void TVellocDocument::SetFullFilename(const QString& AValue)
{
  FFile.FullName = AValue;
  // Only '/' separates. With none, lastIndexOf gives -1, so Path is empty and Name is the whole
  // value. Example: "/doc/a.txt" gives Path "/doc/" and Name "a.txt".
  const qsizetype LDelimiter = AValue.lastIndexOf(QLatin1Char('/'));
  FFile.Path = AValue.left(LDelimiter + 1);
  FFile.Name = AValue.mid(LDelimiter + 1);
}

void TVellocDocument::AddWatcher(IVellocDocumentWatcher* AWatcher)
{
  // Null and already registered watchers are ignored, so each watcher is told once per
  // notification.
  if (AWatcher && std::find(FWatchers.begin(), FWatchers.end(), AWatcher) == FWatchers.end())
    FWatchers.push_back(AWatcher);
}

void TVellocDocument::RemoveWatcher(IVellocDocumentWatcher* AWatcher)
{
  // Removing a watcher that is not registered does nothing. It may be called from inside a
  // watcher's handler, because Notify checks membership before each call.
  FWatchers.erase(std::remove(FWatchers.begin(), FWatchers.end(), AWatcher), FWatchers.end());
}

void TVellocDocument::NotifyLoaded()
{
  Notify([](IVellocDocumentWatcher* W) { W->DocumentLoaded(); });
}

// A new change makes the document modified and drops what could be redone,
// unless it is only a caret move or a group break.
void TVellocDocument::UndoAdded(QObject* ASender)
{
  // Changed() is asked of the undo list even when the redo list is the sender. This only ever sets
  // the flag; nothing here clears it.
  if (FUndoList->Changed())
    SetModified(true);
  // Only a new change on the undo list clears redo. Items the undo list gets while a redo runs,
  // and any item added to the redo list, leave it as it is.
  if (ASender == FUndoList.get() && !FUndoList->InsideRedo())
  {
    const TVellocChangeReason LReason = FUndoList->LastChangeReason();
    if (LReason != TVellocChangeReason::crCaret && LReason != TVellocChangeReason::crGroupBreak)
      FRedoList->Clear();
  }
}
