/*
 * Asks which download package to fetch and returns a code for it, or the cancel code.
 * ClassShowModal builds the dialog on the stack, fills the captions from language constants,
 * restores the position and choice through ReadIniFile(), and runs the dialog. OK ends the run
 * with the code of the checked radio button. The destructor saves the position and choice, but
 * only when the settings file is in use and ReadIniFile() ran.
 */
#include "Scrivora.Dialog.ConfirmDownload.h"

#include "ModalRunner.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.ReplaceableTexts.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Options.Container.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
// The settings-file section that holds Left, Top and Checked.
const QString CSection = QStringLiteral("ConfirmDownloadDialog");
} // namespace

TConfirmDownloadDialog::TConfirmDownloadDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  setObjectName(QStringLiteral("ConfirmDownloadDialog"));
  setWindowTitle(QStringLiteral("Confirmation"));
  if (OptionsContainer().AlphaBlendValue() != 255)
    setWindowOpacity(std::clamp(OptionsContainer().AlphaBlendValue(), 0, 255) / 255.0);
  auto* LLayout = new QVBoxLayout(this);
  PanelClient = new QFrame(this);
  PanelClient->setObjectName(QStringLiteral("PanelClient"));
  auto* LClient = new QHBoxLayout(PanelClient);
  Image = new QLabel(PanelClient);
  Image->setObjectName(QStringLiteral("Image"));
  Image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  Image->setAlignment(Qt::AlignTop);
  LClient->addWidget(Image);
  auto* LChoices = new QVBoxLayout;
  LabelConfirmation = new QLabel(QStringLiteral("Download"), PanelClient);
  LabelConfirmation->setObjectName(QStringLiteral("LabelConfirmation"));
  LabelConfirmation->setWordWrap(true);
  LChoices->addWidget(LabelConfirmation);
  const auto LRadio = [&](const char* AName, const QString& AText)
  {
    auto* L = new QRadioButton(AText, PanelClient);
    L->setObjectName(QString::fromLatin1(AName));
    LChoices->addWidget(L);
    return L;
  };
  RadioButtonEXEInstaller = LRadio("RadioButtonEXEInstaller", QStringLiteral(" EXE Installer"));
  RadioButtonMSIInstaller = LRadio("RadioButtonMSIInstaller", QStringLiteral(" MSI Installer"));
  RadioButtonZipPackage = LRadio("RadioButtonZipPackage", QStringLiteral(" Zip package"));
  RadioButton7ZipPackage = LRadio("RadioButton7ZipPackage", QStringLiteral(" 7-Zip package"));
  // The second button is the default. It stays checked only when no settings file is used or the
  // stored index is out of range. Otherwise ReadIniFile checks the stored index, which reads as 0,
  // the first button, when none is stored.
  RadioButtonMSIInstaller->setChecked(true);
  LChoices->addStretch(1);
  LClient->addLayout(LChoices, 1);
  LLayout->addWidget(PanelClient, 1);
  PanelBottom = new QFrame(this);
  PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
  auto* LBottom = new QHBoxLayout(PanelBottom);
  LBottom->addStretch(1);
  ButtonOK = new QPushButton(DialogText(TDialogText::dtOK), PanelBottom);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(DialogText(TDialogText::dtCancel), PanelBottom);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  LBottom->addWidget(ButtonOK);
  LBottom->addWidget(ButtonCancel);
  LLayout->addWidget(PanelBottom);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(CheckedResult()); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(CResultCancel); });
  resize(300, 200);
  Translate();
}

TConfirmDownloadDialog::~TConfirmDownloadDialog()
{
  // A destructor must not let an exception escape, so any failure while writing the file is
  // dropped.
  try
  {
    WriteIniFile();
  }
  catch (...)
  {
  }
}

// Returns 3 whenever none of the first three buttons is checked, including when no button is
// checked at all.
int TConfirmDownloadDialog::CheckedIndex() const
{
  if (RadioButtonEXEInstaller->isChecked())
    return 0;
  if (RadioButtonMSIInstaller->isChecked())
    return 1;
  if (RadioButtonZipPackage->isChecked())
    return 2;
  return 3;
}

int TConfirmDownloadDialog::CheckedResult() const
{
  // The table follows the button order of CheckedIndex(), so index 2 gives CResultZip.
  constexpr int CResults[] = {CResultExe, CResultMsi, CResultZip, CResult7Zip};
  return CResults[CheckedIndex()];
}

// Only with the settings file in use: a run without one writes nothing.
void TConfirmDownloadDialog::ReadIniFile()
{
  // FPlaced is set even without a settings file, so WriteIniFile skips only a dialog that
  // ReadIniFile never prepared. Without the file, the window goes to 0,0 and the default choice
  // stays.
  FPlaced = true;
  if (!AppParams.UseIni)
  {
    SetFormPosition(this, 0, 0, false);
    return;
  }
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  SetFormPosition(this, LIni.ReadInteger(CSection, QStringLiteral("Left"), 0),
                  LIni.ReadInteger(CSection, QStringLiteral("Top"), 0), false);
  QRadioButton* LButtons[] = {RadioButtonEXEInstaller, RadioButtonMSIInstaller, RadioButtonZipPackage,
                              RadioButton7ZipPackage};
  const int LChecked = LIni.ReadInteger(CSection, QStringLiteral("Checked"), 0);
  // An index outside 0..3 is ignored and leaves the current choice in place.
  if (LChecked >= 0 && LChecked < 4)
    LButtons[LChecked]->setChecked(true);
}

void TConfirmDownloadDialog::WriteIniFile()
{
  // Without the guard, a dialog that was never placed would overwrite the stored position with its
  // own coordinates.
  if (!AppParams.UseIni || !FPlaced)
    return;
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  LIni.WriteInteger(CSection, QStringLiteral("Left"), x());
  LIni.WriteInteger(CSection, QStringLiteral("Top"), y());
  LIni.WriteInteger(CSection, QStringLiteral("Checked"), CheckedIndex());
  LIni.UpdateFile();
}

int TConfirmDownloadDialog::ClassShowModal(QWidget* AOwner)
{
  TConfirmDownloadDialog LDialog(AOwner);
  const TLanguageDataModule& L = LanguageDataModule();
  SetFormCaption(&LDialog, nullptr,
                 L.GetConstant(QStringLiteral("Confirmation")).isEmpty()
                     ? QStringLiteral("Confirmation")
                     : L.GetConstant(QStringLiteral("Confirmation")));
  LDialog.LabelConfirmation->setText(L.GetConstant(QStringLiteral("Download")));
  QString LInstaller = L.GetConstant(QStringLiteral("Installer"));
  // A non-empty constant gets a leading space unless it starts with '-'. "Installer" gives " EXE
  // Installer", while "-Installer" stays attached and gives " EXE-Installer".
  if (!LInstaller.isEmpty() && !LInstaller.startsWith(u'-'))
    LInstaller.prepend(u' ');
  const QString LZip = L.GetConstant(QStringLiteral("ZipPackage"));
  LDialog.RadioButtonEXEInstaller->setText(QStringLiteral(" EXE") + LInstaller);
  LDialog.RadioButtonMSIInstaller->setText(QStringLiteral(" MSI") + LInstaller);
  LDialog.RadioButtonZipPackage->setText(u' ' + LZip);
  LDialog.RadioButton7ZipPackage->setText(QStringLiteral(" 7-") + LZip);
  LDialog.ReadIniFile();
  // The place and the choice are kept also after Cancel, when it goes.
  const int LResult = RunModal(&LDialog);
  constexpr int CKnown[] = {CResultExe, CResultMsi, CResultZip, CResult7Zip};
  // Any result other than the four package codes becomes CResultCancel. This includes mrCancel
  // from Esc or the close button.
  return std::find(std::begin(CKnown), std::end(CKnown), LResult) != std::end(CKnown) ? LResult : CResultCancel;
}
