/*
 * Drives the editor-theme page of the options dialog through a fixture that opens it, finds its
 * inspector, preview editor and theme combo box by object name, and checks what each action leaves
 * in a temporary themes folder. SetUp points the language themes path at that folder, empties the
 * stored highlighter colour strings and switches settings-file use off. TearDown puts all three
 * back and drops any modal runner, so each test starts with an empty themes folder. Dialog answers
 * come from a modal runner or a queued message answerer. The last test runs the separate probe
 * program and reads the lines it prints.
 */
#include "MyControl.ThemeInspector.h"
#include "OptionPageFixture.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.InputQuery.h"
#include "Scrivora.Frame.Options.Editor.Theme.h"
#include "TestSupport.h"
#include "Velloc.Colors.h"
#include "Velloc.Highlighter.h"
#include "Velloc.h"

#include "ModalRunner.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace OptionsThemePageTest
{

// Index of the theme page, passed both to the fixture's Open and to the probe's page: step.
constexpr int CThemePage = 35;
// Inspector path of the editor background colour: IndexOfPath turns it into a model index, and the
// probe's JSON rows carry the same string.
const QString CBackground = QStringLiteral("Colors/Editor/EditorBackground");

// Fixture for the theme page; it hands a 900 by 700 size to the base fixture and keeps the
// pointers that OpenPage refreshes.
class OptionsThemePage : public TOptionPageFixture
{
protected:
  OptionsThemePage() : TOptionPageFixture(QSize(900, 700)) {}

  void SetUp() override
  {
    // The base fixture is set up first; the theme-specific settings below are then layered on top
    // of it.
    TOptionPageFixture::SetUp();
    ASSERT_TRUE(FThemes.isValid());
    // The page reads and writes theme files in the temporary folder, which is where File() looks
    // for them.
    SetLanguageThemesPath(FThemes.path());
    // Colour strings held by the shared options container are emptied so that edits kept from an
    // earlier test cannot show up here.
    OptionsContainer().HighlighterColorStrings.clear();
    // The value is saved before it is switched off; only TheLayoutSectionIsReadAndWritten turns
    // settings-file use back on, and it uses its own folder.
    FUseIni = AppParams.UseIni;
    AppParams.UseIni = false;
  }
  void TearDown() override
  {
    // Removes the runner that AnswerName may have installed before the base fixture tears down the
    // page.
    SetModalRunner({});
    TOptionPageFixture::TearDown();
    AppParams.UseIni = FUseIni;
    SetLanguageThemesPath(QString());
    OptionsContainer().HighlighterColorStrings.clear();
  }

  // The tests reopen the page after Finish or Ok, so the three widgets are looked up again on
  // every open instead of being kept from an earlier one.
  void OpenPage()
  {
    // Because this ASSERT sits in a void helper, a failure returns only from the helper; the
    // calling test keeps running.
    ASSERT_NE(Open(CThemePage), nullptr);
    FInspector = Get<TThemeInspector>(QStringLiteral("ThemeInspector"));
    FPreview = Get<TVelloc>(QStringLiteral("Velloc"));
    FThemeBox = Get<QComboBox>(QStringLiteral("ComboBoxTheme"));
  }
  TColor Background() const
  {
    // Starts at 0, so a failed lookup returns 0 and the EXPECT beside it records the failure.
    TColor LColor = 0;
    EXPECT_TRUE(FPreview->Colors()->ColorByName(QStringLiteral("EditorBackground"), LColor));
    return LColor;
  }
  void SetBackground(const QString& AValue)
  {
    // Edits the value through the inspector, the same way a user would, so Modified and the
    // preview both follow the change.
    ASSERT_TRUE(FInspector->ApplyValue(FInspector->IndexOfPath(CBackground), AValue));
  }
  // Full path of a theme file; for example "Windows 11 Dark" becomes "<temporary folder>/Windows
  // 11 Dark.json".
  QString File(const QString& AName) const { return FThemes.filePath(AName + QStringLiteral(".json")); }
  // The input query answers with AName.
  void AnswerName(const QString& AName)
  {
    // AName is captured by value because the runner is called later, from inside Press.
    SetModalRunner(
        [AName](QDialog* ADialog)
        {
          auto* LQuery = qobject_cast<TInputQueryDialog*>(ADialog);
          // Any other dialog, such as a message box, is cancelled instead of receiving the name.
          if (!LQuery)
            return int(mrCancel);
          LQuery->EditValue->setText(AName);
          return int(mrOk);
        });
  }
  // Finds the button by object name and left-clicks it.
  void Press(const char* AButton) { QTest::mouseClick(Get<QPushButton>(QString::fromLatin1(AButton)), Qt::LeftButton); }

  // Temporary themes folder; a new one is made for each test.
  QTemporaryDir FThemes;
  // Holds AppParams.UseIni from SetUp until TearDown restores it.
  bool FUseIni = true;
  TThemeInspector* FInspector = nullptr;
  TVelloc* FPreview = nullptr;
  QComboBox* FThemeBox = nullptr;
};

// With no settings file and no theme files, the page opens on its built-in default state.
TEST_F(OptionsThemePage, OpensOnTheDefaultThemeWithTheSampleText)
{
  OpenPage();
  EXPECT_EQ(FThemeBox->currentText(), QStringLiteral("Windows 11 Dark"));
  EXPECT_EQ(Get<QComboBox>(QStringLiteral("ComboBoxHighlighter"))->currentText(), QStringLiteral("Text"));
  EXPECT_EQ(FPreview->Text(), FPreview->Highlighter()->Sample());
  // The model's three root rows are the caption groups that
  // InspectorCaptionsComeFromTheLanguageFile checks by index.
  EXPECT_EQ(FInspector->model()->rowCount(), 3);
  EXPECT_TRUE(FInspector->IndexOfPath(CBackground).isValid());
  EXPECT_FALSE(FInspector->Modified());
}

TEST_F(OptionsThemePage, OkWritesTheEditedThemeAndCancelWritesNothing)
{
  // The same steps run with OK and then with Cancel; the file each pass sees is what decides the
  // result.
  for (const bool LAccept : {true, false})
  {
    SCOPED_TRACE(LAccept);
    // Deletes the file written by the OK pass, so the Cancel pass can show that nothing new is
    // written.
    QFile::remove(File(QStringLiteral("Windows 11 Dark")));
    OpenPage();
    SetBackground(QStringLiteral("clRed"));
    EXPECT_EQ(Background(), clRed);
    EXPECT_TRUE(FInspector->Modified());
    FPage->Finish(LAccept, nullptr);
    EXPECT_EQ(QFile::exists(File(QStringLiteral("Windows 11 Dark"))), LAccept);
    OpenPage();
    // Reopening reads from disk, so the red background comes back only when the edit was accepted.
    EXPECT_EQ(Background() == clRed, LAccept);
  }
}

// Pending edits are kept in memory per theme across switches, and OK writes all of them.
TEST_F(OptionsThemePage, ASwitchKeepsThePendingEditsWithTheirTheme)
{
  OpenPage();
  SetBackground(QStringLiteral("clRed"));
  Choose(QStringLiteral("ComboBoxTheme"), QStringLiteral("Monokai"));
  EXPECT_EQ(FThemeBox->currentText(), QStringLiteral("Monokai"));
  EXPECT_NE(Background(), clRed);
  // The theme just switched to has no edits of its own yet.
  EXPECT_FALSE(FInspector->Modified());
  SetBackground(QStringLiteral("clLime"));
  Choose(QStringLiteral("ComboBoxTheme"), QStringLiteral("Windows 11 Dark"));
  EXPECT_EQ(Background(), clRed);
  // Switching back brings back the earlier theme's pending edit along with its modified state.
  EXPECT_TRUE(FInspector->Modified());
  Ok();
  // Each theme got its own edit, none the other's.
  OpenPage();
  EXPECT_EQ(Background(), clRed);
  Choose(QStringLiteral("ComboBoxTheme"), QStringLiteral("Monokai"));
  EXPECT_EQ(Background(), clLime);
}

TEST_F(OptionsThemePage, ResetAsksAndBringsTheBuiltInColoursBack)
{
  OpenPage();
  const TColor LBuiltIn = Background();
  SetBackground(QStringLiteral("clRed"));
  // The red theme is first saved to disk so that Reset has a file to remove.
  Ok();
  ASSERT_TRUE(QFile::exists(File(QStringLiteral("Windows 11 Dark"))));
  OpenPage();
  ASSERT_EQ(Background(), clRed);
  TMessageDialogAnswerer LAnswers;
  // A No answer must leave both the file and the colour untouched.
  LAnswers.Queue(mrNo);
  Press("ButtonReset");
  EXPECT_TRUE(QFile::exists(File(QStringLiteral("Windows 11 Dark"))));
  EXPECT_EQ(Background(), clRed);
  LAnswers.Queue(mrYes);
  Press("ButtonReset");
  // Two Reset presses asked two questions; the Yes answer deletes the file and brings the built-in
  // colour back.
  EXPECT_EQ(LAnswers.Questions().size(), 2);
  EXPECT_FALSE(QFile::exists(File(QStringLiteral("Windows 11 Dark"))));
  EXPECT_EQ(Background(), LBuiltIn);
  EXPECT_FALSE(FInspector->Modified());
}

TEST_F(OptionsThemePage, NewWritesTheDefaultColoursUnderAPlainName)
{
  OpenPage();
  const TColor LDefault = Background();
  SetBackground(QStringLiteral("clRed"));
  TMessageDialogAnswerer LAnswers;
  // Names that reach out of the folder are refused.
  for (const char* LBad : {"../Out", "a/b", "a\\b"})
  {
    AnswerName(QString::fromLatin1(LBad));
    // Each refused name shows a message, which is why three questions are counted below.
    Press("ButtonNew");
  }
  EXPECT_EQ(LAnswers.Questions().size(), 3);
  EXPECT_EQ(QDir(FThemes.path()).entryList(QDir::Files), QStringList());
  // "../Out" would land in the parent of the themes folder, so that folder is checked as well.
  EXPECT_FALSE(QFile::exists(QFileInfo(FThemes.path()).dir().filePath(QStringLiteral("Out.json"))));
  AnswerName(QStringLiteral("Mine"));
  Press("ButtonNew");
  EXPECT_EQ(FThemeBox->currentText(), QStringLiteral("Mine"));
  EXPECT_TRUE(QFile::exists(File(QStringLiteral("Mine"))));
  // A new theme starts from the default colours, not from the pending red edit.
  EXPECT_EQ(Background(), LDefault);
  EXPECT_FALSE(FInspector->Modified());
  // The edit of the theme left stays with it.
  Choose(QStringLiteral("ComboBoxTheme"), QStringLiteral("Windows 11 Dark"));
  EXPECT_EQ(Background(), clRed);
}

TEST_F(OptionsThemePage, SaveAsAnExistingNameAsksAndLeavesOneEntry)
{
  OpenPage();
  TMessageDialogAnswerer LAnswers;
  AnswerName(QStringLiteral("Mine"));
  // The first save under a new name writes the file without asking anything.
  Press("ButtonSaveAs");
  ASSERT_TRUE(QFile::exists(File(QStringLiteral("Mine"))));
  EXPECT_EQ(LAnswers.Questions().size(), 0);
  SetBackground(QStringLiteral("clRed"));
  // Declined: the file keeps its colours.
  LAnswers.Queue(mrNo);
  Press("ButtonSaveAs");
  EXPECT_EQ(LAnswers.Questions().size(), 1);
  EXPECT_EQ(Background(), clRed);
  LAnswers.Queue(mrYes);
  Press("ButtonSaveAs");
  EXPECT_EQ(LAnswers.Questions().size(), 2);
  // Overwriting an existing name keeps a single combo entry instead of adding a second one.
  EXPECT_EQ(Items(FThemeBox).count(QStringLiteral("Mine")), 1);
  EXPECT_EQ(FThemeBox->currentText(), QStringLiteral("Mine"));
  EXPECT_EQ(Background(), clRed);
  EXPECT_FALSE(FInspector->Modified());
}

// The page's own section: read when it opens (exact names, else the first
// item), written when it goes.
TEST_F(OptionsThemePage, TheLayoutSectionIsReadAndWritten)
{
  QTemporaryDir LSettings;
  const TAppParams LSaved = AppParams;
  // Points settings at a folder of its own so that the real settings file is never touched.
  AppParams.IniPath = LSettings.path();
  AppParams.UseIni = true;
  const QString LFile = GetAppFilename(TAppFileType::aftIni);
  {
    TIniFile LIni(LFile, QStringConverter::Utf8);
    LIni.WriteString(QStringLiteral("OptionsEditorThemeFrame"), QStringLiteral("Highlighter"), QStringLiteral("JSON"));
    LIni.WriteString(QStringLiteral("OptionsEditorThemeFrame"), QStringLiteral("ColorTheme"),
                     QStringLiteral("monokai"));
    LIni.UpdateFile();
  }
  OpenPage();
  auto* LHighlighter = Get<QComboBox>(QStringLiteral("ComboBoxHighlighter"));
  EXPECT_EQ(LHighlighter->currentText(), QStringLiteral("JSON"));
  // The name differs in case: the first item.
  EXPECT_EQ(FThemeBox->currentIndex(), 0);
  EXPECT_EQ(FPreview->Text(), FPreview->Highlighter()->Sample());
  Choose(QStringLiteral("ComboBoxTheme"), QStringLiteral("Monokai"));
  // Destroying the page is what writes its section, so the file is read only after this.
  FPage.reset();
  TIniFile LIni(LFile, QStringConverter::Utf8);
  EXPECT_EQ(LIni.ReadString(QStringLiteral("OptionsEditorThemeFrame"), QStringLiteral("ColorTheme"), QString()),
            QStringLiteral("Monokai"));
  EXPECT_EQ(LIni.ReadString(QStringLiteral("OptionsEditorThemeFrame"), QStringLiteral("Highlighter"), QString()),
            QStringLiteral("JSON"));
  // The inspector width is stored as well, and it must come out positive.
  EXPECT_GT(LIni.ReadInteger(QStringLiteral("OptionsEditorThemeFrame"), QStringLiteral("ThemeInspectorWidth"), 0), 0);
  AppParams = LSaved;
}

TEST_F(OptionsThemePage, InspectorCaptionsComeFromTheLanguageFile)
{
  QTemporaryDir LLanguages;
  QFile LFile(LLanguages.filePath(QStringLiteral("Testish.lng")));
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  // The language file begins with a byte-order mark and uses CRLF line ends.
  const QString LText = QStringLiteral("\uFEFF[ThemeInspector]\r\nColors=Farben\r\nFontStyles=Schrift=Stile\r\n");
  // The UTF-16 code units are written as raw bytes, so the file uses the machine's byte order.
  LFile.write(reinterpret_cast<const char*>(LText.utf16()), LText.size() * 2);
  LFile.close();
  SetLanguagesPath(LLanguages.path());
  Store(QStringLiteral("Language"), QStringLiteral("Testish"));
  OpenPage();
  const QAbstractItemModel* LModel = FInspector->model();
  EXPECT_EQ(FInspector->CaptionText(LModel->index(0, 0)), QStringLiteral("Farben"));
  // No Fonts key exists in the file, so that caption keeps its untranslated text.
  EXPECT_EQ(FInspector->CaptionText(LModel->index(1, 0)), QStringLiteral("Fonts"));
  // Only the first '=' splits key from value, so the rest of the line stays in the caption.
  EXPECT_EQ(FInspector->CaptionText(LModel->index(2, 0)), QStringLiteral("Schrift=Stile"));
  // The page is destroyed before the languages path is cleared.
  FPage.reset();
  SetLanguagesPath(QString());
}

TEST_F(OptionsThemePage, PlainThemeNames)
{
  const struct
  {
    const char16_t* Name;
    bool Plain;
  } LCases[] = {{u"Mine", true},  {u"My theme 2", true}, {u"", false},     {u"  ", false},
                {u"../x", false}, {u"a/b", false},       {u"a\\b", false}, {u"a..b", false}};
  for (const auto& LCase : LCases)
    EXPECT_EQ(IsPlainThemeName(QString::fromUtf16(LCase.Name)), LCase.Plain)
        << QString::fromUtf16(LCase.Name).toStdString();
  // A NUL inside a name also makes it not plain.
  EXPECT_FALSE(IsPlainThemeName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
}

// The program itself: a red editor background chosen in the inspector
// reaches the theme file in the user's folder and the open document on OK;
// Cancel writes no file and keeps the colour.
TEST(OptionsThemePageProbe, OkWritesTheUsersThemeFileAndRepaintsTheDocument)
{
  // Each pass gets a fresh home folder, so any theme file found there came from that run.
  for (const bool LOk : {true, false})
  {
    SCOPED_TRACE(LOk);
    QTemporaryDir LHome;
    const QString LText = LHome.filePath(QStringLiteral("notes.txt"));
    QFile LFile(LText);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write("Some text.\n");
    LFile.close();
    // The steps open the text file, set the background on the theme page, print the inspector,
    // close with OK or Cancel, then print the editor state.
    const TProbeRun LRun = RunProbeProgram(
        {QStringLiteral("main-window"), QStringLiteral("open:") + LText, QStringLiteral("options"),
         QStringLiteral("page:%1").arg(CThemePage), QStringLiteral("inspector:%1=Red").arg(CBackground),
         QStringLiteral("inspector"), LOk ? QStringLiteral("ok") : QStringLiteral("cancel"), QStringLiteral("editor")},
        LHome.path());
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
    const QStringList LLines = LRun.Lines();
    // Takes the inspector row for the background colour; value(0) gives an empty string when no
    // row matches, and then the checks below fail.
    const QString LRow = LLines.filter(QStringLiteral("\"path\":\"Colors/Editor/EditorBackground\"")).value(0);
    EXPECT_TRUE(LRow.contains(QStringLiteral("\"value\":\"Red\""))) << LRow.toStdString();
    EXPECT_TRUE(LRow.contains(QStringLiteral("\"modified\":true"))) << LRow.toStdString();
    // The editor prints this background line only in the OK pass.
    EXPECT_EQ(LLines.contains(QStringLiteral("Colors.EditorBackground=$000000FF")), LOk);
    QStringList LThemeFiles;
    // Searches the whole home folder recursively, so a theme file written anywhere under it is
    // counted.
    for (QDirIterator LFiles(LHome.path(), {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
         LFiles.hasNext();)
      LThemeFiles.append(QDir(LHome.path()).relativeFilePath(LFiles.next()));
    if (LOk)
    {
      ASSERT_EQ(LThemeFiles.size(), 1) << LThemeFiles.join(u',').toStdString();
      EXPECT_TRUE(LThemeFiles.first().endsWith(QStringLiteral("Themes/Windows 11 Dark.json")));
    }
    else
      EXPECT_EQ(LThemeFiles, QStringList());
  }
}

} // namespace OptionsThemePageTest
