/*
 * Writes small PDF files in two ways. ParsePdfMakePage turns a "[WxH:]TEXT" spec into a page
 * entry, and WritePdfFile draws a list of such entries through QPdfWriter and QPainter, one page
 * per entry. WritePdfFormFile builds a fixed one-page form by hand as raw PDF bytes. It records
 * each object's byte offset as it appends the object, so the cross-reference table can point at
 * it.
 */
#include "PDFium.Writer.h"

#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

bool ParsePdfMakePage(const QString& ASpec, TPdfMakePage& APage)
{
  // Reset first, so a spec without a size gets the default size and no earlier text remains.
  APage = TPdfMakePage();
  // Width and height are unsigned decimals: "300x200:Hi" gives a 300 by 200 point page with text
  // "Hi". DotMatchesEverything lets the text hold real line breaks.
  static const QRegularExpression LSized(QStringLiteral("^(\\d+(?:\\.\\d+)?)x(\\d+(?:\\.\\d+)?):(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch LMatch = LSized.match(ASpec);
  // Without a size prefix the whole spec, colons included, is the text.
  QString LText = ASpec;
  if (LMatch.hasMatch())
  {
    APage.Size = QSizeF(LMatch.captured(1).toDouble(), LMatch.captured(2).toDouble());
    LText = LMatch.captured(3);
    // The pattern admits no sign, so this catches only zeros such as "0x100:Hi".
    if (APage.Size.width() <= 0 || APage.Size.height() <= 0)
      return false;
  }
  // The two characters backslash and n become a line break. LText is a local copy, so ASpec is
  // untouched.
  APage.Text = LText.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  return true;
}

bool WritePdfFile(const QString& AFilename, const QList<TPdfMakePage>& APages)
{
  // The first page's size is needed before the painter starts, so an empty list fails before any
  // writer exists.
  if (APages.isEmpty())
    return false;
  QPdfWriter LWriter(AFilename);
  // One unit a point, so sizes and text places read as the page's own.
  LWriter.setResolution(72);
  LWriter.setPageMargins(QMarginsF());
  // ExactMatch keeps the size as given rather than snapping it to a named paper size.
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
      // Each later page's size is set before newPage so that the new page takes it.
      LWriter.setPageSize(QPageSize(APages[LIndex].Size, QPageSize::Point, QString(), QPageSize::ExactMatch));
      if (!LWriter.newPage())
        return false;
    }
    const QSizeF LSize = APages[LIndex].Size;
    // Text sits in a box inset 36 points on every side. For small pages max keeps the box at least
    // 1 point: a 50x50 page gets a 1x1 box at (36,36).
    LPainter.drawText(QRectF(36, 36, std::max(1.0, LSize.width() - 72), std::max(1.0, LSize.height() - 72)),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, APages[LIndex].Text);
  }
  // end finishes the file, and its result is the function's, so a failure while writing the last
  // page is reported.
  return LPainter.end();
}

bool WritePdfFormFile(const QString& AFilename)
{
  // Written by hand: the painter's writer makes no form fields. Offsets are
  // counted as the objects are appended.
  const QByteArray LContent = "BT /Helv 16 Tf 72 770 Td (A form) Tj ET\n"
                              "BT /Helv 12 Tf 72 706 Td (Name) Tj ET\n"
                              "BT /Helv 12 Tf 72 654 Td (Agree) Tj ET\n"
                              "BT /Helv 12 Tf 72 606 Td (Size) Tj ET\n";
  // The box is drawn in both appearance states; the checked state adds a glyph over it.
  const QByteArray LBox = "0 G 0.5 w 0.25 0.25 17.5 17.5 re S\n";
  const QByteArray LCheck = LBox + "BT 0 g /ZaDb 14 Tf 3 4 Td (4) Tj ET\n";
  // /Length is the exact byte count of AData, as the stream needs.
  const auto LStream = [](const QByteArray& ADictionary, const QByteArray& AData)
  {
    return "<< " + ADictionary + " /Length " + QByteArray::number(AData.size()) + " >>\nstream\n" + AData + "endstream";
  };
  const QByteArray LAppearance =
      "/Type /XObject /Subtype /Form /BBox [0 0 18 18] /Resources << /Font << /ZaDb 7 0 R >> >>";
  // Entry i here becomes object i+1 in the file, so references such as 2 0 R or 11 0 R depend on
  // this order. Moving an entry means renumbering them.
  const QList<QByteArray> LObjects = {
      "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 5 0 R "
      "/Resources << /Font << /Helv 6 0 R >> >> /Annots [8 0 R 9 0 R 10 0 R] >>",
      "<< /Fields [8 0 R 9 0 R 10 0 R] /DR << /Font << /Helv 6 0 R /ZaDb 7 0 R >> >> /DA (/Helv 0 Tf 0 g) >>",
      LStream("", LContent),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [150 700 400 724] /F 4 /P 3 0 R "
      "/DA (/Helv 12 Tf 0 g) /V () /MK << /BC [0 0 0] /BG [1 1 0.85] >> >>",
      "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /Rect [150 650 168 668] /F 4 /P 3 0 R "
      "/V /Off /AS /Off /DA (/ZaDb 12 Tf 0 g) /MK << /CA (4) /BC [0 0 0] >> "
      "/AP << /N << /Yes 11 0 R /Off 12 0 R >> >> >>",
      "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (size) /Rect [150 600 300 624] /F 4 /P 3 0 R "
      "/DA (/Helv 12 Tf 0 g) /Opt [(Small) (Medium) (Large)] /V (Small) /MK << /BC [0 0 0] >> >>",
      LStream(LAppearance, LCheck),
      LStream(LAppearance, LBox)};
  QByteArray LPdf = "%PDF-1.7\n";
  QList<qsizetype> LOffsets;
  for (qsizetype LIndex = 0; LIndex < LObjects.size(); ++LIndex)
  {
    // The offset is the byte count before the object's header, which its xref entry must match
    // exactly.
    LOffsets.append(LPdf.size());
    LPdf += QByteArray::number(LIndex + 1) + " 0 obj\n" + LObjects[LIndex] + "\nendobj\n";
  }
  const qsizetype LXref = LPdf.size();
  // Object 0 is the head of the free list, so the count here and /Size are the object count plus
  // one.
  LPdf += "xref\n0 " + QByteArray::number(LObjects.size() + 1) + "\n0000000000 65535 f \n";
  for (const qsizetype LOffset : LOffsets)
    LPdf += QByteArray::number(LOffset).rightJustified(10, '0') + " 00000 n \n";
  LPdf += "trailer\n<< /Size " + QByteArray::number(LObjects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
          QByteArray::number(LXref) + "\n%%EOF\n";
  QFile LFile(AFilename);
  // Truncate drops any older, longer content. A short write or a failed flush returns false.
  return LFile.open(QIODevice::WriteOnly | QIODevice::Truncate) && LFile.write(LPdf) == LPdf.size() && LFile.flush();
}
