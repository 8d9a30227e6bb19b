#pragma once

#include "Scrivora.Dialog.Base.h"

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class TAction;
class TMyProgressBar;

// "Download": saves a file from the web with its progress. One at a time; it
// frees itself when closed.
class TDownloadURLDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TDownloadURLDialog(QWidget* AOwner = nullptr);
  ~TDownloadURLDialog() override;

  QFrame* PanelTop;
  QLabel* LabelInformation;
  TMyProgressBar* ProgressBar;
  QFrame* PanelProgress;
  QPushButton* ButtonStatus;
  TAction* ActionOK;

  // Asks where to save ADefaultFilename, downloads ADownloadURL there and
  // gives the full file name; empty when the user cancelled, closed the
  // window during the transfer or the transfer failed (then no file is left).
  QString Open(const QString& ADefaultFilename, const QString& ADownloadURL);
  bool Downloading() const { return FDownloading; }

  // Told of every shown text and progress value (tests follow the window).
  static std::function<void(TDownloadURLDialog* ADialog)>& OnChanged();

  void reject() override;

protected:
  void closeEvent(QCloseEvent* AEvent) override;

private:
  void Changed();
  bool FDownloading = false;
  bool FClosing = false;
};

// The one download window, created on first call.
TDownloadURLDialog* DownloadURLDialog();
TDownloadURLDialog* DownloadURLDialogIfAny();
