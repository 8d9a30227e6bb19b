#include "ErrorBoundary.h"

#include "Exception.h"

#include <QtGlobal>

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
  TErrorHook LPrevious = std::move(Hook());
  Hook() = std::move(AHook);
  return LPrevious;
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
