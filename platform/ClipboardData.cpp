/*
 * Converts clipboard data between "HTML Format" text and plain HTML; "HTML Format" text is an HTML
 * document behind a "Version:1.0" header of byte offsets. HTMLFormatText builds the header, and
 * ClipboardFormatToMimeData strips it by reading StartHTML and EndHTML.
 * ClipboardFormatFromMimeData adds the header, finding the fragment by its markers or by the body.
 * Formats whose registered name is not "HTML Format" pass through unchanged.
 */
#include "ClipboardData.h"

#include <algorithm>

namespace
{

bool IsHTMLFormat(TClipboardFormat AFormat)
{
  return ClipboardFormatName(AFormat).compare(QLatin1String("HTML Format"), Qt::CaseInsensitive) == 0;
}

QByteArray HeaderLine(const char* AKey, qsizetype ANumber)
{
  // Padding to eight digits fixes each line's length whatever the value: the StartHTML line is
  // always 10+8+2 = 20 bytes.
  return QByteArray(AKey) + QByteArray::number(ANumber).rightJustified(8, '0') + "\r\n";
}

// The number after AKey in the header, -1 when missing or malformed.
qsizetype HeaderNumber(const QByteArray& AHeader, const char* AKey)
{
  const qsizetype LAt = AHeader.indexOf(AKey);
  if (LAt < 0)
    return -1;
  qsizetype LPos = LAt + qsizetype(qstrlen(AKey));
  qsizetype LValue = 0;
  qsizetype LDigits = 0;
  // Reading stops at the first non-digit or after ten digits.
  while (LPos < AHeader.size() && AHeader[LPos] >= '0' && AHeader[LPos] <= '9' && LDigits < 10)
  {
    LValue = LValue * 10 + (AHeader[LPos] - '0');
    ++LPos;
    ++LDigits;
  }
  return LDigits > 0 ? LValue : -1;
}

} // namespace

QByteArray HTMLFormatText(const QByteArray& AHtml, qsizetype AFragmentStart, qsizetype AFragmentEnd)
{
  const QByteArray LVersion = "Version:1.0\r\n";
  // Every header line has a fixed length, so the header length is known first.
  const qsizetype LHeaderLength = LVersion.size() + HeaderLine("StartHTML:", 0).size() +
                                  HeaderLine("EndHTML:", 0).size() + HeaderLine("StartFragment:", 0).size() +
                                  HeaderLine("EndFragment:", 0).size();
  // Offsets are clamped into the document and the end is kept at or after the start: (5, 2) on 100
  // bytes gives an empty fragment at 5.
  AFragmentStart = std::clamp<qsizetype>(AFragmentStart, 0, AHtml.size());
  AFragmentEnd = std::clamp<qsizetype>(AFragmentEnd, AFragmentStart, AHtml.size());
  QByteArray LResult;
  LResult.reserve(LHeaderLength + AHtml.size());
  LResult += LVersion;
  // The header is 13+20+18+24+22 = 97 bytes, so a 1000-byte document gets StartHTML 97 and EndHTML
  // 1097.
  LResult += HeaderLine("StartHTML:", LHeaderLength);
  LResult += HeaderLine("EndHTML:", LHeaderLength + AHtml.size());
  LResult += HeaderLine("StartFragment:", LHeaderLength + AFragmentStart);
  LResult += HeaderLine("EndFragment:", LHeaderLength + AFragmentEnd);
  LResult += AHtml;
  return LResult;
}

QByteArray ClipboardFormatToMimeData(TClipboardFormat AFormat, const QByteArray& AData)
{
  if (!IsHTMLFormat(AFormat) || !AData.startsWith("Version:"))
    return AData;
  // The header ends where the HTML starts; only its first lines are read.
  const qsizetype LStart = HeaderNumber(AData.left(256), "StartHTML:");
  qsizetype LEnd = HeaderNumber(AData.left(256), "EndHTML:");
  // A start of zero or past the data means there is no usable header, so the data is returned
  // whole, as HTML.
  if (LStart <= 0 || LStart > AData.size())
    return AData;
  // A missing or impossible end falls back to the end of the data.
  if (LEnd < LStart || LEnd > AData.size())
    LEnd = AData.size();
  return AData.mid(LStart, LEnd - LStart);
}

QByteArray ClipboardFormatFromMimeData(TClipboardFormat AFormat, const QByteArray& AData)
{
  if (!IsHTMLFormat(AFormat) || AData.startsWith("Version:"))
    return AData;
  static const QByteArray LStartMark = "<!--StartFragment-->";
  static const QByteArray LEndMark = "<!--EndFragment-->";
  qsizetype LStart = AData.indexOf(LStartMark);
  // The end marker is searched only from the start marker on.
  qsizetype LEnd = LStart >= 0 ? AData.indexOf(LEndMark, LStart) : -1;
  if (LStart >= 0 && LEnd >= 0)
    return HTMLFormatText(AData, LStart + LStartMark.size(), LEnd);
  const QByteArray LLower = AData.toLower();
  LStart = LLower.indexOf("<body");
  // The body's content begins after the '>' that closes its opening tag. The lowercase copy finds
  // tags in any case, and byte positions are the same in both copies.
  LStart = LStart >= 0 ? LLower.indexOf('>', LStart) : -1;
  LEnd = LStart >= 0 ? LLower.lastIndexOf("</body") : -1;
  if (LStart >= 0 && LEnd > LStart)
    return HTMLFormatText(AData, LStart + 1, LEnd);
  // Without markers or a body, the whole document is the fragment.
  return HTMLFormatText(AData, 0, AData.size());
}
