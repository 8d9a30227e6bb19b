// What the tab manager does on the events of its editors.

#include "ErrorBoundary.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.ReplaceableTexts.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.ConfirmReplace.h"
#include "Scrivora.Dialog.Progress.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Encoding.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Encoding.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.Marks.h"
#include "Velloc.Replace.h"
#include "Velloc.h"

#include <QApplication>
#include <QBuffer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>
#include <chrono>

namespace
{

// The clock is monotonic and its epoch is unspecified, so only differences between two readings
// are meaningful; a change of the system clock cannot stretch or shrink the throttle interval.
int64_t NowMilliseconds()
{
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Changes with auto-save come in bursts (typing, replace-all): the tabs are
// saved once the burst is over.
constexpr int CAutoSaveDelay = 1000;
// The least number of milliseconds between two gauge repaints with event processing in
// EditorLoadingProgress; 100 gives at most about ten per second.
constexpr int CProgressEventsInterval = 100;

} // namespace

// Binds every handler except the load-from-stream and scale handlers, which BindEvents sets only
// when AAll is true; those two slots keep whatever they held before.
void TEditor::AssignEvents(TVelloc* AEditor)
{
  BindEvents(AEditor, false);
}

// Each call overwrites the slots, so binding twice just replaces the lambdas. Every lambda
// captures this, which is why UnbindEvents exists: it clears the slots before this object goes
// away. A null editor is ignored.
void TEditor::BindEvents(TVelloc* AEditor, bool AAll)
{
  if (!AEditor)
    return;
  TCustomVelloc::TVellocEvents& LEvents = AEditor->Events();
  // The handlers run inside the editor's own operations: a failure of one of
  // them goes to the error hook, never back through Qt's dispatch.
  LEvents.OnAdditionalKeywords = [this](QObject* ASender, const QString& AName, QStringList& AKeywords)
  { EditorAdditionalKeywords(ASender, AName, AKeywords); };
  LEvents.OnAfterBookmarkPlaced =
      [this](QObject* ASender, int32_t AIndex, int32_t AImageIndex, const TVellocTextPosition& APosition)
  { EditorAfterBookmarkPlaced(ASender, AIndex, AImageIndex, APosition); };
  LEvents.OnAfterDeleteBookmark = [this](QObject* ASender, TVellocMark* ABookmark)
  { EditorAfterDeleteBookmark(ASender, ABookmark); };
  // A deleted line, a deleted selection and a line break can all move lines under bookmarks, so
  // the three share one handler.
  LEvents.OnAfterDeleteLine = [this](QObject* ASender) { EditorAfterLineChange(ASender); };
  LEvents.OnAfterDeleteSelection = [this](QObject* ASender) { EditorAfterLineChange(ASender); };
  LEvents.OnAfterLineBreak = [this](QObject* ASender) { EditorAfterLineChange(ASender); };
  LEvents.OnBeforeSaveToFile = [this](QObject* ASender, const QString& AName, TVellocEncoding*& AEncoding,
                                      bool& ACancel) { EditorBeforeSaveToFile(ASender, AName, AEncoding, ACancel); };
  // The caret coordinates are dropped; the handler and the main window read the state again from
  // the sender.
  LEvents.OnCaretChanged = [this](QObject* ASender, int32_t, int32_t, int32_t) { EditorCaretChanged(ASender); };
  LEvents.OnMultiCaretChanged = [this](QObject* ASender) { EditorCaretChanged(ASender); };
  LEvents.OnChange = [this](QObject* ASender) { EditorChange(ASender); };
  LEvents.OnCreateHighlighterStream =
      [this](QObject* ASender, const QString& AName, std::unique_ptr<QIODevice>& AStream)
  { EditorCreateHighlighterStream(ASender, AName, AStream); };
  // The main window's caret handler, looked up when the editor is entered,
  // so one set later still counts.
  LEvents.OnEnter = [this](QObject* ASender)
  {
    // Another editor has the focus: what the actions act on changed.
    RequestActionRefresh();
    if (OnCaretChanged)
      OnCaretChanged(ASender);
  };
  LEvents.OnExit = [this](QObject* ASender) { EditorExit(ASender); };
  LEvents.OnLoadingProgress = [this](QObject* ASender) { EditorLoadingProgress(ASender); };
  LEvents.OnReplaceSearchCount = [this](QObject* ASender, int32_t ACount, int32_t APageIndex)
  { EditorReplaceSearchCount(ASender, ACount, APageIndex); };
  LEvents.OnReplaceText = [this](QObject* ASender, const TVellocReplaceTextParams& AParams,
                                 TVellocReplaceAction& AAction) { EditorReplaceText(ASender, AParams, AAction); };
  LEvents.OnSearchEngineChanged = [this](QObject* ASender) { EditorSearchEngineChanged(ASender); };
  // Only with AAll do the editor's loads run the simple-mode check and its zoom rescale the
  // bookmark images.
  if (AAll)
  {
    LEvents.OnAfterLoadFromStream = [this](QObject* ASender, QIODevice* AStream, TVellocEncoding* AEncoding)
    { EditorAfterLoadFromStream(ASender, AStream, AEncoding); };
    // Only the multiplier is used; the bookmark images are chosen for that scale.
    LEvents.OnChangeScale = [this](QObject*, int32_t AMultiplier, int32_t, bool) { SetBookmarkImageList(AMultiplier); };
  }
}

// Clears every slot BindEvents can set, the two AAll-only ones included, so events the editor
// fires afterwards reach no handler of this object.
void TEditor::UnbindEvents(TVelloc* AEditor)
{
  if (!AEditor)
    return;
  TCustomVelloc::TVellocEvents& LEvents = AEditor->Events();
  LEvents.OnAdditionalKeywords = nullptr;
  LEvents.OnAfterBookmarkPlaced = nullptr;
  LEvents.OnAfterDeleteBookmark = nullptr;
  LEvents.OnAfterDeleteLine = nullptr;
  LEvents.OnAfterDeleteSelection = nullptr;
  LEvents.OnAfterLineBreak = nullptr;
  LEvents.OnAfterLoadFromStream = nullptr;
  LEvents.OnBeforeSaveToFile = nullptr;
  LEvents.OnCaretChanged = nullptr;
  LEvents.OnMultiCaretChanged = nullptr;
  LEvents.OnChange = nullptr;
  LEvents.OnChangeScale = nullptr;
  LEvents.OnCreateHighlighterStream = nullptr;
  LEvents.OnEnter = nullptr;
  LEvents.OnExit = nullptr;
  LEvents.OnLoadingProgress = nullptr;
  LEvents.OnReplaceSearchCount = nullptr;
  LEvents.OnReplaceText = nullptr;
  LEvents.OnSearchEngineChanged = nullptr;
}

// Finds the page whose main or split editor is AEditor by a linear scan over all pages; null when
// the sender is null, there is no page control, or no page matches.
TsTabSheet* TEditor::TabSheetOf(const QObject* AEditor) const
{
  if (!AEditor || !FPageControl)
    return nullptr;
  // Every page: the button page holds no editor, wherever it stands.
  for (int32_t LIndex = 0; LIndex < FPageControl->PageCount(); ++LIndex)
    if (auto* LPage = qobject_cast<TsTabSheet*>(FPageControl->widget(LIndex)))
      if (LPage->Editor() == AEditor || LPage->SplitEditor() == AEditor)
        return LPage;
  return nullptr;
}

// Adds the keywords stored for this highlighter's name, then those stored under each of the
// all-highlighters texts. A name with no entry gives a null pointer and adds nothing; a keyword
// stored under both is appended twice.
void TEditor::EditorAdditionalKeywords(QObject* /*ASender*/, const QString& AHighlighterName, QStringList& AKeywords)
{
  // With no stored keywords at all the loop over the all-highlighters texts is skipped.
  if (FAdditionalKeywords.isEmpty())
    return;
  if (const QStringList* LList = FAdditionalKeywords.value(AHighlighterName))
    AKeywords.append(*LList);
  for (const QString& LAll : AllHighlightersTexts())
    if (const QStringList* LList = FAdditionalKeywords.value(LAll))
      AKeywords.append(*LList);
}

// Applies AMirror to the other half of the active page's split view, then refreshes the bookmark
// state. The mirrored call fires the other editor's own bookmark event, which re-enters here and
// returns at once on the Processing flag, so the lists are refreshed once, by the outer call. An
// unsplit page skips the mirror but still refreshes.
void TEditor::MirrorBookmark(TVelloc* ASender, const std::function<void(TVelloc* AOther)>& AMirror)
{
  TsTabSheet* LPage = GetActivePage();
  if (!LPage || LPage->Flags().Processing)
    return;
  if (LPage->SplitEditor() && ASender)
  {
    // The flag keeps the other editor's own event from mirroring back.
    LPage->Flags().Processing = true;
    const auto LClear = qScopeGuard([LPage] { LPage->Flags().Processing = false; });
    // A sender that is the split editor mirrors to the main one; any other sender mirrors to the
    // split editor.
    TVelloc* LOther = ASender == LPage->SplitEditor() ? LPage->Editor() : LPage->SplitEditor();
    // A chained split view shows the same list: nothing to mirror.
    if (LOther && LOther != ASender && LOther->Bookmarks() != ASender->Bookmarks())
      AMirror(LOther);
  }
  // SetBookmarks is an optional callback; when unset only the page's bookmark list is rebuilt.
  if (SetBookmarks)
    SetBookmarks();
  UpdateBookmarkList(LPage);
}

void TEditor::EditorAfterBookmarkPlaced(QObject* ASender, int32_t AIndex, int32_t AImageIndex,
                                        const TVellocTextPosition& ATextPosition)
{
  // The lambda captures by reference, which holds because MirrorBookmark runs it before returning.
  MirrorBookmark(qobject_cast<TVelloc*>(ASender),
                 [&](TVelloc* AOther) { AOther->SetBookmark(AIndex, ATextPosition, AImageIndex); });
}

void TEditor::EditorAfterDeleteBookmark(QObject* ASender, TVellocMark* ABookmark)
{
  if (!ABookmark)
    return;
  // Line and index are copied first, so the mirror lambda uses plain values and does not reach
  // through ABookmark.
  const int32_t LLine = ABookmark->Line();
  const int32_t LIndex = ABookmark->Index();
  MirrorBookmark(qobject_cast<TVelloc*>(ASender), [&](TVelloc* AOther) { AOther->DeleteBookmark(LLine, LIndex); });
}

// Besides refreshing actions and the main window's caret handler, the active page's bookmark list
// is rebuilt, since the line change may have shifted bookmarks.
void TEditor::EditorAfterLineChange(QObject* ASender)
{
  RequestActionRefresh();
  if (TsTabSheet* LPage = GetActivePage())
    UpdateBookmarkList(LPage);
  if (OnCaretChanged)
    OnCaretChanged(ASender);
}

// Switches simple mode on after a load when the stream is larger than the size threshold (if that
// check is on) or the longest line is longer than the length threshold (if that check is on), and
// off when neither holds. Example: size check on, threshold 1000000, a 2000000-byte stream gives
// simple mode. With the feature disabled the mode is left as it was.
void TEditor::EditorAfterLoadFromStream(QObject* ASender, QIODevice* AStream, TVellocEncoding* /*AEncoding*/)
{
  auto* LEditor = qobject_cast<TVelloc*>(ASender);
  const TOptionsContainer& LOptions = OptionsContainer();
  if (!LEditor || !LOptions.FileSimpleModeEnabled())
    return;
  const bool LBySize =
      LOptions.FileSimpleModeSize() && AStream && AStream->size() > LOptions.FileMinUseSimpleModeSize();
  const bool LByLength = LOptions.FileSimpleModeLength() &&
                         LEditor->Lines()->GetLengthOfLongestLine() > LOptions.FileMinUseSimpleModeLength();
  LEditor->SetSimpleMode(LBySize || LByLength);
  // Simple mode scans no highlighter ranges, but the control would still scan
  // every line it has just read: the highlighter is held off until the load
  // is over.
  TVellocHighlighter* LHighlighter = LEditor->Highlighter();
  // An already-loading highlighter is left alone, so this code only clears a Loading flag it set
  // itself.
  if (!LEditor->SimpleMode() || !LHighlighter || LHighlighter->Loading())
    return;
  LHighlighter->SetLoading(true);
  // The list records which editors this code holds; the queued call runs once control returns to
  // the event loop, after the load. The QPointer becomes null if the editor is destroyed first,
  // and ReleaseHighlighter then does nothing.
  FHeldHighlighters.append(LEditor);
  QMetaObject::invokeMethod(
      this, [this, LGuard = QPointer<TVelloc>(LEditor)] { ReleaseHighlighter(LGuard); }, Qt::QueuedConnection);
}

// removeAll returns how many entries it removed; zero means this editor is not held here, so a
// second release does nothing. The viewport repaint lets the visible lines be highlighted.
void TEditor::ReleaseHighlighter(TVelloc* AEditor)
{
  if (!AEditor || !FHeldHighlighters.removeAll(AEditor))
    return;
  AEditor->Highlighter()->SetLoading(false);
  AEditor->viewport()->update();
}

// UTF-8, with or without BOM, when every character has a UTF-8 form; UTF-16 otherwise.
TVellocEncoding* WholeTextEncoding(TVellocLines& ALines, bool AWithBOM)
{
  // Only a lone surrogate has no UTF-8 form; UTF-16 keeps even that.
  if (ALines.CountEncodingErrors(TVellocEncoding::UTF8WithoutBOM()) == 0)
    return AWithBOM ? TVellocEncoding::UTF8() : TVellocEncoding::UTF8WithoutBOM();
  return TVellocEncoding::Unicode();
}

// Returns false only when the save should be cancelled. AAsked is true exactly when the dialog was
// shown, that is when some characters have no form in the target encoding. A null AEncoding means
// the lines' own encoding. Yes replaces AEncoding with WholeTextEncoding's pick without BOM; No
// leaves AEncoding as it was.
bool TEditor::ConfirmEncodingHoldsText(TVelloc* AEditor, const QString& AFilename, TVellocEncoding*& AEncoding,
                                       bool& AAsked)
{
  TVellocLines* LLines = AEditor->Lines();
  TVellocEncoding* LEncoding = AEncoding ? AEncoding : LLines->Encoding();
  const int64_t LCount = LLines->CountEncodingErrors(LEncoding);
  AAsked = LCount > 0;
  if (!AAsked)
    return true;
  TVellocEncoding* LWhole = WholeTextEncoding(*LLines, false);
  // The English text serves when the language data has no entry; its seven placeholders take, in
  // order, the file name, encoding name, error count, breaks, the other encoding's name, breaks
  // and that name again, matching the argument list below.
  QString LText = LanguageDataModule().GetYesOrNoMessage(QStringLiteral("EncodingCannotHoldText"));
  if (LText.isEmpty())
    LText = QStringLiteral("File \"%s\": the encoding %s cannot hold characters of the text (%d). Saved in it, they "
                           "become \"?\".%sSave the file as %s instead?%s"
                           "Yes saves it as %s, No saves it with \"?\", Cancel does not save it.");
  const QString LBreaks = QStringLiteral("\r\n\r\n");
  const QString LName = GetEncodingName(LEncoding);
  const QString LWholeName = GetEncodingName(LWhole);
  const TModalResult LAnswer = ShowCenteredMessageDialog(
      ReplaceableText(QStringLiteral("Confirmation")),
      Format(LText, {AFilename, LName, qlonglong(LCount), LBreaks, LWholeName, LBreaks, LWholeName}),
      TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
  if (LAnswer == mrYes)
    AEncoding = LWhole;
  // Cancel, or any other result such as closing the dialog, gives false.
  return LAnswer == mrYes || LAnswer == mrNo;
}

// The encoding question comes first; when it was asked the handler stops, whatever the answer. The
// international-character check runs only when its option is on and the lines' own encoding, not
// AEncoding, is ASCII or ANSI.
void TEditor::EditorBeforeSaveToFile(QObject* ASender, const QString& AFilename, TVellocEncoding*& AEncoding,
                                     bool& ACancel)
{
  auto* LEditor = qobject_cast<TVelloc*>(ASender);
  if (!LEditor)
    return;
  // A character the encoding has no room for would be lost: asked about
  // before anything else, and then the warning below has nothing to add.
  bool LAsked = false;
  // ACancel is assigned here, not combined with any value it had before.
  ACancel = !ConfirmEncodingHoldsText(LEditor, AFilename, AEncoding, LAsked);
  if (LAsked)
    return;
  const TVellocEncoding* LEncoding = LEditor->Lines()->Encoding();
  if (!OptionsContainer().CheckInternationalCharacters() ||
      (LEncoding != TVellocEncoding::ASCII() && LEncoding != TVellocEncoding::ANSI()))
    return;
  int32_t LChar = 0;
  int32_t LLine = 0;
  if (!LEditor->Lines()->InternationalCharacterFound(LChar, LLine))
    return;
  const QString LBreaks = QStringLiteral("\r\n\r\n");
  ACancel = !ConfirmYesNo(Format(LanguageDataModule().GetYesOrNoMessage(QStringLiteral("CheckInternationalCharacters")),
                                 {AFilename, LBreaks, LBreaks}));
  // The caret moves to the found character whatever the answer, so the person sees what the
  // warning was about.
  LEditor->SetTextPosition({LChar, LLine});
}

void TEditor::EditorCaretChanged(QObject* ASender)
{
  // A caret or selection move changes what the selection actions may do.
  RequestActionRefresh();
  if (OnCaretChanged)
    OnCaretChanged(ASender);
}

// Skips the animation's changes, refreshes actions, records that an editor was modified, then
// either schedules an auto-save or updates the tab caption's modified mark. With auto-save on the
// caption is not touched here; with it off the caption is left alone during a bulk operation.
void TEditor::EditorChange(QObject* ASender)
{
  // The animation's frames are no edits of a document.
  if (TsTabSheet* LEggPage = TabSheetOf(ASender); LEggPage && LEggPage->EasterEgg())
    return;
  // Save, undo and the others follow the text: the state a person sees is
  // never the one from before the edit.
  RequestActionRefresh();
  auto* LEditor = qobject_cast<TVelloc*>(ASender);
  if (LEditor && LEditor->Modified())
    FModifiedEditors = true;
  if (OptionsContainer().AutoSave())
  {
    // The sender's own tab is saved, once a burst of changes is over.
    if (TsTabSheet* LPage = TabSheetOf(ASender); LPage && !FAutoSaveTabs.contains(LPage))
      FAutoSaveTabs.append(LPage);
    // The timer is made on the first change with auto-save on. It is single-shot and every change
    // restarts it, so the save runs CAutoSaveDelay milliseconds after the last change: changes at
    // 0, 400 and 900 ms save at 1900 ms.
    if (!FAutoSaveTimer)
    {
      FAutoSaveTimer = std::make_unique<QTimer>();
      FAutoSaveTimer->setSingleShot(true);
      FAutoSaveTimer->setInterval(CAutoSaveDelay);
      QObject::connect(FAutoSaveTimer.get(), &QTimer::timeout, this,
                       [this] { ProtectEvent([this] { AutoSaveTabs(); }); });
    }
    FAutoSaveTimer->start();
  }
  else if (!FProcessing && LEditor)
    SetPageCaptionModified(TabSheetOf(LEditor), LEditor->Modified());
  if (!LEditor)
    return;
  // The sender's tag selects the kinds of document that have a preview; only these three refresh
  // the previews, and the previews refreshed are the active page's.
  constexpr int32_t KindMarkdown = 4;
  constexpr int32_t KindRTF = 6;
  constexpr int32_t KindSVG = 7;
  if (LEditor->Tag() == KindMarkdown || LEditor->Tag() == KindRTF || LEditor->Tag() == KindSVG)
    RefreshPreviews(GetActivePage());
  SetSearchMatchesFound();
}

// Saves the collected tabs once no bulk operation runs. While FProcessing is set the timer is
// restarted, so the check repeats every CAutoSaveDelay milliseconds until it clears.
void TEditor::AutoSaveTabs()
{
  // A bulk operation saves its tabs at its end; until then wait.
  if (FProcessing)
  {
    FAutoSaveTimer->start();
    return;
  }
  // The list is taken and left empty, so tabs queued while the saves run go into a fresh list for
  // the next timeout.
  const QList<QPointer<TsTabSheet>> LTabs = std::exchange(FAutoSaveTabs, {});
  // Closed tabs (null pointers), tabs with no file name and unmodified tabs are skipped.
  for (const QPointer<TsTabSheet>& LTab : LTabs)
    if (LTab && LTab->Editor() && !LTab->Editor()->FullFilename().isEmpty() && LTab->Editor()->Modified())
      SaveTabSheet(LTab);
}

void TEditor::EditorCreateHighlighterStream(QObject* /*ASender*/, const QString& AName,
                                            std::unique_ptr<QIODevice>& AStream)
{
  // An empty name leaves AStream as the caller passed it.
  if (!AName.isEmpty())
    AStream = LanguageDataModule().CreateHighlighterStream(AName);
}

// Records the editor losing focus as the active page's focused editor, so which half of a split
// view was last used is remembered; the page used is the active one, not the sender's.
void TEditor::EditorExit(QObject* ASender)
{
  TsTabSheet* LPage = GetActivePage();
  if (auto* LEditor = qobject_cast<TVelloc*>(ASender); LPage && LEditor)
    LPage->Text().FocusedEditor = LEditor;
}

void TEditor::EditorLoadingProgress(QObject* ASender)
{
  auto* LEditor = qobject_cast<TVelloc*>(ASender);
  if (!LEditor)
    return;
  // The dialog is created on the first report and kept; this handler never closes it.
  // FProgressEventsAt of -1 makes the first report paint at once.
  if (!FProgressDialog)
  {
    FProgressDialog = std::make_unique<TProgressDialog>(nullptr, 0, 100, QString(), false, false);
    FProgressDialog->ProgressBar->setVisible(false);
    FProgressDialog->Gauge->setVisible(true);
    FProgressDialog->show();
    FProgressEventsAt = -1;
  }
  const TVellocProgressType LType = LEditor->Lines()->ProgressType();
  // The message changes only when the progress type does; a type other than processing or loading
  // shows an empty message.
  if (LType != FProgressType)
  {
    QString LMessage;
    if (LType == TVellocProgressType::ptProcessing)
      LMessage = LanguageDataModule().GetConstant(QStringLiteral("ProcessingFile"));
    else if (LType == TVellocProgressType::ptLoading)
      LMessage = LanguageDataModule().GetConstant(QStringLiteral("LoadingFile"));
    FProgressDialog->SetProgressMessage(LMessage);
    FProgressType = LType;
  }
  // Painting the gauge and handling events on every report slows the load
  // down several times; about ten times a second keeps the window alive.
  // User input waits, so no tab closes under the running load.
  const int64_t LNow = NowMilliseconds();
  // Example: reports at 0, 40, 90 and 130 ms paint at 0 and 130. A report arriving while
  // processEvents runs returns at once, so the event processing never nests.
  if (FInProgressEvents || (FProgressEventsAt >= 0 && LNow - FProgressEventsAt < CProgressEventsInterval))
    return;
  FProgressEventsAt = LNow;
  FProgressDialog->Gauge->setValue(LEditor->Lines()->ProgressPosition());
  FInProgressEvents = true;
  const auto LDone = qScopeGuard([this] { FInProgressEvents = false; });
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// With prompting on, brings the tab the replace is working on to the front, so the prompt is shown
// over the right file. Negative counts, out-of-range indexes and pages that are not ordinary tabs
// change nothing.
void TEditor::EditorReplaceSearchCount(QObject* ASender, int32_t ACount, int32_t APageIndex)
{
  auto* LEditor = qobject_cast<TVelloc*>(ASender);
  if (!LEditor || !LEditor->Replace()->Options().Contains(TVellocReplaceOption::roPrompt) || ACount < 0)
    return;
  // The replace in the active file passes -1: nothing changes.
  if (APageIndex < 0 || APageIndex >= FPageControl->PageCount())
    return;
  auto* LPage = qobject_cast<TMyTabSheet*>(FPageControl->widget(APageIndex));
  if (LPage && LPage->TabType() == TTabType::ttTab)
    FPageControl->SetActivePage(LPage);
}

// Identical search and replace texts are skipped without asking. Otherwise the prompt asks about
// deleting the line or about the replacement, and any result other than Yes, No or Yes-to-all
// cancels.
void TEditor::EditorReplaceText(QObject* /*ASender*/, const TVellocReplaceTextParams& AParams,
                                TVellocReplaceAction& AAction)
{
  if (AParams.SearchText == AParams.ReplaceText)
  {
    AAction = TVellocReplaceAction::raSkip;
    return;
  }
  const QString LText = AParams.DeleteLine
                            ? LanguageDataModule().GetYesOrNoMessage(QStringLiteral("DeleteLine"))
                            : Format(LanguageDataModule().GetYesOrNoMessage(QStringLiteral("ReplaceOccurence")),
                                     {AParams.SearchText, AParams.ReplaceText});
  QWidget* LOwner = FPageControl ? FPageControl->window() : nullptr;
  switch (TConfirmReplaceDialog::ClassShowModal(LOwner, LText))
  {
  case mrYes: AAction = TVellocReplaceAction::raReplace; break;
  case mrNo: AAction = TVellocReplaceAction::raSkip; break;
  case mrYesToAll: AAction = TVellocReplaceAction::raReplaceAll; break;
  default: AAction = TVellocReplaceAction::raCancel; break;
  }
}

// Remembers the active tab and restarts the timer, so the search runs once typing pauses; nothing
// happens when the option is off or the timer does not exist.
void TEditor::EditorSearchEngineChanged(QObject* /*ASender*/)
{
  if (OptionsContainer().SearchSearchOnTyping() && FSearchOnTypingTimer)
  {
    FSearchOnTypingTab = GetActivePage();
    FSearchOnTypingTimer->start();
  }
}
