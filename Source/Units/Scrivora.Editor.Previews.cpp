// The live previews beside a document's editor: the Markdown page.

#include "ColorNames.h"
#include "ErrorBoundary.h"
#include "LinkOpener.h"
#include "MyControl.Panel.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.h"
#include "Scrivora.Markdown.Preview.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.RTF.Preview.h"
#include "Velloc.Colors.h"
#include "Velloc.Fonts.h"
#include "Velloc.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QUrl>

namespace
{

// The editor Tag value that marks a document for the Markdown preview; MarkdownPreviewWanted
// compares the active editor's Tag against it.
constexpr int32_t KindMarkdownPreview = 4;
// The pause in typing after which the previews follow the text.
constexpr int CPreviewDelayMs = 250;
// The object name by which PreviewSideRow finds the row it built earlier, so later calls reuse
// that row instead of nesting another one inside the column.
const char* const CSideRowName = "PanelContentRow";

} // namespace

// The row that holds the editor and the side panels beside it. The content
// panel stacks its views from top to bottom, so the editor moves into a row
// of its own the first time a side panel is wanted.
QHBoxLayout* PreviewSideRow(TsTabSheet* ATabSheet)
{
  // The content panel's layout must be a box layout and the tab must have an editor holder;
  // otherwise this returns nullptr and the Markdown and RTF layout methods leave the panels
  // unplaced.
  auto* LColumn = qobject_cast<QBoxLayout*>(ATabSheet->PanelContent()->layout());
  QWidget* LEditor = EditorHolder(ATabSheet);
  if (!LColumn || !LEditor)
    return nullptr;
  // findChild searches the column's child layouts, so the Markdown and RTF previews of one tab end
  // up sharing a single row around the editor.
  if (auto* LRow = LColumn->findChild<QHBoxLayout*>(QLatin1String(CSideRowName)))
    return LRow;
  // The index is read before the editor is taken out, so the row takes the editor's old place in
  // the column; if the editor is not in the column (-1), the row goes to the top.
  const int LIndex = LColumn->indexOf(LEditor);
  auto* LRow = new QHBoxLayout();
  LRow->setObjectName(QLatin1String(CSideRowName));
  LRow->setContentsMargins(0, 0, 0, 0);
  LRow->setSpacing(0);
  if (LIndex >= 0)
    LColumn->removeWidget(LEditor);
  // Stretch 1 lets the row take the spare height, as the editor did while it sat in the column.
  LColumn->insertLayout(LIndex >= 0 ? LIndex : 0, LRow, 1);
  LRow->addWidget(LEditor, 1);
  return LRow;
}

// Converts a width given at 96 dpi to the widget's screen, rounding to the nearest pixel: 300 at
// 144 dpi gives 300*144/96+0.5 = 450.5, which becomes 450. With no screen, 96 dpi is assumed and
// the width is unchanged.
int PreviewScaledWidth(const QWidget* AWidget, int32_t AWidth96)
{
  const QScreen* LScreen = AWidget->screen();
  const double LDpi = LScreen ? LScreen->logicalDotsPerInch() : 96.0;
  return int(AWidth96 * LDpi / 96.0 + 0.5);
}

namespace
{

// The folder of the document's file, always ending in a slash, used as the base for relative
// images and links; an unsaved document gives an empty string, and MarkdownLinkClick then ignores
// local links.
QString PreviewFolderOf(const TVelloc* AEditor)
{
  if (!AEditor || AEditor->FullFilename().isEmpty())
    return QString();
  QString LFolder = QFileInfo(AEditor->FullFilename()).absolutePath();
  if (!LFolder.endsWith(u'/'))
    LFolder += u'/';
  return LFolder;
}

void PreviewSetColor(QPalette& APalette, QPalette::ColorRole ARole, TColor AColor)
{
  // The editor's "default" colours leave the viewer's own.
  if (AColor == clDefault || AColor == clNone)
    return;
  APalette.setColor(ARole, ColorToQColor(AColor));
}

// Dragging the splitter resizes the panel beside it, keeping both sides at
// least 30 pixels wide.
class TPreviewSplitterDrag : public QObject
{
public:
  // The filter is parented to the splitter, so it is deleted with it. FPanel is a QPointer, so
  // drags do nothing once the panel has been deleted.
  TPreviewSplitterDrag(QWidget* ASplitter, QWidget* APanel) : QObject(ASplitter), FPanel(APanel)
  {
    ASplitter->setCursor(Qt::SplitHCursor);
    ASplitter->installEventFilter(this);
  }

protected:
  // A press records where the drag starts, each move sets the panel's width from that start, and a
  // release ends the drag. Returning true keeps these mouse events from reaching the splitter's
  // own handling.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    auto* LSplitter = static_cast<QWidget*>(AWatched);
    switch (AEvent->type())
    {
    case QEvent::MouseButtonPress:
      // Global coordinates are used because the splitter moves during the drag, and positions
      // relative to it would shift under the mouse.
      FStartX = static_cast<QMouseEvent*>(AEvent)->globalPosition().toPoint().x();
      FStartWidth = FPanel ? FPanel->width() : 0;
      FDragging = true;
      return true;
    case QEvent::MouseMove:
      if (FDragging && FPanel && FPanel->parentWidget())
      {
        const int LDelta = static_cast<QMouseEvent*>(AEvent)->globalPosition().toPoint().x() - FStartX;
        // A panel right of its splitter grows as the splitter goes left.
        const int LSign = FPanel->x() > LSplitter->x() ? -1 : 1;
        // The upper limit leaves at least 30 pixels on the other side of the splitter. The outer
        // max keeps the limit at 30 or more, so the clamp range stays valid in a narrow parent.
        // For example, with a parent 500 wide and a splitter 5 wide the limit is 465; a panel 200
        // wide on the right, dragged 100 to the left, becomes 300.
        const int LMax = std::max(30, FPanel->parentWidget()->width() - LSplitter->width() - 30);
        FPanel->setFixedWidth(std::clamp(FStartWidth + LSign * LDelta, 30, LMax));
      }
      // A move outside a drag is passed on to the splitter.
      return FDragging;
    case QEvent::MouseButtonRelease: FDragging = false; return true;
    default: return false;
    }
  }

private:
  QPointer<QWidget> FPanel;
  // Global x of the mouse at the press.
  int FStartX = 0;
  // The panel's width at the press; each move adds the signed offset to this value, not to the
  // current width.
  int FStartWidth = 0;
  bool FDragging = false;
};

} // namespace

// The filter's parent is the splitter, which owns and frees it, so the pointer need not be kept.
void AttachPreviewSplitterDrag(QWidget* ASplitter, QWidget* APanel)
{
  new TPreviewSplitterDrag(ASplitter, APanel);
}

// The option must be on and the editor's Tag must match; any other document kind gets no Markdown
// preview.
bool TEditor::MarkdownPreviewWanted(TsTabSheet* ATabSheet) const
{
  return ATabSheet && ATabSheet->Editor() && OptionsContainer().MarkdownPreviewVisible() &&
         ATabSheet->Editor()->Tag() == KindMarkdownPreview;
}

// Each preview is shown when it is wanted, and otherwise removed. With AKeepVisible, a preview
// that is already visible stays even when no longer wanted. The text is not reloaded here, because
// false is passed for AUpdateText.
void TEditor::UpdatePreviews(TsTabSheet* ATabSheet, bool AKeepVisible)
{
  if (!ATabSheet || !ATabSheet->Editor())
    return;
  const TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  // isVisibleTo(ATabSheet) judges visibility relative to the tab, so the result holds even while
  // the tab itself is hidden.
  const bool LShown = LPreviews.MarkdownPreviewPanel && LPreviews.MarkdownPreviewPanel->isVisibleTo(ATabSheet);
  SetMarkdownPreview(ATabSheet, MarkdownPreviewWanted(ATabSheet) || (AKeepVisible && LShown), false);
  const bool LRTFShown = LPreviews.RTFPreviewPanel && LPreviews.RTFPreviewPanel->isVisibleTo(ATabSheet);
  SetRTFPreview(ATabSheet, RTFPreviewWanted(ATabSheet) || (AKeepVisible && LRTFShown), false);
  UpdateSVGPreview(ATabSheet, AKeepVisible);
}

// Without ALater, the Markdown and RTF text is rendered at once, and showing a hidden panel also
// activates its tab. With ALater, the tab is marked quiet and the debounce timer is restarted, so
// the delayed render leaves the active page alone.
void TEditor::RenderPreviews(TsTabSheet* ATabSheet, bool ALater)
{
  RenderSVGPreview(ATabSheet, ALater);
  if (!ATabSheet || !(ATabSheet->Previews().MarkdownPreviewPanel || ATabSheet->Previews().RTFPreviewPanel))
    return;
  if (!ALater)
  {
    if (ATabSheet->Previews().MarkdownPreviewPanel)
      SetMarkdownPreviewText(ATabSheet);
    if (ATabSheet->Previews().RTFPreviewPanel)
      SetRTFPreviewText(ATabSheet);
    return;
  }
  // A quiet tab keeps its mark until the next flush, even if it is later refreshed without ALater
  // through RefreshPreviews.
  if (!FPreviewQuietTabs.contains(ATabSheet))
    FPreviewQuietTabs.append(ATabSheet);
  RefreshPreviews(ATabSheet);
}

// Debounces rendering. Each call adds the tab once and restarts the 250 ms single-shot timer, so
// while typing goes on nothing renders; FlushPreviews runs only after a pause.
void TEditor::RefreshPreviews(TsTabSheet* ATabSheet)
{
  if (!ATabSheet || !(ATabSheet->Previews().MarkdownPreviewPanel || ATabSheet->Previews().RTFPreviewPanel ||
                      ATabSheet->Previews().SVGPreviewPanel))
    return;
  if (!FPreviewTabs.contains(ATabSheet))
    FPreviewTabs.append(ATabSheet);
  if (!FPreviewTimer)
  {
    // The timer is created on first use. The connection's context is this editor object, so the
    // slot cannot fire after the editor is gone.
    FPreviewTimer = std::make_unique<QTimer>();
    FPreviewTimer->setSingleShot(true);
    FPreviewTimer->setInterval(CPreviewDelayMs);
    QObject::connect(FPreviewTimer.get(), &QTimer::timeout, this,
                     [this] { ProtectEvent([this] { FlushPreviews(); }); });
  }
  FPreviewTimer->start();
}

// Stopping the timer keeps a direct call from being followed by a second, timed render. Both lists
// are emptied before anything renders, so tabs queued during rendering start a new batch. A
// QPointer that is null, meaning the tab was closed, is skipped.
void TEditor::FlushPreviews()
{
  if (FPreviewTimer)
    FPreviewTimer->stop();
  const QList<QPointer<TsTabSheet>> LTabs = std::exchange(FPreviewTabs, {});
  const QList<QPointer<TsTabSheet>> LQuiet = std::exchange(FPreviewQuietTabs, {});
  for (const QPointer<TsTabSheet>& LTab : LTabs)
    if (LTab)
    {
      // Only tabs not marked quiet may be activated when their preview first appears.
      ShowMarkdownPreviewText(LTab, !LQuiet.contains(LTab));
      ShowRTFPreviewText(LTab, !LQuiet.contains(LTab));
      ShowSVGPreviewText(LTab, !LQuiet.contains(LTab));
    }
}

// Passing false removes the preview. Passing true creates it on first use, places it in the row
// and applies its colours and fonts. Repaints are held off while the widgets change, and the catch
// turns them back on, so an exception cannot leave the tab frozen.
void TEditor::SetMarkdownPreview(TsTabSheet* ATabSheet, bool AVisible, bool AUpdateText)
{
  if (!ATabSheet || !ATabSheet->Editor())
    return;
  if (!AVisible)
  {
    RemoveMarkdownPreview(ATabSheet);
    return;
  }
  ATabSheet->setUpdatesEnabled(false);
  try
  {
    if (!ATabSheet->Previews().MarkdownPreviewPanel)
      CreateMarkdownPreview(ATabSheet);
    LayoutMarkdownPreview(ATabSheet);
    RefreshMarkdownPreview(ATabSheet);
    if (AUpdateText)
      SetMarkdownPreviewText(ATabSheet);
  }
  catch (...)
  {
    ATabSheet->setUpdatesEnabled(true);
    throw;
  }
  ATabSheet->setUpdatesEnabled(true);
  ATabSheet->update();
}

// The image cache is made with the first Markdown preview and is shared by every later viewer. The
// panel and splitter start hidden; ShowMarkdownPreviewText makes them visible after they have been
// placed in the row.
void TEditor::CreateMarkdownPreview(TsTabSheet* ATabSheet)
{
  if (!FMarkdownURLList)
    FMarkdownURLList = std::make_unique<TMarkdownImageCache>();
  TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  QWidget* LContent = ATabSheet->PanelContent();
  auto* LPanel = new TMyPanel(LContent);
  LPanel->setObjectName(QStringLiteral("MarkdownPreviewPanel"));
  LPanel->setVisible(false);
  LPanel->setMinimumSize(30, 30);
  auto* LLayout = new QVBoxLayout(LPanel);
  LLayout->setContentsMargins(0, 0, 0, 0);
  auto* LSplitter = new QSplitter(Qt::Horizontal, LContent);
  LSplitter->setObjectName(QStringLiteral("SplitterMarkdownPreview"));
  LSplitter->setVisible(false);
  LSplitter->setFixedWidth(std::max(0, int(OptionsContainer().SplitterSize())));
  new TPreviewSplitterDrag(LSplitter, LPanel);
  auto* LViewer = new TMarkdownViewer(FMarkdownURLList.get(), LPanel);
  LViewer->setObjectName(QStringLiteral("MarkdownPreviewHtmlViewer"));
  // The viewer's callbacks hold the tab through a QPointer, so after the tab closes they return an
  // empty folder and ignore clicks.
  QPointer<TsTabSheet> LTab(ATabSheet);
  // The folder is looked up on each call, so after the document is saved under a new name,
  // relative images resolve from the new folder.
  LViewer->DocumentFolder = [LTab] { return LTab ? PreviewFolderOf(LTab->Editor()) : QString(); };
  LViewer->ShowURLImages = [] { return OptionsContainer().MarkdownPreviewShowURLImages(); };
  LViewer->OnLinkClick = [this, LTab](const QUrl& AUrl)
  {
    ProtectEvent(
        [&]
        {
          if (LTab)
            MarkdownLinkClick(LTab, AUrl);
        });
  };
  // The viewer's own menu, and the window's "Save as..." of the page.
  LViewer->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(LViewer, &QWidget::customContextMenuRequested, LViewer,
          [LViewer](const QPoint& APosition)
          {
            // The unique_ptr deletes the menu when exec returns. The main form's Save As action is
            // only added to the menu, so the action itself outlives the menu.
            const std::unique_ptr<QMenu> LMenu(LViewer->createStandardContextMenu(APosition));
            LMenu->setObjectName(QStringLiteral("PopupMenuMarkdown"));
            if (const auto* LMain = qobject_cast<const TMainForm*>(LViewer->window()))
              if (QAction* LSaveAs = LMain->FindAction(QStringLiteral("ActionMarkdownSaveAs")))
              {
                LMenu->addSeparator();
                LMenu->addAction(LSaveAs);
              }
            // For a scroll area the requested position is in viewport coordinates, hence the
            // mapping from the viewport.
            LMenu->exec(LViewer->viewport()->mapToGlobal(APosition));
          });
  LLayout->addWidget(LViewer);
  LPreviews.MarkdownPreviewPanel = LPanel;
  LPreviews.SplitterMarkdownPreview = LSplitter;
  LPreviews.MarkdownPreviewHtmlViewer = LViewer;
  const TOptionsContainer& LOptions = OptionsContainer();
  // An auto-sized panel takes half of what the splitter leaves: a tab 1000 wide with a 4-pixel
  // splitter gives 498. Both branches keep at least 30.
  if (LOptions.MarkdownPreviewAutoSize())
    LPanel->setFixedWidth(std::max(30, (ATabSheet->width() - LSplitter->width()) / 2));
  else
    LPanel->setFixedWidth(std::max(30, PreviewScaledWidth(ATabSheet, LOptions.MarkdownPreviewWidth())));
}

// The panel and splitter are taken out and put back beside the editor, so repeated calls never
// duplicate them and a changed side option takes effect. Align 0 puts them on the left. For
// example, in the row [editor], left gives [panel, splitter, editor] and right gives [editor,
// splitter, panel].
void TEditor::LayoutMarkdownPreview(TsTabSheet* ATabSheet)
{
  TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  QHBoxLayout* LRow = PreviewSideRow(ATabSheet);
  if (!LRow || !LPreviews.MarkdownPreviewPanel)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  // The content panel keeps the outer margins; the panel only its border.
  LPreviews.MarkdownPreviewPanel->setFrameShape(LOptions.HighlightActiveTabFiles() ? QFrame::NoFrame : QFrame::Box);
  LPreviews.SplitterMarkdownPreview->setFixedWidth(std::max(0, int(LOptions.SplitterSize())));
  LRow->removeWidget(LPreviews.MarkdownPreviewPanel);
  LRow->removeWidget(LPreviews.SplitterMarkdownPreview);
  // The editor's index is read after the removal, since taking out a panel on its left shifts it
  // down.
  const int LEditorIndex = LRow->indexOf(EditorHolder(ATabSheet));
  if (LOptions.MarkdownPreviewAlign() != 0)
  {
    LRow->insertWidget(LEditorIndex + 1, LPreviews.SplitterMarkdownPreview);
    LRow->insertWidget(LEditorIndex + 2, LPreviews.MarkdownPreviewPanel);
  }
  else
  {
    LRow->insertWidget(LEditorIndex, LPreviews.MarkdownPreviewPanel);
    LRow->insertWidget(LEditorIndex + 1, LPreviews.SplitterMarkdownPreview);
  }
  // An auto-sized width is not reset here; it comes from creation and from TabResize during a
  // refresh.
  if (!LOptions.MarkdownPreviewAutoSize())
    LPreviews.MarkdownPreviewPanel->setFixedWidth(
        std::max(30, PreviewScaledWidth(ATabSheet, LOptions.MarkdownPreviewWidth())));
}

// The tab is also dropped from the pending render list. The viewer is deleted before its panel, so
// deleting the panel does not delete it a second time. Each pointer is set to null so later checks
// see no preview.
void TEditor::RemoveMarkdownPreview(TsTabSheet* ATabSheet)
{
  TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  if (!LPreviews.MarkdownPreviewPanel)
    return;
  ATabSheet->setUpdatesEnabled(false);
  FPreviewTabs.removeAll(ATabSheet);
  delete LPreviews.MarkdownPreviewHtmlViewer;
  LPreviews.MarkdownPreviewHtmlViewer = nullptr;
  delete LPreviews.MarkdownPreviewPanel;
  LPreviews.MarkdownPreviewPanel = nullptr;
  delete LPreviews.SplitterMarkdownPreview;
  LPreviews.SplitterMarkdownPreview = nullptr;
  ATabSheet->setUpdatesEnabled(true);
  ATabSheet->update();
}

// A null tab means the active page. The page is activated if its panel has to be shown.
void TEditor::SetMarkdownPreviewText(TsTabSheet* ATabSheet)
{
  ShowMarkdownPreviewText(ATabSheet ? ATabSheet : GetActivePage(), true);
}

// With the option off nothing is shown or refreshed, even if a panel exists. The first time the
// panel is shown it is placed in the row and made visible together with its splitter, and with
// AActivate the tab is also made visible and active.
void TEditor::ShowMarkdownPreviewText(TsTabSheet* ATabSheet, bool AActivate)
{
  if (!OptionsContainer().MarkdownPreviewVisible())
    return;
  if (!ATabSheet || !ATabSheet->Previews().MarkdownPreviewPanel || !ATabSheet->Previews().MarkdownPreviewHtmlViewer)
    return;
  TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  if (!LPreviews.MarkdownPreviewPanel->isVisibleTo(ATabSheet))
  {
    LayoutMarkdownPreview(ATabSheet);
    LPreviews.MarkdownPreviewPanel->setVisible(true);
    LPreviews.SplitterMarkdownPreview->setVisible(true);
    if (AActivate)
    {
      ATabSheet->SetTabVisible(true);
      FPageControl->SetActivePage(ATabSheet);
    }
  }
  RefreshMarkdownPreview(ATabSheet);
}

// Takes colours and fonts from the editor's theme or from the preview options, then renders the
// editor's whole text into one page. An error is reported as a message rather than passed on, so a
// failing render does not escape to the timer or to the caller.
void TEditor::RefreshMarkdownPreview(TsTabSheet* ATabSheet)
{
  auto* LViewer = qobject_cast<TMarkdownViewer*>(ATabSheet->Previews().MarkdownPreviewHtmlViewer);
  TVelloc* LEditor = ATabSheet->Editor();
  if (!LViewer || !LEditor)
    return;
  try
  {
    const TOptionsContainer& LOptions = OptionsContainer();
    if (LOptions.MarkdownPreviewAutoSize())
      ATabSheet->TabResize();
    // The palette starts from the viewer's own, so every role that PreviewSetColor skips keeps its
    // current colour.
    QPalette LPalette = LViewer->palette();
    QString LFontName;
    int LFontSize = 0;
    QString LPreFontName;
    TMarkdownStyleColors LStyle;
    if (LOptions.MarkdownPreviewUseEditorColorTheme())
    {
      const TVellocColors* LColors = LEditor->Colors();
      PreviewSetColor(LPalette, QPalette::Base, LColors->EditorBackground());
      PreviewSetColor(LPalette, QPalette::Text, LColors->EditorForeground());
      PreviewSetColor(LPalette, QPalette::Link, LColors->EditorWebLinkForeground());
      PreviewSetColor(LPalette, QPalette::LinkVisited, LColors->EditorWebLinkForeground());
      LFontName = LEditor->Fonts()->Text()->Name();
      LFontSize = LEditor->Fonts()->Text()->Size();
      LPreFontName = LEditor->Fonts()->CodeFoldingHint()->Name();
      LStyle.Code = LColors->SelectionBackground();
      LStyle.Heading = LColors->EditorMethodForeground();
      LStyle.Line = LColors->LeftMarginLineNumberLine();
      LStyle.TableBorder = LColors->LeftMarginLineNumberLine();
    }
    else
    {
      PreviewSetColor(LPalette, QPalette::Base, StringToColor(LOptions.MarkdownPreviewBackgroundColor()));
      PreviewSetColor(LPalette, QPalette::Text, StringToColor(LOptions.MarkdownPreviewForegroundColor()));
      PreviewSetColor(LPalette, QPalette::Link, StringToColor(LOptions.MarkdownPreviewLinkColor()));
      PreviewSetColor(LPalette, QPalette::LinkVisited, StringToColor(LOptions.MarkdownPreviewVisitedLinkColor()));
      LFontName = LOptions.MarkdownPreviewFontName();
      LFontSize = LOptions.MarkdownPreviewFontSize();
      LPreFontName = LOptions.MarkdownPreviewCodeBlockFontName();
      LStyle.Code = StringToColor(LOptions.MarkdownPreviewCodeBlock());
      LStyle.Heading = StringToColor(LOptions.MarkdownPreviewHeading());
      LStyle.Line = StringToColor(LOptions.MarkdownPreviewLine());
      LStyle.TableBorder = StringToColor(LOptions.MarkdownPreviewTableBorder());
    }
    LViewer->setPalette(LPalette);
    // A size of 0 or less leaves the font's default point size.
    QFont LFont(LFontName);
    if (LFontSize > 0)
      LFont.setPointSize(LFontSize);
    LViewer->document()->setDefaultFont(LFont);
    // Links without underline, preformatted text in its own font.
    LViewer->document()->setDefaultStyleSheet(
        QStringLiteral("a{text-decoration:none;} pre{font-family:'%1';}").arg(QString(LPreFontName).remove(u'\'')));
    const QString LPage =
        MarkdownStyleBlock(LStyle) + MarkdownToHtml(LEditor->Text(), LOptions.MarkdownPreviewDialect());
    LViewer->SetPage(LPage);
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
  catch (const std::exception& E)
  {
    ShowErrorMessage(QString::fromUtf8(E.what()));
  }
}

// A link with no scheme and no path, such as "#intro", scrolls to that anchor. A link with no
// scheme but a path is resolved against the document's folder and opened as a document only if
// that file exists. Any link with a scheme goes to OpenWebLink.
void TEditor::MarkdownLinkClick(TsTabSheet* ATabSheet, const QUrl& AUrl)
{
  if (AUrl.scheme().isEmpty())
  {
    auto* LViewer = qobject_cast<TMarkdownViewer*>(ATabSheet->Previews().MarkdownPreviewHtmlViewer);
    if (AUrl.path().isEmpty())
    {
      if (LViewer && AUrl.hasFragment())
        LViewer->scrollToAnchor(AUrl.fragment());
      return;
    }
    // A file beside the document is opened as a document, never run.
    const QString LFolder = PreviewFolderOf(ATabSheet->Editor());
    if (LFolder.isEmpty())
      return;
    // cleanPath resolves ".." steps: the folder "/docs/notes/" with the link "../a.md" gives
    // "/docs/a.md".
    const QString LPath = QDir::cleanPath(QDir(LFolder).absoluteFilePath(AUrl.path()));
    if (QFileInfo(LPath).isFile())
      QTimer::singleShot(0, this, [this, LPath] { ProtectEvent([&] { Open(LPath, true); }); });
    return;
  }
  OpenWebLink(AUrl.toString(QUrl::FullyEncoded));
}

// The "markdown" entry stays null until a Markdown panel and viewer exist. "style" holds the first
// 200 characters of the page, where the style block comes first.
QJsonValue PreviewsTestState(TsTabSheet* ATabSheet)
{
  const TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  const auto* LViewer = qobject_cast<const TMarkdownViewer*>(LPreviews.MarkdownPreviewHtmlViewer);
  QJsonValue LMarkdown;
  if (LPreviews.MarkdownPreviewPanel && LViewer)
  {
    const TVelloc* LEditor = ATabSheet->Editor();
    // With no editor, align is reported as "right".
    const bool LLeft = LEditor && LPreviews.MarkdownPreviewPanel->x() < LEditor->x();
    LMarkdown = QJsonObject{{QStringLiteral("visible"), LPreviews.MarkdownPreviewPanel->isVisibleTo(ATabSheet)},
                            {QStringLiteral("align"), LLeft ? QStringLiteral("left") : QStringLiteral("right")},
                            {QStringLiteral("width"), LPreviews.MarkdownPreviewPanel->width()},
                            {QStringLiteral("tabWidth"), ATabSheet->width()},
                            {QStringLiteral("splitterWidth"),
                             LPreviews.SplitterMarkdownPreview ? LPreviews.SplitterMarkdownPreview->width() : 0},
                            {QStringLiteral("headings"), LViewer->HeadingCount()},
                            {QStringLiteral("lists"), LViewer->TopLevelListCount()},
                            {QStringLiteral("tables"), LViewer->TableCount()},
                            {QStringLiteral("loads"), LViewer->Loads()},
                            {QStringLiteral("style"), LViewer->Page().left(200)}};
  }
  return QJsonObject{{QStringLiteral("markdown"), LMarkdown},
                     {QStringLiteral("rtf"), RTFPreviewTestState(ATabSheet)},
                     {QStringLiteral("svg"), SVGPreviewTestState(ATabSheet)}};
}
