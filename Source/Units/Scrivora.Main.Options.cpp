/*
 * Applies the options container's settings to the main window and keeps the desktop "Open with"
 * entry in step with them. SetOptions runs numbered steps over the skin, window flags, fonts,
 * panels, tabs, status bar, clipboard history, splitters, translations, file dialogs, the desktop
 * entry, sort actions, the polling timer and the translate indexes. It calls SetSkinAndAppearance
 * and SetPanelAlignments along the way. The free functions write the entry into the user's
 * applications folder with a marker key, and they remove only files that carry that key.
 */
#include "Scrivora.Main.Options.h"

#include "Exception.h"
#include "FileDialog.h"
#include "MyComponent.ClipboardMonitor.h"
#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Directory.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Form.AIChat.h"
#include "Scrivora.Main.StatusBar.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Output.h"
#include "Scrivora.Translate.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTimer>

namespace
{

// Marks the desktop entries this program wrote, so that only those are ever
// removed.
constexpr const char* COwnEntryKey = "X-Scrivora-OpenWith";
// The glob in SetOpenWithEntry matches this name and any name that extends its stem.
constexpr const char* COwnEntryFile = "scrivora-open-with.desktop";

// True only when some line, once trimmed, is exactly the marker key set to true. A missing or
// unreadable file gives false, so such a file is never removed.
bool IsOwnEntry(const QString& AFilename)
{
  QFile LFile(AFilename);
  if (!LFile.open(QIODevice::ReadOnly))
    return false;
  const QByteArray LKey = QByteArray(COwnEntryKey) + "=true";
  while (!LFile.atEnd())
    if (LFile.readLine().trimmed() == LKey)
      return true;
  return false;
}

// Negative sizes are clamped to 0. Example: height 24, margin 6, spacing 2 gives "min-height:
// 24px; padding-left: 6px; padding-right: 6px; margin-right: 2px".
void SetTabSizes(TMyPageControl* APageControl, int32_t AHeight, int32_t AMargin, int32_t ASpacing)
{
  if (!APageControl)
    return;
  const QString LSheet = QStringLiteral("QTabBar::tab { min-height: %1px; padding-left: %2px; padding-right: %2px; "
                                        "margin-right: %3px; }")
                             .arg(std::max(0, AHeight))
                             .arg(std::max(0, AMargin))
                             .arg(std::max(0, ASpacing));
  // The sheet is set only when its text differs, so an unchanged sheet does not make the tab bar
  // repolish.
  if (APageControl->tabBar()->styleSheet() != LSheet)
    APageControl->tabBar()->setStyleSheet(LSheet);
}

} // namespace

QString DesktopExecArgument(const QString& AArgument)
{
  // Reserved characters make the argument quoted; inside the quotes ", `, $
  // and \ take a backslash. Then the string value doubles every backslash,
  // and % is written %% so that it is no field code.
  static const QString CReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  // An empty argument is quoted so that it still stays one argument.
  bool LQuote = AArgument.isEmpty();
  for (QChar LChar : AArgument)
    LQuote = LQuote || CReserved.contains(LChar);
  QString LArgument;
  for (QChar LChar : AArgument)
  {
    // Example: a\b contains a reserved backslash, so it is quoted and escaped to "a\\b". The later
    // doubling then makes it "a\\\\b". The plain 50% needs no quotes and becomes 50%%.
    if (LQuote && (LChar == u'"' || LChar == u'`' || LChar == u'$' || LChar == u'\\'))
      LArgument += u'\\';
    LArgument += LChar;
  }
  if (LQuote)
    LArgument = u'"' + LArgument + u'"';
  // This doubling runs after quoting, so it also doubles the backslashes added inside the quotes.
  LArgument.replace(u'\\', QStringLiteral("\\\\"));
  LArgument.replace(u'%', QStringLiteral("%%"));
  return LArgument;
}

QString OpenWithEntryFolder()
{
  // This folder may not exist yet; SetOpenWithEntry creates it before writing.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
}

QString OpenWithEntryText(const QString& AName, const QString& AProgram)
{
  QString LName = AName;
  // A newline in the name would start a new key line in the entry, so each one becomes a space.
  LName.replace(u'\n', u' ');
  // Exec is the escaped program path followed by %F, which receives the chosen files. The last
  // line is the marker that IsOwnEntry looks for.
  return QStringLiteral("[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=%1\n"
                        "Exec=%2 %F\n"
                        "Icon=accessories-text-editor\n"
                        "Terminal=false\n"
                        "NoDisplay=true\n"
                        "MimeType=text/plain;text/html;text/xml;text/css;text/csv;text/x-csrc;text/x-chdr;"
                        "text/x-c++src;text/x-c++hdr;text/x-python;text/x-java;text/x-makefile;application/json;"
                        "application/xml;application/x-shellscript;\n"
                        "%3=true\n")
      .arg(LName, DesktopExecArgument(AProgram), QString::fromLatin1(COwnEntryKey));
}

bool SetOpenWithEntry(bool AEnabled, const QString& AName, const QString& AProgram)
{
  const QDir LFolder(OpenWithEntryFolder());
  const QString LOwnFile = LFolder.filePath(QString::fromLatin1(COwnEntryFile));
  // Only files of our own name are read, never the whole folder.
  for (const QFileInfo& LInfo : LFolder.entryInfoList({QStringLiteral("scrivora-open-with*.desktop")}, QDir::Files))
    if ((!AEnabled || LInfo.absoluteFilePath() != LOwnFile) && IsOwnEntry(LInfo.absoluteFilePath()))
      QFile::remove(LInfo.absoluteFilePath());
  // Disabling reports true whether or not the removals succeeded, because their results are not
  // checked.
  if (!AEnabled)
  {
    if (IsOwnEntry(LOwnFile))
      QFile::remove(LOwnFile);
    return true;
  }
  // Never over another program's file of the same name.
  if (QFileInfo::exists(LOwnFile) && !IsOwnEntry(LOwnFile))
    return false;
  if (!QDir().mkpath(LFolder.path()))
    return false;
  const QByteArray LText = OpenWithEntryText(AName, AProgram).toUtf8();
  QFile LOld(LOwnFile);
  // If the file already holds the same bytes, nothing is written. An unreadable file falls through
  // to a fresh write.
  if (LOld.open(QIODevice::ReadOnly) && LOld.readAll() == LText)
    return true;
  // QSaveFile replaces the target only on commit, so a failed write leaves the old file in place.
  QSaveFile LFile(LOwnFile);
  if (!LFile.open(QIODevice::WriteOnly))
    return false;
  LFile.write(LText);
  return LFile.commit();
}

// Looks the action up by name first. The checkable flag is set only when the action is created
// here; an existing action keeps its own flag. New actions are listed under "File".
QAction* TMainForm::EnsureAction(const QString& AName, bool ACheckable)
{
  QAction* LAction = FindAction(AName);
  if (!LAction)
  {
    LAction = new QAction(this);
    LAction->setObjectName(AName);
    LAction->setCheckable(ACheckable);
    addAction(LAction);
    ActionList.Add(LAction, QStringLiteral("File"));
  }
  return LAction;
}

void TMainForm::SetDocumentTabSizes(TMyPageControl* APageControl)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  const TSkinManager& LManager = FSkinProvider.Manager();
  SetTabSizes(APageControl, LManager.ScaleInt(LOptions.DocTabHeight()), LManager.ScaleInt(LOptions.DocTabMargin()),
              LManager.ScaleInt(LOptions.DocTabSpacing()));
}

void TMainForm::SetOptions()
{
  TOptionsContainer& LOptions = OptionsContainer();
  const TSkinManager& LManager = FSkinProvider.Manager();
  // The scope guard restores the cursor and clears the hint panel on every exit, including an
  // exception.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto LRestore = qScopeGuard(
      [this]
      {
        QApplication::restoreOverrideCursor();
        if (FStatusPanels)
          FStatusPanels->SetText(FStatusPanelHint, QString());
      });
  // 1
  FStatusBarImage16Width = LManager.ScaleInt(16 + 4);
  FStatusBarPanelSpacing = LManager.ScaleInt(12);
  FStatusBarPanelDefaultWidth = LManager.ScaleInt(88);
  // 2
  SetSkinAndAppearance();
  // 3: changing the flag hides a shown window, so only a real change.
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != LOptions.StayOnTop())
  {
    const bool LVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, LOptions.StayOnTop());
    // Changing the window flag hides a visible window, so it is shown again here.
    if (LVisible)
      show();
  }
  // 4, 5: the toolbar and the menu bar take their looks when they are built;
  // the menu tab shows only when asked for.
  if (FPageControlMenuBar)
    if (auto* LMenuTab = FPageControlMenuBar->findChild<TMyTabSheet*>(QStringLiteral("TabSheetButton")))
      LMenuTab->SetTabVisible(LOptions.MenuBarTabsShowMenu());
  // 6
  QFont LMenuFont = QApplication::font("QMenu");
  LMenuFont.setFamily(LOptions.MainMenuUseSystemFont() ? FDefaultMenuFontName : LOptions.MainMenuFontName());
  const int32_t LMenuFontSize =
      LOptions.MainMenuUseSystemFontSize() ? FDefaultMenuFontSize : LOptions.MainMenuFontSize();
  if (LMenuFontSize > 0)
    LMenuFont.setPointSize(LMenuFontSize);
  if (LMenuFont != QApplication::font("QMenu"))
    QApplication::setFont(LMenuFont, "QMenu");
  // 7
  FPageControlDirectory->SetRightClickSelect(LOptions.DirRightClickSelect());
  if (FDirectory)
    FDirectory->SetOptions();
  // Only once the program has started, so the first call does not trigger a directory refresh.
  if (FProgramStarted)
    if (QAction* LRefresh = FindAction(QStringLiteral("ActionDirectoryRefresh")))
      LRefresh->trigger();
  SetPanelAlignments();
  // 8, 9: the roll-out and side-bar menus arrange themselves when they are built.
  // 10
  for (TMyPageControl* LPageControl : FPageControlEditors)
    SetDocumentTabSizes(LPageControl);
  // 11
  SetTabSizes(FPageControlOutput, LManager.ScaleInt(LOptions.OutputTabHeight()),
              LManager.ScaleInt(LOptions.OutputTabMargin()), LManager.ScaleInt(LOptions.OutputTabSpacing()));
  FPageControlOutput->SetRightClickSelect(LOptions.OutputRightClickSelect());
  if (FOutput)
    FOutput->SetOptions();
  // 12, 13; the bar shows as its option says also after the options dialog.
  SetStatusBarKeyStateWidths();
  // isHidden() equal to the wanted visibility means the bar is in the wrong state.
  if (FStatusBar && FStatusBar->isHidden() == LOptions.StatusBarVisible())
    FStatusBar->setVisible(LOptions.StatusBarVisible());
  UpdateStatusBar(false);
  // 14: the title row takes its settings with the title-bar routines.
  SetTitleBarMenuCaptions();
  // 15: the clipboard monitor comes with the clipboard history.
  setAcceptDrops(LOptions.DropFiles());
  if (FClipboardMonitor)
    FClipboardMonitor->SetEnabled(LOptions.ClipboardHistoryEnabled());
  // A negative count counts as 0 and clears the history. The list is only ever shortened, never
  // grown.
  const int32_t LHistoryCount = std::max(0, LOptions.ClipboardHistoryItemsCount());
  if (FClipboardHistoryItems.size() > LHistoryCount)
    FClipboardHistoryItems.resize(LHistoryCount);
  // 16: hints go to the status bar instead of tool tips.
  FStatusBarShowHints = LOptions.StatusBarShowHints();
  setProperty("ShowHint", !LOptions.StatusBarShowHints());
  // 17
  const int32_t LSplitterSize = std::max(1, LOptions.SplitterSize());
  for (QSplitter* LSplitter : {FSplitterOutput, FSplitterDirectory, FPanelMiddle})
    if (LSplitter)
      LSplitter->setHandleWidth(LSplitterSize);
  // 18
  TranslateActions(this, QStringLiteral(".lng"), LOptions.Language(), LOptions.StatusBarShowHints());
  TranslateActions(this, QStringLiteral(".override"), LOptions.Language(), LOptions.StatusBarShowHints());
  // 19: with the skin and without the latest dialogs Qt's own file dialogs
  // take the skin's palette; otherwise the desktop's serve.
  SetNativeFileDialogs(LOptions.UseLatestCommonDialogs() || !AppParams.SkinActive);
  // 20: a failed desktop entry costs nothing but the menu item.
  SetOpenWithEntry(
      LOptions.AddProgramOpeningToContextMenu(),
      (LanguageDataModule().GetConstant(QStringLiteral("OpenWith")) + QStringLiteral(" Scrivora")).trimmed(),
      QCoreApplication::applicationFilePath());
  // 21
  static const char* const CSortActions[] = {"ActionFileSortFilesByNone", "ActionFileSortFilesByDateTime",
                                             "ActionFileSortFilesByName", "ActionFileSortFilesByPath"};
  for (int32_t LIndex = 0; LIndex < int32_t(std::size(CSortActions)); ++LIndex)
    EnsureAction(QString::fromLatin1(CSortActions[LIndex]), true)->setChecked(LOptions.SortFilesBy() == LIndex);
  for (TEditor* LEditor : FEditors)
    if (LEditor)
      LEditor->SortFileTabs();
  // 22: the caller starts the timer again where it runs.
  if (FTimer)
  {
    FTimer->stop();
    FTimer->setInterval(std::max(1, LOptions.FilePollingInterval()));
  }
  // 23
  if (FEditors[0])
    if (const QAction* LAIChat = FindAction(QStringLiteral("ActionToolsAIChat")))
      PlaceAIChat(*FEditors[0], LAIChat->text());
  // 24
  if (AppParams.UseIni)
    try
    {
      TIniFile LIniFile(GetAppFilename(TAppFileType::aftIni));
      FTranslateLeftIndex = LIniFile.ReadInteger(QStringLiteral("Translate"), QStringLiteral("LeftIndex"), -1);
      FTranslateRightIndex = LIniFile.ReadInteger(QStringLiteral("Translate"), QStringLiteral("RightIndex"), -1);
    }
    catch (const Exception&)
    {
      // The indexes keep what they had.
    }
  // 25
  UpdateActiveTab();
}

void TMainForm::SetSkinAndAppearance()
{
  TOptionsContainer& LOptions = OptionsContainer();
  // 1
  AppParams.SkinActive = LOptions.EnableSkinEngine();
  // Example: 200 gives an opacity of about 0.784. 255 maps to exactly 1.0, and out-of-range values
  // are clamped first.
  const int32_t LAlpha = std::clamp(LOptions.AlphaBlendValue(), 0, 255);
  setWindowOpacity(LAlpha == 255 ? 1.0 : LAlpha / 255.0);
  // 2: the skin manager draws the skin it was given at start or on the
  // Skin pages; the options give its tips and scroll bars.
  TSkinManager& LManager = FSkinProvider.Manager();
  // All the manager's setters below are called between BeginUpdate and EndUpdate.
  LManager.BeginUpdate();
  LManager.SetHints(HintsOfOptions(LOptions));
  // 3
  LManager.SetButtonFocusRect(LOptions.ShowButtonFocusRect());
  LManager.SetButtonColors(LOptions.UseButtonColors());
  LManager.SetCardGroupBoxes(LOptions.UseCardGroupBoxStyle());
  // 4
  LManager.SetScrollArrowSize(!LOptions.ArrowButtonsVisible()      ? 0
                              : LOptions.ArrowButtonsDefaultSize() ? -1
                                                                   : std::clamp(LOptions.ArrowButtonsSize(), 12, 36));
  LManager.SetScrollBarSize(LOptions.ScrollBarDefaultSize() ? 0 : std::clamp(LOptions.ScrollBarSize(), 12, 36));
  LManager.SetActive(AppParams.SkinActive);
  LManager.EndUpdate(true, LOptions.SkinAllowAnimation());
  // 5: the caption is the window manager's.
}

void TMainForm::SetPanelAlignments()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  // The directory page control left or right of the editor columns.
  QWidget* LMiddle = FPanelContent && FPanelMiddle->parentWidget() == FPanelContent ? FPanelContent : FPanelMiddle;
  const bool LDirectoryRight = LOptions.DirAlign() != 0;
  // Index 0 means the directory is on the left. It is moved only when its side differs from
  // DirAlign. Example: DirAlign 1 with the directory at 0 moves it to index 1.
  if ((FSplitterDirectory->indexOf(FPageControlDirectory) == 0) == LDirectoryRight)
  {
    const QList<int> LSizes = FSplitterDirectory->sizes();
    FSplitterDirectory->insertWidget(LDirectoryRight ? 1 : 0, FPageControlDirectory);
    FSplitterDirectory->setStretchFactor(FSplitterDirectory->indexOf(LMiddle), 1);
    FSplitterDirectory->setStretchFactor(FSplitterDirectory->indexOf(FPageControlDirectory), 0);
    // The two sizes are swapped so each widget keeps its own width. Example: [200, 800] becomes
    // [800, 200].
    if (LSizes.size() == 2)
      FSplitterDirectory->setSizes({LSizes[1], LSizes[0]});
  }
  // The output panel under the editors, or right of them with a margin.
  const bool LOutputRight = LOptions.OutputAlign() != 0;
  const Qt::Orientation LOrientation = LOutputRight ? Qt::Horizontal : Qt::Vertical;
  // Sizes are reset only when the orientation actually changes, so a user-set split survives
  // repeated calls.
  if (FSplitterOutput->orientation() != LOrientation)
  {
    FSplitterOutput->setOrientation(LOrientation);
    const int32_t LWhole = LOutputRight ? FSplitterOutput->width() : FSplitterOutput->height();
    // Example: output on the right of a 900-pixel-wide splitter gets 300 and the editors get 600.
    // Below the editors, the output takes the saved panel height, at least 1.
    const int32_t LOutput = LOutputRight ? std::max(1, LWhole / 3) : std::max(1, FPlacement.OutputPanelHeight);
    FSplitterOutput->setSizes({std::max(1, LWhole - LOutput), LOutput});
  }
  // The scaled 4-pixel left margin applies only when the output sits on the right.
  const int32_t LMargin = LOutputRight ? FSkinProvider.Manager().ScaleInt(4) : 0;
  FPageControlOutput->setContentsMargins(LMargin, 0, 0, 0);
}
