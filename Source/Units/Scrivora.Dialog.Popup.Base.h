#pragma once

#include "Scrivora.Dialog.Base.h"

#include <QModelIndex>
#include <QStyleOptionViewItem>
#include <functional>

class QAction;
class QLineEdit;
class QListView;
class QPainter;
class QStandardItem;
class QStandardItemModel;

// What the pickers that drop down from the title row share: a borderless
// one-column list, for some a search box above it that filters the list,
// Esc to close and a click or Enter to choose. A picker asks its owner for
// the entries when it shows and reports the choice; every showing fills the
// list anew.
class TPopupPickerDialog : public TMyForm
{
  Q_OBJECT

public:
  using TPopupCloseEvent = std::function<void(QObject* ASender, bool ASkipMenuShowing)>;

  TPopupPickerDialog(QWidget* AOwner, const QString& AName, bool ASearchBox);

  // Fired when the picker hides: true when Esc closed it.
  TPopupCloseEvent OnPopupClose;

  QAction* ActionClose;
  // Null in the pickers without a search box.
  QAction* ActionClear = nullptr;
  QAction* ActionSearch = nullptr;
  QLineEdit* ButtonedEdit = nullptr;
  QListView* VirtualDrawTree;

  // The height of the owner's window the size is capped by; 0 takes the
  // owner's window (the screen's when it is maximised).
  void SetParentHeight(int32_t AHeight) { FParentHeight = AHeight; }
  // The rows as shown, in list order.
  int32_t RowCount() const;
  bool RowHidden(int32_t ARow) const;
  QString RowText(int32_t ARow) const;
  bool EscClose() const { return FEscClose; }

protected:
  // Asks for the current value and the entries and fills the list.
  virtual void FillList() = 0;
  // Reports the chosen row.
  virtual void ChooseRow(const QStandardItem& AItem) = 0;
  // The text the search looks in, and the text a row is measured by.
  virtual QString SearchText(const QStandardItem& AItem) const;
  // Draws the row's text; the colours are set.
  virtual void DrawNode(QPainter& APainter, const QStyleOptionViewItem& AOption, const QStandardItem& AItem,
                        bool ASelected) const;
  virtual int32_t RowHeight() const;
  // The widest text + AExtra and the rows' height, capped at the owner's
  // height x ACapNumerator / 10.
  void SizeToRows(int32_t AWidest, int32_t AExtra, int32_t ABorderExtra, int32_t ACapNumerator);
  // Sorts ascending by the search text as the locale compares, case
  // ignored.
  void SortRows();
  // Selects the row whose text equals AValue (case matters), scrolled into
  // the middle; no other row stays selected.
  void SelectMatching(const QString& AValue);
  QStandardItemModel* Model() const { return FModel; }

  void showEvent(QShowEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;

private:
  friend class TPopupPickerDelegate;
  void Choose();
  void Filter();
  void MoveFromSearchBox(int32_t AStep);

  bool FEscClose = false;
  int32_t FParentHeight = 0;
  QStandardItemModel* FModel;
};
