/*
 * Builds a fixed-size, stay-on-top password prompt with a masked edit and OK and Cancel buttons
 * that close with mrOk or mrCancel; OK does no checking of the text, which callers read from
 * EditPassword.
 */
#include "Scrivora.Dialog.Connect.h"

#include "MyControl.Edit.h"
#include "Scrivora.Options.Container.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

TConnectDialog::TConnectDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  setObjectName(QStringLiteral("ConnectDialog"));
  setWindowTitle(QStringLiteral("Connect"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                 Qt::CustomizeWindowHint);
  // Skipped at 255, so a fully opaque setting leaves the window opacity untouched; otherwise the
  // value is clamped to 0..255 and scaled, e.g. 204 gives 0.8.
  if (OptionsContainer().AlphaBlendValue() != 255)
    setWindowOpacity(std::clamp(OptionsContainer().AlphaBlendValue(), 0, 255) / 255.0);
  auto* LLayout = new QVBoxLayout(this);
  auto* LLabel = new QLabel(QStringLiteral("Password"), this);
  LLabel->setObjectName(QStringLiteral("LabelPassword"));
  EditPassword = new TMyEdit(this);
  EditPassword->setObjectName(QStringLiteral("EditPassword"));
  EditPassword->setEchoMode(QLineEdit::Password);
  // Allows up to 32767 characters.
  EditPassword->setMaxLength(32767);
  LLabel->setBuddy(EditPassword);
  LLayout->addWidget(LLabel);
  LLayout->addWidget(EditPassword);
  auto* LButtons = new QHBoxLayout();
  LButtons->addStretch();
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  // OK closes at once, even with an empty password.
  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  LButtons->addWidget(ButtonCancel);
  LButtons->addWidget(ButtonOK);
  LLayout->addLayout(LButtons);
  Translate();
  resize(300, 120);
}
