// Caret moves in a document of a million lines with the status bar showing
// the caret and both counts, against the same moves with the bar hidden.

#include "RaRuraru.FileUtils.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Lines.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace
{

// The document needs at least this many lines, or the benchmark skips.
constexpr int KLineCount = 1000000;
constexpr int KMoves = 10000;

const QString& LargeFile()
{
  static const QString GFile = []
  {
    // The process id in the name keeps concurrent runs apart; the atexit handler rebuilds the same
    // name to remove the file.
    const QString LName = QDir::temp().filePath(QStringLiteral("scrivora-bench-statusbar-%1.txt").arg(getpid()));
    std::atexit(
        [] { QFile::remove(QDir::temp().filePath(QStringLiteral("scrivora-bench-statusbar-%1.txt").arg(getpid()))); });
    QFile LFile(LName);
    // The file is required, so failing to create it aborts the process.
    if (!LFile.open(QIODevice::WriteOnly))
      std::abort();
    QByteArray LText;
    for (int LIndex = 0; LIndex < KLineCount; ++LIndex)
      LText += "line " + QByteArray::number(LIndex) + " of the status bar benchmark\n";
    LFile.write(LText);
    return LName;
  }();
  return GFile;
}

void CaretMoves(benchmark::State& AState, bool AStatusBar)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  // The global AppParams are saved, reset and filled from these arguments for the form, then
  // restored both on the skip path and at the end.
  const TAppParams LSaved = AppParams;
  const QStringList LArguments{QStringLiteral("-noini"), LargeFile()};
  AppParams = TAppParams();
  ReadAppParams(LArguments);
  TOptionsContainer& LOptions = OptionsContainer();
  {
    // The inner scope destroys the form before the status bar option is set back to visible and
    // AppParams are restored.
    auto LForm = std::make_unique<TMainForm>(LArguments);
    LOptions.SetStatusBarVisible(AStatusBar);
    LOptions.SetStatusBarShowCaretPosition(true);
    LOptions.SetStatusBarShowCharacterCount(true);
    LOptions.SetStatusBarShowLineCount(true);
    LForm->SetOptions();
    LForm->resize(1000, 700);
    LForm->show();
    TVelloc* LEditor = LForm->ActiveEditor() ? LForm->ActiveEditor()->GetActiveEditor() : nullptr;
    if (!LEditor || LEditor->Lines()->Count() < KLineCount)
    {
      AState.SkipWithError("the document did not open");
      AppParams = LSaved;
      return;
    }
    LEditor->setFocus();
    // Pending show and layout events are handled before the counts and the timed moves.
    QCoreApplication::processEvents();
    // The whole-text count is taken once, before the moves.
    benchmark::DoNotOptimize(LEditor->CharacterCount());
    for (auto _ : AState)
    {
      for (int LMove = 0; LMove < KMoves; ++LMove)
      {
        // Blocks of 100 Down presses alternate with 100 Up presses: move 150 gives 150 % 200 =
        // 150, so Up. The caret swings over a 100-line span and returns to its start each 200
        // moves unless an edge stops it.
        const Qt::Key LKey = LMove % 200 < 100 ? Qt::Key_Down : Qt::Key_Up;
        QKeyEvent LPress(QEvent::KeyPress, LKey, Qt::NoModifier);
        QApplication::sendEvent(LEditor, &LPress);
        QKeyEvent LRelease(QEvent::KeyRelease, LKey, Qt::NoModifier);
        QApplication::sendEvent(LEditor, &LRelease);
        // Every 100 moves the queued events are handled, so repaints and status bar updates are
        // counted in the time.
        if (LMove % 100 == 99)
          QCoreApplication::processEvents();
      }
    }
    AState.counters["moves"] = KMoves;
    // Reports the caret row after the moves, which shows whether it came back to where it began.
    AState.counters["caretRow"] = LEditor->ViewPosition().Row;
  }
  LOptions.SetStatusBarVisible(true);
  AppParams = LSaved;
}

void BM_StatusBarCaretMovesFloor(benchmark::State& AState)
{
  CaretMoves(AState, false);
}

void BM_StatusBarCaretMoves(benchmark::State& AState)
{
  CaretMoves(AState, true);
}

} // namespace

// The floor, with the bar hidden, is registered first; each benchmark runs a single iteration of
// 10,000 moves.
BENCHMARK(BM_StatusBarCaretMovesFloor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StatusBarCaretMoves)->Unit(benchmark::kMillisecond)->Iterations(1);
