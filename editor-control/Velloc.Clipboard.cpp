#include "Velloc.Clipboard.h"

#include "Velloc.Texts.h"

#include <QThread>

namespace
{

TVellocClipboardSeam DefaultSeam()
{
  TVellocClipboardSeam LSeam;
  LSeam.Open = [](QString&) { return true; };
  LSeam.Close = [] {};
  LSeam.Sleep = [](int32_t AMilliseconds) { QThread::msleep(static_cast<unsigned long>(AMilliseconds)); };
  return LSeam;
}

TVellocClipboardSeam& Seam()
{
  static TVellocClipboardSeam LSeam = DefaultSeam();
  return LSeam;
}

} // namespace

TVellocClipboardSeam SetVellocClipboardSeam(const TVellocClipboardSeam& ASeam)
{
  const TVellocClipboardSeam LPrevious = Seam();
  const TVellocClipboardSeam LDefault = DefaultSeam();
  Seam().Open = ASeam.Open ? ASeam.Open : LDefault.Open;
  Seam().Close = ASeam.Close ? ASeam.Close : LDefault.Close;
  Seam().Sleep = ASeam.Sleep ? ASeam.Sleep : LDefault.Sleep;
  return LPrevious;
}

bool OpenVellocClipboard()
{
  constexpr int32_t CAttempts = 5;
  QString LError;
  for (int32_t LAttempt = 1; LAttempt <= CAttempts; ++LAttempt)
  {
    try
    {
      LError.clear();
      if (Seam().Open(LError))
        return true;
    }
    catch (const Exception& E)
    {
      LError = E.Message();
    }
    if (LAttempt < CAttempts)
      Seam().Sleep(200 * LAttempt);
  }
  throw EVellocOpenClipboardException(VellocText(QStringLiteral("CannotOpenClipboard")) + QStringLiteral("\r\n\r\n") +
                                      LError);
}

void CloseVellocClipboard()
{
  Seam().Close();
}
