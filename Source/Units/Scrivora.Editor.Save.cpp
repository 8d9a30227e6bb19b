// Saving documents, their backups and the copies of a hot exit.

#include "FileDialog.h"
#include "MyControl.ProgressBar.h"
#include "PDFium.Control.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Velloc.Encoding.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace
{

// The translated message when the language module has one, otherwise the English text.
QString SaveErrorText(const QString& AName, const QString& AEnglish)
{
  const QString LText = LanguageDataModule().GetErrorMessage(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

// The system's reason for the last failure of the device.
QString FailureReason(const QFileDevice& AFile, int AErrno)
{
  // errno is used when the device gives no reason or only "Unknown error", and only when errno is
  // non-zero.
  QString LReason = AFile.errorString();
  if ((LReason.isEmpty() || LReason == QLatin1String("Unknown error")) && AErrno != 0)
    LReason = qt_error_string(AErrno);
  return LReason;
}

// Writes the bytes of ASource whole into ATarget, beside it first; ATarget
// takes AMode. Raises with the system's reason, leaving an old ATarget whole.
void WriteFileSafely(const QString& ATarget, const std::function<void(QSaveFile&)>& AWrite, mode_t AMode)
{
  // QSaveFile writes to a temporary file, and only commit puts it in ATarget's place.
  QSaveFile LFile(ATarget);
  // No rename-over: the temporary file must never be skipped for a direct write.
  LFile.setDirectWriteFallback(false);
  if (!LFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw EEditorError(
        Format(SaveErrorText(QStringLiteral("CannotCreateFile"), QStringLiteral("Cannot create file \"%s\". %s")),
               {ATarget, LFile.errorString()}));
  (void)!::fchmod(LFile.handle(), AMode);
  AWrite(LFile);
  // errno is cleared so that a failed commit reports its own error and not one left by an earlier
  // call.
  errno = 0;
  if (!LFile.commit())
    throw EEditorError(
        Format(SaveErrorText(QStringLiteral("CannotWriteFile"), QStringLiteral("Cannot write file \"%s\". %s")),
               {ATarget, FailureReason(LFile, errno)}));
}

void WriteChecked(QSaveFile& AFile, const QByteArray& ABytes)
{
  errno = 0;
  if (!WriteAllBytes(AFile, ABytes))
  {
    // errno is saved at once, before building the message can change it.
    const int LErrno = errno;
    throw EEditorError(
        Format(SaveErrorText(QStringLiteral("CannotWriteFile"), QStringLiteral("Cannot write file \"%s\". %s")),
               {AFile.fileName(), FailureReason(AFile, LErrno)}));
  }
}

// The forms of backup names: B, then the counter or stamp between literal
// parts. The counter's place follows BackupExtensionStyle.
struct TBackupForm
{
  QString Prefix;
  QString Suffix;
  // The part in between: digits of a counter, or fourteen of a stamp; none
  // for the one-backup form.
  QString Pattern;

  // The expression anchors the whole file name, and the literal parts are escaped. A "." in a name
  // then matches only itself.
  QRegularExpression Expression() const
  {
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(Prefix) + Pattern +
                              QRegularExpression::escape(Suffix) + QStringLiteral("$"));
  }
};

// For the base "a.txt" and the extension ".bak", postfix 1 gives these counter names by style:
// style 0 gives "a.txt.bak7", style 1 gives "a.txt.7" without the extension, style 2 gives
// "a.txt.bak.7", and any other style gives "a.txt.7.bak". Postfix 2 gives "a.txt." with fourteen
// digits and then ".bak". Any other postfix gives the single name "a.txt.bak".
TBackupForm BackupForm(const QString& ABase, const QString& AExtension, int32_t APostfix, int32_t AStyle)
{
  switch (APostfix)
  {
  case 1:
    switch (AStyle)
    {
    case 0: return {ABase + AExtension, QString(), QStringLiteral("(\\d+)")};
    case 1: return {ABase + u'.', QString(), QStringLiteral("(\\d+)")};
    case 2: return {ABase + AExtension + u'.', QString(), QStringLiteral("(\\d+)")};
    default: return {ABase + u'.', AExtension, QStringLiteral("(\\d+)")};
    }
  case 2: return {ABase + u'.', AExtension, QStringLiteral("(\\d{14})")};
  default: return {ABase + AExtension, QString(), QString()};
  }
}

QString ComparablePath(const QString& AFilename)
{
  const QFileInfo LInfo(AFilename);
  // The canonical path resolves links, but it is empty for a file that does not exist. Such a file
  // is compared by its cleaned absolute path instead.
  const QString LCanonical = LInfo.canonicalFilePath();
  return LCanonical.isEmpty() ? QDir::cleanPath(LInfo.absoluteFilePath()) : LCanonical;
}

} // namespace

void TEditor::Save()
{
  if (TsTabSheet* LPage = GetActivePage())
  {
    SaveFile(LPage, false, QString());
    FPageControl->update();
  }
}

QString TEditor::SaveAs(const QString& AInitialDirectory)
{
  TsTabSheet* LPage = GetActivePage();
  if (!LPage)
    return QString();
  const QFileInfo LInfo(AInitialDirectory);
  // A non-empty path that is not a folder and has no trailing "/" is taken as the file name. This
  // call then returns an empty string even when the save succeeds.
  if (!AInitialDirectory.isEmpty() && !AInitialDirectory.endsWith(u'/') && !LInfo.isDir() && LPage->Editor())
  {
    // A name given by the caller: saved there with no dialog, as if chosen.
    SaveFile(LPage, false, QDir::cleanPath(LInfo.absoluteFilePath()));
    return QString();
  }
  return SaveFile(LPage, true, AInitialDirectory);
}

void TEditor::SaveTabSheet(TsTabSheet* ATabSheet)
{
  SaveFile(ATabSheet, false, QString());
}

bool TEditor::ConfirmSaveOverIncomplete(TsTabSheet* ATabSheet)
{
  if (!ConfirmHexSaveOverChangedFile(ATabSheet))
    return false;
  if (!ATabSheet->Flags().LoadFailed)
    return true;
  return ConfirmYesNo(Format(
      SaveErrorText(QStringLiteral("SaveOverIncompleteFile"),
                    QStringLiteral(
                        "File \"%s\" did not load completely. Saving replaces it with what was loaded.%sSave anyway?")),
      {ATabSheet->Editor()->FullFilename(), QStringLiteral("\r\n\r\n")}));
}

// Returns the name chosen in the dialog, or an empty string when no dialog ran or it was
// cancelled. *ASaved is true only when the tab ends up saved, except for the PDF and non-editor
// cases below, which report true as they are handed off.
QString TEditor::SaveFile(TsTabSheet* ATabSheet, bool ASaveAs, const QString& AInitialDirectory, bool* ASaved)
{
  if (ASaved)
    *ASaved = false;
  if (!ATabSheet || ATabSheet->EasterEgg())
    return QString();
  // A filled form goes back into its file; otherwise a PDF tab asks where
  // its copy goes.
  if (TPDFiumControl* LPDF = ATabSheet->PDFView().PDFiumControl)
  {
    // A PDF whose form changed goes back into its own file. Any other save of a PDF tab asks for a
    // copy's name through SavePDFAs.
    if (!ASaveAs && LPDF->FormModified() && !LPDF->Filename().isEmpty())
    {
      const bool LWritten = SavePDFForm(ATabSheet);
      if (ASaved)
        *ASaved = LWritten;
      return LWritten ? LPDF->Filename() : QString();
    }
    if (ASaved)
      *ASaved = true;
    return SavePDFAs(ATabSheet);
  }
  if (!ATabSheet->Editor())
  {
    if (ASaved)
      *ASaved = true;
    return QString();
  }
  TVelloc* LEditor = ATabSheet->Editor();
  const TOptionsContainer& LOptions = OptionsContainer();
  QString LResult;
  QString LTarget = LEditor->FullFilename();
  // SaveAs hands a full name as the initial folder without the dialog.
  const bool LGivenName = !ASaveAs && !AInitialDirectory.isEmpty() && !QFileInfo(AInitialDirectory).isDir() &&
                          !AInitialDirectory.endsWith(u'/');
  bool LNewName = LGivenName;
  if (LGivenName)
    LTarget = AInitialDirectory;
  else if (LTarget.isEmpty() || ASaveAs)
  {
    TSaveDialogRequest LRequest;
    LRequest.Parent = FPageControl ? FPageControl->window() : QApplication::activeWindow();
    LRequest.Title = LanguageDataModule().GetConstant(QStringLiteral("SaveAs"));
    LRequest.Filter = LOptions.DialogFilter();
    LRequest.Filename =
        LEditor->FullFilename().isEmpty() ? GetTabCaption(ATabSheet->Caption(), false) : LEditor->Filename();
    LRequest.InitialDir = LEditor->FilePath();
    // A document without a folder starts the dialog in one of these, in order: the given folder
    // when that option is on, the latest folder, the current folder, or the custom folder.
    if (LRequest.InitialDir.isEmpty())
    {
      if (LOptions.DirSelectedPathAsDefaultDirectory() && !AInitialDirectory.isEmpty())
        LRequest.InitialDir = AInitialDirectory;
      else if (LOptions.DefaultDirectoryLatest())
        LRequest.InitialDir = LOptions.DefaultLatestDirectory();
      else if (LOptions.DefaultDirectoryCurrentWindows())
        LRequest.InitialDir = QDir::currentPath();
      else
        LRequest.InitialDir = LOptions.DefaultCustomDirectory();
    }
    const QString LSuffix = QFileInfo(LRequest.Filename).suffix();
    // The filter is picked from the suggested name's extension and the highlighter, and the
    // default extension follows from that filter.
    LRequest.FilterIndex =
        LOptions.GetFilterIndex(LSuffix.isEmpty() ? QString() : u'.' + LSuffix, LEditor->Highlighter()->Name());
    LRequest.DefaultExt = LOptions.GetFilterExt(LRequest.FilterIndex);
    const QString LChosen = RunSaveDialog(LRequest);
    if (LChosen.isEmpty())
    {
      LEditor->setFocus();
      return QString();
    }
    LResult = LChosen;
    LTarget = QDir::cleanPath(QFileInfo(LChosen).absoluteFilePath());
    LNewName = true;
  }
  // A tab that shows its bytes saves them, or its text when only that changed.
  bool LKeepCancelled = false;
  const bool LSaveBytes = SaveBytesOfTab(ATabSheet, LKeepCancelled);
  if (LKeepCancelled)
    return LResult;
  // Only the file the document came from holds what did not load.
  if (!LNewName && !ConfirmSaveOverIncomplete(ATabSheet))
    return LResult;
  // The refresh runs on every exit past this point, including a failed write and a caught error.
  const auto LFinally = qScopeGuard(
      [this]
      {
        UpdateModifiedEditors();
        SortFileTabs();
        UpdateWatchedFiles();
        if (SetTitleBarMenuCaptions)
          SetTitleBarMenuCaptions();
        RequestActionRefresh();
      });
  try
  {
    if (LSaveBytes)
      SaveHexView(ATabSheet, LTarget);
    else
    {
      // The backup is taken before the write, so it holds the file's previous contents. A backup
      // error throws and stops the save.
      Backup(LTarget);
      // A failed write leaves the name, the flags and the undo history as they were.
      if (!LEditor->SaveToFile(LTarget))
        return LResult;
      // The file now holds what the editor holds.
      ATabSheet->Flags().LoadFailed = false;
      // A hex view shown meanwhile shows the file as saved.
      ReloadHexView(ATabSheet);
      if (LNewName)
      {
        // The name is taken only once the file holds the text.
        LEditor->SetFullFilename(LTarget);
        AddToReopenFiles(LTarget);
        if (CreateFileReopenList)
          CreateFileReopenList();
        SetHighlighterByFileName(LEditor, LTarget);
        if (SetTitleBarMenuCaptions)
          SetTitleBarMenuCaptions();
        SetActivePageOptions();
      }
    }
    if (!LOptions.UndoAfterSave())
      LEditor->ClearUndo();
    if (LOptions.DocShowImage())
      ATabSheet->SetImageIndex(TabImageIndex(LEditor->FullFilename()));
    ATabSheet->SetCaption(GetTabCaption(LEditor->Filename(), false));
    ATabSheet->SaveBookmarks();
    LEditor->SetFileDateTime(FileStamp(LEditor->FullFilename()));
    if (ASaved)
      *ASaved = !TabModified(ATabSheet);
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
  return LResult;
}

void TEditor::Backup(const QString& AFilename)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  const QFileInfo LInfo(AFilename);
  // Only an existing regular file is backed up, so a first save of a new file makes no backup.
  if (!LOptions.BackupActive() || !LInfo.isFile())
    return;
  // A BackupPath of 1 selects the custom folder. An empty custom folder falls back to the
  // document's own folder.
  QString LFolder = LOptions.BackupPath() == 1 ? LOptions.BackupPathCustom() : LInfo.absolutePath();
  if (LFolder.isEmpty())
    LFolder = LInfo.absolutePath();
  const auto LFail = [&AFilename](const QString& AReason)
  {
    throw EEditorError(
        Format(SaveErrorText(QStringLiteral("BackupFailed"), QStringLiteral("Cannot make the backup of \"%s\". %s")),
               {AFilename, AReason}));
  };
  if (!QFileInfo(LFolder).isDir())
  {
    // Only the last level is made; a folder we make is the user's alone.
    const QByteArray LPath = QFile::encodeName(LFolder);
    if (::mkdir(LPath.constData(), 0700) != 0)
      LFail(QStringLiteral("%1: %2").arg(LFolder, qt_error_string(errno)));
  }
  const QDir LDir(LFolder);
  const QString LBase = LOptions.BackupIncludeFileExtension() ? LInfo.fileName() : LInfo.completeBaseName();
  const QString LExtension =
      LOptions.BackupFileExtension().isEmpty() ? QString() : u'.' + LOptions.BackupFileExtension();
  const int32_t LPostfix = LOptions.BackupPostfix();
  const TBackupForm LForm = BackupForm(LBase, LExtension, LPostfix, LOptions.BackupExtensionStyle());
  const QRegularExpression LExpression = LForm.Expression();
  const QString LDocument = ComparablePath(AFilename);
  QList<QFileInfo> LBackups;
  int64_t LHighest = 0;
  // Every entry matching the form is collected, except the document itself. In counter mode, the
  // highest counter seen is also kept.
  for (const QFileInfo& LEntry : LDir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
  {
    const QRegularExpressionMatch LMatch = LExpression.match(LEntry.fileName());
    if (!LMatch.hasMatch() || ComparablePath(LEntry.absoluteFilePath()) == LDocument)
      continue;
    LBackups.append(LEntry);
    if (LPostfix == 1)
      LHighest = std::max<int64_t>(LHighest, LMatch.captured(1).toLongLong());
  }
  QString LName;
  if (LPostfix == 1)
  {
    // Counting starts above the highest and skips names already taken. With backups 2 and 5
    // present, the new one is 6.
    int64_t LCounter = LHighest + 1;
    while (LDir.exists(LForm.Prefix + QString::number(LCounter) + LForm.Suffix))
      ++LCounter;
    LName = LForm.Prefix + QString::number(LCounter) + LForm.Suffix;
  }
  else if (LPostfix == 2)
    LName = LForm.Prefix + (Clock ? Clock() : QDateTime::currentDateTime()).toString(QStringLiteral("yyyyMMddHHmmss")) +
            LForm.Suffix;
  else
    LName = LForm.Prefix + LForm.Suffix;
  const QString LTarget = LDir.filePath(LName);
  // With no extension and the document's own name the backup would be the
  // document itself.
  if (ComparablePath(LTarget) == LDocument)
    LFail(SaveErrorText(QStringLiteral("BackupIsDocument"), QStringLiteral("The backup name is the file itself.")));
  if (LOptions.AutomaticallyDeleteOldBackups())
  {
    // At least one backup is always kept, whatever the option holds.
    const int32_t LKeep = std::max(LOptions.NumberOfRecentBackupsToKeep(), 1);
    std::sort(LBackups.begin(), LBackups.end(),
              [](const QFileInfo& A, const QFileInfo& B) { return A.lastModified() < B.lastModified(); });
    const bool LReplaced = LDir.exists(LName);
    // A backup that the new one replaces is one of those that go.
    qsizetype LDelete = LBackups.size() >= LKeep ? LBackups.size() - LKeep + 1 : 0;
    for (qsizetype LIndex = 0; LIndex < LBackups.size() && LDelete > 0; ++LIndex)
    {
      if (LReplaced && LBackups[LIndex].fileName() == LName)
        continue;
      // One that cannot be deleted stays; the others are still tried.
      QFile::remove(LBackups[LIndex].absoluteFilePath());
      --LDelete;
    }
  }
  QFile LSource(AFilename);
  if (!LSource.open(QIODevice::ReadOnly))
    LFail(LSource.errorString());
  struct stat LStat
  {
  };
  // The backup takes the source's permission bits, or 0600 when they cannot be read.
  const mode_t LMode = ::fstat(LSource.handle(), &LStat) == 0 ? (LStat.st_mode & 07777) : 0600;
  try
  {
    WriteFileSafely(
        LTarget,
        [&LSource, &LFail](QSaveFile& ATarget)
        {
          // The copy goes in 1 MiB pieces, so a large file is never held whole in memory.
          constexpr qint64 CChunk = 1 << 20;
          while (!LSource.atEnd())
          {
            const QByteArray LBytes = LSource.read(CChunk);
            if (LBytes.isEmpty() && LSource.error() != QFileDevice::NoError)
              LFail(LSource.errorString());
            WriteChecked(ATarget, LBytes);
          }
        },
        LMode);
  }
  catch (const EEditorError& E)
  {
    // Write errors come back with the backup's own message and the document's name.
    LFail(E.Message());
  }
}

bool TEditor::HotSave(TsTabSheet* ATabSheet)
{
  TVelloc* LEditor = ATabSheet->Editor();
  if (!LEditor)
    return false;
  try
  {
    const QString LFolder = GetHotSavesPath();
    // The folder is made with any missing parents, and is then restricted to the owner, with read,
    // write and search rights.
    if (!QDir().mkpath(LFolder))
      throw EEditorError(
          Format(SaveErrorText(QStringLiteral("CannotCreateFolder"), QStringLiteral("Cannot create folder \"%s\". %s")),
                 {LFolder, qt_error_string(errno)}));
    // Unsaved text may be private: the folder and the copies are the user's alone.
    if (!QFile::setPermissions(LFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
      throw EEditorError(
          Format(SaveErrorText(QStringLiteral("CannotCreateFolder"), QStringLiteral("Cannot create folder \"%s\". %s")),
                 {LFolder, qt_error_string(errno)}));
    const bool LUntitled = LEditor->FullFilename().isEmpty();
    // An untitled document's copy takes the tab caption as its name.
    const QString LName =
        LUntitled ? GetTabCaption(ATabSheet->Caption(), false) : QFileInfo(LEditor->FullFilename()).fileName();
    // Copies of this exit so far, and left-over ones, are never written over:
    // documents of one name get their own copies.
    QStringList LTaken;
    for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
    {
      TsTabSheet* LPage = DocumentPage(LIndex);
      if (LPage != ATabSheet && LPage->Editor() && !LPage->Editor()->HotFilename().isEmpty())
        LTaken.append(ComparablePath(LPage->Editor()->HotFilename()));
    }
    const QString LOwn = LEditor->HotFilename();
    const QFileInfo LNameInfo(LName);
    const QString LStem = LNameInfo.completeBaseName();
    const QString LSuffix = LNameInfo.suffix().isEmpty() ? QString() : u'.' + LNameInfo.suffix();
    QString LTarget;
    // Name 1 is the plain name; later ones add "_N" before the suffix, so "a.txt" becomes
    // "a_2.txt". A name in use by another tab's copy is skipped. An existing file is reused only
    // when it is this document's own earlier copy.
    for (int32_t LNumber = 1;; ++LNumber)
    {
      LTarget = LFolder + (LNumber == 1 ? LName : QStringLiteral("%1_%2%3").arg(LStem).arg(LNumber).arg(LSuffix));
      const QString LComparable = ComparablePath(LTarget);
      if (LTaken.contains(LComparable))
        continue;
      if (!QFileInfo::exists(LTarget) || (!LOwn.isEmpty() && ComparablePath(LOwn) == LComparable))
        break;
    }
    // The copy holds every character whatever the document's encoding
    // can: UTF-8 or UTF-16, marked so that it reads back as written. The
    // document keeps its own encoding, which the open-document list
    // records for the copy.
    QBuffer LBuffer;
    LBuffer.open(QIODevice::WriteOnly);
    TVellocLines* LLines = LEditor->Lines();
    TVellocEncoding* LOwnEncoding = LLines->Encoding();
    const bool LOwnBOM = LLines->WriteBOM();
    {
      // Whatever SaveToStream leaves, the lines get their own encoding and BOM setting back when
      // this block ends, even on a throw.
      const auto LRestore = qScopeGuard(
          [LLines, LOwnEncoding, LOwnBOM]
          {
            LLines->SetEncoding(LOwnEncoding);
            LLines->SetWriteBOM(LOwnBOM);
          });
      LEditor->SaveToStream(LBuffer, WholeTextEncoding(*LLines, true), false);
    }
    // The copy is always written with mode 0600.
    WriteFileSafely(
        LTarget, [&LBuffer](QSaveFile& AFile) { WriteChecked(AFile, LBuffer.data()); }, 0600);
    LEditor->SetHotFilename(LTarget);
    // An untitled document takes its copy's name, so that WriteIniFile records it and a reopen
    // finds it.
    if (LUntitled)
      LEditor->SetFullFilename(LTarget);
    return true;
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
    return false;
  }
}

QList<TsTabSheet*> TEditor::SaveAll(bool AHotExit)
{
  // A bulk operation already running makes this return at once, with nothing reported.
  if (FBulkOperation || !FPageControl)
    return {};
  FProcessing = true;
  FBulkOperation = true;
  // The flags are cleared, and every tab's SaveChanges is set again, on every exit.
  const auto LCleanUp = qScopeGuard(
      [this]
      {
        FProcessing = false;
        FBulkOperation = false;
        ResetSaveChanges();
        FPageControl->update();
      });
  return SaveTabs(AHotExit);
}

QList<TsTabSheet*> TEditor::SaveTabs(bool AHotExit)
{
  QList<TsTabSheet*> LUnsecured;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const int32_t LCount = FPageControl->PageCount() - 1;
  if (ProgressBar)
    ProgressBar->Show(LCount);
  const auto LCleanUp = qScopeGuard(
      [this]
      {
        if (ProgressBar)
          ProgressBar->Hide();
        QGuiApplication::restoreOverrideCursor();
      });
  // Guarded pointers let the loop skip a tab deleted while others are saved.
  QList<QPointer<TsTabSheet>> LTabs;
  for (int32_t LIndex = 0; LIndex < LCount; ++LIndex)
    LTabs.append(DocumentPage(LIndex));
  for (const QPointer<TsTabSheet>& LTab : LTabs)
  {
    if (ProgressBar)
      ProgressBar->StepIt();
    // A tab whose SaveChanges flag is off is passed over, and it is not reported as unsecured.
    if (!LTab || !TabModified(LTab) || !LTab->Flags().SaveChanges)
      continue;
    bool LSecured = false;
    if (AHotExit)
      // A hex view's bytes have no copy: the caller asks for those.
      LSecured = !LTab->HexView() && HotSave(LTab);
    else
      SaveFile(LTab, false, QString(), &LSecured);
    // The list returned holds the tabs that were modified and still exist, but whose save or copy
    // failed.
    if (LTab && !LSecured)
      LUnsecured.append(LTab);
  }
  return LUnsecured;
}

void TEditor::ResetSaveChanges()
{
  if (!FPageControlAlive)
    return;
  // The loop stops before the last page, as the other page loops here do.
  for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
    if (auto* LPage = qobject_cast<TsTabSheet*>(FPageControl->widget(LIndex)))
      LPage->Flags().SaveChanges = true;
}
