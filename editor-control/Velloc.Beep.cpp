/*
 * A single process-wide handler, held in a function-local static, takes the place of
 * QApplication::beep when set; VellocBeep calls whichever one is present.
 */
#include "Velloc.Beep.h"

#include <QApplication>
#include <utility>

namespace
{
TVellocBeepHandler& Handler()
{
  static TVellocBeepHandler LHandler;
  return LHandler;
}
} // namespace

TVellocBeepHandler SetVellocBeepHandler(TVellocBeepHandler AHandler)
{
  return std::exchange(Handler(), std::move(AHandler));
}

void VellocBeep()
{
  if (Handler())
    Handler()();
  else
    QApplication::beep();
}
