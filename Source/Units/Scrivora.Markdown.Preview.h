#pragma once

#include "Color.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <cstdint>
#include <functional>

class QNetworkAccessManager;
class QJsonValue;
class TsTabSheet;
class QNetworkReply;

// Markdown to HTML: the classic dialect (1) or CommonMark (any other value).
// Raw HTML is kept; the viewer runs no script and links go through the opener.
QString MarkdownToHtml(const QString& AText, int32_t ADialect);

struct TMarkdownStyleColors
{
  TColor Code = clBlack;
  TColor Heading = clBlack;
  TColor Line = clBlack;
  TColor TableBorder = clBlack;
};
// "#RRGGBB" of the colour, upper-case, system colours resolved.
QString MarkdownColorText(TColor AColor);
// The style sheet in front of every page, ending in CR LF.
QString MarkdownStyleBlock(const TMarkdownStyleColors& AColors);

// A bare name (no "/", "\" or ":") is looked up in AFolder (which ends in a
// separator); anything else stays as it is.
QString MarkdownExpandName(const QString& AName, const QString& AFolder);
// A picture address worth asking the web for: http or https, and one of the
// picture extensions.
bool MarkdownWebImageWanted(const QUrl& AUrl);

// Pictures fetched from the web for every Markdown preview of one tab
// manager: only answers with status 200 are kept, the least recently used
// go first when the cache is full. Requests never block: a picture that
// arrives is announced with ImageArrived.
class TMarkdownImageCache : public QObject
{
  Q_OBJECT

public:
  static constexpr qint64 CMaxImageBytes = 10 * 1024 * 1024;
  static constexpr int32_t CMaxEntries = 64;
  static constexpr qint64 CMaxCacheBytes = 64 * 1024 * 1024;
  static constexpr int32_t CTimeoutMs = 5000;

  explicit TMarkdownImageCache(QObject* AParent = nullptr);
  ~TMarkdownImageCache() override;

  // The cached bytes, or null; a hit counts as a use.
  QByteArray Find(const QString& AAddress);
  // Starts a request unless one runs or the address is cached.
  void Request(const QUrl& AUrl);
  bool Pending(const QString& AAddress) const { return FReplies.contains(AAddress); }
  int32_t Count() const { return int32_t(FOrder.size()); }
  void Clear();

Q_SIGNALS:
  void ImageArrived(const QString& AAddress);

private:
  void Finished(QNetworkReply* AReply, const QString& AAddress);
  void Insert(const QString& AAddress, const QByteArray& AData);

  QNetworkAccessManager* FNetwork = nullptr;
  QHash<QString, QByteArray> FData;
  QList<QString> FOrder; // least recently used first
  qint64 FBytes = 0;
  QHash<QString, QPointer<QNetworkReply>> FReplies;
};

// The Markdown page of a tab: a browser that opens no link itself and
// takes pictures from the document's folder or, when allowed, the cache.
class TMarkdownViewer : public QTextBrowser
{
  Q_OBJECT

public:
  static constexpr int32_t CMaxWebImagesPerPage = 50;

  TMarkdownViewer(TMarkdownImageCache* ACache, QWidget* AParent = nullptr);

  // The folder bare picture names are looked up in (with its separator).
  std::function<QString()> DocumentFolder;
  // Web pictures are fetched at all.
  std::function<bool()> ShowURLImages;
  // A click on a link; the viewer itself opens nothing.
  std::function<void(const QUrl& AUrl)> OnLinkClick;

  // Loads the page unless it is the one shown; the scroll position stays.
  // True when it was loaded.
  bool SetPage(const QString& APage);
  const QString& Page() const { return FPage; }
  int32_t Loads() const { return FLoads; }

  // What the page holds, for the test hook.
  int32_t HeadingCount() const;
  int32_t TopLevelListCount() const;
  int32_t TableCount() const;

protected:
  QVariant loadResource(int AType, const QUrl& AName) override;

private:
  void ImageArrived(const QString& AAddress);

  QPointer<TMarkdownImageCache> FCache;
  QString FPage;
  int32_t FLoads = 0;
  // The web pictures this page asked for.
  QSet<QString> FWebImages;
};

// The tab's previews for the test hook: {"markdown": {...} or null}.
QJsonValue PreviewsTestState(TsTabSheet* ATabSheet);
