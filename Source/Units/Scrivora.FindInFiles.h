#pragma once

#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Types.h"
#include "Velloc.Types.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>

class TVellocLines;

// One hit as the worker hands it over: the line from 0, the column from 1;
// a file that could not be searched has no name, line -1 and a warning.
struct TFindInFilesHit
{
  QString Filename;
  int32_t Line = 0;
  int32_t Character = 0;
  QString Text;
  QString SearchString;
  int32_t Length = 0;
};
using TFindInFilesHits = QList<TFindInFilesHit>;
Q_DECLARE_METATYPE(TFindInFilesHits)

// Searches files of folders, or given files, on a thread of its own: each
// file goes into a line store of its own and is searched there; its hits
// reach the receiver's thread in listing order, at most a few batches
// ahead of it, so a cancel stops it before its next file or batch. It touches no widget
// and no options. Ends with exactly one finished().
class TFindInFilesThread : public QThread
{
  Q_OBJECT

public:
  TFindInFilesThread(const QString& AFileType, const QString& ADirectories, bool AIncludeSubdirectories,
                     bool AShowOnlyResult, const TFileList* AFiles, bool ALoadHighlighter, QObject* AParent = nullptr);
  ~TFindInFilesThread() override;

  // What is searched for; set before the start.
  void SetSearch(const QString& APattern, TVellocSearchEngine AEngine, bool ACaseSensitive, bool AWholeWordsOnly);
  // The matches of every file read so far, each file counted whole.
  int32_t Count() const { return FCount.load(); }
  // Stops the search before its next file or batch of hits.
  void Cancel()
  {
    FCancelled.store(true);
    FStopping.store(true);
  }
  bool Cancelled() const { return FCancelled.load(); }
  // The text of the line for a file that could not be searched ("%s" the name).
  QString FileAccessErrorText = QStringLiteral("File %s access error.");
  // The hits handed over in one batch at most.
  int32_t BatchSize = 1000;
  // "Open files" with no file named: nothing is searched.
  bool SearchOpenFiles = false;

  // "Ignore comments" needs each file's highlighter: the choice by file name
  // and the definitions, read on the creating thread (HighlighterDefinitions).
  void SetHighlighters(const THighlighterChoice& AChoice, const QHash<QString, QByteArray>& ADefinitions);
  // Every definition the choice can name; on the thread that owns the texts.
  static QHash<QString, QByteArray> HighlighterDefinitions(const THighlighterChoice& AChoice);

  // Binds the receiver on AContext's thread: files begun and hits as they
  // come, the worker never more than a few batches ahead of it.
  void BindReceiver(QObject* AContext, std::function<void(const QString& AFilename)> AFileBegun,
                    std::function<void(const TFindInFilesHits& AHits)> AHits);

  // What one file gave: its matches and the hits (or a warning line).
  struct TFileResult
  {
    int32_t Matches = 0;
    TFindInFilesHits Hits;
  };
  // Searches text already loaded, as a file of that name; throws where the
  // text cannot be searched. Usable without starting the thread.
  TFileResult SearchLines(TVellocLines& ALines, const QString& AFilename) const;

Q_SIGNALS:
  // Taken on the receiver's thread, in the order of the listing.
  void FileBegun(const QString& AFilename);
  void AddTreeViewLines(const TFindInFilesHits& AHits);

protected:
  void run() override;

private:
  TFileResult SearchFile(const QString& AFilename) const;
  // The file's text searched as a whole, without a line store.
  TFileResult SearchText(const QString& AFilename) const;
  void HandOver(const TFindInFilesHits& AHits);

  QString FFileType;
  QString FDirectories;
  bool FIncludeSubdirectories;
  bool FShowOnlyResult;
  TFileList FFiles;
  bool FHasFiles;
  bool FLoadHighlighter;
  QString FPattern;
  TVellocSearchEngine FEngine = TVellocSearchEngine::seNormal;
  bool FCaseSensitive = false;
  bool FWholeWordsOnly = false;
  // The pattern's bytes in UTF-8 when a file without them cannot match.
  QByteArray FPlainBytes;
  THighlighterChoice FHighlighterChoice;
  QHash<QString, QByteArray> FHighlighterDefinitions;
  std::atomic<int32_t> FCount{0};
  std::atomic<bool> FCancelled{false};
  // The pool's readers stop: cancelled, or every file handed over.
  std::atomic<bool> FStopping{false};
  // Batches handed over and not yet taken: the worker runs only so far ahead.
  QSemaphore FInFlight{4};
};
