// The editing commands of the document tabs: what each sends to the focused
// editor, the insertions, the clipboard's failures, pasting into the search
// text, and the dispatcher's route from the menus and scripts to them.

#include "MainFormHome.h"
#include "MyControl.PageControl.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <variant>

namespace EditorCommandsTest
{

using enum TEditorCommand;

// What reached an editor's command hook; nothing of it runs.
class THook
{
public:
  // One recorded call: the command's code, its character as a char16_t and its data.
  struct TCall
  {
    TVellocCommand Command;
    char16_t Char;
    TVellocCommandData Data;
  };

  // The hook is registered when the object is built and removed when it is destroyed, so its
  // lifetime is the recording window. Copying is deleted so that each registration has exactly one
  // owner to remove it.
  explicit THook(TVelloc* AEditor) : FEditor(AEditor) { FEditor->RegisterCommandHandler(Method(), nullptr); }
  ~THook() { FEditor->UnregisterCommandHandler(Method()); }
  THook(const THook&) = delete;
  THook& operator=(const THook&) = delete;

  QList<TCall> Calls;

private:
  // Binds Hook to this object as the editor's hook-event type; registering and unregistering both
  // build it from the same object and member.
  TVellocHookedCommandEvent Method()
  {
    return MakeMethod<void(QObject*, bool, bool&, TVellocCommand&, QChar&, const TVellocCommandData&)>(this,
                                                                                                       &THook::Hook);
  }
  void Hook(QObject*, bool AAfterProcessing, bool& AHandled, TVellocCommand& ACommand, QChar& AChar,
            const TVellocCommandData& AData)
  {
    // Only the call made before processing is recorded, so each command shows up once in Calls.
    if (AAfterProcessing)
      return;
    Calls.append({ACommand, AChar.unicode(), AData});
    AHandled = true;
  }

  TVelloc* FEditor;
};

// A tab manager in a window of its own, as the main window has one.
class TTabs
{
public:
  TTabs()
  {
    // The layout and page control are parented to FWindow; the tab manager is built on the control
    // after the window has been shown.
    auto* LLayout = new QVBoxLayout(&FWindow);
    FControl = new TMyPageControl(&FWindow);
    LLayout->addWidget(FControl);
    // A button-type sheet is put on the control first, and then no page is left active, before
    // TEditor takes over the control.
    auto* LNewTab = new TsTabSheet();
    LNewTab->SetTabType(TTabType::ttButton);
    LNewTab->SetPageControl(FControl);
    FControl->SetActivePage(nullptr);
    FWindow.resize(600, 400);
    FWindow.show();
    Editor = std::make_unique<TEditor>(FControl, nullptr);
    // The counter is increased before it is used, so the first new tab is Untitled1, then
    // Untitled2.
    Editor->GetNewFilename = [this] { return QStringLiteral("Untitled%1").arg(++FUntitled); };
  }

  QWidget FWindow;
  TMyPageControl* FControl = nullptr;
  std::unique_ptr<TEditor> Editor;
  int FUntitled = 0;
};

// One command that takes no argument: a name for the trace, the TEditor member to call, and the
// code and character the hook has to see.
struct TRow
{
  const char* Name;
  void (TEditor::*Method)();
  TVellocCommand Command;
  char16_t Char;
};

// The commands that are one call of the focused editor's command processor.
const TRow CRows[] = {
    {"MoveCaretLeft", &TEditor::MoveCaretLeft, 1, 0},
    {"MoveCaretRight", &TEditor::MoveCaretRight, 2, 0},
    {"MoveCaretUp", &TEditor::MoveCaretUp, 3, 0},
    {"MoveCaretDown", &TEditor::MoveCaretDown, 4, 0},
    {"MovePreviousWord", &TEditor::MovePreviousWord, 5, 0},
    {"MoveNextWord", &TEditor::MoveNextWord, 6, 0},
    {"MoveCaretLineBegin", &TEditor::MoveCaretLineBegin, 7, 0},
    {"MoveCaretLineEnd", &TEditor::MoveCaretLineEnd, 8, 0},
    {"MoveCaretPageUp", &TEditor::MoveCaretPageUp, 9, 0},
    {"MoveCaretPageDown", &TEditor::MoveCaretPageDown, 10, 0},
    {"MoveCaretPageLeft", &TEditor::MoveCaretPageLeft, 11, 0},
    {"MoveCaretPageRight", &TEditor::MoveCaretPageRight, 12, 0},
    {"MoveCaretPageTop", &TEditor::MoveCaretPageTop, 13, 0},
    {"MoveCaretPageBottom", &TEditor::MoveCaretPageBottom, 14, 0},
    {"MoveCaretTop", &TEditor::MoveCaretTop, 15, 0},
    {"MoveCaretBottom", &TEditor::MoveCaretBottom, 16, 0},
    {"SelectionLeft", &TEditor::SelectionLeft, 101, 0},
    {"SelectionRight", &TEditor::SelectionRight, 102, 0},
    {"SelectionUp", &TEditor::SelectionUp, 103, 0},
    {"SelectionDown", &TEditor::SelectionDown, 104, 0},
    {"SelectionWordLeft", &TEditor::SelectionWordLeft, 105, 0},
    {"SelectionWordRight", &TEditor::SelectionWordRight, 106, 0},
    {"SelectionLineBegin", &TEditor::SelectionLineBegin, 107, 0},
    {"SelectionLineEnd", &TEditor::SelectionLineEnd, 108, 0},
    {"SelectionPageUp", &TEditor::SelectionPageUp, 109, 0},
    {"SelectionPageDown", &TEditor::SelectionPageDown, 110, 0},
    {"SelectionPageLeft", &TEditor::SelectionPageLeft, 111, 0},
    {"SelectionPageRight", &TEditor::SelectionPageRight, 112, 0},
    {"SelectionPageTop", &TEditor::SelectionPageTop, 113, 0},
    {"SelectionPageBottom", &TEditor::SelectionPageBottom, 114, 0},
    {"SelectionEditorTop", &TEditor::SelectionEditorTop, 115, 0},
    {"SelectionEditorBottom", &TEditor::SelectionEditorBottom, 116, 0},
    {"SelectionWord", &TEditor::SelectionWord, 121, 0},
    {"ScrollUp", &TEditor::ScrollUp, 211, 0},
    {"ScrollDown", &TEditor::ScrollDown, 212, 0},
    {"ScrollLeft", &TEditor::ScrollLeft, 213, 0},
    {"ScrollRight", &TEditor::ScrollRight, 214, 0},
    {"InsertMode", &TEditor::InsertMode, 221, 0},
    {"OverwriteMode", &TEditor::OverwriteMode, 222, 0},
    {"InsertBackspace", &TEditor::InsertBackspace, 501, 0},
    {"Clear", &TEditor::Clear, 502, 0},
    {"DeleteBeginningOfLine", &TEditor::DeleteBeginningOfLine, 503, u'T'},
    {"DeleteCharForward", &TEditor::DeleteCharForward, 504, 0},
    {"DeleteEndOfLine", &TEditor::DeleteEndOfLine, 505, u'Y'},
    {"DeleteLine", &TEditor::DeleteLine, 506, u'Y'},
    {"DeleteWhitespaceBackward", &TEditor::DeleteWhitespaceBackward, 507, 8},
    {"DeleteWhitespaceForward", &TEditor::DeleteWhitespaceForward, 508, 127},
    {"DeleteWord", &TEditor::DeleteWord, 509, u'W'},
    {"DeleteWordBackward", &TEditor::DeleteWordBackward, 510, 8},
    {"DeleteWordForward", &TEditor::DeleteWordForward, 511, 127},
    {"InsertLineBreak", &TEditor::InsertLineBreak, 512, 0},
    {"InsertLine", &TEditor::InsertLine, 513, u'N'},
    {"IncreaseIndent", &TEditor::IncreaseIndent, 610, u'I'},
    {"DecreaseIndent", &TEditor::DecreaseIndent, 611, u'U'},
    {"InsertTab", &TEditor::InsertTab, 612, 0},
    {"MoveLineUp", &TEditor::MoveLineUp, 701, 0},
    {"MoveLineDown", &TEditor::MoveLineDown, 702, 0},
    {"ToggleLineComment", &TEditor::ToggleLineComment, 900, 0},
    {"ToggleBlockComment", &TEditor::ToggleBlockComment, 901, 0},
};

// Char is true when the argument replaces the caret's character index and false when it replaces
// its line.
struct TCoordinateRow
{
  const char* Name;
  void (TEditor::*Method)(int32_t);
  TVellocCommand Command;
  bool Char;
};

// X and Y share one code, 17 or 117; only the position in the data tells them apart.
const TCoordinateRow CCoordinateRows[] = {
    {"MoveCaretX", &TEditor::MoveCaretX, 17, true},
    {"MoveCaretY", &TEditor::MoveCaretY, 17, false},
    {"SelectionCaretX", &TEditor::SelectionCaretX, 117, true},
    {"SelectionCaretY", &TEditor::SelectionCaretY, 117, false},
};

// The tabs of a probe run's state, and their first one's text.
QJsonObject FirstTab(const QJsonObject& AState)
{
  // When the tabs array is empty, at(0) gives an undefined value, so the result is an empty object
  // and TextOf gives an empty string.
  return AState[QStringLiteral("tabs")].toArray().at(0).toObject();
}

QString TextOf(const QJsonObject& AState)
{
  return FirstTab(AState)[QStringLiteral("text")].toString();
}

class EditorCommandsRun : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(FHome.isValid()); }
  void Write(const QString& AName, const QByteArray& ABytes) const
  {
    QFile LFile(FHome.filePath(AName));
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(ABytes);
  }
  // A file that cannot be opened reads as empty bytes, so the test compares against an empty array
  // instead of stopping.
  QByteArray Read(const QString& AName) const
  {
    QFile LFile(FHome.filePath(AName));
    return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
  }
  // Each run starts the probe with FHome as its home, so the relative names in the steps resolve
  // against the files written there.
  TTabsRun Run(const QStringList& AArguments) const { return RunProbeTabs(AArguments, FHome.path(), 60000); }

  QTemporaryDir FHome;
};

TEST(EditorCommandsTable, EachCommandSendsItsCodeAndCharacterOnce)
{
  TTabs LTabs;
  LTabs.Editor->New();
  TVelloc* LEditor = LTabs.Editor->GetFocusedEditor();
  ASSERT_NE(LEditor, nullptr);
  LEditor->SetText(QStringLiteral("one two\nthree four\n"));
  LEditor->SetTextPosition({3, 1});
  THook LHook(LEditor);
  for (const TRow& LRow : CRows)
  {
    SCOPED_TRACE(LRow.Name);
    LHook.Calls.clear();
    (LTabs.Editor.get()->*LRow.Method)();
    ASSERT_EQ(LHook.Calls.size(), 1);
    EXPECT_EQ(LHook.Calls[0].Command, LRow.Command);
    EXPECT_EQ(LHook.Calls[0].Char, LRow.Char);
    // A command without an argument carries empty data.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(LHook.Calls[0].Data));
  }
  // The typed character goes as it is.
  LHook.Calls.clear();
  // A character outside ASCII is passed on unchanged, with the generic character command.
  LTabs.Editor->InsertChar(u'ä');
  ASSERT_EQ(LHook.Calls.size(), 1);
  EXPECT_EQ(LHook.Calls[0].Command, TKeyCommands::Char);
  EXPECT_EQ(LHook.Calls[0].Char, u'ä');
  // The caret's position with one coordinate replaced is the data.
  for (const TCoordinateRow& LRow : CCoordinateRows)
  {
    SCOPED_TRACE(LRow.Name);
    LHook.Calls.clear();
    (LTabs.Editor.get()->*LRow.Method)(7);
    ASSERT_EQ(LHook.Calls.size(), 1);
    EXPECT_EQ(LHook.Calls[0].Command, LRow.Command);
    EXPECT_EQ(LHook.Calls[0].Char, 0);
    ASSERT_TRUE(std::holds_alternative<TVellocTextPosition>(LHook.Calls[0].Data));
    const auto LPosition = std::get<TVellocTextPosition>(LHook.Calls[0].Data);
    EXPECT_EQ(LPosition.Char, LRow.Char ? 7 : 3);
    EXPECT_EQ(LPosition.Line, LRow.Char ? 1 : 7);
  }
}

TEST(EditorCommandsTable, WithoutADocumentTabNoCommandSendsAnything)
{
  TTabs LTabs;
  LTabs.Editor->New();
  TVelloc* LEditor = LTabs.Editor->GetFocusedEditor();
  ASSERT_NE(LEditor, nullptr);
  LEditor->SetText(QStringLiteral("kept\n"));
  LEditor->SetModified(false);
  THook LHook(LEditor);
  // With no active page there is no focused editor, so every call below has to find nothing to act
  // on.
  LTabs.Editor->SetActivePage(nullptr);
  ASSERT_EQ(LTabs.Editor->GetFocusedEditor(), nullptr);
  for (const TRow& LRow : CRows)
    (LTabs.Editor.get()->*LRow.Method)();
  for (const TCoordinateRow& LRow : CCoordinateRows)
    (LTabs.Editor.get()->*LRow.Method)(2);
  LTabs.Editor->InsertChar(u'x');
  LTabs.Editor->Undo();
  LTabs.Editor->Redo();
  LTabs.Editor->Cut();
  LTabs.Editor->Copy(true);
  LTabs.Editor->Paste();
  LTabs.Editor->SelectAll();
  LTabs.Editor->InsertText(QStringLiteral("x"));
  LTabs.Editor->InsertNull();
  LTabs.Editor->InsertControlCharacter(QStringLiteral("\x07"));
  LTabs.Editor->InsertDateTime();
  LTabs.Editor->InsertGUID();
  LTabs.Editor->InsertHexColor();
  // The hook saw nothing, and the text and the modified flag are as they were set before it was
  // installed.
  EXPECT_TRUE(LHook.Calls.isEmpty());
  EXPECT_EQ(LEditor->Text(), QStringLiteral("kept\n"));
  EXPECT_FALSE(LEditor->Modified());
}

TEST_F(EditorCommandsRun, GoToTheSplitEditorWhileItHasTheFocus)
{
  Write("a.txt", "one\ntwo\n");
  // The first command goes to the only editor. After "split" and "focus:editor", the next two go
  // to the split editor that now has the focus.
  const TTabsRun LRun = Run({"open:a.txt", "cmd:DeleteLine", "state", "split", "focus:editor", "cmd:MoveCaretX:2",
                             "cmd:InsertLine", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 2);
  // Each command is recorded as a pair of code and character, here DeleteLine's 506 with 'Y', as
  // in CRows.
  EXPECT_EQ(LRun.States[0][QStringLiteral("commands")].toArray(), (QJsonArray{QJsonArray{506, 'Y'}}));
  EXPECT_EQ(TextOf(LRun.States[0]), QStringLiteral("two\n"));
  // The split editor has the focus: the commands go there, and the line
  // inserted marks the tab.
  EXPECT_EQ(LRun.States[1][QStringLiteral("commands")].toArray(),
            (QJsonArray{QJsonArray{17, 0}, QJsonArray{513, 'N'}}));
  // The text after the DeleteLine, "two\n", plus the inserted line, gives two line breaks.
  EXPECT_EQ(TextOf(LRun.States[1]).count(u'\n'), 2);
  EXPECT_EQ(FirstTab(LRun.States[1])[QStringLiteral("caption")].toString(), QStringLiteral("a.txt~"));
}

TEST_F(EditorCommandsRun, InsertTagPutsTheCaretBetweenTheTags)
{
  Write("a.txt", "ab\n");
  // Each InsertTag asks once, and the three answers are used in order: "b", an empty name, then
  // cancel.
  const TTabsRun LRun = Run({"--answers", "text:b,text:,cancel", "open:a.txt", "caret:0:2", "cmd:InsertTag", "state",
                             "cmd:InsertTag", "state", "cmd:InsertTag", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 3);
  EXPECT_EQ(LRun.Asked, QStringList(3, QStringLiteral("input Insert HTML/XML Tags ")));
  EXPECT_EQ(TextOf(LRun.States[0]), QStringLiteral("a<b></b>b\n"));
  // Caret pairs read as a line and a character index one past the characters before it. "a<b>" is
  // four characters, so the caret between the tags reads 5; in state 1, "a<b><>" gives 7.
  EXPECT_EQ(FirstTab(LRun.States[0])[QStringLiteral("caret")].toArray(), (QJsonArray{0, 5}));
  EXPECT_EQ(FirstTab(LRun.States[0])[QStringLiteral("caption")].toString(), QStringLiteral("a.txt~"));
  // No name: a pair of empty tags, the caret between them.
  EXPECT_EQ(TextOf(LRun.States[1]), QStringLiteral("a<b><></></b>b\n"));
  EXPECT_EQ(FirstTab(LRun.States[1])[QStringLiteral("caret")].toArray(), (QJsonArray{0, 7}));
  // Cancel: nothing.
  EXPECT_EQ(TextOf(LRun.States[2]), TextOf(LRun.States[1]));
  EXPECT_EQ(FirstTab(LRun.States[2])[QStringLiteral("caret")].toArray(), (QJsonArray{0, 7}));
}

TEST_F(EditorCommandsRun, InsertHexColorReplacesTheWordAtTheCaretAsOneUndo)
{
  struct TCase
  {
    const char* Caret;
    const char* Asked;
    const char* Text;
  };
  // The caret steps name line and character in the same way as the state. In "color: #FF8000;", 10
  // falls inside the colour word and 15 comes just after it. On the second line, 3 falls inside
  // "plain".
  const TCase LCases[] = {
      // Inside the colour word and just after it.
      {"caret:0:10", "color #FF8000", "color: #0A0B0C;\n"},
      {"caret:0:15", "color #FF8000", "color: #0A0B0C;\n"},
      // A word that is no colour is replaced too; the dialog starts at none.
      {"caret:1:3", "color none", "color: #FF8000;\n#0A0B0C\n"},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Caret);
    Write("a.css", "color: #FF8000;\nplain\n");
    const TTabsRun LRun = Run(
        {"--answers", "color:#0a0b0c", "open:a.css", LCase.Caret, "cmd:InsertHexColor", "state", "cmd:Undo", "state"});
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
    ASSERT_EQ(LRun.States.size(), 2);
    // The dialog starts at the colour under the caret, or at none when the word there is not a
    // colour.
    EXPECT_EQ(LRun.Asked, QStringList{LCase.Asked});
    const QString LText = TextOf(LRun.States[0]);
    EXPECT_TRUE(LText.startsWith(QString::fromLatin1(LCase.Text))) << LText.toStdString();
    EXPECT_EQ(FirstTab(LRun.States[0])[QStringLiteral("selection")].toArray(), QJsonArray());
    // One undo gives the file's text back.
    EXPECT_EQ(TextOf(LRun.States[1]), QStringLiteral("color: #FF8000;\nplain\n"));
    EXPECT_FALSE(FirstTab(LRun.States[1])[QStringLiteral("modified")].toBool());
  }
  // Cancelled: the text and the caret stay, no word is left selected.
  Write("a.css", "color: #FF8000;\n");
  const TTabsRun LRun = Run({"--answers", "cancel", "open:a.css", "caret:0:10", "cmd:InsertHexColor", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  EXPECT_EQ(TextOf(LRun.States[0]), QStringLiteral("color: #FF8000;\n"));
  EXPECT_EQ(FirstTab(LRun.States[0])[QStringLiteral("selection")].toArray(), QJsonArray());
  EXPECT_EQ(FirstTab(LRun.States[0])[QStringLiteral("caret")].toArray(), (QJsonArray{0, 10}));
}

TEST_F(EditorCommandsRun, InsertionsGoInAtTheCaret)
{
  Write("a.txt", "ab\n");
  // Four insertions at the caret, then a save, a GUID, an Undo of that GUID, and a date and time;
  // the InsertText without an argument adds nothing, as the saved bytes show.
  const TTabsRun LRun = Run({"--answers", "cancel", "open:a.txt", "caret:0:2", "cmd:InsertNull",
                             "cmd:InsertControlCharacter:\\x07", "cmd:InsertText:<<", "cmd:InsertText", "state", "save",
                             "cmd:InsertGUID", "state", "cmd:Undo", "cmd:InsertDateTime", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 3);
  // The NUL is written as byte 0.
  EXPECT_EQ(Read("a.txt"), QByteArray("a\0\a<<b\n", 7));
  EXPECT_EQ(FirstTab(LRun.States[0])[QStringLiteral("caption")].toString(), QStringLiteral("a.txt~"));
  // A GUID in braces in upper-case hex, grouped 8-4-4-4-12, inserted after "<<".
  const QRegularExpression LGuid(QStringLiteral("^a\\x00\\x07<<\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}b\\n$"));
  EXPECT_TRUE(LGuid.match(TextOf(LRun.States[1])).hasMatch()) << TextOf(LRun.States[1]).toStdString();
  // The locale's short date, a blank and its long time.
  const QString LText = TextOf(LRun.States[2]);
  // After the Undo, the five characters "a", NUL, BEL, "<", "<" come first and "b\n" comes last,
  // so 5 are skipped and 7 in all are removed.
  const QString LInserted = LText.mid(5, LText.size() - 7);
  const QLocale LLocale = QLocale::system();
  const QString LDate = LLocale.toString(QDate::currentDate(), QLocale::ShortFormat);
  // The locale's long form of 11:22:33 is escaped, and each number is swapped for a digit pattern,
  // so the time of the run matches; the hour may have one or two digits.
  QString LTime = QRegularExpression::escape(LLocale.toString(QTime(11, 22, 33), QLocale::LongFormat));
  LTime.replace(QStringLiteral("11"), QStringLiteral("\\d{1,2}"))
      .replace(QStringLiteral("22"), QStringLiteral("\\d{2}"))
      .replace(QStringLiteral("33"), QStringLiteral("\\d{2}"));
  EXPECT_TRUE(
      QRegularExpression(u'^' + QRegularExpression::escape(LDate) + u' ' + LTime + u'$').match(LInserted).hasMatch())
      << LInserted.toStdString();
}

TEST_F(EditorCommandsRun, AClipboardThatStaysHeldIsReportedOnlyWithTheOption)
{
  Write("a.txt", "cut me\n");
  Write("quiet.ini", "[Options]\nShowOpenClipboardErrorMessage=False\n");
  // The same steps run with the error message shown by default and again with the option switched
  // off.
  for (const bool LShown : {true, false})
  {
    SCOPED_TRACE(LShown);
    QStringList LArguments;
    if (!LShown)
      LArguments << "--options"
                 << "quiet.ini";
    LArguments << "open:a.txt"
               << "clip:before"
               << "clipfail:1"
               << "cmd:SelectionLineEnd"
               << "cmd:Cut"
               << "cmd:Copy"
               << "state";
    const TTabsRun LRun = Run(LArguments);
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
    // While the clipboard cannot be opened, Cut and Copy each report an error, and Cut leaves its
    // text in place; the clipboard keeps "before" in both runs.
    if (LShown)
    {
      ASSERT_EQ(LRun.Errors.size(), 2);
      EXPECT_TRUE(LRun.Errors[0].startsWith(QStringLiteral("Cannot open clipboard:"))) << LRun.Errors[0].toStdString();
    }
    else
      EXPECT_TRUE(LRun.Errors.isEmpty()) << LRun.Errors.join(u'\n').toStdString();
    EXPECT_EQ(TextOf(LRun.States[0]), QStringLiteral("cut me\n"));
    EXPECT_EQ(LRun.States[0][QStringLiteral("clipboard")].toString(), QStringLiteral("before"));
  }
}

TEST_F(EditorCommandsRun, PasteWithTheFocusAwaySetsTheSearchTexts)
{
  Write("a.txt", "text\n");
  Write("shared.ini", "[Options]\nSearchVisible=True\n");
  Write("own.ini", "[Options]\nSearchVisible=True\nFileSpecificSearch=True\n");
  // The first run shares the search text across files; the second keeps it per file, so the shared
  // text stays empty.
  for (const bool LShared : {true, false})
  {
    SCOPED_TRACE(LShared);
    // With the focus away from the editor, Paste goes into the search text and leaves the document
    // unmodified. Back in the editor, it goes in at the caret.
    const TTabsRun LRun = Run({"--options", LShared ? "shared.ini" : "own.ini", "open:a.txt", "clip:sought",
                               "focus:away", "cmd:Paste", "state", "focus:editor", "cmd:Paste", "state"});
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
    ASSERT_EQ(LRun.States.size(), 2);
    EXPECT_EQ(TextOf(LRun.States[0]), QStringLiteral("text\n"));
    EXPECT_FALSE(FirstTab(LRun.States[0])[QStringLiteral("modified")].toBool());
    EXPECT_EQ(FirstTab(LRun.States[0])[QStringLiteral("searchText")].toString(), QStringLiteral("sought"));
    EXPECT_EQ(LRun.States[0][QStringLiteral("sharedSearchText")].toString(),
              LShared ? QStringLiteral("sought") : QString());
    // In the editor it is pasted into the text.
    EXPECT_EQ(TextOf(LRun.States[1]), QStringLiteral("soughttext\n"));
  }
}

TEST_F(EditorCommandsRun, UndoBackToTheSavedTextClearsTheCaptionsMark)
{
  Write("a.txt", "text\n");
  // The x typed marks the caption; undoing back to the saved text removes the mark and the
  // modified state. Redo brings both back, and copying the whole text shows it on the clipboard.
  const TTabsRun LRun = Run({"open:a.txt", "type:x", "state", "cmd:Undo", "state", "cmd:Redo", "state", "cmd:SelectAll",
                             "cmd:Copy", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 4);
  EXPECT_EQ(FirstTab(LRun.States[0])[QStringLiteral("caption")].toString(), QStringLiteral("a.txt~"));
  EXPECT_EQ(FirstTab(LRun.States[1])[QStringLiteral("caption")].toString(), QStringLiteral("a.txt"));
  EXPECT_FALSE(LRun.States[1][QStringLiteral("modifiedEditors")].toBool());
  EXPECT_EQ(TextOf(LRun.States[1]), QStringLiteral("text\n"));
  EXPECT_EQ(TextOf(LRun.States[2]), QStringLiteral("xtext\n"));
  EXPECT_TRUE(LRun.States[2][QStringLiteral("modifiedEditors")].toBool());
  EXPECT_EQ(LRun.States[3][QStringLiteral("clipboard")].toString(), QStringLiteral("xtext\n"));
}

// The menus, shortcuts and scripts reach the commands through the dispatcher.
TEST(EditorCommandsDispatch, TheCommandsReachTheActiveTabWhileTheWindowLives)
{
  TMainFormHome LHome;
  // The -noini arguments from Start give the form a home without a settings file.
  const QStringList LArguments = LHome.Start({"-noini"});
  {
    // The block ends the form's life before the last check, which expects the commands to be
    // unavailable once it is gone.
    TMainForm LForm(LArguments);
    // Undo acts on an editor a person sees.
    LForm.show();
    for (const TEditorCommand LCommand : {ecMoveCaretY, ecSelectionWordRight, ecDeleteLine, ecInsertTag, ecUndo, ecRedo,
                                          ecSelectAll, ecCut, ecCopy, ecCopyWithLineNumbers, ecPaste})
      EXPECT_TRUE(IsCommandAvailable(LCommand)) << EditorCommandName(LCommand).toStdString();
    TVelloc* LEditor = LForm.ActiveEditor()->GetActiveEditor();
    ASSERT_NE(LEditor, nullptr);
    LForm.ProcessCommand(ecInsertText, QStringLiteral("one\ntwo\nthree"));
    LForm.ProcessCommand(ecMoveCaretY, 1);
    LForm.ProcessCommand(ecMoveCaretX, 2);
    LForm.ProcessCommand(ecSelectionLineEnd);
    LForm.ProcessCommand(ecInsertControlCharacter, QStringLiteral("\x07"));
    EXPECT_EQ(LEditor->Text(), QStringLiteral("one\nt\x07\nthree"));
    // A single Undo takes back the control character and restores the selected "wo".
    LForm.ProcessCommand(ecUndo);
    EXPECT_EQ(LEditor->Text(), QStringLiteral("one\ntwo\nthree"));
    // The character is the text's second one.
    LForm.ProcessCommand(ecMoveCaretLineEnd);
    // Only the second character of the argument goes in, at the end of "two".
    LForm.ProcessCommand(ecInsertChar, QStringLiteral("#!"));
    EXPECT_EQ(LEditor->Text(), QStringLiteral("one\ntwo!\nthree"));
  }
  EXPECT_FALSE(IsCommandAvailable(ecMoveCaretY));
}

} // namespace EditorCommandsTest
