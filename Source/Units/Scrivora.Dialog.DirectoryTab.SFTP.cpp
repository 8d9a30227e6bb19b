/*
 * Builds the SFTP tab dialog: labelled edits for tab name, server, port, user name, password, root
 * folder and private key file, plus save-password and show-output check boxes. Open sets the
 * caption and runs the dialog modally, true only for OK. OK calls Validate first, so the dialog
 * closes with mrOk only when the tab name and server pass; Cancel closes without checks. Port
 * reads the port edit back as a number, and the browse button fills the key file edit from an
 * open-file dialog.
 */
#include "Scrivora.Dialog.DirectoryTab.SFTP.h"

#include "FileDialog.h"
#include "ModalRunner.h"
#include "MyControl.Edit.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Options.Container.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

// The language's error message, or the English text where it has none.
QString SFTPErrorOr(const QString& AName, const QString& AEnglish)
{
  const QString LText = LanguageDataModule().GetErrorMessage(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

} // namespace

TDirectoryTabSFTPDialog::TDirectoryTabSFTPDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  setObjectName(QStringLiteral("DirectoryTabSFTPDialog"));
  setWindowTitle(QStringLiteral("SFTP Connection"));
  if (OptionsContainer().AlphaBlendValue() != 255)
    setWindowOpacity(std::clamp(OptionsContainer().AlphaBlendValue(), 0, 255) / 255.0);
  auto* LLayout = new QVBoxLayout(this);
  auto* LForm = new QFormLayout();
  // Creates a named edit, adds it as a labelled form row and returns it for further setup.
  const auto LEdit = [this, LForm](const char* AName, const QString& ALabel)
  {
    auto* LControl = new TMyEdit(this);
    LControl->setObjectName(QString::fromLatin1(AName));
    LForm->addRow(ALabel, LControl);
    return LControl;
  };
  EditTabName = LEdit("EditTabName", QStringLiteral("Tab name"));
  EditServer = LEdit("EditServer", QStringLiteral("Server"));
  EditPort = LEdit("EditPort", QStringLiteral("Port"));
  // Digits only, starting at the usual SFTP port 22.
  EditPort->SetOnlyNumbers(true);
  EditPort->setText(QStringLiteral("22"));
  EditUsername = LEdit("EditUsername", QStringLiteral("Username"));
  EditPassword = LEdit("EditPassword", QStringLiteral("Password"));
  EditPassword->setEchoMode(QLineEdit::Password);
  CheckBoxSavePassword = new QCheckBox(QStringLiteral("Save password"), this);
  CheckBoxSavePassword->setObjectName(QStringLiteral("CheckBoxSavePassword"));
  // The password is sealed under the user's own key when saved.
  CheckBoxSavePassword->setChecked(true);
  // An empty label puts the check box in the edit column, under the edits.
  LForm->addRow(QString(), CheckBoxSavePassword);
  EditRootDirectory = LEdit("EditRootDirectory", QStringLiteral("Root directory"));
  EditPrivateKeyFile = new TMyEdit(this);
  EditPrivateKeyFile->setObjectName(QStringLiteral("EditPrivateKeyFile"));
  SpeedButtonPrivateKeyFile = new QToolButton(this);
  SpeedButtonPrivateKeyFile->setObjectName(QStringLiteral("SpeedButtonPrivateKeyFile"));
  SpeedButtonPrivateKeyFile->setText(QStringLiteral("..."));
  connect(SpeedButtonPrivateKeyFile, &QToolButton::clicked, this, [this] { ActionPrivateKeyFileClick(); });
  auto* LKeyRow = new QHBoxLayout();
  LKeyRow->addWidget(EditPrivateKeyFile, 1);
  LKeyRow->addWidget(SpeedButtonPrivateKeyFile);
  LForm->addRow(QStringLiteral("Private key file"), LKeyRow);
  CheckBoxShowOutput = new QCheckBox(QStringLiteral("Show output"), this);
  CheckBoxShowOutput->setObjectName(QStringLiteral("CheckBoxShowOutput"));
  CheckBoxShowOutput->setChecked(true);
  // Right to left places the box after its text.
  CheckBoxShowOutput->setLayoutDirection(Qt::RightToLeft);
  LForm->addRow(QString(), CheckBoxShowOutput);
  LLayout->addLayout(LForm);
  auto* LButtons = new QHBoxLayout();
  LButtons->addStretch();
  ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  // When Validate fails the dialog stays open; Validate has already shown the message and focused
  // the field.
  connect(ButtonOK, &QPushButton::clicked, this,
          [this]
          {
            if (Validate())
              done(mrOk);
          });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  LButtons->addWidget(ButtonOK);
  LButtons->addWidget(ButtonCancel);
  LLayout->addLayout(LButtons);
  Translate();
  resize(420, 360);
}

bool TDirectoryTabSFTPDialog::Open()
{
  // Uses the current window title when FOrigCaption is empty.
  SetFormCaption(this, nullptr, FOrigCaption.isEmpty() ? windowTitle() : FOrigCaption);
  return RunModal(this) == mrOk;
}

int32_t TDirectoryTabSFTPDialog::Port() const
{
  bool LOk = false;
  // Any text that parses is returned as it is, e.g. "2222" gives 2222, while empty text gives 22.
  const int32_t LPort = EditPort->text().toInt(&LOk);
  return LOk ? LPort : 22;
}

bool TDirectoryTabSFTPDialog::Validate()
{
  // Trimmed, so a name of spaces counts as empty. The empty-name message can come from the
  // language, while the ";" message is always English.
  const QString LName = EditTabName->text().trimmed();
  if (LName.isEmpty() || LName.contains(u';'))
  {
    ShowErrorMessage(LName.isEmpty() ? SFTPErrorOr(QStringLiteral("EnterTabName"), QStringLiteral("Enter tab name."))
                                     : QStringLiteral("A tab name cannot hold \";\"."));
    EditTabName->setFocus();
    return false;
  }
  // Only the server is required; port, user name, password and key file are not checked here.
  if (EditServer->text().trimmed().isEmpty())
  {
    ShowErrorMessage(SFTPErrorOr(QStringLiteral("EnterServer"), QStringLiteral("Enter server.")));
    EditServer->setFocus();
    return false;
  }
  return true;
}

void TDirectoryTabSFTPDialog::ActionPrivateKeyFileClick()
{
  TOpenDialogRequest LRequest;
  LRequest.Parent = this;
  LRequest.Filter = QStringLiteral("Private key files (id_* *.pem *.key);;All files (*)");
  // One file only; a cancelled dialog gives an empty list and leaves the edit as it was.
  LRequest.MultiSelect = false;
  const QStringList LFiles = RunOpenDialog(LRequest);
  if (!LFiles.isEmpty())
    EditPrivateKeyFile->setText(LFiles.first());
}
