// The Markdown preview: the page it builds, the panel beside the editor, its
// links and its pictures (from a web server on loopback started here).

#include "ColorNames.h"
#include "EditorTabsFixture.h"
#include "LinkOpener.h"
#include "MyControl.Panel.h"
#include "Scrivora.DataModule.Images.h"
#include "Scrivora.Markdown.Preview.h"
#include "TestSupport.h"
#include "Velloc.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

namespace MarkdownPreviewTestNs
{

QByteArray PngBytes()
{
  // A 4x4 red picture encoded as PNG in memory. It serves as the server's picture body and as a
  // file on disk.
  QImage LImage(4, 4, QImage::Format_RGB32);
  LImage.fill(Qt::red);
  QByteArray LBytes;
  QBuffer LBuffer(&LBytes);
  LBuffer.open(QIODevice::WriteOnly);
  LImage.save(&LBuffer, "PNG");
  return LBytes;
}

// A small HTTP server: "/big.png" streams 50 MB without a length, any other
// ".png" is a picture, anything else 404.
class TPictureServer : public QObject
{
public:
  // 50 MB; BigDropped records whether the client closed the connection before this many bytes had
  // gone out.
  static constexpr qint64 CBigSize = 50 * 1024 * 1024;

  // ATls: https with the test certificate, which the client is made to trust.
  explicit TPictureServer(bool ATls = false)
  {
    if (ATls)
    {
      auto* LServer = new QSslServer(this);
      QSslConfiguration LConfiguration = QSslConfiguration::defaultConfiguration();
      LConfiguration.setLocalCertificate(QSslCertificate(ReadFixture(QStringLiteral("Units/markdown-tls/cert.pem"))));
      LConfiguration.setPrivateKey(
          QSslKey(ReadFixture(QStringLiteral("Units/markdown-tls/key.pem")), QSsl::Rsa, QSsl::Pem));
      LServer->setSslConfiguration(LConfiguration);
      FServer = LServer;
    }
    else
      FServer = new QTcpServer(this);
    // No port is given, so the server listens on a free loopback port, which Url reads back.
    EXPECT_TRUE(FServer->listen(QHostAddress::LocalHost));
    // Takes every waiting connection on each signal, since several can queue up before the handler
    // runs.
    connect(FServer, &QTcpServer::pendingConnectionAvailable, this,
            [this]
            {
              while (QTcpSocket* LSocket = FServer->nextPendingConnection())
                Serve(LSocket);
            });
  }

  QString Url(const QString& APath) const
  {
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(qobject_cast<QSslServer*>(FServer) ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(FServer->serverPort())
        .arg(APath);
  }

  // Every answer a redirect to this address, when set.
  QString RedirectTo;
  // Request paths in the order complete requests arrived, one per request.
  QStringList Paths;
  qint64 BigSent = 0;
  bool BigDropped = false;

private:
  void Serve(QTcpSocket* ASocket)
  {
    // Each socket keeps its own buffer, shared with its readyRead handler, because a request can
    // arrive in pieces. The socket deletes itself once it disconnects.
    auto LRequest = std::make_shared<QByteArray>();
    connect(ASocket, &QTcpSocket::disconnected, ASocket, &QObject::deleteLater);
    connect(ASocket, &QTcpSocket::readyRead, this,
            [this, ASocket, LRequest]
            {
              LRequest->append(ASocket->readAll());
              // Waits for the blank line that ends the headers. Any request body is never parsed.
              if (!LRequest->contains("\r\n\r\n") || LRequest->isEmpty())
                return;
              // Takes the second word of the request line, so "GET /a.png HTTP/1.1" gives
              // "/a.png". A line with no space gives an empty path.
              const QString LPath = QString::fromLatin1(LRequest->split(' ').value(1));
              // Cleared so that a later request on the same socket starts from an empty buffer.
              LRequest->clear();
              Paths.append(LPath);
              // The redirect is checked before the path, so every request is redirected while
              // RedirectTo is set.
              if (!RedirectTo.isEmpty())
              {
                ASocket->write("HTTP/1.1 302 Found\r\nLocation: " + RedirectTo.toLatin1() +
                               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                ASocket->disconnectFromHost();
                return;
              }
              if (LPath == u"/big.png")
              {
                // The header has no Content-Length, so the client only learns the body has ended
                // when the socket closes.
                ASocket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n");
                connect(ASocket, &QTcpSocket::disconnected, this, [this] { BigDropped = BigSent < CBigSize; });
                connect(ASocket, &QTcpSocket::bytesWritten, this,
                        [this, ASocket]
                        {
                          // Writes the next 256 KB chunk only after the previous one has been
                          // flushed, so the server's buffer stays small. Two hundred chunks (200 ×
                          // 256 KB = 50 MB) reach CBigSize, and then the server closes the
                          // connection itself.
                          if (ASocket->bytesToWrite() == 0 && BigSent < CBigSize)
                          {
                            BigSent += ASocket->write(QByteArray(256 * 1024, 'x'));
                            if (BigSent >= CBigSize)
                              ASocket->disconnectFromHost();
                          }
                        });
                // The first chunk starts the chain that bytesWritten keeps going.
                BigSent += ASocket->write(QByteArray(256 * 1024, 'x'));
                return;
              }
              // A .png path gets the picture with 200. Anything else gets the two bytes "no" with
              // 404, so /missing.gif fails.
              const QByteArray LBody = LPath.endsWith(QLatin1String(".png")) ? PngBytes() : QByteArray("no");
              const QByteArray LStatus = LPath.endsWith(QLatin1String(".png")) ? "200 OK" : "404 Not Found";
              ASocket->write("HTTP/1.1 " + LStatus + "\r\nContent-Length: " + QByteArray::number(LBody.size()) +
                             "\r\nConnection: close\r\n\r\n" + LBody);
              ASocket->disconnectFromHost();
            });
  }

  QTcpServer* FServer = nullptr;
};

// Lays the page out, which is when the viewer asks for its pictures.
void LayOut(TMarkdownViewer& AViewer)
{
  AViewer.resize(400, 300);
  AViewer.show();
  // Asking for documentSize forces the layout now, rather than waiting for a paint.
  AViewer.document()->documentLayout()->documentSize();
  QApplication::processEvents();
}

bool HasPicture(TMarkdownViewer& AViewer, const QString& AUrl)
{
  // A null resource means the document holds no picture under exactly this URL.
  return !AViewer.document()->resource(QTextDocument::ImageResource, QUrl(AUrl)).isNull();
}

// The local server's answers: over TLS, which an emulator computes slowly.
int AnswerWait()
{
  // In milliseconds: 240 s under the emulator, 20 s otherwise.
  return RunsUnderQemu() ? 240000 : 20000;
}

const char* const CManyHandshakesSkipReason =
    "under qemu-i386 the fifty and more TLS handshakes of this test take longer than its time limit; "
    "the same code runs natively";

class MarkdownPreviewPicturesTest : public ::testing::Test
{
protected:
  // Calls NoIni before and after each test, so option changes made by one test do not carry into
  // the next.
  void SetUp() override { OptionsContainer().NoIni(); }
  void TearDown() override { OptionsContainer().NoIni(); }

  std::unique_ptr<TMarkdownViewer> Viewer(bool AShow)
  {
    // Every viewer shares the fixture's cache, so a second viewer can find pictures that the first
    // one fetched.
    auto LViewer = std::make_unique<TMarkdownViewer>(&FCache);
    // Fixes the answer to ShowURLImages, so the option can be tested without changing settings.
    LViewer->ShowURLImages = [AShow] { return AShow; };
    return LViewer;
  }

  // Members are destroyed in reverse order, so FCache goes before FServer.
  TPictureServer FServer;
  TMarkdownImageCache FCache;
};

} // namespace MarkdownPreviewTestNs

using namespace MarkdownPreviewTestNs;

// The expected block shows how colour values map: 0x00332211 comes out as #112233 and 0x00FFEEDD
// as #DDEEFF. clNavy gives #000080 and clSilver gives #C0C0C0.
TEST(MarkdownPreviewPage, TheStyleBlockIsTheFixedTextWithTheColoursFilledIn)
{
  TMarkdownStyleColors LColors;
  LColors.Code = StringToColor(QStringLiteral("clNavy"));
  LColors.Heading = 0x00332211;
  LColors.Line = StringToColor(QStringLiteral("clSilver"));
  LColors.TableBorder = 0x00FFEEDD;
  const QString LExpected = QStringLiteral(
      "<style type=\"text/css\">code{font-size: medium;font-family: Consolas;}pre{border: 1px solid "
      "#000080;border-left: 5px solid #000080;overflow: auto;padding: 1em 1.5em;display: block;}"
      "Blockquote{border-left: 3px solid #0d6efd;padding-left: 0.5em;margin-left:1em;font-style: italic;}"
      "Blockquote p{margin-top: 8px;margin-right: 2px;margin-bottom: 8px;margin-left: 2px;}"
      "table{border:1px solid #DDEEFF;border-collapse:collapse;}th{padding:5px;border:1px solid #DDEEFF;}"
      "td{padding:5px;border:1px solid #DDEEFF;}h1, h2, h3, h4, h5, h6{font-weight: bold; color: "
      "#112233;border-bottom: 1px solid #C0C0C0;}</style>\r\n");
  EXPECT_EQ(MarkdownStyleBlock(LColors), LExpected);
}

TEST(MarkdownPreviewPage, EachDialectBuildsItsOwnListsAndTables)
{
  struct TCase
  {
    const char* Text;
    int32_t Dialect;
    int32_t Lists;
    int32_t Tables;
  };
  // Dialect 0 reads "1." followed by "*" as two top-level lists and leaves the table as text.
  // Dialect 1 joins the list items into one list and builds the table.
  const TCase LCases[] = {
      {"1. one\n* two\n", 0, 2, 0},
      {"1. one\n* two\n", 1, 1, 0},
      {"| a | b |\n|---|---|\n| 1 | 2 |", 0, 0, 0},
      {"| a | b |\n|---|---|\n| 1 | 2 |", 1, 0, 1},
      {"# One\n\n```\n# not a heading\n```\n\n## Two\n", 0, 0, 0},
  };
  for (const TCase& LCase : LCases)
  {
    TMarkdownViewer LViewer(nullptr);
    LViewer.SetPage(MarkdownToHtml(QString::fromUtf8(LCase.Text), LCase.Dialect));
    EXPECT_EQ(LViewer.TopLevelListCount(), LCase.Lists) << LCase.Text << LCase.Dialect;
    EXPECT_EQ(LViewer.TableCount(), LCase.Tables) << LCase.Text << LCase.Dialect;
  }
  // Reuses the fenced case. The "# not a heading" line sits inside the fence, so only One and Two
  // count, which makes two.
  TMarkdownViewer LViewer(nullptr);
  LViewer.SetPage(MarkdownToHtml(QString::fromUtf8(LCases[4].Text), 0));
  EXPECT_EQ(LViewer.HeadingCount(), 2);
}

// A trailing space renders to the same HTML, so SetPage returns false and Loads stays at 1.
// Appending "More" does reload the page, but the scroll position is kept.
TEST(MarkdownPreviewPage, RawHtmlStaysAndTheSamePageIsNotLoadedAgain)
{
  EXPECT_TRUE(MarkdownToHtml(QStringLiteral("<b>bold</b>\n"), 0).contains(QLatin1String("<b>bold</b>")));
  TMarkdownViewer LViewer(nullptr);
  QString LText;
  for (int LLine = 0; LLine < 200; ++LLine)
    LText += QStringLiteral("Line %1\n\n").arg(LLine);
  LayOut(LViewer);
  EXPECT_TRUE(LViewer.SetPage(MarkdownToHtml(LText, 0)));
  LViewer.document()->documentLayout()->documentSize();
  QApplication::processEvents();
  // Scrolls halfway down. The assert then checks that the page is long enough to scroll at all.
  LViewer.verticalScrollBar()->setValue(LViewer.verticalScrollBar()->maximum() / 2);
  const int LPosition = LViewer.verticalScrollBar()->value();
  ASSERT_GT(LPosition, 0);
  EXPECT_FALSE(LViewer.SetPage(MarkdownToHtml(LText + QStringLiteral(" "), 0)));
  EXPECT_EQ(LViewer.Loads(), 1);
  EXPECT_TRUE(LViewer.SetPage(MarkdownToHtml(LText + QStringLiteral("More\n"), 0)));
  EXPECT_EQ(LViewer.Loads(), 2);
  EXPECT_EQ(LViewer.verticalScrollBar()->value(), LPosition);
}

TEST(MarkdownPreviewNames, OnlyABareNameIsLookedUpBesideTheDocument)
{
  const struct
  {
    const char* Name;
    const char* Expected;
  } LCases[] = {{"pic.png", "/docs/pic.png"},
                {"sub/pic.png", "sub/pic.png"},
                {"sub\\pic.png", "sub\\pic.png"},
                {"c:pic.png", "c:pic.png"},
                {"/abs/pic.png", "/abs/pic.png"}};
  // Only a bare name gets the document's folder in front. "pic.png" with "/docs/" gives
  // "/docs/pic.png". Names containing a slash, a backslash or a drive colon are returned
  // unchanged.
  for (const auto& LCase : LCases)
    EXPECT_EQ(MarkdownExpandName(QString::fromUtf8(LCase.Name), QStringLiteral("/docs/")),
              QString::fromUtf8(LCase.Expected));
}

TEST(MarkdownPreviewNames, APictureBesideTheDocumentIsShown)
{
  QTemporaryDir LFolder;
  QFile LFile(LFolder.filePath(QStringLiteral("pic.png")));
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write(PngBytes());
  LFile.close();
  TMarkdownViewer LViewer(nullptr);
  // The folder ends with a slash, because it is joined directly to the bare name.
  LViewer.DocumentFolder = [&LFolder] { return LFolder.path() + u'/'; };
  LViewer.SetPage(MarkdownToHtml(QStringLiteral("![p](pic.png)\n"), 0));
  LayOut(LViewer);
  // The resource is stored under the name as the page wrote it, not under the expanded path.
  EXPECT_TRUE(HasPicture(LViewer, QStringLiteral("pic.png")));
}

TEST(MarkdownPreviewWebAddresses, OnlyWebPicturesWithAPictureExtensionAreAskedFor)
{
  const struct
  {
    const char* Url;
    bool Wanted;
  } LCases[] = {{"http://h/p.png", true},   {"https://h/p.JPEG", true}, {"https://h/p.ico", true},
                {"https://h/p.svg", false}, {"ftp://h/p.png", false},   {"file:///p.png", false},
                {"http://h/p", false},      {"javascript:x.png", false}};
  // Only http and https with a listed extension are wanted, and the extension check ignores case
  // (.JPEG passes). .svg, other schemes, paths with no extension and javascript: are all refused.
  for (const auto& LCase : LCases)
    EXPECT_EQ(MarkdownWebImageWanted(QUrl(QString::fromUtf8(LCase.Url))), LCase.Wanted) << LCase.Url;
}

TEST_F(MarkdownPreviewPicturesTest, WithTheOptionOffNoRequestIsMade)
{
  auto LViewer = Viewer(false);
  LViewer->SetPage(MarkdownToHtml(QStringLiteral("![p](%1)\n").arg(FServer.Url(QStringLiteral("/a.png"))), 0));
  LayOut(*LViewer);
  // Gives a request 300 ms to reach the server, if one were made at all.
  QTest::qWait(300);
  EXPECT_TRUE(FServer.Paths.isEmpty());
}

TEST_F(MarkdownPreviewPicturesTest, APictureIsFetchedOnceAndThenTakenFromTheCache)
{
  const QString LUrl = FServer.Url(QStringLiteral("/a.png"));
  const QString LPage =
      MarkdownToHtml(QStringLiteral("![p](%1) ![s](%2)\n").arg(LUrl, FServer.Url(QStringLiteral("/b.svg"))), 0);
  auto LFirst = Viewer(true);
  LFirst->SetPage(LPage);
  LayOut(*LFirst);
  // The page is there before the picture.
  EXPECT_EQ(LFirst->Loads(), 1);
  // Waits up to 10 s for the fetched picture to appear in the already loaded page.
  ASSERT_TRUE(QTest::qWaitFor([&] { return HasPicture(*LFirst, LUrl); }, 10000));
  auto LSecond = Viewer(true);
  LSecond->SetPage(LPage);
  LayOut(*LSecond);
  // The second viewer finds the picture in the shared cache at once. After a short wait the server
  // must have seen only /a.png: one fetch in total, and the .svg never requested.
  EXPECT_TRUE(HasPicture(*LSecond, LUrl));
  QTest::qWait(200);
  EXPECT_EQ(FServer.Paths, QStringList{QStringLiteral("/a.png")});
}

TEST_F(MarkdownPreviewPicturesTest, APageAsksForAtMostFiftyPictures)
{
  if (RunsUnderQemu())
    GTEST_SKIP() << CManyHandshakesSkipReason;
  QString LText;
  // CMaxWebImagesPerPage plus five distinct pictures; the last five must never be requested.
  for (int LIndex = 0; LIndex < TMarkdownViewer::CMaxWebImagesPerPage + 5; ++LIndex)
    LText += QStringLiteral("![p](%1)\n").arg(FServer.Url(QStringLiteral("/p%1.png").arg(LIndex)));
  auto LViewer = Viewer(true);
  LViewer->SetPage(MarkdownToHtml(LText, 0));
  LayOut(*LViewer);
  ASSERT_TRUE(QTest::qWaitFor([&] { return FCache.Count() == TMarkdownViewer::CMaxWebImagesPerPage; }, AnswerWait()));
  // The extra wait lets any late request arrive before the count is checked.
  QTest::qWait(200);
  EXPECT_EQ(FServer.Paths.size(), TMarkdownViewer::CMaxWebImagesPerPage);
}

TEST_F(MarkdownPreviewPicturesTest, TheCacheIsBoundedAndDropsTheLeastRecentlyUsed)
{
  if (RunsUnderQemu())
    GTEST_SKIP() << CManyHandshakesSkipReason;
  // Builds a page of ACount distinct pictures, numbered from AFirst, so each page's URLs differ.
  auto LPage = [this](int AFirst, int ACount)
  {
    QString LText;
    for (int LIndex = AFirst; LIndex < AFirst + ACount; ++LIndex)
      LText += QStringLiteral("![p](%1)\n").arg(FServer.Url(QStringLiteral("/c%1.png").arg(LIndex)));
    return MarkdownToHtml(LText, 0);
  };
  auto LFirst = Viewer(true);
  LFirst->SetPage(LPage(0, 40));
  LayOut(*LFirst);
  ASSERT_TRUE(QTest::qWaitFor([&] { return FCache.Count() == 40; }, AnswerWait()));
  // c0 is used again, so c1 to c24 are the oldest when forty more arrive.
  EXPECT_FALSE(FCache.Find(FServer.Url(QStringLiteral("/c0.png"))).isEmpty());
  auto LSecond = Viewer(true);
  LSecond->SetPage(LPage(40, 40));
  LayOut(*LSecond);
  // Done once none of c40 to c79 is still pending and the server has seen all 80 requests.
  auto LAllAnswered = [&]
  {
    for (int LIndex = 40; LIndex < 80; ++LIndex)
      if (FCache.Pending(FServer.Url(QStringLiteral("/c%1.png").arg(LIndex))))
        return false;
    return FServer.Paths.size() == 80;
  };
  ASSERT_TRUE(QTest::qWaitFor(LAllAnswered, AnswerWait()));
  // The cache is held at CMaxEntries. c0, which was used again, and c79, the newest, remain, while
  // c1 was dropped as the oldest.
  EXPECT_EQ(FCache.Count(), TMarkdownImageCache::CMaxEntries);
  EXPECT_FALSE(FCache.Find(FServer.Url(QStringLiteral("/c0.png"))).isEmpty());
  EXPECT_TRUE(FCache.Find(FServer.Url(QStringLiteral("/c1.png"))).isEmpty());
  EXPECT_FALSE(FCache.Find(FServer.Url(QStringLiteral("/c79.png"))).isEmpty());
}

TEST_F(MarkdownPreviewPicturesTest, AFailedAnswerIsNotKept)
{
  const QString LUrl = FServer.Url(QStringLiteral("/missing.gif"));
  auto LViewer = Viewer(true);
  LViewer->SetPage(MarkdownToHtml(QStringLiteral("![p](%1)\n").arg(LUrl), 0));
  LayOut(*LViewer);
  // Waits for the request and for the 404 to finish, then checks that the failure left no cache
  // entry and no picture.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FServer.Paths.isEmpty() && !FCache.Pending(LUrl); }, 10000));
  EXPECT_EQ(FCache.Count(), 0);
  EXPECT_FALSE(HasPicture(*LViewer, LUrl));
}

TEST_F(MarkdownPreviewPicturesTest, AnAnswerOverTheLimitIsCutOff)
{
  const QString LUrl = FServer.Url(QStringLiteral("/big.png"));
  auto LViewer = Viewer(true);
  LViewer->SetPage(MarkdownToHtml(QStringLiteral("![p](%1)\n").arg(LUrl), 0));
  LayOut(*LViewer);
  // The viewer must close the connection before the 50 MB is sent, and BigDropped turns true when
  // that happens.
  ASSERT_TRUE(QTest::qWaitFor([&] { return FServer.BigDropped; }, 30000));
  EXPECT_LT(FServer.BigSent, TPictureServer::CBigSize);
  EXPECT_FALSE(FCache.Pending(LUrl));
  EXPECT_EQ(FCache.Count(), 0);
  EXPECT_FALSE(HasPicture(*LViewer, LUrl));
}

class MarkdownPreviewTabTest : public TEditorTabsFixture
{
protected:
  TsTabSheet* OpenMarkdown(const QByteArray& AText)
  {
    // Writes doc.md, opens it, then flushes pending preview work so the viewer exists straight
    // away.
    FEditor->Open(Write(QStringLiteral("doc.md"), AText), true);
    FEditor->FlushPreviews();
    return FEditor->GetActivePage();
  }

  static TMarkdownViewer* ViewerOf(TsTabSheet* ATab)
  {
    // Null when the tab has no markdown viewer.
    return qobject_cast<TMarkdownViewer*>(ATab->Previews().MarkdownPreviewHtmlViewer);
  }
};

TEST_F(MarkdownPreviewTabTest, ThePanelStandsOnTheChosenSideAtHalfTheTab)
{
  // Align 1 puts the panel right of the editor and 0 puts it left. In both cases the panel takes
  // half of the tab's width less the splitter, so a 800-pixel tab with a 4-pixel splitter gives
  // 398.
  for (const int32_t LAlign : {1, 0})
  {
    OptionsContainer().SetMarkdownPreviewAlign(LAlign);
    TsTabSheet* LTab = OpenMarkdown("# Title\n\ntext\n");
    ASSERT_NE(ViewerOf(LTab), nullptr);
    QApplication::processEvents();
    TMyPanel* LPanel = LTab->Previews().MarkdownPreviewPanel;
    EXPECT_TRUE(LPanel->isVisible());
    const int LSplitter = LTab->Previews().SplitterMarkdownPreview->width();
    EXPECT_EQ(LPanel->width(), (LTab->width() - LSplitter) / 2);
    EXPECT_EQ(LPanel->x() > LTab->Editor()->x(), LAlign != 0);
    EXPECT_EQ(ViewerOf(LTab)->HeadingCount(), 1);
    FEditor->Close();
  }
}

TEST_F(MarkdownPreviewTabTest, DraggingTheSplitterResizesThePanel)
{
  TsTabSheet* LTab = OpenMarkdown("text\n");
  ASSERT_NE(ViewerOf(LTab), nullptr);
  QApplication::processEvents();
  QWidget* LSplitter = LTab->Previews().SplitterMarkdownPreview;
  TMyPanel* LPanel = LTab->Previews().MarkdownPreviewPanel;
  const int LWidth = LPanel->width();
  const QPoint LStart = LSplitter->rect().center();
  QTest::mousePress(LSplitter, Qt::LeftButton, {}, LStart);
  // The move is built by hand with the left button held, because it must carry a pressed button
  // for the drag.
  QMouseEvent LMove(QEvent::MouseMove, QPointF(LStart - QPoint(40, 0)),
                    LSplitter->mapToGlobal(QPointF(LStart - QPoint(40, 0))), Qt::NoButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(LSplitter, &LMove);
  QTest::mouseRelease(LSplitter, Qt::LeftButton, {}, LStart - QPoint(40, 0));
  // The panel is on the right: it grows as the splitter goes left.
  EXPECT_EQ(LPanel->width(), LWidth + 40);
}

TEST_F(MarkdownPreviewTabTest, TheOptionOffRemovesThePanelAndTheEditorTakesTheWidth)
{
  TsTabSheet* LTab = OpenMarkdown("text\n");
  // Removing the option must destroy the panel, the splitter and the viewer, leaving the editor
  // the full content width.
  ASSERT_NE(LTab->Previews().MarkdownPreviewPanel, nullptr);
  OptionsContainer().SetMarkdownPreviewVisible(false);
  FEditor->SetActivePageOptions();
  QApplication::processEvents();
  EXPECT_EQ(LTab->Previews().MarkdownPreviewPanel, nullptr);
  EXPECT_EQ(LTab->Previews().SplitterMarkdownPreview, nullptr);
  EXPECT_EQ(LTab->Previews().MarkdownPreviewHtmlViewer, nullptr);
  EXPECT_EQ(LTab->Editor()->width(), LTab->PanelContent()->width());
}

// The bookmark list and the preview share the row beside the editor, in either
// order of showing, and each leaves the other in place when it goes.
TEST_F(MarkdownPreviewTabTest, TheBookmarkListAndThePreviewStandSideBySideInEitherOrder)
{
  CreateDataModuleImages();
  for (const bool LListFirst : {false, true})
  {
    SCOPED_TRACE(LListFirst ? "list first" : "preview first");
    // The preview starts on, or stays off until the bookmark list has been shown.
    OptionsContainer().SetMarkdownPreviewVisible(!LListFirst);
    TsTabSheet* LTab = OpenMarkdown("# Title\n\ntext\n");
    if (LListFirst)
    {
      ASSERT_TRUE(FEditor->ToggleBookmarkList());
      // Turning the preview on afterwards is applied through SetOptions and
      // SetMarkdownPreviewText, so the preview joins a list already in place.
      OptionsContainer().SetMarkdownPreviewVisible(true);
      FEditor->SetOptions();
      FEditor->SetMarkdownPreviewText(LTab);
    }
    else
      ASSERT_TRUE(FEditor->ToggleBookmarkList());
    QApplication::processEvents();
    TVelloc* LText = LTab->Editor();
    QWidget* LList = LTab->BookmarkList().BookmarkListPanel;
    QWidget* LPreview = LTab->Previews().MarkdownPreviewPanel;
    ASSERT_NE(LList, nullptr);
    ASSERT_NE(LPreview, nullptr);
    for (QWidget* LWidget : {static_cast<QWidget*>(LText), LList, LPreview})
    {
      EXPECT_TRUE(LWidget->isVisible()) << LWidget->objectName().toStdString();
      EXPECT_GT(LWidget->width(), 20) << LWidget->objectName().toStdString();
    }
    // Each rectangle is mapped into the tab's coordinates, so widgets with different parents can
    // be compared.
    const auto LRect = [LTab](QWidget* AWidget) { return QRect(AWidget->mapTo(LTab, QPoint(0, 0)), AWidget->size()); };
    EXPECT_FALSE(LRect(LText).intersects(LRect(LList)));
    EXPECT_FALSE(LRect(LText).intersects(LRect(LPreview)));
    EXPECT_FALSE(LRect(LList).intersects(LRect(LPreview)));
    // The preview stands right of the editor and its list.
    EXPECT_GT(LRect(LPreview).left(), LRect(LText).left());
    // The list goes: the editor and the preview stay.
    ASSERT_FALSE(FEditor->ToggleBookmarkList());
    QApplication::processEvents();
    EXPECT_EQ(LText->parentWidget(), LTab->PanelContent());
    EXPECT_TRUE(LText->isVisible());
    ASSERT_NE(LTab->Previews().MarkdownPreviewPanel, nullptr);
    EXPECT_TRUE(LTab->Previews().MarkdownPreviewPanel->isVisible());
    EXPECT_GT(LRect(LTab->Previews().MarkdownPreviewPanel).left(), LRect(LText).left());
    FEditor->Close();
  }
}

TEST_F(MarkdownPreviewTabTest, TypingReloadsThePageOnceTheTextRendersDifferently)
{
  // A space typed at the end renders the same, so the page is not reloaded. Typing "more" changes
  // the rendering, and the page reloads once after the typing.
  TsTabSheet* LTab = OpenMarkdown("one word\n");
  TMarkdownViewer* LViewer = ViewerOf(LTab);
  ASSERT_NE(LViewer, nullptr);
  const int32_t LLoads = LViewer->Loads();
  TVelloc* LEditor = LTab->Editor();
  LEditor->setFocus();
  QTest::keyClick(LEditor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(LEditor, Qt::Key_Space);
  FEditor->FlushPreviews();
  EXPECT_EQ(LViewer->Loads(), LLoads);
  QTest::keyClicks(LEditor, QStringLiteral("more"));
  // Nothing is rendered while the typing goes on.
  EXPECT_EQ(LViewer->Loads(), LLoads);
  // Waits for exactly one reload after the typing stops.
  ASSERT_TRUE(QTest::qWaitFor([&] { return LViewer->Loads() == LLoads + 1; }, 10000));
  EXPECT_TRUE(LViewer->toPlainText().contains(QLatin1String("more")));
}

TEST_F(MarkdownPreviewTabTest, TheColoursComeFromTheOptionsWhenTheEditorThemeIsOff)
{
  OptionsContainer().SetMarkdownPreviewUseEditorColorTheme(false);
  TsTabSheet* LTab = OpenMarkdown("text\n");
  ASSERT_NE(ViewerOf(LTab), nullptr);
  // With the editor theme off, the style block takes its colours from the options, starting with
  // #000080 for code.
  EXPECT_TRUE(ViewerOf(LTab)->Page().startsWith(
      QStringLiteral("<style type=\"text/css\">code{font-size: medium;font-family: Consolas;}pre{border: 1px solid "
                     "#000080;")));
}

TEST_F(MarkdownPreviewTabTest, LinksOpenOnlyWebAddressesOrDocumentsBesideIt)
{
  QList<QUrl> LOpened;
  // The link opener is replaced with one that records each URL. The file: and javascript: links
  // must open nothing and add no tab. The https link goes to the opener, and other.txt, a name
  // next to the document, opens as a new tab.
  const TLinkOpener LFormer = SetLinkOpener(
      [&LOpened](const QUrl& AUrl)
      {
        LOpened.append(AUrl);
        return true;
      });
  Write(QStringLiteral("other.txt"), "other\n");
  TsTabSheet* LTab = OpenMarkdown("[a](file:///bin/sh) [b](javascript:x) [c](https://example.org/) [d](other.txt)\n");
  TMarkdownViewer* LViewer = ViewerOf(LTab);
  ASSERT_NE(LViewer, nullptr);
  QApplication::processEvents();
  auto LClick = [LViewer](const QString& AText)
  {
    const QTextCursor LFound = LViewer->document()->find(AText);
    ASSERT_FALSE(LFound.isNull()) << AText.toStdString();
    QTextCursor LCursor(LViewer->document());
    LCursor.setPosition(LFound.selectionStart() + 0);
    const QRect LRect = LViewer->cursorRect(LCursor);
    // Clicks 2 pixels right of the cursor before the link's first character, which lands on that
    // one-letter link.
    const QPoint LPoint(LRect.right() + 2, LRect.center().y());
    QTest::mouseClick(LViewer->viewport(), Qt::LeftButton, {}, LPoint);
  };
  for (const char* LText : {"a", "b"})
    LClick(QString::fromLatin1(LText));
  QApplication::processEvents();
  EXPECT_TRUE(LOpened.isEmpty());
  EXPECT_EQ(FControl->PageCount(), 2);
  LClick(QStringLiteral("c"));
  ASSERT_EQ(LOpened.size(), 1);
  EXPECT_EQ(LOpened[0], QUrl(QStringLiteral("https://example.org/")));
  LClick(QStringLiteral("d"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return FControl->PageCount() == 3; }, 10000));
  EXPECT_TRUE(FEditor->ActiveFullFilename().endsWith(QLatin1String("other.txt")));
  // Puts the former link opener back.
  SetLinkOpener(LFormer);
}

TEST_F(MarkdownPreviewPicturesTest, ARedirectFromHttpsToHttpIsNotFollowed)
{
  // The default SSL configuration is changed to trust the test certificate, so the https server
  // can be reached. That server redirects to the plain http server, which must receive no request.
  const QSslConfiguration LFormer = QSslConfiguration::defaultConfiguration();
  QSslConfiguration LTrusting = LFormer;
  LTrusting.addCaCertificate(QSslCertificate(ReadFixture(QStringLiteral("Units/markdown-tls/cert.pem"))));
  QSslConfiguration::setDefaultConfiguration(LTrusting);
  TPictureServer LSecure(true);
  LSecure.RedirectTo = FServer.Url(QStringLiteral("/a.png"));
  const QString LUrl = LSecure.Url(QStringLiteral("/moved.png"));
  auto LViewer = Viewer(true);
  LViewer->SetPage(MarkdownToHtml(QStringLiteral("![p](%1)\n").arg(LUrl), 0));
  LayOut(*LViewer);
  const bool LAsked = QTest::qWaitFor([&] { return !LSecure.Paths.isEmpty() && !FCache.Pending(LUrl); }, 10000);
  QTest::qWait(200);
  // The default configuration is restored before the assert, so a failure cannot leave it changed
  // for later tests.
  QSslConfiguration::setDefaultConfiguration(LFormer);
  ASSERT_TRUE(LAsked);
  EXPECT_TRUE(FServer.Paths.isEmpty());
  EXPECT_EQ(FCache.Count(), 0);
  EXPECT_FALSE(HasPicture(*LViewer, LUrl));
}

namespace MarkdownPreviewTestNs
{

// ATX headings outside code fences, counted the simple way.
int AtxHeadings(const QString& AText)
{
  // Any line starting with ``` or ~~~ flips the fence state, whichever marker opened it. Outside a
  // fence, one to six hashes followed by a space or the line's end count, so "## Two" counts but
  // "#tag" does not.
  int LCount = 0;
  bool LFence = false;
  for (const QString& LLine : AText.split(u'\n'))
  {
    if (LLine.startsWith(QLatin1String("```")) || LLine.startsWith(QLatin1String("~~~")))
      LFence = !LFence;
    else if (!LFence && QRegularExpression(QStringLiteral("^#{1,6}( |$)")).match(LLine).hasMatch())
      ++LCount;
  }
  return LCount;
}

QJsonObject MarkdownOf(const QJsonObject& AState)
{
  // The first tab's markdown preview state from one probe snapshot. Missing keys give an empty
  // object.
  return AState[QStringLiteral("tabs")][0][QStringLiteral("previews")][QStringLiteral("markdown")].toObject();
}

} // namespace MarkdownPreviewTestNs

TEST(MarkdownPreviewProbe, ARealReadmeShowsBesideTheTextWithEveryHeading)
{
  // Runs the probe on an installed README. It takes a snapshot, replaces the text with a mixed
  // list, takes another, switches to dialect 1 and takes a third. The first snapshot must show the
  // panel on the right at half width with every heading, then two lists, then one.
  const QString LReadme = QStringLiteral("/usr/share/doc/libglib2.0-0/README.md");
  QFile LFile(LReadme);
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  const int LHeadings = AtxHeadings(QString::fromUtf8(LFile.readAll()));
  ASSERT_GT(LHeadings, 0);
  QTemporaryDir LHome;
  // The doubled backslash puts a literal backslash-n into the command that the probe receives.
  const TTabsRun LRun = RunProbeTabs({QStringLiteral("open:") + LReadme, QStringLiteral("state"),
                                      QStringLiteral("settext:1. one\\n* two\\n"), QStringLiteral("state"),
                                      QStringLiteral("option:MarkdownPreviewDialect=1"), QStringLiteral("state")},
                                     LHome.path(), 60000);
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.toStdString();
  ASSERT_EQ(LRun.States.size(), 3);
  const QJsonObject LFirst = MarkdownOf(LRun.States[0]);
  EXPECT_TRUE(LFirst[QStringLiteral("visible")].toBool());
  EXPECT_EQ(LFirst[QStringLiteral("align")].toString(), QStringLiteral("right"));
  EXPECT_EQ(LFirst[QStringLiteral("width")].toInt(),
            (LFirst[QStringLiteral("tabWidth")].toInt() - LFirst[QStringLiteral("splitterWidth")].toInt()) / 2);
  EXPECT_EQ(LFirst[QStringLiteral("headings")].toInt(), LHeadings);
  EXPECT_EQ(MarkdownOf(LRun.States[1])[QStringLiteral("lists")].toInt(), 2);
  EXPECT_EQ(MarkdownOf(LRun.States[2])[QStringLiteral("lists")].toInt(), 1);
}
