#pragma once

#include "Scrivora.Dialog.Base.h"

#include <QElapsedTimer>
#include <QPointer>

class QAction;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QFrame;

// A stay-on-top window with a message and a progress bar while the main
// thread works. The window behind it is disabled for the dialog's life,
// without a modal loop of its own.
class TProgressDialog : public TMyForm
{
  Q_OBJECT

public:
  TProgressDialog(QWidget* AOwner, const QString& AProgressMessage, bool AShowOutput, bool AShowButton);
  TProgressDialog(QWidget* AOwner, int AMin, int AMax, const QString& AProgressMessage, bool AShowOutput,
                  bool AShowButton);
  ~TProgressDialog() override;

  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Value() const { return FValue; }
  QString ProgressMessage() const { return FProgressMessage; }
  bool Cancelled() const { return FCancelled; }
  QString GaugeTextToPrint() const { return FGaugeTextToPrint; }
  void SetGaugeTextToPrint(const QString& AText) { FGaugeTextToPrint = AText; }
  // True while the bar runs as a marquee.
  bool IsMarquee() const;

  void SetMin(int AValue);
  void SetMax(int AValue);
  void SetValue(int AValue);
  void SetProgressMessage(const QString& AValue);
  void SetProgress(int AValue, const QString& AProgressMessage);
  void AddMemo(const QString& AText);
  void GaugeAddProgress(int AAddValue);
  void Completed();
  void Maximized();
  // Waits, handling events, until OK is pressed, the dialog is destroyed or
  // the application quits.
  void WaitUntilClosed();

  void ActionCancelExecute();
  void ActionOKExecute();

  QAction* ActionCancel;
  QAction* ActionOK;
  QPushButton* Button;
  QProgressBar* Gauge;
  QLabel* LabelProgress;
  QPlainTextEdit* Memo;
  QFrame* PanelButton;
  QFrame* PanelOutput;
  QFrame* PanelProgress;
  QProgressBar* ProgressBar;

Q_SIGNALS:
  void Closed();

private:
  void UpdateStyle();
  void SetBusyCursor(bool AValue);

  bool FBusyCursor = false;

  bool FCancelled = false;
  bool FClosed = false;
  int64_t FGaugePercentDone = 0;
  QString FGaugeTextToPrint;
  int FMax = 0;
  int FMin = 0;
  QPointer<QWidget> FPreviousWindow;
  QString FProgressMessage;
  QElapsedTimer FTickCount;
  int FValue = 0;
};
