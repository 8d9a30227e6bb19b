#pragma once

#include <QString>
#include <QStringList>

// The user's terminal emulator and shells, for the command prompt, the
// shell windows and their stored commands.
struct TTerminal
{
  // Empty when none was found.
  QString Program;
  // What comes before a command to run in it: "-e", "--" or "-x".
  QStringList RunSwitch;
};

// x-terminal-emulator, then $TERMINAL, then the first of gnome-terminal,
// konsole, xfce4-terminal and xterm on PATH.
TTerminal FindTerminal();
// The names FindTerminal looks for, for a message when none is there.
QString TerminalCandidatesText();
// $SHELL, else the account's shell, else /bin/sh.
QString UserShell();

// What the terminal is started with to run ACommand in AShell and then stay
// open with an interactive AShell: the command text is one argument that
// the shell evaluates, so no quoting of ours is involved. With
// APkexec (the path of pkexec) the shell and what follows it run elevated.
QStringList TerminalCommandArguments(const TTerminal& ATerminal, const QString& AShell, const QString& ACommand,
                                     const QString& APkexec = QString());
