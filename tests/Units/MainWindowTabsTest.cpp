// The main window in a child process, driven by the probe's clicks: tabs
// closed by their button, a double or a middle click; the context menus as
// they open; an encoding chosen for a document on disk; files dropped.

#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Main.h"
#include "Scrivora.Output.h"
#include "Velloc.SpellCheck.h"

#include "MainFormHome.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MainWindowTabsTest
{
namespace
{

// A settings file and documents of one run.
class THome
{
public:
  // Writes config/probe/probe.ini under the temporary folder as an "[Options]" section followed by
  // AOptions as given, so the options must be complete CRLF-ended "Key=Value" lines; an empty
  // AOptions leaves the section without keys.
  explicit THome(const QByteArray& AOptions = QByteArray())
  {
    // QFile does not create parent folders, so without this the open below fails and only the
    // expectation reports it.
    QDir().mkpath(FDir.filePath("config/probe"));
    QFile LFile(FDir.filePath("config/probe/probe.ini"));
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write("[Options]\r\n" + AOptions);
  }
  // Writes AText to AName inside the home and returns the full path; Truncate makes a second write
  // to the same name replace the file rather than overwrite its start. A failed open is only an
  // expectation, so the test goes on with the file missing.
  QString File(const QString& AName, const QByteArray& AText) const
  {
    const QString LPath = FDir.filePath(AName);
    // The folder part of the path, e.g. "sub/x.txt" makes home/sub first.
    QDir().mkpath(QFileInfo(LPath).path());
    QFile LFile(LPath);
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    LFile.write(AText);
    return LPath;
  }
  QString Path(const QString& AName) const { return FDir.filePath(AName); }
  // The probe's run over this home: the window's switches, then the steps.
  TProbeRun Run(const QStringList& ASteps, const QString& AAnswers = QString()) const
  {
    // The window's switches always come before the steps; "--answers" is added only for a
    // non-empty AAnswers, so an empty string queues no answers at all.
    QStringList LArguments{"main-window", "--arg", "-mi"};
    if (!AAnswers.isEmpty())
      LArguments << "--answers" << AAnswers;
    TProbeOptions LOptions;
    // Home and working folder are both the temporary folder, so relative step names such as
    // "open:a.txt" find the files that File wrote.
    LOptions.Home = FDir.path();
    LOptions.WorkingDirectory = FDir.path();
    return RunProbeProgram(LArguments + ASteps, LOptions);
  }

private:
  // Removed with everything in it when the THome goes, so paths from File and Path are only good
  // while it lives.
  QTemporaryDir FDir;
};

// The states the run printed, in order.
QList<QJsonObject> States(const TProbeRun& ARun)
{
  // Every line starting with '{' counts as one state, in printed order, so index 0 is the first
  // "state" step; a line that is not valid JSON gives an empty object rather than being dropped.
  QList<QJsonObject> LStates;
  for (const QString& LLine : ARun.Lines())
    if (LLine.startsWith(u'{'))
      LStates.append(QJsonDocument::fromJson(LLine.toUtf8()).object());
  return LStates;
}

// "a.txt b.txt|c.txt": the captions of each column's tabs.
QString Captions(const QJsonObject& AState)
{
  // Columns in state order, tabs in each joined by a space and columns by '|': columns [a.txt,
  // b.txt] and [c.txt] give "a.txt b.txt|c.txt"; a state without "columns" gives an empty string.
  QStringList LColumns;
  for (const QJsonValue& LColumn : AState.value("columns").toArray())
  {
    QStringList LTabs;
    for (const QJsonValue& LTab : LColumn.toObject().value("tabs").toArray())
      LTabs.append(LTab.toObject().value("caption").toString());
    LColumns.append(LTabs.join(u' '));
  }
  return LColumns.join(u'|');
}

// The first tab of the first column; a missing column or tab yields an empty object, so later
// value() calls read as empty rather than failing.
QJsonObject FirstTab(const QJsonObject& AState)
{
  return AState.value("columns").toArray().at(0).toObject().value("tabs").toArray().at(0).toObject();
}

// The lines of each menu the run listed.
QList<QStringList> Menus(const TProbeRun& ARun)
{
  // A "menu " line opens a new list headed by that line; "item " and "separator" lines join the
  // last list, and anything before the first menu or of another kind is ignored, so element 0 of
  // each list is always its header.
  QList<QStringList> LMenus;
  for (const QString& LLine : ARun.Lines())
    if (LLine.startsWith(QLatin1String("menu ")))
      LMenus.append({LLine});
    else if (!LMenus.isEmpty() && (LLine.startsWith(QLatin1String("item ")) || LLine == QLatin1String("separator")))
      LMenus.last().append(LLine);
  return LMenus;
}

// The words of the suggestion items at the top of a menu, up to their
// separator; the line after that separator in ANext.
QStringList Suggestions(const QStringList& AMenu, QString* ANext = nullptr)
{
  // Starts at 1 to skip the "menu" header. mid(5) drops "item " and the tab split gives the action
  // name in field 0 and the word in field 2, so "item \t\tthe" is a suggestion for "the". The scan
  // stops at the first separator or at the first item that has an action name; ANext then gets the
  // line after that separator, or that item itself, and stays untouched if the menu ends first.
  QStringList LWords;
  for (qsizetype LIndex = 1; LIndex < AMenu.size(); ++LIndex)
  {
    const QStringList LFields = AMenu[LIndex].mid(5).split(u'\t');
    if (AMenu[LIndex] == QLatin1String("separator") || !LFields.value(0).isEmpty())
    {
      if (ANext)
        *ANext = AMenu[LIndex] == QLatin1String("separator") ? AMenu.value(LIndex + 1) : AMenu[LIndex];
      return LWords;
    }
    LWords.append(LFields.value(2));
  }
  return LWords;
}

// The tab after the name makes this an exact match, so "ActionFileClose" would not be found in a
// line for "ActionFileCloseActive".
bool Lists(const QStringList& AMenu, const QString& AAction)
{
  for (const QString& LLine : AMenu)
    if (LLine.startsWith("item " + AAction + "\t"))
      return true;
  return false;
}

} // namespace

// Each row gets a fresh home and run. LOpen fills column 2 first and column 1 last, so column 1 is
// active when the row's steps start; the first state checks that starting point and the second
// checks the row's result.
TEST(MainWindowTabs, TabsCloseByButtonDoubleAndMiddleClickButNeverTheTrailingPage)
{
  struct TRow
  {
    const char* Name;
    const char* Options;
    QStringList Steps;
    const char* After;
    int ActiveColumn;
  };
  // The trailing "state" here gives the state before the row's steps; the one appended per row
  // gives the state after them.
  const QStringList LOpen{"column:2", "open:c.txt", "open:d.txt", "column:1", "open:a.txt", "open:b.txt", "state"};
  // Close buttons only: the click rows using this show that double and middle clicks do nothing
  // while their options are off.
  const char* LBoth = "Layout=1\r\nDocShowCloseButton=True\r\n";
  // Both click options on but no close button setting.
  const char* LClicks = "Layout=1\r\nDocCloseTabByDblClick=True\r\nDocCloseTabByMiddleClick=True\r\n";
  const TRow LRows[] = {
      {"close button in column 2", LBoth, {"column:2", "closebtn:0"}, "a.txt b.txt|d.txt", 2},
      {"the trailing page has no button", LBoth, {"column:2", "closebtn:2"}, "a.txt b.txt|c.txt d.txt", 1},
      {"middle click with the option off", LBoth, {"middleclick:0"}, "a.txt b.txt|c.txt d.txt", 1},
      {"double click with the option off", LBoth, {"column:2", "dblclick:1"}, "a.txt b.txt|c.txt d.txt", 2},
      {"middle click on the trailing page", LClicks, {"middleclick:2"}, "a.txt b.txt|c.txt d.txt", 1},
      {"middle click on an inactive tab", LClicks, {"middleclick:0"}, "b.txt|c.txt d.txt", 1},
      {"middle click in column 2", LClicks, {"column:2", "middleclick:1"}, "a.txt b.txt|c.txt", 2},
      {"double click on an inactive tab", LClicks, {"column:2", "dblclick:0"}, "a.txt b.txt|d.txt", 2},
  };
  for (const TRow& LRow : LRows)
  {
    THome LHome(LRow.Options);
    // Every row writes all four files again because each THome is a new, empty folder.
    for (const char* LName : {"a.txt", "b.txt", "c.txt", "d.txt"})
      LHome.File(LName, "text\n");
    const TProbeRun LRun = LHome.Run(LOpen + LRow.Steps + QStringList{"state"});
    // The row name tells which of the table's rows failed.
    ASSERT_EQ(LRun.ExitCode, 0) << LRow.Name << LRun.Error.constData();
    const QList<QJsonObject> LStates = States(LRun);
    // Exactly two: one from LOpen and one appended after the row's steps.
    ASSERT_EQ(LStates.size(), 2) << LRow.Name;
    ASSERT_EQ(Captions(LStates[0]), "a.txt b.txt|c.txt d.txt") << LRow.Name;
    ASSERT_EQ(LStates[0].value("activeColumn").toInt(), 1) << LRow.Name;
    EXPECT_EQ(Captions(LStates[1]), LRow.After) << LRow.Name;
    EXPECT_EQ(LStates[1].value("activeColumn").toInt(), LRow.ActiveColumn) << LRow.Name;
  }
}

// Three tab menus in one run: a text file on disk, a command file on disk and a new document from
// ActionFileNew that has no file. Only the first two steps named "state" print states: one while
// the first menu is open and one after it is dismissed.
TEST(MainWindowTabs, TheFileMenuShowsWhatTheTabOffersAndHoldsTheTimerWhileOpen)
{
  THome LHome;
  LHome.File("notes.txt", "text\n");
  LHome.File("build.cf", "FileNew\n");
  const TProbeRun LRun =
      LHome.Run({"open:notes.txt", "rightclick:tab:0", "state", "dismiss", "state", "open:build.cf", "rightclick:tab:1",
                 "dismiss", "action:ActionFileNew", "rightclick:tab:2", "dismiss"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QList<QStringList> LMenus = Menus(LRun);
  // The whole output is printed on failure to show which menus were listed.
  ASSERT_EQ(LMenus.size(), 3) << LRun.Out.constData();
  struct TRow
  {
    const char* Name;
    bool CommandFile;
    bool OnDisk;
  };
  // Rows are in the order of the right clicks, so row i checks menu i.
  const TRow LRows[] = {{"a text file", false, true}, {"a command file", true, true}, {"a new document", false, false}};
  for (int LIndex = 0; LIndex < 3; ++LIndex)
  {
    const QStringList& LMenu = LMenus[LIndex];
    EXPECT_EQ(LMenu.value(0), "menu PopupMenuFile");
    // For a command file its run item is first, at index 1, with the separator at 2; otherwise the
    // close item must come first, so no separator is left at the top.
    EXPECT_EQ(Lists(LMenu, "ActionFileRunCommandFile"), LRows[LIndex].CommandFile) << LRows[LIndex].Name;
    // The separator under it goes with it.
    if (LRows[LIndex].CommandFile)
      EXPECT_EQ(LMenu.value(2), "separator");
    else
      EXPECT_TRUE(LMenu.value(1).startsWith("item ActionFileCloseActive\t")) << LMenu.value(1).toStdString();
    // The file's own context menu is listed only for a document that exists on disk.
    EXPECT_EQ(Lists(LMenu, "ActionFileContextMenu"), LRows[LIndex].OnDisk) << LRows[LIndex].Name;
    EXPECT_TRUE(Lists(LMenu, "ActionFileCloseActive") && Lists(LMenu, "ActionFileSave")) << LRows[LIndex].Name;
  }
  const QList<QJsonObject> LStates = States(LRun);
  ASSERT_EQ(LStates.size(), 2);
  // While the menu is open the timer is expected stopped, and running again once the menu is
  // dismissed.
  EXPECT_FALSE(LStates[0].value("timerActive").toBool());
  EXPECT_TRUE(LStates[1].value("timerActive").toBool());
}

// Skips when the en_US Hunspell dictionary is absent; the expected suggestions come from the same
// spell checker over the same dictionary, so the test does not depend on that dictionary's word
// lists.
TEST(MainWindowTabs, AMisspelledWordOffersTheDictionarysSuggestionsAndOneUndoTakesTheChoiceBack)
{
  const QString LDictionary = "/usr/share/hunspell/en_US";
  if (!QFileInfo::exists(LDictionary + ".dic"))
    GTEST_SKIP() << "hunspell-en-us is not installed";
  TVellocSpellCheck LSpellCheck;
  LSpellCheck.SetFilename(LDictionary);
  const QStringList LExpected = LSpellCheck.GetSuggestions("teh");
  // The first suggestion is chosen below, so at least one is needed.
  ASSERT_FALSE(LExpected.isEmpty());

  // In the second column while the first is active: the menu acts on the
  // text it was opened over.
  THome LHome("Layout=1\r\nSpellCheckActive=True\r\nSpellCheckDictionary=en_US\r\n");
  LHome.File("spell.txt", "teh cat sat\n");
  LHome.File("other.txt", "teh other\n");
  // spell.txt goes into column 2 and other.txt into column 1, then column 2 is made active. The
  // first right click lands on a word the checker accepts (its menu has no suggestions below); the
  // next two land on "teh", the last choosing the first suggestion before one Ctrl+Z.
  const TProbeRun LRun =
      LHome.Run({"column:2", "open:spell.txt", "column:1", "open:other.txt", "column:2", "rightclick:text:1:6",
                 "dismiss", "rightclick:text:1:2", "dismiss", "rightclick:text:1:2", "choose:" + LExpected.first(),
                 "state", "key:Ctrl+Z", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QList<QStringList> LMenus = Menus(LRun);
  // One menu per right click; the choose step picks from the third.
  ASSERT_EQ(LMenus.size(), 3) << LRun.Out.constData();
  // A correct word: the menu's own items only.
  QString LNext;
  // Without suggestions the scan stops at the first named item, which therefore must be the menu's
  // undo.
  EXPECT_TRUE(Suggestions(LMenus[0], &LNext).isEmpty());
  EXPECT_TRUE(LNext.startsWith("item ActionEditUndo\t")) << LNext.toStdString();
  // The misspelled one, twice: the suggestions in their order, one separator.
  for (int LIndex = 1; LIndex <= 2; ++LIndex)
  {
    EXPECT_EQ(Suggestions(LMenus[LIndex], &LNext), LExpected) << LIndex;
    EXPECT_TRUE(LNext.startsWith("item ActionEditUndo\t")) << LNext.toStdString();
  }
  const QList<QJsonObject> LStates = States(LRun);
  ASSERT_EQ(LStates.size(), 2);
  // AColumn is a 0-based index into the state's columns, while "activeColumn" counts from 1, so
  // column index 1 goes with activeColumn 2.
  auto LText = [](const QJsonObject& AState, int AColumn)
  {
    return AState.value("columns").toArray().at(AColumn).toObject().value("tabs").toArray().at(0).toObject().value(
        "text");
  };
  // Only the first word of spell.txt is replaced; other.txt in the other column keeps its "teh".
  EXPECT_EQ(LText(LStates[0], 1).toString(), LExpected.first() + " cat sat\n");
  EXPECT_EQ(LText(LStates[0], 0).toString(), "teh other\n");
  EXPECT_EQ(LStates[0].value("activeColumn").toInt(), 2);
  // A single undo brings back the whole line, so the choice is one undo step.
  EXPECT_EQ(LText(LStates[1], 1).toString(), "teh cat sat\n");
}

// Each row opens cafe.txt, types Typed at the start, chooses code page 1252 with the row's answers
// fed to the questions in order, prints the state and then chooses CodePage. The row holds the
// expected text, code page and bytes on disk.
TEST(MainWindowTabs, ChoosingAnEncodingAsksToReloadAndCancelKeepsEverything)
{
  struct TRow
  {
    const char* Answers;
    const char* Text;
    int CodePage;
    QByteArray File;
    const char* Typed = "X";
  };
  // The UTF-8 bytes of "café\n"; the rows that do not save expect the file to stay exactly these
  // bytes.
  const QByteArray LCafe = "caf\xC3\xA9\n";
  const TRow LRows[] = {
      // Reload, and the save question cancelled: nothing changes.
      {"yes,cancel", "Xcafé\n", 65001, LCafe},
      // Reload without saving: the bytes read as Windows-1252.
      {"yes,no", "cafÃ©\n", 1252, LCafe},
      // Saved in the new encoding first, then read back.
      {"yes,yes", "Xcafé\n", 1252, "Xcaf\xE9\n"},
      // No reload: the text stays, and goes out in the new encoding.
      {"no", "Xcafé\n", 1252, LCafe},
      // The save is refused (the encoding cannot hold the text): no reload.
      {"yes,yes,cancel", "中café\n", 1252, LCafe, "中"},
  };
  for (const TRow& LRow : LRows)
  {
    THome LHome;
    // A fresh home per row, its path kept to read the bytes back after the run.
    const QString LFile = LHome.File("cafe.txt", LCafe);
    // The document's own encoding again asks nothing (no answer is left).
    const TProbeRun LRun = LHome.Run({"open:cafe.txt", "type:" + QString::fromUtf8(LRow.Typed), "encoding:1252",
                                      "state", QString("encoding:%1").arg(LRow.CodePage)},
                                     LRow.Answers);
    ASSERT_EQ(LRun.ExitCode, 0) << LRow.Answers << LRun.Error.constData();
    const QList<QJsonObject> LStates = States(LRun);
    // One state only: the last encoding step comes after it.
    ASSERT_EQ(LStates.size(), 1) << LRow.Answers;
    EXPECT_EQ(FirstTab(LStates[0]).value("text").toString(), QString::fromUtf8(LRow.Text)) << LRow.Answers;
    EXPECT_EQ(FirstTab(LStates[0]).value("codePage").toInt(), LRow.CodePage) << LRow.Answers;
    EXPECT_TRUE(FirstTab(LStates[0]).value("modified").toBool()) << LRow.Answers;
    // Read after the run has ended, so this is what the run left on disk.
    QFile LRead(LFile);
    ASSERT_TRUE(LRead.open(QIODevice::ReadOnly));
    EXPECT_EQ(LRead.readAll(), LRow.File) << LRow.Answers;
  }
}

// The folder holds copies of the regular files plus a subfolder with a file, a FIFO, a local
// socket, a link to one of the copies and a link to /dev/null; only the top-level copies may open,
// each once.
TEST(MainWindowTabs, ADroppedFolderOpensItsRegularFilesOnceAndNothingElse)
{
  const QDir LLicences("/usr/share/common-licenses");
  if (!LLicences.exists())
    GTEST_SKIP() << "no common licences";
  THome LHome;
  const QString LFolder = LHome.Path("licences");
  QDir().mkpath(LFolder + "/sub");
  QStringList LExpected;
  // QDir::Files also lists symbolic links to files, so they are skipped to keep LExpected to
  // regular files.
  for (const QFileInfo& LEntry : LLicences.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
  {
    if (LEntry.isSymLink())
      continue;
    ASSERT_TRUE(QFile::copy(LEntry.absoluteFilePath(), LFolder + "/" + LEntry.fileName()));
    LExpected.append(LEntry.fileName());
  }
  ASSERT_FALSE(LExpected.isEmpty());
  // A regular file one level down: its absence from the tabs shows the drop does not descend into
  // subfolders.
  ASSERT_TRUE(QFile::copy(LFolder + "/" + LExpected.first(), LFolder + "/sub/inner"));
  // mkfifo returns 0 on success; 0600 gives the owner read and write only.
  ASSERT_EQ(::mkfifo(QFile::encodeName(LFolder + "/fifo").constData(), 0600), 0);
  // Listening creates the socket file in the folder; the server must stay alive through the run so
  // that file is still there at the drop.
  QLocalServer LSocket;
  ASSERT_TRUE(LSocket.listen(LFolder + "/socket"));
  // A link to a copy that opens under its own name, so the link must not add it a second time.
  ASSERT_TRUE(QFile::link(LFolder + "/" + LExpected.last(), LFolder + "/link"));
  ASSERT_TRUE(QFile::link("/dev/null", LFolder + "/null"));

  const TProbeRun LRun = LHome.Run({"drop:" + LFolder, "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  // Answered as a copy: the source never deletes what it dropped.
  EXPECT_TRUE(LRun.Lines().contains("drop action 1")) << LRun.Out.constData();
  // One state, from the step after the drop.
  const QList<QJsonObject> LStates = States(LRun);
  ASSERT_EQ(LStates.size(), 1);
  QStringList LOpened;
  // The file names of the first column's tabs, sorted with LExpected so the order of opening does
  // not matter.
  for (const QJsonValue& LTab : LStates[0].value("columns").toArray().at(0).toObject().value("tabs").toArray())
    LOpened.append(QFileInfo(LTab.toObject().value("file").toString()).fileName());
  LOpened.sort();
  LExpected.sort();
  EXPECT_EQ(LOpened, LExpected);
}

// Runs in this process: two tabs are put before the last page of the output control and tab 1 is
// marked as the one a search fills. Closing tab 0 asks nothing; closing tab 1 asks once, where Yes
// stops the search and closes it and No keeps both.
TEST(MainWindowTabs, ClosingAnOutputTabStopsTheSearchOnlyWhenItIsTheTabBeingFilled)
{
  struct TRow
  {
    const char* Name;
    int Closed;
    TModalResult Answer;
    int TabsAfter;
    bool Cancelled;
  };
  const TRow LRows[] = {{"another tab", 0, mrNone, 1, false},
                        {"the tab being filled, the search stopped", 1, mrYes, 1, true},
                        {"the tab being filled, the search kept", 1, mrNo, 2, false}};
  for (const TRow& LRow : LRows)
  {
    TMainFormHome LHome;
    LHome.StartWithSettings("[Options]\r\n");
    TMessageDialogAnswerer LAnswers;
    // mrNone queues nothing, and the last check then expects no question asked.
    if (LRow.Answer != mrNone)
      LAnswers.Queue(LRow.Answer);
    TMainForm LForm({"-mi"});
    LForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
    TMyPageControl* LControl = LForm.PageControlOutput();
    LControl->show();
    // Inserting at count() - 1 keeps the last page last, so "Results" ends at 0 and "Search" at 1.
    for (const char* LCaption : {"Results", "Search"})
      LControl->insertTab(LControl->count() - 1, new QWidget, QString::fromLatin1(LCaption));
    LControl->SetShowCloseBtns(true);
    // Set directly to stand for a search that is filling tab 1.
    LForm.Output()->ProcessingTabSheet = true;
    LForm.Output()->ProcessingTab = LControl->widget(1);
    // The close button side depends on the style, so it is asked from the same style hint the tab
    // bar uses; the int hint is cast to the button position.
    const auto LSide = QTabBar::ButtonPosition(
        LControl->tabBar()->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, LControl->tabBar()));
    QWidget* LButton = LControl->tabBar()->tabButton(LRow.Closed, LSide);
    // tabButton gives null when that tab has no button on that side.
    ASSERT_NE(LButton, nullptr) << LRow.Name;
    QTest::mouseClick(LButton, Qt::LeftButton);
    EXPECT_EQ(LForm.Output()->OutputTabCount(), LRow.TabsAfter) << LRow.Name;
    EXPECT_EQ(LForm.Output()->CancelSearch, LRow.Cancelled) << LRow.Name;
    EXPECT_EQ(LAnswers.Questions().size(), LRow.Answer == mrNone ? 0 : 1) << LRow.Name;
  }
}

// Skips without the two licence texts. Both open in column 1 while column 2 starts with Untitled2;
// tab 0 is dragged to column 2, typed into there, then dragged back.
TEST(MainWindowTabs, ADocumentTabDraggedIntoTheOtherColumnIsEditedThere)
{
  if (!QFileInfo::exists("/usr/share/common-licenses/GPL-3") || !QFileInfo::exists("/usr/share/common-licenses/BSD"))
    GTEST_SKIP() << "no common licences";
  THome LHome("Layout=1\r\n");
  for (const char* LName : {"GPL-3", "BSD"})
    ASSERT_TRUE(QFile::copy(QString("/usr/share/common-licenses/") + LName, LHome.Path(LName)));
  const TProbeRun LRun = LHome.Run(
      {"open:GPL-3", "open:BSD", "state", "drag-tab:1:0:2", "column:2", "type:x", "state", "drag-tab:2:0:1", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  // The run must not report the dragged tab as not a document tab.
  EXPECT_FALSE(LRun.Error.contains("not a document tab")) << LRun.Error.constData();
  const QList<QJsonObject> LStates = States(LRun);
  ASSERT_EQ(LStates.size(), 3);
  // The starting point: both files in column 1, the new document alone in column 2.
  EXPECT_EQ(Captions(LStates[0]), "GPL-3 BSD|Untitled2");
  // From the left column it goes first, before the new document and the "+".
  const QJsonArray LColumns = LStates[1].value("columns").toArray();
  ASSERT_EQ(LColumns.size(), 2);
  const QJsonArray LSecond = LColumns.at(1).toObject().value("tabs").toArray();
  // The dragged tab joins Untitled2, giving two tabs, with the captions printed on failure.
  ASSERT_EQ(LSecond.size(), 2) << Captions(LStates[1]).toStdString();
  EXPECT_EQ(QFileInfo(LSecond.at(0).toObject().value("file").toString()).fileName(), "GPL-3");
  EXPECT_TRUE(LSecond.at(0).toObject().value("modified").toBool());
  // "x" was typed with column 2 active, so its text starting with "x" shows the dragged tab is the
  // one edited there.
  EXPECT_TRUE(LSecond.at(0).toObject().value("text").toString().startsWith("x"));
  // section(u'|', 0, 0) is column 1 alone, so only BSD is left there.
  EXPECT_EQ(Captions(LStates[1]).section(u'|', 0, 0), "BSD");
  EXPECT_EQ(LStates[1].value("activeColumn").toInt(), 2);
  // Back from the right: last before the trailing page, still modified.
  QStringList LFirst;
  // Each file name gets "*" when modified, so BSD then GPL-3* shows it arrived last and kept its
  // change.
  for (const QJsonValue& LTab : LStates[2].value("columns").toArray().at(0).toObject().value("tabs").toArray())
    LFirst.append(QFileInfo(LTab.toObject().value("file").toString()).fileName() +
                  (LTab.toObject().value("modified").toBool() ? "*" : ""));
  EXPECT_EQ(LFirst, (QStringList{"BSD", "GPL-3*"}));
  // Everything from column 2 on: Untitled2 alone stays on the right.
  EXPECT_EQ(Captions(LStates[2]).section(u'|', 1), "Untitled2");
}

} // namespace MainWindowTabsTest
