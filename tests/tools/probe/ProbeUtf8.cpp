/*
 * Reports whether a file's whole content is UTF-8 and, if so, whether it carries a byte-order
 * mark. All three verdicts are printed through ProbeOut with exit code 0. Exit code 1 means the
 * file could not be opened, and 2 means a wrong argument count.
 */
#include "Probe.h"

#include "Velloc.Utils.h"

#include <QFile>

namespace ProbeUtf8Command
{
namespace
{

int Run(const QStringList& AArguments)
{
  if (AArguments.size() != 1)
  {
    ProbeError(QStringLiteral("usage: probe is-utf8 FILE\n"));
    return 2;
  }
  QFile LFile(AArguments.first());
  if (!LFile.open(QIODevice::ReadOnly))
  {
    ProbeError(QStringLiteral("cannot open %1: %2\n").arg(AArguments.first(), LFile.errorString()));
    return 1;
  }
  bool LWithBOM = false;
  const bool LUtf8 = IsUTF8(LFile.readAll(), LWithBOM);
  ProbeOut(LUtf8 ? (LWithBOM ? QStringLiteral("utf-8 with byte-order mark\n") : QStringLiteral("utf-8\n"))
                 : QStringLiteral("not utf-8\n"));
  return 0;
}

const TProbeRegistration GRegistration({"is-utf8", "FILE", "tells whether a file's bytes are UTF-8", Run});

} // namespace
} // namespace ProbeUtf8Command
