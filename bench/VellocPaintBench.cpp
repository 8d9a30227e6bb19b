#include "../tests/editor-control/HighlighterTestSupport.h"
#include "BenchFixtures.h"
#include "Velloc.h"

#include <QApplication>
#include <QImage>
#include <QStringList>
#include <QTemporaryFile>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace
{

constexpr int ViewColumns = 120;
constexpr int ViewRows = 60;

// The widget application that the benchmark executable makes when it starts
// (the benchmark main makes none).
bool HasWidgetApplication()
{
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Highlighted C lines of exactly ViewColumns columns: keywords, numbers,
// strings, symbols and a trailing comment.
QStringList WideLines(int ACount)
{
  const QStringList LBase = HighlighterTestSupport::GenerateCLikeLines(ACount, 7);
  QStringList LLines;
  LLines.reserve(ACount);
  for (const QString& LLine : LBase)
  {
    QString LWide = LLine;
    while (LWide.size() < ViewColumns)
      LWide += QStringLiteral(" x = y + 42; /* c */");
    LWide.truncate(ViewColumns);
    LLines.append(LWide);
  }
  return LLines;
}

// A control whose text area shows ViewRows rows of ViewColumns columns.
class TPaintView
{
public:
  explicit TPaintView(int ALineCount)
  {
    FWindow.resize(1600, 1200);
    Edit = new TVelloc(&FWindow);
    Edit->Highlighter()->LoadFromFile(BenchFixturePath(QStringLiteral("editor-control/highlighters/c-like.json")));
    // Opened as a user opens a file: highlighted by the load itself.
    FFile.open();
    FFile.write(WideLines(ALineCount).join(QLatin1Char('\n')).toUtf8());
    FFile.flush();
    Edit->LoadFromFile(FFile.fileName());
    Edit->setGeometry(0, 0, 1200, 1000);
    FWindow.show();
    Edit->SizeOrFontChanged(true);
    const int LWidth = Edit->GetLeftMarginWidth() + ViewColumns * Edit->CharWidth() + 2;
    const int LHeight = ViewRows * Edit->LineHeight();
    Edit->resize(Edit->width() + LWidth - Edit->viewport()->width(),
                 Edit->height() + LHeight - Edit->viewport()->height());
    Edit->SizeOrFontChanged(true);
    Image = QImage(Edit->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  }

  void Paint() { Edit->viewport()->render(&Image); }

  TVelloc* Edit;
  QImage Image;

private:
  QTemporaryFile FFile;
  QWidget FWindow;
};

void BM_VellocPaintFullScreen(benchmark::State& AState)
{
  if (!HasWidgetApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TPaintView LView(ViewRows * 2);
  for (auto _ : AState)
  {
    LView.Paint();
    benchmark::DoNotOptimize(LView.Image.constBits());
  }
  AState.counters["rows"] = double(LView.Edit->VisibleLineCount());
  AState.counters["runs"] = double(LView.Edit->PaintedRunCount());
}

// One page down per iteration on a 1 M-line document, wrapping to the top.
void BM_VellocPaintScrollPage(benchmark::State& AState)
{
  if (!HasWidgetApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TPaintView LView(1000000);
  const int LPage = std::max(1, LView.Edit->VisibleLineCount());
  for (auto _ : AState)
  {
    int LTop = LView.Edit->TopLine() + LPage;
    if (LTop + LPage > LView.Edit->LineNumbersCount())
      LTop = 1;
    LView.Edit->SetTopLine(LTop);
    LView.Paint();
    benchmark::DoNotOptimize(LView.Image.constBits());
  }
  AState.counters["lines"] = double(LView.Edit->Lines()->Count());
}

} // namespace

BENCHMARK(BM_VellocPaintFullScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VellocPaintScrollPage)->Unit(benchmark::kMillisecond);
