#include "Velloc.Utils.h"

#include <benchmark/benchmark.h>

namespace
{

// The load's encoding test runs over the first block of every file.
void BM_IsUTF8_Block(benchmark::State& AState)
{
  QByteArray LBlock;
  while (LBlock.size() < 512 * 1024)
    LBlock += "The quick brown fox \xC3\xA9t\xC3\xA9 jumps over the lazy dog \xE2\x82\xAC 42\r\n";
  for (auto _ : AState)
  {
    bool LWithBOM = false;
    benchmark::DoNotOptimize(IsUTF8(LBlock, LWithBOM, true));
  }
  AState.SetBytesProcessed(int64_t(AState.iterations()) * LBlock.size());
}
BENCHMARK(BM_IsUTF8_Block);

// Tab expansion runs for every painted and measured line.
void BM_ConvertTabs_Line(benchmark::State& AState)
{
  const QString LLine = QStringLiteral("\tif (a)\t{\treturn b;\t}\t// comment with\ttabs\tinside");
  for (auto _ : AState)
  {
    bool LHasTabs = false;
    benchmark::DoNotOptimize(ConvertTabs(LLine, 4, LHasTabs, true));
  }
}
BENCHMARK(BM_ConvertTabs_Line);

} // namespace
