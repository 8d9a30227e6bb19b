/*
 * Keeps a process-wide cache of image strips, each a row of equally wide cells, and draws single
 * cells from a strip. A strip comes either from a program resource or from an image list, and has
 * its fuchsia key turned into alpha when it is built. The first constructor that asks for a name
 * builds the strip and scales it to the screen density. Later constructors for the same name share
 * that strip and its cell size and raise its usage count. The destructor finds the cache entry by
 * the strip's address and frees it when the last user goes.
 */
#include "Velloc.InternalImage.h"

#include "ImageList.h"
#include "Velloc.Glyph.h"
#include "Velloc.Utils.h"

#include <QPainter>
#include <algorithm>
#include <memory>
#include <vector>

namespace
{

// One cached strip. It owns its bitmap, and UsageCount is the number of live images that point at
// it.
struct TInternalResource
{
  std::unique_ptr<QImage> Bitmap;
  QString Name;
  int32_t UsageCount = 0;
  // The cell size the strip was built for, for later users of the same name.
  int32_t Width = 0;
  int32_t Height = 0;
};

std::vector<std::unique_ptr<TInternalResource>>& InternalResources()
{
  // A function-local static, so the cache exists from its first use on. Each strip is a separate
  // heap object, so a strip's address stays put when the vector grows.
  static std::vector<std::unique_ptr<TInternalResource>> LResources;
  return LResources;
}

// A linear search with an exact comparison, so callers upper-case the name first.
TInternalResource* FindResource(const QString& AName)
{
  for (const auto& LResource : InternalResources())
    if (LResource->Name == AName)
      return LResource.get();
  return nullptr;
}

// The cells grow or shrink by ppi / 96, rounded, and the strip with them.
void ScaleResource(TInternalResource& AResource, int32_t ACount, int32_t APixelsPerInch)
{
  // A non-positive density is treated as unknown and leaves the size as it is. Example: a 16x16
  // cell at 144 ppi becomes MulDiv(16, 144, 96) = 24, so a strip of 10 cells is resized to 240x24.
  if (APixelsPerInch <= 0 || APixelsPerInch == 96)
    return;
  AResource.Height = MulDiv(AResource.Height, APixelsPerInch, 96);
  AResource.Width = MulDiv(AResource.Width, APixelsPerInch, 96);
  ResizeBitmap(*AResource.Bitmap, AResource.Width * ACount, AResource.Height);
}

} // namespace

// The pictures live in a static library, so their resource must be
// registered by hand before the first lookup.
static void InitInternalImages()
{
  // The lambda runs once, on the first call only, because a function-local static is initialised
  // once.
  static const bool LDone = []
  {
    Q_INIT_RESOURCE(Velloc_Images);
    return true;
  }();
  (void)LDone;
}

// A negative count is stored as 0, which gives zero-width cells and makes every image index out of
// range.
TVellocInternalImage::TVellocInternalImage(QObject* AModule, const QString& AName, int32_t ACount,
                                           int32_t APixelsPerInch)
    : FCount(std::max(ACount, 0))
{
  Q_UNUSED(AModule);
  const QString LName = AName.toUpper();
  // A cached strip keeps the cell size it was built with. This caller's count and density do not
  // change it.
  if (TInternalResource* LResource = FindResource(LName))
  {
    ++LResource->UsageCount;
    FImages = LResource->Bitmap.get();
    FWidth = LResource->Width;
    FHeight = LResource->Height;
    return;
  }
  InitInternalImages();
  const QImage LLoaded(QStringLiteral(":/") + LName);
  auto LResource = std::make_unique<TInternalResource>();
  LResource->Bitmap = std::make_unique<QImage>(TransparentImage(LLoaded, clFuchsia));
  LResource->Name = LName;
  LResource->UsageCount = 1;
  LResource->Height = LLoaded.height();
  // Integer division: a 160-pixel-wide resource with 10 images gives cells 16 wide. A count of 0
  // gives width 0.
  LResource->Width = FCount > 0 ? LLoaded.width() / FCount : 0;
  // Scaling comes after the cell size is known, because the strip is resized to count times the
  // scaled width.
  ScaleResource(*LResource, FCount, APixelsPerInch);
  FImages = LResource->Bitmap.get();
  FHeight = LResource->Height;
  FWidth = LResource->Width;
  InternalResources().push_back(std::move(LResource));
}

// With a null list the count and the size stay 0, so the strip holds no cells.
TVellocInternalImage::TVellocInternalImage(const TImageList* AImageList, const QString& AName, int32_t APixelsPerInch)
{
  if (AImageList)
  {
    FCount = AImageList->Count();
    FWidth = AImageList->Width();
    FHeight = AImageList->Height();
  }
  const QString LName = AName.toUpper();
  if (TInternalResource* LResource = FindResource(LName))
  {
    ++LResource->UsageCount;
    FImages = LResource->Bitmap.get();
    // The shared strip keeps the cells it was built with.
    FWidth = LResource->Width;
    FHeight = LResource->Height;
    return;
  }
  // Each side is at least 1, so an empty list still gives a valid 1x1 image.
  QImage LStrip(std::max(FCount * FWidth, 1), std::max(FHeight, 1), QImage::Format_ARGB32);
  // The background is the fuchsia key, so pixels that no icon covers become transparent in
  // TransparentImage.
  LStrip.fill(QColor(255, 0, 255));
  {
    // The painter lives in its own block so that it ends its painting before the strip is copied
    // below.
    QPainter LPainter(&LStrip);
    for (int32_t I = 0; I < FCount; ++I)
      LPainter.drawPixmap(I * FWidth, 0, AImageList->Icon(I).pixmap(FWidth, FHeight));
  }
  auto LResource = std::make_unique<TInternalResource>();
  LResource->Bitmap = std::make_unique<QImage>(TransparentImage(LStrip, clFuchsia));
  LResource->Name = LName;
  LResource->UsageCount = 1;
  LResource->Width = FWidth;
  LResource->Height = FHeight;
  ScaleResource(*LResource, FCount, APixelsPerInch);
  FImages = LResource->Bitmap.get();
  FHeight = LResource->Height;
  FWidth = LResource->Width;
  InternalResources().push_back(std::move(LResource));
}

// The lookup is by strip address, not by name. When the count drops to 0, erasing the entry
// destroys the strip that FImages pointed to.
TVellocInternalImage::~TVellocInternalImage()
{
  auto& LResources = InternalResources();
  const auto LFound = std::find_if(LResources.begin(), LResources.end(),
                                   [this](const auto& LResource) { return LResource->Bitmap.get() == FImages; });
  if (LFound == LResources.end())
    return;
  if (--(*LFound)->UsageCount <= 0)
    LResources.erase(LFound);
}

QImage TVellocInternalImage::GetBitmap(int32_t AImageIndex, TColor ABackgroundColor) const
{
  QImage LBitmap(std::max(FWidth, 1), std::max(FHeight, 1), QImage::Format_ARGB32);
  // With clNone the background is the fuchsia key. An index out of range returns just this
  // background.
  LBitmap.fill(ColorToQColor(ABackgroundColor == clNone ? clFuchsia : ABackgroundColor));
  if (FImages && AImageIndex >= 0 && AImageIndex < FCount)
  {
    QPainter LPainter(&LBitmap);
    LPainter.drawImage(0, 0, *FImages, AImageIndex * FWidth, 0, FWidth, FHeight);
  }
  return LBitmap;
}

void TVellocInternalImage::Draw(QPainter& ACanvas, int32_t ANumber, int32_t X, int32_t Y, int32_t ALineHeight,
                                TColor ATransparentColor) const
{
  if (!FImages || ANumber < 0 || ANumber >= FCount || FWidth <= 0 || FHeight <= 0)
    return;
  // Row heights come in logical pixels, the strip in device pixels.
  const int32_t LLineHeight = int32_t(ALineHeight * FDevicePixelRatio + 0.5);
  QRect LSource(ANumber * FWidth, 0, FWidth, FHeight);
  int32_t LTargetY = Y;
  // When the row is lower, the middle rows of the cell are cut out. A 24-high cell in a 16-high
  // row takes rows 4 to 19. Otherwise the cell is moved down: a 16-high cell in a 30-pixel row at
  // ratio 1.5 moves (14 / 2) / 1.5, which truncates to 4 logical pixels.
  if (LLineHeight < FHeight)
    LSource = QRect(ANumber * FWidth, (FHeight - LLineHeight) / 2, FWidth, std::max(LLineHeight, 0));
  else
    LTargetY = Y + int32_t((LLineHeight - FHeight) / 2 / FDevicePixelRatio);
  if (LSource.height() <= 0)
    return;
  QImage LCell = FImages->copy(LSource);
  // The strip already has fuchsia as alpha, so only another key colour has to be applied to each
  // cell.
  if (ATransparentColor != clNone && ATransparentColor != clFuchsia)
    LCell = TransparentImage(LCell, ATransparentColor);
  LCell.setDevicePixelRatio(FDevicePixelRatio);
  const QPainter::CompositionMode LMode = ACanvas.compositionMode();
  // Source mode replaces the target pixels, alpha included. SourceOver blends the cell over the
  // target. The canvas's own mode is restored afterwards.
  ACanvas.setCompositionMode(ATransparentColor == clNone ? QPainter::CompositionMode_Source
                                                         : QPainter::CompositionMode_SourceOver);
  ACanvas.drawImage(QPoint(X, LTargetY), LCell);
  ACanvas.setCompositionMode(LMode);
}

int32_t TVellocInternalImage::UsageCount(const QString& AName)
{
  // The name is upper-cased the way the constructors store it.
  const TInternalResource* LResource = FindResource(AName.toUpper());
  return LResource ? LResource->UsageCount : 0;
}
