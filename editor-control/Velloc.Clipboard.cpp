/*
 * Routes clipboard access through one replaceable set of functions, built on first use with
 * defaults over Qt's clipboard. Opening retries with growing pauses and turns every failure,
 * whether returned or thrown, into EVellocOpenClipboardException. Placing data hands the QMimeData
 * to the clipboard.
 */
#include "Velloc.Clipboard.h"

#include "Velloc.Texts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

namespace
{

TVellocClipboardSeam DefaultSeam()
{
  TVellocClipboardSeam LSeam;
  LSeam.Open = [](QString&) { return true; };
  LSeam.Close = [] {};
  LSeam.Sleep = [](int32_t AMilliseconds) { QThread::msleep(static_cast<unsigned long>(AMilliseconds)); };
  LSeam.SetData = [](std::unique_ptr<QMimeData>& AData, QString& AError)
  {
    QClipboard* LClipboard = QGuiApplication::clipboard();
    if (!LClipboard)
    {
      AError = QStringLiteral("The system has no clipboard.");
      return false;
    }
    // QClipboard takes ownership of the data. On failure the caller's unique_ptr still owns the
    // data and frees it.
    LClipboard->setMimeData(AData.release());
    return true;
  };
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
  // The current seam is copied before any part is replaced, and the result always has all four
  // parts filled.
  const TVellocClipboardSeam LPrevious = Seam();
  const TVellocClipboardSeam LDefault = DefaultSeam();
  Seam().Open = ASeam.Open ? ASeam.Open : LDefault.Open;
  Seam().Close = ASeam.Close ? ASeam.Close : LDefault.Close;
  Seam().Sleep = ASeam.Sleep ? ASeam.Sleep : LDefault.Sleep;
  Seam().SetData = ASeam.SetData ? ASeam.SetData : LDefault.SetData;
  return LPrevious;
}

namespace
{

[[noreturn]] void RaiseClipboardError(const QString& AError)
{
  throw EVellocOpenClipboardException(VellocText(QStringLiteral("CannotOpenClipboard")) + QStringLiteral("\r\n\r\n") +
                                      AError);
}

} // namespace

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
    // The four pauses add up to 2000 ms before the exception is raised, and LError keeps only the
    // last attempt's text.
    if (LAttempt < CAttempts)
      Seam().Sleep(200 * LAttempt);
  }
  RaiseClipboardError(LError);
}

void CloseVellocClipboard()
{
  Seam().Close();
}

void SetVellocClipboardData(std::unique_ptr<QMimeData> AData)
{
  QString LError;
  if (!Seam().SetData(AData, LError))
    RaiseClipboardError(LError);
}
