// A change of many lines beside a bracket: the pair is shown once the event
// loop has turned, the same as a search over the whole new text finds, and
// one undo gives the old text back byte for byte.

#include "Velloc.MatchingPairs.h"
#include "Velloc.h"
#include "VellocEditorTestFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Strings end at the line end, so a quote changes how the lines below read.
const char* const CDefinition = R"json({"Highlighter": {"MainRules": {"Name": "Brackets",
  "Attributes": {"Element": "Editor"},
  "SubRules": {
    "Range": [{"Type": "String", "Attributes": {"Element": "String"}, "TokenRange": {"Open": "\"", "Close": "\""}}],
    "KeyList": [{"Type": "Symbol", "Words": ["[", "]", "{", "}"], "Attributes": {"Element": "Symbol"}}]}}},
  "MatchingPair": {"Pairs": [{"OpenToken": "[", "CloseToken": "]"}, {"OpenToken": "{", "CloseToken": "}"}]}})json";

struct VellocLargeChangeTest : public TVellocEditorTest
{
  void SetUp() override
  {
    TVellocEditorTest::SetUp();
    ASSERT_TRUE(LoadHighlighterDefinition(Editor, CDefinition, QStringLiteral("Brackets")));
    Editor.MatchingPairs()->SetActive(true);
  }

  // The pair shown at the caret once pending work has run.
  QString ShownPair()
  {
    QCoreApplication::processEvents();
    return DescribeMatchingPair(Editor);
  }
};

// Many records, with a quoted "]" that must not close the list.
QString Records(int32_t ACount, const QString& ABreak)
{
  QString L = QStringLiteral("[") + ABreak;
  for (int32_t i = 0; i < ACount; ++i)
    L += QStringLiteral("  {") + ABreak + QStringLiteral("    \"id\": \"]%1\"").arg(i) + ABreak +
         QStringLiteral("  },") + ABreak;
  return L + QStringLiteral("  null") + ABreak + QStringLiteral("]");
}

} // namespace

TEST_F(VellocLargeChangeTest, ThePairBesideTheFirstBracketOfALargeReplacementIsFound)
{
  const QString LOld = QStringLiteral("[1,\r\n 2]\rtail \n");
  Editor.SetText(LOld);
  const QByteArray LOldBytes = Editor.Lines()->GetTextStr().toUtf8();
  const QString LNew = Records(5000, QStringLiteral("\n"));
  Editor.BeginUndoBlock();
  Editor.SelectAll();
  Editor.SetSelectedText(LNew);
  Editor.EndUndoBlock();
  // The caret goes to the first bracket before the pending look-up ran.
  Editor.SetTextPosition(GetPosition(1, 0));
  Editor.ScanMatchingPairOrLater();
  const int32_t LLast = 3 * 5000 + 2;
  EXPECT_EQ(ShownPair(), QStringLiteral("[ 1,0 ] 1,%1").arg(LLast));
  EXPECT_EQ(Editor.Lines()->Count(), LLast + 1);
  EXPECT_EQ(Editor.Lines()->GetTextStr(), LNew);
  // A quoted bracket inside is no partner.
  Editor.SetTextPosition(GetPosition(3, 1));
  Editor.ScanMatchingPairOrLater();
  EXPECT_EQ(ShownPair(), QStringLiteral("{ 3,1 } 3,3"));
  Editor.CommandProcessor(TKeyCommands::Undo);
  EXPECT_EQ(Editor.Lines()->GetTextStr().toUtf8(), LOldBytes);
  Editor.SetTextPosition(GetPosition(1, 0));
  Editor.ScanMatchingPairOrLater();
  EXPECT_EQ(ShownPair(), QStringLiteral("[ 1,0 ] 3,1"));
}

// Inserted inside a line, the rest of the line follows the last new line and
// keeps its own break; the breaks of the text stay as they were.
TEST_F(VellocLargeChangeTest, ALargeInsertInsideALineKeepsEveryBreak)
{
  Editor.SetText(QStringLiteral("ab\r\nnext"));
  const QString LNew = Records(3000, QStringLiteral("\r\n")) + QStringLiteral("\rx\n");
  Editor.SetTextPosition(GetPosition(2, 0));
  Editor.SetSelectedText(LNew);
  EXPECT_EQ(Editor.Lines()->GetTextStr(), QStringLiteral("a") + LNew + QStringLiteral("b\r\nnext"));
  Editor.CommandProcessor(TKeyCommands::Undo);
  EXPECT_EQ(Editor.Lines()->GetTextStr(), QStringLiteral("ab\r\nnext"));
}

// Selecting all for a rewrite that moves the caret on may leave the view
// sideways: the last line is not measured, so the text above it is not
// highlighted; putting the caret in sight afterwards scrolls as a plain
// select-all does.
TEST_F(VellocLargeChangeTest, SelectingAllWithoutMeasuringTheEndHighlightsNothingAndScrollsWhenAsked)
{
  Parent.show();
  Editor.SetText(Records(3000, QStringLiteral("\n")) + QStringLiteral("\n") + QString(400, QChar(u'w')));
  const int32_t LLast = Editor.Lines()->Count() - 1;
  Editor.SelectAll();
  const int32_t LTopLine = Editor.TopLine();
  const int32_t LSideways = Editor.HorizontalScrollPosition();
  ASSERT_GT(LSideways, 0);
  Editor.SetText(Records(3000, QStringLiteral("\n")) + QStringLiteral("\n") + QString(400, QChar(u'w')));
  ASSERT_EQ(Editor.HorizontalScrollPosition(), 0);
  const int32_t LScanned = Editor.Lines()->RangesScannedTo();
  ASSERT_LT(LScanned, LLast);
  Editor.SelectAll(false);
  EXPECT_EQ(Editor.SelectionStartPosition(), GetPosition(1, 0));
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(401, LLast));
  EXPECT_EQ(Editor.TextPosition(), GetPosition(401, LLast));
  EXPECT_EQ(Editor.HorizontalScrollPosition(), 0);
  EXPECT_EQ(Editor.Lines()->RangesScannedTo(), LScanned);
  Editor.EnsureCursorPositionVisible();
  EXPECT_EQ(Editor.HorizontalScrollPosition(), LSideways);
  EXPECT_EQ(Editor.TopLine(), LTopLine);
}
