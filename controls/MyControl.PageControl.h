#pragma once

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

  bool FShowCloseBtns = false;
  TCloseButtonsMode FCloseBtnsMode = TCloseButtonsMode::cbmAlways;
  bool FNoActivePage = false;
  int FHoverIndex = -1;
  int FUpdateLock = 0;
  int32_t FTabUnderMouse = -1;
  // Set while the tab bar handles a press or a key, so that a change it
  // makes is the user's.
  int FUserInput = 0;
};
