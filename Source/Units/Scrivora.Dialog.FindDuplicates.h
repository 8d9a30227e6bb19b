#pragma once

#include "Scrivora.Dialog.Base.h"
#include "Scrivora.Dialog.DirectoryOptions.h"
#include "Scrivora.FindDuplicates.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TAction;

// The scope and thresholds of a find-duplicates run, kept in the "Uni.ini"
// side file.
class TFindDuplicatesDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TFindDuplicatesDialog(QWidget* AOwner = nullptr);
  ~TFindDuplicatesDialog() override;

  // The mask text, "*.*" when blank.
  QString FileTypeText() const;
  QString DirectoriesText() const;
  bool IncludeSubdirectories() const;
  bool IgnoreBlanks() const;
  bool IgnoreCase() const;
  bool ScanHorizontally() const;
  bool ScanVertically() const;
  // The engine's options as the controls hold them.
  TFindDuplicatesOptions Options() const;

  void ReadIniFile();
  void WriteIniFile();
  void ActionUpdate();
  void EditItems(QComboBox* ACombo);

  QGroupBox* GroupBoxSearch;
  QRadioButton* RadioButtonSearchAllOpenFiles;
  QRadioButton* RadioButtonSearchInDirectories;
  QGroupBox* GroupBoxSearchDirectoryOptions;
  QComboBox* ComboBoxDirectories;
  QToolButton* SpeedButtonDirectory;
  QComboBox* ComboBoxFileMask;
  QCheckBox* CheckBoxIncludeSubdirectories;
  QGroupBox* GroupBoxOptions;
  QSpinBox* SpinEditMinimumCharacters;
  QSpinBox* SpinEditMinimumBlockSize;
  QCheckBox* CheckBoxIgnoreCase;
  QCheckBox* CheckBoxIgnoreBlanks;
  QCheckBox* CheckBoxScanHorizontally;
  QCheckBox* CheckBoxScanVertically;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;
  TAction* ActionDirectoryButtonClick;
  TAction* ActionFileMaskItems;
  TAction* ActionDirectoryItems;

protected:
  void showEvent(QShowEvent* AEvent) override;
  void done(int AResult) override;

private:
  ScrivoraDialogDirectoryOptions::TDirectoryOptionsBox FDirectoryOptions;
};

// The one dialog, made on the first call; every call reads the settings again.
TFindDuplicatesDialog* FindDuplicatesDialog();
// After an accepted run the next call makes a new dialog.
void ReleaseFindDuplicatesDialog();
