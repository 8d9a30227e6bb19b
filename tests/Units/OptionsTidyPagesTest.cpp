// The Tidy pages of the options dialog: every key at its default after an
// untouched OK, the Auto/No/Yes lists by index, stored indexes no item stands
// for, and the two 8-bit texts.

#include "../RaRuraru/FoundationTestSupport.h"
#include "ModalRunner.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.Form.Options.Pages.h"
#include "Scrivora.Form.Options.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace OptionsTidyPagesTest
{
namespace
{

// Tidy pages run from 72 through 79 inclusive, eight pages in all.
constexpr int CFirstTidyPage = 72;
constexpr int CLastTidyPage = 79;

class OptionsTidyPages : public ::testing::Test
{
protected:
  // Every test starts from a fresh settings file unless it calls Start again with its own content.
  void SetUp() override { Start(QByteArray()); }
  void TearDown() override
  {
    SetModalRunner({});
    AppParams = FSavedParams;
    // Puts the shared options container back to its no-file state, so values stored by this test
    // do not carry into the next.
    OptionsContainer().NoIni();
  }

  // A run of the program with these settings (none: a fresh file).
  void Start(const QByteArray& AIni)
  {
    // Both the parameters and the settings path are rebuilt before the old file is removed.
    AppParams = TAppParams();
    ReadAppParams({});
    // The old file is always removed, so an empty AIni leaves no file at all.
    QFile::remove(Ini());
    if (!AIni.isEmpty())
    {
      // The settings folder may not exist yet in a fresh home.
      QDir().mkpath(QFileInfo(Ini()).path());
      QFile LFile(Ini());
      ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
      // The QFile closes when the if block ends, so the bytes are on disk before ReadIniFile runs.
      LFile.write(AIni);
    }
    OptionsContainer().ReadIniFile();
  }
  static QString Ini() { return GetAppFilename(TAppFileType::aftIni); }
  // The options as the main window takes them after the dialog.
  static QString Stored(const QString& AKey) { return ReadOptionText(TOptionStore::osOptions, AKey); }

  // Runs the options dialog with AWork as the user and returns what Execute returns: true after OK
  // and false after Cancel, as AlwaysVisibleIsStoredOnOkOnly expects.
  bool Run(const std::function<void(TOptionsForm&)>& AWork)
  {
    // AWork is captured by reference; that is valid because the runner is cleared again before Run
    // returns.
    SetModalRunner(
        [&AWork](QDialog* ADialog) -> int
        {
          ADialog->show();
          EXPECT_TRUE(QTest::qWaitForWindowExposed(ADialog));
          AWork(*qobject_cast<TOptionsForm*>(ADialog));
          // If AWork leaves the dialog open, the run counts as rejected; otherwise the button's
          // result is passed through.
          return ADialog->isVisible() ? QDialog::Rejected : ADialog->result();
        });
    const bool LResult = OptionsForm()->Execute(nullptr, nullptr);
    SetModalRunner({});
    return LResult;
  }
  // The page's node clicked; without the library it has none and is opened
  // as a search hit opens it.
  static void OpenPage(TOptionsForm& AForm, int APage)
  {
    QTreeView* LTree = AForm.VirtualDrawTreeOptions;
    // Searches the whole tree for the first node whose UserRole+1 value equals the page index.
    const QModelIndexList LFound = LTree->model()->match(LTree->model()->index(0, 0), Qt::UserRole + 1, APage, 1,
                                                         Qt::MatchExactly | Qt::MatchRecursive);
    if (LFound.isEmpty())
      AForm.SelectFrame(APage, false);
    else
    {
      // Expands each ancestor so the node has a visible rectangle to click.
      for (QModelIndex LParent = LFound.first().parent(); LParent.isValid(); LParent = LParent.parent())
        LTree->expand(LParent);
      LTree->scrollTo(LFound.first());
      QTest::mouseClick(LTree->viewport(), Qt::LeftButton, {}, LTree->visualRect(LFound.first()).center());
    }
    // This ASSERT is in a static helper, so a failure returns only from the helper and the test
    // goes on.
    ASSERT_EQ(AForm.FrameIndex(), APage);
  }
  template <typename T> static T* Control(TOptionsForm& AForm, int APage, const char* AName)
  {
    TMyOptionsBaseFrame* LPage = AForm.Frame(APage);
    // A missing page gives null here, and the EXPECT names the control that was looked for.
    T* LControl = LPage ? LPage->findChild<T*>(QLatin1String(AName)) : nullptr;
    EXPECT_NE(LControl, nullptr) << AName;
    return LControl;
  }
  // A combo box set to an item by keys, as a person does without the mouse.
  static void Choose(QComboBox* ACombo, int AIndex)
  {
    ACombo->setFocus();
    // Home goes to the first item even from index -1; for example AIndex 2 means Home, Down, Down,
    // which selects the third item.
    QTest::keyClick(ACombo, Qt::Key_Home);
    for (int LStep = 0; LStep < AIndex; ++LStep)
      QTest::keyClick(ACombo, Qt::Key_Down);
  }

  TTempHome FHome;
  // AppParams as they were when the fixture was built; TearDown restores them after Start has
  // replaced them.
  TAppParams FSavedParams = AppParams;
};

TEST_F(OptionsTidyPages, EveryPageOpenedOnAFreshFileAndOkStoresEveryKeyAtItsDefault)
{
  QStringList LKeys;
  QStringList LDefaults;
  QWidget LOwner;
  for (int LPage = CFirstTidyPage; LPage <= CLastTidyPage; ++LPage)
  {
    // Pages are created outside the dialog only to read their declarations.
    std::unique_ptr<TMyOptionsBaseFrame> LFrame(CreateOptionPage(LPage, &LOwner));
    ASSERT_NE(LFrame, nullptr) << LPage;
    for (const TOptionRow& LRow : LFrame->Declaration().Rows)
      if (!LRow.Option.isEmpty())
      {
        LKeys.append(LRow.Option);
        // The default of each key is whatever the fresh settings hold before the dialog runs.
        LDefaults.append(ReadOptionText(TOptionStore::osOptions, LRow.Option));
      }
  }
  // One term per page from 72 to 79, in order, for 76 option keys in all.
  ASSERT_EQ(LKeys.size(), 1 + 10 + 4 + 8 + 7 + 20 + 19 + 7);
  EXPECT_TRUE(Run(
      [](TOptionsForm& AForm)
      {
        for (int LPage = CFirstTidyPage; LPage <= CLastTidyPage; ++LPage)
          OpenPage(AForm, LPage);
        QTest::mouseClick(AForm.ButtonOK, Qt::LeftButton);
      }));
  // An untouched OK must store every key unchanged.
  for (qsizetype I = 0; I < LKeys.size(); ++I)
    EXPECT_EQ(Stored(LKeys[I]), LDefaults[I]) << LKeys[I].toStdString();
  // A few defaults pinned against the catalogue's own table, the lists by index.
  EXPECT_EQ(Stored("TidyIndent"), "2");
  EXPECT_EQ(Stored("TidyShowBodyOnly"), "1");
  EXPECT_EQ(Stored("TidyCSSPrefix"), "c");
  EXPECT_EQ(Stored("TidyAlwaysVisible"), "False");
  EXPECT_EQ(Stored("TidyWrapLength"), "120");
}

TEST_F(OptionsTidyPages, ListsAreChosenByIndexAndAStoredIndexNoItemStandsForSurvivesOk)
{
  // Index 5 and index -1 match no item in their lists, so the combos show nothing.
  Start("[Options]\nTidyIndent=5\nTidyAccessibilityCheck=-1\n");
  EXPECT_TRUE(Run(
      [](TOptionsForm& AForm)
      {
        OpenPage(AForm, 77);
        EXPECT_EQ(Control<QComboBox>(AForm, 77, "ComboBoxIndent")->currentIndex(), -1);
        // Index 2 of an Auto/No/Yes list is Yes, stored as "2".
        Choose(Control<QComboBox>(AForm, 77, "ComboBoxVerticalSpace"), 2);
        Choose(Control<QComboBox>(AForm, 77, "ComboBoxSortAttributes"), 1);
        OpenPage(AForm, 74);
        EXPECT_EQ(Control<QComboBox>(AForm, 74, "ComboBoxAccessibilityCheck")->currentIndex(), -1);
        OpenPage(AForm, 73);
        Choose(Control<QComboBox>(AForm, 73, "ComboBoxMergeDivs"), 1);
        QTest::mouseClick(AForm.ButtonOK, Qt::LeftButton);
      }));
  // The two untouched indexes that match no item survive OK unchanged.
  EXPECT_EQ(Stored("TidyIndent"), "5");
  EXPECT_EQ(Stored("TidyAccessibilityCheck"), "-1");
  EXPECT_EQ(Stored("TidyVerticalSpace"), "2");
  EXPECT_EQ(Stored("TidySortAttributes"), "1");
  EXPECT_EQ(Stored("TidyMergeDivs"), "1");

  // Then "Auto" picked for the index no item stood for.
  EXPECT_TRUE(Run(
      [](TOptionsForm& AForm)
      {
        OpenPage(AForm, 77);
        // Index 0, Auto, is stored as "0".
        Choose(Control<QComboBox>(AForm, 77, "ComboBoxIndent"), 0);
        QTest::mouseClick(AForm.ButtonOK, Qt::LeftButton);
      }));
  EXPECT_EQ(Stored("TidyIndent"), "0");
}

TEST_F(OptionsTidyPages, TheListsHoldTheirItemsInOrder)
{
  struct TCase
  {
    int Page;
    const char* Name;
    QStringList Items;
  };
  const QStringList LAutoNoYes{"Auto", "No", "Yes"};
  const TCase LCases[] = {
      {73, "ComboBoxMergeDivs", LAutoNoYes},
      {73, "ComboBoxMergeSpans", LAutoNoYes},
      {74, "ComboBoxAccessibilityCheck", {"None", "Priority level 1", "Priority level 2", "Priority level 3"}},
      {75, "ComboBoxShowBodyOnly", LAutoNoYes},
      {77, "ComboBoxIndent", LAutoNoYes},
      {77, "ComboBoxVerticalSpace", LAutoNoYes},
      {77, "ComboBoxSortAttributes", {"None", "Alpha"}},
      {78, "ComboBoxUppercaseAttributes", LAutoNoYes},
      {78, "ComboBoxRepeatedAttributes", {"Keep first", "Keep last"}},
      {78, "ComboBoxFixComments", LAutoNoYes},
      {78, "ComboBoxCustomTags", LAutoNoYes},
  };
  QWidget LOwner;
  for (const TCase& LCase : LCases)
  {
    // Each page is created outside the dialog; only its combo items are compared.
    std::unique_ptr<TMyOptionsBaseFrame> LFrame(CreateOptionPage(LCase.Page, &LOwner));
    auto* LCombo = LFrame->findChild<QComboBox*>(QLatin1String(LCase.Name));
    ASSERT_NE(LCombo, nullptr) << LCase.Name;
    QStringList LItems;
    for (int I = 0; I < LCombo->count(); ++I)
      LItems.append(LCombo->itemText(I));
    EXPECT_EQ(LItems, LCase.Items) << LCase.Name;
  }
}

TEST_F(OptionsTidyPages, TheTwoEightBitTextsLoseWhatTheCodePageCannotHold)
{
  EXPECT_TRUE(Run(
      [](TOptionsForm& AForm)
      {
        OpenPage(AForm, 78);
        auto* LPrefix = Control<QLineEdit>(AForm, 78, "EditCSSPrefix");
        LPrefix->setFocus();
        QTest::keyClick(LPrefix, Qt::Key_End);
        // Appends x to the default "c".
        QTest::keyClick(LPrefix, Qt::Key_X);
        // A character beyond the keys QTest knows, as a keyboard layout sends it.
        QTest::sendKeyEvent(QTest::Click, LPrefix, Qt::Key(0x1F600), QString::fromUtf8("\xF0\x9F\x98\x80"),
                            Qt::NoModifier);
        auto* LAlt = Control<QLineEdit>(AForm, 78, "EditAltText");
        LAlt->setFocus();
        QTest::keyClicks(LAlt, QStringLiteral("An image"));
        QTest::mouseClick(AForm.ButtonOK, Qt::LeftButton);
      }));
  // No ANSI code page holds the emoji: it becomes the substitute.
  EXPECT_EQ(Stored("TidyCSSPrefix"), "cx?");
  // ASCII text is stored unchanged.
  EXPECT_EQ(Stored("TidyAltText"), "An image");
  // The shared container sees the same text that was stored.
  EXPECT_EQ(OptionsContainer().TidyCSSPrefix(), "cx?");
}

TEST_F(OptionsTidyPages, AlwaysVisibleIsStoredOnOkOnly)
{
  for (const bool LOk : {true, false})
  {
    // Each pass starts from a stored False, so only the click can change it.
    Start("[Options]\nTidyAlwaysVisible=False\n");
    EXPECT_EQ(Run(
                  [LOk](TOptionsForm& AForm)
                  {
                    OpenPage(AForm, 72);
                    QTest::mouseClick(Control<QAbstractButton>(AForm, 72, "CheckBoxAlwaysVisible"), Qt::LeftButton);
                    QTest::mouseClick(LOk ? AForm.ButtonOK : AForm.ButtonCancel, Qt::LeftButton);
                  }),
              LOk);
    // Cancel must leave the stored value at False.
    EXPECT_EQ(Stored("TidyAlwaysVisible"), LOk ? "True" : "False");
    EXPECT_EQ(OptionsContainer().TidyAlwaysVisible(), LOk);
  }
}

QString ProbeIniValue(const QString& AHome, const char* AKey)
{
  TIniFile LIni(AHome + QStringLiteral("/config/probe/probe.ini"));
  return LIni.ReadString(QStringLiteral("Options"), QLatin1String(AKey), QStringLiteral("<none>"));
}

// The whole window: the real library, a text file open, then without it.
TEST(OptionsTidyPagesProbe, AlwaysVisibleShowsTheCommandAfterOkAndPagesWithoutTheLibraryStillStore)
{
  for (const char* LEnd : {"ok", "cancel"})
  {
    QTemporaryDir LHome;
    const QString LText = LHome.filePath("notes.txt");
    QFile LFile(LText);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write("Some text.\n");
    LFile.close();
    const TProbeRun LRun = RunProbeProgram(
        {"main-window", "--arg", LText, "options", "page:72", "set:CheckBoxAlwaysVisible=1", LEnd, "state"},
        LHome.path());
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
    const bool LOk = QLatin1String(LEnd) == u"ok";
    // The last printed line is the JSON printed by the state step.
    const QJsonObject LState = QJsonDocument::fromJson(LRun.Lines().constLast().toUtf8()).object();
    // The Tidy action becomes visible only after OK.
    EXPECT_EQ(LState["actions"]["ActionEditTidy"]["visible"].toBool(), LOk) << LEnd;
    EXPECT_EQ(ProbeIniValue(LHome.path(), "TidyAlwaysVisible"), LOk ? "True" : "False") << LEnd;
  }
  QTemporaryDir LHome;
  // This run has no library and sets combos by item text, and the stored values are still indexes.
  const TProbeRun LRun = RunProbeProgram({"main-window", "--no-library", "tidy", "options", "page:77",
                                          "set:ComboBoxIndent=Auto", "set:ComboBoxVerticalSpace=Yes", "ok"},
                                         LHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  // Auto becomes "0" and Yes becomes "2", which are their list indexes.
  EXPECT_EQ(ProbeIniValue(LHome.path(), "TidyIndent"), "0");
  EXPECT_EQ(ProbeIniValue(LHome.path(), "TidyVerticalSpace"), "2");
}

} // namespace
} // namespace OptionsTidyPagesTest
