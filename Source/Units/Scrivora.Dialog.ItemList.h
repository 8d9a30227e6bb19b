#pragma once

#include "Scrivora.Dialog.Base.h"

#include <QStringList>

class QListWidget;
class QPushButton;
class TAction;
class TButtonBar;

// A small editor of a list of texts: insert, edit, delete, clear, move and
// sort. The caller fills ListBox, shows the dialog and, on OK, takes the
// list back; Cancel leaves the caller's list as it was.
class TItemListDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TItemListDialog(QWidget* AOwner = nullptr);
  ~TItemListDialog() override;

  // Insert picks files instead of asking for a text.
  bool InsertFile = false;
  // The text input offers its "Admin" check box.
  bool ShowAdmin = false;

  QStringList Items() const;
  void SetItems(const QStringList& AItems);
  // The actions' enabled states by the list and its selection.
  void UpdateActions();

  void ActionInsertExecute();
  void ActionEditExecute();
  void ActionDeleteExecute();
  void ActionClearAllExecute();
  void ActionMoveUpExecute();
  void ActionMoveDownExecute();
  void ActionSortExecute();

  QListWidget* ListBox;
  TButtonBar* ButtonBar;
  QPushButton* ButtonFind;
  QPushButton* ButtonCancel;
  TAction* ActionInsert;
  TAction* ActionEdit;
  TAction* ActionDelete;
  TAction* ActionClearAll;
  TAction* ActionMoveUp;
  TAction* ActionMoveDown;
  TAction* ActionSort;

protected:
  void showEvent(QShowEvent* AEvent) override;

private:
  void MoveSelected(int32_t AStep);
  bool FSizeRead = false;
};
