#pragma once

#include "Scrivora.Dialog.Base.h"

#include <QStringList>
#include <cstdint>

class QAction;
class QFrame;
class QPushButton;
class QTreeWidget;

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
  void BuildRows(const QStringList& AFilenames, bool AChecked);
  QPushButton* AddButton(const char* AName, const QString& AText, int AResult);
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
  QAction* ActionSelectAll;
  QAction* ActionUnselectAll;

  bool Execute(const QStringList& AFilenames, QObject* AImageList16);
};

// "Changed files": the files changed on disk, rows ticked at first; True on
// OK, which reloads the ticked ones.
class TChangedFilesDialog : public TFileListDialog
{
  Q_OBJECT

public:
  explicit TChangedFilesDialog(QWidget* AOwner = nullptr);

  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

  bool Execute(const QStringList& AFilenames, QObject* AImageList16);
};
