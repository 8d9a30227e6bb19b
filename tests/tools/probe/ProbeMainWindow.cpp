// probe main-window: the program's main window, driven step by step, closed,
// asked for the end of the session or ended by a signal.

#include "Action.h"
#include "FileDialog.h"
#include "MessageDialog.h"
#include "ModalRunner.h"
#include "MyControl.PageControl.h"
#include "Probe.h"
#include "ProbeAnswers.h"
#include "ProbeOptionsDialog.h"
#include "ProbeUpdate.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.ConfirmDownload.h"
#include "Scrivora.Dialog.FileList.h"
#include "Scrivora.Dialog.InputQuery.h"
#include "Scrivora.Dialog.ItemList.h"
#include "Scrivora.Dialog.Options.BarItems.h"
#include "Scrivora.Dialog.Popup.Encoding.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Encoding.h"
#include "Scrivora.Form.Options.h"
#include "Scrivora.Main.Popups.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Shared.h"
#include "Scrivora.Output.h"
#include "Scrivora.Update.h"
#include "Velloc.Highlighter.Attributes.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLibrary>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSlider>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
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
  // AnswerOf reports a name it does not know with a negative value. Only that case is replaced, so
  // every non-negative result passes through unchanged.
  const TModalResult LResult = AnswerOf(AName);
  return LResult < 0 ? mrCancel : LResult;
}

// Printed through ProbeError when no step is given, when a --no-library name is neither tidy nor
// spell, and after an unknown step. It lists more steps than the registration's summary at the end
// of the namespace.
const char* const CUsage =
    "usage: probe main-window [--arg ARGUMENT]... [--answers A,B,...] [--no-library tidy|spell]... [--languages DIR] "
    "[--update-base URL] [--update-version V] [--print OUT.pdf[:FROM-TO][:selection][:copies=N]]... STEP...\n"
    "steps: column:N open:FILE type:TEXT close sessionend state signal:TERM|HUP rc:TEXT action:NAME key:KEYS\n"
    "       closebtn:N dblclick:N middleclick:N rightclick:tab:N rightclick:text:LINE:CHAR choose:TEXT dismiss\n"
    "       drop:PATH,... encoding:CODEPAGE title:N (a click on title-row item N) windows\n"
    "       drag-tab:C1:T:C2 (tab T of column C1 dragged into column C2) select:L1:C1-L2:C2\n"
    "       (key:KEYS goes to the popup or window in front: key names such as Down, Ctrl+S, or text)\n"
    "       editor snapshot:FILE token:LINE:COL, and options, then page:N set:NAME=VALUE get:NAME tree caption\n"
    "       import:FILE rows select:N action:NAME cell:ROW:COL=TEXT drag:FROM:TO (answers pick:NAME+NAME)\n"
    "       inspector inspector:PATH=VALUE skin (also after the dialog)\n"
    "       export:FILE key:KEY snapshot:FILE search:TEXT hit:N hits focus up to ok, cancel or esc\n"
    "       mouse:move*N zoomslider:N (a drag of the zoom slider) minimize\n"
    "       sftp (the active tab as opened from a server)\n"
    "       wait:search (until no find in files runs) openhit:N (hit N of the active result tab, opened)\n"
    "       tool:NAME item:MENU:N (item N of a menu, from 0) wait:tools (until no tool writes into its tab)\n"
    "       wait:output:TEXT (until the active output tab holds TEXT)\n"
    "--inputs A,B,...: the answers of input questions in turn (printed as: ask input CAPTION<TAB>PROPOSED)\n"
    "--list A|B|...: an item-list dialog's list, answered with OK (printed as: ask list CAPTION<TAB>A|B|...)\n"
    "--own-platform: the environment's display instead of an offscreen one; copy:TEXT (put on the clipboard by\n"
    "       this program) xcopy:TEXT (by another process)\n";

// The menu a right click opened: listed as it shows, open until chosen from
// or dismissed.
QPointer<QMenu> GOpenMenu;

// Called by the popup shower right after the menu pops up. The header carries the menu's object
// name, and each visible action gives one line: separators as "separator", other items as object
// name, text and data string separated by tabs. Hidden actions are skipped so the listing matches
// what is on screen.
void PrintMenu(QMenu& AMenu)
{
  ProbeOut(QStringLiteral("menu %1\n").arg(AMenu.objectName()));
  for (QAction* LAction : AMenu.actions())
  {
    if (!LAction->isVisible())
      continue;
    if (LAction->isSeparator())
      ProbeOut(QStringLiteral("separator\n"));
    else
      ProbeOut(
          QStringLiteral("item %1\t%2\t%3\n").arg(LAction->objectName(), LAction->text(), LAction->data().toString()));
  }
}

// Every posted event and the refreshes it asks for run.
void RunPendingEvents()
{
  // A step's handlers can post further events while the earlier ones run, so one pass is not
  // enough. The count is fixed rather than looping until nothing is pending, so a handler that
  // keeps posting cannot hold the probe.
  for (int LTurn = 0; LTurn < 5; ++LTurn)
  {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// The point is in tab-bar coordinates, which is what the QTest mouse calls on the bar expect. The
// index is not checked here; the callers check it before use.
QPoint TabCenter(TMyPageControl* AControl, int32_t AIndex)
{
  return AControl->tabBar()->tabRect(AIndex).center();
}

// One --print answers one print dialog: the job goes to a PDF file, with the
// range, selection and copies it names.
int AnswerPrintDialog(QPrintDialog& ADialog, const QString& AAnswer)
{
  // Part 0 is the output file, made absolute against the current directory. Copies and range are
  // reset first, so an answer that names neither prints all pages once. For example
  // "out.pdf:2-3:copies=2" gives a page range from 2 to 3 and two copies. Parts that match no case
  // are ignored, and a later range part overrides an earlier "selection".
  const QStringList LParts = AAnswer.split(u':');
  QPrinter* LPrinter = ADialog.printer();
  LPrinter->setOutputFormat(QPrinter::PdfFormat);
  LPrinter->setOutputFileName(QFileInfo(LParts.value(0)).absoluteFilePath());
  LPrinter->setCopyCount(1);
  ADialog.setPrintRange(QAbstractPrintDialog::AllPages);
  for (qsizetype LIndex = 1; LIndex < LParts.size(); ++LIndex)
  {
    const QString& LPart = LParts[LIndex];
    if (LPart == u"selection")
      ADialog.setPrintRange(QAbstractPrintDialog::Selection);
    else if (LPart.startsWith(QLatin1String("copies=")))
      LPrinter->setCopyCount(LPart.mid(7).toInt());
    else if (LPart.contains(u'-'))
    {
      ADialog.setPrintRange(QAbstractPrintDialog::PageRange);
      // The text before the first dash is the first page and everything after it the last, so
      // "2-5" prints pages 2 to 5.
      ADialog.setFromTo(LPart.section(u'-', 0, 0).toInt(), LPart.section(u'-', 1).toInt());
    }
  }
  // The whole answer is echoed, and the dialog counts as accepted as if OK had been pressed.
  ProbeOut(QStringLiteral("ask print %1\n").arg(AAnswer));
  return QDialog::Accepted;
}

// Returns 2 for a usage error, 1 when a step cannot be carried out, and 0 after the last step;
// LNextAnswer ends the process with 3 instead. Arguments are parsed first, then every dialog hook
// is installed, then the window is built and the steps run in order.
int RunMainWindowProbe(const QStringList& AArguments)
{
  QStringList LWindowArguments;
  QStringList LAnswers;
  QStringList LInputs;
  QStringList LLists;
  QStringList LSteps;
  QStringList LMissingLibraries;
  QStringList LPrints;
  // An option takes its value only when one follows it. An option given as the last argument, such
  // as a bare "--print", falls to the final else and becomes a step, which is then rejected as
  // unknown.
  for (qsizetype LIndex = 0; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments[LIndex];
    if (LArgument == QLatin1String("--no-library") && LIndex + 1 < AArguments.size())
    {
      // The pre-increment consumes the value, so the loop does not read it again as a step.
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
    else if (LArgument == QLatin1String("--print") && LIndex + 1 < AArguments.size())
      LPrints.append(AArguments[++LIndex]);
    else if (LArgument == QLatin1String("--languages") && LIndex + 1 < AArguments.size())
      SetLanguagesPath(AArguments[++LIndex]);
    else if (LArgument == QLatin1String("--update-base") && LIndex + 1 < AArguments.size())
      SetUpdateBaseURL(AArguments[++LIndex]);
    else if (LArgument == QLatin1String("--update-version") && LIndex + 1 < AArguments.size())
      SetUpdateRunningVersion(AArguments[++LIndex]);
    else if (LArgument == QLatin1String("--inputs") && LIndex + 1 < AArguments.size())
      LInputs = AArguments[++LIndex].split(u',');
    else if (LArgument == QLatin1String("--list") && LIndex + 1 < AArguments.size())
      LLists.append(AArguments[++LIndex]);
    else if (LArgument == QLatin1String("--own-platform"))
      continue; // the probe's start kept the display
    else if ((LArgument == QLatin1String("--arg") || LArgument == QLatin1String("--answers")) &&
             LIndex + 1 < AArguments.size())
    {
      // --arg accumulates one window argument per occurrence. --answers replaces any earlier
      // answers, and SkipEmptyParts turns "a,,b" into two answers.
      if (LArgument == QLatin1String("--arg"))
        LWindowArguments.append(AArguments[++LIndex]);
      else
        LAnswers = AArguments[++LIndex].split(u',', Qt::SkipEmptyParts);
    }
    else
      LSteps.append(LArgument);
  }
  // Without at least one step the run has nothing to do and stops with the usage text.
  if (LSteps.isEmpty())
  {
    ProbeError(QString::fromLatin1(CUsage));
    return 2;
  }
  // The settings are named as the program's: scrivora.ini in the settings folder.
  ReadAppParams(LWindowArguments, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("scrivora")));
  // Answers are taken strictly in the order given, shared by every hook that captures LAnswers.
  // When none is left, the question is printed and the process exits with 3; stdout is flushed
  // first so the lines the steps already printed are kept.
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
  // A message offering neither Yes nor Cancel is treated as a notice. It is printed as info for
  // information messages and as error for every other type, and it is answered with mrOk without
  // using an answer. Every other message prints "ask question" and uses the next answer through
  // ResultOf, so an unknown name cancels.
  SetMessageDialogFactory(
      [&LNextAnswer](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                     TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm>
      {
        if (!AButtons.Contains(TMsgDlgBtn::mbYes) && !AButtons.Contains(TMsgDlgBtn::mbCancel))
        {
          ProbeOut((AType == TMsgDlgType::mtInformation ? QStringLiteral("info ") : QStringLiteral("error ")) +
                   AMessage + u'\n');
          return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault, mrOk);
        }
        ProbeOut(QStringLiteral("ask question ") + AMessage + u'\n');
        return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault,
                                                    ResultOf(LNextAnswer(AMessage)));
      });
  // The loader is replaced only when --no-library was given. Listed names report failure without
  // being loaded, so the program sees that library as absent, while any other name still loads
  // through QLibrary.
  if (!LMissingLibraries.isEmpty())
    SetLibraryLoader([LMissingLibraries](const QString& AName)
                     { return !LMissingLibraries.contains(AName) && QLibrary(AName).load(); });
  // The steps of the options dialog that runs next, and whether one failed.
  QStringList LDialogSteps;
  // Counts the steps DriveOptionsDialog consumes. It is captured by reference, so the "options"
  // step can skip exactly those steps once the dialog returns.
  qsizetype LDialogUsed = 0;
  // Set by the dialog driver when one of its steps fails; the "options" step then ends the run
  // with 1.
  bool LDialogFailed = false;
  // The checks run in order and the first match wins. Item-list and input dialogs are answered
  // here only while their lists still have entries; otherwise they fall through to the generic
  // case at the end, which takes an answer keyed by object name.
  SetModalRunner(
      [&LNextAnswer, &LDialogSteps, &LDialogUsed, &LDialogFailed, &LInputs, &LPrints, &LLists](QDialog* ADialog) -> int
      {
        // An item-list dialog: what it was given, then the next list as its answer.
        if (auto* LItemList = qobject_cast<TItemListDialog*>(ADialog); LItemList && !LLists.isEmpty())
        {
          // The caption and the current items joined with '|' are printed first. The items are
          // then replaced by the next --list split on '|'.
          ProbeOut(QStringLiteral("ask list %1\t%2\n").arg(LItemList->windowTitle(), LItemList->Items().join(u'|')));
          LItemList->SetItems(LLists.takeFirst().split(u'|'));
          return QDialog::Accepted;
        }
        if (auto* LPrint = qobject_cast<QPrintDialog*>(ADialog))
        {
          // A print dialog with no --print left is rejected and printed as cancel, without using
          // an answer.
          if (LPrints.isEmpty())
          {
            ProbeOut(QStringLiteral("ask print cancel\n"));
            return QDialog::Rejected;
          }
          return AnswerPrintDialog(*LPrint, LPrints.takeFirst());
        }
        // An input question takes the next of the inputs given.
        if (auto* LInput = qobject_cast<TInputQueryDialog*>(ADialog); LInput && !LInputs.isEmpty())
        {
          // The caption and the proposed text are printed before the proposal is overwritten with
          // the next input.
          ProbeOut(QStringLiteral("ask input %1\t%2\n").arg(LInput->windowTitle(), LInput->EditValue->text()));
          LInput->EditValue->setText(LInputs.takeFirst());
          return QDialog::Accepted;
        }
        // The options form is driven by the steps that follow "options", with the counters shared
        // with that step.
        if (auto* LOptions = qobject_cast<TOptionsForm*>(ADialog))
          return DriveOptionsDialog(*LOptions, LDialogSteps, LDialogUsed, LDialogFailed);
        if (qobject_cast<TOptionsBarItemsDialog*>(ADialog))
          return AnswerSelectItems(ADialog, LNextAnswer(QStringLiteral("selectItems")));
        if (auto* LConfirm = qobject_cast<TConfirmDownloadDialog*>(ADialog))
          return AnswerConfirmDownload(*LConfirm, LNextAnswer(QStringLiteral("download")));
        // Any dialog not handled above: an answer of "ok" accepts it and anything else rejects it.
        // The dialog's object name is what an unexpected-question error shows.
        auto* LList = qobject_cast<TSaveChangesDialog*>(ADialog);
        if (!LList)
          return LNextAnswer(ADialog->objectName()) == QLatin1String("ok") ? QDialog::Accepted : QDialog::Rejected;
        QStringList LRows;
        // The rows are listed so the output shows which documents the dialog offers to save; the
        // answer is then mapped through ResultOf.
        for (int32_t LRow = 0; LRow < LList->RowCount(); ++LRow)
          LRows.append(LList->RowText(LRow));
        ProbeOut(QStringLiteral("ask savechanges %1\n").arg(LRows.join(u'|')));
        return ResultOf(LNextAnswer(QStringLiteral("savechanges")));
      });
  // An answer is consumed only when the next one starts with "save:". Otherwise the answers stay
  // untouched for later questions.
  SetSaveDialogRunner(
      [&LAnswers](const TSaveDialogRequest& ARequest) -> QString
      {
        ProbeOut(QStringLiteral("ask savedialog %1\n").arg(ARequest.Filename));
        // "save:PATH" chooses a name; otherwise the dialog is cancelled.
        if (!LAnswers.isEmpty() && LAnswers.first().startsWith(QLatin1String("save:")))
          return QFileInfo(LAnswers.takeFirst().mid(5)).absoluteFilePath();
        return QString();
      });
  // The update hooks are given the same answer list as the dialogs.
  InstallProbeUpdateHooks(LAnswers);

  // popup() does not block, so the steps continue with the menu open. Its listing is printed, and
  // it is remembered for choose and dismiss. The QPointer becomes null if the menu is destroyed.
  SetPopupMenuShower(
      [](QMenu& AMenu, const QPoint& AScreenPoint)
      {
        AMenu.popup(AScreenPoint);
        PrintMenu(AMenu);
        GOpenMenu = &AMenu;
      });

  // The windows are read through the state hook, which only writes when on.
  QTemporaryDir LStateDir;
  // Set only when a "windows" step is present and the variable is not already set, and set before
  // the window is built. LStateDir and its state file are removed when the function returns.
  if (LSteps.contains(QStringLiteral("windows")) && !qEnvironmentVariableIsSet("SCRIVORA_TEST_STATE"))
    qputenv("SCRIVORA_TEST_STATE", QFile::encodeName(LStateDir.filePath(QStringLiteral("state.json"))));
  TMainForm LForm(LWindowArguments);
  LForm.InstallSessionGuard();
  LForm.show();
  // When exposure times out, the activation below is skipped and the steps run anyway.
  const bool LExposed = QTest::qWaitForWindowExposed(&LForm);
  // A shortcut fires only in the active window; on a real display the
  // activation comes some time after the window shows.
  if (LExposed)
  {
    LForm.activateWindow();
    const bool LActive = QTest::qWaitForWindowActive(&LForm);
    Q_UNUSED(LActive);
  }
  // Documents are opened and typed into in the column named last.
  int32_t LColumn = 1;
  for (qsizetype LStepIndex = 0; LStepIndex < LSteps.size(); ++LStepIndex)
  {
    const QString& LStep = LSteps[LStepIndex];
    // The name is the text before the first ':' and the value is everything after it, so values
    // may contain ':'. For example "select:1:2-3:4" gives the name select and the value "1:2-3:4".
    const QString LName = LStep.section(u':', 0, 0);
    const QString LValue = LStep.section(u':', 1);
    // Looked up again for every step, since a step may change the column or its editor. It may be
    // null, and each step that needs it checks.
    TEditor* LEditor = LForm.EditorColumn(LColumn);
    if (LName == QLatin1String("column"))
    {
      // Only the column changes here; the editor for it is read at the start of the next step.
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
      // Typing does not itself update the editors' modified state, so it is refreshed after the
      // text is in.
      ProbeTypeText(LVelloc, LValue);
      LEditor->UpdateModifiedEditors();
    }
    else if (LName == QLatin1String("select"))
    {
      // Lines and characters from 1, as the status bar shows them.
      TVelloc* LVelloc = LEditor ? LEditor->GetActiveEditor() : nullptr;
      const QString LFrom = LValue.section(u'-', 0, 0);
      const QString LTo = LValue.section(u'-', 1);
      if (!LVelloc || LFrom.count(u':') != 1 || LTo.count(u':') != 1)
      {
        ProbeError(QStringLiteral("select takes L1:C1-L2:C2 over a text tab\n"));
        return 1;
      }
      // TVellocTextPosition takes the character first and the line second, each made zero-based.
      // For example "select:2:1-2:5" runs from line index 1, char 0 to line index 1, char 4.
      const TVellocTextPosition LStart{LFrom.section(u':', 1).toInt() - 1, LFrom.section(u':', 0, 0).toInt() - 1};
      const TVellocTextPosition LEnd{LTo.section(u':', 1).toInt() - 1, LTo.section(u':', 0, 0).toInt() - 1};
      LVelloc->SetSelectionStartPosition(LStart);
      LVelloc->SetSelectionEndPosition(LEnd);
      RunPendingEvents();
    }
    else if (LName == QLatin1String("title"))
    {
      // The item is found by object name, so "title:3" looks for TitleBarItem3. A hidden item
      // counts as missing.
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
      // Keys go to the active popup first, then to the active window, then to the form; within
      // that widget, to the one holding focus.
      QWidget* LFront = QApplication::activePopupWidget();
      if (!LFront)
        LFront = QApplication::activeWindow() ? QApplication::activeWindow() : &LForm;
      QWidget* LTarget = LFront->focusWidget() ? LFront->focusWidget() : LFront;
      const QKeySequence LKey = QKeySequence::fromString(LValue);
      // A single character is always typed as text, even when it names a key. Longer values are
      // parsed as a key sequence, and if any chord is unknown the whole value is typed as text.
      // For example "Ctrl+S" is one chord, while "Hello" is typed letter by letter.
      bool LKnown = LValue.size() > 1 && LKey.count() > 0;
      for (int LIndex = 0; LIndex < LKey.count(); ++LIndex)
        LKnown = LKnown && LKey[LIndex].key() != Qt::Key_unknown;
      if (LKnown)
        for (int LIndex = 0; LIndex < LKey.count(); ++LIndex)
        {
          // From the second chord on, the keys go to whatever has focus now, since the first chord
          // may open a popup or move focus.
          QWidget* LNow = QApplication::focusWidget() ? QApplication::focusWidget() : LTarget;
          QTest::keyClick(LIndex == 0 ? LTarget : LNow, LKey[LIndex].key(), LKey[LIndex].keyboardModifiers());
        }
      else
        QTest::keyClicks(LTarget, LValue);
      RunPendingEvents();
    }
    else if (LName == QLatin1String("mouse") && LValue.startsWith(QLatin1String("move*")))
    {
      // Moves over the active editor, as a pointer crossing it.
      QWidget* LTarget = LEditor && LEditor->GetActiveEditor() ? static_cast<QWidget*>(LEditor->GetActiveEditor())
                                                               : static_cast<QWidget*>(&LForm);
      // mid(5) skips "move*", so "mouse:move*100" makes 100 moves. The points cycle within x from
      // 5 to 44 and y from 5 to 24.
      const int LCount = LValue.mid(5).toInt();
      for (int LMove = 0; LMove < LCount; ++LMove)
        QTest::mouseMove(LTarget, QPoint(5 + LMove % 40, 5 + LMove % 20));
      RunPendingEvents();
    }
    else if (LName == QLatin1String("zoomslider"))
    {
      QSlider* LSlider = LForm.TrackBarEditorZoom();
      if (!LSlider)
      {
        ProbeError(QStringLiteral("no zoom slider\n"));
        return 1;
      }
      // As a drag of the handle: the value follows while it is held.
      LSlider->setSliderDown(true);
      LSlider->setSliderPosition(LValue.toInt());
      LSlider->setSliderDown(false);
      RunPendingEvents();
    }
    else if (LName == QLatin1String("copy") || LName == QLatin1String("xcopy"))
    {
      // By this program, or by another process that keeps it a while; then
      // until this one's clipboard holds it.
      QProcess LOther;
      if (LName == QLatin1String("xcopy"))
      {
        // Runs this same program's clipboard-set command with the text and "3" as its arguments;
        // only its start is awaited, not its end.
        LOther.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("clipboard-set"), LValue, QStringLiteral("3")});
        LOther.waitForStarted();
      }
      else
        QGuiApplication::clipboard()->setText(LValue);
      QElapsedTimer LWaited;
      LWaited.start();
      // The clipboard is polled in 20 ms slices for up to 20 seconds. A miss is printed rather
      // than ending the run.
      while (QGuiApplication::clipboard()->text() != LValue && LWaited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (QGuiApplication::clipboard()->text() != LValue)
        ProbeOut(QStringLiteral("clipboard without %1\n").arg(LValue));
      RunPendingEvents();
      // A helper still running after the wait is terminated and given up to 5 seconds to finish.
      if (LOther.state() != QProcess::NotRunning)
      {
        LOther.terminate();
        LOther.waitForFinished(5000);
        RunPendingEvents();
      }
    }
    else if (LName == QLatin1String("minimize"))
    {
      LForm.showMinimized();
      RunPendingEvents();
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
    else if (LName == QLatin1String("wait") && LValue == QLatin1String("search"))
    {
      // Until no find in files runs, two minutes at most.
      QElapsedTimer LWaited;
      LWaited.start();
      // The loop polls in 50 ms slices. A timeout is printed rather than treated as a failure.
      while (LForm.FindInFilesRunning() && LWaited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      if (LForm.FindInFilesRunning())
        ProbeOut(QStringLiteral("search still running\n"));
    }
    else if (LName == QLatin1String("openhit"))
    {
      // Hit N of the active result tab: printed (line and character from 1), then opened as by a double click.
      TOutput* LOutput = LForm.Output();
      TOutput::TVirtualDrawTree* LTree =
          LOutput && LOutput->ActiveOutputTab() ? LOutput->ActiveOutputTab()->VirtualDrawTree : nullptr;
      int32_t LWanted = LValue.toInt();
      bool LFound = false;
      // Only rows with a file name, a line of at least 0 and a parent count as hits. The
      // post-decrement skips the first N of them, so openhit:0 opens the first hit. With N=1 the
      // first hit is skipped (1>0) and the second is taken (0>0 is false).
      for (int32_t LNode = 0; LTree && LNode < LTree->Model()->NodeCount() && !LFound; ++LNode)
      {
        const TOutputRec& LHit = LTree->Model()->Node(LNode).Data;
        if (LHit.Filename.isEmpty() || LHit.Line < 0 || LTree->Model()->Node(LNode).Parent < 0 || LWanted-- > 0)
          continue;
        LFound = true;
        ProbeOut(QStringLiteral("hit %1 %2 %3\n").arg(LHit.Filename).arg(LHit.Line + 1).arg(LHit.Character));
        const QModelIndex LIndex = LTree->Model()->IndexOf(LNode);
        // The row is made current and selected before the double-click handler is called directly,
        // if one is assigned.
        LTree->setCurrentIndex(LIndex);
        LTree->selectionModel()->select(LIndex, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (LOutput->OnTabsheetDblClick)
          LOutput->OnTabsheetDblClick(LOutput);
      }
      if (!LFound)
        ProbeOut(QStringLiteral("no hit %1\n").arg(LValue));
      QCoreApplication::processEvents();
    }
    else if (LName == QLatin1String("wait") && LValue.startsWith(QLatin1String("output:")))
    {
      // wait:output:TEXT: until the active output tab's text holds TEXT (two minutes at most).
      const QString LWanted = LValue.mid(7);
      // Rechecked on every pass, since the active tab and its text may change while tools write.
      const auto LHolds = [&]
      {
        const TOutput::TOutputTabSheet* LTab = LForm.Output() ? LForm.Output()->ActiveOutputTab() : nullptr;
        return LTab && LTab->Velloc() && LTab->Velloc()->Text().contains(LWanted);
      };
      QElapsedTimer LWaited;
      LWaited.start();
      while (!LHolds() && LWaited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      if (!LHolds())
        ProbeOut(QStringLiteral("no output %1\n").arg(LWanted));
    }
    else if (LName == QLatin1String("tool") || LName == QLatin1String("item") ||
             (LName == QLatin1String("wait") && LValue == QLatin1String("tools")))
    {
      // tool:NAME runs the tool of that name, item:MENU:N clicks item N (from
      // 0, dividers not counted) of a menu, wait:tools waits until no tool
      // writes into the output panel (two minutes at most).
      QAction* LChosen = nullptr;
      if (LName == QLatin1String("tool"))
        for (int32_t LIndex = 0; LIndex < LForm.ActionList.Count() && !LChosen; ++LIndex)
          if (QAction* LAction = LForm.ActionList.Action(LIndex);
              LAction && ActionTag(LAction) == 888 && LAction->data().toString() == LValue)
            LChosen = LAction;
      if (LName == QLatin1String("item"))
      {
        // A menu that is not found yields an empty action list, which leads to the "no item" error
        // below. After the match, LWanted is negative, so no later action can match. For example
        // item:M:2 picks the third visible non-separator item.
        const QMenu* LMenu = LForm.findChild<QMenu*>(LValue.section(u':', 0, 0));
        int32_t LWanted = LValue.section(u':', 1).toInt();
        for (QAction* LAction : LMenu ? LMenu->actions() : QList<QAction*>())
          if (!LAction->isSeparator() && LAction->isVisible() && LWanted-- == 0)
            LChosen = LAction;
      }
      // The wait form does not use LChosen and never fails; a timeout is only printed.
      if (LName == QLatin1String("wait"))
      {
        QElapsedTimer LWaited;
        LWaited.start();
        while (LForm.ToolsRunning() && LWaited.elapsed() < 120000)
          QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        RunPendingEvents();
        if (LForm.ToolsRunning())
          ProbeOut(QStringLiteral("tools still running\n"));
      }
      else if (!LChosen)
      {
        ProbeError(QStringLiteral("no %1 \"%2\"\n").arg(LName, LValue));
        return 1;
      }
      else if (LChosen->isEnabled())
        LChosen->trigger();
      else
        ProbeOut(QStringLiteral("disabled %1\n").arg(LValue));
      RunPendingEvents();
    }
    else if (LName == QLatin1String("action"))
    {
      // A missing action is an error; a disabled one is only reported.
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
      // QCloseEvent starts accepted; the form's handler may ignore it. Sending it directly
      // delivers it at once, so the result can be read on the next line.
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
    else if (LName == QLatin1String("sftp"))
    {
      // Without an active page this step does nothing and reports nothing.
      if (TsTabSheet* LPage = LEditor ? LEditor->GetActivePage() : nullptr)
        LPage->Flags().SFTPStream = true;
    }
    else if (LName == QLatin1String("editor"))
    {
      TVelloc* LVelloc = LEditor ? LEditor->GetActiveEditor() : nullptr;
      if (!LVelloc)
      {
        ProbeError(QStringLiteral("no active editor\n"));
        return 1;
      }
      // Prints the active editor's options.
      ProbePrintEditorOptions(*LVelloc);
    }
    else if (LName == QLatin1String("token"))
    {
      // token:LINE:COL, both from 1: the highlighter's token there.
      TVelloc* LVelloc = LEditor ? LEditor->GetActiveEditor() : nullptr;
      if (!LVelloc)
      {
        ProbeError(QStringLiteral("no active editor\n"));
        return 1;
      }
      // The names are indexed by the numeric value of TVellocRangeType, so their order must follow
      // the enum's. A value past the table prints as ttUnspecified.
      static const char* const CTypes[] = {"ttUnspecified",
                                           "ttAddress",
                                           "ttAssemblerComment",
                                           "ttAssemblerReservedWord",
                                           "ttAttribute",
                                           "ttBlockComment",
                                           "ttCharacter",
                                           "ttDirective",
                                           "ttHexNumber",
                                           "ttHighlightedBlock",
                                           "ttHighlightedBlockSymbol",
                                           "ttLineComment",
                                           "ttMailtoLink",
                                           "ttMethod",
                                           "ttMethodName",
                                           "ttNumber",
                                           "ttReservedWord",
                                           "ttString",
                                           "ttSymbol",
                                           "ttWebLink"};
      QString LToken;
      TVellocRangeType LType = TVellocRangeType::ttUnspecified;
      int32_t LStart = 0;
      TVellocHighlighterAttribute* LAttribute = nullptr;
      // The line is made zero-based; the position takes the character first, as with select.
      const TVellocTextPosition LPosition{LStep.section(u':', 2, 2).toInt(), LStep.section(u':', 1, 1).toInt() - 1};
      // When no token is found the text is printed empty, while type and element are still printed
      // from whatever the call left in LType and LAttribute.
      const bool LFound = LVelloc->GetHighlighterTokenAtTextPosition(LPosition, LToken, LType, LStart, LAttribute);
      const size_t LTypeIndex = size_t(LType);
      ProbeOut(QString::fromUtf8(
                   QJsonDocument(
                       QJsonObject{
                           {QStringLiteral("token"),
                            QJsonObject{{QStringLiteral("text"), LFound ? LToken : QString()},
                                        {QStringLiteral("type"),
                                         QString::fromLatin1(LTypeIndex < std::size(CTypes) ? CTypes[LTypeIndex]
                                                                                            : "ttUnspecified")},
                                        {QStringLiteral("element"), LAttribute ? LAttribute->Element() : QString()}}}})
                       .toJson(QJsonDocument::Compact)) +
               u'\n');
    }
    else if (LName == QLatin1String("snapshot"))
      SnapshotSettingsFile(LValue);
    else if (LName == QLatin1String("skin"))
    {
      RunPendingEvents();
      PrintSkinState(&LForm);
    }
    else if (LName == QLatin1String("state"))
    {
      // Pending refreshes run first, so the state reflects the steps before it.
      RunPendingEvents();
      // With the output panel's tabs, their hits and messages.
      QJsonObject LState = QJsonDocument::fromJson(LForm.TestStateJson()).object();
      // The output panel's own state is added only when the window's state has no "output" key.
      if (LForm.Output() && !LState.contains(QStringLiteral("output")))
        LState.insert(QStringLiteral("output"), LForm.Output()->StateJson());
      ProbeOut(QString::fromUtf8(QJsonDocument(LState).toJson(QJsonDocument::Compact)) + u'\n');
    }
    else if (LName == QLatin1String("closebtn") || LName == QLatin1String("dblclick") ||
             LName == QLatin1String("middleclick") || LStep.startsWith(QLatin1String("rightclick:tab:")))
    {
      // The tab index is the last ':' section, so "closebtn:2" and "rightclick:tab:2" both read 2.
      // The tabs are those of the current column.
      TMyPageControl* LControl = LForm.PageControlEditor(LColumn);
      const int32_t LIndex = LStep.section(u':', -1).toInt();
      if (LIndex < 0 || LIndex >= LControl->count())
      {
        ProbeError(QStringLiteral("no tab %1\n").arg(LIndex));
        return 1;
      }
      QTabBar* LBar = LControl->tabBar();
      if (LName == QLatin1String("closebtn"))
      {
        // The side comes from the style hint, so on a style that puts the close button on the
        // left, the left button is clicked.
        const auto LSide =
            QTabBar::ButtonPosition(LBar->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, LBar));
        if (QWidget* LButton = LBar->tabButton(LIndex, LSide))
          QTest::mouseClick(LButton, Qt::LeftButton, {}, LButton->rect().center());
        else
          ProbeOut(QStringLiteral("no close button %1\n").arg(LIndex));
      }
      else if (LName == QLatin1String("dblclick"))
      {
        // As a mouse gives it: a click, then the second press as a double click.
        QTest::mouseClick(LBar, Qt::LeftButton, {}, TabCenter(LControl, LIndex));
        QTest::mouseDClick(LBar, Qt::LeftButton, {}, TabCenter(LControl, LIndex));
        QTest::mouseRelease(LBar, Qt::LeftButton, {}, TabCenter(LControl, LIndex));
      }
      else if (LName == QLatin1String("middleclick"))
        QTest::mouseClick(LBar, Qt::MiddleButton, {}, TabCenter(LControl, LIndex));
      else
      {
        // QTest does not produce context-menu events, so one is sent between the press and the
        // release. The menu it opens goes through the popup shower, so choose or dismiss can
        // follow.
        const QPoint LPoint = TabCenter(LControl, LIndex);
        QTest::mousePress(LBar, Qt::RightButton, {}, LPoint);
        QContextMenuEvent LEvent(QContextMenuEvent::Mouse, LPoint, LBar->mapToGlobal(LPoint));
        QCoreApplication::sendEvent(LBar, &LEvent);
        QTest::mouseRelease(LBar, Qt::RightButton, {}, LPoint);
      }
      RunPendingEvents();
    }
    else if (LName == QLatin1String("drag-tab"))
    {
      // A real drag: the press on the tab, a move past the drag distance,
      // one jump into the other column's text, the release there.
      TMyPageControl* LFrom = LForm.PageControlEditor(LStep.section(u':', 1, 1).toInt());
      TMyPageControl* LTo = LForm.PageControlEditor(LStep.section(u':', 3, 3).toInt());
      const int32_t LIndex = LStep.section(u':', 2, 2).toInt();
      if (!LFrom || !LTo || LIndex < 0 || LIndex >= LFrom->count())
      {
        ProbeError(QStringLiteral("no tab or column in \"%1\"\n").arg(LStep));
        return 1;
      }
      QTabBar* LBar = LFrom->tabBar();
      const QPoint LStart = TabCenter(LFrom, LIndex);
      // The target column's centre is mapped into the source bar's coordinates, so the move and
      // release sent to the source bar land over the other column.
      const QPoint LEnd = LBar->mapFromGlobal(LTo->mapToGlobal(LTo->rect().center()));
      QTest::mousePress(LBar, Qt::LeftButton, {}, LStart);
      // One pixel past the start-drag distance, so the press turns into a drag before the jump.
      QTest::mouseMove(LBar, LStart + QPoint(QApplication::startDragDistance() + 1, 0));
      QTest::mouseMove(LBar, LEnd);
      QTest::mouseRelease(LBar, Qt::LeftButton, {}, LEnd);
      RunPendingEvents();
    }
    else if (LStep.startsWith(QLatin1String("rightclick:text:")))
    {
      TVelloc* LVelloc = LEditor ? LEditor->GetActiveEditor() : nullptr;
      if (!LVelloc)
      {
        ProbeError(QStringLiteral("no editor to click into\n"));
        return 1;
      }
      TVellocTextPosition LPosition;
      // The line is made zero-based.
      LPosition.Line = LStep.section(u':', 2, 2).toInt() - 1;
      LPosition.Char = LStep.section(u':', 3, 3).toInt();
      LVelloc->setFocus();
      // The middle of the character's cell: the word under the mouse is read
      // from where the pointer is.
      QPoint LPoint = LVelloc->ViewPositionToPixels(LVelloc->TextToViewPosition(LPosition));
      // Shifted 2 pixels right and half a line height down from the pixel position of the text
      // position.
      LPoint += QPoint(2, LVelloc->LineHeight() / 2);
      QCursor::setPos(LVelloc->viewport()->mapToGlobal(LPoint));
      // The press, then the context menu event the window system sends with it.
      QTest::mousePress(LVelloc->viewport(), Qt::RightButton, {}, LPoint);
      QContextMenuEvent LEvent(QContextMenuEvent::Mouse, LPoint, LVelloc->viewport()->mapToGlobal(LPoint));
      QCoreApplication::sendEvent(LVelloc->viewport(), &LEvent);
      QTest::mouseRelease(LVelloc->viewport(), Qt::RightButton, {}, LPoint);
      RunPendingEvents();
    }
    else if (LName == QLatin1String("choose") || LName == QLatin1String("dismiss"))
    {
      // Copied into a local QPointer so the check and the use below refer to the same menu. A menu
      // that was destroyed or has already closed counts as none.
      QPointer<QMenu> LMenu = GOpenMenu;
      if (!LMenu || !LMenu->isVisible())
      {
        ProbeError(QStringLiteral("no menu open\n"));
        return 1;
      }
      QAction* LChosen = nullptr;
      // choose matches the first visible, non-separator action whose text or object name equals
      // the value. dismiss leaves LChosen null and only hides the menu.
      for (QAction* LAction : LMenu->actions())
        if (LName == QLatin1String("choose") && LAction->isVisible() && !LAction->isSeparator() &&
            (LAction->text() == LValue || LAction->objectName() == LValue))
        {
          LChosen = LAction;
          break;
        }
      if (LName == QLatin1String("choose") && !LChosen)
      {
        ProbeError(QStringLiteral("no item \"%1\"\n").arg(LValue));
        return 1;
      }
      // As a click on an item: the menu closes, then the item runs.
      LMenu->hide();
      if (LChosen)
        LChosen->trigger();
      RunPendingEvents();
    }
    else if (LName == QLatin1String("drop"))
    {
      // Each comma-separated path is made absolute and turned into a file URL.
      QMimeData LData;
      QList<QUrl> LUrls;
      for (const QString& LPath : LValue.split(u','))
        LUrls.append(QUrl::fromLocalFile(QFileInfo(LPath).absoluteFilePath()));
      LData.setUrls(LUrls);
      const QPoint LPoint = LForm.rect().center();
      QDragEnterEvent LEnter(LPoint, Qt::CopyAction | Qt::MoveAction, &LData, Qt::LeftButton, {});
      // Both events offer copy and move and propose move. The drag-enter goes first, as a real
      // drag delivers it before the drop.
      LEnter.setDropAction(Qt::MoveAction);
      QCoreApplication::sendEvent(&LForm, &LEnter);
      QDropEvent LDrop(QPointF(LPoint), Qt::CopyAction | Qt::MoveAction, &LData, Qt::LeftButton, {});
      LDrop.setDropAction(Qt::MoveAction);
      QCoreApplication::sendEvent(&LForm, &LDrop);
      // The drop action's numeric value is printed when the drop is accepted, and 0 otherwise.
      ProbeOut(QStringLiteral("drop action %1\n").arg(LDrop.isAccepted() ? int(LDrop.dropAction()) : 0));
      RunPendingEvents();
    }
    else if (LName == QLatin1String("encoding"))
    {
      // Chosen from the title row's encoding picker, as a click would.
      auto* LPicker = LForm.findChild<TPopupEncodingDialog*>();
      // Of the entries of one code page (UTF-8 with and without its mark) the
      // document's own, else the first.
      const TVelloc* LActive = LForm.ActiveEditor() ? LForm.ActiveEditor()->GetActiveEditor() : nullptr;
      // The document's own encoding is kept only when its code page equals the requested one; its
      // availability is not checked. Otherwise the first available entry with that code page is
      // taken. A value that is not a number requests code page 0 through toInt.
      const int32_t LOwn = LActive ? Encodings().IndexOf(LActive->Lines()->Encoding()) : -1;
      int32_t LIndex = LOwn >= 0 && Encodings().CodePage(LOwn) == LValue.toInt() ? LOwn : -1;
      for (int32_t LEntry = 0; LEntry < Encodings().Count() && LIndex < 0; ++LEntry)
        if (Encodings().CodePage(LEntry) == LValue.toInt() && Encodings().Available(LEntry))
          LIndex = LEntry;
      // A missing picker, an unset handler or no matching entry ends the run with 1.
      if (!LPicker || !LPicker->OnSelectEncoding || LIndex < 0)
      {
        ProbeError(QStringLiteral("no encoding %1\n").arg(LValue));
        return 1;
      }
      // The picker's handler is called directly with the chosen index instead of clicking an
      // entry.
      LPicker->OnSelectEncoding(LPicker, LIndex);
      RunPendingEvents();
    }
    else if (LName == QLatin1String("signal") && (LValue == QLatin1String("TERM") || LValue == QLatin1String("HUP")))
    {
      // stdout is flushed before the signal so earlier lines are already written when the program
      // ends.
      std::fflush(stdout);
      // As from outside: the handler only tells the event loop.
      std::raise(LValue == QLatin1String("TERM") ? SIGTERM : SIGHUP);
      // The event loop runs until the handler's notice ends it, and its exit code becomes the
      // probe's result. No later step runs.
      return QCoreApplication::exec();
    }
    else
    {
      // Steps whose branch condition failed also end here, such as "signal:INT", a "mouse" value
      // not starting with "move*", or "open" when the column has no editor.
      ProbeError(QStringLiteral("unknown step \"%1\"\n%2").arg(LStep, QString::fromLatin1(CUsage)));
      return 2;
    }
  }
  // Every step ran; the form is destroyed as the function returns.
  return 0;
}

// Registers RunMainWindowProbe under "main-window" with an argument summary and a description that
// name fewer steps than CUsage.
const TProbeRegistration GRegistration(
    {"main-window",
     "[--arg ARGUMENT]... [--answers A,B,...] [--no-library tidy|spell]... "
     "[--print OUT.pdf[:FROM-TO][:selection][:copies=N]]... STEP...",
     "runs the main window: column:N, open:FILE, type:TEXT, close, sessionend, "
     "state, signal:TERM|HUP (ends with the program's exit code), rc:TEXT, "
     "action:NAME, key:KEYS, closebtn:N, dblclick:N, middleclick:N (tab N of "
     "the column), rightclick:tab:N, rightclick:text:LINE:CHAR, choose:TEXT, "
     "dismiss, drop:PATH,..., encoding:CODEPAGE, title:N, windows, editor, "
     "snapshot:FILE, drag-tab:C1:T:C2, select:L1:C1-L2:C2 (from 1), copy:TEXT, xcopy:TEXT (another process), "
     "--list A|B|... (an item-list dialog's answer), --own-platform (the environment's display), and options "
     "with the dialog's steps up to ok, cancel or esc",
     RunMainWindowProbe, true});

} // namespace
} // namespace ProbeMainWindowCommand
