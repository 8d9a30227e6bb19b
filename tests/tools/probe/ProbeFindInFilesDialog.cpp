// probe find-in-files-dialog and probe item-list: the request dialog and the
// list editor offscreen, step by step.

#include "Action.h"
#include "MessageDialog.h"
#include "ModalRunner.h"
#include "Probe.h"
#include "ProbeAnswers.h"
#include "ProbeSearchDialogs.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Dialog.FindInFiles.h"
#include "Scrivora.Dialog.InputQuery.h"
#include "Scrivora.Dialog.ItemList.h"
#include "Scrivora.Options.Container.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace ProbeFindInFilesDialogCommand
{
namespace
{

// Messages are printed and answered OK; nothing waits on a modal loop.
void InstallPrintingMessages()
{
  // Unlike the find-duplicates probe, messages go to ProbeOut so they mix into the step output,
  // and each is answered with mrOk.
  SetMessageDialogFactory(
      [](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
         TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm>
      {
        ProbeOut(QStringLiteral("error ") + AMessage + u'\n');
        return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault, mrOk);
      });
}

// Runs the dialog steps in order on the dialog from FindInFilesDialog; the first bad step or
// unknown property ends the run with 2.
int RunDialog(const QStringList& AArguments)
{
  const QStringList LSteps = ProbeSearchDialogs::TakeIniFolder(AArguments);
  InstallPrintingMessages();
  TFindInFilesDialog* LDialog = nullptr;
  bool LAccepted = false;
  for (const QString& LStep : LSteps)
  {
    const QString LName = LStep.section(u':', 0, 0);
    const QString LArgument = LStep.section(u':', 1);
    if (LName == u"get")
    {
      LDialog = FindInFilesDialog();
      // A new get clears LAccepted, so state reports false until an ok on this dialog.
      LAccepted = false;
      continue;
    }
    if (!LDialog)
    {
      ProbeError(QStringLiteral("\"%1\" needs a get first\n").arg(LStep));
      return 2;
    }
    if (LName == u"set")
    {
      const QString LKey = LArgument.section(u'=', 0, 0);
      const QString LValue = LArgument.section(u'=', 1);
      // FindWhat, Directories and FileType go through the dialog's own setters or the mask's edit
      // text; other keys are tried by SetControl.
      if (LKey == u"FindWhat")
        LDialog->SetFindWhat(LValue);
      else if (LKey == u"Directories")
        LDialog->SetDirectories(LValue);
      else if (LKey == u"FileType")
        LDialog->ComboBoxFileMask->setEditText(LValue);
      else if (!ProbeSearchDialogs::SetControl(LDialog, LKey, LValue))
      {
        ProbeError(QStringLiteral("unknown property \"%1\"\n").arg(LKey));
        return 2;
      }
    }
    else if (LName == u"engine")
      LDialog->SetSearchEngine(TVellocSearchEngine(std::clamp(LArgument.toInt(), 0, 3)));
    else if (LName == u"ok")
    {
      // The OK action is executed directly, and accepted is true only if the dialog's result is
      // then mrOk.
      LDialog->ActionOKExecute();
      LAccepted = LDialog->result() == mrOk;
    }
    else if (LName == u"cancel")
      LDialog->ButtonCancel->click();
    else if (LName == u"items")
    {
      // The list name runs to the next colon; any name other than TextToFind or FileMask picks the
      // directories list, e.g. "Directory".
      const QString LList = LArgument.section(u':', 0, 0);
      QComboBox* LCombo = LList == u"TextToFind" ? LDialog->ComboBoxTextToFind
                          : LList == u"FileMask" ? LDialog->ComboBoxFileMask
                                                 : LDialog->ComboBoxDirectories;
      const QStringList LItems = LArgument.section(u':', 1).split(u';', Qt::SkipEmptyParts);
      // The runner stands in for the item list's modal loop: it fills the list with the given
      // items and returns mrOk, while any other dialog gets mrCancel.
      SetModalRunner(
          [LItems](QDialog* AList)
          {
            auto* LItemList = qobject_cast<TItemListDialog*>(AList);
            if (!LItemList)
              return int(mrCancel);
            LItemList->SetItems(LItems);
            return int(mrOk);
          });
      LDialog->EditItems(LCombo);
      // The runner is removed right after, so later steps open dialogs normally.
      SetModalRunner({});
    }
    else if (LName == u"state")
    {
      QJsonObject LState{{QStringLiteral("FindWhat"), LDialog->FindWhat()},
                         {QStringLiteral("FileType"), LDialog->FileType()},
                         {QStringLiteral("Directories"), LDialog->Directories()},
                         {QStringLiteral("SearchEngine"), int(LDialog->SearchEngine())},
                         {QStringLiteral("SearchInCurrentFile"), LDialog->SearchInCurrentFile()},
                         {QStringLiteral("SearchInDirectories"), LDialog->SearchInDirectories()},
                         {QStringLiteral("SearchIgnoreComments"), LDialog->SearchIgnoreComments()},
                         {QStringLiteral("SearchMatchCase"), LDialog->SearchMatchCase()},
                         {QStringLiteral("WholeWords"), LDialog->WholeWords()},
                         {QStringLiteral("IncludeSubdirectories"), LDialog->IncludeSubdirectories()},
                         {QStringLiteral("ShowOnlyResult"), LDialog->ShowOnlyResult()},
                         {QStringLiteral("ShowOnlyResultEnabled"), LDialog->CheckBoxShowOnlyResult->isEnabled()},
                         {QStringLiteral("okEnabled"), LDialog->ActionOK->isEnabled()},
                         {QStringLiteral("accepted"), LAccepted},
                         {QStringLiteral("caption"), LDialog->windowTitle()},
                         {QStringLiteral("TextToFind"), ProbeSearchDialogs::ComboItems(LDialog->ComboBoxTextToFind)},
                         {QStringLiteral("FileMask"), ProbeSearchDialogs::ComboItems(LDialog->ComboBoxFileMask)},
                         {QStringLiteral("Directory"), ProbeSearchDialogs::ComboItems(LDialog->ComboBoxDirectories)}};
      ProbeOut(QString::fromUtf8(QJsonDocument(LState).toJson(QJsonDocument::Compact)) + u'\n');
    }
    else
    {
      ProbeError(QStringLiteral("unknown step \"%1\"\n").arg(LStep));
      return 2;
    }
  }
  delete LDialog;
  SetMessageDialogFactory({});
  return 0;
}

// The first argument is the semicolon list that fills the dialog; every later argument is a step.
int RunItemList(const QStringList& AArguments)
{
  if (AArguments.isEmpty())
  {
    ProbeError(QStringLiteral("usage: probe item-list A;B;... STEP...\n"));
    return 2;
  }
  // Ini use is switched off in both AppParams and OptionsContainer before the dialog is built.
  AppParams.UseIni = false;
  OptionsContainer().NoIni();
  InstallPrintingMessages();
  TItemListDialog LDialog;
  LDialog.SetItems(AArguments[0].split(u';', Qt::SkipEmptyParts));
  QString LAnswer;
  // Any input query opened by insert or edit is answered with LAnswer and mrOk; other dialogs get
  // mrCancel.
  SetModalRunner(
      [&LAnswer](QDialog* ADialog)
      {
        auto* LQuery = qobject_cast<TInputQueryDialog*>(ADialog);
        if (!LQuery)
          return int(mrCancel);
        LQuery->EditValue->setText(LAnswer);
        return int(mrOk);
      });
  for (const QString& LStep : AArguments.mid(1))
  {
    const QString LName = LStep.section(u':', 0, 0);
    const QString LArgument = LStep.section(u':', 1);
    if (LName == u"select")
    {
      // Text that is not a number reads as 0, so "select:x" selects the first row.
      const int LRow = LArgument.toInt();
      LDialog.ListBox->setCurrentRow(LRow);
      // A negative row also clears the selection, which is how "select:-1" means none.
      if (LRow < 0)
        LDialog.ListBox->clearSelection();
      // Actions are updated after the selection changes so their enabled state follows it.
      LDialog.UpdateActions();
    }
    else if (LName == u"insert" || LName == u"edit")
    {
      // LAnswer is set before the trigger because the runner reads it when the query opens.
      LAnswer = LArgument;
      (LName == u"insert" ? LDialog.ActionInsert : LDialog.ActionEdit)->trigger();
    }
    else if (LName == u"delete" || LName == u"clear" || LName == u"up" || LName == u"down" || LName == u"sort")
    {
      TAction* LAction = LName == u"delete"  ? LDialog.ActionDelete
                         : LName == u"clear" ? LDialog.ActionClearAll
                         : LName == u"up"    ? LDialog.ActionMoveUp
                         : LName == u"down"  ? LDialog.ActionMoveDown
                                             : LDialog.ActionSort;
      // Actions are updated first, and a disabled action is skipped without error.
      LDialog.UpdateActions();
      if (LAction->isEnabled())
        LAction->trigger();
    }
    else if (LName == u"state")
    {
      // Reports items, the current row (-1 for none) and each action's enabled state keyed by its
      // object name.
      LDialog.UpdateActions();
      QJsonObject LEnabled;
      for (TAction* LAction : {LDialog.ActionInsert, LDialog.ActionEdit, LDialog.ActionDelete, LDialog.ActionClearAll,
                               LDialog.ActionMoveUp, LDialog.ActionMoveDown, LDialog.ActionSort})
        LEnabled.insert(LAction->objectName(), LAction->isEnabled());
      ProbeOut(QString::fromUtf8(
                   QJsonDocument(QJsonObject{{QStringLiteral("items"), QJsonArray::fromStringList(LDialog.Items())},
                                             {QStringLiteral("selected"), LDialog.ListBox->currentRow()},
                                             {QStringLiteral("enabled"), LEnabled}})
                       .toJson(QJsonDocument::Compact)) +
               u'\n');
    }
    else
    {
      ProbeError(QStringLiteral("unknown step \"%1\"\n").arg(LStep));
      return 2;
    }
  }
  // Reached only when every step succeeded.
  SetModalRunner({});
  SetMessageDialogFactory({});
  return 0;
}

const TProbeRegistration GDialog(
    {"find-in-files-dialog", "[--ini FOLDER] STEP...",
     "the find-in-files dialog offscreen: get, set:NAME=VALUE, engine:N, ok, cancel, "
     "items:TextToFind|FileMask|Directory:A;B, state (the properties, okEnabled, accepted, the three lists); each "
     "message prints \"error TEXT\"",
     &RunDialog, true});

const TProbeRegistration GItemList({"item-list", "A;B;... STEP...",
                                    "the item list dialog offscreen: select:N (-1 for none), insert:TEXT, edit:TEXT, "
                                    "delete, clear, up, down, sort, state (items, selected, enabled by action)",
                                    &RunItemList, true});

} // namespace
} // namespace ProbeFindInFilesDialogCommand
