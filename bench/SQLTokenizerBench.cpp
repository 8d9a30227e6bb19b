/*
 * Measures tokenizing a generated script of about ten million characters under three dialects,
 * standard, PostgreSQL and MySQL, each passed as the benchmark argument and shown as its label.
 */
#include "RaRuraru.SQL.Formatter.Tokenizer.h"

#include <benchmark/benchmark.h>

namespace
{

// About 10 MB of mixed statements: queries with joins and CASE, comments,
// strings with doubled quotes, and a long INSERT dump.
QString GeneratedScript()
{
  // Built once and shared by every argument, since the static initializer runs only on the first
  // call.
  static const QString GScript = []
  {
    const QString LQuery =
        QStringLiteral("-- report %1\r\n"
                       "SELECT c.id, c.name AS \"Customer Name\", SUM(o.amount * 1.5e-2) AS total,\r\n"
                       "  CASE WHEN o.status = 'it''s done' THEN 1 ELSE 0 END AS done /* flag */\r\n"
                       "FROM customers c LEFT OUTER JOIN orders o ON o.customer_id = c.id AND o.id <> %1\r\n"
                       "WHERE c.created >= '2020-01-01' AND (c.region IN ('north', 'south') OR c.vip = 1)\r\n"
                       "GROUP BY c.id, c.name HAVING COUNT(*) > 10 ORDER BY total DESC;\r\n"
                       "UPDATE stock SET qty = qty - 1, note = note || ' sold' WHERE item = 0x1F%1;\r\n"
                       "INSERT INTO log (id, msg, price) VALUES (%1, 'row %1', $12.50), (%1, N'x', -0.5);\r\n");
    QString LResult;
    LResult.reserve(10 * 1024 * 1024 + 1024);
    // Each round puts the round number in place of every %1, so round 5 yields "-- report 5" and
    // "row 5". The loop ends at the first size of at least 10,485,760 characters.
    for (int I = 0; LResult.size() < 10 * 1024 * 1024; ++I)
      LResult += LQuery.arg(I);
    return LResult;
  }();
  return GScript;
}

void BM_TokenizeScript10MB(benchmark::State& AState)
{
  const QString LScript = GeneratedScript();
  // The argument is the enum value cast back to TDatabase.
  const TDatabase LDatabase = static_cast<TDatabase>(AState.range(0));
  for (auto _ : AState)
  {
    TSQLTokenizer LTokenizer(LDatabase);
    benchmark::DoNotOptimize(LTokenizer.Execute(LScript)->Count());
  }
  // The rate is counted from the QString length, one unit per character.
  AState.SetBytesProcessed(int64_t(AState.iterations()) * LScript.size());
  AState.SetLabel(DatabaseName(LDatabase).toStdString());
}
BENCHMARK(BM_TokenizeScript10MB)
    ->Arg(static_cast<int>(TDatabase::dbStandard))
    ->Arg(static_cast<int>(TDatabase::dbPostgreSQL))
    ->Arg(static_cast<int>(TDatabase::dbMySQL))
    ->Unit(benchmark::kMillisecond);

} // namespace
