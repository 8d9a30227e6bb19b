#include "PDFium.Writer.h"

#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

bool ParsePdfMakePage(const QString& ASpec, TPdfMakePage& APage)
{
  APage = TPdfMakePage();
  static const QRegularExpression LSized(QStringLiteral("^(\\d+(?:\\.\\d+)?)x(\\d+(?:\\.\\d+)?):(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch LMatch = LSized.match(ASpec);
  QString LText = ASpec;
  if (LMatch.hasMatch())
  {
    APage.Size = QSizeF(LMatch.captured(1).toDouble(), LMatch.captured(2).toDouble());
    LText = LMatch.captured(3);
    if (APage.Size.width() <= 0 || APage.Size.height() <= 0)
      return false;
  }
  APage.Text = LText.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  return true;
}

bool WritePdfFile(const QString& AFilename, const QList<TPdfMakePage>& APages)
{
  if (APages.isEmpty())
    return false;
  QPdfWriter LWriter(AFilename);
  // One unit a point, so sizes and text places read as the page's own.
  LWriter.setResolution(72);
  LWriter.setPageMargins(QMarginsF());
  LWriter.setPageSize(QPageSize(APages.first().Size, QPageSize::Point, QString(), QPageSize::ExactMatch));
  QPainter LPainter;
  if (!LPainter.begin(&LWriter))
    return false;
  QFont LFont(QStringLiteral("DejaVu Sans"));
  LFont.setPixelSize(14);
  LPainter.setFont(LFont);
  for (qsizetype LIndex = 0; LIndex < APages.size(); ++LIndex)
  {
    if (LIndex > 0)
    {
      LWriter.setPageSize(QPageSize(APages[LIndex].Size, QPageSize::Point, QString(), QPageSize::ExactMatch));
      if (!LWriter.newPage())
        return false;
    }
    const QSizeF LSize = APages[LIndex].Size;
    LPainter.drawText(QRectF(36, 36, std::max(1.0, LSize.width() - 72), std::max(1.0, LSize.height() - 72)),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, APages[LIndex].Text);
  }
  return LPainter.end();
}
