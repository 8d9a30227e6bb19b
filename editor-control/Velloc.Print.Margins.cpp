/*
 * Reads and writes little-endian bytes, 32-bit integers, doubles and UTF-16 strings on a
 * QIODevice. A short read throws EVellocPrintReadError and a failed write throws Exception.
 * TVellocPrintMargins stores every margin in millimetres and converts through its unit system only
 * in its getters and setters. InitPage turns the millimetres into device-pixel edges and indents
 * for one page from the printer info, so it must run before each page uses the Pixel values. The
 * margins record saves and loads the raw millimetre fields.
 */
#include "Velloc.Print.Margins.h"

#include "Velloc.Print.PrinterInfo.h"
#include "Velloc.Utils.h"

#include <QIODevice>
#include <QPainter>
#include <QtEndian>
#include <cmath>
#include <cstring>

EVellocPrintReadError::EVellocPrintReadError() : Exception(QStringLiteral("Stream read error")) {}

namespace VellocPrintStream
{

// A size of zero or less reads nothing and succeeds. Any shorter read throws, so callers never see
// a partly filled value.
void ReadBuffer(QIODevice& AStream, void* ABuffer, int64_t ASize)
{
  if (ASize <= 0)
    return;
  if (AStream.read(static_cast<char*>(ABuffer), ASize) != ASize)
    throw EVellocPrintReadError();
}

uint8_t ReadByte(QIODevice& AStream)
{
  uint8_t LValue = 0;
  ReadBuffer(AStream, &LValue, 1);
  return LValue;
}

// The byte order is fixed at little-endian whatever the host.
int32_t ReadInt32(QIODevice& AStream)
{
  uchar LBytes[4];
  ReadBuffer(AStream, LBytes, 4);
  return qFromLittleEndian<int32_t>(LBytes);
}

// The double's bit pattern is moved with memcpy, both here and in WriteDouble.
double ReadDouble(QIODevice& AStream)
{
  uchar LBytes[8];
  ReadBuffer(AStream, LBytes, 8);
  const quint64 LBits = qFromLittleEndian<quint64>(LBytes);
  double LValue;
  std::memcpy(&LValue, &LBits, 8);
  return LValue;
}

// A length of zero yields an empty string and a negative length throws. Each pair of bytes is one
// UTF-16 code unit, and a chunk is 65536 units, or 131072 bytes.
QString ReadString(QIODevice& AStream)
{
  const int32_t LLength = ReadInt32(AStream);
  if (LLength < 0)
    throw EVellocPrintReadError();
  // Read in pieces, so a damaged length cannot ask for gigabytes at once.
  QString LResult;
  constexpr int32_t Chunk = 65536;
  for (int32_t LDone = 0; LDone < LLength;)
  {
    const int32_t LCount = std::min(Chunk, LLength - LDone);
    QByteArray LBytes(qsizetype(LCount) * 2, Qt::Uninitialized);
    ReadBuffer(AStream, LBytes.data(), LBytes.size());
    for (int32_t i = 0; i < LCount; ++i)
      LResult.append(QChar(qFromLittleEndian<quint16>(LBytes.constData() + 2 * i)));
    LDone += LCount;
  }
  return LResult;
}

// Zero or negative sizes write nothing. A short or failed write throws with the device's error
// string.
void WriteBuffer(QIODevice& AStream, const void* ABuffer, int64_t ASize)
{
  if (ASize > 0 && AStream.write(static_cast<const char*>(ABuffer), ASize) != ASize)
    throw Exception(AStream.errorString());
}

void WriteByte(QIODevice& AStream, uint8_t AValue)
{
  WriteBuffer(AStream, &AValue, 1);
}

void WriteInt32(QIODevice& AStream, int32_t AValue)
{
  uchar LBytes[4];
  qToLittleEndian<int32_t>(AValue, LBytes);
  WriteBuffer(AStream, LBytes, 4);
}

void WriteDouble(QIODevice& AStream, double AValue)
{
  quint64 LBits;
  std::memcpy(&LBits, &AValue, 8);
  uchar LBytes[8];
  qToLittleEndian<quint64>(LBits, LBytes);
  WriteBuffer(AStream, LBytes, 8);
}

// For example, "Ab" is written as 02 00 00 00 41 00 62 00.
void WriteString(QIODevice& AStream, const QString& AValue)
{
  WriteInt32(AStream, int32_t(AValue.size()));
  QByteArray LBytes(AValue.size() * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < AValue.size(); ++i)
    qToLittleEndian<quint16>(AValue[i].unicode(), LBytes.data() + 2 * i);
  WriteBuffer(AStream, LBytes.constData(), LBytes.size());
}

} // namespace VellocPrintStream

namespace
{

// Under the default rounding mode, halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes
// 4.
int32_t RoundEven(double AValue)
{
  return int32_t(std::nearbyint(AValue));
}

} // namespace

TVellocPrintMargins::TVellocPrintMargins(QObject* AOwner) : TVellocPersistent(AOwner) {}

// Example: 1 inch gives 25.4 mm and 500 thousandths of an inch give 12.7 mm. Any value outside the
// enum is passed through as millimetres.
double TVellocPrintMargins::ToMM(double AValue) const
{
  switch (FUnitSystem)
  {
  case TVellocUnitSystem::usMM: return AValue;
  case TVellocUnitSystem::usCm: return AValue * 10;
  case TVellocUnitSystem::usInch: return AValue * 25.4;
  case TVellocUnitSystem::muThousandthsOfInches: return AValue * 25.4 / 1000;
  }
  return AValue;
}

double TVellocPrintMargins::FromMM(double AValue) const
{
  switch (FUnitSystem)
  {
  case TVellocUnitSystem::usMM: return AValue;
  case TVellocUnitSystem::usCm: return AValue / 10;
  case TVellocUnitSystem::usInch: return AValue / 25.4;
  case TVellocUnitSystem::muThousandthsOfInches: return AValue * 1000 / 25.4;
  }
  return AValue;
}

// Only the stored millimetres and the settings are copied. The Pixel values stay as they were
// until the next InitPage.
void TVellocPrintMargins::Assign(const QObject* ASource)
{
  const auto* LSource = qobject_cast<const TVellocPrintMargins*>(ASource);
  if (!LSource)
    throw EConvertError(
        QStringLiteral("Cannot assign a %1 to a TVellocPrintMargins")
            .arg(ASource ? QString::fromLatin1(ASource->metaObject()->className()) : QStringLiteral("nil")));
  FLeft = LSource->FLeft;
  FRight = LSource->FRight;
  FTop = LSource->FTop;
  FBottom = LSource->FBottom;
  FHeader = LSource->FHeader;
  FFooter = LSource->FFooter;
  FLeftTextIndent = LSource->FLeftTextIndent;
  FRightTextIndent = LSource->FRightTextIndent;
  FInternalMargin = LSource->FInternalMargin;
  FMargin = LSource->FMargin;
  FMirrorMargins = LSource->FMirrorMargins;
  FUnitSystem = LSource->FUnitSystem;
}

void TVellocPrintMargins::InitPage(const QPainter& ACanvas, int32_t APageNumber, TVellocPrinterInfo& APrinterInfo,
                                   bool ALineNumbers, bool ALineNumbersInMargin, int32_t AMaxLineNumber)
{
  // Odd pages, and every page without mirroring, put Left plus Margin on the left. Mirrored even
  // pages swap sides, so Right lies on the left and Left plus Margin on the right.
  if (!FMirrorMargins || APageNumber % 2 != 0)
  {
    FPixelLeft = APrinterInfo.PixFromLeft(FLeft + FMargin);
    // The right and bottom edges are the printable size minus the distance from that side.
    FPixelRight = APrinterInfo.PrintableWidth() - APrinterInfo.PixFromRight(FRight);
  }
  else
  {
    FPixelLeft = APrinterInfo.PixFromLeft(FRight);
    FPixelRight = APrinterInfo.PrintableWidth() - APrinterInfo.PixFromRight(FLeft + FMargin);
  }
  if (ALineNumbers && !ALineNumbersInMargin)
    FPixelLeft += TextWidth(ACanvas, QString::number(AMaxLineNumber) + QStringLiteral(": "));
  FPixelTop = APrinterInfo.PixFromTop(FTop);
  FPixelBottom = APrinterInfo.PrintableHeight() - APrinterInfo.PixFromBottom(FBottom);
  FPixelHeader = APrinterInfo.PixFromTop(FHeader);
  FPixelFooter = APrinterInfo.PrintableHeight() - APrinterInfo.PixFromBottom(FFooter);
  // The internal margin is vertical, so it uses the Y resolution; the horizontal indents use X.
  FPixelInternalMargin = RoundEven(double(APrinterInfo.YPixPermm()) * FInternalMargin);
  FPixelMargin = RoundEven(double(APrinterInfo.XPixPermm()) * FMargin);
  FPixelRightTextIndent = FPixelRight - RoundEven(double(APrinterInfo.XPixPermm()) * FRightTextIndent);
  // The indents are measured inward from the left and right edges that were already computed
  // above.
  FPixelLeftTextIndent = FPixelLeft + RoundEven(double(APrinterInfo.XPixPermm()) * FLeftTextIndent);
}

// The record is the unit byte, ten doubles and the mirror byte: 1 + 80 + 1 = 82 bytes. The doubles
// are millimetres whatever the unit byte says.
void TVellocPrintMargins::LoadFromStream(QIODevice& AStream)
{
  using namespace VellocPrintStream;
  // Read whole before anything is taken, so a short record changes nothing.
  const uint8_t LUnitSystem = ReadByte(AStream);
  double LValues[10];
  for (double& LValue : LValues)
    LValue = ReadDouble(AStream);
  const bool LMirrorMargins = ReadByte(AStream) != 0;
  // An unknown unit system throws only after the whole record has been read, with no field
  // changed.
  if (LUnitSystem > uint8_t(TVellocUnitSystem::muThousandthsOfInches))
    throw EVellocPrintReadError();
  FUnitSystem = TVellocUnitSystem(LUnitSystem);
  double* LFields[] = {
      &FLeft,           &FRight, &FTop, &FBottom, &FHeader, &FFooter, &FLeftTextIndent, &FRightTextIndent,
      &FInternalMargin, &FMargin};
  for (int i = 0; i < 10; ++i)
    *LFields[i] = LValues[i];
  FMirrorMargins = LMirrorMargins;
}

void TVellocPrintMargins::SaveToStream(QIODevice& AStream) const
{
  using namespace VellocPrintStream;
  // The field order must match LoadFromStream.
  WriteByte(AStream, uint8_t(FUnitSystem));
  for (double LField :
       {FLeft, FRight, FTop, FBottom, FHeader, FFooter, FLeftTextIndent, FRightTextIndent, FInternalMargin, FMargin})
    WriteDouble(AStream, LField);
  WriteByte(AStream, FMirrorMargins ? 1 : 0);
}
