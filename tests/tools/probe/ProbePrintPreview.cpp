// probe print-preview: the print preview window over a print copy of a file,
// shown offscreen and driven step by step without a modal loop.

#include "Action.h"
#include "MessageDialog.h"
#include "ModalRunner.h"
#include "Probe.h"
#include "ProbeAnswers.h"
#include "ProbeTextFile.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Form.Print.Preview.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Print.Preview.h"
#include "Velloc.Print.h"
#include "Velloc.h"

#include <QAbstractPrintDialog>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QSlider>
#include <QTest>
#include <memory>
#include <optional>

namespace ProbePrintPreview
{

// The steps run in the order given, and the "copies" step changes only the prints that come after
// it.
const char* const CUsage =
    "usage: probe print-preview FILE [--arg SWITCH]... [--highlighter DEFINITION.json] [--no-wrap] "
    "[--line-numbers] [--title T] [--dpi N] [--languages DIR --language LANG] STEP...\n"
    "steps: click:left|right|middle zoomin zoomout percent:N track:N whole first prev next last numbers wrap "
    "colors highlight maximize copies:N print:OUT.pdf[:A-B] close state shot:FILE.png\n";

// What the print dialog is answered with.
struct TPrintAnswer
{
  // Written into the print dialog by the modal runner each time the print action opens it.
  QString FileName;
  // Empty means the whole document is printed.
  std::optional<std::pair<int, int>> Range;
  int Copies = 1;
};

// Gathers one JSON object for the "state" step: each action's enabled, checked and hint keyed by
// its object name, every status bar panel text, and the preview's page, page count, scale,
// whole-page mode, caption, track bar value and window geometry.
QJsonObject StateOf(TPrintPreviewForm& AForm)
{
  QJsonObject LActions;
  for (TAction* LAction :
       {AForm.ActionFirst, AForm.ActionPrevious, AForm.ActionNext, AForm.ActionLast, AForm.ActionZoomIn,
        AForm.ActionZoomOut, AForm.ActionZoom, AForm.ActionLineNumbers, AForm.ActionWordWrap, AForm.ActionColors,
        AForm.ActionHighlight, AForm.ActionPrint, AForm.ActionExit})
    LActions.insert(LAction->objectName(), QJsonObject{{QStringLiteral("enabled"), LAction->isEnabled()},
                                                       {QStringLiteral("checked"), LAction->isChecked()},
                                                       {QStringLiteral("hint"), LAction->Hint()}});
  QJsonArray LPanels;
  for (int32_t LIndex = 0; LIndex < TPreviewStatusBar::KPanelCount; ++LIndex)
    LPanels.append(AForm.StatusBar->PanelText(LIndex));
  return QJsonObject{
      {QStringLiteral("page"), AForm.PrintPreview->PageNumber()},
      {QStringLiteral("pageCount"), AForm.PrintPreview->PageCount()},
      {QStringLiteral("scale"), AForm.PrintPreview->ScalePercent()},
      {QStringLiteral("wholePage"), AForm.PrintPreview->ScaleMode() == TVellocPreviewScale::pscWholePage},
      {QStringLiteral("panels"), LPanels},
      {QStringLiteral("caption"), AForm.windowTitle()},
      {QStringLiteral("trackBar"), AForm.TrackBarZoom->value()},
      {QStringLiteral("geometry"), QJsonArray{AForm.x(), AForm.y(), AForm.width(), AForm.height()}},
      {QStringLiteral("actions"), LActions},
  };
}

bool ParseRange(const QString& AText, std::pair<int, int>& ARange)
{
  // "2-4" gives the pair (2, 4); anything that does not split into two numbers returns false, and
  // ARange is then not set.
  const QStringList LParts = AText.split(u'-');
  bool LFirstOk = false, LLastOk = false;
  if (LParts.size() == 2)
    ARange = {LParts[0].toInt(&LFirstOk), LParts[1].toInt(&LLastOk)};
  return LFirstOk && LLastOk;
}

int RunPrintPreview(const QStringList& AArguments)
{
  QStringList LSwitches, LSteps;
  QString LFile, LHighlighter, LTitle;
  bool LNoWrap = false, LLineNumbers = false;
  int LDpi = 300;
  for (qsizetype LIndex = 0; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments[LIndex];
    // An option that needs a value but comes last falls through to the "--" branch and is reported
    // as unknown.
    const bool LHasValue = LIndex + 1 < AArguments.size();
    if (LArgument == QLatin1String("--arg") && LHasValue)
      LSwitches.append(AArguments[++LIndex]);
    else if (LArgument == QLatin1String("--highlighter") && LHasValue)
      LHighlighter = AArguments[++LIndex];
    else if (LArgument == QLatin1String("--title") && LHasValue)
      LTitle = AArguments[++LIndex];
    else if (LArgument == QLatin1String("--languages") && LHasValue)
      SetLanguagesPath(AArguments[++LIndex]);
    else if (LArgument == QLatin1String("--language") && LHasValue)
      OptionsContainer().SetLanguage(AArguments[++LIndex]);
    else if (LArgument == QLatin1String("--dpi") && LHasValue)
      LDpi = AArguments[++LIndex].toInt();
    else if (LArgument == QLatin1String("--no-wrap"))
      LNoWrap = true;
    else if (LArgument == QLatin1String("--line-numbers"))
      LLineNumbers = true;
    else if (LArgument.startsWith(QLatin1String("--")))
    {
      ProbeError(QStringLiteral("unknown option %1\n%2").arg(LArgument, QString::fromLatin1(CUsage)));
      return 2;
    }
    else if (LFile.isEmpty())
      LFile = LArgument;
    else
      LSteps.append(LArgument);
  }
  if (LFile.isEmpty() || LSteps.isEmpty() || LDpi <= 0)
  {
    ProbeError(QString::fromLatin1(CUsage));
    return 2;
  }
  // The settings are named as the program's: scrivora.ini in the settings folder.
  ReadAppParams(LSwitches, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("scrivora")));
  // The language file is loaded only when the settings or --language named one.
  if (!OptionsContainer().Language().isEmpty())
    LanguageDataModule().Load(OptionsContainer().Language());
  // Every message box is printed as an "error" line and answered with mrOk without showing, so no
  // step waits on a user.
  SetMessageDialogFactory(
      [](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
         TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm>
      {
        ProbeOut(QStringLiteral("error ") + AMessage + u'\n');
        return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault, mrOk);
      });
  TPrintAnswer LAnswer;
  // Each modal dialog goes through this runner: a print dialog gets the output file, copy count
  // and range from LAnswer and is accepted, and any other dialog is reported and rejected.
  SetModalRunner(
      [&LAnswer](QDialog* ADialog) -> int
      {
        auto* LDialog = qobject_cast<QPrintDialog*>(ADialog);
        if (!LDialog)
        {
          ProbeOut(QStringLiteral("error unexpected dialog ") + ADialog->objectName() + u'\n');
          return QDialog::Rejected;
        }
        LDialog->printer()->setOutputFileName(LAnswer.FileName);
        LDialog->printer()->setCopyCount(LAnswer.Copies);
        if (LAnswer.Range)
        {
          LDialog->setPrintRange(QAbstractPrintDialog::PageRange);
          LDialog->setFromTo(LAnswer.Range->first, LAnswer.Range->second);
        }
        else
          LDialog->setPrintRange(QAbstractPrintDialog::AllPages);
        return QDialog::Accepted;
      });

  QString LText;
  if (!ProbeReadTextFile(LFile, LText))
    return 1;
  auto LEditor = std::make_unique<TVelloc>();
  if (!LHighlighter.isEmpty())
    LEditor->Highlighter()->LoadFromFile(LHighlighter);
  LEditor->SetText(LText);

  // As "probe print" prints: A4 into a PDF file.
  QPrinter LPrinter(QPrinter::HighResolution);
  LPrinter.setOutputFormat(QPrinter::PdfFormat);
  LPrinter.setResolution(LDpi);
  LPrinter.setPageSize(QPageSize(QPageSize::A4));

  // The QPointer turns null once the form is deleted, which is how the loop and the "close" step
  // notice a closed window.
  QPointer<TPrintPreviewForm> LForm = PrintPreviewForm();
  TVellocPrint* LPrint = LForm->EditorPrint();
  LPrint->SetPrinter(&LPrinter);
  LPrint->SetEditor(std::move(LEditor));
  LPrint->SetWrap(!LNoWrap);
  LPrint->SetLineNumbers(LLineNumbers);
  LPrint->SetTitle(LTitle);
  LForm->show();
  const bool LExposed = QTest::qWaitForWindowExposed(LForm);
  Q_UNUSED(LExposed);

  const auto LTrigger = [](QAction* AAction) { AAction->trigger(); };
  for (const QString& LStep : LSteps)
  {
    // Only the first colon splits the step: "print:a:b.pdf:2-3" gives the name "print" and the
    // value "a:b.pdf:2-3".
    const QString LName = LStep.section(u':', 0, 0);
    const QString LValue = LStep.section(u':', 1);
    // Steps after the window has been closed fail with 1 rather than touching a deleted form.
    if (!LForm)
    {
      ProbeError(QStringLiteral("the window is closed: %1\n").arg(LStep));
      return 1;
    }
    bool LKnown = true;
    if (LName == QLatin1String("click"))
    {
      // An unknown button name leaves Qt::NoButton, which makes the step unknown.
      const Qt::MouseButton LButton = LValue == QLatin1String("left")     ? Qt::LeftButton
                                      : LValue == QLatin1String("right")  ? Qt::RightButton
                                      : LValue == QLatin1String("middle") ? Qt::MiddleButton
                                                                          : Qt::NoButton;
      LKnown = LButton != Qt::NoButton;
      if (LKnown)
        QTest::mouseClick(LForm->PrintPreview->viewport(), LButton, {},
                          LForm->PrintPreview->viewport()->rect().center());
    }
    else if (LName == QLatin1String("zoomin"))
      LTrigger(LForm->ActionZoomIn);
    else if (LName == QLatin1String("zoomout"))
      LTrigger(LForm->ActionZoomOut);
    else if (LName == QLatin1String("percent"))
    {
      QAction* LItem = nullptr;
      // The item is matched by its data string, not its text; if several match, the last one is
      // used.
      for (QAction* LCandidate : LForm->PopupMenuZoom->actions())
        if (LCandidate->data().toString() == LValue)
          LItem = LCandidate;
      if (!LItem)
      {
        ProbeError(QStringLiteral("no zoom item %1\n").arg(LValue));
        return 2;
      }
      LItem->trigger();
    }
    else if (LName == QLatin1String("track"))
      LForm->TrackBarZoom->setValue(LValue.toInt());
    else if (LName == QLatin1String("whole"))
      LForm->PrintPreview->SetScaleMode(TVellocPreviewScale::pscWholePage);
    else if (LName == QLatin1String("first"))
      LTrigger(LForm->ActionFirst);
    else if (LName == QLatin1String("prev"))
      LTrigger(LForm->ActionPrevious);
    else if (LName == QLatin1String("next"))
      LTrigger(LForm->ActionNext);
    else if (LName == QLatin1String("last"))
      LTrigger(LForm->ActionLast);
    else if (LName == QLatin1String("numbers"))
      LTrigger(LForm->ActionLineNumbers);
    else if (LName == QLatin1String("wrap"))
      LTrigger(LForm->ActionWordWrap);
    else if (LName == QLatin1String("colors"))
      LTrigger(LForm->ActionColors);
    else if (LName == QLatin1String("highlight"))
      LTrigger(LForm->ActionHighlight);
    else if (LName == QLatin1String("maximize"))
    {
      LForm->showMaximized();
      // Events are processed so the maximized geometry is in place before the next step or a
      // "state" report.
      QCoreApplication::processEvents();
    }
    else if (LName == QLatin1String("print"))
    {
      // OUT.pdf or OUT.pdf:A-B; a file name may hold colons of its own.
      LAnswer.FileName = LValue;
      LAnswer.Range.reset();
      const qsizetype LColon = LValue.lastIndexOf(u':');
      std::pair<int, int> LRange;
      // "out.pdf:2-3" prints pages 2 to 3 into "out.pdf"; with "a:b.pdf" the part after the last
      // colon is no range, so the whole value stays the file name.
      if (LColon > 0 && ParseRange(LValue.mid(LColon + 1), LRange))
      {
        LAnswer.FileName = LValue.left(LColon);
        LAnswer.Range = LRange;
      }
      LKnown = !LAnswer.FileName.isEmpty();
      if (LKnown)
        LTrigger(LForm->ActionPrint);
    }
    else if (LName == QLatin1String("copies"))
      LAnswer.Copies = LValue.toInt(&LKnown);
    else if (LName == QLatin1String("close"))
    {
      LForm->close();
      // Posted deferred deletes are flushed so that a form that accepted the close is gone, and
      // the QPointer is null, before the check.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      ProbeOut(LForm ? QStringLiteral("close refused\n") : QStringLiteral("closed\n"));
    }
    else if (LName == QLatin1String("shot"))
    {
      LKnown = !LValue.isEmpty();
      // The grab is of the form alone, saved as PNG; a write failure ends the run with 1.
      if (LKnown && !LForm->grab().save(LValue, "PNG"))
      {
        ProbeError(QStringLiteral("cannot write %1\n").arg(LValue));
        return 1;
      }
    }
    else if (LName == QLatin1String("state"))
      ProbeOut(QString::fromUtf8(QJsonDocument(StateOf(*LForm)).toJson(QJsonDocument::Compact)) + u'\n');
    else
      LKnown = false;
    if (!LKnown)
    {
      ProbeError(QStringLiteral("unknown step \"%1\"\n%2").arg(LStep, QString::fromLatin1(CUsage)));
      return 2;
    }
  }
  // The print component still uses the printer, which goes first.
  delete LForm.data();
  return 0;
}

// Registers the command with its usage and a description of every step.
const TProbeRegistration GRegistration(
    {"print-preview",
     "FILE [--arg SWITCH]... [--highlighter DEFINITION.json] [--no-wrap] [--line-numbers] [--title T] [--dpi N] "
     "[--languages DIR --language LANG] STEP...",
     "shows the print preview window over a print of the file and runs the steps: click:left|right|middle, zoomin, "
     "zoomout, percent:N, track:N, whole, first, prev, next, last, numbers, wrap, colors, highlight, maximize, "
     "copies:N (for the prints after it), print:OUT.pdf[:A-B], close, state (one JSON line), shot:FILE.png",
     RunPrintPreview, true});

} // namespace ProbePrintPreview
