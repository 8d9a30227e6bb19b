// The longest line that sizes the horizontal scroll range, followed through
// typing, deleting, replacing, undoing and the trims of caret moves.

#include "Velloc.KeyCommands.h"
#include "Velloc.Lines.h"
#include "Velloc.Utils.h"
#include "Velloc.h"
#include "VellocEditorTestFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

using K = TKeyCommands;

// Reference value for the store's tracked longest line: every line is expanded again with
// ConvertTabs, using the store's own tab width and column mode, and the widest expansion wins; an
// empty store gives 0.
int32_t LongestByScan(const TVellocLines& ALines)
{
  int32_t LMax = 0;
  for (int32_t i = 0; i < ALines.Count(); ++i)
  {
    // ConvertTabs reports through this flag whether it met a tab; only the expanded size is used
    // here.
    bool LHasTabs = false;
    LMax = std::max(LMax, int32_t(ConvertTabs(ALines.Get(i), ALines.TabWidth(), LHasTabs, ALines.Columns()).size()));
  }
  return LMax;
}

// Thousands of short lines, one of them longer by ALong.
QString ManyLines(const QString& ALong)
{
  QString LText;
  for (int32_t i = 0; i < 3000; ++i)
    LText += QStringLiteral("line %1%2\n").arg(i).arg(i == 1700 ? ALong : QString());
  return LText;
}

// Fixture helpers that send edits through CommandProcessor one command at a time, as separate
// commands the undo tests below count on.
struct VellocLongestLineTest : public TVellocEditorTest
{
  void Type(const QString& AText)
  {
    // One Char command per character, so typing N characters gives N undo steps.
    for (const QChar LChar : AText)
      Editor.CommandProcessor(K::Char, LChar);
  }
  void Run(int32_t ACount, TVellocCommand ACommand)
  {
    for (int32_t i = 0; i < ACount; ++i)
      Editor.CommandProcessor(ACommand);
  }
};

TEST_F(VellocLongestLineTest, TheLongestLengthMatchesAFreshScanAfterEachEdit)
{
  Parent.show();
  Editor.SetText(QStringLiteral("first\n\tthe longest line  \nthird line\nend"));
  Editor.SetOptions(Editor.Options() + TVellocOption::eoTrimTrailingSpaces);
  const struct
  {
    const char* Edit;
    std::function<void()> Apply;
  } LCases[] = {
      {"caret moves down through untouched lines", [&] { Run(3, K::Down); }},
      {"a short line grows past the longest",
       [&]
       {
         Editor.SetTextPosition(GetPosition(6, 0));
         // This text is 21 characters long, which is why the next two steps undo and redo 21
         // times.
         Type(QStringLiteral(" and a good deal more"));
       }},
      {"typing is undone", [&] { Run(21, K::Undo); }},
      {"typing is redone", [&] { Run(21, K::Redo); }},
      {"the longest shrinks",
       [&]
       {
         Editor.CommandProcessor(K::LineEnd);
         // Ten backspaces at the line end shrink it; the following ten undos put it back.
         Run(10, K::Backspace);
       }},
      {"the shrinking is undone", [&] { Run(10, K::Undo); }},
      {"the caret leaves a line with trailing blanks",
       [&]
       {
         Editor.SetTextPosition(GetPosition(1, 1));
         Run(2, K::Down);
       }},
      {"the longest line is deleted",
       [&]
       {
         Editor.SetTextPosition(GetPosition(1, 0));
         Editor.CommandProcessor(K::DeleteLine);
       }},
      {"the deletion is undone", [&] { Editor.CommandProcessor(K::Undo); }},
      {"a selection across the longest is replaced",
       [&]
       {
         Select(GetPosition(3, 0), GetPosition(3, 1));
         Editor.SetSelectedText(QStringLiteral("xy"));
       }},
      {"the replacement is undone", [&] { Editor.CommandProcessor(K::Undo); }},
      {"a line break splits the longest",
       [&]
       {
         Editor.SetTextPosition(GetPosition(6, 1));
         Editor.CommandProcessor(K::LineBreak);
       }},
      {"everything is replaced",
       [&]
       {
         Editor.CommandProcessor(K::SelectAll);
         Editor.SetSelectedText(QStringLiteral("a\n\t\t\tb"));
       }},
      {"and undone", [&] { Editor.CommandProcessor(K::Undo); }},
      {"thousands of lines replace everything",
       [&]
       {
         Editor.CommandProcessor(K::SelectAll);
         Editor.SetSelectedText(ManyLines(QString(40, u'w')));
       }},
      {"thousands of lines go into a line whose rest is the longest",
       [&]
       {
         Editor.SetTextPosition(GetPosition(2, 0));
         Editor.SetSelectedText(ManyLines(QStringLiteral("xy")) + QString(100, u'z'));
       }},
      {"and undone", [&] { Editor.CommandProcessor(K::Undo); }},
      {"thousands of lines go into a line whose rest has a tab",
       [&]
       {
         Editor.SetTextPosition(GetPosition(1, 0));
         Editor.SetSelectedText(QStringLiteral("a\t") + QString(60, u'z') + QStringLiteral("\n"));
         Editor.SetTextPosition(GetPosition(2, 0));
         Editor.SetSelectedText(ManyLines(QStringLiteral("xy")));
       }},
  };
  for (const auto& LCase : LCases)
  {
    LCase.Apply();
    // Checked after every case, so an error is tied to the edit that caused it.
    EXPECT_EQ(Editor.Lines()->GetLengthOfLongestLine(), LongestByScan(*Editor.Lines())) << LCase.Edit;
  }
}

// Each line of an insertion is measured as it is cut from the text: the
// lines with a tab, and the last one, which takes the rest of the line the
// insertion went into, measure as a fresh expansion does, in both tab modes.
TEST_F(VellocLongestLineTest, EveryLineOfAMultiLineInsertionHasTheWidthOfItsExpansion)
{
  // Both tab modes, since the width of a line with tabs differs between them.
  for (const bool LColumns : {false, true})
  {
    Editor.Lines()->SetColumns(LColumns);
    Editor.SetText(QStringLiteral("a\tb\ncd"));
    Editor.SetTextPosition(GetPosition(2, 0));
    // Inserted after "a" of "a\tb": the rest "\tb" joins the last inserted line, and the single
    // break of "\r\n" gives 6 lines: "ax\ty", the plain line, an empty one, "\t\tz", "no tab
    // here\tb" and "cd".
    Editor.SetSelectedText(QStringLiteral("x\ty\nplain and rather long line\n\n\t\tz\r\nno tab here"));
    TVellocLines& LLines = *Editor.Lines();
    ASSERT_EQ(LLines.Count(), 6);
    for (int32_t i = 0; i < LLines.Count(); ++i)
    {
      bool LHasTabs = false;
      // The length the store kept for each line must equal a fresh expansion of that line.
      EXPECT_EQ(LLines.GetExpandedStringLength(i),
                int32_t(ConvertTabs(LLines.Get(i), LLines.TabWidth(), LHasTabs, LColumns).size()))
          << LColumns << " " << i << " " << LLines.Get(i).toStdString();
    }
    EXPECT_EQ(LLines.Get(4), QStringLiteral("no tab here\tb"));
    EXPECT_EQ(LLines.GetLengthOfLongestLine(), LongestByScan(LLines)) << LColumns;
  }
}

} // namespace
