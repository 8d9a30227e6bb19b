/*
 * Runs the probe program against a Python HTTP server on loopback that serves files from a
 * temporary folder, and checks the update check end to end. Each case publishes a version answer,
 * a package and its SHA-256 digest file under a folder of its own. It then starts the main window
 * with the update base pointed at that folder, scripted answers and one step. Only the lines the
 * program prints as questions, infos, errors, labels, progress and reveals are compared with what
 * is expected. A plain test at the end checks which update addresses are allowed and the package
 * file name.
 */
#include "Scrivora.Update.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace UpdateCheckTest
{
namespace
{

// The package a build asks for is named after its word size.
QString PackageName()
{
  // sizeof(void*) * 8 is 64 on a 64-bit build and 32 on a 32-bit one, so the name is
  // Scrivora64.zip or Scrivora32.zip.
  return QStringLiteral("Scrivora%1.zip").arg(sizeof(void*) * 8);
}

// The update server on loopback: the folder's files, each case under a
// folder of its own, and "/slow/" for a package sent slowly.
class TUpdateCheckTest : public ::testing::Test
{
protected:
  // The server prints its port as its first line on standard output. SetUp waits up to 20 seconds
  // for that line and reads it into FPort. Without python3 each test of the fixture is skipped
  // rather than failed.
  void SetUp() override
  {
    ASSERT_TRUE(FFolder.isValid() && FHome.isValid());
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
      GTEST_SKIP() << "no python3 for the loopback server";
    FServer.start(QStringLiteral("python3"), {FixturePath(QStringLiteral("Units/update-server.py")), FFolder.path()});
    ASSERT_TRUE(FServer.waitForStarted());
    ASSERT_TRUE(SpinUntil([&] { return FServer.canReadLine(); }, 20000));
    FPort = QString::fromLatin1(FServer.readLine().trimmed()).toInt();
    ASSERT_GT(FPort, 0);
  }
  void TearDown() override
  {
    // Killing and then waiting lets the server process end before FServer is destroyed with the
    // fixture.
    FServer.kill();
    FServer.waitForFinished();
  }

  // Paths are relative to the served folder, and missing folders are made first. Truncate replaces
  // a file an earlier step wrote. A failed ASSERT here returns only from Put, not from the test.
  void Put(const QString& APath, const QByteArray& ABytes)
  {
    const QString LPath = FFolder.filePath(APath);
    QDir().mkpath(QFileInfo(LPath).absolutePath());
    QFile LFile(LPath);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    LFile.write(ABytes);
  }
  // A case folder with its version answer and a package with its digest.
  QByteArray Publish(const QString& ACase, const QByteArray& AAnswer, const QByteArray& ADigest = {})
  {
    // The package is deterministic text: 20000 multiples of 7919, each followed by a space, about
    // 180 KB in all.
    QByteArray LPackage;
    for (int i = 0; i < 20000; ++i)
      LPackage += QByteArray::number(i * 7919) + ' ';
    Put(ACase + QStringLiteral("/newversioncheck.php"), AAnswer);
    Put(ACase + QStringLiteral("/downloads/") + PackageName(), LPackage);
    // By default the digest file has the sha256sum form "hex  name" and a newline. Any non-null
    // ADigest replaces it, and a non-null empty one writes an empty digest file.
    Put(ACase + QStringLiteral("/downloads/") + PackageName() + QStringLiteral(".sha256"),
        ADigest.isNull() ? QCryptographicHash::hash(LPackage, QCryptographicHash::Sha256).toHex() + "  " +
                               PackageName().toUtf8() + "\n"
                         : ADigest);
    return LPackage;
  }
  QString Base(const QString& ACase) const { return QStringLiteral("http://127.0.0.1:%1/%2/").arg(FPort).arg(ACase); }
  // The command line is "main-window --update-base B --update-version V --answers A", then any
  // extra arguments, and the step last. Home points at FHome, so settings the run writes land
  // there. The long timeout leaves room for slow downloads.
  TProbeRun Run(const QString& ABase, const QString& AVersion, const QString& AAnswers, const QString& AStep,
                const QStringList& AExtra = {})
  {
    TProbeOptions LOptions;
    LOptions.Home = FHome.path();
    LOptions.TimeoutMilliseconds = 60000;
    return RunProbeProgram(QStringList{QStringLiteral("main-window"), QStringLiteral("--update-base"), ABase,
                                       QStringLiteral("--update-version"), AVersion, QStringLiteral("--answers"),
                                       AAnswers} +
                               AExtra + QStringList{AStep},
                           LOptions);
  }
  // Order is kept; lines with any other prefix are dropped.
  static QStringList Said(const TProbeRun& ARun)
  {
    QStringList LResult;
    for (const QString& LLine : ARun.Lines())
      if (LLine.startsWith(u"ask ") || LLine.startsWith(u"info ") || LLine.startsWith(u"error ") ||
          LLine.startsWith(u"label ") || LLine.startsWith(u"reveal ") || LLine.startsWith(u"progress "))
        LResult.append(LLine);
    return LResult;
  }

  // The folder the server serves; each case puts its files under a folder of its own.
  QTemporaryDir FFolder;
  // The home of each probe run, and the folder the tests save packages into.
  QTemporaryDir FHome;
  QProcess FServer;
  // Stays 0 until SetUp reads the port the server printed.
  int FPort = 0;
};

TEST_F(TUpdateCheckTest, TheAnswerIsComparedWithTheRunningVersion)
{
  struct TCase
  {
    const char* Name;
    QByteArray Answer;
    const char* Running;
    const char* Step;
    const char* First;
  };
  // "parts" needs a numeric comparison per part, because 10 is greater than 9 even though "1.10"
  // sorts before "1.9" as text. "missing" shows 1.2.0 counts as newer than 1.2. "newline" shows
  // the CR LF is gone before the version enters the question. "empty" counts as up to date. Run
  // from a script ("rc:"), an up-to-date answer prints nothing.
  const TCase LCases[] = {
      {"same", "1.2.3", "1.2.3", "action:ActionHelpCheckForUpdates", "info You are using the latest version."},
      {"samescript", "1.2.3", "1.2.3", "rc:CheckForUpdates", nullptr},
      {"empty", "", "1.2.3", "action:ActionHelpCheckForUpdates", "info You are using the latest version."},
      {"parts", "1.10.0", "1.9.5", "action:ActionHelpCheckForUpdates", "ask question A new version 1.10.0"},
      {"missing", "1.2.0", "1.2", "action:ActionHelpCheckForUpdates", "ask question A new version 1.2.0"},
      {"newline", "1.2.4\r\n", "1.2.3", "rc:CheckForUpdates", "ask question A new version 1.2.4 "},
  };
  for (const TCase& C : LCases)
  {
    Publish(QString::fromLatin1(C.Name), C.Answer);
    const TProbeRun LRun = Run(Base(QString::fromLatin1(C.Name)), QString::fromLatin1(C.Running), QStringLiteral("no"),
                               QString::fromLatin1(C.Step));
    // ASSERT inside the loop stops the whole test at the first case that fails to run.
    ASSERT_EQ(LRun.ExitCode, 0) << C.Name << LRun.Error.toStdString();
    const QStringList LSaid = Said(LRun);
    if (!C.First)
    {
      EXPECT_TRUE(LSaid.isEmpty()) << C.Name << LSaid.join(u'|').toStdString();
    }
    else
    {
      ASSERT_FALSE(LSaid.isEmpty()) << C.Name;
      EXPECT_TRUE(LSaid.first().startsWith(QString::fromLatin1(C.First))) << C.Name << LSaid.first().toStdString();
    }
  }
}

TEST_F(TUpdateCheckTest, AFailedQueryFromTheMenuSaysSoAndFromAScriptNothing)
{
  // A port nothing listens on: this server's, once it is gone.
  const QString LBase = Base(QStringLiteral("gone"));
  // Once the server is killed, its port still names a loopback address with nothing listening on
  // it.
  FServer.kill();
  FServer.waitForFinished();
  TProbeRun LRun = Run(LBase, QStringLiteral("1.0.0"), QString(), QStringLiteral("action:ActionHelpCheckForUpdates"));
  QStringList LSaid = Said(LRun);
  // From the menu, exactly one line is printed, and it is the error.
  ASSERT_EQ(LSaid.size(), 1) << LSaid.join(u'|').toStdString();
  EXPECT_TRUE(LSaid.first().startsWith(u"error Could not check for updates: ")) << LSaid.first().toStdString();
  LRun = Run(LBase, QStringLiteral("1.0.0"), QString(), QStringLiteral("rc:CheckForUpdates"));
  EXPECT_TRUE(Said(LRun).isEmpty());
}

TEST_F(TUpdateCheckTest, TheChosenPackageArrivesVerifiedAndIsShownNotRun)
{
  const QByteArray LPackage = Publish(QStringLiteral("ok"), "2.0.0\n");
  const QString LTarget = FHome.filePath(QStringLiteral("package.zip"));
  // The answers are: yes to the new version, zip as format, the save path, and yes to installing.
  const TProbeRun LRun = Run(Base(QStringLiteral("ok")), QStringLiteral("1.0.0"),
                             QStringLiteral("yes,zip,save:") + LTarget + QStringLiteral(",yes"),
                             QStringLiteral("action:ActionHelpCheckForUpdates"));
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  const QStringList LSaid = Said(LRun);
  QFile LFile(LTarget);
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(LFile.readAll(), LPackage);
  EXPECT_TRUE(LSaid.contains(QStringLiteral("progress 100"))) << LSaid.join(u'|').toStdString();
  EXPECT_TRUE(LSaid.contains(QStringLiteral("label Done.")));
  EXPECT_TRUE(LSaid.contains(QStringLiteral("ask question Install the new software version?")));
  // The last line being a reveal of the saved file means the package is shown, not run.
  EXPECT_EQ(LSaid.last(), QStringLiteral("reveal ") + LTarget);
  // The progress only rises.
  int LLast = -1;
  for (const QString& LLine : LSaid)
    if (LLine.startsWith(u"progress "))
    {
      // mid(9) skips "progress ". LLast starts at -1, so any first value of 0 or more passes.
      const int LValue = LLine.mid(9).toInt();
      EXPECT_GE(LValue, LLast);
      LLast = LValue;
    }
}

TEST_F(TUpdateCheckTest, APackageThatFailsOrDoesNotMatchLeavesNoFileAndNoQuestion)
{
  struct TCase
  {
    const char* Name;
    QByteArray Digest;
    bool RemovePackage;
  };
  // "wrongdigest" keeps the digest file's form with a wrong hash of 64 'a' characters. "nodigest"
  // writes an empty digest file. "nopackage" keeps a correct digest but deletes the package
  // itself.
  const TCase LCases[] = {
      {"wrongdigest", QByteArray(64, 'a') + "  " + PackageName().toUtf8() + "\n", false},
      {"nodigest", "", false},
      {"nopackage", {}, true},
  };
  for (const TCase& C : LCases)
  {
    const QString LCase = QString::fromLatin1(C.Name);
    Publish(LCase, "9.0.0", C.Digest);
    if (C.RemovePackage)
      QFile::remove(FFolder.filePath(LCase + QStringLiteral("/downloads/") + PackageName()));
    const QString LTarget = FHome.filePath(LCase + QStringLiteral(".zip"));
    const TProbeRun LRun =
        Run(Base(LCase), QStringLiteral("1.0.0"), QStringLiteral("yes,zip,save:") + LTarget + QStringLiteral(",yes"),
            QStringLiteral("action:ActionHelpCheckForUpdates"));
    ASSERT_EQ(LRun.ExitCode, 0) << C.Name << LRun.Error.toStdString();
    const QStringList LSaid = Said(LRun);
    EXPECT_FALSE(QFileInfo::exists(LTarget)) << C.Name;
    // Each failure gives exactly one error line and no file at the target.
    EXPECT_EQ(LSaid.filter(QStringLiteral("error ")).size(), 1) << C.Name << LSaid.join(u'|').toStdString();
    EXPECT_FALSE(LSaid.contains(QStringLiteral("ask question Install the new software version?"))) << C.Name;
    EXPECT_TRUE(LSaid.filter(QStringLiteral("reveal ")).isEmpty()) << C.Name;
    // Only a missing package must not reach "Done."; a package that arrives with a bad digest may
    // still show it.
    if (C.RemovePackage)
    {
      EXPECT_FALSE(LSaid.contains(QStringLiteral("label Done."))) << C.Name;
    }
  }
}

TEST_F(TUpdateCheckTest, ClosingTheDownloadWindowStopsTheTransferAndKeepsNothing)
{
  Publish(QStringLiteral("slowcase"), "9.0.0");
  // The package of the case, sent slowly.
  QDir().mkpath(FFolder.filePath(QStringLiteral("slowcase")));
  const QString LTarget = FHome.filePath(QStringLiteral("slow.zip"));
  // The "/slow/" prefix makes the server send the package slowly, so "cancel-download" can close
  // the window while the transfer runs.
  const TProbeRun LRun = Run(QStringLiteral("http://127.0.0.1:%1/slow/slowcase/").arg(FPort), QStringLiteral("1.0.0"),
                             QStringLiteral("yes,zip,save:") + LTarget + QStringLiteral(",cancel-download"),
                             QStringLiteral("action:ActionHelpCheckForUpdates"));
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  const QStringList LSaid = Said(LRun);
  EXPECT_FALSE(QFileInfo::exists(LTarget));
  EXPECT_FALSE(LSaid.contains(QStringLiteral("label Done."))) << LSaid.join(u'|').toStdString();
  EXPECT_TRUE(LSaid.filter(QStringLiteral("ask question Install")).isEmpty());
  // Closing the window is not reported as an error.
  EXPECT_TRUE(LSaid.filter(QStringLiteral("error ")).isEmpty());
}

TEST_F(TUpdateCheckTest, TheLastFormatIsKeptOnlyWithSettings)
{
  Publish(QStringLiteral("format"), "9.0.0");
  const QString LIni = FHome.filePath(QStringLiteral("config/scrivora/scrivora.ini"));
  // Without settings: nothing written.
  TProbeRun LRun =
      Run(Base(QStringLiteral("format")), QStringLiteral("1.0.0"), QStringLiteral("yes,zip"),
          QStringLiteral("action:ActionHelpCheckForUpdates"), {QStringLiteral("--arg"), QStringLiteral("-noini")});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  QFile LFile(LIni);
  // This holds both when the ini file does not exist and when it exists without the
  // ConfirmDownloadDialog key.
  EXPECT_FALSE(LFile.open(QIODevice::ReadOnly) && LFile.readAll().contains("ConfirmDownloadDialog"));
  LFile.close();
  // With settings: Zip chosen, the save cancelled; Zip preselected next time.
  LRun = Run(Base(QStringLiteral("format")), QStringLiteral("1.0.0"), QStringLiteral("yes,zip"),
             QStringLiteral("action:ActionHelpCheckForUpdates"));
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  // The second run saved the choice. This run cancels at the format question, which must be asked
  // with 2 already chosen.
  LRun = Run(Base(QStringLiteral("format")), QStringLiteral("1.0.0"), QStringLiteral("yes,cancel"),
             QStringLiteral("action:ActionHelpCheckForUpdates"));
  EXPECT_TRUE(Said(LRun).contains(QStringLiteral("ask download 2"))) << Said(LRun).join(u'|').toStdString();
}

TEST(UpdateAddresses, OnlyHTTPSOrLoopbackIsAsked)
{
  const std::pair<const char*, bool> LCases[] = {
      {"https://updates.example.org/", true},
      {"http://127.0.0.1:8000/", true},
      {"http://localhost/", true},
      {"http://[::1]:80/", true},
      {"http://example.org/", false},
      {"ftp://127.0.0.1/", false},
      {"file:///tmp/x", false},
      {"not an address", false},
  };
  for (const auto& [LURL, LAllowed] : LCases)
    EXPECT_EQ(IsAllowedUpdateURL(QString::fromLatin1(LURL)), LAllowed) << LURL;
  // The space in "Scri vora" is gone from the name. With 2 instead of 3 as the second argument,
  // the name is empty.
  EXPECT_EQ(UpdatePackageFilename(QStringLiteral("Scri vora"), 3),
            QStringLiteral("Scrivora%1.zip").arg(sizeof(void*) * 8));
  EXPECT_TRUE(UpdatePackageFilename(QStringLiteral("Scrivora"), 2).isEmpty());
}

} // namespace
} // namespace UpdateCheckTest
