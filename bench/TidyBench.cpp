/*
 * Measures the program's Tidy binding on real HTML pages against libtidy called directly with the
 * same options. Pages() gathers the HTML files under /usr/share/doc once, in sorted order, keeps
 * only valid UTF-8 without NUL, and repeats them until they reach 5 MiB; PageTexts() converts them
 * to QString once, so that conversion is not timed. BM_TidyRun hands each text to a new TTidy,
 * while BM_TidyDirectFloor reads the option steps of a default TTidy and replays them on a new
 * libtidy document for each page's bytes, then parses, cleans, diagnoses and saves.
 */
#include "Tidy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <benchmark/benchmark.h>
#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

namespace TidyBench
{

// Real pages of the system's documentation, 5 MB in all (repeated when the
// machine has fewer), in UTF-8 without NUL.
const QList<QByteArray>& Pages()
{
  static const QList<QByteArray> LPages = []
  {
    QStringList LNames;
    QDirIterator LFiles(QStringLiteral("/usr/share/doc"), {"*.html"}, QDir::Files, QDirIterator::Subdirectories);
    while (LFiles.hasNext())
      LNames.append(LFiles.next());
    // Sorting fixes the page order, so every run on the same machine tidies the same bytes.
    LNames.sort();
    QList<QByteArray> LFound;
    for (const QString& LName : LNames)
    {
      QFile LFile(LName);
      if (!LFile.open(QIODevice::ReadOnly))
        continue;
      const QByteArray LBytes = LFile.readAll();
      // A round trip through QString that gives back the same bytes shows the file is valid UTF-8.
      if (!LBytes.isEmpty() && !LBytes.contains('\0') && QString::fromUtf8(LBytes).toUtf8() == LBytes)
        LFound.append(LBytes);
    }
    QList<QByteArray> LResult;
    qsizetype LTotal = 0;
    // The found pages are cycled until the total reaches 5 MiB, so the last page may pass that
    // size; with no pages found, the result is empty and both benchmarks skip.
    for (qsizetype LIndex = 0; !LFound.isEmpty() && LTotal < 5 * 1024 * 1024; ++LIndex)
    {
      LResult.append(LFound[LIndex % LFound.size()]);
      LTotal += LResult.last().size();
    }
    return LResult;
  }();
  return LPages;
}

const QList<QString>& PageTexts()
{
  static const QList<QString> LTexts = []
  {
    QList<QString> LResult;
    for (const QByteArray& LPage : Pages())
      LResult.append(QString::fromUtf8(LPage));
    return LResult;
  }();
  return LTexts;
}

// The binding as the program uses it: the library loaded, the options set
// and the text converted for every page.
void BM_TidyRun(benchmark::State& AState)
{
  if (PageTexts().isEmpty())
  {
    AState.SkipWithError("no pages under /usr/share/doc");
    return;
  }
  for (auto _ : AState)
    for (const QString& LText : PageTexts())
    {
      TTidy LTidy;
      LTidy.Run(LText);
      benchmark::DoNotOptimize(LTidy.Output().size());
    }
}
BENCHMARK(BM_TidyRun)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same options, once per page, and the same run through the
// library linked directly, on the bytes.
void BM_TidyDirectFloor(benchmark::State& AState)
{
  if (Pages().isEmpty())
  {
    AState.SkipWithError("no pages under /usr/share/doc");
    return;
  }
  // The steps are taken once, outside the timed loop.
  const std::vector<TTidyOptionStep> LSteps = TTidy().OptionSteps();
  for (auto _ : AState)
    for (const QByteArray& LPage : Pages())
    {
      TidyDoc LDocument = tidyCreate();
      for (const TTidyOptionStep& LStep : LSteps)
      {
        // N_TIDY_OPTIONS means the name is unknown; the alias is tried next, and a step that is
        // still unknown is skipped.
        TidyOptionId LId = tidyOptGetIdForName(LStep.Name);
        if (LId == N_TIDY_OPTIONS && TidyOptionAlias(LStep.Name))
          LId = tidyOptGetIdForName(TidyOptionAlias(LStep.Name));
        if (LId == N_TIDY_OPTIONS)
          continue;
        if (LStep.Setter == TTidySetter::sBool)
          tidyOptSetBool(LDocument, LId, LStep.Number ? yes : no);
        else if (LStep.Setter == TTidySetter::sInt)
          tidyOptSetInt(LDocument, LId, ulong(LStep.Number));
        else
          tidyOptSetValue(LDocument, LId, LStep.Value.constData());
      }
      // The error buffer collects the library's messages for each page; every buffer and the
      // document are freed before the next page.
      TidyBuffer LErrors;
      TidyBuffer LInput;
      TidyBuffer LOutput;
      tidyBufInit(&LErrors);
      tidyBufInit(&LInput);
      tidyBufInit(&LOutput);
      tidySetErrorBuffer(LDocument, &LErrors);
      // tidyBufAppend takes a non-const pointer, though the page bytes are only read.
      tidyBufAppend(&LInput, const_cast<char*>(LPage.constData()), uint(LPage.size()));
      tidyParseBuffer(LDocument, &LInput);
      tidyCleanAndRepair(LDocument);
      tidyRunDiagnostics(LDocument);
      tidySaveBuffer(LDocument, &LOutput);
      benchmark::DoNotOptimize(LOutput.size);
      tidyBufFree(&LErrors);
      tidyBufFree(&LInput);
      tidyBufFree(&LOutput);
      tidyRelease(LDocument);
    }
}
BENCHMARK(BM_TidyDirectFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace TidyBench
