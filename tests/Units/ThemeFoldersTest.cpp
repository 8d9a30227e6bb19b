#include "RaRuraru.FileUtils.h"
#include "Scrivora.DataModule.Language.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ThemeFoldersTestNs
{

// Themes the program wrote into the user's copy of "Themes" are listed and
// read from there.
TEST(ThemeFolders, TheUsersThemesAreListedAndReadFirst)
{
  const TAppParams LFormer = AppParams;
  const QString LFormerOverride = LanguageThemesPath();
  QTemporaryDir LFolder;
  AppParams.ApplicationIniFilename = LFolder.filePath(QStringLiteral("scrivora.ini"));
  AppParams.IniPath = LFolder.path();
  SetLanguageThemesPath(QString());
  ASSERT_TRUE(QDir().mkpath(LFolder.filePath(QStringLiteral("Themes"))));
  QFile LTheme(LFolder.filePath(QStringLiteral("Themes/Mine of my own.json")));
  ASSERT_TRUE(LTheme.open(QIODevice::WriteOnly));
  LTheme.write(R"({"Colors":{"Info":{"Name":"Mine of my own"}}})");
  LTheme.close();

  EXPECT_EQ(ThemeFolders().first(), LFolder.filePath(QStringLiteral("Themes/")));
  EXPECT_EQ(ThemeFilename(QStringLiteral("Mine of my own")), LTheme.fileName());
  EXPECT_TRUE(ThemeFilename(QStringLiteral("No such theme")).isEmpty());
  EXPECT_TRUE(LanguageDataModule().GetHighlighterColors().contains(u"Mine of my own"));
  EXPECT_TRUE(LanguageDataModule().GetHighlighterColors().contains(u"Windows 11 Dark"));
  EXPECT_TRUE(LanguageDataModule()
                  .CreateHighlighterColorStream(QStringLiteral("Mine of my own"))
                  ->data()
                  .contains("Mine of my own"));

  SetLanguageThemesPath(LFormerOverride == GetThemesPath() ? QString() : LFormerOverride);
  AppParams = LFormer;
}

} // namespace ThemeFoldersTestNs
