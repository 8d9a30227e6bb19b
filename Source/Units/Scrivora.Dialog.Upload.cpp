/*
 * Builds the Upload dialog from the shared remote-name helpers: a filename edit, a path edit and
 * Cancel/OK buttons, with OK wired to ActionUploadExecute. The dialog closes with mrOk only when
 * both trimmed fields are non-empty, and Filename then joins them for the caller.
 */
#include "Scrivora.Dialog.Upload.h"

#include "ModalRunner.h"
#include "MyControl.Edit.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.NewFolder.h"

#include <QPushButton>
#include <QVBoxLayout>

TUploadDialog::TUploadDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  SetUpRemoteNameDialog(this, QStringLiteral("UploadDialog"), QStringLiteral("Upload"));
  auto* LLayout = new QVBoxLayout(this);
  EditFilename = AddRemoteNameEdit(this, LLayout, QStringLiteral("EditFilename"), QStringLiteral("Filename"));
  EditPath = AddRemoteNameEdit(this, LLayout, QStringLiteral("EditPath"), QStringLiteral("Path"));
  AddRemoteNameButtons(this, LLayout, ButtonCancel, ButtonOK, [this] { ActionUploadExecute(); });
  Translate();
  resize(420, 160);
}

QString TUploadDialog::Filename() const
{
  // No separator is added between the two parts, so the path must end in one: path "/docs/" and
  // name "a.txt" give "/docs/a.txt".
  return EditPath->text().trimmed() + EditFilename->text().trimmed();
}

void TUploadDialog::ActionUploadExecute()
{
  // Shows the translated error when the language module has one, else the English text; the dialog
  // stays open after either refusal.
  const auto LRefuse = [](const QString& AName, const QString& AEnglish)
  {
    const QString LText = LanguageDataModule().GetErrorMessage(AName);
    ShowErrorMessage(LText.isEmpty() ? AEnglish : LText);
  };
  if (EditFilename->text().trimmed().isEmpty())
    return LRefuse(QStringLiteral("EnterFilename"), QStringLiteral("Enter filename."));
  if (EditPath->text().trimmed().isEmpty())
    return LRefuse(QStringLiteral("EnterPath"), QStringLiteral("Enter path."));
  done(mrOk);
}
