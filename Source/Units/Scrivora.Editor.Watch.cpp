// Files changed on disk behind their tabs: watching, the poll, reloading, and
// the order of the tabs.

#include "ErrorBoundary.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.Dialog.FileList.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <sys/stat.h>

namespace
{

// A burst of change events (a save writes, truncates, renames) gives one poll.
constexpr int CWatchDelay = 100;

struct TPollEntry
{
  int32_t PageIndex = -1;
  bool Changed = false;
  QDateTime DateTime;
  bool ReloadAutomatically = false;
  bool Modified = false;
  QString Filename;
};

} // namespace

bool SameFileStamp(const QDateTime& A, const QDateTime& B)
{
  if (!A.isValid() || !B.isValid())
    return A.isValid() == B.isValid();
  // Two local stamps compare by their fields: the way to the epoch asks the
  // time zone, which would cost a poll of many tabs more than its stats.
  if (A.timeSpec() == Qt::LocalTime && B.timeSpec() == Qt::LocalTime)
    return A.time() == B.time() && A.date() == B.date();
  return A.toMSecsSinceEpoch() == B.toMSecsSinceEpoch();
}

QDateTime FileStamp(const QString& AFilename)
{
  struct stat LStat;
  if (AFilename.isEmpty() || ::stat(QFile::encodeName(AFilename).constData(), &LStat) != 0)
    return QDateTime();
  return QDateTime::fromMSecsSinceEpoch(int64_t(LStat.st_mtim.tv_sec) * 1000 + LStat.st_mtim.tv_nsec / 1000000,
                                        Qt::UTC);
}

void TEditor::UpdateWatchedFiles()
{
  if (!FPageControlAlive)
    return;
  if (!FWatcher)
  {
    FWatcher = std::make_unique<QFileSystemWatcher>();
    FWatchTimer = std::make_unique<QTimer>();
    FWatchTimer->setSingleShot(true);
    FWatchTimer->setInterval(CWatchDelay);
    QObject::connect(FWatchTimer.get(), &QTimer::timeout, FWatchTimer.get(),
                     [this]
                     {
                       ProtectEvent(
                           [this]
                           {
                             // A running operation (the dialog of the poll
                             // among them) gets the change afterwards.
                             if (FProcessing)
                               FWatchTimer->start();
                             else
                               CheckFileDateTimes();
                           });
                     });
    QObject::connect(FWatcher.get(), &QFileSystemWatcher::fileChanged, FWatcher.get(),
                     [this](const QString& APath) { ProtectEvent([this, &APath] { WatchedPathChanged(APath); }); });
    QObject::connect(FWatcher.get(), &QFileSystemWatcher::directoryChanged, FWatcher.get(),
                     [this](const QString& APath) { ProtectEvent([this, &APath] { WatchedPathChanged(APath); }); });
  }
  // The files, and their folders: a file replaced by a rename or deleted and
  // written anew is found again through its folder.
  QSet<QString> LWanted;
  for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
    if (auto* LPage = qobject_cast<TsTabSheet*>(FPageControl->widget(LIndex)))
      if (TVelloc* LEditor = LPage->Editor(); LEditor && !LEditor->FullFilename().isEmpty())
      {
        LWanted.insert(LEditor->FullFilename());
        LWanted.insert(QFileInfo(LEditor->FullFilename()).absolutePath());
      }
  QStringList LStale;
  for (const QStringList& LList : {FWatcher->files(), FWatcher->directories()})
    for (const QString& LPath : LList)
      if (!LWanted.contains(LPath))
        LStale.append(LPath);
  if (!LStale.isEmpty())
    FWatcher->removePaths(LStale);
  const QStringList LFileList = FWatcher->files();
  const QStringList LDirectoryList = FWatcher->directories();
  const QSet<QString> LWatched =
      QSet<QString>(LFileList.begin(), LFileList.end()) + QSet<QString>(LDirectoryList.begin(), LDirectoryList.end());
  QStringList LNew;
  for (const QString& LPath : LWanted)
    if (!LWatched.contains(LPath) && QFileInfo::exists(LPath))
      LNew.append(LPath);
  if (!LNew.isEmpty())
    // Paths the watcher cannot hold stay with the main window's poll.
    FWatcher->addPaths(LNew);
}

void TEditor::WatchedPathChanged(const QString& APath)
{
  // A file replaced by a rename has left the watcher: its new file is watched.
  if (FWatcher && QFileInfo(APath).isFile() && !FWatcher->files().contains(APath))
    UpdateWatchedFiles();
  FWatchTimer->start();
}

void TEditor::CheckFileDateTimes()
{
  if (FProcessing || !FPageControlAlive)
    return;
  FProcessing = true;
  const auto LCleanUp = qScopeGuard([this] { FProcessing = false; });
  const TOptionsContainer& LOptions = OptionsContainer();
  QList<int32_t> LPages;
  if (LOptions.PollOnlyActiveFile())
  {
    if (TsTabSheet* LActive = GetActivePage())
      LPages.append(FPageControl->indexOf(LActive));
  }
  else
    for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
      LPages.append(LIndex);
  QList<TPollEntry> LEntries;
  bool LAnyChanged = false;
  for (const int32_t LIndex : LPages)
  {
    auto* LPage = qobject_cast<TsTabSheet*>(FPageControl->widget(LIndex));
    TVelloc* LEditor = LPage ? LPage->Editor() : nullptr;
    // The animation tab's name stands for no file on disk.
    if (!LEditor || LEditor->FullFilename().isEmpty() || LPage->EasterEgg())
      continue;
    if (LEditor->Modified() && !LOptions.ReloadModifiedFiles())
      continue;
    if (!LPage->Flags().ReloadAutomatically && !LOptions.AskToReloadModifiedFiles())
      continue;
    if (LPage->Flags().ReloadAutomaticallyOnLastLine &&
        LEditor->TextPosition().Line != std::max(0, LEditor->Lines()->Count() - 1))
      continue;
    TPollEntry LEntry;
    LEntry.PageIndex = LIndex;
    LEntry.DateTime = LEditor->FileDateTime();
    LEntry.ReloadAutomatically = LPage->Flags().ReloadAutomatically;
    LEntry.Modified = LEditor->Modified();
    LEntry.Filename = LEditor->FullFilename();
    // One stat: whether the file is there, and its stamp.
    const QDateTime LStamp = FileStamp(LEntry.Filename);
    if (!LStamp.isValid())
    {
      // A vanished file has no stamp to compare: its text is now the only
      // copy, once marked.
      if (!LEditor->Modified())
      {
        LEditor->SetModified(true);
        LPage->SetCaption(GetTabCaption(LEditor->Filename(), true));
        UpdateModifiedEditors();
        FPageControl->update();
      }
    }
    else if (!SameFileStamp(LStamp, LEditor->FileDateTime()))
    {
      LEntry.Changed = true;
      LEntry.DateTime = LStamp;
      LAnyChanged = true;
    }
    LEntries.append(LEntry);
  }
  if (!LAnyChanged)
    return;
  // The dialog chooses what to ask and follows the files while it is open.
  QStringList LNames;
  QList<TChangedFileItem> LItems;
  for (const TPollEntry& LEntry : LEntries)
  {
    LNames.append(LEntry.Filename);
    LItems.append({LEntry.PageIndex, LEntry.Changed, LEntry.DateTime, LEntry.ReloadAutomatically, LEntry.Modified});
  }
  QList<bool> LTicked(LItems.size(), true);
  bool LConfirmed = true;
  {
    TChangedFilesDialog LDialog(QApplication::activeWindow());
    FChangedFilesDialog = &LDialog;
    const auto LForget = qScopeGuard([this] { FChangedFilesDialog = nullptr; });
    LConfirmed = LDialog.Execute(LNames, LItems, ImageList16);
    // Rows never shown keep their first mark.
    for (int32_t LRow = 0; LRow < LDialog.RowCount(); ++LRow)
      if (const int32_t LEntry = LDialog.RowEntry(LRow); LEntry >= 0 && LEntry < LTicked.size())
        LTicked[LEntry] = LDialog.Checked(LRow);
  }
  for (int32_t LEntry = 0; LEntry < LItems.size(); ++LEntry)
    if (LItems[LEntry].Changed)
      Refresh(LItems[LEntry].Index, LConfirmed && LTicked[LEntry]);
  if (QWidget* LWindow = FPageControl->window(); LWindow && LWindow->isVisible())
    LWindow->activateWindow();
}

void TEditor::Refresh(int32_t APage, bool AReloadFile)
{
  if (!FPageControlAlive || APage < 0 || APage >= FPageControl->PageCount() - 1)
    return;
  auto* LPage = qobject_cast<TsTabSheet*>(FPageControl->widget(APage));
  if (!LPage)
    return;
  for (TVelloc* LEditor : {LPage->Editor(), LPage->SplitEditor()})
  {
    if (!LEditor || LEditor->FullFilename().isEmpty())
      continue;
    // A split view shares the main editor's lines: they are read once.
    if (LEditor == LPage->SplitEditor() && LPage->Editor() && LEditor->Document() == LPage->Editor()->Document())
      continue;
    if (!AReloadFile)
    {
      LEditor->SetFileDateTime(FileStamp(LEditor->FullFilename()));
      continue;
    }
    if (ReloadEditor(LPage, LEditor))
      LPage->Flags().SaveChanges = true;
  }
  UpdateModifiedEditors();
  FreeProgressDialog();
  UpdateWatchedFiles();
}

bool TEditor::ReloadEditor(TsTabSheet* ATabSheet, TVelloc* AEditor)
{
  const QString LFilename = AEditor->FullFilename();
  const TVellocTextPosition LCaret = AEditor->TextPosition();
  const int32_t LDistance = AEditor->Lines()->Count() - LCaret.Line - 1;
  // The whole file is read before the editor gives up a line of its text: a
  // file that cannot be read leaves text, modified state and stamp as they
  // were, so the next poll tries again.
  QByteArray LBytes;
  try
  {
    QFile LFile;
    TVellocLines::OpenForReading(LFile, LFilename);
    LBytes = LFile.readAll();
    if (LFile.error() != QFileDevice::NoError)
      throw EEditorError(LFilename + QStringLiteral(": ") + LFile.errorString());
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
    return false;
  }
  const QDateTime LStamp = FileStamp(LFilename);
  try
  {
    QBuffer LBuffer(&LBytes);
    LBuffer.open(QIODevice::ReadOnly);
    FProgressType = TVellocProgressType::ptNone;
    AEditor->LoadFromStream(LBuffer, AEditor->Lines()->Encoding());
    ReleaseHighlighter(AEditor);
    ATabSheet->Flags().LoadFailed = AEditor->Lines()->LoadIncomplete();
  }
  catch (const Exception& E)
  {
    ReleaseHighlighter(AEditor);
    ATabSheet->Flags().LoadFailed = true;
    ShowErrorMessage(E.Message());
    return false;
  }
  LoadBookmarks(AEditor, QString());
  RefreshPreviews(ATabSheet);
  UpdateBookmarkList(ATabSheet);
  const int32_t LCount = AEditor->Lines()->Count();
  int32_t LLine = LCaret.Line;
  if (OptionsContainer().MoveCaretAtTheEndAfterReload() || ATabSheet->Flags().MoveCaretAtTheEndAfterReload)
    LLine = LCount - 1;
  else if (LDistance < LCaret.Line)
    LLine = LCount - LDistance - 1;
  LLine = std::clamp(LLine, 0, std::max(0, LCount - 1));
  AEditor->SetTextPosition({LCaret.Char, LLine});
  if (ATabSheet->SplitEditor() && ATabSheet->SplitEditor() != AEditor &&
      ATabSheet->SplitEditor()->Document() == AEditor->Document())
    ATabSheet->SplitEditor()->SetTextPosition({LCaret.Char, LLine});
  AEditor->SetModified(false);
  ATabSheet->SetCaption(GetTabCaption(AEditor->Filename(), false));
  AEditor->SetFileDateTime(LStamp);
  return true;
}

void TEditor::Reload()
{
  if (TsTabSheet* LPage = GetActivePage())
    Refresh(FPageControl->indexOf(LPage), true);
}

void TEditor::SortFileTabs()
{
  const int32_t LBy = OptionsContainer().SortFilesBy();
  if (LBy == 0 || !FPageControlAlive)
    return;
  QList<TsTabSheet*> LTabs;
  for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
    if (auto* LPage = qobject_cast<TsTabSheet*>(FPageControl->widget(LIndex)); LPage && LPage->Editor())
      LTabs.append(LPage);
  // Stable: tabs that compare equal keep their order.
  std::stable_sort(LTabs.begin(), LTabs.end(),
                   [LBy](TsTabSheet* A, TsTabSheet* B)
                   {
                     const TVelloc* LA = A->Editor();
                     const TVelloc* LB = B->Editor();
                     if (LBy == 1)
                       return LA->FileDateTime().toMSecsSinceEpoch() > LB->FileDateTime().toMSecsSinceEpoch();
                     if (LBy == 2)
                       return LA->Filename() < LB->Filename();
                     return LA->FullFilename() < LB->FullFilename();
                   });
  QWidget* LActive = FPageControl->currentWidget();
  FPageControl->setUpdatesEnabled(false);
  // From the first on: a move never shifts a tab already placed.
  for (int32_t LIndex = 0; LIndex < LTabs.size(); ++LIndex)
    LTabs[LIndex]->SetPageIndex(LIndex);
  if (LActive)
    FPageControl->setCurrentWidget(LActive);
  FPageControl->setUpdatesEnabled(true);
  FPageControl->update();
}
