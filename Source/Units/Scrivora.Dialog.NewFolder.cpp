/*
 * Builds the "New folder" dialog from three free helpers that the header says the upload dialog
 * shares. SetUpRemoteNameDialog sets the name, title, window flags and opacity. AddRemoteNameEdit
 * adds a labelled edit, and AddRemoteNameButtons adds Cancel and a default OK that runs a
 * caller-given function instead of closing the dialog. Here that function is ActionOKExecute,
 * which closes with mrOk only when the trimmed path is not empty.
 */
#include "Scrivora.Dialog.NewFolder.h"

#include "ModalRunner.h"
#include "MyControl.Edit.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Options.Container.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

void SetUpRemoteNameDialog(TBaseDialog* ADialog, const QString& AName, const QString& ACaption)
{
  ADialog->setObjectName(AName);
  ADialog->setWindowTitle(ACaption);
  // The flags give a fixed-size dialog that stays on top, with a title bar and only the hinted
  // buttons.
  ADialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  // Opacity is touched only when the option differs from 255. The value is clamped to 0..255 and
  // scaled, so 128 gives about 0.5.
  if (OptionsContainer().AlphaBlendValue() != 255)
    ADialog->setWindowOpacity(std::clamp(OptionsContainer().AlphaBlendValue(), 0, 255) / 255.0);
}

TMyEdit* AddRemoteNameEdit(TBaseDialog* ADialog, QLayout* ALayout, const QString& AName, const QString& ALabel)
{
  auto* LLabel = new QLabel(ALabel, ADialog);
  // The label's name drops the first four characters of AName. For example, "EditPath" gives
  // "LabelPath".
  LLabel->setObjectName(QStringLiteral("Label") + AName.mid(4));
  auto* LEdit = new TMyEdit(ADialog);
  LEdit->setObjectName(AName);
  LEdit->setMaxLength(32767);
  LLabel->setBuddy(LEdit);
  ALayout->addWidget(LLabel);
  ALayout->addWidget(LEdit);
  return LEdit;
}

void AddRemoteNameButtons(TBaseDialog* ADialog, QLayout* ALayout, QPushButton*& ACancel, QPushButton*& AOK,
                          const std::function<void()>& AOKRun)
{
  auto* LButtons = new QHBoxLayout();
  LButtons->addStretch();
  ACancel = new QPushButton(QStringLiteral("Cancel"), ADialog);
  ACancel->setObjectName(QStringLiteral("ButtonCancel"));
  AOK = new QPushButton(QStringLiteral("OK"), ADialog);
  AOK->setObjectName(QStringLiteral("ButtonOK"));
  AOK->setDefault(true);
  // OK runs AOKRun rather than done, so the caller can check input and keep the dialog open.
  QObject::connect(AOK, &QPushButton::clicked, ADialog, AOKRun);
  QObject::connect(ACancel, &QPushButton::clicked, ADialog, [ADialog] { ADialog->done(mrCancel); });
  LButtons->addWidget(ACancel);
  LButtons->addWidget(AOK);
  // The button row is added only when ALayout is a box layout; otherwise it is created but not
  // placed.
  if (auto* LBox = qobject_cast<QBoxLayout*>(ALayout))
    LBox->addLayout(LButtons);
}

TNewFolderDialog::TNewFolderDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  SetUpRemoteNameDialog(this, QStringLiteral("NewFolderDialog"), QStringLiteral("New folder"));
  auto* LLayout = new QVBoxLayout(this);
  EditPath = AddRemoteNameEdit(this, LLayout, QStringLiteral("EditPath"), QStringLiteral("Path"));
  AddRemoteNameButtons(this, LLayout, ButtonCancel, ButtonOK, [this] { ActionOKExecute(); });
  Translate();
  resize(420, 120);
}

QString TNewFolderDialog::Path() const
{
  // A path of blanks alone counts as empty.
  return EditPath->text().trimmed();
}

void TNewFolderDialog::ActionOKExecute()
{
  // An empty path shows an error and leaves the dialog open; the English text is used when no
  // translation exists.
  if (Path().isEmpty())
  {
    const QString LText = LanguageDataModule().GetErrorMessage(QStringLiteral("EnterPath"));
    ShowErrorMessage(LText.isEmpty() ? QStringLiteral("Enter path.") : LText);
    return;
  }
  done(mrOk);
}
