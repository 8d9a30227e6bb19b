#pragma once

// A server of the test's own on this machine in place of the web
// translation service, answering as the service does or failing as it may.

#include "RaRuraru.Google.Translate.h"

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace TranslateTestServer
{

// Answers each request with AStatus and ABody (no answer at all with
// ASilent) and keeps the request lines it saw.
class TTranslateServer : public QObject
{
public:
  TTranslateServer()
  {
    FServer.listen(QHostAddress::LocalHost);
    connect(&FServer, &QTcpServer::newConnection, this,
            [this]
            {
              while (QTcpSocket* LSocket = FServer.nextPendingConnection())
                connect(LSocket, &QTcpSocket::readyRead, this, [this, LSocket] { Answer(LSocket); });
            });
    SetTranslateServiceBase(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(FServer.serverPort())));
  }
  ~TTranslateServer() override
  {
    SetTranslateServiceBase(QUrl(QStringLiteral("https://translate.invalid/")));
    SetTranslateTimeoutMilliseconds(60000);
  }

  int Status = 200;
  QByteArray Body = R"({"sentences":[{"trans":"Hallo","orig":"Hello"}]})";
  bool Silent = false;
  QStringList Requests;

private:
  void Answer(QTcpSocket* ASocket)
  {
    FPending[ASocket] += ASocket->readAll();
    if (!FPending[ASocket].contains("\r\n\r\n"))
      return;
    Requests.append(QString::fromLatin1(FPending[ASocket].left(FPending[ASocket].indexOf("\r\n"))));
    if (Silent)
      return;
    ASocket->write("HTTP/1.1 " + QByteArray::number(Status) +
                   " X\r\nContent-Type: application/json; charset=utf-8\r\n" +
                   "Content-Length: " + QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body);
    ASocket->disconnectFromHost();
  }

  QTcpServer FServer;
  QHash<QTcpSocket*, QByteArray> FPending;
};

} // namespace TranslateTestServer
