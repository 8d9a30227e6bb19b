/*
 * Keeps a caption label, made on first use, above a widget. As a child and event filter of the
 * control, it places the label FIndent pixels right of the control's left edge and FOffset pixels
 * above its top on every move, show or hide, and mirrors its visibility. A parent change moves the
 * label along.
 */
#include "MyControl.BoundLabel.h"

#include <QEvent>
#include <QWidget>

TBoundLabel::TBoundLabel(QWidget* AControl, int AIndent, int AOffset)
    : QObject(AControl), FControl(AControl), FIndent(AIndent), FOffset(AOffset)
{
  AControl->installEventFilter(this);
}

QLabel* TBoundLabel::Label()
{
  if (!FLabel)
  {
    FLabel = new QLabel(FControl->parentWidget());
    FLabel->setBuddy(FControl);
    Place();
  }
  return FLabel;
}

void TBoundLabel::Place()
{
  if (!FLabel)
    return;
  FLabel->adjustSize();
  // E.g. control at (100, 50), indent 2, offset 3, label 15 high: label at (102, 32).
  FLabel->move(FControl->x() + FIndent, FControl->y() - FLabel->height() - FOffset);
  FLabel->setVisible(FControl->isVisible());
}

bool TBoundLabel::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  switch (AEvent->type())
  {
  case QEvent::Move:
  case QEvent::Show:
  case QEvent::Hide:
    if (AWatched == FControl)
      Place();
    break;
  case QEvent::ParentChange:
    if (AWatched == FControl && FLabel)
      FLabel->setParent(FControl->parentWidget());
    break;
  default: break;
  }
  return QObject::eventFilter(AWatched, AEvent);
}
