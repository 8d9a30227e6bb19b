/*
 * Shows a whole widget as a popup window just below a screen point, kept inside the monitor's work
 * area. SetForm gives the widget the popup and frameless window flags. Popup closes any other open
 * popup, holds the skin provider's painting, shows the form and then moves it to the point that
 * FitPopupPoint computes. The constructor hides the form whenever the application stops being
 * active. Both widgets are held by QPointer, so a destroyed form or host reads as null.
 */
#include "RaRuraru.Popup.h"

#include "Exception.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

TFormPopupMenu::TFormPopupMenu(QObject* AOwner) : QObject(AOwner)
{
  // A popup stays only while the program has the focus.
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState AState)
          {
            if (AState != Qt::ApplicationActive && FForm && FForm->isVisible())
              FForm->hide();
          });
}

void TFormPopupMenu::SetForm(QWidget* AForm)
{
  FForm = AForm;
  // setWindowFlags hides the widget and re-creates its window, so it is called only when the popup
  // flag is still missing.
  if (AForm && !AForm->windowFlags().testFlag(Qt::Popup))
    AForm->setWindowFlags(AForm->windowFlags() | Qt::Popup | Qt::FramelessWindowHint);
}

void TFormPopupMenu::Popup(int X, int Y)
{
  Assert(FForm);
  QWidget* LForm = FForm.data();
  // Another dropped form goes first.
  if (QWidget* LOther = QApplication::activePopupWidget(); LOther && LOther != LForm)
    LOther->close();
  QPointer<QWidget> LHost = FSkinProvider;
  if (LHost)
    LHost->setUpdatesEnabled(false);
  const QPoint LPoint(X, Y + 2);
  QScreen* LScreen = QGuiApplication::screenAt(LPoint);
  // screenAt gives null for a point that lies on no screen; the host's screen comes next, then the
  // primary screen.
  if (!LScreen)
    LScreen = LHost ? LHost->screen() : QGuiApplication::primaryScreen();
  const QRect LArea = LScreen ? LScreen->availableGeometry() : QRect();
  LForm->move(LPoint);
  // The form sizes itself as it shows; then it is fitted to the screen.
  LForm->show();
  // An invalid area (no screen at all) leaves the form at the asked point.
  if (LArea.isValid())
    LForm->move(FitPopupPoint(LPoint, LForm->frameGeometry().size(), LArea));
  if (LHost)
    LHost->setUpdatesEnabled(true);
}

TFormPopupMenu* CreateFormPopupMenu(QObject* AOwner, QWidget* AForm, QWidget* ASkinProvider)
{
  auto* LMenu = new TFormPopupMenu(AOwner);
  LMenu->SetForm(AForm);
  LMenu->SetSkinProvider(ASkinProvider);
  return LMenu;
}

QPoint FitPopupPoint(const QPoint& APoint, const QSize& ASize, const QRect& AArea)
{
  int LX = APoint.x();
  int LY = APoint.y();
  if (LX + ASize.width() > AArea.x() + AArea.width())
    LX = AArea.x() + AArea.width() - ASize.width();
  if (LY + ASize.height() > AArea.y() + AArea.height())
    LY = AArea.y() + AArea.height() - ASize.height();
  return QPoint(std::max(LX, AArea.x()), std::max(LY, AArea.y()));
}
