// Script commands and command files: reading a command text, the command
// list, the file format, and the commands run on the real window.

#include "../RaRuraru/FoundationTestSupport.h"
#include "FileDialog.h"
#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.RunCommands.Utils.h"
#include "Scrivora.RunCommands.h"

#include "TestSupport.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using enum TEditorCommand;

// Renders an argument the way the expected strings spell it. An integer becomes its digits, text
// goes inside double quotes without escaping, an object becomes the word object, and anything else
// becomes none. For example, the text say "hi" (x) comes out as "say "hi" (x)". The checks run in
// this order, so an argument that reports more than one kind is described by the first kind that
// matches.
QString Describe(const TCommandArg& AArg)
{
  if (AArg.IsInteger())
    return QString::number(AArg.Integer());
  if (AArg.IsText())
    return '"' + AArg.Text() + '"';
  if (AArg.IsObject())
    return "object";
  return "none";
}

// "ecName argument", the kind of a command without the dispatcher, or
// nothing; then the reports.
QString Describe(const TScriptCommand& ACommand)
{
  using enum TScriptCommand::TKind;
  QString LText;
  // skNothing leaves the text empty. A command that reads to nothing and has no reports therefore
  // describes as the empty string, which is what rows such as ":" and "ToggleBookmark" expect.
  switch (ACommand.Kind)
  {
  case skNothing: break;
  case skCommand: LText = EditorCommandName(ACommand.Command) + ' ' + Describe(ACommand.Argument); break;
  case skClickButton: LText = "click " + ACommand.Name; break;
  case skSleep: LText = "sleep " + QString::number(ACommand.Milliseconds); break;
  // An empty page name gives "page " with a trailing blank; the trimmed call below turns it into
  // "page", as the Nowhere row expects.
  case skSelectMenuPage: LText = "page " + ACommand.Name; break;
  }
  QStringList LParts;
  if (!LText.isEmpty())
    LParts.append(LText.trimmed());
  // Reports follow the command text, joined with " | ". For example, FileOpen(a.txt) gives
  // "ecFileOpen none | Invalid file parameter in FileOpen(a.txt)". Without a command text, only
  // the reports are joined.
  return (LParts + ACommand.Reports).join(" | ");
}

// The reports while it lives.
class TReports
{
public:
  // Installs a writer that appends every reported message to Lines and keeps the writer it
  // replaced, so the destructor can put that one back. Instances that overlap in time must end in
  // reverse order of creation, which scoped locals give.
  TReports()
  {
    FOld = SetCommandErrorWriter([this](const QString& AMessage) { Lines.append(AMessage); });
  }
  ~TReports() { SetCommandErrorWriter(FOld); }
  // Messages in the order they were reported. Tests clear this list between steps so that they
  // compare only the newest reports.
  QStringList Lines;

private:
  TCommandErrorWriter FOld;
};

// Records what reaches the operation of a command while it lives.
class TRecorder
{
public:
  // Replaces the operation of one command with one that logs "ecName argument" into Calls. A test
  // thus sees which argument got past the window's checks, without the real operation running. The
  // destructor reinstalls the old operation.
  explicit TRecorder(TEditorCommand ACommand) : FCommand(ACommand)
  {
    // The lambda captures this, so any command run while it is installed must run within the
    // recorder's lifetime.
    FOld = SetCommandOperation(ACommand, [this](TMainForm&, const TCommandArg& AData)
                               { Calls.append(EditorCommandName(FCommand) + ' ' + Describe(AData)); });
  }
  ~TRecorder() { SetCommandOperation(FCommand, FOld); }
  QStringList Calls;

private:
  TEditorCommand FCommand;
  TCommandOperation FOld;
};

// A window over an empty settings folder, not reading the settings file.
class TScriptHome
{
public:
  // Copies the global AppParams, resets them to defaults and reads them as if started with -noini,
  // so every test starts from the same parameters. The destructor restores the copy.
  TScriptHome() : FSavedParams(AppParams)
  {
    AppParams = TAppParams();
    ReadAppParams({"-noini"});
  }
  ~TScriptHome() { AppParams = FSavedParams; }
  // Joins with a slash. Path("") therefore ends in a slash and names the folder itself, which the
  // test of files that are not regular uses.
  QString Path(const QString& AName) const { return FHome.Path() + "/" + AName; }
  // Writes the bytes to a file under the folder, truncating any earlier file of that name, and
  // returns its path.
  QString File(const QString& AName, const QByteArray& ABytes) const
  {
    QFile LFile(Path(AName));
    LFile.open(QIODevice::WriteOnly);
    LFile.write(ABytes);
    return LFile.fileName();
  }

private:
  TTempHome FHome;
  TAppParams FSavedParams;
};

// Counts one kind of event of an object while it lives.
class TEventCounter : public QObject
{
public:
  // Installs itself as an event filter on the object and increments the referenced counter for
  // each event of the given type. Returning false passes every event on, so counting does not
  // change the object's behaviour. The counter is held by reference and must outlive the filter.
  TEventCounter(QObject* AObject, QEvent::Type AType, int32_t& ACount) : FType(AType), FCount(ACount)
  {
    AObject->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* AEvent) override
  {
    if (AEvent->type() == FType)
      ++FCount;
    return false;
  }

private:
  QEvent::Type FType;
  int32_t& FCount;
};

// Lets the event loop run until the condition holds or five seconds passed.
bool WaitFor(const std::function<bool()>& ACondition)
{
  // Polls in 10 ms steps through QTest::qWait, which also processes events, so queued work can run
  // while waiting. The result comes from a last check after the loop, so a condition that turns
  // true right at the deadline still counts.
  QElapsedTimer LTimer;
  LTimer.start();
  while (!ACondition() && LTimer.elapsed() < 5000)
    QTest::qWait(10);
  return ACondition();
}

QStringList TabCaptions(const TMainForm& AForm)
{
  QStringList LCaptions;
  // Reads the window's test state as JSON and returns the tab captions of the first column in
  // order. Missing keys give empty values, so the list comes back empty rather than failing.
  const QJsonObject LState = QJsonDocument::fromJson(AForm.TestStateJson()).object();
  for (const QJsonValue& LTab : LState.value("columns").toArray().at(0).toObject().value("tabs").toArray())
    LCaptions.append(LTab.toObject().value("caption").toString());
  return LCaptions;
}

} // namespace

// Pairs command texts with the described result of reading them. The rows show that one leading
// colon and surrounding blanks are dropped. ASCII letters of a name match in any case, but a
// non-ASCII letter must match exactly, so Ä passes and ä does not. An integer may be hex with $,
// 0x or x, and may have leading blanks. Trailing text or overflow gives 0, as in "150 " or
// 99999999999.
TEST(RunCommandText, ReadsNameAndParameterAsTheCommandListWritesThem)
{
  struct TRow
  {
    QString Text;
    QString Expected;
  };
  // Rows with an empty expected string read to nothing and report nothing, e.g. ToggleBookmark
  // with no parameter or with 0, ToggleCase(Shout) and MoveSelection(Sideways). Some rows, like
  // InsertText(""), both yield a dispatcher command and report a bad parameter. A quoted file name
  // keeps its inner parentheses and quotes, while a bare name such as a.txt is reported. Names of
  // control characters, codings, formats, directions and menu pages match regardless of case;
  // SelectActiveMenuPage(tools) gives the page Tools.
  const TRow LRows[] = {
      {"FileNew", "ecFileNew none"},
      {"filenew", "ecFileNew none"},
      {"FILENEW", "ecFileNew none"},
      {":FileNew", "ecFileNew none"},
      {"  FileNew \t", "ecFileNew none"},
      {":  FileNew ", "ecFileNew none"},
      {"::FileNew", "Unknown command: :FileNew"},
      {":", ""},
      {"   ", ""},
      {"", ""},
      {"Xyz", "Unknown command: Xyz"},
      {"Fxyz", "Unknown command: Fxyz"},
      {"1FileNew", "Unknown command: 1FileNew"},
      {"FileCloseAll", "Unknown command: FileCloseAll"},
      {u"FileClose\u00C4ll"_qs, "ecFileCloseAll none"},
      {u"fileclose\u00C4llother"_qs, "ecFileCloseAllOther none"},
      {u"FileClose\u00E4ll"_qs, u"Unknown command: FileClose\u00E4ll"_qs},
      {"ToggleBookmarkList", "ecToggleBookmarkList none"},
      {"ToggleBookmark(3)", "ecToggleBookmark 3"},
      {"ToggleBookmark", ""},
      {"ToggleBookmark(0)", ""},
      {"ToggleBookmark(10)", "ecToggleBookmark 10"},
      {"GoToBookmark(0)", "ecGoToBookmark 0"},
      {"GoToBookmark($A)", "ecGoToBookmark 10"},
      {"GoToBookmark( 0x5)", "ecGoToBookmark 5"},
      {"GoToBookmark(x7)", "ecGoToBookmark 7"},
      {"GoToBookmark(-2)", "ecGoToBookmark -2"},
      {"GoToBookmark(3x)", "ecGoToBookmark 0"},
      {"GoToBookmark(99999999999)", "ecGoToBookmark 0"},
      {"FileOpenInBrowser", "ecFileOpenInBrowser none"},
      {"FileOpen(\"a(1).txt\")", "ecFileOpen \"a(1).txt\""},
      {"FileOpen(\"say \"hi\" (x)\")", "ecFileOpen \"say \"hi\" (x)\""},
      {"FileOpen(a.txt)", "ecFileOpen none | Invalid file parameter in FileOpen(a.txt)"},
      {":FileOpen(\"\")", "ecFileOpen none | Invalid file parameter in :FileOpen(\"\")"},
      {"FileSaveAs(\"/tmp/b.txt\")", "ecFileSaveAs \"/tmp/b.txt\""},
      {"HTMLExport()", "Invalid file parameter in HTMLExport()"},
      {"MacroOpen(\"m.mac\")", "ecMacroOpen \"m.mac\""},
      {"InsertText(\"\")", "ecInsertText \"\" | Invalid file parameter in InsertText(\"\")"},
      {"JoinText(, )", "ecJoinText \", \""},
      {"JoinText()", "ecJoinText \"\" | Invalid command parameter in JoinText()"},
      {"SplitText(;", "ecSplitText \"\" | Invalid command parameter in SplitText(;"},
      {"InsertChar(x)", "ecInsertControlCharacter \"x\""},
      {"InsertChar(\"x\")", "ecInsertControlCharacter \"\"\""},
      {"InsertChar()", "Invalid command parameter in InsertChar()"},
      {"InsertControlCharacter(nel)", u"ecInsertControlCharacter \"\u0085\""_qs},
      {"InsertControlCharacter(NUL)", u"ecInsertControlCharacter \"\u001A\""_qs},
      {"InsertControlCharacter(zwsp)", u"ecInsertControlCharacter \"\u200B\""_qs},
      {"InsertControlCharacter(NULL)", "Control character \"NULL\" does not exists."},
      {"Decode(base64)", "ecDecode 2"},
      {"Encode(URL)", "ecEncode 19"},
      {"Decode(Base65)", "Coding \"Base65\" does not exists."},
      {"Decode()", "Invalid command parameter in Decode() | Coding \"\" does not exists."},
      {"FormatFile(xmlminify)", "ecFormatFile 6"},
      {"FormatFile(YAML)", "Format \"YAML\" does not exists."},
      {"ToggleCase(KeywordsTitle)", "ecToggleCase 8"},
      {"ToggleCase(Shout)", ""},
      {"MoveSelection(up)", "ecMoveSelection 1"},
      {"MoveSelection(Right)", "ecMoveSelection 4"},
      {"MoveSelection(Sideways)", ""},
      {"ZoomEditor(150)", "ecEditorZoom 150"},
      {"ZoomEditor(150 )", "ecEditorZoom 0"},
      {"ZoomEditor", "ecEditorZoom 0"},
      {"LineWrap(80)", "ecLineWrap 80"},
      {"LineWrap", "ecLineWrap 0"},
      {"MoveCaretX(4)", "ecMoveCaretX 4"},
      {"SelectionCaretY(0)", ""},
      {"OutputSelectAll", "ecOutputSelection 2"},
      {"OutputUnselectAll", "ecOutputSelection 0"},
      {"ShowOutputBookmarks", "ecOutputBookmarks none"},
      {"ToggleMiniMap", "ecToggleMinimap none"},
      {"ClipboardCopyWithLineNumbers", "ecCopyWithLineNumbers none"},
      {"DirectoryClose", "ecCloseDirectory none"},
      {"FoldingExpandLine", "ecExpandLine none"},
      {"ClickButton(YesToAll)", "click YesToAll"},
      {"Sleep(250)", "sleep 250"},
      {"Sleep(-1)", "sleep 0"},
      {"SelectActiveMenuPage(tools)", "page Tools"},
      {"SelectActiveMenuPage(Nowhere)", "page"},
  };
  // The streamed text names the failing row, since a single loop checks all rows.
  for (const TRow& LRow : LRows)
    EXPECT_EQ(Describe(ParseScriptCommand(LRow.Text)).toStdString(), LRow.Expected.toStdString())
        << LRow.Text.toStdString();
}

TEST(RunCommandText, EveryListedNameIsACommand)
{
  const QStringList LNames = ScriptCommandNames();
  // The fixed number of listed names. The same count is asserted for the list text and for the
  // program's output, so all three must change together.
  ASSERT_EQ(LNames.size(), 263);
  for (const QString& LListed : LNames)
  {
    // A listed entry may carry a parameter description after the name, as in "Decode(coding)".
    // Only the part before the first parenthesis is the command name.
    const QString LName = LListed.left(LListed.indexOf('(') < 0 ? LListed.size() : LListed.indexOf('('));
    // With a parameter of each kind, so that no reading fails.
    QString LText = LName;
    // An entry whose parameter begins with a quote gets a quoted text, and the others get a
    // number. Every name is thus read with a well-formed parameter, so the check stays about the
    // name.
    if (LListed.contains("(\""))
      LText += "(\"x\")";
    else if (LListed.contains('('))
      LText += "(1)";
    const TScriptCommand LCommand = ParseScriptCommand(LText);
    EXPECT_FALSE(Describe(LCommand).contains("Unknown command")) << LText.toStdString();
    // Entries listed without a parameter are read with none at all and must give a dispatcher
    // command rather than a click, a sleep or a page. LineWrap is left out of this check.
    if (!LListed.contains('(') && LName != "LineWrap")
    {
      EXPECT_EQ(LCommand.Kind, TScriptCommand::TKind::skCommand) << LText.toStdString();
    }
  }
}

TEST(RunCommandList, NamesPaddedToColumn41WithCRLF)
{
  const QString LText = CommandListText();
  ASSERT_TRUE(LText.endsWith("\r\n"));
  // Cutting the final CR LF before splitting keeps an empty last element out of the count.
  const QStringList LLines = LText.chopped(2).split("\r\n");
  ASSERT_EQ(LLines.size(), 263);
  EXPECT_FALSE(LText.chopped(2).contains('\n') && LText.count('\n') != LText.count("\r\n"));
  for (qsizetype LIndex = 0; LIndex < LLines.size(); ++LIndex)
  {
    const QString& LLine = LLines[LIndex];
    // The lines must follow the order of ScriptCommandNames.
    EXPECT_TRUE(LLine.startsWith(ScriptCommandNames()[LIndex])) << LLine.toStdString();
    // Index 40 must hold a non-blank character, so the padding of each line stops exactly there; a
    // description starting one column later would fail. For example, the 14 characters of
    // Decode(coding) are followed by blanks up to index 40.
    EXPECT_EQ(LLine.indexOf(QRegularExpression("\\S", QRegularExpression::NoPatternOption), 40), 40)
        << LLine.toStdString();
  }
  // A whole line for an entry with a parameter: its description lists the allowed values,
  // separated by bars.
  EXPECT_TRUE(LLines.contains("Decode(coding)                          Decode text. coding = "
                              "ASCIIDecimal|Base32|Base64|Base85|Base91|Base128|Base256|Base1024|Base4096|"
                              "Base64WithLineBreaks|Binary|Hex|HexWithoutSpaces|HTML|Octal|Rotate5|Rotate13|"
                              "Rotate18|Rotate47|URL"));
  EXPECT_TRUE(LLines.contains("DeleteWordBackward                      Delete word backward"));
  EXPECT_TRUE(LLines.contains("ToggleWordWrap                          Toggle word wrap"));
  // Searched in the whole text together with its CR LF, so this also checks that the entry's line
  // ends right after ZWSP.
  EXPECT_TRUE(LText.contains("InsertControlCharacter(character)       Insert control character. character = "
                             "ACK|BS|BEL|CAN|CR|DLE|DC1|DC2|DC3|DC4|EM|ETX|EOT|ETB|ENQ|ESC|FS|FF|GS|LF|LS|NAK|"
                             "NEL|NUL|PS|RS|SI|SO|SOH|STX|SYN|US|VT|ZWSP\r\n"));
}

TEST(RunCommandFileFormat, EveryEncodingGivesTheSameCommands)
{
  // The lines are split on CR LF, on LF and on a lone CR; the last two commands are parted only by
  // \r. Kept lines are trimmed. Blank lines and lines starting with //, #, ;, ', a colon, a digit
  // or a parenthesis are dropped, so only three commands remain.
  const QString LText = "// build\r\n  FileNew  \r\n\r\n# number sign\n:FileNew\n; semi\n' quote\n"
                        "1FileNew\n(FileNew)\nInsertText(\"caf\u00E9 \u00C4\")\rToggleWordWrap";
  const QStringList LExpected{"FileNew", "InsertText(\"caf\u00E9 \u00C4\")", "ToggleWordWrap"};
  const QByteArray LUtf8 = LText.toUtf8();
  QStringEncoder LLittle(QStringEncoder::Utf16LE);
  QStringEncoder LBig(QStringEncoder::Utf16BE);
  // toLatin1 gives é and Ä as the same single bytes they have in cp1252. This row expects bytes
  // that carry no mark and are not valid UTF-8 to be read as cp1252.
  QByteArray LCp1252 = LText.toLatin1();
  struct TRow
  {
    const char* Name;
    QByteArray Bytes;
  };
  // The UTF-16 rows begin with the little-endian and big-endian byte order marks added by hand
  // before the encoded text.
  const TRow LRows[] = {
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + LUtf8},
      {"UTF-8 without one", LUtf8},
      {"UTF-16 LE", "\xFF\xFE" + QByteArray(LLittle(LText))},
      {"UTF-16 BE", "\xFE\xFF" + QByteArray(LBig(LText))},
      {"cp1252", LCp1252},
  };
  for (const TRow& LRow : LRows)
    EXPECT_EQ(CommandFileCommands(LRow.Bytes), LExpected) << LRow.Name;
  // A letter outside the basic plane begins a command.
  EXPECT_EQ(CommandFileCommands(QString(u"\U0001D400bc\n"_qs).toUtf8()), QStringList{u"\U0001D400bc"_qs});
  // Empty input yields no commands.
  EXPECT_TRUE(CommandFileCommands("").isEmpty());
}

// The rows go to one window in sequence, so the expected tabs of each row follow from the rows
// before it; the window starts with Untitled1.
TEST(RunCommandWindow, TextsRunThroughTheDispatcherOrAreReported)
{
  TScriptHome LHome;
  const QString LParens = LHome.File("a(1).txt", "one\n");
  TMainForm LForm({"-noini"});
  LForm.show();
  TReports LReports;
  // Recorders stand in for five operations. Their rows show the argument that reached the
  // operation instead of running it.
  TRecorder LBookmark(ecToggleBookmark);
  TRecorder LGoTo(ecGoToBookmark);
  TRecorder LZoom(ecEditorZoom);
  TRecorder LInsert(ecInsertControlCharacter);
  TRecorder LDecode(ecDecode);
  struct TRow
  {
    QString Text;
    QStringList Reached;
    QStringList Reports;
    QStringList Tabs;
  };
  const QString LOpen = "FileOpen(\"" + LParens + "\")";
  // Compared with reading alone, the window adds range checks. ToggleBookmark(10),
  // GoToBookmark(0), ZoomEditor(5000) and ZoomEditor(150 ), which read as 0, are reported and
  // reach nothing, while ToggleBookmark(3) arrives as 2. Each FileNew replaces the untouched
  // document before it (Untitled2, then Untitled3). Opening the file replaces Untitled3, and the
  // last row closes every tab.
  const TRow LRows[] = {
      {":filenew", {}, {}, {"Untitled2"}},
      {":  FileNew ", {}, {}, {"Untitled3"}},
      {"::FileNew", {}, {"Unknown command: :FileNew"}, {"Untitled3"}},
      {":", {}, {}, {"Untitled3"}},
      {":Fxyz", {}, {"Unknown command: Fxyz"}, {"Untitled3"}},
      {":ToggleBookmark(3)", {"ecToggleBookmark 2"}, {}, {"Untitled3"}},
      {":ToggleBookmark(10)", {}, {"Invalid command parameter in :ToggleBookmark(10)"}, {"Untitled3"}},
      {":GoToBookmark(0)", {}, {"Invalid command parameter in :GoToBookmark(0)"}, {"Untitled3"}},
      {":GoToBookmark(9)", {"ecGoToBookmark 9"}, {}, {"Untitled3"}},
      {":ZoomEditor(150 )", {}, {"Invalid command parameter in :ZoomEditor(150 )"}, {"Untitled3"}},
      {":ZoomEditor(5000)", {}, {"Invalid command parameter in :ZoomEditor(5000)"}, {"Untitled3"}},
      {":ZoomEditor(150)", {"ecEditorZoom 150"}, {}, {"Untitled3"}},
      {":InsertControlCharacter(nel)", {u"ecInsertControlCharacter \"\u0085\""_qs}, {}, {"Untitled3"}},
      {":InsertControlCharacter(NULL)", {}, {"Control character \"NULL\" does not exists."}, {"Untitled3"}},
      {":Decode(Base65)", {}, {"Coding \"Base65\" does not exists."}, {"Untitled3"}},
      {":Decode(Base64)", {"ecDecode 2"}, {}, {"Untitled3"}},
      {":SelectActiveFileFromDirectory", {}, {"Command not available: :SelectActiveFileFromDirectory"}, {"Untitled3"}},
      {":" + LOpen, {}, {}, {"a(1).txt"}},
      {":FileCloseAll", {}, {"Unknown command: FileCloseAll"}, {"a(1).txt"}},
      {u":FileClose\u00C4ll"_qs, {}, {}, {}},
  };
  for (const TRow& LRow : LRows)
  {
    // Reports are cleared for each row, but recorder calls accumulate, so this row's calls are the
    // slice added after LBefore.
    LReports.Lines.clear();
    const QStringList LBefore = LBookmark.Calls + LGoTo.Calls + LZoom.Calls + LInsert.Calls + LDecode.Calls;
    LForm.HandleCopyDataText(LRow.Text);
    const QStringList LAfter = LBookmark.Calls + LGoTo.Calls + LZoom.Calls + LInsert.Calls + LDecode.Calls;
    EXPECT_EQ(LAfter.mid(LBefore.size()), LRow.Reached) << LRow.Text.toStdString();
    EXPECT_EQ(LReports.Lines, LRow.Reports) << LRow.Text.toStdString();
    EXPECT_EQ(TabCaptions(LForm), LRow.Tabs) << LRow.Text.toStdString();
  }
  EXPECT_FALSE(TabCaptions(LForm).contains("a(1).txt"));
}

TEST(RunCommandWindow, CommandFileRunsItsCommandsInOrderAndReportsMistakes)
{
  TScriptHome LHome;
  // Of these lines, the comment, the blank line and those starting with #, a colon or a digit are
  // dropped. "  FileNew  ", Xyz, Decode(Base65), ToggleBookmark(4) and the last FileNew run in
  // that order. The two bad lines are reported without ending the run.
  const QString LFile = LHome.File("Mixed Case.cf", "// comment\n  FileNew  \n\n#FileNew\n:FileNew\n"
                                                    "2FileNew\nXyz\nDecode(Base65)\nToggleBookmark(4)\nFileNew");
  TMainForm LForm({"-noini"});
  LForm.show();
  TReports LReports;
  TRecorder LBookmark(ecToggleBookmark);
  LForm.HandleCopyDataText("~" + LFile);
  // Each new document takes the place of the untouched one before it.
  EXPECT_EQ(TabCaptions(LForm), QStringList{"Untitled3"});
  // ToggleBookmark(4) reaches its operation as 3, the same shift by one as in the rows of the
  // window test.
  EXPECT_EQ(LBookmark.Calls, QStringList{"ecToggleBookmark 3"});
  EXPECT_EQ(LReports.Lines, (QStringList{"Unknown command: Xyz", "Coding \"Base65\" does not exists."}));

  // The name as given, not lowered; a missing one is named so.
  LReports.Lines.clear();
  const QString LLower = LHome.Path("mixed case.cf");
  LForm.HandleCopyDataText("~" + LLower);
  EXPECT_EQ(LReports.Lines, QStringList{"File \"" + LLower + "\" does not exists."});
  // A file that cannot be found runs nothing and leaves the tabs as they were.
  EXPECT_EQ(TabCaptions(LForm), QStringList{"Untitled3"});
}

TEST(RunCommandWindow, NoRegularFileIsReadAndNoneBlocks)
{
  TScriptHome LHome;
  const QString LFifo = LHome.Path("pipe.cf");
  // mkfifo makes a named pipe. Opening it for reading waits for a writer, so the test would hang
  // if the pipe were opened before its kind was checked.
  ASSERT_EQ(::mkfifo(QFile::encodeName(LFifo).constData(), 0600), 0);
  const QString LBig = LHome.Path("big.cf");
  {
    QFile LFile(LBig);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    // resize pads the file with zeros to one byte past the limit, so the size check is reached
    // without writing any data.
    ASSERT_TRUE(LFile.resize(KMaxCommandFileSize + 1));
  }
  TMainForm LForm({"-noini"});
  LForm.show();
  TReports LReports;
  // Four kinds of path: a named pipe, the folder itself (Path("") ends in a slash), a character
  // device, and a regular file over the limit. Each one gets its own report, and none of them runs
  // anything.
  for (const QString& LName : {LFifo, LHome.Path(""), QString("/dev/zero"), LBig})
    LForm.HandleCopyDataText("~" + LName);
  EXPECT_EQ(LReports.Lines,
            (QStringList{"File \"" + LFifo + "\" is not a regular file.",
                         "File \"" + LHome.Path("") + "\" is not a regular file.",
                         "File \"/dev/zero\" is not a regular file.", "File \"" + LBig + "\" is larger than 16 MiB."}));
  // The window still holds only its first document.
  EXPECT_EQ(TabCaptions(LForm), QStringList{"Untitled1"});
}

TEST(RunCommandWindow, ExitEndsTheRunWithoutTouchingTheClosedWindow)
{
  TScriptHome LHome;
  // Exit follows one FileNew. The two FileNew lines after it must not run on the closed window.
  const QString LFile = LHome.File("exit.cf", "FileNew\nExit\nFileNew\nFileNew\n");
  TMainForm LForm({"-noini"});
  LForm.show();
  TReports LReports;
  LForm.HandleCopyDataText("~" + LFile);
  EXPECT_FALSE(LForm.isVisible());
  // Only the first FileNew ran, replacing Untitled1 with Untitled2.
  EXPECT_EQ(TabCaptions(LForm), QStringList{"Untitled2"});
  EXPECT_TRUE(LReports.Lines.isEmpty());
}

TEST(RunCommandWindow, AFailingCommandEndsTheRunAndTheToolsActionShowsIt)
{
  TScriptHome LHome;
  const QString LFile = LHome.File("fails.cf", "FileNew\nSortAsc\nFileNew\n");
  TMainForm LForm({"-noini"});
  LForm.show();
  // The sort operation is replaced by one that throws. The scope guard puts the old operation back
  // even when an ASSERT returns early.
  const TCommandOperation LOld =
      SetCommandOperation(ecSortAsc, [](TMainForm&, const TCommandArg&) { throw Exception("The sort failed."); });
  const auto LRestore = qScopeGuard([&] { SetCommandOperation(ecSortAsc, LOld); });
  QList<TOpenDialogRequest> LRequests;
  QStringList LAnswer{LFile};
  // The open dialog is replaced by a runner that records each request and answers with LAnswer.
  // The lambda captures LAnswer by reference, so clearing it later makes the next trigger cancel.
  const TOpenDialogRunner LOldRunner = SetOpenDialogRunner(
      [&](const TOpenDialogRequest& ARequest)
      {
        LRequests.append(ARequest);
        return LAnswer;
      });
  const auto LRestoreRunner = qScopeGuard([&] { SetOpenDialogRunner(LOldRunner); });
  TMessageDialogAnswerer LAnswerer;
  QAction* LAction = LForm.FindAction("ActionToolsRunCommandFile");
  ASSERT_NE(LAction, nullptr);
  LAction->trigger();
  ASSERT_EQ(LRequests.size(), 1);
  EXPECT_EQ(LRequests[0].Filter, "Command files (*.cf)");
  EXPECT_EQ(LRequests[0].Title, "Open");
  EXPECT_EQ(LRequests[0].InitialDir, QDir::currentPath());
  // The FileNew before SortAsc ran and the one after it did not, so the thrown failure ends the
  // rest of the file.
  EXPECT_EQ(TabCaptions(LForm), QStringList{"Untitled2"});
  ASSERT_EQ(LAnswerer.Questions().size(), 1);
  // The exception's message is what reached the answerer.
  EXPECT_EQ(LAnswerer.Questions()[0].Message, "The sort failed.");
  // Cancelled: nothing runs.
  LAnswer.clear();
  LAction->trigger();
  EXPECT_EQ(TabCaptions(LForm), QStringList{"Untitled2"});
  // The count stays at one, so cancelling showed no new message.
  EXPECT_EQ(LAnswerer.Questions().size(), 1);
}

TEST(RunCommandSleep, KeepsPaintingAndHoldsOtherHandOffsBack)
{
  TScriptHome LHome;
  TMainForm LForm({"-noini"});
  LForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
  TReports LReports;
  int32_t LPaints = 0;
  TEventCounter LCounter(&LForm, QEvent::Paint, LPaints);
  // At 50 ms, while Sleep(250) is still running, a repaint is requested and two more texts arrive.
  QTimer::singleShot(50, &LForm,
                     [&]
                     {
                       LForm.update();
                       LForm.HandleCopyDataText(":FileNew");
                       LForm.HandleCopyDataText(":ClickButton(OK)");
                     });
  QStringList LTabsDuring{"not seen"};
  // At 150 ms, still inside the sleep, the tabs are sampled. Untitled1 shows that the FileNew
  // which arrived did not run during the sleep.
  QTimer::singleShot(150, &LForm, [&] { LTabsDuring = TabCaptions(LForm); });
  QElapsedTimer LElapsed;
  LElapsed.start();
  LForm.HandleCopyDataText(":Sleep(250)");
  EXPECT_GE(LElapsed.elapsed(), 250);
  // Paint events were counted during the sleep, so the event loop ran while it waited.
  EXPECT_GT(LPaints, 0);
  EXPECT_EQ(LTabsDuring, QStringList{"Untitled1"});
  EXPECT_FALSE(LForm.HandedOff().contains(":FileNew"));
  // The texts that waited run once the caller is back in its loop.
  EXPECT_TRUE(WaitFor([&] { return TabCaptions(LForm) == QStringList{"Untitled2"}; }));
  // The hand-offs are recorded in arrival order: the sleep first, then the two texts that were
  // held back.
  EXPECT_EQ(LForm.HandedOff(), (QStringList{":Sleep(250)", ":FileNew", ":ClickButton(OK)"}));

  // A negative time returns without running the event loop.
  bool LRan = false;
  // A zero-time single shot fires only when events are processed. LRan staying false shows that
  // Sleep(-1), which reads as 0, processed no events.
  QTimer::singleShot(0, &LForm, [&] { LRan = true; });
  LForm.HandleCopyDataText(":Sleep(-1)");
  EXPECT_FALSE(LRan);
  // Neither the held-back click, which met no dialog, nor the negative sleep produced a report.
  EXPECT_TRUE(LReports.Lines.isEmpty());
}

TEST(RunCommandClickButton, PressesTheNamedButtonOfTheActiveWindow)
{
  TScriptHome LHome;
  TMainForm LForm({"-noini"});
  LForm.show();
  QDialog LDialog;
  // The buttons are children of the dialog, which owns them. Their clicks add 1 and 100, so
  // LClicks shows which button was pressed and how often.
  auto* LOK = new QPushButton("OK", &LDialog);
  LOK->setObjectName("ButtonOK");
  auto* LOther = new QPushButton("Yes", &LDialog);
  LOther->setObjectName("ButtonYes");
  int32_t LClicks = 0;
  QObject::connect(LOK, &QPushButton::clicked, [&] { ++LClicks; });
  QObject::connect(LOther, &QPushButton::clicked, [&] { LClicks += 100; });
  LDialog.show();
  LDialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&LDialog));
  LForm.HandleCopyDataText(":ClickButton(OK)");
  LForm.HandleCopyDataText(":ClickButton(Maybe)");
  // OK was pressed once and Yes never; the name Maybe pressed nothing and ended nothing.
  EXPECT_EQ(LClicks, 1);
}

TEST(RunCommandStartUp, TheFirstInstancesOwnCommandsRunAfterItsFirstShow)
{
  TScriptHome LHome;
  const QString LText = LHome.File("a.txt", "text\n");
  const QString LFile = LHome.File("two.cf", "FileNew\nFileNew\n");
  const QStringList LArguments{"-noini", LText, "-rc", "FileNew", "-rcf", LFile};
  // -rc becomes a colon text and -rcf becomes a tilde text with the file path. -noini and the
  // plain file a.txt give no text.
  EXPECT_EQ(StartUpScriptTexts(LArguments), (QStringList{":FileNew", "~" + LFile}));
  // The queue starts without a receiver and gets the form afterwards. The form is given the queue
  // before any text is posted.
  THandOffQueue LQueue(nullptr);
  TMainForm LForm(LArguments);
  LQueue.SetReceiver(&LForm);
  LForm.SetHandOffQueue(&LQueue);
  for (const QString& LScript : StartUpScriptTexts(LArguments))
    LQueue.Post(LScript);
  // Not opened as files, and not run before the first show.
  EXPECT_EQ(TabCaptions(LForm), QStringList{"a.txt"});
  // Once shown, the queued texts run. FileNew and the two in the file add three documents after
  // a.txt, which is not untitled and so stays.
  LForm.show();
  EXPECT_TRUE(WaitFor(
      [&] {
        return TabCaptions(LForm) == QStringList{"a.txt", "Untitled1", "Untitled2", "Untitled3"};
      }))
      << TabCaptions(LForm).join(',').toStdString();
  EXPECT_EQ(LForm.HandedOff(), (QStringList{":FileNew", "~" + LFile}));
}

namespace
{

QString ProgramPath()
{
  // The program is looked for as scrivora in the folder above the folder that holds ProbePath.
  return QDir::cleanPath(QFileInfo(ProbePath()).absolutePath() + "/../scrivora");
}

// Every entry below a folder, itself excluded.
QStringList EntriesBelow(const QString& AFolder)
{
  QStringList LEntries;
  // Hidden and System make dot files and special entries count as well, and Subdirectories walks
  // the whole tree.
  QDirIterator LIterator(AFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
  while (LIterator.hasNext())
    LEntries.append(LIterator.next());
  return LEntries;
}

QByteArray ReadAll(const QString& AFile)
{
  QFile LFile(AFile);
  // A missing or unreadable file reads as empty, so the comparisons fail on a value instead of
  // stopping the test.
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
}

} // namespace

TEST(RunCommandProgram, CommandListNeedsNoDisplayAndCreatesNothing)
{
  QTemporaryDir LDir;
  for (const char* LFolder : {"config", "data", "home", "run"})
    QDir().mkpath(LDir.filePath(LFolder));
  QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
  // With no display variables left, the program is started for this option without any display to
  // connect to.
  for (const char* LName : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    LEnvironment.remove(LName);
  // Config, data, runtime and home all point at empty folders, so any file the program creates
  // would show up in EntriesBelow at the end.
  LEnvironment.insert("XDG_CONFIG_HOME", LDir.filePath("config"));
  LEnvironment.insert("XDG_DATA_HOME", LDir.filePath("data"));
  LEnvironment.insert("XDG_RUNTIME_DIR", LDir.filePath("run"));
  LEnvironment.insert("HOME", LDir.filePath("home"));
  QProcess LProcess;
  LProcess.setProcessEnvironment(LEnvironment);
  LProcess.setWorkingDirectory(LDir.filePath("home"));
  LProcess.start(ProgramPath(), {"-showcommandlist"});
  ASSERT_TRUE(LProcess.waitForFinished(30000));
  EXPECT_EQ(LProcess.exitCode(), 0) << LProcess.readAllStandardError().constData();
  const QByteArray LOutput = LProcess.readAllStandardOutput();
  // The list ends with one more CR LF after the last line's own.
  ASSERT_TRUE(LOutput.endsWith("\r\n\r\n"));
  // Splitting on LF after cutting four bytes gives the 263 lines, each still ending in CR.
  const QList<QByteArray> LLines = LOutput.chopped(4).split('\n');
  ASSERT_EQ(LLines.size(), 263);
  // There are 264 LF and 264 CR LF, one per line plus the closing empty line, so every LF has a CR
  // before it.
  EXPECT_EQ(LOutput.count('\n'), 264);
  EXPECT_EQ(LOutput.count("\r\n"), 264);
  // Characters, not bytes: two names hold a letter of two bytes.
  for (const QByteArray& LBytes : LLines)
  {
    const QString LLine = QString::fromUtf8(LBytes);
    // Index 39 is a blank and index 40 is not, counted in characters after UTF-8 decoding.
    // Counting bytes would shift the lines that hold a two-byte letter.
    EXPECT_TRUE(LLine.size() > 41 && LLine[39] == ' ' && LLine[40] != ' ') << LBytes.constData();
  }
  EXPECT_TRUE(LOutput.contains("\r\nDecode(coding)                          Decode text. coding = ASCIIDecimal|"));
  // Only the four folders made above exist below the temporary folder.
  EXPECT_EQ(EntriesBelow(LDir.path()),
            (QStringList{LDir.filePath("config"), LDir.filePath("data"), LDir.filePath("home"), LDir.filePath("run")}));
}

TEST(RunCommandProgram, StartsRunTheirCommandsAndReportToStandardOutput)
{
  if (RunsUnderQemu())
    GTEST_SKIP() << QemuSignalSkipReason;
  QTemporaryDir LDir;
  // The runtime folder is made first and limited to its owner with chmod before either instance
  // starts.
  QDir().mkpath(LDir.filePath("run"));
  ::chmod(QFile::encodeName(LDir.filePath("run")).constData(), 0700);
  {
    QFile LText(LDir.filePath("a.txt"));
    ASSERT_TRUE(LText.open(QIODevice::WriteOnly));
    LText.write("text\n");
    QFile LCommands(LDir.filePath("Five.cf"));
    ASSERT_TRUE(LCommands.open(QIODevice::WriteOnly));
    LCommands.write("Xyz\nFxyz\nDecode(Base65)\nFileNew\n:FileNew\n");
  }
  // The script starts a first instance in the background and waits up to about 30 s for the state
  // to mention an Untitled tab, then copies that state. A second instance then runs the command
  // file, and its exit code is saved. After the state mentions Five.cf and a short pause, the
  // first instance is killed and waited for.
  const char* const CScript = R"(
cd "$DIR"
"$PROGRAM" -noini a.txt -rc FileNew > "$DIR/out.txt" 2> "$DIR/first.err" &
first=$!
i=0
while ! grep -q Untitled "$STATE" 2>/dev/null && [ $i -lt 300 ]; do i=$((i+1)); sleep 0.1; done
cp "$STATE" "$DIR/first.json"
"$PROGRAM" -rcf Five.cf > "$DIR/second.out"
echo "second=$?" > "$DIR/second"
i=0
while ! grep -q Five.cf "$STATE" && [ $i -lt 100 ]; do i=$((i+1)); sleep 0.1; done
sleep 0.3
kill $first
wait $first
exit 0
)";
  QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
  LEnvironment.insert("PROGRAM", ProgramPath());
  LEnvironment.insert("DIR", LDir.path());
  LEnvironment.insert("STATE", LDir.filePath("state.json"));
  // The same path goes to the script as STATE and to the program as SCRIVORA_TEST_STATE, so the
  // script polls the file the program writes.
  LEnvironment.insert("SCRIVORA_TEST_STATE", LDir.filePath("state.json"));
  LEnvironment.insert("XDG_RUNTIME_DIR", LDir.filePath("run"));
  LEnvironment.insert("XDG_CONFIG_HOME", LDir.filePath("config"));
  LEnvironment.insert("XDG_DATA_HOME", LDir.filePath("data"));
  LEnvironment.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess LProcess;
  LProcess.setProcessEnvironment(LEnvironment);
  LProcess.start("/bin/sh", {"-c", QString::fromLatin1(CScript)});
  ASSERT_TRUE(LProcess.waitForFinished(90000));
  const QByteArray LErrors = ReadAll(LDir.filePath("first.err"));

  // The first start: its file, then its own command.
  const QJsonObject LFirst = QJsonDocument::fromJson(ReadAll(LDir.filePath("first.json"))).object();
  const QJsonArray LFirstTabs = LFirst.value("columns").toArray().at(0).toObject().value("tabs").toArray();
  // The state copied early holds a.txt, opened from the arguments, followed by Untitled1 from -rc
  // FileNew.
  ASSERT_EQ(LFirstTabs.size(), 2) << LErrors.constData();
  EXPECT_EQ(LFirstTabs.at(0).toObject().value("file").toString(), LDir.filePath("a.txt"));
  EXPECT_EQ(LFirstTabs.at(1).toObject().value("caption").toString(), "Untitled1");

  // The later start's command file: one new document, and three reports
  // that the later start, where it was typed, writes and fails with.
  EXPECT_EQ(ReadAll(LDir.filePath("second")).trimmed(), "second=1");
  EXPECT_EQ(ReadAll(LDir.filePath("second.out")),
            "Unknown command: Xyz\nUnknown command: Fxyz\nCoding \"Base65\" does not exists.\n")
      << LErrors.constData();
  // The first instance wrote nothing to its output; the reports went to the later start instead.
  EXPECT_EQ(ReadAll(LDir.filePath("out.txt")), "") << LErrors.constData();
  const QJsonObject LState = QJsonDocument::fromJson(ReadAll(LDir.filePath("state.json"))).object();
  const QJsonArray LTabs = LState.value("columns").toArray().at(0).toObject().value("tabs").toArray();
  ASSERT_EQ(LTabs.size(), 3) << QJsonDocument(LState).toJson().constData();
  // Of the five lines, only FileNew adds a tab. The :FileNew line is dropped, as in the
  // file-format test.
  EXPECT_EQ(LTabs.at(2).toObject().value("caption").toString(), "Untitled2");
  // handOff lists the two texts the first instance received, in order.
  EXPECT_EQ(LState.value("handOff").toArray(), (QJsonArray{":FileNew", "~" + LDir.filePath("Five.cf")}));
}

TEST(RunCommandReport, GoesToStandardOutputWhereItCanBeReadElseToTheErrorBox)
{
  QTemporaryDir LDir;
  const QString LFile = LDir.filePath("out.txt");
  int LPipe[2];
  ASSERT_EQ(::pipe(LPipe), 0);
  struct TRow
  {
    const char* Name;
    int Target;
    bool Box;
  };
  const int LNull = ::open("/dev/null", O_WRONLY);
  const int LRegular = ::open(QFile::encodeName(LFile).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // For /dev/null the report is expected in a message box. For a regular file and a pipe, it is
  // expected as text on standard output.
  const TRow LRows[] = {{"/dev/null", LNull, true}, {"regular file", LRegular, false}, {"pipe", LPipe[1], false}};
  for (const TRow& LRow : LRows)
  {
    std::fflush(stdout);
    // stdout is flushed and saved with dup before being pointed at the target, and restored
    // afterwards, so the test's own output stays intact.
    const int LSaved = ::dup(STDOUT_FILENO);
    ::dup2(LRow.Target, STDOUT_FILENO);
    TMessageDialogAnswerer LAnswerer;
    WriteCommandError(QString("Unknown command: ") + LRow.Name);
    // Flushing before the restore sends any buffered report to the target rather than to the real
    // standard output.
    std::fflush(stdout);
    ::dup2(LSaved, STDOUT_FILENO);
    ::close(LSaved);
    ASSERT_EQ(LAnswerer.Questions().size(), LRow.Box ? 1 : 0) << LRow.Name;
    if (LRow.Box)
    {
      EXPECT_EQ(LAnswerer.Questions()[0].Message, QString("Unknown command: ") + LRow.Name);
    }
  }
  ::close(LNull);
  ::close(LRegular);
  ::close(LPipe[1]);
  // Each report on standard output ends with LF.
  EXPECT_EQ(ReadAll(LFile), "Unknown command: regular file\n");
  char LBuffer[64] = {};
  // The write end was closed above, so read returns what the pipe holds without waiting. One byte
  // is left free, and the max with 0 keeps a failed read from giving a negative length.
  const ssize_t LRead = ::read(LPipe[0], LBuffer, sizeof LBuffer - 1);
  ::close(LPipe[0]);
  EXPECT_EQ(QByteArray(LBuffer, int(std::max<ssize_t>(0, LRead))), "Unknown command: pipe\n");
}
