#include "Probe.h"

#include "RaRuraru.SQL.Formatter.Parser.h"
#include "RaRuraru.SQL.Formatter.Tokenizer.h"

#include <QFile>

namespace
{

int Run(const QStringList& AArguments)
{
  TDatabase LDatabase;
  if (AArguments.size() != 2 || !DatabaseFromName(AArguments[0], LDatabase))
  {
    ProbeError(QStringLiteral("usage: probe sql-tree DIALECT FILE (DIALECT: Firebird, Informix, InterBase, "
                              "MariaDB, MySQL, Oracle, PostgreSQL, SQLite, Standard, Sybase, Transact)\n"));
    return 2;
  }
  QFile LFile(AArguments[1]);
  if (!LFile.open(QIODevice::ReadOnly))
  {
    ProbeError(QStringLiteral("cannot open %1: %2\n").arg(AArguments[1], LFile.errorString()));
    return 1;
  }
  try
  {
    TSQLTokenizer LTokenizer(LDatabase);
    const TSQLTokenList* LTokens = LTokenizer.Execute(QString::fromUtf8(LFile.readAll()));
    TSQLTokenParser LParser(LDatabase);
    const TSQLFormatterOptions LOptions;
    const auto LTree = LParser.Execute(*LTokens, LOptions);
    ProbeOut(SQLParseTreeText(*LTree));
  }
  catch (const Exception& E)
  {
    ProbeError(E.Message() + QLatin1Char('\n'));
    return 1;
  }
  return 0;
}

const TProbeRegistration GRegistration({"sql-tree", "DIALECT FILE",
                                        "prints the SQL parse tree of a file, one node per line, indented by depth",
                                        Run});

} // namespace
