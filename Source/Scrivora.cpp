#include "Exception.h"
#include "Scrivora.Startup.h"
#include "ScrivoraVersion.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <cstdio>

int main(int argc, char** argv)
{
  try
  {
    QCoreApplication LApplication(argc, argv);
    // Names the architecture too: the same sources build for x86_64 and i386.
    if (QCoreApplication::arguments().mid(1) == QStringList{QStringLiteral("--version")})
    {
      std::printf("Scrivora %s (%s)\n", SCRIVORA_VERSION, qPrintable(QSysInfo::buildCpuArchitecture()));
      return 0;
    }
    TStartUpHooks LHooks;
    LHooks.RunFirstInstance = [](THandOffQueue&)
    {
      std::fprintf(stderr, "Scrivora %s\n", SCRIVORA_VERSION);
      std::fprintf(stderr, "The main window is not built yet.\n");
      return 0;
    };
    return RunStartUp(QCoreApplication::arguments().mid(1), LHooks);
  }
  catch (const std::exception& E)
  {
    std::fprintf(stderr, "Scrivora: %s\n", E.what());
    return 1;
  }
}
