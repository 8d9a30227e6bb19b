// The main window's external tools, terminals and file manager: the
// arguments a tool gets from the document, its output captured into a tab,
// the terminals found on PATH (fake ones here, that write down how they were
// started) and the file manager reached over a private session bus.

#include "Scrivora.Main.h"

#include "Action.h"
#include "MessageDialog.h"
#include "ModalRunner.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Execute.h"
#include "Scrivora.Options.Container.h"

#include "FakeFileManager.h"
#include "MainFormHome.h"
#include "TestSupport.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace MainWindowExecuteTest
{
namespace
{

// A licence text that many systems ship, used as a large known input; the capture test skips when
// it is absent.
const QString CGPL = QStringLiteral("/usr/share/common-licenses/GPL-3");
// The fields of one tool entry are joined with this separator, so a field must not contain it.
const QString CSeparator = QStringLiteral("@#/%&");

// Returns an empty array when the file cannot be opened, so a file that is not there yet reads as
// empty; the pid check relies on this.
QByteArray ReadFileBytes(const QString& AFile)
{
  QFile LFile(AFile);
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
}

// A settings line of one tool.
QByteArray ToolEntry(int AIndex, const QString& AName, const QString& AFilename, const QString& AParameters,
                     bool AShowOutput, const QString& AShortcut = QString())
{
  // Fields in order: filename, an empty field, parameters, shortcut, name, "-1" or "0" for
  // AShowOutput, then "0". For example, ToolEntry(0, "Args", "/x", "{Text}", true) gives
  // "0=/x@#/%&@#/%&{Text}@#/%&@#/%&Args@#/%&-1@#/%&0\r\n".
  return QByteArray::number(AIndex) + '=' +
         QStringList{AFilename, QString(), AParameters, AShortcut, AName, AShowOutput ? "-1" : "0", "0"}
             .join(CSeparator)
             .toUtf8() +
         "\r\n";
}

// A folder of a probe run: its settings, its documents and its scripts.
class TExecuteHome
{
public:
  // Writes "[Options]" before ASettings, so ASettings starts with its own section headers. The bin
  // folder exists from the start so that Script and PATH can point at it.
  explicit TExecuteHome(const QByteArray& ASettings)
  {
    QDir().mkpath(FDir.filePath("config/probe"));
    QDir().mkpath(FDir.filePath("bin"));
    QFile LFile(FDir.filePath("config/probe/probe.ini"));
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write("[Options]\r\n" + ASettings);
  }
  QString Path(const QString& AName) const { return FDir.filePath(AName); }
  // Creates the parent folders first, so a name can sit inside a folder that does not exist yet,
  // such as "$(touch pwned)/doc.txt". Returns the full path.
  QString Write(const QString& AName, const QByteArray& AText) const
  {
    QDir().mkpath(QFileInfo(Path(AName)).path());
    QFile LFile(Path(AName));
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(AText);
    return Path(AName);
  }
  // An executable shell script in the run's own bin folder.
  QString Script(const QString& AName, const QByteArray& ABody) const
  {
    // The shebang is added here and mode 0755 is set next; without the execute bits a lookup on
    // PATH would not start the script.
    const QString LFile = Write("bin/" + AName, "#!/bin/sh\n" + ABody);
    ::chmod(QFile::encodeName(LFile).constData(), 0755);
    return LFile;
  }
  // Home and the working directory are both the temporary folder, so relative names in tool
  // parameters, such as accents.txt, resolve inside it. The steps follow the fixed "main-window
  // --arg -mi" arguments.
  TProbeRun Run(const QStringList& ASteps, const QList<QPair<QString, QString>>& AEnvironment = {}) const
  {
    TProbeOptions LOptions;
    LOptions.Home = FDir.path();
    LOptions.WorkingDirectory = FDir.path();
    LOptions.Environment = AEnvironment;
    return RunProbeProgram(QStringList{"main-window", "--arg", "-mi"} + ASteps, LOptions);
  }

private:
  // The folder and everything the run wrote in it are deleted with the object.
  QTemporaryDir FDir;
};

// Each output line that starts with '{' is parsed as a JSON object, in output order. The tests
// index the result by the order of their "state" steps.
QList<QJsonObject> States(const TProbeRun& ARun)
{
  QList<QJsonObject> LStates;
  for (const QString& LLine : ARun.Lines())
    if (LLine.startsWith(u'{'))
      LStates.append(QJsonDocument::fromJson(LLine.toUtf8()).object());
  return LStates;
}

// The text of the output tab of that caption.
QString OutputText(const QJsonObject& AState, const QString& ACaption)
{
  // Captions are trimmed before they are compared. A missing tab gives the text "<no tab NAME>"
  // rather than an empty string, so a closed tab can be told apart from an empty one.
  for (const QJsonValue& LTab : AState.value("output").toObject().value("tabs").toArray())
    if (LTab.toObject().value("caption").toString().trimmed() == ACaption)
      return LTab.toObject().value("text").toString();
  return QStringLiteral("<no tab %1>").arg(ACaption);
}

// Gives an empty object when no tool has that name, so value("running").toBool() is then false.
QJsonObject Tool(const QJsonObject& AState, const QString& AName)
{
  for (const QJsonValue& LTool : AState.value("tools").toArray())
    if (LTool.toObject().value("name").toString() == AName)
      return LTool.toObject();
  return {};
}

// Only lines that begin with "error " count. APart is matched anywhere in the line.
bool Errors(const TProbeRun& ARun, const QString& APart)
{
  for (const QString& LLine : ARun.Lines())
    if (LLine.startsWith(QLatin1String("error ")) && LLine.contains(APart))
      return true;
  return false;
}

// Each argument on a line of its own, in brackets.
const QByteArray CPrintArguments = "for a; do printf '[%s]\\n' \"$a\"; done\n";

} // namespace

// The parameters are split into arguments first and placeholders are replaced inside each argument
// afterwards. A value is never split again or expanded again.
TEST(MainWindowExecute, PlaceholdersAreReplacedInsideTheirArgumentsOnly)
{
  // Fixed values that hold a space, a semicolon, quotes and a placeholder name, so the rows can
  // show that each value passes through as it is.
  const auto LValue = [](TToolPlaceholder APlaceholder) -> QString
  {
    switch (APlaceholder)
    {
    case TToolPlaceholder::tpActiveFilename: return QStringLiteral("/w/a b.txt");
    case TToolPlaceholder::tpActiveFilenameOnly: return QStringLiteral("a b");
    case TToolPlaceholder::tpText: return QStringLiteral("x; touch pwned");
    case TToolPlaceholder::tpSelectedText: return QStringLiteral("{Text} \"q\"");
    default: return QStringLiteral("?");
    }
  };
  // Double quotes group words and are removed: "-o \"{ActiveFilenameOnly}.bak\" --" gives -o, "a
  // b.bak" and --. Single quotes do not group, so "'a b'" gives "'a" and "b'". A double space
  // gives no empty argument.
  const std::tuple<const char*, const char*, QStringList> LRows[] = {
      {"two placeholders", "{ActiveFilename} {Text}", {"/w/a b.txt", "x; touch pwned"}},
      {"only another letter case", "{activefilename}", {"{activefilename}"}},
      {"as written and in lower case", "{ActiveFilename} {activefilename}", {"/w/a b.txt", "/w/a b.txt"}},
      {"inside a quoted argument", "-o \"{ActiveFilenameOnly}.bak\" --", {"-o", "a b.bak", "--"}},
      {"a value is not read again", "{SelectedText} {Text}", {"{Text} \"q\"", "x; touch pwned"}},
      {"no placeholder", "-n  'a b'", {"-n", "'a", "b'"}},
  };
  for (const auto& [LName, LParameters, LArguments] : LRows)
    EXPECT_EQ(ExpandToolArguments(QString::fromUtf8(LParameters), LValue), LArguments) << LName;
  // Without a document the parameters stay as they are written.
  EXPECT_EQ(ExpandToolArguments(QStringLiteral("{ActiveFilename} {Text}"), nullptr),
            (QStringList{"{ActiveFilename}", "{Text}"}));
  // The program is put in double quotes. An argument is single-quoted only when needed: "-n" stays
  // bare, an empty argument becomes '', and it's becomes 'it'\''s.
  EXPECT_EQ(ToolCommandLine(QStringLiteral("/bin/cat"),
                            {QStringLiteral("/w/a b.txt"), QStringLiteral("it's"), QStringLiteral("-n"), QString()}),
            QStringLiteral("\"/bin/cat\" '/w/a b.txt' 'it'\\''s' -n ''"));
}

TEST(MainWindowExecute, AToolGetsTheDocumentsValuesAsExactlyTwoArguments)
{
  // This folder is kept apart from the run's home, so both folders can be checked for a stray
  // "pwned" file.
  QTemporaryDir LProbe;
  const QString LScript = LProbe.filePath("args.sh");
  const QString LLog = LProbe.filePath("detached.log");
  {
    QFile LFile(LScript);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    // The script prints its arguments to stdout and also writes them to LLog. It writes to a
    // ".part" file and renames it, so LLog only ever appears complete and the existence check
    // below never sees half of it.
    LFile.write("#!/bin/sh\n" + CPrintArguments + "{ " + CPrintArguments + "} > '" + LLog.toUtf8() + ".part'\nmv '" +
                LLog.toUtf8() + ".part' '" + LLog.toUtf8() + "'\n");
  }
  ::chmod(QFile::encodeName(LScript).constData(), 0755);
  // Args and Lower capture their output into tabs. Detached does not capture, so its arguments are
  // checked through the log. Gone names a program that does not exist. Long gets a 300000-byte
  // document as its {Text}.
  TExecuteHome LHome("[ExecuteFileItems]\r\n" + ToolEntry(0, "Args", LScript, "{ActiveFilename} {Text}", true) +
                     ToolEntry(1, "Lower", LScript, "{activefilename}", true) +
                     ToolEntry(2, "Detached", LScript, "{ActiveFilename} {Text}", false) +
                     ToolEntry(3, "Gone", "/no/such/tool", "{Text}", false) +
                     ToolEntry(4, "Long", LScript, "{Text}", true));
  // The file name holds a space and the text reads like a shell command. If any step handed them
  // to a shell, a file named pwned would appear.
  const QString LDocument = LHome.Write("a b.txt", "x; touch pwned");
  // One argument longer than the system takes.
  const QString LLong = LHome.Write("long.txt", QByteArray(300000, 'y'));
  // "wait:tools" follows each captured tool so its tab is complete before "state". Detached and
  // Gone are not waited for.
  const TProbeRun LRun =
      LHome.Run({"open:" + LDocument, "tool:Args", "wait:tools", "tool:Lower", "wait:tools", "tool:Detached",
                 "tool:Gone", "state", "open:" + LLong, "tool:Long", "wait:tools", "state"});
  const QList<QJsonObject> LStates = States(LRun);
  ASSERT_EQ(LStates.size(), 2) << LRun.Error.toStdString();
  // When a tool that does not capture fails to start, the failure is reported as an error line
  // that names the program and execv, not in a tab.
  EXPECT_TRUE(Errors(LRun, "/no/such/tool: execv")) << LRun.Out.toStdString();
  // A single argument of 300000 bytes makes the start fail, and the system's message "Argument
  // list too long" is written into the tool's own tab.
  EXPECT_TRUE(OutputText(LStates[1], "Long").contains("Argument list too long"));
  // A tab holds the quoted command line, a blank line, and then the tool's output.
  EXPECT_EQ(OutputText(LStates[0], "Args"),
            ToolCommandLine(LScript, {LDocument, "x; touch pwned"}) + "\n\n[" + LDocument + "]\n[x; touch pwned]\n");
  EXPECT_EQ(OutputText(LStates[0], "Lower"),
            ToolCommandLine(LScript, {"{activefilename}"}) + "\n\n[{activefilename}]\n");
  // Detached runs on its own, so the test polls until the renamed log exists.
  EXPECT_TRUE(SpinUntil([&] { return QFileInfo::exists(LLog); }));
  EXPECT_EQ(ReadFileBytes(LLog), "[" + LDocument.toUtf8() + "]\n[x; touch pwned]\n");
  // Neither folder holds pwned, so the document's text was never read by a shell.
  EXPECT_FALSE(QFileInfo::exists(LHome.Path("pwned")));
  EXPECT_FALSE(QFileInfo::exists(LProbe.filePath("pwned")));
}

TEST(MainWindowExecute, CapturedOutputArrivesWholeInItsTab)
{
  if (!QFileInfo::exists(CGPL))
    GTEST_SKIP() << "no licence text";
  QTemporaryDir LProbe;
  // The background sleep writes its pid here, so the test can later check that the process has
  // ended.
  const QString LPid = LProbe.filePath("sleep.pid");
  // 100,000 "é" written 255 bytes at a time: pieces end inside characters.
  QByteArray LAccents;
  // 100000 two-byte characters make 200000 bytes. Because 255 is odd, dd writes 784 full blocks
  // and then 80 bytes.
  for (int LIndex = 0; LIndex < 100000; ++LIndex)
    LAccents += "\xC3\xA9";
  // Cat is bound to a shortcut and started by that key. Sleep prints "up$((1+1))", and only the
  // shell's own output "up2" satisfies "wait:output:up2"; the command line shown at the top of the
  // tab does not.
  TExecuteHome LHome(
      "[ExecuteFileItems]\r\n" + ToolEntry(0, "Cat", "/bin/cat", CGPL, true, "Shift+Ctrl+F9") +
      ToolEntry(1, "Accents", "/bin/dd", "bs=255 status=none if=accents.txt", true) +
      ToolEntry(2, "Missing", "/no/such/tool", "-v", true) +
      ToolEntry(3, "Sleep", "/bin/sh", "-c \"sleep 1000 & echo $! > '" + LPid + "'; echo up$((1+1)); wait\"", true));
  LHome.Write("accents.txt", LAccents);
  const TProbeRun LRun =
      LHome.Run({"key:Shift+Ctrl+F9", "wait:tools", "tool:Accents", "wait:tools", "tool:Missing", "wait:tools",
                 "tool:Sleep", "wait:output:up2", "state", "action:ActionOutputCloseActive", "state"});
  const QList<QJsonObject> LStates = States(LRun);
  ASSERT_EQ(LStates.size(), 2) << LRun.Error.toStdString();
  const QString LCat = OutputText(LStates[0], "Cat");
  // EXPECT_TRUE with a 200-character excerpt keeps the failure message short for this large text.
  EXPECT_TRUE(LCat == "\"/bin/cat\" " + CGPL + "\n\n" + QString::fromUtf8(ReadFileBytes(CGPL)))
      << LCat.left(200).toStdString();
  // The shortcut is written as Shift+Ctrl+F9 and is read back in the normal order Ctrl+Shift+F9.
  EXPECT_EQ(Tool(LStates[0], "Cat").value("shortcut").toString(), QStringLiteral("Ctrl+Shift+F9"));
  // The whole decoded text must match, so characters split between pieces have to be joined back
  // together.
  EXPECT_TRUE(OutputText(LStates[0], "Accents").endsWith("\n\n" + QString::fromUtf8(LAccents)));
  const QString LMissing = OutputText(LStates[0], "Missing");
  // A program that cannot be started still gets its tab: the command line, a blank line, then the
  // start error with the system's reason.
  EXPECT_TRUE(LMissing.startsWith("\"/no/such/tool\" -v\n\nThe tool cannot be started: ")) << LMissing.toStdString();
  EXPECT_TRUE(LMissing.contains("No such file or directory")) << LMissing.toStdString();
  // The sleeping tool runs until its tab closes; then its whole group ends.
  EXPECT_TRUE(Tool(LStates[0], "Sleep").value("running").toBool());
  EXPECT_FALSE(Tool(LStates[1], "Sleep").value("running").toBool());
  EXPECT_EQ(OutputText(LStates[1], "Sleep"), QStringLiteral("<no tab Sleep>"));
  // The trailing newline from echo is removed before the bytes are used in a /proc path.
  const QByteArray LSleeper = ReadFileBytes(LPid).trimmed();
  ASSERT_FALSE(LSleeper.isEmpty()) << OutputText(LStates[0], "Sleep").toStdString();
  // /proc/PID disappears once the background sleep has ended, which shows the child of the shell
  // was stopped as well.
  EXPECT_TRUE(SpinUntil([&] { return !QFileInfo::exists("/proc/" + QString::fromLatin1(LSleeper)); }));
}

TEST(MainWindowExecute, TerminalsGetTheItemTextAsOneArgumentAndTheFolderAsTheirOwn)
{
  // The fake terminal writes its folder and arguments, and runs what pkexec
  // is asked to run; the fake pkexec only writes its arguments.
  const QByteArray LTerminal = "{ echo \"folder:$PWD\"; for a; do echo \"arg:$a\"; done; } >> \"$LOG\"\n"
                               "case \"$2\" in */pkexec) shift; exec \"$@\" ;; esac\n";
  // Each line the fake pkexec writes starts with "pkexec:", so its part of the log can be told
  // apart from the terminal's part.
  const QByteArray LPkexec = "for a; do echo \"pkexec:$a\"; done >> \"$LOG\"\n";
  // Error is a text expected inside an error line, or nullptr when the row should start a
  // terminal. Log is the exact list of lines the terminal log must end up with.
  struct TRow
  {
    const char* Name;
    QStringList Steps;
    bool WithPkexec;
    QStringList Log;
    const char* Error;
  };
  // Item 1 ends in " (admin)". The rows expect it to run through pkexec as "journalctl -b ", with
  // the trailing space kept and the marker removed.
  const QString LItems = "[CommandPromptItems]\r\n0=uname -a\r\n1=journalctl -b (admin)\r\n"
                         "[PowerShellItems]\r\n0=hostnamectl\r\n";
  TExecuteHome LHome(LItems.toUtf8());
  // The folder name is a command substitution. The document lies inside it, so this becomes the
  // terminal's working folder.
  const QString LFolder = LHome.Path("$(touch pwned)");
  const QString LDocument = LHome.Write("$(touch pwned)/doc.txt", "text\n");
  const QString LBin = LHome.Path("bin");
  // Each item runs as /bin/sh -c LScript $0 $1, with the item text as $1. The shell evaluates the
  // item and then replaces itself with the shell named in $0.
  const QString LScript = QStringLiteral("eval \"$1\"; exec \"$0\"");
  // Items of the user's shell use $SHELL, which is /bin/bash here. The plain terminal gets no
  // arguments, and the user's shell only gets -e and its path.
  const TRow LRows[] = {
      {"an item",
       {"item:PopupMenuCommandPrompt:0"},
       true,
       {"folder:" + LFolder, "arg:-e", "arg:/bin/sh", "arg:-c", "arg:" + LScript, "arg:/bin/sh", "arg:uname -a"},
       nullptr},
      {"an item to run elevated",
       {"item:PopupMenuCommandPrompt:1"},
       true,
       {"folder:" + LFolder, "arg:-e", "arg:" + LBin + "/pkexec", "arg:/bin/sh", "arg:-c", "arg:" + LScript,
        "arg:/bin/sh", "arg:journalctl -b ", "pkexec:/bin/sh", "pkexec:-c", "pkexec:" + LScript, "pkexec:/bin/sh",
        "pkexec:journalctl -b "},
       nullptr},
      {"an item of the user's shell",
       {"item:PopupMenuPowerShell:0"},
       true,
       {"folder:" + LFolder, "arg:-e", "arg:/bin/bash", "arg:-c", "arg:" + LScript, "arg:/bin/bash", "arg:hostnamectl"},
       nullptr},
      {"the plain terminal", {"action:ActionFileOpenCommandPrompt"}, true, {"folder:" + LFolder}, nullptr},
      {"the user's shell",
       {"action:ActionFileOpenPowerShell"},
       true,
       {"folder:" + LFolder, "arg:-e", "arg:/bin/bash"},
       nullptr},
      {"no pkexec", {"item:PopupMenuCommandPrompt:1"}, false, {}, "Elevation is not available"},
  };
  LHome.Script("x-terminal-emulator", LTerminal);
  for (const TRow& LRow : LRows)
  {
    // The log and pkexec are removed in each row so that no row sees files left by the row before
    // it.
    const QString LLog = LHome.Path("terminal.log");
    QFile::remove(LLog);
    QFile::remove(LBin + "/pkexec");
    if (LRow.WithPkexec)
      LHome.Script("pkexec", LPkexec);
    // PATH holds only the run's bin folder, so only the fake programs can be found. LOG tells both
    // scripts where to write.
    const TProbeRun LRun = LHome.Run(QStringList{"open:" + LDocument} + LRow.Steps,
                                     {{"PATH", LBin}, {"LOG", LLog}, {"SHELL", "/bin/bash"}});
    if (LRow.Error)
    {
      EXPECT_TRUE(Errors(LRun, LRow.Error)) << LRow.Name << ": " << LRun.Out.toStdString();
      // When no pkexec is available the terminal is never started, so no log appears.
      EXPECT_FALSE(QFileInfo::exists(LLog)) << LRow.Name;
      continue;
    }
    // The terminal runs on its own, so the test waits until the log has at least the expected
    // number of lines and then compares the lines exactly.
    EXPECT_TRUE(SpinUntil(
        [&]
        { return QString::fromUtf8(ReadFileBytes(LLog)).split(u'\n', Qt::SkipEmptyParts).size() >= LRow.Log.size(); }))
        << LRow.Name;
    EXPECT_EQ(QString::fromUtf8(ReadFileBytes(LLog)).split(u'\n', Qt::SkipEmptyParts), LRow.Log) << LRow.Name;
  }
  EXPECT_FALSE(QFileInfo::exists(LHome.Path("pwned")));
  EXPECT_FALSE(QFileInfo::exists(LFolder + "/pwned"));

  // Without any terminal on PATH the message names what was looked for.
  const TProbeRun LNone =
      LHome.Run({"action:ActionFileOpenCommandPrompt"}, {{"PATH", LHome.Path("nothing")}, {"TERMINAL", ""}});
  // The names appear in the order they are looked up.
  EXPECT_TRUE(Errors(LNone, "x-terminal-emulator, $TERMINAL, gnome-terminal, konsole, xfce4-terminal, xterm"))
      << LNone.Out.toStdString();
}

TEST(MainWindowExecute, TheToolMenusAreBuiltAgainWithOneActionPerTool)
{
  struct TRow
  {
    const char* Name;
    QByteArray Settings;
    QStringList Menu;
  };
  // The "&" in "R&D" is doubled so the menu shows it literally. A divider and Configure... follow
  // the tools. With no tool, only Configure... remains.
  const TRow LRows[] = {
      {"two tools",
       "[ExecuteFileItems]\r\n" + ToolEntry(0, "Echo", "/bin/echo", "", true, "Alt+BkSp") +
           ToolEntry(1, "R&D", "/bin/true", "", false),
       {"Echo", "R&&D", "-", "Configure..."}},
      {"no tool", "[ExecuteFileItems]\r\n", {"Configure..."}},
  };
  for (const TRow& LRow : LRows)
  {
    TMainFormHome LHome;
    LHome.StartWithSettings("[Options]\r\n" + LRow.Settings);
    TMainForm LForm({"-mi"});
    LForm.show();
    // Configure... answered with OK, twice: each time the menus are built again.
    SetModalRunner([](QDialog*) { return int(mrOk); });
    // Configure runs twice. A second rebuild that added actions instead of replacing them would
    // raise the count checked below.
    for (int LTurn = 0; LTurn < 2; ++LTurn)
      ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionToolsExecuteConfigure")));
    SetModalRunner({});
    // Handles pending events before the actions and menu are inspected.
    QCoreApplication::processEvents();
    int LToolActions = 0;
    // Counts the actions tagged 888. Two tools give 2, and no tool gives 0.
    for (int32_t LIndex = 0; LIndex < LForm.ActionList.Count(); ++LIndex)
      if (const QAction* LAction = LForm.ActionList.Action(LIndex); LAction && ActionTag(LAction) == 888)
        ++LToolActions;
    EXPECT_EQ(LToolActions, LRow.Menu.size() > 1 ? 2 : 0) << LRow.Name;
    const QMenu* LMenu = LForm.findChild<QMenu*>(QStringLiteral("PopupMenuToolsExecute"));
    ASSERT_NE(LMenu, nullptr);
    QStringList LItems;
    for (const QAction* LAction : LMenu->actions())
      LItems.append(LAction->isSeparator() ? QStringLiteral("-") : LAction->text());
    EXPECT_EQ(LItems, LRow.Menu) << LRow.Name;
    if (LRow.Menu.size() > 1)
    {
      // The shortcut written as "Alt+BkSp" reaches the first menu action as Alt+Backspace.
      EXPECT_EQ(LMenu->actions().at(0)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Backspace));
    }
  }
}

TEST(MainWindowExecute, FileExplorerShowsTheDocumentInTheFileManager)
{
  // A dbus-daemon of this test alone; an empty address means it did not start.
  TPrivateBus LBus;
  ASSERT_FALSE(LBus.Address().isEmpty()) << "dbus-daemon did not start";
  TFakeFileManager LManager;
  ASSERT_TRUE(LBus.RegisterFileManager(LManager));
  TMainFormHome LHome;
  LHome.StartWithSettings("[Options]\r\n");
  const QString LFile = LHome.File("a b #1.txt");
  TMainForm LForm({"-mi"});
  LForm.show();
  LForm.ActiveEditor()->Open(LFile);
  SetFileManagerBusAddress(LBus.Address());
  ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionFileOpenFileExplorer")));
  // Waits at most 10 seconds for the fake file manager to receive its call.
  QDeadlineTimer LGuard(10000);
  while (LManager.Calls.isEmpty() && !LGuard.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // Resets the address so later tests do not reach this bus.
  SetFileManagerBusAddress(QString());
  ASSERT_EQ(LManager.Calls.size(), 1);
  EXPECT_EQ(LManager.Calls[0].first, QStringLiteral("ShowItems"));
  // The file URL is fully encoded, so the space and the "#" in the name arrive escaped.
  EXPECT_EQ(LManager.Calls[0].second, QStringList{QUrl::fromLocalFile(LFile).toString(QUrl::FullyEncoded)});
}

} // namespace MainWindowExecuteTest
