/*
 * Lists the editor commands numbered from 0 to KEditorCommandCount - 1, one per line with number,
 * name, refresh kind and availability, and prints them in a single write.
 */
#include "Probe.h"
#include "Scrivora.Main.Commands.h"

namespace ProbeCommandsCommand
{
namespace
{

int Run(const QStringList& AArgs)
{
  // The command takes no arguments.
  if (!AArgs.isEmpty())
  {
    ProbeError(QStringLiteral("usage: probe commands\n"));
    return 2;
  }
  QString LOut;
  for (int32_t LIndex = 0; LIndex < KEditorCommandCount; ++LIndex)
  {
    const auto LCommand = static_cast<TEditorCommand>(LIndex);
    const TCommandRefresh LRefresh = CommandRefresh(LCommand);
    // A refresh kind other than crRefresh and crNoRefresh prints "nothing"; a line reads like "0
    // NAME refresh available".
    LOut += QStringLiteral("%1 %2 %3 %4\n")
                .arg(LIndex)
                .arg(EditorCommandName(LCommand),
                     LRefresh == TCommandRefresh::crRefresh     ? QStringLiteral("refresh")
                     : LRefresh == TCommandRefresh::crNoRefresh ? QStringLiteral("no-refresh")
                                                                : QStringLiteral("nothing"),
                     IsCommandAvailable(LCommand) ? QStringLiteral("available") : QStringLiteral("unavailable"));
  }
  ProbeOut(LOut);
  return 0;
}

const TProbeRegistration GReg({"commands", "",
                               "the application commands, one a line: number, name, refresh, no-refresh or nothing "
                               "after it, available or unavailable",
                               Run});

} // namespace
} // namespace ProbeCommandsCommand
