/*
 * Keeps one rendered image of the loaded SVG and redraws it only when needed. LoadFromText, Clear,
 * SetFixedColor and resizeEvent just mark the image stale and ask for a repaint. Picture then
 * draws it again at the size PictureRect gives. paintEvent draws that image at PictureRect's top
 * left, so both use the same widget size.
 */
#include "Scrivora.SVG.Preview.h"

#include <QPainter>
#include <QSvgRenderer>

TSVGPreviewImage::TSVGPreviewImage(QWidget* AParent) : QWidget(AParent) {}

TSVGPreviewImage::~TSVGPreviewImage() = default;

void TSVGPreviewImage::LoadFromText(const QString& AText, const QByteArray& AData)
{
  FSVGText = AText;
  auto LRenderer = std::make_unique<QSvgRenderer>();
  // The new renderer replaces the old one only when it parsed. Empty data or a failed load leaves
  // FRenderer null, which Empty reports and PictureRect turns into an empty rectangle.
  if (AData.isEmpty() || !LRenderer->load(AData) || !LRenderer->isValid())
    FRenderer.reset();
  else
    FRenderer = std::move(LRenderer);
  FPictureValid = false;
  update();
}

void TSVGPreviewImage::Clear()
{
  FSVGText.clear();
  FRenderer.reset();
  FPictureValid = false;
  update();
}

void TSVGPreviewImage::SetFixedColor(TColor AValue)
{
  if (FFixedColor == AValue)
    return;
  FFixedColor = AValue;
  FPictureValid = false;
  update();
}

QRect TSVGPreviewImage::PictureRect() const
{
  if (!FRenderer || width() <= 0 || height() <= 0)
    return QRect();
  // The size to fit is the view box, else the default size, else the widget's own size.
  QSizeF LSize = FRenderer->viewBoxF().size();
  if (LSize.width() <= 0 || LSize.height() <= 0)
    LSize = QSizeF(FRenderer->defaultSize());
  if (LSize.width() <= 0 || LSize.height() <= 0)
    LSize = QSizeF(size());
  // Fitted into the widget: the document's own size never sets the size of
  // what is drawn.
  const QSize LFitted = LSize.scaled(QSizeF(size()), Qt::KeepAspectRatio).toSize().boundedTo(size());
  if (LFitted.isEmpty())
    return QRect();
  return QRect(QPoint((width() - LFitted.width()) / 2, (height() - LFitted.height()) / 2), LFitted);
}

QImage TSVGPreviewImage::Picture()
{
  if (FPictureValid)
    return FPicture;
  // Marked valid even when the rectangle is empty, so a null image is kept until the next change.
  FPictureValid = true;
  FPicture = QImage();
  const QRect LRect = PictureRect();
  if (LRect.isEmpty())
    return FPicture;
  QImage LImage(LRect.size(), QImage::Format_ARGB32_Premultiplied);
  LImage.fill(Qt::transparent);
  QPainter LPainter(&LImage);
  LPainter.setRenderHint(QPainter::Antialiasing);
  FRenderer->render(&LPainter, QRectF(QPointF(0, 0), QSizeF(LRect.size())));
  if (FFixedColor != clDefault && FFixedColor != clNone)
  {
    // SourceIn keeps each drawn pixel's alpha and replaces its colour, so transparent areas stay
    // transparent.
    LPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    LPainter.fillRect(LImage.rect(), ColorToQColor(FFixedColor));
  }
  LPainter.end();
  FPicture = LImage;
  return FPicture;
}

void TSVGPreviewImage::paintEvent(QPaintEvent*)
{
  const QImage LPicture = Picture();
  if (LPicture.isNull())
    return;
  QPainter LPainter(this);
  LPainter.drawImage(PictureRect().topLeft(), LPicture);
}

void TSVGPreviewImage::resizeEvent(QResizeEvent* AEvent)
{
  FPictureValid = false;
  QWidget::resizeEvent(AEvent);
}
