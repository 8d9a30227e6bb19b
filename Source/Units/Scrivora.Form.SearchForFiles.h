#pragma once

#include "Scrivora.Dialog.Base.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QPointer>
#include <functional>
#include <vector>

class QLabel;
class QStatusBar;
class QToolButton;
class QTreeView;
class TMyEdit;
class TMyPanel;
class TMyProgressBar;

// The list's rows: every listed file, and the rows the filter leaves.
class TSearchForFilesModel : public QAbstractListModel
{
  Q_OBJECT

public:
  // One listed file (nested: the chat window has a record of this name).
  struct TTreeDataRec
  {
    QString Filename;
    // Without a trailing "/".
    QString FilePath;
    int32_t ImageIndex = -1;
  };

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;

  void Append(std::vector<TTreeDataRec>&& ARecords);
  // Shown: the name holds the filter, both upper-cased; every row for none.
  void SetFilter(const QString& AFilter);
  // By name, without regard to case, in the user's locale.
  void Sort();
  const TTreeDataRec* Record(const QModelIndex& AIndex) const;
  int32_t Count() const { return int32_t(FRecords.size()); }
  int32_t VisibleCount() const { return int32_t(FVisible.size()); }

private:
  bool Matches(const TTreeDataRec& ARecord) const;

  std::vector<TTreeDataRec> FRecords;
  std::vector<int32_t> FVisible;
  QString FFilter;
};

// "Search for Files": every file below a folder, narrowed while the user
// types part of a name; a double-click opens the file.
class TSearchForFilesForm : public TMyForm
{
  Q_OBJECT

public:
  using TOpenFileEvent = std::function<void(const QString& AFilename)>;

  explicit TSearchForFilesForm(QWidget* AOwner = nullptr);
  ~TSearchForFilesForm() override;

  // Shows the window and lists the files below the folder, adding to those
  // listed already.
  void Open(const QString& ARootDirectory);
  TOpenFileEvent OnOpenFile;
  // For the test hook: a file was added (the count so far), a walk ended.
  std::function<void(int32_t ACount)> OnFileAdded;
  std::function<void()> OnSearchDone;

  TMyEdit* EditSearchFor;
  QToolButton* ButtonClear;
  QTreeView* VirtualDrawTreeSearch;
  QStatusBar* StatusBar;
  QLabel* StatusText;
  TMyPanel* PanelSearchingFiles;

  TSearchForFilesModel* Model() const { return FModel; }
  bool Searching() const { return FSearching; }
  QString StatusTextValue() const;
  // "1 min 5.123 s", "59.900 s": minutes (all of them) only when there are any.
  static QString ElapsedTimeText(int64_t AMilliseconds);

protected:
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

private:
  void ActionSearchExecute();
  void ActionClearExecute();
  void OpenSelected();
  void PlaceProgressBar();
  // False when the window began closing.
  bool SearchFiles(const QString& AFolder);

  bool FFormClosing = false;
  bool FSearching = false;
  bool FShown = false;
  TMyProgressBar* FProgressBar = nullptr;
  QElapsedTimer FStopWatch;
  QElapsedTimer FYieldTimer;
  TSearchForFilesModel* FModel;
  std::vector<TSearchForFilesModel::TTreeDataRec> FPending;
  struct TWalkState;
  TWalkState* FWalk = nullptr;
};

// The one window, created on the first call (owned by AOwner) and translated
// anew at each; it frees itself when closed.
TSearchForFilesForm* SearchForFilesForm(QWidget* AOwner = nullptr);
// The window when it exists, without making one.
TSearchForFilesForm* SearchForFilesFormIfAny();
