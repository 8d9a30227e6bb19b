#include "Scrivora.FindInFiles.h"

#include "Exception.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.DataModule.Language.h"
#include "Velloc.Encoding.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.Search.Normal.h"
#include "Velloc.Search.RegularExpressions.h"
#include "Velloc.Search.Wildcard.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFuture>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <map>
#include <memory>

namespace ScrivoraFindInFilesUnit
{

std::unique_ptr<TVellocSearchBase> MakeEngine(TVellocSearchEngine AEngine, const QString& ALineBreak)
{
  switch (AEngine)
  {
  case TVellocSearchEngine::seExtended: return std::make_unique<TVellocNormalSearch>(true, ALineBreak);
  case TVellocSearchEngine::seRegularExpression: return std::make_unique<TVellocRegexSearch>();
  case TVellocSearchEngine::seWildcard: return std::make_unique<TVellocWildcardSearch>();
  default: return std::make_unique<TVellocNormalSearch>(false, ALineBreak);
  }
}

// The line as the output panel shows it, only shorter: its own cut from 10
// characters before a hit beyond column 255 to 251 characters and "..."
// gives the same from this text, and a huge line is not copied whole.
QString BoundedLine(const QString& ALine, int32_t ACharacter)
{
  const qsizetype LStart = ACharacter > 255 ? ACharacter - 11 : 0;
  return ALine.size() - LStart > 256 ? ALine.left(LStart + 256) : ALine;
}

// Whether a hit begins inside a comment, as the editor's own search tells:
// on a line comment's characters or inside a block comment. The ranges of
// the lines are kept in ALines.
bool HitInComment(TVellocHighlighter& AHighlighter, TVellocLines& ALines, int32_t ALine, int32_t AChar)
{
  void* LRange = ALine > 0 ? ALines.GetRanges(ALine - 1) : nullptr;
  if (LRange)
    AHighlighter.SetRange(static_cast<TVellocRange*>(LRange));
  else
    AHighlighter.ResetRange();
  AHighlighter.SetLine(ALines.GetTextLines(ALine));
  const int32_t LChar = AChar - 1;
  while (!AHighlighter.EndOfLine())
  {
    const TVellocRangeType LType = AHighlighter.TokenType();
    const int32_t LStart = AHighlighter.TokenPosition();
    if (LType == TVellocRangeType::ttLineComment && LStart <= LChar)
      return true;
    if (LStart > LChar)
      return false;
    if (LChar < LStart + AHighlighter.TokenLength())
      return LType == TVellocRangeType::ttBlockComment;
    AHighlighter.Next();
  }
  return false;
}

// The highlighters one reader thread has loaded, by name.
TVellocHighlighter* ThreadHighlighter(const QString& AName, const QHash<QString, QByteArray>& ADefinitions)
{
  thread_local std::map<QString, std::unique_ptr<TVellocHighlighter>> LHighlighters;
  auto LFound = LHighlighters.find(AName);
  if (LFound != LHighlighters.end())
    return LFound->second.get();
  const auto LDefinition = ADefinitions.constFind(AName);
  if (LDefinition == ADefinitions.constEnd() || LDefinition->isEmpty())
    return nullptr;
  auto LHighlighter = std::make_unique<TVellocHighlighter>();
  QBuffer LBuffer;
  LBuffer.setData(*LDefinition);
  LBuffer.open(QIODevice::ReadOnly);
  LHighlighter->LoadFromStream(LBuffer, AName);
  return LHighlighters.emplace(AName, std::move(LHighlighter)).first->second.get();
}

} // namespace ScrivoraFindInFilesUnit

TFindInFilesThread::TFindInFilesThread(const QString& AFileType, const QString& ADirectories,
                                       bool AIncludeSubdirectories, bool AShowOnlyResult, const TFileList* AFiles,
                                       bool ALoadHighlighter, QObject* AParent)
    : QThread(AParent), FFileType(AFileType), FDirectories(ADirectories),
      FIncludeSubdirectories(AIncludeSubdirectories), FShowOnlyResult(AShowOnlyResult),
      FFiles(AFiles ? *AFiles : TFileList()), FHasFiles(AFiles != nullptr), FLoadHighlighter(ALoadHighlighter)
{
  qRegisterMetaType<TFindInFilesHits>();
}

TFindInFilesThread::~TFindInFilesThread()
{
  // The worker may wait for this thread to take a batch: let it, then end.
  Cancel();
  while (!wait(10))
    QCoreApplication::processEvents();
}

void TFindInFilesThread::SetHighlighters(const THighlighterChoice& AChoice,
                                         const QHash<QString, QByteArray>& ADefinitions)
{
  FHighlighterChoice = AChoice;
  FHighlighterDefinitions = ADefinitions;
}

QHash<QString, QByteArray> TFindInFilesThread::HighlighterDefinitions(const THighlighterChoice& AChoice)
{
  QHash<QString, QByteArray> LDefinitions;
  QStringList LNames{AChoice.DefaultHighlighter, AChoice.DefaultSQLHighlighter};
  for (const QString& LEntry : AChoice.FileTypes)
    LNames.append(LEntry.left(LEntry.indexOf(u'=')));
  for (const QString& LName : LNames)
    if (!LName.isEmpty() && !LDefinitions.contains(LName))
      if (std::unique_ptr<QBuffer> LStream = LanguageDataModule().CreateHighlighterStream(LName))
        LDefinitions.insert(LName, LStream->data());
  return LDefinitions;
}

void TFindInFilesThread::BindReceiver(QObject* AContext, std::function<void(const QString& AFilename)> AFileBegun,
                                      std::function<void(const TFindInFilesHits& AHits)> AHits)
{
  if (AFileBegun)
    connect(this, &TFindInFilesThread::FileBegun, AContext, std::move(AFileBegun), Qt::QueuedConnection);
  if (AHits)
    connect(
        this, &TFindInFilesThread::AddTreeViewLines, AContext,
        [this, AHits = std::move(AHits)](const TFindInFilesHits& ABatch)
        {
          const auto LTaken = qScopeGuard([this] { FInFlight.release(); });
          AHits(ABatch);
        },
        Qt::QueuedConnection);
}

void TFindInFilesThread::SetSearch(const QString& APattern, TVellocSearchEngine AEngine, bool ACaseSensitive,
                                   bool AWholeWordsOnly)
{
  FPattern = APattern;
  FEngine = AEngine;
  FCaseSensitive = ACaseSensitive;
  FWholeWordsOnly = AWholeWordsOnly;
}

void TFindInFilesThread::run()
{
  QStringList LFiles;
  if (!FFiles.isEmpty())
    LFiles = FFiles;
  // The open-files scope with no named file has nothing to search.
  else if (!SearchOpenFiles && !FHasFiles)
    for (const QString& LFolder : FDirectories.split(u';'))
    {
      if (Cancelled())
        return;
      if (!LFolder.isEmpty())
        LFiles += GetFiles(LFolder, FFileType, FIncludeSubdirectories);
    }
  // A few files are read and searched ahead on a pool; their hits are
  // handed over in listing order.
  QThreadPool LPool;
  LPool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
  const qsizetype LWindow = 4 * LPool.maxThreadCount();
  QList<QFuture<TFileResult>> LPending;
  qsizetype LNext = 0;
  const auto LSubmit = [&]
  {
    while (LNext < LFiles.size() && LPending.size() < LWindow)
    {
      const QString LFile = LFiles[LNext++];
      LPending.append(QtConcurrent::run(&LPool, [this, LFile] { return SearchFile(LFile); }));
    }
  };
  LSubmit();
  for (qsizetype LIndex = 0; LIndex < LFiles.size() && !Cancelled(); ++LIndex)
  {
    QFuture<TFileResult> LFuture = LPending.takeFirst();
    LSubmit();
    TFileResult LResult = LFuture.result();
    Q_EMIT FileBegun(LFiles[LIndex]);
    FCount.fetch_add(LResult.Matches);
    // The hits go in batches; a cancel stops before the next one.
    for (qsizetype LFrom = 0; LFrom < LResult.Hits.size() && !Cancelled(); LFrom += BatchSize)
      HandOver(LResult.Hits.mid(LFrom, BatchSize));
  }
  FStopping.store(true);
  LPool.waitForDone();
}

void TFindInFilesThread::HandOver(const TFindInFilesHits& AHits)
{
  if (AHits.isEmpty())
    return;
  // Waits while the receiver is behind; a cancel ends the wait.
  while (!FInFlight.tryAcquire(1, 10))
    if (Cancelled())
      return;
  if (Cancelled())
  {
    FInFlight.release();
    return;
  }
  Q_EMIT AddTreeViewLines(AHits);
}

TFindInFilesThread::TFileResult TFindInFilesThread::SearchFile(const QString& AFilename) const
{
  using namespace ScrivoraFindInFilesUnit;
  TFileResult LResult;
  if (FStopping.load())
    return LResult;
  try
  {
    TVellocLines LLines;
    try
    {
      LLines.LoadFromFile(AFilename);
    }
    catch (const Exception&)
    {
      // What does not decode is read in the code page.
      LLines.Clear();
      LLines.LoadFromFile(AFilename, TVellocEncoding::ANSI());
    }
    LResult = SearchLines(LLines, AFilename);
  }
  catch (const Exception&)
  {
    TFindInFilesHit LHit;
    LHit.Line = -1;
    LHit.Text = QString(FileAccessErrorText).replace(QStringLiteral("%s"), AFilename);
    LResult = TFileResult{.Matches = 0, .Hits = {LHit}};
  }
  return LResult;
}

TFindInFilesThread::TFileResult TFindInFilesThread::SearchLines(TVellocLines& ALines, const QString& AFilename) const
{
  TVellocLines& LLines = ALines;
  using namespace ScrivoraFindInFilesUnit;
  TFileResult LResult;
  TFindInFilesHits& LHits = LResult.Hits;
  const auto LWarning = [&](const QString& AText)
  {
    TFindInFilesHit LHit;
    LHit.Line = -1;
    LHit.Text = AText;
    LHits.append(LHit);
  };
  {
    std::unique_ptr<TVellocSearchBase> LEngine = MakeEngine(FEngine, LLines.DefaultLineBreak());
    LEngine->SetPattern(FPattern);
    LEngine->SetCaseSensitive(FCaseSensitive);
    LEngine->SetWholeWordsOnly(FWholeWordsOnly);
    const int32_t LMatches = LEngine->SearchAll(LLines);
    TVellocHighlighter* LHighlighter =
        FLoadHighlighter && LMatches > 0
            ? ThreadHighlighter(HighlighterNameByFileName(AFilename, FHighlighterChoice), FHighlighterDefinitions)
            : nullptr;
    if (LHighlighter)
      LHighlighter->RescanRanges(LLines);
    LResult.Matches = LMatches;
    LHits.reserve(LMatches);
    // Offsets run through the text with each line's own break.
    int32_t LLine = 0;
    int64_t LLineStart = 1;
    const auto LLineEnd = [&] { return LLineStart + LLines.StringLength(LLine) + LLines.LineBreakLength(LLine); };
    for (int32_t LIndex = 0; LIndex < LMatches; ++LIndex)
    {
      const int64_t LOffset = LEngine->GetResult(LIndex);
      while (LLine + 1 < LLines.Count() && LOffset >= LLineEnd())
      {
        LLineStart = LLineEnd();
        ++LLine;
      }
      const auto LColumn = int32_t(LOffset - LLineStart + 1);
      const int32_t LLength = LEngine->GetLength(LIndex);
      // Hits in comments are not matches at all.
      if (LHighlighter && HitInComment(*LHighlighter, LLines, LLine, LColumn))
      {
        --LResult.Matches;
        continue;
      }
      const QString& LText = LLines.GetTextLines(LLine);
      TFindInFilesHit LHit;
      LHit.Filename = AFilename;
      LHit.Line = LLine;
      LHit.SearchString = FPattern;
      LHit.Length = LLength;
      if (FShowOnlyResult)
      {
        LHit.Character = 1;
        LHit.Text = LText.mid(LColumn - 1, LLength);
      }
      else
      {
        LHit.Character = LColumn;
        LHit.Text = BoundedLine(LText, LColumn);
      }
      LHits.append(LHit);
    }
    // A pattern that hit a limit of the engine is told once for the file.
    if (!LEngine->Status().isEmpty())
      LWarning(AFilename + QStringLiteral(": ") + LEngine->Status());
  }
  return LResult;
}
