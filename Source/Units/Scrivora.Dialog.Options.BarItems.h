#pragma once

#include "Scrivora.Dialog.Base.h"
#include "Scrivora.Types.h"

#include <cstdint>

class QFrame;
class QPushButton;
class QTreeWidget;
class TAction;
class TImageList;

// "Select Items": the actions not yet placed on a bar, each with its image,
// its hint (or caption) and a check box. The caller reads the checked rows
// after Open and frees the dialog.
class TOptionsBarItemsDialog : public TMyForm
{
  Q_OBJECT

public:
  QTreeWidget* VirtualDrawTreeAddItems;
  QFrame* PanelButton;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

  // Not owned.
  TActionUsedList* ActionList() const { return FActionList; }
  void SetActionList(TActionUsedList* AValue, TImageList* AImageList);

  // True on OK.
  bool Open();

  int32_t RowCount() const;
  bool Checked(int32_t ARow) const;
  void SetChecked(int32_t ARow, bool AValue);
  TAction* RowAction(int32_t ARow) const;
  // The row's action opens a drop-down menu (marked with an arrow).
  bool RowDropDown(int32_t ARow) const;
  // The text a row shows: the hint unless blank, else the caption.
  QString RowText(int32_t ARow) const;

protected:
  explicit TOptionsBarItemsDialog(const char* AName, QWidget* AOwner);
  // Rebuilds the rows; AToolbar leaves out the drop-down actions.
  void BuildRows(bool AToolbar);

  TActionUsedList* FActionList = nullptr;
  TImageList* FImageList = nullptr;
};

class TOptionsMenuBarItemsDialog : public TOptionsBarItemsDialog
{
  Q_OBJECT

public:
  explicit TOptionsMenuBarItemsDialog(QWidget* AOwner = nullptr);
  ~TOptionsMenuBarItemsDialog() override;
  void GetMenuBarItems();
};

class TOptionsToolbarItemsDialog : public TOptionsBarItemsDialog
{
  Q_OBJECT

public:
  explicit TOptionsToolbarItemsDialog(QWidget* AOwner = nullptr);
  ~TOptionsToolbarItemsDialog() override;
  void GetToolbarItems();
};

// The one dialog of each kind, made on the first call and prepared for the
// list; the caller frees it, and the next call makes a new one.
TOptionsMenuBarItemsDialog* OptionsMenuBarItemsDialog(TActionUsedList* AActionList, TImageList* AImageList);
TOptionsToolbarItemsDialog* OptionsToolbarItemsDialog(TActionUsedList* AActionList, TImageList* AImageList);
