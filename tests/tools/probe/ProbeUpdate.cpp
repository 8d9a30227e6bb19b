/*
 * Hooks for testing the update check. One hook reports the download window's label and progress,
 * and can close the window on request. Another prints a reveal line in place of its normal action.
 * AnswerConfirmDownload answers the format dialog from a scripted answer.
 */
#include "ProbeUpdate.h"

#include "MyControl.ProgressBar.h"
#include "Probe.h"
#include "Scrivora.Dialog.ConfirmDownload.h"
#include "Scrivora.Dialog.DownloadURL.h"
#include "Scrivora.Update.h"

#include <QLabel>
#include <QRadioButton>

void InstallProbeUpdateHooks(QStringList& AAnswers)
{
  // The download window's texts and values as they change; "cancel-download"
  // closes it at the first value of a running transfer.
  TDownloadURLDialog::OnChanged() = [&AAnswers, LLabel = QString(), LProgress = -1](TDownloadURLDialog* ADialog) mutable
  {
    // LLabel and LProgress live inside the mutable lambda, so each value prints only when it
    // differs from the last one printed; progress starts at -1 so the first real value prints.
    if (ADialog->LabelInformation->text() != LLabel)
    {
      LLabel = ADialog->LabelInformation->text();
      ProbeOut(QStringLiteral("label %1\n").arg(LLabel));
    }
    // Progress is not printed while the bar's maximum is 0 or less.
    if (ADialog->ProgressBar->value() != LProgress && ADialog->ProgressBar->maximum() > 0)
    {
      LProgress = ADialog->ProgressBar->value();
      ProbeOut(QStringLiteral("progress %1\n").arg(LProgress));
    }
    // The cancel answer is used only during a running download, and only when it is first in the
    // list; AAnswers is held by reference and must outlive the hook.
    if (ADialog->Downloading() && !AAnswers.isEmpty() && AAnswers.first() == u"cancel-download")
    {
      AAnswers.removeFirst();
      ProbeOut(QStringLiteral("cancel-download\n"));
      ADialog->close();
    }
  };
  SetRevealHandler([](const QString& AFileName) { ProbeOut(QStringLiteral("reveal %1\n").arg(AFileName)); });
}

int AnswerConfirmDownload(TConfirmDownloadDialog& ADialog, const QString& AAnswer)
{
  ProbeOut(QStringLiteral("ask download %1\n").arg(ADialog.CheckedIndex()));
  // Any answer other than the four format names leaves LChoice null.
  QRadioButton* LChoice = AAnswer == u"exe"   ? ADialog.RadioButtonEXEInstaller
                          : AAnswer == u"msi" ? ADialog.RadioButtonMSIInstaller
                          : AAnswer == u"zip" ? ADialog.RadioButtonZipPackage
                          : AAnswer == u"7z"  ? ADialog.RadioButton7ZipPackage
                                              : nullptr;
  if (LChoice)
    LChoice->setChecked(true);
  if (!LChoice && AAnswer != u"ok")
    return TConfirmDownloadDialog::CResultCancel;
  // CheckedResult follows the button checked just above, or the preselected one for "ok".
  return ADialog.CheckedResult();
}
