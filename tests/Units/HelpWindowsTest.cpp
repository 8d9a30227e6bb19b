// Help, About with its licence window, and Help, Shortcuts: in this process
// over a real main window, with real keys in the search box.

#include "LinkOpener.h"
#include "MainFormHome.h"
#include "RaRuraru.License.h"
#include "Scrivora.Dialog.About.h"
#include "Scrivora.Form.Shortcuts.h"
#include "Scrivora.Main.Actions.h"
#include "Scrivora.Main.h"
#include "ScrivoraVersion.h"
#include "TestSupport.h"
#include "Velloc.h"

#include <QAction>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace HelpWindowsTest
{

TEST(HelpAbout, TheVersionLineNamesTheBuildsBitness)
{
  // AboutVersionText fills a printf-style format with the version string and the bitness.
  EXPECT_EQ(AboutVersionText("Version %s (%d-bit)", "2.4.1", 64), QStringLiteral("Version 2.4.1 (64-bit)"));
  EXPECT_EQ(AboutVersionText("Version %s (%d-bit)", "2.4.1", 32), QStringLiteral("Version 2.4.1 (32-bit)"));
  TAboutDialog LDialog;
  EXPECT_EQ(LDialog.LabelVersion->text(),
            QStringLiteral("Version %1 (%2-bit)").arg(QStringLiteral(SCRIVORA_VERSION)).arg(sizeof(void*) * 8));
  EXPECT_TRUE(LDialog.LabelCopyright->text().contains(QStringLiteral("-%1 ").arg(QDate::currentDate().year())))
      << LDialog.LabelCopyright->text().toStdString();
  EXPECT_FALSE(LDialog.LabelOperatingSystem->text().isEmpty());
}

TEST(HelpAbout, MemoryIsTheKernelsAvailableFigureInKiB)
{
  QTemporaryDir LDir;
  QFile LFile(LDir.filePath("meminfo"));
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  // Of the three figures, only MemAvailable's must be read.
  LFile.write("MemTotal:       32000000 kB\nMemFree:         1000 kB\nMemAvailable:   12345678 kB\n");
  LFile.close();
  EXPECT_EQ(AvailableMemoryKiB(LFile.fileName()), 12345678);
  // Without the file, the system's own call answers.
  EXPECT_GT(AvailableMemoryKiB(LDir.filePath("none")), 0);
  // MemoryText groups digits by the current locale and appends " KB".
  EXPECT_EQ(MemoryText(12345678), QLocale().toString(12345678) + QStringLiteral(" KB"));

  const int64_t LNow = AvailableMemoryKiB();
  TAboutDialog LDialog;
  QString LShown = LDialog.LabelMemoryAvailable->text();
  ASSERT_TRUE(LShown.endsWith(QStringLiteral(" KB"))) << LShown.toStdString();
  // Keeps what follows the colon, drops " KB" and the locale's group separators so the figure
  // parses as a number.
  LShown = LShown.section(u':', 1).chopped(3).trimmed().remove(QLocale().groupSeparator());
  const double LValue = LShown.toDouble();
  // Available memory moves between the two reads, hence the 10% margin.
  EXPECT_NEAR(LValue, double(LNow), double(LNow) * 0.1);
}

TEST(HelpAbout, FeedbackThatNoProgramTakesSaysSoAndDonationsOpenThePage)
{
  TMessageDialogAnswerer LAnswerer;
  QList<QUrl> LOpened;
  bool LTake = false;
  // The replacement opener records each URL and returns LTake as whether a program took it; the
  // scope guard puts the former opener back even when an assertion leaves the test early.
  const TLinkOpener LFormer = SetLinkOpener(
      [&](const QUrl& AUrl)
      {
        LOpened.append(AUrl);
        return LTake;
      });
  const auto LRestore = qScopeGuard([&] { SetLinkOpener(LFormer); });
  TAboutDialog LDialog;
  // With LTake false the mailto link is not taken, so exactly one message is asked.
  LDialog.ButtonFeedback->click();
  ASSERT_EQ(LAnswerer.Questions().size(), 1);
  EXPECT_EQ(LAnswerer.Questions()[0].Message, QStringLiteral("Cannot find program to send e-mail"));
  ASSERT_EQ(LOpened.size(), 1);
  EXPECT_EQ(LOpened[0].scheme(), QStringLiteral("mailto"));
  // Once links are taken, feedback asks no further message and donations opens its page: three
  // URLs in all.
  LTake = true;
  LDialog.ButtonFeedback->click();
  LDialog.ButtonDonations->click();
  EXPECT_EQ(LAnswerer.Questions().size(), 1);
  ASSERT_EQ(LOpened.size(), 3);
  EXPECT_TRUE(LOpened[2].toString().endsWith(QStringLiteral("support/donations/")))
      << LOpened[2].toString().toStdString();
}

TEST(HelpAbout, TheLicenceWindowShowsTheBuildsText)
{
  TLicenseForm LForm;
  LForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
  EXPECT_EQ(LForm.Velloc->Text(), LicenseText());
  EXPECT_FALSE(LicenseText().trimmed().isEmpty());
  EXPECT_TRUE(LForm.Velloc->ReadOnly());
}

class HelpShortcuts : public ::testing::Test
{
protected:
  // The shortcuts window outlives ClassShow calls; deleting it after each test makes the next one
  // start with a fresh window.
  void TearDown() override { delete ShortcutsFormIfAny(); }

  // One tab-joined string per row: column 0 the shortcut, 1 the caption, 2 the hint.
  static QStringList Rows(const TShortcutsForm& AForm)
  {
    QStringList LRows;
    const QAbstractItemModel* LModel = AForm.VirtualDrawTree->model();
    for (int LRow = 0; LRow < LModel->rowCount(); ++LRow)
      LRows.append(LModel->index(LRow, 0).data().toString() + u'\t' + LModel->index(LRow, 1).data().toString() + u'\t' +
                   LModel->index(LRow, 2).data().toString());
    return LRows;
  }
};

TEST_F(HelpShortcuts, TheMainWindowsShortcutsAreListedSortedWithoutCase)
{
  TMainFormHome LHome;
  TMainForm LMain(LHome.Start({"-noini"}));
  TShortcutsForm::ClassShow(&LMain.ActionList, &LMain);
  TShortcutsForm* LForm = ShortcutsFormIfAny();
  ASSERT_TRUE(LForm);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(LForm));
  const QStringList LRows = Rows(*LForm);
  // Expected: one row for each action that has a non-empty shortcut.
  int LWithShortcut = 0;
  for (int32_t LIndex = 0; LIndex < LMain.ActionList.Count(); ++LIndex)
    if (const QAction* LAction = LMain.ActionList.Action(LIndex); LAction && !LAction->shortcut().isEmpty())
      ++LWithShortcut;
  EXPECT_EQ(LRows.size(), LWithShortcut);
  // Neighbouring rows are compared lowercased under locale rules, so the order ignores case.
  for (qsizetype LIndex = 1; LIndex < LRows.size(); ++LIndex)
    EXPECT_LE(QString::localeAwareCompare(LRows[LIndex - 1].section(u'\t', 0, 0).toLower(),
                                          LRows[LIndex].section(u'\t', 0, 0).toLower()),
              0)
        << LRows[LIndex].toStdString();
  // Captions are shown without their '&' markers, e.g. "&Save" as "Save".
  EXPECT_TRUE(std::none_of(LRows.begin(), LRows.end(),
                           [](const QString& ARow) { return ARow.section(u'\t', 1, 1).contains(u'&'); }));
  EXPECT_TRUE(LRows.filter(QRegularExpression("^Ctrl\\+S\\tSave\\t")).size() == 1) << LRows.join(u'\n').toStdString();
  // A second call brings the same window up without filling it again.
  const int32_t LFills = LForm->Fills();
  TShortcutsForm::ClassShow(&LMain.ActionList, &LMain);
  EXPECT_EQ(ShortcutsFormIfAny(), LForm);
  EXPECT_EQ(LForm->Fills(), LFills);
}

TEST_F(HelpShortcuts, TheSearchFiltersCaptionHintAndShortcutOnceTypingPauses)
{
  TActionList LList;
  QObject LOwner;
  const auto LAdd = [&](const char* AName, const char* ACaption, const char* AHint, QList<QKeySequence> AKeys)
  {
    auto* LAction = new TAction(QString::fromLatin1(ACaption), &LOwner);
    LAction->setObjectName(QString::fromLatin1(AName));
    LAction->SetHint(QString::fromLatin1(AHint));
    LAction->setShortcuts(AKeys);
    LList.Add(LAction, QStringLiteral("Test"));
  };
  LAdd("ActionSave", "&Save", "Save the file", {QKeySequence("Ctrl+S")});
  LAdd("ActionSaveAs", "Save &as", "Save under a name", {});
  LAdd("ActionKill", "Kill", "Remove the line (Ctrl+K)", {QKeySequence("Ctrl+K")});
  LAdd("ActionTwo", "Two keys", "Several", {QKeySequence("F5"), QKeySequence("Ctrl+R"), QKeySequence("Alt+R")});
  TShortcutsForm::ClassShow(&LList);
  TShortcutsForm* LForm = ShortcutsFormIfAny();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(LForm));
  // "Save &as" has no key and is not listed, "(Ctrl+K)" is cut from Kill's hint, and only the
  // first two of the three keys are shown.
  EXPECT_EQ(Rows(*LForm), (QStringList{"Ctrl+K\tKill\tRemove the line ", "Ctrl+S\tSave\tSave the file",
                                       "F5, Ctrl+R\tTwo keys\tSeveral"}));
  struct TCase
  {
    const char* Typed;
    QStringList Rows;
  };
  // The typed text is matched against shortcut, caption and hint in any case: "ctrl+s" and "SAVE"
  // find Save, "line" finds Kill by its hint.
  const TCase LCases[] = {
      {"ctrl+s", {"Ctrl+S\tSave\tSave the file"}},
      {"SAVE", {"Ctrl+S\tSave\tSave the file"}},
      {"line", {"Ctrl+K\tKill\tRemove the line "}},
      {"nothing", {}},
  };
  for (const TCase& LCase : LCases)
  {
    // Clearing the box starts the timer too; waiting until it stops keeps that fill out of the
    // count.
    LForm->EditSearch->clear();
    ASSERT_TRUE(SpinUntil([&] { return !LForm->TimerSearch->isActive(); }, 5000));
    const int32_t LBefore = LForm->Fills();
    LForm->EditSearch->setFocus();
    QTest::keyClicks(LForm->EditSearch, QString::fromLatin1(LCase.Typed));
    // Not at once: one fill once the typing pauses.
    EXPECT_EQ(LForm->Fills(), LBefore);
    ASSERT_TRUE(SpinUntil([&] { return LForm->Fills() > LBefore; }, 5000));
    // After the first fill, 400 ms more must bring no second one: one fill per pause in typing,
    // not one per key.
    QTest::qWait(400);
    EXPECT_EQ(LForm->Fills(), LBefore + 1) << LCase.Typed;
    EXPECT_EQ(Rows(*LForm), LCase.Rows) << LCase.Typed;
  }
}

TEST(HelpProbe, DialogRunShowsTheHelpWindowsOverTheRealActions)
{
  const auto LDump = [](const QStringList& AArguments)
  {
    const TProbeRun LRun = RunProbeProgram(QStringList{"dialog-run"} + AArguments);
    EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
    for (const QString& LLine : LRun.Lines())
      if (LLine.startsWith(u'{'))
        return QJsonDocument::fromJson(LLine.toUtf8()).object();
    return QJsonObject();
  };
  // The probe types "ctrl+s", waits 600 ms and dumps JSON: two fills, the opening one and one
  // after typing, and both actions whose shortcut contains "Ctrl+S".
  const QJsonObject LShortcuts = LDump({"ShortcutsForm", "type:EditSearch=ctrl+s", "wait:600", "dump"});
  EXPECT_EQ(LShortcuts["fills"].toInt(), 2);
  const QJsonArray LRows = LShortcuts["controls"]["VirtualDrawTree"]["rows"].toArray();
  ASSERT_EQ(LRows.size(), 2);
  EXPECT_EQ(LRows[0]["text"].toString(), QStringLiteral("Ctrl+S\tSave\t"));
  EXPECT_EQ(LRows[1]["text"].toString(), QStringLiteral("Shift+Ctrl+S\tSave all\t"));
  const QJsonObject LAbout = LDump({"AboutDialog", "dump"});
  EXPECT_TRUE(LAbout["controls"]["LabelVersion"]["text"].toString().startsWith(QStringLiteral("Version ")));
  EXPECT_TRUE(LAbout["visible"].toBool());
  const QJsonObject LLicense = LDump({"LicenseForm", "dump"});
  EXPECT_EQ(LLicense["controls"]["Velloc"]["text"].toString(), LicenseText());
}

} // namespace HelpWindowsTest
