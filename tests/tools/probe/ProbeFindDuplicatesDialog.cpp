// probe find-duplicates-dialog: the find-duplicates dialog offscreen, step by step.

#include "Probe.h"
#include "ProbeSearchDialogs.h"
#include "Scrivora.Dialog.FindDuplicates.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSpinBox>

namespace ProbeFindDuplicatesDialogCommand
{
namespace
{

// TakeIniFolder removes the ini option first; the rest are steps run in order, and the first bad
// step ends the run with 2 before any later step.
int Run(const QStringList& AArguments)
{
  const QStringList LSteps = ProbeSearchDialogs::TakeIniFolder(AArguments);
  TFindDuplicatesDialog* LDialog = nullptr;
  for (const QString& LStep : LSteps)
  {
    // section splits at the first colon only, so "set:X=a:b" gives name "set" and argument
    // "X=a:b".
    const QString LName = LStep.section(u':', 0, 0);
    const QString LArgument = LStep.section(u':', 1);
    if (LName == u"get")
    {
      // A later get fetches the dialog again through FindDuplicatesDialog.
      LDialog = FindDuplicatesDialog();
      continue;
    }
    // Every step except get needs a dialog, so a run starting with "state" fails with 2.
    if (!LDialog)
    {
      ProbeError(QStringLiteral("\"%1\" needs a get first\n").arg(LStep));
      return 2;
    }
    if (LName == u"set")
    {
      const QString LKey = LArgument.section(u'=', 0, 0);
      // The value keeps everything after the first '=', so "K=a=b" sets K to "a=b".
      const QString LValue = LArgument.section(u'=', 1);
      if (!ProbeSearchDialogs::SetControl(LDialog, LKey, LValue))
      {
        ProbeError(QStringLiteral("unknown control \"%1\"\n").arg(LKey));
        return 2;
      }
    }
    else if (LName == u"ok")
      LDialog->ButtonOK->click();
    else if (LName == u"cancel")
      LDialog->ButtonCancel->click();
    else if (LName == u"state")
    {
      // Only checkable, checked buttons that have an object name are listed, so unnamed controls
      // never show up.
      QJsonArray LChecked;
      for (const QAbstractButton* LButton : LDialog->findChildren<QAbstractButton*>())
        if (LButton->isCheckable() && LButton->isChecked() && !LButton->objectName().isEmpty())
          LChecked.append(LButton->objectName());
      const QJsonObject LState{
          {QStringLiteral("checked"), LChecked},
          {QStringLiteral("MinimumCharacters"), LDialog->SpinEditMinimumCharacters->value()},
          {QStringLiteral("MinimumBlockSize"), LDialog->SpinEditMinimumBlockSize->value()},
          {QStringLiteral("FileMask"), ProbeSearchDialogs::ComboItems(LDialog->ComboBoxFileMask)},
          {QStringLiteral("Directory"), ProbeSearchDialogs::ComboItems(LDialog->ComboBoxDirectories)}};
      // Each state prints as one compact JSON object on its own line.
      ProbeOut(QString::fromUtf8(QJsonDocument(LState).toJson(QJsonDocument::Compact)) + u'\n');
    }
    else
    {
      ProbeError(QStringLiteral("unknown step \"%1\"\n").arg(LStep));
      return 2;
    }
  }
  // Reached only when every step succeeded.
  ReleaseFindDuplicatesDialog();
  return 0;
}

const TProbeRegistration GFindDuplicatesDialog(
    {"find-duplicates-dialog", "[--ini FOLDER] STEP...",
     "the find-duplicates dialog offscreen: get, set:NAME=VALUE, ok, cancel, state (checked boxes and radio buttons "
     "by name, MinimumCharacters, MinimumBlockSize, the two lists)",
     &Run, true});

} // namespace
} // namespace ProbeFindDuplicatesDialogCommand
