// Loading a 500-page PDF into the view and wheeling through 50 pages, each
// painted, against rendering the same page images with Qt alone.

#include "PDFium.Control.h"
#include "PDFium.Writer.h"
#include "WidgetBenchApplication.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QWheelEvent>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace
{

constexpr int CPdfPages = 500;
constexpr int CWheelPages = 50;
constexpr QSize CViewSize(1280, 800);

QString LongPdfName()
{
  return QDir::temp().filePath(QStringLiteral("scrivora-bench-long-%1.pdf").arg(getpid()));
}

const QString& LongPdf()
{
  static const QString GPath = []
  {
    const QString LPath = LongPdfName();
    std::atexit([] { QFile::remove(LongPdfName()); });
    QList<TPdfMakePage> LPages;
    QString LText;
    for (int LLine = 0; LLine < 40; ++LLine)
      LText += QStringLiteral("Line %1 of a page of plain running text, written to be rendered.\n").arg(LLine);
    for (int LPage = 0; LPage < CPdfPages; ++LPage)
      LPages.append({QSizeF(595, 842), QStringLiteral("Page %1\n").arg(LPage + 1) + LText});
    if (!WritePdfFile(LPath, LPages))
      std::abort();
    return LPath;
  }();
  return GPath;
}

void BM_PDFRenderFloor(benchmark::State& AState)
{
  const QString& LFile = LongPdf();
  // The view's page images at 100 %: one point is PPI / 72 pixels.
  TPDFiumControl LProbe;
  const double LScale = LProbe.PixelsPerInch() / 72.0;
  const QSize LPageSize(int(std::lround(595 * LScale)), int(std::lround(842 * LScale)));
  for (auto _ : AState)
  {
    QPdfDocument LDocument;
    if (LDocument.load(LFile) != QPdfDocument::Error::None)
      std::abort();
    QPdfDocumentRenderOptions LOptions;
    LOptions.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    for (int LPage = 0; LPage <= CWheelPages + 1; ++LPage)
      benchmark::DoNotOptimize(LDocument.render(LPage, LPageSize, LOptions));
  }
}
BENCHMARK(BM_PDFRenderFloor)->Unit(benchmark::kMillisecond);

void BM_PDFViewScroll(benchmark::State& AState)
{
  const QString& LFile = LongPdf();
  // The window is made once; each run loads the document anew.
  TPDFiumControl LView;
  int LPaints = 0;
  LView.OnPaint = [&LPaints](QObject*) { ++LPaints; };
  LView.resize(CViewSize);
  LView.show();
  QCoreApplication::processEvents();
  for (auto _ : AState)
  {
    LPaints = 0;
    LView.LoadFromFile(LFile);
    LView.viewport()->repaint();
    for (int LPage = 0; LPage < CWheelPages; ++LPage)
    {
      // A wheel turn of one page.
      QWidget* LViewport = LView.viewport();
      const int LDelta = LView.GetPageTop(LPage + 1) - LView.GetPageTop(LPage);
      const QPointF LAt(LViewport->width() / 2.0, LViewport->height() / 2.0);
      QWheelEvent LEvent(LAt, LViewport->mapToGlobal(LAt), QPoint(), QPoint(0, -LDelta), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(LViewport, &LEvent);
      LViewport->repaint();
    }
    // Every step painted pages, and the view went as far as asked.
    if (LView.PageIndex() < CWheelPages - 1 || LPaints < CWheelPages + 1)
      std::abort();
  }
}
BENCHMARK(BM_PDFViewScroll)->Unit(benchmark::kMillisecond);

// The thumbnail strip's first paint of the long document beside its view:
// only the rows in view are rendered, so the strip costs about a screen of
// small pages, not the document.
void BM_PDFThumbnailsFirstPaint(benchmark::State& AState)
{
  const QString& LFile = LongPdf();
  QWidget LWindow;
  auto* LLayout = new QHBoxLayout(&LWindow);
  LLayout->setContentsMargins(0, 0, 0, 0);
  auto* LStrip = new TPDFiumControlThumbnails(&LWindow);
  auto* LView = new TPDFiumControl(&LWindow);
  LLayout->addWidget(LStrip);
  LLayout->addWidget(LView);
  LStrip->SetPDFiumControl(LView);
  LWindow.resize(CViewSize);
  LWindow.show();
  QCoreApplication::processEvents();
  for (auto _ : AState)
  {
    const int32_t LBefore = LStrip->RenderedCount();
    LView->LoadFromFile(LFile);
    LStrip->viewport()->repaint();
    // A screen of thumbnails, never the document.
    if (LStrip->RenderedCount() == LBefore || LStrip->RenderedCount() - LBefore > 20)
      std::abort();
  }
  LStrip->SetPDFiumControl(nullptr);
}
BENCHMARK(BM_PDFThumbnailsFirstPaint)->Unit(benchmark::kMillisecond);

// The text of every page with Qt alone: what a first search must read.
void BM_PDFSearchFloor(benchmark::State& AState)
{
  const QString& LFile = LongPdf();
  for (auto _ : AState)
  {
    QPdfDocument LDocument;
    if (LDocument.load(LFile) != QPdfDocument::Error::None)
      std::abort();
    for (int LPage = 0; LPage < LDocument.pageCount(); ++LPage)
      benchmark::DoNotOptimize(LDocument.getAllText(LPage).text());
  }
}
BENCHMARK(BM_PDFSearchFloor)->Unit(benchmark::kMillisecond);

// A first search of a freshly loaded document: a few matches in 500 pages.
void BM_PDFSearch(benchmark::State& AState)
{
  const QString& LFile = LongPdf();
  TPDFiumControl LView;
  LView.resize(CViewSize);
  for (auto _ : AState)
  {
    LView.LoadFromFile(LFile);
    // Pages 25 and 250 to 259.
    if (LView.SearchAll(QStringLiteral("Page 25"), false, true, false) != 11)
      std::abort();
  }
}
BENCHMARK(BM_PDFSearch)->Unit(benchmark::kMillisecond);

// A second search, of another word, reads no page again.
void BM_PDFSearchCached(benchmark::State& AState)
{
  const QString& LFile = LongPdf();
  TPDFiumControl LView;
  LView.resize(CViewSize);
  LView.LoadFromFile(LFile);
  LView.SearchAll(QStringLiteral("Page 25"), false, true, false);
  for (auto _ : AState)
    if (LView.SearchAll(QStringLiteral("Page 49"), false, true, false) != 11)
      std::abort();
}
BENCHMARK(BM_PDFSearchCached)->Unit(benchmark::kMillisecond);

} // namespace
