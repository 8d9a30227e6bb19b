#pragma once

#include <QString>
#include <exception>
#include <functional>

// The one place failures go that are shown to the user: failures caught at
// the event boundary (ProtectEvent: no exception may cross Qt's event
// dispatch) and the messages the libraries report (ReportErrorMessage). The
// application sets the hook to its message box; tools without a GUI and tests
// install their own.
using TErrorHook = std::function<void(const QString& AMessage)>;

// Returns the hook it replaces; an empty hook restores the default.
TErrorHook SetErrorHook(TErrorHook AHook);

// Hands the text unchanged to the hook. Without one, a program with widgets
// shows it in the message dialog and any other writes it to standard error.
void ReportErrorMessage(const QString& AText);

// What ReportErrorMessage does without a hook; the application installs it
// as its hook when it has no message box of its own.
void ShowErrorMessageDefault(const QString& AText);

// The text of a caught exception: the message of our own exceptions, what()
// of any other standard one, a fixed text for anything else.
QString ExceptionMessage(const std::exception_ptr& AException);

// Hands the exception to the hook; without one the failure is only logged
// (a modal box inside a paint event would do more harm). A hook that throws
// is contained too.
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
