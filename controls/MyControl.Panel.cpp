/*
 * Sets up the panel as a frame with no frame shape, so nothing is drawn around it.
 */
#include "MyControl.Panel.h"

TMyPanel::TMyPanel(QWidget* AParent) : QFrame(AParent)
{
  setFrameShape(QFrame::NoFrame);
}
