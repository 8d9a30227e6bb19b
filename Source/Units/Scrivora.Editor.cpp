/*
 * Builds document tabs and the manager that fills a page control with them. TsTabSheet stacks a
 * 2-pixel top strip over a content panel and, on resize, gives an auto-sized preview panel its
 * share of the width. TEditor treats the page it finds at index 0 as the trailing new-tab page and
 * moves it back to the end after each tab joins, so document loops stop at PageCount - 2. A text
 * tab is opened through CreateTabSheet: SetTabState and SetCaption, then CreateTextView
 * (highlighter, theme, Load), then Finish. Action refresh requests are coalesced into one queued
 * call.
 */
#include "Scrivora.Editor.h"

#include "ErrorBoundary.h"
#include "HexEditor.Editor.h"
#include "MyControl.ComboBox.h"
#include "MyControl.Panel.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Progress.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Markdown.Preview.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Velloc.Minimap.h"
#include "Velloc.Search.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLayout>
#include <QResizeEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// Values of the editor's Tag; Finish retags an XML document as SVG when LooksLikeSVG agrees.
constexpr int32_t KindXML = 2;
constexpr int32_t KindSVG = 7;

QString EditorText(const TVelloc* AEditor)
{
  return AEditor->Text();
}

// An XML document is SVG when its first "<svg " stands before its first "'".
bool LooksLikeSVG(const QString& AText)
{
  const qsizetype LSvg = AText.indexOf(QLatin1String("<svg "));
  if (LSvg < 0)
    return false;
  const qsizetype LQuote = AText.indexOf(u'\'');
  // No quote at all also counts. Example: "<svg width='1'>" has "<svg " at 0 and the quote at 11,
  // so it is SVG; "<a href='x'><svg " has the quote at 8, before "<svg " at 12, so it is not.
  return LQuote < 0 || LSvg < LQuote;
}

} // namespace

// Zero margins and spacing so the strip and content touch the tab's edges; the content panel gets
// stretch 1 and all remaining height. Its own layout is where CreateTextView adds the editor.
TsTabSheet::TsTabSheet(QWidget* AParent) : TMyTabSheet(AParent)
{
  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->setSpacing(0);
  FPanelTop = new TMyPanel(this);
  FPanelTop->setObjectName(QStringLiteral("PanelTop"));
  FPanelTop->setFixedHeight(2);
  FPanelContent = new TMyPanel(this);
  FPanelContent->setObjectName(QStringLiteral("PanelContent"));
  auto* LContentLayout = new QVBoxLayout(FPanelContent);
  LContentLayout->setContentsMargins(0, 0, 0, 0);
  LContentLayout->setSpacing(0);
  LLayout->addWidget(FPanelTop);
  LLayout->addWidget(FPanelContent, 1);
}

TsTabSheet::~TsTabSheet()
{
  // Runs before the child views are destroyed with the tab, while the editor still holds its
  // bookmarks.
  SaveBookmarks();
}

// Clamps the scale to 0.1 through 8: 0.05 gives 0.1, 10 gives 8, 1.5 stays 1.5.
double TsTabSheet::ValidateImageScale(double AValue)
{
  if (AValue < 0.1)
    return 0.1;
  if (AValue > 8)
    return 8;
  return AValue;
}

void TsTabSheet::resizeEvent(QResizeEvent* AEvent)
{
  TMyTabSheet::resizeEvent(AEvent);
  // The base handler runs first; TabResize then sizes the panels from the tab's width.
  ProtectEvent([this] { TabResize(); });
}

void TsTabSheet::TabResize()
{
  // A zoom box exists only on image tabs: they realign their image controls and have no previews
  // to size.
  if (FImageView.ImageViewComboBoxZoom)
  {
    AlignImageViewControls();
    return;
  }
  const TOptionsContainer& LOptions = OptionsContainer();
  struct TPreview
  {
    TMyPanel* Panel;
    QSplitter* Splitter;
    bool AutoSize;
    int Divisor;
  };
  const TPreview LPreviews[] = {
      {FPreviews.MarkdownPreviewPanel, FPreviews.SplitterMarkdownPreview, LOptions.MarkdownPreviewAutoSize(), 2},
      {FPreviews.RTFPreviewPanel, FPreviews.SplitterRTFPreview, LOptions.RTFPreviewAutoSize(), 2},
      {FPreviews.SVGPreviewPanel, FPreviews.SplitterSVGPreview, LOptions.SVGPreviewAutoSize(), 4}};
  // Order decides: the first visible, auto-sized preview among Markdown, RTF and SVG is the only
  // one sized.
  for (const TPreview& LPreview : LPreviews)
  {
    if (!LPreview.Panel || !LPreview.Panel->isVisible() || !LPreview.AutoSize)
      continue;
    int LOthers = 0;
    for (const QWidget* LWidget :
         {static_cast<const QWidget*>(LPreview.Splitter), static_cast<const QWidget*>(FBookmarkList.BookmarkListPanel)})
      if (LWidget && LWidget->isVisible())
        LOthers += LWidget->width();
    // The bookmark list's splitter holds the editor too: only its handle counts.
    if (FBookmarkList.SplitterBookmarkListBox && FBookmarkList.SplitterBookmarkListBox->isVisible())
      LOthers += FBookmarkList.SplitterBookmarkListBox->handleWidth();
    // Width left after the other visible widgets, divided by the preview's divisor. Example: tab
    // 1000, preview splitter 5, bookmark panel 195, bookmark handle 5 gives (1000 - 205) / 2 = 397
    // for Markdown, or 198 for SVG. The max keeps a crowded tab from getting a negative width.
    LPreview.Panel->setFixedWidth(std::max(0, (width() - LOthers) / LPreview.Divisor));
    return;
  }
}

TEditor::TEditor(TMyPageControl* AOwner, QObject* ASkinProvider)
    : FPageControl(AOwner), FPageControlAlive(AOwner), FSkinProvider(ASkinProvider)
{
  FSearchOnTypingTimer = std::make_unique<QTimer>();
  FPDFSearchOnTypingTimer = std::make_unique<QTimer>();
  FPDFSearchOnTypingTimer->setSingleShot(true);
  QObject::connect(FPDFSearchOnTypingTimer.get(), &QTimer::timeout, this,
                   [this] { ProtectEvent([this] { PDFSearchText(); }); });
  // Type-ahead: one search one interval after the last keystroke.
  FSearchOnTypingTimer->setSingleShot(true);
  QObject::connect(FSearchOnTypingTimer.get(), &QTimer::timeout, this,
                   [this] { ProtectEvent([this] { SearchOnTyping(); }); });
  // Single-shot like the other two; its timeout is not connected here.
  FFilterOnTypingTimer = std::make_unique<QTimer>();
  FFilterOnTypingTimer->setSingleShot(true);
  // Another tab in front: the actions act on another document.
  if (FPageControl)
    QObject::connect(FPageControl, &QTabWidget::currentChanged, this, [this] { RequestActionRefresh(); });
  if (FPageControl && FPageControl->PageCount() > 0)
  {
    // A first page that is not a TMyTabSheet leaves FTabSheetNew null, and MoveNewTabLast then
    // does nothing.
    FTabSheetNew = qobject_cast<TMyTabSheet*>(FPageControl->widget(0));
    if (FTabSheetNew)
      FTabSheetNew->SetImageIndex(-1);
  }
}

TEditor::~TEditor()
{
  // Runs over every page, the new-tab page included; the cast skips pages that are not document
  // tabs. Without a living control there are no editors left to unbind.
  if (FPageControlAlive)
    for (int32_t LIndex = 0; LIndex < FPageControl->PageCount(); ++LIndex)
      if (auto* LPage = qobject_cast<TsTabSheet*>(FPageControl->widget(LIndex)))
      {
        UnbindEvents(LPage->Editor());
        UnbindEvents(LPage->SplitEditor());
      }
  FPreviewTimer.reset();
  FMarkdownURLList.reset();
  FSearchOnTypingTimer.reset();
  FPDFSearchOnTypingTimer.reset();
  FFilterOnTypingTimer.reset();
  FVoice.reset();
  // The keyword lists are raw pointers this manager owns, deleted here before the hash is cleared.
  qDeleteAll(FAdditionalKeywords);
  FAdditionalKeywords.clear();
}

TsTabSheet* TEditor::DocumentPage(int32_t AIndex) const
{
  // An index out of range gives a null widget and raises the same error as a page of another
  // class.
  auto* LPage = qobject_cast<TsTabSheet*>(FPageControl->widget(AIndex));
  if (!LPage)
    throw EEditorError(QStringLiteral("Page %1 is not a document tab.").arg(AIndex));
  return LPage;
}

TsTabSheet* TEditor::GetActivePage() const
{
  if (!FPageControl)
    return nullptr;
  return qobject_cast<TsTabSheet*>(FPageControl->ActivePage());
}

void TEditor::SetActivePage(TsTabSheet* ATabSheet)
{
  FPageControl->SetActivePage(ATabSheet);
  HighlightActiveTabSheet();
  if (!ATabSheet && OnAllTabsClosed)
    OnAllTabsClosed(this);
}

void TEditor::NextPage()
{
  // Without a document tab there is nothing to move to: the trailing page is
  // never activated.
  if (!FPageControl || FPageControl->PageCount() < 2)
    return;
  // No active page counts as index -1, so the first document is chosen. Example with 4 pages (3
  // documents and the new-tab page): active 1 goes to 2, active 2 wraps to 0 because 3 is the
  // new-tab page.
  const int32_t LIndex = FPageControl->ActivePage() ? FPageControl->currentIndex() : -1;
  const int32_t LTarget = LIndex + 1 < FPageControl->PageCount() - 1 ? LIndex + 1 : 0;
  SetActivePage(DocumentPage(LTarget));
}

void TEditor::PreviousPage()
{
  if (!FPageControl || FPageControl->PageCount() < 2)
    return;
  const int32_t LIndex = FPageControl->ActivePage() ? FPageControl->currentIndex() : 0;
  int32_t LTarget = LIndex - 1;
  // Wraps to the last document, PageCount - 2. Example with 4 pages: active 0 gives -1 and so 2;
  // no active page starts from 0 and also lands on 2.
  if (LTarget < 0 || LTarget > FPageControl->PageCount() - 2)
    LTarget = FPageControl->PageCount() - 2;
  SetActivePage(DocumentPage(LTarget));
}

void TEditor::HighlightActiveTabSheet()
{
  if (!OptionsContainer().HighlightActiveTabFiles())
    return;
  const TsTabSheet* LActive = GetActivePage();
  for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
  {
    TsTabSheet* LPage = DocumentPage(LIndex);
    // Only the active tab keeps the "HLTAB" skin; every other document tab's skin is cleared.
    LPage->SetTabSkin(LPage == LActive ? QStringLiteral("HLTAB") : QString());
  }
  FPageControl->update();
}

void TEditor::SetActivePageCaptionModified(bool AModified)
{
  SetPageCaptionModified(GetActivePage(), AModified);
}

void TEditor::SetPageCaptionModified(TsTabSheet* APage, bool AModified)
{
  // A null page only repaints the control.
  if (APage)
  {
    // The animation tab never reads as modified.
    const bool LMark = AModified && !APage->EasterEgg();
    QString LCaption = APage->Caption();
    // A key in a modified text leaves the caption as it is.
    if (LCaption.endsWith(u'~') == LMark)
      return;
    // Only the mark changes: the caption already shows the name as the
    // options want it, and cutting an extension again would eat the next
    // dot part of the name.
    if (LCaption.endsWith(u'~'))
      LCaption.chop(1);
    else
      LCaption += u'~';
    // Example: "a.txt" modified becomes "a.txt~"; a second modified call leaves it; unmodified
    // turns it back into "a.txt".
    APage->SetCaption(LCaption);
  }
  FPageControl->update();
}

TVelloc* TEditor::GetActiveEditor() const
{
  const TsTabSheet* LPage = GetActivePage();
  return LPage ? LPage->Editor() : nullptr;
}

TVelloc* TEditor::GetActiveSplitEditor() const
{
  const TsTabSheet* LPage = GetActivePage();
  return LPage ? LPage->SplitEditor() : nullptr;
}

THexEditor* TEditor::GetActiveHexEditor() const
{
  const TsTabSheet* LPage = GetActivePage();
  return LPage ? LPage->HexEditor() : nullptr;
}

THexEditor* TEditor::GetActiveSplitHexEditor() const
{
  const TsTabSheet* LPage = GetActivePage();
  return LPage ? LPage->SplitHexEditor() : nullptr;
}

TPDFiumControl* TEditor::GetPDFiumControl() const
{
  TsTabSheet* LPage = GetActivePage();
  return LPage ? LPage->PDFView().PDFiumControl : nullptr;
}

TImage32* TEditor::GetImageView() const
{
  TsTabSheet* LPage = GetActivePage();
  return LPage ? LPage->ImageView().Image32 : nullptr;
}

TMyPanel* TEditor::GetPDFSearchPanel() const
{
  TsTabSheet* LPage = GetActivePage();
  return LPage ? LPage->PDFSearch().PDFSearchPanel : nullptr;
}

TMyComboBox* TEditor::GetActiveComboBoxSearchText() const
{
  TsTabSheet* LPage = GetActivePage();
  return LPage ? LPage->Search().ComboBoxSearchText : nullptr;
}

TVelloc* TEditor::GetFocusedEditor() const
{
  const TsTabSheet* LPage = GetActivePage();
  if (!LPage)
    return nullptr;
  // The split editor wins only while it holds the focus; otherwise the main editor is returned
  // even when unfocused.
  if (LPage->SplitEditor() && LPage->SplitEditor()->hasFocus())
    return LPage->SplitEditor();
  return LPage->Editor();
}

THexEditor* TEditor::GetFocusedHexEditor() const
{
  // The split one while it has the focus, else the tab's hex view in either field.
  const TsTabSheet* LPage = GetActivePage();
  if (!LPage)
    return nullptr;
  if (LPage->SplitHexEditor() && LPage->SplitHexEditor()->hasFocus())
    return LPage->SplitHexEditor();
  return LPage->HexView();
}

TVellocMarkList* TEditor::GetActiveBookmarkList() const
{
  const TVelloc* LEditor = GetFocusedEditor();
  // A hidden focused editor gives no list, as CanUndo and CanRedo give false for it.
  return LEditor && LEditor->isVisible() ? LEditor->Bookmarks() : nullptr;
}

bool TEditor::CanUndo() const
{
  const TVelloc* LEditor = GetFocusedEditor();
  return LEditor && LEditor->isVisible() && LEditor->CanUndo();
}

bool TEditor::CanRedo() const
{
  const TVelloc* LEditor = GetFocusedEditor();
  return LEditor && LEditor->isVisible() && LEditor->CanRedo();
}

QString TEditor::ActiveFilename() const
{
  const TVelloc* LEditor = GetActiveEditor();
  return LEditor ? LEditor->Filename() : QString();
}

QString TEditor::ActiveFullFilename() const
{
  const TVelloc* LEditor = GetActiveEditor();
  if (!LEditor || LEditor->FullFilename().isEmpty())
    return QString();
  // The full path is shaped by GetTabCaption with the modified state, as the captions are.
  return GetTabCaption(LEditor->FullFilename(), LEditor->Modified());
}

QString TEditor::ActivePageFilename() const
{
  TsTabSheet* LPage = GetActivePage();
  if (!LPage)
    return QString();
  // A named text tab gives its full name, an image tab its picture's file, any other tab an empty
  // string.
  if (LPage->Editor() && !LPage->Editor()->FullFilename().isEmpty())
    return ActiveFullFilename();
  if (LPage->ImageView().Image32)
    return LPage->ImageView().Bitmap32Filename;
  return QString();
}

QString TEditor::GetModifiedInfo(const TVelloc* AEditor) const
{
  // With auto-save on, the auto-save text is shown whatever the editor's state, and AEditor is not
  // read.
  if (OptionsContainer().AutoSave())
    return LanguageDataModule().GetConstant(QStringLiteral("AutoSave"));
  if (AEditor && AEditor->Modified())
    return LanguageDataModule().GetConstant(QStringLiteral("Modified"));
  return QString();
}

QStringList TEditor::GetOpenFilesList() const
{
  QStringList LList;
  for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
  {
    const TVelloc* LEditor = DocumentPage(LIndex)->Editor();
    // Unnamed documents and the animation tab are left out, so the list holds only files.
    if (LEditor && !LEditor->FullFilename().isEmpty() && !DocumentPage(LIndex)->EasterEgg())
      LList.append(LEditor->FullFilename());
  }
  return LList;
}

void TEditor::SetEditorModified(TVelloc* AVelloc, bool AModified)
{
  if (!AVelloc)
    return;
  // The caption follows Modified() read back from the editor, not AModified, so it shows the state
  // the editor actually keeps.
  AVelloc->SetModified(AModified);
  // The editor's own tab: it need not be the active one.
  SetPageCaptionModified(TabSheetOf(AVelloc), AVelloc->Modified());
  UpdateModifiedEditors();
  AVelloc->viewport()->update();
}

void TEditor::UpdateModifiedEditors()
{
  // Counts the active tab too, so the flag covers every document.
  FModifiedEditors = AnyDocumentModified(true);
}

bool TEditor::AnyDocumentModified(bool AIncludeActivePage) const
{
  const TsTabSheet* LActive = GetActivePage();
  for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
  {
    TsTabSheet* LPage = DocumentPage(LIndex);
    // Only visible tabs of type ttTab count; the first modified one ends the search.
    if (LPage->TabType() != TTabType::ttTab || !LPage->TabVisible())
      continue;
    if (LPage == LActive && !AIncludeActivePage)
      continue;
    if (TabModified(LPage))
      return true;
  }
  return false;
}

void TEditor::RequestActionRefresh()
{
  // Posted, so the main window refreshes after the current operation; a
  // burst of requests (every key of typing asks) posts one.
  if (FActionRefreshPosted)
    return;
  FActionRefreshPosted = true;
  QMetaObject::invokeMethod(
      this,
      [this]
      {
        // Cleared before the receiver runs, so a request made from inside the receiver posts a new
        // call instead of being lost.
        FActionRefreshPosted = false;
        if (ActionRefreshReceiver)
          ActionRefreshReceiver();
      },
      Qt::QueuedConnection);
}

void TEditor::FreeProgressDialog()
{
  FProgressDialog.reset();
}

void TEditor::MoveNewTabLast()
{
  if (FTabSheetNew)
    FTabSheetNew->SetPageIndex(FPageControl->PageCount() - 1);
}

int32_t TEditor::TabImageIndex(const QString& /*AFilename*/) const
{
  // Tab icons come with the images module; until then no icon.
  return -1;
}

void TEditor::SetTabState(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams)
{
  TsTabSheet::TFlags& LFlags = ATabSheet->Flags();
  LFlags.Processing = false;
  LFlags.CanClose = true;
  LFlags.SaveChanges = true;
  LFlags.SFTPStream = false;
  const TOptionsContainer& LOptions = OptionsContainer();
  ATabSheet->SetImageIndex(LOptions.DocShowImage() ? TabImageIndex(AParams.Filename) : -1);
  // The transparent skin of the simple page control wins over highlighting; with highlighting,
  // every other document tab loses its skin so only the new tab shows "HLTAB".
  if (LOptions.SimplePageControlFiles())
    ATabSheet->SetTabSkin(QStringLiteral("TRANSPARENT"));
  else if (LOptions.HighlightActiveTabFiles())
  {
    for (int32_t LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
      if (auto* LPage = qobject_cast<TsTabSheet*>(FPageControl->widget(LIndex)))
        LPage->SetTabSkin(QString());
    ATabSheet->SetTabSkin(QStringLiteral("HLTAB"));
  }
}

void TEditor::SetCaption(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams)
{
  QString LName = AParams.Caption;
  // Example: no caption and "/tmp/a.txt" give "a.txt"; neither gives the main window's new name,
  // or the translated "Untitled" without that event.
  if (LName.isEmpty() && !AParams.Filename.isEmpty())
    LName = QFileInfo(AParams.Filename).fileName();
  if (LName.isEmpty())
    LName = GetNewFilename ? GetNewFilename() : LanguageDataModule().GetConstant(QStringLiteral("Untitled"));
  ATabSheet->SetCaption(GetTabCaption(LName, false));
}

void TEditor::SetHighlighterAndTheme(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams)
{
  TVelloc* LEditor = ATabSheet->Editor();
  const TOptionsContainer& LOptions = OptionsContainer();
  try
  {
    // A named file uses the given colour or the default, and the given highlighter or one chosen
    // from the name; an unnamed document takes both defaults.
    if (!AParams.Filename.isEmpty())
    {
      SetHighlighterColors(LEditor, AParams.Color.isEmpty() ? LOptions.DefaultColor() : AParams.Color);
      if (AParams.Highlighter.isEmpty())
        SetHighlighterByFileName(LEditor, AParams.Filename);
      else
        SetHighlighter(LEditor, AParams.Highlighter);
    }
    else
    {
      SetHighlighterColors(LEditor, LOptions.DefaultColor());
      SetHighlighter(LEditor, LOptions.DefaultHighlighter());
    }
  }
  catch (const Exception& E)
  {
    // A highlighter failure is shown, not raised, so the options below still reach the editor.
    ShowErrorMessage(E.Message());
  }
  LOptions.AssignTo(LEditor);
}

void TEditor::Load(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams)
{
  QString LFile = AParams.HotFilename;
  // The hot-exit copy is read only while it exists; otherwise the document's own file.
  if (LFile.isEmpty() || !QFileInfo::exists(LFile))
    LFile = AParams.Filename;
  if (!LFile.isEmpty())
  {
    FProgressType = TVellocProgressType::ptNone;
    TVelloc* LEditor = ATabSheet->Editor();
    try
    {
      LEditor->LoadFromFile(LFile);
      // Released on success and on failure alike, so simple mode's hold never outlives the load.
      ReleaseHighlighter(LEditor);
      // A load that stops early marks the tab, so a later save must ask before writing over the
      // file.
      ATabSheet->Flags().LoadFailed = LEditor->Lines()->LoadIncomplete();
      SetHighlighterByContent(LEditor);
    }
    catch (const Exception& E)
    {
      ReleaseHighlighter(LEditor);
      ATabSheet->Flags().LoadFailed = true;
      ShowErrorMessage(E.Message());
    }
  }
  // Runs with or without a file, so an unnamed tab also gets its tree state.
  UpdateXMLTree(ATabSheet);
}

void TEditor::CreateTextView(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams)
{
  auto* LEditor = new TVelloc(ATabSheet->PanelContent());
  LEditor->setObjectName(QStringLiteral("Editor"));
  ATabSheet->Text().Editor = LEditor;
  LEditor->SetFullFilename(AParams.Filename);
  LEditor->SetSearchString(QString());
  LEditor->SetFileDateTime(FileStamp(AParams.Filename));
  const int32_t LLineBreak = OptionsContainer().DefaultLineBreak();
  // Only values 0 through lbCR are line breaks; any other value leaves the editor's own.
  if (LLineBreak >= 0 && LLineBreak <= int32_t(TVellocLineBreak::lbCR))
    LEditor->Lines()->SetLineBreak(TVellocLineBreak(LLineBreak));
  BindEvents(LEditor, true);
  LEditor->Search()->SetVisible(OptionsContainer().SearchVisible());
  LEditor->SyncEdit()->SetActive(true);
  // The minimap stays on when already visible; the parameter can only add it.
  LEditor->Minimap()->SetVisible(LEditor->Minimap()->Visible() || AParams.ShowMinimap);
  LEditor->SetCanChangeSize(false);
  // Start-up and hidden tabs paint nothing while they are built; every path below ends the lock,
  // the catch before rethrowing.
  const bool LLock = AParams.StartUp || !AParams.TabVisible;
  if (LLock)
    LEditor->IncPaintLock();
  try
  {
    SetHighlighterAndTheme(ATabSheet, AParams);
    ATabSheet->PanelContent()->layout()->addWidget(LEditor);
    LEditor->SetCanChangeSize(true);
    LEditor->SetSpellCheck(SpellCheck);
    ATabSheet->SetPageControl(FPageControl);
    MoveNewTabLast();
    // A tab that comes to the front does so before it loads, so the editor
    // can show the progress of a long load.
    if (!LLock && AParams.SetActivePage)
    {
      ATabSheet->SetTabVisible(true);
      FPageControl->SetActivePage(ATabSheet);
      // The editor gets its size now, not after the load: a view without
      // one paints nothing, its progress neither.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    Load(ATabSheet, AParams);
  }
  catch (...)
  {
    if (LLock)
      LEditor->DecPaintLock();
    throw;
  }
  if (LLock)
    LEditor->DecPaintLock();
  CreateSearchPanel(ATabSheet);
}

void TEditor::Finish(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams)
{
  if (SetTitleBarMenuCaptions)
    SetTitleBarMenuCaptions();
  if (TVelloc* LEditor = ATabSheet->Editor())
  {
    SetBookmarkListShown(ATabSheet, AParams.ShowBookmarkList);
    // The SVG tag must be set before UpdatePreviews, which picks the previews by it.
    if (LEditor->Tag() == KindXML && LooksLikeSVG(EditorText(LEditor)))
      LEditor->SetTag(KindSVG);
    UpdatePreviews(ATabSheet);
  }
  RenderPreviews(ATabSheet, AParams.StartUp);
  if (!AParams.StartUp && AParams.TabVisible)
  {
    if (ATabSheet->Editor())
      ATabSheet->Editor()->viewport()->update();
    FPageControl->update();
  }
  const TOptionsContainer& LOptions = OptionsContainer();
  // The caret event fires only when the status bar shows counts that the new document changes.
  if (OnCaretChanged && (LOptions.StatusBarShowCharacterCount() || LOptions.StatusBarShowLineCount()))
    OnCaretChanged(this);
}

TsTabSheet* TEditor::CreateTabSheet(const TEditorOpenParams& AParams)
{
  const bool LText = !AParams.PDFium && !AParams.Image;
  // Exactly one document plus the new-tab page: an active document with no file, no hot copy and
  // no changes is reused instead of opening a second tab. PDF and image files always get a new
  // tab.
  if (FPageControl->PageCount() == 2 && LText)
  {
    TsTabSheet* LActive = GetActivePage();
    TVelloc* LEditor = LActive ? LActive->Editor() : nullptr;
    if (LEditor && LEditor->FullFilename().isEmpty() && LEditor->HotFilename().isEmpty() && !LEditor->Modified())
    {
      LEditor->SetFullFilename(AParams.Filename);
      LEditor->SetFileDateTime(FileStamp(AParams.Filename));
      // The reused tab may carry a failure from its earlier load; the new load sets it again.
      LActive->Flags().LoadFailed = false;
      SetCaption(LActive, AParams);
      SetTabState(LActive, AParams);
      SetHighlighterAndTheme(LActive, AParams);
      Load(LActive, AParams);
      SetTabSheetOptions(LActive, false);
      Finish(LActive, AParams);
      return LActive;
    }
  }
  auto* LTabSheet = new TsTabSheet();
  LTabSheet->SetTabVisible(false);
  SetTabState(LTabSheet, AParams);
  SetCaption(LTabSheet, AParams);
  try
  {
    if (LText)
      CreateTextView(LTabSheet, AParams);
    LTabSheet->SetTabVisible(AParams.TabVisible);
    SetTabSheetOptions(LTabSheet, false);
    if (AParams.PDFium)
      CreatePDFView(LTabSheet, AParams);
    else if (AParams.Image)
      CreateImageView(LTabSheet, AParams);
  }
  catch (...)
  {
    // Once the tab is in the page control the control owns it; only a tab that never joined is
    // deleted here.
    if (!LTabSheet->PageControl())
      delete LTabSheet;
    throw;
  }
  if (!LTabSheet->PageControl())
  {
    // A view that its own code builds later: the tab still joins the control.
    LTabSheet->SetPageControl(FPageControl);
    MoveNewTabLast();
  }
  if (AParams.TabVisible && AParams.SetActivePage)
    SetActivePage(LTabSheet);
  Finish(LTabSheet, AParams);
  return LTabSheet;
}

void TEditor::SetTabSheetOptions(TsTabSheet* ATabSheet, bool AAllOptions)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  // Only a full pass resets the skin; the shorter pass leaves the highlight that SetTabState gave.
  if (AAllOptions)
    ATabSheet->SetTabSkin(LOptions.SimplePageControlFiles() ? QStringLiteral("TRANSPARENT") : QString());
  ATabSheet->PanelTop()->setVisible(LOptions.HighlightActiveTabFiles());
  TVelloc* LEditor = ATabSheet->Editor();
  if (LEditor)
    ATabSheet->SetImageIndex(LOptions.DocShowImage() ? TabImageIndex(LEditor->FullFilename()) : -1);
  ATabSheet->SetDimPage(LOptions.DocDimReadOnlyWhenNotActive() && LEditor && LEditor->ReadOnly());
  ATabSheet->SetUseCloseBtn(ATabSheet->Flags().CanClose || !LOptions.DocHideCloseButtonWhenCanCloseIsNotChecked());
  TsTabSheet::TFlags& LFlags = ATabSheet->Flags();
  LFlags.MoveCaretAtTheEndAfterReload = LOptions.MoveCaretAtTheEndAfterReload();
  LFlags.ReloadAutomatically = LOptions.ReloadAutomaticallyModifiedFiles();
  LFlags.ReloadAutomaticallyOnLastLine = LOptions.ReloadAutomaticallyModifiedFilesOnlyOnLastLine();
  LFlags.TrimTrailingSpaces = LOptions.TrimTrailingSpaces();
  const int32_t LMargin = LOptions.EditorMargin();
  if (AAllOptions && LEditor)
  {
    if (auto* LLayout = ATabSheet->PanelContent()->layout())
      LLayout->setContentsMargins(LOptions.HighlightActiveTabFiles() ? QMargins()
                                                                     : QMargins(LMargin, LMargin, LMargin, LMargin));
    LOptions.AssignTo(LEditor);
    if (LFlags.TrimTrailingSpaces)
      LEditor->TrimTrailingSpaces();
  }
  if (LEditor)
    LEditor->FreeBookmarkImages();
  if (ATabSheet->SplitEditor())
    LOptions.AssignTo(ATabSheet->SplitEditor());
  SetSearchPanelOptions(ATabSheet);
  AlignImageControlPanel(ATabSheet);
  SetPDFTabSheetOptions(ATabSheet);
  if (AAllOptions)
    UpdatePreviews(ATabSheet, true);
  // The list stays shown when already shown, even with the option off.
  SetBookmarkListShown(ATabSheet,
                       LOptions.BookmarkListVisible() || (ATabSheet->BookmarkList().BookmarkListPanel &&
                                                          !ATabSheet->BookmarkList().BookmarkListPanel->isHidden()));
  UpdateXMLTree(ATabSheet);
  UpdateBookmarkList(ATabSheet);
}
