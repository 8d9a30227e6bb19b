#pragma once

#include "Probe.h"

#include "RaRuraru.SQL.Formatter.Types.h"

#include <QFile>

// Reads the arguments "DIALECT FILE" of the SQL subcommands. False, with the
// exit code set and the error written, when they do not serve.
inline bool ReadSqlArguments(const char* ACommand, const QStringList& AArguments, TDatabase& ADatabase, QString& AText,
                             int& AExitCode)
{
  if (AArguments.size() != 2 || !DatabaseFromName(AArguments[0], ADatabase))
  {
    ProbeError(QStringLiteral("usage: probe %1 DIALECT FILE (DIALECT: Firebird, Informix, InterBase, "
                              "MariaDB, MySQL, Oracle, PostgreSQL, SQLite, Standard, Sybase, Transact)\n")
                   .arg(QString::fromLatin1(ACommand)));
    AExitCode = 2;
    return false;
  }
  QFile LFile(AArguments[1]);
  if (!LFile.open(QIODevice::ReadOnly))
  {
    ProbeError(QStringLiteral("cannot open %1: %2\n").arg(AArguments[1], LFile.errorString()));
    AExitCode = 1;
    return false;
  }
  AText = QString::fromUtf8(LFile.readAll());
  return true;
}
