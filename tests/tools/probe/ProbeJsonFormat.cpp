/*
 * Parses one JSON file with the same reader that highlighters and themes use and prints what
 * ToJSON(false) returns. Exit 2 is a usage error, and exit 1 is a file that cannot be opened or an
 * Exception from parsing.
 */
#include "Probe.h"

#include "Velloc.JSONDataObjects.h"

#include <QFile>

namespace ProbeJsonFormatCommand
{
namespace
{

// Reads FILE with the editor control's JSON reader and writes it back indented.
int Run(const QStringList& AArguments)
{
  if (AArguments.size() != 1)
  {
    ProbeError(QStringLiteral("usage: probe json-format FILE\n"));
    return 2;
  }
  QFile LFile(AArguments.first());
  if (!LFile.open(QIODevice::ReadOnly))
  {
    ProbeError(QStringLiteral("cannot open %1: %2\n").arg(AArguments.first(), LFile.errorString()));
    return 1;
  }
  try
  {
    const std::unique_ptr<TJSONBaseObject> LDocument = TJSONBaseObject::ParseFromStream(LFile);
    // A null document prints nothing and still exits 0.
    if (LDocument)
      ProbeOut(LDocument->ToJSON(false));
    return 0;
  }
  catch (const Exception& E)
  {
    ProbeError(E.Message() + QLatin1Char('\n'));
    return 1;
  }
}

const TProbeRegistration GRegistration(
    {"json-format", "FILE", "reads a JSON file as highlighters and themes are read and writes it back indented", Run});

} // namespace
} // namespace ProbeJsonFormatCommand
