#pragma once

#include <QString>
#include <functional>
#include <optional>

class TEditor;

// A command of the tab manager that "probe tabs" runs as cmd:NAME[:ARG]: it
// gets the argument (empty without one) and gives a result to print, if any.
// False in AValid refuses the argument.
struct TProbeTabCommand
{
  const char* Name;
  std::function<std::optional<QString>(TEditor& AEditor, const QString& AArgument, bool& AValid)> Run;
};

// Null for an unknown name.
const TProbeTabCommand* FindProbeTabCommand(const QString& AName);
