#pragma once

#include "Color.h"

#include <QImage>
#include <QString>
#include <cstdint>

class QObject;
class QPainter;
class TImageList;

// One strip of equally sized images, side by side, shared between all editors
// of the process through a usage-counted cache keyed by the upper-cased name.
// The fuchsia key is turned into alpha when the strip is made.
class TVellocInternalImage
{
public:
  // The strip is the program's image resource AName with ACount images. The
  // resources are the process's own, so AModule only tells who asks.
  TVellocInternalImage(QObject* AModule, const QString& AName, int32_t ACount, int32_t APixelsPerInch = 96);
  // The strip is built from the images of the list.
  TVellocInternalImage(const TImageList* AImageList, const QString& AName, int32_t APixelsPerInch = 96);
  ~TVellocInternalImage();
  TVellocInternalImage(const TVellocInternalImage&) = delete;
  TVellocInternalImage& operator=(const TVellocInternalImage&) = delete;

  // A new Width x Height image of ABackgroundColor with image AImageIndex on it.
  QImage GetBitmap(int32_t AImageIndex, TColor ABackgroundColor) const;
  // Image ANumber at (X, Y), centred in a row of ALineHeight, or its middle
  // rows when the row is lower. With clNone the pixels are copied as they are.
  void Draw(QPainter& ACanvas, int32_t ANumber, int32_t X, int32_t Y, int32_t ALineHeight,
            TColor ATransparentColor = clFuchsia) const;

  int32_t Count() const { return FCount; }
  int32_t Height() const { return FHeight; }
  int32_t Width() const { return FWidth; }
  // Device pixels per logical pixel of the canvas: a strip made for a dense
  // screen is drawn at its logical size.
  void SetDevicePixelRatio(qreal AValue) { FDevicePixelRatio = AValue > 0 ? AValue : 1; }

  // The usage count of the cached strip of that name; 0 when none is cached.
  static int32_t UsageCount(const QString& AName);

private:
  int32_t FCount = 0;
  int32_t FHeight = 0;
  QImage* FImages = nullptr; // the cache's strip, never freed here directly
  int32_t FWidth = 0;
  qreal FDevicePixelRatio = 1;
};
