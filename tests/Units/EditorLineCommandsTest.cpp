// The line, bookmark, flag and spell-check commands of the document tabs, as
// "probe tabs" drives them on a real tab manager.

#include "MainFormHome.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "TestSupport.h"
#include "Velloc.Lines.h"
#include "Velloc.Marks.h"
#include "Velloc.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace EditorLineCommandsTest
{

// As in the format tests, the first entry of "tabs" is the one open document.
QJsonObject Tab(const QJsonObject& AState)
{
  return AState[QStringLiteral("tabs")].toArray().at(0).toObject();
}

// A missing text reads as an empty string.
QString Text(const QJsonObject& AState)
{
  return Tab(AState)[QStringLiteral("text")].toString();
}

// [number, line] of every bookmark of the main editor.
QJsonArray Bookmarks(const QJsonObject& AState)
{
  // Only the first two fields of each mark are kept, so results compare with literal pairs such as
  // {2, 5}.
  QJsonArray LResult;
  for (const QJsonValue& LMark : Tab(AState)[QStringLiteral("bookmarks")].toArray().at(0).toArray())
    LResult.append(QJsonArray{LMark.toArray().at(0), LMark.toArray().at(1)});
  return LResult;
}

class EditorLineCommands : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(FHome.isValid()); }
  void Write(const QString& AName, const QByteArray& ABytes) const
  {
    // Parent folders are made first, so "Dictionaries/en_US.dic" lands under the home folder.
    QDir().mkpath(QFileInfo(FHome.filePath(AName)).absolutePath());
    QFile LFile(FHome.filePath(AName));
    // The assertion ends only this helper; the calling test goes on.
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(ABytes);
  }
  // Each run may take up to 120000 ms, in the fixture's own temporary folder.
  TTabsRun Run(const QStringList& AArguments) const { return RunProbeTabs(AArguments, FHome.path(), 120000); }

  QTemporaryDir FHome;
};

TEST_F(EditorLineCommands, DeleteDuplicateLinesKeepsTheFirstOfEachAndUndoesAtOnce)
{
  Write("a.txt", "a\nb\na\nA\nb");
  const TTabsRun LRun = Run({"open:a.txt", "cmd:DeleteDuplicateLines", "state", "cmd:Undo", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 2);
  // Lines compare case-sensitively: "A" stays, the second "a" and the last "b" go, and the first
  // of each keeps its place.
  EXPECT_EQ(Text(LRun.States[0]), QStringLiteral("a\nb\nA"));
  // One Undo gives back the whole text.
  EXPECT_EQ(Text(LRun.States[1]), QStringLiteral("a\nb\na\nA\nb"));
}

TEST_F(EditorLineCommands, TabsAndSpacesTradeTabWidthBlanksWithoutAlignment)
{
  Write("a.txt", "\tA\t\tB\n");
  Write("tabs.ini", "[Options]\nTabWidth=4\n");
  const TTabsRun LRun =
      Run({"--options", "tabs.ini", "open:a.txt", "cmd:TabsToSpaces", "state", "cmd:SpacesToTabs", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 2);
  // Each tab becomes four blanks wherever it stands: after "A" at column 5, a tab stop would need
  // only three.
  EXPECT_EQ(Text(LRun.States[0]), QStringLiteral("    A        B\n"));
  // Each run of four blanks becomes one tab again, giving the file back exactly.
  EXPECT_EQ(Text(LRun.States[1]), QStringLiteral("\tA\t\tB\n"));
}

TEST_F(EditorLineCommands, ToggleBookmark99TakesTheFirstFreeNumber)
{
  QByteArray LText;
  for (int i = 0; i < 12; ++i)
    LText += "l" + QByteArray::number(i) + "\n";
  Write("a.txt", LText);
  QStringList LSteps{"open:a.txt"};
  for (const int LNumber : {0, 1, 3})
    LSteps << QStringLiteral("caret:%1:1").arg(LNumber) << QStringLiteral("cmd:ToggleBookmark:%1").arg(LNumber);
  LSteps << "caret:5:1"
         << "cmd:ToggleBookmark:99"
         << "state";
  for (const int LNumber : {4, 5, 6, 7, 8})
    LSteps << QStringLiteral("caret:%1:1").arg(LNumber + 2) << QStringLiteral("cmd:ToggleBookmark:%1").arg(LNumber);
  LSteps << "caret:11:1"
         << "cmd:ToggleBookmark:99"
         << "state";
  const TTabsRun LRun = Run(LSteps);
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 2);
  const QJsonArray LFirst = Bookmarks(LRun.States[0]);
  EXPECT_TRUE(LFirst.contains(QJsonArray{2, 5})) << QJsonDocument(LFirst).toJson().constData();
  // 0, 1, 3 and the new 2.
  EXPECT_EQ(LFirst.size(), 4);
  // All nine taken: nothing more, nothing removed.
  const QJsonArray LAll = Bookmarks(LRun.States[1]);
  EXPECT_EQ(LAll.size(), 9);
  for (const QJsonValue& LMark : LAll)
    EXPECT_NE(LMark.toArray().at(1).toInt(), 11);
}

TEST_F(EditorLineCommands, GoToLineAsksForTheRangeOfTheNumbering)
{
  QByteArray LTen;
  for (int i = 1; i <= 10; ++i)
    LTen += "line " + QByteArray::number(i) + "\n";
  // Dropping the last break leaves exactly ten lines, not an eleventh empty one.
  LTen.chop(1);
  Write("a.txt", LTen);
  Write("zero.ini", "[Options]\nLeftMarginLineNumbersStartFrom=0\n");
  struct TCase
  {
    const char* Options;
    const char* Asked;
    const char* Answer;
  };
  // Each case gives the options, the expected end of the prompt (lowest, highest, start) and the
  // answer; the caret's line, index 2, shows as 3 when numbering starts at 1 and as 2 when it
  // starts at 0.
  for (const TCase& LCase : {TCase{nullptr, " 1 10 3", "int:10"}, TCase{"zero.ini", " 0 9 2", "int:9"}})
  {
    SCOPED_TRACE(LCase.Asked);
    QStringList LArguments;
    if (LCase.Options)
      LArguments << "--options" << LCase.Options;
    LArguments << "--answers" << LCase.Answer << "open:a.txt"
               << "caret:2:4"
               << "cmd:GoToLine"
               << "state";
    const TTabsRun LRun = Run(LArguments);
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
    ASSERT_EQ(LRun.Asked.size(), 1);
    EXPECT_TRUE(LRun.Asked[0].startsWith(QStringLiteral("int "))) << LRun.Asked[0].toStdString();
    EXPECT_TRUE(LRun.Asked[0].endsWith(QString::fromLatin1(LCase.Asked))) << LRun.Asked[0].toStdString();
    ASSERT_EQ(LRun.States.size(), 1);
    // The last line, at its first character.
    EXPECT_EQ(Tab(LRun.States[0])[QStringLiteral("caret")].toArray(), (QJsonArray{9, 1}));
  }
}

TEST_F(EditorLineCommands, ReadOnlyTurnsBothEditorsAndDimsOnlyWithTheOption)
{
  Write("a.txt", "text\n");
  Write("nodim.ini", "[Options]\nDocDimReadOnlyWhenNotActive=False\n");
  for (const bool LDim : {true, false})
  {
    SCOPED_TRACE(LDim);
    QStringList LArguments;
    if (!LDim)
      LArguments << "--options"
                 << "nodim.ini";
    // "split" gives the tab a second editor, so the toggle must reach both; cmd:ReadOnly asks for
    // the read-only state, and "result true" must be among the printed lines.
    LArguments << "open:a.txt"
               << "split"
               << "cmd:ToggleReadOnly"
               << "cmd:ReadOnly"
               << "state"
               << "cmd:ToggleReadOnly"
               << "state";
    const TTabsRun LRun = Run(LArguments);
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
    ASSERT_EQ(LRun.States.size(), 2);
    EXPECT_TRUE(LRun.Lines.contains(QStringLiteral("result true")));
    // One flag per editor of the split tab.
    EXPECT_EQ(Tab(LRun.States[0])[QStringLiteral("readOnly")].toArray(), (QJsonArray{true, true}));
    // Dimming follows DocDimReadOnlyWhenNotActive: on without an options file, off with nodim.ini.
    EXPECT_EQ(Tab(LRun.States[0])[QStringLiteral("dimmed")].toBool(), LDim);
    EXPECT_EQ(Tab(LRun.States[1])[QStringLiteral("readOnly")].toArray(), (QJsonArray{false, false}));
    // Leaving read-only removes the dimming, with or without the option.
    EXPECT_FALSE(Tab(LRun.States[1])[QStringLiteral("dimmed")].toBool());
  }
}

TEST_F(EditorLineCommands, ZoomReachesBothEditorsOfASplitTab)
{
  Write("a.txt", "text\n");
  const TTabsRun LRun = Run({"open:a.txt", "split", "cmd:Zoom:150", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 1);
  // One zoom per editor, both at 150.
  EXPECT_EQ(Tab(LRun.States[0])[QStringLiteral("zoom")].toArray(), (QJsonArray{150, 150}));
}

TEST_F(EditorLineCommands, TheTabFlagsToggleAndTrimmingTrimsAtOnce)
{
  // A tab trims trailing spaces by default: the first toggle turns it off.
  Write("a.txt", "one  \ntwo\t\n");
  // The second toggles of trim and simple mode turn them back; the two reload flags stay on.
  const TTabsRun LRun =
      Run({"open:a.txt", "cmd:ToggleTrimTrailingSpaces", "cmd:ToggleReloadAutomatically",
           "cmd:ToggleMoveCaretAtTheEndAfterReload", "cmd:ToggleSimpleMode", "state", "cmd:ToggleTrimTrailingSpaces",
           "cmd:ToggleSimpleMode", "cmd:TrimTrailingSpaces", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 2);
  // With trimming off, the blanks and tab at the line ends remain.
  EXPECT_EQ(Text(LRun.States[0]), QStringLiteral("one  \ntwo\t\n"));
  EXPECT_EQ(Tab(LRun.States[0])[QStringLiteral("flags")].toObject(),
            (QJsonObject{{"trimTrailingSpaces", false},
                         {"reloadAutomatically", true},
                         {"moveCaretAtTheEndAfterReload", true},
                         {"simpleMode", true}}));
  // TrimTrailingSpaces removes the blanks and tab at each line's end at once; the breaks stay.
  EXPECT_EQ(Text(LRun.States[1]), QStringLiteral("one\ntwo\n"));
  EXPECT_EQ(Tab(LRun.States[1])[QStringLiteral("flags")].toObject(),
            (QJsonObject{{"trimTrailingSpaces", true},
                         {"reloadAutomatically", true},
                         {"moveCaretAtTheEndAfterReload", true},
                         {"simpleMode", false}}));
  EXPECT_TRUE(LRun.Lines.contains(QStringLiteral("result true")));
}

// The words of a licence text with five misspellings among them.
QByteArray LicenceWords(QStringList& AWords)
{
  // A missing licence gives an empty array, which the test asserts against.
  QFile LLicence(QStringLiteral("/usr/share/common-licenses/GPL-3"));
  if (!LLicence.open(QIODevice::ReadOnly))
    return QByteArray();
  // Runs of two or more ASCII letters standing as whole words.
  static const QRegularExpression LWord(QStringLiteral("\\b[A-Za-z]{2,}\\b"));
  const QString LText = QString::fromUtf8(LLicence.readAll());
  QStringList LWords;
  for (const QRegularExpressionMatch& LMatch : LWord.globalMatch(LText))
    LWords << LMatch.captured();
  // At most the first 3000 words are kept.
  LWords = LWords.mid(0, 3000);
  // Each misspelling goes to the middle of the list as it then stands, so the five end up together
  // near index 1500.
  for (const char* LWrong : {"teh", "licnese", "Sofware", "recieve", "qwzxv"})
    LWords.insert(LWords.size() / 2, QString::fromLatin1(LWrong));
  // One word per line, in this order, so a line index in the results indexes AWords.
  AWords = LWords;
  return (LWords.join(u'\n') + u'\n').toUtf8();
}

TEST_F(EditorLineCommands, SpellCheckMarksWhatTheReferenceToolListsAndNotFromTheWorkingFolder)
{
  QStringList LWords;
  const QByteArray LBytes = LicenceWords(LWords);
  ASSERT_FALSE(LBytes.isEmpty());
  Write("words.txt", LBytes);
  Write("us.ini", "[Options]\nSpellCheckDictionary=en_US\nSpellCheckUnderlineType=1\n");
  // A dictionary in the working folder that knows only one word: were it
  // read, nearly every word would be marked.
  Write("Dictionaries/en_US.aff", "SET UTF-8\n");
  Write("Dictionaries/en_US.dic", "1\nteh\n");
  // Turns checking on with the dictionary and underline type that us.ini names.
  const TTabsRun LRun = Run({"--options", "us.ini", "open:words.txt", "cmd:ToggleSpellCheck", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  EXPECT_TRUE(LRun.Errors.isEmpty()) << LRun.Errors.join(u'\n').toStdString();
  ASSERT_EQ(LRun.States.size(), 1);
  EXPECT_TRUE(Tab(LRun.States[0])[QStringLiteral("spellCheck")].toBool());
  // Type 1 a plain underline, in the default stored colour "$006B6BFF".
  EXPECT_EQ(LRun.States[0][QStringLiteral("spellCheckUnderline")].toArray(),
            (QJsonArray{int(TVellocUnderline::ulUnderline), QStringLiteral("#FF6B6B")}));
  QStringList LOurs;
  // Each error is [line, column, length]; with one word per line the column must be 1, and the
  // line indexes LWords.
  for (const QJsonValue& LError : Tab(LRun.States[0])[QStringLiteral("spellErrors")].toArray())
  {
    const QJsonArray LItem = LError.toArray();
    const QString LWord = LWords.value(LItem.at(0).toInt());
    EXPECT_EQ(LItem.at(1).toInt(), 1);
    // The word cut to the error's length, which equals hunspell's entry only when the whole word
    // is marked.
    LOurs << LWord.left(LItem.at(2).toInt());
  }
  QProcess LTool;
  // hunspell -l lists the misspelled words of the file, one per line, using the system en_US
  // dictionary.
  LTool.start(QStringLiteral("hunspell"), {QStringLiteral("-l"), QStringLiteral("-d"),
                                           QStringLiteral("/usr/share/hunspell/en_US"), FHome.filePath("words.txt")});
  ASSERT_TRUE(LTool.waitForFinished(120000));
  const QStringList LTheirs = QString::fromUtf8(LTool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_TRUE(LOurs.contains(QStringLiteral("recieve")));
  // Same words in the same order as the system dictionary gives.
  EXPECT_EQ(LOurs, LTheirs);
}

TEST_F(EditorLineCommands, AnUnknownDictionaryIsShownOnceAndTheOptionStaysOn)
{
  Write("a.txt", "some words\n");
  Write("none.ini", "[Options]\nSpellCheckDictionary=xx_NOWHERE\n");
  const TTabsRun LRun = Run({"--options", "none.ini", "open:a.txt", "cmd:ToggleSpellCheck", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  // The missing dictionary shows one message.
  EXPECT_EQ(LRun.Errors.size(), 1) << LRun.Errors.join(u'\n').toStdString();
  ASSERT_EQ(LRun.States.size(), 1);
  // Spell check stays on though no dictionary loads, and the text is untouched.
  EXPECT_TRUE(Tab(LRun.States[0])[QStringLiteral("spellCheck")].toBool());
  EXPECT_EQ(Text(LRun.States[0]), QStringLiteral("some words\n"));
}

TEST_F(EditorLineCommands, WithoutADocumentTheCommandsDoNothing)
{
  // No file is opened, so each command meets a tab manager without a document.
  const TTabsRun LRun =
      Run({"cmd:DeleteDuplicateLines", "cmd:TabsToSpaces", "cmd:ToggleBookmark:99", "cmd:GoToBookmarks:3",
           "cmd:ClearBookmarks", "cmd:GoToLine", "cmd:ToggleReadOnly", "cmd:ToggleTrimTrailingSpaces",
           "cmd:ToggleSpellCheck", "cmd:ShowInfo", "cmd:Zoom:150", "cmd:ReadOnly", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  // No command asks a question or shows an error.
  EXPECT_TRUE(LRun.Asked.isEmpty());
  EXPECT_TRUE(LRun.Errors.isEmpty());
  // cmd:ReadOnly has no tab to report on and prints "result false".
  EXPECT_TRUE(LRun.Lines.contains(QStringLiteral("result false")));
}

// The menus, shortcuts and scripts reach the commands through the dispatcher.
TEST(EditorLineCommandsDispatch, TheCommandsReachTheActiveTab)
{
  using enum TEditorCommand;
  TMainFormHome LHome;
  const QStringList LArguments = LHome.Start({"-noini"});
  {
    // The inner block destroys the form before LHome goes out of scope.
    TMainForm LForm(LArguments);
    LForm.show();
    // Each listed command must report itself available once the form is shown.
    for (const TEditorCommand LCommand : {ecDeleteDuplicateLines,
                                          ecSpacesToTabs,
                                          ecTabsToSpaces,
                                          ecSortAsc,
                                          ecTrimBoth,
                                          ecToggleCase,
                                          ecMoveSelection,
                                          ecToggleBookmark,
                                          ecGoToBookmark,
                                          ecClearBookmarks,
                                          ecGoToLine,
                                          ecCollapseAll,
                                          ecExpandAllUpFromSelectedLine,
                                          ecFileToggleReadOnly,
                                          ecToggleTrimTrailingSpaces,
                                          ecToggleSimpleMode,
                                          ecToggleReloadAutomatically,
                                          ecToggleMoveCaretAtTheEndAfterReload,
                                          ecToggleSpellCheck,
                                          ecSpellCheckFindNextError,
                                          ecSpellCheckFindPreviousError,
                                          ecFileInfo,
                                          ecFileProperties,
                                          ecEditorZoom})
      EXPECT_TRUE(IsCommandAvailable(LCommand)) << EditorCommandName(LCommand).toStdString();
    // ActiveEditor gives the active document's tabs and GetActiveEditor the editor in them;
    // commands go through the form, checks through the editor.
    TEditor* LTabs = LForm.ActiveEditor();
    TVelloc* LEditor = LTabs->GetActiveEditor();
    ASSERT_NE(LEditor, nullptr);
    LForm.ProcessCommand(ecInsertText, QStringLiteral("b\na\nb\nc"));
    // Sorting gives a, b, b, c, so the adjacent "b" is what the next command removes.
    LForm.ProcessCommand(ecSortAsc);
    LForm.ProcessCommand(ecDeleteDuplicateLines);
    EXPECT_EQ(LEditor->Text(), QStringLiteral("a\nb\nc"));
    // Bookmark 3 of the menus is the control's number 2.
    LForm.ProcessCommand(ecMoveCaretY, 1);
    LForm.ProcessCommand(ecToggleBookmark, 3);
    ASSERT_NE(LEditor->Bookmarks()->Find(2), nullptr);
    EXPECT_EQ(LEditor->Bookmarks()->Find(2)->Line(), 1);
    LForm.ProcessCommand(ecMoveCaretY, 0);
    LForm.ProcessCommand(ecGoToBookmark, 3);
    EXPECT_EQ(LEditor->TextPosition().Line, 1);
    LForm.ProcessCommand(ecFileToggleReadOnly);
    EXPECT_TRUE(LEditor->ReadOnly());
    // The toggle sets both the editor and its tabs object to read-only.
    EXPECT_TRUE(LTabs->ReadOnly());
    LForm.ProcessCommand(ecDeleteDuplicateLines);
    EXPECT_EQ(LEditor->Text(), QStringLiteral("a\nb\nc"));
  }
}

} // namespace EditorLineCommandsTest
