/*
 * Moves document data between its storage and files, streams and text. Streams, pipes and devices
 * are read whole through LoadFromStream, while a regular file's descriptor is attached to the
 * storage so its pages are read later. Both paths end in FinishLoad or FailLoad with FLoading set
 * throughout. Saving copies the data in chunks through WriteRange into a QSaveFile and, when
 * asked, makes the saved file the document's own. Long copies report progress through ReportCopy,
 * whose cancel flag aborts the copy by raising.
 */
#include "HexEditor.Consts.h"
#include "HexEditor.Editor.Document.h"
#include "HexEditor.Editor.UndoStorage.h"
#include "Velloc.Lines.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace HexEditorConsts;
using enum THexEditorUndoFlag;

namespace
{

// Bytes per read or write step, and also the remaining count at or below which a progress report
// counts as the last one.
constexpr int64_t GCopyChunk = 61440;

// The text with each "%s" replaced by the next argument.
QString HexFilesFormat(const char* AText, std::initializer_list<QString> AArguments)
{
  QString LResult = QString::fromLatin1(AText);
  for (const QString& LArgument : AArguments)
  {
    // Only the first "%s" still in the text is replaced each time, so arguments fill placeholders
    // left to right; extra arguments are dropped and extra placeholders stay.
    const qsizetype LAt = LResult.indexOf(QLatin1String("%s"));
    if (LAt < 0)
      break;
    LResult.replace(LAt, 2, LArgument);
  }
  return LResult;
}

[[noreturn]] void HexFilesRaise(const char* AText, std::initializer_list<QString> AArguments)
{
  throw EHexEditorFileError(HexFilesFormat(AText, AArguments));
}

QString HexFilesSystemText(int AError)
{
  return QString::fromLocal8Bit(std::strerror(AError));
}

// Shows the wait cursor for as long as it lives.
class THexFilesWaitCursor
{
public:
  explicit THexFilesWaitCursor(THexEditorDocument& ADocument) : FDocument(ADocument) { FDocument.WaitCursor(); }
  ~THexFilesWaitCursor() { FDocument.RestoreCursor(); }
  THexFilesWaitCursor(const THexFilesWaitCursor&) = delete;
  THexFilesWaitCursor& operator=(const THexFilesWaitCursor&) = delete;

private:
  THexEditorDocument& FDocument;
};

// Closes a handle unless it was handed on.
class THexFilesHandle
{
public:
  explicit THexFilesHandle(int AHandle) : FHandle(AHandle) {}
  ~THexFilesHandle()
  {
    if (FHandle >= 0)
      ::close(FHandle);
  }
  THexFilesHandle(const THexFilesHandle&) = delete;
  THexFilesHandle& operator=(const THexFilesHandle&) = delete;
  int Get() const { return FHandle; }
  // Hands the descriptor on and leaves -1 behind, so the destructor no longer closes it.
  int Release() { return std::exchange(FHandle, -1); }

private:
  int FHandle;
};

// Value of a hex digit of either case, or -1 for any other character, which callers skip.
int HexFilesDigit(QChar AChar)
{
  const char16_t LCode = AChar.unicode();
  if (LCode >= u'0' && LCode <= u'9')
    return LCode - u'0';
  if (LCode >= u'A' && LCode <= u'F')
    return LCode - u'A' + 10;
  if (LCode >= u'a' && LCode <= u'f')
    return LCode - u'a' + 10;
  return -1;
}

} // namespace

// --- progress

void THexEditorDocument::ReportCopy(THexEditorProgressKind AKind, int64_t ACount, int64_t ARemaining, int& ALastPercent)
{
  // A count of zero or less reports nothing, which also keeps the division below from dividing by
  // zero.
  if (ACount <= 0)
    return;
  // Share done so far, rounded: ACount 200000 with 50000 remaining gives round(75.0) = 75.
  const int LPercent = int(std::lround(double(ACount - ARemaining) / double(ACount) * 100.0));
  // Reports only when the rounded percent changes, except that the last chunk is always reported.
  if (LPercent == ALastPercent && ARemaining > GCopyChunk)
    return;
  // The last chunk shows 100 even when rounding gives less; ALastPercent still keeps the computed
  // value.
  const int LValue = ARemaining <= GCopyChunk ? 100 : LPercent;
  ALastPercent = LPercent;
  if (!OnProgress)
    return;
  bool LCancel = false;
  // The name shown is the file being read or written, or else the document's own name.
  OnProgress(EventSender(), AKind, FStreamFilename.isEmpty() ? FFilename : FStreamFilename, uint8_t(LValue), LCancel);
  // Cancelling raises, so the callers' catch blocks undo the partial load or save.
  if (LCancel)
    RaiseHexEditor(ERR_CANCELLED);
}

// --- loading

void THexEditorDocument::FinishLoad()
{
  // Inside an open undo update the history is left alone; otherwise a load starts a fresh history.
  if (FUndoStorage->UpdateCount() == 0)
    ResetUndo();
  ClearMarks();
  ResetSelection();
  CalcSizes();
  FModified = false;
  MoveCursor(0, false, false);
  Invalidate();
  Changed();
}

void THexEditorDocument::FailLoad()
{
  // Leaves an empty document rather than part of the data.
  FDataStorage.Clear();
  if (FUndoStorage->UpdateCount() == 0)
    ResetUndo();
  // FinishLoad then resets marks, selection and cursor for the now empty data.
  FHasFile = false;
  FinishLoad();
}

void THexEditorDocument::LoadFromStream(QIODevice& AStream)
{
  THexFilesWaitCursor LWait(*this);
  FLoading = true;
  FDataStorage.Clear();
  CalcSizes();
  try
  {
    // Random-access devices are read from their start; sequential ones from wherever they are.
    if (!AStream.isSequential() && !AStream.seek(0))
      HexFilesRaise(ERR_FILE_OPEN_FAILED, {FStreamFilename, AStream.errorString()});
    // -1 marks a stream of unknown size, whose storage grows chunk by chunk instead of being sized
    // up front.
    const int64_t LCount = AStream.isSequential() ? -1 : AStream.size();
    if (LCount > THexEditorMemoryStream::MaxSize)
      HexFilesRaise(ERR_FILE_TOO_LARGE, {FStreamFilename, QString::number(LCount)});
    if (LCount > 0)
      FDataStorage.SetSize(LCount);
    int LLast = -1;
    int64_t LDone = 0;
    QByteArray LChunk(GCopyChunk, Qt::Uninitialized);
    while (LCount < 0 || LDone < LCount)
    {
      // For an unknown size, a value above GCopyChunk makes each read ask for a full chunk.
      const int64_t LRemaining = LCount < 0 ? GCopyChunk + 1 : LCount - LDone;
      if (LCount >= 0)
        ReportCopy(THexEditorProgressKind::pkLoad, LCount, LRemaining, LLast);
      const int64_t LWanted = std::min(LRemaining, GCopyChunk);
      const qint64 LRead = AStream.read(LChunk.data(), LWanted);
      // A read error, or a known-size stream that ends before its size, fails the load; the
      // stream's own error text is used when there is one.
      if (LRead < 0 || (LRead == 0 && LCount >= 0))
        HexFilesRaise(ERR_FILE_OPEN_FAILED, {FStreamFilename.isEmpty() ? FFilename : FStreamFilename,
                                             AStream.errorString().isEmpty() ? QStringLiteral("The stream ended early")
                                                                             : AStream.errorString()});
      if (LRead == 0)
        break; // the end of a sequential stream
      if (LCount < 0)
      {
        // Checked before growing, so an endless pipe stops once it would pass MaxSize.
        if (LDone + LRead > THexEditorMemoryStream::MaxSize)
          HexFilesRaise(ERR_FILE_TOO_LARGE, {FStreamFilename, QString::number(LDone + LRead)});
        FDataStorage.SetSize(LDone + LRead);
      }
      FDataStorage.WriteBufferAt(LChunk.constData(), LDone, LRead);
      LDone += LRead;
    }
    // Unknown-size streams report once, at the end; the max keeps the count above zero for an
    // empty stream.
    if (LCount < 0)
      ReportCopy(THexEditorProgressKind::pkLoad, std::max<int64_t>(LDone, 1), 0, LLast);
  }
  catch (...)
  {
    // Empties the document before the error goes on to the caller.
    FailLoad();
    FLoading = false;
    throw;
  }
  FinishLoad();
  FLoading = false;
}

void THexEditorDocument::LoadFromFile(const QString& AFilename)
{
  // An empty name does nothing, and the old document stays.
  if (AFilename.isEmpty())
    return;
  const QByteArray LPath = QFile::encodeName(AFilename);
  // LHandle closes the descriptor on each raise below until it is released to the storage.
  THexFilesHandle LHandle(::open(LPath.constData(), O_RDONLY | O_CLOEXEC));
  if (LHandle.Get() < 0)
    HexFilesRaise(ERR_FILE_OPEN_FAILED, {AFilename, HexFilesSystemText(errno)});
  struct stat LStat
  {
  };
  if (::fstat(LHandle.Get(), &LStat) != 0)
    HexFilesRaise(ERR_FILE_OPEN_FAILED, {AFilename, HexFilesSystemText(errno)});
  // A directory can be opened read-only, so it is refused here with the EISDIR text.
  if (S_ISDIR(LStat.st_mode))
    HexFilesRaise(ERR_FILE_OPEN_FAILED, {AFilename, HexFilesSystemText(EISDIR)});
  // Only a regular file's size is checked here; other kinds are checked while they are read.
  if (S_ISREG(LStat.st_mode) && LStat.st_size > THexEditorMemoryStream::MaxSize)
    HexFilesRaise(ERR_FILE_TOO_LARGE, {AFilename, QString::number(int64_t(LStat.st_size))});
  // Read-only unless it could be written too; the probe opens nothing for good.
  bool LReadOnly = true;
  // O_NOCTTY keeps a terminal device from becoming the controlling terminal during the probe.
  if (const int LWritable = ::open(LPath.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY); LWritable >= 0)
  {
    LReadOnly = false;
    ::close(LWritable);
  }

  // Set before loading so that progress and error texts name this file.
  FStreamFilename = AFilename;
  if (!S_ISREG(LStat.st_mode))
  {
    // A pipe or device has no pages to come back to: it is read whole.
    QFile LFile;
    // The QFile wraps the descriptor, while LHandle still owns it and closes it when this function
    // returns.
    if (!LFile.open(LHandle.Get(), QIODevice::ReadOnly))
      HexFilesRaise(ERR_FILE_OPEN_FAILED, {AFilename, LFile.errorString()});
    try
    {
      LoadFromStream(LFile);
    }
    catch (...)
    {
      // On failure the stream name is dropped so later texts use the document name again.
      FStreamFilename.clear();
      throw;
    }
  }
  else
  {
    THexFilesWaitCursor LWait(*this);
    FLoading = true;
    bool LAttached = false;
    try
    {
      // Raises with the old document kept when the memory cannot be had
      // (a 32-bit build cannot hold every file up to 2 GiB).
      try
      {
        // The descriptor is released before AttachFile runs, so LHandle no longer closes it, even
        // when the attach raises.
        FDataStorage.AttachFile(LHandle.Release(), LStat.st_size);
      }
      catch (const EHexEditor& AError)
      {
        // Storage errors become a file-open error naming the file.
        HexFilesRaise(ERR_FILE_OPEN_FAILED, {AFilename, AError.Message()});
      }
      LAttached = true;
      CalcSizes();
      // Nothing is copied now: one report, at the end.
      int LLast = -1;
      ReportCopy(THexEditorProgressKind::pkLoad, std::max<int64_t>(LStat.st_size, 1), 0, LLast);
    }
    catch (...)
    {
      FStreamFilename.clear();
      // FailLoad runs only once the old data has been replaced; a failed attach leaves the
      // previous document as it was.
      if (LAttached)
        FailLoad();
      FLoading = false;
      throw;
    }
    FinishLoad();
    FLoading = false;
  }
  // Reached only on success: the document now names this file and is read-only when the write
  // probe failed.
  FStreamFilename.clear();
  FFilename = AFilename;
  FHasFile = true;
  FReadOnlyFile = LReadOnly;
}

void THexEditorDocument::CreateEmptyFile(const QString& ATempName)
{
  FDataStorage.Clear();
  FFilename = ATempName.isEmpty() ? QString::fromLatin1(UNNAMED_FILE) : ATempName;
  ResetUndo();
  ResetSelection();
  ClearMarks();
  CalcSizes();
  FModified = false;
  // A new document counts as read-only, but CheckReadOnly ignores that while FHasFile is false.
  FReadOnlyFile = true;
  FHasFile = false;
  MoveCursor(0, false, false);
  Invalidate();
  Changed();
}

// --- saving

void THexEditorDocument::CheckReadOnly()
{
  // Raises only for a document loaded from a file that could not be opened for writing.
  if (FReadOnlyFile && FHasFile)
    HexFilesRaise(ERR_FILE_READONLY, {FFilename});
}

void THexEditorDocument::WriteRange(QIODevice& AStream, int64_t APosition, int64_t ACount)
{
  // The range is checked before the wait cursor or any progress report.
  if (!FDataStorage.IsInside(APosition, ACount))
    RaiseHexEditor(ERR_DATA_BOUNDS);
  THexFilesWaitCursor LWait(*this);
  // The buffer is one chunk at most, and smaller for short ranges.
  QByteArray LChunk(int(std::min(ACount, GCopyChunk)), Qt::Uninitialized);
  int LLast = -1;
  for (int64_t LDone = 0; LDone < ACount;)
  {
    // Reported before each chunk, so a cancel stops the save before anything more is written.
    ReportCopy(THexEditorProgressKind::pkSave, ACount, ACount - LDone, LLast);
    const int64_t LCount = std::min(ACount - LDone, GCopyChunk);
    // Pages never read come straight from the file and are not kept.
    FDataStorage.CopyOut(LChunk.data(), APosition + LDone, LCount);
    try
    {
      WriteAllBytes(AStream, LChunk.constData(), LCount);
    }
    catch (const Exception& AError)
    {
      // Write errors go on as file-write errors naming the target.
      HexFilesRaise(ERR_FILE_WRITE_FAILED, {FStreamFilename.isEmpty() ? FFilename : FStreamFilename, AError.Message()});
    }
    LDone += LCount;
  }
  Invalidate();
}

void THexEditorDocument::SaveToStream(QIODevice& AStream)
{
  WriteRange(AStream, 0, DataSize());
}

// The 32-bit arguments widen to WriteRange's 64-bit ones; bounds are checked there.
void THexEditorDocument::SaveRangeToStream(QIODevice& AStream, int32_t APosition, int32_t ACount)
{
  WriteRange(AStream, APosition, ACount);
}

void THexEditorDocument::SaveToFile(const QString& AFilename, bool AUnModify)
{
  // Read-only matters only when overwriting the document's own file; saving under another name is
  // allowed.
  if (AFilename == FFilename)
    CheckReadOnly();
  const QByteArray LPath = QFile::encodeName(AFilename);
  struct stat LOld
  {
  };
  // Stat of the existing target, taken before QSaveFile replaces it, so that its owner can be
  // restored.
  const bool LExisted = ::stat(LPath.constData(), &LOld) == 0;
  QSaveFile LFile(AFilename);
  // Unbuffered, so that a write cut short is seen here and not dropped at commit.
  if (!LFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    HexFilesRaise(ERR_FILE_CREATE_FAILED, {AFilename, LFile.errorString()});
  FStreamFilename = AFilename;
  try
  {
    SaveToStream(LFile);
  }
  catch (...)
  {
    FStreamFilename.clear();
    // Drops the temporary file, so the target stays as it was.
    LFile.cancelWriting();
    throw;
  }
  FStreamFilename.clear();
  // The new file keeps the old one's owner where that is allowed (the mode
  // QSaveFile keeps itself).
  struct stat LNew
  {
  };
  if (LExisted && ::fstat(LFile.handle(), &LNew) == 0 && (LNew.st_uid != LOld.st_uid || LNew.st_gid != LOld.st_gid))
    (void)!::fchown(LFile.handle(), LOld.st_uid, LOld.st_gid);
  // commit replaces the target with the written file; only then has the save taken effect.
  if (!LFile.commit())
    HexFilesRaise(ERR_FILE_WRITE_FAILED, {AFilename, LFile.errorString()});
  FHasFile = true;
  // Without AUnModify the document keeps its name, modified flag and undo history, as for a saved
  // copy.
  if (!AUnModify)
    return;
  ClearMarks();
  FModified = false;
  FReadOnlyFile = false;
  FFilename = AFilename;
  ResetUndo();
  // The saved file holds the data now; pages not read yet come from it, so the
  // old file (maybe replaced just now) is let go.
  if (FDataStorage.IsFileBacked())
  {
    // If the reopen fails, the storage keeps its current descriptor.
    const int LHandle = ::open(LPath.constData(), O_RDONLY | O_CLOEXEC);
    if (LHandle >= 0)
      FDataStorage.Rebase(LHandle);
  }
  Invalidate();
}

QByteArray THexEditorDocument::BufferFromFile(int32_t APosition, int32_t& ACount)
{
  // A position at or past the end raises; the count is trimmed, e.g. 100 bytes asked at 950 of
  // 1000 gives 50.
  if (APosition < 0 || APosition >= DataSize())
    RaiseHexEditor(ERR_INVALID_BUFFERFROMFILE);
  ACount = std::clamp(ACount, 0, DataSize() - APosition);
  QByteArray LResult(ACount, Qt::Uninitialized);
  try
  {
    FDataStorage.CopyOut(LResult.data(), APosition, ACount);
  }
  catch (const EHexEditor&)
  {
    // A read error gives an empty result with ACount 0 instead of raising.
    ACount = 0;
    return QByteArray();
  }
  return LResult;
}

// --- the data as text

QString THexEditorDocument::BytesToHex(const QByteArray& ABytes, bool ASwapNibbles)
{
  static constexpr char16_t LDigits[] = u"0123456789ABCDEF";
  // Two digits per byte: 0x3C gives "3C", or "C3" with swapped nibbles.
  QString LResult(ABytes.size() * 2, Qt::Uninitialized);
  QChar* LOut = LResult.data();
  for (const char LChar : ABytes)
  {
    const auto LByte = static_cast<uint8_t>(LChar);
    const QChar LHigh(LDigits[LByte >> 4]);
    const QChar LLow(LDigits[LByte & 0x0F]);
    *LOut++ = ASwapNibbles ? LLow : LHigh;
    *LOut++ = ASwapNibbles ? LHigh : LLow;
  }
  return LResult;
}

QByteArray THexEditorDocument::HexToBytes(const QString& AText, bool ASwapNibbles)
{
  QByteArray LResult;
  LResult.reserve(AText.size() / 2);
  // -1 while no first digit is waiting. Other characters are skipped, so "3C 4a" gives 0x3C 0x4A,
  // and a last odd digit is dropped.
  int LFirst = -1;
  for (const QChar LChar : AText)
  {
    const int LDigit = HexFilesDigit(LChar);
    if (LDigit < 0)
      continue;
    if (LFirst < 0)
    {
      LFirst = LDigit;
      continue;
    }
    // With swapping the second digit is the high one, so "3C" gives 0xC3.
    LResult.append(char(ASwapNibbles ? (LDigit << 4) | LFirst : (LFirst << 4) | LDigit));
    LFirst = -1;
  }
  return LResult;
}

QByteArray THexEditorDocument::AsText() const
{
  return Bytes();
}

void THexEditorDocument::SetAsText(const QByteArray& AText)
{
  QByteArray LBytes = AText;
  // Only the custom translation maps bytes here, one to one, through the table's input side.
  if (InputTranslation() == THexEditorTranslationKind::tkCustom)
  {
    const auto& LInput = HexEditorCustomTranslation().Input;
    for (char& LChar : LBytes)
      LChar = char(LInput[static_cast<uint8_t>(LChar)]);
  }
  // SetBytes records one undo step for the whole data.
  SetBytes(LBytes);
}

QString THexEditorDocument::AsHex() const
{
  return FDataStorage.GetAsHex(0, DataSize(), SwapNibbles());
}

void THexEditorDocument::SetAsHex(const QString& AText)
{
  SetBytes(HexToBytes(AText, SwapNibbles()));
}

QByteArray THexEditorDocument::SelectionAsText() const
{
  if (!HasSelection())
    return QByteArray();
  QByteArray LResult(SelectedCount(), Qt::Uninitialized);
  FDataStorage.ReadBufferAt(LResult.data(), FSelectionStart, SelectedCount());
  return LResult;
}

void THexEditorDocument::SetSelectionAsText(const QByteArray& AText)
{
  // With no selection, ReplaceSelection inserts at the cursor.
  ReplaceSelection(AText.constData(), int32_t(AText.size()), QString(), true);
}

QString THexEditorDocument::SelectionAsHex() const
{
  if (!HasSelection())
    return QString();
  return FDataStorage.GetAsHex(FSelectionStart, SelectedCount(), SwapNibbles());
}

void THexEditorDocument::SetSelectionAsHex(const QString& AText)
{
  // A text without a single byte of digits would only delete the selection.
  const QByteArray LBytes = HexToBytes(AText, SwapNibbles());
  if (LBytes.isEmpty())
    return;
  ReplaceSelection(LBytes.constData(), int32_t(LBytes.size()), QString(), true);
}
