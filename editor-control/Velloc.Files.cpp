#include "Velloc.h"
#include "Velloc.Undo.h"
#include "Velloc.WordWrap.h"

#include "Velloc.Utils.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

void TCustomVelloc::LoadFromFile(const QString& AFileName, TVellocEncoding* AEncoding)
{
  // QFile opens without locking, so other programs may go on reading and
  // writing the file. Only a regular file is read: a device or a FIFO
  // could be read for ever.
  QFile LFile;
  TVellocLines::OpenForReading(LFile, AFileName);
  LoadFromStream(LFile, AEncoding);
}

void TCustomVelloc::LoadFromStream(QIODevice& AStream, TVellocEncoding* AEncoding)
{
  ResetCharacterCount();
  FDocument->File().Loaded = false;
  const bool LWordWrap = FWordWrap->Active();
  FWordWrap->SetActive(false);
  const bool LHasParent = parentWidget() != nullptr;
  if (LHasParent)
  {
    ClearMatchingPair();
    ClearCodeFolding();
    ClearBookmarks();
  }
  FLines->SetBufferSize(FDocument->File().MaxReadBufferSize);
  const int64_t LSize = AStream.size();
  const bool LShowProgress = LSize > FDocument->File().MinShowProgressSize;
  FLines->SetShowProgress(LShowProgress);
  if (LShowProgress)
  {
    FLines->SetProgressPosition(0);
    FLines->SetProgressType(TVellocProgressType::ptLoading);
    FLines->SetProgressStep(LSize / 100);
  }
  FLines->SetTrailingLineBreak(FOptions.Contains(TVellocOption::eoTrailingLineBreak));
  // Progress ends and the scroll bars follow also when the read fails.
  // The other views of the document hear of the load when it is done.
  FReadingDocument = true;
  try
  {
    ReadDocument(AStream, AEncoding, LWordWrap && !LShowProgress, LHasParent);
    FReadingDocument = false;
    FDocument->NotifyLoaded();
  }
  catch (...)
  {
    FReadingDocument = false;
    FDocument->NotifyLoaded();
    // Only the lines read so far are left: saving them would cut the file
    // short, so the document is opened read-only.
    if (FLines->LoadIncomplete())
    {
      if (FLines->Count() == 0)
        FLines->Add(QString());
      if (!ReadOnly())
      {
        SetReadOnly(true);
        FReadOnlyAfterFailedLoad = true;
      }
    }
    FLines->SetShowProgress(false);
    UpdateScrollBars();
    throw;
  }
  if (FReadOnlyAfterFailedLoad)
  {
    FReadOnlyAfterFailedLoad = false;
    SetReadOnly(false);
  }
  FLines->SetShowProgress(false);
  UpdateScrollBars();
}

void TCustomVelloc::ReadDocument(QIODevice& AStream, TVellocEncoding* AEncoding, bool AWordWrapAgain, bool AHasParent)
{
  FLines->LoadFromStream(AStream, AEncoding);
  if (FEvents.OnAfterLoadFromStream)
    FEvents.OnAfterLoadFromStream(this, &AStream, AEncoding);
  // The store loads without telling its listeners; they hear it from the
  // control, as one insertion of every line.
  if (FLines->OnInserted)
    FLines->OnInserted(this, 0, FLines->Count());
  if (FLines->OnChange)
    FLines->OnChange(this);
  if (FLines->Count() == 0)
    FLines->Add(QString());
  if (!AHasParent)
    return;
  InitCodeFolding();
  if (AWordWrapAgain && !FSimpleMode)
    FWordWrap->SetActive(true);
  SizeOrFontChanged(true);
  if (FHighlighter->BeforePrepare)
    FHighlighter->SetOption(TVellocHighlighterOption::hoExecuteBeforePrepare, true);
  FDocument->File().Loaded = true;
}

bool TCustomVelloc::SaveToFile(const QString& AFileName, TVellocEncoding* AEncoding)
{
  TVellocEncoding* LEncoding = AEncoding;
  bool LCancel = false;
  if (FEvents.OnBeforeSaveToFile)
    FEvents.OnBeforeSaveToFile(this, AFileName, LEncoding, LCancel);
  if (LCancel)
    return false;
  // Written beside the target and renamed over it, so a failed write leaves
  // the old file whole. The temporary file takes the old one's mode, and a
  // symbolic link is followed, so the link stays a link. Unbuffered, so a
  // short write is seen here and not dropped silently at the commit.
  // Where no file can be made beside it the save fails: writing in place
  // could leave a half-written document.
  const QByteArray LPath = QFile::encodeName(AFileName);
  struct stat LOld
  {
  };
  const bool LExisted = ::stat(LPath.constData(), &LOld) == 0;
  QSaveFile LFile(AFileName);
  if (!LFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw EVellocLinesException(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, LFile.errorString()));
  SaveToStream(LFile, LEncoding, false);
  if (!LFile.commit())
    throw EVellocLinesException(QStringLiteral("Cannot write file \"%1\". %2").arg(AFileName, LFile.errorString()));
  // The new file belongs to whoever saved it; give it back its owner and
  // group where that is allowed.
  struct stat LNew
  {
  };
  if (LExisted && ::stat(LPath.constData(), &LNew) == 0 && (LNew.st_uid != LOld.st_uid || LNew.st_gid != LOld.st_gid))
    (void)!::chown(LPath.constData(), LOld.st_uid, LOld.st_gid);
  DocumentSaved();
  return true;
}

void TCustomVelloc::SaveToStream(QIODevice& AStream, TVellocEncoding* AEncoding, bool AChangeModified)
{
  const auto LCursor = SetAutoCursor();
  FLines->SetTrailingLineBreak(FOptions.Contains(TVellocOption::eoTrailingLineBreak));
  FLines->SetTrimTrailingSpaces(FOptions.Contains(TVellocOption::eoTrimTrailingSpaces));
  FLines->SaveToStream(AStream, AEncoding);
  if (AChangeModified)
    DocumentSaved();
}

void TCustomVelloc::DocumentSaved()
{
  SetModified(false);
  FUndoList->SetChanged(false);
  if (!FUndo->Options().Contains(TVellocUndoOption::uoUndoAfterSave))
    FUndoList->Clear();
  FDocument->File().Saved = true;
}

void TCustomVelloc::SetFullFilename(const QString& AValue)
{
  FDocument->SetFullFilename(AValue);
}

// Every view of the document hears the change (and fires its OnModified when
// it becomes modified); the view that marks it unmodified closes the group.
void TCustomVelloc::SetModified(bool AValue)
{
  if (FDocument->Modified() == AValue)
    return;
  FDocument->SetModified(AValue);
  if (AValue)
    return;
  if (FUndo->Options().Contains(TVellocUndoOption::uoGroupUndo) && FUndoList->CanUndo())
    FUndoList->AddGroupBreak();
  if (FLines->Count() > 0)
    FLines->SetLineStates(0, FLines->Count() - 1, TVellocLineState::lsNormal);
}

void TCustomVelloc::ClearBookmarks()
{
  while (FBookmarkList->Count() > 0)
    DeleteBookmark(FBookmarkList->Items(0));
}

void TCustomVelloc::DeleteBookmark(TVellocMark* ABookmark)
{
  if (!ABookmark)
    return;
  // The event sees the bookmark before it is freed.
  std::unique_ptr<TVellocMark> LBookmark = FBookmarkList->Extract(ABookmark);
  if (LBookmark && FEvents.OnAfterDeleteBookmark)
    FEvents.OnAfterDeleteBookmark(this, LBookmark.get());
}
