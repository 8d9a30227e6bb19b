// 100 MB downloaded from an OpenSSH server the benchmark starts on loopback,
// by our SFTP client into a local file, against OpenSSH's own sftp client
// fetching the same file in the same run. The counter "ratio" is our time
// over sftp's.

#include "MyComponent.SftpClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace SftpDownloadBench
{
namespace
{

constexpr qint64 CSize = 100 * 1024 * 1024;

// True only when the program finishes within 60 seconds with exit code 0.
bool RunTool(const QString& AProgram, const QStringList& AArguments)
{
  QProcess LProcess;
  LProcess.start(AProgram, AArguments);
  return LProcess.waitForFinished(60000) && LProcess.exitCode() == 0;
}

// sshd on loopback with its keys, a known-hosts file that trusts it and the
// 100 MB file; stopped by its pid.
struct TServer
{
  QTemporaryDir Dir;
  QProcess Sshd;
  int Port = 0;
  bool Ready = false;

  QString Path(const QString& AName) const { return Dir.filePath(AName); }

  TServer()
  {
    // Without sshd, root rights or an sftp client, the constructor returns early and Ready stays
    // false, which makes BM_SftpDownload skip.
    if (!QFileInfo(QStringLiteral("/usr/sbin/sshd")).isExecutable() || ::geteuid() != 0 ||
        QStandardPathsFind("sftp").isEmpty())
      return;
    {
      // Listening on port 0 obtains a free loopback port; the server is closed at the end of the
      // block, which frees the port for sshd.
      QTcpServer LFree;
      LFree.listen(QHostAddress::LocalHost, 0);
      Port = LFree.serverPort();
    }
    // ssh-keygen with -f writes the private key at the path and the public key beside it with
    // ".pub".
    RunTool("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", Path("hostkey")});
    RunTool("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", Path("clientkey")});
    // The client's public key becomes the only authorized key.
    QFile::copy(Path("clientkey.pub"), Path("authorized_keys"));
    QDir().mkpath(QStringLiteral("/run/sshd"));
    QFile LConfig(Path("sshd_config"));
    if (!LConfig.open(QIODevice::WriteOnly))
      return;
    // StrictModes no lets sshd accept the keys file in the temporary folder whatever its ownership
    // and modes; password and keyboard logins are off, so only the client key can log in as root.
    LConfig.write(QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nPidFile %3\nAuthorizedKeysFile %4\n"
                                 "StrictModes no\nUsePAM no\nPasswordAuthentication no\n"
                                 "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n"
                                 "Subsystem sftp internal-sftp\n")
                      .arg(Port)
                      .arg(Path("hostkey"), Path("sshd.pid"), Path("authorized_keys"))
                      .toUtf8());
    LConfig.close();
    // The host key is trusted by both clients.
    QFile LPublic(Path("hostkey.pub"));
    QFile LKnown(Path("known_hosts"));
    if (!LPublic.open(QIODevice::ReadOnly) || !LKnown.open(QIODevice::WriteOnly))
      return;
    // A known-hosts entry for a port other than 22 names the host as "[host]:port".
    LKnown.write("[127.0.0.1]:" + QByteArray::number(Port) + ' ' + LPublic.readAll());
    LKnown.close();
    QDir().mkpath(Path("home/.ssh"));
    // The copy under home/.ssh is used once BM_SftpDownload points HOME at the home folder.
    QFile::copy(Path("known_hosts"), Path("home/.ssh/known_hosts"));
    QFile LBig(Path("big.bin"));
    if (!LBig.open(QIODevice::WriteOnly))
      return;
    // Each byte of the 1 MiB block is (index * 7919) & 0xFF; for example, index 1 gives 7919 & 255
    // = 239. One hundred blocks make exactly CSize.
    QByteArray LBlock(1024 * 1024, '\0');
    for (int LIndex = 0; LIndex < LBlock.size(); ++LIndex)
      LBlock[LIndex] = char((LIndex * 7919) & 0xFF);
    for (qint64 LWritten = 0; LWritten < CSize; LWritten += LBlock.size())
      LBig.write(LBlock);
    LBig.close();
    // -D keeps sshd in the foreground as the child process, and -e sends its log to standard
    // error.
    Sshd.start(QStringLiteral("/usr/sbin/sshd"), {"-D", "-e", "-f", Path("sshd_config")});
    if (!Sshd.waitForStarted(5000))
      return;
    // Up to 50 tries of a 100 ms connect, each followed by a 100 ms sleep, so sshd has about 10
    // seconds to start accepting before Ready is left false.
    for (int LTry = 0; LTry < 50 && !Ready; ++LTry)
    {
      QTcpSocket LSocket;
      LSocket.connectToHost(QHostAddress::LocalHost, quint16(Port));
      Ready = LSocket.waitForConnected(100);
      if (!Ready)
        QThread::msleep(100);
    }
  }

  ~TServer()
  {
    // Terminate, then kill if sshd has not ended after 2 seconds.
    if (Sshd.state() == QProcess::NotRunning)
      return;
    Sshd.terminate();
    if (!Sshd.waitForFinished(2000))
      Sshd.kill();
    Sshd.waitForFinished(2000);
  }

  // Looks only in /usr/bin and /bin, returning the full path of the first executable match or an
  // empty string.
  static QString QStandardPathsFind(const char* AName)
  {
    for (const char* LFolder : {"/usr/bin/", "/bin/"})
      if (QFileInfo(QString::fromLatin1(LFolder) + QLatin1String(AName)).isExecutable())
        return QString::fromLatin1(LFolder) + QLatin1String(AName);
    return QString();
  }
};

void BM_SftpDownload(benchmark::State& AState)
{
  // A new server, key set and 100 MB file are made on each call, and torn down when the function
  // returns.
  TServer LServer;
  if (!LServer.Ready)
  {
    AState.SkipWithError("no loopback OpenSSH server (openssh-server, root)");
    return;
  }
  qputenv("HOME", QFile::encodeName(LServer.Path("home")));
  double LOurs = 0;
  double LTheirs = 0;
  // Only Connect and the download are timed; the sftp client run sits in paused time with its own
  // timer, and both sums feed "ratio".
  for (auto _ : AState)
  {
    TSftpClient LClient(false);
    LClient.HostName = QStringLiteral("127.0.0.1");
    LClient.Port = LServer.Port;
    LClient.UserName = QStringLiteral("root");
    LClient.SetKeyfile(LServer.Path("clientkey"));
    QElapsedTimer LTimer;
    LTimer.start();
    try
    {
      LClient.Connect();
      LClient.DownloadToFile(QFile::encodeName(LServer.Path("big.bin")), LServer.Path("ours.bin"));
    }
    catch (const ESftpError& AError)
    {
      // The first client error ends the benchmark, with its message as the skip reason.
      AState.SkipWithError(AError.what());
      return;
    }
    LOurs += LTimer.nsecsElapsed() / 1e9;
    AState.PauseTiming();
    // The size check happens before sftp writes its own copy, so each client's output is checked
    // separately.
    const bool LWhole = QFileInfo(LServer.Path("ours.bin")).size() == CSize;
    QElapsedTimer LSftp;
    LSftp.start();
    const bool LFetched =
        RunTool(QStringLiteral("sftp"),
                {"-q", "-P", QString::number(LServer.Port), "-i", LServer.Path("clientkey"), "-o",
                 "UserKnownHostsFile=" + LServer.Path("known_hosts"), "-o", "BatchMode=yes", "-o", "IdentitiesOnly=yes",
                 "-F", "/dev/null", "root@127.0.0.1:" + LServer.Path("big.bin"), LServer.Path("theirs.bin")});
    LTheirs += LSftp.nsecsElapsed() / 1e9;
    if (!LWhole || !LFetched)
    {
      AState.SkipWithError("a download was not whole");
      return;
    }
    AState.ResumeTiming();
  }
  AState.counters["ratio"] = LTheirs > 0 ? LOurs / LTheirs : 0;
  // Each completed iteration counts as CSize bytes.
  AState.SetBytesProcessed(int64_t(AState.iterations()) * CSize);
}

BENCHMARK(BM_SftpDownload)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace SftpDownloadBench
