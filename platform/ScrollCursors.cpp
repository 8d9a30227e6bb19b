/*
 * Draws the wheel-scroll cursors: a 32-pixel image with a centre dot and one arrow turned in steps
 * of 45 degrees, with the hot spot in the middle. Each shape is drawn in white under black so it
 * shows on any background.
 */
#include "ScrollCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

QCursor WheelScrollCursor(int AIndex)
{
  // Only indexes 0 to 7 have an arrow; any other index gives the arrow cursor.
  if (AIndex < 0 || AIndex > 7)
    return QCursor(Qt::ArrowCursor);
  constexpr int CSize = 32;
  QPixmap LPixmap(CSize, CSize);
  LPixmap.fill(Qt::transparent);
  QPainter LPainter(&LPixmap);
  LPainter.setRenderHint(QPainter::Antialiasing);
  LPainter.translate(CSize / 2.0, CSize / 2.0);
  // The centre mark where scrolling started.
  LPainter.setPen(QPen(Qt::white, 3));
  LPainter.drawEllipse(QPointF(0, 0), 3, 3);
  LPainter.setPen(QPen(Qt::black, 1));
  LPainter.setBrush(Qt::black);
  LPainter.drawEllipse(QPointF(0, 0), 2, 2);
  // The arrow, drawn pointing up and turned into its direction.
  LPainter.rotate(45.0 * AIndex);
  QPainterPath LArrow;
  LArrow.moveTo(0, -15);
  LArrow.lineTo(7, -6);
  LArrow.lineTo(-7, -6);
  LArrow.closeSubpath();
  LPainter.setPen(QPen(Qt::white, 2));
  LPainter.drawPath(LArrow);
  LPainter.setPen(QPen(Qt::black, 1));
  LPainter.drawPath(LArrow);
  LPainter.end();
  return QCursor(LPixmap, CSize / 2, CSize / 2);
}
