#pragma once

#include "ColorNames.h"
#include "Exception.h"
#include "Velloc.Glyph.h"

#include <QString>
#include <cstdint>

class QIODevice;
class QPainter;
class TVellocPrinterInfo;

// A print record that ends before its last field.
class EVellocPrintReadError : public Exception
{
public:
  EVellocPrintReadError();
};

// Little-endian fields of the print records.
namespace VellocPrintStream
{
void ReadBuffer(QIODevice& AStream, void* ABuffer, int64_t ASize);
uint8_t ReadByte(QIODevice& AStream);
int32_t ReadInt32(QIODevice& AStream);
double ReadDouble(QIODevice& AStream);
// A 32-bit length in UTF-16 code units, then the text in UTF-16 LE.
QString ReadString(QIODevice& AStream);
void WriteBuffer(QIODevice& AStream, const void* ABuffer, int64_t ASize);
void WriteByte(QIODevice& AStream, uint8_t AValue);
void WriteInt32(QIODevice& AStream, int32_t AValue);
void WriteDouble(QIODevice& AStream, double AValue);
void WriteString(QIODevice& AStream, const QString& AValue);
} // namespace VellocPrintStream

enum class TVellocUnitSystem : uint8_t
{
  usMM,
  usCm,
  usInch,
  muThousandthsOfInches
};

// The page margins, held in millimetres and read and written in UnitSystem,
// and their device-pixel positions on one page (from the printable area's
// top-left corner), valid for the page of the last InitPage.
class TVellocPrintMargins : public TVellocPersistent
{
  Q_OBJECT

public:
  explicit TVellocPrintMargins(QObject* AOwner = nullptr);

  // Another source than margins raises EConvertError.
  void Assign(const QObject* ASource);

  double Left() const { return FromMM(FLeft); }
  void SetLeft(double AValue) { FLeft = ToMM(AValue); }
  double Right() const { return FromMM(FRight); }
  void SetRight(double AValue) { FRight = ToMM(AValue); }
  double Top() const { return FromMM(FTop); }
  void SetTop(double AValue) { FTop = ToMM(AValue); }
  double Bottom() const { return FromMM(FBottom); }
  void SetBottom(double AValue) { FBottom = ToMM(AValue); }
  double Header() const { return FromMM(FHeader); }
  void SetHeader(double AValue) { FHeader = ToMM(AValue); }
  double Footer() const { return FromMM(FFooter); }
  void SetFooter(double AValue) { FFooter = ToMM(AValue); }
  double LeftTextIndent() const { return FromMM(FLeftTextIndent); }
  void SetLeftTextIndent(double AValue) { FLeftTextIndent = ToMM(AValue); }
  double RightTextIndent() const { return FromMM(FRightTextIndent); }
  void SetRightTextIndent(double AValue) { FRightTextIndent = ToMM(AValue); }
  double InternalMargin() const { return FromMM(FInternalMargin); }
  void SetInternalMargin(double AValue) { FInternalMargin = ToMM(AValue); }
  double Margin() const { return FromMM(FMargin); }
  void SetMargin(double AValue) { FMargin = ToMM(AValue); }
  bool MirrorMargins() const { return FMirrorMargins; }
  void SetMirrorMargins(bool AValue) { FMirrorMargins = AValue; }
  // Converts nothing: only the reading of the stored millimetres changes.
  TVellocUnitSystem UnitSystem() const { return FUnitSystem; }
  void SetUnitSystem(TVellocUnitSystem AValue) { FUnitSystem = AValue; }

  int32_t PixelLeft() const { return FPixelLeft; }
  int32_t PixelRight() const { return FPixelRight; }
  int32_t PixelTop() const { return FPixelTop; }
  int32_t PixelBottom() const { return FPixelBottom; }
  int32_t PixelHeader() const { return FPixelHeader; }
  int32_t PixelFooter() const { return FPixelFooter; }
  int32_t PixelInternalMargin() const { return FPixelInternalMargin; }
  int32_t PixelMargin() const { return FPixelMargin; }
  int32_t PixelLeftTextIndent() const { return FPixelLeftTextIndent; }
  int32_t PixelRightTextIndent() const { return FPixelRightTextIndent; }

  // ACanvas has the print font selected; it measures the line-number column.
  void InitPage(const QPainter& ACanvas, int32_t APageNumber, TVellocPrinterInfo& APrinterInfo, bool ALineNumbers,
                bool ALineNumbersInMargin, int32_t AMaxLineNumber);

  // The 82-byte margins record.
  void LoadFromStream(QIODevice& AStream);
  void SaveToStream(QIODevice& AStream) const;

private:
  double ToMM(double AValue) const;
  double FromMM(double AValue) const;

  double FLeft = 20;
  double FRight = 15;
  double FTop = 18;
  double FBottom = 18;
  double FHeader = 15;
  double FFooter = 15;
  double FLeftTextIndent = 2;
  double FRightTextIndent = 2;
  double FInternalMargin = 0.5;
  double FMargin = 0;
  bool FMirrorMargins = false;
  TVellocUnitSystem FUnitSystem = TVellocUnitSystem::usMM;

  int32_t FPixelLeft = 0;
  int32_t FPixelRight = 0;
  int32_t FPixelTop = 0;
  int32_t FPixelBottom = 0;
  int32_t FPixelHeader = 0;
  int32_t FPixelFooter = 0;
  int32_t FPixelInternalMargin = 0;
  int32_t FPixelMargin = 0;
  int32_t FPixelLeftTextIndent = 0;
  int32_t FPixelRightTextIndent = 0;
};
