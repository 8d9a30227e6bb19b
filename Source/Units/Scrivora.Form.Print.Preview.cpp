/*
 * Builds the print preview window: a button bar of page, zoom, option toggle, print and exit
 * actions above a preview of the editor's print component, and a three-panel status bar for the
 * page count, the scale and the current hint, with a zoom slider placed over its right end. The
 * toggles change settings on the print component and then lay out again or repaint the preview.
 * The preview's page and scale callbacks feed the status bar, the slider and the enabled state of
 * the page actions. Hints written "short|long" are split by an application-wide filter installed
 * while the window is shown, and the long part reaches the hint panel through the window's own
 * event handler. Printing goes through RunPrintJob, and the window deletes itself when it closes,
 * so PrintPreviewForm makes a new one on the next call.
 */
#include "Scrivora.Form.Print.Preview.h"

#include "Action.h"
#include "ButtonBar.Control.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "ImageList.h"
#include "ModalRunner.h"
#include "MyControl.Panel.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Position.h"
#include "Scrivora.Translate.h"
#include "Scrivora.Utils.Controls.h"
#include "Velloc.Print.Preview.h"
#include "Velloc.Print.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProxyStyle>
#include <QSlider>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTemporaryFile>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
// The key under which the window's place is read in the constructor and written in done.
const QString CPreviewPositionName = QStringLiteral("PrintPreviewForm");
// The zoom bounds and step shared by the mouse zoom, the zoom actions and the slider's range.
constexpr int32_t CPreviewMinPercent = 25;
constexpr int32_t CPreviewMaxPercent = 400;
constexpr int32_t CPreviewPercentStep = 25;
// The gap in pixels between the slider and the right edge of the status bar.
constexpr int32_t CPreviewTrackBarMargin = 12;
// Panel indexes into the status bar: the page text, the scale percent, and the hint, which the
// slider covers at its right end.
constexpr int32_t CPreviewPanelPage = 0;
constexpr int32_t CPreviewPanelScale = 1;
constexpr int32_t CPreviewPanelHint = 2;

// A QPointer so the pointer becomes null once the form frees itself after done, letting
// PrintPreviewForm make a fresh one.
QPointer<TPrintPreviewForm>& PreviewFormInstance()
{
  static QPointer<TPrintPreviewForm> LForm;
  return LForm;
}

// A click on the track bar jumps to the clicked place instead of paging.
class TPreviewJumpClickStyle : public QProxyStyle
{
public:
  int styleHint(StyleHint AHint, const QStyleOption* AOption, const QWidget* AWidget,
                QStyleHintReturn* AReturn) const override
  {
    // Qt asks this hint which mouse buttons set the slider straight to the clicked value;
    // answering the left button makes a left click jump there instead of stepping by a page.
    if (AHint == QStyle::SH_Slider_AbsoluteSetButtons)
      return Qt::LeftButton;
    return QProxyStyle::styleHint(AHint, AOption, AWidget, AReturn);
  }
};

// The text before the first "|", or the whole hint when it has none: "Next|Go to next page" gives
// "Next", "Zoom in" gives "Zoom in".
QString PreviewShortHint(const QString& AHint)
{
  return AHint.section(u'|', 0, 0);
}

// The part after the first "|"; a hint without one is both parts.
QString PreviewLongHint(const QString& AHint)
{
  // For "Next|Go to next page" the bar is at 4 and the result is "Go to next page".
  const qsizetype LBar = AHint.indexOf(u'|');
  return LBar < 0 ? AHint : AHint.mid(LBar + 1);
}

// The hint a control stands for: a bar button its action's, else its own.
QString PreviewControlHint(const QWidget* AWidget)
{
  // Only a bar button with an action takes its action's hint; any other widget, or a button
  // without an action, falls back to its tool tip.
  if (const auto* LButton = qobject_cast<const TButtonBarControl*>(AWidget))
    if (LButton->Action())
      return ActionHint(LButton->Action());
  return AWidget->toolTip();
}

// The name of the printer a job would go to; empty when none is installed.
QString PreviewPrinterName(const TVellocPrint* APrint)
{
  // A printer that prints natively reports its own name; a printer set to write a PDF has no
  // device name, so the result is empty; with no printer set, the system default is used, which is
  // empty when none is installed.
  if (APrint->Printer() && APrint->Printer()->outputFormat() == QPrinter::NativeFormat)
    return APrint->Printer()->printerName();
  if (APrint->Printer())
    return QString();
  return QPrinterInfo::defaultPrinterName();
}

// Hints are "short|long": over a control of the window the tool tip shows
// the short part and the long one becomes its status tip, which Qt hands
// up to the window as it enters and leaves.
class TPreviewHintRouter : public QObject
{
public:
  // Parented to the window so it is freed with it; it is installed on the application only while
  // the window is shown, so it sees events for every widget and has to filter by window itself.
  explicit TPreviewHintRouter(QWidget* AWindow) : QObject(AWindow), FWindow(AWindow) {}

  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    // Only Enter and ToolTip events on widgets are looked at; anything else passes on untouched.
    if ((AEvent->type() != QEvent::Enter && AEvent->type() != QEvent::ToolTip) || !AWatched->isWidgetType())
      return false;
    auto* LWidget = static_cast<QWidget*>(AWatched);
    // The filter is application-wide, so widgets of other windows are left to Qt's own handling.
    if (LWidget->window() != FWindow)
      return false;
    if (AEvent->type() == QEvent::Enter)
    {
      // The long part becomes the status tip on entering, and it is written only when it differs,
      // so the status tip Qt hands up to the window carries the long text.
      const QString LLong = PreviewLongHint(PreviewControlHint(LWidget));
      if (LWidget->statusTip() != LLong)
        LWidget->setStatusTip(LLong);
      // Returning false lets the Enter event still reach the widget.
      return false;
    }
    // A tool tip without a bar is left to Qt, which shows it whole.
    if (!LWidget->toolTip().contains(u'|'))
      return false;
    QToolTip::showText(static_cast<QHelpEvent*>(AEvent)->globalPos(), PreviewShortHint(LWidget->toolTip()), LWidget);
    // Consuming the event stops Qt from also showing the full "short|long" text.
    return true;
  }

private:
  QWidget* FWindow;
};

// Looks the icon up by its theme name and falls back to the current style's standard pixmap when
// the theme has no icon of that name.
QIcon PreviewThemeIcon(const char* AName, QStyle::StandardPixmap AFallback)
{
  return QIcon::fromTheme(QString::fromLatin1(AName), QApplication::style()->standardIcon(AFallback));
}

} // namespace

// The bar stretches across the window but keeps the height its size hint gives.
TPreviewStatusBar::TPreviewStatusBar(QWidget* AParent) : QWidget(AParent)
{
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// AIndex must be a panel index below KPanelCount. An unchanged text causes no repaint, and a
// changed one repaints only its own panel.
void TPreviewStatusBar::SetPanelText(int32_t AIndex, const QString& AText)
{
  if (FPanels[size_t(AIndex)].Text == AText)
    return;
  FPanels[size_t(AIndex)].Text = AText;
  update(PanelRect(AIndex));
}

void TPreviewStatusBar::SetPanelWidth(int32_t AIndex, int32_t AWidth)
{
  // Negative widths are clamped to 0. Since a width moves every later panel, the whole bar is
  // repainted, not just this panel.
  AWidth = std::max(AWidth, 0);
  if (FPanels[size_t(AIndex)].Width == AWidth)
    return;
  FPanels[size_t(AIndex)].Width = AWidth;
  update();
}

void TPreviewStatusBar::SetPanelCentered(int32_t AIndex, bool AValue)
{
  // Repaints the panel even when the flag is unchanged.
  FPanels[size_t(AIndex)].Centered = AValue;
  update(PanelRect(AIndex));
}

// The left edge is the sum of the earlier widths. The last panel takes the rest of the bar, but is
// never narrower than its own width: with widths 120, 50 and 400 on an 869-pixel bar, panel 2
// starts at 170 and is max(699, 400) = 699 wide.
QRect TPreviewStatusBar::PanelRect(int32_t AIndex) const
{
  int32_t LLeft = 0;
  for (int32_t LIndex = 0; LIndex < AIndex; ++LIndex)
    LLeft += FPanels[size_t(LIndex)].Width;
  const int32_t LWidth = AIndex == KPanelCount - 1 ? std::max(width() - LLeft, FPanels[size_t(AIndex)].Width)
                                                   : FPanels[size_t(AIndex)].Width;
  return QRect(LLeft, 0, LWidth, height());
}

QSize TPreviewStatusBar::sizeHint() const
{
  // The width is the right edge of the stretched last panel, so it follows the bar's current
  // width. The height is the font height plus 8, with 24 as the minimum.
  return QSize(PanelRect(KPanelCount - 1).right(), std::max(fontMetrics().height() + 8, 24));
}

QSize TPreviewStatusBar::minimumSizeHint() const
{
  // A minimum width of 0 lets the window shrink the bar below the sum of its panel widths.
  return QSize(0, sizeHint().height());
}

void TPreviewStatusBar::paintEvent(QPaintEvent*)
{
  ProtectEvent(
      [&]
      {
        // Fills the background, draws a separator along the top, draws a divider at the right edge
        // of every panel but the last, and draws each text inset by 2 pixels, either centered or
        // left aligned.
        QPainter LPainter(this);
        LPainter.fillRect(rect(), palette().window());
        LPainter.setPen(palette().color(QPalette::Mid));
        LPainter.drawLine(0, 0, width(), 0);
        for (int32_t LIndex = 0; LIndex < KPanelCount; ++LIndex)
        {
          const QRect LRect = PanelRect(LIndex);
          if (LIndex < KPanelCount - 1)
          {
            LPainter.setPen(palette().color(QPalette::Mid));
            LPainter.drawLine(LRect.right(), 3, LRect.right(), height() - 3);
          }
          LPainter.setPen(palette().color(QPalette::WindowText));
          const int LFlags = Qt::AlignVCenter | Qt::TextSingleLine |
                             (FPanels[size_t(LIndex)].Centered ? Qt::AlignHCenter : Qt::AlignLeft);
          LPainter.drawText(LRect.adjusted(2, 0, -2, 0), LFlags, FPanels[size_t(LIndex)].Text);
        }
      });
}

TPrintPreviewForm::TPrintPreviewForm(QWidget* AOwner)
    : TMyForm(AOwner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint)
{
  setObjectName(QStringLiteral("PrintPreviewForm"));
  setWindowTitle(QStringLiteral("Print Preview"));
  QFont LFont(QStringLiteral("Tahoma"));
  LFont.setPixelSize(11);
  setFont(LFont);
  setSizeGripEnabled(false);
  resize(869, 520);

  // The router is only made here; showEvent and hideEvent install it on the application and remove
  // it again.
  FHintRouter = new TPreviewHintRouter(this);
  // The images come first because each action made in CreateActions takes the next image index,
  // and the bar built below needs both the actions and the images.
  CreateImages();
  CreateActions();

  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->setSpacing(0);

  PopupMenuZoom = new QMenu(this);
  PopupMenuZoom->setObjectName(QStringLiteral("PopupMenuZoom"));
  // Each menu entry carries its percent and sets that exact scale when chosen; this menu is
  // dropped down from the Zoom button.
  for (const int32_t LPercent : {25, 50, 75, 100, 125, 150, 175, 200, 300, 400})
  {
    QAction* LItem = PopupMenuZoom->addAction(QStringLiteral("%1%").arg(LPercent));
    LItem->setData(LPercent);
    connect(LItem, &QAction::triggered, this, [this, LPercent] { ProtectEvent([&] { PercentClick(LPercent); }); });
  }

  ButtonBar = new TButtonBar(this);
  ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
  ButtonBar->SetOptions(TButtonBarOptions{TButtonBarOption::opShowCaptions, TButtonBarOption::opShowHints});
  ButtonBar->Defaults().SetButtonSize(60);
  QFont LBarFont(QStringLiteral("Segoe UI"));
  LBarFont.setPointSize(7);
  ButtonBar->setFont(LBarFont);
  ButtonBar->SetImages(ImageList32);
  TButtonBarCollection& LItems = ButtonBar->Items();
  LItems.BeginUpdate();
  // Checkable actions get buttons that may all be up, and each button starts down when its action
  // is already checked.
  const auto LAddButton = [&LItems](TAction* AAction)
  {
    TButtonBarCollectionItem* LItem = LItems.Add();
    LItem->SetAction(AAction);
    if (AAction->isCheckable())
    {
      LItem->SetAllowAllUp(true);
      LItem->SetDown(AAction->isChecked());
    }
    return LItem;
  };
  const auto LAddDivider = [&LItems] { LItems.Add()->SetStyle(TButtonBarItemStyle::stDivider); };
  // The button order on the bar is: the four page moves, the zoom buttons, the four toggles, Print
  // and Exit, separated by dividers.
  for (TAction* LAction : {ActionFirst, ActionPrevious, ActionNext, ActionLast})
    LAddButton(LAction);
  LAddDivider();
  LAddButton(ActionZoomIn);
  LAddButton(ActionZoomOut);
  TButtonBarCollectionItem* LZoom = LAddButton(ActionZoom);
  LZoom->SetDropdownMenu(PopupMenuZoom);
  LAddDivider();
  for (TAction* LAction : {ActionLineNumbers, ActionWordWrap, ActionColors, ActionHighlight})
    LAddButton(LAction);
  LAddDivider();
  LAddButton(ActionPrint);
  LAddDivider();
  LAddButton(ActionExit);
  LItems.EndUpdate();
  // One row of buttons with their captions: the bar takes their height.
  ButtonBar->SetAlign(TAlign::alNone);
  ButtonBar->SetAutoSize(true);
  ButtonBar->setFixedHeight(ButtonBar->height());
  ButtonBar->SetAutoSize(false);
  ButtonBar->SetAlign(TAlign::alTop);
  LLayout->addWidget(ButtonBar);

  PanelPrintPreview = new TMyPanel(this);
  PanelPrintPreview->setObjectName(QStringLiteral("PanelPrintPreview"));
  auto* LPanelLayout = new QVBoxLayout(PanelPrintPreview);
  LPanelLayout->setContentsMargins(0, 0, 0, 2);
  PrintPreview = new TVellocPrintPreview(PanelPrintPreview);
  PrintPreview->setObjectName(QStringLiteral("PrintPreview"));
  PrintPreview->SetBorderStyle(TBorderStyle::bsNone);
  PrintPreview->SetColor(clBtnFace);
  // The preview reports page changes and scale changes back into the status bar, the slider and
  // the action states.
  PrintPreview->OnPreviewPage = [this](QObject*, int32_t APageNumber) { PrintPreviewPreviewPage(APageNumber); };
  PrintPreview->OnScaleChange = [this](QObject*) { PrintPreviewScaleChange(); };
  // Mouse presses on the preview's viewport are turned into zoom steps by eventFilter.
  PrintPreview->viewport()->installEventFilter(this);
  LPanelLayout->addWidget(PrintPreview);
  LLayout->addWidget(PanelPrintPreview, 1);

  StatusBar = new TPreviewStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->SetPanelWidth(CPreviewPanelPage, 120);
  StatusBar->SetPanelWidth(CPreviewPanelScale, 50);
  StatusBar->SetPanelCentered(CPreviewPanelScale, true);
  StatusBar->SetPanelWidth(CPreviewPanelHint, 400);
  // Resizes of the status bar reach eventFilter, which places the slider again.
  StatusBar->installEventFilter(this);
  // The slider is a child of the status bar and is not in any layout, so FormResize positions it
  // by hand.
  TrackBarZoom = new QSlider(Qt::Horizontal, StatusBar);
  TrackBarZoom->setObjectName(QStringLiteral("TrackBarZoom"));
  auto* LStyle = new TPreviewJumpClickStyle;
  // QWidget::setStyle does not take ownership of the style, so parenting the style to the slider
  // frees it together with the slider.
  LStyle->setParent(TrackBarZoom);
  TrackBarZoom->setStyle(LStyle);
  // The same 25 to 400 range that the mouse zoom clamps to.
  TrackBarZoom->setRange(CPreviewMinPercent, CPreviewMaxPercent);
  TrackBarZoom->setValue(100);
  TrackBarZoom->setTickPosition(QSlider::NoTicks);
  TrackBarZoom->setFixedWidth(170);
  connect(TrackBarZoom, &QSlider::valueChanged, this,
          [this](int AValue) { ProtectEvent([&] { TrackBarZoomChange(AValue); }); });
  LLayout->addWidget(StatusBar);

  // FormCreate: the place first, then the texts.
  ReadFormPosition(this, CPreviewPositionName, true);
  TranslateForm(this);
  // Taken after the translation so that FormShow appends the document title to the translated
  // caption, and not to one that already holds a title.
  FOrigCaption = windowTitle();
}

TPrintPreviewForm::~TPrintPreviewForm()
{
  // This also covers a window that is destroyed while the router is still installed, for instance
  // after a hide that hideEvent left alone.
  qApp->removeEventFilter(FHintRouter);
  // The print component outlives this body: it must not keep our printer.
  if (FPrinter && PrintPreview->EditorPrint()->Printer() == FPrinter.get())
    PrintPreview->EditorPrint()->SetPrinter(nullptr);
}

TVellocPrint* TPrintPreviewForm::EditorPrint() const
{
  return PrintPreview->EditorPrint();
}

void TPrintPreviewForm::CreateImages()
{
  // The order of these icons must match the order of the LAdd calls in CreateActions: index 0 is
  // First and index 12 is Exit.
  ImageList32 = new TImageList(32, 32, this);
  ImageList32->setObjectName(QStringLiteral("ImageList32"));
  ImageList32->Add(PreviewThemeIcon("go-first", QStyle::SP_MediaSkipBackward));
  ImageList32->Add(PreviewThemeIcon("go-previous", QStyle::SP_MediaSeekBackward));
  ImageList32->Add(PreviewThemeIcon("go-next", QStyle::SP_MediaSeekForward));
  ImageList32->Add(PreviewThemeIcon("go-last", QStyle::SP_MediaSkipForward));
  ImageList32->Add(PreviewThemeIcon("zoom-in", QStyle::SP_ArrowUp));
  ImageList32->Add(PreviewThemeIcon("zoom-out", QStyle::SP_ArrowDown));
  ImageList32->Add(PreviewThemeIcon("zoom-original", QStyle::SP_FileDialogContentsView));
  ImageList32->Add(PreviewThemeIcon("format-list-ordered", QStyle::SP_FileDialogDetailedView));
  ImageList32->Add(PreviewThemeIcon("format-justify-left", QStyle::SP_FileDialogListView));
  ImageList32->Add(PreviewThemeIcon("color-management", QStyle::SP_DesktopIcon));
  ImageList32->Add(PreviewThemeIcon("format-text-bold", QStyle::SP_FileIcon));
  ImageList32->Add(PreviewThemeIcon("document-print", QStyle::SP_DialogSaveButton));
  ImageList32->Add(PreviewThemeIcon("application-exit", QStyle::SP_DialogCloseButton));
}

void TPrintPreviewForm::CreateActions()
{
  // Counts up with each LAdd call, tying every action to the image at the same position in
  // ImageList32.
  int32_t LImage = 0;
  const auto LAdd = [this, &LImage](const char* AName, const char* ACaption, const char* AShortCut, const char* AHint)
  {
    auto* LAction = new TAction(QString::fromLatin1(ACaption), this);
    LAction->setObjectName(QString::fromLatin1(AName));
    LAction->SetHint(QString::fromLatin1(AHint));
    // An empty shortcut string leaves the action with no shortcut at all.
    if (*AShortCut)
      LAction->setShortcut(QKeySequence(QString::fromLatin1(AShortCut)));
    LAction->SetImageIndex(LImage++);
    addAction(LAction);
    return LAction;
  };
  ActionFirst = LAdd("ActionFirst", "First", "Alt+F", "First|Go to first page");
  ActionPrevious = LAdd("ActionPrevious", "Previous", "Alt+P", "Previous|Go to previous page");
  ActionNext = LAdd("ActionNext", "Next", "Alt+N", "Next|Go to next page");
  ActionLast = LAdd("ActionLast", "Last", "Alt+L", "Last|Go to last page");
  ActionZoomIn = LAdd("ActionZoomIn", "Zoom in", "", "Zoom in");
  ActionZoomOut = LAdd("ActionZoomOut", "Zoom out", "", "Zoom out");
  ActionZoom = LAdd("ActionZoom", "Zoom", "", "Zoom|Zoom In/Out");
  ActionLineNumbers = LAdd("ActionLineNumbers", "Line numbers", "", "Toggle line numbers");
  ActionWordWrap = LAdd("ActionWordWrap", "Word wrap", "", "Toggle word wrap");
  ActionColors = LAdd("ActionColors", "Colors", "", "Toggle colors");
  ActionHighlight = LAdd("ActionHighlight", "Highlight", "", "Toggle highlight");
  ActionPrint = LAdd("ActionPrint", "Print", "Ctrl+P", "Print|Print the file");
  ActionExit = LAdd("ActionExit", "Exit", "", "Exit the print preview");

  // Each toggle is a group of its own that may be all up.
  int32_t LGroup = 1;
  // Group indexes 1 to 4, one per toggle, so that checking one toggle never raises another.
  for (TAction* LAction : {ActionLineNumbers, ActionWordWrap, ActionColors, ActionHighlight})
  {
    LAction->setCheckable(true);
    LAction->SetGroupIndex(LGroup++);
  }

  // Binds an action's execute event to a member method of this form.
  const auto LOn = [this](TAction* AAction, void (TPrintPreviewForm::*AMethod)(QObject*))
  { AAction->SetOnExecute(TAction::TExecuteEvent::Make(this, AMethod)); };
  LOn(ActionFirst, &TPrintPreviewForm::ActionFirstExecute);
  LOn(ActionPrevious, &TPrintPreviewForm::ActionPreviousExecute);
  LOn(ActionNext, &TPrintPreviewForm::ActionNextExecute);
  LOn(ActionLast, &TPrintPreviewForm::ActionLastExecute);
  LOn(ActionZoomIn, &TPrintPreviewForm::ActionZoomInExecute);
  LOn(ActionZoomOut, &TPrintPreviewForm::ActionZoomOutExecute);
  // ActionZoom has no handler: its button only drops the menu down.
  LOn(ActionLineNumbers, &TPrintPreviewForm::ActionLineNumbersExecute);
  LOn(ActionWordWrap, &TPrintPreviewForm::ActionWordWrapExecute);
  LOn(ActionColors, &TPrintPreviewForm::ActionColorsExecute);
  LOn(ActionHighlight, &TPrintPreviewForm::ActionHighlightExecute);
  LOn(ActionPrint, &TPrintPreviewForm::ActionPrintExecute);
  LOn(ActionExit, &TPrintPreviewForm::ActionExitExecute);
}

void TPrintPreviewForm::ActionFirstExecute(QObject*)
{
  PrintPreview->FirstPage();
}

void TPrintPreviewForm::ActionPreviousExecute(QObject*)
{
  PrintPreview->PreviousPage();
}

void TPrintPreviewForm::ActionNextExecute(QObject*)
{
  PrintPreview->NextPage();
}

void TPrintPreviewForm::ActionLastExecute(QObject*)
{
  PrintPreview->LastPage();
}

void TPrintPreviewForm::ActionZoomInExecute(QObject*)
{
  // The zoom buttons go through the same code as mouse presses on the page: left zooms in and
  // right zooms out.
  PrintPreviewMouseDown(Qt::LeftButton);
}

void TPrintPreviewForm::ActionZoomOutExecute(QObject*)
{
  PrintPreviewMouseDown(Qt::RightButton);
}

void TPrintPreviewForm::ActionExitExecute(QObject*)
{
  close();
}

void TPrintPreviewForm::UpdateActions()
{
  // Page moves back are enabled only after page 1, and moves forward only before the last page: on
  // page 1 of 1 all four are disabled.
  const int32_t LPage = PrintPreview->PageNumber();
  const int32_t LCount = PrintPreview->PageCount();
  ActionFirst->setEnabled(LPage > 1);
  ActionPrevious->setEnabled(LPage > 1);
  ActionNext->setEnabled(LPage < LCount);
  ActionLast->setEnabled(LPage < LCount);
  // Colors can only be used while Highlight is checked, which is the rule ActionHighlightExecute
  // keeps.
  ActionColors->setEnabled(ActionHighlight->isChecked());
}

// Runs on every non-spontaneous show: the preview goes back to page 1 at 100%, and the checks are
// taken from the print component's current settings.
void TPrintPreviewForm::FormShow()
{
  TVellocPrint* LPrint = EditorPrint();
  PrintPreview->FirstPage();
  PrintPreview->UpdatePreview();
  const QString LPrinterName = PreviewPrinterName(LPrint);
  // Without a known printer name, the Print button keeps the hint it was given in CreateActions.
  if (!LPrinterName.isEmpty())
    ActionPrint->SetHint(
        Format(LanguageDataModule().GetConstant(QStringLiteral("PreviewPrintFile")), {LPrinterName, LPrinterName}));
  PrintPreview->SetScalePercent(100);
  ActionLineNumbers->setChecked(LPrint->LineNumbers());
  ActionWordWrap->setChecked(LPrint->Wrap());
  ActionColors->setChecked(LPrint->Colors());
  ActionHighlight->setChecked(LPrint->Highlight());
  // From the caption as designed (or translated): a second showing does
  // not add the title again.
  if (!LPrint->Title().isEmpty())
    SetFormCaption(this, nullptr, FOrigCaption + QStringLiteral(" - ") + LPrint->Title());
  ApplyMenuBarOptions({ButtonBar});
  if (PrintPreview->isVisible() && PrintPreview->isEnabled())
    PrintPreview->setFocus();
  // Called last, after the page and the Highlight check have both been set.
  UpdateActions();
}

void TPrintPreviewForm::FormResize()
{
  // Keeps the slider right-aligned with a 12-pixel margin and vertically centered, and never
  // taller than the bar: on an 869×24 bar, with a 20-pixel size hint, the slider sits at x = 869 −
  // 170 − 12 = 687 and y = 2.
  const int32_t LHeight = std::min(TrackBarZoom->sizeHint().height(), StatusBar->height());
  TrackBarZoom->setGeometry(StatusBar->width() - TrackBarZoom->width() - CPreviewTrackBarMargin,
                            (StatusBar->height() - LHeight) / 2, TrackBarZoom->width(), LHeight);
}

// The right or middle button zooms out by 25 down to 25, while the left button zooms in by 25 up
// to 400, or jumps to 100 from whole-page mode. Any other button changes nothing: at 100, a left
// click gives 125, and at 25, a right click stays at 25.
void TPrintPreviewForm::PrintPreviewMouseDown(Qt::MouseButton AButton)
{
  const auto LFocus = [this]
  {
    if (PrintPreview->isVisible() && PrintPreview->isEnabled())
      PrintPreview->setFocus();
  };
  LFocus();
  const int32_t LPercent = PrintPreview->ScalePercent();
  int32_t LNew = LPercent;
  if (AButton == Qt::RightButton || AButton == Qt::MiddleButton)
    LNew = std::max(LPercent - CPreviewPercentStep, CPreviewMinPercent);
  else if (AButton == Qt::LeftButton)
    LNew = PrintPreview->ScaleMode() == TVellocPreviewScale::pscWholePage
               ? 100
               : std::min(LPercent + CPreviewPercentStep, CPreviewMaxPercent);
  else
    return;
  PrintPreview->SetScalePercent(LNew);
  LFocus();
}

void TPrintPreviewForm::PercentClick(int32_t APercent)
{
  PrintPreview->SetScalePercent(APercent);
}

void TPrintPreviewForm::TrackBarZoomChange(int AValue)
{
  PrintPreview->SetScalePercent(AValue);
}

void TPrintPreviewForm::PrintPreviewScaleChange()
{
  const int32_t LPercent = PrintPreview->ScalePercent();
  // Shown as a whole percent, for example "125%".
  StatusBar->SetPanelText(CPreviewPanelScale, Format(QStringLiteral("%d%%"), {LPercent}));
  if (TrackBarZoom->value() != LPercent)
  {
    // The track bar follows; its own change would only set the same again.
    const QSignalBlocker LBlocker(TrackBarZoom);
    TrackBarZoom->setValue(LPercent);
  }
}

void TPrintPreviewForm::PrintPreviewPreviewPage(int32_t APageNumber)
{
  const QString LText =
      Format(LanguageDataModule().GetConstant(QStringLiteral("PreviewPage")), {APageNumber, PrintPreview->PageCount()});
  StatusBar->SetPanelText(CPreviewPanelPage, LText);
  // The page panel is sized to fit its text plus 16 pixels, which shifts the scale and hint panels
  // to its right.
  StatusBar->SetPanelWidth(CPreviewPanelPage, StatusBar->fontMetrics().horizontalAdvance(LText) + 16);
  // A new page changes which page moves are possible.
  UpdateActions();
}

void TPrintPreviewForm::ApplicationEventsHint(const QString& AHint)
{
  StatusBar->SetPanelText(CPreviewPanelHint, AHint);
}

void TPrintPreviewForm::ActionLineNumbersExecute(QObject*)
{
  TVellocPrint* LPrint = EditorPrint();
  // Line numbers and their place in the margin are switched together. Only a repaint follows, with
  // no new layout.
  LPrint->SetLineNumbers(!LPrint->LineNumbers());
  LPrint->SetLineNumbersInMargin(LPrint->LineNumbers());
  ActionLineNumbers->setChecked(LPrint->LineNumbers());
  PrintPreview->viewport()->update();
}

void TPrintPreviewForm::ActionWordWrapExecute(QObject*)
{
  TVellocPrint* LPrint = EditorPrint();
  // Wrapping changes where the lines break, so the pages are laid out again before the repaint.
  LPrint->SetWrap(!LPrint->Wrap());
  ActionWordWrap->setChecked(LPrint->Wrap());
  PrintPreview->UpdatePreview();
  PrintPreview->viewport()->update();
}

void TPrintPreviewForm::ActionColorsExecute(QObject*)
{
  TVellocPrint* LPrint = EditorPrint();
  LPrint->SetColors(!LPrint->Colors());
  ActionColors->setChecked(LPrint->Colors());
  PrintPreview->viewport()->update();
}

void TPrintPreviewForm::ActionHighlightExecute(QObject*)
{
  TVellocPrint* LPrint = EditorPrint();
  // Turning Highlight off while Colors is on switches Colors off first, so Colors is never left on
  // without Highlight; UpdateActions then disables the Colors button.
  if (LPrint->Highlight() && LPrint->Colors())
    ActionColorsExecute(ActionColors);
  LPrint->SetHighlight(!LPrint->Highlight());
  ActionHighlight->setChecked(LPrint->Highlight());
  // Highlighting changes how tokens are measured: the pages are laid out
  // again, or the sheet would stay blank until the next layout.
  PrintPreview->UpdatePreview();
  UpdateActions();
  PrintPreview->viewport()->update();
}

void RunPrintJob(QPrinter* APrinter, const std::function<void()>& AJob)
{
  // A PDF file is written beside its target and renamed over it only once
  // the job is done: a failed job leaves no half-written file, and an older
  // file of that name stays as it was.
  const QString LTarget = APrinter->outputFormat() == QPrinter::PdfFormat ? APrinter->outputFileName() : QString();
  // For any output other than PDF, the target stays empty: no temporary file is made, the restore
  // does nothing, and the job writes directly.
  std::unique_ptr<QTemporaryFile> LTemporary;
  if (!LTarget.isEmpty())
  {
    const QFileInfo LInfo(LTarget);
    // The temporary file is made in the target's own directory, so the later std::rename stays on
    // one file system.
    LTemporary =
        std::make_unique<QTemporaryFile>(LInfo.absoluteDir().filePath(LInfo.fileName() + QStringLiteral(".XXXXXX")));
    if (!LInfo.absoluteDir().exists() || !LTemporary->open())
    {
      const QString LReason =
          LInfo.absoluteDir().exists() ? LTemporary->errorString() : QStringLiteral("No such file or directory");
      throw EVellocPrintException(QStringLiteral("Cannot open \"%1\": %2").arg(LTarget, LReason));
    }
    // Only its name is needed: the printer opens the file itself once its output name points
    // there.
    LTemporary->close();
    APrinter->setOutputFileName(LTemporary->fileName());
  }
  // Puts the printer's original output name back on every way out of this function, including a
  // job that throws, so the printer never keeps the temporary name.
  struct TRestoreName
  {
    QPrinter* Printer;
    QString Name;
    ~TRestoreName()
    {
      if (!Name.isEmpty())
        Printer->setOutputFileName(Name);
    }
  } LRestore{APrinter, LTarget};
  AJob();
  if (LTemporary)
  {
    // An existing target passes its permissions on to the new file. Otherwise the file is readable
    // by everyone and writable only by its owner.
    const QFileDevice::Permissions LPermissions =
        QFileInfo::exists(LTarget)
            ? QFile::permissions(LTarget)
            : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(LTemporary->fileName(), LPermissions);
    // If this fails, the throw leaves the temporary file to be removed by its destructor, and the
    // old target stays as it was.
    if (std::rename(QFile::encodeName(LTemporary->fileName()).constData(), QFile::encodeName(LTarget).constData()) != 0)
      throw EVellocPrintException(
          QStringLiteral("Cannot write \"%1\": %2").arg(LTarget, QString::fromLocal8Bit(std::strerror(errno))));
    // The file now lives under the target's name, so nothing is removed when the temporary object
    // goes away.
    LTemporary->setAutoRemove(false);
  }
}

void TPrintPreviewForm::ActionPrintExecute(QObject*)
{
  TVellocPrint* LPrint = EditorPrint();
  QPrinter* LPrinter = LPrint->Printer();
  if (!LPrinter)
  {
    // With no printer on the print component, the form's own high-resolution printer is made once
    // and kept, so the choices made in the dialog stay in place for the next print from this
    // window.
    if (!FPrinter)
      FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    LPrinter = FPrinter.get();
  }
  // At least 1, so that the dialog's page range stays valid for an empty document.
  const int32_t LPageCount = std::max(PrintPreview->PageCount(), 1);
  QPrintDialog LDialog(LPrinter, this);
  LDialog.setObjectName(QStringLiteral("PrintDialog"));
  LDialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange);
  LDialog.setMinMax(1, LPageCount);
  LDialog.setFromTo(1, LPageCount);
  LDialog.setPrintRange(QAbstractPrintDialog::AllPages);
  if (RunModal(&LDialog) != QDialog::Accepted)
    return;
  LPrint->SetCopies(std::max(LPrinter->copyCount(), 1));
  LPrint->SetSelectedOnly(false);
  int32_t LFirst = 1;
  // These are passed as 1 and −1 when the dialog's range is all pages.
  int32_t LLast = -1;
  if (LDialog.printRange() == QAbstractPrintDialog::PageRange)
  {
    LFirst = LDialog.fromPage();
    LLast = LDialog.toPage();
  }
  // The pages are laid out for the printer the job goes to.
  LPrint->SetPrinter(LPrinter);
  try
  {
    RunPrintJob(LPrinter, [&] { LPrint->Print(LFirst, LLast); });
  }
  catch (const Exception& E)
  {
    // The pages were laid out for the printer, so the preview is laid out again, both after a
    // failure and after success.
    PrintPreview->UpdatePreview();
    ShowErrorMessage(E.Message());
    return;
  }
  PrintPreview->UpdatePreview();
}

void TPrintPreviewForm::done(int AResult)
{
  // FormClose: the place is kept, then the window frees itself.
  if (!FClosed)
  {
    FClosed = true;
    ProtectEvent([this] { WriteFormPosition(this, CPreviewPositionName, true); });
  }
  TMyForm::done(AResult);
  // Every close frees the window, and the QPointer in PreviewFormInstance then becomes null.
  deleteLater();
}

bool TPrintPreviewForm::event(QEvent* AEvent)
{
  // The status tips set by the router arrive here as the pointer enters controls of this window,
  // and are written into the hint panel.
  if (AEvent->type() == QEvent::StatusTip)
  {
    ApplicationEventsHint(static_cast<QStatusTipEvent*>(AEvent)->tip());
    return true;
  }
  return TMyForm::event(AEvent);
}

bool TPrintPreviewForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        // A press on the viewport zooms by its button, and a resize of the status bar places the
        // slider again. Neither event is consumed.
        if (AWatched == PrintPreview->viewport() && AEvent->type() == QEvent::MouseButtonPress)
          PrintPreviewMouseDown(static_cast<QMouseEvent*>(AEvent)->button());
        else if (AWatched == StatusBar && AEvent->type() == QEvent::Resize)
          FormResize();
      });
  return TMyForm::eventFilter(AWatched, AEvent);
}

void TPrintPreviewForm::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  qApp->installEventFilter(FHintRouter);
  // A spontaneous show, such as a restore from minimized, keeps the current page, scale and checks
  // instead of running FormShow again.
  if (!AEvent->spontaneous())
    ProtectEvent([this] { FormShow(); });
}

void TPrintPreviewForm::hideEvent(QHideEvent* AEvent)
{
  // Only a hide made by the program removes the router; the destructor removes it in any case.
  if (!AEvent->spontaneous())
    qApp->removeEventFilter(FHintRouter);
  TMyForm::hideEvent(AEvent);
}

void TPrintPreviewForm::resizeEvent(QResizeEvent* AEvent)
{
  TMyForm::resizeEvent(AEvent);
  // Called after the base handler, so the status bar's new width is used when placing the slider.
  FormResize();
}

TPrintPreviewForm* PrintPreviewForm()
{
  // Made without an owner on the first call, and again after the previous window has freed itself
  // in done.
  if (!PreviewFormInstance())
    PreviewFormInstance() = new TPrintPreviewForm(nullptr);
  return PreviewFormInstance();
}
