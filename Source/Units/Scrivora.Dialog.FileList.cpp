#include "Scrivora.Dialog.FileList.h"

#include "ModalRunner.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
constexpr int CEntryRole = Qt::UserRole;
}

TFileListDialog::TFileListDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  auto* LLayout = new QVBoxLayout(this);
  VirtualDrawTree = new QTreeWidget(this);
  VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
  VirtualDrawTree->setColumnCount(2);
  VirtualDrawTree->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Path")});
  VirtualDrawTree->setRootIsDecorated(false);
  VirtualDrawTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  VirtualDrawTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  LLayout->addWidget(VirtualDrawTree, 1);
  PanelButtons = new QFrame(this);
  PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
  auto* LButtons = new QHBoxLayout(PanelButtons);
  LButtons->addStretch();
  LLayout->addWidget(PanelButtons);
}

QPushButton* TFileListDialog::AddButton(const char* AName, const QString& AText, int AResult)
{
  auto* LButton = new QPushButton(AText, PanelButtons);
  LButton->setObjectName(QString::fromLatin1(AName));
  connect(LButton, &QPushButton::clicked, this, [this, AResult] { done(AResult); });
  PanelButtons->layout()->addWidget(LButton);
  return LButton;
}

void TFileListDialog::BuildRows(const QStringList& AFilenames, bool AChecked)
{
  VirtualDrawTree->clear();
  for (const QString& LEntry : AFilenames)
  {
    const QFileInfo LInfo(LEntry);
    // An untitled document is listed by its caption, which has no folder.
    const bool LHasPath = LEntry.contains(u'/');
    auto* LItem = new QTreeWidgetItem(
        VirtualDrawTree, {LHasPath ? LInfo.fileName() : LEntry, LHasPath ? LInfo.absolutePath() : QString()});
    LItem->setData(0, CEntryRole, LEntry);
    LItem->setFlags(LItem->flags() | Qt::ItemIsUserCheckable);
    LItem->setCheckState(0, AChecked ? Qt::Checked : Qt::Unchecked);
  }
  if (VirtualDrawTree->topLevelItemCount() > 0)
    VirtualDrawTree->setCurrentItem(VirtualDrawTree->topLevelItem(0));
}

int32_t TFileListDialog::RowCount() const
{
  return VirtualDrawTree->topLevelItemCount();
}

bool TFileListDialog::Checked(int32_t ARow) const
{
  const QTreeWidgetItem* LItem = VirtualDrawTree->topLevelItem(ARow);
  return LItem && LItem->checkState(0) == Qt::Checked;
}

void TFileListDialog::SetChecked(int32_t ARow, bool AValue)
{
  if (QTreeWidgetItem* LItem = VirtualDrawTree->topLevelItem(ARow))
    LItem->setCheckState(0, AValue ? Qt::Checked : Qt::Unchecked);
}

QString TFileListDialog::RowText(int32_t ARow) const
{
  const QTreeWidgetItem* LItem = VirtualDrawTree->topLevelItem(ARow);
  return LItem ? LItem->data(0, CEntryRole).toString() : QString();
}

TSaveChangesDialog::TSaveChangesDialog(QWidget* AOwner) : TFileListDialog(AOwner)
{
  setObjectName(QStringLiteral("SaveChangesDialog"));
  setWindowTitle(QStringLiteral("Save changed files"));
  ButtonYes = AddButton("ButtonYes", QStringLiteral("&Yes"), mrYes);
  ButtonCancel = AddButton("ButtonCancel", QStringLiteral("Cancel"), mrCancel);
  ButtonNo = AddButton("ButtonNo", QStringLiteral("&No"), mrNo);
  ButtonYes->setDefault(true);
  Translate();
}

int TSaveChangesDialog::Execute(const QStringList& AFilenames, QObject* /*AImageList16*/)
{
  BuildRows(AFilenames, true);
  const int LResult = RunModal(this);
  // Closing the window from its title bar cancels.
  return LResult == mrYes || LResult == mrNo ? LResult : mrCancel;
}

TFilesSelectDialog::TFilesSelectDialog(QWidget* AOwner) : TFileListDialog(AOwner)
{
  setObjectName(QStringLiteral("FilesSelectDialog"));
  setWindowTitle(QStringLiteral("Select files"));
  ButtonOK = AddButton("ButtonOK", QStringLiteral("OK"), mrOk);
  ButtonCancel = AddButton("ButtonCancel", QStringLiteral("Cancel"), mrCancel);
  ButtonOK->setDefault(true);
  ActionSelectAll = new QAction(QStringLiteral("Select all"), this);
  ActionSelectAll->setObjectName(QStringLiteral("ActionSelectAll"));
  ActionSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  ActionUnselectAll = new QAction(QStringLiteral("Unselect all"), this);
  ActionUnselectAll->setObjectName(QStringLiteral("ActionUnselectAll"));
  ActionUnselectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  for (QAction* LAction : {ActionSelectAll, ActionUnselectAll})
  {
    LAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    VirtualDrawTree->addAction(LAction);
    const bool LCheck = LAction == ActionSelectAll;
    connect(LAction, &QAction::triggered, this,
            [this, LCheck]
            {
              for (int32_t LRow = 0; LRow < RowCount(); ++LRow)
                SetChecked(LRow, LCheck);
            });
  }
  VirtualDrawTree->setContextMenuPolicy(Qt::ActionsContextMenu);
  Translate();
}

bool TFilesSelectDialog::Execute(const QStringList& AFilenames, QObject* /*AImageList16*/)
{
  BuildRows(AFilenames, false);
  return RunModal(this) == mrOk;
}

TChangedFilesDialog::TChangedFilesDialog(QWidget* AOwner) : TFileListDialog(AOwner)
{
  setObjectName(QStringLiteral("ChangedFilesDialog"));
  setWindowTitle(QStringLiteral("Changed files"));
  ButtonOK = AddButton("ButtonOK", QStringLiteral("OK"), mrOk);
  ButtonCancel = AddButton("ButtonCancel", QStringLiteral("Cancel"), mrCancel);
  ButtonOK->setDefault(true);
  Translate();
}

bool TChangedFilesDialog::Execute(const QStringList& AFilenames, QObject* /*AImageList16*/)
{
  BuildRows(AFilenames, true);
  return RunModal(this) == mrOk;
}
