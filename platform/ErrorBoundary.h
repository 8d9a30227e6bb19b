#pragma once

#include <QString>
#include <exception>
#include <functional>

// No exception may cross Qt's event dispatch: event handlers, timer slots and
// paint entries run their work through ProtectEvent, which hands a failure to
// the installed hook. The application sets the hook to its own error report;
// without one the failure is logged as a warning.
using TErrorHook = std::function<void(const QString& AMessage)>;

// Returns the hook it replaces; an empty hook restores the default.
TErrorHook SetErrorHook(TErrorHook AHook);

// The text of a caught exception: the message of our own exceptions, what()
// of any other standard one, a fixed text for anything else.
QString ExceptionMessage(const std::exception_ptr& AException);

// Hands the exception to the hook. A hook that throws is contained too.
void HandleException(const std::exception_ptr& AException);

template <typename TWork> void ProtectEvent(TWork&& AWork) noexcept
{
  try
  {
    AWork();
  }
  catch (...)
  {
    HandleException(std::current_exception());
  }
}
