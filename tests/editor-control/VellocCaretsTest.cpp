#include "TestSupport.h"
#include "Velloc.Caret.Offsets.h"
#include "Velloc.Caret.Styles.h"
#include "Velloc.Caret.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Encoding.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.Undo.List.h"
#include "Velloc.h"
#include "VellocEditorTestFixture.h"
#include "VellocFoldingTestSupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QInputMethod>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// A shown, focused editor.
struct TCaretEditor
{
  explicit TCaretEditor(const QString& AText)
  {
    // A fixed size keeps the visible line count and the page width the same from run to run, which
    // the scrolling and centring tests rely on.
    Editor.resize(500, 300);
    Editor.SetText(AText);
    Editor.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Editor));
    Editor.activateWindow();
    Editor.setFocus();
    EXPECT_TRUE(SpinUntil([&] { return Editor.hasFocus(); }));
    Editor.SetTextPosition(GetPosition(1, 0));
  }
  // Held by value, so the editor is destroyed with the helper at the end of each test.
  TVelloc Editor;
};

QString NumberedLines(int ACount)
{
  QStringList LLines;
  for (int i = 1; i <= ACount; ++i)
    LLines << QStringLiteral("line %1").arg(i);
  return LLines.join(u'\n');
}

// Checks that one place holds only one extra caret, and that a column of carets runs at the main
// caret's column.
TEST(VellocCaretsTest, ExtraCaretsAreAddedOncePerPlaceAndDownAColumn)
{
  TCaretEditor L(QStringLiteral("first line\nsecond line\nthird line\nfourth"));
  TVelloc& E = L.Editor;
  E.AddCaret(GetViewPosition(3, 2));
  // The repeated place is expected to leave exactly one entry in the list.
  E.AddCaret(GetViewPosition(3, 2));
  ASSERT_TRUE(E.MultiCarets());
  EXPECT_EQ(*E.MultiCarets(), QList<TVellocViewPosition>{GetViewPosition(3, 2)});
  // Empties the extra carets so the column check below starts from none.
  E.FreeMultiCarets();

  // From the caret's row 3 up to row 1, at the caret's column; the column asked for is not used.
  E.SetTextPosition(GetPosition(5, 2));
  E.AddMultipleCarets(GetViewPosition(9, 1));
  ASSERT_TRUE(E.MultiCarets());
  EXPECT_EQ(*E.MultiCarets(),
            (QList<TVellocViewPosition>{GetViewPosition(5, 1), GetViewPosition(5, 2), GetViewPosition(5, 3)}));
  // Rows outside the view add nothing.
  E.AddCaret(GetViewPosition(1, 0));
  E.AddCaret(GetViewPosition(1, 99));
  // Row 0 and row 99 both lie outside the four rows of text, so the list keeps the three carets it
  // already had.
  EXPECT_EQ(E.MultiCarets()->size(), 3);
}

TEST(VellocCaretsTest, SelectAllAndMoveCaretToEndReachTheEndOfTheText)
{
  TCaretEditor L(QStringLiteral("a\tb\nlonger line\nxyz"));
  TVelloc& E = L.Editor;
  E.AddCaret(GetViewPosition(1, 2));
  E.SelectAll();
  EXPECT_FALSE(E.MultiCarets());
  EXPECT_EQ(E.SelectionStartPosition(), GetPosition(1, 0));
  EXPECT_EQ(E.SelectionEndPosition(), GetPosition(4, 2));

  // A block reaches past the longest line, its tabs expanded.
  E.Selection()->SetMode(TVellocSelectionMode::smColumn);
  E.SelectAll();
  // In column mode the end lies one past the longest line. "longer line" has 11 characters, giving
  // 12.
  EXPECT_EQ(E.SelectionEndPosition(), GetPosition(E.Lines()->GetLengthOfLongestLine() + 1, 2));
  EXPECT_EQ(E.SelectionEndPosition().Char, 12);

  E.Selection()->SetMode(TVellocSelectionMode::smNormal);
  // The mode goes back to normal first, and MoveCaretToEnd must land on the same (4, 2) as the
  // normal SelectAll, with no selection left behind.
  E.MoveCaretToEnd();
  EXPECT_EQ(E.TextPosition(), GetPosition(4, 2));
  EXPECT_FALSE(E.SelectionAvailable());
}

TEST(VellocCaretsTest, PositionsInTheSelectionAndClearingIt)
{
  TCaretEditor L(QStringLiteral("abcdef\nabcdef\nabcdef\nabcdef"));
  TVelloc& E = L.Editor;
  // The selection runs from (2, 1) to (5, 2), with the caret at its end.
  E.SetTextPositionAndSelection(GetPosition(5, 2), GetPosition(2, 1), GetPosition(5, 2));
  struct TCase
  {
    TVellocTextPosition Position;
    bool Normal;
    bool Column;
  };
  const TCase LCases[] = {
      {GetPosition(2, 1), true, true},   {GetPosition(1, 1), false, false}, {GetPosition(6, 1), true, false},
      {GetPosition(1, 2), true, false},  {GetPosition(4, 2), true, true},   {GetPosition(5, 2), false, false},
      {GetPosition(3, 0), false, false}, // a line outside the block is never in it
      {GetPosition(3, 3), false, false},
  };
  for (const TCase& C : LCases)
  {
    // Switching the active mode on each pass tests one selection both ways, without setting it
    // again.
    E.Selection()->SetActiveMode(TVellocSelectionMode::smNormal);
    EXPECT_EQ(E.IsTextPositionInSelection(C.Position), C.Normal) << C.Position.Char << ":" << C.Position.Line;
    E.Selection()->SetActiveMode(TVellocSelectionMode::smColumn);
    EXPECT_EQ(E.IsTextPositionInSelection(C.Position), C.Column) << C.Position.Char << ":" << C.Position.Line;
  }
  E.Selection()->SetActiveMode(TVellocSelectionMode::smNormal);
  // ClearSelection removes only the selection; the check on Text below shows that no character is
  // removed.
  E.ClearSelection();
  EXPECT_FALSE(E.SelectionAvailable());
  EXPECT_FALSE(E.IsTextPositionInSelection(GetPosition(2, 1)));
  EXPECT_EQ(E.Text(), QStringLiteral("abcdef\nabcdef\nabcdef\nabcdef"));

  E.SetTextPositionAndSelection(GetPosition(4, 0), GetPosition(2, 0), GetPosition(4, 0));
  E.DeleteSelection();
  EXPECT_EQ(E.Lines()->Get(0), QStringLiteral("adef"));
}

// Checks that Clear records one undo block holding the deleted text, and that ClearWithoutUndo
// leaves nothing to undo or redo.
TEST(VellocCaretsTest, ClearIsOneUndoStepAndTheUnrecordedClearForgetsTheUndoList)
{
  TCaretEditor L(QStringLiteral("one\ntwo\nthree"));
  TVelloc& E = L.Editor;
  // Starts from an empty undo list, so every item checked below comes from Clear.
  E.UndoList()->Clear();
  E.Clear();
  EXPECT_EQ(E.Text(), QString());
  ASSERT_TRUE(E.CanUndo());
  // One block holds every item of it.
  const int32_t LBlock = E.UndoList()->Items(0)->ChangeBlockNumber();
  EXPECT_NE(LBlock, 0);
  bool LHasDeletion = false;
  for (int32_t i = 0; i < E.UndoList()->ItemCount(); ++i)
  {
    EXPECT_EQ(E.UndoList()->Items(i)->ChangeBlockNumber(), LBlock);
    if (E.UndoList()->Items(i)->ChangeReason() == TVellocChangeReason::crDelete)
    {
      LHasDeletion = true;
      // The deletion item must carry the whole removed text, newlines included.
      EXPECT_EQ(E.UndoList()->Items(i)->ChangeString(), QStringLiteral("one\ntwo\nthree"));
    }
  }
  EXPECT_TRUE(LHasDeletion);

  E.SetText(QStringLiteral("again"));
  // InsertLine adds an undo item, so the empty CanUndo after ClearWithoutUndo shows that the list
  // was dropped.
  E.InsertLine(1, QStringLiteral("x"));
  E.ClearWithoutUndo();
  EXPECT_EQ(E.Text(), QString());
  EXPECT_FALSE(E.CanUndo());
  EXPECT_FALSE(E.CanRedo());
}

// Checks scrolling by one row when the caret is just below the view, and the top lines
// EnsureCursorPositionVisible picks for rows above, below or inside the view.
TEST(VellocCaretsTest, TheViewScrollsByOneRowOrToWhereTheMiddleFormulasPutTheCaret)
{
  TCaretEditor L(NumberedLines(200));
  TVelloc& E = L.Editor;
  const int32_t V = E.VisibleLineCount();
  // More than four visible rows keeps the formulas below apart from one another and from the clamp
  // at 1.
  ASSERT_GT(V, 4);
  E.SetTopLine(10);
  // The row just below the view: one row.
  E.SetTextPosition(GetPosition(1, 10 + V - 1));
  EXPECT_EQ(E.TopLine(), 11);

  struct TCase
  {
    int32_t Top;
    int32_t Row;
    bool EvenIfVisible;
    int32_t Expected;
  };
  // With V = 15: a row of 50 above the view gives 50 - 7 + 1 = 44; row 3 gives -3, which is held
  // at 1; row 150 below gives 150 - 15 + 7 - 1 = 141; and row 52 forced gives 46.
  const TCase LCases[] = {
      {100, 50, false, 50 - V / 2 + 1},      // above the view
      {100, 3, false, 1},                    // above, close to the start
      {10, 150, false, 150 - V + V / 2 - 1}, // below the view
      {50, 52, false, 50},                   // in view: stays
      {50, 52, true, 52 - V / 2 + 1},        // in view, even so
  };
  for (const TCase& C : LCases)
  {
    E.SetTopLine(C.Top);
    // Under the paint lock the position is set and the top is put back to C.Top. Only
    // EnsureCursorPositionVisible then decides the top that is checked.
    E.IncPaintLock();
    E.SetViewPosition(GetViewPosition(1, C.Row));
    E.SetTopLine(C.Top);
    E.DecPaintLock();
    E.EnsureCursorPositionVisible(true, C.EvenIfVisible);
    EXPECT_EQ(E.TopLine(), C.Expected) << C.Top << " " << C.Row;
  }
}

// Checks that a caret scrolled to from out of view lands in the middle of the text area, and that
// moves within view or to a line start set the scroll position as expected.
TEST(VellocCaretsTest, ACaretOutsideTheTextAreaIsCentredInIt)
{
  TCaretEditor L(QString(400, QLatin1Char('x')) + QStringLiteral("\nshort"));
  TVelloc& E = L.Editor;
  const int32_t LLeft = E.GetLeftMarginWidth();
  const int32_t LWidth = E.CalculatePageWidth();
  E.SetTextPosition(GetPosition(250, 0));
  ASSERT_GT(E.HorizontalScrollPosition(), 0);
  // Centred means the left margin plus half the page width.
  EXPECT_EQ(E.ViewPositionToPixels(E.ViewPosition()).x(), LLeft + LWidth / 2);
  // A caret in view leaves the scroll position.
  const int32_t LScroll = E.HorizontalScrollPosition();
  // Character 251 is one step right of a caret already in view, so no scroll is expected.
  E.SetTextPosition(GetPosition(251, 0));
  EXPECT_EQ(E.HorizontalScrollPosition(), LScroll);
  // Back at the start of a line the text shows from its start.
  E.SetTextPosition(GetPosition(1, 1));
  EXPECT_EQ(E.HorizontalScrollPosition(), 0);
}

// Checks that the caret handler runs only for real moves, that a move under a paint lock is
// reported once, and that the input method rectangle and the offset and style shifts follow the
// caret point.
TEST(VellocCaretsTest, OnCaretChangedFiresOncePerRealMoveAndTheInputMethodRectangleFollows)
{
  TCaretEditor L(QStringLiteral("alpha beta\ngamma delta\nepsilon"));
  TVelloc& E = L.Editor;
  QList<QPoint> LReports;
  E.Events().OnCaretChanged = [&](QObject*, int32_t X, int32_t Y, int32_t AOffset)
  {
    LReports.append(QPoint(X, Y));
    EXPECT_EQ(AOffset, 0);
  };
  QTest::keyClick(&E, Qt::Key_Right);
  QTest::keyClick(&E, Qt::Key_Down);
  QTest::keyClick(&E, Qt::Key_Up);
  QTest::keyClick(&E, Qt::Key_Home);
  QTest::keyClick(&E, Qt::Key_Home); // does not move
  QTest::keyClick(&E, Qt::Key_Left); // does not move
  // X is the character, Y the line counted from the line numbers' start.
  EXPECT_EQ(LReports, (QList<QPoint>{{2, 1}, {2, 2}, {2, 1}, {1, 1}}));

  // Moved inside a paint lock: told once, when it is released.
  LReports.clear();
  E.IncPaintLock();
  E.SetTextPosition(GetPosition(3, 1));
  E.SetTextPosition(GetPosition(4, 1));
  EXPECT_TRUE(LReports.isEmpty());
  E.DecPaintLock();
  // Only the final place, (4, 1), is reported as {4, 2}; the move to character 3 is never
  // reported.
  EXPECT_EQ(LReports, (QList<QPoint>{{4, 2}}));

  const QRect LRectangle = E.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // The rectangle is the caret point moved into the editor's own coordinates by the viewport's
  // position, and it is one line high.
  EXPECT_EQ(LRectangle.topLeft(), E.CaretPoint() + E.viewport()->pos());
  EXPECT_EQ(E.CaretPoint(), E.ViewPositionToPixels(E.ViewPosition()));
  EXPECT_TRUE(E.CaretShown());
  EXPECT_EQ(LRectangle.height(), E.LineHeight());

  // The input method hears of each placement.
  QSignalSpy LSpy(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged);
  QTest::keyClick(&E, Qt::Key_Right);
  EXPECT_GE(LSpy.count(), 1);
  EXPECT_EQ(E.inputMethodQuery(Qt::ImCursorRectangle).toRect().topLeft(), E.CaretPoint() + E.viewport()->pos());

  // The offsets move the point; the block-like styles stand a pixel further right.
  const QPoint LPlain = E.CaretPoint();
  E.Caret()->Offsets()->SetLeft(3);
  E.Caret()->Offsets()->SetTop(2);
  E.UpdateCaret();
  // The left and top offsets add to the plain point as they are: 3 and 2 pixels.
  EXPECT_EQ(E.CaretPoint(), LPlain + QPoint(3, 2));
  for (const TVellocCaretStyle LStyle : {TVellocCaretStyle::csHorizontalLine, TVellocCaretStyle::csThinHorizontalLine,
                                         TVellocCaretStyle::csHalfBlock, TVellocCaretStyle::csBlock})
  {
    E.Caret()->Styles()->SetInsert(LStyle);
    E.UpdateCaret();
    // Each of these four styles is expected one pixel further right than the offsets alone.
    EXPECT_EQ(E.CaretPoint(), LPlain + QPoint(4, 2)) << int(LStyle);
  }
  E.Caret()->Styles()->SetInsert(TVellocCaretStyle::csThinVerticalLine);
  E.UpdateCaret();
  EXPECT_EQ(E.CaretPoint(), LPlain + QPoint(3, 2));
  // Out of the text area the caret is not shown.
  E.Caret()->Offsets()->SetLeft(-1000);
  E.UpdateCaret();
  EXPECT_FALSE(E.CaretShown());
}

// Checks that extra carets start one new timer whose interval and enabled state come from the
// platform's cursor flash time.
TEST(VellocCaretsTest, ExtraCaretsBlinkAtHalfTheFlashTime)
{
  TCaretEditor L(QStringLiteral("a\nb\nc"));
  TVelloc& E = L.Editor;
  // Collects the editor's child objects that inherit TVellocTimer; the difference before and after
  // adding carets singles out the new one.
  const auto LTimers = [&]
  {
    QList<const TVellocTimer*> LResult;
    for (const QObject* LChild : E.children())
      if (LChild->inherits("TVellocTimer"))
        LResult.append(static_cast<const TVellocTimer*>(LChild));
    return LResult;
  };
  const QList<const TVellocTimer*> LBefore = LTimers();
  E.AddCaret(GetViewPosition(1, 2));
  E.AddCaret(GetViewPosition(1, 3));
  E.UpdateCaret();
  // The extra carets are all drawn by the painter, the caret with them.
  EXPECT_FALSE(E.CaretShown());
  const QList<TVellocViewPosition> LCarets = *E.MultiCarets();
  // Ticks only toggle blinking, so the caret positions must come out unchanged.
  E.MultiCaretTimerTick();
  E.MultiCaretTimerTick();
  EXPECT_EQ(*E.MultiCarets(), LCarets);
  QList<const TVellocTimer*> LNew;
  for (const TVellocTimer* LTimer : LTimers())
    if (!LBefore.contains(LTimer))
      LNew.append(LTimer);
  ASSERT_EQ(LNew.size(), 1);
  const int LFlash = QGuiApplication::styleHints()->cursorFlashTime();
  // Half the flash time, at least 1: a flash time of 1000 gives 500, and 1 gives 0, raised to 1.
  // The timer is enabled only for a positive flash time.
  EXPECT_EQ(LNew.first()->Interval(), std::max(LFlash / 2, 1));
  EXPECT_EQ(LNew.first()->Enabled(), LFlash > 0);
}

TEST(VellocCaretsTest, WordEdgesNeverSplitACharacterFromItsMarks)
{
  TCaretEditor L(QStringLiteral("abc.def\n.\u0301xy ab\U0001F600cd"));
  TVelloc& E = L.Editor;
  // On "abc.def", the word "abc" ends before the full stop, at 4; the word "def" starts at 5.
  EXPECT_EQ(E.WordEnd(GetPosition(2, 0)), GetPosition(4, 0));
  EXPECT_EQ(E.WordStart(GetPosition(5, 0)), GetPosition(5, 0));
  EXPECT_EQ(E.WordStart(GetPosition(7, 0)), GetPosition(5, 0));
  // A mark on a full stop stays with it: the word starts after the mark.
  EXPECT_EQ(E.WordStart(GetPosition(4, 1)), GetPosition(3, 1));
  // A pair is one word character.
  const QString LLine = E.Lines()->Get(1);
  // Running to the line length plus one includes the end-of-line position. Each start or end that
  // falls inside the line must not rest on a low surrogate or on the mark.
  for (int32_t LChar = 1; LChar <= LLine.size() + 1; ++LChar)
    for (const TVellocTextPosition& P : {E.WordStart(GetPosition(LChar, 1)), E.WordEnd(GetPosition(LChar, 1))})
      if (P.Char > 1 && P.Char <= LLine.size())
      {
        EXPECT_FALSE(LLine.at(P.Char - 1).isLowSurrogate()) << LChar;
        EXPECT_NE(LLine.at(P.Char - 1).unicode(), 0x0301) << LChar;
      }
  // View columns map back to whole characters.
  for (int32_t LColumn = 1; LColumn <= LLine.size() + 1; ++LColumn)
  {
    const TVellocTextPosition P = E.ViewToTextPosition(GetViewPosition(LColumn, 2));
    if (P.Char > 1 && P.Char <= LLine.size())
    {
      EXPECT_FALSE(LLine.at(P.Char - 1).isLowSurrogate()) << LColumn;
      EXPECT_NE(LLine.at(P.Char - 1).unicode(), 0x0301) << LColumn;
    }
  }
}

// Checks go-to-line calls, including ones with lines outside the text, which must leave the caret
// where it is, and the word found under a pixel.
TEST(VellocCaretsTest, GoToLinesAndMissingLinesDoNothing)
{
  TCaretEditor L(NumberedLines(50));
  TVelloc& E = L.Editor;
  E.GoToLine(20);
  EXPECT_EQ(E.TextPosition(), GetPosition(1, 19));
  EXPECT_FALSE(E.SelectionAvailable());
  E.GoToLineAndSetPosition(30, 3, TVellocResultPosition::rpTop);
  EXPECT_EQ(E.TextPosition(), GetPosition(3, 30));
  E.InsertLine(1, QStringLiteral("new"));
  E.InsertLine(1, QStringLiteral("new"));
  E.GoToOriginalLineAndSetPosition(9, 2, QString(), TVellocResultPosition::rpTop);
  EXPECT_EQ(E.TextPosition(), GetPosition(2, 11));
  EXPECT_EQ(E.Lines()->Get(11), QStringLiteral("line 10"));
  const TVellocTextPosition LBefore = E.TextPosition();
  // The text now has 52 lines; each line number from here to the last call must leave the caret as
  // it was.
  E.GoToOriginalLineAndSetPosition(500, 1, QString(), TVellocResultPosition::rpTop);
  E.GoToOriginalLineAndSetPosition(-1, 1, QString(), TVellocResultPosition::rpTop);
  E.GoToLine(0);
  E.GoToLine(53);
  E.GoToLineAndSetPosition(52, 1, TVellocResultPosition::rpMiddle);
  E.GoToLineAndSetPosition(-1, 1, TVellocResultPosition::rpMiddle);
  EXPECT_EQ(E.TextPosition(), LBefore);

  // The word under a pixel, selecting nothing.
  const QPoint LPixel = E.ViewPositionToPixels(E.TextToViewPosition(GetPosition(3, 11)));
  EXPECT_EQ(E.GetWordAtPixels(LPixel.x() + 1, LPixel.y() + 1), QStringLiteral("line"));
  EXPECT_FALSE(E.SelectionAvailable());
}

// Checks that caret moves made while another widget has focus are reported only once the editor
// regains it, as a single report.
TEST(VellocCaretsTest, ACaretMovedWithoutTheFocusIsReportedWhenTheFocusReturns)
{
  QWidget LWindow;
  LWindow.resize(500, 400);
  TVelloc E(&LWindow);
  E.setGeometry(0, 0, 500, 300);
  QWidget LOther(&LWindow);
  LOther.setFocusPolicy(Qt::StrongFocus);
  LOther.setGeometry(0, 300, 500, 100);
  E.SetText(QStringLiteral("abc\ndef"));
  LWindow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LWindow));
  LWindow.activateWindow();
  // The second focusable widget takes the focus, so the editor lacks it while the caret moves
  // below.
  LOther.setFocus();
  ASSERT_TRUE(SpinUntil([&] { return LOther.hasFocus(); }));
  QList<QPoint> LReports;
  E.Events().OnCaretChanged = [&](QObject*, int32_t X, int32_t Y, int32_t) { LReports.append(QPoint(X, Y)); };
  E.SetTextPosition(GetPosition(2, 1));
  E.SetTextPosition(GetPosition(3, 1));
  EXPECT_TRUE(LReports.isEmpty());
  E.setFocus();
  ASSERT_TRUE(SpinUntil([&] { return E.hasFocus(); }));
  EXPECT_EQ(LReports, (QList<QPoint>{{3, 2}}));
}

// Checks that reloading for an original line keeps the single-byte encoding the file was opened
// with, and that a missing file leaves the text and the caret as they were.
TEST(VellocCaretsTest, AReloadForAnOriginalLineKeepsTheEncodingOrTheTextWhenItFails)
{
  QTemporaryDir LDir;
  const QString LPath = LDir.filePath(QStringLiteral("latin.txt"));
  const auto LWrite = [&](const QByteArray& ABytes)
  {
    QFile LFile(LPath);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    LFile.write(ABytes);
  };
  // Valid UTF-8, opened as the single-byte code page on purpose.
  LWrite(QByteArray("first\nna\xc3\xafve\nthird\n"));
  TCaretEditor L{QString()};
  TVelloc& E = L.Editor;
  // Read as ANSI, each of the two UTF-8 bytes becomes its own character, as the expected string
  // shows.
  E.LoadFromFile(LPath, TVellocEncoding::ANSI());
  E.SetFullFilename(LPath);
  const QString LSecond = E.Lines()->Get(1);
  ASSERT_EQ(LSecond, QStringLiteral("na\u00c3\u00afve"));

  // The file changed: it is read again, in the encoding it was opened with.
  LWrite(QByteArray("first\nna\xc3\xafve changed\nthird\n"));
  E.GoToOriginalLineAndSetPosition(1, 1, QStringLiteral("other text"), TVellocResultPosition::rpTop);
  EXPECT_EQ(E.Lines()->Get(1), QStringLiteral("na\u00c3\u00afve changed"));
  EXPECT_EQ(E.TextPosition(), GetPosition(1, 1));

  // A file that has gone leaves the text and the caret.
  QFile::remove(LPath);
  E.SetTextPosition(GetPosition(1, 0));
  // With the file removed, the reload cannot happen, so both the line text and the caret at (1, 0)
  // are expected to stay.
  E.GoToOriginalLineAndSetPosition(2, 1, QStringLiteral("nothing like it"), TVellocResultPosition::rpTop);
  EXPECT_EQ(E.Lines()->Get(1), QStringLiteral("na\u00c3\u00afve changed"));
  EXPECT_EQ(E.TextPosition(), GetPosition(1, 0));
}

using VellocCaretsFoldingTest = TVellocEditorTest;

// Checks that going to a line inside nested collapsed ranges opens each range around it, while a
// range that starts later stays collapsed.
TEST_F(VellocCaretsFoldingTest, GoingToALineOpensTheCollapsedRangesOnTheWay)
{
  FoldingTest::LoadDefinition(Editor,
                              FoldingTest::Definition(R"({"FoldRegion": [{"OpenToken": "{", "CloseToken": "}"}]})"));
  Editor.CodeFolding()->SetVisible(true);
  Editor.SetText(QStringLiteral("{\n a\n {\n  b\n }\n}\nafter\n{\n c\n}"));
  Editor.CollapseCodeFoldingRange(Editor.CodeFoldingCollapsableFoldRangeForLine(3));
  Editor.CollapseCodeFoldingRange(Editor.CodeFoldingCollapsableFoldRangeForLine(1));
  Editor.CollapseCodeFoldingRange(Editor.CodeFoldingCollapsableFoldRangeForLine(8));
  ASSERT_TRUE(Editor.AnyCodeFoldingCollapsed());
  Editor.GoToLineAndSetPosition(3, 2, TVellocResultPosition::rpTop);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(2, 3));
  EXPECT_FALSE(Editor.CodeFoldingCollapsableFoldRangeForLine(1)->Collapsed());
  EXPECT_FALSE(Editor.CodeFoldingCollapsableFoldRangeForLine(3)->Collapsed());
  // A range after the line stays as it was.
  EXPECT_TRUE(Editor.CodeFoldingCollapsableFoldRangeForLine(8)->Collapsed());
}

} // namespace
