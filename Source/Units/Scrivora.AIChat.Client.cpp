/*
 * Builds chat-completion request bodies from a message buffer, posts them, and turns each reply
 * into answer texts or an error text. TAIChatBuffer keeps the messages with a running length sum
 * and, when AutoTrim is set, drops the oldest text after every Add; MessagesJson and
 * AIChatRequestBody write the JSON by hand to keep the key order. TAIChatClient owns the network
 * access and the time-outs and makes one TAIChatRequest per call. A request moves through the
 * connect, send and response phases, each timed by the same single-shot timer, and collects the
 * body up to CMaxReplySize. Every way out goes through Finish, which emits Finished at most once;
 * ReadAIChatAnswer reads the body either as one JSON object or as an event stream.
 */
#include "Scrivora.AIChat.Client.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace AIChatClient
{

// A JSON value's text as QJsonDocument writes it inside an array, so strings
// are escaped and numbers written as the documents of the services show them.
QByteArray JsonText(const QJsonValue& AValue)
{
  // QJsonDocument writes only arrays and objects, so the value is wrapped in a one-element array
  // and the brackets are cut off: the string a"b gives ["a\"b"], and the result is "a\"b" with its
  // quotes.
  const QByteArray LArray = QJsonDocument(QJsonArray{AValue}).toJson(QJsonDocument::Compact);
  return LArray.mid(1, LArray.size() - 2);
}

// The options are tenths; the services take single-precision values, widened
// for the JSON text.
double Tenths(int32_t AValue)
{
  // The float rounding stays in the double, so 7 becomes the double nearest to 0.7f rather than
  // exactly 0.7.
  return double(float(AValue) / 10.0f);
}

bool IsLoopbackHost(const QString& AHost)
{
  if (AHost.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
    return true;
  const QHostAddress LAddress(AHost);
  return !LAddress.isNull() && LAddress.isLoopback();
}

} // namespace AIChatClient
using namespace AIChatClient;

void TAIChatBuffer::Add(const QString& ARole, const QString& AContent, const QString& ATag)
{
  FMessages.append({ARole, AContent, ATag});
  // The length is counted in UTF-16 code units and stands in for tokens in every limit test of the
  // buffer.
  FTextLength += AContent.size();
  if (FAutoTrim)
    Trim();
}

void TAIChatBuffer::Clear()
{
  FMessages.clear();
  FTextLength = 0;
}

// Whole messages are dropped, oldest first, while more than one remains; the last one is cut from
// its front by the query share on each pass. Example with the defaults 4096 and 1024 and one
// message of 3500: 3500 + 1024 > 4096, so 1024 units go, and then 2476 + 1024 = 3500 fits.
void TAIChatBuffer::Trim()
{
  // Ends also when the query's share alone passes the model's limit: the
  // buffer is emptied then.
  while (!FMessages.isEmpty() && FMaxTokensOfModel < FTextLength + FMaxTokensForQuery)
  {
    if (FMessages.size() > 1)
    {
      FTextLength -= FMessages.first().Content.size();
      FMessages.removeFirst();
      continue;
    }
    // A reference, so the cut is made in the stored message itself.
    QString& LContent = FMessages.first().Content;
    // Still too long with no text left means the query share alone passes the model's limit.
    if (LContent.isEmpty())
    {
      FMessages.clear();
      FTextLength = 0;
      break;
    }
    // Never more than the text holds, so FTextLength cannot go below zero.
    const qsizetype LCut = qsizetype(std::min<int64_t>(FMaxTokensForQuery, LContent.size()));
    LContent.remove(0, LCut);
    FTextLength -= LCut;
  }
}

QByteArray TAIChatBuffer::MessagesJson() const
{
  // By hand, so that "role" comes first as in the services' documents.
  QByteArray LText = "[";
  for (const TAIChatBufferMessage& LMessage : FMessages)
  {
    // A comma before every message but the first, told by the text holding more than the opening
    // bracket. The Tag is never written, and an empty buffer gives [].
    if (LText.size() > 1)
      LText += ',';
    LText += "{\"role\":" + JsonText(LMessage.Role) + ",\"content\":" + JsonText(LMessage.Content) + '}';
  }
  return LText + ']';
}

QByteArray AIChatRequestBody(const QString& AModel, int32_t APresencePenalty, int32_t AFrequencyPenalty,
                             const TAIChatBuffer& ABuffer, int32_t ATemperature, int32_t ATopP, const QString& AUser)
{
  // Reasoning models take only their own temperature.
  const bool LFixedTemperature = AModel.startsWith(u'o') || AModel.startsWith(QLatin1String("gpt-5"));
  // Written by hand: a JSON object would sort the keys.
  QByteArray LBody = "{\"model\":" + JsonText(AModel);
  LBody += ",\"presence_penalty\":" + JsonText(Tenths(APresencePenalty));
  LBody += ",\"frequency_penalty\":" + JsonText(Tenths(AFrequencyPenalty));
  LBody += ",\"messages\":" + ABuffer.MessagesJson();
  // The buffer's query share is also the completion limit asked of the model, the same amount Trim
  // keeps free.
  LBody += ",\"max_completion_tokens\":" + JsonText(double(ABuffer.MaxTokensForQuery()));
  // The prefix test is case-sensitive; for those models a literal 1 is written and ATemperature is
  // ignored.
  LBody += ",\"temperature\":" + (LFixedTemperature ? QByteArray("1") : JsonText(Tenths(ATemperature)));
  LBody += ",\"top_p\":" + JsonText(Tenths(ATopP));
  LBody += ",\"user\":" + JsonText(AUser) + '}';
  return LBody;
}

namespace AIChatClient
{

// The texts of "choices[i].message.content", or of the deltas of a stream.
TAIChatAnswer ReadChoices(const QJsonArray& AChoices, const char* AField)
{
  // AField is "message" for a whole reply and "delta" for stream chunks. One choice without string
  // content throws away every text already taken.
  TAIChatAnswer LAnswer;
  if (AChoices.isEmpty())
  {
    LAnswer.Error = QStringLiteral("The answer holds no choices");
    return LAnswer;
  }
  for (const QJsonValue& LChoice : AChoices)
  {
    const QJsonValue LContent = LChoice[QLatin1String(AField)][QLatin1String("content")];
    if (!LContent.isString())
    {
      LAnswer.Contents.clear();
      LAnswer.Error = QStringLiteral("The answer holds no text");
      return LAnswer;
    }
    LAnswer.Contents.append(LContent.toString());
  }
  return LAnswer;
}

// A reply sent as a stream of events after all: the deltas of each choice
// joined, up to "data: [DONE]".
TAIChatAnswer ReadEventStream(const QByteArray& ABody)
{
  TAIChatAnswer LAnswer;
  QStringList LTexts;
  bool LDone = false;
  for (QByteArray LLine : ABody.split('\n'))
  {
    // Trimming also removes the "\r" of CRLF line ends; event names, comments and blank lines are
    // skipped below.
    LLine = LLine.trimmed();
    if (!LLine.startsWith("data:"))
      continue;
    // The five characters of "data:" are dropped and the rest must be one JSON object.
    const QByteArray LData = LLine.mid(5).trimmed();
    if (LData == "[DONE]")
    {
      LDone = true;
      break;
    }
    QJsonParseError LError;
    const QJsonDocument LDocument = QJsonDocument::fromJson(LData, &LError);
    if (LError.error != QJsonParseError::NoError || !LDocument.isObject())
    {
      LAnswer.Error = QStringLiteral("The answer is not JSON");
      return LAnswer;
    }
    const QJsonObject LObject = LDocument.object();
    if (const QJsonValue LMessage = LObject[QLatin1String("error")][QLatin1String("message")]; LMessage.isString())
    {
      LAnswer.Error = LMessage.toString();
      LAnswer.ServiceError = true;
      return LAnswer;
    }
    for (const QJsonValue LChoice : LObject[QLatin1String("choices")].toArray())
    {
      // A missing index reads as 0; indexes outside 0 to 127 are skipped, so a stray index cannot
      // grow the list without bound. A delta without content adds an empty string.
      const qsizetype LIndex = LChoice[QLatin1String("index")].toInt();
      if (LIndex < 0 || LIndex > 127)
        continue;
      while (LTexts.size() <= LIndex)
        LTexts.append(QString());
      LTexts[LIndex] += LChoice[QLatin1String("delta")][QLatin1String("content")].toString();
    }
  }
  // Texts that arrived are dropped when "[DONE]" never came.
  if (!LDone)
    LAnswer.Error = QStringLiteral("The answer was cut short");
  else if (LTexts.isEmpty())
    LAnswer.Error = QStringLiteral("The answer holds no choices");
  else
    LAnswer.Contents = LTexts;
  return LAnswer;
}

} // namespace AIChatClient
using namespace AIChatClient;

TAIChatAnswer ReadAIChatAnswer(const QByteArray& ABody, const QByteArray& AContentType, int AStatus)
{
  // The stream is read only for a 2xx status; any other reply is read as one JSON document.
  if (AContentType.trimmed().toLower().startsWith("text/event-stream") && AStatus >= 200 && AStatus < 300)
    return ReadEventStream(ABody);
  TAIChatAnswer LAnswer;
  QJsonParseError LError;
  const QJsonDocument LDocument = QJsonDocument::fromJson(ABody, &LError);
  const bool LIsObject = LError.error == QJsonParseError::NoError && LDocument.isObject();
  const QJsonObject LObject = LDocument.object();
  if (LIsObject)
  {
    const QJsonValue LErrorValue = LObject[QLatin1String("error")];
    // The error may be a plain string or an object with a "message"; an empty message is not taken
    // as an error.
    const QJsonValue LMessage = LErrorValue.isString() ? LErrorValue : LErrorValue[QLatin1String("message")];
    if (LMessage.isString() && !LMessage.toString().isEmpty())
    {
      LAnswer.Error = LMessage.toString();
      LAnswer.ServiceError = true;
      return LAnswer;
    }
  }
  // The status is tested before the JSON, so a failing reply that is not JSON still reports its
  // status.
  if (AStatus < 200 || AStatus >= 300)
    LAnswer.Error = QStringLiteral("The service answered with status %1").arg(AStatus);
  else if (!LIsObject)
    LAnswer.Error = QStringLiteral("The answer is not JSON");
  else if (!LObject[QLatin1String("choices")].isArray())
    LAnswer.Error = QStringLiteral("The answer holds no choices");
  else
    return ReadChoices(LObject[QLatin1String("choices")].toArray(), "message");
  return LAnswer;
}

TAIChatClient::TAIChatClient(QObject* AParent) : QObject(AParent), FManager(new QNetworkAccessManager(this))
{
  // A redirect would carry the key to wherever it points.
  FManager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

// Zero or negative values bring back the defaults of 60, 120 and 120 seconds.
void TAIChatClient::SetTimeouts(int32_t AConnection, int32_t AResponse, int32_t ASend)
{
  FConnectionTimeout = AConnection > 0 ? AConnection : 60000;
  FResponseTimeout = AResponse > 0 ? AResponse : 120000;
  FSendTimeout = ASend > 0 ? ASend : 120000;
}

TAIChatRequest* TAIChatClient::CreateChatCompletion(const TAIChatRequestData& AData, QObject* AOwner)
{
  // The request takes the time-outs of this moment; a later SetTimeouts does not change it.
  auto* LRequest = new TAIChatRequest(AOwner, FConnectionTimeout, FResponseTimeout, FSendTimeout);
  // Start emits nothing before it returns, so the caller can still connect Finished to the result.
  LRequest->Start(*FManager, AData);
  return LRequest;
}

TAIChatRequest::TAIChatRequest(QObject* AOwner, int32_t AConnectionTimeout, int32_t AResponseTimeout,
                               int32_t ASendTimeout)
    : QObject(AOwner), FConnectionTimeout(AConnectionTimeout), FResponseTimeout(AResponseTimeout),
      FSendTimeout(ASendTimeout)
{
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this,
          [this]
          {
            // The message names the phase whose wait ran out; phDone stops the timer, so that case
            // does nothing.
            switch (FPhase)
            {
            case TPhase::phConnect: Fail(QStringLiteral("No connection within %1 ms").arg(FConnectionTimeout)); break;
            case TPhase::phSend:
              Fail(QStringLiteral("The request could not be sent within %1 ms").arg(FSendTimeout));
              break;
            case TPhase::phResponse: Fail(QStringLiteral("No answer within %1 ms").arg(FResponseTimeout)); break;
            case TPhase::phDone: break;
            }
          });
}

TAIChatRequest::~TAIChatRequest()
{
  // Freed with its view while running: the reply is ended, and nothing of it
  // is delivered.
  if (FReply)
  {
    // Disconnected first, so the finished signal of the abort does not reach a request being
    // freed.
    disconnect(FReply, nullptr, this, nullptr);
    FReply->abort();
  }
}

void TAIChatRequest::Start(QNetworkAccessManager& AManager, const TAIChatRequestData& AData)
{
  // The strings are joined: resolving would drop the last segment of a base
  // without a trailing slash.
  const QUrl LUrl(AData.BaseUrl + QStringLiteral("/chat/completions"), QUrl::StrictMode);
  QString LRefusal;
  if (!LUrl.isValid() || LUrl.host().isEmpty())
    LRefusal = QStringLiteral("The service address is not valid");
  else if (LUrl.scheme() != u"https" && !(LUrl.scheme() == u"http" && IsLoopbackHost(LUrl.host())))
    LRefusal = QStringLiteral("The key is sent only over HTTPS, not to %1").arg(LUrl.toDisplayString());
  if (!LRefusal.isEmpty())
  {
    // Deferred so that Finished comes after the caller has connected to it.
    QTimer::singleShot(0, this, [this, LRefusal] { Fail(LRefusal); });
    return;
  }
  QNetworkRequest LRequest(LUrl);
  LRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  LRequest.setRawHeader("Accept", "application/json");
  if (!AData.Key.isEmpty())
    LRequest.setRawHeader("Authorization", "Bearer " + AData.Key);
  // The reply is not saved to a cache and its cookies are not stored.
  LRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  LRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  FReply = AManager.post(LRequest, AData.Body);
  // A child of the request, so it is freed with it; FReply is a QPointer and turns null if the
  // reply goes first.
  FReply->setParent(this);
  // The connection wait runs from the moment of posting.
  EnterPhase(TPhase::phConnect);
  connect(FReply, &QNetworkReply::uploadProgress, this,
          [this](qint64 ASent, qint64)
          {
            if (FPhase == TPhase::phConnect && ASent > 0)
              EnterPhase(TPhase::phSend);
          });
  connect(FReply, &QNetworkReply::requestSent, this,
          [this]
          {
            if (FPhase == TPhase::phConnect || FPhase == TPhase::phSend)
              EnterPhase(TPhase::phResponse);
          });
  connect(FReply, &QNetworkReply::readyRead, this, &TAIChatRequest::ReplyReadyRead);
  connect(FReply, &QNetworkReply::finished, this, &TAIChatRequest::ReplyFinished);
}

void TAIChatRequest::EnterPhase(TPhase APhase)
{
  FPhase = APhase;
  switch (APhase)
  {
  case TPhase::phConnect: FTimer.start(FConnectionTimeout); break;
  case TPhase::phSend: FTimer.start(FSendTimeout); break;
  case TPhase::phResponse: FTimer.start(FResponseTimeout); break;
  case TPhase::phDone: FTimer.stop(); break;
  }
}

void TAIChatRequest::ReplyReadyRead()
{
  if (!FReply || FPhase == TPhase::phDone)
    return;
  // Every arrival restarts the wait: the time-out is for silence.
  EnterPhase(TPhase::phResponse);
  // The read stops one byte past the limit, so an oversized reply is found without reading all of
  // it: with 16 MiB already held, only one more byte is read.
  FBody += FReply->read(TAIChatClient::CMaxReplySize + 1 - FBody.size());
  if (FBody.size() > TAIChatClient::CMaxReplySize)
    Fail(QStringLiteral("The answer is larger than 16 MiB"));
}

void TAIChatRequest::ReplyFinished()
{
  if (!FReply || FPhase == TPhase::phDone)
    return;
  // Takes the data still waiting; that can end the request for size, tested below.
  ReplyReadyRead();
  if (FPhase == TPhase::phDone)
    return;
  const QNetworkReply::NetworkError LError = FReply->error();
  const QVariant LStatus = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // Errors that stand for an HTTP status leave the body to say what went
  // wrong; the others are failures of the transfer.
  const bool LTransferFailed =
      LError != QNetworkReply::NoError &&
      !(LError >= QNetworkReply::ContentAccessDenied && LError <= QNetworkReply::UnknownContentError) &&
      !(LError >= QNetworkReply::InternalServerError && LError <= QNetworkReply::UnknownServerError);
  // No status means no HTTP reply came at all.
  if (LTransferFailed || !LStatus.isValid())
  {
    Fail(FReply->errorString());
    return;
  }
  Finish(ReadAIChatAnswer(FBody, FReply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), LStatus.toInt()));
}

void TAIChatRequest::Fail(const QString& AReason)
{
  TAIChatAnswer LAnswer;
  LAnswer.Error = AReason;
  Finish(LAnswer);
}

void TAIChatRequest::Finish(const TAIChatAnswer& AAnswer)
{
  if (FPhase == TPhase::phDone)
    return;
  // phDone stops the timer and makes every later call to Finish return.
  EnterPhase(TPhase::phDone);
  if (FReply)
  {
    disconnect(FReply, nullptr, this, nullptr);
    // Disconnected before the abort, so its finished signal cannot enter ReplyFinished again.
    if (FReply->isRunning())
      FReply->abort();
  }
  // Emitted last, after the phase, the timer and the reply are settled.
  Q_EMIT Finished(AAnswer);
}
