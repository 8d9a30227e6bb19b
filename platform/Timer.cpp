/*
 * Wraps a QTimer behind the enabled, interval and handler properties. Each setter calls Update
 * when its value is set, which stops the QTimer and starts it again only when all three allow it.
 * Each timeout calls the handler with this timer as sender.
 */
#include "Timer.h"

TTimer::TTimer(QObject* AOwner) : QObject(AOwner)
{
  connect(&FTimer, &QTimer::timeout, this,
          [this]
          {
            if (FOnTimer)
              FOnTimer(this);
          });
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool AValue)
{
  if (FEnabled != AValue)
  {
    FEnabled = AValue;
    Update();
  }
}

void TTimer::SetInterval(int AValue)
{
  if (FInterval != AValue)
  {
    FInterval = AValue;
    Update();
  }
}

void TTimer::SetOnTimer(TNotifyEvent AValue)
{
  FOnTimer = std::move(AValue);
  // Runs even when the same handler is set again, which restarts the count.
  Update();
}

void TTimer::Update()
{
  // Every change starts a full interval anew, as the component timer does.
  FTimer.stop();
  if (FEnabled && FInterval > 0 && FOnTimer)
    FTimer.start(FInterval);
}
