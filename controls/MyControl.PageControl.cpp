#include "MyControl.PageControl.h"

#include "ErrorBoundary.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>

TMyTabSheet::TMyTabSheet(QWidget* AParent) : QWidget(AParent) {}

TMyPageControl* TMyTabSheet::PageControl() const
{
  // A page's parent is the tab widget's stack, whose parent is the control.
  QWidget* LStack = parentWidget();
  return LStack ? qobject_cast<TMyPageControl*>(LStack->parentWidget()) : nullptr;
}

void TMyTabSheet::SetPageControl(TMyPageControl* APageControl)
{
  TMyPageControl* LOld = PageControl();
  if (LOld == APageControl)
    return;
  if (LOld)
    LOld->removeTab(LOld->indexOf(this));
  if (APageControl)
  {
    const int LIndex = APageControl->addTab(this, FCaption);
    APageControl->setTabVisible(LIndex, FTabVisible);
  }
}

QString TMyTabSheet::Caption() const
{
  return FCaption;
}

void TMyTabSheet::SetCaption(const QString& AValue)
{
  FCaption = AValue;
  // An unchanged text costs no new tab layout: documents set their caption
  // on every change.
  if (TMyPageControl* LControl = PageControl(); LControl && LControl->tabText(LControl->indexOf(this)) != AValue)
    LControl->setTabText(LControl->indexOf(this), AValue);
}

int32_t TMyTabSheet::PageIndex() const
{
  TMyPageControl* LControl = PageControl();
  return LControl ? LControl->indexOf(this) : -1;
}

void TMyTabSheet::SetPageIndex(int32_t AValue)
{
  TMyPageControl* LControl = PageControl();
  if (!LControl)
    return;
  const int LFrom = LControl->indexOf(this);
  const int LTo = qBound(0, AValue, LControl->count() - 1);
  if (LFrom != LTo)
    LControl->tabBar()->moveTab(LFrom, LTo);
}

void TMyTabSheet::SetTabType(TTabType AValue)
{
  FTabType = AValue;
  if (TMyPageControl* LControl = PageControl())
    LControl->UpdateCloseButtons();
}

void TMyTabSheet::SetUseCloseBtn(bool AValue)
{
  if (FUseCloseBtn == AValue)
    return;
  FUseCloseBtn = AValue;
  if (TMyPageControl* LControl = PageControl())
    LControl->UpdateCloseButtons();
}

void TMyTabSheet::SetTabVisible(bool AValue)
{
  FTabVisible = AValue;
  if (TMyPageControl* LControl = PageControl())
    LControl->setTabVisible(LControl->indexOf(this), AValue);
}

TMyPageControl::TMyPageControl(QWidget* AParent) : QTabWidget(AParent)
{
  tabBar()->setMouseTracking(true);
  tabBar()->installEventFilter(this);
  connect(this, &QTabWidget::currentChanged, this,
          [this]
          {
            FNoActivePage = false;
            UpdateCloseButtons();
            if (FUserInput > 0 && OnChange)
              ProtectEvent([&] { OnChange(this); });
          });
  connect(this, &QTabWidget::tabCloseRequested, this,
          [this](int AIndex)
          {
            ProtectEvent(
                [&]
                {
                  bool LCanClose = true;
                  if (OnCloseBtnClick)
                    OnCloseBtnClick(this, AIndex, LCanClose);
                  // The handler may have changed the pages: the page goes only
                  // when it is still the one asked about.
                  if (LCanClose && AIndex >= 0 && AIndex < count())
                    delete widget(AIndex);
                });
          });
  connect(this, &QTabWidget::tabBarDoubleClicked, this,
          [this](int AIndex)
          {
            auto* LPage = qobject_cast<TMyTabSheet*>(widget(AIndex));
            // The trailing button page opens something new on its press; a
            // second press of a double click is not a close.
            if (LPage && LPage->TabType() != TTabType::ttTab)
              return;
            if (OnDblClick)
              ProtectEvent([&] { OnDblClick(this); });
          });
  // With no page active, a click on the current tab makes it active again.
  connect(this, &QTabWidget::tabBarClicked, this,
          [this](int AIndex)
          {
            if (FNoActivePage && AIndex >= 0 && AIndex == currentIndex())
            {
              FNoActivePage = false;
              UpdateCloseButtons();
            }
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

void TMyPageControl::BeginUpdate()
{
  if (FUpdateLock++ == 0)
    setUpdatesEnabled(false);
}

void TMyPageControl::EndUpdate()
{
  if (FUpdateLock == 0)
    return;
  if (--FUpdateLock == 0)
  {
    setUpdatesEnabled(true);
    update();
  }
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
  bool LButtonClicked = false;
  if (AWatched == tabBar())
    ProtectEvent(
        [&]
        {
          if (AEvent->type() == QEvent::MouseButtonPress || AEvent->type() == QEvent::MouseMove)
            FTabUnderMouse = tabBar()->tabAt(static_cast<QMouseEvent*>(AEvent)->position().toPoint());
          if (AEvent->type() == QEvent::MouseButtonPress && OnMouseDown)
          {
            auto* LMouse = static_cast<QMouseEvent*>(AEvent);
            OnMouseDown(this, LMouse->button(), tabBar()->mapTo(this, LMouse->position().toPoint()));
            // The handler may have closed pages under the mouse.
            FTabUnderMouse = tabBar()->tabAt(LMouse->position().toPoint());
          }
          // The second press of a double click on a button page opens
          // nothing more and never shows the page.
          if (AEvent->type() == QEvent::MouseButtonDblClick)
            if (auto* LPage = qobject_cast<TMyTabSheet*>(
                    widget(tabBar()->tabAt(static_cast<QMouseEvent*>(AEvent)->position().toPoint())));
                LPage && LPage->TabType() != TTabType::ttTab)
            {
              LButtonClicked = true;
              return;
            }
          if (AEvent->type() == QEvent::MouseButtonPress &&
              static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton)
          {
            const int LIndex = tabBar()->tabAt(static_cast<QMouseEvent*>(AEvent)->position().toPoint());
            auto* LPage = qobject_cast<TMyTabSheet*>(widget(LIndex));
            if (LPage && LPage->TabType() == TTabType::ttButton)
            {
              LButtonClicked = true;
              if (OnButtonPageClick)
                OnButtonPageClick(this, LPage);
              return;
            }
            if (LPage && LPage->TabType() == TTabType::ttMenu && OnMenuPageClick)
            {
              LButtonClicked = true;
              OnMenuPageClick(this, LPage);
              return;
            }
          }
          int LHover = FHoverIndex;
          if (AEvent->type() == QEvent::MouseMove)
            LHover = tabBar()->tabAt(static_cast<QMouseEvent*>(AEvent)->position().toPoint());
          else if (AEvent->type() == QEvent::Leave)
          {
            LHover = -1;
            FTabUnderMouse = -1;
          }
          if (LHover != FHoverIndex)
          {
            FHoverIndex = LHover;
            UpdateCloseButtons();
          }
        });
  // A button page is never shown by its click.
  if (LButtonClicked)
    return true;
  if (AWatched == tabBar() && (AEvent->type() == QEvent::MouseButtonPress || AEvent->type() == QEvent::KeyPress ||
                               AEvent->type() == QEvent::Wheel))
  {
    // The bar handles the event now, inside the filter, so a change it makes
    // is known to be the user's.
    ++FUserInput;
    const auto LDone = qScopeGuard([this] { --FUserInput; });
    static_cast<QObject*>(tabBar())->event(AEvent);
    // Handled here: an ignored event still goes on to the parents.
    return true;
  }
  return QTabWidget::eventFilter(AWatched, AEvent);
}

namespace
{

// The close button of a tab that lost Qt's own one and wants one again: drawn
// as the style draws a tab's close button.
class TTabCloseButton final : public QAbstractButton
{
public:
  explicit TTabCloseButton(QWidget* AParent) : QAbstractButton(AParent)
  {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    resize(sizeHint());
  }
  QSize sizeHint() const override
  {
    ensurePolished();
    return {style()->pixelMetric(QStyle::PM_TabCloseIndicatorWidth, nullptr, this),
            style()->pixelMetric(QStyle::PM_TabCloseIndicatorHeight, nullptr, this)};
  }

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter LPainter(this);
    QStyleOption LOption;
    LOption.initFrom(this);
    if (isEnabled() && underMouse() && !isChecked() && !isDown())
      LOption.state |= QStyle::State_Raised;
    if (isDown())
      LOption.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_IndicatorTabClose, &LOption, &LPainter, this);
  }
};

} // namespace

QWidget* TMyPageControl::NewCloseButton()
{
  auto* LButton = new TTabCloseButton(tabBar());
  connect(LButton, &QAbstractButton::clicked, this,
          [this, LButton]
          {
            const auto LSide = QTabBar::ButtonPosition(
                tabBar()->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, tabBar()));
            for (int LIndex = 0; LIndex < count(); ++LIndex)
              if (tabBar()->tabButton(LIndex, LSide) == LButton)
              {
                Q_EMIT tabCloseRequested(LIndex);
                return;
              }
          });
  return LButton;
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
    // The trailing "+" page and a tab that may not be closed get no button
    // at all, so their tabs keep no room for one.
    const auto* LPage = qobject_cast<const TMyTabSheet*>(widget(LIndex));
    const bool LWanted = !LPage || (LPage->TabType() == TTabType::ttTab && LPage->UseCloseBtn());
    if (!LWanted)
    {
      if (LButton)
      {
        tabBar()->setTabButton(LIndex, LSide, nullptr);
        LButton->deleteLater();
      }
      continue;
    }
    if (!LButton)
    {
      LButton = NewCloseButton();
      tabBar()->setTabButton(LIndex, LSide, LButton);
    }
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
