/*
 * Prints the editor's default key bindings, one per line: the short cut, then a space and the
 * secondary short cut when there is one, then a tab and the command name. Any argument is a usage
 * error.
 */
#include "Probe.h"

#include "Velloc.KeyCommands.h"

namespace ProbeKeymapCommand
{
namespace
{

int Run(const QStringList& AArguments)
{
  if (!AArguments.isEmpty())
  {
    ProbeError(QStringLiteral("usage: probe keymap\n"));
    return 2;
  }
  TVellocKeyCommands LCommands;
  LCommands.ResetDefaults();
  QString LText;
  for (int32_t LIndex = 0; LIndex < LCommands.Count(); ++LIndex)
  {
    const TVellocKeyCommand* LItem = LCommands.Items(LIndex);
    QString LStrokes = ShortCutToText(LItem->ShortCut());
    // A secondary short cut of 0 means there is none.
    if (LItem->SecondaryShortCut() != 0)
      LStrokes += QLatin1Char(' ') + ShortCutToText(LItem->SecondaryShortCut());
    LText += LStrokes + QLatin1Char('\t') + CommandCodeToText(LItem->Command()) + QLatin1Char('\n');
  }
  ProbeOut(LText);
  return 0;
}

const TProbeRegistration GRegistration({"keymap", "", "prints the default keymap as short cut and command name", Run});

} // namespace
} // namespace ProbeKeymapCommand
