#pragma once

#include "Scrivora.Dialog.Base.h"

#include <QString>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMyComboBox;
class TMyPanel;
class TVelloc;

enum class TAESExecuteType
{
  etDecrypt,
  etEncrypt
};

// Encrypts or decrypts the selection of one editor, or its whole text, with
// AES as one undoable change. Key and IV are kept only when asked, sealed.
class TAESDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TAESDialog(QWidget* AOwner = nullptr);
  ~TAESDialog() override;

  // Shows the dialog; True only when the text was replaced. The dialog
  // deletes itself afterwards.
  bool Execute(TAESExecuteType AType, TVelloc* AEditor);

  // 16, 24 or 32 by the key size's item (any other item: 32).
  int32_t KeyBytes() const;

  TMyComboBox* ComboBoxCipherMode;
  TMyComboBox* ComboBoxKeySize;
  QLineEdit* EditSecretKey;
  QCheckBox* CheckBoxSecretKeySave;
  QLineEdit* EditIV;
  QCheckBox* CheckBoxIVSave;
  QLabel* LabelCipherMode;
  QLabel* LabelKeySize;
  QLabel* LabelSecretKey;
  QLabel* LabelIV;
  QLabel* LabelWeakness;
  TMyPanel* PanelButtons;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

protected:
  void showEvent(QShowEvent* AEvent) override;

private:
  void ButtonOKClick();
  void ComboBoxKeySizeChange();
  void EditSecretKeyChange();
  void EditIVChange();
  void ReadSettings();
  void WriteSettings();
  bool Check();

  TAESExecuteType FType = TAESExecuteType::etEncrypt;
  QString FSecretKey;
  QString FIV;
  // A stored value that is sealed but cannot be opened now: kept on disk
  // untouched unless the user enters a new one.
  bool FKeepStoredKey = false;
  bool FKeepStoredIV = false;
};

// A new dialog on the main window (one at a time: the last one is reused
// while it exists).
TAESDialog* AESDialog(QWidget* AOwner = nullptr);

// Trailing blanks of each line of a result; the last line only when
// ATrimLast (text follows it in the document otherwise).
QString TrimResultTrailingSpaces(const QString& AText, bool ATrimLast);
