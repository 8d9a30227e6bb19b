#include "Velloc.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

constexpr int LineCount = 1000000;

// The control needs a widget application; the benchmark main makes none, and
// one made later as a plain GUI application could not hold widgets.
QApplication* MakeApplication()
{
  if (QCoreApplication::instance())
    return qobject_cast<QApplication*>(QCoreApplication::instance());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int LArgc = 1;
  static char LName[] = "scrivora-bench";
  static char* LArgv[] = {LName, nullptr};
  return new QApplication(LArgc, LArgv);
}
QApplication* const GApplication = MakeApplication();

// Lines of program text of varied length, some longer than the view.
QString DocumentText()
{
  static const QString LPieces[] = {
      QStringLiteral("  if (index < count && items[index].visible)"),
      QStringLiteral("\treturn value;"),
      QString(),
      QStringLiteral("    // a comment that runs on past the right edge of an ordinary window, to be wrapped "
                     "onto a second and a third row when word wrap is on"),
      QStringLiteral("}"),
  };
  QStringList LLines;
  LLines.reserve(LineCount);
  for (int i = 0; i < LineCount; ++i)
    LLines.append(LPieces[i % 5]);
  return LLines.join(QLatin1Char('\n'));
}

void BuildRowMap(benchmark::State& AState, bool AWordWrap)
{
  if (!GApplication)
  {
    AState.SkipWithError("no widget application");
    return;
  }
  QWidget LParent;
  LParent.resize(800, 600);
  auto* LEditor = new TVelloc(&LParent);
  LEditor->setGeometry(0, 0, 800, 600);
  LParent.show();
  LEditor->Lines()->SetTextStr(DocumentText());
  LEditor->WordWrap()->SetActive(AWordWrap);
  for (auto _ : AState)
  {
    LEditor->CreateLineNumbersCache(true);
    benchmark::DoNotOptimize(LEditor->LineNumbersCount());
  }
  AState.counters["rows"] = double(LEditor->LineNumbersCount());
}

void BM_VellocRowMap(benchmark::State& AState)
{
  BuildRowMap(AState, false);
}
void BM_VellocRowMapWordWrap(benchmark::State& AState)
{
  BuildRowMap(AState, true);
}

} // namespace

BENCHMARK(BM_VellocRowMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VellocRowMapWordWrap)->Unit(benchmark::kMillisecond);
