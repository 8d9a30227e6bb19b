#include "Terminal.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <pwd.h>
#include <unistd.h>

namespace TerminalLayer
{

// The switch each known terminal takes before the program it runs; others
// take "-e", as x-terminal-emulator must.
QStringList RunSwitchOf(const QString& AProgram)
{
  const QString LName = QFileInfo(AProgram).fileName();
  if (LName == QLatin1String("gnome-terminal") || LName == QLatin1String("kgx"))
    return {QStringLiteral("--")};
  if (LName == QLatin1String("xfce4-terminal"))
    return {QStringLiteral("-x")};
  if (LName == QLatin1String("kitty") || LName == QLatin1String("foot"))
    return {};
  return {QStringLiteral("-e")};
}

// Shells whose "-c" takes a script and then $0, $1 as the POSIX shell does.
bool IsPosixShell(const QString& AShell)
{
  static const QStringList CNames{QStringLiteral("sh"),   QStringLiteral("bash"), QStringLiteral("dash"),
                                  QStringLiteral("zsh"),  QStringLiteral("ksh"),  QStringLiteral("mksh"),
                                  QStringLiteral("ash"),  QStringLiteral("yash"), QStringLiteral("oksh"),
                                  QStringLiteral("loksh")};
  return CNames.contains(QFileInfo(AShell).fileName());
}

} // namespace TerminalLayer

TTerminal FindTerminal()
{
  QStringList LCandidates{QStringLiteral("x-terminal-emulator")};
  const QString LUserTerminal = qEnvironmentVariable("TERMINAL").trimmed();
  if (!LUserTerminal.isEmpty())
    LCandidates.append(LUserTerminal);
  LCandidates << QStringLiteral("gnome-terminal") << QStringLiteral("konsole") << QStringLiteral("xfce4-terminal")
              << QStringLiteral("xterm");
  for (const QString& LCandidate : LCandidates)
  {
    const QString LProgram = QStandardPaths::findExecutable(LCandidate);
    if (!LProgram.isEmpty())
      return {LProgram, TerminalLayer::RunSwitchOf(LProgram)};
  }
  return {};
}

QString TerminalCandidatesText()
{
  return QStringLiteral("x-terminal-emulator, $TERMINAL, gnome-terminal, konsole, xfce4-terminal, xterm");
}

QString UserShell()
{
  const QString LShell = qEnvironmentVariable("SHELL").trimmed();
  if (!LShell.isEmpty())
    return LShell;
  if (const passwd* LEntry = ::getpwuid(::getuid()); LEntry && LEntry->pw_shell && *LEntry->pw_shell)
    return QString::fromLocal8Bit(LEntry->pw_shell);
  return QStringLiteral("/bin/sh");
}

QStringList TerminalCommandArguments(const TTerminal& ATerminal, const QString& AShell, const QString& ACommand,
                                     const QString& APkexec)
{
  // "$0" is the shell that stays open, "$1" the command: the shell reads the
  // command as the user wrote it, and nothing is quoted by us. A shell of
  // another syntax gets the command from the POSIX shell.
  const QString LRunner = TerminalLayer::IsPosixShell(AShell) ? AShell : QStringLiteral("/bin/sh");
  QStringList LArguments = ATerminal.RunSwitch;
  if (!APkexec.isEmpty())
    LArguments << APkexec;
  LArguments << LRunner << QStringLiteral("-c") << QStringLiteral("eval \"$1\"; exec \"$0\"") << AShell << ACommand;
  return LArguments;
}
