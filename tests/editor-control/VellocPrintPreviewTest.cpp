/*
 * Drives the print preview widget against a fixed 600-dpi A4 layout. Each fixture test hands the
 * preview's own print component a fresh editor of numbered lines, sized so it paginates to an
 * exact count, then checks scaling, scroll-bar ranges, wheel and key navigation, resizing,
 * painting and printing. In user-scaled mode the scroll position reads as the negative of the bar
 * value; in whole-page mode the vertical bar counts pages instead. OnPreviewPage and OnScaleChange
 * are captured into local lists or counters to see which actions notify. Two tests without the
 * fixture cover a preview with no print component and one whose external component is destroyed.
 */
#include "TestSupport.h"

#include "Velloc.Print.Preview.h"
#include "Velloc.Print.h"
#include "Velloc.h"

#include <QApplication>
#include <QImage>
#include <QPdfDocument>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// An A4 sheet at 600 dpi with a printable area inside a border.
const TVellocPrinterMetrics A4At600{4960, 7016, 4720, 6776, 120, 120, 600, 600};

QString NumberedLines(int ACount)
{
  QString LText;
  for (int i = 1; i <= ACount; ++i)
    LText += QStringLiteral("line %1\n").arg(i);
  return LText;
}

class VellocPrintPreviewTest : public ::testing::Test
{
protected:
  // Every fixture test works at the fixed A4At600 metrics, so page sizes and counts don't depend
  // on an installed printer.
  void SetUp() override
  {
    FPreview.resize(500, 400);
    FPreview.show();
    FPreview.EditorPrint()->PrinterInfo()->SetFixedMetrics(A4At600);
  }

  // A document of exactly APages pages.
  void Load(int APages)
  {
    TVellocPrint& LPrint = *FPreview.EditorPrint();
    // SetEditor takes the editor by unique_ptr, so the print component owns it; SetLines lays the
    // pages out again after each text change.
    LPrint.SetEditor(std::make_unique<TVelloc>());
    LPrint.Editor()->SetText(NumberedLines(1000));
    LPrint.SetLines();
    // A trial run with 1000 lines yields the lines per page, e.g. 4 pages give 250; for APages = 3
    // this loads 750 - 125 = 625 lines, leaving the last page half full so a slightly off estimate
    // still lands on the same count, which the assertion confirms.
    const int LPerPage = 1000 / LPrint.PageCount();
    LPrint.Editor()->SetText(NumberedLines(LPerPage * APages - LPerPage / 2));
    LPrint.SetLines();
    ASSERT_EQ(LPrint.PageCount(), APages);
    // UpdatePreview makes the preview take up the new page count and layout.
    FPreview.UpdatePreview();
  }

  void Wheel(int ADelta, Qt::KeyboardModifiers AModifiers)
  {
    const QPointF LPoint(50, 50);
    // A vertical angle delta of 120 is one wheel notch; negative values turn towards the user and
    // move down the document.
    QWheelEvent LEvent(LPoint, FPreview.viewport()->mapToGlobal(LPoint), QPoint(), QPoint(0, ADelta), Qt::NoButton,
                       AModifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(FPreview.viewport(), &LEvent);
  }

  QImage Grab() { return FPreview.viewport()->grab().toImage(); }

  TVellocPrintPreview FPreview;
};

TEST_F(VellocPrintPreviewTest, AtFullSizeTheSheetHasItsRealSizeOnScreen)
{
  Load(1);
  // The sizes below assume 96 dpi: 4960 × 96 / 600 = 793.6 and 7016 × 96 / 600 = 1122.56 round to
  // 794 × 1123, and the virtual size adds 12 pixels on each side.
  ASSERT_EQ(FPreview.viewport()->logicalDpiX(), 96);
  EXPECT_EQ(FPreview.ScaleMode(), TVellocPreviewScale::pscUserScaled);
  EXPECT_EQ(FPreview.PageSize(), QSize(794, 1123));
  EXPECT_EQ(FPreview.VirtualSize(), QSize(794 + 24, 1123 + 24));
  EXPECT_TRUE(FPreview.horizontalScrollBar()->isEnabled());
  // Narrower than the client: the bar stays, disabled.
  FPreview.SetScalePercent(50);
  // About half the full size, which fits the width of the 500 × 400 widget but not its height.
  EXPECT_EQ(FPreview.PageSize(), QSize(397, 562));
  EXPECT_TRUE(FPreview.horizontalScrollBar()->isVisible());
  EXPECT_FALSE(FPreview.horizontalScrollBar()->isEnabled());
  EXPECT_TRUE(FPreview.verticalScrollBar()->isEnabled());
}

TEST_F(VellocPrintPreviewTest, TheWholePageFitsWithTwelvePixelsOnEverySide)
{
  Load(3);
  FPreview.SetScaleMode(TVellocPreviewScale::pscWholePage);
  const QSize LClient = FPreview.viewport()->size();
  const QPoint LOffset = FPreview.VirtualOffset();
  const QSize LPage = FPreview.PageSize();
  EXPECT_GE(LOffset.x(), 12);
  EXPECT_GE(LOffset.y(), 12);
  EXPECT_GE(LClient.width() - LOffset.x() - LPage.width(), 12);
  EXPECT_GE(LClient.height() - LOffset.y() - LPage.height(), 12);
  // Fitting the page keeps the sheet's aspect ratio to within one percent.
  EXPECT_NEAR(double(LPage.width()) / LPage.height(), 4960.0 / 7016, 0.01);
  QScrollBar* LBar = FPreview.verticalScrollBar();
  // In whole-page mode the vertical bar's range is the page numbers 1 to 3, and NextPage moves it
  // by one.
  EXPECT_EQ(LBar->minimum(), 1);
  EXPECT_EQ(LBar->maximum(), 3);
  FPreview.NextPage();
  EXPECT_EQ(LBar->value(), 2);
  // The sheet fits the client, so horizontal bar actions leave the scroll position at the origin.
  FPreview.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  FPreview.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(FPreview.ScrollPosition(), QPoint(0, 0));
}

TEST_F(VellocPrintPreviewTest, CtrlWheelPagesOnThenScrolls)
{
  Load(2);
  QList<int> LPages;
  FPreview.OnPreviewPage = [&](QObject*, int32_t APage) { LPages.append(APage); };
  // The first Ctrl+down notch moves from page 1 to the last page, 2, and fires OnPreviewPage once;
  // the next two find no page left and scroll 120 pixels each, to -240, with the bar value at its
  // negative.
  for (int i = 0; i < 3; ++i)
    Wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(FPreview.PageNumber(), 2);
  EXPECT_EQ(LPages, QList<int>({2}));
  EXPECT_EQ(FPreview.ScrollPosition(), QPoint(0, -240));
  EXPECT_EQ(FPreview.verticalScrollBar()->value(), 240);
  // Half notches add up; up again scrolls back before it pages.
  Wheel(-60, Qt::NoModifier);
  EXPECT_EQ(FPreview.ScrollPosition().y(), -240);
  // The second half notch completes 120 units and scrolls another 120 pixels, to -360.
  Wheel(-60, Qt::NoModifier);
  EXPECT_EQ(FPreview.ScrollPosition().y(), -360);
  // A single Ctrl+up notch from there brings the preview back to page 1.
  Wheel(120, Qt::ControlModifier);
  EXPECT_EQ(FPreview.PageNumber(), 1);
}

TEST_F(VellocPrintPreviewTest, PageKeysStayWithinTheDocument)
{
  Load(2);
  QList<int> LPages;
  FPreview.OnPreviewPage = [&](QObject*, int32_t APage) { LPages.append(APage); };
  const struct
  {
    Qt::Key Key;
    int32_t Page;
  } LSteps[] = {{Qt::Key_PageUp, 1}, {Qt::Key_PageDown, 2}, {Qt::Key_PageDown, 2}, {Qt::Key_PageUp, 1}};
  // PageUp on page 1 and PageDown on the last page stay put, and none of these key moves fires
  // OnPreviewPage.
  for (const auto& LStep : LSteps)
  {
    QTest::keyClick(&FPreview, LStep.Key);
    EXPECT_EQ(FPreview.PageNumber(), LStep.Page);
  }
  EXPECT_TRUE(LPages.isEmpty());
  // Arrow keys scroll by a tenth of the viewport, integer-divided; the second Left after one Right
  // stops at 0 rather than passing it.
  QTest::keyClick(&FPreview, Qt::Key_Down);
  EXPECT_EQ(FPreview.ScrollPosition().y(), -(FPreview.viewport()->height() / 10));
  QTest::keyClick(&FPreview, Qt::Key_Right);
  EXPECT_EQ(FPreview.ScrollPosition().x(), -(FPreview.viewport()->width() / 10));
  QTest::keyClick(&FPreview, Qt::Key_Left);
  QTest::keyClick(&FPreview, Qt::Key_Left);
  EXPECT_EQ(FPreview.ScrollPosition().x(), 0);
}

TEST_F(VellocPrintPreviewTest, TheSamePercentStillSwitchesToUserScaling)
{
  Load(1);
  FPreview.SetScaleMode(TVellocPreviewScale::pscPageWidth);
  EXPECT_FALSE(FPreview.horizontalScrollBar()->isVisible());
  int LChanges = 0;
  FPreview.OnScaleChange = [&](QObject*) { ++LChanges; };
  // From page-width mode, setting a percent switches to user scaling and notifies; a second call
  // with the same 100 still fires OnScaleChange exactly once.
  FPreview.SetScalePercent(100);
  EXPECT_EQ(FPreview.ScaleMode(), TVellocPreviewScale::pscUserScaled);
  EXPECT_GE(LChanges, 1);
  LChanges = 0;
  FPreview.SetScalePercent(100);
  EXPECT_EQ(LChanges, 1);
}

TEST_F(VellocPrintPreviewTest, AResizeReturnsToTheSheetsCorner)
{
  Load(1);
  QTest::keyClick(&FPreview, Qt::Key_Down);
  QTest::keyClick(&FPreview, Qt::Key_Right);
  ASSERT_NE(FPreview.ScrollPosition(), QPoint(0, 0));
  // processEvents delivers the resize, after which both bars and the scroll position are back at
  // zero.
  FPreview.resize(520, 410);
  QApplication::processEvents();
  EXPECT_EQ(FPreview.ScrollPosition(), QPoint(0, 0));
  EXPECT_EQ(FPreview.verticalScrollBar()->value(), 0);
  EXPECT_EQ(FPreview.horizontalScrollBar()->value(), 0);
}

TEST_F(VellocPrintPreviewTest, ThePageShowsInsideThePrintableArea)
{
  Load(1);
  FPreview.SetScaleMode(TVellocPreviewScale::pscWholePage);
  const QImage LImage = Grab();
  const QPoint LOffset = FPreview.VirtualOffset();
  const QSize LPage = FPreview.PageSize();
  // Printer pixels 0 … 120 of the sheet lie outside the printable area.
  const int LBorder = 120 * LPage.width() / 4960;
  bool LInk = false;
  // The scan starts one pixel past the sheet's corner; a dark pixel in the left or top border
  // strip fails at once, while some ink must appear elsewhere on the sheet.
  for (int y = LOffset.y() + 1; y < LOffset.y() + LPage.height(); ++y)
    for (int x = LOffset.x() + 1; x < LOffset.x() + LPage.width(); ++x)
    {
      const bool LDark = qGray(LImage.pixel(x, y)) < 160;
      if (x < LOffset.x() + LBorder || y < LOffset.y() + LBorder)
      {
        ASSERT_FALSE(LDark) << x << "," << y;
      }
      LInk = LInk || LDark;
    }
  EXPECT_TRUE(LInk);
  // Pixel (2, 2) lies in the gap of at least 12 pixels around the sheet and shows the preview's
  // Color.
  EXPECT_EQ(LImage.pixelColor(2, 2), ColorToQColor(FPreview.Color()));
}

TEST(VellocPrintPreviewEmptyTest, WithoutAPrintComponentOnlyTheSheetSymbolShows)
{
  TVellocPrintPreview LPreview;
  LPreview.resize(300, 300);
  LPreview.show();
  const QImage LImage = LPreview.viewport()->grab().toImage();
  EXPECT_EQ(LImage.pixelColor(25, 30), QColor(Qt::white));
  EXPECT_EQ(LImage.pixelColor(12, 12), QColor(Qt::black));
  EXPECT_EQ(LImage.pixelColor(100, 100), ColorToQColor(LPreview.Color()));
  EXPECT_EQ(LImage.pixelColor(50, 30), ColorToQColor(LPreview.Color()));
}

TEST(VellocPrintPreviewEmptyTest, AForeignPrintComponentIsForgottenWhenItGoes)
{
  TVellocPrintPreview LPreview;
  auto LPrint = std::make_unique<TVellocPrint>();
  LPreview.SetEditorPrint(LPrint.get());
  EXPECT_EQ(LPreview.EditorPrint(), LPrint.get());
  // Once the external component is destroyed, the preview returns a non-null component whose
  // parent is the preview itself.
  LPrint.reset();
  TVellocPrint* LOwn = LPreview.EditorPrint();
  ASSERT_NE(LOwn, nullptr);
  EXPECT_EQ(LOwn->parent(), &LPreview);
}

} // namespace

namespace
{

TEST_F(VellocPrintPreviewTest, TheVerticalBarScrollsByLinesAndPagesByPages)
{
  Load(3);
  QScrollBar* LBar = FPreview.verticalScrollBar();
  // In user-scaled mode a single step scrolls a tenth of the viewport height, while page steps
  // change the page number, held at the last page, 3.
  LBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(FPreview.ScrollPosition().y(), -(FPreview.viewport()->height() / 10));
  EXPECT_EQ(LBar->value(), FPreview.viewport()->height() / 10);
  LBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  LBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  LBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(FPreview.PageNumber(), 3);
  LBar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(FPreview.PageNumber(), 2);
  // SliderToMaximum aligns the sheet's bottom with the viewport's: the position is viewport height
  // minus virtual height.
  LBar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(FPreview.ScrollPosition().y(), FPreview.viewport()->height() - FPreview.VirtualSize().height());
  EXPECT_EQ(LBar->value(), LBar->maximum());
  LBar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(FPreview.ScrollPosition().y(), 0);
}

TEST_F(VellocPrintPreviewTest, PrintSendsEveryPageAndLaysOutAgain)
{
  Load(2);
  QTemporaryDir LDir;
  QPrinter LPrinter(QPrinter::HighResolution);
  LPrinter.setOutputFormat(QPrinter::PdfFormat);
  LPrinter.setOutputFileName(LDir.filePath("preview.pdf"));
  // With a real PDF printer and the fixed metrics cleared, the layout follows the printer, so the
  // count is read after UpdatePreview.
  FPreview.EditorPrint()->SetPrinter(&LPrinter);
  FPreview.EditorPrint()->PrinterInfo()->SetFixedMetrics(std::nullopt);
  FPreview.UpdatePreview();
  const int32_t LCount = FPreview.PageCount();
  QList<int> LPages;
  FPreview.OnPreviewPage = [&](QObject*, int32_t APage) { LPages.append(APage); };
  // After printing, the page count is unchanged and the only OnPreviewPage report is page 1.
  FPreview.Print();
  QPdfDocument LDocument;
  ASSERT_EQ(LDocument.load(LPrinter.outputFileName()), QPdfDocument::Error::None);
  EXPECT_EQ(LDocument.pageCount(), LCount);
  EXPECT_EQ(FPreview.PageCount(), LCount);
  EXPECT_EQ(LPages, QList<int>({1}));
}

} // namespace
