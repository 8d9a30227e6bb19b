#include "HexEditor.Editor.Document.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int32_t GSize = 100 * 1024 * 1024;

// A 100 MB document, made once: filling it costs more than what is measured.
THexEditorDocument& BigDocument()
{
  static THexEditorDocument* LDoc = []
  {
    auto* LResult = new THexEditorDocument;
    QByteArray LBytes(GSize, Qt::Uninitialized);
    for (int32_t LIndex = 0; LIndex < GSize; ++LIndex)
      LBytes[LIndex] = static_cast<char>(LIndex * 131 + (LIndex >> 9));
    LResult->LoadFromBytes(LBytes);
    LResult->SetInsertMode(true);
    return LResult;
  }();
  return *LDoc;
}

// Typing one byte in insert mode at the start of a big file.
void BM_HexInsertByteAtStart100MB(benchmark::State& AState)
{
  THexEditorDocument& LDoc = BigDocument();
  const uint8_t LByte = 0x41;
  for (auto _ : AState)
  {
    LDoc.InsertBuffer(&LByte, 1, 0);
    AState.PauseTiming();
    LDoc.Undo();
    AState.ResumeTiming();
  }
}
BENCHMARK(BM_HexInsertByteAtStart100MB)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HexUndoInsertAtStart100MB(benchmark::State& AState)
{
  THexEditorDocument& LDoc = BigDocument();
  const uint8_t LByte = 0x41;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    LDoc.InsertBuffer(&LByte, 1, 0);
    AState.ResumeTiming();
    LDoc.Undo();
  }
}
BENCHMARK(BM_HexUndoInsertAtStart100MB)->Unit(benchmark::kMillisecond)->Iterations(20);

// Typing one hex digit in insert mode shifts every later digit of the file.
void BM_HexNibbleInsertAtStart100MB(benchmark::State& AState)
{
  THexEditorDocument& LDoc = BigDocument();
  for (auto _ : AState)
  {
    LDoc.InsertNibble(0, true);
    AState.PauseTiming();
    LDoc.Undo();
    AState.ResumeTiming();
  }
}
BENCHMARK(BM_HexNibbleInsertAtStart100MB)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HexUndoNibbleInsert100MB(benchmark::State& AState)
{
  THexEditorDocument& LDoc = BigDocument();
  for (auto _ : AState)
  {
    AState.PauseTiming();
    LDoc.InsertNibble(0, true);
    AState.ResumeTiming();
    LDoc.Undo();
  }
}
BENCHMARK(BM_HexUndoNibbleInsert100MB)->Unit(benchmark::kMillisecond)->Iterations(10);

// Searching a pattern that is not there: the whole 100 MB are scanned.
void BM_HexFindMissing100MB(benchmark::State& AState)
{
  THexEditorDocument& LDoc = BigDocument();
  const QString LPattern = QStringLiteral("not in the data!");
  for (auto _ : AState)
    benchmark::DoNotOptimize(LDoc.Find(LPattern.constData(), int32_t(LPattern.size()), 0, INT32_MAX, false));
  AState.SetBytesProcessed(int64_t(AState.iterations()) * GSize);
}
BENCHMARK(BM_HexFindMissing100MB)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
