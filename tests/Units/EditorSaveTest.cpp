// Saving, backups, hot-exit copies and closing of document tabs: the probe's
// tabs subcommand run as a user would, and the tab manager in this process.

#include "EditorTabsFixture.h"
#include "ModalRunner.h"
#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Dialog.FileList.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"
#include "Velloc.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Each test gets its own empty home folder; the probe runs with it as home, and every helper below
// resolves names inside it.
class ProbeSaveTest : public ::testing::Test
{
protected:
  // Every path the helpers build lies under this folder, so without it nothing below means
  // anything and the test stops here.
  void SetUp() override { ASSERT_TRUE(FHome.isValid()); }

  // cleanPath gives the same spelling the probe reports, so Path("a.txt") can be compared as text
  // with a tab's "file" value.
  QString Path(const QString& AName) const { return QDir::cleanPath(FHome.filePath(AName)); }

  // Parent folders are made first so names such as "docs/a.txt" or
  // "config/scrivora/HotSaves/a.txt" can be written; an existing file is truncated.
  void Write(const QString& AName, const QByteArray& ABytes) const
  {
    QDir().mkpath(QFileInfo(Path(AName)).path());
    QFile LFile(Path(AName));
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(ABytes);
  }

  // A file that cannot be opened reads as an empty array, so a missing file compares like an empty
  // one.
  QByteArray Read(const QString& AName) const
  {
    QFile LFile(Path(AName));
    return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
  }

  // Options lines are key=value pairs, each ending in a newline, placed under the one section
  // header written here.
  void Options(const QByteArray& AOptions) const { Write(QStringLiteral("options.ini"), "[Options]\n" + AOptions); }

  // APrefix carries words put before the probe's own command; the privilege test uses it to pass
  // setpriv and its options.
  TTabsRun Run(const QStringList& AArguments, const QStringList& APrefix = {}) const
  {
    return RunProbeTabs(AArguments, FHome.path(), 120000, APrefix);
  }

  // A state without a "tabs" key gives an empty array, so size checks fail cleanly rather than
  // crash.
  static QJsonArray Tabs(const QJsonObject& AState) { return AState[QStringLiteral("tabs")].toArray(); }
  // Only the file name of each tab is kept, in tab order, so expectations do not depend on the
  // temporary folder's path.
  static QStringList Files(const QJsonObject& AState)
  {
    QStringList LFiles;
    for (const QJsonValue& LTab : Tabs(AState))
      LFiles.append(QFileInfo(LTab[QStringLiteral("file")].toString()).fileName());
    return LFiles;
  }
  // Only files are listed, sorted by name, so folders such as docs or config never appear and the
  // lists compare in a fixed order.
  QStringList Entries(const QString& AFolder = QString()) const
  {
    return QDir(AFolder.isEmpty() ? FHome.path() : Path(AFolder)).entryList(QDir::Files, QDir::Name);
  }

  // QTemporaryDir removes the folder and its contents when the fixture is destroyed.
  QTemporaryDir FHome;
};

TEST_F(ProbeSaveTest, BackupNamesFollowThePostfixAndTheCountersPlace)
{
  // One row holds the backup options, the backups already beside the document, and the name the
  // new backup must get.
  struct TCase
  {
    const char* Options;
    QStringList Existing;
    const char* Expected;
  };
  // The rows move the counter through the four extension styles, use no counter at all, or use the
  // fixed clock value as the postfix.
  const TCase LCases[] = {
      {"BackupPostfix=0\nBackupExtensionStyle=2\n", {}, "a.bak"},
      {"BackupPostfix=1\nBackupExtensionStyle=0\n", {}, "a.bak1"},
      {"BackupPostfix=1\nBackupExtensionStyle=1\n", {}, "a.1"},
      {"BackupPostfix=1\nBackupExtensionStyle=2\n", {}, "a.bak.1"},
      {"BackupPostfix=1\nBackupExtensionStyle=3\n", {}, "a.1.bak"},
      {"BackupPostfix=2\nBackupExtensionStyle=1\n", {}, "a.20240131235959.bak"},
      // The highest counter goes on, gaps or not.
      {"BackupPostfix=1\nBackupExtensionStyle=3\n", {"a.5.bak", "a.2.bak"}, "a.6.bak"},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Options);
    // docs is emptied every round, so a backup left by the previous row is not taken as an
    // existing one and cannot push the counter up.
    QDir(Path(QStringLiteral("docs"))).removeRecursively();
    Write(QStringLiteral("docs/a.txt"), "old\n");
    for (const QString& LName : LCase.Existing)
      Write(QStringLiteral("docs/") + LName, "older\n");
    // BackupActive goes first so every row makes a backup; only the naming lines differ.
    Options(QByteArray("BackupActive=True\n") + LCase.Options);
    // "type:new " inserts at the caret before the old text, so the document becomes "new old\n";
    // --clock fixes the time, so the timestamped name is known in advance.
    const TTabsRun LRun = Run({"--options", Path("options.ini"), "--clock", "20240131235959", "open:docs/a.txt",
                               "type:new ", "save", "state"});
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
    // The listing expected is the backups written beforehand plus the new one and the document,
    // sorted like Entries sorts.
    QStringList LExpected = LCase.Existing + QStringList{QString::fromLatin1(LCase.Expected), "a.txt"};
    LExpected.sort();
    EXPECT_EQ(Entries("docs"), LExpected);
    // The backup holds the file as it was before the save, the document the typed text.
    EXPECT_EQ(Read(QStringLiteral("docs/") + LCase.Expected), "old\n");
    EXPECT_EQ(Read("docs/a.txt"), "new old\n");
    // A good save clears the tab's modified flag and reports no error.
    EXPECT_FALSE(Tabs(LRun.States.last())[0][QStringLiteral("modified")].toBool());
    EXPECT_TRUE(LRun.Errors.isEmpty()) << LRun.Errors.join(u'\n').toStdString();
  }
}

TEST_F(ProbeSaveTest, PruningKeepsTheNewestBackupsOfThisDocumentOnly)
{
  Write("a.txt", "old\n");
  // Another document's backup, older than all: never a candidate.
  Write("b.1.bak", "b\n");
  // Thirty days back, so every time set below, from one to twelve days after this, still lies in
  // the past.
  const QDateTime LStart = QDateTime::currentDateTime().addDays(-30);
  // b.1.bak is given the oldest time of all, one day before the first a backup: if pruning looked
  // at other documents' backups, it would be the first to go.
  QFile LOther(Path("b.1.bak"));
  ASSERT_TRUE(LOther.open(QIODevice::ReadWrite));
  ASSERT_TRUE(LOther.setFileTime(LStart.addDays(-1), QFileDevice::FileModificationTime));
  LOther.close();
  // Counters out of step with age: the time decides, not the number.
  for (int LIndex = 1; LIndex <= 12; ++LIndex)
  {
    // The counter falls as the age falls: LIndex 1 writes a.12.bak with the oldest time, LIndex 12
    // writes a.1.bak with the newest.
    const QString LName = QStringLiteral("a.%1.bak").arg(13 - LIndex);
    Write(LName, "x\n");
    QFile LFile(Path(LName));
    ASSERT_TRUE(LFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(LFile.setFileTime(LStart.addDays(LIndex), QFileDevice::FileModificationTime));
  }
  Options("BackupActive=True\nBackupPostfix=1\nBackupExtensionStyle=3\nAutomaticallyDeleteOldBackups=True\n"
          "NumberOfRecentBackupsToKeep=10\n");
  // The save adds a.13.bak, one above the highest counter, making thirteen backups of a; keeping
  // ten removes the three oldest by time, a.12, a.11 and a.10.
  const TTabsRun LRun = Run({"--options", Path("options.ini"), "open:a.txt", "type:x", "save"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  const QStringList LLeft = Entries();
  EXPECT_TRUE(LLeft.contains("b.1.bak"));
  for (const char* LGone : {"a.12.bak", "a.11.bak", "a.10.bak"})
    EXPECT_FALSE(LLeft.contains(QString::fromLatin1(LGone))) << LGone;
  EXPECT_TRUE(LLeft.contains("a.13.bak"));
  // The pattern leaves b.1.bak out, so exactly ten backups of a remain after pruning.
  EXPECT_EQ(LLeft.filter(QRegularExpression("^a\\.\\d+\\.bak$")).size(), 10);

  // Keeping fewer than one keeps the new backup alone.
  Options("BackupActive=True\nBackupPostfix=1\nBackupExtensionStyle=3\nAutomaticallyDeleteOldBackups=True\n"
          "NumberOfRecentBackupsToKeep=0\n");
  // This save makes a.14.bak; a keep count of 0 removes every older backup of a but not the one
  // just made.
  ASSERT_EQ(Run({"--options", Path("options.ini"), "open:a.txt", "type:y", "save"}).ExitCode, 0);
  // Only the new backup, the document, the other document's backup and the options file are left.
  EXPECT_EQ(Entries(), QStringList({"a.14.bak", "a.txt", "b.1.bak", "options.ini"}));
}

TEST_F(ProbeSaveTest, AFailedSaveKeepsTheDocumentAndTheOldFile)
{
  Write("a.txt", "old\n");
  // "plain" is a file, so "plain/a.txt" cannot be created beneath it.
  Write("plain", "a file, not a folder\n");
  struct TCase
  {
    const char* Name;
    QStringList Steps;
    QStringList Answers;
  };
  // Three writes that cannot happen: beneath a file, in a folder that does not exist, and a backup
  // into a custom folder whose parent "none" does not exist.
  const TCase LCases[] = {
      {"under a regular file", {"saveas:plain/a.txt"}, {}},
      {"in a missing folder", {"saveas:missing/a.txt"}, {}},
      {"backup folder missing its parent", {"save"}, {}},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Name);
    // Only the backup row turns backups on; the other rows write an options file with the section
    // header alone.
    Options(QByteArray(LCase.Name).startsWith("backup")
                ? "BackupActive=True\nBackupPath=1\nBackupPathCustom=" + Path("none/backups").toUtf8() + "\n"
                : QByteArray());
    // "state" comes last so the tab can be inspected after the failed step.
    const TTabsRun LRun = Run(QStringList{"--options", Path("options.ini"), "open:a.txt", "type:new "} + LCase.Steps +
                              QStringList{"state"});
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
    // Each failed save reports exactly one error; all the probe's lines are printed when it does
    // not.
    ASSERT_EQ(LRun.Errors.size(), 1) << LRun.Lines.join(u'\n').toStdString();
    // The system's reason is part of the message.
    EXPECT_TRUE(LRun.Errors[0].contains("directory") || LRun.Errors[0].contains("Not a"))
        << LRun.Errors[0].toStdString();
    // The tab keeps its old file name and stays modified, so a failed save-as does not take the
    // new name.
    const QJsonObject LTab = Tabs(LRun.States.last())[0].toObject();
    EXPECT_TRUE(LTab[QStringLiteral("modified")].toBool());
    EXPECT_EQ(LTab[QStringLiteral("caption")].toString(), QStringLiteral("a.txt~"));
    EXPECT_EQ(LTab[QStringLiteral("file")].toString(), Path("a.txt"));
    EXPECT_EQ(Read("a.txt"), "old\n");
  }
  // After all three rows no backup or temporary file has appeared in home.
  EXPECT_EQ(Entries(), QStringList({"a.txt", "options.ini", "plain"}));
}

TEST_F(ProbeSaveTest, AFolderThatRefusesTheNewFileKeepsTheOldOneAndTheTab)
{
  // Changing the owner of folders and running the probe as another user both need root.
  if (::geteuid() != 0)
    GTEST_SKIP() << "dropping privileges needs root";
  if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
    GTEST_SKIP() << "setpriv is not installed";
  // The file may be written, its folder may not: the new file cannot be made
  // beside it, and writing in place could leave half a document.
  Write("ro/a.txt", "old\n");
  // The temporary folder is opened for others to read and search, so the other user can reach ro
  // and the folders below.
  ASSERT_TRUE(QFile::setPermissions(FHome.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther));
  // ro is read-only for everyone but root, while a.txt inside it may be written by anyone: a new
  // file cannot be created beside it.
  ASSERT_EQ(::chmod(QFile::encodeName(Path("ro")).constData(), 0555), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(Path("ro/a.txt")).constData(), 0666), 0);
  // config and data are given to the same user and group that setpriv switches to, so the probe
  // owns them when it runs.
  for (const char* LFolder : {"config", "data"})
  {
    ASSERT_TRUE(QDir(FHome.path()).mkdir(QString::fromLatin1(LFolder)));
    ASSERT_EQ(::chown(QFile::encodeName(Path(QString::fromLatin1(LFolder))).constData(), 65534, 65534), 0);
  }
  // The "yes" answers the save question that closing the modified tab asks; the save then fails
  // and the close is refused.
  const TTabsRun LRun = Run({"--answers", "yes", "open:ro/a.txt", "type:new ", "close:0", "state"},
                            {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.Errors.size(), 1) << LRun.Lines.join(u'\n').toStdString();
  // "ermission" matches the reason whether it begins with a capital or not.
  EXPECT_TRUE(LRun.Errors[0].contains("ermission")) << LRun.Errors[0].toStdString();
  EXPECT_EQ(LRun.Closes, QStringList({"2"}));
  ASSERT_EQ(Tabs(LRun.States.last()).size(), 1);
  EXPECT_TRUE(Tabs(LRun.States.last())[0][QStringLiteral("modified")].toBool());
  EXPECT_EQ(Read("ro/a.txt"), "old\n");
  // No temporary file was left in ro, and the old text is intact.
  EXPECT_EQ(Entries("ro"), QStringList({"a.txt"}));
}

TEST_F(ProbeSaveTest, ClosingAskedTabsSavesTheirOwnFilesAndKeepsWhatCouldNotBeSaved)
{
  Write("a.txt", "a\n");
  Write("b.txt", "b\n");
  Write("c.txt", "c\n");
  // A modified tab that is not the active one, closed with Yes.
  TTabsRun LRun = Run({"--answers", "yes", "open:a.txt", "type:A", "open:b.txt", "type:B", "close:0", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  EXPECT_EQ(LRun.Asked, QStringList({"question Save changes?"}));
  EXPECT_EQ(LRun.Closes, QStringList({"6"}));
  // "A" was typed at the start, so a.txt now reads "Aa\n"; b.txt, also typed into, is not saved.
  EXPECT_EQ(Read("a.txt"), "Aa\n");
  EXPECT_EQ(Read("b.txt"), "b\n");
  EXPECT_EQ(Files(LRun.States.last()), QStringList({"b.txt"}));

  // An untitled document whose save dialog is cancelled stays, modified.
  LRun = Run({"--answers", "yes,cancel", "new", "type:text", "close", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  EXPECT_EQ(LRun.Asked.value(1), QStringLiteral("savedialog Untitled1 "));
  EXPECT_EQ(LRun.Closes, QStringList({"2"}));
  ASSERT_EQ(Tabs(LRun.States.last()).size(), 1);
  EXPECT_TRUE(Tabs(LRun.States.last())[0][QStringLiteral("modified")].toBool());

  // The dialog's name is taken once the file is written.
  LRun = Run({"--answers", "yes,file:new.txt", "new", "type:text", "close", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  EXPECT_EQ(LRun.Closes, QStringList({"6"}));
  EXPECT_EQ(Read("new.txt"), "text");
  // Closing the last tab is counted once in allTabsClosed.
  EXPECT_EQ(LRun.States.last()[QStringLiteral("allTabsClosed")].toInt(), 1);
}

TEST_F(ProbeSaveTest, TheSaveChangesDialogAndCanCloseDecideWhatBulkClosesDo)
{
  for (const char* LName : {"a.txt", "b.txt", "c.txt"})
    Write(LName, "x\n");
  // After these steps a.txt and b.txt are modified, c.txt is open and unmodified, and c.txt is
  // active.
  const QStringList LOpen = {"open:a.txt", "type:A", "open:b.txt", "type:B", "open:c.txt"};
  // Yes with nothing ticked: closed, nothing saved.
  TTabsRun LRun = Run(QStringList{"--answers", "yes:"} + LOpen + QStringList{"closeall", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  // The dialog lists only the two modified tabs, in tab order, joined by "|".
  EXPECT_EQ(LRun.Asked, QStringList({"savechanges +" + Path("a.txt") + "|+" + Path("b.txt")}));
  // Every tab closed even though nothing was saved: an unticked row's changes are dropped.
  EXPECT_TRUE(Tabs(LRun.States.last()).isEmpty());
  EXPECT_EQ(Read("a.txt"), "x\n");
  EXPECT_EQ(Read("b.txt"), "x\n");

  // The ticked row is saved; a tab whose CanClose is cleared stays, modified.
  LRun = Run(QStringList{"--answers", "yes:2"} + LOpen +
             QStringList{"activate:0", "canclose", "closeall", "state", "saveall", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  EXPECT_EQ(Read("b.txt"), "Bx\n");
  ASSERT_EQ(Files(LRun.States[0]), QStringList({"a.txt"}));
  EXPECT_FALSE(Tabs(LRun.States[0])[0][QStringLiteral("canClose")].toBool());
  EXPECT_TRUE(Tabs(LRun.States[0])[0][QStringLiteral("modified")].toBool());
  // The row left unticked is not skipped by a later save of all.
  EXPECT_EQ(Read("a.txt"), "Ax\n");
  EXPECT_FALSE(Tabs(LRun.States[1])[0][QStringLiteral("modified")].toBool());

  // Cancel keeps every tab; closing the unmodified ones asks nothing.
  LRun = Run(QStringList{"--answers", "cancel,cancel"} + LOpen +
             QStringList{"closemodified", "state", "closeothers", "state", "closeunmodified", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 3);
  EXPECT_EQ(Files(LRun.States[0]), QStringList({"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(Files(LRun.States[1]), QStringList({"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(Files(LRun.States[2]), QStringList({"a.txt", "b.txt"}));
  EXPECT_EQ(LRun.Asked.size(), 2) << LRun.Asked.join(u'\n').toStdString();

  // With nothing modified there is no dialog (an unanswered one fails the run).
  LRun = Run({"open:c.txt", "closemodified", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  EXPECT_TRUE(LRun.Asked.isEmpty());
  EXPECT_EQ(Files(LRun.States[0]), QStringList({"c.txt"}));
}

TEST_F(ProbeSaveTest, CloseSelectedClosesTheTickedRowsAndAsksForEachModifiedOne)
{
  for (const char* LName : {"a.txt", "b.txt", "c.txt"})
    Write(LName, "x\n");
  // "yes:1+3" ticks rows one and three, a.txt and c.txt; c.txt is modified, so its Save question
  // is asked and the "no" closes it unsaved; b.txt stays until closeunmodified.
  const TTabsRun LRun = Run({"--answers", "yes:1+3,no", "open:a.txt", "open:b.txt", "open:c.txt", "type:C",
                             "closeselected", "state", "closeunmodified", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  EXPECT_EQ(LRun.Asked, QStringList({"filesselect -" + Path("a.txt") + "|-" + Path("b.txt") + "|-" + Path("c.txt"),
                                     "question Save changes?"}));
  EXPECT_EQ(Files(LRun.States[0]), QStringList({"b.txt"}));
  // The "no" left c.txt as it was on disk.
  EXPECT_EQ(Read("c.txt"), "x\n");
  EXPECT_TRUE(Tabs(LRun.States[1]).isEmpty());
  // Closing the last tab is counted once in allTabsClosed.
  EXPECT_EQ(LRun.States[1][QStringLiteral("allTabsClosed")].toInt(), 1);
}

TEST_F(ProbeSaveTest, AHotExitCopiesEachModifiedTextToItsOwnPrivateFile)
{
  Write("one/a.txt", "one\n");
  Write("two/a.txt", "two\n");
  Write("c.txt", "c\n");
  // A copy left over from before is not written over.
  Write("config/scrivora/HotSaves/a.txt", "left over\n");
  // Four tabs: two modified documents both named a.txt, an unmodified c.txt, and a modified
  // untitled one; --ini puts the copies under config/scrivora.
  const TTabsRun LRun = Run({"--ini", Path("config/scrivora"), "open:one/a.txt", "type:1", "open:two/a.txt", "type:2",
                             "open:c.txt", "new", "type:untitled", "hotexit", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  // Nothing follows "unsecured", so every modified tab got its copy.
  EXPECT_TRUE(LRun.Lines.contains("hotexit unsecured ")) << LRun.Lines.join(u'\n').toStdString();
  const QString LHot = Path("config/scrivora/HotSaves");
  struct stat LStat
  {
  };
  // The copies' folder is for its owner alone, and each copy below is read and write for its owner
  // alone.
  ASSERT_EQ(::stat(QFile::encodeName(LHot).constData(), &LStat), 0);
  EXPECT_EQ(LStat.st_mode & 0777, 0700u);
  const QJsonArray LTabs = Tabs(LRun.States.last());
  ASSERT_EQ(LTabs.size(), 4);
  QStringList LCopies;
  // Tabs 0, 1 and 3 are the modified ones; tab 2, the unmodified c.txt, gets no copy.
  for (int LIndex : {0, 1, 3})
  {
    const QString LCopy = LTabs[LIndex][QStringLiteral("hotFile")].toString();
    EXPECT_EQ(QFileInfo(LCopy).path(), LHot);
    ASSERT_EQ(::stat(QFile::encodeName(LCopy).constData(), &LStat), 0) << LCopy.toStdString();
    EXPECT_EQ(LStat.st_mode & 0777, 0600u);
    EXPECT_TRUE(LTabs[LIndex][QStringLiteral("modified")].toBool());
    LCopies.append(LCopy);
  }
  // Three different paths even though two of the documents share a name and a copy by that name
  // was already there.
  EXPECT_EQ(QSet<QString>(LCopies.begin(), LCopies.end()).size(), 3);
  EXPECT_TRUE(LTabs[2][QStringLiteral("hotFile")].toString().isEmpty());
  QFile LFirst(LCopies[0]);
  ASSERT_TRUE(LFirst.open(QIODevice::ReadOnly));
  // Each copy starts with the same three lead bytes, then the typed character and the original
  // text.
  EXPECT_EQ(LFirst.readAll(), "\xEF\xBB\xBF"
                              "1one\n");
  QFile LSecond(LCopies[1]);
  ASSERT_TRUE(LSecond.open(QIODevice::ReadOnly));
  EXPECT_EQ(LSecond.readAll(), "\xEF\xBB\xBF"
                               "2two\n");
  // The untitled one is known by its copy from now on.
  EXPECT_EQ(LTabs[3][QStringLiteral("file")].toString(), LCopies[2]);
  // The leftover copy and both original files are unchanged.
  EXPECT_EQ(Read("config/scrivora/HotSaves/a.txt"), "left over\n");
  EXPECT_EQ(Read("one/a.txt"), "one\n");
  EXPECT_EQ(Read("two/a.txt"), "two\n");
}

TEST_F(ProbeSaveTest, ACopyThatCannotBeWrittenIsReportedAndItsTabKept)
{
  Write("a.txt", "a\n");
  Write("b.txt", "b\n");
  // The copies' folder cannot be made: a file has its name.
  Write("config/scrivora/HotSaves", "in the way\n");
  // canclose acts on the active b.txt, which is unmodified, so close is refused without a
  // question.
  const TTabsRun LRun = Run({"--ini", Path("config/scrivora"), "open:a.txt", "type:A", "open:b.txt", "hotexit",
                             "canclose", "close", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.Errors.size(), 1) << LRun.Lines.join(u'\n').toStdString();
  // The error names the folder that could not be made.
  EXPECT_TRUE(LRun.Errors[0].contains(Path("config/scrivora/HotSaves"))) << LRun.Errors[0].toStdString();
  // The unsecured list gives the caption of the modified tab that has no copy.
  EXPECT_TRUE(LRun.Lines.contains("hotexit unsecured a.txt~")) << LRun.Lines.join(u'\n').toStdString();
  // A tab whose CanClose is cleared is not closed, and nothing is asked.
  EXPECT_EQ(LRun.Closes, QStringList({"2"}));
  const QJsonArray LTabs = Tabs(LRun.States.last());
  ASSERT_EQ(LTabs.size(), 2);
  // a.txt has no copy, stays modified, and its file is untouched.
  EXPECT_TRUE(LTabs[0][QStringLiteral("hotFile")].toString().isEmpty());
  EXPECT_TRUE(LTabs[0][QStringLiteral("modified")].toBool());
  EXPECT_EQ(Read("a.txt"), "a\n");
}

// Runs against the tab manager in this process through the fixture's FEditor, FControl and
// FFolder.
class EditorSaveTest : public TEditorTabsFixture
{
};

TEST_F(EditorSaveTest, ASaveCutShortBySizeLimitKeepsTheFileAndTheTab)
{
  // The old file is 100 bytes; the new text is 5000 characters, well over the 1000-byte limit set
  // below.
  const QByteArray LOld(100, 'o');
  const QString LFile = Write(QStringLiteral("a.txt"), LOld);
  FEditor->Open(LFile, true);
  TVelloc* LVelloc = FEditor->GetActiveEditor();
  ASSERT_NE(LVelloc, nullptr);
  LVelloc->SetText(QString(5000, u'n'));
  FEditor->SetEditorModified(LVelloc, true);
  // Yes is queued for the close question; every dialog shown is recorded in Questions.
  TMessageDialogAnswerer LAnswers;
  LAnswers.Queue(mrYes);
  rlimit LOldLimit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &LOldLimit), 0);
  // Without ignoring SIGXFSZ, writing past the limit would end the test process instead of failing
  // the write.
  const auto LOldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit LSmall = LOldLimit;
  // Only the soft limit is lowered, so it can be raised back to the saved value without
  // privileges.
  LSmall.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &LSmall), 0);
  // The save fails; Close then asks, the Yes tries the save again, it fails too and the close is
  // refused; SaveAll also fails and returns the one unsaved sheet.
  FEditor->Save();
  const int32_t LClose = FEditor->Close(0);
  const QList<TsTabSheet*> LUnsaved = FEditor->SaveAll(false);
  // Limit and handler are restored before any ASSERT can return early and leave the process
  // limited.
  setrlimit(RLIMIT_FSIZE, &LOldLimit);
  std::signal(SIGXFSZ, LOldHandler);
  ASSERT_EQ(LAnswers.Questions().size(), 4);
  EXPECT_EQ(LAnswers.Questions()[0].DialogType, TMsgDlgType::mtError);
  EXPECT_TRUE(LAnswers.Questions()[0].Message.contains(QStringLiteral("too large")))
      << LAnswers.Questions()[0].Message.toStdString();
  EXPECT_EQ(LAnswers.Questions()[1].DialogType, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(LClose, mrCancel);
  EXPECT_EQ(LUnsaved.size(), 1);
  // The count includes one page that is not a document: the tab is still there.
  EXPECT_EQ(FControl->PageCount(), 2);
  EXPECT_TRUE(LVelloc->Modified());
  EXPECT_EQ(FEditor->GetActivePage()->Caption(), QStringLiteral("a.txt~"));
  EXPECT_EQ(Read(LFile), LOld);
  EXPECT_EQ(QDir(FFolder.path()).entryList(QDir::Files), QStringList({"a.txt"})) << "no temporary file is left";
}

TEST_F(EditorSaveTest, ABackgroundDocumentMarksItsOwnTabModified)
{
  // a.txt is opened first and then b.txt, so a.txt's editor is in the background when it is
  // marked.
  FEditor->Open(Write(QStringLiteral("a.txt"), "a\n"), true);
  TVelloc* LBackground = FEditor->GetActiveEditor();
  FEditor->Open(Write(QStringLiteral("b.txt"), "b\n"), true);
  ASSERT_NE(FEditor->GetActiveEditor(), LBackground);
  FEditor->SetEditorModified(LBackground, true);
  // Only the background document's own tab shows the "~" mark; the active tab is unchanged.
  EXPECT_EQ(FEditor->DocumentPage(0)->Caption(), QStringLiteral("a.txt~"));
  EXPECT_EQ(FEditor->GetActivePage()->Caption(), QStringLiteral("b.txt"));
  // A change typed into the background document by a command does the same.
  FEditor->SetEditorModified(LBackground, false);
  LBackground->InsertText(QStringLiteral("x"));
  EXPECT_EQ(FEditor->DocumentPage(0)->Caption(), QStringLiteral("a.txt~"));
  EXPECT_EQ(FEditor->GetActivePage()->Caption(), QStringLiteral("b.txt"));
}

TEST_F(EditorSaveTest, SaveAsWithANameSavesThereAndTakesTheNameAPlainSaveKeepsTheReopenList)
{
  const QString LFile = Write(QStringLiteral("a.txt"), "select 1\n");
  FEditor->Open(LFile, true);
  // The list is emptied after Open so the entry Open made does not count; a plain save must add
  // nothing.
  OptionsContainer().ReopenFileStrings.clear();
  TVelloc* LVelloc = FEditor->GetActiveEditor();
  LVelloc->SetText(QStringLiteral("select 2\n"));
  FEditor->SetEditorModified(LVelloc, true);
  FEditor->Save();
  EXPECT_TRUE(OptionsContainer().ReopenFileStrings.isEmpty());
  EXPECT_EQ(Read(LFile), "select 2\n");
  LVelloc->SetText(QStringLiteral("select 3\n"));
  FEditor->SetEditorModified(LVelloc, true);
  const QString LTarget = FFolder.filePath(QStringLiteral("b.sql"));
  // SaveAs gives an empty string when the write succeeds.
  EXPECT_TRUE(FEditor->SaveAs(LTarget).isEmpty());
  EXPECT_EQ(Read(LTarget), "select 3\n");
  EXPECT_EQ(LVelloc->FullFilename(), LTarget);
  // The new name goes to the front of the reopen list, and the caption follows it.
  EXPECT_EQ(OptionsContainer().ReopenFileStrings.value(0), LTarget);
  EXPECT_FALSE(LVelloc->Modified());
  EXPECT_EQ(FEditor->GetActivePage()->Caption(), QStringLiteral("b.sql"));
  // The old file keeps what the plain save wrote.
  EXPECT_EQ(Read(LFile), "select 2\n");
}

} // namespace

namespace
{

TEST_F(EditorSaveTest, ADocumentThatDidNotLoadWholeAsksBeforeItIsSavedOverItsFile)
{
  const QString LFile = Write(QStringLiteral("a.txt"), "old\n");
  FEditor->Open(LFile, true);
  TsTabSheet* LPage = FEditor->GetActivePage();
  // LoadFailed marks the document as not loaded whole, so saving over its file asks first.
  LPage->Flags().LoadFailed = true;
  TVelloc* LVelloc = LPage->Editor();
  LVelloc->SetText(QStringLiteral("part"));
  FEditor->SetEditorModified(LVelloc, true);
  TMessageDialogAnswerer LAnswers;
  // No answers the first save's question, Yes the second's.
  LAnswers.Queue(mrNo);
  LAnswers.Queue(mrYes);
  FEditor->Save();
  // After No the file is untouched and the document stays modified.
  EXPECT_EQ(Read(LFile), "old\n");
  EXPECT_TRUE(LVelloc->Modified());
  FEditor->Save();
  ASSERT_EQ(LAnswers.Questions().size(), 2);
  // The question names the file that would be written over.
  EXPECT_TRUE(LAnswers.Questions()[0].Message.contains(LFile));
  EXPECT_EQ(Read(LFile), "part");
  EXPECT_FALSE(LVelloc->Modified());
}

} // namespace

namespace
{

TEST_F(EditorSaveTest, OneSaveChangesDialogListsTheModifiedTabsOfEveryManager)
{
  // A second manager on its own control; the button tab gives it a page that is not a document, so
  // PageCount() - 1 counts documents in both controls.
  TMyPageControl LOtherControl;
  auto* LNewTab = new TsTabSheet();
  LNewTab->SetTabType(TTabType::ttButton);
  LNewTab->SetPageControl(&LOtherControl);
  TEditor LOther(&LOtherControl, nullptr);
  const QString LA = Write(QStringLiteral("a.txt"), "a\n");
  const QString LB = Write(QStringLiteral("b.txt"), "b\n");
  const QString LC = Write(QStringLiteral("c.txt"), "c\n");
  FEditor->Open(LA, true);
  FEditor->Open(LB, true);
  LOther.Open(LC, true);
  // Every document but b.txt is marked modified: a.txt in the fixture's manager, c.txt in the
  // other.
  for (TEditor* LEditor : {FEditor.get(), &LOther})
    for (int32_t LIndex = 0; LIndex < LEditor->PageControl()->PageCount() - 1; ++LIndex)
      if (TVelloc* LVelloc = LEditor->DocumentPage(LIndex)->Editor(); LVelloc->FullFilename() != LB)
        LVelloc->SetModified(true);
  QStringList LRows;
  // The runner stands in for the dialog's exec: it records each row, unticks row 0 and answers
  // Yes; any other dialog is cancelled.
  SetModalRunner(
      [&LRows](QDialog* ADialog)
      {
        auto* LDialog = qobject_cast<TSaveChangesDialog*>(ADialog);
        if (!LDialog)
          return int(mrCancel);
        for (int32_t LRow = 0; LRow < LDialog->RowCount(); ++LRow)
          LRows.append(LDialog->RowText(LRow));
        LDialog->SetChecked(0, false);
        return int(mrYes);
      });
  // Both managers are passed, so their modified tabs appear in one dialog, in manager order.
  EXPECT_EQ(ShowSaveChangesDialog(FEditor.get(), nullptr, nullptr, &LOther), mrYes);
  SetModalRunner(nullptr);
  EXPECT_EQ(LRows, QStringList({LA, LC}));
  // The unticked row clears a.txt's SaveChanges flag; c.txt, still ticked, keeps it.
  EXPECT_FALSE(FEditor->DocumentPage(0)->Flags().SaveChanges);
  EXPECT_TRUE(LOther.DocumentPage(0)->Flags().SaveChanges);
  // SaveAll of the other manager saves c.txt and leaves nothing unsaved.
  EXPECT_TRUE(LOther.SaveAll(false).isEmpty());
  EXPECT_EQ(Read(LC), "c\n");
  EXPECT_FALSE(LOther.DocumentPage(0)->Editor()->Modified());
  // The save that follows the dialog leaves the unticked document; a later
  // save of all does not skip it.
  EXPECT_TRUE(FEditor->SaveAll(false).isEmpty());
  EXPECT_TRUE(FEditor->DocumentPage(0)->Editor()->Modified());
  EXPECT_TRUE(FEditor->DocumentPage(0)->Flags().SaveChanges);
  EXPECT_TRUE(FEditor->SaveAll(false).isEmpty());
  EXPECT_FALSE(FEditor->DocumentPage(0)->Editor()->Modified());
  // Only a.txt's modified flag was set, its text never changed, so the file still reads the same.
  EXPECT_EQ(Read(LA), "a\n");
}

} // namespace
