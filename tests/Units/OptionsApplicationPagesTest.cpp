// The application, chat and directory pages of the options dialog: their
// enabled rules, fallbacks and lists, the scaling choices and the chat keys,
// which are kept sealed and per provider.

#include "../RaRuraru/FoundationTestSupport.h"
#include "OptionPageFixture.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Form.Options.Pages.h"
#include "Scrivora.Frame.Options.AIChat.h"
#include "Scrivora.Frame.Options.Application.Scaling.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"
#include "SecretStore.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace OptionsApplicationPagesTest
{
namespace
{

constexpr int CApplication = 0;
constexpr int CModifiedFiles = 2;
constexpr int CScaling = 3;
constexpr int CUpdates = 4;
constexpr int CAIChat = 5;
constexpr int CDirectory = 6;
constexpr int CDirectoryTabs = 7;

// Each test opens one page of the options dialog at a fixed 500 by 1200 size, works its controls
// and checks what OK stores. SetUp and TearDown wrap the base fixture so that the languages path
// and AppParams.UseIni, which tests here change, are put back for the next test.
class OptionsApplicationPages : public TOptionPageFixture
{
protected:
  OptionsApplicationPages() : TOptionPageFixture(QSize(500, 1200)) {}
  void SetUp() override
  {
    // Read before the base SetUp so TearDown can restore the path in effect before a test pointed
    // it at a temporary folder.
    FOldLanguages = GetLanguagesPath();
    TOptionPageFixture::SetUp();
  }
  void TearDown() override
  {
    TOptionPageFixture::TearDown();
    // The settings-file test ends its loop with UseIni false. Without this reset, later tests
    // would start without a settings file and find both switches disabled.
    AppParams.UseIni = true;
    SetLanguagesPath(FOldLanguages);
  }

  TTempHome FHome;
  QString FOldLanguages;
};

// Polling drives six controls on the modified-files page, and CheckBoxAutomaticallyReloadFile is
// not one of them. Clearing the interval text still stores a value on OK.
TEST_F(OptionsApplicationPages, UncheckingPollingDisablesSixControlsButNotTheLastLineBox)
{
  const char* LFollowing[] = {"RadioButtonAskToReload",      "RadioButtonReloadAutomatically",
                              "CheckBoxMoveCaretAtTheEnd",   "CheckBoxPollOnlyActiveFile",
                              "CheckBoxReloadModifiedFiles", "SpinEditPollingInterval"};
  Open(CModifiedFiles);
  // Polling starts on, so all six controls begin enabled. The click below turns polling off.
  for (const char* LName : LFollowing)
    EXPECT_TRUE(Get(LName)->isEnabled()) << LName;
  Click("CheckBoxPollFileChanges");
  for (const char* LName : LFollowing)
    EXPECT_FALSE(Get(LName)->isEnabled()) << LName;
  EXPECT_TRUE(Get("CheckBoxAutomaticallyReloadFile")->isEnabled());
  // An empty interval in the now disabled spin edit is still read on OK and falls back to 1000.
  Retype("SpinEditPollingInterval", "");
  Ok();
  // The switch is stored as the text False, not as a number.
  EXPECT_EQ(Stored("PollFileChanges"), "False");
  EXPECT_EQ(Stored("FilePollingInterval"), "1000");
}

// The sorted "*.lng" names of the folder itself; without the folder the list
// is empty and OK keeps the language.
TEST_F(OptionsApplicationPages, TheLanguageListComesFromTheLanguagesFolder)
{
  QTemporaryDir LDir;
  // There are two top-level .lng files, one file with another extension and one .lng in a
  // subfolder, so only Deutsch and Suomi may be listed.
  for (const char* LFile : {"Suomi.lng", "Deutsch.lng", "notes.txt", "sub/Dansk.lng"})
  {
    // Creates the parent folder. This only matters for sub/Dansk.lng; for the other names it is
    // the temporary folder itself.
    QDir().mkpath(QFileInfo(LDir.filePath(QLatin1String(LFile))).path());
    QFile LLng(LDir.filePath(QLatin1String(LFile)));
    // Opening for writing creates an empty file. Only the file names are read.
    ASSERT_TRUE(LLng.open(QIODevice::WriteOnly));
  }
  struct TCase
  {
    QString Folder;
    QStringList Items;
    const char* Stored;
  };
  // A stored language without its file is offered as not found.
  const TCase LCases[] = {{LDir.path(), {"Deutsch", "Suomi", "Klingon (not found)"}, "Suomi"},
                          {LDir.filePath(QStringLiteral("none")), {}, "Klingon"}};
  for (const TCase& LCase : LCases)
  {
    SetLanguagesPath(LCase.Folder);
    // Reset before every case, because the first case's OK stores Suomi.
    Store("Language", QStringLiteral("Klingon"));
    Open(CApplication);
    // In the first case the two names come sorted, followed by the stored language marked as
    // missing. In the second case the folder does not exist, so nothing is listed, not even the
    // stored language.
    EXPECT_EQ(Items(Get<QComboBox>("ComboBoxLanguage")), LCase.Items);
    // Index 1 is Suomi in the first case. With an empty list there is nothing to choose, and OK
    // keeps Klingon.
    if (!LCase.Items.isEmpty())
      Choose("ComboBoxLanguage", 1);
    Ok();
    EXPECT_EQ(Stored("Language"), LCase.Stored);
  }
}

// Emptied spin edits are stored as their fallbacks: 7 for the splitter and 10 for each reopen
// count. The sort radio buttons share one numeric option, and sorting by name stores 2.
TEST_F(OptionsApplicationPages, ApplicationSpinEditsFallBackAndSortingIsOneNumber)
{
  Open(CApplication);
  Retype("SpinEditSplitterSize", "");
  Retype("SpinEditReopenMaxFileCount", "");
  Retype("SpinEditMacroReopenMaxFileCount", "");
  Click("RadioButtonSortFilesByName");
  Ok();
  EXPECT_EQ(Stored("SplitterSize"), "7");
  EXPECT_EQ(Stored("ReopenMaxFileCount"), "10");
  EXPECT_EQ(Stored("MacroReopenMaxFileCount"), "10");
  EXPECT_EQ(Stored("SortFilesBy"), "2");
}

// With AppParams.UseIni off, CheckBoxAllowMultipleInstances and CheckBoxCheckForUpdatesAtStartup
// are disabled, while CheckBoxCheckForUpdatesWhenClosing stays enabled either way. The loop leaves
// UseIni false, and TearDown resets it.
TEST_F(OptionsApplicationPages, WithoutASettingsFileTheTwoSwitchesAreDisabled)
{
  for (const bool LUseIni : {true, false})
  {
    AppParams.UseIni = LUseIni;
    Open(CApplication);
    EXPECT_EQ(Get("CheckBoxAllowMultipleInstances")->isEnabled(), LUseIni);
    Open(CUpdates);
    EXPECT_EQ(Get("CheckBoxCheckForUpdatesAtStartup")->isEnabled(), LUseIni);
    EXPECT_TRUE(Get("CheckBoxCheckForUpdatesWhenClosing")->isEnabled());
  }
}

// ScalingPercentOf gives pixels per inch as a percent of 96. For example, 108 gives 112.5, which
// rounds to the even 112, and 110 gives 114.58, which rounds to 115.
TEST_F(OptionsApplicationPages, PercentsRoundHalvesToEven)
{
  const struct
  {
    int Pixels, Percent;
  } LCases[] = {{96, 100}, {108, 112}, {110, 115}, {168, 175}, {288, 300}};
  for (const auto& LCase : LCases)
    EXPECT_EQ(ScalingPercentOf(LCase.Pixels), LCase.Percent) << LCase.Pixels;
  const struct
  {
    const char* Text;
    int Pixels;
  } LTexts[] = {{"175%", 168}, {" 1 25 %", 120}, {"x%", 96}, {"", 96}};
  for (const auto& LCase : LTexts)
    EXPECT_EQ(ScalingPixelsPerInchOf(QLatin1String(LCase.Text)), LCase.Pixels) << LCase.Text;
}

// A stored 110 pixels per inch is 115%, which is not one of the other entries, yet it is listed
// between 100% and 125%. With no Scaling stored, the page opens on Auto, and the percent combo and
// TrackEdit stay disabled until RadioButtonPercent is clicked.
TEST_F(OptionsApplicationPages, ScalingListsTheStoredPercentAndStoresTheChoice)
{
  Store("PixelsPerInch", QStringLiteral("110"));
  Open(CScaling);
  auto* LCombo = Get<QComboBox>("ComboBoxPercent");
  EXPECT_EQ(Items(LCombo), (QStringList{"100%", "115%", "125%", "150%", "175%", "200%", "225%", "250%", "300%"}));
  EXPECT_TRUE(Get<QAbstractButton>("RadioButtonAuto")->isChecked());
  EXPECT_FALSE(LCombo->isEnabled());
  EXPECT_FALSE(Get("TrackEdit")->isEnabled());
  Click("RadioButtonPercent");
  EXPECT_TRUE(LCombo->isEnabled());
  // Index 4 is 175%, which OK stores as 168 pixels per inch with Scaling 1.
  Choose("ComboBoxPercent", 4);
  Ok();
  EXPECT_EQ(Stored("Scaling"), "1");
  EXPECT_EQ(Stored("PixelsPerInch"), "168");

  // Reopening reads the stored 168 back as the 175% choice.
  Open(CScaling);
  EXPECT_TRUE(Get<QAbstractButton>("RadioButtonPercent")->isChecked());
  EXPECT_EQ(Get<QComboBox>("ComboBoxPercent")->currentText(), "175%");
  // Auto stores Scaling 0 and 96 pixels per inch, whatever the combo shows.
  Click("RadioButtonAuto");
  Ok();
  EXPECT_EQ(Stored("Scaling"), "0");
  EXPECT_EQ(Stored("PixelsPerInch"), "96");
}

// On the directory pages, empty margin and indent fall back to 2 and 20. A stored
// DirShowCloseButton of 4 selects the fifth entry, Hovered.
TEST_F(OptionsApplicationPages, DirectoryFallbacksListsAndFontGroups)
{
  Open(CDirectory);
  EXPECT_EQ(Items(Get<QComboBox>("ComboBoxAlign")), (QStringList{"Left", "Right"}));
  Retype("SpinEditMargin", "");
  Retype("SpinEditIndent", "");
  Ok();
  EXPECT_EQ(Stored("DirMargin"), "2");
  EXPECT_EQ(Stored("DirIndent"), "20");

  Store("DirShowCloseButton", QStringLiteral("4"));
  Open(CDirectoryTabs);
  auto* LClose = Get<QComboBox>("ComboBoxShowCloseButton");
  EXPECT_EQ(Items(LClose), (QStringList{"No", "Yes", "Active", "Inactive", "Hovered"}));
  EXPECT_EQ(LClose->currentText(), "Hovered");
  // The image list holds Default and three entries with empty text.
  EXPECT_EQ(Items(Get<QComboBox>("ComboBoxNewDirectoryButtonImage")), (QStringList{"Default", "", "", ""}));
  struct TCase
  {
    const char* Click;
    bool Font, Size;
  };
  // Font and font size are separate radio groups, and each click enables or disables only its own
  // control. After the custom size, the font combo stays enabled; the default font then disables
  // the combo but leaves the size enabled. Both controls start disabled.
  const TCase LCases[] = {{nullptr, false, false},
                          {"RadioButtonFontCustom", true, false},
                          {"RadioButtonFontSizeCustom", true, true},
                          {"RadioButtonFontDefault", false, true}};
  for (const TCase& LCase : LCases)
  {
    if (LCase.Click)
      Click(LCase.Click);
    EXPECT_EQ(Get("FontComboBoxFont")->isEnabled(), LCase.Font) << (LCase.Click ? LCase.Click : "");
    EXPECT_EQ(Get("SpinEditFontSize")->isEnabled(), LCase.Size) << (LCase.Click ? LCase.Click : "");
  }
  // Index 3 is stored under DirOpenDirectoryButtonImage. The final radio state stores the system
  // font as True and the system size as False.
  Choose("ComboBoxNewDirectoryButtonImage", 3);
  Ok();
  EXPECT_EQ(Stored("DirOpenDirectoryButtonImage"), "3");
  EXPECT_EQ(Stored("DirUseSystemFont"), "True");
  EXPECT_EQ(Stored("DirUseSystemFontSize"), "False");
}

// Returns the plain text when UnsealSecret can open the sealed text, and a marker otherwise. A
// failed comparison then shows which case happened instead of an empty string.
QString Unsealed(const QString& ASealed)
{
  QByteArray LPlain;
  return UnsealSecret(ASealed, LPlain) ? QString::fromUtf8(LPlain) : QStringLiteral("<sealed elsewhere>");
}

// Index 0 of ComboBoxAPI is DeepSeek and index 1 is OpenAI. The edit shows only the chosen
// provider's key, so switching to OpenAI empties it and switching back brings sk-test-123 again.
// OK stores each key sealed under its own AIChatAPIKey option, and the last chosen provider is
// kept.
TEST_F(OptionsApplicationPages, EachProviderKeepsItsKeyAndKeysAreStoredSealed)
{
  Store("AIChatAPI", QStringLiteral("DeepSeek"));
  Open(CAIChat);
  auto* LKey = Get<QLineEdit>("EditAPIKey");
  EXPECT_EQ(LKey->echoMode(), QLineEdit::Password);
  Retype("EditAPIKey", QStringLiteral("sk-test-123"));
  Choose("ComboBoxAPI", 1);
  EXPECT_EQ(LKey->text(), "");
  Retype("EditAPIKey", QStringLiteral("sk-other"));
  Choose("ComboBoxAPI", 0);
  EXPECT_EQ(LKey->text(), "sk-test-123");
  Ok();
  EXPECT_EQ(Stored("AIChatAPI"), "DeepSeek");
  for (const char* LOption : {"AIChatAPIKeyDeepSeek", "AIChatAPIKeyOpenAI"})
  {
    EXPECT_TRUE(IsSealedSecret(Stored(LOption))) << LOption;
    // The sealed text must not contain the plain key's prefix.
    EXPECT_FALSE(Stored(LOption).contains(u"sk-")) << LOption;
  }
  EXPECT_EQ(Unsealed(Stored("AIChatAPIKeyDeepSeek")), "sk-test-123");
  EXPECT_EQ(Unsealed(Stored("AIChatAPIKeyOpenAI")), "sk-other");
}

// The edit cannot show the unopenable key, so it stays empty, yet OK leaves the stored sealed text
// as it was instead of writing the empty edit over it. An unknown provider name is shown and
// stored as OpenAI, and its get-key label holds an http link.
TEST_F(OptionsApplicationPages, AKeySealedElsewhereSurvivesAndAnUnknownProviderIsOpenAI)
{
  // Sealed under another user's key: this one cannot open it.
  FHome.UseData(FHome.Path() + QStringLiteral("/other"));
  const QString LForeign = SealSecret("sk-foreign");
  // Switched back before anything is stored or opened, so the page unseals with the test's own
  // data.
  FHome.UseData(FHome.Data());
  Store("AIChatAPI", QStringLiteral("Martian"));
  Store("AIChatAPIKeyOpenAI", LForeign);
  Open(CAIChat);
  EXPECT_EQ(Get<QComboBox>("ComboBoxAPI")->currentText(), "OpenAI");
  EXPECT_EQ(Get<QLineEdit>("EditAPIKey")->text(), "");
  EXPECT_TRUE(Get<QLabel>("HTMLLabelGetAPIKey")->text().startsWith(u"<a href=\"http"));
  Ok();
  EXPECT_EQ(Stored("AIChatAPI"), "OpenAI");
  EXPECT_EQ(Stored("AIChatAPIKeyOpenAI"), LForeign);
}

// The reveal action is a child of the key edit. Each trigger flips the echo mode between Password
// and Normal and swaps the tooltip between the language module's ShowCharacters and HideCharacters
// texts.
TEST_F(OptionsApplicationPages, TheRevealButtonTogglesTheMask)
{
  Open(CAIChat);
  auto* LKey = Get<QLineEdit>("EditAPIKey");
  auto* LAction = LKey->findChild<QAction*>(QStringLiteral("ActionShowAPIKey"));
  ASSERT_NE(LAction, nullptr);
  EXPECT_EQ(LAction->toolTip(), LanguageDataModule().GetConstant(QStringLiteral("ShowCharacters")));
  LAction->trigger();
  EXPECT_EQ(LKey->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(LAction->toolTip(), LanguageDataModule().GetConstant(QStringLiteral("HideCharacters")));
  LAction->trigger();
  EXPECT_EQ(LKey->echoMode(), QLineEdit::Password);
}

// Under a German locale the labels still use ".".
TEST_F(OptionsApplicationPages, SliderLabelsShowTenthsWithADot)
{
  // A default-constructed QLocale copies the current default, which is put back after OK.
  const QLocale LOld;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  Open(CAIChat);
  struct TCase
  {
    const char *Slider, *Label;
    Qt::Key Key;
    int Presses;
    const char* Text;
  };
  // Each Left press moves a slider one tenth. Three presses take the temperature to 0.7 and
  // fifteen take the frequency penalty to -1.5, while the presence penalty label reads -2.0 after
  // 25 presses.
  const TCase LCases[] = {{"TrackBarTemperature", "LabelTemperatureValue", Qt::Key_Left, 3, "0.7"},
                          {"TrackBarFrequencyPenalty", "LabelFrequencyPenaltyValue", Qt::Key_Left, 15, "-1.5"},
                          {"TrackBarPresencePenalty", "LabelPresencePenaltyValue", Qt::Key_Left, 25, "-2.0"}};
  for (const TCase& LCase : LCases)
  {
    auto* LSlider = Get<QSlider>(LCase.Slider);
    LSlider->setFocus();
    for (int I = 0; I < LCase.Presses; ++I)
      QTest::keyClick(LSlider, LCase.Key);
    EXPECT_EQ(Get<QLabel>(LCase.Label)->text(), LCase.Text) << LCase.Slider;
  }
  Ok();
  // The stored values do not depend on the locale: they are whole tenths, so 0.7 is stored as 7
  // and -1.5 as -15.
  QLocale::setDefault(LOld);
  EXPECT_EQ(Stored("AIChatTemperature"), "7");
  EXPECT_EQ(Stored("AIChatFrequencyPenalty"), "-15");
  // Zero still shows one decimal.
  EXPECT_EQ(AIChatSliderText(0), "0.0");
}

} // namespace
} // namespace OptionsApplicationPagesTest
