/*
 * Formats the SQL of a file for the dialect given. An optional --options INI, taken from anywhere
 * in the arguments, supplies the formatter settings, and what remains must be DIALECT FILE.
 * Settings with unusable values are reported on the error stream and replaced by defaults. A
 * formatter error or a thrown Exception exits with 1, bad usage with 2, and success prints the
 * formatted text.
 */
#include "ProbeSqlSupport.h"

#include "RaRuraru.SQL.Formatter.Options.h"

namespace ProbeSqlFormatCommand
{
namespace
{

int Run(const QStringList& AArguments)
{
  QStringList LArguments = AArguments;
  QString LOptionsFile;
  const qsizetype LOption = LArguments.indexOf(QStringLiteral("--options"));
  if (LOption >= 0)
  {
    if (LOption + 1 >= LArguments.size())
    {
      ProbeError(QStringLiteral("--options needs an INI file\n"));
      return 2;
    }
    // The value is taken out before the option itself, since removing "--options" first would
    // shift its value down one place.
    LOptionsFile = LArguments.takeAt(LOption + 1);
    LArguments.removeAt(LOption);
  }
  TDatabase LDatabase;
  QString LText;
  int LExitCode = 0;
  if (!ReadSqlArguments("sql-format", LArguments, LDatabase, LText, LExitCode))
    return LExitCode;
  try
  {
    // Without a file the defaults of the settings apply.
    TSQLFormatterOptionsContainer LContainer;
    // ReadIniFile returns the keys whose values it could not use. Each one is reported and the run
    // goes on with the default for it.
    for (const QString& LKey :
         LContainer.ReadIniFile(LOptionsFile.isEmpty() ? QStringLiteral("/nonexistent/none.ini") : LOptionsFile))
      ProbeError(QStringLiteral("option %1: unusable value, default taken\n").arg(LKey));
    const auto LOptions = CreateSQLFormatterOptions(LContainer);
    TDBObjectList LObjects;
    LObjects.Initialize();
    QString LError;
    // A refusal comes back through LError rather than as an exception, and then nothing is printed
    // to standard output.
    const QString LResult = FormatSQL(LText, LDatabase, LObjects, *LOptions, LContainer.IndentUseTab, LError);
    if (!LError.isEmpty())
    {
      ProbeError(LError + QLatin1Char('\n'));
      return 1;
    }
    ProbeOut(LResult + QLatin1Char('\n'));
  }
  catch (const Exception& E)
  {
    ProbeError(E.Message() + QLatin1Char('\n'));
    return 1;
  }
  return 0;
}

const TProbeRegistration GRegistration({"sql-format", "DIALECT FILE [--options INI]",
                                        "prints the SQL of a file formatted, or refuses with the reason", Run});

} // namespace
} // namespace ProbeSqlFormatCommand
