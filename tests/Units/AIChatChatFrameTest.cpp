/*
 * Tests the AI chat frame against a fake chat service that listens on a loopback address, records
 * each request and answers it in a chosen way. The fixture points the options at that service,
 * seals the test key under a data home of its own, and builds the frame lazily through View, so a
 * test can set options or reset the frame before the next question. Ask types a question with real
 * keys, sends it with Enter and spins the event loop until the frame stops typing; rows, requests
 * and page text are checked after that. The last tests run a separate probe program against a
 * service on its own thread.
 */
#include "Scrivora.Frame.AIChat.Chat.h"
#include "Scrivora.Options.Container.h"
#include "SecretStore.h"
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace AIChatChatFrameTestNs
{

// What the fake service does with a request.
enum class TReplyMode
{
  // A Content-Length reply; the server leaves the connection open.
  rmPlain,
  // The body goes in 7-byte chunks, then the server closes the connection.
  rmChunked,
  // A two-part server-sent event stream that adds up to the plain answer's text.
  rmEventStream,
  // The request is recorded but never answered.
  rmSilent,
  // Declares 100 bytes more than it sends, then closes.
  rmCutShort
};

// An OpenAI-compatible service on a loopback address: it records every
// request and answers each with the same status and body.
class TFakeChatService : public QObject
{
public:
  // Listens on any free port of AAddress and hands each new connection to Serve.
  explicit TFakeChatService(const QHostAddress& AAddress = QHostAddress::LocalHost)
  {
    EXPECT_TRUE(FServer.listen(AAddress)) << FServer.errorString().toStdString();
    connect(&FServer, &QTcpServer::pendingConnectionAvailable, this,
            [this]
            {
              while (QTcpSocket* LSocket = FServer.nextPendingConnection())
                Serve(LSocket);
            });
  }

  QString Base() const
  {
    return QStringLiteral("http://%1:%2").arg(FServer.serverAddress().toString()).arg(FServer.serverPort());
  }
  quint16 Port() const { return FServer.serverPort(); }

  // Head is the request line and headers without the blank line. Body is exactly Content-Length
  // bytes.
  struct TRequest
  {
    QByteArray Head;
    QByteArray Body;
    // A body that does not parse gives an empty object.
    QJsonObject Json() const { return QJsonDocument::fromJson(Body).object(); }
  };

  // Public so a test can change them between questions. Answer reads them as each request
  // completes.
  TReplyMode Mode = TReplyMode::rmPlain;
  int Status = 200;
  QByteArray ContentType = "application/json";
  QByteArray Reply = R"({"choices":[{"message":{"role":"assistant","content":"Hello there"}}]})";
  QList<TRequest> Requests;
  // Counted for each accepted connection and each closed one. Tests use these counts to see
  // fetches and aborts.
  int Connections = 0;
  int Disconnections = 0;

private:
  // Collects a socket's bytes until the headers and the declared body are in, then records the
  // request and answers it. The buffer is held by a shared_ptr so the readyRead lambda keeps it
  // for the socket's life. It is cleared after each request so a kept-alive connection can carry
  // the next one.
  void Serve(QTcpSocket* ASocket)
  {
    ++Connections;
    auto LBuffer = std::make_shared<QByteArray>();
    connect(ASocket, &QTcpSocket::disconnected, this,
            [this, ASocket]
            {
              ++Disconnections;
              // The socket is freed once its peer has gone.
              ASocket->deleteLater();
            });
    connect(ASocket, &QTcpSocket::readyRead, this,
            [this, ASocket, LBuffer]
            {
              *LBuffer += ASocket->readAll();
              const qsizetype LEnd = LBuffer->indexOf("\r\n\r\n");
              if (LEnd < 0)
                return;
              const QByteArray LHead = LBuffer->left(LEnd);
              qsizetype LLength = 0;
              // Lines are split on LF only, so each keeps its CR, which trimmed() removes. mid(15)
              // skips the 15 characters of "content-length:". Example: "Content-Length: 42\r"
              // gives 42; without the header the body length is 0.
              for (const QByteArray& LLine : LHead.split('\n'))
                if (LLine.toLower().startsWith("content-length:"))
                  LLength = LLine.mid(15).trimmed().toLongLong();
              // Waits for more data until the headers, the 4-byte blank line and the whole body
              // are in.
              if (LBuffer->size() < LEnd + 4 + LLength)
                return;
              Requests.append({LHead, LBuffer->mid(LEnd + 4, LLength)});
              LBuffer->clear();
              Answer(ASocket);
            });
  }

  // Writes one HTTP/1.1 reply, with Status as its code and the framing of the current mode.
  void Answer(QTcpSocket* ASocket)
  {
    // The client is left waiting until its own timeout or abort.
    if (Mode == TReplyMode::rmSilent)
      return;
    QByteArray LBody = Reply;
    QByteArray LType = ContentType;
    if (Mode == TReplyMode::rmEventStream)
    {
      LType = "text/event-stream";
      LBody = "data: {\"choices\":[{\"index\":0,\"delta\":{\"role\":\"assistant\",\"content\":\"Hello\"}}]}\n\n"
              "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\" there\"}}]}\n\n"
              "data: [DONE]\n\n";
    }
    QByteArray LOut = "HTTP/1.1 " + QByteArray::number(Status) + " Status\r\nContent-Type: " + LType + "\r\n";
    if (Mode == TReplyMode::rmChunked)
    {
      LOut += "Transfer-Encoding: chunked\r\n\r\n";
      // A 20-byte body gives chunks of 7, 7 and 6 bytes, each with its size in hex, then the
      // zero-size chunk that ends the body.
      for (qsizetype LAt = 0; LAt < LBody.size(); LAt += 7)
      {
        const QByteArray LChunk = LBody.mid(LAt, 7);
        LOut += QByteArray::number(LChunk.size(), 16) + "\r\n" + LChunk + "\r\n";
      }
      LOut += "0\r\n\r\n";
    }
    else if (Mode == TReplyMode::rmCutShort)
      LOut += "Content-Length: " + QByteArray::number(LBody.size() + 100) + "\r\n\r\n" + LBody;
    else
      LOut += "Content-Length: " + QByteArray::number(LBody.size()) + "\r\nConnection: close\r\n\r\n" + LBody;
    ASocket->write(LOut);
    ASocket->flush();
    // Only the chunked and cut-short replies close from this side. The plain and event-stream
    // replies leave the connection to the client.
    if (Mode != TReplyMode::rmPlain && Mode != TReplyMode::rmEventStream)
      ASocket->disconnectFromHost();
  }

  QTcpServer FServer;
};

// The API key. Tests check that it reaches the Authorization header and appears nowhere in the
// page, the rows or the probe output.
const QByteArray CKey = "sk-test-7f3a9c";

class AIChatChatFrameTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The key is sealed under a key of this run, never the user's.
    FFormerDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", FDataHome.path().toUtf8());
    TOptionsContainer& LOptions = OptionsContainer();
    LOptions.NoIni();
    // The provider's hosts are saved so that TearDown can put them back.
    FFormerHosts = LOptions.AIChatHosts(LOptions.AIChatProvider());
    UseService(FService.Base());
    // Stored in sealed form; the header check in the first test shows the plain key reaching the
    // service.
    LOptions.SetAIChatAPIKey(SealSecret(CKey));
  }
  void TearDown() override
  {
    // The frame goes first, ending any request it is running while the options and data home still
    // hold this test's values.
    FView.reset();
    TOptionsContainer& LOptions = OptionsContainer();
    LOptions.SetAIChatHosts(LOptions.AIChatProvider(), FFormerHosts);
    LOptions.NoIni();
    qputenv("XDG_DATA_HOME", FFormerDataHome);
  }

  // Changes only the API host of the current provider and keeps its other host settings.
  static void UseService(const QString& ABase)
  {
    TOptionsContainer& LOptions = OptionsContainer();
    TAIChatHosts LHosts = LOptions.AIChatHosts(LOptions.AIChatProvider());
    LHosts.APIHost = ABase;
    LOptions.SetAIChatHosts(LOptions.AIChatProvider(), LHosts);
  }

  // Created on first use, with a recorder for added messages. FView.reset() makes the next call
  // build a fresh frame.
  TAIChatChatFrame& View()
  {
    if (!FView)
    {
      FView = std::make_unique<TAIChatChatFrame>();
      FView->SetAddMessage(
          [this](const QString& AMessage, const TMessageKind AKind, const int32_t APosition) {
            FAdded.append({AMessage, AKind, APosition});
          });
      FView->resize(700, 500);
      FView->show();
      // Focuses the query box so the key clicks of Ask land there.
      FView->MemoQuery->setFocus();
    }
    return *FView;
  }

  // Types the question with real keys and sends it with Enter; waits for the
  // answer or the error.
  void Ask(const QString& AText, bool AWait = true)
  {
    QTest::keyClicks(View().MemoQuery, AText);
    QTest::keyClick(View().MemoQuery, Qt::Key_Return);
    if (AWait)
    {
      // Bounded at 60 seconds. The typing state ends with either an answer or an error row.
      ASSERT_TRUE(SpinUntil([this] { return !View().IsTyping(); }, 60000));
    }
  }

  // The frame's rows of one kind, in the order Rows() gives them.
  QList<TAIChatChatFrame::TRow> RowsOf(TMessageKind AKind)
  {
    QList<TAIChatChatFrame::TRow> LRows;
    for (const TAIChatChatFrame::TRow& LRow : View().Rows())
      if (LRow.Kind == AKind)
        LRows.append(LRow);
    return LRows;
  }

  // One call of the frame's add-message callback.
  struct TAdded
  {
    QString Message;
    TMessageKind Kind;
    int32_t Position;
  };

  QTemporaryDir FDataHome;
  QByteArray FFormerDataHome;
  TAIChatHosts FFormerHosts;
  TFakeChatService FService;
  std::unique_ptr<TAIChatChatFrame> FView;
  QList<TAdded> FAdded;
};

// Checks the one POST a question makes: the path, the bearer key, exactly eight body keys in a
// fixed order, the default model and token limit, the chat GUID as user, and a single user
// message. Then it checks the two rows and the cleared, enabled input.
TEST_F(AIChatChatFrameTest, AQuestionIsPostedWithTheKeyAndTheEightKeysInOrderAndItsAnswerFollows)
{
  Ask(QStringLiteral("hello"));
  ASSERT_EQ(FService.Requests.size(), 1);
  const auto& LRequest = FService.Requests.first();
  EXPECT_TRUE(LRequest.Head.startsWith("POST /v1/chat/completions HTTP/1.1\r\n")) << LRequest.Head.toStdString();
  EXPECT_TRUE(LRequest.Head.contains("\r\nAuthorization: Bearer " + CKey + "\r\n")) << LRequest.Head.toStdString();
  const QJsonObject LBody = LRequest.Json();
  EXPECT_EQ(LBody.keys().size(), 8);
  const QByteArrayList LOrder = {"\"model\"",
                                 "\"presence_penalty\"",
                                 "\"frequency_penalty\"",
                                 "\"messages\"",
                                 "\"max_completion_tokens\"",
                                 "\"temperature\"",
                                 "\"top_p\"",
                                 "\"user\""};
  // QJsonObject keeps its keys sorted, so the order is checked on the raw body. Each key, searched
  // with its colon so that text inside a value cannot match, must start after the one before.
  qsizetype LAt = -1;
  for (const QByteArray& LKey : LOrder)
  {
    const qsizetype LNext = LRequest.Body.indexOf(LKey + ':');
    EXPECT_GT(LNext, LAt) << LKey.toStdString() << " in " << LRequest.Body.toStdString();
    LAt = LNext;
  }
  EXPECT_EQ(LBody[u"model"].toString(), u"gpt-5");
  EXPECT_EQ(LBody[u"max_completion_tokens"].toInt(), 2048);
  // The user field carries the chat's GUID, which is written in braces.
  EXPECT_EQ(LBody[u"user"].toString(), View().ChatGUID());
  EXPECT_TRUE(View().ChatGUID().startsWith(u'{') && View().ChatGUID().endsWith(u'}'));
  EXPECT_EQ(LBody[u"messages"].toArray(),
            (QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                    {QStringLiteral("content"), QStringLiteral("hello")}}}));
  ASSERT_EQ(View().Rows().size(), 2);
  EXPECT_EQ(View().Rows()[0].Kind, TMessageKind::mkUser);
  EXPECT_EQ(View().Rows()[1].Kind, TMessageKind::mkAssistant);
  EXPECT_EQ(View().Rows()[1].Text, u"Hello there");
  EXPECT_TRUE(View().HtmlViewer()->toPlainText().contains(u"Hello there"));
  EXPECT_TRUE(View().MemoQuery->isEnabled());
  EXPECT_TRUE(View().MemoQuery->toPlainText().isEmpty());
  ASSERT_EQ(FAdded.size(), 2);
  // The answer is reported at position 1.
  EXPECT_EQ(FAdded[1].Position, 1);
  EXPECT_FALSE(View().PageHtml().contains(QString::fromLatin1(CKey)));
}

// For the first two models the temperature sent is 1.0 whatever the option. For the others it is
// the option divided by ten, so 7 gives 0.7 and 15 gives 1.5. A top-p option of 5 is sent as 0.5.
TEST_F(AIChatChatFrameTest, TheTemperatureIsOneForReasoningModelsAndTheOptionOtherwise)
{
  const struct
  {
    const char* Model;
    int32_t Option;
    double Sent;
  } LCases[] = {{"gpt-5-mini", 7, 1.0}, {"o3-mini", 3, 1.0}, {"gpt-4o", 7, 0.7}, {"gpt-4o", 15, 1.5}};
  for (const auto& LCase : LCases)
  {
    // A new frame and an empty request list for each row, so first() is this row's request.
    FView.reset();
    FService.Requests.clear();
    OptionsContainer().SetAIChatModel(QString::fromLatin1(LCase.Model));
    OptionsContainer().SetAIChatTemperature(LCase.Option);
    OptionsContainer().SetAIChatTopP(5);
    Ask(QStringLiteral("hi"));
    ASSERT_EQ(FService.Requests.size(), 1) << LCase.Model;
    const QJsonObject LBody = FService.Requests.first().Json();
    EXPECT_EQ(LBody[u"model"].toString(), QString::fromLatin1(LCase.Model));
    EXPECT_NEAR(LBody[u"temperature"].toDouble(), LCase.Sent, 1e-6) << LCase.Model;
    EXPECT_NEAR(LBody[u"top_p"].toDouble(), 0.5, 1e-6);
  }
}

// Content-Length, chunked and event-stream replies must each produce one assistant row reading
// "Hello there" and no error row.
TEST_F(AIChatChatFrameTest, ChunkedAndStreamedRepliesGiveTheSameAnswer)
{
  for (const TReplyMode LMode : {TReplyMode::rmPlain, TReplyMode::rmChunked, TReplyMode::rmEventStream})
  {
    FView.reset();
    FService.Mode = LMode;
    Ask(QStringLiteral("hello"));
    const auto LAnswers = RowsOf(TMessageKind::mkAssistant);
    ASSERT_EQ(LAnswers.size(), 1) << int(LMode);
    EXPECT_EQ(LAnswers.first().Text, u"Hello there") << int(LMode);
    EXPECT_TRUE(RowsOf(TMessageKind::mkError).isEmpty()) << int(LMode);
  }
}

// Each way a request can fail must leave one error row, an idle frame with the input enabled, no
// assistant row and no trace of the key. Only a JSON error message from the service is shown
// verbatim; every other failure is shown as "Error: " and a reason.
TEST_F(AIChatChatFrameTest, EachFailureGivesOneErrorRowAndSendingAgain)
{
  // Listening and then closing frees a port that nothing listens on, so connecting to it is
  // refused.
  QTcpServer LClosed;
  ASSERT_TRUE(LClosed.listen(QHostAddress::LocalHost));
  const QString LClosedBase = QStringLiteral("http://127.0.0.1:%1").arg(LClosed.serverPort());
  LClosed.close();
  const struct
  {
    const char* Name;
    TReplyMode Mode;
    int Status;
    QByteArray Reply;
    QString Base;
    // Empty: "Error: " and a reason.
    QString Exactly;
  } LCases[] = {
      {"service error", TReplyMode::rmPlain, 401, R"({"error":{"message":"Incorrect API key provided"}})", QString(),
       QStringLiteral("Incorrect API key provided")},
      {"HTML page", TReplyMode::rmPlain, 500, "<html><body>Internal error</body></html>", QString(), QString()},
      {"HTML page with 200", TReplyMode::rmPlain, 200, "<html><body>Sorry</body></html>", QString(), QString()},
      {"no choices", TReplyMode::rmPlain, 200, R"({"choices":[]})", QString(), QString()},
      {"content null", TReplyMode::rmPlain, 200, R"({"choices":[{"message":{"content":null}}]})", QString(), QString()},
      {"cut short", TReplyMode::rmCutShort, 200, R"({"choices":[{"message":{"content":"Hel)", QString(), QString()},
      {"refused", TReplyMode::rmPlain, 200, "", LClosedBase, QString()},
      {"never answers", TReplyMode::rmSilent, 200, "", QString(), QString()},
      {"plain http to another host", TReplyMode::rmPlain, 200, "", QStringLiteral("http://chat.example.invalid"),
       QString()},
  };
  // A 2-second timeout ends the silent row quickly. The last row's host lies under the reserved
  // .invalid domain, so it cannot be reached.
  OptionsContainer().SetAIChatResponseTimeout(2000);
  for (const auto& LCase : LCases)
  {
    FView.reset();
    FService.Mode = LCase.Mode;
    FService.Status = LCase.Status;
    FService.Reply = LCase.Reply;
    // An empty Base means the fake service itself.
    UseService(LCase.Base.isEmpty() ? FService.Base() : LCase.Base);
    Ask(QStringLiteral("hello"));
    const auto LErrors = RowsOf(TMessageKind::mkError);
    ASSERT_EQ(LErrors.size(), 1) << LCase.Name;
    if (LCase.Exactly.isEmpty())
    {
      EXPECT_TRUE(LErrors.first().Text.startsWith(u"Error: "))
          << LCase.Name << ": " << LErrors.first().Text.toStdString();
    }
    else
    {
      EXPECT_EQ(LErrors.first().Text, LCase.Exactly) << LCase.Name;
    }
    EXPECT_FALSE(View().IsTyping()) << LCase.Name;
    EXPECT_TRUE(View().MemoQuery->isEnabled()) << LCase.Name;
    EXPECT_TRUE(RowsOf(TMessageKind::mkAssistant).isEmpty()) << LCase.Name;
    EXPECT_FALSE(View().PageHtml().contains(QString::fromLatin1(CKey))) << LCase.Name;
    EXPECT_FALSE(LErrors.first().Text.contains(QString::fromLatin1(CKey))) << LCase.Name;
  }
}

// After a failed first question, the second request must carry only the two user messages and not
// the error row, while the view shows all four rows.
TEST_F(AIChatChatFrameTest, ErrorRowsAreNotSentBack)
{
  FService.Status = 400;
  FService.Reply = R"({"error":{"message":"Unsupported value: 'temperature'"}})";
  Ask(QStringLiteral("first"));
  FService.Status = 200;
  FService.Reply = R"({"choices":[{"message":{"content":"Fine"}}]})";
  Ask(QStringLiteral("second"));
  ASSERT_EQ(FService.Requests.size(), 2);
  const QJsonArray LMessages = FService.Requests[1].Json()[u"messages"].toArray();
  ASSERT_EQ(LMessages.size(), 2);
  EXPECT_EQ(LMessages[0][u"content"].toString(), u"first");
  EXPECT_EQ(LMessages[1][u"content"].toString(), u"second");
  EXPECT_EQ(View().Rows().size(), 4);
}

// The rows fix the conversion by example. Backticks wrap code in a span, and a lone backtick opens
// a span that is never closed. Double stars make bold, and a third star stays as text. Three
// hashes make a bold heading, two do not. Fences become pre blocks whose lines join with CRLF, and
// an unclosed fence leaves its pre open. <, >, " and & are escaped.
TEST(AIChatMessageToHtml, ConvertsFencesCodeBoldHeadingsAndBreaksOfEscapedText)
{
  const struct
  {
    const char* Text;
    const char* Html;
  } LCases[] = {
      {"use `ls` and `cd`", "use <span>ls</span> and <span>cd</span><br>"},
      {"a ` lone", "a <span> lone<br>"},
      {"empty `` pair", "empty  pair<br>"},
      {"**x**", "<b>x</b><br>"},
      {"***x**", "<b>*x</b><br>"},
      {"### x", "<b> x</b><br>"},
      {"#### x", "<b># x</b><br>"},
      {"## x", "## x<br>"},
      {"before\n```cpp\nint a;\n\nint b;\n```\nafter\nlast",
       "before\r\n<pre>\r\nint a;\r\n\r\nint b;\r\n</pre>\r\nafter\r\nlast<br>"},
      {"open\n```\nrest", "open\r\n<pre>\r\nrest"},
      {"#include <stdio.h>", "#include &lt;stdio.h&gt;<br>"},
      {"<img src=\"http://127.0.0.2/x\">", "&lt;img src=&quot;http://127.0.0.2/x&quot;&gt;<br>"},
      {"a & b\r\nc", "a &amp; b<br>\r\nc<br>"},
  };
  for (const auto& LCase : LCases)
    EXPECT_EQ(AIChatMessageToHtml(QString::fromUtf8(LCase.Text)), QString::fromUtf8(LCase.Html)) << LCase.Text;
}

// The answer holds an image that points at a second fake service, a file link and an include line,
// and the question holds bold tags. All of them must show as literal text, and the second service
// must see no connection.
TEST_F(AIChatChatFrameTest, MarkupInAnAnswerIsShownAsTextAndNothingIsFetched)
{
  // A second loopback address, so any fetch of the image would reach this service and be counted.
  TFakeChatService LOther(QHostAddress(QStringLiteral("127.0.0.2")));
  const QString LImage = QStringLiteral("<img src=\"http://127.0.0.2:%1/x\">").arg(LOther.Port());
  const QString LLink = QStringLiteral("<a href=\"file:///etc/passwd\">here</a>");
  FService.Reply =
      QJsonDocument(QJsonObject{{QStringLiteral("choices"),
                                 QJsonArray{QJsonObject{
                                     {QStringLiteral("message"),
                                      QJsonObject{{QStringLiteral("content"), LImage + u'\n' + LLink +
                                                                                  QStringLiteral("\n#include "
                                                                                                 "<stdio.h>")}}}}}}})
          .toJson(QJsonDocument::Compact);
  Ask(QStringLiteral("show <b>me</b>"));
  const QString LPage = View().HtmlViewer()->toPlainText();
  EXPECT_TRUE(LPage.contains(LImage)) << LPage.toStdString();
  EXPECT_TRUE(LPage.contains(LLink)) << LPage.toStdString();
  EXPECT_TRUE(LPage.contains(u"#include <stdio.h>")) << LPage.toStdString();
  EXPECT_TRUE(LPage.contains(u"show <b>me</b>")) << LPage.toStdString();
  // Gives the viewer 200 ms of events in which any fetch would start.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
  EXPECT_EQ(LOther.Connections, 0);
}

// Adds four 600-character messages under a 2048 query limit with auto-trim, then checks how the
// buffer trims and how it treats its limits.
TEST_F(AIChatChatFrameTest, TheBufferDropsTheOldestMessagesAndEndsWhateverTheLimits)
{
  TAIChatBuffer LBuffer;
  LBuffer.SetMaxTokensOfModel(4096);
  LBuffer.SetMaxTokensForQuery(2048);
  LBuffer.SetAutoTrim(true);
  for (int LIndex = 0; LIndex < 4; ++LIndex)
    LBuffer.Add(QStringLiteral("user"), QString(600, QChar(u'a' + LIndex)), QString());
  // 2400 characters pass 2048: the oldest goes.
  ASSERT_EQ(LBuffer.Messages().size(), 3);
  EXPECT_EQ(LBuffer.Messages().first().Content.front(), u'b');
  EXPECT_EQ(LBuffer.TextLength(), 1800);
  // A 3000-character answer leaves a single message whose text length is 952, shorter than what
  // was added.
  LBuffer.Add(QStringLiteral("assistant"), QString(3000, u'z'), QString());
  ASSERT_EQ(LBuffer.Messages().size(), 1);
  EXPECT_EQ(LBuffer.TextLength(), 952);

  // When the query's share equals the model's whole limit, nothing is kept and not even one token
  // fits.
  TAIChatBuffer LTight;
  LTight.SetMaxTokensOfModel(1000);
  LTight.SetMaxTokensForQuery(1000);
  LTight.SetAutoTrim(true);
  LTight.Add(QStringLiteral("user"), QStringLiteral("hi"), QString());
  EXPECT_EQ(LTight.TextLength(), 0);
  EXPECT_FALSE(LTight.Fits(1));
  // The query's share alone passes the model's: the buffer empties.
  LTight.SetMaxTokensOfModel(500);
  LTight.Add(QStringLiteral("user"), QStringLiteral("hello"), QString());
  EXPECT_TRUE(LTight.Messages().isEmpty());
  EXPECT_EQ(LTight.TextLength(), 0);

  // Limits that are not positive fall back to 4096 for the model and 1024 for the query.
  TAIChatBuffer LDefaults;
  LDefaults.SetMaxTokensOfModel(0);
  LDefaults.SetMaxTokensForQuery(-5);
  EXPECT_EQ(LDefaults.MaxTokensOfModel(), 4096);
  EXPECT_EQ(LDefaults.MaxTokensForQuery(), 1024);
}

// When no room is left for any text, the question is refused before sending. There is no request
// and one error row, the text stays in the input and the buffer stays empty.
TEST_F(AIChatChatFrameTest, AQuestionTheLimitsCannotHoldIsRefusedAndKept)
{
  OptionsContainer().SetAIChatMaxTokensOfModel(1000);
  OptionsContainer().SetAIChatMaxTokensForQuery(1000);
  Ask(QStringLiteral("hi"));
  EXPECT_TRUE(FService.Requests.isEmpty());
  EXPECT_EQ(RowsOf(TMessageKind::mkError).size(), 1);
  EXPECT_EQ(View().MemoQuery->toPlainText(), u"hi");
  EXPECT_TRUE(View().Buffer().Messages().isEmpty());
}

// Copying a selection of three messages must give their plain text. The backticks of "an `answer`"
// are gone, and no position marker or object replacement character appears, though Find still
// matches the marker in the view.
TEST_F(AIChatChatFrameTest, CopyingThreeMessagesGivesTheirTextWithoutMarkers)
{
  View().NewMessage(QStringLiteral("first question"), TMessageKind::mkUser, false);
  View().NewMessage(QStringLiteral("an `answer`"), TMessageKind::mkAssistant, false);
  View().NewMessage(QStringLiteral("second question"), TMessageKind::mkUser, true);
  View().SelectAll();
  // Cleared so that an earlier clipboard text cannot satisfy the checks.
  QApplication::clipboard()->clear();
  QTest::keyClick(View().HtmlViewer(), Qt::Key_C, Qt::ControlModifier);
  const QString LCopied = QApplication::clipboard()->text();
  EXPECT_FALSE(LCopied.contains(u"AIChatDocPos")) << LCopied.toStdString();
  EXPECT_FALSE(LCopied.contains(QChar::ObjectReplacementCharacter)) << LCopied.toStdString();
  for (const char* LPart : {"first question", "an answer", "second question"})
    EXPECT_TRUE(LCopied.contains(QLatin1String(LPart))) << LCopied.toStdString();
  EXPECT_TRUE(View().Find(QStringLiteral("AIChatDocPos=2#!;")));
  EXPECT_TRUE(View().Find(QStringLiteral("answer")));
  // Find selects the match in the viewer.
  EXPECT_EQ(View().HtmlViewer()->textCursor().selectedText(), u"answer");
  // Find is case-sensitive: "Answer" does not match.
  EXPECT_FALSE(View().Find(QStringLiteral("Answer")));
}

// A frame freed while its request waits must close the connection and report nothing afterwards.
TEST_F(AIChatChatFrameTest, AViewFreedWhileItsRequestRunsEndsItAndHearsNothing)
{
  FService.Mode = TReplyMode::rmSilent;
  // Does not wait, because the silent service would keep the frame typing until its timeout.
  Ask(QStringLiteral("hello"), false);
  ASSERT_TRUE(SpinUntil([this] { return FService.Requests.size() == 1; }));
  EXPECT_TRUE(View().IsTyping());
  const qsizetype LAddedBefore = FAdded.size();
  FView.reset();
  // The service sees the disconnect, so freeing the frame aborts the request.
  EXPECT_TRUE(SpinUntil([this] { return FService.Disconnections == 1; }));
  // Leaves time for any late callback to arrive; none may add a message.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(FAdded.size(), LAddedBefore);
}

// Enter with an empty or blank box sends nothing, Ctrl+Enter adds a line break, and Shift+Enter
// sends. The send panel's minimum height is 44 plus 18 for each line: three lines give 98, and the
// emptied box after sending gives 62.
TEST_F(AIChatChatFrameTest, EnterAndShiftEnterSendCtrlEnterBreaksAndTheBoxGrows)
{
  TAIChatChatFrame& LView = View();
  // Nothing to send: nothing happens.
  QTest::keyClick(LView.MemoQuery, Qt::Key_Return);
  QTest::keyClicks(LView.MemoQuery, QStringLiteral("   "));
  QTest::keyClick(LView.MemoQuery, Qt::Key_Return);
  EXPECT_TRUE(LView.Rows().isEmpty());
  EXPECT_EQ(LView.MemoQuery->placeholderText(), u"AI Chat Message...");

  QTest::keyClicks(LView.MemoQuery, QStringLiteral("one"));
  QTest::keyClick(LView.MemoQuery, Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClicks(LView.MemoQuery, QStringLiteral("two"));
  QTest::keyClick(LView.MemoQuery, Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClicks(LView.MemoQuery, QStringLiteral("three"));
  EXPECT_EQ(LView.MemoQuery->toPlainText(), u"one\ntwo\nthree");
  EXPECT_EQ(LView.PanelSend->minimumHeight(), 44 + 18 * 3);
  EXPECT_TRUE(LView.Rows().isEmpty());

  QTest::keyClick(LView.MemoQuery, Qt::Key_Return, Qt::ShiftModifier);
  ASSERT_TRUE(SpinUntil([&LView] { return !LView.IsTyping(); }, 60000));
  ASSERT_EQ(FService.Requests.size(), 1);
  EXPECT_EQ(FService.Requests.first().Json()[u"messages"][0][u"content"].toString(), u"one\ntwo\nthree");
  EXPECT_EQ(LView.PanelSend->minimumHeight(), 44 + 18);
}

} // namespace AIChatChatFrameTestNs

namespace AIChatChatFrameTestNs
{

// The fake service on a thread of its own, for the probe, whose run blocks
// this one.
class TServiceThread : public QThread
{
public:
  explicit TServiceThread(TReplyMode AMode) : FMode(AMode) {}
  // Quits and joins the thread when Stop was not reached, as after a failed ASSERT.
  ~TServiceThread() override
  {
    quit();
    wait();
  }
  // Starts the thread and blocks until run has the service listening, then returns the service's
  // base URL.
  QString Start()
  {
    start();
    FReady.acquire();
    return FBase;
  }
  // Ends the thread's event loop, joins the thread and returns the requests it recorded.
  QList<TFakeChatService::TRequest> Stop()
  {
    quit();
    wait();
    return FRequests;
  }

private:
  // The service is created in this thread, so this thread's event loop serves its server and
  // sockets while the test thread is blocked.
  void run() override
  {
    TFakeChatService LService;
    LService.Mode = FMode;
    FBase = LService.Base();
    FReady.release();
    exec();
    // Copied after the loop ends. Stop reads it only after wait, so the two threads never touch it
    // at the same time.
    FRequests = LService.Requests;
  }

  TReplyMode FMode;
  QSemaphore FReady;
  QString FBase;
  QList<TFakeChatService::TRequest> FRequests;
};

// Parses each non-blank output line as one JSON object; a line that does not parse becomes an
// empty object.
QList<QJsonObject> JsonLines(const QByteArray& AOut)
{
  QList<QJsonObject> LLines;
  for (const QByteArray& LLine : AOut.split('\n'))
    if (!LLine.trimmed().isEmpty())
      LLines.append(QJsonDocument::fromJson(LLine).object());
  return LLines;
}

// Drives the probe program through two questions, sent with Return and with Shift+Return, then a
// copy and a state dump. Both requests must reach the service with the key, yet the key appears in
// neither output stream. The copy holds both answers without markers. The state shows four rows,
// four buffered messages, no typing, and a query height of 62, the height of the emptied box.
TEST(AIChatViewProbe, ConversesCopiesWithoutMarkersAndKeepsTheKeyOutOfItsOutput)
{
  TServiceThread LService(TReplyMode::rmPlain);
  const QString LBase = LService.Start();
  // A home directory of its own for the probe run.
  QTemporaryDir LHome;
  const TProbeRun LRun =
      RunProbeProgram({QStringLiteral("ai-chat-view"), QStringLiteral("--url"), LBase, QStringLiteral("--key"),
                       QString::fromLatin1(CKey), QStringLiteral("type:one"), QStringLiteral("keys:Return"),
                       QStringLiteral("wait"), QStringLiteral("type:two"), QStringLiteral("keys:Shift+Return"),
                       QStringLiteral("wait"), QStringLiteral("copy"), QStringLiteral("state")},
                      LHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  const QList<TFakeChatService::TRequest> LRequests = LService.Stop();
  ASSERT_EQ(LRequests.size(), 2);
  EXPECT_TRUE(LRequests[1].Head.contains("Authorization: Bearer " + CKey));
  EXPECT_FALSE(LRun.Out.contains(CKey));
  EXPECT_FALSE(LRun.Error.contains(CKey));
  const QList<QJsonObject> LLines = JsonLines(LRun.Out);
  ASSERT_EQ(LLines.size(), 6) << LRun.Out.toStdString();
  const QString LCopied = LLines[4][u"clipboard"].toString();
  EXPECT_EQ(LCopied.count(u"Hello there"), 2) << LCopied.toStdString();
  EXPECT_FALSE(LCopied.contains(u"AIChatDocPos")) << LCopied.toStdString();
  const QJsonObject LState = LLines[5];
  EXPECT_EQ(LState[u"rows"].toArray().size(), 4);
  EXPECT_EQ(LState[u"rows"][3][u"kind"].toString(), u"mkAssistant");
  EXPECT_EQ(LState[u"buffer"].toArray().size(), 4);
  EXPECT_FALSE(LState[u"typing"].toBool());
  EXPECT_EQ(LState[u"queryHeight"].toInt(), 62);
}

// The request is never answered, so freeing the view must produce exactly the lines asked for.
// After "free" only the freed flag and the state appear, with no late message line.
TEST(AIChatViewProbe, AViewFreedWithARequestPendingPrintsNothingAfterwards)
{
  TServiceThread LService(TReplyMode::rmSilent);
  const QString LBase = LService.Start();
  QTemporaryDir LHome;
  const TProbeRun LRun =
      RunProbeProgram({QStringLiteral("ai-chat-view"), QStringLiteral("--url"), LBase, QStringLiteral("--key"),
                       QString::fromLatin1(CKey), QStringLiteral("type:hello"), QStringLiteral("keys:Return"),
                       QStringLiteral("state"), QStringLiteral("free"), QStringLiteral("state")},
                      LHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  const QList<QJsonObject> LLines = JsonLines(LRun.Out);
  ASSERT_EQ(LLines.size(), 4) << LRun.Out.toStdString();
  EXPECT_EQ(LLines[0][u"kind"].toString(), u"mkUser");
  EXPECT_TRUE(LLines[1][u"typing"].toBool());
  EXPECT_TRUE(LLines[2][u"freed"].toBool());
  EXPECT_TRUE(LLines[3][u"freed"].toBool());
}

} // namespace AIChatChatFrameTestNs
