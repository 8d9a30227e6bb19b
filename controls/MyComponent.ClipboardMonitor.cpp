/*
 * Listens to the application clipboard's dataChanged signal while enabled and passes each change
 * to OnChange through ProtectEvent, plus one immediate report on enabling.
 */
#include "MyComponent.ClipboardMonitor.h"

#include "ErrorBoundary.h"

#include <QClipboard>
#include <QGuiApplication>

TMyClipboardMonitor::TMyClipboardMonitor(QObject* AParent) : QObject(AParent)
{
  SetEnabled(true);
}

TMyClipboardMonitor::~TMyClipboardMonitor()
{
  OnChange = nullptr;
  SetEnabled(false);
}

void TMyClipboardMonitor::SetEnabled(bool AValue)
{
  if (FEnabled == AValue)
    return;
  if (AValue)
  {
    // Without a clipboard nothing is connected, but the monitor still counts as enabled and
    // reports once.
    if (QClipboard* LClipboard = QGuiApplication::clipboard())
      FConnection = connect(LClipboard, &QClipboard::dataChanged, this, &TMyClipboardMonitor::ClipboardChanged);
  }
  else
    disconnect(FConnection);
  FEnabled = AValue;
  // Joining reports the current content once, to a handler already set.
  if (AValue)
    ClipboardChanged();
}

void TMyClipboardMonitor::Change()
{
  if (OnChange)
    OnChange(this);
}

void TMyClipboardMonitor::ClipboardChanged()
{
  ProtectEvent([this] { Change(); });
}
