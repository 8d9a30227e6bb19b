/*
 * Checks the editor's margin, view, text, tab, font and panel option pages through
 * TOptionPageFixture, which opens a page by its index in OptionPageTable, sets controls and
 * presses OK or reads back the stored option texts. OpenPage turns a component name into that
 * index, so the tests can name pages instead of counting them. The fixture tests work on one page
 * at a time. The probe test at the end instead drives the real dialog in a separate probe program
 * and reads the settings file and the editor state it leaves behind.
 */
#include "OptionPageFixture.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

namespace OptionsViewPagesTest
{
namespace
{

// The margin, view, text, tab, font and panel pages of the editor.
const char* const CPages[] = {"OptionsEditorLeftMarginFrame",
                              "OptionsEditorLeftMarginBookmarksFrame",
                              "OptionsEditorLeftMarginLineNumbersFrame",
                              "OptionsEditorRightMarginFrame",
                              "OptionsEditorRulerFrame",
                              "OptionsEditorMinimapFrame",
                              "OptionsEditorScrollFrame",
                              "OptionsEditorSpecialCharsFrame",
                              "OptionsEditorFoldingFrame",
                              "OptionsEditorTabulatorFrame",
                              "OptionsEditorWordWrapFrame",
                              "OptionsEditorSortFrame",
                              "OptionsEditorSpellCheckFrame",
                              "OptionsEditorTabsFrame",
                              "OptionsEditorFontFrame",
                              "OptionsEditorBookmarkListFrame",
                              "OptionsEditorXMLTreeFrame"};

// Walks OptionPageTable linearly and returns the first entry whose component name matches exactly;
// -1 means the name is not in the table.
int PageIndex(const QString& AComponent)
{
  for (const TOptionPageEntry& LEntry : OptionPageTable())
    if (LEntry.ComponentName == AComponent)
      return LEntry.Index;
  return -1;
}

class OptionsViewPages : public TOptionPageFixture
{
protected:
  TMyOptionsBaseFrame* OpenPage(const char* AComponent)
  {
    // The names in CPages are plain ASCII, so Latin-1 conversion gives the same text.
    const int LIndex = PageIndex(QString::fromLatin1(AComponent));
    // EXPECT_GE does not stop the test, so an unknown name is reported and Open(-1) is still
    // called; each caller asserts on the page this returns.
    EXPECT_GE(LIndex, 0) << AComponent;
    return Open(LIndex);
  }
  bool Enabled(const QString& AName) { return Get(AName)->isEnabled(); }
};

TEST_F(OptionsViewPages, EveryPageOpenedOnFreshSettingsStoresTheDefaultsOnOk)
{
  // Read once before any page is opened, so every page below is compared against the untouched
  // settings and not against what an earlier page wrote.
  const QStringList LDefaults = OptionTexts(TOptionStore::osOptions);
  for (const char* LComponent : CPages)
  {
    ASSERT_TRUE(OpenPage(LComponent)) << LComponent;
    // Every page has its controls.
    EXPECT_GT(FPage->Declaration().Rows.size(), 1u) << LComponent;
    Ok();
    const QStringList LAfter = OptionTexts(TOptionStore::osOptions);
    // A page that added or dropped an option would shift every later index, so the counts must
    // match before the texts are compared by position.
    ASSERT_EQ(LAfter.size(), LDefaults.size());
    for (qsizetype i = 0; i < LAfter.size(); ++i)
      EXPECT_EQ(LAfter[i], LDefaults[i]) << LComponent << " option " << i;
  }
}

TEST_F(OptionsViewPages, TheFoldingPageEnablesWhatItsBoxesAllow)
{
  struct TCase
  {
    // The first five fields are the settings stored before the page opens.
    bool Visible, Guides, Highlight, TextFolding, ByCharacter;
    // The last six are the expected enabled states of the dependent controls, plus whether the
    // character radio button is checked.
    bool HighlightBox, HighlightStyle, Padding, RowCount, Character, MarkStyle;
  };
  // Reading the rows: with folding not visible (row 0) nothing depends on the other boxes; with
  // folding visible but no guides (row 1) only the mark style is left; guides without highlight
  // (row 2) enable the highlight box and the padding but not the style; text folding outlined by
  // spaces (row 3) enables the row count but not the character edit; row 4 enables everything.
  const TCase LCases[] = {
      {false, true, true, true, true, false, false, false, false, false, false},
      {true, false, true, false, false, false, false, false, false, false, true},
      {true, true, false, false, false, true, false, true, false, false, true},
      {true, true, true, true, false, true, true, true, true, false, true},
      {true, true, true, true, true, true, true, true, true, true, true},
  };
  // The stored options are texts, so each boolean is written as "True" or "False".
  const auto LText = [](bool AValue) { return AValue ? QStringLiteral("True") : QStringLiteral("False"); };
  for (const TCase& C : LCases)
  {
    Store(QStringLiteral("ShowCodeFolding"), LText(C.Visible));
    Store(QStringLiteral("ShowIndentGuides"), LText(C.Guides));
    Store(QStringLiteral("FoldingHighlightIndentGuides"), LText(C.Highlight));
    Store(QStringLiteral("ShowTextFolding"), LText(C.TextFolding));
    // The stored option names the opposite choice, so ByCharacter is written inverted.
    Store(QStringLiteral("TextFoldingOutlinedBySpacesAndTabs"), LText(!C.ByCharacter));
    // The page is reopened for every row, so it reads the settings just stored instead of keeping
    // the previous row's control states.
    ASSERT_TRUE(OpenPage("OptionsEditorFoldingFrame"));
    // The row's position in LCases, taken from the pointer difference, goes into every failure
    // message.
    const int LRow = int(&C - LCases);
    EXPECT_EQ(Enabled(QStringLiteral("CheckBoxGuideLinesHighlight")), C.HighlightBox) << LRow;
    EXPECT_EQ(Enabled(QStringLiteral("ComboBoxGuideLinesHighlightStyle")), C.HighlightStyle) << LRow;
    EXPECT_EQ(Enabled(QStringLiteral("SpinEditGuideLinesPadding")), C.Padding) << LRow;
    EXPECT_EQ(Enabled(QStringLiteral("SpinEditCollapsedRowCharacterCount")), C.RowCount) << LRow;
    EXPECT_EQ(Enabled(QStringLiteral("EditOutlinedByACharacter")), C.Character) << LRow;
    EXPECT_EQ(Enabled(QStringLiteral("ComboBoxMarkStyle")), C.MarkStyle) << LRow;
    EXPECT_EQ(Get<QRadioButton>(QStringLiteral("RadioButtonOutlinedByACharacter"))->isChecked(), C.ByCharacter) << LRow;
  }
  // A click runs the rules again: the highlight box off disables its style.
  Click(QStringLiteral("CheckBoxGuideLinesHighlight"));
  EXPECT_FALSE(Enabled(QStringLiteral("ComboBoxGuideLinesHighlightStyle")));
  // With folding turned off, the guide box follows and is disabled like in row 0.
  Click(QStringLiteral("CheckBoxVisible"));
  EXPECT_FALSE(Enabled(QStringLiteral("CheckBoxGuideLinesVisible")));
}

TEST_F(OptionsViewPages, AnEmptiedOutlineCharacterKeepsTheStoredOne)
{
  // Text folding is on and outlined by a character, so the character edit is the one in use.
  Store(QStringLiteral("ShowTextFolding"), QStringLiteral("True"));
  Store(QStringLiteral("TextFoldingOutlinedBySpacesAndTabs"), QStringLiteral("False"));
  Store(QStringLiteral("TextFoldingOutlineCharacter"), QStringLiteral("#"));
  ASSERT_TRUE(OpenPage("OptionsEditorFoldingFrame"));
  EXPECT_EQ(Get<QLineEdit>(QStringLiteral("EditOutlinedByACharacter"))->text(), QStringLiteral("#"));
  // Emptying the edit must not store an empty character; OK keeps the "#" already stored.
  Retype(QStringLiteral("EditOutlinedByACharacter"), QString());
  Ok();
  EXPECT_EQ(Stored(QStringLiteral("TextFoldingOutlineCharacter")), QStringLiteral("#"));
  ASSERT_TRUE(OpenPage("OptionsEditorFoldingFrame"));
  // A non-empty character does replace the stored one.
  Retype(QStringLiteral("EditOutlinedByACharacter"), QStringLiteral("*"));
  Ok();
  EXPECT_EQ(Stored(QStringLiteral("TextFoldingOutlineCharacter")), QStringLiteral("*"));
}

TEST_F(OptionsViewPages, ThePagesStoreTheirChoicesAsTheOptionsWant)
{
  ASSERT_TRUE(OpenPage("OptionsEditorSpecialCharsFrame"));
  // Choosing the custom colour stores three options: the colour flag on and both other colour
  // sources off.
  Click(QStringLiteral("RadioButtonCustomColor"));
  Ok();
  EXPECT_EQ(Stored(QStringLiteral("SpecialCharsUseColor")), QStringLiteral("True"));
  EXPECT_EQ(Stored(QStringLiteral("SpecialCharsUseTextColor")), QStringLiteral("False"));
  EXPECT_EQ(Stored(QStringLiteral("SpecialCharsUseMiddleColor")), QStringLiteral("False"));

  ASSERT_TRUE(OpenPage("OptionsEditorRightMarginFrame"));
  Click(QStringLiteral("CheckBoxVisible"));
  // An emptied position is no number; the stored value afterwards is 80, not an empty text.
  Retype(QStringLiteral("SpinEditPosition"), QString());
  Ok();
  EXPECT_EQ(Stored(QStringLiteral("RightMarginVisible")), QStringLiteral("True"));
  EXPECT_EQ(Stored(QStringLiteral("RightMarginPosition")), QStringLiteral("80"));

  ASSERT_TRUE(OpenPage("OptionsEditorMinimapFrame"));
  Click(QStringLiteral("CheckBoxVisible"));
  Ok();
  // The minimap box is stored under MinimapChecked; the probe test below also checks that no
  // MinimapVisible key is written.
  EXPECT_EQ(Stored(QStringLiteral("MinimapChecked")), QStringLiteral("True"));

  ASSERT_TRUE(OpenPage("OptionsEditorBookmarkListFrame"));
  // The update-for-all box depends on the resize box and stays disabled until that box is clicked.
  EXPECT_FALSE(Enabled(QStringLiteral("CheckBoxUpdateForAllBookmarkLists")));
  Click(QStringLiteral("CheckBoxUpdateWidthWhenResized"));
  EXPECT_TRUE(Enabled(QStringLiteral("CheckBoxUpdateForAllBookmarkLists")));
  Click(QStringLiteral("RadioButtonSortByText"));
  Ok();
  // Sorting by text is stored as the number 2, not as a name.
  EXPECT_EQ(Stored(QStringLiteral("BookmarkListSortBy")), QStringLiteral("2"));

  ASSERT_TRUE(OpenPage("OptionsEditorTabsFrame"));
  EXPECT_EQ(Items(Get<QComboBox>(QStringLiteral("ComboBoxShowCloseButton"))),
            QStringList({"No", "Yes", "Active", "Inactive", "Hovered"}));
  // Only the count is checked for the image box; the close-button box is checked item by item.
  EXPECT_EQ(Get<QComboBox>(QStringLiteral("ComboBoxNewFileButtonImage"))->count(), 4);
  EXPECT_FALSE(Enabled(QStringLiteral("FontComboBoxFont")));
  // Choosing the custom size enables the size spin edit and stores that the system font size is no
  // longer used.
  Click(QStringLiteral("RadioButtonFontSizeCustom"));
  EXPECT_TRUE(Enabled(QStringLiteral("SpinEditFontSize")));
  Ok();
  EXPECT_EQ(Stored(QStringLiteral("DocUseSystemFontSize")), QStringLiteral("False"));
}

TEST_F(OptionsViewPages, TheFontPageKeepsANameThatIsNotInstalled)
{
  // The stored name is expected to be missing from the installed fonts, so the box shows it with a
  // suffix instead of losing it.
  Store(QStringLiteral("TextFontName"), QStringLiteral("Consolas"));
  ASSERT_TRUE(OpenPage("OptionsEditorFontFrame"));
  auto* LBox = Get<QComboBox>(QStringLiteral("FontComboBoxText"));
  EXPECT_EQ(LBox->currentText(), QStringLiteral("Consolas (not installed)"));
  // Only the same settings for every theme make the boxes editable.
  EXPECT_FALSE(LBox->isEnabled());
  // Clicking the same-settings box enables the font boxes and the code-folding hint size.
  Click(QStringLiteral("CheckBoxUseSameSettingsForAllColorThemes"));
  EXPECT_TRUE(LBox->isEnabled());
  EXPECT_TRUE(Enabled(QStringLiteral("SpinEditCodeFoldingHint")));
  Ok();
  // The suffix is only shown, never stored: OK writes back the bare name.
  EXPECT_EQ(Stored(QStringLiteral("TextFontName")), QStringLiteral("Consolas"));
  EXPECT_EQ(Stored(QStringLiteral("UseSameFontSettingsForAllColorThemes")), QStringLiteral("True"));
}

TEST_F(OptionsViewPages, TheDictionariesAreListedOnceSortedAndAStoredOneIsKept)
{
  // A dictionary name that no installed file provides.
  Store(QStringLiteral("SpellCheckDictionary"), QStringLiteral("xx_XX"));
  ASSERT_TRUE(OpenPage("OptionsEditorSpellCheckFrame"));
  const QStringList LItems = Items(Get<QComboBox>(QStringLiteral("ComboBoxDictionary")));
  // Sorting a copy case-insensitively and dropping duplicates must give back the list unchanged,
  // so the box is already sorted and holds each name once.
  QStringList LSorted = LItems;
  LSorted.sort(Qt::CaseInsensitive);
  LSorted.removeDuplicates();
  EXPECT_EQ(LItems, LSorted);
  // The en_US entry is only required where its Hunspell file exists, so the test does not depend
  // on which dictionaries are installed.
  if (QFileInfo::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
  {
    EXPECT_TRUE(LItems.contains(QStringLiteral("en_US")));
  }
  EXPECT_EQ(Get<QComboBox>(QStringLiteral("ComboBoxUnderlineType"))->count(), 4);
  Ok();
  // The stored name is kept on OK even though no installed dictionary matches it.
  EXPECT_EQ(Stored(QStringLiteral("SpellCheckDictionary")), QStringLiteral("xx_XX"));
}

// The dialog over the main window with a C header open: OK reaches the
// settings file and the open editor, Cancel neither.
TEST(OptionsViewPagesProbe, OkStoresThePagesAndReachesTheEditorCancelNothing)
{
  // The same family is set in the dialog and then looked for both in the settings file and in the
  // editor's font.
  const QString LFamily = QStringLiteral("DejaVu Sans Mono");
  // Steps for the probe program: open the main window, open a C header, open the options dialog,
  // then for each page jump to its index and set controls by object name. An empty value after "="
  // empties the control.
  const QStringList LSteps = {QStringLiteral("main-window"),
                              QStringLiteral("open:/usr/include/stdio.h"),
                              QStringLiteral("options"),
                              QStringLiteral("page:%1").arg(PageIndex(QStringLiteral("OptionsEditorTabulatorFrame"))),
                              QStringLiteral("set:SpinEditTabWidth=8"),
                              QStringLiteral("page:%1").arg(PageIndex(QStringLiteral("OptionsEditorRightMarginFrame"))),
                              QStringLiteral("set:CheckBoxVisible=1"),
                              QStringLiteral("set:SpinEditPosition="),
                              QStringLiteral("page:%1").arg(PageIndex(QStringLiteral("OptionsEditorMinimapFrame"))),
                              QStringLiteral("set:CheckBoxVisible=1"),
                              QStringLiteral("page:%1").arg(PageIndex(QStringLiteral("OptionsEditorFontFrame"))),
                              QStringLiteral("set:CheckBoxUseSameSettingsForAllColorThemes=1"),
                              QStringLiteral("set:FontComboBoxText=") + LFamily,
                              QStringLiteral("set:SpinEditText=11")};
  // The header is opened in the editor, so a system without it cannot run the test.
  if (!QFileInfo::exists(QStringLiteral("/usr/include/stdio.h")))
    GTEST_SKIP() << "no C header here";
  // The same steps end once with OK and once with Cancel, so the two runs differ only in that last
  // button.
  for (const bool LOk : {true, false})
  {
    // Each run gets a fresh home, so the Cancel run cannot see settings the OK run wrote.
    QTemporaryDir LHome;
    // After the button, the "editor" step asks the probe to print the open editor's state as
    // lines.
    const TProbeRun LRun = RunProbeProgram(
        LSteps + QStringList{LOk ? QStringLiteral("ok") : QStringLiteral("cancel"), QStringLiteral("editor")},
        LHome.path());
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
    QByteArray LIni;
    // Collects the contents of every config/<name>/<name>.ini under the temporary home, whatever
    // the settings folder is called.
    for (const QString& LFile :
         QDir(LHome.filePath(QStringLiteral("config"))).entryList({}, QDir::Dirs | QDir::NoDotAndDotDot))
    {
      QFile LSettings(LHome.filePath(QStringLiteral("config/%1/%1.ini").arg(LFile)));
      if (LSettings.open(QIODevice::ReadOnly))
        LIni += LSettings.readAll();
    }
    const QStringList LEditor = LRun.Lines();
    if (LOk)
    {
      for (const char* LLine :
           {"TabWidth=8", "RightMarginVisible=True", "RightMarginPosition=80", "MinimapChecked=True"})
        EXPECT_TRUE(LIni.contains(LLine)) << LLine;
      EXPECT_TRUE(LIni.contains("TextFontName=" + LFamily.toUtf8()));
      EXPECT_TRUE(LEditor.contains(QStringLiteral("Tabs.Width=8")));
      EXPECT_TRUE(LEditor.contains(QStringLiteral("RightMargin.Position=80")));
      EXPECT_TRUE(LEditor.contains(QStringLiteral("Minimap.Visible=True")));
      EXPECT_TRUE(LEditor.contains(QStringLiteral("Fonts.Text.Name=") + LFamily));
    }
    else
    {
      // After Cancel neither the changed tab width nor the minimap reaches the settings file or
      // the editor.
      EXPECT_FALSE(LIni.contains("TabWidth=8"));
      EXPECT_FALSE(LEditor.contains(QStringLiteral("Tabs.Width=8")));
      EXPECT_FALSE(LEditor.contains(QStringLiteral("Minimap.Visible=True")));
    }
    // Holds for both runs: the minimap box is stored only as MinimapChecked.
    EXPECT_FALSE(LIni.contains("MinimapVisible"));
  }
}

} // namespace
} // namespace OptionsViewPagesTest
