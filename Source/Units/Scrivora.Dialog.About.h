#pragma once

#include "Scrivora.Dialog.Base.h"

#include <QString>
#include <cstdint>

class QLabel;
class QPushButton;
class TAction;
class TMyPanel;

// Help, About: version and bitness, copyright, system, free memory, the
// language-file contributors and icon credits, and the licence, feedback and
// donations buttons.
class TAboutDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TAboutDialog(QWidget* AOwner = nullptr);

  static void ClassShowModal(QWidget* AOwner);

  TMyPanel* PanelLeft;
  QLabel* ImageScrivora;
  QLabel* HTMLLabelScrivora;
  QLabel* LabelVersion;
  QLabel* LabelCopyright;
  QLabel* LabelOperatingSystem;
  QLabel* LabelMemoryAvailable;
  QLabel* LabelLanguageFileContributors;
  TMyPanel* PanelLanguageFileContributors;
  QLabel* HTMLLabelLanguageFileContributors;
  QLabel* LabelIcons;
  TMyPanel* PanelIcons;
  QLabel* HTMLLabelIcons;
  TMyPanel* PanelBottom;
  TAction* ActionLicense;
  TAction* ActionFeedback;
  TAction* ActionDonations;
  QPushButton* ButtonLicense;
  QPushButton* ButtonFeedback;
  QPushButton* ButtonDonations;
  QPushButton* ButtonOK;

  void ActionLicenseExecute();
  void ActionFeedbackExecute();
  void ActionDonationsExecute();
  void LinkClick(const QString& ALink);

private:
  void FormCreate();
};

// "Version 1.2.3 (64-bit)" from the pattern, the version and the build's bitness.
QString AboutVersionText(const QString& APattern, const QString& AVersion, int32_t ABits);
// The memory the system can still give, in KiB: MemAvailable of
// /proc/meminfo, else what sysinfo() reports free; -1 when neither answers.
int64_t AvailableMemoryKiB(const QString& AMeminfo = QStringLiteral("/proc/meminfo"));
// "12,345,678 KB" with the locale's thousands separator.
QString MemoryText(int64_t AKiB);
