/*
 * Builds the "Select Items" dialogs, which list the actions not yet used on a menu bar or toolbar,
 * one checkable row each. SetActionList stores the action list and image list without owning them,
 * and BuildRows fills the tree from them. Open runs the dialog modally, and the caller then reads
 * rows by index through the Row and Checked accessors. Each row keeps its action and a drop-down
 * flag in item data roles, which TDropDownArrowDelegate reads to paint an arrow. The two factory
 * functions keep one instance of each kind in a file-level pointer that the matching destructor
 * clears.
 */
#include "Scrivora.Dialog.Options.BarItems.h"

#include "Action.h"
#include "ImageList.h"
#include "ModalRunner.h"
#include "Scrivora.Main.Bars.h"
#include "Scrivora.Translate.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace OptionsBarItemsUnit
{
namespace
{

// The item data roles hold the action as QObject* and whether to draw the drop-down arrow.
constexpr int CActionRole = Qt::UserRole;
constexpr int CDropDownRole = Qt::UserRole + 1;
// An action whose Tag equals this value is treated as opening a drop-down menu.
constexpr int32_t CDropDownTag = 999;

// The factory functions set these pointers. Each destructor resets its own pointer only when it
// points to itself, so the next call creates a new dialog instead of reusing a freed one.
TOptionsMenuBarItemsDialog* GMenuBarItemsDialog = nullptr;
TOptionsToolbarItemsDialog* GToolbarItemsDialog = nullptr;

// A drop-down action gets a small arrow right of its text.
class TDropDownArrowDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
  {
    // The default painting comes first, and the arrow is drawn on top only for rows flagged in
    // CDropDownRole.
    QStyledItemDelegate::paint(APainter, AOption, AIndex);
    if (!AIndex.data(CDropDownRole).toBool())
      return;
    QStyleOptionViewItem LOption = AOption;
    initStyleOption(&LOption, AIndex);
    const QWidget* LWidget = AOption.widget;
    QStyle* LStyle = LWidget ? LWidget->style() : QApplication::style();
    const QRect LText = LStyle->subElementRect(QStyle::SE_ItemViewItemText, &LOption, LWidget);
    const int LTextWidth = LOption.fontMetrics.horizontalAdvance(LOption.text);
    // The arrow box is 10 by 5 and starts 6 pixels after the text's end. For example, text
    // starting at x 30 that is 80 wide puts the box at x 116.
    const QRect LArrow(LText.left() + LTextWidth + 6, LText.center().y() - 2, 10, 5);
    APainter->save();
    APainter->setRenderHint(QPainter::Antialiasing);
    APainter->setPen(Qt::NoPen);
    // The arrow's colour follows the selection, so it stays visible on the highlight.
    APainter->setBrush(
        LOption.palette.color(AOption.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    // The downward triangle spans the box's top edge and has its apex at the bottom centre.
    const QPolygon LTriangle(
        {LArrow.topLeft(), LArrow.topRight() + QPoint(1, 0), QPoint(LArrow.center().x(), LArrow.bottom() + 1)});
    APainter->drawPolygon(LTriangle);
    APainter->restore();
  }
};

} // namespace
} // namespace OptionsBarItemsUnit

using namespace OptionsBarItemsUnit;

TOptionsBarItemsDialog::TOptionsBarItemsDialog(const char* AName, QWidget* AOwner) : TMyForm(AOwner)
{
  setObjectName(QString::fromLatin1(AName));
  setWindowTitle(QStringLiteral("Select Items"));
  auto* LLayout = new QVBoxLayout(this);
  VirtualDrawTreeAddItems = new QTreeWidget(this);
  VirtualDrawTreeAddItems->setObjectName(QStringLiteral("VirtualDrawTreeAddItems"));
  VirtualDrawTreeAddItems->setColumnCount(1);
  VirtualDrawTreeAddItems->setHeaderLabels({QStringLiteral("Menu Item")});
  VirtualDrawTreeAddItems->setRootIsDecorated(false);
  VirtualDrawTreeAddItems->setSelectionBehavior(QAbstractItemView::SelectRows);
  VirtualDrawTreeAddItems->setItemDelegate(new TDropDownArrowDelegate(VirtualDrawTreeAddItems));
  LLayout->addWidget(VirtualDrawTreeAddItems, 1);
  PanelButton = new QFrame(this);
  PanelButton->setObjectName(QStringLiteral("PanelButton"));
  auto* LButtons = new QHBoxLayout(PanelButton);
  LButtons->addStretch();
  ButtonOK = new QPushButton(QStringLiteral("OK"), PanelButton);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), PanelButton);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  LButtons->addWidget(ButtonOK);
  LButtons->addWidget(ButtonCancel);
  LLayout->addWidget(PanelButton);
  resize(360, 440);
}

void TOptionsBarItemsDialog::SetActionList(TActionUsedList* AValue, TImageList* AImageList)
{
  FActionList = AValue;
  FImageList = AImageList;
  if (FImageList)
    VirtualDrawTreeAddItems->setIconSize(QSize(FImageList->Width(), FImageList->Height()));
}

void TOptionsBarItemsDialog::BuildRows(bool AToolbar)
{
  // Clearing first means each rebuild drops earlier check states.
  VirtualDrawTreeAddItems->clear();
  if (!FActionList)
    return;
  for (const std::unique_ptr<TActionUsed>& LEntry : *FActionList)
  {
    TAction* LAction = LEntry ? LEntry->Action.get() : nullptr;
    // Skips null entries, actions already used, and actions without a bar image.
    if (!LAction || LEntry->Used || !ActionHasBarImage(*LAction))
      continue;
    const bool LDropDown = LAction->Tag() == CDropDownTag;
    // Toolbar lists leave drop-down actions out entirely; menu bar lists keep them and flag them.
    if (AToolbar && LDropDown)
      continue;
    const QString LHint = LAction->Hint();
    // The row text is the hint unless it is blank or whitespace, otherwise the action's caption.
    auto* LItem = new QTreeWidgetItem(VirtualDrawTreeAddItems, {LHint.trimmed().isEmpty() ? LAction->text() : LHint});
    // Stored as QObject*, so RowAction recovers it with qobject_cast; an object that is not a
    // TAction gives null.
    LItem->setData(0, CActionRole, QVariant::fromValue(static_cast<QObject*>(LAction)));
    LItem->setData(0, CDropDownRole, !AToolbar && LDropDown);
    if (FImageList)
      LItem->setIcon(0, FImageList->Icon(LAction->ImageIndex()));
    LItem->setFlags(LItem->flags() | Qt::ItemIsUserCheckable);
    // Every row starts unchecked.
    LItem->setCheckState(0, Qt::Unchecked);
  }
}

bool TOptionsBarItemsDialog::Open()
{
  // The form is translated just before each run.
  TranslateForm(this, false);
  return RunModal(this) == mrOk;
}

int32_t TOptionsBarItemsDialog::RowCount() const
{
  return VirtualDrawTreeAddItems->topLevelItemCount();
}

bool TOptionsBarItemsDialog::Checked(int32_t ARow) const
{
  // For a row out of range, topLevelItem returns null, so Checked gives false, SetChecked does
  // nothing, RowAction gives null and RowText gives an empty text.
  const QTreeWidgetItem* LItem = VirtualDrawTreeAddItems->topLevelItem(ARow);
  return LItem && LItem->checkState(0) == Qt::Checked;
}

void TOptionsBarItemsDialog::SetChecked(int32_t ARow, bool AValue)
{
  if (QTreeWidgetItem* LItem = VirtualDrawTreeAddItems->topLevelItem(ARow))
    LItem->setCheckState(0, AValue ? Qt::Checked : Qt::Unchecked);
}

TAction* TOptionsBarItemsDialog::RowAction(int32_t ARow) const
{
  const QTreeWidgetItem* LItem = VirtualDrawTreeAddItems->topLevelItem(ARow);
  return LItem ? qobject_cast<TAction*>(LItem->data(0, CActionRole).value<QObject*>()) : nullptr;
}

bool TOptionsBarItemsDialog::RowDropDown(int32_t ARow) const
{
  const QTreeWidgetItem* LItem = VirtualDrawTreeAddItems->topLevelItem(ARow);
  return LItem && LItem->data(0, CDropDownRole).toBool();
}

QString TOptionsBarItemsDialog::RowText(int32_t ARow) const
{
  const QTreeWidgetItem* LItem = VirtualDrawTreeAddItems->topLevelItem(ARow);
  return LItem ? LItem->text(0) : QString();
}

TOptionsMenuBarItemsDialog::TOptionsMenuBarItemsDialog(QWidget* AOwner)
    : TOptionsBarItemsDialog("OptionsMenuBarItemsDialog", AOwner)
{
}

TOptionsMenuBarItemsDialog::~TOptionsMenuBarItemsDialog()
{
  if (GMenuBarItemsDialog == this)
    GMenuBarItemsDialog = nullptr;
}

void TOptionsMenuBarItemsDialog::GetMenuBarItems()
{
  BuildRows(false);
}

TOptionsToolbarItemsDialog::TOptionsToolbarItemsDialog(QWidget* AOwner)
    : TOptionsBarItemsDialog("OptionsToolbarItemsDialog", AOwner)
{
}

TOptionsToolbarItemsDialog::~TOptionsToolbarItemsDialog()
{
  if (GToolbarItemsDialog == this)
    GToolbarItemsDialog = nullptr;
}

void TOptionsToolbarItemsDialog::GetToolbarItems()
{
  BuildRows(true);
}

TOptionsMenuBarItemsDialog* OptionsMenuBarItemsDialog(TActionUsedList* AActionList, TImageList* AImageList)
{
  // The dialog is created on the first call, parented to the active window, which may be null.
  // Every call refills it from the given list, so earlier checks are lost.
  if (!GMenuBarItemsDialog)
    GMenuBarItemsDialog = new TOptionsMenuBarItemsDialog(QApplication::activeWindow());
  GMenuBarItemsDialog->SetActionList(AActionList, AImageList);
  GMenuBarItemsDialog->GetMenuBarItems();
  return GMenuBarItemsDialog;
}

TOptionsToolbarItemsDialog* OptionsToolbarItemsDialog(TActionUsedList* AActionList, TImageList* AImageList)
{
  if (!GToolbarItemsDialog)
    GToolbarItemsDialog = new TOptionsToolbarItemsDialog(QApplication::activeWindow());
  GToolbarItemsDialog->SetActionList(AActionList, AImageList);
  GToolbarItemsDialog->GetToolbarItems();
  return GToolbarItemsDialog;
}
