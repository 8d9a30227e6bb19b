// The list pages of the options dialog: additional keywords, snippets,
// highlight-line rules and file-type masks, in their grids and as the open
// documents and the settings file get them after OK.

#include "ModalRunner.h"
#include "OptionPageFixture.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Utils.Text.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

namespace OptionsListPagesTest
{
namespace
{

// Page indices passed to Open and, in probe runs, as "page:N".
constexpr int CAdditionalKeywords = 9;
constexpr int CSnippets = 14;
constexpr int CHighlightLine = 18;
constexpr int CFileTypes = 39;

// A system header the probe opens; the first probe test asserts that it exists.
const QString CHeader = QStringLiteral("/usr/include/stdio.h");

// The line and column of the first "fopen" of the header, from 1.
QString FopenPlace()
{
  QFile LFile(CHeader);
  if (!LFile.open(QIODevice::ReadOnly))
    return QString();
  const QStringList LLines = QString::fromUtf8(LFile.readAll()).split(u'\n');
  for (qsizetype LLine = 0; LLine < LLines.size(); ++LLine)
    if (const qsizetype LAt = LLines[LLine].indexOf(QLatin1String("fopen")); LAt >= 0)
      return QStringLiteral("%1:%2").arg(LLine + 1).arg(LAt + 2);
  return QString();
}

// Parses one output line; text that is not a JSON object gives an empty object, so lookups on it
// return empty values.
QJsonObject JsonLine(const QString& ALine)
{
  return QJsonDocument::fromJson(ALine.toUtf8()).object();
}

// Returns the token type from the AIndex-th line, counted from 0, that starts with {"token"; all
// other lines are skipped. The counter rises only on such lines, because && stops before LSeen++
// otherwise. Fewer token lines than AIndex + 1 give an empty string.
QString TokenType(const QStringList& ALines, int AIndex)
{
  int LSeen = 0;
  for (const QString& LLine : ALines)
    if (LLine.startsWith(QLatin1String("{\"token\"")) && LSeen++ == AIndex)
      return JsonLine(LLine).value("token").toObject().value("type").toString();
  return QString();
}

// An unreadable or missing file gives empty bytes.
QByteArray FileBytes(const QString& APath)
{
  QFile LFile(APath);
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
}

// The settings file the probe's main window uses in AHome.
QString SettingsFile(const QTemporaryDir& AHome)
{
  return AHome.filePath(QStringLiteral("config/probe/probe.ini"));
}

// The folder is made first, because QFile does not create folders. A failed open marks the test
// failed and returns from this helper without writing.
void WriteSettings(const QTemporaryDir& AHome, const QByteArray& AText)
{
  QDir().mkpath(AHome.filePath(QStringLiteral("config/probe")));
  QFile LFile(SettingsFile(AHome));
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write(AText);
}

// Runs once accepting and once cancelling. Each run does a token query, adds a keyword row "fopen"
// for highlighter C, dumps the grid, presses OK or Cancel, takes a settings snapshot and repeats
// the token query. The row shows in the grid either way, but only OK makes "fopen" a reserved word
// in the open header and writes it to the snapshot.
TEST(OptionsListPagesProbe, AKeywordRowReachesTheOpenHeaderOnlyAfterOk)
{
  ASSERT_TRUE(QFile::exists(CHeader));
  const QString LPlace = FopenPlace();
  for (const bool LAccept : {true, false})
  {
    QTemporaryDir LHome;
    const QString LSnapshot = LHome.filePath(QStringLiteral("snapshot.ini"));
    const TProbeRun LRun = RunProbeProgram({"main-window", "--arg", CHeader, "token:" + LPlace, "options", "page:9",
                                            "action:ActionAdd", "cell:0:0=C", "cell:0:1=fopen", "rows",
                                            LAccept ? "ok" : "cancel", "snapshot:" + LSnapshot, "token:" + LPlace},
                                           LHome.path());
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
    const QStringList LLines = LRun.Lines();
    // The grid dump is one JSON line listing each row's cells and depth.
    EXPECT_TRUE(LLines.contains(R"({"rows":[{"cells":["C","fopen"],"depth":0}]})")) << LRun.Out.constData();
    // Before the dialog, "fopen" is not highlighted as a reserved word.
    EXPECT_NE(TokenType(LLines, 0), "ttReservedWord");
    TIniFile LIni(LSnapshot);
    // Neither run leaves a section by this name in the snapshot.
    EXPECT_EQ(LIni.SectionExists(QStringLiteral("AdditionalKeywordsChanged")), false);
    if (LAccept)
    {
      // The row is stored as highlighter name and keyword joined by "@#/%&": "C" and "fopen" give
      // "C@#/%&fopen".
      EXPECT_EQ(LIni.ReadString(QStringLiteral("AdditionalKeywords"), QStringLiteral("0"), QString()), "C@#/%&fopen");
      EXPECT_EQ(TokenType(LLines, 1), "ttReservedWord");
    }
    else
    {
      EXPECT_FALSE(LIni.SectionExists(QStringLiteral("AdditionalKeywords")));
      // After Cancel the token type is the same as before.
      EXPECT_EQ(TokenType(LLines, 1), TokenType(LLines, 0));
    }
  }
}

// Two runs share one home. Keywords loaded from the settings file show in the grid and are written
// back. Deleting both rows in the second run removes the section from the file and the
// highlighting from the header.
TEST(OptionsListPagesProbe, KeywordsSurviveASecondRunAndAnEmptyGridTakesThemAway)
{
  QTemporaryDir LHome;
  const QString LPlace = FopenPlace();
  // The second row's keyword holds the separator itself. Only the first "@#/%&" splits, so the
  // cells are "All highlighters" and "a=b@#/%&c", and the value is written back whole.
  WriteSettings(LHome, "[AdditionalKeywords]\r\n0=C@#/%&fopen\r\n1=All highlighters@#/%&a=b@#/%&c\r\n");
  const TProbeRun LFirst =
      RunProbeProgram({"main-window", "--arg", CHeader, "options", "page:9", "rows", "ok"}, LHome.path());
  ASSERT_EQ(LFirst.ExitCode, 0) << LFirst.Error.constData();
  EXPECT_EQ(LFirst.Lines().value(0),
            R"({"rows":[{"cells":["C","fopen"],"depth":0},{"cells":["All highlighters","a=b@#/%&c"],"depth":0}]})");
  {
    TIniFile LIni(SettingsFile(LHome));
    EXPECT_EQ(LIni.ReadString(QStringLiteral("AdditionalKeywords"), QStringLiteral("1"), QString()),
              "All highlighters@#/%&a=b@#/%&c");
  }
  // The first token query comes before the dialog, so it sees the loaded keyword. Row 0 is deleted
  // twice, because the second row moves up to 0 after the first deletion.
  const TProbeRun LSecond =
      RunProbeProgram({"main-window", "--arg", CHeader, "token:" + LPlace, "options", "page:9", "select:0",
                       "action:ActionDelete", "select:0", "action:ActionDelete", "rows", "ok", "token:" + LPlace},
                      LHome.path());
  ASSERT_EQ(LSecond.ExitCode, 0) << LSecond.Error.constData();
  const QStringList LLines = LSecond.Lines();
  // The grid is empty before OK.
  EXPECT_TRUE(LLines.contains(R"({"rows":[]})")) << LSecond.Out.constData();
  EXPECT_EQ(TokenType(LLines, 0), "ttReservedWord");
  EXPECT_NE(TokenType(LLines, 1), "ttReservedWord");
  TIniFile LIni(SettingsFile(LHome));
  // An empty grid removes the whole section rather than leaving an empty one.
  EXPECT_FALSE(LIni.SectionExists(QStringLiteral("AdditionalKeywords")));
}

// Ten thousand rows are written, loaded into the grid and saved back unchanged by OK.
TEST(OptionsListPagesProbe, TenThousandKeywordRowsLoadAndSave)
{
  QTemporaryDir LHome;
  QByteArray LText = "[AdditionalKeywords]\r\n";
  for (int LRow = 0; LRow < 10000; ++LRow)
    LText += QByteArray::number(LRow) + "=Python@#/%&word" + QByteArray::number(LRow) + "\r\n";
  WriteSettings(LHome, LText);
  const TProbeRun LRun = RunProbeProgram({"main-window", "options", "page:9", "ok"}, LHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  TIniFile LIni(SettingsFile(LHome));
  QStringList LLines;
  // Each line comes back as "key=value", so the last row reads "9999=Python@#/%&word9999".
  LIni.ReadSectionValues(QStringLiteral("AdditionalKeywords"), LLines);
  ASSERT_EQ(LLines.size(), 10000);
  EXPECT_EQ(LLines.last(), "9999=Python@#/%&word9999");
}

// Masks typed for the first file type survive a switch to page 8 and back, reach the settings file
// after OK, and make the opened x.foo use that file type's highlighter.
TEST(OptionsListPagesProbe, TypedMasksSurviveAPageSwitchAndOpenTheirFilesWithTheHighlighter)
{
  QTemporaryDir LHome;
  const QString LFoo = LHome.filePath(QStringLiteral("x.foo"));
  QFile LFile(LFoo);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write("x\n");
  LFile.close();
  // The "get" reply holds the edit's text under "value"; "editor" prints lines such as
  // "Highlighter.Name=..." for the current editor.
  const TProbeRun LRun =
      RunProbeProgram({"main-window", "options", "page:39", "select:0", "set:EditExtensions=*.foo;*.bar", "page:8",
                       "page:39", "get:EditExtensions", "ok", "open:" + LFoo, "editor"},
                      LHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QStringList LLines = LRun.Lines();
  EXPECT_EQ(JsonLine(LLines.value(0)).value("get").toObject().value("value").toString(), "*.foo;*.bar");
  // The first file type's name is the key under which its text is saved in the FileTypes section.
  const QString LFirstType = LanguageDataModule().FileTypesHolder().MultipleStrings()[0]->Name();
  TIniFile LIni(SettingsFile(LHome));
  EXPECT_TRUE(LIni.ReadString(QStringLiteral("FileTypes"), LFirstType, QString()).endsWith("(*.foo;*.bar)"));
  EXPECT_TRUE(LLines.contains("Highlighter.Name=" + LFirstType)) << LRun.Out.constData();
}

// Runs once with OK and once with Cancel, over a snippets file of three records: two in group "B"
// and one with no group.
TEST(OptionsListPagesProbe, DeletedSnippetsLeaveTheSnippetsFileOnlyAfterOk)
{
  for (const bool LAccept : {true, false})
  {
    QTemporaryDir LHome;
    QDir().mkpath(LHome.filePath(QStringLiteral("config/probe")));
    const QString LSnippets = LHome.filePath(QStringLiteral("config/probe/probe.snippets"));
    {
      // The snippets file is UTF-16LE and is read back the same way below.
      TIniFile LIni(LSnippets, QStringConverter::Utf16LE);
      const char* const LRecords[][2] = {{"B", "zeta"}, {"B", "Alpha"}, {"", "x"}};
      for (int LIndex = 0; LIndex < 3; ++LIndex)
      {
        const QString LSection = QStringLiteral("Snippet%1").arg(LIndex);
        LIni.WriteString(LSection, QStringLiteral("GroupName"), QString::fromLatin1(LRecords[LIndex][0]));
        LIni.WriteString(LSection, QStringLiteral("Keyword"), QString::fromLatin1(LRecords[LIndex][1]));
      }
      LIni.UpdateFile();
    }
    // Kept to compare byte for byte after Cancel.
    const QByteArray LBefore = FileBytes(LSnippets);
    const TProbeRun LRun =
        RunProbeProgram({"main-window", "options", "page:14", "rows", "select:2", "action:ActionDelete", "select:2",
                         "action:ActionDelete", "rows", LAccept ? "ok" : "cancel", "editor"},
                        LHome.path());
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
    const QStringList LLines = LRun.Lines();
    // Ungrouped records come first, then group B with its records sorted, so "zeta" and "Alpha"
    // show as Alpha, zeta at depth 1. Row 2 is Alpha; after it is deleted, zeta moves to row 2.
    // Deleting zeta as well leaves no group row.
    EXPECT_EQ(LLines.value(0), R"({"rows":[{"cells":["x",""],"depth":0},{"cells":["B",""],"depth":0},)"
                               R"({"cells":["Alpha",""],"depth":1},{"cells":["zeta",""],"depth":1}]})");
    EXPECT_EQ(LLines.value(1), R"({"rows":[{"cells":["x",""],"depth":0}]})");
    if (LAccept)
    {
      // After OK the probe reports one snippet, and the file holds only "x", renumbered as
      // Snippet0.
      EXPECT_TRUE(LLines.contains("Snippets=1")) << LRun.Out.constData();
      TIniFile LIni(LSnippets, QStringConverter::Utf16LE);
      EXPECT_EQ(LIni.ReadString(QStringLiteral("Snippet0"), QStringLiteral("Keyword"), QString()), "x");
      EXPECT_FALSE(LIni.SectionExists(QStringLiteral("Snippet1")));
    }
    else
    {
      // After Cancel the probe still reports three snippets, and the file is untouched.
      EXPECT_TRUE(LLines.contains("Snippets=3")) << LRun.Out.constData();
      EXPECT_EQ(FileBytes(LSnippets), LBefore);
    }
  }
}

// Runs the pages in-process against the options container, with no settings file.
class OptionsListPages : public TOptionPageFixture
{
protected:
  void SetUp() override
  {
    TOptionPageFixture::SetUp();
    // Saved for TearDown, so later tests see the flag as it was.
    FUseIni = AppParams.UseIni;
    // The pages read no settings file of this machine.
    AppParams.UseIni = false;
    // The highlighter names the list pages offer.
    OptionsContainer().HighlighterStrings = LanguageDataModule().GetHighlighters();
  }
  void TearDown() override
  {
    // Drops any modal runner a test set and clears the lists the tests filled, so none of that
    // state reaches the next test.
    SetModalRunner({});
    OptionsContainer().ClearSnippetList();
    OptionsContainer().ClearHighlightLineList();
    AppParams.UseIni = FUseIni;
    TOptionPageFixture::TearDown();
  }
  // The page's tree of rows, found by object name.
  QTreeView* Tree() { return Get<QTreeView>(QStringLiteral("VirtualDrawTree")); }
  // The keyword column's in-place editor while it is open (a closed one
  // lingers until it is deleted, hidden).
  QLineEdit* Editor()
  {
    // Closed editors are deleted here first. Of those left, the visible one is returned, or
    // nullptr when no editor is open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QLineEdit* LEdit : Tree()->findChildren<QLineEdit*>(QStringLiteral("EditKeyword")))
      if (LEdit->isVisible())
        return LEdit;
    return nullptr;
  }
  // The rows as shown: children after their expanded parent, indented.
  QStringList Rows()
  {
    QStringList LRows;
    const QAbstractItemModel* LModel = Tree()->model();
    for (int LRow = 0; LRow < LModel->rowCount(); ++LRow)
    {
      const QModelIndex LIndex = LModel->index(LRow, 0);
      LRows.append(LIndex.data().toString() + u'|' + LIndex.siblingAtColumn(1).data().toString());
      for (int LChild = 0; LChild < LModel->rowCount(LIndex); ++LChild)
        LRows.append(QStringLiteral("  ") + LModel->index(LChild, 0, LIndex).data().toString() + u'|' +
                     LModel->index(LChild, 1, LIndex).data().toString());
    }
    return LRows;
  }
  // Finds the page's action by object name. A missing one fails the test and returns without
  // triggering anything.
  void Trigger(const char* AName)
  {
    auto* LAction = FPage->findChild<QAction*>(QString::fromLatin1(AName));
    ASSERT_NE(LAction, nullptr) << AName;
    LAction->trigger();
  }
  // Clicks the centre of the row's cell, which selects it and makes it current.
  void ClickRow(const QModelIndex& AIndex)
  {
    // The view lays its rows out lazily.
    Tree()->doItemsLayout();
    // Scrolls first so that the rectangle lies inside the viewport.
    Tree()->scrollTo(AIndex);
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualRect(AIndex).center());
  }

  // The UseIni flag as it was before SetUp.
  bool FUseIni = true;
};

// New rows default to "All highlighters". Up on the first row commits the text and stays,
// reopening the editor. Escape then drops " changed" and keeps the committed "first". Down commits
// and moves to the keyword cell of row 1, and Return commits "second".
TEST_F(OptionsListPages, TheKeywordEditorCommitsMovesAndRestores)
{
  Open(CAdditionalKeywords);
  Trigger("ActionAdd");
  Trigger("ActionAdd");
  ASSERT_EQ(Tree()->model()->rowCount(), 2);
  EXPECT_EQ(Tree()->model()->index(0, 0).data().toString(), "All highlighters");
  // Up on the first row stays there, editing again.
  const QModelIndex LFirst = Tree()->model()->index(0, 1);
  Tree()->setCurrentIndex(LFirst);
  Tree()->edit(LFirst);
  QWidget* LEditor = Tree()->findChild<QLineEdit*>(QStringLiteral("EditKeyword"));
  ASSERT_NE(LEditor, nullptr);
  QTest::keyClicks(LEditor, QStringLiteral("first"));
  QTest::keyClick(LEditor, Qt::Key_Up);
  // Processes pending events so the move of the editor completes before the checks.
  QCoreApplication::processEvents();
  EXPECT_EQ(LFirst.data().toString(), "first");
  EXPECT_EQ(Tree()->currentIndex(), LFirst);
  LEditor = Editor();
  ASSERT_NE(LEditor, nullptr);
  // Esc restores the cell; Down goes on in the next row.
  QTest::keyClicks(LEditor, QStringLiteral(" changed"));
  QTest::keyClick(LEditor, Qt::Key_Escape);
  EXPECT_EQ(LFirst.data().toString(), "first");
  Tree()->edit(LFirst);
  QTest::keyClick(Editor(), Qt::Key_Down);
  QCoreApplication::processEvents();
  EXPECT_EQ(Tree()->currentIndex(), Tree()->model()->index(1, 1));
  ASSERT_NE(Editor(), nullptr);
  QTest::keyClicks(Editor(), QStringLiteral("second"));
  QTest::keyClick(Editor(), Qt::Key_Return);
  EXPECT_EQ(Tree()->model()->index(1, 1).data().toString(), "second");
  // Add goes above the selection.
  ClickRow(Tree()->model()->index(1, 0));
  Trigger("ActionAdd");
  EXPECT_EQ(Tree()->model()->index(2, 1).data().toString(), "second");
  EXPECT_EQ(Tree()->currentIndex().row(), 1);
}

// Snippets show ungrouped records first, then groups as parent rows with their records sorted
// under them. Deletions and clones reach the container only on OK.
TEST_F(OptionsListPages, SnippetsAreGroupedSortedAndKeptAsCopies)
{
  // Builds a record whose description is "about " plus its keyword, so each row's second column
  // names its record.
  const auto LSnippet = [](const char* AGroup, const char* AKeyword)
  {
    TSnippetRecord LRecord;
    LRecord.GroupName = QString::fromLatin1(AGroup);
    LRecord.Keyword = QString::fromLatin1(AKeyword);
    LRecord.Description = QStringLiteral("about ") + LRecord.Keyword;
    return LRecord;
  };
  *OptionsContainer().SnippetList() = {LSnippet("B", "zeta"), LSnippet("B", "Alpha"), LSnippet("", "x"),
                                       LSnippet("a", "lower")};
  Open(CSnippets);
  EXPECT_EQ(Rows(),
            QStringList({"x|about x", "B|", "  Alpha|about Alpha", "  zeta|about zeta", "a|", "  lower|about lower"}));
  // A group row offers no record action.
  ClickRow(Tree()->model()->index(1, 0));
  for (const char* LName : {"ActionEdit", "ActionDelete", "ActionClone"})
    EXPECT_FALSE(FPage->findChild<QAction*>(QString::fromLatin1(LName))->isEnabled()) << LName;
  // Twice: expand, click the first child of group B, delete. Expanding again gives the child row a
  // place to click. Alpha goes first, then zeta, and group B goes with its last record.
  for (int LTurn = 0; LTurn < 2; ++LTurn)
  {
    Tree()->expandAll();
    ClickRow(Tree()->model()->index(0, 0, Tree()->model()->index(1, 0)));
    Trigger("ActionDelete");
  }
  EXPECT_EQ(Rows(), QStringList({"x|about x", "a|", "  lower|about lower"}));
  // Not before OK.
  EXPECT_EQ(OptionsContainer().SnippetList()->size(), 4);
  // An edit dialog answered with OK keeps its record; Cancel drops the edit.
  SetModalRunner([](QDialog*) { return int(mrOk); });
  ClickRow(Tree()->model()->index(0, 0));
  Trigger("ActionClone");
  // The clone appears next to its source, ungrouped like it.
  EXPECT_EQ(Rows(), QStringList({"x|about x", "x|about x", "a|", "  lower|about lower"}));
  Ok();
  // On OK the container takes the page's three records: x, its clone, and lower at index 2.
  ASSERT_EQ(OptionsContainer().SnippetList()->size(), 3);
  EXPECT_EQ(OptionsContainer().SnippetList()->at(2).Keyword, "lower");
}

// An empty highlighter name shows as "All highlighters".
TEST_F(OptionsListPages, HighlightLineRulesShowAllHighlightersForAnEmptyName)
{
  THighlightLineRecord LRule;
  LRule.Pattern = QStringLiteral("TODO");
  THighlightLineRecord LPython = LRule;
  LPython.HighlighterName = QStringLiteral("Python");
  LPython.Pattern = QStringLiteral("FIXME");
  *OptionsContainer().HighlightLineList() = {LRule, LPython};
  Open(CHighlightLine);
  EXPECT_EQ(Rows(), QStringList({"All highlighters|TODO", "Python|FIXME"}));
  // With no row selected, Delete is disabled.
  EXPECT_FALSE(FPage->findChild<QAction*>(QStringLiteral("ActionDelete"))->isEnabled());
  ClickRow(Tree()->model()->index(0, 0));
  Trigger("ActionDelete");
  EXPECT_EQ(Rows(), QStringList({"Python|FIXME"}));
  // Finishing with false discards the page's deletion, leaving both rules in the container.
  FPage->Finish(false, nullptr);
  EXPECT_EQ(OptionsContainer().HighlightLineList()->size(), 2);
  Open(CHighlightLine);
  ClickRow(Tree()->model()->index(1, 0));
  Trigger("ActionDelete");
  Ok();
  ASSERT_EQ(OptionsContainer().HighlightLineList()->size(), 1);
  EXPECT_EQ(OptionsContainer().HighlightLineList()->at(0).Pattern, "TODO");
}

// The masks are the text in the last parentheses, and the description is the text before them,
// trimmed.
TEST_F(OptionsListPages, MasksAreTheLastParenthesesSoADescriptionMayHoldOne)
{
  struct TCase
  {
    const char* Text;
    const char* Masks;
    const char* Description;
  };
  // "Files (old style) (*.old)" keeps "(old style)" in the description. "Open (*.x" has no closing
  // bracket yet gives "*.x". "Empty ()" gives empty masks and "Empty". "No masks" has no
  // parentheses and gives empty masks.
  const TCase LCases[] = {
      {"C files (*.c;*.h)", "*.c;*.h", "C files"},
      {"Files (old style) (*.old)", "*.old", "Files (old style)"},
      {"No masks", "", "No masks"},
      {"Open (*.x", "*.x", "Open"},
      {"Empty ()", "", "Empty"},
  };
  for (const TCase& LCase : LCases)
  {
    EXPECT_EQ(FileTypeMaskText(QString::fromLatin1(LCase.Text)), LCase.Masks) << LCase.Text;
    EXPECT_EQ(FileTypeDescription(QString::fromLatin1(LCase.Text)), LCase.Description) << LCase.Text;
  }
  // A reference, so the page's OK writes into it; the copy restored at the end keeps later tests
  // unaffected.
  QStringList& LTypes = OptionsContainer().FileTypes();
  const QStringList LBefore = LTypes;
  ASSERT_FALSE(LTypes.isEmpty());
  Open(CFileTypes);
  // On this page the object named VirtualDrawTree is a list widget with one item per file type.
  auto* LList = Get<QListWidget>(QStringLiteral("VirtualDrawTree"));
  EXPECT_EQ(LList->count(), LTypes.size());
  // The edit changes the current item, the first, at once.
  Retype(QStringLiteral("EditExtensions"), QStringLiteral("*.foo;*.bar"));
  EXPECT_TRUE(LList->item(0)->text().endsWith("(*.foo;*.bar)"));
  // Another page and back: the list is not read again.
  FPage->HideFrame();
  FPage->ShowFrame(false);
  EXPECT_TRUE(LList->item(0)->text().endsWith("(*.foo;*.bar)"));
  Ok();
  EXPECT_TRUE(LTypes[0].endsWith("(*.foo;*.bar)"));
  // Entries are "name=text". The part before '=' stays the same, only the text changes, and the
  // second entry is untouched.
  EXPECT_EQ(LTypes[0].left(LTypes[0].indexOf(u'=')), LBefore[0].left(LBefore[0].indexOf(u'=')));
  EXPECT_EQ(LTypes[1], LBefore[1]);
  // Restores the original list.
  LTypes = LBefore;
}

} // namespace
} // namespace OptionsListPagesTest
