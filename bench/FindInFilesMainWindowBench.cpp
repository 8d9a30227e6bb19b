// A find in files from the main window's command to its end routine, the
// hits filling a result tab, against the worker alone over the same files
// with each hit only counted.

#include "MessageDialog.h"
#include "ModalRunner.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Dialog.FindInFiles.h"
#include "Scrivora.FindInFiles.h"
#include "Scrivora.Main.h"
#include "Scrivora.Output.h"
#include "WidgetBenchApplication.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace FindInFilesMainWindowBench
{

// With 95, each file holds one hit per line: 500 × 200 gives 100,000 hits.
constexpr int CFiles = 500;
constexpr int CHitsPerFile = 200;

// 500 files of 200 lines, each line with one hit: 100,000 hits.
const QString& Folder()
{
  // Being static, the directory lives until the program exits, so the files are written once on
  // the first call and shared by both benchmarks.
  static QTemporaryDir LDir;
  static const QString LFolder = []
  {
    QByteArray LText;
    for (int LLine = 0; LLine < CHitsPerFile; ++LLine)
      LText += "line " + QByteArray::number(LLine) + " of the text holds a needle among other words\n";
    for (int LIndex = 0; LIndex < CFiles; ++LIndex)
    {
      QFile LFile(LDir.filePath(QStringLiteral("file%1.txt").arg(LIndex)));
      // A file that cannot be written makes the folder name empty, which both benchmarks take as a
      // reason to skip.
      if (!LFile.open(QIODevice::WriteOnly))
        return QString();
      LFile.write(LText);
    }
    return LDir.path();
  }();
  return LFolder;
}

// The worker alone: each hit counted on this thread.
int64_t RunFloor()
{
  // Uses the same mask and needle the dialog is given below, so both runs search the same files
  // for the same text.
  TFindInFilesThread LThread(QStringLiteral("*.*"), Folder(), false, false, nullptr, false);
  LThread.SetSearch(QStringLiteral("needle"), TVellocSearchEngine::seNormal, false, false);
  int64_t LHits = 0;
  LThread.BindReceiver(
      qApp, [](const QString&) {}, [&LHits](const TFindInFilesHits& AHits) { LHits += AHits.size(); });
  QEventLoop LLoop;
  QObject::connect(&LThread, &QThread::finished, &LLoop, &QEventLoop::quit);
  LThread.start();
  LLoop.exec();
  QCoreApplication::processEvents();
  return LHits;
}

// The window, made once: the settings file is off.
TMainForm& Form()
{
  // The window is made once and kept alive by KeepUntilTheEnd, so every iteration reuses it.
  // AppParams is reset and then read from "-noini" before it is built.
  static TMainForm* LForm = []
  {
    const QStringList LArguments{QStringLiteral("-noini")};
    AppParams = TAppParams();
    ReadAppParams(LArguments);
    TMainForm* LResult = KeepUntilTheEnd(std::make_unique<TMainForm>(LArguments));
    LResult->show();
    QCoreApplication::processEvents();
    return LResult;
  }();
  return *LForm;
}

} // namespace FindInFilesMainWindowBench

namespace
{

void BM_FindInFilesFloor(benchmark::State& AState)
{
  if (!WidgetBenchApplication() || FindInFilesMainWindowBench::Folder().isEmpty())
  {
    AState.SkipWithError("no widget application or no files");
    return;
  }
  int64_t LHits = 0;
  for (auto _ : AState)
    LHits = FindInFilesMainWindowBench::RunFloor();
  AState.counters["hits"] = double(LHits);
}

void BM_FindInFilesMainWindow(benchmark::State& AState)
{
  using namespace FindInFilesMainWindowBench;
  if (!WidgetBenchApplication() || Folder().isEmpty())
  {
    AState.SkipWithError("no widget application or no files");
    return;
  }
  TMainForm& LForm = Form();
  // While this runner is set, a find-in-files dialog is filled with the needle, the folder and the
  // mask, then answered OK; any other dialog is answered Cancel.
  SetModalRunner(
      [](QDialog* ADialog)
      {
        auto* LDialog = qobject_cast<TFindInFilesDialog*>(ADialog);
        if (!LDialog)
          return int(mrCancel);
        LDialog->ComboBoxTextToFind->setCurrentText(QStringLiteral("needle"));
        LDialog->ComboBoxDirectories->setCurrentText(Folder());
        LDialog->ComboBoxFileMask->setCurrentText(QStringLiteral("*.*"));
        LDialog->RadioButtonSearchInDirectories->setChecked(true);
        return int(mrOk);
      });
  double LOurs = 0;
  double LFloor = 0;
  int64_t LHits = 0;
  for (auto _ : AState)
  {
    QElapsedTimer LTimer;
    LTimer.start();
    if (!LForm.ExecuteAction(QStringLiteral("ActionSearchFindInFiles")))
    {
      AState.SkipWithError("the command did not run");
      break;
    }
    // Waits for events until the search reports it has ended, so the time covers filling the
    // result tab, not just starting the search.
    while (LForm.FindInFilesRunning())
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    LOurs += double(LTimer.nsecsElapsed());
    AState.PauseTiming();
    // The hit count is read from the last tab in the output's state JSON, which is the tab this
    // search just filled.
    const QJsonObject LTab = LForm.Output()->StateJson()[QStringLiteral("tabs")].toArray().last().toObject();
    LHits = LTab[QStringLiteral("hits")].toInt();
    // Closing every output tab keeps results from piling up across iterations.
    LForm.ExecuteAction(QStringLiteral("ActionOutputCloseAll"));
    QCoreApplication::processEvents();
    LTimer.restart();
    // The floor run is timed with the benchmark clock paused. A different hit count marks the
    // benchmark as failed, but the iteration still finishes.
    if (RunFloor() != LHits)
      AState.SkipWithError("the window and the worker found different hits");
    LFloor += double(LTimer.nsecsElapsed());
    AState.ResumeTiming();
  }
  // Also reached after the break above, so dialogs opened by later benchmarks are not answered by
  // this runner.
  SetModalRunner({});
  // The ratio divides window time by floor time: 1200 ms against 400 ms gives 3.
  AState.counters["ratio"] = LFloor > 0 ? LOurs / LFloor : 0;
  AState.counters["hits"] = double(LHits);
}

} // namespace

BENCHMARK(BM_FindInFilesFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindInFilesMainWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
