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
  aftAIChat,
  aftChatGPT,
  aftIni,
  aftOutput,
  aftUniIni,
  aftJSON,
  aftHistory,
  aftStatements,
  aftSnippets,
  aftBookmarks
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

// The special folders the program asks for, with their Windows folder numbers,
// mapped to the freedesktop places.
enum class TSpecialFolder : int32_t
{
  sfDocuments = 5,      // the user's documents
  sfAppData = 26,       // the settings folder
  sfLocalAppData = 28,  // the settings folder as well: there is no roaming here
  sfCommonAppData = 35, // the user's data folder ($XDG_DATA_HOME)
};

// Without a trailing delimiter; created (mode 0700) when asked.
QString GetSpecialFolderPath(TSpecialFolder AFolder, const QString& ASubFolder, bool ACreate);

QString GetHotSavesPath();
QString GetAppPath();
// A folder of the installed data ("Themes", "Languages", ...), ending in a
// delimiter; empty when none is installed. Looked up relative to the program
// (<prefix>/bin/../share/scrivora), in the desktop's data folders, then under
// the prefix the program was built for.
QString GetInstalledDataPath(const QString& AFolder);
// A program folder ("Themes", "Languages", "Dictionaries", ...) ending in a
// delimiter: beside the program when it is there, else the installed one;
// when neither exists, the place beside the program.
QString GetProgramFolderPath(const QString& AFolder);
// The user's own copy of a program folder, for the folders the program
// writes: beside the settings file, ending in a delimiter; not created.
QString GetUserProgramFolderPath(const QString& AFolder);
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
// The filter sees files only. With ASkipHidden the dot-files and dot-folders
// are neither listed nor walked.
QStringList GetFilesInternal(const QString& AFolder, bool ARecursive, const TFileFilter& AFilter,
                             bool ASkipHidden = false);
int32_t GetFileCount(const QString& AFolders, const QString& AMasks);
// Last-write time in local time; an invalid value for a missing file.
QDateTime GetFileTimeStamp(const QString& AFileName);
// Block size of the file system that holds the path.
int32_t GetClusterSize(const QString& APath = QStringLiteral("/"));

// The file manager is asked over the session bus (its FileManager1
// interface); tests hand the address of a private bus, empty restores the
// session bus.
void SetFileManagerBusAddress(const QString& AAddress);

void ShowFileProperties(const QString& AFileName);
// Opens the desktop's file manager with the file selected; without one on the
// bus, the file's folder is opened with xdg-open (through the process starter).
void ShowInExplorer(const QString& AFileName);

// Writes all the bytes to a device opened unbuffered. Qt's buffered writes can
// drop the rest of a short write (file size limit, a disk that fills) and still
// commit a save file, so every saver writes through this and checks it.
bool WriteAllBytes(QIODevice& ADevice, const QByteArray& ABytes);

using TReceiveDataEvent = std::function<void(int64_t AContentLength, int64_t AReadCount, bool& AAbort)>;

// Downloads the URL into the file; the file appears only when the whole body
// arrived with status 200. Failures are shown and give false; never raises.
bool DownloadURLToFile(const QString& AURL, const QString& AFileName, const TReceiveDataEvent& AOnReceiveData);
