/*
 * Test drivers for the single-instance hand-off. "instance" runs the program's start-up,
 * "instance-serve" serves at a given socket path, and "instance-send" connects and sends texts as
 * a later start would. Both serving paths share ServeUntilInputEnds, which installs a printing
 * receiver, prints a ready line and runs the event loop until standard input closes, so the
 * driving test stops the server by closing the pipe.
 */
#include "Probe.h"

#include "Scrivora.Startup.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace ProbeInstanceCommand
{
namespace
{

void Line(const QString& AText)
{
  ProbeOut(AText + u'\n');
  // Standard output into a pipe is fully buffered, so each line is flushed for a driver that reads
  // it while this process waits in the event loop.
  std::fflush(stdout);
}

// Prints what arrives, one line each, and is always ready.
class TPrintingReceiver : public THandOffReceiver
{
public:
  bool HandOffReady() const override { return true; }
  void WMRestoreFromTray() override { Line(QStringLiteral("restore")); }
  void HandleCopyDataText(const QString& AText) override { Line(QStringLiteral("text ") + AText); }
};

// Serves until standard input ends (or the process is killed).
int ServeUntilInputEnds(THandOffQueue& AQueue, const QString& AReady)
{
  TPrintingReceiver LReceiver;
  AQueue.SetReceiver(&LReceiver);
  // Input bytes are read and discarded; only the end of input matters here.
  QSocketNotifier LInput(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&LInput, &QSocketNotifier::activated,
                   [&LInput]
                   {
                     char LBuffer[256];
                     // At end of file the descriptor stays readable, so the notifier is disabled
                     // to stop it firing again before the loop quits.
                     if (::read(STDIN_FILENO, LBuffer, sizeof(LBuffer)) <= 0)
                     {
                       LInput.setEnabled(false);
                       QCoreApplication::quit();
                     }
                   });
  // The ready line goes out before the loop starts, so a driver can wait for it before connecting.
  Line(AReady);
  return QCoreApplication::exec();
}

// The program's start-up with a receiver that prints what it is handed.
int RunInstance(const QStringList& AArguments)
{
  TStartUpHooks LHooks;
  LHooks.RunFirstInstance = [](THandOffQueue& AQueue)
  { return ServeUntilInputEnds(AQueue, AQueue.Server() ? QStringLiteral("first") : QStringLiteral("separate")); };
  return RunStartUp(AArguments, LHooks);
}

// A server at the given socket path with the given mode, outside the
// private folder, as a test of the peer checks needs.
int RunServe(const QStringList& AArguments)
{
  if (AArguments.size() != 1)
  {
    ProbeError(QStringLiteral("usage: probe instance-serve SOCKET\n"));
    return 2;
  }
  QString LReason;
  // Mode 0777 lets any user connect; on failure the result is negative and LReason holds the
  // cause.
  const int LSocket = ListenLocalSocket(AArguments[0], 0777, LReason);
  if (LSocket < 0)
  {
    ProbeError(LReason + u'\n');
    return 1;
  }
  TInstanceServer LServer(LSocket);
  THandOffQueue LQueue(&LServer);
  return ServeUntilInputEnds(LQueue, QStringLiteral("listening"));
}

// Sends texts to a socket; --unchecked skips the check of the server's user.
int RunSend(const QStringList& AArguments)
{
  QStringList LArguments = AArguments;
  // removeOne reports whether it removed the flag, so "--unchecked" may stand anywhere, and the
  // check stays on without it.
  const bool LChecked = !LArguments.removeOne(QStringLiteral("--unchecked"));
  if (LArguments.isEmpty())
  {
    ProbeError(QStringLiteral("usage: probe instance-send [--unchecked] SOCKET TEXT...\n"));
    return 2;
  }
  // Any number of texts may follow the path, none included, and each becomes one message.
  const QString LPath = LArguments.takeFirst();
  QList<TInstanceMessage> LMessages;
  for (const QString& LText : LArguments)
    LMessages.append(TInstanceMessage::FromText(LText));
  int LSocket = -1;
  QString LReason;
  // The connect and the wait for the acknowledgement each get their own 2000 ms deadline.
  switch (ConnectLocalSocket(LPath, QDeadlineTimer(2000), LChecked, LSocket, LReason))
  {
  case TConnectResult::crConnected: break;
  case TConnectResult::crWrongPeer: Line(QStringLiteral("wrong peer")); return 4;
  case TConnectResult::crNoServer:
  case TConnectResult::crError: Line(QStringLiteral("cannot connect: ") + LReason); return 3;
  }
  const TSendResult LResult =
      SendAndAwaitAcknowledge(LSocket, InstanceFrame::EncodeConnection(LMessages), QDeadlineTimer(2000), LReason);
  ::close(LSocket);
  switch (LResult)
  {
  case TSendResult::srDelivered: Line(QStringLiteral("delivered")); return 0;
  case TSendResult::srClosed: Line(QStringLiteral("closed")); return 5;
  case TSendResult::srTimeout:
  case TSendResult::srError: Line(QStringLiteral("failed: ") + LReason); return 6;
  }
  return 6;
}

const TProbeRegistration GInstance({"instance", "[PROGRAM ARGUMENTS...]",
                                    "starts as the program does; as the first instance prints each hand-off "
                                    "(\"restore\", \"text T\") until standard input ends",
                                    RunInstance});
const TProbeRegistration GServe({"instance-serve", "SOCKET",
                                 "serves hand-offs at a socket open to everyone; prints them until standard input ends",
                                 RunServe});
const TProbeRegistration GSend({"instance-send", "[--unchecked] SOCKET TEXT...",
                                "sends texts as a later start does; exit 0 when acknowledged, 3 cannot connect, "
                                "4 server of another user, 5 dropped, 6 failed",
                                RunSend});

} // namespace
} // namespace ProbeInstanceCommand
