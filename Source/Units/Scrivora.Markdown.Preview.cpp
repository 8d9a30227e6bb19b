/*
 * Turns Markdown into HTML with one of two converters, builds the style sheet put in front of each
 * page, and shows the result in a text browser that loads pictures itself. Local pictures are read
 * from disk in loadResource, limited to picture extensions, plain files and the size cap. Web
 * pictures go through a TMarkdownImageCache shared by viewers, which fetches them without blocking
 * and emits ImageArrived, after which the viewer adds the bytes to its document and repaints. The
 * cache keeps FData, FOrder and FBytes in step so that Insert can drop the least recently used
 * entries.
 */
#include "Scrivora.Markdown.Preview.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScrollBar>
#include <QSslConfiguration>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <cmark.h>
#include <cstdlib>
extern "C"
{
#include <mkdio.h>
}

namespace
{

constexpr int32_t CMarkdownDialectClassic = 1;

QString CommonMarkToHtml(const QByteArray& AUtf8)
{
  // CMARK_OPT_UNSAFE keeps raw HTML and all link targets in the output; the buffer cmark returns
  // is freed with std::free once it has been copied.
  char* LHtml = cmark_markdown_to_html(AUtf8.constData(), size_t(AUtf8.size()), CMARK_OPT_UNSAFE);
  if (!LHtml)
    return QString();
  const QString LResult = QString::fromUtf8(LHtml);
  std::free(LHtml);
  return LResult;
}

QString ClassicToHtml(const QByteArray& AUtf8)
{
  MMIOT* LDocument = mkd_string(AUtf8.constData(), int(AUtf8.size()), 0);
  if (!LDocument)
    return QString();
  QString LResult;
  if (mkd_compile(LDocument, 0))
  {
    char* LHtml = nullptr;
    // The HTML buffer belongs to LDocument, so it is copied with its length before mkd_cleanup
    // releases it; an empty result gives an empty string.
    const int LSize = mkd_document(LDocument, &LHtml);
    if (LSize > 0 && LHtml)
      LResult = QString::fromUtf8(LHtml, LSize);
  }
  mkd_cleanup(LDocument);
  return LResult;
}

bool MarkdownIsWebScheme(const QUrl& AUrl)
{
  const QString LScheme = AUrl.scheme().toLower();
  return LScheme == u"http" || LScheme == u"https";
}

bool MarkdownHasImageExtension(const QString& APath)
{
  // Only the text after the last dot counts, compared lower-case: photo.PNG passes, photo.png.gz
  // does not.
  const QString LSuffix = QFileInfo(APath).suffix().toLower();
  static const QStringList LExtensions{QStringLiteral("ico"),  QStringLiteral("bmp"), QStringLiteral("jpg"),
                                       QStringLiteral("jpeg"), QStringLiteral("gif"), QStringLiteral("png")};
  return LExtensions.contains(LSuffix);
}

} // namespace

QString MarkdownToHtml(const QString& AText, int32_t ADialect)
{
  const QByteArray LUtf8 = AText.toUtf8();
  return ADialect == CMarkdownDialectClassic ? ClassicToHtml(LUtf8) : CommonMarkToHtml(LUtf8);
}

QString MarkdownColorText(TColor AColor)
{
  // The low byte is written first: 0x00336699 gives #996633.
  const TColor LRGB = ColorToRGB(AColor);
  return QStringLiteral("#%1%2%3")
      .arg(LRGB & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((LRGB >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((LRGB >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
      .toUpper();
}

QString MarkdownStyleBlock(const TMarkdownStyleColors& AColors)
{
  const QString LCode = MarkdownColorText(AColors.Code);
  const QString LHeading = MarkdownColorText(AColors.Heading);
  const QString LLine = MarkdownColorText(AColors.Line);
  const QString LTable = MarkdownColorText(AColors.TableBorder);
  return QStringLiteral(
             "<style type=\"text/css\">code{font-size: medium;font-family: Consolas;}pre{border: 1px solid ") +
         LCode + QStringLiteral(";border-left: 5px solid ") + LCode +
         QStringLiteral(";overflow: auto;padding: 1em 1.5em;display: block;}") +
         QStringLiteral("Blockquote{border-left: 3px solid #0d6efd;padding-left: 0.5em;margin-left:1em;font-style: "
                        "italic;}") +
         QStringLiteral("Blockquote p{margin-top: 8px;margin-right: 2px;margin-bottom: 8px;margin-left: 2px;}") +
         QStringLiteral("table{border:1px solid ") + LTable + QStringLiteral(";border-collapse:collapse;}") +
         QStringLiteral("th{padding:5px;border:1px solid ") + LTable + QStringLiteral(";}") +
         QStringLiteral("td{padding:5px;border:1px solid ") + LTable + QStringLiteral(";}") +
         QStringLiteral("h1, h2, h3, h4, h5, h6{font-weight: bold; color: ") + LHeading +
         QStringLiteral(";border-bottom: 1px solid ") + LLine + QStringLiteral(";}") + QStringLiteral("</style>\r\n");
}

QString MarkdownExpandName(const QString& AName, const QString& AFolder)
{
  // A bare name gets the folder put in front as it is: pic.png with folder C:/docs/ becomes
  // C:/docs/pic.png, while img/pic.png or C:pic.png stays unchanged.
  if (AFolder.isEmpty() || AName.contains(u'/') || AName.contains(u'\\') || AName.contains(u':'))
    return AName;
  return AFolder + AName;
}

bool MarkdownWebImageWanted(const QUrl& AUrl)
{
  // The extension is taken from the path alone, so a query after a picture name does not hide it.
  return AUrl.isValid() && MarkdownIsWebScheme(AUrl) && !AUrl.host().isEmpty() &&
         MarkdownHasImageExtension(AUrl.path());
}

TMarkdownImageCache::TMarkdownImageCache(QObject* AParent) : QObject(AParent)
{
  FNetwork = new QNetworkAccessManager(this);
  // https never falls back to http.
  FNetwork->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  FNetwork->setTransferTimeout(CTimeoutMs);
}

TMarkdownImageCache::~TMarkdownImageCache()
{
  // Disconnecting first keeps the finished signal raised by abort from calling Finished on a cache
  // that is being destroyed; QPointer skips replies already deleted.
  for (const QPointer<QNetworkReply>& LReply : std::as_const(FReplies))
    if (LReply)
    {
      LReply->disconnect(this);
      LReply->abort();
    }
}

QByteArray TMarkdownImageCache::Find(const QString& AAddress)
{
  const auto LFound = FData.constFind(AAddress);
  if (LFound == FData.constEnd())
    return QByteArray();
  FOrder.removeOne(AAddress);
  FOrder.append(AAddress);
  return *LFound;
}

void TMarkdownImageCache::Request(const QUrl& AUrl)
{
  const QString LAddress = AUrl.toString();
  // The key is the URL's string form, the same form the viewer passes to Find, so a cached or
  // running address never starts a second request.
  if (!MarkdownWebImageWanted(AUrl) || FData.contains(LAddress) || FReplies.contains(LAddress))
    return;
  QNetworkRequest LRequest(AUrl);
  LRequest.setMaximumRedirectsAllowed(5);
  LRequest.setTransferTimeout(CTimeoutMs);
  QSslConfiguration LSsl = QSslConfiguration::defaultConfiguration();
  LSsl.setProtocol(QSsl::TlsV1_2OrLater);
  LRequest.setSslConfiguration(LSsl);
  QNetworkReply* LReply = FNetwork->get(LRequest);
  FReplies.insert(LAddress, LReply);
  // A picture larger than the limit is cut off at once, not read to its end.
  auto LCheckSize = [LReply]
  {
    const QVariant LLength = LReply->header(QNetworkRequest::ContentLengthHeader);
    if ((LLength.isValid() && LLength.toLongLong() > CMaxImageBytes) || LReply->bytesAvailable() > CMaxImageBytes)
      LReply->abort();
  };
  connect(LReply, &QNetworkReply::metaDataChanged, this, LCheckSize);
  connect(LReply, &QNetworkReply::readyRead, this, LCheckSize);
  connect(LReply, &QNetworkReply::finished, this, [this, LReply, LAddress] { Finished(LReply, LAddress); });
}

void TMarkdownImageCache::Finished(QNetworkReply* AReply, const QString& AAddress)
{
  // The entry is removed before the checks, so a failed address can be requested again later.
  FReplies.remove(AAddress);
  AReply->deleteLater();
  // Failures show no picture and say nothing.
  if (AReply->error() != QNetworkReply::NoError ||
      AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
    return;
  // Reading one byte past the cap tells an over-long body from one exactly at it; an empty body is
  // dropped because an empty result from Find means a miss.
  const QByteArray LData = AReply->read(CMaxImageBytes + 1);
  if (LData.isEmpty() || LData.size() > CMaxImageBytes)
    return;
  Insert(AAddress, LData);
  Q_EMIT ImageArrived(AAddress);
}

void TMarkdownImageCache::Insert(const QString& AAddress, const QByteArray& AData)
{
  FData.insert(AAddress, AData);
  FOrder.removeOne(AAddress);
  FOrder.append(AAddress);
  FBytes += AData.size();
  // Oldest entries go first until both limits hold, and the entry just added stays while others
  // remain: a 65th picture pushes out the first.
  while (FOrder.size() > 1 && (FOrder.size() > CMaxEntries || FBytes > CMaxCacheBytes))
  {
    const QString LOldest = FOrder.takeFirst();
    FBytes -= FData.take(LOldest).size();
  }
}

// Running requests are left alone, so their pictures still arrive and fill the cache again.
void TMarkdownImageCache::Clear()
{
  FData.clear();
  FOrder.clear();
  FBytes = 0;
}

TMarkdownViewer::TMarkdownViewer(TMarkdownImageCache* ACache, QWidget* AParent) : QTextBrowser(AParent), FCache(ACache)
{
  // With link opening off, a click only emits anchorClicked, which is passed to OnLinkClick when
  // it is set.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setFrameShape(QFrame::NoFrame);
  connect(this, &QTextBrowser::anchorClicked, this,
          [this](const QUrl& AUrl)
          {
            if (OnLinkClick)
              OnLinkClick(AUrl);
          });
  if (FCache)
    connect(FCache, &TMarkdownImageCache::ImageArrived, this, &TMarkdownViewer::ImageArrived);
}

bool TMarkdownViewer::SetPage(const QString& APage)
{
  if (APage == FPage)
    return false;
  // setHtml resets scrolling, so both positions are read before it and set after; on a shorter
  // page the scroll bars clamp them.
  const int LVertical = verticalScrollBar()->value();
  const int LHorizontal = horizontalScrollBar()->value();
  // Cleared before setHtml, because setHtml calls loadResource for the page's pictures and that
  // fills the set again.
  FWebImages.clear();
  FPage = APage;
  setHtml(APage);
  ++FLoads;
  verticalScrollBar()->setValue(LVertical);
  horizontalScrollBar()->setValue(LHorizontal);
  return true;
}

QVariant TMarkdownViewer::loadResource(int AType, const QUrl& AName)
{
  if (AType != QTextDocument::ImageResource)
    return QVariant();
  if (MarkdownIsWebScheme(AName))
  {
    if (!FCache || !ShowURLImages || !ShowURLImages() || !MarkdownWebImageWanted(AName))
      return QVariant();
    const QString LAddress = AName.toString();
    const QByteArray LData = FCache->Find(LAddress);
    if (!LData.isEmpty())
      return LData;
    // The 51st new address on a page is refused, while an address already in the set may ask
    // again.
    if (!FWebImages.contains(LAddress) && FWebImages.size() >= CMaxWebImagesPerPage)
      return QVariant();
    FWebImages.insert(LAddress);
    FCache->Request(AName);
    return QVariant();
  }
  // Only files on this machine, and only pictures.
  if (!AName.scheme().isEmpty() && !AName.isLocalFile())
    return QVariant();
  const QString LName = AName.isLocalFile() ? AName.toLocalFile() : AName.toString(QUrl::PrettyDecoded);
  const QString LPath = MarkdownExpandName(LName, DocumentFolder ? DocumentFolder() : QString());
  if (!MarkdownHasImageExtension(LPath))
    return QVariant();
  // Only plain files: a device or a pipe named like a picture is never read.
  const QFileInfo LInfo(LPath);
  QFile LFile(LPath);
  // The size comes from the file information before opening, and the read is capped again in case
  // the file has grown.
  if (!LInfo.isFile() || LInfo.size() > TMarkdownImageCache::CMaxImageBytes || !LFile.open(QIODevice::ReadOnly))
    return QVariant();
  return LFile.read(TMarkdownImageCache::CMaxImageBytes);
}

void TMarkdownViewer::ImageArrived(const QString& AAddress)
{
  // The cache is shared, so pictures this page did not ask for are ignored.
  if (!FWebImages.contains(AAddress) || !FCache)
    return;
  // The picture takes its place in the page as it is, without a reload.
  document()->addResource(QTextDocument::ImageResource, QUrl(AAddress), FCache->Find(AAddress));
  // The whole document is marked dirty so that the layout takes the picture's real size.
  document()->markContentsDirty(0, document()->characterCount());
  viewport()->update();
}

int32_t TMarkdownViewer::HeadingCount() const
{
  int32_t LCount = 0;
  for (QTextBlock LBlock = document()->begin(); LBlock.isValid(); LBlock = LBlock.next())
    if (LBlock.blockFormat().headingLevel() > 0)
      ++LCount;
  return LCount;
}

int32_t TMarkdownViewer::TopLevelListCount() const
{
  // The set counts each list once, however many items it has; lists indented more than one level
  // are left out.
  QSet<const QTextList*> LLists;
  for (QTextBlock LBlock = document()->begin(); LBlock.isValid(); LBlock = LBlock.next())
    if (const QTextList* LList = LBlock.textList(); LList && LList->format().indent() <= 1)
      LLists.insert(LList);
  return int32_t(LLists.size());
}

int32_t TMarkdownViewer::TableCount() const
{
  int32_t LCount = 0;
  // Tables are frames, so a depth-first walk from the root frame also counts tables nested in
  // table cells.
  QList<QTextFrame*> LFrames{document()->rootFrame()};
  while (!LFrames.isEmpty())
  {
    QTextFrame* LFrame = LFrames.takeLast();
    if (qobject_cast<QTextTable*>(LFrame))
      ++LCount;
    LFrames.append(LFrame->childFrames());
  }
  return LCount;
}
