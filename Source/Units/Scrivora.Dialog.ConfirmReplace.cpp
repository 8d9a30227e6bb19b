/*
 * Builds a modal question that shows a wrapped message beside a question icon, with four answer
 * buttons, each of which ends the dialog with its own result code. ClassShowModal creates a
 * parentless instance on the stack, sets the question text and runs it, returning the code of the
 * clicked button. The window position is read from the settings on the first show and written back
 * on destruction only if the dialog was shown, so an instance that never appeared leaves the
 * stored position alone.
 */
#include "Scrivora.Dialog.ConfirmReplace.h"

#include "ModalRunner.h"
#include "Scrivora.Dialog.Position.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace
{
// Settings key under which ReadFormPosition and WriteFormPosition keep this dialog's place.
const QString CName = QStringLiteral("ConfirmReplace");
}

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  setObjectName(QStringLiteral("ConfirmReplaceDialog"));
  setWindowTitle(QStringLiteral("Confirm Replace"));
  setWindowFlag(Qt::WindowStaysOnTopHint);

  auto* LLayout = new QVBoxLayout(this);
  PanelClient = new QFrame(this);
  PanelClient->setObjectName(QStringLiteral("PanelClient"));
  auto* LClientLayout = new QHBoxLayout(PanelClient);
  Image = new QLabel(PanelClient);
  Image->setObjectName(QStringLiteral("Image"));
  Image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  LabelConfirmation = new QLabel(PanelClient);
  LabelConfirmation->setObjectName(QStringLiteral("LabelConfirmation"));
  LabelConfirmation->setWordWrap(true);
  LClientLayout->addWidget(Image, 0, Qt::AlignTop);
  LClientLayout->addWidget(LabelConfirmation, 1);
  LLayout->addWidget(PanelClient, 1);

  PanelBottom = new QFrame(this);
  PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
  auto* LBottomLayout = new QHBoxLayout(PanelBottom);
  LBottomLayout->addStretch();
  // Every button calls done() with its own result, so whatever RunModal returns is the code of the
  // button that was clicked.
  const auto AddButton = [&](const char* AName, const QString& AText, int AResult)
  {
    auto* LButton = new QPushButton(AText, PanelBottom);
    LButton->setObjectName(QString::fromLatin1(AName));
    connect(LButton, &QPushButton::clicked, this, [this, AResult] { done(AResult); });
    LBottomLayout->addWidget(LButton);
    return LButton;
  };
  ButtonYes = AddButton("ButtonYes", QStringLiteral("&Yes"), mrYes);
  ButtonNo = AddButton("ButtonNo", QStringLiteral("&No"), mrNo);
  ButtonYesToAll = AddButton("ButtonYesToAll", QStringLiteral("Yes to &all"), mrYesToAll);
  ButtonCancel = AddButton("ButtonCancel", QStringLiteral("Cancel"), mrCancel);
  // Enter answers Yes.
  ButtonYes->setDefault(true);
  LLayout->addWidget(PanelBottom);
  resize(360, 130);
  Translate();
}

TConfirmReplaceDialog::~TConfirmReplaceDialog()
{
  // Skipped for an instance that was never shown, so its unused geometry does not overwrite the
  // stored position.
  if (FShown)
    WriteFormPosition(this, CName, false);
}

void TConfirmReplaceDialog::showEvent(QShowEvent* AEvent)
{
  // Restores the position only on the first show, so later shows keep the place the user moved the
  // window to; FShown is set afterwards for the same reason.
  if (!FShown)
    ReadFormPosition(this, CName, false);
  FShown = true;
  TBaseDialog::showEvent(AEvent);
}

int TConfirmReplaceDialog::ClassShowModal(QWidget* AOwner, const QString& AConfirmText)
{
  // Owned by the desktop, not by the main window: AOwner only places it.
  Q_UNUSED(AOwner);
  // A stack object, so returning destroys it, and the destructor stores the position right after
  // the answer.
  TConfirmReplaceDialog LDialog(nullptr);
  LDialog.LabelConfirmation->setText(AConfirmText);
  return RunModal(&LDialog);
}
