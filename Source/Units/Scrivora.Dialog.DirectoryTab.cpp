/*
 * Builds the "Open Directory" and "Edit Directory" dialog: tab name, root folder with a browse
 * button, and an Options group with two Hide/Bottom/Top combos for drives and file mask plus an
 * exclude-branches check box. Callers fill the fields through the setters, call Open with the
 * dialog type, which picks the caption, and read the getters back after it returns true. OK goes
 * through ActionOKExecute and Validate, so mrOk needs a non-empty tab name without ";" and an
 * existing root folder. Each Open refills the combo texts from the language and keeps the chosen
 * index.
 */
#include "Scrivora.Dialog.DirectoryTab.h"

#include "FileDialog.h"
#include "ModalRunner.h"
#include "MyControl.ComboBox.h"
#include "MyControl.Edit.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Options.Container.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

// The language's constant, or the English text where it has none.
QString ConstantOr(const QString& AName, const QString& AEnglish)
{
  const QString LText = LanguageDataModule().GetConstant(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

// The same fallback for error messages.
QString ErrorOr(const QString& AName, const QString& AEnglish)
{
  const QString LText = LanguageDataModule().GetErrorMessage(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

} // namespace

TDirectoryTabDialog::TDirectoryTabDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  setObjectName(QStringLiteral("DirectoryTabDialog"));
  setWindowTitle(QStringLiteral("Open Directory"));
  if (OptionsContainer().AlphaBlendValue() != 255)
    setWindowOpacity(std::clamp(OptionsContainer().AlphaBlendValue(), 0, 255) / 255.0);
  auto* LLayout = new QVBoxLayout(this);
  // Adds a label for the control to the vertical layout; the caller adds the control itself
  // afterwards, alone or inside a row.
  const auto LLabelled = [this, LLayout](QWidget* AControl, const QString& AName, const QString& ACaption)
  {
    auto* LLabel = new QLabel(ACaption, this);
    LLabel->setObjectName(AName);
    LLabel->setBuddy(AControl);
    LLayout->addWidget(LLabel);
  };
  EditTabName = new TMyEdit(this);
  EditTabName->setObjectName(QStringLiteral("EditTabName"));
  LLabelled(EditTabName, QStringLiteral("LabelTabName"), QStringLiteral("Tab name"));
  LLayout->addWidget(EditTabName);
  EditRootDirectory = new TMyEdit(this);
  EditRootDirectory->setObjectName(QStringLiteral("EditRootDirectory"));
  LLabelled(EditRootDirectory, QStringLiteral("LabelRootDirectory"), QStringLiteral("Root directory"));
  auto* LRootRow = new QHBoxLayout();
  LRootRow->addWidget(EditRootDirectory, 1);
  SpeedButtonRootDrectory = new QToolButton(this);
  SpeedButtonRootDrectory->setObjectName(QStringLiteral("SpeedButtonRootDrectory"));
  SpeedButtonRootDrectory->setText(QStringLiteral("..."));
  connect(SpeedButtonRootDrectory, &QToolButton::clicked, this, [this] { ActionRootDirectoryClick(); });
  LRootRow->addWidget(SpeedButtonRootDrectory);
  LLayout->addLayout(LRootRow);
  GroupBoxOptions = new QGroupBox(QStringLiteral(" Options "), this);
  GroupBoxOptions->setObjectName(QStringLiteral("GroupBoxOptions"));
  auto* LOptions = new QFormLayout(GroupBoxOptions);
  ComboBoxDrives = new TMyComboBox(GroupBoxOptions);
  ComboBoxDrives->setObjectName(QStringLiteral("ComboBoxDrives"));
  ComboBoxFileMask = new TMyComboBox(GroupBoxOptions);
  ComboBoxFileMask->setObjectName(QStringLiteral("ComboBoxFileMask"));
  // Filled before choosing indexes, so the defaults Bottom for drives and Hide for file mask exist
  // to be selected.
  FillPositions(ComboBoxDrives);
  FillPositions(ComboBoxFileMask);
  ComboBoxDrives->setCurrentIndex(1);
  ComboBoxFileMask->setCurrentIndex(0);
  auto* LDrivesLabel = new QLabel(QStringLiteral("Drives"), GroupBoxOptions);
  LDrivesLabel->setObjectName(QStringLiteral("LabelDrives"));
  auto* LMaskLabel = new QLabel(QStringLiteral("File mask"), GroupBoxOptions);
  LMaskLabel->setObjectName(QStringLiteral("LabelFileMask"));
  LOptions->addRow(LDrivesLabel, ComboBoxDrives);
  LOptions->addRow(LMaskLabel, ComboBoxFileMask);
  CheckBoxExcludeOtherDirectoryBranches =
      new QCheckBox(QStringLiteral("Exclude other directory branches"), GroupBoxOptions);
  CheckBoxExcludeOtherDirectoryBranches->setObjectName(QStringLiteral("CheckBoxExcludeOtherDirectoryBranches"));
  LOptions->addRow(CheckBoxExcludeOtherDirectoryBranches);
  LLayout->addWidget(GroupBoxOptions);
  LLayout->addStretch();
  auto* LButtons = new QHBoxLayout();
  LButtons->addStretch();
  ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ActionOKExecute(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  LButtons->addWidget(ButtonOK);
  LButtons->addWidget(ButtonCancel);
  LLayout->addLayout(LButtons);
  Translate();
  resize(380, 300);
}

void TDirectoryTabDialog::FillPositions(TMyComboBox* ABox)
{
  // Remembered because clear() resets the index to -1; max turns an unset -1 into 0, e.g. "Top"
  // (2) stays 2 after the refill, while a new combo lands on "Hide".
  const int LIndex = std::max(0, ABox->currentIndex());
  ABox->clear();
  ABox->addItems({ConstantOr(QStringLiteral("Hide"), QStringLiteral("Hide")),
                  ConstantOr(QStringLiteral("Bottom"), QStringLiteral("Bottom")),
                  ConstantOr(QStringLiteral("Top"), QStringLiteral("Top"))});
  ABox->setCurrentIndex(LIndex);
}

bool TDirectoryTabDialog::Open(TDialogType ADialogType)
{
  SetFormCaption(this, nullptr,
                 ADialogType == TDialogType::dtOpen
                     ? ConstantOr(QStringLiteral("OpenDirectory"), QStringLiteral("Open Directory"))
                     : ConstantOr(QStringLiteral("EditDirectory"), QStringLiteral("Edit Directory")));
  // Refilled here so the texts follow the current language while any index set through the setters
  // is kept.
  FillPositions(ComboBoxDrives);
  FillPositions(ComboBoxFileMask);
  return RunModal(this) == mrOk;
}

QString TDirectoryTabDialog::TabName() const
{
  return EditTabName->text();
}

void TDirectoryTabDialog::SetTabName(const QString& AValue)
{
  EditTabName->setText(AValue);
}

QString TDirectoryTabDialog::RootDirectory() const
{
  const QString LText = EditRootDirectory->text();
  // Always ends in "/": "C:/Data" becomes "C:/Data/", and an empty edit gives "/".
  return LText.endsWith(u'/') ? LText : LText + u'/';
}

void TDirectoryTabDialog::SetRootDirectory(const QString& AValue)
{
  EditRootDirectory->setText(AValue);
}

int32_t TDirectoryTabDialog::ShowDrives() const
{
  // 0 Hide, 1 Bottom, 2 Top, by item order.
  return ComboBoxDrives->currentIndex();
}

void TDirectoryTabDialog::SetShowDrives(int32_t AValue)
{
  // At the next Open, an index of -1 becomes 0 (Hide).
  ComboBoxDrives->setCurrentIndex(AValue);
}

int32_t TDirectoryTabDialog::ShowFileType() const
{
  return ComboBoxFileMask->currentIndex();
}

void TDirectoryTabDialog::SetShowFileType(int32_t AValue)
{
  ComboBoxFileMask->setCurrentIndex(AValue);
}

bool TDirectoryTabDialog::ExcludeOtherBranches() const
{
  return CheckBoxExcludeOtherDirectoryBranches->isChecked();
}

void TDirectoryTabDialog::SetExcludeOtherBranches(bool AValue)
{
  CheckBoxExcludeOtherDirectoryBranches->setChecked(AValue);
}

bool TDirectoryTabDialog::Validate()
{
  const QString LName = EditTabName->text().trimmed();
  // Checks the trimmed text, although TabName returns the text untrimmed.
  if (LName.isEmpty())
  {
    ShowErrorMessage(ErrorOr(QStringLiteral("EnterTabName"), QStringLiteral("Enter tab name.")));
    EditTabName->setFocus();
    return false;
  }
  // The settings line separates its fields by ";".
  if (LName.contains(u';'))
  {
    ShowErrorMessage(ErrorOr(QStringLiteral("InvalidTabName"), QStringLiteral("A tab name cannot hold \";\".")));
    EditTabName->setFocus();
    return false;
  }
  // Empty text is no folder and is rejected; a relative path is tested against the current working
  // folder.
  if (!QFileInfo(EditRootDirectory->text()).isDir())
  {
    ShowErrorMessage(ErrorOr(QStringLiteral("RootDirectoryNotExist"), QStringLiteral("Root directory does not exist")));
    EditRootDirectory->setFocus();
    return false;
  }
  return true;
}

void TDirectoryTabDialog::ActionOKExecute()
{
  if (Validate())
    done(mrOk);
}

void TDirectoryTabDialog::ActionRootDirectoryClick()
{
  // Browsing starts at the current text only when it names an existing folder.
  const QString LStart = QFileInfo(EditRootDirectory->text()).isDir() ? EditRootDirectory->text() : QString();
  const QString LFolder = RunDirectoryDialog(
      {this, ConstantOr(QStringLiteral("SelectRootDirectory"), QStringLiteral("Select Root Directory")), LStart});
  // A cancelled dialog gives an empty string and leaves the edit unchanged; a chosen folder gets a
  // trailing "/", matching RootDirectory.
  if (!LFolder.isEmpty())
    EditRootDirectory->setText(LFolder.endsWith(u'/') ? LFolder : LFolder + u'/');
}
