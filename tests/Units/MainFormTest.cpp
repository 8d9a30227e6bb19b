/*
 * Tests of the main window and its settings helpers: monitor section names, window placement,
 * execute items, moving old settings, starting columns, handling command-line files and hand-off
 * texts, refusing a close, naming untitled documents, popup menus and finding the dictionary.
 * Window tests build a TMainForm from the command line that TMainFormHome::Start returns, after
 * WriteSettings has put a settings file in place. The window's state is then read back from the
 * JSON that TestStateJson gives, through TabCaptions. Dialogs are answered by
 * TMessageDialogAnswerer or a modal runner, and each global hook a test replaces is put back by a
 * qScopeGuard. The last test runs the built program under xvfb-run through TProgramOnXvfb and
 * checks its screenshot and state files.
 */
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"

#include "../RaRuraru/FoundationTestSupport.h"
#include "ModalRunner.h"
#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.RunCommands.h"
#include "Scrivora.Types.h"
#include "SecretStore.h"
#include "Velloc.SpellCheck.h"
#include "Velloc.h"

#include "MainFormHome.h"
#include "TestSupport.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

// Makes a monitor whose work area is the full rectangle less 40 pixels at the bottom, at 96 pixels
// per inch unless told otherwise. For example, Screen(0, 0, 1920, 1080) has a work area of
// 0,0,1920,1040, and the placement rows below are clamped to that area.
TMonitor Screen(int ALeft, int ATop, int AWidth, int AHeight, int APixelsPerInch = 96)
{
  const QRect LBounds(ALeft, ATop, AWidth, AHeight);
  // A task bar of 40 pixels at the bottom.
  return {LBounds, LBounds.adjusted(0, 0, 0, -40), APixelsPerInch};
}

// Column by column, the captions of the document tabs.
QList<QStringList> TabCaptions(const TMainForm& AForm)
{
  QList<QStringList> LColumns;
  // A missing "columns" or "tabs" key reads as an empty JSON array, so broken state gives an empty
  // list and the comparison fails instead of crashing.
  const QJsonObject LState = QJsonDocument::fromJson(AForm.TestStateJson()).object();
  for (const QJsonValue& LColumn : LState.value("columns").toArray())
  {
    QStringList LCaptions;
    for (const QJsonValue& LTab : LColumn.toObject().value("tabs").toArray())
      LCaptions.append(LTab.toObject().value("caption").toString());
    LColumns.append(LCaptions);
  }
  return LColumns;
}

} // namespace

// The rows show the name's form: one entry per monitor as index=DPI(flag,left,top,width,height),
// with entries joined by colons. Only the first monitor carries True, negative origins are kept,
// and an empty monitor list gives an empty name.
TEST(MainFormSettings, MonitorSectionNamesFollowTheScreenList)
{
  struct TRow
  {
    QList<TMonitor> Monitors;
    QString Name;
  };
  const TRow LRows[] = {
      {{Screen(0, 0, 1920, 1080)}, "0=96DPI(True,0,0,1920,1080)"},
      {{Screen(0, 0, 1920, 1080, 144), Screen(1920, -200, 1280, 1024)},
       "0=144DPI(True,0,0,1920,1080):1=96DPI(False,1920,-200,1280,1024)"},
      {{Screen(-1280, 0, 1280, 1024), Screen(0, 0, 2560, 1440, 120), Screen(2560, 0, 800, 600)},
       "0=96DPI(True,-1280,0,1280,1024):1=120DPI(False,0,0,2560,1440):2=96DPI(False,2560,0,800,600)"},
      {{}, ""},
  };
  for (const TRow& LRow : LRows)
    EXPECT_EQ(GetMonitorSectionName(LRow.Monitors), LRow.Name);
}

TEST(MainFormSettings, PlacementBelongsToItsMonitorLayoutAndStaysOnScreen)
{
  TTempHome LHome;
  const QList<TMonitor> LTwo{Screen(0, 0, 1920, 1080), Screen(1920, 0, 1280, 1024)};
  const QList<TMonitor> LOne{Screen(0, 0, 1920, 1080)};
  // The default is a tenth of the full screen in from the left and top, at four fifths of its
  // size: 1920×0.1=192, 1080×0.1=108, 1920×0.8=1536 and 1080×0.8=864. It is taken from the
  // 1080-pixel screen, not the 1040-pixel work area.
  const QRect LDefault(192, 108, 1536, 864);
  EXPECT_EQ(DefaultWindowRect(LOne), LDefault);
  const QString LFile = LHome.Path() + "/placement.ini";
  {
    // The writer lives in its own scope, and UpdateFile puts the section on disk before a second
    // TIniFile reads the same file.
    TIniFile LIniFile(LFile);
    TWindowPlacementSettings LPlacement;
    LPlacement.NormalRect = QRect(2000, 100, 900, 700);
    WriteWindowPlacementSettings(LIniFile, LTwo, LPlacement);
    LIniFile.UpdateFile();
  }
  TIniFile LIniFile(LFile);
  // The same layout gives the rectangle back; another one the default.
  EXPECT_EQ(ReadWindowPlacementSettings(&LIniFile, LTwo).NormalRect, QRect(2000, 100, 900, 700));
  // The rectangle was stored under the two-monitor section name, so the one-monitor layout finds
  // no section and falls back to the default.
  EXPECT_EQ(ReadWindowPlacementSettings(&LIniFile, LOne).NormalRect, LDefault);
  // With no settings file at all, reading still gives the default placement.
  EXPECT_EQ(ReadWindowPlacementSettings(nullptr, LOne).NormalRect, LDefault);

  struct TRow
  {
    const char* Name;
    QByteArray Section;
    QRect Expected;
  };
  // Every row's section is named for the one-monitor layout, so ReadWindowPlacementSettings(…,
  // LOne) reads it.
  const QByteArray LSection = "[" + GetMonitorSectionName(LOne).toUtf8() + "]\r\n";
  // Expected results: off screen, the rectangle moves to the bottom right of the work area
  // (1920-800=1120, 1040-600=440). Above and left of the screen it moves to 0,0. Too large, it
  // shrinks to the 1920x1040 work area. A zero, negative or unreadable size gives the default.
  const TRow LRows[] = {
      {"off every screen", LSection + "Left=5000\r\nTop=3000\r\nWidth=800\r\nHeight=600\r\n",
       QRect(1120, 440, 800, 600)},
      {"above and left", LSection + "Left=-900\r\nTop=-50\r\nWidth=800\r\nHeight=600\r\n", QRect(0, 0, 800, 600)},
      {"larger than the work area", LSection + "Left=10\r\nTop=10\r\nWidth=4000\r\nHeight=3000\r\n",
       QRect(0, 0, 1920, 1040)},
      {"zero width", LSection + "Left=10\r\nTop=10\r\nWidth=0\r\nHeight=600\r\n", LDefault},
      {"negative height", LSection + "Left=10\r\nTop=10\r\nWidth=800\r\nHeight=-5\r\n", LDefault},
      {"unreadable", LSection + "Left=x\r\nTop=10\r\nWidth=abc\r\nHeight=600\r\n", LDefault},
  };
  for (const TRow& LRow : LRows)
  {
    const QString LRowFile = LHome.Path() + "/row.ini";
    QFile LOut(LRowFile);
    ASSERT_TRUE(LOut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Each row adds an Options section with a zero, a negative and an unreadable panel size.
    // Whatever the placement section holds, the panels must come back at their defaults of 323,
    // 121 and 150.
    LOut.write("[Options]\r\nDirectoryWidth=0\r\nOutputPanelHeight=-3\r\nRollOutPanelWidth=x\r\n" + LRow.Section);
    LOut.close();
    TIniFile LRowIni(LRowFile);
    const TWindowPlacementSettings LPlacement = ReadWindowPlacementSettings(&LRowIni, LOne);
    EXPECT_EQ(LPlacement.NormalRect, LRow.Expected) << LRow.Name;
    EXPECT_EQ(LPlacement.DirectoryWidth, 323) << LRow.Name;
    EXPECT_EQ(LPlacement.OutputPanelHeight, 121) << LRow.Name;
    EXPECT_EQ(LPlacement.RollOutPanelWidth, 150) << LRow.Name;
  }
}

// Fields are split on the "@#/%&" separator in this order: filename, working folder, parameters,
// shortcut, caption, show output, save active file. The caption comes back through the out
// parameter.
TEST(MainFormSettings, ExecuteItemsTakeWhatFieldsThereAre)
{
  QString LCaption;
  TExecuteItem LItem =
      ExecuteItemFromText("/bin/tool@#/%&/tmp@#/%&-x {File}@#/%&Ctrl+T@#/%&Tool@#/%&-1@#/%&True", LCaption);
  EXPECT_EQ(LCaption, "Tool");
  EXPECT_EQ(LItem.Filename, "/bin/tool");
  EXPECT_EQ(LItem.WorkingDirectory, "/tmp");
  EXPECT_EQ(LItem.Parameters, "-x {File}");
  EXPECT_EQ(LItem.Shortcut, "Ctrl+T");
  EXPECT_TRUE(LItem.ShowOutput);
  EXPECT_TRUE(LItem.SaveActiveFile);
  // With only five fields given, the missing flags read as false.
  LItem = ExecuteItemFromText("/bin/a@#/%&@#/%&@#/%&@#/%&A", LCaption);
  EXPECT_EQ(LCaption, "A");
  EXPECT_FALSE(LItem.ShowOutput);
  // "maybe" and "0" both read as false.
  LItem = ExecuteItemFromText("/bin/b@#/%&@#/%&@#/%&@#/%&B@#/%&maybe@#/%&0", LCaption);
  EXPECT_FALSE(LItem.ShowOutput);
  EXPECT_FALSE(LItem.SaveActiveFile);
}

TEST(MainForm, OldChatSettingsMoveAndTheKeyIsSealed)
{
  TMainFormHome LHome;
  // Old ChatGPT keys, a plain API key, an unrelated option and three execute items, the last
  // holding only a filename.
  LHome.WriteSettings("[Options]\r\nChatGPTProjectAPIKey=abc\r\nChatGPTTemperature=5\r\nChatGPTModel=m\r\n"
                      "ChatGPTShowInTab=True\r\nTabWidth=4\r\n"
                      "[ExecuteFileItems]\r\n"
                      "0=/bin/echo@#/%&/tmp@#/%&hello@#/%&Ctrl+E@#/%&Echo@#/%&-1@#/%&0\r\n"
                      "1=/bin/ls@#/%&/@#/%&-l@#/%&@#/%&List\r\n"
                      "2=/bin/true\r\n");
  {
    // Any old chat file under its former name should be gone after start, with one under the new
    // name in its place.
    QFile LChat(GetAppFilename(TAppFileType::aftChatGPT));
    ASSERT_TRUE(LChat.open(QIODevice::WriteOnly));
    LChat.write("chat");
  }
  TMainForm LForm(LHome.Start({"-mi"}));
  TOptionsContainer& LOptions = OptionsContainer();
  EXPECT_EQ(LOptions.AIChatTemperature(), 5);
  EXPECT_TRUE(LOptions.AIChatShowInTab());
  // TopP is absent from the old settings, so it takes its default of 10.
  EXPECT_EQ(LOptions.AIChatTopP(), 10);
  QByteArray LPlain;
  // The stored key is sealed; unsealing it must give the plain text that was written.
  ASSERT_TRUE(UnsealSecret(LOptions.AIChatAPIKeyOpenAI(), LPlain));
  EXPECT_EQ(LPlain, "abc");

  // Starting the window writes the settings file back. The old names and the plain key must be
  // gone from it, while other options stay.
  const QByteArray LWritten = LHome.ReadSettings();
  EXPECT_FALSE(LWritten.contains("ChatGPT")) << LWritten.constData();
  EXPECT_FALSE(LWritten.contains("=abc\r")) << LWritten.constData();
  EXPECT_TRUE(LWritten.contains("AIChatTemperature=5"));
  EXPECT_TRUE(LWritten.contains("TabWidth=4"));
  TIniFile LIniFile(LHome.Settings());
  EXPECT_TRUE(IsSealedSecret(LIniFile.ReadString("Options", "AIChatAPIKeyOpenAI", "")));
  EXPECT_TRUE(QFileInfo::exists(GetAppFilename(TAppFileType::aftAIChat)));
  EXPECT_FALSE(QFileInfo::exists(GetAppFilename(TAppFileType::aftChatGPT)));

  // Item 2 has no caption field, so its caption is an empty string, yet the lists keep all three
  // entries.
  ASSERT_EQ(LOptions.ExecuteFileStrings, (QStringList{"Echo", "List", ""}));
  ASSERT_EQ(LOptions.ExecuteFileItems.size(), 3);
  EXPECT_EQ(LOptions.ExecuteFileItems[0].Parameters, "hello");
  EXPECT_TRUE(LOptions.ExecuteFileItems[0].ShowOutput);
  EXPECT_FALSE(LOptions.ExecuteFileItems[0].SaveActiveFile);
  EXPECT_EQ(LOptions.ExecuteFileItems[1].WorkingDirectory, "/");
  EXPECT_EQ(LOptions.ExecuteFileItems[2].Filename, "/bin/true");
  // No section of its own: the command prompt gets the ten defaults.
  EXPECT_EQ(LOptions.CommandPromptStrings, DefaultCommandPromptItems());
  EXPECT_EQ(LOptions.CommandPromptStrings.size(), 10);
}

TEST(MainForm, WithoutTheSettingsFileTheListsStayEmptyAndNothingIsWritten)
{
  TMainFormHome LHome;
  // -noini reads no settings file, so the lists stay empty, unlike the ten command-prompt defaults
  // that a settings file without that section gets. The window also writes no file on its own.
  TMainForm LForm(LHome.Start({"-noini"}));
  EXPECT_TRUE(OptionsContainer().CommandPromptStrings.isEmpty());
  EXPECT_TRUE(OptionsContainer().PowerShellStrings.isEmpty());
  EXPECT_TRUE(OptionsContainer().ExecuteFileStrings.isEmpty());
  EXPECT_EQ(LForm.SkinSettings().SkinSaturation, 10);
  EXPECT_TRUE(LForm.FindAction("ActionToolsMagnifierScaling2x")->isChecked());
  EXPECT_TRUE(LForm.FindAction("ActionToolsMagnifierStyleLens")->isChecked());
  EXPECT_EQ(TabCaptions(LForm), (QList<QStringList>{{"Untitled1"}}));
  EXPECT_FALSE(QFileInfo::exists(LHome.Settings()));
}

TEST(MainForm, TheLayoutGivesEachColumnAnUntitledDocument)
{
  struct TRow
  {
    QByteArray Layout;
    QList<QStringList> Columns;
  };
  // Layout 2 gives three columns and 1 gives two; 7 and -1 both fall back to a single column.
  const TRow LRows[] = {
      {"2", {{"Untitled1"}, {"Untitled2"}, {"Untitled3"}}},
      {"1", {{"Untitled1"}, {"Untitled2"}}},
      {"7", {{"Untitled1"}}},
      {"-1", {{"Untitled1"}}},
  };
  for (const TRow& LRow : LRows)
  {
    TMainFormHome LHome;
    // DirectoryWidth=0 and MagnifierScaling=3 are out of range, so the width comes back as 323 and
    // the scaling as 2x.
    LHome.WriteSettings("[Options]\r\nLayout=" + LRow.Layout + "\r\nDirectoryWidth=0\r\nMagnifierScaling=3\r\n");
    TMainForm LForm(LHome.Start({"-mi"}));
    EXPECT_EQ(TabCaptions(LForm), LRow.Columns) << LRow.Layout.constData();
    // Column 1 is the active one, whatever the number of columns.
    EXPECT_EQ(LForm.ActiveEditor(), LForm.EditorColumn(1));
    EXPECT_TRUE(LForm.FindAction("ActionToolsMagnifierScaling2x")->isChecked());
    // The placement is checked only after show, once the window reports it has started.
    LForm.show();
    EXPECT_TRUE(LForm.ProgramStarted());
    EXPECT_EQ(LForm.Placement().DirectoryWidth, 323);
    // Every column's tabs look as the first column's.
    const QString LLook = LForm.PageControlEditor(1)->tabBar()->styleSheet();
    EXPECT_FALSE(LLook.isEmpty());
    for (int32_t LColumn = 2; LColumn <= LForm.ColumnCount(); ++LColumn)
      EXPECT_EQ(LForm.PageControlEditor(LColumn)->tabBar()->styleSheet(), LLook) << LColumn;
  }
}

TEST(MainForm, CommandLineFilesOpenOrCombine)
{
  TMainFormHome LHome;
  const QString LA = LHome.File("a.txt", "first\n");
  const QString LB = LHome.File("b.txt", "second\n");
  const QString LC = LHome.File("c.txt", "third\n");
  const QString LOut = LHome.Work() + "/out.txt";
  {
    // With a target and three files, the files are joined into the target in command-line order.
    // The form is destroyed at the end of the block, before the target is removed.
    TMainForm LForm(LHome.Start({"-noini", "-combine", LOut, LA, LB, LC}));
    QFile LCombined(LOut);
    ASSERT_TRUE(LCombined.open(QIODevice::ReadOnly));
    const QByteArray LText = LCombined.readAll();
    const qsizetype LFirst = LText.indexOf("first");
    const qsizetype LSecond = LText.indexOf("second");
    const qsizetype LThird = LText.indexOf("third");
    EXPECT_TRUE(LFirst >= 0 && LFirst < LSecond && LSecond < LThird) << LText.constData();
  }
  // The target is removed, so the next block can show that two files never create it.
  QFile::remove(LOut);
  {
    // With a target and two files the files are opened; the target is not
    // there, which is said.
    TMessageDialogAnswerer LAnswerer;
    TMainForm LForm(LHome.Start({"-noini", "-combine", LOut, LA, LB}));
    EXPECT_FALSE(QFileInfo::exists(LOut));
    EXPECT_EQ(TabCaptions(LForm), (QList<QStringList>{{"a.txt", "b.txt"}}));
    ASSERT_EQ(LAnswerer.Questions().size(), 1);
    EXPECT_TRUE(LAnswerer.Questions()[0].Message.contains(LOut));
  }
  {
    // A -search switch between two file names does not stop either file from opening; after start
    // the search text is expected to be empty.
    TMainForm LForm(LHome.Start({"-noini", LA, "-search=second", LB}));
    EXPECT_EQ(TabCaptions(LForm), (QList<QStringList>{{"a.txt", "b.txt"}}));
    EXPECT_TRUE(AppParams.SearchText.isEmpty());
  }
}

TEST(MainForm, NamesThatAreNoRegularFilesAreNotFoundAndNeverBlock)
{
  TMainFormHome LHome;
  const QString LFifo = LHome.Work() + "/fifo";
  // A named pipe: opening it for reading would wait for a writer, so the form must reject it
  // before opening it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(LFifo).constData(), 0600), 0);
  const QString LFolder = LHome.Work();
  TMessageDialogAnswerer LAnswerer;
  // Neither the pipe nor /dev/null is a regular file, so each gets a message and the window keeps
  // its untitled document.
  TMainForm LForm(LHome.Start({"-noini", LFifo, "/dev/null"}));
  EXPECT_EQ(TabCaptions(LForm), (QList<QStringList>{{"Untitled1"}}));
  LForm.show();
  LForm.HandleCopyDataText(LFifo);
  LForm.HandleCopyDataText(LFolder);
  EXPECT_EQ(TabCaptions(LForm), (QList<QStringList>{{"Untitled1"}}));
  // Four messages, in this order: the two command-line names, then the two handed-off texts. Only
  // the texts passed to HandleCopyDataText are recorded in HandedOff.
  ASSERT_EQ(LAnswerer.Questions().size(), 4);
  EXPECT_TRUE(LAnswerer.Questions()[0].Message.contains(LFifo));
  EXPECT_TRUE(LAnswerer.Questions()[1].Message.contains("/dev/null"));
  EXPECT_TRUE(LAnswerer.Questions()[2].Message.contains(LFifo));
  EXPECT_TRUE(LAnswerer.Questions()[3].Message.contains(LFolder));
  EXPECT_EQ(LForm.HandedOff(), (QStringList{LFifo, LFolder}));
}

TEST(MainForm, HandOffTextsWaitForTheFirstShowAndGoToTheActiveColumn)
{
  TMainFormHome LHome;
  const QString LA = LHome.File("a.txt");
  TMainForm LForm(LHome.Start({"-noini"}));
  // Hand-off is not ready until the window is first shown.
  EXPECT_FALSE(LForm.HandOffReady());
  LForm.show();
  EXPECT_TRUE(LForm.HandOffReady());
  QStringList LReports;
  // Error reports are collected into a list instead of going to the usual writer; the guard puts
  // the old writer back even if an assertion returns early.
  const TCommandErrorWriter LOldWriter =
      SetCommandErrorWriter([&LReports](const QString& AMessage) { LReports.append(AMessage); });
  const auto LRestoreWriter = qScopeGuard([&] { SetCommandErrorWriter(LOldWriter); });
  // A command without an operation: taken away here, whatever the window has.
  const TCommandOperation LSelectActive =
      SetCommandOperation(TEditorCommand::ecSelectActiveFileFromDirectory, TCommandOperation());
  const auto LRestoreSelectActive =
      qScopeGuard([&] { SetCommandOperation(TEditorCommand::ecSelectActiveFileFromDirectory, LSelectActive); });
  const QString LMissing = LHome.Work() + "/x.cf";
  LForm.HandleCopyDataText(LA);
  LForm.HandleCopyDataText(":SelectActiveFileFromDirectory");
  // The "~" prefix before a missing file gives the "does not exists" report seen below.
  LForm.HandleCopyDataText("~" + LMissing);
  // The empty text is neither recorded in HandedOff nor reported.
  LForm.HandleCopyDataText("");
  // The untouched untitled document gave its tab to the file.
  EXPECT_EQ(TabCaptions(LForm), (QList<QStringList>{{"a.txt"}}));
  EXPECT_EQ(LForm.HandedOff(), (QStringList{LA, ":SelectActiveFileFromDirectory", "~" + LMissing}));
  EXPECT_EQ(LReports, (QStringList{"Command not available: :SelectActiveFileFromDirectory",
                                   "File \"" + LMissing + "\" does not exists."}));
  // The refresh the message loop runs after a hand-off.
  LForm.RefreshActionStates();
  const QJsonObject LState = QJsonDocument::fromJson(LForm.TestStateJson()).object();
  // Only after the refresh does the caption show the active file, as "Scrivora - " followed by its
  // path.
  EXPECT_EQ(LState.value("caption").toString(), "Scrivora - " + QFileInfo(LA).path() + "/a.txt");
  EXPECT_EQ(LState.value("activeColumn").toInt(), 1);
  const QJsonObject LColumn = LState.value("columns").toArray().at(0).toObject();
  EXPECT_EQ(LColumn.value("activeTab").toInt(), 0);
  EXPECT_EQ(LColumn.value("tabs").toArray().at(0).toObject().value("file").toString(), LA);
}

TEST(MainForm, ACloseWithAModifiedDocumentIsRefused)
{
  TMainFormHome LHome;
  TMainForm LForm(LHome.Start({"-noini"}));
  LForm.show();
  {
    QCloseEvent LEvent;
    QCoreApplication::sendEvent(&LForm, &LEvent);
    // With nothing modified, the close is accepted without asking.
    EXPECT_TRUE(LEvent.isAccepted());
  }
  TVelloc* LEditor = LForm.ActiveEditor()->GetActiveEditor();
  ASSERT_NE(LEditor, nullptr);
  LEditor->SetText("changed");
  LForm.ActiveEditor()->SetEditorModified(LEditor, true);
  // Without hot exit the save-changes dialog asks; cancelled, the window stays.
  OptionsContainer().SetHotExit(false);
  const auto LRestore = qScopeGuard(
      []
      {
        SetModalRunner({});
        OptionsContainer().SetHotExit(true);
      });
  int LAsked = 0;
  // Every modal dialog is answered with Cancel, and each one shown is counted.
  SetModalRunner(
      [&LAsked](QDialog*)
      {
        ++LAsked;
        return int(mrCancel);
      });
  QCloseEvent LEvent;
  QCoreApplication::sendEvent(&LForm, &LEvent);
  // A cancelled save-changes dialog refuses the close; it is asked once, and the text stays
  // modified.
  EXPECT_FALSE(LEvent.isAccepted());
  EXPECT_EQ(LAsked, 1);
  EXPECT_TRUE(LEditor->Modified());
}

TEST(MainForm, NewDocumentsSkipNamesInUseInAnyColumn)
{
  TMainFormHome LHome;
  LHome.WriteSettings("[Options]\r\nLayout=1\r\n");
  const QString LTaken = LHome.File("Untitled3");
  // A file named Untitled3 opens in column 1, and column 2 gets Untitled1.
  TMainForm LForm(LHome.Start({"-mi", LTaken}));
  EXPECT_EQ(TabCaptions(LForm), (QList<QStringList>{{"Untitled3"}, {"Untitled1"}}));
  // Each call gives a new name and skips those in use in any column: Untitled2, then Untitled4,
  // since Untitled3 is taken.
  EXPECT_EQ(LForm.GetUntitledFilename(), "Untitled2");
  EXPECT_EQ(LForm.GetUntitledFilename(), "Untitled4");
}

TEST(MainForm, PopupMenusAndColumnActionsGoByTheirNames)
{
  TMainFormHome LHome;
  TMainForm LForm(LHome.Start({"-noini"}));
  struct TRow
  {
    const char* Name;
    const char* Menu;
  };
  const TRow LRows[] = {{"ToolsMacro", "PopupMenuEditorMacro"},
                        {"FileOpenCommandPrompt", "PopupMenuCommandPrompt"},
                        {"SearchReplace", "PopupMenuReplace"},
                        {"EditToggleCase", "PopupMenuToggleCase"},
                        {"EditConvert", "PopupMenuEditConvert"},
                        {"viewsplit", "PopupMenuViewSplit"},
                        {"ToolsMacroReopen", "PopupMenuToolsMacroReopen"},
                        {"EditTidy", "PopupMenuEditTidy"}};
  for (const TRow& LRow : LRows)
  {
    // Menus are found by their short registry names, and each maps to a menu object named
    // PopupMenu plus a suffix.
    QMenu* LMenu = PopupMenuRegistry().Find(LRow.Name);
    ASSERT_NE(LMenu, nullptr) << LRow.Name;
    EXPECT_EQ(LMenu->objectName(), LRow.Menu);
  }
  // The registry holds exactly 31 menus after one window has been built.
  EXPECT_EQ(PopupMenuRegistry().Count(), 31);
  const TEditor* LColumn = LForm.ActiveEditor();
  ASSERT_NE(LColumn->Actions.ActionSearchFindNext, nullptr);
  EXPECT_EQ(LColumn->Actions.ActionSearchFindNext->objectName(), "ActionSearchFindNext");
  EXPECT_EQ(LColumn->Actions.ActionPDFZoomOut->objectName(), "ActionPDFZoomOut");
  ASSERT_NE(LColumn->PopupMenuEditor, nullptr);
  EXPECT_EQ(LColumn->PopupMenuEditor->objectName(), "PopupMenuEditor");
  // Every column shares the window's single progress bar.
  EXPECT_EQ(LColumn->ProgressBar, LForm.ProgressBar());
}

TEST(MainForm, TheDictionaryIsLookedUpInTheDictionaryFoldersWhereverTheProgramStarts)
{
  if (!QFileInfo::exists("/usr/share/hunspell/en_US.dic"))
    GTEST_SKIP() << "no en_US dictionary (package hunspell-en-us)";
  TMainFormHome LHome;
  const QString LOld = QDir::currentPath();
  // The working folder becomes the current folder, so a relative lookup of the dictionary name
  // cannot find it; the guard restores the old folder.
  QDir::setCurrent(LHome.Work());
  const auto LRestore = qScopeGuard([&LOld] { QDir::setCurrent(LOld); });
  struct TRow
  {
    QByteArray Name;
    bool Opened;
  };
  // A name no folder holds leaves spell checking without a dictionary.
  const TRow LRows[] = {{"en_US", true}, {"xx_XX", false}};
  for (const TRow& LRow : LRows)
  {
    LHome.WriteSettings("[Options]\r\nSpellCheckDictionary=" + LRow.Name + "\r\n");
    TMainForm LForm(LHome.Start({"-mi"}));
    // Without the spell-check library there is no checker at all, so the test is skipped instead
    // of failing.
    if (!LForm.SpellCheck())
      GTEST_SKIP() << "the spell-check library is not there";
    EXPECT_EQ(LForm.SpellCheck()->Opened(), LRow.Opened) << LRow.Name.constData();
    if (LRow.Opened)
    {
      EXPECT_TRUE(LForm.SpellCheck()->Filename().endsWith("/en_US"));
    }
    // Each column's editor uses the window's checker, even when no dictionary opened.
    EXPECT_EQ(LForm.ActiveEditor()->SpellCheck, LForm.SpellCheck());
  }
}

// The real program on a display of its own: the window is painted and a
// later start from another folder adds its file.
TEST(MainWindowUnderXvfb, ShowsTheFileAndTakesASecondStartsFile)
{
  // Under qemu the test is skipped, with the reason given by QemuSignalSkipReason.
  if (RunsUnderQemu())
    GTEST_SKIP() << QemuSignalSkipReason;
  const TProgramOnXvfb LRun;
  if (!LRun.Available())
    GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
  const QString LLicence = "/usr/share/common-licenses/GPL-3";
  const QString LSecond = "/usr/share/common-licenses/Apache-2.0";
  ASSERT_TRUE(QFileInfo::exists(LLicence) && QFileInfo::exists(LSecond));
  // The script starts the first instance in the background and waits up to 30 seconds for a
  // non-empty screenshot, then copies its state. From /usr/share it starts a second instance with
  // a relative name and records its exit code. It then waits up to 10 seconds for the state to
  // mention Apache before ending the first instance.
  const char* const CScript = R"(
"$PROGRAM" -noini "$LICENCE" 2> "$DIR/first.err" &
first=$!
i=0
while [ ! -s "$SHOT" ] && [ $i -lt 300 ]; do i=$((i+1)); sleep 0.1; done
cp "$STATE" "$DIR/first.json"
cd /usr/share
"$PROGRAM" common-licenses/Apache-2.0
echo "second=$?" > "$DIR/second"
i=0
while ! grep -q Apache "$STATE" && [ $i -lt 100 ]; do i=$((i+1)); sleep 0.1; done
kill $first
wait $first
exit 0
)";
  // Run fails only when the script has not ended within 90 seconds; the checks below read the
  // files it left.
  ASSERT_TRUE(LRun.Run(CScript, {{"LICENCE", LLicence}}));
  // The first instance's error output is shown only if the screenshot is missing.
  QFile LFirstErrors(LRun.File("first.err"));
  LFirstErrors.open(QIODevice::ReadOnly);
  const QByteArray LErrors = LFirstErrors.readAll();

  QImage LShot(LRun.File("shot.png"));
  ASSERT_FALSE(LShot.isNull()) << LErrors.constData();
  QSet<QRgb> LColours;
  // Every fourth pixel in each direction is sampled. More than four distinct colours means the
  // window was painted and the screen is not blank.
  for (int LY = 0; LY < LShot.height(); LY += 4)
    for (int LX = 0; LX < LShot.width(); LX += 4)
      LColours.insert(LShot.pixel(LX, LY));
  EXPECT_GT(LColours.size(), 4) << "the screenshot is blank";

  QFile LFirstState(LRun.File("first.json"));
  ASSERT_TRUE(LFirstState.open(QIODevice::ReadOnly));
  const QJsonObject LFirst = QJsonDocument::fromJson(LFirstState.readAll()).object();
  const QJsonObject LFirstColumn = LFirst.value("columns").toArray().at(0).toObject();
  EXPECT_EQ(LFirstColumn.value("activeTab").toInt(), 0);
  EXPECT_EQ(LFirstColumn.value("tabs").toArray().at(0).toObject().value("file").toString(), LLicence);

  QFile LSecondRun(LRun.File("second"));
  ASSERT_TRUE(LSecondRun.open(QIODevice::ReadOnly));
  // Exit code 0 from the second start, with the file then listed in the first instance's handOff,
  // means the second start passed its file on.
  EXPECT_EQ(LSecondRun.readAll().trimmed(), "second=0");
  QFile LStateFile(LRun.File("state.json"));
  ASSERT_TRUE(LStateFile.open(QIODevice::ReadOnly));
  const QJsonObject LState = QJsonDocument::fromJson(LStateFile.readAll()).object();
  EXPECT_EQ(LState.value("activeColumn").toInt(), 1);
  const QJsonObject LColumn = LState.value("columns").toArray().at(0).toObject();
  const QJsonArray LTabs = LColumn.value("tabs").toArray();
  ASSERT_EQ(LTabs.size(), 2) << QJsonDocument(LState).toJson().constData();
  EXPECT_EQ(LTabs.at(0).toObject().value("file").toString(), LLicence);
  // The relative name was resolved against the second start's folder, so the tab holds the full
  // path.
  EXPECT_EQ(LTabs.at(1).toObject().value("file").toString(), LSecond);
  EXPECT_EQ(LState.value("handOff").toArray(), QJsonArray{LSecond});
}
