// Text in the PDF view: selection by real mouse events and keys, the
// clipboard, search with its current mark and highlights, and web links.

#include "HintWindow.h"
#include "PDFium.Control.h"
#include "PDFium.Writer.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace PDFSelectionTest
{

// The installed manual that the real-text tests read. Each of those tests skips when the file is
// absent, so they pass on machines without it.
const QString CManual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");

// Holds one shown control plus every address handed to OnClickLink, in order, so tests can check
// whether a click followed a link and which one.
struct TView
{
  TPDFiumControl Control;
  QStringList Clicked;

  // Both scroll bars are turned off, so the viewport is the whole given size. Events are processed
  // after showing and again after loading, so pending show, resize and load work is handled before
  // any test reads geometry or pixels.
  explicit TView(const QString& AFile, int AWidth = 800, int AHeight = 600)
  {
    Control.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Control.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Control.resize(AWidth, AHeight);
    // The lambda captures this, so the handler must not be called after the TView is gone; the
    // control is a member and dies with it.
    Control.OnClickLink = [this](QObject*, const QString& AURL) { Clicked.append(AURL); };
    Control.show();
    QApplication::processEvents();
    Control.LoadFromFile(AFile);
    QApplication::processEvents();
  }
  QWidget* Viewport() { return Control.viewport(); }
  // The centre of character AChar of the current page, in client pixels.
  QPoint At(int AChar)
  {
    // Layout is brought up to date first, because the page rectangle used to map the character box
    // from page to device coordinates may be stale after a scroll or zoom.
    Control.EnsureLayout();
    const QRect LBox = Control.PageRectToDevice(Control.PageIndex(), Control.CharBox(Control.PageIndex(), AChar));
    // An empty box means the character is not on the current page or has no area, and any point
    // taken from it would be meaningless.
    EXPECT_FALSE(LBox.isEmpty()) << "character " << AChar;
    return LBox.center();
  }
  // The press and release go through QTest, but the move is built by hand so that it carries
  // LeftButton as a held button, as a drag needs. A single move is enough to reach the end point.
  void Drag(const QPoint& AFrom, const QPoint& ATo)
  {
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, AFrom);
    QMouseEvent LMove(QEvent::MouseMove, QPointF(ATo), Viewport()->mapToGlobal(QPointF(ATo)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &LMove);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, ATo);
  }
  // A move with no button held, so the control treats it as hovering; it drives cursor shape and
  // hint checks.
  void Hover(const QPoint& AAt)
  {
    QMouseEvent LMove(QEvent::MouseMove, QPointF(AAt), Viewport()->mapToGlobal(QPointF(AAt)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &LMove);
  }
  // Pending repaints are processed before the grab. The conversion to RGB32 makes pixelColor
  // return opaque colours that compare equal to QColor(Qt::white).
  QImage Shot()
  {
    QApplication::processEvents();
    return Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
};

// Each string becomes one page of 595 by 842 points. The file name is fixed, so each temporary dir
// holds one document.
QString MakePdf(const QTemporaryDir& ADir, const QStringList& APages)
{
  QList<TPdfMakePage> LPages;
  for (const QString& LText : APages)
    LPages.append({QSizeF(595, 842), LText});
  const QString LPath = ADir.filePath(QStringLiteral("text.pdf"));
  EXPECT_TRUE(WritePdfFile(LPath, LPages));
  return LPath;
}

// Counts on "Word word words." and "one word.": neither flag gives Word, word, words and word, so
// 4. Match case drops "Word", giving 3. Whole words drops "words", giving 3. Both give 2.
TEST(PDFSelectionSearch, MatchCaseAndWholeWordsCountAndFindNextWalksEveryMatch)
{
  QTemporaryDir LDir;
  TView V(MakePdf(LDir, {"Word word words.", "nothing here", "one word."}));
  const struct
  {
    bool MatchCase;
    bool WholeWords;
    int Count;
  } LCases[] = {{false, false, 4}, {true, false, 3}, {false, true, 3}, {true, true, 2}};
  for (const auto& C : LCases)
  {
    EXPECT_EQ(V.Control.SearchAll(QStringLiteral("word"), false, C.MatchCase, C.WholeWords), C.Count)
        << C.MatchCase << C.WholeWords;
    EXPECT_EQ(V.Control.SearchCount(), C.Count);
  }
  // The same four matches. FindNext walks through them by index, and the last one is the "word" on
  // the third page, so the view moves to page index 2. That page's current mark is its first match
  // (0), while page 0 has none (-1).
  V.Control.SearchAll(QStringLiteral("WORD"), false, false, false);
  EXPECT_EQ(V.Control.SearchIndex(), 0);
  EXPECT_EQ(V.Control.FindNext(), 1);
  EXPECT_EQ(V.Control.FindNext(), 2);
  EXPECT_EQ(V.Control.FindNext(), 3);
  EXPECT_EQ(V.Control.PageIndex(), 2);
  EXPECT_EQ(V.Control.PageInfo()[2].SearchCurrentIndex, 0);
  EXPECT_EQ(V.Control.PageInfo()[0].SearchCurrentIndex, -1);
  // Page 3 is in view.
  V.Control.EnsureLayout();
  EXPECT_TRUE(V.Control.PageInfo()[2].Rect.intersects(V.Viewport()->rect()));
  // Stepping does not wrap: FindNext at the last match stays at 3, and FindPrevious at the first
  // stays at 0 and moves the view back to page 0.
  EXPECT_EQ(V.Control.FindNext(), 3);
  EXPECT_EQ(V.Control.FindPrevious(), 2);
  EXPECT_EQ(V.Control.FindPrevious(), 1);
  EXPECT_EQ(V.Control.FindPrevious(), 0);
  EXPECT_EQ(V.Control.FindPrevious(), 0);
  EXPECT_EQ(V.Control.PageIndex(), 0);
  // An empty text finds nothing and clears the last search.
  EXPECT_EQ(V.Control.SearchAll(QString()), 0);
  EXPECT_TRUE(V.Control.PageInfo()[0].SearchRects.isEmpty());
}

// The query's blank matches the line break in "two\nwords". Page 0 holds one match that needs one
// rectangle per line, and FindNext moves the single mark to the match on page 1.
TEST(PDFSelectionSearch, ABlankMatchesALineBreakAndTheMatchMovesAsOne)
{
  QTemporaryDir LDir;
  TView V(MakePdf(LDir, {"x two\nwords y", "two words"}));
  EXPECT_EQ(V.Control.SearchAll(QStringLiteral("two words"), false, false, false), 2);
  const TPageInfo& LFirst = V.Control.PageInfo()[0];
  // One match over two lines: two rectangles, one mark.
  EXPECT_EQ(LFirst.SearchMatchFirst.size(), 1);
  EXPECT_EQ(LFirst.SearchRects.size(), 2);
  // Checks that the first line's rectangle has the smaller Bottom, so the rectangles keep line
  // order.
  EXPECT_LT(LFirst.SearchRects[0].Bottom, LFirst.SearchRects[1].Bottom);
  EXPECT_EQ(V.Control.FindNext(), 1);
  EXPECT_EQ(V.Control.PageInfo()[1].SearchCurrentIndex, 0);
  EXPECT_EQ(V.Control.PageIndex(), 1);
}

TEST(PDFSelectionSearch, OnlyTheCurrentMatchIsTintedUnlessAllAreHighlighted)
{
  QTemporaryDir LDir;
  // The 200 zoom makes the match boxes big enough to have white background inside them. The plain
  // shot is taken before any search, at the same scroll position as the later shots.
  TView V(MakePdf(LDir, {"aaa zz bbb zz"}), 600, 400);
  V.Control.Zoom(200);
  const QImage LPlain = V.Shot();
  V.Control.SearchAll(QStringLiteral("zz"), false, true, false, false);
  const TPageInfo& LInfo = V.Control.PageInfo()[0];
  ASSERT_EQ(LInfo.SearchRects.size(), 2);
  V.Control.EnsureLayout();
  // A point of match AIndex that is white without highlights.
  const auto LWhiteIn = [&](int AIndex)
  {
    const TPdfRect& R = LInfo.SearchRects[AIndex];
    // The match box is mapped to device pixels and shrunk by one pixel on every side, so edge
    // pixels don't count. The plain shot is then scanned for a white point between the glyphs.
    const QRect LRect = V.Control.PageRectToDevice(0, QRectF(QPointF(R.Left, R.Top), QPointF(R.Right, R.Bottom)))
                            .adjusted(1, 1, -1, -1);
    for (int y = LRect.top(); y <= LRect.bottom(); ++y)
      for (int x = LRect.left(); x <= LRect.right(); ++x)
        if (LPlain.pixelColor(x, y) == QColor(Qt::white))
          return QPoint(x, y);
    ADD_FAILURE() << "no white in match " << AIndex;
    return QPoint();
  };
  // Half of the colour over white.
  const auto LTinted = [](const QColor& AShown, int ARed, int AGreen, int ABlue)
  {
    const auto LNear = [](int AShownValue, int AValue)
    { return std::abs(AShownValue - (255 * 127 + AValue * 128) / 255) <= 2; };
    return LNear(AShown.red(), ARed) && LNear(AShown.green(), AGreen) && LNear(AShown.blue(), ABlue);
  };
  const QPoint LFirst = LWhiteIn(0);
  const QPoint LSecond = LWhiteIn(1);
  // At first only the current match, the first, gets the 240,204,238 tint, and the second stays
  // white. Turning highlight-all on gives the other match the 204,224,204 tint.
  EXPECT_TRUE(LTinted(V.Shot().pixelColor(LFirst), 240, 204, 238));
  EXPECT_EQ(V.Shot().pixelColor(LSecond), QColor(Qt::white));
  V.Control.SetSearchHighlightAll(true);
  EXPECT_TRUE(LTinted(V.Shot().pixelColor(LSecond), 204, 224, 204));
  // After the step the tints swap: the first match shows the plain highlight and the second shows
  // the current-match tint.
  EXPECT_EQ(V.Control.FindNext(), 1);
  // The step scrolled the match a little down; back to where the points are.
  V.Control.SetVertPosition(0);
  EXPECT_TRUE(LTinted(V.Shot().pixelColor(LFirst), 204, 224, 204));
  EXPECT_TRUE(LTinted(V.Shot().pixelColor(LSecond), 240, 204, 238));
  V.Control.ClearSearch();
  // ClearSearch is followed by update so the grab repaints without tints.
  V.Viewport()->update();
  EXPECT_EQ(V.Shot().pixelColor(LFirst), QColor(Qt::white));
}

// Poppler's NoSearchFlags search is case-sensitive and not limited to whole words. The control's
// search is therefore run with match case on and whole words off, so both count the same kind of
// match across every page.
TEST(PDFSelectionSearch, MatchesOnRealTextAreAsManyAsAnotherReaderFinds)
{
  if (!QFile::exists(CManual))
    GTEST_SKIP() << "libtasn1-doc is not installed";
  const QString LWord = QStringLiteral("asn1_create_element");
  const std::unique_ptr<Poppler::Document> LOther = Poppler::Document::load(CManual);
  ASSERT_TRUE(LOther);
  int LExpected = 0;
  for (int LPage = 0; LPage < LOther->numPages(); ++LPage)
    LExpected += int(LOther->page(LPage)->search(LWord, Poppler::Page::NoSearchFlags).size());
  ASSERT_GT(LExpected, 0);
  TView V(CManual);
  EXPECT_EQ(V.Control.SearchAll(LWord, false, true, false), LExpected);
}

TEST(PDFSelectionText, SelectTextClampsClearsAndTheKeysSelectAndCopy)
{
  QTemporaryDir LDir;
  TView V(MakePdf(LDir, {"twenty characters ok"}));
  // "twenty characters ok" is 6 + 1 + 10 + 1 + 2 = 20 characters.
  ASSERT_EQ(V.Control.CharCount(0), 20);
  const struct
  {
    int Index;
    int Count;
    int Start;
    int Length;
  } LCases[] = {{5, 1000, 5, 15}, {5, 0, 0, 0}, {7, -1, 0, 20}, {0, 3, 0, 3}, {25, 2, 0, 0}};
  for (const auto& C : LCases)
  {
    V.Control.SelectText(C.Index, C.Count);
    EXPECT_EQ(V.Control.SelectionStart(), C.Start) << C.Index << " " << C.Count;
    EXPECT_EQ(V.Control.SelectionLength(), C.Length) << C.Index << " " << C.Count;
  }
  V.Control.ClearSelection();
  QTest::keyClick(&V.Control, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(V.Control.SelectionText(), QStringLiteral("twenty characters ok"));
  // The clipboard is cleared first, so stale text cannot make the Ctrl+C check pass.
  QApplication::clipboard()->clear();
  QTest::keyClick(&V.Control, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("twenty characters ok"));
}

TEST(PDFSelectionMouse, DragClickAndDoubleClickOnRealText)
{
  if (!QFile::exists(CManual))
    GTEST_SKIP() << "libtasn1-doc is not installed";
  TView V(CManual);
  V.Control.GoToPage(1);
  const QString LText = V.Control.PageText(1);
  ASSERT_GT(LText.size(), 20);
  // A count far past the end is clamped to the end of the current page's text.
  V.Control.SelectText(5, 100000);
  EXPECT_EQ(V.Control.SelectionStart(), 5);
  EXPECT_EQ(V.Control.SelectionStart() + V.Control.SelectionLength(), LText.size());
  // The page's top is in view, so are its first characters.
  V.Control.SetVertPosition(V.Control.GetPageTop(1) + int(V.Control.PageInfo()[1].Rect.height() * 0.6));
  QApplication::processEvents();
  V.Control.EnsureLayout();
  // A plain click on text collapses the selection. A drag from character 0 to character 4 then
  // selects both ends, 5 characters, and leaves the I-beam cursor.
  QTest::mouseClick(V.Viewport(), Qt::LeftButton, {}, V.At(0));
  EXPECT_EQ(V.Control.SelectionLength(), 0);
  V.Drag(V.At(0), V.At(4));
  EXPECT_EQ(V.Control.SelectionLength(), 5);
  EXPECT_EQ(V.Control.SelectionText(), LText.left(5));
  EXPECT_EQ(V.Viewport()->cursor().shape(), Qt::IBeamCursor);
  const int LSpace = int(LText.indexOf(u' '));
  ASSERT_GT(LSpace, 0);
  // A double-click on the first space selects the word that follows it, from LSpace + 1 up to the
  // next space.
  QTest::mouseDClick(V.Viewport(), Qt::LeftButton, {}, V.At(LSpace));
  const int LWordEnd = int(LText.indexOf(u' ', LSpace + 1));
  EXPECT_EQ(V.Control.SelectionStart(), LSpace + 1);
  EXPECT_EQ(V.Control.SelectionText(), LText.mid(LSpace + 1, LWordEnd - LSpace - 1));
  V.Control.CopyToClipboard();
  EXPECT_EQ(QApplication::clipboard()->text(), V.Control.SelectionText());
}

TEST(PDFSelectionMouse, AWebAddressInTheTextShowsTheHandAndIsHandedOnRelease)
{
  QTemporaryDir LDir;
  // Character 10 is a slash inside the address, and character 1 is in "see". The trailing period
  // is not part of the found address, which sits on one line and so has one rectangle.
  TView V(MakePdf(LDir, {"see http://example.org/x. here"}));
  const TPdfPageWebLinksInfo& LLinks = V.Control.WebLinks();
  ASSERT_EQ(LLinks.URLs, QStringList{QStringLiteral("http://example.org/x")});
  ASSERT_EQ(LLinks.Rects[0].size(), 1);
  const QPoint LOnLink = V.At(10);
  V.Hover(LOnLink);
  EXPECT_EQ(V.Viewport()->cursor().shape(), Qt::PointingHandCursor);
  V.Hover(V.At(1));
  EXPECT_EQ(V.Viewport()->cursor().shape(), Qt::IBeamCursor);
  QTest::mouseClick(V.Viewport(), Qt::LeftButton, {}, LOnLink);
  EXPECT_EQ(V.Clicked, QStringList{QStringLiteral("http://example.org/x")});
  // A drag that selects text follows no link.
  V.Clicked.clear();
  // The drag starts at character 6, which is already inside the address. It still selects text,
  // and nothing is handed to OnClickLink.
  V.Drag(V.At(6), LOnLink);
  EXPECT_GT(V.Control.SelectionLength(), 0);
  EXPECT_TRUE(V.Clicked.isEmpty());
}

TEST(PDFSelectionMouse, WebAddressesAreFoundInTheirWrittenForms)
{
  const struct
  {
    const char* Text;
    const char* URL;
  } LCases[] = {{"at www.example.org, see", "http://www.example.org"},
                {"write mailto:someone@example.org.", "mailto:someone@example.org"},
                {"(https://example.org/a?b=c)", "https://example.org/a?b=c"},
                {"no address here", nullptr}};
  for (const auto& C : LCases)
  {
    // A fresh dir and view per case, so each document has exactly one page.
    QTemporaryDir LDir;
    TView V(MakePdf(LDir, {QString::fromUtf8(C.Text)}));
    const QStringList LExpected = C.URL ? QStringList{QString::fromUtf8(C.URL)} : QStringList();
    EXPECT_EQ(V.Control.WebLinks().URLs, LExpected) << C.Text;
  }
}

TEST(PDFSelectionMouse, LinkAnnotationsGoToTheirPageOrHandTheirAddressOn)
{
  if (!QFile::exists(CManual))
    GTEST_SKIP() << "libtasn1-doc is not installed";
  TView V(CManual);
  // The table of contents, third page: an entry goes to a later page.
  V.Control.GoToPage(2);
  V.Control.EnsureLayout();
  QList<TPdfLink> LLinks = V.Control.PageLinks(2);
  ASSERT_FALSE(LLinks.isEmpty());
  const TPdfLink LEntry = LLinks.first();
  ASSERT_GT(LEntry.TargetPage, 2);
  const QPoint LOnEntry = V.Control.PageRectToDevice(2, LEntry.Area).center();
  V.Hover(LOnEntry);
  EXPECT_EQ(V.Viewport()->cursor().shape(), Qt::PointingHandCursor);
  // A link annotation to another page navigates there itself and is not handed to OnClickLink.
  QTest::mouseClick(V.Viewport(), Qt::LeftButton, {}, LOnEntry);
  EXPECT_EQ(V.Control.PageIndex(), LEntry.TargetPage);
  EXPECT_TRUE(V.Clicked.isEmpty());
  // A web link annotation is handed on with its address.
  V.Control.GoToPage(26);
  V.Control.EnsureLayout();
  LLinks = V.Control.PageLinks(26);
  const auto LFound =
      std::find_if(LLinks.cbegin(), LLinks.cend(), [](const TPdfLink& L) { return L.URI == u"http://fsf.org/"; });
  ASSERT_NE(LFound, LLinks.cend());
  const QPoint LOnAddress = V.Control.PageRectToDevice(26, LFound->Area).center();
  V.Hover(LOnAddress);
  EXPECT_EQ(V.Viewport()->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(V.Viewport(), Qt::LeftButton, {}, LOnAddress);
  EXPECT_EQ(V.Clicked, QStringList{QStringLiteral("http://fsf.org/")});
  // An address not written in the text shows in the hint under its link,
  // until the pointer leaves the link.
  V.Control.GoToPage(0);
  V.Control.EnsureLayout();
  LLinks = V.Control.PageLinks(0);
  const auto LMail =
      std::find_if(LLinks.cbegin(), LLinks.cend(), [](const TPdfLink& L) { return L.URI.startsWith(u"mailto:"); });
  ASSERT_NE(LMail, LLinks.cend());
  // Scrolls so the mail link sits about 100 pixels below the top of the view before it is hovered.
  V.Control.SetVertPosition(V.Control.GetPageTop(0) + int(V.Control.PageRectToDevice(0, LMail->Area).top()) - 100);
  V.Control.EnsureLayout();
  V.Hover(V.Control.PageRectToDevice(0, LMail->Area).center());
  EXPECT_TRUE(SharedHintWindow()->isVisible());
  EXPECT_EQ(SharedHintWindow()->text(), LMail->URI);
  // Moving to a point off the link hides the shared hint again.
  V.Hover(QPoint(1, 1));
  EXPECT_FALSE(SharedHintWindow()->isVisible());
  V.Control.GoToPage(26);
  V.Control.EnsureLayout();
  // Without a handler a link is text like any other.
  V.Control.OnClickLink = nullptr;
  V.Hover(LOnAddress);
  EXPECT_NE(V.Viewport()->cursor().shape(), Qt::PointingHandCursor);
}

} // namespace PDFSelectionTest
