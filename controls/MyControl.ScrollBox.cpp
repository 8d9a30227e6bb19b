/*
 * Makes the box frameless with its content sized to the viewport, live scrolling and 8-pixel
 * steps.
 */
#include "MyControl.ScrollBox.h"

#include <QScrollBar>

TMyScrollBox::TMyScrollBox(QWidget* AParent) : QScrollArea(AParent)
{
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  horizontalScrollBar()->setTracking(true);
  verticalScrollBar()->setTracking(true);
  horizontalScrollBar()->setSingleStep(8);
  verticalScrollBar()->setSingleStep(8);
}
