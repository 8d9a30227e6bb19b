#pragma once

#include "Scrivora.Dialog.Base.h"

class QPushButton;
class TMyEdit;

// "Upload": the remote name a document is stored under.
class TUploadDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TUploadDialog(QWidget* AOwner = nullptr);

  // The trimmed path followed directly by the trimmed name.
  QString Filename() const;
  void ActionUploadExecute();

  TMyEdit* EditFilename;
  TMyEdit* EditPath;
  QPushButton* ButtonCancel;
  QPushButton* ButtonOK;
};
