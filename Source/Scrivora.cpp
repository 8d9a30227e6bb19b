#include "Exception.h"
#include "Scrivora.Startup.h"
#include "ScrivoraVersion.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
  try
  {
    QCoreApplication LApplication(argc, argv);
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
