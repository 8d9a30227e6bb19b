#pragma once

#include "Color.h"
#include "Set.h"
#include "Timer.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <cstdint>

// The four style flags of a font; the set read as a number is the style index
// (bit 0 bold, bit 1 italic, bit 2 underline, bit 3 strike-out).
enum class TFontStyle : uint8_t
{
  fsBold,
  fsItalic,
  fsUnderline,
  fsStrikeOut
};
using TFontStyles = TSet<TFontStyle, uint8_t>;

// A × B ÷ C on 64 bits, rounded half away from zero, as screen scaling rounds;
// -1 when C is 0 or the result does not fit.
int32_t MulDiv(int32_t A, int32_t B, int32_t C);

// A font as options and theme files describe it. Height is in pixels at
// PixelsPerInch: negative for the character height, positive for the cell
// height; Size is in points and derived from it. PixelsPerInch starts at 96,
// the unit of Qt's device-independent pixels, so high-DPI screens are scaled
// by Qt and not twice.
class TFont : public QObject
{
  Q_OBJECT

public:
  explicit TFont(QObject* AOwner = nullptr);
  ~TFont() override;

  const QString& Name() const { return FName; }
  void SetName(const QString& AValue);
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t AValue);
  int32_t Size() const;
  void SetSize(int32_t AValue);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles AValue);
  TColor Color() const { return FColor; }
  void SetColor(TColor AValue);
  int32_t PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int32_t AValue);

  // Copies every attribute; OnChange fires once when anything changed.
  void Assign(const TFont& ASource);

  // The Qt font for drawing and measuring: the family by name (fontconfig
  // substitutes a face the machine has) at the pixel size of Height.
  QFont ToQFont() const;

  TNotifyEvent OnChange;

private:
  void Changed();

  QString FName = QStringLiteral("Tahoma");
  int32_t FHeight = -11;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  int32_t FPixelsPerInch = 96;
};
