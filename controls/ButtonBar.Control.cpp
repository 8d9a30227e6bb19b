/*
 * Builds a bar of tool buttons from a collection of items, where each item holds the settings of
 * one button, divider or space and can take them from a QAction through its action link.
 * TButtonBar::Assign copies an item's settings onto a TButtonBarControl that it creates on one
 * shared panel; an item with a visible drop-down, a menu and a click handler gets a sub-panel that
 * holds the button and a separate arrow part. Rebuild creates any missing buttons and assigns
 * every item, then UpdateLayout hides surplus dividers, places the widgets end to end and sizes
 * the panel to them. TButtonBarPageScroller scrolls that panel with arrow buttons and the wheel
 * when it is longer than the bar. While the collection's update count is above zero, Assign,
 * UpdateLayout and Rebuild do nothing, and the EndUpdate that brings the count back to zero
 * rebuilds.
 */
#include "ButtonBar.Control.h"

#include "ErrorBoundary.h"
#include "Font.h"
#include "TextCase.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionToolButton>
#include <QTabWidget>
#include <QWheelEvent>

namespace
{

// Both sides go through LowerCodeUnits, so names match regardless of letter case; used for the
// duplicate check, lookup by name and HideButtons.
bool SameText(const QString& A, const QString& B)
{
  return LowerCodeUnits(A) == LowerCodeUnits(B);
}

// Captions compare as the user reads them: accelerator marks do not count.
bool SameCaption(const QString& A, const QString& B)
{
  // Copies are taken because remove changes its string; "&Open" and "Open" compare equal, and
  // every '&' is dropped, not just the first.
  return QString(A).remove(u'&') == QString(B).remove(u'&');
}

// Thrown by SetName when a button item would take a name the collection already has.
const QString CDuplicateName = QStringLiteral("String list does not allow duplicates");

} // namespace

// Counter, defaults and drop-down settings

void TButtonBarItemCounterColors::Assign(const TButtonBarItemCounterColors& ASource)
{
  Other = ASource.Other;
  Zero = ASource.Zero;
}

// The bar's button sets OnChange to a repaint, an item sets it to CounterChanged.
void TButtonBarItemCounter::Changed()
{
  if (OnChange)
    OnChange(this);
}

// Setting the same value notifies nobody, so repeated sets cause no repaint or refresh.
void TButtonBarItemCounter::SetValue(int32_t AValue)
{
  if (FValue == AValue)
    return;
  FValue = AValue;
  Changed();
}

void TButtonBarItemCounter::SetVisible(bool AValue)
{
  if (FVisible == AValue)
    return;
  FVisible = AValue;
  Changed();
}

// Copies every field and notifies once, even when nothing differed.
void TButtonBarItemCounter::Assign(const TButtonBarItemCounter& ASource)
{
  FColors.Assign(ASource.FColors);
  FFontSize = ASource.FFontSize;
  FValue = ASource.FValue;
  FVisible = ASource.FVisible;
  Changed();
}

void TButtonBarDefaults::Changed()
{
  if (OnChange)
    OnChange(this);
}

// Shared by the five size setters below: only a real change fires OnChange, and the bar sets that
// handler to rebuild all of its buttons.
void TButtonBarDefaults::Set(int32_t& AField, int32_t AValue)
{
  if (AField == AValue)
    return;
  AField = AValue;
  Changed();
}

void TButtonBarDefaults::SetButtonSize(int32_t AValue)
{
  Set(FButtonSize, AValue);
}

void TButtonBarDefaults::SetDividerMargin(int32_t AValue)
{
  Set(FDividerMargin, AValue);
}

void TButtonBarDefaults::SetDividerSize(int32_t AValue)
{
  Set(FDividerSize, AValue);
}

void TButtonBarDefaults::SetTextMargin(int32_t AValue)
{
  Set(FTextMargin, AValue);
}

void TButtonBarDefaults::SetTextOffset(int32_t AValue)
{
  Set(FTextOffset, AValue);
}

// Always notifies, so assigning defaults always rebuilds the bar.
void TButtonBarDefaults::Assign(const TButtonBarDefaults& ASource)
{
  FButtonSize = ASource.FButtonSize;
  FDividerMargin = ASource.FDividerMargin;
  FDividerSize = ASource.FDividerSize;
  FTextMargin = ASource.FTextMargin;
  FTextOffset = ASource.FTextOffset;
  Changed();
}

void TButtonBarItemDropdown::SetVisible(bool AValue)
{
  if (FVisible == AValue)
    return;
  FVisible = AValue;
  if (OnChange)
    OnChange(this);
}

// Notifies unconditionally; an item's handler then refreshes its button and lays the bar out
// again.
void TButtonBarItemDropdown::Assign(const TButtonBarItemDropdown& ASource)
{
  FButtonWidth = ASource.FButtonWidth;
  FHint = ASource.FHint;
  FVisible = ASource.FVisible;
  if (OnChange)
    OnChange(this);
}

// The button

TButtonBarControl::TButtonBarControl(QWidget* AParent) : QToolButton(AParent), FArrowColor(clWindowText)
{
  // Flat look, no keyboard focus, and clicks routed through ProtectEvent into Click; a counter
  // change only repaints.
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  FCounter.OnChange = [this](TButtonBarItemCounter*) { update(); };
  connect(this, &QToolButton::clicked, this, [this] { ProtectEvent([this] { Click(); }); });
}

// Stops watching a menu that is still open when the button goes away.
TButtonBarControl::~TButtonBarControl()
{
  if (FOpenMenu)
    FOpenMenu->removeEventFilter(this);
}

void TButtonBarControl::SetArrowColor(TColor AValue)
{
  FArrowColor = AValue;
  update();
}

void TButtonBarControl::SetStyle(TButtonBarControlStyle AValue)
{
  FStyle = AValue;
  update();
}

void TButtonBarControl::SetGroupIndex(int32_t AValue)
{
  FGroupIndex = AValue;
  // Only grouped buttons stay down.
  setCheckable(AValue != 0);
}

// Ungrouped buttons are not checkable, so they are never shown down.
void TButtonBarControl::SetDown(bool AValue)
{
  if (FGroupIndex == 0)
    AValue = false;
  setChecked(AValue);
}

void TButtonBarControl::SetLayout(TButtonLayout AValue)
{
  FLayout = AValue;
  UpdateToolButtonStyle();
}

void TButtonBarControl::SetImages(TImageList* AValue)
{
  FImages = AValue;
  UpdateIcon();
}

void TButtonBarControl::SetImageIndex(int32_t AValue)
{
  FImageIndex = AValue;
  UpdateIcon();
}

// An image-list icon at a valid index wins over the action's icon; with neither the icon is null.
// The tool-button style is recomputed because it depends on whether an icon exists.
void TButtonBarControl::UpdateIcon()
{
  QIcon LIcon;
  if (FImages && FImageIndex >= 0)
    LIcon = FImages->Icon(FImageIndex);
  else if (FAction)
    LIcon = FAction->icon();
  setIcon(LIcon);
  if (FImages)
    setIconSize(QSize(FImages->Width(), FImages->Height()));
  UpdateToolButtonStyle();
}

// No icon gives text only, an icon without text gives icon only; with both, blGlyphTop and
// blGlyphBottom put the text under the icon and every other layout puts it beside.
void TButtonBarControl::UpdateToolButtonStyle()
{
  if (icon().isNull())
    setToolButtonStyle(Qt::ToolButtonTextOnly);
  else if (text().isEmpty())
    setToolButtonStyle(Qt::ToolButtonIconOnly);
  else if (FLayout == TButtonLayout::blGlyphTop || FLayout == TButtonLayout::blGlyphBottom)
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  else
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

// Decides in DoMouseDown whether a left press opens the menu and, in the bar's Assign, whether a
// separate arrow part is built.
bool TButtonBarControl::HasClickHandler() const
{
  return OnClick.Assigned() || (FAction && ActionHasExecuteHandler(FAction));
}

void TButtonBarControl::Click()
{
  // As a speed button: a handler of its own wins over the action's.
  auto* LAction = qobject_cast<TAction*>(FAction.data());
  // With a plain QAction any OnClick of its own runs; with a TAction, an OnClick equal to the
  // action's OnExecute leads to triggering the action instead.
  if (OnClick && FAction && !(LAction && OnClick == LAction->OnExecute()))
    OnClick(this);
  else if (FAction)
    FAction->trigger();
  else if (OnClick)
    OnClick(this);
}

// Called by QToolButton on each click of a checkable button. A checked button unchecks only under
// AllowAllUp; otherwise it stays down.
void TButtonBarControl::nextCheckState()
{
  if (FGroupIndex == 0)
    return;
  if (isChecked())
  {
    if (AllowAllUp)
      setChecked(false);
    return;
  }
  setChecked(true);
  // One button of a group is down at a time.
  if (QWidget* LBar = parentWidget())
  {
    // The nearest TButtonBar ancestor is searched because the button may sit inside an item's
    // sub-panel rather than the bar's panel.
    while (LBar && !qobject_cast<TButtonBar*>(LBar))
      LBar = LBar->parentWidget();
    if (LBar)
      for (TButtonBarControl* LOther : LBar->findChildren<TButtonBarControl*>())
        if (LOther != this && LOther->FGroupIndex == FGroupIndex)
          LOther->setChecked(false);
  }
}

void TButtonBarControl::mousePressEvent(QMouseEvent* AEvent)
{
  ProtectEvent([&] { DoMouseDown(AEvent); });
}

// Unless focus is ignored, the parent takes focus first. A left press opens the menu when the
// button is enabled, has a menu, and either shows its arrow or has no click handler; every other
// press is a normal tool-button press.
void TButtonBarControl::DoMouseDown(QMouseEvent* AEvent)
{
  if (!FIgnoreFocus)
    if (QWidget* LOwner = parentWidget(); LOwner && LOwner->isEnabled() && LOwner->isVisible())
      LOwner->setFocus(Qt::MouseFocusReason);
  if (AEvent->button() == Qt::LeftButton && isEnabled() && FDropdownMenu &&
      (FDropdownButtonVisible || !HasClickHandler()))
  {
    if (FSkipDropdown)
    {
      // This click closed the menu this button opened: it stays closed.
      FSkipDropdown = false;
      return;
    }
    // Set before the menu opens, so a press on this button that arrives while or after the menu
    // closes is swallowed once.
    FSkipDropdown = true;
    QWidget* LMain = FMainControl ? static_cast<QWidget*>(FMainControl.data()) : this;
    QPoint LPoint(0, LMain->height());
    // A vertical bar at a logical resolution other than 96 dpi moves the menu right by the main
    // control's left margin.
    if (FOrientation == TScrollOrientation::soVertical && logicalDpiX() != 96)
      LPoint.rx() += LMain->contentsMargins().left();
    LPoint = LMain->mapToGlobal(LPoint);
    // The handler may change or delete the menu, so the pointer is read again afterwards and
    // checked for null.
    if (OnBeforeMenuDropdown)
      OnBeforeMenuDropdown(this);
    QMenu* LMenu = FDropdownMenu.data();
    if (!LMenu)
    {
      FSkipDropdown = false;
      return;
    }
    // The press that closes the menu is watched, so that it does not open it
    // again; any other way of closing clears the flag.
    LMenu->setAttribute(Qt::WA_NoMouseReplay, false);
    LMenu->installEventFilter(this);
    FOpenMenu = LMenu;
    connect(LMenu, &QMenu::aboutToHide, this, &TButtonBarControl::MenuAboutToHide, Qt::UniqueConnection);
    LMenu->popup(LPoint);
    // popup returns at once, so the button is released and repainted while the menu stays open.
    setDown(false);
    update();
    return;
  }
  QToolButton::mousePressEvent(AEvent);
}

bool TButtonBarControl::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  // Only presses going to the menu this button opened are looked at.
  if (AWatched == FOpenMenu && AEvent->type() == QEvent::MouseButtonPress)
  {
    auto* LEvent = static_cast<QMouseEvent*>(AEvent);
    const QPoint LGlobal = LEvent->globalPosition().toPoint();
    if (!FOpenMenu->rect().contains(FOpenMenu->mapFromGlobal(LGlobal)) && rect().contains(mapFromGlobal(LGlobal)))
    {
      // The click on this button only closes the menu; it is not handed on.
      FOpenMenu->setAttribute(Qt::WA_NoMouseReplay, true);
      FSkipDropdown = false;
    }
  }
  return QToolButton::eventFilter(AWatched, AEvent);
}

// Undoes what DoMouseDown set up: the event filter, the aboutToHide connection and the open-menu
// pointer.
void TButtonBarControl::MenuAboutToHide()
{
  auto* LMenu = qobject_cast<QMenu*>(sender());
  if (LMenu)
  {
    LMenu->removeEventFilter(this);
    disconnect(LMenu, &QMenu::aboutToHide, this, &TButtonBarControl::MenuAboutToHide);
  }
  FOpenMenu = nullptr;
  // A press on the button that arrives after the menu closed (handed on by
  // the window system) finds the flag set and is dropped.
  if (!(underMouse() && (QGuiApplication::mouseButtons() & Qt::LeftButton)))
    FSkipDropdown = false;
  update();
}

void TButtonBarControl::mouseMoveEvent(QMouseEvent* AEvent)
{
  if (OnMouseMove)
    ProtectEvent([&] { OnMouseMove(this, AEvent->modifiers(), AEvent->position().toPoint()); });
  QToolButton::mouseMoveEvent(AEvent);
}

void TButtonBarControl::enterEvent(QEnterEvent* AEvent)
{
  if (OnMouseEnter)
    ProtectEvent([&] { OnMouseEnter(this); });
  QToolButton::enterEvent(AEvent);
}

void TButtonBarControl::leaveEvent(QEvent* AEvent)
{
  if (OnMouseLeave)
    ProtectEvent([&] { OnMouseLeave(this); });
  QToolButton::leaveEvent(AEvent);
}

// Spaces paint nothing and dividers paint only a line in the palette's Mid colour, inset 2 px at
// each end.
void TButtonBarControl::paintEvent(QPaintEvent* AEvent)
{
  QPainter LPainter(this);
  const QColor LLine = palette().color(QPalette::Mid);
  switch (FStyle)
  {
  case TButtonBarControlStyle::csSpace: return;
  case TButtonBarControlStyle::csVerticalDivider:
    LPainter.setPen(LLine);
    LPainter.drawLine(width() / 2, 2, width() / 2, height() - 3);
    return;
  case TButtonBarControlStyle::csHorizontalDivider:
    LPainter.setPen(LLine);
    LPainter.drawLine(2, height() / 2, width() - 3, height() / 2);
    return;
  default: break;
  }
  // The painter is ended so QToolButton can paint with its own, then reopened for the arrow and
  // counter drawn on top.
  LPainter.end();
  QToolButton::paintEvent(AEvent);
  LPainter.begin(this);
  LPainter.setRenderHint(QPainter::Antialiasing);
  // The drop-down arrow: the whole of an arrow part, or the right end of a
  // button that opens its menu itself.
  QRect LArrow;
  if (FStyle == TButtonBarControlStyle::csDropdown)
    LArrow = rect();
  else if (FDropdownButtonVisible && FDropdownMenu && ArrowWidth > 0)
    LArrow = QRect(width() - ArrowWidth, 0, ArrowWidth, height());
  if (LArrow.isValid())
  {
    const QPoint LCentre = LArrow.center();
    // A downward triangle 6 px wide and 3 px tall around the arrow area's centre.
    const QPolygon LTriangle({LCentre + QPoint(-3, -1), LCentre + QPoint(3, -1), LCentre + QPoint(0, 2)});
    LPainter.setPen(Qt::NoPen);
    LPainter.setBrush(isEnabled() ? ColorToQColor(FArrowColor) : palette().color(QPalette::Mid));
    LPainter.drawPolygon(LTriangle);
  }
  if (FCounter.Visible())
  {
    QFont LFont = font();
    LFont.setPointSize(FCounter.FontSize());
    LPainter.setFont(LFont);
    // A counter of 0 uses the Zero colour, any other value the Other colour.
    LPainter.setPen(ColorToQColor(FCounter.Value() == 0 ? FCounter.Colors().Zero : FCounter.Colors().Other));
    // The number is drawn top-right, inset 2 px from the sides and 1 px from top and bottom.
    LPainter.drawText(rect().adjusted(2, 1, -2, -1), Qt::AlignTop | Qt::AlignRight, QString::number(FCounter.Value()));
  }
}

TButtonBarPanel::TButtonBarPanel(QWidget* AParent) : QFrame(AParent)
{
  setFrameShape(QFrame::NoFrame);
}

// The action link

TButtonBarItemActionLink::TButtonBarItemActionLink(TButtonBarCollectionItem* AClient) : FClient(AClient) {}

void TButtonBarItemActionLink::SetAction(QAction* AAction)
{
  // Drops the connection to any earlier action before linking the new one.
  disconnect(FChanged);
  // A deleted action leaves the item with the values it had: the guarded
  // pointer forgets it.
  FAction = AAction;
  if (!AAction)
    return;
  // Each change of the action reaches the item through OnChange, guarded by ProtectEvent.
  FChanged = connect(AAction, &QAction::changed, this,
                     [this]
                     {
                       if (OnChange)
                         ProtectEvent([this] { OnChange(); });
                     });
}

// A plain QAction always counts as linked; a TAction only while the item's OnClick still equals
// its OnExecute.
bool TButtonBarItemActionLink::IsOnExecuteLinked() const
{
  auto* LAction = qobject_cast<TAction*>(FAction.data());
  return FAction && (!LAction || FClient->OnClick == LAction->OnExecute());
}

// Each Is...Linked test holds only while the item's value still equals the action's, and the
// setter below copies a new value only then, straight into the item's field without a refresh; the
// caption compares after FormatCaption and with '&' ignored.
bool TButtonBarItemActionLink::IsCaptionLinked() const
{
  return FAction && SameCaption(FClient->Caption(), FClient->FormatCaption(FAction->text()));
}

bool TButtonBarItemActionLink::IsCheckedLinked() const
{
  return FAction && FClient->Checked() == FAction->isChecked();
}

bool TButtonBarItemActionLink::IsEnabledLinked() const
{
  return FAction && FClient->Enabled() == FAction->isEnabled();
}

bool TButtonBarItemActionLink::IsGroupIndexLinked() const
{
  return FAction && FClient->GroupIndex() == ActionGroupIndex(FAction);
}

bool TButtonBarItemActionLink::IsHintLinked() const
{
  return FAction && FClient->Hint() == ActionHint(FAction);
}

bool TButtonBarItemActionLink::IsImageIndexLinked() const
{
  return FAction && FClient->ImageIndex() == ActionImageIndex(FAction);
}

bool TButtonBarItemActionLink::IsVisibleLinked() const
{
  return FAction && FClient->Visible() == FAction->isVisible();
}

void TButtonBarItemActionLink::SetOnExecute(const TButtonBarClickEvent& AValue)
{
  if (IsOnExecuteLinked())
    FClient->OnClick = AValue;
}

void TButtonBarItemActionLink::SetCaption(const QString& AValue)
{
  if (IsCaptionLinked())
    FClient->FCaption = AValue;
}

void TButtonBarItemActionLink::SetChecked(bool AValue)
{
  if (IsCheckedLinked())
    FClient->FChecked = AValue;
}

void TButtonBarItemActionLink::SetEnabled(bool AValue)
{
  if (IsEnabledLinked())
    FClient->FEnabled = AValue;
}

void TButtonBarItemActionLink::SetGroupIndex(int32_t AValue)
{
  if (IsGroupIndexLinked())
    FClient->FGroupIndex = AValue;
}

void TButtonBarItemActionLink::SetHint(const QString& AValue)
{
  if (IsHintLinked())
    FClient->FHint = AValue;
}

void TButtonBarItemActionLink::SetImageIndex(int32_t AValue)
{
  if (IsImageIndexLinked())
    FClient->FImageIndex = AValue;
}

void TButtonBarItemActionLink::SetVisible(bool AValue)
{
  if (IsVisibleLinked())
    FClient->FVisible = AValue;
}

// The item

TButtonBarCollectionItem::TButtonBarCollectionItem(TButtonBarCollection* ACollection) : FCollection(ACollection)
{
  // Counter and drop-down changes of this item are routed to its own handlers.
  FCounter.OnChange = [this](TButtonBarItemCounter*) { CounterChanged(); };
  FDropdown.OnChange = [this](TButtonBarItemDropdown*) { DropdownChanged(); };
}

TButtonBarCollectionItem::~TButtonBarCollectionItem()
{
  // The action link goes first, so no action change reaches the item while its widgets are being
  // deleted.
  FActionLink.reset();
  delete FDropdownButton.data();
  delete FButton.data();
  delete FButtonPanel.data();
}

TButtonBar* TButtonBarCollectionItem::Bar() const
{
  return FCollection ? FCollection->Owner() : nullptr;
}

// A linear search in the collection; -1 when the item has no collection.
int32_t TButtonBarCollectionItem::Index() const
{
  return FCollection ? FCollection->IndexOf(this) : -1;
}

void TButtonBarCollectionItem::SetIndex(int32_t AValue)
{
  if (FCollection)
    FCollection->Move(Index(), AValue);
}

// Copies this item onto its button; the bar's Assign itself returns early during an update or
// while the bar is destroyed.
void TButtonBarCollectionItem::Refresh()
{
  if (TButtonBar* LBar = Bar())
  {
    LBar->Assign(this);
    if (FButton)
      FButton->update();
  }
}

QAction* TButtonBarCollectionItem::Action() const
{
  return FActionLink ? FActionLink->Action() : nullptr;
}

// A null action drops the link; otherwise the link is made once, pointed at the action, and every
// value is taken from it.
void TButtonBarCollectionItem::SetAction(QAction* AValue)
{
  if (!AValue)
  {
    FActionLink.reset();
    return;
  }
  if (!FActionLink)
    FActionLink = std::make_unique<TButtonBarItemActionLink>(this);
  FActionLink->SetAction(AValue);
  FActionLink->OnChange = [this] { ActionChanged(); };
  UpdateFromAction(AValue, false);
}

// Only a button that exists outside an update is reassigned, and the bar is laid out again only
// when visibility changed.
void TButtonBarCollectionItem::ActionChanged()
{
  QAction* LAction = Action();
  if (!LAction)
    return;
  const bool LWasVisible = FVisible;
  UpdateFromAction(LAction, false);
  // The button follows its action as the speed button's own link would.
  if (TButtonBar* LBar = Bar(); LBar && FButton && FCollection->UpdateCount() == 0)
  {
    LBar->Assign(this);
    if (LWasVisible != FVisible)
      LBar->UpdateLayout();
  }
}

// With ACheckDefaults false every field takes the action's value; with true only fields still at
// their default (empty caption or hint, enabled, unchecked, group 0, image -1, visible, no
// OnClick) do.
void TButtonBarCollectionItem::UpdateFromAction(QAction* AAction, bool ACheckDefaults)
{
  if (!AAction)
    return;
  if (!ACheckDefaults || FCaption.isEmpty())
    FCaption = AAction->text();
  if (FName.isEmpty())
  {
    // An empty name comes from the action's object name with the first "Action" removed,
    // case-sensitively: "OpenFileAction" gives "OpenFile", "ActionSave" gives "Save"; SetName may
    // throw on a duplicate.
    QString LName = AAction->objectName();
    const qsizetype LAt = LName.indexOf(QLatin1String("Action"));
    if (LAt >= 0)
      LName.remove(LAt, 6);
    SetName(LName);
  }
  if (!ACheckDefaults || FEnabled)
    FEnabled = AAction->isEnabled();
  if (!ACheckDefaults || !FChecked)
    FChecked = AAction->isChecked();
  if (!ACheckDefaults || FGroupIndex == 0)
    FGroupIndex = ActionGroupIndex(AAction);
  if (!ACheckDefaults || FImageIndex == -1)
    FImageIndex = ActionImageIndex(AAction);
  if (!ACheckDefaults || FHint.isEmpty())
    FHint = ActionHint(AAction);
  if (!ACheckDefaults || FVisible)
    FVisible = AAction->isVisible();
  if (auto* LAction = qobject_cast<TAction*>(AAction); LAction && (!ACheckDefaults || !OnClick))
    OnClick = LAction->OnExecute();
}

void TButtonBarCollectionItem::InitiateAction()
{
  if (QAction* LAction = Action())
    UpdateFromAction(LAction, false);
}

void TButtonBarCollectionItem::SetAllowAllUp(bool AValue)
{
  if (FAllowAllUp == AValue)
    return;
  FAllowAllUp = AValue;
  Refresh();
}

void TButtonBarCollectionItem::SetCaption(const QString& AValue)
{
  if (FCaption == AValue)
    return;
  FCaption = AValue;
  // Caption, Checked, Enabled, GroupIndex, Hint, ImageIndex and Visible refresh the button only
  // under OwnValues(); the other setters always refresh.
  if (OwnValues())
    Refresh();
}

void TButtonBarCollectionItem::SetChecked(bool AValue)
{
  if (FChecked == AValue)
    return;
  FChecked = AValue;
  if (OwnValues())
    Refresh();
}

void TButtonBarCollectionItem::SetDown(bool AValue)
{
  if (FDown == AValue)
    return;
  // The bar shows the button down when either Down or Checked is set.
  FDown = AValue;
  Refresh();
}

void TButtonBarCollectionItem::SetDropdown(const TButtonBarItemDropdown& AValue)
{
  FDropdown.Assign(AValue);
}

void TButtonBarCollectionItem::SetDropdownMenu(QMenu* AValue)
{
  if (FDropdownMenu == AValue)
    return;
  FDropdownMenu = AValue;
  DropdownChanged();
}

void TButtonBarCollectionItem::SetEnabled(bool AValue)
{
  if (FEnabled == AValue)
    return;
  FEnabled = AValue;
  if (OwnValues())
    Refresh();
  // The arrow part follows at once, whether or not a refresh happened.
  if (FDropdownButton)
    FDropdownButton->setEnabled(AValue);
}

void TButtonBarCollectionItem::SetFlat(bool AValue)
{
  if (FFlat == AValue)
    return;
  FFlat = AValue;
  Refresh();
}

void TButtonBarCollectionItem::SetGroupIndex(int32_t AValue)
{
  if (FGroupIndex == AValue)
    return;
  FGroupIndex = AValue;
  if (OwnValues())
    Refresh();
}

void TButtonBarCollectionItem::SetHint(const QString& AValue)
{
  if (FHint == AValue)
    return;
  FHint = AValue;
  if (OwnValues())
    Refresh();
}

void TButtonBarCollectionItem::SetImageIndex(int32_t AValue)
{
  if (FImageIndex == AValue)
    return;
  FImageIndex = AValue;
  if (OwnValues())
    Refresh();
}

void TButtonBarCollectionItem::SetLayout(TButtonLayout AValue)
{
  if (FLayout == AValue)
    return;
  FLayout = AValue;
  Refresh();
}

void TButtonBarCollectionItem::SetName(const QString& AValue)
{
  // Trimmed first: "  Save " becomes "Save". Only a non-empty name on a button item is checked,
  // case-insensitively, against every item in the collection.
  const QString LName = AValue.trimmed();
  if (FName == LName)
    return;
  if (!LName.isEmpty() && FStyle == TButtonBarItemStyle::stButton && FCollection && FCollection->DoesNameExist(LName))
    throw EButtonBarException(CDuplicateName);
  FName = LName;
}

void TButtonBarCollectionItem::SetStyle(TButtonBarItemStyle AValue)
{
  if (FStyle == AValue)
    return;
  FStyle = AValue;
  Refresh();
}

void TButtonBarCollectionItem::SetVisible(bool AValue)
{
  if (FVisible == AValue)
    return;
  FVisible = AValue;
  if (OwnValues())
    Refresh();
  // The arrow part is shown only while both the item and its drop-down are visible; only button
  // items relayout the bar.
  if (FDropdownButton)
    FDropdownButton->setVisible(AValue && FDropdown.Visible());
  if (FStyle == TButtonBarItemStyle::stButton)
    if (TButtonBar* LBar = Bar())
      LBar->UpdateLayout();
}

void TButtonBarCollectionItem::SetBlend(int32_t AValue)
{
  if (FBlend == AValue)
    return;
  FBlend = AValue;
  Refresh();
}

void TButtonBarCollectionItem::SetDisabledGlyphKind(uint8_t AValue)
{
  if (FDisabledGlyphKind == AValue)
    return;
  FDisabledGlyphKind = AValue;
  Refresh();
}

void TButtonBarCollectionItem::SetReflected(bool AValue)
{
  if (FReflected == AValue)
    return;
  FReflected = AValue;
  Refresh();
}

void TButtonBarCollectionItem::SetTextOffset(int32_t AValue)
{
  if (FTextOffset == AValue)
    return;
  FTextOffset = AValue;
  Refresh();
}

void TButtonBarCollectionItem::CounterChanged()
{
  if (OnCounterChanged)
  {
    // The handler may pick another image for the new count through the reference, which is stored
    // before the refresh.
    int32_t LImageIndex = FImageIndex;
    OnCounterChanged(this, FCounter.Value(), LImageIndex);
    FImageIndex = LImageIndex;
  }
  Refresh();
}

void TButtonBarCollectionItem::DropdownChanged()
{
  Refresh();
  if (TButtonBar* LBar = Bar())
    LBar->UpdateLayout();
}

QString TButtonBarCollectionItem::GetDisplayName() const
{
  // Dividers and spaces are listed as ten dashes; an unnamed button as "(unnamed)".
  if (FStyle != TButtonBarItemStyle::stButton)
    return QString(10, u'-');
  return FName.isEmpty() ? QStringLiteral("(unnamed)") : FName;
}

QString TButtonBarCollectionItem::FormatCaption(const QString& ACaption) const
{
  TButtonBar* LBar = Bar();
  // With opFormatCaptions, "&Save..." becomes "Save".
  if (LBar && LBar->Options().Contains(TButtonBarOption::opFormatCaptions))
    return LBar->CleanCaption(ACaption);
  return ACaption;
}

// Fields are copied without refreshing. The name goes through SetName, so the duplicate check can
// throw, and the action comes last, so a linked action's values overwrite those just copied.
void TButtonBarCollectionItem::Assign(const TButtonBarCollectionItem& ASource)
{
  FAllowAllUp = ASource.FAllowAllUp;
  FCaption = ASource.FCaption;
  FChecked = ASource.FChecked;
  FCounter.Assign(ASource.FCounter);
  FCursor = ASource.FCursor;
  FDown = ASource.FDown;
  FDropdown.Assign(ASource.FDropdown);
  FDropdownMenu = ASource.FDropdownMenu;
  FEnabled = ASource.FEnabled;
  FFlat = ASource.FFlat;
  FGroupIndex = ASource.FGroupIndex;
  FHint = ASource.FHint;
  FImageIndex = ASource.FImageIndex;
  FLayout = ASource.FLayout;
  FStyle = ASource.FStyle;
  Tag = ASource.Tag;
  FVisible = ASource.FVisible;
  FBlend = ASource.FBlend;
  FDisabledGlyphKind = ASource.FDisabledGlyphKind;
  FReflected = ASource.FReflected;
  FTextOffset = ASource.FTextOffset;
  OnClick = ASource.OnClick;
  OnCounterChanged = ASource.OnCounterChanged;
  OnMouseEnter = ASource.OnMouseEnter;
  OnMouseLeave = ASource.OnMouseLeave;
  OnMouseMove = ASource.OnMouseMove;
  SetName(ASource.FName);
  SetAction(ASource.Action());
}

// The collection

TButtonBarCollection::TButtonBarCollection(TButtonBar* AOwner) : FOwner(AOwner) {}

TButtonBarCollection::~TButtonBarCollection() = default;

TButtonBarCollectionItem* TButtonBarCollection::Items(int32_t AIndex) const
{
  // Any index outside 0..Count()-1 throws, with the index in the message.
  if (AIndex < 0 || AIndex >= Count())
    throw EButtonBarException(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return FItems[size_t(AIndex)].get();
}

TButtonBarCollectionItem* TButtonBarCollection::Add()
{
  FItems.push_back(std::make_unique<TButtonBarCollectionItem>(this));
  return FItems.back().get();
}

// Appends, then moves; Move clamps the target, so an index past the end leaves the item last.
TButtonBarCollectionItem* TButtonBarCollection::Insert(int32_t AIndex)
{
  TButtonBarCollectionItem* LItem = Add();
  Move(Count() - 1, AIndex);
  return LItem;
}

void TButtonBarCollection::Delete(int32_t AIndex)
{
  // Called only for its range check, which throws before anything is erased.
  Items(AIndex);
  FItems.erase(FItems.begin() + AIndex);
}

void TButtonBarCollection::Clear()
{
  // Items delete their buttons as they go; the closing EndUpdate rebuilds once, and with no items
  // left Rebuild removes the panel.
  BeginUpdate();
  FItems.clear();
  EndUpdate();
}

int32_t TButtonBarCollection::IndexOf(const TButtonBarCollectionItem* AItem) const
{
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].get() == AItem)
      return int32_t(I);
  return -1;
}

// A source outside the list is ignored and the target clamped: with 5 items, Move(1, 9) moves to
// 4. Nothing is rebuilt here.
void TButtonBarCollection::Move(int32_t AFrom, int32_t ATo)
{
  if (AFrom < 0 || AFrom >= Count())
    return;
  ATo = std::clamp(ATo, 0, Count() - 1);
  if (AFrom == ATo)
    return;
  std::unique_ptr<TButtonBarCollectionItem> LItem = std::move(FItems[size_t(AFrom)]);
  FItems.erase(FItems.begin() + AFrom);
  FItems.insert(FItems.begin() + ATo, std::move(LItem));
}

bool TButtonBarCollection::DoesNameExist(const QString& AName) const
{
  for (const auto& LItem : FItems)
    if (SameText(LItem->Name(), AName))
      return true;
  return false;
}

void TButtonBarCollection::EndUpdate()
{
  // The count never drops below zero, and any EndUpdate that leaves it at zero rebuilds the owner,
  // even an unmatched one.
  if (FUpdateCount > 0)
    --FUpdateCount;
  if (FUpdateCount == 0 && FOwner)
    FOwner->Rebuild();
}

// The copy runs inside one update, so the bar rebuilds once at the end.
void TButtonBarCollection::Assign(const TButtonBarCollection& ASource)
{
  BeginUpdate();
  FItems.clear();
  for (const auto& LSource : ASource.FItems)
    Add()->Assign(*LSource);
  EndUpdate();
}

// The scroller

TButtonBarPageScroller::TButtonBarPageScroller(QWidget* AParent)
    : QFrame(AParent), FBack(new QToolButton(this)), FForward(new QToolButton(this))
{
  // Both arrows repeat while held, take no focus and stay hidden until there is something to
  // scroll towards.
  setFrameShape(QFrame::NoFrame);
  for (QToolButton* LArrow : {FBack, FForward})
  {
    LArrow->setAutoRepeat(true);
    LArrow->setAutoRaise(true);
    LArrow->setFocusPolicy(Qt::NoFocus);
    LArrow->hide();
  }
  FBack->setObjectName(QStringLiteral("ScrollBack"));
  FForward->setObjectName(QStringLiteral("ScrollForward"));
  connect(FBack, &QToolButton::clicked, this, [this] { SetPosition(FPosition - ScrollIncrement); });
  connect(FForward, &QToolButton::clicked, this, [this] { SetPosition(FPosition + ScrollIncrement); });
  SetOrientation(TScrollOrientation::soHorizontal);
}

void TButtonBarPageScroller::SetOrientation(TScrollOrientation AValue)
{
  FOrientation = AValue;
  const bool LHorizontal = AValue == TScrollOrientation::soHorizontal;
  FBack->setArrowType(LHorizontal ? Qt::LeftArrow : Qt::UpArrow);
  FForward->setArrowType(LHorizontal ? Qt::RightArrow : Qt::DownArrow);
  UpdateScroller();
}

// The control becomes a child of the scroller, its resizes are watched, and scrolling starts again
// from 0.
void TButtonBarPageScroller::SetControl(QWidget* AControl)
{
  if (FControl)
    FControl->removeEventFilter(this);
  FControl = AControl;
  FPosition = 0;
  if (AControl)
  {
    AControl->setParent(this);
    AControl->installEventFilter(this);
    AControl->show();
  }
  UpdateScroller();
}

int32_t TButtonBarPageScroller::Extent() const
{
  return FOrientation == TScrollOrientation::soHorizontal ? width() : height();
}

int32_t TButtonBarPageScroller::ControlExtent() const
{
  if (!FControl)
    return 0;
  return FOrientation == TScrollOrientation::soHorizontal ? FControl->width() : FControl->height();
}

void TButtonBarPageScroller::SetPosition(int32_t AValue)
{
  // Control 500 px long in a 300 px scroller: positions 0 to 200; a control shorter than the
  // scroller allows only 0.
  FPosition = std::clamp(AValue, 0, std::max(0, ControlExtent() - Extent()));
  UpdateScroller();
}

void TButtonBarPageScroller::UpdateScroller()
{
  // Clamped again because either size may have changed since the position was set.
  const int32_t LMaximum = std::max(0, ControlExtent() - Extent());
  FPosition = std::clamp(FPosition, 0, LMaximum);
  const bool LHorizontal = FOrientation == TScrollOrientation::soHorizontal;
  if (FControl)
    FControl->move(LHorizontal ? QPoint(-FPosition, 0) : QPoint(0, -FPosition));
  const int32_t LArrowSize = 16;
  if (LHorizontal)
  {
    FBack->setGeometry(0, 0, LArrowSize, height());
    FForward->setGeometry(width() - LArrowSize, 0, LArrowSize, height());
  }
  else
  {
    FBack->setGeometry(0, 0, width(), LArrowSize);
    FForward->setGeometry(0, height() - LArrowSize, width(), LArrowSize);
  }
  // Each arrow shows only when there is more to scroll in its direction; both are raised above the
  // moved control.
  FBack->setVisible(FPosition > 0);
  FForward->setVisible(FPosition < LMaximum);
  FBack->raise();
  FForward->raise();
}

void TButtonBarPageScroller::wheelEvent(QWheelEvent* AEvent)
{
  const QPoint LDelta = AEvent->angleDelta();
  // One notch is 120; a notch up (+120) scrolls back by ScrollIncrement, and a delta under 120
  // gives 0 steps and goes to QFrame.
  const int32_t LSteps = (LDelta.y() != 0 ? LDelta.y() : LDelta.x()) / 120;
  if (LSteps != 0 && ControlExtent() > Extent())
  {
    SetPosition(FPosition - LSteps * ScrollIncrement);
    AEvent->accept();
    return;
  }
  QFrame::wheelEvent(AEvent);
}

bool TButtonBarPageScroller::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AWatched == FControl && AEvent->type() == QEvent::Resize)
    UpdateScroller();
  return QFrame::eventFilter(AWatched, AEvent);
}

// The bar

TButtonBar::TButtonBar(QWidget* AParent)
    : TButtonBarPageScroller(AParent), FItems(std::make_unique<TButtonBarCollection>(this))
{
  // A 7-point font and 40 px height to start with; any change of the defaults rebuilds.
  QFont LFont = font();
  LFont.setPointSize(7);
  setFont(LFont);
  resize(width(), 40);
  FDefaults.OnChange = [this](TButtonBarDefaults*) { Rebuild(); };
}

TButtonBar::~TButtonBar()
{
  // Makes Assign, Rebuild and hideEvent return at once while the items go.
  FDestroying = true;
  // The items delete their buttons while the panel is still there.
  FItems.reset();
}

void TButtonBar::EmptyExecute(QObject*) {}

TButtonBarClickEvent TButtonBar::EmptyExecuteHandler()
{
  // Assign compares handlers with this one to recognise a handler that the bar installed itself.
  return MakeMethod<void(QObject*)>(this, &TButtonBar::EmptyExecute);
}

int32_t TButtonBar::ScaleValue(int32_t AValue) const
{
  // Widget coordinates are device-independent already: only a logical
  // resolution other than 96 dpi scales the design sizes.
  return MulDiv(AValue, logicalDpiX(), 96);
}

void TButtonBar::SetAlign(TAlign AValue)
{
  FAlign = AValue;
  // SizeBar only resizes a bar aligned alNone.
  if (FAutoSize)
    SizeBar();
}

void TButtonBar::SetAutoSize(bool AValue)
{
  if (FAutoSize == AValue)
    return;
  FAutoSize = AValue;
  if (AValue)
    SizeBar();
}

void TButtonBar::SetImages(TImageList* AValue)
{
  // Buttons that exist get the list at once; Assign passes it again on each refresh.
  FImages = AValue;
  for (int32_t I = 0; I < FItems->Count(); ++I)
    if (TButtonBarControl* LButton = FItems->Items(I)->Button())
      LButton->SetImages(AValue);
}

void TButtonBar::SetItems(const TButtonBarCollection& AValue)
{
  FItems->Assign(AValue);
}

void TButtonBar::SetOptions(TButtonBarOptions AValue)
{
  if (FOptions == AValue)
    return;
  FOptions = AValue;
  Rebuild();
}

void TButtonBar::SetParentBackground(bool AValue)
{
  FParentBackground = AValue;
  setAutoFillBackground(!AValue);
  update();
}

void TButtonBar::SetOrientation(TScrollOrientation AValue)
{
  if (AValue == Orientation())
    return;
  TButtonBarPageScroller::SetOrientation(AValue);
  // Rebuilds only once the collection exists.
  if (FItems)
    Rebuild();
}

void TButtonBar::Clear()
{
  FItems->Clear();
}

bool TButtonBar::LiesOnTabSheet() const
{
  for (QWidget* LParent = parentWidget(); LParent; LParent = LParent->parentWidget())
    if (qobject_cast<QTabWidget*>(LParent))
      return true;
  return false;
}

void TButtonBar::ApplyPanelBackground(QWidget* APanel)
{
  // On a tab sheet the page's background shows through.
  APanel->setAutoFillBackground(!LiesOnTabSheet());
}

void TButtonBar::UpdateParentBackground()
{
  if (FButtonBarPanel)
    ApplyPanelBackground(FButtonBarPanel);
}

void TButtonBar::CreateButton(TButtonBarCollectionItem& AItem)
{
  // The shared panel is made on first need and handed to the scroller as the control it moves.
  if (!FButtonBarPanel)
  {
    FButtonBarPanel = new TButtonBarPanel(this);
    FButtonBarPanel->setObjectName(QStringLiteral("ButtonBarPanel"));
    ApplyPanelBackground(FButtonBarPanel);
    FButtonBarPanel->move(0, 0);
    FButtonBarPanel->resize(width(), height());
    SetControl(FButtonBarPanel);
  }
  AItem.FButton = new TButtonBarControl(FButtonBarPanel);
  AItem.FButton->SetOrientation(Orientation());
  AItem.FButton->setFont(font());
}

TButtonBarCollectionItem* TButtonBar::GetItem(int32_t AIndex) const
{
  return FItems->Items(AIndex);
}

TButtonBarCollectionItem* TButtonBar::FindItemByName(const QString& AName) const
{
  // Case-insensitive, first match wins; GetItemByName throws instead of returning null.
  for (int32_t I = 0; I < FItems->Count(); ++I)
    if (SameText(FItems->Items(I)->Name(), AName))
      return FItems->Items(I);
  return nullptr;
}

TButtonBarCollectionItem* TButtonBar::GetItemByName(const QString& AName) const
{
  if (TButtonBarCollectionItem* LItem = FindItemByName(AName))
    return LItem;
  throw EButtonBarException(QStringLiteral("No item found with name \"%1\"").arg(AName));
}

TButtonBarControl* TButtonBar::GetControlByName(const QString& AName) const
{
  return GetItemByName(AName)->Button();
}

void TButtonBar::HideButtons(const QStringList& ANames)
{
  // Inside one update, so the per-item refreshes do nothing and one Rebuild follows; the action is
  // dropped first so its changes cannot show the item again.
  FItems->BeginUpdate();
  for (int32_t I = 0; I < FItems->Count(); ++I)
  {
    TButtonBarCollectionItem* LItem = FItems->Items(I);
    for (const QString& LName : ANames)
      if (SameText(LItem->Name(), LName))
      {
        LItem->SetAction(nullptr);
        LItem->SetVisible(false);
      }
  }
  FItems->EndUpdate();
}

QString TButtonBar::CleanCaption(const QString& ACaption) const
{
  // "&Open..." becomes "Open"; every "..." is removed, not only a trailing one.
  return QString(ACaption).remove(u'&').remove(QStringLiteral("..."));
}

int32_t TButtonBar::CaptionWidth(const QString& ACaption) const
{
  // Measured without '&', as the caption is shown.
  return QFontMetrics(font()).horizontalAdvance(QString(ACaption).remove(u'&'));
}

void TButtonBar::Assign(TButtonBarCollectionItem* AItem)
{
  // Nothing is built during an update or while the bar is destroyed; the next Rebuild assigns
  // every item.
  if (!AItem || FItems->UpdateCount() > 0 || FDestroying)
    return;
  // Giving an action the empty handler below reports back through the
  // action's change; that must not build the same button again inside.
  static TButtonBarCollectionItem* GAssigning = nullptr;
  if (GAssigning == AItem)
    return;
  TButtonBarCollectionItem* const LOuter = GAssigning;
  GAssigning = AItem;
  // Puts the outer item back on every return or exception, so an Assign of one item nested inside
  // another's still works.
  struct TRestore
  {
    TButtonBarCollectionItem*& Slot;
    TButtonBarCollectionItem* Value;
    ~TRestore() { Slot = Value; }
  } LRestore{GAssigning, LOuter};

  using enum TButtonBarItemStyle;
  using enum TButtonBarOption;
  const bool LHorizontal = Horizontal();
  const bool LShowCaptions = FOptions.Contains(opShowCaptions);
  // 1.
  if (!AItem->FButton)
    CreateButton(*AItem);
  TButtonBarControl* LButton = AItem->FButton;
  LButton->SetOrientation(Orientation());
  LButton->SetAction(AItem->Action());
  LButton->SetImages(FImages);
  // 2.
  LButton->OnClick = AItem->OnClick;
  LButton->AllowAllUp = AItem->AllowAllUp();
  LButton->setCursor(AItem->Cursor());
  LButton->SetGroupIndex(AItem->GroupIndex());
  LButton->SetDown(AItem->Down() || AItem->Checked());
  LButton->setEnabled(AItem->Enabled());
  LButton->SetFlat(AItem->Flat());
  LButton->Tag = AItem->Tag;
  LButton->OnMouseEnter = AItem->OnMouseEnter;
  LButton->OnMouseLeave = AItem->OnMouseLeave;
  LButton->OnMouseMove = AItem->OnMouseMove;
  LButton->OnBeforeMenuDropdown = OnBeforeMenuDropdown;
  LButton->SetIgnoreFocus(FOptions.Contains(opIgnoreFocus));
  // 3.
  LButton->TextOffset = AItem->TextOffset() > 0 ? AItem->TextOffset() : FDefaults.TextOffset();
  // 4.
  LButton->AlignLeft = AItem->Layout() == TButtonLayout::blGlyphLeft;
  // A glyph-left button gets a 3 px margin scaled by resolution; -1 marks every other layout.
  LButton->Margin = LButton->AlignLeft ? ScaleValue(3) : -1;
  // 5.
  const bool LVisible = AItem->Visible();
  // 6.
  QString LHint;
  // With captions on, a hint that equals the caption shows only when the action has a shortcut:
  // caption "Save", hint "Save", no shortcut gives no tooltip.
  if (FOptions.Contains(opShowHints) && (!LShowCaptions || AItem->Caption() != AItem->Hint() ||
                                         (AItem->Action() && !AItem->Action()->shortcut().isEmpty())))
    LHint = AItem->Hint();
  LButton->setToolTip(LHint);
  // 7.
  LButton->Counter().Assign(AItem->Counter());
  // 8.
  QString LCaption;
  if (AItem->Style() == stButton && LShowCaptions)
    LCaption = FOptions.Contains(opFormatCaptions) ? CleanCaption(AItem->Caption()) : AItem->Caption();
  LButton->setText(LCaption);
  // 10.
  if (AItem->Style() != stButton)
  {
    delete AItem->FDropdownButton.data();
    if (AItem->FButtonPanel)
    {
      LButton->setParent(FButtonBarPanel);
      delete AItem->FButtonPanel.data();
    }
    const bool LDivider = AItem->Style() == stDivider;
    if (LHorizontal)
      LButton->SetStyle(LDivider ? TButtonBarControlStyle::csVerticalDivider : TButtonBarControlStyle::csSpace);
    else
      LButton->SetStyle(LDivider ? TButtonBarControlStyle::csHorizontalDivider : TButtonBarControlStyle::csSpace);
    const int32_t LSize = ScaleValue(FDefaults.DividerSize());
    if (LHorizontal)
      LButton->resize(LSize, LButton->height());
    else
      LButton->resize(LButton->width(), LSize);
    LButton->Margin = ScaleValue(4);
    LButton->SetImageIndex(-1);
    LButton->SetDropdownMenu(nullptr);
    LButton->SetDropdownButtonVisible(false);
    LButton->ArrowWidth = 0;
    LButton->setToolTip(QString());
    LButton->setEnabled(false);
    LButton->setVisible(LVisible);
    return;
  }
  // 11.
  LButton->SetImageIndex(AItem->ImageIndex());
  LButton->SetLayout(AItem->Layout());
  LButton->setFont(font());
  LButton->SetDropdownMenu(AItem->DropdownMenu());
  LButton->SetMainControl(nullptr);
  LButton->SetStyle(TButtonBarControlStyle::csButton);
  LButton->Blend = AItem->Blend();
  LButton->DisabledGlyphKind = AItem->DisabledGlyphKind();
  LButton->Reflected = AItem->Reflected();
  QAction* LAction = AItem->Action();
  auto* LOwnAction = qobject_cast<TAction*>(LAction);
  const TButtonBarClickEvent LEmpty = EmptyExecuteHandler();
  TButtonBarItemDropdown& LDropdown = AItem->Dropdown();
  // 11.1
  const bool LArrowPart = LVisible && LDropdown.Visible() && AItem->DropdownMenu() && LButton->HasClickHandler() &&
                          LAction && !(LOwnAction && LOwnAction->OnExecute() == LEmpty);
  if (LArrowPart)
  {
    if (!AItem->FButtonPanel)
    {
      AItem->FButtonPanel = new TButtonBarPanel(FButtonBarPanel);
      ApplyPanelBackground(AItem->FButtonPanel);
      LButton->setParent(AItem->FButtonPanel);
      // Reparenting hides a widget in Qt, so it is shown again.
      LButton->show();
    }
    if (!AItem->FDropdownButton)
    {
      AItem->FDropdownButton = new TButtonBarControl(AItem->FButtonPanel);
      AItem->FDropdownButton->SetOrientation(Orientation());
    }
  }
  else
  {
    delete AItem->FDropdownButton.data();
    if (AItem->FButtonPanel)
    {
      LButton->setParent(FButtonBarPanel);
      delete AItem->FButtonPanel.data();
    }
  }
  // 11.2
  if (LVisible && LDropdown.Visible() && AItem->DropdownMenu() && LOwnAction && !LOwnAction->OnExecute())
  {
    LOwnAction->SetOnExecute(LEmpty);
    if (!AItem->OnClick)
      AItem->OnClick = LEmpty;
    LButton->OnClick = AItem->OnClick;
  }
  // 11.3
  TButtonBarControl* LArrow = AItem->FDropdownButton;
  // The built-in arrow appears only when no separate arrow part exists, and takes width only with
  // a menu.
  LButton->SetDropdownButtonVisible(LDropdown.Visible() && !LArrow);
  const int32_t LArrowWidth = ScaleValue(LDropdown.ButtonWidth());
  LButton->ArrowWidth = LButton->DropdownButtonVisible() && AItem->DropdownMenu() ? LArrowWidth : 0;
  // 11.4
  if (LArrow)
  {
    LArrow->SetStyle(TButtonBarControlStyle::csDropdown);
    LArrow->SetDropdownButtonVisible(true);
    LArrow->SetFlat(AItem->Flat());
    LArrow->SetDropdownMenu(AItem->DropdownMenu());
    LArrow->SetIgnoreFocus(FOptions.Contains(opIgnoreFocus));
    LArrow->OnBeforeMenuDropdown = OnBeforeMenuDropdown;
    LArrow->setToolTip(LDropdown.Hint());
    LArrow->setEnabled(AItem->Enabled());
    LArrow->setVisible(LVisible && LDropdown.Visible());
    // The arrow part drops its menu under the main button, whose height and position DoMouseDown
    // uses.
    LArrow->SetMainControl(LButton);
  }
  // 11.5
  const int32_t LButtonSize = ScaleValue(FDefaults.ButtonSize());
  // Horizontal: the larger of ButtonSize and caption plus two text margins, plus the built-in
  // arrow. At 96 dpi, size 40, caption 50 px, margin 4 gives 58, and a 12 px arrow 70. Vertical:
  // only the length along the bar is set.
  int32_t LWidth = LButtonSize;
  int32_t LCaptionWidth = 0;
  if (LHorizontal)
  {
    if (LShowCaptions)
    {
      LCaptionWidth = CaptionWidth(LCaption) + 2 * ScaleValue(FDefaults.TextMargin());
      LWidth = std::max(LWidth, LCaptionWidth);
    }
    if (LButton->DropdownButtonVisible() && AItem->DropdownMenu())
      LWidth += LArrowWidth;
    LButton->resize(LWidth, LButton->height());
  }
  else
    LButton->resize(LButton->width(), LButtonSize);
  // 11.6
  if (TButtonBarPanel* LPanel = AItem->FButtonPanel)
  {
    // The sub-panel takes the whole width including the arrow part and carries the item's
    // visibility; the button inside always stays visible.
    int32_t LPanelWidth = LPanel->width();
    if (LHorizontal)
      LPanelWidth = std::max(LButtonSize + LArrowWidth, LCaptionWidth + LArrowWidth);
    LPanel->resize(LPanelWidth, LHorizontal ? LPanel->height() : LButtonSize);
    LPanel->setVisible(LVisible);
    LButton->setVisible(true);
    if (LArrow)
      LArrow->resize(LArrowWidth, LArrow->height());
  }
  else
    LButton->setVisible(LVisible);
}

void TButtonBar::UpdateLayout()
{
  // FInLayout stops a nested layout started from a resize during this one.
  if (!FButtonBarPanel || FInLayout || FItems->UpdateCount() > 0)
    return;
  FInLayout = true;
  setUpdatesEnabled(false);
  using enum TButtonBarItemStyle;
  // An item with a sub-panel is placed through the panel, otherwise through its button.
  auto LControl = [](TButtonBarCollectionItem* AItem) -> QWidget*
  {
    if (AItem->ButtonPanel())
      return AItem->ButtonPanel();
    return AItem->Button();
  };
  // 1. A divider or space shows only after a visible button.
  bool LButtonSeen = false;
  for (int32_t I = 0; I < FItems->Count(); ++I)
  {
    TButtonBarCollectionItem* LItem = FItems->Items(I);
    QWidget* LWidget = LControl(LItem);
    if (!LWidget)
      continue;
    if (LItem->Style() == stButton)
    {
      if (LItem->Visible())
        LButtonSeen = true;
    }
    else
    {
      // Hidden buttons do not count: button, divider, divider, button hides the second divider,
      // and a leading divider is hidden too.
      LWidget->setVisible(LButtonSeen);
      LButtonSeen = false;
    }
  }
  // 2. None trails the last visible button.
  for (int32_t I = FItems->Count() - 1; I >= 0; --I)
  {
    TButtonBarCollectionItem* LItem = FItems->Items(I);
    if (LItem->Style() == stButton && LItem->Visible() && LControl(LItem))
      break;
    if (LItem->Style() != stButton)
      if (QWidget* LWidget = LControl(LItem))
        LWidget->setVisible(false);
  }
  // 3. One after another; dividers and spaces keep their margins.
  const bool LHorizontal = Horizontal();
  const int32_t LCross = LHorizontal ? FButtonBarPanel->height() : FButtonBarPanel->width();
  const int32_t LMargin = 3;
  int32_t LPosition = 0;
  for (int32_t I = 0; I < FItems->Count(); ++I)
  {
    TButtonBarCollectionItem* LItem = FItems->Items(I);
    QWidget* LWidget = LControl(LItem);
    if (!LWidget || LWidget->isHidden())
      continue;
    // Dividers and spaces are inset 3 px on every side: in a 40 px bar a divider is 34 px high at
    // offset 3 and advances its width plus 6.
    const int32_t LOuter = LItem->Style() == stButton ? 0 : LMargin;
    const int32_t LSize = std::max(0, LCross - 2 * LOuter);
    if (LHorizontal)
      LWidget->setGeometry(LPosition + LOuter, LOuter, LWidget->width(), LSize);
    else
      LWidget->setGeometry(LOuter, LPosition + LOuter, LSize, LWidget->height());
    LPosition += (LHorizontal ? LWidget->width() : LWidget->height()) + 2 * LOuter;
    if (TButtonBarPanel* LPanel = LItem->ButtonPanel())
    {
      // The button fills its panel beside the arrow part on the right.
      TButtonBarControl* LArrow = LItem->DropdownButton();
      const int32_t LArrowWidth = LArrow && !LArrow->isHidden() ? LArrow->width() : 0;
      LItem->Button()->setGeometry(0, 0, LPanel->width() - LArrowWidth, LPanel->height());
      if (LArrow)
        LArrow->setGeometry(LPanel->width() - LArrowWidth, 0, LArrowWidth, LPanel->height());
    }
  }
  // The panel sizes itself to its buttons.
  if (LHorizontal)
    FButtonBarPanel->resize(LPosition, height());
  else
    FButtonBarPanel->resize(width(), LPosition);
  setUpdatesEnabled(true);
  FInLayout = false;
  if (FAutoSize)
    SizeBar();
  UpdateScroller();
}

void TButtonBar::Rebuild()
{
  if (FItems->UpdateCount() > 0 || FDestroying)
    return;
  // With no items the panel is deleted and the scroller holds nothing.
  if (FItems->Count() == 0)
  {
    delete FButtonBarPanel.data();
    SetControl(nullptr);
    update();
    return;
  }
  if (!FButtonBarPanel)
  {
    // Keeps the bar's size from before its first panel, for showEvent.
    FWidth = width();
    FHeight = height();
  }
  setUpdatesEnabled(false);
  for (int32_t I = 0; I < FItems->Count(); ++I)
    if (!FItems->Items(I)->Button())
      CreateButton(*FItems->Items(I));
  // The panel fills the bar across and keeps its length until UpdateLayout sets it.
  FButtonBarPanel->move(0, 0);
  if (Horizontal())
    FButtonBarPanel->resize(FButtonBarPanel->width(), height());
  else
    FButtonBarPanel->resize(width(), FButtonBarPanel->height());
  for (int32_t I = 0; I < FItems->Count(); ++I)
    Assign(FItems->Items(I));
  setUpdatesEnabled(true);
  UpdateLayout();
}

void TButtonBar::Loaded()
{
  Rebuild();
}

void TButtonBar::SizeBar()
{
  // The length is the furthest end of any visible widget plus the divider inset; horizontal bars
  // get the scaled ButtonSize as height, vertical bars the widest need of caption, margins, icon
  // and arrow part. Margins count only with FAlignWithMargins.
  if (!FAutoSize || FAlign != TAlign::alNone || !FButtonBarPanel)
    return;
  const QMargins LMargins = FAlignWithMargins ? FMargins : QMargins();
  int32_t LEnd = 0;
  int32_t LWidest = 0;
  bool LAny = false;
  for (int32_t I = 0; I < FItems->Count(); ++I)
  {
    TButtonBarCollectionItem* LItem = FItems->Items(I);
    QWidget* LWidget = LItem->ButtonPanel() ? static_cast<QWidget*>(LItem->ButtonPanel()) : LItem->Button();
    if (!LWidget || LWidget->isHidden())
      continue;
    LAny = true;
    const QRect LGeometry = LWidget->geometry();
    const int32_t LOuter = LItem->Style() == TButtonBarItemStyle::stButton ? 0 : 3;
    LEnd = std::max(LEnd, (Horizontal() ? LGeometry.right() : LGeometry.bottom()) + 1 + LOuter);
    if (LItem->Style() == TButtonBarItemStyle::stButton)
    {
      TButtonBarControl* LButton = LItem->Button();
      int32_t LNeed = CaptionWidth(LButton->text()) + 2 * ScaleValue(FDefaults.TextMargin());
      if (!LButton->icon().isNull())
        LNeed += FImages ? FImages->Width() : LButton->iconSize().width();
      if (LItem->DropdownButton())
        LNeed += ScaleValue(LItem->Dropdown().ButtonWidth());
      LWidest = std::max(LWidest, LNeed);
    }
  }
  if (!LAny)
    return;
  if (Horizontal())
    resize(LEnd + LMargins.left() + LMargins.right(),
           ScaleValue(FDefaults.ButtonSize()) + LMargins.top() + LMargins.bottom());
  else
    resize(LWidest + LMargins.left() + LMargins.right(), LEnd + LMargins.top() + LMargins.bottom());
}

void TButtonBar::resizeEvent(QResizeEvent* AEvent)
{
  TButtonBarPageScroller::resizeEvent(AEvent);
  // Skipped while a layout runs, since UpdateLayout resizes the panel itself.
  if (FButtonBarPanel && !FInLayout)
  {
    if (Horizontal())
      FButtonBarPanel->resize(FButtonBarPanel->width(), height());
    else
      FButtonBarPanel->resize(width(), FButtonBarPanel->height());
    UpdateLayout();
  }
  UpdateScroller();
}

void TButtonBar::showEvent(QShowEvent* AEvent)
{
  TButtonBarPageScroller::showEvent(AEvent);
  // Only a show made by the program restores the cross size kept at the matching hide.
  if (!AEvent->spontaneous() && FKeptSize)
  {
    FKeptSize = false;
    if (Horizontal())
      resize(width(), FHeight);
    else
      resize(FWidth, height());
  }
}

void TButtonBar::hideEvent(QHideEvent* AEvent)
{
  TButtonBarPageScroller::hideEvent(AEvent);
  // Window-system hides are ignored, and FKeptSize keeps a second hide from overwriting the saved
  // size.
  if (AEvent->spontaneous() || FDestroying || FKeptSize)
    return;
  // A hidden bar takes no room; its size comes back when it is shown.
  FKeptSize = true;
  FWidth = width();
  FHeight = height();
  if (Horizontal())
    resize(width(), 0);
  else
    resize(0, height());
}

void TButtonBar::paintEvent(QPaintEvent* AEvent)
{
  // Without the parent's background the bar fills itself with its background role.
  if (!FParentBackground)
  {
    QPainter LPainter(this);
    LPainter.fillRect(rect(), palette().color(backgroundRole()));
  }
  TButtonBarPageScroller::paintEvent(AEvent);
}

void TButtonBar::changeEvent(QEvent* AEvent)
{
  TButtonBarPageScroller::changeEvent(AEvent);
  // A new parent may or may not be a tab sheet, so the panel's background is chosen again.
  if (AEvent->type() == QEvent::ParentChange)
    UpdateParentBackground();
}
