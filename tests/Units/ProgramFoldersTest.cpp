/*
 * Tests the program-folder and file helpers inside this process. It covers tab captions under the
 * show-extension option, AddFilesByExtension over a fixture tree and against a Python walk of real
 * folders, optional library detection with a swappable loader, and the settings and dictionary
 * folders under a redirected XDG_CONFIG_HOME. The shell-menu tests replace the process starter
 * with a recorder and point the file-manager bus at an address where nothing listens. They then
 * either install a chooser that picks an action by object name or drive the real popup with mouse
 * and key events. The option value, library loader, environment variable and starter that the
 * tests swap are all put back afterwards.
 */
#include "ProcessStarter.h"
#include "RaRuraru.FileUtils.h"
#include "RecordingErrorHook.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// Creates an empty file or truncates an existing one. The ASSERT only ends this helper, so the
// failure is recorded but the caller keeps running.
void Touch(const QString& APath)
{
  QFile LFile(APath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly)) << APath.toStdString();
}

TEST(TabCaptionTest, TheFourStepsInOrder)
{
  struct TCase
  {
    const char16_t* Name;
    bool ShowExtension;
    bool Modified;
    const char16_t* Caption;
  };
  // Some worked examples from the table. " a.tar.gz " loses its spaces and only its last
  // extension, giving "a.tar". ".bashrc" and "/srv/site.d/Makefile" keep their names: a leading
  // dot and a dot in a folder name do not count as an extension. An empty modified name gives "~".
  const TCase LCases[] = {
      {u"notes.txt~", false, true, u"notes~"},
      {u"notes.txt", true, false, u"notes.txt"},
      {u" a.tar.gz ", false, false, u"a.tar"},
      {u"~", false, true, u"~"},
      {u"notes.txt~~", true, false, u"notes.txt~"},
      {u".bashrc", false, false, u".bashrc"},
      {u"/home/u/.bashrc", false, true, u"/home/u/.bashrc~"},
      {u"/srv/site.d/Makefile", false, false, u"/srv/site.d/Makefile"},
      {u"Untitled1", false, false, u"Untitled1"},
      {u"", false, true, u"~"},
  };
  const bool LKept = OptionsContainer().DocShowFileExtension();
  for (const TCase& LCase : LCases)
  {
    OptionsContainer().SetDocShowFileExtension(LCase.ShowExtension);
    EXPECT_EQ(GetTabCaption(QString::fromUtf16(LCase.Name), LCase.Modified), QString::fromUtf16(LCase.Caption))
        << QString::fromUtf16(LCase.Name).toStdString();
  }
  OptionsContainer().SetDocShowFileExtension(LKept);
}

// A.TXT, b.md, c, .hidden.txt, .git/x.txt, sub/d.txt, sub/deeper/e.TxT,
// loop -> .., out -> a folder outside with y.txt, flink.txt -> A.TXT.
class FilesByExtensionTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Both folders must exist: FOutside is the target of the out link.
    ASSERT_TRUE(FDir.isValid() && FOutside.isValid());
    for (const char* LFolder : {".git", "sub", "sub/deeper"})
      ASSERT_TRUE(QDir(FDir.path()).mkpath(QLatin1String(LFolder)));
    for (const char* LFile : {"A.TXT", "b.md", "c", ".hidden.txt", ".git/x.txt", "sub/d.txt", "sub/deeper/e.TxT"})
      Touch(Path(LFile));
    Touch(FOutside.filePath(QStringLiteral("y.txt")));
    ASSERT_TRUE(QFile::link(QStringLiteral(".."), Path("loop")));
    ASSERT_TRUE(QFile::link(FOutside.path(), Path("out")));
    // flink.txt is a link to a file, unlike loop and out, which link to folders.
    ASSERT_TRUE(QFile::link(Path("A.TXT"), Path("flink.txt")));
  }
  // Joins with a single '/' and does no cleaning, so it matches the form that AddFilesByExtension
  // is expected to produce.
  QString Path(const char* ARelative) const { return FDir.path() + u'/' + QLatin1String(ARelative); }
  // Sorts a copy, for comparisons that ignore order.
  QStringList Sorted(QStringList AList) const
  {
    AList.sort();
    return AList;
  }

  QTemporaryDir FDir;
  QTemporaryDir FOutside;
};

TEST_F(FilesByExtensionTest, MasksIgnoreCaseSkipDotFilesAndNeverWalkLinkedFolders)
{
  QStringList LFiles;
  AddFilesByExtension(FDir.path(), QStringLiteral("*.txt"), LFiles, true);
  // Matches ignore case, so A.TXT and e.TxT are found. The linked file flink.txt counts. Dot files
  // and everything under .git are skipped. loop and out are not walked, so y.txt is missing and
  // A.TXT appears once.
  EXPECT_EQ(Sorted(LFiles), Sorted({Path("A.TXT"), Path("flink.txt"), Path("sub/d.txt"), Path("sub/deeper/e.TxT")}));
  EXPECT_EQ(LFiles.count(Path("A.TXT")), 1);
  // A sub-folder's files come where the sub-folder was met.
  const qsizetype LSub = LFiles.indexOf(Path("sub/d.txt"));
  ASSERT_GE(LSub, 0);
  EXPECT_TRUE(LSub + 1 < LFiles.size() && LFiles[LSub + 1] == Path("sub/deeper/e.TxT"));
}

TEST_F(FilesByExtensionTest, AllFilesRecursionAndAppending)
{
  const QStringList LAll{Path("A.TXT"), Path("b.md"), Path("c"), Path("flink.txt")};
  for (const char* LMasks : {"", "*.*"})
  {
    QStringList LFiles;
    // An empty mask and "*.*" both take every file. The trailing '/' on the folder must not double
    // the slash in the results. Without recursion, sub is not entered and the folder links are not
    // listed.
    AddFilesByExtension(FDir.path() + u'/', QLatin1String(LMasks), LFiles, false);
    EXPECT_EQ(Sorted(LFiles), Sorted(LAll)) << LMasks;
  }
  QStringList LFiles{QStringLiteral("kept")};
  // Results are appended after "kept". Masks are split at ';', and the upper-case masks still
  // match lower-case names.
  AddFilesByExtension(FDir.path(), QStringLiteral("*.MD;*.TXT"), LFiles, false);
  EXPECT_EQ(LFiles.first(), QStringLiteral("kept"));
  EXPECT_EQ(Sorted(LFiles.mid(1)), Sorted({Path("A.TXT"), Path("b.md"), Path("flink.txt")}));
  LFiles.clear();
  // A folder that does not exist adds nothing and raises no failure.
  AddFilesByExtension(Path("no-such-folder"), QStringLiteral("*.txt"), LFiles, true);
  EXPECT_TRUE(LFiles.isEmpty());
}

// The same rules written once more in Python, walked over real trees.
TEST(FilesByExtensionRealTreeTest, AgreesWithAPythonWalk)
{
  const QString LPython = QStringLiteral("/usr/bin/python3");
  if (!QFileInfo(LPython).isExecutable())
    GTEST_SKIP() << "python3 is not installed";
  // The reference walk skips names that start with a dot and recurses into folders that are not
  // links. It takes the extension from the last dot unless that dot is the first character, and
  // compares '*' plus the lower-cased extension with the lower-cased masks; an empty mask or '*.*'
  // takes every file. Folders that cannot be read are skipped.
  const char* const CScript = R"(
import os, sys
def walk(folder, masks, out):
    try:
        entries = list(os.scandir(folder))
    except OSError:
        return
    for e in entries:
        if e.name.startswith('.'):
            continue
        if e.is_dir():
            if not e.is_symlink():
                walk(folder + '/' + e.name, masks, out)
            continue
        dot = e.name.rfind('.')
        ext = e.name[dot:] if dot > 0 else ''
        if masks is None or '*' + ext.lower() in masks:
            out.append(folder + '/' + e.name)
out = []
m = sys.argv[2]
walk(sys.argv[1].rstrip('/'), None if m in ('', '*.*') else m.lower().split(';'), out)
sys.stdout.write(''.join(p + '\n' for p in out))
)";
  struct TCase
  {
    QString Folder;
    QString Masks;
  };
  // Two real system trees with mixed-case masks, and the fixture folder with an empty mask, which
  // takes every file.
  const TCase LCases[] = {{QStringLiteral("/usr/share/doc"), QStringLiteral("*.gz;*.TXT;*.html")},
                          {QDir::cleanPath(FixturePath(QString())), QString()},
                          {QStringLiteral("/etc"), QStringLiteral("*.conf")}};
  for (const TCase& LCase : LCases)
  {
    QProcess LProcess;
    LProcess.start(LPython, {QStringLiteral("-c"), QString::fromUtf8(CScript), LCase.Folder, LCase.Masks});
    ASSERT_TRUE(LProcess.waitForFinished(60000));
    const QStringList LExpected = QString::fromUtf8(LProcess.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QStringList LFiles;
    AddFilesByExtension(LCase.Folder, LCase.Masks, LFiles, true);
    // Each tree must give a non-empty result with no duplicates, and the same set as Python, in
    // any order.
    EXPECT_GT(LFiles.size(), 0) << LCase.Folder.toStdString();
    EXPECT_EQ(QSet<QString>(LFiles.begin(), LFiles.end()).size(), LFiles.size()) << "duplicates";
    EXPECT_EQ(QSet<QString>(LFiles.begin(), LFiles.end()), QSet<QString>(LExpected.begin(), LExpected.end()))
        << LCase.Folder.toStdString();
  }
}

TEST(LibraryTest, BothOptionalLibrariesLoadHereAndALoaderThatFailsSwitchesTheFeaturesOff)
{
  EXPECT_TRUE(LibraryAvailable(GetHunspellLibraryFilename()));
  EXPECT_TRUE(LibraryAvailable(GetTidyLibraryFilename()));
  EXPECT_FALSE(LibraryAvailable(QStringLiteral("libno-such-library.so.0")));
  const TLibraryFlags LHere = GetLibraryFlags();
  // All four features are expected on in this environment.
  EXPECT_TRUE(LHere.SpellCheck && LHere.Tidy && LHere.PDFium && LHere.SFTP);

  QStringList LTried;
  // A loader that refuses every name and records the names it was asked for.
  const TLibraryLoader LPrevious = SetLibraryLoader(
      [&LTried](const QString& AName)
      {
        LTried << AName;
        return false;
      });
  const TLibraryFlags LMissing = GetLibraryFlags();
  // The second call must not try the loader again, which the list of names checked below shows.
  GetLibraryFlags();
  EXPECT_FALSE(LMissing.SpellCheck);
  EXPECT_FALSE(LMissing.Tidy);
  // PDFium and SFTP stay on, so the refusing loader does not decide them.
  EXPECT_TRUE(LMissing.PDFium && LMissing.SFTP);
  // Tried once per process and name.
  EXPECT_EQ(LTried, (QStringList{GetHunspellLibraryFilename(), GetTidyLibraryFilename()}));
  SetLibraryLoader(LPrevious);
  // Once the previous loader is put back, spell checking is reported on again, so the refusing
  // loader's answers do not outlast it.
  EXPECT_TRUE(GetLibraryFlags().SpellCheck);
}

TEST(ProgramFolderTest, FoldersEndInADelimiterAndWrittenOnesLieBesideTheSettings)
{
  // The settings folder is made on demand: never in the real home.
  QTemporaryDir LHome;
  const QByteArray LOldConfig = qgetenv("XDG_CONFIG_HOME");
  const bool LHadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(LHome.path()));
  // The settings folder is the folder of the ini file, plus a trailing '/'.
  const QString LSettings = QFileInfo(GetAppFilename(TAppFileType::aftIni)).path() + u'/';
  EXPECT_EQ(GetHighlightersPath(), LSettings + QStringLiteral("Highlighters/"));
  EXPECT_EQ(GetIconsPath(), LSettings + QStringLiteral("Icons/"));
  EXPECT_TRUE(GetDictionariesPath().endsWith(QStringLiteral("/Dictionaries/")));
  const QStringList LSearch = GetDictionarySearchPaths();
  ASSERT_GE(LSearch.size(), 2);
  // The folder beside the program is searched first, and the system hunspell folder last.
  EXPECT_EQ(LSearch.first(), GetAppPath() + QStringLiteral("Dictionaries/"));
  EXPECT_EQ(LSearch.last(), QStringLiteral("/usr/share/hunspell/"));
  for (const QString& LPath : LSearch)
    EXPECT_TRUE(LPath.endsWith(u'/'));
  EXPECT_TRUE(GetHighlightersPath().startsWith(LHome.path() + u'/'));
  if (LHadConfig)
    qputenv("XDG_CONFIG_HOME", LOldConfig);
  else
    qunsetenv("XDG_CONFIG_HOME");
}

// Chooses a menu item by its name without a modal loop.
class TShellMenuFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    // The name holds shell quoting and a touch command, so the tests can check it reaches the
    // starter intact as a single argument.
    FFile = FDir.filePath(QStringLiteral("a\"; touch pwned; \".txt"));
    Touch(FFile);
    // Records each start as the program followed by its arguments, and reports success or failure
    // according to FStarterWorks.
    FPreviousStarter = SetProcessStarter(
        [this](const QString& AProgram, const QStringList& AArguments, const QString&)
        {
          FStarts.append(QStringList{AProgram} + AArguments);
          return FStarterWorks;
        });
    // No file manager answers on this address, so the folder fallback runs.
    SetFileManagerBusAddress(QStringLiteral("unix:path=") + FDir.filePath(QStringLiteral("no-bus")));
  }
  void TearDown() override
  {
    // Resets the chooser, the starter and the bus address, so the next test starts with the
    // defaults.
    SetShellMenuChooser(nullptr);
    SetProcessStarter(FPreviousStarter);
    SetFileManagerBusAddress(QString());
  }
  // Installs a chooser that counts each showing and records every caption except separators. It
  // returns the action whose object name is AName, or null when there is none, which counts as
  // dismissing the menu.
  void Choose(const QString& AName)
  {
    SetShellMenuChooser(
        [this, AName](QMenu& AMenu, const QPoint&) -> QAction*
        {
          ++FShown;
          FCaptions.clear();
          for (QAction* LAction : AMenu.actions())
            if (!LAction->isSeparator())
              FCaptions << LAction->text();
          return AMenu.findChild<QAction*>(AName);
        });
  }

  QTemporaryDir FDir;
  QString FFile;
  TProcessStarter FPreviousStarter;
  QList<QStringList> FStarts;
  bool FStarterWorks = true;
  int FShown = 0;
  QStringList FCaptions;
};

TEST_F(TShellMenuFixture, OpenPassesTheNameAsOneArgumentToXdgOpen)
{
  Choose(QStringLiteral("MenuItemOpen"));
  // The call returns true when the chosen command ran.
  EXPECT_TRUE(ShowShellContextMenu(nullptr, FFile, QPoint(5, 5)));
  EXPECT_EQ(FCaptions, (QStringList{QStringLiteral("Open"), QStringLiteral("Open containing folder"),
                                    QStringLiteral("Copy path"), QStringLiteral("Properties")}));
  ASSERT_EQ(FStarts.size(), 1);
  // xdg-open receives the whole name as its only argument.
  EXPECT_EQ(FStarts[0], (QStringList{QStringLiteral("xdg-open"), FFile}));
  EXPECT_FALSE(QFileInfo::exists(FDir.filePath(QStringLiteral("pwned"))));

  // A program that cannot start is reported, not counted as run.
  TRecordingErrorHook LHook;
  FStarterWorks = false;
  // When the starter fails, the call returns false, and exactly one message reaches the error
  // hook.
  EXPECT_FALSE(ShowShellContextMenu(nullptr, FFile, QPoint()));
  EXPECT_EQ(LHook.Messages.size(), 1);
}

TEST_F(TShellMenuFixture, TheOtherCommandsDismissingAndAMissingFile)
{
  Choose(QStringLiteral("MenuItemCopyPath"));
  EXPECT_TRUE(ShowShellContextMenu(nullptr, FFile, QPoint()));
  // Copy path puts the file's full name on the clipboard.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), FFile);

  Choose(QStringLiteral("MenuItemOpenContainingFolder"));
  EXPECT_TRUE(ShowShellContextMenu(nullptr, FFile, QPoint()));
  // The start for the containing folder happens after events are processed, so the test waits for
  // it.
  EXPECT_TRUE(SpinUntil([this] { return !FStarts.isEmpty(); }));
  ASSERT_EQ(FStarts.size(), 1);
  EXPECT_EQ(FStarts[0], (QStringList{QStringLiteral("xdg-open"), FDir.path()}));

  Choose(QStringLiteral("no such item"));
  // No action has that name, so the chooser returns null and the call returns false.
  EXPECT_FALSE(ShowShellContextMenu(nullptr, FFile, QPoint()));

  const int LShown = FShown;
  Choose(QStringLiteral("MenuItemOpen"));
  EXPECT_FALSE(ShowShellContextMenu(nullptr, FDir.filePath(QStringLiteral("missing.txt")), QPoint()));
  // For a missing file the menu is never shown, so FShown does not change.
  EXPECT_EQ(FShown, LShown);
  // A folder (a drive root here) has its menu too.
  EXPECT_TRUE(ShowShellContextMenu(nullptr, QStringLiteral("/"), QPoint()));
  EXPECT_EQ(FStarts.last(), (QStringList{QStringLiteral("xdg-open"), QStringLiteral("/")}));
}

TEST_F(TShellMenuFixture, TheRealMenuAnswersTheMouseAndEscape)
{
  QWidget LWindow;
  LWindow.resize(300, 200);
  LWindow.show();
  QString LClicked;
  // The menu is modal: it is answered from the event loop it runs.
  QTimer::singleShot(0,
                     [&]
                     {
                       SpinUntil([] { return QApplication::activePopupWidget() != nullptr; });
                       auto* LMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                       // An ASSERT inside this lambda only ends the lambda. The menu then stays
                       // open until it is closed some other way.
                       ASSERT_NE(LMenu, nullptr);
                       QAction* LCopy = LMenu->findChild<QAction*>(QStringLiteral("MenuItemCopyPath"));
                       ASSERT_NE(LCopy, nullptr);
                       LClicked = LCopy->text();
                       const QPoint LAt = LMenu->actionGeometry(LCopy).center();
                       QTest::mouseMove(LMenu, LAt);
                       QTest::mouseClick(LMenu, Qt::LeftButton, Qt::NoModifier, LAt);
                     });
  // Clearing the clipboard first means the later check proves that the click copied the path.
  QGuiApplication::clipboard()->clear();
  EXPECT_TRUE(ShowShellContextMenu(&LWindow, FFile, QPoint(10, 10)));
  EXPECT_EQ(LClicked, QStringLiteral("Copy path"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), FFile);

  QTimer::singleShot(0,
                     []
                     {
                       SpinUntil([] { return QApplication::activePopupWidget() != nullptr; });
                       if (QWidget* LMenu = QApplication::activePopupWidget())
                         QTest::keyClick(LMenu, Qt::Key_Escape);
                     });
  // Escape closes the menu without choosing anything: the call returns false and nothing is
  // started.
  EXPECT_FALSE(ShowShellContextMenu(&LWindow, FFile, QPoint(10, 10)));
  EXPECT_TRUE(FStarts.isEmpty());
}

} // namespace
