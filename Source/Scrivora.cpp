#include "ScrivoraVersion.h"

#include <cstdio>

int main(int, char**)
{
  std::fprintf(stderr, "Scrivora %s\n", SCRIVORA_VERSION);
  std::fprintf(stderr, "The main window is not built yet.\n");
  return 0;
}
