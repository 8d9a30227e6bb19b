// probe output: the output panel over its page control, driven step by step.

#include "Exception.h"
#include "MessageDialog.h"
#include "ModalRunner.h"
#include "MyControl.PageControl.h"
#include "Probe.h"
#include "ProbeAnswers.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Dialog.FileList.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Output.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <cstdio>
#include <cstdlib>

namespace ProbeOutputCommand
{
namespace
{

// Parses the arguments, installs answerers for message dialogs and modal dialogs, builds a page
// control with one button tab and runs each step against a TOutput over it. It returns 0 on
// success, 1 for a missing folder, a failed grab or an exception, and 2 for usage errors or an
// unknown step.
int RunOutput(const QStringList& AArguments)
{
  QString LIniFolder;
  QStringList LAnswers;
  QStringList LSteps;
  // "--ini" and "--answers" take the next argument as their value only when one follows; otherwise
  // they become steps, like any other argument. Answers add up across repeats: "--answers yes,,no
  // --answers ok" queues yes, no, ok, because empty parts are skipped.
  for (int LIndex = 0; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments[LIndex];
    if ((LArgument == QLatin1String("--ini") || LArgument == QLatin1String("--answers")) &&
        LIndex + 1 < AArguments.size())
    {
      const QString LValue = AArguments[++LIndex];
      if (LArgument == QLatin1String("--ini"))
        LIniFolder = LValue;
      else
        LAnswers.append(LValue.split(u',', Qt::SkipEmptyParts));
    }
    else
      LSteps.append(LArgument);
  }
  if (LSteps.isEmpty())
  {
    ProbeError(QStringLiteral("usage: probe output [--ini FOLDER] [--answers A,B,...] STEP...\n"));
    return 2;
  }
  // The settings, the ".out" file and the bookmarks file of FOLDER, or none.
  AppParams.UseIni = !LIniFolder.isEmpty();
  if (!LIniFolder.isEmpty())
  {
    if (!QFileInfo(LIniFolder).isDir())
    {
      ProbeError(QStringLiteral("no folder \"%1\"\n").arg(LIniFolder));
      return 1;
    }
    AppParams.IniPath = QFileInfo(LIniFolder).absoluteFilePath();
    // The ini name is placed inside the folder before GetAppFilename is asked for the ini file, so
    // the settings are looked up there.
    AppParams.ApplicationIniFilename = QDir(AppParams.IniPath).filePath(QStringLiteral("scrivora"));
    if (QFileInfo(GetAppFilename(TAppFileType::aftIni)).isFile())
      OptionsContainer().ReadIniFile(GetAppFilename(TAppFileType::aftIni));
    else
      OptionsContainer().NoIni();
  }
  else
    OptionsContainer().NoIni();
  // A question nobody answers ends the run, as it would hang a person's.
  const auto LNextAnswer = [&LAnswers](const QString& AQuestion) -> QString
  {
    // Answers are used in order, one per question. Running out ends the whole process with code 3,
    // after stdout is flushed so the output printed so far is kept.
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
        // A dialog with neither Yes nor No counts as an error notice. It is printed and answered
        // OK without using a queued answer.
        if (!AButtons.Contains(TMsgDlgBtn::mbYes) && !AButtons.Contains(TMsgDlgBtn::mbNo))
        {
          ProbeOut(QStringLiteral("error ") + AMessage + u'\n');
          return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault, mrOk);
        }
        ProbeOut(QStringLiteral("ask question ") + AMessage + u'\n');
        const TModalResult LResult = AnswerOf(LNextAnswer(AMessage));
        // A negative AnswerOf result is replaced by mrNo, so an answer it does not recognise
        // counts as No.
        return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault, LResult < 0 ? mrNo : LResult);
      });
  // The tab selection: "ok:ROWS" ticks the 1-based rows joined by "+".
  SetModalRunner(
      [&LNextAnswer](QDialog* ADialog) -> int
      {
        // Only a file list dialog supplies rows. Any other dialog still uses up an answer and then
        // returns mrCancel.
        auto* LList = qobject_cast<TFileListDialog*>(ADialog);
        QStringList LRows;
        for (int32_t LRow = 0; LList && LRow < LList->RowCount(); ++LRow)
          LRows.append(LList->RowText(LRow));
        ProbeOut(QStringLiteral("ask tabs %1\n").arg(LRows.join(u'|')));
        const QString LAnswer = LNextAnswer(QStringLiteral("tabs"));
        if (!LList || !LAnswer.startsWith(QLatin1String("ok")))
          return mrCancel;
        // Example: the answer "ok:1+3" ticks rows 0 and 2. Numbers outside 1 to RowCount are
        // ignored, and a plain "ok" returns mrOk without ticking anything.
        for (const QString& LRow : LAnswer.section(u':', 1).split(u'+', Qt::SkipEmptyParts))
          if (const int LValue = LRow.toInt(); LValue >= 1 && LValue <= LList->RowCount())
            LList->SetChecked(LValue - 1, true);
        return mrOk;
      });

  // The page control stays on the stack for the whole run, and the output is built over it. Its
  // one button tab is given no active page.
  TMyPageControl LPageControl;
  LPageControl.setObjectName(QStringLiteral("PageControlOutput"));
  auto* LFindInFiles = new TMyTabSheet();
  LFindInFiles->SetTabType(TTabType::ttButton);
  LFindInFiles->SetCaption(QStringLiteral("Find in files"));
  LFindInFiles->SetPageControl(&LPageControl);
  LPageControl.SetActivePage(nullptr);
  LPageControl.resize(900, 300);
  LPageControl.show();
  TOutput LOutput(&LPageControl, nullptr);
  LOutput.SetOptions();
  // The hit and line steps add to the tree made by the most recent tree step.
  TOutput::TVirtualDrawTree* LTree = nullptr;
  int LResult = 0;
  try
  {
    for (const QString& LStep : LSteps)
    {
      // Each step is NAME or NAME:ARG. Because section keeps everything after the first colon,
      // "text:a:b" gives the caption "a:b".
      const QString LName = LStep.section(u':', 0, 0);
      const QString LArgument = LStep.section(u':', 1);
      if (LName == u"tree")
        LTree = LOutput.AddTreeView(LArgument, QStringLiteral("*.*"), QString(), false, false, false, true, false,
                                    QStringLiteral("Normal"), nullptr);
      else if (LName == u"hit")
      {
        // hit:FILE:LINE:CHAR:LENGTH:TEXT; the search string is the text's part at CHAR.
        const int32_t LLine = LStep.section(u':', 2, 2).toInt();
        const int32_t LChar = LStep.section(u':', 3, 3).toInt();
        const int32_t LLength = LStep.section(u':', 4, 4).toInt();
        const QString LText = LStep.section(u':', 5);
        LOutput.AddTreeViewLine(LTree, LStep.section(u':', 1, 1), LLine, LChar, LText, LText.mid(LChar - 1, LLength),
                                LLength);
      }
      else if (LName == u"line")
        LOutput.AddTreeViewLine(LTree, QString(), -1, 0, LArgument, QString(), 0);
      else if (LName == u"processing")
        LOutput.SetProcessingTabSheet(LArgument == u"1");
      else if (LName == u"text")
      {
        // AddOutput sets LEditor, and the step prints "editor" or "none" to show whether it did.
        TVelloc* LEditor = nullptr;
        LOutput.AddOutput(LArgument, LEditor);
        ProbeOut(QStringLiteral("text %1\n").arg(LEditor ? QStringLiteral("editor") : QStringLiteral("none")));
      }
      else if (LName == u"close")
        ProbeOut(QStringLiteral("close %1\n")
                     .arg(LOutput.Close(LArgument.isEmpty() ? -1 : LArgument.toInt()) ? QStringLiteral("true")
                                                                                      : QStringLiteral("false")));
      else if (LName == u"closeall")
        LOutput.CloseAll();
      else if (LName == u"closeothers")
        LOutput.CloseAllOther();
      else if (LName == u"closeselected")
        LOutput.CloseSelected();
      else if (LName == u"check")
        LOutput.SetCheckedState(LArgument == u"all" ? Qt::Checked : Qt::Unchecked);
      else if (LName == u"copy")
      {
        // The clipboard is cleared first, so the printed text comes only from this copy; an empty
        // copy prints nothing.
        QApplication::clipboard()->clear();
        LOutput.CopyToClipboard(LArgument == u"selected");
        ProbeOut(QApplication::clipboard()->text());
      }
      else if (LName == u"expand")
        LOutput.ExpandAll(LArgument != u"0");
      else if (LName == u"write")
        LOutput.WriteOutputFile();
      else if (LName == u"read")
        LOutput.ReadOutputFile();
      else if (LName == u"bookmarks")
        LOutput.ShowBookmarks();
      else if (LName == u"grab")
      {
        // Pending events are processed before the grab, so the image shows the latest layout and
        // painting.
        QCoreApplication::processEvents();
        if (!LPageControl.grab().save(LArgument))
        {
          ProbeError(QStringLiteral("cannot write %1\n").arg(LArgument));
          LResult = 1;
          break;
        }
      }
      else if (LName == u"state")
        ProbeOut(QString::fromUtf8(QJsonDocument(LOutput.StateJson()).toJson(QJsonDocument::Compact)) + u'\n');
      else
      {
        ProbeError(QStringLiteral("unknown step \"%1\"\n").arg(LStep));
        LResult = 2;
        break;
      }
      // Events are processed after every step so the next step sees its effects.
      QCoreApplication::processEvents();
    }
  }
  catch (const Exception& E)
  {
    // An exception skips the remaining steps, but the handlers below are still reset.
    ProbeError(E.Message() + u'\n');
    LResult = 1;
  }
  // The factory and the runner capture this function's locals by reference, so both are cleared
  // before those locals go out of scope.
  SetMessageDialogFactory({});
  SetModalRunner({});
  return LResult;
}

// Registers RunOutput under the name "output", with its usage and the help text listing the steps.
const TProbeRegistration GOutput(
    {"output", "[--ini FOLDER] [--answers A,B,...] STEP...",
     "runs the output panel offscreen: tree:FINDWHAT (a result tree), hit:FILE:LINE:CHAR:LENGTH:TEXT, "
     "line:TEXT (a text line), processing:0|1, text:CAPTION (a text-output tab), close[:N], closeall, closeothers, "
     "closeselected (answered \"ok:ROWS\"), check:all|none, copy[:selected] (prints the clipboard), expand[:0], "
     "write, read, bookmarks, grab:FILE.png, state (the panel as JSON); each question prints \"ask question TEXT\" "
     "and takes the next answer",
     &RunOutput, true, false, 1024, 768});

} // namespace
} // namespace ProbeOutputCommand
