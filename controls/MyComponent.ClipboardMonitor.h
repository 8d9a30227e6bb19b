#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>

// Reports every change of the system clipboard through OnChange while
// Enabled. Enabling reports once at once to a handler already set (the
// constructor's enabling has none yet). Under Wayland the compositor tells
// only a window that has the focus, so changes made while another program is
// active arrive when ours is focused again, or not at all.
class TMyClipboardMonitor : public QObject
{
  Q_OBJECT

public:
  using TNotifyEvent = std::function<void(QObject* ASender)>;

  explicit TMyClipboardMonitor(QObject* AParent = nullptr);
  ~TMyClipboardMonitor() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  TNotifyEvent OnChange;

protected:
  // Fires OnChange; a failure of the handler goes to the application's error
  // hook and the monitor keeps working.
  virtual void Change();

private:
  void ClipboardChanged();

  QMetaObject::Connection FConnection;
  bool FEnabled = false;
};
