/*
 * Loads a recorded macro file and prints "count N", then one line per event with its command code
 * and repeat count, plus whatever that kind of event carries.
 */
#include "Probe.h"

#include "Velloc.MacroRecorder.h"

namespace ProbeMacroCommand
{
namespace
{

QString EventText(const TVellocMacroEvent& AEvent)
{
  // The event kinds are tried in order and the first successful cast wins; the basic kind comes
  // last, and any other event prints "?".
  if (const auto* LChar = dynamic_cast<const TVellocCharEvent*>(&AEvent))
    return QStringLiteral("event %1 %2 char U+%3")
        .arg(TKeyCommands::Char)
        .arg(LChar->RepeatCount)
        .arg(QStringLiteral("%1").arg(LChar->Key.unicode(), 4, 16, QChar(u'0')).toUpper());
  if (const auto* LText = dynamic_cast<const TVellocTextEvent*>(&AEvent))
    return QStringLiteral("event %1 %2 text %3").arg(TKeyCommands::Text).arg(LText->RepeatCount).arg(LText->Value);
  if (const auto* LPosition = dynamic_cast<const TVellocPositionEvent*>(&AEvent))
    return QStringLiteral("event %1 %2 pos %3 %4")
        .arg(LPosition->Command)
        .arg(LPosition->RepeatCount)
        .arg(LPosition->Position.Char)
        .arg(LPosition->Position.Line);
  if (const auto* LBasic = dynamic_cast<const TVellocBasicEvent*>(&AEvent))
    return QStringLiteral("event %1 %2").arg(LBasic->Command).arg(LBasic->RepeatCount);
  return QStringLiteral("event ? %1").arg(AEvent.RepeatCount);
}

int RunMacroDump(const QStringList& AArguments)
{
  if (AArguments.size() != 1)
  {
    ProbeError(QStringLiteral("usage: probe macro-dump FILE\n"));
    return 2;
  }
  TVellocMacroRecorder LRecorder;
  try
  {
    // A load failure thrown as Exception gives exit 1.
    LRecorder.LoadFromFile(AArguments.first());
  }
  catch (const Exception& AError)
  {
    ProbeError(AError.Message() + u'\n');
    return 1;
  }
  QString LOut = QStringLiteral("count %1\n").arg(LRecorder.EventCount());
  for (int32_t LIndex = 0; LIndex < LRecorder.EventCount(); ++LIndex)
    LOut += EventText(*LRecorder.Events(LIndex)) + u'\n';
  ProbeOut(LOut);
  return 0;
}

const TProbeRegistration GMacroDump({"macro-dump", "FILE", "lists the events of a macro file", RunMacroDump});

} // namespace
} // namespace ProbeMacroCommand
