#pragma once

#include "Scrivora.Dialog.Base.h"

class QCheckBox;
class QPushButton;
class QToolButton;
class TMyEdit;

// "SFTP Connection": the server, login and root folder of an SFTP tab.
class TDirectoryTabSFTPDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TDirectoryTabSFTPDialog(QWidget* AOwner = nullptr);

  TMyEdit* EditTabName;
  TMyEdit* EditServer;
  TMyEdit* EditPort;
  TMyEdit* EditUsername;
  TMyEdit* EditPassword;
  QCheckBox* CheckBoxSavePassword;
  TMyEdit* EditRootDirectory;
  TMyEdit* EditPrivateKeyFile;
  QToolButton* SpeedButtonPrivateKeyFile;
  QCheckBox* CheckBoxShowOutput;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

  bool Open();
  // 22 for a text that is no number.
  int32_t Port() const;
  // The checks of OK; false with the message shown.
  bool Validate();

private:
  void ActionPrivateKeyFileClick();
};
