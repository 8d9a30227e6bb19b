/*
 * Tests the spell checker on its own and inside the editor. The standalone tests cover the mapping
 * of encoding names to code pages, the wrap-around search over misspelt positions, the messages
 * raised when the library or dictionary fails, and word conversion for an 8-bit dictionary. The
 * editor tests attach a checker with the English dictionary loaded, run DoSpellCheck, then edit
 * lines and check that the stored items shift or drop. A final test checks that bookmarks follow
 * deleted lines.
 */
#include "TestSupport.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.Lines.h"
#include "Velloc.Marks.h"
#include "Velloc.SpellCheck.h"
#include "VellocEditorTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Dictionary path given to SetFilename; the retry test and every editor test expect it to load.
const QString SEnglish = QStringLiteral("/usr/share/hunspell/en_US");
// Compared in full with the raised message, so any change to the checker's text must be copied
// here.
const QString SLoadError = QStringLiteral(
    "Can't load spell check dynamic link library (DLL).\r\n\r\nCheck the DLL version - 32-bit application can't "
    "work with 64-bit version and vice versa.");
const QString SInitError = QStringLiteral("Can't initialize spell check engine.");

// Returns the message of a spell-check exception thrown by the action, or an empty string if it
// returns normally; other exception types reach gtest and fail the test.
QString Raised(const std::function<void()>& AAction)
{
  try
  {
    AAction();
  }
  catch (const EVellocSpellCheckException& E)
  {
    return E.Message();
  }
  return QString();
}
} // namespace

TEST(VellocSpellCheck, EncodingNamesMapToCodePages)
{
  const struct
  {
    const char* Name;
    uint16_t CodePage;
  } LCases[] = {{"ISO8859-15", 28605},
                {"UTF-8", 65001},
                {"microsoft-cp1251", 1251},
                {"iso-8859-2", 28592},
                {"ISO8859-13", 28603},
                {"KOI8-R", 20866},
                {"koi8-u", 21866},
                {"windows-1250", 1250},
                {"windows-x", 28591},
                {"ISO8859-11", 28591},
                {"", 28591}};
  // Names not in the table, including "windows-x", "ISO8859-11" and the empty name, all expect
  // 28591.
  for (const auto& LCase : LCases)
    EXPECT_EQ(TVellocSpellCheck::CodePageOfEncoding(QString::fromLatin1(LCase.Name)), LCase.CodePage) << LCase.Name;
}

TEST(VellocSpellCheck, ErrorItemIndexesWrapAround)
{
  TVellocSpellCheck LCheck;
  // With no items, both searches report -1.
  EXPECT_EQ(LCheck.GetNextErrorItemIndex({1, 0}), -1);
  EXPECT_EQ(LCheck.GetPreviousErrorItemIndex({1, 0}), -1);
  LCheck.Items() = {{3, 0}, {7, 2}};
  const struct
  {
    TVellocTextPosition Position;
    int32_t Next;
    int32_t Previous;
  } LCases[] = {
      {{1, 0}, 0, 1}, // before the first: next is the first, previous wraps to the last
      {{3, 0}, 1, 1}, {{5, 1}, 1, 0}, {{7, 2}, 0, 0}, {{1, 9}, 0, 1}, // after the last: next wraps
  };
  // Next finds the first item strictly after the position and Previous the last one strictly
  // before, each wrapping at the ends: at {3, 0}, which is item 0, both give 1.
  for (const auto& LCase : LCases)
  {
    EXPECT_EQ(LCheck.GetNextErrorItemIndex(LCase.Position), LCase.Next)
        << LCase.Position.Char << "," << LCase.Position.Line;
    EXPECT_EQ(LCheck.GetPreviousErrorItemIndex(LCase.Position), LCase.Previous)
        << LCase.Position.Char << "," << LCase.Position.Line;
  }
}

TEST(VellocSpellCheck, FailuresRaiseTheirTextsAndARetryOpens)
{
  TVellocSpellCheck LCheck;
  // With no dictionary, every word counts as correct, but asking for suggestions raises an error.
  EXPECT_TRUE(LCheck.IsCorrectlyWritten(QStringLiteral("tehx")));
  EXPECT_EQ(Raised([&] { LCheck.GetSuggestions(QStringLiteral("tehx")); }),
            QStringLiteral("Operation requires a dictionary to be loaded first"));

  LCheck.SetLibraryName(QStringLiteral("libno-such-spelling-library.so.0"));
  EXPECT_EQ(Raised([&] { LCheck.SetFilename(SEnglish); }), SLoadError);
  // A relative path is never looked up in the current folder.
  LCheck.SetLibraryName(QStringLiteral("./libhunspell-1.7.so.0"));
  EXPECT_EQ(Raised([&] { LCheck.SetFilename(SEnglish); }), SLoadError);
  // A library without the functions does not count as bound.
  LCheck.SetLibraryName(QStringLiteral("libc.so.6"));
  // The library loads but cannot be initialised, so the init message is raised rather than the
  // load message.
  EXPECT_EQ(Raised([&] { LCheck.SetFilename(SEnglish); }), SInitError);
  EXPECT_FALSE(LCheck.Opened());

  LCheck.SetLibraryName(QString::fromLatin1(TVellocSpellCheck::DefaultLibraryName));
  // An empty result means nothing was raised.
  EXPECT_EQ(Raised([&] { LCheck.SetFilename(SEnglish); }), QString());
  EXPECT_TRUE(LCheck.Opened());
  EXPECT_EQ(LCheck.CodePage(), 65001);
  EXPECT_FALSE(LCheck.IsCorrectlyWritten(QStringLiteral("Teh")));
  EXPECT_TRUE(LCheck.GetSuggestions(QStringLiteral("Teh")).contains(QStringLiteral("The")));

  // A failed load after a good one leaves the checker closed.
  EXPECT_EQ(Raised([&] { LCheck.SetFilename(FixturePath(QStringLiteral("editor-control/spell/missing"))); }),
            SInitError);
  EXPECT_FALSE(LCheck.Opened());
}

TEST(VellocSpellCheck, AnEightBitDictionaryConvertsWords)
{
  TVellocSpellCheck LCheck;
  LCheck.SetFilename(FixturePath(QStringLiteral("editor-control/spell/latin9")));
  // The fixture dictionary's encoding maps to the ISO8859-15 code page from the table above.
  EXPECT_EQ(LCheck.CodePage(), 28605);
  EXPECT_TRUE(LCheck.IsCorrectlyWritten(QStringLiteral("café")));
  EXPECT_TRUE(LCheck.IsCorrectlyWritten(QStringLiteral("hello")));
  // Latin-9 has no "ł": the word cannot be in the dictionary.
  EXPECT_FALSE(LCheck.IsCorrectlyWritten(QStringLiteral("słowo")));
  EXPECT_TRUE(LCheck.GetSuggestions(QStringLiteral("cafe")).contains(QStringLiteral("café")));

  // Long words go through whole, with no fixed buffer.
  const QString LLong = QString(4999, u'é') + u'x';
  // 5000 characters in all.
  EXPECT_FALSE(LCheck.IsCorrectlyWritten(LLong));
  EXPECT_NO_THROW(LCheck.GetSuggestions(LLong));
}

struct VellocSpellCheckEditorTest : public TVellocEditorTest
{
  TVellocSpellCheck Check;

  // The dictionary is loaded before the checker is attached, and the spell-check option is added
  // to the existing options.
  void SetUp() override
  {
    TVellocEditorTest::SetUp();
    Check.SetFilename(SEnglish);
    Editor.SetSpellCheck(&Check);
    Editor.SetOptions(Editor.Options() + TVellocOptions{TVellocOption::eoSpellCheck});
  }
  // Keeps only the line of each item, for checks where the columns do not matter.
  QList<int32_t> ItemLines() const
  {
    QList<int32_t> LLines;
    for (const TVellocTextPosition& LItem : Check.Items())
      LLines.append(LItem.Line);
    return LLines;
  }
};

TEST_F(VellocSpellCheckEditorTest, CommentsAreCheckedAndEditsMoveTheItems)
{
  // With this highlighter, only words inside comments are checked.
  Editor.Highlighter()->LoadFromFile(FixturePath(QStringLiteral("editor-control/highlighters/c-like.json")));
  ASSERT_TRUE(Editor.Highlighter()->Loaded());
  const QStringList LText = {
      QStringLiteral("/* Teh block"),         // 0
      QStringLiteral("   still Teh */"),      // 1
      QStringLiteral("int tehx = 1; // Teh"), // 2
      QStringLiteral("// a b x teh2 fine"),   // 3
      QStringLiteral("int y;"),               // 4
      QStringLiteral("// Teh five"),          // 5
      QStringLiteral("// six"),               // 6
      QStringLiteral("// seven"),             // 7
      QStringLiteral("// eight"),             // 8
      QStringLiteral("// nine Teh"),          // 9
  };
  Editor.SetText(LText.join(u'\n'));
  Editor.DoSpellCheck();
  const QList<TVellocTextPosition> LExpected = {{4, 0}, {10, 1}, {18, 2}, {4, 5}, {9, 9}};
  EXPECT_EQ(Check.Items(), LExpected);
  // The caret ends after the first misspelt word.
  EXPECT_EQ(Editor.TextPosition(), (TVellocTextPosition{7, 0}));

  Editor.Lines()->DeleteLines(5, 3);
  EXPECT_EQ(ItemLines(), (QList<int32_t>{0, 1, 2, 6}));
  Editor.Lines()->Insert(1, QStringLiteral("// Teh again"));
  EXPECT_EQ(ItemLines(), (QList<int32_t>{0, 1, 2, 3, 7}));
  Editor.Lines()->Put(1, QStringLiteral("// fixed"));
  EXPECT_EQ(ItemLines(), (QList<int32_t>{0, 2, 3, 7}));
  // Closing the block comment early turns line 2 into code: its word is dropped.
  Editor.Lines()->Put(0, QStringLiteral("/* Teh block */"));
  EXPECT_EQ(ItemLines(), (QList<int32_t>{0, 3, 7}));
}

TEST_F(VellocSpellCheckEditorTest, WithoutCommentsCodeWordsAreChecked)
{
  // With no highlighter loaded, the whole text is checked. "tehx" at column 5 and "Teh" at column
  // 1 are reported, but "teh2" and "x_teh" are not.
  Editor.SetText(QStringLiteral("int tehx = 1;\nTeh a teh2 x_teh fine"));
  Editor.DoSpellCheck();
  const QList<TVellocTextPosition> LExpected = {{5, 0}, {1, 1}};
  EXPECT_EQ(Check.Items(), LExpected);
}

TEST_F(VellocSpellCheckEditorTest, BookmarksFollowDeletedLines)
{
  QStringList LText;
  for (int i = 0; i < 12; ++i)
    LText << QStringLiteral("line %1").arg(i);
  Editor.SetText(LText.join(u'\n'));
  Editor.SetBookmark(0, {1, 4});
  Editor.SetBookmark(1, {1, 9});
  Editor.SetTextPosition({1, 3});
  for (int i = 0; i < 3; ++i)
    Editor.CommandProcessor(TKeyCommands::DeleteLine);
  ASSERT_EQ(Editor.Bookmarks()->Count(), 2);
  EXPECT_EQ(Editor.Bookmarks()->Items(0)->Line(), 3);
  EXPECT_EQ(Editor.Bookmarks()->Items(1)->Line(), 6);
}
