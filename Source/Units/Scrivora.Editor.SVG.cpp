// The SVG preview beside an SVG document's editor: the picture the text
// describes, following the text as it is edited.

#include "ColorNames.h"
#include "MyControl.Panel.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.SVG.Preview.h"
#include "Velloc.Encoding.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QSplitter>

namespace EditorSVGUnit
{

constexpr int32_t KindSVGDocument = 7;

// Null for a null tab, or when the stored widget is not a TSVGPreviewImage.
TSVGPreviewImage* ImageOf(TsTabSheet* ATabSheet)
{
  return ATabSheet ? qobject_cast<TSVGPreviewImage*>(ATabSheet->Previews().SVGPreviewSVGIconImage) : nullptr;
}

// clDefault when the option for a fixed color is off. Otherwise the color is taken from its option
// text.
TColor SVGFixedColor()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  return LOptions.SVGPreviewUseFixedColor() ? StringToColor(LOptions.SVGPreviewFixedColor()) : clDefault;
}

} // namespace EditorSVGUnit

// The preview is wanted only when the option is on and the editor's Tag equals KindSVGDocument.
bool TEditor::SVGPreviewWanted(TsTabSheet* ATabSheet) const
{
  return ATabSheet && ATabSheet->Editor() && OptionsContainer().SVGPreviewVisible() &&
         ATabSheet->Editor()->Tag() == EditorSVGUnit::KindSVGDocument;
}

// Creates, lays out or removes the preview to match the options, without reloading its text.
// AKeepVisible keeps a preview that is already shown, even when it is no longer wanted.
void TEditor::UpdateSVGPreview(TsTabSheet* ATabSheet, bool AKeepVisible)
{
  const TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  const bool LShown = LPreviews.SVGPreviewPanel && LPreviews.SVGPreviewPanel->isVisibleTo(ATabSheet);
  SetSVGPreview(ATabSheet, SVGPreviewWanted(ATabSheet) || (AKeepVisible && LShown), false);
}

// ALater queues the tab for RefreshPreviews instead of loading the text now. The queue
// FPreviewQuietTabs holds each tab once.
void TEditor::RenderSVGPreview(TsTabSheet* ATabSheet, bool ALater)
{
  if (!ATabSheet || !ATabSheet->Previews().SVGPreviewPanel)
    return;
  if (!ALater)
  {
    SetSVGPreviewText(ATabSheet);
    return;
  }
  if (!FPreviewQuietTabs.contains(ATabSheet))
    FPreviewQuietTabs.append(ATabSheet);
  RefreshPreviews(ATabSheet);
}

// A false AVisible removes the preview. Otherwise the preview is built on first use, laid out and
// refreshed, and its text is loaded only when AUpdateText is set.
void TEditor::SetSVGPreview(TsTabSheet* ATabSheet, bool AVisible, bool AUpdateText)
{
  if (!ATabSheet || !ATabSheet->Editor())
    return;
  if (!AVisible)
  {
    RemoveSVGPreview(ATabSheet);
    return;
  }
  ATabSheet->setUpdatesEnabled(false);
  try
  {
    if (!ATabSheet->Previews().SVGPreviewPanel)
      CreateSVGPreview(ATabSheet);
    LayoutSVGPreview(ATabSheet);
    RefreshSVGPreview(ATabSheet);
    if (AUpdateText)
      SetSVGPreviewText(ATabSheet);
  }
  catch (...)
  {
    // A throw re-enables painting before passing on, so a failed build never leaves the tab unable
    // to repaint.
    ATabSheet->setUpdatesEnabled(true);
    throw;
  }
  ATabSheet->setUpdatesEnabled(true);
  ATabSheet->update();
}

// The panel and its splitter start hidden. ShowSVGPreviewText shows them once it has laid them
// out.
void TEditor::CreateSVGPreview(TsTabSheet* ATabSheet)
{
  TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  QWidget* LContent = ATabSheet->PanelContent();
  auto* LPanel = new TMyPanel(LContent);
  LPanel->setObjectName(QStringLiteral("SVGPreviewPanel"));
  LPanel->setVisible(false);
  LPanel->setMinimumSize(30, 30);
  auto* LLayout = new QVBoxLayout(LPanel);
  LLayout->setContentsMargins(0, 0, 0, 0);
  auto* LSplitter = new QSplitter(Qt::Horizontal, LContent);
  LSplitter->setObjectName(QStringLiteral("SplitterSVGPreview"));
  LSplitter->setVisible(false);
  // The splitter's width is never negative, whatever the option holds.
  LSplitter->setFixedWidth(std::max(0, int(OptionsContainer().SplitterSize())));
  AttachPreviewSplitterDrag(LSplitter, LPanel);
  auto* LImage = new TSVGPreviewImage(LPanel);
  LImage->setObjectName(QStringLiteral("SVGPreviewSVGIconImage"));
  LLayout->addWidget(LImage);
  LPreviews.SVGPreviewPanel = LPanel;
  LPreviews.SplitterSVGPreview = LSplitter;
  LPreviews.SVGPreviewSVGIconImage = LImage;
  const TOptionsContainer& LOptions = OptionsContainer();
  // With auto size on, the panel takes a quarter of the tab's width less the splitter, with 30 as
  // the floor. For a 1000-wide tab and a 4-wide splitter that is (1000 - 4) / 4 = 249.
  if (LOptions.SVGPreviewAutoSize())
    LPanel->setFixedWidth(std::max(30, (ATabSheet->width() - LSplitter->width()) / 4));
  else
    LPanel->setFixedWidth(std::max(30, PreviewScaledWidth(ATabSheet, LOptions.SVGPreviewWidth())));
}

void TEditor::LayoutSVGPreview(TsTabSheet* ATabSheet)
{
  TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  QHBoxLayout* LRow = PreviewSideRow(ATabSheet);
  if (!LRow || !LPreviews.SVGPreviewPanel)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  LPreviews.SVGPreviewPanel->setFrameShape(QFrame::NoFrame);
  if (TSVGPreviewImage* LImage = EditorSVGUnit::ImageOf(ATabSheet))
    LImage->SetFixedColor(EditorSVGUnit::SVGFixedColor());
  LPreviews.SplitterSVGPreview->setFixedWidth(std::max(0, int(LOptions.SplitterSize())));
  // Both widgets are taken out before they are put back. Repeated layouts therefore move them
  // rather than adding them twice.
  LRow->removeWidget(LPreviews.SVGPreviewPanel);
  LRow->removeWidget(LPreviews.SplitterSVGPreview);
  const int LEditorIndex = LRow->indexOf(EditorHolder(ATabSheet));
  // A non-zero align gives editor, splitter, panel from left to right. Zero puts the panel first;
  // inserting at the editor's index pushes the editor to its right.
  if (LOptions.SVGPreviewAlign() != 0)
  {
    LRow->insertWidget(LEditorIndex + 1, LPreviews.SplitterSVGPreview);
    LRow->insertWidget(LEditorIndex + 2, LPreviews.SVGPreviewPanel);
  }
  else
  {
    LRow->insertWidget(LEditorIndex, LPreviews.SVGPreviewPanel);
    LRow->insertWidget(LEditorIndex + 1, LPreviews.SplitterSVGPreview);
  }
  // Under auto size the width set at creation is kept here.
  if (!LOptions.SVGPreviewAutoSize())
    LPreviews.SVGPreviewPanel->setFixedWidth(std::max(30, PreviewScaledWidth(ATabSheet, LOptions.SVGPreviewWidth())));
}

void TEditor::RemoveSVGPreview(TsTabSheet* ATabSheet)
{
  TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  if (!LPreviews.SVGPreviewPanel)
    return;
  ATabSheet->setUpdatesEnabled(false);
  // The tab leaves FPreviewTabs only when no Markdown preview still needs it.
  if (!LPreviews.MarkdownPreviewPanel)
    FPreviewTabs.removeAll(ATabSheet);
  // The image is deleted and its pointer cleared before its parent panel goes. No pointer is left
  // to a widget the panel deletes.
  delete LPreviews.SVGPreviewSVGIconImage;
  LPreviews.SVGPreviewSVGIconImage = nullptr;
  delete LPreviews.SVGPreviewPanel;
  LPreviews.SVGPreviewPanel = nullptr;
  delete LPreviews.SplitterSVGPreview;
  LPreviews.SplitterSVGPreview = nullptr;
  ATabSheet->setUpdatesEnabled(true);
  ATabSheet->update();
}

void TEditor::SetSVGPreviewText(TsTabSheet* ATabSheet)
{
  // A null tab means the active page.
  ShowSVGPreviewText(ATabSheet ? ATabSheet : GetActivePage(), true);
}

void TEditor::ShowSVGPreviewText(TsTabSheet* ATabSheet, bool AActivate)
{
  if (!OptionsContainer().SVGPreviewVisible())
    return;
  if (!ATabSheet || !ATabSheet->Previews().SVGPreviewPanel || !EditorSVGUnit::ImageOf(ATabSheet))
    return;
  TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  // A hidden preview is laid out before it is shown. With AActivate, its tab is also made visible
  // and current.
  if (!LPreviews.SVGPreviewPanel->isVisibleTo(ATabSheet))
  {
    LayoutSVGPreview(ATabSheet);
    LPreviews.SVGPreviewPanel->setVisible(true);
    LPreviews.SplitterSVGPreview->setVisible(true);
    if (AActivate)
    {
      ATabSheet->SetTabVisible(true);
      FPageControl->SetActivePage(ATabSheet);
    }
  }
  RefreshSVGPreview(ATabSheet);
}

void TEditor::RefreshSVGPreview(TsTabSheet* ATabSheet)
{
  TSVGPreviewImage* LImage = EditorSVGUnit::ImageOf(ATabSheet);
  TVelloc* LEditor = ATabSheet->Editor();
  if (!LImage || !LEditor)
    return;
  if (OptionsContainer().SVGPreviewAutoSize())
    ATabSheet->TabResize();
  const QString LText = LEditor->Text();
  // An unchanged text is not loaded again. The isNull check keeps a null SVGText from counting as
  // a match, so a null SVGText is always followed by a load.
  if (LText == LImage->SVGText() && !LImage->SVGText().isNull())
    return;
  if (LEditor->IsEmpty())
  {
    LImage->Clear();
    return;
  }
  // In the document's own encoding, so that its declaration reads true.
  TVellocEncoding* LEncoding = LEditor->Lines()->Encoding();
  // The bytes are encoded with the document's encoding, or as UTF-8 when it has none.
  LImage->LoadFromText(LText, LEncoding ? LEncoding->GetBytes(LText) : LText.toUtf8());
}

// A JSON snapshot of the preview's state. It is a null value when the tab has no preview or image,
// and "left" is reported only when the panel lies left of the editor holder.
QJsonValue SVGPreviewTestState(TsTabSheet* ATabSheet)
{
  const TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  TSVGPreviewImage* LImage = EditorSVGUnit::ImageOf(ATabSheet);
  if (!LPreviews.SVGPreviewPanel || !LImage)
    return QJsonValue();
  const QWidget* LEditor = EditorHolder(ATabSheet);
  const bool LLeft = LEditor && LPreviews.SVGPreviewPanel->x() < LEditor->x();
  const QImage LPicture = LImage->Picture();
  return QJsonObject{
      {QStringLiteral("visible"), LPreviews.SVGPreviewPanel->isVisibleTo(ATabSheet)},
      {QStringLiteral("align"), LLeft ? QStringLiteral("left") : QStringLiteral("right")},
      {QStringLiteral("width"), LPreviews.SVGPreviewPanel->width()},
      {QStringLiteral("tabWidth"), ATabSheet->width()},
      {QStringLiteral("splitterWidth"), LPreviews.SplitterSVGPreview ? LPreviews.SplitterSVGPreview->width() : 0},
      {QStringLiteral("empty"), LImage->Empty()},
      {QStringLiteral("imageSize"), QJsonArray{LPicture.width(), LPicture.height()}}};
}
