#pragma once

#include <QPainter>
#include <QToolButton>

// A speed button that, while it has no glyph, draws a sign of its own, so that
// a person sees something to press.
class TSignButton : public QToolButton
{
public:
  TSignButton(QWidget* AParent, QString ASign) : QToolButton(AParent), FSign(std::move(ASign)) {}

protected:
  void paintEvent(QPaintEvent* AEvent) override
  {
    QToolButton::paintEvent(AEvent);
    if (!icon().isNull())
      return;
    QPainter LPainter(this);
    LPainter.setPen(palette().color(isEnabled() ? QPalette::ButtonText : QPalette::PlaceholderText));
    LPainter.drawText(rect(), Qt::AlignCenter, FSign);
  }

private:
  QString FSign;
};
