#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Starts a program detached from us with an argument vector. Nothing the
// program starts goes through a shell, so a file name holding quotes, ";" or
// "$()" stays one argument. True when the program was started.
using TProcessStarter = std::function<bool(const QString& AProgram, const QStringList& AArguments)>;

// Returns the starter it replaces; an empty one restores the default, which
// starts the program found in PATH with QProcess::startDetached.
TProcessStarter SetProcessStarter(TProcessStarter AStarter);

bool StartProcess(const QString& AProgram, const QStringList& AArguments);
