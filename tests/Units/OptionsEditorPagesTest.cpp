// The editor's general, file, defaults, backup, caret, selection, search,
// sync-edit, matching-pair and completion pages of the options dialog: which
// controls follow which box, texts that are no number, large sizes, stored
// names no item stands for, and the folder and program choosers.

#include "FileDialog.h"
#include "Keyboard.h"
#include "MyControl.SpinEdit.h"
#include "OptionPageFixture.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Options.Catalogue.h"
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

namespace OptionsEditorPagesTest
{
namespace
{

// Page indexes passed to Open; the probe test at the end uses the same numbers in its "page:"
// arguments for the caret, selection, search and completion pages.
constexpr int CEditor = 8;
constexpr int CBackup = 10;
constexpr int CCaret = 12;
constexpr int CCompletion = 13;
constexpr int CDefaults = 15;
constexpr int CFile = 16;
constexpr int CMatchingPair = 22;
constexpr int CSearch = 27;
constexpr int CSelection = 28;
constexpr int CSyncEdit = 32;

// Adds name-based shortcuts to the option-page fixture and fills the container's highlighter lists
// that the defaults page reads its combo items from.
class OptionsEditorPages : public TOptionPageFixture
{
protected:
  // Without these lists the defaults test's ASSERT_FALSE on the theme list would fail, and the
  // colour and highlighter combos would have nothing to match stored names against.
  void SetUp() override
  {
    // The base fixture is set up first, so the container and language module are prepared by it
    // before the lists are copied in.
    TOptionPageFixture::SetUp();
    // As the main window fills them at its start.
    OptionsContainer().HighlighterStrings = LanguageDataModule().GetHighlighters();
    OptionsContainer().HighlighterColorStrings = LanguageDataModule().GetHighlighterColors();
  }
  // Both helpers look a control up by object name through the fixture's Get and cast it to the
  // requested type.
  QLineEdit* Edit(const QString& AName) { return Get<QLineEdit>(AName); }
  QString ComboText(const QString& AName) { return Get<QComboBox>(AName)->currentText(); }
};

// Each row clicks the boxes as given, from the defaults, and lists what must
// then be enabled and what disabled.
TEST_F(OptionsEditorPages, DependentControlsFollowTheirBoxes)
{
  // One row per scenario: the page index, the controls clicked in order, and the controls expected
  // enabled and disabled afterwards; a control in neither list is not checked.
  struct TCase
  {
    int Page;
    QStringList Clicks;
    QStringList Enabled;
    QStringList Disabled;
  };
  // The order of clicks matters: on the file page, ticking the simple-mode length box and then the
  // size box enables the length spin and disables the size spin, while ticking CheckBoxVisible
  // afterwards disables every simple-mode control except CheckBoxSimpleModeEnabled.
  const TCase LCases[] = {
      {CEditor, {}, {"CheckBoxAutoChangeEncoding"}, {"ComboBoxEncoding"}},
      {CEditor, {"CheckBoxAutoChangeEncoding"}, {"ComboBoxEncoding"}, {}},
      {CFile,
       {},
       {"CheckBoxSimpleModeSize", "SpinEditSimpleModeSize", "CheckBoxSimpleModeLength",
        "SpinEditMinimumShowProgressSize", "SpinEditMaximumReadBufferSize"},
       {"SpinEditSimpleModeLength"}},
      {CFile,
       {"CheckBoxSimpleModeLength", "CheckBoxSimpleModeSize"},
       {"SpinEditSimpleModeLength"},
       {"SpinEditSimpleModeSize"}},
      {CFile,
       {"CheckBoxSimpleModeLength", "CheckBoxSimpleModeEnabled", "CheckBoxVisible"},
       {"CheckBoxSimpleModeEnabled", "SpinEditMaximumReadBufferSize"},
       {"CheckBoxSimpleModeSize", "SpinEditSimpleModeSize", "CheckBoxSimpleModeLength", "SpinEditSimpleModeLength",
        "SpinEditMinimumShowProgressSize"}},
      {CDefaults,
       {},
       {"RadioButtonLatestDirectory", "EditBrowser", "SpeedButtonBrowser"},
       {"EditCustomDirectory", "SpeedButtonCustomDirectory"}},
      {CDefaults, {"RadioButtonCustomDirectory"}, {"EditCustomDirectory", "SpeedButtonCustomDirectory"}, {}},
      {CDefaults,
       {"RadioButtonCustomDirectory", "RadioButtonCurrentWindowsDirectory"},
       {},
       {"EditCustomDirectory", "SpeedButtonCustomDirectory"}},
      {CBackup,
       {},
       {"CheckBoxActive"},
       {"EditBackupFileExtension", "CheckBoxIncludeFileExtension", "GroupBoxSuffix", "RadioButtonSuffixNone",
        "GroupBoxPath", "RadioButtonPathFile", "EditPath", "SpeedButtonPath", "GroupBoxCounterOptions",
        "ComboBoxExtensionStyle", "CheckBoxAutomaticallyDeleteOldBackups", "SpinEditNumberOfRecentBackupsToKeep"}},
      {CBackup,
       {"CheckBoxActive"},
       {"EditBackupFileExtension", "CheckBoxIncludeFileExtension", "RadioButtonSuffixCounter", "RadioButtonPathCustom"},
       {"EditPath", "SpeedButtonPath", "GroupBoxCounterOptions", "ComboBoxExtensionStyle",
        "CheckBoxAutomaticallyDeleteOldBackups", "SpinEditNumberOfRecentBackupsToKeep"}},
      {CBackup,
       {"CheckBoxActive", "RadioButtonPathCustom", "RadioButtonSuffixCounter"},
       {"EditPath", "SpeedButtonPath", "GroupBoxCounterOptions", "ComboBoxExtensionStyle",
        "CheckBoxAutomaticallyDeleteOldBackups"},
       {"SpinEditNumberOfRecentBackupsToKeep"}},
      {CBackup,
       {"CheckBoxActive", "RadioButtonSuffixCounter", "CheckBoxAutomaticallyDeleteOldBackups"},
       {"SpinEditNumberOfRecentBackupsToKeep"},
       {"EditPath"}},
      {CBackup,
       {"CheckBoxActive", "RadioButtonSuffixCounter", "CheckBoxAutomaticallyDeleteOldBackups",
        "RadioButtonSuffixDateAndTime"},
       {},
       {"ComboBoxExtensionStyle", "SpinEditNumberOfRecentBackupsToKeep"}},
      {CSelection, {}, {"CheckBoxTermsMatchCase"}, {"EditExpandPrefixCharacters"}},
      {CSelection,
       {"CheckBoxExpandPrefixCharacters", "CheckBoxHighlightSimilarTerms"},
       {"EditExpandPrefixCharacters"},
       {"CheckBoxTermsMatchCase"}},
      {CSearch,
       {},
       {"SpinEditSearchOnTypingDelayInterval"},
       {"SpinEditAutoCompleteDelayInterval", "SpinEditNearOperatorMinimumDistance",
        "SpinEditNearOperatorMaximumDistance"}},
      {CSearch,
       {"CheckBoxAutoCompleteEnabled", "CheckBoxSearchOnTypingEnabled", "CheckBoxNearOperatorEnabled"},
       {"SpinEditAutoCompleteDelayInterval", "SpinEditNearOperatorMinimumDistance",
        "SpinEditNearOperatorMaximumDistance"},
       {"SpinEditSearchOnTypingDelayInterval"}},
      {CSyncEdit, {"CheckBoxActive"}, {}, {"CheckBoxMatchCase", "CheckBoxShowActivateIcon"}},
      {CMatchingPair,
       {},
       {"CheckBoxAutoComplete", "GroupBoxDisplay", "RadioButtonUnderline", "GroupBoxHighlight",
        "CheckBoxHighlightUnmatched"},
       {}},
      {CMatchingPair,
       {"CheckBoxActive"},
       {"CheckBoxActive"},
       {"CheckBoxAutoComplete", "GroupBoxDisplay", "RadioButtonHighlight", "RadioButtonUnderline", "GroupBoxHighlight",
        "CheckBoxHighlightAfterToken", "CheckBoxHighlightUnmatched"}},
      {CCompletion,
       {"CheckBoxActive"},
       {"CheckBoxActive", "CheckBoxShowBorder", "CheckBoxShowShadow"},
       {"CheckBoxAddHighlighterKeywords", "CheckBoxAutoInvoke", "CheckBoxMatchCase", "CheckBoxParseWordsFromText",
        "CheckBoxShowSnippets", "ComboBoxKeywordCase", "ComboBoxShortcut", "SpinEditNumberOfRows"}},
  };
  // Open runs for every row, so each row starts from a freshly opened page rather than from the
  // previous row's clicks.
  for (const TCase& LCase : LCases)
  {
    // The page and the joined click list go into every failure message, so a failing control can
    // be traced to its row, for example "page 10 after CheckBoxActive,RadioButtonSuffixCounter".
    const std::string LWhere =
        QStringLiteral("page %1 after %2").arg(LCase.Page).arg(LCase.Clicks.join(u',')).toStdString();
    Open(LCase.Page);
    for (const QString& LName : LCase.Clicks)
      Click(LName);
    for (const QString& LName : LCase.Enabled)
      EXPECT_TRUE(Get(LName)->isEnabled()) << LWhere << ": " << LName.toStdString();
    for (const QString& LName : LCase.Disabled)
      EXPECT_FALSE(Get(LName)->isEnabled()) << LWhere << ": " << LName.toStdString();
  }
}

// A fresh settings file: every page opened and confirmed stores each of its
// options at the catalogue's default.
TEST_F(OptionsEditorPages, OkOnAFreshSettingsFileStoresEveryDefault)
{
  // Collects every option key seen on any page, so the check after the loop can confirm that one
  // particular key was declared.
  QStringList LKeys;
  for (const int LPage :
       {CEditor, CBackup, CCaret, CCompletion, CDefaults, CFile, CMatchingPair, CSearch, CSelection, CSyncEdit})
  {
    // Clearing the settings before each page keeps values written by the previous page's Ok from
    // being read as stored values instead of defaults.
    OptionsContainer().NoIni();
    ASSERT_NE(Open(LPage), nullptr);
    Ok();
    // Rows whose Option is empty, such as labels or groups, store nothing and are skipped; every
    // other row must have a catalogue entry, or the assertion stops the test.
    for (const TOptionRow& LRow : FPage->Declaration().Rows)
    {
      if (LRow.Option.isEmpty())
        continue;
      LKeys.append(LRow.Option);
      const auto& LCatalogue = OptionCatalogue();
      const auto LEntry =
          std::find_if(LCatalogue.begin(), LCatalogue.end(),
                       [&LRow](const TOptionCatalogueEntry& AEntry) { return AEntry.Key == LRow.Option; });
      ASSERT_NE(LEntry, LCatalogue.end()) << LRow.Option.toStdString();
      EXPECT_EQ(Stored(LRow.Option), LEntry->Default) << LPage << ": " << LRow.Option.toStdString();
    }
  }
  // The key is checked under exactly this spelling, the same spelling the large-sizes test stores
  // and reads.
  EXPECT_TRUE(LKeys.contains("FileMinimunShowProgressSize"));
}

// An empty spin text stores the option's fallback on Ok, while a number is stored as typed; for
// example, a cleared SpinEditMargin stores "2" and a typed "4" stores "4".
TEST_F(OptionsEditorPages, TextsThatAreNoNumberStoreTheirFallbacks)
{
  struct TCase
  {
    int Page;
    const char* Spin;
    const char* Option;
    const char* Typed;
    const char* Stored;
  };
  const TCase LCases[] = {
      {CEditor, "SpinEditMargin", "EditorMargin", "", "2"},
      {CEditor, "SpinEditLineSpacing", "LineSpacing", "", "1"},
      {CEditor, "SpinEditBorderWidth", "EditorBorderWidth", "", "1"},
      {CEditor, "SpinEditMargin", "EditorMargin", "4", "4"},
      {CCompletion, "SpinEditNumberOfRows", "CompletionProposalNumberOfRows", "", "8"},
      {CCompletion, "SpinEditNumberOfRows", "CompletionProposalNumberOfRows", "12", "12"},
      // Without a fallback the spin edit's least value.
      {CSearch, "SpinEditNearOperatorMaximumDistance", "SearchNearOperatorMaximumDistance", "", "1"},
  };
  for (const TCase& LCase : LCases)
  {
    OptionsContainer().NoIni();
    Open(LCase.Page);
    // The near-operator spins are disabled until their box is ticked, as the dependency table
    // shows, so the box is clicked before retyping.
    if (LCase.Page == CSearch)
      Click(QStringLiteral("CheckBoxNearOperatorEnabled"));
    // Retype replaces the spin's whole text, so the empty strings leave no digits behind.
    Retype(QString::fromLatin1(LCase.Spin), QString::fromLatin1(LCase.Typed));
    Ok();
    EXPECT_EQ(Stored(QString::fromLatin1(LCase.Option)), LCase.Stored) << LCase.Spin << " \"" << LCase.Typed << "\"";
  }
}

// 2147483647 is the largest 32-bit signed int; the sizes below it must come back exactly, both in
// the spin text and in the stored value.
TEST_F(OptionsEditorPages, LargeSizesAndUnsignedDelaysAreShownAndStoredInFull)
{
  Store("FileMinUseSimpleModeSize", QStringLiteral("123456789"));
  Store("FileMinUseSimpleModeLength", QStringLiteral("2147483647"));
  Store("FileMinimunShowProgressSize", QStringLiteral("2000000000"));
  Open(CFile);
  EXPECT_EQ(Get<TMySpinEdit>(QStringLiteral("SpinEditSimpleModeSize"))->Text(), "123456789");
  EXPECT_EQ(Get<TMySpinEdit>(QStringLiteral("SpinEditSimpleModeLength"))->Text(), "2147483647");
  Ok();
  EXPECT_EQ(Stored("FileMinUseSimpleModeSize"), "123456789");
  EXPECT_EQ(Stored("FileMinUseSimpleModeLength"), "2147483647");
  EXPECT_EQ(Stored("FileMinimunShowProgressSize"), "2000000000");

  // 4000000000 does not fit a 32-bit signed int, while 700 does; both delay options are stored as
  // text before the page opens.
  Store("SearchSearchOnTypingDelayInterval", QStringLiteral("4000000000"));
  Store("SearchAutoCompleteDelayInterval", QStringLiteral("700"));
  Open(CSearch);
  // Confirming without touching the spins must write each stored value back unchanged, including
  // the one the spin could not hold.
  Ok();
  EXPECT_EQ(Stored("SearchAutoCompleteDelayInterval"), "700");
  // Beyond what the spin edit holds: shown as its largest value and kept
  // unless the user changes it.
  EXPECT_EQ(Stored("SearchSearchOnTypingDelayInterval"), "4000000000");
  // Reopening shows the out-of-range delay clamped to 2147483647, and only a retyped value such as
  // 250 replaces the stored 4000000000.
  Open(CSearch);
  EXPECT_EQ(Get<TMySpinEdit>(QStringLiteral("SpinEditSearchOnTypingDelayInterval"))->Text(), "2147483647");
  Retype(QStringLiteral("SpinEditSearchOnTypingDelayInterval"), QStringLiteral("250"));
  Ok();
  EXPECT_EQ(Stored("SearchSearchOnTypingDelayInterval"), "250");
}

// The backup box is turned on first because the extension edit is disabled while backups are
// inactive.
TEST_F(OptionsEditorPages, TheBackupExtensionTakesSmallLettersOnlyAlsoWhenPasted)
{
  Store("BackupActive", QStringLiteral("True"));
  Open(CBackup);
  QLineEdit* LEdit = Edit(QStringLiteral("EditBackupFileExtension"));
  ASSERT_EQ(LEdit->text(), "bak");
  LEdit->setFocus();
  // End moves the cursor behind "bak", so accepted keys append; "7", "B" and "." are each refused,
  // leaving the text unchanged.
  QTest::keyClick(LEdit, Qt::Key_End);
  QTest::keyClicks(LEdit, QStringLiteral("7B."));
  EXPECT_EQ(LEdit->text(), "bak");
  // Backspace deletes the "k", and the letter "x" is accepted, giving "bax".
  QTest::keyClick(LEdit, Qt::Key_Backspace);
  QTest::keyClicks(LEdit, QStringLiteral("x"));
  EXPECT_EQ(LEdit->text(), "bax");
  // The paste "o1d" holds a digit and is refused as a whole, not filtered down to "od"; the
  // all-lowercase "old" is appended.
  QApplication::clipboard()->setText(QStringLiteral("o1d"));
  QTest::keyClick(LEdit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(LEdit->text(), "bax");
  QApplication::clipboard()->setText(QStringLiteral("old"));
  QTest::keyClick(LEdit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(LEdit->text(), "baxold");
  Ok();
  EXPECT_EQ(Stored("BackupFileExtension"), "baxold");
}

// The suffix buttons map to 0 for none, 1 for counter and 2 for date and time; the path buttons
// map to 0 for file and 1 for custom, as the click rows show.
TEST_F(OptionsEditorPages, RadioGroupsStoreOneNumberAndTheLastWhenNoneIsChecked)
{
  struct TCase
  {
    const char* Postfix;
    const char* Path;
    QStringList Clicks;
    const char* StoredPostfix;
    const char* StoredPath;
  };
  // With 7 and 5 stored, no button is checked, and Ok stores the last index of each group, 2 and
  // 1.
  const TCase LCases[] = {
      {"0", "0", {}, "0", "0"},
      {"1", "1", {}, "1", "1"},
      {"0", "0", {"RadioButtonSuffixDateAndTime", "RadioButtonPathCustom"}, "2", "1"},
      {"2", "1", {"RadioButtonSuffixCounter", "RadioButtonPathFile"}, "1", "0"},
      // Outside the list: no button checked, so the last number.
      {"7", "5", {}, "2", "1"},
  };
  for (const TCase& LCase : LCases)
  {
    OptionsContainer().NoIni();
    Store("BackupActive", QStringLiteral("True"));
    Store("BackupPostfix", QString::fromLatin1(LCase.Postfix));
    Store("BackupPath", QString::fromLatin1(LCase.Path));
    // The custom path must survive every row, including the one that switches the path radio from
    // custom to file.
    Store("BackupPathCustom", QStringLiteral("/kept/path"));
    Open(CBackup);
    for (const QString& LName : LCase.Clicks)
      Click(LName);
    Ok();
    EXPECT_EQ(Stored("BackupPostfix"), LCase.StoredPostfix) << LCase.Postfix << LCase.Clicks.join(',').toStdString();
    EXPECT_EQ(Stored("BackupPath"), LCase.StoredPath) << LCase.Path << LCase.Clicks.join(',').toStdString();
    EXPECT_EQ(Stored("BackupPathCustom"), "/kept/path");
  }
}

// Colour themes are matched without regard to case and stored with the container's spelling, and
// an unknown theme falls back to the list's last entry; an unknown highlighter is shown with "
// (not found)" appended but stored unchanged.
TEST_F(OptionsEditorPages, DefaultNamesAreShownAsTheContainerGivesThem)
{
  const QStringList LThemes = OptionsContainer().HighlighterColorStrings;
  ASSERT_FALSE(LThemes.isEmpty());
  struct TCase
  {
    const char* StoredColor;
    QString ShownColor;
    const char* StoredHighlighter;
    const char* ShownHighlighter;
    const char* KeptHighlighter;
  };
  // In the first row the stored highlighter name is shown and stored as "Batch", so a shown name
  // can differ from the stored one.
  const TCase LCases[] = {
      {"Windows 11 Dark", "Windows 11 Dark", "MS-DOS Batch", "Batch", "Batch"},
      {"windows 11 DARK", "Windows 11 Dark", "Text", "Text", "Text"},
      {"No Such Theme", LThemes.last(), "No Such Highlighter", "No Such Highlighter (not found)",
       "No Such Highlighter"},
  };
  for (const TCase& LCase : LCases)
  {
    OptionsContainer().NoIni();
    Store("DefaultColor", QString::fromLatin1(LCase.StoredColor));
    Store("DefaultHighlighter", QString::fromLatin1(LCase.StoredHighlighter));
    Open(CDefaults);
    EXPECT_EQ(ComboText(QStringLiteral("ComboBoxDefaultColor")), LCase.ShownColor) << LCase.StoredColor;
    EXPECT_EQ(ComboText(QStringLiteral("ComboBoxDefaultHighlighter")), LCase.ShownHighlighter);
    // The colour combo always holds exactly the container's themes; unlike the highlighter combo,
    // it adds no extra item for an unknown name.
    EXPECT_EQ(Get<QComboBox>(QStringLiteral("ComboBoxDefaultColor"))->count(), LThemes.size());
    Ok();
    EXPECT_EQ(Stored("DefaultColor"), LCase.ShownColor) << LCase.StoredColor;
    EXPECT_EQ(Stored("DefaultHighlighter"), LCase.KeptHighlighter);
  }
  // The SQL highlighter combo must list exactly the highlighters whose names contain "SQL", in the
  // language module's order.
  QStringList LSQL;
  for (const QString& LName : LanguageDataModule().GetHighlighters())
    if (LName.contains(QLatin1String("SQL")))
      LSQL.append(LName);
  ASSERT_GT(LSQL.size(), 3);
  EXPECT_EQ(Items(Get<QComboBox>(QStringLiteral("ComboBoxDefaultSQLHighlighter"))), LSQL);
  EXPECT_EQ(Get<QComboBox>(QStringLiteral("ComboBoxDefaultEncoding"))->count(), 49);
}

// Each directory radio button stores its own "True" or "False" option instead of one index; after
// clicking the custom button, all three stored values are rewritten accordingly.
TEST_F(OptionsEditorPages, EachDirectoryButtonStoresItsOwnBoolean)
{
  Store("DefaultDirectoryLatest", QStringLiteral("False"));
  Store("DefaultDirectoryCurrentWindows", QStringLiteral("True"));
  Open(CDefaults);
  EXPECT_TRUE(Get<QAbstractButton>(QStringLiteral("RadioButtonCurrentWindowsDirectory"))->isChecked());
  Click(QStringLiteral("RadioButtonCustomDirectory"));
  Ok();
  EXPECT_EQ(Stored("DefaultDirectoryLatest"), "False");
  EXPECT_EQ(Stored("DefaultDirectoryCustom"), "True");
  EXPECT_EQ(Stored("DefaultDirectoryCurrentWindows"), "False");
}

// The plain text file exists but is not executable, so choosing it as the browser must be refused.
TEST_F(OptionsEditorPages, TheChoosersFillTheirEditsAndABrowserMustBeExecutable)
{
  QTemporaryDir LDir;
  const QString LText = LDir.filePath(QStringLiteral("plain.txt"));
  QFile LFile(LText);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.close();
  QStringList LOpened;
  QList<TDirectoryDialogRequest> LFolders;
  QString LChosen = QStringLiteral("/bin/sh");
  // Both dialog runners are replaced by lambdas that record each request and return fixed answers;
  // the previous runners are kept and restored at the end.
  const TOpenDialogRunner LOpen = SetOpenDialogRunner(
      [&](const TOpenDialogRequest& ARequest)
      {
        LOpened.append(ARequest.Title);
        // LChosen is captured by reference, so changing it later changes what the next open dialog
        // returns.
        return QStringList{LChosen};
      });
  const TDirectoryDialogRunner LFolder = SetDirectoryDialogRunner(
      [&](const TDirectoryDialogRequest& ARequest)
      {
        LFolders.append(ARequest);
        return LDir.path();
      });
  // Records the message dialogs raised while the test runs, which the browser check reads
  // afterwards.
  TMessageDialogAnswerer LAnswers;

  Store("BackupActive", QStringLiteral("True"));
  // Path value 1 checks the custom path button, which enables SpeedButtonPath.
  Store("BackupPath", QStringLiteral("1"));
  Open(CBackup);
  Click(QStringLiteral("SpeedButtonPath"));
  EXPECT_EQ(Edit(QStringLiteral("EditPath"))->text(), LDir.path());
  // These are stored before the defaults page opens, so its custom directory button is checked and
  // its chooser starts from LDir.
  Store("DefaultDirectoryCustom", QStringLiteral("True"));
  Store("DefaultCustomDirectory", LDir.path());
  Open(CDefaults);
  Click(QStringLiteral("SpeedButtonCustomDirectory"));
  ASSERT_EQ(LFolders.size(), 2);
  EXPECT_EQ(LFolders[0].Title, "Select path");
  // The folder already chosen is where the dialog starts.
  EXPECT_EQ(LFolders[1].InitialDir, LDir.path());
  Click(QStringLiteral("SpeedButtonBrowser"));
  EXPECT_EQ(Edit(QStringLiteral("EditBrowser"))->text(), "/bin/sh");
  // After the second choice the edit still holds "/bin/sh", exactly one question names the refused
  // file, and the browser dialog was opened twice with the same title.
  LChosen = LText;
  Click(QStringLiteral("SpeedButtonBrowser"));
  EXPECT_EQ(Edit(QStringLiteral("EditBrowser"))->text(), "/bin/sh");
  ASSERT_EQ(LAnswers.Questions().size(), 1);
  EXPECT_TRUE(LAnswers.Questions()[0].Message.contains(LText));
  EXPECT_EQ(LOpened, QStringList({"Select browser", "Select browser"}));
  Ok();
  // The refused file never reaches the stored option; the last accepted program is stored.
  EXPECT_EQ(Stored("DefaultBrowser"), "/bin/sh");
  SetOpenDialogRunner(LOpen);
  SetDirectoryDialogRunner(LFolder);
}

// Shortcut names are matched without regard to case and stored in the list's spelling; an empty
// value stays empty and adds no item.
TEST_F(OptionsEditorPages, TheCompletionShortcutIsFoundWithoutRegardToCaseAndAnUnlistedOneIsKept)
{
  struct TCase
  {
    const char* Stored;
    const char* Shown;
    const char* Kept;
  };
  const TCase LCases[] = {
      {"Ctrl+Space", "Ctrl+Space", "Ctrl+Space"},
      {"ctrl+space", "Ctrl+Space", "Ctrl+Space"},
      {"", "", ""},
      {"Shift+Alt+F9", "Shift+Alt+F9 (not found)", "Shift+Alt+F9"},
  };
  for (const TCase& LCase : LCases)
  {
    Store("CompletionProposalShortcut", QString::fromLatin1(LCase.Stored));
    Open(CCompletion);
    auto* LCombo = Get<QComboBox>(QStringLiteral("ComboBoxShortcut"));
    EXPECT_EQ(LCombo->currentText(), LCase.Shown);
    // An unlisted shortcut adds exactly one item, the stored name with " (not found)" appended, so
    // the count rises from 112 to 113, while the stored name is kept as it was.
    EXPECT_EQ(LCombo->count(), QString::fromLatin1(LCase.Shown).endsWith("(not found)") ? 113 : 112);
    Ok();
    EXPECT_EQ(Stored("CompletionProposalShortcut"), LCase.Kept);
  }
  Open(CCompletion);
  // Choosing a listed entry replaces whatever was stored before.
  Choose(QStringLiteral("ComboBoxShortcut"), QStringLiteral("Ctrl+Enter"));
  Ok();
  EXPECT_EQ(Stored("CompletionProposalShortcut"), "Ctrl+Enter");
}

TEST_F(OptionsEditorPages, PrefixCaretStylesAndTheMatchingPairPairAreStoredAsTheirOptionsHoldThem)
{
  // The prefix characters are stored trimmed, so "  $@  " becomes "$@".
  Open(CSelection);
  Click(QStringLiteral("CheckBoxExpandPrefixCharacters"));
  Retype(QStringLiteral("EditExpandPrefixCharacters"), QStringLiteral("  $@  "));
  Ok();
  EXPECT_EQ(Stored("SelectionPrefixCharacters"), "$@");

  Open(CCaret);
  EXPECT_EQ(Items(Get<QComboBox>(QStringLiteral("ComboBoxStylesInsertCaret"))),
            QStringList({"Vertical line", "Thin vertical line", "Horizontal line", "Thin horizontal line", "Half Block",
                         "Block"}));
  EXPECT_EQ(ComboText(QStringLiteral("ComboBoxStylesOverwriteCaret")), "Block");
  // Caret styles are stored as the combo index, so the sixth entry, "Block", stores "5" and the
  // first stores "0".
  Choose(QStringLiteral("ComboBoxStylesInsertCaret"), 5);
  Choose(QStringLiteral("ComboBoxStylesOverwriteCaret"), 0);
  Ok();
  EXPECT_EQ(Stored("InsertCaret"), "5");
  EXPECT_EQ(Stored("OverwriteCaret"), "0");

  // The two display buttons share one boolean: Highlight checked means "True", and clicking
  // Underline stores "False".
  Open(CMatchingPair);
  EXPECT_TRUE(Get<QAbstractButton>(QStringLiteral("RadioButtonHighlight"))->isChecked());
  Click(QStringLiteral("RadioButtonUnderline"));
  Ok();
  EXPECT_EQ(Stored("MatchingPairHighlight"), "False");
  Open(CMatchingPair);
  EXPECT_TRUE(Get<QAbstractButton>(QStringLiteral("RadioButtonUnderline"))->isChecked());
  EXPECT_FALSE(Get<QAbstractButton>(QStringLiteral("RadioButtonHighlight"))->isChecked());
  // The page read again (Cancel, import) follows the option both ways.
  Store("MatchingPairHighlight", QStringLiteral("True"));
  // RefreshData rereads the stored options into the open page without reopening it, so both
  // buttons must follow the new value.
  FPage->RefreshData();
  EXPECT_TRUE(Get<QAbstractButton>(QStringLiteral("RadioButtonHighlight"))->isChecked());
  EXPECT_FALSE(Get<QAbstractButton>(QStringLiteral("RadioButtonUnderline"))->isChecked());
}

// The whole window: the pages' edits reach the open editor after OK, and
// nothing of them after Cancel.
TEST(OptionsEditorPagesProbe, OkReachesTheOpenEditorAndCancelChangesNothing)
{
  // The licence file is only a document for the editor to open; the test stops if the file is
  // missing.
  const QString LLicence = QStringLiteral("/usr/share/common-licenses/GPL-3");
  ASSERT_TRUE(QFile::exists(LLicence));
  // The same script runs twice, once confirmed and once cancelled, and each run checks the values
  // it expects.
  for (const bool LAccept : {true, false})
  {
    // Each run gets a fresh home directory, so one run's settings never carry into the other.
    QTemporaryDir LHome;
    const QString LSnapshot = LHome.filePath(QStringLiteral("snapshot.ini"));
    // The script opens the caret, selection, search and completion pages, sets controls by name,
    // confirms or cancels, writes a settings snapshot and prints the editor's properties; the
    // cleared row spin gives 8 in both runs.
    const TProbeRun LRun =
        RunProbeProgram({"main-window", "--arg", LLicence, "options", "page:12", "set:ComboBoxStylesInsertCaret=Block",
                         "page:28", "set:CheckBoxExpandPrefixCharacters=1", "set:EditExpandPrefixCharacters=  $@  ",
                         "page:27", "set:CheckBoxMatchCase=1", "page:13", "set:ComboBoxShortcut=Ctrl+Enter",
                         "set:SpinEditNumberOfRows=", LAccept ? "ok" : "cancel", "snapshot:" + LSnapshot, "editor"},
                        LHome.path());
    // A non-zero exit code fails the run and shows the program's error output.
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
    QFile LFile(LSnapshot);
    ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
    const QByteArray LIni = LFile.readAll();
    const QStringList LLines = LRun.Lines();
    const struct
    {
      const char* AfterOk;
      const char* AfterCancel;
    } LKeys[] = {
        {"InsertCaret=5", "InsertCaret=1"},
        {"SelectionPrefixCharacters=$@", "SelectionPrefixCharacters=$@%:"},
        {"SearchCaseSensitive=True", "SearchCaseSensitive=False"},
        {"CompletionProposalShortcut=Ctrl+Enter", "CompletionProposalShortcut=Ctrl+Space"},
        {"CompletionProposalNumberOfRows=8", "CompletionProposalNumberOfRows=8"},
    };
    for (const auto& LKey : LKeys)
    {
      const QByteArray LLine(LAccept ? LKey.AfterOk : LKey.AfterCancel);
      // Each key must be a whole line with CRLF on both sides, so "SelectionPrefixCharacters=$@"
      // cannot match inside "SelectionPrefixCharacters=$@%:".
      EXPECT_TRUE(LIni.contains("\r\n" + LLine + "\r\n")) << LLine.constData();
    }
    // The editor's printed properties must show the new caret style and prefix only after OK, and
    // the prefix it already had after Cancel.
    EXPECT_EQ(LLines.contains("Caret.Styles.Insert=csBlock"), LAccept) << LRun.Out.constData();
    EXPECT_EQ(LLines.contains("Selection.PrefixCharacters=$@"), LAccept);
    EXPECT_EQ(LLines.contains("Selection.PrefixCharacters=$@%:"), !LAccept);
  }
}

} // namespace
} // namespace OptionsEditorPagesTest
