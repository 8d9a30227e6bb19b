#pragma once

#include <QPoint>
#include <QWidget>

// A window that floats above its owner without ever taking the focus: the
// owner keeps the keyboard while the window shows.
class TVellocPopupWindow : public QWidget
{
  Q_OBJECT

public:
  explicit TVellocPopupWindow(QWidget* AOwner);

  // Moves the window to the screen point and shows it.
  virtual void ShowPopup(const QPoint& APoint);

  QWidget* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(QWidget* AValue) { FActiveControl = AValue; }

private:
  QWidget* FActiveControl = nullptr;
};
