#pragma once

#include "ErrorBoundary.h"

#include <QStringList>

// Records what reaches the application's error report while it lives.
class TRecordingErrorHook
{
public:
  TRecordingErrorHook()
  {
    FPrevious = SetErrorHook([this](const QString& AMessage) { Messages << AMessage; });
  }
  ~TRecordingErrorHook() { SetErrorHook(FPrevious); }
  TRecordingErrorHook(const TRecordingErrorHook&) = delete;
  TRecordingErrorHook& operator=(const TRecordingErrorHook&) = delete;

  QStringList Messages;

private:
  TErrorHook FPrevious;
};
