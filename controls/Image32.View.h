#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

// A picture at a scale, placed by an offset in its view and panned with the
// left button. The picture is scaled once per scale (when the result is of a
// size worth keeping) and only the part in view is drawn.
class TImage32 : public QAbstractScrollArea
{
  Q_OBJECT

public:
  explicit TImage32(QWidget* AParent = nullptr);

  // Pictures above this many bytes decoded are refused rather than read.
  static constexpr int CAllocationLimitMB = 1024;

  enum class TLoadResult
  {
    Loaded,
    TooLarge,
    Unreadable
  };
  // Reads the picture (the first frame of an animation). On failure the
  // view is left empty; AReason holds the reader's words, or the claimed size
  // of a picture too large.
  TLoadResult LoadFromFile(const QString& AFilename, QString& AReason, QSize* AClaimedSize = nullptr);
  const QImage& Bitmap() const { return FBitmap; }
  void SetBitmap(const QImage& AImage);
  bool Empty() const { return FBitmap.isNull(); }

  double Scale() const { return FScale; }
  void SetScale(double AValue);
  QPoint Offset() const { return FOffset; }
  void SetOffset(const QPoint& AOffset);
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }

  // Class names as the options build them ("TKernelResampler",
  // "TLanczosKernel"): the nearest and draft resamplers draw fast, the others
  // smooth.
  void SetResamplerClassName(const QString& AName);
  QString ResamplerClassName() const { return FResampler; }
  void SetKernelClassName(const QString& AName) { FKernel = AName; }
  QString KernelClassName() const { return FKernel; }
  bool Smooth() const { return FSmooth; }

  // A quarter turn clockwise and counter-clockwise, in memory only.
  void Rotate90();
  void Rotate270();

  // How often the picture was scaled for painting (a cached scale is reused).
  int32_t ScaleCount() const { return FScaleCount; }

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

private:
  void DropCache();

  QImage FBitmap;
  QImage FScaled;
  double FScaledAt = 0;
  double FScale = 1;
  QPoint FOffset;
  int32_t FTag = 0;
  QString FResampler = QStringLiteral("TKernelResampler");
  QString FKernel = QStringLiteral("TLanczosKernel");
  bool FSmooth = true;
  bool FPanning = false;
  QPoint FPanStart;
  QPoint FPanOffset;
  int32_t FScaleCount = 0;
};
