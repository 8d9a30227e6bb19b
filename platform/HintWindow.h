#pragma once

#include <QLabel>
#include <QRect>
#include <QString>

// A small tool-tip window that shows one line of text where it is told,
// without taking the focus.
class THintWindow : public QLabel
{
  Q_OBJECT

public:
  THintWindow();
  ~THintWindow() override;

  // The size the text needs (padding included), no wider than AMaxWidth,
  // placed at (0, 0).
  QRect CalcHintRect(int AMaxWidth, const QString& AHint) const;
  // Shows the text in ARect, given in screen coordinates.
  void ActivateHint(const QRect& ARect, const QString& AHint);
  // Hides the window; it stays usable.
  void ReleaseHandle();
};

// One hint window shared by its users in the process: created by the first
// call, freed when its last user goes away (or when the application quits),
// so no window outlives the application object.
THintWindow* SharedHintWindow();

// A user of the shared hint window: while one exists, a window handed out by
// SharedHintWindow stays alive.
class TSharedHintWindowUser
{
public:
  TSharedHintWindowUser();
  ~TSharedHintWindowUser();
  TSharedHintWindowUser(const TSharedHintWindowUser&) = delete;
  TSharedHintWindowUser& operator=(const TSharedHintWindowUser&) = delete;
};
