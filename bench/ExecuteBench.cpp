// A tool's output captured into an output tab (`seq 1 2000000`, about 14 MB),
// against appending the same bytes in the same pieces to a bare read-only
// editor: what the capture adds is the process, its pipe and the tab.

#include "MyControl.PageControl.h"
#include "Scrivora.Main.Execute.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Output.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStringDecoder>
#include <benchmark/benchmark.h>

namespace ExecuteBench
{

// Shared by the recorded run and the timed capture, so both give the same 2,000,000 lines.
const QStringList CArguments{QStringLiteral("1"), QStringLiteral("2000000")};

// The pieces the pipe gives when the output is read as it arrives.
const QList<QByteArray>& Pieces()
{
  // Runs seq once and records each readyRead chunk in order; both floors replay exactly these
  // chunks.
  static const QList<QByteArray> LPieces = []
  {
    QList<QByteArray> LResult;
    QProcess LProcess;
    QEventLoop LLoop;
    QObject::connect(&LProcess, &QProcess::readyRead, [&] { LResult.append(LProcess.readAll()); });
    // The local loop blocks until the process finishes.
    QObject::connect(&LProcess, &QProcess::finished, &LLoop, &QEventLoop::quit);
    LProcess.start(QStringLiteral("seq"), CArguments, QIODevice::ReadOnly);
    LLoop.exec();
    // Keeps bytes still buffered after finishing that no readyRead delivered.
    if (const QByteArray LRest = LProcess.readAll(); !LRest.isEmpty())
      LResult.append(LRest);
    return LResult;
  }();
  return LPieces;
}

// What the capture does with each piece, without a process or a tab.
void AppendPieces(TVelloc& AEditor)
{
  // One decoder for all pieces keeps its state, so a multibyte character split between two pieces
  // decodes whole.
  QStringDecoder LDecoder(QStringConverter::System);
  for (const QByteArray& LPiece : Pieces())
    AppendOutputText(AEditor, QString(LDecoder.decode(LPiece)));
  AEditor.MoveCaretToEnd();
}

} // namespace ExecuteBench

namespace
{

void BM_CapturedToolOutputFloor(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  const qsizetype LPieces = ExecuteBench::Pieces().size();
  for (auto _ : AState)
  {
    AState.PauseTiming();
    // A fresh editor each pass, set up with timing paused, so only appending and the events after
    // it are measured.
    TVelloc LEditor;
    LEditor.SetReadOnly(true);
    LEditor.resize(800, 500);
    LEditor.show();
    LEditor.SetText(QStringLiteral("\"seq\" 1 2000000\n\n"));
    QCoreApplication::processEvents();
    AState.ResumeTiming();
    ExecuteBench::AppendPieces(LEditor);
    // Handles the events the appends queued inside the timing.
    QCoreApplication::processEvents();
  }
  AState.counters["pieces"] = double(LPieces);
}

void BM_CapturedToolOutput(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  OptionsContainer().NoIni();
  // Records the pieces before the loop, so the seq run that builds them is outside every timing.
  ExecuteBench::Pieces();
  double LOurs = 0;
  double LFloor = 0;
  int32_t LLines = 0;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    TMyPageControl LControl;
    auto* LButton = new TMyTabSheet();
    LButton->SetTabType(TTabType::ttButton);
    LButton->SetPageControl(&LControl);
    TOutput LOutput(&LControl, nullptr);
    LControl.resize(800, 500);
    LControl.show();
    TVelloc* LEditor = nullptr;
    LOutput.AddOutput(QStringLiteral("seq"), LEditor);
    QCoreApplication::processEvents();
    AState.ResumeTiming();
    // A separate timer sums the capture's time for the ratio, next to the framework's own clock.
    QElapsedTimer LTimer;
    LTimer.start();
    auto* LRun = new TToolOutputRun(QStringLiteral("seq"), LEditor);
    QEventLoop LLoop;
    QObject::connect(LRun, &TToolOutputRun::Finished, &LLoop, &QEventLoop::quit);
    LRun->Start(QStringLiteral("seq"), ExecuteBench::CArguments, QString());
    // Blocks until the run emits Finished; the processEvents after it handles what is still
    // queued.
    LLoop.exec();
    QCoreApplication::processEvents();
    LOurs += double(LTimer.nsecsElapsed());
    AState.PauseTiming();
    LLines = LEditor->Lines()->Count();
    {
      // The floor runs again each pass on a bare editor, timed by hand with the framework paused,
      // so the ratio compares runs made in the same conditions.
      TVelloc LBare;
      LBare.SetReadOnly(true);
      LBare.resize(800, 500);
      LBare.show();
      LBare.SetText(QStringLiteral("\"seq\" 1 2000000\n\n"));
      QCoreApplication::processEvents();
      LTimer.restart();
      ExecuteBench::AppendPieces(LBare);
      QCoreApplication::processEvents();
      LFloor += double(LTimer.nsecsElapsed());
    }
    AState.ResumeTiming();
  }
  // E.g. 900 ms captured over 300 ms appended gives 3; zero if the floor took no time.
  AState.counters["ratio"] = LFloor > 0 ? LOurs / LFloor : 0;
  AState.counters["lines"] = double(LLines);
}

} // namespace

BENCHMARK(BM_CapturedToolOutputFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CapturedToolOutput)->Unit(benchmark::kMillisecond)->Iterations(3);
