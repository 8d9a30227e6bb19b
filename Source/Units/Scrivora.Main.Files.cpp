// The main window's file handlers: the command-prompt, PowerShell and
// favourites menus, the favourites, renaming a tab, save and upload, the
// item-list editors, sorting, opening a whole folder, the context menus and
// the file manager, and the file-opening time.

#include "Scrivora.Main.Files.h"

#include "ErrorBoundary.h"
#include "ModalRunner.h"
#include "MyControl.PageControl.h"
#include "MyControl.ProgressBar.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.InputQuery.h"
#include "Scrivora.Dialog.ItemList.h"
#include "Scrivora.Directory.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.StatusBar.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Velloc.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>

namespace
{

// The key shown before an item is picked by its position in the list: position 0 gets '0' and
// position 10 gets 'a'. A position past the end of this string gets no key.
const QString CListMenuKeys = QStringLiteral("0123456789abcdefghijklmnopqrstuvxyz");

// Gives the translated constant, or the English text when the language has none or it is empty.
QString ConstantOrEnglish(const QString& AName, const QString& AEnglish)
{
  const QString LText = LanguageDataModule().GetConstant(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

// The menus each list fills: a popup, the main menu's item, and for
// favourites the sub-menu of the document tabs' File menu.
struct TFileListMenu
{
  // Name is the object name of the menu to fill.
  const char* Name;
  // Owner is the name of the menu that holds it, or null for a menu without one.
  const char* Owner;
};
constexpr TFileListMenu CCommandPromptMenus[] = {{"PopupMenuCommandPrompt", nullptr},
                                                 {"MenuItemMainMenuFileCommandPromptItems", nullptr}};
constexpr TFileListMenu CPowerShellMenus[] = {{"PopupMenuPowerShell", nullptr},
                                              {"MenuItemMainMenuFilePowerShellItems", nullptr}};
constexpr TFileListMenu CFavouriteMenus[] = {{"PopupMenuFileFavourites", nullptr},
                                             {"MenuItemMainMenuFileFavourites", nullptr},
                                             {"MenuItemFileFavourites", "PopupMenuFile"}};

void ClearListMenu(QMenu* AMenu)
{
  // The shared Properties action is also removed here. It is not owned by the menu, so it survives
  // to be added again.
  for (QAction* LAction : AMenu->actions())
  {
    AMenu->removeAction(LAction);
    // A click on an item may rebuild its menu while the item's signal runs.
    if (LAction->parent() == AMenu)
      LAction->deleteLater();
  }
}

} // namespace

QString FormatFileOpeningTime(int64_t AMilliseconds, const QString& AMinute, const QString& ASecond)
{
  // Negative times count as zero. For example, 75042 ms gives "1 min 15.042 s" and 500 ms gives
  // "0.500 s".
  const int64_t LMilliseconds = std::max<int64_t>(0, AMilliseconds);
  const int64_t LMinutes = LMilliseconds / 60000;
  const QString LSeconds = QStringLiteral("%1.%2 %3")
                               .arg(LMilliseconds / 1000 % 60)
                               .arg(LMilliseconds % 1000, 3, 10, QLatin1Char('0'))
                               .arg(ASecond);
  if (LMinutes > 0)
    return QStringLiteral("%1 %2 ").arg(LMinutes).arg(AMinute) + LSeconds;
  return LSeconds;
}

QString ListMenuItemCaption(int32_t APosition, const QString& AEntry)
{
  QString LEntry = AEntry;
  // An ampersand is doubled so that it is shown rather than taken as a mnemonic.
  LEntry.replace(QLatin1Char('&'), QStringLiteral("&&"));
  // An out-of-range position gives the entry without a key prefix.
  if (APosition < 0 || APosition >= CListMenuKeys.size())
    return LEntry;
  return CListMenuKeys[APosition] + QLatin1Char(' ') + LEntry;
}

QList<QMenu*> TMainForm::FileListMenus(TFileList AList)
{
  QList<QMenu*> LMenus;
  // The menus come in the table's row order.
  auto LAdd = [&](auto& ARows)
  {
    for (const TFileListMenu& LRow : ARows)
      LMenus.append(ListMenu(QString::fromLatin1(LRow.Name), LRow.Owner));
  };
  switch (AList)
  {
  case TFileList::flCommandPrompt: LAdd(CCommandPromptMenus); break;
  case TFileList::flPowerShell: LAdd(CPowerShellMenus); break;
  case TFileList::flFavourites: LAdd(CFavouriteMenus); break;
  }
  return LMenus;
}

void TMainForm::CreateConsoleItemList(TFileList AList)
{
  // 1
  if (!AppParams.UseIni)
    return;
  const bool LPowerShell = AList == TFileList::flPowerShell;
  const TOptionsContainer& LOptions = OptionsContainer();
  const QStringList& LEntries = LPowerShell ? LOptions.PowerShellStrings : LOptions.CommandPromptStrings;
  QAction* LProperties = FindAction(LPowerShell ? QStringLiteral("ActionFileOpenPowerShellProperties")
                                                : QStringLiteral("ActionFileOpenCommandPromptProperties"));
  const QList<QMenu*> LMenus = FileListMenus(AList);
  // 2
  for (QMenu* LMenu : LMenus)
    ClearListMenu(LMenu);
  // 3
  for (int32_t LIndex = 0; LIndex < LEntries.size(); ++LIndex)
    for (QMenu* LMenu : LMenus)
    {
      // Each entry gets its own QAction in every menu, owned by that menu, so that ClearListMenu
      // deletes it on the next rebuild.
      auto* LItem = new QAction(ListMenuItemCaption(LIndex, LEntries[LIndex]), LMenu);
      // The raw text is kept as the data, so the "(admin)" mark and any ampersand reach
      // ExecuteConsoleItem unchanged.
      LItem->setData(LEntries[LIndex]);
      connect(LItem, &QAction::triggered, this,
              [this, LItem, LPowerShell] { ProtectEvent([&] { SelectConsoleItem(LItem, LPowerShell); }); });
      LMenu->addAction(LItem);
    }
  // 4, 5
  for (QMenu* LMenu : LMenus)
  {
    // The separator is added only when there are entries; the Properties action is added in either
    // case.
    if (!LEntries.isEmpty())
      LMenu->addSeparator();
    if (LProperties)
      LMenu->addAction(LProperties);
  }
  MenuImagesChanged();
  // 7
  UpdateActionStates();
}

void TMainForm::CreateCommandPromptList()
{
  CreateConsoleItemList(TFileList::flCommandPrompt);
}

void TMainForm::CreatePowerShellList()
{
  CreateConsoleItemList(TFileList::flPowerShell);
}

void TMainForm::CreateFavouriteFileList()
{
  // 1
  if (!AppParams.UseIni)
    return;
  const QStringList& LEntries = OptionsContainer().FavouriteFileStrings;
  const QList<QMenu*> LMenus = FileListMenus(TFileList::flFavourites);
  // 2
  for (QMenu* LMenu : LMenus)
    ClearListMenu(LMenu);
  // 3: a missing file is left out but stays in the list.
  static QFileIconProvider LIconProvider;
  // LShown counts only the files that are shown, so the keys have no gaps. For example, with
  // [missing, b.txt], b.txt gets "0".
  int32_t LShown = 0;
  for (const QString& LFile : LEntries)
  {
    const QFileInfo LInfo(LFile);
    if (!LInfo.isFile())
      continue;
    const QString LCaption = ListMenuItemCaption(LShown++, LFile);
    // Icons are cached per file name in FReopenIcons, so each file's icon is fetched only once.
    auto LIcon = FReopenIcons.constFind(LFile);
    if (LIcon == FReopenIcons.constEnd())
      LIcon = FReopenIcons.insert(LFile, LIconProvider.icon(LInfo));
    for (QMenu* LMenu : LMenus)
    {
      auto* LItem = new QAction(*LIcon, LCaption, LMenu);
      LItem->setData(LFile);
      connect(LItem, &QAction::triggered, this,
              [this, LItem] { ProtectEvent([&] { ActionSelectReopenFileExecute(LItem); }); });
      LMenu->addAction(LItem);
    }
  }
  // 4, 5
  QAction* LProperties = FindAction(QStringLiteral("ActionFileFavouritesProperties"));
  for (QMenu* LMenu : LMenus)
  {
    if (!LEntries.isEmpty())
      LMenu->addSeparator();
    if (LProperties)
      LMenu->addAction(LProperties);
  }
  MenuImagesChanged();
  // 7
  UpdateActionStates();
}

QString TMainForm::ActiveDocumentFullFilename() const
{
  const TVelloc* LText = FEditor ? FEditor->GetActiveEditor() : nullptr;
  // With no active editor the result is empty, and its callers then do nothing.
  return LText ? LText->FullFilename() : QString();
}

void TMainForm::AddActiveFileToFavourites()
{
  const QString LFile = ActiveDocumentFullFilename();
  QStringList& LList = OptionsContainer().FavouriteFileStrings;
  // Duplicates are checked with exact case, and an empty name is never added.
  if (LFile.isEmpty() || LList.contains(LFile))
    return;
  LList.append(LFile);
  CreateFavouriteFileList();
  UpdateFavouriteTitleBarItem();
  SetFavouriteButtonHint();
}

void TMainForm::RemoveActiveFileFromFavourites()
{
  const QString LFile = ActiveDocumentFullFilename();
  QStringList& LList = OptionsContainer().FavouriteFileStrings;
  // Only the first occurrence is removed.
  const qsizetype LIndex = LFile.isEmpty() ? -1 : LList.indexOf(LFile);
  if (LIndex < 0)
    return;
  LList.removeAt(LIndex);
  CreateFavouriteFileList();
  UpdateFavouriteTitleBarItem();
}

void TMainForm::EditItemList(TEditedList AList)
{
  TOptionsContainer& LOptions = OptionsContainer();
  QStringList* LList = nullptr;
  // Both reopen lists keep this default caption.
  const char* LCaption = "ReopenItems";
  bool LAdmin = false;
  switch (AList)
  {
  case TEditedList::elCommandPrompt:
    LList = &LOptions.CommandPromptStrings;
    LCaption = "CommandPromptItems";
    // The console lists offer the admin option and no file insertion; the file lists do the
    // reverse.
    LAdmin = true;
    break;
  case TEditedList::elPowerShell:
    LList = &LOptions.PowerShellStrings;
    LCaption = "PowerShellItems";
    LAdmin = true;
    break;
  case TEditedList::elReopen: LList = &LOptions.ReopenFileStrings; break;
  case TEditedList::elMacroReopen: LList = &LOptions.MacroReopenFileStrings; break;
  case TEditedList::elFavourites:
    LList = &LOptions.FavouriteFileStrings;
    LCaption = "FavouriteItems";
    break;
  }
  {
    TItemListDialog LDialog(this);
    const QString LName = QString::fromLatin1(LCaption);
    // The translated caption is used, or the constant's name when there is no translation.
    SetFormCaption(&LDialog, nullptr,
                   LanguageDataModule().GetConstant(LName).isEmpty() ? LName : LanguageDataModule().GetConstant(LName));
    LDialog.ShowAdmin = LAdmin;
    LDialog.InsertFile = !LAdmin;
    LDialog.SetItems(*LList);
    // The list is replaced only on Accepted.
    if (RunModal(&LDialog) == QDialog::Accepted)
      *LList = LDialog.Items();
  }
  // The menus are rebuilt also after Cancel.
  switch (AList)
  {
  case TEditedList::elCommandPrompt: CreateCommandPromptList(); break;
  case TEditedList::elPowerShell: CreatePowerShellList(); break;
  case TEditedList::elReopen: CreateFileReopenList(); break;
  case TEditedList::elMacroReopen: CreateMacroReopenList(); break;
  case TEditedList::elFavourites: CreateFavouriteFileList(); break;
  }
}

void TMainForm::RenameActiveTab()
{
  TsTabSheet* LPage = FEditor ? FEditor->GetActivePage() : nullptr;
  if (!LPage)
    return;
  // 2
  QString LName = LPage->Caption();
  // A trailing '~' is removed before the caption is cleaned and offered for editing.
  if (LName.endsWith(QLatin1Char('~')))
    LName.chop(1);
  LName = GetTabCaption(LName, false);
  // 3
  if (TInputQueryDialog::ClassShowModal(
          this, ConstantOrEnglish(QStringLiteral("RenameTab"), QStringLiteral("Rename tab")), LName, 186, false) != 1)
    return;
  // 4: the caption only; the file keeps its name.
  const TVelloc* LText = LPage->Editor();
  // The modified state is passed in, so a tab with unsaved text keeps that mark after the rename.
  LPage->SetCaption(GetTabCaption(LName, LText && LText->Modified()));
  UpdateActionStates();
}

bool TMainForm::UploadActiveFile()
{
  TVelloc* LEditor = FEditor ? FEditor->GetActiveEditor() : nullptr;
  if (!LEditor || !FDirectory)
    return false;
  // In the document's own encoding; its modified state stays until stored.
  QBuffer LStream;
  // The text is written into a memory buffer and then rewound, so that Upload reads it from the
  // beginning.
  LStream.open(QIODevice::ReadWrite);
  LEditor->SaveToStream(LStream, nullptr, false);
  LStream.seek(0);
  // When the upload fails, the editor stays modified.
  if (!FDirectory->Upload(LEditor->Filename(), LEditor->FilePath(), LStream))
    return false;
  FEditor->SetEditorModified(LEditor, false);
  return true;
}

void TMainForm::SaveActiveFile()
{
  TsTabSheet* LPage = FEditor ? FEditor->GetActivePage() : nullptr;
  // A server document is uploaded instead of saved.
  if (LPage && LPage->Flags().SFTPStream)
  {
    // A document of a server is never written over a local file instead.
    if (!UploadActiveFile())
      ShowErrorMessage(ConstantOrEnglish(QStringLiteral("UploadNotDone"),
                                         QStringLiteral("The document was not uploaded and stays modified.")));
    return;
  }
  if (FEditor)
    FEditor->Save();
}

void TMainForm::ShowFileOpeningTime()
{
  // Nothing is shown when the option is off or the editor or status panels are missing.
  if (!OptionsContainer().StatusBarShowFileOpeningTime() || !FEditor || !FStatusPanels)
    return;
  FStatusPanels->SetText(FStatusPanelHint,
                         FormatFileOpeningTime(FEditor->LoadingTime(),
                                               ConstantOrEnglish(QStringLiteral("Minute"), QStringLiteral("min")),
                                               ConstantOrEnglish(QStringLiteral("Second"), QStringLiteral("s"))));
}

void TMainForm::SelectActiveFileInDirectory(bool AForce)
{
  // 1
  if (!AForce && !OptionsContainer().DirAutoSelect())
    return;
  // 2: the full name, so a tab without its extension still finds its file.
  const QString LName = FEditor ? FEditor->ActiveFullFilename() : QString();
  // Empty or relative names, such as those of unsaved documents, are not looked up.
  if (LName.isEmpty() || !QFileInfo(LName).isAbsolute())
    return;
  // 3
  if (!FDirectory || !FDirectory->IsAnyDirectory())
    return;
  // When other branches are excluded, the file is selected by its name in the shown folder.
  // Otherwise its path is opened from the root.
  if (FDirectory->ExcludeOtherBranches())
    FDirectory->SelectFile(QFileInfo(LName).fileName());
  else
    FDirectory->OpenPath(QStringLiteral("/"), LName, false);
}

void TMainForm::OpenAllFilesOfDirectory()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The guard restores the cursor and refreshes the states on every return, including the early
  // one.
  const auto LRestore = qScopeGuard(
      [this]
      {
        QApplication::restoreOverrideCursor();
        UpdateActionStates();
        SetFavouriteButtonHint();
      });
  const QString LPath = FDirectory ? FDirectory->SelectedPath() : QString();
  if (LPath.isEmpty() || !FEditor || !FPageControlEditor)
    return;
  // Regular files only: a FIFO or device would block the opening.
  QStringList LFiles;
  for (const QString& LFile : GetFiles(LPath, QString(), false))
    if (QFileInfo(LFile).isFile())
      LFiles.append(LFile);
  // The active tab is remembered. When the first tab was active before, it is made current again
  // after the opening.
  const int32_t LActive = FPageControlEditor->currentIndex();
  FProgressBar->Show(LFiles.size());
  for (const QString& LFile : LFiles)
  {
    FProgressBar->StepIt();
    FEditor->Open(LFile, false);
  }
  FEditor->HighlightActiveTabSheet();
  // Every tab is made visible again once all files are open.
  for (int32_t LIndex = 0; LIndex < FPageControlEditor->count(); ++LIndex)
    FPageControlEditor->setTabVisible(LIndex, true);
  if (LActive == 0)
    FPageControlEditor->setCurrentIndex(0);
  FProgressBar->Hide();
}

void TMainForm::ShowFileContextMenu(const QString& AFilename)
{
  // Nothing happens for an empty name or one that no longer exists.
  if (AFilename.isEmpty() || !QFileInfo::exists(AFilename))
    return;
  // The menu opens at the mouse position, mapped into the window's coordinates.
  ShowShellContextMenu(this, AFilename, mapFromGlobal(QCursor::pos()));
}

void TMainForm::ShowDirectoryContextMenu()
{
  if (!FDirectory)
    return;
  const QString LFile = FDirectory->SelectedFile();
  // The selected file is used; when none is selected, the selected folder is used instead.
  ShowFileContextMenu(LFile.isEmpty() ? FDirectory->SelectedPath() : LFile);
}

void TMainForm::SortFileTabs()
{
  // Null entries in FEditors are skipped.
  for (TEditor* LEditor : FEditors)
    if (LEditor)
      LEditor->SortFileTabs();
}

void TMainForm::CreateFileActions()
{
  using enum TEditorCommand;
  // The Properties actions send their commands, and these commands are bound to EditItemList
  // further below.
  for (const auto& [LName, LCommand] : {std::pair{"ActionFileOpenCommandPromptProperties", ecCommandPromptProperties},
                                        std::pair{"ActionFileOpenPowerShellProperties", ecPowerShellProperties}})
  {
    QAction* LAction = EnsureListAction(QString::fromLatin1(LName), QStringLiteral("Properties..."));
    connect(LAction, &QAction::triggered, this,
            [this, ACommand = LCommand] { ProtectEvent([&] { ProcessCommand(ACommand); }); });
  }
  auto LHandler = [this](const char* AName, std::function<void()> ARoutine)
  { ActionList.SetHandler(QString::fromLatin1(AName), [ARoutine](QObject*) { ARoutine(); }); };
  LHandler("ActionFileAddToFavourites", [this] { AddActiveFileToFavourites(); });
  LHandler("ActionFileRemoveFromFavourites", [this] { RemoveActiveFileFromFavourites(); });
  LHandler("ActionFileRenameTab", [this] { RenameActiveTab(); });
  LHandler("ActionFileUpload",
           [this]
           {
             // The action states are updated only after a successful upload.
             if (UploadActiveFile())
               UpdateActionStates();
           });
  LHandler("ActionFileContextMenu", [this] { ShowFileContextMenu(ActiveDocumentFullFilename()); });
  LHandler("ActionFileRunCommandFile",
           [this]
           {
             if (!FEditor || !FEditor->GetActiveEditor())
               return;
             // A modified document is saved first, so that the file that runs matches the text
             // shown.
             if (FEditor->GetActiveEditor()->Modified())
               FEditor->Save();
             RunCommandFile(FEditor->ActiveFullFilename());
           });
  LHandler("ActionDirectoryOpenAllFiles", [this] { OpenAllFilesOfDirectory(); });
  LHandler("ActionDirectoryOpenFileExplorer",
           [this]
           {
             if (!FDirectory)
               return;
             const QString LFile = FDirectory->SelectedFile();
             const QString LTarget = LFile.isEmpty() ? FDirectory->SelectedPath() : LFile;
             if (!LTarget.isEmpty())
               ShowInExplorer(LTarget);
           });
  // Each sort action stores its order, 0 to 3, and sorts the tabs of every editor again.
  const std::pair<const char*, int32_t> LSorts[] = {{"ActionFileSortFilesByNone", 0},
                                                    {"ActionFileSortFilesByDateTime", 1},
                                                    {"ActionFileSortFilesByName", 2},
                                                    {"ActionFileSortFilesByPath", 3}};
  for (const auto& [LName, LOrder] : LSorts)
    LHandler(LName,
             [this, AOrder = LOrder]
             {
               OptionsContainer().SetSortFilesBy(AOrder);
               SortFileTabs();
             });
  const std::pair<TEditorCommand, TEditedList> LLists[] = {{ecCommandPromptProperties, TEditedList::elCommandPrompt},
                                                           {ecPowerShellProperties, TEditedList::elPowerShell},
                                                           {ecReopenProperties, TEditedList::elReopen},
                                                           {ecMacroReopenProperties, TEditedList::elMacroReopen},
                                                           {ecFavouriteProperties, TEditedList::elFavourites}};
  for (const auto& [LCommand, LList] : LLists)
    SetCommandOperation(LCommand, [AList = LList](TMainForm& F, const TCommandArg&) { F.EditItemList(AList); });
  SetCommandOperation(ecSelectActiveFileFromDirectory,
                      [](TMainForm& F, const TCommandArg&) { F.SelectActiveFileInDirectory(true); });
  SetCommandOperation(ecDirectoryShowContextMenu,
                      [](TMainForm& F, const TCommandArg&) { F.ShowDirectoryContextMenu(); });
}
