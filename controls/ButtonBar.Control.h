#pragma once

#include "Action.h"
#include "Color.h"
#include "Exception.h"
#include "ImageList.h"
#include "Set.h"

#include <QFrame>
#include <QMargins>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TButtonBar;
class TButtonBarCollection;
class TButtonBarCollectionItem;

enum class TButtonBarItemStyle : uint8_t
{
  stButton,
  stDivider,
  stSpace
};

enum class TButtonBarControlStyle : uint8_t
{
  csButton,
  csDropdown,
  csHorizontalDivider,
  csVerticalDivider,
  csSpace
};

enum class TButtonBarOption : uint8_t
{
  opFormatCaptions,
  opIgnoreFocus,
  opSetFocusOnButtonClick, // accepted, has no effect
  opShowCaptions,
  opShowHints
};
using TButtonBarOptions = TSet<TButtonBarOption>;

enum class TButtonLayout : uint8_t
{
  blGlyphLeft,
  blGlyphRight,
  blGlyphTop,
  blGlyphBottom
};

enum class TScrollOrientation : uint8_t
{
  soHorizontal,
  soVertical
};

// Where the bar sits in its parent; AutoSize acts only with alNone.
enum class TAlign : uint8_t
{
  alNone,
  alTop,
  alBottom,
  alLeft,
  alRight,
  alClient,
  alCustom
};

class EButtonBarException : public Exception
{
public:
  using Exception::Exception;
};

// A click or execute handler, compared by identity.
using TButtonBarClickEvent = TAction::TExecuteEvent;
using TButtonBarNotifyEvent = std::function<void(QObject* ASender)>;
using TSTCounterChangedEvent =
    std::function<void(TButtonBarCollectionItem* ASender, int32_t ACounter, int32_t& AImageIndex)>;

class TButtonBarItemCounterColors
{
public:
  TColor Other = 0x8000;
  TColor Zero = 0;
  void Assign(const TButtonBarItemCounterColors& ASource);
};

// A number shown on a button, in Zero's colour at 0 and Other's otherwise.
class TButtonBarItemCounter
{
public:
  TButtonBarItemCounterColors& Colors() { return FColors; }
  const TButtonBarItemCounterColors& Colors() const { return FColors; }
  int32_t FontSize() const { return FFontSize; }
  void SetFontSize(int32_t AValue) { FFontSize = AValue; }
  int32_t Value() const { return FValue; }
  void SetValue(int32_t AValue);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  void Assign(const TButtonBarItemCounter& ASource);
  std::function<void(TButtonBarItemCounter* ASender)> OnChange;

private:
  void Changed();

  TButtonBarItemCounterColors FColors;
  int32_t FFontSize = 8;
  int32_t FValue = 0;
  bool FVisible = false;
};

// Design sizes of a bar (scaled to the screen when used).
class TButtonBarDefaults
{
public:
  int32_t ButtonSize() const { return FButtonSize; }
  void SetButtonSize(int32_t AValue);
  int32_t DividerMargin() const { return FDividerMargin; }
  void SetDividerMargin(int32_t AValue);
  int32_t DividerSize() const { return FDividerSize; }
  void SetDividerSize(int32_t AValue);
  int32_t TextMargin() const { return FTextMargin; }
  void SetTextMargin(int32_t AValue);
  int32_t TextOffset() const { return FTextOffset; }
  void SetTextOffset(int32_t AValue);
  void Assign(const TButtonBarDefaults& ASource);
  std::function<void(TButtonBarDefaults* ASender)> OnChange;

private:
  void Set(int32_t& AField, int32_t AValue);
  void Changed();

  int32_t FButtonSize = 38;
  int32_t FDividerMargin = 5;
  int32_t FDividerSize = 8;
  int32_t FTextMargin = 6;
  int32_t FTextOffset = 0;
};

class TButtonBarItemDropdown
{
public:
  int32_t ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int32_t AValue) { FButtonWidth = AValue; }
  const QString& Hint() const { return FHint; }
  void SetHint(const QString& AValue) { FHint = AValue; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  void Assign(const TButtonBarItemDropdown& ASource);
  std::function<void(TButtonBarItemDropdown* ASender)> OnChange;

private:
  int32_t FButtonWidth = 16;
  QString FHint;
  bool FVisible = false;
};

// One button, divider or space of a bar, or the separate arrow part of a
// button.
class TButtonBarControl : public QToolButton
{
  Q_OBJECT

public:
  explicit TButtonBarControl(QWidget* AParent);
  ~TButtonBarControl() override;

  TColor ArrowColor() const { return FArrowColor; }
  void SetArrowColor(TColor AValue);
  TButtonBarItemCounter& Counter() { return FCounter; }
  bool DropdownButtonVisible() const { return FDropdownButtonVisible; }
  void SetDropdownButtonVisible(bool AValue) { FDropdownButtonVisible = AValue; }
  QMenu* DropdownMenu() const { return FDropdownMenu.data(); }
  void SetDropdownMenu(QMenu* AValue) { FDropdownMenu = AValue; }
  bool IgnoreFocus() const { return FIgnoreFocus; }
  void SetIgnoreFocus(bool AValue) { FIgnoreFocus = AValue; }
  TButtonBarControl* MainControl() const { return FMainControl.data(); }
  void SetMainControl(TButtonBarControl* AValue) { FMainControl = AValue; }
  TButtonBarNotifyEvent OnBeforeMenuDropdown;
  TScrollOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TScrollOrientation AValue) { FOrientation = AValue; }
  bool SkipDropdown() const { return FSkipDropdown; }
  TButtonBarControlStyle Style() const { return FStyle; }
  void SetStyle(TButtonBarControlStyle AValue);

  // What the speed button carries.
  QAction* Action() const { return FAction.data(); }
  void SetAction(QAction* AValue) { FAction = AValue; }
  TButtonBarClickEvent OnClick;
  TButtonBarNotifyEvent OnMouseEnter;
  TButtonBarNotifyEvent OnMouseLeave;
  std::function<void(QObject* ASender, Qt::KeyboardModifiers AShift, const QPoint& APosition)> OnMouseMove;
  bool AllowAllUp = false;
  int32_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int32_t AValue);
  bool Down() const { return isChecked(); }
  void SetDown(bool AValue);
  int32_t Tag = 0;
  bool Flat() const { return autoRaise(); }
  void SetFlat(bool AValue) { setAutoRaise(AValue); }
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout AValue);
  int32_t Margin = -1;
  // Image and text left-aligned (blGlyphLeft) or centred.
  bool AlignLeft = false;
  int32_t Blend = 0;
  uint8_t DisabledGlyphKind = 0;
  bool Reflected = false;
  int32_t TextOffset = 0;
  TImageList* Images() const { return FImages.data(); }
  void SetImages(TImageList* AValue);
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t AValue);
  // Width of the drawn arrow part inside a button that opens its menu.
  int32_t ArrowWidth = 0;

  // A click handler of its own or through its action.
  bool HasClickHandler() const;
  // The speed button's click: the handler, else the action.
  void Click();

protected:
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void enterEvent(QEnterEvent* AEvent) override;
  void leaveEvent(QEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void nextCheckState() override;

private:
  void DoMouseDown(QMouseEvent* AEvent);
  void MenuAboutToHide();
  void UpdateIcon();
  void UpdateToolButtonStyle();

  TColor FArrowColor;
  TButtonBarItemCounter FCounter;
  bool FDropdownButtonVisible = false;
  QPointer<QMenu> FDropdownMenu;
  QPointer<QMenu> FOpenMenu;
  bool FIgnoreFocus = false;
  QPointer<TButtonBarControl> FMainControl;
  TScrollOrientation FOrientation = TScrollOrientation::soHorizontal;
  bool FSkipDropdown = false;
  TButtonBarControlStyle FStyle = TButtonBarControlStyle::csButton;
  QPointer<QAction> FAction;
  int32_t FGroupIndex = 0;
  TButtonLayout FLayout = TButtonLayout::blGlyphTop;
  QPointer<TImageList> FImages;
  int32_t FImageIndex = -1;
};

// The inner panel that carries the buttons, and the panels that carry a
// button with its arrow part.
class TButtonBarPanel : public QFrame
{
  Q_OBJECT

public:
  explicit TButtonBarPanel(QWidget* AParent);
};

// Links an item to its action: the action's changes reach the item through
// QAction::changed; a deleted action is forgotten.
class TButtonBarItemActionLink : public QObject
{
  Q_OBJECT

public:
  explicit TButtonBarItemActionLink(TButtonBarCollectionItem* AClient);

  TButtonBarCollectionItem* Client() const { return FClient; }
  QAction* Action() const { return FAction.data(); }
  void SetAction(QAction* AAction);
  std::function<void()> OnChange;

  // Whether the item still shows the action's value, so a change of the
  // action may pass to it.
  bool IsOnExecuteLinked() const;
  bool IsCaptionLinked() const;
  bool IsCheckedLinked() const;
  bool IsEnabledLinked() const;
  bool IsGroupIndexLinked() const;
  bool IsHintLinked() const;
  bool IsImageIndexLinked() const;
  bool IsVisibleLinked() const;
  void SetOnExecute(const TButtonBarClickEvent& AValue);
  void SetCaption(const QString& AValue);
  void SetChecked(bool AValue);
  void SetEnabled(bool AValue);
  void SetGroupIndex(int32_t AValue);
  void SetHint(const QString& AValue);
  void SetImageIndex(int32_t AValue);
  void SetVisible(bool AValue);

private:
  TButtonBarCollectionItem* FClient;
  QPointer<QAction> FAction;
  QMetaObject::Connection FChanged;
};

// One entry of a bar: a button bound to an action or with its own caption,
// image, hint and click handler, a divider or a space.
class TButtonBarCollectionItem
{
public:
  explicit TButtonBarCollectionItem(TButtonBarCollection* ACollection);
  virtual ~TButtonBarCollectionItem();
  TButtonBarCollectionItem(const TButtonBarCollectionItem&) = delete;
  TButtonBarCollectionItem& operator=(const TButtonBarCollectionItem&) = delete;

  TButtonBarCollection* Collection() const { return FCollection; }
  TButtonBar* Bar() const;
  int32_t Index() const;
  void SetIndex(int32_t AValue);

  QAction* Action() const;
  void SetAction(QAction* AValue);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool AValue);
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& AValue);
  bool Checked() const { return FChecked; }
  void SetChecked(bool AValue);
  TButtonBarItemCounter& Counter() { return FCounter; }
  void SetCounter(const TButtonBarItemCounter& AValue) { FCounter.Assign(AValue); }
  Qt::CursorShape Cursor() const { return FCursor; }
  void SetCursor(Qt::CursorShape AValue) { FCursor = AValue; }
  bool Down() const { return FDown; }
  void SetDown(bool AValue);
  TButtonBarItemDropdown& Dropdown() { return FDropdown; }
  void SetDropdown(const TButtonBarItemDropdown& AValue);
  QMenu* DropdownMenu() const { return FDropdownMenu.data(); }
  void SetDropdownMenu(QMenu* AValue);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  bool Flat() const { return FFlat; }
  void SetFlat(bool AValue);
  int32_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int32_t AValue);
  const QString& Hint() const { return FHint; }
  void SetHint(const QString& AValue);
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t AValue);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout AValue);
  const QString& Name() const { return FName; }
  // Blanks around the name go; a button's name must be new in its bar.
  void SetName(const QString& AValue);
  TButtonBarClickEvent OnClick;
  TSTCounterChangedEvent OnCounterChanged;
  TButtonBarNotifyEvent OnMouseEnter;
  TButtonBarNotifyEvent OnMouseLeave;
  std::function<void(QObject* ASender, Qt::KeyboardModifiers AShift, const QPoint& APosition)> OnMouseMove;
  TButtonBarItemStyle Style() const { return FStyle; }
  void SetStyle(TButtonBarItemStyle AValue);
  int32_t Tag = 0;
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  int32_t Blend() const { return FBlend; }
  void SetBlend(int32_t AValue);
  uint8_t DisabledGlyphKind() const { return FDisabledGlyphKind; }
  void SetDisabledGlyphKind(uint8_t AValue);
  bool Reflected() const { return FReflected; }
  void SetReflected(bool AValue);
  int32_t TextOffset() const { return FTextOffset; }
  void SetTextOffset(int32_t AValue);

  TButtonBarControl* Button() const { return FButton.data(); }
  TButtonBarControl* DropdownButton() const { return FDropdownButton.data(); }
  TButtonBarPanel* ButtonPanel() const { return FButtonPanel.data(); }

  // Ten dashes for a divider or space, else the name, else "(unnamed)".
  QString GetDisplayName() const;
  // The caption as the bar shows it: cleaned with opFormatCaptions.
  QString FormatCaption(const QString& ACaption) const;
  // Lets the link update the item from its action.
  virtual void InitiateAction();
  // Copies the action's values: all of them, or with ACheckDefaults only
  // those the item still has at their defaults.
  virtual void UpdateFromAction(QAction* AAction, bool ACheckDefaults);
  void Assign(const TButtonBarCollectionItem& ASource);

private:
  friend class TButtonBar;
  friend class TButtonBarItemActionLink;
  // Rebuilds this item's button.
  void Refresh();
  // Caption, Checked, ... come from the action while there is one.
  bool OwnValues() const { return Action() == nullptr; }
  void CounterChanged();
  void DropdownChanged();
  void ActionChanged();

  TButtonBarCollection* FCollection;
  std::unique_ptr<TButtonBarItemActionLink> FActionLink;
  bool FAllowAllUp = false;
  QString FCaption;
  bool FChecked = false;
  TButtonBarItemCounter FCounter;
  Qt::CursorShape FCursor = Qt::ArrowCursor;
  bool FDown = false;
  TButtonBarItemDropdown FDropdown;
  QPointer<QMenu> FDropdownMenu;
  bool FEnabled = true;
  bool FFlat = true;
  int32_t FGroupIndex = 0;
  QString FHint;
  int32_t FImageIndex = -1;
  TButtonLayout FLayout = TButtonLayout::blGlyphTop;
  QString FName;
  TButtonBarItemStyle FStyle = TButtonBarItemStyle::stButton;
  bool FVisible = true;
  int32_t FBlend = 0;
  uint8_t FDisabledGlyphKind = 0;
  bool FReflected = false;
  int32_t FTextOffset = 0;
  QPointer<TButtonBarControl> FButton;
  QPointer<TButtonBarPanel> FButtonPanel;
  QPointer<TButtonBarControl> FDropdownButton;
};

class TButtonBarCollection
{
public:
  explicit TButtonBarCollection(TButtonBar* AOwner);
  virtual ~TButtonBarCollection();
  TButtonBarCollection(const TButtonBarCollection&) = delete;
  TButtonBarCollection& operator=(const TButtonBarCollection&) = delete;

  TButtonBar* Owner() const { return FOwner; }
  int32_t Count() const { return int32_t(FItems.size()); }
  TButtonBarCollectionItem* Items(int32_t AIndex) const;
  TButtonBarCollectionItem* Add();
  // Adds an item and moves it to AIndex.
  TButtonBarCollectionItem* Insert(int32_t AIndex);
  void Delete(int32_t AIndex);
  void Clear();
  int32_t IndexOf(const TButtonBarCollectionItem* AItem) const;
  void Move(int32_t AFrom, int32_t ATo);
  // True when an item has that name, letter case ignored.
  bool DoesNameExist(const QString& AName) const;
  void BeginUpdate() { ++FUpdateCount; }
  // The bar builds its buttons when the outermost update ends.
  virtual void EndUpdate();
  int32_t UpdateCount() const { return FUpdateCount; }
  void Assign(const TButtonBarCollection& ASource);

private:
  TButtonBar* FOwner;
  std::vector<std::unique_ptr<TButtonBarCollectionItem>> FItems;
  int32_t FUpdateCount = 0;
};

// Scrolls one control (the inner panel) along the bar, with an arrow button
// at each end while it does not fit.
class TButtonBarPageScroller : public QFrame
{
  Q_OBJECT

public:
  explicit TButtonBarPageScroller(QWidget* AParent = nullptr);

  TScrollOrientation Orientation() const { return FOrientation; }
  virtual void SetOrientation(TScrollOrientation AValue);
  QWidget* Control() const { return FControl.data(); }
  void SetControl(QWidget* AControl);
  int32_t Position() const { return FPosition; }
  void SetPosition(int32_t AValue);
  // Steps the arrows scroll by.
  int32_t ScrollIncrement = 24;
  QToolButton* BackButton() const { return FBack; }
  QToolButton* ForwardButton() const { return FForward; }
  // Places the control and shows the arrows that can scroll.
  void UpdateScroller();

protected:
  void wheelEvent(QWheelEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  int32_t Extent() const;
  int32_t ControlExtent() const;

  TScrollOrientation FOrientation = TScrollOrientation::soHorizontal;
  QPointer<QWidget> FControl;
  int32_t FPosition = 0;
  QToolButton* FBack;
  QToolButton* FForward;
};

// A scrollable row or column of buttons described by its items.
class TButtonBar : public TButtonBarPageScroller
{
  Q_OBJECT

public:
  explicit TButtonBar(QWidget* AParent = nullptr);
  ~TButtonBar() override;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign AValue);
  bool AlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool AValue) { FAlignWithMargins = AValue; }
  QMargins Margins() const { return FMargins; }
  void SetMargins(const QMargins& AValue) { FMargins = AValue; }
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool AValue);
  TButtonBarDefaults& Defaults() { return FDefaults; }
  TImageList* Images() const { return FImages.data(); }
  void SetImages(TImageList* AValue);
  TButtonBarCollection& Items() { return *FItems; }
  void SetItems(const TButtonBarCollection& AValue);
  TButtonBarNotifyEvent OnBeforeMenuDropdown;
  TButtonBarOptions Options() const { return FOptions; }
  void SetOptions(TButtonBarOptions AValue);
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool AValue);
  void SetOrientation(TScrollOrientation AValue) override;

  void Clear();
  void CreateButton(TButtonBarCollectionItem& AItem);
  void UpdateParentBackground();
  TButtonBarCollectionItem* GetItem(int32_t AIndex) const;
  TButtonBarCollectionItem* FindItemByName(const QString& AName) const;
  TButtonBarCollectionItem* GetItemByName(const QString& AName) const;
  TButtonBarControl* GetControlByName(const QString& AName) const;
  void HideButtons(const QStringList& ANames);
  // Builds or refreshes the item's button; nothing during an update.
  void Assign(TButtonBarCollectionItem* AItem);
  // Every "&", then every "...", removed.
  virtual QString CleanCaption(const QString& ACaption) const;
  // Builds every button again and lays them out.
  void Loaded();
  void UpdateLayout();
  TButtonBarPanel* ButtonBarPanel() const { return FButtonBarPanel.data(); }

  // A design size at the screen's resolution.
  int32_t ScaleValue(int32_t AValue) const;
  // The handler a bar gives an action that has a menu but no handler, so
  // that it stays enabled; compared by identity.
  TButtonBarClickEvent EmptyExecuteHandler();

protected:
  void resizeEvent(QResizeEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

private:
  friend class TButtonBarCollection;
  void EmptyExecute(QObject* ASender);
  void Rebuild();
  void SizeBar();
  int32_t CaptionWidth(const QString& ACaption) const;
  bool Horizontal() const { return Orientation() == TScrollOrientation::soHorizontal; }
  bool LiesOnTabSheet() const;
  void ApplyPanelBackground(QWidget* APanel);

  TAlign FAlign = TAlign::alTop;
  bool FAlignWithMargins = false;
  QMargins FMargins{3, 3, 3, 3};
  bool FAutoSize = false;
  TButtonBarDefaults FDefaults;
  QPointer<TImageList> FImages;
  std::unique_ptr<TButtonBarCollection> FItems;
  TButtonBarOptions FOptions{TButtonBarOption::opShowHints};
  bool FParentBackground = true;
  QPointer<TButtonBarPanel> FButtonBarPanel;
  int32_t FHeight = 0;
  int32_t FWidth = 0;
  bool FKeptSize = false;
  bool FDestroying = false;
  bool FInLayout = false;
};
