// The main window's directory commands and the directory panel's part of
// the test hook's state.

#include "MyControl.FileControl.h"
#include "MyControl.PageControl.h"
#include "MyControl.SFTPControl.h"
#include "Scrivora.Directory.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Velloc.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

// Opens the file selected in the remote tree as a new tab, silently stopping when there is no
// panel or editor, no stream, or no new page with an editor. The stopwatch covers fetching the
// stream, creating the tab and loading, and that time is reported as the loading time.
void TMainForm::SFTPTreeViewDblClickActionExecute(QObject*)
{
  if (!FDirectory || !FEditor)
    return;
  QElapsedTimer LStopWatch;
  LStopWatch.start();
  const std::unique_ptr<QBuffer> LStream = FDirectory->SelectedFileStream();
  if (!LStream)
    return;
  TsTabSheet* LPage = FEditor->New();
  TVelloc* LEditor = LPage ? LPage->Editor() : nullptr;
  if (!LEditor)
    return;
  const QString LName = FDirectory->SelectedFile();
  // Caption and highlighter come from the remote name before the text is loaded.
  LPage->SetCaption(LName);
  SetHighlighterByFileName(LEditor, LName);
  // Its encoding found from the bytes; the remote folder as its path, so
  // that Save offers to upload it there.
  LEditor->LoadFromStream(*LStream);
  LEditor->SetFilename(LName);
  LEditor->SetFilePath(FDirectory->SelectedPath());
  // Marks the page as coming from an SFTP stream rather than a local file.
  LPage->Flags().SFTPStream = true;
  SetTitleBarMenuCaptions();
  FEditor->SetLoadingTime(LStopWatch.elapsed());
  UpdateActiveTab();
  ShowFileOpeningTime();
  UpdateActionStates();
}

// Registers the directory panel's commands with the dispatcher, replacing earlier registrations.
// Each operation looks up F.Directory() when it runs, so every command does nothing while there is
// no panel.
void RegisterDirectoryOperations()
{
  using enum TEditorCommand;
  using TMethod = void (TDirectory::*)();
  // Commands that only call a TDirectory member without arguments share one lambda; each copy
  // captures its own member pointer.
  const std::pair<TEditorCommand, TMethod> LRows[] = {{ecEditDirectory, &TDirectory::EditDirectory},
                                                      {ecDirectoryDeleteSelected, &TDirectory::DeleteSelected},
                                                      {ecDirectoryFileProperties, &TDirectory::FileProperties},
                                                      {ecDirectoryNewFolder, &TDirectory::NewFolder},
                                                      {ecDirectoryRefresh, &TDirectory::Refresh},
                                                      {ecDirectoryRename, &TDirectory::Rename},
                                                      {ecSFTPDownloadFile, &TDirectory::DownloadFile},
                                                      {ecSFTPUploadFile, &TDirectory::UploadFile},
                                                      {ecSFTPEdit, &TDirectory::SFTPEdit}};
  for (const auto& [LCommand, LMethod] : LRows)
    SetCommandOperation(LCommand,
                        [AMethod = LMethod](TMainForm& F, const TCommandArg&)
                        {
                          if (TDirectory* LDirectory = F.Directory())
                            (LDirectory->*AMethod)();
                        });
  SetCommandOperation(ecCloseDirectory,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        if (TDirectory* LDirectory = F.Directory())
                          LDirectory->CloseDirectory(-1);
                      });
  // The panel is shown only after a successful connection, and only if it was hidden.
  SetCommandOperation(ecSFTPConnect,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        TDirectory* LDirectory = F.Directory();
                        if (LDirectory && LDirectory->SFTPConnect() && F.PageControlDirectory()->isHidden())
                          F.PageControlDirectory()->show();
                      });
  // Closes the tab only when the active directory is an SFTP one; otherwise nothing happens.
  SetCommandOperation(ecSFTPDisconnect,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        if (TDirectory* LDirectory = F.Directory(); LDirectory && LDirectory->IsActiveSFTP())
                          LDirectory->CloseDirectory(-1);
                      });
  SetCommandOperation(ecDirectoryOpen,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        TDirectory* LDirectory = F.Directory();
                        if (!LDirectory)
                          return;
                        LDirectory->OpenDirectory();
                        // The panel shows the tab it now holds.
                        if (LDirectory->IsAnyDirectory() && F.PageControlDirectory()->isHidden())
                          F.PageControlDirectory()->show();
                      });
}

// Turns the panel's state into JSON: top-level visibility, the active tab's index or -1, and one
// object per tab. Tabs with an SFTP tree report host, port, connection, selection and rows with
// paths and rectangles; all others use the local form with tree rows, root, mask and box
// positions.
QJsonObject DirectoryStateJson(const TDirectory& ADirectory)
{
  QJsonArray LTabs;
  for (const TDirectoryTabSheet* LSheet : ADirectory.TabSheets())
  {
    const TMyFileTreeView* LTree = LSheet->FileTreeView;
    QJsonArray LRows;
    // A tab without a file tree reports no rows.
    if (LTree)
      for (const TFileTreeRow& LRow : LTree->ShownRows())
      {
        // Both directory kinds count as folders, and both access-denied kinds as denied.
        const bool LFolder =
            LRow.FileType == TMyFileType::ftDirectory || LRow.FileType == TMyFileType::ftDirectoryAccessDenied;
        const bool LDenied =
            LRow.FileType == TMyFileType::ftDirectoryAccessDenied || LRow.FileType == TMyFileType::ftFileAccessDenied;
        LRows.append(QJsonObject{{QStringLiteral("name"), LRow.Name},
                                 {QStringLiteral("depth"), LRow.Depth},
                                 {QStringLiteral("kind"), LFolder ? QStringLiteral("dir") : QStringLiteral("file")},
                                 {QStringLiteral("denied"), LDenied}});
      }
    // A tab flagged IsSFTP with no SFTP tree falls through to the local form but is still labelled
    // "sftp" there.
    if (const TMySFTPTreeView* LRemote = LSheet->IsSFTP ? LSheet->SFTPTreeView : nullptr)
    {
      QJsonArray LRemoteRows;
      for (const TMySFTPTreeView::TRow& LRow : LRemote->ShownRows())
        LRemoteRows.append(QJsonObject{
            {QStringLiteral("name"), LRow.Name},
            {QStringLiteral("depth"), LRow.Depth},
            {QStringLiteral("kind"),
             LRow.FileType == TMyFileType::ftDirectory ? QStringLiteral("dir") : QStringLiteral("file")},
            {QStringLiteral("filePath"), LRow.FilePath},
            {QStringLiteral("rect"), QJsonArray{LRow.Rect.x(), LRow.Rect.y(), LRow.Rect.width(), LRow.Rect.height()}}});
      LTabs.append(QJsonObject{
          {QStringLiteral("caption"), LSheet->Caption()},
          {QStringLiteral("kind"), QStringLiteral("sftp")},
          {QStringLiteral("host"), LRemote->Client()->HostName},
          {QStringLiteral("port"), LRemote->Client()->Port},
          {QStringLiteral("root"), LRemote->RootDirectory()},
          {QStringLiteral("connected"), LRemote->Client()->Connected()},
          {QStringLiteral("selected"), LRemote->SelectedRecord() ? LRemote->SelectedRecord()->Filename : QString()},
          {QStringLiteral("editing"), LRemote->IsEditing()},
          {QStringLiteral("rows"), LRemoteRows}});
      // Skips the local entry so each tab appears once.
      continue;
    }
    LTabs.append(
        QJsonObject{{QStringLiteral("caption"), LSheet->Caption()},
                    {QStringLiteral("kind"), LSheet->IsSFTP ? QStringLiteral("sftp") : QStringLiteral("local")},
                    {QStringLiteral("root"), LTree ? LTree->RootDirectory() : QString()},
                    {QStringLiteral("selectedPath"), LTree ? LTree->SelectedPath() : QString()},
                    {QStringLiteral("excludeOtherBranches"), LTree && LTree->ExcludeOtherBranches()},
                    {QStringLiteral("drives"), LSheet->DrivePosition()},
                    {QStringLiteral("fileTypeBox"), LSheet->FileTypePosition()},
                    {QStringLiteral("mask"), LTree ? LTree->FileType() : QString()},
                    {QStringLiteral("rows"), LRows}});
  }
  const TMyPageControl* LPageControl = ADirectory.PageControl();
  const TDirectoryTabSheet* LActive = ADirectory.ActiveTabSheet();
  return QJsonObject{
      {QStringLiteral("visible"), LPageControl && LPageControl->isVisible()},
      {QStringLiteral("active"), LActive ? LPageControl->indexOf(const_cast<TDirectoryTabSheet*>(LActive)) : -1},
      {QStringLiteral("tabs"), LTabs}};
}
