/*
 * A progress window that disables the active window while it exists and shows a busy cursor. It
 * has a label, two progress bars, an optional output memo and a Cancel/OK button. ProgressBar
 * follows Min, Max and Value and becomes a marquee when the range is empty. Gauge is moved
 * separately by GaugeAddProgress, which also runs pending events about once a second so the window
 * repaints during long work on the main thread. Cancel only sets Cancelled and turns the button
 * into OK. OK, or the dialog's destruction, emits Closed, which ends WaitUntilClosed.
 */
#include "Scrivora.Dialog.Progress.h"

#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The least time in milliseconds between two event pumps in GaugeAddProgress.
constexpr int CProcessInterval = 1000;

QString PleaseWait()
{
  const QString LText = LanguageDataModule().GetConstant(QStringLiteral("PleaseWait"));
  // Falls back to English text when the language module has nothing for the key.
  return LText.isEmpty() ? QStringLiteral("Please wait") : LText;
}
} // namespace

// Delegates with a 0..0 range, so UpdateStyle has already made ProgressBar a marquee. ProgressBar
// is shown and Gauge hidden.
TProgressDialog::TProgressDialog(QWidget* AOwner, const QString& AProgressMessage, bool AShowOutput, bool AShowButton)
    : TProgressDialog(AOwner, 0, 0, AProgressMessage, AShowOutput, AShowButton)
{
  ProgressBar->setVisible(true);
  Gauge->setVisible(false);
  FTickCount.start();
}

TProgressDialog::TProgressDialog(QWidget* AOwner, int AMin, int AMax, const QString& AProgressMessage, bool AShowOutput,
                                 bool AShowButton)
    : TMyForm(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
  setObjectName(QStringLiteral("ProgressDialog"));
  setWindowTitle(QStringLiteral("Please wait"));

  ActionCancel = new QAction(QStringLiteral("Cancel"), this);
  ActionCancel->setObjectName(QStringLiteral("ActionCancel"));
  ActionOK = new QAction(QStringLiteral("OK"), this);
  ActionOK->setObjectName(QStringLiteral("ActionOK"));
  connect(ActionCancel, &QAction::triggered, this, [this] { ActionCancelExecute(); });
  connect(ActionOK, &QAction::triggered, this, [this] { ActionOKExecute(); });

  auto* LLayout = new QVBoxLayout(this);
  PanelProgress = new QFrame(this);
  PanelProgress->setObjectName(QStringLiteral("PanelProgress"));
  auto* LProgressLayout = new QVBoxLayout(PanelProgress);
  LabelProgress = new QLabel(PanelProgress);
  LabelProgress->setObjectName(QStringLiteral("LabelProgress"));
  Gauge = new QProgressBar(PanelProgress);
  Gauge->setObjectName(QStringLiteral("Gauge"));
  Gauge->setFormat(QStringLiteral("%p%"));
  Gauge->setVisible(false);
  ProgressBar = new QProgressBar(PanelProgress);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  // These are placeholder values; UpdateStyle, called further down, replaces them from FMin, FMax
  // and FValue.
  ProgressBar->setRange(0, 10000);
  ProgressBar->setValue(50);
  ProgressBar->setTextVisible(false);
  LProgressLayout->addWidget(LabelProgress);
  LProgressLayout->addWidget(Gauge);
  LProgressLayout->addWidget(ProgressBar);
  LLayout->addWidget(PanelProgress);

  PanelOutput = new QFrame(this);
  PanelOutput->setObjectName(QStringLiteral("PanelOutput"));
  auto* LOutputLayout = new QVBoxLayout(PanelOutput);
  Memo = new QPlainTextEdit(PanelOutput);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setReadOnly(true);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  LOutputLayout->addWidget(Memo);
  LLayout->addWidget(PanelOutput, 1);

  PanelButton = new QFrame(this);
  PanelButton->setObjectName(QStringLiteral("PanelButton"));
  auto* LButtonLayout = new QHBoxLayout(PanelButton);
  Button = new QPushButton(ActionCancel->text(), PanelButton);
  Button->setObjectName(QStringLiteral("Button"));
  connect(Button, &QPushButton::clicked, this,
          [this] { (Button->text() == ActionOK->text() ? ActionOK : ActionCancel)->trigger(); });
  LButtonLayout->addStretch();
  LButtonLayout->addWidget(Button);
  LButtonLayout->addStretch();
  LLayout->addWidget(PanelButton);
  // Without the output the button sits right under the progress panel.
  if (!AShowOutput)
    LLayout->addStretch();

  // The window behind is disabled for the dialog's life; held weakly, as it
  // may be destroyed meanwhile.
  FPreviousWindow = QApplication::activeWindow();
  if (FPreviousWindow)
    FPreviousWindow->setEnabled(false);
  // Paired with SetBusyCursor(false) in the destructor and in WaitUntilClosed.
  SetBusyCursor(true);

  SetFormCaption(this, nullptr, PleaseWait());
  FMin = AMin;
  FValue = AMin;
  FMax = AMax;
  Gauge->setRange(FMin, FMax);
  FProgressMessage = AProgressMessage;
  LabelProgress->setText(AProgressMessage);
  FGaugeTextToPrint.clear();
  PanelOutput->setVisible(AShowOutput);
  PanelButton->setVisible(AShowButton);
  UpdateStyle();
  FTickCount.start();
  adjustSize();
}

TProgressDialog::~TProgressDialog()
{
  if (FPreviousWindow)
    FPreviousWindow->setEnabled(true);
  SetBusyCursor(false);
  FClosed = true;
  // Emitting from the destructor releases a WaitUntilClosed loop that is still waiting on this
  // dialog.
  Q_EMIT Closed();
}

bool TProgressDialog::IsMarquee() const
{
  return ProgressBar->minimum() == 0 && ProgressBar->maximum() == 0;
}

void TProgressDialog::UpdateStyle()
{
  // A zero-width range makes a 0..0 bar, which Qt draws as a busy marquee. Otherwise the value is
  // clamped into the range; for example, FValue 120 with 0..100 shows 100.
  if (FMin == FMax)
    ProgressBar->setRange(0, 0);
  else
  {
    ProgressBar->setRange(FMin, FMax);
    ProgressBar->setValue(qBound(FMin, FValue, FMax));
  }
}

void TProgressDialog::SetMin(int AValue)
{
  if (AValue == FMin)
    return;
  FMin = AValue;
  Gauge->setMinimum(AValue);
  UpdateStyle();
}

void TProgressDialog::SetMax(int AValue)
{
  if (AValue == FMax)
    return;
  FMax = AValue;
  Gauge->setMaximum(AValue);
  UpdateStyle();
}

void TProgressDialog::SetValue(int AValue)
{
  if (AValue == FValue)
    return;
  FValue = AValue;
  // During a marquee the value is only stored; UpdateStyle applies it once a real range is set.
  if (!IsMarquee())
    ProgressBar->setValue(AValue);
}

void TProgressDialog::SetProgressMessage(const QString& AValue)
{
  if (AValue == FProgressMessage)
    return;
  FProgressMessage = AValue;
  LabelProgress->setText(AValue);
  // Paints the label at once, because the caller may be busy and not return to the event loop for
  // a while.
  LabelProgress->repaint();
}

void TProgressDialog::SetProgress(int AValue, const QString& AProgressMessage)
{
  SetValue(AValue);
  // An empty message keeps the current one.
  if (!AProgressMessage.isEmpty())
    SetProgressMessage(AProgressMessage);
}

void TProgressDialog::AddMemo(const QString& AText)
{
  Memo->appendPlainText(AText);
}

void TProgressDialog::GaugeAddProgress(int AAddValue)
{
  Gauge->setValue(Gauge->value() + AAddValue);
  const int LRange = Gauge->maximum() - Gauge->minimum();
  // Works out the percent of Gauge's range in 64 bits so that value*100 cannot overflow. For
  // example, min 0, max 400 and value 150 give 37. An empty or reversed range counts as 0.
  const int64_t LPercent = LRange > 0 ? (static_cast<int64_t>(Gauge->value() - Gauge->minimum()) * 100) / LRange : 0;
  // When the percent has not changed, the timer check is skipped, so events run at most once per
  // percent step and at most once per second.
  if (LPercent == FGaugePercentDone)
    return;
  FGaugePercentDone = LPercent;
  if (FTickCount.elapsed() >= CProcessInterval)
  {
    FTickCount.start();
    // The dialog may be freed by a handler run here: do not touch it after.
    QApplication::processEvents();
  }
}

void TProgressDialog::Completed()
{
  // From now on a click on the button runs ActionOKExecute instead of ActionCancelExecute.
  Button->setText(ActionOK->text());
}

void TProgressDialog::Maximized()
{
  // A marquee gets a 0..1 range so that setting the maximum draws a full bar.
  if (FMin == FMax)
    ProgressBar->setRange(0, 1);
  ProgressBar->setValue(ProgressBar->maximum());
}

void TProgressDialog::WaitUntilClosed()
{
  SetBusyCursor(false);
  // Returns at once if already closed, since Closed has already been emitted and would never
  // arrive again.
  if (FClosed)
    return;
  QEventLoop LLoop;
  connect(this, &TProgressDialog::Closed, &LLoop, &QEventLoop::quit);
  // Quitting the application also ends the wait, so the local loop does not hold up the shutdown.
  connect(qApp, &QCoreApplication::aboutToQuit, &LLoop, &QEventLoop::quit);
  LLoop.exec();
}

// Balanced, so that a dialog destroyed while waiting leaves no cursor behind.
void TProgressDialog::SetBusyCursor(bool AValue)
{
  if (AValue == FBusyCursor)
    return;
  FBusyCursor = AValue;
  if (AValue)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TProgressDialog::ActionCancelExecute()
{
  // Only records the request, which can be read back through Cancelled, and turns the button into
  // OK; no work is stopped here.
  FCancelled = true;
  Completed();
}

void TProgressDialog::ActionOKExecute()
{
  // Does not hide or destroy the dialog; it only marks it closed and ends WaitUntilClosed.
  FClosed = true;
  Q_EMIT Closed();
}
