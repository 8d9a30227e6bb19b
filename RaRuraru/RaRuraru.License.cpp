/*
 * Shows the licence text, read from a compiled-in Qt resource, in a read-only editor dialog with
 * one OK button. ClassShowModal builds the dialog on the stack, lets the caller adjust it and runs
 * it modally. The first show that the program itself triggers calls FormShow, which colours the
 * editor from the active skin or the system colours and then loads the text. An event filter on
 * the editor turns Esc into reject.
 */
#include "RaRuraru.License.h"

#include "Color.h"
#include "Exception.h"
#include "ModalRunner.h"
#include "RaRuraru.Messages.h"
#include "Skin.h"
#include "Velloc.Colors.h"
#include "Velloc.h"

#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

QString LicenseText()
{
  // Registers the License resource before the path is opened, so the read also works when the
  // resource is linked in from a static library. A file that cannot be opened raises Exception
  // rather than giving empty text.
  Q_INIT_RESOURCE(License);
  QFile LFile(QStringLiteral(":/license/License.txt"));
  if (!LFile.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("The licence text cannot be read."));
  return QString::fromUtf8(LFile.readAll());
}

TLicenseForm::TLicenseForm(QWidget* AOwner) : QDialog(AOwner)
{
  setObjectName(QStringLiteral("LicenseForm"));
  setWindowTitle(QStringLiteral("License"));
  resize(640, 560);
  auto* LLayout = new QVBoxLayout(this);
  Velloc = new TVelloc(this);
  Velloc->setObjectName(QStringLiteral("Velloc"));
  Velloc->SetReadOnly(true);
  // The editor takes every key; Esc still closes the window.
  Velloc->installEventFilter(this);
  LLayout->addWidget(Velloc, 1);
  PanelButtons = new QWidget(this);
  PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
  auto* LButtons = new QHBoxLayout(PanelButtons);
  LButtons->setContentsMargins(0, 0, 0, 0);
  LButtons->addStretch();
  ButtonOK = new QPushButton(QStringLiteral("&OK"), PanelButtons);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  LButtons->addWidget(ButtonOK);
  LLayout->addWidget(PanelButtons);
}

void TLicenseForm::ClassShowModal(QWidget* AOwner, const std::function<void(QWidget* AForm)>& APrepare)
{
  // The dialog lives on the stack, so it is destroyed as soon as RunModal returns.
  TLicenseForm LForm(AOwner);
  if (APrepare)
    APrepare(&LForm);
  RunModal(&LForm);
}

void TLicenseForm::showEvent(QShowEvent* AEvent)
{
  QDialog::showEvent(AEvent);
  // Spontaneous show events come from the window system, such as a restore after minimising. Only
  // the program's own show recolours the editor and reloads the text.
  if (!AEvent->spontaneous())
    FormShow();
}

bool TLicenseForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AWatched == Velloc && AEvent->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape)
  {
    reject();
    // Consumed, so the editor never sees the key.
    return true;
  }
  return QDialog::eventFilter(AWatched, AEvent);
}

void TLicenseForm::FormShow()
{
  // Return closes the window at once, as its default button.
  ButtonOK->setFocus();
  // A failure is shown; the window opens all the same.
  try
  {
    const TSkinManager& LSkin = DefaultSkinManager();
    TVellocColors& LColors = *Velloc->Colors();
    using enum TVellocColorId;
    // Without a skin, the selection colours stay as the editor already has them.
    if (LSkin.Active())
    {
      LColors.Write(EditorBackground, LSkin.EditColor());
      LColors.Write(EditorForeground, LSkin.EditFontColor());
      LColors.Write(EditorWebLinkBackground, LSkin.EditColor());
      LColors.Write(EditorWebLinkForeground, LSkin.HighlightColor());
      LColors.Write(SelectionBackground, LSkin.HighlightColor());
      LColors.Write(SelectionForeground, LSkin.HighlightFontColor());
    }
    else
    {
      LColors.Write(EditorBackground, clWindow);
      LColors.Write(EditorForeground, clWindowText);
      LColors.Write(EditorWebLinkBackground, clWindow);
      LColors.Write(EditorWebLinkForeground, clHighlight);
    }
    // The caret's line is not marked: the text is only read.
    LColors.Write(ActiveLineBackground, LColors.EditorBackground());
    LColors.Write(ActiveLineBackgroundUnfocused, LColors.EditorBackground());
    Velloc->UpdateColors();
    Velloc->SetText(LicenseText());
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
}
