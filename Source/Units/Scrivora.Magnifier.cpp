/*
 * A tool window that enlarges the screen around the cursor. While it shows, a 50 ms timer runs
 * Refresh, which grabs an area of the window's size divided by the scaling, centred on the cursor.
 * Painting stretches that grab over the window without smoothing. How the screen is read is shared
 * by every instance: an installed grabber, else the screen under the area's centre, else the
 * primary screen. The lens style clips painting to an ellipse and masks the window to it, and the
 * mask follows resizes and style changes.
 */
#include "Scrivora.Magnifier.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <optional>

namespace
{

TMagnifier::TGrabber& Grabber()
{
  static TMagnifier::TGrabber LGrabber;
  return LGrabber;
}

std::optional<bool>& AvailableAnswer()
{
  // Holds the result of the first real probe; nothing here clears it.
  static std::optional<bool> LAnswer;
  return LAnswer;
}

QPixmap GrabScreen(const QRect& AArea)
{
  if (Grabber())
    return Grabber()(AArea);
  QScreen* LScreen = QGuiApplication::screenAt(AArea.center());
  if (!LScreen)
    LScreen = QGuiApplication::primaryScreen();
  if (!LScreen)
    return QPixmap();
  // The screen's own coordinates.
  const QPoint LOrigin = LScreen->geometry().topLeft();
  // The area is turned into screen-relative coordinates: an area at (2000, 100) on a screen at
  // (1920, 0) is grabbed from (80, 100).
  return LScreen->grabWindow(0, AArea.x() - LOrigin.x(), AArea.y() - LOrigin.y(), AArea.width(), AArea.height());
}

} // namespace

TMagnifier::TMagnifier(QWidget* AParent)
    : QWidget(AParent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
  setObjectName(QStringLiteral("Magnifier"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  resize(240, 240);
  FTimer.setInterval(50);
  connect(&FTimer, &QTimer::timeout, this, &TMagnifier::Refresh);
  UpdateMask();
}

void TMagnifier::SetBorderStyle(int32_t AValue)
{
  // Any value outside 0 to 2 becomes 0.
  FBorderStyle = (AValue >= 0 && AValue <= 2) ? AValue : 0;
  update();
}

void TMagnifier::SetStyle(int32_t AValue)
{
  FStyle = AValue == 0 ? 0 : 1;
  UpdateMask();
  update();
}

void TMagnifier::SetScaling(int32_t AValue)
{
  FScaling = (AValue == 2 || AValue == 4 || AValue == 8 || AValue == 16) ? AValue : 2;
  // A hidden magnifier takes the new scaling at its next show.
  if (isVisible())
    Refresh();
}

QPoint TMagnifier::SourceTopLeft(const QPoint& ACursor) const
{
  // At 240 by 240 and scaling 2 this is the cursor minus (60, 60), the top left of a 120 by 120
  // area.
  return ACursor - QPoint(width() / (2 * FScaling), height() / (2 * FScaling));
}

void TMagnifier::Refresh()
{
  const QRect LArea(SourceTopLeft(QCursor::pos()), QSize(width() / FScaling, height() / FScaling));
  FShot = GrabScreen(LArea);
  ++FGrabCount;
  update();
}

bool TMagnifier::Available()
{
  // With a grabber installed, the answer is asked anew each time and not cached.
  if (Grabber())
    return !Grabber()(QRect(0, 0, 1, 1)).isNull();
  if (!AvailableAnswer())
    AvailableAnswer() = !GrabScreen(QRect(0, 0, 1, 1)).isNull();
  return *AvailableAnswer();
}

void TMagnifier::SetGrabber(TGrabber AGrabber)
{
  Grabber() = std::move(AGrabber);
}

void TMagnifier::paintEvent(QPaintEvent*)
{
  QPainter LPainter(this);
  LPainter.setRenderHint(QPainter::Antialiasing, FStyle == 1);
  const QRectF LBounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath LShape;
  if (FStyle == 1)
    LShape.addEllipse(LBounds);
  else
    LShape.addRect(LBounds);
  LPainter.setClipPath(LShape);
  LPainter.fillRect(rect(), palette().window());
  if (!FShot.isNull())
  {
    // Whole pixels of the screen become blocks, not blurs.
    LPainter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    LPainter.drawPixmap(rect(), FShot);
  }
  LPainter.setClipping(false);
  if (FBorderStyle == 2)
    return;
  const int LWidth = FBorderStyle == 0 ? 3 : 1;
  LPainter.setPen(QPen(FBorderStyle == 0 ? palette().highlight().color() : palette().mid().color(), LWidth));
  LPainter.setBrush(Qt::NoBrush);
  // The pen is centred on the path, so insetting by half its width keeps the whole stroke inside
  // the shape: 1.5 for the 3-pixel border.
  const qreal LInset = LWidth / 2.0;
  const QRectF LFrame = QRectF(rect()).adjusted(LInset, LInset, -LInset, -LInset);
  if (FStyle == 1)
    LPainter.drawEllipse(LFrame);
  else
    LPainter.drawRect(LFrame);
}

void TMagnifier::mouseDoubleClickEvent(QMouseEvent*)
{
  if (OnDblClick)
    OnDblClick();
}

void TMagnifier::showEvent(QShowEvent* AEvent)
{
  QWidget::showEvent(AEvent);
  // Grabs at once, so the first picture does not wait for the timer's first tick.
  Refresh();
  FTimer.start();
}

void TMagnifier::hideEvent(QHideEvent* AEvent)
{
  FTimer.stop();
  QWidget::hideEvent(AEvent);
}

void TMagnifier::resizeEvent(QResizeEvent* AEvent)
{
  QWidget::resizeEvent(AEvent);
  UpdateMask();
}

void TMagnifier::UpdateMask()
{
  if (FStyle == 1)
    setMask(QRegion(rect(), QRegion::Ellipse));
  else
    clearMask();
}
