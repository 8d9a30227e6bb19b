#include "Scrivora.XML.Converter.h"

#include <benchmark/benchmark.h>

namespace
{

// One element with AState.range(0) attributes: the time per attribute must
// stay flat as the count grows.
void BM_XMLToJSONManyAttributes(benchmark::State& AState)
{
  const int64_t LCount = AState.range(0);
  QString LXML = QStringLiteral("<r");
  for (int64_t I = 0; I < LCount; ++I)
    LXML += QStringLiteral(" a%1=\"v%1\"").arg(I);
  LXML += QStringLiteral("/>");
  const TXMLToJSONConverter LConverter;
  for (auto _ : AState)
    benchmark::DoNotOptimize(LConverter.Convert(LXML));
  AState.SetItemsProcessed(AState.iterations() * LCount);
}
BENCHMARK(BM_XMLToJSONManyAttributes)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Many siblings with a few attributes each: the usual shape of a document.
void BM_XMLToJSONManyElements(benchmark::State& AState)
{
  const int64_t LCount = AState.range(0);
  QString LXML = QStringLiteral("<r>");
  for (int64_t I = 0; I < LCount; ++I)
    LXML += QStringLiteral("<e id=\"%1\" kind=\"k\">text %1</e>").arg(I);
  LXML += QStringLiteral("</r>");
  const TXMLToJSONConverter LConverter;
  for (auto _ : AState)
    benchmark::DoNotOptimize(LConverter.Convert(LXML));
  AState.SetItemsProcessed(AState.iterations() * LCount);
}
BENCHMARK(BM_XMLToJSONManyElements)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
