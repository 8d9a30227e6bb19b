#include "Probe.h"

#include "Exception.h"
#include "Velloc.h"

namespace ProbeTextRoundtripCommand
{
namespace
{

// Loads a file into an editor control, replaces its text with its own text
// and saves it: a command that replaces the whole text must change no byte.
int Run(const QStringList& AArguments)
{
  if (AArguments.size() != 2)
  {
    ProbeError(QStringLiteral("usage: probe text-roundtrip IN OUT\n"));
    return 2;
  }
  TVelloc LEditor;
  try
  {
    LEditor.LoadFromFile(AArguments.at(0), nullptr);
    LEditor.SetText(LEditor.Text());
    ProbeOut(QStringLiteral("encoding: %1\n").arg(LEditor.Lines()->Encoding()->EncodingName()));
    ProbeOut(QStringLiteral("lines: %1\n").arg(LEditor.Lines()->Count()));
    if (LEditor.Lines()->DecodingErrors() > 0)
      ProbeOut(QStringLiteral("decoding errors: %1\n").arg(LEditor.Lines()->DecodingErrors()));
    LEditor.SaveToFile(AArguments.at(1), nullptr);
    if (LEditor.Lines()->EncodingErrors() > 0)
      ProbeOut(QStringLiteral("encoding errors: %1\n").arg(LEditor.Lines()->EncodingErrors()));
  }
  catch (const Exception& E)
  {
    ProbeError(E.Message() + QLatin1Char('\n'));
    return 1;
  }
  return 0;
}

const TProbeRegistration GReg({"text-roundtrip", "IN OUT",
                               "loads a file into an editor control, sets its text to its own text and saves it", Run,
                               true});

} // namespace
} // namespace ProbeTextRoundtripCommand
