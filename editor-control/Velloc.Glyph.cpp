/*
 * Loads the control's built-in pictures from its resources and scales them by whole factors only.
 * Draw uses the picture set by the user when there is one, else the internal one. Either way,
 * TransparentImage first clears the pixels of the matching mask colour.
 */
#include "Velloc.Glyph.h"

#include "Velloc.Utils.h"

#include <QPainter>
#include <cstdlib>

// The pictures live in a static library, so their resource must be
// registered by hand before the first lookup.
static void InitVellocImages()
{
  // A function-local static is initialised once, so the resource is registered only on the first
  // glyph that names a resource.
  static const bool LDone = []
  {
    Q_INIT_RESOURCE(Velloc_Images);
    return true;
  }();
  (void)LDone;
}

TVellocGlyph::TVellocGlyph(QObject* AOwner, const QString& AResourceName, TColor AInternalMaskColor)
    : TVellocPersistent(AOwner)
{
  if (!AResourceName.isEmpty())
  {
    InitVellocImages();
    // A missing resource yields a null image, and HasInternalBitmap then reports false.
    FInternalBitmap = QImage(QStringLiteral(":/") + AResourceName);
    FInternalMaskColor = AInternalMaskColor;
  }
}

void TVellocGlyph::Assign(const TVellocGlyph& ASource)
{
  // The internal picture is copied only when both glyphs have one, so a glyph created without a
  // resource still has none.
  if (ASource.HasInternalBitmap() && HasInternalBitmap())
    FInternalBitmap = ASource.FInternalBitmap;
  FInternalMaskColor = ASource.FInternalMaskColor;
  FVisible = ASource.FVisible;
  FBitmap = ASource.FBitmap;
  FMaskColor = ASource.FMaskColor;
  FLeft = ASource.FLeft;
  DoChange();
}

void TVellocGlyph::ChangeScale(int32_t AMultiplier, int32_t ADivider)
{
  // Below a whole factor of 1 the pictures would vanish for good, so they
  // keep their size.
  const int32_t LFactor = WholeScaleFactor(AMultiplier, ADivider);
  // For example, 144/96 gives factor 1 and the size stays, 192/96 gives 2 and doubles it, and
  // 72/96 gives 0, so nothing changes.
  if (LFactor < 1)
    return;
  if (!FInternalBitmap.isNull())
    ResizeBitmap(FInternalBitmap, FInternalBitmap.width() * LFactor, FInternalBitmap.height() * LFactor);
  if (FBitmap.width() != 0 && FBitmap.height() != 0)
    ResizeBitmap(FBitmap, FBitmap.width() * LFactor, FBitmap.height() * LFactor);
}

void TVellocGlyph::Draw(QPainter& ACanvas, int AX, int AY, int ALineHeight) const
{
  const bool LUseBitmap = !FBitmap.isNull();
  const QImage& LImage = LUseBitmap ? FBitmap : FInternalBitmap;
  if (LImage.isNull())
    return;
  // Offset is half the height difference; a 16-pixel picture in a 20-pixel line is drawn 2 pixels
  // lower.
  if (ALineHeight != 0)
    AY += std::abs(LImage.height() - ALineHeight) / 2;
  // The mask colour used is the one belonging to whichever picture was chosen.
  ACanvas.drawImage(AX, AY, TransparentImage(LImage, LUseBitmap ? FMaskColor : FInternalMaskColor));
}

bool TVellocGlyph::IsStored() const
{
  return FVisible || FMaskColor != clNone || FLeft != 2;
}

int32_t TVellocGlyph::Width() const
{
  return !FBitmap.isNull() ? FBitmap.width() : FInternalBitmap.width();
}

int32_t TVellocGlyph::Height() const
{
  return !FBitmap.isNull() ? FBitmap.height() : FInternalBitmap.height();
}

QImage TransparentImage(const QImage& AImage, TColor AMaskColor)
{
  // Converting to ARGB32 makes each scan line an array of 32-bit QRgb values, which the loop below
  // reads directly.
  QImage LImage = AImage.convertToFormat(QImage::Format_ARGB32);
  if (AMaskColor == clNone)
    return LImage;
  const TColor LRGB = ColorToRGB(AMaskColor);
  const QRgb LKey = qRgb(GetRValue(LRGB), GetGValue(LRGB), GetBValue(LRGB));
  for (int LY = 0; LY < LImage.height(); ++LY)
  {
    // Forcing the alpha byte to 0xFF on both sides compares only red, green and blue. Each match
    // becomes 0, a fully transparent pixel.
    auto* LLine = reinterpret_cast<QRgb*>(LImage.scanLine(LY));
    for (int LX = 0; LX < LImage.width(); ++LX)
      if ((LLine[LX] | 0xFF000000u) == (LKey | 0xFF000000u))
        LLine[LX] = 0;
  }
  return LImage;
}
