/*
 * Tests how the main window ends: closing with modified documents, a tab's close button, hot exit,
 * session end, close-to-minimize, settings writes, signals and read-only folders. Each in-process
 * case first builds a TCloseHome, whose settings the TMainForm built afterwards starts from.
 * OpenModified and SendClose drive the window directly. TSaveChangesAnswerer or
 * TMessageDialogAnswerer answers the modal dialogs instead of showing them. The signal and
 * read-only cases start the program or the probe in a child process and judge it by its files,
 * exit code and printed output.
 */
#include "Scrivora.Main.h"

#include "../RaRuraru/FoundationTestSupport.h"
#include "ModalRunner.h"
#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Utils.Forms.h"
#include "RecordingErrorHook.h"
#include "Scrivora.Dialog.FileList.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Scrivora.Output.h"
#include "Velloc.h"

#include "MainFormHome.h"
#include "TestSupport.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

// One start's settings, documents and switches.
class TCloseHome : public TMainFormHome
{
public:
  // Each test builds this before its TMainForm, so the window reads these settings when it starts.
  explicit TCloseHome(const QByteArray& ASettings) { StartWithSettings(ASettings); }
};

// Returns an empty byte array when the file cannot be opened, so a missing file and an empty one
// compare the same.
QByteArray ReadAll(const QString& APath)
{
  QFile LFile(APath);
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
}

// Opens the file in the column and types in front of its text.
TVelloc* OpenModified(TMainForm& AForm, int32_t AColumn, const QString& AFile, const QString& AText)
{
  // Column numbers start at 1, as the callers' loops over 1..3 show.
  TEditor* LColumn = AForm.EditorColumn(AColumn);
  LColumn->Open(AFile);
  TVelloc* LEditor = LColumn->GetActiveEditor();
  LEditor->setFocus();
  QTest::keyClicks(LEditor, AText);
  // Runs after the typing; the tests then expect the active editor's Modified() to be true.
  LColumn->UpdateModifiedEditors();
  return LEditor;
}

// QCloseEvent starts out accepted, so this returns false only when the form's handler ignored it.
// sendEvent runs the handler synchronously and does not hide the window.
bool SendClose(TMainForm& AForm)
{
  QCloseEvent LEvent;
  QCoreApplication::sendEvent(&AForm, &LEvent);
  return LEvent.isAccepted();
}

// Answers the save-changes dialog and records its rows.
class TSaveChangesAnswerer
{
public:
  // While this object lives, every modal dialog goes through the lambda instead of being shown. A
  // dialog that is not a TSaveChangesDialog records a test failure and is rejected.
  explicit TSaveChangesAnswerer(int AAnswer)
  {
    SetModalRunner(
        [this, AAnswer](QDialog* ADialog) -> int
        {
          auto* LDialog = qobject_cast<TSaveChangesDialog*>(ADialog);
          if (!LDialog)
          {
            ADD_FAILURE() << "unexpected dialog " << ADialog->objectName().toStdString();
            return QDialog::Rejected;
          }
          // One entry is appended per save dialog, holding every row's text in the dialog's order.
          QStringList LRows;
          for (int32_t LRow = 0; LRow < LDialog->RowCount(); ++LRow)
            LRows.append(LDialog->RowText(LRow));
          Asked.append(LRows);
          // The fixed answer, such as mrCancel, mrNo or mrYes, becomes the dialog's result.
          return AAnswer;
        });
  }
  // Clearing the runner stops the lambda, which captures this, from outliving the object. Copying
  // is deleted because a copy's Asked would never be filled.
  ~TSaveChangesAnswerer() { SetModalRunner({}); }
  TSaveChangesAnswerer(const TSaveChangesAnswerer&) = delete;
  TSaveChangesAnswerer& operator=(const TSaveChangesAnswerer&) = delete;

  // One list of row texts per save dialog, in the order the dialogs came.
  QList<QStringList> Asked;
};

// The real program binary, found one folder above the probe's folder.
QString ProgramPath()
{
  return QDir::cleanPath(QFileInfo(ProbePath()).absolutePath() + "/../scrivora");
}

// A broken document, a missing key or a column past the end gives an empty array, which the
// callers' size checks catch.
QJsonArray TabsOfState(const QByteArray& AState, int AColumn)
{
  return QJsonDocument::fromJson(AState)
      .object()
      .value("columns")
      .toArray()
      .at(AColumn)
      .toObject()
      .value("tabs")
      .toArray();
}

} // namespace

TEST(MainWindowClose, ThreeColumnsOfModifiedDocumentsAskOneQuestion)
{
  struct TRow
  {
    int Answer;
    bool Closed;
    bool Saved;
  };
  // Cancel keeps the window and saves nothing; No closes without saving; Yes saves all three and
  // closes.
  const TRow LRows[] = {{mrCancel, false, false}, {mrNo, true, false}, {mrYes, true, true}};
  for (const TRow& LRow : LRows)
  {
    TCloseHome LHome("[Options]\r\nLayout=2\r\nHotExit=False\r\n");
    // Column order: column 1 gets a.txt, column 2 b.txt and column 3 c.txt.
    const QStringList LFiles = {LHome.File("a.txt", "a\n"), LHome.File("b.txt", "b\n"), LHome.File("c.txt", "c\n")};
    TMainForm LForm({"-mi"});
    LForm.show();
    // Layout=2 gives three columns.
    ASSERT_EQ(LForm.ColumnCount(), 3);
    for (int32_t LColumn = 1; LColumn <= 3; ++LColumn)
      OpenModified(LForm, LColumn, LFiles[LColumn - 1], "X");
    // Snapshot after start and before the close, compared once the close is over.
    const QByteArray LSettings = ReadAll(LHome.Settings());
    // Made after the typing, so only the close's dialogs are counted.
    TSaveChangesAnswerer LAnswerer(LRow.Answer);
    EXPECT_EQ(SendClose(LForm), LRow.Closed) << LRow.Answer;
    ASSERT_EQ(LAnswerer.Asked.size(), 1) << LRow.Answer;
    // One dialog lists all three paths, in column order.
    EXPECT_EQ(LAnswerer.Asked[0], LFiles) << LRow.Answer;
    for (int32_t LColumn = 1; LColumn <= 3; ++LColumn)
    {
      // For example column 2 expects "Xb\n" when answered Yes and "b\n" otherwise.
      EXPECT_EQ(ReadAll(LFiles[LColumn - 1]), QByteArray(LRow.Saved ? "X" : "") + char('a' + LColumn - 1) + '\n');
      EXPECT_EQ(LForm.EditorColumn(LColumn)->GetActiveEditor()->Modified(), !LRow.Saved) << LRow.Answer;
    }
    // The close itself writes nothing: the settings come when the window goes.
    EXPECT_EQ(ReadAll(LHome.Settings()), LSettings);
    // With HotExit=False no hot-save folder is made.
    EXPECT_FALSE(QFileInfo::exists(LHome.HotSaves()));
  }
}

TEST(MainWindowClose, ATabsCloseButtonClosesItAsTheCloseCommandDoes)
{
  // In the second column: that column is made active first.
  TCloseHome LHome("[Options]\r\nLayout=1\r\nHotExit=False\r\n");
  const QString LKept = LHome.File("kept.txt", "kept\n");
  const QString LClosed = LHome.File("closed.txt", "closed\n");
  TMainForm LForm({"-mi"});
  LForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LForm));
  LForm.EditorColumn(2)->Open(LKept);
  OpenModified(LForm, 2, LClosed, "X");
  // Column 2's pages; closed.txt was opened after kept.txt.
  TMyPageControl* LPages = LForm.PageControlEditor(2);
  const int LCount = LPages->PageCount();
  // The style decides on which side of a tab the close button sits.
  const auto LSide = QTabBar::ButtonPosition(
      LPages->tabBar()->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, LPages->tabBar()));
  auto LButton = [&](int AIndex) { return LPages->tabBar()->tabButton(AIndex, LSide); };
  // The trailing page has none.
  EXPECT_EQ(LButton(LCount - 1), nullptr);
  // The page just before the trailing one is the one opened last, closed.txt.
  ASSERT_NE(LButton(LCount - 2), nullptr);
  ASSERT_TRUE(LButton(LCount - 2)->isVisible());
  // Focus goes to column 1 first, so the click itself must make column 2 the active one, as
  // checked below.
  LForm.EditorColumn(1)->GetActiveEditor()->setFocus();
  // Asked as Ctrl+F4 asks; No closes without saving.
  TMessageDialogAnswerer LAnswers;
  // Exactly one answer is queued: No.
  LAnswers.Queue(mrNo);
  QTest::mouseClick(LButton(LCount - 2), Qt::LeftButton);
  ASSERT_EQ(LAnswers.Questions().size(), 1);
  // Only the clicked page is gone; kept.txt stays open.
  EXPECT_EQ(LPages->PageCount(), LCount - 1);
  EXPECT_EQ(LForm.ActiveEditor(), LForm.EditorColumn(2));
  EXPECT_EQ(ReadAll(LClosed), "closed\n");
  // A click on the trailing page's place opens nothing more than before.
  EXPECT_EQ(LButton(LPages->PageCount() - 1), nullptr);
}

TEST(MainWindowClose, HotExitCopiesWithoutAQuestionAndTheNextStartHasEverything)
{
  // HotExit is not set here, and the test expects copies, so hot exit is on when the key is
  // absent.
  TCloseHome LHome("[Options]\r\nLayout=1\r\n");
  const QString LA = LHome.File("a.txt", "a\n");
  const QString LB = LHome.File("b.txt", "b\n");
  {
    TMainForm LForm({"-mi"});
    LForm.show();
    OpenModified(LForm, 1, LA, "one ");
    OpenModified(LForm, 2, LB, "two ");
    // No dialog is answered here: any question fails the test.
    EXPECT_TRUE(SendClose(LForm));
  }
  // The originals stay as they were.
  EXPECT_EQ(ReadAll(LA), "a\n");
  EXPECT_EQ(ReadAll(LB), "b\n");
  // Copies are UTF-8 with its mark, which holds every character.
  EXPECT_EQ(ReadAll(LHome.HotSaves() + "a.txt"), "\xEF\xBB\xBFone a\n");
  EXPECT_EQ(ReadAll(LHome.HotSaves() + "b.txt"), "\xEF\xBB\xBFtwo b\n");
  // Masking with 0x7777 keeps every Qt permission bit; only owner and user read and write may be
  // set, so group and others get nothing.
  for (const char* LName : {"a.txt", "b.txt"})
    EXPECT_EQ(QFile::permissions(LHome.HotSaves() + LName) & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
  // A second start in the same home picks up the copies.
  TMainForm LNext({"-mi"});
  LNext.show();
  const QStringList LTexts = {"one a\n", "two b\n"};
  for (int32_t LColumn = 1; LColumn <= 2; ++LColumn)
  {
    TVelloc* LEditor = LNext.EditorColumn(LColumn)->GetActiveEditor();
    ASSERT_NE(LEditor, nullptr);
    // The tab shows the original file's path, not the copy's, and is marked modified.
    EXPECT_EQ(LEditor->FullFilename(), LColumn == 1 ? LA : LB);
    EXPECT_TRUE(LEditor->Modified());
    EXPECT_EQ(LEditor->Text(), LTexts[LColumn - 1]);
  }
}

// A save or copy that fails keeps the program and the document as they
// were; so does the session's end, asked the same.
TEST(MainWindowClose, AFailedSaveOrCopyRefusesTheCloseAndTheSessionEnd)
{
  // Answer -1 means no save dialog is expected.
  struct TRow
  {
    const char* Name;
    QByteArray Settings;
    int Answer;
    bool HotSavesIsAFile;
  };
  // Root may write into read-only folders, so the save fails on a folder that
  // became a file, and the copy on a "HotSaves" that is a file.
  const TRow LRows[] = {{"save", "[Options]\r\nHotExit=False\r\n", mrYes, false},
                        {"copy", "[Options]\r\nHotExit=True\r\n", -1, true}};
  for (const TRow& LRow : LRows)
  {
    TCloseHome LHome(LRow.Settings);
    // The file sits in a subfolder so that the subfolder can be replaced by a plain file.
    const QString LFile = LHome.File("sub/a.txt", "a\n");
    TMainForm LForm({"-mi"});
    LForm.show();
    TVelloc* LEditor = OpenModified(LForm, 1, LFile, "X");
    // HotSaves() ends with a separator, as its use with + "a.txt" shows; cleanPath drops it so an
    // empty file takes the folder's place.
    if (LRow.HotSavesIsAFile)
    {
      QFile LBlock(QDir::cleanPath(LHome.HotSaves()));
      ASSERT_TRUE(LBlock.open(QIODevice::WriteOnly));
    }
    else
    {
      // The folder moves away and a file named "sub" takes its place, so writing sub/a.txt fails.
      ASSERT_TRUE(QDir(LHome.Work()).rename("sub", "moved"));
      LHome.File("sub", "");
    }
    // The same form is asked to close and then to end the session; both must refuse.
    for (const bool LSessionEnd : {false, true})
    {
      std::unique_ptr<TSaveChangesAnswerer> LDialog;
      // The copy row makes no answerer, since hot exit asks no save question.
      if (LRow.Answer >= 0)
        LDialog = std::make_unique<TSaveChangesAnswerer>(LRow.Answer);
      // The failure is expected to be reported in exactly one message.
      TMessageDialogAnswerer LMessages;
      const bool LEnded = LSessionEnd ? LForm.QueryEndSession() : SendClose(LForm);
      EXPECT_FALSE(LEnded) << LRow.Name << LSessionEnd;
      EXPECT_EQ(LMessages.Questions().size(), 1) << LRow.Name << LSessionEnd;
      if (LDialog)
      {
        EXPECT_EQ(LDialog->Asked.size(), 1) << LRow.Name;
      }
      EXPECT_EQ(LEditor->Text(), "Xa\n") << LRow.Name;
      EXPECT_TRUE(LEditor->Modified()) << LRow.Name;
      EXPECT_EQ(LForm.EditorColumn(1)->GetActiveEditor(), LEditor) << LRow.Name;
    }
    // The user decides: once the document is saved elsewhere, the program ends.
    LEditor->SetModified(false);
    EXPECT_TRUE(SendClose(LForm)) << LRow.Name;
  }
}

TEST(MainWindowClose, TheSessionEndAsksAsTheCloseDoes)
{
  struct TRow
  {
    int Answer;
    bool Ended;
  };
  // Cancel refuses the session end; Yes saves and allows it.
  const TRow LRows[] = {{mrCancel, false}, {mrYes, true}};
  for (const TRow& LRow : LRows)
  {
    TCloseHome LHome("[Options]\r\nHotExit=False\r\n");
    const QString LFile = LHome.File("a.txt", "a\n");
    TMainForm LForm({"-mi"});
    LForm.show();
    OpenModified(LForm, 1, LFile, "X");
    TSaveChangesAnswerer LAnswerer(LRow.Answer);
    EXPECT_EQ(LForm.QueryEndSession(), LRow.Ended);
    EXPECT_EQ(LAnswerer.Asked.size(), 1);
    EXPECT_EQ(ReadAll(LFile), LRow.Ended ? "Xa\n" : "a\n");
    // Asked again, nothing is left to ask about once it was saved.
    EXPECT_EQ(LForm.QueryEndSession(), LRow.Ended);
    EXPECT_EQ(LAnswerer.Asked.size(), LRow.Ended ? 1 : 2);
    // The form goes at the end of the iteration with no modified document.
    LForm.EditorColumn(1)->GetActiveEditor()->SetModified(false);
  }
}

TEST(MainWindowClose, CloseMinimizesFirstAndARunningSearchKeepsTheWindow)
{
  TCloseHome LHome("[Options]\r\nCloseMinimizes=True\r\n");
  {
    TMainForm LForm({"-mi"});
    LForm.show();
    // With CloseMinimizes the first close only minimizes and is refused; a close of the minimized
    // window is accepted.
    EXPECT_FALSE(SendClose(LForm));
    EXPECT_TRUE(LForm.isMinimized());
    EXPECT_TRUE(SendClose(LForm));
  }
  for (const int LAnswer : {mrYes, mrNo})
  {
    TMainForm LForm({"-mi"});
    // Turned off after the form is built so the close reaches the search question;
    // OptionsContainer is shared, so it persists to the next loop.
    OptionsContainer().SetCloseMinimizes(false);
    LForm.show();
    // Marks the output as busy with a search.
    LForm.Output()->ProcessingTabSheet = true;
    TMessageDialogAnswerer LMessages;
    LMessages.Queue(LAnswer);
    EXPECT_FALSE(SendClose(LForm)) << LAnswer;
    ASSERT_EQ(LMessages.Questions().size(), 1);
    EXPECT_EQ(LMessages.Questions()[0].Message, "Cancel search, are you sure?");
    // Yes sets CancelSearch, No leaves it; either way the close is refused and the window is not
    // minimized.
    EXPECT_EQ(LForm.Output()->CancelSearch, LAnswer == mrYes);
    EXPECT_FALSE(LForm.isMinimized());
    // Reset so the form's destruction meets no running search.
    LForm.Output()->ProcessingTabSheet = false;
  }
}

// A file size limit makes every write of the settings fail, also for root.
TEST(MainWindowClose, ASettingsFileThatCannotBeWrittenIsReportedOnceAndKept)
{
  const QByteArray LOld = "[Options]\r\nTabWidth=4\r\n[CommandPromptItems]\r\n0=ls\r\n";
  TCloseHome LHome(LOld);
  auto LForm = std::make_unique<TMainForm>(QStringList{"-mi"});
  LForm->show();
  TRecordingErrorHook LErrors;
  struct rlimit LSaved
  {
  };
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &LSaved), 0);
  // By default SIGXFSZ ends the process. Ignored, a write past the limit fails with an error
  // instead.
  const auto LOldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit LSmall = LSaved;
  // Past 256 bytes any write fails.
  LSmall.rlim_cur = 256;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &LSmall), 0);
  // Destroying the form writes its settings while the limit holds.
  LForm.reset();
  ::setrlimit(RLIMIT_FSIZE, &LSaved);
  std::signal(SIGXFSZ, LOldHandler);
  // The failed write leaves the old content unchanged.
  EXPECT_EQ(ReadAll(LHome.Settings()), LOld);
  // The error names the settings path exactly once.
  ASSERT_EQ(LErrors.Messages.filter(LHome.Settings()).size(), 1) << LErrors.Messages.join('\n').toStdString();
  // Afterwards the folder holds only the one ini file, so no other ini file is left beside it.
  EXPECT_EQ(QDir(QFileInfo(LHome.Settings()).path()).entryList(QDir::Files).filter("ini"),
            QStringList{"test-units.ini"});
}

TEST(MainWindowClose, TheWindowWritesItsOwnSettingsInTheirForm)
{
  // "ShowStatusbar" is only written: "StatusBarVisible" decides at start.
  TCloseHome LHome("[Options]\r\nLayout=1\r\nShowStatusbar=False\r\n[CommandPromptItems]\r\n0=a\r\n1=\r\n2=c\r\n"
                   "[ExecuteFileItems]\r\n0=/bin/echo@#/%&/tmp@#/%&hi@#/%&Ctrl+E@#/%&Echo@#/%&True@#/%&0\r\n"
                   "[FileReopenFiles]\r\n5=/x\r\n");
  {
    TMainForm LForm({"-mi"});
    LForm.show();
    // The rectangle is set before maximizing, so it is the one written below.
    LForm.setGeometry(40, 50, 700, 500);
    LForm.showMaximized();
  }
  TIniFile LIni(LHome.Settings());
  // Window sizes are kept per monitor set, under this section name.
  const QString LMonitor = GetMonitorSectionName(Monitors());
  // The version is three dot-separated numbers.
  EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(LIni.ReadString("Scrivora", "Version", "")).hasMatch());
  // The rectangle the maximized window goes back to.
  EXPECT_EQ(LIni.ReadInteger(LMonitor, "Width", 0), 700);
  EXPECT_EQ(LIni.ReadInteger(LMonitor, "Height", 0), 500);
  EXPECT_EQ(LIni.ReadString(LMonitor, "Maximized", ""), "True");
  EXPECT_EQ(LIni.ReadString("Options", "ShowStatusbar", ""), "True");
  EXPECT_GT(LIni.ReadInteger("Options", "Editor1Width", 0), 0);
  EXPECT_GT(LIni.ReadInteger("Options", "Editor2Width", 0), 0);
  EXPECT_EQ(LIni.ReadString("Options", "SelectedSkin", ""), "Windows 11 dark");
  QStringList LLines;
  LIni.ReadSectionValues("CommandPromptItems", LLines);
  // The empty entry 1 is dropped and the others keep their numbers, 0 and 2.
  EXPECT_EQ(LLines, (QStringList{"0=a", "2=c"}));
  LIni.ReadSectionValues("ExecuteFileItems", LLines);
  // The stored "True" in the sixth field is expected back as "-1"; the other fields are unchanged.
  EXPECT_EQ(LLines, (QStringList{"0=/bin/echo@#/%&/tmp@#/%&hi@#/%&Ctrl+E@#/%&Echo@#/%&-1@#/%&0"}));
  LIni.ReadSectionValues("FileReopenFiles", LLines);
  // Key 5 is written back as 0.
  EXPECT_EQ(LLines, (QStringList{"0=/x"}));
}

// The real program ended by SIGTERM writes its settings and ends with 0;
// without a settings file it writes none.
TEST(MainWindowCloseSignal, TheProgramWritesItsSettingsAtSIGTERM)
{
  TTempHome LHome;
  const QString LState = LHome.Path() + "/state.json";
  const QString LSettings = LHome.Config() + "/scrivora/scrivora.ini";
  const QString LMonitor = GetMonitorSectionName(Monitors());
  // First with a settings file, then with -noini and no settings file.
  for (const bool LNoIni : {false, true})
  {
    QFile::remove(LState);
    // Cleared so nothing from the first run carries over.
    QDir(LHome.Config()).removeRecursively();
    QDir().mkpath(LHome.Config() + "/scrivora");
    QDir().mkpath(LHome.Path() + "/run");
    ::chmod(QFile::encodeName(LHome.Path() + "/run").constData(), 0700);
    if (!LNoIni)
    {
      QFile LFile(LSettings);
      ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
      LFile.write("[" + LMonitor.toUtf8() +
                  "]\r\nLeft=10\r\nTop=20\r\nWidth=640\r\nHeight=480\r\n[CommandPromptItems]\r\n0=a\r\n1=\r\n2=c\r\n");
    }
    QProcess LProcess;
    QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
    LEnvironment.insert("QT_QPA_PLATFORM", "offscreen");
    LEnvironment.insert("XDG_CONFIG_HOME", LHome.Config());
    LEnvironment.insert("XDG_DATA_HOME", LHome.Data());
    LEnvironment.insert("XDG_RUNTIME_DIR", LHome.Path() + "/run");
    // The program writes its state to this file; a non-empty file shows it is up and ready for the
    // signal.
    LEnvironment.insert("SCRIVORA_TEST_STATE", LState);
    LProcess.setProcessEnvironment(LEnvironment);
    LProcess.start(ProgramPath(), LNoIni ? QStringList{"-noini"} : QStringList{});
    ASSERT_TRUE(LProcess.waitForStarted());
    ASSERT_TRUE(SpinUntil([&] { return QFileInfo(LState).size() > 0; }, 30000))
        << LProcess.readAllStandardError().constData();
    // On Unix QProcess::terminate sends SIGTERM.
    LProcess.terminate();
    ASSERT_TRUE(LProcess.waitForFinished(30000));
    EXPECT_EQ(LProcess.exitStatus(), QProcess::NormalExit) << LNoIni;
    EXPECT_EQ(LProcess.exitCode(), 0) << LProcess.readAllStandardError().constData();
    if (LNoIni)
    {
      // With -noini nothing is written, since the config folder was emptied.
      EXPECT_FALSE(QFileInfo::exists(LSettings));
      continue;
    }
    TIniFile LIni(LSettings);
    EXPECT_FALSE(LIni.ReadString("Scrivora", "Version", "").isEmpty());
    EXPECT_EQ(LIni.ReadInteger(LMonitor, "Width", 0), 640);
    EXPECT_EQ(LIni.ReadInteger(LMonitor, "Height", 0), 480);
    EXPECT_TRUE(LIni.ValueExist("Options", "ShowStatusbar"));
    QStringList LLines;
    LIni.ReadSectionValues("CommandPromptItems", LLines);
    EXPECT_EQ(LLines, (QStringList{"0=a", "2=c"}));
  }
}

// A window in a child process ended by a signal: its modified document is
// copied, and comes back modified at the next start; a copy that cannot be
// made is told on standard error and the exit code is 1.
TEST(MainWindowCloseSignal, ASignalCopiesTheModifiedDocuments)
{
  // Skipped when running under QEMU.
  if (RunsUnderQemu())
    GTEST_SKIP() << QemuSignalSkipReason;
  struct TRow
  {
    const char* Signal;
    bool HotSavesIsAFile;
    int ExitCode;
  };
  // TERM and HUP both copy and exit with 0; TERM with HotSaves blocked by a file exits with 1.
  const TRow LRows[] = {{"TERM", false, 0}, {"HUP", false, 0}, {"TERM", true, 1}};
  for (const TRow& LRow : LRows)
  {
    QTemporaryDir LHome;
    const QString LFile = LHome.filePath("a.txt");
    {
      QFile LOut(LFile);
      ASSERT_TRUE(LOut.open(QIODevice::WriteOnly));
      LOut.write("hello\n");
    }
    // The probe keeps its HotSaves under config/probe of the given home.
    const QString LHotSaves = LHome.filePath("config/probe/HotSaves");
    if (LRow.HotSavesIsAFile)
    {
      QDir().mkpath(LHome.filePath("config/probe"));
      QFile LBlock(LHotSaves);
      ASSERT_TRUE(LBlock.open(QIODevice::WriteOnly));
    }
    // The probe opens the file, types the text in front of it, then raises the signal.
    const TProbeRun LRun = RunProbeProgram(
        {"main-window", "open:" + LFile, "type:XYé中😀", "signal:" + QString(LRow.Signal)}, LHome.path());
    EXPECT_EQ(LRun.ExitCode, LRow.ExitCode) << LRun.Error.constData();
    // The signal never touches the original.
    EXPECT_EQ(ReadAll(LFile), "hello\n");
    if (LRow.HotSavesIsAFile)
    {
      // Standard error names the HotSaves path that could not be used.
      EXPECT_TRUE(LRun.Error.contains(LHotSaves.toUtf8())) << LRun.Error.constData();
      continue;
    }
    // Typed as a keyboard and an input method give it; the copy holds it all.
    EXPECT_EQ(ReadAll(LHotSaves + "/a.txt"), "\xEF\xBB\xBF" + QStringLiteral("XYé中😀hello\n").toUtf8()) << LRow.Signal;
    EXPECT_EQ(QFile::permissions(LHotSaves + "/a.txt") & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // The next start prints its state as JSON on the first output line.
    const TProbeRun LNext = RunProbeProgram({"main-window", "state"}, LHome.path());
    ASSERT_EQ(LNext.ExitCode, 0) << LNext.Error.constData();
    const QJsonArray LTabs = TabsOfState(LNext.Lines().value(0).toUtf8(), 0);
    ASSERT_EQ(LTabs.size(), 1) << LNext.Out.constData();
    EXPECT_EQ(LTabs.at(0).toObject().value("file").toString(), LFile);
    EXPECT_TRUE(LTabs.at(0).toObject().value("modified").toBool());
    // The tab keeps the original file's encoding name, although the copy carries the UTF-8 mark.
    EXPECT_EQ(LTabs.at(0).toObject().value("encoding").toString(), "Unicode (UTF-8 without BOM)");
  }
}

// The same through the window in a child process that is not root, so that a
// read-only folder refuses it: the document's own folder for a save, the
// settings folder for the copy.
TEST(MainWindowCloseReadOnly, AReadOnlyFolderKeepsTheWindowAndTheDocument)
{
  // Root ignores folder permissions, so as root the child runs under another user id through
  // setpriv.
  const bool LRoot = ::geteuid() == 0;
  if (LRoot && QStandardPaths::findExecutable("setpriv").isEmpty())
    GTEST_SKIP() << "setpriv is not installed";
  struct TRow
  {
    const char* Name;
    QByteArray Settings;
    QString Answers;
    bool SettingsReadOnly;
  };
  // The save row answers yes to both the close and the session end; the copy row answers nothing
  // and makes the settings folder read-only.
  const TRow LRows[] = {{"save", "[Options]\r\nHotExit=False\r\n", "yes,yes", false},
                        {"copy", "[Options]\r\nHotExit=True\r\n", "", true}};
  for (const TRow& LRow : LRows)
  {
    QTemporaryDir LHome;
    const auto LPath = [&LHome](const QString& ARelative) { return LHome.filePath(ARelative); };
    QDir().mkpath(LPath("ro"));
    QDir().mkpath(LPath("config/probe"));
    QDir().mkpath(LPath("data"));
    {
      QFile LFile(LPath("ro/a.txt"));
      ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
      LFile.write("old\n");
      QFile LSettings(LPath("config/probe/probe.ini"));
      ASSERT_TRUE(LSettings.open(QIODevice::WriteOnly));
      LSettings.write(LRow.Settings);
    }
    // Mode 0755 lets the child's user enter the home.
    ASSERT_EQ(::chmod(QFile::encodeName(LHome.path()).constData(), 0755), 0);
    // The file itself stays writable; only the folder is made read-only below.
    ASSERT_EQ(::chmod(QFile::encodeName(LPath("ro/a.txt")).constData(), 0666), 0);
    // As root, the settings and data folders go to the child's user id so that only the read-only
    // folder refuses it.
    for (const char* LOwned : {"config", "config/probe", "config/probe/probe.ini", "data"})
    {
      if (LRoot)
      {
        ASSERT_EQ(::chown(QFile::encodeName(LPath(LOwned)).constData(), 65534, 65534), 0);
      }
    }
    ASSERT_EQ(::chmod(QFile::encodeName(LPath("ro")).constData(), 0555), 0);
    if (LRow.SettingsReadOnly)
    {
      ASSERT_EQ(::chmod(QFile::encodeName(LPath("config/probe")).constData(), 0555), 0);
    }
    // Restores write access on leaving the scope, so the temporary folder can be removed.
    const auto LWritable = qScopeGuard(
        [&]
        {
          ::chmod(QFile::encodeName(LPath("ro")).constData(), 0755);
          ::chmod(QFile::encodeName(LPath("config/probe")).constData(), 0755);
        });
    QStringList LArguments = {ProbePath(), "main-window"};
    if (!LRow.Answers.isEmpty())
      LArguments += QStringList{"--answers", LRow.Answers};
    // Opens, types, tries to close, tries to end the session, then prints the state.
    LArguments += QStringList{"open:" + LPath("ro/a.txt"), "type:new ", "close", "sessionend", "state"};
    if (LRoot)
      LArguments = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + LArguments;
    QProcess LProcess;
    QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
    LEnvironment.insert("XDG_CONFIG_HOME", LPath("config"));
    LEnvironment.insert("XDG_DATA_HOME", LPath("data"));
    LEnvironment.insert("QT_QPA_PLATFORM", "offscreen");
    LProcess.setProcessEnvironment(LEnvironment);
    // When not root, takeFirst removes the probe path from the arguments and starts it as the
    // program.
    LProcess.start(LRoot ? QStandardPaths::findExecutable("setpriv") : LArguments.takeFirst(), LArguments);
    ASSERT_TRUE(LProcess.waitForFinished(60000));
    const QStringList LLines = QString::fromUtf8(LProcess.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Refusals do not make the child fail: it still ends with 0.
    ASSERT_EQ(LProcess.exitCode(), 0) << LProcess.readAllStandardError().constData();
    EXPECT_TRUE(LLines.contains("close refused")) << LLines.join('\n').toStdString();
    EXPECT_TRUE(LLines.contains("sessionend refused")) << LLines.join('\n').toStdString();
    // At least one permission error for the close and one for the session end.
    EXPECT_GE(LLines.filter(QRegularExpression("^error .*ermission")).size(), 2) << LLines.join('\n').toStdString();
    // The state is the output line that starts with "{".
    const QJsonArray LTabs = TabsOfState(LLines.filter(QRegularExpression("^\\{")).value(0).toUtf8(), 0);
    ASSERT_EQ(LTabs.size(), 1) << LRow.Name;
    EXPECT_TRUE(LTabs.at(0).toObject().value("modified").toBool()) << LRow.Name;
    EXPECT_EQ(ReadAll(LPath("ro/a.txt")), "old\n") << LRow.Name;
    // No other file is left behind in the read-only folder.
    EXPECT_EQ(QDir(LPath("ro")).entryList(QDir::Files), QStringList{"a.txt"}) << LRow.Name;
  }
}
