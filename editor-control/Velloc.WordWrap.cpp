#include "Velloc.WordWrap.h"

#include "Color.h"

TVellocWordWrap::TVellocWordWrap(QObject* AOwner)
    : TVellocPersistent(AOwner), FIndicator(new TVellocGlyph(this, QString(), TColor(0xFF00FF)))
{
}

void TVellocWordWrap::Assign(const TVellocWordWrap& ASource)
{
  FActive = ASource.FActive;
  FWidth = ASource.FWidth;
  FIndicator->Assign(*ASource.FIndicator);
  DoChange();
}

void TVellocWordWrap::SetOnChange(const TNotifyEvent& AValue)
{
  TVellocPersistent::SetOnChange(AValue);
  FIndicator->SetOnChange(AValue);
}

namespace
{

// Lines of one pixel whose end point is not drawn, as the picture needs them.
void DrawLine(QImage& AImage, int AX1, int AY1, int AX2, int AY2, QRgb AColor)
{
  const int LStepX = AX2 > AX1 ? 1 : AX2 < AX1 ? -1 : 0;
  const int LStepY = AY2 > AY1 ? 1 : AY2 < AY1 ? -1 : 0;
  for (int LX = AX1, LY = AY1; LX != AX2 || LY != AY2; LX += LStepX, LY += LStepY)
    AImage.setPixel(LX, LY, AColor);
}

QRgb ToRgb(TColor AColor)
{
  const TColor LRGB = ColorToRGB(AColor);
  return qRgb(GetRValue(LRGB), GetGValue(LRGB), GetBValue(LRGB));
}

} // namespace

void TVellocWordWrap::CreateIndicatorBitmap(TColor AArrowColor, TColor ALineColor)
{
  if (!FIndicatorBitmap.isNull())
    return;
  constexpr TColor LMagenta = 0xFF00FF;
  FIndicatorBitmap = QImage(15, 14, QImage::Format_RGB32);
  FIndicatorBitmap.fill(ToRgb(LMagenta));
  const QRgb LArrow = ToRgb(AArrowColor);
  DrawLine(FIndicatorBitmap, 6, 4, 13, 4, LArrow);
  DrawLine(FIndicatorBitmap, 13, 5, 13, 9, LArrow);
  DrawLine(FIndicatorBitmap, 12, 9, 7, 9, LArrow);
  DrawLine(FIndicatorBitmap, 10, 7, 10, 12, LArrow);
  DrawLine(FIndicatorBitmap, 9, 8, 9, 11, LArrow);
  const QRgb LLine = ToRgb(ALineColor);
  DrawLine(FIndicatorBitmap, 2, 6, 7, 6, LLine);
  DrawLine(FIndicatorBitmap, 2, 8, 5, 8, LLine);
  DrawLine(FIndicatorBitmap, 2, 10, 5, 10, LLine);
  DrawLine(FIndicatorBitmap, 2, 12, 7, 12, LLine);
  // The picture is made while the margin paints; telling the control of a
  // change then would lay the view out anew in the middle of the paint.
  const TNotifyEvent LOnChange = FIndicator->OnChange();
  FIndicator->SetOnChange(nullptr);
  FIndicator->SetMaskColor(LMagenta);
  FIndicator->SetOnChange(LOnChange);
  FIndicator->SetBitmap(FIndicatorBitmap);
}
