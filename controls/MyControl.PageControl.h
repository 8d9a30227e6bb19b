#pragma once

#include <QPointer>
#include <QTabWidget>
#include <cstdint>
#include <functional>

// Which tabs show their close button while close buttons are on.
enum class TCloseButtonsMode : uint8_t
{
  cbmAlways,
  cbmActiveTab,
  cbmInactiveTabs,
  cbmUnderMouse
};

// How a tab is drawn and acts: a document tab, a button (the trailing new-tab
// page) or a menu.
enum class TTabType : uint8_t
{
  ttTab,
  ttButton,
  ttMenu
};

class TMyPageControl;

// A page of the page control with the stored tab properties; the skin layer
// reads them when it paints the tab.
class TMyTabSheet : public QWidget
{
  Q_OBJECT

public:
  explicit TMyTabSheet(QWidget* AParent = nullptr);

  TMyPageControl* PageControl() const;
  // Appends the page to APageControl (nullptr takes it out).
  void SetPageControl(TMyPageControl* APageControl);
  QString Caption() const;
  void SetCaption(const QString& AValue);
  // -1 while the page is in no page control.
  int32_t PageIndex() const;
  void SetPageIndex(int32_t AValue);
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool AValue);
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t AValue) { FImageIndex = AValue; }
  TTabType TabType() const { return FTabType; }
  void SetTabType(TTabType AValue);
  const QString& TabSkin() const { return FTabSkin; }
  void SetTabSkin(const QString& AValue) { FTabSkin = AValue; }
  // Only a document tab (ttTab) with UseCloseBtn shows a close button.
  bool UseCloseBtn() const { return FUseCloseBtn; }
  void SetUseCloseBtn(bool AValue);
  bool DimPage() const { return FDimPage; }
  void SetDimPage(bool AValue) { FDimPage = AValue; }

private:
  QString FCaption;
  bool FTabVisible = true;
  int32_t FImageIndex = -1;
  TTabType FTabType = TTabType::ttTab;
  QString FTabSkin;
  bool FUseCloseBtn = true;
  bool FDimPage = false;
};

// The program's page control: tabs over pages, close buttons by mode, and
// the state of no page active (a control holding only its trailing button
// page shows none).
class TMyPageControl : public QTabWidget
{
  Q_OBJECT

public:
  explicit TMyPageControl(QWidget* AParent = nullptr);

  bool ShowCloseBtns() const { return FShowCloseBtns; }
  void SetShowCloseBtns(bool AValue);
  TCloseButtonsMode CloseBtnsMode() const { return FCloseBtnsMode; }
  void SetCloseBtnsMode(TCloseButtonsMode AValue);
  int32_t PageCount() const { return count(); }
  // None while no page is active.
  QWidget* ActivePage() const;
  void SetActivePage(QWidget* APage);
  // A tab sheet of type ttButton was clicked: the main window opens a new
  // document instead of showing that page.
  std::function<void(TMyPageControl* ASender, TMyTabSheet* APage)> OnButtonPageClick;
  // A tab sheet of type ttMenu was clicked: it drops down a menu instead of
  // showing its empty page.
  std::function<void(TMyPageControl* ASender, TMyTabSheet* APage)> OnMenuPageClick;
  // A tab's close button was clicked. ACanClose starts true; a handler that
  // closes the tab itself (or keeps it) sets it false, else the page goes.
  std::function<void(TMyPageControl* ASender, int32_t ATabIndex, bool& ACanClose)> OnCloseBtnClick;
  // A double click on a document tab or on the bar beside the tabs.
  std::function<void(TMyPageControl* ASender)> OnDblClick;
  // Any mouse button pressed on the tab bar, APos in the control's
  // coordinates; runs before the bar handles the press.
  std::function<void(TMyPageControl* ASender, Qt::MouseButton AButton, const QPoint& APos)> OnMouseDown;
  // The active tab changed by the user (a click or a key on the tab bar), not
  // by the program.
  std::function<void(TMyPageControl* ASender)> OnChange;
  // The tab under the mouse as the bar last saw it (press or move); -1 over
  // no tab.
  int32_t GetTabUnderMouse() const { return FTabUnderMouse; }
  // Tabs can be dragged within the control and to another page control of
  // the same Tag; the drop happens while the mouse moves.
  bool TabDragDrop() const { return FTabDragDrop; }
  void SetTabDragDrop(bool AValue) { FTabDragDrop = AValue; }
  // A drag starts only while Shift is held.
  bool HoldShiftToDragDrop() const { return FHoldShiftToDragDrop; }
  void SetHoldShiftToDragDrop(bool AValue) { FHoldShiftToDragDrop = AValue; }
  // A right press on a tab makes it active (with OnChange) before its menu.
  bool RightClickSelect() const { return FRightClickSelect; }
  void SetRightClickSelect(bool AValue) { FRightClickSelect = AValue; }
  // The tab being dragged: the active page when the drag began.
  TMyTabSheet* ActiveDragTabSheet() const { return FActiveDragTabSheet.data(); }
  // Groups page controls: tabs move only between controls of equal Tag. Kept
  // as the dynamic property "Tag", which owners may also set directly.
  int32_t Tag() const { return property("Tag").toInt(); }
  void SetTag(int32_t AValue) { setProperty("Tag", AValue); }
  // Raised on the control a tab was dragged into from another one.
  std::function<void(TMyPageControl* ASender)> OnAfterDragDrop;
  // The index of the N-th visible page (N from 0); -1 when there are N or
  // fewer visible tabs.
  int32_t GetVisiblePageIndex(int32_t AVisibleIndex) const;
  // The redraw lock: nested; the last unlock repaints.
  void BeginUpdate();
  void EndUpdate();
  // Shows each tab's close button as the mode and the tab ask; a button or
  // menu tab, or one without UseCloseBtn, has none. A click on a close
  // button raises tabCloseRequested with the tab's index.
  void UpdateCloseButtons();

protected:
  void tabInserted(int AIndex) override;
  void tabRemoved(int AIndex) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  QWidget* NewCloseButton();
  bool IsTabPage(int32_t AIndex) const;
  int32_t ActivePageIndex() const;
  void DragMove(const QPoint& AGlobalPos);
  void EndDrag();
  // A drag of ASource's tab is over this control at APos (own coordinates):
  // true when accepted, and then the drop is done.
  bool DragOver(TMyPageControl* ASource, const QPoint& APos);
  void DragDrop(TMyPageControl* ASource, const QPoint& APos);
  void MoveTabHere(TMyTabSheet* ATabSheet);
  // No page active when only a button page is left.
  void CheckButtonPageAlone();

  bool FShowCloseBtns = false;
  TCloseButtonsMode FCloseBtnsMode = TCloseButtonsMode::cbmAlways;
  bool FNoActivePage = false;
  int FHoverIndex = -1;
  int FUpdateLock = 0;
  int32_t FTabUnderMouse = -1;
  // Set while the tab bar handles a press or a key, so that a change it
  // makes is the user's.
  int FUserInput = 0;
  bool FTabDragDrop = false;
  bool FHoldShiftToDragDrop = false;
  bool FRightClickSelect = false;
  QPointer<TMyTabSheet> FActiveDragTabSheet;
  // A left press that may become a drag, and whether it has become one.
  bool FDragPending = false;
  bool FDragging = false;
  QPoint FDragStart;
};
