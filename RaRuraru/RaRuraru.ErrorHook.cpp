/*
 * Holds one process-wide, replaceable handler for error texts shown to the user. Without a
 * handler, a text goes to standard error when there is no QApplication, and to a modal error
 * dialog otherwise.
 */
#include "RaRuraru.ErrorHook.h"

#include "MessageDialog.h"

#include <QApplication>
#include <cstdio>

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
  // Moving the old handler out leaves the slot empty only until the new one is assigned, and the
  // previous handler is returned whole.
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
  // A tool without widgets cannot show a box: the text goes to standard error.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
  {
    const QByteArray LText = AText.toUtf8();
    std::fprintf(stderr, "%s\n", LText.constData());
    return;
  }
  CreateMessageDialogFormDefault(AText, TMsgDlgType::mtError, TMsgDlgButtons({TMsgDlgBtn::mbOK}), TMsgDlgBtn::mbOK)
    ->ShowModal();
}
