// The main window's plumbing: the deferred refresh and the poll, the keys
// kept from shortcuts, the resize that settles, the column proportions, the
// progress bar, and the handlers the columns and panels are given.

#include "Scrivora.Main.Plumbing.h"

#include "ButtonBar.Control.h"
#include "ErrorBoundary.h"
#include "MyControl.PageControl.h"
#include "MyControl.ProgressBar.h"
#include "Scrivora.Directory.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Bars.h"
#include "Scrivora.Main.StatusBar.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Output.h"
#include "Skin.h"
#include "Velloc.CompletionProposal.PopupWindow.h"
#include "Velloc.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSlider>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

QRect ProgressBarPlace(const QRect& AHintPanel, bool AShowEditorZoom, int32_t AZoomWidth)
{
  const int32_t LWidth = AHintPanel.width() - 3 - (AShowEditorZoom ? AZoomWidth : 0);
  return QRect(AHintPanel.left() - 3, AHintPanel.top(), std::max(0, LWidth), std::max(0, AHintPanel.height() - 1));
}

// One filter for the whole application: a switch on the event type first, so
// typing pays almost nothing for it.
class TWindowPlumbingFilter : public QObject
{
public:
  explicit TWindowPlumbingFilter(TMainForm* AForm) : QObject(AForm), FForm(AForm) {}

  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    bool LResult = false;
    switch (AEvent->type())
    {
    case QEvent::ShortcutOverride: ProtectEvent([&] { LResult = ShortcutOverride(AWatched, AEvent); }); break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // The override of the key before is over.
      FLastOverride = nullptr;
      break;
    case QEvent::Resize:
      if (AWatched == FForm && FForm->FTimerExitSizeMove)
        FForm->FTimerExitSizeMove->start();
      break;
    case QEvent::MouseButtonRelease:
      if (auto* LHandle = qobject_cast<QSplitterHandle*>(AWatched);
          LHandle && LHandle->splitter() == FForm->FPanelMiddle)
        ProtectEvent([this] { FForm->SplitterMouseUp(); });
      break;
    case QEvent::Hide:
      // A dialog closed: what it did shows in the actions.
      if (auto* LDialog = qobject_cast<QDialog*>(AWatched); LDialog && LDialog->isWindow())
        FForm->WMUpdateActions();
      break;
    case QEvent::MouseMove:
    case QEvent::Leave:
      if (auto* LTabBar = qobject_cast<QTabBar*>(AWatched))
        ProtectEvent([&] { TabBarMouse(LTabBar, AEvent); });
      break;
    default: break;
    }
    return LResult;
  }

private:
  bool ShortcutOverride(QObject* AWatched, QEvent* AEvent)
  {
    auto* LWidget = qobject_cast<QWidget*>(AWatched);
    if (!LWidget)
      return false;
    // An override not taken goes on to the parents, up to the window: the
    // answer for its widget holds for them.
    const auto* LKey = static_cast<const QKeyEvent*>(AEvent);
    const bool LPassedOn = AEvent == FLastOverride && LWidget == FLastOverrideParent && LKey->key() == FLastOverrideKey;
    FLastOverride = AEvent;
    FLastOverrideParent = LWidget->isWindow() ? nullptr : LWidget->parentWidget();
    FLastOverrideKey = LKey->key();
    if (LPassedOn || LWidget->window() != FForm || FForm->ShortCutsAllowed())
      return false;
    // Accepted: the key goes to the widget as a key press, no shortcut runs.
    AEvent->accept();
    return true;
  }

  void TabBarMouse(QTabBar* ATabBar, QEvent* AEvent)
  {
    auto* LPageControl = qobject_cast<TMyPageControl*>(ATabBar->parentWidget());
    if (!LPageControl || std::find(FForm->FPageControlEditors.begin(), FForm->FPageControlEditors.end(),
                                   LPageControl) == FForm->FPageControlEditors.end())
      return;
    const int32_t LIndex =
        AEvent->type() == QEvent::Leave ? -2 : ATabBar->tabAt(static_cast<QMouseEvent*>(AEvent)->position().toPoint());
    FForm->PageControlTabHint(LPageControl, LIndex);
  }

  TMainForm* FForm;
  // Compared only, never followed: the override last seen and the parent
  // it goes on to.
  const QEvent* FLastOverride = nullptr;
  const QWidget* FLastOverrideParent = nullptr;
  int FLastOverrideKey = 0;
};

void TMainForm::CreatePlumbing()
{
  FPlumbingFilter = new TWindowPlumbingFilter(this);
  qApp->installEventFilter(FPlumbingFilter);
  FTimerExitSizeMove = new QTimer(this);
  FTimerExitSizeMove->setObjectName(QStringLiteral("TimerExitSizeMove"));
  FTimerExitSizeMove->setSingleShot(true);
  FTimerExitSizeMove->setInterval(CResizeSettleDelay);
  connect(FTimerExitSizeMove, &QTimer::timeout, this, [this] { ProtectEvent([this] { WMExitSizeMove(); }); });
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* ANow)
          {
            if (!ANow)
              return;
            for (size_t LIndex = 0; LIndex < FPageControlEditors.size(); ++LIndex)
              if (FPageControlEditors[LIndex] && FPageControlEditors[LIndex]->isAncestorOf(ANow))
                ProtectEvent([this, LIndex] { EditorEnter(int32_t(LIndex) + 1); });
          });
  // Until the action table has them, the window's own actions of this file.
  // Actions of this file the table does not have yet; one the table has
  // keeps its own handler.
  auto LAdd =
      [this](const QString& AName, const QString& ACategory, const QString& ACaption, std::function<void()> AExecute)
  {
    if (FindAction(AName))
      return;
    auto* LAction = new TAction(ACaption, this);
    LAction->setObjectName(AName);
    addAction(LAction);
    ActionList.Add(LAction, ACategory);
    if (AExecute)
      connect(LAction, &QAction::triggered, this, [AExecute] { ProtectEvent(AExecute); });
  };
  LAdd(QStringLiteral("ActionEditConvertXMLToJSON"), QStringLiteral("Edit"), QStringLiteral("XML to JSON"),
       [this] { ActionEditConvertXMLToJSONExecute(); });
  if (FOutput)
  {
    FOutput->OnOpenAll = [this](const QStringList& AFiles) { OutputOpenAll(AFiles); };
    // Refresh re-runs a search once the search worker exists; until then a
    // tab keeps its results.
    FOutput->OnTabsheetDblClick = [this](QObject*) { OutputOpenSelectedLine(); };
    FOutput->OnRemoveVellocPointer = [this](TVelloc* AEditor) { RemoveVellocPointerFromDirectory(AEditor); };
  }
  if (FDirectory)
    FDirectory->OnAddOutputEvent = [this](const QString& ACaption, TVelloc*& AEditor)
    { DirectoryAddOutput(ACaption, AEditor); };
  if (FDirectory)
  {
    FDirectory->OnFileTreeViewClick = [this](QObject* ASender) { FileTreeViewClickActionExecute(ASender); };
    FDirectory->OnFileTreeViewDblClick = [this](QObject* ASender) { FileTreeViewDblClickActionExecute(ASender); };
    FDirectory->OnSFTPTreeViewDblClick = [this](QObject* ASender) { SFTPTreeViewDblClickActionExecute(ASender); };
  }
}

// Timer and messages.

void TMainForm::TimerTimer()
{
  TimerOutputPanelRule();
  if (FEditor)
    FEditor->CheckFileDateTimes();
  ++FTestPollCount;
  ScheduleTestState();
}

bool TMainForm::ActionRefreshAllowed() const
{
  // The timer is stopped while the options dialog or a language change runs;
  // with polling off it never runs, and edits must still refresh.
  return FTimer && (FTimer->isActive() || !OptionsContainer().PollFileChanges());
}

void TMainForm::WMUpdateActions()
{
  if (!ActionRefreshAllowed())
    return;
  FActionRefreshDue = true;
  if (FActionRefreshPosted)
    return;
  FActionRefreshPosted = true;
  QTimer::singleShot(0, this, [this] { ProtectEvent([this] { RunDueActionRefresh(); }); });
}

void TMainForm::RunDueActionRefresh()
{
  FActionRefreshPosted = false;
  // The timer may have stopped since (the options dialog opened).
  if (!FActionRefreshDue || !ActionRefreshAllowed())
    return;
  FActionRefreshDue = false;
  ++FDeferredRefreshCount;
  UpdateActionStates();
}

bool TMainForm::ShortCutsAllowed() const
{
  if (!isVisible() || !isActiveWindow())
    return false;
  const TVelloc* LEditor = FEditor ? FEditor->GetActiveEditor() : nullptr;
  const QWidget* LPopup = LEditor ? LEditor->CompletionProposalPopupWindow() : nullptr;
  return !(LPopup && LPopup->isVisible());
}

void TMainForm::WMExitSizeMove()
{
  if (FTerminating)
    return;
  ++FExitSizeMoveCount;
  const TOptionsContainer& LOptions = OptionsContainer();
  SetEditorWidths(ValidLayout(LOptions.Layout()), true);
  if (LOptions.StatusBarShowEditorZoom())
    PlaceZoomTrackBar();
  if (FTimer && FTimer->isActive())
    UpdateActionStates();
}

// Columns.

void TMainForm::EditorEnter(int32_t AColumn)
{
  if (EditorColumn(AColumn) && EditorColumn(AColumn) != FEditor)
    ActivateEditor(AColumn);
}

double TMainForm::EditorSizeFactor(int32_t AColumn) const
{
  return AColumn >= 1 && AColumn <= 3 && FEditors[size_t(AColumn - 1)] ? FEditorSizeFactors[size_t(AColumn - 1)] : 0;
}

int32_t TMainForm::GetDirectoryWidth() const
{
  if (!FPageControlDirectory || FPageControlDirectory->isHidden())
    return 0;
  return FPageControlDirectory->width() + FSplitterDirectory->handleWidth();
}

void TMainForm::SetEditorSizeFactors(int32_t ALayout, int32_t AWidth, const QList<int>& ASizes)
{
  // A splitter not shown yet may not report what it was given.
  const QList<int> LSizes = ASizes.isEmpty() ? FPanelMiddle->sizes() : ASizes;
  const double LWidth = std::max(AWidth, 1);
  for (int32_t LColumn = 0; LColumn <= ALayout && LColumn < LSizes.size(); ++LColumn)
    if (FEditors[size_t(LColumn)])
      FEditorSizeFactors[size_t(LColumn)] = LSizes[LColumn] / LWidth;
}

void TMainForm::SetEditorWidths(int32_t ALayout, bool AUseFactors)
{
  const int32_t LCount = FPanelMiddle->count();
  if (ALayout == 0 || LCount < 2 || LCount != ALayout + 1)
    return;
  // A factor never recorded (or lost) gives equal shares instead.
  for (int32_t LColumn = 0; LColumn <= ALayout; ++LColumn)
    if (FEditorSizeFactors[size_t(LColumn)] <= 0)
      AUseFactors = false;
  const int32_t LWidth = std::max(1, FPanelMiddle->width() - FPanelMiddle->handleWidth() * (LCount - 1));
  // Halves round to the even neighbour.
  auto LScaled = [LWidth](double AFactor) { return int32_t(std::lrint(LWidth * AFactor)); };
  QList<int> LSizes;
  const int32_t LFirst = AUseFactors ? LScaled(FEditorSizeFactors[0]) : LWidth / LCount;
  LSizes.append(LFirst);
  for (int32_t LColumn = 1; LColumn < LCount - 1; ++LColumn)
    LSizes.append(AUseFactors ? LScaled(FEditorSizeFactors[size_t(LColumn)]) : LFirst);
  // The last column takes what is left.
  int32_t LUsed = 0;
  for (const int LSize : LSizes)
    LUsed += LSize;
  LSizes.append(std::max(1, LWidth - LUsed));
  FPanelMiddle->setSizes(LSizes);
  SetEditorSizeFactors(ALayout, LWidth, LSizes);
}

void TMainForm::SplitterMouseUp()
{
  const int32_t LLayout = ValidLayout(OptionsContainer().Layout());
  // The width of the middle: directory panel and columns.
  int32_t LWidth = FSplitterDirectory->width() - GetDirectoryWidth();
  LWidth -= FPanelMiddle->handleWidth() * std::max(0, FPanelMiddle->count() - 1);
  SetEditorSizeFactors(LLayout, LWidth);
}

void TMainForm::PageControlTabHint(TMyPageControl* APageControl, int32_t ATabIndex)
{
  // -2: the mouse left the tabs.
  if (ATabIndex == -2)
  {
    FTabHintIndex = -1;
    APageControl->setToolTip(QString());
    return;
  }
  if (ATabIndex != FTabHintIndex)
  {
    FTabHintIndex = ATabIndex;
    QToolTip::hideText();
  }
  QString LHint;
  if (OptionsContainer().DocShowFileNameAsHint() && ATabIndex != -1)
    if (auto* LPage = qobject_cast<TsTabSheet*>(APageControl->widget(ATabIndex)); LPage && LPage->Editor())
      LHint = LPage->Editor()->FullFilename();
  APageControl->setToolTip(LHint);
}

void TMainForm::MenuBarPageChange()
{
  UpdateActiveTab();
}

// Progress bar: there is no task bar button to mirror it on.

void TMainForm::ProgressBarShow(QObject*)
{
  if (!FStatusPanels)
    return;
  // Over the hint panel, out of the status bar's own layout.
  if (FProgressBar->parentWidget() != FStatusPanels)
  {
    if (FStatusBar)
      FStatusBar->removeWidget(FProgressBar);
    FProgressBar->setParent(FStatusPanels);
  }
  const bool LZoom = OptionsContainer().StatusBarShowEditorZoom() && FTrackBarZoom;
  FProgressBar->setGeometry(
      ProgressBarPlace(FStatusPanels->PanelRect(FStatusPanelHint), LZoom, LZoom ? FTrackBarZoom->width() : 0));
  FProgressBar->show();
  FProgressBar->raise();
}

void TMainForm::ProgressBarStepChange(QObject*) {}

void TMainForm::ProgressBarHide(QObject*) {}

// Handlers given to the columns and panels.

TActionUsedList TMainForm::GetActionUsedList() const
{
  TActionUsedList LList;
  const QAction* LConfigure = FindAction(QStringLiteral("ActionToolsExecuteConfigure"));
  const int32_t LConfigureImage = LConfigure ? ActionImageIndex(LConfigure) : -1;
  for (int32_t LIndex = 0; LIndex < ActionList.Count(); ++LIndex)
  {
    const QAction* LAction = ActionList.Action(LIndex);
    if (!LAction || !ActionHasBarImage(*LAction))
      continue;
    LList.push_back(CreateActionUsed(*LAction, LConfigureImage));
    // "Save (Ctrl+S)" offers "Save": no blank left where the key was.
    TAction& LCopy = *LList.back()->Action;
    if (LCopy.Hint() != ActionHint(LAction))
    {
      QString LHint = LCopy.Hint();
      while (!LHint.isEmpty() && LHint.back().isSpace())
        LHint.chop(1);
      LCopy.SetHint(LHint);
    }
  }
  return LList;
}

void TMainForm::RemoveVellocPointerFromDirectory(TVelloc* AEditor)
{
  if (FDirectory)
    FDirectory->RemoveVellocPointer(AEditor);
}

void TMainForm::ActionEditConvertXMLToJSONExecute()
{
  ProcessCommand(TEditorCommand::ecXMLToJSON);
}

void TMainForm::OutputOpenAll(const QStringList& AFiles)
{
  if (!FEditor || AFiles.isEmpty())
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto LCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  FProgressBar->Show(AFiles.size());
  const auto LProgress = qScopeGuard([this] { FProgressBar->Hide(); });
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  TMyPageControl* LPageControl = FPageControlEditor;
  const bool LFirstPageActive = LPageControl->ActivePage() && LPageControl->currentIndex() == 0;
  // One repaint at the end, not one per tab.
  FPanelMiddle->setUpdatesEnabled(false);
  {
    const auto LDraw = qScopeGuard([this] { FPanelMiddle->setUpdatesEnabled(true); });
    TOptionsContainer& LOptions = OptionsContainer();
    const QStringList LReopen = LOptions.ReopenFileStrings;
    for (const QString& LFile : AFiles)
    {
      FProgressBar->StepIt();
      FEditor->Open(LFile, false, false, false);
    }
    // Only the last file enters the reopen list, and its menu is built once.
    const QString& LLast = AFiles.last();
    const bool LLastListed = LOptions.ReopenFileStrings.contains(LLast);
    LOptions.ReopenFileStrings = LReopen;
    if (LLastListed)
    {
      LOptions.ReopenFileStrings.removeAll(LLast);
      LOptions.ReopenFileStrings.prepend(LLast);
      while (LOptions.ReopenFileStrings.size() > std::max(LOptions.ReopenMaxFileCount(), 0))
        LOptions.ReopenFileStrings.removeLast();
    }
    CreateFileReopenList();
    FEditor->HighlightActiveTabSheet();
    for (int32_t LIndex = 0; LIndex < LPageControl->PageCount(); ++LIndex)
      if (auto* LPage = qobject_cast<TMyTabSheet*>(LPageControl->widget(LIndex)))
        LPage->SetTabVisible(true);
  }
  FPanelMiddle->update();
  if (LFirstPageActive && LPageControl->PageCount() > 1)
    LPageControl->SetActivePage(LPageControl->widget(0));
}

void TMainForm::DirectoryAddOutput(const QString& ACaption, TVelloc*& AEditor)
{
  if (FOutput)
    FOutput->AddOutput(ACaption, AEditor);
  FPageControlOutput->setVisible(true);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMainForm::OutputOpenSelectedLine()
{
  OutputDblClickActionExecute(nullptr);
}
