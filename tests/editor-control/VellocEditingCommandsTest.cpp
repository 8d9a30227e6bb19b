/*
 * Drives one editor of TVellocEditorTest through CommandProcessor and checks the text, caret,
 * selection and undo list each command leaves. A table covers the edge cases of the deleting, tab
 * and line-break commands; the tests after it cover undo block numbers, typing modes, matching
 * pairs, comment toggles, mixed line breaks, case conversion, the clipboard, extra carets,
 * highlighter rescans, synchronized edit, search results and word wrap. Start sets the text,
 * rebuilds the row map and places a caret with no selection, so no state carries over from earlier
 * steps. The clipboard tests swap in a recording seam through TClipboardSeamRecorder, which puts
 * the previous seam back when it goes out of scope.
 */
#include "TestSupport.h"
#include "Velloc.Clipboard.h"
#include "Velloc.MatchingPairs.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.Normal.h"
#include "Velloc.Search.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Tabs.h"
#include "Velloc.Texts.h"
#include "Velloc.Utils.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"
#include "VellocCoreTestAccess.h"
#include "VellocEditorTestFixture.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>

namespace
{

using K = TKeyCommands;

// The highlighter definitions of the source tree, reached from the fixture folder; LoadHighlighter
// appends a file name to it.
const QString CHighlighters = FixturePath(QStringLiteral("../../Source/Highlighters/"));

struct VellocEditingCommandsTest : public TVellocEditorTest
{
  void SetUp() override
  {
    TVellocEditorTest::SetUp();
    Parent.show();
  }
  void LoadHighlighter(const QString& AName) { Editor.Highlighter()->LoadFromFile(CHighlighters + AName); }
  // Rebuilds the row map before placing the caret, so the position maps to a row of the new text;
  // setting the selection start onto the caret leaves nothing selected.
  void Start(const QString& AText, const TVellocTextPosition& ACaret)
  {
    Editor.SetText(AText);
    Editor.CreateLineNumbersCache(true);
    Editor.SetTextPosition(ACaret);
    Editor.SetSelectionStartPosition(ACaret);
  }
  void SetTabs(int32_t AWidth, bool ATabsToSpaces)
  {
    Editor.Tabs()->SetWidth(AWidth);
    Editor.Tabs()->SetOption(TVellocTabOption::toTabsToSpaces, ATabsToSpaces);
  }
};

// --- The edge cases of the text-changing routines ------------------------------------------

struct TEditCase
{
  // Shown with every failed expectation, so a failure names its case.
  const char* Name;
  // Runs after the loop has reset tabs and scrolling, so it can override those defaults for one
  // case.
  std::function<void(TVelloc&)> Setup;
  QString Text;
  // Character from 1, line from 0, as in {1, 0} for the start of the first line.
  TVellocTextPosition Caret;
  // Run in order, each given the character 'a', which only Char uses.
  std::vector<TVellocCommand> Commands;
  QString Expected;
  TVellocTextPosition ExpectedCaret;
};

// Adds soPastEndOfLine to the options already set, which lets the caret stand beyond the line end;
// with it, DeleteChar at (6, 0) of "abc\ndef" pads columns 4 and 5 with blanks before joining,
// giving "abc  def".
void PastEnd(TVelloc& AEditor)
{
  AEditor.Scroll()->SetOptions(AEditor.Scroll()->Options() +
                               TVellocScrollOptions{TVellocScrollOption::soPastEndOfLine});
}

// Also turns on toColumns, which the table's tab cases are written for.
void Tabs(TVelloc& AEditor, int32_t AWidth, bool ASpaces)
{
  AEditor.Tabs()->SetWidth(AWidth);
  AEditor.Tabs()->SetOption(TVellocTabOption::toTabsToSpaces, ASpaces);
  AEditor.Tabs()->SetOption(TVellocTabOption::toColumns, true);
}

// Counts characters above code 32, so blanks, tabs and line breaks are left out: "ab \t cd" gives
// 4.
int32_t Visible(const QString& AText)
{
  return int32_t(std::count_if(AText.begin(), AText.end(), [](QChar C) { return C.unicode() > 32; }));
}

TEST_F(VellocEditingCommandsTest, TheRoutinesMeetTheirEdgeCases)
{
  const auto None = [](TVelloc&) {};
  const TEditCase LCases[] = {
      {"DeleteWord on a word's first letter", None, "foo bar", {1, 0}, {K::DeleteWord}, " bar", {1, 0}},
      {"DeleteWord on the first of two blanks", None, "foo  bar", {4, 0}, {K::DeleteWord}, "foobar", {4, 0}},
      {"DeleteWord over blanks that end the line", None, "foo  \nbar", {4, 0}, {K::DeleteWord}, "foobar", {4, 0}},
      {"DeleteWordBackward over an underscore", None, "a_b", {4, 0}, {K::DeleteWordBackward}, "", {1, 0}},
      {"DeleteEndOfLine", None, "abc def", {4, 0}, {K::DeleteEndOfLine}, "abc", {4, 0}},
      {"DeleteBeginningOfLine", None, "abc def", {4, 0}, {K::DeleteBeginningOfLine}, " def", {1, 0}},
      {"DeleteWhitespaceBackward", None, "ab \t cd", {6, 0}, {K::DeleteWhitespaceBackward}, "abcd", {3, 0}},
      {"Backspace to a shallower line's indent",
       [](TVelloc& E) { Tabs(E, 4, true); },
       "  y\n    x",
       {5, 1},
       {K::Backspace},
       "  y\n  x",
       {3, 1}},
      {"Backspace one tab step without a shallower line",
       [](TVelloc& E) { Tabs(E, 2, true); },
       "    x",
       {5, 0},
       {K::Backspace},
       "  x",
       {3, 0}},
      {"Backspace joins with the line before", None, "ab\ncd", {1, 1}, {K::Backspace}, "abcd", {3, 0}},
      {"DeleteChar pads to the caret beyond the line end",
       PastEnd,
       "abc\ndef",
       {6, 0},
       {K::DeleteChar},
       "abc  def",
       {6, 0}},
      {"DeleteChar at the end of the last line", None, "abc", {4, 0}, {K::DeleteChar}, "abc", {4, 0}},
      {"Typed characters", None, "x", {2, 0}, {K::Char, K::Char}, "xaa", {4, 0}},
      {"Tab with tabs to spaces at column 3",
       [](TVelloc& E) { Tabs(E, 4, true); },
       "abcdef",
       {3, 0},
       {K::Tab},
       "ab  cdef",
       {5, 0}},
      {"Tab without tabs to spaces",
       [](TVelloc& E) { Tabs(E, 4, false); },
       "abcdef",
       {3, 0},
       {K::Tab},
       "ab\tcdef",
       {4, 0}},
      {"ShiftTab off a tab stop does nothing",
       [](TVelloc& E) { Tabs(E, 2, true); },
       "  x",
       {4, 0},
       {K::ShiftTab},
       "  x",
       {4, 0}},
      {"ShiftTab on a tab stop removes one step",
       [](TVelloc& E) { Tabs(E, 2, true); },
       "    x",
       {5, 0},
       {K::ShiftTab},
       "  x",
       {3, 0}},
      {"LineBreak indents in spaces",
       [](TVelloc& E) { Tabs(E, 4, true); },
       "    ab",
       {6, 0},
       {K::LineBreak},
       "    a\n    b",
       {5, 1}},
      {"LineBreak indents in tabs",
       [](TVelloc& E) { Tabs(E, 2, false); },
       "    ab",
       {6, 0},
       {K::LineBreak},
       "    a\n\t\tb",
       {3, 1}},
      {"LineBreak at the line end", None, "ab", {3, 0}, {K::LineBreak}, "ab\n", {1, 1}},
      {"LineBreak at the line start", None, "ab", {1, 0}, {K::LineBreak}, "\nab", {1, 1}},
      {"InsertLine keeps the caret", None, "ab\ncd", {2, 0}, {K::InsertLine}, "ab\n\ncd", {2, 0}},
      {"DeleteLine in the middle", None, "a\nb\nc", {1, 1}, {K::DeleteLine}, "a\nc", {2, 1}},
      {"DeleteLine of the last line", None, "a\nb", {1, 1}, {K::DeleteLine}, "a", {2, 0}},
      {"MoveLineUp on line 0 does nothing", None, "a\nb", {1, 0}, {K::MoveLineUp}, "a\nb", {1, 0}},
      {"MoveLineDown on the last line does nothing", None, "a\nb", {1, 1}, {K::MoveLineDown}, "a\nb", {1, 1}},
      {"MoveLineUp", None, "a\nb\nc", {1, 2}, {K::MoveLineUp}, "a\nc\nb", {1, 1}},
  };
  // Each case starts from the same tab width, tab options and scroll options, whatever the case
  // before it changed.
  for (const TEditCase& LCase : LCases)
  {
    Editor.Tabs()->SetOptions({TVellocTabOption::toColumns, TVellocTabOption::toSelectedBlockIndent});
    Editor.Tabs()->SetWidth(2);
    Editor.Scroll()->SetOptions(Editor.Scroll()->Options() -
                                TVellocScrollOptions{TVellocScrollOption::soPastEndOfLine});
    LCase.Setup(Editor);
    // LF breaks make GetTextStr comparable with the "\n" of the expected strings.
    Editor.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
    Start(LCase.Text, LCase.Caret);
    // Once asked for, the count of visible characters follows the edit.
    ASSERT_EQ(Editor.CharacterCount(), Visible(LCase.Text)) << LCase.Name;
    for (const TVellocCommand LCommand : LCase.Commands)
      Editor.CommandProcessor(LCommand, QChar(u'a'));
    // Reads the stored count rather than calling CharacterCount, which could recount and hide a
    // count the edits failed to keep up to date.
    EXPECT_FALSE(TVellocCoreTestAccess::CharacterCount(Editor).Calculate) << LCase.Name;
    EXPECT_EQ(TVellocCoreTestAccess::CharacterCount(Editor).Value, Visible(LCase.Expected)) << LCase.Name;
    EXPECT_EQ(Editor.Lines()->GetTextStr(), LCase.Expected) << LCase.Name;
    EXPECT_EQ(Editor.TextPosition(), LCase.ExpectedCaret) << LCase.Name;
    // Every command must close any undo block it opened.
    EXPECT_FALSE(Editor.UndoList()->InsideUndoBlock()) << LCase.Name;
  }
}

// The padding blanks and the removed line break are two items; a shared nonzero block number lets
// one undo take both back.
TEST_F(VellocEditingCommandsTest, AJoinWithPaddingIsOneUndoBlock)
{
  PastEnd(Editor);
  Start(QStringLiteral("abc\ndef"), GetPosition(6, 0));
  const int32_t LBefore = Editor.UndoList()->ItemCount();
  Editor.CommandProcessor(K::DeleteChar);
  ASSERT_EQ(Editor.UndoList()->ItemCount(), LBefore + 2);
  const TVellocUndoItem* LPadding = Editor.UndoList()->Items(LBefore);
  const TVellocUndoItem* LBreak = Editor.UndoList()->Items(LBefore + 1);
  EXPECT_EQ(LPadding->ChangeReason(), TVellocChangeReason::crInsert);
  EXPECT_EQ(LBreak->ChangeReason(), TVellocChangeReason::crDelete);
  EXPECT_NE(LPadding->ChangeBlockNumber(), 0);
  EXPECT_EQ(LPadding->ChangeBlockNumber(), LBreak->ChangeBlockNumber());
}

// Each typed character is its own insert item, and all three carry the same block number.
TEST_F(VellocEditingCommandsTest, TypedCharactersShareTheirBlockNumber)
{
  Start(QString(), GetPosition(1, 0));
  for (const QChar C : QStringLiteral("abc"))
    Editor.CommandProcessor(K::Char, C);
  EXPECT_EQ(Editor.Text(), QStringLiteral("abc"));
  int32_t LInserts = 0;
  for (int32_t i = 0; i < Editor.UndoList()->ItemCount(); ++i)
    if (Editor.UndoList()->Items(i)->ChangeReason() == TVellocChangeReason::crInsert)
    {
      ++LInserts;
      EXPECT_EQ(Editor.UndoList()->Items(i)->ChangeBlockNumber(), 3);
    }
  EXPECT_EQ(LInserts, 3);
  // Control characters and DEL never reach the text.
  for (const char16_t C : {u'\x01', u'\x1f', u'\x7f'})
    Editor.CommandProcessor(K::Char, QChar(C));
  EXPECT_EQ(Editor.Text(), QStringLiteral("abc"));
}

// In overwrite mode X and Y replace "b" and "c"; Z finds nothing left under the caret and is
// appended, so the caret ends at 5.
TEST_F(VellocEditingCommandsTest, OverwriteModeReplacesTheCharacterUnderTheCaret)
{
  Start(QStringLiteral("abc"), GetPosition(2, 0));
  Editor.CommandProcessor(K::OverwriteMode);
  Editor.CommandProcessor(K::Char, QChar(u'X'));
  Editor.CommandProcessor(K::Char, QChar(u'Y'));
  Editor.CommandProcessor(K::Char, QChar(u'Z'));
  EXPECT_EQ(Editor.Text(), QStringLiteral("aXYZ"));
  EXPECT_EQ(Editor.TextPosition(), GetPosition(5, 0));
}

// With the C highlighter and auto-complete on, "(" gets its ")" and the caret stays between them
// at 3; with auto-complete off, "[" goes in alone.
TEST_F(VellocEditingCommandsTest, AnOpeningParenthesisIsClosedBehindTheCaret)
{
  LoadHighlighter(QStringLiteral("C.json"));
  Editor.MatchingPairs()->SetAutoComplete(true);
  Start(QStringLiteral("f"), GetPosition(2, 0));
  Editor.CommandProcessor(K::Char, QChar(u'('));
  EXPECT_EQ(Editor.Text(), QStringLiteral("f()"));
  EXPECT_EQ(Editor.TextPosition(), GetPosition(3, 0));
  Editor.MatchingPairs()->SetAutoComplete(false);
  Editor.CommandProcessor(K::Char, QChar(u'['));
  EXPECT_EQ(Editor.Text(), QStringLiteral("f([)"));
}

TEST_F(VellocEditingCommandsTest, InputMethodTextAndInsertedLinesGoInAsOneStepEach)
{
  Editor.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
  Start(QStringLiteral("ab\ncd"), GetPosition(2, 0));
  // The selection covers "b", which the input method string replaces as one paste item; the caret
  // ends at 4, two past where the selection began.
  Select(GetPosition(2, 0), GetPosition(3, 0));
  Editor.CommandProcessor(K::ImeStr, QChar(), QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac"));
  EXPECT_EQ(Editor.Lines()->GetTextStr(), QString::fromUtf8("a\xe6\x97\xa5\xe6\x9c\xac\ncd"));
  EXPECT_EQ(Editor.TextPosition(), GetPosition(4, 0));
  EXPECT_EQ(Editor.UndoList()->PeekItem()->ChangeReason(), TVellocChangeReason::crPaste);
  EXPECT_FALSE(Editor.SelectionAvailable());
  // Line numbers from 1; past the end the line is appended.
  Editor.InsertLine(2, QStringLiteral("new"));
  Editor.InsertLine(99, QStringLiteral("end"));
  EXPECT_EQ(Editor.Lines()->GetTextStr(), QString::fromUtf8("a\xe6\x97\xa5\xe6\x9c\xac\nnew\ncd\nend"));
  EXPECT_EQ(Editor.UndoList()->PeekItem()->ChangeReason(), TVellocChangeReason::crInsert);
  EXPECT_EQ(Editor.UndoList()->PeekItem()->ChangeBeginPosition(), GetPosition(3, 2));
  EXPECT_FALSE(Editor.UndoList()->InsideUndoBlock());
}

TEST_F(VellocEditingCommandsTest, AQuoteIsClosedOnlyWhereNoneIsOpen)
{
  LoadHighlighter(QStringLiteral("C.json"));
  // Adds a quote pair to the highlighter's pairs, so auto-complete treats a double quote as an
  // opening token.
  Editor.Highlighter()->MatchingPairs().push_back(
      std::make_unique<TVellocMatchingPairToken>(TVellocMatchingPairToken{"\"", "\""}));
  Editor.MatchingPairs()->SetAutoComplete(true);
  Start(QStringLiteral("x = "), GetPosition(5, 0));
  Editor.CommandProcessor(K::Char, QChar(u'"'));
  EXPECT_EQ(Editor.Text(), QStringLiteral("x = \"\""));
  // A quote is already open on this line, so the typed quote closes it and no second one is added.
  Start(QStringLiteral("x = \"ab"), GetPosition(8, 0));
  Editor.CommandProcessor(K::Char, QChar(u'"'));
  EXPECT_EQ(Editor.Text(), QStringLiteral("x = \"ab\""));
}

TEST_F(VellocEditingCommandsTest, CommentTogglesGoThereAndBack)
{
  LoadHighlighter(QStringLiteral("C.json"));
  struct TCase
  {
    QString Text;
    QString Commented;
  };
  // The leading blanks stay whole, a tab included.
  for (const TCase& LCase : {TCase{"  code", "//  code"}, TCase{"\tx y", "//\tx y"}, TCase{"", "//"}})
  {
    Start(LCase.Text, GetPosition(1, 0));
    Editor.CommandProcessor(K::LineComment);
    EXPECT_EQ(Editor.Text(), LCase.Commented);
    Editor.SetTextPosition(GetPosition(1, 0));
    Editor.CommandProcessor(K::LineComment);
    EXPECT_EQ(Editor.Text(), LCase.Text);
  }
  Editor.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
  Start(QStringLiteral("a\nb"), GetPosition(1, 0));
  Select(GetPosition(1, 0), GetPosition(2, 1));
  Editor.CommandProcessor(K::BlockComment);
  EXPECT_EQ(Editor.Lines()->GetTextStr(), QStringLiteral("/*a\nb*/"));
  Select(GetPosition(1, 0), GetPosition(4, 1));
  Editor.CommandProcessor(K::BlockComment);
  EXPECT_EQ(Editor.Lines()->GetTextStr(), QStringLiteral("a\nb"));
  // Without comment tokens nothing happens.
  Editor.Highlighter()->Clear();
  Editor.CommandProcessor(K::LineComment);
  EXPECT_EQ(Editor.Lines()->GetTextStr(), QStringLiteral("a\nb"));
}

// Commenting every line of a system header and uncommenting it again, then saving, must give back
// the file byte for byte, its line breaks included.
TEST_F(VellocEditingCommandsTest, LineCommentTwiceOverARealHeaderGivesItsBytesBack)
{
  LoadHighlighter(QStringLiteral("C.json"));
  QFile LFile(QStringLiteral("/usr/include/stdio.h"));
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  const QByteArray LOriginal = LFile.readAll();
  Editor.LoadFromFile(LFile.fileName());
  for (int i = 0; i < 2; ++i)
  {
    Editor.CommandProcessor(K::SelectAll);
    Editor.CommandProcessor(K::LineComment);
  }
  EXPECT_TRUE(Editor.Lines()->GetTextStr().startsWith(QStringLiteral("/* Define ISO C stdio")));
  const QString LPath = QDir::temp().filePath(QStringLiteral("velloc-line-comment-stdio.h"));
  const auto LRemove = qScopeGuard([&] { QFile::remove(LPath); });
  Editor.SaveToFile(LPath);
  QFile LSaved(LPath);
  ASSERT_TRUE(LSaved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(LSaved.readAll() == LOriginal);
}

TEST_F(VellocEditingCommandsTest, MoveLineDownCarriesTheSelection)
{
  Editor.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
  Start(QStringLiteral("one\ntwo\nthree"), GetPosition(1, 0));
  // The selection is "ne" in "one"; the selection and the caret must move down with the line and
  // keep their columns.
  Select(GetPosition(2, 0), GetPosition(4, 0));
  Editor.SetTextPosition(GetPosition(4, 0));
  Editor.CommandProcessor(K::MoveLineDown);
  EXPECT_EQ(Editor.Lines()->GetTextStr(), QStringLiteral("two\none\nthree"));
  EXPECT_EQ(Editor.SelectionStartPosition(), GetPosition(2, 1));
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(4, 1));
  EXPECT_EQ(Editor.SelectedText(), QStringLiteral("ne"));
  EXPECT_EQ(Editor.TextPosition(), GetPosition(4, 1));
}

// --- Surrogate pairs and line breaks --------------------------------------------------------

TEST_F(VellocEditingCommandsTest, BackspaceAndDeleteTakeAnEmojiWhole)
{
  // The middle character takes two UTF-16 units, as the size of 4 shows; Backspace from 4 and
  // DeleteChar from 2 must remove both units together.
  const QString LEmoji = QString::fromUtf8("a\xF0\x9F\x98\x80"
                                           "b");
  ASSERT_EQ(LEmoji.size(), 4);
  Start(LEmoji, GetPosition(4, 0));
  Editor.CommandProcessor(K::Backspace);
  EXPECT_EQ(Editor.Text(), QStringLiteral("ab"));
  Start(LEmoji, GetPosition(2, 0));
  Editor.CommandProcessor(K::DeleteChar);
  EXPECT_EQ(Editor.Text(), QStringLiteral("ab"));
}

TEST_F(VellocEditingCommandsTest, JoinsKeepTheBreaksNobodyTouched)
{
  const QByteArray LMixed("a\r\nb\nc");
  struct TCase
  {
    TVellocTextPosition Caret;
    TVellocCommand Command;
    QByteArray Saved;
  };
  // The text mixes a CRLF and an LF break; each edit must leave the breaks it did not touch as
  // they were, and the break LineBreak adds takes the CRLF style set on the lines.
  for (const TCase& LCase : {TCase{{2, 0}, K::DeleteChar, "ab\nc"}, TCase{{1, 2}, K::Backspace, "a\r\nbc"},
                             TCase{{2, 1}, K::LineBreak, "a\r\nb\r\n\nc"}, TCase{{1, 1}, K::DeleteLine, "a\r\nc"},
                             TCase{{1, 0}, K::MoveLineDown, "b\na\r\nc"}, TCase{{1, 1}, K::MoveLineDown, "a\r\nc\nb"},
                             TCase{{1, 2}, K::MoveLineUp, "a\r\nc\nb"}})
  {
    Editor.Lines()->SetLineBreak(TVellocLineBreak::lbCRLF);
    Editor.SetText(QString::fromLatin1(LMixed));
    Editor.CreateLineNumbersCache(true);
    Editor.SetTextPosition(LCase.Caret);
    Editor.CommandProcessor(LCase.Command);
    EXPECT_EQ(Editor.Lines()->GetTextStr().toLatin1(), LCase.Saved) << LCase.Command;
  }
  // The items hold the break that went.
  Editor.SetText(QString::fromLatin1(LMixed));
  Editor.SetTextPosition(GetPosition(2, 0));
  Editor.CommandProcessor(K::DeleteChar);
  EXPECT_EQ(Editor.UndoList()->PeekItem()->ChangeString(), QStringLiteral("\r\n"));
  Editor.SetTextPosition(GetPosition(1, 1));
  Editor.CommandProcessor(K::DeleteLine);
  EXPECT_EQ(Editor.UndoList()->PeekItem()->ChangeString(), QStringLiteral("\nc"));
}

// --- Case --------------------------------------------------------------------------------------

TEST_F(VellocEditingCommandsTest, CaseCommandsConvertTheSelectionAndKeepIt)
{
  struct TCase
  {
    TVellocCommand Command;
    QString Expected;
  };
  // Every conversion must give the same text for ß as for any other case.
  for (const TCase& LCase :
       {TCase{K::UpperCase, "xHELLO WORLD ßx"}, TCase{K::LowerCase, "xhello world ßx"},
        TCase{K::AlternatingCase, "xhELLO World ßx"}, TCase{K::SentenceCase, "xHello world ßx"},
        TCase{K::TitleCase, "xHello World ßx"}, TCase{K::UpperCaseBlock, "xHELLO WORLD ßx"},
        TCase{K::LowerCaseBlock, "xhello world ßx"}, TCase{K::AlternatingCaseBlock, "xhELLO World ßx"}})
  {
    Start(QStringLiteral("xHello wORLD ßx"), GetPosition(1, 0));
    // Columns 2 to 15 select everything between the two x characters, which no command may touch.
    Select(GetPosition(2, 0), GetPosition(15, 0));
    Editor.CommandProcessor(LCase.Command);
    EXPECT_EQ(Editor.Text(), LCase.Expected) << LCase.Command;
    EXPECT_EQ(Editor.SelectionStartPosition(), GetPosition(2, 0)) << LCase.Command;
    EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(15, 0)) << LCase.Command;
  }
  // Nothing selected, nothing converted.
  Start(QStringLiteral("abc"), GetPosition(2, 0));
  Editor.CommandProcessor(K::UpperCase);
  EXPECT_EQ(Editor.Text(), QStringLiteral("abc"));
}

// Replaces each keyword in turn, from the last to the first, as the search
// engine finds it: what the keyword case commands must come to.
QString KeywordCaseOneByOne(const QString& AText, const QStringList& AKeywords,
                            const std::function<QString(const QString&)>& AConvert)
{
  QString LText = AText;
  TVellocNormalSearch LEngine(false, QString());
  LEngine.SetWholeWordsOnly(true);
  // Keywords are taken from the last to the first, and empty ones are skipped.
  for (qsizetype i = AKeywords.size() - 1; i >= 0; --i)
  {
    if (AKeywords.at(i).isEmpty())
      continue;
    LEngine.SetPattern(AKeywords.at(i));
    const QString LConverted = AConvert(AKeywords.at(i));
    // FindFirst and Next give a position from 1, and 0 when nothing more is found, so LAt - 1 is
    // the string index; the match is overwritten in place with the converted keyword.
    for (int32_t LAt = LEngine.FindFirst(LText); LAt > 0; LAt = LEngine.Next())
      LText.replace(LAt - 1, LConverted.size(), LConverted);
  }
  return LText;
}

TEST_F(VellocEditingCommandsTest, KeywordCaseGivesWhatReplacingEachKeywordGives)
{
  // Converts a real SQL file from the system and compares each command's result with
  // KeywordCaseOneByOne over the same keyword list.
  LoadHighlighter(QStringLiteral("SQL - PostgreSQL.json"));
  QFile LFile(QStringLiteral("/usr/share/postgresql/15/information_schema.sql"));
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  const QString LSql = QString::fromUtf8(LFile.readAll());
  // A keyword of several words, one with punctuation, and two that overlap.
  QStringList LKeywords;
  Editor.Highlighter()->GetKeywords(&LKeywords);
  ASSERT_GT(LKeywords.size(), 100);
  // Adds a keyword with punctuation and one of two words, then reads the list again so the
  // expected text uses them too.
  Editor.Highlighter()->AddKeywords({QStringLiteral("information_schema.sql_features"), QStringLiteral("order by")});
  LKeywords.clear();
  Editor.Highlighter()->GetKeywords(&LKeywords);
  // Three commands given by number, each paired with the conversion its result must match.
  const std::pair<TVellocCommand, std::function<QString(const QString&)>> LCases[] = {
      {628, [](const QString& S) { return S.toUpper(); }},
      {629, [](const QString& S) { return S.toLower(); }},
      {630, [](const QString& S) { return TitleCase(S); }},
  };
  for (const auto& [LCommand, LConvert] : LCases)
  {
    Editor.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
    Start(LSql, GetPosition(1, 0));
    Select(GetPosition(1, 0), GetPosition(2, 0));
    Editor.CommandProcessor(LCommand);
    const QString LExpected = KeywordCaseOneByOne(LSql, LKeywords, LConvert);
    EXPECT_TRUE(Editor.Lines()->GetTextStr() == LExpected) << LCommand;
    // The result must differ from the file, so the file did hold keywords to convert.
    EXPECT_NE(Editor.Lines()->GetTextStr(), LSql) << LCommand;
    EXPECT_FALSE(Editor.UndoList()->InsideUndoBlock());
  }
}

// --- The clipboard -----------------------------------------------------------------------

TEST_F(VellocEditingCommandsTest, CutInOneControlPastesInAnother)
{
  // A second control on the same parent; the text reaches it only through the system clipboard.
  TVelloc LOther(&Parent);
  Editor.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
  Start(QStringLiteral("one\ntwo three"), GetPosition(1, 0));
  Select(GetPosition(2, 0), GetPosition(4, 1));
  Editor.CommandProcessor(K::Cut);
  EXPECT_EQ(Editor.Lines()->GetTextStr(), QStringLiteral("o three"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ne\ntwo"));
  LOther.SetText(QStringLiteral("[]"));
  LOther.SetTextPosition(GetPosition(2, 0));
  EXPECT_TRUE(LOther.CanPaste());
  LOther.CommandProcessor(K::Paste);
  EXPECT_EQ(LOther.Lines()->GetTextStr(), QStringLiteral("[ne\ntwo]"));
  // The caret ends after the pasted text, at the end of "two" on the new second line.
  EXPECT_EQ(LOther.TextPosition(), GetPosition(4, 1));
  // Copy leaves the text; a NUL of the text is left out, one on the
  // clipboard is pasted with what follows it.
  Editor.SetText(QStringLiteral("a") + QChar(0x1A) + QStringLiteral("b"));
  Editor.CommandProcessor(K::SelectAll);
  Editor.CommandProcessor(K::Copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ab"));
  EXPECT_EQ(Editor.Text().size(), 3);
  QGuiApplication::clipboard()->setText(QStringLiteral("x") + QChar(0) + QStringLiteral("y"));
  LOther.SetText(QString());
  LOther.CommandProcessor(K::Paste);
  EXPECT_EQ(LOther.Lines()->GetTextLines(0), QStringLiteral("x") + QChar(0x1A) + QStringLiteral("y"));
}

TEST_F(VellocEditingCommandsTest, NothingIsPastedFromAReadOnlyControlOrAClipboardWithoutText)
{
  Start(QStringLiteral("keep"), GetPosition(1, 0));
  Select(GetPosition(1, 0), GetPosition(3, 0));
  QGuiApplication::clipboard()->setText(QStringLiteral("new"));
  // A read-only control must neither paste nor cut, and must leave the clipboard as it was.
  Editor.SetReadOnly(true);
  EXPECT_FALSE(Editor.CanPaste());
  Editor.CommandProcessor(K::Paste);
  Editor.CommandProcessor(K::Cut);
  EXPECT_EQ(Editor.Text(), QStringLiteral("keep"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("new"));
  Editor.SetReadOnly(false);
  EXPECT_TRUE(Editor.CanPaste());
  QImage LImage(4, 4, QImage::Format_RGB32);
  LImage.fill(Qt::red);
  // A clipboard holding only an image has no text, so CanPaste turns false and Paste changes
  // nothing.
  QGuiApplication::clipboard()->setImage(LImage);
  EXPECT_FALSE(Editor.CanPaste());
  Editor.CommandProcessor(K::Paste);
  QGuiApplication::clipboard()->clear();
  Editor.CommandProcessor(K::Paste);
  EXPECT_EQ(Editor.Text(), QStringLiteral("keep"));
  // The selection set before the paste attempts must still be there.
  EXPECT_EQ(Editor.SelectedText(), QStringLiteral("ke"));
}

struct TClipboardSeamRecorder
{
  // Positive: that many opens fail before one succeeds; negative: every open fails; zero: the next
  // open succeeds.
  int FailuresLeft = 0;
  QList<int32_t> Pauses;
  int Opens = 0;
  int Closes = 0;
  // The seam in place before this one, restored by the destructor.
  TVellocClipboardSeam Previous;

  explicit TClipboardSeamRecorder(int AFailures) : FailuresLeft(AFailures)
  {
    TVellocClipboardSeam LSeam;
    LSeam.Open = [this](QString& AError)
    {
      if (FailuresLeft != 0)
      {
        if (FailuresLeft > 0)
          --FailuresLeft;
        AError = QStringLiteral("Access is denied.");
        return false;
      }
      ++Opens;
      return true;
    };
    LSeam.Close = [this] { ++Closes; };
    // Records each wait instead of sleeping, so the retries cost no time.
    LSeam.Sleep = [this](int32_t AMilliseconds) { Pauses.append(AMilliseconds); };
    Previous = SetVellocClipboardSeam(LSeam);
  }
  ~TClipboardSeamRecorder() { SetVellocClipboardSeam(Previous); }
};

TEST_F(VellocEditingCommandsTest, AHeldClipboardIsTriedFiveTimes)
{
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
  Start(QStringLiteral("ab"), GetPosition(2, 0));
  {
    // Three failures: the paste waits 200, 400 and 600 ms, then opens and closes the clipboard
    // once and inserts the text.
    TClipboardSeamRecorder LSeam(3);
    Editor.CommandProcessor(K::Paste);
    EXPECT_EQ(LSeam.Pauses, QList<int32_t>({200, 400, 600}));
    EXPECT_EQ(LSeam.Opens, 1);
    EXPECT_EQ(LSeam.Closes, 1);
    EXPECT_EQ(Editor.Text(), QStringLiteral("apastedb"));
  }
  // Every open fails from here on, so each command must end in the exception.
  TClipboardSeamRecorder LSeam(-1);
  Select(GetPosition(1, 0), GetPosition(4, 0));
  const int32_t LItems = Editor.UndoList()->ItemCount();
  for (const TVellocCommand LCommand : {K::Cut, K::Paste})
  {
    LSeam.Pauses.clear();
    try
    {
      Editor.CommandProcessor(LCommand);
      ADD_FAILURE() << "no exception from " << LCommand;
    }
    catch (const EVellocOpenClipboardException& E)
    {
      EXPECT_EQ(E.Message(), QStringLiteral("Cannot open clipboard:\r\n\r\nAccess is denied."));
    }
    // Five tries with four waits between them, each 200 ms longer than the last; the text, the
    // undo list and the undo block must be left as before the command.
    EXPECT_EQ(LSeam.Pauses, QList<int32_t>({200, 400, 600, 800}));
    EXPECT_EQ(Editor.Text(), QStringLiteral("apastedb"));
    EXPECT_FALSE(Editor.UndoList()->InsideUndoBlock());
  }
  // Close is never called, since no open succeeded.
  EXPECT_EQ(LSeam.Closes, 0);
  EXPECT_EQ(Editor.UndoList()->ItemCount(), LItems);
  // The text of the message is the control's own, and can be translated.
  SetVellocText(QStringLiteral("CannotOpenClipboard"), QStringLiteral("Zwischenablage:"));
  EXPECT_THROW(OpenVellocClipboard(), EVellocOpenClipboardException);
  SetVellocText(QStringLiteral("CannotOpenClipboard"), QString());
  EXPECT_EQ(VellocText(QStringLiteral("CannotOpenClipboard")), QStringLiteral("Cannot open clipboard:"));
}

// --- Extra carets ------------------------------------------------------------------------

TEST_F(VellocEditingCommandsTest, ExtraCaretsTypeTabAndPasteEach)
{
  Tabs(Editor, 4, true);
  Editor.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
  Start(QStringLiteral("abcdef\nabcdef"), GetPosition(1, 0));
  Editor.AddCaret({3, 1});
  Editor.AddCaret({2, 2});
  Editor.CommandProcessor(K::Tab);
  // Each caret's tab reaches the next tab stop.
  EXPECT_EQ(Editor.Lines()->GetTextStr(), QStringLiteral("ab  cdef\na   bcdef"));
  ASSERT_NE(Editor.MultiCarets(), nullptr);
  EXPECT_EQ(*Editor.MultiCarets(), QList<TVellocViewPosition>({{5, 1}, {5, 2}}));
  QGuiApplication::clipboard()->setText(QStringLiteral("xy"));
  Editor.CommandProcessor(K::Paste);
  EXPECT_EQ(Editor.Lines()->GetTextStr(), QStringLiteral("ab  xycdef\na   xybcdef"));
  Editor.CommandProcessor(K::Char, QChar(u'!'));
  EXPECT_EQ(Editor.Lines()->GetTextStr(), QStringLiteral("ab  xy!cdef\na   xy!bcdef"));
}

// --- Highlighter ranges follow each edit --------------------------------------------------

TEST_F(VellocEditingCommandsTest, AnEditRescansTheRangesOfTheLinesAfterIt)
{
  LoadHighlighter(QStringLiteral("C.json"));
  Editor.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
  Start(QStringLiteral("x\nint a;\nint b;\nint c;"), GetPosition(1, 0));
  const auto LTypeAt = [&](const TVellocTextPosition& APosition)
  {
    QString LToken;
    TVellocRangeType LType = TVellocRangeType::ttUnspecified;
    int32_t LStart = 0;
    TVellocHighlighterAttribute* LAttribute = nullptr;
    Editor.GetHighlighterTokenAtTextPosition(APosition, LToken, LType, LStart, LAttribute);
    return LType;
  };
  ASSERT_NE(LTypeAt(GetPosition(6, 3)), TVellocRangeType::ttBlockComment);
  Editor.CommandProcessor(K::Char, QChar(u'/'));
  Editor.CommandProcessor(K::Char, QChar(u'*'));
  EXPECT_EQ(LTypeAt(GetPosition(6, 3)), TVellocRangeType::ttBlockComment);
  // A line break inside the comment keeps the lines after it commented; one
  // deleted line takes the end of the comment away.
  Editor.SetText(QStringLiteral("/* a\nb */\nint c;"));
  Editor.SetTextPosition(GetPosition(2, 1));
  Editor.CommandProcessor(K::LineBreak);
  ASSERT_EQ(Editor.Lines()->GetTextStr(), QStringLiteral("/* a\nb\n */\nint c;"));
  EXPECT_EQ(LTypeAt(GetPosition(1, 1)), TVellocRangeType::ttBlockComment);
  EXPECT_EQ(LTypeAt(GetPosition(1, 2)), TVellocRangeType::ttBlockComment);
  EXPECT_NE(LTypeAt(GetPosition(1, 3)), TVellocRangeType::ttBlockComment);
  Editor.SetTextPosition(GetPosition(1, 2));
  Editor.CommandProcessor(K::DeleteLine);
  EXPECT_EQ(LTypeAt(GetPosition(1, 2)), TVellocRangeType::ttBlockComment);
}

// --- Synchronized edit, search results and word wrap follow the edits ------------------------

TEST_F(VellocEditingCommandsTest, TypingInASynchronizedEditReachesEveryOccurrence)
{
  Editor.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
  Start(QStringLiteral("foo = foo + foo\nfoo"), GetPosition(10, 0));
  TVellocSyncEdit* LSync = Editor.SyncEdit();
  // The selected word is the edited occurrence; the others are found.
  Editor.SetSelectionStartPosition(GetPosition(7, 0));
  Editor.SetSelectionEndPosition(GetPosition(10, 0));
  LSync->SetVisible(true);
  ASSERT_EQ(LSync->EditWidth(), 3);
  std::vector<TVellocTextPosition> LFound;
  for (const auto& LItem : LSync->SyncItems())
    LFound.push_back(*LItem);
  ASSERT_EQ(LFound, (std::vector<TVellocTextPosition>{GetPosition(1, 0), GetPosition(13, 0), GetPosition(1, 1)}));
  // Moving the selection start to the caret leaves nothing selected, so the typed "d" is inserted
  // rather than replacing the word.
  Editor.SetSelectionStartPosition(GetPosition(10, 0));
  Editor.CommandProcessor(K::Char, QChar(u'd'));
  EXPECT_EQ(Editor.Lines()->GetTextStr(), QStringLiteral("food = food + food\nfood"));
  // The caret moves from 10 to 12: one for its own "d" and one for the "d" added to the occurrence
  // before it on the line; the edited occurrence's start moves from 7 to 8 for that same "d".
  EXPECT_EQ(Editor.TextPosition(), GetPosition(12, 0));
  EXPECT_EQ(LSync->EditBeginPosition(), GetPosition(8, 0));
  EXPECT_EQ(LSync->EditWidth(), 4);
  Editor.CommandProcessor(K::Backspace);
  EXPECT_EQ(Editor.Lines()->GetTextStr(), QStringLiteral("foo = foo + foo\nfoo"));
  // Backspace does not reach before the edited occurrence.
  Editor.SetTextPosition(GetPosition(7, 0));
  Editor.CommandProcessor(K::Backspace);
  EXPECT_EQ(Editor.Lines()->GetTextStr(), QStringLiteral("foo = foo + foo\nfoo"));
  LSync->SetVisible(false);
}

TEST_F(VellocEditingCommandsTest, AnEditOfALineWithTheSearchTextRefreshesTheResults)
{
  Editor.Lines()->SetLineBreak(TVellocLineBreak::lbLF);
  Start(QStringLiteral("x\nab"), GetPosition(2, 0));
  Editor.Search()->SetSearchText(QStringLiteral("ab"));
  Editor.SearchAll();
  ASSERT_EQ(Editor.Search()->Items().size(), 1);
  // A new search goes to its first hit; the typing starts after the "x" again.
  Editor.SetTextPosition(GetPosition(2, 0));
  Editor.SetSelectionStartPosition(GetPosition(2, 0));
  Editor.CommandProcessor(K::Char, QChar(u'a'));
  EXPECT_EQ(Editor.Search()->Items().size(), 1);
  Editor.CommandProcessor(K::Char, QChar(u'b'));
  ASSERT_EQ(Editor.Search()->Items().size(), 2);
  // "xab" gives a second hit, listed before the first because it comes earlier in the text.
  EXPECT_EQ(Editor.Search()->Items().at(0).BeginTextPosition, GetPosition(2, 0));
  EXPECT_EQ(Editor.Search()->Items().at(0).EndTextPosition, GetPosition(4, 0));
  EXPECT_EQ(Editor.Search()->Items().at(1).BeginTextPosition, GetPosition(1, 1));
  Editor.CommandProcessor(K::Backspace);
  EXPECT_EQ(Editor.Search()->Items().size(), 1);
}

TEST_F(VellocEditingCommandsTest, WrappedRowsFollowTypingAndDeleting)
{
  Editor.RightMargin()->SetPosition(10);
  Editor.WordWrap()->SetWidth(TVellocWordWrapWidth::wwwRightMargin);
  Editor.WordWrap()->SetActive(true);
  Start(QStringLiteral("one two three\nfour"), GetPosition(1, 0));
  // Returns the row count as the edits left it and the count after a forced rebuild; the two must
  // match.
  const auto LRowsAfterRebuild = [&]
  {
    const int32_t LRows = Editor.LineNumbersCount();
    Editor.CreateLineNumbersCache(true);
    return std::pair(LRows, Editor.LineNumbersCount());
  };
  Editor.CreateLineNumbersCache(false);
  const int32_t LBefore = Editor.LineNumbersCount();
  for (const QChar C : QStringLiteral("eleven twelve "))
    Editor.CommandProcessor(K::Char, C);
  Editor.CreateLineNumbersCache(false);
  auto [LFollowed, LRebuilt] = LRowsAfterRebuild();
  EXPECT_EQ(LFollowed, LRebuilt);
  EXPECT_GT(LRebuilt, LBefore);
  // Fourteen forward deletes from the caret, after which the row count must be back to where it
  // began.
  for (int i = 0; i < 14; ++i)
    Editor.CommandProcessor(K::DeleteChar);
  Editor.CreateLineNumbersCache(false);
  std::tie(LFollowed, LRebuilt) = LRowsAfterRebuild();
  EXPECT_EQ(LFollowed, LRebuilt);
  EXPECT_EQ(LRebuilt, LBefore);
}

} // namespace
