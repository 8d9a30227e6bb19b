#pragma once

#include "Scrivora.Dialog.Base.h"

#include <functional>

class QLayout;
class QPushButton;
class TMyEdit;

// "New folder": the full remote path of a folder to make.
class TNewFolderDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TNewFolderDialog(QWidget* AOwner = nullptr);

  // The path, trimmed.
  QString Path() const;
  void ActionOKExecute();

  TMyEdit* EditPath;
  QPushButton* ButtonCancel;
  QPushButton* ButtonOK;
};

// The look the new-folder and upload dialogs share: a fixed frame on top,
// the alpha-blend option, and a labelled edit of 32767 characters at most.
void SetUpRemoteNameDialog(TBaseDialog* ADialog, const QString& AName, const QString& ACaption);
TMyEdit* AddRemoteNameEdit(TBaseDialog* ADialog, QLayout* ALayout, const QString& AName, const QString& ALabel);
// "Cancel" and the default OK, which runs AOK; the row is added to ALayout.
void AddRemoteNameButtons(TBaseDialog* ADialog, QLayout* ALayout, QPushButton*& ACancel, QPushButton*& AOK,
                          const std::function<void()>& AOKRun);
