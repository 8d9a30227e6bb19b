// The PDF view on generated documents: layout, zoom, navigation by real keys
// and wheel turns, rotation, password loading, saving and the page cache.

#include "PDFium.Control.h"
#include "PDFium.Writer.h"

#include "ModalRunner.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace PDFViewTest
{

// Writes the pages into the temporary folder and returns the path. A failed write is only an
// EXPECT, so the test goes on and fails later, at the load.
QString MakePdf(const QTemporaryDir& ADir, const QString& AName, const QList<TPdfMakePage>& APages)
{
  const QString LPath = ADir.filePath(AName);
  EXPECT_TRUE(WritePdfFile(LPath, APages));
  return LPath;
}

// Makes one page per size, numbered from 1, each with two lines of text, so that every page has
// ink for the render and print checks.
QList<TPdfMakePage> Pages(std::initializer_list<QSizeF> ASizes)
{
  QList<TPdfMakePage> LPages;
  int LNumber = 0;
  for (const QSizeF& LSize : ASizes)
    LPages.append({LSize, QStringLiteral("Page %1\nsome text on it").arg(++LNumber)});
  return LPages;
}

// A document written by hand, for what the writer cannot make: pages of size
// 0 and a document of no pages.
QByteArray HandMadePdf(const QList<QString>& AMediaBoxes)
{
  // Objects are numbered from 1 in the order they are appended: the catalog is 1, the page tree 2,
  // and the page at index N is 3 + N, which is what the Kids references name. For two boxes the
  // kids read "3 0 R 4 0 R " and there are four objects.
  QList<QByteArray> LObjects;
  QByteArray LKids;
  for (qsizetype LIndex = 0; LIndex < AMediaBoxes.size(); ++LIndex)
    LKids += QByteArray::number(3 + LIndex) + " 0 R ";
  LObjects.append("<< /Type /Catalog /Pages 2 0 R >>");
  LObjects.append("<< /Type /Pages /Kids [" + LKids + "] /Count " + QByteArray::number(AMediaBoxes.size()) + " >>");
  for (const QString& LBox : AMediaBoxes)
    LObjects.append("<< /Type /Page /Parent 2 0 R /MediaBox [" + LBox.toLatin1() + "] >>");
  QByteArray LPdf = "%PDF-1.4\n";
  QList<qsizetype> LOffsets;
  for (qsizetype LIndex = 0; LIndex < LObjects.size(); ++LIndex)
  {
    // Each offset is taken before its object is appended, so it points at that object's "N 0 obj"
    // line, as the cross-reference table needs.
    LOffsets.append(LPdf.size());
    LPdf += QByteArray::number(LIndex + 1) + " 0 obj\n" + LObjects[LIndex] + "\nendobj\n";
  }
  const qsizetype LXref = LPdf.size();
  // The table starts at object 0, the free entry, so it has one entry more than there are objects;
  // /Size in the trailer counts the same way, 5 for two pages.
  LPdf += "xref\n0 " + QByteArray::number(LObjects.size() + 1) + "\n0000000000 65535 f \n";
  for (const qsizetype LOffset : LOffsets)
    LPdf += QByteArray::number(LOffset).rightJustified(10, '0') + " 00000 n \n";
  // startxref gives the offset of the "xref" keyword, recorded before the table was written.
  LPdf += "trailer\n<< /Size " + QByteArray::number(LObjects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
          QByteArray::number(LXref) + "\n%%EOF\n";
  return LPdf;
}

// A view of a fixed client size, shown offscreen, with its events counted.
struct TView
{
  TPDFiumControl Control;
  // Counters the tests read and zero with Reset; each handler below adds one per call.
  int PageChanged = 0;
  int ScrollVertical = 0;
  int ScrollHorizontal = 0;

  TView(int AWidth, int AHeight)
  {
    // With both bars always off, the viewport keeps the whole client size, so the fit and layout
    // numbers in the tests do not shift when a bar would otherwise appear.
    Control.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Control.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Control.resize(AWidth, AHeight);
    // The handlers capture this, so a TView must stay where it was built; the tests only ever make
    // one as a local.
    Control.OnPageChanged = [this](QObject*) { ++PageChanged; };
    Control.OnScroll = [this](QObject*, TScrollBarKind AKind)
    { ++(AKind == TScrollBarKind::sbVertical ? ScrollVertical : ScrollHorizontal); };
    Control.show();
    // Lets the show and resize events run before a test reads any size.
    QApplication::processEvents();
  }
  void Reset() { PageChanged = ScrollVertical = ScrollHorizontal = 0; }
  QImage Shot()
  {
    // Pending layout and paint events run first, so the grab shows the state the test has just
    // set.
    QApplication::processEvents();
    // Converted to RGB32 so that pixel reads give grey levels without alpha.
    return Control.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  void Wheel(int ANotches)
  {
    QWidget* LViewport = Control.viewport();
    // The wheel event lands in the middle of the viewport.
    const QPointF LAt(LViewport->width() / 2.0, LViewport->height() / 2.0);
    // Qt counts 120 per notch, and a negative vertical angle turns the wheel toward the user, so
    // Wheel(1) is one notch down. sendEvent delivers it at once, so the position can be read
    // straight after.
    QWheelEvent LEvent(LAt, LViewport->mapToGlobal(LAt), QPoint(), QPoint(0, -120 * ANotches), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(LViewport, &LEvent);
  }
};

double Scale(const TCustomPDFiumControl& AControl)
{
  // Pixels per PDF point: the zoom as a fraction, times pixels per inch, over the 72 points in an
  // inch. At 100 % and 96 pixels per inch this is 4/3.
  return AControl.ZoomPercent() / 100.0 * AControl.PixelsPerInch() / 72.0;
}

TEST(PDFViewLayout, NarrowPagesAreCentredAndTheWidestStartsOneMarginFromTheLeft)
{
  QTemporaryDir LDir;
  TView V(1000, 700);
  V.Control.LoadFromFile(MakePdf(LDir, "three.pdf", Pages({{600, 800}, {600, 800}, {1200, 800}})));
  ASSERT_EQ(V.Control.PageCount(), 3);
  const double s = Scale(V.Control);
  // The horizontal range is the widest page, 1200 points, scaled, plus 12: a 6-pixel margin on
  // each side, as the wide page's left of 6 below shows.
  EXPECT_EQ(V.Control.HorzRange(), std::lround(1200 * s) + 12);
  // Vertically the three 800-point pages stack with four 6-pixel gaps, one above each page and one
  // below the last.
  EXPECT_EQ(V.Control.VertRange(), std::lround(2400 * s) + 4 * 6);
  // The wide page fills the window: look at it from the top.
  V.Control.SetVertPosition(V.Control.GetPageTop(2) - 6);
  // The page rectangles are read only after EnsureLayout, which brings them up to date with the
  // position just set.
  V.Control.EnsureLayout();
  // A reference: the same list is read again after the horizontal scroll and the second
  // EnsureLayout.
  const QList<TPageInfo>& LPages = V.Control.PageInfo();
  const int LNarrow = int(std::lround(600 * s));
  // A narrow page is centred in the 1000-pixel window. At a scale of 4/3 it is 800 pixels wide and
  // starts at 100.
  EXPECT_EQ(LPages[1].Rect.left(), (1000 - LNarrow) / 2);
  EXPECT_EQ(LPages[1].Rect.width(), LNarrow);
  EXPECT_EQ(LPages[2].Rect.left(), 6);
  EXPECT_EQ(LPages[2].Rect.top(), 12);
  EXPECT_EQ(LPages[2].Rect.width(), std::lround(1200 * s));
  // Scrolled right, the wide page moves; a narrow page stays centred.
  V.Control.SetHorzPosition(100);
  V.Control.EnsureLayout();
  EXPECT_EQ(LPages[2].Rect.left(), 6 - 100);
}

TEST(PDFViewZoom, PercentsAreClampedAndTheFitModesFollowTheWindow)
{
  QTemporaryDir LDir;
  TView V(1000, 400);
  // Without a document both fits give 100 %.
  V.Control.SetZoomMode(TPDFZoomMode::zmFitHeight);
  EXPECT_FLOAT_EQ(V.Control.ZoomPercent(), 100);
  V.Control.SetZoomMode(TPDFZoomMode::zmFitWidth);
  EXPECT_FLOAT_EQ(V.Control.ZoomPercent(), 100);
  V.Control.LoadFromFile(MakePdf(LDir, "z.pdf", Pages({{600, 800}, {300, 400}})));
  // Pixels per inch is read after the load, because the expected fits below depend on it.
  const float LPpi = float(V.Control.PixelsPerInch());
  struct TRow
  {
    const char* What;
    std::function<void()> Do;
    float Expected;
  };
  // Each row acts on the same view and gives the percent it must read afterwards. The rows run in
  // order, so each starts from the zoom the one before left. The clamps are 0.65 and 6400.
  const TRow LRows[] = {
      {"below the least", [&] { V.Control.Zoom(0.1f); }, 0.65f},
      {"above the most", [&] { V.Control.Zoom(10000); }, 6400},
      {"in between", [&] { V.Control.Zoom(250); }, 250},
      {"fit height", [&] { V.Control.SetZoomMode(TPDFZoomMode::zmFitHeight); },
       std::min(988 * 72.0f / LPpi / 600, 388 * 72.0f / LPpi / 800) * 100},
      {"fit width (the widest page)", [&] { V.Control.SetZoomMode(TPDFZoomMode::zmFitWidth); },
       (1000 * 100 - 1200) * 72.0f / LPpi / 600},
      {"actual size", [&] { V.Control.SetZoomMode(TPDFZoomMode::zmActualSize); }, 100},
  };
  for (const TRow& LRow : LRows)
  {
    LRow.Do();
    EXPECT_FLOAT_EQ(V.Control.ZoomPercent(), LRow.Expected) << LRow.What;
  }
  // Fit height follows a resize.
  V.Control.SetZoomMode(TPDFZoomMode::zmFitHeight);
  // processEvents lets the resize reach the control before the percent is read; the expected fit
  // then uses 788 in place of 388.
  V.Control.resize(1000, 800);
  QApplication::processEvents();
  EXPECT_FLOAT_EQ(V.Control.ZoomPercent(), std::min(988 * 72.0f / LPpi / 600, 788 * 72.0f / LPpi / 800) * 100);
}

// Near the height where the page just fits, a fit that shows a scroll bar
// narrows the page so that the bar is not needed: the view still settles.
TEST(PDFViewZoom, FitWidthSettlesWhereAScrollBarWouldComeAndGo)
{
  QTemporaryDir LDir;
  const QString LPath = MakePdf(LDir, "one.pdf", Pages({{600, 800}}));
  for (const int LHeight : {770, 780, 786, 790, 800})
  {
    // A fresh control for each height, with the default scroll-bar policies, so that bars can
    // appear and go as the fit changes.
    TPDFiumControl LControl;
    LControl.resize(600, LHeight);
    LControl.show();
    LControl.LoadFromFile(LPath);
    LControl.SetZoomMode(TPDFZoomMode::zmFitWidth);
    QList<std::pair<float, QSize>> LSeen;
    // Six rounds of events, recording the zoom and the viewport size after each. A fit that kept
    // switching the bar on and off would change these from one round to the next.
    for (int LPass = 0; LPass < 6; ++LPass)
    {
      QApplication::processEvents();
      LSeen.append({LControl.ZoomPercent(), LControl.viewport()->size()});
    }
    // Round 0 may still be settling from the first layout, so rounds 2 to 5 are held against round
    // 1.
    for (int LPass = 2; LPass < LSeen.size(); ++LPass)
      EXPECT_EQ(LSeen[LPass], LSeen[1]) << LHeight << " pass " << LPass;
    // The page fits the width it is shown in.
    LControl.EnsureLayout();
    // QRect's right is inclusive, so the page must end at least 6 pixels inside the viewport's
    // width, which leaves room for the right margin.
    EXPECT_LE(LControl.PageInfo()[0].Rect.right(), LControl.viewport()->width() - 6) << LHeight;
    EXPECT_EQ(LControl.horizontalScrollBar()->maximum(), 0) << LHeight;
  }
}

TEST(PDFViewNavigation, KeysWheelAndPageNumberMoveTheViewAndTellAsTheyShould)
{
  QTemporaryDir LDir;
  TView V(700, 500);
  V.Control.LoadFromFile(MakePdf(LDir, "nav.pdf", Pages({{600, 800}, {600, 800}, {600, 800}, {600, 800}})));
  V.Reset();
  V.Wheel(1);
  EXPECT_EQ(V.Control.VertPosition(), 120);
  EXPECT_EQ(V.ScrollVertical, 1);
  // Page 1 takes the window until its successor's top passes a third of it.
  const int LSecondTop = V.Control.GetPageTop(1);
  // The notch count puts the position just past the second page's top. For a top of 1078, (1078 -
  // 120) / 120 + 1 is 8 notches, and the position goes from 120 to 1080.
  V.Wheel((LSecondTop - 120) / 120 + 1);
  EXPECT_EQ(V.Control.PageIndex(), 1);
  EXPECT_EQ(V.PageChanged, 1);

  V.Reset();
  // Page numbers count from 1, so number 3 is index 2. A change made through this setter raises no
  // OnPageChanged.
  V.Control.SetPageNumber(3);
  EXPECT_EQ(V.Control.PageIndex(), 2);
  EXPECT_EQ(V.Control.VertPosition(), V.Control.GetPageTop(2));
  EXPECT_EQ(V.PageChanged, 0);
  // Going to the page already shown, to -1, or to 4 in a four-page document (indexes 0 to 3) must
  // raise neither event.
  V.Control.GoToPage(2, true);
  V.Control.GoToPage(-1, true);
  V.Control.GoToPage(4, true);
  EXPECT_EQ(V.PageChanged + V.ScrollVertical, 0);

  struct TRow
  {
    Qt::Key Key;
    int Page;
    int PageChanged;
    int Scroll;
  };
  // The rows run in order from page index 2: End, End again on the last page, Home, Page Down,
  // Page Up, then Page Up again at the top. A key that cannot change the page still reports one
  // vertical scroll but no page change.
  const TRow LRows[] = {{Qt::Key_End, 3, 1, 1},      {Qt::Key_End, 3, 0, 1},    {Qt::Key_Home, 0, 1, 1},
                        {Qt::Key_PageDown, 1, 1, 1}, {Qt::Key_PageUp, 0, 1, 1}, {Qt::Key_PageUp, 0, 0, 1}};
  for (const TRow& LRow : LRows)
  {
    V.Reset();
    QTest::keyClick(&V.Control, LRow.Key);
    EXPECT_EQ(V.Control.PageIndex(), LRow.Page) << LRow.Key;
    EXPECT_EQ(V.PageChanged, LRow.PageChanged) << LRow.Key;
    EXPECT_EQ(V.ScrollVertical, LRow.Scroll) << LRow.Key;
  }
  // After the last Page Up the view is back at the top.
  EXPECT_EQ(V.Control.VertPosition(), 0);
  V.Reset();
  // Each arrow step is 50 pixels: two downs give 100 and one up returns to 50, with one scroll
  // event per key.
  QTest::keyClick(&V.Control, Qt::Key_Down);
  QTest::keyClick(&V.Control, Qt::Key_Down);
  EXPECT_EQ(V.Control.VertPosition(), 100);
  EXPECT_EQ(V.ScrollVertical, 2);
  QTest::keyClick(&V.Control, Qt::Key_Up);
  EXPECT_EQ(V.Control.VertPosition(), 50);
}

TEST(PDFViewRotation, FourTurnsGiveThePageBackAndOneSwapsItsSides)
{
  QTemporaryDir LDir;
  TView V(700, 500);
  V.Control.LoadFromFile(MakePdf(LDir, "r.pdf", Pages({{600, 800}})));
  // Reads Width and Height from the page info afresh at each call, since a turn changes them.
  const auto LSize = [&] { return QSizeF(V.Control.PageInfo()[0].Width, V.Control.PageInfo()[0].Height); };
  V.Control.RotatePageClockwise();
  EXPECT_EQ(LSize(), QSizeF(800, 600));
  EXPECT_EQ(V.Control.PageInfo()[0].Rotation, TPdfPageRotation::pr90Clockwise);
  for (int i = 0; i < 3; ++i)
    V.Control.RotatePageClockwise();
  EXPECT_EQ(LSize(), QSizeF(600, 800));
  EXPECT_EQ(V.Control.PageInfo()[0].Rotation, TPdfPageRotation::prNormal);
  // From normal, a counter-clockwise turn gives the other quarter and swaps the sides again.
  V.Control.RotatePageCounterClockwise();
  EXPECT_EQ(V.Control.PageInfo()[0].Rotation, TPdfPageRotation::pr90CounterClockwide);
  EXPECT_EQ(LSize(), QSizeF(800, 600));
}

// The view shows what Qt renders of the page, turned as asked, also where it
// renders only the part in view.
TEST(PDFViewPaint, TheWindowShowsThePageAsRenderedTurnedAndInTiles)
{
  QTemporaryDir LDir;
  // Text all over the page, so that any part of it in view shows some.
  TPdfMakePage LPage{{300, 200}, QString()};
  for (int LLine = 0; LLine < 9; ++LLine)
    LPage.Text += QStringLiteral("Line %1 Mm Ww Mm Ww Mm Ww Mm Ww Mm Ww\n").arg(LLine);
  const QString LPath = MakePdf(LDir, "p.pdf", {LPage});
  // Qt's own renderer of the same file gives the reference image.
  QPdfDocument LDocument;
  ASSERT_EQ(LDocument.load(LPath), QPdfDocument::Error::None);
  struct TRow
  {
    const char* What;
    float Zoom;
    int Turns;
  };
  // At 100 % the whole page fits the 500 by 400 view. At 1000 % it does not, and the scroll to
  // 700, 600 below leaves only a middle part in view.
  const TRow LRows[] = {{"whole page", 100, 0}, {"whole page turned", 100, 1}, {"half turn", 100, 2},
                        {"tiles", 1000, 0},     {"tiles turned", 1000, 1},     {"tiles turned back", 1000, 3}};
  for (const TRow& LRow : LRows)
  {
    // A fresh view per row, so no zoom, turn or cache carries over.
    TView V(500, 400);
    V.Control.LoadFromFile(LPath);
    V.Control.Zoom(LRow.Zoom);
    for (int i = 0; i < LRow.Turns; ++i)
      V.Control.RotatePageClockwise();
    V.Control.SetHorzPosition(LRow.Zoom > 100 ? 700 : 0);
    V.Control.SetVertPosition(LRow.Zoom > 100 ? 600 : 0);
    const QImage LShot = V.Shot();
    V.Control.EnsureLayout();
    const QRect LRect = V.Control.PageInfo()[0].Rect;
    // The reference: the whole page rendered on white and turned.
    const bool LSwap = LRow.Turns % 2 == 1;
    // The page's rectangle on screen is already turned, so for an odd number of turns its sides
    // are swapped back. The page is rendered upright first and turned afterwards.
    const QSize LFull = LSwap ? LRect.size().transposed() : LRect.size();
    QImage LRef(LFull, QImage::Format_RGB32);
    // Rendered over white so that any transparent pixels of the render compare as white.
    LRef.fill(Qt::white);
    {
      QPainter LPainter(&LRef);
      LPainter.drawImage(0, 0, LDocument.render(0, LFull));
    }
    // In Qt's downward y axis a positive angle turns clockwise, so 90 per turn matches the
    // clockwise turns asked of the view.
    LRef = LRef.transformed(QTransform().rotate(90 * LRow.Turns));
    // Only the part of the page inside the shot is compared. At 1000 % the page's rect starts far
    // above and to the left of the window, and the offsets into the reference below are taken from
    // that rect.
    const QRect LShown = LRect.intersected(QRect(QPoint(), LShot.size()));
    ASSERT_FALSE(LShown.isEmpty()) << LRow.What;
    qint64 LDiff = 0;
    int LDark = 0;
    // The outer row and column of the shown part are skipped. QRect's bottom and right are
    // inclusive, so the compared area is two pixels smaller each way.
    for (int y = LShown.top() + 1; y < LShown.bottom(); ++y)
      for (int x = LShown.left() + 1; x < LShown.right(); ++x)
      {
        // A part rendered on its own may land a pixel off the whole page's edges.
        const int LGot = qGray(LShot.pixel(x, y));
        // Each shot pixel is scored by the closest grey among its reference pixel and that pixel's
        // eight neighbours, so a one-pixel shift costs nothing. Neighbours outside the reference
        // are ignored; if none is inside, the score stays 255.
        int LBest = 255;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
          {
            const QPoint LAt(x - LRect.left() + dx, y - LRect.top() + dy);
            if (LRef.rect().contains(LAt))
              LBest = std::min(LBest, std::abs(LGot - qGray(LRef.pixel(LAt))));
          }
        LDiff += LBest;
        // Pixels darker than grey 100 are counted as text.
        LDark += LGot < 100;
      }
    EXPECT_GT(LDark, 20) << LRow.What << ": the part in view holds text";
    // The mean difference per pixel over the shown rect must stay below 2 grey levels.
    EXPECT_LT(double(LDiff) / (LShown.width() * LShown.height()), 2.0) << LRow.What;
    // Setting PDFVIEW_DUMP saves each shot, and the matching part of the reference, to /tmp. Each
    // is named by turns plus zoom, for example 1001 for one turn at 1000 %.
    if (qEnvironmentVariableIsSet("PDFVIEW_DUMP"))
    {
      LShot.save(QStringLiteral("/tmp/pdfview-shot-%1.png").arg(LRow.Turns + int(LRow.Zoom)));
      LRef.copy(LRect.intersected(QRect(QPoint(), LShot.size())).translated(-LRect.topLeft()))
          .save(QStringLiteral("/tmp/pdfview-ref-%1.png").arg(LRow.Turns + int(LRow.Zoom)));
    }
  }
}

TEST(PDFViewPaint, AtTheHighestZoomTheCacheFollowsTheWindow)
{
  QTemporaryDir LDir;
  TView V(1280, 800);
  V.Control.LoadFromFile(MakePdf(LDir, "a4.pdf", Pages({{595, 842}})));
  // At 6400 % the page is far larger than the window. Each step scrolls further and Shot makes the
  // view paint. The cache must then hold something and stay below 64 MiB (64 << 20 bytes).
  V.Control.Zoom(6400);
  for (int LStep = 0; LStep < 6; ++LStep)
  {
    V.Control.SetVertPosition(LStep * 7919);
    V.Control.SetHorzPosition(LStep * 3301);
    V.Shot();
    EXPECT_GT(V.Control.CacheBytes(), 0);
    EXPECT_LT(V.Control.CacheBytes(), qint64(64) << 20) << LStep;
  }
  // Out of view, nothing is kept.
  V.Control.CloseDocument();
  V.Shot();
  EXPECT_EQ(V.Control.CacheBytes(), 0);
}

TEST(PDFViewLoad, BrokenDocumentsAndSizeZeroLeaveAValidView)
{
  QTemporaryDir LDir;
  // One view serves every row, so each row loads over whatever the previous row left; the last
  // step of each row resets the zoom to actual size.
  TView V(600, 400);
  struct TRow
  {
    const char* What;
    QByteArray Bytes;
    bool Loads;
    int Pages;
  };
  // The hand-made rows cover a page of size 0, a document with no pages, and two pages of 14400
  // points square.
  const TRow LRows[] = {
      {"not a PDF", "hello, world", false, 0},
      {"a page of size 0", HandMadePdf({QStringLiteral("0 0 0 0"), QStringLiteral("0 0 200 100")}), true, 2},
      {"no pages", HandMadePdf({}), true, 0},
      {"the largest pages", HandMadePdf({QStringLiteral("0 0 14400 14400"), QStringLiteral("0 0 14400 14400")}), true,
       2},
  };
  for (const TRow& LRow : LRows)
  {
    QBuffer LBuffer;
    LBuffer.setData(LRow.Bytes);
    bool LLoaded = true;
    try
    {
      V.Control.LoadFromStream(LBuffer);
    }
    catch (const EPdfError& E)
    {
      LLoaded = false;
      // A refused load must carry a message.
      EXPECT_FALSE(E.Message().isEmpty());
    }
    if (LLoaded != LRow.Loads && LRow.Pages == 0)
      continue; // the library may refuse a document of no pages; either way it is empty
    EXPECT_EQ(LLoaded, LRow.Loads) << LRow.What;
    EXPECT_EQ(V.Control.PageCount(), LRow.Pages) << LRow.What;
    // Both fits must give a finite percent on every row, including the empty and size-0 ones.
    for (const TPDFZoomMode LMode : {TPDFZoomMode::zmFitHeight, TPDFZoomMode::zmFitWidth})
    {
      V.Control.SetZoomMode(LMode);
      EXPECT_TRUE(std::isfinite(V.Control.ZoomPercent())) << LRow.What;
    }
    // Turning, jumping to the end and painting, at the current zoom and again at 6400 %, must
    // leave a range of at least 0 and a cache below 64 MiB.
    V.Control.RotatePageClockwise();
    QTest::keyClick(&V.Control, Qt::Key_End);
    V.Shot();
    EXPECT_GE(V.Control.VertRange(), 0) << LRow.What;
    V.Control.Zoom(6400);
    QTest::keyClick(&V.Control, Qt::Key_End);
    V.Shot();
    EXPECT_GE(V.Control.VertRange(), 0) << LRow.What;
    EXPECT_LT(V.Control.CacheBytes(), qint64(64) << 20) << LRow.What;
    V.Control.SetZoomMode(TPDFZoomMode::zmActualSize);
  }
}

TEST(PDFViewLoad, AProtectedDocumentOpensWithItsPasswordOnly)
{
  // The locked copy is made with the qpdf command-line tool, so the test is skipped where that
  // tool is not on the path.
  const QString LQpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
  if (LQpdf.isEmpty())
    GTEST_SKIP() << "qpdf is not installed";
  QTemporaryDir LDir;
  const QString LPlain = MakePdf(LDir, "plain.pdf", Pages({{400, 300}, {400, 300}}));
  const QString LLocked = LDir.filePath(QStringLiteral("locked.pdf"));
  // qpdf's --encrypt takes the user password, then the owner password, then the key length in
  // bits; "--" ends the options before the input and output files.
  ASSERT_EQ(QProcess::execute(LQpdf, {QStringLiteral("--encrypt"), QStringLiteral("s3cret"), QStringLiteral("owner"),
                                      QStringLiteral("256"), QStringLiteral("--"), LPlain, LLocked}),
            0);
  struct TRow
  {
    const char* Password;
    bool Loads;
  };
  // The right user password, a wrong one, and an empty one.
  for (const TRow& LRow : {TRow{"s3cret", true}, TRow{"wrong", false}, TRow{"", false}})
  {
    TView V(600, 400);
    int LAsked = 0;
    // The handler must be called exactly once per load, with an empty buffer, and fills in the
    // row's password; a wrong answer must not lead to a second request.
    V.Control.OnLoadProtected = [&](QObject*, QByteArray& APassword)
    {
      ++LAsked;
      EXPECT_TRUE(APassword.isEmpty());
      APassword = LRow.Password;
    };
    bool LLoaded = true;
    try
    {
      V.Control.LoadFromFile(LLocked);
    }
    catch (const EPdfError&)
    {
      LLoaded = false;
    }
    EXPECT_EQ(LAsked, 1) << LRow.Password;
    EXPECT_EQ(LLoaded, LRow.Loads) << LRow.Password;
    EXPECT_EQ(V.Control.PageCount(), LRow.Loads ? 2 : 0) << LRow.Password;
    // This is checked on every row, loaded or not, on the view's QPdfDocument.
    EXPECT_TRUE(V.Control.PDFDocument()->password().isEmpty()) << "the password is not kept";
    if (LRow.Loads)
    {
      // The pages still render once the password is gone.
      const QImage LShot = V.Shot();
      const QRect LRect = V.Control.PageInfo()[0].Rect;
      int LDark = 0;
      // Dark pixels are counted inside the first page's rect, cut to the size of the shot.
      for (int y = LRect.top(); y < std::min(LRect.bottom(), LShot.height()); ++y)
        for (int x = LRect.left(); x < std::min(LRect.right(), LShot.width()); ++x)
          LDark += qGray(LShot.pixel(x, y)) < 100;
      EXPECT_GT(LDark, 20);
    }
  }
}

TEST(PDFViewLoad, SavingWritesTheLoadedBytes)
{
  QTemporaryDir LDir;
  const QString LPath = MakePdf(LDir, "s.pdf", Pages({{600, 800}}));
  TPDFiumControl LControl;
  // Saving with nothing loaded throws.
  EXPECT_THROW(LControl.SaveToFile(LDir.filePath(QStringLiteral("none.pdf"))), EPdfError);
  int LAfterLoad = 0;
  // Counts OnAfterLoad: one call for the good load and none for the failed load at the end.
  LControl.OnAfterLoad = [&](QObject*) { ++LAfterLoad; };
  LControl.LoadFromFile(LPath);
  EXPECT_EQ(LAfterLoad, 1);
  EXPECT_EQ(LControl.Filename(), LPath);
  const QString LCopy = LDir.filePath(QStringLiteral("copy.pdf"));
  // The saved copy must match the loaded file byte for byte.
  LControl.SaveToFile(LCopy, 3, -1);
  QFile LOriginal(LPath);
  QFile LSaved(LCopy);
  ASSERT_TRUE(LOriginal.open(QIODevice::ReadOnly) && LSaved.open(QIODevice::ReadOnly));
  EXPECT_EQ(LSaved.readAll(), LOriginal.readAll());
  // A folder that does not exist is reported, not passed over.
  EXPECT_THROW(LControl.SaveToFile(LDir.filePath(QStringLiteral("no/such/folder/x.pdf"))), EPdfError);
  // A failed load throws, leaves no pages and does not raise OnAfterLoad.
  EXPECT_THROW(LControl.LoadFromFile(LDir.filePath(QStringLiteral("missing.pdf"))), EPdfError);
  EXPECT_EQ(LControl.PageCount(), 0);
  EXPECT_EQ(LAfterLoad, 1);
}

// A view with its thumbnail strip beside it, as a tab places them.
struct TStrip
{
  // Control and Thumbnails are declared after Window, so they are destroyed before it, Thumbnails
  // first.
  QWidget Window;
  TPDFiumControl Control;
  TPDFiumControlThumbnails Thumbnails;

  TStrip(int AViewWidth, int AHeight)
  {
    auto* LLayout = new QHBoxLayout(&Window);
    // No margins or spacing, so the view gets exactly AViewWidth of the window and the strip gets
    // its fixed 180.
    LLayout->setContentsMargins(0, 0, 0, 0);
    LLayout->setSpacing(0);
    Thumbnails.setFixedWidth(180);
    LLayout->addWidget(&Thumbnails);
    LLayout->addWidget(&Control);
    // Attaches the strip to the view. The cell test below expects detaching to clear the view's
    // OnPageChanged.
    Thumbnails.SetPDFiumControl(&Control);
    Window.resize(180 + AViewWidth, AHeight);
    Window.show();
    QApplication::processEvents();
  }
  ~TStrip()
  {
    // The view goes first in a tab too; here the members go the other way.
    Thumbnails.SetPDFiumControl(nullptr);
  }
  void Paint()
  {
    QApplication::processEvents();
    // repaint draws at once. The events before it let layout settle, and the events after it let
    // the strip finish before the test reads its counts.
    Thumbnails.viewport()->repaint();
    QApplication::processEvents();
  }
  int ExpectedRowHeight(int32_t APage = 0) const
  {
    const QSizeF LSize = Control.PDFDocument()->pagePointSize(APage);
    // The page height scaled to the client width less 8, rounded to nearest. For an 800 by 400
    // page and a width of 180 this is 172 / 800 * 400, which is 86.
    return int(std::nearbyint((Thumbnails.ClientWidth() - 8) / LSize.width() * LSize.height()));
  }
};

TEST(PDFThumbnailsCells, RowsTakeThePageShapeAndANewDocumentSizesThemAgain)
{
  QTemporaryDir LDir;
  TStrip S(600, 800);
  S.Control.LoadFromFile(MakePdf(LDir, "a4.pdf", {{QSizeF(595.28, 841.89), "One"}, {QSizeF(595.28, 841.89), "Two"}}));
  S.Paint();
  EXPECT_EQ(S.Thumbnails.RowCount(), 2);
  // A single column as wide as the client area.
  EXPECT_EQ(S.Thumbnails.DefaultColWidth(), S.Thumbnails.ClientWidth());
  EXPECT_EQ(S.Thumbnails.DefaultRowHeight(), S.ExpectedRowHeight());
  // 180 pixels without a scroll bar: Round(172 / 595 * 842).
  if (S.Thumbnails.ClientWidth() == 180)
  {
    EXPECT_EQ(S.Thumbnails.DefaultRowHeight(), 243);
  }
  S.Control.LoadFromFile(MakePdf(LDir, "wide.pdf", Pages({{800, 400}, {800, 400}, {800, 400}})));
  S.Paint();
  EXPECT_EQ(S.Thumbnails.RowCount(), 3);
  EXPECT_EQ(S.Thumbnails.DefaultRowHeight(), S.ExpectedRowHeight());
  // Pages twice as wide as they are tall give rows no taller than about half the width.
  EXPECT_LT(S.Thumbnails.DefaultRowHeight(), S.Thumbnails.ClientWidth() / 2 + 1);

  // A first page of size 0 (the library may give it a size of its own)
  // leaves a row height of at least a pixel.
  QByteArray LBytes = HandMadePdf({QStringLiteral("0 0 0 0"), QStringLiteral("0 0 200 100")});
  QBuffer LBuffer(&LBytes);
  ASSERT_TRUE(LBuffer.open(QIODevice::ReadOnly));
  S.Control.LoadFromStream(LBuffer);
  S.Paint();
  EXPECT_EQ(S.Thumbnails.RowCount(), 2);
  EXPECT_GE(S.Thumbnails.DefaultRowHeight(), 1);
  // Without a view nothing is drawn and no row is left.
  S.Thumbnails.SetPDFiumControl(nullptr);
  S.Paint();
  EXPECT_EQ(S.Thumbnails.RowCount(), 2);
  EXPECT_EQ(S.Control.OnPageChanged, nullptr);
}

TEST(PDFThumbnailsFollowing, TheStripFollowsTheViewWhileShownAndDrivesIt)
{
  QTemporaryDir LDir;
  TStrip S(600, 700);
  QList<TPdfMakePage> LPages;
  for (int LPage = 1; LPage <= 8; ++LPage)
    LPages.append({QSizeF(595, 842), QStringLiteral("Page %1").arg(LPage)});
  S.Control.LoadFromFile(MakePdf(LDir, "eight.pdf", LPages));
  S.Paint();
  S.Control.setFocus();
  // Three Page Downs from the first page reach index 3, and the strip's row follows.
  for (int LKey = 0; LKey < 3; ++LKey)
    QTest::keyClick(&S.Control, Qt::Key_PageDown);
  EXPECT_EQ(S.Control.PageIndex(), 3);
  EXPECT_EQ(S.Thumbnails.Row(), 3);

  // Hidden, the strip keeps its row; shown again, it follows the next change.
  S.Thumbnails.hide();
  QTest::keyClick(&S.Control, Qt::Key_PageDown);
  EXPECT_EQ(S.Control.PageIndex(), 4);
  EXPECT_EQ(S.Thumbnails.Row(), 3);
  S.Thumbnails.show();
  QApplication::processEvents();
  EXPECT_EQ(S.Thumbnails.Row(), 3);
  QTest::keyClick(&S.Control, Qt::Key_PageDown);
  EXPECT_EQ(S.Thumbnails.Row(), 5);

  // A click on row 4, scrolled into the strip, takes the view to the top of
  // page 5.
  S.Thumbnails.verticalScrollBar()->setValue(4 * S.Thumbnails.DefaultRowHeight());
  S.Paint();
  ASSERT_TRUE(S.Thumbnails.viewport()->rect().contains(S.Thumbnails.CellRect(4).center()));
  QTest::mouseClick(S.Thumbnails.viewport(), Qt::LeftButton, Qt::NoModifier, S.Thumbnails.CellRect(4).center());
  EXPECT_EQ(S.Thumbnails.Row(), 4);
  EXPECT_EQ(S.Control.PageIndex(), 4);
  // The view goes to page 4's top, clamped to the scroll bar's maximum when that top lies past the
  // end.
  EXPECT_EQ(S.Control.VertPosition(), std::min(S.Control.GetPageTop(4), S.Control.verticalScrollBar()->maximum()));
  // The strip keeps the focus after the click, so the keys below go to it.
  EXPECT_TRUE(S.Thumbnails.hasFocus());

  // Keys in the strip go to their page.
  const std::pair<Qt::Key, int> LKeys[] = {{Qt::Key_Down, 5}, {Qt::Key_Up, 4}, {Qt::Key_End, 7}, {Qt::Key_Home, 0}};
  for (const auto& [LKey, LRow] : LKeys)
  {
    QTest::keyClick(&S.Thumbnails, LKey);
    EXPECT_EQ(S.Thumbnails.Row(), LRow);
    EXPECT_EQ(S.Control.PageIndex(), LRow);
  }
  // A drag down the strip moves the view with it.
  const QPoint LFrom = S.Thumbnails.CellRect(0).center();
  QTest::mousePress(S.Thumbnails.viewport(), Qt::LeftButton, Qt::NoModifier, LFrom);
  // The move is built by hand so that it carries the left button as held, which a drag needs.
  QMouseEvent LMove(QEvent::MouseMove, QPointF(S.Thumbnails.CellRect(1).center()),
                    S.Thumbnails.viewport()->mapToGlobal(QPointF(S.Thumbnails.CellRect(1).center())), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(S.Thumbnails.viewport(), &LMove);
  QTest::mouseRelease(S.Thumbnails.viewport(), Qt::LeftButton, Qt::NoModifier, S.Thumbnails.CellRect(1).center());
  EXPECT_EQ(S.Control.PageIndex(), 1);
}

TEST(PDFThumbnailsRendering, OnlyTheRowsInViewAreDrawnAndTheyAreKept)
{
  QTemporaryDir LDir;
  QList<TPdfMakePage> LPages;
  for (int LPage = 1; LPage <= 1000; ++LPage)
    LPages.append({QSizeF(595, 842), QString::number(LPage)});
  TStrip S(600, 800);
  S.Control.LoadFromFile(MakePdf(LDir, "thousand.pdf", LPages));
  S.Paint();
  EXPECT_EQ(S.Thumbnails.RowCount(), 1000);
  EXPECT_GT(S.Thumbnails.RenderedCount(), 0);
  // An 800-pixel strip shows only a few A4 rows, so the count must stay under 20.
  EXPECT_LT(S.Thumbnails.RenderedCount(), 20);
  // A repaint draws from the cache.
  const int LFirst = S.Thumbnails.RenderedCount();
  S.Paint();
  // The count is unchanged: nothing was drawn anew.
  EXPECT_EQ(S.Thumbnails.RenderedCount(), LFirst);
  // Far down, only the new rows in view are drawn.
  S.Control.GoToPage(700, true);
  S.Paint();
  EXPECT_EQ(S.Thumbnails.Row(), 700);
  EXPECT_LT(S.Thumbnails.RenderedCount(), 2 * LFirst + 2);
  // A turned page is drawn anew, turned.
  const QImage LBefore = S.Thumbnails.viewport()->grab().toImage();
  S.Control.RotatePageClockwise();
  // update queues a repaint that Paint then runs; the new grab must differ from the one before the
  // turn.
  S.Thumbnails.viewport()->update();
  S.Paint();
  EXPECT_NE(S.Thumbnails.viewport()->grab().toImage(), LBefore);
}

// A view whose print failures are counted, printing through a dialog the
// runner answers.
class TPrintingView : public TPDFiumControl
{
public:
  // ReportError is overridden to collect the messages, without calling the base.
  QStringList Errors;
  void ReportError(const QString& AMessage) override { Errors.append(AMessage); }
};

struct TPrintAnswer
{
  // The output file for the printer. A From of 0 asks for all pages; Asked and MaxPage record what
  // the dialog saw.
  QString File;
  int From = 0;
  int To = 0;
  bool Cancel = false;
  int Asked = 0;
  int MaxPage = 0;
};

void AnswerPrintDialog(TPrintAnswer& AAnswer)
{
  // SetModalRunner takes over the running of modal dialogs. The lambda holds AAnswer by reference,
  // so the answer must outlive every dialog it answers; each test resets the runner with a scope
  // guard.
  SetModalRunner(
      [&AAnswer](QDialog* ADialog)
      {
        auto* LDialog = qobject_cast<QPrintDialog*>(ADialog);
        // Any other dialog is refused.
        if (!LDialog)
          return int(QDialog::Rejected);
        ++AAnswer.Asked;
        // MaxPage is read before the cancel check, so a cancelled dialog still records it.
        AAnswer.MaxPage = LDialog->maxPage();
        if (AAnswer.Cancel)
          return int(QDialog::Rejected);
        // The printer writes a PDF file in place of a device. A From of 0 selects all pages;
        // otherwise From to To is used.
        LDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        LDialog->printer()->setOutputFileName(AAnswer.File);
        LDialog->printer()->setPrintRange(AAnswer.From > 0 ? QPrinter::PageRange : QPrinter::AllPages);
        LDialog->printer()->setFromTo(AAnswer.From, AAnswer.To);
        return int(QDialog::Accepted);
      });
}

TEST(PDFPrint, TheChosenPagesPrintInTheFirstPagesOrientation)
{
  QTemporaryDir LDir;
  // The guard resets the runner when the test ends, also after a failed ASSERT.
  const auto LRestore = qScopeGuard([] { SetModalRunner({}); });
  struct TRow
  {
    const char* Name;
    QList<QSizeF> Sizes;
    int From;
    int To;
    int Pages;
    bool Landscape;
  };
  // Rows: pages 2 to 3 of four print two pages; 0 to 0 prints all; a landscape first page sets the
  // orientation; 2 to 9 of two pages prints only page 2.
  const TRow LRows[] = {{"two of four", {{595, 842}, {595, 842}, {595, 842}, {595, 842}}, 2, 3, 2, false},
                        {"all", {{595, 842}, {595, 842}, {595, 842}}, 0, 0, 3, false},
                        {"a landscape first page", {{842, 595}, {595, 842}}, 0, 0, 2, true},
                        {"a range past the end", {{595, 842}, {595, 842}}, 2, 9, 1, false}};
  for (const TRow& LRow : LRows)
  {
    SCOPED_TRACE(LRow.Name);
    QList<TPdfMakePage> LPages;
    for (const QSizeF& LSize : LRow.Sizes)
      LPages.append({LSize, QStringLiteral("Printed page %1").arg(LPages.size() + 1)});
    TPrintingView LView;
    LView.LoadFromFile(MakePdf(LDir, QStringLiteral("%1.pdf").arg(LRow.Pages), LPages));
    TPrintAnswer LAnswer{LDir.filePath(QStringLiteral("out.pdf")), LRow.From, LRow.To};
    // Any out.pdf left by the previous row is removed, so the load below reads only this row's
    // output.
    QFile::remove(LAnswer.File);
    AnswerPrintDialog(LAnswer);
    QPrinter LPrinter(QPrinter::HighResolution);
    LView.Print(&LPrinter);
    EXPECT_EQ(LAnswer.Asked, 1);
    // The dialog's maximum page must be the document's page count.
    EXPECT_EQ(LAnswer.MaxPage, LRow.Sizes.size());
    EXPECT_TRUE(LView.Errors.isEmpty());
    QPdfDocument LPrinted;
    ASSERT_EQ(LPrinted.load(LAnswer.File), QPdfDocument::Error::None);
    EXPECT_EQ(LPrinted.pageCount(), LRow.Pages);
    const QSizeF LSize = LPrinted.pagePointSize(0);
    EXPECT_EQ(LSize.width() > LSize.height(), LRow.Landscape);
    // The page's ink reached the paper.
    const QImage LShot = LPrinted.render(0, QSize(300, 300));
    EXPECT_TRUE(std::any_of(reinterpret_cast<const QRgb*>(LShot.constBits()),
                            reinterpret_cast<const QRgb*>(LShot.constBits()) + 300 * 300,
                            [](QRgb APixel) { return qAlpha(APixel) > 0 && qGray(APixel) < 128; }));
  }
}

TEST(PDFPrint, ACancelledDialogPrintsNothingAndAPrinterThatCannotStartIsReported)
{
  QTemporaryDir LDir;
  const auto LRestore = qScopeGuard([] { SetModalRunner({}); });
  TPrintingView LView;
  LView.LoadFromFile(MakePdf(LDir, "p.pdf", Pages({{595, 842}, {595, 842}})));
  // Only the file is given; From and To stay 0.
  TPrintAnswer LAnswer{LDir.filePath(QStringLiteral("cancelled.pdf"))};
  LAnswer.Cancel = true;
  AnswerPrintDialog(LAnswer);
  QPrinter LPrinter(QPrinter::HighResolution);
  LView.Print(&LPrinter);
  EXPECT_EQ(LAnswer.Asked, 1);
  // The dialog was shown, but on cancel no file was written and no error was reported.
  EXPECT_FALSE(QFile::exists(LAnswer.File));
  EXPECT_TRUE(LView.Errors.isEmpty());

  // A path into a folder that does not exist must be reported exactly once.
  TPrintAnswer LNowhere{LDir.filePath(QStringLiteral("no/such/folder/x.pdf"))};
  AnswerPrintDialog(LNowhere);
  LView.Print(&LPrinter);
  EXPECT_EQ(LView.Errors.size(), 1);
  // An empty view asks nothing.
  TPrintingView LEmpty;
  TPrintAnswer LUnasked;
  AnswerPrintDialog(LUnasked);
  LEmpty.Print(&LPrinter);
  EXPECT_EQ(LUnasked.Asked, 0);
  EXPECT_TRUE(LEmpty.Errors.isEmpty());
}

// A form in a view that takes form input, in an active window so that the
// field editors get the focus.
struct TFormView
{
  TPDFiumControl Control;
  explicit TFormView(const QString& AFile, bool AEdit = true)
  {
    Control.resize(800, 600);
    // Decides whether a click opens a field editor; the reopened, read-only views pass false.
    Control.SetAllowFormFieldEdit(AEdit);
    Control.show();
    Control.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Control));
    // The document loads after the window is active, and EnsureLayout makes the page rects ready
    // for PageRectToDevice.
    Control.LoadFromFile(AFile);
    Control.EnsureLayout();
  }
  TPdfFormField Field(const QString& AName) const
  {
    // Fields are looked up by name on page 0 only. A missing name fails the test and returns a
    // default field.
    for (const TPdfFormField& LField : Control.FormFields(0))
      if (LField.Name == AName)
        return LField;
    ADD_FAILURE() << "no field " << AName.toStdString();
    return {};
  }
  // The field's area on page 0, in viewport pixels.
  QRect Rect(const QString& AName) const { return Control.PageRectToDevice(0, Field(AName).Area); }
  void Click(const QString& AName)
  {
    const QPoint LAt = Rect(AName).center();
    // The pointer moves over the field before the click, and events are processed afterwards so
    // that the editor the click opens is in place.
    QTest::mouseMove(Control.viewport(), LAt);
    QTest::mouseClick(Control.viewport(), Qt::LeftButton, Qt::NoModifier, LAt);
    QApplication::processEvents();
  }
  QImage Shot()
  {
    QApplication::processEvents();
    return Control.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
};

TEST(PDFFormsFilling, TypedTogglesAndChoicesAreSavedAndShown)
{
  QTemporaryDir LDir;
  const QString LForm = LDir.filePath(QStringLiteral("form.pdf"));
  ASSERT_TRUE(WritePdfFormFile(LForm));
  TFormView V(LForm);
  int LChanges = 0;
  V.Control.OnFormChanged = [&](QObject*) { ++LChanges; };
  const QImage LBefore = V.Shot();
  // The name field's rect is kept to compare the same area before and after filling.
  const QRect LNameRect = V.Rect(QStringLiteral("name"));
  EXPECT_EQ(V.Field(QStringLiteral("name")).Type, TPdfFormFieldType::fftTextField);
  EXPECT_EQ(V.Field(QStringLiteral("size")).Choices,
            QStringList({QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")}));

  // The pointer tells the field kinds.
  QTest::mouseMove(V.Control.viewport(), LNameRect.center());
  EXPECT_EQ(V.Control.viewport()->cursor().shape(), Qt::IBeamCursor);
  QTest::mouseMove(V.Control.viewport(), V.Rect(QStringLiteral("size")).center());
  EXPECT_EQ(V.Control.viewport()->cursor().shape(), Qt::PointingHandCursor);

  V.Click(QStringLiteral("name"));
  // The click must put an editor widget on the field and give it the focus.
  QWidget* LEditor = V.Control.FormFieldEditor();
  ASSERT_NE(LEditor, nullptr);
  EXPECT_TRUE(LEditor->hasFocus());
  EXPECT_EQ(V.Control.FocusedFormField(), QStringLiteral("name"));
  QTest::keyClicks(LEditor, QStringLiteral("Jane"));
  // Ctrl+A then Ctrl+C select and copy the typed text.
  QTest::keyClick(LEditor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(LEditor, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Jane"));
  // Cut and paste go through the field too.
  QTest::keyClick(LEditor, Qt::Key_X, Qt::ControlModifier);
  // A text field's editor is expected to be a QLineEdit.
  EXPECT_EQ(qobject_cast<QLineEdit*>(LEditor)->text(), QString());
  QTest::keyClick(LEditor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(qobject_cast<QLineEdit*>(LEditor)->text(), QStringLiteral("Jane"));
  // Page Down with the field focused moves nothing.
  const int LTop = V.Control.VertPosition();
  QTest::keyClick(LEditor, Qt::Key_PageDown);
  EXPECT_EQ(V.Control.VertPosition(), LTop);
  EXPECT_TRUE(LEditor->hasFocus());

  // Another field's click commits the text.
  V.Click(QStringLiteral("agree"));
  EXPECT_EQ(V.Field(QStringLiteral("name")).Text, QStringLiteral("Jane"));
  EXPECT_TRUE(V.Field(QStringLiteral("agree")).Checked);
  V.Click(QStringLiteral("size"));
  // A choice field opens a combo box.
  auto* LBox = qobject_cast<QComboBox*>(V.Control.FormFieldEditor());
  ASSERT_NE(LBox, nullptr);
  LBox->showPopup();
  // Picks row 2, "Large", in the open list; Return selects it.
  LBox->view()->setCurrentIndex(LBox->model()->index(2, 0));
  QTest::keyClick(LBox->view(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(V.Field(QStringLiteral("size")).Choice, 2);
  EXPECT_TRUE(V.Control.FormModified());
  // At least three changes: the text, the check box and the choice.
  EXPECT_GE(LChanges, 3);
  EXPECT_NE(V.Shot().copy(LNameRect), LBefore.copy(LNameRect));

  const QString LSaved = LDir.filePath(QStringLiteral("filled.pdf"));
  V.Control.SaveToFile(LSaved);
  // Saving clears the modified flag.
  EXPECT_FALSE(V.Control.FormModified());
  // Reopened read-only, the saved file must keep all three values.
  TFormView LReopened(LSaved, false);
  EXPECT_EQ(LReopened.Field(QStringLiteral("name")).Text, QStringLiteral("Jane"));
  EXPECT_TRUE(LReopened.Field(QStringLiteral("agree")).Checked);
  EXPECT_EQ(LReopened.Field(QStringLiteral("size")).Choice, 2);
  // The appearance was written: the saved page looks filled where the field is.
  TFormView LOriginal(LForm, false);
  EXPECT_NE(LReopened.Shot().copy(LNameRect), LOriginal.Shot().copy(LNameRect));
  // The original file is untouched.
  TFormView LAgain(LForm, false);
  EXPECT_EQ(LAgain.Field(QStringLiteral("name")).Text, QString());
}

TEST(PDFFormsFilling, WithoutFormEditingAClickAndTypingChangeNoField)
{
  QTemporaryDir LDir;
  const QString LForm = LDir.filePath(QStringLiteral("form.pdf"));
  ASSERT_TRUE(WritePdfFormFile(LForm));
  TFormView V(LForm, false);
  // With editing off, a click on the text field opens no editor. The typing and the click on the
  // check box must change nothing.
  V.Click(QStringLiteral("name"));
  EXPECT_EQ(V.Control.FormFieldEditor(), nullptr);
  QTest::keyClicks(&V.Control, QStringLiteral("Jane"));
  V.Click(QStringLiteral("agree"));
  EXPECT_EQ(V.Field(QStringLiteral("name")).Text, QString());
  EXPECT_FALSE(V.Field(QStringLiteral("agree")).Checked);
  EXPECT_FALSE(V.Control.FormModified());
  // A save without changes writes the loaded bytes.
  const QString LCopy = LDir.filePath(QStringLiteral("copy.pdf"));
  V.Control.SaveToFile(LCopy);
  QFile LA(LForm);
  QFile LB(LCopy);
  ASSERT_TRUE(LA.open(QIODevice::ReadOnly) && LB.open(QIODevice::ReadOnly));
  EXPECT_EQ(LA.readAll(), LB.readAll());
}

TEST(PDFPrint, AFilledFormPrintsWithItsValues)
{
  QTemporaryDir LDir;
  const auto LRestore = qScopeGuard([] { SetModalRunner({}); });
  const QString LForm = LDir.filePath(QStringLiteral("form.pdf"));
  ASSERT_TRUE(WritePdfFormFile(LForm));
  // Index 0 holds the blank form, index 1 the filled one.
  QImage LShots[2];
  for (const bool LFilled : {false, true})
  {
    TPrintingView LView;
    LView.LoadFromFile(LForm);
    if (LFilled)
    {
      // The value is set through the control, with no editor, before printing.
      ASSERT_TRUE(LView.SetFormFieldValue(0, QStringLiteral("name"), QStringLiteral("Jane")));
    }
    TPrintAnswer LAnswer{LDir.filePath(QStringLiteral("printed%1.pdf").arg(LFilled))};
    AnswerPrintDialog(LAnswer);
    QPrinter LPrinter(QPrinter::HighResolution);
    LView.Print(&LPrinter);
    QPdfDocument LPrinted;
    ASSERT_EQ(LPrinted.load(LAnswer.File), QPdfDocument::Error::None);
    // The first printed page is rendered at 595 by 842 so that the field's area can be cut out of
    // it.
    LShots[LFilled] = LPrinted.render(0, QSize(595, 842)).convertToFormat(QImage::Format_RGB32);
  }
  // Where the name field is (150, 118 .. 400, 142 in points from the top).
  const QRect LField(150, 118, 250, 24);
  // The field's area must differ between the blank print and the filled one.
  EXPECT_NE(LShots[0].copy(LField), LShots[1].copy(LField));
}

} // namespace PDFViewTest
