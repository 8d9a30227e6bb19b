/*
 * Tests the language data module, which holds the program's built-in English texts and can overlay
 * them with a translation file found in a languages folder. LoadLanguage reads the named file and
 * pushes its texts into the module's string holders and on into the replaceable and dialog texts
 * other layers read. Files in several encodings must translate the same, and switching languages
 * must leave nothing of the previous one. The module also lists and serves highlighter and colour
 * theme documents, adding files from a themes folder, and maps translation languages by index and
 * name.
 */
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.ReplaceableTexts.h"
#include "Scrivora.DataModule.Language.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{

// Points the module at a fixture folder and puts English back afterwards.
class LanguageDataModuleTest : public ::testing::Test
{
protected:
  // The module is one shared instance, so without this reset a path or language set by one test
  // would reach the next.
  void TearDown() override
  {
    SetLanguagesPath(QString());
    SetLanguageThemesPath(QString());
    LanguageDataModule().Reset();
    ResetReplaceableTexts();
  }

  static void UseLanguages(const QString& AFixtureFolder)
  {
    // Fixture folders sit under language/, one per encoding or scenario.
    SetLanguagesPath(FixturePath(QStringLiteral("language/") + AFixtureFolder));
  }
};

TEST_F(LanguageDataModuleTest, ModuleIsTheTextSourceOfTheLowerLayers)
{
  TLanguageDataModule& LModule = LanguageDataModule();
  // The lower layers' text source is the module itself, the same object by address.
  EXPECT_EQ(&OptionsTextSource(), static_cast<const TOptionsTextSource*>(&LModule));
  // Changing a constant in the module's holder changes what GetFileVersion reports for a missing
  // file, so that layer reads its text through the module.
  LModule.MultiStringHolderConstant->GetItemByName(QStringLiteral("VersionInfoNotFound"))
      ->SetText(QStringLiteral("Keine"));
  EXPECT_EQ(GetFileVersion(QStringLiteral("/nonexistent")), QStringLiteral("Keine"));
}

TEST_F(LanguageDataModuleTest, WithoutLanguageFileTextsStayEnglish)
{
  // German from a folder with no language file, then an empty name: every text must stay at its
  // built-in English.
  SetLanguagesPath(FixturePath(QStringLiteral("language/none")));
  LoadLanguage(QStringLiteral("German"));
  LoadLanguage(QString());
  EXPECT_EQ(LanguageDataModule().GetErrorMessage(QStringLiteral("FileNotFound")),
            QStringLiteral("File '%s' not found."));
  EXPECT_EQ(LanguageDataModule().GetConstant(QStringLiteral("yes")), QStringLiteral("Yes"));
  EXPECT_EQ(ReplaceableText(QStringLiteral("TopLine")), QStringLiteral("Top line: %d"));
}

TEST_F(LanguageDataModuleTest, EachEncodingOfTheFileTranslates)
{
  // The same German texts stored as UTF-16 without a mark, UTF-16 with a mark and UTF-8 with a
  // mark must all decode alike, umlaut included.
  for (const char* LFolder : {"utf16", "utf16bom", "utf8bom"})
  {
    SCOPED_TRACE(LFolder);
    UseLanguages(QString::fromLatin1(LFolder));
    LoadLanguage(QStringLiteral("German"));
    TLanguageDataModule& LModule = LanguageDataModule();
    // The lower-case key finds the Yes constant, so the lookup does not depend on case.
    EXPECT_EQ(LModule.GetConstant(QStringLiteral("yes")), QStringLiteral("Ja"));
    EXPECT_EQ(LModule.GetConstant(QStringLiteral("Confirmation")), QString::fromUtf8("Bestätigung"));
    // A value of blanks replaces the text, which then trims to nothing.
    EXPECT_EQ(LModule.GetConstant(QStringLiteral("Blank")), QString());
    // A key that names no item adds nothing.
    EXPECT_EQ(LModule.MultiStringHolderConstant->GetItemByName(QStringLiteral("NoSuchConstant")), nullptr);
    // The files give No no translation, so it keeps its English text.
    EXPECT_EQ(LModule.GetConstant(QStringLiteral("No")), QStringLiteral("No"));
    // Reset between rounds so one encoding's texts cannot make the next round pass.
    LModule.Reset();
  }
}

// German then French from one folder: French gives no Yes, so Yes must return to English rather
// than keep German's Ja, and the dialog and replaceable texts follow.
TEST_F(LanguageDataModuleTest, SwitchingLanguagesLeavesNothingOfThePreviousOne)
{
  UseLanguages(QStringLiteral("switch"));
  LoadLanguage(QStringLiteral("German"));
  ASSERT_EQ(LanguageDataModule().GetConstant(QStringLiteral("Yes")), QStringLiteral("Ja"));
  ASSERT_EQ(DialogText(TDialogText::dtYes), QStringLiteral("&Ja"));
  LoadLanguage(QStringLiteral("French"));
  EXPECT_EQ(LanguageDataModule().GetConstant(QStringLiteral("Yes")), QStringLiteral("Yes"));
  EXPECT_EQ(LanguageDataModule().GetConstant(QStringLiteral("No")), QStringLiteral("Non"));
  EXPECT_EQ(DialogText(TDialogText::dtYes), QStringLiteral("&Yes"));
  EXPECT_EQ(ReplaceableText(QStringLiteral("SearchStringNotFound")), QStringLiteral("Search string '%s' not found"));
}

// English needs no file: it is what the program carries.
TEST_F(LanguageDataModuleTest, EnglishComesBackWithoutAnEnglishFile)
{
  UseLanguages(QStringLiteral("switch"));
  // The folder has no English.lng, so English has to come from the built-in texts.
  ASSERT_FALSE(QFileInfo::exists(GetLanguagesPath() + QStringLiteral("English.lng")));
  // Two rounds, the second naming english in lower case, so the name is matched regardless of case
  // and a repeat switch behaves like the first.
  for (int LRound = 0; LRound < 2; ++LRound)
  {
    SCOPED_TRACE(LRound);
    LoadLanguage(QStringLiteral("German"));
    EXPECT_EQ(LanguageDataModule().GetConstant(QStringLiteral("Yes")), QStringLiteral("Ja"));
    EXPECT_EQ(DialogText(TDialogText::dtYes), QStringLiteral("&Ja"));
    EXPECT_EQ(ReplaceableText(QStringLiteral("SearchStringNotFound")), QStringLiteral("Suchtext '%s' nicht gefunden"));
    LoadLanguage(LRound == 0 ? QStringLiteral("English") : QStringLiteral("english"));
    EXPECT_EQ(LanguageDataModule().GetConstant(QStringLiteral("Yes")), QStringLiteral("Yes"));
    EXPECT_EQ(LanguageDataModule().GetConstant(QStringLiteral("Confirmation")), QStringLiteral("Confirmation"));
    EXPECT_EQ(DialogText(TDialogText::dtYes), QStringLiteral("&Yes"));
    EXPECT_EQ(ReplaceableText(QStringLiteral("SearchStringNotFound")), QStringLiteral("Search string '%s' not found"));
  }
  // Another language without a file leaves the texts as they are.
  LoadLanguage(QStringLiteral("German"));
  // A language with no file in the folder is ignored, so German's Ja stays.
  LoadLanguage(QStringLiteral("Klingon"));
  EXPECT_EQ(LanguageDataModule().GetConstant(QStringLiteral("Yes")), QStringLiteral("Ja"));
}

TEST_F(LanguageDataModuleTest, LoadingSetsTheReplaceableTexts)
{
  UseLanguages(QStringLiteral("utf16"));
  LoadLanguage(QStringLiteral("German"));
  EXPECT_EQ(DialogText(TDialogText::dtYes), QStringLiteral("&Ja"));
  EXPECT_EQ(ReplaceableText(QStringLiteral("SearchStringNotFound")), QStringLiteral("Suchtext '%s' nicht gefunden"));
  EXPECT_EQ(ReplaceableText(QStringLiteral("Confirmation")), QString::fromUtf8("Bestätigung"));
  // After a load the slots show the module's texts, which differ from the
  // slots' own built-in ones in places.
  EXPECT_EQ(ReplaceableText(QStringLiteral("TopLine")), QStringLiteral("Top Line: %d"));
  EXPECT_EQ(ColorNameText(0), QStringLiteral("Black"));
  EXPECT_EQ(ColorNameText(52), QStringLiteral("Custom..."));
}

// Each GetP call hands back a new copy that the module keeps, so two lookups of one constant give
// different pointers and KeptTextCount grows by one per call: three calls, three more.
TEST_F(LanguageDataModuleTest, KeptTextsAreFreshCopies)
{
  TLanguageDataModule& LModule = LanguageDataModule();
  const int LBefore = LModule.KeptTextCount();
  const char16_t* LFirst = LModule.GetPConstant(QStringLiteral("Yes"));
  const char16_t* LSecond = LModule.GetPConstant(QStringLiteral("yes"));
  EXPECT_NE(LFirst, LSecond);
  EXPECT_EQ(QString::fromUtf16(LFirst), QStringLiteral("Yes"));
  EXPECT_EQ(QString::fromUtf16(LSecond), QStringLiteral("Yes"));
  EXPECT_EQ(QString::fromUtf16(LModule.GetPDialog(6)), QStringLiteral("OK"));
  EXPECT_EQ(LModule.KeptTextCount(), LBefore + 3);
}

TEST_F(LanguageDataModuleTest, ThemesFolderAddsItsFiles)
{
  SetLanguageThemesPath(FixturePath(QStringLiteral("language/themes")));
  TLanguageDataModule& LModule = LanguageDataModule();
  const QStringList LNames = LModule.GetHighlighterColors();
  // The themes folder adds its one file, mytheme, to the built-in theme names, and the whole list
  // comes back sorted without regard to case.
  EXPECT_EQ(LNames.size(), LModule.MultiStringHolderHighlighterColorTheme->MultipleStrings().Count() + 1);
  EXPECT_TRUE(LNames.contains(QStringLiteral("mytheme")));
  QStringList LSorted = LNames;
  LSorted.sort(Qt::CaseInsensitive);
  EXPECT_EQ(LNames, LSorted);
  EXPECT_EQ(LModule.CreateHighlighterColorStream(QStringLiteral("mytheme"))->data(), QByteArray("{\"mine\": true}"));
  // An unknown theme name gives an empty stream, not a null one.
  EXPECT_EQ(LModule.CreateHighlighterColorStream(QStringLiteral("Nothing"))->size(), 0);
  EXPECT_EQ(LModule.GetHighlighters().size(), LModule.MultiStringHolderHighlighter->MultipleStrings().Count());
}

TEST_F(LanguageDataModuleTest, BuiltInDocumentsComeFromTheProgram)
{
  TLanguageDataModule& LModule = LanguageDataModule();
  // A built-in highlighter is found by name; the check only looks for a key every such document
  // holds.
  EXPECT_TRUE(LModule.CreateHighlighterStream(QStringLiteral("C++"))->data().contains("\"Highlighter\""));
  EXPECT_TRUE(LModule.CreateHighlighterColorStream(QStringLiteral("Dracula"))->data().contains("\"Colors\""));
  // An unknown highlighter name likewise gives an empty stream.
  EXPECT_EQ(LModule.CreateHighlighterStream(QStringLiteral("No Such"))->size(), 0);
}

TEST_F(LanguageDataModuleTest, TranslationLanguagesByIndexAndName)
{
  TLanguageDataModule& LModule = LanguageDataModule();
  const QString LName = LModule.GetGoogleLanguageNameByIndex(0);
  ASSERT_FALSE(LName.isEmpty());
  // Index and name lookups agree, and an index far past the end gives an empty name instead of
  // failing.
  EXPECT_EQ(LModule.GetGoogleLanguageByName(LName), LModule.GetGoogleLanguageByIndex(0));
  EXPECT_EQ(LModule.GetGoogleLanguageNameByIndex(100000), QString());
}

} // namespace
