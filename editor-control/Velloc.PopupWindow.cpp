/*
 * A frameless tool-tip window that never activates or takes the focus, starts hidden, and shows at
 * a given point.
 */
#include "Velloc.PopupWindow.h"

TVellocPopupWindow::TVellocPopupWindow(QWidget* AOwner)
    : QWidget(AOwner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  hide();
}

void TVellocPopupWindow::ShowPopup(const QPoint& APoint)
{
  move(APoint);
  show();
}
