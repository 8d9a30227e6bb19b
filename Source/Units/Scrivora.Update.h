#pragma once

#include <QString>
#include <functional>

// Asks the update server for the newest version and, when it is newer than
// AVersion and the user agrees, downloads the chosen package, checks it
// against the SHA-256 digest the server publishes beside it and shows it in
// the file manager for the user to install. Nothing downloaded is run or
// opened. AShowLatestMessage: started from the menu, so "latest version" and
// a failed check are told; otherwise a check finding nothing stays silent.
void CheckForUpdates(const QString& AApplicationName, const QString& AVersion, bool AShowLatestMessage);

// The server's base address, ending in "/": the build's setting unless a
// test set another. HTTPS, or plain HTTP to this machine only.
QString UpdateBaseURL();
void SetUpdateBaseURL(const QString& AValue);
// Whether an address may be asked: https, or http to a loopback host.
bool IsAllowedUpdateURL(const QString& AURL);

// The running version the main window compares: the program's own unless a
// test set another.
QString UpdateRunningVersion();
void SetUpdateRunningVersion(const QString& AValue);

// The file name of a package: the title without blanks, the build's bitness
// ("64" or "32") and the extension of the format result code; empty for a
// code of no format.
QString UpdatePackageFilename(const QString& AApplicationName, int AResult);

// The hex SHA-256 of a file, streamed; empty when it cannot be read.
QString FileSHA256(const QString& AFileName);

// How a verified package is shown: the file manager by default; tests record.
using TRevealHandler = std::function<void(const QString& AFileName)>;
TRevealHandler SetRevealHandler(TRevealHandler AHandler);

// The update command of the main window; its argument 1 (the menu) tells
// "latest version" and a failed check.
void RegisterUpdateOperations();
