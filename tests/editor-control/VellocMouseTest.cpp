/*
 * Drives a shown, focused TVelloc with QTest mouse, wheel and drop events sent to its viewport,
 * and checks the caret, selection, scrolling, folding, margins and bookmarks that result.
 * TMouseEditor owns the editor and maps a (line, char) pair to a pixel inside that character's
 * cell. It also feeds the editor a tick count it controls, so tests make double and triple clicks
 * "late" by changing Now instead of sleeping. Real drag and drop needs a display, so one test
 * starts this same binary under xvfb-run with an environment variable set. That child process runs
 * the VellocMouseDragRun tests, which skip themselves when the variable is missing.
 */
#include "TestSupport.h"
#include "Velloc.Caret.MultiEdit.h"
#include "Velloc.Caret.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.LeftMargin.MarksPanel.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.Map.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.h"
#include "VellocFoldingTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

namespace
{

using enum TShiftStateFlag;

// A shown, focused editor driven by real mouse events on its viewport, with a
// clock of its own for double and triple clicks.
struct TMouseEditor
{
  explicit TMouseEditor(const QString& AText)
  {
    Editor.resize(500, 300);
    Editor.SetText(AText);
    // The editor reads time only from Now, so multi-click timing is fully under the test's
    // control.
    Editor.SetTickCountSource([this] { return Now; });
    Editor.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Editor));
    Editor.activateWindow();
    Editor.setFocus();
    // Later key clicks and caret checks need the focus, so the constructor waits until the window
    // has it.
    EXPECT_TRUE(SpinUntil([&] { return Editor.hasFocus(); }));
    // GetPosition takes the character first and the line second, with 1-based characters and
    // 0-based lines, so this is the start of the first line.
    Editor.SetTextPosition(GetPosition(1, 0));
  }
  // The left part of the cell of the character at (AChar, ALine).
  QPoint At(int32_t ALine, int32_t AChar)
  {
    // At takes the line first and swaps the order for GetPosition.
    const QPoint LTop = Editor.ViewPositionToPixels(Editor.TextToViewPosition(GetPosition(AChar, ALine)));
    // The point sits a quarter of a character width in (at least 1 pixel) and half a line down, so
    // it lands inside the cell rather than on a boundary.
    return LTop + QPoint(std::max(Editor.CharWidth() / 4, 1), Editor.LineHeight() / 2);
  }
  QWidget* View() { return Editor.viewport(); }
  void Click(const QPoint& APoint, Qt::KeyboardModifiers AKeys = Qt::NoModifier,
             Qt::MouseButton AButton = Qt::LeftButton)
  {
    QTest::mousePress(View(), AButton, AKeys, APoint);
    QTest::mouseRelease(View(), AButton, AKeys, APoint);
  }
  void DoubleClick(const QPoint& APoint)
  {
    // A full press and release comes first, then the double-click event and its release, which is
    // the order a real double click delivers.
    Click(APoint);
    QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, APoint);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, APoint);
  }
  void Wheel(int ADelta, Qt::KeyboardModifiers AKeys = Qt::NoModifier)
  {
    const QPointF LPoint(100, 100);
    // The vertical angle delta is ADelta, where 120 is one standard notch, and the event is sent
    // at viewport point (100, 100).
    QWheelEvent LEvent(LPoint, View()->mapToGlobal(LPoint), QPoint(), QPoint(0, ADelta), Qt::NoButton, AKeys,
                       Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(View(), &LEvent);
  }
  TVelloc Editor;
  uint32_t Now = 1000;
};

QString Lines(int ACount)
{
  QStringList LLines;
  for (int i = 0; i < ACount; ++i)
    LLines << QStringLiteral("line %1").arg(i);
  return LLines.join(u'\n');
}

} // namespace

TEST(VellocMouse, PressesJustLeftOfTheTextCountAsTextFurtherLeftAsMargin)
{
  TMouseEditor W(QStringLiteral("abc\ndef"));
  const int32_t LMargin = W.Editor.GetLeftMarginWidth();
  ASSERT_GT(LMargin, 8);
  int LMarginClicks = 0;
  W.Editor.Events().OnLeftMarginClick = [&](QObject*, TMouseButton, int32_t, int32_t, int32_t, TVellocMark*)
  { ++LMarginClicks; };
  const int Y = W.At(1, 1).y();
  // Three pixels inside the margin's right edge still counts as text, so no margin event fires and
  // the caret goes to character 1 of row 1.
  W.Click(QPoint(LMargin - 3, Y));
  EXPECT_EQ(LMarginClicks, 0);
  EXPECT_EQ(W.Editor.TextPosition(), GetPosition(1, 1));
  // Five pixels in is margin: the handler fires and the caret ends at the start of row 0.
  W.Click(QPoint(LMargin - 5, W.At(0, 1).y()));
  EXPECT_EQ(LMarginClicks, 1);
  EXPECT_EQ(W.Editor.TextPosition(), GetPosition(1, 0));
}

TEST(VellocMouse, ClickPlacesShiftClickExtendsAndDragSelects)
{
  TMouseEditor W(QStringLiteral("alpha beta\ngamma delta"));
  W.Click(W.At(0, 3));
  EXPECT_EQ(W.Editor.TextPosition(), GetPosition(3, 0));
  EXPECT_FALSE(W.Editor.SelectionAvailable());
  W.Click(W.At(1, 4), Qt::ShiftModifier);
  // Shift extends from the caret at (3,0) to character 4 of row 1. That gives "pha beta" plus
  // "gam", since the end position is exclusive.
  EXPECT_EQ(W.Editor.SelectedText(), QStringLiteral("pha beta\ngam"));

  W.Click(W.At(0, 1));
  // The press lands on the "b" of "beta" (character 7). It passes through a point on the same row
  // before ending at character 3 of row 1, where the caret stays.
  QTest::mousePress(W.View(), Qt::LeftButton, Qt::NoModifier, W.At(0, 7));
  QTest::mouseMove(W.View(), W.At(0, 9));
  QTest::mouseMove(W.View(), W.At(1, 3));
  QTest::mouseRelease(W.View(), Qt::LeftButton, Qt::NoModifier, W.At(1, 3));
  EXPECT_EQ(W.Editor.SelectedText(), QStringLiteral("beta\nga"));
  EXPECT_EQ(W.Editor.TextPosition(), GetPosition(3, 1));
}

TEST(VellocMouse, PressInsideTheSelectionCollapsesItUnlessTheMoveReachesTheDragDistance)
{
  TMouseEditor W(QStringLiteral("one two three"));
  W.Editor.SetOption(TVellocOption::eoDragDropEditing, true);
  const int LDistance = QApplication::startDragDistance();
  struct TCase
  {
    int Move;
    bool Collapsed;
  };
  // A move one pixel short of the system drag distance is a plain click that collapses the
  // selection. A move of exactly that distance starts a drag and keeps "two" selected.
  for (const TCase& C : {TCase{LDistance - 1, true}, TCase{LDistance, false}})
  {
    SCOPED_TRACE(C.Move);
    // Characters 5 to 8 of row 0 select "two", and the press at character 6 falls inside it.
    W.Editor.SetSelectionStartPosition(GetPosition(5, 0));
    W.Editor.SetSelectionEndPosition(GetPosition(8, 0));
    const QPoint LPress = W.At(0, 6);
    QTest::mousePress(W.View(), Qt::LeftButton, Qt::NoModifier, LPress);
    QTest::mouseMove(W.View(), LPress + QPoint(C.Move, 0));
    // Offscreen a started drag ends at once without a drop.
    QTest::mouseRelease(W.View(), Qt::LeftButton, Qt::NoModifier, LPress + QPoint(C.Move, 0));
    EXPECT_EQ(!W.Editor.SelectionAvailable(), C.Collapsed);
    if (C.Collapsed)
      EXPECT_EQ(W.Editor.TextPosition(), W.Editor.PixelsToTextPosition(LPress.x() + C.Move, LPress.y()));
    else
      EXPECT_EQ(W.Editor.SelectedText(), QStringLiteral("two"));
    // Neither case changes the text.
    EXPECT_EQ(W.Editor.Lines()->Text(), QStringLiteral("one two three"));
  }
}

TEST(VellocMouse, DoubleClickSelectsTheWordWithItsNumberOrPrefix)
{
  struct TCase
  {
    const char* Text;
    int32_t Char;
    TVellocSelectionOption Option;
    bool Enabled;
    const char* Word;
  };
  using enum TVellocSelectionOption;
  // Character 5 is the "5" in "1.5e10" and character 7 is the "a" in "$name". Each option decides
  // whether the word grows to the whole number or to its "$" prefix.
  for (const TCase& C :
       {TCase{"x=1.5e10;", 5, soExpandRealNumbers, true, "1.5e10"},
        TCase{"x=1.5e10;", 5, soExpandRealNumbers, false, "5e10"},
        TCase{"say $name;", 7, soExpandPrefix, true, "$name"}, TCase{"say $name;", 7, soExpandPrefix, false, "name"}})
  {
    SCOPED_TRACE(C.Word);
    TMouseEditor W(QString::fromLatin1(C.Text));
    W.Editor.Selection()->SetOption(C.Option, C.Enabled);
    W.DoubleClick(W.At(0, C.Char));
    EXPECT_EQ(W.Editor.SelectedText(), QString::fromLatin1(C.Word));
  }
}

TEST(VellocMouse, ThirdPressSelectsTheLineOnlyInTimeAndOnTheSameRow)
{
  struct TCase
  {
    int32_t Line;
    uint32_t Later;
    bool LineSelected;
  };
  // The third press selects the row only when it lands on row 0 and comes 10 ticks after the
  // double click. On row 1, or 100000 ticks later, it is a plain click that leaves the caret at
  // character 3 of that row.
  for (const TCase& C : {TCase{0, 10, true}, TCase{1, 10, false}, TCase{0, 100000, false}})
  {
    SCOPED_TRACE(testing::Message() << C.Line << " after " << C.Later);
    TMouseEditor W(QStringLiteral("first word\nsecond word"));
    W.Editor.Selection()->SetOption(TVellocSelectionOption::soTripleClickRowSelect, true);
    W.DoubleClick(W.At(0, 2));
    ASSERT_EQ(W.Editor.SelectedText(), QStringLiteral("first"));
    W.Now += C.Later;
    W.Click(W.At(C.Line, 3));
    if (C.LineSelected)
      EXPECT_EQ(W.Editor.SelectedText(), QStringLiteral("first word"));
    else
    {
      EXPECT_FALSE(W.Editor.SelectionAvailable());
      EXPECT_EQ(W.Editor.TextPosition(), GetPosition(3, C.Line));
    }
  }
}

TEST(VellocMouse, RightClickKeepsTheSelectionInsideAndMovesTheCaretOutside)
{
  TMouseEditor W(QStringLiteral("one two three"));
  // With coRightMouseClickMove set, a right press inside the selection keeps it, and one outside
  // it moves the caret and clears the selection.
  W.Editor.Caret()->SetOptions({TVellocCaretOption::coRightMouseClickMove});
  W.Editor.SetSelectionStartPosition(GetPosition(5, 0));
  W.Editor.SetSelectionEndPosition(GetPosition(8, 0));
  // Turning off the context menu keeps a popup from opening and taking the later events.
  W.Editor.setContextMenuPolicy(Qt::NoContextMenu);
  W.Click(W.At(0, 6), Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(W.Editor.SelectedText(), QStringLiteral("two"));
  W.Click(W.At(0, 11), Qt::NoModifier, Qt::RightButton);
  EXPECT_FALSE(W.Editor.SelectionAvailable());
  EXPECT_EQ(W.Editor.TextPosition(), GetPosition(11, 0));
}

TEST(VellocMouse, WheelDeltasAddUpToNotches)
{
  TMouseEditor W(Lines(300));
  const int32_t LLines = QApplication::wheelScrollLines();
  // Half a notch alone does not scroll, and the second half completes one notch of
  // wheelScrollLines lines. A negative delta scrolls down.
  W.Wheel(-60);
  EXPECT_EQ(W.Editor.TopLine(), 1);
  W.Wheel(-60);
  EXPECT_EQ(W.Editor.TopLine(), 1 + LLines);
  // Touchpad steps of 15.
  for (int i = 0; i < 8; ++i)
    W.Wheel(-15);
  EXPECT_EQ(W.Editor.TopLine(), 1 + 2 * LLines);
  // +240 is two notches up, which brings the top line back to 1.
  W.Wheel(240);
  EXPECT_EQ(W.Editor.TopLine(), 1);
}

TEST(VellocMouse, CtrlWheelScrollsAPageOrHalfAPage)
{
  for (const bool LHalf : {false, true})
  {
    SCOPED_TRACE(LHalf);
    TMouseEditor W(Lines(300));
    W.Editor.Scroll()->SetOption(TVellocScrollOption::soHalfPage, LHalf);
    const int32_t LPage = W.Editor.VisibleLineCount();
    // More than four visible lines make a half page differ from a whole page.
    ASSERT_GT(LPage, 4);
    W.Wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(W.Editor.TopLine(), 1 + (LHalf ? LPage / 2 : LPage));
  }
}

TEST(VellocMouse, CtrlClickAddsCaretsThatTypingReachesAndAPlainClickRemovesThem)
{
  TMouseEditor W(QStringLiteral("aaa\nbbb\nccc"));
  // Ctrl-click adds carets only while multi-edit is active, so the test stops early if it is off.
  ASSERT_TRUE(W.Editor.Caret()->MultiEdit()->Active());
  W.Click(W.At(0, 2));
  W.Click(W.At(2, 2), Qt::ControlModifier);
  ASSERT_NE(W.Editor.MultiCarets(), nullptr);
  // After the plain click and the Ctrl-click the list holds 2 carets, and the typed "X" goes in at
  // both of them.
  EXPECT_EQ(W.Editor.MultiCarets()->size(), 2);
  QTest::keyClicks(&W.Editor, QStringLiteral("X"));
  EXPECT_EQ(W.Editor.Lines()->Text(), QStringLiteral("aXaa\nbbb\ncXcc"));
  W.Click(W.At(1, 1));
  // After a plain click the list may be null or empty, and both count as no extra carets.
  EXPECT_TRUE(!W.Editor.MultiCarets() || W.Editor.MultiCarets()->isEmpty());
  EXPECT_EQ(W.Editor.TextPosition(), GetPosition(1, 1));
}

TEST(VellocMouse, ReadOnlyPressesMoveAndSelectButAddNoCarets)
{
  TMouseEditor W(QStringLiteral("aaa\nbbb\nccc"));
  W.Editor.SetReadOnly(true);
  // In read-only mode Ctrl-click only moves the caret to (2,2), and shift-click still selects back
  // to the start of the text.
  W.Click(W.At(2, 2), Qt::ControlModifier);
  EXPECT_TRUE(!W.Editor.MultiCarets() || W.Editor.MultiCarets()->isEmpty());
  EXPECT_EQ(W.Editor.TextPosition(), GetPosition(2, 2));
  W.Click(W.At(0, 1), Qt::ShiftModifier);
  EXPECT_EQ(W.Editor.SelectedText(), QStringLiteral("aaa\nbbb\nc"));
}

TEST(VellocMouse, FoldingColumnClickCollapsesAndExpands)
{
  TMouseEditor W{QString()};
  FoldingTest::LoadDefinition(W.Editor,
                              FoldingTest::Definition(R"({"FoldRegion": [{"OpenToken": "{", "CloseToken": "}"}]})"));
  W.Editor.CodeFolding()->SetVisible(true);
  W.Editor.SetText(QStringLiteral("a {\n  b\n}\nc"));
  const int32_t LMargin = W.Editor.GetLeftMarginWidth();
  const int32_t LFolding = W.Editor.CodeFolding()->GetWidth();
  ASSERT_GE(LFolding, 6);
  // The folding column is the rightmost LFolding pixels of the left margin, and this point lies
  // one pixel inside its left edge on row 0.
  const QPoint LPoint(LMargin - LFolding + 1, W.At(0, 1).y());
  W.Click(LPoint);
  ASSERT_NE(W.Editor.CodeFoldingRangeFromLine(1), nullptr);
  EXPECT_TRUE(W.Editor.CodeFoldingRangeFromLine(1)->Collapsed());
  // Collapsing hides the two lines inside the braces, so 4 visible lines become 2.
  EXPECT_EQ(W.Editor.LineNumbersCount(), 2);
  W.Click(LPoint);
  EXPECT_FALSE(W.Editor.CodeFoldingRangeFromLine(1)->Collapsed());
  EXPECT_EQ(W.Editor.LineNumbersCount(), 4);
}

TEST(VellocMouse, DragBelowTheLastRowEndsOnThatRowsOwnLine)
{
  TMouseEditor W{QString()};
  FoldingTest::LoadDefinition(W.Editor,
                              FoldingTest::Definition(R"({"FoldRegion": [{"OpenToken": "{", "CloseToken": "}"}]})"));
  W.Editor.CodeFolding()->SetVisible(true);
  W.Editor.SetText(QStringLiteral("x\na {\n b\n}\ny {\n z\n}"));
  // Collapsing both regions leaves the rows "x", "a {" and "y {" showing.
  W.Editor.CollapseAll();
  ASSERT_EQ(W.Editor.LineNumbersCount(), 3);
  QTest::mousePress(W.View(), Qt::LeftButton, Qt::NoModifier, W.At(0, 1));
  const QPoint LBelow = W.At(0, 1) + QPoint(0, 5 * W.Editor.LineHeight());
  QTest::mouseMove(W.View(), LBelow);
  QTest::mouseRelease(W.View(), Qt::LeftButton, Qt::NoModifier, LBelow);
  EXPECT_EQ(W.Editor.SelectionEndPosition(), GetPosition(4, 4));
}

TEST(VellocMouse, RightMarginMovesByWholeCharacters)
{
  TMouseEditor W(QStringLiteral("text"));
  W.Editor.RightMargin()->SetVisible(true);
  W.Editor.RightMargin()->SetPosition(20);
  int LReleased = 0;
  W.Editor.Events().OnRightMarginMouseUp = [&](QObject*) { ++LReleased; };
  // The margin line's pixel is the left margin width plus 20 character widths, and Y is one row
  // below the only text line.
  const int32_t LLine = W.Editor.GetLeftMarginWidth() + 20 * W.Editor.CharWidth();
  const int Y = W.At(0, 1).y() + W.Editor.LineHeight();
  // Pressing 2 pixels right of the line grabs the margin. Moving 3.5 characters right rounds to a
  // move of 3 whole characters, giving 23, and the mouse-up event fires once.
  QTest::mousePress(W.View(), Qt::LeftButton, Qt::NoModifier, QPoint(LLine + 2, Y));
  QTest::mouseMove(W.View(), QPoint(LLine + 3 * W.Editor.CharWidth() + W.Editor.CharWidth() / 2, Y));
  QTest::mouseRelease(W.View(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(LLine + 3 * W.Editor.CharWidth() + W.Editor.CharWidth() / 2, Y));
  EXPECT_EQ(W.Editor.RightMargin()->Position(), 23);
  EXPECT_EQ(LReleased, 1);
  // Three pixels off the line the press goes to the text.
  const int32_t LMoved = W.Editor.GetLeftMarginWidth() + 23 * W.Editor.CharWidth();
  W.Click(QPoint(LMoved + 3, Y));
  EXPECT_EQ(W.Editor.RightMargin()->Position(), 23);
  EXPECT_EQ(LReleased, 1);
}

TEST(VellocMouse, SearchMapClickStaysOnTheLastLine)
{
  TMouseEditor W(Lines(10));
  W.Editor.Search()->Map()->SetVisible(true);
  const int32_t LWidth = W.Editor.Search()->Map()->Width();
  ASSERT_GT(LWidth, 2);
  // The search map lies along the right edge, so the last client column is inside it.
  const int32_t X = W.Editor.ClientWidth() - 1;
  W.Click(QPoint(X, W.Editor.ClientHeight() - 1));
  // A click on the bottom pixel row maps to the last of the 10 lines, and a click on the top row
  // maps to the first.
  EXPECT_EQ(W.Editor.TextPosition(), GetPosition(1, 9));
  W.Click(QPoint(X, 0));
  EXPECT_EQ(W.Editor.TextPosition(), GetPosition(1, 0));
}

TEST(VellocMouse, DroppedFilesReachOnDropFilesWhole)
{
  TMouseEditor W(QStringLiteral("text"));
  QStringList LGot;
  int LDrops = 0;
  W.Editor.Events().OnDropFiles = [&](QObject*, const QPoint&, const QStringList& AFiles)
  {
    ++LDrops;
    LGot = AFiles;
  };
  // A 320-character file name and a name with a space check that each path arrives whole and
  // unchanged.
  const QString LLong = QStringLiteral("/tmp/") + QString(320, u'n') + QStringLiteral(".txt");
  // The helper sends a drag-enter and then a drop at (50, 20) on the viewport, and returns whether
  // the enter event was accepted.
  const auto Drop = [&](const QList<QUrl>& AUrls)
  {
    QMimeData LData;
    LData.setUrls(AUrls);
    QDragEnterEvent LEnter(QPoint(50, 20), Qt::CopyAction, &LData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(W.View(), &LEnter);
    QDropEvent LEvent(QPointF(50, 20), Qt::CopyAction, &LData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(W.View(), &LEvent);
    return LEnter.isAccepted();
  };
  const QList<QUrl> LFiles{QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")), QUrl::fromLocalFile(LLong)};
  EXPECT_FALSE(Drop(LFiles));
  EXPECT_EQ(LDrops, 0) << "without eoDropFiles";
  W.Editor.SetOption(TVellocOption::eoDropFiles, true);
  // With eoDropFiles on, a URL that is not a local file is still refused and reaches no handler.
  EXPECT_FALSE(Drop({QUrl(QStringLiteral("https://example.invalid/x.txt"))}));
  EXPECT_EQ(LDrops, 0) << "no local file";
  EXPECT_TRUE(Drop(LFiles));
  EXPECT_EQ(LDrops, 1);
  // Both paths arrive in order in a single call, and the text is not edited by the drop.
  EXPECT_EQ(LGot, (QStringList{QStringLiteral("/tmp/a b.txt"), LLong}));
  EXPECT_EQ(W.Editor.Lines()->Text(), QStringLiteral("text"));
}

namespace
{

const char* const CDragVariable = "SCRIVORA_MOUSE_DRAG_RUN";

// Walks up from the executable's directory to the first one that holds CMakeCache.txt, and falls
// back to the executable's directory when none is found.
QString BuildDirectoryOfTests()
{
  QDir LDir(QCoreApplication::applicationDirPath());
  do
    if (LDir.exists(QStringLiteral("CMakeCache.txt")))
      return LDir.absolutePath();
  while (LDir.cdUp());
  return QCoreApplication::applicationDirPath();
}

// Two editors side by side in one window on a real display.
struct TDragWindow
{
  TDragWindow()
  {
    // Two 440-pixel editors with a 10-pixel gap between them share one window, so drops can cross
    // from A to B.
    Window.resize(900, 300);
    A.setGeometry(0, 0, 440, 300);
    B.setGeometry(450, 0, 440, 300);
    Window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    QTest::qWait(100);
  }
  QPoint WindowPoint(TVelloc& AEditor, int32_t ALine, int32_t AChar)
  {
    const QPoint LTop = AEditor.ViewPositionToPixels(AEditor.TextToViewPosition(GetPosition(AChar, ALine)));
    const QPoint LCell = LTop + QPoint(std::max(AEditor.CharWidth() / 4, 1), AEditor.LineHeight() / 2);
    // The mouse events go to the window handle, so the cell point is mapped from the viewport into
    // window coordinates.
    return AEditor.viewport()->mapTo(&Window, LCell);
  }
  // Presses on "abc" of A, moves past the drag distance so that a QDrag
  // starts, and lets a timer move to the target and release there, with
  // AKeys at the drop, while the drag's own loop runs.
  void Drag(const QPoint& AFrom, const QPoint& ATo, Qt::KeyboardModifiers AKeys)
  {
    QWindow* LWindow = Window.windowHandle();
    QTest::mousePress(LWindow, Qt::LeftButton, Qt::NoModifier, AFrom);
    // Once the move below starts the QDrag, its nested event loop blocks that call. These timers
    // fire inside the loop to move to the target and release there.
    QTimer::singleShot(150, [=] { QTest::mouseMove(LWindow, ATo); });
    QTimer::singleShot(300, [=] { QTest::mouseMove(LWindow, ATo + QPoint(1, 0)); });
    QTimer::singleShot(500, [=] { QTest::mouseRelease(LWindow, Qt::LeftButton, AKeys, ATo + QPoint(1, 0)); });
    QTest::mouseMove(LWindow, AFrom + QPoint(QApplication::startDragDistance() + 4, 0));
    // The wait outlasts the 500 ms release, so the drop is over before the text is checked.
    QTest::qWait(700);
  }
  QWidget Window;
  TVelloc A{&Window};
  TVelloc B{&Window};
};

} // namespace

TEST(VellocMouseDrag, SelectionDragsAsARealDragUnderXvfb)
{
  // Without xvfb-run there is no display for a real drag, so the test skips.
  const QString LXvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (LXvfbRun.isEmpty())
    GTEST_SKIP() << "xvfb-run is not installed (package xvfb): no real drag is run";
  QProcess LProcess;
  QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
  LEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  LEnvironment.insert(QString::fromLatin1(CDragVariable), QStringLiteral("1"));
  LProcess.setProcessEnvironment(LEnvironment);
  LProcess.setProcessChannelMode(QProcess::MergedChannels);
  LProcess.setWorkingDirectory(BuildDirectoryOfTests());
  // "-a" picks a free display number, and the child runs only the VellocMouseDragRun tests with
  // the xcb platform and the gating variable set.
  LProcess.start(LXvfbRun,
                 {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                  QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=VellocMouseDragRun.*")});
  ASSERT_TRUE(LProcess.waitForFinished(120000)) << LProcess.readAll().toStdString();
  const QByteArray LOutput = LProcess.readAll();
  EXPECT_EQ(LProcess.exitCode(), 0) << LOutput.toStdString();
  // Skipped tests do not count as passed, so requiring "2 tests" proves both drag runs actually
  // ran.
  EXPECT_TRUE(LOutput.contains("[  PASSED  ] 2 tests")) << LOutput.toStdString();
}

// Run by the test above in a process of its own on the virtual display.
TEST(VellocMouseDragRun, WithinOneEditorMovesOrWithCtrlCopies)
{
  // Without the variable these tests skip, so a normal run does not try a real drag.
  if (qEnvironmentVariableIsEmpty(CDragVariable))
    GTEST_SKIP() << "runs only on the virtual display of the drag test";
  for (const bool LCopy : {false, true})
  {
    SCOPED_TRACE(LCopy);
    TDragWindow W;
    W.A.SetText(QStringLiteral("abc def"));
    W.A.SetSelectionStartPosition(GetPosition(1, 0));
    W.A.SetSelectionEndPosition(GetPosition(4, 0));
    // Dragging the selected "abc" to character 8, the end of the line, moves it by default and
    // copies it with Ctrl.
    W.Drag(W.WindowPoint(W.A, 0, 2), W.WindowPoint(W.A, 0, 8), LCopy ? Qt::ControlModifier : Qt::NoModifier);
    EXPECT_EQ(W.A.Lines()->Text(), LCopy ? QStringLiteral("abc defabc") : QStringLiteral(" defabc"));
  }
}

TEST(VellocMouseDragRun, IntoAnotherEditorCopiesOrWithShiftMoves)
{
  if (qEnvironmentVariableIsEmpty(CDragVariable))
    GTEST_SKIP() << "runs only on the virtual display of the drag test";
  for (const bool LMove : {false, true})
  {
    SCOPED_TRACE(LMove);
    TDragWindow W;
    W.A.SetText(QStringLiteral("abc def"));
    W.B.SetText(QStringLiteral("xyz"));
    W.A.SetSelectionStartPosition(GetPosition(1, 0));
    W.A.SetSelectionEndPosition(GetPosition(4, 0));
    // Dropping into the other editor at the end of "xyz" copies by default, and with Shift it also
    // removes "abc" from A.
    W.Drag(W.WindowPoint(W.A, 0, 2), W.WindowPoint(W.B, 0, 4), LMove ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(W.B.Lines()->Text(), QStringLiteral("xyzabc"));
    EXPECT_EQ(W.A.Lines()->Text(), LMove ? QStringLiteral(" def") : QStringLiteral("abc def"));
  }
}

TEST(VellocMouse, MarksPanelClicksToggleBookmarksAndTheColourMenuTagsThem)
{
  TMouseEditor W(QStringLiteral("one\ntwo\nthree"));
  TVellocLeftMarginMarksPanel* LPanel = W.Editor.LeftMargin()->MarksPanel();
  ASSERT_GT(LPanel->Width(), 2);
  const QPoint LLine1(1, W.At(1, 1).y());
  // An x of 1 falls in the marks panel, so one left click adds a bookmark on row 1 and a second
  // click on the same row removes it.
  W.Click(LLine1);
  ASSERT_EQ(W.Editor.Bookmarks()->Count(), 1);
  EXPECT_EQ(W.Editor.Bookmarks()->Items(0)->Line(), 1);
  W.Click(LLine1);
  EXPECT_EQ(W.Editor.Bookmarks()->Count(), 0);

  // The option makes a right click in the panel open the colour menu instead of doing nothing.
  LPanel->SetOption(TVellocLeftMarginBookmarkPanelOption::bpoShowBookmarkColorsPopup, true);
  const QPoint LLine2(1, W.At(2, 1).y());
  W.Click(LLine2, Qt::NoModifier, Qt::RightButton);
  QMenu* LMenu = W.Editor.BookmarkColorsMenu();
  ASSERT_NE(LMenu, nullptr);
  QStringList LTexts;
  QList<int> LTags;
  for (QAction* LAction : LMenu->actions())
  {
    LTexts << LAction->text();
    LTags << LAction->data().toInt();
  }
  EXPECT_EQ(LTexts, (QStringList{"Yellow", "Red", "Green", "Blue", "Purple"}));
  // Each action's data is its bookmark image index, from 9 for Yellow to 13 for Purple.
  EXPECT_EQ(LTags, (QList<int>{9, 10, 11, 12, 13}));
  // Choosing "Green" places a bookmark on row 2 with image index 11, and the menu is closed so it
  // does not stay open after the test.
  LMenu->actions().at(2)->trigger();
  LMenu->close();
  ASSERT_EQ(W.Editor.Bookmarks()->Count(), 1);
  EXPECT_EQ(W.Editor.Bookmarks()->Items(0)->Line(), 2);
  EXPECT_EQ(W.Editor.Bookmarks()->Items(0)->ImageIndex(), 11);
}
