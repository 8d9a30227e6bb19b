#include "SingleInstance.h"
#include "WidgetBenchApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

// A channel place in a private folder of its own.
TInstanceChannelPlace PrivatePlace(const QTemporaryDir& ADir)
{
  const QString LRuntime = ADir.path() + QStringLiteral("/run");
  QDir().mkpath(LRuntime);
  ::chmod(QFile::encodeName(LRuntime).constData(), 0700);
  return InstanceChannelPlaceFor(LRuntime, ADir.path() + QStringLiteral("/config"), QStringLiteral(":42"));
}

// What a crashed first instance leaves: a socket file nobody listens at.
void LeaveDeadSocket(const TInstanceChannelPlace& APlace)
{
  QString LReason;
  const int LSocket = ListenLocalSocket(APlace.SocketFile, 0600, LReason);
  if (LSocket >= 0)
    ::close(LSocket);
}

// The start after a crash: the lock is free, so it is the first instance
// at once, whatever socket was left behind (the claim is well under a
// second; the hand-off timeout must never be waited out).
void BM_SingleInstance_FirstStartAfterACrash(benchmark::State& AState)
{
  QTemporaryDir LDir;
  const TInstanceChannelPlace LPlace = PrivatePlace(LDir);
  QString LReason;
  EnsurePrivateFolder(LPlace.Folder, LReason);
  for (auto _ : AState)
  {
    AState.PauseTiming();
    LeaveDeadSocket(LPlace);
    AState.ResumeTiming();
    TSingleInstance LInstance(LPlace);
    if (LInstance.Start({}, 5000) != TInstanceRole::irFirst)
      AState.SkipWithError("not the first instance");
  }
}
BENCHMARK(BM_SingleInstance_FirstStartAfterACrash)->Unit(benchmark::kMillisecond);

// A later start handing a command line to the running instance, end to end:
// the election, the connection, the frames and the acknowledgement.
void BM_SingleInstance_HandOffToTheRunningInstance(benchmark::State& AState)
{
  WidgetBenchApplication();
  QTemporaryDir LDir;
  const TInstanceChannelPlace LPlace = PrivatePlace(LDir);
  TSingleInstance LFirst(LPlace);
  if (LFirst.Start({}, 5000) != TInstanceRole::irFirst)
  {
    AState.SkipWithError("no first instance");
    return;
  }
  TInstanceServer LServer(LFirst.TakeListeningSocket());
  const QList<TInstanceMessage> LMessages{TInstanceMessage::Restore(), TInstanceMessage::FromText("/home/user/a.txt"),
                                          TInstanceMessage::FromText("/home/user/sub/b.txt"),
                                          TInstanceMessage::FromText(":ToggleWordWrap")};
  for (auto _ : AState)
  {
    auto LLater = std::async(std::launch::async, [&] { return TSingleInstance(LPlace).Start(LMessages, 5000); });
    while (LLater.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (LLater.get() != TInstanceRole::irHandedOff)
      AState.SkipWithError("not handed off");
    TInstanceMessage LMessage;
    while (LServer.TakeMessage(LMessage))
      benchmark::DoNotOptimize(LMessage);
  }
}
BENCHMARK(BM_SingleInstance_HandOffToTheRunningInstance)->Unit(benchmark::kMillisecond);

} // namespace
