// The replace dialog: the probe's replace-dialog subcommand over real files,
// and the dialog with editors in this process.

#include "RaRuraru.FileUtils.h"
#include "Scrivora.Dialog.Replace.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"
#include "Velloc.Replace.h"
#include "Velloc.Search.h"
#include "Velloc.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace ReplaceDialogTest
{

// Tests the replace dialog in two ways. The probe tests run a separate program through RunDialog
// with a list of step words. They read back the JSON state lines and the "error " lines it prints,
// then compare them with what grep and sed report for the same licence file, or with the settings
// file left in a temporary folder. The in-process tests put two editors in a window and show the
// shared dialog returned by ReplaceDialog(). They check how closing gives each editor its saved
// search back and how editors leave the dialog's dictionary. SetUp switches settings use off and
// TearDown restores it.
const QString CLicence = QStringLiteral("/usr/share/common-licenses/GPL-3");

// What one probe run left behind: its exit code, the JSON object of each state line in printed
// order, the text of each error line, and the raw standard error used in assertion messages.
struct TRun
{
  int ExitCode = -1;
  QList<QJsonObject> States;
  QStringList Errors;
  QByteArray StandardError;
};

// Arguments go in a fixed order: the subcommand, the file, then "--ini" with the folder, then the
// steps in the order the probe runs them. An empty AIniFolder leaves out "--ini", which the tests
// use to run without a settings file.
TRun RunDialog(const QString& AFile, const QString& AIniFolder, const QStringList& ASteps,
               const QString& AHome = QString())
{
  QStringList LArguments{QStringLiteral("replace-dialog"), AFile};
  if (!AIniFolder.isEmpty())
    LArguments << QStringLiteral("--ini") << AIniFolder;
  LArguments << ASteps;
  TProbeOptions LOptions;
  // AHome goes into the probe options. One test points it at a folder that holds a settings file,
  // to show that the file stays untouched.
  LOptions.Home = AHome;
  // Allows 120000 ms, two minutes, for the whole step list.
  LOptions.TimeoutMilliseconds = 120000;
  const TProbeRun LProbe = RunProbeProgram(LArguments, LOptions);
  TRun LRun;
  LRun.ExitCode = LProbe.ExitCode;
  LRun.StandardError = LProbe.Error;
  // Each line starting with '{' becomes one JSON object, and an unparsable one becomes an empty
  // object. A line starting "error " keeps the text after its six-character prefix. Any other line
  // is dropped.
  for (const QString& LLine : LProbe.Lines())
    if (LLine.startsWith(u'{'))
      LRun.States.append(QJsonDocument::fromJson(LLine.toUtf8()).object());
    else if (LLine.startsWith(QStringLiteral("error ")))
      LRun.Errors.append(LLine.mid(6));
  return LRun;
}

// What a shell tool prints for the licence.
QByteArray Tool(const QString& AProgram, const QStringList& AArguments)
{
  QProcess LProcess;
  LProcess.start(AProgram, AArguments);
  // A tool that runs past 30 s gives an empty array, so the licence test then stops at its own
  // preconditions.
  if (!LProcess.waitForFinished(30000))
    return QByteArray();
  return LProcess.readAllStandardOutput();
}

// A value that is not an array gives an empty list, and items that are not strings become empty
// strings.
QStringList Strings(const QJsonValue& AValue)
{
  QStringList LList;
  for (const QJsonValue& LItem : AValue.toArray())
    LList.append(LItem.toString());
  return LList;
}

// A missing or non-object "dialog" key gives an empty object, so lookups on it read as defaults.
QJsonObject Dialog(const QJsonObject& AState)
{
  return AState[QStringLiteral("dialog")].toObject();
}

QJsonObject Editor(const QJsonObject& AState)
{
  return AState[QStringLiteral("editor")].toObject();
}

// Each test gets its own temporary folder, passed to the probe as its settings folder; SetUp stops
// the test if the folder could not be made.
class ReplaceDialogProbeTest : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(FIni.isValid()); }

  // The file the probe writes when given this folder through "--ini", and the file the tests read
  // back afterwards.
  QString IniFile() const { return FIni.filePath(QStringLiteral("scrivora.ini")); }

  // Called before the run, so the probe starts from the prepared settings instead of its defaults.
  void WriteIni(const QByteArray& ABytes) const
  {
    QFile LFile(IniFile());
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(ABytes);
  }

  QTemporaryDir FIni;
};

TEST(ReplaceDialogControlsTest, EveryControlHasItsTextAndInitialState)
{
  // The dump is one JSON document on standard output rather than state lines, so it is parsed
  // whole.
  const TProbeRun LRun = RunProbeProgram({QStringLiteral("dialog-dump"), QStringLiteral("ReplaceDialog")});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QJsonObject LDump = QJsonDocument::fromJson(LRun.Out).object();
  EXPECT_EQ(LDump[QStringLiteral("caption")].toString(), QStringLiteral("Replace"));
  QHash<QString, QString> LTexts;
  for (const QJsonValue& LChild : LDump[QStringLiteral("children")].toArray())
    LTexts.insert(LChild[QStringLiteral("objectName")].toString(), LChild[QStringLiteral("text")].toString());
  // The group box texts keep their leading and trailing spaces exactly.
  const QList<QPair<const char*, const char*>> LExpected{{"LabelSearchFor", "Search for"},
                                                         {"ComboBoxSearchFor", ""},
                                                         {"RadioButtonReplaceWith", "Replace with"},
                                                         {"RadioButtonAddLineBreak", "Add line break"},
                                                         {"RadioButtonDeleteLine", "Delete line"},
                                                         {"ComboBoxReplaceWith", ""},
                                                         {"GroupBoxOptions", " Options"},
                                                         {"CheckBoxIgnoreComments", "Ignore comments"},
                                                         {"CheckBoxMatchCase", "Match case"},
                                                         {"CheckBoxPromptOnReplace", "Prompt on replace"},
                                                         {"CheckBoxSelectedOnly", "Selected only"},
                                                         {"CheckBoxWholeWords", "Whole words"},
                                                         {"GroupBoxOrigin", " Origin "},
                                                         {"RadioButtonEntireScope", "Entire scope"},
                                                         {"RadioButtonOriginFromCursor", "From cursor"},
                                                         {"GroupBoxDirection", " Direction "},
                                                         {"RadioButtonDirectionForward", "Forward"},
                                                         {"RadioButtonDirectionBackward", "Backward"},
                                                         {"GroupBoxReplaceIn", " Replace in"},
                                                         {"RadioButtonActiveFile", "Active file"},
                                                         {"RadioButtonAllOpenFiles", "All open files"},
                                                         {"ButtonFindNext", "Find next"},
                                                         {"ButtonReplace", "Replace"},
                                                         {"ButtonReplaceAll", "Replace all"},
                                                         {"ButtonClose", "Close"},
                                                         {"SpeedButtonSearchEngine", ""},
                                                         {"StatusBar", ""}};
  for (const auto& [LName, LText] : LExpected)
  {
    // Presence is asserted first, because value() on a missing name gives an empty string, which
    // would wrongly match the controls expected to have no text.
    ASSERT_TRUE(LTexts.contains(QString::fromLatin1(LName))) << LName;
    EXPECT_EQ(LTexts.value(QString::fromLatin1(LName)), QString::fromLatin1(LText)) << LName;
  }
  const QJsonArray LSize = LDump[QStringLiteral("clientSize")].toArray();
  EXPECT_GE(LSize[0].toInt(), 425);
  EXPECT_GE(LSize[1].toInt(), 433);
}

TEST_F(ReplaceDialogProbeTest, TheLicenceIsSearchedAndReplacedAsGrepAndSedDo)
{
  // grep -o prints each match on its own line, so the newline count is the match count; -i adds
  // the other case spellings.
  const int LAnyCase = int(Tool(QStringLiteral("grep"), {"-oi", "License", CLicence}).count('\n'));
  const int LExactCase = int(Tool(QStringLiteral("grep"), {"-o", "License", CLicence}).count('\n'));
  const QByteArray LReplaced = Tool(QStringLiteral("sed"), {"s/License/Licence/g", CLicence});
  // The file must hold case variants besides "License", otherwise the match-case state could not
  // differ from the first one.
  ASSERT_GT(LAnyCase, LExactCase);
  ASSERT_GT(LExactCase, 0);
  ASSERT_FALSE(LReplaced.isEmpty());

  // The three states come, in order, after the case-insensitive search text, after match case is
  // set, and after replace all.
  const TRun LRun =
      RunDialog(CLicence, QString(),
                {"show", "set:CheckBoxPromptOnReplace=0", "set:ComboBoxSearchFor=License", "state",
                 "set:CheckBoxMatchCase=1", "state", "set:ComboBoxReplaceWith=Licence", "click:ReplaceAll", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 3);
  EXPECT_TRUE(LRun.Errors.isEmpty()) << LRun.Errors.join(u'\n').toStdString();
  // The dialog's search count must equal grep's count in each case mode.
  EXPECT_EQ(Editor(LRun.States[0])[QStringLiteral("results")].toInt(), LAnyCase);
  EXPECT_EQ(Editor(LRun.States[1])[QStringLiteral("results")].toInt(), LExactCase);
  EXPECT_FALSE(Strings(Editor(LRun.States[0])[QStringLiteral("options")]).contains("soCaseSensitive"));
  EXPECT_TRUE(Strings(Editor(LRun.States[1])[QStringLiteral("options")]).contains("soCaseSensitive"));
  // After replace all the editor text must equal sed's output decoded as UTF-8. The count drops to
  // 0 because the match-case search for "License" no longer finds anything.
  EXPECT_EQ(Editor(LRun.States[2])[QStringLiteral("text")].toString(), QString::fromUtf8(LReplaced));
  EXPECT_EQ(Editor(LRun.States[2])[QStringLiteral("results")].toInt(), 0);
}

TEST_F(ReplaceDialogProbeTest, ClosingGivesTheEditorItsOwnSearchBackAndKeepsTheDialogsOptions)
{
  // The editor step gives the editor its own search first: engine 0, no match case, text GNU. The
  // dialog then changes all three before closing and reopening.
  const TRun LRun =
      RunDialog(CLicence, FIni.path(),
                {"editor:engine=0,case=0,text=GNU", "state", "show", "engine:2", "set:CheckBoxMatchCase=1",
                 "set:ComboBoxSearchFor=G.U", "state", "close", "state", "show", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 4);
  EXPECT_TRUE(LRun.Errors.isEmpty()) << LRun.Errors.join(u'\n').toStdString();
  const QJsonObject LBefore = Editor(LRun.States[0]);
  const QJsonObject LDuring = Editor(LRun.States[1]);
  EXPECT_EQ(LDuring[QStringLiteral("engine")].toInt(), 2);
  EXPECT_TRUE(Strings(LDuring[QStringLiteral("options")]).contains("soCaseSensitive"));
  EXPECT_EQ(LDuring[QStringLiteral("searchText")].toString(), QStringLiteral("G.U"));
  EXPECT_TRUE(Dialog(LRun.States[1])[QStringLiteral("caption")].toString().startsWith("Replace - "));
  EXPECT_TRUE(Dialog(LRun.States[1])[QStringLiteral("caption")].toString().endsWith(" search"));

  // After close the editor is back to what it had before show, and its selection is empty.
  const QJsonObject LAfter = Editor(LRun.States[2]);
  EXPECT_FALSE(Dialog(LRun.States[2])[QStringLiteral("visible")].toBool());
  EXPECT_EQ(LAfter[QStringLiteral("engine")].toInt(), 0);
  EXPECT_FALSE(Strings(LAfter[QStringLiteral("options")]).contains("soCaseSensitive"));
  EXPECT_EQ(LAfter[QStringLiteral("searchText")].toString(), QStringLiteral("GNU"));
  EXPECT_EQ(LAfter[QStringLiteral("selection")].toString(), QString());
  EXPECT_EQ(LAfter[QStringLiteral("options")], LBefore[QStringLiteral("options")]);
  EXPECT_EQ(LAfter[QStringLiteral("results")], LBefore[QStringLiteral("results")]);

  QFile LIni(IniFile());
  ASSERT_TRUE(LIni.open(QIODevice::ReadOnly));
  const QString LContent = QString::fromUtf8(LIni.readAll());
  const qsizetype LStart = LContent.indexOf(QStringLiteral("[ReplaceOptions]"));
  ASSERT_GE(LStart, 0) << LContent.toStdString();
  QStringList LKeys;
  QString LLastLine;
  // Reads the keys of the [ReplaceOptions] section from the line after its header up to the first
  // blank line or the next section header. Splitting on an optional \r handles files written with
  // CRLF.
  for (const QString& LLine : LContent.mid(LStart).split(QRegularExpression(QStringLiteral("\r?\n"))).mid(1))
  {
    if (LLine.isEmpty() || LLine.startsWith(u'['))
      break;
    LKeys.append(LLine.section(u'=', 0, 0));
    LLastLine = LLine;
  }
  // The keys come alphabetically with Engine last; the check on the last line confirms it holds
  // the engine chosen during the run.
  EXPECT_EQ(LKeys,
            QStringList({"AddLineBreak", "AllOpenFiles", "CaseSensitive", "DeleteLine", "DirectionBackward",
                         "DirectionForward", "IgnoreComments", "OriginEntireScope", "OriginFromCursor",
                         "PromptOnReplace", "ReplaceWith", "SelectedOnly", "WholeFile", "WholeWordsOnly", "Engine"}));
  EXPECT_EQ(LLastLine, QStringLiteral("Engine=2"));
  EXPECT_TRUE(LContent.contains(QStringLiteral("CaseSensitive=True")));
  EXPECT_TRUE(LContent.contains(QStringLiteral("[ReplacePosition]")));

  // On reopening, the dialog reads back engine 2 and match case from the settings it saved.
  const QJsonObject LAgain = Dialog(LRun.States[3]);
  EXPECT_EQ(LAgain[QStringLiteral("engine")].toInt(), 2);
  EXPECT_TRUE(Strings(LAgain[QStringLiteral("checked")]).contains("CheckBoxMatchCase"));
}

TEST_F(ReplaceDialogProbeTest, StoredSettingsWithoutAModeReplaceAndReplaceAllDoesNotStick)
{
  // All three modes are stored as False and Engine holds 9.
  WriteIni("[ReplaceOptions]\r\nReplaceWith=False\r\nAddLineBreak=False\r\nDeleteLine=False\r\nEngine=9\r\n"
           "PromptOnReplace=False\r\n");
  const TRun LRun = RunDialog(CLicence, FIni.path(),
                              {"show", "state", "set:ComboBoxSearchFor=License", "set:ComboBoxReplaceWith=Licence",
                               "click:ReplaceAll", "state", "set:ComboBoxSearchFor=GNU", "set:ComboBoxReplaceWith=gnu",
                               "click:FindNext", "click:Replace", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 3);
  // With no mode stored, the dialog falls back to Replace with and enables its box. Engine 9 comes
  // back as 0.
  const QJsonObject LShown = Dialog(LRun.States[0]);
  EXPECT_TRUE(Strings(LShown[QStringLiteral("checked")]).contains("RadioButtonReplaceWith"));
  EXPECT_TRUE(LShown[QStringLiteral("replaceWithEnabled")].toBool());
  EXPECT_EQ(LShown[QStringLiteral("engine")].toInt(), 0);

  QFile LLicence(CLicence);
  ASSERT_TRUE(LLicence.open(QIODevice::ReadOnly));
  const int LLines = int(LLicence.readAll().count('\n'));
  const QJsonObject LAll = Editor(LRun.States[1]);
  EXPECT_EQ(LAll[QStringLiteral("replaceAction")].toString(), QStringLiteral("rtaReplace"));
  EXPECT_TRUE(Strings(LAll[QStringLiteral("replaceOptions")]).contains("roReplaceAll"));
  const QString LText = LAll[QStringLiteral("text")].toString();
  // Counts lines as newlines plus one when there is no final newline. For example, "a\nb" gives 1
  // + 1 = 2, as does "a\nb\n" from the file's own count, so replace all must not change the line
  // count.
  EXPECT_EQ(int(LText.count(u'\n')) + (LText.endsWith(u'\n') ? 0 : 1), LLines);
  // No spelling of "License" in any case may remain, so the replace all ran without match case.
  EXPECT_FALSE(LText.contains(QStringLiteral("License"), Qt::CaseInsensitive));

  // FindNext then Replace changes exactly one GNU, so one more GNU than this text holds must have
  // been in the text after replace all. The replace-all option must also not stay set.
  const QJsonObject LOne = Editor(LRun.States[2]);
  EXPECT_FALSE(Strings(LOne[QStringLiteral("replaceOptions")]).contains("roReplaceAll"));
  EXPECT_EQ(int(LOne[QStringLiteral("text")].toString().count(QStringLiteral("GNU"))) + 1,
            int(LText.count(QStringLiteral("GNU"))));
}

TEST_F(ReplaceDialogProbeTest, BlanksAreASearchTextAndAFreedEditorIsLeftAlone)
{
  const TRun LRun = RunDialog(CLicence, QString(),
                              {"show", "state", "set:ComboBoxSearchFor= ", "state", "set:ComboBoxSearchFor=", "state",
                               "set:ComboBoxSearchFor=GNU", "free-editor", "click:FindNext", "close", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 4);
  EXPECT_TRUE(LRun.Errors.isEmpty()) << LRun.Errors.join(u'\n').toStdString();
  // Without settings the form's own states: no option, the first of each group.
  QStringList LChecked = Strings(Dialog(LRun.States[0])[QStringLiteral("checked")]);
  LChecked.sort();
  EXPECT_EQ(LChecked, QStringList({"RadioButtonActiveFile", "RadioButtonDirectionForward", "RadioButtonEntireScope",
                                   "RadioButtonReplaceWith"}));
  // Each state's flag covers all three actions: an empty search text disables them, a single blank
  // enables them, and emptying the text again disables them.
  const QStringList LActions{"ActionFindNext", "ActionReplace", "ActionReplaceAll"};
  const QList<bool> LEnabled{false, true, false};
  for (int LIndex = 0; LIndex < 3; ++LIndex)
  {
    const QStringList LNow = Strings(Dialog(LRun.States[LIndex])[QStringLiteral("enabled")]);
    for (const QString& LAction : LActions)
      EXPECT_EQ(LNow.contains(LAction), LEnabled[LIndex]) << LIndex << " " << LAction.toStdString();
  }
  EXPECT_FALSE(Dialog(LRun.States[3])[QStringLiteral("visible")].toBool());
  EXPECT_EQ(Dialog(LRun.States[3])[QStringLiteral("saved")].toInt(), 0);
  // Read directly instead of through Editor(), which would turn the null left by the free-editor
  // step into an empty object and hide the difference.
  EXPECT_TRUE(LRun.States[3][QStringLiteral("editor")].isNull());
}

TEST_F(ReplaceDialogProbeTest, WithoutTheSettingsFileNothingIsReadOrWritten)
{
  // The settings file the program would use, were it switched on.
  ASSERT_TRUE(QDir(FIni.path()).mkpath(QStringLiteral("config/scrivora")));
  // Lies under the home folder passed to the probe, not in the folder given through "--ini".
  const QString LIni = FIni.filePath(QStringLiteral("config/scrivora/scrivora.ini"));
  const QByteArray LBytes("[ReplaceOptions]\r\nEngine=2\r\nCaseSensitive=True\r\n");
  {
    QFile LFile(LIni);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(LBytes);
  }
  // No "--ini" folder is given. The state must show defaults, engine 0 and no match case, although
  // the file holds Engine=2 and CaseSensitive=True.
  const TRun LRun = RunDialog(CLicence, QString(), {"show", "state", "set:CheckBoxWholeWords=1", "close"}, FIni.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 1);
  EXPECT_EQ(Dialog(LRun.States[0])[QStringLiteral("engine")].toInt(), 0);
  EXPECT_FALSE(Strings(Dialog(LRun.States[0])[QStringLiteral("checked")]).contains("CheckBoxMatchCase"));
  QFile LFile(LIni);
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  // The bytes are unchanged, and no other file, hidden or not, has appeared beside it.
  EXPECT_EQ(LFile.readAll(), LBytes);
  EXPECT_EQ(QDir(FIni.filePath(QStringLiteral("config/scrivora"))).entryList(QDir::Files | QDir::Hidden),
            QStringList({"scrivora.ini"}));
}

TEST_F(ReplaceDialogProbeTest, ASettingsFileThatCannotBeUsedIsReportedAndTheDialogStillCloses)
{
  // A folder takes the settings file's name, so the file cannot be opened as a file.
  ASSERT_TRUE(QDir(FIni.path()).mkdir(QStringLiteral("scrivora.ini")));
  const TRun LRun = RunDialog(
      CLicence, FIni.path(),
      {"editor:engine=1,case=1,text=GNU", "show", "state", "set:ComboBoxSearchFor=License", "close", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 2);
  // Exactly two errors are expected, and each must name the settings file.
  ASSERT_EQ(LRun.Errors.size(), 2) << LRun.Errors.join(u'\n').toStdString();
  for (const QString& LError : LRun.Errors)
    EXPECT_TRUE(LError.contains(QStringLiteral("scrivora.ini"))) << LError.toStdString();
  EXPECT_TRUE(Dialog(LRun.States[0])[QStringLiteral("visible")].toBool());
  EXPECT_FALSE(Dialog(LRun.States[1])[QStringLiteral("visible")].toBool());
  // The editors were given back their own search before the settings failed.
  EXPECT_EQ(Editor(LRun.States[1])[QStringLiteral("engine")].toInt(), 1);
  EXPECT_EQ(Editor(LRun.States[1])[QStringLiteral("searchText")].toString(), QStringLiteral("GNU"));
}

// In this process: the saved options and the editors that go.
class ReplaceDialogInProcessTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Keeps the global setting so TearDown can put it back; the tests here run with it off.
    FUseIni = AppParams.UseIni;
    AppParams.UseIni = false;
    OptionsContainer().NoIni();
    FWindow.resize(400, 300);
    // Both editors are children of the window. When one is deleted, its QPointer field turns null.
    FFirst = new TVelloc(&FWindow);
    FFirst->SetText(QStringLiteral("one two one\nthree one\n"));
    FSecond = new TVelloc(&FWindow);
    FSecond->SetText(QStringLiteral("two\n"));
    FWindow.show();
    // Whenever the dialog searches, this event copies its options and search text into the first
    // editor. That is how setting the search text later yields results in that editor.
    FDialog = ReplaceDialog();
    FDialog->SetReplaceSearchEvent(
        [this](QObject*)
        {
          FDialog->GetSearchOptions(FFirst);
          FFirst->Search()->SetSearchText(FDialog->SearchFor());
        });
  }

  void TearDown() override
  {
    // Deletes the dialog so the next test's SetUp gets a fresh one from ReplaceDialog(). This
    // happens before the window and editors are destroyed as members.
    delete ReplaceDialogInstance();
    AppParams.UseIni = FUseIni;
  }

  bool FUseIni = true;
  QWidget FWindow;
  QPointer<TVelloc> FFirst;
  QPointer<TVelloc> FSecond;
  // The dialog is not owned here; TearDown frees it through ReplaceDialogInstance().
  TReplaceDialog* FDialog = nullptr;
};

TEST_F(ReplaceDialogInProcessTest, AnEditorKeepsTheOptionsSavedAtItsFirstUse)
{
  FFirst->Search()->SetSearchText(QStringLiteral("three"));
  FDialog->show();
  FDialog->SetSearchFor(QStringLiteral("one"));
  // "one" occurs twice on the first line of the first editor and once on the second, giving 3.
  EXPECT_EQ(FFirst->Search()->Items().size(), 3);
  EXPECT_TRUE(IsReplaceDialogVisible());
  EXPECT_EQ(ReplaceDialog(), FDialog);
  FDialog->ActionClose->trigger();
  EXPECT_FALSE(IsReplaceDialogVisible());
  // Closing gives back "three", the search text the editor had before the dialog first showed.
  EXPECT_EQ(FFirst->Search()->SearchText(), QStringLiteral("three"));
  // Set by the user between two openings: the first saved options win.
  FFirst->Search()->SetOption(TVellocSearchOption::soCaseSensitive, true);
  FFirst->Search()->SetSearchText(QStringLiteral("two"));
  FDialog->show();
  FDialog->ActionClose->trigger();
  EXPECT_EQ(FFirst->Search()->SearchText(), QStringLiteral("three"));
  EXPECT_FALSE(FFirst->Search()->Options().Contains(TVellocSearchOption::soCaseSensitive));
  // Two openings of the same editor leave one dictionary entry.
  EXPECT_EQ(FDialog->EditorDictionaryCount(), 1);
}

TEST_F(ReplaceDialogInProcessTest, ARemovedEditorIsNoLongerRestoredAndAFreedOneIsDropped)
{
  // After GetSearchOptions on the second editor and show, the dictionary holds both editors.
  FDialog->GetSearchOptions(FSecond);
  FDialog->show();
  EXPECT_EQ(FDialog->EditorDictionaryCount(), 2);
  // A second removal of the same editor and a removal of null must leave the count unchanged.
  FDialog->RemoveEditorFromDictionary(FSecond);
  FDialog->RemoveEditorFromDictionary(FSecond);
  FDialog->RemoveEditorFromDictionary(nullptr);
  FSecond->Search()->SetSearchText(QStringLiteral("two"));
  // Deleting the first editor drops it from the dictionary, which leaves it empty.
  delete FFirst.data();
  EXPECT_EQ(FDialog->EditorDictionaryCount(), 0);
  FDialog->ActionClose->trigger();
  // The removed second editor keeps the text set after its removal instead of having its saved
  // search restored.
  EXPECT_EQ(FSecond->Search()->SearchText(), QStringLiteral("two"));
  EXPECT_FALSE(FDialog->isVisible());
}

TEST_F(ReplaceDialogInProcessTest, TheReplaceModesKeepTheReplacementBoxInStep)
{
  FDialog->show();
  FDialog->SetReplaceWith(QStringLiteral("x"));
  // Choosing delete line unchecks replace with, disables the replacement box and empties the "x"
  // set before.
  QTest::mouseClick(FDialog->RadioButtonDeleteLine, Qt::LeftButton, {},
                    FDialog->RadioButtonDeleteLine->rect().center());
  EXPECT_FALSE(FDialog->RadioButtonReplaceWith->isChecked());
  EXPECT_FALSE(FDialog->ComboBoxReplaceWith->isEnabled());
  EXPECT_EQ(FDialog->ReplaceWith(), QString());
  // A click on the checked one keeps it checked.
  QTest::mouseClick(FDialog->RadioButtonDeleteLine, Qt::LeftButton, {},
                    FDialog->RadioButtonDeleteLine->rect().center());
  EXPECT_TRUE(FDialog->RadioButtonDeleteLine->isChecked());
  // Writes the dialog's chosen mode into the editor's replace action.
  FDialog->GetReplaceOptions(FFirst);
  EXPECT_EQ(FFirst->Replace()->Action(), TVellocReplaceTextAction::rtaDeleteLine);
  QTest::mouseClick(FDialog->RadioButtonReplaceWith, Qt::LeftButton, {},
                    FDialog->RadioButtonReplaceWith->rect().center());
  EXPECT_FALSE(FDialog->RadioButtonDeleteLine->isChecked());
  EXPECT_FALSE(FDialog->RadioButtonAddLineBreak->isChecked());
  EXPECT_TRUE(FDialog->ComboBoxReplaceWith->isEnabled());
  FDialog->GetReplaceOptions(FFirst);
  EXPECT_EQ(FFirst->Replace()->Action(), TVellocReplaceTextAction::rtaReplace);
  EXPECT_GE(FDialog->width(), 425);
  EXPECT_GE(FDialog->height(), 433);
}

TEST_F(ReplaceDialogInProcessTest, TheKeysReachTheReplacementAfterTheThreeModes)
{
  FDialog->show();
  QApplication::setActiveWindow(FDialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(FDialog));
  // Waits until the search box has focus, so the typed keys land in it.
  ASSERT_TRUE(SpinUntil([this] { return FDialog->ComboBoxSearchFor->hasFocus(); }));
  QTest::keyClicks(FDialog->focusWidget(), QStringLiteral("one"));
  // Four Tab presses from the search box must land on the replacement box, as checked below.
  for (int LTab = 0; LTab < 4; ++LTab)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(FDialog->ComboBoxReplaceWith->hasFocus());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("two"));
  EXPECT_EQ(FDialog->SearchFor(), QStringLiteral("one"));
  EXPECT_EQ(FDialog->ReplaceWith(), QStringLiteral("two"));
  // Escape must hide the dialog.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(FDialog->isVisible());
}

} // namespace ReplaceDialogTest
