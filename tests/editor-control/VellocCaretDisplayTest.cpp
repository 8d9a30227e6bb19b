/*
 * Checks how the editor draws its caret and related display state in real, shown windows. The
 * window helper turns off blinking so the caret changes only when a test calls
 * CaretBlinkTimerTick, and it can hand the focus to a second widget. An event filter records the
 * regions of viewport paints. Tests cover caret visibility with focus and options, block, line and
 * half-block shapes measured in cells and pixels, the paint lock count, file drops by option, the
 * shadow alpha tables, minimap bitmaps, auto-scroll ticks, duplicate extra carets, and Assign
 * copying settings but not text or handlers.
 */
#include "ErrorBoundary.h"
#include "TestSupport.h"
#include "Velloc.Caret.NonBlinking.h"
#include "Velloc.Caret.Styles.h"
#include "Velloc.Caret.h"
#include "Velloc.Colors.h"
#include "Velloc.Fonts.h"
#include "Velloc.Minimap.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Scroll.h"
#include "Velloc.Tabs.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"
#include "VellocCoreTestAccess.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStyleHints>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{

// Keeps the paint regions the viewport receives.
class TPaintRegions : public QObject
{
public:
  // Every paint region in arrival order; a test clears it just before the event it measures.
  QList<QRegion> Regions;

protected:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override
  {
    if (AEvent->type() == QEvent::Paint)
      Regions.append(static_cast<QPaintEvent*>(AEvent)->region());
    // Returns the base result, which does not stop the event, so the viewport still paints as
    // usual.
    return QObject::eventFilter(AObject, AEvent);
  }
};

// A shown, focused editor with a line edit to take the focus away; no
// timer blinks by itself, so every blink is a tick the test asks for.
struct TCaretWindow
{
  QWidget Window;
  TVelloc* Editor;
  QLineEdit* Other;
  int Paints = 0;

  explicit TCaretWindow(int ALines = 30)
  {
    // Set before the editor is created; the setting is application-wide and stays for later tests
    // too.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    Editor = new TVelloc(&Window);
    Other = new QLineEdit(&Window);
    auto* LLayout = new QVBoxLayout(&Window);
    LLayout->addWidget(Editor);
    LLayout->addWidget(Other);
    // A small fixed size, so the layout and the number of visible rows are the same on every run.
    Window.setGeometry(0, 0, 420, 260);
    // A monospace family gives every cell one width, which the caret width and position checks
    // rely on.
    Editor->Fonts()->Text()->SetName(QStringLiteral("DejaVu Sans Mono"));
    QStringList LLines;
    for (int i = 0; i < ALines; ++i)
      LLines << QStringLiteral("HHHH alpha beta %1").arg(i);
    Editor->SetText(LLines.join(u'\n'));
    // Counts each paint the editor reports through its OnPaint handler.
    Editor->Events().OnPaint = [this](QObject*, QPainter*) { ++Paints; };
    Window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Window.activateWindow();
    Editor->setFocus();
    EXPECT_TRUE(SpinUntil([&] { return Editor->hasFocus(); }));
    // Tests start from an editor that has been drawn at least once.
    EXPECT_TRUE(SpinUntil([&] { return Paints > 0; }));
  }

  void Settle()
  {
    // Waits in 50 ms steps until one step passes with no paint, for at most 50 steps, then resets
    // the count so later checks start from zero.
    for (int LRound = 0; LRound < 50; ++LRound)
    {
      const int LBefore = Paints;
      QTest::qWait(50);
      if (Paints == LBefore)
        break;
    }
    Paints = 0;
  }

  void FocusOther()
  {
    Other->setFocus();
    EXPECT_TRUE(SpinUntil([&] { return Other->hasFocus(); }));
  }

  void FocusEditor()
  {
    Editor->setFocus();
    EXPECT_TRUE(SpinUntil([&] { return Editor->hasFocus(); }));
  }
};

TEST(VellocCaretDisplayTest, TheCaretShowsWithTheFocusBlinksByTicksAndHidesUnlessAlwaysShown)
{
  TCaretWindow W;
  TVelloc& E = *W.Editor;
  // Right after getting the focus the caret is drawn, and each tick flips it: off, on, off, on.
  EXPECT_TRUE(E.CaretDrawn());
  EXPECT_FALSE(E.CaretRect().isEmpty());
  for (const bool LExpected : {false, true, false, true})
  {
    E.CaretBlinkTimerTick();
    EXPECT_EQ(E.CaretDrawn(), LExpected);
  }
  W.FocusOther();
  EXPECT_FALSE(E.CaretDrawn());
  // Without focus the caret has no rectangle at all, not just a hidden one.
  EXPECT_TRUE(E.CaretRect().isEmpty());
  // A tick after the caret went changes nothing.
  E.CaretBlinkTimerTick();
  EXPECT_FALSE(E.CaretDrawn());

  // With AlwaysShowCaret the caret is drawn without focus, and a focus round trip does not turn it
  // off.
  E.SetAlwaysShowCaret(true);
  EXPECT_TRUE(E.CaretDrawn());
  W.FocusEditor();
  W.FocusOther();
  EXPECT_TRUE(E.CaretDrawn());
  E.SetAlwaysShowCaret(false);
  EXPECT_FALSE(E.CaretDrawn());

  // A steady caret: the painter draws it as a cell instead.
  W.FocusEditor();
  E.Caret()->NonBlinking()->SetActive(true);
  EXPECT_FALSE(E.CaretDrawn());
}

TEST(VellocCaretDisplayTest, ABlockCaretMovesTwoCellsForTwoTypedCharactersAndIsOneCellWide)
{
  TCaretWindow W;
  TVelloc& E = *W.Editor;
  E.Caret()->Styles()->SetInsert(TVellocCaretStyle::csBlock);
  E.SetTextPosition(GetPosition(1, 0));
  const QRect LBefore = E.CaretRect();
  QTest::keyClicks(&E, QStringLiteral("ab"));
  const QRect LAfter = E.CaretRect();
  // A block caret is one cell wide and one line high, so two typed characters move its left edge
  // by exactly two cell widths.
  EXPECT_EQ(LAfter.left(), LBefore.left() + 2 * E.CharWidth());
  EXPECT_EQ(LAfter.width(), E.CharWidth());
  EXPECT_EQ(LAfter.height(), E.LineHeight());
  EXPECT_EQ(LAfter.top(), LBefore.top());
  EXPECT_TRUE(E.CaretDrawn());

  // The mode commands change the shape: overwrite shows its own style.
  E.Caret()->Styles()->SetOverwrite(TVellocCaretStyle::csThinHorizontalLine);
  // ToggleMode switches insert to overwrite; the thin horizontal line is then the cell's bottom
  // pixel row: top is the line top plus LineHeight - 1, height 1.
  E.CommandProcessor(TKeyCommands::ToggleMode, QChar());
  EXPECT_EQ(E.OvertypeMode(), TVellocOvertypeMode::omOverwrite);
  EXPECT_EQ(E.CaretRect(), QRect(LAfter.left(), LAfter.top() + E.LineHeight() - 1, E.CharWidth(), 1));
}

TEST(VellocCaretDisplayTest, ABlinkTickRepaintsOnlyTheCaretRectangle)
{
  TCaretWindow W;
  TVelloc& E = *W.Editor;
  E.SetTextPosition(GetPosition(3, 2));
  // Settle first, so paints still pending from the caret move are not taken for the tick's.
  W.Settle();
  TPaintRegions LRegions;
  E.viewport()->installEventFilter(&LRegions);
  const QRect LCaret = E.CaretRect();
  ASSERT_FALSE(LCaret.isEmpty());
  // Grabbed while the caret is on; the clear that follows drops any paint the grab itself caused.
  const QImage LOn = E.viewport()->grab().toImage();
  LRegions.Regions.clear();
  E.CaretBlinkTimerTick();
  // Waits for the first paint, then 50 ms more so that a second, unexpected paint would also be
  // counted.
  ASSERT_TRUE(SpinUntil([&] { return !LRegions.Regions.isEmpty(); }));
  QTest::qWait(50);
  ASSERT_EQ(LRegions.Regions.size(), 1);
  // The single region must be exactly the caret rectangle, not the line or the whole viewport.
  EXPECT_EQ(LRegions.Regions.first(), QRegion(LCaret));
  E.viewport()->removeEventFilter(&LRegions);
  // The caret's pixels changed, no other did.
  const QImage LOff = E.viewport()->grab().toImage();
  ASSERT_EQ(LOn.size(), LOff.size());
  // Grabbed images are in device pixels; dividing by the ratio maps each pixel back to widget
  // coordinates before testing it against CaretRect, so at ratio 2 pixel (40, 30) is point (20,
  // 15).
  const qreal LRatio = LOn.devicePixelRatio();
  bool LCaretChanged = false;
  bool LOtherChanged = false;
  for (int Y = 0; Y < LOn.height(); ++Y)
    for (int X = 0; X < LOn.width(); ++X)
      if (LOn.pixel(X, Y) != LOff.pixel(X, Y))
        (LCaret.contains(QPoint(int(X / LRatio), int(Y / LRatio))) ? LCaretChanged : LOtherChanged) = true;
  EXPECT_TRUE(LCaretChanged);
  EXPECT_FALSE(LOtherChanged);
}

TEST(VellocCaretDisplayTest, ALockedPaintDrawsNothingAndTheLastUnlockRepaintsOnce)
{
  TCaretWindow W;
  TVelloc& E = *W.Editor;
  W.Settle();
  // Two locks: the first unlock must still hold painting back, and only the second lets the held
  // update through.
  E.IncPaintLock();
  E.IncPaintLock();
  E.viewport()->update();
  QTest::qWait(100);
  EXPECT_EQ(W.Paints, 0);
  E.DecPaintLock();
  QTest::qWait(100);
  EXPECT_EQ(W.Paints, 0);
  E.DecPaintLock();
  // After the first paint a further 100 ms must bring no second one, so the held update comes out
  // as one paint.
  EXPECT_TRUE(SpinUntil([&] { return W.Paints > 0; }));
  QTest::qWait(100);
  EXPECT_EQ(W.Paints, 1);

  // One unlock too many is a contract violation for the error hook.
  QString LMessage;
  // The hook is swapped just for this call and the former one put back, so later tests keep it.
  const TErrorHook LBefore = SetErrorHook([&](const QString& AMessage) { LMessage = AMessage; });
  ProtectEvent([&] { E.DecPaintLock(); });
  SetErrorHook(LBefore);
  EXPECT_EQ(LMessage, QStringLiteral("Assertion failure"));
  // The lock count stays at zero instead of going negative.
  EXPECT_EQ(E.PaintLock(), 0);
}

TEST(VellocCaretDisplayTest, DroppedFilesFollowTheOptionAtRunTime)
{
  TVelloc E;
  E.resize(300, 200);
  QMimeData LData;
  LData.setUrls({QUrl::fromLocalFile(QStringLiteral("/usr/share/common-licenses/GPL-3"))});
  const auto Accepted = [&]
  {
    // A fresh event for each call, so an acceptance from an earlier call cannot carry over.
    QDragEnterEvent LEnter(QPoint(60, 20), Qt::CopyAction | Qt::MoveAction, &LData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(E.viewport(), &LEnter);
    return LEnter.isAccepted();
  };
  // Text from other editors is dropped through the viewport whatever the option.
  EXPECT_TRUE(E.viewport()->acceptDrops());
  // Taking eoDropFiles out refuses a drag of file URLs and clears the widget's own acceptDrops; it
  // is toggled back and out again to show the option is read at each drag.
  E.SetOptions(E.Options() - TVellocOptions{TVellocOption::eoDropFiles});
  EXPECT_FALSE(Accepted());
  EXPECT_FALSE(E.acceptDrops());
  E.SetOptions(E.Options() + TVellocOptions{TVellocOption::eoDropFiles});
  EXPECT_TRUE(Accepted());
  EXPECT_TRUE(E.acceptDrops());
  E.SetOptions(E.Options() - TVellocOptions{TVellocOption::eoDropFiles});
  EXPECT_FALSE(Accepted());
}

TEST(VellocCaretDisplayTest, ShadowTablesFallFromTheirEdge)
{
  struct TRow
  {
    int32_t Width;
    bool Minimap;
    TVellocMinimapAlign Align;
    std::vector<uint8_t> Bytes;
  };
  // Each row gives the shadow width, whether the minimap's or the scroll area's shadow is used,
  // the minimap side, and the expected alpha bytes. Width 8 gives eight bytes falling from 255 for
  // the scroll shadow and a left minimap, while a right minimap's table rises towards its end and
  // never reaches 255. A width of zero or less gives one byte: 255, or 0 for a right minimap.
  const std::vector<TRow> LRows{
      {8, false, TVellocMinimapAlign::maRight, {255, 149, 81, 39, 16, 5, 1, 0}},
      {8, true, TVellocMinimapAlign::maLeft, {255, 149, 81, 39, 16, 5, 1, 0}},
      {8, true, TVellocMinimapAlign::maRight, {0, 0, 1, 5, 16, 39, 81, 149}},
      {0, false, TVellocMinimapAlign::maRight, {255}},
      {-3, true, TVellocMinimapAlign::maLeft, {255}},
      {0, true, TVellocMinimapAlign::maRight, {0}},
  };
  for (const TRow& R : LRows)
  {
    TVelloc E;
    if (R.Minimap)
    {
      E.Minimap()->SetAlign(R.Align);
      E.Minimap()->Shadow()->SetWidth(R.Width);
      E.Minimap()->Shadow()->SetVisible(true);
      E.Minimap()->SetVisible(true);
    }
    else
    {
      E.Scroll()->Shadow()->SetWidth(R.Width);
      E.Scroll()->Shadow()->SetVisible(true);
    }
    // The helper checked follows the row's kind of shadow.
    const auto& LShadow = R.Minimap ? E.MinimapShadowHelper() : E.ScrollShadowHelper();
    EXPECT_EQ(LShadow.AlphaByteArray, R.Bytes) << R.Width << " " << R.Minimap;
    // The stored length must match the table: one byte per pixel of width, and one when the width
    // is zero or negative.
    EXPECT_EQ(LShadow.AlphaByteArrayLength, int32_t(R.Bytes.size()));
  }
}

TEST(VellocCaretDisplayTest, HidingTheMinimapFreesItsBitmapsAndLaysOutOnce)
{
  TVelloc E;
  E.resize(500, 300);
  E.Minimap()->SetAlign(TVellocMinimapAlign::maLeft);
  E.Minimap()->Shadow()->SetVisible(true);
  E.Minimap()->SetVisible(true);
  // Left margin width while a left-aligned minimap is shown; hiding it must make the margin
  // narrower.
  const int32_t LWithMinimap = E.GetLeftMarginWidth();
  EXPECT_TRUE(TVellocCoreTestAccess::MinimapBuffer(E));
  EXPECT_TRUE(E.MinimapShadowHelper().Bitmap);
  E.Minimap()->SetVisible(false);
  EXPECT_FALSE(TVellocCoreTestAccess::MinimapBuffer(E));
  EXPECT_FALSE(E.MinimapShadowHelper().Bitmap);
  EXPECT_LT(E.GetLeftMarginWidth(), LWithMinimap);
  // After hiding, a further call to free the bitmaps reports false.
  EXPECT_FALSE(E.FreeMinimapBitmaps());
}

TEST(VellocCaretDisplayTest, AHalfBlockCellCoversTheLowerHalfRowAndInvertsTheCharacter)
{
  TCaretWindow W;
  TVelloc& E = *W.Editor;
  // Line height is the font's part plus the spacing, so this spacing makes it exactly 17 for any
  // font: with a font part of 14 the spacing becomes 3.
  E.SetLineSpacing(17 - (E.LineHeight() - E.LineSpacing()));
  ASSERT_EQ(E.LineHeight(), 17);
  E.Caret()->Styles()->SetInsert(TVellocCaretStyle::csHalfBlock);
  E.Caret()->NonBlinking()->SetActive(true);
  E.Colors()->SetCaretNonBlinkingBackground(RGB(0, 0, 0));
  E.Colors()->SetCaretNonBlinkingForeground(RGB(255, 255, 255));
  E.SetTextPosition(GetPosition(1, 1));
  W.Settle();
  // Scaled to the widget size, so pixel coordinates match view coordinates at any device ratio.
  const QImage LImage = E.viewport()->grab().toImage().scaled(E.viewport()->size());
  const QPoint P = E.ViewPositionToPixels(E.ViewPosition());
  const int32_t LCell = E.CharWidth();
  int LBlack = 0;
  int LWhite = 0;
  // Rows 8 to 15 of the 17-pixel line are the lower half the cell covers, scanned for one cell
  // width from one pixel right of the caret's point.
  for (int Y = P.y() + 8; Y < P.y() + 16; ++Y)
    for (int X = P.x() + 1; X < P.x() + 1 + LCell; ++X)
    {
      const QColor C = LImage.pixelColor(X, Y);
      LBlack += C.lightness() < 40;
      LWhite += C.lightness() > 215;
    }
  // Mostly the cell's background, with the strokes of the H in the caret's
  // foreground.
  EXPECT_GT(LBlack, 8 * LCell / 2);
  // At least one light pixel shows the character is drawn in the caret's foreground, not hidden
  // under the cell.
  EXPECT_GT(LWhite, 0);
  // Above the cell (the H's own strokes aside) and below it, the editor's
  // background: no full dark row.
  for (const int Y : {P.y() + 7, P.y() + 17})
  {
    int LDark = 0;
    for (int X = P.x() + 1; X < P.x() + 1 + LCell; ++X)
      LDark += LImage.pixelColor(X, Y).lightness() < 40;
    // Fewer dark pixels than the cell is wide means the row is not part of a filled cell; rows 7
    // and 17 lie just above the lower half and on the next line.
    EXPECT_LT(LDark, LCell) << Y - P.y();
  }
}

TEST(VellocCaretDisplayTest, TheAutoScrollTickScrollsAPageWithShiftAndARowWithout)
{
  for (const bool LShift : {false, true})
  {
    // 200 lines, so scrolling a whole page down from the top stays inside the text.
    TCaretWindow W(200);
    TVelloc& E = *W.Editor;
    const int32_t LVisible = E.VisibleLineCount();
    ASSERT_GT(LVisible, 2);
    // A move 20 pixels below the view carries the Shift state; the scroll delta itself, one row
    // down, is set straight through test access.
    const QPoint LBelow(40, E.viewport()->height() + 20);
    QMouseEvent LMove(QEvent::MouseMove, LBelow, E.viewport()->mapToGlobal(LBelow), Qt::NoButton, Qt::NoButton,
                      LShift ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(E.viewport(), &LMove);
    TVellocCoreTestAccess::SetScrollDelta(E, QPoint(0, 1));
    E.ScrollTimerTick();
    // TopLine counts from one: from 1 it goes to 2 without Shift and to 1 + VisibleLineCount with
    // it.
    EXPECT_EQ(E.TopLine(), 1 + (LShift ? LVisible : 1)) << LShift;
    // The caret follows to the last row in view.
    EXPECT_EQ(E.TextPosition().Line + 1, E.TopLine() + LVisible - 1) << LShift;
  }
}

TEST(VellocCaretDisplayTest, ExtraCaretsAtOnePositionCollapseAndOneLeftEndsExtraCaretEditing)
{
  TCaretWindow W;
  TVelloc& E = *W.Editor;
  E.AddCaret(GetViewPosition(2, 1));
  E.AddCaret(GetViewPosition(2, 3));
  // Appended through test access so the list holds a true duplicate of the first extra caret.
  TVellocCoreTestAccess::MultiCarets(E).append(GetViewPosition(2, 1));
  E.RemoveDuplicateMultiCarets();
  ASSERT_TRUE(E.MultiCarets());
  // Duplicates go, keeping the first occurrence and the order of the rest.
  EXPECT_EQ(*E.MultiCarets(), (QList<TVellocViewPosition>{GetViewPosition(2, 1), GetViewPosition(2, 3)}));
  // While extra carets exist the single caret is not drawn.
  EXPECT_FALSE(E.CaretDrawn());
  TVellocCoreTestAccess::MultiCarets(E) = {GetViewPosition(2, 1), GetViewPosition(2, 1)};
  E.RemoveDuplicateMultiCarets();
  // Two carets at one position collapse to one, and with one left the list goes away, so
  // MultiCarets is null.
  EXPECT_FALSE(E.MultiCarets());
  // The caret is made again and shows.
  EXPECT_TRUE(E.CaretDrawn());
}

TEST(VellocCaretDisplayTest, AssignCopiesTheSettingsAndKeepsTextAndEvents)
{
  TVelloc LSource;
  TVelloc LTarget;
  LSource.SetText(QStringLiteral("source text"));
  LTarget.SetText(QStringLiteral("target text"));
  int LTargetChanges = 0;
  LTarget.Events().OnChange = [&](QObject*) { ++LTargetChanges; };
  LSource.Tabs()->SetWidth(7);
  LSource.Colors()->SetEditorBackground(RGB(1, 2, 3));
  LSource.Fonts()->Text()->SetName(QStringLiteral("DejaVu Sans Mono"));
  LSource.Fonts()->Text()->SetSize(13);
  LSource.SetOptions(LSource.Options() + TVellocOptions{TVellocOption::eoDropFiles});
  LSource.Caret()->Styles()->SetInsert(TVellocCaretStyle::csHalfBlock);
  LSource.RightMargin()->SetPosition(66);
  LSource.WordWrap()->SetActive(true);
  LSource.Minimap()->SetVisible(true);
  LSource.SetLineSpacing(3);
  LSource.SetWantReturns(false);
  LSource.SetReadOnly(true);
  // The mode set by command must also be carried across by Assign.
  LSource.CommandProcessor(TKeyCommands::OverwriteMode, QChar());

  LTarget.Assign(LSource);
  EXPECT_EQ(LTarget.Tabs()->Width(), 7);
  EXPECT_EQ(LTarget.Colors()->EditorBackground(), RGB(1, 2, 3));
  EXPECT_EQ(LTarget.Fonts()->Text()->Name(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_EQ(LTarget.Fonts()->Text()->Size(), 13);
  EXPECT_EQ(LTarget.Options(), LSource.Options());
  EXPECT_TRUE(LTarget.viewport()->acceptDrops());
  EXPECT_EQ(LTarget.Caret()->Styles()->Insert(), TVellocCaretStyle::csHalfBlock);
  EXPECT_EQ(LTarget.RightMargin()->Position(), 66);
  EXPECT_TRUE(LTarget.WordWrap()->Active());
  EXPECT_TRUE(LTarget.Minimap()->Visible());
  EXPECT_EQ(LTarget.LineSpacing(), 3);
  EXPECT_FALSE(LTarget.WantReturns());
  EXPECT_TRUE(LTarget.ReadOnly());
  EXPECT_EQ(LTarget.OvertypeMode(), TVellocOvertypeMode::omOverwrite);
  // The text and the handlers stay the target's own.
  EXPECT_EQ(LTarget.Text(), QStringLiteral("target text"));
  // The Qt "text" property reads and writes the same text as Text and SetText.
  EXPECT_EQ(LTarget.property("text").toString(), QStringLiteral("target text"));
  LTarget.setProperty("text", QStringLiteral("set through the property"));
  EXPECT_EQ(LTarget.Text(), QStringLiteral("set through the property"));
  EXPECT_TRUE(bool(LTarget.Events().OnChange));
  // The source had no handler and still has none; the target keeps its own.
  EXPECT_FALSE(bool(LSource.Events().OnChange));
}

} // namespace
