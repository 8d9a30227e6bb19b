/*
 * Edits the items of the menu bar, the roll-out menu or the toolbar in one tree, set up by a
 * TBarItemsKind. The two grouped kinds show a node per container with its actions below it; the
 * toolbar shows a flat list. Items are read from the settings file on first show, changed by add,
 * divider, delete, reset, move and drag, and written back by PutSections as numbered values,
 * "container:action" for grouped kinds. Each item holds its action, name, group and any kept name
 * in item roles. The Used flags of the TActionUsed list track which actions are on the bar, and
 * FIsChanged and FReset decide what PutSections writes.
 */
#include "Scrivora.Frame.Options.BarItems.h"

#include "Action.h"
#include "ButtonBar.Control.h"
#include "ImageList.h"
#include "ModalRunner.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.Dialog.Options.BarItems.h"
#include "Scrivora.Form.Options.h"
#include "Scrivora.Main.Bars.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>

// Fields in order: frame name, items section, changed and reset sections, default list, whether
// items are grouped, and the group image index into the 16-pixel list; NewGroup skips an index
// that is out of range.
const TBarItemsKind KMenuBarItemsKind{
    "OptionsMenuBarFrame", "MenuBarItems", "MenubarItemsChanged", "MenubarItemsReset", &DefaultMenuBarItems, true, 211};
const TBarItemsKind KRollOutMenuItemsKind{"OptionsRollOutMenuFrame",
                                          "RollOutMenuItems",
                                          "RollOutMenuItemsChanged",
                                          "RollOutMenuItemsReset",
                                          &DefaultRollOutMenuItems,
                                          true,
                                          236};
// The toolbar kind is flat and has no group image.
const TBarItemsKind KToolbarItemsKind{
    "OptionsToolbarFrame", "ToolbarItems", "ToolbarItemsChanged", "ToolbarItemsReset", &DefaultToolbarItems, false, -1};

namespace OptionsBarItemsFrame
{

// An action with this Tag is a drop-down button: the toolbar refuses it and the grouped kinds draw
// an arrow after it.
constexpr int32_t CDropDownTag = 999;

// Null for a null item and for any item without an action: divider, kept name or group.
TAction* ActionOf(const QStandardItem* AItem)
{
  return AItem ? qobject_cast<TAction*>(AItem->data(CBarItemActionRole).value<QObject*>()) : nullptr;
}

// A divider is a line across the row; a drop-down button gets its arrow.
class TBarItemDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // A non-root item named "-" is drawn as a line in the Mid colour, 4 pixels in from each side,
  // over the highlight when selected. Other items draw as usual, and a drop-down item gets a
  // 10-pixel arrow at left + icon width + 8 + text width + 6; a 16-pixel icon and 50-pixel text
  // put it at left + 80.
  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
  {
    const bool LDivider = !AIndex.data(CBarItemRootRole).toBool() && AIndex.data(CBarItemNameRole).toString() == u"-";
    if (!LDivider)
    {
      QStyledItemDelegate::paint(APainter, AOption, AIndex);
      if (AIndex.data(CBarItemDropDownRole).toBool())
      {
        QStyleOptionViewItem LOption(AOption);
        // initStyleOption fills the text and decoration size from the index, which the passed
        // option lacks.
        initStyleOption(&LOption, AIndex);
        const int LTextWidth = LOption.fontMetrics.horizontalAdvance(LOption.text);
        const int LIcon = LOption.decorationSize.width() + 8;
        QStyleOption LArrow;
        LArrow.initFrom(LOption.widget);
        LArrow.rect =
            QRect(AOption.rect.left() + LIcon + LTextWidth + 6, AOption.rect.top(), 10, AOption.rect.height());
        LArrow.palette = AOption.palette;
        AOption.widget->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &LArrow, APainter, AOption.widget);
      }
      return;
    }
    if (AOption.state.testFlag(QStyle::State_Selected))
      APainter->fillRect(AOption.rect, AOption.palette.highlight());
    APainter->save();
    APainter->setPen(AOption.palette.color(QPalette::Mid));
    const int LMiddle = AOption.rect.center().y();
    APainter->drawLine(AOption.rect.left() + 4, LMiddle, AOption.rect.right() - 4, LMiddle);
    APainter->restore();
  }
};

} // namespace OptionsBarItemsFrame

using namespace OptionsBarItemsFrame;

// Builds the list frame with one "Button" column, limits drag and drop to moves within this tree,
// and adds six actions to the button bar and popup.
TOptionsBarItemsFrame::TOptionsBarItemsFrame(QWidget* AOwner, const TBarItemsKind& AKind)
    : TOptionsListFrame(AOwner, QString::fromLatin1(AKind.ComponentName), {QStringLiteral("Button")}, {}), FKind(AKind)
{
  VirtualDrawTree->setToolTip(
      QStringLiteral("Use drag and drop to move menu items. Right click popup menu to insert and delete items."));
  VirtualDrawTree->setUniformRowHeights(false);
  // Only grouped kinds show expand marks; the flat list also drops its indentation.
  VirtualDrawTree->setRootIsDecorated(AKind.Grouped);
  if (!AKind.Grouped)
    VirtualDrawTree->setIndentation(0);
  VirtualDrawTree->setItemDelegate(new TBarItemDelegate(VirtualDrawTree));
  VirtualDrawTree->setDragEnabled(true);
  VirtualDrawTree->setAcceptDrops(true);
  VirtualDrawTree->setDropIndicatorShown(true);
  VirtualDrawTree->setDragDropMode(QAbstractItemView::DragDrop);
  VirtualDrawTree->setDefaultDropAction(Qt::MoveAction);
  // Every drop goes through MoveByDrop; the model never moves rows itself.
  VirtualDrawTree->viewport()->installEventFilter(this);

  using TSP = QStyle::StandardPixmap;
  ActionAddButton = AddAction("ActionAddButton", QStringLiteral("Add button"), QStringLiteral("Add button"),
                              ThemeIcon("list-add", TSP::SP_FileDialogNewFolder));
  ActionAddDivider = AddAction("ActionAddDivider", QStringLiteral("Add divider"), QStringLiteral("Add divider"),
                               ThemeIcon("insert-horizontal-rule", TSP::SP_ToolBarHorizontalExtensionButton));
  ActionDelete = AddAction("ActionDelete", QStringLiteral("Delete"), QStringLiteral("Delete selected item"),
                           ThemeIcon("list-remove", TSP::SP_TrashIcon));
  // A popup separator and a bar divider set Reset apart from the add and delete actions; the
  // second bar divider sets the move actions apart.
  PopupActionBar->addSeparator();
  ButtonBar->Items().Add()->SetStyle(TButtonBarItemStyle::stDivider);
  ActionReset = AddAction("ActionReset", QStringLiteral("Reset"), QStringLiteral("Reset menu items"),
                          ThemeIcon("edit-undo", TSP::SP_BrowserReload));
  ButtonBar->Items().Add()->SetStyle(TButtonBarItemStyle::stDivider);
  ActionMoveUp = AddAction("ActionMoveUp", QStringLiteral("Move up"), QStringLiteral("Move selected item up"),
                           ThemeIcon("go-up", TSP::SP_ArrowUp));
  ActionMoveDown = AddAction("ActionMoveDown", QStringLiteral("Move down"), QStringLiteral("Move selected item down"),
                             ThemeIcon("go-down", TSP::SP_ArrowDown));
  // The popup offers the first four only.
  PopupActionBar->removeAction(ActionMoveUp);
  PopupActionBar->removeAction(ActionMoveDown);
  connect(ActionAddButton, &QAction::triggered, this, [this] { ActionAddButtonExecute(); });
  connect(ActionAddDivider, &QAction::triggered, this, [this] { ActionAddDividerExecute(); });
  connect(ActionDelete, &QAction::triggered, this, [this] { ActionDeleteExecute(); });
  connect(ActionReset, &QAction::triggered, this, [this] { ActionResetExecute(); });
  connect(ActionMoveUp, &QAction::triggered, this, [this] { ActionMoveUpExecute(); });
  connect(ActionMoveDown, &QAction::triggered, this, [this] { ActionMoveDownExecute(); });
  FinishButtonBar();
}

// showEvent calls this with the dialog's lists only when no action list was set before.
void TOptionsBarItemsFrame::SetActionList(TActionUsedList* AValue, TImageList* AImageList16)
{
  FActionList = AValue;
  FImageList16 = AImageList16;
}

// Walks up the parents to the first TOptionsForm to take its action and image lists, then loads
// the items.
void TOptionsBarItemsFrame::showEvent(QShowEvent* AEvent)
{
  TOptionsListFrame::showEvent(AEvent);
  // Once per dialog run: edits survive a switch to another page and back.
  if (FLoaded)
    return;
  FLoaded = true;
  for (QWidget* LParent = parentWidget(); LParent; LParent = LParent->parentWidget())
    if (auto* LForm = qobject_cast<TOptionsForm*>(LParent))
    {
      if (!FActionList)
        SetActionList(LForm->ActionList(), LForm->ImageList16());
      break;
    }
  LoadItems();
}

// Without a settings file nothing is read and the tree keeps what it holds; FLoaded is raised
// either way. Otherwise the kind's items section is read, with its defaults handed to
// ReadBarItems, and built.
void TOptionsBarItemsFrame::LoadItems()
{
  FLoaded = true;
  if (!AppParams.UseIni)
    return;
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  const TBarList LList{FKind.ItemsSection, FKind.Defaults};
  BuildItems(ReadBarItems(&LIni, LList));
}

// Finds the action by object name and marks its entry used. No list, "-", no match, or a drop-down
// action on the toolbar gives null, and NewItem then makes a divider.
TAction* TOptionsBarItemsFrame::TakeAction(const QString& AName)
{
  if (!FActionList || AName == u"-")
    return nullptr;
  for (const std::unique_ptr<TActionUsed>& LEntry : *FActionList)
    if (LEntry && LEntry->Action && LEntry->Action->objectName() == AName)
    {
      // The toolbar never takes a drop-down button.
      if (!FKind.Grouped && LEntry->Action->Tag() == CDropDownTag)
        return nullptr;
      LEntry->Used = true;
      return LEntry->Action.get();
    }
  return nullptr;
}

// Items can be dragged and dropped on. A null action makes an item named "-" with no text or icon.
// Otherwise the text is the hint, or the action text when the hint is blank; the icon comes from
// the 16-pixel list when the action's index is in range, else from the action. Rows are 22 pixels
// high (16 + 2 + 4).
QStandardItem* TOptionsBarItemsFrame::NewItem(const QString& AGroup, TAction* AAction) const
{
  auto* LItem = new QStandardItem;
  LItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
  LItem->setData(AGroup, CBarItemGroupRole);
  LItem->setData(false, CBarItemRootRole);
  if (!AAction)
  {
    LItem->setData(QStringLiteral("-"), CBarItemNameRole);
    return LItem;
  }
  LItem->setData(QVariant::fromValue(static_cast<QObject*>(AAction)), CBarItemActionRole);
  LItem->setData(AAction->objectName(), CBarItemNameRole);
  const QString LHint = AAction->Hint();
  LItem->setText(LHint.trimmed().isEmpty() ? AAction->text() : LHint);
  LItem->setData(FKind.Grouped && AAction->Tag() == CDropDownTag, CBarItemDropDownRole);
  const int32_t LImage = AAction->ImageIndex();
  if (FImageList16 && LImage >= 0 && LImage < FImageList16->Count())
    LItem->setIcon(FImageList16->Icon(LImage));
  else
    LItem->setIcon(AAction->icon());
  LItem->setSizeHint(QSize(-1, 16 + 2 + 4));
  return LItem;
}

// A name the action list does not hold gets the kept role, which StoredValues writes back as it
// was. A name that is held but refused by TakeAction (a drop-down on the toolbar) returns a
// divider without the kept role.
QStandardItem* TOptionsBarItemsFrame::StoredItem(const QString& AGroup, const QString& AName)
{
  TAction* LAction = TakeAction(AName);
  QStandardItem* LItem = NewItem(AGroup, LAction);
  // Found actions, real dividers, and the case of no action list return at once.
  if (LAction || AName == u"-" || !FActionList)
    return LItem;
  // An action this program lacks (yet) is not turned into a divider on the
  // next write: the user's line stays.
  for (const std::unique_ptr<TActionUsed>& LEntry : *FActionList)
    if (LEntry && LEntry->Action && LEntry->Action->objectName() == AName)
      return LItem;
  LItem->setData(AName, CBarItemKeptRole);
  return LItem;
}

QStandardItem* TOptionsBarItemsFrame::NewGroup(const QString& AGroup) const
{
  auto* LItem = new QStandardItem;
  // A group is dropped on, never dragged.
  LItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
  LItem->setData(true, CBarItemRootRole);
  LItem->setData(AGroup, CBarItemGroupRole);
  // "TabSheetFile" and "RollOutPanelFile" both show the File tab's caption.
  QString LKey = AGroup;
  // mid(12) drops the twelve letters of "RollOutPanel", so "RollOutPanelFile" becomes
  // "TabSheetFile".
  if (LKey.startsWith(QLatin1String("RollOutPanel")))
    LKey = QStringLiteral("TabSheet") + LKey.mid(12);
  LItem->setText(MenuBarCaptions().value(LKey));
  if (FImageList16 && FKind.GroupImage >= 0 && FKind.GroupImage < FImageList16->Count())
    LItem->setIcon(FImageList16->Icon(FKind.GroupImage));
  return LItem;
}

// Flat kinds append each value as one item. Grouped kinds split "container:action"; a new group
// node starts whenever the container differs from the previous value's, so A:x, A:y, B:z, A:w
// gives nodes A, B, A. The first top-level row is selected, null on an empty list.
void TOptionsBarItemsFrame::BuildItems(const QStringList& AValues)
{
  FLoaded = true;
  Model->removeRows(0, Model->rowCount());
  QStandardItem* LGroup = nullptr;
  QString LPreviousKey;
  for (const QString& LValue : AValues)
  {
    if (!FKind.Grouped)
    {
      Model->appendRow(StoredItem(QString(), LValue));
      continue;
    }
    const TBarEntry LEntry = SplitBarEntry(LValue);
    if (!LGroup || LEntry.Container != LPreviousKey)
    {
      LGroup = NewGroup(LEntry.Container);
      Model->appendRow(LGroup);
      LPreviousKey = LEntry.Container;
    }
    LGroup->appendRow(StoredItem(LEntry.Container, LEntry.Action));
  }
  VirtualDrawTree->expandAll();
  SelectItem(Model->item(0));
}

// Top-level items have no parent item, so the model's invisible root stands in; null gives null.
QStandardItem* TOptionsBarItemsFrame::ParentOf(QStandardItem* AItem)
{
  QStandardItem* LParent = AItem ? AItem->parent() : nullptr;
  return LParent ? LParent : (AItem ? AItem->model()->invisibleRootItem() : nullptr);
}

bool TOptionsBarItemsFrame::IsGroup(const QStandardItem* AItem)
{
  return AItem && AItem->data(CBarItemRootRole).toBool();
}

// The unique_ptr deletes the dialog on every return; when Open returns false nothing is added.
void TOptionsBarItemsFrame::ActionAddButtonExecute()
{
  TOptionsBarItemsDialog* LDialog = nullptr;
  if (FKind.Grouped)
    LDialog = OptionsMenuBarItemsDialog(FActionList, FImageList16);
  else
    LDialog = OptionsToolbarItemsDialog(FActionList, FImageList16);
  const std::unique_ptr<TOptionsBarItemsDialog> LFree(LDialog);
  if (!LDialog->Open())
    return;
  // The chosen items go before this node, in the dialog's order; a group
  // takes them at its top; with nothing selected they go at the end.
  QStandardItem* LPoint = SelectedItem();
  // A selected node with children hands over to its first child, so the new items go in above that
  // child, at the top.
  if (LPoint && LPoint->hasChildren())
    LPoint = LPoint->child(0);
  QStandardItem* LParent = nullptr;
  int LRow = 0;
  QString LGroup;
  if (LPoint && IsGroup(LPoint))
  {
    // An empty group: into it.
    LParent = LPoint;
    LRow = 0;
    LGroup = LPoint->data(CBarItemGroupRole).toString();
  }
  else if (LPoint)
  {
    LParent = ParentOf(LPoint);
    LRow = LPoint->row();
    LGroup = LPoint->data(CBarItemGroupRole).toString();
  }
  else
  {
    // Nothing selected: the end of the last group, or of the list.
    const int LCount = Model->rowCount();
    QStandardItem* LLast = LCount > 0 ? Model->item(LCount - 1) : nullptr;
    LParent = IsGroup(LLast) ? LLast : Model->invisibleRootItem();
    LRow = LParent->rowCount();
    LGroup = IsGroup(LLast) ? LLast->data(CBarItemGroupRole).toString() : QString();
  }
  QStandardItem* LNew = nullptr;
  // Only checked rows with an action are inserted, each after the one before, keeping the dialog's
  // order; each takes the group key of the insertion point and its action's entry is marked used.
  for (int32_t LIndex = 0; LIndex < LDialog->RowCount(); ++LIndex)
  {
    TAction* LAction = LDialog->RowAction(LIndex);
    if (!LDialog->Checked(LIndex) || !LAction)
      continue;
    LNew = NewItem(LGroup, LAction);
    LParent->insertRow(LRow++, LNew);
    for (const std::unique_ptr<TActionUsed>& LEntry : *FActionList)
      if (LEntry && LEntry->Action.get() == LAction)
        LEntry->Used = true;
    FIsChanged = true;
  }
  // The last inserted item is selected and its parent expanded; with none inserted the tree and
  // FIsChanged stay as they were.
  if (LNew)
  {
    VirtualDrawTree->expand(ParentOf(LNew)->index());
    SelectItem(LNew);
  }
}

// With no selection a top-level divider with an empty group is appended; after any other item it
// goes right below it in the same parent with the same group key.
void TOptionsBarItemsFrame::ActionAddDividerExecute()
{
  QStandardItem* LSelected = SelectedItem();
  QStandardItem* LNew = nullptr;
  if (!LSelected)
  {
    LNew = NewItem(QString(), nullptr);
    Model->appendRow(LNew);
  }
  else if (IsGroup(LSelected))
  {
    // A divider after a group node is its first item.
    LNew = NewItem(LSelected->data(CBarItemGroupRole).toString(), nullptr);
    LSelected->insertRow(0, LNew);
    VirtualDrawTree->expand(LSelected->index());
  }
  else
  {
    LNew = NewItem(LSelected->data(CBarItemGroupRole).toString(), nullptr);
    ParentOf(LSelected)->insertRow(LSelected->row() + 1, LNew);
  }
  SelectItem(LNew);
  FIsChanged = true;
}

// A node with children or no selection is left alone; an empty group node can be deleted. A
// deleted item's action entry is marked unused.
void TOptionsBarItemsFrame::ActionDeleteExecute()
{
  QStandardItem* LSelected = SelectedItem();
  if (!LSelected || LSelected->hasChildren())
    return;
  if (TAction* LAction = ActionOf(LSelected); LAction && FActionList)
    for (const std::unique_ptr<TActionUsed>& LEntry : *FActionList)
      if (LEntry && LEntry->Action.get() == LAction)
        LEntry->Used = false;
  QStandardItem* LParent = ParentOf(LSelected);
  const int LRow = LSelected->row();
  LParent->removeRow(LRow);
  // The next row takes the selection, else the one before, else the group.
  QStandardItem* LNext = LParent->child(std::min(LRow, LParent->rowCount() - 1));
  SelectItem(LNext ? LNext : (LParent == Model->invisibleRootItem() ? nullptr : LParent));
  FIsChanged = true;
}

// Every entry is marked unused and the defaults are rebuilt, where TakeAction marks the default
// actions used again. FReset makes PutSections write the reset flag.
void TOptionsBarItemsFrame::ActionResetExecute()
{
  // The stored items are erased on OK only, so Cancel keeps the user's bar.
  Model->removeRows(0, Model->rowCount());
  if (FActionList)
    for (const std::unique_ptr<TActionUsed>& LEntry : *FActionList)
      if (LEntry)
        LEntry->Used = false;
  BuildItems(FKind.Defaults());
  FReset = true;
}

// Only a leaf moves, and only within its parent, and only past a neighbour that is neither a group
// nor has children, so an item never crosses into another group.
bool TOptionsBarItemsFrame::CanMove(int ADirection) const
{
  QStandardItem* LSelected = SelectedItem();
  if (!LSelected || LSelected->hasChildren() || IsGroup(LSelected))
    return false;
  const QStandardItem* LParent = ParentOf(LSelected);
  const int LOther = LSelected->row() + ADirection;
  return LOther >= 0 && LOther < LParent->rowCount() && !LParent->child(LOther)->hasChildren() &&
         !IsGroup(LParent->child(LOther));
}

// takeRow then insertRow at row + direction swaps the item with its neighbour: row 3 moving up is
// inserted at row 2.
void TOptionsBarItemsFrame::Move(int ADirection)
{
  FIsChanged = true;
  if (!CanMove(ADirection))
    return;
  QStandardItem* LSelected = SelectedItem();
  QStandardItem* LParent = ParentOf(LSelected);
  const int LRow = LSelected->row();
  const QList<QStandardItem*> LTaken = LParent->takeRow(LRow);
  LParent->insertRow(LRow + ADirection, LTaken);
  SelectItem(LTaken.first());
}

void TOptionsBarItemsFrame::ActionMoveUpExecute()
{
  Move(-1);
}

void TOptionsBarItemsFrame::ActionMoveDownExecute()
{
  Move(1);
}

// ActionMoveDown is created last, so the guard skips calls made before the constructor has created
// the actions.
void TOptionsBarItemsFrame::UpdateActions()
{
  if (!ActionMoveDown)
    return;
  QStandardItem* LSelected = SelectedItem();
  ActionDelete->setEnabled(LSelected && !LSelected->hasChildren());
  ActionMoveUp->setEnabled(CanMove(-1));
  ActionMoveDown->setEnabled(CanMove(1));
}

// Groups are never dragged, and dropping an item on itself does nothing. On an item target the
// dragged row goes after it when its row is larger, or when it is in another parent at the same
// row, else before it, taking the target's group key. ATarget->row() is read again after takeRow
// because removing a row above shifts it: in one parent, row 1 dropped on row 3 leaves the target
// at row 2 and goes in at 3; row 3 dropped on row 1 goes in at 1.
bool TOptionsBarItemsFrame::MoveByDrop(QStandardItem* ADragged, QStandardItem* ATarget)
{
  if (!ADragged || !ATarget || IsGroup(ADragged) || ADragged == ATarget)
    return false;
  QStandardItem* LFrom = ParentOf(ADragged);
  const int LFromRow = ADragged->row();
  if (IsGroup(ATarget))
  {
    // On a group: its first item, with its group key.
    const QList<QStandardItem*> LTaken = LFrom->takeRow(LFromRow);
    LTaken.first()->setData(ATarget->data(CBarItemGroupRole), CBarItemGroupRole);
    ATarget->insertRow(0, LTaken);
    VirtualDrawTree->expand(ATarget->index());
    SelectItem(LTaken.first());
    FIsChanged = true;
    return true;
  }
  QStandardItem* LTo = ParentOf(ATarget);
  const int LTargetRow = ATarget->row();
  if (LTargetRow != LFromRow || LTo != LFrom)
  {
    // A larger place goes after the target, a smaller one before it.
    const bool LAfter = LTargetRow > LFromRow || (LTo != LFrom && LTargetRow == LFromRow);
    const QList<QStandardItem*> LTaken = LFrom->takeRow(LFromRow);
    LTaken.first()->setData(ATarget->data(CBarItemGroupRole), CBarItemGroupRole);
    LTo->insertRow(ATarget->row() + (LAfter ? 1 : 0), LTaken);
    SelectItem(LTaken.first());
  }
  FIsChanged = true;
  return true;
}

// Drag enter and move are accepted only from this tree and consumed either way. On a drop the
// dragged item is the tree's current index and the target the row under the drop point; an empty
// spot gives a null target, which MoveByDrop refuses.
bool TOptionsBarItemsFrame::eventFilter(QObject* AObject, QEvent* AEvent)
{
  if (AObject == VirtualDrawTree->viewport())
  {
    const QEvent::Type LType = AEvent->type();
    if (LType == QEvent::DragEnter || LType == QEvent::DragMove)
    {
      auto* LEvent = static_cast<QDragMoveEvent*>(AEvent);
      // Only rows of this tree are taken.
      if (LEvent->source() == VirtualDrawTree)
        LEvent->acceptProposedAction();
      else
        LEvent->ignore();
      return true;
    }
    if (LType == QEvent::Drop)
    {
      auto* LEvent = static_cast<QDropEvent*>(AEvent);
      if (LEvent->source() == VirtualDrawTree)
      {
        QStandardItem* LDragged = Model->itemFromIndex(VirtualDrawTree->currentIndex());
        QStandardItem* LTarget = Model->itemFromIndex(VirtualDrawTree->indexAt(LEvent->position().toPoint()));
        MoveByDrop(LDragged, LTarget);
      }
      // The view must not remove the dragged rows itself.
      LEvent->setDropAction(Qt::IgnoreAction);
      LEvent->accept();
      return true;
    }
  }
  return TOptionsListFrame::eventFilter(AObject, AEvent);
}

// Walks the tree in order: top-level leaves directly, then each group node's children; empty group
// nodes add nothing. An item with an action writes its name, one with a kept name writes that,
// others "-". Grouped kinds prefix the group key and ':', so group G with action A gives "G:A".
QStringList TOptionsBarItemsFrame::StoredValues() const
{
  QStringList LValues;
  const auto LAdd = [this, &LValues](const QStandardItem* AItem)
  {
    const QString LKept = AItem->data(CBarItemKeptRole).toString();
    const QString LName = ActionOf(AItem)   ? AItem->data(CBarItemNameRole).toString()
                          : LKept.isEmpty() ? QStringLiteral("-")
                                            : LKept;
    LValues.append(FKind.Grouped ? AItem->data(CBarItemGroupRole).toString() + u':' + LName : LName);
  };
  for (int LRow = 0; LRow < Model->rowCount(); ++LRow)
  {
    const QStandardItem* LItem = Model->item(LRow);
    if (!LItem->hasChildren() && !IsGroup(LItem))
      LAdd(LItem);
    for (int LChild = 0; LChild < LItem->rowCount(); ++LChild)
      LAdd(LItem->child(LChild));
  }
  return LValues;
}

// Nothing is written unless changed or reset. A reset sets its flag and erases the items section;
// when items were also changed, the changed flag is set and the section rewritten from
// StoredValues with keys numbered by a counter starting at 0.
void TOptionsBarItemsFrame::PutSections(TCustomIniFile& AFile)
{
  if (!FIsChanged && !FReset)
    return;
  const QString LItems = QString::fromLatin1(FKind.ItemsSection);
  if (FReset)
  {
    AFile.WriteBoolean(QString::fromLatin1(FKind.ResetSection), QStringLiteral("Reset"), true);
    AFile.EraseSection(LItems);
  }
  if (!FIsChanged)
    return;
  AFile.WriteBoolean(QString::fromLatin1(FKind.ChangedSection), QStringLiteral("Changed"), true);
  AFile.EraseSection(LItems);
  int32_t LCounter = 0;
  for (const QString& LValue : StoredValues())
    AFile.WriteString(LItems, QString::number(PostInc(LCounter)), LValue);
}

// Each factory passes its kind; all three pages share this frame class.
TMyOptionsBaseFrame* OptionsMenuBarFrame(QWidget* AOwner)
{
  return new TOptionsBarItemsFrame(AOwner, KMenuBarItemsKind);
}

TMyOptionsBaseFrame* OptionsRollOutMenuFrame(QWidget* AOwner)
{
  return new TOptionsBarItemsFrame(AOwner, KRollOutMenuItemsKind);
}

TMyOptionsBaseFrame* OptionsToolbarFrame(QWidget* AOwner)
{
  return new TOptionsBarItemsFrame(AOwner, KToolbarItemsKind);
}
