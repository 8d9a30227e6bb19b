// The web translation request against a server of the test's own on this
// machine, answering as the service does or failing as it may.

#include "RaRuraru.Google.Translate.h"
#include "TranslateTestServer.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace TranslateTextTest
{

using TranslateTestServer::TTranslateServer;

// The query of a request line "GET /path?query HTTP/1.1".
QUrlQuery QueryOf(const QString& ARequest)
{
  const QString LTarget = ARequest.section(u' ', 1, 1);
  return QUrlQuery(LTarget.section(u'?', 1));
}

TEST(TranslateText, OneGetWithTheParametersInOrderAndTheTextDecodedWithoutItsEllipses)
{
  TTranslateServer LServer;
  QString LError;
  const QString LText = QString::fromUtf8("a & b # c + d ü...\nzwei");
  EXPECT_EQ(TranslateText(LText, QStringLiteral("en"), QStringLiteral("de"), LError), QStringLiteral("Hallo"));
  EXPECT_TRUE(LError.isEmpty()) << LError.toStdString();
  ASSERT_EQ(LServer.Requests.size(), 1);
  EXPECT_TRUE(LServer.Requests[0].startsWith(QStringLiteral("GET /translate_a/single?")))
      << LServer.Requests[0].toStdString();
  // Escaped on the wire: a server reads a bare "+" as a blank, "&" and "#" as delimiters.
  const QString LQueryText = LServer.Requests[0].section(u' ', 1, 1).section(u'?', 1);
  EXPECT_FALSE(LQueryText.contains(u'+') || LQueryText.contains(u'#')) << LQueryText.toStdString();
  EXPECT_EQ(LQueryText.count(u'&'), 9);
  const QList<QPair<QString, QString>> LItems = QueryOf(LServer.Requests[0]).queryItems(QUrl::FullyDecoded);
  const QStringList CKeys = {"client", "sl", "tl", "dt", "dt", "dj", "ie", "oe", "source", "q"};
  const QStringList CValues = {"gtx", "en",    "de",    "t",    "bd",
                               "1",   "UTF-8", "UTF-8", "icon", QString::fromUtf8("a & b # c + d ü\nzwei")};
  ASSERT_EQ(LItems.size(), CKeys.size());
  for (qsizetype i = 0; i < LItems.size(); ++i)
  {
    EXPECT_EQ(LItems[i].first, CKeys[i]);
    EXPECT_EQ(LItems[i].second, CValues[i]) << CKeys[i].toStdString();
  }
}

TEST(TranslateText, EverySentenceOfTheAnswerIsKept)
{
  TTranslateServer LServer;
  LServer.Body = R"({"sentences":[{"trans":"Eins. ","orig":"One. "},{"trans":"Zwei.\n","orig":"Two.\n"},)"
                 R"({"trans":"Drei.","orig":"Three."}]})";
  EXPECT_EQ(TranslateText(QStringLiteral("One. Two.\nThree."), QStringLiteral("en"), QStringLiteral("de")),
            QStringLiteral("Eins. Zwei.\nDrei."));
}

TEST(TranslateText, AFailureGivesNothingAndSaysWhy)
{
  struct TRow
  {
    const char* Name;
    int Status;
    QByteArray Body;
    bool Silent;
  };
  const TRow CRows[] = {
      {"too many requests", 429, "{}", false},
      {"server error", 500, R"({"sentences":[{"trans":"x"}]})", false},
      {"not JSON", 200, "<html>no</html>", false},
      {"no sentences", 200, R"({"src":"en"})", false},
      {"no answer", 200, "", true},
  };
  for (const TRow& LRow : CRows)
  {
    TTranslateServer LServer;
    LServer.Status = LRow.Status;
    LServer.Body = LRow.Body;
    LServer.Silent = LRow.Silent;
    SetTranslateTimeoutMilliseconds(300);
    QString LError;
    EXPECT_TRUE(TranslateText(QStringLiteral("Hello"), QStringLiteral("en"), QStringLiteral("de"), LError).isEmpty())
        << LRow.Name;
    EXPECT_FALSE(LError.isEmpty()) << LRow.Name;
  }
}

TEST(TranslateText, ATextTooLongOrAnInsecureAddressSendsNothing)
{
  TTranslateServer LServer;
  QString LError;
  EXPECT_TRUE(TranslateText(QString(20000, u'a'), QStringLiteral("en"), QStringLiteral("de"), LError).isEmpty());
  EXPECT_FALSE(LError.isEmpty());
  SetTranslateServiceBase(QUrl(QStringLiteral("http://example.org/")));
  EXPECT_TRUE(TranslateText(QStringLiteral("Hello"), QStringLiteral("en"), QStringLiteral("de"), LError).isEmpty());
  EXPECT_FALSE(LError.isEmpty());
  EXPECT_TRUE(LServer.Requests.isEmpty());
}

} // namespace TranslateTextTest
