/*
 * Provides two probe commands for the system clipboard on a real display: clipboard-watch runs a
 * clipboard monitor for some seconds and prints a line for each change, and clipboard-set puts
 * text on the clipboard and keeps the process running for a hold time. Both run the Qt event loop
 * until a single-shot timer quits it.
 */
#include "Probe.h"

#include "ErrorBoundary.h"
#include "MyComponent.ClipboardMonitor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

namespace ProbeClipboardCommand
{
namespace
{

// Lines go out as they happen: a test reads them while the probe runs.
void WatchOut(const QString& ALine)
{
  ProbeOut(ALine + u'\n');
  std::fflush(stdout);
}

// Accepts whole numbers from 0 to 3600; ASeconds is written even when the check fails.
bool ReadSeconds(const QString& AText, int& ASeconds)
{
  bool LOk = false;
  ASeconds = AText.toInt(&LOk);
  return LOk && ASeconds >= 0 && ASeconds <= 3600;
}

// "--disabled" watches with the monitor switched off; "--throw-first" lets
// the handler fail on the first change.
int RunClipboardWatch(const QStringList& AArguments)
{
  QStringList LArguments = AArguments;
  // The flags are removed wherever they stand, which leaves only the seconds argument.
  const bool LDisabled = LArguments.removeAll(QStringLiteral("--disabled")) > 0;
  const bool LThrowFirst = LArguments.removeAll(QStringLiteral("--throw-first")) > 0;
  int LSeconds = 0;
  if (LArguments.size() != 1 || !ReadSeconds(LArguments[0], LSeconds))
  {
    ProbeError(QStringLiteral("usage: probe clipboard-watch SECONDS [--disabled] [--throw-first]\n"));
    return 2;
  }
  // Errors reported through the hook during the watch are printed as "error:" lines.
  const TErrorHook LPrevious = SetErrorHook([](const QString& AText) { WatchOut(QStringLiteral("error: ") + AText); });
  TMyClipboardMonitor LMonitor;
  bool LThrow = LThrowFirst;
  // With --throw-first the handler throws once and reports normally after that.
  LMonitor.OnChange = [&LThrow](QObject*)
  {
    if (LThrow)
    {
      LThrow = false;
      throw std::runtime_error("the handler failed");
    }
    QString LText = QGuiApplication::clipboard()->text();
    // Backslashes are doubled before newlines become \n, so each change stays on one line and a
    // literal backslash followed by n stays distinguishable: a\b followed by a newline prints
    // a\\b\n.
    LText.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
    WatchOut(QStringLiteral("change: ") + LText);
  };
  LMonitor.SetEnabled(!LDisabled);
  WatchOut(QStringLiteral("watching"));
  // Zero seconds quits as soon as the loop starts.
  QTimer::singleShot(LSeconds * 1000, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
  // The previous hook is restored once the loop has ended.
  SetErrorHook(LPrevious);
  return 0;
}

int RunClipboardSet(const QStringList& AArguments)
{
  int LSeconds = 0;
  if (AArguments.size() != 2 || !ReadSeconds(AArguments[1], LSeconds))
  {
    ProbeError(QStringLiteral("usage: probe clipboard-set TEXT HOLD\n"));
    return 2;
  }
  QGuiApplication::clipboard()->setText(AArguments[0]);
  // The text lives in this process: it is the clipboard's owner while it runs.
  QTimer::singleShot(LSeconds * 1000, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
  return 0;
}

const TProbeRegistration GWatch({"clipboard-watch", "SECONDS [--disabled] [--throw-first]",
                                 "prints a line for each change of the clipboard during SECONDS (real display)",
                                 RunClipboardWatch, true, true});
const TProbeRegistration GSet({"clipboard-set", "TEXT HOLD",
                               "puts TEXT on the clipboard and keeps it for HOLD seconds (real display)",
                               RunClipboardSet, true, true});

} // namespace
} // namespace ProbeClipboardCommand
