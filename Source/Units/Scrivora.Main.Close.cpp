// Closing the main window, the end of the session, termination signals and
// the settings the window writes when it goes.

#include "Scrivora.Form.Compare.h"
#include "Scrivora.Main.h"

#include "ErrorBoundary.h"
#include "Exception.h"
#include "MessageDialog.h"
#include "MyControl.PageControl.h"
#include "MyControl.ProgressBar.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.SQL.Formatter.Options.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Directory.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Output.h"
#include "Velloc.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// The self-pipe: the handler only writes the signal's number, the main
// thread reads it from the event loop.
int GSignalPipe[2] = {-1, -1};

void TerminationSignalHandler(int ASignal)
{
  const int LErrno = errno;
  const unsigned char LByte = static_cast<unsigned char>(ASignal);
  (void)!::write(GSignalPipe[1], &LByte, 1);
  errno = LErrno;
}

void SetSignalHandlers(void (*AHandler)(int))
{
  struct sigaction LAction
  {
  };
  LAction.sa_handler = AHandler;
  sigemptyset(&LAction.sa_mask);
  LAction.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &LAction, nullptr);
  ::sigaction(SIGHUP, &LAction, nullptr);
}

void WriteStandardError(const QString& AText)
{
  const QByteArray LBytes = (QStringLiteral("Scrivora: ") + AText + u'\n').toUtf8();
  std::fwrite(LBytes.constData(), 1, size_t(LBytes.size()), stderr);
  std::fflush(stderr);
}

// A message dialog nobody can answer: its text goes to standard error and it
// gives its default button's result.
class TStandardErrorDialog final : public TMessageDialogForm
{
public:
  using TMessageDialogForm::TMessageDialogForm;
  TModalResult ShowModal() override
  {
    WriteStandardError(Message());
    return ModalResultOfButton(DefaultButton());
  }
};

// While it lives, no message box is shown: every message and failure goes to
// standard error.
class TStandardErrorReports
{
public:
  TStandardErrorReports()
  {
    FDialogs = SetMessageDialogFactory(
        [](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
           TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm>
        { return std::make_unique<TStandardErrorDialog>(AMessage, AType, AButtons, ADefault); });
    FErrors = SetErrorHook([](const QString& AMessage) { WriteStandardError(AMessage); });
  }
  ~TStandardErrorReports()
  {
    SetErrorHook(std::move(FErrors));
    SetMessageDialogFactory(std::move(FDialogs));
  }
  TStandardErrorReports(const TStandardErrorReports&) = delete;
  TStandardErrorReports& operator=(const TStandardErrorReports&) = delete;

private:
  TMessageDialogFactory FDialogs;
  TErrorHook FErrors;
};

// Collects the failures of the writers, so that one settings file that cannot
// be written is told once, not by every writer that tried.
class TCollectedReports
{
public:
  TCollectedReports()
  {
    FPrevious = SetErrorHook(
        [this](const QString& AMessage)
        {
          if (!Messages.contains(AMessage))
            Messages.append(AMessage);
        });
  }
  ~TCollectedReports() { SetErrorHook(std::move(FPrevious)); }
  TCollectedReports(const TCollectedReports&) = delete;
  TCollectedReports& operator=(const TCollectedReports&) = delete;

  template <typename TWork> void Run(TWork&& AWork)
  {
    try
    {
      AWork();
    }
    catch (...)
    {
      const QString LMessage = ExceptionMessage(std::current_exception());
      if (!Messages.contains(LMessage))
        Messages.append(LMessage);
    }
  }

  QStringList Messages;

private:
  TErrorHook FPrevious;
};

// Width or height of a panel as it stands, or the stored value while it is
// hidden (a hidden widget has no size of its own).
int32_t PanelSize(const QWidget* AWidget, const QWidget* AWindow, bool AWidth, int32_t AStored)
{
  if (!AWidget || !AWidget->isVisibleTo(AWindow))
    return AStored;
  const int32_t LSize = AWidth ? AWidget->width() : AWidget->height();
  return LSize > 0 ? LSize : AStored;
}

// Whether every modified document of the manager has its hot-exit copy. A
// manager busy with another bulk operation copies nothing, so its answer alone
// cannot be trusted.
bool EveryModifiedDocumentCopied(TEditor* AEditor)
{
  for (int32_t LIndex = 0; LIndex < AEditor->PageControl()->PageCount() - 1; ++LIndex)
  {
    TsTabSheet* LPage = AEditor->DocumentPage(LIndex);
    if (AEditor->TabModified(LPage) && (!LPage->Editor() || LPage->Editor()->HotFilename().isEmpty() ||
                                        !QFileInfo(LPage->Editor()->HotFilename()).isFile()))
      return false;
  }
  return true;
}

} // namespace

void TMainForm::closeEvent(QCloseEvent* AEvent)
{
  // Refused unless the close check has said yes.
  AEvent->ignore();
  try
  {
    FormClose(AEvent);
  }
  catch (...)
  {
    AEvent->ignore();
    HandleException(std::current_exception());
  }
}

void TMainForm::FormClose(QCloseEvent* AEvent)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  // 1: the chat window comes with the tool windows; none exists before them.
  // 2
  if (LOptions.CloseMinimizes() && !isMinimized())
  {
    if (LOptions.MinimizeToSystemTray() && QSystemTrayIcon::isSystemTrayAvailable())
      MinimizeToTray();
    else
      showMinimized();
    return;
  }
  // 3
  if (LOptions.CheckForUpdatesWhenClosing())
    ProcessCommand(TEditorCommand::ecCheckForUpdates);
  // 4: the search stops at its next check; the user closes again afterwards.
  if (FOutput && FOutput->ProcessingTabSheet)
  {
    if (ConfirmYesNo(LanguageDataModule().GetYesOrNoMessage(QStringLiteral("CancelSearch"))))
      FOutput->CancelSearch = true;
    return;
  }
  // 5
  if (CanCloseApplication())
    AEvent->accept();
}

bool TMainForm::CanCloseApplication()
{
  // 1
  bool LModified = false;
  for (TEditor* LEditor : FEditors)
    if (LEditor)
    {
      LEditor->UpdateModifiedEditors();
      LModified = LModified || LEditor->ModifiedEditors();
    }
  if (!LModified)
    return true;
  // 2
  const bool LHotExit = OptionsContainer().HotExit();
  const int32_t LAnswer = LHotExit
                              ? mrYes
                              : ShowSaveChangesDialog(FEditors[0], FEditors[0] ? FEditors[0]->ImageList16 : nullptr,
                                                      FEditors[1], FEditors[2]);
  if (LAnswer == mrCancel)
    return false;
  // 3: a document that could not be saved or copied keeps the program
  // running, so that the user decides what becomes of it.
  bool LSecured = true;
  if (LAnswer == mrYes)
    for (TEditor* LEditor : FEditors)
    {
      if (!LEditor)
        continue;
      // A manager in the middle of another bulk operation saves nothing.
      if (LEditor->Processing() || !LEditor->SaveAll(LHotExit).isEmpty() ||
          (LHotExit && !EveryModifiedDocumentCopied(LEditor)))
        LSecured = false;
    }
  // 4
  return LSecured;
}

bool TMainForm::QueryEndSession()
{
  return CanCloseApplication();
}

void TMainForm::CommitDataRequest(QSessionManager& AManager)
{
  try
  {
    // Without leave to ask, the documents are only copied, as at a signal.
    const bool LInteraction = AManager.allowsInteraction();
    const bool LEnd = LInteraction ? QueryEndSession() : CopyModifiedDocuments();
    if (!LEnd)
      AManager.cancel();
    if (LInteraction)
      AManager.release();
  }
  catch (...)
  {
    AManager.cancel();
    HandleException(std::current_exception());
  }
}

void TMainForm::InstallSessionGuard()
{
  if (auto* LApplication = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(LApplication, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager& AManager) { CommitDataRequest(AManager); });
  if (FSignalNotifier)
    return;
  if (GSignalPipe[0] < 0 && ::pipe2(GSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
  {
    WriteStandardError(QStringLiteral("termination signals cannot be handled: ") + qt_error_string(errno));
    return;
  }
  FSignalNotifier = new QSocketNotifier(GSignalPipe[0], QSocketNotifier::Read, this);
  connect(FSignalNotifier, &QSocketNotifier::activated, this,
          [this]
          {
            unsigned char LByte = 0;
            int LSignal = 0;
            while (::read(GSignalPipe[0], &LByte, 1) == 1)
              LSignal = LByte;
            if (LSignal != 0)
              ProtectEvent([this, LSignal] { TerminateBySignal(LSignal); });
          });
  SetSignalHandlers(TerminationSignalHandler);
}

bool TMainForm::CopyModifiedDocuments()
{
  bool LCopied = true;
  for (TEditor* LEditor : FEditors)
  {
    if (!LEditor || !LEditor->PageControl())
      continue;
    if (!LEditor->SaveAll(true).isEmpty() || !EveryModifiedDocumentCopied(LEditor))
      LCopied = false;
  }
  return LCopied;
}

void TMainForm::TerminateBySignal(int ASignal)
{
  if (FTerminating)
    return;
  FTerminating = true;
  // After SIGHUP the terminal or pipe behind standard error may be gone: a
  // report written there must not end the program before the copies.
  std::signal(SIGPIPE, SIG_IGN);
  // Nobody can answer a question now.
  const TStandardErrorReports LReports;
  bool LLost = !CopyModifiedDocuments();
  if (LLost)
    WriteStandardError(QStringLiteral("signal %1: a modified document could not be copied").arg(ASignal));
  if (!WriteSettingsAtExit())
    LLost = true;
  FSignalExitCode = LLost ? 1 : 0;
  QCoreApplication::exit(FSignalExitCode);
}

void TMainForm::MinimizeToTray()
{
  if (!FTrayIcon)
  {
    FTrayIcon = new QSystemTrayIcon(windowIcon(), this);
    FTrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    FTrayIcon->setToolTip(windowTitle());
    connect(FTrayIcon, &QSystemTrayIcon::activated, this, [this] { TrayIconClick(); });
  }
  showMinimized();
  hide();
  FTrayIcon->show();
}

void TMainForm::TrayIconClick()
{
  if (!FTrayIcon || !FTrayIcon->isVisible())
    return;
  FTrayIcon->hide();
  showNormal();
  raise();
  activateWindow();
}

bool TMainForm::WriteSettingsAtExit()
{
  if (FSettingsWritten || !AppParams.UseIni)
    return true;
  FSettingsWritten = true;
  QStringList LMessages;
  {
    TCollectedReports LReports;
    LReports.Run([] { OptionsContainer().WriteIniFile(); });
    for (TEditor* LEditor : FEditors)
      if (LEditor)
        LReports.Run([LEditor] { LEditor->WriteIniFile(); });
    if (FDirectory)
      LReports.Run([this] { FDirectory->WriteIniFile(); });
    if (FOutput)
      LReports.Run([this] { FOutput->WriteOutputFile(); });
    LReports.Run([this] { WriteIniFile(); });
    LMessages = LReports.Messages;
  }
  for (const QString& LMessage : LMessages)
    ReportErrorMessage(LMessage);
  return LMessages.isEmpty();
}

void TMainForm::WriteIniFile()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  const QString COptions = QStringLiteral("Options");
  TIniFile LIniFile(GetAppFilename(TAppFileType::aftIni));
  LIniFile.WriteString(QStringLiteral("Scrivora"), QStringLiteral("Version"), GetFileVersion());
  // Placement and sizes only from a window that was shown; before that they
  // are not the user's, and the file keeps what it had.
  if (FProgramStarted)
  {
    TWindowPlacementSettings LPlacement;
    LPlacement.FullScreen = windowFlags().testFlag(Qt::FramelessWindowHint);
    LPlacement.Maximized = windowState().testFlag(Qt::WindowMaximized) || LPlacement.FullScreen;
    // A maximized window stores the rectangle it goes back to.
    LPlacement.NormalRect = LPlacement.FullScreen && FNormalGeometry.isValid() ? FNormalGeometry : normalGeometry();
    if (!LPlacement.NormalRect.isValid())
      LPlacement.NormalRect = geometry();
    WriteWindowPlacementSettings(LIniFile, Monitors(), LPlacement);
    // Qt's logical pixels are the stored unit: the factor is 1.0.
    LIniFile.WriteInteger(COptions, QStringLiteral("DirectoryWidth"),
                          PanelSize(FPageControlDirectory, this, true, FPlacement.DirectoryWidth));
    LIniFile.WriteInteger(COptions, QStringLiteral("OutputPanelHeight"),
                          PanelSize(FPageControlOutput, this, false, FPlacement.OutputPanelHeight));
    // "OutputPanelWidth" belongs to a right-aligned output panel; this one
    // always lies below the editors. No roll-out panel is built yet either:
    // its width goes back as read.
    LIniFile.WriteInteger(COptions, QStringLiteral("RollOutPanelWidth"), FPlacement.RollOutPanelWidth);
    for (int32_t LColumn = 1; LColumn <= 3; ++LColumn)
      if (TMyPageControl* LPageControl = PageControlEditor(LColumn); LPageControl && LPageControl->width() > 0)
        LIniFile.WriteInteger(COptions, QStringLiteral("Editor%1Width").arg(LColumn), LPageControl->width());
  }
  // Written only: at start "StatusBarVisible" decides.
  LIniFile.WriteBoolean(COptions, QStringLiteral("ShowStatusbar"), statusBar()->isVisibleTo(this));
  LIniFile.WriteBoolean(COptions, QStringLiteral("ShowDirectory"), FPageControlDirectory->isVisibleTo(this));
  TSkinSettings LSkin = FSkinSettings;
  const TSkinManager& LManager = DefaultSkinManager();
  LSkin.SelectedSkin = LManager.SkinName();
  LSkin.SkinHueOffset = LManager.HueOffset();
  LSkin.SkinSaturation = LManager.Saturation();
  LSkin.SkinBrightness = LManager.Brightness();
  LSkin.SkinBlendOnMoving = LManager.BlendOnMoving();
  LSkin.SkinExtendedBorders = LManager.ExtendedBorders();
  LSkin.SkinExtendedBordersMode = int32_t(LManager.ExtBordersMode());
  LSkin.SkinAllowAeroBluring = LManager.Effects().AllowAeroBluring;
  LSkin.SkinAllowGlowing = LManager.Effects().AllowGlowing;
  LSkin.SkinAllowOuterEffects = LManager.Effects().AllowOuterEffects;
  LSkin.ArrowStyle = int32_t(LManager.ArrowStyle());
  LSkin.OptimizingPriority = int32_t(LManager.OptimizingPriority());
  LSkin.SkinFontMode = int32_t(LManager.Fonts().MainMode);
  LSkin.SkinFont = LManager.Fonts().MainFont;
  LSkin.WriteIniFile(LIniFile);
  WriteItemSections(LIniFile, LOptions);
  LIniFile.UpdateFile();
}

void TMainForm::FormDestroy()
{
  if (FDestroyed)
    return;
  FDestroyed = true;
  try
  {
    // 1
    FreeCompareForm();
    // 2
    WriteSettingsAtExit();
  }
  catch (...)
  {
    HandleException(std::current_exception());
  }
  // 3: the managers go before the page controls they walk. The options
  // container is the process's one instance and lives as long as it.
  FEditor = nullptr;
  FPageControlEditor = nullptr;
  for (TEditor*& LEditor : FEditors)
  {
    delete LEditor;
    LEditor = nullptr;
  }
  for (TMyPageControl*& LPageControl : FPageControlEditors)
  {
    delete LPageControl;
    LPageControl = nullptr;
  }
  delete FDirectory;
  FDirectory = nullptr;
  delete FOutput;
  FOutput = nullptr;
  // 4
  FClipboardHistoryItems.clear();
  // 5: Qt tells its own widgets of the fonts that went.
  FAddedFonts.RemoveAll();
  // 6
  delete FProgressBar;
  FProgressBar = nullptr;
  FreeSQLFormatterOptionsContainer();
  if (FSignalNotifier)
  {
    SetSignalHandlers(SIG_DFL);
    delete FSignalNotifier;
    FSignalNotifier = nullptr;
  }
  // The operations this window registered go with it.
  ResetCommandOperations();
}
