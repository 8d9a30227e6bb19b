#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>

class QNetworkAccessManager;
class QNetworkReply;

// One message of a conversation as the chat-completions API takes it.
struct TAIChatBufferMessage
{
  QString Role;
  QString Content;
  // Names the message on our side; never sent.
  QString Tag;
};

// The messages sent with every request, with the limits that keep them
// within what the model takes. The length sum is kept as messages come and
// go, so trimming costs nothing per message.
class TAIChatBuffer
{
public:
  int64_t MaxTokensForQuery() const { return FMaxTokensForQuery; }
  void SetMaxTokensForQuery(int64_t AValue) { FMaxTokensForQuery = AValue > 0 ? AValue : 1024; }
  int64_t MaxTokensOfModel() const { return FMaxTokensOfModel; }
  void SetMaxTokensOfModel(int64_t AValue) { FMaxTokensOfModel = AValue > 0 ? AValue : 4096; }
  bool AutoTrim() const { return FAutoTrim; }
  void SetAutoTrim(bool AValue) { FAutoTrim = AValue; }

  void Add(const QString& ARole, const QString& AContent, const QString& ATag);
  void Clear();
  const QList<TAIChatBufferMessage>& Messages() const { return FMessages; }
  int64_t TextLength() const { return FTextLength; }
  // Whether a text of this length could be held at all: longer ones would be
  // cut to nothing by the trimming.
  bool Fits(int64_t ALength) const { return ALength + FMaxTokensForQuery <= FMaxTokensOfModel; }
  // The messages as the request's "messages" array, oldest first.
  QByteArray MessagesJson() const;

private:
  void Trim();

  QList<TAIChatBufferMessage> FMessages;
  int64_t FTextLength = 0;
  int64_t FMaxTokensForQuery = 1024;
  int64_t FMaxTokensOfModel = 4096;
  bool FAutoTrim = false;
};

// What one request needs, fixed when it is sent: two requests running at once
// keep their own address and key.
struct TAIChatRequestData
{
  QString BaseUrl;
  QByteArray Key;
  QByteArray Body;
};

// The request's body with its keys in the order the services document.
QByteArray AIChatRequestBody(const QString& AModel, int32_t APresencePenalty, int32_t AFrequencyPenalty,
                             const TAIChatBuffer& ABuffer, int32_t ATemperature, int32_t ATopP, const QString& AUser);

// The answer texts of a reply body, or why there are none. AServiceError
// tells that the text is the service's own error message.
struct TAIChatAnswer
{
  QStringList Contents;
  QString Error;
  bool ServiceError = false;
};
TAIChatAnswer ReadAIChatAnswer(const QByteArray& ABody, const QByteArray& AContentType, int AStatus);

class TAIChatRequest;

// The client all views of a chat window share: the network access and the
// time-outs. It holds no key or address; each request carries its own.
class TAIChatClient : public QObject
{
  Q_OBJECT

public:
  // Replies larger than this are refused.
  static constexpr qint64 CMaxReplySize = 16 * 1024 * 1024;

  explicit TAIChatClient(QObject* AParent = nullptr);

  int32_t ConnectionTimeout() const { return FConnectionTimeout; }
  int32_t ResponseTimeout() const { return FResponseTimeout; }
  int32_t SendTimeout() const { return FSendTimeout; }
  void SetTimeouts(int32_t AConnection, int32_t AResponse, int32_t ASend);

  // Starts the POST to ABaseUrl + "/chat/completions". The request is a child
  // of AOwner, so freeing the owner aborts it and nothing of it arrives.
  TAIChatRequest* CreateChatCompletion(const TAIChatRequestData& AData, QObject* AOwner);

private:
  QNetworkAccessManager* FManager;
  int32_t FConnectionTimeout = 60000;
  int32_t FResponseTimeout = 120000;
  int32_t FSendTimeout = 120000;
};

// One running request. Finished comes exactly once, with the answer texts or
// the error text to show.
class TAIChatRequest : public QObject
{
  Q_OBJECT

public:
  ~TAIChatRequest() override;

Q_SIGNALS:
  void Finished(const TAIChatAnswer& AAnswer);

private:
  friend class TAIChatClient;
  TAIChatRequest(QObject* AOwner, int32_t AConnectionTimeout, int32_t AResponseTimeout, int32_t ASendTimeout);
  void Start(QNetworkAccessManager& AManager, const TAIChatRequestData& AData);
  void Fail(const QString& AReason);
  void Finish(const TAIChatAnswer& AAnswer);
  void ReplyFinished();
  void ReplyReadyRead();

  enum class TPhase : uint8_t
  {
    phConnect,
    phSend,
    phResponse,
    phDone
  };
  void EnterPhase(TPhase APhase);

  QPointer<QNetworkReply> FReply;
  QTimer FTimer;
  QByteArray FBody;
  TPhase FPhase = TPhase::phConnect;
  int32_t FConnectionTimeout;
  int32_t FResponseTimeout;
  int32_t FSendTimeout;
};
