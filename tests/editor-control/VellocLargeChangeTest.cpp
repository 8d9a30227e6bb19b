// A change of many lines beside a bracket: the pair is shown once the event
// loop has turned, the same as a search over the whole new text finds, and
// one undo gives the old text back byte for byte.

#include "Velloc.KeyCommands.h"
#include "Velloc.Lines.h"
#include "Velloc.MatchingPairs.h"
#include "Velloc.Utils.h"
#include "Velloc.h"
#include "VellocEditorTestFixture.h"

#include <QTest>
#include <iterator>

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

namespace
{

// The text's lines, each without its break.
QStringList LinesOf(const QString& AText)
{
  QStringList LLines{QString()};
  for (qsizetype i = 0; i < AText.size(); ++i)
    if (AText[i] == u'\r' || AText[i] == u'\n')
    {
      if (AText[i] == u'\r' && i + 1 < AText.size() && AText[i + 1] == u'\n')
        ++i;
      LLines.append(QString());
    }
    else
      LLines.back() += AText[i];
  return LLines;
}

// A text of short pieces and breaks of every kind, from a fixed seed.
QString Scrambled(uint32_t& ASeed, qsizetype ALength)
{
  static const char16_t CAlphabet[] = {u'a', u' ', u'\t', u'\r', u'\n', u'\r', u'\n', 0x1A, 0x8A00};
  QString LText;
  for (qsizetype k = 0; k < ALength; ++k)
  {
    ASeed = ASeed * 1103515245u + 12345u;
    LText += QChar(CAlphabet[(ASeed >> 16) % std::size(CAlphabet)]);
  }
  return LText;
}

} // namespace

// Every break of an inserted text is one line break wherever it falls (CR LF
// as one, a CR or an LF alone), for a short text as for one of thousands of
// lines; the lines read back as given.
TEST_F(VellocLargeChangeTest, EveryBreakOfAnInsertedTextIsOneLineWhereverItFalls)
{
  uint32_t LSeed = 2024;
  for (int LCase = 0; LCase < 300; ++LCase)
  {
    const QString LText = Scrambled(LSeed, LCase < 290 ? 1 + LCase % 70 : 40000);
    Editor.SetText(QString());
    Editor.SetSelectedText(LText);
    // The text is built with a held U+001A written as the NUL it stands for.
    ASSERT_EQ(Editor.Lines()->GetTextStr(), QString(LText).replace(QChar(0x1A), QChar(0))) << LCase;
    const QStringList LLines = LinesOf(LText);
    ASSERT_EQ(Editor.Lines()->Count(), LLines.size()) << LCase;
    for (int32_t i = 0; i < Editor.Lines()->Count(); ++i)
      ASSERT_EQ(Editor.Lines()->Get(i), LLines[i]) << LCase << " line " << i;
  }
}

// The short lines that a large insertion repeats by the thousand still
// change one at a time: typing into one leaves its twins as they were, and
// undo gives the text back byte for byte.
TEST_F(VellocLargeChangeTest, TheRepeatedLinesOfALargeInsertionChangeOneAtATime)
{
  Editor.SetText(QStringLiteral("head"));
  const QString LNew = Records(2000, QStringLiteral("\r\n"));
  Editor.SetTextPosition(GetPosition(5, 0));
  Editor.SetSelectedText(LNew);
  TVellocLines& LLines = *Editor.Lines();
  ASSERT_EQ(LLines.Get(1), QStringLiteral("  {"));
  ASSERT_EQ(LLines.Get(4), QStringLiteral("  {"));
  const auto LCaretAt = [this](int32_t AChar, int32_t ALine)
  {
    const TVellocTextPosition LAt = GetPosition(AChar, ALine);
    Editor.SetTextPositionAndSelection(LAt, LAt, LAt);
  };
  LCaretAt(4, 1);
  Editor.CommandProcessor(TKeyCommands::Char, QChar(u'x'));
  LCaretAt(5, 6);
  Editor.CommandProcessor(TKeyCommands::Backspace);
  EXPECT_EQ(LLines.Get(1), QStringLiteral("  {x"));
  EXPECT_EQ(LLines.Get(4), QStringLiteral("  {"));
  EXPECT_EQ(LLines.Get(6), QStringLiteral("  }"));
  EXPECT_EQ(LLines.Get(3), QStringLiteral("  },"));
  EXPECT_EQ(LLines.Get(9), QStringLiteral("  },"));
  QString LExpected = QStringLiteral("head") + LNew;
  LExpected.replace(LExpected.indexOf(QStringLiteral("  {")), 3, QStringLiteral("  {x"));
  LExpected.replace(LExpected.indexOf(QStringLiteral("  },"), LExpected.indexOf(QStringLiteral("]1"))), 4,
                    QStringLiteral("  }"));
  EXPECT_EQ(LLines.GetTextStr(), LExpected);
  Editor.CommandProcessor(TKeyCommands::Undo);
  Editor.CommandProcessor(TKeyCommands::Undo);
  EXPECT_EQ(LLines.GetTextStr(), QStringLiteral("head") + LNew);
  Editor.CommandProcessor(TKeyCommands::Undo);
  EXPECT_EQ(LLines.GetTextStr(), QStringLiteral("head"));
}

// With trailing blanks trimmed, every line an insertion reaches loses its
// blanks and controls, each of a large insertion's repeated lines on its own,
// the first with the text before it and the last with the text after it; a
// kept U+001A ends a line as it stands.
TEST_F(VellocLargeChangeTest, EveryLineAnInsertionReachesLosesItsTrailingBlanks)
{
  Editor.SetOptions(Editor.Options() + TVellocOption::eoTrimTrailingSpaces);
  QString LMany;
  for (int i = 0; i < 1500; ++i)
    LMany += QStringLiteral("  {  \r\n\t\x1A\n  \r} \t\n%1 \n").arg(i % 7);
  const struct
  {
    const char* Name;
    QString Text;
  } LCases[] = {
      {"a few lines", QStringLiteral(" one  \ntwo\t\r\n\x1A\n  \r\n last ")},
      {"thousands of repeated lines", LMany + QStringLiteral("end \t")},
      {"scrambled",
       []
       {
         uint32_t LSeed = 7;
         return Scrambled(LSeed, 30000);
       }()},
  };
  for (const auto& LCase : LCases)
  {
    const QString LBefore = QStringLiteral("before  ");
    const QString LAfter = QStringLiteral("|after  ");
    Editor.SetText(LBefore + LAfter);
    Editor.SetTextPosition(GetPosition(int32_t(LBefore.size()) + 1, 0));
    Editor.SetSelectedText(LCase.Text);
    const QStringList LLines = LinesOf(LBefore + LCase.Text + LAfter);
    ASSERT_EQ(Editor.Lines()->Count(), LLines.size()) << LCase.Name;
    for (int32_t i = 0; i < Editor.Lines()->Count(); ++i)
      ASSERT_EQ(Editor.Lines()->Get(i), TextTrimRight(LLines[i])) << LCase.Name << " line " << i;
  }
}
