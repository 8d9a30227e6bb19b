#pragma once

#include "Scrivora.Dialog.Base.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QToolButton;
class TMyComboBox;
class TMyEdit;

// The settings of a local directory tab: its name, root folder, where the
// drive and file-type boxes go and whether other branches are left out.
class TDirectoryTabDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TDirectoryTabDialog(QWidget* AOwner = nullptr);

  TMyEdit* EditTabName;
  TMyEdit* EditRootDirectory;
  QToolButton* SpeedButtonRootDrectory;
  QGroupBox* GroupBoxOptions;
  TMyComboBox* ComboBoxDrives;
  TMyComboBox* ComboBoxFileMask;
  QCheckBox* CheckBoxExcludeOtherDirectoryBranches;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

  // True when it closed with OK.
  bool Open(TDialogType ADialogType);

  QString TabName() const;
  void SetTabName(const QString& AValue);
  // With a trailing "/".
  QString RootDirectory() const;
  void SetRootDirectory(const QString& AValue);
  // 0 hidden, 1 bottom, 2 top.
  int32_t ShowDrives() const;
  void SetShowDrives(int32_t AValue);
  int32_t ShowFileType() const;
  void SetShowFileType(int32_t AValue);
  bool ExcludeOtherBranches() const;
  void SetExcludeOtherBranches(bool AValue);

  // The checks of OK, in order; false with the message shown.
  bool Validate();

private:
  void ActionOKExecute();
  void ActionRootDirectoryClick();
  void FillPositions(TMyComboBox* ABox);
};
