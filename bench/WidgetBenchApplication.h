#pragma once

#include <QApplication>

// The widget application benchmarks of controls run in; the benchmark main
// makes none. Null when a plain GUI application was made first, which cannot
// hold widgets. It lives until the process ends: destroyed among the static
// objects it would outlive Qt's own.
inline QApplication* WidgetBenchApplication()
{
  if (QCoreApplication::instance())
    return qobject_cast<QApplication*>(QCoreApplication::instance());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int LArgc = 1;
  static char LName[] = "scrivora-bench";
  static char* LArgv[] = {LName, nullptr};
  static QApplication* const LApplication = new QApplication(LArgc, LArgv);
  return LApplication;
}
