// The print page of the options dialog: the header and footer element codes
// behind its radio groups, what each box enables, and the lists that keep a
// stored name they lack.

#include "OptionPageFixture.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.Form.Options.Pages.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace OptionsPrintPageTest
{
namespace
{

// Drives the print page of the options dialog through real clicks and checks what reaches the
// stored options. The fixture opens page CPrint, the same index the probe program gets as page:52.
// Click switches to a tab before it presses a button there, and asserts the button is visible
// first. Each table case calls Open again, so it sees whatever the previous case's OK stored
// unless WriteOptionText sets the option first. The probe test runs the whole program and reads
// its settings file afterwards.
constexpr int CPrint = 52;

class OptionsPrintPage : public TOptionPageFixture
{
protected:
  OptionsPrintPage() : TOptionPageFixture(QSize(600, 900)) {}
  // The ASSERT sits in a void helper because gtest's ASSERT macros return from the enclosing
  // function; a failure ends only Open, not the calling test.
  void Open() { ASSERT_NE(TOptionPageFixture::Open(CPrint), nullptr); }
  QAbstractButton* Button(const QString& AName) { return Get<QAbstractButton>(AName); }
  // Clicks the tab, then the button, as a user does.
  void Click(int ATab, const QString& AName)
  {
    auto* LTabs = Get<QTabWidget>(QStringLiteral("PageControl"));
    QTest::mouseClick(LTabs->tabBar(), Qt::LeftButton, {}, LTabs->tabBar()->tabRect(ATab).center());
    QAbstractButton* LButton = Button(AName);
    // A failed assertion returns from Click only; the message names the button, which points at a
    // case that names a control on the other tab.
    ASSERT_TRUE(LButton->isVisible()) << AName.toStdString();
    // The press lands six pixels from the left edge at mid height, inside the button however long
    // its caption is.
    QTest::mouseClick(LButton, Qt::LeftButton, {}, QPoint(6, LButton->height() / 2));
  }
};

TEST_F(OptionsPrintPage, TwoTabsHoldTheOptionsAndTheHeaderAndFooter)
{
  Open();
  auto* LTabs = Get<QTabWidget>(QStringLiteral("PageControl"));
  ASSERT_EQ(LTabs->count(), 2);
  EXPECT_EQ(LTabs->tabText(0), "Options");
  EXPECT_EQ(LTabs->tabText(1), "Header and footer");
  EXPECT_TRUE(LTabs->widget(0)->isAncestorOf(Get(QStringLiteral("SpinEditMarginsLeft"))));
  EXPECT_TRUE(LTabs->widget(1)->isAncestorOf(Get(QStringLiteral("RadioButtonAlignmentLeftPrintedBy"))));
  EXPECT_TRUE(LTabs->widget(1)->isAncestorOf(Get(QStringLiteral("CheckBoxShowFooterLine"))));
}

TEST_F(OptionsPrintPage, ElementCodesShowAndStoreThePosition)
{
  // One case: a stored PrintDateTime code, the clicks made on it, the expected check state of the
  // visible box and of the four radios, and the code expected after OK.
  struct TCase
  {
    const char* Stored;
    QStringList Clicks; // on the header and footer tab
    bool Visible, Header, Footer, Left, Right;
    const char* Expected;
  };
  // Read off the cases: 2 shows header and left, 1 shows footer and right, and after clicks footer
  // with left stores 0 while header with right stores 3. Code 4 leaves the box unchecked and every
  // radio off. An unknown 5, or checking the box on a code 4, shows the box checked with no radio
  // set and stores 3.
  const TCase LCases[] = {
      {"4", {}, false, false, false, false, false, "4"},
      {"4", {"CheckBoxVisibleDateTime"}, true, false, false, false, false, "3"},
      {"1", {}, true, false, true, false, true, "1"},
      {"2", {}, true, true, false, true, false, "2"},
      {"3",
       {"RadioButtonVerticalAlignmentFooterDateTime", "RadioButtonAlignmentLeftDateTime"},
       true,
       false,
       true,
       true,
       false,
       "0"},
      {"0",
       {"RadioButtonVerticalAlignmentHeaderDateTime", "RadioButtonAlignmentRightDateTime"},
       true,
       true,
       false,
       false,
       true,
       "3"},
      {"5", {}, true, false, false, false, false, "3"},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(std::string(LCase.Stored) + " " + LCase.Clicks.join(u' ').toStdString());
    // PrintDateTime is written before every Open, so each case starts from its own code while the
    // other elements carry over.
    WriteOptionText(TOptionStore::osOptions, QStringLiteral("PrintDateTime"), QLatin1String(LCase.Stored));
    Open();
    for (const QString& LName : LCase.Clicks)
      Click(1, LName);
    EXPECT_EQ(Button(QStringLiteral("CheckBoxVisibleDateTime"))->isChecked(), LCase.Visible);
    EXPECT_EQ(Button(QStringLiteral("RadioButtonVerticalAlignmentHeaderDateTime"))->isChecked(), LCase.Header);
    EXPECT_EQ(Button(QStringLiteral("RadioButtonVerticalAlignmentFooterDateTime"))->isChecked(), LCase.Footer);
    EXPECT_EQ(Button(QStringLiteral("RadioButtonAlignmentLeftDateTime"))->isChecked(), LCase.Left);
    EXPECT_EQ(Button(QStringLiteral("RadioButtonAlignmentRightDateTime"))->isChecked(), LCase.Right);
    Ok();
    EXPECT_EQ(Stored(QStringLiteral("PrintDateTime")), LCase.Expected);
    // The other elements keep their defaults.
    EXPECT_EQ(Stored(QStringLiteral("PrintFilename")), "2");
    EXPECT_EQ(Stored(QStringLiteral("PrintPageNumber")), "3");
    EXPECT_EQ(Stored(QStringLiteral("PrintPrintedBy")), "0");
  }
}

TEST_F(OptionsPrintPage, EachBoxEnablesWhatDependsOnIt)
{
  // Tab is the tab that holds the toggled control; EnabledAtFirst is the state of every dependant
  // right after Open, and one click must flip all of them.
  struct TCase
  {
    int Tab;
    const char* Toggle;
    QStringList Dependants;
    bool EnabledAtFirst;
  };
  const TCase LCases[] = {
      {1,
       "CheckBoxVisiblePageNumber",
       {"GroupBoxVerticalAlignmentPageNumber", "RadioButtonVerticalAlignmentHeaderPageNumber",
        "GroupBoxAlignmentPageNumber", "RadioButtonAlignmentLeftPageNumber", "CheckBoxShowOnlyPageNumber",
        "CheckBoxUseRomanNumerals"},
       true},
      {1, "CheckBoxVisibleFilename", {"GroupBoxAlignmentFilename", "RadioButtonAlignmentRightFilename"}, true},
      {0, "CheckBoxColorsEnabled", {"ComboBoxColorTheme"}, true},
      {0, "CheckBoxLineNumbersVisible", {"CheckBoxLineNumbersInMargin"}, false},
      {0, "RadioButtonFontCustom", {"FontComboBoxFont"}, false},
      {0, "RadioButtonFontSizeCustom", {"SpinEditFontSize"}, false},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Toggle);
    // Each case reopens the page and never presses OK, so toggles from earlier cases are not
    // stored.
    Open();
    for (const QString& LName : LCase.Dependants)
      EXPECT_EQ(Get(LName)->isEnabled(), LCase.EnabledAtFirst) << LName.toStdString();
    Click(LCase.Tab, QLatin1String(LCase.Toggle));
    for (const QString& LName : LCase.Dependants)
      EXPECT_EQ(Get(LName)->isEnabled(), !LCase.EnabledAtFirst) << LName.toStdString();
  }
  // The other elements do not follow the page number's box.
  EXPECT_TRUE(Get(QStringLiteral("RadioButtonAlignmentLeftPrintedBy"))->isEnabled());
}

TEST_F(OptionsPrintPage, TheThemeListComesFromTheContainerAndUnknownNamesAreKept)
{
  // The theme list is filled from HighlighterColorStrings when the page opens, so the list is set
  // before Open.
  OptionsContainer().HighlighterColorStrings = {"Default", "Night", "Paper"};
  // Gone is absent from the theme list; it and the font name must both come back unchanged after
  // an OK that touched neither control.
  WriteOptionText(TOptionStore::osOptions, QStringLiteral("PrintColorTheme"), QStringLiteral("Gone"));
  WriteOptionText(TOptionStore::osOptions, QStringLiteral("PrintFontName"), QStringLiteral("No Such Font 1234"));
  // Storing False for using the editor font is what leaves the custom font radio checked.
  WriteOptionText(TOptionStore::osOptions, QStringLiteral("PrintUseEditorFont"), QStringLiteral("False"));
  Open();
  auto* LThemes = Get<QComboBox>(QStringLiteral("ComboBoxColorTheme"));
  // The items keep the container's order: index 0 is Default and index 2 is Paper.
  EXPECT_EQ(LThemes->itemText(0), "Default");
  EXPECT_EQ(LThemes->itemText(2), "Paper");
  EXPECT_TRUE(Button(QStringLiteral("RadioButtonFontCustom"))->isChecked());
  Ok();
  EXPECT_EQ(Stored(QStringLiteral("PrintColorTheme")), "Gone");
  EXPECT_EQ(Stored(QStringLiteral("PrintFontName")), "No Such Font 1234");
  EXPECT_EQ(Stored(QStringLiteral("PrintUseEditorFont")), "False");

  // Picking a theme stores its text.
  Open();
  LThemes = Get<QComboBox>(QStringLiteral("ComboBoxColorTheme"));
  // Home selects index 0 and Down moves to index 1, Night, whatever the stored Gone left in the
  // box.
  LThemes->setFocus();
  QTest::keyClick(LThemes, Qt::Key_Home);
  QTest::keyClick(LThemes, Qt::Key_Down);
  Ok();
  EXPECT_EQ(Stored(QStringLiteral("PrintColorTheme")), "Night");
}

// The probe's set and get reach controls on either tab by clicking the tab
// first; the page's codes reach the settings file after OK.
TEST(OptionsPrintPageProbe, SetAndGetChooseTheTabOfTheirControl)
{
  QTemporaryDir LHome;
  // Unchecking the date and time box should disable its alignment radios, and unchecking colours
  // should disable the theme list; each get step prints one JSON line.
  const TProbeRun LRun = RunProbeProgram({"main-window", "options", "page:52", "set:CheckBoxVisibleDateTime=0",
                                          "get:RadioButtonAlignmentLeftDateTime", "set:CheckBoxColorsEnabled=0",
                                          "get:ComboBoxColorTheme", "ok"},
                                         LHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QStringList LLines = LRun.Lines();
  // Only the two get steps print a line, so exactly two are expected.
  ASSERT_EQ(LLines.size(), 2) << LRun.Out.constData();
  for (const QString& LLine : LLines)
  {
    // Each line is an object whose get member holds the control's enabled and visible flags.
    const QJsonObject LGet = QJsonDocument::fromJson(LLine.toUtf8()).object().value("get").toObject();
    EXPECT_FALSE(LGet["enabled"].toBool()) << LLine.toStdString();
    EXPECT_TRUE(LGet["visible"].toBool()) << LLine.toStdString();
  }
  // The probe keeps its settings under config/probe inside the home passed to RunProbeProgram.
  TIniFile LIni(LHome.filePath("config/probe/probe.ini"));
  // Code 4 is the unchecked state from the first case of ElementCodesShowAndStoreThePosition;
  // PrintFilename keeps its default 2.
  EXPECT_EQ(LIni.ReadString("Options", "PrintDateTime", "<none>"), "4");
  EXPECT_EQ(LIni.ReadString("Options", "PrintColors", "<none>"), "False");
  EXPECT_EQ(LIni.ReadString("Options", "PrintFilename", "<none>"), "2");
}

} // namespace
} // namespace OptionsPrintPageTest
