#include "Scrivora.Dialog.About.h"

#include "Action.h"
#include "ErrorBoundary.h"
#include "LinkOpener.h"
#include "ModalRunner.h"
#include "MyControl.Panel.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.License.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Translate.h"
#include "ScrivoraCredits.h"
#include "ScrivoraVersion.h"
#include "Skin.h"

#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QSysInfo>
#include <QVBoxLayout>
#include <sys/sysinfo.h>

namespace AboutDialogUnit
{
namespace
{

// Creates a label owned by AParent, which frees it, and gives it the object name used to find the
// control.
QLabel* NamedLabel(QWidget* AParent, const char* AName, const QString& AText)
{
  auto* LLabel = new QLabel(AText, AParent);
  LLabel->setObjectName(QString::fromLatin1(AName));
  return LLabel;
}

// A rich-text label whose links go to the dialog's link handler.
QLabel* HTMLLabel(TAboutDialog* ADialog, QWidget* AParent, const char* AName, const QString& AHtml)
{
  // With setOpenExternalLinks(false), QLabel emits linkActivated instead of opening the target
  // itself, so every link passes through the dialog's LinkClick.
  QLabel* LLabel = NamedLabel(AParent, AName, AHtml);
  LLabel->setTextFormat(Qt::RichText);
  LLabel->setWordWrap(true);
  LLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  LLabel->setOpenExternalLinks(false);
  QObject::connect(LLabel, &QLabel::linkActivated, ADialog,
                   [ADialog](const QString& ALink) { ADialog->LinkClick(ALink); });
  return LLabel;
}

// The button copies the action's caption once, when it is created, and only triggers the action on
// a click, so the action's connected handler does the work.
QPushButton* Button(QWidget* AParent, const char* AName, TAction* AAction)
{
  auto* LButton = new QPushButton(AAction->text(), AParent);
  LButton->setObjectName(QString::fromLatin1(AName));
  QObject::connect(LButton, &QPushButton::clicked, AAction, &QAction::trigger);
  return LButton;
}

// Each ';'-separated credit is "name|link". The name is HTML-escaped, and everything after the
// first '|' is the trimmed link. An item with no '|' or an empty link, such as "Pack" or "Pack|",
// shows as plain "Pack". The items are joined with line breaks.
QString IconCreditsHtml()
{
  QStringList LItems;
  for (const QString& LItem : QStringLiteral(SCRIVORA_ICON_CREDITS).split(u';', Qt::SkipEmptyParts))
  {
    const QString LName = LItem.section(u'|', 0, 0).toHtmlEscaped();
    const QString LLink = LItem.section(u'|', 1).trimmed();
    LItems.append(LLink.isEmpty() ? LName : QStringLiteral("<a href=\"%1\">%2</a>").arg(LLink.toHtmlEscaped(), LName));
  }
  return LItems.join(QStringLiteral("<br>"));
}

} // namespace
} // namespace AboutDialogUnit

QString AboutVersionText(const QString& APattern, const QString& AVersion, int32_t ABits)
{
  return Format(APattern, {AVersion, ABits});
}

// Prefers the kernel's own estimate in the given file. If the file cannot be opened or no
// MemAvailable line parses, it falls back to sysinfo(). It returns -1 only when sysinfo() fails
// too.
int64_t AvailableMemoryKiB(const QString& AMeminfo)
{
  QFile LFile(AMeminfo);
  if (LFile.open(QIODevice::ReadOnly))
    for (const QByteArray& LLine : LFile.readAll().split('\n'))
      if (LLine.startsWith("MemAvailable:"))
      {
        bool LOk = false;
        // "MemAvailable:" is 13 characters long. The rest of the line, for example "   8123456
        // kB", is trimmed and cut at the first space, which leaves 8123456. A value that fails to
        // parse makes the loop go on to the next line.
        const int64_t LValue = LLine.mid(13).trimmed().split(' ').value(0).toLongLong(&LOk);
        if (LOk)
          return LValue;
      }
  // The struct is zeroed first, so no field holds garbage if the call fills only part of it.
  struct sysinfo LInfo = {};
  if (::sysinfo(&LInfo) != 0)
    return -1;
  // freeram and bufferram are counts of mem_unit-byte units. Widening them to 64 bits before the
  // multiply keeps large memories from overflowing, and >> 10 turns bytes into KiB. For example,
  // 1,000,000 units of 4096 bytes are 4,096,000,000 bytes, which gives 4,000,000 KiB.
  return int64_t((uint64_t(LInfo.freeram) + uint64_t(LInfo.bufferram)) * LInfo.mem_unit >> 10);
}

QString MemoryText(int64_t AKiB)
{
  return QLocale().toString(qlonglong(AKiB)) + QStringLiteral(" KB");
}

// Every control is built with its English text first. Translate() has to run after all the named
// controls exist so it can replace their texts. FormCreate() has to run after Translate() because
// it fills the translated patterns, not the English ones.
TAboutDialog::TAboutDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  using namespace AboutDialogUnit;
  setObjectName(QStringLiteral("AboutDialog"));
  setWindowTitle(QStringLiteral("About Scrivora"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* LLayout = new QVBoxLayout(this);
  auto* LTop = new QHBoxLayout();
  LLayout->addLayout(LTop, 1);

  PanelLeft = new TMyPanel(this);
  PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
  auto* LLeft = new QVBoxLayout(PanelLeft);
  ImageScrivora = NamedLabel(PanelLeft, "ImageScrivora", QString());
  ImageScrivora->setFixedSize(96, 96);
  ImageScrivora->setScaledContents(true);
  // Uses the application's window icon, drawn at 96 pixels to match the label's fixed size.
  ImageScrivora->setPixmap(windowIcon().pixmap(96, 96));
  LLeft->addWidget(ImageScrivora);
  LLeft->addStretch();
  LTop->addWidget(PanelLeft);

  auto* LRight = new QVBoxLayout();
  LTop->addLayout(LRight, 1);
  HTMLLabelScrivora =
      HTMLLabel(this, this, "HTMLLabelScrivora",
                QStringLiteral("<a href=\"%1\">Scrivora</a>").arg(QStringLiteral(SCRIVORA_HOMEPAGE_URL)));
  // A font set in pixels, like the 11-pixel one that TBaseDialog gives its children, reports no
  // point size. In that case the pixel size is doubled instead, so 11 becomes 22.
  QFont LLarge = HTMLLabelScrivora->font();
  if (LLarge.pointSizeF() > 0)
    LLarge.setPointSizeF(LLarge.pointSizeF() * 2);
  else
    LLarge.setPixelSize(LLarge.pixelSize() * 2);
  HTMLLabelScrivora->setFont(LLarge);
  LRight->addWidget(HTMLLabelScrivora);
  // These texts are %s/%d patterns that FormCreate fills in. Until then they show the raw
  // placeholders.
  LabelVersion = NamedLabel(this, "LabelVersion", QStringLiteral("Version %s (%d-bit)"));
  LabelCopyright = NamedLabel(this, "LabelCopyright", QStringLiteral("Copyright \u00A9 %s"));
  LabelOperatingSystem = NamedLabel(this, "LabelOperatingSystem", QString());
  LabelOperatingSystem->setWordWrap(true);
  LabelMemoryAvailable = NamedLabel(this, "LabelMemoryAvailable", QStringLiteral("Memory available: %s"));
  for (QLabel* LLabel : {LabelVersion, LabelCopyright, LabelOperatingSystem, LabelMemoryAvailable})
    LRight->addWidget(LLabel);
  LRight->addSpacing(8);

  LabelLanguageFileContributors =
      NamedLabel(this, "LabelLanguageFileContributors", QStringLiteral("Language file contributors"));
  LRight->addWidget(LabelLanguageFileContributors);
  PanelLanguageFileContributors = new TMyPanel(this);
  PanelLanguageFileContributors->setObjectName(QStringLiteral("PanelLanguageFileContributors"));
  auto* LContributors = new QVBoxLayout(PanelLanguageFileContributors);
  // The ';'-separated list is turned into a comma-separated one, for example "A;B" becomes "A, B".
  // It is escaped because the label renders rich text.
  QString LNames = QStringLiteral(SCRIVORA_CONTRIBUTORS);
  HTMLLabelLanguageFileContributors =
      HTMLLabel(this, PanelLanguageFileContributors, "HTMLLabelLanguageFileContributors",
                LNames.replace(u';', QStringLiteral(", ")).toHtmlEscaped());
  LContributors->addWidget(HTMLLabelLanguageFileContributors);
  LRight->addWidget(PanelLanguageFileContributors);

  LabelIcons = NamedLabel(this, "LabelIcons", QStringLiteral("Icons"));
  LRight->addWidget(LabelIcons);
  PanelIcons = new TMyPanel(this);
  PanelIcons->setObjectName(QStringLiteral("PanelIcons"));
  auto* LIcons = new QVBoxLayout(PanelIcons);
  HTMLLabelIcons = HTMLLabel(this, PanelIcons, "HTMLLabelIcons", IconCreditsHtml());
  LIcons->addWidget(HTMLLabelIcons);
  LRight->addWidget(PanelIcons);
  LRight->addStretch();

  ActionLicense = new TAction(QStringLiteral("&License..."), this);
  ActionLicense->setObjectName(QStringLiteral("ActionLicense"));
  ActionFeedback = new TAction(QStringLiteral("&Feedback"), this);
  ActionFeedback->setObjectName(QStringLiteral("ActionFeedback"));
  ActionDonations = new TAction(QStringLiteral("&Donations"), this);
  ActionDonations->setObjectName(QStringLiteral("ActionDonations"));
  connect(ActionLicense, &QAction::triggered, this, [this] { ProtectEvent([this] { ActionLicenseExecute(); }); });
  connect(ActionFeedback, &QAction::triggered, this, [this] { ProtectEvent([this] { ActionFeedbackExecute(); }); });
  connect(ActionDonations, &QAction::triggered, this, [this] { ProtectEvent([this] { ActionDonationsExecute(); }); });

  PanelBottom = new TMyPanel(this);
  PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
  auto* LBottom = new QHBoxLayout(PanelBottom);
  ButtonLicense = Button(PanelBottom, "ButtonLicense", ActionLicense);
  ButtonFeedback = Button(PanelBottom, "ButtonFeedback", ActionFeedback);
  ButtonDonations = Button(PanelBottom, "ButtonDonations", ActionDonations);
  for (QPushButton* LButton : {ButtonLicense, ButtonFeedback, ButtonDonations})
    LBottom->addWidget(LButton);
  LBottom->addStretch();
  ButtonOK = new QPushButton(QStringLiteral("&OK"), PanelBottom);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  // OK ends the dialog with mrOk. Esc and the close button go through TBaseDialog::reject, which
  // ends it with mrCancel.
  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  LBottom->addWidget(ButtonOK);
  LLayout->addWidget(PanelBottom);

  Translate();
  FormCreate();
  adjustSize();
}

// The dialog lives on the stack for one modal run only, so each call builds, translates and fills
// a fresh one.
void TAboutDialog::ClassShowModal(QWidget* AOwner)
{
  TAboutDialog LDialog(AOwner);
  RunModal(&LDialog);
}

void TAboutDialog::FormCreate()
{
  // An alpha of 255 leaves the window fully opaque. Any other value is scaled to 0..1, so 204
  // gives an opacity of 0.8.
  const int32_t LAlpha = OptionsContainer().AlphaBlendValue();
  if (LAlpha != 255)
    setWindowOpacity(LAlpha / 255.0);
  // QSysInfo::WordSize is the pointer width of this build, 32 or 64, which goes into the pattern's
  // %d.
  LabelVersion->setText(AboutVersionText(LabelVersion->text(), GetFileVersion(), QSysInfo::WordSize));
  LabelCopyright->setText(Format(LabelCopyright->text(), {QStringLiteral("%1-%2 %3")
                                                              .arg(SCRIVORA_FIRST_YEAR)
                                                              .arg(QDate::currentDate().year())
                                                              .arg(QStringLiteral(SCRIVORA_COPYRIGHT_HOLDER))}));
  // Only the first letter is raised, so "linux" becomes "Linux". The empty check keeps [0] off an
  // empty string.
  QString LKernel = QSysInfo::kernelType();
  if (!LKernel.isEmpty())
    LKernel[0] = LKernel[0].toUpper();
  LabelOperatingSystem->setText(
      QStringLiteral("%1, %2 %3").arg(QSysInfo::prettyProductName(), LKernel, QSysInfo::kernelVersion()));
  // A result of -1 from AvailableMemoryKiB is shown as "?" rather than as a number.
  const int64_t LMemory = AvailableMemoryKiB();
  LabelMemoryAvailable->setText(
      Format(LabelMemoryAvailable->text(), {LMemory < 0 ? QStringLiteral("?") : MemoryText(LMemory)}));
}

// Painting is turned off while the licence window runs. The scope guard turns it back on when the
// call returns or throws.
void TAboutDialog::ActionLicenseExecute()
{
  // The dialog stays as it is drawn until the licence window closes.
  setUpdatesEnabled(false);
  const auto LUnlock = qScopeGuard([this] { setUpdatesEnabled(true); });
  // The callback runs TranslateForm on the form that TLicenseForm builds, so the licence window
  // gets the same translation as this dialog.
  TLicenseForm::ClassShowModal(this, [](QWidget* AForm) { TranslateForm(AForm); });
}

void TAboutDialog::ActionFeedbackExecute()
{
  // If no mail handler accepts the mailto link, the error text comes from the language file, or
  // the English text when the language file has none.
  if (!OpenWebLink(QStringLiteral("mailto:") + QStringLiteral(SCRIVORA_FEEDBACK_ADDRESS)))
  {
    const QString LText = LanguageDataModule().GetErrorMessage(QStringLiteral("DefaultEmailProgramNotFound"));
    ShowErrorMessage(LText.isEmpty() ? QStringLiteral("Cannot find program to send e-mail") : LText);
  }
}

void TAboutDialog::ActionDonationsExecute()
{
  // Nothing is reported when the desktop has no browser.
  OpenWebLink(QStringLiteral(SCRIVORA_HOMEPAGE_URL) + QStringLiteral("support/donations/"));
}

// Receives every link from the rich-text labels. OpenWebLink's result is ignored here, so a link
// that cannot be opened fails silently.
void TAboutDialog::LinkClick(const QString& ALink)
{
  OpenWebLink(ALink);
}
