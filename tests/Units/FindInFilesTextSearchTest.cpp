// The worker searches each file's text as a whole, without a line store: its
// hits are those the same search gives over the file loaded into one.

#include "Scrivora.FindInFiles.h"
#include "Velloc.Lines.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace FindInFilesTextSearchTest
{
namespace
{

// One search run over every file: the pattern, the engine and the flags passed to SetSearch, with
// OnlyResult going to the thread's constructor instead.
struct TSearch
{
  const char* Pattern;
  TVellocSearchEngine Engine;
  bool CaseSensitive;
  bool WholeWords;
  bool OnlyResult;
};

// Turns each hit into one pipe-joined row of file, line, character, length, text and search
// string, so EXPECT_EQ compares plain lists and a failure prints readable rows.
QStringList Lines(const TFindInFilesHits& AHits)
{
  QStringList LLines;
  for (const TFindInFilesHit& LHit : AHits)
    LLines.append(QStringLiteral("%1|%2|%3|%4|%5|%6")
                      .arg(LHit.Filename)
                      .arg(LHit.Line)
                      .arg(LHit.Character)
                      .arg(LHit.Length)
                      .arg(LHit.Text, LHit.SearchString));
  return LLines;
}

} // namespace

TEST(FindInFilesTextSearch, TheHitsAreThoseOfTheLineStore)
{
  QTemporaryDir LDir;
  // A 605-character line with "key" in its middle, to check that hits far into a long line come
  // out the same both ways.
  const QByteArray LLong = QByteArray(300, 'x') + " key " + QByteArray(300, 'y');
  // The contents with embedded NUL bytes take an explicit length (21 and 16), because building a
  // QByteArray from a plain literal would stop at the first NUL.
  const QByteArray LContents[] = {
      "key one\r\nKey two key\r\n\r\nlast key",
      "cr\rkey\rkey key\r",
      QByteArray("nul\0key\x1A key\nend key", 21),
      "\xEF\xBB\xBF"
      "caf\xC3\xA9 key\n\xC3\xA9key\n",
      "latin \xE9 key\nKEY\n",
      QByteArray("\xFF\xFE"
                 "k\0e\0y\0\n\0k\0e\0y\0",
                 16),
      LLong + "\n" + LLong + "\r\n",
      "no match here\n",
      "",
  };
  // Each file is named from the list's size before it is appended, so the files are f0.txt, f1.txt
  // and so on, in the order of LContents.
  TFileList LFiles;
  for (const QByteArray& LContent : LContents)
  {
    LFiles.append(LDir.filePath(QStringLiteral("f%1.txt").arg(LFiles.size())));
    QFile LFile(LFiles.last());
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(LContent);
  }
  // This path is never created, so loading it throws and both sides must report a single
  // access-error hit for it.
  LFiles.append(LDir.filePath(QStringLiteral("missing.txt")));
  using enum TVellocSearchEngine;
  // The rows cover case, whole words, only-result, an extended escape, regular expressions that
  // match a line break or a NUL, an anchored word and a wildcard.
  const TSearch LSearches[] = {
      {"key", seNormal, true, false, false},
      {"key", seNormal, false, false, false},
      {"key", seNormal, false, true, false},
      {"key", seNormal, true, false, true},
      {"key\\n", seExtended, true, false, false},
      {"\\n", seRegularExpression, true, false, false},
      {"^k\\w+", seRegularExpression, false, false, true},
      {"key\\r?\\nk", seRegularExpression, false, false, false},
      {"k?y", seWildcard, false, false, false},
      {"\\x00", seRegularExpression, true, false, false},
  };
  for (const TSearch& LSearch : LSearches)
  {
    // The pattern and settings joined into a label, so a failing expectation names the search it
    // came from.
    const QString LName = QString::fromLatin1(LSearch.Pattern) + QString::number(int(LSearch.Engine)) +
                          QString::number(LSearch.CaseSensitive) + QString::number(LSearch.WholeWords) +
                          QString::number(LSearch.OnlyResult);
    // The same thread object builds the expected hits through SearchLines before it runs, so both
    // sides share one search setup.
    TFindInFilesThread LThread(QString(), QString(), false, LSearch.OnlyResult, &LFiles, false);
    LThread.SetSearch(QString::fromLatin1(LSearch.Pattern), LSearch.Engine, LSearch.CaseSensitive, LSearch.WholeWords);
    TFindInFilesHits LExpected;
    int32_t LExpectedCount = 0;
    // The reference: each file loaded into a line store and searched there, in the order of the
    // list the worker walks.
    for (const QString& LFile : LFiles)
    {
      TVellocLines LLines;
      try
      {
        LLines.LoadFromFile(LFile);
      }
      catch (const Exception&)
      {
        // The expected entry for a file that cannot be loaded: only Line and Text are set, the
        // other fields keep the hit's defaults.
        TFindInFilesHit LHit;
        LHit.Line = -1;
        LHit.Text = QStringLiteral("File %1 access error.").arg(LFile);
        LExpected.append(LHit);
        continue;
      }
      const TFindInFilesThread::TFileResult LResult = LThread.SearchLines(LLines, LFile);
      LExpected += LResult.Hits;
      LExpectedCount += LResult.Matches;
    }
    TFindInFilesHits LHits;
    // Batches come through qApp and are appended in the order they arrive.
    LThread.BindReceiver(qApp, nullptr, [&LHits](const TFindInFilesHits& ABatch) { LHits += ABatch; });
    QEventLoop LLoop;
    // The nested event loop runs until the thread finishes, so batches delivered meanwhile are
    // handled as they come.
    QObject::connect(&LThread, &QThread::finished, &LLoop, &QEventLoop::quit);
    LThread.start();
    LLoop.exec();
    // Handles any batch still queued when the loop quits, before the comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(Lines(LHits), Lines(LExpected)) << LName.toStdString();
    EXPECT_EQ(LThread.Count(), LExpectedCount) << LName.toStdString();
  }
}

} // namespace FindInFilesTextSearchTest
