#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <functional>

// A frameless window that shows the screen around the mouse cursor
// enlarged, as a rectangle or a round lens. It follows the cursor on a
// timer while it shows; a double click reports through OnDblClick.
class TMagnifier : public QWidget
{
  Q_OBJECT

public:
  // AArea: screen coordinates of the area to show; a null pixmap when the
  // screen cannot be read.
  using TGrabber = std::function<QPixmap(const QRect& AArea)>;

  explicit TMagnifier(QWidget* AParent = nullptr);

  // 0 default, 1 flat, 2 none.
  int32_t BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(int32_t AValue);
  // 0 rectangle, 1 lens.
  int32_t Style() const { return FStyle; }
  void SetStyle(int32_t AValue);
  // 2, 4, 8 or 16; anything else gives 2.
  int32_t Scaling() const { return FScaling; }
  void SetScaling(int32_t AValue);

  // The top left of the area shown: centred on the cursor.
  QPoint SourceTopLeft(const QPoint& ACursor) const;
  // Reads the screen again and repaints.
  void Refresh();
  // How often the screen was read while showing.
  int32_t GrabCount() const { return FGrabCount; }

  std::function<void()> OnDblClick;

  // The screen can be read here (not, say, under Wayland); asked once.
  static bool Available();
  // Tests replace how the screen is read; an empty one restores the screen.
  static void SetGrabber(TGrabber AGrabber);

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

private:
  void UpdateMask();

  QTimer FTimer;
  QPixmap FShot;
  int32_t FBorderStyle = 0;
  int32_t FStyle = 1;
  int32_t FScaling = 2;
  int32_t FGrabCount = 0;
};
