#pragma once

#include "Velloc.Lines.h"
#include "Velloc.Marks.h"
#include "Velloc.Undo.List.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// What a view hears of the document it shows. Indexes are the store's, from 0.
class IVellocDocumentWatcher
{
public:
  virtual ~IVellocDocumentWatcher() = default;
  virtual void DocumentLinesInserted(int32_t AIndex, int32_t ACount) = 0;
  virtual void DocumentLinesDeleted(int32_t AIndex, int32_t ACount) = 0;
  virtual void DocumentLinesChanged(int32_t AIndex, int32_t ACount) = 0;
  virtual void DocumentModified(bool AModified) = 0;
  // The whole text was replaced by a load.
  virtual void DocumentLoaded() = 0;

  // The store's other notifications, and the mark lists'.
  virtual void DocumentChanging() {}
  virtual void DocumentChanged() {}
  virtual void DocumentCleared() {}
  virtual void DocumentBeforeSetText() {}
  virtual void DocumentAfterSetText() {}
  virtual void DocumentProgress() {}
  virtual void DocumentMarksChanged() {}
};

// Where the document's text lives on disk.
struct TVellocDocumentFile
{
  QDateTime DateTime;
  QString FullName;
  QString HotName;
  bool Loaded = false;
  int32_t MaxReadBufferSize = 524288;
  int64_t MinShowProgressSize = 4194304;
  QString Name;
  QString Path;
  bool Saved = false;
};

// The text model under the editor views: the line store (with each line's
// highlighter state and the encoding), the undo and redo lists, bookmarks and
// marks, the modified state and the file. Any number of views watch it.
class TVellocDocument : public QObject, public std::enable_shared_from_this<TVellocDocument>
{
public:
  TVellocDocument();
  ~TVellocDocument() override;
  TVellocDocument(const TVellocDocument&) = delete;
  TVellocDocument& operator=(const TVellocDocument&) = delete;

  TVellocLines* Lines() const { return FLines.get(); }
  TVellocUndoList* UndoList() const { return FUndoList.get(); }
  TVellocUndoList* RedoList() const { return FRedoList.get(); }
  TVellocMarkList* Bookmarks() const { return FBookmarks.get(); }
  TVellocMarkList* Marks() const { return FMarks.get(); }
  TVellocEncoding* Encoding() const { return FLines->Encoding(); }

  bool Modified() const { return FModified; }
  // Tells every watcher on a real change only.
  void SetModified(bool AValue);

  TVellocDocumentFile& File() { return FFile; }
  const TVellocDocumentFile& File() const { return FFile; }
  // Sets the full name and splits it into path and name.
  void SetFullFilename(const QString& AValue);

  void AddWatcher(IVellocDocumentWatcher* AWatcher);
  void RemoveWatcher(IVellocDocumentWatcher* AWatcher);
  int32_t WatcherCount() const { return int32_t(FWatchers.size()); }

  // The store loads without telling anyone; the loader reports it here.
  void NotifyLoaded();

  // The last line whose highlighter state an edit changed, as far as any view
  // has found it: the state is the document's, so the first view to rescan
  // it finds the change and the others hear it from here.
  int32_t ShareChangedExtent(int32_t ALast)
  {
    FChangedTo = std::max(FChangedTo, ALast);
    return FChangedTo;
  }

  // The view whose command is changing the text, while it runs: the other
  // views move their carets with the lines.
  QObject* EditingView() const { return FEditingView; }
  class TEditScope
  {
  public:
    TEditScope(TVellocDocument& ADocument, QObject* AView) : FDocument(ADocument), FOuter(ADocument.FEditingView)
    {
      if (!FOuter)
        FDocument.FEditingView = AView;
    }
    ~TEditScope() { FDocument.FEditingView = FOuter; }
    TEditScope(const TEditScope&) = delete;
    TEditScope& operator=(const TEditScope&) = delete;

  private:
    TVellocDocument& FDocument;
    QObject* FOuter;
  };

private:
  void MoveMarksForDeletedLines(int32_t AIndex, int32_t ACount);
  void MoveMarksForInsertedLines(int32_t AIndex, int32_t ACount);
  template <typename TCall> void Notify(TCall&& ACall);
  void UndoAdded(QObject* ASender);

  std::unique_ptr<TVellocLines> FLines;
  std::unique_ptr<TVellocUndoList> FUndoList;
  std::unique_ptr<TVellocUndoList> FRedoList;
  std::unique_ptr<TVellocMarkList> FBookmarks;
  std::unique_ptr<TVellocMarkList> FMarks;
  TVellocDocumentFile FFile;
  bool FModified = false;
  QObject* FEditingView = nullptr;
  int32_t FChangedTo = -1;
  std::vector<IVellocDocumentWatcher*> FWatchers;
};
