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
#include <QByteArrayView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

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

// A hit as the output panel takes it: with "Show only result" the matched
// text alone at column 1, else the line, cut short as the panel cuts it.
TFindInFilesHit MakeHit(const QString& AFilename, int32_t ALine, int32_t AColumn, int32_t ALength,
                        const QString& ALineText, const QString& APattern, bool AShowOnlyResult)
{
  TFindInFilesHit LHit;
  LHit.Filename = AFilename;
  LHit.Line = ALine;
  LHit.SearchString = APattern;
  LHit.Length = ALength;
  LHit.Character = AShowOnlyResult ? 1 : AColumn;
  LHit.Text = AShowOnlyResult ? ALineText.mid(AColumn - 1, ALength) : BoundedLine(ALineText, AColumn);
  return LHit;
}

// A line without a file: line -1 and the text.
TFindInFilesHit WarningHit(const QString& AText)
{
  TFindInFilesHit LHit;
  LHit.Line = -1;
  LHit.Text = AText;
  return LHit;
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

// A reader thread's compiled pattern, kept from file to file.
struct TCompiledRegex
{
  QString Pattern;
  TVellocRegexOptions Options;
  std::unique_ptr<TVellocRegex> Regex;
  bool Valid = false;
  QString Error;
};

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
  FPlainBytes.clear();
  if (AEngine == TVellocSearchEngine::seNormal && ACaseSensitive &&
      std::all_of(APattern.cbegin(), APattern.cend(), [](QChar C) { return C.unicode() > 0x1A && C.unicode() < 0x80; }))
    FPlainBytes = APattern.toLatin1();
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
  // A few readers take the next file of the list each and search it, at
  // most a window ahead of the hand-over, which takes the results in
  // listing order. No task per file: a reader waits for no one but the
  // hand-over's window.
  const int LReaders = std::clamp(QThread::idealThreadCount(), 1, 4);
  const qsizetype LWindow = 16 * LReaders;
  struct TSlot
  {
    TFileResult Result;
    bool Done = false;
  };
  std::vector<TSlot> LSlots(size_t(LFiles.size()));
  std::atomic<qsizetype> LNextFile{0};
  std::mutex LMutex;
  std::condition_variable LDone;
  std::condition_variable LRoom;
  qsizetype LTaken = 0; // under LMutex
  QThreadPool LPool;
  LPool.setMaxThreadCount(LReaders);
  for (int LReader = 0; LReader < LReaders && LReader < LFiles.size(); ++LReader)
    LPool.start(
        [&]
        {
          for (qsizetype LIndex = LNextFile.fetch_add(1); LIndex < LFiles.size() && !FStopping.load();
               LIndex = LNextFile.fetch_add(1))
          {
            {
              std::unique_lock LLock(LMutex);
              while (LIndex >= LTaken + LWindow && !FStopping.load())
                LRoom.wait_for(LLock, std::chrono::milliseconds(10));
            }
            if (FStopping.load())
              break;
            // Only read: a non-const access would detach the list shared with FFiles.
            TFileResult LResult = SearchFile(LFiles.at(LIndex));
            {
              const std::lock_guard LLock(LMutex);
              LSlots[size_t(LIndex)].Result = std::move(LResult);
              LSlots[size_t(LIndex)].Done = true;
            }
            LDone.notify_one();
          }
        });
  // The hits of several files go in one batch: it is handed over when full
  // and at least every few tens of milliseconds, also while the worker waits
  // for a file still being read, so the receiver takes few large batches and
  // still sees the hits come.
  TFindInFilesHits LBatch;
  const qsizetype LBatchSize = std::max(1, BatchSize);
  QElapsedTimer LSinceHandOver;
  LSinceHandOver.start();
  constexpr qint64 CHandOverInterval = 50;
  const auto LFlush = [&]
  {
    HandOver(std::exchange(LBatch, TFindInFilesHits()));
    LSinceHandOver.restart();
  };
  for (qsizetype LIndex = 0; LIndex < LFiles.size() && !Cancelled(); ++LIndex)
  {
    TFileResult LResult;
    {
      std::unique_lock LLock(LMutex);
      while (!LSlots[size_t(LIndex)].Done && !Cancelled())
      {
        if (!LBatch.isEmpty() && LSinceHandOver.elapsed() >= CHandOverInterval)
        {
          LLock.unlock();
          LFlush();
          LLock.lock();
          continue;
        }
        LDone.wait_for(LLock, std::chrono::milliseconds(LBatch.isEmpty() ? 10 : 2));
      }
      if (!LSlots[size_t(LIndex)].Done)
        break;
      LResult = std::move(LSlots[size_t(LIndex)].Result);
      LTaken = LIndex + 1;
    }
    LRoom.notify_all();
    Q_EMIT FileBegun(LFiles.at(LIndex));
    FCount.fetch_add(LResult.Matches);
    // A cancel stops before the next batch.
    for (qsizetype LFrom = 0; LFrom < LResult.Hits.size() && !Cancelled();)
    {
      const qsizetype LTake = std::min(LResult.Hits.size() - LFrom, LBatchSize - LBatch.size());
      LBatch.append(LResult.Hits.sliced(LFrom, LTake));
      LFrom += LTake;
      if (LBatch.size() >= LBatchSize)
        LFlush();
    }
    if (!LBatch.isEmpty() && LSinceHandOver.elapsed() >= CHandOverInterval)
      LFlush();
  }
  if (!Cancelled())
    HandOver(LBatch);
  FStopping.store(true);
  LRoom.notify_all();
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
    // Only "Ignore comments" needs the lines, for the highlighter's ranges.
    if (!FLoadHighlighter)
      return SearchText(AFilename);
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

TFindInFilesThread::TFileResult TFindInFilesThread::SearchText(const QString& AFilename) const
{
  using namespace ScrivoraFindInFilesUnit;
  TFileResult LResult;
  // The bytes of each file go into the same buffer of the reader thread.
  thread_local QByteArray LBytes;
  qsizetype LSkip = 0;
  TVellocEncoding* LEncoding = TVellocLines::ReadForSearch(AFilename, LBytes, LSkip);
  const QByteArrayView LContent = QByteArrayView(LBytes).sliced(LSkip);
  // A plain pattern of ASCII letters is found in UTF-8 exactly where its
  // bytes are: a file without them has no match and is not decoded.
  if (!FPlainBytes.isEmpty() &&
      (LEncoding == TVellocEncoding::UTF8WithoutBOM() || LEncoding == TVellocEncoding::UTF8()) &&
      !::memmem(LContent.data(), size_t(LContent.size()), FPlainBytes.constData(), size_t(FPlainBytes.size())))
    return LResult;
  const QString LText = LEncoding->GetString(LContent);
  const auto* LChars = reinterpret_cast<const char16_t*>(LText.constData());
  const qsizetype LSize = LText.size();
  // The break of the first line, as the line store gives it.
  QString LLineBreak = QStringLiteral("\r\n");
  if (const auto* LBreak = std::find_if(LChars, LChars + LSize, [](char16_t C) { return C == u'\r' || C == u'\n'; });
      LBreak != LChars + LSize)
    LLineBreak = *LBreak == u'\n'                                    ? QStringLiteral("\n")
                 : LBreak + 1 < LChars + LSize && LBreak[1] == u'\n' ? QStringLiteral("\r\n")
                                                                     : QStringLiteral("\r");
  std::unique_ptr<TVellocSearchBase> LEngine = MakeEngine(FEngine, LLineBreak);
  LEngine->SetPattern(FPattern);
  LEngine->SetCaseSensitive(FCaseSensitive);
  LEngine->SetWholeWordsOnly(FWholeWordsOnly);
  // The matches as offsets from 0 and lengths.
  QList<std::pair<qsizetype, int32_t>> LMatches;
  if (auto* LNormal = dynamic_cast<TVellocNormalSearch*>(LEngine.get()))
  {
    for (int32_t LAt = LNormal->FindFirst(LText); LAt > 0; LAt = LNormal->Next())
      LMatches.append({LAt - 1, LNormal->GetLength(0)});
  }
  else if (auto* LRegex = dynamic_cast<TVellocRegexSearch*>(LEngine.get()))
  {
    // Compiled once per reader thread, not once per file.
    thread_local TCompiledRegex LCompiled;
    if (!LCompiled.Regex || LCompiled.Pattern != LRegex->Pattern() || LCompiled.Options != LRegex->Options())
    {
      LCompiled.Pattern = LRegex->Pattern();
      LCompiled.Options = LRegex->Options();
      LCompiled.Regex = std::make_unique<TVellocRegex>();
      LCompiled.Error.clear();
      LCompiled.Valid = LCompiled.Regex->Compile(LCompiled.Pattern, LCompiled.Options, LCompiled.Error);
    }
    QString LError = LCompiled.Error;
    if (LCompiled.Valid)
      LCompiled.Regex->MatchAll(
          LText,
          [&LMatches](qsizetype AOffset, qsizetype ALength, const size_t*, int) {
            LMatches.append({AOffset, int32_t(ALength)});
          },
          LError);
    LRegex->SetStatus(LError);
  }
  LResult.Matches = int32_t(LMatches.size());
  TFindInFilesHits& LHits = LResult.Hits;
  LHits.reserve(LMatches.size());
  // Lines are counted as the line store makes them: CR, LF and CR LF end one.
  int32_t LLine = 0;
  qsizetype LLineStart = 0;
  qsizetype LScanned = 0;
  int32_t LCachedLine = -1;
  QString LLineText;
  for (const auto& [LOffset, LLength] : LMatches)
  {
    for (; LScanned < LOffset; ++LScanned)
      if (const char16_t C = LChars[LScanned]; C == u'\n' || C == u'\r')
      {
        // A match may begin between the CR and the LF of its line's break.
        if (C == u'\r' && LScanned + 1 < LSize && LChars[LScanned + 1] == u'\n')
        {
          if (LScanned + 1 == LOffset)
            break;
          ++LScanned;
        }
        ++LLine;
        LLineStart = LScanned + 1;
      }
    if (LCachedLine != LLine)
    {
      const auto* LEnd =
          std::find_if(LChars + LLineStart, LChars + LSize, [](char16_t C) { return C == u'\r' || C == u'\n'; });
      LLineText = QString(reinterpret_cast<const QChar*>(LChars + LLineStart), LEnd - (LChars + LLineStart));
      // The line store holds a NUL as U+001A and a genuine U+001A as U+F81A.
      if (LLineText.contains(QChar(u'\0')) || LLineText.contains(QChar(0x1A)))
        for (QChar& LChar : LLineText)
          LChar = LChar == QChar(0x1A) ? QChar(0xF81A) : LChar == QChar(u'\0') ? QChar(0x1A) : LChar;
      LCachedLine = LLine;
    }
    LHits.append(
        MakeHit(AFilename, LLine, int32_t(LOffset - LLineStart + 1), LLength, LLineText, FPattern, FShowOnlyResult));
  }
  // A pattern that hit a limit of the engine is told once for the file.
  if (!LEngine->Status().isEmpty())
    LHits.append(WarningHit(AFilename + QStringLiteral(": ") + LEngine->Status()));
  return LResult;
}

TFindInFilesThread::TFileResult TFindInFilesThread::SearchLines(TVellocLines& ALines, const QString& AFilename) const
{
  TVellocLines& LLines = ALines;
  using namespace ScrivoraFindInFilesUnit;
  TFileResult LResult;
  TFindInFilesHits& LHits = LResult.Hits;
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
      LHits.append(MakeHit(AFilename, LLine, LColumn, LLength, LLines.GetTextLines(LLine), FPattern, FShowOnlyResult));
    }
    // A pattern that hit a limit of the engine is told once for the file.
    if (!LEngine->Status().isEmpty())
      LHits.append(WarningHit(AFilename + QStringLiteral(": ") + LEngine->Status()));
  }
  return LResult;
}
