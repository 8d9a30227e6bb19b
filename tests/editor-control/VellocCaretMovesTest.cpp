/*
 * Exercises caret movement, bookmarks, marks and link opening through the editor's command
 * processor, on a shown editor from the shared fixture. Start loads a text, rebuilds the
 * line-number cache and puts both caret and selection anchor at one position, so each case begins
 * with no selection. FitRows resizes the control to a given number of visible rows for the paging
 * and scrolling tests. Positions are written as character then line, characters counting from one
 * and lines from zero. The table-driven test resets the options to the defaults after each case,
 * since some cases change them.
 */
#include "LinkOpener.h"
#include "TestSupport.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Scroll.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"
#include "VellocEditorTestFixture.h"

#include <QApplication>
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>

namespace
{

using K = TKeyCommands;

// The parent is shown, so sizes, visible rows and focus are those of a real window.
struct VellocCaretMovesTest : public TVellocEditorTest
{
  void SetUp() override
  {
    TVellocEditorTest::SetUp();
    Parent.show();
  }
  void Start(const QString& AText, const TVellocTextPosition& ACaret)
  {
    Editor.SetText(AText);
    // Rebuilt after SetText so row-based moves see the new lines.
    Editor.CreateLineNumbersCache(true);
    Editor.SetTextPosition(ACaret);
    // The anchor equals the caret, so no selection exists at the start.
    Editor.SetSelectionStartPosition(ACaret);
  }
  // Lines "line 0" to "line N-1".
  static QString NumberedLines(int32_t ACount)
  {
    QStringList LLines;
    for (int32_t i = 0; i < ACount; ++i)
      LLines.append(QStringLiteral("line %1").arg(i));
    return LLines.join(u'\n');
  }
  // Resizes the control until that many rows fit.
  void FitRows(int32_t ARows)
  {
    // Tries heights one pixel apart from ARows line heights up to four more, and stops at the
    // first that shows exactly ARows rows: with 17-pixel lines and 21 rows it tries 357 to 424.
    for (int32_t LHeight = Editor.LineHeight() * ARows; LHeight < Editor.LineHeight() * (ARows + 4); ++LHeight)
    {
      Editor.resize(600, LHeight);
      // Lets the resize and its layout take effect before the row count is read.
      QApplication::processEvents();
      if (Editor.VisibleLineCount() == ARows)
        return;
    }
    FAIL() << "no height shows " << ARows << " rows";
  }
  void SetOption(TVellocOption AOption, bool AValue)
  {
    TVellocOptions LOptions = Editor.Options();
    if (AValue)
      LOptions.Include(AOption);
    else
      LOptions.Exclude(AOption);
    Editor.SetOptions(LOptions);
  }
};

// A move and where the caret stands after it.
struct TStep
{
  TVellocCommand Command;
  TVellocTextPosition Caret;
};

struct TMoveCase
{
  const char* Name;
  QString Text;
  TVellocTextPosition Start;
  std::vector<TStep> Steps;
  // Optional change run after Start and before the steps, such as turning an option on or off.
  std::function<void(VellocCaretMovesTest&)> Setup = {};
};

TEST_F(VellocCaretMovesTest, MovesEndWhereTheRoutinesSay)
{
  const auto ShowZeroWidth = [](VellocCaretMovesTest& T) { T.SetOption(TVellocOption::eoShowZeroWidthSpaces, true); };
  const TMoveCase LCases[] = {
      {"LineBegin goes to the indent, then to 1",
       "    abc",
       {7, 0},
       {{K::LineBegin, {5, 0}}, {K::LineBegin, {1, 0}}, {K::LineBegin, {1, 0}}}},
      {"LineEnd goes before trailing blanks, then to the end",
       "abc  ",
       {1, 0},
       {{K::LineEnd, {4, 0}}, {K::LineEnd, {6, 0}}}},
      {"LineEnd on an empty line", "abc\n\nx", {1, 1}, {{K::LineEnd, {1, 1}}}},
      {"EditorBottom on one line", "abc", {1, 0}, {{K::EditorBottom, {4, 0}}}},
      {"Right at the end of the last line", "ab\ncd", {3, 1}, {{K::Right, {3, 1}}}},
      {"Right at a line's end goes to the next line", "ab\ncd", {3, 0}, {{K::Right, {1, 1}}}},
      {"Left at character 1 ends the line before", "a\nbb\nccc\ndddd", {1, 3}, {{K::Left, {4, 2}}}},
      {"Left at the very start stays", "ab", {1, 0}, {{K::Left, {1, 0}}}},
      {"A combining mark goes with its base",
       QStringLiteral("e\u0301x"),
       {1, 0},
       {{K::Right, {3, 0}}, {K::Right, {4, 0}}, {K::Left, {3, 0}}, {K::Left, {1, 0}}}},
      {"A surrogate pair is one step", QStringLiteral("a\U0001F600b"), {2, 0}, {{K::Right, {4, 0}}, {K::Left, {2, 0}}}},
      {"A hidden zero-width space is stepped over",
       QStringLiteral("a\u200Bb"),
       {1, 0},
       {{K::Right, {3, 0}}, {K::Left, {1, 0}}}},
      {"A shown zero-width space holds the caret",
       QStringLiteral("a\u200Bb"),
       {1, 0},
       {{K::Right, {2, 0}}, {K::Right, {3, 0}}, {K::Left, {2, 0}}},
       ShowZeroWidth},
      {"A hidden control character is stepped over",
       QStringLiteral("a\u0001b"),
       {1, 0},
       {{K::Right, {3, 0}}, {K::Left, {1, 0}}},
       [](VellocCaretMovesTest& T) { T.SetOption(TVellocOption::eoShowControlCharacters, false); }},
      {"A shown control character holds the caret", QStringLiteral("a\u0001b"), {1, 0}, {{K::Right, {2, 0}}}},
      // The store holds a NUL of the file as U+001A.
      {"A hidden NUL is stepped over",
       QStringLiteral("a?b"),
       {1, 0},
       {{K::Right, {3, 0}}},
       [](VellocCaretMovesTest& T)
       {
         T.Editor.Lines()->Put(0, QStringLiteral("a\u001Ab"));
         T.SetOption(TVellocOption::eoShowNullCharacters, false);
       }},
      {"Down keeps the column, past the last row to the end",
       "abc\nde\nfgh",
       {3, 0},
       {{K::Down, {3, 1}}, {K::Down, {3, 2}}, {K::Down, {4, 2}}, {K::Up, {3, 1}}}},
      {"Up from the first row keeps the column", "abc\nde", {2, 0}, {{K::Up, {2, 0}}}},
      {"GoToXY without a position changes nothing", "abc", {2, 0}, {{K::GoToXY, {2, 0}}}},
      {"PageRight changes nothing", "abcdef", {2, 0}, {{K::PageRight, {2, 0}}, {K::SelectionPageRight, {2, 0}}}},
  };
  // Each case starts from its own text, and every step must leave the caret at its position with
  // no selection.
  for (const TMoveCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Name);
    Start(LCase.Text, LCase.Start);
    if (LCase.Setup)
      LCase.Setup(*this);
    for (const TStep& LStep : LCase.Steps)
    {
      // Only a command, with no character and no position, which is why GoToXY here leaves the
      // caret where it was.
      Editor.CommandProcessor(LStep.Command);
      EXPECT_EQ(Editor.TextPosition(), LStep.Caret) << "after " << LStep.Command;
      EXPECT_FALSE(Editor.SelectionAvailable());
    }
    // Back to the default options, so an option changed by one case cannot leak into the next.
    Editor.SetOptions(TVellocOptions::FromRaw(CVellocDefaultOptions));
  }
}

TEST_F(VellocCaretMovesTest, SelectingMovesExtendFromTheAnchorAndAPlainMoveDropsTheSelection)
{
  Start(QStringLiteral("abcdef"), {2, 0});
  Editor.CommandProcessor(K::SelectionRight);
  Editor.CommandProcessor(K::SelectionRight);
  EXPECT_TRUE(Editor.SelectionAvailable());
  // The anchor stays at character 2 and two selecting Rights carry the caret to 4.
  EXPECT_EQ(Editor.SelectionStartPosition(), GetPosition(2, 0));
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(4, 0));
  EXPECT_EQ(Editor.TextPosition(), GetPosition(4, 0));
  // A plain Right from the selection's end moves on by one, from 4 to 5, and drops the selection.
  Editor.CommandProcessor(K::Right);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(5, 0));
  EXPECT_FALSE(Editor.SelectionAvailable());
  // Selecting upwards keeps the anchor too.
  Start(QStringLiteral("abc\ndef"), {2, 1});
  Editor.CommandProcessor(K::SelectionUp);
  // Start and end come in text order: with the anchor kept at (2, 1), the caret's new place (2, 0)
  // is the start.
  EXPECT_EQ(Editor.SelectionStartPosition(), GetPosition(2, 0));
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(2, 1));
}

TEST_F(VellocCaretMovesTest, PositionsBeyondTheTextAreClamped)
{
  Start(QStringLiteral("abc\nde"), {1, 0});
  Editor.CommandProcessor(K::GoToXY, QChar(), GetPosition(50, 9));
  EXPECT_EQ(Editor.TextPosition(), GetPosition(3, 1));
  Editor.CommandProcessor(K::SelectionGoToXY, QChar(), GetPosition(-4, -2));
  EXPECT_EQ(Editor.TextPosition(), GetPosition(1, 0));
  EXPECT_EQ(Editor.SelectionStartPosition(), GetPosition(1, 0));
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(3, 1));
  // A bookmark past a line's end is clamped as well: "de" holds it at character 3.
  Editor.SetBookmark(0, GetPosition(40, 1));
  EXPECT_EQ(Editor.Bookmarks()->Items(0)->Char(), 3);
}

TEST_F(VellocCaretMovesTest, APlainMoveToAnotherLineTrimsTheLinesItLeavesAndEnters)
{
  Start(QStringLiteral("ab  \ncd  \nef"), {1, 0});
  SetOption(TVellocOption::eoTrimTrailingSpaces, true);
  Editor.CommandProcessor(K::SelectionDown);
  EXPECT_EQ(Editor.Lines()->GetTextLines(0), QStringLiteral("ab  "));
  Editor.CommandProcessor(K::Down);
  EXPECT_EQ(Editor.Lines()->GetTextLines(0), QStringLiteral("ab"));
  EXPECT_EQ(Editor.Lines()->GetTextLines(2), QStringLiteral("ef"));
  // Left into a line with trailing blanks ends at its trimmed end.
  Start(QStringLiteral("ab  \ncd"), {1, 1});
  Editor.CommandProcessor(K::Left);
  EXPECT_EQ(Editor.Lines()->GetTextLines(0), QStringLiteral("ab"));
  // Left from (1, 1) lands at the trimmed end of "ab", character 3, not at 5 where the blanks
  // ended.
  EXPECT_EQ(Editor.TextPosition(), GetPosition(3, 0));
}

TEST_F(VellocCaretMovesTest, ASynchronizedEditKeepsLeftAndRightInsideItsOccurrence)
{
  Start(QStringLiteral("xx foo yy"), {4, 0});
  // The selected word is the edited occurrence.
  Editor.SetSelectionStartPosition(GetPosition(7, 0));
  Editor.SetSelectionEndPosition(GetPosition(4, 0));
  Editor.SyncEdit()->SetVisible(true);
  ASSERT_TRUE(Editor.SyncEdit()->Visible());
  EXPECT_EQ(Editor.SyncEdit()->EditBeginPosition(), GetPosition(4, 0));
  EXPECT_EQ(Editor.SyncEdit()->EditEndPosition(), GetPosition(7, 0));
  // Left at the occurrence's start stays there instead of going to the blank before it.
  Editor.CommandProcessor(K::Left);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(4, 0));
  // Five Rights from 4 stop at 7, the end of "foo".
  for (int i = 0; i < 5; ++i)
    Editor.CommandProcessor(K::Right);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(7, 0));
  Editor.SyncEdit()->SetVisible(false);
}

TEST_F(VellocCaretMovesTest, WrappedRowsEndAndBeginWhereTheirLineDoes)
{
  // A right margin of 10 wraps the 29-character line into several rows; the assertion below needs
  // more than three rows in all.
  Editor.RightMargin()->SetPosition(10);
  Editor.WordWrap()->SetWidth(TVellocWordWrapWidth::wwwRightMargin);
  Editor.WordWrap()->SetActive(true);
  const QString LLong = QStringLiteral("aaaa bbbb cccc dddd eeee ffff");
  Start(QStringLiteral("x\n") + LLong, {1, 0});
  ASSERT_GT(Editor.LineNumbersCount(), 3);
  // Down from a row in the middle of the long line's rows: still its line.
  Editor.CommandProcessor(K::Down);
  Editor.CommandProcessor(K::Down);
  EXPECT_EQ(Editor.TextPosition().Line, 1);
  const TVellocTextPosition LInside = Editor.TextPosition();
  ASSERT_GT(LInside.Char, 1);
  // Home goes to the first character of the caret's row.
  Editor.CommandProcessor(K::LineBegin);
  EXPECT_EQ(Editor.ViewPosition().Row, 3);
  EXPECT_EQ(Editor.ViewPosition().Column, 1);
  // Past the last row: the end of the long line, not of line "row count - 1".
  for (int32_t i = 0; i < Editor.LineNumbersCount(); ++i)
    Editor.CommandProcessor(K::Down);
  // After as many Downs as there are rows, the caret is at the long line's end, character 30 for
  // its 29 characters.
  EXPECT_EQ(Editor.TextPosition(), GetPosition(int32_t(LLong.size()) + 1, 1));
}

TEST_F(VellocCaretMovesTest, PagingMovesTheTopLineAndTheCaretTogether)
{
  FitRows(21);
  Start(NumberedLines(200), {3, 4});
  Editor.Scroll()->SetOptions(Editor.Scroll()->Options() + TVellocScrollOptions{TVellocScrollOption::soHalfPage});
  Editor.CommandProcessor(K::PageDown);
  EXPECT_EQ(Editor.TopLine(), 11);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(3, 14));
  Editor.CommandProcessor(K::PageUp);
  EXPECT_EQ(Editor.TopLine(), 1);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(3, 4));

  Editor.Scroll()->SetOptions(Editor.Scroll()->Options() - TVellocScrollOptions{TVellocScrollOption::soHalfPage});
  Editor.CommandProcessor(K::PageDown);
  EXPECT_EQ(Editor.TopLine(), 22);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(3, 25));
  // The visible page's first and last rows, at the caret's column.
  Editor.CommandProcessor(K::PageBottom);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(3, 41));
  Editor.CommandProcessor(K::SelectionPageTop);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(3, 21));
  EXPECT_EQ(Editor.SelectionStartPosition(), GetPosition(3, 21));
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(3, 41));
}

TEST_F(VellocCaretMovesTest, PageLeftMovesByTheCharactersThatFit)
{
  Start(QString(300, u'x'), {250, 0});
  // The characters that fit in the caret's row are the step PageLeft takes.
  const int32_t LFit = Editor.GetVisibleChars(Editor.ViewPosition().Row);
  ASSERT_GT(LFit, 1);
  Editor.CommandProcessor(K::PageLeft);
  // One page back from 250, never below 1; the three further PageLefts reach 1 whenever at least
  // 63 characters fit, since 4 × 63 ≥ 249.
  EXPECT_EQ(Editor.TextPosition(), GetPosition(std::max(250 - LFit, 1), 0));
  Editor.CommandProcessor(K::PageLeft);
  Editor.CommandProcessor(K::PageLeft);
  Editor.CommandProcessor(K::PageLeft);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(1, 0));
}

TEST_F(VellocCaretMovesTest, ScrollingKeepsAVisibleCaretInView)
{
  FitRows(21);
  Start(NumberedLines(100), {1, 0});
  Editor.SetTopLine(10);
  Editor.SetTextPosition(GetPosition(2, 9)); // row 10, the top row
  // Scrolling down takes the caret's top row out of view, so the caret moves down a line with it.
  Editor.CommandProcessor(K::ScrollDown);
  EXPECT_EQ(Editor.TopLine(), 11);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(2, 10));
  Editor.SetTextPosition(GetPosition(2, 30)); // the bottom row
  // After the scroll down, index 30 is the bottom row; scrolling up would hide it, so the caret
  // moves up to 29.
  Editor.CommandProcessor(K::ScrollUp);
  EXPECT_EQ(Editor.TopLine(), 10);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(2, 29));
  // A caret in the middle stays where it is.
  Editor.SetTextPosition(GetPosition(2, 20));
  Editor.CommandProcessor(K::ScrollDown);
  EXPECT_EQ(Editor.TopLine(), 11);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(2, 20));
}

// --- Bookmarks ------------------------------------------------------------------------

struct TMarkEntry
{
  // Index is the bookmark's number; Line and Char are the position the mark stores.
  int32_t Index;
  int32_t Line;
  int32_t Char;
  friend bool operator==(const TMarkEntry&, const TMarkEntry&) = default;
  // Lets gtest print the entries of a failed comparison.
  friend std::ostream& operator<<(std::ostream& AStream, const TMarkEntry& A)
  {
    return AStream << "{" << A.Index << ", " << A.Line << ", " << A.Char << "}";
  }
};

// Entries in list order, so each comparison also checks the order the list keeps.
std::vector<TMarkEntry> Entries(const TVellocMarkList& AList)
{
  std::vector<TMarkEntry> LResult;
  for (int32_t i = 0; i < AList.Count(); ++i)
    LResult.push_back({AList.Items(i)->Index(), AList.Items(i)->Line(), AList.Items(i)->Char()});
  return LResult;
}

TEST_F(VellocCaretMovesTest, SetBookmarkTogglesItsNumberOnTheLine)
{
  Start(NumberedLines(10), {3, 2});
  // SetBookmark3 stores index 2: command numbers count from one, stored indexes from zero.
  Editor.CommandProcessor(K::SetBookmark3);
  EXPECT_EQ(Entries(*Editor.Bookmarks()), (std::vector<TMarkEntry>{{2, 2, 3}}));
  Editor.CommandProcessor(K::SetBookmark3);
  EXPECT_TRUE(Entries(*Editor.Bookmarks()).empty());
  // At the position the command carries; another number on that line goes.
  Editor.CommandProcessor(K::SetBookmark1, QChar(), GetPosition(2, 5));
  Editor.CommandProcessor(K::SetBookmark2, QChar(), GetPosition(4, 5));
  EXPECT_EQ(Entries(*Editor.Bookmarks()), (std::vector<TMarkEntry>{{1, 5, 4}}));
  // Without the shortcuts the numbered commands do nothing.
  Editor.LeftMargin()->Bookmarks()->SetShortCuts(false);
  Editor.CommandProcessor(K::SetBookmark4);
  Editor.CommandProcessor(K::GoToBookmark2);
  EXPECT_EQ(Entries(*Editor.Bookmarks()), (std::vector<TMarkEntry>{{1, 5, 4}}));
  // The caret is still at (3, 2), since GoToBookmark2 did nothing without the shortcuts.
  EXPECT_EQ(Editor.TextPosition(), GetPosition(3, 2));
  Editor.LeftMargin()->Bookmarks()->SetShortCuts(true);
  Editor.CommandProcessor(K::GoToBookmark2);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(4, 5));
}

TEST_F(VellocCaretMovesTest, ToggleBookmarkNumbersFromTenAboveTheLargest)
{
  Start(NumberedLines(20), {1, 1});
  Editor.CommandProcessor(K::ToggleBookmark);
  // With no bookmarks, ToggleBookmark takes number 10, shown with image index 9.
  EXPECT_EQ(Entries(*Editor.Bookmarks()), (std::vector<TMarkEntry>{{10, 1, 1}}));
  EXPECT_EQ(Editor.Bookmarks()->Items(0)->ImageIndex(), 9);
  Editor.CommandProcessor(K::ToggleBookmark);
  EXPECT_TRUE(Entries(*Editor.Bookmarks()).empty());

  Editor.SetBookmark(0, GetPosition(1, 3));
  Editor.SetBookmark(2, GetPosition(1, 5));
  Editor.SetBookmark(11, GetPosition(1, 7));
  Editor.SetTextPosition(GetPosition(1, 9));
  Editor.CommandProcessor(K::ToggleBookmark);
  // With 0, 2 and 11 present the new bookmark gets 12, one above the largest.
  EXPECT_EQ(Entries(*Editor.Bookmarks()), (std::vector<TMarkEntry>{{0, 3, 1}, {2, 5, 1}, {11, 7, 1}, {12, 9, 1}}));
  // A line outside the text takes no bookmark.
  Editor.SetBookmark(5, GetPosition(1, 20));
  Editor.SetBookmark(5, GetPosition(1, -1));
  EXPECT_EQ(Editor.Bookmarks()->Count(), 4);
}

TEST_F(VellocCaretMovesTest, TheBookmarkWalksWrapAround)
{
  Start(NumberedLines(20), {1, 0});
  // Nothing to walk to changes nothing.
  Editor.CommandProcessor(K::GoToNextBookmark);
  Editor.CommandProcessor(K::GoToPreviousBookmark);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(1, 0));

  Editor.SetBookmark(3, GetPosition(2, 12));
  Editor.SetBookmark(0, GetPosition(4, 4));
  Editor.SetBookmark(1, GetPosition(1, 4));
  const struct
  {
    TVellocCommand Command;
    TVellocTextPosition Caret;
  } LWalk[] = {
      {K::GoToNextBookmark, {1, 4}},     {K::GoToNextBookmark, {4, 4}},      {K::GoToNextBookmark, {2, 12}},
      {K::GoToNextBookmark, {1, 4}},     {K::GoToPreviousBookmark, {2, 12}}, {K::GoToPreviousBookmark, {4, 4}},
      {K::GoToPreviousBookmark, {1, 4}}, {K::GoToPreviousBookmark, {2, 12}},
  };
  for (const auto& LStep : LWalk)
  {
    Editor.CommandProcessor(LStep.Command);
    EXPECT_EQ(Editor.TextPosition(), LStep.Caret);
    EXPECT_FALSE(Editor.SelectionAvailable());
  }
}

TEST_F(VellocCaretMovesTest, BookmarksAndMarksFollowDeletedAndInsertedLines)
{
  Start(NumberedLines(12), {1, 0});
  Editor.SetBookmark(0, GetPosition(1, 4));
  Editor.SetBookmark(1, GetPosition(1, 9));
  Editor.SetBookmark(2, GetPosition(1, 2));
  Editor.SetMark(0, GetPosition(1, 4), 0, clNone);
  Editor.Lines()->DeleteLines(3, 3);
  EXPECT_EQ(Entries(*Editor.Bookmarks()), (std::vector<TMarkEntry>{{2, 2, 1}, {0, 3, 1}, {1, 6, 1}}));
  EXPECT_EQ(Entries(*Editor.Marks()), (std::vector<TMarkEntry>{{0, 3, 1}}));
  Editor.Lines()->Insert(2, QStringLiteral("new"));
  EXPECT_EQ(Entries(*Editor.Bookmarks()), (std::vector<TMarkEntry>{{2, 3, 1}, {0, 4, 1}, {1, 7, 1}}));
  EXPECT_EQ(Entries(*Editor.Marks()), (std::vector<TMarkEntry>{{0, 4, 1}}));
  // A line break typed on a bookmarked line's end leaves the bookmark there.
  Editor.SetTextPosition(GetPosition(7, 4));
  Editor.CommandProcessor(K::LineBreak);
  EXPECT_EQ(Entries(*Editor.Bookmarks()), (std::vector<TMarkEntry>{{2, 3, 1}, {0, 4, 1}, {1, 8, 1}}));
}

TEST_F(VellocCaretMovesTest, LinesInsertedWhileLoadingMoveNoBookmark)
{
  TVellocDocument LDocument;
  QStringList LFirst{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
  LDocument.Lines()->LoadFromStrings(LFirst);
  auto LMark = std::make_unique<TVellocMark>();
  LMark->SetLine(1);
  LDocument.Bookmarks()->Add(std::move(LMark));
  QStringList LSecond{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("w")};
  LDocument.Lines()->LoadFromStrings(LSecond);
  EXPECT_EQ(LDocument.Bookmarks()->Items(0)->Line(), 1);
  LDocument.Lines()->Insert(0, QStringLiteral("new"));
  EXPECT_EQ(LDocument.Bookmarks()->Items(0)->Line(), 2);
}

TEST_F(VellocCaretMovesTest, MarksToggleAndObeyTheirEvents)
{
  Start(NumberedLines(5), {1, 2});
  Editor.LeftMargin()->Marks()->SetDefaultImageIndex(3);
  Editor.SetMark(4, GetPosition(1, 0), 1, clNone);
  TVellocMark* LMark = Editor.Marks()->Items(0);
  // A handler may refuse a mark: nothing is added, and the after event fires.
  int LAfter = 0;
  Editor.Events().OnAfterMarkPlaced = [&](QObject*) { ++LAfter; };
  // The before handler gets the mark by reference; setting it to null refuses the mark.
  Editor.Events().OnBeforeMarkPlaced = [](QObject*, TVellocMark*& AMark) { AMark = nullptr; };
  Editor.SetMark(7, GetPosition(1, 1), 1, clNone);
  EXPECT_EQ(Editor.Marks()->Count(), 1);
  EXPECT_EQ(LAfter, 1);
  Editor.Events().OnBeforeMarkPlaced = nullptr;
  // LMark was taken before the refused call, which left the list as it was, so it is still the
  // mark to delete.
  Editor.DeleteMark(LMark);
  EXPECT_EQ(Editor.Marks()->Count(), 0);
}

// --- Links ----------------------------------------------------------------------------

TEST_F(VellocCaretMovesTest, OnlyWebAndMailLinksAreOpened)
{
  QStringList LOpened;
  // A recorder that accepts every URL takes the opener's place; the scope guard puts the former
  // opener back however the test ends.
  const TLinkOpener LFormer = SetLinkOpener(
      [&](const QUrl& AUrl)
      {
        LOpened.append(AUrl.toString());
        return true;
      });
  const auto LRestore = qScopeGuard([&] { SetLinkOpener(LFormer); });
  const struct
  {
    QString Text;
    QString Opened; // empty: refused
  } LCases[] = {
      {QStringLiteral("https://example.org/a?b=1"), QStringLiteral("https://example.org/a?b=1")},
      {QStringLiteral("http://example.org"), QStringLiteral("http://example.org")},
      {QStringLiteral("ftp://ftp.example.org/pub"), QStringLiteral("ftp://ftp.example.org/pub")},
      {QStringLiteral("mailto:someone@example.org"), QStringLiteral("mailto:someone@example.org")},
      {QStringLiteral("www.example.org"), QStringLiteral("http://www.example.org")},
      {QStringLiteral("file:///usr/bin/xterm"), QString()},
      {QStringLiteral("/usr/bin/xterm"), QString()},
      {QStringLiteral("javascript:alert(1)"), QString()},
      {QStringLiteral("smb://host/share"), QString()},
      {QStringLiteral("http://example.org/a b"), QString()},
      {QStringLiteral("http://example.org/\u0007"), QString()},
      {QStringLiteral("http://"), QString()},
      {QStringLiteral("mailto:"), QString()},
      {QString(), QString()},
  };
  for (const auto& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Text.toStdString());
    LOpened.clear();
    // OpenLink returns whether it passed a URL on; a refused text must never reach the opener at
    // all.
    EXPECT_EQ(Editor.OpenLink(LCase.Text), !LCase.Opened.isEmpty());
    EXPECT_EQ(LOpened, LCase.Opened.isEmpty() ? QStringList() : QStringList{LCase.Opened});
  }
}

} // namespace
