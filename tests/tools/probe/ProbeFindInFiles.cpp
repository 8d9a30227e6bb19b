// probe find-in-files: the worker and a receiver on the main thread that
// drops the hits after a cancel, as the output panel does.

#include "Probe.h"
#include "Scrivora.FindInFiles.h"
#include "Scrivora.Options.Container.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace ProbeFindInFilesCommand
{
namespace
{

// Parses the options, runs the worker thread while a local event loop waits for its end, and
// prints the hits, the files handed over, then the count and the number of ends.
int Run(const QStringList& AArguments)
{
  QStringList LPositional;
  QString LMask;
  QString LFiles;
  bool LHasFiles = false;
  TVellocSearchEngine LEngine = TVellocSearchEngine::seNormal;
  bool LCase = false;
  bool LWholeWord = false;
  bool LIgnoreComments = false;
  bool LSubdirs = false;
  bool LOnlyResult = false;
  int LCancelAfter = -1;
  for (int LIndex = 0; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& A = AArguments[LIndex];
    const auto LValue = [&]() { return LIndex + 1 < AArguments.size() ? AArguments[++LIndex] : QString(); };
    if (A == u"--mask")
      LMask = LValue();
    else if (A == u"--engine")
    {
      const QString LName = LValue();
      // Any name other than extended, regex or wildcard, including a misspelt one, falls back to
      // seNormal.
      LEngine = LName == u"extended"   ? TVellocSearchEngine::seExtended
                : LName == u"regex"    ? TVellocSearchEngine::seRegularExpression
                : LName == u"wildcard" ? TVellocSearchEngine::seWildcard
                                       : TVellocSearchEngine::seNormal;
    }
    else if (A == u"--case")
      LCase = true;
    else if (A == u"--whole-word")
      LWholeWord = true;
    else if (A == u"--ignore-comments")
      LIgnoreComments = true;
    else if (A == u"--subdirs")
      LSubdirs = true;
    else if (A == u"--only-result")
      LOnlyResult = true;
    else if (A == u"--files")
    {
      LFiles = LValue();
      LHasFiles = true;
    }
    else if (A == u"--cancel-after")
      LCancelAfter = LValue().toInt();
    else
      LPositional.append(A);
  }
  // PATTERN is always needed and FOLDERS only without "--files", so "find-in-files abc --files
  // a;b" is accepted with one positional.
  if (LPositional.isEmpty() || (LPositional.size() < 2 && !LHasFiles))
  {
    ProbeError(QStringLiteral("usage: probe find-in-files PATTERN FOLDERS [--mask M] [--engine "
                              "normal|extended|regex|wildcard] [--case] [--whole-word] [--ignore-comments] [--subdirs] "
                              "[--only-result] [--files A;B] [--cancel-after N]\n"));
    return 2;
  }
  // Empty parts are dropped, so "a;;b;" gives two files.
  const TFileList LFileList = LFiles.split(u';', Qt::SkipEmptyParts);
  // value(1) yields an empty string when FOLDERS is absent, and the list pointer is null unless
  // "--files" was given.
  TFindInFilesThread LThread(LMask, LPositional.value(1), LSubdirs, LOnlyResult, LHasFiles ? &LFileList : nullptr,
                             LIgnoreComments);
  LThread.SetSearch(LPositional[0], LEngine, LCase, LWholeWord);
  if (LIgnoreComments)
  {
    // OptionsContainer is put in its NoIni state before the highlighter choice is read from it for
    // comment skipping.
    OptionsContainer().NoIni();
    const THighlighterChoice LChoice = HighlighterChoiceFromOptions();
    LThread.SetHighlighters(LChoice, TFindInFilesThread::HighlighterDefinitions(LChoice));
  }
  int LAccepted = 0;
  int LEnds = 0;
  QString LOut;
  const auto LFlush = [&LOut]
  {
    ProbeOut(LOut);
    LOut.clear();
  };
  // Both callbacks are bound with qApp, and they only append to LOut: a "file" line per file
  // handed over and a tab-separated line per hit.
  LThread.BindReceiver(
      qApp, [&LOut](const QString& AFilename) { LOut += QStringLiteral("file ") + AFilename + u'\n'; },
      [&](const TFindInFilesHits& AHits)
      {
        for (const TFindInFilesHit& LHit : AHits)
        {
          // After a cancel, the rest of this batch and every later batch are dropped, as the
          // output panel does.
          if (LThread.Cancelled())
            return;
          LOut += QStringLiteral("hit\t%1\t%2\t%3\t%4\t%5\n")
                      .arg(LHit.Filename)
                      .arg(LHit.Line)
                      .arg(LHit.Character)
                      .arg(LHit.Length)
                      .arg(LHit.Text);
          // Counting starts at 1, so with "--cancel-after 3" the third hit is printed and then the
          // worker is cancelled; the default -1 never matches.
          if (++LAccepted == LCancelAfter)
            LThread.Cancel();
        }
        // Flushing past 65536 characters keeps the buffer from growing with large result sets.
        if (LOut.size() > 65536)
          LFlush();
      });
  QEventLoop LLoop;
  // Each finished signal adds one to LEnds and quits the loop, so "ends" shows how many times the
  // thread reported its end.
  QObject::connect(&LThread, &QThread::finished, &LLoop,
                   [&]
                   {
                     ++LEnds;
                     LLoop.quit();
                   });
  LThread.start();
  // Blocks here until the thread's finished signal quits the loop.
  LLoop.exec();
  // Whatever was still queued arrives before the summary.
  QCoreApplication::processEvents();
  LOut += QStringLiteral("count %1\nends %2\n").arg(LThread.Count()).arg(LEnds);
  LFlush();
  return 0;
}

const TProbeRegistration GFindInFiles(
    {"find-in-files",
     "PATTERN FOLDERS [--mask M] [--engine normal|extended|regex|wildcard] [--case] [--whole-word] "
     "[--ignore-comments] [--subdirs] [--only-result] [--files A;B] [--cancel-after N]",
     "the find-in-files worker: hit<TAB>FILE<TAB>LINE<TAB>CHAR<TAB>LENGTH<TAB>TEXT per accepted hit, file PATH per "
     "file handed over, then count N and ends N",
     &Run});

} // namespace
} // namespace ProbeFindInFilesCommand
