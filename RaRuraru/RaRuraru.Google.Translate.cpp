/*
 * Sends one text to the web translation service as a GET request, waits for the answer in a nested
 * event loop, then joins the translated pieces of its JSON answer. The base address and the
 * time-out live in function-local statics reached through Base() and Timeout(). The setters change
 * them for every later call, and TranslateText reads both on each request. Nothing is sent when
 * the base is neither HTTPS nor loopback HTTP, or when the encoded address would pass
 * MaxTranslateAddressLength. Every failure returns an empty string and puts its reason in AError.
 */
#include "RaRuraru.Google.Translate.h"
#include "ScrivoraVersion.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUrlQuery>

namespace RaRuraruGoogleTranslateUnit
{
namespace
{

// A function-local static, so the address is built on first use, and the getter and setter below
// share one object.
QUrl& Base()
{
  static QUrl LBase(QStringLiteral(SCRIVORA_TRANSLATE_BASE));
  return LBase;
}

int& Timeout()
{
  // Milliseconds, so 60000 is the 60 seconds the header gives. It is read when each request's
  // timer starts, so a change applies only to later calls.
  static int LTimeout = 60000;
  return LTimeout;
}

// HTTPS anywhere; plain HTTP only to this machine.
bool AllowedBase(const QUrl& ABase)
{
  if (ABase.scheme() == QLatin1String("https"))
    return true;
  if (ABase.scheme() != QLatin1String("http"))
    return false;
  const QString LHost = ABase.host();
  return LHost == QLatin1String("localhost") || QHostAddress(LHost).isLoopback();
}

QString BodyText(QNetworkReply& AReply, const QByteArray& ABody)
{
  // The answer's own character set, UTF-8 without one.
  const QString LType = AReply.header(QNetworkRequest::ContentTypeHeader).toString();
  // The charset may be quoted: a Content-Type of text/html; charset="ISO-8859-1" captures
  // ISO-8859-1, stopping at a quote, semicolon or blank.
  const QRegularExpressionMatch LMatch =
      QRegularExpression(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"), QRegularExpression::CaseInsensitiveOption)
          .match(LType);
  QStringDecoder LDecoder(LMatch.hasMatch() ? LMatch.captured(1).toLatin1().constData() : "UTF-8");
  // An unknown charset name leaves the decoder invalid, so UTF-8 is used instead.
  if (!LDecoder.isValid())
    LDecoder = QStringDecoder(QStringDecoder::Utf8);
  return LDecoder.decode(ABody);
}

} // namespace
} // namespace RaRuraruGoogleTranslateUnit

QUrl TranslateServiceBase()
{
  return RaRuraruGoogleTranslateUnit::Base();
}

void SetTranslateServiceBase(const QUrl& ABase)
{
  RaRuraruGoogleTranslateUnit::Base() = ABase;
}

int TranslateTimeoutMilliseconds()
{
  return RaRuraruGoogleTranslateUnit::Timeout();
}

void SetTranslateTimeoutMilliseconds(int AMilliseconds)
{
  RaRuraruGoogleTranslateUnit::Timeout() = AMilliseconds;
}

QString TranslateText(const QString& AText, const QString& ASourceLanguage, const QString& ATargetLanguage)
{
  QString LError;
  return TranslateText(AText, ASourceLanguage, ATargetLanguage, LError);
}

QString TranslateText(const QString& AText, const QString& ASourceLanguage, const QString& ATargetLanguage,
                      QString& AError)
{
  using namespace RaRuraruGoogleTranslateUnit;
  // Cleared first, so a non-empty AError always means failure; an empty result with an empty
  // AError comes only from empty input.
  AError.clear();
  if (AText.isEmpty())
    return QString();
  const QUrl LBase = Base();
  if (!AllowedBase(LBase))
  {
    AError = QStringLiteral("The translation service address %1 is not secure.").arg(LBase.toString());
    return QString();
  }
  QString LText = AText;
  // Every run of three dots is removed before sending, so "Wait..." goes out as "Wait".
  LText.remove(QStringLiteral("..."));
  QUrlQuery LQuery;
  // Each value is percent-encoded before it goes into the query, so an '&', '=' or '+' inside the
  // text cannot split or change the query items.
  const auto LAdd = [&LQuery](const char* AKey, const QString& AValue)
  { LQuery.addQueryItem(QString::fromLatin1(AKey), QString::fromLatin1(QUrl::toPercentEncoding(AValue))); };
  LAdd("client", QStringLiteral("gtx"));
  LAdd("sl", ASourceLanguage);
  LAdd("tl", ATargetLanguage);
  LAdd("dt", QStringLiteral("t"));
  LAdd("dt", QStringLiteral("bd"));
  LAdd("dj", QStringLiteral("1"));
  LAdd("ie", QStringLiteral("UTF-8"));
  LAdd("oe", QStringLiteral("UTF-8"));
  LAdd("source", QStringLiteral("icon"));
  LAdd("q", LText);
  QUrl LUrl = LBase.resolved(QUrl(QStringLiteral("translate_a/single")));
  LUrl.setQuery(LQuery);
  // The limit is checked on the fully encoded address. A non-ASCII character of two UTF-8 bytes
  // takes six characters there (%XX%XX), so such text reaches the limit sooner.
  if (LUrl.toEncoded().size() > MaxTranslateAddressLength)
  {
    AError = QStringLiteral("The text is too long to be translated in one request.");
    return QString();
  }

  // Locals are destroyed in reverse order, so the reply held by the unique_ptr is deleted before
  // the manager that made it.
  QNetworkAccessManager LManager;
  QNetworkRequest LRequest(LUrl);
  // Redirects are followed only when they do not go from HTTPS to HTTP.
  LRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  std::unique_ptr<QNetworkReply> LReply(LManager.get(LRequest));
  QEventLoop LLoop;
  QTimer LTimer;
  LTimer.setSingleShot(true);
  bool LTimedOut = false;
  // abort() makes the reply emit finished, which quits the loop through the next connection.
  // LTimedOut is therefore the only thing that tells a time-out from other network errors.
  QObject::connect(&LTimer, &QTimer::timeout, &LLoop,
                   [&]
                   {
                     LTimedOut = true;
                     LReply->abort();
                   });
  QObject::connect(LReply.get(), &QNetworkReply::finished, &LLoop, &QEventLoop::quit);
  LTimer.start(Timeout());
  // A reply that has already finished would emit no finished signal into the loop, which would
  // then wait for the timer.
  if (!LReply->isFinished())
    LLoop.exec(QEventLoop::ExcludeUserInputEvents);
  LTimer.stop();
  if (LTimedOut)
  {
    AError = QStringLiteral("The translation service did not answer in time.");
    return QString();
  }
  // The status is 0 when no HTTP answer arrived, such as on a refused connection; only a real
  // status outside 200-299 counts as an HTTP failure.
  const int LStatus = LReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray LBody = LReply->readAll();
  if (LReply->error() != QNetworkReply::NoError || (LStatus != 0 && (LStatus < 200 || LStatus > 299)))
  {
    // A status of 300 or more is named in the message; otherwise Qt's error text is given.
    AError = LStatus >= 300
                 ? QStringLiteral("The translation service answered with status %1.").arg(LStatus)
                 : QStringLiteral("The translation service cannot be reached: %1").arg(LReply->errorString());
    return QString();
  }
  QJsonParseError LParseError;
  // The body is decoded with the answer's own charset and encoded again as UTF-8, because fromJson
  // reads UTF-8 bytes.
  const QJsonDocument LDocument = QJsonDocument::fromJson(BodyText(*LReply, LBody).toUtf8(), &LParseError);
  const QJsonValue LSentences = LDocument.object().value(QStringLiteral("sentences"));
  // A body that is not JSON, is not an object, or has no "sentences" array gives the same
  // no-translation error.
  if (LParseError.error != QJsonParseError::NoError || !LSentences.isArray())
  {
    AError = QStringLiteral("The translation service gave no translation.");
    return QString();
  }
  // Every sentence, in order.
  QString LResult;
  // An entry without a "trans" string adds an empty string, so it adds nothing.
  for (const QJsonValue& LSentence : LSentences.toArray())
    LResult += LSentence.toObject().value(QStringLiteral("trans")).toString();
  // An array with no usable text is reported as a failure as well.
  if (LResult.isEmpty())
    AError = QStringLiteral("The translation service gave no translation.");
  return LResult;
}
