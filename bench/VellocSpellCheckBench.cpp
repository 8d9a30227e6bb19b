/*
 * Times the editor's spell check pass over about 10 MB of English against the hunspell program,
 * which lists misspelt words in the same file with the same dictionary. The text is written to a
 * temporary file that both sides read, and the editor loads it once before the loop. The counters
 * give the editor's time over hunspell's, the number of words and the number of items the check
 * found.
 */
#include "Velloc.Lines.h"
#include "Velloc.SpellCheck.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <chrono>

namespace
{
const QString SEnglish = QStringLiteral("/usr/share/hunspell/en_US");

// About 10 MB of English: the licence texts the system ships, repeated.
QString TenMegabytes()
{
  QString LLicences;
  const QDir LDir(QStringLiteral("/usr/share/common-licenses"));
  for (const QString& LName : LDir.entryList(QDir::Files, QDir::Name))
  {
    QFile LFile(LDir.filePath(LName));
    if (LFile.open(QIODevice::ReadOnly))
      LLicences += QString::fromUtf8(LFile.readAll());
  }
  QString LText;
  if (LLicences.isEmpty())
    return LText;
  LText.reserve(10'500'000);
  // The whole licence set is appended until the text reaches 10 million characters, so it may end
  // a little past that.
  while (LText.size() < 10'000'000)
    LText += LLicences;
  return LText;
}

// Runs of two or more letters: the words the editor's pass looks at.
int64_t Words(const QString& AText)
{
  int64_t LCount = 0;
  int64_t LRun = 0;
  for (const QChar LChar : AText)
    if (LChar.isLetter())
      ++LRun;
    else
    {
      // A run ends at a non-letter and counts if it had two or more letters. For example, "a bc
      // def" gives 2, with the last run counted after the loop.
      LCount += LRun >= 2;
      LRun = 0;
    }
  return LCount + (LRun >= 2);
}

void BM_SpellCheckVsHunspell(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  const QString LText = TenMegabytes();
  QTemporaryDir LDir;
  const QString LPath = LDir.filePath(QStringLiteral("english.txt"));
  QFile LFile(LPath);
  if (LText.isEmpty() || !LFile.open(QIODevice::WriteOnly))
  {
    AState.SkipWithError("no licence texts");
    return;
  }
  LFile.write(LText.toUtf8());
  LFile.close();
  QWidget LParent;
  TVelloc LEditor(&LParent);
  TVellocSpellCheck LCheck;
  try
  {
    // Both the dictionary and the load may throw, and the message becomes the benchmark's error.
    LCheck.SetFilename(SEnglish);
    LEditor.LoadFromFile(LPath);
  }
  catch (const Exception& E)
  {
    AState.SkipWithError(E.Message().toUtf8().constData());
    return;
  }
  LEditor.SetSpellCheck(&LCheck);
  LEditor.SetOptions(LEditor.Options() + TVellocOptions{TVellocOption::eoSpellCheck});
  double LOurs = 0;
  double LTheirs = 0;
  for (auto _ : AState)
  {
    const auto LStart = std::chrono::steady_clock::now();
    LEditor.DoSpellCheck();
    const auto LMiddle = std::chrono::steady_clock::now();
    QProcess LHunspell;
    LHunspell.setStandardOutputFile(QProcess::nullDevice());
    LHunspell.start(QStringLiteral("hunspell"), {QStringLiteral("-l"), QStringLiteral("-d"), SEnglish, LPath});
    // Hunspell's time includes starting the process, and its output is dropped.
    if (!LHunspell.waitForFinished(-1) || LHunspell.exitCode() != 0)
    {
      AState.SkipWithError("hunspell did not run");
      return;
    }
    const auto LEnd = std::chrono::steady_clock::now();
    LOurs += std::chrono::duration<double>(LMiddle - LStart).count();
    LTheirs += std::chrono::duration<double>(LEnd - LMiddle).count();
  }
  AState.counters["ratio"] = LTheirs > 0 ? LOurs / LTheirs : 0;
  AState.counters["words"] = double(Words(LText));
  AState.counters["items"] = double(LCheck.Items().size());
  // LCheck is destroyed before LEditor, so the editor is detached from it first.
  LEditor.SetSpellCheck(nullptr);
}
BENCHMARK(BM_SpellCheckVsHunspell)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
