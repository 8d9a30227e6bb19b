#pragma once

#include "Scrivora.Dialog.Base.h"

class QPushButton;
class TMyEdit;

// "Connect": the password of a connection whose password was not saved.
class TConnectDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TConnectDialog(QWidget* AOwner = nullptr);

  TMyEdit* EditPassword;
  QPushButton* ButtonCancel;
  QPushButton* ButtonOK;
};
