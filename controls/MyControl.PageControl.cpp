#include "MyControl.PageControl.h"

#include "ErrorBoundary.h"

#include <QEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QTabBar>

TMyPageControl::TMyPageControl(QWidget* AParent) : QTabWidget(AParent)
{
  tabBar()->setMouseTracking(true);
  tabBar()->installEventFilter(this);
  connect(this, &QTabWidget::currentChanged, this,
          [this]
          {
            FNoActivePage = false;
            UpdateCloseButtons();
          });
}

void TMyPageControl::SetShowCloseBtns(bool AValue)
{
  if (FShowCloseBtns == AValue)
    return;
  FShowCloseBtns = AValue;
  setTabsClosable(AValue);
  UpdateCloseButtons();
}

void TMyPageControl::SetCloseBtnsMode(TCloseButtonsMode AValue)
{
  FCloseBtnsMode = AValue;
  UpdateCloseButtons();
}

QWidget* TMyPageControl::ActivePage() const
{
  return FNoActivePage ? nullptr : currentWidget();
}

void TMyPageControl::SetActivePage(QWidget* APage)
{
  if (!APage)
  {
    FNoActivePage = true;
    UpdateCloseButtons();
    return;
  }
  const int LIndex = indexOf(APage);
  if (LIndex < 0)
    return;
  FNoActivePage = false;
  setCurrentIndex(LIndex);
  UpdateCloseButtons();
}

void TMyPageControl::tabInserted(int AIndex)
{
  QTabWidget::tabInserted(AIndex);
  UpdateCloseButtons();
}

void TMyPageControl::tabRemoved(int AIndex)
{
  QTabWidget::tabRemoved(AIndex);
  UpdateCloseButtons();
}

bool TMyPageControl::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AWatched == tabBar())
    ProtectEvent(
        [&]
        {
          int LHover = FHoverIndex;
          if (AEvent->type() == QEvent::MouseMove)
            LHover = tabBar()->tabAt(static_cast<QMouseEvent*>(AEvent)->position().toPoint());
          else if (AEvent->type() == QEvent::Leave)
            LHover = -1;
          if (LHover != FHoverIndex)
          {
            FHoverIndex = LHover;
            UpdateCloseButtons();
          }
        });
  return QTabWidget::eventFilter(AWatched, AEvent);
}

void TMyPageControl::UpdateCloseButtons()
{
  if (!FShowCloseBtns)
    return;
  const auto LSide =
      QTabBar::ButtonPosition(tabBar()->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, tabBar()));
  const int LActive = FNoActivePage ? -1 : currentIndex();
  for (int LIndex = 0; LIndex < count(); ++LIndex)
  {
    QWidget* LButton = tabBar()->tabButton(LIndex, LSide);
    if (!LButton)
      continue;
    bool LVisible = true;
    switch (FCloseBtnsMode)
    {
    case TCloseButtonsMode::cbmAlways: break;
    case TCloseButtonsMode::cbmActiveTab: LVisible = LIndex == LActive; break;
    case TCloseButtonsMode::cbmInactiveTabs: LVisible = LIndex != LActive; break;
    case TCloseButtonsMode::cbmUnderMouse: LVisible = LIndex == FHoverIndex; break;
    }
    LButton->setVisible(LVisible);
  }
}
