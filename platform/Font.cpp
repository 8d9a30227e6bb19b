/*
 * Implements MulDiv with sign-and-magnitude rounding and the font attributes built on it: Height
 * is stored, and Size is worked out from Height and PixelsPerInch on every read. Each setter
 * compares before it assigns, so OnChange fires only on a real change, and Assign copies all five
 * fields before firing at most once.
 */
#include "Font.h"

#include <cstdlib>

int32_t MulDiv(int32_t A, int32_t B, int32_t C)
{
  if (C == 0)
    return -1;
  const int64_t LProduct = int64_t(A) * int64_t(B);
  const int64_t LDivisor = C;
  const bool LNegative = (LProduct < 0) != (LDivisor < 0);
  const int64_t LAbsProduct = LProduct < 0 ? -LProduct : LProduct;
  const int64_t LAbsDivisor = LDivisor < 0 ? -LDivisor : LDivisor;
  // Adding half the divisor rounds halves away from zero: 7 × 1 ÷ 2 gives (7 + 1) / 2 = 4, and
  // with the sign restored -7 × 1 ÷ 2 gives -4.
  const int64_t LResult = (LAbsProduct + LAbsDivisor / 2) / LAbsDivisor;
  const int64_t LSigned = LNegative ? -LResult : LResult;
  if (LSigned < INT32_MIN || LSigned > INT32_MAX)
    return -1;
  return static_cast<int32_t>(LSigned);
}

TFont::TFont(QObject* AOwner) : QObject(AOwner) {}

TFont::~TFont() = default;

void TFont::Changed()
{
  if (OnChange)
    OnChange(this);
}

void TFont::SetName(const QString& AValue)
{
  if (FName == AValue)
    return;
  FName = AValue;
  Changed();
}

void TFont::SetHeight(int32_t AValue)
{
  if (FHeight == AValue)
    return;
  FHeight = AValue;
  Changed();
}

int32_t TFont::Size() const
{
  // With the defaults, Height -11 at 96 gives MulDiv(-11, 72, 96) = -(792 + 48) / 96 = -8, negated
  // to Size 8.
  return -MulDiv(FHeight, 72, FPixelsPerInch);
}

void TFont::SetSize(int32_t AValue)
{
  // SetSize(10) at 96 stores Height -MulDiv(10, 96, 72) = -(960 + 36) / 72 = -13, the
  // character-height form.
  SetHeight(-MulDiv(AValue, FPixelsPerInch, 72));
}

void TFont::SetStyle(TFontStyles AValue)
{
  if (FStyle == AValue)
    return;
  FStyle = AValue;
  Changed();
}

void TFont::SetColor(TColor AValue)
{
  if (FColor == AValue)
    return;
  FColor = AValue;
  Changed();
}

void TFont::SetPixelsPerInch(int32_t AValue)
{
  // The ratio of Height to it gives Size, so zero or less cannot stand.
  if (AValue <= 0 || FPixelsPerInch == AValue)
    return;
  FPixelsPerInch = AValue;
  Changed();
}

void TFont::Assign(const TFont& ASource)
{
  if (&ASource == this)
    return;
  // The difference is measured before copying, because afterwards every field equals the source's.
  const bool LChanged = FName != ASource.FName || FHeight != ASource.FHeight || FStyle != ASource.FStyle ||
                        FColor != ASource.FColor || FPixelsPerInch != ASource.FPixelsPerInch;
  FName = ASource.FName;
  FHeight = ASource.FHeight;
  FStyle = ASource.FStyle;
  FColor = ASource.FColor;
  FPixelsPerInch = ASource.FPixelsPerInch;
  if (LChanged)
    Changed();
}

QFont TFont::ToQFont() const
{
  QFont LFont(FName);
  // A height of 0 asks for the face's default size.
  if (FHeight != 0)
    LFont.setPixelSize(std::abs(FHeight));
  LFont.setWeight(FStyle.Contains(TFontStyle::fsBold) ? QFont::Bold : QFont::Normal);
  LFont.setItalic(FStyle.Contains(TFontStyle::fsItalic));
  LFont.setUnderline(FStyle.Contains(TFontStyle::fsUnderline));
  LFont.setStrikeOut(FStyle.Contains(TFontStyle::fsStrikeOut));
  return LFont;
}
