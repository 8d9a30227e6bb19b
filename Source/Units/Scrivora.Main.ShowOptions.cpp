// The options dialog from the main window, and what the window rebuilds
// after it.
#include "ImageList.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.BuiltInData.h"
#include "Scrivora.DataModule.Images.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Form.Options.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTimer>

namespace
{

// Texts the built-in table does not hold: a language file may translate
// them under these names.
QString ErrorText(const QString& AName, const QString& AEnglish)
{
  const QString LText = LanguageDataModule().GetErrorMessage(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

void ReportFolderNotCreated(const QString& AFolder)
{
  ShowErrorMessage(
      Format(ErrorText(QStringLiteral("FolderNotCreated"), QStringLiteral("The folder \"%s\" cannot be created.")),
             {AFolder}));
}

// Writes each built-in document into the folder as "<name>.json"; a file
// already there is the user's and stays as it is.
void ExportDocuments(const QString& AFolder, const QStringList& ANames, QByteArray (*ADocument)(const QString&))
{
  if (!QDir().mkpath(AFolder))
  {
    ReportFolderNotCreated(AFolder);
    return;
  }
  for (const QString& LName : ANames)
  {
    const QByteArray LDocument = ADocument(LName);
    // A name that would leave the folder is no document name.
    if (LDocument.isEmpty() || LName.contains(u'/') || LName == u".." || LName == u".")
      continue;
    const QString LFilename = QDir(AFolder).filePath(LName + QStringLiteral(".json"));
    if (QFileInfo::exists(LFilename))
      continue;
    QSaveFile LFile(LFilename);
    if (!LFile.open(QIODevice::WriteOnly) || LFile.write(LDocument) != LDocument.size() || !LFile.commit())
      ShowErrorMessage(
          Format(ErrorText(QStringLiteral("FileNotWritten"), QStringLiteral("The file \"%s\" cannot be written.")),
                 {LFilename}));
  }
}

} // namespace

void TMainForm::ShowOptions()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  // While the dialog runs the status bar shows no hints and no file is
  // polled; both come back also when the dialog fails.
  FStatusBarShowHints = false;
  if (FTimer)
    FTimer->stop();
  const auto LRestore = qScopeGuard(
      [this]
      {
        FStatusBarShowHints = true;
        if (FTimer && OptionsContainer().PollFileChanges())
          FTimer->start();
      });
  if (!FEditor || !FEditor->Options())
    return;
  ExportIcons();
  ExportHighlighters();
  ExportColorThemes();
  CreateFileReopenList();
  CreateMacroReopenList();
  // Each rebuilds only where the option pages left a marker.
  if (LOptions.MenuBarVisible())
    CreateMenuBar(false);
  if (LOptions.RollOutMenuVisible())
    CreateRollOutMenu(false);
  if (LOptions.ToolbarVisible())
    CreateToolbar(false);
  // The roll-out panel and the side bar follow their pages also when no bar
  // was rebuilt.
  ArrangeRollOutPanel();
  UpdateSidebarMenu();
  SetDummyActionHandlers();
  UpdateMainMenu(true);
  UpdateUTF8EncodingNames();
  SetTitleBarMenuCaptions();
  SetLanguage(LOptions.Language(), true);
}

bool TMainForm::ExecuteOptionsDialog()
{
  // A window kept on top would cover the dialog.
  const bool LOnTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  const auto LSetOnTop = [this](bool AOn)
  {
    const bool LVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, AOn);
    if (LVisible)
      show();
  };
  if (LOnTop)
    LSetOnTop(false);
  const auto LRestore = qScopeGuard(
      [LOnTop, &LSetOnTop]
      {
        if (LOnTop)
          LSetOnTop(true);
      });
  TActionUsedList LActions = GetActionUsedList();
  TDataModuleImages* LImages = DataModuleImages();
  return OptionsForm(this)->Execute(&LActions, LImages ? LImages->ImageList16 : nullptr);
}

void TMainForm::ExportIcons()
{
  if (!OptionsContainer().UseExternalIcons())
    return;
  const QString LPath = GetIconsPath();
  if (QFileInfo::exists(LPath))
    return;
  // The user's icon sets start as copies of the built-in images.
  for (const auto& [LSub, LList] : {std::pair{"Png16x16", ImageList16}, std::pair{"Png32x32", ImageList32}})
  {
    const QString LFolder = QDir(LPath).filePath(QLatin1String(LSub));
    if (!LList || !SaveImageListToPNGFiles(*LList, LFolder))
      ReportFolderNotCreated(LFolder);
  }
}

void TMainForm::UseExternalHighlightersThemesAndIcons()
{
  if (!OptionsContainer().UseExternalIcons())
    return;
  const QString LPath = GetIconsPath();
  for (const auto& [LSub, LList] : {std::pair{"Png16x16", ImageList16}, std::pair{"Png32x32", ImageList32}})
  {
    const QString LFolder = QDir(LPath).filePath(QLatin1String(LSub));
    if (LList && QFileInfo(LFolder).isDir())
      LoadImageListFromPNGFiles(*LList, LFolder);
  }
}

void TMainForm::ExportHighlighters()
{
  if (OptionsContainer().UseExternalHighlighters())
    ExportDocuments(GetHighlightersPath(), LanguageDataModule().GetHighlighters(), &BuiltInHighlighterDocument);
}

void TMainForm::ExportColorThemes()
{
  // Into the user's copy of the folder, not the program's.
  if (OptionsContainer().UseExternalColorThemes())
    ExportDocuments(GetUserProgramFolderPath(QStringLiteral("Themes")), LanguageDataModule().GetHighlighterColors(),
                    &BuiltInThemeDocument);
}
