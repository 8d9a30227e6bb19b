#pragma once

#include <QTabWidget>
#include <cstdint>

// Which tabs show their close button while close buttons are on.
enum class TCloseButtonsMode : uint8_t
{
  cbmAlways,
  cbmActiveTab,
  cbmInactiveTabs,
  cbmUnderMouse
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

protected:
  void tabInserted(int AIndex) override;
  void tabRemoved(int AIndex) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void UpdateCloseButtons();

  bool FShowCloseBtns = false;
  TCloseButtonsMode FCloseBtnsMode = TCloseButtonsMode::cbmAlways;
  bool FNoActivePage = false;
  int FHoverIndex = -1;
};
