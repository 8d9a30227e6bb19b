// The directory panel over a page control with its trailing page: tabs
// restored from and saved to the settings file, closed, given new folders,
// and the tab dialog's checks.

#include "MainFormHome.h"
#include "ModalRunner.h"
#include "MyControl.ComboBox.h"
#include "MyControl.Edit.h"
#include "MyControl.FileControl.h"
#include "MyControl.PageControl.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.Dialog.DirectoryTab.SFTP.h"
#include "Scrivora.Dialog.DirectoryTab.h"
#include "Scrivora.Dialog.NewFolder.h"
#include "Scrivora.Dialog.Upload.h"
#include "Scrivora.Directory.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <gtest/gtest.h>

namespace DirectoryPanelTest
{
namespace
{

// The page control with its trailing page, as the main window makes it.
struct TPanel
{
  // The page control owns every tab, including the trailing "+" page added first.
  TMyPageControl PageControl;
  TDirectory* Directory = nullptr;

  // Builds the trailing button page before the directory panel, as the main window does, so the
  // panel's own tabs go in front of it. The control is resized and shown so the tree views inside
  // the tabs have a real size.
  TPanel()
  {
    auto* LPage = new TMyTabSheet();
    LPage->SetTabType(TTabType::ttButton);
    LPage->SetCaption(QStringLiteral("+"));
    LPage->SetPageControl(&PageControl);
    Directory = new TDirectory(&PageControl, nullptr);
    PageControl.resize(300, 500);
    PageControl.show();
  }
};

// Returns the LastPaths section of the home's settings file as key=value lines in file order,
// joined by newlines.
QString LastPaths(TMainFormHome& AHome)
{
  TIniFile LIni(AHome.Settings());
  QStringList LLines;
  LIni.ReadSectionValues(QStringLiteral("LastPaths"), LLines);
  return LLines.join(u'\n');
}

// Each LastPaths line holds, in order: the caption, the root, the last path, the drives position,
// the exclude flag, the file-type position, and the mask. The mask may itself contain ';'.
TEST(DirectoryPanel, TabsComeBackFromTheirLinesAndGoBackWithTheLinesThatCouldNotOpen)
{
  TMainFormHome LHome;
  const QString W = LHome.Work() + u'/';
  QDir().mkpath(W + QStringLiteral("one/sub"));
  QDir().mkpath(W + QStringLiteral("two"));
  QDir().mkpath(W + QStringLiteral("three"));
  // "Short" has too few fields and is dropped. "Gone" has a root that does not exist, so it opens
  // no tab, but its line is written back. ActiveDirectoryIndex 1 picks the second tab that opened,
  // "Two".
  LHome.StartWithSettings(QStringLiteral("[LastPaths]\n"
                                         "0=One;%1one/;%1one/sub/;1;0;2;*.txt;*.log\n"
                                         "1=Two;%1two/;%1two/;2;-1\n"
                                         "2=Short;%1two/\n"
                                         "3=Three;%1three/;%1three/gone/;1;0;0;*.*\n"
                                         "4=Gone;%1gone/;%1gone/;1;0;0;*.*\n"
                                         "[Options]\nActiveDirectoryIndex=1\n")
                              .arg(W)
                              .toUtf8());
  {
    TPanel LPanel;
    LPanel.Directory->ReadIniFile();
    const QList<TDirectoryTabSheet*> LTabs = LPanel.Directory->TabSheets();
    ASSERT_EQ(LTabs.size(), 3);
    EXPECT_EQ(LTabs[0]->Caption(), "One");
    EXPECT_EQ(LTabs[0]->FileTreeView->FileType(), "*.txt;*.log");
    EXPECT_EQ(LTabs[0]->FileTypePosition(), 2);
    EXPECT_EQ(LTabs[0]->FileTreeView->SelectedPath(), W + QStringLiteral("one/sub/"));
    // Five fields: no file-type box, every file.
    EXPECT_EQ(LTabs[1]->FileTypePosition(), 0);
    EXPECT_EQ(LTabs[1]->FileTreeView->FileType(), "*.*");
    EXPECT_TRUE(LTabs[1]->FileTreeView->ExcludeOtherBranches());
    EXPECT_EQ(LTabs[1]->DrivePosition(), 2);
    // A gone last path opens at the root.
    EXPECT_EQ(LTabs[2]->Caption(), "Three");
    EXPECT_EQ(LTabs[2]->FileTreeView->SelectedPath(), W + QStringLiteral("three/"));
    EXPECT_EQ(LPanel.Directory->ActiveTabSheet(), LTabs[1]);
    // Three directory tabs plus the trailing page make 4.
    EXPECT_EQ(LPanel.PageControl.PageCount(), 4);
    LPanel.Directory->WriteIniFile();
  }
  // Keys are renumbered from 0, and Short is gone. Two gains the default file-type fields "0;*.*"
  // while keeping its "-1". Three is saved with its root as its last path. Gone follows the tabs
  // that opened.
  EXPECT_EQ(LastPaths(LHome), QStringLiteral("0=One;%1one/;%1one/sub/;1;0;2;*.txt;*.log\n"
                                             "1=Two;%1two/;%1two/;2;-1;0;*.*\n"
                                             "2=Three;%1three/;%1three/;1;0;0;*.*\n"
                                             "3=Gone;%1gone/;%1gone/;1;0;0;*.*")
                                  .arg(W));
}

// A ';' or '%' inside a path would break the field split. The saved line must escape them as %3B
// and %25, and reading restores the original path.
TEST(DirectoryPanel, PathsHoldingTheSeparatorSurviveASaveAndARestore)
{
  TMainFormHome LHome;
  const QString LFolder = LHome.Work() + QStringLiteral("/a;b%c/");
  QDir().mkpath(LFolder);
  LHome.StartWithSettings("[Options]\n");
  {
    TPanel LPanel;
    LPanel.Directory->OpenDirectory(QStringLiteral("Odd"), LFolder, LFolder, 1, false, 0, QStringLiteral("*.*"));
    LPanel.Directory->WriteIniFile();
  }
  EXPECT_TRUE(LastPaths(LHome).contains(QStringLiteral("/a%3Bb%25c/;")));
  TPanel LPanel;
  LPanel.Directory->ReadIniFile();
  ASSERT_EQ(LPanel.Directory->TabSheets().size(), 1);
  EXPECT_EQ(LPanel.Directory->RootDirectory(), LFolder);
}

// CloseDirectory(-1) closes the active tab after a yes/no question. It returns false and keeps the
// tab on No.
TEST(DirectoryPanel, ClosingNeverLeavesTheTrailingPageActive)
{
  TMainFormHome LHome;
  LHome.StartWithSettings("[Options]\n");
  TPanel LPanel;
  for (const char* LName : {"A", "B"})
    LPanel.Directory->OpenDirectory(QString::fromLatin1(LName), LHome.Work(), QString(), 1, false, 0,
                                    QStringLiteral("*.*"));
  TMessageDialogAnswerer LAnswers;
  LAnswers.Queue(mrNo);
  EXPECT_FALSE(LPanel.Directory->CloseDirectory(-1));
  EXPECT_EQ(LAnswers.Questions().value(0).Message, "Close directory B, are you sure?");
  LAnswers.Queue(mrYes);
  ASSERT_TRUE(LPanel.Directory->CloseDirectory(-1));
  // After B closes, the active page must be A at index 0, not the trailing "+" page.
  EXPECT_EQ(LPanel.PageControl.currentIndex(), 0);
  LAnswers.Queue(mrYes);
  ASSERT_TRUE(LPanel.Directory->CloseDirectory(-1));
  EXPECT_EQ(LPanel.PageControl.PageCount(), 1);
  // With only the trailing page left, no page is active and the panel reports no directory and an
  // empty selected path.
  EXPECT_EQ(LPanel.PageControl.ActivePage(), nullptr);
  EXPECT_FALSE(LPanel.Directory->IsAnyDirectory());
  EXPECT_EQ(LPanel.Directory->SelectedPath(), QString());
  // The trailing page never closes.
  EXPECT_FALSE(LPanel.Directory->CloseDirectory(0));
}

// "New folder" and "New folder (2)" already exist, so the next free name is "New folder (3)". It
// must be made inside the tab's root and then selected.
TEST(DirectoryPanel, ANewFolderTakesTheNextFreeNumberWithinTheTabsRoot)
{
  TMainFormHome LHome;
  LHome.StartWithSettings("[Options]\n");
  const QString LRoot = LHome.Work() + u'/';
  QDir().mkpath(LRoot + QStringLiteral("New folder"));
  QDir().mkpath(LRoot + QStringLiteral("New folder (2)"));
  TPanel LPanel;
  LPanel.Directory->OpenDirectory(QStringLiteral("W"), LRoot, LRoot, 1, false, 0, QStringLiteral("*.*"));
  LPanel.Directory->NewFolder();
  EXPECT_TRUE(QFileInfo(LRoot + QStringLiteral("New folder (3)")).isDir());
  EXPECT_EQ(LPanel.Directory->RootDirectory(), LRoot);
  EXPECT_EQ(LPanel.Directory->SelectedPath(), LRoot + QStringLiteral("New folder (3)/"));
  // The name is being edited.
  EXPECT_TRUE(LPanel.Directory->TabSheets().first()->FileTreeView->IsEditing());
}

// The modal runner answers both dialogs. The first call must look like a new tab, named "/" with
// drives at index 1. The second must show the values entered the first time.
TEST(DirectoryPanel, OpeningAndEditingATabGoThroughTheTabDialog)
{
  TMainFormHome LHome;
  LHome.StartWithSettings("[Options]\n");
  const QString LRoot = LHome.Work() + u'/';
  QDir().mkpath(LRoot + QStringLiteral("sub"));
  TPanel LPanel;
  QStringList LCaptions;
  // The dialog as a person fills it: a new tab's defaults, then the edit.
  SetModalRunner(
      [&](QDialog* ADialog)
      {
        auto* LDialog = qobject_cast<TDirectoryTabDialog*>(ADialog);
        if (!LDialog)
          return int(mrCancel);
        LCaptions.append(LDialog->windowTitle());
        // Counting the captured titles tells the first call (Open) from the second (Edit).
        if (LCaptions.size() == 1)
        {
          EXPECT_EQ(LDialog->EditTabName->text(), "/");
          EXPECT_EQ(LDialog->ComboBoxDrives->currentIndex(), 1);
          LDialog->EditTabName->setText(QStringLiteral("Work"));
          LDialog->EditRootDirectory->setText(LRoot);
        }
        else
        {
          EXPECT_EQ(LDialog->EditTabName->text(), "Work");
          EXPECT_EQ(LDialog->EditRootDirectory->text(), LRoot);
          LDialog->EditTabName->setText(QStringLiteral("Sub"));
          LDialog->EditRootDirectory->setText(LRoot + QStringLiteral("sub"));
          LDialog->ComboBoxFileMask->setCurrentIndex(2);
          LDialog->CheckBoxExcludeOtherDirectoryBranches->setChecked(true);
        }
        // Clicking OK runs the dialog's own checks, so result() reflects whether they passed.
        LDialog->ButtonOK->click();
        return LDialog->result();
      });
  LPanel.Directory->OpenDirectory();
  LPanel.Directory->EditDirectory();
  SetModalRunner({});
  EXPECT_EQ(LCaptions, (QStringList{"Open Directory", "Edit Directory"}));
  const QList<TDirectoryTabSheet*> LTabs = LPanel.Directory->TabSheets();
  ASSERT_EQ(LTabs.size(), 1);
  EXPECT_EQ(LTabs[0]->Caption(), "Sub");
  // The root is read back with a trailing '/'. The mask box's index 2 is expected to end up as the
  // tab's file-type position, while the mask stays "*.*".
  EXPECT_EQ(LPanel.Directory->RootDirectory(), LRoot + QStringLiteral("sub/"));
  EXPECT_TRUE(LPanel.Directory->ExcludeOtherBranches());
  EXPECT_EQ(LTabs[0]->FileTypePosition(), 2);
  EXPECT_EQ(LTabs[0]->FileTreeView->FileType(), "*.*");
}

// Each case checks Validate's result and the first message it shows. When no message is shown,
// value(0) yields an empty message, which matches QString::fromLatin1(nullptr) for the valid case.
TEST(DirectoryPanel, TheTabDialogRefusesWhatTheTabCannotHold)
{
  TMainFormHome LHome;
  const QString LRoot = LHome.Work();
  struct TCase
  {
    QString Name;
    QString Root;
    const char* Message;
  };
  // A name that is only spaces counts as empty. ';' is refused because it separates the fields of
  // a LastPaths line.
  const TCase LCases[] = {{QStringLiteral("   "), LRoot, "Enter tab name."},
                          {QStringLiteral("a;b"), LRoot, "A tab name cannot hold \";\"."},
                          {QStringLiteral("Tab"), LRoot + QStringLiteral("/gone"), "Root directory does not exist"},
                          {QStringLiteral("Tab"), LRoot, nullptr}};
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Name.toStdString());
    TDirectoryTabDialog LDialog;
    LDialog.SetTabName(LCase.Name);
    LDialog.SetRootDirectory(LCase.Root);
    TMessageDialogAnswerer LAnswers;
    EXPECT_EQ(LDialog.Validate(), LCase.Message == nullptr);
    EXPECT_EQ(LAnswers.Questions().value(0).Message, QString::fromLatin1(LCase.Message));
  }
  TDirectoryTabDialog LDialog;
  LDialog.SetRootDirectory(LRoot);
  // SetRootDirectory adds a trailing '/'.
  EXPECT_EQ(LDialog.RootDirectory(), LRoot + u'/');
  // The defaults of a new tab: drives at the bottom, no mask box.
  EXPECT_EQ(LDialog.ShowDrives(), 1);
  EXPECT_EQ(LDialog.ShowFileType(), 0);
}

// The SFTP tab dialog repeats the name checks and adds a server check. Its port falls back to 22
// when the field is empty.
TEST(DirectoryPanel, TheConnectionDialogRefusesAMissingNameOrServerAndReadsItsPort)
{
  struct TCase
  {
    const char* Name;
    const char* Server;
    const char* Message;
  };
  const TCase LCases[] = {{"  ", "host", "Enter tab name."},
                          {"a;b", "host", "A tab name cannot hold \";\"."},
                          {"Tab", " ", "Enter server."},
                          {"Tab", "host", nullptr}};
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Name);
    TDirectoryTabSFTPDialog LDialog;
    LDialog.EditTabName->setText(QString::fromLatin1(LCase.Name));
    LDialog.EditServer->setText(QString::fromLatin1(LCase.Server));
    TMessageDialogAnswerer LAnswers;
    EXPECT_EQ(LDialog.Validate(), LCase.Message == nullptr);
    EXPECT_EQ(LAnswers.Questions().value(0).Message, QString::fromLatin1(LCase.Message));
  }
  TDirectoryTabSFTPDialog LDialog;
  EXPECT_EQ(LDialog.Port(), 22);
  EXPECT_TRUE(LDialog.CheckBoxSavePassword->isChecked());
  EXPECT_TRUE(LDialog.CheckBoxShowOutput->isChecked());
  LDialog.EditPort->setText(QStringLiteral("2222"));
  EXPECT_EQ(LDialog.Port(), 2222);
  LDialog.EditPort->clear();
  // Clearing the port field brings back 22 rather than 0.
  EXPECT_EQ(LDialog.Port(), 22);
}

// A failed check leaves result() at 0 after OK is clicked. A passing one sets mrOk.
TEST(DirectoryPanel, TheUploadAndNewFolderDialogsCloseWithOKOnlyForWhatTheyNeed)
{
  struct TCase
  {
    const char* Name;
    const char* Path;
    const char* Message;
    const char* Filename;
  };
  // The path is joined to the name as it is: its separator is the user's to give.
  const TCase LUploads[] = {{" notes.txt ", " /srv/www/ ", nullptr, "/srv/www/notes.txt"},
                            {"notes.txt", "/srv", nullptr, "/srvnotes.txt"},
                            {"  ", "/srv/", "Enter filename.", nullptr},
                            {"notes.txt", " ", "Enter path.", nullptr}};
  for (const TCase& LCase : LUploads)
  {
    SCOPED_TRACE(LCase.Name);
    TUploadDialog LDialog;
    LDialog.EditFilename->setText(QString::fromLatin1(LCase.Name));
    LDialog.EditPath->setText(QString::fromLatin1(LCase.Path));
    TMessageDialogAnswerer LAnswers;
    LDialog.ButtonOK->click();
    EXPECT_EQ(LDialog.result(), LCase.Message ? 0 : int(mrOk));
    EXPECT_EQ(LAnswers.Questions().value(0).Message, QString::fromLatin1(LCase.Message));
    if (LCase.Filename)
    {
      EXPECT_EQ(LDialog.Filename(), QString::fromLatin1(LCase.Filename));
    }
  }
  const TCase LFolders[] = {{nullptr, "   ", "Enter path.", nullptr},
                            {nullptr, " /srv/New folder/ ", nullptr, "/srv/New folder/"}};
  for (const TCase& LCase : LFolders)
  {
    SCOPED_TRACE(LCase.Path);
    TNewFolderDialog LDialog;
    LDialog.EditPath->setText(QString::fromLatin1(LCase.Path));
    TMessageDialogAnswerer LAnswers;
    LDialog.ButtonOK->click();
    EXPECT_EQ(LDialog.result(), LCase.Message ? 0 : int(mrOk));
    EXPECT_EQ(LAnswers.Questions().value(0).Message, QString::fromLatin1(LCase.Message));
    if (LCase.Filename)
    {
      EXPECT_EQ(LDialog.Path(), QString::fromLatin1(LCase.Filename));
    }
  }
  TNewFolderDialog LDialog;
  EXPECT_EQ(LDialog.windowTitle(), QStringLiteral("New folder"));
  // 32767 is QLineEdit's default maximum length.
  EXPECT_EQ(LDialog.EditPath->maxLength(), 32767);
  EXPECT_TRUE(LDialog.windowFlags() & Qt::WindowStaysOnTopHint);
}

// Parse needs at least five fields, and both the drives and exclude fields must be readable. A
// drives value of -1 comes back as 1. The exclude field accepts 0, -1, True and False. Without the
// last two fields, the file-type box is 0 and the mask is "*.*".
TEST(DirectoryPanel, LastPathsLinesReadAsTheirFieldsSay)
{
  struct TCase
  {
    const char* Value;
    bool Read;
    int Drives;
    bool Exclude;
    int FileTypeBox;
    const char* Mask;
  };
  const TCase LCases[] = {
      {"T;/r/;/r/;1;0;2;*.txt;*.log", true, 1, false, 2, "*.txt;*.log"},
      {"T;/r/;/r/;-1;True", true, 1, true, 0, "*.*"},
      {"T;/r/;/r/;2;False;1;*.md", true, 2, false, 1, "*.md"},
      {"T;/r/;/r/", false, 0, false, 0, ""},
      {"T;/r/;/r/;x;0", false, 0, false, 0, ""},
      {"T;/r/;/r/;1;maybe", false, 0, false, 0, ""},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Value);
    TLastPathsLine LLine;
    ASSERT_EQ(LLine.Parse(QString::fromLatin1(LCase.Value)), LCase.Read);
    // A rejected line gives no fields to compare, so the checks below are skipped.
    if (!LCase.Read)
      continue;
    EXPECT_EQ(LLine.ShowDrives, LCase.Drives);
    EXPECT_EQ(LLine.ExcludeOtherBranches, LCase.Exclude);
    EXPECT_EQ(LLine.ShowFileType, LCase.FileTypeBox);
    EXPECT_EQ(LLine.FileType, QString::fromLatin1(LCase.Mask));
  }
}

} // namespace
} // namespace DirectoryPanelTest
