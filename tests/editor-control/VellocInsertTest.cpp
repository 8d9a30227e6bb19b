#include "TestSupport.h"
#include "Velloc.ScanPoint.h"
#include "Velloc.Scroll.h"
#include "Velloc.Selection.h"
#include "Velloc.Tabs.h"
#include "Velloc.h"
#include "VellocCoreTestAccess.h"
#include "VellocEditorTestFixture.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace
{

QStringList LinesOf(const TVelloc& AEditor)
{
  QStringList LLines;
  for (int32_t i = 0; i < AEditor.Lines()->Count(); ++i)
    LLines.append(AEditor.Lines()->Get(i));
  return LLines;
}

// Takes the recorded text changes back, newest first, the way the undo
// command reads them: an insertion item names the span to remove, a deletion
// item the text to put back at its begin, a line break the line it added.
void UndoAll(TVelloc& AEditor)
{
  TVellocUndoList* LList = AEditor.UndoList();
  while (std::unique_ptr<TVellocUndoItem> LItem = LList->PopItem())
  {
    const TVellocTextPosition LBegin = LItem->ChangeBeginPosition();
    AEditor.Selection()->SetActiveMode(LItem->ChangeSelectionMode());
    switch (LItem->ChangeReason())
    {
    case TVellocChangeReason::crInsert:
    case TVellocChangeReason::crPaste:
      AEditor.SetSelectionStartPosition(LBegin);
      AEditor.SetSelectionEndPosition(LItem->ChangeEndPosition());
      AEditor.Selection()->SetActiveMode(LItem->ChangeSelectionMode());
      AEditor.DoInsertText(LItem->ChangeSelectionMode(), QString(), false, LBegin, 0);
      break;
    case TVellocChangeReason::crDelete:
      AEditor.SetSelectionStartPosition(LBegin);
      AEditor.Selection()->SetActiveMode(LItem->ChangeSelectionMode());
      AEditor.DoInsertText(LItem->ChangeSelectionMode(), LItem->ChangeString(), false, LBegin, 0);
      break;
    case TVellocChangeReason::crLineBreak:
    {
      const int32_t LLine = LBegin.Line;
      AEditor.Lines()->Put(LLine, AEditor.Lines()->Get(LLine) + LItem->ChangeString());
      AEditor.Lines()->Delete(LItem->ChangeEndPosition().Line);
      break;
    }
    default: break;
    }
  }
}

using VellocInsertTest = TVellocEditorTest;

TEST_F(VellocInsertTest, TextBeyondTheLineEndIsPaddedByWhatTheLineHolds)
{
  Editor.Scroll()->SetOption(TVellocScrollOption::soPastEndOfLine, true);
  struct TCase
  {
    const char* Line;
    bool TabsToSpaces;
    const char* Expected;
  };
  // Tab width 2: a gap of 6 columns is three tabs on a blank line.
  for (const TCase& LCase : {TCase{"   ", false, "   \t\t\txy"}, TCase{"abc", false, "abc      xy"},
                             TCase{"   ", true, "         xy"}, TCase{"", false, "\t\t\t\t\txy"}})
  {
    Editor.SetText(QStringLiteral("%1\nnext").arg(QString::fromUtf8(LCase.Line)));
    Editor.Tabs()->SetOption(TVellocTabOption::toTabsToSpaces, LCase.TabsToSpaces);
    Editor.UndoList()->Clear();
    Editor.SetTextPosition(GetPosition(LCase.Line[0] ? 10 : 11, 0));
    Editor.SetSelectedText(QStringLiteral("xy"));
    EXPECT_EQ(Editor.Lines()->Get(0), QString::fromUtf8(LCase.Expected)) << LCase.Line;
    EXPECT_EQ(Editor.UndoList()->ItemCount(), 2);
    UndoAll(Editor);
    EXPECT_EQ(LinesOf(Editor), QStringList({QString::fromUtf8(LCase.Line), "next"})) << LCase.Line;
  }
}

TEST_F(VellocInsertTest, SegmentsOfAnyBreakGoToNewLinesWithTheRestAfterTheLast)
{
  Editor.SetText(QStringLiteral("before|after\r\nnext"));
  Editor.SetTextPosition(GetPosition(8, 0));
  Editor.DoInsertText(TVellocSelectionMode::smNormal, QStringLiteral("x\r\ny\rz"), true, Editor.TextPosition(), 0);
  EXPECT_EQ(LinesOf(Editor), QStringList({"before|x", "y", "zafter", "next"}));
  EXPECT_EQ(Editor.TextPosition(), GetPosition(2, 2));
  // The inserted text is left selected for the caller.
  EXPECT_EQ(Editor.SelectionStartPosition(), GetPosition(8, 0));
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(2, 2));
  // The text's breaks are kept; the line's own break stays after its rest.
  EXPECT_EQ(Editor.Text(), QStringLiteral("before|x\r\ny\rzafter\r\nnext"));
}

TEST_F(VellocInsertTest, ReplacingASelectionAcrossLinesAndTakingItBack)
{
  Editor.SetText(QStringLiteral("one\ntwo\nthree"));
  Editor.UndoList()->Clear();
  Select(GetPosition(2, 0), GetPosition(3, 2));
  Editor.SetTextPosition(GetPosition(3, 2));
  int LDeleted = 0;
  Editor.Events().OnAfterDeleteSelection = [&](QObject*) { ++LDeleted; };
  Editor.SetSelectedText(QStringLiteral("X\nY"));
  EXPECT_EQ(LinesOf(Editor), QStringList({"oX", "Yree"}));
  EXPECT_EQ(LDeleted, 1);
  UndoAll(Editor);
  EXPECT_EQ(Editor.Text(), QStringLiteral("one\ntwo\nthree"));
}

TEST_F(VellocInsertTest, NothingAfterANulIsLostAndSurrogatePairsStayWhole)
{
  Editor.SetText(QStringLiteral("a\U0001F600b"));
  // Char 3 is the second half of the emoji: the text goes after the pair.
  Editor.SetTextPosition(GetPosition(2, 0));
  Editor.DoInsertText(TVellocSelectionMode::smNormal, QStringView(u"x\0y", 3).toString(), false, GetPosition(3, 0), 0);
  EXPECT_EQ(Editor.Lines()->Get(0), QStringView(u"a\U0001F600x\u001Ayb").toString());
  Editor.SetText(QStringLiteral("p\U0001F600q\nr\U0001F600s"));
  Editor.Selection()->SetMode(TVellocSelectionMode::smColumn);
  Editor.DoInsertText(TVellocSelectionMode::smColumn, QStringLiteral("|\n|"), false, GetPosition(3, 0), 0);
  EXPECT_EQ(LinesOf(Editor), QStringList({"p\U0001F600|q", "r\U0001F600|s"}));
}

// A large insertion cuts its lines into shared blocks: every line is still
// its own text, ended by a NUL as the highlighter reads it, and editing one
// line, down to the last one left of a block, leaves every other line alone.
TEST_F(VellocInsertTest, ALargeInsertionKeepsEveryLineItsOwn)
{
  QString LText;
  QStringList LExpected;
  const QString LLong(10000, QLatin1Char('w'));
  for (int i = 0; i < 15000; ++i)
  {
    QString LLine;
    switch (i % 7)
    {
    case 0: LLine = QStringLiteral("  {"); break;
    case 1: LLine = QStringLiteral("    \"name\": \"record %1\",").arg(i); break;
    case 2: LLine = QString(); break;
    case 3: LLine = QStringLiteral("\tid\t%1").arg(i); break;
    case 4: LLine = i == 1005 ? LLong : QStringLiteral("  },"); break;
    case 5: LLine = QStringView(u"nul\0here", 8).toString() + QString::number(i); break;
    default: LLine = QStringLiteral("x%1").arg(i); break;
    }
    LText += LLine + (i % 3 == 0 ? QStringLiteral("\r\n") : i % 3 == 1 ? QStringLiteral("\n") : QStringLiteral("\r"));
    LExpected.append(QString(LLine).replace(QChar(0), QChar(0x1A)));
  }
  LText += QStringLiteral("end");
  LExpected.append(QStringLiteral("end"));
  ASSERT_GT(LText.size(), 1 << 17);
  Editor.SetText(QStringLiteral("before|after\nnext"));
  Editor.UndoList()->Clear();
  Editor.DoInsertText(TVellocSelectionMode::smNormal, LText, true, GetPosition(8, 0), 0);
  LExpected.first().prepend(QStringLiteral("before|"));
  LExpected.last().append(QStringLiteral("after"));
  LExpected.append(QStringLiteral("next"));
  ASSERT_EQ(LinesOf(Editor), LExpected);
  for (int32_t i = 0; i < Editor.Lines()->Count(); ++i)
  {
    const QString& LLine = Editor.Lines()->GetTextLines(i);
    ASSERT_EQ(LLine.utf16()[LLine.size()], 0) << i;
  }
  // Lines of one block share storage, not text: caches keyed by a line's
  // text must not take one for the other.
  const QString& LSecond = Editor.Lines()->GetTextLines(1);
  EXPECT_TRUE(LSecond.isSharedWith(Editor.Lines()->GetTextLines(3)));
  EXPECT_FALSE(SameCharacters(LSecond, Editor.Lines()->GetTextLines(3)));
  EXPECT_TRUE(SameCharacters(LSecond, QString(LSecond)));
  // Edits of single lines, while their neighbours share their block.
  Editor.Lines()->Put(10, Editor.Lines()->Get(10) + QStringLiteral("!"));
  LExpected[10] += QStringLiteral("!");
  Editor.SetTextPositionAndSelection(GetPosition(3, 20), GetPosition(3, 20), GetPosition(3, 20));
  Editor.DoInsertText(TVellocSelectionMode::smNormal, QStringLiteral("typed"), true, GetPosition(3, 20), 0);
  LExpected[20].insert(2, QStringLiteral("typed"));
  EXPECT_EQ(LinesOf(Editor), LExpected);
  // Line 8, never edited, stays alone of its block (line 0 was edited and
  // has a string of its own): the block's only holder then grows and
  // shrinks in place, over the lines that were there.
  Editor.Lines()->DeleteLines(9, Editor.Lines()->Count() - 11);
  LExpected.remove(9, LExpected.size() - 11);
  Editor.Lines()->DeleteLines(1, 7);
  LExpected.remove(1, 7);
  QString LLine = Editor.Lines()->Get(1);
  Editor.Lines()->Put(1, QString());
  ASSERT_TRUE(LLine.isDetached());
  ASSERT_GT(LLine.capacity(), LLine.size() + 300);
  LLine += QString(300, QLatin1Char('g'));
  LLine.prepend(QStringLiteral(">"));
  LLine.chop(100);
  Editor.Lines()->Put(1, LLine);
  LExpected[1] = QStringLiteral(">") + LExpected[1] + QString(200, QLatin1Char('g'));
  EXPECT_EQ(LinesOf(Editor), LExpected);
}

TEST_F(VellocInsertTest, ColumnInsertAtTheLastLineAppendsPaddedLines)
{
  Editor.SetText(QStringLiteral("first\nlast"));
  Editor.Selection()->SetMode(TVellocSelectionMode::smColumn);
  Editor.Selection()->SetActiveMode(TVellocSelectionMode::smColumn);
  Editor.UndoList()->Clear();
  Editor.SetTextPosition(GetPosition(4, 1));
  Editor.InsertBlock(GetPosition(4, 1), GetPosition(4, 1), QStringLiteral("A\nB\nC"), true);
  // Tab width 2: three columns of padding are one tab and a space.
  EXPECT_EQ(LinesOf(Editor), QStringList({"first", "lasAt", "\t B", "\t C"}));
  // After the last segment, which the tab of the padding moved one
  // character to the left.
  EXPECT_EQ(Editor.TextPosition(), GetPosition(4, 3));
  UndoAll(Editor);
  EXPECT_EQ(LinesOf(Editor), QStringList({"first", "last"}));
}

TEST_F(VellocInsertTest, ColumnInsertOverLinesOfDifferentLengthsWithTabsUndoesExactly)
{
  const QString LText = QStringLiteral("\tab\tcd\nx\n\n\t\tlonger line\nyy");
  Editor.SetText(LText);
  Editor.Selection()->SetMode(TVellocSelectionMode::smColumn);
  Editor.Selection()->SetActiveMode(TVellocSelectionMode::smColumn);
  Editor.UndoList()->Clear();
  Editor.InsertBlock(GetPosition(4, 0), GetPosition(4, 0), QStringLiteral("11\n22\n33\n44\n55"), true);
  // Character column 4 on every line: a short line is padded with spaces,
  // an empty line takes the text at its start.
  EXPECT_EQ(LinesOf(Editor), QStringList({"\tab11\tcd", "x  22", "33", "\t\tl44onger line", "yy 55"}));
  UndoAll(Editor);
  EXPECT_EQ(Editor.Text(), LText);
}

TEST_F(VellocInsertTest, ColumnSelectionIsCutByDisplayColumns)
{
  Editor.SetText(QStringLiteral("abcdef\n\tcdef\nab"));
  Editor.Selection()->SetMode(TVellocSelectionMode::smColumn);
  Select(GetPosition(2, 0), GetPosition(4, 2));
  ASSERT_TRUE(Editor.SelectionAvailable());
  Editor.SetSelectedTextEmpty();
  // Columns 2 to 3: "bc" of the first line, the second column of the tab
  // and "c", and the "b" of the short last line.
  EXPECT_EQ(LinesOf(Editor), QStringList({"adef", "\tdef", "a"}));
}

TEST_F(VellocInsertTest, DeletingWithAnEmptyTextLeavesTheCaretAtTheStart)
{
  Editor.SetText(QStringLiteral("hello world"));
  Editor.UndoList()->Clear();
  Select(GetPosition(7, 0), GetPosition(3, 0));
  Editor.SetTextPosition(GetPosition(3, 0));
  int LDeleted = 0;
  Editor.Events().OnAfterDeleteSelection = [&](QObject*) { ++LDeleted; };
  Editor.SetSelectedTextEmpty(QString());
  EXPECT_EQ(Editor.Lines()->Get(0), QStringLiteral("heworld"));
  EXPECT_EQ(Editor.TextPosition(), GetPosition(3, 0));
  EXPECT_FALSE(Editor.SelectionAvailable());
  ASSERT_EQ(Editor.UndoList()->ItemCount(), 1);
  EXPECT_EQ(Editor.UndoList()->PeekItem()->ChangeReason(), TVellocChangeReason::crDelete);
  EXPECT_EQ(Editor.UndoList()->PeekItem()->ChangeString(), QStringLiteral("llo "));
  // Once by the deletion, once by the replacement.
  EXPECT_EQ(LDeleted, 2);
}

TEST_F(VellocInsertTest, SetTextBetweenReplacesTheSpanInOneBlock)
{
  Editor.SetText(QStringLiteral("one two three"));
  Editor.UndoList()->Clear();
  Editor.SetTextBetween(GetPosition(5, 0), GetPosition(8, 0), QStringLiteral("2"));
  EXPECT_EQ(Editor.Text(), QStringLiteral("one 2 three"));
  EXPECT_EQ(Editor.Selection()->Mode(), TVellocSelectionMode::smNormal);
  const int32_t LBlock = Editor.UndoList()->Items(0)->ChangeBlockNumber();
  EXPECT_NE(LBlock, 0);
  for (int32_t i = 0; i < Editor.UndoList()->ItemCount(); ++i)
    EXPECT_EQ(Editor.UndoList()->Items(i)->ChangeBlockNumber(), LBlock);
  UndoAll(Editor);
  EXPECT_EQ(Editor.Text(), QStringLiteral("one two three"));
}

TEST_F(VellocInsertTest, BlockIndentAndUnindent)
{
  Editor.SetText(QStringLiteral("l1\nl2\nl3\nl4\nl5"));
  Editor.UndoList()->Clear();
  Select(GetPosition(1, 1), GetPosition(1, 4));
  Editor.SetTextPosition(GetPosition(1, 4));
  Editor.DoBlockIndent();
  EXPECT_EQ(LinesOf(Editor), QStringList({"l1", "\tl2", "\tl3", "\tl4", "l5"}));
  for (int32_t i = 0; i < Editor.UndoList()->ItemCount(); ++i)
    EXPECT_EQ(Editor.UndoList()->Items(i)->ChangeBlockNumber(), 1);
  UndoAll(Editor);
  EXPECT_EQ(Editor.Text(), QStringLiteral("l1\nl2\nl3\nl4\nl5"));

  Editor.Tabs()->SetWidth(4);
  Editor.SetText(QStringLiteral("  \tx\n\ty\nz"));
  Editor.UndoList()->Clear();
  Select(GetPosition(1, 0), GetPosition(2, 1));
  Editor.SetTextPosition(GetPosition(2, 1));
  Editor.DoBlockUnindent();
  EXPECT_EQ(LinesOf(Editor), QStringList({"x", "y", "z"}));
  ASSERT_EQ(Editor.UndoList()->ItemCount(), 2);
  EXPECT_EQ(Editor.UndoList()->PeekItem()->ChangeReason(), TVellocChangeReason::crUnindent);
  EXPECT_EQ(Editor.UndoList()->PeekItem()->ChangeString(),
            QStringLiteral("  \t") + Editor.Lines()->DefaultLineBreak() + QStringLiteral("\t"));
  EXPECT_EQ(Editor.UndoList()->PeekItem()->ChangeBlockNumber(), 2);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(1, 1));

  // Nothing to remove: the text stays and so does the selection.
  Editor.SetText(QStringLiteral("a\nb"));
  Editor.UndoList()->Clear();
  Select(GetPosition(1, 0), GetPosition(2, 1));
  Editor.DoBlockUnindent();
  EXPECT_EQ(Editor.Text(), QStringLiteral("a\nb"));
  EXPECT_EQ(Editor.UndoList()->ItemCount(), 0);
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(2, 1));
}

TEST_F(VellocInsertTest, InsertionKeepsTheCharacterCountInStep)
{
  Editor.SetText(QStringLiteral("ab cd"));
  EXPECT_EQ(Editor.CharacterCount(), 4);
  Editor.SetTextPosition(GetPosition(3, 0));
  Editor.SetSelectedText(QStringLiteral("x y"));
  EXPECT_EQ(TVellocCoreTestAccess::CharacterCount(Editor).Value, 6);
  Select(GetPosition(1, 0), GetPosition(4, 0));
  Editor.SetSelectedTextEmpty();
  EXPECT_EQ(Editor.Text(), QStringLiteral(" y cd"));
  EXPECT_EQ(TVellocCoreTestAccess::CharacterCount(Editor).Value, 3);
  // A new text is counted anew, not from the count of the old one.
  Editor.SetText(QStringLiteral("one two"));
  EXPECT_EQ(Editor.CharacterCount(), 6);
}

TEST_F(VellocInsertTest, TextBetweenIsReplacedAsAStreamAlsoWhileAColumnSelectionIsActive)
{
  for (const TVellocSelectionMode LMode : {TVellocSelectionMode::smNormal, TVellocSelectionMode::smColumn})
  {
    Editor.SetText(QStringLiteral("abc\ndef\nghi"));
    Editor.Selection()->SetMode(LMode);
    Editor.Selection()->SetActiveMode(TVellocSelectionMode::smColumn);
    Editor.SetTextBetween(GetPosition(2, 0), GetPosition(3, 1), QStringLiteral("X"));
    EXPECT_EQ(Editor.Text(), QStringLiteral("aXf\nghi"));
    EXPECT_EQ(Editor.Selection()->Mode(), LMode);
    EXPECT_EQ(Editor.Selection()->ActiveMode(), LMode);
  }
}

// Lines selected whole, the selection ending at the start of the next line:
// indenting again indents the same lines, and the next line stays out.
TEST_F(VellocInsertTest, IndentingWholeLinesTwiceLeavesTheNextLineAlone)
{
  Editor.SetText(QStringLiteral("a\nb\nc\nd"));
  Select(GetPosition(1, 0), GetPosition(1, 2));
  Editor.CommandProcessor(TKeyCommands::BlockIndent);
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(1, 2));
  Editor.CommandProcessor(TKeyCommands::BlockIndent);
  EXPECT_EQ(Editor.Text(), QStringLiteral("\t\ta\n\t\tb\nc\nd"));
  EXPECT_EQ(Editor.SelectionStartPosition(), GetPosition(3, 0));
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(1, 2));
  Editor.CommandProcessor(TKeyCommands::BlockUnindent);
  Editor.CommandProcessor(TKeyCommands::BlockUnindent);
  EXPECT_EQ(Editor.Text(), QStringLiteral("a\nb\nc\nd"));
}

// Replacing a column selection removes it: a second replacement inserts at
// the same place and cuts nothing more out of the lines.
TEST_F(VellocInsertTest, AReplacedColumnSelectionIsGone)
{
  Editor.SetText(QStringLiteral("abcdef\nabcdef\nabcdef"));
  Editor.Selection()->SetMode(TVellocSelectionMode::smColumn);
  Select(GetPosition(2, 0), GetPosition(4, 2));
  Editor.SetSelectedText(QStringLiteral("X"));
  EXPECT_EQ(Editor.Text(), QStringLiteral("aXdef\nadef\nadef"));
  EXPECT_FALSE(Editor.SelectionAvailable());
  Editor.SetSelectedText(QStringLiteral("Y"));
  EXPECT_EQ(Editor.Text(), QStringLiteral("aXYdef\nadef\nadef"));
}

} // namespace
