/*
 * Routes user-facing failures to one replaceable hook held in a function-local static. Reported
 * texts fall back to a message dialog or standard error, and exceptions caught at the event
 * boundary fall back to the Qt log. HandleException first turns the exception into text through
 * ExceptionMessage, then calls the hook inside its own try, so a throwing hook cannot escape
 * ProtectEvent's noexcept.
 */
#include "ErrorBoundary.h"

#include "Exception.h"
#include "MessageDialog.h"

#include <QApplication>
#include <cstdio>

namespace
{
TErrorHook& Hook()
{
  static TErrorHook LHook;
  return LHook;
}
} // namespace

TErrorHook SetErrorHook(TErrorHook AHook)
{
  // Moving the old hook out lets the caller keep it and later restore it with another call.
  TErrorHook LPrevious = std::move(Hook());
  Hook() = std::move(AHook);
  return LPrevious;
}

void ShowErrorMessageDefault(const QString& AText)
{
  // A tool without widgets cannot show a box.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
  {
    const QByteArray LText = AText.toUtf8();
    std::fprintf(stderr, "%s\n", LText.constData());
    return;
  }
  CreateMessageDialogFormDefault(AText, TMsgDlgType::mtError, TMsgDlgButtons({TMsgDlgBtn::mbOK}), TMsgDlgBtn::mbOK)
      ->ShowModal();
}

void ReportErrorMessage(const QString& AText)
{
  if (Hook())
  {
    Hook()(AText);
    return;
  }
  ShowErrorMessageDefault(AText);
}

QString ExceptionMessage(const std::exception_ptr& AException)
{
  try
  {
    std::rethrow_exception(AException);
  }
  catch (const Exception& LException)
  {
    return LException.Message();
  }
  catch (const std::exception& LException)
  {
    return QString::fromUtf8(LException.what());
  }
  catch (...)
  {
    return QStringLiteral("Unknown error");
  }
}

void HandleException(const std::exception_ptr& AException)
{
  const QString LMessage = ExceptionMessage(AException);
  try
  {
    if (Hook())
    {
      Hook()(LMessage);
      return;
    }
  }
  catch (...)
  {
    qWarning("The error hook failed while reporting: %s", qUtf8Printable(LMessage));
    return;
  }
  qWarning("%s", qUtf8Printable(LMessage));
}
