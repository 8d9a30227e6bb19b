/*
 * Holds a printer's page metrics in device pixels and reads them lazily. SetPrinter and
 * SetFixedMetrics only mark the metrics stale; the first getter after that runs UpdatePrinter
 * through Updated. UpdatePrinter prefers fixed metrics, then the set printer, then the system
 * default printer at high resolution, then built-in defaults, and Take stores whichever it gets.
 */
#include "Velloc.Print.PrinterInfo.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace
{

int32_t RoundEven(double AValue)
{
  // nearbyint rounds in the current rounding mode, which is half to even by default: 2.5 gives 2
  // and 3.5 gives 4.
  return int32_t(std::nearbyint(AValue));
}

} // namespace

void TVellocPrinterInfo::SetPrinter(QPrinter* APrinter)
{
  FPrinter = APrinter;
  FIsUpdated = false;
}

void TVellocPrinterInfo::SetFixedMetrics(const std::optional<TVellocPrinterMetrics>& AValue)
{
  FFixedMetrics = AValue;
  FIsUpdated = false;
}

TVellocPrinterInfo& TVellocPrinterInfo::Updated()
{
  if (!FIsUpdated)
    UpdatePrinter();
  return *this;
}

void TVellocPrinterInfo::UpdatePrinter()
{
  // The flag is set first so that getters called from here on do not run this again.
  FIsUpdated = true;
  if (FFixedMetrics)
  {
    Take(*FFixedMetrics);
    return;
  }
  if (FPrinter)
  {
    ReadFrom(*FPrinter);
    return;
  }
  const QPrinterInfo LDefault = QPrinterInfo::defaultPrinter();
  // With no printer installed, or none marked as default, the built-in metrics are used.
  if (QPrinterInfo::availablePrinters().isEmpty() || LDefault.isNull())
  {
    FillDefaults();
    return;
  }
  QPrinter LPrinter(LDefault, QPrinter::HighResolution);
  ReadFrom(LPrinter);
}

void TVellocPrinterInfo::FillDefaults()
{
  Take({2481, 3507, 2358, 3407, 65, 50, 300, 300});
}

void TVellocPrinterInfo::Take(const TVellocPrinterMetrics& AMetrics)
{
  FPhysicalWidth = AMetrics.PhysicalWidth;
  FPhysicalHeight = AMetrics.PhysicalHeight;
  FPrintableWidth = AMetrics.PrintableWidth;
  FPrintableHeight = AMetrics.PrintableHeight;
  FLeftMargin = AMetrics.LeftMargin;
  FTopMargin = AMetrics.TopMargin;
  // The right and bottom margins are what remains: a physical width of 2400, a printable width of
  // 2300 and a left margin of 60 give a right margin of 40.
  FRightMargin = FPhysicalWidth - FPrintableWidth - FLeftMargin;
  FBottomMargin = FPhysicalHeight - FPrintableHeight - FTopMargin;
  FXPixPerInch = AMetrics.XPixPerInch;
  FYPixPerInch = AMetrics.YPixPerInch;
  // There are 25.4 mm to the inch, so 300 dpi gives about 11.81 pixels per millimetre.
  FXPixPermm = float(FXPixPerInch / 25.4);
  FYPixPermm = float(FYPixPerInch / 25.4);
}

void TVellocPrinterInfo::ReadFrom(QPrinter& APrinter)
{
  // A painter on the printer has its origin at the printable area's corner,
  // as the offsets below assume.
  const int LResolution = APrinter.resolution();
  const QPageLayout LLayout = APrinter.pageLayout();
  const QRect LFull = LLayout.fullRectPixels(LResolution);
  const QRect LPaint = LLayout.paintRectPixels(LResolution);
  Take({LFull.width(), LFull.height(), LPaint.width(), LPaint.height(), LPaint.left(), LPaint.top(), LResolution,
        LResolution});
}

int32_t TVellocPrinterInfo::PixFromLeft(double AValue)
{
  Updated();
  // 20 mm at 300 dpi is about 236.2 pixels from the paper edge; with a 60-pixel left margin, that
  // is 176 from the printable edge.
  return RoundEven(AValue * double(FXPixPermm) - FLeftMargin);
}

int32_t TVellocPrinterInfo::PixFromRight(double AValue)
{
  Updated();
  return RoundEven(AValue * double(FXPixPermm) - FRightMargin);
}

int32_t TVellocPrinterInfo::PixFromTop(double AValue)
{
  Updated();
  return RoundEven(AValue * double(FYPixPermm) - FTopMargin);
}

int32_t TVellocPrinterInfo::PixFromBottom(double AValue)
{
  Updated();
  return RoundEven(AValue * double(FYPixPermm) - FBottomMargin);
}
