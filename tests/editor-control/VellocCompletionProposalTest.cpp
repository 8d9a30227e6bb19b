/*
 * Drives the editor's completion list with real key, mouse, wheel and focus events on a shown
 * window. It checks the listed rows, the inserted text, the caret, undo blocks and where the popup
 * is placed. TEditorWindow prepares each case by showing and focusing a TVelloc. Its Rows helper
 * reads the filtered rows through the popup's ItemIndexArray into Items. Most cases place the
 * caret, open the list with Ctrl+Space and then send keys to the editor, which keeps the focus
 * while the popup is shown. The last two cases call the item sources directly on an editor that is
 * not shown and compare each keyword joined with its description.
 */
#include "TestSupport.h"
#include "Velloc.CompletionProposal.PopupWindow.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.Highlighter.Rules.h"
#include "Velloc.Tabs.h"
#include "Velloc.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// Highlighter rules that tell the source cases which ranges are strings and comments and which
// keyword lists exist. The path is resolved once, when the file's globals are initialized.
const QString CCLike = FixturePath(QStringLiteral("editor-control/highlighters/c-like.json"));

// A shown, focused editor window at a given place of the screen.
struct TEditorWindow
{
  // Every wait must succeed before keys are sent, because key clicks go to the focused widget and
  // a window that is not yet exposed or focused would drop them. EXPECT is used because gtest's
  // ASSERT cannot be used in a constructor, so a failure here is recorded and the case goes on.
  explicit TEditorWindow(const QString& AText, const QRect& AGeometry = QRect(0, 0, 400, 300))
  {
    Editor.setGeometry(AGeometry);
    Editor.SetText(AText);
    Editor.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Editor));
    Editor.activateWindow();
    Editor.setFocus();
    EXPECT_TRUE(SpinUntil([&] { return Editor.hasFocus(); }));
  }

  // Null whenever no list is open, because the editor frees the popup on close, as the Escape and
  // focus cases check. Every helper therefore tests for null first.
  TVellocCompletionProposalPopupWindow* Popup() const { return Editor.CompletionProposalPopupWindow(); }
  bool PopupShown() const { return Popup() && Popup()->isVisible(); }
  // Rows in display order. ItemIndexArray holds indices into Items for the rows that remain after
  // filtering, so the result shows both the filter and the order. It is empty when no popup
  // exists.
  QStringList Rows() const
  {
    QStringList LRows;
    if (Popup())
      for (const int32_t LIndex : Popup()->ItemIndexArray())
        LRows << Popup()->Items().at(LIndex).Keyword;
    return LRows;
  }
  // Takes the line first, while GetPosition takes the character first. Lines count from zero and
  // characters from one, so Caret(1, 1) is the start of the second line.
  void Caret(int32_t ALine, int32_t AChar) { Editor.SetTextPosition(GetPosition(AChar, ALine)); }
  void OpenWithShortCut() { QTest::keyClick(&Editor, Qt::Key_Space, Qt::ControlModifier); }

  TVelloc Editor;
};

// The second line starts as a single blank, so typing "pr" at its start gives "pr " and leaves the
// blank after the input.
TEST(VellocCompletionProposalTest, TypedPrefixListsPrefixMatchesFirstAndEnterInsertsTheChoice)
{
  TEditorWindow W(QStringLiteral("Print sprintf prefix\r\n "));
  W.Caret(1, 1);
  QTest::keyClicks(&W.Editor, QStringLiteral("pr"));
  ASSERT_EQ(W.Editor.Lines()->Get(1), QStringLiteral("pr "));
  W.OpenWithShortCut();
  ASSERT_TRUE(W.PopupShown());
  // Prefix matches come ahead of sprintf, which only contains the input. Print is among them
  // because matching ignores case. The typed word pr is itself a text word, so it is listed.
  EXPECT_EQ(W.Rows(), (QStringList{"Print", "pr", "prefix", "sprintf"}));
  EXPECT_EQ(W.Popup()->CurrentString(), QStringLiteral("pr"));
  // The shortcut typed no blank.
  EXPECT_EQ(W.Editor.Lines()->Get(1), QStringLiteral("pr "));
  EXPECT_EQ(QApplication::focusWidget(), &W.Editor);

  // The count is taken before Return so that every undo item the insertion adds can be checked
  // afterwards.
  const int32_t LUndoBefore = W.Editor.UndoList()->ItemCount();
  QTest::keyClick(&W.Editor, Qt::Key_Return);
  // Return replaces the input pr with the first row and keeps the blank after it. The caret lands
  // right after Print, at char 6: five letters plus one.
  EXPECT_EQ(W.Editor.Lines()->Get(1), QStringLiteral("Print "));
  EXPECT_EQ(W.Editor.Lines()->Count(), 2);
  EXPECT_FALSE(W.PopupShown());
  EXPECT_EQ(W.Editor.TextPosition(), GetPosition(6, 1));
  EXPECT_EQ(QApplication::focusWidget(), &W.Editor);
  // The insertion is one undo block.
  const TVellocUndoList* LUndo = W.Editor.UndoList();
  // The insertion adds more than one item, so the block number is what ties them together. Each
  // number must be nonzero and equal to the first item's number.
  ASSERT_GT(LUndo->ItemCount(), LUndoBefore + 1);
  for (int32_t i = LUndoBefore; i < LUndo->ItemCount(); ++i)
  {
    EXPECT_NE(LUndo->Items(i)->ChangeBlockNumber(), 0);
    EXPECT_EQ(LUndo->Items(i)->ChangeBlockNumber(), LUndo->Items(LUndoBefore)->ChangeBlockNumber());
  }
}

TEST(VellocCompletionProposalTest, EscapeAndRightArrowCloseTheListAsTheyShould)
{
  {
    TEditorWindow W(QStringLiteral("Print sprintf prefix\r\npr "));
    W.Caret(1, 3);
    W.OpenWithShortCut();
    ASSERT_TRUE(W.PopupShown());
    // Escape frees the popup rather than only hiding it, and leaves the typed text as it was.
    QTest::keyClick(&W.Editor, Qt::Key_Escape);
    EXPECT_EQ(W.Editor.Lines()->Get(1), QStringLiteral("pr "));
    EXPECT_EQ(W.Popup(), nullptr);
    EXPECT_FALSE(W.Editor.CompletionProposal()->Visible());
    EXPECT_EQ(QApplication::focusWidget(), &W.Editor);
  }
  {
    TEditorWindow W(QStringLiteral("Print sprintf prefix\r\npr("));
    W.Caret(1, 3);
    W.OpenWithShortCut();
    ASSERT_TRUE(W.PopupShown());
    QList<TVellocCommand> LCommands;
    // The handler is installed after the list is open, so it records only the commands that come
    // from the Right key press.
    W.Editor.Events().OnCommandProcessed = [&](QObject*, TVellocCommand& ACommand, QChar, const TVellocCommandData&)
    { LCommands << ACommand; };
    QTest::keyClick(&W.Editor, Qt::Key_Right);
    EXPECT_EQ(W.Popup(), nullptr);
    // The caret moves by the editor's own command.
    EXPECT_TRUE(LCommands.contains(TKeyCommands::Right));
    // The caret stood at char 3, right after "pr". One step right lands at 4, past the
    // parenthesis, and the text is not touched.
    EXPECT_EQ(W.Editor.TextPosition().Char, 4);
    EXPECT_EQ(W.Editor.Lines()->Get(1), QStringLiteral("pr("));
  }
}

TEST(VellocCompletionProposalTest, TypingRefiltersAndAListWithNoRowsInsertsNothing)
{
  TEditorWindow W(QStringLiteral("Print sprintf prefix\r\npr "));
  W.Caret(1, 3);
  W.OpenWithShortCut();
  // A letter typed while the list is open goes into the text and the rows are filtered again. Only
  // the items gathered when the list opened are used, so the new text word pre is not a row here,
  // unlike the second window below, where pre is present at opening.
  QTest::keyClick(&W.Editor, Qt::Key_E);
  EXPECT_EQ(W.Rows(), (QStringList{"prefix"}));
  EXPECT_EQ(W.Editor.Lines()->Get(1), QStringLiteral("pre "));
  QTest::keyClick(&W.Editor, Qt::Key_Q);
  // No row matches preq. The list stays open with its selected line and top line both held at
  // zero.
  EXPECT_TRUE(W.Rows().isEmpty());
  EXPECT_EQ(W.Popup()->SelectedLine(), 0);
  EXPECT_EQ(W.Popup()->TopLine(), 0);
  // Return on an empty list inserts nothing and leaves the typed text as it is.
  QTest::keyClick(&W.Editor, Qt::Key_Return);
  EXPECT_EQ(W.Editor.Lines()->Get(1), QStringLiteral("preq "));
  // Backspace shortens the input again.
  TEditorWindow V(QStringLiteral("Print sprintf prefix\r\npre "));
  V.Caret(1, 4);
  V.OpenWithShortCut();
  EXPECT_EQ(V.Rows(), (QStringList{"pre", "prefix"}));
  // Backspace removes the e from the text and filters again with the shorter input pr, which
  // widens the list. pre stays listed because it was in the text when the list opened.
  QTest::keyClick(&V.Editor, Qt::Key_Backspace);
  EXPECT_EQ(V.Rows(), (QStringList{"Print", "pre", "prefix", "sprintf"}));
  EXPECT_EQ(V.Editor.Lines()->Get(1), QStringLiteral("pr "));
}

TEST(VellocCompletionProposalTest, TriggerCharacterOpensTheListAtTheTimerTickAndDeleteChangesNothing)
{
  TEditorWindow W(QStringLiteral("object\r\n"));
  // With the trigger active, typing '.' schedules an opening instead of opening the list at once.
  W.Editor.CompletionProposal()->Trigger()->SetActive(true);
  W.Caret(1, 1);
  QTest::keyClick(&W.Editor, Qt::Key_Period);
  EXPECT_EQ(W.Editor.Lines()->Get(1), QStringLiteral("."));
  EXPECT_EQ(W.Popup(), nullptr);
  // The tick is called directly, so the case does not wait for the timer interval.
  W.Editor.CompletionProposalTimerTick();
  ASSERT_TRUE(W.PopupShown());
  // After the period the input is empty, so every text word is listed, which here is only object.
  EXPECT_EQ(W.Rows(), (QStringList{"object"}));
  // The caret is at the end of the last line, so Delete has nothing to remove. The line count and
  // text stay the same and the list stays open.
  QTest::keyClick(&W.Editor, Qt::Key_Delete);
  EXPECT_EQ(W.Editor.Lines()->Count(), 2);
  EXPECT_EQ(W.Editor.Lines()->Get(0), QStringLiteral("object"));
  EXPECT_EQ(W.Editor.Lines()->Get(1), QStringLiteral("."));
  EXPECT_TRUE(W.PopupShown());
  EXPECT_EQ(QApplication::focusWidget(), &W.Editor);
}

TEST(VellocCompletionProposalTest, AutoInvokeOpensOnlyForLettersAndTheLetterIsTyped)
{
  TEditorWindow W(QStringLiteral("alpha\r\n"));
  // With auto invoke on, typed characters may open the list without the shortcut.
  W.Editor.CompletionProposal()->SetOption(TVellocCompletionProposalOption::cpoAutoInvoke, true);
  W.Caret(1, 1);
  // Neither F3 nor the digit opens the list. The digit is typed, so the editor's Backspace command
  // removes it before the letter is tried.
  QTest::keyClick(&W.Editor, Qt::Key_F3);
  QTest::keyClick(&W.Editor, Qt::Key_1);
  EXPECT_EQ(W.Popup(), nullptr);
  W.Editor.CommandProcessor(TKeyCommands::Backspace);
  QTest::keyClick(&W.Editor, Qt::Key_A);
  ASSERT_TRUE(W.PopupShown());
  // The letter that opened the list is typed into the text and becomes the input.
  EXPECT_EQ(W.Popup()->CurrentString(), QStringLiteral("a"));
  EXPECT_EQ(W.Editor.Lines()->Get(1), QStringLiteral("a"));
  // A character that leaves no row closes the list.
  QTest::keyClick(&W.Editor, Qt::Key_Z);
  EXPECT_FALSE(W.PopupShown());
}

TEST(VellocCompletionProposalTest, ThePopupIsFreedOnFocusLossAndMousePressButNotForAContextMenu)
{
  TEditorWindow W(QStringLiteral("alpha beta\r\n"));
  W.Caret(1, 1);
  W.OpenWithShortCut();
  ASSERT_TRUE(W.PopupShown());
  // A focus-out with the popup reason, as a context menu gives, keeps the list. A focus-out with
  // any other reason frees it.
  QFocusEvent LPopupReason(QEvent::FocusOut, Qt::PopupFocusReason);
  QApplication::sendEvent(&W.Editor, &LPopupReason);
  EXPECT_TRUE(W.PopupShown());
  QFocusEvent LOther(QEvent::FocusOut, Qt::OtherFocusReason);
  QApplication::sendEvent(&W.Editor, &LOther);
  EXPECT_EQ(W.Popup(), nullptr);

  W.Editor.setFocus();
  W.OpenWithShortCut();
  ASSERT_TRUE(W.PopupShown());
  // A click in the text area frees the list.
  QTest::mouseClick(W.Editor.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
  EXPECT_EQ(W.Popup(), nullptr);
  W.OpenWithShortCut();
  ASSERT_TRUE(W.PopupShown());
  // Scrolling the view through the scroll bar frees the list as well.
  W.Editor.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(W.Popup(), nullptr);
  // Destroying the editor with the list open frees it first.
  W.OpenWithShortCut();
  EXPECT_TRUE(W.PopupShown());
}

TEST(VellocCompletionProposalTest, AWindowShortcutDoesNotTakeTheListsKeys)
{
  // The editor is a child of a plain window that carries an Escape shortcut action, so the action
  // and the list compete for the same key.
  QWidget LWindow;
  LWindow.resize(400, 300);
  auto* LEditor = new TVelloc(&LWindow);
  LEditor->setGeometry(0, 0, 400, 300);
  LEditor->SetText(QStringLiteral("alpha beta\r\n"));
  int LTriggered = 0;
  auto* LAction = new QAction(&LWindow);
  LAction->setShortcut(QKeySequence(Qt::Key_Escape));
  LWindow.addAction(LAction);
  QObject::connect(LAction, &QAction::triggered, [&] { ++LTriggered; });
  LWindow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LWindow));
  LWindow.activateWindow();
  LEditor->setFocus();
  ASSERT_TRUE(SpinUntil([&] { return LEditor->hasFocus(); }));
  QTest::keyClick(LEditor, Qt::Key_Space, Qt::ControlModifier);
  ASSERT_NE(LEditor->CompletionProposalPopupWindow(), nullptr);
  // While the list is open, the first Escape closes it and the window action does not fire, so the
  // editor takes the key ahead of shortcut matching.
  QTest::keyClick(LEditor, Qt::Key_Escape);
  EXPECT_EQ(LTriggered, 0);
  EXPECT_EQ(LEditor->CompletionProposalPopupWindow(), nullptr);
  // With no list open, the second Escape reaches the action, which shows that the shortcut itself
  // works.
  QTest::keyClick(LEditor, Qt::Key_Escape);
  EXPECT_EQ(LTriggered, 1);
}

TEST(VellocCompletionProposalTest, AClickSelectsARowAndADoubleClickInsertsIt)
{
  TEditorWindow W(QStringLiteral("alpha beta\r\n"));
  W.Caret(1, 1);
  W.OpenWithShortCut();
  ASSERT_EQ(W.Rows(), (QStringList{"alpha", "beta"}));
  // A point half an item height into the second row: y = ItemHeight + ItemHeight / 2, which is 24
  // for items 16 pixels high.
  const QPoint LSecondRow(5, W.Popup()->ItemHeight() + W.Popup()->ItemHeight() / 2);
  // A single click only moves the selection to the row under the pointer.
  QTest::mouseClick(W.Popup(), Qt::LeftButton, Qt::NoModifier, LSecondRow);
  EXPECT_EQ(W.Popup()->SelectedLine(), 1);
  // A double click inserts the row under the pointer in place of the empty input at the line
  // start, closes the list and leaves the focus on the editor.
  QTest::mouseDClick(W.Popup(), Qt::LeftButton, Qt::NoModifier, LSecondRow);
  EXPECT_EQ(W.Editor.Lines()->Get(1), QStringLiteral("beta"));
  EXPECT_FALSE(W.PopupShown());
  EXPECT_EQ(QApplication::focusWidget(), &W.Editor);
}

// One row of the snippet table: the starting line and caret, the tab settings, the snippet's
// Position and Selection settings, and the two lines, caret and selection expected after
// insertion.
struct TSnippetCase
{
  const char* Name;
  QString Line;
  int32_t SelectFrom; // 0: no selection
  int32_t Caret;
  bool TabsToSpaces;
  bool PositionActive;
  // Read by the snippet only when PositionActive is set.
  int32_t PositionRow, PositionColumn;
  bool SelectionActive;
  // Read by the snippet only when SelectionActive is set.
  int32_t FromRow, FromColumn, ToRow, ToColumn;
  QStringList Expected;
  // Written as GetPosition(char, line), with the line counted from zero.
  TVellocTextPosition ExpectedCaret, ExpectedSelectionStart, ExpectedSelectionEnd;
};

TEST(VellocCompletionProposalTest, SnippetInsertionIndentsLaterLinesAndPlacesCaretAndSelection)
{
  // The input is replaced by begin, and later snippet lines are indented to the insertion column.
  // In the second row only the selected xy is replaced, so abc stays, and the indent keeps the tab
  // and uses one blank per letter: "\t   end", with the caret after it at 8. Position and
  // selection rows and columns count from one within the snippet and are shifted by the indent.
  // For example, row 2, column 2 plus one tab gives char 3. With tabs to spaces, the inserted
  // indent becomes four blanks.
  const TSnippetCase LCases[] = {
      {"word at char 2 behind one tab",
       QStringLiteral("\tab"),
       0,
       4,
       false,
       false,
       0,
       0,
       false,
       0,
       0,
       0,
       0,
       {"\tbegin", "\tend"},
       GetPosition(5, 1),
       GetPosition(5, 1),
       GetPosition(5, 1)},
      {"at char 5 behind a tab and three letters",
       QStringLiteral("\tabcxy"),
       5,
       7,
       false,
       false,
       0,
       0,
       false,
       0,
       0,
       0,
       0,
       {"\tabcbegin", "\t   end"},
       GetPosition(8, 1),
       GetPosition(8, 1),
       GetPosition(8, 1)},
      {"position on the second row behind tab indentation",
       QStringLiteral("\tab"),
       0,
       4,
       false,
       true,
       2,
       2,
       false,
       0,
       0,
       0,
       0,
       {"\tbegin", "\tend"},
       GetPosition(3, 1),
       GetPosition(3, 1),
       GetPosition(3, 1)},
      {"selection on the first row, tabs to spaces",
       QStringLiteral("\tab"),
       0,
       4,
       true,
       false,
       0,
       0,
       true,
       1,
       1,
       1,
       3,
       {"\tbegin", "    end"},
       GetPosition(4, 0),
       GetPosition(2, 0),
       GetPosition(4, 0)},
      {"position wins the caret, selection spans rows",
       QStringLiteral("ab"),
       0,
       3,
       true,
       true,
       1,
       6,
       true,
       1,
       2,
       2,
       2,
       {"begin", "end"},
       GetPosition(6, 0),
       GetPosition(2, 0),
       GetPosition(2, 1)},
  };
  for (const TSnippetCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Name);
    TEditorWindow W(LCase.Line);
    W.Editor.Tabs()->SetWidth(4);
    W.Editor.Tabs()->SetOption(TVellocTabOption::toTabsToSpaces, LCase.TabsToSpaces);
    TVellocCompletionProposal* LProposal = W.Editor.CompletionProposal();
    // Text words are turned off so that the snippet is the only row, which the check on Rows
    // depends on.
    LProposal->SetOption(TVellocCompletionProposalOption::cpoParseItemsFromText, false);
    TVellocCompletionProposalSnippetItem* LSnippet = LProposal->Snippets()->Items().Add();
    LSnippet->SetKeyword(QStringLiteral("abcxyz"));
    LSnippet->SetSnippet({QStringLiteral("begin"), QStringLiteral("end")});
    LSnippet->Position()->SetActive(LCase.PositionActive);
    LSnippet->Position()->SetRow(LCase.PositionRow);
    LSnippet->Position()->SetColumn(LCase.PositionColumn);
    LSnippet->Selection()->SetActive(LCase.SelectionActive);
    LSnippet->Selection()->SetFromRow(LCase.FromRow);
    LSnippet->Selection()->SetFromColumn(LCase.FromColumn);
    LSnippet->Selection()->SetToRow(LCase.ToRow);
    LSnippet->Selection()->SetToColumn(LCase.ToColumn);
    W.Caret(0, LCase.Caret);
    // A selection from SelectFrom to Caret makes the insertion replace only that span instead of
    // the word at the caret.
    if (LCase.SelectFrom > 0)
    {
      W.Editor.SetSelectionStartPosition(GetPosition(LCase.SelectFrom, 0));
      W.Editor.SetSelectionEndPosition(GetPosition(LCase.Caret, 0));
    }
    W.OpenWithShortCut();
    ASSERT_EQ(W.Rows(), QStringList{"abcxyz"});
    // Tab inserts the snippet.
    QTest::keyClick(&W.Editor, Qt::Key_Tab);
    EXPECT_EQ(W.Editor.Lines()->Count(), 2);
    EXPECT_EQ(W.Editor.Lines()->Get(0), LCase.Expected.at(0));
    EXPECT_EQ(W.Editor.Lines()->Get(1), LCase.Expected.at(1));
    EXPECT_EQ(W.Editor.TextPosition(), LCase.ExpectedCaret);
    EXPECT_EQ(W.Editor.SelectionStartPosition(), LCase.ExpectedSelectionStart);
    EXPECT_EQ(W.Editor.SelectionEndPosition(), LCase.ExpectedSelectionEnd);
  }
}

TEST(VellocCompletionProposalTest, ThePopupStaysOnTheScreenAtTheRightAndBottomEdges)
{
  // The available geometry is the area the popup has to stay within.
  const QRect LScreen = QGuiApplication::primaryScreen()->availableGeometry();
  {
    // The caret stands in view near the window's left: the wide list would
    // reach past the screen's right edge.
    TEditorWindow W(QStringLiteral("so something_long_enough_for_a_wide_list x"),
                    QRect(LScreen.right() - 250, 50, 250, 200));
    W.Caret(0, 3);
    W.OpenWithShortCut();
    ASSERT_TRUE(W.PopupShown());
    // right() is inclusive, so right() + 1 is the popup's outer edge. The popup is moved left to
    // end 5 pixels short of the screen's right edge.
    EXPECT_EQ(W.Popup()->geometry().right() + 1, LScreen.x() + LScreen.width() - 5);
  }
  {
    // The window sits 60 pixels above the available bottom, so a list opened below the caret would
    // not fit.
    TEditorWindow W(QStringLiteral("alpha beta gamma delta\r\nal"), QRect(20, LScreen.bottom() - 60, 300, 60));
    W.Caret(1, 3);
    W.OpenWithShortCut();
    ASSERT_TRUE(W.PopupShown());
    // Global y of the caret's view position. The list is flipped above the caret and must end 2
    // pixels above it without crossing the screen top.
    const int32_t LCaretTop =
        W.Editor.viewport()->mapToGlobal(W.Editor.ViewPositionToPixels(W.Editor.ViewPosition())).y();
    EXPECT_EQ(W.Popup()->geometry().bottom() + 1, LCaretTop - 2);
    EXPECT_GE(W.Popup()->geometry().top(), LScreen.top());
  }
}

TEST(VellocCompletionProposalTest, WheelAndEndOnFewerRowsThanVisibleLinesKeepTopLineZero)
{
  TEditorWindow W(QStringLiteral("alpha beta gamma\r\n"));
  W.Caret(1, 1);
  W.OpenWithShortCut();
  ASSERT_TRUE(W.PopupShown());
  // With empty input all three text words are rows, fewer than the visible lines, so there is
  // nothing to scroll.
  ASSERT_LT(W.Rows().size(), W.Editor.CompletionProposal()->VisibleLines());
  for (const Qt::KeyboardModifiers LModifiers :
       {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)})
  {
    // One notch down (delta -120), sent once plain and once with Ctrl. Neither may move the top
    // line while all rows fit.
    QWheelEvent LWheel(QPointF(5, 5), W.Popup()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                       LModifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(W.Popup(), &LWheel);
    EXPECT_EQ(W.Popup()->TopLine(), 0);
  }
  // End selects the last row, but the top line stays 0 and no scroll bar is shown.
  QTest::keyClick(&W.Editor, Qt::Key_End);
  EXPECT_EQ(W.Popup()->TopLine(), 0);
  EXPECT_FALSE(W.Popup()->ScrollBar()->isVisible());
  // With more rows the wheel scrolls, but not past the last page.
  TEditorWindow V(QStringLiteral("aa ab ac ad ae af ag ah ai aj\r\n"));
  V.Caret(1, 1);
  V.OpenWithShortCut();
  ASSERT_EQ(V.Rows().size(), 10);
  // Five notches down with ten rows. TopLine stops at 2, which is ten rows less the visible lines,
  // so the last page stays full.
  for (int i = 0; i < 5; ++i)
  {
    QWheelEvent LWheel(QPointF(5, 5), V.Popup()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(V.Popup(), &LWheel);
  }
  EXPECT_EQ(V.Popup()->TopLine(), 2);
  EXPECT_TRUE(V.Popup()->ScrollBar()->isVisible());
  // Ctrl+Down jumps to the last row, index 9.
  QTest::keyClick(&V.Editor, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(V.Popup()->SelectedLine(), 9);
}

// Joins each keyword to its description with a slash when it has one, so the source of each item
// shows in comparisons.
QStringList Keywords(const TVellocCompletionProposalItems& AItems)
{
  QStringList LKeywords;
  for (const TVellocCompletionProposalItem& LItem : AItems)
    LKeywords << LItem.Keyword + (LItem.Description.isEmpty() ? QString() : u'/' + LItem.Description);
  return LKeywords;
}

TEST(VellocCompletionSourcesTest, TextWordsSkipStringsAndCommentsAcrossLines)
{
  TVelloc LEditor;
  LEditor.Highlighter()->LoadFromFile(CCLike);
  // Words inside the string and inside both comments are skipped, and the repeated alpha appears
  // once. The one-letter x and the Greek word are left out, while _ok and n2 are kept. Words are
  // listed in order of first appearance.
  LEditor.SetText(QStringLiteral("int alpha = beta(\"gamma delta\");\r\n"
                                 "/* one\r\n"
                                 "two words\r\n"
                                 "three */ after x \u03a9\u03bc\u03ad\u03b3\u03b1 _ok n2\r\n"
                                 "// hidden words\r\n"
                                 "alpha"));
  TVellocCompletionProposalItems LItems;
  // The flag controls descriptions. With false the Description stays empty. With true each item is
  // labelled Text and has SnippetIndex -1, since no snippet backs it.
  LEditor.AddCompletionProposalItemsFromText(LItems, false);
  EXPECT_EQ(Keywords(LItems), (QStringList{"int", "alpha", "beta", "after", "_ok", "n2"}));
  LItems.clear();
  LEditor.AddCompletionProposalItemsFromText(LItems, true);
  EXPECT_EQ(LItems.first().Description, QStringLiteral("Text"));
  EXPECT_EQ(LItems.first().SnippetIndex, -1);
}

TEST(VellocCompletionSourcesTest, KeywordsAndSnippetsJoinTheListOnceEach)
{
  TVelloc LEditor;
  LEditor.Highlighter()->LoadFromFile(CCLike);
  LEditor.SetText(QStringLiteral("int value"));
  TVellocCompletionProposalItems LItems;
  LEditor.AddCompletionProposalItemsFromText(LItems, false);
  // Keywords from the rules are added after the text words. Without descriptions, int, found both
  // as a text word and as a keyword, is listed once.
  LEditor.AddCompletionProposalKeywords(LItems, false);
  EXPECT_EQ(Keywords(LItems).count(QStringLiteral("int")), 1);
  EXPECT_FALSE(Keywords(LItems).contains(QStringLiteral("&&")));
  LItems.clear();
  LEditor.AddCompletionProposalItemsFromText(LItems, true);
  LEditor.AddCompletionProposalKeywords(LItems, true);
  // With descriptions, each source keeps its own int entry.
  EXPECT_TRUE(Keywords(LItems).contains(QStringLiteral("int/Text")));
  EXPECT_TRUE(Keywords(LItems).contains(QStringLiteral("int/Keyword")));

  auto LKeyList = std::make_unique<TVellocKeyList>();
  LKeyList->AddKey(QStringLiteral("SELECT"));
  LKeyList->AddKey(QStringLiteral("X"));
  // A key list added to the main rules is used at once, and the rules take ownership through the
  // unique_ptr.
  LEditor.Highlighter()->MainRules()->AddKeyList(std::move(LKeyList));
  // Sentence case rewrites the new SELECT as Select and the rules' existing break as Break. The
  // one-letter X is not offered.
  LEditor.CompletionProposal()->SetKeywordCase(TVellocCompletionProposalKeywordCase::kcSentenceCase);
  LItems.clear();
  LEditor.AddCompletionProposalKeywords(LItems, false);
  EXPECT_TRUE(Keywords(LItems).contains(QStringLiteral("Select")));
  EXPECT_TRUE(Keywords(LItems).contains(QStringLiteral("Break")));
  EXPECT_FALSE(Keywords(LItems).contains(QStringLiteral("X")));
  LEditor.CompletionProposal()->SetKeywordCase(TVellocCompletionProposalKeywordCase::kcUpperCase);
  LItems.clear();
  LEditor.AddCompletionProposalKeywords(LItems, false);
  EXPECT_TRUE(Keywords(LItems).contains(QStringLiteral("SELECT")));

  TVellocCompletionProposalSnippetItems& LSnippets = LEditor.CompletionProposal()->Snippets()->Items();
  LSnippets.Add()->SetKeyword(QStringLiteral("fori"));
  TVellocCompletionProposalSnippetItem* LSecond = LSnippets.Add();
  LSecond->SetKeyword(QStringLiteral("whilei"));
  LSecond->SetDescription(QStringLiteral("while loop"));
  LItems.clear();
  // The snippets are added twice, yet each appears once. A snippet without a description is
  // labelled Snippet, and SnippetIndex is its place in the snippet collection.
  LEditor.AddCompletionProposalSnippets(LItems, true);
  LEditor.AddCompletionProposalSnippets(LItems, true);
  EXPECT_EQ(Keywords(LItems), (QStringList{"fori/Snippet", "whilei/while loop"}));
  EXPECT_EQ(LItems.at(1).SnippetIndex, 1);
}

} // namespace
