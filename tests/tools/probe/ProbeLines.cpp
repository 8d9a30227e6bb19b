/*
 * Two line-store subcommands. lines-roundtrip loads a file and reports its encoding, line break,
 * line count and any decoding errors, then saves it to a second file and reports encoding errors.
 * lines-load times a load and prints the process's peak memory. Both turn an Exception from the
 * store into exit 1 and a usage mistake into exit 2.
 */
#include "Probe.h"

#include "Velloc.Lines.h"

#include <QElapsedTimer>
#include <sys/resource.h>

namespace ProbeLinesCommand
{
namespace
{

QString LineBreakName(TVellocLineBreak ALineBreak)
{
  switch (ALineBreak)
  {
  case TVellocLineBreak::lbLF: return QStringLiteral("LF");
  case TVellocLineBreak::lbCR: return QStringLiteral("CR");
  // Besides CRLF, this also names any other value.
  default: return QStringLiteral("CRLF");
  }
}

// Whether the lines carry more than one kind of break.
bool MixedBreaks(const TVellocLines& ALines)
{
  // The `*` below intersects each line's flags with these two break flags.
  constexpr auto CBreaks = TVellocStringFlags{TVellocStringFlag::sfLineBreakCR, TVellocStringFlag::sfLineBreakLF};
  TVellocStringFlags LFirst;
  bool LSeen = false;
  for (int32_t i = 0; i < ALines.Count(); ++i)
  {
    const TVellocStringFlags LBreak = ALines.GetFlags(i) * CBreaks;
    // Lines that carry neither break flag are skipped, so they never count as a different kind.
    if (LBreak.IsEmpty())
      continue;
    // Each set is compared with the one seen before: a line with {CR} after a line with {LF}
    // returns true at once.
    if (LSeen && LBreak != LFirst)
      return true;
    LFirst = LBreak;
    LSeen = true;
  }
  return false;
}

// Takes "--NAME VALUE" out of the arguments.
bool TakeOption(QStringList& AArguments, const QString& AName, QString& AValue)
{
  const qsizetype LIndex = AArguments.indexOf(AName);
  // A missing option is no error and leaves AValue as it was; an option name with nothing after it
  // is an error.
  if (LIndex < 0)
    return true;
  if (LIndex + 1 >= AArguments.size())
    return false;
  AValue = AArguments.at(LIndex + 1);
  // Both words are removed, so the remaining count of two checks only IN and OUT.
  AArguments.remove(LIndex, 2);
  return true;
}

int RunRoundTrip(const QStringList& AArguments)
{
  QStringList LArguments = AArguments;
  QString LEncodingName, LBufferSize;
  if (!TakeOption(LArguments, QStringLiteral("--encoding"), LEncodingName) ||
      !TakeOption(LArguments, QStringLiteral("--buffer-size"), LBufferSize) || LArguments.size() != 2)
  {
    ProbeError(QStringLiteral("usage: probe lines-roundtrip IN OUT [--encoding NAME] [--buffer-size BYTES]\n"));
    return 2;
  }
  // Stays null when no --encoding is given, and LoadFromFile then receives null.
  TVellocEncoding* LEncoding = nullptr;
  if (!LEncodingName.isEmpty())
  {
    LEncoding = TVellocEncoding::GetEncoding(LEncodingName);
    if (!LEncoding)
    {
      ProbeError(QStringLiteral("unknown encoding: %1\n").arg(LEncodingName));
      return 2;
    }
  }
  TVellocLines LLines;
  // The size is at least 1024 bytes: a non-numeric value parses as 0 and becomes 1024, and so does
  // "--buffer-size 100".
  LLines.SetBufferSize(LBufferSize.isEmpty() ? TVellocLines::CDefaultBufferSize : std::max(LBufferSize.toInt(), 1024));
  try
  {
    LLines.LoadFromFile(LArguments.at(0), LEncoding);
    ProbeOut(QStringLiteral("encoding: %1\n").arg(LLines.Encoding()->EncodingName()));
    ProbeOut(QStringLiteral("line break: %1%2\n")
                 .arg(LineBreakName(LLines.LineBreak()), MixedBreaks(LLines) ? QStringLiteral(" (mixed)") : QString()));
    ProbeOut(QStringLiteral("lines: %1\n").arg(LLines.Count()));
    if (LLines.DecodingErrors() > 0)
      ProbeOut(QStringLiteral("decoding errors: %1\n").arg(LLines.DecodingErrors()));
    // Encoding errors are known only once the save has run, so they are printed after it.
    LLines.SaveToFile(LArguments.at(1));
    if (LLines.EncodingErrors() > 0)
      ProbeOut(QStringLiteral("encoding errors: %1\n").arg(LLines.EncodingErrors()));
  }
  catch (const Exception& E)
  {
    ProbeError(E.Message() + QLatin1Char('\n'));
    return 1;
  }
  return 0;
}

int RunLoad(const QStringList& AArguments)
{
  if (AArguments.size() != 1)
  {
    ProbeError(QStringLiteral("usage: probe lines-load FILE\n"));
    return 2;
  }
  TVellocLines LLines;
  LLines.SetBufferSize(TVellocLines::CDefaultBufferSize);
  QElapsedTimer LTimer;
  // The timer covers only the load, not the argument check or the output.
  LTimer.start();
  try
  {
    LLines.LoadFromFile(AArguments.first());
  }
  catch (const Exception& E)
  {
    ProbeError(E.Message() + QLatin1Char('\n'));
    return 1;
  }
  const qint64 LElapsed = LTimer.elapsed();
  rusage LUsage{};
  getrusage(RUSAGE_SELF, &LUsage);
  ProbeOut(QStringLiteral("lines: %1\n").arg(LLines.Count()));
  ProbeOut(QStringLiteral("time: %1 ms\n").arg(LElapsed));
  // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes, printed with one
  // decimal.
  ProbeOut(QStringLiteral("peak memory: %1 MB\n").arg(double(LUsage.ru_maxrss) / 1024.0, 0, 'f', 1));
  return 0;
}

const TProbeRegistration GRoundTrip({"lines-roundtrip", "IN OUT [--encoding NAME] [--buffer-size BYTES]",
                                     "loads a file into a line store and saves it again", RunRoundTrip});
const TProbeRegistration GLoad({"lines-load", "FILE", "loads a file into a line store: lines, time, peak memory",
                                RunLoad});

} // namespace
} // namespace ProbeLinesCommand
