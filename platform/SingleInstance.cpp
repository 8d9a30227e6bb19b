/*
 * Lets one process per user and display own a local socket, and forwards later starts' requests to
 * it. TSingleInstance::Start takes an exclusive flock on a lock file in a private folder. The
 * holder listens on a Unix socket beside the lock file and becomes the first instance. Other
 * starts connect, check the peer's user, send one connection of frames (hello, texts or restores,
 * an optional report request, end) and wait for a one-byte acknowledgement. In the first instance,
 * TInstanceServer hands each connection to a TConnection and its TReader, queues the messages of
 * complete connections, emits MessagesArrived, and TakeMessage drains the queue. When a report is
 * asked for, the socket travels with the messages in a shared TInstanceReport, whose destructor
 * sends the collected lines back.
 */
#include "SingleInstance.h"

#include "SecretStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace
{

// The system's reason as a sentence: it ends every message it is part of.
QString SystemError(int AError)
{
  QString LText = QString::fromLocal8Bit(std::strerror(AError));
  if (!LText.endsWith(u'.'))
    LText += u'.';
  return LText;
}

// Resets the descriptor to -1, so closing twice, or closing a socket never opened, does nothing.
void CloseSocket(int& ASocket)
{
  if (ASocket >= 0)
    ::close(ASocket);
  ASocket = -1;
}

bool MakeAddress(const QString& APath, sockaddr_un& AAddress, QString& AReason)
{
  const QByteArray LPath = QFile::encodeName(APath);
  std::memset(&AAddress, 0, sizeof(AAddress));
  AAddress.sun_family = AF_UNIX;
  // sun_path must also hold the terminating NUL, so the path must be shorter than the field (at
  // most 107 bytes where the field is 108). An empty path is refused too.
  if (LPath.isEmpty() || size_t(LPath.size()) >= sizeof(AAddress.sun_path))
  {
    AReason = QStringLiteral("The socket path \"%1\" is too long.").arg(APath);
    return false;
  }
  // The zeroed address supplies the terminating NUL.
  std::memcpy(AAddress.sun_path, LPath.constData(), size_t(LPath.size()));
  return true;
}

// Keeps the display name usable as part of a file name.
QString DisplayTag(const QString& ADisplay)
{
  // An empty display gives the name instance-none.
  if (ADisplay.isEmpty())
    return QStringLiteral("none");
  QString LTag;
  // Keeps only ASCII letters and digits, '.' and '-'. For example, ":0" becomes "_0", while
  // "wayland-0" stays as it is.
  for (const QChar LChar : ADisplay)
    LTag += (LChar.unicode() < 128 && LChar.isLetterOrNumber()) || LChar == u'.' || LChar == u'-' ? LChar : QChar(u'_');
  // Very long names (a Wayland socket path) must still fit a socket address.
  if (LTag.length() > 40)
    LTag = LTag.right(40);
  return LTag;
}

// The caller must pass at least four bytes. The int64 result lets lengths up to 2^32 - 1 be
// compared without sign trouble.
int64_t ReadBigEndian32(QByteArrayView ABytes)
{
  const auto* LBytes = reinterpret_cast<const unsigned char*>(ABytes.data());
  return (int64_t(LBytes[0]) << 24) | (int64_t(LBytes[1]) << 16) | (int64_t(LBytes[2]) << 8) | int64_t(LBytes[3]);
}

} // namespace

// ---------------------------------------------------------------------------
// Frames

QByteArray InstanceFrame::Encode(uint8_t AType, const QByteArray& APayload)
{
  // A frame is a 4-byte big-endian length counting the type byte plus the payload, then the type,
  // then the payload. For example, a 3-byte payload gives the length bytes 00 00 00 04 and 8 bytes
  // in all.
  const uint32_t LLength = uint32_t(APayload.size()) + 1;
  QByteArray LFrame;
  LFrame.reserve(int(LLength) + 4);
  LFrame.append(char(LLength >> 24)).append(char(LLength >> 16)).append(char(LLength >> 8)).append(char(LLength));
  LFrame.append(char(AType));
  LFrame.append(APayload);
  return LFrame;
}

QByteArray InstanceFrame::Hello()
{
  // TakeFrame demands exactly this payload, the magic followed by one version byte, as the first
  // frame.
  return Encode(ftHello, QByteArray(KMagic) + char(KVersion));
}

QByteArray InstanceFrame::EncodeConnection(const QList<TInstanceMessage>& AMessages, bool AWantReport)
{
  // The order is hello, one frame per message in list order, the report request if asked for, then
  // end. The reader completes only on the end frame.
  QByteArray LBytes = Hello();
  for (const TInstanceMessage& LMessage : AMessages)
    LBytes += LMessage.Kind == TInstanceMessage::TKind::imRestore ? Encode(ftRestore)
                                                                  : Encode(ftText, LMessage.Text.toUtf8());
  if (AWantReport)
    LBytes += Encode(ftReport);
  LBytes += Encode(ftEnd);
  return LBytes;
}

TInstanceReport::TInstanceReport(int ASocket) : FSocket(ASocket) {}

TInstanceReport::~TInstanceReport()
{
  // Whole or not at all, within a second: the later start reads it at once.
  const QByteArray LFrame =
      InstanceFrame::Encode(InstanceFrame::ftReportText, FLines.join(u'\n').toUtf8().left(InstanceFrame::KMaxPayload));
  const QDeadlineTimer LDeadline(1000);
  qsizetype LSent = 0;
  // Non-blocking sends with a poll between them, bounded by the one-second deadline. Any other
  // send error stops, and the socket is closed either way.
  while (LSent < LFrame.size() && !LDeadline.hasExpired())
  {
    const ssize_t LWritten =
        ::send(FSocket, LFrame.constData() + LSent, size_t(LFrame.size() - LSent), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (LWritten > 0)
      LSent += LWritten;
    else if (errno == EAGAIN || errno == EINTR)
    {
      pollfd LPoll{FSocket, POLLOUT, 0};
      ::poll(&LPoll, 1, int(std::max<qint64>(1, LDeadline.remainingTime())));
    }
    else
      break;
  }
  CloseSocket(FSocket);
}

InstanceFrame::TReader::TState InstanceFrame::TReader::Feed(QByteArrayView ABytes)
{
  // Once the reader is complete or broken it stays so, and later bytes are ignored.
  if (FState != TState::rsMore)
    return FState;
  // Every byte offered counts, so a peer cannot pass KMaxConnectionBytes by splitting its data.
  // Crossing the limit breaks the connection and drops its messages.
  FTotal += ABytes.size();
  if (FTotal > KMaxConnectionBytes)
  {
    FState = TState::rsBroken;
    FBuffer.clear();
    FMessages.clear();
    return FState;
  }
  FBuffer.append(ABytes.data(), ABytes.size());
  // Frames are consumed from an offset and the buffer shifted once, so many
  // small frames cost no more than a few large ones.
  qsizetype LOffset = 0;
  while (FState == TState::rsMore && FBuffer.size() - LOffset >= 4)
  {
    const int64_t LLength = ReadBigEndian32(QByteArrayView(FBuffer).sliced(LOffset, 4));
    // The length must cover at least the type byte and at most the type plus KMaxPayload. A length
    // of 0 or one that is too large breaks the stream without waiting for its bytes.
    if (LLength < 1 || LLength > int64_t(KMaxPayload) + 1)
    {
      FState = TState::rsBroken;
      break;
    }
    // The frame is not all here yet, so the reader waits for more bytes.
    if (FBuffer.size() - LOffset < 4 + LLength)
      break;
    const uint8_t LType = uint8_t(FBuffer[LOffset + 4]);
    const QByteArrayView LPayload = QByteArrayView(FBuffer).sliced(LOffset + 5, LLength - 1);
    LOffset += 4 + LLength;
    if (!TakeFrame(LType, LPayload))
      FState = TState::rsBroken;
  }
  // After the end frame, any trailing bytes are discarded.
  if (FState == TState::rsMore)
    FBuffer.remove(0, LOffset);
  else
    FBuffer.clear();
  // A broken connection yields no messages at all, even ones decoded before the fault.
  if (FState == TState::rsBroken)
    FMessages.clear();
  return FState;
}

// False when the frame breaks the protocol.
bool InstanceFrame::TReader::TakeFrame(uint8_t AType, QByteArrayView APayload)
{
  // The first frame must be hello with the exact payload. Any other frame before it breaks the
  // connection.
  if (!FHello)
  {
    if (AType != ftHello || APayload != QByteArray(KMagic) + char(KVersion))
      return false;
    FHello = true;
    return true;
  }
  switch (AType)
  {
  case ftRestore:
    if (!APayload.isEmpty())
      return false;
    FMessages.append(TInstanceMessage::Restore());
    return true;
  case ftText:
  {
    // A leading byte-order mark is part of the text, not eaten.
    QStringDecoder LDecoder(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Invalid UTF-8 sets hasError, which refuses the frame.
    const QString LText = LDecoder.decode(APayload);
    // A NUL would cut the file name or command where the receiver hands it
    // to the system.
    if (LDecoder.hasError() || LText.contains(QChar(0)))
      return false;
    FMessages.append(TInstanceMessage::FromText(LText));
    return true;
  }
  case ftReport:
    if (!APayload.isEmpty())
      return false;
    // May come anywhere after hello and only sets the flag.
    FWantsReport = true;
    return true;
  case ftEnd:
    if (!APayload.isEmpty())
      return false;
    // The state change stops Feed's loop.
    FState = TState::rsComplete;
    return true;
  // Unknown types are refused, as are a second hello and a report text.
  default: return false;
  }
}

// ---------------------------------------------------------------------------
// Place and checks

TInstanceChannelPlace InstanceChannelPlaceFor(const QString& ARuntimeFolder, const QString& AFallbackFolder,
                                              const QString& ADisplay)
{
  TInstanceChannelPlace LPlace;
  // A relative runtime folder is to be ignored, as an unset one.
  if (!ARuntimeFolder.isEmpty() && QDir::isAbsolutePath(ARuntimeFolder))
    LPlace.Folder = QDir::cleanPath(ARuntimeFolder) + QStringLiteral("/scrivora");
  else
    LPlace.Folder = QDir::cleanPath(AFallbackFolder);
  // For example, display ":0" gives instance-_0.lock and instance-_0.sock in the folder.
  const QString LBase = LPlace.Folder + QStringLiteral("/instance-") + DisplayTag(ADisplay);
  LPlace.LockFile = LBase + QStringLiteral(".lock");
  LPlace.SocketFile = LBase + QStringLiteral(".sock");
  return LPlace;
}

TInstanceChannelPlace InstanceChannelPlace()
{
  // Wayland's display is preferred, so a session that sets both variables still gets one name.
  QString LDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (LDisplay.isEmpty())
    LDisplay = qEnvironmentVariable("DISPLAY");
  // The fallback folder under the config location is used when XDG_RUNTIME_DIR is unset or
  // relative.
  return InstanceChannelPlaceFor(
      qEnvironmentVariable("XDG_RUNTIME_DIR"),
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/scrivora"), LDisplay);
}

bool EnsurePrivateFolder(const QString& AFolder, QString& AReason)
{
  const QByteArray LPath = QFile::encodeName(AFolder);
  struct stat LStat;
  // lstat, not stat, so a symbolic link at the path is seen as a link and refused as not a folder.
  if (::lstat(LPath.constData(), &LStat) != 0)
  {
    if (errno != ENOENT)
    {
      AReason = QStringLiteral("The folder \"%1\" cannot be checked. %2").arg(AFolder, SystemError(errno));
      return false;
    }
    // The parents (only the settings folder may lack them) are made private too.
    const QString LParent = QFileInfo(AFolder).path();
    if (!QFileInfo::exists(LParent) && !ForcePrivateDirectories(LParent))
    {
      AReason = QStringLiteral("The folder \"%1\" cannot be created.").arg(LParent);
      return false;
    }
    // EEXIST is tolerated when another process made the folder in between. The lstat below checks
    // whatever is there.
    if (::mkdir(LPath.constData(), 0700) != 0 && errno != EEXIST)
    {
      AReason = QStringLiteral("The folder \"%1\" cannot be created. %2").arg(AFolder, SystemError(errno));
      return false;
    }
    if (::lstat(LPath.constData(), &LStat) != 0)
    {
      AReason = QStringLiteral("The folder \"%1\" cannot be checked. %2").arg(AFolder, SystemError(errno));
      return false;
    }
  }
  // Existing and new folders alike must be a real directory of this user with no group or other
  // bits. For example, mode 0755 is refused.
  if (!S_ISDIR(LStat.st_mode))
    AReason = QStringLiteral("\"%1\" is not a folder.").arg(AFolder);
  else if (LStat.st_uid != ::geteuid())
    AReason = QStringLiteral("The folder \"%1\" belongs to another user.").arg(AFolder);
  else if ((LStat.st_mode & 077) != 0)
    AReason = QStringLiteral("The folder \"%1\" is open to other users.").arg(AFolder);
  else
    return true;
  return false;
}

bool PeerUserId(int ASocket, uid_t& AUserId)
{
  ucred LCredentials;
  socklen_t LLength = sizeof(LCredentials);
  // SO_PEERCRED gives the peer's credentials as of connect time. A short answer counts as failure.
  if (::getsockopt(ASocket, SOL_SOCKET, SO_PEERCRED, &LCredentials, &LLength) != 0 || LLength != sizeof(LCredentials))
    return false;
  AUserId = LCredentials.uid;
  return true;
}

int ListenLocalSocket(const QString& APath, mode_t AMode, QString& AReason)
{
  sockaddr_un LAddress;
  if (!MakeAddress(APath, LAddress, AReason))
    return -1;
  int LSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (LSocket < 0)
  {
    AReason = QStringLiteral("No socket can be made. %1").arg(SystemError(errno));
    return -1;
  }
  ::unlink(LAddress.sun_path);
  if (::bind(LSocket, reinterpret_cast<const sockaddr*>(&LAddress), sizeof(LAddress)) != 0 ||
      ::chmod(LAddress.sun_path, AMode) != 0 || ::listen(LSocket, 16) != 0)
  {
    AReason = QStringLiteral("The socket \"%1\" cannot be opened. %2").arg(APath, SystemError(errno));
    // Returns -1 through the reset descriptor, with AReason set.
    CloseSocket(LSocket);
  }
  return LSocket;
}

TConnectResult ConnectLocalSocket(const QString& APath, const QDeadlineTimer& ADeadline, bool APeerCheck, int& ASocket,
                                  QString& AReason)
{
  ASocket = -1;
  sockaddr_un LAddress;
  if (!MakeAddress(APath, LAddress, AReason))
    return TConnectResult::crError;
  for (;;)
  {
    // A fresh socket is made for each attempt. The failed one is closed below.
    int LSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (LSocket < 0)
    {
      AReason = QStringLiteral("No socket can be made. %1").arg(SystemError(errno));
      return TConnectResult::crError;
    }
    if (::connect(LSocket, reinterpret_cast<const sockaddr*>(&LAddress), sizeof(LAddress)) == 0)
    {
      uid_t LPeer = 0;
      // The peer is checked before returning, so no frame goes to another user's process.
      if (APeerCheck && (!PeerUserId(LSocket, LPeer) || LPeer != ::geteuid()))
      {
        CloseSocket(LSocket);
        AReason = QStringLiteral("The program listening at \"%1\" runs as another user.").arg(APath);
        return TConnectResult::crWrongPeer;
      }
      ASocket = LSocket;
      return TConnectResult::crConnected;
    }
    const int LError = errno;
    CloseSocket(LSocket);
    // Nobody listens yet, or the backlog is full: try again shortly.
    if (LError != ENOENT && LError != ECONNREFUSED && LError != EAGAIN && LError != EINTR)
    {
      AReason = QStringLiteral("Cannot connect to \"%1\". %2").arg(APath, SystemError(LError));
      return TConnectResult::crError;
    }
    // Checked only after a failed attempt, so even an expired deadline gets one try.
    if (ADeadline.hasExpired())
    {
      AReason = QStringLiteral("Nobody listens at \"%1\".").arg(APath);
      return TConnectResult::crNoServer;
    }
    // Sleeps at most 50 ms, never longer than the time left, and at least 1 ms.
    QThread::msleep(uint(std::min<qint64>(50, std::max<qint64>(1, ADeadline.remainingTime()))));
  }
}

TSendResult SendAndAwaitAcknowledge(int ASocket, const QByteArray& ABytes, const QDeadlineTimer& ADeadline,
                                    QString& AReason)
{
  qsizetype LSent = 0;
  char LAnswer = 0;
  bool LAnswered = false;
  while (!LAnswered)
  {
    // Asks for POLLOUT only while bytes remain; after that it waits only for the answer.
    pollfd LPoll{ASocket, short(LSent < ABytes.size() ? POLLIN | POLLOUT : POLLIN), 0};
    // Once the deadline has passed, poll waits no time and returns at once.
    const int LReady = ::poll(&LPoll, 1, int(std::max<qint64>(0, ADeadline.remainingTime())));
    if (LReady < 0 && errno == EINTR)
      continue;
    if (LReady < 0)
    {
      AReason = SystemError(errno);
      return TSendResult::srError;
    }
    if (LReady == 0)
    {
      AReason = QStringLiteral("The running instance does not answer.");
      return TSendResult::srTimeout;
    }
    // Readable data is handled first: an answer or a close ends the exchange even while bytes
    // remain unsent.
    if (LPoll.revents & POLLIN)
    {
      const ssize_t LRead = ::recv(ASocket, &LAnswer, 1, 0);
      if (LRead == 1)
        LAnswered = true;
      else if (LRead == 0 || (errno != EAGAIN && errno != EINTR))
      {
        AReason = QStringLiteral("The running instance closed the connection.");
        return TSendResult::srClosed;
      }
    }
    else if (LPoll.revents & (POLLHUP | POLLERR))
    {
      AReason = QStringLiteral("The running instance closed the connection.");
      return TSendResult::srClosed;
    }
    else if (LPoll.revents & POLLOUT)
    {
      const ssize_t LWritten =
          ::send(ASocket, ABytes.constData() + LSent, size_t(ABytes.size() - LSent), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (LWritten > 0)
        LSent += LWritten;
      else if (errno == EPIPE || errno == ECONNRESET)
      {
        AReason = QStringLiteral("The running instance closed the connection.");
        return TSendResult::srClosed;
      }
      else if (errno != EAGAIN && errno != EINTR)
      {
        AReason = SystemError(errno);
        return TSendResult::srError;
      }
    }
  }
  // Success needs both the acknowledge byte and every byte sent. An answer that arrives before the
  // end frame was sent is refused.
  if (LAnswer != InstanceFrame::KAcknowledge || LSent < ABytes.size())
  {
    AReason = QStringLiteral("The running instance refused the request.");
    return TSendResult::srError;
  }
  return TSendResult::srDelivered;
}

// ---------------------------------------------------------------------------
// Election

TSingleInstance::TSingleInstance(TInstanceChannelPlace APlace) : FPlace(std::move(APlace)) {}

TSingleInstance::~TSingleInstance()
{
  CloseSocket(FListeningSocket);
  // The socket file is removed only when this object held the lock, even after TakeListeningSocket
  // moved the socket away.
  if (FLockFile >= 0)
  {
    ::unlink(QFile::encodeName(FPlace.SocketFile).constData());
    ::close(FLockFile);
  }
}

TSingleInstance::TLockResult TSingleInstance::TryLock()
{
  const QByteArray LPath = QFile::encodeName(FPlace.LockFile);
  // Created with mode 0600 if missing. O_NOFOLLOW refuses a link in its place.
  const int LFile = ::open(LPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (LFile < 0)
  {
    FErrorText = QStringLiteral("The lock file \"%1\" cannot be opened. %2").arg(FPlace.LockFile, SystemError(errno));
    return TLockResult::lrError;
  }
  struct stat LStat;
  // The lock file must be a regular file owned by this user.
  if (::fstat(LFile, &LStat) != 0 || !S_ISREG(LStat.st_mode) || LStat.st_uid != ::geteuid())
  {
    ::close(LFile);
    FErrorText = QStringLiteral("The lock file \"%1\" is not this user's own file.").arg(FPlace.LockFile);
    return TLockResult::lrError;
  }
  // LOCK_NB makes a held lock return at once. EINTR is treated as busy, so Start simply retries.
  if (::flock(LFile, LOCK_EX | LOCK_NB) != 0)
  {
    const int LError = errno;
    ::close(LFile);
    if (LError == EWOULDBLOCK || LError == EINTR)
      return TLockResult::lrBusy;
    FErrorText = QStringLiteral("The lock file \"%1\" cannot be locked. %2").arg(FPlace.LockFile, SystemError(LError));
    return TLockResult::lrError;
  }
  // The descriptor stays open, and the lock lasts until it is closed.
  FLockFile = LFile;
  return TLockResult::lrLocked;
}

namespace
{

// The report frame on a connection whose hand-off was acknowledged: read for
// as long as the running instance keeps the connection.
bool AwaitReport(int ASocket, QStringList& AReport, QString& AReason)
{
  QByteArray LBuffer;
  for (;;)
  {
    // Parses one frame at the start of the buffer. It must be a report text; any other type or a
    // bad length ends in failure.
    if (LBuffer.size() >= 4)
    {
      const int64_t LLength = ReadBigEndian32(QByteArrayView(LBuffer).first(4));
      if (LLength < 1 || LLength > int64_t(InstanceFrame::KMaxPayload) + 1)
        break;
      if (LBuffer.size() >= 4 + LLength)
      {
        if (uint8_t(LBuffer[4]) != InstanceFrame::ftReportText)
          break;
        const QString LText = QString::fromUtf8(LBuffer.mid(5, LLength - 1));
        // Empty text gives an empty list rather than one empty line.
        AReport = LText.isEmpty() ? QStringList() : LText.split(u'\n');
        return true;
      }
    }
    pollfd LPoll{ASocket, POLLIN, 0};
    // No timeout: it waits as long as the running instance keeps the connection open.
    if (::poll(&LPoll, 1, -1) < 0)
    {
      if (errno == EINTR)
        continue;
      break;
    }
    char LChunk[4096];
    const ssize_t LRead = ::recv(ASocket, LChunk, sizeof(LChunk), 0);
    if (LRead < 0 && (errno == EINTR || errno == EAGAIN))
      continue;
    // The stream ended, or failed, before a whole frame arrived.
    if (LRead <= 0)
      break;
    LBuffer.append(LChunk, LRead);
  }
  AReason = QStringLiteral("The running instance ended before it reported on the commands.");
  return false;
}

} // namespace

TInstanceRole TSingleInstance::Start(const QList<TInstanceMessage>& AHandOff, int ATimeoutMs, QStringList* AReport)
{
  FErrorText.clear();
  sockaddr_un LAddress;
  // The folder must be private before the lock and socket in it are used.
  if (!EnsurePrivateFolder(FPlace.Folder, FErrorText) || !MakeAddress(FPlace.SocketFile, LAddress, FErrorText))
    return TInstanceRole::irUnavailable;
  // One deadline covers the whole start: lock retries, connects and the send.
  const QDeadlineTimer LDeadline(ATimeoutMs);
  // Encoded once and sent unchanged on every retry.
  const QByteArray LBytes = InstanceFrame::EncodeConnection(AHandOff, AReport != nullptr);
  for (;;)
  {
    switch (TryLock())
    {
    case TLockResult::lrError: return TInstanceRole::irUnavailable;
    case TLockResult::lrLocked:
      // Holding the lock, any socket file there is a dead holder's.
      FListeningSocket = ListenLocalSocket(FPlace.SocketFile, 0600, FErrorText);
      // If listening fails, the lock is given up so another start can take over.
      if (FListeningSocket < 0)
      {
        ::close(FLockFile);
        FLockFile = -1;
        return TInstanceRole::irUnavailable;
      }
      return TInstanceRole::irFirst;
    case TLockResult::lrBusy: break;
    }
    // The holder may not listen yet: try a short while, then look at the lock
    // again, since it may have ended meanwhile.
    int LSocket = -1;
    // Each connect attempt lasts at most 250 ms and never longer than the time that remains.
    const QDeadlineTimer LAttempt(std::min<qint64>(250, std::max<qint64>(0, LDeadline.remainingTime())));
    switch (ConnectLocalSocket(FPlace.SocketFile, LAttempt, true, LSocket, FErrorText))
    {
    case TConnectResult::crConnected:
    {
      const TSendResult LResult = SendAndAwaitAcknowledge(LSocket, LBytes, LDeadline, FErrorText);
      // A failed report becomes its last line; the hand-off still counts as done.
      if (LResult == TSendResult::srDelivered && AReport && !AwaitReport(LSocket, *AReport, FErrorText))
        AReport->append(FErrorText);
      CloseSocket(LSocket);
      if (LResult == TSendResult::srDelivered)
        return TInstanceRole::irHandedOff;
      // srClosed, a holder that went away mid-exchange, loops back to the lock. A timeout or
      // refusal fails.
      if (LResult != TSendResult::srClosed)
        return TInstanceRole::irFailed;
      break;
    }
    // No listener within the attempt, so the lock is checked again.
    case TConnectResult::crNoServer: break;
    case TConnectResult::crWrongPeer:
    case TConnectResult::crError: return TInstanceRole::irFailed;
    }
    if (LDeadline.hasExpired())
    {
      FErrorText = QStringLiteral("The running instance does not answer.");
      return TInstanceRole::irFailed;
    }
    // A 10 ms pause between rounds.
    QThread::msleep(10);
  }
}

int TSingleInstance::TakeListeningSocket()
{
  // Ownership passes to the caller, and the destructor no longer closes the socket.
  const int LSocket = FListeningSocket;
  FListeningSocket = -1;
  return LSocket;
}

// ---------------------------------------------------------------------------
// Server

class TInstanceServer::TConnection : public QObject
{
public:
  // Parented to the server, so it is deleted with the server. The single-shot idle timer drops the
  // connection after FIdleTimeout without data.
  TConnection(TInstanceServer* AServer, int ASocket)
      : QObject(AServer), FServer(AServer), FSocket(ASocket), FNotifier(ASocket, QSocketNotifier::Read, this)
  {
    FIdle.setSingleShot(true);
    FIdle.setInterval(AServer->FIdleTimeout);
    connect(&FIdle, &QTimer::timeout, this, [this] { Finish(false); });
    connect(&FNotifier, &QSocketNotifier::activated, this, [this] { Read(); });
    FIdle.start();
  }
  ~TConnection() override { CloseSocket(FSocket); }

private:
  void Read()
  {
    using TState = InstanceFrame::TReader::TState;
    char LChunk[65536];
    for (;;)
    {
      // Drains the socket until EAGAIN, feeding each chunk to the reader.
      const ssize_t LRead = ::recv(FSocket, LChunk, sizeof(LChunk), MSG_DONTWAIT);
      if (LRead > 0)
      {
        const TState LState = FReader.Feed(QByteArrayView(LChunk, LRead));
        if (LState != TState::rsMore)
          return Finish(LState == TState::rsComplete);
        continue;
      }
      if (LRead < 0 && errno == EINTR)
        continue;
      if (LRead < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        break;
      // End of stream (or an error) before the end frame.
      return Finish(false);
    }
    // Restarted only after data that did not finish the connection, so the timeout measures
    // silence.
    FIdle.start();
  }

  void Finish(bool AComplete)
  {
    // Guards against a second finish, such as the timer firing before deleteLater has run.
    if (FDone)
      return;
    FDone = true;
    FNotifier.setEnabled(false);
    FIdle.stop();
    QList<TInstanceMessage> LMessages;
    if (AComplete)
    {
      // Only a complete connection gets the one-byte answer, sent without blocking and with its
      // failure ignored.
      const char LAcknowledge = InstanceFrame::KAcknowledge;
      ssize_t LWritten;
      do
        LWritten = ::send(FSocket, &LAcknowledge, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      while (LWritten < 0 && errno == EINTR);
      LMessages = FReader.Messages();
      // The connection stays with the report until the texts have run.
      if (FReader.WantsReport() && !LMessages.isEmpty())
      {
        // std::exchange moves the socket into the report and leaves FSocket at -1, so the
        // CloseSocket below does nothing. Every message shares the report. If a report was wanted
        // but no message came, the socket is closed, and the sender's AwaitReport fails.
        const auto LReport = std::make_shared<TInstanceReport>(std::exchange(FSocket, -1));
        for (TInstanceMessage& LMessage : LMessages)
          LMessage.Report = LReport;
      }
    }
    CloseSocket(FSocket);
    // The server is told before the deferred deletion.
    FServer->Finished(this, AComplete, LMessages);
    deleteLater();
  }

  TInstanceServer* FServer;
  int FSocket;
  QSocketNotifier FNotifier;
  QTimer FIdle;
  InstanceFrame::TReader FReader;
  bool FDone = false;
};

TInstanceServer::TInstanceServer(int AListeningSocket, QObject* AParent) : QObject(AParent), FSocket(AListeningSocket)
{
  // A negative socket gives an inert server with no notifier.
  if (FSocket < 0)
    return;
  // Made non-blocking so Accept's loop ends with EAGAIN instead of blocking.
  const int LFlags = ::fcntl(FSocket, F_GETFL);
  if (LFlags >= 0)
    ::fcntl(FSocket, F_SETFL, LFlags | O_NONBLOCK);
  FNotifier = new QSocketNotifier(FSocket, QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] { Accept(); });
}

TInstanceServer::~TInstanceServer()
{
  // The notifier goes before its socket is closed.
  delete FNotifier;
  CloseSocket(FSocket);
}

bool TInstanceServer::TakeMessage(TInstanceMessage& AMessage)
{
  if (FQueue.empty())
    return false;
  // Messages leave in arrival order.
  AMessage = std::move(FQueue.front());
  FQueue.pop_front();
  return true;
}

void TInstanceServer::Accept()
{
  for (;;)
  {
    // Accepted sockets are non-blocking and close-on-exec.
    int LSocket = ::accept4(FSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (LSocket < 0)
    {
      if (errno == EINTR || errno == ECONNABORTED)
        continue;
      // EAGAIN or any other error ends this round; the notifier calls again later.
      return;
    }
    // The peer is checked before anything is read: nobody else may drive
    // the program, root included.
    uid_t LPeer = 0;
    if (!PeerUserId(LSocket, LPeer) || LPeer != ::geteuid())
    {
      CloseSocket(LSocket);
      ++FRejectedPeers;
      continue;
    }
    // Connections beyond KMaxConnections at once are closed and counted as dropped.
    if (FActiveConnections >= InstanceFrame::KMaxConnections)
    {
      CloseSocket(LSocket);
      ++FDroppedConnections;
      continue;
    }
    ++FActiveConnections;
    new TConnection(this, LSocket);
  }
}

void TInstanceServer::Finished(TConnection*, bool AComplete, const QList<TInstanceMessage>& AMessages)
{
  --FActiveConnections;
  // An incomplete connection counts as dropped and brings no messages.
  if (!AComplete)
  {
    ++FDroppedConnections;
    return;
  }
  if (AMessages.isEmpty())
    return;
  // A connection's messages are queued together in order, with one signal per connection.
  FQueue.insert(FQueue.end(), AMessages.begin(), AMessages.end());
  Q_EMIT MessagesArrived();
}
