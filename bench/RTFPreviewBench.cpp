#include "Scrivora.RTF.Preview.h"
#include "Scrivora.RTFReader.h"

#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace
{

// About 2 MB of rich text in the shapes a word processor writes: formatted
// runs, escapes, Unicode with fallbacks and skipped destinations.
QByteArray RTFBenchSource()
{
  QByteArray LSource = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier "
                       "New;}}{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator bench;}\n";
  while (LSource.size() < 2 * 1024 * 1024)
    LSource += "\\pard\\qj\\li360 Some {\\b bold} and {\\i\\cf1 red italic} text with caf\\'e9, \\u8364? and "
               "\\emdash  a {\\f1\\fs20 code} word{\\*\\bkmkstart x}{\\*\\bkmkend x}.\\par\n";
  return LSource + "}";
}

void BM_RTFReadTwoMegabytes(benchmark::State& AState)
{
  const QByteArray LSource = RTFBenchSource();
  for (auto _ : AState)
    benchmark::DoNotOptimize(TRTFReader::Read(LSource));
  AState.SetBytesProcessed(AState.iterations() * LSource.size());
}
BENCHMARK(BM_RTFReadTwoMegabytes)->Unit(benchmark::kMillisecond);

// What the preview does after a pause in typing: read and fill its document.
void BM_RTFPreviewLoadTwoMegabytes(benchmark::State& AState)
{
  QByteArray LSource = RTFBenchSource();
  TRTFPreviewViewer LViewer;
  LViewer.resize(600, 800);
  for (auto _ : AState)
  {
    // A changed byte each time, so that every round loads.
    LSource[LSource.size() - 2] = LSource[LSource.size() - 2] == '.' ? ',' : '.';
    benchmark::DoNotOptimize(LViewer.SetSource(LSource));
  }
  AState.SetBytesProcessed(AState.iterations() * LSource.size());
}
BENCHMARK(BM_RTFPreviewLoadTwoMegabytes)->Unit(benchmark::kMillisecond);

} // namespace
