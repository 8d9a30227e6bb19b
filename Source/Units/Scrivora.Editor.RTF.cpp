// The rich-text preview beside a document's editor.

#include "MyControl.Panel.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.RTF.Preview.h"
#include "Velloc.Encoding.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QBoxLayout>
#include <QJsonObject>
#include <QSplitter>

namespace
{

// The editor Tag value that marks a document for the RTF preview; RTFPreviewWanted compares
// against it.
constexpr int32_t KindRTFPreview = 6;

} // namespace

// The option must be on and the editor's Tag must match.
bool TEditor::RTFPreviewWanted(TsTabSheet* ATabSheet) const
{
  return ATabSheet && ATabSheet->Editor() && OptionsContainer().RTFPreviewVisible() &&
         ATabSheet->Editor()->Tag() == KindRTFPreview;
}

// Same steps as SetMarkdownPreview: false removes the preview, true creates it on first use, then
// places and refreshes it, with repaints held off and turned back on even when an exception is
// thrown.
void TEditor::SetRTFPreview(TsTabSheet* ATabSheet, bool AVisible, bool AUpdateText)
{
  if (!ATabSheet || !ATabSheet->Editor())
    return;
  if (!AVisible)
  {
    RemoveRTFPreview(ATabSheet);
    return;
  }
  ATabSheet->setUpdatesEnabled(false);
  try
  {
    if (!ATabSheet->Previews().RTFPreviewPanel)
      CreateRTFPreview(ATabSheet);
    LayoutRTFPreview(ATabSheet);
    RefreshRTFPreview(ATabSheet);
    if (AUpdateText)
      SetRTFPreviewText(ATabSheet);
  }
  catch (...)
  {
    ATabSheet->setUpdatesEnabled(true);
    throw;
  }
  ATabSheet->setUpdatesEnabled(true);
  ATabSheet->update();
}

// The panel and splitter start hidden until ShowRTFPreviewText places them. Unlike the Markdown
// viewer, this one shares no image cache.
void TEditor::CreateRTFPreview(TsTabSheet* ATabSheet)
{
  TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  QWidget* LContent = ATabSheet->PanelContent();
  auto* LPanel = new TMyPanel(LContent);
  LPanel->setObjectName(QStringLiteral("RTFPreviewPanel"));
  LPanel->setVisible(false);
  LPanel->setMinimumSize(30, 30);
  auto* LLayout = new QVBoxLayout(LPanel);
  LLayout->setContentsMargins(0, 0, 0, 0);
  auto* LSplitter = new QSplitter(Qt::Horizontal, LContent);
  LSplitter->setObjectName(QStringLiteral("SplitterRTFPreview"));
  LSplitter->setVisible(false);
  LSplitter->setFixedWidth(std::max(0, int(OptionsContainer().SplitterSize())));
  AttachPreviewSplitterDrag(LSplitter, LPanel);
  auto* LViewer = new TRTFPreviewViewer(LPanel);
  LViewer->setObjectName(QStringLiteral("RTFPreviewRichEdit"));
  LLayout->addWidget(LViewer);
  LPreviews.RTFPreviewPanel = LPanel;
  LPreviews.SplitterRTFPreview = LSplitter;
  LPreviews.RTFPreviewRichEdit = LViewer;
  const TOptionsContainer& LOptions = OptionsContainer();
  // Auto size gives half of what the splitter leaves: a tab 800 wide with a 6-pixel splitter gives
  // 397. Both branches keep at least 30.
  if (LOptions.RTFPreviewAutoSize())
    LPanel->setFixedWidth(std::max(30, (ATabSheet->width() - LSplitter->width()) / 2));
  else
    LPanel->setFixedWidth(std::max(30, PreviewScaledWidth(ATabSheet, LOptions.RTFPreviewWidth())));
}

void TEditor::LayoutRTFPreview(TsTabSheet* ATabSheet)
{
  TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  QHBoxLayout* LRow = PreviewSideRow(ATabSheet);
  if (!LRow || !LPreviews.RTFPreviewPanel)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  // The content panel keeps the outer margins; the panel only its border.
  LPreviews.RTFPreviewPanel->setFrameShape(LOptions.HighlightActiveTabFiles() ? QFrame::NoFrame : QFrame::Box);
  LPreviews.SplitterRTFPreview->setFixedWidth(std::max(0, int(LOptions.SplitterSize())));
  LRow->removeWidget(LPreviews.RTFPreviewPanel);
  LRow->removeWidget(LPreviews.SplitterRTFPreview);
  // The Markdown preview uses the same row, and whichever preview is placed later sits nearer the
  // editor. For example, with [md, split, editor] in the row, a left-aligned RTF preview inserted
  // at the editor's index 2 gives [md, split, rtf, rsplit, editor].
  const int LEditorIndex = LRow->indexOf(EditorHolder(ATabSheet));
  if (LOptions.RTFPreviewAlign() != 0)
  {
    LRow->insertWidget(LEditorIndex + 1, LPreviews.SplitterRTFPreview);
    LRow->insertWidget(LEditorIndex + 2, LPreviews.RTFPreviewPanel);
  }
  else
  {
    LRow->insertWidget(LEditorIndex, LPreviews.RTFPreviewPanel);
    LRow->insertWidget(LEditorIndex + 1, LPreviews.SplitterRTFPreview);
  }
  if (!LOptions.RTFPreviewAutoSize())
    LPreviews.RTFPreviewPanel->setFixedWidth(std::max(30, PreviewScaledWidth(ATabSheet, LOptions.RTFPreviewWidth())));
}

// Unlike the Markdown removal, the tab stays in the pending render list; a later flush finds no
// RTF panel, and ShowRTFPreviewText returns.
void TEditor::RemoveRTFPreview(TsTabSheet* ATabSheet)
{
  TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  if (!LPreviews.RTFPreviewPanel)
    return;
  ATabSheet->setUpdatesEnabled(false);
  delete LPreviews.RTFPreviewRichEdit;
  LPreviews.RTFPreviewRichEdit = nullptr;
  delete LPreviews.RTFPreviewPanel;
  LPreviews.RTFPreviewPanel = nullptr;
  delete LPreviews.SplitterRTFPreview;
  LPreviews.SplitterRTFPreview = nullptr;
  ATabSheet->setUpdatesEnabled(true);
  ATabSheet->update();
}

void TEditor::SetRTFPreviewText(TsTabSheet* ATabSheet)
{
  ShowRTFPreviewText(ATabSheet ? ATabSheet : GetActivePage(), true);
}

// With the option off nothing is shown. The first time the panel is shown it is placed in the row,
// and with AActivate the tab also becomes visible and active.
void TEditor::ShowRTFPreviewText(TsTabSheet* ATabSheet, bool AActivate)
{
  if (!OptionsContainer().RTFPreviewVisible())
    return;
  if (!ATabSheet || !ATabSheet->Previews().RTFPreviewPanel || !ATabSheet->Previews().RTFPreviewRichEdit)
    return;
  TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  if (!LPreviews.RTFPreviewPanel->isVisibleTo(ATabSheet))
  {
    LayoutRTFPreview(ATabSheet);
    LPreviews.RTFPreviewPanel->setVisible(true);
    LPreviews.SplitterRTFPreview->setVisible(true);
    if (AActivate)
    {
      ATabSheet->SetTabVisible(true);
      FPageControl->SetActivePage(ATabSheet);
    }
  }
  RefreshRTFPreview(ATabSheet);
}

// The viewer gets the source as bytes in the editor's encoding, so it parses the text as the file
// would hold it. When the lines have no encoding, UTF-8 without a byte-order mark is used.
void TEditor::RefreshRTFPreview(TsTabSheet* ATabSheet)
{
  auto* LViewer = qobject_cast<TRTFPreviewViewer*>(ATabSheet->Previews().RTFPreviewRichEdit);
  TVelloc* LEditor = ATabSheet->Editor();
  if (!LViewer || !LEditor)
    return;
  if (OptionsContainer().RTFPreviewAutoSize())
    ATabSheet->TabResize();
  // The source as the file would hold it: the bytes in the editor's encoding.
  TVellocEncoding* LEncoding = LEditor->Lines()->Encoding();
  if (!LEncoding)
    LEncoding = TVellocEncoding::UTF8WithoutBOM();
  LViewer->SetSource(LEncoding->GetBytes(LEditor->Text()), LEncoding);
}

// Returns null until both the RTF panel and its viewer exist. With no editor, align is reported as
// "right".
QJsonValue RTFPreviewTestState(TsTabSheet* ATabSheet)
{
  const TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  const auto* LViewer = qobject_cast<const TRTFPreviewViewer*>(LPreviews.RTFPreviewRichEdit);
  if (!LPreviews.RTFPreviewPanel || !LViewer)
    return QJsonValue();
  const TVelloc* LEditor = ATabSheet->Editor();
  const bool LLeft = LEditor && LPreviews.RTFPreviewPanel->x() < LEditor->x();
  return QJsonObject{
      {QStringLiteral("visible"), LPreviews.RTFPreviewPanel->isVisibleTo(ATabSheet)},
      {QStringLiteral("align"), LLeft ? QStringLiteral("left") : QStringLiteral("right")},
      {QStringLiteral("width"), LPreviews.RTFPreviewPanel->width()},
      {QStringLiteral("tabWidth"), ATabSheet->width()},
      {QStringLiteral("splitterWidth"), LPreviews.SplitterRTFPreview ? LPreviews.SplitterRTFPreview->width() : 0},
      // Enough for a check, not the whole of a large document.
      {QStringLiteral("text"), LViewer->PlainText().left(200000)},
      {QStringLiteral("loads"), LViewer->Loads()}};
}
