/*
 * Runs the find in files command and its reruns from a result tab. FindInFiles reads the dialog
 * into a TRequest, counts the files, adds a result tree to the output panel, and then either
 * searches the active document's text right here or hands the search to a worker thread through
 * StartWorker. Refresh sends a result tab's stored request through the same StartWorker into that
 * tab's own tree. Between the start and OnTerminateFindInFiles, all state lives in the one
 * TFindInFilesRun the form owns; that end routine writes the not-found and summary lines, ends the
 * tree's update and resets the state. Double clicks on output lines and on the file tree open the
 * file in the editor.
 */
#include "Scrivora.Main.FindInFiles.h"

#include "Exception.h"
#include "MessageDialog.h"
#include "ModalRunner.h"
#include "MyControl.PageControl.h"
#include "MyControl.ProgressBar.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.FindInFiles.h"
#include "Scrivora.Directory.h"
#include "Scrivora.Editor.h"
#include "Scrivora.FindInFiles.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.Files.h"
#include "Scrivora.Main.StatusBar.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Output.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

using enum TEditorCommand;

namespace ScrivoraMainFindInFiles
{

// Returns AEnglish when the language data gives an empty string for a key.
QString TextOr(const QString& AText, const QString& AEnglish)
{
  return AText.isEmpty() ? AEnglish : AText;
}

// Replaces every "%s" in the pattern. For example, "File %s access error." with "a.txt" gives
// "File a.txt access error.". The pattern is taken by value, so the caller's string stays as it
// was.
QString FormatName(QString APattern, const QString& AValue)
{
  return APattern.replace(QStringLiteral("%s"), AValue);
}

} // namespace ScrivoraMainFindInFiles

QString FindInFilesTimeText(int64_t AMilliseconds)
{
  using namespace ScrivoraMainFindInFiles;
  // The minute and second words come from the language data, with "min" and "s" as fallbacks.
  return FormatFileOpeningTime(
      AMilliseconds, TextOr(LanguageDataModule().GetConstant(QStringLiteral("Minute")), QStringLiteral("min")),
      TextOr(LanguageDataModule().GetConstant(QStringLiteral("Second")), QStringLiteral("s")));
}

namespace ScrivoraMainFindInFiles
{

// What one search asks for, read from the dialog or a result tab.
struct TRequest
{
  QString FindWhat;
  QString FileType;
  QString Directories;
  bool IgnoreComments = false;
  bool MatchCase = false;
  bool WholeWords = false;
  bool IncludeSubdirectories = false;
  bool ShowOnlyResult = false;
  TVellocSearchEngine Engine = TVellocSearchEngine::seNormal;
};

} // namespace ScrivoraMainFindInFiles

// The state of the one find in files the window runs: the result tree, the
// worker, the open documents searched, the count and the stopwatch.
class TFindInFilesRun : public QObject
{
public:
  // Parented to the form, so Qt deletes it together with the window.
  explicit TFindInFilesRun(QObject* AParent) : QObject(AParent) {}
  // A window that goes mid-search stops its worker and waits for it.
  ~TFindInFilesRun() override { delete Thread.data(); }

  // A QPointer, so a result tab closed during a search reads as null. The batch handler and the
  // end routine both check it.
  QPointer<TOutput::TVirtualDrawTree> OutputTreeView;
  // Null between searches. The finished handler compares against it, so only the current worker's
  // end runs the end routine.
  QPointer<TFindInFilesThread> Thread;
  // Empty for folder and current-file searches. When set, it names the documents to search, and
  // its address goes to the result tree and the worker. It is reset only when the run ends or a
  // new one starts.
  std::optional<QStringList> FileList;
  // The match count of the inline current-file search. For a worker run, the end routine reads the
  // count from the thread instead.
  int32_t Count = 0;
  // Hit batches received in this run. StartWorker resets it, and FindInFilesDeliveries reports it.
  int32_t Deliveries = 0;
  // Kept for the "Cannot find the string" line written at the end.
  QString SearchText;
  QElapsedTimer StopWatch;
  // FindInFiles and Refresh return while this is set. The end routine clears it and does nothing
  // when it is already clear.
  bool Running = false;
  // The worker polls no widget; the panel's cancel flag reaches it here.
  QTimer* CancelPoll = nullptr;

  // Steps 10.2 to 10.4: the worker over folders or the named documents.
  static void StartWorker(TMainForm& AForm, const ScrivoraMainFindInFiles::TRequest& ARequest, bool ASearchOpenFiles,
                          int32_t ACount);
  // A result tab's search again, into its own tree.
  static void Refresh(TMainForm& AForm, TOutput::TVirtualDrawTree* ATree,
                      const ScrivoraMainFindInFiles::TRequest& ARequest, const QStringList& AFiles);
};

bool TMainForm::FindInFilesRunning() const
{
  // False before the first search, when no run object exists yet.
  return FFindInFilesRun && FFindInFilesRun->Running;
}

int32_t TMainForm::FindInFilesDeliveries() const
{
  return FFindInFilesRun ? FFindInFilesRun->Deliveries : 0;
}

void TMainForm::FindInFiles(const QString& AFolder)
{
  using namespace ScrivoraMainFindInFiles;
  // Without the output panel or the editor container there is nowhere to show results, so the
  // command does nothing.
  if (!FOutput || !FEditor)
    return;
  if (!FFindInFilesRun)
    FFindInFilesRun = new TFindInFilesRun(this);
  // A search already runs: the action is disabled then, a script may still ask.
  if (FFindInFilesRun->Running)
    return;
  TFindInFilesRun& R = *FFindInFilesRun;
  // 1
  R.OutputTreeView = nullptr;
  // The refresh stays disabled from here until the end routine, unless the dialog is cancelled.
  QAction* LRefresh = FindAction(QStringLiteral("ActionOutputRefresh"));
  if (LRefresh)
    LRefresh->setEnabled(false);
  // A cancelled dialog leaves the refresh as it was before.
  auto LRestoreRefresh = qScopeGuard(
      [LRefresh]
      {
        if (LRefresh)
          LRefresh->setEnabled(true);
      });
  // 2
  TFindInFilesDialog* LDialog = FindInFilesDialog();
  // An empty folder keeps the directories the dialog already holds.
  if (!AFolder.isEmpty())
    LDialog->SetDirectories(AFolder);
  TVelloc* LActive = FEditor->GetActiveEditor();
  // A selection in the active view becomes the preset search text.
  if (LActive && LActive->SelectionAvailable())
    LDialog->SetFindWhat(LActive->SelectedText());
  // 3
  if (RunModal(LDialog) != mrOk)
    return;
  // From here on, only OnTerminateFindInFiles enables the refresh again.
  LRestoreRefresh.dismiss();
  TRequest LRequest{.FindWhat = LDialog->FindWhat(),
                    .FileType = LDialog->FileType(),
                    .Directories = LDialog->Directories(),
                    .IgnoreComments = LDialog->SearchIgnoreComments(),
                    .MatchCase = LDialog->SearchMatchCase(),
                    .WholeWords = LDialog->WholeWords(),
                    .IncludeSubdirectories = LDialog->IncludeSubdirectories(),
                    .ShowOnlyResult = LDialog->ShowOnlyResult(),
                    .Engine = LDialog->SearchEngine()};
  // 4
  int32_t LFileCount = 0;
  const bool LCurrentFile = LDialog->SearchInCurrentFile();
  const bool LDirectories = LDialog->SearchInDirectories();
  // Cleared first, so a list from an earlier run cannot carry over into a folder or current-file
  // search.
  R.FileList.reset();
  if (LDirectories)
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor and clears the hint also if GetFileCount throws.
    const auto LRestore = qScopeGuard(
        [this]
        {
          QApplication::restoreOverrideCursor();
          ClearStatusBarHint(nullptr);
        });
    if (FStatusPanels)
      FStatusPanels->SetText(FStatusPanelHint, TextOr(LanguageDataModule().GetConstant(QStringLiteral("CountingFiles")),
                                                      QStringLiteral("Counting files...")));
    // Lets the "Counting files..." hint paint before the blocking count, without handling clicks
    // or keys.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    LFileCount = GetFileCount(LRequest.Directories, LRequest.FileType);
  }
  else if (LCurrentFile)
    LFileCount = 1;
  else
  {
    // Collects the names from every column, each only once: a file open in two columns counts
    // once. An empty result leaves FileList unset.
    QStringList LNames;
    for (TEditor* LEditor : FEditors)
      if (LEditor)
        for (const QString& LName : LEditor->GetOpenFilesList())
          if (!LNames.contains(LName))
            LNames.append(LName);
    if (!LNames.isEmpty())
      R.FileList = LNames;
    LFileCount = int32_t(LNames.size());
  }
  // 5
  R.StopWatch.start();
  R.Running = true;
  R.Count = 0;
  // 6
  R.OutputTreeView = FOutput->AddTreeView(LRequest.FindWhat, LRequest.FileType, LRequest.Directories,
                                          LRequest.IgnoreComments, LRequest.MatchCase, LRequest.WholeWords,
                                          LRequest.IncludeSubdirectories, LRequest.ShowOnlyResult,
                                          SearchEngineToString(LRequest.Engine), R.FileList ? &*R.FileList : nullptr);
  FOutput->SetProcessingTabSheet(true);
  R.SearchText = LRequest.FindWhat;
  // 7, 8
  FPageControlOutput->setVisible(true);
  // Shows the panel before the search begins, still without handling user input.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (R.OutputTreeView)
    R.OutputTreeView->BeginUpdate();
  // The text for a file that cannot be read, with "%s" standing for its name.
  const QString LAccessError = TextOr(LanguageDataModule().GetWarningMessage(QStringLiteral("FileAccessError")),
                                      QStringLiteral("File %s access error."));
  // 9: a copy of the current text, so its modified state and undo stay.
  if (LCurrentFile)
  {
    // The end routine runs on every exit from this branch, including the early return and the
    // caught exception. R.Thread is null here, so it reports R.Count.
    const auto LEnd = qScopeGuard([this] { OnTerminateFindInFiles(); });
    TVelloc* LView = FEditor->GetActiveEditor();
    // A tab without a text view serves no document; nothing is searched.
    if (!LView)
      return;
    const QString LFilename = LView->FullFilename();
    // A worker object that is never started: it only serves as the searcher on this thread, so it
    // gets no file type, directories or list.
    TFindInFilesThread LSearch(QString(), QString(), false, LRequest.ShowOnlyResult, nullptr, LRequest.IgnoreComments);
    LSearch.SetSearch(LRequest.FindWhat, LRequest.Engine, LRequest.MatchCase, LRequest.WholeWords);
    LSearch.FileAccessErrorText = LAccessError;
    if (LRequest.IgnoreComments)
    {
      const THighlighterChoice LChoice = HighlighterChoiceFromOptions();
      LSearch.SetHighlighters(LChoice, TFindInFilesThread::HighlighterDefinitions(LChoice));
    }
    try
    {
      // The view is saved into memory, the buffer is rewound to 0, and the text is loaded from it.
      // Without the seek, the load would start at the end and read nothing.
      QBuffer LStream;
      LStream.open(QIODevice::ReadWrite);
      LView->SaveToStream(LStream, nullptr, false);
      LStream.seek(0);
      TVellocLines LLines;
      LLines.LoadFromStream(LStream);
      const TFindInFilesThread::TFileResult LResult = LSearch.SearchLines(LLines, LFilename);
      R.Count = LResult.Matches;
      for (const TFindInFilesHit& LHit : LResult.Hits)
        FOutput->AddTreeViewLine(R.OutputTreeView, LHit.Filename, LHit.Line, LHit.Character, LHit.Text,
                                 LHit.SearchString, LHit.Length);
    }
    catch (const std::exception&)
    {
      // Any std::exception from saving, loading or searching becomes a single access-error line
      // that names the file.
      FOutput->AddTreeViewLine(R.OutputTreeView, QString(), -1, 0, FormatName(LAccessError, LFilename), QString(), 0);
    }
    return;
  }
  // 10
  TFindInFilesRun::StartWorker(*this, LRequest, !LDirectories && !R.FileList, LFileCount);
}

void TFindInFilesRun::StartWorker(TMainForm& AForm, const ScrivoraMainFindInFiles::TRequest& ARequest,
                                  bool ASearchOpenFiles, int32_t ACount)
{
  using namespace ScrivoraMainFindInFiles;
  // Expects the run object to exist; FindInFiles and Refresh create it first.
  TFindInFilesRun& R = *AForm.FFindInFilesRun;
  R.Deliveries = 0;
  if (AForm.FProgressBar)
    AForm.FProgressBar->Show(ACount);
  auto* LThread =
      new TFindInFilesThread(ARequest.FileType, ARequest.Directories, ARequest.IncludeSubdirectories,
                             ARequest.ShowOnlyResult, R.FileList ? &*R.FileList : nullptr, ARequest.IgnoreComments);
  LThread->SearchOpenFiles = ASearchOpenFiles;
  LThread->FileAccessErrorText = TextOr(LanguageDataModule().GetWarningMessage(QStringLiteral("FileAccessError")),
                                        QStringLiteral("File %s access error."));
  LThread->SetSearch(ARequest.FindWhat, ARequest.Engine, ARequest.MatchCase, ARequest.WholeWords);
  if (ARequest.IgnoreComments)
  {
    const THighlighterChoice LChoice = HighlighterChoiceFromOptions();
    LThread->SetHighlighters(LChoice, TFindInFilesThread::HighlighterDefinitions(LChoice));
  }
  R.Thread = LThread;
  // A QPointer, so callbacks that arrive after the window is gone do nothing.
  QPointer<TMainForm> LForm(&AForm);
  // Forwards the output panel's cancel flag to the worker. It is called from the poll timer and at
  // every callback.
  const auto LCancelled = [LForm, LThread]
  {
    if (LForm && LForm->FOutput && LForm->FOutput->CancelSearch)
      LThread->Cancel();
  };
  // The callbacks are bound to R as their receiver, the first once per file and the second once
  // per batch of hits.
  LThread->BindReceiver(
      &R,
      [LForm, LCancelled](const QString&)
      {
        LCancelled();
        if (LForm && LForm->FProgressBar)
          LForm->FProgressBar->StepItLater();
      },
      [LForm, LCancelled](const TFindInFilesHits& AHits)
      {
        LCancelled();
        if (!LForm || !LForm->FOutput || !LForm->FFindInFilesRun)
          return;
        TFindInFilesRun& LRun = *LForm->FFindInFilesRun;
        // Counted before the cancel check, so batches that come after a cancel are counted too.
        ++LRun.Deliveries;
        // A cancelled search adds nothing more; its tab may be gone.
        if (LForm->FOutput->CancelSearch || !LRun.OutputTreeView)
          return;
        for (const TFindInFilesHit& LHit : AHits)
          LForm->FOutput->AddTreeViewLine(LRun.OutputTreeView, LHit.Filename, LHit.Line, LHit.Character, LHit.Text,
                                          LHit.SearchString, LHit.Length);
      });
  // The timer is made once per run object and reused. The disconnect drops the previous run's
  // slot, which holds the previous worker's pointer.
  if (!R.CancelPoll)
  {
    R.CancelPoll = new QTimer(&R);
    R.CancelPoll->setInterval(50);
  }
  R.CancelPoll->disconnect();
  QObject::connect(R.CancelPoll, &QTimer::timeout, &R, LCancelled);
  R.CancelPoll->start();
  // The end routine runs once the last batch has been taken: the queued
  // batches come before this queued end.
  QObject::connect(
      LThread, &QThread::finished, &R,
      [LForm, LThread]
      {
        // A finished signal from a worker that is no longer the current one only deletes that
        // worker and leaves the current run alone.
        if (LForm && LForm->FFindInFilesRun && LForm->FFindInFilesRun->Thread == LThread)
          LForm->OnTerminateFindInFiles();
        LThread->deleteLater();
      },
      Qt::QueuedConnection);
  // Started only after every connection is made, so no signal is missed.
  LThread->start();
}

void TFindInFilesRun::Refresh(TMainForm& AForm, TOutput::TVirtualDrawTree* ATree,
                              const ScrivoraMainFindInFiles::TRequest& ARequest, const QStringList& AFiles)
{
  using namespace ScrivoraMainFindInFiles;
  if (!AForm.FOutput || !ATree)
    return;
  if (!AForm.FFindInFilesRun)
    AForm.FFindInFilesRun = new TFindInFilesRun(&AForm);
  TFindInFilesRun& R = *AForm.FFindInFilesRun;
  if (R.Running)
    return;
  int32_t LCount = 0;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto LRestore = qScopeGuard(
        [&AForm]
        {
          QApplication::restoreOverrideCursor();
          AForm.ClearStatusBarHint(nullptr);
        });
    if (AForm.FStatusPanels)
      AForm.FStatusPanels->SetText(FStatusPanelHint,
                                   TextOr(LanguageDataModule().GetConstant(QStringLiteral("CountingFiles")),
                                          QStringLiteral("Counting files...")));
    // An empty list means the tab searched folders, so the files are counted again; otherwise the
    // count is the list's length.
    LCount = AFiles.isEmpty() ? GetFileCount(ARequest.Directories, ARequest.FileType) : int32_t(AFiles.size());
  }
  AForm.FOutput->SetProcessingTabSheet(true);
  if (QAction* LRefresh = AForm.FindAction(QStringLiteral("ActionOutputRefresh")))
    LRefresh->setEnabled(false);
  R.StopWatch.start();
  R.Running = true;
  R.Count = 0;
  R.SearchText = ARequest.FindWhat;
  R.FileList.reset();
  if (!AFiles.isEmpty())
    R.FileList = AFiles;
  R.OutputTreeView = ATree;
  ATree->SetTag(0);
  ATree->BeginUpdate();
  // SearchOpenFiles is false: a rerun uses the stored list or the folders.
  StartWorker(AForm, ARequest, false, LCount);
}

void TMainForm::OnTerminateFindInFiles()
{
  using namespace ScrivoraMainFindInFiles;
  // 1: a second call finds the search ended.
  if (!FFindInFilesRun || !FFindInFilesRun->Running)
    return;
  TFindInFilesRun& R = *FFindInFilesRun;
  // 2
  if (FProgressBar)
    FProgressBar->Hide();
  // Read before the state is reset. It covers the time from the start of the search to this call.
  const qint64 LElapsed = R.StopWatch.elapsed();
  R.Running = false;
  if (R.CancelPoll)
    R.CancelPoll->stop();
  // 3
  if (FOutput && !FOutput->CancelSearch)
  {
    // The worker is deleted only after this routine, through deleteLater, so its count can still
    // be read here. The inline search has a null thread and reports R.Count.
    const int32_t LCount = R.Thread ? R.Thread->Count() : R.Count;
    if (LCount == 0)
    {
      FOutput->AddTreeViewLine(R.OutputTreeView, QString(), -1, 0,
                               FormatName(TextOr(LanguageDataModule().GetMessage(QStringLiteral("CannotFindString")),
                                                 QStringLiteral("Cannot find the string ''%s''")),
                                          R.SearchText),
                               QString(), 0);
      ClearStatusBarHint(nullptr);
    }
    // With a count of 3, "%d" becomes "3" and "%s" becomes FindInFilesTimeText of the elapsed
    // milliseconds.
    const QString LSummary = TextOr(LanguageDataModule().GetConstant(QStringLiteral("OccurencesFound")),
                                    QStringLiteral("%d occurence(s) have been found in %s"))
                                 .replace(QStringLiteral("%d"), QString::number(LCount))
                                 .replace(QStringLiteral("%s"), FindInFilesTimeText(LElapsed));
    // With this option on, the summary goes into the tree after a blank line; otherwise it goes to
    // the status bar hint.
    if (OptionsContainer().OutputShowResultCount())
    {
      FOutput->AddTreeViewLine(R.OutputTreeView, QString(), -1, 0, QStringLiteral(" "), QString(), 0);
      FOutput->AddTreeViewLine(R.OutputTreeView, QString(), -1, 0, LSummary, QString(), 0);
    }
    else if (FStatusPanels)
      FStatusPanels->SetText(FStatusPanelHint, LSummary);
  }
  // The tree leaves its update whenever it still exists, cancelled or not.
  if (R.OutputTreeView)
    R.OutputTreeView->EndUpdate();
  // Only a search that was not cancelled expands its results.
  if (FOutput && !FOutput->CancelSearch)
    FOutput->AutoExpand();
  // 4
  if (FOutput)
    FOutput->SetProcessingTabSheet(false);
  UpdateActionStates();
  if (QAction* LRefresh = FindAction(QStringLiteral("ActionOutputRefresh")))
    LRefresh->setEnabled(true);
  // 5, 6: the worker deletes itself once it has ended.
  R.Thread = nullptr;
  R.FileList.reset();
  R.OutputTreeView = nullptr;
}

void TMainForm::OutputDblClickActionExecute(QObject*)
{
  QString LFilename;
  QString LText;
  int32_t LLine = 0;
  int32_t LChar = 0;
  // Opens only lines whose file name is an existing file. The summary and not-found lines carry an
  // empty name, so a double click on them does nothing.
  if (!FEditor || !FOutput || !FOutput->SelectedLine(LFilename, LLine, LChar, LText) || !QFileInfo(LFilename).isFile())
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Repainting stays off while the file opens and the tab changes; the guard turns it back on,
  // also on an exception.
  setUpdatesEnabled(false);
  const auto LRestore = qScopeGuard(
      [this]
      {
        setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
      });
  FEditor->Open(LFilename, LLine, LChar, LText);
  UpdateActiveTab();
  ShowFileOpeningTime();
  UpdateActionStates();
  SetFavouriteButtonHint();
  SelectActiveFileInDirectory(false);
}

void TMainForm::FileTreeViewClickActionExecute(QObject*)
{
  // A single click only shows the selected file in the hint panel.
  if (FDirectory && FStatusPanels)
    FStatusPanels->SetText(FStatusPanelHint, FDirectory->SelectedFile());
}

void TMainForm::FileTreeViewDblClickActionExecute(QObject*)
{
  const QString LFilename = FDirectory ? FDirectory->SelectedFile() : QString();
  // Nothing happens when nothing is selected.
  if (LFilename.isEmpty() || !FEditor)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setUpdatesEnabled(false);
  const auto LRestore = qScopeGuard(
      [this]
      {
        setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
      });
  FEditor->Open(LFilename, true);
  UpdateActiveTab();
  ShowFileOpeningTime();
  UpdateActionStates();
  SetFavouriteButtonHint();
}

void TMainForm::RegisterFindInFilesOperations()
{
  SetCommandOperation(ecFindInFiles, [](TMainForm& F, const TCommandArg&) { F.FindInFiles(QString()); });
  // From the directory pane, the selected folder is preset in the dialog; an empty path keeps the
  // dialog's own directories.
  SetCommandOperation(ecDirectoryFindInFiles, [](TMainForm& F, const TCommandArg&)
                      { F.FindInFiles(F.FDirectory ? F.FDirectory->SelectedPath() : QString()); });
  // A result tab's rerun is wired only if the output panel exists when this runs.
  if (FOutput)
    FOutput->OnOutputRefresh = [this](TOutput::TVirtualDrawTree* ATree, const QString& AFindWhat,
                                      const QString& AFileType, const QString& ADirectories, bool AIgnoreComments,
                                      bool ACaseSensitive, bool AWholeWords, bool AIncludeSubdirectories,
                                      bool AShowOnlyResult, TVellocSearchEngine AEngine, const QStringList& AFiles)
    {
      TFindInFilesRun::Refresh(*this, ATree,
                               {.FindWhat = AFindWhat,
                                .FileType = AFileType,
                                .Directories = ADirectories,
                                .IgnoreComments = AIgnoreComments,
                                .MatchCase = ACaseSensitive,
                                .WholeWords = AWholeWords,
                                .IncludeSubdirectories = AIncludeSubdirectories,
                                .ShowOnlyResult = AShowOnlyResult,
                                .Engine = AEngine},
                               AFiles);
    };
}
