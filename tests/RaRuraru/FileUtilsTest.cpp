/*
 * Tests the file helpers: command-line switch parsing into the global AppParams, the names and
 * folders of settings and data files, the freedesktop special folders, the file walk with masks,
 * version and time lookups, file-manager calls over D-Bus, and HTTP downloads. Tests that change
 * AppParams use the FileUtilsTest fixture, which resets it afterwards, and TTempHome redirects the
 * XDG folders so created folders land in a temporary home. The download tests run against
 * THttpServer, a loopback server with a fixed answer per path, and use TErrorCollector to capture
 * what the code shows to the user.
 */
#include "FakeFileManager.h"
#include "FoundationTestSupport.h"
#include "RaRuraru.FileUtils.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

// Creates or truncates the file and writes ABytes; with the default it leaves an empty file.
void Touch(const QString& APath, const QByteArray& ABytes = QByteArray())
{
  QFile LFile(APath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly)) << APath.toStdString();
  LFile.write(ABytes);
}

// A file that cannot be opened reads as an empty array, so a missing target never equals a
// non-empty body.
QByteArray Read(const QString& APath)
{
  QFile LFile(APath);
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
}

mode_t ModeOf(const QString& APath)
{
  struct stat LStat;
  // Masking with 07777 keeps only the permission bits so the result can be compared with 0700. A
  // path that stat cannot reach gives 0.
  return ::stat(QFile::encodeName(APath).constData(), &LStat) == 0 ? (LStat.st_mode & 07777) : 0;
}

// Leaves AppParams as it found it.
class FileUtilsTest : public ::testing::Test
{
protected:
  // AppParams is a global that ReadAppParams and direct assignments change, so each test resets it
  // and the next test starts from defaults.
  void TearDown() override { AppParams = TAppParams(); }
};

TEST_F(FileUtilsTest, SwitchTable)
{
  struct TCase
  {
    QStringList Arguments;
    std::function<bool(const TAppParams&)> Check;
  };
  // Switches match their full or short name case-insensitively, and near names such as -noini2 and
  // -ci leave the flags unset. A value is everything after the first '=', and the last occurrence
  // wins. A switch without '=' sets no value, and unknown words are ignored.
  const TCase LCases[] = {
      {{},
       [](const TAppParams& P)
       {
         return P.UseIni && P.SkinActive && !P.Combine && !P.AllowMultipleInstances && !P.ApplicationIniPath &&
                P.IniPath.isEmpty() && P.ApplicationIniFilename.isEmpty() && P.SearchText.isEmpty();
       }},
      {{"-IP=/tmp/a=b"}, [](const TAppParams& P) { return P.IniPath == "/tmp/a=b"; }},
      {{"-inipath=/x", "-ip="}, [](const TAppParams& P) { return P.IniPath.isEmpty(); }},
      {{"-inipath"}, [](const TAppParams& P) { return P.IniPath.isEmpty(); }},
      {{"-NOINI"}, [](const TAppParams& P) { return !P.UseIni; }},
      {{"-Ni"}, [](const TAppParams& P) { return !P.UseIni; }},
      {{"-noini2"}, [](const TAppParams& P) { return P.UseIni; }},
      {{"-combine"}, [](const TAppParams& P) { return P.Combine; }},
      {{"-C"}, [](const TAppParams& P) { return P.Combine; }},
      {{"-ci"}, [](const TAppParams& P) { return !P.Combine; }},
      {{"-MI"}, [](const TAppParams& P) { return P.AllowMultipleInstances; }},
      {{"-m"}, [](const TAppParams& P) { return P.AllowMultipleInstances; }},
      {{"-NoSkin"}, [](const TAppParams& P) { return !P.SkinActive; }},
      {{"-ns"}, [](const TAppParams& P) { return !P.SkinActive; }},
      {{"-AppIniPath"}, [](const TAppParams& P) { return P.ApplicationIniPath; }},
      {{"-a"}, [](const TAppParams& P) { return P.ApplicationIniPath; }},
      {{"-IF=/x/custom.cfg"}, [](const TAppParams& P) { return P.ApplicationIniFilename == "/x/custom.cfg"; }},
      {{"-inifilename=c.ini"}, [](const TAppParams& P) { return P.ApplicationIniFilename == "c.ini"; }},
      {{"-s=one", "-SEARCH=two=2"}, [](const TAppParams& P) { return P.SearchText == "two=2"; }},
      {{"notes.txt", "-runcommand", "-s"},
       [](const TAppParams& P) { return P.SearchText.isEmpty() && P.UseIni && !P.Combine; }},
  };
  for (const TCase& LCase : LCases)
  {
    // The second argument is the program path, next to which a settings file is looked for. A path
    // in a folder that does not exist finds none.
    ReadAppParams(LCase.Arguments, QStringLiteral("/nonexistent/scrivora"));
    EXPECT_TRUE(LCase.Check(AppParams)) << LCase.Arguments.join(' ').toStdString();
  }
}

TEST_F(FileUtilsTest, SettingsFileBesideTheProgramSwitchesToPortable)
{
  QTemporaryDir LDir;
  ReadAppParams({}, LDir.filePath("scrivora"));
  EXPECT_FALSE(AppParams.ApplicationIniPath);
  // A file named after the program with .ini, placed beside it, turns on portable mode. A later
  // -if= switch does not turn it off.
  Touch(LDir.filePath("scrivora.ini"));
  ReadAppParams({}, LDir.filePath("scrivora"));
  EXPECT_TRUE(AppParams.ApplicationIniPath);
  // -inifilename= plays no part in the test.
  ReadAppParams({"-if=other.ini"}, LDir.filePath("scrivora"));
  EXPECT_TRUE(AppParams.ApplicationIniPath);
  Touch(LDir.filePath("tool.ini"));
  ReadAppParams({}, LDir.filePath("tool.bin"));
  EXPECT_TRUE(AppParams.ApplicationIniPath);
}

TEST_F(FileUtilsTest, FileNamesFollowTheFolderRules)
{
  TTempHome LHome;
  const QString LBase = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  // AppParams is reset so that no switch from earlier changes the paths below.
  AppParams = TAppParams();
  const QString LUserFolder = LHome.Config() + "/" + LBase + "/";
  // Without switches the settings go to <config>/<program>/<program>.ini. Asking for that name
  // also creates both folders with mode 0700, as the next two checks show.
  EXPECT_EQ(GetAppFilename(TAppFileType::aftIni), LUserFolder + LBase + ".ini");
  EXPECT_EQ(ModeOf(LUserFolder), mode_t(0700));
  EXPECT_EQ(ModeOf(LHome.Config()), mode_t(0700));
  struct TEnding
  {
    TAppFileType Kind;
    const char* Ending;
  };
  // Each other file type differs only in the ending added to the same folder and base name.
  for (const TEnding& LCase :
       {TEnding{TAppFileType::aftAIChat, ".aichat"}, TEnding{TAppFileType::aftChatGPT, ".chatgpt"},
        TEnding{TAppFileType::aftOutput, ".out"}, TEnding{TAppFileType::aftUniIni, "Uni.ini"},
        TEnding{TAppFileType::aftJSON, ".json"}, TEnding{TAppFileType::aftHistory, ".history"},
        TEnding{TAppFileType::aftStatements, ".statements"}, TEnding{TAppFileType::aftSnippets, ".snippets"},
        TEnding{TAppFileType::aftBookmarks, ".bookmarks"}})
    EXPECT_EQ(GetAppFilename(LCase.Kind), LUserFolder + LBase + LCase.Ending) << LCase.Ending;
  // A bracketed name puts the file in a History sub-folder, with the brackets removed.
  EXPECT_EQ(GetAppFilename(TAppFileType::aftHistory, "[Find]"), LUserFolder + "History/Find.history");
  EXPECT_EQ(GetHotSavesPath(), LUserFolder + "HotSaves/");

  // The folder part of -inifilename= is dropped; its base names the sub-folder.
  ReadAppParams({"-if=/x/custom.cfg"}, "/nonexistent/scrivora");
  // With -if=/x/custom.cfg the /x/ folder and the .cfg ending are dropped, so custom serves as
  // both the sub-folder and the base name.
  EXPECT_EQ(GetAppFilename(TAppFileType::aftIni), LHome.Config() + "/custom/custom.ini");
  EXPECT_EQ(GetAppFilename(TAppFileType::aftUniIni), LHome.Config() + "/custom/customUni.ini");

  AppParams = TAppParams();
  AppParams.ApplicationIniPath = true;
  // Portable mode puts the file in the program's own folder.
  EXPECT_EQ(GetAppFilename(TAppFileType::aftIni), QCoreApplication::applicationDirPath() + "/" + LBase + ".ini");

  // A non-empty -ip= wins over the program folder; it is neither tested nor created.
  ReadAppParams({"-a", "-ip=" + LHome.Path() + "/given"}, "/nonexistent/scrivora");
  EXPECT_EQ(GetAppFilename(TAppFileType::aftSnippets), LHome.Path() + "/given/" + LBase + ".snippets");
  EXPECT_FALSE(QFileInfo::exists(LHome.Path() + "/given"));
}

TEST_F(FileUtilsTest, SettingsFolderThatCannotBeMadeRaises)
{
  TTempHome LHome;
  Touch(LHome.Path() + "/file");
  // The config folder lies under a regular file, so it cannot be created. GetAppFilename must then
  // throw EFileUtilsError naming the path; FAIL is reached only if it returns.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(LHome.Path() + "/file/config"));
  AppParams = TAppParams();
  try
  {
    GetAppFilename(TAppFileType::aftIni);
    FAIL() << "no exception";
  }
  catch (const EFileUtilsError& E)
  {
    EXPECT_TRUE(E.Message().startsWith("Can't create path " + LHome.Path() + "/file/config/"));
  }
}

TEST_F(FileUtilsTest, SpecialFoldersAreTheFreedesktopPlaces)
{
  TTempHome LHome;
  const QString LDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const struct
  {
    TSpecialFolder Folder;
    QString Expected;
  } LRows[] = {
      {TSpecialFolder::sfDocuments, LDocuments + "/sub"},
      {TSpecialFolder::sfAppData, LHome.Config() + "/sub"},
      {TSpecialFolder::sfLocalAppData, LHome.Config() + "/sub"},
      {TSpecialFolder::sfCommonAppData, LHome.Data() + "/sub"},
  };
  for (const auto& LRow : LRows)
  {
    // The trailing slash of the sub-path is dropped, and false means nothing is created. sfAppData
    // and sfLocalAppData both map to the config home, and sfCommonAppData maps to the data home.
    EXPECT_EQ(GetSpecialFolderPath(LRow.Folder, "sub/", false), LRow.Expected) << int(LRow.Folder);
    EXPECT_FALSE(QFileInfo::exists(LRow.Expected));
  }
  // With true the whole chain made/deeper is created, with mode 0700.
  const QString LMade = GetSpecialFolderPath(TSpecialFolder::sfCommonAppData, "made/deeper", true);
  EXPECT_EQ(LMade, LHome.Data() + "/made/deeper");
  EXPECT_TRUE(QFileInfo(LMade).isDir());
  EXPECT_EQ(ModeOf(LMade), mode_t(0700));
  // Unlike GetSpecialFolderPath, GetLocalAppDataPath keeps the trailing slash.
  EXPECT_EQ(GetLocalAppDataPath("app/", false), LHome.Config() + "/app/");
}

TEST_F(FileUtilsTest, InstalledDataIsFoundInTheDataFolders)
{
  TTempHome LHome;
  // A folder not found under the data folders gives an empty string. Once it exists under the data
  // home, the result ends with a slash.
  EXPECT_EQ(GetInstalledDataPath("NoSuchFolder"), QString());
  ASSERT_TRUE(QDir().mkpath(LHome.Data() + "/scrivora/Languages"));
  EXPECT_EQ(GetInstalledDataPath("Languages"), LHome.Data() + "/scrivora/Languages/");
}

class GetFilesTest : public ::testing::Test
{
protected:
  // Builds six top-level file entries, a two-level sub-folder, and a link sub/loop back to the
  // root, so a walk that followed links blindly would never end.
  void SetUp() override
  {
    QDir LRoot(FDir.path());
    ASSERT_TRUE(LRoot.mkpath("sub/deeper"));
    Touch(LRoot.filePath("a.txt"));
    Touch(LRoot.filePath(".hidden.txt"));
    Touch(LRoot.filePath("A.TXT"));
    Touch(LRoot.filePath("b.md"));
    Touch(LRoot.filePath("c.doc"));
    Touch(LRoot.filePath("sub/d.txt"));
    Touch(LRoot.filePath("sub/e.MD"));
    Touch(LRoot.filePath("sub/deeper/f.txt"));
    // loop points at the parent of sub, which is the root, and link.txt points at a.txt.
    ASSERT_TRUE(QFile::link("..", LRoot.filePath("sub/loop")));
    ASSERT_TRUE(QFile::link(LRoot.filePath("a.txt"), LRoot.filePath("link.txt")));
  }
  QString Path(const QString& AName) const { return FDir.path() + "/" + AName; }

  QTemporaryDir FDir;
};

TEST_F(GetFilesTest, RecursiveWalkEndsDespiteALoopAndListsEachFileOnce)
{
  // Masks are split at ';' and matched case-insensitively. Hidden files count, link.txt appears
  // under its own name, and the loop adds nothing, so each of the eight files appears once.
  const QStringList LFiles = GetFiles(FDir.path(), "*.txt;*.md", true);
  QStringList LSorted = LFiles;
  LSorted.sort();
  QStringList LExpected({Path(".hidden.txt"), Path("A.TXT"), Path("a.txt"), Path("b.md"), Path("link.txt"),
                         Path("sub/d.txt"), Path("sub/deeper/f.txt"), Path("sub/e.MD")});
  LExpected.sort();
  EXPECT_EQ(LSorted, LExpected);
  // A sub-folder's files come together, at the place where the folder was met.
  const qsizetype LFirst = LFiles.indexOf(QRegularExpression(".*/sub/.*"));
  ASSERT_GE(LFirst, 0);
  // The three entries from the first /sub/ match onward must all lie under sub.
  for (qsizetype I = LFirst; I < LFirst + 3; ++I)
    EXPECT_TRUE(LFiles[I].contains("/sub/")) << LFiles.join(' ').toStdString();
}

TEST_F(GetFilesTest, MasksAndRecursionAndCounts)
{
  // A trailing slash on the folder gives no double slash in the results.
  QStringList LTop = GetFiles(FDir.path() + "/", "*.md", false);
  EXPECT_EQ(LTop, QStringList({Path("b.md")}));
  // An empty mask takes all six top-level files, including the hidden one and the link, but not
  // the folder sub.
  EXPECT_EQ(GetFiles(FDir.path(), "", false).size(), 6);
  // The bracket set matches case-insensitively: a.txt, A.TXT and b.md.
  EXPECT_EQ(GetFiles(FDir.path(), "[ab].*", false).size(), 3);
  // The folder argument may list several folders separated by ';', and their counts are added.
  EXPECT_EQ(GetFileCount(FDir.path() + "/sub;" + FDir.path() + "/sub/deeper", "*.txt"), 3);
  // The filter gets the folder and a pointer to the entry, which it checks for null. Only entries
  // it accepts are listed.
  const QStringList LWithFilter =
      GetFilesInternal(FDir.path(), false,
                       [](const QString& AFolder, const QFileInfo* AEntry)
                       { return AEntry && AEntry->fileName().startsWith('c') && !AFolder.isEmpty(); });
  EXPECT_EQ(LWithFilter, QStringList({Path("c.doc")}));
}

TEST(GetFilesMasks, AMaskListsWhatItsWildcardExpressionMatches)
{
  QTemporaryDir LDir;
  const QStringList LNames{"a.h", "B.H",   "ab.hpp", ".h",    "x.h.bak", "Makefile", "a+b.c",
                           "é.h", "K.txt", "abc",    "a.b.c", "[x].h",   "h",        "aXbYc"};
  for (const QString& LName : LNames)
    Touch(LDir.filePath(LName));
  // Each mask must pick exactly the names that Qt's wildcard conversion matches
  // case-insensitively, including names with dots, brackets, '+' and non-ASCII letters.
  for (const QString LMask : {"*.h", "*.H", "?.h", "a*b*c", "*", "a+b.?", "*.*", "[ab].*", "k.TXT", "*h", "h*"})
  {
    const QRegularExpression LExpression(QRegularExpression::wildcardToRegularExpression(LMask),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList LExpected;
    for (const QString& LName : LNames)
      if (LExpression.match(LName).hasMatch())
        LExpected.append(LDir.filePath(LName));
    LExpected.sort();
    QStringList LFound = GetFiles(LDir.path(), LMask, false);
    LFound.sort();
    EXPECT_EQ(LFound, LExpected) << LMask.toStdString();
  }
}

TEST_F(FileUtilsTest, TimeStampVersionAndClusterSize)
{
  QTemporaryDir LDir;
  Touch(LDir.filePath("f"));
  EXPECT_TRUE(GetFileTimeStamp(LDir.filePath("f")).isValid());
  EXPECT_FALSE(GetFileTimeStamp(LDir.filePath("missing")).isValid());
  // The program's own version is three dot-separated numbers, and both its path and a blank string
  // give that version.
  EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(GetFileVersion()).hasMatch());
  EXPECT_EQ(GetFileVersion(QCoreApplication::applicationFilePath()), GetFileVersion(" "));
  // A file without version data gives a fixed text until a callback replaces it. The callback is
  // cleared again before the test goes on.
  EXPECT_EQ(GetFileVersion(LDir.filePath("f")), "Version info not found.");
  SetVersionInfoNotFoundText([] { return QStringLiteral("Keine Version"); });
  EXPECT_EQ(GetFileVersion(LDir.filePath("f")), "Keine Version");
  SetVersionInfoNotFoundText(nullptr);
  EXPECT_GT(GetClusterSize(LDir.path()), 0);
  EXPECT_TRUE(GetThemesPath().endsWith("/Themes/"));
  EXPECT_EQ(GetAppPath(), QCoreApplication::applicationDirPath() + "/");
}

TEST_F(FileUtilsTest, FileManagerGetsTheNameAsOneUriOverTheSessionBus)
{
  // TPrivateBus starts a separate bus, and the fake file manager records each call it receives.
  TPrivateBus LBus;
  ASSERT_FALSE(LBus.Address().isEmpty()) << "dbus-daemon did not start";
  TFakeFileManager LManager;
  ASSERT_TRUE(LBus.RegisterFileManager(LManager));

  QTemporaryDir LDir;
  // The name contains quotes and a shell command. The final check that no file x appeared shows
  // that the name was not run as a command.
  const QString LName = LDir.filePath("a\"; touch x; \".txt");
  SetFileManagerBusAddress(LBus.Address());
  ShowInExplorer(LName);
  // An empty name makes no call, so only two calls should arrive.
  ShowFileProperties(QString());
  ShowFileProperties(LName);
  QDeadlineTimer LGuard(10000);
  // Calls arrive over the bus asynchronously, so events are pumped for up to 10 seconds until both
  // are in.
  while (LManager.Calls.size() < 2 && !LGuard.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  SetFileManagerBusAddress(QString());

  // Both methods must get the path as one fully encoded file URI in a list of one.
  const QStringList LUri{QUrl::fromLocalFile(LName).toString(QUrl::FullyEncoded)};
  ASSERT_EQ(LManager.Calls.size(), 2);
  EXPECT_EQ(LManager.Calls[0], qMakePair(QStringLiteral("ShowItems"), LUri));
  EXPECT_EQ(LManager.Calls[1], qMakePair(QStringLiteral("ShowItemProperties"), LUri));
  EXPECT_FALSE(QFileInfo::exists(LDir.filePath("x")));
}

// A tiny HTTP server on loopback: each path gives a fixed response.
class THttpServer
{
public:
  // Listens on a free loopback port. Each new connection answers its request once data arrives and
  // deletes its socket after the peer disconnects.
  THttpServer()
  {
    EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost));
    QObject::connect(&FServer, &QTcpServer::newConnection,
                     [this]
                     {
                       while (QTcpSocket* LSocket = FServer.nextPendingConnection())
                       {
                         // The socket is the context object, so the connection ends when the
                         // socket is deleted.
                         QObject::connect(LSocket, &QTcpSocket::readyRead, LSocket,
                                          [this, LSocket] { Serve(LSocket); });
                         QObject::connect(LSocket, &QTcpSocket::disconnected, LSocket, &QObject::deleteLater);
                       }
                     });
  }
  QString Url(const QString& APath) const
  {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(APath);
  }
  QByteArray Body = QByteArray(300000, 'b');

private:
  void Serve(QTcpSocket* ASocket)
  {
    // Request bytes collect per socket until the blank line that ends the headers. The path is the
    // second space-separated word of the request line.
    QByteArray& LRequest = FPending[ASocket];
    LRequest += ASocket->readAll();
    if (!LRequest.contains("\r\n\r\n"))
      return;
    const QByteArray LPath = LRequest.split(' ').value(1);
    // A later connection may get this socket's address once it is freed.
    FPending.remove(ASocket);
    QByteArray LResponse;
    if (LPath == "/ok")
      LResponse = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(Body.size()) +
                  "\r\nConnection: close\r\n\r\n" + Body;
    else if (LPath == "/moved")
      LResponse = "HTTP/1.1 302 Found\r\nLocation: /ok\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    else if (LPath == "/short")
      LResponse = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nonly a part";
    else
      LResponse = "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnone";
    ASocket->write(LResponse);
    ASocket->disconnectFromHost();
  }

  QTcpServer FServer;
  QHash<QTcpSocket*, QByteArray> FPending;
};

TEST(DownloadTest, WholeBodyWithStatus200ReachesTheFile)
{
  // no_proxy=* keeps loopback requests from going through a proxy named in the environment.
  qputenv("no_proxy", "*");
  THttpServer LServer;
  QTemporaryDir LDir;
  // The missing folders new/folder must be created by the download.
  const QString LTarget = LDir.filePath("new/folder/file.bin");
  int64_t LLast = 0;
  TErrorCollector LErrors;
  // The callback gets the total from Content-Length and the bytes read so far. The last call must
  // report all 300000.
  EXPECT_TRUE(DownloadURLToFile(LServer.Url("/ok"), LTarget,
                                [&LLast](int64_t ALength, int64_t ARead, bool&)
                                {
                                  EXPECT_EQ(ALength, 300000);
                                  LLast = ARead;
                                }));
  EXPECT_EQ(LErrors.Messages, QStringList());
  EXPECT_EQ(Read(LTarget), LServer.Body);
  EXPECT_EQ(LLast, 300000);
  // The 302 answer is followed to /ok, and no progress callback is passed.
  EXPECT_TRUE(DownloadURLToFile(LServer.Url("/moved"), LDir.filePath("moved.bin"), nullptr));
  EXPECT_EQ(Read(LDir.filePath("moved.bin")), LServer.Body);
}

TEST(DownloadTest, FailuresAreShownAndLeaveNoFile)
{
  qputenv("no_proxy", "*");
  THttpServer LServer;
  QTemporaryDir LDir;
  const QString LTarget = LDir.filePath("file.bin");
  {
    TErrorCollector LErrors;
    EXPECT_FALSE(DownloadURLToFile(LServer.Url("/missing"), LTarget, nullptr));
    // A 404 shows one message built from the status code and reason, and no file is created.
    EXPECT_EQ(LErrors.Messages, QStringList({"Unexpected response 404 - Not Found"}));
    EXPECT_FALSE(QFileInfo::exists(LTarget));
  }
  {
    // A body cut short is no download, and an older file stays.
    Touch(LTarget, "old");
    TErrorCollector LErrors;
    EXPECT_FALSE(DownloadURLToFile(LServer.Url("/short"), LTarget, nullptr));
    EXPECT_EQ(LErrors.Messages.size(), 1);
    EXPECT_EQ(Read(LTarget), "old");
  }
  {
    TErrorCollector LErrors;
    int LCalls = 0;
    // Setting the abort flag on the first progress call stops the download after exactly that call
    // and leaves no file.
    EXPECT_FALSE(DownloadURLToFile(LServer.Url("/ok"), LDir.filePath("aborted.bin"),
                                   [&LCalls](int64_t, int64_t, bool& AAbort)
                                   {
                                     ++LCalls;
                                     AAbort = true;
                                   }));
    EXPECT_EQ(LCalls, 1);
    EXPECT_FALSE(QFileInfo::exists(LDir.filePath("aborted.bin")));
  }
  // Only the old file.bin is left: no temporary or hidden files from the failed downloads remain.
  EXPECT_EQ(QDir(LDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"file.bin"}));
}

} // namespace
