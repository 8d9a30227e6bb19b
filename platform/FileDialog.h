#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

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
