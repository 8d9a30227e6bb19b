/*
 * Registers the translate probe command, which reads a text file, points the translation service
 * at the given base URL and optionally sets a timeout. It then translates the whole text from one
 * language code to another and prints either the result or "error" with the message. A missing
 * base, language or file prints usage and returns 2.
 */
#include "ProbeTextFile.h"

#include "RaRuraru.Google.Translate.h"

namespace ProbeTranslateCommand
{
namespace
{

int Run(const QStringList& AArguments)
{
  QString LBase;
  QString LFrom;
  QString LTo;
  QString LFile;
  // A value of -1 leaves the service's timeout untouched. Only positive values are passed on, so
  // "--timeout 0" or a non-number, which toInt turns into 0, changes nothing.
  int LTimeout = -1;
  for (int LIndex = 0; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments[LIndex];
    const bool LHasValue = LIndex + 1 < AArguments.size();
    if (LArgument == QLatin1String("--url") && LHasValue)
      LBase = AArguments[++LIndex];
    else if (LArgument == QLatin1String("--from") && LHasValue)
      LFrom = AArguments[++LIndex];
    else if (LArgument == QLatin1String("--to") && LHasValue)
      LTo = AArguments[++LIndex];
    else if (LArgument == QLatin1String("--timeout") && LHasValue)
      LTimeout = AArguments[++LIndex].toInt();
    else if (LFile.isEmpty())
      LFile = LArgument;
    else
      LFile.clear(), LFrom.clear();
  }
  // A second file argument clears the file and the source language, so it always ends in the usage
  // message.
  if (LBase.isEmpty() || LFrom.isEmpty() || LTo.isEmpty() || LFile.isEmpty())
  {
    ProbeError(QStringLiteral("usage: probe translate --url BASE [--timeout MS] --from CODE --to CODE FILE\n"));
    return 2;
  }
  QString LText;
  if (!ProbeReadTextFile(LFile, LText))
    return 1;
  SetTranslateServiceBase(QUrl(LBase));
  if (LTimeout > 0)
    SetTranslateTimeoutMilliseconds(LTimeout);
  QString LError;
  const QString LResult = TranslateText(LText, LFrom, LTo, LError);
  // Success is judged by LError being empty, not by the result. An error goes to standard output
  // with exit code 1.
  if (!LError.isEmpty())
  {
    ProbeOut(QStringLiteral("error ") + LError + u'\n');
    return 1;
  }
  ProbeOut(LResult + u'\n');
  return 0;
}

const TProbeRegistration GRegistration({"translate", "--url BASE [--timeout MS] --from CODE --to CODE FILE",
                                        "translates a text file through the translation service at BASE", Run});

} // namespace
} // namespace ProbeTranslateCommand
