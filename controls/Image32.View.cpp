/*
 * Shows a QImage at FScale and FOffset in a frameless scroll area with hidden scroll bars, and
 * pans it with left-button drags. Every new picture passes through SetBitmap, which drops the
 * scaled copy. A new scale, or a switch between fast and smooth resampling, drops the copy too,
 * while a new offset only repaints. paintEvent rebuilds the copy when it is needed, or scales just
 * the visible part when the copy would be too large to keep.
 */
#include "Image32.View.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTransform>
#include <cmath>

namespace
{

// A scaled copy above this many pixels is not kept: the part in view is
// scaled at each paint instead.
constexpr qint64 CMaxCachedPixels = qint64(4096) * 4096;

} // namespace

TImage32::TImage32(QWidget* AParent) : QAbstractScrollArea(AParent)
{
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  viewport()->setCursor(Qt::SizeAllCursor);
  // paintEvent fills its whole rect with the Base colour before drawing, so Qt need not erase the
  // background first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

TImage32::TLoadResult TImage32::LoadFromFile(const QString& AFilename, QString& AReason, QSize* AClaimedSize)
{
  // Emptied first, so each failing return below leaves the view blank.
  SetBitmap(QImage());
  QImageReader LReader(AFilename);
  const int LOldLimit = QImageReader::allocationLimit();
  QImageReader::setAllocationLimit(CAllocationLimitMB);
  // The allocation limit is process-wide, and the guard puts the old value back on every return.
  const auto LRestore = qScopeGuard([LOldLimit] { QImageReader::setAllocationLimit(LOldLimit); });
  const QSize LSize = LReader.size();
  // Refuses by the header's size before decoding, at 4 bytes per pixel in 64-bit arithmetic:
  // 20000×20000 claims 1.6e9 bytes, which is above 1024 MB (1073741824 bytes), so it returns
  // TooLarge without reading. An unknown size skips this test.
  if (LSize.isValid() && qint64(LSize.width()) * LSize.height() * 4 > qint64(CAllocationLimitMB) * 1024 * 1024)
  {
    if (AClaimedSize)
      *AClaimedSize = LSize;
    return TLoadResult::TooLarge;
  }
  QImage LImage;
  if (!LReader.read(&LImage) || LImage.isNull())
  {
    AReason = LReader.errorString();
    return TLoadResult::Unreadable;
  }
  SetBitmap(LImage);
  return TLoadResult::Loaded;
}

void TImage32::SetBitmap(const QImage& AImage)
{
  FBitmap = AImage;
  DropCache();
  viewport()->update();
}

void TImage32::SetScale(double AValue)
{
  if (FScale == AValue)
    return;
  FScale = AValue;
  DropCache();
  viewport()->update();
}

void TImage32::SetOffset(const QPoint& AOffset)
{
  if (FOffset == AOffset)
    return;
  FOffset = AOffset;
  viewport()->update();
}

void TImage32::SetResamplerClassName(const QString& AName)
{
  FResampler = AName;
  // Any other name, including an unknown one, counts as smooth; the cache is dropped only when
  // smoothness flips.
  const bool LSmooth = AName != QLatin1String("TNearestResampler") && AName != QLatin1String("TDraftResampler");
  if (LSmooth != FSmooth)
  {
    FSmooth = LSmooth;
    DropCache();
    viewport()->update();
  }
}

void TImage32::Rotate90()
{
  SetBitmap(FBitmap.transformed(QTransform().rotate(90)));
}

void TImage32::Rotate270()
{
  SetBitmap(FBitmap.transformed(QTransform().rotate(270)));
}

void TImage32::DropCache()
{
  FScaled = QImage();
  FScaledAt = 0;
}

void TImage32::paintEvent(QPaintEvent* AEvent)
{
  QPainter LPainter(viewport());
  LPainter.fillRect(AEvent->rect(), palette().color(QPalette::Base));
  if (FBitmap.isNull())
    return;
  const QSizeF LSize(FBitmap.width() * FScale, FBitmap.height() * FScale);
  const QRectF LTarget(FOffset, LSize);
  const QRectF LVisible = LTarget.intersected(QRectF(AEvent->rect()));
  if (LVisible.isEmpty())
    return;
  if (FScale == 1)
  {
    LPainter.drawImage(LVisible, FBitmap, LVisible.translated(-LTarget.topLeft()));
    return;
  }
  // Rounded and held at least 1 pixel: a 3×3 picture at scale 0.1 gives 0.3, which rounds to 0 and
  // becomes 1.
  const QSize LScaledSize(std::max(1, int(std::lround(LSize.width()))), std::max(1, int(std::lround(LSize.height()))));
  // 8000×6000 at scale 0.5 gives 4000×3000 = 12M pixels and is cached; at scale 1.5 it gives
  // 12000×9000 = 108M pixels and goes to the per-paint path below.
  if (qint64(LScaledSize.width()) * LScaledSize.height() <= CMaxCachedPixels)
  {
    // Only the scale is compared here; a new picture or a smoothness change arrives as a null
    // FScaled from DropCache.
    if (FScaled.isNull() || FScaledAt != FScale)
    {
      FScaled = FBitmap.scaled(LScaledSize, Qt::IgnoreAspectRatio,
                               FSmooth ? Qt::SmoothTransformation : Qt::FastTransformation);
      FScaledAt = FScale;
      ++FScaleCount;
    }
    const QRectF LCached(FOffset, QSizeF(FScaled.size()));
    const QRectF LPart = LCached.intersected(QRectF(AEvent->rect()));
    LPainter.drawImage(LPart, FScaled, LPart.translated(-LCached.topLeft()));
    return;
  }
  // Too large to keep: only the part in view is scaled.
  LPainter.setRenderHint(QPainter::SmoothPixmapTransform, FSmooth);
  // Maps the visible rect back into source pixels: with the target at (0,0) and scale 2, the
  // visible rect (100,50,300,200) reads the source rect (50,25,150,100).
  const QRectF LSource((LVisible.left() - LTarget.left()) / FScale, (LVisible.top() - LTarget.top()) / FScale,
                       LVisible.width() / FScale, LVisible.height() / FScale);
  LPainter.drawImage(LVisible, FBitmap, LSource);
}

void TImage32::mousePressEvent(QMouseEvent* AEvent)
{
  if (AEvent->button() == Qt::LeftButton && !FBitmap.isNull())
  {
    FPanning = true;
    FPanStart = AEvent->position().toPoint();
    FPanOffset = FOffset;
    AEvent->accept();
    return;
  }
  QAbstractScrollArea::mousePressEvent(AEvent);
}

void TImage32::mouseMoveEvent(QMouseEvent* AEvent)
{
  if (FPanning)
  {
    // An offset of (10,10), pressed at (100,100) and moved to (130,90), becomes (40,0).
    SetOffset(FPanOffset + AEvent->position().toPoint() - FPanStart);
    AEvent->accept();
    return;
  }
  QAbstractScrollArea::mouseMoveEvent(AEvent);
}

void TImage32::mouseReleaseEvent(QMouseEvent* AEvent)
{
  if (FPanning && AEvent->button() == Qt::LeftButton)
  {
    FPanning = false;
    AEvent->accept();
    return;
  }
  QAbstractScrollArea::mouseReleaseEvent(AEvent);
}
