// The benchmarks' main: one widget application for all of them, made before
// the first and destroyed after the last, once what they kept is gone.

#include "WidgetBenchApplication.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  int LArgc = 1;
  char* LArgv[] = {argv[0], nullptr};
  {
    QApplication LApplication(LArgc, LArgv);
    benchmark::RunSpecifiedBenchmarks();
    ReleaseKeptBenchObjects();
  }
  benchmark::Shutdown();
  return 0;
}
