#include "Probe.h"

#include "RaRuraru.SQL.Formatter.Tokenizer.h"

#include <QFile>

namespace
{

// One line per token, so control characters in a value are escaped.
QString Escaped(const QString& AValue)
{
  QString LResult;
  LResult.reserve(AValue.size());
  for (QChar C : AValue)
    switch (C.unicode())
    {
    case '\\': LResult += QLatin1String("\\\\"); break;
    case '\r': LResult += QLatin1String("\\r"); break;
    case '\n': LResult += QLatin1String("\\n"); break;
    case '\t': LResult += QLatin1String("\\t"); break;
    default: LResult += C; break;
    }
  return LResult;
}

int Run(const QStringList& AArguments)
{
  TDatabase LDatabase;
  if (AArguments.size() != 2 || !DatabaseFromName(AArguments[0], LDatabase))
  {
    ProbeError(QStringLiteral("usage: probe sql-tokens DIALECT FILE (DIALECT: Firebird, Informix, InterBase, "
                              "MariaDB, MySQL, Oracle, PostgreSQL, SQLite, Standard, Sybase, Transact)\n"));
    return 2;
  }
  QFile LFile(AArguments[1]);
  if (!LFile.open(QIODevice::ReadOnly))
  {
    ProbeError(QStringLiteral("cannot open %1: %2\n").arg(AArguments[1], LFile.errorString()));
    return 1;
  }
  TSQLTokenizer LTokenizer(LDatabase);
  const TSQLTokenList* LTokens = LTokenizer.Execute(QString::fromUtf8(LFile.readAll()));
  QString LOutput;
  for (const TSQLToken* LToken : *LTokens)
    LOutput += TokenTypeName(LToken->TokenType()) + QLatin1Char('\t') + Escaped(LToken->Value()) + QLatin1Char('\n');
  if (LTokens->HasUnfinishedToken())
    LOutput += QStringLiteral("# unfinished token at the end\n");
  ProbeOut(LOutput);
  return 0;
}

const TProbeRegistration GRegistration({"sql-tokens", "DIALECT FILE",
                                        "prints the SQL tokens of a file, one \"kind<TAB>text\" per line", Run});

} // namespace
