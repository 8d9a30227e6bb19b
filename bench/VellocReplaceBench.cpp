/*
 * The input is written once to a temporary directory. Each iteration runs sed on it into one file,
 * then loads, replaces and saves it in the control into another. Both are timed from start to
 * finish, which includes process start for sed and loading and saving for the control. The texts
 * from the last iteration are compared after the loop.
 */
#include "Exception.h"
#include "Velloc.Lines.h"
#include "Velloc.Replace.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

// Replace-all of the control against sed on the same file in the same run:
// both read the file, replace and write it; the saved texts must be equal.
// The counter "ratio" is the control's time over sed's.

namespace
{

// Gathers plain text from the headers under /usr/include until it holds ASize bytes. If the
// headers run out first, the text is padded once with its own start and may still end up under
// ASize.
QByteArray JoinedHeaderBytes(qsizetype ASize)
{
  QByteArray LText;
  QDirIterator LIt(QStringLiteral("/usr/include"), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (LText.size() < ASize)
  {
    if (!LIt.hasNext())
    {
      if (LText.isEmpty())
        break;
      LText += LText.left(ASize - LText.size());
      break;
    }
    QFile LFile(LIt.next());
    if (!LFile.open(QIODevice::ReadOnly))
      continue;
    const QByteArray LPart = LFile.readAll();
    // Plain UTF-8 text only, so that both sides read the same characters.
    if (QString::fromUtf8(LPart).toUtf8() != LPart || LPart.contains('\r') || LPart.contains('\0'))
      continue;
    LText += LPart;
    // Each file ends in a newline so that its last line does not run into the next file's first.
    if (!LText.endsWith('\n'))
      LText += '\n';
  }
  return LText;
}

struct TReplacement
{
  QString Search;
  QString Replace;
};

void RunAgainstSed(benchmark::State& AState, const QByteArray& AText, const std::vector<TReplacement>& AReplacements)
{
  WidgetBenchApplication();
  QTemporaryDir LDir;
  const QString LIn = LDir.filePath(QStringLiteral("in.txt"));
  const QString LOurs = LDir.filePath(QStringLiteral("ours.txt"));
  const QString LSeds = LDir.filePath(QStringLiteral("sed.txt"));
  {
    QFile LFile(LIn);
    if (!LFile.open(QIODevice::WriteOnly) || LFile.write(AText) != AText.size())
    {
      AState.SkipWithError("cannot write the input");
      return;
    }
  }
  QStringList LSedArguments;
  for (const TReplacement& R : AReplacements)
    LSedArguments << QStringLiteral("-e") << QStringLiteral("s/%1/%2/g").arg(R.Search, R.Replace);
  LSedArguments << LIn;
  double LOursSeconds = 0;
  double LSedSeconds = 0;
  for (auto _ : AState)
  {
    QElapsedTimer LTimer;
    LTimer.start();
    QProcess LSed;
    LSed.setStandardOutputFile(LSeds);
    LSed.start(QStringLiteral("sed"), LSedArguments);
    // Sed gets ten minutes, and a timeout or a nonzero exit ends the benchmark.
    if (!LSed.waitForFinished(600000) || LSed.exitCode() != 0)
    {
      AState.SkipWithError("sed failed");
      return;
    }
    LSedSeconds += LTimer.nsecsElapsed() / 1e9;
    LTimer.restart();
    {
      // A fresh window and editor are made each iteration, so the control's time includes loading
      // and saving as well as the replacements.
      QWidget LWindow;
      TVelloc LEditor(&LWindow);
      LEditor.LoadFromFile(LIn);
      LEditor.Replace()->SetOptions({TVellocReplaceOption::roEntireScope, TVellocReplaceOption::roReplaceAll,
                                     TVellocReplaceOption::roCaseSensitive});
      // The replacements run one after another over the whole text, in the order given.
      for (const TReplacement& R : AReplacements)
        LEditor.ReplaceText(R.Search, R.Replace, true, 0);
      LEditor.SaveToFile(LOurs);
    }
    LOursSeconds += LTimer.nsecsElapsed() / 1e9;
    AState.SetIterationTime(LTimer.nsecsElapsed() / 1e9);
  }
  QFile LA(LOurs);
  QFile LB(LSeds);
  if (!LA.open(QIODevice::ReadOnly) || !LB.open(QIODevice::ReadOnly) || LA.readAll() != LB.readAll())
  {
    AState.SkipWithError("the saved text differs from sed's");
    return;
  }
  // Both sums cover all iterations, and "ratio" is 0 when sed took no measurable time.
  AState.counters["ratio"] = LSedSeconds > 0 ? LOursSeconds / LSedSeconds : 0;
  AState.SetBytesProcessed(int64_t(AState.iterations()) * AText.size());
}

void BM_ReplaceAll_Headers(benchmark::State& AState)
{
  static const QByteArray LText = JoinedHeaderBytes(100 * 1024 * 1024);
  RunAgainstSed(
      AState, LText,
      {{QStringLiteral("struct"), QStringLiteral("record")}, {QStringLiteral("int"), QStringLiteral("long")}});
}

void BM_ReplaceAll_LongLine(benchmark::State& AState)
{
  QByteArray LText;
  LText.reserve(2 * 1024 * 1024 + 1);
  // The text is 2 MiB of "abcd" repeated plus one newline, so replacing "a" with "b" changes 524
  // 288 characters in a single line.
  for (int i = 0; i < 2 * 1024 * 1024; ++i)
    LText += "abcd"[i % 4];
  LText += '\n';
  RunAgainstSed(AState, LText, {{QStringLiteral("a"), QStringLiteral("b")}});
}

} // namespace

BENCHMARK(BM_ReplaceAll_Headers)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_ReplaceAll_LongLine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
