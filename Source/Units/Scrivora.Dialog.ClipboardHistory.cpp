/*
 * Shows a stay-on-top, non-modal list of the caller's clipboard texts. The user can copy one back,
 * insert it through a callback, or clear the list. Open() keeps a pointer to the caller's
 * QStringList, and Fill() rebuilds the model from it, storing each full text under Qt::UserRole;
 * the delegate draws only a short slice. The actions are enabled only while rows exist. Closing
 * saves the position and deletes the dialog, and the QPointer in Instance() then reads null, so
 * the next request builds a new one.
 */
#include "Scrivora.Dialog.ClipboardHistory.h"

#include "Action.h"
#include "ButtonBar.Control.h"
#include "Scrivora.Dialog.Position.h"
#include "Scrivora.Utils.Controls.h"

#include <QApplication>
#include <QClipboard>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace
{
// The section name under which the window position is written and read back.
const QString CName = QStringLiteral("ClipboardHistory");

// One line per item, elided: a huge item costs no more than a short one.
class THistoryDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Paints the highlight itself, then draws at most the first 4096 characters, with line breaks
  // turned into spaces and the line elided to the row width. An empty text draws only the
  // background.
  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
  {
    QStyleOptionViewItem LOption = AOption;
    initStyleOption(&LOption, AIndex);
    const bool LSelected = LOption.state & QStyle::State_Selected;
    if (LSelected)
      APainter->fillRect(LOption.rect, LOption.palette.brush(QPalette::Active, QPalette::Highlight));
    const QString LText = AIndex.data(Qt::UserRole).toString();
    if (LText.isEmpty())
      return;
    const QString LLine = QString(LText.left(4096)).replace(u'\n', u' ').replace(u'\r', u' ');
    APainter->save();
    SetCanvasFont(APainter, LOption.font, TSkinData());
    TNodePaintInfo LPaintInfo{APainter, LSelected};
    SetSkinnedNodeColors(TSkinData(), LPaintInfo);
    const QRect LRect = LOption.rect.adjusted(2, 0, -2, 0);
    APainter->drawText(LRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                       APainter->fontMetrics().elidedText(LLine, Qt::ElideRight, LRect.width()));
    APainter->restore();
  }

  // Every row is one text line high: the height of "Tg", which covers both ascent and descent,
  // plus 4 pixels. With uniform item sizes, the view applies one row's size to all rows.
  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex&) const override
  {
    const QFontMetrics LMetrics(CanvasFont(AOption.font, TSkinData()));
    return {AOption.rect.width(), LMetrics.boundingRect(QStringLiteral("Tg")).height() + 4};
  }
};

// A QPointer becomes null once the dialog is deleted, so a closed dialog is never handed out
// again.
QPointer<TClipboardHistoryDialog>& Instance()
{
  static QPointer<TClipboardHistoryDialog> LDialog;
  return LDialog;
}
} // namespace

TClipboardHistoryDialog::TClipboardHistoryDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  setObjectName(QStringLiteral("ClipboardHistoryDialog"));
  setWindowTitle(QStringLiteral("Clipboard history"));
  setWindowFlag(Qt::WindowStaysOnTopHint);

  ActionCopyToClipboard = new TAction(QStringLiteral("Copy to clipboard"), this);
  ActionCopyToClipboard->setObjectName(QStringLiteral("ActionCopyToClipboard"));
  ActionInsertInEditor = new TAction(QStringLiteral("Insert in editor"), this);
  ActionInsertInEditor->setObjectName(QStringLiteral("ActionInsertInEditor"));
  ActionClearAll = new TAction(QStringLiteral("Clear all"), this);
  ActionClearAll->setObjectName(QStringLiteral("ActionClearAll"));
  // The actions stay disabled until Fill() finds at least one row.
  for (TAction* LAction : {ActionCopyToClipboard, ActionInsertInEditor, ActionClearAll})
    LAction->setEnabled(false);
  connect(ActionCopyToClipboard, &QAction::triggered, this,
          [this]
          {
            // SelectedText() gives a null string when no row is current. That null string is how
            // both actions tell that nothing is selected.
            if (!SelectedText().isNull())
              QApplication::clipboard()->setText(SelectedText());
          });
  connect(ActionInsertInEditor, &QAction::triggered, this,
          [this]
          {
            if (OnInsertInEditor && !SelectedText().isNull())
              OnInsertInEditor(SelectedText());
          });
  connect(ActionClearAll, &QAction::triggered, this,
          [this]
          {
            // Clears the caller's own list, not just the view. Fill() then shows the list empty
            // and disables all three actions.
            if (FClipboardHistoryItems)
              FClipboardHistoryItems->clear();
            Fill();
          });

  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(0, 0, 6, 6);
  ButtonBar = new TButtonBar(this);
  ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
  ButtonBar->SetOptions(TButtonBarOptions{TButtonBarOption::opShowCaptions, TButtonBarOption::opShowHints});
  ButtonBar->Defaults().SetButtonSize(60);
  ButtonBar->Items().BeginUpdate();
  ButtonBar->Items().Add()->SetAction(ActionCopyToClipboard);
  ButtonBar->Items().Add()->SetAction(ActionInsertInEditor);
  ButtonBar->Items().Add()->SetStyle(TButtonBarItemStyle::stDivider);
  ButtonBar->Items().Add()->SetAction(ActionClearAll);
  ButtonBar->Items().EndUpdate();
  LLayout->addWidget(ButtonBar);

  FModel = new QStandardItemModel(this);
  VirtualDrawTree = new QListView(this);
  VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
  VirtualDrawTree->setModel(FModel);
  VirtualDrawTree->setItemDelegate(new THistoryDelegate(VirtualDrawTree));
  VirtualDrawTree->setSelectionMode(QAbstractItemView::SingleSelection);
  VirtualDrawTree->setUniformItemSizes(true);
  VirtualDrawTree->setMouseTracking(true);
  VirtualDrawTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A double-click inserts the text, just like the "Insert in editor" button.
  connect(VirtualDrawTree, &QListView::doubleClicked, ActionInsertInEditor, &QAction::trigger);
  LLayout->addWidget(VirtualDrawTree, 1);

  Translate();
  // Restores the position saved by reject(). The constructor has to do this because every open
  // builds a new dialog.
  ReadFormPosition(this, CName, true);
  ApplyMenuBarOptions({ButtonBar});
  SetSkinnedTreeColors(VirtualDrawTree);
}

QString TClipboardHistoryDialog::SelectedText() const
{
  const QModelIndex LIndex = VirtualDrawTree->currentIndex();
  return LIndex.isValid() ? LIndex.data(Qt::UserRole).toString() : QString();
}

void TClipboardHistoryDialog::Open(QStringList* AClipboardHistoryItems)
{
  FClipboardHistoryItems = AClipboardHistoryItems;
  Fill();
  show();
}

// Rebuilds every row from the list and makes the first row current, so the actions work without a
// click. With a null or empty list, the model stays empty.
void TClipboardHistoryDialog::Fill()
{
  FModel->clear();
  if (FClipboardHistoryItems)
    for (const QString& LText : *FClipboardHistoryItems)
    {
      auto* LItem = new QStandardItem;
      LItem->setData(LText, Qt::UserRole);
      LItem->setEditable(false);
      FModel->appendRow(LItem);
    }
  if (FModel->rowCount() > 0)
    VirtualDrawTree->setCurrentIndex(FModel->index(0, 0));
  UpdateActions();
}

void TClipboardHistoryDialog::UpdateActions()
{
  const bool LAny = FModel->rowCount() > 0;
  for (TAction* LAction : {ActionCopyToClipboard, ActionInsertInEditor, ActionClearAll})
    LAction->setEnabled(LAny);
}

// Esc, the close button and close() all end here; the dialog frees itself.
void TClipboardHistoryDialog::reject()
{
  // The position is written before closing, so the next dialog, which is built anew, opens at the
  // same place. deleteLater waits until control returns to the event loop.
  WriteFormPosition(this, CName, true);
  TBaseDialog::reject();
  deleteLater();
}

TClipboardHistoryDialog* ClipboardHistoryDialog()
{
  // A new dialog has no owner, so it stays independent of any window.
  if (!Instance())
    Instance() = new TClipboardHistoryDialog(nullptr);
  return Instance();
}

TClipboardHistoryDialog* ClipboardHistoryDialogIfAny()
{
  return Instance();
}
