/*
 * Registers the theme-roundtrip probe command, which loads a colour theme file into the colours of
 * a highlighter bound to a fake editor, saves those colours to a second file and prints how many
 * elements they hold. Load and save failures are reported separately and return 1; a wrong
 * argument count returns 2.
 */
#include "Probe.h"

#include "../../editor-control/HighlighterTestSupport.h"
#include "Velloc.Highlighter.h"

namespace ProbeThemeRoundtripCommand
{
namespace
{

// Reads a theme file into a default editor and writes the editor's theme out.
int Run(const QStringList& AArgs)
{
  if (AArgs.size() != 2)
  {
    ProbeError(QStringLiteral("usage: probe theme-roundtrip IN OUT\n"));
    return 2;
  }
  // The highlighter is built on the fake editor from the highlighter tests; declared first, the
  // editor is destroyed after the highlighter.
  HighlighterTestSupport::TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  try
  {
    LHighlighter.Colors()->LoadFromFile(AArgs[0]);
  }
  catch (const Exception& E)
  {
    ProbeError(QStringLiteral("cannot read the theme %1: %2\n").arg(AArgs[0], E.Message()));
    return 1;
  }
  try
  {
    LHighlighter.Colors()->SaveToFile(AArgs[1]);
  }
  catch (const Exception& E)
  {
    ProbeError(QStringLiteral("cannot write the theme %1: %2\n").arg(AArgs[1], E.Message()));
    return 1;
  }
  // The count is taken after a successful load and save, from the colours as loaded.
  ProbeOut(QStringLiteral("%1 elements\n").arg(LHighlighter.Colors()->Elements().size()));
  return 0;
}

const TProbeRegistration GReg({"theme-roundtrip", "IN OUT", "reads a colour theme file and writes it again", Run});

} // namespace
} // namespace ProbeThemeRoundtripCommand
