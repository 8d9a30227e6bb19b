// The plain pages of the menu bar, the roll-out menu and the toolbar: their
// fonts, icon sizes and looks, and the marker that has the toolbar rebuilt.

#include "OptionPageFixture.h"
#include "RaRuraru.IniFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace OptionsBarPagesTest
{
namespace
{

// The options-dialog page numbers these tests open.
constexpr int CButtons = 47;
constexpr int CTabs = 48;
constexpr int CRollOutOptions = 55;
constexpr int CToolbarOptions = 82;

class OptionsBarPages : public TOptionPageFixture
{
};

TEST_F(OptionsBarPages, CustomFontsAndSizesAreEnabledOnlyWhenChosen)
{
  // Each case is a page and the prefix its font widgets are named with; the roll-out options page
  // reuses the "Buttons" prefix.
  struct TCase
  {
    int Page;
    const char* Prefix;
  };
  const TCase LCases[] = {{CButtons, "Buttons"}, {CTabs, "Tabs"}, {CRollOutOptions, "Buttons"}};
  for (const TCase& LCase : LCases)
  {
    const QString LPrefix = QString::fromLatin1(LCase.Prefix);
    Open(LCase.Page);
    // Both font controls start disabled, and each is enabled by its own Custom radio button.
    EXPECT_FALSE(Get(QStringLiteral("FontComboBox%1Font").arg(LPrefix))->isEnabled()) << LCase.Page;
    EXPECT_FALSE(Get(QStringLiteral("SpinEdit%1FontSize").arg(LPrefix))->isEnabled()) << LCase.Page;
    Click(QStringLiteral("RadioButton%1FontCustom").arg(LPrefix));
    EXPECT_TRUE(Get(QStringLiteral("FontComboBox%1Font").arg(LPrefix))->isEnabled()) << LCase.Page;
    Click(QStringLiteral("RadioButton%1FontSizeCustom").arg(LPrefix));
    EXPECT_TRUE(Get(QStringLiteral("SpinEdit%1FontSize").arg(LPrefix))->isEnabled()) << LCase.Page;
  }
}

TEST_F(OptionsBarPages, ThePagesStoreTheirOptionsUnderTheirOwnSpellings)
{
  struct TCase
  {
    int Page;
    QStringList Clicks;
    QList<QPair<const char*, const char*>> Stored;
  };
  // Each case clicks a few controls, presses OK, then reads options, including some never clicked,
  // such as the font name, tab height and spacing. This shows that OK stores every option of the
  // page.
  const TCase LCases[] = {
      {CButtons,
       {"RadioButtonSmallIcons", "RadioButtonButtonsFontSizeCustom", "CheckBoxGrayed"},
       {{"MenuBarIconSizeSmall", "True"},
        {"MenuBarButtonsUseSystemSize", "False"},
        {"MenuBarButtonsUseSystemFont", "True"},
        {"MenuBarGrayed", "True"},
        {"MenuBarFontName", "Segoe UI"}}},
      {CTabs,
       {"RadioButtonTabsFontSizeCustom", "CheckBoxShowMenu"},
       {{"MenuBarTabsUseSystemFontSize", "False"},
        {"MenuBarTabsShowMenu", "True"},
        {"MenubarTabHeight", "20"},
        {"MenubarTabSpacing", "10"}}},
      {CRollOutOptions,
       {"RadioButtonButtonsFontCustom"},
       {{"RollOutMenuButtonsUseSystemFont", "False"}, {"RollOutMenuAlign", "1"}}},
      {CToolbarOptions,
       {"RadioButtonLargeIcons", "RadioButtonBackgroundLow"},
       {{"ToolbarIconSizeSmall", "False"}, {"ToolbarBackground", "1"}, {"ToolbarMarginTop", "3"}}},
  };
  for (const TCase& LCase : LCases)
  {
    // Called at the start of each case, before its page opens.
    OptionsContainer().NoIni();
    Open(LCase.Page);
    for (const QString& LName : LCase.Clicks)
      Click(LName);
    Ok();
    for (const auto& [LOption, LValue] : LCase.Stored)
      EXPECT_EQ(Stored(QString::fromLatin1(LOption)), LValue) << LCase.Page << " " << LOption;
  }
}

// Values are stored before Open, and RefreshData reloads the open page from them, so the radio
// pairs follow in both directions.
TEST_F(OptionsBarPages, IconPairsAndChosenFontsShowTheStoredValuesBothWays)
{
  Store("MenuBarIconSizeSmall", QStringLiteral("True"));
  Store("MenuBarButtonsUseSystemFont", QStringLiteral("False"));
  Open(CButtons);
  EXPECT_TRUE(Get<QAbstractButton>(QStringLiteral("RadioButtonSmallIcons"))->isChecked());
  EXPECT_TRUE(Get<QAbstractButton>(QStringLiteral("RadioButtonButtonsFontCustom"))->isChecked());
  Store("MenuBarIconSizeSmall", QStringLiteral("False"));
  FPage->RefreshData();
  EXPECT_TRUE(Get<QAbstractButton>(QStringLiteral("RadioButtonLargeIcons"))->isChecked());
  EXPECT_FALSE(Get<QAbstractButton>(QStringLiteral("RadioButtonSmallIcons"))->isChecked());
  Open(CToolbarOptions);
  EXPECT_TRUE(Get<QAbstractButton>(QStringLiteral("RadioButtonSmallIcons"))->isChecked());
  EXPECT_TRUE(Get<QAbstractButton>(QStringLiteral("RadioButtonBackgroundTransparent"))->isChecked());
  // 9 matches none of the background buttons.
  Store("ToolbarBackground", QStringLiteral("9"));
  FPage->RefreshData();
  Ok();
  // No button for 9: the last value.
  EXPECT_EQ(Stored("ToolbarBackground"), "2");
}

// OK on the toolbar's "Options" page asks the main window for a rebuilt
// toolbar, which reads the marker and erases it; without a settings file no
// file is made.
TEST(OptionsBarPagesProbe, TheToolbarOptionsPageHasTheToolbarRebuiltAndNothingWrittenWithoutSettings)
{
  // The home folder is a temporary one, so each run starts from only the file written below.
  QTemporaryDir LHome;
  QDir().mkpath(LHome.filePath(QStringLiteral("config/probe")));
  {
    // The toolbar is rebuilt only while it is shown.
    QFile LFile(LHome.filePath(QStringLiteral("config/probe/probe.ini")));
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write("[Options]\r\nToolbarVisible=True\r\n");
  }
  const TProbeRun LRun =
      RunProbeProgram({"main-window", "options", "page:82", "set:RadioButtonBackgroundHigh=1", "ok"}, LHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QString LSettings = LHome.filePath(QStringLiteral("config/probe/probe.ini"));
  TIniFile LIni(LSettings);
  EXPECT_EQ(LIni.ReadString(QStringLiteral("Options"), QStringLiteral("ToolbarBackground"), QString()), "0");
  // Neither the rebuild marker nor an items section remains, since this page writes no items.
  EXPECT_FALSE(LIni.SectionExists(QStringLiteral("ToolbarItemsChanged")));
  EXPECT_FALSE(LIni.SectionExists(QStringLiteral("ToolbarItems")));

  QTemporaryDir LNoIni;
  const TProbeRun LWithout = RunProbeProgram(
      {"main-window", "--arg", "-noini", "options", "page:82", "set:RadioButtonLargeIcons=1", "ok"}, LNoIni.path());
  ASSERT_EQ(LWithout.ExitCode, 0) << LWithout.Error.constData();
  // The options-page run with -noini leaves no settings file in its home folder.
  EXPECT_FALSE(QFile::exists(LNoIni.filePath(QStringLiteral("config/probe/probe.ini"))));
}

} // namespace
} // namespace OptionsBarPagesTest
