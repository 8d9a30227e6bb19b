#pragma once

#include "Scrivora.Dialog.Base.h"

#include <QPointer>
#include <cstdint>

class QAction;
class QLineEdit;
class QStandardItemModel;
class QTimer;
class QTreeView;
class TActionList;

// The keyboard shortcuts of the main window's actions in three columns
// (shortcut, caption, hint), filtered as the search box is typed in. A
// window of its own beside the main window; it frees itself when closed.
class TShortcutsForm : public TMyForm
{
  Q_OBJECT

public:
  explicit TShortcutsForm(QWidget* AOwner = nullptr);
  ~TShortcutsForm() override;

  // Creates the window on first call and shows it; an open one comes to
  // the front as it is. AMainWindow's going closes it.
  static void ClassShow(const TActionList* AActionList, QWidget* AMainWindow = nullptr);

  QTreeView* VirtualDrawTree;
  QLineEdit* EditSearch;
  QTimer* TimerSearch;

  void FillList();
  // How often the list was filled, for tests.
  int32_t Fills() const { return FFills; }

  void done(int AResult) override;

protected:
  void showEvent(QShowEvent* AEvent) override;

private:
  void EditSearchChange();
  void TimerSearchTimer();

  const TActionList* FActionList = nullptr;
  QStandardItemModel* FModel;
  bool FSearching = false;
  bool FClosed = false;
  int32_t FFills = 0;
};

// The open window, or null.
TShortcutsForm* ShortcutsFormIfAny();
// Help, About and Help, Shortcuts of the main window.
void RegisterHelpWindowOperations();
