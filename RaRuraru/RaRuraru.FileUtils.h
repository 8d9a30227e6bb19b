#pragma once

#include "Exception.h"

#include <QDateTime>
#include <QFileInfo>
#include <QIODevice>
#include <QStringList>
#include <cstdint>
#include <functional>

// A settings folder that cannot be found or created.
class EFileUtilsError : public Exception
{
public:
  using Exception::Exception;
};

// The switches of the command line; filled once at start-up.
struct TAppParams
{
  bool ApplicationIniPath = false;
  QString ApplicationIniFilename;
  bool Combine = false;
  QString IniPath;
  bool AllowMultipleInstances = false;
  bool UseIni = true;
  bool SkinActive = true;
  QString SearchText;
};

extern TAppParams AppParams;

enum class TAppFileType : uint8_t
{
  aftAIChat, aftChatGPT, aftIni, aftOutput, aftUniIni, aftJSON, aftHistory, aftStatements, aftSnippets, aftBookmarks
};

// Fills AppParams from the process's command line.
void ReadAppParams();
// The same from the given arguments (without the program itself), for the
// program file given (empty: this process's).
void ReadAppParams(const QStringList& AArguments, const QString& AProgramFile = QString());

// Full path of the settings file or side file of that kind.
QString GetAppFilename(TAppFileType AFileType, const QString& AName = QString());

// The user's settings folder ($XDG_CONFIG_HOME) with the sub-folder appended,
// ending in a delimiter. Raises EFileUtilsError when it cannot be created.
QString GetLocalAppDataPath(const QString& ASubFolder, bool ACreate);

// Special folders by their Windows folder number, mapped to the freedesktop
// places: 5 documents, 26 and 28 the settings folder, 35 the shared data
// folder. Without a trailing delimiter; created (mode 0700) when asked.
QString GetSpecialFolderPath(int32_t ACSIDL, const QString& ASubFolder, bool ACreate);

QString GetHotSavesPath();
QString GetAppPath();
// "Themes" beside the program, or in the installed data folder when the
// program folder has none.
QString GetThemesPath();

// The program's own version "major.minor.release" for an empty name; other
// files carry no version block here and give the not-found text.
QString GetFileVersion(const QString& AFileName = QString());
// The text for a file without version information; the language module
// replaces the default English text with its translation.
void SetVersionInfoNotFoundText(std::function<QString()> AText);

using TFileFilter = std::function<bool(const QString& AFolder, const QFileInfo* AEntry)>;

QStringList GetFiles(const QString& AFolder, const QString& AMasks, bool ARecursive);
QStringList GetFilesInternal(const QString& AFolder, bool ARecursive, const TFileFilter& AFilter);
int32_t GetFileCount(const QString& AFolders, const QString& AMasks);
// Last-write time in local time; an invalid value for a missing file.
QDateTime GetFileTimeStamp(const QString& AFileName);
// Block size of the file system that holds the path.
int32_t GetClusterSize(const QString& APath = QStringLiteral("/"));

// Starts a program with an argument vector (never through a shell). Tests
// replace it; returns the handler it replaces, an empty one the default.
using TProcessStarter = std::function<bool(const QString& AProgram, const QStringList& AArguments)>;
TProcessStarter SetProcessStarter(TProcessStarter AStarter);

void ShowFileProperties(const QString& AFileName);
// Opens the desktop's file manager with the file selected.
void ShowInExplorer(const QString& AFileName);

// Writes all the bytes to a device opened unbuffered. Qt's buffered writes can
// drop the rest of a short write (file size limit, a disk that fills) and still
// commit a save file, so every saver writes through this and checks it.
bool WriteAllBytes(QIODevice& ADevice, const QByteArray& ABytes);

using TReceiveDataEvent = std::function<void(int64_t AContentLength, int64_t AReadCount, bool& AAbort)>;

// Downloads the URL into the file; the file appears only when the whole body
// arrived with status 200. Failures are shown and give false; never raises.
bool DownloadURLToFile(const QString& AURL, const QString& AFileName, const TReceiveDataEvent& AOnReceiveData);
