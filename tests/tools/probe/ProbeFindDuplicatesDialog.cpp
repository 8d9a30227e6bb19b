// probe find-duplicates-dialog: the find-duplicates dialog offscreen, step by step.

#include "Probe.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Dialog.FindDuplicates.h"
#include "Scrivora.Options.Container.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace ProbeFindDuplicatesDialogCommand
{
namespace
{

QJsonArray Items(const QComboBox* ACombo)
{
  QJsonArray LItems;
  for (int LIndex = 0; LIndex < ACombo->count(); ++LIndex)
    LItems.append(ACombo->itemText(LIndex));
  return LItems;
}

int Run(const QStringList& AArguments)
{
  QStringList LSteps;
  QString LIniFolder;
  for (int LIndex = 0; LIndex < AArguments.size(); ++LIndex)
    if (AArguments[LIndex] == u"--ini" && LIndex + 1 < AArguments.size())
      LIniFolder = AArguments[++LIndex];
    else
      LSteps.append(AArguments[LIndex]);
  AppParams.UseIni = !LIniFolder.isEmpty();
  if (AppParams.UseIni)
  {
    AppParams.IniPath = QFileInfo(LIniFolder).absoluteFilePath();
    AppParams.ApplicationIniFilename = QDir(AppParams.IniPath).filePath(QStringLiteral("scrivora"));
  }
  OptionsContainer().NoIni();
  TFindDuplicatesDialog* LDialog = nullptr;
  for (const QString& LStep : LSteps)
  {
    const QString LName = LStep.section(u':', 0, 0);
    const QString LArgument = LStep.section(u':', 1);
    if (LName == u"get")
    {
      LDialog = FindDuplicatesDialog();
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
      if (auto* LBox = LDialog->findChild<QCheckBox*>(LKey))
        LBox->setChecked(LValue == u"1" || LValue == u"true");
      else if (auto* LRadio = LDialog->findChild<QRadioButton*>(LKey))
        LRadio->setChecked(true);
      else if (auto* LSpin = LDialog->findChild<QSpinBox*>(LKey))
        LSpin->setValue(LValue.toInt());
      else if (auto* LCombo = LDialog->findChild<QComboBox*>(LKey))
        LCombo->setEditText(LValue);
      else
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
      QJsonArray LChecked;
      for (const QAbstractButton* LButton : LDialog->findChildren<QAbstractButton*>())
        if (LButton->isCheckable() && LButton->isChecked() && !LButton->objectName().isEmpty())
          LChecked.append(LButton->objectName());
      const QJsonObject LState{{QStringLiteral("checked"), LChecked},
                               {QStringLiteral("MinimumCharacters"), LDialog->SpinEditMinimumCharacters->value()},
                               {QStringLiteral("MinimumBlockSize"), LDialog->SpinEditMinimumBlockSize->value()},
                               {QStringLiteral("FileMask"), Items(LDialog->ComboBoxFileMask)},
                               {QStringLiteral("Directory"), Items(LDialog->ComboBoxDirectories)}};
      ProbeOut(QString::fromUtf8(QJsonDocument(LState).toJson(QJsonDocument::Compact)) + u'\n');
    }
    else
    {
      ProbeError(QStringLiteral("unknown step \"%1\"\n").arg(LStep));
      return 2;
    }
  }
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
