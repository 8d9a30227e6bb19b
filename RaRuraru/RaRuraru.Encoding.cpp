#include "RaRuraru.Encoding.h"

#include "Velloc.Lines.h"
#include "Velloc.Utils.h"

#include <QBuffer>
#include <QFile>
#include <algorithm>

TVellocEncoding* GetUTF8WithoutBOMEncoding()
{
  return GetUTF8WithoutBOM();
}

bool IsUTF8Buffer(const QByteArray& ABuffer, bool& AFoundBOM)
{
  AFoundBOM = false;
  const auto* LBytes = reinterpret_cast<const uint8_t*>(ABuffer.constData());
  const qsizetype LSize = ABuffer.size();
  qsizetype LLead = 0;
  while (LLead < LSize && LBytes[LLead] < 0x80)
    ++LLead;
  if (LLead == LSize)
    return false; // empty, or plain ASCII
  if (LLead == 0 && LSize >= 3 && LBytes[1] == 0xBB && LBytes[2] == 0xBF && LBytes[0] == 0xEF)
  {
    AFoundBOM = true;
    return true;
  }
  // Only the first sequence counts: the lead byte and the run of continuation
  // bytes after it, which the editor's check then judges as a whole buffer.
  // A run longer than the sequence needs leaves a stray continuation byte,
  // which it rejects as the rule wants.
  qsizetype LEnd = LLead + 1;
  while (LEnd < LSize && LEnd - LLead <= 5 && LBytes[LEnd] >= 0x80 && LBytes[LEnd] <= 0xBF)
    ++LEnd;
  bool LWithBOM = false;
  return IsUTF8(ABuffer.constData() + LLead, LEnd - LLead, LWithBOM, false);
}

TVellocEncoding* DetectEncoding(QIODevice& AStream)
{
  if (!AStream.isSequential())
    AStream.seek(0);
  const QByteArray LBytes = AStream.readAll();
  if (!AStream.isSequential())
    AStream.seek(0);
  bool LFoundBOM = false;
  if (IsUTF8Buffer(LBytes, LFoundBOM))
    return LFoundBOM ? TVellocEncoding::UTF8() : GetUTF8WithoutBOMEncoding();
  if (LBytes.startsWith("\xFF\xFE"))
    return TVellocEncoding::Unicode();
  if (LBytes.startsWith("\xFE\xFF"))
    return TVellocEncoding::BigEndianUnicode();
  // Plain ASCII is UTF-8 as it stands, and UTF-8 holds whatever joins it.
  if (std::all_of(LBytes.cbegin(), LBytes.cend(), [](char C) { return uchar(C) < 0x80; }))
    return GetUTF8WithoutBOMEncoding();
  return TVellocEncoding::ANSI();
}

TVellocEncoding* GetFileEncoding(const QString& AFileName)
{
  QFile LFile;
  try
  {
    // Opened as the editor opens documents: a folder, device or FIFO is
    // refused with the reason instead of being read for ever.
    TVellocLines::OpenForReading(LFile, AFileName);
  }
  catch (const Exception& E)
  {
    throw EEncodingError(E.Message());
  }
  QByteArray LBytes = LFile.readAll();
  if (LFile.error() != QFileDevice::NoError)
    throw EEncodingError(QStringLiteral("Cannot read file \"%1\". %2").arg(AFileName, LFile.errorString()));
  QBuffer LStream(&LBytes);
  LStream.open(QIODevice::ReadOnly);
  return DetectEncoding(LStream);
}
