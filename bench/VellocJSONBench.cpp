/*
 * Builds a definition-like JSON document of about the asked size, then times three things on it:
 * parsing it from UTF-8 bytes, parsing it from a UTF-16 string, and writing a parsed copy back out
 * as text. Each benchmark builds its input once with MakeDocument, outside the timed loop. Each
 * reports throughput from the input's length.
 */
#include "Velloc.JSONDataObjects.h"

#include <algorithm>
#include <benchmark/benchmark.h>

namespace
{

// A definition-like document of about AKilobytes: ranges with attributes,
// keyword lists and nested objects, indented as the program writes them.
QByteArray MakeDocument(int64_t AKilobytes)
{
  TJSONObject LRoot;
  TJSONArray* LRanges = LRoot.ValueObject("Highlighter")->ValueArray("Ranges");
  uint32_t LSeed = 12345;
  int LIndex = 0;
  qsizetype LBatchSize = 0;
  // The first batch always runs, since LBatchSize starts at zero. After that each batch adds its
  // measured size to LSize. If one batch writes 40,000 characters and 1024 KB is asked, LSize
  // takes the values 0, 40,000, …, 1,040,000, so 27 batches run and the text can pass the target
  // by up to one batch.
  for (qsizetype LSize = 0; LSize < AKilobytes * 1024; LSize += LBatchSize)
  {
    for (int LBatch = 0; LBatch < 64; ++LBatch, ++LIndex)
    {
      TJSONObject* LRange = LRanges->AddObject();
      LRange->SetValueString("Type", QStringLiteral("Range%1").arg(LIndex));
      LRange->ValueObject("Attributes")->SetValueString("Element", "Comment");
      LRange->ValueObject("Properties")->SetValueBoolean("CaseSensitive", LIndex % 2 == 0);
      TJSONObject* LToken = LRange->ValueObject("TokenRange");
      LToken->SetValueString("Open", "/*");
      LToken->SetValueString("Close", "*/\t\"quoted\"");
      TJSONArray* LWords = LRange->ValueArray("Words");
      for (int LWord = 0; LWord < 12; ++LWord)
      {
        // A fixed seed and a fixed multiply-add give the same word list on every run, so sizes and
        // timings compare between runs.
        LSeed = LSeed * 1103515245u + 12345u;
        LWords->Add(QStringLiteral("keyword%1\u00e9").arg(LSeed % 100000));
      }
    }
    // Batches are alike: the first one's written size stands for the others.
    if (LBatchSize == 0)
      LBatchSize = std::max<qsizetype>(1, LRoot.ToJSON(false).size());
  }
  return LRoot.ToJSON(false).toUtf8();
}

void BM_JSONReadUtf8(benchmark::State& AState)
{
  const QByteArray LText = MakeDocument(AState.range(0));
  for (auto _ : AState)
    benchmark::DoNotOptimize(TJSONBaseObject::ParseUtf8Bytes(LText.constData(), LText.size()));
  AState.SetBytesProcessed(int64_t(AState.iterations()) * LText.size());
}
BENCHMARK(BM_JSONReadUtf8)->Arg(1024)->Arg(16 * 1024)->Unit(benchmark::kMillisecond);

void BM_JSONReadUtf16(benchmark::State& AState)
{
  const QString LText = QString::fromUtf8(MakeDocument(AState.range(0)));
  for (auto _ : AState)
    benchmark::DoNotOptimize(TJSONBaseObject::Parse(LText));
  // Two bytes per UTF-16 unit, so this throughput is counted in memory bytes rather than in the
  // UTF-8 bytes used by the other two benchmarks.
  AState.SetBytesProcessed(int64_t(AState.iterations()) * LText.size() * 2);
}
BENCHMARK(BM_JSONReadUtf16)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_JSONWriteIndented(benchmark::State& AState)
{
  const QByteArray LText = MakeDocument(AState.range(0));
  const std::unique_ptr<TJSONBaseObject> LDocument = TJSONBaseObject::Parse(LText);
  for (auto _ : AState)
    benchmark::DoNotOptimize(LDocument->ToJSON(false));
  // Throughput is counted from the UTF-8 input's length, not from the length of the text written.
  AState.SetBytesProcessed(int64_t(AState.iterations()) * LText.size());
}
BENCHMARK(BM_JSONWriteIndented)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace
