/*
 * Exercises the single-instance machinery over Unix local sockets: where the socket and lock files
 * go, the private-folder check, and the election in which the first start listens while later
 * starts hand their messages over and wait for an acknowledgement. It also covers the server's
 * handling of malformed, oversized, idle and foreign connections, and the frame reader. The first
 * start's listening socket is handed to a TInstanceServer served on the test thread, so blocking
 * client calls run on another thread through ServeWhile. Tests in SingleInstancePeers start a
 * probe as another user, and they need root and setpriv.
 */
#include "SingleInstance.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

// The uid given to chown in the foreign-folder case; the setpriv arguments carry the same number
// as text.
constexpr uid_t KNobody = 65534;

// Runs a blocking client call on another thread while this one serves.
template <typename TCall> auto ServeWhile(TCall ACall)
{
  // launch::async forces a real thread; a deferred call would run only inside get(), after this
  // thread has stopped serving.
  auto LFuture = std::async(std::launch::async, ACall);
  // wait_for(0) only polls the future and never blocks, because this thread must stay free to
  // serve; the limit of 10000 bounds the loop, and after it get() still waits for the call to
  // return.
  SpinUntil([&] { return LFuture.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 10000);
  // get() also rethrows any exception the call threw.
  return LFuture.get();
}

TSendResult SendTexts(const QString& ASocketFile, const QStringList& ATexts)
{
  // The lambda captures by value and runs on another thread. The texts become the messages of one
  // connection, a failed connect maps to srError, and the socket is closed whatever the send
  // result is.
  return ServeWhile(
      [=]
      {
        QList<TInstanceMessage> LMessages;
        for (const QString& LText : ATexts)
          LMessages.append(TInstanceMessage::FromText(LText));
        int LSocket = -1;
        QString LReason;
        if (ConnectLocalSocket(ASocketFile, QDeadlineTimer(10000), true, LSocket, LReason) !=
            TConnectResult::crConnected)
          return TSendResult::srError;
        const TSendResult LResult = SendAndAwaitAcknowledge(LSocket, InstanceFrame::EncodeConnection(LMessages),
                                                            QDeadlineTimer(10000), LReason);
        ::close(LSocket);
        return LResult;
      });
}

QStringList TakeTexts(TInstanceServer& AServer)
{
  QStringList LTexts;
  TInstanceMessage LMessage;
  // Drains every pending message; a restore has no text here, so it becomes the marker
  // "<restore>", which keeps its place visible in a single list.
  while (AServer.TakeMessage(LMessage))
    LTexts.append(LMessage.Kind == TInstanceMessage::TKind::imRestore ? QStringLiteral("<restore>") : LMessage.Text);
  return LTexts;
}

// A fresh runtime folder and the place of the channel in it.
class TChannelHome
{
public:
  // Makes the run folder with mode 0700; the peers test loosens it to 0755 when it wants only the
  // channel's own folder to keep another user out.
  TChannelHome()
  {
    QDir().mkpath(Runtime());
    ::chmod(QFile::encodeName(Runtime()).constData(), 0700);
  }
  QString Path() const { return FDir.path(); }
  QString Runtime() const { return FDir.path() + QStringLiteral("/run"); }
  // Defaults to display ":42". The settings folder under the temporary folder is used only when
  // the runtime folder is unusable, as the place test shows.
  TInstanceChannelPlace Place(const QString& ADisplay = QStringLiteral(":42")) const
  {
    return InstanceChannelPlaceFor(Runtime(), FDir.path() + QStringLiteral("/config/scrivora"), ADisplay);
  }

private:
  // QTemporaryDir removes the whole tree when the home goes out of scope, so every test starts
  // from an empty folder.
  QTemporaryDir FDir;
};

// A connected raw socket, for frames no well-behaved client sends.
int ConnectRaw(const QString& APath)
{
  int LSocket = -1;
  QString LReason;
  // Uses EXPECT rather than ASSERT because gtest's fatal assertions only compile in functions
  // returning void; LSocket starts at -1 before the connect.
  EXPECT_EQ(ConnectLocalSocket(APath, QDeadlineTimer(10000), true, LSocket, LReason), TConnectResult::crConnected)
      << LReason.toStdString();
  return LSocket;
}

// Whether the server closed the connection (end of stream or reset).
bool ClosedByServer(int ASocket)
{
  return SpinUntil(
      [ASocket]
      {
        char LByte;
        const ssize_t LRead = ::recv(ASocket, &LByte, 1, MSG_DONTWAIT);
        // A read of 0 is an orderly close, and an error other than EAGAIN/EWOULDBLOCK is a reset;
        // EAGAIN means the connection is open with nothing to read. A byte that does arrive is
        // consumed, and the polling goes on.
        return LRead == 0 || (LRead < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
      });
}

void SendRaw(int ASocket, const QByteArray& ABytes)
{
  qsizetype LSent = 0;
  // send may take only part of the buffer, so the loop resends from LSent until all is sent or a
  // send fails.
  while (LSent < ABytes.size())
  {
    const ssize_t LCount =
        ::send(ASocket, ABytes.constData() + LSent, size_t(ABytes.size() - LSent), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (LCount <= 0)
      break; // the server stopped reading or dropped us: that is what the tests look at
    LSent += LCount;
  }
}

// Tests that start the probe as another user (nobody); skipped unless this
// process may do so.
class SingleInstancePeers : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // setpriv must change the real and effective user and group ids, which only root may do.
    if (::geteuid() != 0)
      GTEST_SKIP() << "starting a process as another user needs root";
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
      GTEST_SKIP() << "setpriv is not installed";
  }

  static void StartAsNobody(QProcess& AProcess, const QStringList& AArguments)
  {
    // --clear-groups drops root's supplementary groups, so the probe runs as nobody with no way in
    // through a group.
    AProcess.start(QStringLiteral("setpriv"),
                   QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", ProbePath()} + AArguments);
  }

  // Sends a text as nobody, not checking the server's user; the probe's exit code.
  static int SendAsNobody(const QString& ASocketFile, const QString& AText)
  {
    QProcess LProcess;
    StartAsNobody(LProcess, {"instance-send", "--unchecked", ASocketFile, AText});
    // Waits up to 10000 for the probe to end before its exit code is read.
    EXPECT_TRUE(SpinUntil([&] { return LProcess.state() == QProcess::NotRunning; }, 10000));
    const int LExitCode = LProcess.exitCode();
    // Exit codes 3 (cannot connect) and 5 (connected, then dropped unanswered) are the two
    // outcomes the tests check; any other code is a failure and is reported with the probe's
    // output.
    if (LExitCode != 3 && LExitCode != 5)
      ADD_FAILURE() << LProcess.readAllStandardOutput().toStdString() << LProcess.readAllStandardError().toStdString();
    return LExitCode;
  }
};

} // namespace

TEST(SingleInstancePlace, NamesCarryTheDisplayAndStayInTheFolder)
{
  // ":1" and ":2" are two displays on the same runtime folder; each must get its own socket and
  // lock, so sessions on different displays elect separately.
  const TInstanceChannelPlace L1 = InstanceChannelPlaceFor("/run/user/7", "/home/u/.config/scrivora", ":1");
  const TInstanceChannelPlace L2 = InstanceChannelPlaceFor("/run/user/7", "/home/u/.config/scrivora", ":2");
  // Uses a runtime folder with a trailing slash and a full path as the display; the files must
  // still sit directly in Folder, and the name still carries wayland-0.
  const TInstanceChannelPlace LWayland =
      InstanceChannelPlaceFor("/run/user/7/", "/home/u/.config/scrivora", "/run/user/7/wayland-0");
  // An empty display must still give files inside the folder.
  const TInstanceChannelPlace LNone = InstanceChannelPlaceFor("/run/user/7", "/home/u/.config/scrivora", "");
  EXPECT_EQ(L1.Folder, "/run/user/7/scrivora");
  EXPECT_NE(L1.SocketFile, L2.SocketFile);
  EXPECT_NE(L1.LockFile, L2.LockFile);
  // QFileInfo::path() of each file must be exactly Folder, so no display text can add a directory
  // level or lead out of the folder.
  for (const TInstanceChannelPlace& LPlace : {L1, L2, LWayland, LNone})
  {
    EXPECT_EQ(QFileInfo(LPlace.SocketFile).path(), LPlace.Folder) << LPlace.SocketFile.toStdString();
    EXPECT_EQ(QFileInfo(LPlace.LockFile).path(), LPlace.Folder);
  }
  EXPECT_TRUE(LWayland.SocketFile.contains("wayland-0"));
  // No runtime folder (or a relative one, which does not count): the settings folder.
  EXPECT_EQ(InstanceChannelPlaceFor("", "/home/u/.config/scrivora", ":1").Folder, "/home/u/.config/scrivora");
  EXPECT_EQ(InstanceChannelPlaceFor("run", "/home/u/.config/scrivora", ":1").Folder, "/home/u/.config/scrivora");
}

TEST(SingleInstanceFolder, OnlyAPrivateFolderOfThisUserIsUsed)
{
  QTemporaryDir LDir;
  const QString LBase = LDir.path();
  // Missing: made with mode 0700.
  QString LReason;
  EXPECT_TRUE(EnsurePrivateFolder(LBase + "/new", LReason)) << LReason.toStdString();
  struct stat LStat;
  ASSERT_EQ(::lstat(QFile::encodeName(LBase + "/new").constData(), &LStat), 0);
  // Only permission bits are compared; masking with 0777 drops the file-type bits of st_mode.
  EXPECT_EQ(LStat.st_mode & 0777, 0700u);

  QDir().mkpath(LBase + "/open");
  ::chmod(QFile::encodeName(LBase + "/open").constData(), 0750);
  // A link to the valid private folder "new" must still be refused, so the check looks at the link
  // itself, not its target.
  QFile::link(LBase + "/new", LBase + "/link");
  QFile LFile(LBase + "/file");
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.close();
  struct TRow
  {
    const char* Name;
    const char* Reason;
  };
  for (const TRow& LRow :
       {TRow{"open", "open to other users"}, TRow{"link", "is not a folder"}, TRow{"file", "is not a folder"}})
  {
    LReason.clear();
    EXPECT_FALSE(EnsurePrivateFolder(LBase + '/' + LRow.Name, LReason)) << LRow.Name;
    EXPECT_TRUE(LReason.contains(LRow.Reason)) << LReason.toStdString();
  }
  // Only root may chown to another user, so the foreign-owner case runs only then.
  if (::geteuid() == 0)
  {
    QDir().mkpath(LBase + "/foreign");
    ::chmod(QFile::encodeName(LBase + "/foreign").constData(), 0700);
    // The mode stays 0700, so ownership alone must cause the refusal.
    ASSERT_EQ(::chown(QFile::encodeName(LBase + "/foreign").constData(), KNobody, KNobody), 0);
    EXPECT_FALSE(EnsurePrivateFolder(LBase + "/foreign", LReason));
    EXPECT_TRUE(LReason.contains("another user")) << LReason.toStdString();
  }
}

TEST(SingleInstanceElection, FirstListensLaterOnesHandOffAndTheNextTakesOver)
{
  TChannelHome LHome;
  auto LFirst = std::make_unique<TSingleInstance>(LHome.Place());
  // Uses an empty message list and a wait of 1000; with no running instance, this start must win.
  ASSERT_EQ(LFirst->Start({}, 1000), TInstanceRole::irFirst) << LFirst->ErrorText().toStdString();
  EXPECT_TRUE(LFirst->IsFirst());
  struct stat LStat;
  ASSERT_EQ(::lstat(QFile::encodeName(LHome.Place().SocketFile).constData(), &LStat), 0);
  EXPECT_TRUE(S_ISSOCK(LStat.st_mode));
  // 0600: the socket file itself grants access to no one but the owner.
  EXPECT_EQ(LStat.st_mode & 0777, 0600u);
  // The listening descriptor moves to the server, which reads the hand-offs on this thread.
  auto LServer = std::make_unique<TInstanceServer>(LFirst->TakeListeningSocket());

  // Sends a restore, a path with a non-ASCII letter, a command-like text and an empty text; all
  // must arrive unchanged and in this order.
  const QList<TInstanceMessage> LHandOff{TInstanceMessage::Restore(), TInstanceMessage::FromText("/a/ä.txt"),
                                         TInstanceMessage::FromText(":ToggleWordWrap"),
                                         TInstanceMessage::FromText(QString())};
  TSingleInstance LSecond(LHome.Place());
  // Start blocks until the server acknowledges, and the server only runs on this thread, so the
  // call goes through ServeWhile.
  EXPECT_EQ(ServeWhile([&] { return LSecond.Start(LHandOff, 3000); }), TInstanceRole::irHandedOff)
      << LSecond.ErrorText().toStdString();
  EXPECT_FALSE(LSecond.IsFirst());
  EXPECT_EQ(TakeTexts(*LServer), (QStringList{"<restore>", "/a/ä.txt", ":ToggleWordWrap", ""}));

  // The first goes: its socket file goes with it, and the next start is first.
  LServer.reset();
  LFirst.reset();
  // Once LFirst is destroyed, the socket file must be gone and a new start wins the election
  // again.
  EXPECT_FALSE(QFileInfo::exists(LHome.Place().SocketFile));
  TSingleInstance LThird(LHome.Place());
  EXPECT_EQ(LThird.Start({}, 1000), TInstanceRole::irFirst);
}

TEST(SingleInstanceElection, ALaterStartWaitsForWhatItsTextsReportWhenItAsks)
{
  TChannelHome LHome;
  TSingleInstance LFirst(LHome.Place());
  ASSERT_EQ(LFirst.Start({}, 1000), TInstanceRole::irFirst) << LFirst.ErrorText().toStdString();
  TInstanceServer LServer(LFirst.TakeListeningSocket());
  // The same first instance serves both rounds, once with a report list and once with nullptr.
  for (const bool LAsks : {true, false})
  {
    SCOPED_TRACE(LAsks ? "asks" : "does not ask");
    TSingleInstance LSecond(LHome.Place());
    QStringList LReport;
    // Start runs on another thread because it waits for the acknowledgement. LSecond and LReport
    // are captured by reference, so get() below must finish before they leave scope.
    auto LFuture = std::async(std::launch::async,
                              [&]
                              {
                                return LSecond.Start({TInstanceMessage::Restore(), TInstanceMessage::FromText(":Xyz"),
                                                      TInstanceMessage::FromText("~/a.cf")},
                                                     3000, LAsks ? &LReport : nullptr);
                              });
    // The running side takes the texts one by one; the report goes once the
    // last of them is done with.
    QStringList LRan;
    bool LReports = false;
    EXPECT_TRUE(SpinUntil(
        [&]
        {
          TInstanceMessage LMessage;
          while (LServer.TakeMessage(LMessage))
          {
            // Records whether any message carried a report; this must follow LAsks.
            LReports = LReports || LMessage.Report;
            // Only text messages add lines; the restore in front adds none, so the report holds
            // two lines, not three.
            if (LMessage.Report && LMessage.Kind == TInstanceMessage::TKind::imText)
              LMessage.Report->Add(QStringLiteral("ran ") + LMessage.Text);
            LRan.append(LMessage.Text);
          }
          // Serving goes on until Start returns, so every message has been taken before the
          // checks.
          return LFuture.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
        },
        10000));
    EXPECT_EQ(LFuture.get(), TInstanceRole::irHandedOff) << LSecond.ErrorText().toStdString();
    // The restore shows up first, as an empty text, just as it was sent.
    EXPECT_EQ(LRan, (QStringList{QString(), ":Xyz", "~/a.cf"}));
    EXPECT_EQ(LReports, LAsks);
    EXPECT_EQ(LReport, LAsks ? QStringList({"ran :Xyz", "ran ~/a.cf"}) : QStringList());
  }
}

TEST(SingleInstanceElection, ARunningInstanceThatDoesNotAnswerIsReported)
{
  TChannelHome LHome;
  // Holds the lock and listens, but never accepts.
  TSingleInstance LFirst(LHome.Place());
  // No TInstanceServer takes this socket, so no connection is ever accepted or answered.
  ASSERT_EQ(LFirst.Start({}, 1000), TInstanceRole::irFirst);
  TSingleInstance LSecond(LHome.Place());
  QElapsedTimer LTimer;
  LTimer.start();
  // With a wait of 400, the attempt must end in irFailed rather than a hand-off.
  EXPECT_EQ(LSecond.Start({TInstanceMessage::FromText("x")}, 400), TInstanceRole::irFailed);
  // Gives up instead of waiting for ever.
  EXPECT_LT(LTimer.elapsed(), 10000);
  EXPECT_TRUE(LSecond.ErrorText().contains("does not answer")) << LSecond.ErrorText().toStdString();
}

TEST(SingleInstanceElection, AnUnsafeFolderMeansASeparateInstance)
{
  TChannelHome LHome;
  // The channel folder is made 0755 before Start, so others can read and enter it.
  QDir().mkpath(LHome.Place().Folder);
  ::chmod(QFile::encodeName(LHome.Place().Folder).constData(), 0755);
  TSingleInstance LInstance(LHome.Place());
  EXPECT_EQ(LInstance.Start({}, 1000), TInstanceRole::irUnavailable);
  EXPECT_TRUE(LInstance.ErrorText().contains("open to other users"));
  EXPECT_FALSE(LInstance.IsFirst());
  // No lock file exists: the folder is refused before anything is created in it.
  EXPECT_FALSE(QFileInfo::exists(LHome.Place().LockFile));

  // A folder so deep that no socket address can name it.
  const QString LDeep = LHome.Runtime() + '/' + QString(120, u'd');
  QDir().mkpath(LDeep);
  // The settings folder is empty; with 120 characters added to the runtime path, the socket path
  // is longer than sockaddr_un's sun_path can hold.
  TSingleInstance LDeepInstance(InstanceChannelPlaceFor(LDeep, QString(), ":42"));
  EXPECT_EQ(LDeepInstance.Start({}, 1000), TInstanceRole::irUnavailable);
  EXPECT_TRUE(LDeepInstance.ErrorText().contains("too long")) << LDeepInstance.ErrorText().toStdString();
  EXPECT_FALSE(LDeepInstance.IsFirst());
}

TEST(SingleInstanceServer, RefusesBadConnectionsWholeAndServesTheNext)
{
  TChannelHome LHome;
  TSingleInstance LFirst(LHome.Place());
  ASSERT_EQ(LFirst.Start({}, 1000), TInstanceRole::irFirst);
  TInstanceServer LServer(LFirst.TakeListeningSocket());
  // A 300 idle timeout, so the row that sends half a frame and then stays silent is dropped within
  // test time.
  LServer.SetIdleTimeout(300);
  using namespace InstanceFrame;
  const QByteArray LHello = Hello();
  const QByteArray LOk = Encode(ftText, "first text, then the fault");
  // 2 << 20 is 2097152 bytes, 2 MiB of 'a' sent as one text frame.
  QByteArray LHuge = Encode(ftText, QByteArray(2 << 20, 'a'));
  struct TRow
  {
    const char* Name;
    QByteArray Bytes;
  };
  // Each row opens a connection that must be refused whole; in most rows a good text (LOk) comes
  // before the fault, and it must not reach the queue either.
  const TRow LRows[] = {
      {"2 MiB frame", LHello + LOk + LHuge},
      {"invalid UTF-8", LHello + LOk + Encode(ftText, "caf\xc3") + Encode(ftEnd)},
      {"overlong UTF-8", LHello + Encode(ftText, "\xc0\xaf") + Encode(ftEnd)},
      {"end frame with a payload", LHello + LOk + Encode(ftEnd, "x")},
      {"text holding NUL", LHello + LOk + Encode(ftText, QByteArray("a.txt\0b.txt", 11)) + Encode(ftEnd)},
      {"no hello", LOk + Encode(ftEnd)},
      {"other version", Encode(ftHello, QByteArray(KMagic) + char(KVersion + 1)) + LOk + Encode(ftEnd)},
      {"unknown type", LHello + LOk + Encode(9, "x") + Encode(ftEnd)},
      {"empty frame", LHello + QByteArray(4, '\0')},
      {"half a frame, then silence", LHello + LOk.left(7)},
      {"closed before the end", LHello + LOk},
  };
  int LDropped = 0;
  for (const TRow& LRow : LRows)
  {
    const int LSocket = ConnectRaw(LHome.Place().SocketFile);
    SendRaw(LSocket, LRow.Bytes);
    // Shutting down the write side ends the stream without an end frame, so the connection ends
    // short instead of idling.
    if (QByteArray(LRow.Name) == "closed before the end")
      ::shutdown(LSocket, SHUT_WR);
    EXPECT_TRUE(ClosedByServer(LSocket)) << LRow.Name;
    ::close(LSocket);
    // Each bad row must add exactly one dropped connection; the counter is reread rather than
    // incremented, so a miss in one row does not fail every later row.
    EXPECT_TRUE(SpinUntil([&] { return LServer.DroppedConnections() == LDropped + 1; })) << LRow.Name;
    LDropped = LServer.DroppedConnections();
    EXPECT_EQ(LServer.PendingCount(), 0) << LRow.Name;
    // Still serving.
    EXPECT_EQ(SendTexts(LHome.Place().SocketFile, {"next"}), TSendResult::srDelivered) << LRow.Name;
    EXPECT_EQ(TakeTexts(LServer), QStringList{"next"}) << LRow.Name;
  }
  // After the loop, the server has no connection left open.
  EXPECT_EQ(LServer.ActiveConnections(), 0);
}

// The reader gives the same messages however the bytes are cut, keeps a text
// exactly (a leading byte-order mark too) and ignores what follows the end.
TEST(SingleInstanceFrames, ReaderTakesAConnectionInAnyPieces)
{
  using namespace InstanceFrame;
  // Covers a restore, a path with a space, a text starting with a byte-order mark, an empty text,
  // and non-ASCII text that includes a character outside the Basic Multilingual Plane.
  const QList<TInstanceMessage> LMessages{TInstanceMessage::Restore(), TInstanceMessage::FromText("/tmp/a b.txt"),
                                          TInstanceMessage::FromText(QString(QChar(0xFEFF)) + "bom"),
                                          TInstanceMessage::FromText(QString()),
                                          TInstanceMessage::FromText(QStringLiteral(":Caf\u00e9 \U0001F600"))};
  // The bytes after the end frame must be ignored, and the state stays complete.
  const QByteArray LBytes = EncodeConnection(LMessages) + "trailing";
  // Pieces of 1, 3 and 7 bytes cut through frame headers and multi-byte characters; the last size
  // feeds everything at once.
  for (const qsizetype LPiece : {qsizetype(1), qsizetype(3), qsizetype(7), LBytes.size()})
  {
    TReader LReader;
    TReader::TState LState = TReader::TState::rsMore;
    for (qsizetype LAt = 0; LAt < LBytes.size(); LAt += LPiece)
      LState = LReader.Feed(QByteArrayView(LBytes).sliced(LAt, std::min(LPiece, LBytes.size() - LAt)));
    EXPECT_EQ(LState, TReader::TState::rsComplete) << LPiece;
    EXPECT_EQ(LReader.Messages(), LMessages) << LPiece;
  }
  TReader LBroken;
  // A valid text followed by one holding NUL breaks the whole connection.
  EXPECT_EQ(LBroken.Feed(Hello() + Encode(ftText, "kept?") + Encode(ftText, QByteArray("x\0", 2))),
            TReader::TState::rsBroken);
  // The text before the fault is not kept.
  EXPECT_TRUE(LBroken.Messages().isEmpty());
  // Broken is final: even a well-formed end frame does not recover it.
  EXPECT_EQ(LBroken.Feed(Encode(ftEnd)), TReader::TState::rsBroken);
}

// A lock file that is a link is not followed; the reason is a whole sentence.
TEST(SingleInstanceElection, ALinkedLockFileIsRefusedWithAFullReason)
{
  TChannelHome LHome;
  const TInstanceChannelPlace LPlace = LHome.Place();
  ASSERT_TRUE(QDir().mkpath(LPlace.Folder));
  ::chmod(QFile::encodeName(LPlace.Folder).constData(), 0700);
  // A dangling link: "elsewhere" does not exist.
  ASSERT_TRUE(QFile::link(LHome.Path() + "/elsewhere", LPlace.LockFile));
  TSingleInstance LInstance(LPlace);
  EXPECT_EQ(LInstance.Start({}, 1000), TInstanceRole::irUnavailable);
  EXPECT_TRUE(LInstance.ErrorText().endsWith(u'.')) << LInstance.ErrorText().toStdString();
  EXPECT_TRUE(LInstance.ErrorText().contains("cannot be opened")) << LInstance.ErrorText().toStdString();
  // Had the link been followed when the lock was opened, its target would exist now.
  EXPECT_FALSE(QFile::exists(LHome.Path() + "/elsewhere"));
}

TEST(SingleInstanceServer, TakesATextOfTheFullSizeAndHoldsFewConnectionsAtOnce)
{
  TChannelHome LHome;
  TSingleInstance LFirst(LHome.Place());
  ASSERT_EQ(LFirst.Start({}, 1000), TInstanceRole::irFirst);
  TInstanceServer LServer(LFirst.TakeListeningSocket());
  // KMaxPayload 'x' characters, one UTF-8 byte each, so the text is exactly the largest payload.
  const QString LLong(InstanceFrame::KMaxPayload, u'x');
  EXPECT_EQ(SendTexts(LHome.Place().SocketFile, {LLong, "after"}), TSendResult::srDelivered);
  EXPECT_EQ(TakeTexts(LServer), (QStringList{LLong, "after"}));
  QStringList LMany;
  // 20000 texts in one connection must arrive complete and in order.
  for (int I = 0; I < 20000; ++I)
    LMany.append(QString::number(I));
  EXPECT_EQ(SendTexts(LHome.Place().SocketFile, LMany), TSendResult::srDelivered);
  EXPECT_EQ(TakeTexts(LServer), LMany);

  // Idle connections up to the cap; one more is closed at once.
  std::vector<int> LIdle;
  for (int I = 0; I < InstanceFrame::KMaxConnections; ++I)
    LIdle.push_back(ConnectRaw(LHome.Place().SocketFile));
  // Waits for the server to count every one before the extra connection, so the extra is the one
  // over the cap.
  ASSERT_TRUE(SpinUntil([&] { return LServer.ActiveConnections() == InstanceFrame::KMaxConnections; }));
  const int LExtra = ConnectRaw(LHome.Place().SocketFile);
  EXPECT_TRUE(ClosedByServer(LExtra));
  ::close(LExtra);
  for (const int LSocket : LIdle)
    ::close(LSocket);
  // Closing them must free the slots, after which a normal send is served again.
  ASSERT_TRUE(SpinUntil([&] { return LServer.ActiveConnections() == 0; }));
  EXPECT_EQ(SendTexts(LHome.Place().SocketFile, {"served again"}), TSendResult::srDelivered);
}

TEST_F(SingleInstancePeers, AnotherUserCannotReachThePrivateSocket)
{
  TChannelHome LHome;
  // Only the channel's own folder keeps the other user out.
  ::chmod(QFile::encodeName(LHome.Path()).constData(), 0755);
  ::chmod(QFile::encodeName(LHome.Runtime()).constData(), 0755);
  TSingleInstance LFirst(LHome.Place());
  ASSERT_EQ(LFirst.Start({}, 1000), TInstanceRole::irFirst);
  TInstanceServer LServer(LFirst.TakeListeningSocket());
  // 3: cannot connect.
  EXPECT_EQ(SendAsNobody(LHome.Place().SocketFile, "/etc/shadow"), 3);
  // Lets the event loop handle anything that did arrive before the queue is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(LServer.PendingCount(), 0);
}

TEST_F(SingleInstancePeers, AServerInAnOpenFolderDropsAnotherUserBeforeReading)
{
  QTemporaryDir LDir;
  ::chmod(QFile::encodeName(LDir.path()).constData(), 0777);
  const QString LSocketFile = LDir.path() + "/open.sock";
  QString LReason;
  const int LListening = ListenLocalSocket(LSocketFile, 0777, LReason);
  ASSERT_GE(LListening, 0) << LReason.toStdString();
  TInstanceServer LServer(LListening);
  // 5: connected, but dropped without an answer.
  EXPECT_EQ(SendAsNobody(LSocketFile, ":FileSaveAs(\"~/.bashrc\")"), 5);
  // The server counts the nobody peer as rejected, in a counter separate from DroppedConnections.
  EXPECT_EQ(LServer.RejectedPeers(), 1);
  EXPECT_EQ(LServer.DroppedConnections(), 0); // refused at the door, not read and dropped
  EXPECT_EQ(LServer.PendingCount(), 0);
  // The own user is still served.
  EXPECT_EQ(SendTexts(LSocketFile, {"mine"}), TSendResult::srDelivered);
  EXPECT_EQ(TakeTexts(LServer), QStringList{"mine"});
}

TEST_F(SingleInstancePeers, NothingIsSentToAServerOfAnotherUser)
{
  QTemporaryDir LDir;
  ::chmod(QFile::encodeName(LDir.path()).constData(), 0777);
  const QString LSocketFile = LDir.path() + "/impostor.sock";
  QProcess LImpostor;
  // The probe serves on LSocketFile as nobody and prints "listening" once it is ready.
  StartAsNobody(LImpostor, {"instance-serve", LSocketFile});
  ASSERT_TRUE(LImpostor.waitForReadyRead(10000));
  ASSERT_EQ(LImpostor.readLine().trimmed(), "listening") << LImpostor.readAllStandardError().toStdString();
  int LSocket = -1;
  QString LReason;
  // Uses a deadline of 2000; the client finds the server runs as another user and returns
  // crWrongPeer without handing back a socket.
  EXPECT_EQ(ConnectLocalSocket(LSocketFile, QDeadlineTimer(2000), true, LSocket, LReason), TConnectResult::crWrongPeer);
  EXPECT_EQ(LSocket, -1);
  LImpostor.closeWriteChannel();
  ASSERT_TRUE(LImpostor.waitForFinished(10000));
  // Output beyond the "listening" line already read must be empty, so the probe received nothing
  // to print.
  EXPECT_EQ(LImpostor.readAllStandardOutput(), QByteArray());
}
