/*
 * Two dialogs for the editor's external tools. TExecuteDialog copies the option lists of titles
 * and tool records into FTitles and FItems and keeps both in step by position through insert,
 * edit, delete, move and sort. After each change Fill redraws the list box from FTitles.
 * ClassShowModal writes both lists back to the options only on OK. TExecuteEditDialog edits one
 * title and record: Execute loads the controls and runs the dialog modally, and its showEvent
 * fills the short cut box and selects the stored short cut. On OK, Execute copies the controls
 * back. The helpers in ExecuteDialogs build labelled edit rows, "..." buttons and bar icons, and
 * apply the window opacity option.
 */
#include "Scrivora.Dialog.Execute.h"

#include "Action.h"
#include "ButtonBar.Control.h"
#include "FileDialog.h"
#include "ImageList.h"
#include "Keyboard.h"
#include "ModalRunner.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Utils.Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

namespace ExecuteDialogs
{

// Texts of the parameters menu, in menu order, with the null entry standing for a separator.
// CMenuItemNames is read with the same index, so both arrays must keep the same length and order,
// nine entries each.
const char* const CPlaceholders[] = {"{ActiveFileDrive}",    "{ActiveFileExtension}", "{ActiveFilename}",
                                     "{ActiveFilenameOnly}", "{ActiveFilePath}",      nullptr,
                                     "{CurrentWord}",        "{SelectedText}",        "{Text}"};
const char* const CMenuItemNames[] = {
    "MenuItemActiveFileDrive",    "MenuItemActiveFileExtension", "MenuItemActiveFilename",
    "MenuItemActiveFilenameOnly", "MenuItemActiveFilePath",      "MenuItemDivider",
    "MenuItemCurrentWord",        "MenuItemSelectedText",        "MenuItemText"};

// Falls back to the key itself when the language data has no text for it, so a missing "Open"
// still shows as "Open".
QString Constant(const char* AName)
{
  const QString LText = LanguageDataModule().GetConstant(QString::fromLatin1(AName));
  return LText.isEmpty() ? QString::fromLatin1(AName) : LText;
}

// Without an action the button does nothing when clicked. The parameters button gets its menu
// later in the constructor.
QToolButton* SpeedButton(QWidget* AParent, const char* AName, TAction* AAction)
{
  auto* LButton = new QToolButton(AParent);
  LButton->setObjectName(QString::fromLatin1(AName));
  LButton->setText(QStringLiteral("..."));
  LButton->setAutoRaise(true);
  if (AAction)
    QObject::connect(LButton, &QToolButton::clicked, AAction, &QAction::trigger);
  return LButton;
}

// Without a button the edit fills the form row. With one, the edit stretches and the button sits
// at its right.
QLineEdit* LabelledEdit(QWidget* AParent, QFormLayout* ALayout, const char* AName, const QString& ACaption,
                        QToolButton* AButton = nullptr)
{
  auto* LEdit = new QLineEdit(AParent);
  LEdit->setObjectName(QString::fromLatin1(AName));
  if (!AButton)
  {
    ALayout->addRow(ACaption, LEdit);
    return LEdit;
  }
  auto* LRow = new QHBoxLayout;
  LRow->addWidget(LEdit, 1);
  LRow->addWidget(AButton);
  ALayout->addRow(ACaption, LRow);
  return LEdit;
}

QIcon BarIcon(const char* ATheme, QStyle::StandardPixmap AFallback)
{
  // Takes the icon from the desktop theme by name, or the style's standard pixmap when the theme
  // lacks it.
  return QIcon::fromTheme(QString::fromLatin1(ATheme), QApplication::style()->standardIcon(AFallback));
}

// The option's transparency, blending only below 255.
void ApplyAlphaBlend(QWidget* AForm)
{
  // A value of 128, for example, gives an opacity of about 0.50; values outside 0..255 are clamped
  // first.
  if (OptionsContainer().AlphaBlendValue() != 255)
    AForm->setWindowOpacity(std::clamp(OptionsContainer().AlphaBlendValue(), 0, 255) / 255.0);
}

} // namespace ExecuteDialogs

// --- TExecuteEditDialog ---

TExecuteEditDialog::TExecuteEditDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  using namespace ExecuteDialogs;
  setObjectName(QStringLiteral("ExecuteEditDialog"));
  setWindowTitle(QStringLiteral("Execute item"));
  ApplyAlphaBlend(this);
  ActionSelectFilename = new TAction(QString(), this);
  ActionSelectFilename->setObjectName(QStringLiteral("ActionSelectFilename"));
  ActionSelectWorkingDirectory = new TAction(QString(), this);
  ActionSelectWorkingDirectory->setObjectName(QStringLiteral("ActionSelectWorkingDirectory"));
  ActionInsertParameter = new TAction(QString(), this);
  ActionInsertParameter->setObjectName(QStringLiteral("ActionInsertParameter"));

  auto* LLayout = new QVBoxLayout(this);
  auto* LFields = new QFormLayout;
  EditTitle = LabelledEdit(this, LFields, "EditTitle", QStringLiteral("Title"));
  SpeedButtonFilename = SpeedButton(this, "SpeedButtonFilename", ActionSelectFilename);
  EditFilename = LabelledEdit(this, LFields, "EditFilename", QStringLiteral("Filename"), SpeedButtonFilename);
  SpeedButtonWorkingDirectory = SpeedButton(this, "SpeedButtonWorkingDirectory", ActionSelectWorkingDirectory);
  EditWorkingDirectory = LabelledEdit(this, LFields, "EditWorkingDirectory", QStringLiteral("Working directory"),
                                      SpeedButtonWorkingDirectory);
  SpeedButtonInsertParameter = SpeedButton(this, "SpeedButtonInsertParameter", ActionInsertParameter);
  EditParameters =
      LabelledEdit(this, LFields, "EditParameters", QStringLiteral("Parameters"), SpeedButtonInsertParameter);
  ComboBoxShortcut = new QComboBox(this);
  ComboBoxShortcut->setObjectName(QStringLiteral("ComboBoxShortcut"));
  ComboBoxShortcut->setMaxVisibleItems(20);
  LFields->addRow(QStringLiteral("Shortcut"), ComboBoxShortcut);
  LLayout->addLayout(LFields);
  CheckBoxShowOutput = new QCheckBox(QStringLiteral("Show output"), this);
  CheckBoxShowOutput->setObjectName(QStringLiteral("CheckBoxShowOutput"));
  LLayout->addWidget(CheckBoxShowOutput);
  CheckBoxSaveActiveFile = new QCheckBox(QStringLiteral("Save active file"), this);
  CheckBoxSaveActiveFile->setObjectName(QStringLiteral("CheckBoxSaveActiveFile"));
  LLayout->addWidget(CheckBoxSaveActiveFile);
  LLayout->addStretch();

  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
  // std::size keeps the loop to the array's nine entries, and a null entry gives a separator
  // instead of an action.
  for (size_t LIndex = 0; LIndex < std::size(CPlaceholders); ++LIndex)
  {
    QAction* LItem = nullptr;
    if (!CPlaceholders[LIndex])
      LItem = PopupMenu->addSeparator();
    else
    {
      const QString LCaption = QString::fromLatin1(CPlaceholders[LIndex]);
      LItem = PopupMenu->addAction(LCaption);
      // The handler reads the action's own text. InsertParameterClick removes any "&" from it
      // before inserting.
      connect(LItem, &QAction::triggered, this, [this, LItem] { InsertParameterClick(LItem->text()); });
    }
    LItem->setObjectName(QString::fromLatin1(CMenuItemNames[LIndex]));
  }
  // A click triggers ActionInsertParameter, which pops this menu up under the button through
  // PopupSpeedButtonMenu.
  SpeedButtonInsertParameter->setMenu(PopupMenu);
  connect(ActionSelectFilename, &QAction::triggered, this, [this] { ActionSelectFilenameExecute(); });
  connect(ActionSelectWorkingDirectory, &QAction::triggered, this, [this] { ActionSelectWorkingDirectoryExecute(); });
  connect(ActionInsertParameter, &QAction::triggered, this,
          [this] { PopupSpeedButtonMenu(SpeedButtonInsertParameter); });

  PanelButtons = new QFrame(this);
  PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
  auto* LButtons = new QHBoxLayout(PanelButtons);
  LButtons->addStretch();
  ButtonFind = new QPushButton(QStringLiteral("&OK"), PanelButtons);
  ButtonFind->setObjectName(QStringLiteral("ButtonFind"));
  ButtonFind->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), PanelButtons);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  // Ends the dialog with mrOk, the only result that makes Execute copy the controls back.
  connect(ButtonFind, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  LButtons->addWidget(ButtonFind);
  LButtons->addWidget(ButtonCancel);
  LLayout->addWidget(PanelButtons);
  Translate();
  resize(480, 260);
}

void TExecuteEditDialog::showEvent(QShowEvent* AEvent)
{
  TBaseDialog::showEvent(AEvent);
  // Runs on every show, so the short cut box is rebuilt from FExecuteShortCut each time the dialog
  // opens.
  FormShow();
}

void TExecuteEditDialog::FormShow()
{
  ComboBoxShortcut->clear();
  // Every short cut of the program's list but its first, empty one.
  ComboBoxShortcut->addItems(ShortCutChoiceTexts().mid(1));
  // Found by the key it stands for, so "Ctrl+Shift+F1" finds "Shift+Ctrl+F1".
  const TShortCut LWanted = TextToShortCut(FExecuteShortCut.trimmed());
  int LIndex = -1;
  // A wanted value of 0, from empty or unknown text, skips the search and leaves the index at -1.
  // Otherwise the first matching entry wins and ends the loop.
  for (int LItem = 0; LWanted != 0 && LItem < ComboBoxShortcut->count() && LIndex < 0; ++LItem)
    if (TextToShortCut(ComboBoxShortcut->itemText(LItem)) == LWanted)
      LIndex = LItem;
  // With -1 the box shows nothing chosen, and Execute then keeps the record's short cut as it was.
  ComboBoxShortcut->setCurrentIndex(LIndex);
  EditTitle->setFocus();
}

bool TExecuteEditDialog::Execute(QString& ATitle, TExecuteItem& AItem, bool ANew)
{
  EditTitle->setText(ATitle);
  EditFilename->setText(AItem.Filename);
  EditWorkingDirectory->setText(AItem.WorkingDirectory);
  EditParameters->setText(AItem.Parameters);
  SetExecuteShortCut(AItem.Shortcut);
  // New tools start with output shown; existing ones keep their setting.
  CheckBoxShowOutput->setChecked(ANew || AItem.ShowOutput);
  CheckBoxSaveActiveFile->setChecked(AItem.SaveActiveFile);
  // Cancel or closing returns false and leaves ATitle and AItem untouched.
  if (RunModal(this) != mrOk)
    return false;
  ATitle = EditTitle->text();
  AItem.Filename = EditFilename->text();
  AItem.WorkingDirectory = EditWorkingDirectory->text();
  AItem.Parameters = EditParameters->text();
  // A short cut the list does not offer stays unless another is chosen.
  if (ComboBoxShortcut->currentIndex() >= 0)
    AItem.Shortcut = ComboBoxShortcut->currentText();
  AItem.SaveActiveFile = CheckBoxSaveActiveFile->isChecked();
  AItem.ShowOutput = CheckBoxShowOutput->isChecked();
  return true;
}

void TExecuteEditDialog::ActionSelectFilenameExecute()
{
  TOpenDialogRequest LRequest;
  LRequest.Parent = this;
  LRequest.Title = ExecuteDialogs::Constant("Open");
  // Starts in the process's current directory, not the folder of the filename already typed.
  LRequest.InitialDir = QDir::currentPath();
  const QStringList LFiles = RunOpenDialog(LRequest);
  // Only the first chosen file is used; cancelling leaves the edit as it was.
  if (!LFiles.isEmpty())
    EditFilename->setText(LFiles.first());
}

void TExecuteEditDialog::ActionSelectWorkingDirectoryExecute()
{
  // Starts at the folder already in the edit. An empty result, from cancelling, keeps the text.
  const QString LFolder =
      RunDirectoryDialog({this, ExecuteDialogs::Constant("SelectWorkingDirectory"), EditWorkingDirectory->text()});
  if (!LFolder.isEmpty())
    EditWorkingDirectory->setText(LFolder);
}

void TExecuteEditDialog::InsertParameterClick(const QString& ACaption)
{
  // Replaces the selection, or goes in at the caret.
  EditParameters->insert(QString(ACaption).remove(u'&'));
  EditParameters->setFocus();
}

// --- TExecuteDialog ---

TExecuteDialog::TExecuteDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  using namespace ExecuteDialogs;
  setObjectName(QStringLiteral("ExecuteDialog"));
  setWindowTitle(QStringLiteral("Execute items"));
  ApplyAlphaBlend(this);
  // Each action is owned by the dialog. Its image number indexes ImageList32, whose entries 0 to 5
  // are added below in the same order: insert, delete, edit, up, down, sort.
  const auto LAction =
      [this](const char* AName, const QString& ACaption, int32_t AImage, const QString& AHint = QString())
  {
    auto* LResult = new TAction(ACaption, this);
    LResult->setObjectName(QString::fromLatin1(AName));
    LResult->SetImageIndex(AImage);
    LResult->SetHint(AHint);
    return LResult;
  };
  ActionInsert = LAction("ActionInsert", QStringLiteral("Insert"), 0);
  ActionDelete = LAction("ActionDelete", QStringLiteral("Delete"), 1);
  ActionEdit = LAction("ActionEdit", QStringLiteral("Edit"), 2);
  ActionMoveUp = LAction("ActionMoveUp", QStringLiteral("Move up"), 3, QStringLiteral("Move selected item up"));
  ActionMoveDown = LAction("ActionMoveDown", QStringLiteral("Move down"), 4, QStringLiteral("Move selected item down"));
  ActionSort = LAction("ActionSort", QStringLiteral("Sort"), 5);
  connect(ActionInsert, &QAction::triggered, this, [this] { ActionInsertExecute(); });
  connect(ActionDelete, &QAction::triggered, this, [this] { ActionDeleteExecute(); });
  connect(ActionEdit, &QAction::triggered, this, [this] { ActionEditExecute(); });
  connect(ActionMoveUp, &QAction::triggered, this, [this] { ActionMoveUpExecute(); });
  connect(ActionMoveDown, &QAction::triggered, this, [this] { ActionMoveDownExecute(); });
  connect(ActionSort, &QAction::triggered, this, [this] { ActionSortExecute(); });

  // The order of the Add calls fixes the image numbers the actions above refer to.
  ImageList32 = new TImageList(32, 32, this);
  ImageList32->setObjectName(QStringLiteral("ImageList32"));
  ImageList32->Add(BarIcon("list-add", QStyle::SP_FileDialogNewFolder));
  ImageList32->Add(BarIcon("list-remove", QStyle::SP_TrashIcon));
  ImageList32->Add(BarIcon("document-edit", QStyle::SP_FileDialogDetailedView));
  ImageList32->Add(BarIcon("go-up", QStyle::SP_ArrowUp));
  ImageList32->Add(BarIcon("go-down", QStyle::SP_ArrowDown));
  ImageList32->Add(BarIcon("view-sort-ascending", QStyle::SP_FileDialogListView));

  auto* LLayout = new QVBoxLayout(this);
  ButtonBar = new TButtonBar(this);
  ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
  // Buttons show their captions and, where an action has one, its hint.
  ButtonBar->SetOptions(TButtonBarOptions{TButtonBarOption::opShowCaptions, TButtonBarOption::opShowHints});
  ButtonBar->Defaults().SetButtonSize(60);
  ButtonBar->SetImages(ImageList32);
  ButtonBar->Items().BeginUpdate();
  ButtonBar->Items().Add()->SetAction(ActionInsert);
  ButtonBar->Items().Add()->SetAction(ActionDelete);
  ButtonBar->Items().Add()->SetAction(ActionEdit);
  // A divider between the editing buttons and the ordering buttons.
  ButtonBar->Items().Add()->SetStyle(TButtonBarItemStyle::stDivider);
  ButtonBar->Items().Add()->SetAction(ActionMoveUp);
  ButtonBar->Items().Add()->SetAction(ActionMoveDown);
  ButtonBar->Items().Add()->SetAction(ActionSort);
  ButtonBar->Items().EndUpdate();
  // As high as its buttons, across the top.
  ButtonBar->SetAlign(TAlign::alNone);
  ButtonBar->SetAutoSize(true);
  ButtonBar->setFixedHeight(ButtonBar->height());
  ButtonBar->SetAutoSize(false);
  ButtonBar->SetAlign(TAlign::alTop);
  LLayout->addWidget(ButtonBar);

  ListBox = new QListWidget(this);
  ListBox->setObjectName(QStringLiteral("ListBox"));
  ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  // Each row change re-runs UpdateActions, so the buttons follow the selection.
  connect(ListBox, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
  // A double click goes through the action, so it does nothing while Edit is disabled.
  connect(ListBox, &QListWidget::itemDoubleClicked, ActionEdit, &QAction::trigger);
  LLayout->addWidget(ListBox, 1);

  PanelButtons = new QFrame(this);
  PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
  auto* LButtons = new QHBoxLayout(PanelButtons);
  LButtons->addStretch();
  ButtonOK = new QPushButton(QStringLiteral("&OK"), PanelButtons);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), PanelButtons);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  LButtons->addWidget(ButtonOK);
  LButtons->addWidget(ButtonCancel);
  LLayout->addWidget(PanelButtons);
  Translate();
  resize(480, 360);

  const TOptionsContainer& LOptions = OptionsContainer();
  // Copies, so changes reach the options only through ClassShowModal.
  FTitles = LOptions.ExecuteFileStrings;
  FItems = LOptions.ExecuteFileItems;
  // The two lists go together; a short one is padded, never read past.
  while (FItems.size() < FTitles.size())
    FItems.append(TExecuteItem());
  // Trims extra records to the number of titles. For example, 3 titles with 5 records keep 3
  // records, and 3 titles with 1 record get 2 blank records added by the loop above.
  FItems.resize(FTitles.size());
  // Selects the first row, or none when there are no tools.
  Fill(FTitles.isEmpty() ? -1 : 0);
}

void TExecuteDialog::showEvent(QShowEvent* AEvent)
{
  TBaseDialog::showEvent(AEvent);
  FormShow();
}

void TExecuteDialog::FormShow()
{
  // Runs on every show: the bar takes the program's menu bar options, then the list takes the
  // focus.
  ApplyMenuBarOptions({ButtonBar});
  ListBox->setFocus();
}

void TExecuteDialog::Fill(int ASelected)
{
  // Always rebuilt whole from FTitles. ASelected -1 selects nothing, and the action states are
  // then refreshed.
  ListBox->clear();
  ListBox->addItems(FTitles);
  ListBox->setCurrentRow(ASelected);
  UpdateActions();
}

void TExecuteDialog::UpdateActions()
{
  // Delete and Edit need a selected row. Moving needs a selected row and at least two rows. Sort
  // needs two rows and works without a selection.
  const int LCount = ListBox->count();
  const bool LSelected = ListBox->currentRow() >= 0;
  ActionDelete->setEnabled(LCount > 0 && LSelected);
  ActionEdit->setEnabled(LCount > 0 && LSelected);
  ActionMoveUp->setEnabled(LCount > 1 && LSelected);
  ActionMoveDown->setEnabled(LCount > 1 && LSelected);
  ActionSort->setEnabled(LCount > 1);
}

void TExecuteDialog::ActionInsertExecute()
{
  TExecuteEditDialog LDialog(this);
  QString LTitle;
  TExecuteItem LItem;
  if (!LDialog.Execute(LTitle, LItem, true))
    return;
  // Inserted tools are trimmed here, while Edit stores the values as the dialog gives them back.
  LItem.Filename = LItem.Filename.trimmed();
  LItem.WorkingDirectory = LItem.WorkingDirectory.trimmed();
  LItem.Parameters = LItem.Parameters.trimmed();
  LItem.Shortcut = LItem.Shortcut.trimmed();
  FTitles.append(LTitle.trimmed());
  FItems.append(LItem);
  // The argument is read before Fill clears the list, so the previous selection stays and the new
  // row at the end is not selected.
  Fill(ListBox->currentRow());
}

void TExecuteDialog::ActionEditExecute()
{
  const int LRow = ListBox->currentRow();
  // Keeps the index valid for both lists, which have the same length from the constructor onwards.
  if (LRow < 0 || LRow >= FTitles.size())
    return;
  // The dialog edits copies; OK puts them in place of the row's values.
  QString LTitle = FTitles[LRow];
  TExecuteItem LItem = FItems[LRow];
  TExecuteEditDialog LDialog(this);
  if (!LDialog.Execute(LTitle, LItem, false))
    return;
  FTitles[LRow] = LTitle;
  FItems[LRow] = LItem;
  Fill(LRow);
}

void TExecuteDialog::ActionDeleteExecute()
{
  const int LRow = ListBox->currentRow();
  if (LRow < 0 || LRow >= FTitles.size())
    return;
  FTitles.removeAt(LRow);
  FItems.removeAt(LRow);
  // Selects the row that moved into the gap, or the new last row. For example, deleting row 4 of 5
  // gives min(4, 3) = 3. Deleting the only row gives -1, so nothing is selected.
  Fill(std::min(LRow, int(FTitles.size()) - 1));
}

void TExecuteDialog::MoveTo(int ATo)
{
  const int LRow = ListBox->currentRow();
  if (LRow < 0 || LRow >= FTitles.size())
    return;
  // Both lists move the same way so titles and records stay paired, and the selection follows the
  // moved row.
  FTitles.move(LRow, ATo);
  FItems.move(LRow, ATo);
  Fill(ATo);
}

void TExecuteDialog::ActionMoveUpExecute()
{
  // On the top row this moves row 0 to 0, changing nothing. With no selection MoveTo returns at
  // its guard.
  MoveTo(std::max(ListBox->currentRow() - 1, 0));
}

void TExecuteDialog::ActionMoveDownExecute()
{
  // On the last row the target is that same row, so nothing moves.
  MoveTo(std::min(ListBox->currentRow() + 1, int(FTitles.size()) - 1));
}

void TExecuteDialog::ActionSortExecute()
{
  // Once, by title without regard to case; equal titles keep their order.
  QList<int> LOrder(FTitles.size());
  // Sorts positions rather than the lists, so titles and records can then be rebuilt in the same
  // new order.
  std::iota(LOrder.begin(), LOrder.end(), 0);
  std::stable_sort(LOrder.begin(), LOrder.end(),
                   [this](int A, int B) { return FTitles[A].compare(FTitles[B], Qt::CaseInsensitive) < 0; });
  QStringList LTitles;
  QList<TExecuteItem> LItems;
  for (const int LIndex : LOrder)
  {
    LTitles.append(FTitles[LIndex]);
    LItems.append(FItems[LIndex]);
  }
  // LOrder maps each new position to its old row, so indexOf finds where the selected row went.
  // For example, with "b", "A", "c" and row 0 selected, LOrder is 1, 0, 2 and indexOf(0) gives 1.
  const int LSelected = ListBox->currentRow() >= 0 ? int(LOrder.indexOf(ListBox->currentRow())) : -1;
  FTitles = LTitles;
  FItems = LItems;
  Fill(LSelected);
}

bool TExecuteDialog::ClassShowModal(QWidget* AOwner)
{
  // A local dialog, freed on return; the options change only when it ends with OK.
  TExecuteDialog LDialog(AOwner);
  if (RunModal(&LDialog) != mrOk)
    return false;
  TOptionsContainer& LOptions = OptionsContainer();
  LOptions.ExecuteFileStrings = LDialog.FTitles;
  LOptions.ExecuteFileItems = LDialog.FItems;
  return true;
}
