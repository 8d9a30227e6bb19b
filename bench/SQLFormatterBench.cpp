#include "RaRuraru.SQL.Formatter.Options.h"

#include <benchmark/benchmark.h>

namespace
{

// A generated script of ordinary statements of the given size in MB.
QString Script(int AMegabytes)
{
  const QString LStatements =
      QStringLiteral("SELECT c.id, c.name, CASE WHEN o.status = 'x' THEN 1 ELSE 0 END AS done -- flag\r\n"
                     "FROM customers c LEFT OUTER JOIN orders o ON o.customer_id = c.id\r\n"
                     "WHERE c.region IN ('north', 'south') AND o.amount BETWEEN 1 AND 5\r\n"
                     "GROUP BY c.id, c.name ORDER BY c.name;\r\n"
                     "INSERT INTO log (id, msg) VALUES (1, 'row'), (2, 'two');\r\n"
                     "UPDATE t SET a = f(a, 2), b = (b + 1) * 2 WHERE id = 3;\r\n");
  QString LSQL;
  LSQL.reserve(AMegabytes * 1024 * 1024 + LStatements.size());
  while (LSQL.size() < AMegabytes * 1024 * 1024)
    LSQL += LStatements;
  return LSQL;
}

// The whole path of the format command: tokens, tree, layout and the check
// that tokenizes the result again. Linear: 1 and 10 MB differ by about 10x.
void BM_FormatSQLScript(benchmark::State& AState)
{
  const QString LSQL = Script(static_cast<int>(AState.range(0)));
  TSQLFormatterOptionsContainer LContainer;
  LContainer.ReadIniFile(QStringLiteral("/nonexistent/defaults.ini"));
  const auto LOptions = CreateSQLFormatterOptions(LContainer);
  TDBObjectList LObjects;
  LObjects.Initialize();
  for (auto _ : AState)
  {
    QString LError;
    benchmark::DoNotOptimize(FormatSQL(LSQL, TDatabase::dbStandard, LObjects, *LOptions, false, LError));
    if (!LError.isEmpty())
      AState.SkipWithError(LError.toStdString().c_str());
  }
  AState.SetBytesProcessed(int64_t(AState.iterations()) * LSQL.size() * 2);
}
BENCHMARK(BM_FormatSQLScript)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
