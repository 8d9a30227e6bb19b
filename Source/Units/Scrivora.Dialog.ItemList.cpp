/*
 * Edits a list of texts in a QListWidget through seven actions placed on a button bar. Each action
 * handler changes ListBox and then calls UpdateActions, so enabled states follow the row count and
 * the selection. Insert either asks for a text through TInputQueryDialog or, when InsertFile is
 * set, picks files with an open dialog. Callers hand the list in with SetItems and read it back
 * with Items. When AppParams.UseIni is set, the window size is read from the ini file on the first
 * show and written back in the destructor.
 */
#include "Scrivora.Dialog.ItemList.h"

#include "Action.h"
#include "ButtonBar.Control.h"
#include "Exception.h"
#include "FileDialog.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.InputQuery.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Utils.Controls.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ScrivoraDialogItemList
{
// This section holds Width and Height; showEvent reads it and the destructor writes it.
const QString CSizeSection = QStringLiteral("ItemListDialogSize");

// Returns the translated constant, or the English text when the language module has none for
// AName.
QString ConstantOr(const QString& AName, const QString& AEnglish)
{
  const QString LText = LanguageDataModule().GetConstant(AName);
  return LText.isEmpty() ? AEnglish : LText;
}
} // namespace ScrivoraDialogItemList

TItemListDialog::TItemListDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  setObjectName(QStringLiteral("ItemListDialog"));
  setWindowTitle(QStringLiteral("Items"));
  // Makes one action with an object name, a caption and an optional tooltip, and connects its
  // trigger through a pointer to member, so each action runs its Execute method on this dialog.
  const auto LAction =
      [this](const char* AName, const QString& ACaption, const QString& AHint, void (TItemListDialog::*AExecute)())
  {
    auto* LAction = new TAction(ACaption, this);
    LAction->setObjectName(QString::fromLatin1(AName));
    if (!AHint.isEmpty())
      LAction->setToolTip(AHint);
    connect(LAction, &QAction::triggered, this, [this, AExecute] { (this->*AExecute)(); });
    return LAction;
  };
  ActionInsert = LAction("ActionInsert", QStringLiteral("Insert"), QString(), &TItemListDialog::ActionInsertExecute);
  ActionEdit = LAction("ActionEdit", QStringLiteral("Edit"), QString(), &TItemListDialog::ActionEditExecute);
  ActionDelete = LAction("ActionDelete", QStringLiteral("Delete"), QString(), &TItemListDialog::ActionDeleteExecute);
  ActionClearAll =
      LAction("ActionClearAll", QStringLiteral("Clear all"), QString(), &TItemListDialog::ActionClearAllExecute);
  ActionMoveUp = LAction("ActionMoveUp", QStringLiteral("Move up"), QStringLiteral("Move selected item up"),
                         &TItemListDialog::ActionMoveUpExecute);
  ActionMoveDown = LAction("ActionMoveDown", QStringLiteral("Move down"), QStringLiteral("Move selected item down"),
                           &TItemListDialog::ActionMoveDownExecute);
  ActionSort = LAction("ActionSort", QStringLiteral("Sort"), QString(), &TItemListDialog::ActionSortExecute);

  auto* LLayout = new QVBoxLayout(this);
  ButtonBar = new TButtonBar(this);
  ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
  ButtonBar->SetOptions(TButtonBarOptions{TButtonBarOption::opShowCaptions, TButtonBarOption::opShowHints});
  ButtonBar->Defaults().SetButtonSize(60);
  ButtonBar->Items().BeginUpdate();
  for (TAction* LItem : {ActionInsert, ActionEdit, ActionDelete})
    ButtonBar->Items().Add()->SetAction(LItem);
  // Dividers split the bar into three groups: insert, edit and delete; clear all; move and sort.
  ButtonBar->Items().Add()->SetStyle(TButtonBarItemStyle::stDivider);
  ButtonBar->Items().Add()->SetAction(ActionClearAll);
  ButtonBar->Items().Add()->SetStyle(TButtonBarItemStyle::stDivider);
  for (TAction* LItem : {ActionMoveUp, ActionMoveDown, ActionSort})
    ButtonBar->Items().Add()->SetAction(LItem);
  ButtonBar->Items().EndUpdate();
  LLayout->addWidget(ButtonBar);

  ListBox = new QListWidget(this);
  ListBox->setObjectName(QStringLiteral("ListBox"));
  // With single selection, every handler works on the current item or row alone.
  ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] { ActionEditExecute(); });
  // Enabled states depend on the current row, so each change of it refreshes them.
  connect(ListBox, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
  LLayout->addWidget(ListBox, 1);

  auto* LButtons = new QHBoxLayout();
  LButtons->addStretch(1);
  // This OK button keeps the object name ButtonFind and ends the dialog with mrOk.
  ButtonFind = new QPushButton(QStringLiteral("&OK"), this);
  ButtonFind->setObjectName(QStringLiteral("ButtonFind"));
  ButtonFind->setDefault(true);
  connect(ButtonFind, &QPushButton::clicked, this, [this] { done(mrOk); });
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  LButtons->addWidget(ButtonFind);
  LButtons->addWidget(ButtonCancel);
  LLayout->addLayout(LButtons);
  Translate();
  ApplyMenuBarOptions({ButtonBar});
  // Sets the starting enabled states while the list is still empty.
  UpdateActions();
}

TItemListDialog::~TItemListDialog()
{
  // Without the ini file, nothing is saved; showEvent likewise reads nothing in that case.
  if (!AppParams.UseIni)
    return;
  try
  {
    // A write that throws Exception is swallowed by the catch below.
    TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
    LIni.WriteInteger(ScrivoraDialogItemList::CSizeSection, QStringLiteral("Width"), width());
    LIni.WriteInteger(ScrivoraDialogItemList::CSizeSection, QStringLiteral("Height"), height());
    LIni.UpdateFile();
  }
  catch (const Exception&)
  {
    // The size is a convenience: a settings file that cannot be written
    // must not take the dialog's owner down with it.
  }
}

// Rows are read in display order, so moves and sorts made in the dialog show up in the result.
QStringList TItemListDialog::Items() const
{
  QStringList LItems;
  for (int LRow = 0; LRow < ListBox->count(); ++LRow)
    LItems.append(ListBox->item(LRow)->text());
  return LItems;
}

void TItemListDialog::SetItems(const QStringList& AItems)
{
  // Replaces the rows rather than appending to them.
  ListBox->clear();
  ListBox->addItems(AItems);
  UpdateActions();
}

void TItemListDialog::showEvent(QShowEvent* AEvent)
{
  // FSizeRead limits the stored size to the first show; later shows keep whatever size the user
  // left. Missing keys fall back to the current width and height.
  if (!FSizeRead && AppParams.UseIni)
  {
    FSizeRead = true;
    TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
    resize(LIni.ReadInteger(ScrivoraDialogItemList::CSizeSection, QStringLiteral("Width"), width()),
           LIni.ReadInteger(ScrivoraDialogItemList::CSizeSection, QStringLiteral("Height"), height()));
  }
  // Selecting the first row lets Edit, Delete and the moves work at once on a non-empty list.
  if (ListBox->count() > 0 && ListBox->currentRow() < 0)
    ListBox->setCurrentRow(0);
  ListBox->setFocus();
  UpdateActions();
  TBaseDialog::showEvent(AEvent);
}

void TItemListDialog::UpdateActions()
{
  const int LCount = ListBox->count();
  // A row counts as selected only when the current item exists and is selected; a current row
  // alone is not enough.
  const bool LSelected = ListBox->currentRow() >= 0 && ListBox->currentItem() && ListBox->currentItem()->isSelected();
  ActionInsert->setEnabled(true);
  ActionClearAll->setEnabled(LCount > 0);
  ActionDelete->setEnabled(LCount > 0 && LSelected);
  ActionEdit->setEnabled(LSelected);
  // Moving needs at least two rows and a selection, while sorting below needs only two rows.
  ActionMoveUp->setEnabled(LCount > 1 && LSelected);
  ActionMoveDown->setEnabled(LCount > 1 && LSelected);
  ActionSort->setEnabled(LCount > 1);
}

void TItemListDialog::ActionInsertExecute()
{
  const auto LInsert = [this](const QString& AText)
  {
    // The new text goes before the selected row, or at the end when nothing is selected. For
    // example, with row 2 selected in five rows, the text becomes row 2 and the old row 2 moves to
    // row 3.
    const int LRow = ListBox->currentItem() && ListBox->currentItem()->isSelected() ? ListBox->currentRow() : -1;
    ListBox->insertItem(LRow < 0 ? ListBox->count() : LRow, AText);
  };
  // The text is asked for in a 300-wide input, with the admin box when ShowAdmin is set. An empty
  // text accepted with OK is still inserted.
  if (!InsertFile)
  {
    QString LValue;
    if (TInputQueryDialog::ClassShowModal(
            this, ScrivoraDialogItemList::ConstantOr(QStringLiteral("Insert"), QStringLiteral("Insert")), LValue, 300,
            ShowAdmin) == mrOk)
      LInsert(LValue);
    UpdateActions();
    return;
  }
  TOptionsContainer& LOptions = OptionsContainer();
  TOpenDialogRequest LRequest;
  LRequest.Parent = this;
  LRequest.Title = ScrivoraDialogItemList::ConstantOr(QStringLiteral("AddFile"), QStringLiteral("Add file"));
  LRequest.Filter = LOptions.DialogNameFilters().join(QLatin1String(";;"));
  // The start folder follows the options: the latest folder used, the process's current directory,
  // or a custom folder.
  LRequest.InitialDir = LOptions.DefaultDirectoryLatest()           ? LOptions.DefaultLatestDirectory()
                        : LOptions.DefaultDirectoryCurrentWindows() ? QDir::currentPath()
                                                                    : LOptions.DefaultCustomDirectory();
  LRequest.MultiSelect = true;
  const QStringList LFiles = RunOpenDialog(LRequest);
  if (LFiles.isEmpty())
    return;
  // Only the first chosen file's folder is remembered, and only while the "latest" option is on.
  if (LOptions.DefaultDirectoryLatest())
    LOptions.SetDefaultLatestDirectory(QFileInfo(LFiles.first()).absolutePath());
  // The selected item stays selected and moves down with each insert, so the files land before it
  // in the order the dialog returned them.
  for (const QString& LFile : LFiles)
    LInsert(LFile);
  UpdateActions();
}

void TItemListDialog::ActionEditExecute()
{
  QListWidgetItem* LItem = ListBox->currentItem();
  if (!LItem)
    return;
  QString LValue = LItem->text();
  // File paths get a wider edit (500) than plain texts (300). On Cancel the item is left
  // unchanged.
  if (TInputQueryDialog::ClassShowModal(
          this, ScrivoraDialogItemList::ConstantOr(QStringLiteral("Edit"), QStringLiteral("Edit")), LValue,
          InsertFile ? 500 : 300, ShowAdmin) == mrOk)
    LItem->setText(LValue);
}

void TItemListDialog::ActionDeleteExecute()
{
  // Deleting the item removes it from the list; with no current item this deletes a null pointer,
  // which does nothing.
  delete ListBox->currentItem();
  UpdateActions();
}

void TItemListDialog::ActionClearAllExecute()
{
  ListBox->clear();
  UpdateActions();
}

void TItemListDialog::MoveSelected(int32_t AStep)
{
  const int LRow = ListBox->currentRow();
  if (LRow < 0)
    return;
  // The target is clamped into the list. For example, moving up on row 0 gives target 0, so
  // nothing moves and only the current row is set again.
  const int LTarget = std::clamp(LRow + AStep, 0, ListBox->count() - 1);
  if (LTarget != LRow)
    ListBox->insertItem(LTarget, ListBox->takeItem(LRow));
  // Keeping the moved row current lets repeated moves carry the same item.
  ListBox->setCurrentRow(LTarget);
}

void TItemListDialog::ActionMoveUpExecute()
{
  MoveSelected(-1);
}

void TItemListDialog::ActionMoveDownExecute()
{
  MoveSelected(1);
}

void TItemListDialog::ActionSortExecute()
{
  // Once: later insertions keep the place they are given.
  ListBox->setSortingEnabled(true);
  ListBox->sortItems(Qt::AscendingOrder);
  ListBox->setSortingEnabled(false);
}
