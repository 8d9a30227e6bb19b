/*
 * Tests the editor's folding commands on a fixed brace text. Collapse and expand are checked over
 * all ranges, a line span and a level span, along with the caret-line commands and their Ctrl+Alt
 * keys. Nested BeginUpdate/EndUpdate calls must hold back change events and range updates until
 * the outer end. Nested undo blocks, nested undo locks and ClearUndo are covered too. Before each
 * test the fixture loads a definition with one brace fold region, shows folding and sets the text;
 * Collapsed and Rows read the resulting state back.
 */
#include "TestSupport.h"
#include "Velloc.CodeFolding.h"
#include "VellocEditorTestFixture.h"
#include "VellocFoldingTestSupport.h"

#include "Exception.h"

#include <QTest>

using namespace FoldingTest;

namespace
{

// JSON folding definition with one region, opened by { and closed by }.
const QByteArray CBraces = R"({"FoldRegion": [{"OpenToken": "{", "CloseToken": "}"}]})";

// Ranges (lines from 1): 1-11 level 0; 2-4, 5-8, 9-10 level 1; 6-7 level 2;
// 12-13 level 0.
const QString CText = QStringLiteral("a {\n  b {\n    c\n  }\n  d {\n    e {\n    }\n  }\n  f {\n  }\n}\ng {\n}");

struct VellocFoldingCommandsTest : public TVellocEditorTest
{
  void SetUp() override
  {
    // The definition is loaded and folding made visible before SetText, and the tests expect the
    // ranges to exist as soon as the text is set.
    TVellocEditorTest::SetUp();
    LoadDefinition(Editor, Definition(CBraces));
    Editor.CodeFolding()->SetVisible(true);
    Editor.SetText(CText);
  }
  // The first lines of the collapsed ranges.
  QList<int32_t> Collapsed()
  {
    QList<int32_t> LLines;
    // Lines count from 1 up to Count here, matching the line numbers in the comment above CText.
    for (int32_t LLine = 1; LLine <= Editor.Lines()->Count(); ++LLine)
      if (const TVellocCodeFoldingRange* LRange = Editor.CodeFoldingRangeFromLine(LLine); LRange && LRange->Collapsed())
        LLines.append(LLine);
    return LLines;
  }
  int32_t Rows()
  {
    // The line numbers cache is rebuilt first so the row count matches the current collapsed
    // state; each collapsed range hides the lines after its first.
    Editor.CreateLineNumbersCache();
    return Editor.LineNumbersCount();
  }
};

} // namespace

TEST_F(VellocFoldingCommandsTest, CollapseAndExpandAllOrPart)
{
  ASSERT_EQ(Ranges(Editor), (QStringList{"1 11 0", "2 4 1", "5 8 1", "6 7 2", "9 10 1", "12 13 0"}));
  Editor.CollapseAll();
  EXPECT_EQ(Collapsed(), (QList<int32_t>{1, 2, 5, 6, 9, 12}));
  EXPECT_EQ(Rows(), 2);
  Editor.ExpandAll();
  EXPECT_TRUE(Collapsed().isEmpty());
  EXPECT_FALSE(Editor.AnyCodeFoldingCollapsed());
  EXPECT_EQ(Rows(), 13);

  Editor.CollapseAll(2, 9);
  EXPECT_EQ(Collapsed(), (QList<int32_t>{2, 5, 6, 9}));
  EXPECT_EQ(Rows(), 13 - 2 - 3 - 1);
  Editor.ExpandAll(1, 5);
  EXPECT_EQ(Collapsed(), (QList<int32_t>{6, 9}));
  EXPECT_TRUE(Editor.AnyCodeFoldingCollapsed());
  EXPECT_EQ(Rows(), 13 - 1 - 1);
}

TEST_F(VellocFoldingCommandsTest, LevelsCountFromTheFirstRangeOfTheLines)
{
  struct TCase
  {
    const char* Name;
    int32_t FromLine; // of the selection, from 1; 0 for none
    int32_t ToLine;
    int32_t FromLevel;
    int32_t ToLevel;
    QList<int32_t> Collapsed;
  };
  const TCase LCases[] = {
      {"one below the first", 0, 0, 1, 1, {2, 5, 9}}, {"all levels", 0, 0, 0, 5, {1, 2, 5, 6, 9, 12}},
      {"first level", 0, 0, 0, 0, {1, 12}},           {"selected lines 5 to 9", 5, 9, 0, 0, {5, 9}},
      {"selected, one below", 5, 9, 1, 1, {6}},       {"no range at that level", 0, 0, 7, 9, {}},
  };
  for (const TCase& LCase : LCases)
  {
    Editor.ExpandAll();
    if (LCase.FromLine > 0)
      Select(GetPosition(1, LCase.FromLine - 1), GetPosition(2, LCase.ToLine - 1));
    else
      Select(GetPosition(1, 0), GetPosition(1, 0));
    Editor.CollapseAllByLevel(LCase.FromLevel, LCase.ToLevel);
    EXPECT_EQ(Collapsed(), LCase.Collapsed) << LCase.Name;
  }
  Editor.CollapseAll();
  Select(GetPosition(1, 0), GetPosition(1, 0));
  // After everything is collapsed, expanding levels 1 and 2 leaves only the level-0 ranges 1 and
  // 12 collapsed.
  Editor.ExpandAllByLevel(1, 2);
  EXPECT_EQ(Collapsed(), (QList<int32_t>{1, 12}));
}

TEST_F(VellocFoldingCommandsTest, CaretLineCommandsAndJumpsThroughTheirKeys)
{
  const Qt::KeyboardModifiers LCtrlAlt = Qt::ControlModifier | Qt::AltModifier;
  Editor.SetTextPosition(GetPosition(1, 4));
  QTest::keyClick(&Editor, Qt::Key_Left, LCtrlAlt);
  EXPECT_EQ(Collapsed(), (QList<int32_t>{5}));
  QTest::keyClick(&Editor, Qt::Key_Right, LCtrlAlt);
  EXPECT_TRUE(Collapsed().isEmpty());

  // Range starts: 1, 2, 5, 6, 9, 12; then the last line.
  QList<int32_t> LLines;
  Editor.SetTextPosition(GetPosition(2, 0));
  for (int i = 0; i < 7; ++i)
  {
    // Ctrl+Alt+Down moves to the next range start and, after the last one, to the last line, where
    // it stays; the char remains 2.
    QTest::keyClick(&Editor, Qt::Key_Down, LCtrlAlt);
    LLines.append(Editor.TextPosition().Line + 1);
  }
  EXPECT_EQ(LLines, (QList<int32_t>{2, 5, 6, 9, 12, 13, 13}));
  EXPECT_EQ(Editor.TextPosition().Char, 2);
  LLines.clear();
  for (int i = 0; i < 7; ++i)
  {
    QTest::keyClick(&Editor, Qt::Key_Up, LCtrlAlt);
    LLines.append(Editor.TextPosition().Line + 1);
  }
  EXPECT_EQ(LLines, (QList<int32_t>{12, 9, 6, 5, 2, 1, 1}));

  // A line without a range, and hidden folding, do nothing.
  Editor.SetTextPosition(GetPosition(1, 2));
  Editor.FoldingCollapseLine();
  EXPECT_TRUE(Collapsed().isEmpty());
  Editor.CodeFolding()->SetVisible(false);
  Editor.SetTextPosition(GetPosition(1, 2));
  Editor.FoldingGoToNext();
  EXPECT_EQ(Editor.TextPosition().Line, 2);
}

TEST_F(VellocFoldingCommandsTest, NestedUpdatesCatchUpOnceAtTheOuterEnd)
{
  Editor.CollapseCodeFoldingRange(Editor.CodeFoldingRangeFromLine(2));
  Editor.CollapseCodeFoldingRange(Editor.CodeFoldingRangeFromLine(5));
  int LChanges = 0;
  Editor.Events().OnChange = [&](QObject*) { ++LChanges; };
  Editor.BeginUpdate();
  Editor.BeginUpdate();
  // The range of line 2 goes with its lines; the one of line 5 moves up.
  Editor.Lines()->DeleteLines(1, 3);
  Editor.EndUpdate();
  EXPECT_EQ(LChanges, 0);
  EXPECT_GT(Editor.PaintLock(), 0) << "the inner end paints nothing";
  Editor.EndUpdate();
  EXPECT_EQ(LChanges, 1);
  EXPECT_EQ(Editor.PaintLock(), 0);
  EXPECT_EQ(Ranges(Editor), (QStringList{"1 8 0", "2 5 1", "3 4 2", "6 7 1", "9 10 0"}));
  EXPECT_EQ(Collapsed(), (QList<int32_t>{2}));
  Editor.Events().OnChange = nullptr;

  // The ranges stay while the line store is being updated.
  Editor.Lines()->BeginUpdate();
  // ClearCodeFolding has no effect while the line store is in an update, so all five ranges
  // remain.
  Editor.ClearCodeFolding();
  EXPECT_EQ(Editor.AllCodeFoldingRanges()->AllCount(), 5);
  Editor.Lines()->EndUpdate();
}

TEST_F(VellocFoldingCommandsTest, UndoBlocksLocksAndClearing)
{
  using K = TKeyCommands;
  Editor.SetText(QStringLiteral("text"));
  // Nested blocks act as one: a single DoUndo returns to "text", and a single DoRedo restores
  // every edit.
  Editor.BeginUndoBlock();
  Editor.CommandProcessor(K::Char, u'x');
  Editor.BeginUndoBlock();
  Editor.CommandProcessor(K::LineBreak);
  Editor.EndUndoBlock();
  Editor.InsertText(QStringLiteral("pasted"));
  Editor.CommandProcessor(K::Right);
  Editor.CommandProcessor(K::DeleteChar);
  Editor.EndUndoBlock();
  const QString LEdited = Editor.Text();
  ASSERT_NE(LEdited, QStringLiteral("text"));
  Editor.DoUndo();
  EXPECT_EQ(Editor.Text(), QStringLiteral("text"));
  EXPECT_FALSE(Editor.UndoList()->CanUndo());
  Editor.DoRedo();
  EXPECT_EQ(Editor.Text(), LEdited);
  EXPECT_FALSE(Editor.RedoList()->CanUndo());

  // Ending an undo block when none is open fails an assertion.
  EXPECT_THROW(Editor.EndUndoBlock(), EAssertionFailed);

  // Locks nest, and hold both lists.
  Editor.ClearUndo();
  // Edits made under a lock, at any depth, go into neither list.
  Editor.LockUndo();
  Editor.LockUndo();
  Editor.CommandProcessor(K::Char, u'y');
  Editor.UnlockUndo();
  Editor.CommandProcessor(K::Char, u'z');
  Editor.UnlockUndo();
  EXPECT_FALSE(Editor.UndoList()->CanUndo());
  EXPECT_FALSE(Editor.RedoList()->CanUndo());
  Editor.CommandProcessor(K::Char, u'w');
  Editor.DoUndo();
  EXPECT_TRUE(Editor.RedoList()->CanUndo());
  // ClearUndo empties both the undo and the redo list.
  Editor.ClearUndo();
  EXPECT_FALSE(Editor.UndoList()->CanUndo());
  EXPECT_FALSE(Editor.RedoList()->CanUndo());
}
