/*
 * Check-box lists of files or tabs shared by four dialogs. TFileListDialog builds the tree and a
 * row of buttons, and each row stores its full entry and its index in the caller's list under two
 * item roles. Callers read the user's choice through Checked and RowText after Execute returns.
 * TSaveChangesDialog starts with every row checked and offers Yes, Cancel and No.
 * TFilesSelectDialog and TTabsSelectDialog start unchecked and add Select all and Unselect all.
 * TChangedFilesDialog lists only entries marked Changed, checks file stamps every second while it
 * is open, and rebuilds its rows when a stamp moves.
 */
#include "Scrivora.Dialog.FileList.h"

#include "ModalRunner.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// The entry as the caller passed it, and its index in the caller's list, which can differ from the
// row when BuildRows skips entries.
constexpr int CEntryRole = Qt::UserRole;
constexpr int CIndexRole = Qt::UserRole + 1;

// The images of Select all and Unselect all: a ticked and an empty box.
QIcon CheckBoxImage(const QWidget* AWidget, bool AChecked)
{
  // A 16 by 16 transparent pixmap with the style's check box drawn 14 by 14 at 1,1, so it matches
  // the boxes in the tree.
  QPixmap LPixmap(16, 16);
  LPixmap.fill(Qt::transparent);
  QPainter LPainter(&LPixmap);
  QStyleOptionButton LOption;
  LOption.initFrom(AWidget);
  LOption.rect = QRect(1, 1, 14, 14);
  LOption.state = QStyle::State_Enabled | (AChecked ? QStyle::State_On : QStyle::State_Off);
  AWidget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &LOption, &LPainter, AWidget);
  return QIcon(LPixmap);
}
} // namespace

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
  // Each button ends the dialog with its own result code, so Yes, No and Cancel can be told apart.
  connect(LButton, &QPushButton::clicked, this, [this, AResult] { done(AResult); });
  // Buttons line up after the stretch in the order added, so the save dialog shows Yes, Cancel,
  // No.
  PanelButtons->layout()->addWidget(LButton);
  return LButton;
}

void TFileListDialog::AddSelectActions()
{
  ActionSelectAll = new QAction(CheckBoxImage(VirtualDrawTree, true), QStringLiteral("Select all"), this);
  ActionSelectAll->setObjectName(QStringLiteral("ActionSelectAll"));
  ActionSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  ActionUnselectAll = new QAction(CheckBoxImage(VirtualDrawTree, false), QStringLiteral("Unselect all"), this);
  ActionUnselectAll->setObjectName(QStringLiteral("ActionUnselectAll"));
  ActionUnselectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  for (QAction* LAction : {ActionSelectAll, ActionUnselectAll})
  {
    // The keys work only while the focus is in the tree. ActionsContextMenu also lists both
    // actions on a right click there.
    LAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    VirtualDrawTree->addAction(LAction);
    const bool LCheck = LAction == ActionSelectAll;
    connect(LAction, &QAction::triggered, this,
            [this, LCheck]
            {
              // Covers every row, hidden ones too.
              for (int32_t LRow = 0; LRow < RowCount(); ++LRow)
                SetChecked(LRow, LCheck);
            });
  }
  VirtualDrawTree->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TFileListDialog::BuildRows(const QStringList& AFilenames, bool AChecked, const QList<int32_t>& AInclude)
{
  VirtualDrawTree->clear();
  for (int32_t LIndex = 0; LIndex < AFilenames.size(); ++LIndex)
  {
    // An empty AInclude keeps every entry. Otherwise only the listed indexes get rows.
    if (!AInclude.isEmpty() && !AInclude.contains(LIndex))
      continue;
    const QString& LEntry = AFilenames[LIndex];
    const QFileInfo LInfo(LEntry);
    // An untitled document is listed by its caption, which has no folder.
    const bool LHasPath = LEntry.contains(u'/');
    auto* LItem = new QTreeWidgetItem(
        VirtualDrawTree, {LHasPath ? LInfo.fileName() : LEntry, LHasPath ? LInfo.absolutePath() : QString()});
    LItem->setData(0, CEntryRole, LEntry);
    LItem->setData(0, CIndexRole, LIndex);
    LItem->setFlags(LItem->flags() | Qt::ItemIsUserCheckable);
    LItem->setCheckState(0, AChecked ? Qt::Checked : Qt::Unchecked);
  }
  // The first row becomes current, so the keyboard works at once.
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
  // A row out of range reads as unchecked, and RowText gives empty text for it.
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
  // Every file starts checked.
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
  AddSelectActions();
  Translate();
}

bool TFilesSelectDialog::Execute(const QStringList& AFilenames, QObject* /*AImageList16*/)
{
  // Every file starts unchecked; false on Cancel or close.
  BuildRows(AFilenames, false);
  return RunModal(this) == mrOk;
}

TTabsSelectDialog::TTabsSelectDialog(QWidget* AOwner) : TFileListDialog(AOwner)
{
  setObjectName(QStringLiteral("TabsSelectDialog"));
  setWindowTitle(QStringLiteral("Select tabs"));
  // One column, since tabs have no path.
  VirtualDrawTree->setColumnCount(1);
  VirtualDrawTree->setHeaderLabels({QStringLiteral("Tab")});
  ButtonOK = AddButton("ButtonOK", QStringLiteral("OK"), mrOk);
  ButtonCancel = AddButton("ButtonCancel", QStringLiteral("Cancel"), mrCancel);
  ButtonOK->setDefault(true);
  AddSelectActions();
  Translate();
}

bool TTabsSelectDialog::Execute(const QStringList& ATabs, QObject* /*AImageList16*/)
{
  VirtualDrawTree->clear();
  // Like BuildRows, but the text is never split into name and folder.
  for (int32_t LIndex = 0; LIndex < ATabs.size(); ++LIndex)
  {
    // A caption is the whole row, slashes and all.
    auto* LItem = new QTreeWidgetItem(VirtualDrawTree, {ATabs[LIndex]});
    LItem->setData(0, CEntryRole, ATabs[LIndex]);
    LItem->setData(0, CIndexRole, LIndex);
    LItem->setFlags(LItem->flags() | Qt::ItemIsUserCheckable);
    LItem->setCheckState(0, Qt::Unchecked);
  }
  if (VirtualDrawTree->topLevelItemCount() > 0)
    VirtualDrawTree->setCurrentItem(VirtualDrawTree->topLevelItem(0));
  return RunModal(this) == mrOk;
}

TChangedFilesDialog::TChangedFilesDialog(QWidget* AOwner) : TFileListDialog(AOwner)
{
  setObjectName(QStringLiteral("ChangedFilesDialog"));
  setWindowTitle(QStringLiteral("Reload changed files"));
  ButtonOK = AddButton("ButtonOK", QStringLiteral("OK"), mrOk);
  ButtonCancel = AddButton("ButtonCancel", QStringLiteral("Cancel"), mrCancel);
  ButtonOK->setDefault(true);
  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setInterval(1000);
  connect(Timer, &QTimer::timeout, this, &TChangedFilesDialog::CheckFiles);
  Translate();
}

namespace
{
// A tab that reloads by itself is asked about only when it holds changes.
bool RowShown(const TChangedFileItem& AItem)
{
  return !AItem.ReloadAutomatically || AItem.Modified;
}
} // namespace

void TChangedFilesDialog::BuildChangedRows()
{
  QList<int32_t> LChanged;
  // Collects the indexes of entries marked Changed. With none, the tree is simply emptied.
  for (int32_t LIndex = 0; LIndex < FItems->size(); ++LIndex)
    if ((*FItems)[LIndex].Changed)
      LChanged.append(LIndex);
  if (LChanged.isEmpty())
  {
    VirtualDrawTree->clear();
    return;
  }
  BuildRows(FFilenames, true, LChanged);
  for (int32_t LRow = 0; LRow < RowCount(); ++LRow)
    VirtualDrawTree->topLevelItem(LRow)->setHidden(!RowShown((*FItems)[RowEntry(LRow)]));
}

bool TChangedFilesDialog::Execute(const QStringList& AFilenames, QList<TChangedFileItem>& AItems,
                                  QObject* /*AImageList16*/)
{
  FFilenames = AFilenames;
  // FItems points into the caller's list only during this call. The guard clears it on every
  // return, so a late timer tick does nothing.
  FItems = &AItems;
  const auto LForget = qScopeGuard([this] { FItems = nullptr; });
  BuildChangedRows();
  const TOptionsContainer& LOptions = OptionsContainer();
  bool LAsk = false;
  for (int32_t LRow = 0; LRow < RowCount(); ++LRow)
    LAsk = LAsk || !RowHidden(LRow);
  // Gives true without showing the dialog when no row is visible, when asking is turned off, or
  // when modified files reload automatically.
  if (!LAsk || !LOptions.AskToReloadModifiedFiles() || LOptions.ReloadAutomaticallyModifiedFiles())
    return true;
  // Polling runs only while the dialog is open.
  Timer->start();
  const int LResult = RunModal(this);
  Timer->stop();
  return LResult == mrOk;
}

void TChangedFilesDialog::CheckFiles()
{
  // FProcessing keeps a tick from running inside another, and a null FItems means Execute is not
  // running.
  if (FProcessing || !FItems)
    return;
  FProcessing = true;
  const auto LDone = qScopeGuard([this] { FProcessing = false; });
  bool LAnyChanged = false;
  // Bounded by both lists, which may differ in length.
  for (int32_t LIndex = 0; LIndex < FItems->size() && LIndex < FFilenames.size(); ++LIndex)
  {
    TChangedFileItem& LItem = (*FItems)[LIndex];
    // A file that is not there has no stamp to take.
    const QDateTime LStamp = FileStamp(FFilenames[LIndex]);
    // Missing files and unchanged stamps are skipped.
    if (!LStamp.isValid() || SameFileStamp(LStamp, LItem.FileDateTime))
      continue;
    LItem.Changed = true;
    // Stores the new stamp, so the same change is not found again on the next tick.
    LItem.FileDateTime = LStamp;
    LAnyChanged = true;
  }
  if (LAnyChanged)
    BuildChangedRows();
}

int32_t TChangedFilesDialog::RowEntry(int32_t ARow) const
{
  const QTreeWidgetItem* LItem = VirtualDrawTree->topLevelItem(ARow);
  // -1 when there is no such row.
  return LItem ? LItem->data(0, CIndexRole).toInt() : -1;
}

bool TChangedFilesDialog::RowHidden(int32_t ARow) const
{
  const QTreeWidgetItem* LItem = VirtualDrawTree->topLevelItem(ARow);
  // A missing row counts as hidden.
  return !LItem || LItem->isHidden();
}
