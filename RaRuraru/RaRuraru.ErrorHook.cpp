#include "RaRuraru.ErrorHook.h"

#include "MessageDialog.h"

namespace
{

TErrorMessageHandler& Handler()
{
  static TErrorMessageHandler LHandler;
  return LHandler;
}

} // namespace

TErrorMessageHandler SetErrorMessageHandler(TErrorMessageHandler AHandler)
{
  TErrorMessageHandler LPrevious = std::move(Handler());
  Handler() = std::move(AHandler);
  return LPrevious;
}

void ReportErrorMessage(const QString& AText)
{
  if (Handler())
  {
    Handler()(AText);
    return;
  }
  CreateMessageDialogFormDefault(AText, TMsgDlgType::mtError, TMsgDlgButtons({TMsgDlgBtn::mbOK}), TMsgDlgBtn::mbOK)
    ->ShowModal();
}
