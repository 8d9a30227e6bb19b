// Closing document tabs, and the save-changes dialog over the tab managers.

#include "MessageDialog.h"
#include "MyControl.ProgressBar.h"
#include "PDFium.Control.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.Dialog.FileList.h"
#include "Scrivora.Dialog.Replace.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Velloc.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScopeGuard>

namespace
{

// Marks the manager busy for one bulk operation, and ends it whichever
// way the operation ends.
class TBulkGuard
{
public:
  // The guard holds references to the caller's two flags, so it must not outlive them. Both flags
  // are set here and stay set until the guard is destroyed, including on every early return of the
  // bulk operation that owns it.
  TBulkGuard(bool& AProcessing, bool& ABulk, std::function<void()> AEnd)
      : FProcessing(AProcessing), FBulk(ABulk), FEnd(std::move(AEnd))
  {
    FProcessing = true;
    FBulk = true;
  }
  // The flags are cleared before FEnd runs, so the end action already sees the manager as idle.
  ~TBulkGuard()
  {
    FProcessing = false;
    FBulk = false;
    FEnd();
  }
  // A copy would clear the flags and run the end action a second time.
  TBulkGuard(const TBulkGuard&) = delete;
  TBulkGuard& operator=(const TBulkGuard&) = delete;

private:
  // These are references to the manager's members, not copies: what the guard writes is what the
  // rest of the editor reads.
  bool& FProcessing;
  bool& FBulk;
  std::function<void()> FEnd;
};

// Gives the label for a tab in the file lists. It is the editor's full path when there is one. A
// tab with no editor, or whose editor has no filename yet, falls back to its caption passed
// through GetTabCaption.
QString EntryText(TsTabSheet* APage)
{
  const TVelloc* LEditor = APage->Editor();
  if (LEditor && !LEditor->FullFilename().isEmpty())
    return LEditor->FullFilename();
  return GetTabCaption(APage->Caption(), false);
}

} // namespace

// A null tab counts as unmodified. The text editor is checked first, then a PDF form, then the hex
// view, and the first one that reports changes answers true.
bool TEditor::TabModified(TsTabSheet* ATabSheet) const
{
  // The animation is no document: nothing of it is ever saved or asked about.
  if (!ATabSheet || ATabSheet->EasterEgg())
    return false;
  if (ATabSheet->Editor() && ATabSheet->Editor()->Modified())
    return true;
  if (ATabSheet->PDFView().PDFiumControl && ATabSheet->PDFView().PDFiumControl->FormModified())
    return true;
  return ATabSheet->HexView() && HexViewModified(ATabSheet);
}

// A null editor or a missing replace dialog makes this a no-op, so callers can pass a tab's split
// editor even when the tab has none.
void TEditor::RemoveEditorFromDictionary(TVelloc* AEditor)
{
  if (AEditor && ReplaceDialogInstance())
    ReplaceDialogInstance()->RemoveEditorFromDictionary(AEditor);
}

// The editors are dropped from the replace dictionary and their events unbound before the delete.
// That way neither keeps a reference to an editor that is about to be freed. Apart from the first
// tab, the page is first moved one place to the left.
void TEditor::FreeTabSheet(TsTabSheet* ATabSheet)
{
  RemoveEditorFromDictionary(ATabSheet->Editor());
  RemoveEditorFromDictionary(ATabSheet->SplitEditor());
  const int32_t LIndex = FPageControl->indexOf(ATabSheet);
  if (LIndex > 0)
    ATabSheet->SetPageIndex(LIndex - 1);
  UnbindEvents(ATabSheet->Editor());
  UnbindEvents(ATabSheet->SplitEditor());
  delete ATabSheet;
}

void TEditor::AllTabsClosed()
{
  // The active page is cleared first, so the highlight and the OnAllTabsClosed handler both see an
  // empty control.
  FPageControl->SetActivePage(nullptr);
  HighlightActiveTabSheet();
  if (OnAllTabsClosed)
    OnAllTabsClosed(this);
  if (OptionsContainer().ExitWhenLastTabIsClosed())
    // After the handlers have returned.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

// A tab index of -1 means the active page. Any other index counts document pages only, from 0 to
// PageCount() - 2, because every loop in this unit stops one short of the control's last page. For
// example, three documents give PageCount() 4 and valid indexes 0 to 2. An index outside that
// range, a bulk operation in progress or a missing page control answers mrCancel without asking
// anything.
int32_t TEditor::Close(int32_t ATabIndex)
{
  if (FBulkOperation || !FPageControl)
    return mrCancel;
  TsTabSheet* LPage = nullptr;
  if (ATabIndex == -1)
    LPage = GetActivePage();
  else if (ATabIndex >= 0 && ATabIndex < FPageControl->PageCount() - 1)
    LPage = DocumentPage(ATabIndex);
  if (!LPage)
    return mrCancel;
  return CloseTab(LPage);
}

// Returns mrCancel when the tab stays open. Otherwise it returns the answer given, mrYes or mrNo,
// or 0 when the tab was unmodified and closed without a question.
int32_t TEditor::CloseTab(TsTabSheet* ATabSheet)
{
  if (!ATabSheet->Flags().CanClose)
    return mrCancel;
  int32_t LResult = 0;
  // The guarded pointer turns null if the dialog or the save deletes the tab. The checks after
  // each step rely on that.
  const QPointer<TsTabSheet> LPage(ATabSheet);
  if (TabModified(ATabSheet))
  {
    LResult = AskSaveChanges(true);
    if (LResult != mrYes && LResult != mrNo)
      return mrCancel;
    if (LResult == mrYes)
    {
      bool LSaved = false;
      SaveFile(ATabSheet, false, QString(), &LSaved);
      // A failed or cancelled save keeps the text, and the tab with it.
      if (!LPage || !LSaved)
        return mrCancel;
    }
  }
  if (!LPage)
    return mrCancel;
  FPageControl->BeginUpdate();
  {
    // EndUpdate runs through the scope guard, so it still runs if freeing the sheet throws.
    const auto LEndUpdate = qScopeGuard([this] { FPageControl->EndUpdate(); });
    ATabSheet->SetTabVisible(false);
    FreeTabSheet(ATabSheet);
    // LLast is the last document index after the removal. For example, closing the active last of
    // three documents leaves PageCount() 3 and LLast 1, so document 1 becomes active.
    const int32_t LLast = FPageControl->PageCount() - 2;
    if (LLast >= 0 && (!FPageControl->ActivePage() || FPageControl->currentIndex() > LLast))
      FPageControl->SetActivePage(DocumentPage(LLast));
    HighlightActiveTabSheet();
  }
  if (SetTitleBarMenuCaptions)
    SetTitleBarMenuCaptions();
  UpdateModifiedEditors();
  // A count of one means only the control's extra last page is left.
  if (FPageControl->PageCount() <= 1)
    AllTabsClosed();
  else if (TVelloc* LEditor = GetActiveEditor())
    LEditor->setFocus();
  return LResult;
}

// The list holds guarded pointers, so tabs freed later in a bulk operation show up as null instead
// of dangling.
QList<QPointer<TsTabSheet>> TEditor::DocumentPages() const
{
  QList<QPointer<TsTabSheet>> LPages;
  for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
    LPages.append(DocumentPage(LIndex));
  return LPages;
}

// Tabs are freed from the end backwards, and null entries are skipped, though the progress bar
// still steps for them. The scope guard re-enables updates, hides the progress bar and restores
// the cursor, even when freeing throws.
void TEditor::FreeTabs(const QList<QPointer<TsTabSheet>>& ATabs)
{
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  if (ProgressBar)
    ProgressBar->Show(ATabs.size());
  const auto LEnd = qScopeGuard(
      [this]
      {
        FPageControl->setUpdatesEnabled(true);
        if (ProgressBar)
          ProgressBar->Hide();
        QGuiApplication::restoreOverrideCursor();
      });
  FPageControl->setUpdatesEnabled(false);
  for (qsizetype LIndex = ATabs.size() - 1; LIndex >= 0; --LIndex)
  {
    if (ProgressBar)
      ProgressBar->StepIt();
    if (ATabs[LIndex])
      FreeTabSheet(ATabs[LIndex]);
  }
}

void TEditor::CloseAll()
{
  if (FBulkOperation || !FPageControl)
    return;
  const TBulkGuard LGuard(FProcessing, FBulkOperation, [this] { ResetSaveChanges(); });
  UpdateModifiedEditors();
  int32_t LResult = mrNo;
  // Tabs that SaveTabs returns are kept open by the filter below.
  QList<TsTabSheet*> LUnsaved;
  if (FModifiedEditors)
  {
    LResult = ShowSaveChangesDialog(this, ImageList16);
    if (LResult == mrYes)
      LUnsaved = SaveTabs(false);
  }
  if (LResult != mrCancel)
  {
    // Pending events are handled before the pages are collected, so the list reflects whatever the
    // saves changed.
    QCoreApplication::processEvents();
    QList<QPointer<TsTabSheet>> LTabs;
    for (const QPointer<TsTabSheet>& LPage : DocumentPages())
      if (LPage && LPage->Flags().CanClose && LPage->TabType() == TTabType::ttTab && !LUnsaved.contains(LPage))
        LTabs.append(LPage);
    FreeTabs(LTabs);
  }
  // Processing is switched off here, ahead of the guard. FBulkOperation stays set until the
  // function returns, so AllTabsClosed and its handler run while the bulk flag is still true.
  FProcessing = false;
  QCoreApplication::processEvents();
  UpdateModifiedEditors();
  if (FPageControl->PageCount() <= 1)
    AllTabsClosed();
  else
    FPageControl->SetActivePage(DocumentPage(FPageControl->PageCount() - 2));
  HighlightActiveTabSheet();
}

void TEditor::CloseAllOtherPages()
{
  TsTabSheet* LActive = GetActivePage();
  if (FBulkOperation || !LActive)
    return;
  const TBulkGuard LGuard(FProcessing, FBulkOperation, [this] { ResetSaveChanges(); });
  // Every other tab that would go unsaved is asked for, shown or hidden.
  bool LOtherModified = false;
  for (const QPointer<TsTabSheet>& LPage : DocumentPages())
    if (LPage != LActive && LPage->Flags().CanClose && TabModified(LPage))
      LOtherModified = true;
  int32_t LResult = mrNo;
  if (LOtherModified)
  {
    LResult = ShowSaveChangesDialog(this, ImageList16);
    if (LResult == mrCancel)
      return;
  }
  const QPointer<TsTabSheet> LKeep(LActive);
  QList<QPointer<TsTabSheet>> LTabs;
  for (const QPointer<TsTabSheet>& LPage : DocumentPages())
  {
    if (!LPage || LPage == LActive || !LPage->Flags().CanClose)
      continue;
    // A tab is saved only when the dialog answered yes, the tab is still modified and its row was
    // left checked. A tab whose save fails is kept open.
    if (LResult == mrYes && TabModified(LPage) && LPage->Flags().SaveChanges)
    {
      bool LSaved = false;
      SaveFile(LPage, false, QString(), &LSaved);
      if (!LSaved)
        continue;
    }
    LTabs.append(LPage);
  }
  FreeTabs(LTabs);
  // The page that stayed may have lost its active state while the others were freed, so it is
  // activated again.
  if (LKeep)
    FPageControl->SetActivePage(LKeep);
  HighlightActiveTabSheet();
  UpdateModifiedEditors();
}

void TEditor::CloseModified()
{
  if (FBulkOperation || !FPageControl)
    return;
  const TBulkGuard LGuard(FProcessing, FBulkOperation, [this] { ResetSaveChanges(); });
  // The dialog lists every modified tab. When none are modified, it returns mrNo without being
  // shown, and nothing is closed.
  const int32_t LResult = ShowSaveChangesDialog(this, ImageList16);
  if (LResult == mrCancel)
    return;
  const QPointer<TsTabSheet> LActive(GetActivePage());
  QList<QPointer<TsTabSheet>> LTabs;
  for (const QPointer<TsTabSheet>& LPage : DocumentPages())
  {
    // Only text tabs are closed here. A modified tab with no text editor stays open.
    if (!LPage || !LPage->Flags().CanClose || !LPage->Editor() || !TabModified(LPage))
      continue;
    if (LResult == mrYes && LPage->Flags().SaveChanges)
    {
      bool LSaved = false;
      SaveFile(LPage, false, QString(), &LSaved);
      if (!LSaved)
        continue;
    }
    LTabs.append(LPage);
  }
  FreeTabsKeepingActive(LTabs, LActive);
}

void TEditor::CloseUnmodified()
{
  if (FBulkOperation || !FPageControl)
    return;
  // No dialog runs here, so the end action is empty.
  const TBulkGuard LGuard(FProcessing, FBulkOperation, [] {});
  const QPointer<TsTabSheet> LActive(GetActivePage());
  QList<QPointer<TsTabSheet>> LTabs;
  for (const QPointer<TsTabSheet>& LPage : DocumentPages())
    if (LPage && LPage->Flags().CanClose && LPage->Editor() && !TabModified(LPage))
      LTabs.append(LPage);
  FreeTabsKeepingActive(LTabs, LActive);
}

void TEditor::CloseSelected()
{
  if (FBulkOperation || !FPageControl)
    return;
  QStringList LNames;
  QList<QPointer<TsTabSheet>> LTabs;
  // LNames and LTabs are filled together, so dialog row N is LTabs[N].
  for (const QPointer<TsTabSheet>& LPage : DocumentPages())
    if (LPage->Editor() && LPage->Flags().CanClose)
    {
      LNames.append(EntryText(LPage));
      LTabs.append(LPage);
    }
  TFilesSelectDialog LDialog(nullptr);
  if (!LDialog.Execute(LNames, ImageList16))
    return;
  // Tabs are held, not their indexes: each close moves the others.
  FBulkOperation = true;
  const auto LEnd = qScopeGuard([this] { FBulkOperation = false; });
  // CloseTab still asks about each modified tab by itself. The bulk flag keeps Close and the other
  // bulk commands out while this loop runs.
  for (int32_t LRow = LDialog.RowCount() - 1; LRow >= 0; --LRow)
    if (LDialog.Checked(LRow) && LRow < LTabs.size() && LTabs[LRow])
      CloseTab(LTabs[LRow]);
}

void TEditor::ToggleCanClose()
{
  TsTabSheet* LPage = GetActivePage();
  if (!LPage)
    return;
  LPage->Flags().CanClose = !LPage->Flags().CanClose;
  // The close button shows when the tab can close, or when the option asks not to hide it.
  LPage->SetUseCloseBtn(LPage->Flags().CanClose || !OptionsContainer().DocHideCloseButtonWhenCanCloseIsNotChecked());
  FPageControl->update();
}

bool TEditor::CanCloseActivePage() const
{
  TsTabSheet* LPage = GetActivePage();
  // No active page at all counts as closable.
  return !LPage || LPage->Flags().CanClose;
}

// True as soon as one text tab allows closing.
bool TEditor::CanClosePages() const
{
  for (const QPointer<TsTabSheet>& LPage : DocumentPages())
    if (LPage->Editor() && LPage->Flags().CanClose)
      return true;
  return false;
}

// Modified tabs are collected from up to three editors, and null editors are skipped. On yes, each
// row's check box is written to its tab's SaveChanges flag, and the result stays mrYes only if at
// least one row was checked. For example, all rows unchecked give mrNo. Any other answer passes
// through and leaves the flags as they were.
int32_t ShowSaveChangesDialog(TEditor* AEditor, QObject* AImageList, TEditor* AEditor2, TEditor* AEditor3)
{
  QStringList LNames;
  QList<QPointer<TsTabSheet>> LTabs;
  for (TEditor* LEditor : {AEditor, AEditor2, AEditor3})
  {
    if (!LEditor || !LEditor->PageControl())
      continue;
    for (int32_t LIndex = 0; LIndex < LEditor->PageControl()->PageCount() - 1; ++LIndex)
    {
      TsTabSheet* LPage = LEditor->DocumentPage(LIndex);
      if (LEditor->TabModified(LPage))
      {
        LNames.append(EntryText(LPage));
        LTabs.append(LPage);
      }
    }
  }
  // Nothing to lose: no question.
  if (LNames.isEmpty())
    return mrNo;
  TSaveChangesDialog LDialog(nullptr);
  int32_t LResult = LDialog.Execute(LNames, AImageList);
  if (LResult == mrYes)
  {
    LResult = mrNo;
    for (int32_t LRow = 0; LRow < LDialog.RowCount() && LRow < LTabs.size(); ++LRow)
    {
      if (!LTabs[LRow])
        continue;
      const bool LChecked = LDialog.Checked(LRow);
      LTabs[LRow]->Flags().SaveChanges = LChecked;
      if (LChecked)
        LResult = mrYes;
    }
  }
  return LResult;
}

// The former active page is activated again if it survived. When no documents are left,
// AllTabsClosed runs. Otherwise the first document becomes active.
void TEditor::FreeTabsKeepingActive(const QList<QPointer<TsTabSheet>>& ATabs, const QPointer<TsTabSheet>& AActive)
{
  FreeTabs(ATabs);
  if (AActive)
    FPageControl->SetActivePage(AActive);
  else if (FPageControl->PageCount() < 2)
    AllTabsClosed();
  else
    FPageControl->SetActivePage(DocumentPage(0));
  HighlightActiveTabSheet();
  UpdateModifiedEditors();
}
