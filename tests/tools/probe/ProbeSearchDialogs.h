#pragma once

// What the probes of the find-in-files and find-duplicates dialogs share:
// the settings folder of "--ini FOLDER", the lists of the history boxes and
// the controls set by name.

#include "RaRuraru.FileUtils.h"
#include "Scrivora.Options.Container.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRadioButton>
#include <QSpinBox>

namespace ProbeSearchDialogs
{

// The steps of AArguments; "--ini FOLDER" puts the settings files there,
// without it the settings file is off.
inline QStringList TakeIniFolder(const QStringList& AArguments)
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
  return LSteps;
}

inline QJsonArray ComboItems(const QComboBox* ACombo)
{
  QJsonArray LItems;
  for (int LIndex = 0; LIndex < ACombo->count(); ++LIndex)
    LItems.append(ACombo->itemText(LIndex));
  return LItems;
}

// A check box, radio button, spin edit or box of ADialog by name; false when
// it has none of that name.
inline bool SetControl(QWidget* ADialog, const QString& AName, const QString& AValue)
{
  if (auto* LBox = ADialog->findChild<QCheckBox*>(AName))
    LBox->setChecked(AValue == u"1" || AValue == u"true");
  else if (auto* LRadio = ADialog->findChild<QRadioButton*>(AName))
    LRadio->setChecked(true);
  else if (auto* LSpin = ADialog->findChild<QSpinBox*>(AName))
    LSpin->setValue(AValue.toInt());
  else if (auto* LCombo = ADialog->findChild<QComboBox*>(AName))
    LCombo->setEditText(AValue);
  else
    return false;
  return true;
}

} // namespace ProbeSearchDialogs
