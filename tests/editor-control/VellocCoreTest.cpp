/*
 * Checks the core TVelloc control: the defaults of a new editor, the option bits, and how colour,
 * tab, search and unknown-character settings reach the paint, fonts and line store. It also covers
 * how undo items affect the modified flag, the redo list and the character count, and how paint
 * locks nest. A second group shows that failures thrown from event handlers are caught and passed
 * to the error hook while the event loop keeps running. The hint cases check that all editors
 * share one window, which is freed with the last editor or when the application quits and made
 * again when asked for. TVellocCoreTestAccess reaches internals that the public interface does not
 * show.
 */
#include "ErrorBoundary.h"
#include "RecordingErrorHook.h"
#include "TestSupport.h"
#include "Velloc.Colors.h"
#include "Velloc.Fonts.h"
#include "Velloc.Search.h"
#include "Velloc.Tabs.h"
#include "Velloc.UnknownChars.h"
#include "Velloc.h"
#include "VellocCoreTestAccess.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace
{
// A named default. Actual reads one value from the editor, widened to int64_t so that bools, enums
// and counts fit in one table.
struct TDefaultCase
{
  const char* Name;
  std::function<int64_t(TVelloc&)> Actual;
  int64_t Expected;
};

TEST(VellocCoreTest, NewControlHasTheDocumentedDefaults)
{
  TVelloc LEditor;
  TVellocKeyCommands LKeymap;
  // A fresh keymap reset to its defaults gives the expected number of key commands, so the editor
  // is compared with it rather than with a fixed count.
  LKeymap.ResetDefaults();

  const TDefaultCase LCases[] = {
      {"line count", [](TVelloc& E) { return E.Lines()->Count(); }, 1},
      {"first line length", [](TVelloc& E) { return E.Lines()->StringLength(0); }, 0},
      {"selected line count", [](TVelloc& E) { return E.GetSelectionLineCount(); }, 0},
      {"view column", [](TVelloc& E) { return E.ViewPosition().Column; }, 1},
      {"view row", [](TVelloc& E) { return E.ViewPosition().Row; }, 1},
      {"top line", [](TVelloc& E) { return E.TopLine(); }, 1},
      {"options", [](TVelloc& E) { return E.Options().Raw(); }, 2550},
      {"zoom percentage", [](TVelloc& E) { return E.ZoomPercentage(); }, 100},
      {"zoom divider", [](TVelloc& E) { return E.ZoomDivider(); }, 0},
      {"read buffer size", [](TVelloc& E) { return E.FileMaxReadBufferSize(); }, 524288},
      {"progress size", [](TVelloc& E) { return E.FileMinShowProgressSize(); }, 4194304},
      {"wants returns", [](TVelloc& E) { return E.WantReturns(); }, 1},
      {"read only", [](TVelloc& E) { return E.ReadOnly(); }, 0},
      {"cursor", [](TVelloc& E) { return E.Cursor(); }, crIBeam},
      {"viewport cursor", [](TVelloc& E) { return E.viewport()->cursor().shape(); }, Qt::IBeamCursor},
      {"width", [](TVelloc& E) { return E.width(); }, 200},
      {"height", [](TVelloc& E) { return E.height(); }, 150},
      {"colour", [](TVelloc& E) { return E.Color(); }, clWindow},
      {"border style", [](TVelloc& E) { return int(E.BorderStyle()); }, int(TBorderStyle::bsSingle)},
      {"line spacing", [](TVelloc& E) { return E.LineSpacing(); }, 0},
      {"max length", [](TVelloc& E) { return E.MaxLength(); }, 0},
      {"overtype mode", [](TVelloc& E) { return int(E.OvertypeMode()); }, int(TVellocOvertypeMode::omInsert)},
      {"simple mode", [](TVelloc& E) { return E.SimpleMode(); }, 0},
      {"can change size", [](TVelloc& E) { return E.CanChangeSize(); }, 1},
      {"tab stop", [](TVelloc& E) { return E.TabStop(); }, 1},
      {"focus policy", [](TVelloc& E) { return E.focusPolicy(); }, Qt::StrongFocus},
      {"horizontal position", [](TVelloc& E) { return E.HorizontalScrollPosition(); }, 0},
      {"paint lock", [](TVelloc& E) { return E.PaintLock(); }, 0},
      {"modified", [](TVelloc& E) { return E.Modified(); }, 0},
      {"parent colour", [](TVelloc& E) { return E.ParentColor(); }, 0},
      {"parent font", [](TVelloc& E) { return E.ParentFont(); }, 0},
      {"URI opener", [](TVelloc& E) { return E.URIOpener(); }, 0},
      {"hooked handlers", [](TVelloc& E) { return E.GetHookedCommandHandlersCount(); }, 0},
      {"undo items", [](TVelloc& E) { return E.UndoList()->ItemCount(); }, 0},
      {"redo items", [](TVelloc& E) { return E.RedoList()->ItemCount(); }, 0},
      {"bookmarks", [](TVelloc& E) { return E.Bookmarks()->Count(); }, 0},
      {"marks", [](TVelloc& E) { return E.Marks()->Count(); }, 0},
      {"search engine", [](TVelloc& E) { return int(E.SearchEngine()->Engine()); }, int(TVellocSearchEngine::seNormal)},
      {"key commands", [](TVelloc& E) { return E.KeyCommands()->Count(); }, LKeymap.Count()},
      {"store tab width", [](TVelloc& E) { return E.Lines()->TabWidth(); }, LEditor.Tabs()->Width()},
      {"store tab columns", [](TVelloc& E) { return E.Lines()->Columns(); },
       LEditor.Tabs()->Options().Contains(TVellocTabOption::toColumns)},
      {"highlighter's store", [](TVelloc& E) { return E.Highlighter()->Lines() == E.Lines(); }, 1},
      {"no theme outside a designer", [](TVelloc& E) { return E.Theme() == nullptr; }, 1},
  };
  // The name is streamed into the failure message so that a failing row can be found.
  for (const TDefaultCase& LCase : LCases)
    EXPECT_EQ(LCase.Actual(LEditor), LCase.Expected) << LCase.Name;
  EXPECT_GT(LKeymap.Count(), 0);
}

TEST(VellocCoreTest, EveryOptionHasItsBit)
{
  using enum TVellocOption;
  const TVellocOptions LDefaults = TVellocOptions::FromRaw(CVellocDefaultOptions);
  const TVellocOption LSet[] = {
      eoAutoIndent,     eoDragDropEditing,       eoLoadColors,        eoLoadFontNames, eoLoadFontSizes,
      eoLoadFontStyles, eoShowControlCharacters, eoShowNullCharacters};
  int LCount = 0;
  // All sixteen bits are scanned, up to eoTrailingLineBreak at bit 15. Exactly the eight listed
  // options must be set.
  for (int LBit = 0; LBit < 16; ++LBit)
    LCount += LDefaults.Contains(TVellocOption(LBit)) ? 1 : 0;
  EXPECT_EQ(LCount, 8);
  for (const TVellocOption LOption : LSet)
    EXPECT_TRUE(LDefaults.Contains(LOption)) << int(LOption);
  EXPECT_EQ(int(eoTrailingLineBreak), 15);
}

TEST(VellocCoreTest, ChangingTheBackgroundColourPaintsWithIt)
{
  TVelloc LEditor;
  LEditor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LEditor));
  // Two colours are used, so the paint has to follow a change rather than show only a first value.
  const TColor LColors[] = {TColor(0x00336699), clYellow};
  for (const TColor LColor : LColors)
  {
    LEditor.Colors()->SetEditorBackground(LColor);
    // The centre pixel of a grab of the empty viewport shows only the background.
    const QImage LImage = LEditor.viewport()->grab().toImage();
    EXPECT_EQ(LImage.pixelColor(LImage.rect().center()), ColorToQColor(LColor));
  }
}

TEST(VellocCoreTest, ColourChangesReachTheFontsInsideADesigner)
{
  TVelloc LEditor;
  LEditor.Colors()->SetEditorForeground(clRed);
  // Outside a designer, setting a colour does not push it into the fonts until UpdateColors is
  // called. After SetInDesign(true), each setter takes effect at once.
  EXPECT_NE(LEditor.Fonts()->Text()->Color(), clRed) << "outside a designer the colour set stays silent";
  LEditor.UpdateColors();
  EXPECT_EQ(LEditor.Fonts()->Text()->Color(), clRed);

  LEditor.Colors()->SetInDesign(true);
  LEditor.Colors()->SetLeftMarginLineNumbers(clGreen);
  LEditor.Colors()->SetEditorBackground(clBlue);
  EXPECT_EQ(LEditor.Fonts()->LineNumbers()->Color(), clGreen);
  EXPECT_EQ(LEditor.Color(), clBlue);
}

TEST(VellocCoreTest, SearchEngineFollowsTheSearchAndReplaceOptions)
{
  TVelloc LEditor;
  TVellocSearchBase* LFirst = LEditor.SearchEngine();
  // Asking for the engine already in use keeps the same object.
  LEditor.SetSearchEngine(TVellocSearchEngine::seNormal);
  EXPECT_EQ(LEditor.SearchEngine(), LFirst);

  const struct
  {
    TVellocSearchEngine Engine;
  } LCases[] = {{TVellocSearchEngine::seExtended},
                {TVellocSearchEngine::seRegularExpression},
                {TVellocSearchEngine::seWildcard},
                {TVellocSearchEngine::seNormal}};
  // Setting Search's engine replaces the editor's engine, ending back on normal. Setting Replace's
  // engine does the same.
  for (const auto& LCase : LCases)
  {
    LEditor.Search()->SetEngine(LCase.Engine);
    ASSERT_NE(LEditor.SearchEngine(), nullptr);
    EXPECT_EQ(LEditor.SearchEngine()->Engine(), LCase.Engine) << int(LCase.Engine);
  }
  LEditor.Replace()->SetEngine(TVellocSearchEngine::seWildcard);
  EXPECT_EQ(LEditor.SearchEngine()->Engine(), TVellocSearchEngine::seWildcard);
}

TEST(VellocCoreTest, TabAndUnknownCharacterOptionsReachTheLineStore)
{
  TVelloc LEditor;
  // Sets tab width 7, turns all tab options off and toggles unknown-character visibility. The line
  // store mirrors each change.
  LEditor.Tabs()->SetWidth(7);
  LEditor.Tabs()->SetOptions(TVellocTabOptions());
  LEditor.UnknownChars()->SetVisible(!LEditor.UnknownChars()->Visible());
  EXPECT_EQ(LEditor.Lines()->TabWidth(), 7);
  EXPECT_FALSE(LEditor.Lines()->Columns());
  EXPECT_EQ(LEditor.Lines()->UnknownCharsVisible(), LEditor.UnknownChars()->Visible());
}

TEST(VellocCoreTest, UndoItemsMarkModifiedAndClearRedo)
{
  TVelloc LEditor;
  int LModified = 0;
  LEditor.Events().OnModified = [&](QObject*) { ++LModified; };
  const TVellocTextPosition LPosition = GetPosition(1, 0);
  // A redo item is added first, so that the effect of later undo items on it can be seen.
  LEditor.RedoList()->AddChange(TVellocChangeReason::crInsert, LPosition, LPosition, LPosition, QStringLiteral("x"),
                                TVellocSelectionMode::smNormal);
  ASSERT_EQ(LEditor.RedoList()->ItemCount(), 1);

  LEditor.UndoList()->AddChange(TVellocChangeReason::crCaret, LPosition, LPosition, LPosition, QString(),
                                TVellocSelectionMode::smNormal);
  EXPECT_EQ(LEditor.RedoList()->ItemCount(), 1) << "a caret move keeps what can be redone";

  // An insert clears redo, sets Modified and fires OnModified exactly once.
  LEditor.UndoList()->AddChange(TVellocChangeReason::crInsert, LPosition, LPosition, LPosition, QStringLiteral("y"),
                                TVellocSelectionMode::smNormal);
  EXPECT_EQ(LEditor.RedoList()->ItemCount(), 0);
  EXPECT_TRUE(LEditor.Modified());
  EXPECT_EQ(LModified, 1);
}

TEST(VellocCoreTest, PaintLockNestsAndAnUnbalancedUnlockFails)
{
  TVelloc LEditor;
  LEditor.IncPaintLock();
  LEditor.IncPaintLock();
  LEditor.DecPaintLock();
  EXPECT_EQ(LEditor.PaintLock(), 1);
  LEditor.DecPaintLock();
  EXPECT_EQ(LEditor.PaintLock(), 0);
  // A third unlock with the count at zero throws EAssertionFailed and leaves the count at zero.
  try
  {
    LEditor.DecPaintLock();
    FAIL() << "no failure";
  }
  catch (const EAssertionFailed& LError)
  {
    EXPECT_EQ(LError.Message(), QStringLiteral("Assertion failure"));
  }
  EXPECT_EQ(LEditor.PaintLock(), 0);
}

} // namespace

namespace
{
// A key-down handler of the handler chain that breaks a contract.
class TBrokenKeyHandler
{
public:
  // Keeps the editor only so that it can unlock its paint one time more than it was locked.
  explicit TBrokenKeyHandler(TVelloc* AEditor) : FEditor(AEditor) {}

  // vkF1 + 5 is F6. On that key the handler unlocks while the count is zero, which raises the
  // assertion failure.
  void KeyDown(QObject*, uint16_t& AKey, TShiftState)
  {
    if (AKey == vkF1 + 5)
      FEditor->DecPaintLock();
  }

private:
  TVelloc* FEditor;
};

// An ASSERT inside a void helper only returns from the helper, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE.
void ShowAndFocus(TVelloc& AEditor)
{
  AEditor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&AEditor));
  AEditor.activateWindow();
  AEditor.setFocus();
  ASSERT_TRUE(SpinUntil([&] { return AEditor.hasFocus(); }));
}

TEST(VellocCoreEventTest, FailuresInEventHandlersReachTheErrorHookAndTheLoopGoesOn)
{
  // Collects the messages of the errors the editor catches from its handlers.
  TRecordingErrorHook LHook;
  TVelloc LEditor;
  TBrokenKeyHandler LHandler(&LEditor);
  int LKeys = 0;
  // OnKeyDown counts every key and throws on F5, the chained handler breaks the paint lock on F6,
  // and the mouse handler throws on every press.
  LEditor.Events().OnKeyDown = [&](QObject*, uint16_t& AKey, TShiftState)
  {
    ++LKeys;
    if (AKey == vkF1 + 4)
      throw Exception(QStringLiteral("broken key handler"));
  };
  LEditor.Events().OnMouseDown = [](QObject*, TMouseButton, TShiftState, int32_t, int32_t)
  { throw std::runtime_error("broken mouse handler"); };
  LEditor.KeyboardHandler()->AddKeyDownHandler(
      MakeMethod<void(QObject*, uint16_t&, TShiftState)>(&LHandler, &TBrokenKeyHandler::KeyDown));
  ASSERT_NO_FATAL_FAILURE(ShowAndFocus(LEditor));

  QTest::keyClick(&LEditor, Qt::Key_F5);
  QTest::keyClick(&LEditor, Qt::Key_F6);
  QTest::mouseClick(LEditor.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  QTest::keyClick(&LEditor, Qt::Key_A);

  // Three keys reach OnKeyDown: F5, F6 and A. The messages arrive in event order: the key
  // exception, the assertion, then the mouse exception.
  EXPECT_EQ(LKeys, 3);
  EXPECT_EQ(LHook.Messages, (QStringList{QStringLiteral("broken key handler"), QStringLiteral("Assertion failure"),
                                         QStringLiteral("broken mouse handler")}));
  bool LFired = false;
  // A zero-delay timer that fires shows that the event loop still runs after the caught failures.
  QTimer::singleShot(0, [&] { LFired = true; });
  EXPECT_TRUE(SpinUntil([&] { return LFired; }));
  // The failed unlock did not move the count below zero.
  EXPECT_EQ(LEditor.PaintLock(), 0);
}

TEST(VellocCoreEventTest, AFailingScrollHandlerReachesTheErrorHook)
{
  TRecordingErrorHook LHook;
  TVelloc LEditor;
  // A scroll handler that fails while a scroll message is handled from the
  // scroll bar.
  LEditor.Events().OnScroll = [](QObject*, TScrollBarKind) { throw Exception(QStringLiteral("broken scroll")); };
  LEditor.Lines()->SetTextStr(QStringLiteral("a"));
  LEditor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LEditor));
  // The failure is raised while a scroll bar action is handled, not a key or mouse event.
  LEditor.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(LHook.Messages, QStringList{QStringLiteral("broken scroll")});
}

TEST(VellocCoreHintTest, EditorsShareOneHintWindowThatOutlivesEachOfThem)
{
  auto LFirst = std::make_unique<TVelloc>();
  auto LSecond = std::make_unique<TVelloc>();
  // The first call makes the shared window, and later calls return the same one.
  THintWindow* LHint = GetHintWindow();
  ASSERT_NE(LHint, nullptr);
  EXPECT_EQ(GetHintWindow(), LHint);
  // QPointer becomes null when the window is deleted, which shows when it is freed.
  QPointer<THintWindow> LWatch(LHint);

  LFirst.reset();
  ASSERT_FALSE(LWatch.isNull());
  // CalcHintRect fits the text within the given maximum width of 200.
  const QRect LRect = LHint->CalcHintRect(200, QStringLiteral("Top line: 12"));
  EXPECT_GT(LRect.width(), 0);
  EXPECT_LE(LRect.width(), 200);
  LHint->ActivateHint(LRect.translated(30, 30), QStringLiteral("Top line: 12"));
  EXPECT_TRUE(LHint->isVisible());
  EXPECT_EQ(LHint->text(), QStringLiteral("Top line: 12"));
  // ReleaseHandle hides the hint.
  LHint->ReleaseHandle();
  EXPECT_FALSE(LHint->isVisible());

  LSecond.reset();
  EXPECT_TRUE(LWatch.isNull()) << "the last editor frees the window";
  // An editor made after the last one was destroyed gets a new window.
  TVelloc LThird;
  EXPECT_NE(GetHintWindow(), nullptr);
}
} // namespace

namespace
{
TEST(VellocCoreTest, UndoRecordingKeepsTheCharacterCountInStep)
{
  TVelloc LEditor;
  const TVellocTextPosition LPosition = GetPosition(1, 0);
  // After a reset the count is marked for calculation, and while it is marked, recorded changes
  // leave Value alone.
  LEditor.ResetCharacterCount();
  EXPECT_TRUE(TVellocCoreTestAccess::CharacterCount(LEditor).Calculate);
  // A count nobody has asked for is left to be counted when asked.
  LEditor.AddUndoInsert(LPosition, LPosition, LPosition, QStringLiteral("abc"), TVellocSelectionMode::smNormal);
  EXPECT_EQ(TVellocCoreTestAccess::CharacterCount(LEditor).Value, 0);
  // Asking computes the count from the empty text, 0. From then on, each recorded change updates
  // Value directly.
  EXPECT_EQ(LEditor.CharacterCount(), 0);
  LEditor.UndoList()->Clear();
  // Spaces, tabs and control characters are not counted.
  LEditor.AddUndoInsert(LPosition, LPosition, LPosition, QStringLiteral("a b\tc\x01"), TVellocSelectionMode::smNormal);
  LEditor.AddUndoPaste(LPosition, LPosition, LPosition, QStringLiteral("dé"), TVellocSelectionMode::smNormal);
  LEditor.AddUndoDelete(LPosition, LPosition, LPosition, QStringLiteral(" a"), TVellocSelectionMode::smNormal);
  EXPECT_EQ(TVellocCoreTestAccess::CharacterCount(LEditor).Value, 4);
  // Each helper records its own change reason, in call order.
  const TVellocChangeReason LReasons[] = {TVellocChangeReason::crInsert, TVellocChangeReason::crPaste,
                                          TVellocChangeReason::crDelete};
  ASSERT_EQ(LEditor.UndoList()->ItemCount(), 3);
  for (int LIndex = 0; LIndex < 3; ++LIndex)
    EXPECT_EQ(LEditor.UndoList()->Items(LIndex)->ChangeReason(), LReasons[LIndex]);
}

TEST(VellocCoreTest, ShadowBitmapsTakeTheirAlphaPerColumn)
{
  QImage LBitmap(3, 1, QImage::Format_ARGB32_Premultiplied);
  LBitmap.fill(Qt::white);
  const std::vector<float> LFactors = {1.0f, 0.5f, 0.0f};
  const std::vector<uint8_t> LAlpha = {200, 100, 0};
  // The bitmap keeps its width of 3 and takes the rectangle's height of 4. Each column's alpha
  // comes from LAlpha, and the colour channels end up zero.
  TCustomVelloc::FillShadowBitmap(QRect(0, 0, 10, 4), LBitmap, LFactors, LAlpha);
  ASSERT_EQ(LBitmap.size(), QSize(3, 4)) << "the width stays, the height follows the rectangle";
  for (int LRow = 0; LRow < 4; ++LRow)
    for (int LColumn = 0; LColumn < 3; ++LColumn)
    {
      const QRgb LPixel = LBitmap.pixel(LColumn, LRow);
      EXPECT_EQ(qAlpha(LPixel), LAlpha[size_t(LColumn)]);
      EXPECT_EQ(qRed(LPixel) | qGreen(LPixel) | qBlue(LPixel), 0) << "the old pixels are gone";
    }
}

TEST(VellocCoreTest, TrimmingRemovesTrailingSpacesOfEveryLine)
{
  TVelloc LEditor;
  // The lines are broken with a bare \n. The leading blanks before c stay, and only trailing
  // blanks and tabs are removed.
  LEditor.SetText(QStringLiteral("a  \nb\t \n  c"));
  LEditor.TrimTrailingSpaces();
  const QString LExpected[] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("  c")};
  ASSERT_EQ(LEditor.Lines()->Count(), 3);
  for (int LLine = 0; LLine < 3; ++LLine)
    EXPECT_EQ(LEditor.Lines()->Get(LLine), LExpected[LLine]);

  LEditor.SetText(QStringLiteral("x  "));
  // Without the trim option, DoTrimTrailingSpaces changes nothing unless its second argument
  // forces the trim.
  LEditor.DoTrimTrailingSpaces(0);
  EXPECT_EQ(LEditor.Lines()->Get(0), QStringLiteral("x  ")) << "only with the option or when told";
  LEditor.DoTrimTrailingSpaces(0, true);
  EXPECT_EQ(LEditor.Lines()->Get(0), QStringLiteral("x"));
}
} // namespace

namespace
{
TEST(VellocCoreTest, DestroyingAChainedEditorLeavesTheBorrowedTextAlone)
{
  TVelloc LOwner;
  LOwner.SetText(QStringLiteral("shared\ntext"));
  const TVellocTextPosition LPosition = GetPosition(1, 0);
  // An undo item on the owner shows whether destroying the chained editor touches the undo list.
  LOwner.UndoList()->AddChange(TVellocChangeReason::crInsert, LPosition, LPosition, LPosition, QStringLiteral("x"),
                               TVellocSelectionMode::smNormal);
  {
    auto LChained = std::make_unique<TVelloc>();
    // Borrow makes the chained editor use the owner's line store. Destroying the chained editor
    // must leave the store's lines and the undo item in place.
    TVellocCoreTestAccess::Borrow(*LChained, LOwner);
    EXPECT_EQ(LChained->Lines(), LOwner.Lines());
  }
  EXPECT_EQ(LOwner.Lines()->Count(), 2);
  EXPECT_EQ(LOwner.Lines()->Get(0), QStringLiteral("shared"));
  EXPECT_EQ(LOwner.UndoList()->ItemCount(), 1);
  // Adding a line shows that the store is still usable.
  LOwner.Lines()->Add(QStringLiteral("still usable"));
  EXPECT_EQ(LOwner.Lines()->Count(), 3);
}
} // namespace

namespace
{
TEST(VellocCoreHintTest, TheHintWindowGoesWhenTheApplicationQuits)
{
  TVelloc LEditor;
  QPointer<THintWindow> LHint(GetHintWindow());
  ASSERT_FALSE(LHint.isNull());
  // aboutToQuit is invoked directly, so the hint window's cleanup runs now without quitting the
  // application.
  ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
  EXPECT_TRUE(LHint.isNull());
  EXPECT_NE(GetHintWindow(), nullptr) << "a later call makes a new one";
}
} // namespace
