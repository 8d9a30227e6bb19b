#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

using TNotifyEvent = std::function<void(QObject* ASender)>;

// A component timer: it runs while Enabled is set, Interval is above zero and
// OnTimer is assigned, and fires OnTimer on the thread that owns it.
class TTimer : public QObject
{
  Q_OBJECT

public:
  explicit TTimer(QObject* AOwner = nullptr);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  int Interval() const { return FInterval; }
  void SetInterval(int AValue);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent AValue);

  // Whether the underlying timer is counting now.
  bool IsRunning() const { return FTimer.isActive(); }

private:
  void Update();

  QTimer FTimer;
  bool FEnabled = true;
  int FInterval = 1000;
  TNotifyEvent FOnTimer;
};
