#include "HexEditor.Editor.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace HexEditorViewBench
{

constexpr int32_t GViewSize = 64 * 1024 * 1024;

// Scrolling through a big file one page at a time, painting each page: the
// cost of a frame must not grow with the file, only with the rows shown.
void BM_HexViewScrollPage64MB(benchmark::State& AState)
{
  THexEditor LEditor;
  QByteArray LBytes(GViewSize, Qt::Uninitialized);
  for (int32_t LIndex = 0; LIndex < GViewSize; ++LIndex)
    LBytes[LIndex] = static_cast<char>(LIndex * 131 + (LIndex >> 9));
  LEditor.LoadFromBytes(LBytes);
  LBytes.clear();
  LEditor.resize(1000, 800);
  LEditor.SetShowRuler(true);
  LEditor.SetBytesPerRow(int32_t(AState.range(0)));
  LEditor.Select(1000, 5000);
  QImage LFrame(LEditor.viewport()->size(), QImage::Format_RGB32);
  int32_t LTop = 2;
  for (auto _ : AState)
  {
    LEditor.SetTopRow(LTop);
    LEditor.viewport()->render(&LFrame);
    LTop += LEditor.VisibleRowCount();
    if (LTop >= LEditor.RowCount() - LEditor.VisibleRowCount())
      LTop = 2;
  }
}
// 16 bytes a row, and the widest rows, of which only the columns shown are painted.
BENCHMARK(BM_HexViewScrollPage64MB)->Unit(benchmark::kMillisecond)->Iterations(200)->Arg(16)->Arg(256);

} // namespace HexEditorViewBench
