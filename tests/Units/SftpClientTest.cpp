// The SFTP client through the probe against a real OpenSSH server the test
// starts on loopback: host keys, key logins, transfers, folder operations
// and the timeout.

#include "MainFormHome.h"
#include "ModalRunner.h"
#include "MyControl.Edit.h"
#include "MyControl.PageControl.h"
#include "MyControl.SFTPControl.h"
#include "RaRuraru.Crypt.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.Dialog.DirectoryTab.SFTP.h"
#include "Scrivora.Dialog.NewFolder.h"
#include "Scrivora.Dialog.Upload.h"
#include "Scrivora.Directory.h"
#include "TestSupport.h"
#include <QBuffer>
#include <QPushButton>
#include <QTest>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace SftpClientTest
{
namespace
{

const QString CSshd = QStringLiteral("/usr/sbin/sshd");
// Passphrase of the client key and the stored password of saved connections; tests check it never
// appears in program output or in a written settings line.
const QString CPassphrase = QStringLiteral("pass phrase");

// A timeout or a program that never started gives false before any output is read; true needs a
// normal exit with code 0.
bool Run(const QString& AProgram, const QStringList& AArguments, QByteArray* AOut = nullptr)
{
  QProcess LProcess;
  LProcess.start(AProgram, AArguments);
  if (!LProcess.waitForFinished(30000))
    return false;
  if (AOut)
    *AOut = LProcess.readAllStandardOutput();
  return LProcess.exitStatus() == QProcess::NormalExit && LProcess.exitCode() == 0;
}

// Port 0 lets the system pick an unused loopback port; LServer closes on return, which frees the
// number for sshd to bind in Start.
int FreePort()
{
  QTcpServer LServer;
  LServer.listen(QHostAddress::LocalHost, 0);
  return LServer.serverPort();
}

// sshd on a free loopback port with keys of its own, stopped by its pid.
class TLoopbackServer
{
public:
  // The port and the client key are made once per object, so Stop then Start reaches sshd on the
  // same port. authorized_keys is a copy of the public half, which lets root log in with the key;
  // Home is the probe's HOME, keeping known_hosts inside the temporary folder.
  TLoopbackServer()
  {
    FPort = FreePort();
    Run("ssh-keygen", {"-q", "-t", "ed25519", "-N", CPassphrase, "-f", Path("clientkey")});
    QFile::copy(Path("clientkey.pub"), Path("authorized_keys"));
    QDir().mkpath(Home());
  }
  ~TLoopbackServer() { Stop(); }

  // With a host key made anew when asked; with APasswords, password logins
  // too (the account's password is checked by sshd itself, PAM off).
  bool Start(bool ANewHostKey, bool APasswords = false)
  {
    // Old host key files are removed so that ssh-keygen writes a fresh pair; with ANewHostKey
    // false the pair already on disk is reused.
    if (ANewHostKey)
    {
      QFile::remove(Path("hostkey"));
      QFile::remove(Path("hostkey.pub"));
      Run("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", Path("hostkey")});
    }
    QDir().mkpath("/run/sshd");
    QFile LConfig(Path("sshd_config"));
    if (!LConfig.open(QIODevice::WriteOnly))
      return false;
    // Rewritten on each start. StrictModes no keeps sshd from rejecting files over the temporary
    // folder's modes, and prohibit-password admits root by key only. The first arg fills %1 with
    // the port and the second fills %2 to %5 in order, so APasswords false writes
    // "PasswordAuthentication no".
    LConfig.write(QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nPidFile %3\nAuthorizedKeysFile %4\n"
                                 "StrictModes no\nUsePAM no\nPasswordAuthentication %5\n"
                                 "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n"
                                 "Subsystem sftp internal-sftp\n")
                      .arg(FPort)
                      .arg(Path("hostkey"), Path("sshd.pid"), Path("authorized_keys"),
                           APasswords ? QStringLiteral("yes") : QStringLiteral("no"))
                      .toUtf8());
    LConfig.close();
    // -D keeps sshd in the foreground as this QProcess's child, so Stop can end it; -e sends its
    // log to standard error.
    FServer.setProcessChannelMode(QProcess::MergedChannels);
    FServer.start(CSshd, {"-D", "-e", "-f", Path("sshd_config")});
    if (!FServer.waitForStarted(5000))
      return false;
    // A started process may not listen yet, so readiness means a TCP connect succeeds, each try
    // waiting 200 ms, within 5000 ms in all.
    return SpinUntil(
        [this]
        {
          QTcpSocket LSocket;
          LSocket.connectToHost(QHostAddress::LocalHost, quint16(FPort));
          return LSocket.waitForConnected(200);
        },
        5000);
  }
  // A no-op when nothing runs, so the destructor may follow an explicit Stop. SIGTERM comes first,
  // and a kill only if sshd is still there after 2 s.
  void Stop()
  {
    if (FServer.state() == QProcess::NotRunning)
      return;
    FServer.terminate();
    if (!FServer.waitForFinished(2000))
    {
      FServer.kill();
      FServer.waitForFinished(2000);
    }
  }
  QString Path(const QString& AName) const { return FDir.filePath(AName); }
  QString Home() const { return FDir.filePath("home"); }
  QString KnownHosts() const { return Home() + "/.ssh/known_hosts"; }
  // ssh-keygen -l prints the bit count, the fingerprint and the comment separated by spaces; field
  // 1 is the fingerprint the probe shows in its question.
  QString Fingerprint() const
  {
    QByteArray LOut;
    Run("ssh-keygen", {"-lf", Path("hostkey.pub")}, &LOut);
    return QString::fromLatin1(LOut.split(' ').value(1));
  }
  // probe sftp as root with the client key.
  TProbeRun Probe(const QStringList& AOptions, const QStringList& ASteps) const
  {
    // HOME confines known_hosts to this server's home; an empty SSH_AUTH_SOCK leaves the probe no
    // agent socket to reach.
    TProbeOptions LOptions;
    LOptions.Environment = {{"HOME", Home()}, {"SSH_AUTH_SOCK", ""}};
    // Program, host, port and user come first, then options, then steps, which the probe runs in
    // order, printing a line such as "ok connect" for each.
    return RunProbeProgram(QStringList{"sftp", "127.0.0.1", QString::number(FPort), "root"} + AOptions + ASteps,
                           LOptions);
  }
  // Any passphrase other than the default, such as "wrong", makes reading clientkey fail.
  QStringList Key(const QString& APassphrase = CPassphrase) const
  {
    return {"--key", Path("clientkey"), "--passphrase", APassphrase};
  }
  int Port() const { return FPort; }

private:
  // Destroyed after FServer, so the config, keys and pid file outlive the process object.
  QTemporaryDir FDir;
  QProcess FServer;
  int FPort = 0;
};

// A missing file reads as "<missing>", not as empty, so a test expecting an empty known_hosts
// fails if the file was never made.
QByteArray ReadAll(const QString& APath)
{
  QFile LFile(APath);
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray("<missing>");
}

class SftpClient : public ::testing::Test
{
protected:
  // A fresh fixture per test: its own temporary folder, client key, port and new host key. It is
  // skipped without sshd or root, since the probe logs in as root.
  void SetUp() override
  {
    if (!QFileInfo(CSshd).isExecutable())
      GTEST_SKIP() << "no OpenSSH server (openssh-server)";
    if (::geteuid() != 0)
      GTEST_SKIP() << "the loopback server logs in as root";
    ASSERT_TRUE(Server.Start(true));
  }
  TLoopbackServer Server;
};

TEST_F(SftpClient, AnUnknownHostKeyIsAskedOnceAndAChangedOneIsRefusedUnlessAccepted)
{
  const QString LAsk =
      QStringLiteral("ask hostkey-unknown 127.0.0.1 %1 %2").arg(Server.Port()).arg(Server.Fingerprint());
  // Answering no gives exit code 1, the question as the first line, and an empty known_hosts.
  TProbeRun LRun = Server.Probe(Server.Key() + QStringList{"--answers", "no"}, {"connect"});
  EXPECT_EQ(LRun.ExitCode, 1);
  EXPECT_EQ(LRun.Lines().value(0), LAsk);
  EXPECT_EQ(ReadAll(Server.KnownHosts()), "");
  // Made for the user alone.
  struct stat LFolder, LFile;
  // Even so, the .ssh folder and an empty known_hosts exist; only their permission bits are
  // compared.
  ASSERT_EQ(::stat(QFile::encodeName(Server.Home() + "/.ssh").constData(), &LFolder), 0);
  ASSERT_EQ(::stat(QFile::encodeName(Server.KnownHosts()).constData(), &LFile), 0);
  EXPECT_EQ(LFolder.st_mode & 0777, 0700u);
  EXPECT_EQ(LFile.st_mode & 0777, 0600u);
  // Answering yes asks once, connects and adds exactly one line; a later run with no answers asks
  // nothing.
  LRun = Server.Probe(Server.Key() + QStringList{"--answers", "yes"}, {"connect"});
  EXPECT_EQ(LRun.Lines(), (QStringList{LAsk, "ok connect"}));
  const QByteArray LKnown = ReadAll(Server.KnownHosts());
  EXPECT_EQ(LKnown.count('\n'), 1);
  EXPECT_EQ(Server.Probe(Server.Key(), {"connect"}).Lines(), QStringList{"ok connect"});
  // The same port with a new host key.
  Server.Stop();
  // Same port, new key: the question names "hostkey-changed", a no ends the connect with an error,
  // and known_hosts stays byte for byte as it was.
  ASSERT_TRUE(Server.Start(true));
  LRun = Server.Probe(Server.Key() + QStringList{"--answers", "no"}, {"connect"});
  EXPECT_EQ(LRun.ExitCode, 1);
  EXPECT_EQ(LRun.Lines().value(0),
            QStringLiteral("ask hostkey-changed 127.0.0.1 %1 %2").arg(Server.Port()).arg(Server.Fingerprint()));
  EXPECT_TRUE(LRun.Lines().value(1).startsWith("error connect: the host key of 127.0.0.1 has changed"));
  EXPECT_EQ(ReadAll(Server.KnownHosts()), LKnown);
}

TEST_F(SftpClient, FilesGoUpAndComeBackWholeAndFolderOperationsWork)
{
  ASSERT_EQ(Server.Probe(Server.Key() + QStringList{"--answers", "yes"}, {"connect"}).ExitCode, 0);
  // The server runs on this machine, so remote paths are checked directly with QFile.
  const QString R = Server.Path("remote");
  QDir().mkpath(R);
  // 5 MiB from seed 7, the same on every run; fillRange writes 5242880 / 4 = 1310720 quint32
  // values, which fill the buffer exactly.
  QByteArray LRandom(5 * 1024 * 1024, Qt::Uninitialized);
  QRandomGenerator LGenerator(7);
  LGenerator.fillRange(reinterpret_cast<quint32*>(LRandom.data()), LRandom.size() / 4);
  const QString LLocal = Server.Path("random.bin");
  QFile LFile(LLocal);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write(LRandom);
  LFile.close();
  const QString LLicence = "/usr/share/common-licenses/GPL-3";
  const QString LKept = Server.Path("kept.txt");
  QFile LKeptFile(LKept);
  ASSERT_TRUE(LKeptFile.open(QIODevice::WriteOnly));
  LKeptFile.write("kept bytes");
  LKeptFile.close();
  // over.bin already exists on the remote side with other content, for the third put to replace.
  QFile LOver(R + "/over.bin");
  ASSERT_TRUE(LOver.open(QIODevice::WriteOnly));
  LOver.write("old bytes");
  LOver.close();
  // All steps run on one connection, in order. The mv puts GPL-3 into sub before the rmdir, so
  // rmdir meets a non-empty folder, and the last get asks for a file that does not exist.
  const TProbeRun LRun =
      Server.Probe(Server.Key(), {"connect", "put:" + LLicence + ":" + R + "/GPL-3",
                                  "put:" + LLocal + ":" + R + "/random.bin", "put:" + LLocal + ":" + R + "/over.bin",
                                  "ls:" + R, "get:" + R + "/GPL-3:" + Server.Path("GPL-3.back"),
                                  "get:" + R + "/random.bin:" + Server.Path("random.back"), "mkdir:" + R + "/sub",
                                  "mv:" + R + "/GPL-3:" + R + "/sub/GPL-3", "rmdir:" + R + "/sub",
                                  "rm:" + R + "/random.bin", "get:" + R + "/missing:" + LKept});
  const QStringList LLines = LRun.Lines();
  // Listing lines hold entry, name, size in bytes and kind, separated by tabs.
  EXPECT_TRUE(LLines.contains("entry\tGPL-3\t" + QString::number(QFileInfo(LLicence).size()) + "\tfile"));
  EXPECT_TRUE(LLines.contains("entry\trandom.bin\t5242880\tfile"));
  EXPECT_EQ(ReadAll(Server.Path("GPL-3.back")), ReadAll(LLicence));
  EXPECT_EQ(ReadAll(Server.Path("random.back")), LRandom);
  // Over an existing file: replaced whole, nothing left beside it.
  EXPECT_EQ(ReadAll(R + "/over.bin"), LRandom);
  // The pattern catches any file whose name begins with over.bin, so a match of one name shows
  // that no side file was left next to the replaced one.
  EXPECT_EQ(QDir(R).entryList({"over.bin*"}, QDir::Files), QStringList{"over.bin"});
  EXPECT_TRUE(LLines.contains("ok mkdir:" + R + "/sub"));
  EXPECT_TRUE(QFileInfo::exists(R + "/sub/GPL-3"));
  // A folder that is not empty stays.
  EXPECT_EQ(LLines.filter(QRegularExpression("^error rmdir:")).size(), 1) << LRun.Out.constData();
  EXPECT_TRUE(QFileInfo(R + "/sub").isDir());
  EXPECT_FALSE(QFileInfo::exists(R + "/random.bin"));
  // A failed download leaves the local file as it was.
  EXPECT_EQ(LLines.filter(QRegularExpression("^error get:.*missing")).size(), 1);
  EXPECT_EQ(ReadAll(LKept), "kept bytes");
}

TEST_F(SftpClient, TheTreeListsTheRootInDoubleSlashAndAFolderWhenItOpens)
{
  // Name of this test's temporary folder, expected as a depth-1 row under /tmp.
  const QString LOwn = QFileInfo(Server.Path("x")).dir().dirName();
  const TProbeRun LRun =
      Server.Probe(Server.Key() + QStringList{"--answers", "yes"}, {"tree:/", "expand://tmp", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  // Rows come as tab-separated name, depth, kind and folder path; every depth-0 row must name "//"
  // as its folder.
  const QStringList LRows = LRun.Lines().filter(QRegularExpression("^row\t"));
  ASSERT_FALSE(LRows.isEmpty());
  EXPECT_TRUE(LRows.contains("row\ttmp\t0\tdir\t//"));
  for (const QString& LRow : LRows)
    if (LRow.section(u'\t', 2, 2) == u"0")
    {
      EXPECT_EQ(LRow.section(u'\t', 4), "//") << LRow.toStdString();
    }
  EXPECT_TRUE(LRows.contains("row\t" + LOwn + "\t1\tdir\t/tmp/"));
}

TEST_F(SftpClient, AWrongPassphraseFailsWithAMessage)
{
  // The right key file with a wrong passphrase.
  const TProbeRun LRun = Server.Probe(Server.Key("wrong") + QStringList{"--answers", "yes"}, {"connect"});
  EXPECT_EQ(LRun.ExitCode, 1);
  EXPECT_TRUE(LRun.Lines().last().contains("cannot read the private key")) << LRun.Out.constData();
}

TEST_F(SftpClient, ASavedConnectionComesBackListingAndGoesBackSealed)
{
  // The host key is known already: nothing is asked at start.
  ASSERT_EQ(Server.Probe(Server.Key() + QStringList{"--answers", "yes"}, {"connect"}).ExitCode, 0);
  // HOME is switched so the in-process panel uses this server's known_hosts; it is restored after
  // the block has destroyed the widgets.
  const QByteArray LSavedHome = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(Server.Home()));
  const QString LOldForm = EncodeMIME(CPassphrase);
  TMainFormHome LHome;
  // The fields are separated by semicolons: name, host, port, root folder, user, password in the
  // old form, -1, key file, -1. Field 5, counted from 0, is the password that is read back at the
  // end.
  LHome.StartWithSettings(QStringLiteral("[SFTPConnections]\n0=Loop;127.0.0.1;%1;%2;root;%3;-1;%4;-1\n")
                              .arg(Server.Port())
                              .arg(Server.Home(), LOldForm, Server.Path("clientkey"))
                              .toUtf8());
  QDir().mkpath(Server.Home() + "/listed");
  {
    TMyPageControl LPageControl;
    auto* LPage = new TMyTabSheet();
    LPage->SetTabType(TTabType::ttButton);
    LPage->SetPageControl(&LPageControl);
    TDirectory LDirectory(&LPageControl, nullptr);
    // Restores the one saved SFTP tab, whose tree lists Home, where "listed" was just made.
    LDirectory.ReadIniFile();
    const QList<TDirectoryTabSheet*> LTabs = LDirectory.TabSheets();
    ASSERT_EQ(LTabs.size(), 1);
    ASSERT_TRUE(LTabs[0]->IsSFTP);
    EXPECT_TRUE(LDirectory.IsActiveSFTP());
    QStringList LNames;
    for (const TMySFTPTreeView::TRow& LRow : LTabs[0]->SFTPTreeView->ShownRows())
      LNames.append(LRow.Name);
    EXPECT_TRUE(LNames.contains("listed")) << LNames.join(u' ').toStdString();
    // The selected remote folder as the panel hands it on.
    TMySFTPTreeView* LTree = LTabs[0]->SFTPTreeView;
    LTree->setCurrentIndex(LTree->FindPath(Server.Home() + "/listed"));
    EXPECT_TRUE(LDirectory.IsSelectedDirectory());
    EXPECT_EQ(LDirectory.SelectedPath(), Server.Home() + "/listed/");
    // Edited: another name and root, connected anew.
    QDir().mkpath(Server.Home() + "/listed/inner");
    // Any other dialog is cancelled. The edit dialog must show the stored password decoded to the
    // passphrase; the runner changes the name and the root folder and clicks OK, so SFTPEdit
    // reconnects with them.
    SetModalRunner(
        [this](QDialog* ADialog)
        {
          auto* LDialog = qobject_cast<TDirectoryTabSFTPDialog*>(ADialog);
          if (!LDialog)
            return int(mrCancel);
          EXPECT_EQ(LDialog->EditServer->text(), "127.0.0.1");
          EXPECT_EQ(LDialog->EditPassword->text(), CPassphrase);
          LDialog->EditTabName->setText("Edited");
          LDialog->EditRootDirectory->setText(Server.Home() + "/listed");
          LDialog->ButtonOK->click();
          return LDialog->result();
        });
    LDirectory.SFTPEdit();
    // Cleared so no later dialog meets a runner that refers to this test's objects.
    SetModalRunner({});
    EXPECT_EQ(LTabs[0]->Caption(), "Edited");
    // With listed as the root, only its child inner is shown.
    ASSERT_EQ(LTree->ShownRows().size(), 1u);
    EXPECT_EQ(LTree->ShownRows()[0].Name, "inner");
    LDirectory.WriteIniFile();
  }
  qputenv("HOME", LSavedHome);
  // Field 5 now has the sealed1: prefix and holds neither the passphrase nor its old form, and
  // DecryptString gives the passphrase back.
  TIniFile LIni(LHome.Settings());
  const QString LLine = LIni.ReadString("SFTPConnections", "0", "");
  const QString LPassword = LLine.section(u';', 5, 5);
  EXPECT_TRUE(LPassword.startsWith("sealed1:")) << LLine.toStdString();
  EXPECT_FALSE(LLine.contains(CPassphrase));
  EXPECT_FALSE(LLine.contains(LOldForm));
  EXPECT_EQ(DecryptString(LPassword), CPassphrase);
}

// A panel with one SFTP tab on the loopback server, rooted at ARoot, the
// host key known already.
struct TRemotePanel
{
  // Directory and Tree are set by the constructor; Tree stays null when no tab opened, so the
  // tests assert it first.
  TMyPageControl PageControl;
  TDirectory* Directory = nullptr;
  TMySFTPTreeView* Tree = nullptr;
  // Read before the constructor body changes HOME; the destructor puts it back.
  QByteArray SavedHome = qgetenv("HOME");

  TRemotePanel(const TLoopbackServer& AServer, const QString& ARoot)
  {
    qputenv("HOME", QFile::encodeName(AServer.Home()));
    auto* LPage = new TMyTabSheet();
    LPage->SetTabType(TTabType::ttButton);
    LPage->SetPageControl(&PageControl);
    Directory = new TDirectory(&PageControl, nullptr);
    PageControl.resize(400, 600);
    PageControl.show();
    TVelloc* LNoOutput = nullptr;
    // A key login with CPassphrase, rooted at ARoot, with no output target; the host key must be
    // in known_hosts already, which each test arranges first.
    Directory->OpenSFTPDirectory("Loop", "127.0.0.1", AServer.Port(), ARoot, "root", CPassphrase, true,
                                 AServer.Path("clientkey"), false, LNoOutput);
    Tree = Directory->TabSheets().value(0) ? Directory->TabSheets()[0]->SFTPTreeView : nullptr;
  }
  ~TRemotePanel() { qputenv("HOME", SavedHome); }
  bool Select(const QString& APath)
  {
    const QModelIndex LIndex = Tree->FindPath(APath);
    Tree->setCurrentIndex(LIndex);
    return LIndex.isValid();
  }
  // Indented one space per depth level, so a file one level below the root reads " stored.txt".
  QStringList Names() const
  {
    QStringList LNames;
    for (const TMySFTPTreeView::TRow& LRow : Tree->ShownRows())
      LNames.append(QString(LRow.Depth, u' ') + LRow.Name);
    return LNames;
  }
};

// An ASSERT failure here ends only this helper, not the test.
void WriteFile(const QString& APath, const QByteArray& ABytes)
{
  QDir().mkpath(QFileInfo(APath).path());
  QFile LFile(APath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write(ABytes);
}

TEST_F(SftpClient, TheRemoteTabGivesAFileAsAStreamAndStoresOneUnderTheNameTheUploadDialogGives)
{
  ASSERT_EQ(Server.Probe(Server.Key() + QStringList{"--answers", "yes"}, {"connect"}).ExitCode, 0);
  const QString R = Server.Path("remote");
  WriteFile(R + "/notes.txt", "remote notes\n");
  WriteFile(R + "/sub/inner.txt", "inner\n");
  TRemotePanel LPanel(Server, R);
  ASSERT_TRUE(LPanel.Tree);
  ASSERT_TRUE(LPanel.Select(R + "/notes.txt"));
  // The remote file's whole content, positioned at its start.
  std::unique_ptr<QBuffer> LStream = LPanel.Directory->SelectedFileStream();
  ASSERT_TRUE(LStream);
  EXPECT_EQ(LStream->pos(), 0);
  EXPECT_EQ(LStream->readAll(), "remote notes\n");
  EXPECT_EQ(LPanel.Directory->SelectedFile(), "notes.txt");
  EXPECT_EQ(LPanel.Directory->SelectedPath(), R + "/");
  // A folder gives none.
  ASSERT_TRUE(LPanel.Select(R + "/sub"));
  // A folder gives a null stream.
  EXPECT_FALSE(LPanel.Directory->SelectedFileStream());

  // Into the selected folder, under the name the dialog gives; Cancel stores nothing.
  QString LShownName, LShownPath;
  // Records what the upload dialog proposes, types AName, and clicks OK or Cancel. AName and AOK
  // are captured by value, since the runner is called later, inside Upload.
  auto LAnswer = [&](const QString& AName, bool AOK)
  {
    SetModalRunner(
        [&, AName, AOK](QDialog* ADialog)
        {
          auto* LDialog = qobject_cast<TUploadDialog*>(ADialog);
          if (!LDialog)
            return int(mrCancel);
          LShownName = LDialog->EditFilename->text();
          LShownPath = LDialog->EditPath->text();
          LDialog->EditFilename->setText(AName);
          (AOK ? LDialog->ButtonOK : LDialog->ButtonCancel)->click();
          return LDialog->result();
        });
  };
  QBuffer LText;
  LText.setData("stored text\n");
  LText.open(QIODevice::ReadOnly);
  // Cancelled: Upload returns false and nothing is stored under the typed name.
  LAnswer("kept.txt", false);
  EXPECT_FALSE(LPanel.Directory->Upload("doc.txt", R + "/sub/", LText));
  EXPECT_EQ(LShownName, "doc.txt");
  EXPECT_EQ(LShownPath, R + "/sub/");
  EXPECT_FALSE(QFileInfo::exists(R + "/sub/kept.txt"));
  LAnswer("stored.txt", true);
  // Confirmed: stored under the typed name, not as doc.txt.
  EXPECT_TRUE(LPanel.Directory->Upload("doc.txt", R + "/sub/", LText));
  SetModalRunner({});
  EXPECT_EQ(ReadAll(R + "/sub/stored.txt"), "stored text\n");
  // The folder is listed anew with it.
  EXPECT_TRUE(LPanel.Names().contains(" stored.txt")) << LPanel.Names().join(u'|').toStdString();
}

TEST_F(SftpClient, TheRemoteTabMakesAFolderThroughItsDialogAndRenamesInPlace)
{
  ASSERT_EQ(Server.Probe(Server.Key() + QStringList{"--answers", "yes"}, {"connect"}).ExitCode, 0);
  const QString R = Server.Path("remote");
  WriteFile(R + "/notes.txt", "remote notes\n");
  WriteFile(R + "/sub/inner.txt", "inner\n");
  TRemotePanel LPanel(Server, R);
  ASSERT_TRUE(LPanel.Tree);
  // The runner pads the proposed path with spaces; the folder is still made as "New folder".
  ASSERT_TRUE(LPanel.Select(R + "/sub"));
  QString LProposed;
  SetModalRunner(
      [&](QDialog* ADialog)
      {
        auto* LDialog = qobject_cast<TNewFolderDialog*>(ADialog);
        if (!LDialog)
          return int(mrCancel);
        LProposed = LDialog->EditPath->text();
        LDialog->EditPath->setText(" " + LProposed + " ");
        LDialog->ButtonOK->click();
        return LDialog->result();
      });
  LPanel.Directory->NewFolder();
  SetModalRunner({});
  EXPECT_EQ(LProposed, R + "/sub/New folder/");
  EXPECT_TRUE(QFileInfo(R + "/sub/New folder").isDir());
  EXPECT_TRUE(LPanel.Names().contains(" New folder")) << LPanel.Names().join(u'|').toStdString();

  // Renamed by typing in the tree, after the question.
  const auto LRename = [&](const QString& APath, const QString& AName)
  {
    ASSERT_TRUE(LPanel.Select(APath));
    LPanel.Tree->setFocus();
    // Rename starts the in-tree edit. Ctrl+A followed by typing replaces the text, Return commits,
    // and processEvents lets posted events run before the checks.
    LPanel.Directory->Rename();
    ASSERT_TRUE(LPanel.Tree->IsEditing());
    TMyEdit* LEdit = LPanel.Tree->EditLink()->Edit();
    ASSERT_TRUE(LEdit);
    QTest::keyClick(LEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(LEdit, AName);
    QTest::keyClick(LEdit, Qt::Key_Return);
    QCoreApplication::processEvents();
  };
  {
    // A colon in the name gets one error message and no rename.
    TMessageDialogAnswerer LAnswers;
    LRename(R + "/notes.txt", "bad:name");
    ASSERT_EQ(LAnswers.Questions().size(), 1);
    EXPECT_EQ(LAnswers.Questions()[0].Message, "Error - Invalid Name: bad:name");
    EXPECT_TRUE(QFileInfo::exists(R + "/notes.txt"));
  }
  {
    TMessageDialogAnswerer LAnswers;
    LAnswers.Queue(mrYes);
    LRename(R + "/notes.txt", "renamed.txt");
    ASSERT_EQ(LAnswers.Questions().size(), 1);
    EXPECT_EQ(LAnswers.Questions()[0].Message, "Do you want to rename notes.txt to renamed.txt?");
    EXPECT_EQ(ReadAll(R + "/renamed.txt"), "remote notes\n");
    EXPECT_FALSE(LPanel.Tree->IsEditing());
  }
  {
    // A folder's entries are listed again under its new path.
    TMessageDialogAnswerer LAnswers;
    LAnswers.Queue(mrYes);
    LRename(R + "/sub", "moved");
    EXPECT_TRUE(QFileInfo(R + "/moved/inner.txt").isFile());
    std::vector<TMySFTPTreeView::TRow> LRows = LPanel.Tree->ShownRows();
    const auto LInner =
        std::find_if(LRows.begin(), LRows.end(), [](const auto& ARow) { return ARow.Name == u"inner.txt"; });
    ASSERT_NE(LInner, LRows.end()) << LPanel.Names().join(u'|').toStdString();
    EXPECT_EQ(LInner->FilePath, R + "/moved/");
  }
  {
    // Onto an existing name the server refuses; the tree keeps the old one.
    TMessageDialogAnswerer LAnswers;
    // The confirmation is answered yes, then the server refuses because "moved" exists; a second
    // message reports it and the row keeps its name.
    LAnswers.Queue(mrYes);
    LRename(R + "/renamed.txt", "moved");
    ASSERT_EQ(LAnswers.Questions().size(), 2);
    EXPECT_EQ(LAnswers.Questions()[1].Message, R + "/renamed.txt rename failed");
    EXPECT_TRUE(LPanel.Names().contains("renamed.txt"));
  }
}

// A user of its own whose password (not ASCII) sshd checks itself.
TEST_F(SftpClient, APasswordLoginOfAnAccountOfItsOwnWorksAndAWrongPasswordFails)
{
  // Unique to each test process, so concurrent runs do not share an account.
  const QString LUser = QStringLiteral("scrsftp%1").arg(QCoreApplication::applicationPid());
  // Non-ASCII, so chpasswd and the server must see the same UTF-8 bytes.
  const QString LPassword = QStringLiteral("Pässwört-1");
  if (!QFileInfo("/usr/sbin/useradd").isExecutable())
    GTEST_SKIP() << "no useradd to make an account of the test's own";
  // -M makes no home folder; the guard deletes the account however the test returns.
  ASSERT_TRUE(SftpClientTest::Run("/usr/sbin/useradd", {"-M", "-d", Server.Path("userhome"), "-s", "/bin/sh", LUser}));
  const auto LRemove = qScopeGuard([&] { SftpClientTest::Run("/usr/sbin/userdel", {LUser}); });
  // chpasswd reads user:password lines; closing the write channel ends its input.
  QProcess LSet;
  LSet.start("/usr/sbin/chpasswd");
  ASSERT_TRUE(LSet.waitForStarted());
  LSet.write((LUser + u':' + LPassword + u'\n').toUtf8());
  LSet.closeWriteChannel();
  ASSERT_TRUE(LSet.waitForFinished(10000));
  ASSERT_EQ(LSet.exitCode(), 0) << LSet.readAllStandardError().constData();
  Server.Stop();
  // Same host key, with password logins on.
  ASSERT_TRUE(Server.Start(false, true));
  TProbeOptions LOptions;
  LOptions.Environment = {{"HOME", Server.Home()}, {"SSH_AUTH_SOCK", ""}};
  const auto LProbe = [&](const QString& APassword)
  {
    return RunProbeProgram({"sftp", "127.0.0.1", QString::number(Server.Port()), LUser, "--password", APassword,
                            "--answers", "yes", "connect", "ls:/tmp"},
                           LOptions);
  };
  const TProbeRun LRight = LProbe(LPassword);
  EXPECT_EQ(LRight.ExitCode, 0) << LRight.Out.constData();
  EXPECT_TRUE(LRight.Lines().contains("ok connect"));
  EXPECT_TRUE(LRight.Lines().contains("ok ls:/tmp"));
  // ASCII letters in place of the umlauts: the login fails, and the password is not echoed.
  const TProbeRun LWrong = LProbe("Passwort-1");
  EXPECT_EQ(LWrong.ExitCode, 1);
  EXPECT_TRUE(LWrong.Lines().last().startsWith("error connect:")) << LWrong.Out.constData();
  EXPECT_FALSE(LWrong.Out.contains("Passwort-1"));
}

// The real program, offscreen, with a saved connection that shows output;
// ended by SIGTERM.
TEST_F(SftpClient, TheProgramRestoresTheConnectionLogsWithoutThePassphraseAndSealsItAtExit)
{
  if (RunsUnderQemu())
    GTEST_SKIP() << QemuSignalSkipReason;
  ASSERT_EQ(Server.Probe(Server.Key() + QStringList{"--answers", "yes"}, {"connect"}).ExitCode, 0);
  QDir().mkpath(Server.Home() + "/listed");
  const QString LBase = Server.Path("program");
  const QString LSettings = LBase + "/config/scrivora/scrivora.ini";
  const QString LState = LBase + "/state.json";
  QDir().mkpath(LBase + "/config/scrivora");
  // The runtime folder gets mode 0700, since an open one makes the program warn and run as a
  // separate instance.
  QDir().mkpath(LBase + "/run");
  ::chmod(QFile::encodeName(LBase + "/run").constData(), 0700);
  const QString LOldForm = EncodeMIME(CPassphrase);
  {
    QFile LFile(LSettings);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(QStringLiteral("[Options]\r\nShowDirectory=True\r\n[SFTPConnections]\r\n"
                               "0=Loop;127.0.0.1;%1;%2;root;%3;-1;%4;-1\r\n")
                    .arg(Server.Port())
                    .arg(Server.Home(), LOldForm, Server.Path("clientkey"))
                    .toUtf8());
  }
  QProcess LProgram;
  QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
  LEnvironment.insert("QT_QPA_PLATFORM", "offscreen");
  LEnvironment.insert("HOME", Server.Home());
  LEnvironment.insert("XDG_CONFIG_HOME", LBase + "/config");
  LEnvironment.insert("XDG_DATA_HOME", LBase + "/data");
  LEnvironment.insert("XDG_RUNTIME_DIR", LBase + "/run");
  // The file into which the program writes its shown state as JSON.
  LEnvironment.insert("SCRIVORA_TEST_STATE", LState);
  LEnvironment.remove("SSH_AUTH_SOCK");
  LProgram.setProcessEnvironment(LEnvironment);
  // The program lies one folder above the probe's; -mi makes it a separate instance, so no
  // hand-off takes place.
  LProgram.start(QDir::cleanPath(QFileInfo(ProbePath()).absolutePath() + "/../scrivora"), {"-mi"});
  ASSERT_TRUE(LProgram.waitForStarted());
  QJsonObject LLast;
  // An unreadable or incomplete state counts as not listed; success needs the first tab to be an
  // SFTP tab that shows a row named listed.
  const bool LListed = SpinUntil(
      [&]
      {
        QFile LFile(LState);
        if (!LFile.open(QIODevice::ReadOnly))
          return false;
        LLast = QJsonDocument::fromJson(LFile.readAll()).object();
        const QJsonObject LTab = LLast["directory"].toObject()["tabs"].toArray().at(0).toObject();
        for (const QJsonValue& LRow : LTab["rows"].toArray())
          if (LRow.toObject()["name"].toString() == u"listed")
            return LTab["kind"].toString() == u"sftp";
        return false;
      },
      30000);
  EXPECT_TRUE(LListed) << QJsonDocument(LLast["directory"].toObject()).toJson().constData();
  QString LOutput;
  for (const QJsonValue& LTab : LLast["output"].toObject()["tabs"].toArray())
    if (LTab.toObject()["caption"].toString().trimmed() == u"Loop")
      LOutput = LTab.toObject()["text"].toString();
  EXPECT_TRUE(LOutput.contains("Connected to 127.0.0.1")) << LOutput.size() << " " << LOutput.left(300).toStdString();
  EXPECT_FALSE(LOutput.contains(CPassphrase));
  // SIGTERM lets the program end by itself; it must exit with 0 after writing the settings.
  LProgram.terminate();
  ASSERT_TRUE(LProgram.waitForFinished(30000));
  EXPECT_EQ(LProgram.exitCode(), 0) << LProgram.readAllStandardError().constData();
  TIniFile LIni(LSettings);
  const QString LLine = LIni.ReadString("SFTPConnections", "0", "");
  EXPECT_TRUE(LLine.section(u';', 5, 5).startsWith("sealed1:")) << LLine.toStdString();
  EXPECT_FALSE(LLine.contains(CPassphrase));
  EXPECT_FALSE(LLine.contains(LOldForm));
}

TEST(SftpClientTimeout, AListenerThatNeverSpeaksFailsByItself)
{
  // Listens but never speaks, so the probe's connect waits for a greeting that never comes.
  QTcpServer LSilent;
  ASSERT_TRUE(LSilent.listen(QHostAddress::LocalHost, 0));
  QTemporaryDir LHome;
  TProbeOptions LOptions;
  LOptions.Environment = {{"HOME", LHome.path()}};
  // The probe runs in its own process; this one keeps accepting meanwhile.
  QProcess LProbe;
  QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
  LEnvironment.insert("HOME", LHome.path());
  LProbe.setProcessEnvironment(LEnvironment);
  // The 60000 ms limit below is only a guard: with --timeout 3 the probe must end by itself, with
  // exit code 1 and an error for connect.
  LProbe.start(ProbePath(), {"sftp", "127.0.0.1", QString::number(LSilent.serverPort()), "root", "--timeout", "3",
                             "--password", "x", "connect"});
  ASSERT_TRUE(SpinUntil([&LProbe] { return LProbe.state() == QProcess::NotRunning; }, 60000));
  EXPECT_EQ(LProbe.exitCode(), 1);
  EXPECT_TRUE(QString::fromUtf8(LProbe.readAllStandardOutput()).startsWith("error connect:"));
}

} // namespace
} // namespace SftpClientTest
