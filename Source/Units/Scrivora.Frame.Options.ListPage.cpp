/*
 * Implements the grid page base: the constructor builds a button bar, a popup menu and a
 * read-only, single-row-select tree view over a standard item model with one column per caption.
 * Subclasses add their actions with AddAction, which puts each one on the bar and in the menu with
 * the next image, then call FinishButtonBar once. Current-row, selection and row-removal changes
 * all lead into the virtual UpdateActions, so subclasses set their action states there. The column
 * captions also become hidden label rows of the page declaration.
 */
#include "Scrivora.Frame.Options.ListPage.h"

#include "Action.h"
#include "ButtonBar.Control.h"
#include "ImageList.h"
#include "Scrivora.Utils.Controls.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace OptionsListFrame
{

// The column captions as rows, so the options search finds the page by
// them; the grid's header shows them.
TOptionPageDeclaration ColumnRows(const QStringList& AColumns)
{
  // Each caption becomes a label row named by its position: columns "Name" and "Path" give
  // LabelColumn0 with "Name" and LabelColumn1 with "Path"; no option is bound.
  TOptionPageDeclaration LDeclaration;
  for (qsizetype LColumn = 0; LColumn < AColumns.size(); ++LColumn)
    LDeclaration.Rows.push_back({.Control = TOptionControl::ocLabel,
                                 .Name = QStringLiteral("LabelColumn%1").arg(LColumn),
                                 .Caption = AColumns[LColumn]});
  return LDeclaration;
}

} // namespace OptionsListFrame

TOptionsListFrame::TOptionsListFrame(QWidget* AOwner, const QString& AComponentName, const QStringList& AColumns,
                                     const QList<int>& AWidths)
    : TMyOptionsBaseFrame(AOwner, AComponentName, OptionsListFrame::ColumnRows(AColumns))
{
  // Hidden by the same names ColumnRows gave them, so renaming those labels means changing both
  // places.
  for (qsizetype LColumn = 0; LColumn < AColumns.size(); ++LColumn)
    Control(QStringLiteral("LabelColumn%1").arg(LColumn))->hide();
  ImageList32 = new TImageList(32, 32, this);
  ImageList32->setObjectName(QStringLiteral("ImageList32"));
  ButtonBar = new TButtonBar(this);
  ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
  ButtonBar->SetOptions(TButtonBarOptions{TButtonBarOption::opShowCaptions, TButtonBarOption::opShowHints});
  ButtonBar->Defaults().SetButtonSize(60);
  ButtonBar->SetImages(ImageList32);
  PopupActionBar = new QMenu(this);
  PopupActionBar->setObjectName(QStringLiteral("PopupActionBar"));
  Model = new QStandardItemModel(0, int(AColumns.size()), this);
  Model->setHorizontalHeaderLabels(AColumns);
  VirtualDrawTree = new QTreeView(this);
  VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
  VirtualDrawTree->setModel(Model);
  VirtualDrawTree->setSelectionMode(QAbstractItemView::SingleSelection);
  VirtualDrawTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  VirtualDrawTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  VirtualDrawTree->setUniformRowHeights(true);
  VirtualDrawTree->setContextMenuPolicy(Qt::CustomContextMenu);
  VirtualDrawTree->setMinimumSize(460, 300);
  // Widths apply by position; with fewer widths than columns the rest keep the view's default
  // width, and the last column stretches in any case.
  for (qsizetype LColumn = 0; LColumn < AWidths.size(); ++LColumn)
    VirtualDrawTree->setColumnWidth(int(LColumn), AWidths[LColumn]);
  VirtualDrawTree->header()->setStretchLastSection(true);
  // The request point is in viewport coordinates, so it is mapped from the viewport, not the tree,
  // to open the menu under the cursor.
  connect(VirtualDrawTree, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APoint) { PopupActionBar->popup(VirtualDrawTree->viewport()->mapToGlobal(APoint)); });
  // A click moves the current row before it selects it.
  connect(VirtualDrawTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateActions(); });
  connect(VirtualDrawTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
  connect(Model, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateActions(); });
  PageLayout()->setContentsMargins(0, 0, 0, 0);
  PageLayout()->addWidget(ButtonBar);
  PageLayout()->addWidget(VirtualDrawTree, 1);
}

TAction* TOptionsListFrame::AddAction(const char* AName, const QString& ACaption, const QString& AHint,
                                      const QIcon& AIcon)
{
  auto* LAction = new TAction(ACaption, this);
  LAction->setObjectName(QString::fromLatin1(AName));
  LAction->SetHint(AHint);
  // The index is the image count before the icon is added, so it points at this icon: the first
  // action gets 0, the second 1.
  LAction->SetImageIndex(ImageList32->Count());
  ImageList32->Add(AIcon);
  ButtonBar->Items().Add()->SetAction(LAction);
  PopupActionBar->addAction(LAction);
  FActions.append(LAction);
  return LAction;
}

void TOptionsListFrame::showEvent(QShowEvent* AEvent)
{
  TMyOptionsBaseFrame::showEvent(AEvent);
  // The dialog's font is known only now.
  FitButtonBar();
}

void TOptionsListFrame::FinishButtonBar()
{
  FitButtonBar();
  UpdateActions();
}

void TOptionsListFrame::FitButtonBar()
{
  // Lifts earlier height limits and the top alignment while the bar sizes itself to its buttons;
  // the measured height is then pinned and the bar docked at the top again.
  ButtonBar->setMinimumHeight(0);
  ButtonBar->setMaximumHeight(QWIDGETSIZE_MAX);
  ButtonBar->SetAlign(TAlign::alNone);
  ButtonBar->SetAutoSize(true);
  ButtonBar->setFixedHeight(ButtonBar->height());
  ButtonBar->SetAutoSize(false);
  ButtonBar->SetAlign(TAlign::alTop);
}

void TOptionsListFrame::Init()
{
  ApplyMenuBarOptions({ButtonBar});
}

QStandardItem* TOptionsListFrame::SelectedItem() const
{
  const QModelIndexList LRows = VirtualDrawTree->selectionModel()->selectedRows();
  // selectedRows gives the column-0 index of each fully selected row; with single selection there
  // is at most one, so the first is that row's first cell.
  return LRows.isEmpty() ? nullptr : Model->itemFromIndex(LRows.first());
}

void TOptionsListFrame::SelectItem(const QStandardItem* AItem)
{
  if (!AItem)
  {
    VirtualDrawTree->selectionModel()->clearSelection();
    VirtualDrawTree->setCurrentIndex(QModelIndex());
  }
  else
  {
    VirtualDrawTree->setCurrentIndex(AItem->index());
    VirtualDrawTree->selectionModel()->select(AItem->index(),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    VirtualDrawTree->scrollTo(AItem->index());
  }
  // Runs even when nothing changed, since then no selection signal fires, as when the row already
  // selected is selected again.
  UpdateActions();
}

QIcon TOptionsListFrame::ThemeIcon(const char* AName, int AFallback)
{
  // QIcon::fromTheme falls back to the style's standard icon when the theme has no icon of that
  // name; AFallback must be a QStyle::StandardPixmap value.
  return QIcon::fromTheme(QString::fromLatin1(AName),
                          QApplication::style()->standardIcon(QStyle::StandardPixmap(AFallback)));
}
