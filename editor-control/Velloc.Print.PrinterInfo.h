#pragma once

#include <cstdint>

#include <optional>

class QPrinter;

// A printer's metrics in device pixels, for a device given by numbers alone.
struct TVellocPrinterMetrics
{
  int32_t PhysicalWidth = 0;
  int32_t PhysicalHeight = 0;
  int32_t PrintableWidth = 0;
  int32_t PrintableHeight = 0;
  int32_t LeftMargin = 0;
  int32_t TopMargin = 0;
  int32_t XPixPerInch = 0;
  int32_t YPixPerInch = 0;
};

// The metrics of the printer pages are laid out for, read once and kept until
// UpdatePrinter runs again. The printer is the one set here; without one, the
// system's default printer, and with none installed the A4 300-dpi defaults.
class TVellocPrinterInfo
{
public:
  // Not owned; null returns to the system's default printer.
  void SetPrinter(QPrinter* APrinter);
  QPrinter* Printer() const { return FPrinter; }
  // Metrics that win over any printer's, until reset with no value.
  void SetFixedMetrics(const std::optional<TVellocPrinterMetrics>& AValue);

  void UpdatePrinter();

  int32_t BottomMargin() { return Updated().FBottomMargin; }
  int32_t LeftMargin() { return Updated().FLeftMargin; }
  int32_t PhysicalHeight() { return Updated().FPhysicalHeight; }
  int32_t PhysicalWidth() { return Updated().FPhysicalWidth; }
  int32_t PrintableHeight() { return Updated().FPrintableHeight; }
  int32_t PrintableWidth() { return Updated().FPrintableWidth; }
  int32_t RightMargin() { return Updated().FRightMargin; }
  int32_t TopMargin() { return Updated().FTopMargin; }
  int32_t XPixPerInch() { return Updated().FXPixPerInch; }
  int32_t YPixPerInch() { return Updated().FYPixPerInch; }
  float XPixPermm() { return Updated().FXPixPermm; }
  float YPixPermm() { return Updated().FYPixPermm; }
  bool IsUpdated() const { return FIsUpdated; }

  // A distance from a paper edge in millimetres as device pixels from the
  // same edge of the printable area, rounded half to even.
  int32_t PixFromLeft(double AValue);
  int32_t PixFromRight(double AValue);
  int32_t PixFromTop(double AValue);
  int32_t PixFromBottom(double AValue);

private:
  TVellocPrinterInfo& Updated();
  void FillDefaults();
  void ReadFrom(QPrinter& APrinter);
  void Take(const TVellocPrinterMetrics& AMetrics);

  QPrinter* FPrinter = nullptr;
  std::optional<TVellocPrinterMetrics> FFixedMetrics;
  bool FIsUpdated = false;
  int32_t FBottomMargin = 0;
  int32_t FLeftMargin = 0;
  int32_t FPhysicalHeight = 0;
  int32_t FPhysicalWidth = 0;
  int32_t FPrintableHeight = 0;
  int32_t FPrintableWidth = 0;
  int32_t FRightMargin = 0;
  int32_t FTopMargin = 0;
  int32_t FXPixPerInch = 0;
  int32_t FYPixPerInch = 0;
  float FXPixPermm = 0;
  float FYPixPermm = 0;
};
