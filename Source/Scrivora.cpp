#include "Exception.h"
#include "Scrivora.Main.h"
#include "Scrivora.RunCommands.h"
#include "Scrivora.Startup.h"
#include "ScrivoraVersion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSysInfo>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
  try
  {
    // A plain application for the election: a later start, which only hands
    // its command line on, needs no display.
    std::unique_ptr<QCoreApplication> LApplication = std::make_unique<QCoreApplication>(argc, argv);
    const QStringList LArguments = QCoreApplication::arguments().mid(1);
    // Names the architecture too: the same sources build for x86_64 and i386.
    if (LArguments == QStringList{QStringLiteral("--version")})
    {
      std::printf("Scrivora %s (%s)\n", SCRIVORA_VERSION, qPrintable(QSysInfo::buildCpuArchitecture()));
      return 0;
    }
    TStartUpHooks LHooks;
    LHooks.ShowCommandList = [] { ShowCommandList(); };
    LHooks.CreateApplication = [&LApplication, &argc, argv]
    {
      LApplication.reset();
      LApplication = std::make_unique<QApplication>(argc, argv);
    };
    LHooks.RunFirstInstance = [&LArguments](THandOffQueue& AQueue) { return RunMainWindow(AQueue, LArguments); };
    return RunStartUp(LArguments, LHooks);
  }
  catch (const std::exception& E)
  {
    std::fprintf(stderr, "Scrivora: %s\n", E.what());
    return 1;
  }
}
