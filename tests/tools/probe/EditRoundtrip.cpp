#include "Probe.h"

#include "Exception.h"
#include "Velloc.h"

namespace ProbeEditRoundtripCommand
{
namespace
{

// Loads a file into an editor control and saves it again, as a document tab
// would: the detected encoding and each line's own break are kept.
int Run(const QStringList& AArguments)
{
  if (AArguments.size() != 2)
  {
    ProbeError(QStringLiteral("usage: probe edit-roundtrip IN OUT\n"));
    return 2;
  }
  TVelloc LEditor;
  try
  {
    LEditor.LoadFromFile(AArguments.at(0), nullptr);
    ProbeOut(QStringLiteral("encoding: %1\n").arg(LEditor.Lines()->Encoding()->EncodingName()));
    ProbeOut(QStringLiteral("lines: %1\n").arg(LEditor.Lines()->Count()));
    if (LEditor.Lines()->DecodingErrors() > 0)
      ProbeOut(QStringLiteral("decoding errors: %1\n").arg(LEditor.Lines()->DecodingErrors()));
    LEditor.SaveToFile(AArguments.at(1), nullptr);
  }
  catch (const Exception& E)
  {
    ProbeError(E.Message() + QLatin1Char('\n'));
    return 1;
  }
  return 0;
}

const TProbeRegistration GReg({"edit-roundtrip", "IN OUT", "loads a file into an editor control and saves it again",
                               Run, true});

} // namespace
} // namespace ProbeEditRoundtripCommand
