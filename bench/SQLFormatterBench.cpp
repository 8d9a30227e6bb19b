#include "RaRuraru.SQL.Formatter.Options.h"

#include "RaRuraru.SQL.Formatter.Parser.h"
#include "RaRuraru.SQL.Formatter.Tokenizer.h"
#include "RaRuraru.SQL.Formatter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <malloc.h>
#include <string>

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

std::unique_ptr<TSQLFormatterOptions> DefaultOptions()
{
  TSQLFormatterOptionsContainer LContainer;
  LContainer.ReadIniFile(QStringLiteral("/nonexistent/defaults.ini"));
  return CreateSQLFormatterOptions(LContainer);
}

// The whole path of the format command: tokens, tree, layout and the check
// that tokenizes the result again. Linear: 1 and 10 MB differ by about 10x.
void BM_FormatSQLScript(benchmark::State& AState)
{
  const QString LSQL = Script(static_cast<int>(AState.range(0)));
  const auto LOptions = DefaultOptions();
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

// The same path stage by stage, each in milliseconds as a counter, so that a
// slow stage shows without a profiler.
void BM_FormatSQLStages(benchmark::State& AState)
{
  using TClock = std::chrono::steady_clock;
  const QString LSQL = Script(static_cast<int>(AState.range(0)));
  const auto LOptions = DefaultOptions();
  TDBObjectList LObjects;
  LObjects.Initialize();
  double LTimes[6] = {};
  for (auto _ : AState)
  {
    TClock::time_point LStart = TClock::now();
    const auto Lap = [&LStart](double& ATotal)
    {
      const TClock::time_point LNow = TClock::now();
      ATotal += std::chrono::duration<double, std::milli>(LNow - LStart).count();
      LStart = LNow;
    };
    auto LTokenizer = std::make_unique<TSQLTokenizer>(TDatabase::dbStandard);
    const TSQLTokenList* LTokens = LTokenizer->Execute(LSQL);
    Lap(LTimes[0]);
    TSQLTokenParser LParser(TDatabase::dbStandard);
    TSQLFormatterOptions LLocal(*LOptions);
    auto LTree = LParser.Execute(*LTokens, LLocal);
    Lap(LTimes[1]);
    TSQLFormatter LFormatter(LLocal);
    LFormatter.DBObjectList = LObjects;
    const QString LResult = LFormatter.Execute(*LTree);
    Lap(LTimes[2]);
    QString LMismatch;
    if (!SQLTokensEquivalent(*LTokens, LResult, TDatabase::dbStandard, LMismatch))
      AState.SkipWithError(LMismatch.toStdString().c_str());
    Lap(LTimes[3]);
    LTree.reset();
    Lap(LTimes[4]);
    LTokenizer.reset();
    Lap(LTimes[5]);
  }
  const char* LNames[6] = {"tokenize_ms", "parse_ms", "format_ms", "check_ms", "free_ms", "free_tokens_ms"};
  for (int I = 0; I < 6; ++I)
    AState.counters[LNames[I]] = LTimes[I] / static_cast<double>(AState.iterations());
}
BENCHMARK(BM_FormatSQLStages)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

// The peak resident memory of this process in bytes since the last reset
// (writing 5 to clear_refs restarts the peak at the present size). The heap
// that earlier benchmarks freed goes back first, so that it is not counted.
void ResetPeakMemory()
{
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}
double PeakMemoryBytes()
{
  std::ifstream LStatus("/proc/self/status");
  for (std::string LLine; std::getline(LStatus, LLine);)
    if (LLine.rfind("VmHWM:", 0) == 0)
      return std::stod(LLine.substr(6)) * 1024.0;
  return 0;
}

// Peak memory of formatting the generated script, as a multiple of its size
// in UTF-8 (as the file on disk): the counter peak_per_input_byte. The peak
// counts the whole process, the input text and the output included.
void BM_FormatSQLPeakMemory(benchmark::State& AState)
{
  const QString LSQL = Script(static_cast<int>(AState.range(0)));
  const double LInputBytes = static_cast<double>(LSQL.toUtf8().size());
  const auto LOptions = DefaultOptions();
  TDBObjectList LObjects;
  LObjects.Initialize();
  double LPeak = 0;
  for (auto _ : AState)
  {
    ResetPeakMemory();
    QString LError;
    benchmark::DoNotOptimize(FormatSQL(LSQL, TDatabase::dbStandard, LObjects, *LOptions, false, LError));
    if (!LError.isEmpty())
      AState.SkipWithError(LError.toStdString().c_str());
    LPeak = std::max(LPeak, PeakMemoryBytes());
  }
  AState.counters["peak_mb"] = LPeak / (1024.0 * 1024.0);
  AState.counters["peak_per_input_byte"] = LPeak / LInputBytes;
}
BENCHMARK(BM_FormatSQLPeakMemory)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
