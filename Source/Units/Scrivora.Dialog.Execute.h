#pragma once

#include "Scrivora.Dialog.Base.h"
#include "Scrivora.Types.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;
class TAction;
class TButtonBar;
class TImageList;

// "Execute item": one external tool. It edits the values handed to Execute
// and gives them back only on OK.
class TExecuteEditDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TExecuteEditDialog(QWidget* AOwner = nullptr);

  QLineEdit* EditTitle;
  QLineEdit* EditFilename;
  QToolButton* SpeedButtonFilename;
  QLineEdit* EditWorkingDirectory;
  QToolButton* SpeedButtonWorkingDirectory;
  QLineEdit* EditParameters;
  QToolButton* SpeedButtonInsertParameter;
  QComboBox* ComboBoxShortcut;
  QCheckBox* CheckBoxShowOutput;
  QCheckBox* CheckBoxSaveActiveFile;
  QFrame* PanelButtons;
  QPushButton* ButtonFind;
  QPushButton* ButtonCancel;
  QMenu* PopupMenu;
  TAction* ActionSelectFilename;
  TAction* ActionSelectWorkingDirectory;
  TAction* ActionInsertParameter;

  // The short cut text to choose when the dialog shows.
  const QString& ExecuteShortCut() const { return FExecuteShortCut; }
  void SetExecuteShortCut(const QString& AValue) { FExecuteShortCut = AValue; }

  // Fills the controls from ATitle and AItem; a new item (ANew) starts with
  // "Show output" checked. On OK both take the controls' values and it is
  // true; a short cut no entry stands for is kept.
  bool Execute(QString& ATitle, TExecuteItem& AItem, bool ANew);

protected:
  void showEvent(QShowEvent* AEvent) override;

private:
  void FormShow();
  void ActionSelectFilenameExecute();
  void ActionSelectWorkingDirectoryExecute();
  void InsertParameterClick(const QString& ACaption);

  QString FExecuteShortCut;
};

// "Execute items": the list of external tools. It works on a copy of the
// options' list; OK alone writes the copy back.
class TExecuteDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TExecuteDialog(QWidget* AOwner = nullptr);

  QListWidget* ListBox;
  TButtonBar* ButtonBar;
  TImageList* ImageList32;
  QFrame* PanelButtons;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;
  TAction* ActionInsert;
  TAction* ActionDelete;
  TAction* ActionEdit;
  TAction* ActionMoveUp;
  TAction* ActionMoveDown;
  TAction* ActionSort;

  // The list as the dialog holds it now.
  const QStringList& Titles() const { return FTitles; }
  const QList<TExecuteItem>& Items() const { return FItems; }

  // True on OK, which replaces ExecuteFileStrings and ExecuteFileItems.
  static bool ClassShowModal(QWidget* AOwner);

protected:
  void showEvent(QShowEvent* AEvent) override;

private:
  void FormShow();
  void ActionInsertExecute();
  void ActionDeleteExecute();
  void ActionEditExecute();
  void ActionMoveUpExecute();
  void ActionMoveDownExecute();
  void ActionSortExecute();
  void MoveTo(int ATo);
  void Fill(int ASelected);
  void UpdateActions();

  // Titles and records by position: two tools may share a title.
  QStringList FTitles;
  QList<TExecuteItem> FItems;
};
