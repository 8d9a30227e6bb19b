#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>

// Stands for the desktop's file manager on a private session bus: it writes
// down each call of its FileManager1 interface with the URIs it was given.
class TFakeFileManager : public QDBusVirtualObject
{
public:
  QList<QPair<QString, QStringList>> Calls;

  QString introspect(const QString&) const override
  {
    return QStringLiteral("<interface name=\"org.freedesktop.FileManager1\">"
                          "<method name=\"ShowItems\"><arg type=\"as\" direction=\"in\"/>"
                          "<arg type=\"s\" direction=\"in\"/></method>"
                          "<method name=\"ShowItemProperties\"><arg type=\"as\" direction=\"in\"/>"
                          "<arg type=\"s\" direction=\"in\"/></method></interface>");
  }
  bool handleMessage(const QDBusMessage& AMessage, const QDBusConnection& AConnection) override
  {
    if (AMessage.interface() != QLatin1String("org.freedesktop.FileManager1"))
      return false;
    Calls.append({AMessage.member(), AMessage.arguments().value(0).toStringList()});
    AConnection.send(AMessage.createReply());
    return true;
  }
};

// A session bus of the test's own, so the desktop's file manager never
// opens, with the fake file manager registered on it.
class TPrivateBus
{
public:
  TPrivateBus()
  {
    FDaemon.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (FDaemon.waitForStarted(10000) && FDaemon.waitForReadyRead(10000))
      FAddress = QString::fromUtf8(FDaemon.readLine()).trimmed();
  }
  ~TPrivateBus()
  {
    QDBusConnection::disconnectFromBus(QStringLiteral("test-file-manager"));
    FDaemon.kill();
    FDaemon.waitForFinished(10000);
  }
  TPrivateBus(const TPrivateBus&) = delete;
  TPrivateBus& operator=(const TPrivateBus&) = delete;
  QString Address() const { return FAddress; }
  // False when the bus or the registration failed.
  bool RegisterFileManager(TFakeFileManager& AManager)
  {
    if (FAddress.isEmpty())
      return false;
    QDBusConnection LServer = QDBusConnection::connectToBus(FAddress, QStringLiteral("test-file-manager"));
    return LServer.isConnected() &&
           LServer.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &AManager) &&
           LServer.registerService(QStringLiteral("org.freedesktop.FileManager1"));
  }

private:
  QProcess FDaemon;
  QString FAddress;
};
