/*
 * Tests how the program starts: how its command line becomes hand-off texts, how one running
 * instance is elected through a lock and a socket in the runtime folder, and how a later start
 * hands its texts to it. TProgramHome gives each test its own runtime, settings and working
 * folders, and the environment that points a child process at them. RunProgram starts the built
 * program there and takes a written state file as a shown window, ending the program then.
 * TFirstInstance plays the running instance in this process, its queue delivering to a
 * TRecordingReceiver. Fonts from switches, unreadable settings and the error box are covered too.
 */
#include "ErrorBoundary.h"
#include "Exception.h"
#include "Scrivora.Startup.h"

#include "../RaRuraru/FoundationTestSupport.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.ReplaceableTexts.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Options.Container.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>

namespace
{

// The built program sits in the folder above the probe's.
QString ProgramPath()
{
  return QDir::cleanPath(QFileInfo(ProbePath()).absolutePath() + "/../scrivora");
}

// Records what it is handed; ready unless told otherwise.
class TRecordingReceiver : public THandOffReceiver
{
public:
  // False keeps the queue holding hand-offs, as the queue test shows.
  bool HandOffReady() const override { return Ready; }
  // Recorded as a marker so that its place among the texts can be checked; it comes first in every
  // expected list here.
  void WMRestoreFromTray() override { Received.append("<restore>"); }
  // OnText runs after recording, so a handler already sees its own text in Received.
  void HandleCopyDataText(const QString& AText) override
  {
    Received.append(AText);
    if (OnText)
      OnText(AText);
  }

  bool Ready = true;
  QStringList Received;
  std::function<void(const QString&)> OnText;
};

// A home of its own for the program: runtime and settings folders, a working
// folder, and the environment that points a child process at them.
class TProgramHome
{
public:
  // The runtime folder is made private, since an open one makes the program run as a separate
  // instance; x.txt and sub exist so the runs that name them find them.
  TProgramHome()
  {
    QDir().mkpath(Runtime());
    ::chmod(QFile::encodeName(Runtime()).constData(), 0700);
    QDir().mkpath(Config());
    QDir().mkpath(Work() + "/sub");
    // The file the runs below name, so that a window that opens shows it.
    QFile LFile(Work() + "/x.txt");
    LFile.open(QIODevice::WriteOnly);
  }
  // Written by a window once it is shown.
  QString StateFile() const { return FDir.path() + "/state.json"; }
  QString Runtime() const { return FDir.path() + "/run"; }
  QString Config() const { return FDir.path() + "/config"; }
  // Canonical, since that is what the child sees as its working folder.
  QString Work() const { return QDir(FDir.path()).canonicalPath() + "/work"; }
  // The display is part of the place, so ":43" reaches a different channel from ":42".
  TInstanceChannelPlace Place(const QString& ADisplay = ":42") const
  {
    return InstanceChannelPlaceFor(Runtime(), Config() + "/scrivora", ADisplay);
  }
  // WAYLAND_DISPLAY is removed so that only DISPLAY names the display; the offscreen platform
  // needs no screen.
  QProcessEnvironment Environment(const QString& ADisplay = ":42") const
  {
    QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
    LEnvironment.insert("XDG_RUNTIME_DIR", Runtime());
    LEnvironment.insert("XDG_CONFIG_HOME", Config());
    LEnvironment.insert("XDG_DATA_HOME", FDir.path() + "/data");
    LEnvironment.insert("DISPLAY", ADisplay);
    LEnvironment.remove("WAYLAND_DISPLAY");
    LEnvironment.insert("QT_QPA_PLATFORM", "offscreen");
    LEnvironment.insert("SCRIVORA_TEST_STATE", StateFile());
    return LEnvironment;
  }
  // The settings file the program finds through XDG_CONFIG_HOME.
  void WriteSettings(const QByteArray& AText) const
  {
    QDir().mkpath(Config() + "/scrivora");
    QFile LFile(Config() + "/scrivora/scrivora.ini");
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(AText);
  }

private:
  QTemporaryDir FDir;
};

struct TRunResult
{
  // Stays -1 when the program crashed, was killed as a shown window, or was never started.
  int ExitCode = -1;
  qint64 Elapsed = 0;
  QString Error;
  QString Output;
  // The program ran as an instance of its own and showed its window; it was
  // ended then.
  bool ShowedWindow = false;
};

// Runs the program from the working folder while this process serves.
TRunResult RunProgram(const TProgramHome& AHome, const QStringList& AArguments, const QString& ADisplay = ":42")
{
  // Without the built program the test fails and gets the default result.
  TRunResult LResult;
  if (!QFileInfo::exists(ProgramPath()))
  {
    ADD_FAILURE() << "the program is not built: " << ProgramPath().toStdString();
    return LResult;
  }
  QProcess LProcess;
  LProcess.setProcessEnvironment(AHome.Environment(ADisplay));
  LProcess.setWorkingDirectory(AHome.Work());
  QElapsedTimer LTimer;
  LTimer.start();
  // Removed first, so a state file left by an earlier run is not taken for a shown window.
  QFile::remove(AHome.StateFile());
  LProcess.start(ProgramPath(), AArguments);
  // Spinning the event loop lets a first instance in this process serve the hand-off while this
  // waits, for up to 15000 ms.
  EXPECT_TRUE(SpinUntil(
      [&] { return LProcess.state() == QProcess::NotRunning || QFileInfo::exists(AHome.StateFile()); }, 15000));
  LResult.Elapsed = LTimer.elapsed();
  // Still running means the program became an instance of its own and showed its window; it is
  // killed and only its error output is kept.
  if (LProcess.state() != QProcess::NotRunning)
  {
    LResult.ShowedWindow = true;
    LProcess.kill();
    LProcess.waitForFinished(10000);
    LResult.Error = QString::fromUtf8(LProcess.readAllStandardError());
    return LResult;
  }
  // A crash gives -1, not the code Qt reports.
  LResult.ExitCode = LProcess.exitStatus() == QProcess::NormalExit ? LProcess.exitCode() : -1;
  LResult.Error = QString::fromUtf8(LProcess.readAllStandardError());
  LResult.Output = QString::fromUtf8(LProcess.readAllStandardOutput());
  return LResult;
}

// The first instance, in this process.
struct TFirstInstance
{
  // Start must win the first role within 1000 ms. Its listening socket moves into the server,
  // which the queue reads from, so the three are built in this order.
  explicit TFirstInstance(const TInstanceChannelPlace& APlace) : Instance(APlace)
  {
    EXPECT_EQ(Instance.Start({}, 1000), TInstanceRole::irFirst) << Instance.ErrorText().toStdString();
    Server = std::make_unique<TInstanceServer>(Instance.TakeListeningSocket());
    Queue = std::make_unique<THandOffQueue>(Server.get());
    Queue->SetReceiver(&Receiver);
  }
  TSingleInstance Instance;
  std::unique_ptr<TInstanceServer> Server;
  std::unique_ptr<THandOffQueue> Queue;
  TRecordingReceiver Receiver;
};

// The next line the process prints (it may be buffered already).
QByteArray NextLine(QProcess& AProcess)
{
  // Reads only whole lines, waiting up to 10 s each time; a timeout gives an empty array, and
  // trimming drops the line end.
  while (!AProcess.canReadLine())
    if (!AProcess.waitForReadyRead(10000))
      return QByteArray();
  return AProcess.readLine().trimmed();
}

} // namespace

TEST(HandOffTexts, FollowTheCommandLineInOrder)
{
  const QString LFolder = "/home/u/work";
  struct TRow
  {
    QStringList Arguments;
    QStringList Texts;
  };
  // File names are made absolute against the folder, so "../b" becomes /home/u/b. Values of -rc or
  // -runcommand get ":", and values of -rcf or -runcommandfile are made absolute and get "~".
  // Other switches and empty arguments give nothing, and a command switch with no value gives its
  // bare prefix.
  const TRow LRows[] = {
      {{"file1", "-noini", "file2"}, {"/home/u/work/file1", "/home/u/work/file2"}},
      {{"-rc", "ToggleWordWrap"}, {":ToggleWordWrap"}},
      {{"-runcommand", "Sleep(5)", "-runcommandfile", "a.cf"}, {":Sleep(5)", "~/home/u/work/a.cf"}},
      {{"-rcf", "x.cf"}, {"~/home/u/work/x.cf"}},
      // Prefixes count; the command-file forms are tested first.
      {{"-rcfx", "/abs/y.cf", "-rcx", "Name"}, {"~/abs/y.cf", ":Name"}},
      // Other case: a switch like any other, so its value is a file name.
      {{"-RC", "y"}, {"/home/u/work/y"}},
      {{"-runcommand"}, {":"}},
      {{"-rcf"}, {"~"}},
      {{"", "a", "-showcommandlist", "-search=x", "-mi", "-inipath=/tmp", "../b", "/abs/c"},
       {"/home/u/work/a", "/home/u/b", "/abs/c"}},
      // The value of a command switch is taken even when it looks like a switch.
      {{"-rc", "-mi", "f"}, {":-mi", "/home/u/work/f"}},
  };
  for (const TRow& LRow : LRows)
    EXPECT_EQ(HandOffTexts(LRow.Arguments, LFolder), LRow.Texts) << LRow.Arguments.join(' ').toStdString();
}

TEST(HandOffTexts, OnlyAnExactFirstArgumentAsksForTheCommandList)
{
  // Only the exact spelling counts, only in first place, and an empty command line asks for
  // nothing.
  EXPECT_TRUE(IsShowCommandListRequest({"-showcommandlist", "a.txt"}));
  EXPECT_TRUE(IsShowCommandListRequest({"-scl"}));
  EXPECT_FALSE(IsShowCommandListRequest({"a.txt", "-showcommandlist"}));
  EXPECT_FALSE(IsShowCommandListRequest({"-ShowCommandList"}));
  EXPECT_FALSE(IsShowCommandListRequest({}));
}

TEST(HandOffQueue, HandsOnInOrderOnlyWhenReadyAndOneAtATime)
{
  TProgramHome LHome;
  TFirstInstance LFirst(LHome.Place());
  LFirst.Receiver.Ready = false;
  // A hand-off arrives before the window is ready: it waits.
  QProcess LProcess;
  LProcess.setProcessEnvironment(LHome.Environment());
  LProcess.setWorkingDirectory(LHome.Work());
  LProcess.start(ProgramPath(), {"one", "two", "three"});
  ASSERT_TRUE(SpinUntil([&] { return LProcess.state() == QProcess::NotRunning; }));
  EXPECT_EQ(LProcess.exitCode(), 0) << LProcess.readAllStandardError().toStdString();
  QCoreApplication::processEvents();
  EXPECT_TRUE(LFirst.Receiver.Received.isEmpty());
  // The restore request and the three files: 4 waiting, none delivered.
  EXPECT_EQ(LFirst.Server->PendingCount(), 4);

  // A text whose handling runs the event loop and asks again gets no second
  // text meanwhile; a failing text is reported and the queue goes on.
  int LDepth = 0;
  int LMaxDepth = 0;
  QStringList LErrors;
  // The hook takes reported errors in place of a dialog; the throw for "two" is reported as its
  // message, and "three" still arrives.
  const TErrorHook LOld = SetErrorHook([&](const QString& AText) { LErrors.append(AText); });
  LFirst.Receiver.OnText = [&](const QString& AText)
  {
    LMaxDepth = std::max(LMaxDepth, ++LDepth);
    LFirst.Queue->Deliver();
    --LDepth;
    if (AText.endsWith("two"))
      throw std::runtime_error("cannot open two");
  };
  LFirst.Receiver.Ready = true;
  LFirst.Queue->Deliver();
  SetErrorHook(LOld);
  EXPECT_EQ(LFirst.Receiver.Received,
            (QStringList{"<restore>", LHome.Work() + "/one", LHome.Work() + "/two", LHome.Work() + "/three"}));
  EXPECT_EQ(LMaxDepth, 1);
  EXPECT_EQ(LErrors, QStringList{"cannot open two"});
}

TEST(HandOffQueue, ACommandThatPressesAButtonReachesTheDialogOfTheTextBefore)
{
  TProgramHome LHome;
  TFirstInstance LFirst(LHome.Place());
  QStringList LInsideDialog;
  // Spinning inside the handler stands for a dialog's own event loop; the expected list shows
  // clickbutton(OK) arriving while OpenDialog is still being handled, and After only afterwards.
  LFirst.Receiver.OnText = [&](const QString& AText)
  {
    if (AText != ":OpenDialog")
      return;
    // The dialog's own event loop: the queue is asked again meanwhile.
    SpinUntil([&] { return LFirst.Receiver.Received.contains(":clickbutton(OK)"); }, 10000);
    QCoreApplication::processEvents();
    LInsideDialog = LFirst.Receiver.Received;
  };
  const TRunResult LRun = RunProgram(LHome, {"-rc", "OpenDialog", "-rc", "clickbutton(OK)", "-rc", "After"});
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  // The restore plus three commands.
  ASSERT_TRUE(SpinUntil([&] { return LFirst.Receiver.Received.size() == 4; }));
  EXPECT_EQ(LInsideDialog, (QStringList{"<restore>", ":OpenDialog", ":clickbutton(OK)"}));
  EXPECT_EQ(LFirst.Receiver.Received.last(), ":After");
}

TEST(ProgramStart, ASecondStartHandsItsCommandLineToTheRunningInstance)
{
  TProgramHome LHome;
  TFirstInstance LFirst(LHome.Place());
  // -noini is not handed over; the rest gives the restore and four texts, with the command file
  // made absolute and prefixed by "~".
  const TRunResult LRun = RunProgram(LHome, {"a.txt", "-noini", "sub/b.txt", "-rc", "ToggleWordWrap", "-rcf", "x.cf"});
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  EXPECT_FALSE(LRun.ShowedWindow);
  ASSERT_TRUE(SpinUntil([&] { return LFirst.Receiver.Received.size() >= 5; }));
  EXPECT_EQ(LFirst.Receiver.Received, (QStringList{"<restore>", LHome.Work() + "/a.txt", LHome.Work() + "/sub/b.txt",
                                                   ":ToggleWordWrap", "~" + LHome.Work() + "/x.cf"}));
}

TEST(ProgramStart, SeparateInstancesLeaveTheLockAlone)
{
  // Asked for by the switch, or by the settings file unless it is not read.
  struct TRow
  {
    const char* Name;
    QByteArray Settings;
    QStringList Arguments;
    bool HandsOff;
  };
  const QByteArray LAllow = "[Options]\r\nAllowMultipleInstances=True\r\n";
  // HandsOff marks the rows that use the single-instance channel: -mi, -m or the setting ask for a
  // separate instance, and -noini keeps the setting from counting.
  const TRow LRows[] = {
      {"-mi", QByteArray(), {"-mi", "x.txt"}, false},
      {"-m", QByteArray(), {"x.txt", "-m"}, false},
      {"setting", LAllow, {"x.txt"}, false},
      {"setting and -noini", LAllow, {"x.txt", "-noini"}, true},
      {"setting off", "[Options]\r\nAllowMultipleInstances=False\r\n", {"x.txt"}, true},
  };
  for (const TRow& LRow : LRows)
  {
    // Nothing running: no lock is made.
    {
      TProgramHome LHome;
      if (!LRow.Settings.isEmpty())
        LHome.WriteSettings(LRow.Settings);
      // With nothing running a window shows in every row, and the lock file exists only where the
      // channel is used.
      const TRunResult LRun = RunProgram(LHome, LRow.Arguments);
      EXPECT_TRUE(LRun.ShowedWindow) << LRow.Name << LRun.Error.toStdString();
      EXPECT_EQ(QFileInfo::exists(LHome.Place().LockFile), LRow.HandsOff) << LRow.Name;
    }
    // One running: it gets the file only when no separate instance was asked for.
    TProgramHome LHome;
    if (!LRow.Settings.isEmpty())
      LHome.WriteSettings(LRow.Settings);
    TFirstInstance LFirst(LHome.Place());
    const TRunResult LRun = RunProgram(LHome, LRow.Arguments);
    EXPECT_EQ(LRun.ShowedWindow, !LRow.HandsOff) << LRow.Name << LRun.Error.toStdString();
    if (LRow.HandsOff)
    {
      EXPECT_EQ(LRun.ExitCode, 0) << LRow.Name << LRun.Error.toStdString();
    }
    QCoreApplication::processEvents();
    // Two received: the restore and x.txt.
    EXPECT_EQ(LFirst.Receiver.Received.size(), LRow.HandsOff ? 2 : 0) << LRow.Name;
  }
}

TEST(ProgramStart, TheNextStartAfterACrashIsTheFirstInstanceAtOnce)
{
  TProgramHome LHome;
  QProcess LCrashing;
  LCrashing.setProcessEnvironment(LHome.Environment());
  // The probe prints "first" once it wins; SIGKILL leaves its socket file behind.
  LCrashing.start(ProbePath(), {"instance", "-noini"});
  ASSERT_EQ(NextLine(LCrashing), "first");
  ::kill(pid_t(LCrashing.processId()), SIGKILL);
  ASSERT_TRUE(LCrashing.waitForFinished(10000));
  ASSERT_TRUE(QFileInfo::exists(LHome.Place().SocketFile)); // left behind

  // First without waiting out the hand-off timeout on the dead socket (the
  // election's speed is measured in the benchmarks).
  QProcess LNext;
  LNext.setProcessEnvironment(LHome.Environment());
  // The next probe must win at once despite the dead socket.
  LNext.start(ProbePath(), {"instance", "-noini"});
  EXPECT_EQ(NextLine(LNext), "first");
  // And it is the one a later start reaches.
  const TRunResult LRun = RunProgram(LHome, {"after.txt"});
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  EXPECT_EQ(NextLine(LNext), "restore");
  EXPECT_EQ(NextLine(LNext), "text " + LHome.Work().toUtf8() + "/after.txt");
  // Closing its input ends the probe, which exits with 0 and removes its socket file.
  LNext.closeWriteChannel();
  EXPECT_TRUE(LNext.waitForFinished(10000));
  EXPECT_EQ(LNext.exitCode(), 0);
  EXPECT_FALSE(QFileInfo::exists(LHome.Place().SocketFile));
}

TEST(ProgramStart, ARunningInstanceThatDoesNotAnswerEndsTheStartWithAnError)
{
  TProgramHome LHome;
  // Holds the lock and listens, but never serves.
  TSingleInstance LStuck(LHome.Place());
  ASSERT_EQ(LStuck.Start({}, 1000), TInstanceRole::irFirst);
  const TRunResult LRun = RunProgram(LHome, {"x.txt"});
  EXPECT_EQ(LRun.ExitCode, 1);
  EXPECT_TRUE(LRun.Error.contains("does not answer")) << LRun.Error.toStdString();
  // The start waits out KHandOffTimeout; 100 ms less allows for timing slack.
  EXPECT_GE(LRun.Elapsed, KHandOffTimeout - 100);
}

TEST(ProgramStart, AnotherDisplayOrAnUnsafeFolderGetsItsOwnInstance)
{
  TProgramHome LHome;
  TFirstInstance LFirst(LHome.Place(":42"));
  // Another display gives another place, and so a window of its own.
  const TRunResult LOtherDisplay = RunProgram(LHome, {"x.txt"}, ":43");
  EXPECT_TRUE(LOtherDisplay.ShowedWindow) << LOtherDisplay.Error.toStdString();

  TProgramHome LOpen;
  // The instance folder is opened to others: the program warns, runs separately and hands nothing
  // to the first instance.
  QDir().mkpath(LOpen.Place().Folder);
  ::chmod(QFile::encodeName(LOpen.Place().Folder).constData(), 0755);
  const TRunResult LUnsafe = RunProgram(LOpen, {"x.txt"});
  EXPECT_TRUE(LUnsafe.ShowedWindow);
  EXPECT_TRUE(LUnsafe.Error.contains("open to other users")) << LUnsafe.Error.toStdString();
  EXPECT_TRUE(LUnsafe.Error.contains("separate instance"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(LFirst.Receiver.Received.isEmpty());
}

TEST(ProgramStart, TheCommandListComesBeforeAnythingElse)
{
  TProgramHome LHome;
  TFirstInstance LFirst(LHome.Place());
  // The list is printed, starting with "About ", and the program exits before any hand-off.
  const TRunResult LRun = RunProgram(LHome, {"-showcommandlist", "x.txt"});
  EXPECT_EQ(LRun.ExitCode, 0);
  EXPECT_TRUE(LRun.Output.startsWith("About ")) << LRun.Output.toStdString() << LRun.Error.toStdString();
  QCoreApplication::processEvents();
  EXPECT_TRUE(LFirst.Receiver.Received.isEmpty());
}

TEST(AddedFonts, SwitchesNameTheFilesAndTheFontsComeAndGo)
{
  struct TRow
  {
    QStringList Arguments;
    QStringList Files;
  };
  // -addfont and -af count in any case. The path runs from the first "='" to the closing quote or,
  // without quotes, is the whole value; an empty value or another switch name gives nothing.
  const TRow LRows[] = {
      {{"-addfont='/f/a b.ttf'", "x", "-AF='/f/c.otf'"}, {"/f/a b.ttf", "/f/c.otf"}},
      // The path runs from the first "='" to the closing quote.
      {{"-addfont='/f/it's.ttf'"}, {"/f/it's.ttf"}},
      // Without quotes the whole value, not all but its last character.
      {{"-af=/f/d.ttf"}, {"/f/d.ttf"}},
      {{"-addfont=", "-addfont=''", "-addfonts='/x'"}, {}},
  };
  for (const TRow& LRow : LRows)
    EXPECT_EQ(FontFilesFromParams(LRow.Arguments), LRow.Files) << LRow.Arguments.join(' ').toStdString();

  QTemporaryDir LDir;
  const QString LFont = LDir.path() + "/Added.ttf";
  // A real font from the system is copied in; the test depends on it being at this path.
  ASSERT_TRUE(QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", LFont));
  QFile LBroken(LDir.path() + "/broken.ttf");
  ASSERT_TRUE(LBroken.open(QIODevice::WriteOnly));
  LBroken.write("not a font");
  LBroken.close();
  TAddedFonts LFonts;
  // AddFromParams returns the files that could not be loaded; Files and Ids hold only the loaded
  // one.
  EXPECT_EQ(LFonts.AddFromParams({"-addfont='" + LFont + "'", "-af='" + LBroken.fileName() + "'"}),
            QStringList{LBroken.fileName()});
  EXPECT_EQ(LFonts.Files(), QStringList{LFont});
  ASSERT_EQ(LFonts.Ids().size(), 1);
  const int LId = LFonts.Ids().first();
  EXPECT_EQ(QFontDatabase::applicationFontFamilies(LId), QStringList{"DejaVu Sans Mono"});
  // RemoveAll unregisters the font, so its id no longer names a family.
  LFonts.RemoveAll();
  EXPECT_TRUE(LFonts.Files().isEmpty());
  EXPECT_TRUE(QFontDatabase::applicationFontFamilies(LId).isEmpty());
}

TEST(ProgramStart, StartsAtTheSameMomentElectExactlyOneFirstInstance)
{
  TProgramHome LHome;
  constexpr int KCount = 6;
  std::vector<std::unique_ptr<QProcess>> LStarts;
  for (int I = 0; I < KCount; ++I)
  {
    LStarts.push_back(std::make_unique<QProcess>());
    LStarts.back()->setProcessEnvironment(LHome.Environment());
    LStarts.back()->setWorkingDirectory(LHome.Work());
  }
  // Six probes are started together, each naming its own file.
  for (int I = 0; I < KCount; ++I)
    LStarts[size_t(I)]->start(ProbePath(), {"instance", "-noini", QString("f%1").arg(I)});
  auto LEnded = [&]
  {
    return std::count_if(LStarts.begin(), LStarts.end(),
                         [](const auto& AStart) { return AStart->state() == QProcess::NotRunning; });
  };
  // All but one hand off and end, with exit 0 and no output; the one still running must be the
  // only first instance.
  EXPECT_TRUE(SpinUntil([&] { return LEnded() >= KCount - 1; }, 20000));
  QProcess* LFirst = nullptr;
  QStringList LHandedOff;
  for (int I = 0; I < KCount; ++I)
  {
    QProcess& LStart = *LStarts[size_t(I)];
    if (LStart.state() == QProcess::NotRunning)
    {
      EXPECT_EQ(LStart.exitCode(), 0) << LStart.readAllStandardError().toStdString();
      EXPECT_EQ(LStart.readAllStandardOutput(), QByteArray());
      LHandedOff.append(LHome.Work() + QString("/f%1").arg(I));
    }
    else
    {
      EXPECT_EQ(LFirst, nullptr) << "two first instances";
      LFirst = &LStart;
    }
  }
  ASSERT_NE(LFirst, nullptr);
  ASSERT_EQ(NextLine(*LFirst), "first");
  QStringList LReceived;
  // Each of the 5 others delivers a restore and a text: 2 * (6 - 1) = 10 lines. Sorted, the texts
  // match LHandedOff, which was built in index order f0 to f5.
  for (int I = 0; I < 2 * (KCount - 1); ++I)
  {
    const QByteArray LLine = NextLine(*LFirst);
    if (LLine.startsWith("text "))
      LReceived.append(QString::fromUtf8(LLine.mid(5)));
    else
      EXPECT_EQ(LLine, "restore");
  }
  LReceived.sort();
  EXPECT_EQ(LReceived, LHandedOff);
  LFirst->closeWriteChannel();
  EXPECT_TRUE(LFirst->waitForFinished(10000));
}

// Values of the settings file that could not be read are named once, in the
// chosen language, before the first window; the file keeps them as written.
TEST(ProgramStart, SettingsThatCouldNotBeReadAreNamedOnceBeforeTheWindow)
{
  // AppParams and the language and option state are global; they are saved here and reset at the
  // end, so later tests start from defaults.
  const TAppParams LSavedParams = AppParams;
  TTempHome LHome;
  SetLanguagesPath(FixturePath(QStringLiteral("language/startup")));
  struct TRow
  {
    const char* Name;
    QByteArray Settings;
    const char* Message; // empty: none
  };
  const TRow LRows[] = {
      {"German", "[Options]\r\nLanguage=German\r\nTabWidth=abc\r\nShowCaret=maybe\r\n",
       "Diese Einstellungen sind unlesbar und bleiben in der Datei, wie sie sind: ShowCaret, TabWidth"},
      {"English", "[Options]\r\nTextFoldingOutlineCharacter=->\r\n",
       "These settings could not be read and take their defaults for now; the settings file keeps them as you "
       "wrote them: TextFoldingOutlineCharacter"},
      {"all readable", "[Options]\r\nTabWidth=4\r\n", ""},
  };
  for (const TRow& LRow : LRows)
  {
    // Reset for each row before GetAppFilename gives the settings path.
    AppParams = TAppParams();
    const QString LSettings = GetAppFilename(TAppFileType::aftIni);
    QDir().mkpath(QFileInfo(LSettings).path());
    {
      QFile LFile(LSettings);
      ASSERT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
      LFile.write(LRow.Settings);
    }
    TMessageDialogAnswerer LAnswerer;
    LAnswerer.Queue(mrOk);
    qsizetype LShownBeforeTheWindow = -1;
    TStartUpHooks LHooks;
    // Stands in for the first window: it records how many dialogs were shown before it and returns
    // 0 instead of running the program.
    LHooks.RunFirstInstance = [&](THandOffQueue&)
    {
      LShownBeforeTheWindow = LAnswerer.Questions().size();
      return 0;
    };
    EXPECT_EQ(RunStartUp({"-mi"}, LHooks), 0) << LRow.Name;
    const bool LExpected = *LRow.Message != 0;
    ASSERT_EQ(LAnswerer.Questions().size(), LExpected ? 1 : 0) << LRow.Name;
    EXPECT_EQ(LShownBeforeTheWindow, LAnswerer.Questions().size()) << LRow.Name;
    if (LExpected)
    {
      // One warning for a row with a message; the names are listed as ShowCaret, TabWidth, though
      // the file has TabWidth first.
      EXPECT_EQ(LAnswerer.Questions()[0].Message, QString::fromUtf8(LRow.Message)) << LRow.Name;
      EXPECT_EQ(LAnswerer.Questions()[0].DialogType, TMsgDlgType::mtWarning) << LRow.Name;
    }
    QFile LFile(LSettings);
    ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
    // The file stays byte for byte as written, unreadable values included.
    EXPECT_EQ(LFile.readAll(), LRow.Settings) << LRow.Name;
  }
  AppParams = LSavedParams;
  SetLanguagesPath(QString());
  LanguageDataModule().Reset();
  ResetReplaceableTexts();
  OptionsContainer().NoIni();
}

TEST(ProgramStart, FailuresCaughtInControlEventsAndReportedMessagesReachTheErrorBox)
{
  TMessageDialogAnswerer LDialogs;
  // With the hook cleared, InstallErrorReport sends both reports to message dialogs, which the
  // answerer records in order.
  const TErrorHook LOld = SetErrorHook({});
  InstallErrorReport();
  // An Exception thrown inside ProtectEvent is caught and shown as an error dialog with its
  // message.
  ProtectEvent([] { throw Exception(QStringLiteral("Cannot read the file.")); });
  ReportErrorMessage(QStringLiteral("Cannot create file \"x\"."));
  SetErrorHook(LOld);
  ASSERT_EQ(LDialogs.Questions().size(), 2);
  EXPECT_EQ(LDialogs.Questions()[0].Message, QStringLiteral("Cannot read the file."));
  EXPECT_EQ(LDialogs.Questions()[0].DialogType, TMsgDlgType::mtError);
  EXPECT_EQ(LDialogs.Questions()[1].Message, QStringLiteral("Cannot create file \"x\"."));
}
