// The terminal found on PATH and how it is asked to run a command, and the
// process starter's working folder and failure reason.

#include "Terminal.h"
#include "ProcessStarter.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TerminalTest
{
namespace
{

// Environment variables set for one test and put back after it.
class TEnvironment
{
public:
  // Only the value from before the first Set of each name is saved, so later Sets in the same
  // scope do not change what the destructor puts back.
  void Set(const char* AName, const QByteArray& AValue)
  {
    if (!FSaved.contains(AName))
      FSaved.insert(AName, {qEnvironmentVariableIsSet(AName), qgetenv(AName)});
    // A null array unsets the variable; an empty but non-null one sets it to the empty string.
    if (AValue.isNull())
      qunsetenv(AName);
    else
      qputenv(AName, AValue);
  }
  // Puts back each saved variable, or unsets it if it was not set before.
  ~TEnvironment()
  {
    for (auto LEntry = FSaved.cbegin(); LEntry != FSaved.cend(); ++LEntry)
      if (LEntry.value().first)
        qputenv(LEntry.key().constData(), LEntry.value().second);
      else
        qunsetenv(LEntry.key().constData());
  }

private:
  QHash<QByteArray, QPair<bool, QByteArray>> FSaved;
};

// A shell script with mode 0755, enough for a PATH search to count it as a program.
void MakeProgram(const QString& APath)
{
  QFile LFile(APath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write("#!/bin/sh\n");
  LFile.close();
  ::chmod(QFile::encodeName(APath).constData(), 0755);
}

} // namespace

TEST(TerminalTest, TheFirstTerminalOfTheOrderIsTakenWithItsOwnSwitch)
{
  struct TRow
  {
    const char* Name;
    QStringList Programs;
    QByteArray Terminal;
    const char* Found;
    QStringList Switch;
  };
  // PATH holds only each row's fresh folder. Row 1: x-terminal-emulator wins over TERMINAL. Row 2:
  // TERMINAL wins over xterm. Row 3: TERMINAL is empty, so gnome-terminal wins over konsole and
  // xterm and takes "--". Row 4: TERMINAL is unset. Row 5: TERMINAL names a program that is
  // missing, and the result is empty.
  const TRow LRows[] = {
      {"the Debian alternative first", {"x-terminal-emulator", "xterm", "mine"}, "mine", "x-terminal-emulator", {"-e"}},
      {"then the user's choice", {"xterm", "mine"}, "mine", "mine", {"-e"}},
      {"then the known ones in order", {"xterm", "konsole", "gnome-terminal"}, "", "gnome-terminal", {"--"}},
      {"xfce's takes -x", {"xfce4-terminal", "xterm"}, QByteArray(), "xfce4-terminal", {"-x"}},
      {"none", {}, "missing", "", {}},
  };
  for (const TRow& LRow : LRows)
  {
    QTemporaryDir LBin;
    for (const QString& LProgram : LRow.Programs)
      MakeProgram(LBin.filePath(LProgram));
    TEnvironment LEnvironment;
    LEnvironment.Set("PATH", LBin.path().toUtf8());
    LEnvironment.Set("TERMINAL", LRow.Terminal);
    const TTerminal LTerminal = FindTerminal();
    // Program is the full path of the program found on PATH.
    EXPECT_EQ(LTerminal.Program, *LRow.Found ? LBin.filePath(QString::fromLatin1(LRow.Found)) : QString()) << LRow.Name;
    EXPECT_EQ(LTerminal.RunSwitch, LRow.Switch) << LRow.Name;
  }
}

TEST(TerminalTest, TheCommandIsOneArgumentOfTheShellThatStaysOpen)
{
  const TTerminal LTerminal{QStringLiteral("/usr/bin/x-terminal-emulator"), {QStringLiteral("-e")}};
  // The script runs the command passed as $1, then replaces itself with $0, the user's shell, so
  // the terminal stays open. The command travels as one argument and is never quoted into the
  // script.
  const QString LScript = QStringLiteral("eval \"$1\"; exec \"$0\"");
  EXPECT_EQ(TerminalCommandArguments(LTerminal, QStringLiteral("/bin/sh"), QStringLiteral("ls 'a b' | wc -l")),
            (QStringList{"-e", "/bin/sh", "-c", LScript, "/bin/sh", "ls 'a b' | wc -l"}));
  // An elevating program goes between the run switch and the shell.
  EXPECT_EQ(TerminalCommandArguments(LTerminal, QStringLiteral("/bin/bash"), QStringLiteral("id"),
                                     QStringLiteral("/usr/bin/pkexec")),
            (QStringList{"-e", "/usr/bin/pkexec", "/bin/bash", "-c", LScript, "/bin/bash", "id"}));
  // A shell of another syntax stays open, the command runs in the POSIX shell.
  EXPECT_EQ(TerminalCommandArguments(LTerminal, QStringLiteral("/usr/bin/fish"), QStringLiteral("id")),
            (QStringList{"-e", "/bin/sh", "-c", LScript, "/usr/bin/fish", "id"}));

  TEnvironment LEnvironment;
  // SHELL comes first. When it is unset, the passwd entry's shell is used, and /bin/sh when that
  // entry is empty.
  LEnvironment.Set("SHELL", "/bin/zsh");
  EXPECT_EQ(UserShell(), QStringLiteral("/bin/zsh"));
  LEnvironment.Set("SHELL", QByteArray());
  const passwd* LEntry = ::getpwuid(::getuid());
  ASSERT_NE(LEntry, nullptr);
  EXPECT_EQ(UserShell(), *LEntry->pw_shell ? QString::fromLocal8Bit(LEntry->pw_shell) : QStringLiteral("/bin/sh"));
}

TEST(ProcessStarterTest, AProgramStartsInItsFolderAndAFailureSaysWhy)
{
  QTemporaryDir LDir;
  // The folder name holds shell command substitution. No "pwned" file appearing afterwards shows
  // that the name reached the process as a path, not through a shell.
  const QString LFolder = LDir.filePath(QStringLiteral("$(touch pwned)"));
  ASSERT_TRUE(QDir().mkpath(LFolder));
  ASSERT_TRUE(
      StartProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("pwd > here.txt")}, LFolder));
  // Starting does not wait for the program, so the test polls until pwd's output file has content.
  EXPECT_TRUE(SpinUntil([&] { return QFileInfo(LFolder + QStringLiteral("/here.txt")).size() > 0; }));
  QFile LHere(LFolder + QStringLiteral("/here.txt"));
  ASSERT_TRUE(LHere.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLocal8Bit(LHere.readAll()).trimmed(), LFolder);
  EXPECT_FALSE(QFileInfo::exists(LFolder + QStringLiteral("/pwned")));

  // The rows are a missing program, a working folder that does not exist, and an empty program
  // name; each error text must contain the given reason.
  const std::tuple<const char*, QString, QString, const char*> LRows[] = {
      {"no such program", QStringLiteral("no-such-program-here"), QString(), "No such file or directory"},
      {"no such folder", QStringLiteral("/bin/true"), LDir.filePath(QStringLiteral("gone")), "chdir"},
      {"no program", QString(), QString(), "No program"},
  };
  for (const auto& [LName, LProgram, LWhere, LReason] : LRows)
  {
    QString LError;
    EXPECT_FALSE(StartProcess(LProgram, {}, LWhere, &LError)) << LName;
    EXPECT_TRUE(LError.contains(QLatin1String(LReason))) << LName << ": " << LError.toStdString();
  }
}

} // namespace TerminalTest
