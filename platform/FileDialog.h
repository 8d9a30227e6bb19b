#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The desktop's own file dialogs (the default), or Qt's.
void SetNativeFileDialogs(bool AValue);
bool NativeFileDialogs();

// What an open dialog is asked for.
struct TOpenDialogRequest
{
  QWidget* Parent = nullptr;
  QString Title;
  // Qt name filters: "Name (*.a *.b)" entries separated by ";;".
  QString Filter;
  QString InitialDir;
  bool MultiSelect = true;
};

// Tests replace the runner so that no open dialog waits on a modal loop.
// It returns the chosen files, none when the dialog was cancelled.
using TOpenDialogRunner = std::function<QStringList(const TOpenDialogRequest& ARequest)>;

QStringList RunOpenDialog(const TOpenDialogRequest& ARequest);
// Installs ARunner (empty: the desktop's dialog) and returns the one it replaces.
TOpenDialogRunner SetOpenDialogRunner(TOpenDialogRunner ARunner);

// What a save dialog is asked for.
struct TSaveDialogRequest
{
  QWidget* Parent = nullptr;
  QString Title;
  QString Filter;
  // 1-based, as the filter's entries count.
  int FilterIndex = 1;
  QString InitialDir;
  QString Filename;
  // Without the dot; appended to a name typed without an extension.
  QString DefaultExt;
};

// Tests replace the runner as they do the open dialog's. It returns the
// chosen file, empty when the dialog was cancelled.
using TSaveDialogRunner = std::function<QString(const TSaveDialogRequest& ARequest)>;

QString RunSaveDialog(const TSaveDialogRequest& ARequest);
TSaveDialogRunner SetSaveDialogRunner(TSaveDialogRunner ARunner);

// What a folder dialog is asked for.
struct TDirectoryDialogRequest
{
  QWidget* Parent = nullptr;
  QString Title;
  QString InitialDir;
};

// Tests replace the runner as they do the open dialog's. It returns the
// chosen folder, empty when the dialog was cancelled.
using TDirectoryDialogRunner = std::function<QString(const TDirectoryDialogRequest& ARequest)>;

QString RunDirectoryDialog(const TDirectoryDialogRequest& ARequest);
TDirectoryDialogRunner SetDirectoryDialogRunner(TDirectoryDialogRunner ARunner);
