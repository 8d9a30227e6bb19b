// The output pages of the options dialog: the fallbacks of their spin edits,
// the lists, and the "Default"/"Custom" font choice they share with other pages.

#include "../RaRuraru/FoundationTestSupport.h"
#include "MyControl.SpinEdit.h"
#include "OptionPageFixture.h"
#include "Scrivora.Form.Options.Pages.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace OptionsFramePagesTest
{
namespace
{

// Page indices passed to Open and, in probe runs, as "page:N"; each constant names one page of the
// options dialog.
constexpr int COutput = 49;
constexpr int COutputTabs = 50;
constexpr int CMainMenu = 44;
constexpr int CStatusBar = 66;
constexpr int CTitleBar = 80;

class OptionsFramePages : public TOptionPageFixture
{
};

// Each case retypes both spin edits and reads back the stored text after OK. Empty or non-numeric
// text falls back to 20 for the indent and 2 for the margin. Typing "47" in the margin stores "4",
// because the margin edit keeps one digit, while "35" in the indent is stored unchanged.
TEST_F(OptionsFramePages, OutputSpinEditsFallBackAndTheMarginTakesOneDigit)
{
  struct TCase
  {
    QString Indent, Margin;
    const char *StoredIndent, *StoredMargin;
  };
  // Per case: the typed indent and margin, then the text expected in the store for each.
  const TCase LCases[] = {{"", "", "20", "2"}, {"x", "x", "20", "2"}, {"35", "47", "35", "4"}};
  for (const TCase& LCase : LCases)
  {
    // The page is reopened for every case, so each case's typing starts from the page as loaded
    // from the store.
    Open(COutput);
    // The align combo offers exactly these two choices, in this order.
    EXPECT_EQ(Items(Get<QComboBox>("ComboBoxAlign")), (QStringList{"Bottom", "Right"}));
    Retype("SpinEditIndent", LCase.Indent);
    Retype("SpinEditMargin", LCase.Margin);
    Ok();
    // The typed text goes into the failure message to name the failing case.
    EXPECT_EQ(Stored("OutputIndent"), LCase.StoredIndent) << LCase.Indent.toStdString();
    EXPECT_EQ(Stored("OutputMargin"), LCase.StoredMargin) << LCase.Margin.toStdString();
  }
}

TEST_F(OptionsFramePages, TheFontChoiceShowsAndStoresDefaultOrCustom)
{
  // On a fresh store the font choice starts on Default, with both the font combo and the size spin
  // edit disabled.
  Open(COutputTabs);
  EXPECT_EQ(Items(Get<QComboBox>("ComboBoxShowCloseButton")),
            (QStringList{"No", "Yes", "Active", "Inactive", "Hovered"}));
  EXPECT_TRUE(Get<QAbstractButton>("RadioButtonFontDefault")->isChecked());
  EXPECT_FALSE(Get("FontComboBoxFont")->isEnabled());
  EXPECT_FALSE(Get("SpinEditFontSize")->isEnabled());
  // Custom for the font enables only the font combo. The size edit stays disabled because it
  // follows its own Default/Custom pair, which is still on Default.
  QTest::mouseClick(Get<QAbstractButton>("RadioButtonFontCustom"), Qt::LeftButton);
  EXPECT_TRUE(Get("FontComboBoxFont")->isEnabled());
  EXPECT_FALSE(Get("SpinEditFontSize")->isEnabled());
  auto* LClose = Get<QComboBox>("ComboBoxShowCloseButton");
  LClose->setFocus();
  // End moves the focused combo to its last item, "Hovered", at index 4, which is the number
  // stored below.
  QTest::keyClick(LClose, Qt::Key_End);
  Ok();
  // The Custom font is stored as UseSystemFont "False", and the untouched size choice stays
  // "True".
  EXPECT_EQ(Stored("OutputUseSystemFont"), "False");
  EXPECT_EQ(Stored("OutputUseSystemFontSize"), "True");
  EXPECT_EQ(Stored("OutputShowCloseButton"), "4");
  EXPECT_EQ(Stored("OutputFontName"), "Segoe UI");

  // The next opening shows "Custom" for the stored False.
  Open(COutputTabs);
  // The size choice stays on Default, as its stored "True" says, and the font combo is enabled
  // again along with Custom.
  EXPECT_TRUE(Get<QAbstractButton>("RadioButtonFontCustom")->isChecked());
  EXPECT_FALSE(Get<QAbstractButton>("RadioButtonFontDefault")->isChecked());
  EXPECT_TRUE(Get<QAbstractButton>("RadioButtonFontSizeDefault")->isChecked());
  EXPECT_TRUE(Get("FontComboBoxFont")->isEnabled());
}

// Unlike the output tabs page, the main menu page opens with Custom checked for both font and
// size. Switching only the size back to Default stores "True" for the size, while the font stays
// "False".
TEST_F(OptionsFramePages, AFreshMainMenuShowsCustomForBoth)
{
  Open(CMainMenu);
  EXPECT_TRUE(Get<QAbstractButton>("RadioButtonFontCustom")->isChecked());
  EXPECT_TRUE(Get<QAbstractButton>("RadioButtonFontSizeCustom")->isChecked());
  EXPECT_TRUE(Get("FontComboBoxFont")->isEnabled());
  // Clicking the size Default disables the spin edit at once, before OK.
  QTest::mouseClick(Get<QAbstractButton>("RadioButtonFontSizeDefault"), Qt::LeftButton);
  EXPECT_FALSE(Get("SpinEditFontSize")->isEnabled());
  Ok();
  EXPECT_EQ(Stored("MainMenuUseSystemFont"), "False");
  EXPECT_EQ(Stored("MainMenuUseSystemFontSize"), "True");
  EXPECT_EQ(Stored("MainMenuFontName"), "Segoe UI");
}

// Each row clicks boxes from the defaults, then lists what is enabled and not.
TEST_F(OptionsFramePages, StatusAndTitleBarControlsFollowTheirBoxes)
{
  // Page is opened and Clicks are clicked in order. Then every name in Enabled must be enabled and
  // every name in Disabled must not be.
  struct TCase
  {
    int Page;
    QStringList Clicks, Enabled, Disabled;
  };
  // The first row of each page clicks nothing and checks the defaults. In the third row, the click
  // on CheckBoxVisible disables the other status bar controls listed, the font group and its
  // children included, while the box itself stays enabled.
  const TCase LCases[] = {
      {CStatusBar,
       {},
       {"CheckBoxShowLineCount", "GroupBoxCaretPosition", "EditCaretPositionFormat", "RadioButtonFontDefault"},
       {"FontComboBoxFont", "SpinEditFontSize"}},
      {CStatusBar,
       {"CheckBoxCaretPositionVisible", "RadioButtonFontCustom"},
       {"CheckBoxCaretPositionVisible", "FontComboBoxFont"},
       {"EditCaretPositionFormat", "CheckBoxCaretPositionShowIcon", "CheckBoxCaretPositionOpenGoToLineOnClick"}},
      {CStatusBar,
       {"RadioButtonFontCustom", "CheckBoxVisible"},
       {"CheckBoxVisible"},
       {"CheckBoxAutoSizePanels", "CheckBoxShowEncoding", "CheckBoxCaretPositionVisible", "EditCaretPositionFormat",
        "GroupBoxFont", "RadioButtonFontCustom", "FontComboBoxFont", "RadioButtonFontSizeDefault", "SpinEditFontSize"}},
      {CTitleBar, {}, {"CheckBoxShowFileList", "CheckBoxShowFavouriteList"}, {"FontComboBoxFont"}},
      {CTitleBar,
       {"CheckBoxShowFilename", "RadioButtonFontCustom"},
       {"CheckBoxShowFavouriteList", "FontComboBoxFont", "CheckBoxUseSystemStyle"},
       {"CheckBoxShowFileList"}},
      {CTitleBar, {"CheckBoxShowFavourite"}, {"CheckBoxShowFileList"}, {"CheckBoxShowFavouriteList"}},
  };
  for (const TCase& LCase : LCases)
  {
    // Names the page and the clicks in each failure message, so a failure points at its row.
    const std::string LWhere =
        QStringLiteral("page %1 after %2").arg(LCase.Page).arg(LCase.Clicks.join(u',')).toStdString();
    Open(LCase.Page);
    for (const QString& LName : LCase.Clicks)
      QTest::mouseClick(Get<QAbstractButton>(LName.toLatin1().constData()), Qt::LeftButton);
    for (const QString& LName : LCase.Enabled)
      EXPECT_TRUE(Get(LName.toLatin1().constData())->isEnabled()) << LWhere << ": " << LName.toStdString();
    for (const QString& LName : LCase.Disabled)
      EXPECT_FALSE(Get(LName.toLatin1().constData())->isEnabled()) << LWhere << ": " << LName.toStdString();
  }
}

TEST_F(OptionsFramePages, EveryTitleBarBoxWritesItsKey)
{
  // Each pair is a box and the store key it writes; the keys are spelled as the store has them.
  const std::pair<const char*, const char*> LBoxes[] = {
      {"CheckBoxShowApplicationName", "TitleBarApplicationNameVisible"},
      {"CheckBoxShowIcon", "TitleBarShowIcon"},
      {"CheckBoxShowMenu", "TitleBarShowMenu"},
      {"CheckBoxShowFilename", "TitlebarFilenameVisible"},
      {"CheckBoxShowFileList", "TitlebarFileListVisible"},
      {"CheckBoxShowFavourite", "TitlebarFavouriteVisible"},
      {"CheckBoxShowFavouriteList", "TitlebarFavouriteListVisible"},
      {"CheckBoxShowEncoding", "ShowEncodingSelection"},
      {"CheckBoxShowHighlighter", "ShowHighlighterSelection"},
      {"CheckBoxShowColorTheme", "ShowHighlighterColorSelection"},
      {"CheckBoxShowMagnifier", "TitlebarMagnifierVisible"},
      {"CheckBoxShowOptions", "TitlebarOptionsVisible"},
      {"CheckBoxUseSystemStyle", "TitleBarUseSystemStyle"},
  };
  for (const auto& [LBox, LKey] : LBoxes)
  {
    Open(CTitleBar);
    // The value before the click is kept, since after OK the key must hold something else.
    const QString LBefore = Stored(LKey);
    QTest::mouseClick(Get<QAbstractButton>(LBox), Qt::LeftButton);
    Ok();
    EXPECT_NE(Stored(LKey), LBefore) << LBox;
    // Writes the old value back, so the next pair and later tests start from the same stored
    // state.
    WriteOptionText(TOptionStore::osOptions, QLatin1String(LKey), LBefore);
  }
}

// The whole window after OK: the status bar and the side bar follow their pages.
TEST(OptionsFramePagesProbe, TheStatusBarAndTheSideBarFollowTheirPagesAfterOk)
{
  // The temporary folder serves as the probe's home, so its settings stay apart from the
  // machine's.
  QTemporaryDir LHome;
  const QString LText = LHome.filePath("three.txt");
  QFile LFile(LText);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  // Three lines with no final newline still count as three, which the line-count panel shows
  // below.
  LFile.write("a\nb\nc");
  LFile.close();
  // The probe opens the file in its main window, turns on the line count on page 66, sets
  // CheckBoxVisible on page 56, reports ComboBoxAlign, accepts with OK and prints the window
  // state.
  const TProbeRun LRun =
      RunProbeProgram({"main-window", "--arg", LText, "options", "page:66", "set:CheckBoxShowLineCount=1", "page:56",
                       "set:CheckBoxVisible=1", "get:ComboBoxAlign", "ok", "state"},
                      LHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QStringList LLines = LRun.Lines();
  // Exactly two lines come back: the reply to "get" and the window state.
  ASSERT_EQ(LLines.size(), 2) << LRun.Out.constData();
  // ComboBoxAlign is enabled once CheckBoxVisible is set.
  EXPECT_TRUE(QJsonDocument::fromJson(LLines[0].toUtf8()).object().value("get")["enabled"].toBool());
  const QJsonObject LState = QJsonDocument::fromJson(LLines[1].toUtf8()).object();
  // The line-count panel is the sixth panel, index 5, and reads "Line count: 3" for the three-line
  // file.
  EXPECT_EQ(LState["statusPanels"].toArray()[5].toObject()["text"].toString(), "Line count: 3");
  EXPECT_TRUE(LState["visible"]["sideBar"].toBool());
}

} // namespace
} // namespace OptionsFramePagesTest
