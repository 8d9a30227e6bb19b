/*
 * Times the SQL token parser on token lists prepared once per benchmark. A 1 MB script and 1,400
 * nested parentheses must parse, while 102,400 nested parentheses and 32,000 nested BEGIN blocks
 * must be refused with ESQLFormatterError. Tokenizing happens before the loop, so each iteration
 * measures only a fresh parser's Execute.
 */
#include "RaRuraru.SQL.Formatter.Parser.h"
#include "RaRuraru.SQL.Formatter.Tokenizer.h"

#include <benchmark/benchmark.h>

namespace
{

void ParseRepeatedly(benchmark::State& AState, const QString& ASQL)
{
  TSQLTokenizer LTokenizer(TDatabase::dbTransact);
  // The token list is made once outside the timed loop and reused by every iteration.
  const TSQLTokenList* LTokens = LTokenizer.Execute(ASQL);
  const TSQLFormatterOptions LOptions;
  for (auto _ : AState)
  {
    // A new parser each round, so no state from the previous parse carries over.
    TSQLTokenParser LParser(TDatabase::dbTransact);
    benchmark::DoNotOptimize(LParser.Execute(*LTokens, LOptions));
  }
}

// Nesting deeper than the limit is refused as soon as the limit is passed:
// 102,400 parentheses, or 32,000 BEGIN ... END blocks, cost no more than the
// first few thousand tokens.
void RefuseRepeatedly(benchmark::State& AState, const QString& ASQL)
{
  TSQLTokenizer LTokenizer(TDatabase::dbMySQL);
  const TSQLTokenList* LTokens = LTokenizer.Execute(ASQL);
  const TSQLFormatterOptions LOptions;
  for (auto _ : AState)
  {
    TSQLTokenParser LParser(TDatabase::dbMySQL);
    try
    {
      benchmark::DoNotOptimize(LParser.Execute(*LTokens, LOptions));
      // Reached only when Execute returns instead of throwing; the benchmark is then marked as
      // failed.
      AState.SkipWithError("not refused");
    }
    catch (const ESQLFormatterError&)
    {
    }
  }
}

void BM_RefuseNestedParens(benchmark::State& AState)
{
  const int LDepth = static_cast<int>(AState.range(0));
  // Depth 102,400 gives 204,800 characters, with every opening parenthesis before any closing one.
  RefuseRepeatedly(AState, QString(LDepth, QLatin1Char('(')) + QString(LDepth, QLatin1Char(')')));
}
BENCHMARK(BM_RefuseNestedParens)->Arg(102400)->Unit(benchmark::kMillisecond);

void BM_RefuseNestedBlocks(benchmark::State& AState)
{
  const int LDepth = static_cast<int>(AState.range(0));
  RefuseRepeatedly(AState, QStringLiteral("BEGIN ").repeated(LDepth) + QStringLiteral("END; ").repeated(LDepth));
}
BENCHMARK(BM_RefuseNestedBlocks)->Arg(32000)->Unit(benchmark::kMillisecond);

// Nesting just under the limit parses in well under a second.
void BM_ParseNestedParens(benchmark::State& AState)
{
  const int LDepth = static_cast<int>(AState.range(0));
  const QString LSQL = QStringLiteral("SELECT ") + QString(LDepth, QLatin1Char('(')) + QStringLiteral("1") +
                       QString(LDepth, QLatin1Char(')'));
  ParseRepeatedly(AState, LSQL);
}
BENCHMARK(BM_ParseNestedParens)->Arg(1400)->Unit(benchmark::kMillisecond);

// A script of ordinary statements, about 1 MB.
void BM_ParseScript(benchmark::State& AState)
{
  const QString LStatement =
      QStringLiteral("SELECT c.id, CASE WHEN o.status = 'x' THEN 1 ELSE 0 END AS done -- flag\r\n"
                     "FROM customers c LEFT OUTER JOIN orders o ON o.customer_id = c.id\r\n"
                     "WHERE c.region IN ('north', 'south') AND o.amount BETWEEN 1 AND 5;\r\n"
                     "INSERT INTO log (id, msg) VALUES (1, 'row');\r\n");
  QString LSQL;
  // Stops at the first length of at least 1,048,576 characters, slightly over because whole
  // statements are appended.
  while (LSQL.size() < 1024 * 1024)
    LSQL += LStatement;
  ParseRepeatedly(AState, LSQL);
}
BENCHMARK(BM_ParseScript)->Unit(benchmark::kMillisecond);

} // namespace
