// The PDF view of a document tab: the view, its page and zoom panel, the
// password prompt and links, and saving a copy of the document.

#include "Scrivora.Editor.PDF.h"

#include "ErrorBoundary.h"
#include "FileDialog.h"
#include "LinkOpener.h"
#include "ModalRunner.h"
#include "MyControl.ComboBox.h"
#include "MyControl.Edit.h"
#include "MyControl.Panel.h"
#include "MyControl.ResizeWatch.h"
#include "MyControl.SignButton.h"
#include "PDFium.Control.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.InputQuery.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Scrivora.Utils.Text.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolButton>
#include <functional>

namespace PDFTab
{

// Width of every sign button. The rotation buttons are also placed from the panel's right edge in
// steps of this width.
constexpr int32_t CButtonWidth = 21;
// Pixel width of the page box; the panel layout starts from its right edge.
constexpr int32_t CPageBoxWidth = 40;
// Only the password dialog's width is set; its height stays as the dialog has it.
constexpr int32_t CPasswordWidth = 186;
// The search edit grows with the panel between the minimum and this width.
constexpr int32_t CSearchEditWidth = 180;
constexpr int32_t CSearchEditMinWidth = 100;
// The zoom option's values 3 to 10 and the percent items of the zoom box.
constexpr int32_t CZoomPercents[] = {50, 75, 100, 125, 150, 200, 300, 400};

QString Constant(const QString& AName, const QString& AEnglish)
{
  // An empty translation falls back to the English text passed in.
  const QString LText = LanguageDataModule().GetConstant(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

QString ErrorText(const QString& AName, const QString& AEnglish)
{
  // Error messages fall back to English in the same way.
  const QString LText = LanguageDataModule().GetErrorMessage(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

// Builds a fixed-width, icon-only button carrying ASign. AAction may be null, in which case no
// icon or tooltip is taken.
QToolButton* Button(QWidget* AParent, const char* AName, QAction* AAction, std::function<void()> AClick,
                    const QString& ASign)
{
  auto* LButton = new TSignButton(AParent, ASign);
  LButton->setObjectName(QString::fromLatin1(AName));
  LButton->setAutoRaise(true);
  // The action gives glyph and hint; the click acts on this tab's view.
  if (AAction)
  {
    LButton->setIcon(AAction->icon());
    LButton->setToolTip(AAction->toolTip());
  }
  // The button is the connection's context, so the click handler is dropped when the button is
  // destroyed.
  QObject::connect(LButton, &QToolButton::clicked, LButton, std::move(AClick));
  LButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
  LButton->setFixedWidth(CButtonWidth);
  return LButton;
}

// Enter or line feed in the page box hands the focus to the view; leaving
// the box goes to its page.
class TPageBoxFilter : public QObject
{
public:
  // FReturn handles the Enter keys; FLeave runs on every loss of focus.
  TPageBoxFilter(QObject* AParent, std::function<void()> AReturn, std::function<void()> ALeave)
      : QObject(AParent), FReturn(std::move(AReturn)), FLeave(std::move(ALeave))
  {
  }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    if (AEvent->type() == QEvent::KeyPress)
    {
      const auto* LKey = static_cast<QKeyEvent*>(AEvent);
      // Enter is consumed and never reaches the line edit. In the page box, FReturn moves focus to
      // the view, and the focus-out that follows runs FLeave, so Enter also goes to the typed
      // page.
      if (LKey->key() == Qt::Key_Return || LKey->key() == Qt::Key_Enter || LKey->text() == QStringLiteral("\n"))
      {
        FReturn();
        return true;
      }
    }
    else if (AEvent->type() == QEvent::FocusOut)
      FLeave();
    // A focus-out is passed on after FLeave, so the watched widget still sees its own focus
    // change.
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  std::function<void()> FReturn;
  std::function<void()> FLeave;
};

TPDFZoomMode ZoomModeOfOption(int32_t AOption, float& APercent)
{
  // Options 0 to 2 are fit modes and leave APercent alone. Options 3 to 10 take their percent from
  // the table: for example, 5 gives CZoomPercents[2] = 100. Any other value still yields the
  // percent mode, with APercent as the caller passed it.
  switch (AOption)
  {
  case 0: return TPDFZoomMode::zmActualSize;
  case 1: return TPDFZoomMode::zmFitHeight;
  case 2: return TPDFZoomMode::zmFitWidth;
  default: break;
  }
  if (AOption >= 3 && AOption <= 10)
    APercent = float(CZoomPercents[AOption - 3]);
  return TPDFZoomMode::zmPercent;
}

// The password as UTF-8, asked in a field that does not show it.
bool AskPassword(QWidget* AOwner, QByteArray& APassword)
{
  TInputQueryDialog LDialog(AOwner);
  LDialog.resize(CPasswordWidth, LDialog.height());
  SetFormCaption(&LDialog, nullptr, Constant(QStringLiteral("Password"), QStringLiteral("Password")));
  LDialog.EditValue->setVisible(true);
  LDialog.EditValue->setEchoMode(QLineEdit::Password);
  LDialog.CheckBoxAdmin->setVisible(false);
  // A cancelled dialog returns false and leaves APassword as it was.
  if (RunModal(&LDialog) != mrOk)
    return false;
  APassword = LDialog.EditValue->text().toUtf8();
  // The field is emptied once its text has been read.
  LDialog.EditValue->clear();
  return true;
}

// The page box shows the view's page, also when the view stayed on it.
void ShowPageNumber(TsTabSheet* ATabSheet)
{
  auto* LBox = qobject_cast<QLineEdit*>(ATabSheet->PDFView().PDFSpinEditPageNumber);
  // Does nothing when the box is not a line edit or the view is missing.
  if (LBox && ATabSheet->PDFView().PDFiumControl)
    LBox->setText(QString::number(ATabSheet->PDFView().PDFiumControl->PageNumber()));
}

void Turn(TsTabSheet* ATabSheet, bool ANext)
{
  TPDFiumControl* LControl = ATabSheet ? ATabSheet->PDFView().PDFiumControl : nullptr;
  if (!LControl)
    return;
  ANext ? LControl->GotoNextPage() : LControl->GotoPreviousPage();
  // The box is rewritten after the turn, even when the view stayed on the first or last page.
  ShowPageNumber(ATabSheet);
}

void Rotate(TsTabSheet* ATabSheet, bool AClockwise)
{
  TPDFiumControl* LControl = ATabSheet ? ATabSheet->PDFView().PDFiumControl : nullptr;
  if (!LControl)
    return;
  AClockwise ? LControl->RotatePageClockwise() : LControl->RotatePageCounterClockwise();
  // The thumbnail turns with its page.
  if (TPDFiumControlThumbnails* LThumbnails = ATabSheet->PDFView().PDFiumControlThumbnails)
    LThumbnails->viewport()->update();
}

void ZoomStep(TsTabSheet* ATabSheet, bool AZoomIn)
{
  TPDFiumControl* LControl = ATabSheet ? ATabSheet->PDFView().PDFiumControl : nullptr;
  TMyComboBox* LCombo = ATabSheet ? ATabSheet->PDFView().PDFComboBoxZoom : nullptr;
  if (!LControl || !LCombo)
    return;
  // A step always leaves the fit modes, so the view is put in percent mode before the box changes.
  LControl->SetZoomMode(TPDFZoomMode::zmPercent);
  {
    // The choice is applied once below, also when the item stays.
    const QSignalBlocker LBlock(LCombo);
    // PDFZoomStepIndex never returns a fit-mode item for a valid index, so the box lands on a
    // percent item.
    LCombo->setCurrentIndex(TEditor::PDFZoomStepIndex(LCombo->currentIndex(), AZoomIn));
  }
  // Called explicitly, because the blocker hides the change, and an unchanged index emits nothing
  // anyway (for example, stepping in at 400 %). An index of -1 stays -1, and ApplyPDFZoomBox
  // ignores it.
  TEditor::ApplyPDFZoomBox(ATabSheet);
}

// The current page's fields by name: a text, true or false, or an index.
QJsonObject FieldValues(const TPDFiumControl& AControl)
{
  QJsonObject LValues;
  // Only the current page's fields are read.
  for (const TPdfFormField& LField : AControl.FormFields(AControl.CurrentPage()))
  {
    switch (LField.Type)
    {
    case TPdfFormFieldType::fftCheckBox:
    // Insert replaces an existing key, so of two fields with one name the later is kept.
    case TPdfFormFieldType::fftRadioButton: LValues.insert(LField.Name, LField.Checked); break;
    case TPdfFormFieldType::fftComboBox:
    case TPdfFormFieldType::fftListBox: LValues.insert(LField.Name, LField.Choice); break;
    default: LValues.insert(LField.Name, LField.Text); break;
    }
  }
  return LValues;
}

int32_t CurrentRotation(const TPDFiumControl& AControl)
{
  const int32_t LPage = AControl.CurrentPage();
  // A page outside the page info, such as -1 with nothing loaded, reads as rotation 0.
  return LPage >= 0 && LPage < AControl.PageInfo().size() ? int32_t(AControl.PageInfo()[LPage].Rotation) : 0;
}

} // namespace PDFTab

QJsonObject PDFViewStateJson(TsTabSheet* ATabSheet)
{
  const TsTabSheet::TPDFView& V = ATabSheet->PDFView();
  // A tab without a view gives an empty object.
  if (!V.PDFiumControl)
    return {};
  const auto* LPageBox = qobject_cast<const QLineEdit*>(V.PDFSpinEditPageNumber);
  // The count label is found by the object name CreatePDFView gives it.
  const auto* LLabel =
      V.PDFControlPanel ? V.PDFControlPanel->findChild<QLabel*>(QStringLiteral("PDFLabelPageCount")) : nullptr;
  // The selection text is cut to its first 1000 characters. Missing widgets give empty texts and a
  // zoom index of -1.
  return QJsonObject{{QStringLiteral("pageCount"), V.PDFiumControl->PageCount()},
                     {QStringLiteral("pageNumber"), V.PDFiumControl->PageNumber()},
                     {QStringLiteral("zoomPercent"), double(V.PDFiumControl->ZoomPercent())},
                     {QStringLiteral("pageBox"), LPageBox ? LPageBox->text() : QString()},
                     {QStringLiteral("pageBoxLabel"), LLabel ? LLabel->text() : QString()},
                     {QStringLiteral("zoomBox"), V.PDFComboBoxZoom ? V.PDFComboBoxZoom->currentText() : QString()},
                     {QStringLiteral("file"), V.PDFiumControl->Filename()},
                     {QStringLiteral("selectionLength"), V.PDFiumControl->SelectionLength()},
                     {QStringLiteral("selectionText"), V.PDFiumControl->SelectionText().left(1000)},
                     {QStringLiteral("searchCount"), V.PDFiumControl->SearchCount()},
                     {QStringLiteral("zoomIndex"), V.PDFComboBoxZoom ? V.PDFComboBoxZoom->currentIndex() : -1},
                     {QStringLiteral("rotation"), PDFTab::CurrentRotation(*V.PDFiumControl)},
                     {QStringLiteral("thumbnails"), PDFThumbnailsStateJson(V.PDFiumControlThumbnails)},
                     {QStringLiteral("formModified"), V.PDFiumControl->FormModified()},
                     {QStringLiteral("focusedField"), V.PDFiumControl->FocusedFormField()},
                     {QStringLiteral("fields"), PDFTab::FieldValues(*V.PDFiumControl)}};
}

QJsonObject PDFSearchStateJson(TsTabSheet* ATabSheet)
{
  const TsTabSheet::TPDFSearchPanel& S = ATabSheet->PDFSearch();
  const TPDFiumControl* LView = ATabSheet->PDFView().PDFiumControl;
  // Without a search panel or a view, the result is empty.
  if (!S.PDFSearchPanel || !LView)
    return {};
  const auto* LLabel = qobject_cast<const QLabel*>(S.PDFLabelSearchResult);
  // isHidden reports the panel's own flag, so a panel that is not explicitly hidden counts as
  // visible even while its tab is not shown.
  return QJsonObject{{QStringLiteral("visible"), !S.PDFSearchPanel->isHidden()},
                     {QStringLiteral("label"), LLabel ? LLabel->text() : QString()},
                     {QStringLiteral("text"), S.PDFSearchEdit ? S.PDFSearchEdit->text() : QString()},
                     {QStringLiteral("count"), LView->SearchCount()},
                     {QStringLiteral("index"), LView->SearchIndex()}};
}

QJsonObject PDFThumbnailsStateJson(TPDFiumControlThumbnails* AThumbnails)
{
  if (!AThumbnails)
    return {};
  const QWidget* LParent = AThumbnails->parentWidget();
  const QLayout* LLayout = LParent ? LParent->layout() : nullptr;
  // The thumbnails count as right-aligned only when they are the last of more than one layout
  // item. AlignPDFThumbnails puts them first for left and last for right.
  const bool LRight = LLayout && LLayout->count() > 1 && LLayout->indexOf(AThumbnails) == LLayout->count() - 1;
  return QJsonObject{{QStringLiteral("visible"), AThumbnails->ShownByOwner()},
                     {QStringLiteral("align"), LRight ? QStringLiteral("right") : QStringLiteral("left")},
                     {QStringLiteral("clientWidth"), AThumbnails->ClientWidth()},
                     {QStringLiteral("rowHeight"), AThumbnails->DefaultRowHeight()},
                     {QStringLiteral("row"), AThumbnails->Row()},
                     {QStringLiteral("rendered"), AThumbnails->RenderedCount()}};
}

void TEditor::AlignControlPanel(TsTabSheet* ATabSheet, TMyPanel* APanel, int32_t AAlign)
{
  const bool LHighlight = OptionsContainer().HighlightActiveTabFiles();
  // With highlighted tabs the panel gets 4-pixel padding and a 28-pixel row; otherwise no padding
  // and 21 pixels.
  const int32_t LPadding = LHighlight ? 4 : 0;
  const int32_t LHeight = LHighlight ? 28 : 21;
  // The 2-pixel gap to the view is part of the panel.
  const bool LTop = AAlign != 0;
  // For example, highlighted at the top gives margins 4,4,4,6 and a fixed height of 30. Not
  // highlighted at the bottom gives margins 0,2,0,0 and a height of 23.
  APanel->setContentsMargins(LPadding, LPadding + (LTop ? 0 : 2), LPadding, LPadding + (LTop ? 2 : 0));
  APanel->setFixedHeight(LHeight + 2);
  auto* LLayout = qobject_cast<QBoxLayout*>(ATabSheet->PanelContent()->layout());
  if (!LLayout)
    return;
  // Removing the panel first lets it move between the two ends without being in the layout twice.
  LLayout->removeWidget(APanel);
  if (LTop)
    LLayout->insertWidget(0, APanel);
  else
    LLayout->addWidget(APanel);
}

void TEditor::AlignPDFZoomControls(TsTabSheet* ATabSheet)
{
  // The zoom buttons are created alongside the box, so only the box is checked.
  if (!ATabSheet || !ATabSheet->PDFView().PDFComboBoxZoom)
    return;
  TsTabSheet::TPDFView& V = ATabSheet->PDFView();
  QWidget* LCombo = V.PDFComboBoxZoom;
  QWidget* LZoomIn = V.PDFSpeedButtonZoomIn;
  QWidget* LZoomOut = V.PDFSpeedButtonZoomOut;
  // The box sits about mid-tab with both buttons to its left. With a tab width of 800, a box of
  // 120 and buttons of 21, the box goes to 319, zoom-out to 295 (leaving a 3-pixel gap) and
  // zoom-in to 274.
  const int LComboLeft = (ATabSheet->width() - LCombo->width() - 2 * LZoomIn->width()) / 2;
  // Each part is centred vertically in its parent, or put at 0 when it has none.
  const auto LMiddle = [](QWidget* AWidget)
  { return AWidget->parentWidget() ? (AWidget->parentWidget()->height() - AWidget->height()) / 2 : 0; };
  LCombo->move(LComboLeft, LMiddle(LCombo));
  LZoomIn->move(LComboLeft - 2 * LZoomIn->width() - 3, LMiddle(LZoomIn));
  LZoomOut->move(LComboLeft - LZoomOut->width() - 3, LMiddle(LZoomOut));
}

void TEditor::SetPDFTabSheetOptions(TsTabSheet* ATabSheet)
{
  TsTabSheet::TPDFView& V = ATabSheet->PDFView();
  // Re-applies the options to an existing PDF tab. A tab without a control panel is left as it is.
  if (!V.PDFControlPanel)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  V.PDFControlPanel->setVisible(LOptions.PDFViewControlPanelVisible());
  AlignControlPanel(ATabSheet, V.PDFControlPanel, LOptions.PDFViewControlPanelAlign());
  if (V.PDFiumControl)
    V.PDFiumControl->SetAllowFormFieldEdit(LOptions.PDFViewAllowFormFieldEdit());
  AlignPDFThumbnails(ATabSheet);
  TsTabSheet::TPDFSearchPanel& S = ATabSheet->PDFSearch();
  if (S.PDFSearchPanel)
  {
    S.PDFSearchPanel->setVisible(LOptions.PDFViewSearchBarVisible());
    // The three search toggles are given their widths again, with 80 as the value passed along.
    SetControlWidths({S.SpeedButtonPDFHighlightAll, S.SpeedButtonPDFMatchCase, S.SpeedButtonPDFWholeWords}, 80);
    AlignSearchPanel(S.PDFSearchPanel, LOptions.PDFViewSearchBarAlign());
  }
}

void TEditor::AlignPDFThumbnails(TsTabSheet* ATabSheet)
{
  TPDFiumControlThumbnails* LThumbnails = ATabSheet->PDFView().PDFiumControlThumbnails;
  auto* LLayout = LThumbnails && LThumbnails->parentWidget()
                      ? qobject_cast<QBoxLayout*>(LThumbnails->parentWidget()->layout())
                      : nullptr;
  if (!LLayout)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  LLayout->removeWidget(LThumbnails);
  // A non-zero alignment puts the thumbnails after the view, on the right; 0 puts them before it.
  if (LOptions.PDFViewThumbnailsAlign() != 0)
    LLayout->addWidget(LThumbnails);
  else
    LLayout->insertWidget(0, LThumbnails);
  // The width is held between 0 and 10000. For example, -20 becomes 0 and 20000 becomes 10000.
  LThumbnails->setFixedWidth(std::clamp(LOptions.PDFViewThumbnailsWidth(), 0, 10000));
  LThumbnails->setVisible(LOptions.PDFViewThumbnailsVisible());
}

void TEditor::ApplyPDFZoomBox(TsTabSheet* ATabSheet)
{
  TMyComboBox* LCombo = ATabSheet ? ATabSheet->PDFView().PDFComboBoxZoom : nullptr;
  TPDFiumControl* LControl = ATabSheet ? ATabSheet->PDFView().PDFiumControl : nullptr;
  // An empty selection (index -1) changes nothing.
  if (!LCombo || !LControl || LCombo->currentIndex() < 0)
    return;
  switch (LCombo->currentIndex())
  {
  case 0: LControl->SetZoomMode(TPDFZoomMode::zmActualSize); break;
  case 1: LControl->SetZoomMode(TPDFZoomMode::zmFitHeight); break;
  case 2: LControl->SetZoomMode(TPDFZoomMode::zmFitWidth); break;
  // Percent items carry their percentage as item data; item 5, for example, holds 100.
  default: LControl->Zoom(float(LCombo->itemData(LCombo->currentIndex()).toInt())); break;
  }
}

int32_t TEditor::PDFZoomStepIndex(int32_t AIndex, bool AZoomIn)
{
  // From the fit modes to the percent item nearest beyond them; then one
  // item at a time, in enlarges.
  constexpr int32_t CFromMode[2][3] = {{4, 4, 5}, {6, 5, 7}};
  // An index outside the 11 items, -1 included, comes back unchanged.
  if (AIndex < 0 || AIndex > 10)
    return AIndex;
  if (AIndex <= 2)
    return CFromMode[AZoomIn ? 1 : 0][AIndex];
  // Percent items stop at 3 (50 %) and 10 (400 %).
  return std::clamp(AIndex + (AZoomIn ? 1 : -1), 3, 10);
}

void TEditor::PDFZoomIn()
{
  PDFTab::ZoomStep(GetActivePage(), true);
}

void TEditor::PDFZoomOut()
{
  PDFTab::ZoomStep(GetActivePage(), false);
}

void TEditor::PDFNextPage()
{
  PDFTab::Turn(GetActivePage(), true);
}

void TEditor::PDFPreviousPage()
{
  PDFTab::Turn(GetActivePage(), false);
}

void TEditor::PDFRotatePageClockwise()
{
  PDFTab::Rotate(GetActivePage(), true);
}

void TEditor::PDFRotatePageCounterClockwise()
{
  PDFTab::Rotate(GetActivePage(), false);
}

void TEditor::PDFFindNext()
{
  if (TPDFiumControl* LControl = GetPDFiumControl())
  {
    // Steps through the matches of the search already run, then refreshes the result label.
    LControl->FindNext();
    SetPDFSearchMatchesFound();
  }
}

void TEditor::PDFFindPrevious()
{
  if (TPDFiumControl* LControl = GetPDFiumControl())
  {
    LControl->FindPrevious();
    SetPDFSearchMatchesFound();
  }
}

void TEditor::SetPDFSearchMatchesFound()
{
  TsTabSheet* LPage = GetActivePage();
  TPDFiumControl* LView = LPage ? LPage->PDFView().PDFiumControl : nullptr;
  auto* LLabel = LPage ? qobject_cast<QLabel*>(LPage->PDFSearch().PDFLabelSearchResult) : nullptr;
  if (!LView || !LLabel)
    return;
  // A PDF search that finds nothing says nothing.
  const int32_t LCount = LView->SearchCount();
  // The label text is built from the match count and the current match index.
  LLabel->setText(LCount >= 1 ? EditorSearchUnit::SearchMatchesText(LCount, LView->SearchIndex()) : QString());
  // repaint paints the label at once instead of waiting for the event loop.
  LLabel->repaint();
}

void RegisterPDFViewCommandOperations()
{
  using enum TEditorCommand;
  // The search button shows whether the bar came.
  SetCommandOperation(ecPDFToggleSearch,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        TEditor* LEditor = F.ActiveEditor();
                        // Without an active editor or a search panel this is false, and the search
                        // button shows unchecked.
                        const bool LShown = LEditor && LEditor->TogglePDFSearch();
                        if (QAction* LAction = F.FindAction(QStringLiteral("ActionSearchSearchButton")))
                          LAction->setChecked(LShown);
                      });
  using TMethod = void (TEditor::*)();
  const std::pair<TEditorCommand, TMethod> LRows[] = {
      {ecPDFZoomIn, &TEditor::PDFZoomIn},
      {ecPDFZoomOut, &TEditor::PDFZoomOut},
      {ecPDFNextPage, &TEditor::PDFNextPage},
      {ecPDFPreviousPage, &TEditor::PDFPreviousPage},
      {ecPDFRotatePageClockwise, &TEditor::PDFRotatePageClockwise},
      {ecPDFRotatePageCounterClockwise, &TEditor::PDFRotatePageCounterClockwise},
      {ecPDFFindNext, &TEditor::PDFFindNext},
      {ecPDFFindPrevious, &TEditor::PDFFindPrevious},
      {ecPDFSearchClose, &TEditor::PDFSearchClose}};
  // The member pointer is captured by value for each row. When there is no active editor, the
  // command does nothing.
  for (const auto& [LCommand, LMethod] : LRows)
    SetCommandOperation(LCommand,
                        [AMethod = LMethod](TMainForm& F, const TCommandArg&)
                        {
                          if (TEditor* LEditor = F.ActiveEditor())
                            (LEditor->*AMethod)();
                        });
}

void TEditor::CreatePDFView(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  // The parts are built in a fixed order: view, thumbnails, search panel, control panel. The
  // search panel reads the view's search flags, so it must come after them.
  TsTabSheet::TPDFView& V = ATabSheet->PDFView();
  // The view with its thumbnails beside it.
  auto* LViewRow = new QWidget(ATabSheet->PanelContent());
  LViewRow->setObjectName(QStringLiteral("PDFViewRow"));
  auto* LViewRowLayout = new QHBoxLayout(LViewRow);
  LViewRowLayout->setContentsMargins(0, 0, 0, 0);
  LViewRowLayout->setSpacing(0);
  auto* LView = new TPDFiumControl(LViewRow);
  LView->setObjectName(QStringLiteral("PDFiumControl"));
  LViewRowLayout->addWidget(LView);
  V.PDFiumControl = LView;
  // The guarded pointer turns null once the tab is destroyed, and the callbacks that hold it check
  // it first.
  QPointer<TsTabSheet> LTab(ATabSheet);
  LView->OnScroll = [this](QObject*, TScrollBarKind)
  {
    // The active tab's box and view, whichever view moved.
    TsTabSheet* LActive = GetActivePage();
    if (!LActive)
      return;
    auto* LBox = qobject_cast<QLineEdit*>(LActive->PDFView().PDFSpinEditPageNumber);
    if (LBox && LActive->PDFView().PDFiumControl)
      LBox->setText(QString::number(LActive->PDFView().PDFiumControl->PageNumber()));
  };
  // A changed field marks the tab as a changed text does.
  LView->OnFormChanged = [this, LTab](QObject*)
  {
    if (!LTab)
      return;
    // The modified state is computed again from the tab, so a changed form shows like a changed
    // text.
    SetPageCaptionModified(LTab, TabModified(LTab));
    UpdateModifiedEditors();
    RequestActionRefresh();
  };
  // AskPassword's result is not checked. On cancel, the buffer keeps whatever the view passed in.
  LView->OnLoadProtected = [this](QObject*, QByteArray& APassword)
  { PDFTab::AskPassword(FPageControl ? FPageControl->window() : nullptr, APassword); };
  LView->OnClickLink = [LView](QObject*, const QString& AURL)
  {
    // When OpenWebLink takes the link, nothing more is shown.
    if (OpenWebLink(AURL))
      return;
    const QString LText =
        Format(PDFTab::ErrorText(QStringLiteral("LinkRefused"),
                                 QStringLiteral("The link '%s' is not opened: only web and mail links are.")),
               {AURL});
    // A refused link is told where it does not stop the reading.
    auto* LWindow = qobject_cast<QMainWindow*>(LView->window());
    // The status bar message stays for 10000 ms, that is 10 seconds; without a visible status bar
    // an error message is shown instead.
    if (LWindow && LWindow->statusBar()->isVisible())
      LWindow->statusBar()->showMessage(LText, 10000);
    else
      ShowErrorMessage(LText);
  };
  // The starting percent is the view's current one, so an out-of-range zoom option keeps it.
  float LPercent = LView->ZoomPercent();
  const TPDFZoomMode LMode = PDFTab::ZoomModeOfOption(LOptions.PDFViewZoom(), LPercent);
  if (LMode == TPDFZoomMode::zmPercent)
    LView->Zoom(LPercent);
  else
    LView->SetZoomMode(LMode);
  LView->SetAllowFormFieldEdit(LOptions.PDFViewAllowFormFieldEdit());
  LView->SetSearchHighlightAll(LOptions.PDFViewSearchHighlightAll());
  LView->SetSearchMatchCase(LOptions.PDFViewSearchMatchCase());
  LView->SetSearchWholeWords(LOptions.PDFViewSearchWholeWords());
  // The row joins the tab's layout before the file is loaded.
  ATabSheet->PanelContent()->layout()->addWidget(LViewRow);
  ATabSheet->SetPageControl(FPageControl);
  MoveNewTabLast();
  // Without a filename the view stays empty. A failed load is reported, and the tab is still
  // built.
  if (!AParams.Filename.isEmpty())
  {
    try
    {
      LView->LoadFromFile(AParams.Filename);
    }
    catch (const Exception& E)
    {
      ShowErrorMessage(
          Format(PDFTab::ErrorText(QStringLiteral("PDFCannotOpen"), QStringLiteral("Cannot open '%s': %s")),
                 {AParams.Filename, E.Message()}));
    }
  }

  // The thumbnails are linked to the view after loading, then placed by AlignPDFThumbnails.
  auto* LThumbnails = new TPDFiumControlThumbnails(LViewRow);
  LThumbnails->SetPDFiumControl(LView);
  V.PDFiumControlThumbnails = LThumbnails;
  LViewRowLayout->addWidget(LThumbnails);
  AlignPDFThumbnails(ATabSheet);
  CreatePDFSearchPanel(ATabSheet);

  auto* LPanel = new TMyPanel(ATabSheet->PanelContent());
  LPanel->setObjectName(QStringLiteral("PDFControlPanel"));
  V.PDFControlPanel = LPanel;
  AlignControlPanel(ATabSheet, LPanel, LOptions.PDFViewControlPanelAlign());
  LPanel->setVisible(LOptions.PDFViewControlPanelVisible());

  // A box of digits only: a number past the last page is taken on leaving
  // it, as the last page.
  auto* LPageBox = new QLineEdit(LPanel);
  LPageBox->setObjectName(QStringLiteral("PDFSpinEditPageNumber"));
  LPageBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LPageBox->setFixedWidth(PDFTab::CPageBoxWidth);
  // Only digits can be typed. With at most 9 of them the largest value, 999,999,999, fits in an
  // int, so toInt never fails from overflow.
  LPageBox->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), LPageBox));
  LPageBox->setMaxLength(9);
  LPageBox->setText(QStringLiteral("1"));
  V.PDFSpinEditPageNumber = LPageBox;
  // The count is taken once, after the load.
  auto* LCount = new QLabel(QStringLiteral("/ %1").arg(LView->PageCount()), LPanel);
  LCount->setObjectName(QStringLiteral("PDFLabelPageCount"));
  LCount->setBuddy(LPageBox);
  const auto LGoToBoxPage = [LTab]
  {
    if (!LTab || !LTab->PDFView().PDFiumControl)
      return;
    auto* LBox = qobject_cast<QLineEdit*>(LTab->PDFView().PDFSpinEditPageNumber);
    TPDFiumControl* LControl = LTab->PDFView().PDFiumControl;
    bool LOk = false;
    // "" or "0" becomes 1. "25" with 12 pages becomes 12. With no pages the value becomes 1.
    int LValue = LBox->text().trimmed().toInt(&LOk);
    if (!LOk || LValue <= 0)
      LValue = 1;
    // A document of no pages keeps a valid box.
    LValue = std::min(LValue, std::max(1, LControl->PageCount()));
    LBox->setText(QString::number(LValue));
    // The box counts from 1, so the view is sent to index LValue - 1.
    LControl->GoToPage(LValue - 1, true);
  };
  // The filter is parented to the box and is destroyed with it.
  auto* LPageFilter = new PDFTab::TPageBoxFilter(
      LPageBox,
      [LTab]
      {
        if (LTab && LTab->PDFView().PDFiumControl)
          LTab->PDFView().PDFiumControl->setFocus();
      },
      LGoToBoxPage);
  LPageBox->installEventFilter(LPageFilter);

  // The buttons run the commands of their actions, on the active tab: the
  // one clicked.
  auto* LNext = PDFTab::Button(
      LPanel, "PDFSpeedButtonNextPage", Actions.ActionPDFNextPage, [this] { PDFNextPage(); }, QString(QChar(0x25BC)));
  auto* LPrevious = PDFTab::Button(
      LPanel, "PDFSpeedButtonPreviousPage", Actions.ActionPDFPreviousPage, [this] { PDFPreviousPage(); },
      QString(QChar(0x25B2)));

  auto* LCombo = new TMyComboBox(LPanel);
  LCombo->setObjectName(QStringLiteral("PDFComboBoxZoom"));
  LCombo->setEditable(false);
  LCombo->setMaxVisibleItems(11);
  // Three mode items with data 0, then the eight percent items, make 11 items. That matches the
  // visible-item count and PDFZoomStepIndex's range 0 to 10.
  LCombo->addItem(PDFTab::Constant(QStringLiteral("ActualSize"), QStringLiteral("Actual size")), 0);
  LCombo->addItem(PDFTab::Constant(QStringLiteral("FitHeight"), QStringLiteral("Fit height")), 0);
  LCombo->addItem(PDFTab::Constant(QStringLiteral("FitWidth"), QStringLiteral("Fit width")), 0);
  for (const int32_t LItem : PDFTab::CZoomPercents)
    LCombo->addItem(QStringLiteral("%1 %").arg(LItem), LItem);
  const int32_t LZoomOption = LOptions.PDFViewZoom();
  // The zoom option is used directly as an item index: option 5 selects item 5, 100 %. An
  // out-of-range option selects no item.
  LCombo->setCurrentIndex(LZoomOption >= 0 && LZoomOption < LCombo->count() ? LZoomOption : -1);
  int32_t LLongest = 0;
  for (int LIndex = 0; LIndex < LCombo->count(); ++LIndex)
    LLongest = std::max<int32_t>(LLongest, int32_t(LCombo->itemText(LIndex).size()));
  // The width allows 8 pixels per character of the longest text, so "Actual size" (11 characters)
  // gives 88, unless the size hint is wider.
  LCombo->setFixedWidth(std::max(8 * LLongest, LCombo->minimumSizeHint().width()));
  // The connection is made after the first index is set, so that initial choice does not re-zoom
  // the view; the zoom was already set from the option above.
  QObject::connect(LCombo, &QComboBox::currentIndexChanged, LCombo, [LTab] { ApplyPDFZoomBox(LTab); });
  V.PDFComboBoxZoom = LCombo;
  V.PDFSpeedButtonZoomIn = PDFTab::Button(
      LPanel, "PDFSpeedButtonZoomIn", Actions.ActionPDFZoomIn, [this] { PDFZoomIn(); }, QStringLiteral("+"));
  V.PDFSpeedButtonZoomOut = PDFTab::Button(
      LPanel, "PDFSpeedButtonZoomOut", Actions.ActionPDFZoomOut, [this] { PDFZoomOut(); }, QString(QChar(0x2212)));
  auto* LRotateClockwise = PDFTab::Button(
      LPanel, "PDFSpeedButtonRotatePageClockwise", Actions.ActionPDFRotatePageClockwise,
      [this] { PDFRotatePageClockwise(); }, QString(QChar(0x21BB)));
  auto* LRotateCounterClockwise = PDFTab::Button(
      LPanel, "PDFSpeedButtonRotatePageCounterClockwise", Actions.ActionPDFRotatePageCounterClockwise,
      [this] { PDFRotatePageCounterClockwise(); }, QString(QChar(0x21BA)));

  // Box, label and page buttons on the left, rotation on the right; the
  // zoom parts are centred by AlignPDFZoomControls.
  const auto LAlignPanel =
      [this, LTab, LPanel, LPageBox, LCount, LNext, LPrevious, LRotateClockwise, LRotateCounterClockwise]
  {
    if (!LTab)
      return;
    // The box sits at the left of the contents. The count label follows 4 pixels after it, the
    // next-page button 5 after the label, and the previous-page button 1 after that.
    const QRect LContents = LPanel->contentsRect();
    LPageBox->setGeometry(LContents.left(), LContents.top(), PDFTab::CPageBoxWidth, LContents.height());
    LCount->adjustSize();
    LCount->move(LPageBox->geometry().right() + 4, LContents.top() + (LContents.height() - LCount->height()) / 2);
    LNext->setGeometry(LCount->geometry().right() + 5, LContents.top(), PDFTab::CButtonWidth, LContents.height());
    LPrevious->setGeometry(LNext->geometry().right() + 1, LContents.top(), PDFTab::CButtonWidth, LContents.height());
    // Counter-clockwise is flush with the right edge, and clockwise sits one button width further
    // left.
    LRotateCounterClockwise->setGeometry(LContents.right() + 1 - PDFTab::CButtonWidth, LContents.top(),
                                         PDFTab::CButtonWidth, LContents.height());
    LRotateClockwise->setGeometry(LContents.right() + 1 - 2 * PDFTab::CButtonWidth, LContents.top(),
                                  PDFTab::CButtonWidth, LContents.height());
    // The zoom buttons take the panel's height before AlignPDFZoomControls centres the zoom parts.
    for (QWidget* LButton : {LTab->PDFView().PDFSpeedButtonZoomIn, LTab->PDFView().PDFSpeedButtonZoomOut})
      LButton->resize(PDFTab::CButtonWidth, LContents.height());
    AlignPDFZoomControls(LTab);
  };
  // The watch re-runs the layout on every resize of the panel; the direct call lays it out once
  // now.
  LPanel->installEventFilter(new TResizeWatch(LPanel, LAlignPanel));
  LAlignPanel();
  // The tab becomes active only when it is visible and activation was requested.
  if (AParams.TabVisible && AParams.SetActivePage)
    SetActivePage(ATabSheet);
}

QString TEditor::SavePDFAs(TsTabSheet* ATabSheet)
{
  TPDFiumControl* LView = ATabSheet->PDFView().PDFiumControl;
  const TOptionsContainer& LOptions = OptionsContainer();
  const QFileInfo LInfo(LView->Filename());
  TSaveDialogRequest LRequest;
  LRequest.Parent = FPageControl ? FPageControl->window() : nullptr;
  LRequest.Title = LanguageDataModule().GetConstant(QStringLiteral("SaveAs"));
  LRequest.Filter = LOptions.DialogFilter();
  LRequest.InitialDir = LInfo.absolutePath();
  LRequest.Filename = LInfo.fileName();
  LRequest.FilterIndex =
      LOptions.GetFilterIndex(LInfo.suffix().isEmpty() ? QString() : u'.' + LInfo.suffix(), QString());
  LRequest.DefaultExt = LOptions.GetFilterExt(LRequest.FilterIndex);
  const QString LChosen = RunSaveDialog(LRequest);
  // A cancelled dialog saves nothing.
  if (LChosen.isEmpty())
    return QString();
  // The chosen name is made absolute and cleaned before it is used.
  const QString LTarget = QDir::cleanPath(QFileInfo(LChosen).absoluteFilePath());
  try
  {
    LView->SaveToFile(LTarget, 3, -1);
    // The view now stands for the copy: it names that file.
    LView->SetFilename(LTarget);
    // The caption is rebuilt as unmodified, from the new file's name.
    ATabSheet->SetCaption(GetTabCaption(QFileInfo(LTarget).fileName(), false));
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
  return QString();
}

// Writes over the file the view names. Returns true on success, and false after the error has been
// shown.
bool TEditor::SavePDFForm(TsTabSheet* ATabSheet)
{
  TPDFiumControl* LView = ATabSheet->PDFView().PDFiumControl;
  try
  {
    LView->SaveToFile(LView->Filename(), 3, -1);
    return true;
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
  return false;
}

void TEditor::CreatePDFSearchPanel(TsTabSheet* ATabSheet)
{
  TsTabSheet::TPDFSearchPanel& S = ATabSheet->PDFSearch();
  const TOptionsContainer& LOptions = OptionsContainer();
  auto* LPanel = new TMyPanel(ATabSheet->PanelContent());
  LPanel->setObjectName(QStringLiteral("PDFSearchPanel"));
  S.PDFSearchPanel = LPanel;
  AlignSearchPanel(LPanel, LOptions.PDFViewSearchBarAlign());
  LPanel->setVisible(LOptions.PDFViewSearchBarVisible());
  auto* LLayout = new QHBoxLayout(LPanel);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->setSpacing(0);
  auto* LEdit = new TMyEdit(LPanel);
  LEdit->setObjectName(QStringLiteral("PDFSearchEdit"));
  LEdit->setMinimumWidth(PDFTab::CSearchEditMinWidth);
  LEdit->setMaximumWidth(PDFTab::CSearchEditWidth);
  LEdit->setSizePolicy(QSizePolicy::Expanding, LEdit->sizePolicy().verticalPolicy());
  S.PDFSearchEdit = LEdit;
  // Every change waits for the pause, whether the text bar searches while
  // typing or not.
  QObject::connect(LEdit, &QLineEdit::textChanged, this,
                   [this]
                   {
                     // Each edit restarts the timer. The interval is read on every change, so a
                     // new delay option applies from the next keystroke.
                     FPDFSearchOnTypingTimer->stop();
                     FPDFSearchOnTypingTimer->setInterval(OptionsContainer().SearchSearchOnTypingDelayInterval());
                     FPDFSearchOnTypingTimer->start();
                   });
  LLayout->addWidget(LEdit, 1);
  // The gap follows the splitter size; a negative size gives no gap.
  LLayout->addSpacing(std::max(0, LOptions.SplitterSize()));
  LLayout->addWidget(PDFTab::Button(
      LPanel, "SpeedButtonPDFFindPrevious", Actions.ActionPDFFindPrevious, [this] { PDFFindPrevious(); },
      QString(QChar(0x25C0))));
  LLayout->addWidget(PDFTab::Button(
      LPanel, "SpeedButtonPDFFindNext", Actions.ActionPDFFindNext, [this] { PDFFindNext(); }, QString(QChar(0x25B6))));
  TPDFiumControl* LView = ATabSheet->PDFView().PDFiumControl;
  struct TToggle
  {
    const char* Name;
    QAction* Action;
    const char* Caption;
    bool Down;
    QWidget** Field;
    void (TEditor::*Method)();
  };
  // Highlight all calls PDFHighlightAll, while match case and whole words run the search again.
  // Each button starts in the state the view was given from the options in CreatePDFView.
  const TToggle LToggles[] = {{"SpeedButtonPDFHighlightAll", Actions.ActionPDFSearchHighlightAll, "Highlight all",
                               LView->SearchHighlightAll(), &S.SpeedButtonPDFHighlightAll, &TEditor::PDFHighlightAll},
                              {"SpeedButtonPDFMatchCase", Actions.ActionPDFSearchMatchCase, "Match case",
                               LView->SearchMatchCase(), &S.SpeedButtonPDFMatchCase, &TEditor::PDFSearchText},
                              {"SpeedButtonPDFWholeWords", Actions.ActionPDFSearchWholeWords, "Whole words",
                               LView->SearchWholeWords(), &S.SpeedButtonPDFWholeWords, &TEditor::PDFSearchText}};
  for (const TToggle& LToggle : LToggles)
  {
    auto* LButton = new QToolButton(LPanel);
    LButton->setObjectName(QString::fromLatin1(LToggle.Name));
    LButton->setProperty("SkinSection", QStringLiteral("ACCESS_BUTTON"));
    LButton->setAutoRaise(true);
    LButton->setCheckable(true);
    LButton->setChecked(LToggle.Down);
    // The action's text is used when it has one; otherwise the English caption.
    LButton->setText(LToggle.Action && !LToggle.Action->text().isEmpty() ? LToggle.Action->text()
                                                                         : QString::fromLatin1(LToggle.Caption));
    LButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each click runs the row's method through ProtectEvent.
    QObject::connect(LButton, &QToolButton::clicked, this,
                     [this, AMethod = LToggle.Method] { ProtectEvent([&] { (this->*AMethod)(); }); });
    *LToggle.Field = LButton;
    LLayout->addWidget(LButton);
  }
  // The stretch pushes the result label and the close button to the right end.
  LLayout->addStretch(1);
  auto* LLabel = new QLabel(LPanel);
  LLabel->setObjectName(QStringLiteral("PDFLabelSearchResult"));
  QFont LBold = LLabel->font();
  LBold.setBold(true);
  LLabel->setFont(LBold);
  S.PDFLabelSearchResult = LLabel;
  LLayout->addWidget(LLabel);
  LLayout->addWidget(PDFTab::Button(
      LPanel, "SpeedButtonPDFSearchClose", Actions.ActionPDFSearchClose, [this] { PDFSearchClose(); },
      QString(QChar(0x2715))));
  // All three toggles get the same width, with 80 as the value passed along.
  SetControlWidths({S.SpeedButtonPDFHighlightAll, S.SpeedButtonPDFMatchCase, S.SpeedButtonPDFWholeWords}, 80);
}

bool TEditor::TogglePDFSearch()
{
  TsTabSheet* LPage = GetActivePage();
  TsTabSheet::TPDFSearchPanel* S = LPage ? &LPage->PDFSearch() : nullptr;
  // Returns false only when the active tab has no search panel; otherwise true.
  if (!S || !S->PDFSearchPanel)
    return false;
  // Shown, never hidden, by this command.
  S->PDFSearchPanel->setVisible(true);
  // The edit takes focus only when it is enabled.
  if (S->PDFSearchEdit && S->PDFSearchEdit->isEnabled())
    S->PDFSearchEdit->setFocus();
  SetControlWidths({S->SpeedButtonPDFHighlightAll, S->SpeedButtonPDFMatchCase, S->SpeedButtonPDFWholeWords}, 80);
  return true;
}

void TEditor::PDFSearchText()
{
  // The typing timer is stopped first, so it does not fire after this search.
  FPDFSearchOnTypingTimer->stop();
  TsTabSheet* LPage = GetActivePage();
  TPDFiumControl* LView = LPage ? LPage->PDFView().PDFiumControl : nullptr;
  if (!LView || !LPage->PDFSearch().PDFSearchEdit)
    return;
  const TsTabSheet::TPDFSearchPanel& S = LPage->PDFSearch();
  const auto LDown = [](QWidget* AButton)
  {
    const auto* LButton = qobject_cast<const QAbstractButton*>(AButton);
    return LButton && LButton->isChecked();
  };
  // The search flags come from the toggle buttons; a missing or unchecked button counts as off.
  LView->SearchAll(S.PDFSearchEdit->text(), LDown(S.SpeedButtonPDFHighlightAll), LDown(S.SpeedButtonPDFMatchCase),
                   LDown(S.SpeedButtonPDFWholeWords), true, -1);
  SetPDFSearchMatchesFound();
  RequestActionRefresh();
}

void TEditor::PDFHighlightAll()
{
  TsTabSheet* LPage = GetActivePage();
  TPDFiumControl* LView = LPage ? LPage->PDFView().PDFiumControl : nullptr;
  const auto* LButton =
      LPage ? qobject_cast<const QAbstractButton*>(LPage->PDFSearch().SpeedButtonPDFHighlightAll) : nullptr;
  // Only the highlighting flag changes; no new search is run.
  if (LView && LButton && LPage->PDFSearch().PDFSearchEdit)
    LView->SetSearchHighlightAll(LButton->isChecked());
}

void TEditor::PDFSearchClose()
{
  TsTabSheet* LPage = GetActivePage();
  TPDFiumControl* LView = LPage ? LPage->PDFView().PDFiumControl : nullptr;
  if (!LView || !LPage->PDFSearch().PDFSearchEdit)
    return;
  // The view is cleared and repainted, and the label is refreshed from the cleared search before
  // the panel is hidden.
  LView->ClearSearch();
  LView->viewport()->update();
  SetPDFSearchMatchesFound();
  if (LPage->PDFSearch().PDFSearchPanel)
    LPage->PDFSearch().PDFSearchPanel->setVisible(false);
  // Focus returns to the view only when the view is visible.
  if (LView->isVisible())
    LView->setFocus();
  RequestActionRefresh();
}
