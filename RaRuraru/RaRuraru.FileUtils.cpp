/*
 * Gathers file-system helpers for the application. ReadAppParams parses command-line switches into
 * the global AppParams, which GetAppFilename and the folder helpers then read to place settings,
 * history and data files, so it should run before them. Other helpers locate program, installed
 * and user folders, and walk folders for the files that masks or a filter accept. The desktop file
 * manager is asked over D-Bus to show a file, and a URL is downloaded into a file that replaces
 * the target only when the whole transfer succeeded.
 */
#include "RaRuraru.FileUtils.h"

#include "ErrorBoundary.h"
#include "ProcessStarter.h"
#include "ScrivoraVersion.h"
#include "SecretStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

// Reset to its defaults by every ReadAppParams call, so switches from an earlier call do not
// survive.
TAppParams AppParams;

namespace
{

QString WithDelimiter(const QString& APath)
{
  return APath.endsWith(u'/') ? APath : APath + u'/';
}

// Trailing slashes are stripped but a lone "/" is kept, so the root stays a valid path: "a//"
// becomes "a".
QString WithoutDelimiter(QString APath)
{
  while (APath.length() > 1 && APath.endsWith(u'/'))
    APath.chop(1);
  return APath;
}

// The file-name part with its extension replaced; a leading dot is no
// extension separator.
QString ChangeFileExt(const QString& AFileName, const QString& AExtension)
{
  // Requiring LDot > 0 rather than >= 0 keeps a leading dot: ".rc" with ".ini" gives ".rc.ini",
  // while "prog.bin" gives "prog.ini".
  const qsizetype LDot = AFileName.lastIndexOf(u'.');
  return (LDot > 0 ? AFileName.left(LDot) : AFileName) + AExtension;
}

// Indexed by the TAppFileType value in GetAppFilename, so the order here must follow that enum.
// "Uni.ini" has no leading dot and is appended to the bare name: "prog" gives "progUni.ini".
const char* const KEndings[] = {".aichat", ".chatgpt", ".ini",        ".out",      "Uni.ini",
                                ".json",   ".history", ".statements", ".snippets", ".bookmarks"};

// Empty until SetVersionInfoNotFoundText installs a text source; GetFileVersion then falls back to
// a fixed English text.
std::function<QString()>& VersionInfoNotFoundText()
{
  static std::function<QString()> LText;
  return LText;
}

// Empty means the session bus; it is changed only through SetFileManagerBusAddress.
QString& FileManagerBusAddress()
{
  static QString LAddress;
  return LAddress;
}

QDBusConnection FileManagerBus()
{
  if (FileManagerBusAddress().isEmpty())
    return QDBusConnection::sessionBus();
  // The fixed connection name lets later calls reuse one connection, and lets
  // SetFileManagerBusAddress drop it by that name.
  return QDBusConnection::connectToBus(FileManagerBusAddress(), QStringLiteral("scrivora-file-manager"));
}

// Asks the desktop's file manager over its session-bus interface. The call
// does not wait for the answer; AOnFailure runs on the GUI thread when the
// bus or the file manager is not there or refuses.
void CallFileManager(const QString& AMethod, const QString& AFileName, std::function<void()> AOnFailure)
{
  // The interface takes URIs, so the path is made absolute and percent-encoded as a file URL.
  const QString LUri = QUrl::fromLocalFile(QFileInfo(AFileName).absoluteFilePath()).toString(QUrl::FullyEncoded);
  const QDBusConnection LBus = FileManagerBus();
  if (!LBus.isConnected())
  {
    if (AOnFailure)
      AOnFailure();
    return;
  }
  QDBusMessage LCall = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                      QStringLiteral("/org/freedesktop/FileManager1"),
                                                      QStringLiteral("org.freedesktop.FileManager1"), AMethod);
  // The arguments are the list of URIs and an empty startup id.
  LCall << QStringList{LUri} << QString();
  // Parenting the watcher to the application keeps it alive after this function returns; the
  // finished handler frees it.
  auto* LWatcher = new QDBusPendingCallWatcher(LBus.asyncCall(LCall), QCoreApplication::instance());
  QObject::connect(LWatcher, &QDBusPendingCallWatcher::finished, LWatcher,
                   [AOnFailure = std::move(AOnFailure)](QDBusPendingCallWatcher* AWatcher)
                   {
                     // deleteLater is used instead of delete because the watcher is still emitting
                     // the signal that called this handler.
                     AWatcher->deleteLater();
                     if (AWatcher->isError() && AOnFailure)
                       AOnFailure();
                   });
}

// The walk's filter: the folder as walked and the entry's name.
using TNameFilter = std::function<bool(const QString& AFolder, const QString& AName)>;

// Each folder's listing is read with the kinds it gives, so only a link or
// an entry of unknown kind costs a stat. Entries come in the listing's
// order, a sub-folder's where the folder was met.
void WalkFolder(const QString& AFolder, bool ARecursive, const TNameFilter& AFilter, bool ASkipHidden,
                QSet<QPair<quint64, quint64>>& AVisited, QStringList& AResult)
{
  // O_DIRECTORY makes opening anything but a folder fail. The same handle is used for fstat and
  // fdopendir, so the identity recorded is that of the folder actually listed.
  const int LHandle = ::open(QFile::encodeName(AFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (LHandle < 0)
    return;
  struct stat LStat;
  if (::fstat(LHandle, &LStat) == 0)
  {
    // A folder met twice (a bind mount, a loop) is walked once.
    const QPair<quint64, quint64> LId(quint64(LStat.st_dev), quint64(LStat.st_ino));
    if (AVisited.contains(LId))
    {
      ::close(LHandle);
      return;
    }
    // When fstat fails, the folder is listed without being recorded as visited.
    AVisited.insert(LId);
  }
  // On success the DIR stream owns the handle and closedir releases it; on failure the handle must
  // be closed here.
  DIR* LDir = ::fdopendir(LHandle);
  if (!LDir)
  {
    ::close(LHandle);
    return;
  }
  const auto LClose = qScopeGuard([LDir] { ::closedir(LDir); });
  const QString LPrefix = WithDelimiter(AFolder);
  while (const dirent* LEntry = ::readdir(LDir))
  {
    const char* LName = LEntry->d_name;
    if (LName[0] == '.' && (LName[1] == 0 || (LName[1] == '.' && LName[2] == 0)))
      continue;
    if (ASkipHidden && LName[0] == '.')
      continue;
    // Where the listing reports DT_UNKNOWN, a stat that does not follow links decides the kind,
    // and anything that is neither a folder nor a link counts as a regular entry. If that stat
    // fails, the entry stays unknown and is treated as a file.
    unsigned char LType = LEntry->d_type;
    if (LType == DT_UNKNOWN && ::fstatat(::dirfd(LDir), LName, &LStat, AT_SYMLINK_NOFOLLOW) == 0)
      LType = S_ISDIR(LStat.st_mode) ? DT_DIR : S_ISLNK(LStat.st_mode) ? DT_LNK : DT_REG;
    const bool LLink = LType == DT_LNK;
    // For a link, a second fstatat follows it to see whether it names a folder; a broken link
    // fails that stat and is passed on as a file.
    const bool LFolder =
        LType == DT_DIR || (LLink && ::fstatat(::dirfd(LDir), LName, &LStat, 0) == 0 && S_ISDIR(LStat.st_mode));
    const QString LFileName = QFile::decodeName(LName);
    if (LFolder)
    {
      // Linked folders are not entered: a link to a parent would never end.
      if (ARecursive && !LLink)
        WalkFolder(LPrefix + LFileName, ARecursive, AFilter, ASkipHidden, AVisited, AResult);
      continue;
    }
    // The filter gets the folder without a trailing slash and the bare name, while the result
    // holds the full path.
    if (!AFilter || AFilter(AFolder, LFileName))
      AResult.append(LPrefix + LFileName);
  }
}

QStringList WalkFrom(const QString& AFolder, bool ARecursive, const TNameFilter& AFilter, bool ASkipHidden)
{
  QStringList LResult;
  QSet<QPair<quint64, quint64>> LVisited;
  // Stripping trailing slashes gives filters one form of the folder; the visited set is shared by
  // the whole recursion.
  WalkFolder(WithoutDelimiter(AFolder), ARecursive, AFilter, ASkipHidden, LVisited, LResult);
  return LResult;
}

bool IsAscii(QStringView AText)
{
  return std::all_of(AText.cbegin(), AText.cend(), [](QChar C) { return C.unicode() < 0x80; });
}

// An ASCII name against a mask of ASCII, '*' and '?', in any case: what the
// mask's expression matches, without running it for each name.
bool AsciiWildcardMatch(QStringView AName, QStringView AMask)
{
  // Only A-Z is folded, which is enough because both sides are ASCII here.
  const auto LFold = [](char16_t C) { return C >= u'A' && C <= u'Z' ? char16_t(C + 32) : C; };
  qsizetype LName = 0;
  qsizetype LMask = 0;
  qsizetype LStarMask = -1;
  qsizetype LStarName = 0;
  // Greedy matching with one backtrack point. After a mismatch, the last '*' swallows one more
  // name character and matching resumes just after it. For "*.txt" against "a.txt", '.' first
  // fails against 'a', the star then covers "a", and ".txt" matches.
  while (LName < AName.size())
  {
    if (LMask < AMask.size() && AMask[LMask] == u'*')
    {
      LStarMask = LMask++;
      LStarName = LName;
    }
    else if (LMask < AMask.size() &&
             (AMask[LMask] == u'?' || LFold(AMask[LMask].unicode()) == LFold(AName[LName].unicode())))
    {
      ++LName;
      ++LMask;
    }
    else if (LStarMask >= 0)
    {
      LMask = LStarMask + 1;
      LName = ++LStarName;
    }
    else
      return false;
  }
  // Trailing stars match the empty rest, so "abc" matches "abc*".
  while (LMask < AMask.size() && AMask[LMask] == u'*')
    ++LMask;
  return LMask == AMask.size();
}

} // namespace

void ReadAppParams()
{
  // Argument 0 is the program itself and is dropped; the program file defaults to
  // applicationFilePath.
  ReadAppParams(QCoreApplication::arguments().mid(1));
}

void ReadAppParams(const QStringList& AArguments, const QString& AProgramFile)
{
  AppParams = TAppParams();
  const QString LProgram = AProgramFile.isEmpty() ? QCoreApplication::applicationFilePath() : AProgramFile;
  if (!LProgram.isEmpty())
  {
    const QFileInfo LInfo(LProgram);
    // True when an .ini named after the program sits beside it, for example "prog.ini" next to
    // "prog"; the -appinipath switch can also set it.
    AppParams.ApplicationIniPath =
        QFileInfo::exists(WithDelimiter(LInfo.path()) + ChangeFileExt(LInfo.fileName(), QStringLiteral(".ini")));
  }
  struct TValueSwitch
  {
    const char16_t* Long;
    const char16_t* Short;
    QString TAppParams::*Field;
  };
  struct TWordSwitch
  {
    const char16_t* Long;
    const char16_t* Short;
    bool TAppParams::*Field;
    bool Value;
  };
  // In table order; the first row that matches is taken.
  static const TWordSwitch LWords1[] = {{u"-mi", u"-m", &TAppParams::AllowMultipleInstances, true},
                                        {u"-noini", u"-ni", &TAppParams::UseIni, false},
                                        {u"-noskin", u"-ns", &TAppParams::SkinActive, false},
                                        {u"-appinipath", u"-a", &TAppParams::ApplicationIniPath, true}};
  static const TValueSwitch LValues[] = {{u"-inipath=", u"-ip=", &TAppParams::IniPath},
                                         {u"-inifilename=", u"-if=", &TAppParams::ApplicationIniFilename},
                                         {u"-search=", u"-s=", &TAppParams::SearchText}};
  static const TWordSwitch LWords2[] = {{u"-combine", u"-c", &TAppParams::Combine, true}};
  auto LMatchWord = [](const QString& AArgument, const TWordSwitch& ASwitch)
  {
    // The whole argument is compared without regard to case: "-M" matches, "-mix" does not.
    return AArgument.compare(QStringView(ASwitch.Long), Qt::CaseInsensitive) == 0 ||
           AArgument.compare(QStringView(ASwitch.Short), Qt::CaseInsensitive) == 0;
  };
  // Each argument sets at most one field, tried in the order LWords1, LValues, LWords2. An
  // argument that matches nothing is ignored, and a later argument for the same field overwrites
  // an earlier one.
  for (const QString& LArgument : AArguments)
  {
    bool LDone = false;
    for (const TWordSwitch& LSwitch : LWords1)
      if (!LDone && LMatchWord(LArgument, LSwitch))
      {
        AppParams.*LSwitch.Field = LSwitch.Value;
        LDone = true;
      }
    for (const TValueSwitch& LSwitch : LValues)
      if (!LDone && (LArgument.startsWith(QStringView(LSwitch.Long), Qt::CaseInsensitive) ||
                     LArgument.startsWith(QStringView(LSwitch.Short), Qt::CaseInsensitive)))
      {
        // The value starts after the first '=': "-IP=/tmp/a=b" gives "/tmp/a=b".
        AppParams.*LSwitch.Field = LArgument.mid(LArgument.indexOf(u'=') + 1);
        LDone = true;
      }
    for (const TWordSwitch& LSwitch : LWords2)
      if (!LDone && LMatchWord(LArgument, LSwitch))
      {
        AppParams.*LSwitch.Field = LSwitch.Value;
        LDone = true;
      }
  }
}

QString GetAppFilename(TAppFileType AFileType, const QString& AName)
{
  // An -inifilename value stands in for the program file when files are named; only its file-name
  // part is used.
  const QString LBase = AppParams.ApplicationIniFilename.isEmpty() ? QCoreApplication::applicationFilePath()
                                                                   : AppParams.ApplicationIniFilename;
  const QString LBaseName = QFileInfo(LBase).fileName();
  QString LFileName;
  // A history name loses its first and last characters, so "<Find>" gives "History/Find.history".
  if (AFileType == TAppFileType::aftHistory && !AName.isEmpty())
    LFileName = QStringLiteral("History/") + AName.mid(1, AName.length() - 2) + QStringLiteral(".history");
  else
    LFileName = ChangeFileExt(LBaseName, QString::fromLatin1(KEndings[size_t(AFileType)]));
  QString LFolder;
  // Folders are tried in this order: -inipath, then beside the program, then a folder named after
  // the program under the local configuration location, created if missing.
  if (!AppParams.IniPath.isEmpty())
    LFolder = WithDelimiter(AppParams.IniPath);
  else if (AppParams.ApplicationIniPath)
    LFolder = GetAppPath();
  else
    LFolder = GetLocalAppDataPath(ChangeFileExt(LBaseName, QString()) + u'/', true);
  return LFolder + LFileName;
}

QString GetLocalAppDataPath(const QString& ASubFolder, bool ACreate)
{
  return WithDelimiter(GetSpecialFolderPath(TSpecialFolder::sfLocalAppData, ASubFolder, ACreate));
}

QString GetSpecialFolderPath(TSpecialFolder AFolder, const QString& ASubFolder, bool ACreate)
{
  QString LPath;
  switch (AFolder)
  {
  case TSpecialFolder::sfDocuments: LPath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); break;
  // Both app-data kinds map to the same generic configuration location.
  case TSpecialFolder::sfAppData:
  case TSpecialFolder::sfLocalAppData:
    LPath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    break;
  case TSpecialFolder::sfCommonAppData:
    LPath = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    break;
  }
  // QStandardPaths gives an empty path when the location cannot be determined.
  if (LPath.isEmpty())
    throw EFileUtilsError(QStringLiteral("Path is missing."));
  if (!ASubFolder.isEmpty())
    LPath = WithDelimiter(LPath) + ASubFolder;
  // The trailing slash is removed before the folder is created and returned; GetLocalAppDataPath
  // adds it back.
  LPath = WithoutDelimiter(LPath);
  if (ACreate && !ForcePrivateDirectories(LPath))
    throw EFileUtilsError(QStringLiteral("Can't create path ") + LPath);
  return LPath;
}

QString GetHotSavesPath()
{
  // Hot saves live in a HotSaves folder beside the settings file, wherever GetAppFilename placed
  // that file.
  return QFileInfo(GetAppFilename(TAppFileType::aftIni)).path() + QStringLiteral("/HotSaves/");
}

QString GetAppPath()
{
  return WithDelimiter(QCoreApplication::applicationDirPath());
}

QString GetInstalledDataPath(const QString& AFolder)
{
  QStringList LCandidates;
#ifdef SCRIVORA_DATA_FROM_BIN
  LCandidates << GetAppPath() + QStringLiteral(SCRIVORA_DATA_FROM_BIN "/") + AFolder;
#endif
  const QString LLocated = QStandardPaths::locate(
      QStandardPaths::GenericDataLocation, QStringLiteral("scrivora/") + AFolder, QStandardPaths::LocateDirectory);
  if (!LLocated.isEmpty())
    LCandidates << LLocated;
#ifdef SCRIVORA_INSTALL_FULL_DATADIR
  LCandidates << QStringLiteral(SCRIVORA_INSTALL_FULL_DATADIR "/") + AFolder;
#endif
  // Candidates are tried in order: relative to the binary when built with SCRIVORA_DATA_FROM_BIN,
  // a match in the standard data locations, then the install data folder. The first existing
  // folder is returned cleaned and with a trailing slash; otherwise the result is empty.
  for (const QString& LCandidate : LCandidates)
    if (QFileInfo(LCandidate).isDir())
      return WithDelimiter(QDir::cleanPath(LCandidate));
  return QString();
}

QString GetProgramFolderPath(const QString& AFolder)
{
  const QString LBeside = GetAppPath() + AFolder + u'/';
  if (QFileInfo(LBeside).isDir())
    return LBeside;
  const QString LInstalled = GetInstalledDataPath(AFolder);
  // When neither exists, the path beside the program is returned anyway, so callers always get a
  // path even though it may not exist.
  return LInstalled.isEmpty() ? LBeside : LInstalled;
}

QString GetUserProgramFolderPath(const QString& AFolder)
{
  return WithDelimiter(QFileInfo(GetAppFilename(TAppFileType::aftIni)).path()) + AFolder + u'/';
}

QString GetThemesPath()
{
  return GetProgramFolderPath(QStringLiteral("Themes"));
}

QString GetFileVersion(const QString& AFileName)
{
  const QString LName = AFileName.trimmed();
  // An empty name, or a name whose canonical path, with links resolved, is that of the running
  // program, gets this build's version; any other file gets the not-found text.
  if (LName.isEmpty() ||
      QFileInfo(LName).canonicalFilePath() == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
    return QString::asprintf("%d.%d.%d", SCRIVORA_VERSION_MAJOR, SCRIVORA_VERSION_MINOR, SCRIVORA_VERSION_PATCH);
  return VersionInfoNotFoundText() ? VersionInfoNotFoundText()() : QStringLiteral("Version info not found.");
}

void SetVersionInfoNotFoundText(std::function<QString()> AText)
{
  VersionInfoNotFoundText() = std::move(AText);
}

QStringList GetFiles(const QString& AFolder, const QString& AMasks, bool ARecursive)
{
  struct TMask
  {
    QString Text;
    QRegularExpression Expression;
    // Only ASCII, '*' and '?': matched here for ASCII names.
    bool Plain = false;
  };
  QList<TMask> LMasks;
  // Masks are split on ';' and trimmed, so "*.txt; *.md" gives two masks and empty pieces are
  // dropped.
  for (const QString& LMask : AMasks.split(u';', Qt::SkipEmptyParts))
  {
    const QString LTrimmed = LMask.trimmed();
    if (!LTrimmed.isEmpty())
      LMasks.append(
          {LTrimmed,
           QRegularExpression(QRegularExpression::wildcardToRegularExpression(LTrimmed),
                              QRegularExpression::CaseInsensitiveOption),
           IsAscii(LTrimmed) && !LTrimmed.contains(u'[') && !LTrimmed.contains(u']') && !LTrimmed.contains(u'\\')});
  }
  // With no usable mask, every file passes.
  if (LMasks.isEmpty())
    return WalkFrom(AFolder, ARecursive, nullptr, false);
  return WalkFrom(
      AFolder, ARecursive,
      [&LMasks](const QString&, const QString& AName)
      {
        // A non-ASCII name always goes through the case-insensitive expression, whose folding
        // covers it.
        const bool LAscii = IsAscii(AName);
        for (const TMask& LMask : LMasks)
          if ((LMask.Plain && LAscii) ? AsciiWildcardMatch(AName, LMask.Text)
                                      : LMask.Expression.match(AName).hasMatch())
            return true;
        return false;
      },
      false);
}

QStringList GetFilesInternal(const QString& AFolder, bool ARecursive, const TFileFilter& AFilter, bool ASkipHidden)
{
  if (!AFilter)
    return WalkFrom(AFolder, ARecursive, nullptr, ASkipHidden);
  return WalkFrom(
      AFolder, ARecursive,
      [&AFilter](const QString& AWalked, const QString& AName)
      {
        // A QFileInfo of the full path is built for each entry that is not a folder and handed to
        // the caller's filter.
        const QFileInfo LEntry(WithDelimiter(AWalked) + AName);
        return AFilter(AWalked, &LEntry);
      },
      ASkipHidden);
}

int32_t GetFileCount(const QString& AFolders, const QString& AMasks)
{
  int32_t LCount = 0;
  for (const QString& LFolder : AFolders.split(u';', Qt::SkipEmptyParts))
    LCount += int32_t(GetFiles(LFolder, AMasks, true).size());
  return LCount;
}

QDateTime GetFileTimeStamp(const QString& AFileName)
{
  const QFileInfo LInfo(AFileName);
  if (!LInfo.exists())
    return QDateTime();
  // A missing file gives an invalid QDateTime.
  return LInfo.lastModified().toLocalTime();
}

int32_t GetClusterSize(const QString& APath)
{
  struct statvfs LStat;
  if (::statvfs(QFile::encodeName(APath).constData(), &LStat) != 0)
    return 0;
  // f_bsize is the file system's block size; the result is 0 when statvfs fails.
  return int32_t(LStat.f_bsize);
}

void SetFileManagerBusAddress(const QString& AAddress)
{
  // Dropping the old named connection makes the next FileManagerBus call connect to the new
  // address instead of reusing the old one.
  if (!FileManagerBusAddress().isEmpty())
    QDBusConnection::disconnectFromBus(QStringLiteral("scrivora-file-manager"));
  FileManagerBusAddress() = AAddress;
}

void ShowFileProperties(const QString& AFileName)
{
  if (AFileName.isEmpty())
    return;
  // No fallback is given: when the call fails, nothing is shown.
  CallFileManager(QStringLiteral("ShowItemProperties"), AFileName, nullptr);
}

void ShowInExplorer(const QString& AFileName)
{
  // Without a file manager on the bus, the folder is opened at least.
  const QString LFolder = QFileInfo(AFileName).absolutePath();
  // When the bus call fails, xdg-open opens the containing folder instead.
  CallFileManager(QStringLiteral("ShowItems"), AFileName,
                  [LFolder] { StartProcess(QStringLiteral("xdg-open"), {LFolder}); });
}

bool WriteAllBytes(QIODevice& ADevice, const QByteArray& ABytes)
{
  qint64 LDone = 0;
  while (LDone < ABytes.size())
  {
    // A write may accept only part of the data, so the loop continues until everything is written.
    // An error or a zero-byte write returns false.
    const qint64 LCount = ADevice.write(ABytes.constData() + LDone, ABytes.size() - LDone);
    if (LCount <= 0)
      return false;
    LDone += LCount;
  }
  return true;
}

bool DownloadURLToFile(const QString& AURL, const QString& AFileName, const TReceiveDataEvent& AOnReceiveData)
{
  const QString LFolder = QFileInfo(AFileName).absolutePath();
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(LFolder))
  {
    ReportErrorMessage(QStringLiteral("Can't create path ") + LFolder);
    return false;
  }
  // The body goes to a temporary file that replaces the target only when the
  // whole of it arrived.
  QSaveFile LFile(AFileName);
  if (!LFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
  {
    ReportErrorMessage(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, LFile.errorString()));
    return false;
  }
  QNetworkAccessManager LManager;
  QNetworkRequest LRequest{QUrl(AURL)};
  // Redirects are followed unless they lead from https to http.
  LRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // The transfer is aborted when no data moves for 60 seconds.
  LRequest.setTransferTimeout(60000);
  QPointer<QNetworkReply> LReply = LManager.get(LRequest);
  // Caps the reply's buffer at 128 KiB; data is drained to the file on each readyRead, so a large
  // body is never held whole.
  LReply->setReadBufferSize(131072);
  bool LAborted = false;
  bool LWriteFailed = false;
  QEventLoop LLoop;
  QObject::connect(LReply, &QNetworkReply::readyRead, &LLoop,
                   [&]
                   {
                     const QByteArray LData = LReply->readAll();
                     // After a failed write, the reply is aborted and any further data is dropped.
                     if (!LWriteFailed && !WriteAllBytes(LFile, LData))
                     {
                       LWriteFailed = true;
                       LReply->abort();
                     }
                   });
  QObject::connect(LReply, &QNetworkReply::downloadProgress, &LLoop,
                   [&](qint64 AReceived, qint64 ATotal)
                   {
                     if (!AOnReceiveData || LAborted)
                       return;
                     bool LAbort = false;
                     try
                     {
                       // An exception from the caller's handler is taken as a request to abort, so
                       // it never leaves the event loop.
                       AOnReceiveData(ATotal, AReceived, LAbort);
                     }
                     catch (...)
                     {
                       LAbort = true;
                     }
                     if (LAbort)
                     {
                       LAborted = true;
                       LReply->abort();
                     }
                   });
  QObject::connect(LReply, &QNetworkReply::finished, &LLoop, &QEventLoop::quit);
  // The reply may already be finished; exec would then wait for a finished signal that was already
  // sent.
  if (!LReply->isFinished())
    LLoop.exec();
  // Data still buffered when the reply finished is written too.
  const QByteArray LRest = LReply->readAll();
  if (!LWriteFailed && !WriteAllBytes(LFile, LRest))
    LWriteFailed = true;
  // The status and error are read before the reply is deleted, because the messages below need
  // them.
  const int LStatus = LReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QString LStatusText = LReply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  const QNetworkReply::NetworkError LError = LReply->error();
  const QString LErrorText = LReply->errorString();
  delete LReply;
  // After an abort requested through the handler, the temporary file is discarded and nothing is
  // reported.
  if (LAborted)
  {
    LFile.cancelWriting();
    return false;
  }
  QString LMessage;
  // A write failure comes first, then a non-200 HTTP status, then the network error. A reply with
  // no status and no error, as from a non-HTTP URL, still fails as response 0.
  if (LWriteFailed)
    LMessage = QStringLiteral("Cannot write file \"%1\". %2").arg(AFileName, LFile.errorString());
  else if (LStatus != 0 && LStatus != 200)
    LMessage = QStringLiteral("Unexpected response %1 - %2").arg(LStatus).arg(LStatusText);
  else if (LError != QNetworkReply::NoError)
    LMessage = LErrorText;
  else if (LStatus != 200)
    LMessage = QStringLiteral("Unexpected response %1 - %2").arg(LStatus).arg(LStatusText);
  // commit replaces the target with the temporary file only after every check above passed.
  if (LMessage.isEmpty() && !LFile.commit())
    LMessage = QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, LFile.errorString());
  if (LMessage.isEmpty())
    return true;
  // cancelWriting discards the temporary file and leaves any existing target untouched.
  LFile.cancelWriting();
  ReportErrorMessage(LMessage);
  return false;
}
