// probe main-window: the program's main window, driven step by step, closed,
// asked for the end of the session or ended by a signal.

#include "FileDialog.h"
#include "MessageDialog.h"
#include "ModalRunner.h"
#include "Probe.h"
#include "ProbeAnswers.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Dialog.FileList.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.h"
#include "Velloc.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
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

const char* const CUsage = "usage: probe main-window [--arg ARGUMENT]... [--answers A,B,...] STEP...\n"
                           "steps: column:N open:FILE type:TEXT close sessionend state signal:TERM|HUP\n"
                           "       title:N (a click on title-row item N) action:NAME rc:COMMAND windows\n"
                           "       key:KEYS (to the popup or window in front:\n"
                           "       a key name such as Down, Return, Escape, or text)\n";

int RunMainWindowProbe(const QStringList& AArguments)
{
  QStringList LWindowArguments;
  QStringList LAnswers;
  QStringList LSteps;
  for (qsizetype LIndex = 0; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments[LIndex];
    if ((LArgument == QLatin1String("--arg") || LArgument == QLatin1String("--answers")) &&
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
  SetModalRunner(
      [&LNextAnswer](QDialog* ADialog) -> int
      {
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

  // The windows are read through the state hook, which only writes when on.
  QTemporaryDir LStateDir;
  if (LSteps.contains(QStringLiteral("windows")) && !qEnvironmentVariableIsSet("SCRIVORA_TEST_STATE"))
    qputenv("SCRIVORA_TEST_STATE", QFile::encodeName(LStateDir.filePath(QStringLiteral("state.json"))));
  TMainForm LForm(LWindowArguments);
  LForm.InstallSessionGuard();
  LForm.show();
  const bool LExposed = QTest::qWaitForWindowExposed(&LForm);
  Q_UNUSED(LExposed);
  // Documents are opened and typed into in the column named last.
  int32_t LColumn = 1;
  for (const QString& LStep : LSteps)
  {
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
    else if (LName == QLatin1String("title"))
    {
      auto* LItem = LForm.findChild<QToolButton*>(QStringLiteral("TitleBarItem%1").arg(LValue));
      if (!LItem || !LItem->isVisible())
      {
        ProbeError(QStringLiteral("no title-row item %1\n").arg(LValue));
        return 1;
      }
      QTest::mouseClick(LItem, Qt::LeftButton);
      QCoreApplication::processEvents();
    }
    else if (LName == QLatin1String("key"))
    {
      QWidget* LFront = QApplication::activePopupWidget();
      if (!LFront)
        LFront = QApplication::activeWindow() ? QApplication::activeWindow() : &LForm;
      QWidget* LTarget = LFront->focusWidget() ? LFront->focusWidget() : LFront;
      const QKeySequence LKey = QKeySequence::fromString(LValue);
      if (LValue.size() > 1 && LKey.count() == 1 && LKey[0].key() != Qt::Key_unknown)
        QTest::keyClick(LTarget, LKey[0].key(), LKey[0].keyboardModifiers());
      else
        QTest::keyClicks(LTarget, LValue);
      QCoreApplication::processEvents();
    }
    else if (LName == QLatin1String("windows"))
      ProbeOut(QString::fromUtf8(
                   QJsonDocument(QJsonDocument::fromJson(LForm.TestStateJson()).object().value("windows").toArray())
                       .toJson(QJsonDocument::Compact)) +
               u'\n');
    else if (LName == QLatin1String("rc"))
    {
      // A script command, as a later start hands it over.
      LForm.HandleCopyDataText(LValue.startsWith(u':') ? LValue : u':' + LValue);
      QCoreApplication::processEvents();
    }
    else if (LName == QLatin1String("action"))
    {
      QAction* LAction = LForm.FindAction(LValue);
      if (!LAction)
      {
        ProbeError(QStringLiteral("no action %1\n").arg(LValue));
        return 1;
      }
      if (LAction->isEnabled())
        LAction->trigger();
      else
        ProbeOut(QStringLiteral("disabled %1\n").arg(LValue));
      QCoreApplication::processEvents();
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

const TProbeRegistration GRegistration(
    {"main-window", "[--arg ARGUMENT]... [--answers A,B,...] STEP...",
     "runs the main window: column:N, open:FILE, type:TEXT, title:N, key:KEYS, action:NAME, rc:COMMAND, windows, "
     "close, sessionend, state, signal:TERM|HUP (ends with the program's exit "
     "code)",
     RunMainWindowProbe, true});

} // namespace
} // namespace ProbeMainWindowCommand
