#pragma once

#include "Scrivora.Dialog.Base.h"

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

// "Confirmation": which package of a new version to download. The result
// codes: 12 EXE installer, 4 MSI installer, 3 Zip package, 5 7-Zip package,
// 2 Cancel. The last choice and the place are kept in the settings.
class TConfirmDownloadDialog : public TBaseDialog
{
  Q_OBJECT

public:
  static constexpr int CResultExe = 12;
  static constexpr int CResultMsi = 4;
  static constexpr int CResultZip = 3;
  static constexpr int CResult7Zip = 5;
  static constexpr int CResultCancel = 2;

  explicit TConfirmDownloadDialog(QWidget* AOwner = nullptr);
  ~TConfirmDownloadDialog() override;

  QFrame* PanelClient;
  QLabel* Image;
  QLabel* LabelConfirmation;
  QRadioButton* RadioButtonEXEInstaller;
  QRadioButton* RadioButtonMSIInstaller;
  QRadioButton* RadioButtonZipPackage;
  QRadioButton* RadioButton7ZipPackage;
  QFrame* PanelBottom;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

  // The number of the checked format: 0 EXE, 1 MSI, 2 Zip, 3 7-Zip.
  int CheckedIndex() const;
  // The result code of the checked format.
  int CheckedResult() const;

  static int ClassShowModal(QWidget* AOwner);

private:
  void ReadIniFile();
  void WriteIniFile();
  bool FPlaced = false;
};
