#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Starts a program detached from us with an argument vector, in a working
// folder (empty: ours). Nothing the program starts goes through a shell, so a
// file name holding quotes, ";" or "$()" stays one argument. True when the
// program was started.
using TProcessStarter =
    std::function<bool(const QString& AProgram, const QStringList& AArguments, const QString& AWorkingDirectory)>;

// Returns the starter it replaces; an empty one restores the default, which
// starts the program found in PATH with QProcess::startDetached, its standard
// input read from /dev/null.
TProcessStarter SetProcessStarter(TProcessStarter AStarter);

// AError, when given, gets the reason of a failed start ("execvp: No such
// file or directory").
bool StartProcess(const QString& AProgram, const QStringList& AArguments, const QString& AWorkingDirectory = QString(),
                  QString* AError = nullptr);
