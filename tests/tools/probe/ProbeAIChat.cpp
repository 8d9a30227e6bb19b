/*
 * Drives the AI chat window offscreen through the steps given after the options, printing message
 * boxes and requested snapshots as compact JSON, one object per line. The options point every
 * provider's API host at --url, may load a settings file and may set the pickers' parent height. A
 * message-dialog factory then answers questions from a queue that clear: steps fill. Steps run in
 * order against one form held by a QPointer, so its destruction is noticed: after that only state
 * and wait steps are accepted.
 */
#include "Probe.h"
#include "ProbeAnswers.h"

#include "ModalRunner.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Dialog.Popup.AIChat.API.h"
#include "Scrivora.Dialog.Popup.AIChat.Model.h"
#include "Scrivora.Dialog.Popup.AIChat.Options.h"
#include "Scrivora.Form.AIChat.h"
#include "Scrivora.Options.Container.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace ProbeAIChatCommand
{
namespace
{

// Compact output keeps each object on one line, so a caller can read results line by line.
void PrintJson(const QJsonObject& AObject)
{
  ProbeOut(QString::fromUtf8(QJsonDocument(AObject).toJson(QJsonDocument::Compact)) + u'\n');
}

QString KindName(TMessageKind AKind)
{
  // The kind's numeric value is the index, so the names follow TMessageKind's order.
  static const char* const CNames[] = {"mkUser", "mkAssistant", "mkSystem", "mkError"};
  return QString::fromLatin1(CNames[size_t(AKind)]);
}

// Recurses through the child items, so the JSON mirrors the whole subtree, each node's fields
// taken from TAIChatForm::NodeData.
QJsonObject NodeJson(const QStandardItem& AItem)
{
  const TTreeDataRec LData = TAIChatForm::NodeData(AItem);
  QJsonArray LChildren;
  for (int LRow = 0; LRow < AItem.rowCount(); ++LRow)
    LChildren.append(NodeJson(*AItem.child(LRow)));
  return {{QStringLiteral("display"), LData.DisplayMessage},
          {QStringLiteral("icon"), LData.ImageIndex},
          {QStringLiteral("pos"), LData.MessagePos},
          {QStringLiteral("user"), LData.IsUser},
          {QStringLiteral("children"), LChildren}};
}

// Values that exist only while a step runs and are kept for a later state step: the last opened
// picker's rows and height, and the options dialog's value labels before it closed.
struct TProbeState
{
  QStringList PickerRows;
  int PickerHeight = 0;
  QStringList OptionLabels;
};

// selected is empty with no current index, a bare row such as 2 for a top-level node, and
// parent.child such as 1.0 for a child node. rows comes from the shown conversation's view and is
// empty when none is shown.
QJsonObject State(TAIChatForm& AForm, const TProbeState& AState)
{
  QJsonArray LNodes;
  for (int LRow = 0; LRow < AForm.Nodes()->rowCount(); ++LRow)
    LNodes.append(NodeJson(*AForm.Nodes()->item(LRow)));
  const QModelIndex LCurrent = AForm.VirtualDrawTreeChats->currentIndex();
  QString LSelected;
  if (LCurrent.isValid())
    LSelected = LCurrent.parent().isValid() ? QStringLiteral("%1.%2").arg(LCurrent.parent().row()).arg(LCurrent.row())
                                            : QString::number(LCurrent.row());
  QJsonArray LRows;
  if (TAIChatChatFrame* LView = AForm.GetSelectedChatView())
    for (const TAIChatChatFrame::TRow& LRow : LView->Rows())
      LRows.append(QJsonObject{{QStringLiteral("kind"), KindName(LRow.Kind)}, {QStringLiteral("text"), LRow.Text}});
  return {{QStringLiteral("nodes"), LNodes},
          {QStringLiteral("selected"), LSelected},
          {QStringLiteral("api"), AForm.TitleBarItemAPI->text()},
          {QStringLiteral("model"), AForm.TitleBarItemModel->text()},
          {QStringLiteral("pickerRows"), QJsonArray::fromStringList(AState.PickerRows)},
          {QStringLiteral("pickerHeight"), AState.PickerHeight},
          {QStringLiteral("optionLabels"), QJsonArray::fromStringList(AState.OptionLabels)},
          {QStringLiteral("rows"), LRows},
          {QStringLiteral("views"), int(AForm.ChatViews().size())}};
}

// Processes events instead of sleeping, so timers and replies are delivered during the wait. Each
// pass processes events for up to 20 ms.
void Settle(int AMilliseconds)
{
  QElapsedTimer LTimer;
  LTimer.start();
  while (LTimer.elapsed() < AMilliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Scrolling first puts the item's visualRect on screen, so the click lands on it and the tree's
// own selection handling runs.
void ClickIndex(QTreeView& ATree, const QModelIndex& AIndex)
{
  ATree.scrollTo(AIndex);
  QTest::mouseClick(ATree.viewport(), Qt::LeftButton, {}, ATree.visualRect(AIndex).center());
}

// Where keys go: an open picker, else the shown conversation's query box.
QWidget* KeyTarget(TAIChatForm& AForm)
{
  if (QWidget* LPopup = QApplication::activePopupWidget())
    return LPopup->focusWidget() ? LPopup->focusWidget() : LPopup;
  TAIChatChatFrame* LView = AForm.GetSelectedChatView();
  // With no conversation shown, keys go to the chat tree.
  return LView ? static_cast<QWidget*>(LView->MemoQuery) : AForm.VirtualDrawTreeChats;
}

int Usage()
{
  ProbeError(QStringLiteral("usage: probe ai-chat --url BASE [--ini FILE] [--parent-height N] STEP...\n"
                            "steps: new select:N[.M] type:TEXT keys:SEQ wait delete clear:yes|no api model "
                            "options:P,F,T,TP wait:MS close state\n"));
  return 2;
}

int Run(const QStringList& AArguments)
{
  QString LUrl;
  int LParentHeight = 0;
  QStringList LSteps;
  for (qsizetype LIndex = 0; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments[LIndex];
    // Each option needs a value after it. An option given last with no value, or any other
    // --argument, reaches the startsWith check and ends in usage.
    if (LArgument == u"--url" && LIndex + 1 < AArguments.size())
      LUrl = AArguments[++LIndex];
    else if (LArgument == u"--ini" && LIndex + 1 < AArguments.size())
    {
      // The settings file and its side files, the archive among them.
      const QString LFile = QFileInfo(AArguments[++LIndex]).absoluteFilePath();
      AppParams.ApplicationIniFilename = LFile;
      AppParams.IniPath = QFileInfo(LFile).absolutePath();
      OptionsContainer().ReadIniFile(LFile);
    }
    else if (LArgument == u"--parent-height" && LIndex + 1 < AArguments.size())
      LParentHeight = AArguments[++LIndex].toInt();
    else if (LArgument.startsWith(u"--"))
      return Usage();
    else
      LSteps.append(LArgument);
  }
  TOptionsContainer& LOptions = OptionsContainer();
  // Providers 0 to 2 all get the same API host; their other host fields keep the values already
  // read.
  if (!LUrl.isEmpty())
    for (int32_t LProvider = 0; LProvider < 3; ++LProvider)
    {
      TAIChatHosts LHosts = LOptions.AIChatHosts(LProvider);
      LHosts.APIHost = LUrl;
      LOptions.SetAIChatHosts(LProvider, LHosts);
    }
  QStringList LAnswers;
  SetMessageDialogFactory(
      [&LAnswers](const QString& AMessage, TMsgDlgType, TMsgDlgButtons AButtons,
                  TMsgDlgBtn) -> std::unique_ptr<TMessageDialogForm>
      {
        // A dialog with a Yes button counts as a question: it is printed as ask and answered from
        // the front of LAnswers, with an empty string when the queue is empty. Any other dialog is
        // printed as error and closed with OK. A negative result from AnswerOf becomes No.
        const bool LQuestion = AButtons.Contains(TMsgDlgBtn::mbYes);
        PrintJson({{LQuestion ? QStringLiteral("ask") : QStringLiteral("error"), AMessage}});
        TModalResult LResult = LQuestion ? AnswerOf(LAnswers.isEmpty() ? QString() : LAnswers.takeFirst()) : mrOk;
        if (LResult < 0)
          LResult = mrNo;
        return std::make_unique<TProbeAnsweredForm>(AMessage, TMsgDlgType::mtInformation, AButtons, TMsgDlgBtn::mbOK,
                                                    LResult);
      });

  // QPointer becomes null once the form is destroyed, and both the step loop and LAnyTyping test
  // it.
  QPointer<TAIChatForm> LForm = AIChatForm();
  if (LParentHeight > 0)
  {
    LForm->PopupAIChatAPIDialog->SetParentHeight(LParentHeight);
    LForm->PopupAIChatModelDialog->SetParentHeight(LParentHeight);
  }
  LForm->show();
  LForm->activateWindow();
  // Lets the show and activation events run before the first step.
  QCoreApplication::processEvents();
  TProbeState LState;
  int LResult = 0;
  // True while any conversation view is still typing; false once the form is gone.
  const auto LAnyTyping = [&LForm]
  {
    if (!LForm)
      return false;
    for (TAIChatChatFrame* LView : LForm->ChatViews())
      if (LView->IsTyping())
        return true;
    return false;
  };
  for (const QString& LStep : LSteps)
  {
    // Both wait and wait:MS pass this check through the "wait" prefix.
    if (!LForm && LStep != u"state" && !LStep.startsWith(u"wait"))
    {
      ProbeError(QStringLiteral("the window is closed: %1\n").arg(LStep));
      return 2;
    }
    if (LStep == u"new")
      LForm->ActionNewChat->trigger();
    else if (LStep.startsWith(u"select:"))
    {
      // "select:2.1" gives parts 2 and 1: top-level row 2, then its child row 1. A non-numeric
      // part reads as 0, and a missing row gives an invalid index and exit code 2.
      const QStringList LParts = LStep.mid(7).split(u'.');
      QModelIndex LIndex = LForm->Nodes()->index(LParts[0].toInt(), 0);
      if (LParts.size() > 1)
        LIndex = LForm->Nodes()->index(LParts[1].toInt(), 0, LIndex);
      if (!LIndex.isValid())
      {
        ProbeError(QStringLiteral("no node %1\n").arg(LStep.mid(7)));
        return 2;
      }
      ClickIndex(*LForm->VirtualDrawTreeChats, LIndex);
    }
    else if (LStep.startsWith(u"type:"))
      ProbeTypeText(KeyTarget(*LForm), LStep.mid(5));
    else if (LStep.startsWith(u"keys:"))
    {
      // QKeySequence parses the text, so "keys:Ctrl+Return" is one key with its modifier. The
      // target is looked up again for each key, because a key may open or close a picker, and the
      // loop stops if the form is destroyed.
      const QKeySequence LSequence(LStep.mid(5));
      if (LSequence.isEmpty())
        return Usage();
      for (int LIndex = 0; LIndex < LSequence.count() && LForm; ++LIndex)
        QTest::keyClick(KeyTarget(*LForm), LSequence[LIndex].key(), LSequence[LIndex].keyboardModifiers());
      QCoreApplication::processEvents();
    }
    else if (LStep == u"wait")
    {
      QElapsedTimer LTimer;
      LTimer.start();
      // Waits until no view is typing, capped at 300000 ms (five minutes), then continues without
      // reporting a timeout.
      while (LAnyTyping() && LTimer.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    else if (LStep.startsWith(u"wait:"))
      Settle(LStep.mid(5).toInt());
    else if (LStep == u"delete")
      LForm->ActionDeleteSelectedConversation->trigger();
    else if (LStep.startsWith(u"clear:"))
    {
      // Replaces the whole queue, so the next question gets exactly this text as its answer, e.g.
      // "no" for clear:no.
      LAnswers = {LStep.mid(6)};
      LForm->ActionClearAllConversations->trigger();
    }
    else if (LStep == u"api" || LStep == u"model")
    {
      const bool LApi = LStep == u"api";
      QToolButton* LItem = LApi ? LForm->TitleBarItemAPI : LForm->TitleBarItemModel;
      QTest::mouseClick(LItem, Qt::LeftButton);
      QCoreApplication::processEvents();
      // The picker is read after the click and the event pass, and its rows and height stay in
      // LState until the next api or model step.
      TPopupPickerDialog* LPicker = LApi ? static_cast<TPopupPickerDialog*>(LForm->PopupAIChatAPIDialog)
                                         : static_cast<TPopupPickerDialog*>(LForm->PopupAIChatModelDialog);
      LState.PickerRows.clear();
      for (int32_t LRow = 0; LRow < LPicker->RowCount(); ++LRow)
        LState.PickerRows.append(LPicker->RowText(LRow));
      LState.PickerHeight = LPicker->height();
    }
    else if (LStep.startsWith(u"options:"))
    {
      const QStringList LValues = LStep.mid(8).split(u',');
      if (LValues.size() != 4)
        return Usage();
      // The dialog's own modal run, its track bars moved by keys.
      SetModalRunner(
          [&LValues, &LState](QDialog* ADialog)
          {
            auto* LDialog = qobject_cast<TPopupAIChatOptionsDialog*>(ADialog);
            if (!LDialog)
              return ADialog->exec();
            LDialog->show();
            // Same order as the P,F,T,TP values.
            const QSlider* const LBars[] = {LDialog->TrackBarPresencePenalty, LDialog->TrackBarFrequencyPenalty,
                                            LDialog->TrackBarTemperature, LDialog->TrackBarTopP};
            for (size_t LIndex = 0; LIndex < std::size(LBars); ++LIndex)
            {
              auto* LBar = const_cast<QSlider*>(LBars[LIndex]);
              LBar->setFocus();
              // Home moves the bar to its minimum, then Right is pressed (value minus minimum)
              // times. For example, with minimum 0 and value 7, Right is pressed seven times; a
              // value at or below the minimum gives no presses.
              QTest::keyClick(LBar, Qt::Key_Home);
              for (int LStep = LBar->minimum(); LStep < LValues[qsizetype(LIndex)].toInt(); ++LStep)
                QTest::keyClick(LBar, Qt::Key_Right);
            }
            LState.OptionLabels.clear();
            for (QLabel* LLabel : LDialog->ValueLabels)
              LState.OptionLabels.append(LLabel->text());
            // OK ends the dialog's run, and its result is returned as exec would return it.
            QTest::mouseClick(LDialog->ButtonOK, Qt::LeftButton);
            return LDialog->result();
          });
      // The runner acts only on an options dialog; any other dialog reached from this click runs
      // through exec. The runner is cleared afterwards so later dialogs run normally.
      QTest::mouseClick(LForm->TitleBarItemMenu, Qt::LeftButton);
      SetModalRunner({});
    }
    else if (LStep == u"close")
    {
      // Processing events right after close lets its effects, including any destruction of the
      // form, happen before the next step tests LForm.
      LForm->close();
      QCoreApplication::processEvents();
    }
    else if (LStep == u"state")
    {
      if (LForm)
        PrintJson(State(*LForm, LState));
      else
        PrintJson({{QStringLiteral("closed"), true}});
    }
    else
      return Usage();
  }
  // Deleting a null pointer does nothing, so this line also holds after the form was destroyed.
  delete LForm;
  return LResult;
}

// The true flag runs this command under a QApplication on the offscreen platform, which the form's
// widgets need.
const TProbeRegistration GRegistration({"ai-chat", "--url BASE [--ini FILE] [--parent-height N] STEP...",
                                        "the chat window offscreen on the settings file FILE (its archive beside "
                                        "it), every provider's host BASE; steps new select:N[.M] type:TEXT "
                                        "keys:SEQ wait delete clear:yes|no api model options:P,F,T,TP wait:MS "
                                        "close state",
                                        Run, true});

} // namespace
} // namespace ProbeAIChatCommand
