/*
 * Shows one page of a TVellocPrint as a scaled sheet inside a scroll area. SizeChanged works out
 * the sheet size in screen pixels from the printer's physical page size and the scale mode, and
 * centres the sheet when it fits. UpdateScrollbars maps that layout onto Qt's bars, and Paint
 * draws the sheet, then lets the print component draw the page through a transform from printer
 * pixels to the sheet. Scrolling keeps FScrollPosition between zero and the negative overflow. In
 * whole-page mode the vertical bar counts pages instead of pixels, and page or scale changes are
 * reported through OnPreviewPage and OnScaleChange.
 */
#include "Velloc.Print.Preview.h"

#include "ErrorBoundary.h"
#include "Font.h"
#include "Velloc.Print.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTransform>
#include <QWheelEvent>
#include <algorithm>

namespace
{

// Free space around the sheet on every side.
constexpr int32_t Border = 12;
// One wheel notch in angleDelta units. Each full step scrolls this many pixels, or turns one page
// when Ctrl is held.
constexpr int32_t WheelStep = 120;

} // namespace

TVellocPrintPreview::TVellocPrintPreview(QWidget* AParent) : QAbstractScrollArea(AParent)
{
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  // Paint fills the whole viewport itself, so Qt need not clear it first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  // Bar actions drive scrolling rather than value changes, so HorizontalAction and VerticalAction
  // can choose each new position themselves.
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, &TVellocPrintPreview::HorizontalAction);
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &TVellocPrintPreview::VerticalAction);
  UpdateScrollbars();
}

TVellocPrintPreview::~TVellocPrintPreview() = default;

TVellocPrint* TVellocPrintPreview::EditorPrint()
{
  // The component is parented to this widget, so Qt frees it with the preview. FEditorPrint is a
  // QPointer and empties if the component goes earlier.
  if (!FEditorPrint)
    FEditorPrint = new TVellocPrint(this);
  return FEditorPrint;
}

void TVellocPrintPreview::SetEditorPrint(TVellocPrint* AValue)
{
  // The layout depends on the new component's printer metrics, so it is worked out again before
  // the repaint.
  FEditorPrint = AValue;
  SizeChanged();
  viewport()->update();
}

void TVellocPrintPreview::SetBorderStyle(TBorderStyle AValue)
{
  if (FBorderStyle == AValue)
    return;
  FBorderStyle = AValue;
  // The frame width changes the viewport size, so the sheet is laid out again.
  setFrameStyle(AValue == TBorderStyle::bsSingle ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
  SizeChanged();
}

void TVellocPrintPreview::SetColor(TColor AValue)
{
  if (FColor == AValue)
    return;
  FColor = AValue;
  viewport()->update();
}

void TVellocPrintPreview::SetPageBackgroundColor(TColor AValue)
{
  if (FPageBackgroundColor == AValue)
    return;
  FPageBackgroundColor = AValue;
  viewport()->update();
}

void TVellocPrintPreview::DoScaleChange()
{
  if (OnScaleChange)
    OnScaleChange(this);
}

void TVellocPrintPreview::DoPreviewPage()
{
  if (OnPreviewPage)
    OnPreviewPage(this, FPageNumber);
}

void TVellocPrintPreview::SetScaleMode(TVellocPreviewScale AValue)
{
  if (FScaleMode == AValue)
    return;
  FScaleMode = AValue;
  // A new scale gives a new virtual size, and the old offset may lie outside it, so scrolling
  // starts again from the top left.
  FScrollPosition = QPoint(0, 0);
  SizeChanged();
  UpdateScrollbars();
  DoScaleChange();
  viewport()->update();
}

void TVellocPrintPreview::SetScalePercent(int32_t AValue)
{
  // Setting the current percent again still switches to user scale through SetScaleMode, which
  // returns at once when that is already the mode.
  if (FScalePercent == AValue)
    SetScaleMode(TVellocPreviewScale::pscUserScaled);
  else
  {
    FScaleMode = TVellocPreviewScale::pscUserScaled;
    FScrollPosition = QPoint(0, 0);
    FScalePercent = AValue;
    SizeChanged();
    UpdateScrollbars();
    viewport()->update();
  }
  DoScaleChange();
}

int32_t TVellocPrintPreview::PageCount()
{
  // Creates the print component through EditorPrint if none is set yet.
  return EditorPrint()->PageCount();
}

int32_t TVellocPrintPreview::ClientWidth() const
{
  return viewport()->width();
}

int32_t TVellocPrintPreview::ClientHeight() const
{
  return viewport()->height();
}

void TVellocPrintPreview::FirstPage()
{
  FPageNumber = 1;
  DoPreviewPage();
  UpdateScrollbars();
  viewport()->update();
}

void TVellocPrintPreview::LastPage()
{
  // Without a component the page number stays as it was; with an empty one it becomes 1.
  if (FEditorPrint)
    FPageNumber = std::max(FEditorPrint->PageCount(), 1);
  DoPreviewPage();
  UpdateScrollbars();
  viewport()->update();
}

void TVellocPrintPreview::NextPage()
{
  ++FPageNumber;
  // The number is clamped into 1..PageCount, so on the last page it stays there, and a count of
  // zero gives 1.
  if (FEditorPrint)
    FPageNumber = std::max(std::min(FPageNumber, FEditorPrint->PageCount()), 1);
  DoPreviewPage();
  UpdateScrollbars();
  viewport()->update();
}

void TVellocPrintPreview::PreviousPage()
{
  --FPageNumber;
  if (FEditorPrint)
    FPageNumber = std::max(FPageNumber, 1);
  DoPreviewPage();
  UpdateScrollbars();
  viewport()->update();
}

void TVellocPrintPreview::UpdatePreview()
{
  // The scale mode and percent are saved, and the scale is set to 100 while the pages are laid out
  // again; both are then restored. A user scale is restored through SetScalePercent so that its
  // percent returns too.
  const TVellocPreviewScale LMode = FScaleMode;
  const int32_t LPercent = FScalePercent;
  SetScalePercent(100);
  EditorPrint()->UpdatePages();
  SizeChanged();
  viewport()->update();
  SetScaleMode(LMode);
  if (LMode == TVellocPreviewScale::pscUserScaled)
    SetScalePercent(LPercent);
  // The new layout may have fewer pages: with 5 pages before and 3 now, page 5 becomes page 3.
  FPageNumber = std::max(std::min(FPageNumber, PageCount()), 1);
  DoPreviewPage();
  UpdateScrollbars();
}

void TVellocPrintPreview::Print()
{
  if (!FEditorPrint)
    return;
  // Pages 1 to -1 asks for every page. The job lays the pages out on the printer's painter, so the
  // preview lays them out again for the screen afterwards.
  FEditorPrint->Print(1, -1);
  UpdatePreview();
}

void TVellocPrintPreview::SizeChanged()
{
  if (!FEditorPrint)
    return;
  // Sizes are in printer device pixels. The max with 1 keeps the divisions below from dividing by
  // zero when the metrics are empty.
  TVellocPrinterInfo& LInfo = *FEditorPrint->PrinterInfo();
  const int32_t LPhysicalWidth = std::max(LInfo.PhysicalWidth(), 1);
  const int32_t LPhysicalHeight = std::max(LInfo.PhysicalHeight(), 1);
  int32_t LWidth = 0;
  int32_t LHeight = 0;
  switch (FScaleMode)
  {
  // Whole page: fit the page into the viewport less the borders, keeping its aspect. With a
  // viewport of 800 by 600 and a page of 2000 by 3000, the area is 776 by 576 and the fit width is
  // 576*2000/3000 = 384, which is narrower, so the sheet is 384 by 576.
  case TVellocPreviewScale::pscWholePage:
  {
    LWidth = ClientWidth() - 2 * Border;
    LHeight = ClientHeight() - 2 * Border;
    const int32_t LFitWidth = MulDiv(LHeight, LPhysicalWidth, LPhysicalHeight);
    if (LFitWidth < LWidth)
      LWidth = LFitWidth;
    else
      LHeight = MulDiv(LWidth, LPhysicalHeight, LPhysicalWidth);
    break;
  }
  // Page width: the sheet fills the viewport width less the borders, and its height follows the
  // page's aspect, so a tall page scrolls vertically.
  case TVellocPreviewScale::pscPageWidth:
    LWidth = ClientWidth() - 2 * Border;
    LHeight = MulDiv(LWidth, LPhysicalHeight, LPhysicalWidth);
    break;
  // User scale converts printer pixels to screen pixels by the ratio of the two dpi values, then
  // applies the percent. A page 2400 pixels wide at 600 dpi on a 96-dpi screen is 384 pixels at
  // 100 and 576 at 150.
  case TVellocPreviewScale::pscUserScaled:
    LWidth =
        MulDiv(MulDiv(LPhysicalWidth, viewport()->logicalDpiX(), std::max(LInfo.XPixPerInch(), 1)), FScalePercent, 100);
    LHeight = MulDiv(MulDiv(LPhysicalHeight, viewport()->logicalDpiY(), std::max(LInfo.YPixPerInch(), 1)),
                     FScalePercent, 100);
    break;
  }
  // A viewport smaller than the borders gives negative sizes, which are held at zero.
  FPageSize = QSize(std::max(LWidth, 0), std::max(LHeight, 0));
  FVirtualSize = QSize(FPageSize.width() + 2 * Border, FPageSize.height() + 2 * Border);
  FVirtualOffset = QPoint(Border, Border);
  // When the virtual area is smaller than the viewport, the sheet is centred in the spare space.
  // For example, a viewport 800 wide and a virtual width of 408 give an offset of 12 + 196 = 208.
  if (FVirtualSize.width() < ClientWidth())
    FVirtualOffset.rx() += (ClientWidth() - FVirtualSize.width()) / 2;
  if (FVirtualSize.height() < ClientHeight())
    FVirtualOffset.ry() += (ClientHeight() - FVirtualSize.height()) / 2;
  // The layout changed, so any old scroll position is dropped.
  FScrollPosition = QPoint(0, 0);
  UpdateScrollbars();
}

void TVellocPrintPreview::UpdateScrollbars()
{
  // This flag is set while the bars change, so the action handlers ignore any bar action fired in
  // the meantime.
  FUpdatingScrollbars = true;
  QScrollBar* LHorizontal = horizontalScrollBar();
  QScrollBar* LVertical = verticalScrollBar();
  // A bar with nothing to scroll stays in place, disabled.
  const auto LSet = [](QScrollBar* ABar, int AMinimum, int AMaximum, int APage, int APosition)
  {
    // Blocks the bar's signals while its range and value are set, so setting them raises no
    // actions.
    const QSignalBlocker LBlocker(ABar);
    ABar->setRange(AMinimum, std::max(AMaximum, AMinimum));
    ABar->setPageStep(std::max(APage, 1));
    ABar->setValue(APosition);
    ABar->setEnabled(AMaximum > AMinimum);
  };
  // Windows ranges count the page in; Qt's maximum is the last top position.
  const auto LSetSpan = [&LSet](QScrollBar* ABar, int ALength, int APage, int APosition)
  { LSet(ABar, 0, ALength - APage, APage, APosition); };
  // In whole-page mode the sheet always fits, so there is no horizontal bar. The vertical bar runs
  // over pages 1 to the page count with a page step of 1, and its value is the current page
  // number.
  if (FScaleMode == TVellocPreviewScale::pscWholePage)
  {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int32_t LCount = FEditorPrint ? std::max(FEditorPrint->PageCount(), 1) : 1;
    LSet(LVertical, 1, LCount, 1, FPageNumber);
  }
  else
  {
    setHorizontalScrollBarPolicy(FScaleMode == TVellocPreviewScale::pscPageWidth ? Qt::ScrollBarAlwaysOff
                                                                                 : Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Only a user scale can be wider than the viewport, so only then is the horizontal bar filled.
    // Scroll positions are zero or negative and bar values are their negation: a virtual height of
    // 1000 in a 600-high viewport gives a range of 0 to 400, and a scroll of -150 shows as 150.
    if (FScaleMode == TVellocPreviewScale::pscUserScaled)
      LSetSpan(LHorizontal, FVirtualSize.width(), ClientWidth(), -FScrollPosition.x());
    LSetSpan(LVertical, FVirtualSize.height(), ClientHeight(), -FScrollPosition.y());
  }
  FUpdatingScrollbars = false;
}

void TVellocPrintPreview::ScrollHorzTo(int32_t AX)
{
  // Positions run from ClientWidth minus the virtual width up to 0; with a viewport of 600 and a
  // virtual width of 1000, that is -400..0. When the virtual area fits, both bounds come to 0.
  AX = std::min(std::max(AX, ClientWidth() - FVirtualSize.width()), 0);
  // An unchanged position skips the bar update and the repaint.
  if (AX == FScrollPosition.x())
    return;
  FScrollPosition.setX(AX);
  UpdateScrollbars();
  viewport()->update();
}

void TVellocPrintPreview::ScrollVertTo(int32_t AY)
{
  AY = std::min(std::max(AY, ClientHeight() - FVirtualSize.height()), 0);
  if (AY == FScrollPosition.y())
    return;
  FScrollPosition.setY(AY);
  UpdateScrollbars();
  viewport()->update();
}

void TVellocPrintPreview::HorizontalAction(int AAction)
{
  // Actions raised while UpdateScrollbars itself changes the bars are ignored.
  if (FUpdatingScrollbars)
    return;
  // In whole-page mode the horizontal bar is off and nothing scrolls sideways.
  if (FScaleMode != TVellocPreviewScale::pscWholePage)
  {
    const int32_t LX = FScrollPosition.x();
    switch (AAction)
    {
    // A line step is a tenth of the viewport and a page step is half. A step toward the start
    // moves the content right, so the position grows toward 0.
    case QAbstractSlider::SliderSingleStepSub: ScrollHorzTo(LX + ClientWidth() / 10); break;
    case QAbstractSlider::SliderSingleStepAdd: ScrollHorzTo(LX - ClientWidth() / 10); break;
    case QAbstractSlider::SliderPageStepSub: ScrollHorzTo(LX + ClientWidth() / 2); break;
    case QAbstractSlider::SliderPageStepAdd: ScrollHorzTo(LX - ClientWidth() / 2); break;
    case QAbstractSlider::SliderMove: ScrollHorzTo(-horizontalScrollBar()->sliderPosition()); break;
    case QAbstractSlider::SliderToMinimum: ScrollHorzTo(0); break;
    // A target past the end is clamped by ScrollHorzTo to the last position.
    case QAbstractSlider::SliderToMaximum: ScrollHorzTo(-FVirtualSize.width()); break;
    default: break;
    }
  }
  // The bar shows the position taken, not the one it moved to itself.
  UpdateScrollbars();
  // Qt emits actionTriggered before it applies the action, then moves the slider to
  // sliderPosition. Setting sliderPosition to the value computed here keeps the bar where the
  // preview actually is.
  horizontalScrollBar()->setSliderPosition(horizontalScrollBar()->value());
}

void TVellocPrintPreview::VerticalAction(int AAction)
{
  if (FUpdatingScrollbars)
    return;
  const int32_t LY = FScrollPosition.y();
  switch (AAction)
  {
  case QAbstractSlider::SliderSingleStepSub: ScrollVertTo(LY + ClientHeight() / 10); break;
  case QAbstractSlider::SliderSingleStepAdd: ScrollVertTo(LY - ClientHeight() / 10); break;
  // Paging through the vertical bar's trough turns pages rather than scrolling by a screen.
  case QAbstractSlider::SliderPageStepSub:
    if (FPageNumber > 1)
      --FPageNumber;
    viewport()->update();
    break;
  case QAbstractSlider::SliderPageStepAdd:
    // The page number is held to the component's page count; without a component it never grows.
    if (FEditorPrint && FPageNumber < FEditorPrint->PageCount())
      ++FPageNumber;
    viewport()->update();
    break;
  case QAbstractSlider::SliderMove: ScrollVertTo(-verticalScrollBar()->sliderPosition()); break;
  case QAbstractSlider::SliderToMinimum: ScrollVertTo(0); break;
  case QAbstractSlider::SliderToMaximum: ScrollVertTo(-FVirtualSize.height()); break;
  default: break;
  }
  UpdateScrollbars();
  verticalScrollBar()->setSliderPosition(verticalScrollBar()->value());
}

void TVellocPrintPreview::keyPressEvent(QKeyEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        switch (AEvent->key())
        {
        // Page keys turn pages and refresh the bar, which counts pages in whole-page mode. Arrow
        // keys scroll by a tenth of the viewport.
        case Qt::Key_PageUp:
          if (FPageNumber > 1)
            --FPageNumber;
          UpdateScrollbars();
          break;
        case Qt::Key_PageDown:
          if (FPageNumber < PageCount())
            ++FPageNumber;
          UpdateScrollbars();
          break;
        case Qt::Key_Left: ScrollHorzTo(FScrollPosition.x() + ClientWidth() / 10); break;
        case Qt::Key_Right: ScrollHorzTo(FScrollPosition.x() + ClientWidth() / -10); break;
        case Qt::Key_Up: ScrollVertTo(FScrollPosition.y() + ClientHeight() / 10); break;
        case Qt::Key_Down: ScrollVertTo(FScrollPosition.y() + ClientHeight() / -10); break;
        // Other keys go to the base class; they are not accepted here and cause no repaint.
        default: QAbstractScrollArea::keyPressEvent(AEvent); return;
        }
        AEvent->accept();
        viewport()->update();
      });
}

void TVellocPrintPreview::wheelEvent(QWheelEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        const bool LCtrl = AEvent->modifiers().testFlag(Qt::ControlModifier);
        // Deltas are summed so that small steps, as from a touchpad, add up to whole notches.
        // Three deltas of 40 make one step of 120, and any remainder carries over to the next
        // event.
        FWheelAccumulator += AEvent->angleDelta().y();
        while (std::abs(FWheelAccumulator) >= WheelStep)
        {
          if (FWheelAccumulator > 0)
          {
            FWheelAccumulator -= WheelStep;
            // Ctrl turns pages while there is a page to turn to; at the first or last page it
            // scrolls instead.
            if (LCtrl && FPageNumber > 1)
              PreviousPage();
            else
              ScrollVertTo(FScrollPosition.y() + WheelStep);
          }
          else
          {
            FWheelAccumulator += WheelStep;
            if (LCtrl && FEditorPrint && FPageNumber < FEditorPrint->PageCount())
              NextPage();
            else
              ScrollVertTo(FScrollPosition.y() - WheelStep);
          }
        }
        AEvent->accept();
      });
}

void TVellocPrintPreview::resizeEvent(QResizeEvent* AEvent)
{
  // The base class runs first so that the viewport already has its new size when SizeChanged reads
  // it.
  QAbstractScrollArea::resizeEvent(AEvent);
  ProtectEvent([this] { SizeChanged(); });
}

void TVellocPrintPreview::paintEvent(QPaintEvent* AEvent)
{
  if (AEvent->rect().isEmpty())
    return;
  ProtectEvent([this] { Paint(); });
}

void TVellocPrintPreview::Paint()
{
  QPainter LCanvas(viewport());
  const QColor LSurround = ColorToQColor(FColor);
  const QColor LSheet = ColorToQColor(FPageBackgroundColor);
  LCanvas.setPen(QPen(Qt::black, 1));
  // Without a component, only a small fixed outline of a sheet is drawn on the surround.
  if (!FEditorPrint)
  {
    LCanvas.fillRect(viewport()->rect(), LSurround);
    LCanvas.setBrush(LSheet);
    LCanvas.drawRect(QRect(QPoint(12, 12), QPoint(41, 54)));
    return;
  }
  const int32_t LLeft = FVirtualOffset.x() + FScrollPosition.x();
  // In whole-page mode the vertical bar counts pages, so the vertical scroll position is not
  // applied.
  const int32_t LTop = FVirtualOffset.y() + (FScaleMode == TVellocPreviewScale::pscWholePage ? 0 : FScrollPosition.y());
  const QRect LSheetRect(LLeft, LTop, FPageSize.width() + 1, FPageSize.height() + 1);
  LCanvas.fillRect(viewport()->rect(), LSurround);
  LCanvas.setBrush(LSheet);
  LCanvas.drawRect(LSheetRect.adjusted(0, 0, -1, -1));
  // A zero-size sheet leaves no room to draw the page.
  if (FPageSize.isEmpty())
    return;

  TVellocPrinterInfo& LInfo = *FEditorPrint->PrinterInfo();
  const double LScaleX = double(FPageSize.width()) / std::max(LInfo.PhysicalWidth(), 1);
  const double LScaleY = double(FPageSize.height()) / std::max(LInfo.PhysicalHeight(), 1);
  QTransform LMapping;
  // The origin moves to the sheet's corner plus the printer's left and top margins scaled to the
  // sheet, then printer pixels are scaled to screen pixels. With a 384-pixel sheet for a
  // 2400-pixel page the scale is 0.16, so a 60-pixel margin lands about 10 pixels in.
  LMapping.translate(LLeft + MulDiv(LInfo.LeftMargin(), FPageSize.width(), std::max(LInfo.PhysicalWidth(), 1)),
                     LTop + MulDiv(LInfo.TopMargin(), FPageSize.height(), std::max(LInfo.PhysicalHeight(), 1)));
  LMapping.scale(LScaleX, LScaleY);
  LCanvas.setTransform(LMapping);
  // The clip is set after the transform, so it is in printer pixels and covers the printable area;
  // text that overruns stays off the margins.
  LCanvas.setClipRect(QRect(0, 0, LInfo.PrintableWidth(), LInfo.PrintableHeight()));
  LCanvas.setRenderHint(QPainter::TextAntialiasing);
  // With no pages, nothing is drawn beyond the blank sheet.
  if (FEditorPrint->PageCount() > 0)
    FEditorPrint->PrintToCanvas(LCanvas, FPageNumber);
  LCanvas.resetTransform();
  LCanvas.setClipping(false);
}
