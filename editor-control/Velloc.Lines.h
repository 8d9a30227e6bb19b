#pragma once

#include "Exception.h"
#include "Timer.h"
#include "Velloc.Encoding.h"
#include "Velloc.Types.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCollator;
class QFile;
class QIODevice;

class EVellocLinesException : public Exception
{
public:
  using Exception::Exception;
};

// One line of the store. Kept small: a large file has millions of them.
struct TVellocStringRecord
{
  int32_t ExpandedLength = -1;
  TVellocStringFlags Flags;
  int32_t OriginalLineNumber = 0;
  void* Range = nullptr; // the highlighter's; never dereferenced here
  QString TextLine;
};
static_assert(sizeof(TVellocStringRecord) <= 48, "a line record must stay small");
// The store moves records by their bytes when its array grows.
static_assert(QTypeInfo<QString>::isRelocatable);

// Writes all ASize bytes, or raises EVellocLinesException that names the
// cause ("No space left on device"): a write cut short is repeated until the
// device reports why it cannot go on.
void WriteAllBytes(QIODevice& AStream, const char* AData, int64_t ASize);

using TStringListChangeEvent = std::function<void(QObject* ASender, int32_t AIndex, int32_t ACount)>;

class TVellocLines;
using TVellocStringListSortCompare = std::function<int(TVellocLines* AList, int32_t AIndex1, int32_t AIndex2)>;

// The text of one editor: an array of line records, each with its own line
// break, loaded from and saved to any of the encodings byte for byte.
//
// A load holds a NUL byte as U+001A and a genuine 0x1A as U+F81A; building the
// text writes both back as they were read.
class TVellocLines : public QObject
{
  Q_OBJECT

public:
  // AOwner is the control; it is not made the Qt parent.
  explicit TVellocLines(QObject* AOwner = nullptr);
  ~TVellocLines() override;

  // The longest run of characters converted or written in one piece.
  static constexpr int32_t CMaxTextChunk = 268435455;
  static constexpr int32_t CDefaultBufferSize = 524288;

  QObject* Owner() const { return FOwner; }

  // The string-list interface.
  int32_t Count() const { return FCount; }
  int32_t Capacity() const { return FCapacity; }
  void SetCapacity(int32_t AValue);
  TVellocStringRecord* Items() const { return FList; }
  QString Get(int32_t AIndex) const;
  QString operator[](int32_t AIndex) const { return Get(AIndex); }
  const QString& GetTextLines(int32_t AIndex) const { return FList[AIndex].TextLine; }
  void Put(int32_t AIndex, const QString& AValue);
  int32_t Add(const QString& AValue);
  int32_t AddLine(const QString& AValue);
  void Insert(int32_t AIndex, const QString& AValue);
  void InsertLine(int32_t AIndex, TVellocStringFlag AFlag);
  // Inserts empty lines flagged sfEmptyLine so that they end at the
  // ascending indexes ARows of the grown store, in one pass however many;
  // as with InsertLine no insertion is notified for them.
  void InsertFillerLines(const std::vector<int32_t>& ARows);
  // The new lines take the texts of AStrings from AFirst on, as far as it has them.
  void InsertLines(int32_t AIndex, int32_t ACount, bool AModified, const QStringList* AStrings = nullptr,
                   qsizetype AFirst = 0);
  // The new lines take their texts from ASource, asked once per line in
  // order (from 0), each text moved into its line; ABreak comes in empty and
  // may be given the line's break flags, and sfHasNoTabs for a text that
  // holds no tab.
  using TLineSource = std::function<QString(int32_t AIndex, TVellocStringFlags& ABreak)>;
  void InsertLines(int32_t AIndex, int32_t ACount, bool AModified, const TLineSource& ASource);
  void InsertText(int32_t AIndex, const QString& AText);
  void Delete(int32_t AIndex);
  void DeleteLines(int32_t AIndex, int32_t ACount);
  // Deletes the lines at the ascending indexes AIndexes in one pass, however
  // scattered they are. Listeners hear of it as a change of the lines from
  // the first deleted one on and a deletion at the end (bookmarks and marks
  // are the caller's to move); one run of lines is told as DeleteLines tells.
  void DeleteLines(const std::vector<int32_t>& AIndexes);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  int32_t UpdateCount() const { return FUpdateCount; }

  int32_t StringLength(int32_t AIndex) const;
  TVellocStringFlags GetFlags(int32_t AIndex) const { return FList[AIndex].Flags; }
  void IncludeFlag(int32_t AIndex, TVellocStringFlag AFlag);
  void ExcludeFlag(int32_t AIndex, TVellocStringFlag AFlag);
  // Gives the line exactly the break flags of ABreak (its CR and LF flags).
  void SetLineBreakFlags(int32_t AIndex, TVellocStringFlags ABreak);
  TVellocStringFlags GetLineBreakFlags(int32_t AIndex) const;
  // The highlighter ranges of the lines from RangesScannedTo() on may be left
  // to be scanned when they are first read: reading one asks the scanner set
  // by SetRangesScanner to scan at least as far as it.
  void* GetRanges(int32_t AIndex) const;
  void SetRanges(int32_t AIndex, void* ARange) { FList[AIndex].Range = ARange; }
  static constexpr int32_t CAllRangesScanned = INT32_MAX;
  int32_t RangesScannedTo() const { return FRangesScannedTo; }
  void SetRangesScannedTo(int32_t AValue) { FRangesScannedTo = AValue >= FCount ? CAllRangesScanned : AValue; }
  const void* RangesScanner() const { return FRangesScanner; }
  void SetRangesScanner(const void* AOwner, std::function<void(int32_t ALine)> AScan);
  QString GetExpandedString(int32_t AIndex);
  int32_t GetExpandedStringLength(int32_t AIndex);
  int32_t GetLengthOfLongestLine();
  QString GetLineBreak(int32_t AIndex) const;
  QString DefaultLineBreak() const;
  int32_t LineBreakLength(int32_t AIndex) const;
  TVellocLineState GetLineState(int32_t AIndex) const;
  void SetLineState(int32_t AIndex, TVellocLineState AValue);
  void SetLineStates(int32_t AFrom, int32_t ATo, TVellocLineState AValue);

  void Trim(TVellocTrimStyle ATrimStyle, int32_t ABeginLine, int32_t AEndLine);
  void DoTrimTrailingSpaces(int32_t AIndex);
  void ClearCompareFlags();
  bool InternationalCharacterFound(int32_t& AChar, int32_t& ALine) const;

  // Text and streams.
  int32_t GetTextLength();
  QString GetTextStr();
  void SetTextStr(const QString& AValue);
  QString Text() { return GetTextStr(); }
  void SetText(const QString& AValue) { SetTextStr(AValue); }
  void LoadFromStrings(QStringList& AStrings);
  // A missing file, a dangling link, a folder, a device, a FIFO or a socket
  // raise EVellocLinesException: only a regular file is read.
  void LoadFromFile(const QString& AFileName, TVellocEncoding* AEncoding = nullptr);
  // Opens AFile on AFileName for a load as LoadFromFile does, or raises.
  static void OpenForReading(QFile& AFile, const QString& AFileName);
  void LoadFromStream(QIODevice& AStream, TVellocEncoding* AEncoding = nullptr);
  // For a copy that is only searched, with no lines made: reads the whole
  // file into ABytes (the caller's buffer, reused from file to file) and
  // gives the encoding LoadFromFile would read it in, ASkip the length of
  // its byte-order mark. Decoded from there, the bytes give the text a load
  // would hold, each line with its own break and a NUL as NUL. Raises as
  // LoadFromFile does.
  static TVellocEncoding* ReadForSearch(const QString& AFileName, QByteArray& ABytes, qsizetype& ASkip);
  // Writes through a temporary file renamed over the target, so a failed
  // save leaves the old file as it was; the new file keeps the old one's
  // owner and group where that is allowed.
  void SaveToFile(const QString& AFileName, TVellocEncoding* AEncoding = nullptr);
  void SaveToStream(QIODevice& AStream, TVellocEncoding* AEncoding = nullptr);
  // Characters that AEncoding (nullptr: Encoding) cannot hold and a save
  // would write as "?", counted without writing.
  int64_t CountEncodingErrors(TVellocEncoding* AEncoding = nullptr);

  // What the last load could not keep. LoadIncomplete: the load failed part
  // way and the store holds only the lines read so far; such a text must not
  // be saved over its file unasked. DecodingErrors: characters that will not
  // be written back as they were read (bytes the encoding could not decode).
  bool LoadIncomplete() const { return FLoadIncomplete; }
  int64_t DecodingErrors() const { return FDecodingErrors; }
  // Characters the last save wrote as "?" because its encoding cannot hold them.
  int64_t EncodingErrors() const { return FEncodingErrors; }

  // Sorting.
  int CompareStrings(const QString& AS1, const QString& AS2) const;
  void Sort(int32_t ABeginLine, int32_t AEndLine);
  void CustomSort(int32_t ABeginLine, int32_t AEndLine, const TVellocStringListSortCompare& ACompare);

  // Properties.
  // Bytes read per block when loading; 0 or less reads blocks of CDefaultBufferSize.
  int32_t BufferSize() const { return FBufferSize; }
  void SetBufferSize(int32_t AValue) { FBufferSize = AValue; }
  TVellocEncoding* Encoding() const { return FEncoding; }
  void SetEncoding(TVellocEncoding* AEncoding);
  TVellocLineBreak LineBreak() const { return FLineBreak; }
  void SetLineBreak(TVellocLineBreak AValue) { FLineBreak = AValue; }
  bool TrailingLineBreak() const { return FTrailingLineBreak; }
  void SetTrailingLineBreak(bool AValue) { FTrailingLineBreak = AValue; }
  bool WriteBOM() const { return FWriteBOM; }
  void SetWriteBOM(bool AValue) { FWriteBOM = AValue; }
  int32_t TabWidth() const { return FTabWidth; }
  void SetTabWidth(int32_t AValue);
  bool Columns() const { return FColumns; }
  void SetColumns(bool AValue) { FColumns = AValue; }
  bool TrimTrailingSpaces() const { return FTrimTrailingSpaces; }
  void SetTrimTrailingSpaces(bool AValue) { FTrimTrailingSpaces = AValue; }
  TVellocSortOptions SortOptions() const { return FSortOptions; }
  void SetSortOptions(TVellocSortOptions AValue) { FSortOptions = AValue; }
  bool UnknownCharsVisible() const { return FUnknownCharsVisible; }
  void SetUnknownCharsVisible(bool AValue) { FUnknownCharsVisible = AValue; }
  uint8_t UnknownCharHigh() const { return FUnknownCharHigh; }
  bool Streaming() const { return FStreaming; }
  bool ShowProgress() const { return FShowProgress; }
  void SetShowProgress(bool AValue) { FShowProgress = AValue; }
  int64_t ProgressStep() const { return FProgressStep; }
  void SetProgressStep(int64_t AValue) { FProgressStep = AValue; }
  uint8_t ProgressPosition() const { return FProgressPosition; }
  void SetProgressPosition(uint8_t AValue) { FProgressPosition = AValue; }
  TVellocProgressType ProgressType() const { return FProgressType; }
  void SetProgressType(TVellocProgressType AValue) { FProgressType = AValue; }

  // Below CMaxTextChunk only to exercise the chunked save on small texts.
  void SetMaxTextChunk(int32_t AValue) { FMaxTextChunk = AValue; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;
  TNotifyEvent OnCleared;
  TStringListChangeEvent OnDeleted;
  TStringListChangeEvent OnInserted;
  TStringListChangeEvent OnBeforePutted;
  TStringListChangeEvent OnPutted;
  TNotifyEvent OnBeforeSetText;
  TNotifyEvent OnAfterSetText;
  TNotifyEvent PaintProgress;

protected:
  virtual void SetUpdateState(bool AUpdating);

private:
  void NotifySorted(int32_t ABeginLine, int32_t AEndLine);
  void Grow();
  void GrowTo(int64_t ANeeded);
  void ReallocList(int32_t ANewCapacity);
  void OpenGap(int32_t AIndex, int32_t ACount);
  TVellocStringRecord& NewRecord(int32_t AIndex, QString AText, TVellocStringFlags AFlags);
  int32_t LineTextLength(int32_t AIndex);
  int64_t RangeTextLength(int32_t AFrom, int32_t ATo);
  QString BuildText(int32_t AFrom, int32_t ATo);
  // The events after the whole text was replaced.
  void NotifyTextSet();
  void WriteBytes(QIODevice& AStream, const QByteArray& ABytes);
  void WriteRange(QIODevice& AStream, int32_t AFrom, int32_t ATo);
  void WriteLongLine(QIODevice& AStream, int32_t AIndex);
  // ADecideLater: the text read so far is ASCII and a byte above 127 is to
  // choose between UTF-8 and ANSI; it is still set when none came.
  void ReadLines(QIODevice& AStream, QByteArray AFirstBlock, int64_t ABlockSize, qsizetype ASkip, bool& ADecideLater);
  void SortRange(int32_t AL, int32_t AR, const std::function<int(int32_t, int32_t)>& ACompare,
                 const std::function<void(int32_t, int32_t)>& AExchange);
  void ExchangeItems(int32_t AIndex1, int32_t AIndex2);

  QObject* FOwner;
  TVellocStringRecord* FList = nullptr;
  int32_t FCount = 0;
  int32_t FCapacity = 0;
  int32_t FUpdateCount = 0;
  int32_t FBufferSize = 0;
  TVellocEncoding* FEncoding;
  TVellocLineBreak FLineBreak = TVellocLineBreak::lbCRLF;
  bool FTrailingLineBreak = false;
  bool FWriteBOM = true;
  int32_t FTabWidth = 4;
  bool FColumns = false;
  bool FTrimTrailingSpaces = false;
  TVellocSortOptions FSortOptions;
  bool FUnknownCharsVisible = false;
  uint8_t FUnknownCharHigh = 0;
  bool FStreaming = false;
  bool FShowProgress = false;
  int64_t FProgressStep = 0;
  uint8_t FProgressPosition = 0;
  TVellocProgressType FProgressType = TVellocProgressType::ptNone;
  // -1: not known, found again on the next ask (once per change burst).
  int32_t FIndexOfLongestLine = -1;
  mutable int32_t FRangesScannedTo = CAllRangesScanned;
  const void* FRangesScanner = nullptr;
  std::function<void(int32_t)> FScanRanges;
  // Keeps the first unscanned line on its text when ACount lines are
  // inserted at AIndex (deleted when negative).
  void FollowRangesScan(int32_t AIndex, int32_t ACount);
  // ALongestNew: the first longest of the new lines when all of them were
  // measured as they came, else -1.
  void FollowLongestLine(int32_t AIndex, int32_t ACount, int32_t ALongestNew = -1);
  void FollowChangedLine(int32_t AIndex);
  void FollowDeletedLines(int32_t AIndex, int32_t ACount);
  bool FSavingToStream = false;
  int32_t FTextLength = 0;
  int32_t FMaxTextChunk = CMaxTextChunk;
  bool FLoadIncomplete = false;
  int64_t FDecodingErrors = 0;
  int64_t FEncodingErrors = 0;
  mutable std::unique_ptr<QCollator> FCollator;
  mutable TVellocSortOptions FCollatorOptions;
};
