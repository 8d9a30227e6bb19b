#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <memory>
#include <sys/types.h>

// One process per user and display runs the program; a later start hands its
// command line to it over a local socket. The socket and the lock that elects
// the first process lie in a folder only the user can enter, and both ends
// check the other's user id, so no other user can drive the running program
// or learn what it is asked to open.

// What the running instance tells a later start about the commands that
// start handed on: the error lines they wrote. Shared by the messages of one
// connection; the last one to go sends the lines and closes the connection.
class TInstanceReport
{
public:
  // Takes over the connected socket.
  explicit TInstanceReport(int ASocket);
  ~TInstanceReport();
  TInstanceReport(const TInstanceReport&) = delete;
  TInstanceReport& operator=(const TInstanceReport&) = delete;

  void Add(const QString& ALine) { FLines.append(ALine); }
  const QStringList& Lines() const { return FLines; }

private:
  int FSocket;
  QStringList FLines;
};

// What a later start asks of the running instance.
struct TInstanceMessage
{
  enum class TKind : uint8_t
  {
    imRestore,
    imText
  };
  TKind Kind = TKind::imText;
  QString Text;
  // Set when the later start waits for a report on its commands.
  std::shared_ptr<TInstanceReport> Report;

  static TInstanceMessage Restore() { return {TKind::imRestore, QString(), nullptr}; }
  static TInstanceMessage FromText(const QString& AText) { return {TKind::imText, AText, nullptr}; }
  bool operator==(const TInstanceMessage&) const = default;
};

// The wire format: frames of a 4-byte big-endian length (of the type byte and
// the payload), a type byte and the payload. A connection opens with a hello
// (magic and version), then restore and text frames, then an end frame; the
// server answers the end with one acknowledge byte once it queued the lot.
// A report frame before the end asks for a report: the server then keeps the
// connection until the texts have run and sends one report-text frame.
namespace InstanceFrame
{
constexpr uint8_t ftHello = 0;
constexpr uint8_t ftRestore = 1;
constexpr uint8_t ftText = 2;
constexpr uint8_t ftEnd = 3;
constexpr uint8_t ftReport = 4;
constexpr uint8_t ftReportText = 5;
constexpr char KMagic[] = "SCRV";
constexpr uint8_t KVersion = 1;
constexpr char KAcknowledge = 0x06;
// Payload cap of one frame and byte cap of one connection.
constexpr int32_t KMaxPayload = 1 << 20;
constexpr int64_t KMaxConnectionBytes = int64_t(16) << 20;
constexpr int KDefaultIdleTimeout = 5000;
constexpr int KMaxConnections = 8;

QByteArray Encode(uint8_t AType, const QByteArray& APayload = QByteArray());
QByteArray Hello();
// Hello, one frame per message, the report request when wanted, end.
QByteArray EncodeConnection(const QList<TInstanceMessage>& AMessages, bool AWantReport = false);

// The server's reading of one connection, fed the bytes as they arrive in
// pieces of any size. A connection that breaks a rule (a bad hello or frame,
// a length over the cap, too many bytes, a text that is not UTF-8 or holds
// NUL) is broken whole: none of its messages count.
class TReader
{
public:
  enum class TState : uint8_t
  {
    rsMore,     // waiting for more bytes
    rsComplete, // the end frame came; bytes after it are ignored
    rsBroken
  };

  TState Feed(QByteArrayView ABytes);
  TState State() const { return FState; }
  // The messages of a complete connection.
  const QList<TInstanceMessage>& Messages() const { return FMessages; }
  // The later start waits for a report.
  bool WantsReport() const { return FWantsReport; }

private:
  bool TakeFrame(uint8_t AType, QByteArrayView APayload);

  QByteArray FBuffer;
  int64_t FTotal = 0;
  bool FHello = false;
  bool FWantsReport = false;
  TState FState = TState::rsMore;
  QList<TInstanceMessage> FMessages;
};
} // namespace InstanceFrame

// Where the lock file and the socket of this user and display lie.
struct TInstanceChannelPlace
{
  QString Folder;
  QString LockFile;
  QString SocketFile;
};

// <runtime folder>/scrivora/, or the fallback folder itself when there is no
// (absolute) runtime folder; the names carry the display, so another login of
// the same user on another display gets its own instance.
TInstanceChannelPlace InstanceChannelPlaceFor(const QString& ARuntimeFolder, const QString& AFallbackFolder,
                                              const QString& ADisplay);
// The same from $XDG_RUNTIME_DIR, the settings folder and $WAYLAND_DISPLAY or
// $DISPLAY.
TInstanceChannelPlace InstanceChannelPlace();

// Creates the folder with mode 0700 when it is missing (its parent must
// exist), then checks it without following links: a real folder owned by this
// user with no rights for group or others. False with the reason otherwise.
bool EnsurePrivateFolder(const QString& AFolder, QString& AReason);

// The user id of the process at the other end of a connected local socket.
bool PeerUserId(int ASocket, uid_t& AUserId);

// A listening local socket at the path (an old one there is removed), its
// file given the mode. -1 with the reason when that fails.
int ListenLocalSocket(const QString& APath, mode_t AMode, QString& AReason);

enum class TConnectResult : uint8_t
{
  crConnected,
  crNoServer,  // nobody listens (yet)
  crWrongPeer, // the server runs as another user
  crError
};

// Connects a non-blocking socket to the path, retrying while nobody listens
// until the deadline; with APeerCheck the server must run as this user.
TConnectResult ConnectLocalSocket(const QString& APath, const QDeadlineTimer& ADeadline, bool APeerCheck, int& ASocket,
                                  QString& AReason);

enum class TSendResult : uint8_t
{
  srDelivered,
  srClosed, // the server went away (or dropped us) before acknowledging
  srTimeout,
  srError
};

// Writes the bytes and waits for the acknowledge byte.
TSendResult SendAndAwaitAcknowledge(int ASocket, const QByteArray& ABytes, const QDeadlineTimer& ADeadline,
                                    QString& AReason);

enum class TInstanceRole : uint8_t
{
  irFirst,       // this process holds the lock and listens
  irHandedOff,   // the running instance took the messages
  irUnavailable, // no usable channel: run as one more instance
  irFailed       // another instance runs but did not take the messages
};

// The election of the first instance: an advisory lock on the lock file,
// which the kernel drops when the holder ends however it ends, so a crash
// never blocks the next start; the socket left behind is replaced by the next
// holder.
class TSingleInstance
{
public:
  explicit TSingleInstance(TInstanceChannelPlace APlace);
  // Removes the socket file (while still holding the lock) and unlocks.
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  const TInstanceChannelPlace& Place() const { return FPlace; }

  // Becomes the first instance, or hands the messages to the running one.
  // While the running one is starting, or ending (then this one takes its
  // place), it tries again until the timeout. With AReport, a hand-off waits
  // (as long as the running one keeps the connection) for the lines the
  // running one reports on the texts, and gives them there.
  TInstanceRole Start(const QList<TInstanceMessage>& AHandOff, int ATimeoutMs, QStringList* AReport = nullptr);
  // Why Start gave irUnavailable or irFailed.
  const QString& ErrorText() const { return FErrorText; }
  bool IsFirst() const { return FLockFile >= 0; }
  // The listening socket, for the server; afterwards the server closes it.
  int TakeListeningSocket();

private:
  enum class TLockResult : uint8_t
  {
    lrLocked,
    lrBusy,
    lrError
  };
  TLockResult TryLock();

  TInstanceChannelPlace FPlace;
  QString FErrorText;
  int FLockFile = -1;
  int FListeningSocket = -1;
};

// The running instance's end: accepts connections of this user only (others
// are closed before a byte is read), reads their frames within the caps and
// the idle timeout, and queues the messages of each complete connection in
// arrival order. A connection that breaks a rule is dropped whole.
class TInstanceServer : public QObject
{
  Q_OBJECT

public:
  // Takes over the listening socket and closes it when it goes; the socket
  // file stays (its owner removes it).
  explicit TInstanceServer(int AListeningSocket, QObject* AParent = nullptr);
  ~TInstanceServer() override;

  bool IsListening() const { return FSocket >= 0; }
  bool TakeMessage(TInstanceMessage& AMessage);
  // The message TakeMessage would give, or null.
  const TInstanceMessage* NextMessage() const { return FQueue.empty() ? nullptr : &FQueue.front(); }
  qsizetype PendingCount() const { return qsizetype(FQueue.size()); }
  // Connections refused for their user id, and connections dropped for
  // breaking the protocol or the limits.
  int RejectedPeers() const { return FRejectedPeers; }
  int DroppedConnections() const { return FDroppedConnections; }
  int ActiveConnections() const { return FActiveConnections; }
  void SetIdleTimeout(int AMilliseconds) { FIdleTimeout = AMilliseconds; }
  int IdleTimeout() const { return FIdleTimeout; }

Q_SIGNALS:
  void MessagesArrived();

private:
  class TConnection;
  friend class TConnection;

  void Accept();
  void Finished(TConnection* AConnection, bool AComplete, const QList<TInstanceMessage>& AMessages);

  int FSocket = -1;
  class QSocketNotifier* FNotifier = nullptr;
  std::deque<TInstanceMessage> FQueue;
  int FIdleTimeout = InstanceFrame::KDefaultIdleTimeout;
  int FActiveConnections = 0;
  int FRejectedPeers = 0;
  int FDroppedConnections = 0;
};
