#pragma once

#include "Scrivora.Frame.Options.Base.h"

#include <QIcon>
#include <QStringList>

class QMenu;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class TAction;
class TButtonBar;
class TImageList;

// Base of the pages that edit a list in a grid: a button bar and a popup
// menu on the page's actions above a tree view over an item model.
class TOptionsListFrame : public TMyOptionsBaseFrame
{
  Q_OBJECT

public:
  TOptionsListFrame(QWidget* AOwner, const QString& AComponentName, const QStringList& AColumns,
                    const QList<int>& AWidths);

  TButtonBar* ButtonBar = nullptr;
  TImageList* ImageList32 = nullptr;
  QTreeView* VirtualDrawTree = nullptr;
  QStandardItemModel* Model = nullptr;
  QMenu* PopupActionBar = nullptr;

  // The page's actions, in button order.
  const QList<TAction*>& Actions() const { return FActions; }

protected:
  // A button, a menu item and its image.
  TAction* AddAction(const char* AName, const QString& ACaption, const QString& AHint, const QIcon& AIcon);
  // The button bar takes its buttons' height; call after the last action.
  void FinishButtonBar();
  // The selected row's first cell, none without one.
  QStandardItem* SelectedItem() const;
  void SelectItem(const QStandardItem* AItem);
  // Each action's enabled state from the selection.
  virtual void UpdateActions() {}
  static QIcon ThemeIcon(const char* AName, int AFallback);
  void Init() override;
  void showEvent(QShowEvent* AEvent) override;

private:
  void FitButtonBar();

  QList<TAction*> FActions;
};
