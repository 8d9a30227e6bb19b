/*
 * Runs the compare window on two files, drives it with scripted steps, and prints its dialogs and
 * state. Run sorts the arguments into two files, an optional settings folder, a queue of answers
 * and the steps, then replaces message dialogs, save dialogs and the error hook with versions that
 * print and take answers from the queue. It opens the form once per file, waits for it to be shown
 * and active, and runs the steps in order, stopping at the first bad step or when the form is
 * gone. State joins the form's own state JSON, both files' lines and a two-letter flag for each
 * row.
 */
#include "ErrorBoundary.h"
#include "Exception.h"
#include "FileDialog.h"
#include "MessageDialog.h"
#include "Probe.h"
#include "ProbeAnswers.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Form.Compare.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

namespace ProbeCompareCommand
{
namespace
{

const char* const CUsage = "usage: probe compare LEFT RIGHT [--ini FOLDER] [--answers A,B] STEP...\n"
                           "  steps: next:SIDE prev:SIDE caret:SIDE:ROW copy:SIDE swap:SIDE undo:SIDE\n"
                           "         type:SIDE:TEXT wait:MS save:SIDE reload:SIDE load:SIDE:FILE grab:FILE.png state\n"
                           "  SIDE is left or right; rows count from 0\n";

QJsonArray LinesJson(const QStringList& ALines)
{
  QJsonArray LResult;
  for (const QString& LLine : ALines)
    LResult.append(LLine);
  return LResult;
}

// Each flag pair is left then right: M for a changed line, E for a filler line, and - otherwise or
// past the end of that side, so a row present only on the left ends in -.
QJsonObject State(const TCompareForm& AForm)
{
  const TVellocLines* LLeft = AForm.EditorLeft->Lines();
  const TVellocLines* LRight = AForm.EditorRight->Lines();
  const auto LMark = [](const TVellocLines* ALines, int32_t ARow)
  {
    if (ARow >= ALines->Count())
      return u'-';
    const TVellocStringFlags LFlags = ALines->GetFlags(ARow);
    return LFlags.Contains(TVellocStringFlag::sfModify)      ? u'M'
           : LFlags.Contains(TVellocStringFlag::sfEmptyLine) ? u'E'
                                                             : u'-';
  };
  QJsonArray LFlags;
  for (int32_t i = 0; i < std::max(LLeft->Count(), LRight->Count()); ++i)
    LFlags.append(QString(QChar(LMark(LLeft, i))) + QChar(LMark(LRight, i)));
  return QJsonObject{{QStringLiteral("compare"), AForm.StateJson()},
                     {QStringLiteral("texts"), QJsonObject{{QStringLiteral("left"), LinesJson(AForm.FileLines(0))},
                                                           {QStringLiteral("right"), LinesJson(AForm.FileLines(1))}}},
                     {QStringLiteral("flags"), LFlags}};
}

int Run(const QStringList& AArguments)
{
  QStringList LFiles, LSteps, LAnswers;
  QString LIniFolder;
  // Options may stand anywhere; the first two other arguments are the files and the rest are
  // steps, kept in order.
  for (qsizetype i = 0; i < AArguments.size(); ++i)
  {
    const QString& LArgument = AArguments[i];
    if (LArgument == u"--ini" && i + 1 < AArguments.size())
      LIniFolder = AArguments[++i];
    else if (LArgument == u"--answers" && i + 1 < AArguments.size())
      LAnswers = AArguments[++i].split(u',');
    else if (LFiles.size() < 2)
      LFiles.append(LArgument);
    else
      LSteps.append(LArgument);
  }
  if (LFiles.size() != 2)
  {
    ProbeError(QString::fromLatin1(CUsage));
    return 2;
  }
  // The settings file is FOLDER's scrivora.ini; without one none is used.
  AppParams.UseIni = !LIniFolder.isEmpty();
  // The folder must exist; its absolute path becomes the settings path, and the settings file name
  // is built from "scrivora" inside it.
  if (!LIniFolder.isEmpty())
  {
    if (!QFileInfo(LIniFolder).isDir())
    {
      ProbeError(QStringLiteral("no folder \"%1\"\n").arg(LIniFolder));
      return 1;
    }
    AppParams.IniPath = QFileInfo(LIniFolder).absoluteFilePath();
    AppParams.ApplicationIniFilename = QDir(AppParams.IniPath).filePath(QStringLiteral("scrivora"));
    OptionsContainer().ReadIniFile(GetAppFilename(TAppFileType::aftIni));
  }
  else
    OptionsContainer().NoIni();
  // Answers are used once each, in order; once they run out, an empty answer is given.
  const auto LNextAnswer = [&LAnswers]() { return LAnswers.isEmpty() ? QString() : LAnswers.takeFirst(); };
  SetMessageDialogFactory(
      [&LNextAnswer](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                     TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm>
      {
        // A dialog with neither Yes nor Cancel is printed as an error message and closed with OK,
        // without using an answer.
        if (!AButtons.Contains(TMsgDlgBtn::mbYes) && !AButtons.Contains(TMsgDlgBtn::mbCancel))
        {
          ProbeOut(QStringLiteral("error ") + AMessage + u'\n');
          return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault, mrOk);
        }
        ProbeOut(QStringLiteral("ask question ") + AMessage + u'\n');
        // A negative result from AnswerOf becomes Cancel.
        TModalResult LResult = AnswerOf(LNextAnswer());
        return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault,
                                                    LResult < 0 ? mrCancel : LResult);
      });
  // A save dialog takes the next answer as the chosen name, none cancels.
  SetSaveDialogRunner(
      [&LNextAnswer](const TSaveDialogRequest& ARequest)
      {
        const QString LAnswer = LNextAnswer();
        ProbeOut(QStringLiteral("ask save %1\n").arg(ARequest.Filename));
        // An empty answer or a cancel answer cancels; any other answer is a path made absolute
        // from the current folder.
        return LAnswer.isEmpty() || AnswerOf(LAnswer) == mrCancel ? QString() : QFileInfo(LAnswer).absoluteFilePath();
      });
  SetErrorHook([](const QString& AMessage) { ProbeOut(QStringLiteral("error ") + AMessage + u'\n'); });

  // The form is executed once per file, the left file first.
  TCompareForm::Execute(nullptr, QFileInfo(LFiles[0]).absoluteFilePath());
  TCompareForm::Execute(nullptr, QFileInfo(LFiles[1]).absoluteFilePath());
  TCompareForm* LForm = CompareFormIfAny();
  // Exit code 1 when no form exists or it is not exposed in time.
  if (!LForm || !QTest::qWaitForWindowExposed(LForm))
  {
    ProbeError(QStringLiteral("the compare window is not shown\n"));
    return 1;
  }
  LForm->activateWindow();
  (void)QTest::qWaitForWindowActive(LForm);
  int LResult = 0;
  for (const QString& LStep : LSteps)
  {
    const QString LKind = LStep.section(u':', 0, 0);
    const QString LSideName = LStep.section(u':', 1, 1);
    const QString LRest = LStep.section(u':', 2);
    // Any side name but "right" picks the left side for the lookup; sided steps then reject names
    // other than left and right.
    const int LSide = LSideName == u"right" ? 1 : 0;
    TCompareForm::TSide& S = LForm->Side(LSide);
    const bool LSided = LKind != u"wait" && LKind != u"grab" && LKind != u"state";
    if (LSided && LSideName != u"left" && LSideName != u"right")
    {
      ProbeError(QStringLiteral("no side in \"%1\"\n").arg(LStep));
      LResult = 2;
      break;
    }
    // The keys go to the side's editor as a person presses them there.
    const auto LKey = [&](Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
      S.Editor->setFocus();
      QTest::keyClick(S.Editor, AKey, AModifiers);
    };
    // F3 steps the left side and F4 the right; Shift steps backwards.
    if (LKind == u"next")
      LKey(LSide == 0 ? Qt::Key_F3 : Qt::Key_F4);
    else if (LKind == u"prev")
      LKey(LSide == 0 ? Qt::Key_F3 : Qt::Key_F4, Qt::ShiftModifier);
    else if (LKind == u"caret")
    {
      bool LOk = false;
      const int32_t LRow = LRest.toInt(&LOk);
      // The row counts from 0 and must lie within the side's current lines; the caret goes to the
      // first character of that row.
      if (!LOk || LRow < 0 || LRow >= S.Editor->Lines()->Count())
      {
        ProbeError(QStringLiteral("no row \"%1\"\n").arg(LRest));
        LResult = 2;
        break;
      }
      S.Editor->setFocus();
      S.Editor->SetTextPosition(TVellocTextPosition{1, LRow});
    }
    else if (LKind == u"copy")
      S.ActionCopy->trigger();
    else if (LKind == u"swap")
      S.ActionSwap->trigger();
    else if (LKind == u"undo")
      LKey(Qt::Key_Z, Qt::ControlModifier);
    else if (LKind == u"type")
    {
      S.Editor->setFocus();
      // TEXT is everything after the second colon, colons included.
      ProbeTypeText(S.Editor, LStep.section(u':', 2));
    }
    else if (LKind == u"wait")
      QTest::qWait(LSideName.toInt());
    else if (LKind == u"save")
      S.ActionFileSave->trigger();
    else if (LKind == u"reload")
      S.ActionReload->trigger();
    else if (LKind == u"load")
    {
      // Typed into the name box and entered.
      QLineEdit* LEdit = S.ComboBoxFilename->lineEdit();
      LEdit->setFocus();
      LEdit->selectAll();
      QTest::keyClick(LEdit, Qt::Key_Delete);
      QTest::keyClicks(LEdit, QFileInfo(LRest).absoluteFilePath());
      QTest::keyClick(LEdit, Qt::Key_Return);
    }
    else if (LKind == u"grab")
    {
      QCoreApplication::processEvents();
      // The file is everything after the first colon, so a path containing colons is kept whole.
      const QString LFile = LStep.section(u':', 1);
      if (!LForm->grab().save(LFile))
      {
        ProbeError(QStringLiteral("cannot write %1\n").arg(LFile));
        LResult = 1;
        break;
      }
    }
    else if (LKind == u"state")
    {
      QCoreApplication::processEvents();
      ProbeOut(QString::fromUtf8(QJsonDocument(State(*LForm)).toJson(QJsonDocument::Compact)) + u'\n');
    }
    else
    {
      ProbeError(QStringLiteral("unknown step \"%1\"\n").arg(LStep));
      LResult = 2;
      break;
    }
    // Events are handled after each step, and a step that closed the form ends the loop with the
    // result so far.
    QCoreApplication::processEvents();
    if (!CompareFormIfAny())
      break;
  }
  // The form is freed whichever way the loop ended.
  FreeCompareForm();
  return LResult;
}

const TProbeRegistration GRegistration({"compare", "LEFT RIGHT [--ini FOLDER] [--answers A,B] STEP...",
                                        "runs the compare window on two files and prints its state", Run, true, false,
                                        1600, 1000});

} // namespace
} // namespace ProbeCompareCommand
