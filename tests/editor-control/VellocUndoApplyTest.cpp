/*
 * Drives a real editor widget with simulated keys, clipboard pastes and direct DoUndo/DoRedo
 * calls, then compares the bytes saved to a stream with the expected text. The fixture loads from
 * and saves to in-memory buffers and maps Ctrl+Z and Ctrl+Shift+Z to undo and redo, so each check
 * goes through the editor's own key handling. The cases cover how much one undo step takes with
 * and without grouping, when redo stays available, read-only mode, the modified flag around a
 * save, line-break round trips, state left after a throwing change handler, clamping of far-off
 * items, a long random edit script and one huge paste.
 */
#include "TestSupport.h"
#include "Velloc.Scroll.h"
#include "Velloc.Undo.h"
#include "Velloc.h"
#include "VellocEditorTestFixture.h"

#include "Exception.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace
{

// Adds helpers on top of the shared editor fixture, which supplies Editor and Select; each looped
// case reloads the same Editor before it edits.
struct VellocUndoApplyTest : public TVellocEditorTest
{
  void Load(const QByteArray& ABytes)
  {
    QBuffer LBuffer;
    LBuffer.setData(ABytes);
    LBuffer.open(QIODevice::ReadOnly);
    Editor.LoadFromStream(LBuffer);
  }
  // Returns the raw saved bytes, so checks compare the exact line-break bytes, not just the
  // displayed text.
  QByteArray Saved()
  {
    QBuffer LBuffer;
    LBuffer.open(QIODevice::WriteOnly);
    Editor.SaveToStream(LBuffer, nullptr, false);
    return LBuffer.data();
  }
  void Key(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
  {
    QTest::keyClick(&Editor, AKey, AModifiers);
  }
  void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
  void Redo() { Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
  // Only WithoutGroupingEachStepTakesOneItem switches grouping off; the other tests keep whatever
  // the fixture sets.
  void SetGroupUndo(bool AOn) { Editor.Undo()->SetOption(TVellocUndoOption::uoGroupUndo, AOn); }
};

TEST_F(VellocUndoApplyTest, OneUndoStepTakesTheGroupAUserExpects)
{
  struct TCase
  {
    const char* Name;
    const char* Text;
    TVellocTextPosition Caret;
    std::function<void(VellocUndoApplyTest&)> Edit;
    // The text after one Ctrl+Z.
    const char* AfterUndo;
  };
  // Pastes the same two characters twice at the end of "line"; one undo must remove both pastes.
  const auto LPaste = [](VellocUndoApplyTest& T)
  {
    QGuiApplication::clipboard()->setText(QStringLiteral("xy"));
    T.Key(Qt::Key_V, Qt::ControlModifier);
    T.Key(Qt::Key_V, Qt::ControlModifier);
  };
  const auto LIndentTwice = [](VellocUndoApplyTest& T)
  {
    T.Select(GetPosition(1, 0), GetPosition(2, 1));
    T.Key(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    T.Key(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
  };
  const TCase LCases[] = {
      {"typing", "line\n", GetPosition(1, 0), [](VellocUndoApplyTest& T) { QTest::keyClicks(&T.Editor, "abc"); },
       "line\n"},
      {"same paste twice", "line\n", GetPosition(5, 0), LPaste, "line\n"},
      {"two block indents", "a\nb\n", GetPosition(1, 0), LIndentTwice, "a\nb\n"},
      {"deletions of block 0", "abcd\n", GetPosition(1, 0),
       [](VellocUndoApplyTest& T)
       {
         T.Key(Qt::Key_Delete);
         T.Key(Qt::Key_Delete);
       },
       "abcd\n"},
      {"group break after unmodified", "abcd\n", GetPosition(1, 0),
       [](VellocUndoApplyTest& T)
       {
         T.Key(Qt::Key_Delete);
         // Clearing the modified flag splits the group: "abcd" becomes "bcd" and then "cd", and
         // one undo brings back only the second deleted "b", which gives "bcd".
         T.Editor.SetModified(false);
         T.Key(Qt::Key_Delete);
       },
       "bcd\n"},
  };
  for (const TCase& LCase : LCases)
  {
    Load(LCase.Text);
    Editor.SetTextPosition(LCase.Caret);
    LCase.Edit(*this);
    // ASSERT stops the whole test if an edit left the text unchanged, since the undo check would
    // then pass without proving anything.
    ASSERT_NE(Saved(), QByteArray(LCase.Text)) << LCase.Name;
    Undo();
    EXPECT_EQ(Saved(), QByteArray(LCase.AfterUndo)) << LCase.Name;
  }
}

TEST_F(VellocUndoApplyTest, WithoutGroupingEachStepTakesOneItem)
{
  SetGroupUndo(false);
  Load("line\n");
  QTest::keyClicks(&Editor, "abc");
  // Three typed characters give more than three items, so items besides the inserts are counted,
  // and the loop checks that each undo removes exactly one item.
  int32_t LItems = Editor.UndoList()->ItemCount();
  ASSERT_GT(LItems, 3);
  while (LItems > 0)
  {
    Undo();
    EXPECT_EQ(Editor.UndoList()->ItemCount(), LItems - 1);
    LItems = Editor.UndoList()->ItemCount();
  }
  EXPECT_EQ(Saved(), QByteArray("line\n"));

  // Three typed characters come back with three redo steps.
  Load("line\n");
  QTest::keyClicks(&Editor, "abc");
  while (Editor.UndoList()->CanUndo())
    Editor.DoUndo();
  int32_t LTexts = 0;
  QByteArray LLast = Saved();
  // The redo list also answers CanUndo; redo steps that leave the text unchanged are not counted,
  // so exactly three of them must each put back one character.
  while (Editor.RedoList()->CanUndo())
  {
    Editor.DoRedo();
    if (Saved() != LLast)
      ++LTexts;
    LLast = Saved();
  }
  EXPECT_EQ(LTexts, 3);
  EXPECT_EQ(Saved(), QByteArray("abcline\n"));
}

TEST_F(VellocUndoApplyTest, RedoReplaysUntilANewChange)
{
  Load("line\n");
  QTest::keyClicks(&Editor, "abc");
  Undo();
  ASSERT_EQ(Saved(), QByteArray("line\n"));
  Redo();
  EXPECT_EQ(Saved(), QByteArray("abcline\n"));

  Undo();
  // Moving the caret right and back is not a text change, so the redo list must survive it.
  Key(Qt::Key_Right);
  Key(Qt::Key_Left);
  EXPECT_TRUE(Editor.RedoList()->CanUndo()) << "a caret move keeps what can be redone";
  Redo();
  EXPECT_EQ(Saved(), QByteArray("abcline\n"));

  Undo();
  // Typing after an undo empties the redo list, so the next Redo changes nothing and the text
  // stays "qline".
  QTest::keyClicks(&Editor, "q");
  EXPECT_FALSE(Editor.RedoList()->CanUndo());
  Redo();
  EXPECT_EQ(Saved(), QByteArray("qline\n"));
}

TEST_F(VellocUndoApplyTest, ReadOnlyKeepsTextAndBothLists)
{
  Load("line\n");
  // Typing, a caret move and more typing give an undo that leaves items on both lists, which the
  // asserts below require before read-only is switched on.
  QTest::keyClicks(&Editor, "ab");
  Key(Qt::Key_Left);
  QTest::keyClicks(&Editor, "c");
  Undo();
  const int32_t LUndo = Editor.UndoList()->ItemCount();
  const int32_t LRedo = Editor.RedoList()->ItemCount();
  ASSERT_GT(LUndo, 0);
  ASSERT_GT(LRedo, 0);
  const QByteArray LText = Saved();
  // Read-only must block both the shortcuts and the direct DoUndo/DoRedo calls, leaving the text
  // and both item counts as they were.
  Editor.SetReadOnly(true);
  Undo();
  Redo();
  Editor.DoUndo();
  Editor.DoRedo();
  EXPECT_EQ(Saved(), LText);
  EXPECT_EQ(Editor.UndoList()->ItemCount(), LUndo);
  EXPECT_EQ(Editor.RedoList()->ItemCount(), LRedo);
}

TEST_F(VellocUndoApplyTest, ModifiedFollowsTheUndoListUntilTheFirstSave)
{
  // With uoUndoAfterSave on, undoing everything back to the loaded text clears Modified.
  Editor.Undo()->SetOption(TVellocUndoOption::uoUndoAfterSave, true);
  Load("one\r\ntwo\r\n");
  QTest::keyClicks(&Editor, "ab");
  Key(Qt::Key_Return);
  ASSERT_TRUE(Editor.Modified());
  while (Editor.UndoList()->CanUndo())
    Undo();
  EXPECT_FALSE(Editor.Modified());

  Load("one\r\ntwo\r\n");
  QTest::keyClicks(&Editor, "ab");
  QTemporaryDir LDir;
  // After a save, the saved file is the reference point, so undoing back to the loaded text makes
  // the text differ from the file and Modified turns true again.
  ASSERT_TRUE(Editor.SaveToFile(LDir.filePath(QStringLiteral("saved.txt"))));
  ASSERT_FALSE(Editor.Modified());
  while (Editor.UndoList()->CanUndo())
    Undo();
  EXPECT_EQ(Saved(), QByteArray("one\r\ntwo\r\n"));
  EXPECT_TRUE(Editor.Modified()) << "the text differs from the saved file";
}

TEST_F(VellocUndoApplyTest, JoinsAndSplitsComeBackWithTheirOwnBreaks)
{
  struct TCase
  {
    const char* Name;
    const char* Text;
    TVellocTextPosition Caret;
    Qt::Key Key;
  };
  // Each case puts LF, CRLF or a lone CR next to the edit; for example, a backspace at the start
  // of "b" joins it to "a" by removing the CRLF, and undo must bring back that CRLF, not an LF,
  // while redo must give the edited bytes again.
  const TCase LCases[] = {
      {"backspace join", "a\r\nb\nc\r\n", GetPosition(1, 1), Qt::Key_Backspace},
      {"delete join", "a\nb\r\nc", GetPosition(2, 0), Qt::Key_Delete},
      {"split before blanks", "ab  cd\n", GetPosition(3, 0), Qt::Key_Return},
      {"split of a CR line", "ab\rcd\n", GetPosition(2, 0), Qt::Key_Return},
      {"break at the end", "ab\r\ncd\n", GetPosition(3, 0), Qt::Key_Return},
      {"break at the start", "ab\rcd\n", GetPosition(1, 1), Qt::Key_Return},
  };
  for (const TCase& LCase : LCases)
  {
    Load(LCase.Text);
    Editor.SetTextPosition(LCase.Caret);
    Key(LCase.Key);
    const QByteArray LEdited = Saved();
    ASSERT_NE(LEdited, QByteArray(LCase.Text)) << LCase.Name;
    Undo();
    EXPECT_EQ(Saved(), QByteArray(LCase.Text)) << LCase.Name;
    Redo();
    EXPECT_EQ(Saved(), LEdited) << LCase.Name;
  }
}

TEST_F(VellocUndoApplyTest, AFailingHandlerLeavesNoGuardBehind)
{
  // The paint lock, the lines update count, the past-end-of-line scroll option, the inside-redo
  // flag and this option must all be back to their earlier values after the handler throws during
  // DoUndo or DoRedo.
  Editor.SetOptions(Editor.Options() + TVellocOptions{TVellocOption::eoTrimTrailingSpaces});
  Load("line\n");
  QTest::keyClicks(&Editor, "ab");
  const bool LPastEnd = Editor.Scroll()->Options().Contains(TVellocScrollOption::soPastEndOfLine);
  Editor.Events().OnChange = [](QObject*) { throw Exception(QStringLiteral("handler failed")); };
  for (const bool LRedo : {false, true})
  {
    // Redo runs after the failed undo; the only thing expected of it is that it throws too.
    EXPECT_THROW(LRedo ? Editor.DoRedo() : Editor.DoUndo(), Exception);
    EXPECT_EQ(Editor.PaintLock(), 0);
    EXPECT_EQ(Editor.Lines()->UpdateCount(), 0);
    EXPECT_EQ(Editor.Scroll()->Options().Contains(TVellocScrollOption::soPastEndOfLine), LPastEnd);
    EXPECT_FALSE(Editor.UndoList()->InsideRedo());
    EXPECT_TRUE(Editor.Options().Contains(TVellocOption::eoTrimTrailingSpaces));
  }
  // The handler is cleared so later changes to the editor do not throw.
  Editor.Events().OnChange = nullptr;
}

TEST_F(VellocUndoApplyTest, ItemsOutsideTheTextAreClamped)
{
  using enum TVellocChangeReason;
  // Each reason gets an item whose positions lie past both lines of a two-line text; undo and redo
  // must keep the start of the text, add at most one line and leave the caret on an existing line.
  for (const TVellocChangeReason LReason : {crInsert, crPaste, crDelete, crLineBreak, crCaret, crSelection, crIndent})
  {
    Load("ab\ncd\n");
    const TVellocTextPosition LFar = GetPosition(40, 9);
    Editor.UndoList()->AddChange(LReason, LFar, GetPosition(30, 7), LFar, QStringLiteral("x"),
                                 TVellocSelectionMode::smNormal);
    Editor.DoUndo();
    EXPECT_LE(Editor.Lines()->Count(), 3) << int(LReason);
    EXPECT_TRUE(Saved().startsWith("ab\ncd")) << int(LReason);
    EXPECT_LT(Editor.TextPosition().Line, Editor.Lines()->Count()) << int(LReason);
    Editor.DoRedo();
    EXPECT_TRUE(Saved().startsWith("ab")) << int(LReason);
  }
}

TEST_F(VellocUndoApplyTest, ARandomScriptOnAMixedBreakTextUndoesToItsBytes)
{
  // The source text is a long licence file read from the system; the test stops at once if the
  // file cannot be opened.
  QFile LLicence(QStringLiteral("/usr/share/common-licenses/GPL-3"));
  ASSERT_TRUE(LLicence.open(QIODevice::ReadOnly));
  const QList<QByteArray> LLines = LLicence.readAll().split('\n');
  QByteArray LOriginal;
  for (qsizetype i = 0; i + 1 < LLines.size(); ++i)
    LOriginal += LLines.at(i) + (i % 2 == 0 ? "\n" : "\r\n");
  // The clipboard holds mixed breaks and an indented line, so each paste also adds CRLF and LF
  // lines.
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted one\r\n  pasted two\nthree"));
  // Each seed gives a repeatable script of 400 random actions.
  for (const uint32_t LSeed : {20261215u, 7u, 4242u})
  {
    Load(LOriginal);
    ASSERT_EQ(Saved(), LOriginal);
    std::mt19937 LRandom(LSeed);
    // LPick(n) returns 0 to n-1 from the seeded generator, so LPick(2) picks one of two keys.
    const auto LPick = [&](int AMax) { return int(LRandom() % uint32_t(AMax)); };
    const Qt::KeyboardModifiers LCtrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers LShift = Qt::ShiftModifier;
    Editor.SetTextPosition(GetPosition(1, 40));
    for (int i = 0; i < 400; ++i)
    {
      // Of the sixteen choices, two type a letter and the default (15) moves left or right; the
      // rest cover space, breaks, deletions, tabs, shortcuts, paste and caret moves.
      switch (LPick(16))
      {
      case 0:
      case 1: QTest::keyClicks(&Editor, QString(QChar(u'a' + LPick(26)))); break;
      case 2: QTest::keyClicks(&Editor, QStringLiteral(" ")); break;
      case 3: Key(Qt::Key_Return); break;
      case 4: Key(Qt::Key_Backspace); break;
      case 5: Key(Qt::Key_Delete); break;
      case 6: Key(Qt::Key_Tab); break;
      case 7: Key(Qt::Key_Backtab, LShift); break;
      case 8: Key(Qt::Key_Y, LCtrl); break;
      case 9: Key(LPick(2) ? Qt::Key_Up : Qt::Key_Down, LCtrl | LShift | Qt::AltModifier); break;
      case 10:
        // Makes one to six shift-moves (k runs from 0 to 5 down to 0) and then types "z" while
        // that selection is active.
        for (int k = LPick(6); k >= 0; --k)
          Key(LPick(2) ? Qt::Key_Right : Qt::Key_Down, LShift);
        QTest::keyClicks(&Editor, QStringLiteral("z"));
        break;
      case 11: Key(Qt::Key_V, LCtrl); break;
      case 12: Key(Qt::Key_Down); break;
      case 13: Key(Qt::Key_Up); break;
      case 14: Key(LPick(2) ? Qt::Key_Home : Qt::Key_End); break;
      default: Key(LPick(2) ? Qt::Key_Left : Qt::Key_Right); break;
      }
    }
    const QByteArray LEdited = Saved();
    ASSERT_NE(LEdited, LOriginal);
    int LSteps = 0;
    // The 10000 limit guards against an endless loop; needing more than 100 steps shows the 400
    // actions were not merged into a few groups.
    for (; LSteps < 10000 && Editor.UndoList()->CanUndo(); ++LSteps)
      Undo();
    EXPECT_GT(LSteps, 100) << LSeed;
    ASSERT_FALSE(Editor.UndoList()->CanUndo());
    EXPECT_EQ(Saved(), LOriginal) << LSeed;
    // Redoing everything must give back exactly the bytes seen before the undos.
    for (int i = 0; i < 10000 && Editor.RedoList()->CanUndo(); ++i)
      Redo();
    ASSERT_FALSE(Editor.RedoList()->CanUndo());
    EXPECT_EQ(Saved(), LEdited) << LSeed;
  }
}

TEST_F(VellocUndoApplyTest, AHugePasteIsOneStep)
{
  Load("head\ntail\n");
  Editor.SetTextPosition(GetPosition(3, 0));
  QString LText;
  const QString LLine =
      QStringLiteral("0123456789 abcdefghijklmnopqrstuvwxyz 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n");
  // Each line is 77 characters, so the loop appends 272358 lines (20971520 / 77 rounded up) before
  // the size passes 20 MiB, well above the 200000 lines asserted.
  LText.reserve(20 * 1024 * 1024 + LLine.size());
  while (LText.size() < 20 * 1024 * 1024)
    LText += LLine;
  // The whole insert must be one step: a single DoUndo restores the original bytes and empties the
  // undo list.
  Editor.InsertText(LText);
  ASSERT_GT(Editor.Lines()->Count(), 200000);
  Editor.DoUndo();
  EXPECT_EQ(Saved(), QByteArray("head\ntail\n"));
  EXPECT_FALSE(Editor.UndoList()->CanUndo());
}

} // namespace
