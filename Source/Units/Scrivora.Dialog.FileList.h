#pragma once

#include "Scrivora.Dialog.Base.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <cstdint>

class QAction;
class QFrame;
class QPushButton;
class QTimer;
class QTreeWidget;

// One open document in the check for files changed on disk.
struct TChangedFileItem
{
  int32_t Index = -1;
  // The stamp on disk differs from the document's and the file exists.
  bool Changed = false;
  // The stamp last seen.
  QDateTime FileDateTime;
  bool ReloadAutomatically = false;
  bool Modified = false;
};

// A check-box list of files: one row per full file name, "File" and "Path"
// columns. The caller reads the check marks after Execute.
class TFileListDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TFileListDialog(QWidget* AOwner = nullptr);

  QTreeWidget* VirtualDrawTree;
  QFrame* PanelButtons;

  int32_t RowCount() const;
  bool Checked(int32_t ARow) const;
  void SetChecked(int32_t ARow, bool AValue);
  // The entry the row was built from.
  QString RowText(int32_t ARow) const;

protected:
  // Rows of the entries whose index AInclude lets through (all without one).
  void BuildRows(const QStringList& AFilenames, bool AChecked, const QList<int32_t>& AInclude = {});
  QPushButton* AddButton(const char* AName, const QString& AText, int AResult);
  // Select all (Ctrl+A) and Unselect all (Ctrl+D) in the list's popup menu.
  void AddSelectActions();

public:
  QAction* ActionSelectAll = nullptr;
  QAction* ActionUnselectAll = nullptr;
};

// "Save changed files": rows start ticked; Yes (6), No (7) or Cancel (2).
class TSaveChangesDialog : public TFileListDialog
{
  Q_OBJECT

public:
  explicit TSaveChangesDialog(QWidget* AOwner = nullptr);

  QPushButton* ButtonYes;
  QPushButton* ButtonCancel;
  QPushButton* ButtonNo;

  int Execute(const QStringList& AFilenames, QObject* AImageList16);
};

// "Select files": rows start unticked; True on OK.
class TFilesSelectDialog : public TFileListDialog
{
  Q_OBJECT

public:
  explicit TFilesSelectDialog(QWidget* AOwner = nullptr);

  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

  bool Execute(const QStringList& AFilenames, QObject* AImageList16);
};

// "Select tabs": one "Tab" column of captions, rows start unticked; True on OK.
class TTabsSelectDialog : public TFileListDialog
{
  Q_OBJECT

public:
  explicit TTabsSelectDialog(QWidget* AOwner = nullptr);

  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

  bool Execute(const QStringList& ATabs, QObject* AImageList16);
};

// "Reload changed files": a row per changed file, ticked; a tab that reloads
// by itself and holds nothing unsaved has its row hidden. True on OK, or
// without asking when there is nothing to ask; the caller reloads the ticked
// rows' documents.
class TChangedFilesDialog : public TFileListDialog
{
  Q_OBJECT

public:
  explicit TChangedFilesDialog(QWidget* AOwner = nullptr);

  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;
  // While shown, a file changed meanwhile gains its row.
  QTimer* Timer;

  // AFilenames and AItems run in parallel; the items' Changed and
  // FileDateTime follow the files while the dialog is open.
  bool Execute(const QStringList& AFilenames, QList<TChangedFileItem>& AItems, QObject* AImageList16);
  // The entry of a row, -1 for none.
  int32_t RowEntry(int32_t ARow) const;
  bool RowHidden(int32_t ARow) const;
  // One look at the files on disk, as the timer takes it.
  void CheckFiles();

private:
  void BuildChangedRows();

  QStringList FFilenames;
  QList<TChangedFileItem>* FItems = nullptr;
  bool FProcessing = false;
};
