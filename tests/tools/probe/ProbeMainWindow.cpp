// probe main-window: the program's main window, driven step by step, closed,
// asked for the end of the session or ended by a signal.

#include "FileDialog.h"
#include "MessageDialog.h"
#include "ModalRunner.h"
#include "Probe.h"
#include "ProbeAnswers.h"
#include "ProbeOptionsDialog.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Dialog.FileList.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Form.Options.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Shared.h"
#include "Velloc.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace ProbeMainWindowCommand
{
namespace
{

// An unknown answer cancels.
TModalResult ResultOf(const QString& AName)
{
  const TModalResult LResult = AnswerOf(AName);
  return LResult < 0 ? mrCancel : LResult;
}

const char* const CUsage =
    "usage: probe main-window [--arg ARGUMENT]... [--answers A,B,...] [--no-library tidy|spell]... STEP...\n"
    "steps: column:N open:FILE type:TEXT close sessionend state signal:TERM|HUP editor snapshot:FILE\n"
    "       options, then page:N set:NAME=VALUE get:NAME tree caption import:FILE export:FILE key:KEY\n"
    "       snapshot:FILE up to ok, cancel or esc\n";

int RunMainWindowProbe(const QStringList& AArguments)
{
  QStringList LWindowArguments;
  QStringList LAnswers;
  QStringList LSteps;
  QStringList LMissingLibraries;
  for (qsizetype LIndex = 0; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments[LIndex];
    if (LArgument == QLatin1String("--no-library") && LIndex + 1 < AArguments.size())
    {
      const QString LLibrary = AArguments[++LIndex];
      if (LLibrary == u"tidy")
        LMissingLibraries.append(GetTidyLibraryFilename());
      else if (LLibrary == u"spell")
        LMissingLibraries.append(GetHunspellLibraryFilename());
      else
      {
        ProbeError(QString::fromLatin1(CUsage));
        return 2;
      }
    }
    else if ((LArgument == QLatin1String("--arg") || LArgument == QLatin1String("--answers")) &&
             LIndex + 1 < AArguments.size())
    {
      if (LArgument == QLatin1String("--arg"))
        LWindowArguments.append(AArguments[++LIndex]);
      else
        LAnswers = AArguments[++LIndex].split(u',', Qt::SkipEmptyParts);
    }
    else
      LSteps.append(LArgument);
  }
  if (LSteps.isEmpty())
  {
    ProbeError(QString::fromLatin1(CUsage));
    return 2;
  }
  // The settings are named as the program's: scrivora.ini in the settings folder.
  ReadAppParams(LWindowArguments, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("scrivora")));
  const auto LNextAnswer = [&LAnswers](const QString& AQuestion) -> QString
  {
    if (LAnswers.isEmpty())
    {
      ProbeError(QStringLiteral("unexpected question: ") + AQuestion + u'\n');
      std::fflush(stdout);
      std::exit(3);
    }
    return LAnswers.takeFirst();
  };
  SetMessageDialogFactory(
      [&LNextAnswer](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                     TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm>
      {
        if (!AButtons.Contains(TMsgDlgBtn::mbYes) && !AButtons.Contains(TMsgDlgBtn::mbCancel))
        {
          ProbeOut(QStringLiteral("error ") + AMessage + u'\n');
          return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault, mrOk);
        }
        ProbeOut(QStringLiteral("ask question ") + AMessage + u'\n');
        return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault,
                                                    ResultOf(LNextAnswer(AMessage)));
      });
  if (!LMissingLibraries.isEmpty())
    SetLibraryLoader([LMissingLibraries](const QString& AName)
                     { return !LMissingLibraries.contains(AName) && QLibrary(AName).load(); });
  // The steps of the options dialog that runs next, and whether one failed.
  QStringList LDialogSteps;
  qsizetype LDialogUsed = 0;
  bool LDialogFailed = false;
  SetModalRunner(
      [&LNextAnswer, &LDialogSteps, &LDialogUsed, &LDialogFailed](QDialog* ADialog) -> int
      {
        if (auto* LOptions = qobject_cast<TOptionsForm*>(ADialog))
          return DriveOptionsDialog(*LOptions, LDialogSteps, LDialogUsed, LDialogFailed);
        auto* LList = qobject_cast<TSaveChangesDialog*>(ADialog);
        if (!LList)
          return LNextAnswer(ADialog->objectName()) == QLatin1String("ok") ? QDialog::Accepted : QDialog::Rejected;
        QStringList LRows;
        for (int32_t LRow = 0; LRow < LList->RowCount(); ++LRow)
          LRows.append(LList->RowText(LRow));
        ProbeOut(QStringLiteral("ask savechanges %1\n").arg(LRows.join(u'|')));
        return ResultOf(LNextAnswer(QStringLiteral("savechanges")));
      });
  SetSaveDialogRunner(
      [](const TSaveDialogRequest& ARequest) -> QString
      {
        ProbeOut(QStringLiteral("ask savedialog %1\n").arg(ARequest.Filename));
        return QString();
      });

  TMainForm LForm(LWindowArguments);
  LForm.InstallSessionGuard();
  LForm.show();
  const bool LExposed = QTest::qWaitForWindowExposed(&LForm);
  Q_UNUSED(LExposed);
  // Documents are opened and typed into in the column named last.
  int32_t LColumn = 1;
  for (qsizetype LStepIndex = 0; LStepIndex < LSteps.size(); ++LStepIndex)
  {
    const QString& LStep = LSteps[LStepIndex];
    const QString LName = LStep.section(u':', 0, 0);
    const QString LValue = LStep.section(u':', 1);
    TEditor* LEditor = LForm.EditorColumn(LColumn);
    if (LName == QLatin1String("column"))
    {
      LColumn = LValue.toInt();
      if (!LForm.EditorColumn(LColumn))
      {
        ProbeError(QStringLiteral("no column %1\n").arg(LValue));
        return 1;
      }
    }
    else if (LName == QLatin1String("open") && LEditor)
      LEditor->Open(QFileInfo(LValue).absoluteFilePath());
    else if (LName == QLatin1String("type"))
    {
      TVelloc* LVelloc = LEditor ? LEditor->GetActiveEditor() : nullptr;
      if (!LVelloc)
      {
        ProbeError(QStringLiteral("no editor to type into\n"));
        return 1;
      }
      LVelloc->setFocus();
      ProbeTypeText(LVelloc, LValue);
      LEditor->UpdateModifiedEditors();
    }
    else if (LName == QLatin1String("close"))
    {
      QCloseEvent LEvent;
      QCoreApplication::sendEvent(&LForm, &LEvent);
      ProbeOut(LEvent.isAccepted() ? QStringLiteral("close accepted\n") : QStringLiteral("close refused\n"));
    }
    else if (LName == QLatin1String("sessionend"))
      ProbeOut(LForm.QueryEndSession() ? QStringLiteral("sessionend accepted\n")
                                       : QStringLiteral("sessionend refused\n"));
    else if (LName == QLatin1String("options"))
    {
      // The next steps are the dialog's, as many as it takes.
      LDialogSteps = LSteps.mid(LStepIndex + 1);
      LDialogUsed = 0;
      if (QAction* LAction = LForm.FindAction(QStringLiteral("ActionToolsOptions")))
        LAction->trigger();
      LStepIndex += LDialogUsed;
      if (LDialogFailed)
        return 1;
      // What the window queued after the dialog.
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
    else if (LName == QLatin1String("editor"))
    {
      TVelloc* LVelloc = LEditor ? LEditor->GetActiveEditor() : nullptr;
      if (!LVelloc)
      {
        ProbeError(QStringLiteral("no active editor\n"));
        return 1;
      }
      ProbePrintEditorOptions(*LVelloc);
    }
    else if (LName == QLatin1String("snapshot"))
      SnapshotSettingsFile(LValue);
    else if (LName == QLatin1String("state"))
      ProbeOut(QString::fromUtf8(LForm.TestStateJson()) + u'\n');
    else if (LName == QLatin1String("signal") && (LValue == QLatin1String("TERM") || LValue == QLatin1String("HUP")))
    {
      std::fflush(stdout);
      // As from outside: the handler only tells the event loop.
      std::raise(LValue == QLatin1String("TERM") ? SIGTERM : SIGHUP);
      return QCoreApplication::exec();
    }
    else
    {
      ProbeError(QStringLiteral("unknown step \"%1\"\n%2").arg(LStep, QString::fromLatin1(CUsage)));
      return 2;
    }
  }
  return 0;
}

const TProbeRegistration GRegistration({"main-window",
                                        "[--arg ARGUMENT]... [--answers A,B,...] [--no-library tidy|spell]... STEP...",
                                        "runs the main window: column:N, open:FILE, type:TEXT, close, sessionend, "
                                        "state, signal:TERM|HUP (ends with the program's exit code), editor, "
                                        "snapshot:FILE, and options with the dialog's steps up to ok, cancel or esc",
                                        RunMainWindowProbe, true});

} // namespace
} // namespace ProbeMainWindowCommand
