#pragma once

#include <QByteArray>
#include <QTextEdit>
#include <cstdint>

class QJsonValue;
class TVellocEncoding;
class TsTabSheet;

// The rich-text preview of a tab: a read-only view of what the reader made
// of the source. It remembers the source it shows, so that the same source
// again loads nothing (the shown plain text never equals a rich-text
// source, so comparing those would reload at every change).
class TRTFPreviewViewer : public QTextEdit
{
  Q_OBJECT

public:
  static constexpr int CInnerMargin = 20;

  explicit TRTFPreviewViewer(QWidget* AParent = nullptr);

  // Loads the source unless it is the one shown; the scroll position stays.
  // Input that is no rich text shows as plain text in APlainEncoding. True
  // when it was loaded.
  bool SetSource(const QByteArray& ASource, const TVellocEncoding* APlainEncoding = nullptr);
  const QByteArray& Source() const { return FSource; }
  int32_t Loads() const { return FLoads; }
  QString PlainText() const;

private:
  QByteArray FSource;
  bool FHasSource = false;
  int32_t FLoads = 0;
};

// The tab's rich-text preview for the test hook, or null without one.
QJsonValue RTFPreviewTestState(TsTabSheet* ATabSheet);
