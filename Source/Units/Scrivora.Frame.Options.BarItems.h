#pragma once

#include "Scrivora.Frame.Options.ListPage.h"
#include "Scrivora.Types.h"

#include <Qt>

class QStandardItem;
class TCustomIniFile;

// Roles of the nodes of a bar item tree.
constexpr int CBarItemActionRole = Qt::UserRole + 40; // TAction* as QObject*, none for a divider
constexpr int CBarItemNameRole = Qt::UserRole + 41;   // the action's name, "-" for a divider
constexpr int CBarItemGroupRole = Qt::UserRole + 42;  // the group key of an item
constexpr int CBarItemRootRole = Qt::UserRole + 43;   // a group node
constexpr int CBarItemDropDownRole = Qt::UserRole + 44;
constexpr int CBarItemKeptRole = Qt::UserRole + 45; // a stored name no action has, written back as it was

// What differs between the three bars.
struct TBarItemsKind
{
  const char* ComponentName;
  const char* ItemsSection;
  const char* ChangedSection;
  const char* ResetSection;
  QStringList (*Defaults)();
  // Groups of items under group nodes (menu bar, roll-out menu); the
  // toolbar is one flat list.
  bool Grouped;
  int32_t GroupImage;
};

extern const TBarItemsKind KMenuBarItemsKind;
extern const TBarItemsKind KRollOutMenuItemsKind;
extern const TBarItemsKind KToolbarItemsKind;

// An item editor of one bar: loaded once per dialog run from the settings
// file, edited with the six actions and drag and drop, written on OK.
class TOptionsBarItemsFrame : public TOptionsListFrame
{
  Q_OBJECT

public:
  TOptionsBarItemsFrame(QWidget* AOwner, const TBarItemsKind& AKind);

  TAction* ActionAddButton = nullptr;
  TAction* ActionAddDivider = nullptr;
  TAction* ActionDelete = nullptr;
  TAction* ActionReset = nullptr;
  TAction* ActionMoveUp = nullptr;
  TAction* ActionMoveDown = nullptr;

  const TBarItemsKind& Kind() const { return FKind; }
  // Shared by the three pages of one dialog run; not owned.
  TActionUsedList* ActionList() const { return FActionList; }
  void SetActionList(TActionUsedList* AValue, TImageList* AImageList16);

  // The tree from the settings file (nothing without one).
  void LoadItems();
  // The tree from these stored values, in their order.
  void BuildItems(const QStringList& AValues);
  // A drop of ADragged on ATarget: before or after it by their places, at
  // the top of a group dropped on. Group nodes are not moved. True when the
  // drop was taken.
  bool MoveByDrop(QStandardItem* ADragged, QStandardItem* ATarget);
  // The values the writer stores, in tree order.
  QStringList StoredValues() const;
  bool IsChanged() const { return FIsChanged; }
  bool IsReset() const { return FReset; }

  void ActionAddButtonExecute();
  void ActionAddDividerExecute();
  void ActionDeleteExecute();
  void ActionResetExecute();
  void ActionMoveUpExecute();
  void ActionMoveDownExecute();

protected:
  void UpdateActions() override;
  void PutSections(TCustomIniFile& AFile) override;
  bool eventFilter(QObject* AObject, QEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;

private:
  QStandardItem* NewItem(const QString& AGroup, TAction* AAction) const;
  // The node of a stored line: its action, or a divider that keeps a name
  // no action of this program has.
  QStandardItem* StoredItem(const QString& AGroup, const QString& AName);
  QStandardItem* NewGroup(const QString& AGroup) const;
  TAction* TakeAction(const QString& AName);
  static QStandardItem* ParentOf(QStandardItem* AItem);
  static bool IsGroup(const QStandardItem* AItem);
  bool CanMove(int ADirection) const;
  void Move(int ADirection);

  const TBarItemsKind& FKind;
  TActionUsedList* FActionList = nullptr;
  TImageList* FImageList16 = nullptr;
  bool FLoaded = false;
  bool FIsChanged = false;
  bool FReset = false;
};

TMyOptionsBaseFrame* OptionsMenuBarFrame(QWidget* AOwner);
TMyOptionsBaseFrame* OptionsRollOutMenuFrame(QWidget* AOwner);
TMyOptionsBaseFrame* OptionsToolbarFrame(QWidget* AOwner);
