// Opening a large picture into an image tab and painting it once, against
// decoding the same file alone.

#include "Image32.View.h"
#include "MyControl.PageControl.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "WidgetBenchApplication.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace
{

// The process id in the name keeps concurrent runs from sharing a file. The atexit lambda captures
// nothing, so it calls this function again to get the same name.
QString LargePictureName()
{
  return QDir::temp().filePath(QStringLiteral("scrivora-bench-picture-%1.png").arg(getpid()));
}

// 8000 x 6000 pixels: gradients with a few shapes, so that it compresses
// like a photograph of simple things rather than like noise or a flat fill.
const QString& LargePicture()
{
  // Built once, on the first call from either benchmark.
  static const QString GPath = []
  {
    const QString LPath = LargePictureName();
    std::atexit([] { QFile::remove(LargePictureName()); });
    QImage LImage(8000, 6000, QImage::Format_RGB32);
    QPainter LPainter(&LImage);
    QLinearGradient LGradient(0, 0, 8000, 6000);
    LGradient.setColorAt(0, Qt::darkBlue);
    LGradient.setColorAt(0.5, Qt::yellow);
    LGradient.setColorAt(1, Qt::darkRed);
    LPainter.fillRect(LImage.rect(), LGradient);
    for (int LIndex = 0; LIndex < 200; ++LIndex)
    {
      // Hues step by 37 degrees. Positions taken modulo 7600 and 5600 keep each 400 × 300 ellipse
      // inside the image: 7599 + 400 < 8000.
      LPainter.setBrush(QColor::fromHsv((LIndex * 37) % 360, 200, 220));
      LPainter.drawEllipse((LIndex * 613) % 7600, (LIndex * 419) % 5600, 400, 300);
    }
    LPainter.end();
    // Without the file no benchmark can run, so a failed save aborts the process.
    if (!LImage.save(LPath, "PNG"))
      std::abort();
    return LPath;
  }();
  return GPath;
}

void BM_ImageDecodeFloor(benchmark::State& AState)
{
  const QString& LFile = LargePicture();
  // Uses the limit TImage32 declares, so the floor decodes under the same allocation cap as the
  // view.
  QImageReader::setAllocationLimit(TImage32::CAllocationLimitMB);
  for (auto _ : AState)
  {
    QImageReader LReader(LFile);
    QImage LImage = LReader.read();
    benchmark::DoNotOptimize(LImage.constBits());
  }
}
BENCHMARK(BM_ImageDecodeFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Times only Open and one repaint; building and destroying the page control and the editor are
// done with the clock paused.
void BM_ImageViewOpen(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  const QString& LFile = LargePicture();
  OptionsContainer().NoIni();
  for (auto _ : AState)
  {
    AState.PauseTiming();
    auto LControl = std::make_unique<TMyPageControl>();
    auto* LNewTab = new TsTabSheet();
    LNewTab->SetTabType(TTabType::ttButton);
    LNewTab->SetPageControl(LControl.get());
    LControl->SetActivePage(nullptr);
    LControl->resize(1200, 900);
    LControl->show();
    auto LEditor = std::make_unique<TEditor>(LControl.get(), nullptr);
    AState.ResumeTiming();
    LEditor->Open(LFile, true);
    TImage32* LImage = LEditor->GetImageView();
    if (!LImage || LImage->Empty())
    {
      AState.SkipWithError("the picture did not open");
      return;
    }
    // A synchronous repaint, so the first paint's cost falls inside the timed span.
    LImage->viewport()->repaint();
    AState.PauseTiming();
    // The editor is destroyed before the control it was built on, the reverse of creation.
    LEditor.reset();
    LControl.reset();
    AState.ResumeTiming();
  }
}
BENCHMARK(BM_ImageViewOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
