// The main window's file handlers: the generated list menus, favourites,
// renaming a tab, save of a server's document, the file-opening time and
// opening every file of a folder.

#include "Scrivora.Main.h"

#include "FileDialog.h"
#include "ModalRunner.h"
#include "MyControl.ProgressBar.h"
#include "Scrivora.Dialog.ItemList.h"
#include "Scrivora.Directory.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Files.h"
#include "Scrivora.Main.StatusBar.h"
#include "Scrivora.Options.Container.h"

#include "MainFormHome.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace MainWindowFilesTest
{
namespace
{

const QString CLicences = QStringLiteral("/usr/share/common-licenses/");

QByteArray ReadFileBytes(const QString& AFile)
{
  QFile LFile(AFile);
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
}

// A settings file and documents of one probe run.
class TFilesHome
{
public:
  // ASettings is written as it is, so it must carry its own [Options] header.
  explicit TFilesHome(const QByteArray& ASettings)
  {
    QDir().mkpath(FDir.filePath("config/probe"));
    QFile LFile(FDir.filePath("config/probe/probe.ini"));
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(ASettings);
  }
  QString Path(const QString& AName) const { return FDir.filePath(AName); }
  // QFile::copy does not overwrite an existing file; the path is returned even when the copy
  // failed.
  QString Copy(const QString& ASource, const QString& AName) const
  {
    EXPECT_TRUE(QFile::copy(ASource, Path(AName)));
    return Path(AName);
  }
  // The inputs are joined with commas and answer the run's input prompts in order, such as the new
  // name asked for by Rename tab.
  TProbeRun Run(const QStringList& ASteps, const QStringList& AInputs = {}) const
  {
    QStringList LArguments{"main-window", "--arg", "-mi"};
    if (!AInputs.isEmpty())
      LArguments << "--inputs" << AInputs.join(u',');
    TProbeOptions LOptions;
    LOptions.Home = FDir.path();
    LOptions.WorkingDirectory = FDir.path();
    return RunProbeProgram(LArguments + ASteps, LOptions);
  }

private:
  QTemporaryDir FDir;
};

QList<QJsonObject> FilesStates(const TProbeRun& ARun)
{
  QList<QJsonObject> LStates;
  for (const QString& LLine : ARun.Lines())
    if (LLine.startsWith(u'{'))
      LStates.append(QJsonDocument::fromJson(LLine.toUtf8()).object());
  return LStates;
}

// "text|data" of each item of a menu of the state; "-" for a divider.
QStringList MenuItems(const QJsonObject& AState, const QString& AMenu)
{
  // A plain string item is a divider. Other items give "text|data", so Properties... with no data
  // reads "Properties...|".
  QStringList LItems;
  for (const QJsonValue& LItem : AState.value("menus").toObject().value(AMenu).toArray())
    LItems.append(LItem.isString()
                      ? LItem.toString()
                      : LItem.toObject().value("text").toString() + u'|' + LItem.toObject().value("data").toString());
  return LItems;
}

// Caption of the first tab of the first column. A missing column or tab gives an empty string.
QString FirstCaption(const QJsonObject& AState)
{
  return AState.value("columns")
      .toArray()
      .at(0)
      .toObject()
      .value("tabs")
      .toArray()
      .at(0)
      .toObject()
      .value("caption")
      .toString();
}

} // namespace

TEST(MainWindowFiles, OpeningTimeShowsMinutesOnlyWhenThereAreAny)
{
  // 65250 ms gives "1 min 5.250 s". 3661000 ms gives "61 min 1.000 s", so minutes are never turned
  // into hours. 59999 ms stays below a minute and has no minutes part.
  const std::pair<int64_t, const char*> LRows[] = {
      {65250, "1 min 5.250 s"}, {750, "0.750 s"}, {3661000, "61 min 1.000 s"}, {0, "0.000 s"}, {59999, "59.999 s"}};
  for (const auto& [LMilliseconds, LText] : LRows)
    EXPECT_EQ(FormatFileOpeningTime(LMilliseconds, QStringLiteral("min"), QStringLiteral("s")), QLatin1String(LText))
        << LMilliseconds;
}

TEST(MainWindowFiles, ListMenuCaptionsHaveKeysUpToTheLastOne)
{
  // Position 0 gives the key "0", 10 gives "a", 32 gives "x", 34 gives "z", and 35 gets no key. An
  // "&" in the entry is doubled.
  const std::tuple<int32_t, const char*, const char*> LRows[] = {
      {0, "a&b", "0 a&&b"}, {10, "x", "a x"}, {32, "x", "x x"}, {34, "x", "z x"}, {35, "x", "x"}};
  for (const auto& [LPosition, LEntry, LCaption] : LRows)
    EXPECT_EQ(ListMenuItemCaption(LPosition, QString::fromLatin1(LEntry)), QLatin1String(LCaption)) << LPosition;
}

TEST(MainWindowFiles, TheThreeListsFillTheirMenusAndNoIniLeavesThemEmpty)
{
  if (!QFileInfo::exists(CLicences + "GPL-3") || !QFileInfo::exists(CLicences + "Apache-2.0"))
    GTEST_SKIP() << "no licence texts";
  QTemporaryDir LFiles;
  const QString LCopy = LFiles.filePath("a&b.txt");
  ASSERT_TRUE(QFile::copy(CLicences + "Apache-2.0", LCopy));
  // Favourite 1 names a file that does not exist and is left out of the menu, so the copy moves up
  // to key 1. Its caption doubles the "&" while its data keeps the real path.
  QByteArray LSettings = "[Options]\r\n[FileFavouriteFiles]\r\n0=" + (CLicences + "GPL-3").toUtf8() +
                         "\r\n1=" + LFiles.filePath("missing.txt").toUtf8() + "\r\n2=" + LCopy.toUtf8() +
                         "\r\n[CommandPromptItems]\r\n";
  // 36 prompt items, item1 to item36, at positions 0 to 35.
  for (int32_t LIndex = 0; LIndex < 36; ++LIndex)
    LSettings += QByteArray::number(LIndex) + "=item" + QByteArray::number(LIndex + 1) + "\r\n";
  TFilesHome LHome(LSettings);
  const QList<QJsonObject> LStates = FilesStates(LHome.Run({"state"}));
  ASSERT_EQ(LStates.size(), 1);
  const QStringList LFavourites{"0 " + CLicences + "GPL-3|" + CLicences + "GPL-3",
                                "1 " + LFiles.filePath("a&&b.txt") + "|" + LCopy, "-", "Properties...|"};
  for (const char* LMenu : {"PopupMenuFileFavourites", "MenuItemMainMenuFileFavourites", "MenuItemFileFavourites"})
    EXPECT_EQ(MenuItems(LStates[0], QString::fromLatin1(LMenu)), LFavourites) << LMenu;
  for (const char* LMenu : {"PopupMenuCommandPrompt", "MenuItemMainMenuFileCommandPromptItems"})
  {
    const QStringList LItems = MenuItems(LStates[0], QString::fromLatin1(LMenu));
    // 36 items, plus the divider and Properties..., make 38.
    ASSERT_EQ(LItems.size(), 38) << LMenu;
    EXPECT_EQ(LItems[10], QStringLiteral("a item11|item11"));
    EXPECT_EQ(LItems[32], QStringLiteral("x item33|item33"));
    EXPECT_EQ(LItems[34], QStringLiteral("z item35|item35"));
    EXPECT_EQ(LItems[35], QStringLiteral("item36|item36"));
    EXPECT_EQ(LItems.mid(36), (QStringList{"-", "Properties...|"}));
  }
  // The default items of the user's shell, as no section names any.
  EXPECT_EQ(
      MenuItems(LStates[0], "PopupMenuPowerShell"),
      (QStringList{"0 ps -e --forest|ps -e --forest", "1 journalctl -b -n 30 --no-pager|journalctl -b -n 30 --no-pager",
                   "2 ip -brief address|ip -brief address",
                   "3 systemctl list-units --type=service --state=running --no-pager|systemctl list-units "
                   "--type=service --state=running --no-pager",
                   "4 cat /sys/class/dmi/id/bios_version|cat /sys/class/dmi/id/bios_version",
                   "5 hostnamectl|hostnamectl", "-", "Properties...|"}));

  // The same home is started with -noini. The favourite and prompt lists are empty then, and so is
  // the user's shell list, which otherwise shows its default items.
  TProbeOptions LOptions;
  LOptions.Home = LHome.Path(QString());
  const QList<QJsonObject> LNoIni =
      FilesStates(RunProbeProgram({"main-window", "--arg", "-mi", "--arg", "-noini", "state"}, LOptions));
  ASSERT_EQ(LNoIni.size(), 1);
  for (const char* LMenu : {"PopupMenuFileFavourites", "PopupMenuCommandPrompt", "PopupMenuPowerShell"})
    EXPECT_TRUE(MenuItems(LNoIni[0], QString::fromLatin1(LMenu)).isEmpty()) << LMenu;
}

TEST(MainWindowFiles, FavouritesKeepOneEntryAndRemoveIt)
{
  TFilesHome LHome("[Options]\r\n");
  const QString LFile = LHome.Copy(CLicences + "GPL-3", "gpl.txt");
  // The document is added twice but listed once. After it is removed, the divider goes as well and
  // only Properties... remains.
  const QList<QJsonObject> LStates =
      FilesStates(LHome.Run({"open:" + LFile, "action:ActionFileAddToFavourites", "action:ActionFileAddToFavourites",
                             "state", "action:ActionFileRemoveFromFavourites", "state"}));
  ASSERT_EQ(LStates.size(), 2);
  EXPECT_EQ(MenuItems(LStates[0], "PopupMenuFileFavourites"),
            (QStringList{"0 " + LFile + "|" + LFile, "-", "Properties...|"}));
  EXPECT_EQ(MenuItems(LStates[1], "PopupMenuFileFavourites"), QStringList{"Properties...|"});
}

TEST(MainWindowFiles, RenameTabChangesOnlyTheCaption)
{
  // DocShowFileExtension=False makes the first caption "notes". The prompt's answer "plan.txt"
  // then shows as "plan", with "~" because the typed text marks the document as changed.
  TFilesHome LHome("[Options]\r\nDocShowFileExtension=False\r\n");
  const QString LFile = LHome.Path("notes.txt");
  {
    QFile LOut(LFile);
    ASSERT_TRUE(LOut.open(QIODevice::WriteOnly));
    LOut.write("notes\n");
  }
  // The first state lets the refresh after typing run.
  const TProbeRun LRun =
      LHome.Run({"open:" + LFile, "type:more ", "state", "action:ActionFileRenameTab", "state"}, {"plan.txt"});
  // The prompt shows the current caption after a tab character.
  EXPECT_TRUE(LRun.Lines().contains(QStringLiteral("ask input Rename tab\tnotes"))) << LRun.Out.toStdString();
  const QList<QJsonObject> LStates = FilesStates(LRun);
  ASSERT_EQ(LStates.size(), 2);
  EXPECT_EQ(FirstCaption(LStates[1]), QStringLiteral("plan~"));
  EXPECT_TRUE(QFileInfo::exists(LFile));
  // Only the caption changes: notes.txt stays and no plan.txt is written.
  EXPECT_FALSE(QFileInfo::exists(LHome.Path("plan.txt")));
}

TEST(MainWindowFiles, SaveOfAServersDocumentNeverWritesTheLocalFile)
{
  TFilesHome LHome("[Options]\r\n");
  const QString LFile = LHome.Copy(CLicences + "GPL-3", "remote.txt");
  const QByteArray LBefore = ReadFileBytes(LFile);
  const TProbeRun LRun =
      LHome.Run({"open:" + LFile, "type:changed ", "sftp", "state", "action:ActionFileSave", "state"});
  const QList<QJsonObject> LStates = FilesStates(LRun);
  ASSERT_EQ(LStates.size(), 2) << LRun.Error.toStdString();
  EXPECT_EQ(ReadFileBytes(LFile), LBefore);
  EXPECT_TRUE(FirstCaption(LStates[1]).endsWith(u'~')) << FirstCaption(LStates[1]).toStdString();
  bool LTold = false;
  for (const QString& LLine : LRun.Lines())
    LTold = LTold || LLine.startsWith(QLatin1String("error "));
  EXPECT_TRUE(LTold) << LRun.Out.toStdString();
}

TEST(MainWindowFiles, OpeningTimeReachesTheHintPanel)
{
  TMainFormHome LHome;
  LHome.StartWithSettings("[Options]\r\nStatusBarShowFileOpeningTime=True\r\n");
  const QString LFile = LHome.File("apache.txt", ReadFileBytes(CLicences + "Apache-2.0"));
  TMainForm LForm({"-mi"});
  LForm.show();
  // The open dialog is replaced by one that returns the file, and the previous runner is put back
  // right after.
  const TOpenDialogRunner LPrevious =
      SetOpenDialogRunner([LFile](const TOpenDialogRequest&) { return QStringList{LFile}; });
  ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionFileOpen")));
  SetOpenDialogRunner(LPrevious);
  const QString LHint = LForm.StatusPanels()->Panel(FStatusPanelHint).Text;
  // Expects seconds with exactly three decimals and no minutes part.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d{3} s$")).match(LHint).hasMatch()) << LHint.toStdString();
}

TEST(MainWindowFiles, OpenAllFilesOpensTheRegularFilesOfTheFolder)
{
  TMainFormHome LHome;
  LHome.StartWithSettings("[Options]\r\n");
  const QString LFolder = LHome.Work() + "/licences";
  for (const char* LName : {"GPL-3", "Apache-2.0", "BSD"})
    LHome.File(QStringLiteral("licences/") + QLatin1String(LName), ReadFileBytes(CLicences + LName));
  QDir().mkpath(LFolder + "/sub");
  // A named pipe sits beside a subfolder. Only the three regular files may be opened; reading from
  // the pipe would block.
  ASSERT_EQ(mkfifo(QFile::encodeName(LFolder + "/pipe").constData(), 0600), 0);
  TMainForm LForm({"-mi"});
  LForm.show();
  LForm.Directory()->OpenDirectory(QStringLiteral("L"), LFolder, LFolder, 1, false, 0, QStringLiteral("*.*"));
  ASSERT_FALSE(LForm.Directory()->SelectedPath().isEmpty());
  const int32_t LBefore = LForm.PageControlEditor(1)->count();
  int32_t LShown = 0;
  // Counts how often the progress bar is shown, then passes the call on to any handler that was
  // already set.
  LForm.ProgressBar()->OnShow = [&LShown, AWindow = LForm.ProgressBar()->OnShow](QObject* ASender)
  {
    ++LShown;
    if (AWindow)
      AWindow(ASender);
  };
  ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionDirectoryOpenAllFiles")));
  // The untouched untitled tab is taken over by the first file.
  EXPECT_EQ(LForm.PageControlEditor(1)->count(), LBefore + 2);
  EXPECT_EQ(LForm.PageControlEditor(1)->currentIndex(), 0);
  // The progress bar is shown once for the whole folder and is hidden again afterwards.
  EXPECT_EQ(LShown, 1);
  EXPECT_FALSE(LForm.ProgressBar()->isVisible());
}

TEST(MainWindowFiles, TheItemListDialogsReplaceTheListsOnlyOnOK)
{
  struct TRow
  {
    TEditorCommand Command;
    const char* Menu;
    // A pointer to a member, so each row names the options list its dialog edits.
    QStringList TOptionsContainer::*List;
    const char* Caption;
  };
  const TRow LRows[] = {{TEditorCommand::ecCommandPromptProperties, "PopupMenuCommandPrompt",
                         &TOptionsContainer::CommandPromptStrings, "Command prompt items"},
                        {TEditorCommand::ecPowerShellProperties, "PopupMenuPowerShell",
                         &TOptionsContainer::PowerShellStrings, "PowerShell items"},
                        {TEditorCommand::ecFavouriteProperties, "PopupMenuFileFavourites",
                         &TOptionsContainer::FavouriteFileStrings, "Favourite items"},
                        {TEditorCommand::ecReopenProperties, "PopupMenuFileReopen",
                         &TOptionsContainer::ReopenFileStrings, "Reopen items"}};
  TMainFormHome LHome;
  LHome.StartWithSettings("[Options]\r\n");
  const QString LFile = LHome.File("entry.txt");
  TMainForm LForm({"-mi"});
  LForm.show();
  for (const TRow& LRow : LRows)
    for (const bool LOK : {false, true})
    {
      const QStringList LBefore = OptionsContainer().*LRow.List;
      QString LCaption;
      SetModalRunner(
          [&](QDialog* ADialog)
          {
            LCaption = ADialog->windowTitle();
            // The fake dialog fills its list with the single file before it answers.
            static_cast<TItemListDialog*>(ADialog)->SetItems({LFile});
            return LOK ? QDialog::Accepted : QDialog::Rejected;
          });
      LForm.ProcessCommand(LRow.Command);
      SetModalRunner({});
      EXPECT_EQ(LCaption, QLatin1String(LRow.Caption));
      EXPECT_EQ(OptionsContainer().*LRow.List, LOK ? QStringList{LFile} : LBefore) << LRow.Menu;
      // Reads the menu back from the window's state after the command, so an accepted list must
      // also rebuild the menu.
      const QJsonArray LMenu = QJsonDocument::fromJson(LForm.TestStateJson())
                                   .object()
                                   .value("menus")
                                   .toObject()
                                   .value(QLatin1String(LRow.Menu))
                                   .toArray();
      if (LOK)
      {
        EXPECT_EQ(LMenu.at(0).toObject().value("data").toString(), LFile) << LRow.Menu;
      }
    }
}

} // namespace MainWindowFilesTest
