// The check-list dialogs: the reload list's rule of what it asks, its timer,
// the caller's reading of the rows, and the select-all keys.

#include "EditorTabsFixture.h"
#include "ModalRunner.h"
#include "Scrivora.Dialog.FileList.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace FileListDialogTest
{

// Every test in this fixture starts with the two reload options at their defaults: asking is on
// and reloading by itself is off. TearDown clears the modal runner first and then restores those
// defaults, so neither a test's answers nor its options reach the next test.
class FileListDialogs : public TEditorTabsFixture
{
protected:
  void SetUp() override
  {
    TEditorTabsFixture::SetUp();
    Defaults();
  }
  void TearDown() override
  {
    SetModalRunner({});
    Defaults();
    TEditorTabsFixture::TearDown();
  }
  static void Defaults()
  {
    // Asking stays on and reloading by itself stays off unless a test sets its own pair.
    OptionsContainer().SetAskToReloadModifiedFiles(true);
    OptionsContainer().SetReloadAutomaticallyModifiedFiles(false);
  }

  // A change on disk with a stamp of its own.
  void Change(const QString& APath, const QByteArray& AAppend, int ASeconds) const
  {
    QFile LFile(APath);
    ASSERT_TRUE(LFile.open(QIODevice::Append));
    LFile.write(AAppend);
    // Written out first, or closing stamps the file anew.
    ASSERT_TRUE(LFile.flush());
    LFile.setFileTime(QDateTime::currentDateTime().addSecs(ASeconds), QFileDevice::FileModificationTime);
  }

  // Gives one entry per row, hidden rows included: '+' or '-' for the tick, then the bare file
  // name. For example, an unticked row for /tmp/x/a.txt gives "-a.txt".
  static QStringList Marks(const TFileListDialog& ADialog)
  {
    QStringList LMarks;
    for (int32_t LRow = 0; LRow < ADialog.RowCount(); ++LRow)
      LMarks.append((ADialog.Checked(LRow) ? u'+' : u'-') + QFileInfo(ADialog.RowText(LRow)).fileName());
    return LMarks;
  }
};

// Each case sets both options and gives Execute the same two paths with two items. The runner
// counts showings and answers Cancel. The case then checks how many rows were kept, which of them
// are hidden, and that every kept row is ticked.
TEST_F(FileListDialogs, TheReloadListAsksOnlyWhenARowIsShownAndTheOptionsAllowIt)
{
  const QString LA = Write(QStringLiteral("a.txt"), "a\n");
  const QString LB = Write(QStringLiteral("b.txt"), "b\n");
  const QDateTime LNow = QDateTime::currentDateTimeUtc();
  const struct
  {
    bool Ask, ReloadAll;
    TChangedFileItem A, B;
    bool Shown;
    int Rows;
    QList<bool> Hidden;
  } CCases[] = {
      // Reloading by itself and holding nothing: not asked.
      {true, false, {0, true, LNow, true, false}, {1, false, LNow, false, false}, false, 1, {true}},
      // Unsaved changes are always asked about.
      {true, false, {0, true, LNow, true, true}, {1, true, LNow, true, false}, true, 2, {false, true}},
      {true, false, {0, false, LNow, false, false}, {1, true, LNow, false, false}, true, 1, {false}},
      // The two options can silence it.
      {false, false, {0, true, LNow, false, false}, {1, false, LNow, false, false}, false, 1, {false}},
      {true, true, {0, true, LNow, false, true}, {1, false, LNow, false, false}, false, 1, {false}},
  };
  // The fields Shown, Rows and Hidden are the expected results. Rows can be below two, so an item
  // can be left without a row.
  for (const auto& LCase : CCases)
  {
    OptionsContainer().SetAskToReloadModifiedFiles(LCase.Ask);
    OptionsContainer().SetReloadAutomaticallyModifiedFiles(LCase.ReloadAll);
    int LShown = 0;
    // This runs in place of the modal loop. The refresh timer must be running for as long as the
    // list is shown.
    SetModalRunner(
        [&LShown](QDialog* ADialog)
        {
          auto* LDialog = qobject_cast<TChangedFilesDialog*>(ADialog);
          EXPECT_TRUE(LDialog && LDialog->Timer->isActive());
          ++LShown;
          return int(mrCancel);
        });
    TChangedFilesDialog LDialog;
    QList<TChangedFileItem> LItems{LCase.A, LCase.B};
    const bool LResult = LDialog.Execute({LA, LB}, LItems, nullptr);
    EXPECT_EQ(LShown, LCase.Shown ? 1 : 0);
    // A list that is shown and cancelled makes Execute return false. A list that is never shown
    // returns true, so the expected result is the negation of Shown.
    EXPECT_EQ(LResult, !LCase.Shown);
    // The timer is stopped by the time Execute returns, whether or not the list was shown.
    EXPECT_FALSE(LDialog.Timer->isActive());
    ASSERT_EQ(LDialog.RowCount(), LCase.Rows);
    for (int32_t LRow = 0; LRow < LDialog.RowCount(); ++LRow)
    {
      EXPECT_EQ(LDialog.RowHidden(LRow), LCase.Hidden[LRow]) << LRow;
      EXPECT_TRUE(LDialog.Checked(LRow));
    }
  }
}

// Only a.txt is changed before the check, so the list opens with one row. Inside the runner the
// row is unticked, then b.txt gets a newer stamp and gone.txt is deleted. Two calls to CheckFiles
// follow, and then Return is pressed.
TEST_F(FileListDialogs, AFileChangedWhileTheListIsOpenGainsARowAndAllAreTickedAgain)
{
  OptionsContainer().SetAskToReloadModifiedFiles(true);
  const QString LA = Write(QStringLiteral("a.txt"), "a\n");
  const QString LB = Write(QStringLiteral("b.txt"), "b\n");
  const QString LGone = Write(QStringLiteral("gone.txt"), "c\n");
  for (const QString& LPath : {LA, LB, LGone})
    FEditor->Open(LPath, true);
  Change(LA, "more a\n", 10);
  QStringList LBefore, LAfter, LAfterQuiet;
  SetModalRunner(
      [&](QDialog* ADialog) -> int
      {
        auto* LDialog = qobject_cast<TChangedFilesDialog*>(ADialog);
        if (!LDialog)
          return mrCancel;
        LDialog->show();
        // A person unticks the first row, then b.txt changes and gone.txt goes.
        LDialog->SetChecked(0, false);
        LBefore = Marks(*LDialog);
        Change(LB, "more b\n", 20);
        EXPECT_TRUE(QFile::remove(LGone));
        // This call adds a row for b.txt, gives none to the deleted gone.txt, and ticks a.txt
        // again even though the user had unticked it.
        LDialog->CheckFiles();
        LAfter = Marks(*LDialog);
        // With nothing new on disk, a second check leaves the marks exactly as the first check
        // left them.
        LDialog->CheckFiles();
        LAfterQuiet = Marks(*LDialog);
        QTest::keyClick(LDialog->VirtualDrawTree, Qt::Key_Return);
        // If Return closed the dialog, its own result is passed on. If the dialog is still
        // visible, the runner answers OK itself.
        return LDialog->isVisible() ? int(mrOk) : LDialog->result();
      });
  FEditor->CheckFileDateTimes();
  EXPECT_EQ(LBefore, QStringList({"-a.txt"}));
  EXPECT_EQ(LAfter, QStringList({"+a.txt", "+b.txt"}));
  EXPECT_EQ(LAfterQuiet, LAfter);
  // OK reloads both.
  EXPECT_EQ(FEditor->DocumentPage(0)->Editor()->Lines()->Get(1), QStringLiteral("more a"));
  EXPECT_EQ(FEditor->DocumentPage(1)->Editor()->Lines()->Get(1), QStringLiteral("more b"));
}

TEST_F(FileListDialogs, CancelReloadsNothingNotEvenTheHiddenRows)
{
  OptionsContainer().SetAskToReloadModifiedFiles(true);
  const QString LAuto = Write(QStringLiteral("auto.txt"), "auto\n");
  const QString LAsked = Write(QStringLiteral("asked.txt"), "asked\n");
  FEditor->Open(LAuto, true);
  FEditor->Open(LAsked, true);
  // Page 0 must be auto.txt, otherwise the flag on the next line would mark the wrong file.
  ASSERT_EQ(FEditor->DocumentPage(0)->Editor()->FullFilename(), LAuto);
  FEditor->DocumentPage(0)->Flags().ReloadAutomatically = true;
  Change(LAuto, "x\n", 10);
  Change(LAsked, "y\n", 10);
  QStringList LRows;
  SetModalRunner(
      [&LRows](QDialog* ADialog) -> int
      {
        auto* LDialog = qobject_cast<TChangedFilesDialog*>(ADialog);
        // The null check in the loop condition makes any other dialog record no rows.
        for (int32_t LRow = 0; LDialog && LRow < LDialog->RowCount(); ++LRow)
          LRows.append((LDialog->RowHidden(LRow) ? u'~' : u' ') + QFileInfo(LDialog->RowText(LRow)).fileName());
        return mrCancel;
      });
  FEditor->CheckFileDateTimes();
  // "~" marks a hidden row. The page that reloads by itself still has a row, but that row is
  // hidden.
  EXPECT_EQ(LRows, QStringList({"~auto.txt", " asked.txt"}));
  for (int32_t LPage : {0, 1})
    EXPECT_EQ(FEditor->DocumentPage(LPage)->Editor()->Lines()->Count(), 2) << LPage;
  // Cancelled means seen: the next look asks nothing.
  LRows.clear();
  FEditor->CheckFileDateTimes();
  EXPECT_TRUE(LRows.isEmpty());
}

// The same runner serves both dialog kinds. Ctrl+A ticks all three rows, Ctrl+D clears them, and
// Space ticks the current row. The runner then answers OK, and only row 0 stays ticked.
TEST_F(FileListDialogs, SelectAllAndUnselectAllByTheirKeys)
{
  TFilesSelectDialog LFiles;
  TTabsSelectDialog LTabs;
  for (TFileListDialog* LDialog : std::initializer_list<TFileListDialog*>{&LFiles, &LTabs})
  {
    SetModalRunner(
        [](QDialog* ADialog) -> int
        {
          auto* LList = qobject_cast<TFileListDialog*>(ADialog);
          // The list is shown, activated, waited on and focused so that the key clicks reach the
          // tree.
          LList->show();
          LList->activateWindow();
          EXPECT_TRUE(QTest::qWaitForWindowActive(LList));
          LList->VirtualDrawTree->setFocus();
          EXPECT_FALSE(LList->Checked(0));
          QTest::keyClick(LList->VirtualDrawTree, Qt::Key_A, Qt::ControlModifier);
          EXPECT_TRUE(LList->Checked(0) && LList->Checked(1) && LList->Checked(2));
          QTest::keyClick(LList->VirtualDrawTree, Qt::Key_D, Qt::ControlModifier);
          EXPECT_FALSE(LList->Checked(0) || LList->Checked(1) || LList->Checked(2));
          // Space ticks the current row, the first.
          QTest::keyClick(LList->VirtualDrawTree, Qt::Key_Space);
          return mrOk;
        });
    const QStringList LEntries{"/a/b.txt", "Untitled 1", "c/d"};
    // Each kind is run through its own Execute rather than through the base pointer.
    const bool LOk = LDialog == &LFiles ? LFiles.Execute(LEntries, nullptr) : LTabs.Execute(LEntries, nullptr);
    EXPECT_TRUE(LOk);
    EXPECT_TRUE(LDialog->Checked(0));
    EXPECT_FALSE(LDialog->Checked(1));
  }
  // A tab's caption is its whole row; a file's splits into name and folder.
  EXPECT_EQ(LTabs.VirtualDrawTree->columnCount(), 1);
  EXPECT_EQ(LTabs.VirtualDrawTree->topLevelItem(2)->text(0), QStringLiteral("c/d"));
  // The file entry "/a/b.txt" splits into the name "b.txt" in column 0 and the folder "/a" in
  // column 1.
  EXPECT_EQ(LFiles.VirtualDrawTree->topLevelItem(0)->text(0), QStringLiteral("b.txt"));
  EXPECT_EQ(LFiles.VirtualDrawTree->topLevelItem(0)->text(1), QStringLiteral("/a"));
}

} // namespace FileListDialogTest
