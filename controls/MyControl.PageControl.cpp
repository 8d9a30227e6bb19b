#include "MyControl.PageControl.h"

#include "ErrorBoundary.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <algorithm>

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
  setMinimumSize(80, 40);
  tabBar()->setMouseTracking(true);
  tabBar()->installEventFilter(this);
  connect(this, &QTabWidget::currentChanged, this,
          [this]
          {
            FNoActivePage = false;
            CheckButtonPageAlone();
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
  CheckButtonPageAlone();
  UpdateCloseButtons();
}

void TMyPageControl::CheckButtonPageAlone()
{
  if (const auto* LPage = qobject_cast<const TMyTabSheet*>(widget(0));
      count() == 1 && LPage && LPage->TabType() == TTabType::ttButton)
    FNoActivePage = true;
}

bool TMyPageControl::IsTabPage(int32_t AIndex) const
{
  if (AIndex < 0 || AIndex >= count())
    return false;
  const auto* LPage = qobject_cast<const TMyTabSheet*>(widget(AIndex));
  return !LPage || LPage->TabType() == TTabType::ttTab;
}

int32_t TMyPageControl::ActivePageIndex() const
{
  return FNoActivePage ? -1 : currentIndex();
}

int32_t TMyPageControl::GetVisiblePageIndex(int32_t AVisibleIndex) const
{
  int32_t LVisible = -1;
  for (int32_t LIndex = 0; LIndex < count(); ++LIndex)
    if (isTabVisible(LIndex) && ++LVisible == AVisibleIndex)
      return LIndex;
  return -1;
}

// Dragging. The drag follows the mouse itself, without the window system's
// drag and drop: the press on the source's tab bar grabs the mouse, and every
// move looks for the page control under the pointer.

void TMyPageControl::DragMove(const QPoint& AGlobalPos)
{
  TMyPageControl* LTarget = nullptr;
  for (QWidget* LWidget = QApplication::widgetAt(AGlobalPos); LWidget && !LTarget; LWidget = LWidget->parentWidget())
    LTarget = qobject_cast<TMyPageControl*>(LWidget);
  const bool LAccepted = LTarget && LTarget->DragOver(this, LTarget->mapFromGlobal(AGlobalPos));
  QApplication::changeOverrideCursor(LAccepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void TMyPageControl::EndDrag()
{
  if (FDragging)
    QApplication::restoreOverrideCursor();
  FDragPending = false;
  FDragging = false;
  FActiveDragTabSheet = nullptr;
}

bool TMyPageControl::DragOver(TMyPageControl* ASource, const QPoint& APos)
{
  if (!FTabDragDrop || !ASource || ASource->Tag() != Tag())
    return false;
  DragDrop(ASource, APos);
  update();
  return true;
}

void TMyPageControl::DragDrop(TMyPageControl* ASource, const QPoint& APos)
{
  TMyTabSheet* LTabSheet = ASource->ActiveDragTabSheet();
  if (!LTabSheet || !LTabSheet->PageControl())
    return;
  if (LTabSheet->PageControl() != this)
  {
    MoveTabHere(LTabSheet);
    return;
  }
  // Qt counts hidden tabs in its tab indexes, so the tab under the mouse is
  // already a page index.
  const int32_t LIndex = tabBar()->tabAt(tabBar()->mapFrom(this, APos));
  const int32_t LFrom = indexOf(LTabSheet);
  if (LIndex >= 0 && LIndex != LFrom && IsTabPage(LIndex))
    tabBar()->moveTab(LFrom, LIndex);
}

void TMyPageControl::MoveTabHere(TMyTabSheet* ATabSheet)
{
  TMyPageControl* LSource = ATabSheet->PageControl();
  const bool LFromLeft = LSource->mapToGlobal(QPoint(0, 0)).x() < mapToGlobal(QPoint(0, 0)).x();
  // Asked before the tab is appended, which makes it the last page.
  const bool LTrailingPage = count() > 0 && !IsTabPage(count() - 1);
  ATabSheet->SetPageControl(this);
  const int32_t LLastTab = std::max(0, LTrailingPage ? count() - 2 : count() - 1);
  if (LSource->count() == 1)
    LSource->SetActivePage(nullptr);
  ATabSheet->SetPageIndex(LFromLeft ? 0 : std::min(ATabSheet->PageIndex(), LLastTab));
  SetActivePage(ATabSheet);
  // A trailing button page stays last.
  ATabSheet->SetPageIndex(std::min(ATabSheet->PageIndex(), LLastTab));
  // The source shows its last tab; never its trailing button page while a
  // tab is left.
  int32_t LActive = std::max(LSource->count() - 2, LSource->ActivePageIndex());
  if (LActive >= 0 && !LSource->IsTabPage(LActive) && LSource->IsTabPage(LActive - 1))
    --LActive;
  if (LActive >= 0 && LActive < LSource->count())
    LSource->SetActivePage(LSource->widget(LActive));
  update();
  LSource->update();
  if (LSource->OnChange)
    LSource->OnChange(this);
  if (OnAfterDragDrop)
    OnAfterDragDrop(this);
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
            // A drag may start on a document tab; it waits for the mouse to
            // move by the drag distance.
            auto* LMouse = static_cast<QMouseEvent*>(AEvent);
            if (FTabDragDrop && LPage && LPage->TabType() == TTabType::ttTab &&
                (!FHoldShiftToDragDrop || LMouse->modifiers().testFlag(Qt::ShiftModifier)))
            {
              FDragPending = true;
              FDragging = false;
              FDragStart = LMouse->globalPosition().toPoint();
            }
          }
          if (AEvent->type() == QEvent::MouseButtonPress &&
              static_cast<QMouseEvent*>(AEvent)->button() == Qt::RightButton && FRightClickSelect)
          {
            const int LIndex = tabBar()->tabAt(static_cast<QMouseEvent*>(AEvent)->position().toPoint());
            // Only a document tab: the button and menu pages are never shown.
            if (LIndex >= 0 && LIndex != ActivePageIndex() && IsTabPage(LIndex))
            {
              ++FUserInput;
              const auto LDone = qScopeGuard([this] { --FUserInput; });
              const bool LUnchangedIndex = LIndex == currentIndex();
              SetActivePage(widget(LIndex));
              if (LUnchangedIndex && OnChange)
                OnChange(this);
            }
          }
          if (FDragPending && (AEvent->type() == QEvent::MouseMove || AEvent->type() == QEvent::MouseButtonRelease))
          {
            auto* LMouse = static_cast<QMouseEvent*>(AEvent);
            const QPoint LPos = LMouse->globalPosition().toPoint();
            if (AEvent->type() == QEvent::MouseMove && !LMouse->buttons().testFlag(Qt::LeftButton))
              EndDrag();
            else if (AEvent->type() == QEvent::MouseMove)
            {
              if (!FDragging && (LPos - FDragStart).manhattanLength() >= QApplication::startDragDistance())
              {
                FDragging = true;
                QApplication::setOverrideCursor(Qt::DragMoveCursor);
              }
              if (FDragging)
                DragMove(LPos);
            }
            else if (LMouse->button() == Qt::LeftButton)
            {
              // The drop where the button is let go, as the last move.
              if (FDragging)
                DragMove(LPos);
              EndDrag();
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
    // The press made the tab active: that is the tab dragged.
    if (AEvent->type() == QEvent::MouseButtonPress && FDragPending)
    {
      FActiveDragTabSheet = qobject_cast<TMyTabSheet*>(ActivePage());
      FDragPending = FActiveDragTabSheet != nullptr;
    }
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
